/*
 * Turns window messages into calls on the items of a skin window's layout and keeps that layout
 * sized to the window. Mouse, key, wheel, drop and gesture messages enter through
 * TVOZForm::WndProc or the virtual event methods, are hit tested against the layout, and reach an
 * item through whichever handler interface it implements. Focus, hover, capture, open menu and
 * gesture target live in one controller shared by all forms, so a form checks that an item is its
 * own before it acts on it. Changes in the layout come back through LayoutChanged and AutoSize,
 * which derive the window's size limits from the layout's. A press that moves or sizes the window
 * is handed to a dragger, which takes the mouse moves until it is dropped or cancelled.
 */
#include "VOZ.Forms.Impl.h"

#include "VOZ.Forms.Impl.Utils.h"
#include "VOZ.Hints.h"
#include "VOZ.Layout.Calculator.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.ObjectLinks.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.Strings.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Gestures.h"
#include "UI.Input.h"
#include "UI.Screen.h"

#include "RTL.Math.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TVOZFloatArrow);
RTL_DEFINE_CLASS(TVOZFormLayout);
RTL_DEFINE_CLASS(TVOZGlobalStateController);
RTL_DEFINE_CLASS(TVOZFormDropTarget);
RTL_PUBLISH(TVOZForm)
{
    // The defaults declared here equal the values UpdateMagnetRectOffsets puts back, so change
    // both places together.
    P.Property(u"SizingHitTestAreaTakeMagnetOffsetsIntoAccount",
               &TVOZForm::SizingHitTestAreaTakeMagnetOffsetsIntoAccount,
               &TVOZForm::SetSizingHitTestAreaTakeMagnetOffsetsIntoAccount)
        .Default(true);
    P.Property(u"SizingHitTestAreaWidth", &TVOZForm::SizingHitTestAreaWidth, &TVOZForm::SetSizingHitTestAreaWidth)
        .Default(TVOZForm::DefaultSizingHitTestAreaWidth);
}

namespace {

constexpr LRESULT DialogCodeAllKeys = 0x85;

// Gives an empty pointer for a null object, so callers can pass an item that may not be there and
// test only the result.
template <class I> TInterfacePtr<I> HandlerOf(TObject* AObject)
{
    return AObject ? zoGetInterface<I>(AObject) : TInterfacePtr<I>();
}

// AItem or its first parent with interface I.
template <class I> TVOZCustomVisualItem* WithHandler(TVOZCustomVisualItem* AItem)
{
    for (; AItem; AItem = AItem->GetParent())
        if (HandlerOf<I>(AItem)) return AItem;
    return nullptr;
}

// The item takes right clicks: a menu of its own or a right-click action of its own.
bool TakesRightClick(TVOZCustomVisualItem* AItem)
{
    if (HandlerOf<IVOZHandlerSpecialActionOnRMC>(AItem)) return true;
    const auto Menu = HandlerOf<IVOZHandlerContextMenu>(AItem);
    return Menu && Menu->HasContextMenu(TMouseButton::mbRight);
}

// Null both for a null item and for an item whose form is not a TVOZForm, so comparing the result
// with this is enough to ask whether an item belongs to a form.
TVOZForm* FormOfItem(TVOZCustomVisualItem* AItem)
{
    return AItem ? dynamic_cast<TVOZForm*>(AItem->GetForm()) : nullptr;
}

} // namespace

// Codes that name no edge, vohtNone among them, give crDefault.
TCursor voSizingCursor(Integer AHitCode)
{
    switch (AHitCode) {
    case vohtBottom:
    case vohtTop:
        return crSizeNS;
    case vohtLeft:
    case vohtRight:
        return crSizeWE;
    case vohtTopLeft:
    case vohtBottomRight:
        return crSizeNWSE;
    case vohtTopRight:
    case vohtBottomLeft:
        return crSizeNESW;
    default:
        return crDefault;
    }
}

// ---- TVOZFormLayout ----

TVOZFormLayout::TVOZFormLayout(TVOZForm* AForm) : TVOZLayout(AForm), FWindow(AForm)
{
    VOZManager()->RegisterLayout(this);
}

TVOZFormLayout::~TVOZFormLayout()
{
    // The layout may be destroyed after the manager is gone, so the manager is asked for only
    // while it is assigned; VOZManager() is not called blindly here.
    if (VOZManagerAssigned()) VOZManager()->UnregisterLayout(this);
}

// Every BeginUpdate takes one paint lock and needs one EndUpdate to give it back; an unmatched
// call leaves the window locked against painting.
void TVOZFormLayout::BeginUpdate()
{
    TVOZLayout::BeginUpdate();
    FWindow->BeginPaintLock();
}

void TVOZFormLayout::EndUpdate()
{
    // The layout finishes its update while painting is still locked, so whatever it changes on the
    // way out is covered by the lock.
    TVOZLayout::EndUpdate();
    FWindow->EndPaintLock();
}

// The whole layout is painted twice, with 0 and then with 1, so anything drawn in the second call
// lies over everything drawn in the first.
void TVOZFormLayout::PaintWindow(TVOZRenderBuffer* ABuffer)
{
    Paint(ABuffer, 0);
    Paint(ABuffer, 1);
}

// ---- TVOZGlobalStateController ----

TVOZGlobalStateController* VOZGlobalState()
{
    // Made on the first call and freed at program exit. All forms share this one object, which is
    // why a change of focus or capture in one window ends it in another.
    static const std::unique_ptr<TVOZGlobalStateController> Controller(TVOZGlobalStateController::Create());
    return Controller.get();
}

void TVOZGlobalStateController::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // One item can be in several fields at once, for instance hovered, captured and focused, so
    // all of them are looked at. The fields are only cleared: the item is being destroyed and gets
    // no handler calls.
    for (TVOZCustomVisualItem** Field : {&FFocusedItem, &FHoveredItem, &FCapturedItem, &FContextMenuItem, &FGestureItem})
        if (*Field == AComponent) *Field = nullptr;
    if (AComponent == FCaptureForm) FCaptureForm = nullptr;
}

// Sets the field without telling any item. The setters make the handler calls themselves, and
// RestoreAll uses this to empty a field silently.
void TVOZGlobalStateController::Track(TVOZCustomVisualItem*& AField, TVOZCustomVisualItem* AValue)
{
    if (AField && AField != FFocusedItem && AField != FHoveredItem && AField != FCapturedItem &&
        AField != FContextMenuItem && AField != FGestureItem)
        AField->RemoveFreeNotification(this);
    AField = AValue;
    // The notification brings the item's destruction to Notification, which clears the field;
    // without it the field would keep a dangling pointer.
    if (AValue) AValue->FreeNotification(this);
}

// The order is the priority for input: an item with its menu open comes before the captured one,
// and that before the hovered one.
TVOZCustomVisualItem* TVOZGlobalStateController::GetActiveItem() const
{
    if (FContextMenuItem) return FContextMenuItem;
    return FCapturedItem ? FCapturedItem : FHoveredItem;
}

// A hidden or disabled item counts as null and so takes the focus away from the old one. An item
// without IVOZHandlerFocus also ends the old focus but does not get it itself.
void TVOZGlobalStateController::SetFocusedItem(TVOZCustomVisualItem* AItem)
{
    if (AItem && (!AItem->IsEnabledInTree() || !AItem->IsVisibleInTree())) AItem = nullptr;
    if (AItem == FFocusedItem) return;
    if (TVOZCustomVisualItem* Old = FFocusedItem) {
        // The field is emptied before the old item is told, and filled before the new one is told,
        // so each finds its new state when it asks the controller from FocusChanged.
        Track(FFocusedItem, nullptr);
        if (const auto Focus = HandlerOf<IVOZHandlerFocus>(Old)) Focus->FocusChanged();
    }
    const auto Focus = HandlerOf<IVOZHandlerFocus>(AItem);
    if (!Focus) return;
    if (TVOZForm* Form = FormOfItem(AItem); Form && Form->CanFocus() && !Form->Focused()) Form->SetFocus();
    Track(FFocusedItem, AItem);
    Focus->FocusChanged();
}

