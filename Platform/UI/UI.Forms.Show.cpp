// Forms: showing and hiding, the place and state of the window, closing, modal loops, and DPI changes.

#include "UI.Forms.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

#include <algorithm>

namespace {

// The key menu command goes to the controls that take menu events (a menu bar); true when one took it.
bool OfferKeyMenu(TWinControl* AParent, TMessage& Message)
{
    // Depth first: a child is offered the command before its own descendants, and the first
    // non-zero result ends the search.
    for (Integer I = 0; I < AParent->ControlCount(); ++I) {
        auto* Child = dynamic_cast<TWinControl*>(AParent->Controls(I));
        if (!Child) continue;
        if (Child->ControlStyle().Contains(TControlStyleItem::csMenuEvents) &&
            Child->Perform(WM_SYSCOMMAND, Message.WParam, Message.LParam) != 0)
            return true;
        if (OfferKeyMenu(Child, Message)) return true;
    }
    return false;
}

// Sets a form-state flag for as long as it lives.
class TFormStateScope
{
public:
    TFormStateScope(TFormState& AState, TFormStateItem AItem) : FState(AState), FItem(AItem)
    {
        AState.Include(AItem);
    }
    // Clears the flag even if it was set before the scope began, so scopes for the same flag must
    // not nest.
    ~TFormStateScope() { FState.Exclude(FItem); }
    TFormStateScope(const TFormStateScope&) = delete;
    TFormStateScope& operator=(const TFormStateScope&) = delete;

private:
    TFormState& FState;
    TFormStateItem FItem;
};

// Disables the task windows for as long as it lives, or until Enable.
class TTaskWindows
{
public:
    TTaskWindows() : FWindows(DisableTaskWindows()) {}
    // EnableTaskWindows empties the list, so the destructor's call after an explicit Enable does
    // nothing.
    void Enable() { EnableTaskWindows(FWindows); }
    ~TTaskWindows() { Enable(); }
    TTaskWindows(const TTaskWindows&) = delete;
    TTaskWindows& operator=(const TTaskWindows&) = delete;

private:
    std::vector<HWND> FWindows;
};

// AInner centred in AOuter, not above or left of ALimit's top-left corner.
TPoint Centred(const TRect& AOuter, TSize AInner, const TRect& ALimit)
{
    // The limit matters when the inner size is the larger: 2000 wide in an area from 0 to 1920
    // gives -40, which becomes 0. The right and bottom edges may still stick out.
    return {std::max(AOuter.Left + (AOuter.Width() - AInner.cx) / 2, ALimit.Left),
            std::max(AOuter.Top + (AOuter.Height() - AInner.cy) / 2, ALimit.Top)};
}

} // namespace

std::vector<HWND> DisableTaskWindows()
{
    std::vector<HWND> Windows;
    EnumWindows(
        [](HWND W, LPARAM Data) {
            // Windows that are already disabled stay off the list, so EnableTaskWindows doesn't
            // enable what someone else had disabled. With nested modal loops, each one gives back
            // just the windows it took.
            if (IsWindowVisible(W) && IsWindowEnabled(W))
                reinterpret_cast<std::vector<HWND>*>(Data)->push_back(W);
            return true;
        },
        LPARAM(&Windows));
    for (HWND W : Windows)
        EnableWindow(W, false);
    return Windows;
}

void EnableTaskWindows(std::vector<HWND>& AList)
{
    // The list is emptied before the first window is enabled, and windows destroyed in the
    // meantime are skipped.
    for (HWND W : std::exchange(AList, {}))
        if (IsWindow(W)) EnableWindow(W, true);
}

// ---- Showing ----

void TCustomForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TCustomForm::CMShowingChanged(TMessage& Message)
{
    if (Parent()) return inherited::CMShowingChanged(Message);
    // A change arriving while an earlier one is still running, for instance from an OnShow
    // handler, is refused. The throw comes before the scope exists, so the outer call's flag stays
    // set.
    if (FFormState.Contains(TFormStateItem::fsShowing)) throw EInvalidOperation(SVisibleChanged);
    const TFormStateScope Scope(FFormState, TFormStateItem::fsShowing);
    if (Showing()) {
        try {
            // An exception from the handler is reported and goes no further: the form is still
            // shown, and below it is still hidden.
            DoShow();
        } catch (...) {
            Application()->HandleException(this);
        }
        // Runs after OnShow, so a size or Position set by the handler counts when the form is
        // placed.
        ApplyPosition();
        ShowWindow(Handle(), FWindowState == TWindowState::wsMinimized   ? SW_SHOWMINIMIZED
                             : FWindowState == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED
                                                                         : SW_SHOW);
        FFormState.Include(TFormStateItem::fsVisible);
    } else {
        try {
            DoHide();
        } catch (...) {
            Application()->HandleException(this);
        }
        ShowWindow(Handle(), SW_HIDE);
        FFormState.Exclude(TFormStateItem::fsVisible);
    }
}

