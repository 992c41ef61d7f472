#include "ZOL.Timers.h"

#include "ZOL.Threading.h"
#include "ZOL.Utils.Messaging.h"

#include "UI.MessageQueue.h"
#include "UI.Timers.h"

#include "RTL.Clock.h"

#include <algorithm>

// Measures the high-resolution timers and makes the main thread fire them. Its sleep correction grows
// while the main thread falls behind (the watchdog, a window timer, did not fire lately) and shrinks
// while it keeps up, so a busy main thread is not flooded.
class TZOLTimerManagerHighResolutionThread : public TZOLPauseableThread
{
    RTL_CLASS(TZOLTimerManagerHighResolutionThread, TZOLPauseableThread)
public:
    TZOLTimerManagerHighResolutionThread();
    ~TZOLTimerManagerHighResolutionThread() override;

    // Pausing also disables the watchdog.
    void SetPaused(bool APaused) override;

protected:
    void Execute() override;
    void TerminatedSet() override { FWake.SetEvent(); }

private:
    void WatchdogTimer(TObject*) { FLastAlive = TZOLTimerManager::GetTimestamp(); }

    Int64 FSleepCorrection = 33;
    TZOLTimer* FWatchdog;
    std::atomic<Int64> FLastAlive = 0;
    // Cuts a sleep short when the thread is terminated.
    TEvent FWake{true, false};
};

RTL_REGISTER_CLASS(TZOLTimer);
RTL_REGISTER_CLASS(TZOLTimerManagerHighResolutionThread);

namespace {

constexpr Cardinal HighResolutionLimit = 1000;
constexpr Int64 WatchdogInterval = 100;
constexpr Int64 LongestSleep = 1000;

// A window timer's period: the interval in steps of 10 ms, rounded to the nearest step with ties to
// even, at least one step.
Cardinal WindowTimerPeriod(Cardinal AInterval)
{
    Cardinal Steps = AInterval / 10;
    const Cardinal Rest = AInterval % 10;
    if (Rest > 5 || (Rest == 5 && Steps % 2 == 1)) ++Steps;
    return std::max<Cardinal>(Steps, 1) * 10;
}

} // namespace

// The manager's class state.
struct TZOLTimerManager::TState
{
    // Made off the main thread, the state has no window, and window timers run as thread timers.
    TState()
        : Window(IsMainThread() ? zoWndAlloc(TWndMethod(this, &TState::WndProc), u"TZOLTimerManager", true)
                                : nullptr)
    {}

    void WndProc(TMessage& AMessage)
    {
        if (AMessage.Msg == WM_TIMER)
            WindowTimer(AMessage.WParam);
        else if (AMessage.Msg == WM_NULL)
            FireDueTimers(nullptr);
        else
            zoWndDefaultProc(Window, AMessage);
    }

    // Every scheduled timer, and those of them that the thread watches.
    TZOLListOf<TZOLTimer*>* Active = TZOLListOf<TZOLTimer*>::Create();
    TZOLListOf<TZOLTimer*>* HighResolution = TZOLListOf<TZOLTimer*>::Create();
    TZOLCriticalSection Lock{nullptr, u"TZOLTimerManager.Lock"};
    HWND Window;
    TZOLTimerManagerHighResolutionThread* Thread = nullptr;
    // Ticks per second of the performance counter: 0 not yet asked, -1 unavailable.
    std::atomic<Int64> Frequency = 0;
    // Changes of the schedule since a firing loop last looked.
    std::atomic<Integer> ChangeCount = 0;
    bool Finalized = false;
};

namespace {

// Class start-up: the lists, the lock and the window exist before the first timer.
[[maybe_unused]] const Int64 TimerManagerStarted = TZOLTimerManager::GetTimestamp();

} // namespace

// TZOLTimer

TZOLTimer::TZOLTimer(TComponent* AOwner) : TComponent(AOwner) {}

TZOLTimer* TZOLTimer::CreateEx(TNotifyEvent AOnTimer, Cardinal AInterval)
{
    TZOLTimer* Timer = Create(nullptr);
    Timer->FEnabled = false;
    Timer->FOnTimer = AOnTimer;
    Timer->FInterval = AInterval;
    return Timer;
}

