// Mouse input: routing to graphic children, capture, enter and leave, buttons and clicks, the wheel,
// the context menu and the cursor.

#include "UI.Controls.h"

#include "UI.Application.h"
#include "UI.Cursors.h"
#include "UI.Focus.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Menus.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

namespace {

struct TMouseState
{
    // A graphic control holding the capture through its parent's window.
    TControl* Capture = nullptr;
    // The control the pointer is in.
    TControl* Hover = nullptr;
};

TMouseState& MouseState()
{
    static TMouseState State;
    return State;
}

[[nodiscard]] TWinControl* AsWinControl(TControl* AControl)
{
    return dynamic_cast<TWinControl*>(AControl);
}

// The window a control's mouse input arrives in.
[[nodiscard]] HWND InputWindow(TControl* AControl)
{
    TWinControl* Win = AsWinControl(AControl);
    if (!Win) Win = AControl->Parent();
    return Win && Win->HandleAllocated() ? Win->Handle() : nullptr;
}

[[nodiscard]] bool IsPointerMessage(UINT AMsg)
{
    return AMsg >= WM_MOUSEFIRST && AMsg <= WM_MOUSELAST && AMsg != WM_MOUSEWHEEL && AMsg != WM_MOUSEHWHEEL;
}

// The pointer is in ATarget now (nullptr: in none): CM_MOUSELEAVE to the control it left, then
// CM_MOUSEENTER to the one it came to, whose window tells when the pointer leaves it.
void Hover(TControl* ATarget)
{
    TMouseState& S = MouseState();
    if (ATarget == S.Hover) return;
    TControl* Old = std::exchange(S.Hover, ATarget);
    if (Old) Old->Perform(CM_MOUSELEAVE, 0, LPARAM(Old));
    if (!ATarget || S.Hover != ATarget) return;
    if (const HWND Window = InputWindow(ATarget)) {
        TRACKMOUSEEVENT Track;
        Track.dwFlags = TME_LEAVE;
        Track.hwndTrack = Window;
        TrackMouseEvent(Track);
    }
    ATarget->Perform(CM_MOUSEENTER, 0, LPARAM(ATarget));
}

// A pointer message reaches ATarget at APos (its client coordinates): while a control holds the
// capture the pointer is in it only when over it.
void PointerAt(TControl* ATarget, TPoint APos)
{
    if (GetCaptureControl() == ATarget && !ATarget->ClientRect().Contains(APos)) ATarget = nullptr;
    Hover(ATarget);
}

[[nodiscard]] TPoint MessagePoint(const TMessage& Message)
{
    return PointFromLParam(Message.LParam);
}

} // namespace

// ---- Shift states ----

TShiftState KeysToShiftState(Cardinal Keys)
{
    TShiftState Result;
    if (Keys & MK_SHIFT) Result.Include(TShiftStateItem::ssShift);
    if (Keys & MK_CONTROL) Result.Include(TShiftStateItem::ssCtrl);
    if (Keys & MK_LBUTTON) Result.Include(TShiftStateItem::ssLeft);
    if (Keys & MK_RBUTTON) Result.Include(TShiftStateItem::ssRight);
    if (Keys & MK_MBUTTON) Result.Include(TShiftStateItem::ssMiddle);
    if (GetKeyState(VK_MENU) < 0) Result.Include(TShiftStateItem::ssAlt);
    return Result;
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState Result;
    if (GetKeyState(VK_SHIFT) < 0) Result.Include(TShiftStateItem::ssShift);
    if (GetKeyState(VK_CONTROL) < 0) Result.Include(TShiftStateItem::ssCtrl);
    if (KeyData & (LPARAM(1) << 29)) Result.Include(TShiftStateItem::ssAlt);
    return Result;
}

// ---- Capture ----

TControl* GetCaptureControl()
{
    TWinControl* Window = FindControl(GetCapture());
    if (TControl* Graphic = MouseState().Capture; Window && Graphic && Graphic->Parent() == Window)
        return Graphic;
    return Window;
}

void SetCaptureControl(TControl* Control)
{
    ReleaseCapture();
    MouseState().Capture = nullptr;
    if (!Control) return;
    TWinControl* Window = AsWinControl(Control);
    if (!Window) {
        if (!Control->Parent()) return;
        MouseState().Capture = Control;
        Window = Control->Parent();
    }
    SetCapture(Window->Handle());
}