// ---- Place and state ----

void TCustomForm::ApplyPosition()
{
    TScreen* S = Screen();
    const TSize Size{Width(), Height()};
    const TRect Desktop = S->DesktopRect();
    // The work area of the monitor DefaultMonitor names.
    const auto DefaultArea = [&] {
        TCustomForm* Near = nullptr;
        if (FDefaultMonitor == TDefaultMonitor::dmMainForm) Near = Application()->MainForm();
        if (FDefaultMonitor == TDefaultMonitor::dmActiveForm) Near = S->ActiveCustomForm();
        // Without such a form, or when it is this form itself, the primary monitor is used.
        TScreenMonitor* M = Near && Near != this ? Near->Monitor() : S->PrimaryMonitor();
        return M ? M->WorkareaRect() : S->WorkAreaRect();
    };
    switch (FPosition) {
    case TPosition::poScreenCenter: {
        const TPoint P = Centred(DefaultArea(), Size, Desktop);
        SetBounds(P.X, P.Y, Size.cx, Size.cy);
        break;
    }
    case TPosition::poDesktopCenter: {
        const TPoint P = Centred(Desktop, Size, Desktop);
        SetBounds(P.X, P.Y, Size.cx, Size.cy);
        break;
    }
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
        // An owner that isn't a form leaves the main form as the centre; with no main form, or
        // when this is the one, the form is centred in the default area.
        TCustomForm* Center = Application()->MainForm();
        if (FPosition == TPosition::poOwnerFormCenter)
            if (auto* OwnerForm = dynamic_cast<TCustomForm*>(Owner())) Center = OwnerForm;
        const TRect Around = Center && Center != this ? Center->BoundsRect() : DefaultArea();
        const TPoint P = Centred(Around, Size, Desktop);
        SetBounds(P.X, P.Y, Size.cx, Size.cy);
        break;
    }
    case TPosition::poDefault:
    case TPosition::poDefaultPosOnly:
    case TPosition::poDefaultSizeOnly: {
        // Chosen once, as the window system would when making the window: a step down the primary work
        // area for each form shown already, and three quarters of it as the size.
        const TRect Area = S->WorkAreaRect();
        TRect R = BoundsRect();
        // A work area of 1920 by 1040 gives a form of 1440 by 780. poDefaultPosOnly keeps the
        // form's own size.
        if (FPosition != TPosition::poDefaultPosOnly)
            R = Bounds(R.Left, R.Top, Area.Width() * 3 / 4, Area.Height() * 3 / 4);
        if (FPosition != TPosition::poDefaultSizeOnly) {
            Integer Shown = 0;
            for (Integer I = 0; I < S->CustomFormCount(); ++I)
                if (TCustomForm* Other = S->CustomForms(I); Other != this && Other->Visible()) ++Shown;
            // Three other visible forms give a step of 72 pixels right and down; with eight the
            // steps start again at 0.
            const Integer Step = 24 * (Shown % 8);
            R = Bounds(Area.Left + Step, Area.Top + Step, R.Width(), R.Height());
        }
        SetBoundsRect(R);
        // From now on the position counts as designed, so showing the form again leaves it where
        // the user moved it.
        FPosition = TPosition::poDesigned;
        break;
    }
    default:
        break;
    }
}

void TCustomForm::MakeFullyVisible(TScreenMonitor* AMonitor)
{
    if (!AMonitor) AMonitor = Monitor();
    if (!AMonitor) return;
    const TRect M = AMonitor->BoundsRect();
    Integer L = Left(), T = Top();
    // Right and bottom are corrected before left and top, so a form larger than the monitor keeps
    // its top-left corner in view. On a monitor from 0 to 1920, a form 2000 wide at 100 moves to
    // -80 and then to 0.
    if (L + Width() > M.Right) L = M.Right - Width();
    if (L < M.Left) L = M.Left;
    if (T + Height() > M.Bottom) T = M.Bottom - Height();
    if (T < M.Top) T = M.Top;
    SetBounds(L, T, Width(), Height());
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (Value == FWindowState) return;
    FWindowState = Value;
    ApplyWindowState();
}

