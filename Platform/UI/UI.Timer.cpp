/*
 * Turns a thread timer into a component's event. The setters, Loaded and BeforeDestruction all
 * lead to UpdateTimer, which drops the current thread timer and sets a new one if the conditions
 * hold. TimerProc receives just an id and finds its component through the RunningTimers map.
 */
#include "UI.Timer.h"

#include "UI.Application.h"
#include "UI.Timers.h"

#include <map>

RTL_PUBLISH(TTimer)
{
    P.Property(u"Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
    P.Property(u"Interval", &TTimer::Interval, &TTimer::SetInterval).Default(Cardinal(1000));
}

namespace {

// The running timers by the id of their thread timer.
std::map<UINT_PTR, TTimer*>& RunningTimers()
{
    static std::map<UINT_PTR, TTimer*> Timers;
    return Timers;
}

} // namespace

void TTimer::BeforeDestruction()
{
    // With this false, UpdateTimer only kills and unregisters, so a late tick cannot find the
    // destroyed object.
    FEnabled = false;
    UpdateTimer();
    inherited::BeforeDestruction();
}

void TTimer::Loaded()
{
    inherited::Loaded();
    UpdateTimer();
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value)
{
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
    // No equality test here, so assigning a handler restarts the period even if it is the same
    // one.
    FOnTimer = Value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    if (FTimerID) {
        KillTimer(nullptr, FTimerID);
        RunningTimers().erase(FTimerID);
        FTimerID = 0;
    }
    // Nothing starts during loading; Loaded calls this again afterwards.
    if (!FEnabled || FInterval == 0 || !FOnTimer || ComponentState().Contains(TComponentStateItem::csLoading))
        return;
    FTimerID = SetTimer(nullptr, 0, FInterval, &TTimer::TimerProc);
    if (FTimerID) RunningTimers()[FTimerID] = this;
}

void TTimer::TimerProc(HWND, UINT, UINT_PTR AID, Cardinal)
{
    const auto It = RunningTimers().find(AID);
    // A tick already taken from the queue may arrive after its timer was killed.
    if (It == RunningTimers().end()) return;
    TTimer* Timer = It->second;
    try {
        Timer->Timer();
    } catch (...) {
        // A handler that freed its timer leaves no sender.
        const auto Still = RunningTimers().find(AID);
        Application()->HandleException(Still != RunningTimers().end() && Still->second == Timer ? Timer
                                                                                                : nullptr);
    }
}

void TTimer::Timer()
{
    if (FOnTimer) FOnTimer(this);
}
