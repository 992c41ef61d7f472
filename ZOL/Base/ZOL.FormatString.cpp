/*
 * Turns format strings, literal text mixed with macro calls, into element trees that are evaluated
 * against a context object. The factory registers the built-in functions and makes a compiler; the
 * compiler's ParseToken folds a macro character and a name into one function token, and Parse
 * joins the resulting elements into a concatenation when there are several. TZOLFormatString owns
 * the tree's use: it produces the text and also treats the top-level calls as sort keys, with
 * reverse markers in the tree flipping their direction. Macro character and closing-tag settings
 * live in the factory and steer both parsing and printing, so the two must stay in step.
 */
#include "ZOL.FormatString.h"

#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <vector>

RTL_REGISTER_CLASS(TZOLFormatStringMacroEvalFunction);
RTL_DEFINE_CLASS(TZOLFormatStringFunction);
RTL_REGISTER_CLASS(TZOLFormatStringConcatenateFunction);
RTL_REGISTER_CLASS(TZOLFormatStringReverseMacro);
RTL_REGISTER_CLASS(TZOLFormatString);
RTL_REGISTER_CLASS(TZOLFormatStringCompiler);
RTL_REGISTER_CLASS(TZOLFormatStringFactory);

namespace {

constexpr const char16_t* SUnknownFunction = u"Syntax Error: Unknown function";
constexpr const char16_t* SClosingTagMissing = u"Syntax Error: macro closing tag is missing";

// The numbers double as the listing order in EnumMacros, which sorts by category first, so
// renumbering them moves the groups.
constexpr Byte CategoryCounters = 0;
constexpr Byte CategoryCase = 1;
constexpr Byte CategoryConditions = 2;
constexpr Byte CategoryText = 3;

// The settings of the factory that printed an element; the defaults when it is another factory.
struct TMacroStyle
{
    Char MacroChar = u'%';
    bool ClosingTag = false;

