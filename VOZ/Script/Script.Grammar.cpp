#include "Script.Grammar.h"

#include "Script.Errors.h"

#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "ZOL.Classes.StringList.h"

namespace {

constexpr Integer MaxSourceLength = 1 << 20;
// Grammar elements in progress: about 100 nested brackets or 120 nested blocks. Deeper would overflow an
// 8 MiB stack in instrumented builds, whose frames of CheckTerm are several times larger.
constexpr Integer MaxNesting = 1000;

TfsXMLItem* Child(TfsXMLItem* AItem, UnicodeStringView AName)
{
    const Integer Index = AItem->Find(AName);
    return Index < 0 ? nullptr : AItem->Items(Index);
}

} // namespace

// ---- TfsGramma ----

TfsXMLDocument* TfsGramma::Pascal()
{
    static const std::unique_ptr<TfsXMLDocument> Grammar = [] {
        std::unique_ptr<TfsXMLDocument> Document(TfsXMLDocument::Create());
        Document->LoadFromResource(u"PASCALSCRIPT", u"RCDATA");
        return Document;
    }();
    return Grammar.get();
}

// ---- TfsILParser: the first stage ----

void TfsILParser::SelectLanguage(TfsXMLDocument* AGrammar)
{
    FParser->Clear();
    FGrammarRoot = AGrammar->Root();
    TfsXMLItem* Settings = Child(FGrammarRoot, u"parser");
    if (!Settings) return;
    if (TfsXMLItem* Keywords = Child(Settings, u"keywords"))
        for (Integer I = 0; I < Keywords->Count(); ++I)
            FParser->Keywords()->Add(Keywords->Items(I)->Name());
    for (Integer I = 0; I < Settings->Count(); ++I) {
        const TfsXMLItem* Setting = Settings->Items(I);
        const UnicodeString& Name = Setting->NameInLowerCase();
        const UnicodeString Value = Setting->Prop(u"text");
        if (Name == u"identchars")
            FParser->ConstructCharset(Value);
        else if (Name == u"commentline1")
            FParser->SetCommentLine1(Value);
        else if (Name == u"commentline2")
            FParser->SetCommentLine2(Value);
        else if (Name == u"commentblock1")
            FParser->SetCommentBlock1(Value);
        else if (Name == u"commentblock2")
            FParser->SetCommentBlock2(Value);
        else if (Name == u"stringquotes")
            FParser->SetStringQuotes(Value);
        else if (Name == u"hexsequence")
            FParser->SetHexSequence(Value);
        else if (Name == u"specstrchar")
            FParser->SetSpecStrChar(Value == u"1");
        else if (Name == u"declarevars")
            FNeedDeclareVars = Value != u"0";
        else if (Name == u"skipeol")
            FParser->SetSkipEOL(Value != u"0");
        else if (Name == u"skipchar")
            FParser->SetSkipChar(Value);
        else if (Name == u"casesensitive")
            FParser->SetCaseSensitive(Value == u"1");
    }
}

void TfsILParser::MakeILScript(const UnicodeString& AText)
{
    if (Integer(AText.size()) > MaxSourceLength)
        throw VArarUrivurEvezeruRivor(UnicodeString(), UnicodeString(u"Script too large"));
    FParser->SetText(AText);
    FParser->SetPosition(1);
    FLines.clear();
    FErrorMessage.clear();
    FErrorPosition.clear();
    FErrorTerm = false;
    TfsXMLItem* Program = Child(FGrammarRoot, u"program");
    if (!Program) throw Exception(UnicodeString(u"Invalid language definition"));
    if (!CheckTerm(Program, 0) || !FErrorMessage.empty())
        throw VArarUrivurEvezeruRivor(FErrorPosition, FErrorMessage);

    UTF8String Text = "<?xml version=\"1.0\"?>\n<program>\n";
    for (const UnicodeString& Line : FLines)
        (Text += UTF8Encode(Line)) += '\n';
    Text += "</program>\n";
    FLines.clear();
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteBuffer(Text.data(), Text.size());
    Stream->SetPosition(0);
    try {
        FILScript->LoadFromStream(Stream.get());
    } catch (const ERaraVozavaInvalidXmlFormat&) {
        // The document's limits: a string literal over 64 KiB, too many elements or too deep a nesting.
        throw VArarUrivurEvezeruRivor(UnicodeString(),
                                      UnicodeString(u"Program too large or too deeply nested"));
    }
    TfsXMLItem* Types = FILScript->Root()->Add();
    if (TfsXMLItem* GrammarTypes = Child(FGrammarRoot, u"types"))
        Types->Assign(GrammarTypes);
    else
        Types->SetName(u"types");
}

