/*
 * Gives a dock group a floating window with a frame that the form measures, hit-tests and paints
 * itself. BorderWidth, CaptionRect and CloseBoxRect are the shared geometry behind WM_NCCALCSIZE,
 * HitTestFrame and PaintFrame, so what is drawn and what reacts to the mouse stay in step. A press
 * on the caption is handed to the group as a docking move, while the close box is tracked with the
 * mouse captured. When a child control comes or goes, the form posts itself messages that refresh
 * the caption and release the form once no docked controls remain.
 */
#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.Geometry.h"

#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Painting.h"
#include "UI.SizeMove.h"

#include "Graphics.DC.h"
#include "Graphics.DrawText.h"
#include "RTL.Math.h"

#include <memory>

RTL_DEFINE_CLASS(TZOLFloatDockForm);

TZOLFloatDockForm::TZOLFloatDockForm(TZOLDockSite* ASite) : TZOLForm(nullptr), FDockSite(ASite)
{
    SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    SetPosition(TPosition::poDesigned);
    SetPopupParent(GetParentForm(ASite));
    SetShowInTaskBar(TShowInTaskbar::stNever);
    // The site holds a plain pointer, which the destructor takes out again.
    ASite->FFloatForms.push_back(this);
    // The form is only the group's parent, not its owner, so the group can move to another parent
    // and outlast this form.
    FGroup = TZOLDockGroup::Create(ASite->Owner());
    FGroup->SetAlign(TAlign::alClient);
    FGroup->SetParent(this);
}

TZOLFloatDockForm::~TZOLFloatDockForm()
{
    // The site must still exist at this point, as its list is changed through FDockSite.
    std::erase(FDockSite->FFloatForms, this);
}

void TZOLFloatDockForm::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // Without WS_CAPTION the system draws no title bar, while the sizing border of the form style
    // stays. WS_POPUP is needed because the system gives a plain overlapped window a caption
    // anyway.
    Params.Style = (Params.Style & ~WS_CAPTION) | WS_POPUP;
}

void TZOLFloatDockForm::CreateWnd()
{
    inherited::CreateWnd();
    UpdateCaption();
}

void TZOLFloatDockForm::UpdateCaption()
{
    // The group may be gone or already sit in another parent, and its text then no longer belongs
    // to this form.
    if (FGroup && FGroup->Parent() == this) SetCaption(FGroup->ToString());
}

void TZOLFloatDockForm::DoClose(TCloseAction& Action)
{
    inherited::DoClose(Action);
    // Closing hides the docked controls and does not destroy them.
    if (FGroup && FGroup->Parent() == this)
        for (Integer I = 0, Count = FGroup->DockControlCount(); I < Count; ++I)
            FGroup->DockControls(I)->Hide();
    // Overrides whatever the inherited handler chose, so the form survives with its hidden
    // controls; its visibility follows the group through CM_DOCKING_VISIBILITYCHANGED.
    Action = TCloseAction::caNone;
}

void TZOLFloatDockForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DOCKING_PACK:
        // Release defers the destruction until pending handlers have returned, which a direct
        // delete inside the form's own message would not.
        if (!FGroup || FGroup->Parent() != this || FGroup->DockControlCount() == 0) Release();
        return;
    case CM_DOCKING_UPDATETEXT:
        return UpdateCaption();
    case CM_DOCKING_VISIBILITYCHANGED:
        if (FGroup && FGroup->Parent() == this) SetVisible(FGroup->Visible());
        return;
    default:
        inherited::Dispatch(Message);
    }
}

