#include "TestWindows.h"

#include "Graphics.Brushes.h"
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
        Brushes.push_back(Brush);
        Handlers[{AWnd, WM_PAINT}] = [AWnd, Brush](WPARAM, LPARAM) {
            PAINTSTRUCT Paint;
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
        return Null->Compose(Bounds(X, Y, 1, 1))[0] & 0xFFFFFF;
    }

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
    EXPECT_EQ(Null->NativeOf(Form)->LastDirty, (std::vector<TRect>{Bounds(40, 30, 10, 10)}));

    // A form without WS_CLIPCHILDREN paints over its children, which are painted again after it.
    SetWindowLongPtr(Form, GWL_STYLE, WS_POPUP);
    Log.clear();
    InvalidateRect(Form, nullptr, true);
    PumpMessages();
    EXPECT_EQ(Painted(), (std::vector<HWND>{Form, A, B}));
    EXPECT_EQ(ScreenAt(55, 45), 0x0000FFu);
}

TEST_F(Painting, PaintComesWhenNothingElseIsPendingAndStopsWhileRedrawIsOff)
{
    HWND Form = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    HWND C = Child(Form, Bounds(0, 0, 50, 50));
    PumpMessages();
    Recorded.push_back(WM_USER);
    Log.clear();
    InvalidateRect(Form, nullptr, true);
    PostMessage(Form, WM_USER, 0, 0);
    PumpMessages();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND, WM_PAINT, WM_ERASEBKGND}));

    Log.clear();
    SendMessage(Form, WM_SETREDRAW, 0, 0);
    InvalidateRect(Form, nullptr, true);
    InvalidateRect(C, nullptr, true);
    PumpMessages();
    EXPECT_TRUE(Log.empty());
    SendMessage(Form, WM_SETREDRAW, 1, 0);
    PumpMessages();
    EXPECT_TRUE(Log.empty());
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
    HWND Box = CreateWindowEx(0, u"TTestWindow", u"", WS_CHILD, 10, 10, 40, 40, Form, nullptr);
    Created.push_back(Box);
    Handlers[{Box, WM_NCCALCSIZE}] = [](WPARAM, LPARAM L) {
        reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0].Inflate(-2, -2);
        return 0;
    };
    const HBRUSH Green = CreateSolidBrush(0x00FF00);
    Brushes.push_back(Green);
    Handlers[{Box, WM_NCPAINT}] = [&](WPARAM, LPARAM) {
        const HDC DC = GetWindowDC(Box);
        const TRect Whole = Rect(0, 0, 40, 40);
        FillRect(DC, &Whole, Green);
        ReleaseDC(Box, DC);
        return 0;
    };
    PaintsWith(Box, 0x0000FF);
    SetWindowPos(Box, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    PumpMessages();
    EXPECT_EQ(Seen(WM_NCPAINT).size(), 1u);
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
    const TRect All = Rect(0, 0, 100, 100);
    FillRect(DC, &All, White);
    ReleaseDC(C, DC);
    PumpMessages();
    EXPECT_EQ(ScreenAt(25, 15), 0xFFFFFFu);
    EXPECT_EQ(ScreenAt(45, 15), 0x202020u); // clipped to the child

    // WM_PRINT with children paints the tree into any context: the child answers WM_PRINTCLIENT.
    const HBRUSH Blue = CreateSolidBrush(0xFF0000);
    Brushes.push_back(Blue);
    Handlers[{Form, WM_PRINTCLIENT}] = [&](WPARAM W, LPARAM) {
        FillRect(HDC(W), &All, Blue);
        return 0;
    };
    Handlers[{C, WM_PRINTCLIENT}] = [&](WPARAM W, LPARAM) {
        FillRect(HDC(W), &All, White);
        return 0;
    };
    std::vector<uint32_t> Target(60 * 40, 0);
    const HDC Print = CreateBufferDC(Target.data(), 60, 40, 240);
    SendMessage(Form, WM_PRINT, WPARAM(Print), PRF_CLIENT | PRF_CHILDREN);
    DeleteDC(Print);
    EXPECT_EQ(Target[5] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(Target[15 * 60 + 25] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Target[35 * 60 + 25] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(Painting, WindowRegionsShapeTheScreenAndTheInput)
{
    HWND Form = this->Form(Bounds(0, 0, 100, 100), WS_POPUP);
    PaintsWith(Form, 0xFFFFFF);
    ASSERT_TRUE(SetWindowRgn(Form, CreateEllipticRgn(0, 0, 100, 100), true));
    ShowWindow(Form, SW_SHOW);
    PumpMessages();
    EXPECT_EQ(ScreenAt(50, 50), 0xFFFFFFu);
    EXPECT_EQ(ScreenAt(2, 2), 0x000000u);
    EXPECT_EQ(WindowFromPoint({2, 2}), nullptr);
    EXPECT_EQ(Null->NativeAt({2, 2}), 0u);
    EXPECT_EQ(WindowFromPoint({50, 50}), Form);
    WritePng("painting-region", Null->Compose(Rect(0, 0, 100, 100)), 100, 100);
    ASSERT_TRUE(SetWindowRgn(Form, nullptr, true));
    EXPECT_EQ(WindowFromPoint({2, 2}), Form);
}

TEST_F(Painting, LayeredWindowsShowTheirAlphaAndOpacity)
{
    HWND Below = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    PaintsWith(Below, 0x0000FF);
    HWND Menu = this->Form(Bounds(0, 0, 50, 50), WS_POPUP | WS_VISIBLE, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    PumpMessages();
    // Half-transparent white, premultiplied.
    std::vector<uint32_t> Pixels(40 * 40, 0x80808080);
    const HDC Source = CreateBufferDC(Pixels.data(), 40, 40, 160);
    const TPoint At{10, 10};
    const TSize Size{40, 40};
    const BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(Menu, nullptr, &At, &Size, Source, nullptr, 0, &Blend, ULW_ALPHA));
    DeleteDC(Source);
    PumpMessages();
    // Half white over red.
    EXPECT_EQ(ScreenAt(20, 20), 0xFF8080u);
    EXPECT_EQ(ScreenAt(5, 5), 0xFF0000u);
    TRect R;
    GetWindowRect(Menu, R);
    EXPECT_EQ(R, Bounds(10, 10, 40, 40));
    SetLayeredWindowAttributes(Menu, 0, 0, LWA_ALPHA);
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u);
}

} // namespace
