/*
 * Tests window timers and thread timers through the message queue, mostly on a virtual clock so
 * that the times can be compared exactly. Reading a message moves that clock on to the next due
 * timer, and dispatching it reaches TickingProc or TickingTimerProc, which note the window, the id
 * and the time in Ticks. TimesOf then gives the times of one timer counted from Start. The last
 * test leaves the fixture out and waits on the real clock.
 */
#include "UI.Timers.h"

#include "UI.MessageQueue.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct TTick
{
    HWND Wnd;
    UINT_PTR Id;
    UInt64 Time;
};

// Shared by both procedures, which have no way to reach the fixture; SetUp empties it for each
// test.
std::vector<TTick> Ticks;

LRESULT TickingProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM)
{
    if (Msg == WM_TIMER) Ticks.push_back({hWnd, wParam, GetTimerClock()});
    return 0;
}

void TickingTimerProc(HWND hWnd, UINT, UINT_PTR idEvent, Cardinal)
{
    Ticks.push_back({hWnd, idEvent, GetTimerClock()});
}

// Reads and dispatches ACount messages.
void Dispatch(int ACount)
{
    MSG Msg;
    for (int I = 0; I < ACount; ++I) {
        // A failed ASSERT leaves only this function, not the test that called it. With no message
        // and no timer due, GetMessage would wait, so ACount must not exceed what is coming.
        ASSERT_EQ(GetMessage(Msg, nullptr, 0, 0), 1);
        DispatchMessage(Msg);
    }
}

