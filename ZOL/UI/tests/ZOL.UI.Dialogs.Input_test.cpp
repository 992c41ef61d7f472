/*
 * Exercises the dialogs that ask for one or more values, a list item or a block of text, covering
 * layout, keys, validation and what comes back to the caller. RunModal takes a list of steps and a
 * callable that blocks in Execute; the steps run while that dialog is open and feed it keys, text
 * and clicks through the null display. Values and indexes go in and out by reference, so the tests
 * check them after acceptance and again after a cancel. The first test skips the modal loop and
 * measures a dialog it has created and shown itself.
 */
#include "ZOL.UI.Dialogs.Input.h"

#include "TestModal.h"
#include "TestUtils.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include <memory>

namespace {

class InputDialogs : public TModalTest
{
protected:
    // Looks the open dialog up at the moment of the call, so it belongs inside a step; before
    // RunModal there is nothing to find. Being static, it also works in lambdas that capture
    // nothing.
    template <class T> static T* Dialog() { return ModalDialog<T>(); }
    // The text goes to the display and not to a particular control, so it lands wherever the focus
    // is.
    void Type(const UnicodeString& AText) { Null->TypeText(AText); }
};

TEST_F(InputDialogs, ThePairsStackAboveTheButtonsAtTheDialogWidth)
{
    const std::unique_ptr<TZOLInputQueryDialog> Dialog(TZOLInputQueryDialog::Create(HWND(nullptr), 3));
    // Only the middle pair gets a text, so empty and filled edits have to follow the same layout.
    for (Integer I = 0; I < 3; ++I)
        Dialog->SetValue(I, u"Prompt " + IntToStr(I), Variant(I == 1 ? u"A value" : u""));
    Dialog->SetCaption(u"Three values");
    Dialog->Show();
    PumpMessages();
    WriteControlPng("input_dialog", Null, Dialog.get());
    // The edits run from 7 to 328, and the same padding of 7 on the right makes 335.
    EXPECT_EQ(Dialog->ClientWidth(), 335);
    // Top walks down the dialog: a label, a gap of 2, its edit, a gap of 5, the next label. With a
    // label 15 high, the first edit would start at 7 + 15 + 2 = 24.
    Integer Top = 7;
    for (Integer I = 0; I < 3; ++I) {
        EXPECT_EQ(Dialog->Labels(I)->Top(), Top) << I;
        Top = Dialog->Labels(I)->BoundsRect().Bottom + 2;
        EXPECT_EQ(Dialog->Edits(I)->BoundsRect(), Rect(7, Top, 328, Top + Dialog->Edits(I)->Height())) << I;
        Top = Dialog->Edits(I)->BoundsRect().Bottom + 5;
    }
    // The loop has already added 5 below the last edit, so the buttons start 10 below it.
    EXPECT_EQ(Dialog->ButtonOK()->Top(), Top + 5);
    EXPECT_EQ(Dialog->ClientHeight(), Dialog->ButtonOK()->BoundsRect().Bottom + 7);
    // The sums above would also hold for labels without any height, so this rules that out.
    EXPECT_GT(Dialog->Labels(0)->Height(), 0);
    EXPECT_EQ(Dialog->ActiveControl(), Dialog->Edits(0));
}

TEST_F(InputDialogs, ExecuteReturnsTheTypedTextOnEnterAndNothingOnEscape)
{
    // Goes in as the initial text and comes back as the answer, but only when the dialog is
    // accepted.
    UnicodeString Value = u"old";
    const bool Accepted =
        RunModal({[&] {
                      EXPECT_EQ(Dialog<TZOLInputQueryDialog>()->Caption(), u"Rename");
                      EXPECT_EQ(Dialog<TZOLInputQueryDialog>()->Labels(0)->Caption(), u"Name:");
                      // The caret has to be behind the old text with nothing selected, so that
                      // typing "er" makes "older" and does not replace "old".
                      Inject(VK_END);
                      Type(u"er");
                  },
                  [&] { Inject(VK_RETURN); }},
                 [&] { return TZOLInputQueryDialog::Execute(u"Rename", u"Name:", Value); });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Value, u"older");

    // The typed x reaches the edit, but Escape drops it: Value must still be what the first run
    // left.
    const bool Cancelled = RunModal({[&] { Type(u"x"); }, [&] { Inject(VK_ESCAPE); }}, [&] {
        return TZOLInputQueryDialog::Execute(u"Rename", u"Name:", Value);
    });
    EXPECT_FALSE(Cancelled);
    EXPECT_EQ(Value, u"older");
}

