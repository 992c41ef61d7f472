#include "Script.Grammar.h"

#include "Script.Errors.h"

#include "RTL.Streams.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <unordered_map>

namespace {

using enum TfsGrammarKind;

constexpr Integer MaxSourceLength = 1 << 20;
// Grammar elements in progress: about 100 nested brackets or 120 nested blocks. Deeper would overflow an
// 8 MiB stack in instrumented builds, whose frames of CheckTerm are several times larger.
constexpr Integer MaxNesting = 1000;

TfsXMLItem* Child(const TfsXMLItem* AItem, UnicodeStringView AName)
{
    const Integer Index = AItem ? AItem->Find(AName) : -1;
    return Index < 0 ? nullptr : AItem->Items(Index);
}

bool IsPlainName(UnicodeStringView AName)
{
    return std::all_of(AName.begin(), AName.end(),
                       [](Char C) { return IsAsciiLetter(C) || (C >= u'0' && C <= u'9') || C == u'_'; });
}

TfsGrammarKind KindOf(const UnicodeString& ALowerName)
{
    static const std::unordered_map<UnicodeString, TfsGrammarKind> Kinds = {
        {u"char", gkChar},        {u"keyword", gkKeyword},
        {u"ident", gkIdent},      {u"number", gkNumber},
        {u"string", gkString},    {u"frstring", gkFRString},
        {u"eol", gkEol},          {u"sequence", gkSequence},
        {u"switch", gkSwitch},    {u"optionalswitch", gkOptionalSwitch},
        {u"loop", gkLoop},        {u"optionalloop", gkOptionalLoop},
        {u"optional", gkOptional}};
    const auto Found = Kinds.find(ALowerName);
    return Found == Kinds.end() ? gkReference : Found->second;
}

// The intermediate form's own element names.
const UnicodeString DesignatorName = u"dsgn";
const UnicodeString NodeName = u"node";
const UnicodeString ExpressionName = u"expr";
const UnicodeString StringName = u"string";
const UnicodeString ProgramName = u"program";

// The text reader turns what UTF-8 cannot hold (lone surrogates) into U+FFFD.
void ReplaceLoneSurrogates(UnicodeString& AText)
{
    for (size_t I = 0; I < AText.size(); ++I) {
        const Char C = AText[I];
        if (C < 0xD800 || C > 0xDFFF) continue;
        if (C <= 0xDBFF && I + 1 < AText.size() && AText[I + 1] >= 0xDC00 && AText[I + 1] <= 0xDFFF)
            ++I;
        else
            AText[I] = 0xFFFD;
    }
}

// Of a text without lone surrogates.
size_t UTF8Length(UnicodeStringView AText)
{
    size_t Length = 0;
    for (const Char C : AText)
        // A surrogate pair is four bytes, two for each half.
        Length += C < 0x80 ? 1 : C < 0x800 ? 2 : (C >= 0xD800 && C <= 0xDFFF) ? 2 : 3;
    return Length;
}

} // namespace

// ---- TfsGrammar ----

TfsGrammar::TfsGrammar(const TfsXMLItem* ARoot)
{
    const TfsXMLItem* Settings = Child(ARoot, u"parser");
    const TfsXMLItem* Errors = Child(Settings, u"errors");
    if (Settings) {
        FHasSettings = true;
        if (const TfsXMLItem* Keywords = Child(Settings, u"keywords"))
            for (Integer I = 0; I < Keywords->Count(); ++I)
                FKeywords.push_back(Keywords->Items(I)->Name());
        using enum TSettingKind;
        static const std::unordered_map<UnicodeString, TSettingKind> Kinds = {
            {u"identchars", skIdentChars},       {u"commentline1", skCommentLine1},
            {u"commentline2", skCommentLine2},   {u"commentblock1", skCommentBlock1},
            {u"commentblock2", skCommentBlock2}, {u"stringquotes", skStringQuotes},
            {u"hexsequence", skHexSequence},     {u"specstrchar", skSpecStrChar},
            {u"declarevars", skDeclareVars},     {u"skipeol", skSkipEOL},
            {u"skipchar", skSkipChar},           {u"casesensitive", skCaseSensitive}};
        for (Integer I = 0; I < Settings->Count(); ++I)
            if (const auto Kind = Kinds.find(Settings->Items(I)->NameInLowerCase()); Kind != Kinds.end())
                FSettings.push_back({Kind->second, Settings->Items(I)->Prop(u"text")});
    }
    std::vector<TfsGrammarNode*> Rules;
    for (Integer I = 0; I < ARoot->Count(); ++I)
        Rules.push_back(Prepare(ARoot->Items(I), true, Errors));
    // A reference names the first rule of its name, ignoring case.
    for (TfsGrammarNode& Node : FNodes) {
        if (Node.Kind != gkReference) continue;
        if (const Integer Index = ARoot->Find(Node.Text); Index >= 0) Node.Rule = Rules[size_t(Index)];
        Node.Bare =
            Node.Rule && Node.Add.empty() && Node.Node.empty() && !Node.ReportsError && Node.Children.empty();
    }
    if (const Integer Index = ARoot->Find(u"program"); Index >= 0) FProgram = Rules[size_t(Index)];
    PrepareStarts();
}