void TVOZGlobalStateController::SetHoveredItem(TVOZCustomVisualItem* AItem)
{
    // Hover is frozen while an item is captured or has its menu open. MouseUp does the hit test
    // again after the capture ends to catch up.
    if (FCapturedItem || FContextMenuItem || AItem == FHoveredItem) return;
    Application()->CancelHint();
    TVOZCustomVisualItem* Old = FHoveredItem;
    Track(FHoveredItem, AItem);
    // The common parent: the first of the old item's chain that the new item is in.
    TVOZCustomVisualItem* Common = Old;
    while (Common && AItem && Common != AItem && !Common->IsChild(AItem, true)) Common = Common->GetParent();
    // Without a new item the search above stops at the old item itself, and the loop below would
    // tell nobody. Null makes it run up to the root.
    if (!AItem) Common = nullptr;
    // Only the part of the two chains that differs is told. Going from button A to button B in the
    // same group, the group is the common parent: A gets false, B gets true and the group hears
    // nothing. Going from A to the group itself, only A gets false.
    for (TVOZCustomVisualItem* I = Old; I && I != Common; I = I->GetParent())
        if (const auto Hover = HandlerOf<IVOZHandlerMouseHover>(I)) Hover->MouseHover(false);
    for (TVOZCustomVisualItem* I = AItem; I && I != Common; I = I->GetParent())
        if (const auto Hover = HandlerOf<IVOZHandlerMouseHover>(I)) Hover->MouseHover(true);
}

void TVOZGlobalStateController::SetCapturedItem(TVOZCustomVisualItem* AItem)
{
    if (AItem && !AItem->IsEnabledInTree()) AItem = nullptr;
    if (AItem == FCapturedItem) return;
    if (TVOZCustomVisualItem* Old = FCapturedItem) {
        // Emptied before the calls below. The CM_CANCELMODE sent to the form comes back to its
        // WndProc, which looks for a captured item and would otherwise start CancelMode for the
        // same item again.
        Track(FCapturedItem, nullptr);
        // Taken while a button is still down: the item's press ends unfinished.
        if (const auto Handler = HandlerOf<IVOZHandlerCancelMode>(Old);
            Handler && (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0))
            Handler->CancelMode();
        if (TVOZForm* Form = FormOfItem(Old)) Form->Perform(CM_CANCELMODE, 0, 0);
    }
    if (FCaptureForm) {
        // Released only while this window really has the capture, so a capture taken by another
        // window in the meantime is left alone.
        if (FCaptureForm->HandleAllocated() && GetCapture() == FCaptureForm->Handle()) ReleaseCapture();
        FCaptureForm->RemoveFreeNotification(this);
        FCaptureForm = nullptr;
    }
    if (!AItem) return;
    if (TVOZForm* Form = FormOfItem(AItem)) {
        // The system capture goes to the root form's window, even when the item is on a form
        // docked inside it. FCaptureForm remembers which window that was, for the release.
        auto* Root = dynamic_cast<TVOZForm*>(Form->GetRootForm());
        FCaptureForm = Root ? Root : Form;
        FCaptureForm->FreeNotification(this);
        if (FCaptureForm->HandleAllocated()) SetCapture(FCaptureForm->Handle());
    }
    Track(FCapturedItem, AItem);
    // Pressing an item that can have the focus also focuses it, since presses come through this
    // setter.
    if (HandlerOf<IVOZHandlerFocus>(AItem)) SetFocusedItem(AItem);
}

void TVOZGlobalStateController::SetContextMenuItem(TVOZCustomVisualItem* AItem)
{
    Track(FContextMenuItem, AItem);
}

void TVOZGlobalStateController::SetGestureItem(TVOZCustomVisualItem* AItem)
{
    Track(FGestureItem, AItem);
}

// False when no item has the focus, when the focused item does not handle keys, or when it leaves
// Handled untouched.
bool TVOZGlobalStateController::DispatchShortcut(Word AKey, TShiftState AShift) const
{
    bool Handled = false;
    if (const auto Keys = HandlerOf<IVOZHandlerKeyboard>(FFocusedItem)) Keys->IsShortCut(AKey, AShift, Handled);
    return Handled;
}

void TVOZGlobalStateController::RestoreAll()
{
    // Each item through its setter once more (after its window was made anew or its layout changed):
    // one no longer visible or enabled is let go as the setter lets go; a valid one takes its window's
    // focus and capture again.
    TVOZCustomVisualItem* const Focused = FFocusedItem;
    const bool KeepsFocus = Focused && Focused->IsEnabledInTree() && Focused->IsVisibleInTree();
    // The setters return early when the item is already in the field. Emptying it first makes the
    // same item look new, so the window's focus, and below it the capture, are really taken again.
    // An item that may not keep its place stays in the field, so that the setter tells it that it
    // lost it.
    if (KeepsFocus) Track(FFocusedItem, nullptr);
    SetFocusedItem(KeepsFocus ? Focused : nullptr);

    TVOZCustomVisualItem* const Captured = FCapturedItem;
    const bool KeepsCapture = Captured && Captured->IsEnabledInTree();
    if (KeepsCapture) Track(FCapturedItem, nullptr);
    SetCapturedItem(KeepsCapture ? Captured : nullptr);

    if (TVOZCustomVisualItem* const Hovered = FHoveredItem; Hovered && !FCapturedItem && !FContextMenuItem) {
        // With the old item emptied there is no common parent, so the hovered item and all its
        // parents with a hover handler get MouseHover(true) once more.
        Track(FHoveredItem, nullptr);
        SetHoveredItem(Hovered);
    }
}

// ---- TVOZForm: life ----

TVOZForm::TVOZForm() : FLayout(TVOZFormLayout::Create(this))
{
    // From here on each change in the layout arrives at LayoutChanged with flags that tell a mere
    // repaint from a change of size or structure.
    FLayout->OnChanged = TVOZLayoutChangedEvent(this, &TVOZForm::LayoutChanged);
}

TVOZForm::~TVOZForm()
{
    delete FLayout;
}

void TVOZForm::AfterConstruction()
{
    TVOZBaseFormImpl::AfterConstruction();
    SetKeyPreview(true);
    FDropTarget = TVOZFormDropTarget::Create(this);
    SetBounds(Left(), Top(), 0, 0);
    SetShowHint(true);
    SetTabStop(true);
    TControlStyle Style = ControlStyle();
    // Capture is taken by SetCapturedItem and StartDragging, and presses and clicks are handed out
    // by MouseDown and MouseUp, so the control's built-in capture and click are switched off.
    Style.Exclude(TControlStyleItem::csCaptureMouse);
    Style.Exclude(TControlStyleItem::csClickEvents);
    SetControlStyle(Style);
}

void TVOZForm::BeforeDestruction()
{
    FDragger = nullptr;
    // The target lets go of the window before it is deleted, and the field is null by the time its
    // destructor runs.
    if (FDropTarget) FDropTarget->SetTarget(nullptr);
    delete std::exchange(FDropTarget, nullptr);
    TZOLMouseTracker::Stop(this);
    TVOZGlobalStateController* State = VOZGlobalState();
    // Done while this is still a complete TVOZForm, because releasing the capture sends
    // CM_CANCELMODE to the item's form.
    if (State->CaptureForm() == this) State->SetCapturedItem(nullptr);
    TVOZBaseFormImpl::BeforeDestruction();
}