TEST_F(InputDialogs, ARejectedValueKeepsTheDialogOpenUntilItIsValid)
{
    // Records every question put to the validator as index and text. How often it is asked is left
    // open; only the last entry is checked.
    std::vector<std::pair<Integer, UnicodeString>> Asked;
    const auto NotEmpty = [&](TObject*, Integer AIndex, const UnicodeString& AValue, bool& AValid) {
        Asked.emplace_back(AIndex, AValue);
        AValid = !AValue.empty();
    };
    // The second value starts out empty and therefore invalid, so OK must be disabled from the
    // beginning.
    std::vector<Variant> Values{Variant(u"a"), Variant(u"")};
    const auto OK = [] { return Dialog<TZOLInputQueryDialog>()->ButtonOK(); };
    const bool Accepted = RunModal(
        {[&] {
             EXPECT_FALSE(OK()->Enabled());
             // Enter, then Ctrl+Enter, then a click on OK are tried in separate steps while a
             // value is invalid. None of them may close the dialog.
             Inject(VK_RETURN);
         },
         [&] { Inject(VK_RETURN, {VK_LCONTROL}); },
         [&] {
             // Clicks are given in screen coordinates, so a point inside the button is converted
             // first.
             Null->Click(TMouseButton::mbLeft, OK()->ClientToScreen({10, 10}));
         },
         [&] {
             // A failing ASSERT leaves just this lambda and not the test; it keeps the next line
             // from using a null dialog.
             ASSERT_NE(Dialog<TZOLInputQueryDialog>(), nullptr) << "still open";
             // The empty value belongs to the second edit, so the focus has to move there before
             // typing.
             Dialog<TZOLInputQueryDialog>()->Edits(1)->SetFocus();
             Type(u"b");
         },
         [&] {
             EXPECT_TRUE(OK()->Enabled());
             Inject(VK_RETURN);
         }},
        [&] {
            return TZOLInputQueryDialog::ExecuteEx(u"Pair", {u"First", u"Second"}, Values, nullptr, NotEmpty);
        });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(VarToStr(Values[1]), u"b");
    // Calling back() on an empty vector is undefined, hence the ASSERT before it.
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked.back(), (std::pair<Integer, UnicodeString>{1, u"b"}));
}

TEST_F(InputDialogs, NumbersKeepTheirKindAndMismatchedArraysAreRefused)
{
    // An integer, a floating-point number and a string: the kind of each Variant decides what its
    // edit accepts.
    std::vector<Variant> Values{Variant(Integer(-3)), Variant(2.5), Variant(u"x")};
    const bool Accepted = RunModal(
        {[&] {
             auto* D = Dialog<TZOLInputQueryDialog>();
             using enum TZOLEditNumberOption;
             // An integer allows digits, signs and zeros; the floating-point value adds decimals;
             // the string leaves the edit unrestricted.
             EXPECT_EQ(D->Edits(0)->NumbersOnly(), (TZOLEditNumberOptions{Digits, Signs, Zeros}));
             EXPECT_EQ(D->Edits(1)->NumbersOnly(), (TZOLEditNumberOptions{Digits, Decimals, Signs, Zeros}));
             EXPECT_TRUE(D->Edits(2)->NumbersOnly().IsEmpty());
             D->Edits(0)->SetText(u"12");
         },
         [&] { Inject(VK_RETURN); }},
        [&] {
            return TZOLInputQueryDialog::ExecuteEx(u"Numbers", {u"A", u"B", u"C"}, Values);
        });
    EXPECT_TRUE(Accepted);
    // The edit delivers text, but the answer is turned back into the kind that went in: "12"
    // returns as an ordinal, not as a string.
    EXPECT_TRUE(VarIsOrdinal(Values[0]));
    EXPECT_EQ(VarToStr(Values[0]), u"12");
    EXPECT_TRUE(VarIsFloat(Values[1]));
    EXPECT_EQ(VarToStr(Values[2]), u"x");

    // One prompt for three values is refused with an exception that carries the class name. There
    // are no steps to answer a dialog here, so the check has to come before one opens.
    EXPECT_EQ(MessageOf<EInvalidArgument>(
                  [&] { (void)TZOLInputQueryDialog::ExecuteEx(u"Numbers", {u"A"}, Values); }),
              u"TZOLInputQueryDialog");
}

