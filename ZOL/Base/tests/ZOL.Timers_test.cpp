#include "ZOL.Timers.h"

#include "ZOL.Threading.h"

#include "TestLoop.h"

#include "UI.Timers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// A timer that counts its ticks and notes when they came (on the timer clock, relative to Origin).
class TTestTimer : public TZOLTimer
{
    RTL_CLASS_INLINE(TTestTimer, TZOLTimer)
public:
    using TZOLTimer::TZOLTimer;

    std::vector<UInt64> Ticks;
    UInt64 Origin = GetTimerClock();
    TZOLTimer* ToStop = nullptr;

    void Tick(TObject*)
    {
        Ticks.push_back(GetTimerClock() - Origin);
        if (ToStop) ToStop->Stop();
    }
    TNotifyEvent TickEvent() { return TNotifyEvent(this, &TTestTimer::Tick); }

protected:
    void Timer() override
    {
        if (!OnTimer()) Ticks.push_back(0); // scheduled although it should not be
        inherited::Timer();
    }
};

std::unique_ptr<TTestTimer> NewTimer(Cardinal AInterval, bool AHighResolution = false)
{
    std::unique_ptr<TTestTimer> Timer(TTestTimer::Create(nullptr));
    Timer->SetInterval(AInterval);
    Timer->SetHighResolution(AHighResolution);
    Timer->SetOnTimer(Timer->TickEvent());
    return Timer;
}

// Window timers run on the virtual clock: their ticks come at exact times without sleeping.
class WindowTimers : public testing::Test
{
protected:
    void SetUp() override { UseVirtualTimerClock(true); }
    void TearDown() override { UseVirtualTimerClock(false); }
};

TEST_F(WindowTimers, IntervalsRunInStepsOfTenMilliseconds)
{
    const std::map<Cardinal, UInt64> Periods = {{15, 20}, {25, 20}, {35, 40}, {4, 10}, {1500, 1500}};
    std::vector<std::unique_ptr<TTestTimer>> Timers;
    for (const auto& [Interval, Period] : Periods)
        Timers.push_back(NewTimer(Interval));
    ASSERT_TRUE(PumpUntil([&] { return Timers.back()->Ticks.size() >= 2; }));
    for (size_t I = 0; I < Timers.size(); ++I) {
        const UInt64 Period = Periods.at(Timers[I]->Interval());
        ASSERT_GE(Timers[I]->Ticks.size(), 2u) << Timers[I]->Interval();
        EXPECT_EQ(Timers[I]->Ticks[0], Period) << Timers[I]->Interval();
        EXPECT_EQ(Timers[I]->Ticks[1], 2 * Period) << Timers[I]->Interval();
    }
}

TEST_F(WindowTimers, WhatSchedulesATimer)
{
    std::unique_ptr<TTestTimer> Control = NewTimer(100);
    std::unique_ptr<TTestTimer> NoEvent(TTestTimer::Create(nullptr));
    NoEvent->SetInterval(10);
    std::unique_ptr<TTestTimer> Disabled = NewTimer(10);
    Disabled->Stop();
    // High resolution does not apply from 1000 ms on: a window timer, which the virtual clock runs.
    std::unique_ptr<TTestTimer> Long = NewTimer(1000, true);
    // CreateEx makes a disabled timer; a disabled test timer takes its ticks.
    std::unique_ptr<TTestTimer> Sink = NewTimer(10);
    Sink->Stop();
    std::unique_ptr<TZOLTimer> Created(TZOLTimer::CreateEx(Sink->TickEvent(), 30));
    EXPECT_FALSE(Created->Enabled());
    EXPECT_EQ(Created->Interval(), 30u);
    Created->SetInterval(0);
    EXPECT_EQ(Created->Interval(), 1u);

    ASSERT_TRUE(PumpUntil([&] { return Control->Ticks.size() >= 1; }));
    EXPECT_TRUE(NoEvent->Ticks.empty());
    EXPECT_TRUE(Disabled->Ticks.empty());
    EXPECT_TRUE(Sink->Ticks.empty());

    // Assigning the event of an enabled timer schedules it.
    NoEvent->Origin = GetTimerClock();
    NoEvent->SetOnTimer(NoEvent->TickEvent());
    ASSERT_TRUE(PumpUntil([&] { return !NoEvent->Ticks.empty(); }));
    EXPECT_EQ(NoEvent->Ticks[0], 10u);
    ASSERT_TRUE(PumpUntil([&] { return !Long->Ticks.empty(); }));
    EXPECT_EQ(Long->Ticks[0], 1000u);

    // Restart begins a whole interval anew.
    NoEvent->Stop();
    Control->Ticks.clear();
    Control->Origin = GetTimerClock();
    Control->Restart(50);
    ASSERT_TRUE(PumpUntil([&] { return !Control->Ticks.empty(); }));
    EXPECT_EQ(Control->Ticks[0], 50u);
}