void TfsGrammar::ApplySettings(TfsParser& AParser, bool& ANeedDeclareVars) const
{
    using enum TSettingKind;
    AParser.ShareKeywords(FKeywords);
    for (const auto& [Kind, Value] : FSettings) {
        switch (Kind) {
        case skIdentChars:
            AParser.ConstructCharset(Value);
            break;
        case skCommentLine1:
            AParser.SetCommentLine1(Value);
            break;
        case skCommentLine2:
            AParser.SetCommentLine2(Value);
            break;
        case skCommentBlock1:
            AParser.SetCommentBlock1(Value);
            break;
        case skCommentBlock2:
            AParser.SetCommentBlock2(Value);
            break;
        case skStringQuotes:
            AParser.SetStringQuotes(Value);
            break;
        case skHexSequence:
            AParser.SetHexSequence(Value);
            break;
        case skSpecStrChar:
            AParser.SetSpecStrChar(Value == u"1");
            break;
        case skDeclareVars:
            ANeedDeclareVars = Value != u"0";
            break;
        case skSkipEOL:
            AParser.SetSkipEOL(Value != u"0");
            break;
        case skSkipChar:
            AParser.SetSkipChar(Value);
            break;
        case skCaseSensitive:
            AParser.SetCaseSensitive(Value == u"1");
            break;
        }
    }
}

bool TfsGrammar::StartsHoldFor(const TfsParser& AParser) const
{
    const Char Quote = AParser.StringQuotes().empty() ? u'\'' : AParser.StringQuotes()[0];
    return AParser.IdentifierCharset() == FStartSettings.Charset && Quote == FStartSettings.Quote &&
           AParser.HexSequence() == FStartSettings.HexSequence;
}

std::bitset<129> TfsGrammar::TokenStarts(const TfsGrammarNode& ANode) const
{
    std::bitset<129> Starts;
    const auto Include = [&Starts](Char C) { Starts.set(std::min<size_t>(C, 128)); };
    const auto IncludeCases = [&](Char C) {
        Include(C);
        Include(AsciiUpper(C));
        Include(AsciiLower(C));
    };
    switch (ANode.Kind) {
    case gkChar:
        // The token is one symbol; a longer text matches none.
        if (ANode.Text.size() == 1)
            IncludeCases(ANode.Text[0]);
        else if (ANode.Text.empty())
            for (Char C = u'!'; C <= u'~'; ++C)
                if (!IsAsciiLetter(C) && !(C >= u'0' && C <= u'9')) Include(C);
        break;
    case gkKeyword:
    case gkIdent:
        if (!ANode.Text.empty()) {
            IncludeCases(ANode.Text[0]);
            break;
        }
        for (Char C = 0; C < 128; ++C)
            if (!(C >= u'0' && C <= u'9') && (C == 127 || FStartSettings.Charset[C])) Include(C);
        Starts.set(128);
        break;
    case gkNumber:
        for (Char C = u'0'; C <= u'9'; ++C)
            Include(C);
        if (!FStartSettings.HexSequence.empty()) Include(FStartSettings.HexSequence[0]);
        break;
    case gkString:
        Include(FStartSettings.Quote);
        Include(u'#');
        break;
    default:
        Starts.set();
        break;
    }
    return Starts;
}

