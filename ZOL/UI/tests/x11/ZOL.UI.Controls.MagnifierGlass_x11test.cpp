// The magnifier glass on a real X server (scripts/with-xvfb): it enlarges a coloured window from the
// root window's picture.

#include "ZOL.UI.Controls.MagnifierGlass.h"

#include "ZOL.Graphics.h"

#include "UI.Forms.h"
#include "UI.Monitors.h"
#include "UI.WindowBackend.h"

#include "TestLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(MagnifierGlassX11, ItEnlargesAColouredWindow)
{
    ASSERT_STREQ(WindowBackend().Name(), "x11");
    std::unique_ptr<TForm> Picture(TForm::Create(nullptr));
    Picture->SetBorderStyle(TFormBorderStyle::bsNone);
    Picture->SetBounds(100, 100, 200, 200);
    Picture->SetColor(clLime);
    Picture->Show();
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::vector<uint32_t> Pixels;
            return CaptureScreenRect(Bounds(200, 200, 1, 1), Pixels) && (Pixels[0] & 0xFFFFFF) == 0x00FF00;
        },
        5000));
    std::unique_ptr<TForm> Host(TForm::Create(nullptr));
    Host->SetBorderStyle(TFormBorderStyle::bsNone);
    Host->SetBounds(500, 100, 200, 200);
    TZOLMagnifierGlass* Glass = TZOLMagnifierGlass::Create(Host.get());
    Glass->SetBounds(0, 0, 200, 200);
    Glass->SetZoom(5);
    Glass->SetParent(Host.get());
    Host->Show();
    PumpUntil([] { return false; }, 100);
    Glass->UpdateBuffer(Point(200, 200));
    EXPECT_EQ(Glass->ColorAtCursor(), clLime);
    // A cell inside the top-left one: the 40 captured pixels lie within the window.
    const TZOLPixel32 Corner = Glass->Buffer()->Colors()[7 * Glass->Buffer()->Width() + 7];
    EXPECT_EQ((Corner.R << 16) | (Corner.G << 8) | Corner.B, 0x00FF00u);
}

} // namespace
