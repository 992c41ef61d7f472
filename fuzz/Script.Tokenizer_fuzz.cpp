// Every token reader of the script tokenizer at every position of arbitrary text, under settings taken
// from the first byte: no reader may leave the text and its terminator, and a missing token must leave
// the position where the attempt started (or past the blanks it skipped).
// Run: build/fuzz/fuzz/Script.Tokenizer_fuzz fuzz/corpus/Script.Tokenizer

#include "Script.Tokenizer.h"

#include "ZOL.Classes.StringList.h"

#include "RTL.Geometry.h"

#include <cstdlib>

namespace {

void Check(bool ACondition)
{
    if (!ACondition) std::abort();
}

void Configure(TfsParser& AParser, uint8_t AFlags)
{
    AParser.SetSkipEOL(AFlags & 1);
    AParser.SetSpecStrChar(AFlags & 2);
    AParser.SetCaseSensitive(AFlags & 4);
    if (AFlags & 8) AParser.SetHexSequence(u"0x");
    if (AFlags & 16) AParser.SetSkipChar(u"\\");
    if (AFlags & 32) AParser.SetStringQuotes(u"\"");
    if (AFlags & 64) AParser.SetCommentBlock2(u"<!--,-->");
    if (AFlags & 128) AParser.SetCommentLine2(u"#");
    AParser.Keywords()->Add(u"begin");
    AParser.Keywords()->Add(u"end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1) return 0;
    TfsParser Parser;
    Configure(Parser, Data[0]);
    UnicodeString Text;
    for (size_t I = 1; I + 1 < Size; I += 2)
        Text += Char(Data[I] | (Data[I + 1] << 8));
    Parser.SetText(Text);
    const Integer End = Parser.Size() + 1;
    for (Integer Start = 1; Start <= End; ++Start) {
        for (int Reader = 0; Reader < 8; ++Reader) {
            Parser.SetPosition(Start);
            bool Found = true;
            switch (Reader) {
            case 0:
                Found = !Parser.GetChar().empty();
                break;
            case 1:
                Found = !Parser.GetWord().empty();
                break;
            case 2:
                Found = !Parser.GetIdent().empty();
                break;
            case 3:
                Found = !Parser.GetNumber().empty();
                break;
            case 4:
                Found = !Parser.GetString().empty();
                break;
            case 5:
                (void)Parser.GetFRString();
                break;
            case 6:
                Found = Parser.GetEOL();
                break;
            case 7:
                Parser.SkipSpaces();
                break;
            }
            Check(Parser.Position() >= Start && Parser.Position() <= End);
            Check(Parser.LastPosition() >= 1 && Parser.LastPosition() <= End);
            if (!Found)
                Check(Parser.Position() == Parser.LastPosition() || Reader == 0 || Reader == 2 ||
                      Reader == 6);
            (void)Parser.GetXYPosition();
        }
    }
    (void)Parser.GetPlainPosition({1, 1});
    return 0;
}
