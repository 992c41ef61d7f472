#pragma once

// The skin window with content: a root layout that the skin fills with items, and the routing of the
// window's mouse, wheel, keys, focus, hints, context menus and drops to those items (VOZ.Forms.Handlers.h).
// One engine-wide controller remembers the focused, hovered and captured item and the one whose context
// menu is open, across every skin window.
//
// Coordinates. The layout works in render pixels of the client area; mouse points are mapped by the DPI
// pair, items get points in their own coordinates.
//
// Moving and sizing. A press that no item takes (or a press of kind 3 that becomes a drag) moves the
// window with its glued neighbours, or sizes it from its sizing frame (VOZ.Forms.Impl.Utils.h).
//
// GUI thread only.

#include "VOZ.Forms.Handlers.h"
#include "VOZ.Forms.Impl.Win32.h"
#include "VOZ.Types.h"

#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Cursors.h"
#include "ZOL.UI.DropTarget.h"

#include "UI.Menus.h"

class TVOZForm;
class TZOLMouseTracker;
struct IVOZFormDragger;

// The float arrow of the skin windows.
class TVOZFloatArrow : public TVOZFloatArrowImpl
{
    RTL_CLASS(TVOZFloatArrow, TVOZFloatArrowImpl)
public:
    TVOZFloatArrow() = default;
};

// Sizing hit codes.
inline constexpr Integer vohtNone = 0;
inline constexpr Integer vohtBottom = 1;
inline constexpr Integer vohtLeft = 2;
inline constexpr Integer vohtRight = 3;
inline constexpr Integer vohtTop = 4;
inline constexpr Integer vohtTopLeft = 5;
inline constexpr Integer vohtTopRight = 6;
inline constexpr Integer vohtBottomLeft = 7;
inline constexpr Integer vohtBottomRight = 8;

// Hit-test kinds.
inline constexpr Byte vohkPress = 0;
inline constexpr Byte vohkDoubleClick = 1;
inline constexpr Byte vohkHint = 2;
inline constexpr Byte vohkHintOuter = 3;

// The cursor of a sizing hit code.
[[nodiscard]] TCursor voSizingCursor(Integer AHitCode);

// The root layout of one skin window, in the engine's layout list while it lives. Its updates hold the
// window's paint lock.
class TVOZFormLayout : public TVOZLayout
{
    RTL_CLASS(TVOZFormLayout, TVOZLayout)
public:
    explicit TVOZFormLayout(TVOZForm* AForm);
    ~TVOZFormLayout() override;

    void BeginUpdate() override;
    void EndUpdate() override;
    // Background layer, then foreground layer.
    void PaintWindow(TVOZRenderBuffer* ABuffer);

private:
    TVOZForm* FWindow;
};

// The items that have the focus, the mouse, the capture and the open context menu, for every skin
// window. A freed item leaves it.
class TVOZGlobalStateController : public TComponent
{
    RTL_CLASS(TVOZGlobalStateController, TComponent)
public:
    TVOZGlobalStateController() : TComponent(nullptr) {}

    [[nodiscard]] TVOZCustomVisualItem* FocusedItem() const noexcept { return FFocusedItem; }
    [[nodiscard]] TVOZCustomVisualItem* HoveredItem() const noexcept { return FHoveredItem; }
    [[nodiscard]] TVOZCustomVisualItem* CapturedItem() const noexcept { return FCapturedItem; }
    [[nodiscard]] TVOZCustomVisualItem* ContextMenuItem() const noexcept { return FContextMenuItem; }
    [[nodiscard]] TVOZForm* CaptureForm() const noexcept { return FCaptureForm; }
    [[nodiscard]] TVOZCustomVisualItem* GestureItem() const noexcept { return FGestureItem; }

    // An item not visible and enabled in its tree counts as none; only an item with IVOZHandlerFocus is
    // focused. The old and the new item are told.
    void SetFocusedItem(TVOZCustomVisualItem* AItem);
    // Nothing while an item is captured or a context menu is open; the items left and entered up to
    // the common parent are told.
    void SetHoveredItem(TVOZCustomVisualItem* AItem);
    // The old item gets CM_CANCELMODE and the mouse capture goes; the new item's window takes it, and
    // an item with IVOZHandlerFocus is focused too.
    void SetCapturedItem(TVOZCustomVisualItem* AItem);
    void SetContextMenuItem(TVOZCustomVisualItem* AItem);
    void SetGestureItem(TVOZCustomVisualItem* AItem);
    // The context-menu item, else the captured one, else the hovered one.
    [[nodiscard]] TVOZCustomVisualItem* GetActiveItem() const;
    // Whether the focused item takes AKey (with AShift) as an ordinary key.
    [[nodiscard]] bool DispatchShortcut(Word AKey, TShiftState AShift) const;
    // The focused, captured and hovered items through their setters again: the valid ones stay (and take
    // their window's focus and capture again), the others are let go and told.
    void RestoreAll();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Track(TVOZCustomVisualItem*& AField, TVOZCustomVisualItem* AValue);

