/*
 * Carries posted and sent messages to the GUI thread and gives that thread one wait for everything
 * that can wake it. Posts and sends from other threads go through TMessageQueue, whose lock guards
 * both lists, the quit flag and the Done flag of each sender. PeekMessage tries the sources in
 * their order of priority, and GetMessage alternates it with WaitForInput until a message turns
 * up. HasInput has to test the same sources that PeekMessage reads, or the wait would sleep over
 * input or return for nothing. Window procedures, hooks and watch procedures run without the
 * queue's lock, so they may post, send or read messages themselves.
 */
#include "UI.MessageQueue.h"

#include "UI.Hooks.h"
#include "UI.Input.h"
#include "UI.NativeWindows.h"
#include "UI.Painting.h"
#include "UI.Timers.h"
#include "UI.WindowBackend.h"
#include "UI.WindowTree.h"
#include "UI.Windows.h"

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"
#include "RTL.Threads.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <vector>

namespace {

// Which messages a reader asks for.
struct TFilter
{
    HWND Wnd = nullptr;
    UINT Min = 0;
    UINT Max = 0;

    [[nodiscard]] bool Admits(UINT AMsg) const
    {
        // Both bounds must be 0 to read everything. With Min 0x0200 and Max 0 no number passes,
        // since none is both at least 0x0200 and at most 0.
        return (Min == 0 && Max == 0) || (AMsg >= Min && AMsg <= Max);
    }
    [[nodiscard]] bool Admits(const MSG& AMsg) const
    {
        return (!Wnd || AMsg.hwnd == Wnd) && Admits(AMsg.message);
    }
};

// A message on its way from another thread. It lives on the sender's stack and the queue holds a
// pointer to it, so nothing may touch it once Done is set and the lock is released.
struct TSentMessage
{
    HWND Wnd;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
    bool Done = false;
};

LRESULT CallWindow(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    // Looked up at each call, so a window procedure that was replaced meanwhile takes effect with
    // the next message.
    const auto Proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(AWnd, GWLP_WNDPROC));
    return Proc ? Proc(AWnd, AMsg, AWParam, ALParam) : 0;
}

[[nodiscard]] bool IsSignalled(THandle AHandle)
{
    return WaitForSingleObject(AHandle, 0) == WAIT_OBJECT_0;
}

// Never destroyed: other threads may still post while the program exits.
class TMessageQueue
{
public:
    static TMessageQueue& Instance()
    {
        static auto* Queue = new TMessageQueue;
        return *Queue;
    }

    bool Post(const MSG& AMsg)
    {
        {
            std::lock_guard Lock(FLock);
            // Checked under the queue's lock: a window destroyed meanwhile has its messages dropped after
            // this.
            if (AMsg.hwnd && !IsWindow(AMsg.hwnd)) return false;
            FPosted.push_back(AMsg);
        }
        FWake.SetEvent();
        return true;
    }

    void PostQuit(Integer AExitCode)
    {
        {
            std::lock_guard Lock(FLock);
            // A flag, not an entry in FPosted: messages posted after this call still come out
            // before WM_QUIT, and two calls before it is read give a single WM_QUIT with the later
            // exit code.
            FQuit = true;
            FExitCode = AExitCode;
        }
        FWake.SetEvent();
    }

