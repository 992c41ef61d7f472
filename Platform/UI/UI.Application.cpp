// The application: its window, the loop and the idle work, modal level, short-cuts, actions, exceptions
// and its events. The hints are in UI.Application.Hints.cpp.

#include "UI.Application.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Screen.h"
#include "UI.Timers.h"
#include "UI.Windows.h"

#include "OS.Files.h"

#include "Graphics.Icon.h"

#include "RTL.Strings.h"
#include "RTL.Threads.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

RTL_DEFINE_CLASS(TApplication);
RTL_REGISTER_CLASS(TApplicationEvents);

namespace {

constexpr const char16_t* SApplicationClass = u"TApplication";

TApplication*& Instance()
{
    static TApplication* App = nullptr;
    return App;
}

TApplication::TExceptionHook& ExceptionHook()
{
    static TApplication::TExceptionHook Hook = nullptr;
    return Hook;
}

} // namespace

TApplication* Application()
{
    if (!Instance()) Instance() = TApplication::Create(nullptr);
    return Instance();
}

bool ApplicationAssigned()
{
    return Instance() != nullptr;
}

void UIDetail::ControlDestroyed(TControl* Control)
{
    // Goes through Instance, so a control destroyed after the application does not make a new one.
    if (TApplication* App = Instance()) App->ControlDestroyed(Control);
}

// ---- Life ----

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    // Set before the rest of the constructor, so a call to Application() from there gets this
    // object, not a second one.
    if (!Instance()) Instance() = this;
    static const bool Registered = RegisterClass({0, &TApplication::WndProc, SApplicationClass}) != 0;
    (void)Registered;
    FHandle = CreateWindowEx(0, SApplicationClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
    // Stored after the window exists: messages sent during its creation find no App in WndProc and
    // go to DefWindowProc.
    SetWindowLongPtr(FHandle, GWLP_USERDATA, LONG_PTR(this));
    FIcon = TIcon::Create();
    FIcon->OnChange = TNotifyEvent(this, &TApplication::IconChanged);
    FTitle = UTF8ToString(std::filesystem::path(UTF8Encode(GetModuleFileName())).stem().string());
}

TApplication::~TApplication()
{
    if (Instance() == this) Instance() = nullptr;
}

// Timers stop while FHandle is still there to kill them on, and the hooks go before DestroyWindow
// so that its messages do not reach them. Instance is cleared last, so controls destroyed on the
// way still report to this object.
void TApplication::BeforeDestruction()
{
    Destroying();
    StopHintTimer();
    StopActionIdleTimer();
    FEvents.clear();
    FWindowHooks.clear();
    inherited::BeforeDestruction();
    if (FHandle) DestroyWindow(FHandle);
    FHandle = nullptr;
    delete FIcon;
    FIcon = nullptr;
    if (Instance() == this) Instance() = nullptr;
}

void TApplication::Initialize()
{
    if (FTitle.empty()) FTitle = UTF8ToString(std::filesystem::path(UTF8Encode(ExeName())).stem().string());
}

UnicodeString TApplication::ExeName() const
{
    return GetModuleFileName();
}

void TApplication::FormCreated(TCustomForm* AForm)
{
    if (FMainForm) return;
    AForm->HandleNeeded();
    FMainForm = AForm;
}

HWND TApplication::MainFormHandle() const
{
    return FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : nullptr;
}

void TApplication::ControlDestroyed(TControl* Control)
{
    // Plain pointers to controls are cleared here, or they would dangle. FHintWindow comes before
    // the hint control, so HideHint does not touch a hint window that is being destroyed.
    if (Control == FMainForm) FMainForm = nullptr;
    if (Control == FMouseControl) FMouseControl = nullptr;
    if (Control == FHintWindow) FHintWindow = nullptr;
    if (Control == FHintControl) {
        FHintControl = nullptr;
        FHintActive = false;
        StopHintTimer();
        HideHint();
    }
}

void TApplication::SetIcon(TIcon* Value)
{
    if (Value != FIcon) FIcon->Assign(Value);
}

void TApplication::IconChanged(TObject*)
{
    TScreen* S = Screen();
    for (Integer I = 0; I < S->CustomFormCount(); ++I)
        S->CustomForms(I)->UpdateIcon();
}

void TApplication::HookMainWindow(TWindowHook Hook)
{
    if (std::find(FWindowHooks.begin(), FWindowHooks.end(), Hook) == FWindowHooks.end())
        FWindowHooks.push_back(Hook);
}

void TApplication::UnhookMainWindow(TWindowHook Hook)
{
    std::erase(FWindowHooks, Hook);
}