void TZOLTimer::BeforeDestruction()
{
    inherited::BeforeDestruction();
    SetEnabled(false);
}

void TZOLTimer::SetEnabled(bool Value)
{
    FEnabled = Value;
    TZOLTimerManager::UpdateTimer(this);
}

void TZOLTimer::SetHighResolution(bool Value)
{
    FHighResolution = Value;
    TZOLTimerManager::UpdateTimer(this);
}

void TZOLTimer::SetInterval(Cardinal Value)
{
    Value = std::max<Cardinal>(Value, 1);
    if (Value == FInterval) return;
    FInterval = Value;
    TZOLTimerManager::UpdateTimer(this);
}

void TZOLTimer::SetOnTimer(TNotifyEvent Value)
{
    FOnTimer = Value;
    TZOLTimerManager::UpdateTimer(this);
}

TZOLTimer* TZOLTimer::Start()
{
    SetEnabled(true);
    return this;
}

void TZOLTimer::Stop()
{
    SetEnabled(false);
}

void TZOLTimer::Restart()
{
    SetEnabled(false);
    SetEnabled(true);
}

void TZOLTimer::Restart(Cardinal AInterval)
{
    SetEnabled(false);
    SetInterval(AInterval);
    SetEnabled(true);
}

bool TZOLTimer::CanSetTimer()
{
    return FInterval > 0 && FEnabled && FOnTimer;
}

void TZOLTimer::Timer()
{
    if (FOnTimer) FOnTimer(this);
}

// TZOLTimerManager

TZOLTimerManager::TState& TZOLTimerManager::State()
{
    // Never freed, as timers may outlive the unit; its finalizer ends the thread and the window.
    static TState* Instance = new TState;
    static struct TFinalizer
    {
        ~TFinalizer() { Finalize(*Instance); }
    } Finalizer;
    return *Instance;
}

void TZOLTimerManager::Finalize(TState& AState)
{
    HWND Window;
    TZOLTimerManagerHighResolutionThread* Thread;
    {
        TZOLSectionLock Lock(AState.Lock);
        AState.Finalized = true;
        Window = std::exchange(AState.Window, nullptr);
        Thread = std::exchange(AState.Thread, nullptr);
        AState.Active->Clear();
        AState.HighResolution->Clear();
    }
    // The window first: a send of the thread that waits for it returns.
    zoWndFree(Window);
    delete Thread;
}

void TZOLTimerManager::UpdateTimer(TZOLTimer* ATimer)
{
    TState& S = State();
    ++S.ChangeCount;
    TZOLSectionLock Lock(S.Lock);
    if (S.Active->Remove(ATimer) >= 0) KillTimer(S.Window, ATimer->FTimerID);
    if (S.HighResolution->Remove(ATimer) >= 0 && S.HighResolution->Count() == 0 && S.Thread)
        S.Thread->SetPaused(true);
    ATimer->FNextTime = 0;
    ATimer->FTimerID = 0;
    ATimer->FDue = false;
    if (S.Finalized || !ATimer->CanSetTimer()) return;

    S.Active->Add(ATimer);
    if (!ATimer->HighResolution() || ATimer->Interval() >= HighResolutionLimit) {
        const Cardinal Period = WindowTimerPeriod(ATimer->Interval());
        if (S.Window) {
            ATimer->FTimerID = reinterpret_cast<UINT_PTR>(ATimer);
            SetTimer(S.Window, ATimer->FTimerID, Period, nullptr);
        } else {
            ATimer->FTimerID = SetTimer(nullptr, 0, Period, &TimerProc);
        }
        return;
    }
    S.HighResolution->Add(ATimer);
    if (!S.Thread) S.Thread = TZOLTimerManagerHighResolutionThread::Create();
    S.Thread->SetPaused(false);
}

Int64 TZOLTimerManager::GetTimestamp()
{
    std::atomic<Int64>& Frequency = State().Frequency;
    if (Frequency == 0) {
        Int64 Value = 0;
        Frequency = QueryPerformanceFrequency(Value) && Value > 0 ? Value : -1;
    }
    Int64 Counter = 0;
    if (Frequency < 0 || !QueryPerformanceCounter(Counter)) return Int64(GetTickCount64());
    return Counter / Frequency * 1000 + Counter % Frequency * 1000 / Frequency;
}

