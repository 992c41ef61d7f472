/*
 * Drives the move and size loop with scripted mouse and key input and checks where the window ends
 * up and which messages it got. That loop waits for input while the test waits for the loop, so
 * the later input has to come from timers. Each test therefore queues its steps first, then
 * presses the button, then pumps until the steps have run. Skin supplies a window whose hit test
 * turns a press into a caption or corner drag, and the message log shows how the drag went.
 */
#include "UI.SizeMove.h"

#include "TestWindows.h"

#include <functional>

namespace {

// Steps run from timers while a loop of the program waits, each ADelay ms after the one before.
class TSteps
{
public:
    // Call this before the mouse press that starts the loop. The steps are static, so one script
    // runs at a time and a second Run replaces the first.
    static void Run(std::vector<std::pair<Cardinal, std::function<void()>>> ASteps)
    {
        Steps = std::move(ASteps);
        Next = 0;
        Schedule();
    }
    // True once the last step has been taken and no timer is pending. Next moves on before a step
    // runs, so this can already be true while the last step is still at work.
    [[nodiscard]] static bool Done() { return Next >= Steps.size() && !Timer; }

private:
    static void Schedule()
    {
        // Timer is 0 when Tick calls this, which asks for a new timer; after the last step nothing
        // is set and Timer stays 0.
        if (Next < Steps.size()) Timer = SetTimer(nullptr, Timer, Steps[Next].first, &Tick);
    }
    static void Tick(HWND, UINT, UINT_PTR, Cardinal)
    {
        // Window timers repeat, so this one is stopped by hand; each step has a delay of its own.
        KillTimer(nullptr, Timer);
        Timer = 0;
        // The step is copied out and the next one scheduled before it runs, so a step that waits
        // in a loop of its own does not hold up the ones after it.
        const auto Step = Steps[Next++].second;
        Schedule();
        Step();
    }
    static inline std::vector<std::pair<Cardinal, std::function<void()>>> Steps;
    static inline size_t Next = 0;
    static inline UINT_PTR Timer = 0;
};

class SizeMove : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Recorded = {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE,    WM_MOVING,     WM_SIZING,
                    WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_NCMOUSEMOVE};
    }
    // A window whose top 20 pixels are its caption and whose bottom-right 10 pixels size it.
    HWND Skin(const TRect& ABounds, Cardinal AStyle)
    {
        HWND W = Form(ABounds, AStyle);
        // The hit test gets screen coordinates. The corner is asked before the caption, so it wins
        // where the two overlap in a very low window. W is captured by value because the handler
        // is called after Skin has returned.
        Handlers[{W, WM_NCHITTEST}] = [W](WPARAM, LPARAM L) -> LRESULT {
            TPoint P = PointFromLParam(L);
            ScreenToClient(W, P);
            TRect Client;
            GetClientRect(W, Client);
            if (P.X >= Client.Right - 10 && P.Y >= Client.Bottom - 10) return HTBOTTOMRIGHT;
            return P.Y < 20 ? HTCAPTION : HTCLIENT;
        };
        ShowWindow(W, SW_SHOW);
        PumpMessages();
        // Showing the window is not part of what the tests compare, so its messages are dropped
        // here.
        Log.clear();
        return W;
    }
    // The recorded messages without WM_NCMOUSEMOVE and with runs of the same message cut to one,
    // so the result does not depend on how many times a drag step was reported.
    std::vector<UINT> LoopMessages()
    {
        std::vector<UINT> Result;
        for (UINT M : Messages())
            if (M != WM_NCMOUSEMOVE && (Result.empty() || Result.back() != M)) Result.push_back(M);
        return Result;
    }
};

TEST_F(SizeMove, ACaptionPressMovesTheWindowThroughTheWindowManager)
{
    HWND W = Skin(Bounds(100, 100, 300, 200), WS_POPUP);
    // Pressed at (110, 110) and released at (210, 170), the window goes 100 right and 60 down:
    // from (100, 100) to (200, 160), with its size unchanged.
    TSteps::Run({{10,
                  [&] {
                      Null->MouseMove({160, 140});
                  }},
                 {10,
                  [&] {
                      Null->MouseMove({210, 170});
                  }},
                 {10, [&] {
                      Null->MouseUp(TMouseButton::mbLeft, {210, 170});
                  }}});
    Null->MouseDown(TMouseButton::mbLeft, {110, 110});
    ASSERT_TRUE(PumpUntil([] { return TSteps::Done(); }));
    PumpMessages();
    TRect R;
    GetWindowRect(W, R);
    EXPECT_EQ(R, Bounds(200, 160, 300, 200));
    EXPECT_EQ(Null->NativeOf(W)->Bounds, R);
    EXPECT_EQ(LoopMessages(),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}));
    ASSERT_FALSE(Seen(WM_NCLBUTTONDOWN).empty());
    EXPECT_EQ(Seen(WM_NCLBUTTONDOWN)[0].WParam, WPARAM(HTCAPTION));
    EXPECT_EQ(PointFromLParam(Seen(WM_NCLBUTTONDOWN)[0].LParam), Point(110, 110));
}

