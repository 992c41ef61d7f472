/*
 * Tests drag detection, the stay-on-top switch, the non-client border and the cursor table on real
 * windows driven by simulated input. The fixture shows a form with a bordered panel, and most
 * tests queue input or messages first and then call the helper, whose own message loop picks them
 * up. Capture, queued messages and cursor slots are shared state, so tests clear what a step
 * leaves behind before the next step relies on it.
 */
#include "ZOL.UI.Cursors.h"

#include "TestWindows.h"

#include "UI.Controls.h"
#include "UI.Cursors.h"
#include "UI.Forms.h"
#include "UI.Screen.h"

#include <functional>

namespace {

// A panel with a 2-pixel non-client border; it notes the device contexts its border is painted with.
class TBorderPanel final : public TCustomControl
{
    RTL_CLASS_INLINE(TBorderPanel, TCustomControl)
public:
    using TCustomControl::TCustomControl;

    std::vector<LPARAM> BorderPaints;

    void Dispatch(TMessage& Message) override
    {
        // A WM_NCPAINT with a zero LParam goes to the helper, which is expected to come back with
        // a second WM_NCPAINT carrying a device context in LParam. That second message must be
        // caught here and not handed to the helper again.
        if (Message.Msg == WM_NCCALCSIZE)
            zoHandleNonClientBorder(this, Message);
        else if (Message.Msg == WM_NCPAINT && Message.LParam == 0)
            zoHandleNonClientBorder(this, Message);
        else if (Message.Msg == WM_NCPAINT)
            BorderPaints.push_back(Message.LParam);
        else
            TCustomControl::Dispatch(Message);
    }
};

class WindowHelpers : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // Owner owns both the form and the panel, so the panel object survives being taken off its
        // parent and one delete cleans up everything.
        Owner = TComponent::Create(nullptr);
        Host = TCustomForm::Create(Owner);
        Host->SetBounds(100, 100, 400, 300);
        Panel = TBorderPanel::Create(Owner);
        Panel->SetBounds(10, 10, 200, 100);
        Panel->SetParent(Host);
        Host->SetVisible(true);
        PumpMessages();
    }
    void TearDown() override
    {
        // The controls go before the base class tears down the window environment they live in.
        delete Owner;
        TWindowTest::TearDown();
    }

    // The screen point of a panel point.
    [[nodiscard]] TPoint OnPanel(Integer X, Integer Y) const { return Panel->ClientToScreen(TPoint{X, Y}); }
    // zoCheckStartDrag with a press at (50, 50) of the panel and a threshold of 4, after AUser acted.
    bool CheckAfter(const std::function<void()>& AUser)
    {
        // The user acts before the check starts, so the messages are already waiting when its loop
        // begins and the test never blocks on missing input.
        AUser();
        return zoCheckStartDrag(Panel, 50, 50, 4);
    }

    TComponent* Owner = nullptr;
    TCustomForm* Host = nullptr;
    TBorderPanel* Panel = nullptr;
};

// The square is half open, as with PtInRect. For a press at 50 and a threshold of 4 it covers 46
// to 53, so a move of -4 lands on 46 and stays inside, while +4 lands on 54 and starts the drag.
TEST_F(WindowHelpers, ADragStartsWhenThePointerLeavesTheSquareWithItsLeftAndTopEdgesInside)
{
    struct TCase
    {
        TPoint Move;
        bool Starts;
    };
    // Corners follow from the two axes together: (-4, -4) is still inside, but (4, -4) is outside
    // because of its x alone.
    const TCase Cases[] = {{{3, 0}, false},  {{4, 0}, true},    {{0, 4}, true},  {{-4, 0}, false},
                           {{0, -4}, false}, {{-5, 0}, true},   {{0, -5}, true}, {{3, -4}, false},
                           {{-4, 3}, false}, {{-4, -4}, false}, {{4, -4}, true}, {{40, 40}, true}};
    for (const TCase& C : Cases) {
        const bool Started = CheckAfter([&] {
            Null->MouseMove(OnPanel(50 + C.Move.X, 50 + C.Move.Y));
            // The release ends the check for moves that stay inside the square; without it those
            // cases would have nothing to end the loop.
            Null->MouseUp(TMouseButton::mbLeft, OnPanel(50 + C.Move.X, 50 + C.Move.Y));
        });
        EXPECT_EQ(Started, C.Starts) << C.Move.X << "," << C.Move.Y;
        // Whatever the outcome, the check must give the mouse capture back.
        EXPECT_EQ(GetCapture(), nullptr) << C.Move.X << "," << C.Move.Y;
        // A started drag returns at the move and can leave the release unread; draining it keeps
        // it from ending the next case early.
        PumpMessages();
    }
}