TControl* GetMouseControl()
{
    return MouseState().Hover;
}

bool TControl::MouseCapture() const
{
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value)
{
    if (MouseCapture() != Value) SetCaptureControl(Value ? this : nullptr);
}

void TWinControl::WMCaptureChanged(TMessage& Message)
{
    TMouseState& S = MouseState();
    if (S.Capture && S.Capture->Parent() == this && HWND(Message.LParam) != FHandle) S.Capture = nullptr;
    DefaultHandler(Message);
}

void UIDetail::ControlGoing(TControl* AControl)
{
    TMouseState& S = MouseState();
    if (S.Capture == AControl) S.Capture = nullptr;
    if (S.Hover == AControl) S.Hover = nullptr;
}

// ---- Routing ----

void TWinControl::WndProc(TMessage& Message)
{
    if (IsPointerMessage(Message.Msg)) {
        if (IsControlMouseMsg(Message)) {
            // What the graphic child leaves unanswered gets the window's default handling (the context
            // menu of a right click, say).
            if (Message.Result == 0 && FHandle)
                Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        PointerAt(this, MessagePoint(Message));
    }
    inherited::WndProc(Message);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message)
{
    TControl* Control = nullptr;
    const TPoint P = MessagePoint(Message);
    if (FHandle && GetCapture() == FHandle) {
        if (TControl* Graphic = MouseState().Capture; Graphic && Graphic->Parent() == this) Control = Graphic;
    } else
        Control = ControlAtPos(P, false);
    if (!Control) return false;
    const TPoint Local = P - Control->BoundsRect().TopLeft();
    PointerAt(Control, Local);
    Message.Result = Control->Perform(Message.Msg, Message.WParam, PointToLParam(Local));
    return true;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels)
{
    const auto Hits = [&](TControl* C) {
        const TRect R = C->BoundsRect();
        return C->Visible() && (AllowDisabled || C->Enabled()) && R.Contains(Pos) &&
               C->Perform(CM_HITTEST, 0, PointToLParam(Pos - R.TopLeft())) != 0;
    };
    if (AllowWinControls)
        for (auto It = FWinControls.rbegin(); It != FWinControls.rend(); ++It)
            if (Hits(*It)) {
                if (AllLevels)
                    if (TControl* Inner = (*It)->ControlAtPos(Pos - (*It)->BoundsRect().TopLeft(),
                                                              AllowDisabled, true, true))
                        return Inner;
                return *It;
            }
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
        if (Hits(*It)) return *It;
    return nullptr;
}

void TWinControl::WMMouseLeave(TMessage& Message)
{
    const TControl* Hovered = MouseState().Hover;
    if (Hovered &&
        (Hovered == this || (!AsWinControl(const_cast<TControl*>(Hovered)) && Hovered->Parent() == this)))
        Hover(nullptr);
    DefaultHandler(Message);
}

// ---- Buttons ----

void TControl::SendCancelMode(TControl* Sender)
{
    for (TControl* C = this; C; C = C->FParent)
        if (auto* Form = dynamic_cast<TCustomForm*>(C)) Form->SendCancelMode(Sender);
}

void TControl::ButtonDown(TMessage& Message, TMouseButton Button, TShiftState Extra)
{
    if (Button == TMouseButton::mbLeft) {
        SendCancelMode(this);
        DefaultHandler(Message);
        if (FControlStyle.Contains(TControlStyleItem::csCaptureMouse)) SetMouseCapture(true);
        // The second press of a double click is no click of its own.
        if (FControlStyle.Contains(TControlStyleItem::csClickEvents)) {
            if (Extra.Contains(TShiftStateItem::ssDouble))
                DblClick();
            else
                FControlState.Include(TControlStateItem::csClicked);
        }
    } else
        DefaultHandler(Message);
    if (FControlStyle.Contains(TControlStyleItem::csNoStdEvents)) return;
    const TPoint P = MessagePoint(Message);
    MouseDown(Button, KeysToShiftState(Cardinal(Message.WParam)) + Extra, P.X, P.Y);
}

void TControl::ButtonUp(TMessage& Message, TMouseButton Button)
{
    DefaultHandler(Message);
    const TPoint P = MessagePoint(Message);
    if (Button == TMouseButton::mbLeft) {
        if (FControlStyle.Contains(TControlStyleItem::csCaptureMouse)) SetMouseCapture(false);
        if (FControlState.Contains(TControlStateItem::csClicked)) {
            FControlState.Exclude(TControlStateItem::csClicked);
            if (ClientRect().Contains(P)) Click();
        }
    }
    if (FControlStyle.Contains(TControlStyleItem::csNoStdEvents)) return;
    MouseUp(Button, KeysToShiftState(Cardinal(Message.WParam)), P.X, P.Y);
}

void TControl::WMLButtonDown(TMessage& Message)
{
    ButtonDown(Message, TMouseButton::mbLeft, {});
}

void TControl::WMLButtonUp(TMessage& Message)
{
    ButtonUp(Message, TMouseButton::mbLeft);
}

void TControl::WMLButtonDblClk(TMessage& Message)
{
    ButtonDown(Message, TMouseButton::mbLeft, {TShiftStateItem::ssDouble});
}

void TControl::WMRButtonDown(TMessage& Message)
{
    ButtonDown(Message, TMouseButton::mbRight, {});
}

void TControl::WMRButtonUp(TMessage& Message)
{
    ButtonUp(Message, TMouseButton::mbRight);
}

void TControl::WMRButtonDblClk(TMessage& Message)
{
    ButtonDown(Message, TMouseButton::mbRight, {TShiftStateItem::ssDouble});
}

void TControl::WMMButtonDown(TMessage& Message)
{
    ButtonDown(Message, TMouseButton::mbMiddle, {});
}

void TControl::WMMButtonUp(TMessage& Message)
{
    ButtonUp(Message, TMouseButton::mbMiddle);
}

void TControl::WMMButtonDblClk(TMessage& Message)
{
    ButtonDown(Message, TMouseButton::mbMiddle, {TShiftStateItem::ssDouble});
}

void TControl::WMMouseMove(TMessage& Message)
{
    DefaultHandler(Message);
    if (FControlStyle.Contains(TControlStyleItem::csNoStdEvents)) return;
    const TPoint P = MessagePoint(Message);
    MouseMove(KeysToShiftState(Cardinal(Message.WParam)), P.X, P.Y);
}

// With an action, OnClick runs when it is a handler of its own, else the action does.
void TControl::Click()
{
    ExecuteClick(this, OnClick, FActionLink);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// ---- The wheel: the focused control first, then its parents ----

void TControl::WMMouseWheel(TMessage& Message)
{
    TControl* Target = FindControl(GetFocus());
    if (!Target) Target = this;
    Message.Result = Target->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    if (Message.Result == 0) DefaultHandler(Message);
}

void TControl::CMMouseWheel(TMessage& Message)
{
    const TShiftState Shift = KeysToShiftState(LOWORD(Message.WParam));
    const Integer Delta = int16_t(HIWORD(Message.WParam));
    if (DoMouseWheel(Shift, Delta, MessagePoint(Message)))
        Message.Result = 1;
    else if (FParent)
        Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    bool Handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
    if (Handled) return true;
    // Notches of less than a full delta add up until they make one.
    FWheelAccumulator += WheelDelta;
    while (FWheelAccumulator >= WHEEL_DELTA || FWheelAccumulator <= -WHEEL_DELTA) {
        const bool Down = FWheelAccumulator < 0;
        FWheelAccumulator += Down ? WHEEL_DELTA : -WHEEL_DELTA;
        Handled = Down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
    }
    return Handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    bool Handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Handled);
    return Handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool Handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Handled);
    return Handled;
}

