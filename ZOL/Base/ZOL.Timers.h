#pragma once

// The program's timers. Every TZOLTimer is scheduled by the one TZOLTimerManager: ordinary timers are
// window timers of the manager's hidden window, in steps of 10 ms; timers under 1000 ms flagged
// HighResolution are watched by one background thread that measures time with the performance counter
// and, when one is due, makes the main thread fire it. Timer events run on the main thread (except
// those that ProcessTimers fires in its caller). A timer is scheduled from the moment one of its
// setters runs while it can run (enabled, an interval, an event) until the next change.

#include "ZOL.Generics.Collections.h"

#include "UI.Messages.h"

#include "RTL.Classes.h"
#include "RTL.Delegates.h"

#include <atomic>

class TZOLTimer : public TComponent
{
    RTL_CLASS(TZOLTimer, TComponent)
public:
    // Enabled, an interval of 1000 ms, nothing scheduled until a setter runs.
    explicit TZOLTimer(TComponent* AOwner);
    // Without owner, disabled, with the event and interval given.
    [[nodiscard]] static TZOLTimer* CreateEx(TNotifyEvent AOnTimer, Cardinal AInterval);
    // The manager forgets the timer.
    void BeforeDestruction() override;

    // Each setter reschedules the timer, so setting Enabled starts a new interval.
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    [[nodiscard]] bool HighResolution() const { return FHighResolution; }
    void SetHighResolution(bool Value);
    // Milliseconds; 0 is stored as 1. Rescheduled only when the value changes.
    [[nodiscard]] Cardinal Interval() const { return FInterval; }
    void SetInterval(Cardinal Value);
    [[nodiscard]] const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);

    TZOLTimer* Start();
    void Stop();
    // Stops and starts again, so that a whole interval begins now.
    void Restart();
    void Restart(Cardinal AInterval);

protected:
    // Whether the manager schedules the timer: an interval, enabled, and an event.
    virtual bool CanSetTimer();
    // Fires OnTimer.
    virtual void Timer();

private:
    friend class TZOLTimerManager;

    // Scheduling, guarded by the manager's lock.
    Int64 FNextTime = 0;
    UINT_PTR FTimerID = 0;
    bool FDue = false;

    std::atomic<bool> FEnabled = true;
    std::atomic<bool> FHighResolution = false;
    std::atomic<Cardinal> FInterval = 1000;
    TNotifyEvent FOnTimer;
};

// Schedules every timer of the process (no instances).
class TZOLTimerManager
{
public:
    TZOLTimerManager() = delete;

    // Takes the timer out of the schedule and, when it can run, puts it in again from now.
    static void UpdateTimer(TZOLTimer* ATimer);
    // Milliseconds of the performance counter.
    [[nodiscard]] static Int64 GetTimestamp();
    // Fires, in the calling thread, every scheduled timer of ATimerClass (of any class for nullptr) whose
    // time has come.
    static void ProcessTimers(TClass ATimerClass = nullptr);

private:
    friend class TZOLTimerManagerHighResolutionThread;
    struct TState;

    [[nodiscard]] static TState& State();
    static void Finalize(TState& AState);
    // Marks the timers of AList (of AFilter) whose time has come as due, schedules their next time, and
    // gives the earliest next time; AAnyDue tells whether a timer became due.
    static Int64 ScanDueTimes(const TZOLListOf<TZOLTimer*>& AList, Int64 ANow, TClass AFilter, bool& AAnyDue);
    static void FireDueTimers(TClass AFilter);
    // A window timer's WM_TIMER, or its timer procedure when there is no window.
    static void WindowTimer(UINT_PTR AID);
    static void TimerProc(HWND AWnd, UINT AMsg, UINT_PTR AID, Cardinal ATime);
};

// A timer that ticks for a list of items: DoTimer for each item, from the last to the first (an item
// may leave during the pass). It runs while it holds items.
template <class T> class TZOLTimerListOf : public TZOLTimer
{
    RTL_CLASS_INLINE(TZOLTimerListOf, TZOLTimer)
public:
    explicit TZOLTimerListOf(TComponent* AOwner) : TZOLTimer(AOwner), FItems(TZOLListOf<T>::Create()) {}
    ~TZOLTimerListOf() override { delete FItems; }

    // Nothing for an item already listed or one that CanAdd refuses; else the timer starts.
    void Add(const T& AItem)
    {
        if (FItems->Contains(AItem) || !CanAdd(AItem)) return;
        FItems->Add(AItem);
        Start();
    }
    // The timer stops with its last item.
    void Remove(const T& AItem)
    {
        if (FItems->Remove(AItem) >= 0 && FItems->Count() == 0) Stop();
    }
    [[nodiscard]] const TZOLListOf<T>& Items() const { return *FItems; }

protected:
    virtual bool CanAdd(const T&) { return true; }
    virtual void DoTimer(const T& AItem) = 0;

    bool CanSetTimer() override { return Enabled() && Interval() > 0; }
    void Timer() override
    {
        for (Integer I = FItems->Count() - 1; I >= 0; --I) {
            if (I >= FItems->Count()) continue;
            const T Item = FItems->Items(I);
            DoTimer(Item);
        }
    }

private:
    TZOLListOf<T>* FItems;
};
