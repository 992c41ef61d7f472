/*
 * Tests the dialog that chooses a form's master and how the form is pinned to it. The fixture
 * builds a small tree of forms and gives one of them a pin with known values; each test then runs
 * the modal dialog on a form through scripted steps. The steps read and change the controls while
 * Execute blocks, and the checks after it look at the form itself. So the dialog's working state
 * and what it writes back on closing are tested apart.
 */
#include "OVIXSE.Dialogs.PlacementEditor.h"

#include "EditorDialogsTest.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.SpinEdit.h"

#include <string>
#include <vector>

namespace {

// Main with the dependants A (and A's dependant B) and C; a built-in form beside them.
class PlacementDialog : public TEditorDialogTest
{
protected:
    using TDialog = TOVIXSEPlacementEditorForm;
    void SetUp() override
    {
        TEditorDialogTest::SetUp();
        Main = NewOwnForm(u"Main");
        A = NewOwnForm(u"A");
        B = NewOwnForm(u"B");
        C = NewOwnForm(u"C");
        Builtin = NewBuiltInForm(u"Builtin");
        // B hangs from A rather than from Main, which gives the tree a second level for the cycle
        // test. A itself starts with Main as its master, as the later checks expect.
        B->SetMasterForm(A);
        TVOZFormMasterFormPin* Pin = A->MasterFormPin();
        Pin->SetSide(2);
        // Four different margins make a mix-up of sides visible: the bottom indent must read 4,
        // the last number.
        Pin->SetMargins(Rect(1, 2, 3, 4));
        Pin->SetPinned(true);
    }
    static TDialog* Dialog() { return ModalDialog<TDialog>(); }
    static std::vector<std::string> Masters(TDialog* ADialog)
    {
        std::vector<std::string> Result;
        for (Integer I = 0; I < ADialog->cbMaster->Items()->Count(); ++I)
            Result.push_back(UTF8Encode(ADialog->cbMaster->Items()->GetString(I)));
        return Result;
    }

    TVOZScene* Main = nullptr;
    TVOZScene* A = nullptr;
    TVOZScene* B = nullptr;
    TVOZScene* C = nullptr;
    TVOZScene* Builtin = nullptr;
};

TEST_F(PlacementDialog, NoMasterCanCloseACycle)
{
    // A form may choose neither itself nor a form below it. A loses A and B, Main loses all of its
    // dependants, and B, which has none, loses just itself.
    const struct
    {
        TVOZBaseForm* Form;
        std::vector<std::string> Expected;
    } Cases[] = {{A, {"-", "Main", "C", "Builtin"}},
                 {Main, {"-", "Builtin"}},
                 {B, {"-", "Main", "A", "C", "Builtin"}}};
    for (const auto& Case : Cases) {
        TVOZBaseForm* Form = Case.Form;
        (void)RunModal({[&] {
                           EXPECT_EQ(Masters(Dialog()), Case.Expected) << UTF8Encode(Form->Name());
                           // Cancelling leaves the masters as they were, so the next case starts
                           // from the same tree.
                           Dialog()->SetModalResult(mrCancel);
                       }},
                       [&] { return TDialog::Execute(Form); });
    }
}

TEST_F(PlacementDialog, LoadsThePinAndNoMasterUnpinsOnSave)
{
    const bool Ok = RunModal({[&] {
                                 TDialog* D = Dialog();
                                 ASSERT_NE(D, nullptr);
                                 PumpMessages();
                                 WriteControlPng("placement_dialog", Null, D);
                                 EXPECT_EQ(D->cbMaster->GetSelectedObject(), Main);
                                 EXPECT_TRUE(D->gbPinToMaster->Enabled());
                                 EXPECT_TRUE(D->gbPinToMaster->CheckBox()->Checked());
                                 EXPECT_EQ(D->cbPosition->ItemIndex(), 2);
                                 EXPECT_EQ(D->seIndentBottom->Value().AsInteger(), 4);
                                 EXPECT_TRUE(D->seIndentLeft->Enabled());
                                 // Main stands at index 1, right after "-", so one press of Up
                                 // reaches index 0.
                                 D->cbMaster->SetFocus();
                                 Press(VK_UP);
                                 EXPECT_EQ(D->cbMaster->ItemIndex(), 0);
                                 EXPECT_FALSE(D->gbPinToMaster->CheckBox()->Checked()) << "\"-\" unpins";
                                 EXPECT_FALSE(D->gbPinToMaster->Enabled());
                                 EXPECT_FALSE(D->seIndentLeft->Enabled());
                                 Press(VK_DOWN);
                                 EXPECT_TRUE(D->gbPinToMaster->Enabled());
                                 // Returning to Main makes the group usable again but does not
                                 // bring back the check that "-" cleared.
                                 EXPECT_FALSE(D->gbPinToMaster->CheckBox()->Checked());
                                 Press(VK_UP);
                                 Press(VK_RETURN, {VK_LCONTROL});
                             }},
                             [&] { return TDialog::Execute(A); });
    EXPECT_TRUE(Ok);
    EXPECT_EQ(A->MasterForm(), nullptr);
    EXPECT_FALSE(A->MasterFormPin()->Pinned());
    // Unpinning keeps the stored side.
    EXPECT_EQ(A->MasterFormPin()->Side(), 2);
}

TEST_F(PlacementDialog, SavesTheChosenMasterAndPinAndCancelChangesNothing)
{
    EXPECT_FALSE(RunModal({[&] {
                              TDialog* D = Dialog();
                              D->cbMaster->SetItemIndex(D->cbMaster->IndexOfObject(C));
                              // Both the new master and the cleared indents exist just in the
                              // dialog here, so Cancel must drop them together.
                              Click(D->btnReset);
                              Click(D->btnCancel);
                          }},
                          [&] { return TDialog::Execute(A); }));
    EXPECT_EQ(A->MasterForm(), Main);
    EXPECT_EQ(A->MasterFormPin()->Margins(), Rect(1, 2, 3, 4));

    EXPECT_TRUE(RunModal({[&] {
                             TDialog* D = Dialog();
                             D->cbMaster->SetItemIndex(D->cbMaster->IndexOfObject(C));
                             // After an index set from code the group is updated by an explicit
                             // call; the key presses in the test above need none.
                             D->UpdatePinGroup();
                             D->cbPosition->SetItemIndex(3);
                             Click(D->btnReset);
                             EXPECT_EQ(D->seIndentTop->Value().AsInteger(), 0);
                             // Reset has zeroed the four indents, so this single change must be
                             // saved as Rect(0, 7, 0, 0).
                             D->seIndentTop->SetValue(7);
                             D->cbAutoPosition->SetChecked(true);
                             Click(D->btnOk);
                         }},
                         [&] { return TDialog::Execute(A); }));
    EXPECT_EQ(A->MasterForm(), C);
    // Going straight from Main to C, without passing "-", keeps the pin that SetUp made.
    EXPECT_TRUE(A->MasterFormPin()->Pinned());
    EXPECT_EQ(A->MasterFormPin()->Side(), 3);
    EXPECT_EQ(A->MasterFormPin()->Margins(), Rect(0, 7, 0, 0));
    EXPECT_TRUE(A->MasterFormPin()->PreventExceedScreenEdges());
}

} // namespace