void TfsGrammar::PrepareStarts()
{
    // The settings the grammar gives a tokenizer.
    const std::unique_ptr<TfsParser> Parser(TfsParser::Create());
    bool NeedDeclareVars = true;
    ApplySettings(*Parser, NeedDeclareVars);
    FStartSettings.Charset = Parser->IdentifierCharset();
    FStartSettings.Quote = Parser->StringQuotes().empty() ? u'\'' : Parser->StringQuotes()[0];
    FStartSettings.HexSequence = Parser->HexSequence();

    std::bitset<129> All;
    All.set();
    // What a node may read first (or where a step inside may record an error), and whether it may match
    // nothing, grown together until nothing changes. The steps walked before anything is read: the leading
    // ones up to the first that cannot match nothing; all alternatives of a switch. A step that fails records
    // its own error anywhere.
    const auto Reach = [&All](const TfsGrammarNode* AStep) {
        return AStep->ReportsError ? All : AStep->Starts;
    };
    const auto Prefix = [&Reach](const TfsGrammarNode& ANode, std::bitset<129>& AStarts) {
        bool Nullable = true;
        const auto Step = [&](const TfsGrammarNode* AStep) {
            if (!Nullable) return;
            AStarts |= Reach(AStep);
            Nullable = AStep->Nullable;
        };
        if (ANode.Kind == gkReference) Step(ANode.Rule);
        for (const TfsGrammarNode* Child : ANode.Children)
            Step(Child);
        return Nullable;
    };
    for (bool Changed = true; Changed;) {
        Changed = false;
        for (TfsGrammarNode& Node : FNodes) {
            std::bitset<129> Starts;
            bool Nullable = false;
            switch (Node.Kind) {
            case gkChar:
                if (!Node.SkipBlanks) {
                    Starts = All;
                    Nullable = true;
                    break;
                }
                [[fallthrough]];
            case gkKeyword:
            case gkIdent:
            case gkNumber:
            case gkString:
                Starts = TokenStarts(Node);
                break;
            case gkFRString:
            case gkEol:
                Starts = All;
                Nullable = true;
                break;
            case gkReference:
                if (!Node.Rule) {
                    Starts = All;
                    Nullable = true;
                    break;
                }
                Nullable = Prefix(Node, Starts);
                break;
            case gkRule:
            case gkSequence:
                Nullable = Prefix(Node, Starts);
                break;
            case gkLoop:
            case gkOptionalLoop:
                Nullable = Prefix(Node, Starts);
                // A round that read nothing goes on past a separator.
                if (Nullable && Node.Text.size() == 1) Starts.set(std::min<size_t>(Node.Text[0], 128));
                Nullable = Nullable || Node.Kind == gkOptionalLoop;
                break;
            case gkOptional:
                (void)Prefix(Node, Starts);
                Nullable = true;
                break;
            case gkSwitch:
            case gkOptionalSwitch:
                for (const TfsGrammarNode* Child : Node.Children) {
                    Starts |= Reach(Child);
                    Nullable = Nullable || Child->Nullable;
                }
                Nullable = Nullable || Node.Kind == gkOptionalSwitch;
                break;
            }
            Starts |= Node.Starts;
            Nullable = Nullable || Node.Nullable;
            if (Starts != Node.Starts || Nullable != Node.Nullable) {
                Node.Starts = Starts;
                Node.Nullable = Nullable;
                Changed = true;
            }
        }
    }
    std::vector<uint8_t> State(FNodes.size());
    for (TfsGrammarNode& Node : FNodes)
        Node.Prunable = !Node.Nullable && !Node.Starts.all() && FailDepthOf(Node, State) <= MaxNesting;
}