    // From a thread other than the GUI thread: waits until the GUI thread has answered.
    LRESULT Send(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
    {
        TSentMessage Sent{AWnd, AMsg, AWParam, ALParam};
        {
            std::lock_guard Lock(FLock);
            // Tested under the lock that Forget takes too, so that a message for a dying window is
            // either refused here or found and released there.
            if (!IsWindow(AWnd)) return 0;
            FSent.push_back(&Sent);
        }
        FWake.SetEvent();
        std::unique_lock Lock(FLock);
        // Done may be set before the wait begins, and every sender shares this condition variable,
        // so the predicate decides and not the wake-up. Result is still 0 when Forget released the
        // sender.
        FSentDone.wait(Lock, [&] { return Sent.Done; });
        return Sent.Result;
    }

    // On the GUI thread: runs every waiting sent message, releasing each sender also when the window
    // procedure raises.
    void DeliverSent()
    {
        for (;;) {
            TSentMessage* Sent;
            {
                std::lock_guard Lock(FLock);
                if (FSent.empty()) return;
                // Taken out before it runs: a procedure that reads messages itself enters
                // DeliverSent again and must not find this one, and Forget must not release a
                // sender whose message is still in use here.
                Sent = FSent.front();
                FSent.pop_front();
            }
            // Its destructor runs at the end of each turn, after Result is stored. From then on
            // the sender may return, and its message is gone.
            struct TRelease
            {
                TMessageQueue& Queue;
                TSentMessage* Sent;
                ~TRelease() { Queue.Release(*Sent); }
            } Release{*this, Sent};
            UIDetail::CallWndProcHooks(Sent->Wnd, Sent->Msg, Sent->WParam, Sent->LParam, false);
            Sent->Result = CallWindow(Sent->Wnd, Sent->Msg, Sent->WParam, Sent->LParam);
        }
    }

    // The first posted message of the filter, then WM_QUIT.
    bool TakePosted(MSG& AMsg, const TFilter& AFilter, bool ARemove)
    {
        std::lock_guard Lock(FLock);
        auto It =
            std::find_if(FPosted.begin(), FPosted.end(), [&](const MSG& M) { return AFilter.Admits(M); });
        if (It != FPosted.end()) {
            AMsg = *It;
            if (ARemove) FPosted.erase(It);
            return true;
        }
        // WM_QUIT is tested by number alone, so a reader that asks for one window's messages gets
        // it too, unless its range leaves it out.
        if (!FQuit || !AFilter.Admits(WM_QUIT)) return false;
        AMsg = {nullptr, WM_QUIT, WPARAM(FExitCode), 0, Cardinal(GetTimerClock()), {}};
        if (ARemove) FQuit = false;
        return true;
    }

    // Looks without taking anything. Sent messages and main-thread calls count whatever the filter
    // says, because PeekMessage serves them before it applies its filter.
    [[nodiscard]] bool HasInput(Cardinal AMask, const TFilter& AFilter)
    {
        {
            std::lock_guard Lock(FLock);
            if ((AMask & QS_SENDMESSAGE) && !FSent.empty()) return true;
            if (AMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) {
                if (std::any_of(FPosted.begin(), FPosted.end(),
                                [&](const MSG& M) { return AFilter.Admits(M); }))
                    return true;
                if (FQuit && AFilter.Admits(WM_QUIT)) return true;
            }
        }
        if ((AMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) && IsSignalled(SyncEvent())) return true;
        if ((AMask & QS_INPUT) && UIDetail::HasInput(AFilter.Wnd, AFilter.Min, AFilter.Max)) return true;
        if ((AMask & QS_PAINT) && AFilter.Admits(WM_PAINT) && UIDetail::HasPaint(AFilter.Wnd)) return true;
        return (AMask & QS_TIMER) && AFilter.Admits(WM_TIMER) &&
               UIDetail::TakeDueTimer(AFilter.Wnd, false, nullptr);
    }

    void Forget(HWND AWnd)
    {
        std::lock_guard Lock(FLock);
        std::erase_if(FPosted, [&](const MSG& M) { return M.hwnd == AWnd; });
        std::erase_if(FSent, [&](TSentMessage* S) {
            if (S->Wnd != AWnd) return false;
            // Done is set while the lock is held, so the sender cannot return and end the
            // message's life before its pointer has left the list.
            S->Done = true;
            return true;
        });
        FSentDone.notify_all();
    }

    [[nodiscard]] THandle WakeHandle() const { return FWake.Handle(); }
    void ResetWake() { FWake.ResetEvent(); }
    void Wake() { FWake.SetEvent(); }

private:
    void Release(TSentMessage& ASent)
    {
        // Setting Done under the lock keeps the sender from missing the notification between its
        // test of Done and its sleep.
        std::lock_guard Lock(FLock);
        ASent.Done = true;
        FSentDone.notify_all();
    }

    std::mutex FLock;
    std::condition_variable FSentDone;
    std::deque<MSG> FPosted;
    std::deque<TSentMessage*> FSent;
    bool FQuit = false;
    Integer FExitCode = 0;
    TEvent FWake{true, false};
};

// The descriptors of AddFdWatch (GUI thread only).
std::map<int, std::function<void()>>& Watches()
{
    static std::map<int, std::function<void()>> Map;
    return Map;
}

// Runs the procedures of the watched descriptors that are readable now.
void ServeWatches()
{
    if (Watches().empty()) return;
    std::vector<pollfd> Fds;
    for (const auto& [Fd, Proc] : Watches())
        Fds.push_back({Fd, POLLIN, 0});
    if (poll(Fds.data(), Fds.size(), 0) <= 0) return;
    // A hang-up or an error also sets revents, though only POLLIN was asked for, so the procedure
    // runs for those as well.
    for (const pollfd& P : Fds)
        if (P.revents) {
            // Looked up again because an earlier procedure may have removed this watch. The copy
            // below keeps the function alive while it runs, even if it removes its own watch.
            auto It = Watches().find(P.fd);
            if (It != Watches().end()) {
                const std::function<void()> Proc = It->second;
                Proc();
            }
        }
}

// Brings the display up to date before a wait: its events into the queue, what was painted onto it.
void SyncDisplay()
{
    IWindowBackend* Backend = CurrentWindowBackend();
    if (!Backend) return;
    UIDetail::PresentAll();
    Backend->Flush();
    UIDetail::PumpDisplay();
}

// Milliseconds left of ATimeout since AStart, rounded up; INFINITE stays.
Cardinal TimeLeft(Cardinal ATimeout, std::chrono::steady_clock::time_point AStart)
{
    if (ATimeout == INFINITE) return INFINITE;
    // Whole milliseconds passed are rounded down, so the rest is rounded up: after 30.7 ms of 100
    // the result is 70, and the wait does not end early.
    const auto Passed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - AStart);
    return Passed.count() >= ATimeout ? 0 : Cardinal(ATimeout - Passed.count());
}