    explicit TMacroStyle(const TZOLCustomExpressionFactory* AFactory)
    {
        // dynamic_cast of a null pointer gives null, so a null factory also leaves the defaults in
        // place.
        if (const auto* Factory = dynamic_cast<const TZOLFormatStringFactory*>(AFactory)) {
            MacroChar = Factory->MacroChar();
            ClosingTag = Factory->MacroClosingTag();
        }
    }
};

UnicodeString TextOf(const TZOLExpressionElements& AParams, Integer AIndex, TObject* AContext)
{
    return VarToStr(AParams.Evaluate(AIndex, AContext));
}

// A string that is not empty, or another value that is not 0.
bool IsSet(const Variant& AValue)
{
    // Strings are judged by emptiness alone: the text "0" is set, while the number 0 is not. Empty
    // and null variants are sorted out before the comparison with 0.
    if (VarIsStr(AValue)) return !VarToStr(AValue).empty();
    if (VarIsEmpty(AValue) || VarIsNull(AValue)) return false;
    return VarCompareValue(AValue, Variant(0)) != TVariantRelationship::vrEqual;
}

UnicodeString RemoveAll(UnicodeStringView AText, UnicodeStringView APattern)
{
    return zoStringReplace(AText, APattern, {}, false, false);
}

// Fixes the flag so that the function has the one-argument signature TextFunction takes as its
// template argument.
UnicodeString Capitalized(UnicodeStringView S)
{
    return zoCapitalizeWords(S, false);
}

UnicodeString CapitalizedKeepingRest(UnicodeStringView S)
{
    return zoCapitalizeWords(S, true);
}

// StrLeft and StrRight: N characters when AWhere is an integer, else the part before or after the first
// occurrence of its text, or the whole text.
UnicodeString Side(const UnicodeString& AText, const Variant& AWhere, bool ALeft)
{
    Integer N = 0;
    // Text that reads as an integer counts as a number too, so a digit cannot serve as a
    // separator: with "a2b" and "2", the left side is "a2", not "a".
    if (zoTryVarToInt(AWhere, N)) {
        // The clamp keeps both substr calls in range: -1 gives an empty result and 5 on "abc"
        // gives all of it. For the right side, "abcdef" with 2 starts at 6 - 2 = 4 and gives "ef".
        const size_t Count = size_t(std::clamp<Int64>(N, 0, Int64(AText.size())));
        return ALeft ? AText.substr(0, Count) : AText.substr(AText.size() - Count);
    }
    const UnicodeString Separator = VarToStr(AWhere);
    // Searching for an empty string would succeed at position 0 and make the left part empty, so
    // an empty separator is treated as not found and the whole text comes back.
    const size_t Found = Separator.empty() ? UnicodeString::npos : AText.find(Separator);
    if (Found == UnicodeString::npos) return AText;
    return ALeft ? AText.substr(0, Found) : AText.substr(Found + Separator.size());
}

bool IsCall(const TZOLExpressionElement* AElement)
{
    return dynamic_cast<const TZOLFormatStringFunction*>(AElement) != nullptr;
}

bool IsReverseMacro(const TZOLExpressionElement* AElement)
{
    return dynamic_cast<const TZOLFormatStringReverseMacro*>(AElement) != nullptr;
}

// The getter of a macro without arguments, of class AClass, whose value is its getter's text, as the macro
// function itself gives it; nullptr for any other element.
const TZOLFormatStringMacroGetter* PlainMacroGetter(const TZOLExpressionElement* AElement, TClass AClass)
{
    // The exact class is required, not a derived one, because a subclass could evaluate
    // differently. It also makes the static_cast below valid, so AClass must be the element's own
    // ClassType().
    if (AClass != TZOLFormatStringFunction::StaticClass()) return nullptr;
    const auto* Function = static_cast<const TZOLFormatStringFunction*>(AElement);
    TZOLExpressionFunctionInfo* Info = Function->Info();
    if (Function->Params().Count() != 0 ||
        Info->ClassType() != TZOLFormatStringMacroEvalFunction::StaticClass())
        return nullptr;
    auto* Macro = static_cast<TZOLFormatStringMacroEvalFunction*>(Info);
    // Proc may have been bound to something other than Evaluate; calling the getter directly gives
    // the same text just when it is still the one set in the constructor.
    if (!(Macro->Proc == TZOLExpressionFunctionProc(Macro, &TZOLFormatStringMacroEvalFunction::Evaluate)))
        return nullptr;
    return &Macro->Getter;
}

// Appends an element's text: a plain macro's and a text constant's without a variant between.
void AppendText(TZOLStringBuilder& ABuilder, const TZOLExpressionElement* AElement, TObject* AContext)
{
    static const TClass ConstantClass = TZOLExpressionElementConstant::StaticClass();
    const TClass Class = AElement->ClassType();
    if (Class == ConstantClass) {
        // A constant that holds no text does not enter the else branch; it drops through to the
        // general evaluation below and is converted by VarToStr.
        if (const std::optional<UnicodeStringView> Text =
                VarUnicodeText(static_cast<const TZOLExpressionElementConstant*>(AElement)->Value())) {
            ABuilder.Append(*Text);
            return;
        }
    } else if (const TZOLFormatStringMacroGetter* Getter = PlainMacroGetter(AElement, Class)) {
        ABuilder.Append((*Getter)(AContext));
        return;
    }
    const Variant Value = AElement->Evaluate(AContext);
    // The view is used while Value is still in scope, so Value has to stay a named local here.
    if (const std::optional<UnicodeStringView> Text = VarUnicodeText(Value))
        ABuilder.Append(*Text);
    else
        ABuilder.Append(VarToStr(Value));
}

} // namespace

// Accepts numbers and text that reads as an integer. Callers here do not use AN after a false
// result, or they set it again, as DoStrPart does.
bool zoTryVarToInt(const Variant& AValue, Integer& AN)
{
    if (VarIsNumeric(AValue)) {
        const double Value = AValue.AsDouble();
        // The half-unit margins admit fractions that still round into the 32-bit range:
        // 2147483647.4 passes and 2147483647.5 is refused. Writing the test as a negated "inside
        // the range" also refuses NaN, for which both comparisons are false.
        if (!(Value > -2147483648.5 && Value < 2147483647.5)) return false;
        AN = AValue.AsInteger();
        return true;
    }
    return TryStrToInt(zoTrim(VarToStr(AValue)), AN);
}

// Macros and calls

TZOLFormatStringMacroEvalFunction::TZOLFormatStringMacroEvalFunction(UnicodeStringView AName,
                                                                     TZOLFormatStringMacroGetter AGetter,
                                                                     Byte ACategory)
    : TZOLExpressionFunctionInfo(
          AName, TZOLExpressionFunctionProc(this, &TZOLFormatStringMacroEvalFunction::Evaluate), 0, false,
          ACategory),
      Getter(AGetter)
{}

// AppendText skips this method and calls Getter itself when Proc still points here, so a step
// added here would be missing from concatenated text unless PlainMacroGetter is changed too.
Variant TZOLFormatStringMacroEvalFunction::Evaluate(TObject* AContext, const TZOLExpressionElements&) const
{
    return Getter(AContext);
}

