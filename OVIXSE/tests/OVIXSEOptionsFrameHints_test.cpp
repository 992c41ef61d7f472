/*
 * Checks how the hint page carries colours between the skin's hint style and the notes that
 * display them. Opening the page copies the colours with their IDs, a click or SetNoteColor
 * changes the page's copy, and Apply writes all of them back, including those nobody touched.
 */
#include "OVIXSEOptionsFrameHints.h"

#include "OptionsPagesTest.h"
#include "OVIXSEControls.h"
#include "OVIXSE.Dialogs.Registry.h"

#include "VOZ.Skins.Theme.h"

#include "ZOL.UI.Resources.h"

namespace {

class HintsPage : public TOptionsPagesTest
{
};

TEST_F(HintsPage, TheNotesLoadTheHintColoursWithTheirIDsAndSaveThem)
{
    MakeMainWindow();
    TVOZSkinThemeStyleHint* Style = VOZManager()->Theme()->StyleHint();
    Style->GetColor(0)->SetID(u"Skin.HintBorder");
    // Notes and style colours are numbered differently: style colour 3 appears as note 1, and note
    // 2 is stored as style colour 1, while 0 and 4 keep their numbers.
    Style->GetColor(3)->SetAsColor(TColor(0x0000C0));
    ASSERT_NE(Open(TOVIXSESkinHintsForm::GetID()), nullptr);
    // The qualified name is needed because the variable Page being declared already hides the
    // template of the same name.
    TOVIXSESkinHintsForm* Page = TOptionsPagesTest::Page<TOVIXSESkinHintsForm>();
    ASSERT_NE(Page, nullptr);
    ASSERT_EQ(Page->Hints->Items()->Count(), TOVIXSESkinHintsForm::NoteCount);
    EXPECT_EQ(Page->Hints->Width(), 250);
    EXPECT_EQ(Page->Hints->Items()->Items(3)->PickPoint(), (TPoint{180, 94}));
    EXPECT_EQ(Page->NoteColor(0)->ID(), u"Skin.HintBorder");
    EXPECT_EQ(Page->Hints->Items()->Items(1)->Color(), TColor(0x0000C0));
    WriteDialogPng("OptionsPage_Hints");

    // A click on a note opens the colour picker on a copy of its colour.
    OVIXSEDialogs().Colour = [](TWinControl*, TZOLResourceColor* AColor, bool ASimpleMode) {
        EXPECT_FALSE(ASimpleMode);
        EXPECT_EQ(AColor->ID(), u"Hint.Colors.TextHyperlink");
        AColor->SetID(u"Skin.Link");
        return true;
    };
    Page->Hints->OnItemClick(Page->Hints, Page->Hints->Items()->Items(4));
    EXPECT_EQ(Page->NoteColor(4)->ID(), u"Skin.Link");
    const std::unique_ptr<TZOLResourceColor> Back(TZOLResourceColor::Create(nullptr));
    Back->SetAsColor(TColor(0x00FF00));
    Page->SetNoteColor(2, Back.get());
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_NE(Style->GetColor(4)->ID(), u"Skin.Link");
    Apply();
    EXPECT_EQ(Style->GetColor(4)->ID(), u"Skin.Link");
    EXPECT_EQ(Style->GetColor(1)->GetAsColor(), TColor(0x00FF00));
    EXPECT_EQ(Style->GetColor(0)->ID(), u"Skin.HintBorder");
    EXPECT_EQ(Style->GetColor(3)->GetAsColor(), TColor(0x0000C0));
}

} // namespace
