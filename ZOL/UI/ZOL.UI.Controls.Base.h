#pragma once

// The control base: four-side spacings and the ordered child alignment, the free routines that controls,
// forms and the drag-and-drop code share, and the controls' own bases.

#include "UI.Controls.h"

#include "RTL.Geometry.h"
#include "RTL.TypInfo.h"
#include "ZOL.Classes.h"
#include "ZOL.Generics.Dictionary.h"
#include "ZOL.Utils.Common.h"

RTL_ENUM(TZOLMouseWheelDirection, mwdDown, mwdUp);

// ---- Padding and margins ----

// Four sides, held by index: Bottom 0, Left 1, Right 2, Top 3. Only what differs from DefaultValue is
// stored: All when the four sides are equal, else each side that differs.
class TZOLPadding : public TPersistent
{
    RTL_CLASS(TZOLPadding, TPersistent)
public:
    static constexpr Integer BottomIndex = 0;
    static constexpr Integer LeftIndex = 1;
    static constexpr Integer RightIndex = 2;
    static constexpr Integer TopIndex = 3;

    explicit TZOLPadding(Integer ADefaultValue = 0);

    // A TZOLPadding gives its four sides (not Scalable) with one change; the platform's margins each side.
    void Assign(TPersistent* Source) override;
    // "(Left,Top,Right,Bottom)".
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] Integer GetValue(Integer Index) const { return FValues[Index & 3]; }
    void SetValue(Integer Index, Integer Value);
    [[nodiscard]] Integer Bottom() const { return FValues[BottomIndex]; }
    void SetBottom(Integer Value) { SetValue(BottomIndex, Value); }
    [[nodiscard]] Integer Left() const { return FValues[LeftIndex]; }
    void SetLeft(Integer Value) { SetValue(LeftIndex, Value); }
    [[nodiscard]] Integer Right() const { return FValues[RightIndex]; }
    void SetRight(Integer Value) { SetValue(RightIndex, Value); }
    [[nodiscard]] Integer Top() const { return FValues[TopIndex]; }
    void SetTop(Integer Value) { SetValue(TopIndex, Value); }
    // The common value of the four sides, 0 when they differ.
    [[nodiscard]] Integer GetAll() const { return IsAllEqual() ? FValues[0] : 0; }
    void SetAll(Integer Value);
    [[nodiscard]] bool IsAllEqual() const;
    [[nodiscard]] bool Scalable() const { return FScalable; }
    void SetScalable(bool Value);
    [[nodiscard]] Integer DefaultValue() const { return FDefaultValue; }

    // (Left, Top, Right, Bottom).
    [[nodiscard]] TRect GetMargins() const;
    void SetMargins(const TRect& R);
    // Each side times TargetDPI / 96, truncated; unchanged when not Scalable.
    [[nodiscard]] TRect GetScaledMargins(Integer TargetDPI) const;

    // Stored tests.
    [[nodiscard]] virtual bool IsStored() const;
    [[nodiscard]] bool IsAllStored() const;
    [[nodiscard]] bool IsValueStored(Integer Index) const;

    TNotifyEvent OnChanged;

protected:
    virtual void DoChanged();

private:
    Integer FValues[4];
    Integer FDefaultValue;
    bool FScalable = true;
};

class TZOLMargins : public TZOLPadding
{
    RTL_CLASS(TZOLMargins, TZOLPadding)
public:
    explicit TZOLMargins(Integer ADefaultValue = 0) : TZOLPadding(ADefaultValue) {}
};

// ---- Ordered alignment and deferred placement ----

// Places the children of a windowed control in a fixed order: by Align (top, bottom, left, right, client,
// none, custom), then by their published AlignOrder, then by position (top and left ones first from the
// near edge, bottom and right ones from the far edge). GUI thread only.
class TZOLOrderedAlign
{
public:
    TZOLOrderedAlign() = delete;

    // R: the remaining client rectangle, consumed by the top, bottom, left and right children.
    static void Align(TWinControl* Control, TRect& R);
};

