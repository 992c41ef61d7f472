#include "ZOL.UI.Controls.Base.h"

#include "ZOL.UI.Cursors.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Shell.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Monitors.h"
#include "UI.Painting.h"

#include "Graphics.DC.h"
#include "Graphics.Objects.h"
#include "Graphics.Regions.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

// ---- TZOLControls ----

bool TZOLControls::IsControlVisible(TControl* Control)
{
    if (!Control) return false;
    if (auto* Win = dynamic_cast<TWinControl*>(Control))
        return Win->HandleAllocated() && IsWindowVisible(Win->Handle());
    for (TControl* C = Control; C; C = C->Parent()) {
        if (auto* Win = dynamic_cast<TWinControl*>(C)) return IsControlVisible(Win);
        if (!C->Visible()) return false;
    }
    return false;
}

// ---- Focus and windows ----

bool SafeSetFocus(TWinControl* Control)
{
    if (!TZOLControls::IsControlVisible(Control) || !Control->CanFocus()) return false;
    try {
        Control->SetFocus();
        return Control->Focused();
    } catch (const Exception&) {
        return false;
    }
}

bool zoFocusWindow(HWND Wnd)
{
    if (!IsWindow(Wnd)) return false;
    Cardinal Process = 0;
    (void)GetWindowThreadProcessId(Wnd, &Process);
    if (Process == Cardinal(getpid()))
        (void)SetFocus(Wnd);
    else
        SetForegroundWindow(Wnd);
    return true;
}

HWND zoGetFocusedWindow()
{
    const HWND Focus = GetFocus();
    return Focus ? Focus : GetForegroundWindow();
}

HWND zoGetFocus()
{
    return GetFocus();
}

HWND zoSetFocus(HWND Wnd)
{
    return SetFocus(Wnd);
}

bool IsChildOrSelf(const TControl* Parent, const TControl* Control)
{
    for (const TControl* C = Control; C; C = C->Parent())
        if (C == Parent) return true;
    return false;
}

namespace {

// The window a control's client coordinates belong to, and the control's offset in it.
HWND ClientWindowOf(TControl* Control, TPoint& Offset)
{
    Offset = {};
    for (TControl* C = Control; C; C = C->Parent()) {
        if (auto* Win = dynamic_cast<TWinControl*>(C)) return Win->Handle();
        Offset = Offset + TPoint{C->Left(), C->Top()};
    }
    return nullptr;
}

} // namespace

TPoint MapPointBetweenControls(TControl* From, TControl* To, TPoint P)
{
    TPoint FromOffset, ToOffset;
    const HWND FromWnd = ClientWindowOf(From, FromOffset);
    const HWND ToWnd = ClientWindowOf(To, ToOffset);
    TPoint Result = P + FromOffset;
    MapWindowPoints(FromWnd, ToWnd, &Result, 1);
    return Result - ToOffset;
}

TRect MapRectBetweenControls(TControl* From, TControl* To, const TRect& R)
{
    const TPoint TopLeft = MapPointBetweenControls(From, To, R.TopLeft());
    return Bounds(TopLeft.X, TopLeft.Y, R.Width(), R.Height());
}

TPoint ControlCursorPos(TControl* Control)
{
    TPoint P;
    GetCursorPos(P);
    return Control->ScreenToClient(P);
}

TControl* CreateControl(TClassOf<TControl> AClass, TWinControl* Parent, const TRect& R, TAlign Align,
                        TAnchors Anchors)
{
    TControl* Control = AClass.Create(Parent);
    Control->SetParent(Parent);
    Control->SetBoundsRect(R);
    Control->SetAlign(Align);
    if (Align == TAlign::alNone) Control->SetAnchors(Anchors);
    return Control;
}

// ---- Keyboard and mouse state ----

TShiftState zoGetShiftState()
{
    static constexpr std::pair<Word, TShiftStateItem> Keys[] = {
        {VK_SHIFT, TShiftStateItem::ssShift},    {VK_CONTROL, TShiftStateItem::ssCtrl},
        {VK_MENU, TShiftStateItem::ssAlt},       {VK_LBUTTON, TShiftStateItem::ssLeft},
        {VK_MBUTTON, TShiftStateItem::ssMiddle}, {VK_RBUTTON, TShiftStateItem::ssRight}};
    TShiftState Result;
    for (const auto& [Key, State] : Keys)
        if (GetKeyState(Key) < 0) Result.Include(State);
    return Result;
}

bool ShiftStateMatches(TShiftState Required, TShiftState Actual)
{
    const TShiftState Modifiers{TShiftStateItem::ssShift, TShiftStateItem::ssAlt, TShiftStateItem::ssCtrl};
    return (Actual * Required) == Required && (Actual * Modifiers - Required).IsEmpty();
}

bool zoIsShiftPressed(TShiftState Required)
{
    return ShiftStateMatches(Required, zoGetShiftState());
}

