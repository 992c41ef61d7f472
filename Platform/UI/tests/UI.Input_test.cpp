#include "TestWindows.h"

#include "UI.Cursors.h"
#include "UI.Monitors.h"

#include "Graphics.DIBSections.h"

namespace {

using Input = TWindowTest;

TEST_F(Input, ClicksGoToTheDeepestChildInItsClientCoordinates)
{
    Recorded = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_SETCURSOR};
    HWND Top = Form(Bounds(100, 100, 400, 300), WS_POPUP | WS_VISIBLE);
    HWND Panel = Child(Top, Bounds(10, 10, 200, 200));
    HWND Button = Child(Panel, Bounds(20, 30, 50, 20));
    PumpMessages();
    Log.clear();
    Null->Click(TMouseButton::mbLeft, {135, 145});
    PumpMessages();
    const auto Downs = Seen(WM_LBUTTONDOWN);
    ASSERT_EQ(Downs.size(), 1u);
    EXPECT_EQ(Downs[0].Wnd, Button);
    EXPECT_EQ(PointFromLParam(Downs[0].LParam), Point(5, 5));
    EXPECT_EQ(Downs[0].WParam, MK_LBUTTON);
    EXPECT_EQ(Seen(WM_LBUTTONUP)[0].WParam, 0u);
    // WM_SETCURSOR before each mouse message, with the hit-test code and the message.
    const auto Cursors = Seen(WM_SETCURSOR);
    ASSERT_FALSE(Cursors.empty());
    EXPECT_EQ(Cursors[0].Wnd, Button);
    EXPECT_EQ(LOWORD(Cursors[0].LParam), HTCLIENT);
    // The parent is asked first by the default handling.
    EXPECT_NE(std::find_if(Log.begin(), Log.end(),
                           [&](const TRecorded& R) { return R.Msg == WM_SETCURSOR && R.Wnd == Top; }),
              Log.end());
}

TEST_F(Input, CaptureTakesEveryPointerEventAndAGrabHoldsOutsideTheWindows)
{
    Recorded = {WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED};
    HWND Top = Form(Bounds(100, 100, 200, 200), WS_POPUP | WS_VISIBLE);
    HWND Other = Form(Bounds(500, 500, 200, 200), WS_POPUP | WS_VISIBLE);
    HWND Button = Child(Top, Bounds(10, 10, 50, 50));
    EXPECT_EQ(SetCapture(Button), nullptr);
    EXPECT_EQ(GetCapture(), Button);
    EXPECT_EQ(Null->Grab(), Null->NativeHandleOf(Top));
    Null->MouseMove({600, 600});
    Null->MouseUp(TMouseButton::mbLeft, {50, 40});
    PumpMessages();
    // The release elsewhere moves the pointer there first.
    ASSERT_EQ(Seen(WM_MOUSEMOVE).size(), 2u);
    EXPECT_EQ(Seen(WM_MOUSEMOVE)[0].Wnd, Button);
    EXPECT_EQ(PointFromLParam(Seen(WM_MOUSEMOVE)[0].LParam), Point(490, 490));
    EXPECT_EQ(PointFromLParam(Seen(WM_LBUTTONUP)[0].LParam), Point(-60, -70));

    // Another window taking the capture tells the first; releasing tells the second.
    EXPECT_EQ(SetCapture(Other), Button);
    EXPECT_EQ(Seen(WM_CAPTURECHANGED).back().Wnd, Button);
    EXPECT_EQ(HWND(Seen(WM_CAPTURECHANGED).back().LParam), Other);
    ReleaseCapture();
    EXPECT_EQ(Seen(WM_CAPTURECHANGED).back().Wnd, Other);
    EXPECT_EQ(Null->Grab(), 0u);
    // Hiding the capture window releases the capture.
    SetCapture(Button);
    ShowWindow(Button, SW_HIDE);
    EXPECT_EQ(GetCapture(), Button);
    DestroyWindow(Button);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, DoubleClicksNeedTheClassStyleTheTimeAndTheSquare)
{
    Recorded = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN};
    HWND Top = Form(Bounds(0, 0, 400, 300), WS_POPUP | WS_VISIBLE);
    HWND Plain = Child(Top, Bounds(200, 0, 200, 300), WS_VISIBLE, u"TPlainWindow");
    struct TCase
    {
        TPoint Second;
        Cardinal Delay;
        UINT Expected;
    };
    for (const TCase& C : {TCase{{12, 12}, 100, WM_LBUTTONDBLCLK}, TCase{{15, 10}, 100, WM_LBUTTONDOWN},
                           TCase{{10, 10}, 501, WM_LBUTTONDOWN}, TCase{{210, 10}, 100, WM_LBUTTONDOWN}}) {
        Log.clear();
        const TPoint First = C.Second.X > 200 ? TPoint{210, 10} : TPoint{10, 10};
        Null->Click(TMouseButton::mbLeft, First);
        PumpMessages();
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + C.Delay);
        Null->Click(TMouseButton::mbLeft, C.Second);
        PumpMessages();
        ASSERT_EQ(Log.size(), 2u);
        EXPECT_EQ(Log[1].Msg, C.Expected) << C.Second.X << "," << C.Second.Y << " after " << C.Delay;
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    }
    // A third press starts again.
    Log.clear();
    for (int I = 0; I < 3; ++I)
        Null->Click(TMouseButton::mbLeft, {10, 10});
    PumpMessages();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
    (void)Plain;
}

