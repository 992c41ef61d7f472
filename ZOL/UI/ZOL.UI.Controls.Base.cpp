#include "ZOL.UI.Controls.Base.h"

#include "ZOL.UI.Cursors.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Cursors.h"
#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Monitors.h"
#include "UI.Painting.h"
#include "UI.Screen.h"

#include "Graphics.DC.h"
#include "Graphics.Objects.h"
#include "Graphics.Regions.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <unistd.h>

// ---- TZOLControls ----

bool TZOLControls::IsControlVisible(TControl* Control)
{
    if (!Control) return false;
    if (auto* Win = dynamic_cast<TWinControl*>(Control))
        return Win->HandleAllocated() && IsWindowVisible(Win->Handle());
    return Control->Visible() && IsControlVisible(Control->Parent());
}

bool TZOLControls::IsMouseAtControl(TControl* Control, TWinControl* WindowControl)
{
    if (!WindowControl || !WindowControl->HandleAllocated()) return false;
    if (GetCaptureControl() == Control) return true;
    if (!IsControlVisible(Control)) return false;
    const TPoint P = ControlCursorPos(Control);
    return Control->ClientRect().Contains(P) &&
           Control->Perform(CM_HITTEST, 0, MAKELPARAM(Word(P.X), Word(P.Y))) != 0;
}

bool TZOLControls::GetMargins(TControl* Control, TZOLMargins*& Margins)
{
    if (auto* Custom = dynamic_cast<TZOLCustomControl*>(Control))
        Margins = Custom->Margins();
    else if (auto* Graphic = dynamic_cast<TZOLGraphicControl*>(Control))
        Margins = Graphic->Margins();
    else
        Margins = nullptr;
    return Margins != nullptr;
}

void TZOLControls::ApplyMargins(TControl* Control, const TRect& R)
{
    Control->TControl::Margins()->SetMargins(R.Left, R.Top, R.Right, R.Bottom);
    Control->SetAlignWithMargins(R != TRect());
}

void TZOLControls::SetBoundsLocked(TControl* Control, const TRect& R)
{
    const UIDetail::TControlStateFlag Aligning(Control, TControlStateItem::csAligning);
    Control->SetBoundsRect(R);
}

void TZOLControls::BeginScaling(TWinControl* Control, bool& SavedAutoSize)
{
    Control->DisableAlign();
    SavedAutoSize = Control->AutoSize();
    Control->SetAutoSize(false);
    for (Integer I = 0; I < Control->ControlCount(); ++I)
        Control->Controls(I)->SetAnchorMove(true);
}

void TZOLControls::EndScaling(TWinControl* Control, bool SavedAutoSize)
{
    for (Integer I = 0; I < Control->ControlCount(); ++I) {
        TControl* Child = Control->Controls(I);
        Child->SetAnchorMove(false);
        Child->UpdateAnchorRules();
    }
    Control->SetAutoSize(SavedAutoSize);
    Control->EnableAlign();
}

bool TZOLControls::HandleSetCursor(TWinControl* Control, TMessage& Message)
{
    if (Message.Msg != WM_SETCURSOR || Control->ComponentState().Contains(TComponentStateItem::csDesigning) ||
        Integer(int16_t(LOWORD(Message.LParam))) != HTCLIENT || !Control->HandleAllocated() ||
        HWND(Message.WParam) != Control->Handle())
        return false;
    const auto CursorOf = [](TControl* C) {
        if (auto Provider = zoGetInterface<IZOLCursorProvider>(C))
            return Provider->GetCursor(ControlCursorPos(C));
        return C->Cursor();
    };
    TCursor Cursor = Screen()->Cursor();
    if (Cursor == crDefault) {
        TControl* Child = GetCaptureControl();
        if (!Child) Child = Control->ControlAtPos(ControlCursorPos(Control), false);
        if (Child) Cursor = CursorOf(Child);
        if (Cursor == crDefault) Cursor = CursorOf(Control);
    }
    SetCursor(Screen()->Cursors(Integer(Cursor)));
    Message.Result = 1;
    return true;
}

void TZOLControls::PaintTo(TControl* Control, TCanvas* Canvas, Integer X, Integer Y)
{
    if (auto* Win = dynamic_cast<TWinControl*>(Control)) return Win->PaintTo(Canvas, X, Y);
    const HDC DC = Canvas->GetHandle();
    POINT Origin;
    OffsetWindowOrgEx(DC, -X, -Y, &Origin);
    const UIDetail::TControlStateFlag PaintCopy(Control, TControlStateItem::csPaintCopy);
    try {
        Control->Perform(WM_PAINT, WPARAM(DC));
    } catch (...) {
        SetWindowOrgEx(DC, Origin.X, Origin.Y, nullptr);
        throw;
    }
    SetWindowOrgEx(DC, Origin.X, Origin.Y, nullptr);
}

void TZOLControls::SetChildrenEnabled(TWinControl* Control, bool Value)
{
    for (Integer I = 0; I < Control->ControlCount(); ++I)
        Control->Controls(I)->SetEnabled(Value);
}

// ---- TZOLMouseTracker ----

