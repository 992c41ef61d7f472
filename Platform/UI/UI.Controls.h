#pragma once

// The class library's controls: TControl, TWinControl, TCustomControl and TGraphicControl.
//
// Tree. A control lives in its Parent, a TWinControl that keeps its children in z-order, bottom first:
// the non-windowed children (graphic controls) below the windowed ones. The parent link does not own:
// the component owner frees a control, and a TWinControl being freed frees the children still in it.
//
// Windows. A TWinControl's Handle is a window of the window layer, made on demand (when it is asked
// for, or when the control is showing: visible in a showing parent); a child's window is a child
// window, windowless on the display, painting into its form's buffer. Only a control without a parent
// (a form, UI.Forms.h) gets a top-level window. A graphic control has no window: its parent paints it,
// routes its mouse input to it and holds the capture for it. Windowed and graphic controls therefore
// differ in focus (only windowed ones take it), z-order, capture and message handling.
//
// Messages. Perform(Msg) calls WindowProc, which is WndProc unless someone hooks it; WndProc does the
// work that comes before any handler (mouse state, routing to graphic children) and calls Dispatch,
// whose one switch calls the named virtual handler of the message (WMPaint, CMEnabledChanged, ...);
// a handler that does not deal with the message passes it to DefaultHandler (DefWindowProc for a
// windowed control with a window). Messages of the window system arrive through the same WindowProc;
// key messages are first offered to the control reflected as CN_ messages, which carry the dialog-key
// protocol (CN_KEYDOWN: CM_CHILDKEY, CM_WANTSPECIALKEY, WM_GETDLGCODE, then the form's CM_DIALOGKEY).
//
// Layout. SetBounds is the one place bounds change; it applies AutoSize (CanAutoSize) and Constraints,
// moves the window, keeps the anchor rules and asks the parent to align. AlignControls places the
// children in the platform's order: top, bottom, left, right, client, custom, then the anchored
// unaligned ones; AlignWithMargins keeps an aligned child inside its Margins. DisableAlign and
// EnableAlign bracket changes so that the children are aligned once; a parent that is loading aligns
// in Loaded.
//
// GUI thread only.

#include "UI.Actions.h"
#include "UI.ControlMessages.h"
#include "UI.Messages.h"
#include "UI.WindowBackend.h"
#include "UI.Windows.h"

#include "Graphics.Canvas.h"
#include "Graphics.Font.h"

#include "RTL.Classes.h"

#include <functional>
#include <vector>

class TWinControl;
class TCustomForm;
namespace UIDetail {
class TControlDrag;
}
class TControlActionLink;
class TPopupMenu;

inline constexpr const char16_t* SCannotFocus = u"Cannot focus a disabled or invisible window";
inline constexpr const char16_t* SParentRequired = u"Control '%s' has no parent window";

// ---- Types ----

RTL_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom);
RTL_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom);
using TAnchors = TSet<TAnchorKind>;
inline constexpr TAnchors AnchorAlign[] = {
    {TAnchorKind::akLeft, TAnchorKind::akTop},                                              // alNone
    {TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight},                        // alTop
    {TAnchorKind::akLeft, TAnchorKind::akRight, TAnchorKind::akBottom},                     // alBottom
    {TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akBottom},                       // alLeft
    {TAnchorKind::akRight, TAnchorKind::akTop, TAnchorKind::akBottom},                      // alRight
    {TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight, TAnchorKind::akBottom}, // alClient
    {TAnchorKind::akLeft, TAnchorKind::akTop}};                                             // alCustom

RTL_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks,
         csReplicatable, csNoStdEvents, csMenuEvents);
using TControlStyle = TSet<TControlStyleItem>;

// csAligning: the parent is placing the control; csPaintCopy: the control paints into a context that
// is not its window's (PaintTo, WM_PRINTCLIENT); csCustomPaint: inside WM_PAINT of its own window;
// csCreating: its window is being made; csFocusing: its form is giving it the focus.
RTL_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded,
         csFocusing, csCreating, csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking, csAligning);
using TControlState = TSet<TControlStateItem>;

RTL_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = TSet<TShiftStateItem>;

RTL_ENUM(TDragMode, dmManual, dmAutomatic);
RTL_ENUM(TDragKind, dkDrag, dkDock);
RTL_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);
RTL_ENUM(TDragMessage, dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget);

// Cursors by the class library's numbers: 0 is the default (the parent's or the class's), negative
// numbers are the standard cursors.
enum class TCursor : int16_t
{
};
RTL_ORDINAL_TYPE(TCursor);
inline constexpr TCursor crDefault = TCursor(0);
inline constexpr TCursor crNone = TCursor(-1);
inline constexpr TCursor crArrow = TCursor(-2);
inline constexpr TCursor crCross = TCursor(-3);
inline constexpr TCursor crIBeam = TCursor(-4);
inline constexpr TCursor crSizeNESW = TCursor(-6);
inline constexpr TCursor crSizeNS = TCursor(-7);
inline constexpr TCursor crSizeNWSE = TCursor(-8);
inline constexpr TCursor crSizeWE = TCursor(-9);
inline constexpr TCursor crUpArrow = TCursor(-10);
inline constexpr TCursor crHourGlass = TCursor(-11);
inline constexpr TCursor crDrag = TCursor(-12);
inline constexpr TCursor crNoDrop = TCursor(-13);
inline constexpr TCursor crHSplit = TCursor(-14);
inline constexpr TCursor crVSplit = TCursor(-15);
inline constexpr TCursor crMultiDrag = TCursor(-16);
inline constexpr TCursor crNo = TCursor(-18);
inline constexpr TCursor crAppStart = TCursor(-19);
inline constexpr TCursor crHelp = TCursor(-20);
inline constexpr TCursor crHandPoint = TCursor(-21);
inline constexpr TCursor crSizeAll = TCursor(-22);
inline constexpr TCursor crMultiDrop = TCursor(-23);
// The window-system cursor of a standard cursor: the system's, or for the drag, split and hand cursors
// the window layer's own pictures ("CR_DRAG", "CR_NODROP", "CR_MULTIDRAG", "CR_MULTIDROP", "CR_HSPLIT",
// "CR_VSPLIT", "CR_HANDPOINT" among the program's cursor resources); nullptr for crDefault and numbers
// it does not know.
[[nodiscard]] HCURSOR CursorHandle(TCursor ACursor);

