/*
 * Opens the editing options page in a real options dialog over a main window and checks the
 * traffic both ways between its controls and the live settings. One test follows check boxes to
 * the desktop's properties, the other follows colour swatches to the skin editor's colour store.
 * Both change controls, apply, then reset, so a reset has a real difference to undo.
 */
#include "OVIXSEOptionsFrameEditing.h"

#include "OptionsPagesTest.h"
#include "OVIXSE.Helpers.h"
#include "OVIXSEDesignDesktop.h"

#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ColorPicker.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"

namespace {

class EditingPage : public TOptionsPagesTest
{
protected:
    void TearDown() override
    {
        // Applying the inverted switches leaves this flag false, so it is put back here or a later
        // test would open the page with a different starting state.
        OffsetClonnedElements = true;
        TOptionsPagesTest::TearDown();
    }
    TOVIXSEOptionsEditingFrame* OpenPage()
    {
        MakeMainWindow();
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the page.
        EXPECT_NE(Open(TOVIXSEOptionsEditingFrame::GetID()), nullptr);
        return Page<TOVIXSEOptionsEditingFrame>();
    }
    // A click on the swatch with the colour dialog confirming AColor.
    void PickColor(TOVIXSEColorSwatch* ASwatch, TAlphaColor AColor)
    {
        // The step is handed over before the dialog exists, since only the swatch's OnClick below
        // brings it up. The ASSERT inside leaves just this lambda, not the calling test.
        RunModal({[&] {
                      auto* Dialog = ModalDialog<TZOLColorPickerDialog>();
                      ASSERT_NE(Dialog, nullptr);
                      Dialog->Picker()->SetColor(AColor);
                      TZOLButton* Ok = Dialog->ButtonOK();
                      Null->Click(TMouseButton::mbLeft, Ok->ClientToScreen({Ok->Width() / 2, Ok->Height() / 2}));
                  }},
                 [&] {
                     ASwatch->OnClick(ASwatch);
                     return true;
                 });
    }
};

TEST_F(EditingPage, TheSwitchesReachTheDesktopAndResetGivesTheirDefaults)
{
    TOVIXSEOptionsEditingFrame* Page = OpenPage();
    TOVIXSEDesignDesktop* Desktop = Main->Desktop();
    // Listed in the expected order from top to bottom, which is not the numeric one; the loop
    // compares each box with its predecessor and so starts at 1.
    const std::vector<TZOLCheckBox*> Switches{Page->CB5, Page->CB3, Page->CB4, Page->CB1, Page->CB6, Page->CB7, Page->CB8};
    for (size_t I = 1; I < Switches.size(); ++I)
        EXPECT_LT(Switches[I - 1]->Top(), Switches[I]->Top()) << UTF8Encode(Switches[I]->Name());
    EXPECT_EQ(Page->CB7->Checked(), Desktop->SnapElementsToGuidelines());
    // Every switch the other way round, then applied.
    for (TZOLCheckBox* Box : Switches)
        Box->ChangeState(!Box->Checked());
    EXPECT_TRUE(ApplyEnabled());
    Apply();
    // Every box was inverted, so these are the opposites of the values the page opened with.
    EXPECT_FALSE(OffsetClonnedElements);
    EXPECT_FALSE(Desktop->AllowUseShortcuts());
    EXPECT_FALSE(Desktop->AllowUseSizingPoints());
    EXPECT_TRUE(Desktop->AllowSelectElementsViaRMB());
    EXPECT_TRUE(Desktop->ShowChildrenFormsInSeparateTabs());
    EXPECT_FALSE(Desktop->SnapElementsToGuidelines());
    EXPECT_FALSE(Desktop->Antialiasing());

    // The expected states differ from those just applied, so a reset that did nothing would fail:
    // CB7 opened checked, was applied as false and must be checked again.
    OptionsDialogInstance()->ResetPage();
    struct TCase
    {
        TZOLCheckBox* Box;
        bool Reset;
    };
    for (const TCase& C : {TCase{Page->CB5, true}, TCase{Page->CB3, true}, TCase{Page->CB4, true},
                           TCase{Page->CB1, false}, TCase{Page->CB6, false}, TCase{Page->CB7, true},
                           TCase{Page->CB8, true}})
        EXPECT_EQ(C.Box->Checked(), C.Reset) << UTF8Encode(C.Box->Name());
}

TEST_F(EditingPage, ASwatchTakesThePickedColourAndResetGivesTheColoursOfTheStart)
{
    TOVIXSEOptionsEditingFrame* Page = OpenPage();
    // Read from the store before any edit, so the test does not depend on particular default
    // colours. Index 0 pairs with the Light swatch and 1 with the Dark one.
    const TAlphaColor StartLight = dmSkinEditorData->GetColor(0, SkinEditorColorDesktopBackground);
    const TAlphaColor StartDark = dmSkinEditorData->GetColor(1, SkinEditorColorDesktopGuidelines);
    EXPECT_EQ(Page->Colors[0].Light->Color(), StartLight);
    EXPECT_EQ(Page->Colors[2].Dark->Color(), StartDark);
    WriteDialogPng("OptionsPage_Editing");

    // The alpha byte is 0x80, not opaque, so the comparisons also require transparency to survive
    // the dialog and the store.
    const TAlphaColor Picked = TAlphaColor(0x80FF0000);
    PickColor(Page->Colors[0].Light, Picked);
    EXPECT_EQ(Page->Colors[0].Light->Color(), Picked);
    // Set directly, without the dialog, to cover another row and the dark column in the same
    // Apply.
    Page->Colors[2].Dark->SetColor(TAlphaColor(0xFF00FF00));
    EXPECT_TRUE(ApplyEnabled());
    Apply();
    EXPECT_EQ(dmSkinEditorData->GetColor(0, SkinEditorColorDesktopBackground), Picked);
    EXPECT_EQ(dmSkinEditorData->GetColor(1, SkinEditorColorDesktopGuidelines), TAlphaColor(0xFF00FF00));
    WriteDialogPng("OptionsPage_Editing_Changed");

    OptionsDialogInstance()->ResetPage();
    EXPECT_EQ(Page->Colors[0].Light->Color(), StartLight);
    EXPECT_EQ(Page->Colors[2].Dark->Color(), StartDark);
    // The reset is checked on the swatches first; this Apply then has to carry the starting colour
    // back to the store.
    Apply();
    EXPECT_EQ(dmSkinEditorData->GetColor(0, SkinEditorColorDesktopBackground), StartLight);
}

} // namespace