// The one wait of the GUI thread (see the header).
Cardinal WaitForInput(const THandle* AHandles, Cardinal ACount, Cardinal ATimeout, Cardinal AMask,
                      const TFilter& AFilter)
{
    TMessageQueue& Queue = TMessageQueue::Instance();
    std::vector<THandle> Handles(AHandles, AHandles + ACount);
    // The caller's handles stay in front, so their indices can be returned unchanged. With two of
    // them, the wake event is 2, SyncEvent (if waited for) is 3 and the descriptors start at 4.
    Handles.push_back(Queue.WakeHandle());
    if (AMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) Handles.push_back(SyncEvent());
    const bool Timers = (AMask & QS_TIMER) && AFilter.Admits(WM_TIMER);
    const auto Start = std::chrono::steady_clock::now();
    for (;;) {
        // Must come before the queue is examined: a post after this line sets the event again and
        // ends the wait below. Reset after the look, the event of a post in between would be lost
        // and the thread would sleep on.
        Queue.ResetWake();
        SyncDisplay();
        const bool Input = Queue.HasInput(AMask, AFilter);
        // Input at hand still goes through a wait of zero length, so that a signalled handle of
        // the caller is reported before it.
        Cardinal Timeout = Input ? 0 : TimeLeft(ATimeout, Start);
        const std::optional<UInt64> NextDue =
            Timers && !Input ? UIDetail::NextTimerDue(AFilter.Wnd) : std::nullopt;
        const bool HasDue = NextDue.has_value();
        const UInt64 Due = NextDue.value_or(0);
        bool TimerFirst = false;
        if (HasDue && IsVirtualTimerClock()) {
            // The virtual clock does not wait for a timer: it jumps to it when nothing else is ready.
            Timeout = 0;
            TimerFirst = true;
        } else if (HasDue) {
            const UInt64 Now = GetTimerClock();
            const UInt64 Left = Due > Now ? Due - Now : 0;
            // With 500 ms left and a timer due in 120, the wait is cut to 120 and its end means
            // the timer, not the caller's time-out. When both fall together, the caller's time-out
            // wins.
            if (Timeout == INFINITE || Left < Timeout) {
                Timeout = Cardinal(Left);
                TimerFirst = true;
            }
        }
        std::vector<int> Fds;
        if (IWindowBackend* Backend = CurrentWindowBackend(); Backend && Backend->ConnectionFd() >= 0)
            Fds.push_back(Backend->ConnectionFd());
        for (const auto& [Fd, Proc] : Watches())
            Fds.push_back(Fd);
        const Cardinal Result = WaitForObjectsAndFds(Handles.data(), Cardinal(Handles.size()), Fds.data(),
                                                     Cardinal(Fds.size()), Timeout);
        // Without handles of the caller the first test is never true, and only a failure returns
        // here.
        if (Result < WAIT_OBJECT_0 + ACount || Result == WAIT_FAILED) return Result;
        if (Input) return WAIT_OBJECT_0 + ACount;
        if (Result >= WAIT_OBJECT_0 + Handles.size() &&
            Result < WAIT_OBJECT_0 + Handles.size() + Fds.size()) {
            // Readable display events need no step of their own here: SyncDisplay reads them at
            // the start of the next turn.
            ServeWatches();
            continue;
        }
        // Any other result, such as the wake event or a timer that came due, leads to another
        // turn, where HasInput decides whether it matters to this caller.
        if (Result == WAIT_TIMEOUT && !TimerFirst) return WAIT_TIMEOUT;
        if (Result == WAIT_TIMEOUT && IsVirtualTimerClock()) UIDetail::AdvanceVirtualTimerClock(Due);
    }
}

