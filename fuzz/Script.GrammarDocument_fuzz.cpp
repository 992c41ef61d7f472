// A fixed program under a mutated grammar document (the fuzz input, in the script XML text form): the
// walker ends in the intermediate form, a syntax error or "Invalid language definition", never in a
// crash or a stack overflow. Loops that match nothing end, and nesting is bounded.
// Run: build/fuzz/fuzz/Script.GrammarDocument_fuzz fuzz/corpus/Script.GrammarDocument

#include "Script.Errors.h"
#include "Script.Grammar.h"

#include "RTL.Streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TfsXMLDocument> Grammar(TfsXMLDocument::Create());
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteBuffer(Data, Size);
    Stream->SetPosition(0);
    try {
        Grammar->LoadFromStream(Stream.get());
    } catch (const Exception&) {
        return 0;
    }
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(nullptr));
    try {
        Parser->SelectLanguage(Grammar.get());
        Parser->MakeILScript(u"program p; var i: Integer; begin for i := 1 to 3 do if i > 1 then x := <a> "
                             u"else x := [1, 2..3]; case i of 1: ; end end.");
    } catch (const Exception&) {
    }
    return 0;
}
