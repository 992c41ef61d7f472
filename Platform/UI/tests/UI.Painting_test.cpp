/*
 * Tests painting by comparing pixels of the composed screen with what the windows drew. A test
 * usually gives its windows a paint handler through PaintsWith, pumps messages so that invalid
 * areas are painted and presented, and reads the result with ScreenAt, while the message log tells
 * which windows painted and in what order. Colours go in as 0x00BBGGRR and are read back as
 * 0xRRGGBB, so red and blue change places: a window painted with 0x0000FF is expected to read
 * 0xFF0000.
 */
#include "TestWindows.h"

#include "Graphics.Blits.h"
#include "Graphics.Brushes.h"
#include "Graphics.Colors.h"
#include "Graphics.DC.h"
#include "Graphics.Drawing.h"

namespace {

class Painting : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Recorded = {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT};
    }
    void TearDown() override
    {
        for (HBRUSH B : Brushes)
            DeleteObject(B);
        TWindowTest::TearDown();
    }

    // The window paints its client area with AColor (0x00BBGGRR).
    void PaintsWith(HWND AWnd, COLORREF AColor)
    {
        const HBRUSH Brush = CreateSolidBrush(AColor);
        // The handler uses the brush long after this call has returned, so it is kept for TearDown
        // to delete.
        Brushes.push_back(Brush);
        Handlers[{AWnd, WM_PAINT}] = [AWnd, Brush](WPARAM, LPARAM) {
            PAINTSTRUCT Paint;
            // BeginPaint validates the window and limits drawing to the invalid part. Without it
            // the window would stay invalid and WM_PAINT would keep coming.
            const HDC DC = BeginPaint(AWnd, Paint);
            TRect Client;
            GetClientRect(AWnd, Client);
            FillRect(DC, &Client, Brush);
            EndPaint(AWnd, Paint);
            return 0;
        };
    }

    // The screen's pixel as 0xRRGGBB.
    [[nodiscard]] uint32_t ScreenAt(Integer X, Integer Y) const
    {
        // Composes a single pixel; the mask drops its alpha byte so that tests compare colour
        // alone.
        return Null->Compose(Bounds(X, Y, 1, 1))[0] & 0xFFFFFF;
    }

    // Windows in the order of their WM_PAINT messages; one that painted twice appears twice.
    std::vector<HWND> Painted()
    {
        std::vector<HWND> Result;
        for (const TRecorded& R : Seen(WM_PAINT))
            Result.push_back(R.Wnd);
        return Result;
    }

    std::vector<HBRUSH> Brushes;
};

