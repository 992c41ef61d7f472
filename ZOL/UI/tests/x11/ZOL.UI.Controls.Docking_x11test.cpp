// Docking on a real X server (scripts/with-xvfb): a panel dragged by its header out of the site floats in
// its own window, and dragged from there by the window's caption onto the site's left zone it docks back.

#include "ZOL.UI.Controls.Docking.h"

#include "TestPng.h"
#include "x11/X11Commands.h"

#include "UI.WindowBackend.h"
#include "UI.WindowTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A pointer grab needs a mapped window.
bool IsMapped(HWND AWnd)
{
    const UIDetail::TWindow* Window = UIDetail::FindWindowRecord(AWnd);
    return RunPumping("xwininfo -id " + std::to_string(Window ? Window->Native : 0)).find("IsViewable") !=
           std::string::npos;
}

std::string XY(TPoint P)
{
    return std::to_string(P.X) + " " + std::to_string(P.Y);
}

TEST(DockingX11, APanelFloatsAndDocksBack)
{
    ASSERT_STREQ(WindowBackend().Name(), "x11");
    std::unique_ptr<TZOLForm> Form(TZOLForm::Create(nullptr, 0));
    Form->SetBounds(100, 100, 600, 400);
    TZOLDockSite* Site = TZOLDockSite::Create(Form.get());
    Site->SetParent(Form.get());
    auto* Left = TZOLDockPanel::Create(Form.get());
    Left->SetName(u"Left");
    Left->SetAlign(TAlign::alLeft);
    Left->SetCustomSize(200, 200);
    Left->SetParent(Site);
    auto* Rest = TZOLDockPanel::Create(Form.get());
    Rest->SetName(u"Rest");
    Rest->SetParent(Site);
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Left->HandleAllocated() && Left->Width() > 0; }, 5000));
    PumpUntil([] { return false; }, 300);

    const TPoint Header = Left->ClientToScreen({20, Left->HeaderRect().CenterPoint().Y});
    RunPumping("xdotool mousemove " + XY(Header) + " mousedown 1");
    RunPumping("xdotool mousemove " + XY(Header + TPoint{30, 30}));
    RunPumping("xdotool mousemove 1300 700");
    ASSERT_TRUE(PumpUntil([&] { return Left->Engine() != nullptr; }, 5000));
    RunPumping("xdotool mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return Site->FloatFormCount() == 1; }, 5000));
    TZOLFloatDockForm* Float = Site->FloatForms(0);
    EXPECT_EQ(Left->Parent(), Float->Group());
    EXPECT_TRUE(PumpUntil([&] { return Float->Caption() == u"Left"; }, 5000));
    EXPECT_EQ(Rest->Left(), 0);
    ASSERT_TRUE(PumpUntil([&] { return IsMapped(Float->Handle()); }, 5000));

    // From the floating form back onto the site's left side zone, once the window manager placed it.
    PumpUntil([] { return false; }, 300);
    TRect Window;
    GetWindowRect(Float->Handle(), Window);
    // The form draws its caption itself; the window manager adds no frame over it.
    std::vector<uint32_t> Shot(size_t(Window.Width() * Window.Height()));
    ASSERT_TRUE(WindowBackend().CaptureScreen(Window, Shot.data()));
    WritePng("docking-float-form-x11", Shot, Window.Width(), Window.Height());
    const auto Caption = Cardinal(ColorToRGB(Float->Active() ? clActiveCaption : clInactiveCaption));
    EXPECT_EQ(Shot[size_t(8 * Window.Width() + Window.Width() - 40)] & 0xFFFFFF,
              ((Caption & 0xFF) << 16) | (Caption & 0xFF00) | (Caption >> 16));
    const TPoint Start = Window.TopLeft() + TPoint{40, Float->CaptionRect().CenterPoint().Y};
    RunPumping("xdotool mousemove " + XY(Start) + " mousedown 1");
    PumpUntil([] { return false; }, 100);
    RunPumping("xdotool mousemove " + XY(Start + TPoint{30, 30}));
    ASSERT_TRUE(PumpUntil([&] { return Float->Group()->Engine() != nullptr; }, 5000));
    RunPumping("xdotool mousemove " + XY(Rest->ClientToScreen({100, 100})));
    ASSERT_TRUE(PumpUntil([&] { return Float->Group()->Engine()->TargetSite() != nullptr; }, 5000));
    TZOLDockZone* LeftZone = nullptr;
    for (TZOLDockZone* Zone : *Float->Group()->Engine()->Zones())
        if (auto* Side = dynamic_cast<TZOLDockZoneSide*>(Zone);
            Side && Zone->DockOwner() == Site && Side->Side() == 0)
            LeftZone = Zone;
    ASSERT_NE(LeftZone, nullptr);
    RunPumping("xdotool mousemove " + XY(LeftZone->BoundsRect().CenterPoint()));
    ASSERT_TRUE(PumpUntil([&] { return LeftZone->Active(); }, 5000));
    RunPumping("xdotool mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return Left->Parent() == Site; }, 5000));
    EXPECT_EQ(Left->Align(), TAlign::alLeft);
    EXPECT_TRUE(PumpUntil([&] { return Site->FloatFormCount() == 0; }, 5000));
}

} // namespace
