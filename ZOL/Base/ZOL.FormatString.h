#pragma once

// Format strings: text templates with macros and function calls, such as a playlist line built from a
// file's tags.
//
//   Artist: %artist, %Up(%title) %!%year
//
// The macro character (MacroChar, "%") starts a macro or a call; the name ends at the first delimiter and
// arguments follow only when "(" comes right after it. With MacroClosingTag a name must be followed by the
// macro character (which is consumed) or "(". Everything else is literal text, brackets, commas and quotes
// included; there is no escape, and a macro character is literal only as the last character. Arguments
// are split at the commas outside nested brackets (quotes do not protect them) and are format strings of
// their own. "%!" reverses the sort order of the next macro when contexts are compared.
//
// The factory registers the 26 string functions; factories of other areas derive from it and add their
// macros, which read the evaluation context, in RegisterFunctions. A compiled template's root concatenates
// the texts of its children; constant runs are folded into one text.

#include "ZOL.Expressions.Compiler.h"
#include "ZOL.Expressions.Factory.h"
#include "ZOL.Expressions.Math.h"

#include <functional>
#include <span>
#include <vector>

class TZOLFormatStringFactory;

// A numeric value converted directly, any other through its trimmed text; false when it is no 32-bit
// integer.
[[nodiscard]] bool zoTryVarToInt(const Variant& AValue, Integer& AN);

// What a macro shows for a context.
using TZOLFormatStringMacroGetter = TDelegate<UnicodeString(TObject* AContext)>;
// Receives the display text of a function ("%Name(A,B)") and its info.
using TZOLFormatStringEnumMacrosProc =
    std::function<void(const UnicodeString& AText, TZOLExpressionFunctionInfo* AInfo)>;

// A macro: a function without arguments, never folded, whose procedure is its own Evaluate.
class TZOLFormatStringMacroEvalFunction : public TZOLExpressionFunctionInfo
{
    RTL_CLASS(TZOLFormatStringMacroEvalFunction, TZOLExpressionFunctionInfo)
public:
    TZOLFormatStringMacroEvalFunction(UnicodeStringView AName, TZOLFormatStringMacroGetter AGetter,
                                      Byte ACategory);

    // Getter(AContext) as a string variant.
    [[nodiscard]] virtual Variant Evaluate(TObject* AContext, const TZOLExpressionElements& AParams) const;

    TZOLFormatStringMacroGetter Getter;
};

// A call or macro in a format string: printed with the macro character (and the closing one).
class TZOLFormatStringFunction : public TZOLExpressionElementFunction
{
    RTL_CLASS(TZOLFormatStringFunction, TZOLExpressionElementFunction)
public:
    using TZOLExpressionElementFunction::TZOLExpressionElementFunction;

    void ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory) const override;
};

// The root of a template of several pieces: the texts of its children, one after another.
class TZOLFormatStringConcatenateFunction : public TZOLExpressionElement
{
    RTL_CLASS(TZOLFormatStringConcatenateFunction, TZOLExpressionElement)
public:
    TZOLFormatStringConcatenateFunction() = default;
    // Takes every element of the stack, the bottom one first.
    explicit TZOLFormatStringConcatenateFunction(TZOLExpressionFastStack<TZOLExpressionElement>& AStack);

    // Folds the children, then merges each run of adjacent constants into one text.
    void Optimize() override;
    // One child gives its own value, more the concatenation of their texts.
    [[nodiscard]] Variant Evaluate(TObject* AContext) const override;
    // VarToStr of the value.
    [[nodiscard]] UnicodeString EvaluateText(TObject* AContext) const;
    [[nodiscard]] bool IsConstant() const override { return FParams.AllConstant(); }
    void ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory) const override;
    [[nodiscard]] Integer Depth() const override { return 1 + FParams.Depth(); }

    [[nodiscard]] TZOLExpressionElements& Params() noexcept { return FParams; }
    [[nodiscard]] const TZOLExpressionElements& Params() const noexcept { return FParams; }

private:
    void AppendTexts(TZOLStringBuilder& ABuilder, TObject* AContext) const;

    TZOLExpressionElements FParams;
};

// "%!": evaluates to nothing and is never folded, so it also separates runs of constants.
class TZOLFormatStringReverseMacro : public TZOLExpressionElement
{
    RTL_CLASS(TZOLFormatStringReverseMacro, TZOLExpressionElement)
public:
    TZOLFormatStringReverseMacro() = default;

    [[nodiscard]] Variant Evaluate(TObject*) const override { return Variant(u""); }
    void ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory) const override;
};

// A compiled template; it keeps its text, which is its value when nothing was compiled.
class TZOLFormatString : public TZOLExpression
{
    RTL_CLASS(TZOLFormatString, TZOLExpression)
public:
    TZOLFormatString(TZOLCustomExpressionFactory* AFactory, TZOLExpressionElement* ARoot,
                     UnicodeString AText);

    [[nodiscard]] Variant Evaluate(TObject* AContext) const override;
    // A concatenation writes its text without a variant between.
    [[nodiscard]] UnicodeString EvaluateText(TObject* AContext) const override;
    [[nodiscard]] UnicodeString ToString() const override;