Integer TfsGrammar::FailDepthOf(TfsGrammarNode& ANode, std::vector<uint8_t>& AState)
{
    enum : uint8_t
    {
        Unseen,
        Walking,
        Done
    };
    const size_t Index = ANode.Index;
    if (AState[Index] == Done) return ANode.FailDepth;
    // A rule reached again before anything is read would nest without end.
    if (AState[Index] == Walking) return MaxNesting + 1;
    AState[Index] = Walking;
    Integer Depth = 0;
    const auto Step = [&](const TfsGrammarNode* AStep) {
        Depth = std::max(Depth,
                         std::min(FailDepthOf(*const_cast<TfsGrammarNode*>(AStep), AState), MaxNesting) + 1);
    };
    switch (ANode.Kind) {
    case gkChar:
    case gkKeyword:
    case gkIdent:
    case gkNumber:
    case gkString:
        break;
    case gkSwitch:
    case gkOptionalSwitch:
        for (const TfsGrammarNode* Child : ANode.Children)
            Step(Child);
        break;
    default:
        if (ANode.Kind == gkReference && ANode.Rule) Step(ANode.Rule);
        if (ANode.Kind != gkReference || ANode.Rule->Nullable)
            for (const TfsGrammarNode* Child : ANode.Children) {
                Step(Child);
                if (!Child->Nullable) break;
            }
        break;
    }
    ANode.FailDepth = Depth;
    AState[Index] = Done;
    return Depth;
}

TfsGrammarNode* TfsGrammar::Prepare(const TfsXMLItem* AItem, bool AIsRule, const TfsXMLItem* AErrors)
{
    TfsGrammarNode& Node = FNodes.emplace_back();
    Node.Index = FNodes.size() - 1;
    Node.Kind = AIsRule ? gkRule : KindOf(AItem->NameInLowerCase());
    Node.SkipBlanks = AItem->Prop(u"skip") != u"0";
    Node.SkipErrors = AItem->Prop(u"skip") == u"1";
    Node.Term = AItem->Prop(u"term") == u"1";
    Node.Text = AItem->Prop(u"text");
    Node.LowerText = LowerCase(Node.Text);
    Node.Node = LowerCase(AItem->Prop(u"node"));
    Node.NodeIsUses = Node.Node == u"uses";
    Node.NodeIsExpr = Node.Node == u"expr";
    Node.Add = AItem->Prop(u"add");
    Node.AddText = StrToXML(AItem->Prop(u"addtext"));
    const UnicodeString Error = AItem->Prop(u"err");
    Node.ReportsError = !Error.empty();
    if (const TfsXMLItem* Message = Node.ReportsError ? Child(AErrors, Error) : nullptr)
        Node.ErrorMessage = Message->Prop(u"text");
    // A reference keeps the rule's name until the rules are known.
    if (Node.Kind == gkReference) Node.Text = AItem->NameInLowerCase();
    if (!IsPlainName(Node.Add) || (!Node.NodeIsUses && !IsPlainName(Node.Node))) FPlainNames = false;
    for (Integer I = 0; I < AItem->Count(); ++I)
        Node.Children.push_back(Prepare(AItem->Items(I), false, AErrors));
    return &Node;
}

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

const TfsGrammar& TfsGramma::PascalGrammar()
{
    static const TfsGrammar Grammar(Pascal()->Root());
    return Grammar;
}

// ---- TfsILParser: the first stage ----

void TfsILParser::SelectLanguage(TfsXMLDocument* AGrammar)
{
    FParser->Clear();
    FGrammarRoot = AGrammar->Root();
    if (AGrammar == TfsGramma::Pascal()) {
        FOwnGrammar.reset();
        FGrammar = &TfsGramma::PascalGrammar();
    } else {
        FOwnGrammar = std::make_unique<TfsGrammar>(FGrammarRoot);
        FGrammar = FOwnGrammar.get();
    }
    if (FGrammar->HasSettings()) FGrammar->ApplySettings(*FParser, FNeedDeclareVars);
}

void TfsILParser::MakeILScript(const UnicodeString& AText)
{
    if (Integer(AText.size()) > MaxSourceLength)
        throw VArarUrivurEvezeruRivor(UnicodeString(), UnicodeString(u"Script too large"));
    FParser->SetText(AText);
    FParser->SetPosition(1);
    FLines.clear();
    // About a line for every two characters of a short program.
    FLines.reserve(std::min<size_t>(AText.size() / 2 + 16, 4096));
    FErrorMessage.clear();
    FErrorPosition.clear();
    FErrorTerm = false;
    const TfsGrammarNode* Program = FGrammar->Program();
    if (!Program) throw Exception(UnicodeString(u"Invalid language definition"));
    FPrune = FGrammar->StartsHoldFor(*FParser);
    if (!CheckTerm(Program, 0) || !FErrorMessage.empty())
        throw VArarUrivurEvezeruRivor(FErrorPosition, FErrorMessage);
    BuildILScript();
    TfsXMLItem* Types = FILScript->Root()->Add();
    if (TfsXMLItem* GrammarTypes = Child(FGrammarRoot, u"types"))
        Types->Assign(GrammarTypes);
    else
        Types->SetName(u"types");
}