LRESULT TApplication::WndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto* App = reinterpret_cast<TApplication*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (App && !App->FWindowHooks.empty()) {
        TMessage Message{Msg, wParam, lParam, 0};
        // Runs over a copy, because a hook may change the list, and looks each hook up in the live
        // list, so one removed meanwhile is skipped. The first to return true ends the message
        // with its Result.
        for (const TWindowHook& Hook : std::vector<TWindowHook>(App->FWindowHooks))
            if (std::find(App->FWindowHooks.begin(), App->FWindowHooks.end(), Hook) !=
                    App->FWindowHooks.end() &&
                Hook(Message))
                return Message.Result;
    }
    // Any timer message of this window that the hooks let through counts as the hint timer's,
    // whatever its ID. The action timer has no window and comes through its own callback.
    if (App && Msg == WM_TIMER) {
        App->HintTimerExpired();
        return 0;
    }
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

// ---- The loop ----

void TApplication::Run()
{
    FRunning = true;
    if (FMainForm) {
        if (FShowMainForm) FMainForm->SetVisible(true);
        while (!FTerminated) {
            // The try sits inside the loop, so an exception ends one pass and not the application.
            try {
                HandleMessage();
            } catch (...) {
                HandleException(this);
            }
        }
    }
    FRunning = false;
}

void TApplication::HandleMessage()
{
    MSG Msg;
    if (!ProcessMessage(Msg)) Idle();
}

void TApplication::ProcessMessages()
{
    MSG Msg;
    while (ProcessMessage(Msg)) {
    }
}

bool TApplication::ProcessMessage(MSG& Msg)
{
    try {
        if (!PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) return false;
        if (Msg.message == WM_QUIT) {
            FTerminated = true;
            return true;
        }
        bool Handled = false;
        // The application's own handler comes first; once Handled is set the remaining handlers
        // are passed over and the message is not dispatched.
        if (OnMessage) OnMessage(Msg, Handled);
        for (TApplicationEvents* E : std::vector<TApplicationEvents*>(FEvents))
            if (!Handled && E->OnMessage) E->OnMessage(Msg, Handled);
        if (Handled) return true;
        if (FHintWindow && FHintWindow->IsHintMsg(Msg)) CancelHint();
        TranslateMessage(Msg);
        DispatchMessage(Msg);
    } catch (...) {
        HandleException(this);
    }
    return true;
}

void TApplication::Idle()
{
    TPoint P;
    GetCursorPos(P);
    TControl* Control = GetCaptureControl();
    if (!Control) Control = FindDragTarget(P, true);
    FMouseControl = Control;
    if (FShowHint && !FMouseControl) CancelHint();
    UnicodeString Text;
    for (TControl* C = Control; C && Text.empty(); C = C->Parent())
        Text = C->Hint();
    SetHint(GetLongHint(Text));
    // A handler that sets Done to False skips the action update and the wait, so the loop comes
    // round again at once.
    bool Done = true;
    try {
        if (OnIdle) OnIdle(this, Done);
        for (TApplicationEvents* E : std::vector<TApplicationEvents*>(FEvents))
            if (E->OnIdle) E->OnIdle(this, Done);
        if (Done) {
            // With a delay, one timer gathers the updates of many idle passes: while
            // FActionIdleTimer is set no other is started. If SetTimer fails, the update runs
            // directly.
            if (FActionUpdateDelay <= 0)
                DoActionIdle();
            else if (!FActionIdleTimer) {
                FActionIdleTimer =
                    SetTimer(nullptr, 0, UINT(FActionUpdateDelay), &TApplication::ActionIdleTimerProc);
                if (!FActionIdleTimer) DoActionIdle();
            }
        }
    } catch (...) {
        HandleException(this);
    }
    // Calls queued by other threads have just run and may have changed things, so the loop makes
    // another pass before it waits.
    if (CheckSynchronize()) Done = false;
    if (Done) WaitMessage();
}

void TApplication::DoActionIdle()
{
    TScreen* S = Screen();
    std::vector<TCustomForm*> Forms;
    for (Integer I = 0; I < S->CustomFormCount(); ++I)
        Forms.push_back(S->CustomForms(I));
    // Updating one form may free another, so each pointer is looked up in the screen's list before
    // it is used. Hidden and disabled forms, such as those behind a modal one, are skipped.
    for (TCustomForm* Form : Forms) {
        bool Still = false;
        for (Integer I = 0; I < S->CustomFormCount() && !Still; ++I)
            Still = S->CustomForms(I) == Form;
        if (Still && Form->HandleAllocated() && IsWindowVisible(Form->Handle()) &&
            IsWindowEnabled(Form->Handle()))
            Form->Perform(CM_UPDATEACTIONS);
    }
}

void TApplication::ActionIdleTimerProc(HWND, UINT, UINT_PTR, Cardinal)
{
    TApplication* App = Application();
    // Stopped first: the timer would repeat otherwise, and the cleared ID lets Idle start the next
    // one.
    App->StopActionIdleTimer();
    try {
        App->DoActionIdle();
    } catch (...) {
        App->HandleException(App);
    }
}

void TApplication::StopActionIdleTimer()
{
    if (FActionIdleTimer) KillTimer(nullptr, FActionIdleTimer);
    FActionIdleTimer = 0;
}

