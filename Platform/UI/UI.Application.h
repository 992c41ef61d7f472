#pragma once

// The application: the GUI thread's message loop, its idle work, the hints, the modal level, the
// short-cuts that no form takes, and the handler of the exceptions that reach the loop.
//
// The loop. Run shows the main form and calls HandleMessage until Terminated (Terminate posts the
// quit message; closing the main form terminates). HandleMessage takes one message: OnMessage sees it
// first, an input message ends the hint, then it is translated and dispatched; an exception from its
// handler goes to HandleException. When no message waits, Idle runs: the hint follows the pointer
// (cancelled when the pointer is over none of the program's controls), OnIdle (which may ask for
// further idle calls instead of a wait), then the actions update: CM_UPDATEACTIONS goes to every form
// whose window is shown and enabled, at once or ActionUpdateDelay ms after the loop became idle. Then
// the main-thread queue is served and the thread waits for input. Modal loops (ShowModal) run
// HandleMessage too, so all of this goes on inside them.
//
// Hints. While ShowHint, a pointer that rests on a control whose ShowHint is set (its own or its
// parent's) shows the control's hint (its Hint, or the first parent's with one, up to a "|") after
// HintPause ms, or after HintShortPause when the pointer comes from another hint, in a window of
// HintWindowClass (a control may ask for another class and change the text in CM_HINTSHOW); the hint
// hides after HintHidePause ms (never for 0), when the pointer leaves the control, on a key, a click or
// a command, and with CancelHint.
//
// Application() lives from its first use until it is freed (tests free it to start afresh); the next
// use makes a new one. GUI thread only.

#include "UI.Forms.h"
#include "UI.HintWindow.h"

#include <vector>

class TApplicationEvents;

// Done: true (the default) lets the loop wait; false asks for another idle call first.
using TIdleEvent = TDelegate<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = TDelegate<void(TObject* Sender, Exception* E)>;
using TMessageEvent = TDelegate<void(MSG& Msg, bool& Handled)>;
// A hook of the application's window: true when it handled the message (Message.Result the answer).
using TWindowHook = TDelegate<bool(TMessage& Message)>;

inline constexpr Integer DefaultHintPause = 500;
inline constexpr Integer DefaultHintShortPause = 50;
inline constexpr Integer DefaultHintHidePause = 2500;

class TApplication : public TComponent
{
    RTL_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;
    void BeforeDestruction() override;

    // The program's start: sets the title from the program's name when none was given.
    void Initialize();
    // Creates a form owned by the application; the first form so made becomes the main form.
    template <class T> T* CreateForm(T*& Reference)
    {
        Reference = T::Create(this);
        FormCreated(Reference);
        return Reference;
    }
    [[nodiscard]] TCustomForm* MainForm() const { return FMainForm; }
    [[nodiscard]] HWND MainFormHandle() const;
    // The main form stands for the program on the task bar and owns the forms of PopupMode pmNone.
    [[nodiscard]] bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
    [[nodiscard]] bool ShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool Value) { FShowMainForm = Value; }
    // The application's own window: a top-level window that is never shown, so it receives broadcasts
    // but no input.
    [[nodiscard]] HWND Handle() const { return FHandle; }
    // The hooks see every message of the application's window, in the order they were added, before
    // the window does; the first that handles one ends it there.
    void HookMainWindow(TWindowHook Hook);
    void UnhookMainWindow(TWindowHook Hook);
    // The program's icon (assigning copies it): every form without an icon of its own shows it.
    [[nodiscard]] TIcon* Icon() const { return FIcon; }
    void SetIcon(TIcon* Value);
    [[nodiscard]] const UnicodeString& Title() const { return FTitle; }
    void SetTitle(const UnicodeString& Value) { FTitle = Value; }
    // The program file's path.
    [[nodiscard]] UnicodeString ExeName() const;
    // Whether one of the program's windows is active.
    [[nodiscard]] bool Active() const { return FActive; }

    // The loop
    void Run();
    void HandleMessage();
    // Handles every message waiting now, without idle work or waiting.
    void ProcessMessages();
    void Terminate();
    // Set once the quit message came.
    [[nodiscard]] bool Terminated() const { return FTerminated; }

    // Modal windows
    [[nodiscard]] Integer ModalLevel() const { return FModalLevel; }
    // Raise and lower the modal level; the first raise fires OnModalBegin, the last lower OnModalEnd.
    void ModalStarted();
    void ModalFinished();

    // Short-cuts that no control or form took: OnShortCut, then the main form's.
    [[nodiscard]] bool IsShortCut(TMessage& Message);

    // Actions: lets the focused control, the active form or the main form be the action's target
    // (TBasicAction::HandlesTarget); false when none is.
    bool DispatchAction(TBasicAction* Action, bool Execute);

    // Exceptions. Called from a catch block: the exception goes to the exception hook, then unless the
    // hook took it to OnException, else ShowException; EAbort goes nowhere.
    void HandleException(TObject* Sender);
    // The process's crash reporter: runs inside HandleException's catch (it may rethrow to see the
    // exception); true when it took care of the exception.
    using TExceptionHook = bool (*)(TObject* Sender);
    static void SetExceptionHook(TExceptionHook AHook);
    // Writes the application's title and the message to the standard error (the program's dialogs
    // show it instead, through OnException).
    virtual void ShowException(Exception* E);

    // Hints
    [[nodiscard]] bool ShowHint() const { return FShowHint; }
    // Switching hints off frees the hint window; on again makes a new one of HintWindowClass.
    void SetShowHint(bool Value);
    [[nodiscard]] Integer HintPause() const { return FHintPause; }
    void SetHintPause(Integer Value) { FHintPause = Value; }
    [[nodiscard]] Integer HintShortPause() const { return FHintShortPause; }
    void SetHintShortPause(Integer Value) { FHintShortPause = Value; }
    [[nodiscard]] Integer HintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
    [[nodiscard]] TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor Value) { FHintColor = Value; }
    // The long hint of the control under the pointer (menus set it too); OnHint when it changes.
    [[nodiscard]] const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& Value);
    void CancelHint();
    // A control's WM_MOUSEMOVE: starts the hint pause for the control under the pointer.
    void HintMouseMessage(TControl* Control, TMessage& Message);
    // The control goes: the application forgets it.
    void ControlDestroyed(TControl* Control);
    // The window that shows the hints, nullptr while hints are off or none was shown yet.
    [[nodiscard]] THintWindow* HintWindow() const { return FHintWindow; }
    // The control whose hint is pending or shown, nullptr without one.
    [[nodiscard]] TControl* HintControl() const { return FHintControl; }
    // Shows the hint control's hint for the pointer at CursorPos now (a hint that follows the pointer);
    // cancels it when the pointer is no longer over that control.
    void ActivateHint(TPoint CursorPos);

    // The ms after the loop became idle until the actions update; 0 or less: at once.
    [[nodiscard]] Integer ActionUpdateDelay() const { return FActionUpdateDelay; }
    void SetActionUpdateDelay(Integer Value) { FActionUpdateDelay = Value; }

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TExceptionEvent OnException;
    TNotifyEvent OnHint;
    TIdleEvent OnIdle;
    TMessageEvent OnMessage;
    TNotifyEvent OnModalBegin;
    TNotifyEvent OnModalEnd;
    TShortCutEvent OnShortCut;

