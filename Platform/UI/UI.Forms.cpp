// Forms: life, the window's styles and owner, focus and activation, dialog navigation, short-cuts and
// the idle update of actions. Showing, placing, closing and modal loops are in UI.Forms.Show.cpp.

#include "UI.Forms.h"

#include "UI.Application.h"
#include "UI.Cursors.h"
#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Menus.h"
#include "UI.MessageQueue.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Canvas.h"
#include "Graphics.Icon.h"

#include <algorithm>
#include <optional>
#include <utility>

// Form properties that shape the window are kept in fields. CreateParams and OwnerWindow turn them
// into styles and an owner when the window is made, so most setters that change those end in
// RecreateWnd, while opacity, stacking and icons are applied to the living window. WMActivate
// hands the focus to the remembered active control. SetFocusedControl then compares it with the
// control focused before and sends the exit, enter and activation messages, giving up when a
// handler moves the focus. Destruction hands owned windows on first, so they outlive this one.
RTL_DEFINE_CLASS(TCustomForm);
// Each Default repeats the value a new form starts with, from a field initializer or from the
// constructor, as for Color and Visible. Change the two together.
RTL_PUBLISH(TForm)
{
    P.Property(u"ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
    P.Property(u"AlphaBlend", &TForm::AlphaBlend, &TForm::SetAlphaBlend).Default(false);
    P.Property(u"AlphaBlendValue", &TForm::AlphaBlendValue, &TForm::SetAlphaBlendValue).Default(Byte(255));
    P.Property(u"BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons)
        .Default(TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize});
    P.Property(u"BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle)
        .Default(TFormBorderStyle::bsSizeable);
    P.Property(u"Caption", &TForm::Caption, &TForm::SetCaption);
    P.Property(u"ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight);
    P.Property(u"ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth);
    P.Property(u"Color", &TForm::Color, &TForm::SetColor).Default(clBtnFace);
    P.Property(u"DefaultMonitor", &TForm::DefaultMonitor, &TForm::SetDefaultMonitor)
        .Default(TDefaultMonitor::dmActiveForm);
    P.Property(u"Font", &TForm::Font, &TForm::SetFont);
    P.Property(u"FormStyle", &TForm::FormStyle, &TForm::SetFormStyle).Default(TFormStyle::fsNormal);
    P.Property(u"Icon", &TForm::Icon, &TForm::SetIcon);
    P.Property(u"KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false);
    P.Property(u"Menu", &TForm::Menu, &TForm::SetMenu);
    P.Property(u"PopupMode", &TForm::PopupMode, &TForm::SetPopupMode).Default(TPopupMode::pmNone);
    P.Property(u"PopupParent", &TForm::PopupParent, &TForm::SetPopupParent);
    P.Property(u"Position", &TForm::Position, &TForm::SetPosition).Default(TPosition::poDesigned);
    P.Property(u"Scaled", &TForm::Scaled, &TForm::SetScaled).Default(true);
    P.Property(u"TransparentColor", &TForm::TransparentColor, &TForm::SetTransparentColor).Default(false);
    P.Property(u"TransparentColorValue", &TForm::TransparentColorValue, &TForm::SetTransparentColorValue)
        .Default(clBlack);
    P.Property(u"Visible", &TForm::Visible, &TForm::SetVisible).Default(false);
    P.Property(u"WindowState", &TForm::WindowState, &TForm::SetWindowState).Default(TWindowState::wsNormal);
}

// ---- Life ----

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = {TControlStyleItem::csAcceptsControls, TControlStyleItem::csCaptureMouse,
                     TControlStyleItem::csClickEvents, TControlStyleItem::csDoubleClicks};
    SetVisible(false);
    SetParentColor(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    FIcon = TIcon::Create();
    // Attached once the icon object exists. From here a change inside FIcon reaches the window
    // through IconChanged, which is why SetIcon needs no update call of its own.
    FIcon->OnChange = TNotifyEvent(this, &TCustomForm::IconChanged);
    Screen()->AddForm(this);
}

void TCustomForm::AfterConstruction()
{
    // Runs after the constructors of the descendants too, so OnCreate sees a complete object.
    // fsCreating is dropped before the event, so a handler no longer finds the form marked as
    // being created.
    inherited::AfterConstruction();
    FFormState.Exclude(TFormStateItem::fsCreating);
    DoCreate();
}

void TCustomForm::BeforeDestruction()
{
    // Comes first because OwnerWindow refuses a form that is csDestroying: the windows recreated
    // below cannot pick this one as their owner again, even while it is the active window.
    // SetWindowFocus and SetFocusedControl stop on the same state.
    Destroying();
    // The forms this one owns take another owner while its window still exists: the window system
    // would destroy their windows with it.
    if (HandleAllocated() && !Parent()) {
        const HWND Own = Handle();
        TScreen* S = Screen();
        // The list is copied before the loop, so that recreating windows cannot disturb the walk
        // through the screen's list.
        std::vector<TCustomForm*> Forms;
        for (Integer I = 0; I < S->CustomFormCount(); ++I)
            Forms.push_back(S->CustomForms(I));
        // A form that names this one as PopupParent drops the reference, which also recreates its
        // window if it has one. The others are found by asking the window system for their real
        // owner, which catches those owned through pmAuto or as the main form's.
        for (TCustomForm* Form : Forms)
            if (Form->FPopupParent == this)
                Form->SetPopupParent(nullptr);
            else if (Form != this && Form->HandleAllocated() && GetWindow(Form->Handle(), GW_OWNER) == Own)
                Form->RecreateWnd();
    }
    // Hiding comes before OnDestroy, and the form leaves the screen's list only after it, so a
    // handler of OnDestroy runs with the form hidden but still listed.
    if (Visible()) Hide();
    DoDestroy();
    Screen()->RemoveForm(this);
    inherited::BeforeDestruction();
    for (HICON& Icon : FIconHandles)
        if (Icon) DestroyIcon(std::exchange(Icon, nullptr));
    // FIcon is cleared after the delete because UpdateIcon tests it and would otherwise read a
    // freed object.
    delete FIcon;
    FIcon = nullptr;
}

void TCustomForm::DoCreate()
{
    if (!OnCreate) return;
    // An exception in the handler goes to the application and does not leave AfterConstruction, so
    // the form stays constructed.
    try {
        OnCreate(this);
    } catch (...) {
        Application()->HandleException(this);
    }
}

void TCustomForm::DoDestroy()
{
    if (!OnDestroy) return;
    // An exception must not escape here: BeforeDestruction still has to take the form off the
    // screen's list and free its icons.
    try {
        OnDestroy(this);
    } catch (...) {
        Application()->HandleException(this);
    }
}

TCustomForm* GetParentForm(TControl* Control)
{
    // Climbs to the topmost parent, not to the nearest form: for a button on a form that itself
    // sits inside another form, the answer is the outer form. A topmost control that is not a form
    // gives nullptr, as does a null Control.
    while (Control && Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FMenu) FMenu = nullptr;
    if (AComponent == FPopupParent) {
        // Cleared before the window is recreated, because OwnerWindow reads it. The mode stays
        // pmExplicit, and with no PopupParent that falls back to the main form.
        FPopupParent = nullptr;
        if (HandleAllocated()) RecreateWnd();
    }
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // Components with a parent are skipped here, since the form's controls come from the inherited
    // call and would otherwise be reported twice.
    if (Root == this)
        for (Integer I = 0; I < ComponentCount(); ++I)
            if (TComponent* C = Components(I); !C->HasParent()) Proc(C);
    inherited::GetChildren(Proc, Root);
}

// ---- The window ----

void TCustomForm::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // A form placed inside another control stays an ordinary child window: border, owner and
    // layered styles apply only to a top-level one.
    if (Parent()) return;
    Params.Style &= ~(WS_CHILD | WS_CLIPSIBLINGS);
    switch (FBorderStyle) {
    case TFormBorderStyle::bsNone:
        Params.Style |= WS_POPUP;
        break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsToolWindow:
        Params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case TFormBorderStyle::bsSizeable:
    case TFormBorderStyle::bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case TFormBorderStyle::bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    }
    if (FBorderStyle == TFormBorderStyle::bsToolWindow || FBorderStyle == TFormBorderStyle::bsSizeToolWin)
        Params.ExStyle |= WS_EX_TOOLWINDOW;
    // With the default BorderIcons, bsSizeable gets the system menu and both boxes, bsDialog and
    // the tool windows only the system menu, and bsNone nothing. Without biSystemMenu the boxes
    // and the help button are left out as well, whatever the set says.
    if (FBorderStyle != TFormBorderStyle::bsNone && FBorderIcons.Contains(TBorderIcon::biSystemMenu)) {
        Params.Style |= WS_SYSMENU;
        // Dialogs and tool windows have no minimize and maximize boxes.
        if (FBorderStyle == TFormBorderStyle::bsSingle || FBorderStyle == TFormBorderStyle::bsSizeable) {
            if (FBorderIcons.Contains(TBorderIcon::biMinimize)) Params.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons.Contains(TBorderIcon::biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
        }
        if (FBorderStyle == TFormBorderStyle::bsDialog && FBorderIcons.Contains(TBorderIcon::biHelp))
            Params.ExStyle |= WS_EX_CONTEXTHELP;
    }
    if (FFormStyle == TFormStyle::fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
    // Only the style is set here. The opacity and key colour need an existing window, so CreateWnd
    // calls ApplyLayered for them.
    if (FAlphaBlend || FTransparentColor) Params.ExStyle |= WS_EX_LAYERED;
    // An owner already chosen by the inherited call is kept.
    if (!Params.WndParent) Params.WndParent = OwnerWindow();
}

HWND TCustomForm::OwnerWindow()
{
    TApplication* App = Application();
    TCustomForm* Main = App->MainForm();
    // The main form has no owner, whatever its PopupMode.
    if (Main == this) return nullptr;
    // Gives a window only for a form that can be an owner now: not this one, not one being
    // destroyed, and not one whose window does not exist yet. It tests HandleAllocated before
    // asking for the handle, so looking for an owner does not create a window.
    const auto WindowOf = [this](TCustomForm* Form) -> HWND {
        if (!Form || Form == this || !Form->HandleAllocated() ||
            Form->ComponentState().Contains(TComponentStateItem::csDestroying))
            return nullptr;
        return Form->Handle();
    };
    switch (FPopupMode) {
    case TPopupMode::pmAuto:
        // The active window is read each time the window is made, so a recreated form can get
        // another owner. If this form is itself active at that moment, WindowOf refuses it and the
        // main form is used.
        if (TCustomForm* Active = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow())))
            if (const HWND Owner = WindowOf(Active)) return Owner;
        return WindowOf(Main);
    case TPopupMode::pmExplicit:
        if (const HWND Owner = WindowOf(FPopupParent)) return Owner;
        return WindowOf(Main);
    default:
        return App->MainFormOnTaskBar() ? WindowOf(Main) : nullptr;
    }
}

void TCustomForm::CreateWnd()
{
    // Layered attributes and icons belong to the window handle, not to the form, so they are given
    // again after each creation, including those by RecreateWnd.
    inherited::CreateWnd();
    ApplyLayered();
    UpdateIcon();
}

// ---- Icon ----

namespace {

// The icon drawn at ASize x ASize pixels; nullptr for an empty icon.
HICON MakeIcon(TIcon* AIcon, Integer ASize)
{
    // The caller owns the handle returned and must destroy it. The test comes before ASize is
    // used, so the size of 0 that UpdateIcon passes for an empty icon does no harm.
    if (!AIcon || AIcon->GetEmpty()) return nullptr;
    TBitmap Image;
    Image.SetPixelFormat(TPixelFormat::pf32bit);
    Image.SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Image.SetSize(ASize, ASize);
    Image.GetCanvas()->StretchDraw(Rect(0, 0, ASize, ASize), AIcon);
    ICONINFO Info;
    Info.fIcon = true;
    Info.hbmColor = Image.GetHandle();
    return CreateIconIndirect(Info);
}

} // namespace

void TCustomForm::SetIcon(TIcon* Value)
{
    // FIcon remains the same object for the form's life and only its content changes, so the
    // OnChange attached in the constructor keeps working.
    if (Value != FIcon) FIcon->Assign(Value);
}

void TCustomForm::IconChanged(TObject*)
{
    UpdateIcon();
}

void TCustomForm::UpdateIcon()
{
    if (!HandleAllocated() || Parent()) return;
    // The form's own icon wins, then the application's. ApplicationAssigned is asked first, so
    // Application() is not called when there is none.
    TIcon* Shown = FIcon && !FIcon->GetEmpty() ? FIcon
                   : ApplicationAssigned()     ? Application()->Icon()
                                               : nullptr;
    // The big icon at its own size (at most 256 pixels), the small one at 16.
    const Integer Big =
        Shown && !Shown->GetEmpty() ? std::min(256, std::max(Shown->GetWidth(), Shown->GetHeight())) : 0;
    // A 32 x 32 icon gives handles of 16 and 32 pixels, and one of 512 gives 16 and 256. At
    // exactly 16 a single handle is made and serves as both the small and the big icon below.
    const HICON New[2] = {MakeIcon(Shown, 16), Big == 16 ? nullptr : MakeIcon(Shown, Big)};
    SendMessage(Handle(), WM_SETICON, ICON_SMALL, LPARAM(New[0]));
    SendMessage(Handle(), WM_SETICON, ICON_BIG, LPARAM(New[1] ? New[1] : New[0]));
    // The old handles are destroyed only after the window has received the new ones, because
    // WM_SETICON does not copy an icon and the window would go on using a destroyed one. Index 0
    // holds the small icon, index 1 the big one or nullptr.
    for (size_t I = 0; I < 2; ++I)
        if (HICON Old = std::exchange(FIconHandles[I], New[I])) DestroyIcon(Old);
}

void TCustomForm::ApplyLayered()
{
    // Before the window exists the setters only store their values; CreateWnd calls this again
    // once there is a window.
    if (!HandleAllocated() || Parent()) return;
    const HWND Wnd = Handle();
    const auto ExStyle = Cardinal(GetWindowLongPtr(Wnd, GWL_EXSTYLE));
    if (!FAlphaBlend && !FTransparentColor) {
        if (ExStyle & WS_EX_LAYERED) SetWindowLongPtr(Wnd, GWL_EXSTYLE, ExStyle & ~WS_EX_LAYERED);
        return;
    }
    // The style must be on the window before SetLayeredWindowAttributes, which fails without it.
    // With AlphaBlend at 128 and no key colour, only LWA_ALPHA is passed and the window is about
    // half opaque; with only TransparentColor, the alpha of 255 is ignored because just
    // LWA_COLORKEY is set.
    SetWindowLongPtr(Wnd, GWL_EXSTYLE, ExStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributes(Wnd, COLORREF(ColorToRGB(FTransparentColorValue)),
                               FAlphaBlend ? FAlphaBlendValue : 255,
                               (FAlphaBlend ? LWA_ALPHA : 0) | (FTransparentColor ? LWA_COLORKEY : 0));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    // CreateParams reads the border only when a window is made, so an existing one is replaced.
    // Without a window the stored value is enough.
    if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    if (Value == FBorderIcons) return;
    FBorderIcons = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    if (Value == FFormStyle) return;
    FFormStyle = Value;
    // The topmost state can be changed on a living window, so nothing is recreated. Position, size
    // and activation are left alone by the flags.
    if (HandleAllocated() && !Parent())
        SetWindowPos(Handle(), Value == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetPopupMode(TPopupMode Value)
{
    if (Value == FPopupMode) return;
    FPopupMode = Value;
    // The owner is chosen only in CreateParams, so a new mode takes effect by making the window
    // again.
    if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetPopupParent(TCustomForm* Value)
{
    // A form cannot own itself, so passing the form means no parent. Setting nullptr leaves
    // PopupMode as it is: a form that was pmExplicit stays so and is then owned by the main form.
    if (Value == this) Value = nullptr;
    if (Value == FPopupParent) return;
    if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
    FPopupParent = Value;
    if (Value) {
        // Asks to be told when that form is freed, so that Notification can clear the pointer. The
        // mode is set before RecreateWnd, since OwnerWindow reads both.
        Value->FreeNotification(this);
        FPopupMode = TPopupMode::pmExplicit;
    }
    if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetAlphaBlend(bool Value)
{
    if (Value == FAlphaBlend) return;
    FAlphaBlend = Value;
    ApplyLayered();
}

void TCustomForm::SetAlphaBlendValue(Byte Value)
{
    if (Value == FAlphaBlendValue) return;
    FAlphaBlendValue = Value;
    ApplyLayered();
}

void TCustomForm::SetTransparentColor(bool Value)
{
    if (Value == FTransparentColor) return;
    FTransparentColor = Value;
    ApplyLayered();
}

void TCustomForm::SetTransparentColorValue(TColor Value)
{
    if (Value == FTransparentColorValue) return;
    FTransparentColorValue = Value;
    ApplyLayered();
}

void TCustomForm::SetMenu(TMainMenu* Value)
{
    if (Value == FMenu) return;
    if (FMenu) FMenu->RemoveFreeNotification(this);
    FMenu = Value;
    // Lets Notification clear FMenu when the menu is freed first; IsShortCut and UpdateActions use
    // the pointer without further checks.
    if (Value) Value->FreeNotification(this);
}

TScreenMonitor* TCustomForm::Monitor()
{
    if (HandleAllocated() && !Parent()) return Screen()->MonitorFromWindow(Handle());
    return Screen()->MonitorFromRect(BoundsRect());
}

// ---- Focus and activation ----

void TCustomForm::WMActivate(TMessage& Message)
{
    // The focus goes back to the active control, not to the form's window as the default would have it.
    FActive = LOWORD(Message.WParam) != WA_INACTIVE;
    if (!FActive) return;
    // On the first activation without an active control, the first one in the tab order is taken.
    // The field is set directly, as SetWindowFocus follows anyway. If none is found, the form's
    // own window gets the focus.
    if (!FActiveControl && !ComponentState().Contains(TComponentStateItem::csDesigning))
        if (TWinControl* First = FindNextControl(nullptr, true, true, false)) FActiveControl = First;
    SetWindowFocus();
}

void TCustomForm::WMActivateApp(TMessage& Message)
{
    Application()->ActiveChanged(Message.WParam != 0);
    DefaultHandler(Message);
}

// This message comes from SetFocusedControl, when the focus enters from another form. WMActivate
// does not fire OnActivate itself.
void TCustomForm::CMActivate(TMessage&)
{
    Activate();
}

void TCustomForm::CMDeactivate(TMessage&)
{
    Deactivate();
}

void TCustomForm::Activate()
{
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetWindowFocus()
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    // With no active control the form's own window takes the focus. The GetFocus test avoids
    // setting a focus that is already there.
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
    // The form is not active here, and the window system activates a top-level window when the
    // focus goes into it, so this also activates the form.
    SetWindowFocus();
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (FActiveControl == Control) return;
    const bool Loading = ComponentState().Contains(TComponentStateItem::csLoading);
    // While loading, a control need not be focusable yet, but it must still belong to this form.
    // nullptr is accepted and means no active control.
    if (Control && (Control == this || GetParentForm(Control) != this || (!Loading && !Control->CanFocus())))
        throw EInvalidOperation(SCannotFocus);
    FActiveControl = Control;
    // In an inactive form the control is only remembered; WMActivate gives it the focus later.
    if (!Loading && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    // Read before SetActiveControl, which already moves the focus in an active form. An inactive
    // one needs the SetFocus below to be activated.
    const bool WasActive = FActive;
    std::optional<UIDetail::TControlStateFlag> Focusing;
    if (Control) Focusing.emplace(Control, TControlStateItem::csFocusing);
    SetActiveControl(Control);
    if (!WasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    // Done before SetActiveControl, which can move the focus and start a walk in
    // SetFocusedControl: that walk would otherwise begin at the control being removed and send it
    // CM_EXIT. ContainsControl also covers the case where the focus is in a child of Control.
    if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
    if (Control->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return false;
    // Each call takes its own number. If a handler below causes a nested call, FFocusCount moves
    // past Count and this outer walk stops, leaving the rest to the nested one.
    const Integer Count = ++FFocusCount;
    // The form itself is not recorded as its own active control; focus on the form's window is
    // kept as nullptr.
    FActiveControl = Control != this ? Control : nullptr;
    const HWND Focus = Control->HandleAllocated() ? Control->Handle() : nullptr;
    // A handler that moved the focus elsewhere started a walk of its own.
    const auto Moved = [&] { return Count != FFocusCount || GetFocus() != Focus; };
    TScreen* S = Screen();
    S->FocusChanged(this, Control);
    // The focus comes from another form: that one deactivates, this one activates.
    if (S->FocusedForm() != this) {
        if (TCustomForm* Old = S->FocusedForm()) {
            // Cleared before CM_DEACTIVATE goes out, so a handler that moves the focus does not
            // have the old form deactivated a second time.
            S->SetFocusedForm(nullptr);
            Old->Perform(CM_DEACTIVATE);
            if (Moved()) return false;
        }
        S->SetFocusedForm(this);
        Perform(CM_ACTIVATE);
        if (Moved()) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
    if (!FFocusedControl) FFocusedControl = this;
    // Climbs from the old control until an ancestor holds the new one too. Going from Edit1 in
    // PanelA to Edit2 in PanelB, Edit1 and then PanelA get CM_EXIT, and the climb ends at the
    // form. FFocusedControl is moved before each message, so a nested walk starts from the right
    // place.
    while (!FFocusedControl->ContainsControl(Control)) {
        TWinControl* Leaving = FFocusedControl;
        FFocusedControl = Leaving->Parent() ? Leaving->Parent() : this;
        Leaving->Perform(CM_EXIT);
        if (Moved()) return false;
    }
    // Goes down one level per pass: the inner loop finds the ancestor of Control directly below
    // FFocusedControl. In the same example PanelB gets CM_ENTER, then Edit2. The inner loop ends
    // because the exit walk left FFocusedControl at a container of Control.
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

// ---- Dialog navigation and short-cuts ----

void TCustomForm::CMDialogKey(TMessage& Message)
{
    // GetKeyState is negative while a key is down, so >= 0 means it is up. Keys combined with Alt
    // go straight to the inherited handler.
    if (GetKeyState(VK_MENU) >= 0) switch (Message.WParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                // Without Shift the direction is forward. Only tab stops count here, unlike for
                // the arrows below. Ctrl+Tab is left to the inherited handler.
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
            // Arrows end here even without an active control; Result then stays unset and the
            // inherited handler is not asked.
            return;
        default:
            break;
        }
    inherited::CMDialogKey(Message);
}

bool TCustomForm::IsShortCut(TMessage& Message)
{
    bool Handled = false;
    // The first taker wins: a handler that sets Handled keeps the key from the menu and the action
    // lists. Action lists are searched in component order, and only those owned directly by this
    // form.
    if (OnShortCut) OnShortCut(Message, Handled);
    if (Handled) return true;
    if (FMenu && FMenu->IsShortCut(Message)) return true;
    for (Integer I = 0; I < ComponentCount(); ++I)
        if (auto* List = dynamic_cast<TCustomActionList*>(Components(I)); List && List->IsShortCut(Message))
            return true;
    return false;
}

// ---- Actions ----

namespace {

void UpdateClientActions(TWinControl* AContainer)
{
    for (Integer I = 0; I < AContainer->ControlCount(); ++I) {
        TControl* Control = AContainer->Controls(I);
        // A hidden container is skipped with everything inside it, so its children are not updated
        // either.
        if (!Control->Visible()) continue;
        Control->InitiateAction();
        if (auto* Win = dynamic_cast<TWinControl*>(Control)) UpdateClientActions(Win);
    }
}

} // namespace

void TCustomForm::UpdateActions()
{
    // At design time actions must not change the controls being edited, and a form that is not
    // showing has nothing to keep up to date.
    if (ComponentState().Contains(TComponentStateItem::csDesigning) || !Showing()) return;
    InitiateAction();
    if (FMenu)
        for (Integer I = 0; I < FMenu->Items()->Count(); ++I)
            if (TMenuItem* Item = FMenu->Items()->Items(I); Item->Visible()) Item->InitiateAction();
    UpdateClientActions(this);
}

void TCustomForm::CMUpdateActions(TMessage&)
{
    UpdateActions();
}
