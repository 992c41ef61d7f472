#pragma once

// The binding link editor: the modal dialog in which an expression (and, for text links, the text
// template) is written. A presenter decides the language: the math presenter compiles numeric
// expressions with the skin's math factory and takes its test values from spin edits, the string presenter
// compiles format strings and takes texts. The dialog lists the presenter's variables, functions and
// operators as links that insert themselves at the caret, and tests the expression with typed values.
// Expressions are only compiled and evaluated by the factories. GUI thread only.

#include "ZOL.Expressions.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.UI.Forms.h"

#include <functional>
#include <vector>

class TZOLButton;
class TZOLContainer;
class TZOLCustomExpressionFactory;
class TZOLEdit;
class TZOLFormattedLabel;
class TZOLGroupBox;
class TZOLLabel;
class TActionList;
class TAction;

// ---- Variables ----

struct TOVIXSEExpVariable
{
    static constexpr Byte KindConstant = 0;
    static constexpr Byte KindInput = 1;

    // A constant of that value.
    TOVIXSEExpVariable(UnicodeString AName, double AValue) : Kind(KindConstant), Name(std::move(AName)), Value(AValue)
    {}
    // A test input.
    explicit TOVIXSEExpVariable(UnicodeString AName) : Kind(KindInput), Name(std::move(AName)) {}
    TOVIXSEExpVariable() = default;
    bool operator==(const TOVIXSEExpVariable&) const = default;

    Byte Kind = KindConstant;
    UnicodeString Name;
    double Value = 0;
};

class TOVIXSEExpVariables : public TZOLListOf<TOVIXSEExpVariable>
{
    RTL_CLASS(TOVIXSEExpVariables, TZOLListOf<TOVIXSEExpVariable>)
public:
    TOVIXSEExpVariables() = default;

    // The names joined by ", ".
    [[nodiscard]] UnicodeString ToString() const override;
    // "Name = value" and a line break for every constant.
    [[nodiscard]] UnicodeString ConstantsText() const;
};

// A function without arguments that answers a stored value.
class TZOLExpressionVariableInfo : public TZOLExpressionFunctionInfo
{
    RTL_CLASS(TZOLExpressionVariableInfo, TZOLExpressionFunctionInfo)
public:
    TZOLExpressionVariableInfo(UnicodeStringView AName, Variant AValue);

    [[nodiscard]] UnicodeString ToString() const override { return Name; }

    Variant Value;

private:
    [[nodiscard]] Variant Read(TObject* AContext, const TZOLExpressionElements& AParams) const;
};

// ---- Presenters ----

using TOVIXSEBindingLinkEnumProc = std::function<void(const UnicodeString& AEntry)>;

class TOVIXSEBindingLinkPresenter : public TObject
{
    RTL_CLASS(TOVIXSEBindingLinkPresenter, TObject)
public:
    TOVIXSEBindingLinkPresenter();
    ~TOVIXSEBindingLinkPresenter() override;
    TOVIXSEBindingLinkPresenter(const TOVIXSEBindingLinkPresenter&) = delete;
    TOVIXSEBindingLinkPresenter& operator=(const TOVIXSEBindingLinkPresenter&) = delete;
    // Makes the factory.
    void AfterConstruction() override;

    // The presenter owns both.
    [[nodiscard]] TZOLCustomExpressionFactory* Factory() const { return FFactory; }
    [[nodiscard]] TOVIXSEExpVariables* Variables() const { return FVariables; }

    // A new factory of the presenter's language; the caller owns it.
    [[nodiscard]] virtual TZOLCustomExpressionFactory* CreateFactory() = 0;
    // The control class of a test input.
    [[nodiscard]] virtual TClassOf<TControl> GetEditorClass() = 0;
    [[nodiscard]] virtual Variant GetEditorValue(TControl* AEditor) = 0;

    // Each true when something was listed.
    bool EnumVariables(const TOVIXSEBindingLinkEnumProc& ACallback) const;
    // The listed functions' text forms, with the macro character before them in a format-string language.
    bool EnumFunctions(const TOVIXSEBindingLinkEnumProc& ACallback) const;
    // " name " of every operator.
    bool EnumOperators(const TOVIXSEBindingLinkEnumProc& ACallback) const;
    // AText with one value per variable; an empty text answers the first value. Compiler and evaluation
    // errors reach the caller.
    void Evaluate(Variant& AResult, const UnicodeString& AText, const std::vector<Variant>& AValues);

private:
    TZOLCustomExpressionFactory* FFactory = nullptr;
    TOVIXSEExpVariables* FVariables;
};

