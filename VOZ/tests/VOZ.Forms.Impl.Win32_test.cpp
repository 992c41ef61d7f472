/*
 * Checks how a skin window that paints into an alpha buffer reaches the desktop: blended pixel by
 * pixel, cut by a shape, or kept hidden, and how a toolbar takes a band of the screen. The fixture
 * makes one 200 x 100 window at (100, 100) and leaves it hidden until ShowForm. A test then
 * switches the compositor, the layered setting or the toolbar state and pumps messages so that the
 * change takes effect. The result is read back from the backend's record of the window and from
 * the composed desktop.
 */
#include "VOZ.Forms.Impl.Win32.h"
#include "VOZ.RenderBuffer.h"

#include "VOZFormsTestSupport.h"

#include "UI.Windows.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// 200 x 100: the left half opaque red, the right half red at alpha 64, the last 20 rows empty; or every
// pixel at alpha 100.
class TPaintedForm : public TVOZBaseFormImpl
{
    RTL_CLASS_INLINE(TPaintedForm, TVOZBaseFormImpl)
public:
    TPaintedForm() = default;

    // Read only inside PaintTo, so a new value shows at the next paint and not before.
    bool AllFaint = false;

    // Restates where the first pattern has alpha 255: (99, 79) is inside, (100, 79) and (99, 80)
    // are not. It knows nothing of AllFaint.
    static bool IsOpaqueAt(Integer X, Integer Y) { return X < 100 && Y < 80; }

    int Paints = 0;
    void PaintTo(TVOZRenderBuffer* ABuffer) override
    {
        ++Paints;
        for (Integer Y = 0; Y < ABuffer->Height(); ++Y)
            for (Integer X = 0; X < ABuffer->Width(); ++X) {
                // The row is tested before the column, so the empty rows run across both halves.
                const Byte A = AllFaint ? 100 : Y >= 80 ? 0 : X < 100 ? 255 : 64;
                // Red is stored already multiplied by alpha, hence A twice: alpha 64 stores red
                // 64, which over black gives 0xFF400000.
                ABuffer->Colors()[Y * ABuffer->Width() + X] = TZOLPixel32{0, 0, A, A};
            }
    }
};

class SkinWindowLayer : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Skin.reset(TPaintedForm::Create());
        Skin->SetBoundsRect(Bounds(100, 100, 200, 100));
    }
    void TearDown() override
    {
        // Released here because the member's own destructor would run only after
        // TSkinFormTest::TearDown.
        Skin.reset();
        TSkinFormTest::TearDown();
    }

    void ShowForm()
    {
        Skin->SetVisible(true);
        PumpMessages();
    }
    const TNullBackend::TNative& Native() const { return *Null->NativeOf(Skin->Handle()); }
    // The desktop's pixel at a point of the window.
    uint32_t ScreenAt(Integer X, Integer Y) const
    {
        // Composes a single pixel, so front() is the whole picture; 100 is the window's origin
        // from SetUp.
        return Null->Compose(Bounds(100 + X, 100 + Y, 1, 1)).front();
    }
    bool ShapeHolds(Integer X, Integer Y) const
    {
        // Dereferenced without a check: a test has to assert that a shape is set before it asks.
        const auto& Shape = Native().Shape;
        return std::any_of(Shape->begin(), Shape->end(), [&](const TRect& R) { return R.Contains({X, Y}); });
    }

    std::unique_ptr<TPaintedForm> Skin;
};

constexpr uint32_t OpaqueRed = 0xFFFF0000;
constexpr uint32_t Desktop = 0xFF000000;

} // namespace

