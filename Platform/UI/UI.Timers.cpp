/*
 * Keeps the timers of windows and thread in one locked table, together with the clock they are
 * measured on. Nothing counts down: a timer is due once the clock reaches its Due, and
 * TakeDueTimer moves Due on when the message is removed. Due times are absolute, so they make
 * sense only on the clock they were computed with.
 */
#include "UI.Timers.h"

#include "UI.MessageQueue.h"
#include "UI.Windows.h"

#include "RTL.Clock.h"
#include "RTL.Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

struct TTimer
{
    HWND Wnd;
    UINT_PTR Id;
    Cardinal Period;
    UInt64 Due;
    TIMERPROC Proc;
};

// Never destroyed: other threads may still set or kill timers while the program exits.
struct TTimerTable
{
    static TTimerTable& Instance()
    {
        static auto* Table = new TTimerTable;
        return *Table;
    }

    // The caller holds Lock, and must not use the pointer after Timers changes, since adding or
    // erasing can move the elements.
    TTimer* Find(HWND AWnd, UINT_PTR AId)
    {
        auto It = std::find_if(Timers.begin(), Timers.end(),
                               [&](const TTimer& T) { return T.Wnd == AWnd && T.Id == AId; });
        return It == Timers.end() ? nullptr : &*It;
    }

    UINT_PTR NewThreadTimerId()
    {
        // Skips 0, which stands for no timer, and ids still in use, which can come up once the
        // counter has wrapped.
        while (NextThreadTimerId == 0 || Find(nullptr, NextThreadTimerId))
            ++NextThreadTimerId;
        return NextThreadTimerId++;
    }

    std::mutex Lock;
    std::vector<TTimer> Timers;
    UINT_PTR NextThreadTimerId = 1;
};

struct TTimerClock
{
    std::atomic<bool> Virtual{false};
    std::atomic<UInt64> VirtualNow{0};
};

TTimerClock& Clock()
{
    static TTimerClock Instance;
    return Instance;
}

} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    const Cardinal Period = std::clamp(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    TTimerTable& Table = TTimerTable::Instance();
    UINT_PTR Result;
    {
        std::lock_guard Lock(Table.Lock);
        // Checked under the timers' lock: a window destroyed meanwhile has its timers killed after this.
        if (hWnd && !IsWindow(hWnd)) return 0;
        const UInt64 Due = GetTimerClock() + Period;
        // A known timer is restarted in place, losing the part of its period that had passed.
        // Without a window, an id that is not found is ignored and a new one is chosen.
        if (TTimer* Timer = Table.Find(hWnd, nIDEvent); Timer && (hWnd || nIDEvent)) {
            Timer->Period = Period;
            Timer->Due = Due;
            Timer->Proc = lpTimerFunc;
        } else {
            const UINT_PTR Id = hWnd ? nIDEvent : Table.NewThreadTimerId();
            Table.Timers.push_back({hWnd, Id, Period, Due, lpTimerFunc});
            nIDEvent = Id;
        }
        // A window's timer may have id 0, but a result of 0 means failure, so 1 is returned for
        // it; the table still holds it under 0.
        Result = hWnd ? std::max<UINT_PTR>(nIDEvent, 1) : nIDEvent;
    }
    // Called with the table's lock released; a waiting reader has to look again, as this timer may
    // now be the first one due.
    UIDetail::WakeQueue();
    return Result;
}

bool KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    TTimerTable& Table = TTimerTable::Instance();
    std::lock_guard Lock(Table.Lock);
    TTimer* Timer = Table.Find(hWnd, uIDEvent);
    if (!Timer) {
        SetLastError(EINVAL);
        return false;
    }
    Table.Timers.erase(Table.Timers.begin() + (Timer - Table.Timers.data()));
    return true;
}

UInt64 GetTimerClock()
{
    const TTimerClock& C = Clock();
    return C.Virtual ? C.VirtualNow.load() : GetTickCount64();
}

void UseVirtualTimerClock(bool AEnabled)
{
    TTimerClock& C = Clock();
    if (AEnabled == C.Virtual) return;
    // Set before Virtual is switched on, so that a reader who sees the virtual clock also sees its
    // starting value.
    if (AEnabled) C.VirtualNow = GetTickCount64();
    C.Virtual = AEnabled;
}

bool IsVirtualTimerClock()
{
    return Clock().Virtual;
}

std::optional<UInt64> UIDetail::NextTimerDue(HWND AWnd)
{
    TTimerTable& Table = TTimerTable::Instance();
    std::lock_guard Lock(Table.Lock);
    std::optional<UInt64> Next;
    for (const TTimer& Timer : Table.Timers)
        if ((!AWnd || Timer.Wnd == AWnd) && (!Next || Timer.Due < *Next)) Next = Timer.Due;
    return Next;
}

bool UIDetail::TakeDueTimer(HWND AWnd, bool ARemove, MSG* AMsg)
{
    TTimerTable& Table = TTimerTable::Instance();
    std::lock_guard Lock(Table.Lock);
    const UInt64 Now = GetTimerClock();
    TTimer* Due = nullptr;
    for (TTimer& Timer : Table.Timers) {
        if (Timer.Due > Now || (AWnd && Timer.Wnd != AWnd)) continue;
        // On equal due times the timer that stands first in the table wins.
        if (!Due || Timer.Due < Due->Due) Due = &Timer;
    }
    if (!Due) return false;
    if (AMsg) *AMsg = {Due->Wnd, WM_TIMER, Due->Id, reinterpret_cast<LPARAM>(Due->Proc), Cardinal(Now), {}};
    // Counted from now, not from the old due time: a 100 ms timer due at 1000 but taken at 1350 is
    // next due at 1450. Without ARemove it stays due and is found again.
    if (ARemove) Due->Due = Now + Due->Period;
    return true;
}

bool UIDetail::IsTimerProc(HWND AWnd, UINT_PTR AIDEvent, TIMERPROC ATimerFunc)
{
    TTimerTable& Table = TTimerTable::Instance();
    std::lock_guard Lock(Table.Lock);
    const TTimer* Timer = Table.Find(AWnd, AIDEvent);
    return Timer && Timer->Proc == ATimerFunc;
}

void UIDetail::AdvanceVirtualTimerClock(UInt64 ATime)
{
    std::atomic<UInt64>& Now = Clock().VirtualNow;
    UInt64 Seen = Now;
    // Never moves the clock back: a failed exchange reloads Seen, and the loop ends once another
    // thread has reached or passed ATime.
    while (Seen < ATime && !Now.compare_exchange_weak(Seen, ATime)) {
    }
}

void UIDetail::KillWindowTimers(HWND AWnd)
{
    TTimerTable& Table = TTimerTable::Instance();
    std::lock_guard Lock(Table.Lock);
    std::erase_if(Table.Timers, [&](const TTimer& T) { return T.Wnd == AWnd; });
}