TEST(TimerManager, AHandlerThatStopsAnotherTimerKeepsItFromFiringInThatPass)
{
    // Fired by ProcessTimers in the caller: a timer that was never fired is due at once.
    std::unique_ptr<TTestTimer> First = NewTimer(5000);
    std::unique_ptr<TTestTimer> Second = NewTimer(5000);
    std::unique_ptr<TTestTimer> Third = NewTimer(5000);
    First->ToStop = Second.get();
    TZOLTimerManager::ProcessTimers(TTestTimer::StaticClass());
    EXPECT_EQ(First->Ticks.size(), 1u);
    EXPECT_TRUE(Second->Ticks.empty());
    EXPECT_EQ(Third->Ticks.size(), 1u);
    // Not due again before its interval.
    TZOLTimerManager::ProcessTimers(TTestTimer::StaticClass());
    EXPECT_EQ(First->Ticks.size(), 1u);
}

TEST(TimerManager, HighResolutionTimersFireWithinTheirPeriodOnTheMainThread)
{
    ASSERT_FALSE(IsVirtualTimerClock());
    std::unique_ptr<TTestTimer> Timer = NewTimer(20, true);
    std::vector<Int64> Times;
    // Notes the thread and the time of each tick.
    struct TNote
    {
        std::vector<Int64>& Times;
        bool OnMain = true;
        void Tick(TObject*)
        {
            OnMain = OnMain && IsMainThread();
            Times.push_back(TZOLTimerManager::GetTimestamp());
        }
    } Note{Times};
    Timer->SetOnTimer(TNotifyEvent(&Note, &TNote::Tick));
    ASSERT_TRUE(PumpUntil([&] { return Times.size() >= 20; }));
    EXPECT_TRUE(Note.OnMain);
    // Once the thread's correction has settled, ticks come about every period.
    const Int64 LastFive = Times[19] - Times[14];
    EXPECT_LE(LastFive, 5 * 2 * 20);

    // Stopping the last one pauses the thread; the next one resumes it.
    Timer->Stop();
    Times.clear();
    EXPECT_FALSE(PumpUntil([] { return false; }, 100));
    EXPECT_TRUE(Times.empty());
    Timer->Start();
    ASSERT_TRUE(PumpUntil([&] { return Times.size() >= 3; }));
}

class TItemTimer : public TZOLTimerListOf<Integer>
{
    RTL_CLASS_INLINE(TItemTimer, TZOLTimerListOf<Integer>)
public:
    using TZOLTimerListOf::TZOLTimerListOf;
    std::vector<Integer> Done;

protected:
    bool CanAdd(const Integer& AItem) override { return AItem >= 0; }
    void DoTimer(const Integer& AItem) override
    {
        Done.push_back(AItem);
        if (AItem == 2) Remove(2); // an item leaves during the pass
    }
};

TEST_F(WindowTimers, ATimerListRunsWhileItHoldsItems)
{
    std::unique_ptr<TItemTimer> Timer(TItemTimer::Create(nullptr));
    Timer->SetInterval(10);
    Timer->Stop();
    Timer->Add(1);
    EXPECT_TRUE(Timer->Enabled());
    Timer->Add(1);
    Timer->Add(-1);
    Timer->Add(2);
    Timer->Add(3);
    EXPECT_EQ(Timer->Items().Count(), 3);
    ASSERT_TRUE(PumpUntil([&] { return Timer->Done.size() >= 5; }));
    EXPECT_EQ(Timer->Done, (std::vector<Integer>{3, 2, 1, 3, 1}));

    Timer->Remove(3);
    Timer->Remove(1);
    EXPECT_FALSE(Timer->Enabled());
    Timer->Add(4);
    EXPECT_TRUE(Timer->Enabled());
    Timer->Done.clear();
    ASSERT_TRUE(PumpUntil([&] { return !Timer->Done.empty(); }));
    EXPECT_EQ(Timer->Done[0], 4);
}

} // namespace