void TZOLFormatStringFunction::ToString(TZOLStringBuilder& ABuilder,
                                        TZOLCustomExpressionFactory* AFactory) const
{
    const TMacroStyle Style(AFactory);
    ABuilder.Append(Style.MacroChar);
    inherited::ToString(ABuilder, AFactory);
    // A call with arguments is already ended by its parentheses, which is the same rule ParseToken
    // applies: with '%' the forms are %Name% and %Name(...).
    if (Style.ClosingTag && Params().Count() == 0) ABuilder.Append(Style.MacroChar);
}

void TZOLFormatStringReverseMacro::ToString(TZOLStringBuilder& ABuilder,
                                            TZOLCustomExpressionFactory* AFactory) const
{
    ABuilder.Append(TMacroStyle(AFactory).MacroChar).Append(u'!');
}

// Concatenation

TZOLFormatStringConcatenateFunction::TZOLFormatStringConcatenateFunction(
    TZOLExpressionFastStack<TZOLExpressionElement>& AStack)
{
    // Takes everything on the stack. The children must end up in the order of the source text,
    // because AppendTexts writes them by rising index.
    FParams.TakeFromStack(AStack, AStack.Count());
}

// Merges runs of neighbouring constants, which are common because the compiler pushes each
// top-level delimiter as its own constant. The children are optimized first, so that any that turn
// into constants can join a run. With children "a", "b", a macro and "c", First = 0 and Last = 2,
// and the result is "ab", the macro and "c". A constant standing alone is left as it is and keeps
// its variant type.
void TZOLFormatStringConcatenateFunction::Optimize()
{
    FParams.Optimize();
    auto IsConstantChild = [this](Integer AIndex) {
        return dynamic_cast<const TZOLExpressionElementConstant*>(FParams.Items(AIndex)) != nullptr;
    };
    for (Integer First = 0; First < FParams.Count(); ++First) {
        Integer Last = First;
        while (Last < FParams.Count() && IsConstantChild(Last))
            ++Last;
        if (Last - First < 2) continue;
        const TZOLStringBuilder::TPooled Builder = TZOLStringBuilder::Get(256);
        for (Integer I = First; I < Last; ++I)
            Builder->Append(
                VarToStr(static_cast<const TZOLExpressionElementConstant*>(FParams.Items(I))->Value()));
        FParams.SetItem(First, TZOLExpressionElementConstant::Create(Variant(Builder->ToString())));
        // Deleting from the end keeps the lower indexes valid. Afterwards the merged constant sits
        // at First and the loop goes on with the element behind the run.
        for (Integer I = Last - 1; I > First; --I)
            FParams.Delete(I);
    }
}

// A single child returns its value unchanged, so a number stays a number; from two children on the
// result is text. ReverseSortOrder can leave a concatenation with one child, so that case occurs
// in practice.
Variant TZOLFormatStringConcatenateFunction::Evaluate(TObject* AContext) const
{
    const Integer Count = FParams.Count();
    if (Count == 0) return Variant(u"");
    if (Count == 1) return FParams.Evaluate(0, AContext);
    const TZOLStringBuilder::TPooled Builder = TZOLStringBuilder::Get(256);
    AppendTexts(*Builder, AContext);
    return Variant(Builder->View());
}

UnicodeString TZOLFormatStringConcatenateFunction::EvaluateText(TObject* AContext) const
{
    if (FParams.Count() < 2) return VarToStr(Evaluate(AContext));
    const TZOLStringBuilder::TPooled Builder = TZOLStringBuilder::Get(256);
    AppendTexts(*Builder, AContext);
    return UnicodeString(Builder->View());
}

void TZOLFormatStringConcatenateFunction::AppendTexts(TZOLStringBuilder& ABuilder, TObject* AContext) const
{
    const Integer Count = FParams.Count();
    for (Integer I = 0; I < Count; ++I)
        AppendText(ABuilder, FParams.Items(I), AContext);
}

void TZOLFormatStringConcatenateFunction::ToString(TZOLStringBuilder& ABuilder,
                                                   TZOLCustomExpressionFactory* AFactory) const
{
    FParams.ToString(ABuilder, AFactory, {});
}

// Compiled templates

TZOLFormatString::TZOLFormatString(TZOLCustomExpressionFactory* AFactory, TZOLExpressionElement* ARoot,
                                   UnicodeString AText)
    : TZOLExpression(AFactory, ARoot), FText(std::move(AText))
{}

Variant TZOLFormatString::Evaluate(TObject* AContext) const
{
    return FRoot ? FRoot->Evaluate(AContext) : Variant(FText);
}