bool TfsILParser::TokenMatches(const UnicodeString& AToken, const UnicodeString& AText) const
{
    if (AToken.empty()) return false;
    if (AText.empty()) return true;
    return FParser->CaseSensitive() ? AToken == LowerCase(AText) : SameText(AToken, AText);
}

UnicodeString TfsILParser::TokenPosition(Integer APosition)
{
    const Integer Saved = FParser->Position();
    FParser->SetPosition(APosition);
    FParser->SkipSpaces();
    UnicodeString Result = FParser->GetXYPosition();
    FParser->SetPosition(Saved);
    return Result;
}

void TfsILParser::RecordError(TfsXMLItem* AItem, Integer APosition)
{
    if (!FErrorMessage.empty()) return;
    const UnicodeString Id = AItem->Prop(u"err");
    if (Id.empty()) return;
    TfsXMLItem* Errors = nullptr;
    if (TfsXMLItem* Settings = Child(FGrammarRoot, u"parser")) Errors = Child(Settings, u"errors");
    TfsXMLItem* Error = Errors ? Child(Errors, Id) : nullptr;
    FErrorMessage = Error ? Error->Prop(u"text") : UnicodeString();
    FErrorPosition = TokenPosition(APosition);
    FErrorTerm = AItem->Prop(u"term") == u"1";
}

void TfsILParser::WriteLeaf(const UnicodeString& AName, const UnicodeString& AText)
{
    FLines.push_back(u"<" + AName + u" text=\"" + AText + u"\" pos=\"" + FParser->GetXYPosition() + u"\"/>");
}

void TfsILParser::Wrap(const UnicodeString& ANode, Integer AStart, size_t AFirstLine)
{
    if (ANode == u"uses") {
        FLines.resize(AFirstLine);
        return;
    }
    UnicodeString Start = u"<" + ANode + u" pos=\"" + TokenPosition(AStart) + u"\"";
    if (ANode == u"expr") Start += u" pos1=\"" + FParser->GetXYPosition() + u"\"";
    FLines.insert(FLines.begin() + std::ptrdiff_t(AFirstLine), Start + u">");
    FLines.push_back(u"</" + ANode + u">");
}

bool TfsILParser::CheckChildren(TfsXMLItem* AItem, Integer ADepth)
{
    for (Integer I = 0; I < AItem->Count(); ++I)
        if (!CheckTerm(AItem->Items(I), ADepth + 1)) return false;
    return true;
}

bool TfsILParser::CheckSwitch(TfsXMLItem* AItem, Integer ADepth)
{
    for (Integer I = 0; I < AItem->Count(); ++I)
        if (CheckTerm(AItem->Items(I), ADepth + 1)) return true;
    return false;
}

bool TfsILParser::CheckLoop(TfsXMLItem* AItem, Integer ADepth)
{
    const UnicodeString Separator = AItem->Prop(u"text");
    Integer Rounds = 0;
    bool RoundMatched = false;
    bool ErrorInRound = false;
    for (;;) {
        const Integer RoundStart = FParser->Position();
        const size_t RoundLines = FLines.size();
        const bool HadError = !FErrorMessage.empty();
        ++Rounds;
        RoundMatched = CheckChildren(AItem, ADepth);
        if (!RoundMatched) {
            FParser->SetPosition(RoundStart);
            FLines.resize(RoundLines);
            ErrorInRound = !HadError && !FErrorMessage.empty();
            break;
        }
        if (!Separator.empty()) {
            FParser->SkipSpaces();
            const Integer BeforeSeparator = FParser->Position();
            if (FParser->GetChar() != Separator) {
                FParser->SetPosition(BeforeSeparator);
                break;
            }
        }
        if (FParser->Position() == RoundStart) break;
    }
    if (Rounds == 1) return RoundMatched;
    if (ErrorInRound && (AItem->Prop(u"skip") == u"1" || FErrorTerm)) {
        FErrorMessage.clear();
        FErrorPosition.clear();
        FErrorTerm = false;
    }
    return true;
}