UnicodeString TfsILParser::LineText(const TILLine& ALine) const
{
    constexpr UnicodeStringView TextStart = u"text=\"", TextEnd = u"\" ", PosStart = u"pos=\"",
                                Pos1Start = u"\" pos1=\"";
    Char Pos[TfsParser::MaxXYPosition], Pos1[TfsParser::MaxXYPosition];
    const size_t PosLength = FParser->XYPositionTo(Pos, ALine.Pos);
    const size_t Pos1Length = ALine.Pos1 > 0 ? FParser->XYPositionTo(Pos1, ALine.Pos1) : 0;
    const bool IsLeaf = ALine.Kind == TILLine::lkLeaf;
    const size_t Length = (IsLeaf ? TextStart.size() + ALine.Value.size() + TextEnd.size() : 0) +
                          PosStart.size() + PosLength + (ALine.Pos1 > 0 ? Pos1Start.size() + Pos1Length : 0) +
                          1;
    UnicodeString Text(Length, u'"');
    Char* Out = Text.data();
    const auto Put = [&Out](const Char* AFrom, size_t ACount) {
        Out = std::copy(AFrom, AFrom + ACount, Out);
    };
    if (IsLeaf) {
        Put(TextStart.data(), TextStart.size());
        Put(ALine.Value.data(), ALine.Value.size());
        Put(TextEnd.data(), TextEnd.size());
    }
    Put(PosStart.data(), PosStart.size());
    Put(Pos, PosLength);
    if (ALine.Pos1 > 0) {
        Put(Pos1Start.data(), Pos1Start.size());
        Put(Pos1, Pos1Length);
    }
    return Text;
}

void TfsILParser::BuildILScript()
{
    // The document's limits as its text reader checks them: every tag is one item read (an end tag too,
    // one level below its element), tags stay under MaxXMLTagSize bytes.
    const auto Refuse = [] {
        throw VArarUrivurEvezeruRivor(UnicodeString(),
                                      UnicodeString(u"Program too large or too deeply nested"));
    };
    if (!FGrammar->PlainNames()) {
        LoadILText();
        return;
    }
    if (FLines.size() + 2 > size_t(MaxXMLItems)) Refuse();
    // The children of each element (the root's last), so that each list is allocated once.
    std::vector<Integer> Children(FLines.size() + 1);
    std::vector<size_t> Starts{FLines.size()};
    for (size_t I = 0; I < FLines.size(); ++I) {
        if (FLines[I].Kind == TILLine::lkEnd) {
            Starts.pop_back();
            continue;
        }
        ++Children[Starts.back()];
        if (FLines[I].Kind == TILLine::lkStart) Starts.push_back(I);
    }
    TfsXMLItem* Root = FILScript->Root();
    Root->Clear();
    Root->SetName(ProgramName);
    Root->SetText(UnicodeString());
    Root->EnsureCapacity(Children.back());
    std::vector<TfsXMLItem*> Open{Root};
    for (size_t I = 0; I < FLines.size(); ++I) {
        TILLine& Line = FLines[I];
        if (Integer(Open.size()) + 1 > MaxXMLDepth) Refuse();
        if (Line.Kind == TILLine::lkEnd) {
            Open.pop_back();
            continue;
        }
        // Only the value can hold what is not ASCII.
        ReplaceLoneSurrogates(Line.Value);
        UnicodeString Text = LineText(Line);
        // The tag: name, blank, text and a leaf's "/". Three bytes a code unit at most.
        const size_t Tag = Line.Name->size() + (Line.Kind == TILLine::lkLeaf ? 2 : 1);
        if (Tag + Text.size() * 3 >= size_t(MaxXMLTagSize) && Tag + UTF8Length(Text) >= size_t(MaxXMLTagSize))
            Refuse();
        TfsXMLItem* Item = Open.back()->Add();
        Item->SetName(*Line.Name);
        Item->SetText(std::move(Text));
        if (Line.Kind == TILLine::lkStart) {
            Item->EnsureCapacity(Children[I]);
            Open.push_back(Item);
        }
    }
    FLines.clear();
}

