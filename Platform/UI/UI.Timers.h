#pragma once

// Window timers and the clock they run by.
//
// A timer belongs to a window (hWnd, nIDEvent) or, set without a window, to the GUI thread (an id that
// SetTimer chooses). It is not a queued message: when the queue has nothing else for a reader, a due
// timer becomes a WM_TIMER (wParam the id, lParam the timer procedure or 0), and removing that message
// schedules its next period from then, so a late reader gets one message, not one per missed period.
// DispatchMessage calls the timer procedure when there is one, else the window procedure. Any thread may
// set and kill timers.
//
// The clock counts milliseconds on the monotonic tick count. Tests may switch it to a virtual clock that
// stands still until a wait of the GUI thread with nothing else to do jumps it to the next timer, however
// far away and whatever the wait's time-out, so timers fire at their exact times without sleeping.

#include "UI.Messages.h"

#include <optional>

inline constexpr Cardinal USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr Cardinal USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Starts or restarts a timer with a period of uElapse ms, held between USER_TIMER_MINIMUM and
// USER_TIMER_MAXIMUM. With a window: the timer nIDEvent of the window, result non-zero. Without: the
// thread timer nIDEvent when it exists, else a new one; the result is its id. 0 for an invalid window.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// False when there is no such timer.
bool KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// The timers' clock in milliseconds.
[[nodiscard]] UInt64 GetTimerClock();
// Switches to the virtual clock, starting where the real clock stands, or back. Switch while no timer runs.
void UseVirtualTimerClock(bool AEnabled);
[[nodiscard]] bool IsVirtualTimerClock();

namespace UIDetail {

// For the message queue: the earliest due time of the timers of AWnd (of every window and the thread for
// nullptr), if any.
[[nodiscard]] std::optional<UInt64> NextTimerDue(HWND AWnd);
// The earliest due timer of AWnd (of any window and the thread for nullptr) as its WM_TIMER message;
// with ARemove its next period starts now. False when none is due.
bool TakeDueTimer(HWND AWnd, bool ARemove, MSG* AMsg);
// Whether lpTimerFunc is the procedure of a live timer, so that dispatching it calls nothing else.
[[nodiscard]] bool IsTimerProc(HWND AWnd, UINT_PTR AIDEvent, TIMERPROC ATimerFunc);
// Moves the virtual clock forward to ATime.
void AdvanceVirtualTimerClock(UInt64 ATime);
// For DestroyWindow.
void KillWindowTimers(HWND AWnd);

} // namespace UIDetail