class TOVIXSEBindingLinkMathPresenter final : public TOVIXSEBindingLinkPresenter
{
    RTL_CLASS(TOVIXSEBindingLinkMathPresenter, TOVIXSEBindingLinkPresenter)
public:
    TOVIXSEBindingLinkMathPresenter() = default;

    [[nodiscard]] TZOLCustomExpressionFactory* CreateFactory() override;
    [[nodiscard]] TClassOf<TControl> GetEditorClass() override;
    [[nodiscard]] Variant GetEditorValue(TControl* AEditor) override;
};

class TOVIXSEBindingLinkStringPresenter final : public TOVIXSEBindingLinkPresenter
{
    RTL_CLASS(TOVIXSEBindingLinkStringPresenter, TOVIXSEBindingLinkPresenter)
public:
    TOVIXSEBindingLinkStringPresenter() = default;

    [[nodiscard]] TZOLCustomExpressionFactory* CreateFactory() override;
    [[nodiscard]] TClassOf<TControl> GetEditorClass() override;
    [[nodiscard]] Variant GetEditorValue(TControl* AEditor) override;
};

// ---- The dialog ----

class TOVIXSEBindingLinkEditorForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEBindingLinkEditorForm, TZOLLocalizableForm)
public:
    explicit TOVIXSEBindingLinkEditorForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}

    // Modal. ATextFormat nil: no template is edited. On OK the template goes back through ATextFormat and
    // AExpression becomes the edited expression, empty when the expression is switched off.
    static bool Execute(HWND AOwner, TOVIXSEBindingLinkPresenter* APresenter, UnicodeString& AExpression,
                        UnicodeString* ATextFormat);

    void Initialize(TOVIXSEBindingLinkPresenter* APresenter, const UnicodeString& AExpression,
                    const UnicodeString* ATextFormat);
    void Localize() override;
    // OK is refused while the enabled expression fails its test.
    [[nodiscard]] bool CloseQuery() override;

    // Runs the test: false, with the error in lbResult, when the expression fails.
    bool Test();
    // Inserts the entry's template at the caret of edExpression.
    void InsertEntry(const UnicodeString& AEntry);
    // The test input of that variable index, or nil.
    [[nodiscard]] TControl* FindVariableEditor(Integer AIndex);

    // The components, named as their fields.
    TZOLGroupBox* gbTemplate = nullptr;
    TZOLEdit* edFormatLine = nullptr;
    TZOLGroupBox* gbExpression = nullptr;
    TZOLLabel* lbExpression = nullptr;
    TZOLEdit* edExpression = nullptr;
    TZOLFormattedLabel* L1 = nullptr;
    TZOLContainer* pnlTest = nullptr;
    TZOLContainer* pnlTestEditors = nullptr;
    TZOLFormattedLabel* lbResult = nullptr;
    TZOLButton* btnTest = nullptr;
    TZOLContainer* pnlButtons = nullptr;
    TZOLButton* btnOk = nullptr;
    TZOLButton* btnCancel = nullptr;
    TActionList* alActions = nullptr;
    TAction* acApply = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateExpressionControls();
    void CreateTestControls();
    void BuildTestEditors();
    void BuildLinks();
    [[nodiscard]] UnicodeString LangText(const UnicodeString& AKey, const UnicodeString& ADefault);
    void L1Hyperlink(TObject* Sender, const UnicodeString& URL, bool& Handled);
    void gbExpressionCheckBoxStateChanged(TObject* Sender);
    void btnTestClick(TObject* Sender);
    void acApplyExecute(TObject* Sender);

    TOVIXSEBindingLinkPresenter* FPresenter = nullptr;
};

// The insertion template of a list entry: inside parentheses only "(", ")" and "," stay.
[[nodiscard]] UnicodeString OVIXSELinkEntryTemplate(UnicodeStringView AEntry);
