/*
 * Checks how a popup menu takes its look from the skin manager's theme. The fixture builds a fresh
 * menu for each test; the tests then change state on the global manager (compatibility mode,
 * buffer drawing, scaling override) and read the effect back through the menu or its style. Item
 * backgrounds are compared pixel by pixel after rendering into an off-screen picture.
 */
#include "VOZ.Menus.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.Theme.h"

#include "VOZFormsTestSupport.h"

#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SkinMenus : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Menu.reset(TVOZPopupMenu::Create(nullptr));
    }
    void TearDown() override
    {
        // The menu goes before the base fixture takes down its own state, since the menu's style
        // refers to the manager's theme.
        Menu.reset();
        TSkinFormTest::TearDown();
    }

    // An item background drawn by the style into a fresh picture over a grey brush.
    std::vector<uint32_t> DrawItem(TZOLStylePopupMenu* AStyle, bool ASelected)
    {
        TZOLDib Dib(120, 24);
        Dib.Reset();
        Dib.GetCanvas()->GetBrush()->SetColor(TColor(0x808080));
        AStyle->DrawBackground(Dib.GetCanvas(), Dib.GetClientRect(), ASelected);
        // The pixels are copied out here because Dib and its buffer end with this function.
        return {reinterpret_cast<const uint32_t*>(Dib.Colors()),
                reinterpret_cast<const uint32_t*>(Dib.Colors()) + Dib.ColorCount()};
    }

    std::unique_ptr<TVOZPopupMenu> Menu;
};

} // namespace

TEST_F(SkinMenus, TheMenuHasTheSkinStyleAndIsNeverTranslucentBeforeTheLatestMode)
{
    auto* Style = dynamic_cast<TVOZPopupMenuStyle*>(Menu->Style());
    ASSERT_NE(Style, nullptr);
    EXPECT_EQ(Style->GetCollection(), VOZManager()->Theme());
    Null->SetCompositor(true);
    PumpMessages();
    Style->CornerRadius()->SetValue(6);
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv500);
    EXPECT_TRUE(Style->NeedsLayeredWindow());
    for (const TVOZCompatibilityMode Mode : {TVOZCompatibilityMode::cmvUndefined, TVOZCompatibilityMode::cmv300,
                                             TVOZCompatibilityMode::cmv450}) {
        // Compositor and corner radius stay as set above, so the mode alone can turn the answer to
        // false.
        VOZManager()->Manifest()->SetCompatibilityMode(Mode);
        EXPECT_FALSE(Style->NeedsLayeredWindow());
    }
}

TEST_F(SkinMenus, ItemBackgroundsMatchTheLibraryUnlessTheSkinDrawsThemThroughTheBuffer)
{
    std::unique_ptr<TZOLStylePopupMenu> Library(TZOLStylePopupMenu::Create(nullptr));
    Library->SetCollection(VOZManager()->Theme());
    for (const bool Selected : {false, true})
        EXPECT_EQ(DrawItem(Menu->Style(), Selected), DrawItem(Library.get(), Selected)) << Selected;

    // Through the buffer: where nothing was drawn the menu's brush shows, opaque.
    VOZManager()->DrawMenuBackgrounds = true;
    Menu->Style()->ColorItem()->SetValue(claNone);
    const std::vector<uint32_t> Drawn = DrawItem(Menu->Style(), false);
    // Row 12, column 60 is the middle of the 120 by 24 picture. With the item colour set to none,
    // the brush's 808080 comes back with alpha FF.
    EXPECT_EQ(Drawn[12 * 120 + 60], 0xFF808080);
    WritePng("VOZ.MenuItemBackgrounds", Drawn, 120, 24);
    VOZManager()->DrawMenuBackgrounds = false;
}

TEST_F(SkinMenus, TheMenuScalesToTheEngineDpi)
{
    VOZManager()->ScalingOverride = 144;
    std::unique_ptr<TMenuItem> Item(TMenuItem::Create(Menu.get()));
    Menu->SetAutoScale(true);
    Menu->MenuShowing();
    EXPECT_EQ(Menu->CurrentDpi(), 144);
    EXPECT_EQ(Menu->Style()->TargetDPI(), 144);
}