// ---- Context menu ----

void TControl::WMContextMenu(TMessage& Message)
{
    if (Message.Result != 0) return;
    const TPoint Screen = MessagePoint(Message);
    // (-1, -1): asked for from the keyboard.
    const TPoint Local = Screen == Point(-1, -1) ? Screen : ScreenToClient(Screen);
    bool Handled = false;
    DoContextPopup(Local, Handled);
    if (!Handled && FPopupMenu && FPopupMenu->AutoPopup()) {
        SendCancelMode(nullptr);
        FPopupMenu->SetPopupComponent(this);
        const TPoint At = Screen == Point(-1, -1) ? ClientToScreen(Point(0, 0)) : Screen;
        FPopupMenu->Popup(At.X, At.Y);
        Handled = true;
    }
    Message.Result = Handled ? 1 : 0;
    if (!Handled) DefaultHandler(Message);
}

void TWinControl::WMContextMenu(TMessage& Message)
{
    if (Message.Result != 0) return;
    if (const TPoint Screen = MessagePoint(Message); Screen != Point(-1, -1))
        if (TControl* Child = ControlAtPos(ScreenToClient(Screen), false)) {
            Message.Result = Child->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
            if (Message.Result != 0) return;
        }
    inherited::WMContextMenu(Message);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

// ---- Cursor ----

void TWinControl::WMSetCursor(TMessage& Message)
{
    if (Integer(int16_t(LOWORD(Message.LParam))) == HTCLIENT && HWND(Message.WParam) == FHandle) {
        TControl* Control = GetCaptureControl();
        if (!Control) {
            TPoint P;
            GetCursorPos(P);
            Control = ControlAtPos(ScreenToClient(P), false);
        }
        // The screen's cursor (a busy cursor, say) wins over the controls'.
        TCursor Shown = ::Screen()->Cursor();
        if (Shown == crDefault) Shown = Control && Control != this ? Control->Cursor() : crDefault;
        if (Shown == crDefault) Shown = Cursor();
        if (const HCURSOR Handle = Shown == crDefault ? nullptr : ::Screen()->Cursors(Integer(Shown))) {
            ::SetCursor(Handle);
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

HCURSOR CursorHandle(TCursor ACursor)
{
    struct TEntry
    {
        TCursor Cursor;
        const Char* Name;
    };
    static const TEntry Entries[] = {
        {crArrow, IDC_ARROW},       {crCross, IDC_CROSS},     {crIBeam, IDC_IBEAM},
        {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE},
        {crSizeWE, IDC_SIZEWE},     {crUpArrow, IDC_UPARROW}, {crHourGlass, IDC_WAIT},
        {crDrag, IDC_ARROW},        {crNoDrop, IDC_NO},       {crHSplit, IDC_SIZEWE},
        {crVSplit, IDC_SIZENS},     {crNo, IDC_NO},           {crAppStart, IDC_APPSTARTING},
        {crHelp, IDC_HELP},         {crHandPoint, IDC_HAND},  {crSizeAll, IDC_SIZEALL},
        {crMultiDrag, IDC_ARROW},   {crMultiDrop, IDC_NO}};
    const std::pair<TCursor, const Char*> Own[] = {
        {crDrag, u"CR_DRAG"},           {crNoDrop, u"CR_NODROP"}, {crMultiDrag, u"CR_MULTIDRAG"},
        {crMultiDrop, u"CR_MULTIDROP"}, {crHSplit, u"CR_HSPLIT"}, {crVSplit, u"CR_VSPLIT"},
        {crHandPoint, u"CR_HANDPOINT"}};
    for (const auto& [Cursor, Name] : Own)
        if (Cursor == ACursor)
            if (const HCURSOR Handle = LoadCursor(HInstance(), Name)) return Handle;
    for (const TEntry& E : Entries)
        if (E.Cursor == ACursor) return LoadCursor(nullptr, E.Name);
    return nullptr;
}

// ---- Drag and drop ----

void TControl::CMDrag(TMessage& Message)
{
    auto* Rec = reinterpret_cast<TDragRec*>(Message.LParam);
    const TPoint P = ScreenToClient(Rec->Pos);
    switch (TDragMessage(Message.WParam)) {
    case TDragMessage::dmDragEnter:
    case TDragMessage::dmDragLeave:
    case TDragMessage::dmDragMove: {
        const auto State = TDragState(Integer(Message.WParam) - Integer(TDragMessage::dmDragEnter));
        bool Accept = false;
        DragOver(Rec->Source, P.X, P.Y, State, Accept);
        Message.Result = Accept ? 1 : 0;
        break;
    }
    case TDragMessage::dmDragDrop:
        DragDrop(Rec->Source, P.X, P.Y);
        break;
    case TDragMessage::dmFindTarget:
        Message.Result = LRESULT(this);
        break;
    default:
        break;
    }
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    Accept = bool(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject)
{
    if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

TWinControl* FindVCLWindow(TPoint Pos)
{
    for (HWND W = WindowFromPoint(Pos); W; W = GetParent(W))
        if (TWinControl* Control = FindControl(W)) return Control;
    return nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled)
{
    TWinControl* Window = FindVCLWindow(Pos);
    if (!Window) return nullptr;
    if (TControl* Control = Window->ControlAtPos(Window->ScreenToClient(Pos), AllowDisabled)) return Control;
    return Window;
}