TVOZLayout* TVOZForm::RootLayout()
{
    return FLayout;
}

void TVOZForm::SetSizingHitTestAreaWidth(Integer AValue)
{
    // Negative widths become 0. With 0 the inner rectangle in HitTestSizing equals the frame, so
    // no point of the window sizes it.
    FSizingHitTestAreaWidth = std::max(0, AValue);
}

// The saved focus item, the drop item and the wheel item are held as plain pointers; this is where
// they are cleared when their component is destroyed.
void TVOZForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TVOZBaseFormImpl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FSavedFocusItem) FSavedFocusItem = nullptr;
    if (AComponent == FDropItem) FDropItem = nullptr;
    if (AComponent == FWheelItem) FWheelItem = nullptr;
}

// ---- Layout ----

bool TVOZForm::CanPaint()
{
    return TVOZBaseFormImpl::CanPaint() && FLayout;
}

void TVOZForm::PaintTo(TVOZRenderBuffer* ABuffer)
{
    FLayout->PaintWindow(ABuffer);
}

// Gives the layout the content rectangle, in render units, and aligns its items in it. Called
// after the margins, the child controls or the bounds have changed.
void TVOZForm::UpdateLayoutBounds()
{
    if (!FLayout) return;
    TRect R;
    GetContentRect(R);
    FLayout->SetBounds(R);
    FLayout->Realign();
}

void TVOZForm::CalculateContentMargins()
{
    TVOZBaseFormImpl::CalculateContentMargins();
    UpdateLayoutBounds();
}

void TVOZForm::UpdateMagnetRectOffsets()
{
    // Both settings go back to their defaults before the base runs, so values set earlier do not
    // outlast this call unless they are set again.
    FSizingHitTestAreaTakeMagnetOffsetsIntoAccount = true;
    FSizingHitTestAreaWidth = DefaultSizingHitTestAreaWidth;
    TVOZBaseFormImpl::UpdateMagnetRectOffsets();
}

void TVOZForm::AlignControls(TControl* AControl, TRect& Rect)
{
    // AutoSize raises the count while it changes the constraints, which would otherwise align the
    // layout once for every half-set limit. It calls Realign itself when all four are in place.
    if (FLayoutUpdateCount > 0) return;
    TVOZBaseFormImpl::AlignControls(AControl, Rect);
    UpdateLayoutBounds();
}

void TVOZForm::ChangeDpi(Integer ANewDpi, const TRect* ASuggestedRect)
{
    TVOZBaseFormImpl::ChangeDpi(ANewDpi, ASuggestedRect);
    // The layout works in render units, so the window's DPI is scaled by render over display. With
    // a current and display DPI of 144 and a render DPI of 96 the layout gets 144 * 96 / 144 = 96;
    // with render and display equal it gets the current DPI unchanged.
    if (FLayout) FLayout->SetTargetDPI(MulDiv(GetCurrentDpi(), RenderDpi(), DisplayDpi()));
    AutoSize();
}

// A maximum of 0 means no limit. Minimum 200 and maximum 300, or maximum 0, let the width be
// sized; minimum and maximum both 200 fix it, and HitTestSizing then offers no left or right edge.
void TVOZForm::UpdateSizingSides()
{
    const TSizeConstraints* C = Constraints();
    Byte Sides = 0;
    if (C->MaxWidth() == 0 || C->MaxWidth() > C->MinWidth()) Sides |= vossWidth;
    if (C->MaxHeight() == 0 || C->MaxHeight() > C->MinHeight()) Sides |= vossHeight;
    SetSizingSides(Sides);
}

// Takes the layout's size limits over as the window's constraints and then settles the window's
// size. It can come back into itself through the bounds changes it causes, so the depth is capped
// by MaxAutoSizeDepth.
void TVOZForm::AutoSize()
{
    if (UpdateCount() > 0 || FAutoSizeDepth >= MaxAutoSizeDepth || !FLayout) return;
    BeginBoundsChange();
    ++FAutoSizeDepth;
    const TSize Old{Width(), Height()};
    ++FLayoutUpdateCount;
    TSizeConstraints* C = Constraints();
    // The old maxima are lifted first, so that a new minimum is not set against a smaller maximum
    // left from the last layout.
    C->SetMaxWidth(0);
    C->SetMaxHeight(0);
    TVOZSizeConstraints Layout;
    FLayout->GetSizeConstraints(Layout);
    // Layout limits are in render units and constraints in display units. With a render DPI of 96
    // and a display DPI of 144, a minimum width of 200 becomes 300.
    const auto Display = [this](Integer AValue) { return MulDiv(AValue, DisplayDpi(), RenderDpi()); };
    C->SetMinWidth(Display(Layout.MinWidth));
    C->SetMinHeight(Display(Layout.MinHeight));
    C->SetMaxWidth(Display(Layout.MaxWidth));
    C->SetMaxHeight(Display(Layout.MaxHeight));
    --FLayoutUpdateCount;
    Realign();
    // New limits may have changed the size. In the outermost call, each axis goes back to its old
    // length unless that is below the new minimum. From 400 x 300 with new minima of 500 and 100,
    // the width keeps its new value and the height returns to 300. Nested calls and layouts with
    // aspect-ratio items only align again.
    if (Width() != Old.cx || Height() != Old.cy) {
        if (FAutoSizeDepth > 1 || FLayout->HasAspectRatioItems()) {
            Realign();
        } else {
            const Integer W = Old.cx < C->MinWidth() ? Width() : Old.cx;
            const Integer H = Old.cy < C->MinHeight() ? Height() : Old.cy;
            SetBounds(Left(), Top(), W, H);
        }
    }
    --FAutoSizeDepth;
    EndBoundsChange();
    UpdateSizingSides();
}

// Repaint is handled on its own; only a change of size or structure goes on to AutoSize and then
// announces VOZN_RESIZED.
void TVOZForm::LayoutChanged(TVOZLayout*, Byte AFlags)
{
    if (AFlags & voLayoutRepaint) InvalidateAll();
    // AutoSize may change the layout and lead back here. Depths 0 to 3 pass, so four calls can be
    // nested and a fifth returns at once.
    if (!(AFlags & (voLayoutSize | voLayoutStructure)) ||
        ComponentState().Contains(TComponentStateItem::csDestroying) || FLayoutChangeDepth > 3)
        return;
    ++FLayoutChangeDepth;
    try {
        // The depth is lowered on an exception too; a count left too high would in time make the
        // form ignore all layout changes.
        AutoSize();
    } catch (...) {
        --FLayoutChangeDepth;
        throw;
    }
    --FLayoutChangeDepth;
    Perform(VOZ_NOTIFY, VOZN_RESIZED, 0);
}

void TVOZForm::HandleNotification(WPARAM ACode, LPARAM AValue)
{
    TVOZBaseFormImpl::HandleNotification(ACode, AValue);
    switch (ACode) {
    case VOZN_LAYOUTBEGINUPDATE:
        FLayout->BeginUpdate();
        break;
    case VOZN_LAYOUTENDUPDATE:
        FLayout->EndUpdate();
        break;
    case VOZN_BOUNDSCHANGED:
        FLayout->Realign();
        break;
    case VOZN_SKINAPPLIED:
        // The new skin may have hidden or disabled the items.
        RestoreState();
        break;
    default:
        break;
    }
}

void TVOZForm::CreateWnd()
{
    TVOZBaseFormImpl::CreateWnd();
    // The capture and the focus belonged to the old handle; the pointer grab needs the native window,
    // which comes when the handle is shown.
    FStateRestorePending = HoldsState();
}

