#include "OVIXSEOptionsFrameHints.h"

#include "OptionsPagesTest.h"
#include "OVIXSEControls.h"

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
    Style->GetColor(3)->SetAsColor(TColor(0x0000C0));
    ASSERT_NE(Open(TOVIXSESkinHintsForm::GetID()), nullptr);
    TOVIXSESkinHintsForm* Page = TOptionsPagesTest::Page<TOVIXSESkinHintsForm>();
    ASSERT_NE(Page, nullptr);
    ASSERT_EQ(Page->Hints->Items()->Count(), TOVIXSESkinHintsForm::NoteCount);
    EXPECT_EQ(Page->Hints->Width(), 250);
    EXPECT_EQ(Page->Hints->Items()->Items(3)->PickPoint(), (TPoint{180, 94}));
    EXPECT_EQ(Page->NoteColor(0)->ID(), u"Skin.HintBorder");
    EXPECT_EQ(Page->Hints->Items()->Items(1)->Color(), TColor(0x0000C0));
    WriteDialogPng("OptionsPage_Hints");

    const std::unique_ptr<TZOLResourceColor> Link(TZOLResourceColor::Create(nullptr));
    Link->SetID(u"Skin.Link");
    Page->SetNoteColor(4, Link.get());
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