// The windows a broadcast reaches: the top-level windows, topmost first.
std::vector<HWND> BroadcastTargets()
{
    UIDetail::TWindowTable& Table = UIDetail::TWindowTable::Instance();
    // The list is copied under the table's lock and used without it, so the procedures that a
    // broadcast runs may create or destroy windows.
    std::lock_guard Lock(Table.Lock);
    return Table.TopLevels;
}

// Takes the first input message of the filter that the hooks do not eat.
bool TakeHookedInput(MSG& AMsg, HWND AWnd, UINT AMin, UINT AMax, bool ARemove)
{
    while (UIDetail::TakeInput(AMsg, AWnd, AMin, AMax, ARemove)) {
        if (!UIDetail::InputHooksEat(AMsg, ARemove)) return true;
        // An eaten message that was only looked at is still in the queue and has to be taken out,
        // or the next turn would find it again.
        if (!ARemove) UIDetail::TakeInput(AMsg, AWnd, AMin, AMax, true);
    }
    return false;
}

} // namespace

// Posting and sending

bool PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == HWND_BROADCAST) {
        // Each window is posted to separately, and one destroyed since the list was copied is
        // passed over: the broadcast gives true regardless.
        for (HWND W : BroadcastTargets())
            PostMessage(W, Msg, wParam, lParam);
        return true;
    }
    if (TMessageQueue::Instance().Post({hWnd, Msg, wParam, lParam, Cardinal(GetTimerClock()), {}}))
        return true;
    SetLastError(EINVAL);
    return false;
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == HWND_BROADCAST) {
        for (HWND W : BroadcastTargets())
            SendMessage(W, Msg, wParam, lParam);
        return 0;
    }
    if (!IsWindow(hWnd)) {
        SetLastError(EINVAL);
        return 0;
    }
    // The GUI thread calls the procedure directly, as queueing the message would leave it waiting
    // for itself.
    if (UIDetail::IsGUIThread()) {
        UIDetail::CallWndProcHooks(hWnd, Msg, wParam, lParam, true);
        // A hook may have destroyed the window, so it is tested a second time.
        return IsWindow(hWnd) ? CallWindow(hWnd, Msg, wParam, lParam) : 0;
    }
    return TMessageQueue::Instance().Send(hWnd, Msg, wParam, lParam);
}

void PostQuitMessage(Integer nExitCode)
{
    TMessageQueue::Instance().PostQuit(nExitCode);
}

// Reading

bool PeekMessage(MSG& lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!UIDetail::IsGUIThread()) return false;
    TMessageQueue& Queue = TMessageQueue::Instance();
    // Sent messages and main-thread calls run on every call, even one that returns false or reads
    // with PM_NOREMOVE. The display is read after them, before input is looked for.
    Queue.DeliverSent();
    const bool Ran = CheckSynchronize();
    UIDetail::PumpDisplay();
    const TFilter Filter{hWnd, wMsgFilterMin, wMsgFilterMax};
    const bool Remove = (wRemoveMsg & PM_REMOVE) != 0;
    if (Ran && !hWnd && Filter.Admits(WM_NULL)) {
        // The calls count as a message taken, so that a loop looks at what they changed before it waits.
        lpMsg = {nullptr, WM_NULL, 0, 0, Cardinal(GetTimerClock()), UIDetail::LastPointerPos()};
        return true;
    }
    // The order of the operands is the order of priority: the first source that gives a message
    // keeps the later ones from being asked.
    if (Queue.TakePosted(lpMsg, Filter, Remove) ||
        TakeHookedInput(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, Remove) ||
        (Filter.Admits(WM_PAINT) && UIDetail::TakePaint(lpMsg, hWnd, Remove)) ||
        (Filter.Admits(WM_TIMER) && UIDetail::TakeDueTimer(hWnd, Remove, &lpMsg))) {
        UIDetail::CallGetMessageHooks(lpMsg, Remove);
        return true;
    }
    UIDetail::PresentAll();
    // A message that a watch procedure posts here is not returned by this call, which still gives
    // false; the next call finds it.
    ServeWatches();
    return false;
}

