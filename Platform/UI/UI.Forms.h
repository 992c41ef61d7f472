#pragma once

// Forms: the top-level windows of the program.
//
// A form is a TWinControl without a parent whose window is a top-level window of the display, shown
// while the form is Visible (hidden at first). Its BorderStyle and BorderIcons give the window's styles
// (CreateParams: a framed window, a borderless popup, a dialog or a tool window), its FormStyle whether
// it stays above the other windows, its PopupMode and PopupParent the form it is owned by (an owned form
// stays above its owner), its Position where it goes each time it is shown, WindowState whether it is
// minimized or maximized. AlphaBlend gives the window a constant opacity.
//
// Focus. The form keeps the control that has the focus inside it: its ActiveControl, and the focused
// control that CM_EXIT and CM_ENTER walk from, so that when the focus moves the controls it leaves get
// CM_EXIT (the innermost first) and those it comes into CM_ENTER (the outermost first), after
// CM_FOCUSCHANGED has gone to every control of the form. When the focus comes from another form of the
// program, that one gets CM_DEACTIVATE (OnDeactivate) and this one CM_ACTIVATE (OnActivate). The form
// does the dialog navigation (Tab and Shift+Tab through the tab order, the arrows among the siblings of
// the active control) and, with KeyPreview, sees the keys of its controls before they do.
//
// Closing. Close asks OnCloseQuery, then OnClose chooses what happens (hide, free later, minimize or
// nothing); closing the application's main form ends the application. WM_CLOSE (the window manager's
// close button) is a Close. Release frees the form from the message loop, after the message that asked.
//
// Modal forms. ShowModal disables every other window of the program, shows the form and runs the
// application's loop until ModalResult is set (a Close sets mrCancel), then hides it, enables the
// windows again and gives the activation back. Modal forms nest.
//
// DPI. A Scaled form whose monitor's DPI changes (WM_DPICHANGED) scales itself and its controls and
// takes the place the window system suggests, between OnBeforeMonitorDpiChanged and
// OnAfterMonitorDpiChanged.

#include "UI.Controls.h"

class TIcon;
class TMainMenu;
class TScreenMonitor;

RTL_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);
RTL_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
using TBorderIcons = TSet<TBorderIcon>;
RTL_ENUM(TFormStyle, fsNormal, fsStayOnTop);
RTL_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
         poDesktopCenter, poMainFormCenter, poOwnerFormCenter);
RTL_ENUM(TDefaultMonitor, dmDesktop, dmPrimary, dmMainForm, dmActiveForm);
RTL_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);
RTL_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize);
RTL_ENUM(TPopupMode, pmNone, pmAuto, pmExplicit);
// fsShowing: the form's OnShow or OnHide runs; fsModal: ShowModal runs.
RTL_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsActivated);
using TFormState = TSet<TFormStateItem>;

using TModalResult = Integer;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;
inline constexpr TModalResult mrHelp = 9;
inline constexpr TModalResult mrTryAgain = 10;
inline constexpr TModalResult mrContinue = 11;
inline constexpr TModalResult mrAll = 12;
inline constexpr TModalResult mrNoToAll = 13;
inline constexpr TModalResult mrYesToAll = 14;

inline constexpr const char16_t* SCannotShowModal = u"Cannot make a visible window modal";
inline constexpr const char16_t* SVisibleChanged = u"Cannot change Visible in OnShow or OnHide";

using TCloseEvent = TDelegate<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TDelegate<void(TObject* Sender, bool& CanClose)>;
// Msg: the WM_KEYDOWN or WM_SYSKEYDOWN; Handled: the key was a short-cut that ran.
using TShortCutEvent = TDelegate<void(TMessage& Msg, bool& Handled)>;
using TMonitorDpiChangedEvent = TDelegate<void(TObject* Sender, Integer OldDPI, Integer NewDPI)>;

class TCustomForm : public TWinControl
{
    RTL_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Showing
    // Visible and brought to the front.
    void Show();
    void Hide() { SetVisible(false); }
    // EInvalidOperation "Cannot make a visible window modal" for a form that is visible, disabled or
    // modal already. The answer is the ModalResult that ended it.
    virtual TModalResult ShowModal();
    [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    void Close();
    // Asks OnCloseQuery; true when the form may close.
    [[nodiscard]] virtual bool CloseQuery();
    // Frees the form once the messages waiting now are handled.
    void Release();
    [[nodiscard]] TFormState FormState() const { return FFormState; }

    // Look and window
    [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    // The window's icon (assigning copies it); while it is empty the application's icon shows.
    [[nodiscard]] TIcon* Icon() const { return FIcon; }
    void SetIcon(TIcon* Value);
    // Gives the window the icon that shows now (the application calls it when its icon changes).
    void UpdateIcon();
    [[nodiscard]] TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    [[nodiscard]] TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    [[nodiscard]] TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    // The monitor that poScreenCenter centres on.
    [[nodiscard]] TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
    void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
    [[nodiscard]] TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    // pmNone: owned by the main form; pmAuto: by the form that is active when the window is made (else
    // the main form); pmExplicit: by PopupParent. Setting a PopupParent makes the mode pmExplicit.
    [[nodiscard]] TPopupMode PopupMode() const { return FPopupMode; }
    void SetPopupMode(TPopupMode Value);
    // Cleared when that form is freed.
    [[nodiscard]] TCustomForm* PopupParent() const { return FPopupParent; }
    void SetPopupParent(TCustomForm* Value);
    [[nodiscard]] bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value);
    [[nodiscard]] Byte AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(Byte Value);
    // Kept and handed to the window system, which shows no form through a key colour.
    [[nodiscard]] bool TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(bool Value);
    [[nodiscard]] TColor TransparentColorValue() const { return FTransparentColorValue; }
    void SetTransparentColorValue(TColor Value);
    // The monitor that shows most of the form.
    [[nodiscard]] TScreenMonitor* Monitor();
    // Moves the form (keeping its size) so that the monitor's bounds hold it; the form's own monitor
    // for nullptr.
    void MakeFullyVisible(TScreenMonitor* AMonitor = nullptr);
    [[nodiscard]] Integer PixelsPerInch() const { return CurrentPPI(); }
    // The form's menu bar items, for their short-cuts and the idle update; the menu shows no window of
    // its own.
    [[nodiscard]] TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);