void TCustomForm::ApplyWindowState()
{
    // Until the form is showing, the state is just remembered in FWindowState; CMShowingChanged
    // picks the matching show command from it.
    if (Parent() || !HandleAllocated() || !Showing()) return;
    ShowWindow(Handle(), FWindowState == TWindowState::wsMinimized   ? SW_MINIMIZE
                         : FWindowState == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED
                                                                     : SW_RESTORE);
}

void TCustomForm::WMSize(TMessage& Message)
{
    inherited::WMSize(Message);
    // Sizes reported while the form isn't showing are ignored, so a state chosen beforehand
    // survives until the form is shown. The field is written directly below because the window has
    // already changed and needs no further ShowWindow.
    if (Parent() || !Showing()) return;
    switch (Message.WParam) {
    case SIZE_MINIMIZED:
        FWindowState = TWindowState::wsMinimized;
        break;
    case SIZE_MAXIMIZED:
        FWindowState = TWindowState::wsMaximized;
        break;
    case SIZE_RESTORED:
        FWindowState = TWindowState::wsNormal;
        break;
    default:
        break;
    }
}

void TCustomForm::WMSysCommand(TMessage& Message)
{
    // The system uses the low four bits of the command itself, so they are masked off: 0xF032 is
    // handled as SC_MAXIMIZE, 0xF030.
    switch (Message.WParam & 0xFFF0) {
    case SC_MINIMIZE:
        SetWindowState(TWindowState::wsMinimized);
        return;
    case SC_MAXIMIZE:
        SetWindowState(TWindowState::wsMaximized);
        return;
    case SC_RESTORE:
        SetWindowState(TWindowState::wsNormal);
        return;
    case SC_CLOSE:
        Close();
        return;
    case SC_KEYMENU:
        if (OfferKeyMenu(this, Message)) return;
        DefaultHandler(Message);
        return;
    default:
        DefaultHandler(Message);
    }
}

void TCustomForm::WMDpiChanged(TMessage& Message)
{
    Message.Result = 0;
    const Integer NewDpi = LOWORD(Message.WParam);
    const TComponentState State = ComponentState();
    if (NewDpi == 0 || NewDpi == CurrentPPI() || !FScaled || State.Contains(TComponentStateItem::csLoading) ||
        State.Contains(TComponentStateItem::csDesigning))
        return;
    const Integer OldDpi = CurrentPPI();
    if (OnBeforeMonitorDpiChanged) OnBeforeMonitorDpiChanged(this, OldDpi, NewDpi);
    ScaleForPPI(NewDpi);
    // Applied after scaling, so the suggested rectangle decides the final bounds and
    // OnAfterMonitorDpiChanged already sees them. Without one, the bounds ScaleForPPI left remain.
    if (const auto* Suggested = reinterpret_cast<const TRect*>(Message.LParam)) SetBoundsRect(*Suggested);
    if (OnAfterMonitorDpiChanged) OnAfterMonitorDpiChanged(this, OldDpi, NewDpi);
}

// ---- Closing ----

