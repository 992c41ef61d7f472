// A skin window dragged with the mouse on a real X server moves its glued neighbour along.

#include "VOZ.Forms.Impl.h"
#include "VOZ.Manager.h"

#include "X11Commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An opaque layout, so that clicks land on the window.
void Fill(TVOZForm* AForm, TAlphaColor AColor)
{
    auto* Item = TVOZLayoutTexture::Create();
    Item->Color()->SetValue(AColor);
    Item->SetAlignment(TVOZLayoutAlignment::laClient);
    Item->SetVisible(true);
    Item->SetParent(AForm->Layout());
}

} // namespace

TEST(SkinFormDragX11, ADraggedMainWindowTakesItsGluedNeighbourAlong)
{
    ASSERT_STREQ(WindowBackend().Name(), "x11");
    // Set before the scenes are created: it decides their class, and the casts below rely on it.
    VOZManager()->SceneClass = ClassOf<TVOZForm>();
    auto* Main = static_cast<TVOZForm*>(VOZManager()->CreateScene(u"Main"));
    auto* Glued = static_cast<TVOZForm*>(VOZManager()->CreateScene(u"Glued"));
    Fill(Main, TAlphaColor(0xFFC03030));
    Fill(Glued, TAlphaColor(0xFF3030C0));
    Main->SetBoundsRect(Bounds(200, 200, 200, 150));
    // Its left edge, 400, is the main window's right edge, 200 + 200, so the two touch.
    Glued->SetBoundsRect(Bounds(400, 200, 150, 150));
    Main->SetVisible(true);
    Glued->SetVisible(true);
    PumpUntil([] { return false; }, 500);
    // The expected movement of both windows depends on dragging the main one.
    ASSERT_EQ(VOZManager()->MainForm(), Main);

    // Pressed at the main window's centre and moved by 80 across and 50 down in steps. That takes
    // Main from (200, 200) to (280, 250) and the neighbour from (400, 200) to (480, 250).
    RunPumping("xdotool mousemove 300 275 mousedown 1 mousemove 320 285 mousemove 360 315 mousemove 380 325");
    PumpUntil([] { return false; }, 300);
    RunPumping("xdotool mouseup 1");
    // Ends as soon as the window has arrived, or after two seconds, when the checks below report
    // where it stands.
    PumpUntil([&] { return Main->Left() == 280; }, 2000);
    EXPECT_EQ(Main->BoundsRect().TopLeft(), (TPoint{280, 250}));
    EXPECT_EQ(Glued->BoundsRect().TopLeft(), (TPoint{480, 250}));
    VOZManagerFree();
}