// Gathers new bounds for many controls and moves those whose bounds change, all at once.
class TZOLDeferPlacementUpdate : public TObject
{
    RTL_CLASS(TZOLDeferPlacementUpdate, TObject)
public:
    TZOLDeferPlacementUpdate() = default;

    // Records or replaces the control's new bounds.
    void Add(TControl* Control, const TRect& R) { FBounds.AddOrSetValue(Control, R); }
    void Add(TControl* Control, Integer X, Integer Y, Integer Width, Integer Height)
    {
        Add(Control, Rect(X, Y, X + Width, Y + Height));
    }
    virtual void Apply();

private:
    TZOLDictionary<TControl*, TRect> FBounds;
};

// A base for option objects: the setters store a differing value and report their change kinds.
class TZOLCustomOptionsPersistent : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLCustomOptionsPersistent, TZOLLockablePersistent)
public:
    TZOLCustomOptionsPersistent() = default;

protected:
    void SetBooleanFieldValue(bool& Field, bool Value, TZOLChanges ChangeKinds);
    void SetIntegerFieldValue(Integer& Field, Integer Value, TZOLChanges ChangeKinds);
    void SetSingleFieldValue(float& Field, float Value, TZOLChanges ChangeKinds);
};

// ---- Control utility routines ----

RTL_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);
RTL_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom);

using TZOLHyperlinkEvent = TDelegate<void(TObject* Sender, const UnicodeString& URL, bool& Handled)>;

class TZOLResourceColor;

// Class functions on controls of either base.
class TZOLControls
{
public:
    TZOLControls() = delete;

    // A windowed control: its window exists and is visible; another: it and its parents are visible.
    [[nodiscard]] static bool IsControlVisible(TControl* Control);
};

// Focus and windows
// Focuses a visible control that can take the focus; false otherwise, also when focusing raises.
bool SafeSetFocus(TWinControl* Control);
// False for no window; a window of this program takes the focus, another becomes the foreground window.
bool zoFocusWindow(HWND Wnd);
// The window with the keyboard focus, else the foreground window.
[[nodiscard]] HWND zoGetFocusedWindow();
[[nodiscard]] HWND zoGetFocus();
HWND zoSetFocus(HWND Wnd);
[[nodiscard]] bool IsChildOrSelf(const TControl* Parent, const TControl* Control);
// Between the client areas of the two controls.
[[nodiscard]] TPoint MapPointBetweenControls(TControl* From, TControl* To, TPoint P);
[[nodiscard]] TRect MapRectBetweenControls(TControl* From, TControl* To, const TRect& R);
// The cursor position in Control's client coordinates.
[[nodiscard]] TPoint ControlCursorPos(TControl* Control);
// A control of AClass owned by and placed in Parent; Anchors apply only to an unaligned control.
TControl* CreateControl(TClassOf<TControl> AClass, TWinControl* Parent, const TRect& R,
                        TAlign Align = TAlign::alNone, TAnchors Anchors = AnchorAlign[0]);
template <class T>
T* CreateControlTo(T*& Variable, TWinControl* Parent, const TRect& R, TAlign Align = TAlign::alNone,
                   TAnchors Anchors = AnchorAlign[0])
{
    Variable = static_cast<T*>(CreateControl(ClassOf<T>(), Parent, R, Align, Anchors));
    return Variable;
}

// Keyboard and mouse state
// Shift, Ctrl, Alt and the left, middle and right buttons as they are now.
[[nodiscard]] TShiftState zoGetShiftState();
// Actual holds all of Required and no Shift, Alt or Ctrl beyond it; mouse buttons are free.
[[nodiscard]] bool ShiftStateMatches(TShiftState Required, TShiftState Actual);
[[nodiscard]] bool zoIsShiftPressed(TShiftState Required);
// The MK_ flags of the state.
[[nodiscard]] Cardinal ShiftStateToKeys(TShiftState Shift);
// F4 alone, or Alt+Down.
[[nodiscard]] bool zoIsDropDownShortcut(Word Key, TShiftState Shift);
// Handled of the event, false when it is not assigned.
bool CallMouseWheelUpDownEvent(TObject* Sender, const TMouseWheelUpDownEvent& Event, TShiftState Shift,
                               TPoint MousePos);