TEST_F(Painting, ParentsPaintFirstChildrenClipAndTheScreenShowsTheBuffer)
{
    HWND Form = this->Form(Bounds(10, 10, 120, 90), WS_POPUP | WS_CLIPCHILDREN);
    // On the screen A covers (20, 20) to (70, 60) and B covers (50, 40) to (100, 80). The probes
    // below are picked from this: (25, 25) is in A alone, (55, 45) in both, (95, 75) in B alone,
    // (12, 12) in the form and (5, 5) outside everything.
    HWND A = Child(Form, Bounds(10, 10, 50, 40), WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND B = Child(Form, Bounds(40, 30, 50, 40), WS_VISIBLE | WS_CLIPSIBLINGS);
    PaintsWith(Form, 0x808080);
    PaintsWith(A, 0x0000FF);
    PaintsWith(B, 0xFF0000);
    ShowWindow(Form, SW_SHOW);
    PumpMessages();
    EXPECT_EQ(Painted(), (std::vector<HWND>{Form, A, B}));
    EXPECT_EQ(ScreenAt(12, 12), 0x808080u);
    EXPECT_EQ(ScreenAt(25, 25), 0xFF0000u);
    EXPECT_EQ(ScreenAt(55, 45), 0x0000FFu); // B is above A
    EXPECT_EQ(ScreenAt(95, 75), 0x0000FFu);
    EXPECT_EQ(ScreenAt(5, 5), 0x000000u);
    const std::vector<uint32_t> Screen = Null->Compose(Rect(0, 0, 140, 110));
    WritePng("painting-children", Screen, 140, 110);

    // Only what was invalidated is painted and presented again.
    Log.clear();
    const TRect Part = Rect(0, 0, 10, 10);
    InvalidateRect(B, &Part, false);
    PumpMessages();
    EXPECT_EQ(Painted(), (std::vector<HWND>{B}));
    // The rectangle was given in B's coordinates, while LastDirty is in those of the form, so it
    // starts at B's origin (40, 30).
    EXPECT_EQ(Null->NativeOf(Form)->LastDirty, (std::vector<TRect>{Bounds(40, 30, 10, 10)}));

    // A form without WS_CLIPCHILDREN paints over its children, which are painted again after it.
    SetWindowLongPtr(Form, GWL_STYLE, WS_POPUP);
    Log.clear();
    InvalidateRect(Form, nullptr, true);
    PumpMessages();
    EXPECT_EQ(Painted(), (std::vector<HWND>{Form, A, B}));
    // The form has painted this spot over, so the colour is back only because B painted again
    // after it.
    EXPECT_EQ(ScreenAt(55, 45), 0x0000FFu);
}

TEST_F(Painting, PaintComesWhenNothingElseIsPendingAndStopsWhileRedrawIsOff)
{
    HWND Form = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    HWND C = Child(Form, Bounds(0, 0, 50, 50));
    // Lets the first paints pass, so that the log below holds just what this test causes.
    PumpMessages();
    Recorded.push_back(WM_USER);
    Log.clear();
    InvalidateRect(Form, nullptr, true);
    PostMessage(Form, WM_USER, 0, 0);
    PumpMessages();
    // WM_USER was posted after the invalidation and still comes first. Then there are two pairs,
    // for the form and its child; the erase follows its WM_PAINT because it is sent while that
    // message is being handled.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND, WM_PAINT, WM_ERASEBKGND}));

    Log.clear();
    SendMessage(Form, WM_SETREDRAW, 0, 0);
    InvalidateRect(Form, nullptr, true);
    InvalidateRect(C, nullptr, true);
    PumpMessages();
    EXPECT_TRUE(Log.empty());
    // Switching redraw on again does not bring back what was invalidated meanwhile. Code that uses
    // this pair has to ask for the repaint itself, as the RedrawWindow call does.
    SendMessage(Form, WM_SETREDRAW, 1, 0);
    PumpMessages();
    EXPECT_TRUE(Log.empty());
    // RDW_UPDATENOW paints inside the call, so no pump is needed before the check.
    RedrawWindow(Form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(Painted(), (std::vector<HWND>{Form, C}));

    // Hidden windows are not painted; a validated one neither.
    Log.clear();
    ShowWindow(C, SW_HIDE);
    InvalidateRect(C, nullptr, false);
    ValidateRect(Form, nullptr);
    PumpMessages();
    EXPECT_TRUE(Painted().empty());
    TRect R;
    EXPECT_FALSE(GetUpdateRect(Form, &R, false));
}

TEST_F(Painting, FramesAreNonClientPaintAndTheWindowDCReachesThem)
{
    HWND Form = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    // Created hidden, so that the handlers are in place when SetWindowPos recomputes the frame and
    // shows the window.
    HWND Box = CreateWindowEx(0, u"TTestWindow", u"", WS_CHILD, 10, 10, 40, 40, Form, nullptr);
    Created.push_back(Box);
    Handlers[{Box, WM_NCCALCSIZE}] = [](WPARAM, LPARAM L) {
        // rgrc[0] comes in as the window's rectangle and goes out as that of the client area: 2
        // pixels off each side leave 36 by 36 of the 40 by 40.
        reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0].Inflate(-2, -2);
        return 0;
    };
    const HBRUSH Green = CreateSolidBrush(0x00FF00);
    Brushes.push_back(Green);
    Handlers[{Box, WM_NCPAINT}] = [&](WPARAM, LPARAM) {
        const HDC DC = GetWindowDC(Box);
        const TRect Whole = Rect(0, 0, 40, 40);
        // Covers the client area as well. The client paint comes later and lays red over that
        // part, which leaves green in the frame alone.
        FillRect(DC, &Whole, Green);
        ReleaseDC(Box, DC);
        return 0;
    };
    PaintsWith(Box, 0x0000FF);
    SetWindowPos(Box, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    PumpMessages();
    EXPECT_EQ(Seen(WM_NCPAINT).size(), 1u);
    // The box covers 10 to 49 in both directions: (11, 11) is the inner frame pixel, (12, 12) the
    // first client pixel and (49, 49) the last of the frame.
    EXPECT_EQ(ScreenAt(11, 11), 0x00FF00u);
    EXPECT_EQ(ScreenAt(12, 12), 0xFF0000u);
    EXPECT_EQ(ScreenAt(49, 49), 0x00FF00u);
}

TEST_F(Painting, DrawingOutsideWMPaintAndPrintingAWindowTree)
{
    HWND Form = this->Form(Bounds(0, 0, 60, 40), WS_POPUP | WS_VISIBLE);
    HWND C = Child(Form, Bounds(20, 10, 20, 20));
    PaintsWith(Form, 0x202020);
    PumpMessages();
    const HBRUSH White = CreateSolidBrush(0xFFFFFF);
    Brushes.push_back(White);
    const HDC DC = GetDC(C);
    // Larger than both windows on purpose, so that the clipping and not the rectangle sets the
    // limits.
    const TRect All = Rect(0, 0, 100, 100);
    FillRect(DC, &All, White);
    ReleaseDC(C, DC);
    PumpMessages();
    EXPECT_EQ(ScreenAt(25, 15), 0xFFFFFFu);
    EXPECT_EQ(ScreenAt(45, 15), 0x202020u); // clipped to the child

    // WM_PRINT with children paints the tree into any context: the child answers WM_PRINTCLIENT.
    const HBRUSH Blue = CreateSolidBrush(0xFF0000);
    Brushes.push_back(Blue);
    // The context to draw into arrives in wParam. Such a handler must not fetch one of its own, or
    // the output would miss the caller's buffer.
    Handlers[{Form, WM_PRINTCLIENT}] = [&](WPARAM W, LPARAM) {
        FillRect(HDC(W), &All, Blue);
        return 0;
    };
    Handlers[{C, WM_PRINTCLIENT}] = [&](WPARAM W, LPARAM) {
        FillRect(HDC(W), &All, White);
        return 0;
    };
    std::vector<uint32_t> Target(60 * 40, 0);
    // Rows are 240 bytes long: 60 pixels of 4 bytes.
    const HDC Print = CreateBufferDC(Target.data(), 60, 40, 240);
    SendMessage(Form, WM_PRINT, WPARAM(Print), PRF_CLIENT | PRF_CHILDREN);
    DeleteDC(Print);
    // Pixel (x, y) is at y * 60 + x. So (5, 0) is in the form, (25, 15) in the child, which spans
    // (20, 10) to (40, 30), and (25, 35) below it. The form's blue there shows that the child's
    // oversized fill was clipped and moved to its own origin.
    EXPECT_EQ(Target[5] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(Target[15 * 60 + 25] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Target[35 * 60 + 25] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(Painting, WindowRegionsShapeTheScreenAndTheInput)
{
    HWND Form = this->Form(Bounds(0, 0, 100, 100), WS_POPUP);
    PaintsWith(Form, 0xFFFFFF);
    // The window takes over the region, so the handle is neither kept nor deleted here.
    ASSERT_TRUE(SetWindowRgn(Form, CreateEllipticRgn(0, 0, 100, 100), true));
    ShowWindow(Form, SW_SHOW);
    PumpMessages();
    EXPECT_EQ(ScreenAt(50, 50), 0xFFFFFFu);
    // The corner pixel is about 68 from the centre (50, 50) and the radius is 50, so it is outside
    // the shape. The empty screen shows there, and neither hit test finds a window.
    EXPECT_EQ(ScreenAt(2, 2), 0x000000u);
    EXPECT_EQ(WindowFromPoint({2, 2}), nullptr);
    EXPECT_EQ(Null->NativeAt({2, 2}), 0u);
    EXPECT_EQ(WindowFromPoint({50, 50}), Form);
    WritePng("painting-region", Null->Compose(Rect(0, 0, 100, 100)), 100, 100);
    // A null region gives the window its full rectangle back, corners included.
    ASSERT_TRUE(SetWindowRgn(Form, nullptr, true));
    EXPECT_EQ(WindowFromPoint({2, 2}), Form);
}

TEST_F(Painting, LayeredWindowsShowTheirAlphaAndOpacity)
{
    Null->SetCompositor(true);
    HWND Below = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    PaintsWith(Below, 0x0000FF);
    HWND Menu = this->Form(Bounds(0, 0, 50, 50), WS_POPUP | WS_VISIBLE, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    PumpMessages();
    // Half-transparent white, premultiplied.
    std::vector<uint32_t> Pixels(40 * 40, 0x80808080);
    const HDC Source = CreateBufferDC(Pixels.data(), 40, 40, 160);
    const TPoint At{10, 10};
    const TSize Size{40, 40};
    // The constant opacity of 255 leaves the blending to the pixels' own alpha. Over the red
    // window, red becomes 0x80 + 0x7F = 0xFF while green and blue stay at 0x80, hence 0xFF8080.
    const BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The same call moves and sizes the window, from 50 by 50 at (0, 0) to 40 by 40 at (10, 10).
    // That is why (5, 5) shows the window below afterwards.
    ASSERT_TRUE(UpdateLayeredWindow(Menu, nullptr, &At, &Size, Source, nullptr, 0, &Blend, ULW_ALPHA));
    DeleteDC(Source);
    PumpMessages();
    // Half white over red.
    EXPECT_EQ(ScreenAt(20, 20), 0xFF8080u);
    EXPECT_EQ(ScreenAt(5, 5), 0xFF0000u);
    TRect R;
    GetWindowRect(Menu, R);
    EXPECT_EQ(R, Bounds(10, 10, 40, 40));
    // Opacity 0 takes effect in the composition, so the check needs no pump and no new picture.
    SetLayeredWindowAttributes(Menu, 0, 0, LWA_ALPHA);
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u);
}

TEST_F(Painting, ALayeredWindowTakesTheVisualOfTheCompositorThatRunsNow)
{
    Recorded = {WM_DWMCOMPOSITIONCHANGED};
    HWND Below = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    PaintsWith(Below, 0x0000FF);
    HWND Skin = this->Form(Bounds(0, 0, 60, 20), WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
    // Three columns of 20 pixels: alpha 0x40, 0x80 and 0xFF of premultiplied white.
    std::vector<uint32_t> Pixels(60 * 20);
    // I % 60 is the column, so the three bands run down all 20 rows.
    for (Integer I = 0; I < 60 * 20; ++I)
        Pixels[size_t(I)] = (I % 60) < 20 ? 0x40404040 : (I % 60) < 40 ? 0x80808080 : 0xFFFFFFFF;
    // Hands over the whole picture again after a switch of the compositor. The null position
    // leaves the window where it is.
    const auto Present = [&] {
        const HDC Source = CreateBufferDC(Pixels.data(), 60, 20, 240);
        const TSize Size{60, 20};
        const TPoint From{0, 0};
        const BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ASSERT_TRUE(UpdateLayeredWindow(Skin, nullptr, nullptr, &Size, Source, &From, 0, &Blend, ULW_ALPHA));
        DeleteDC(Source);
        PumpMessages();
    };
    Present();
    const auto Screen = [&] {
        return std::vector<uint32_t>{ScreenAt(10, 10), ScreenAt(30, 10), ScreenAt(50, 10)};
    };
    // No compositor: cut at alpha 128, what is left opaque; the cut-away part takes no clicks.
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{0xFF0000u, 0x808080u, 0xFFFFFFu}));
    // The first band has alpha 0x40 = 64, below the limit of 128, so the native hit goes to the
    // window beneath. The second has 0x80 = 128, which is just enough to be kept, and it shows its
    // premultiplied 0x808080 unblended.
    EXPECT_EQ(Null->NativeAt({10, 10}), Null->NativeHandleOf(Below));
    EXPECT_EQ(Null->NativeAt({30, 10}), Null->NativeHandleOf(Skin));
    WritePng("layered-without-compositor", Null->Compose(Rect(0, 0, 100, 40)), 100, 40);

    // The handle is stale once the compositor has changed, so it has to be looked up again after a
    // switch and not kept.
    const TNativeWindow Before = Null->NativeHandleOf(Skin);
    Null->SetCompositor(true);
    PumpMessages();
    EXPECT_NE(Null->NativeHandleOf(Skin), Before) << "made again with the translucent visual";
    ASSERT_TRUE(Null->NativeOf(Skin)->Visible);
    Present();
    // Now the bands are blended over red: 0x40 + 0xBF and 0x80 + 0x7F both fill the red channel,
    // green and blue keep 0x40 and 0x80, and the opaque band hides what is below.
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{0xFF4040u, 0xFF8080u, 0xFFFFFFu}));
    WritePng("layered-with-compositor", Null->Compose(Rect(0, 0, 100, 40)), 100, 40);
    // Both top-level windows hear of it; a plain window keeps its native window.
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                            [](const TRecorded& R) { return R.Msg == WM_DWMCOMPOSITIONCHANGED; }),
              2);

    Null->SetCompositor(false);
    PumpMessages();
    Present();
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{0xFF0000u, 0x808080u, 0xFFFFFFu}));

    // WS_EX_LAYERED switched on a live window makes its native window again too.
    HWND Plain = this->Form(Bounds(200, 0, 50, 50), WS_POPUP | WS_VISIBLE);
    PumpMessages();
    Null->SetCompositor(true);
    PumpMessages();
    // Taken after the compositor's change has been pumped, so that a new handle below can come
    // from the style alone.
    const TNativeWindow PlainBefore = Null->NativeHandleOf(Plain);
    SetWindowLongPtr(Plain, GWL_EXSTYLE, WS_EX_LAYERED);
    EXPECT_NE(Null->NativeHandleOf(Plain), PlainBefore);
    EXPECT_TRUE(Null->NativeOf(Plain)->Params.Layered);
    // The new native window has to take over the visible state, since nothing calls ShowWindow
    // again.
    EXPECT_TRUE(Null->NativeOf(Plain)->Visible);
}

