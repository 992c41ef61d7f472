/*
 * Runs the guideline dialog in a modal loop and drives it from step lambdas, which reach the open
 * form through Dialog(). Offset and orientation go in by reference: accepting the dialog writes
 * its values to the caller's variables, while Escape leaves both as they were. The last argument
 * is true to lock the orientation and false to let the user choose it.
 */
#include "OVIXSE.Dialogs.GuidelineEditor.h"

#include "EditorDialogsTest.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.SpinEdit.h"

namespace {

class GuidelineDialog : public TEditorDialogTest
{
protected:
    using TDialog = TOVIXSEGuidelineEditorDialog;
    static TDialog* Dialog() { return ModalDialog<TDialog>(); }
};

TEST_F(GuidelineDialog, AMoveKeepsTheOrientation)
{
    Integer Offset = 40;
    bool Vertical = true;
    const bool Ok = RunModal({[&] {
                                 TDialog* D = Dialog();
                                 // ASSERT_NE returns from this lambda only, so a missing dialog
                                 // ends the step and not the test body.
                                 ASSERT_NE(D, nullptr);
                                 PumpMessages();
                                 WriteControlPng("guideline_dialog", Null, D);
                                 EXPECT_FALSE(D->G1->Enabled());
                                 EXPECT_TRUE(D->R2->Checked());
                                 EXPECT_EQ(D->seOffset->Value().AsInteger(), 40);
                                 D->seOffset->SetValue(-3);
                                 Click(D->btnOk);
                             }},
                             [&] { return OVIXSEDialogs().Guideline(nullptr, Offset, Vertical, true); });
    EXPECT_TRUE(Ok);
    EXPECT_EQ(Offset, -3) << "a negative offset is given back for the caller to remove the guideline";
    EXPECT_TRUE(Vertical);
}

TEST_F(GuidelineDialog, ANewGuidelineChoosesItsOrientation)
{
    Integer Offset = 0;
    bool Vertical = false;
    EXPECT_TRUE(RunModal({[&] {
                             TDialog* D = Dialog();
                             EXPECT_TRUE(D->G1->Enabled());
                             EXPECT_TRUE(D->R1->Checked()) << "horizontal";
                             ClickBox(D->R2);
                             EXPECT_FALSE(D->R1->Checked());
                             D->seOffset->SetValue(120);
                             // Return accepts the dialog here, as the click on OK does in the test
                             // above.
                             Inject(VK_RETURN);
                         }},
                         [&] { return TDialog::Execute(nullptr, Offset, Vertical, false); }));
    EXPECT_EQ(Offset, 120);
    EXPECT_TRUE(Vertical);
    // Sets the start value again, since a failed EXPECT above would not have stopped the test.
    Vertical = true;
    EXPECT_FALSE(RunModal({[&] { Inject(VK_ESCAPE); }},
                          [&] { return TDialog::Execute(nullptr, Offset, Vertical, false); }));
    EXPECT_TRUE(Vertical);
    EXPECT_EQ(Offset, 120);
}

} // namespace