using TMouseEvent =
    TDelegate<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = TDelegate<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TMouseWheelEvent =
    TDelegate<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    TDelegate<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TKeyEvent = TDelegate<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TDelegate<void(TObject* Sender, Char& Key)>;
using TContextPopupEvent = TDelegate<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TGestureEvent = TDelegate<void(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)>;

// Touch: the gestures a control takes (see UI.Gestures.h) and how it takes them.
RTL_ENUM(TInteractiveGesture, igPan);
using TInteractiveGestures = TSet<TInteractiveGesture>;
RTL_ENUM(TInteractiveGestureOption, igoPanSingleFingerHorizontal, igoPanSingleFingerVertical, igoPanInertia);
using TInteractiveGestureOptions = TSet<TInteractiveGestureOption>;

class TTouchManager final
{
public:
    [[nodiscard]] TInteractiveGestures InteractiveGestures() const { return FInteractiveGestures; }
    void SetInteractiveGestures(TInteractiveGestures Value) { FInteractiveGestures = Value; }
    [[nodiscard]] TInteractiveGestureOptions InteractiveGestureOptions() const
    {
        return FInteractiveGestureOptions;
    }
    void SetInteractiveGestureOptions(TInteractiveGestureOptions Value)
    {
        FInteractiveGestureOptions = Value;
    }

private:
    TInteractiveGestures FInteractiveGestures;
    TInteractiveGestureOptions FInteractiveGestureOptions;
};

// ---- Drag and drop of controls ----

// What a drag carries past the controls: its source (a control or an object of the drag's own).
class TDragObject : public TObject
{
    RTL_CLASS(TDragObject, TObject)
public:
    TDragObject() = default;

    // The cursor over a place that takes the drop (Accepted) or refuses it; X, Y in screen coordinates.
    [[nodiscard]] virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y);

    // Where the drag is (screen) and the control under it that takes part; what the drag ended with.
    TPoint DragPos;
    TControl* DragTarget = nullptr;
    bool Dropped = false;
    bool Cancelling = false;
};

// The drag of a control (made by BeginDrag when OnStartDrag gives none): the drag messages carry the
// control itself as their source.
class TDragControlObject : public TDragObject
{
    RTL_CLASS(TDragControlObject, TDragObject)
public:
    explicit TDragControlObject(TControl* AControl = nullptr) : Control(AControl) {}

    // The control's DragCursor where the drop is taken, crNoDrop elsewhere.
    [[nodiscard]] TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;

    TControl* Control;
};

// The drag of a control of DragKind dkDock: the dock site under it and the rectangle (screen) the
// control would take there, or where it would float (Floating, no DragTarget).
class TDragDockObject : public TDragControlObject
{
    RTL_CLASS(TDragDockObject, TDragControlObject)
public:
    explicit TDragDockObject(TControl* AControl = nullptr) : TDragControlObject(AControl) {}

    [[nodiscard]] TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;

    TRect DockRect;
    TAlign DropAlign = TAlign::alNone;
    TControl* DropOnControl = nullptr;
    bool Floating = true;
};

// What CM_DRAG carries in lParam (wParam: the TDragMessage): Pos in screen coordinates.
struct TDragRec
{
    TPoint Pos;
    TObject* Source = nullptr;
    TControl* Target = nullptr;
};

// Accept: whether a drop here would be taken (starts true when there is a handler).
using TDragOverEvent =
    TDelegate<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TDelegate<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TStartDragEvent = TDelegate<void(TObject* Sender, TDragObject*& DragObject)>;
// Target: the control the drop went to, nullptr for a drag that ended without one.
using TEndDragEvent = TDelegate<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TStartDockEvent = TDelegate<void(TObject* Sender, TDragDockObject*& DragObject)>;
// InfluenceRect (screen): where the site takes DockClient; CanDock whether it does.
using TGetSiteInfoEvent = TDelegate<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect,
                                         TPoint MousePos, bool& CanDock)>;
using TDockOverEvent = TDelegate<void(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y,
                                      TDragState State, bool& Accept)>;
using TDockDropEvent = TDelegate<void(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y)>;
// NewTarget: the site Client goes to, nullptr when it floats; Allow false keeps it docked here.
using TUnDockEvent = TDelegate<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;

// The shift state of mouse messages' MK_ flags, and of a key message's key data (Alt from its bit 29,
// the rest from GetKeyState).
[[nodiscard]] TShiftState KeysToShiftState(Cardinal Keys);
[[nodiscard]] TShiftState KeyDataToShiftState(LPARAM KeyData);