// Gives the same text as Evaluate, but lets a concatenation hand over its string without a variant
// in between. The exact class check sends a subclass through its own Evaluate instead.
UnicodeString TZOLFormatString::EvaluateText(TObject* AContext) const
{
    if (!FRoot) return FText;
    if (FRoot->ClassType() == TZOLFormatStringConcatenateFunction::StaticClass())
        return static_cast<const TZOLFormatStringConcatenateFunction*>(FRoot)->EvaluateText(AContext);
    return VarToStr(FRoot->Evaluate(AContext));
}

UnicodeString TZOLFormatString::ToString() const
{
    // FText is not updated when ReverseSortOrder changes the tree, so with a root the text is
    // built from the elements.
    return FRoot ? inherited::ToString() : FText;
}

// Calls AVisit for the top-level calls in order and stops at the first answer that is not 0, which
// becomes the result. Calls nested in arguments are not visited separately. A marker applies to
// the next call, even with literals between them, and several markers before one call count as
// one. A root that is not a concatenation is visited itself, never as reversed.
template <class TVisit> Integer TZOLFormatString::VisitMacros(TVisit&& AVisit) const
{
    if (!FRoot) return 0;
    const auto* Concatenation = dynamic_cast<const TZOLFormatStringConcatenateFunction*>(FRoot);
    if (!Concatenation) return AVisit(FRoot, false);
    bool Reversed = false;
    const TZOLExpressionElements& Children = Concatenation->Params();
    for (Integer I = 0; I < Children.Count(); ++I) {
        const TZOLExpressionElement* Child = Children.Items(I);
        if (IsReverseMacro(Child)) {
            Reversed = true;
        } else if (IsCall(Child)) {
            if (const Integer Answer = AVisit(Child, Reversed)) return Answer;
            Reversed = false;
        }
    }
    return 0;
}

Integer TZOLFormatString::CompareByMacros(TObject* AContext1, TObject* AContext2) const
{
    return VisitMacros([&](const TZOLExpressionElement* AMacro, bool AReversed) {
        const Integer Order = zoLogicalCompare(VarToStr(AMacro->Evaluate(AContext1)),
                                               VarToStr(AMacro->Evaluate(AContext2)), true);
        return AReversed ? -Order : Order;
    });
}

std::vector<UnicodeString> TZOLFormatString::SortKeys(TObject* AContext) const
{
    std::vector<UnicodeString> Keys;
    (void)VisitMacros([&](const TZOLExpressionElement* AMacro, bool) {
        Keys.push_back(VarToStr(AMacro->Evaluate(AContext)));
        return 0;
    });
    return Keys;
}

std::vector<Integer> TZOLFormatString::SortKeyDirections() const
{
    std::vector<Integer> Directions;
    (void)VisitMacros([&](const TZOLExpressionElement*, bool AReversed) {
        Directions.push_back(AReversed ? -1 : 1);
        return 0;
    });
    return Directions;
}

// Mirrors CompareByMacros on stored keys: the first pair that differs decides. For {"a", "b"}
// against {"a", "c"} with directions {1, -1}, the first pair is equal, the second compares as
// less, and the factor -1 makes the result positive, so the first set sorts later. Entries beyond
// the shortest of the three spans are ignored.
Integer TZOLFormatString::CompareSortKeys(std::span<const UnicodeString> AKeys1,
                                          std::span<const UnicodeString> AKeys2,
                                          std::span<const Integer> ADirections)
{
    const size_t Count = std::min({AKeys1.size(), AKeys2.size(), ADirections.size()});
    for (size_t I = 0; I < Count; ++I)
        if (const Integer Order = zoLogicalCompare(AKeys1[I], AKeys2[I], true)) return ADirections[I] * Order;
    return 0;
}