TEST_F(Input, WheelsCarryTheirDeltaKeysAndScreenPosition)
{
    Recorded = {WM_MOUSEWHEEL, WM_MOUSEHWHEEL};
    HWND Top = Form(Bounds(100, 100, 400, 300), WS_POPUP | WS_VISIBLE);
    Null->KeyDown(VK_LCONTROL);
    Null->Wheel({150, 160}, -WHEEL_DELTA);
    Null->Wheel({150, 160}, WHEEL_DELTA, true);
    Null->KeyUp(VK_LCONTROL);
    PumpMessages();
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0].Wnd, Top);
    EXPECT_EQ(Integer(int16_t(HIWORD(Log[0].WParam))), -120);
    EXPECT_EQ(LOWORD(Log[0].WParam), MK_CONTROL);
    EXPECT_EQ(PointFromLParam(Log[0].LParam), Point(150, 160));
    EXPECT_EQ(Log[1].Msg, UINT(WM_MOUSEHWHEEL));
    EXPECT_EQ(Integer(int16_t(HIWORD(Log[1].WParam))), 120);
}

TEST_F(Input, TrackMouseEventPostsOneLeaveWhenThePointerGoes)
{
    Recorded = {WM_MOUSELEAVE};
    HWND Top = Form(Bounds(0, 0, 400, 300), WS_POPUP | WS_VISIBLE);
    HWND A = Child(Top, Bounds(0, 0, 100, 100));
    Null->MouseMove({10, 10});
    PumpMessages();
    TRACKMOUSEEVENT Track{24, TME_LEAVE, A, 0};
    ASSERT_TRUE(TrackMouseEvent(Track));
    Null->MouseMove({20, 20});
    PumpMessages();
    EXPECT_TRUE(Log.empty());
    Null->MouseMove({200, 20});
    Null->MouseMove({20, 20});
    PumpMessages();
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].Wnd, A);
    // Leaving the native window counts too; a window the pointer is not over gets its leave at once.
    TrackMouseEvent(Track);
    Null->MouseMove({900, 900});
    PumpMessages();
    EXPECT_EQ(Log.size(), 2u);
    TrackMouseEvent(Track);
    PumpMessages();
    EXPECT_EQ(Log.size(), 3u);
}

TEST_F(Input, KeysGoToTheFocusWindowAndTranslateIntoUtf16Characters)
{
    Recorded = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR};
    HWND Top = Form(Bounds(0, 0, 400, 300));
    ShowWindow(Top, SW_SHOW);
    HWND Edit = Child(Top, Bounds(0, 0, 100, 20));
    SetFocus(Edit);
    PumpMessages();
    Null->KeyDown(VK_LSHIFT);
    Null->KeyDown('A', u"A");
    Null->KeyUp('A');
    Null->KeyUp(VK_LSHIFT);
    Null->TypeText(u"\U0001F600");
    Null->KeyDown(VK_LMENU);
    Null->KeyDown('F', u"f");
    Null->KeyUp('F');
    Null->KeyUp(VK_LMENU);
    Null->KeyDown(VK_LEFT);
    Null->KeyDown(VK_LEFT);
    PumpMessages();
    std::vector<std::pair<UINT, WPARAM>> Got;
    for (const TRecorded& R : Log) {
        EXPECT_EQ(R.Wnd, Edit);
        Got.push_back({R.Msg, R.WParam});
    }
    EXPECT_EQ(Got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_SHIFT},
                                                         {WM_KEYDOWN, 'A'},
                                                         {WM_CHAR, 'A'},
                                                         {WM_KEYUP, 'A'},
                                                         {WM_KEYUP, VK_SHIFT},
                                                         {WM_CHAR, 0xD83D},
                                                         {WM_CHAR, 0xDE00},
                                                         {WM_SYSKEYDOWN, VK_MENU},
                                                         {WM_SYSKEYDOWN, 'F'},
                                                         {WM_SYSCHAR, 'f'},
                                                         {WM_SYSKEYUP, 'F'},
                                                         {WM_SYSKEYUP, VK_MENU},
                                                         {WM_KEYDOWN, VK_LEFT},
                                                         {WM_KEYDOWN, VK_LEFT}}));
    // Extended key, repeat and transition bits.
    const LPARAM Repeat = Log.back().LParam;
    EXPECT_TRUE(Repeat & (1 << 24));
    EXPECT_TRUE(Repeat & (1 << 30));
    EXPECT_FALSE(Log[Log.size() - 2].LParam & (1 << 30));
    EXPECT_TRUE(Log[3].LParam & (1u << 31));
    EXPECT_TRUE(Log[8].LParam & (1 << 29));
    EXPECT_TRUE(Log[11].LParam & (1 << 29)) << "Alt's own release is made with Alt";
}