// The controller's state may belong to another window. It counts as this form's when the form has
// the system capture or when the focused, captured or hovered item is on it.
bool TVOZForm::HoldsState() const
{
    const TVOZGlobalStateController* State = VOZGlobalState();
    return State->CaptureForm() == this || FormOfItem(State->FocusedItem()) == this ||
           FormOfItem(State->CapturedItem()) == this || FormOfItem(State->HoveredItem()) == this;
}

void TVOZForm::RestoreState()
{
    if (HoldsState()) VOZGlobalState()->RestoreAll();
}

void TVOZForm::LayoutInvalidate(const TRect& R, Byte)
{
    InvalidateRect(R, false);
}

bool TVOZForm::LayoutIsVisible()
{
    return TControl::Visible();
}

// ---- Hit testing ----

TPoint TVOZForm::ToRender(const TPoint& APoint) const
{
    // Display to render units, each axis rounded by MulDiv. With a display DPI of 144 and a render
    // DPI of 96 the point (150, 30) becomes (100, 20).
    return {MulDiv(APoint.X, RenderDpi(), DisplayDpi()), MulDiv(APoint.Y, RenderDpi(), DisplayDpi())};
}

// Finds the edge or corner whose sizing band the client point is in, else vohtNone. The bands lie
// just inside the frame, which is the client area less the content margins when the magnet setting
// is on.
Integer TVOZForm::HitTestSizing(const TPoint& APoint)
{
    if (!CanResize()) return vohtNone;
    TRect Frame = ClientRect();
    if (FSizingHitTestAreaTakeMagnetOffsetsIntoAccount) {
        const TRect& M = ContentMargins();
        Frame = {Frame.Left + M.Left, Frame.Top + M.Top, Frame.Right - M.Right, Frame.Bottom - M.Bottom};
    }
    const Integer W = zoScaleByDpi(FSizingHitTestAreaWidth, GetCurrentDpi());
    const TRect Inner{Frame.Left + W, Frame.Top + W, Frame.Right - W, Frame.Bottom - W};
    if (!Frame.Contains(APoint) || Inner.Contains(APoint)) return vohtNone;
    const Byte Sides = SizingSides();
    Integer Code = vohtNone;
    // The horizontal edge is found first and the vertical test joins it to a corner. In a 200 x
    // 100 frame with a band of 5, the point (2, 97) is first left and then bottom left. If only
    // the width can be sized it stays left, and (100, 97) gives nothing.
    if (Sides & vossWidth) {
        if (APoint.X < Inner.Left) Code = vohtLeft;
        if (APoint.X >= Inner.Right) Code = vohtRight;
    }
    if (Sides & vossHeight) {
        if (APoint.Y >= Inner.Bottom) Code = Code == vohtLeft ? vohtBottomLeft : Code == vohtRight ? vohtBottomRight : vohtBottom;
        if (APoint.Y < Inner.Top) Code = Code == vohtLeft ? vohtTopLeft : Code == vohtRight ? vohtTopRight : vohtTop;
    }
    if (GetFormState() == voFormStateToolbar) {
        // Only the edge facing away from the screen edge.
        static constexpr Integer Inward[] = {vohtRight, vohtLeft, vohtBottom, vohtTop};
        // The table holds edges only, so a corner code is dropped as well and a toolbar is sized
        // along one axis. The mask keeps the index within the four entries.
        if (Code != Inward[ToolBar()->Monitor().Edge & 3]) Code = vohtNone;
    }
    return Code;
}

TVOZCustomVisualItem* TVOZForm::HitTestItem(const TPoint& APoint, Byte AKind)
{
    // The sizing band comes before the items: an item reaching into it cannot be pressed, hovered
    // or dropped on there.
    if (HitTestSizing(APoint) != vohtNone) return nullptr;
    TVOZHitTestInfo Info;
    Info.Point = ToRender(APoint);
    Info.Kind = AKind;
    FLayout->HitTest(Info);
    // A hit on the root layout means empty background and is returned as null, which callers read
    // as the window itself.
    return Info.Item == FLayout ? nullptr : Info.Item;
}

TVOZCustomVisualItem* TVOZForm::MouseHandlerOf(TVOZCustomVisualItem* AItem)
{
    return WithHandler<IVOZHandlerMouse>(AItem);
}

TPoint TVOZForm::ItemPoint(TVOZCustomVisualItem* AItem, const TPoint& AClientPoint)
{
    // The item must implement IVOZHandlerMouse, as the result is used without a test. Items from
    // MouseHandlerOf meet this.
    return HandlerOf<IVOZHandlerMouse>(AItem)->ScreenToClient(ToScreen(AClientPoint));
}

// ---- Mouse ----

void TVOZForm::PressItem(TVOZCustomVisualItem* AItem, TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // Captured before MouseDown is sent, so the handler already runs with the mouse held for its
    // item and may itself release it.
    VOZGlobalState()->SetCapturedItem(AItem);
    if (const auto Mouse = HandlerOf<IVOZHandlerMouse>(AItem)) Mouse->MouseDown(AButton, AShift, ItemPoint(AItem, APoint));
}

void TVOZForm::SynthesizeLeftUp(const TPoint& APoint)
{
    // Sent as a real message so that it takes the usual way through the window procedure, for
    // presses whose release has to be supplied here.
    Perform(WM_LBUTTONUP, 0, PointToLParam(APoint));
}

// Decides what a press means: a press on an item, a drag of the window or of a parent item, or a
// click on the background. A captured item gets further presses wherever the pointer is.
void TVOZForm::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const TPoint P{X, Y};
    Application()->CancelHint();
    FDragger = nullptr;
    TVOZGlobalStateController* State = VOZGlobalState();
    TVOZCustomVisualItem* Pressed = State->CapturedItem();
    if (!Pressed) Pressed = HitTestItem(P, vohkPress);
    TVOZCustomVisualItem* Item = MouseHandlerOf(Pressed);
    // An item that does not want this button is passed over and the press counts as one on the
    // background. The right button is exempt, since its release may open a menu.
    if (Item && Button != TMouseButton::mbRight && !(HandlerOf<IVOZHandlerMouse>(Item)->GetMouseButtons() & voMouseButton(Button)))
        Item = nullptr;
    const bool Double = Shift.Contains(TShiftStateItem::ssDouble);
    if (Item) {
        // Pressing the item whose menu is open is remembered, so that the release in MouseUp does
        // not open the same menu again.
        FPressOnMenuItem = Button != TMouseButton::mbRight && Item == State->ContextMenuItem();
        if (Double || Button != TMouseButton::mbLeft) {
            PressItem(Item, Button, Shift, P);
            return;
        }
        const Integer Kind = HandlerOf<IVOZHandlerMouse>(Item)->GetMouseHitMode(ItemPoint(Item, P));
        if (Kind != voPressMovesWindow) {
            PressItem(Item, Button, Shift, P);
            return;
        }
        // The item lets the window be moved by it, so the press waits until it is known to be a
        // drag. If it is not, press and release are delivered together as a click.
        if (!zoDragDetect(this, X, Y)) {
            PressItem(Item, Button, Shift, P);
            SynthesizeLeftUp(P);
            return;
        }
        TVOZCustomVisualItem* Dragging = nullptr;
        // A drag begun on such an item belongs to the nearest parent that drags itself; the window
        // moves only if there is none.
        for (TVOZCustomVisualItem* Parent = MouseHandlerOf(Item->GetParent()); Parent && !Dragging;
             Parent = MouseHandlerOf(Parent->GetParent()))
            if (HandlerOf<IVOZHandlerMouse>(Parent)->GetMouseHitMode(ItemPoint(Parent, P)) == voPressDragsItself)
                Dragging = Parent;
        if (!Dragging) {
            StartDragging(P);
            return;
        }
        PressItem(Dragging, Button, Shift, P);
        // The drag has already started, so the parent gets its first move at once instead of with
        // the next mouse message.
        HandlerOf<IVOZHandlerMouse>(Dragging)->MouseMove(Shift, ItemPoint(Dragging, P));
        return;
    }
    State->SetCapturedItem(nullptr);
    if (Double) {
        // A double click on a hidden or disabled item is swallowed, so it does not maximize the
        // window through the item.
        if (TVOZCustomVisualItem* Hit = HitTestItem(P, vohkDoubleClick); Hit && !Hit->IsVisibleAndEnabled()) return;
        DoubleClick(Button, P);
        return;
    }
    if (Button == TMouseButton::mbLeft && !Shift.Contains(TShiftStateItem::ssAlt) &&
        !Shift.Contains(TShiftStateItem::ssCtrl)) {
        if (!zoDragDetect(this, X, Y))
            SynthesizeLeftUp(P);
        else
            StartDragging(P);
    } else if (Button == TMouseButton::mbMiddle) {
        DoMiddleClick();
    }
}

