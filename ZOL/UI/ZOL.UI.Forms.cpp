#include "ZOL.UI.Forms.h"

#include "Graphics.Drawing.h"
#include "UI.Application.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Screen.h"
#include "UI.Windows.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.Common.h"

#include <algorithm>

RTL_PUBLISH(TZOLForm)
{
    P.Property(u"Padding", &TZOLForm::Padding, &TZOLForm::SetPadding);
    P.Property(u"ShowInTaskBar", &TZOLForm::ShowInTaskBar, &TZOLForm::SetShowInTaskBar)
        .Default(TShowInTaskbar::stDefault);
    P.Property(u"StayOnTop", &TZOLForm::StayOnTop, &TZOLForm::SetStayOnTop).Default(false);
}
RTL_REGISTER_CLASS(TZOLLocalizableForm);
RTL_DEFINE_CLASS(TZOLPopupWindow);
RTL_DEFINE_CLASS(TZOLDragImage);

// ---- TZOLLocalizableForm ----

void TZOLLocalizableForm::AfterConstruction()
{
    inherited::AfterConstruction();
    Localize();
}

UnicodeString TZOLLocalizableForm::LangSection()
{
    return Name();
}

void TZOLLocalizableForm::Localize()
{
    const UnicodeString Section = LangSection();
    SetCaption(LangFile()->ReadString(Section, u"Caption", Caption()));
    LangApplyTo(Section, this);
}

UnicodeString TZOLLocalizableForm::LangGet(const UnicodeString& AKey)
{
    return ::LangGet(LangSection(), AKey);
}

UnicodeString TZOLLocalizableForm::LangGetPart(const UnicodeString& AKey, Integer AIndex)
{
    return LangExtractPart(LangGet(AKey), AIndex);
}

void TZOLLocalizableForm::WndProc(TMessage& AMessage)
{
    if (AMessage.Msg == WM_LANGCHANGED) return Localize();
    inherited::WndProc(AMessage);
}

// ---- TZOLPopupWindow ----

TZOLPopupWindow::TZOLPopupWindow(TComponent* AOwner) : TZOLBasicForm(AOwner)
{
    SetDoubleBuffered(true);
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetDefaultMonitor(TDefaultMonitor::dmDesktop);
    SetPosition(TPosition::poDesigned);
    if (TCustomForm* Form = GetParentForm(dynamic_cast<TWinControl*>(AOwner)))
        SetPopupParent(Form);
    else
        SetPopupMode(TPopupMode::pmNone);
    SetScaled(false);
}

void TZOLPopupWindow::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    // A popup freed while shown ends the menu loop its owner form counts.
    if (const HWND Owner = std::exchange(FOwnerWindow, nullptr); Owner && IsWindow(Owner))
        SendMessage(Owner, WM_EXITMENULOOP, 0, 0);
    inherited::BeforeDestruction();
}

void TZOLPopupWindow::SetCaptureMode(bool AValue)
{
    if (AValue == FCaptureMode) return;
    FCaptureMode = AValue;
    if (HandleAllocated()) RecreateWnd();
}

void TZOLPopupWindow::DoPopup()
{
    if (OnPopup) OnPopup(this);
}

void TZOLPopupWindow::DoClosePopup()
{
    if (OnClosePopup) OnClosePopup(this);
}

void TZOLPopupWindow::CreateParams(TCreateParams& AParams)
{
    inherited::CreateParams(AParams);
    if (FCaptureMode) {
        AParams.ExStyle |= WS_EX_NOACTIVATE;
        AParams.Style = WS_POPUP;
    } else
        AParams.ExStyle |= WS_EX_TOOLWINDOW;
    AParams.WindowClass.style |= CS_VREDRAW | CS_HREDRAW | CS_DROPSHADOW;
}

void TZOLPopupWindow::PreparePopup()
{
    SendCancelMode(this);
    auto* Control = dynamic_cast<TControl*>(Owner());
    if (const Integer Dpi = zoGetCurrentDpi(Owner()); Dpi != 0) {
        ScaleForPPI(Dpi);
        if (Control) zoAssignFontScaled(Font(), Control->Font(), Dpi, CurrentPPI());
    }
    DoPopup();
    if (AutoSize()) {
        HandleNeeded();
        AdjustSize();
    }
}

TRect TZOLPopupWindow::LimitSize(const TRect& ARect)
{
    const TSizeConstraints* Limits = Constraints();
    Integer W = std::max(ARect.Width(), Limits->MinWidth());
    Integer H = std::max(ARect.Height(), Limits->MinHeight());
    if (AutoSize()) {
        W = std::max(W, Width());
        H = std::max(H, Height());
    }
    if (Limits->MaxWidth() > 0) W = std::min(W, Limits->MaxWidth());
    if (Limits->MaxHeight() > 0) H = std::min(H, Limits->MaxHeight());
    return Bounds(ARect.Left, ARect.Top, W, H);
}

void TZOLPopupWindow::Popup(const TRect& ARect)
{
    PreparePopup();
    TRect R = LimitSize(ARect);
    zoFitRectToMonitorBounds(R);
    ShowAt(R);
}