TEST_F(InputDialogs, TheSelectDialogAnswersTheChosenItemAndNeedsOne)
{
    const std::unique_ptr<TZOLStringList> Colours(TZOLStringList::Create());
    Colours->SetText(u"Red\r\nGreen\r\nBlue");
    // -1 stands for no selection. The dialog reads the index to preselect an item and writes it
    // back on acceptance.
    Integer Index = -1;
    // Both runs share this call and capture Index by reference, so the second one starts with the
    // 2 that the first one stored.
    const auto Select = [&] {
        return TZOLSelectQueryDialog::Execute(u"Colour", u"Pick one:", Colours.get(), Index);
    };
    const auto OK = [] { return Dialog<TZOLSelectQueryDialog>()->ButtonOK(); };
    const bool Chosen = RunModal({[&] {
                                      auto* D = Dialog<TZOLSelectQueryDialog>();
                                      EXPECT_EQ(D->ComboBox()->Mode(), TZOLComboBoxMode::cbmList);
                                      EXPECT_EQ(D->ComboBox()->Items()->Count(), 3);
                                      EXPECT_FALSE(OK()->Enabled()) << "nothing selected";
                                      // With nothing selected, Enter must not close the dialog;
                                      // the next step finds out whether it is still there.
                                      Inject(VK_RETURN);
                                  },
                                  [&] {
                                      ASSERT_NE(Dialog<TZOLSelectQueryDialog>(), nullptr) << "still open";
                                      // Selecting from code enables OK as well. Index 1 is Green,
                                      // and the Down key in the next step moves on to Blue, index
                                      // 2.
                                      Dialog<TZOLSelectQueryDialog>()->ComboBox()->SetItemIndex(1);
                                  },
                                  [&] {
                                      EXPECT_TRUE(OK()->Enabled());
                                      Inject(VK_DOWN);
                                  },
                                  [&] { Inject(VK_RETURN); }},
                                 Select);
    EXPECT_TRUE(Chosen);
    EXPECT_EQ(Index, 2);

    // The list is now empty while Index is still 2, so the old index points at no item. The combo
    // box and OK are both disabled, which leaves cancelling as the way out.
    Colours->Clear();
    const bool Empty = RunModal({[&] {
                                     EXPECT_FALSE(Dialog<TZOLSelectQueryDialog>()->ComboBox()->Enabled());
                                     EXPECT_FALSE(OK()->Enabled());
                                     // The focus is on Cancel, which plain Enter would click.
                                     Inject(VK_RETURN, {VK_LCONTROL});
                                 },
                                 [&] { Inject(VK_ESCAPE); }},
                                Select);
    EXPECT_FALSE(Empty);
    EXPECT_EQ(Index, 2);
}

TEST_F(InputDialogs, TheMemoDialogTakesLinesAndOpensAgainWithItsLastSize)
{
    UnicodeString Text = u"one";
    // Filled in by a step of the first run and compared in the second.
    Integer Height = 0;
    const bool Accepted =
        RunModal({[&] {
                      auto* D = Dialog<TZOLMemoQueryDialog>();
                      // 360 x 230 within the minimum window size (the null display draws no frame).
                      EXPECT_EQ(D->ClientWidth(), 360);
                      EXPECT_EQ(D->ClientHeight(), 240);
                      Height = D->ClientHeight();
                      // At a height of 240 the memo ends at 240 - 7 - 36 = 197, and Cancel ends at
                      // 197 + 10 + 25 = 232.
                      EXPECT_EQ(D->Memo()->BoundsRect(), Rect(7, 7, 353, Height - 7 - 36));
                      EXPECT_EQ(D->ButtonCancel()->BoundsRect().Bottom, Height - 7 - 36 + 10 + 25);
                      // Ctrl+End puts the caret behind "one". Plain Enter then belongs to the memo
                      // and breaks the line, so accepting takes Ctrl+Enter.
                      Inject(VK_END, {VK_LCONTROL});
                      Inject(VK_RETURN);
                      Type(u"two");
                  },
                  [&] {
                      // A width other than the initial 360, so that the second run cannot pass by
                      // opening at the default size.
                      Dialog<TZOLMemoQueryDialog>()->SetClientWidth(400);
                      Inject(VK_RETURN, {VK_LCONTROL});
                  }},
                 [&] { return TZOLMemoQueryDialog::Execute(u"Notes", Text); });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Text, u"one\r\ntwo");

    // This is a new call of Execute, so the size has to outlive the first dialog. Cancelling
    // afterwards leaves the text alone.
    const bool Again = RunModal({[&] {
                                    EXPECT_EQ(Dialog<TZOLMemoQueryDialog>()->ClientWidth(), 400);
                                    EXPECT_EQ(Dialog<TZOLMemoQueryDialog>()->ClientHeight(), Height);
                                    Inject(VK_ESCAPE);
                                }},
                                [&] { return TZOLMemoQueryDialog::Execute(u"Notes", Text); });
    EXPECT_FALSE(Again);
    EXPECT_EQ(Text, u"one\r\ntwo");
}

} // namespace