void TfsILParser::LoadILText()
{
    UTF8String Text = "<?xml version=\"1.0\"?>\n<program>\n";
    for (const TILLine& Line : FLines) {
        Text += Line.Kind == TILLine::lkEnd ? "</" : "<";
        Text += UTF8Encode(*Line.Name);
        if (Line.Kind != TILLine::lkEnd) (Text += ' ') += UTF8Encode(LineText(Line));
        Text += Line.Kind == TILLine::lkLeaf ? "/>\n" : ">\n";
    }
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
}

bool TfsILParser::TokenMatches(UnicodeStringView AToken, const TfsGrammarNode* AItem) const
{
    if (AToken.empty()) return false;
    if (AItem->Text.empty()) return true;
    return FParser->CaseSensitive() ? AToken == AItem->LowerText : SameText(AToken, AItem->Text);
}

Integer TfsILParser::TokenStart(Integer APosition)
{
    const Integer Saved = FParser->Position();
    FParser->SetPosition(APosition);
    FParser->SkipSpaces();
    const Integer Result = FParser->Position();
    FParser->SetPosition(Saved);
    return Result;
}

void TfsILParser::RecordError(const TfsGrammarNode* AItem, Integer APosition)
{
    if (!FErrorMessage.empty() || !AItem->ReportsError) return;
    FErrorMessage = AItem->ErrorMessage;
    FErrorPosition = FParser->XYPositionOf(TokenStart(APosition));
    FErrorTerm = AItem->Term;
}

void TfsILParser::WriteLeaf(const UnicodeString* AName, UnicodeString AValue)
{
    FLines.push_back({TILLine::lkLeaf, AName, std::move(AValue), FParser->Position()});
}

void TfsILParser::WriteFRString(UnicodeStringView AToken)
{
    const Integer Pos = FParser->Position();
    FLines.push_back({TILLine::lkStart, &DesignatorName, UnicodeString(), Pos});
    FLines.push_back({TILLine::lkLeaf, &NodeName, UnicodeString(u"Get"), Pos});
    FLines.push_back({TILLine::lkStart, &ExpressionName, UnicodeString(), Pos, Pos});
    UnicodeString Quoted(1, u'\'');
    (Quoted += StrToXML(AToken)) += u'\'';
    FLines.push_back({TILLine::lkLeaf, &StringName, std::move(Quoted), Pos});
    FLines.push_back({TILLine::lkEnd, &ExpressionName, UnicodeString()});
    FLines.push_back({TILLine::lkEnd, &DesignatorName, UnicodeString()});
}

void TfsILParser::Wrap(const TfsGrammarNode* AItem, Integer AStart, size_t AFirstLine)
{
    if (AItem->NodeIsUses) {
        FLines.resize(AFirstLine);
        return;
    }
    // The start line was written ahead when the walk entered the node.
    TILLine& StartLine = FLines[AFirstLine];
    StartLine.Pos = TokenStart(AStart);
    if (AItem->NodeIsExpr) StartLine.Pos1 = FParser->Position();
    FLines.push_back({TILLine::lkEnd, &AItem->Node, UnicodeString()});
}

bool TfsILParser::CheckChildren(const TfsGrammarNode* AItem, Integer ADepth)
{
    for (const TfsGrammarNode* Child : AItem->Children)
        if (!CheckTerm(Child, ADepth + 1)) return false;
    return true;
}

bool TfsILParser::CheckSwitch(const TfsGrammarNode* AItem, Integer ADepth)
{
    for (const TfsGrammarNode* Child : AItem->Children)
        if (CheckTerm(Child, ADepth + 1)) return true;
    return false;
}

bool TfsILParser::CheckLoop(const TfsGrammarNode* AItem, Integer ADepth)
{
    const UnicodeString& Separator = AItem->Text;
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
            if (FParser->GetCharView() != Separator) {
                FParser->SetPosition(BeforeSeparator);
                break;
            }
        }
        if (FParser->Position() == RoundStart) break;
    }
    if (Rounds == 1) return RoundMatched;
    if (ErrorInRound && (AItem->SkipErrors || FErrorTerm)) {
        FErrorMessage.clear();
        FErrorPosition.clear();
        FErrorTerm = false;
    }
    return true;
}