// What CreateParams gives CreateWnd: the window's class, name, styles, place and parent.
struct TCreateParams
{
    UnicodeString Caption;
    Cardinal Style = 0;
    Cardinal ExStyle = 0;
    Integer X = 0;
    Integer Y = 0;
    Integer Width = 0;
    Integer Height = 0;
    HWND WndParent = nullptr;
    WNDCLASS WindowClass;
    UnicodeString WinClassName;
};

// ---- Size constraints and margins ----

// 0: no limit.
class TSizeConstraints : public TPersistent
{
    RTL_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* AControl) : FControl(AControl) {}

    void Assign(TPersistent* Source) override;
    [[nodiscard]] TPersistent* GetOwner() override;

    [[nodiscard]] Integer MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(Integer Value) { Change(FMaxHeight, Value); }
    [[nodiscard]] Integer MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(Integer Value) { Change(FMaxWidth, Value); }
    [[nodiscard]] Integer MinHeight() const { return FMinHeight; }
    void SetMinHeight(Integer Value) { Change(FMinHeight, Value); }
    [[nodiscard]] Integer MinWidth() const { return FMinWidth; }
    void SetMinWidth(Integer Value) { Change(FMinWidth, Value); }

    TNotifyEvent OnChange;

private:
    void Change(Integer& Field, Integer Value);

    TControl* FControl;
    Integer FMaxHeight = 0;
    Integer FMaxWidth = 0;
    Integer FMinHeight = 0;
    Integer FMinWidth = 0;
};

// The space an aligned control keeps around itself when AlignWithMargins is on; 3 on each side until set.
class TMargins : public TPersistent
{
    RTL_CLASS(TMargins, TPersistent)
public:
    explicit TMargins(TControl* AControl) : TMargins(AControl, 3) {}

    void Assign(TPersistent* Source) override;
    [[nodiscard]] TPersistent* GetOwner() override;

    [[nodiscard]] Integer Left() const { return FLeft; }
    void SetLeft(Integer Value) { SetMargins(Value, FTop, FRight, FBottom); }
    [[nodiscard]] Integer Top() const { return FTop; }
    void SetTop(Integer Value) { SetMargins(FLeft, Value, FRight, FBottom); }
    [[nodiscard]] Integer Right() const { return FRight; }
    void SetRight(Integer Value) { SetMargins(FLeft, FTop, Value, FBottom); }
    [[nodiscard]] Integer Bottom() const { return FBottom; }
    void SetBottom(Integer Value) { SetMargins(FLeft, FTop, FRight, Value); }
    // One change for all four sides.
    void SetMargins(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
    // The control's bounds grown by the margins, and the bounds that a rectangle with the margins gives.
    [[nodiscard]] TRect ControlBounds() const;
    [[nodiscard]] TRect InsideOf(const TRect& ARect) const;

    TNotifyEvent OnChange;

protected:
    TMargins(TControl* AControl, Integer ADefault);

private:
    TControl* FControl;
    Integer FLeft;
    Integer FTop;
    Integer FRight;
    Integer FBottom;
};

// The space a windowed control keeps inside its client area for its aligned children; 0 until set.
class TPadding final : public TMargins
{
    RTL_CLASS(TPadding, TMargins)
public:
    explicit TPadding(TControl* AControl) : TMargins(AControl, 0) {}
};

// ---- Canvases of controls ----

// The canvas of a control: during painting it draws on the paint's context (SetHandle); asked for
// outside painting it takes a context of the control's window (or of its parent's, moved and clipped to
// the control), or a memory context for measuring when there is no window. Such a context is given back
// when the message that asked for it is handled, or by FreeHandle.
class TControlCanvas final : public TCanvas
{
    RTL_CLASS(TControlCanvas, TCanvas)
public:
    explicit TControlCanvas(TControl* AControl) : FControl(AControl) {}
    ~TControlCanvas() override;

    [[nodiscard]] TControl* Control() const { return FControl; }
    // Runs APaint with the canvas drawing on DC (a paint's context), under the canvas's lock.
    void PaintOn(HDC DC, const std::function<void()>& APaint);
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    TControl* FControl;
    HDC FDeviceContext = nullptr;
    HWND FWindow = nullptr;
};

// Gives back every context that control canvases took outside painting.
void FreeDeviceContexts();

// ---- TControl ----

class TControl : public TComponent
{
    RTL_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    void BeforeDestruction() override;

    // Messages
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    // The message switch: calls the named handler of Message.Msg, DefaultHandler for the others.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);
    // The window procedure of the control; WndProc until someone hooks it.
    TWndMethod WindowProc;

    // Tree
    [[nodiscard]] TWinControl* Parent() const { return FParent; }
    // Raises EInvalidOperation when AParent is the control itself or one of its children.
    virtual void SetParent(TWinControl* AParent);
    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