TEST_F(SkinWindowLayer, ABorderlessLayeredWindowBlendsWithTheDesktopWhileACompositorRuns)
{
    // Set before the window is shown, so it comes up with per-pixel alpha and needs no shape.
    Null->SetCompositor(true);
    ShowForm();
    EXPECT_TRUE(Skin->HandleAllocated());
    EXPECT_TRUE(GetWindowLongPtr(Skin->Handle(), GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(GetWindowLongPtr(Skin->Handle(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongPtr(Skin->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(Native().Argb);
    EXPECT_FALSE(Native().Shape);
    EXPECT_EQ(ScreenAt(50, 20), OpaqueRed);
    // Alpha 64 over black.
    EXPECT_EQ(ScreenAt(150, 20), 0xFF400000);
    EXPECT_EQ(ScreenAt(50, 90), Desktop);

    // The window's opacity comes on top of each pixel's alpha: 255 * 128 / 255 is 128, red 0x80
    // over black.
    Skin->SetAlpha(128);
    EXPECT_EQ(Native().Opacity, 128);
    EXPECT_EQ(ScreenAt(50, 20), 0xFF800000);
    WritePng("VOZ.SkinWindow.Composited", Null->Compose(Bounds(90, 90, 220, 120)), 220, 120);
}

TEST_F(SkinWindowLayer, WithoutACompositorTheWindowIsCutAtHalfAlphaAndClicksPassTheCut)
{
    ShowForm();
    EXPECT_FALSE(Native().Argb);
    EXPECT_EQ(ScreenAt(50, 20), OpaqueRed);
    // Alpha 64 lies under the cut at 128, so the pixel is left out altogether instead of being
    // blended.
    EXPECT_EQ(ScreenAt(150, 20), Desktop);
    const HWND Below = Form(Bounds(0, 0, 600, 400), WS_POPUP | WS_VISIBLE);
    // Raises the skin over the window just created, which covers both click points; otherwise that
    // one could take both clicks.
    SetWindowPos(Skin->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PumpMessages();
    Recorded = {WM_LBUTTONDOWN};
    // The cut-out half lets the click through; the window's own log is not recorded.
    Null->Click(TMouseButton::mbLeft, {150, 120});
    // Window point (150, 20), in the faint half; the click before it was at (50, 20), in the
    // opaque half.
    Null->Click(TMouseButton::mbLeft, {250, 120});
    PumpMessages();
    ASSERT_EQ(Seen(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Seen(WM_LBUTTONDOWN).front().Wnd, Below);

    // A compositor that starts later gives the window its alpha.
    Null->SetCompositor(true);
    PumpMessages();
    EXPECT_TRUE(Native().Argb);
}

TEST_F(SkinWindowLayer, TheLayeredSettingOffCutsTheWindowToTheOpaqueRows)
{
    Null->SetCompositor(true);
    ShowForm();
    VOZManager()->SetLayeredWindows(false);
    PumpMessages();
    EXPECT_FALSE(GetWindowLongPtr(Skin->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(Skin->FrameFlags(), TVOZBaseFormImpl::RegionApplied);
    ASSERT_TRUE(Native().Shape);
    // Steps of 3 still land close to both borders: X 99 is inside and 102 outside, Y 78 inside and
    // 81 outside.
    for (Integer Y = 0; Y < 100; Y += 3)
        for (Integer X = 0; X < 200; X += 3)
            ASSERT_EQ(ShapeHolds(X, Y), TPaintedForm::IsOpaqueAt(X, Y)) << X << ", " << Y;
    EXPECT_EQ(ScreenAt(50, 20), OpaqueRed);
    EXPECT_EQ(ScreenAt(150, 20), Desktop);
    WritePng("VOZ.SkinWindow.Region", Null->Compose(Bounds(90, 90, 220, 120)), 220, 120);

    // Nothing at alpha 128 or above: the single pixel (0, 0).
    Skin->AllFaint = true;
    // Setting the flag paints nothing, so the new pattern needs this explicit render before the
    // shape can change.
    Skin->RenderAndPresent(true);
    PumpMessages();
    ASSERT_TRUE(Native().Shape);
    EXPECT_EQ(*Native().Shape, std::vector<TRect>{Rect(0, 0, 1, 1)});

    // On again: layered, no region.
    Skin->AllFaint = false;
    // The flag is reset first, so the paint that follows uses the normal pattern and (150, 20) is
    // back at alpha 64.
    VOZManager()->SetLayeredWindows(true);
    PumpMessages();
    EXPECT_TRUE(GetWindowLongPtr(Skin->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(Skin->FrameFlags(), TVOZBaseFormImpl::LayeredApplied);
    EXPECT_FALSE(Native().Shape);
    EXPECT_EQ(ScreenAt(150, 20), 0xFF400000);
}

TEST_F(SkinWindowLayer, ARequestToShowAHiddenWindowKeepsItHidden)
{
    ASSERT_FALSE(Skin->Visible());
    // Asks the system directly, past SetVisible: the form's own Visible is still false and has to
    // win.
    SetWindowPos(Skin->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    EXPECT_FALSE(IsWindowVisible(Skin->Handle()));
    ShowForm();
    EXPECT_TRUE(IsWindowVisible(Skin->Handle()));
}

TEST_F(SkinWindowLayer, AFixedToolbarReservesItsBandAndTheWorkAreaShrinks)
{
    ShowForm();
    ASSERT_TRUE(Skin->ToolBar()->IsStateSupported(TVOZFormToolBar::StateFixed));
    Skin->SetToolbarMode({-1, 0, TVOZMonitorRef::EdgeLeft}, TVOZFormToolBar::StateFixed);
    PumpMessages();
    // Kept across the state change below, so the test relies on SetState changing this object and
    // not replacing it.
    auto* Bar = static_cast<TVOZWin32FormToolbar*>(Skin->ToolBar());
    EXPECT_TRUE(Bar->IsFixed());
    EXPECT_TRUE(Bar->AppBarRegistered());
    TZOLMonitorInfo Info;
    MonitorGetByPoint(Info, {500, 500});
    // The band is as wide as the window and sits at the left edge, so the work area starts at X =
    // Skin->Width().
    EXPECT_EQ(Info.WorkArea, Rect(Skin->Width(), 0, 1920, 1040));
    EXPECT_EQ(Skin->BoundsRect().Left, 0);

    // Floating again gives the band back.
    Skin->ToolBar()->SetState(TVOZFormToolBar::StateFloating);
    PumpMessages();
    EXPECT_FALSE(Bar->AppBarRegistered());
    MonitorGetByPoint(Info, {500, 500});
    EXPECT_EQ(Info.WorkArea, Rect(0, 0, 1920, 1040));

    // Where the window manager keeps no bands, there is no fixed state.
    Null->SetReservesEdges(false);
    EXPECT_FALSE(Skin->ToolBar()->IsStateSupported(TVOZFormToolBar::StateFixed));
}
