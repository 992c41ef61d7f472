/*
 * Checks the dialog that edits one link's expression and format line, and the presenters that give
 * it a language. A presenter holds the variables, lists the entries offered as hyperlinks and
 * evaluates a text with a list of values. The first tests call presenters and the template
 * function directly. The dialog tests then run the form modally: a clicked entry becomes a
 * template at the caret, Test evaluates with the values typed into the inputs, and OK or Cancel
 * decides whether the caller's strings change.
 */
#include "OVIXSE.Bindings.LinkEditor.h"

#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.MessageBox.h"

#include "UI.Input.h"

#include <memory>
#include <vector>

namespace {

// Hands the created presenter to the caller as its owner. The variables keep the order of the
// list, which matters because Evaluate matches values to variables by position.
template <class P> std::unique_ptr<P> MakePresenter(std::initializer_list<TOVIXSEExpVariable> AVariables)
{
    std::unique_ptr<P> Presenter(P::Create());
    for (const TOVIXSEExpVariable& Variable : AVariables) Presenter->Variables()->Add(Variable);
    return Presenter;
}

// Collects what an enumeration reports through its callback. The enumeration's own bool result is
// dropped, so a caller sees an empty vector when nothing was listed.
std::vector<UnicodeString> Listed(const std::function<bool(const TOVIXSEBindingLinkEnumProc&)>& AEnum)
{
    std::vector<UnicodeString> Result;
    AEnum([&](const UnicodeString& AEntry) { Result.push_back(AEntry); });
    return Result;
}

TEST(BindingLinkPresenters, ListTheirVariablesFunctionsAndOperators)
{
    // "Value" has no number and is a true variable; "ScrollDelta" comes with 2.5 and is a
    // constant. Both are in ToString, but ConstantsText lists just the second.
    const auto Math = MakePresenter<TOVIXSEBindingLinkMathPresenter>({TOVIXSEExpVariable(u"Value"),
                                                                      TOVIXSEExpVariable(u"ScrollDelta", 2.5)});
    EXPECT_EQ(Math->Variables()->ToString(), u"Value, ScrollDelta");
    EXPECT_EQ(Math->Variables()->ConstantsText(), u"ScrollDelta = 2.5\r\n");
    const auto Functions = Listed([&](const auto& P) { return Math->EnumFunctions(P); });
    EXPECT_NE(std::find(Functions.begin(), Functions.end(), u"Max(A,B)"), Functions.end());
    const auto Operators = Listed([&](const auto& P) { return Math->EnumOperators(P); });
    // Operators carry their surrounding spaces, so they can be inserted into an expression as they
    // are.
    EXPECT_NE(std::find(Operators.begin(), Operators.end(), u" + "), Operators.end());

    // The format-string language lists its functions with the macro character.
    const auto Text = MakePresenter<TOVIXSEBindingLinkStringPresenter>({});
    const auto TextFunctions = Listed([&](const auto& P) { return Text->EnumFunctions(P); });
    ASSERT_FALSE(TextFunctions.empty());
    for (const UnicodeString& F : TextFunctions) EXPECT_EQ(F.front(), u'%') << UTF8Encode(F);
    // With no variables added there is nothing to enumerate, and the call answers false.
    EXPECT_FALSE(Text->EnumVariables([](const UnicodeString&) {}));
}

TEST(BindingLinkPresenters, EvaluateWithTheTypedValues)
{
    const auto Math = MakePresenter<TOVIXSEBindingLinkMathPresenter>(
        {TOVIXSEExpVariable(u"Value1"), TOVIXSEExpVariable(u"Value2"), TOVIXSEExpVariable(u"K", 10)});
    Variant Result;
    // Values go by position and include the constant's: Value1 = 3, Value2 = 4, K = 10, so 3 * 10
    // + 4 = 34.
    Math->Evaluate(Result, u"Value1 * K + Value2", {Variant(3), Variant(4), Variant(10.0)});
    EXPECT_DOUBLE_EQ(Result.AsDouble(), 34);
    // An empty text is the first value.
    Math->Evaluate(Result, u"", {Variant(42), Variant(1), Variant(10.0)});
    EXPECT_EQ(Result.AsDouble(), 42);
    // An unfinished expression and an unknown function are reported by exceptions. The dialog
    // depends on such failures to refuse OK.
    EXPECT_THROW(Math->Evaluate(Result, u"Value1 +", {Variant(1), Variant(2), Variant(10.0)}), Exception);
    EXPECT_THROW(Math->Evaluate(Result, u"Unknown(1)", {Variant(1), Variant(2), Variant(10.0)}), Exception);

    // The string variables are named with the macro character and evaluated without it.
    const auto Text = MakePresenter<TOVIXSEBindingLinkStringPresenter>(
        {TOVIXSEExpVariable(u"%TextValue1"), TOVIXSEExpVariable(u"%TextValue2")});
    // The first value belongs to %TextValue1 and the second to %TextValue2; the text uses them in
    // reverse, so "a" and "b" give "b - a".
    Text->Evaluate(Result, u"%TextValue2 - %TextValue1", {Variant(u"a"), Variant(u"b")});
    EXPECT_EQ(Result.AsString(), u"b - a");
}

TEST(BindingLinkEditor, EntriesBecomeTemplatesWithTheirParenthesesAndCommas)
{
    // From the first parenthesis on, only parentheses and commas stay. "F(G(A,B),C)" keeps "F(",
    // drops G, A, B and C, and ends as "F((,),)". An entry without parentheses, such as " + ", is
    // left whole.
    const struct
    {
        const char16_t* Entry;
        const char16_t* Template;
    } Cases[] = {{u"Value3", u"Value3"},     {u"Max(A,B)", u"Max(,)"}, {u"%If(A,B,C)", u"%If(,,)"},
                 {u" + ", u" + "},           {u"Abs(A)", u"Abs()"},    {u"Sum(..)", u"Sum()"},
                 {u"F(G(A,B),C)", u"F((,),)"}};
    for (const auto& C : Cases) EXPECT_EQ(OVIXSELinkEntryTemplate(C.Entry), C.Template) << UTF8Encode(C.Entry);
}

// Fixture for modal runs of the dialog. Each run creates its own form, so nothing has to be kept
// between tests.
class BindingLinkEditorDialog : public TModalTest
{
protected:
    using TForm = TOVIXSEBindingLinkEditorForm;
    // AExpression carries the text in and the result out. A null AFormat means the link has no
    // format line, and the dialog then hides its template group.
    bool Run(TOVIXSEBindingLinkPresenter* APresenter, UnicodeString& AExpression, UnicodeString* AFormat,
             std::vector<TModalScript::TStep> ASteps)
    {
        return RunModal(std::move(ASteps),
                        [&] { return TForm::Execute(nullptr, APresenter, AExpression, AFormat); });
    }
    static TForm* Dialog() { return ModalDialog<TForm>(); }
    // Calls the label's link handler directly with the entry as its address, as a click on
    // [URL=entry] would. The handler must report the entry as handled.
    static void Click(TForm* AForm, const UnicodeString& AEntry)
    {
        bool Handled = false;
        AForm->L1->OnHyperlink(AForm->L1, AEntry, Handled);
        EXPECT_TRUE(Handled);
    }
};

TEST_F(BindingLinkEditorDialog, AnOperatorWithNineValuesHasOneSpinEditEachAndInsertsAtTheCaret)
{
    std::unique_ptr<TOVIXSEBindingLinkMathPresenter> Presenter(TOVIXSEBindingLinkMathPresenter::Create());
    for (Integer I = 1; I <= 9; ++I) Presenter->Variables()->Add(TOVIXSEExpVariable(u"Value" + IntToStr(I)));
    UnicodeString Expression = u"Value1 + ";
    const bool Ok = Run(Presenter.get(), Expression, nullptr, {
        [&] {
            TForm* Form = Dialog();
            ASSERT_NE(Form, nullptr);
            PumpMessages();
            WriteControlPng("binding_link_editor", Null, Form);
            EXPECT_FALSE(Form->gbTemplate->Visible());
            // The box starts checked because an expression was passed in; with an empty one it
            // starts unchecked.
            EXPECT_TRUE(Form->gbExpression->CheckBox()->Checked());
            EXPECT_NE(Form->L1->Caption().find(u"[URL=Value3]Value3[/URL]"), UnicodeString::npos);
            EXPECT_NE(Form->L1->Caption().find(u"[URL=Max(A,B)]Max(A,B)[/URL]"), UnicodeString::npos);
            // Each input stands 4 pixels below the one before, inside the editors' panel.
            TControl* Previous = nullptr;
            for (Integer I = 0; I < 9; ++I) {
                auto* Edit = dynamic_cast<TZOLSpinEdit*>(Form->FindVariableEditor(I));
                // A fatal check, since the position tests below use the pointer. The math
                // presenter gets spin edits for its variables.
                ASSERT_NE(Edit, nullptr) << I;
                EXPECT_EQ(Edit->Parent(), Form->pnlTestEditors);
                EXPECT_EQ(Edit->Top(), Previous ? Previous->Top() + Previous->Height() + 4 : 0);
                Previous = Edit;
            }
            // The panel ends 4 pixels below the last input, the same gap as between two inputs.
            EXPECT_EQ(Form->pnlTestEditors->Height(), Previous->Top() + Previous->Height() + 4);
            EXPECT_GE(Form->pnlTest->Height(), Form->pnlTestEditors->Height());

            Form->edExpression->SetFocus();
            // "Value1 + " is 9 characters long, so the caret stands at its end and the first entry
            // is appended.
            Form->edExpression->Editor()->SetCaretPos(9);
            Click(Form, u"Value3");
            EXPECT_EQ(Form->edExpression->Text(), u"Value1 + Value3");
            Click(Form, u" * ");
            Click(Form, u"Max(A,B)");
            EXPECT_EQ(Form->edExpression->Text(), u"Value1 + Value3 * Max(,)");
            // The text before the template, "Value1 + Value3 * ", has 18 characters and "Max("
            // adds 4. At 22 the caret waits inside the parentheses for the first argument.
            EXPECT_EQ(Form->edExpression->Editor()->CaretPos(), 22);

            // Replaces the template text, which has empty arguments, with an expression that can
            // be evaluated.
            Form->edExpression->SetText(u"Value1 + Value3 * 2");
            // Inputs are numbered from 0, so 0 is Value1 and 2 is Value3: 1 + 4 * 2 = 9.
            static_cast<TZOLSpinEdit*>(Form->FindVariableEditor(0))->SetValue(1);
            static_cast<TZOLSpinEdit*>(Form->FindVariableEditor(2))->SetValue(4);
            EXPECT_TRUE(Form->Test());
            EXPECT_EQ(Form->lbResult->Caption(), u"Result = 9");
            Inject(VK_RETURN, {VK_LCONTROL});
        },
    });
    EXPECT_TRUE(Ok);
    EXPECT_EQ(Expression, u"Value1 + Value3 * 2");
}

TEST_F(BindingLinkEditorDialog, OKIsRefusedWhileTheCheckedExpressionFailsAndUncheckedGivesEmpty)
{
    const auto Presenter = MakePresenter<TOVIXSEBindingLinkMathPresenter>({TOVIXSEExpVariable(u"Value")});
    // Unfinished on purpose, so evaluating it fails when OK is tried.
    UnicodeString Expression = u"Value +";
    UnicodeString Format = u"%v dB";
    Integer Warnings = 0;
    // One modal run with three steps: the refused OK, the warning it raises, and the same editor
    // again with its values intact.
    const bool Ok = Run(Presenter.get(), Expression, &Format, {
        [&] {
            TForm* Form = Dialog();
            ASSERT_NE(Form, nullptr);
            EXPECT_TRUE(Form->gbTemplate->Visible());
            EXPECT_EQ(Form->edFormatLine->Text(), u"%v dB");
            Form->SetModalResult(mrOk);
        },
        [&] {
            // The warning box shows the error; the editor stays open behind it.
            auto* Box = ModalDialog<TZOLMessageDialog>();
            ASSERT_NE(Box, nullptr);
            ++Warnings;
            EXPECT_FALSE(Box->MessageLabel()->Caption().empty());
            // Escape closes the warning box alone; the next step still finds the editor.
            Inject(VK_ESCAPE);
        },
        [&] {
            TForm* Form = Dialog();
            ASSERT_NE(Form, nullptr);
            EXPECT_FALSE(Form->lbResult->Caption().empty());
            Form->edFormatLine->SetText(u"%v %%");
            // Unchecking the box turns the expression off. Its text is still invalid, but OK now
            // passes and the caller receives an empty expression.
            Form->gbExpression->CheckBox()->SetChecked(false);
            EXPECT_FALSE(Form->pnlTest->Enabled());
            Form->SetModalResult(mrOk);
        },
    });
    // Exactly one warning: the second OK must go through without another.
    EXPECT_EQ(Warnings, 1);
    EXPECT_TRUE(Ok);
    EXPECT_EQ(Expression, u"");
    EXPECT_EQ(Format, u"%v %%");
}

TEST_F(BindingLinkEditorDialog, CancelKeepsTheValues)
{
    const auto Presenter = MakePresenter<TOVIXSEBindingLinkStringPresenter>({TOVIXSEExpVariable(u"%TextValue1")});
    UnicodeString Expression;
    const bool Ok = Run(Presenter.get(), Expression, nullptr, {
        [&] {
            TForm* Form = Dialog();
            ASSERT_NE(Form, nullptr);
            EXPECT_FALSE(Form->gbExpression->CheckBox()->Checked());
            // The string presenter gets plain text inputs where the math presenter gets spin
            // edits, so "abc" can be typed as a value.
            ASSERT_NE(dynamic_cast<TZOLEdit*>(Form->FindVariableEditor(0)), nullptr);
            Form->gbExpression->CheckBox()->SetChecked(true);
            Form->edExpression->SetText(u"[%TextValue1]");
            Form->FindVariableEditor(0)->SetText(u"abc");
            EXPECT_TRUE(Form->Test());
            EXPECT_EQ(Form->lbResult->Caption(), u"Result = [abc]");
            Inject(VK_ESCAPE);
        },
    });
    EXPECT_FALSE(Ok);
    // A valid expression was typed and tested, yet after Escape the caller's string is as empty as
    // before.
    EXPECT_EQ(Expression, u"");
}

} // namespace