TEST_F(SizeMove, WithoutAWindowManagerTheLoopSizesTheWindowAndSizingMayChangeThePlace)
{
    Null->SetWindowManager(false);
    HWND W = Skin(Bounds(100, 100, 300, 200), WS_POPUP);
    // The window keeps a width of at least 250.
    Handlers[{W, WM_SIZING}] = [](WPARAM AEdge, LPARAM L) -> LRESULT {
        EXPECT_EQ(AEdge, WPARAM(WMSZ_BOTTOMRIGHT));
        auto* R = reinterpret_cast<TRect*>(L);
        // The first step moves the mouse 95 left, which would put the right edge at 305 and the
        // width at 205; this line moves the edge back to 350.
        R->Right = std::max(R->Right, R->Left + 250);
        return 1;
    };
    // With this message recorded too, each WM_SIZING is parted from the next, so LoopMessages
    // keeps both rounds instead of folding them into one.
    Recorded.push_back(WM_WINDOWPOSCHANGING);
    TSteps::Run({{10,
                  [&] {
                      Null->MouseMove({300, 300});
                  }},
                 {10,
                  [&] {
                      Null->MouseMove({345, 330});
                  }},
                 {10, [&] {
                      Null->MouseUp(TMouseButton::mbLeft, {345, 330});
                  }}});
    // Client point (295, 195) lies in the 10-pixel corner. The release at (345, 330) is 50 left
    // and 35 down from here, so the corner goes from (400, 300) to (350, 335).
    Null->MouseDown(TMouseButton::mbLeft, {395, 295});
    ASSERT_TRUE(PumpUntil([] { return TSteps::Done(); }));
    PumpMessages();
    TRect R;
    GetWindowRect(W, R);
    EXPECT_EQ(R, Rect(100, 100, 350, 335));
    EXPECT_EQ(Null->NativeOf(W)->Bounds, R);
    EXPECT_EQ(LoopMessages(),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_SIZING, WM_WINDOWPOSCHANGING,
                                 WM_SIZING, WM_WINDOWPOSCHANGING, WM_EXITSIZEMOVE}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SizeMove, EscapePutsTheWindowBackAndADoubleClickOnTheCaptionMaximizes)
{
    Null->SetWindowManager(false);
    HWND W = Skin(Bounds(100, 100, 300, 200), WS_POPUP | WS_MAXIMIZEBOX);
    TSteps::Run({{10,
                  [&] {
                      Null->MouseMove({400, 400});
                  }},
                 {10,
                  [&] {
                      // Escape comes while the button is still down and the window has been
                      // dragged, so the old bounds can only return if the loop restores them.
                      Null->KeyDown(VK_ESCAPE);
                      Null->KeyUp(VK_ESCAPE);
                  }},
                 {10, [&] {
                      Null->MouseUp(TMouseButton::mbLeft, {400, 400});
                  }}});
    Null->MouseDown(TMouseButton::mbLeft, {110, 110});
    ASSERT_TRUE(PumpUntil([] { return TSteps::Done(); }));
    PumpMessages();
    TRect R;
    GetWindowRect(W, R);
    EXPECT_EQ(R, Bounds(100, 100, 300, 200));

    Log.clear();
    Null->SetWindowManager(true);
    // With the press below, the steps make down, up, down, up at one point, 10 ms apart: the
    // second press is the double click.
    TSteps::Run({{10,
                  [&] {
                      Null->MouseUp(TMouseButton::mbLeft, {110, 110});
                  }},
                 {10,
                  [&] {
                      Null->MouseDown(TMouseButton::mbLeft, {110, 110});
                  }},
                 {10, [&] {
                      Null->MouseUp(TMouseButton::mbLeft, {110, 110});
                  }}});
    Null->MouseDown(TMouseButton::mbLeft, {110, 110});
    ASSERT_TRUE(PumpUntil([] { return TSteps::Done(); }));
    PumpMessages();
    EXPECT_EQ(Seen(WM_NCLBUTTONDBLCLK).size(), 1u);
    EXPECT_TRUE(IsZoomed(W));
}

} // namespace
