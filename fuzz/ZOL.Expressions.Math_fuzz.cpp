// The expression compiler over any text, with the math tables: compiling either gives a tree or raises
// the compiler's error, and a tree prints, folds and evaluates without crashing.

#include "RTL.Strings.h"
#include "ZOL.Expressions.Math.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const UnicodeString Text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
    TZOLMathExpressionFactory* Factory = TZOLMathExpressionFactory::Instance();
    for (bool Optimize : {false, true}) {
        std::unique_ptr<TZOLExpression> Expression;
        try {
            Expression.reset(Factory->Compile(Text, Optimize));
        } catch (const Exception&) {
            continue;
        }
        (void)Expression->ToString();
        try {
            (void)Expression->Evaluate(nullptr);
        } catch (const Exception&) {
        }
    }
    return 0;
}