void TZOLFloatDockForm::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE: {
        // The rectangle arrives as the window's and leaves as the client area's. It is the first
        // member of the structure, so the cast also holds when the message passes a bare
        // rectangle. At 96 DPI a 200 by 100 window gets a client area of 192 by 72.
        TRect& R = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
        const Integer Border = BorderWidth();
        R = Rect(R.Left + Border, R.Top + CaptionRect().Bottom, R.Right - Border, R.Bottom - Border);
        Message.Result = 0;
        return;
    }
    case WM_NCHITTEST:
        Message.Result = HitTestFrame(PointFromLParam(Message.LParam));
        // Only points in the client area go on to the inherited handler; the frame's answers are
        // final.
        if (Message.Result == HTCLIENT) inherited::WndProc(Message);
        return;
    case WM_NCPAINT:
        PaintFrame();
        Message.Result = 0;
        return;
    case WM_NCACTIVATE:
        // The default handling can draw a standard caption, so the form's own frame is invalidated
        // afterwards, here and for WM_SETTEXT.
        inherited::WndProc(Message);
        FCaptionActive = Message.WParam != 0;
        return RedrawFrame();
    case WM_SETTEXT:
        inherited::WndProc(Message);
        return RedrawFrame();
    case WM_NCLBUTTONDOWN:
        // A minimised form or one without its group falls through to the default handling, as do
        // presses on the sizing edges.
        if (Message.WParam == WPARAM(HTCAPTION) && !IsIconic(Handle()) && FGroup && FGroup->Parent() == this)
            return StartGroupMoving(Message);
        [[fallthrough]];
    case WM_NCLBUTTONDBLCLK:
        // The second press of a double click on the close box presses it again.
        if (Message.WParam == WPARAM(HTCLOSE)) {
            SetCloseBoxPressed(true);
            // With the capture the release arrives as WM_LBUTTONUP even when the mouse has left
            // the window.
            SetCapture(Handle());
            return;
        }
        break;
    case WM_LBUTTONUP:
        if (FCloseBoxPressed) {
            // The message carries client coordinates, while HitTestFrame expects screen ones.
            // Releasing the button away from the box cancels the click.
            const bool Over = HitTestFrame(ClientToScreen(PointFromLParam(Message.LParam))) == HTCLOSE;
            // This sends WM_CAPTURECHANGED at once, which already clears the pressed state; Close
            // follows only after that.
            ReleaseCapture();
            SetCloseBoxPressed(false);
            if (Over) Close();
            return;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the press without closing.
        SetCloseBoxPressed(false);
        break;
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        if (FGroup) FGroup->SetSizingAllowed(Message.Msg == WM_ENTERSIZEMOVE);
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
}

// ---- The frame ----

Integer TZOLFloatDockForm::BorderWidth()
{
    // 4 pixels at 96 DPI, 6 at 144.
    return MulDiv(4, CurrentPPI(), 96);
}

TRect TZOLFloatDockForm::CaptionRect()
{
    const Integer Border = BorderWidth();
    // At 96 DPI the caption runs from 4 to 24, so its bottom is also the top of the client area.
    return Rect(Border, Border, Width() - Border, Border + MulDiv(20, CurrentPPI(), 96));
}

TRect TZOLFloatDockForm::CloseBoxRect()
{
    const TRect Caption = CaptionRect();
    // At 96 DPI the side is 20 - 2 * 2 = 16; in a window 200 wide the box spans 178..194 across
    // and 6..22 down.
    const Integer Gap = MulDiv(2, CurrentPPI(), 96), Side = Caption.Height() - 2 * Gap;
    return Rect(Caption.Right - Gap - Side, Caption.Top + Gap, Caption.Right - Gap, Caption.Bottom - Gap);
}

LRESULT TZOLFloatDockForm::HitTestFrame(TPoint AScreen)
{
    TRect Window;
    GetWindowRect(Handle(), Window);
    if (!Window.Contains(AScreen)) return HTNOWHERE;
    const TPoint P = AScreen - Window.TopLeft();
    // The close box lies inside the caption, so it has to be tested first.
    if (CloseBoxRect().Contains(P)) return HTCLOSE;
    if (CaptionRect().Contains(P)) return HTCAPTION;
    const Integer Border = BorderWidth(), Corner = CaptionRect().Bottom, W = Window.Width(),
                  H = Window.Height();
    if (P.X >= Border && P.X < W - Border && P.Y >= Border && P.Y < H - Border) return HTCLIENT;
    // The corners reach along the edges as far as the caption is deep.
    const bool Left = P.X < Corner, Right = P.X >= W - Corner, Top = P.Y < Corner, Bottom = P.Y >= H - Corner;
    // Corners go before edges, since they overlap. In a window 200 by 100 at 96 DPI the point (2,
    // 20) is the top left corner, but (2, 50) is the left edge.
    if (Top && Left) return HTTOPLEFT;
    if (Top && Right) return HTTOPRIGHT;
    if (Bottom && Left) return HTBOTTOMLEFT;
    if (Bottom && Right) return HTBOTTOMRIGHT;
    if (P.X < Border) return HTLEFT;
    if (P.X >= W - Border) return HTRIGHT;
    return P.Y < Border ? HTTOP : HTBOTTOM;
}