namespace {

class TZOLMouseTrackerTimer final : public TZOLTimerListOf<IZOLMouseTracking*>
{
    RTL_CLASS_INLINE(TZOLMouseTrackerTimer, TZOLTimerListOf<IZOLMouseTracking*>)
public:
    TZOLMouseTrackerTimer() : TZOLTimerListOf(nullptr) { SetInterval(50); }

protected:
    void DoTimer(IZOLMouseTracking* const& AItem) override
    {
        if (AItem->IsMouseAtControl()) return;
        Remove(AItem);
        AItem->MouseLeave();
    }
};

std::unique_ptr<TZOLMouseTrackerTimer> MouseTracker;

} // namespace

void TZOLMouseTracker::Start(IZOLMouseTracking* Item)
{
    if (!MouseTracker) MouseTracker.reset(TZOLMouseTrackerTimer::Create());
    if (MouseTracker->Items().Contains(Item) || !Item->IsMouseAtControl()) return;
    MouseTracker->Add(Item);
    Item->MouseEnter();
}

void TZOLMouseTracker::Stop(TObject* Object)
{
    if (!MouseTracker) return;
    if (auto Item = zoGetInterface<IZOLMouseTracking>(Object)) MouseTracker->Remove(Item.get());
}

// ---- TZOLMouseWheel ----

Integer TZOLMouseWheel::GetScrollLines(TShiftState Shift)
{
    Integer Lines = Shift.Contains(TShiftStateItem::ssCtrl)  ? ScrollLinesCtrl
                    : Shift.Contains(TShiftStateItem::ssAlt) ? ScrollLinesAlt
                                                             : ScrollLines;
    if (Lines <= 0) {
        UINT System = 3;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &System, 0);
        Lines = Integer(System);
    }
    return Lines;
}

void TZOLMouseWheel::HWheelToWheel(TMessage& Message)
{
    const Word Keys = Word(LOWORD(Message.WParam) | MK_SHIFT);
    const auto Delta = Word(-int16_t(HIWORD(Message.WParam)));
    Message.Msg = WM_MOUSEWHEEL;
    Message.WParam = MAKEWPARAM(Keys, Delta);
}

// ---- Parent background ----

namespace {

void PaintCopyOf(TWinControl* Control, HDC DC, const TRect& R)
{
    if (!Control->HandleAllocated() || !IsWindowVisible(Control->Handle()) || !RectVisible(DC, &R)) return;
    const UIDetail::TControlStateFlag PaintCopy(Control, TControlStateItem::csPaintCopy);
    Control->Perform(WM_ERASEBKGND, WPARAM(DC), LPARAM(DC));
    Control->Perform(WM_PAINT, WPARAM(DC), 0);
}

// The visible windowed children of Parent below Control, each with its own children.
void PaintSiblingsBelow(TWinControl* Parent, TControl* Control, HDC DC, const TRect& R)
{
    for (Integer I = 0; I < Parent->ControlCount(); ++I) {
        TControl* Child = Parent->Controls(I);
        if (Child == Control && Child->Visible()) return;
        auto* Sibling = dynamic_cast<TWinControl*>(Child);
        if (!Sibling || !Sibling->Visible()) continue;
        const Integer Saved = SaveDC(DC);
        OffsetWindowOrgEx(DC, -Sibling->Left(), -Sibling->Top(), nullptr);
        PaintCopyOf(Sibling, DC,
                    Bounds(R.Left - Sibling->Left(), R.Top - Sibling->Top(), R.Width(), R.Height()));
        RestoreDC(DC, Saved);
    }
}

} // namespace

void zoDrawParentBackground(TControl* Control, HDC DC, const TRect& R, bool WithSiblings)
{
    TWinControl* Parent = Control->Parent();
    if (!Parent) {
        auto* Win = dynamic_cast<TWinControl*>(Control);
        Parent = Win && Win->ParentWindow() ? FindControl(Win->ParentWindow()) : nullptr;
        WithSiblings = false;
    }
    if (!Parent) return;
    const Integer Saved = SaveDC(DC);
    try {
        IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
        OffsetWindowOrgEx(DC, Control->Left(), Control->Top(), nullptr);
        const TRect InParent =
            Bounds(R.Left + Control->Left(), R.Top + Control->Top(), R.Width(), R.Height());
        PaintCopyOf(Parent, DC, InParent);
        if (WithSiblings) PaintSiblingsBelow(Parent, Control, DC, InParent);
    } catch (...) {
        RestoreDC(DC, Saved);
        throw;
    }
    RestoreDC(DC, Saved);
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
    if (Handled) return;
    size_t First = 0, Last = URL.size();
    while (First < Last && URL[First] < 33)
        ++First;
    while (Last > First && URL[Last - 1] < 33)
        --Last;
    const UnicodeString Address = URL.substr(First, Last - First);
    const bool Openable = zoBeginsWith(Address, u"http://", true) ||
                          zoBeginsWith(Address, u"https://", true) || zoBeginsWith(Address, u"mailto:", true);
    if (Openable) ShellExecute(Address);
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

Integer CalculatePageTarget(Integer AIndex, Integer AFirstVisible, Integer ALastVisible, bool ADown)
{
    if (AFirstVisible < 0 || ALastVisible < 0) return AIndex;
    const Integer Page = ALastVisible - AFirstVisible;
    if (ADown) return AIndex != ALastVisible ? ALastVisible : AIndex + Page;
    return AIndex != AFirstVisible ? AFirstVisible : AIndex - Page;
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