Cardinal ShiftStateToKeys(TShiftState Shift)
{
    static constexpr std::pair<TShiftStateItem, Cardinal> Flags[] = {{TShiftStateItem::ssShift, MK_SHIFT},
                                                                     {TShiftStateItem::ssCtrl, MK_CONTROL},
                                                                     {TShiftStateItem::ssLeft, MK_LBUTTON},
                                                                     {TShiftStateItem::ssRight, MK_RBUTTON},
                                                                     {TShiftStateItem::ssMiddle, MK_MBUTTON}};
    Cardinal Result = 0;
    for (const auto& [State, Flag] : Flags)
        if (Shift.Contains(State)) Result |= Flag;
    return Result;
}

bool zoIsDropDownShortcut(Word Key, TShiftState Shift)
{
    const TShiftState Modifiers =
        Shift * TShiftState{TShiftStateItem::ssShift, TShiftStateItem::ssAlt, TShiftStateItem::ssCtrl};
    constexpr Word VK_F4 = VK_F1 + 3;
    return (Key == VK_F4 && Modifiers.IsEmpty()) ||
           (Key == VK_DOWN && Modifiers == TShiftState{TShiftStateItem::ssAlt});
}

bool CallMouseWheelUpDownEvent(TObject* Sender, const TMouseWheelUpDownEvent& Event, TShiftState Shift,
                               TPoint MousePos)
{
    bool Handled = false;
    if (Event) Event(Sender, Shift, MousePos, Handled);
    return Handled;
}

void zoCallHyperlinkEvent(TObject* Sender, const TZOLHyperlinkEvent& Event, const UnicodeString& URL)
{
    bool Handled = false;
    if (Event) Event(Sender, URL, Handled);
    if (Handled || URL == u"_") return;
    size_t First = 0, Last = URL.size();
    while (First < Last && URL[First] < 33)
        ++First;
    while (Last > First && URL[Last - 1] < 33)
        --Last;
    ShellExecute(URL.substr(First, Last - First));
}

// ---- Drag and scroll calculations ----

bool zoCheckStartDragDistance(Integer DX, Integer DY, Integer DPI)
{
    return std::max(std::abs(DX), std::abs(DY)) >= zoScaleByDpi(GetSystemMetrics(SM_CXDRAG), DPI);
}

bool CheckStartDrag(TPoint P1, TPoint P2, Integer DPI)
{
    return zoCheckStartDragDistance(P2.X - P1.X, P2.Y - P1.Y, DPI);
}

bool zoDragDetect(TWinControl* Control, Integer X, Integer Y)
{
    const Integer Dpi = Control->CurrentPPI() > 0 ? Control->CurrentPPI() : zoGetSystemDpi();
    return zoCheckStartDrag(Control, X, Y, zoScaleByDpi(GetSystemMetrics(SM_CXDRAG), Dpi));
}

Integer CalculateAutoScrollingDirection(TPoint P, const TRect& Bounds, Integer DPI, Cardinal& ADelay,
                                        bool AllowHorz, bool AllowVert)
{
    enum : Integer
    {
        None,
        Up,
        Down,
        Left,
        Right
    };
    const Integer Zone = MulDiv(32, DPI, 96);
    const TRect Inner =
        Rect(Bounds.Left + Zone, Bounds.Top + Zone, Bounds.Right - Zone, Bounds.Bottom - Zone);
    const auto Vertical = [&] { return P.Y < Inner.Top ? Up : P.Y > Inner.Bottom ? Down : None; };
    const bool VerticalDominates = AllowVert && std::max(Bounds.Top - P.Y, P.Y - Bounds.Bottom) >
                                                    std::max(P.X - Bounds.Right, Bounds.Left - P.X);
    Integer Direction = None;
    if (VerticalDominates)
        Direction = Vertical();
    else if (AllowHorz && P.X < Inner.Left)
        Direction = Left;
    else if (AllowHorz && P.X > Inner.Right)
        Direction = Right;
    else if (AllowVert)
        Direction = Vertical();
    if (Direction == None) {
        ADelay = 300;
        return None;
    }
    Integer Edge, InnerEdge, Coordinate;
    switch (Direction) {
    case Up:
        Edge = Bounds.Top, InnerEdge = Inner.Top, Coordinate = P.Y;
        break;
    case Down:
        Edge = Bounds.Bottom, InnerEdge = Inner.Bottom, Coordinate = P.Y;
        break;
    case Left:
        Edge = Bounds.Left, InnerEdge = Inner.Left, Coordinate = P.X;
        break;
    default:
        Edge = Bounds.Right, InnerEdge = Inner.Right, Coordinate = P.X;
        break;
    }
    const Integer Depth =
        std::abs(std::clamp(Coordinate, std::min(Edge, InnerEdge), std::max(Edge, InnerEdge)) - Edge);
    const Integer Width = std::abs(InnerEdge - Edge);
    ADelay = Cardinal(10 + (Width > 0 ? MulDiv(290, Depth, Width) : 0));
    return Direction;
}