    // Bounds, in the parent's client coordinates (screen coordinates without a parent)
    [[nodiscard]] Integer Left() const { return FLeft; }
    void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    [[nodiscard]] Integer Top() const { return FTop; }
    void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    [[nodiscard]] Integer Width() const { return FWidth; }
    void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    [[nodiscard]] Integer Height() const { return FHeight; }
    void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    [[nodiscard]] TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& Value)
    {
        SetBounds(Value.Left, Value.Top, Value.Width(), Value.Height());
    }
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    // (0, 0, client width, client height).
    [[nodiscard]] TRect ClientRect() { return GetClientRect(); }
    [[nodiscard]] Integer ClientWidth() { return GetClientRect().Width(); }
    [[nodiscard]] Integer ClientHeight() { return GetClientRect().Height(); }
    void SetClientWidth(Integer Value) { SetClientSize({Value, ClientHeight()}); }
    void SetClientHeight(Integer Value) { SetClientSize({ClientWidth(), Value}); }
    // The screen position of the client area's top-left corner.
    [[nodiscard]] virtual TPoint GetClientOrigin();
    [[nodiscard]] TPoint ClientOrigin() { return GetClientOrigin(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint Point) { return Point + GetClientOrigin(); }
    [[nodiscard]] TPoint ScreenToClient(TPoint Point) { return Point - GetClientOrigin(); }

    // Alignment and size rules
    [[nodiscard]] TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    [[nodiscard]] TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    [[nodiscard]] bool IsAnchorsStored() const { return FAnchors != AnchorAlign[size_t(FAlign)]; }
    [[nodiscard]] TSizeConstraints* Constraints() const { return FConstraints; }
    void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
    [[nodiscard]] TMargins* Margins() const { return FMargins; }
    void SetMargins(TMargins* Value) { FMargins->Assign(Value); }
    [[nodiscard]] bool AlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool Value);
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool Value);
    // Sizes the control again by its size rules (AutoSize, constraints); nothing while it is loading.
    virtual void AdjustSize();
    // Asks the parent to align its children again.
    void RequestAlign();
    // The anchor rules follow the current bounds; kept still while AnchorMove is set.
    void UpdateAnchorRules();
    [[nodiscard]] bool AnchorMove() const { return FAnchorMove; }
    void SetAnchorMove(bool Value) { FAnchorMove = Value; }

    // Visibility and state
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    [[nodiscard]] virtual bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    [[nodiscard]] TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    [[nodiscard]] TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }

    // Look
    [[nodiscard]] UnicodeString Caption() const { return FText; }
    void SetCaption(const UnicodeString& Value) { SetText(Value); }
    [[nodiscard]] UnicodeString Text() const { return FText; }
    void SetText(const UnicodeString& Value);
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    [[nodiscard]] bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    // The stored tests of Color, Font and ShowHint: not while they follow the parent.
    [[nodiscard]] bool IsColorStored() const { return !FParentColor; }
    [[nodiscard]] bool IsFontStored() const { return !FParentFont; }
    [[nodiscard]] bool IsShowHintStored() const { return !FParentShowHint; }
    [[nodiscard]] TFont* Font() const { return FFont; }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    [[nodiscard]] bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    [[nodiscard]] TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    [[nodiscard]] UnicodeString Hint() const { return FHint; }
    void SetHint(const UnicodeString& Value) { FHint = Value; }
    [[nodiscard]] bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    [[nodiscard]] bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    // The menu shown on a context-menu request that OnContextPopup leaves unhandled, when its AutoPopup
    // is set. Cleared when the menu is freed.
    [[nodiscard]] TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    [[nodiscard]] TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    [[nodiscard]] TDragKind DragKind() const { return FDragKind; }
    void SetDragKind(TDragKind Value) { FDragKind = Value; }
    [[nodiscard]] TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }

    // Painting
    virtual void Invalidate();
    // Paints what is invalid now.
    virtual void Update();
    void Repaint()
    {
        Invalidate();
        Update();
    }
    void Refresh() { Repaint(); }
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }

    // Mouse
    [[nodiscard]] bool MouseCapture() const;
    void SetMouseCapture(bool Value);
    // Each form the control is in sends CM_CANCELMODE to its active control: Sender (pressed) is busy now.
    void SendCancelMode(TControl* Sender);

    // Actions: the control shows its action's caption, hint, enabled and visible state, and a click runs
    // the action (see UI.Actions.h). Cleared when the action is freed.
    [[nodiscard]] TBasicAction* Action() const;
    void SetAction(TBasicAction* Value);
    [[nodiscard]] TControlActionLink* ActionLink() const { return FActionLink; }
    // Lets the action update what the control shows (the application's idle pass calls it).
    virtual void InitiateAction();

    // Drag and drop: what the drag messages (CM_DRAG) ask of the control under the pointer.
    virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, Integer X, Integer Y);
    // Starts dragging the control (DragKind: a drag, or docking): at once, or when the pointer has moved
    // Threshold pixels with the left button down (-1: the mouse's DragThreshold). The drag follows the
    // pointer until the button goes up (a drop), Escape or a lost capture (cancelled), or EndDrag.
    void BeginDrag(bool Immediate, Integer Threshold = -1);
    void EndDrag(bool Drop);
    [[nodiscard]] bool Dragging() const;

    // Docking: the site the control is docked in (nullptr when none) and whether that is a floating
    // host form of its own. ManualDock docks it into NewDockSite (its DockDrop with DropControl and
    // ControlSide as the dock object's DropOnControl and DropAlign); nullptr floats it where it is.
    // ManualFloat floats it at ScreenPos: a form becomes a top-level window there, another control goes
    // into a floating host form (CreateFloatingDockSite). Both answer false when the old site's
    // OnUnDock refuses.
    [[nodiscard]] TWinControl* HostDockSite() const { return FHostDockSite; }
    [[nodiscard]] bool Floating() const;
    bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr,
                    TAlign ControlSide = TAlign::alNone);
    bool ManualFloat(const TRect& ScreenPos);
    // The size the control floats with: its size before it was docked (0 until then: its size).
    [[nodiscard]] Integer UndockWidth() const { return FUndockWidth > 0 ? FUndockWidth : Width(); }
    void SetUndockWidth(Integer Value) { FUndockWidth = Value; }
    [[nodiscard]] Integer UndockHeight() const { return FUndockHeight > 0 ? FUndockHeight : Height(); }
    void SetUndockHeight(Integer Value) { FUndockHeight = Value; }

    // DPI
    [[nodiscard]] Integer CurrentPPI() const { return FCurrentPPI; }
    [[nodiscard]] TTouchManager* Touch() { return &FTouch; }
    // Scales the control (and a windowed one's children) from CurrentPPI to NewPPI.
    virtual void ScaleForPPI(Integer NewPPI);
    [[nodiscard]] bool IsScaling() const { return FScaling > 0; }

    // Events
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TContextPopupEvent OnContextPopup;
    TGestureEvent OnGesture;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