TEST_F(Input, AltReleasedWithCtrlHeldIsAPlainKeyUp)
{
    Recorded = {WM_KEYUP, WM_SYSKEYUP};
    HWND Top = Form(Bounds(0, 0, 400, 300));
    ShowWindow(Top, SW_SHOW);
    SetFocus(Top);
    PumpMessages();
    Null->KeyDown(VK_LCONTROL);
    Null->KeyDown(VK_RMENU);
    Null->KeyUp(VK_RMENU);
    Null->KeyUp(VK_LCONTROL);
    PumpMessages();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_KEYUP, WM_KEYUP}));
}

TEST_F(Input, AModifierReleasedAfterItsFormWentIsUpAgain)
{
    // Released while the closed form's messages wait, and released with no window of the program left.
    for (bool AfterPump : {false, true}) {
        SCOPED_TRACE(AfterPump);
        HWND Top = Form(Bounds(0, 0, 400, 300));
        ShowWindow(Top, SW_SHOW);
        SetFocus(Top);
        PumpMessages();
        Null->KeyDown(VK_LCONTROL);
        Null->KeyDown(VK_LSHIFT);
        Null->MouseDown(TMouseButton::mbLeft, {50, 50});
        PumpMessages();
        ASSERT_LT(GetKeyState(VK_CONTROL), 0);
        if (AfterPump) {
            DestroyWindow(Top);
            PumpMessages();
            Null->KeyUp(VK_LCONTROL);
            Null->KeyUp(VK_LSHIFT);
            Null->MouseUp(TMouseButton::mbLeft, {50, 50});
        } else {
            Null->KeyUp(VK_LCONTROL);
            Null->KeyUp(VK_LSHIFT);
            Null->MouseUp(TMouseButton::mbLeft, {50, 50});
            // Routed to the form, not yet taken.
            MSG Msg;
            EXPECT_FALSE(PeekMessage(Msg, nullptr, WM_APP, WM_APP, PM_NOREMOVE));
            DestroyWindow(Top);
        }
        PumpMessages();
        if (AfterPump) {
            // The releases went to no window of the program: the next event tells.
            HWND Next = Form(Bounds(500, 0, 200, 200));
            ShowWindow(Next, SW_SHOW);
            Null->MouseMove({550, 50});
            PumpMessages();
        }
        EXPECT_GE(GetKeyState(VK_CONTROL), 0);
        EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
        EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
        EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
    }
}

TEST_F(Input, TheRightButtonAndTheMenuKeyAskForAContextMenuThroughTheParents)
{
    Recorded = {WM_CONTEXTMENU};
    HWND Top = Form(Bounds(100, 100, 400, 300));
    ShowWindow(Top, SW_SHOW);
    HWND Edit = Child(Top, Bounds(10, 10, 100, 20));
    SetFocus(Edit);
    PumpMessages();
    Null->Click(TMouseButton::mbRight, {120, 115});
    Null->KeyDown(VK_APPS);
    Null->KeyUp(VK_APPS);
    PumpMessages();
    ASSERT_EQ(Log.size(), 4u);
    EXPECT_EQ(Log[0].Wnd, Edit);
    EXPECT_EQ(Log[1].Wnd, Top);
    EXPECT_EQ(HWND(Log[1].WParam), Edit);
    EXPECT_EQ(PointFromLParam(Log[0].LParam), Point(120, 115));
    EXPECT_EQ(PointFromLParam(Log[2].LParam), Point(-1, -1));
}