TEST_F(WindowHelpers, ButtonsAndTheWheelEndTheDragCheck)
{
    // Everything happens at (51, 51), one pixel from the press and well inside the square, so only
    // the button or wheel message can end the check.
    const std::function<void()> Users[] = {
        [&] { Null->MouseDown(TMouseButton::mbRight, OnPanel(51, 51)); },
        [&] { Null->Wheel(OnPanel(51, 51), -120); },
        [&] { Null->Wheel(OnPanel(51, 51), 120, true); },
        [&] { Null->MouseDown(TMouseButton::mbLeft, OnPanel(51, 51)); },
    };
    for (const auto& User : Users) {
        EXPECT_FALSE(CheckAfter(User));
        EXPECT_EQ(GetCapture(), nullptr);
        // Both buttons are released whichever one was pressed, so no round starts with a button
        // still down.
        Null->MouseUp(TMouseButton::mbRight, OnPanel(51, 51));
        Null->MouseUp(TMouseButton::mbLeft, OnPanel(51, 51));
        PumpMessages();
    }
}

TEST_F(WindowHelpers, TheDragCheckDispatchesOtherMessagesAndEndsWhenItLosesTheWindowOrTheCapture)
{
    // Private messages posted to a second window. They are handled only if the check's loop
    // dispatches messages that are not meant for the panel.
    constexpr UINT Take = WM_USER + 1, Destroy = WM_USER + 2;
    HWND Other = this->Form(Bounds(600, 100, 100, 100), WS_POPUP | WS_VISIBLE);
    Handlers[{Other, Take}] = [&](WPARAM, LPARAM) {
        SetCapture(Other);
        return 0;
    };
    // Another window takes the capture: false, and the capture stays where it went.
    EXPECT_FALSE(CheckAfter([&] { PostMessage(Other, Take, 0, 0); }));
    EXPECT_EQ(GetCapture(), Other);
    // The next check has to start with no window holding the capture.
    ReleaseCapture();

    // The control's window goes.
    Handlers[{Other, Destroy}] = [&](WPARAM, LPARAM) {
        // Without a parent the panel loses its window while the check is running, but the object
        // stays alive and can be put back on the form afterwards.
        Panel->SetParent(nullptr);
        return 0;
    };
    EXPECT_FALSE(CheckAfter([&] { PostMessage(Other, Destroy, 0, 0); }));

    // The program ends meanwhile: the loop above gets the quit message.
    Panel->SetParent(Host);
    // The check's loop swallows the quit message, so it must post it again with the same exit
    // code. GetMessage returns 0 for WM_QUIT, and the 3 must come through in wParam.
    EXPECT_FALSE(CheckAfter([] { PostQuitMessage(3); }));
    MSG Msg;
    EXPECT_EQ(GetMessage(Msg, nullptr, 0, 0), 0);
    EXPECT_EQ(Msg.wParam, 3u);
}