// Flips the direction of each top-level call by removing the markers in front of it or inserting
// one. Returns false when there is no root or a concatenation holds no call. Calling it twice
// restores the directions, though a concatenation created for a lone root remains.
bool TZOLFormatString::ReverseSortOrder()
{
    if (!FRoot) return false;
    auto* Concatenation = dynamic_cast<TZOLFormatStringConcatenateFunction*>(FRoot);
    if (!Concatenation) {
        // A lone root has no place for a marker, so it becomes the second child of a new
        // concatenation, behind the marker.
        Concatenation = TZOLFormatStringConcatenateFunction::Create();
        Concatenation->Params().Add(TZOLFormatStringReverseMacro::Create());
        Concatenation->Params().Add(FRoot);
        FRoot = Concatenation;
        return true;
    }
    TZOLExpressionElements& Children = Concatenation->Params();
    bool Found = false;
    // The markers since the previous call; literals between a marker and its call do not separate them.
    std::vector<Integer> Markers;
    for (Integer I = 0; I < Children.Count(); ++I) {
        const TZOLExpressionElement* Child = Children.Items(I);
        if (IsReverseMacro(Child)) {
            Markers.push_back(I);
            continue;
        }
        if (!IsCall(Child)) continue;
        Found = true;
        if (Markers.empty()) {
            Children.Insert(I++, TZOLFormatStringReverseMacro::Create());
            continue;
        }
        // Deleting in descending order keeps the remaining marker indexes valid, and each deletion
        // shifts the current call down by one, hence --I. With a marker, "x", A and B, the call A
        // is at I = 2; removing index 0 puts it at 1, and the loop goes on with B at 2.
        for (auto Marker = Markers.rbegin(); Marker != Markers.rend(); ++Marker, --I)
            Children.Delete(*Marker);
        Markers.clear();
    }
    return Found;
}

// Compiler

TZOLFormatStringCompiler::TZOLFormatStringCompiler(TZOLFormatStringFactory* AFactory,
                                                   UnicodeStringView ADelimiters, UnicodeStringView AQuotes,
                                                   UnicodeStringView ASpaces)
    : TZOLExpressionCompiler(AFactory, ADelimiters, AQuotes, ASpaces), FMacroChar(AFactory->MacroChar()),
      FMacroClosingTag(AFactory->MacroClosingTag()), FRaiseErrors(AFactory->RaiseErrors())
{
    // Calls must be created as this class, since IsCall and PlainMacroGetter recognize them by it.
    FFunctionElementClass = ClassOf<TZOLFormatStringFunction>();
    // Outside a call, quotes and spaces are ordinary characters of the result, so they must reach
    // Parse as text rather than be swallowed by the tokenizer.
    SetQuotedTextAsToken(false);
    SetSkipSpaces(false);
}

// Combines the tokens of a macro start into one. A token that does not begin a macro passes
// through unchanged.
bool TZOLFormatStringCompiler::ParseToken(const Char*& APosition, Integer& ARemaining,
                                          TZOLParserToken& AToken)
{
    if (!inherited::ParseToken(APosition, ARemaining, AToken)) return false;
    if (AToken.TokenType != TZOLParserToken::Delimiter || *AToken.Data != FMacroChar) return true;
    TZOLParserToken Name;
    // A macro character at the end is text.
    if (!inherited::ParseToken(APosition, ARemaining, Name)) return true;
    // The marker token keeps the start of the macro character and covers both characters. No
    // closing tag follows it, even when the setting is on.
    if (Name.TokenType == TZOLParserToken::Delimiter && *Name.Data == u'!') {
        AToken.TokenType = TokenReverseMarker;
        AToken.DataLength = 2;
        return true;
    }
    TZOLExpressionFunctionInfo* Info = nullptr;
    if (!Functions()->FindByName(Name.Data, Name.DataLength, Info))
        Error(SUnknownFunction, Name, APosition, ARemaining);
    if (FMacroClosingTag) {
        // ARemaining is tested first so that nothing is read past the end of the text.
        if (ARemaining <= 0 || (*APosition != u'(' && *APosition != FMacroChar))
            Error(SClosingTagMissing, Name, APosition, ARemaining);
        // A closing character is consumed here so that it does not start another macro. An opening
        // parenthesis is left in place, because the argument list still has to be parsed.
        if (*APosition == FMacroChar) {
            ++APosition;
            --ARemaining;
        }
    }
    // From here on the token spans the name without the macro character, and Context carries the
    // function that was found.
    AToken = Name;
    AToken.TokenType = TokenFunction;
    AToken.Context = Info;
    return true;
}

// Builds the tree from the element stack. Text and calls stand side by side with no operator
// between them, so they simply pile up: "a%Up(b)" leaves a constant and a call, which become a
// concatenation.
TZOLExpressionElement* TZOLFormatStringCompiler::Parse()
{
    FPrevToken = PrevNone;
    try {
        while (GetToken(FToken))
            if (!ProcessToken())
                PushOperand(TZOLExpressionElementConstant::Create(
                    Variant(UnicodeStringView(FToken.Data, size_t(FToken.DataLength)))));
        EmptyOperatorStack();
    } catch (const Exception&) {
        // With errors turned off, parsing ends at the failure and the elements pushed before it
        // form the result. If there were none, the root is null and TZOLFormatString returns its
        // source text as it stands.
        if (FRaiseErrors) throw;
    }
    switch (FElementStack->Count()) {
    case 0:
        return nullptr;
    case 1:
        return FElementStack->Pop();
    default:
        return TZOLFormatStringConcatenateFunction::Create(*FElementStack);
    }
}