TEST_F(Painting, AClientEdgeIsTwoSunkenPixelsOutsideTheClientArea)
{
    HWND Top = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    PaintsWith(Top, 0x0000FF);
    HWND Edged = CreateWindowEx(WS_EX_CLIENTEDGE, u"TTestWindow", u"", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30,
                                Top, nullptr);
    HWND Bordered = CreateWindowEx(WS_EX_CLIENTEDGE, u"TTestWindow", u"", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                   60, 10, 30, 30, Top, nullptr);
    PaintsWith(Edged, 0xFFFFFF);
    PaintsWith(Bordered, 0xFFFFFF);
    TRect Client;
    GetClientRect(Edged, Client);
    // The edge takes 2 pixels on each side: 40 by 30 becomes 36 by 26.
    EXPECT_EQ(Client, Rect(0, 0, 36, 26));
    GetClientRect(Bordered, Client);
    // WS_BORDER adds one pixel to the edge's two, so 30 loses 3 on each side and 24 remain.
    EXPECT_EQ(Client, Rect(0, 0, 24, 24));
    PumpMessages();
    WritePng("client-edge", Null->Compose(Rect(0, 0, 100, 50)), 100, 50);
    // Turns a system colour into its actual value, then swaps red and blue to get the form that
    // ScreenAt returns.
    const auto Rgb = [](TColor AColor) {
        const auto C = Cardinal(ColorToRGB(AColor));
        return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
    };
    // From the outside in, the upper left corner has the shadow and then the dark shadow, the
    // lower right one the highlight and then the light colour. The window covers 10 to 49 by 10 to
    // 39, so (49, 39) is its last pixel.
    EXPECT_EQ(ScreenAt(10, 10), Rgb(clBtnShadow));
    EXPECT_EQ(ScreenAt(11, 11), Rgb(cl3DDkShadow));
    EXPECT_EQ(ScreenAt(49, 39), Rgb(clBtnHighlight));
    EXPECT_EQ(ScreenAt(48, 38), Rgb(cl3DLight));
    EXPECT_EQ(ScreenAt(12, 12), 0xFFFFFFu);
    // The border line is outermost, the edge follows inside it, and the client area starts at 60 +
    // 1 + 2 = 63.
    EXPECT_EQ(ScreenAt(60, 10), Rgb(clWindowFrame));
    EXPECT_EQ(ScreenAt(61, 11), Rgb(clBtnShadow));
    EXPECT_EQ(ScreenAt(63, 13), 0xFFFFFFu);
    // The edge is the window's border for the hit test.
    EXPECT_EQ(SendMessage(Edged, WM_NCHITTEST, 0, MAKELPARAM(11, 11)), HTBORDER);
    // The hit test takes screen coordinates, which equal the parent's here because that window is
    // at (0, 0). One pixel further in than the edge, the client area begins.
    EXPECT_EQ(SendMessage(Edged, WM_NCHITTEST, 0, MAKELPARAM(12, 12)), HTCLIENT);
}

} // namespace