bool TfsILParser::CheckTerm(const TfsGrammarNode* AItem, Integer ADepth)
{
    // A bare reference is its rule one level down; the rule checks the nesting.
    while (AItem->Kind == gkReference && AItem->Bare) {
        AItem = AItem->Rule;
        ++ADepth;
    }
    if (ADepth > MaxNesting)
        throw VArarUrivurEvezeruRivor(FParser->GetXYPosition(), UnicodeString(u"Program too deeply nested"));
    const Integer Start = FParser->Position();
    if (FPrune && AItem->Prunable && ADepth + AItem->FailDepth <= MaxNesting) {
        const Integer Next = FParser->SkippedPosition();
        if (Next <= FParser->Size() &&
            !AItem->Starts.test(std::min<size_t>(FParser->Text()[size_t(Next - 1)], 128))) {
            // As a failed walk leaves the tokenizer and the error.
            FParser->SetPosition(Start);
            RecordError(AItem, Start);
            return false;
        }
    }
    const size_t FirstLine = FLines.size();
    // The element a node wraps around what it writes starts here.
    if (!AItem->Node.empty() && !AItem->NodeIsUses)
        FLines.push_back({TILLine::lkStart, &AItem->Node, UnicodeString()});
    const size_t FirstWritten = FLines.size();

    bool Matched = true;
    bool ReadsToken = true;
    bool BodyIsChildren = true;
    UnicodeStringView Token;
    // Tokens that are no plain view of the text.
    UnicodeString Made;
    switch (AItem->Kind) {
    case gkRule:
        ReadsToken = false;
        break;
    case gkChar:
        if (AItem->SkipBlanks) FParser->SkipSpaces();
        Token = FParser->GetCharView();
        break;
    case gkKeyword:
        Token = FParser->GetWordView();
        break;
    case gkIdent:
        Token = FParser->GetIdentView();
        break;
    case gkNumber:
        Made = FParser->GetNumber();
        Token = Made;
        break;
    case gkString:
        Made = FParser->GetString();
        Token = Made;
        break;
    case gkFRString:
        Made = FParser->GetFRString();
        Token = Made;
        if (!Token.empty()) WriteFRString(Token);
        break;
    case gkEol:
        ReadsToken = false;
        Matched = FParser->GetEOL();
        break;
    case gkSequence:
        ReadsToken = false;
        break;
    case gkSwitch:
    case gkOptionalSwitch:
        ReadsToken = false;
        Matched = CheckSwitch(AItem, ADepth) || AItem->Kind == gkOptionalSwitch;
        BodyIsChildren = false;
        break;
    case gkLoop:
    case gkOptionalLoop:
        ReadsToken = false;
        Matched = CheckLoop(AItem, ADepth) || AItem->Kind == gkOptionalLoop;
        BodyIsChildren = false;
        break;
    case gkOptional:
        ReadsToken = false;
        if (!CheckChildren(AItem, ADepth)) {
            FParser->SetPosition(Start);
            FLines.resize(FirstWritten);
        }
        BodyIsChildren = false;
        break;
    case gkReference:
        ReadsToken = false;
        if (!AItem->Rule) throw Exception(UnicodeString(u"Invalid language definition"));
        Matched = CheckTerm(AItem->Rule, ADepth + 1);
        break;
    }
    if (ReadsToken) Matched = TokenMatches(Token, AItem);

    if (Matched) {
        if (!AItem->Add.empty())
            WriteLeaf(&AItem->Add, AItem->AddText.empty() ? StrToXML(Token) : AItem->AddText);
        if (BodyIsChildren) Matched = CheckChildren(AItem, ADepth);
    }
    if (!Matched) {
        // What a failed match wrote is dropped, so a later alternative starts clean.
        FParser->SetPosition(Start);
        FLines.resize(FirstLine);
        RecordError(AItem, Start);
        return false;
    }
    if (!AItem->Node.empty()) Wrap(AItem, Start, FirstLine);
    return true;
}