bool TZOLFormatStringCompiler::ProcessToken()
{
    // At this level a delimiter is plain text, so it is turned into a constant before the
    // inherited handling can see it.
    if (FToken.TokenType == TZOLParserToken::Delimiter) {
        PushOperand(TZOLExpressionElementConstant::Create(Variant(UnicodeStringView(FToken.Data, 1))));
        return true;
    }
    if (FToken.TokenType == TokenReverseMarker) {
        PushOperand(TZOLFormatStringReverseMacro::Create());
        return true;
    }
    return inherited::ProcessToken();
}

// Factory

void TZOLFormatStringFactory::AfterConstruction()
{
    inherited::AfterConstruction();
    RegisterFunctions();
}

TZOLExpressionCompiler* TZOLFormatStringFactory::CreateCompiler()
{
    // The macro character has to be among the delimiters, because ParseToken recognizes a macro by
    // a delimiter token with that character. The compiler copies the settings when it is created,
    // so later changes to the factory do not reach it.
    return TZOLFormatStringCompiler::Create(this, UnicodeString(1, FMacroChar) + UnicodeString(Delimiters),
                                            TZOLExpressionCompiler::StandardQuotes,
                                            TZOLExpressionCompiler::StandardSpaces);
}

TZOLExpression* TZOLFormatStringFactory::CreateExpression(const UnicodeString& AText,
                                                          TZOLExpressionElement* ARoot)
{
    return TZOLFormatString::Create(this, ARoot, AText);
}

TZOLFormatStringMacroEvalFunction*
TZOLFormatStringFactory::CreateMacroFunction(UnicodeStringView AName, TZOLFormatStringMacroGetter AGetter,
                                             Byte ACategory)
{
    return TZOLFormatStringMacroEvalFunction::Create(AName, AGetter, ACategory);
}

Integer TZOLFormatStringFactory::RegisterMacro(UnicodeStringView AName, TZOLFormatStringMacroGetter AGetter,
                                               Byte ACategory)
{
    return Functions()->Add(CreateMacroFunction(AName, AGetter, ACategory));
}

void TZOLFormatStringFactory::RegisterFunctions()
{
    struct TFunction
    {
        UnicodeStringView Name;
        // -1 goes to the functions that check the count themselves: DoCase, DoRemove and
        // DoReplaceEx. The others index their arguments without a check and rely on this number
        // being enforced. Replace is ReplaceEx fixed at one pair.
        Integer ParamCount;
        Byte Category;
        TProc Proc;
    };
    using F = TZOLFormatStringFactory;
    static constexpr TFunction Functions[] = {
        {u"Caps", 1, CategoryCase, &F::TextFunction<Capitalized>},
        {u"Caps2", 1, CategoryCase, &F::TextFunction<CapitalizedKeepingRest>},
        {u"Low", 1, CategoryCase, &F::TextFunction<zoLowerCase>},
        {u"Up", 1, CategoryCase, &F::TextFunction<zoUpperCase>},
        {u"Case", -1, CategoryConditions, &F::DoCase},
        {u"IF", 3, CategoryConditions, &F::DoIf},
        {u"IFEqual", 4, CategoryConditions, &F::IfRelation<RelEqual>},
        {u"IFGreater", 4, CategoryConditions, &F::IfRelation<RelGreater>},
        {u"IFGreaterOrEqual", 4, CategoryConditions, &F::IfRelation<RelGreater | RelEqual>},
        {u"Char", 1, CategoryText, &F::DoChar},
        {u"Format", 2, CategoryText, &F::DoFormat},
        {u"Length", 1, CategoryText, &F::DoLength},
        {u"Remove", -1, CategoryText, &F::DoRemove},
        {u"Replace", 3, CategoryText, &F::DoReplaceEx},
        {u"ReplaceEx", -1, CategoryText, &F::DoReplaceEx},
        {u"StrCopy", 3, CategoryText, &F::DoStrCopy},
        {u"StrLeft", 2, CategoryText, &F::DoStrLeft},
        {u"StrPart", 3, CategoryText, &F::DoStrPart},
        {u"StrPos", 2, CategoryText, &F::DoStrPos},
        {u"StrRight", 2, CategoryText, &F::DoStrRight},
        {u"StrTrim", 1, CategoryText, &F::TextFunction<zoTrim>},
        {u"StrTrimDiacritic", 1, CategoryText, &F::TextFunction<zoRemoveAccents>},
        {u"Detransliterate", 1, CategoryText, &F::TextFunction<TZOLTranslit::FromLatin>},
        {u"Transliterate", 1, CategoryText, &F::TextFunction<TZOLTranslit::ToLatin>},
        {u"Dec", 2, CategoryCounters, &F::Counter<-1>},
        {u"Inc", 2, CategoryCounters, &F::Counter<1>},
    };
    // The procedures are bound to this factory, so the registered functions must not be called
    // after it is destroyed.
    for (const TFunction& Function : Functions)
        RegisterFunction(Function.Name, TZOLExpressionFunctionProc(this, Function.Proc), Function.ParamCount,
                         true, Function.Category);
}