namespace {

// Adds nothing to the fixture; it gives the screen context's test a suite name of its own.
class ScreenDC : public Painting
{};

TEST_F(ScreenDC, CopiesTheScreenAsTheCompositorShowsItAndDrawsNothing)
{
    // A monitor left of the primary one: the screen's (0, 0) stays device (0, 0).
    Null->SetMonitors({{Bounds(0, 0, 320, 200), Bounds(0, 0, 320, 200), true, 96},
                       {Bounds(-160, 0, 160, 120), Bounds(-160, 0, 160, 120), false, 96}});
    HWND A = this->Form(Bounds(20, 30, 100, 60), WS_POPUP | WS_VISIBLE);
    // Straddles the border between the monitors at x = 0 and overlaps A from x = 20 to 40, so a
    // copy of this area checks negative coordinates and stacking together.
    HWND B = this->Form(Bounds(-40, 50, 80, 40), WS_POPUP | WS_VISIBLE);
    PaintsWith(A, 0x3060C0);
    PaintsWith(B, 0x20A040);
    // Painted, not yet presented: the screen's context presents it first.
    UpdateWindow(A);
    UpdateWindow(B);
    InvalidateRect(A, nullptr, false);
    PumpMessages();

    const HDC Screen = GetDC(nullptr);
    ASSERT_NE(Screen, nullptr);
    // GetPixel returns a colour in the byte order that PaintsWith took, so the value appears
    // unchanged here, while ScreenAt gives 0xC06030 for the same pixel.
    EXPECT_EQ(GetPixel(Screen, 25, 35), 0x3060C0u);
    EXPECT_EQ(GetPixel(Screen, -30, 60), 0x20A040u);

    const HDC Memory = CreateCompatibleDC(nullptr);
    const HBITMAP Copy = CreateCompatibleBitmap(Memory, 200, 100);
    // The old bitmap is kept, because Copy cannot be deleted while it is selected into the
    // context.
    const HGDIOBJ Old = SelectObject(Memory, Copy);
    // The source spans x from -60 to 140 and y from 20 to 120, which takes in both windows and
    // parts of both monitors.
    ASSERT_TRUE(BitBlt(Memory, 0, 0, 200, 100, Screen, -60, 20, SRCCOPY));
    TDCPixels Pixels;
    ASSERT_TRUE(GetDCPixels(Memory, Pixels));
    const std::vector<uint32_t> Expected = Null->Compose(Bounds(-60, 20, 200, 100));
    // Reads the 200 * 100 pixels in one run, which counts on four bytes a pixel and no padding
    // between rows.
    const std::vector<uint32_t> Got(reinterpret_cast<const uint32_t*>(Pixels.Bits),
                                    reinterpret_cast<const uint32_t*>(Pixels.Bits) + 200 * 100);
    EXPECT_EQ(Got, Expected);
    WritePng("ScreenDC.Copy", Got, 200, 100);

    // Drawing onto the screen changes nothing, on the screen or in what the context reads.
    const HBRUSH White = CreateSolidBrush(0xFFFFFF);
    Brushes.push_back(White);
    const TRect All = Rect(-160, 0, 320, 200);
    // The fill, the rectangle and the copy report success although they draw nothing; SetPixel is
    // the one that answers CLR_INVALID. A caller cannot tell from the first three that the screen
    // ignored it.
    EXPECT_TRUE(FillRect(Screen, &All, White));
    EXPECT_TRUE(Rectangle(Screen, 0, 0, 100, 100));
    EXPECT_EQ(SetPixel(Screen, 25, 35, 0xFFFFFF), CLR_INVALID);
    ASSERT_TRUE(BitBlt(Screen, 0, 0, 100, 100, Memory, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(Screen, 25, 35), 0x3060C0u);
    PumpMessages();
    EXPECT_EQ(ScreenAt(25, 35), 0xC06030u);
    EXPECT_EQ(ReleaseDC(nullptr, Screen), 1);

    // The desktop window's context is the screen's too.
    const HDC Desktop = GetWindowDC(GetDesktopWindow());
    ASSERT_NE(Desktop, nullptr);
    EXPECT_EQ(GetPixel(Desktop, 25, 35), 0x3060C0u);
    // The primary monitor ends at x = 320, so this point is on no monitor and has no colour.
    EXPECT_EQ(GetPixel(Desktop, 400, 10), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(GetDesktopWindow(), Desktop), 1);
    // The context was given back one line earlier, so releasing it again is refused with 0.
    EXPECT_EQ(ReleaseDC(nullptr, Desktop), 0);

    // Selecting the old bitmap returns Copy, now free of the context, and that is what gets
    // deleted. The context itself goes last.
    DeleteObject(SelectObject(Memory, Old));
    DeleteDC(Memory);
}

} // namespace
