// Skin windows on a real X server (scripts/with-xvfb, openbox): the visual and opacity under a compositing
// manager, the shape without one, clicks through the cut and the band of a fixed toolbar.

#include "VOZ.Forms.Impl.Win32.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "X11Commands.h"

#include "UI.Windows.h"

#include "XQueries.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// 200 x 100: the left half opaque red, the right half red at alpha 64, the last 20 rows empty.
class TPaintedForm : public TVOZBaseFormImpl
{
    RTL_CLASS_INLINE(TPaintedForm, TVOZBaseFormImpl)
public:
    TPaintedForm() = default;

    void PaintTo(TVOZRenderBuffer* ABuffer) override
    {
        for (Integer Y = 0; Y < ABuffer->Height(); ++Y)
            for (Integer X = 0; X < ABuffer->Width(); ++X) {
                // The three alphas serve different checks: 255 stays in the shape, 64 falls under
                // its limit of 128 and is cut, 0 is empty in both modes.
                const Byte A = Y >= 80 ? 0 : X < 100 ? 255 : 64;
                // Red is stored already multiplied by alpha, so the half-clear part holds 64 and
                // not 255.
                ABuffer->Colors()[Y * ABuffer->Width() + X] = TZOLPixel32{0, 0, A, A};
            }
    }
};

// Outside the fixture because a window procedure is a plain function and can't reach the test's
// members.
UINT ClicksBelow = 0;

LRESULT BelowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_LBUTTONDOWN) ++ClicksBelow;
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

class SkinFormsX11 : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_STREQ(WindowBackend().Name(), "x11");
        Skin.reset(TPaintedForm::Create());
        // Covers X 300 to 500 and Y 300 to 400; the screen points in the tests are worked out from
        // this.
        Skin->SetBoundsRect(Bounds(300, 300, 200, 100));
    }
    void TearDown() override
    {
        // The window goes before the manager, and the events left over from both are then handled
        // before the next test.
        Skin.reset();
        VOZManagerFree();
        PumpUntil([] { return false; }, 100);
    }
    void ShowSkin()
    {
        Skin->SetVisible(true);
        PumpUntil([] { return false; }, 300);
    }

    std::unique_ptr<TPaintedForm> Skin;
};

} // namespace

TEST_F(SkinFormsX11, UnderACompositorTheWindowHasAlphaAndOpacityWithoutOneItIsCutAndClicksPass)
{
    ASSERT_FALSE(IsCompositionEnabled()) << "no compositor runs at the start";
    ASSERT_NE(RegisterClass({0, &BelowProc, u"TBelowX11"}), 0);
    // Spans 250 to 650 and 250 to 500, so it lies under the whole skin window and receives what
    // falls through it. It is shown first, which leaves the skin above it.
    const HWND Below =
        CreateWindowEx(0, u"TBelowX11", u"below", WS_POPUP, 250, 250, 400, 250, nullptr, nullptr);
    ShowWindow(Below, SW_SHOW);
    ShowSkin();
    const unsigned long Id = XWindowOf(Skin->Handle());
    EXPECT_EQ(XWindowDepth(Id), 24);
    // The rows of alpha >= 128; equal rows may come merged.
    Integer Covered = 0;
    for (const TXRect& R : XBoundingShape(Id)) {
        EXPECT_EQ(R.X, 0);
        EXPECT_EQ(R.Width, 100);
        Covered += R.Height;
    }
    // The shape is the opaque half without the 20 empty rows: 100 wide and 80 high, however the
    // server splits it.
    EXPECT_EQ(Covered, 80);
    // The point is (150, 20) within the skin, in the cut half, so the window below has to get the
    // click.
    RunPumping("xdotool mousemove 450 320 click 1");
    EXPECT_TRUE(PumpUntil([] { return ClicksBelow == 1; }, 2000));

    const pid_t Compositor = fork();
    // The child turns into the compositor. If that fails, _exit leaves at once, without running
    // the exit handlers copied from the parent.
    if (Compositor == 0) {
        execlp("xcompmgr", "xcompmgr", nullptr);
        _exit(127);
    }
    ASSERT_GT(Compositor, 0);
    EXPECT_TRUE(PumpUntil([] { return IsCompositionEnabled(); }, 5000));
    PumpUntil([] { return false; }, 500);
    // Asked for again: an X window keeps the depth it was created with, so depth 32 needs a new
    // window with a new id.
    const unsigned long Argb = XWindowOf(Skin->Handle());
    EXPECT_EQ(XWindowDepth(Argb), 32);
    const std::vector<TXRect> Whole = XBoundingShape(Argb);
    // Under the compositor alpha does the blending, so the shape is the full 200 x 100 again.
    ASSERT_EQ(Whole.size(), 1u);
    EXPECT_EQ(Whole.front().Width, 200);
    EXPECT_EQ(Whole.front().Height, 100);
    Skin->SetAlpha(128);
    PumpUntil([] { return false; }, 300);
    const std::string Opacity = Shell("xprop -id " + std::to_string(Argb) + " _NET_WM_WINDOW_OPACITY");
    // The property has 32 bits, and 128 of 255 scales to 128 * 0x01010101 = 0x80808080. xprop
    // prints it in decimal, as to_string does.
    EXPECT_NE(Opacity.find(std::to_string(0x80808080u)), std::string::npos) << Opacity;
    // Back to full opacity, so that the colours measured next depend on the pixels' alpha alone.
    Skin->SetAlpha(255);
    PumpUntil([] { return false; }, 500);
    // Alpha 64 over what lies below: neither the window's red nor nothing of it.
    const int Mixed = XScreenRed(450, 320);
    EXPECT_GT(Mixed, 20);
    EXPECT_LT(Mixed, 200);
    // (50, 20) within the skin is in the opaque half, which shows its red almost unchanged.
    EXPECT_GT(XScreenRed(350, 320), 240);

    kill(Compositor, SIGTERM);
    // Collects the ended child, so that no zombie process stays behind.
    waitpid(Compositor, nullptr, 0);
    EXPECT_TRUE(PumpUntil([] { return !IsCompositionEnabled(); }, 5000));
    DestroyWindow(Below);
    UnregisterClass(u"TBelowX11");
}