void TZOLFormatStringFactory::EnumMacros(const TZOLFormatStringEnumMacrosProc& ACallback) const
{
    // Sorting works on a copy of the pointers, which leaves the order of the function list itself
    // alone.
    std::vector<TZOLExpressionFunctionInfo*> Listed;
    for (TZOLExpressionFunctionInfo* Info : *Functions())
        if (Info->Category < TZOLExpressionFunctionInfo::HiddenCategory) Listed.push_back(Info);
    std::stable_sort(Listed.begin(), Listed.end(), [](const auto* A, const auto* B) {
        if (A->Category != B->Category) return A->Category < B->Category;
        return zoCompareStrings(A->Name, B->Name, false) < 0;
    });
    for (TZOLExpressionFunctionInfo* Info : Listed) {
        UnicodeString Text = FMacroChar + Info->ToString();
        // Follows the rule of TZOLFormatStringFunction::ToString, so the listed text has the form
        // ParseToken accepts.
        if (FMacroClosingTag && Info->ParamCount == 0) Text += FMacroChar;
        ACallback(Text, Info);
    }
}

// String functions

template <UnicodeString (*F)(UnicodeStringView)>
Variant TZOLFormatStringFactory::TextFunction(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    // The temporary string lives until the whole expression is finished, so the view passed to F
    // is valid throughout the call.
    return F(TextOf(AParams, 0, AContext));
}

// Returns the first argument that is set and leaves the later ones unevaluated. If none is set,
// the last value is returned with its type: Case("", 0) gives 0. Without arguments the result is
// empty text.
Variant TZOLFormatStringFactory::DoCase(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    Variant Value(u"");
    for (Integer I = 0; I < AParams.Count(); ++I) {
        Value = AParams.Evaluate(I, AContext);
        if (IsSet(Value)) break;
    }
    return Value;
}

Variant TZOLFormatStringFactory::DoIf(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    // Just the chosen branch is evaluated.
    return AParams.Evaluate(IsSet(AParams.Evaluate(0, AContext)) ? 1 : 2, AContext);
}

template <TZOLRelations ARelations>
Variant TZOLFormatStringFactory::IfRelation(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const Variant A = AParams.Evaluate(0, AContext);
    // ARelations is a set of flags, so RelGreater | RelEqual holds when either relation does. As
    // in DoIf, the branch not taken is never evaluated.
    const bool Holds =
        zoRelationIn(TZOLMathExpressionFactory::Compare(A, AParams.Evaluate(1, AContext)), ARelations);
    return AParams.Evaluate(Holds ? 2 : 3, AContext);
}

Variant TZOLFormatStringFactory::DoChar(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    Variant Value = AParams.Evaluate(0, AContext);
    Integer Code = 0;
    // 65 gives "A". A value that does not read as an integer is returned unchanged.
    if (zoTryVarToInt(Value, Code)) return UnicodeString(1, Char(Code));
    return Value;
}

Variant TZOLFormatStringFactory::DoFormat(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const UnicodeString Pattern = TextOf(AParams, 0, AContext);
    return FormatFloat(Pattern, AParams.Evaluate(1, AContext).AsDouble());
}

Variant TZOLFormatStringFactory::DoLength(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    // Counts UTF-16 code units, so a character beyond U+FFFF counts as 2.
    return Integer(TextOf(AParams, 0, AContext).size());
}

Variant TZOLFormatStringFactory::DoRemove(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    if (AParams.Count() == 0) return Variant(u"");
    if (AParams.Count() == 1) return AParams.Evaluate(0, AContext);
    UnicodeString Text = TextOf(AParams, 0, AContext);
    // Each removal works on the result of the one before, so the order matters: "abc" without "b"
    // is "ac", and removing "ac" next leaves nothing.
    for (Integer I = 1; I < AParams.Count(); ++I)
        Text = RemoveAll(Text, TextOf(AParams, I, AContext));
    return Text;
}