class Timers : public testing::Test
{
protected:
    void SetUp() override
    {
        Ticks.clear();
        UseVirtualTimerClock(true);
        // Read after the switch to the virtual clock, since the times in Ticks come from that
        // clock as well.
        Start = GetTimerClock();
        ASSERT_NE(RegisterClass({0, &TickingProc, u"TTicking"}), 0);
        Wnd = CreateWindowEx(0, u"TTicking", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
        Other = CreateWindowEx(0, u"TTicking", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    }
    void TearDown() override
    {
        // One test destroys Wnd itself, so the result is not checked. Both windows must be gone
        // before their class can be unregistered.
        DestroyWindow(Wnd);
        DestroyWindow(Other);
        EXPECT_TRUE(UnregisterClass(u"TTicking"));
        UseVirtualTimerClock(false);
    }

    // The subtraction is unsigned: whoever moves Start forward must clear Ticks first, or older
    // ticks wrap to huge values.
    std::vector<UInt64> TimesOf(UINT_PTR AId) const
    {
        std::vector<UInt64> Result;
        for (const TTick& T : Ticks)
            if (T.Id == AId) Result.push_back(T.Time - Start);
        return Result;
    }

    UInt64 Start = 0;
    HWND Wnd = nullptr;
    HWND Other = nullptr;
};

TEST_F(Timers, WindowTimersFireEveryPeriodOnTheVirtualClock)
{
    ASSERT_EQ(SetTimer(Wnd, 1, 25, nullptr), 1u);
    ASSERT_NE(SetTimer(Other, 2, 4, nullptr), 0u); // held at the 10 ms minimum
    // Eight messages by time: 10, 20, 25, 30, 40, 50 twice, and 60. Which timer goes first at 50
    // is left open, as each is compared on its own.
    Dispatch(8);
    EXPECT_EQ(TimesOf(1), (std::vector<UInt64>{25, 50}));
    EXPECT_EQ(TimesOf(2), (std::vector<UInt64>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(Ticks.back().Wnd, Other);

    // Setting a running timer again restarts it with the new period.
    SetTimer(Wnd, 1, 100, nullptr);
    EXPECT_TRUE(KillTimer(Other, 2));
    EXPECT_FALSE(KillTimer(Other, 2));
    Ticks.clear();
    Start = GetTimerClock();
    Dispatch(1);
    EXPECT_EQ(TimesOf(1), std::vector<UInt64>{100});
    EXPECT_TRUE(KillTimer(Wnd, 1));
}

TEST_F(Timers, ThreadTimersCallTheirProcedure)
{
    const UINT_PTR Id = SetTimer(nullptr, 0, 30, &TickingTimerProc);
    ASSERT_NE(Id, 0u);
    EXPECT_EQ(SetTimer(nullptr, Id, 40, &TickingTimerProc), Id); // the same timer, restarted
    const UINT_PTR Second = SetTimer(nullptr, 0, 50, &TickingTimerProc);
    EXPECT_NE(Second, Id);
    // The three ticks come at 40, 50 and 80; the first timer's old period of 30 leaves no trace.
    Dispatch(3);
    EXPECT_EQ(TimesOf(Id), (std::vector<UInt64>{40, 80}));
    EXPECT_EQ(TimesOf(Second), std::vector<UInt64>{50});
    EXPECT_EQ(Ticks[0].Wnd, nullptr);
    EXPECT_TRUE(KillTimer(nullptr, Id));
    EXPECT_TRUE(KillTimer(nullptr, Second));
    // A forged WM_TIMER calls no procedure that is not a live timer's.
    PostMessage(nullptr, WM_TIMER, Id, reinterpret_cast<LPARAM>(&TickingTimerProc));
    Dispatch(1);
    EXPECT_EQ(Ticks.size(), 3u);
}

TEST_F(Timers, ALateReaderGetsOneMessageAndPostedMessagesComeFirst)
{
    SetTimer(Wnd, 1, 10, nullptr);
    SetTimer(Other, 2, 100, nullptr);
    MSG Msg;
    // Waiting for the other window's timer lets the first one fall due nine times over.
    ASSERT_EQ(GetMessage(Msg, Other, 0, 0), 1);
    EXPECT_EQ(Msg.wParam, 2u);
    PostMessage(Wnd, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Msg.message, WM_USER);
    // Nothing read in this test so far was dispatched, so Ticks is still empty. The missed periods
    // left a single WM_TIMER, and the next peek finds nothing.
    ASSERT_TRUE(PeekMessage(Msg, Wnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(Msg.message, WM_TIMER);
    EXPECT_FALSE(PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE));
    Dispatch(1);
    EXPECT_EQ(TimesOf(1), std::vector<UInt64>{110});
}

TEST_F(Timers, DestroyingAWindowKillsItsTimers)
{
    SetTimer(Wnd, 1, 10, nullptr);
    DestroyWindow(Wnd);
    EXPECT_FALSE(KillTimer(Wnd, 1));
    EXPECT_EQ(SetTimer(Wnd, 1, 10, nullptr), 0u);
    // The timer is set from another thread but fires for the thread that reads the window's
    // messages. Had Wnd's timer outlived its window, its tick at 10 would have taken the one
    // dispatch below.
    std::thread([&] { EXPECT_NE(SetTimer(Other, 3, 20, nullptr), 0u); }).join();
    Dispatch(1);
    EXPECT_EQ(TimesOf(3), std::vector<UInt64>{20});
}

TEST(TimerClock, TheRealClockWaitsForTheTimer)
{
    ASSERT_FALSE(IsVirtualTimerClock());
    // Read first: a pause between the two calls must not count against the wait.
    const UInt64 Before = GetTimerClock();
    const UINT_PTR Id = SetTimer(nullptr, 0, 20, nullptr);
    MSG Msg;
    ASSERT_EQ(GetMessage(Msg, nullptr, 0, 0), 1);
    EXPECT_EQ(Msg.message, WM_TIMER);
    // Only a lower bound, so a slow machine cannot fail it; 19 rather than 20 leaves room for a
    // clock read in whole milliseconds.
    EXPECT_GE(GetTimerClock() - Before, 19u);
    EXPECT_TRUE(KillTimer(nullptr, Id));
}

} // namespace