    TVOZCustomVisualItem* FFocusedItem = nullptr;
    TVOZCustomVisualItem* FHoveredItem = nullptr;
    TVOZCustomVisualItem* FCapturedItem = nullptr;
    TVOZCustomVisualItem* FContextMenuItem = nullptr;
    TVOZCustomVisualItem* FGestureItem = nullptr;
    TVOZForm* FCaptureForm = nullptr;
};

// The engine-wide controller, made on first use.
[[nodiscard]] TVOZGlobalStateController* VOZGlobalState();

// The drop target of a skin window: drops come in over the whole window, and while a layout item takes
// them, the area that scrolls when the pointer rests near its edges is that item's.
class TVOZFormDropTarget final : public TZOLDropTarget
{
    RTL_CLASS(TVOZFormDropTarget, TZOLDropTarget)
public:
    // Attached to AForm, which owns it.
    explicit TVOZFormDropTarget(TVOZForm* AForm);

    [[nodiscard]] bool IsTargetAtPoint(TPoint AScreenPoint) override;

protected:
    // The drop item's rectangle, else the window's client area.
    [[nodiscard]] TRect GetTargetClientRect() override;

private:
    TVOZForm* FForm;
};

class TVOZForm : public TImplements<TVOZBaseFormImpl, IVOZLayoutWindow, IZOLMouseTracking, IZOLCursorProvider, IVOZForm>
{
    RTL_CLASS(TVOZForm, TVOZBaseFormImpl)
public:
    static constexpr Integer DefaultSizingHitTestAreaWidth = 5;
    // Unscaled pixels the mouse moves before a shown hint goes.
    static constexpr Integer HintCancelDistance = 6;
    // The auto-size step nests at most this deep.
    static constexpr Integer MaxAutoSizeDepth = 4;

    TVOZForm();
    ~TVOZForm() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZFormLayout* Layout() const noexcept { return FLayout; }
    [[nodiscard]] TVOZLayout* RootLayout() override;
    [[nodiscard]] IVOZFormDragger* Dragger() const noexcept { return FDragger.get(); }
    [[nodiscard]] const TVOZHintData& HintData() const noexcept { return FHintData; }
    // What takes a running drag-and-drop: the layout item under it, else the window itself when it has
    // IVOZDropTarget; nil when neither does.
    [[nodiscard]] TComponent* DropItem() const noexcept { return FDropItem; }

    [[nodiscard]] bool SizingHitTestAreaTakeMagnetOffsetsIntoAccount() const noexcept
    {
        return FSizingHitTestAreaTakeMagnetOffsetsIntoAccount;
    }
    void SetSizingHitTestAreaTakeMagnetOffsetsIntoAccount(bool AValue)
    {
        FSizingHitTestAreaTakeMagnetOffsetsIntoAccount = AValue;
    }
    [[nodiscard]] Integer SizingHitTestAreaWidth() const noexcept { return FSizingHitTestAreaWidth; }
    // Below 0 is 0.
    void SetSizingHitTestAreaWidth(Integer AValue);

    // ---- Routing ----
    // The sizing hit code at a client point (display pixels); 0 unless CanResize.
    [[nodiscard]] Integer HitTestSizing(const TPoint& APoint);
    // The item at a client point (display pixels); none on the sizing frame.
    [[nodiscard]] TVOZCustomVisualItem* HitTestItem(const TPoint& APoint, Byte AKind);
    // Starts moving or sizing the window from a client point; false when neither starts.
    bool StartDragging(const TPoint& APoint);
    // The window menu or the menu of the item (right button); APoint in client pixels, (-1, -1) for a
    // keyboard request.
    void ShowContextMenu(TPoint APoint, TMouseButton AButton, TVOZCustomVisualItem* AItem);
    // Ends a drag, a resize and the capture.
    void CancelMode();
    // The whole layout in the content rectangle.
    void UpdateLayoutBounds();
    // The window's size from the layout's constraints.
    void AutoSize();

    // ---- Overrides ----
    [[nodiscard]] bool MouseWheel(TShiftState AShift, Integer AWheelDelta, const TPoint& APos) override;
    [[nodiscard]] bool IsDragging() override { return FDragger != nullptr; }
    [[nodiscard]] bool CanPaint() override;
    void UpdatePinnedForms() override;
    void PaintTo(TVOZRenderBuffer* ABuffer) override;
    void CalculateContentMargins() override;
    void UpdateMagnetRectOffsets() override;
    void RestoreFocus() override;
    void SaveFocus() override;
    void ChangeDpi(Integer ANewDpi, const TRect* ASuggestedRect) override;