Variant TZOLFormatStringFactory::DoReplaceEx(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const Integer Count = AParams.Count();
    if (Count == 0) return Variant(u"");
    if (Count == 1) return AParams.Evaluate(0, AContext);
    UnicodeString Text = TextOf(AParams, 0, AContext);
    if (Count == 2) return RemoveAll(Text, TextOf(AParams, 1, AContext));
    // Arguments after the first are taken as pattern and replacement pairs, applied one after
    // another to the changed text: with "a", "a", "b", "b", "c" the text becomes "b" and then "c".
    // A final pattern without a partner is not used here; with exactly two arguments the pattern
    // was removed above.
    for (Integer I = 1; I + 1 < Count; I += 2) {
        const UnicodeString Pattern = TextOf(AParams, I, AContext);
        Text = zoStringReplace(Text, Pattern, TextOf(AParams, I + 1, AContext), false, false);
    }
    return Text;
}

Variant TZOLFormatStringFactory::DoStrCopy(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const Variant Value = AParams.Evaluate(0, AContext);
    Integer Position = 0;
    Integer Count = 0;
    if (!zoTryVarToInt(AParams.Evaluate(1, AContext), Position) ||
        !zoTryVarToInt(AParams.Evaluate(2, AContext), Count))
        return Value;
    const UnicodeString Text = VarToStr(Value);
    // Positions count from 1, and lower ones are treated as 1. For "abcdef", 2 and 3, Start is 1
    // and the result is "bcd"; a negative count takes the rest.
    const size_t Start = size_t(std::max(Position, 1) - 1);
    // substr throws when the start lies beyond the end, so such positions give empty text instead.
    if (Start >= Text.size()) return Variant(u"");
    return Text.substr(Start, Count < 0 ? UnicodeString::npos : size_t(Count));
}

Variant TZOLFormatStringFactory::DoStrLeft(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const UnicodeString Text = TextOf(AParams, 0, AContext);
    return Side(Text, AParams.Evaluate(1, AContext), true);
}

Variant TZOLFormatStringFactory::DoStrPart(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const Variant Value = AParams.Evaluate(0, AContext);
    const UnicodeString Text = VarToStr(Value);
    const UnicodeString Separator = TextOf(AParams, 1, AContext);
    // Without a separator in the text there are no parts, and the original value is returned
    // whatever the index. Excluding an empty separator also guarantees that the loop below
    // advances.
    if (Separator.empty() || Text.find(Separator) == UnicodeString::npos) return Value;
    Integer Index = 1;
    if (!zoTryVarToInt(AParams.Evaluate(2, AContext), Index) || Index < 1) Index = 1;
    size_t Start = 0;
    // For "a-b-c", "-" and 2, part 1 ends at 1 and Start becomes 2; part 2 ends at 3, so the
    // result is "b". For the last part End is npos, which makes substr take the rest. Asking for
    // part 4 runs out of separators at part 3 and gives empty text.
    for (Integer Part = 1;; ++Part) {
        const size_t End = Text.find(Separator, Start);
        if (Part == Index) return Text.substr(Start, End == UnicodeString::npos ? End : End - Start);
        if (End == UnicodeString::npos) return Variant(u"");
        Start = End + Separator.size();
    }
}

Variant TZOLFormatStringFactory::DoStrPos(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    // The text to look for comes first and the text searched second, unlike the other Str
    // functions, which take the text first.
    const UnicodeString Part = TextOf(AParams, 0, AContext);
    return Integer(zoPos(Part, TextOf(AParams, 1, AContext), false) + 1);
}

Variant TZOLFormatStringFactory::DoStrRight(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const UnicodeString Text = TextOf(AParams, 0, AContext);
    return Side(Text, AParams.Evaluate(1, AContext), false);
}

template <Integer ASign>
Variant TZOLFormatStringFactory::Counter(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    auto IntegerOf = [&](Integer AIndex) {
        Integer Value = 0;
        // An argument that does not read as an integer counts as 0, so Inc("abc", 5) gives 5.
        return zoTryVarToInt(AParams.Evaluate(AIndex, AContext), Value) ? Value : 0;
    };
    const Integer A = IntegerOf(0);
    // The sum is formed in 64 bits, which avoids signed overflow. Dec(5, 2) is 5 + -1 * 2 = 3.
    return Integer(Int64(A) + ASign * Int64(IntegerOf(1)));
}
