#pragma once

// The GUI thread's message queue and the wait of its loop.
//
// The GUI thread (the main thread) owns the one queue. It holds, in this order of service:
//   1. messages that other threads send (SendMessage): the sender blocks until the GUI thread has run
//      the window procedure, which happens inside PeekMessage, GetMessage, WaitMessage and
//      MsgWaitForMultipleObjects; a send on the GUI thread itself calls the procedure at once;
//   2. the run-time layer's main-thread calls (TThread::Synchronize, Queue, ForceQueue), which count as
//      posted input: every PeekMessage and GetMessage runs those waiting (an exception from one passes
//      out of that call) and, when it ran any and its filter takes every window and WM_NULL, gives out a
//      WM_NULL for the thread, so that the caller's loop sees what they changed before it waits;
//   3. posted messages, first in first out (PostMessage from any thread), then WM_QUIT once
//      PostQuitMessage was called;
//   4. mouse and keyboard input (UI.Input.h), routed when it is taken;
//   5. WM_PAINT for windows whose update region is not empty (UI.Painting.h), made, not queued;
//   6. due timers (UI.Timers.h), made into WM_TIMER only when nothing else is pending.
// A post, a send or a main-thread call from another thread signals an eventfd that the wait polls.
//
// The wait: GetMessage, WaitMessage and MsgWaitForMultipleObjects all wait in one place. It reads the
// display's pending events (UI.WindowBackend.h) into the queue, presents what was painted, flushes the
// display, and then polls, in one poll(), the display's connection, the queue's eventfd, the run-time
// layer's SyncEvent, the descriptors of AddFdWatch and any handles of the caller, with the time-out cut
// to the next due timer. Modal loops and the GUI thread's waits for other threads nest it, so that sent
// messages, main-thread calls, input, painting and timers keep being served wherever the GUI thread
// waits. The wait is level-triggered: it returns at once while the queue holds input of the kinds
// asked for, whether or not a reader has seen it.
//
// Other threads have no queue: PeekMessage gives false there, GetMessage -1, and
// MsgWaitForMultipleObjects waits for the handles alone.

#include "UI.Messages.h"

#include "RTL.SyncObjs.h"

#include <functional>

// PeekMessage options
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Kinds of input for MsgWaitForMultipleObjects
inline constexpr Cardinal QS_KEY = 0x0001;
inline constexpr Cardinal QS_MOUSEMOVE = 0x0002;
inline constexpr Cardinal QS_MOUSEBUTTON = 0x0004;
inline constexpr Cardinal QS_POSTMESSAGE = 0x0008;
inline constexpr Cardinal QS_TIMER = 0x0010;
inline constexpr Cardinal QS_PAINT = 0x0020;
inline constexpr Cardinal QS_INPUT = 0x0407;
inline constexpr Cardinal QS_SENDMESSAGE = 0x0040;
inline constexpr Cardinal QS_ALLPOSTMESSAGE = 0x0100;
inline constexpr Cardinal QS_ALLINPUT = 0x04FF;

// Posting and sending
//
// HWND_BROADCAST as the window posts or sends to every top-level window (not message-only).
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(NativeInt(0xFFFF));
// Posts to a window, or to the GUI thread itself for hWnd nullptr; false for an invalid window.
bool PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Runs the window procedure on the GUI thread and gives its answer; 0 for an invalid window or one
// destroyed before the GUI thread came to the message. A sender that the GUI thread itself waits for
// (without serving its queue) deadlocks, as on any system with blocking sends.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(Integer nExitCode);
// The number of the message of this name (ASCII case ignored), the same for the same name in the whole
// process, from 0xC000 up; 0 for an empty name. Any thread.
[[nodiscard]] UINT RegisterWindowMessage(UnicodeStringView lpString);

// Reading
//
// The filter: hWnd nullptr reads messages of every window and of the thread, else that window's only;
// wMsgFilterMin and wMsgFilterMax 0 read every message, else those in the range. True when lpMsg got a
// message, which PM_REMOVE takes out of the queue.
bool PeekMessage(MSG& lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for a message of the filter and removes it: 1, 0 for WM_QUIT, -1 on failure.
Integer GetMessage(MSG& lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Posts WM_CHAR (WM_SYSCHAR) for the text that the key of a WM_KEYDOWN (WM_SYSKEYDOWN) just taken
// typed; false for other messages and keys that typed nothing.
bool TranslateMessage(const MSG& lpMsg);
// Calls the window procedure for the message (the timer procedure of a WM_TIMER that has one) and gives
// its answer; 0 for a message without a live window. Exceptions of the procedure pass out.
LRESULT DispatchMessage(const MSG& lpMsg);

// Waiting
//
// Waits until the queue holds input; false on failure.
bool WaitMessage();
// Waits until one of the nCount handles is signalled (WAIT_OBJECT_0 + its index), the queue holds input
// of a kind in dwWakeMask (WAIT_OBJECT_0 + nCount), or dwMilliseconds pass (WAIT_TIMEOUT). WAIT_FAILED
// on failure. Handles win over input, lower indices over higher ones.
[[nodiscard]] Cardinal MsgWaitForMultipleObjects(Cardinal nCount, const THandle* pHandles,
                                                 Cardinal dwMilliseconds, Cardinal dwWakeMask);

// Further sources of the loop: AProc runs on the GUI thread, inside the wait or a PeekMessage that
// finds nothing else, whenever AFd is readable. One watch per descriptor; GUI thread only.
bool AddFdWatch(int AFd, std::function<void()> AProc);
bool RemoveFdWatch(int AFd);

namespace UIDetail {

// Makes the wait look at the queue again (a timer was set, say).
void WakeQueue();
// For DestroyWindow: drops the messages posted to the window and releases the threads sending to it.
void ForgetWindow(HWND AWnd);

} // namespace UIDetail