bool TCustomForm::CloseQuery()
{
    bool CanClose = true;
    if (OnCloseQuery) OnCloseQuery(this, CanClose);
    return CanClose;
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close()
{
    if (FFormState.Contains(TFormStateItem::fsModal)) {
        // Only ends the loop: ShowModal notices the result and calls CloseModal, which asks
        // CloseQuery. Asking here too would run the handler twice.
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction Action = TCloseAction::caHide;
    DoClose(Action);
    if (Action == TCloseAction::caNone) return;
    // For the main form, any action but caNone ends the program, whether OnClose chose to hide,
    // minimize or free.
    if (Application()->MainForm() == this)
        Application()->Terminate();
    else if (Action == TCloseAction::caHide)
        Hide();
    else if (Action == TCloseAction::caMinimize)
        SetWindowState(TWindowState::wsMinimized);
    else
        Release();
}

void TCustomForm::WMClose(TMessage&)
{
    Close();
}

void TCustomForm::Release()
{
    // Posted rather than deleting at once, so a form can release itself from its own event
    // handler: the handler returns before the message is fetched.
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&)
{
    // A modal form is freed after its loop, which the release ends.
    if (FFormState.Contains(TFormStateItem::fsModal)) {
        // A result already chosen is kept. The message is posted again until the form is no longer
        // modal, and then the form is deleted.
        if (FModalResult == mrNone) FModalResult = mrCancel;
        PostMessage(Handle(), CM_RELEASE, 0, 0);
        return;
    }
    // Nothing may touch the form's members after this.
    delete this;
}

// ---- Modal loops ----

void TCustomForm::CloseModal()
{
    try {
        // Stays caNone when CloseQuery refuses, so that refusal and an OnClose answer of caNone
        // end the same way: the result goes back to mrNone and ShowModal's loop continues. caHide
        // needs no branch, as ShowModal hides the form on its way out.
        TCloseAction Action = TCloseAction::caNone;
        if (CloseQuery()) {
            Action = TCloseAction::caHide;
            DoClose(Action);
        }
        if (Action == TCloseAction::caNone)
            FModalResult = mrNone;
        else if (Action == TCloseAction::caFree)
            Release();
    } catch (...) {
        // A handler that throws counts as a refusal, so the form stays open.
        FModalResult = mrNone;
        Application()->HandleException(this);
    }
}

// Handles messages until FModalResult is set and CloseModal lets it stand. Two local guards undo
// the changes on every way out, including an exception: Hiding hides the form, then Restore gives
// back the rest.
TModalResult TCustomForm::ShowModal()
{
    if (Visible() || !Enabled() || FFormState.Contains(TFormStateItem::fsModal))
        throw EInvalidOperation(SCannotShowModal);
    // Lets the window holding the mouse end its drag or menu tracking before the capture is taken
    // away.
    if (const HWND Capture = GetCapture()) SendMessage(Capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    TApplication* App = Application();
    TScreen* S = Screen();
    App->ModalStarted();
    HWND ActiveWindow = GetActiveWindow();
    TCustomForm* FocusedBefore = S->FocusedForm();
    const TCursor CursorBefore = S->Cursor();
    // Whatever happens in the loop, the program gets its windows, cursor, focus and modal level back.
    struct TRestore
    {
        TCustomForm* Form;
        TApplication* App;
        TScreen* S;
        // A reference, so that clearing the local variable after the loop also reaches the
        // destructor.
        HWND& ActiveWindow;
        TCustomForm* FocusedBefore;
        TCursor CursorBefore;
        TTaskWindows Disabled;
        ~TRestore()
        {
            S->SetCursor(CursorBefore);
            // Must come before SetActiveWindow, because a disabled window can't be activated.
            Disabled.Enable();
            S->SetFocusedForm(FocusedBefore);
            if (ActiveWindow && IsWindow(ActiveWindow)) SetActiveWindow(ActiveWindow);
            Form->FFormState.Exclude(TFormStateItem::fsModal);
            App->ModalFinished();
        }
    };
    FFormState.Include(TFormStateItem::fsModal);
    S->SetCursor(crDefault);
    S->SetFocusedForm(this);
    // The empty braces construct TTaskWindows, which disables the windows here. This form is still
    // hidden and so isn't among them; after Show it would be disabled too.
    const TRestore Restore{this, App, S, ActiveWindow, FocusedBefore, CursorBefore, {}};
    struct THide
    {
        TCustomForm* Form;
        ~THide() { Form->Hide(); }
    } const Hiding{this};
    Show();
    Perform(CM_ACTIVATE);
    // Drops any result set while the form was being shown, so the loop starts undecided.
    FModalResult = mrNone;
    do {
        App->HandleMessage();
        // Program end skips CloseModal, so OnCloseQuery can't keep the loop running.
        if (App->Terminated())
            FModalResult = mrCancel;
        else if (FModalResult != mrNone)
            CloseModal();
    } while (FModalResult == mrNone);
    Perform(CM_DEACTIVATE);
    // If another window has become active by now, it keeps the activation: Restore then doesn't
    // bring back the earlier window.
    if (GetActiveWindow() != Handle()) ActiveWindow = nullptr;
    return FModalResult;
}