void TVOZForm::DoubleClick(TMouseButton AButton, const TPoint& APoint)
{
    if (AButton == TMouseButton::mbMiddle) {
        DoMiddleClick();
        return;
    }
    if (AButton != TMouseButton::mbLeft) return;
    TRect Content;
    GetContentRect(Content);
    const Integer Caption = zoScaleByDpi(CaptionAreaHeight(), GetCurrentDpi());
    const TPoint R = ToRender(APoint);
    // Compared in render units. With the content starting at 8 and a scaled caption height of 30,
    // y from 8 to 37 toggles the maximized state and 38 is an ordinary double click. A caption
    // height of 0 turns this off.
    if (Caption > 0 && Content.Contains(R) && R.Y < Content.Top + Caption)
        ToggleMaximize();
    else
        DblClick();
}

// Makes the dragger that fits the point: sizing in the sizing band, else moving when dragging is
// allowed and the point is in the content. Returns false, with the release supplied, when neither
// applies.
bool TVOZForm::StartDragging(const TPoint& APoint)
{
    if (const Integer Code = CanResize() ? HitTestSizing(APoint) : vohtNone; Code != vohtNone) {
        FDragger = TVOZFormResizer::Create(this, APoint, Code);
    } else if (CanDrag() && !InSetVisible()) {
        TRect Content;
        GetContentRect(Content);
        if (Content.Contains(ToRender(APoint))) {
            SaveNormalBounds();
            TVOZBaseForm* Child = nullptr;
            for (Integer I = 0; I < ControlCount() && !Child; ++I)
                if (auto* Docked = dynamic_cast<TVOZBaseForm*>(Controls(I));
                    Docked && Docked->Visible() && Docked->BoundsRect().Contains(APoint) &&
                    Docked->DockSite() && Docked->DockSite()->CanRelease())
                    Child = Docked;
            // A docked form under the pointer that its dock site can release is dragged out
            // instead of the whole window. It gets the point relative to itself: a child at (100,
            // 40) pressed at (130, 50) receives (30, 10).
            if (Child && GetFormState() == voFormStateNormal)
                FDragger = TVOZFormDraggerDocked::Create(Child, APoint - Child->BoundsRect().TopLeft());
            else
                FDragger = TVOZFormDragger::Create(this, APoint);
        }
    }
    if (!FDragger) {
        SynthesizeLeftUp(APoint);
        return false;
    }
    // FDragger is set before the capture is taken, as the handling of WM_CAPTURECHANGED and the
    // MouseUp that ends the drag both rely on it.
    SetCapture(Handle());
    UpdatePinnedForms();
    FDragger->Track();
    return true;
}

void TVOZForm::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    const TPoint P{X, Y};
    if (FDragger) {
        FDragger->Track();
        return;
    }
    const Integer Cancel = zoScaleByDpi(HintCancelDistance, GetCurrentDpi());
    // FLastMousePoint moves only when the distance is reached, so slow moves add up: with a scaled
    // distance of 4, single-pixel steps to the right cancel the hint at the fourth.
    if (std::abs(P.X - FLastMousePoint.X) >= Cancel || std::abs(P.Y - FLastMousePoint.Y) >= Cancel) {
        Application()->CancelHint();
        FLastMousePoint = P;
    }
    if (ClientRect().Contains(P)) {
        TZOLMouseTracker::Start(this);
        if (TVOZFormAlphaBlendAnimation* Alpha = GetAlphaBlendAnimation()) Alpha->StartMouseTracking();
    }
    TVOZGlobalStateController* State = VOZGlobalState();
    State->SetHoveredItem(HitTestItem(P, vohkPress));
    // The active item is the captured one if there is one, so it goes on getting moves after the
    // pointer has left it.
    if (TVOZCustomVisualItem* Active = MouseHandlerOf(State->GetActiveItem()))
        HandlerOf<IVOZHandlerMouse>(Active)->MouseMove(Shift, ItemPoint(Active, P));
    if (FHintData.Follow != 0 && P != FLastMousePoint && Application()->HintControl() == this) {
        Application()->ActivateHint(ToScreen(P));
        FLastMousePoint = P;
    }
}

void TVOZForm::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const TPoint P{X, Y};
    if (Button == TMouseButton::mbLeft && FDragger) {
        // Taken out of the field first. Releasing the capture sends WM_CAPTURECHANGED, and with
        // the dragger still set that would run CancelMode in the middle of the drop.
        const TInterfacePtr<IVOZFormDragger> Dragger = std::exchange(FDragger, nullptr);
        Dragger->Drop();
        if (GetCapture() == Handle()) ReleaseCapture();
        DragDropped();
        UpdatePinnedForms();
        return;
    }
    TVOZGlobalStateController* State = VOZGlobalState();
    State->SetGestureItem(nullptr);
    if (TVOZCustomVisualItem* Item = State->CapturedItem()) {
        // A menu opens only when the button is released over the item it was pressed on, and not
        // when that press was on the item whose menu was open.
        const bool OverItem = Item->GetScreenBounds().Contains(ToScreen(P)) && !FPressOnMenuItem;
        // The item's handlers may free it.
        const TVOZScopedWeakReference<TVOZCustomVisualItem> Live(Item);
        const auto Up = [&] {
            if (!Live.Get()) return;
            if (auto Mouse = HandlerOf<IVOZHandlerMouse>(Item)) {
                Mouse->MouseUp(Button, Shift, ItemPoint(Item, P));
                // A freed item's reference is not given back.
                if (!Live.Get()) (void)Mouse.Detach();
            }
            if (Live.Get() && State->CapturedItem() == Item) State->SetCapturedItem(nullptr);
        };
        const auto Menu = [&] {
            if (OverItem && Live.Get()) ShowContextMenu(P, Button, Item);
        };
        // For the left button the menu comes before the item's MouseUp, for the others after it.
        // Either step may free the item, so both ask Live first.
        if (Button == TMouseButton::mbLeft) {
            Menu();
            Up();
        } else {
            Up();
            Menu();
        }
    } else if (Button == TMouseButton::mbRight) {
        ShowContextMenu(P, Button, HitTestItem(P, vohkPress));
    }
    // Hover stood still during the capture. The real cursor position is used, as the window or the
    // items may have moved since the message was made.
    if (!State->CapturedItem()) State->SetHoveredItem(HitTestItem(ScreenToClientPoint(MouseCursorPos()), vohkPress));
}