    // ---- Hooks ----
    // The window menu's items before it opens; empty here.
    virtual void PopulateMenu(TMenuItem* AItems) { (void)AItems; }
    // Pops the window menu up and returns when it closed.
    virtual void PopupWindowMenu(TPopupMenu* AMenu, const TPoint& AScreenPoint);
    // Width and height change unless the constraints fix them.
    virtual void UpdateSizingSides();
    // After a drag or resize was dropped.
    virtual void DragDropped() {}
    virtual void ClearHover();

    // IVOZLayoutWindow
    void LayoutInvalidate(const TRect& R, Byte AFlags) override;
    [[nodiscard]] bool LayoutIsVisible() override;
    // IZOLMouseTracking
    [[nodiscard]] bool IsMouseAtControl() override;
    void MouseEnter() override {}
    void MouseLeave() override { ClearHover(); }
    // IZOLCursorProvider: the dragger's, the active item's, else the sizing frame's.
    [[nodiscard]] TCursor GetCursor(TPoint APoint) override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    [[nodiscard]] bool IsShortCut(TMessage& Message) override;
    void HandleNotification(WPARAM ACode, LPARAM AValue) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateWnd() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void WndProc(TMessage& AMessage) override;
    // What GestureItem takes; nothing without one.
    void DoGetGestureOptions(TInteractiveGestures& Gestures, TInteractiveGestureOptions& Options) override;

private:
    [[nodiscard]] TPoint ToRender(const TPoint& APoint) const;
    [[nodiscard]] TPoint ToScreen(const TPoint& AClientPoint) { return TControl::ClientToScreen(AClientPoint); }
    [[nodiscard]] TPoint ScreenToClientPoint(const TPoint& AScreenPoint);
    // The item itself or its first parent with IVOZHandlerMouse.
    [[nodiscard]] static TVOZCustomVisualItem* MouseHandlerOf(TVOZCustomVisualItem* AItem);
    [[nodiscard]] TPoint ItemPoint(TVOZCustomVisualItem* AItem, const TPoint& AClientPoint);
    // The item becomes captured and gets the press.
    void PressItem(TVOZCustomVisualItem* AItem, TMouseButton AButton, TShiftState AShift, const TPoint& APoint);
    void SynthesizeLeftUp(const TPoint& APoint);
    void DoubleClick(TMouseButton AButton, const TPoint& APoint);
    void LayoutChanged(TVOZLayout* ALayout, Byte AFlags);
    // Whether the focused, captured or hovered item is this window's.
    [[nodiscard]] bool HoldsState() const;
    void RestoreState();
    void CMHintShow(TMessage& AMessage);
    [[nodiscard]] bool AskHint(TVOZCustomVisualItem* AItem, TVOZHintData& AData, const TPoint& AScreenPoint);
    // Tab and Shift+Tab over the layout's focusable items.
    void MoveFocus(bool AForward);
    // Drops of other programs.
    friend class TVOZFormDropTarget;
    void DropEnter(TObject*);
    void DropLeave(TObject*);
    void DropOver(TZOLDropTarget* Sender, TShiftState Shift, const TPoint& P, UnicodeString& Hint, bool& Allow,
                  TZOLDropAction& Action);
    void DropDrop(TZOLDropTarget* Sender, TShiftState Shift, const TPoint& P, TZOLDropAction Action);
    void DropScroll(TObject* Sender, const TPoint& P, Integer Lines, TZOLMouseWheelDirection Direction,
                    bool& AHandled);
    void SetDropItem(TComponent* AItem, TZOLDropTarget* AData);
    void GestureNotify(TMessage& AMessage);

    TInterfacePtr<IVOZFormDragger> FDragger;
    TVOZFormDropTarget* FDropTarget = nullptr;
    TComponent* FDropItem = nullptr;
    TVOZHintData FHintData;
    TPoint FLastMousePoint{-1000000, -1000000};
    TVOZFormLayout* FLayout = nullptr;
    TVOZCustomVisualItem* FSavedFocusItem = nullptr;
    bool FSizingHitTestAreaTakeMagnetOffsetsIntoAccount = true;
    Integer FSizingHitTestAreaWidth = DefaultSizingHitTestAreaWidth;
    Integer FWheelDelta = 0;
    TVOZCustomVisualItem* FWheelItem = nullptr;
    Integer FLayoutUpdateCount = 0;
    Integer FLayoutChangeDepth = 0;
    Integer FAutoSizeDepth = 0;
    // The press fell on the item whose context menu is open.
    bool FPressOnMenuItem = false;
    // A new handle waits to be shown to take the items' focus and capture back.
    bool FStateRestorePending = false;
};
