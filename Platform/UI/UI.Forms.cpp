#include "UI.Forms.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Windows.h"

#include <optional>

RTL_PUBLISH(TCustomForm)
{
    P.Property(u"KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
    P.Property(u"Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = {TControlStyleItem::csAcceptsControls, TControlStyleItem::csCaptureMouse,
                     TControlStyleItem::csClickEvents, TControlStyleItem::csDoubleClicks};
    SetVisible(false);
    SetParentColor(false);
    SetParentFont(false);
    SetColor(clBtnFace);
}

TCustomForm* GetParentForm(TControl* Control)
{
    while (Control && Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

void TCustomForm::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    if (Parent()) return;
    Params.Style = (Params.Style & ~(WS_CHILD | WS_CLIPSIBLINGS)) | WS_OVERLAPPEDWINDOW;
}

void TCustomForm::CMShowingChanged(TMessage& Message)
{
    if (Parent()) return inherited::CMShowingChanged(Message);
    ShowWindow(Handle(), Showing() ? SW_SHOW : SW_HIDE);
}

// ---- Focus ----

void TCustomForm::WMActivate(TMessage& Message)
{
    // The focus goes back to the active control, not to the form's window as the default would have it.
    FActive = LOWORD(Message.WParam) != WA_INACTIVE;
    if (FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus()
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    const HWND Focus = FActiveControl ? FActiveControl->Handle() : Handle();
    if (Focus && GetFocus() != Focus) ::SetFocus(Focus);
}

bool TCustomForm::CanFocus()
{
    return Visible() && Enabled();
}

void TCustomForm::SetFocus()
{
    if (FActive) return;
    if (!CanFocus()) throw EInvalidOperation(SCannotFocus);
    SetWindowFocus();
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (FActiveControl == Control) return;
    const bool Loading = ComponentState().Contains(TComponentStateItem::csLoading);
    if (Control && (Control == this || GetParentForm(Control) != this || (!Loading && !Control->CanFocus())))
        throw EInvalidOperation(SCannotFocus);
    FActiveControl = Control;
    if (!Loading && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    const bool WasActive = FActive;
    std::optional<UIDetail::TControlStateFlag> Focusing;
    if (Control) Focusing.emplace(Control, TControlStateItem::csFocusing);
    SetActiveControl(Control);
    if (!WasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
    if (Control->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return false;
    const Integer Count = ++FFocusCount;
    FActiveControl = Control != this ? Control : nullptr;
    Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
    const HWND Focus = Control->HandleAllocated() ? Control->Handle() : nullptr;
    // A handler that moved the focus elsewhere started a walk of its own.
    const auto Moved = [&] { return Count != FFocusCount || GetFocus() != Focus; };
    if (!FFocusedControl) FFocusedControl = this;
    while (!FFocusedControl->ContainsControl(Control)) {
        TWinControl* Leaving = FFocusedControl;
        FFocusedControl = Leaving->Parent() ? Leaving->Parent() : this;
        Leaving->Perform(CM_EXIT);
        if (Moved()) return false;
    }
    while (FFocusedControl != Control) {
        TWinControl* Entering = Control;
        while (Entering->Parent() != FFocusedControl)
            Entering = Entering->Parent();
        FFocusedControl = Entering;
        Entering->Perform(CM_ENTER);
        if (Moved()) return false;
    }
    return true;
}

void TCustomForm::SendCancelMode(TControl* Sender)
{
    if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, LPARAM(Sender));
}

// ---- Dialog navigation ----

void TCustomForm::CMDialogKey(TMessage& Message)
{
    if (GetKeyState(VK_MENU) >= 0) switch (Message.WParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(
                    FActiveControl, Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        default:
            break;
        }
    inherited::CMDialogKey(Message);
}