void TVOZForm::ShowContextMenu(TPoint APoint, TMouseButton AButton, TVOZCustomVisualItem* AItem)
{
    if (!TControl::Visible()) return;
    // (-1, -1) means the menu was asked for without a pointer position. The cursor is used if it
    // is over the item, else a point 64 scaled units right of and below the item's corner, or the
    // client origin when there is no item.
    if (APoint == TPoint{-1, -1}) {
        const TPoint Cursor = ScreenToClientPoint(MouseCursorPos());
        if (AItem && AItem->GetScreenBounds().Contains(MouseCursorPos()))
            APoint = Cursor;
        else if (AItem)
            APoint = ScreenToClientPoint(AItem->GetScreenBounds().TopLeft()) +
                     TPoint{zoScaleByDpi(64, GetCurrentDpi()), zoScaleByDpi(64, GetCurrentDpi())};
        else
            APoint = {};
    }
    TVOZGlobalStateController* State = VOZGlobalState();
    TVOZCustomVisualItem* Found = AItem;
    // A right click climbs to the first parent that has something to do with it. Other buttons ask
    // only the item itself.
    if (AButton == TMouseButton::mbRight)
        while (Found && !TakesRightClick(Found)) Found = Found->GetParent();
    if (const auto Menu = HandlerOf<IVOZHandlerContextMenu>(Found); Menu && Menu->HasContextMenu(AButton)) {
        // Set around the popup so that hover stays frozen and the item remains the active one
        // while its menu is open.
        State->SetContextMenuItem(Found);
        State->SetCapturedItem(nullptr);
        Menu->PopupContextMenu(AButton, ToScreen(APoint));
        State->SetContextMenuItem(nullptr);
        return;
    }
    // Only a right click nobody took brings up the window's own menu. An item with a special
    // right-click action acts by itself and gets none.
    if (AButton != TMouseButton::mbRight || HandlerOf<IVOZHandlerSpecialActionOnRMC>(Found)) return;
    State->SetCapturedItem(nullptr);
    TVOZToolbarPopup* Popup = ShowWindowMenu(this);
    PopulateMenu(Popup->Items());
    PopupWindowMenu(Popup, ToScreen(APoint));
}

void TVOZForm::PopupWindowMenu(TPopupMenu* AMenu, const TPoint& AScreenPoint)
{
    AMenu->Popup(AScreenPoint.X, AScreenPoint.Y);
}

// Ends a drag or a press without completing it. The dragger goes first, so that neither the
// release of the capture nor UpdatePinnedForms finds one.
void TVOZForm::CancelMode()
{
    FDragger = nullptr;
    TVOZGlobalStateController* State = VOZGlobalState();
    if (TVOZCustomVisualItem* Item = State->CapturedItem(); Item && FormOfItem(Item) == this) {
        // The item still waits for the release of the left button, so it gets one before the
        // capture is taken away.
        if (GetKeyState(VK_LBUTTON) < 0) SynthesizeLeftUp(ScreenToClientPoint(MouseCursorPos()));
        State->SetCapturedItem(nullptr);
    }
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    UpdatePinnedForms();
}

void TVOZForm::ClearHover()
{
    TVOZGlobalStateController* State = VOZGlobalState();
    if (FormOfItem(State->HoveredItem()) == this) State->SetHoveredItem(nullptr);
}

bool TVOZForm::IsMouseAtControl()
{
    return HandleAllocated() && ClientRect().Contains(ScreenToClientPoint(MouseCursorPos()));
}

TCursor TVOZForm::GetCursor(TPoint APoint)
{
    if (FDragger) return FDragger->GetCursor(APoint);
    TVOZGlobalStateController* State = VOZGlobalState();
    TCursor Cursor = crDefault;
    // An item's cursor counts only if the item is on this form and no menu is open. If it leaves
    // crDefault, the sizing band decides.
    if (!State->ContextMenuItem())
        if (TVOZCustomVisualItem* Active = State->GetActiveItem(); Active && FormOfItem(Active) == this)
            if (const auto Provider = HandlerOf<IZOLCursorProvider>(Active))
                Cursor = Provider->GetCursor(Active->ScreenToClient(ToScreen(APoint)));
    if (Cursor == crDefault) Cursor = voSizingCursor(HitTestSizing(APoint));
    return Cursor;
}

bool TVOZForm::MouseWheel(TShiftState AShift, Integer AWheelDelta, const TPoint& APos)
{
    TVOZGlobalStateController* State = VOZGlobalState();
    TVOZCustomVisualItem* Item = State->GetActiveItem();
    if (!Item) Item = HitTestItem(ScreenToClientPoint(APos), vohkPress);
    Item = WithHandler<IVOZHandlerMouseWheel>(Item);
    if (!Item) return false;
    // Turns left over from one item are not carried to the next, so the sum starts at 0 with each
    // new item.
    if (Item != FWheelItem) {
        FWheelItem = Item;
        FWheelItem->FreeNotification(this);
        FWheelDelta = 0;
    }
    FWheelDelta += AWheelDelta;
    const auto Wheel = HandlerOf<IVOZHandlerMouseWheel>(Item);
    // Small deltas add up until they make a whole step of WHEEL_DELTA (120). Three deltas of 50
    // give 150, so one step is sent and 30 is kept. The message counts as handled even when no
    // step was made.
    while (std::abs(FWheelDelta) >= WHEEL_DELTA) {
        Wheel->MouseWheel(AShift, FWheelDelta >= 0);
        FWheelDelta -= FWheelDelta >= 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    }
    return true;
}

TPoint TVOZForm::ScreenToClientPoint(const TPoint& AScreenPoint)
{
    return TControl::ScreenToClient(AScreenPoint);
}

// ---- Keys and focus ----

void TVOZForm::KeyDown(Word& Key, TShiftState Shift)
{
    // Escape first ends a running drag or press and is used up by that; the focused item does not
    // see it.
    if (Key == VK_ESCAPE && (FDragger || VOZGlobalState()->CapturedItem())) {
        Perform(CM_CANCELMODE, 0, 0);
        Key = 0;
        return;
    }
    TVOZBaseFormImpl::KeyDown(Key, Shift);
    // A key set to 0 by the base class has been used there and is not passed on to the item.
    if (Key == 0) return;
    if (const auto Keys = HandlerOf<IVOZHandlerKeyboard>(VOZGlobalState()->FocusedItem())) Keys->KeyDown(Key, Shift);
}

void TVOZForm::KeyUp(Word& Key, TShiftState Shift)
{
    TVOZBaseFormImpl::KeyUp(Key, Shift);
    if (Key == 0) return;
    if (const auto Keys = HandlerOf<IVOZHandlerKeyboard>(VOZGlobalState()->FocusedItem())) Keys->KeyUp(Key, Shift);
}

void TVOZForm::KeyPress(Char& Key)
{
    TVOZBaseFormImpl::KeyPress(Key);
    if (Key == 0) return;
    if (const auto Keys = HandlerOf<IVOZHandlerKeyboard>(VOZGlobalState()->FocusedItem())) Keys->KeyChar(Key);
}

bool TVOZForm::IsShortCut(TMessage& Message)
{
    const Word Key = Word(Message.WParam);
    if (VOZGlobalState()->DispatchShortcut(Key, zoGetShiftState())) return false;
    // While the input focus is in a form that does not implement IVOZForm, that form's keys are
    // left alone and no shortcut of this window fires.
    if (TWinControl* Focused = FindControl(GetFocus()))
        if (TCustomForm* Form = GetParentForm(Focused); Form && !zoGetInterface<IVOZForm>(Form)) return false;
    return TVOZBaseFormImpl::IsShortCut(Message);
}