    // Focus
    [[nodiscard]] TWinControl* ActiveControl() const { return FActiveControl; }
    // Raises EInvalidOperation "Cannot focus a disabled or invisible window" for a control of another
    // form or one that cannot take the focus (any control of the form while it loads).
    void SetActiveControl(TWinControl* Control);
    // Whether the form's window is the active window.
    [[nodiscard]] bool Active() const { return FActive; }
    [[nodiscard]] bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    [[nodiscard]] bool Scaled() const { return FScaled; }
    void SetScaled(bool Value) { FScaled = Value; }
    // Makes Control the active control and activates the form when it is not.
    void FocusControl(TWinControl* Control);
    // Control is going (Removing) or cannot keep the focus: the form lets go of it.
    void DefocusControl(TWinControl* Control, bool Removing);
    // Control's window got the focus: CM_FOCUSCHANGED, then CM_EXIT and CM_ENTER along the way from the
    // control that had it. False when a handler moved the focus meanwhile.
    virtual bool SetFocusedControl(TWinControl* Control);
    // CM_CANCELMODE to the active control, which may drop what it was doing for Sender.
    void SendCancelMode(TControl* Sender);
    [[nodiscard]] bool CanFocus() override;
    void SetFocus() override;

    // Short-cuts: OnShortCut, then the menu's items, then the action lists the form owns.
    [[nodiscard]] virtual bool IsShortCut(TMessage& Message);
    // Lets the form, its menu's top-level items and every visible control update from their actions.
    virtual void UpdateActions();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TShortCutEvent OnShortCut;
    TMonitorDpiChangedEvent OnBeforeMonitorDpiChanged;
    TMonitorDpiChangedEvent OnAfterMonitorDpiChanged;

protected:
    // Fire the events.
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();

    // The styles of BorderStyle, BorderIcons, FormStyle and AlphaBlend, and the owner window; a
    // descendant adds the styles of its own look here.
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The components the form owns that have no parent (menus, action lists, image lists), then its
    // controls.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;

    void WMClose(TMessage& Message) override;
    void WMActivate(TMessage& Message) override;
    void WMActivateApp(TMessage& Message) override;
    void WMSize(TMessage& Message) override;
    void WMSysCommand(TMessage& Message) override;
    void WMDpiChanged(TMessage& Message) override;
    void CMActivate(TMessage& Message) override;
    void CMDeactivate(TMessage& Message) override;
    void CMDialogKey(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMRelease(TMessage& Message) override;
    void CMUpdateActions(TMessage& Message) override;

private:
    void SetWindowFocus();
    // Ends a modal loop's pass: asks CloseQuery and OnClose when ModalResult is set.
    void CloseModal();
    // Puts the form where Position asks, before it is shown.
    void ApplyPosition();
    void ApplyWindowState();
    void ApplyLayered();
    [[nodiscard]] HWND OwnerWindow();
    void IconChanged(TObject* Sender);

    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    bool FActive = false;
    bool FKeyPreview = false;
    bool FScaled = true;
    // Counts focus changes, so that a walk of CM_EXIT and CM_ENTER sees when a handler started another.
    Integer FFocusCount = 0;
    TFormState FFormState = {TFormStateItem::fsCreating};
    TModalResult FModalResult = mrNone;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons = {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    TPosition FPosition = TPosition::poDesigned;
    TDefaultMonitor FDefaultMonitor = TDefaultMonitor::dmActiveForm;
    TWindowState FWindowState = TWindowState::wsNormal;
    TPopupMode FPopupMode = TPopupMode::pmNone;
    TCustomForm* FPopupParent = nullptr;
    bool FAlphaBlend = false;
    Byte FAlphaBlendValue = 255;
    bool FTransparentColor = false;
    TColor FTransparentColorValue = clBlack;
    TMainMenu* FMenu = nullptr;
    TIcon* FIcon = nullptr;
    // The window's big and small icons, made from the icon that shows.
    HICON FIconHandles[2] = {};
};

// The floating host form of a docked control (TControl::ManualFloat): a sizeable tool window that is a
// dock site, and that frees itself once its last dock client has left it.
class TCustomDockForm : public TCustomForm
{
    RTL_CLASS(TCustomDockForm, TCustomForm)
public:
    explicit TCustomDockForm(TComponent* AOwner);

    bool DoUnDock(TWinControl* NewTarget, TControl* Client) override;
};

class TForm : public TCustomForm
{
    RTL_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// The form a control is in (the control itself for a form), or nullptr.
[[nodiscard]] TCustomForm* GetParentForm(TControl* Control);

// A modal window's start: disables every shown, enabled top-level window and gives them.
[[nodiscard]] std::vector<HWND> DisableTaskWindows();
// Enables the windows of AList that still exist and empties it.
void EnableTaskWindows(std::vector<HWND>& AList);