bool TfsILParser::CheckTerm(TfsXMLItem* AItem, Integer ADepth)
{
    if (ADepth > MaxNesting)
        throw VArarUrivurEvezeruRivor(FParser->GetXYPosition(), UnicodeString(u"Program too deeply nested"));
    const Integer Start = FParser->Position();
    const size_t FirstLine = FLines.size();
    const UnicodeString Text = AItem->Prop(u"text");
    const UnicodeString Node = LowerCase(AItem->Prop(u"node"));
    const bool IsRule = AItem->Parent() == FGrammarRoot;
    const UnicodeString& Kind = AItem->NameInLowerCase();

    bool Matched = true;
    bool ReadsToken = true;
    bool BodyIsChildren = true;
    UnicodeString Token;
    if (IsRule) {
        ReadsToken = false;
    } else if (Kind == u"char") {
        if (AItem->Prop(u"skip") != u"0") FParser->SkipSpaces();
        Token = FParser->GetChar();
    } else if (Kind == u"keyword") {
        Token = FParser->GetWord();
    } else if (Kind == u"ident") {
        Token = FParser->GetIdent();
    } else if (Kind == u"number") {
        Token = FParser->GetNumber();
    } else if (Kind == u"string") {
        Token = FParser->GetString();
    } else if (Kind == u"frstring") {
        Token = FParser->GetFRString();
        if (!Token.empty()) {
            const UnicodeString Pos = FParser->GetXYPosition();
            FLines.push_back(u"<dsgn pos=\"" + Pos + u"\">");
            FLines.push_back(u"<node text=\"Get\" pos=\"" + Pos + u"\"/>");
            FLines.push_back(u"<expr pos=\"" + Pos + u"\" pos1=\"" + Pos + u"\">");
            FLines.push_back(u"<string text=\"'" + StrToXML(Token) + u"'\" pos=\"" + Pos + u"\"/>");
            FLines.push_back(u"</expr>");
            FLines.push_back(u"</dsgn>");
        }
    } else {
        ReadsToken = false;
        if (Kind == u"eol") {
            Matched = FParser->GetEOL();
        } else if (Kind == u"sequence") {
        } else if (Kind == u"switch" || Kind == u"optionalswitch") {
            Matched = CheckSwitch(AItem, ADepth) || Kind == u"optionalswitch";
            BodyIsChildren = false;
        } else if (Kind == u"loop" || Kind == u"optionalloop") {
            Matched = CheckLoop(AItem, ADepth) || Kind == u"optionalloop";
            BodyIsChildren = false;
        } else if (Kind == u"optional") {
            if (!CheckChildren(AItem, ADepth)) {
                FParser->SetPosition(Start);
                FLines.resize(FirstLine);
            }
            BodyIsChildren = false;
        } else {
            TfsXMLItem* Rule = Child(FGrammarRoot, Kind);
            if (!Rule) throw Exception(UnicodeString(u"Invalid language definition"));
            Matched = CheckTerm(Rule, ADepth + 1);
        }
    }
    if (ReadsToken) Matched = TokenMatches(Token, Text);

    if (Matched) {
        if (const UnicodeString Add = AItem->Prop(u"add"); !Add.empty()) {
            const UnicodeString AddText = AItem->Prop(u"addtext");
            WriteLeaf(Add, AddText.empty() ? StrToXML(Token) : StrToXML(AddText));
        }
        if (BodyIsChildren) Matched = CheckChildren(AItem, ADepth);
    }
    if (!Matched) {
        // What a failed match wrote is dropped, so a later alternative starts clean.
        FParser->SetPosition(Start);
        FLines.resize(FirstLine);
        RecordError(AItem, Start);
        return false;
    }
    if (!Node.empty()) Wrap(Node, Start, FirstLine);
    return true;
}