void TZOLFloatDockForm::PaintFrame()
{
    TRect Window;
    GetWindowRect(Handle(), Window);
    // The window DC starts at the window's corner, so the client area is expressed as an offset
    // from there.
    const TPoint Origin = ClientToScreen({0, 0}) - Window.TopLeft();
    const TRect Client = Rect(Origin.X, Origin.Y, Origin.X + ClientWidth(), Origin.Y + ClientHeight());
    const HDC DC = GetWindowDC(Handle());
    std::unique_ptr<TCanvas> C(TCanvas::Create());
    C->SetHandle(DC);
    // Keeps the fill below, which covers the whole window, from painting over the docked controls.
    ExcludeClipRect(DC, Client.Left, Client.Top, Client.Right, Client.Bottom);
    const TRect All = Rect(0, 0, Window.Width(), Window.Height());
    C->GetBrush()->SetColor(FCaptionActive ? clActiveCaption : clInactiveCaption);
    C->FillRect(All);
    C->GetBrush()->SetColor(clBtnShadow);
    C->FrameRect(All);

    const TRect Box = CloseBoxRect();
    TRect Text = CaptionRect();
    Text.Left += MulDiv(4, CurrentPPI(), 96);
    Text.Right = Box.Left - MulDiv(4, CurrentPPI(), 96);
    C->SetFont(Font());
    C->GetFont()->SetColor(FCaptionActive ? clCaptionText : clInactiveCaptionText);
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    const UnicodeString Title = Caption();
    // DT_NOPREFIX shows an ampersand in the title as it is, and a title too long for the space
    // before the close box ends in an ellipsis.
    DrawTextW(C->GetHandle(), Title.c_str(), Integer(Title.size()), &Text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The box's look comes from the group's style, so it is not drawn without a group.
    if (TZOLStyleDocking* S = FGroup ? FGroup->Style() : nullptr) {
        S->HeaderButton()->Draw(C.get(), Box, FCloseBoxPressed ? 2 : 0);
        S->HeaderButtonGlyphs()->Draw(C.get(), zoRectContent(Box, zoRectAll(MulDiv(3, CurrentPPI(), 96))),
                                      TZOLDockPanel::CloseButton);
    }
    // The canvas outlives the DC until the end of the method, so it must let go of it before
    // ReleaseDC.
    C->SetHandle(nullptr);
    ReleaseDC(Handle(), DC);
}

void TZOLFloatDockForm::RedrawFrame()
{
    // The check matters because asking for Handle would create the window just to repaint it.
    if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TZOLFloatDockForm::StartGroupMoving(TMessage& Message)
{
    // Gives the group the activation message that a click inside it would have caused.
    FGroup->Perform(WM_MOUSEACTIVATE, WPARAM(Handle()),
                    MAKELPARAM(Integer(HTCAPTION), Integer(WM_NCLBUTTONDOWN)));
    // Size, position and z-order all stay; what remains of the call is activating the form.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    // The press never reached the inherited handler, so it is ended here before the group takes
    // over the mouse.
    Perform(WM_NCLBUTTONUP, Message.WParam, Message.LParam);
    // Checked again, because the messages just performed may have moved or removed the group.
    // Non-client messages carry screen coordinates, hence the conversion.
    if (FGroup && FGroup->Parent() == this)
        FGroup->StartMoving(FGroup->ScreenToClient(PointFromLParam(Message.LParam)));
}

void TZOLFloatDockForm::SetCloseBoxPressed(bool AValue)
{
    if (FCloseBoxPressed == AValue) return;
    FCloseBoxPressed = AValue;
    RedrawFrame();
}

void TZOLFloatDockForm::CMControlChange(TMessage& Message)
{
    inherited::CMControlChange(Message);
    // A zero LParam means removal; forgetting the group here keeps later messages from using a
    // pointer to a control that has left.
    if (!Message.LParam && reinterpret_cast<TControl*>(Message.WParam) == FGroup) FGroup = nullptr;
    if (ComponentState().Contains(TComponentStateItem::csDestroying) || !HandleAllocated()) return;
    // Posted and not performed, because the change is still under way and packing may release the
    // form.
    PostMessage(Handle(), CM_DOCKING_UPDATETEXT, 0, 0);
    PostMessage(Handle(), CM_DOCKING_PACK, 0, 0);
}