Integer CalculateScrollToDelta(Integer ItemStart, Integer ItemEnd, Integer ViewStart, Integer ViewEnd,
                               Integer Mode)
{
    const Integer D = ItemStart - ViewStart;
    switch (Mode) {
    case 1:
        return D;
    case 2:
        if (ViewEnd - ViewStart > ItemEnd - ItemStart)
            return (ItemStart + ItemEnd) / 2 - (ViewStart + ViewEnd) / 2;
        return D;
    default:
        if (ItemStart < ViewStart) return D;
        if (ItemEnd <= ViewEnd) return 0;
        return std::min(ItemEnd - ViewEnd, D);
    }
}

TPoint CalculateScrollToDeltaXY(const TRect& ItemRect, const TRect& ViewRect, Integer Mode)
{
    return {CalculateScrollToDelta(ItemRect.Left, ItemRect.Right, ViewRect.Left, ViewRect.Right, Mode),
            CalculateScrollToDelta(ItemRect.Top, ItemRect.Bottom, ViewRect.Top, ViewRect.Bottom, Mode)};
}

Integer zoCalculatePageJump(Integer Current, Integer First, Integer Last, bool PageDown)
{
    if (First < 0 || Last < 0) return Current;
    if (PageDown) return Current != Last ? Last : Current + (Last - First);
    return Current != First ? First : Current - (Last - First);
}

// ---- Painting and invalidation ----

void zoInvalidateRect(TWinControl* Control, const TRect& R, bool Erase)
{
    if (Control->HandleAllocated() && !Control->ComponentState().Contains(TComponentStateItem::csDestroying))
        InvalidateRect(Control->Handle(), &R, Erase);
}

void zoInvalidateBorders(TWinControl* Control, const TRect& R, const TRect& Borders, bool Erase)
{
    const bool Framed = Borders != TRect() && Control->HandleAllocated() &&
                        !Control->ComponentState().Contains(TComponentStateItem::csDestroying) &&
                        R.Width() > Borders.Left + Borders.Right && R.Height() > Borders.Top + Borders.Bottom;
    if (!Framed) return zoInvalidateRect(Control, R, Erase);
    const HRGN Frame = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    const HRGN Inner = CreateRectRgn(R.Left + Borders.Left, R.Top + Borders.Top, R.Right - Borders.Right,
                                     R.Bottom - Borders.Bottom);
    CombineRgn(Frame, Frame, Inner, RGN_DIFF);
    InvalidateRgn(Control->Handle(), Frame, Erase);
    DeleteObject(Inner);
    DeleteObject(Frame);
}

TRect InflateRectByScaledIndent(const TRect& R, Integer DPI)
{
    if (R.IsEmpty()) return R;
    const Integer Indent = zoScaleByDpi(5, DPI);
    return Rect(R.Left - Indent, R.Top - Indent, R.Right + Indent, R.Bottom + Indent);
}

Integer SaveCanvasDC(TCanvas* Canvas)
{
    return SaveDC(Canvas->GetHandle());
}

void RestoreCanvasDC(TCanvas* Canvas, Integer Index)
{
    const HDC DC = Canvas->GetHandle();
    RestoreDC(DC, Index);
    // Taking the context again makes the canvas select its pen, brush and font anew.
    Canvas->SetHandle(nullptr);
    Canvas->SetHandle(DC);
}

bool zoColorsTranslucent(TZOLResourceColor* Color1, TZOLResourceColor* Color2)
{
    const auto Translucent = [](TZOLResourceColor* Color) {
        if (!Color) return false;
        const Cardinal Value = Cardinal(Color->GetValue());
        return Value != 0 && Value != 0x00010203 && (Value >> 24) < 255;
    };
    return Translucent(Color1) || Translucent(Color2);
}

Byte zoAlphaFromPercent(Integer Percent)
{
    return Byte(MulDiv(240, Percent, 100) + 15);
}

UINT MessageBeepByType(TMsgDlgType DialogType)
{
    switch (DialogType) {
    case TMsgDlgType::mtWarning:
        return 0x30;
    case TMsgDlgType::mtError:
        return 0x10;
    case TMsgDlgType::mtInformation:
        return 0x40;
    case TMsgDlgType::mtConfirmation:
        return 0x20;
    default:
        return 0;
    }
}

// ---- Check-box states ----

TCheckBoxState CheckBoxStateFromBoolean(bool Value)
{
    return Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
}

TCheckBoxState CheckBoxStateFromZOLBoolean(TZOLBoolean Value)
{
    switch (Value) {
    case TZOLBoolean::Default:
        return TCheckBoxState::cbGrayed;
    case TZOLBoolean::True:
        return TCheckBoxState::cbChecked;
    default:
        return TCheckBoxState::cbUnchecked;
    }
}

TZOLBoolean ZOLBooleanFromCheckBoxState(TCheckBoxState State)
{
    switch (State) {
    case TCheckBoxState::cbChecked:
        return TZOLBoolean::True;
    case TCheckBoxState::cbGrayed:
        return TZOLBoolean::Default;
    default:
        return TZOLBoolean::False;
    }
}

TCheckBoxState CheckBoxStateFromFlags(bool HasChecked, bool HasUnchecked)
{
    if (HasChecked) return HasUnchecked ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked;
    return TCheckBoxState::cbUnchecked;
}