TEST_F(SkinFormsX11, AFixedToolbarShrinksTheWorkArea)
{
    ShowSkin();
    ASSERT_TRUE(Skin->ToolBar()->IsStateSupported(TVOZFormToolBar::StateFixed)) << "openbox keeps struts";
    Skin->SetToolbarMode({-1, 0, TVOZMonitorRef::EdgeLeft}, TVOZFormToolBar::StateFixed);
    const auto WorkAreaLeft = [] {
        // The property lists left, top, width and height after the equals sign. stoi skips the
        // blank and stops at the first comma, so it returns the left edge; -1 stands for a
        // property that isn't there.
        const std::string Area = Shell("xprop -root _NET_WORKAREA");
        const size_t Equals = Area.find('=');
        return Equals == std::string::npos ? -1 : std::stoi(Area.substr(Equals + 1));
    };
    // The toolbar at the left edge reserves its own width, so the work area begins where the skin
    // ends. Once it floats, the area begins at 0 again.
    EXPECT_TRUE(PumpUntil([&] { return WorkAreaLeft() == Skin->Width(); }, 3000)) << WorkAreaLeft();
    Skin->ToolBar()->SetState(TVOZFormToolBar::StateFloating);
    EXPECT_TRUE(PumpUntil([&] { return WorkAreaLeft() == 0; }, 3000)) << WorkAreaLeft();
}

// A skin of many windows under the window manager: every window it shows is mapped, and soon.
TEST_F(SkinFormsX11, AHundredSkinWindowsAllAppear)
{
    std::vector<std::unique_ptr<TPaintedForm>> Forms;
    for (Integer I = 0; I < 100; ++I) {
        Forms.emplace_back(TPaintedForm::Create());
        // Ten columns 80 px apart and ten rows 60 px apart. Windows of 60 x 40 leave gaps, so none
        // covers another; number 99 stands at (740, 560).
        Forms.back()->SetBoundsRect(Bounds(20 + I % 10 * 80, 20 + I / 10 * 60, 60, 40));
        Forms.back()->SetVisible(true);
    }
    const auto Unmapped = [&] {
        // Each comparison adds 0 or 1, so the sum is the number of windows still not on the
        // screen.
        Integer Count = 0;
        for (const auto& Form : Forms)
            Count += !Form->Visible() || !XWindowViewable(XWindowOf(Form->Handle()));
        return Count;
    };
    EXPECT_TRUE(PumpUntil([&] { return Unmapped() == 0; }, 10000)) << Unmapped() << " of 100 unmapped";
    // (770, 580) is the centre of window 99, within the part that PaintTo fills with opaque red.
    EXPECT_TRUE(PumpUntil([] { return XScreenRed(20 + 9 * 80 + 30, 20 + 9 * 60 + 20) > 240; }, 5000))
        << "the last one painted";
    // The windows go before TearDown frees the manager.
    Forms.clear();
    PumpUntil([] { return false; }, 300);
}