void TZOLPopupWindow::PopupUnderControl(const TRect& AControlRect, TAlignment AAlignment)
{
    PreparePopup();
    TRect R = LimitSize(Bounds(0, 0, AControlRect.Width(), Height()));
    Integer X = AControlRect.Left;
    if (AAlignment == TAlignment::taRightJustify) X += AControlRect.Width() - R.Width();
    if (AAlignment == TAlignment::taCenter) X += (AControlRect.Width() - R.Width()) / 2;
    R.Offset(X, AControlRect.Bottom + 2);
    TZOLMonitorInfo Monitor;
    MonitorGetByPoint(Monitor, R.CenterPoint());
    const TRect& Area = Monitor.WorkArea;
    if (R.Bottom > Area.Bottom) {
        // Above the control, 2 pixels from it, cut at the work area's top.
        R.Offset(0, -(R.Height() + AControlRect.Height() + 4));
        R.Top = std::max(R.Top, Area.Top);
    }
    if (R.Left < Area.Left) R.Offset(Area.Left - R.Left, 0);
    if (R.Right > Area.Right) R.Offset(Area.Right - R.Right, 0);
    ShowAt(R);
}

void TZOLPopupWindow::ShowAt(const TRect& ARect)
{
    TControlStyle Style = ControlStyle();
    if (FCaptureMode)
        Style.Exclude(TControlStyleItem::csCaptureMouse);
    else
        Style.Include(TControlStyleItem::csCaptureMouse);
    SetControlStyle(Style);
    SetBoundsRect(ARect);
    // Shown again while shown, it keeps the owner it has: the owner counts one menu loop per popup.
    if (!FOwnerWindow) {
        TCustomForm* Active = Screen()->ActiveCustomForm();
        if (Active && Active != this && Active->HandleAllocated()) {
            FOwnerWindow = Active->Handle();
            SendMessage(FOwnerWindow, WM_ENTERMENULOOP, 0, 0);
        }
    }
    const TFlagScope Showing(FShowing);
    SetVisible(true);
    if (FCaptureMode) SetCapture(Handle());
}

void TZOLPopupWindow::ClosePopup()
{
    // Releasing the capture comes back here through WM_CAPTURECHANGED.
    if (FClosing) return;
    const TFlagScope Closing(FClosing);
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    if (Visible()) Hide();
    if (const HWND Owner = std::exchange(FOwnerWindow, nullptr); Owner && IsWindow(Owner))
        SendMessage(Owner, WM_EXITMENULOOP, 0, 0);
    DoClosePopup();
}

bool TZOLPopupWindow::HandlePopupMessage(TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_ACTIVATE:
        if (!Visible()) return false;
        if (LOWORD(AMessage.WParam) != WA_INACTIVE) {
            // The window that was active keeps its active caption.
            if (AMessage.LParam) SendMessage(reinterpret_cast<HWND>(AMessage.LParam), WM_NCACTIVATE, 1, 0);
        } else if (!FShowing)
            TZOLMainThread::RunPostponed(TThreadMethod(this, &TZOLPopupWindow::ClosePopup), this);
        return false;
    // A popup closed already is not closed again by what follows its closing (the capture released,
    // the program deactivated).
    case WM_ACTIVATEAPP:
        if (Visible() && !FShowing) ClosePopup();
        return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (Visible() && !Rect(0, 0, Width(), Height()).Contains(PointFromLParam(AMessage.LParam)))
            ClosePopup();
        return false;
    case WM_MOUSEMOVE:
        // The capture keeps the cursor from being set over the client area.
        if (FCaptureMode && GetClientRect().Contains(PointFromLParam(AMessage.LParam)))
            SendMessage(Handle(), WM_SETCURSOR, WPARAM(Handle()),
                        MAKELPARAM(Integer(HTCLIENT), WM_MOUSEMOVE));
        return false;
    case WM_CAPTURECHANGED:
        if (FCaptureMode && Visible() && GetCapture() != Handle()) ClosePopup();
        return false;
    case CM_CANCELMODE:
        if (Visible() && !FShowing) {
            auto* Sender = reinterpret_cast<TControl*>(AMessage.LParam);
            if (!Sender || (Sender != this && !ContainsControl(Sender))) ClosePopup();
        }
        return false;
    case WM_KEYDOWN:
    case CM_DIALOGKEY:
    case CM_WANTSPECIALKEY:
        if (AMessage.WParam != VK_ESCAPE || !Visible()) return false;
        ClosePopup();
        AMessage.WParam = 0;
        AMessage.Result = 1;
        return true;
    case CN_KEYDOWN:
        if (!FCaptureMode || !PopupParent()) return false;
        if (AMessage.WParam == VK_TAB) PopupParent()->WindowProc(AMessage);
        return AMessage.WParam != VK_ESCAPE;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case CM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

void TZOLPopupWindow::WndProc(TMessage& AMessage)
{
    if (HandlePopupMessage(AMessage)) return;
    inherited::WndProc(AMessage);
    if (AMessage.Msg == WM_GETDLGCODE)
        AMessage.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

// ---- Free routines ----

TCustomForm* GetActiveOrMainForm()
{
    if (TCustomForm* Active = Screen()->ActiveForm()) return Active;
    return Application()->MainForm();
}

HWND GetActiveOrMainFormHandle()
{
    TCustomForm* Form = GetActiveOrMainForm();
    return Form ? Form->Handle() : nullptr;
}
