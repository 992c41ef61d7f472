/*
 * Checks the dialog that lets the user choose which parts to copy and hands the choice back as a
 * byte of flags. Both tests open it through RunModal: the step clicks boxes and ends the dialog,
 * while the second callback makes the blocking call and returns its answer. The flags leave
 * through a variable captured by reference, which is read once the call has returned.
 */
#include "OVIXSE.Dialogs.CopySpecial.h"

#include "EditorDialogsTest.h"

#include "OVIXSE.Clipboard.h"
#include "OVIXSE.Dialogs.Registry.h"

#include "ZOL.UI.Controls.Buttons.h"

namespace {

class CopySpecialDialog : public TEditorDialogTest
{
protected:
    using TDialog = TOVIXSECopySpecialDialog;
    // Looks up the dialog that is currently modal, so it is meant for use inside a RunModal step.
    static TDialog* Dialog() { return ModalDialog<TDialog>(); }
};

TEST_F(CopySpecialDialog, TheStarFollowsThePartsAndSetsThemAll)
{
    Byte Flags = 0;
    const bool Ok = RunModal({[&] {
                                 TDialog* D = Dialog();
                                 ASSERT_NE(D, nullptr);
                                 PumpMessages();
                                 WriteControlPng("copy_special_dialog", Null, D);
                                 EXPECT_TRUE(D->cbAll->Focused());
                                 EXPECT_EQ(D->cbAll->State(), TCheckBoxState::cbChecked);
                                 ClickBox(D->cbBindings);
                                 EXPECT_FALSE(D->cbBindings->Checked());
                                 // Grayed stands for some parts but not all of them. A click on
                                 // the grayed box selects everything, and the next click clears
                                 // everything.
                                 EXPECT_EQ(D->cbAll->State(), TCheckBoxState::cbGrayed);
                                 ClickBox(D->cbAll);
                                 EXPECT_EQ(D->cbAll->State(), TCheckBoxState::cbChecked);
                                 EXPECT_TRUE(D->cbBindings->Checked());
                                 ClickBox(D->cbAll);
                                 EXPECT_EQ(D->cbAll->State(), TCheckBoxState::cbUnchecked);
                                 EXPECT_EQ(D->GetFlags(), 0);
                                 // From nothing selected, the star turns grayed with the first
                                 // parts and must return to unchecked once the same parts are
                                 // taken off again.
                                 Toggle(D->cbColors);
                                 Toggle(D->cbUsedObjects);
                                 EXPECT_EQ(D->cbAll->State(), TCheckBoxState::cbGrayed);
                                 Toggle(D->cbUsedObjects);
                                 Toggle(D->cbColors);
                                 EXPECT_EQ(D->cbAll->State(), TCheckBoxState::cbUnchecked);
                                 Toggle(D->cbColors);
                                 Toggle(D->cbUsedObjects);
                                 Toggle(D->cbPosition);
                                 Toggle(D->cbAllOther);
                                 Click(D->btnOk);
                             }},
                             [&] { return OVIXSEDialogs().CopySpecial(nullptr, Flags); });
    EXPECT_TRUE(Ok);
    // By the values in the next test this is 2 + 64 + 16 + 128 = 210.
    EXPECT_EQ(Flags, Byte(ccoColors | ccoObjectMode | ccoPlaceInfo | ccoPlainProperties));
}

TEST_F(CopySpecialDialog, EveryPartHasItsFlagAndCancelGivesNone)
{
    // Pairs a box, as a pointer to member, with its flag. There is no row for 32, so a flag cannot
    // be worked out from the row's position.
    const struct
    {
        TZOLCheckBox* TDialog::*Box;
        Byte Flag;
    } Parts[] = {{&TDialog::cbBindings, 1},  {&TDialog::cbColors, 2},    {&TDialog::cbFonts, 4},
                 {&TDialog::cbTextures, 8},  {&TDialog::cbPosition, 16}, {&TDialog::cbUsedObjects, 64},
                 {&TDialog::cbAllOther, 128}};
    for (const auto& Part : Parts) {
        Byte Flags = 0;
        EXPECT_TRUE(RunModal({[&] {
                                 // The dialog opens with everything checked, so one click on the
                                 // star clears it and the toggle leaves a single part set.
                                 ClickBox(Dialog()->cbAll);
                                 Toggle(Dialog()->*Part.Box);
                                 Inject(VK_RETURN);
                             }},
                             [&] { return TDialog::Execute(nullptr, Flags); }));
        EXPECT_EQ(Flags, Part.Flag);
    }
    // A value other than zero shows that Escape leaves the caller's byte untouched rather than
    // clearing it.
    Byte Flags = 7;
    EXPECT_FALSE(RunModal({[&] { Inject(VK_ESCAPE); }}, [&] { return TDialog::Execute(nullptr, Flags); }));
    EXPECT_EQ(Flags, 7);
}

} // namespace
