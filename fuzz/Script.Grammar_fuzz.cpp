// The compiler's first stage on arbitrary source text: it ends in the intermediate form or a syntax
// error, never in a crash, a hang or a stack overflow.
// Run: build/fuzz/fuzz/Script.Grammar_fuzz fuzz/corpus/Script.Grammar

#include "Script.Errors.h"
#include "Script.Grammar.h"

#include "RTL.Strings.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const UnicodeString Source = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(nullptr));
    try {
        Parser->MakeILScript(Source);
        if (!Parser->FILScript->Root() || Parser->FILScript->Root()->Name() != u"program") __builtin_trap();
    } catch (const VArarUrivurEvezeruRivor&) {
    }
    return 0;
}