private:
    friend class TCustomForm;
    friend class TApplicationEvents;

    enum class THintTimer : uint8_t
    {
        htNone,
        htShow,
        htHide
    };

    static LRESULT WndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    static void ActionIdleTimerProc(HWND, UINT, UINT_PTR, Cardinal);
    void FormCreated(TCustomForm* AForm);
    void IconChanged(TObject* Sender);
    // One message: false when none waited.
    bool ProcessMessage(MSG& Msg);
    void Idle();
    void DoActionIdle();
    void StopActionIdleTimer();
    // The program's windows became active (AActive) or another program's did.
    void ActiveChanged(bool AActive);
    void StartHintTimer(Integer ADelay, THintTimer AKind);
    void StopHintTimer();
    void HintTimerExpired();
    void HideHint();
    void FireException(TObject* Sender, Exception* E);

    HWND FHandle = nullptr;
    TCustomForm* FMainForm = nullptr;
    bool FMainFormOnTaskBar = false;
    bool FShowMainForm = true;
    UnicodeString FTitle;
    bool FActive = false;
    bool FTerminated = false;
    bool FRunning = false;
    Integer FModalLevel = 0;
    Integer FActionUpdateDelay = 0;
    UINT_PTR FActionIdleTimer = 0;
    std::vector<TApplicationEvents*> FEvents;
    std::vector<TWindowHook> FWindowHooks;
    TIcon* FIcon = nullptr;

    // Hints
    bool FShowHint = true;
    Integer FHintPause = DefaultHintPause;
    Integer FHintShortPause = DefaultHintShortPause;
    Integer FHintHidePause = DefaultHintHidePause;
    TColor FHintColor = clInfoBk;
    UnicodeString FHint;
    THintWindow* FHintWindow = nullptr;
    TControl* FHintControl = nullptr;
    // Whether a hint was shown last, so that the next one follows after the short pause.
    bool FHintActive = false;
    // The screen area the pointer may move in without the hint changing.
    TRect FHintCursorRect;
    THintTimer FHintTimer = THintTimer::htNone;
    // The control under the pointer at the last idle pass.
    TControl* FMouseControl = nullptr;
};

[[nodiscard]] TApplication* Application();
// Whether the application exists, without making one.
[[nodiscard]] bool ApplicationAssigned();

namespace UIDetail {

// A control goes: the application, when there is one, forgets it.
void ControlDestroyed(TControl* Control);

} // namespace UIDetail

// Short and long hint: the parts of a hint before and after its "|" (the long one is the whole hint
// without a "|").
[[nodiscard]] UnicodeString GetShortHint(const UnicodeString& Hint);
[[nodiscard]] UnicodeString GetLongHint(const UnicodeString& Hint);

// The application's events as a component: each instance gets them, after the application's own.
class TApplicationEvents : public TComponent
{
    RTL_CLASS(TApplicationEvents, TComponent)
public:
    explicit TApplicationEvents(TComponent* AOwner);
    void BeforeDestruction() override;

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TExceptionEvent OnException;
    TNotifyEvent OnHint;
    TIdleEvent OnIdle;
    TMessageEvent OnMessage;
    TNotifyEvent OnModalBegin;
    TNotifyEvent OnModalEnd;
    TShortCutEvent OnShortCut;
};