void TVOZForm::MoveFocus(bool AForward)
{
    std::vector<TVOZCustomVisualItem*> Items;
    FLayout->CollectFocusable(Items);
    if (Items.empty()) return;
    const Integer Count = Integer(Items.size());
    const auto It = std::find(Items.begin(), Items.end(), VOZGlobalState()->FocusedItem());
    Integer Index = It == Items.end() ? -1 : Integer(It - Items.begin());
    // Without a focused item in the list, going forward starts at the first. From a focused item
    // the index wraps round: with 3 items, forward from 2 gives 0 and back from 0 gives 2. Count
    // is added because % of a negative number is negative in C++.
    if (Index < 0 && AForward)
        Index = 0;
    else
        Index = ((AForward ? Index + 1 : Index - 1) % Count + Count) % Count;
    VOZGlobalState()->SetFocusedItem(static_cast<TVOZCustomVisualItem*>(Items[size_t(Index)]));
}

void TVOZForm::SaveFocus()
{
    TVOZGlobalStateController* State = VOZGlobalState();
    TVOZForm* Owner = FormOfItem(State->FocusedItem());
    // Focus in another window tree is not this form's to save, so it is left as it is.
    if (!Owner || Owner->GetRootForm() != GetRootForm()) return;
    if (FSavedFocusItem) FSavedFocusItem->RemoveFreeNotification(this);
    FSavedFocusItem = State->FocusedItem();
    FSavedFocusItem->FreeNotification(this);
    State->SetFocusedItem(nullptr);
}

void TVOZForm::RestoreFocus()
{
    // The setter checks the item again, so one hidden or disabled since SaveFocus does not get the
    // focus back.
    if (FSavedFocusItem) VOZGlobalState()->SetFocusedItem(FSavedFocusItem);
}

void TVOZForm::UpdatePinnedForms()
{
    // Pinned forms stay where they are during a drag. MouseUp and CancelMode clear the dragger and
    // then call this to bring them up to date.
    if (!FDragger) TVOZBaseFormImpl::UpdatePinnedForms();
}

// ---- Hints ----

bool TVOZForm::AskHint(TVOZCustomVisualItem* AItem, TVOZHintData& AData, const TPoint& AScreenPoint)
{
    // An item that already supplied the data is not asked twice. AData.Item is set only after the
    // item has given something to show.
    if (!AItem || AItem == AData.Item) return false;
    const auto Hint = HandlerOf<IVOZHandlerHint>(AItem);
    if (!Hint) return false;
    Hint->GetHint(AData, AItem->ScreenToClient(AScreenPoint));
    if (AData.IsEmpty()) return false;
    AData.Item = AItem;
    return true;
}

void TVOZForm::CMHintShow(TMessage& AMessage)
{
    auto* Info = reinterpret_cast<THintInfo*>(AMessage.LParam);
    TVOZGlobalStateController* State = VOZGlobalState();
    // A result of 1 keeps the hint from showing; here that is while the form is docked or an item
    // is pressed or has its menu open.
    if (!Info || Docked() || State->CapturedItem() || State->ContextMenuItem()) {
        AMessage.Result = 1;
        return;
    }
    FHintData.Reset();
    FHintData.Dpi = GetCurrentDpi();
    const TPoint Screen = ToScreen(Info->CursorPos);
    // Asked from the most to the least specific: the item hit for hints, then the outer hint hit,
    // then the hovered item. The first that fills in the data wins.
    if (!AskHint(HitTestItem(Info->CursorPos, vohkHint), FHintData, Screen) &&
        !AskHint(HitTestItem(Info->CursorPos, vohkHintOuter), FHintData, Screen))
        (void)AskHint(State->HoveredItem(), FHintData, Screen);
    if (FHintData.IsEmpty()) {
        AMessage.Result = 1;
        return;
    }
    // The item that would take a right click here may add its own second extra text, even though
    // another item gave the main one.
    if (FHintData.SecondExtraText.empty()) {
        TVOZCustomVisualItem* Owner = State->HoveredItem();
        while (Owner && !TakesRightClick(Owner)) Owner = Owner->GetParent();
        TVOZHintData Extra;
        if (Owner && Owner != FHintData.Item && AskHint(Owner, Extra, Screen))
            FHintData.SecondExtraText = Extra.SecondExtraText;
    }
    if (!FHintData.Font.empty() && DisplayDpi() != RenderDpi()) {
        UnicodeString Name;
        Integer Color, Height;
        TFontStyles Style;
        zoStringToFont(FHintData.Font, Name, Color, Height, Style);
        // The hint window draws in display units, so the font height is converted: 12 at a render
        // DPI of 96 becomes 18 at a display DPI of 144.
        FHintData.Font = zoFontToString(Name, Color, MulDiv(Height, DisplayDpi(), RenderDpi()), Style);
    }
    if (FHintData.Position != TPoint{}) {
        if (auto* Item = static_cast<TVOZCustomVisualItem*>(FHintData.Item))
            Info->HintPos = Item->ClientToScreen(FHintData.Position);
    }
    Info->HintStr = LocalizeSkinText(FHintData.Text);
    // Passed by address, so the data has to outlive this call; that is why it is a member and not
    // a local.
    Info->HintData = &FHintData;
    Info->HintWindowClass =
        FHintData.HasExtraText() ? ClassOf<TVOZAdvancedHintWindow>() : ClassOf<TVOZHintWindow>();
    AMessage.Result = 0;
}

// ---- Drops ----

TVOZFormDropTarget::TVOZFormDropTarget(TVOZForm* AForm) : TZOLDropTarget(AForm), FForm(AForm)
{
    // The events are connected before the window becomes the target, so no drag can arrive before
    // its handlers are set.
    OnOver = TZOLDropTargetOverEvent(AForm, &TVOZForm::DropOver);
    OnScroll = TZOLDropTargetScrollEvent(AForm, &TVOZForm::DropScroll);
    OnLeave = TNotifyEvent(AForm, &TVOZForm::DropLeave);
    OnEnter = TNotifyEvent(AForm, &TVOZForm::DropEnter);
    OnDrop = TZOLDropTargetDropEvent(AForm, &TVOZForm::DropDrop);
    SetTarget(AForm);
}

bool TVOZFormDropTarget::IsTargetAtPoint(TPoint AScreenPoint)
{
    return Target() && Target()->ClientRect().Contains(ScreenToClient(AScreenPoint));
}

TRect TVOZFormDropTarget::GetTargetClientRect()
{
    // While a drag is over an item, the item's rectangle stands for the target area, converted
    // from screen coordinates; otherwise it is the whole window.
    auto* Item = dynamic_cast<TVOZCustomVisualItem*>(FForm->DropItem());
    if (!Item || !Target()) return TZOLDropTarget::GetTargetClientRect();
    const TRect Screen = Item->GetScreenBounds();
    return TRect(ScreenToClient(Screen.TopLeft()), ScreenToClient(Screen.BottomRight()));
}

// Sends DragLeave to the old target and DragEnter to the new one, only when they differ. AItem
// must be null or implement IVOZDropTarget, which DropOver makes sure of.
void TVOZForm::SetDropItem(TComponent* AItem, TZOLDropTarget* AData)
{
    if (AItem == FDropItem) return;
    if (const auto Old = HandlerOf<IVOZDropTarget>(FDropItem)) Old->DragLeave(AData);
    if (FDropItem && FDropItem != this) FDropItem->RemoveFreeNotification(this);
    FDropItem = AItem;
    if (!AItem) return;
    // The form can be its own drop target and needs no notice of its own destruction; only other
    // components are watched.
    if (AItem != this) AItem->FreeNotification(this);
    HandlerOf<IVOZDropTarget>(AItem)->DragEnter(AData);
}

void TVOZForm::DropEnter(TObject*)
{
    TZOLMouseTracker::Start(this);
}

