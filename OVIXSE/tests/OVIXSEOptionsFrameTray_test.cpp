/*
 * Tests the tray page, which builds a test icon from its own copy of the skin's tray texture. The
 * chosen frame decides the icon's picture, the check box of the test group shows the icon and
 * raises a balloon, and a registered texture editor may replace the copy. Pixels and frame sizes
 * tell which texture is in use at each step.
 */
#include "OVIXSEOptionsFrameTray.h"

#include "OptionsPagesTest.h"
#include "TestFrames.h"

#include "VOZ.Skins.Theme.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.TrayIcon.h"

#include "Graphics.Icon.h"

namespace {

class TrayPage : public TOptionsPagesTest
{
protected:
    // The icon's centre pixel.
    static TZOLPixel32 Centre(TIcon* AIcon)
    {
        // The icon's pixels are reached by saving it to a stream and loading that as a picture;
        // the position goes back to 0 so that the load starts at the first byte.
        TMemoryStream Png;
        AIcon->SaveToStream(&Png);
        Png.SetPosition(0);
        const std::unique_ptr<TZOLSkinImage> Picture(TZOLSkinImage::Create());
        Picture->LoadFromStream(&Png);
        // Row 8, column 8: in a picture 16 wide this is index 8 * 16 + 8 = 136.
        return Picture->Pixels()[8 * Picture->Width() + 8];
    }
};

TEST_F(TrayPage, TheTestIconShowsTheChosenFrameOfTheWorkingCopyWithABalloon)
{
    MakeMainWindow();
    // Four frames of 16 x 16.
    VOZManager()->Theme()->StyleMisc()->TrayIcons()->ImportImage(TestFrames(4, 16, 16, 90).get(), 96);
    ASSERT_NE(Open(TOVIXSESkinTray::GetID()), nullptr);
    TOVIXSESkinTray* Page = TOptionsPagesTest::Page<TOVIXSESkinTray>();
    ASSERT_NE(Page, nullptr);
    std::vector<std::tuple<UnicodeString, UnicodeString, Integer>> Balloons;
    // Balloons are collected here, so their title, text and kind can be compared.
    Page->ShowBalloon = [&](const UnicodeString& ATitle, const UnicodeString& AText, Integer AKind) {
        Balloons.emplace_back(ATitle, AText, AKind);
    };
    EXPECT_EQ(Page->B1->Enabled(), bool(OVIXSEDialogs().Texture));
    EXPECT_EQ(Page->tiIcon->Icon()->GetWidth(), 16);
    // The shades of TestFrames: frame i has blue 40 + 25 i.
    EXPECT_EQ(Centre(Page->tiIcon->Icon()).B, 40);
    EXPECT_EQ(Centre(Page->tiIcon->Icon()).R, 90);

    Page->btnTest->CheckBox()->SetChecked(true);
    EXPECT_TRUE(Page->tiIcon->IconVisible());
    ASSERT_EQ(Balloons.size(), 1u);
    EXPECT_EQ(std::get<0>(Balloons[0]), u"Test");
    EXPECT_EQ(std::get<1>(Balloons[0]), Page->tiIcon->Hint());
    EXPECT_EQ(std::get<2>(Balloons[0]), 1);
    Page->seFrame->SetValue(3);
    // Frame 3 has blue 40 + 25 * 3 = 115.
    EXPECT_EQ(Centre(Page->tiIcon->Icon()).B, 115);
    WriteDialogPng("OptionsPage_Tray");
    Page->btnTest->CheckBox()->SetChecked(false);
    EXPECT_FALSE(Page->tiIcon->IconVisible());

    // The texture editor works on the page's copy: the skin's texture changes only with Apply.
    OVIXSEDialogs().Texture = [](TObject* ASource) {
        auto* Texture = static_cast<TZOLResourceTexture*>(ASource);
        // MakeUnique comes before the import because the skin's texture must keep its frame width
        // of 16 until Apply, as checked below.
        Texture->MakeUnique();
        Texture->ImportImage(TestFrames(4, 32, 32, 10).get(), 96);
        return true;
    };
    // The page is loaded again because the editor was registered only after it had opened, and the
    // state checked next depends on that registration.
    Page->ConfigLoad();
    ASSERT_TRUE(Page->B1->Enabled());
    Page->B1->OnClick(Page->B1);
    EXPECT_EQ(Page->tiIcon->Icon()->GetWidth(), 32);
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(VOZManager()->Theme()->StyleMisc()->TrayIcons()->GetFrameSize().cx, 16);
    Apply();
    EXPECT_EQ(VOZManager()->Theme()->StyleMisc()->TrayIcons()->GetFrameSize().cx, 32);
}

} // namespace