// Unless the event handles it, the URL ("_" is no address) opens later on the main thread.
void zoCallHyperlinkEvent(TObject* Sender, const TZOLHyperlinkEvent& Event, const UnicodeString& URL);

// Drag and scroll calculations
// Whether a move of (DX, DY) reaches the system's drag threshold at DPI.
[[nodiscard]] bool zoCheckStartDragDistance(Integer DX, Integer DY, Integer DPI);
[[nodiscard]] bool CheckStartDrag(TPoint P1, TPoint P2, Integer DPI);
// Waits for the pointer pressed at (X, Y) to leave the drag threshold (see zoCheckStartDrag).
[[nodiscard]] bool zoDragDetect(TWinControl* Control, Integer X, Integer Y);
// Where dragging at P scrolls an area with Bounds at DPI: 0 none, 1 up, 2 down, 3 left, 4 right, with
// ADelay the milliseconds until the next step (300 for none). The zone is 32 pixels at 96 DPI inside each
// edge; the delay runs from 300 ms at the zone's inner border to 10 ms at the edge and beyond it.
[[nodiscard]] Integer CalculateAutoScrollingDirection(TPoint P, const TRect& Bounds, Integer DPI,
                                                      Cardinal& ADelay, bool AllowHorz, bool AllowVert);
// How far a view must scroll to show an item: Mode 0 as little as possible, 1 the item at the start,
// 2 the item in the centre.
[[nodiscard]] Integer CalculateScrollToDelta(Integer ItemStart, Integer ItemEnd, Integer ViewStart,
                                             Integer ViewEnd, Integer Mode);
[[nodiscard]] TPoint CalculateScrollToDeltaXY(const TRect& ItemRect, const TRect& ViewRect, Integer Mode);
// The focused index after PageUp or PageDown when First..Last are visible; the caller clamps it.
[[nodiscard]] Integer zoCalculatePageJump(Integer Current, Integer First, Integer Last, bool PageDown);

// Painting and invalidation
void zoInvalidateRect(TWinControl* Control, const TRect& R, bool Erase);
// Only the frame of the side widths Borders inside R, when R is larger than they are.
void zoInvalidateBorders(TWinControl* Control, const TRect& R, const TRect& Borders, bool Erase);
// R grown by 5 pixels at 96 DPI on each side; an empty R stays as it is.
[[nodiscard]] TRect InflateRectByScaledIndent(const TRect& R, Integer DPI);
[[nodiscard]] Integer SaveCanvasDC(TCanvas* Canvas);
// Back to the state saved; the canvas selects its tools again on next use.
void RestoreCanvasDC(TCanvas* Canvas, Integer Index);
// Whether either colour is a real colour with alpha below 255.
[[nodiscard]] bool zoColorsTranslucent(TZOLResourceColor* Color1, TZOLResourceColor* Color2);
// 15 at 0 %, 255 at 100 %.
[[nodiscard]] Byte zoAlphaFromPercent(Integer Percent);
// The system sound of a message type (the MB_ icon flags). This window layer has no sounds: the value is
// what a sound player would be given.
[[nodiscard]] UINT MessageBeepByType(TMsgDlgType DialogType);

// Check-box states
[[nodiscard]] TCheckBoxState CheckBoxStateFromBoolean(bool Value);
[[nodiscard]] TCheckBoxState CheckBoxStateFromZOLBoolean(TZOLBoolean Value);
[[nodiscard]] TZOLBoolean ZOLBooleanFromCheckBoxState(TCheckBoxState State);
// The state of a parent from its children's.
[[nodiscard]] TCheckBoxState CheckBoxStateFromFlags(bool HasChecked, bool HasUnchecked);