Integer GetMessage(MSG& lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!UIDetail::IsGUIThread()) {
        SetLastError(EPERM);
        return -1;
    }
    const TFilter Filter{hWnd, wMsgFilterMin, wMsgFilterMax};
    for (;;) {
        // The wait's return does not promise a message: it may have ended for a sent message,
        // which PeekMessage runs without returning it, or for input that a hook eats. Hence the
        // loop.
        if (PeekMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE))
            return lpMsg.message == WM_QUIT ? 0 : 1;
        if (WaitForInput(nullptr, 0, INFINITE, QS_ALLINPUT, Filter) == WAIT_FAILED) return -1;
    }
}

LRESULT DispatchMessage(const MSG& lpMsg)
{
    if (!UIDetail::IsGUIThread()) {
        SetLastError(EPERM);
        return 0;
    }
    if (lpMsg.message == WM_TIMER && lpMsg.lParam) {
        const auto Proc = reinterpret_cast<TIMERPROC>(lpMsg.lParam);
        // The timer may have been removed between taking and dispatching the message, so the
        // procedure runs only while it is known for this timer. The window procedure does not see
        // such a message in either case.
        if (UIDetail::IsTimerProc(lpMsg.hwnd, lpMsg.wParam, Proc))
            Proc(lpMsg.hwnd, WM_TIMER, lpMsg.wParam, lpMsg.time);
        return 0;
    }
    return lpMsg.hwnd ? CallWindow(lpMsg.hwnd, lpMsg.message, lpMsg.wParam, lpMsg.lParam) : 0;
}

// Waiting

bool WaitMessage()
{
    if (!UIDetail::IsGUIThread()) {
        SetLastError(EPERM);
        return false;
    }
    return WaitForInput(nullptr, 0, INFINITE, QS_ALLINPUT, {}) != WAIT_FAILED;
}

Cardinal MsgWaitForMultipleObjects(Cardinal nCount, const THandle* pHandles, Cardinal dwMilliseconds,
                                   Cardinal dwWakeMask)
{
    if (!UIDetail::IsGUIThread()) return WaitForObjectsAndFds(pHandles, nCount, nullptr, 0, dwMilliseconds);
    return WaitForInput(pHandles, nCount, dwMilliseconds, dwWakeMask, {});
}

bool AddFdWatch(int AFd, std::function<void()> AProc)
{
    if (!UIDetail::IsGUIThread() || AFd < 0 || !AProc) {
        SetLastError(EINVAL);
        return false;
    }
    // An existing watch of the descriptor stays as it is and the result is false, without a last
    // error being set.
    return Watches().try_emplace(AFd, std::move(AProc)).second;
}

bool RemoveFdWatch(int AFd)
{
    return UIDetail::IsGUIThread() && Watches().erase(AFd) > 0;
}

UINT RegisterWindowMessage(UnicodeStringView lpString)
{
    if (lpString.empty()) {
        SetLastError(EINVAL);
        return 0;
    }
    static std::mutex Lock;
    static std::map<UnicodeString, UINT> Numbers;
    std::lock_guard Guard(Lock);
    // The size is read before the insertion, so the first name gets 0xC000 and the second 0xC001.
    // A known name, in whatever letter case, keeps its number.
    auto [It, Added] = Numbers.try_emplace(UpperCase(UnicodeString(lpString)), UINT(0xC000 + Numbers.size()));
    // 0xFFFF goes to the 16384th name. The next would get 0x10000, so its entry is removed again,
    // which leaves the numbers already given valid.
    if (It->second > 0xFFFF) {
        Numbers.erase(It);
        SetLastError(ENOSPC);
        return 0;
    }
    return It->second;
}

void UIDetail::WakeQueue()
{
    TMessageQueue::Instance().Wake();
}

void UIDetail::ForgetWindow(HWND AWnd)
{
    TMessageQueue::Instance().Forget(AWnd);
}