TEST_F(Input, KeyStateFollowsTheMessagesTakenAndTheAsyncStateTheEvents)
{
    HWND Top = Form(Bounds(0, 0, 400, 300));
    ShowWindow(Top, SW_SHOW);
    PumpMessages();
    Null->KeyDown(VK_RCONTROL);
    Null->KeyDown(VK_CAPITAL);
    Null->KeyUp(VK_CAPITAL);
    MSG Msg;
    ASSERT_TRUE(PeekMessage(Msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_RCONTROL), 0);
    PumpMessages();
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState(VK_RCONTROL), 0);
    EXPECT_GE(GetKeyState(VK_LCONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    Byte State[256];
    ASSERT_TRUE(GetKeyboardState(State));
    EXPECT_EQ(State[VK_CONTROL] & 0x80, 0x80);
    Null->KeyUp(VK_RCONTROL);
    PumpMessages();
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(Input, DefaultSetCursorShowsTheClassCursorOnTheNativeWindow)
{
    const HCURSOR Hand = LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(Hand, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_HAND), Hand);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    ASSERT_NE(RegisterClass({0, &DefWindowProc, u"THandWindow", Hand}), 0);
    HWND Top = Form(Bounds(0, 0, 400, 300), WS_POPUP | WS_VISIBLE);
    HWND Link = CreateWindowEx(0, u"THandWindow", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, Top, nullptr);
    Null->MouseMove({10, 10});
    PumpMessages();
    EXPECT_EQ(GetCursor(), Hand);
    EXPECT_NE(Null->NativeOf(Top)->Cursor, 0u);
    // A cursor from monochrome planes: the hot spot and the image.
    const Word And[2] = {0x00FF, 0xFFFF};
    const Word Xor[2] = {0xFF00, 0x0000};
    const HCURSOR Mono = CreateCursor(nullptr, 1, 0, 16, 2, And, Xor);
    ASSERT_NE(Mono, nullptr);
    EXPECT_EQ(SetCursor(Mono), Hand);
    const TNullBackend::TCursorImage* Image = Null->CursorImage(Null->NativeOf(Top)->Cursor);
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->HotSpot, Point(1, 0));
    // The planes are bytes, first byte first: row 0 is AND FF 00 (transparent left) and XOR 00 FF
    // (white right); row 1 is all AND (transparent).
    EXPECT_EQ(Image->Pixels[0], 0u);
    EXPECT_EQ(Image->Pixels[8], 0xFFFFFFFFu);
    EXPECT_EQ(Image->Pixels[16], 0u);

    // A cursor from a bitmap: without alpha, the mask's black pixels are the opaque ones.
    void* Bits = nullptr;
    BITMAPINFO Info{};
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB};
    const HBITMAP Color = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, 0, 0);
    static_cast<uint32_t*>(Bits)[0] = 0x00123456;
    static_cast<uint32_t*>(Bits)[1] = 0x00654321;
    void* MaskBits = nullptr;
    const HBITMAP MaskBitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &MaskBits, 0, 0);
    static_cast<uint32_t*>(MaskBits)[1] = 0x00FFFFFF;
    const HICON Icon = CreateIconIndirect({false, 1, 0, MaskBitmap, Color});
    DeleteObject(Color);
    DeleteObject(MaskBitmap);
    ASSERT_NE(Icon, nullptr);
    SetCursor(Icon);
    Image = Null->CursorImage(Null->NativeOf(Top)->Cursor);
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->Pixels, (std::vector<uint32_t>{0xFF123456, 0}));
    EXPECT_TRUE(DestroyIcon(Icon));
    EXPECT_EQ(CreateIconIndirect({}), nullptr);
    EXPECT_TRUE(DestroyCursor(Mono));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_FALSE(DestroyCursor(Hand));
    DestroyWindow(Link);
    EXPECT_TRUE(UnregisterClass(u"THandWindow"));
    EXPECT_EQ(GetSystemMetrics(SM_CXCURSOR), 32);
}

TEST_F(Input, AltAloneOrWithACharacterAsksTheTopLevelWindowForItsMenu)
{
    Recorded = {WM_SYSCOMMAND};
    HWND Top = Form(Bounds(0, 0, 400, 300));
    ShowWindow(Top, SW_SHOW);
    HWND Edit = Child(Top, Bounds(0, 0, 100, 20));
    SetFocus(Edit);
    PumpMessages();
    Null->KeyDown(VK_LMENU);
    Null->KeyUp(VK_LMENU);
    Null->KeyDown(VK_LMENU);
    Null->KeyDown('F', u"f");
    Null->KeyUp('F');
    Null->KeyUp(VK_LMENU);
    // Another key in between that types nothing: no menu.
    Null->KeyDown(VK_LMENU);
    Null->KeyDown(VK_LEFT);
    Null->KeyUp(VK_LEFT);
    Null->KeyUp(VK_LMENU);
    PumpMessages();
    std::vector<std::pair<WPARAM, LPARAM>> Got;
    for (const TRecorded& R : Log) {
        EXPECT_EQ(R.Wnd, Top);
        Got.push_back({R.WParam, R.LParam});
    }
    EXPECT_EQ(Got, (std::vector<std::pair<WPARAM, LPARAM>>{{SC_KEYMENU, 0}, {SC_KEYMENU, 'f'}}));
}

} // namespace