void TVOZForm::DropLeave(TObject*)
{
    SetDropItem(nullptr, FDropTarget);
}

void TVOZForm::DropOver(TZOLDropTarget* Sender, TShiftState Shift, const TPoint& P, UnicodeString&, bool& Allow,
                        TZOLDropAction& Action)
{
    // The item under the point when it takes drops now, else the window itself when it does.
    const auto TakesDrops = [](TObject* AObject) {
        const auto Second = HandlerOf<IVOZDropTarget2>(AObject);
        return HandlerOf<IVOZDropTarget>(AObject) && (!Second || Second->CanDropNow());
    };
    TComponent* Item = HitTestItem(P, vohkPress);
    if (!TakesDrops(Item)) Item = TakesDrops(this) ? this : nullptr;
    SetDropItem(Item, Sender);
    // Refused unless the target says otherwise, so a place without a target does not accept the
    // drop.
    Allow = false;
    if (const auto Target = HandlerOf<IVOZDropTarget>(FDropItem))
        Target->DragOver(Sender, Shift, Target->ScreenToClient(ToScreen(P)), Action, Allow);
}

void TVOZForm::DropDrop(TZOLDropTarget* Sender, TShiftState, const TPoint& P, TZOLDropAction)
{
    if (const auto Target = HandlerOf<IVOZDropTarget>(FDropItem))
        Target->DragDrop(Sender, Target->ScreenToClient(ToScreen(P)));
    // The target gets DragLeave after DragDrop as well, so it can clear its drag state in one
    // place.
    SetDropItem(nullptr, Sender);
}

void TVOZForm::DropScroll(TObject*, const TPoint&, Integer Lines, TZOLMouseWheelDirection Direction, bool& AHandled)
{
    AHandled = true;
    if (!FDropItem) return;
    // The lines are sent as scroll messages to the form the target is on, whose WndProc offers
    // them to its scroll handler. With no such form the loop does not run.
    TVOZForm* Form = FDropItem == this ? this : FormOfItem(dynamic_cast<TVOZCustomVisualItem*>(FDropItem));
    for (Integer I = 0; Form && I < Lines; ++I)
        Form->Perform(WM_VSCROLL, Direction == TZOLMouseWheelDirection::mwdUp ? SB_LINEUP : SB_LINEDOWN, 0);
}

// ---- Gestures ----

void TVOZForm::GestureNotify(TMessage& AMessage)
{
    const auto* Screen = reinterpret_cast<const TPoint*>(AMessage.LParam);
    if (!Screen) return;
    TVOZHitTestInfo Info;
    Info.Point = ToRender(ScreenToClientPoint(*Screen));
    FLayout->HitTest(Info);
    TVOZCustomVisualItem* Item = Info.Item;
    // Climbs to the first item that really wants interactive gestures; one that has the interface
    // but an empty set is passed over. If none does, null is stored.
    for (; Item; Item = Item->GetParent())
        if (const auto Gestures = HandlerOf<IVOZHandlerGestures>(Item)) {
            TInteractiveGestures Interactive;
            TInteractiveGestureOptions Options;
            Gestures->GetGestureOptions(Interactive, Options);
            if (!Interactive.IsEmpty()) break;
        }
    VOZGlobalState()->SetGestureItem(Item);
}

void TVOZForm::DoGetGestureOptions(TInteractiveGestures& Gestures, TInteractiveGestureOptions& Options)
{
    Gestures = {};
    Options = {};
    // Answers for the item GestureNotify stored, so that must have run first. Without an item both
    // sets stay empty.
    if (const auto Handler = HandlerOf<IVOZHandlerGestures>(VOZGlobalState()->GestureItem()))
        Handler->GetGestureOptions(Gestures, Options);
}

// ---- Window procedure ----

void TVOZForm::WndProc(TMessage& AMessage)
{
    if (TVOZDesigner::HookMessage(this, AMessage)) return;
    TVOZGlobalStateController* State = VOZGlobalState();
    switch (AMessage.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Scroll messages reach this window while the active item may be on another form; they are
        // then sent on there.
        if (TVOZCustomVisualItem* Active = State->GetActiveItem(); Active && Active->GetForm() != this)
            if (auto* Control = dynamic_cast<TControl*>(Active->GetForm())) {
                AMessage.Result = Control->Perform(AMessage.Msg, AMessage.WParam, AMessage.LParam);
                return;
            }
        // During a drag the item under it scrolls, before the active one.
        if (const auto Scroll = HandlerOf<IVOZHandlerScrollMessage>(FDropItem ? FDropItem : State->GetActiveItem()))
            if (Scroll->ScrollMessage(AMessage.Msg, AMessage.WParam)) {
                AMessage.Result = 0;
                return;
            }
        break;
    case WM_GETDLGCODE:
        if (HandlerOf<IVOZHandlerKeyboard>(State->FocusedItem())) {
            AMessage.Result = DialogCodeAllKeys;
            return;
        }
        break;
    case CM_DIALOGKEY:
        if (AMessage.WParam == VK_TAB) {
            MoveFocus(!zoGetShiftState().Contains(TShiftStateItem::ssShift));
            AMessage.Result = 1;
            return;
        }
        if (AMessage.WParam == VK_ESCAPE && (FDragger || State->CapturedItem())) {
            CancelMode();
            AMessage.Result = 1;
            return;
        }
        break;
    case CM_CANCELMODE:
            TVOZBaseFormImpl::WndProc(AMessage);
        if (FDragger || FormOfItem(State->CapturedItem()) == this) CancelMode();
        return;
    case WM_CAPTURECHANGED:
            TVOZBaseFormImpl::WndProc(AMessage);
        // The handle of a shown window is made anew at once and takes the item's capture back (CreateWnd).
        if (ControlState().Contains(TControlStateItem::csDestroyingHandle) && Showing() && !FDragger &&
            !ComponentState().Contains(TComponentStateItem::csDestroying))
            return;
        // The test of GetCapture ignores a change that leaves the capture with this very window.
        if ((FDragger || FormOfItem(State->CapturedItem()) == this) && GetCapture() != Handle()) CancelMode();
        return;
    case CM_SHOWINGCHANGED:
        TVOZBaseFormImpl::WndProc(AMessage);
        // CreateWnd only marks the state as pending; it is restored once, when the new handle is
        // shown.
        if (FStateRestorePending && Showing()) {
            FStateRestorePending = false;
            RestoreState();
        }
        return;
    case CM_HINTSHOW:
        CMHintShow(AMessage);
        return;
    case WM_CONTEXTMENU:
        // Only a request without a position, as from the keyboard, opens a menu here. MouseUp
        // already opens the one for a right click, and a second would follow if others were served
        // too.
        if (AMessage.LParam == PointToLParam({-1, -1})) ShowContextMenu({-1, -1}, TMouseButton::mbRight, State->FocusedItem());
        AMessage.Result = 1;
        return;
    case WM_GESTURENOTIFY:
        GestureNotify(AMessage);
        break;
    case WM_GESTURE:
        if (auto* Gesture = reinterpret_cast<const TGestureEventInfo*>(AMessage.LParam)) {
            if (const auto Handler = HandlerOf<IVOZHandlerGestures>(State->GestureItem())) {
                // The item gets a copy with the location in render units; the message's own data
                // stays as it came.
                TGestureEventInfo Scaled = *Gesture;
                Scaled.Location = ToRender(Gesture->Location);
                bool Handled = false;
                Handler->Gesture(Scaled, Handled);
            }
            if (Gesture->GestureID == igiEnd) State->SetGestureItem(nullptr);
        }
        AMessage.Result = 1;
        return;
    default:
        break;
    }
    TVOZBaseFormImpl::WndProc(AMessage);
}