void TZOLTimerManager::ProcessTimers(TClass ATimerClass)
{
    TState& S = State();
    bool AnyDue;
    {
        TZOLSectionLock Lock(S.Lock);
        (void)ScanDueTimes(*S.Active, GetTimestamp(), ATimerClass, AnyDue);
    }
    if (AnyDue) FireDueTimers(ATimerClass);
}

Int64 TZOLTimerManager::ScanDueTimes(const TZOLListOf<TZOLTimer*>& AList, Int64 ANow, TClass AFilter,
                                     bool& AAnyDue)
{
    Int64 Next = ANow + LongestSleep;
    AAnyDue = false;
    for (TZOLTimer* Timer : AList) {
        if (AFilter && !Timer->InheritsFrom(AFilter)) continue;
        if (Timer->FNextTime <= ANow) {
            if (!Timer->FDue) AAnyDue = true;
            Timer->FNextTime = ANow + Timer->Interval();
            Timer->FDue = true;
        }
        Next = std::min(Next, Timer->FNextTime);
    }
    return Next;
}

void TZOLTimerManager::FireDueTimers(TClass AFilter)
{
    TState& S = State();
    Integer Index = 0;
    for (;;) {
        TZOLTimer* Due = nullptr;
        {
            TZOLSectionLock Lock(S.Lock);
            // A changed schedule restarts the scan; timers already fired are no longer due.
            if (S.ChangeCount.exchange(0) != 0) Index = 0;
            while (!Due && Index < S.Active->Count()) {
                TZOLTimer* Timer = S.Active->Items(Index++);
                if (!Timer->FDue || (AFilter && !Timer->InheritsFrom(AFilter))) continue;
                Timer->FDue = false;
                Due = Timer;
            }
        }
        if (!Due) return;
        Due->Timer();
    }
}

void TZOLTimerManager::WindowTimer(UINT_PTR AID)
{
    TState& S = State();
    TZOLTimer* Found = nullptr;
    {
        TZOLSectionLock Lock(S.Lock);
        for (TZOLTimer* Timer : *S.Active) {
            if (Timer->FTimerID != AID) continue;
            Timer->FNextTime = GetTimestamp() + Timer->Interval();
            Timer->FDue = false;
            Found = Timer;
            break;
        }
    }
    if (Found) Found->Timer();
}

void TZOLTimerManager::TimerProc(HWND, UINT, UINT_PTR AID, Cardinal)
{
    WindowTimer(AID);
}

// TZOLTimerManagerHighResolutionThread

TZOLTimerManagerHighResolutionThread::TZOLTimerManagerHighResolutionThread()
    : TZOLPauseableThread(false),
      FWatchdog(TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLTimerManagerHighResolutionThread::WatchdogTimer),
                                    Cardinal(WatchdogInterval)))
{}

TZOLTimerManagerHighResolutionThread::~TZOLTimerManagerHighResolutionThread()
{
    delete FWatchdog;
}

void TZOLTimerManagerHighResolutionThread::SetPaused(bool APaused)
{
    inherited::SetPaused(APaused);
    FWatchdog->SetEnabled(!APaused);
}

void TZOLTimerManagerHighResolutionThread::Execute()
{
    TZOLTimerManager::TState& S = TZOLTimerManager::State();
    while (!Terminated()) {
        bool AnyDue;
        Int64 Now;
        Int64 Next;
        HWND Window;
        {
            TZOLSectionLock Lock(S.Lock);
            Now = TZOLTimerManager::GetTimestamp();
            Next = TZOLTimerManager::ScanDueTimes(*S.HighResolution, Now, nullptr, AnyDue);
            Window = S.Window;
        }
        if (AnyDue) {
            SendMessage(Window, WM_NULL, 0, 0);
            Now = TZOLTimerManager::GetTimestamp();
        }
        if (FLastAlive + WatchdogInterval >= Now) {
            if (FSleepCorrection > 0) FSleepCorrection /= 2;
        } else {
            FSleepCorrection += 4;
        }
        const Int64 Delay = Next - Now < 2 ? 1 : Next - Now;
        FWake.WaitFor(Cardinal(std::min(Delay + FSleepCorrection, LongestSleep)));
        WaitForUnpause(INFINITE);
    }
}