void TApplication::Terminate()
{
    // Leaves the loop by way of the queue: ProcessMessage sets FTerminated when it meets WM_QUIT.
    PostQuitMessage(0);
}

// ---- Activation and modal level ----

void TApplication::ActiveChanged(bool AActive)
{
    if (AActive == FActive) return;
    FActive = AActive;
    if (!AActive) CancelHint();
    if (const TNotifyEvent& Own = AActive ? OnActivate : OnDeactivate) Own(this);
    for (TApplicationEvents* E : std::vector<TApplicationEvents*>(FEvents))
        if (const TNotifyEvent& Event = AActive ? E->OnActivate : E->OnDeactivate) Event(this);
}

void TApplication::ModalStarted()
{
    // Nested levels are counted, and just the outermost reports: 0 to 1 fires OnModalBegin, 1 to 2
    // does not.
    if (++FModalLevel != 1) return;
    if (OnModalBegin) OnModalBegin(this);
    for (TApplicationEvents* E : std::vector<TApplicationEvents*>(FEvents))
        if (E->OnModalBegin) E->OnModalBegin(this);
}

void TApplication::ModalFinished()
{
    // The return from 1 to 0 fires OnModalEnd; a call at level 0 is ignored, so the count does not
    // go below it.
    if (FModalLevel == 0 || --FModalLevel != 0) return;
    if (OnModalEnd) OnModalEnd(this);
    for (TApplicationEvents* E : std::vector<TApplicationEvents*>(FEvents))
        if (E->OnModalEnd) E->OnModalEnd(this);
}

// ---- Short-cuts and actions ----

bool TApplication::IsShortCut(TMessage& Message)
{
    bool Handled = false;
    if (OnShortCut) OnShortCut(Message, Handled);
    for (TApplicationEvents* E : std::vector<TApplicationEvents*>(FEvents))
        if (!Handled && E->OnShortCut) E->OnShortCut(Message, Handled);
    if (Handled) return true;
    // The main form is the last resort and is left out while disabled.
    return FMainForm && FMainForm->HandleAllocated() && IsWindowEnabled(FMainForm->Handle()) &&
           FMainForm->IsShortCut(Message);
}

bool TApplication::DispatchAction(TBasicAction* Action, bool Execute)
{
    TScreen* S = Screen();
    // Asked in this order; the first target that the action handles gets it, and the rest are not
    // tried.
    for (TComponent* Target :
         {static_cast<TComponent*>(S->ActiveControl()), static_cast<TComponent*>(S->ActiveCustomForm()),
          static_cast<TComponent*>(FMainForm)})
        if (Target && Action->HandlesTarget(Target)) {
            if (Execute)
                Action->ExecuteTarget(Target);
            else
                Action->UpdateTarget(Target);
            return true;
        }
    return false;
}

// ---- Exceptions ----

void TApplication::HandleException(TObject* Sender)
{
    // Must be called from within a catch block: the rethrows below need a current exception.
    if (!std::current_exception()) return;
    if (const HWND Capture = GetCapture()) SendMessage(Capture, WM_CANCELMODE, 0, 0);
    try {
        // Thrown again to learn its type: EAbort ends quietly, before the hook or a handler sees
        // it.
        throw;
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    if (ExceptionHook() && ExceptionHook()(Sender)) return;
    try {
        throw;
    } catch (Exception& E) {
        FireException(Sender, &E);
    } catch (const std::exception& E) {
        // Handlers get an Exception here too, but Wrapped lives just for the call, so they must
        // not keep the pointer.
        Exception Wrapped(UTF8ToString(E.what()));
        FireException(Sender, &Wrapped);
    } catch (...) {
        Exception Wrapped(u"Unknown exception");
        FireException(Sender, &Wrapped);
    }
}

void TApplication::SetExceptionHook(TExceptionHook AHook)
{
    ExceptionHook() = AHook;
}

void TApplication::FireException(TObject* Sender, Exception* E)
{
    // Having a handler counts as handled; all of them run, and ShowException is left for when
    // there is none.
    bool Handled = false;
    if (OnException) {
        OnException(Sender, E);
        Handled = true;
    }
    for (TApplicationEvents* Events : std::vector<TApplicationEvents*>(FEvents))
        if (Events->OnException) {
            Events->OnException(Sender, E);
            Handled = true;
        }
    if (!Handled) ShowException(E);
}

void TApplication::ShowException(Exception* E)
{
    std::fprintf(stderr, "%s: %s\n", UTF8Encode(FTitle).c_str(), E->what());
}

// ---- TApplicationEvents ----

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner)
{
    // Makes the application if need be; components are called in the order they were created.
    Application()->FEvents.push_back(this);
}

void TApplicationEvents::BeforeDestruction()
{
    // Application() would make a new application here if the old one were already gone.
    if (TApplication* App = Instance()) std::erase(App->FEvents, this);
    inherited::BeforeDestruction();
}