    // Orders two contexts macro by macro: the first macro whose texts differ (logical order, case
    // ignored) decides, inverted when "%!" comes before it; literals do not count.
    [[nodiscard]] Integer CompareByMacros(TObject* AContext1, TObject* AContext2) const;
    // The texts CompareByMacros compares, one per macro: for sorting many contexts, evaluated once each.
    [[nodiscard]] std::vector<UnicodeString> SortKeys(TObject* AContext) const;
    // Per macro in SortKeys order: 1, or -1 when "%!" comes before it.
    [[nodiscard]] std::vector<Integer> SortKeyDirections() const;
    // The order CompareByMacros gives two contexts, from their SortKeys and the SortKeyDirections.
    [[nodiscard]] static Integer CompareSortKeys(std::span<const UnicodeString> AKeys1,
                                                 std::span<const UnicodeString> AKeys2,
                                                 std::span<const Integer> ADirections);
    // Gives every macro the opposite order: drops the markers before those that have them, puts one before
    // the others. False when there is no macro.
    bool ReverseSortOrder();

    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }

private:
    // AVisit(macro, reversed by "%!") for each macro in order until one answers non-zero: that answer, or 0.
    template <class TVisit> Integer VisitMacros(TVisit&& AVisit) const;

    UnicodeString FText;
};

class TZOLFormatStringCompiler : public TZOLExpressionCompiler
{
    RTL_CLASS(TZOLFormatStringCompiler, TZOLExpressionCompiler)
public:
    // The token type of "%!".
    static constexpr Integer TokenReverseMarker = -1;

    // Takes the macro character, the closing-tag rule and the error rule from the factory.
    TZOLFormatStringCompiler(TZOLFormatStringFactory* AFactory, UnicodeStringView ADelimiters,
                             UnicodeStringView AQuotes, UnicodeStringView ASpaces);

protected:
    bool ParseToken(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken) override;
    // Without RaiseErrors a failing template keeps what was built before the error.
    [[nodiscard]] TZOLExpressionElement* Parse() override;
    bool ProcessToken() override;

private:
    Char FMacroChar;
    bool FMacroClosingTag;
    bool FRaiseErrors;
};

class TZOLFormatStringFactory : public TZOLCustomExpressionFactory
{
    RTL_CLASS(TZOLFormatStringFactory, TZOLCustomExpressionFactory)
public:
    using TProc = Variant (TZOLFormatStringFactory::*)(TObject* AContext,
                                                       const TZOLExpressionElements& AParams) const;

    // The delimiters that follow the macro character: the standard set without the underscore, so that
    // names may hold underscores.
    static constexpr UnicodeStringView Delimiters = TZOLExpressionCompiler::StandardDelimiters.substr(0, 38);

    TZOLFormatStringFactory() = default;

    // Runs RegisterFunctions after the inherited step.
    void AfterConstruction() override;
    [[nodiscard]] TZOLExpressionCompiler* CreateCompiler() override;

    // Adds a macro through CreateMacroFunction, without a check for duplicates.
    Integer RegisterMacro(UnicodeStringView AName, TZOLFormatStringMacroGetter AGetter, Byte ACategory);
    // The listed functions (category below 255) by category, then name.
    void EnumMacros(const TZOLFormatStringEnumMacrosProc& ACallback) const;

    [[nodiscard]] Char MacroChar() const noexcept { return FMacroChar; }
    void SetMacroChar(Char AValue) { FMacroChar = AValue; }
    [[nodiscard]] bool MacroClosingTag() const noexcept { return FMacroClosingTag; }
    void SetMacroClosingTag(bool AValue) { FMacroClosingTag = AValue; }
    // Off: compiling stops at an error and keeps what was built.
    [[nodiscard]] bool RaiseErrors() const noexcept { return FRaiseErrors; }
    void SetRaiseErrors(bool AValue) { FRaiseErrors = AValue; }

protected:
    [[nodiscard]] TZOLExpression* CreateExpression(const UnicodeString& AText,
                                                   TZOLExpressionElement* ARoot) override;
    [[nodiscard]] virtual TZOLFormatStringMacroEvalFunction*
    CreateMacroFunction(UnicodeStringView AName, TZOLFormatStringMacroGetter AGetter, Byte ACategory);
    // The string functions; a derived factory calls the inherited one, then registers its own.
    virtual void RegisterFunctions();

private:
    // A function of one text.
    template <UnicodeString (*F)(UnicodeStringView)>
    Variant TextFunction(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoCase(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoIf(TObject* AContext, const TZOLExpressionElements& AParams) const;
    template <TZOLRelations ARelations>
    Variant IfRelation(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoChar(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoFormat(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoLength(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoRemove(TObject* AContext, const TZOLExpressionElements& AParams) const;
    // Replace as well: its three arguments are one pair.
    Variant DoReplaceEx(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoStrCopy(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoStrLeft(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoStrPart(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoStrPos(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoStrRight(TObject* AContext, const TZOLExpressionElements& AParams) const;
    // Inc with ASign 1, Dec with -1.
    template <Integer ASign> Variant Counter(TObject* AContext, const TZOLExpressionElements& AParams) const;

    Char FMacroChar = u'%';
    bool FMacroClosingTag = false;
    bool FRaiseErrors = true;
};
