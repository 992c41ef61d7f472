// Expression trees from arbitrary sequences of operands and operator texts, as stored intermediate code
// may hand them over: building and finalizing either succeed or raise the engine's error, and a tree
// that finalized evaluates without crashing.
// Run: build/fuzz/fuzz/Script.Expressions_fuzz fuzz/corpus/Script.Expressions

#include "Script.Engine.h"
#include "Script.Errors.h"
#include "Script.Expressions.h"

#include <memory>

namespace {

const char16_t* const Operators[] = {
    u" ", u">",   u"<",   u"<=",  u">=",  u"<>",  u"=", u"+", u"strcat", u"-",       u"or", u"xor", u"*",
    u"/", u"div", u"mod", u"and", u"shl", u"shr", u"(", u")", u"not",    u"unminus", u"in", u"is",  u"**"};

Variant Operand(uint8_t AByte)
{
    switch (AByte % 5) {
    case 0:
        return Variant(Integer(AByte) - 128);
    case 1:
        return Variant(AByte & 1 ? true : false);
    case 2:
        return Variant(double(AByte) / 7);
    case 3:
        return Variant(UnicodeString(AByte % 4, u'x'));
    default:
        return Variant(Int64(AByte) << 33);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TfsScript> Script(TfsScript::Create(nullptr));
    const std::unique_ptr<TfsExpression> Expression(TfsExpression::Create(Script.get()));
    Expression->FSourcePos = u"1:1";
    try {
        for (size_t I = 0; I < Size; ++I) {
            if (Data[I] < 100)
                Expression->AddConst(Operand(Data[I]));
            else
                Expression->AddOperator(Operators[(Data[I] - 100) % std::size(Operators)]);
        }
        UnicodeString ErrorPos;
        Expression->Finalize(ErrorPos);
        (void)Expression->GetValue();
    } catch (const Exception&) {
    }
    return 0;
}