TEST_F(WindowHelpers, StayOnTopSwitchesWithoutActivatingAndOnlyWhenItChanges)
{
    // Only position changes are logged, so the size of Log counts how often the helper really
    // touched the window.
    Recorded = {WM_WINDOWPOSCHANGING};
    HWND Active = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    HWND W = this->Form(Bounds(200, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    SetForegroundWindow(Active);
    PumpMessages();
    // Showing and activating the windows logs entries of its own; they are dropped so that
    // counting starts at zero.
    Log.clear();
    // Neither call may move a window: W is already not topmost, and a null handle is ignored.
    zoSetWindowStayOnTop(W, false);
    zoSetWindowStayOnTop(nullptr, true);
    EXPECT_TRUE(Log.empty());
    zoSetWindowStayOnTop(W, true);
    EXPECT_EQ(Log.size(), 1u);
    EXPECT_NE(GetWindowLongPtr(W, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // Asking for the state the window already has adds no entry, so the count stays at 1.
    zoSetWindowStayOnTop(W, true);
    EXPECT_EQ(Log.size(), 1u);
    zoSetWindowStayOnTop(W, false);
    EXPECT_EQ(Log.size(), 2u);
    EXPECT_EQ(GetWindowLongPtr(W, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    PumpMessages();
    // The messages are pumped first, so a late activation of W would show up here.
    EXPECT_EQ(GetForegroundWindow(), Active);
}

TEST_F(WindowHelpers, TheNonClientBorderTakesTwoPixelsAndIsPaintedWithTheWindowsContext)
{
    // Two pixels go on each side: 200 - 4 = 196 and 100 - 4 = 96.
    EXPECT_EQ(Panel->ClientWidth(), 196);
    EXPECT_EQ(Panel->ClientHeight(), 96);
    // Showing the form may already have painted the border, so earlier entries are dropped before
    // the one paint that counts.
    Panel->BorderPaints.clear();
    Panel->Perform(WM_NCPAINT, 1, 0);
    ASSERT_EQ(Panel->BorderPaints.size(), 1u);
    EXPECT_NE(Panel->BorderPaints[0], 0);
}

TEST_F(WindowHelpers, TheProgramsCursorsComeFromItsResourcesAndTheSystemCursorsFillTheTable)
{
    TScreen* S = Screen();
    zoSetScreenCursor(-31, zoResourceModule(), u"CR_DRAGREMOVE");
    zoSetScreenCursor(-32, zoResourceModule(), u"CR_DRAGLINK");
    ASSERT_NE(S->Cursors(-31), nullptr);
    ASSERT_NE(S->Cursors(-32), nullptr);
    EXPECT_NE(S->Cursors(-31), S->Cursors(-32));
    // What cannot be loaded leaves the table as it was.
    zoSetScreenCursor(-31, zoResourceModule(), u"CR_NONE");
    // Three ways to fail: an unknown name, no module for a named resource, and a system cursor
    // looked up in the program's module. Slot -31 keeps its earlier cursor, and -33 and -34 stay
    // empty.
    zoSetScreenCursor(-33, nullptr, u"CR_DRAGLINK");
    zoSetScreenCursor(-34, zoResourceModule(), IDC_ARROW);
    EXPECT_NE(S->Cursors(-31), nullptr);
    EXPECT_EQ(S->Cursors(-33), nullptr);
    EXPECT_EQ(S->Cursors(-34), nullptr);

    // Shown over the form: a 32-bit arrow with the hot spot at its tip and a red badge.
    Null->MouseMove({300, 300});
    PumpMessages();
    S->SetCursor(TCursor(-31));
    PumpMessages();
    // The picture is read from the cursor the form's native window really shows, not from the
    // table.
    const TNullBackend::TCursorImage* Image = Null->CursorImage(Null->NativeOf(Host->Handle())->Cursor);
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->Width, 32);
    EXPECT_EQ(Image->HotSpot, (TPoint{0, 0}));
    EXPECT_EQ(Image->Pixels[0], 0xFF000000u);
    // Pixels are stored row by row, so 5 * 32 + 2 is column 2 of row 5, the white body of the
    // arrow.
    EXPECT_EQ(Image->Pixels[5 * 32 + 2], 0xFFFFFFFFu);
    const uint32_t Badge = Image->Pixels[20 * 32 + 23];
    EXPECT_EQ(Badge >> 24, 0xFFu);
    // Pixels are ARGB: a high red byte and a low blue byte are enough, which leaves room for
    // shading in the badge.
    EXPECT_GT((Badge >> 16) & 0xFF, 0xC0u);
    EXPECT_LT(Badge & 0xFF, 0x60u);
    WritePng("cursor-drag-remove", Image->Pixels, 32, 32);
    S->SetCursor(crDefault);

    zoInstallSystemCursors();
    const std::pair<TCursor, const Char*> Expected[] = {
        {crNo, IDC_NO},          {crAppStart, IDC_APPSTARTING}, {crHandPoint, IDC_HAND},
        {crHourGlass, IDC_WAIT}, {crSizeAll, IDC_SIZEALL},      {crSizeNESW, IDC_SIZENESW},
        {crSizeNS, IDC_SIZENS},  {crSizeNWSE, IDC_SIZENWSE},    {crSizeWE, IDC_SIZEWE},
        {crNoDrop, IDC_NO},      {crHSplit, IDC_SIZEWE},        {crVSplit, IDC_SIZENS}};
    // System cursors are shared, so loading one again yields the same handle and comparing handles
    // is enough.
    for (const auto& [Index, Name] : Expected)
        EXPECT_EQ(S->Cursors(Integer(Index)), LoadCursor(nullptr, Name)) << Integer(Index);
    // The drag cursor stays the window layer's own picture.
    EXPECT_EQ(S->Cursors(Integer(crDrag)), LoadCursor(HInstance(), u"CR_DRAG"));
    EXPECT_NE(S->Cursors(Integer(crDrag)), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_TRUE(zoLayeredWindowsAvailable());

    // The slots filled above are emptied again.
    for (Integer Index : {-31, -32})
        S->SetCursors(Index, nullptr);
}

} // namespace