protected:
    friend class TWinControl;
    friend class TControlCanvas;
    friend class UIDetail::TControlDrag;
    friend class TControlActionLink;

    virtual void WndProc(TMessage& Message);
    void Loaded() override;
    void ReadState(TReader* Reader) override;
    // The PPI the control's values stand for, none of them scaled (a form's stream tells its own).
    void SetCurrentPPI(Integer Value) { FCurrentPPI = Value; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Controls act on removals alone.
    [[nodiscard]] bool HearsInsertions() const noexcept override { return false; }

    // Layout
    [[nodiscard]] virtual TRect GetClientRect();
    virtual void SetClientSize(TSize Value);
    // Applies AutoSize, CanResize and the constraints to a new size; false refuses the change.
    virtual bool CheckNewSize(Integer& NewWidth, Integer& NewHeight);
    // The size AutoSize gives the control; false keeps the size asked for.
    virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
    virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
    void ConstrainedResize(Integer& NewWidth, Integer& NewHeight) const;
    // After the size changed (not while loading).
    virtual void Resize();
    // Called by SetBounds after the bounds changed from AOld, before the parent is asked to align.
    virtual void BoundsUpdated(const TRect& AOld, bool Sized);
    virtual void ChangeScale(Integer M, Integer D);

    // Painting
    // Invalidates the control's area in its parent's window.
    void InvalidateControl(bool IsVisible, bool IsOpaque);
    virtual void SetZOrder(bool TopMost);
    // The device context of the control's client area outside painting (for TControlCanvas); AWindow
    // receives the window it belongs to.
    [[nodiscard]] virtual HDC GetDeviceContext(HWND& AWindow);

    // Input
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    // A gesture step (Location in client coordinates): OnGesture.
    virtual void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled);
    // What the control takes of a touch that begins: Touch's gestures and options.
    virtual void DoGetGestureOptions(TInteractiveGestures& Gestures, TInteractiveGestureOptions& Options);

    // Actions
    [[nodiscard]] virtual TClassOf<TControlActionLink> GetActionLinkClass() const;
    // The action's properties become the control's; with CheckDefaults only those the control still
    // has at their defaults.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);

    // Drag and drop
    virtual void DoStartDrag(TDragObject*& DragObject);
    virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
    virtual void DoStartDock(TDragDockObject*& DragObject);
    virtual void DoEndDock(TObject* Target, Integer X, Integer Y);
    // The floating host form of ManualFloat, Bounds its client area (screen); a TCustomDockForm.
    [[nodiscard]] virtual TWinControl* CreateFloatingDockSite(const TRect& Bounds);
    // Moves the control into NewDockSite (nullptr: out of any), sized to ARect (screen), and keeps the
    // sites' DockClients.
    virtual void Dock(TWinControl* NewDockSite, const TRect& ARect);

    // Message handlers, in the order of Dispatch's switch
    virtual void WMNCDestroy(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMMove(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMSize(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMWindowPosChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMClose(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMActivate(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMActivateApp(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMKillFocus(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMSetText(TMessage& Message);
    virtual void WMPaint(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMEraseBkgnd(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMPrintClient(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMCancelMode(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMSetCursor(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMContextMenu(TMessage& Message);
    virtual void WMNCHitTest(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMGetDlgCode(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMKeyDown(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMKeyUp(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMChar(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMSysKeyDown(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMSysKeyUp(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMSysChar(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMMouseMove(TMessage& Message);
    virtual void WMLButtonDown(TMessage& Message);
    virtual void WMLButtonUp(TMessage& Message);
    virtual void WMLButtonDblClk(TMessage& Message);
    virtual void WMRButtonDown(TMessage& Message);
    virtual void WMRButtonUp(TMessage& Message);
    virtual void WMRButtonDblClk(TMessage& Message);
    virtual void WMMButtonDown(TMessage& Message);
    virtual void WMMButtonUp(TMessage& Message);
    virtual void WMMButtonDblClk(TMessage& Message);
    virtual void WMMouseWheel(TMessage& Message);
    virtual void WMMouseHWheel(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMGestureNotify(TMessage& Message) { DefaultHandler(Message); }
    // DoGesture with the step; the result is 1 when it was handled.
    virtual void WMGesture(TMessage& Message);
    virtual void WMCaptureChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMMouseLeave(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMSysCommand(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMDpiChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMActivate(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMDeactivate(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMCancelMode(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMDialogKey(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMDialogChar(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMFocusChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }
    virtual void CMVisibleChanged(TMessage& Message);
    virtual void CMEnabledChanged(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMCursorChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMTextChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMMouseEnter(TMessage& Message);
    virtual void CMMouseLeave(TMessage& Message);
    virtual void CMShowingChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMEnter(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMExit(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMWantSpecialKey(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMShowHintChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMParentShowHintChanged(TMessage& Message);
    virtual void CMControlListChange(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMChildKey(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMDrag(TMessage& Message);
    virtual void CMHintShow(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMRecreateWnd(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMInvalidate(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMSysFontChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMControlChange(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMParentBiDiModeChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMMouseWheel(TMessage& Message);
    virtual void CMRelease(TMessage& Message) { DefaultHandler(Message); }
    virtual void CMUpdateActions(TMessage& Message) { DefaultHandler(Message); }
    virtual void CNKeyDown(TMessage& Message) { DefaultHandler(Message); }
    virtual void CNSysKeyDown(TMessage& Message) { DefaultHandler(Message); }
    virtual void CNChar(TMessage& Message) { DefaultHandler(Message); }
    virtual void CNSysChar(TMessage& Message) { DefaultHandler(Message); }

    TControlStyle FControlStyle = {TControlStyleItem::csCaptureMouse, TControlStyleItem::csClickEvents,
                                   TControlStyleItem::csDoubleClicks};
    TControlState FControlState;

private:
    void FontChanged(TObject* Sender);
    void ConstraintsChanged(TObject* Sender);
    void MarginsChanged(TObject* Sender);
    // Mouse button messages: cancel mode, capture, click state, then the events.
    void ButtonDown(TMessage& Message, TMouseButton Button, TShiftState Extra);
    void ButtonUp(TMessage& Message, TMouseButton Button);

    TWinControl* FParent = nullptr;
    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FWidth = 0;
    Integer FHeight = 0;
    TAlign FAlign = TAlign::alNone;
    TAnchors FAnchors = AnchorAlign[0];
    // The anchor rule of each axis (the width, the left edge or the centre, as the anchors say) and the
    // parent's client size it was taken at; (0, 0) while the anchors are the default ones.
    TPoint FAnchorRules;
    TPoint FOriginalParentSize;
    bool FAnchorMove = false;
    // FOriginalParentSize is the client size that the stream laid the control out in.
    bool FDesignParentSize = false;
    TSizeConstraints* FConstraints;
    TMargins* FMargins;
    bool FAlignWithMargins = false;
    bool FAutoSize = false;
    bool FVisible = true;
    bool FEnabled = true;
    UnicodeString FText;
    TColor FColor = clWindow;
    bool FParentColor = true;
    TFont* FFont;
    bool FParentFont = true;
    TCursor FCursor = crDefault;
    UnicodeString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TPopupMenu* FPopupMenu = nullptr;
    TControlActionLink* FActionLink = nullptr;
    TDragMode FDragMode = TDragMode::dmManual;
    TDragKind FDragKind = TDragKind::dkDrag;
    TCursor FDragCursor = crDrag;
    TWinControl* FHostDockSite = nullptr;
    Integer FUndockWidth = 0;
    Integer FUndockHeight = 0;
    Integer FWheelAccumulator = 0;
    Integer FCurrentPPI = 96;
    TTouchManager FTouch;
    Integer FScaling = 0;
};

// ---- TWinControl ----

class TWinControl : public TControl
{
    RTL_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    void BeforeDestruction() override;

    // Children: the graphic ones first, then the windowed ones, each bottom first.
    [[nodiscard]] Integer ControlCount() const { return Integer(FControls.size() + FWinControls.size()); }
    [[nodiscard]] TControl* Controls(Integer Index) const;
    // The topmost visible child at Pos (client coordinates) that is enabled (or AllowDisabled) and
    // answers CM_HITTEST; windowed children only with AllowWinControls, and with AllLevels the deepest.
    [[nodiscard]] TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false,
                                         bool AllLevels = false);
    // Whether AControl is this control or inside it.
    [[nodiscard]] bool ContainsControl(const TControl* AControl) const;
    // Each child in order gets the message; stops at the first that answers non-zero.
    void Broadcast(TMessage& Message);
    // Each child gets the message; answers do not matter.
    void NotifyControls(UINT Msg);
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);

    // Windows
    // The window, made now when there is none.
    [[nodiscard]] HWND Handle();
    [[nodiscard]] bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { (void)Handle(); }
    // The window's parent for a control without a parent control.
    [[nodiscard]] HWND ParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);
    // Whether the control's window is shown: it is visible and so are its parents.
    [[nodiscard]] bool Showing() const { return FShowing; }
    // Destroys the window and makes it again when the control is showing.
    void RecreateWnd();
    [[nodiscard]] TBrush* Brush() const { return FBrush; }
    [[nodiscard]] bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value);
    [[nodiscard]] TPadding* Padding() const { return FPadding; }
    void SetPadding(TPadding* Value) { FPadding->Assign(Value); }

    // Alignment
    void DisableAlign() { ++FAlignLevel; }
    // The children are aligned when the last bracket ends and an alignment was asked for meanwhile.
    void EnableAlign();
    // Aligns the children now (later while alignment is disabled or the control loads).
    void Realign() { AlignControl(nullptr); }
    [[nodiscard]] bool AlignDisabled() const { return FAlignLevel > 0; }

    // Focus and tab order
    [[nodiscard]] virtual bool CanFocus();
    [[nodiscard]] virtual bool Focused();
    // Through the control's form (EInvalidOperation "Cannot focus a disabled or invisible window" when it
    // cannot take the focus); a control without a form but with a parent window focuses its window.
    virtual void SetFocus();
    [[nodiscard]] bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }
    // The place among the parent's windowed children in tab order; -1 without a parent.
    [[nodiscard]] Integer TabOrder() const;
    void SetTabOrder(Integer Value);
    // The windowed descendants in tab order: each child, then its own list.
    virtual void GetTabOrderList(std::vector<TWinControl*>& List);
    // The next (or previous) descendant that can take the focus after CurControl (wrapping around):
    // with CheckTabStop only TabStop ones, with CheckParent only direct children.
    [[nodiscard]] TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                               bool CheckParent);
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
    // Focuses the first descendant that can take it, TabStop ones first.
    void SelectFirst();

    // Painting
    // The control and its children, painted into DC at (X, Y) of its current origin (csPaintCopy).
    void PaintTo(HDC DC, Integer X, Integer Y);
    void PaintTo(TCanvas* Canvas, Integer X, Integer Y) { PaintTo(Canvas->GetHandle(), X, Y); }
    void Invalidate() override;
    void Update() override;

    // Docking: whether controls dock into this one, and those docked in it, in the order they came.
    [[nodiscard]] bool DockSite() const { return FDockSite; }
    void SetDockSite(bool Value) { FDockSite = Value; }
    [[nodiscard]] Integer DockClientCount() const { return Integer(FDockClients.size()); }
    [[nodiscard]] TControl* DockClients(Integer Index) const { return FDockClients.at(size_t(Index)); }
    // Where Client may dock (default: the client area on the screen, when the site is shown).
    virtual void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
    // A dock drag over the site (Accept starts true) and its drop, X and Y in client coordinates; the
    // drop docks the dragged control (aligned by DropAlign, alClient for alNone) before OnDockDrop.
    virtual void DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual void DockDrop(TDragDockObject* Source, Integer X, Integer Y);
    // Whether Client may leave for NewTarget (OnUnDock); it is then taken out of DockClients.
    virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TGetSiteInfoEvent OnGetSiteInfo;
    TDockOverEvent OnDockOver;
    TDockDropEvent OnDockDrop;
    TUnDockEvent OnUnDock;

protected:
    friend class TControl;
    friend class TCustomForm;

    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void Loaded() override;
    void ReadState(TReader* Reader) override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;

    // Windows
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    void CreateHandle();
    void DestroyHandle();
    // Shows or hides the window as the control and its parents are visible, making it when needed.
    void UpdateShowing();

    // Layout
    [[nodiscard]] TRect GetClientRect() override;
    [[nodiscard]] TPoint GetClientOrigin() override;
    // The rectangle that aligned children share: the client rectangle less the padding.
    virtual void AdjustClientRect(TRect& Rect);
    // Places the children in ARect (see the header's overview); AControl is the child whose change
    // asked for it, which goes first among children at the same place.
    virtual void AlignControls(TControl* AControl, TRect& ARect);
    void AlignControl(TControl* AControl);
    // The platform's step for one child: an aligned child takes its place at the edge of ARect (less
    // its margins) and ARect loses that part; an unaligned one follows its anchors, for AParentSize
    // the client size that anchors are kept against.
    void AlignControlStep(TControl* Control, TRect& ARect, TPoint AParentSize);
    // The client size anchors are kept against: the client area without the padding.
    [[nodiscard]] TPoint AlignParentSize();
    // Places an alCustom child; the base leaves it where it is.
    virtual void CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                     Integer& NewHeight, TRect& AlignRect);
    // Told after AlignControls placed the children.
    virtual void ControlsAligned() {}
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void BoundsUpdated(const TRect& AOld, bool Sized) override;
    void ChangeScale(Integer M, Integer D) override;
    virtual void ScaleControls(Integer M, Integer D);

    // Painting
    // Paints the control in DC: its background and PaintWindow (without the opaque graphic children's
    // areas), then the graphic children.
    void PaintHandler(HDC DC);
    virtual void PaintWindow(HDC) {}
    // Paints the graphic children from First (nullptr: all) upward.
    void PaintControls(HDC DC, TControl* First);
    [[nodiscard]] HDC GetDeviceContext(HWND& AWindow) override;
    void SetZOrder(bool TopMost) override;

    // Keys and focus
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void KeyPress(Char& Key);
    // The key events with the form's key preview first; true when the key was handled (cleared).
    bool DoKeyDown(TMessage& Message);
    bool DoKeyUp(TMessage& Message);
    bool DoKeyPress(TMessage& Message);
    virtual void DoEnter();
    virtual void DoExit();
    // The form lets go of the control as its active control (and as its focused control when it is
    // being removed).
    void RemoveFocus(bool Removing);

    void WMNCDestroy(TMessage& Message) override;
    void WMWindowPosChanged(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMSetText(TMessage& Message) override;
    void WMPaint(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override;
    void WMPrintClient(TMessage& Message) override;
    void WMSetCursor(TMessage& Message) override;
    void WMContextMenu(TMessage& Message) override;
    void WMKeyDown(TMessage& Message) override;
    void WMKeyUp(TMessage& Message) override;
    void WMChar(TMessage& Message) override;
    void WMSysKeyDown(TMessage& Message) override;
    void WMSysKeyUp(TMessage& Message) override;
    void WMCaptureChanged(TMessage& Message) override;
    void WMMouseLeave(TMessage& Message) override;
    // Tells the window layer what DoGetGestureOptions answers.
    void WMGestureNotify(TMessage& Message) override;
    void CMDialogKey(TMessage& Message) override { Broadcast(Message); }
    void CMDialogChar(TMessage& Message) override { Broadcast(Message); }
    void CMFocusChanged(TMessage& Message) override { Broadcast(Message); }
    void CMVisibleChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMEnter(TMessage&) override { DoEnter(); }
    void CMExit(TMessage&) override { DoExit(); }
    void CMShowHintChanged(TMessage&) override { NotifyControls(CM_PARENTSHOWHINTCHANGED); }
    void CMChildKey(TMessage& Message) override;
    void CMRecreateWnd(TMessage&) override { RecreateWnd(); }
    void CMInvalidate(TMessage& Message) override;
    void CNKeyDown(TMessage& Message) override;
    void CNSysKeyDown(TMessage& Message) override;
    void CNChar(TMessage& Message) override;
    void CNSysChar(TMessage& Message) override;
    // A short-cut of the popup menus of the control and its parents, of its form or of the application
    // takes the key message.
    bool IsMenuKey(TMessage& Message);

private:
    friend TWinControl* FindControl(HWND hWnd);

    // The window procedure of every control window.
    static LRESULT StdWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    // Gives a mouse message to the graphic child under the point or holding the capture; false when
    // there is none.
    bool IsControlMouseMsg(TMessage& Message);
    void BufferedPaint();
    void PaddingChanged(TObject* Sender);
    bool DoKey(TMessage& Message, bool (TWinControl::*APreview)(TMessage&),
               void (TWinControl::*AEvent)(Word&, TShiftState));
    // Puts the window in its place among its siblings' windows.
    void SetZOrderPosition();
    void FixupTabList();

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FWinControls;
    std::vector<TWinControl*> FTabList;
    std::vector<TControl*> FDockClients;
    bool FDockSite = false;
    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    bool FShowing = false;
    TBrush* FBrush;
    TPadding* FPadding;
    bool FDoubleBuffered = false;
    Integer FAlignLevel = 0;
    bool FTabStop = false;
    // The tab order read from a stream, put in place after the siblings are read.
    Integer FTabOrder = -1;
};

// ---- TCustomControl and TGraphicControl ----

// A windowed control that paints itself on its Canvas.
class TCustomControl : public TWinControl
{
    RTL_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    [[nodiscard]] TCanvas* Canvas() const { return FCanvas; }

protected:
    virtual void Paint() {}
    void PaintWindow(HDC DC) override;

private:
    TControlCanvas* FCanvas;
};

// A control without a window, painted by its parent on its Canvas.
class TGraphicControl : public TControl
{
    RTL_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    [[nodiscard]] TCanvas* Canvas() const { return FCanvas; }

protected:
    virtual void Paint() {}
    void WMPaint(TMessage& Message) override;

private:
    TControlCanvas* FCanvas;
};

// ---- Action links of controls ----

// Hands a custom action's caption, enabled and visible state, hint and OnExecute (as OnClick) to the
// control while the control shows the action's old value.
class TControlActionLink : public TActionLink
{
    RTL_CLASS(TControlActionLink, TActionLink)
public:
    explicit TControlActionLink(TObject* AClient)
        : TActionLink(AClient), FClient(static_cast<TControl*>(AClient))
    {}

    [[nodiscard]] bool IsCaptionLinked() override;
    [[nodiscard]] bool IsEnabledLinked() override;
    [[nodiscard]] bool IsHintLinked() override;
    [[nodiscard]] bool IsVisibleLinked() override;
    [[nodiscard]] bool IsOnExecuteLinked() override;

protected:
    void SetCaption(const UnicodeString& Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const UnicodeString& Value) override;
    void SetVisible(bool Value) override;
    void SetOnExecute(TNotifyEvent Value) override;

    TControl* FClient;
};

// ---- Finding controls ----

// The control whose window hWnd is, or nullptr.
[[nodiscard]] TWinControl* FindControl(HWND hWnd);
// The windowed control of the window under the screen point (or of the nearest window above it that has
// one), or nullptr.
[[nodiscard]] TWinControl* FindVCLWindow(TPoint Pos);
// The control under the screen point: that windowed control's child there, else the windowed control.
[[nodiscard]] TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
// Whether a drag of BeginDrag runs, and ending it as cancelled (what Escape does).
[[nodiscard]] bool IsDragging();
void CancelDrag();
// The control that holds the mouse capture (a graphic control through its parent's window), or nullptr.
[[nodiscard]] TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control the pointer is in, as CM_MOUSEENTER and CM_MOUSELEAVE told it, or nullptr.
[[nodiscard]] TControl* GetMouseControl();

namespace UIDetail {

// The control goes: the capture and the pointer's control forget it.
void ControlGoing(TControl* AControl);

// Sets a control-state flag for as long as it lives (when it was not set already).
class TControlStateFlag
{
public:
    TControlStateFlag(TControl* AControl, TControlStateItem AFlag)
        : FControl(AControl), FFlag(AFlag), FWasSet(AControl->ControlState().Contains(AFlag))
    {
        if (!FWasSet) AControl->SetControlState(AControl->ControlState() + TControlState{AFlag});
    }
    ~TControlStateFlag()
    {
        if (!FWasSet) FControl->SetControlState(FControl->ControlState() - TControlState{FFlag});
    }
    TControlStateFlag(const TControlStateFlag&) = delete;
    TControlStateFlag& operator=(const TControlStateFlag&) = delete;

private:
    TControl* FControl;
    TControlStateItem FFlag;
    bool FWasSet;
};

} // namespace UIDetail
