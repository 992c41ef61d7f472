#pragma once

// The host of a control tree in a top-level window: the part of the form that the controls rely on.
//
// A form is a TWinControl without a parent whose window is a top-level window (a framed one), shown
// while the form is Visible (hidden at first). It keeps the control that has the focus inside it: its
// ActiveControl, and the focused control that CM_EXIT and CM_ENTER walk from, so that when the focus
// moves the controls it leaves get CM_EXIT (the innermost first) and those it comes into CM_ENTER (the
// outermost first), after CM_FOCUSCHANGED has gone to every control of the form. It does the dialog
// navigation (Tab and Shift+Tab through the tab order, the arrows among the siblings of the active
// control) and, with KeyPreview, sees the keys of its controls before they do.

#include "UI.Controls.h"

class TCustomForm : public TWinControl
{
    RTL_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);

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

protected:
    void CreateParams(TCreateParams& Params) override;
    void WMActivate(TMessage& Message) override;
    void CMDialogKey(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;

private:
    void SetWindowFocus();

    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    bool FActive = false;
    bool FKeyPreview = false;
    bool FScaled = true;
    // Counts focus changes, so that a walk of CM_EXIT and CM_ENTER sees when a handler started another.
    Integer FFocusCount = 0;
};

// The form a control is in (the control itself for a form), or nullptr.
[[nodiscard]] TCustomForm* GetParentForm(TControl* Control);
