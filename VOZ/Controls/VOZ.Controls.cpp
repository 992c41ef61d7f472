/*
 * Implements the base visual control of the skin tree: its place among parent containers, its
 * layout and DPI handling, painting, hit testing, mouse input, menus, hints and storage. Setters
 * record what changed as flags through Changed, which holds them while an update is open and then
 * hands the whole set to DoChanged to recompute bounds, release input states and repaint. Painting
 * runs from PaintTo through Draw to Paint, PaintContent and PaintFrame, with cached buffers for
 * layers and masks that FreeResources drops whenever they may be stale. Focus, hover and capture
 * are not stored in the control but read from one global state controller. A small bindings class
 * at the end forwards changes of the Action pin to its owner.
 */
#include "VOZ.Controls.h"

#include "VOZ.Forms.Impl.h"
#include "VOZ.Manager.h"
#include "VOZ.Menus.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.ResourceWalk.h"
#include "VOZ.Resources.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Input.h"

#include "RTL.Math.h"

#include <algorithm>

// Parent and ZOrder are marked as not stored; ZOrder has no field of its own and is read from the
// position in the parent's list.
RTL_PUBLISH(TVOZControl)
{
    P.Property(u"Font", &TVOZControl::Font, &TVOZControl::SetFont);
    P.Property(u"Parent", &TVOZControl::Parent, &TVOZControl::SetParent).Stored(false);
    P.Property(u"BlendingMode", &TVOZControl::BlendingMode, &TVOZControl::SetBlendingMode)
        .Default(TZOLBlendMode::bmNormal);
    P.Property(u"BlendingModeOpacity", &TVOZControl::BlendingModeOpacity,
               &TVOZControl::SetBlendingModeOpacity)
        .Default(255);
    P.Property(u"Hint", &TVOZControl::Hint, &TVOZControl::SetHint);
    P.Property(u"PopupMenu", &TVOZControl::PopupMenu, &TVOZControl::SetPopupMenu);
    P.Property(u"Skin", &TVOZControl::Skin);
    P.Property(u"PlaceInfo", &TVOZControl::GetPlaceInfo, &TVOZControl::SetPlaceInfo);
    P.Property(u"ZOrder", &TVOZControl::ZOrder, &TVOZControl::SetZOrder).Stored(false);
    P.Property(u"OnResize", &TVOZControl::OnResize, &TVOZControl::SetOnResize);
    P.Property(u"OnClick", &TVOZControl::OnClick, &TVOZControl::SetOnClick);
    P.Property(u"OnMouseDown", &TVOZControl::OnMouseDown, &TVOZControl::SetOnMouseDown);
    P.Property(u"OnMouseEnter", &TVOZControl::OnMouseEnter, &TVOZControl::SetOnMouseEnter);
    P.Property(u"OnMouseLeave", &TVOZControl::OnMouseLeave, &TVOZControl::SetOnMouseLeave);
    P.Property(u"OnMouseMove", &TVOZControl::OnMouseMove, &TVOZControl::SetOnMouseMove);
    P.Property(u"OnMouseUp", &TVOZControl::OnMouseUp, &TVOZControl::SetOnMouseUp);
    P.Property(u"OnEnter", &TVOZControl::OnEnter, &TVOZControl::OnEnter);
    P.Property(u"OnExit", &TVOZControl::OnExit, &TVOZControl::OnExit);
}

namespace {

// The 96-DPI point of a point at ADpi.
TPoint At96(const TPoint& APoint, Integer ADpi)
{
    // A point at X 150 on a 144 DPI target becomes 150 * 96 / 144 = 100.
    return {MulDiv(APoint.X, 96, ADpi), MulDiv(APoint.Y, 96, ADpi)};
}

} // namespace

// ---- Life ----

TVOZControl::TVOZControl(TComponent* AOwner)
    : TImplements(AOwner), FColor(CreateResourceColor(this, claNone)), FFont(TVOZFont::Create(this)),
      FPlaceInfo(TVOZControlPlaceInfo::Create(this)), FSkin(TVOZTexture::Create(this))
{
    // From here on a change in the skin texture reaches TextureChanged, which drops the buffers
    // and lays the control out again.
    FSkin->OnChange = TNotifyEvent(this, &TVOZControl::TextureChanged);
    FEnabled = true;
    FVisible = true;
}

TVOZControl::~TVOZControl()
{
    TVOZControl::FreeResources();
    delete FPlaceInfo;
    // The handler is cleared before the skin is deleted, so a change raised during its teardown
    // cannot call back into a half-destroyed control.
    FSkin->OnChange = {};
    delete FSkin;
    delete FFont;
    delete FColor;
}

void TVOZControl::AfterConstruction()
{
    TVOZCustomVisualItem::AfterConstruction();
    if (IsShared()) VOZManager()->RegisterControl(this);
}

void TVOZControl::BeforeDestruction()
{
    // No EndUpdate follows, so the changes raised below, such as those of SetParent(nullptr), are
    // only gathered and DoChanged does not run on a control that is going away.
    BeginUpdate();
    TVOZCustomVisualItem::BeforeDestruction();
    for (TVOZEventHandler** Field :
         {&FOnMouseDown, &FOnMouseUp, &FOnMouseEnter, &FOnMouseMove, &FOnMouseLeave, &FOnClick})
        SetEventHandler(*Field, nullptr);
    // Leaves the container's list while the object is still whole, so the parent keeps no pointer
    // to it.
    SetParent(nullptr);
}

void TVOZControl::SetStyleFlag(TVOZControlStyleFlag AFlag, bool AValue)
{
    if (AValue)
        FStyle.Include(AFlag);
    else
        FStyle.Exclude(AFlag);
}

void TVOZControl::RegisterPins()
{
    TVOZCustomVisualItem::RegisterPins();
    // The Accessibility and Action pins share this handler, so a change on either one recomputes
    // the enabled state.
    const auto Accessibility = TVOZBindings::TChangeHandler([this] { AccessibilityChanged(); });
    Bindings()->RegisterPin(u"Accessibility", Accessibility, 0);
    Bindings()->RegisterPin(u"Action", Accessibility, vbpfAction);
    Bindings()->RegisterPin(u"ContextMenu", 0);
    Bindings()->RegisterPin(u"Hint", 0);
    Bindings()->RegisterPropertyPin(u"Visibility", u"Visible", 0);
}

void TVOZControl::AccessibilityChanged()
{
    UpdateEnabledFromAccessibility();
}

void TVOZControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TVOZCustomVisualItem::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // One handler object may serve several events, so every field is checked and the loop does not
    // stop at the first match. Without this a field would keep pointing to a freed component.
    for (TVOZEventHandler** Field :
         {&FOnMouseDown, &FOnMouseUp, &FOnMouseEnter, &FOnMouseMove, &FOnMouseLeave, &FOnClick})
        if (*Field == AComponent) *Field = nullptr;
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// ---- Tree ----

TComponent* TVOZControl::GetForm()
{
    return FParent ? FParent->GetForm() : nullptr;
}

bool TVOZControl::CanSetParent(TVOZCustomVisualItem* AValue) const
{
    // The current parent is refused too, so null is accepted by the next line only when there is a
    // parent to leave.
    if (AValue == FParent || AValue == this) return false;
    if (!AValue) return true;
    if (!zoGetInterface<IVOZControlContainer>(AValue)) return false;
    if (!dynamic_cast<TVOZControl*>(AValue)) return true;
    // A control that lies below this one cannot become its parent, as that would close the tree
    // into a ring and the walks up through parents would not end.
    return !IsChild(AValue, true);
}

void TVOZControl::SetParent(TVOZCustomVisualItem* AValue)
{
    // This test has to come before CanSetParent, which answers false for the current parent and
    // would turn a harmless repeat into an exception.
    if (AValue == FParent) return;
    if (!CanSetParent(AValue)) throw EInvalidOperation(ClassName());
    if (const auto Old = zoGetInterface<IVOZControlContainer>(FParent)) {
        Old->ControlRemove(this);
        // Runs while FParent still names the old parent; once the field is cleared the control has
        // no link to the place it was shown.
        Invalidate();
        FParent = nullptr;
    }
    FParent = nullptr;
    FreeResources();
    if (const auto New = zoGetInterface<IVOZControlContainer>(AValue)) {
        // The field is set before ControlAdd, so the new container already sees itself as the
        // parent when it receives the control.
        FParent = AValue;
        New->ControlAdd(this);
    }
    Changed(vccParent | vccPlaceInfo | vccOrder);
}

// The order is the index in the container's list, or -1 when there is no parent container.
Integer TVOZControl::ZOrder() const
{
    const auto Container = zoGetInterface<IVOZControlContainer>(FParent);
    return Container ? Container->GetControls()->IndexOf(const_cast<TVOZControl*>(this)) : -1;
}

void TVOZControl::SetZOrder(Integer AValue)
{
    const auto Container = zoGetInterface<IVOZControlContainer>(FParent);
    if (!Container || AValue < 0) return;
    TVOZControls* List = Container->GetControls();
    // Positions past the end mean the last one: with 4 controls in the list, a value of 10 becomes
    // 3. Changes are raised only if MoveItem reports a move.
    if (List->MoveItem(List->IndexOf(this), std::min(AValue, List->Count() - 1)))
        Changed(vccPlaceInfo | vccOrder);
}

Integer TVOZControl::GetMaxZOrder() const
{
    const auto Container = zoGetInterface<IVOZControlContainer>(FParent);
    return Container ? Container->GetControls()->Count() - 1 : -1;
}

IVOZControlContainer* TVOZControl::FindControlContainer(TVOZCustomVisualItem* AItem)
{
    // The search starts with AItem itself, so an item that is a container is its own answer.
    for (; AItem; AItem = AItem->GetParent())
        if (const auto Container = zoGetInterface<IVOZControlContainer>(AItem)) return Container.get();
    return nullptr;
}

TVOZLayoutCustomItem* TVOZControl::FindLayoutItem(TVOZCustomVisualItem* AItem)
{
    for (; AItem; AItem = AItem->GetParent())
        if (auto* Item = dynamic_cast<TVOZLayoutCustomItem*>(AItem)) return Item;
    return nullptr;
}

TVOZControl* TVOZControl::AsControl(const TVOZHitTestInfo& AInfo)
{
    return dynamic_cast<TVOZControl*>(AInfo.Item);
}

// ---- State ----

void TVOZControl::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    FEnabled = AValue;
    Changed(vccEnabled);
}

void TVOZControl::SetVisible(bool AValue)
{
    if (AValue == FVisible) return;
    // The area is invalidated on both sides of the change, because Changed may recompute the
    // bounds: the first call covers the old rectangle, the last one the new.
    if (FParent) FParent->InvalidateRect(GetBounds(), 0);
    FVisible = AValue;
    Changed(vccPlaceInfo | vccVisibility);
    if (FParent) FParent->InvalidateRect(GetBounds(), 0);
}

bool TVOZControl::IsEnabledInTree()
{
    // The question climbs to the root, so one disabled or hidden ancestor is enough for false, and
    // a control without a parent is never enabled in the tree.
    return FVisible && FEnabled && FParent && FParent->IsEnabledInTree();
}

bool TVOZControl::IsVisibleInTree()
{
    return FVisible && FParent && FParent->IsVisibleInTree();
}

bool TVOZControl::IsFocused() const
{
    return VOZGlobalState()->FocusedItem() == this;
}

bool TVOZControl::IsHot() const
{
    return VOZGlobalState()->HoveredItem() == this;
}

bool TVOZControl::IsPressed() const
{
    return VOZGlobalState()->CapturedItem() == this;
}

void TVOZControl::SetFocused(bool AValue)
{
    // Passing false does nothing here, and neither does true on a control that lacks
    // IVOZHandlerFocus. Focus is given up through ReleaseStates.
    if (AValue && zoGetInterface<IVOZHandlerFocus>(this)) VOZGlobalState()->SetFocusedItem(this);
}

bool TVOZControl::IsFadingAllowed() const
{
    return FAllowFading && zoUIAnimationsEnabled() && Width() >= 1 && Height() >= 1;
}

void TVOZControl::CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList)
{
    if (zoGetInterface<IVOZHandlerFocus>(this)) AList.push_back(this);
}

void TVOZControl::MakeVisible(const TRect& R, Cardinal AFlags)
{
    TRect Moved = R;
    // Shifts the rectangle from the control's own coordinates to those of FBounds: a left edge of
    // 5 in a control placed at 20 becomes 25.
    Moved.Offset(FBounds.Left, FBounds.Top);
    TVOZCustomVisualItem::MakeVisible(Moved, AFlags);
}

void TVOZControl::FocusChanged()
{
    // One method serves both gaining and losing the focus and tells them apart by the global
    // state, so that state must be updated before the call.
    if (IsFocused()) {
        if (OnEnter) OnEnter(this);
        MakeVisible(GetClientRect(), 0);
    } else if (OnExit) {
        OnExit(this);
    }
    Invalidate();
}

void TVOZControl::ReleaseStates()
{
    TVOZGlobalStateController* State = VOZGlobalState();
    // Each state is cleared only if this control holds it, so the focus, capture or hover of
    // another item stays untouched.
    if (State->FocusedItem() == this) State->SetFocusedItem(nullptr);
    if (State->CapturedItem() == this) State->SetCapturedItem(nullptr);
    if (State->HoveredItem() == this) State->SetHoveredItem(nullptr);
}

// ---- Placement ----

void TVOZControl::SetPlaceInfo(TVOZPlaceInfo* AValue)
{
    FPlaceInfo->Assign(AValue);
}

void TVOZControl::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    AConstraints.Reset();
    const TSize Frame = FSkin->GetFrameSize();
    // The skin frame is the smallest size allowed. With vcsFixedSize it is also the largest, so a
    // 32 by 16 frame leaves 32 by 16 as the only size.
    AConstraints.MinWidth = Frame.cx;
    AConstraints.MinHeight = Frame.cy;
    if (FStyle.Contains(TVOZControlStyleFlag::vcsFixedSize)) {
        AConstraints.MaxWidth = Frame.cx;
        AConstraints.MaxHeight = Frame.cy;
    }
}

void TVOZControl::UpdateBoundsFromPlaceInfo()
{
    // Without a parent there is no rectangle to place the control in, and the last bounds stay as
    // they are.
    if (!FParent) return;
    TRect R;
    TVOZPlaceHelper::Calculate(R, FParent->GetBounds(), this);
    SetBounds(R);
}

void TVOZControl::ApplyTextureSize()
{
    const TSize Frame = FSkin->GetFrameSize();
    // Place info holds its size at 96 DPI, while the frame is measured at the target DPI: a frame
    // 48 wide at 144 DPI is stored as 32.
    FPlaceInfo->Size()->SetValue({MulDiv(Frame.cx, 96, TargetDPI()), MulDiv(Frame.cy, 96, TargetDPI())});
}

TRect TVOZControl::GetContentRect() const
{
    TRect R = GetClientRect();
    if (TZOLSkinImageSetItem* Image = FSkin->Image()) {
        // The offsets are scaled to the DPI of the image before they shrink the client rectangle
        // from all four sides. Without an image the content fills the whole client rectangle.
        const TRect Offsets = zoScaleRectByDpi(Image->ContentOffsets(), FSkin->ImageDPI());
        R = {R.Left + Offsets.Left, R.Top + Offsets.Top, R.Right - Offsets.Right, R.Bottom - Offsets.Bottom};
    }
    return R;
}

void TVOZControl::MirrorPoint(Integer& X, Integer& Y, bool ALocal) const
{
    const TRect R = ALocal ? GetClientRect() : FBounds;
    // Reflects the point about the middle of the rectangle: with edges at 10 and 110, X 30 becomes
    // 110 - 30 + 10 = 90. ALocal picks the client rectangle; otherwise the point must be in the
    // coordinates of FBounds.
    if (FFlipHorizontally) X = R.Right - X + R.Left;
    if (FFlipVertically) Y = R.Bottom - Y + R.Top;
}

// ---- Changes ----

void TVOZControl::EndUpdate()
{
    // The count does not drop below zero, so a surplus call cannot upset later updates. The
    // Changed(0) after it adds no flag and serves to deliver those already waiting, once the
    // outermost update has ended.
    if (FUpdateCount > 0) --FUpdateCount;
    Changed(0);
}

void TVOZControl::Changed(Byte AFlags)
{
    FPendingChanges |= AFlags;
    if (FUpdateCount > 0 || FPendingChanges == 0) return;
    // The pending flags are emptied before DoChanged runs, so a Changed call made from inside it
    // starts a new set and is neither lost nor handled twice.
    DoChanged(std::exchange(FPendingChanges, Byte(0)));
}

void TVOZControl::DoChanged(Byte AChanges)
{
    // Placement goes first, so that the container and the steps below work with the new bounds.
    // The flag is then removed, which means a pure placement change does not reach the Invalidate
    // at the end.
    if (AChanges & vccPlaceInfo) {
        UpdateBoundsFromPlaceInfo();
        if (const auto Container = zoGetInterface<IVOZControlContainer>(FParent))
            Container->ControlChanged(this);
        AChanges &= Byte(~vccPlaceInfo);
    }
    if (AChanges & vccParent) {
        UpdateDPIFromParent();
        ReleaseStates();
        TVOZDesigner::NotifyObjectChanged(this);
        // States are already released and the designer already told, so the visibility and order
        // branches are skipped for this change.
        AChanges &= Byte(~(vccVisibility | vccOrder));
    }
    if (AChanges & vccOrder) TVOZDesigner::NotifyObjectChanged(this);
    if (AChanges & vccVisibility) {
        ReleaseStates();
        TVOZDesigner::RefreshObjectNode(this);
    }
    // Focus or capture triggers the release, hover alone does not; once triggered, ReleaseStates
    // gives up hover as well.
    if ((AChanges & vccEnabled) && (IsFocused() || IsPressed())) ReleaseStates();
    if (AChanges != 0) Invalidate();
}

void TVOZControl::DpiChanged()
{
    // Setting a new DPI on the skin can raise TextureChanged; inside one update those changes
    // merge with the final one, and the control is laid out once.
    zoUpdating(*this, [&] {
        const Integer Dpi = TargetDPI();
        VOZWalkResources(
            this, [Dpi](TZOLResource* AResource) { AResource->SetTargetDPI(Dpi); }, true);
        Changed(vccContent | vccPlaceInfo);
    });
}

void TVOZControl::TextureChanged(TObject*)
{
    FreeResources();
    Changed(vccContent | vccPlaceInfo);
}

void TVOZControl::FreeResources()
{
    // The pointers must end up null, because PaintTo takes a null FLayerBuffer as the sign to
    // create a new one.
    FreeAndNil(FMaskBuffer);
    FreeAndNil(FLayerBuffer);
    FreeAndNil(FBlendBuffer);
}

void TVOZControl::EndLoading()
{
    TVOZCustomVisualItem::EndLoading();
    // Resources read from storage have yet to receive the target DPI, so it is applied to all of
    // them once loading is done.
    DpiChanged();
}

void TVOZControl::SetDefaults()
{
    TVOZCustomVisualItem::SetDefaults();
    SetBlendingMode(TZOLBlendMode::bmNormal);
    SetBlendingModeOpacity(255);
    if (TVOZDesigner::IsActive()) SetVisible(true);
    if (IsShared()) SetTargetDPI(96);
}

// ---- Painting ----

void TVOZControl::PaintTo(TVOZRenderBuffer* ARenderer)
{
    // A layer is needed when the finished image must be changed as a whole: flipped, blended in
    // another mode or made partly transparent. With no flip, normal mode and opacity 255 the
    // control draws straight to the target.
    const bool Layered = FFlipHorizontally || FFlipVertically || FBlendingMode != TZOLBlendMode::bmNormal ||
                         FBlendingModeOpacity < 255;
    // A layer the render buffer cannot make is left out: the control paints as it stands.
    if (!Layered || Width() > VOZMaxRenderBufferSide || Height() > VOZMaxRenderBufferSide) {
        const TPoint Origin = ARenderer->MoveOrigin(FBounds.Left, FBounds.Top);
        Draw(ARenderer);
        ARenderer->RestoreOrigin(Origin);
        return;
    }
    if (Width() <= 0 || Height() <= 0) return;
    // The layer is kept between paints and resized when needed, which saves an allocation on each
    // repaint.
    if (!FLayerBuffer)
        FLayerBuffer = CreateRenderBuffer(Width(), Height());
    else if (!FLayerBuffer->Resize(Width(), Height()))
        FLayerBuffer->Reset();
    // No origin is moved here, since the layer's top left corner is the control's own; FBounds
    // comes in only when the layer is blended into the target.
    Draw(FLayerBuffer);
    if (FFlipHorizontally || FFlipVertically)
        TZOLColors::Flip(FLayerBuffer->Colors(), Width(), Height(), FFlipHorizontally, FFlipVertically);
    ARenderer->DrawBlended(FBounds, FLayerBuffer, Byte(FBlendingModeOpacity), FBlendingMode, &FBlendBuffer);
}

void TVOZControl::Draw(TVOZRenderBuffer* ARenderer)
{
    // The vcsMaskedPass test ends the recursion: when the mask covers everything, Draw is called
    // again from inside PaintMasked and must then take this plain path.
    if (!FSkin->HasMask() || FStyle.Contains(TVOZControlStyleFlag::vcsMaskedPass)) {
        Paint(ARenderer);
        PaintContent(ARenderer);
        PaintFrame(ARenderer);
        return;
    }
    const bool Background = FStyle.Contains(TVOZControlStyleFlag::vcsNeedsBackground);
    const TRect R = GetClientRect();
    if (FSkin->GetMaskMode() == TVOZTextureMaskMode::tmmApplyToAll) {
        SetStyleFlag(TVOZControlStyleFlag::vcsMaskedPass, true);
        try {
            PaintMasked(
                ARenderer, R, FSkin, FSkin->GetMaskFrameIndex(), FMaskBuffer, Background, 0,
                [this](TVOZRenderBuffer* ABuffer) { Draw(ABuffer); }, nullptr);
        } catch (...) {
            // The flag has to be cleared on failure too, or every later paint would take the plain
            // path and show the control without its mask.
            SetStyleFlag(TVOZControlStyleFlag::vcsMaskedPass, false);
            throw;
        }
        SetStyleFlag(TVOZControlStyleFlag::vcsMaskedPass, false);
        return;
    }
    // In the other mask modes only the content is masked; the skin goes below it and the frame
    // above it, both unmasked.
    Paint(ARenderer);
    PaintMasked(
        ARenderer, R, FSkin, FSkin->GetMaskFrameIndex(), FMaskBuffer, Background, 0,
        [this](TVOZRenderBuffer* ABuffer) { PaintContent(ABuffer); }, nullptr);
    PaintFrame(ARenderer);
}

void TVOZControl::Paint(TVOZRenderBuffer* ARenderer)
{
    const TRect R = GetClientRect();
    // Both claNone and claDefault mean no fill. The colour goes down first, so it shows through
    // the transparent parts of the texture.
    if (const TAlphaColor Fill = FColor->GetValue(); Fill != claNone && Fill != claDefault)
        ARenderer->FillRectangle(R, Fill);
    ARenderer->DrawTexture(R, FSkin, 0, 255);
}

void TVOZControl::PaintFrame(TVOZRenderBuffer* ARenderer)
{
    const Integer Cover = FSkin->GetCoverFrameIndex();
    // An index outside the frames means there is no cover: with 3 frames, only 0 to 2 are drawn.
    if (Cover >= 0 && Cover < FSkin->FrameCount()) ARenderer->DrawTexture(GetClientRect(), FSkin, Cover, 255);
}

// ---- Hit testing ----

bool TVOZControl::HitTest(TVOZHitTestInfo& AInfo)
{
    // The cheap rectangle test comes first, so the mask is looked up only for points inside the
    // bounds. AInfo.Item is written only on a hit.
    if (!FBounds.Contains(AInfo.Point) || !HitTestPoint(AInfo)) return false;
    AInfo.Item = this;
    return true;
}

bool TVOZControl::HitTestPoint(const TVOZHitTestInfo& AInfo)
{
    // While the designer is active, any point inside the bounds counts, so even a control with a
    // transparent skin can be picked.
    if (TVOZDesigner::IsActive()) return true;
    TPoint P = AInfo.Point;
    // The skin's mask is kept unflipped while the painted image may be flipped, so the point is
    // mirrored to match what the user sees.
    MirrorPoint(P.X, P.Y, false);
    switch (FSkin->GetHitTestMode()) {
    case TZOLSkinImageHitTestMode::ihtmOpaque:
        return FBounds.Contains(P);
    case TZOLSkinImageHitTestMode::ihtmMask:
        return FBounds.Contains(P) && FSkin->HitTestMask(FBounds, P);
    case TZOLSkinImageHitTestMode::ihtmTransparent:
        break;
    }
    return false;
}

// ---- Input ----

TPoint TVOZControl::ClientToScreen(const TPoint& APoint)
{
    return TVOZCustomVisualItem::ClientToScreen(APoint);
}

TPoint TVOZControl::ScreenToClient(const TPoint& APoint)
{
    return TVOZCustomVisualItem::ScreenToClient(APoint);
}

TPoint TVOZControl::GetCursorPos()
{
    return ScreenToClient(MouseCursorPos());
}

TVOZMouseButtons TVOZControl::GetMouseButtons()
{
    return voMouseButton(TMouseButton::mbLeft) | voMouseButton(TMouseButton::mbRight);
}

Integer TVOZControl::GetMouseHitMode(const TPoint&)
{
    // A handler for press, move or release makes the control keep the press for itself; with none
    // of them the press is answered with voPressMovesWindow.
    return FOnMouseDown || FOnMouseMove || FOnMouseUp ? voPressUse : voPressMovesWindow;
}

void TVOZControl::FireMouse(TVOZEventHandler* AHandler, TMouseButton AButton, const TPoint& APoint)
{
    // Handlers receive the point at 96 DPI, so their coordinates do not depend on the scale of the
    // screen.
    if (AHandler) AHandler->Execute(this, AButton, At96(APoint, TargetDPI()));
}

void TVOZControl::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // The second press of a double click is dropped whole: it fires no handler and leaves the
    // stored press point alone.
    if (AShift.Contains(TShiftStateItem::ssDouble)) return;
    FMouseDownPoint = APoint;
    FireMouse(FOnMouseDown, AButton, APoint);
}

void TVOZControl::MouseMove(TShiftState, const TPoint& APoint)
{
    // The button is a fixed value here, so a move handler cannot tell from it whether a button is
    // down.
    FireMouse(FOnMouseMove, TMouseButton::mbLeft, APoint);
}

void TVOZControl::MouseUp(TMouseButton AButton, TShiftState, const TPoint& APoint)
{
    // A click needs the left button, a release inside the client rectangle and a pointer that has
    // not travelled far enough from the press point to count as a drag.
    if (AButton == TMouseButton::mbLeft && GetClientRect().Contains(APoint) &&
        !CheckStartDrag(APoint, FMouseDownPoint, TargetDPI())) {
        const TVOZScopedWeakReference<TVOZControl> Guard(this);
        Click();
        // Click runs outside code that may destroy this control, and then no member may be
        // touched. If it survives, OnMouseUp fires after OnClick.
        if (!Guard.Get()) return;
    }
    FireMouse(FOnMouseUp, AButton, APoint);
}

void TVOZControl::MouseHover(bool AEntered)
{
    if (TVOZEventHandler* Handler = AEntered ? FOnMouseEnter : FOnMouseLeave) Handler->Execute(this);
}

void TVOZControl::Click()
{
    if (ComponentState().Contains(TComponentStateItem::csDesigning)) return;
    const TVOZScopedWeakReference<TVOZControl> Guard(this);
    // The bound action runs before OnClick and may destroy the control, which is why the guard is
    // asked before FOnClick is read.
    Bindings()->ExecuteAction(u"Action");
    if (Guard.Get() && FOnClick) FOnClick->Execute(this);
}

// ---- Menus and hints ----

TInterfacePtr<IVOZBindingServiceMenu> TVOZControl::FindMenuService()
{
    TInterfacePtr<IVOZBindingServiceMenu> Menu;
    (void)Bindings()->GetMenu(Menu);
    return Menu;
}

bool TVOZControl::HasPopupMenu(TMouseButton AButton)
{
    return AButton == TMouseButton::mbRight && FPopupMenu;
}

bool TVOZControl::HasContextMenu(TMouseButton AButton)
{
    if (HasPopupMenu(AButton)) return true;
    // The left button looks for a menu behind the Action pin, other buttons ask the menu service
    // of the bindings.
    if (AButton == TMouseButton::mbLeft) {
        TVOZBindingLink* Link = nullptr;
        TInterfacePtr<IInterface> Service;
        TInterfacePtr<IVOZBindingServiceMenu> Menu;
        if (Bindings()->HasAction() &&
            Bindings()->QueryService(u"Action", IVOZBindingServiceMenu::IID, Link, Service) &&
            Supports(Service, Menu) && Menu->HasMenu(AButton))
            return true;
    } else if (const auto Menu = FindMenuService(); Menu && Menu->HasMenu(AButton)) {
        return true;
    }
    // The built-in menu is the last resort: right button only, and only while nothing is linked to
    // the ContextMenu pin.
    return AButton == TMouseButton::mbRight && !Bindings()->HasLink(u"ContextMenu") && HasBuiltInMenu();
}

void TVOZControl::PopupContextMenu(TMouseButton AButton, const TPoint& AScreenPoint)
{
    ShowContextMenu(AButton, ScreenToClient(AScreenPoint));
}

void TVOZControl::ShowContextMenu(TMouseButton AButton, const TPoint& APoint)
{
    const TPoint Screen = ClientToScreen(APoint);
    // An assigned popup menu wins over all other sources. Next comes the menu service, then the
    // action of the ContextMenu pin, and the built-in menu only if that action did not run.
    if (HasPopupMenu(AButton)) {
        // The menu learns which object it was opened for only if that object is a component;
        // otherwise its previous popup component stays.
        if (auto* Target = dynamic_cast<TComponent*>(GetContextTarget(APoint)))
            FPopupMenu->SetPopupComponent(Target);
        if (auto* Skinned = dynamic_cast<TVOZPopupMenu*>(FPopupMenu))
            VOZPopupMenu(Skinned, dynamic_cast<TControl*>(GetForm()), Screen);
        else
            FPopupMenu->PopupAtPoint(Screen);
        return;
    }
    if (const auto Menu = FindMenuService(); Menu && Menu->HasMenu(AButton)) {
        bool Handled = false;
        Menu->Popup(AButton, Screen, GetScreenBounds(), dynamic_cast<TControl*>(GetForm()), Handled);
        // A service that leaves Handled at false has shown nothing, so the search goes on to the
        // ContextMenu action.
        if (Handled) return;
    }
    if (!Bindings()->ExecuteAction(u"ContextMenu")) ShowBuiltInMenu(APoint);
}

TObject* TVOZControl::GetContextTarget(const TPoint&)
{
    return this;
}

UnicodeString TVOZControl::PinHint(const UnicodeString& APinName)
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    TInterfacePtr<IVOZBindingServiceHint> Hint;
    // A pin without a hint service gives an empty text, which callers take as a signal to try the
    // next source.
    if (!Bindings()->QueryService(APinName, IVOZBindingServiceHint::IID, Link, Service) ||
        !Supports(Service, Hint))
        return {};
    return Hint->GetHint();
}

UnicodeString TVOZControl::GetHintText()
{
    // A hint with %v is a format for the value bound to the Hint pin, so it is tried before the
    // plain text.
    if (FHint.find(u"%v") != UnicodeString::npos) {
        UnicodeString Text;
        if (Bindings()->GetValueAsText(u"Hint", FHint, Text)) return Text;
    }
    if (!FHint.empty()) return FHint;
    // With no hint text of its own, the control asks the Hint pin's service, then that pin's
    // value, then the Action pin. The first text that is not empty wins.
    if (UnicodeString Text = PinHint(u"Hint"); !Text.empty()) return Text;
    if (UnicodeString Text; Bindings()->GetValueAsText(u"Hint", {}, Text) && !Text.empty()) return Text;
    if (UnicodeString Text = PinHint(u"Action"); !Text.empty()) return Text;
    // The menu's hint serves as the main text only when the left button opens a menu.
    if (HasContextMenu(TMouseButton::mbLeft))
        return FPopupMenu ? FPopupMenu->Hint() : PinHint(u"ContextMenu");
    return {};
}

UnicodeString TVOZControl::GetContextMenuHint()
{
    if (HasPopupMenu(TMouseButton::mbRight)) return FPopupMenu->Hint();
    if (const auto Menu = FindMenuService()) {
        // A service without a right-button menu settles the matter with an empty hint; the
        // ContextMenu pin is asked only if there is no service or it offers no hint.
        if (!Menu->HasMenu(TMouseButton::mbRight)) return {};
        if (TInterfacePtr<IVOZBindingServiceHint> Hint; Supports(Menu, Hint)) return Hint->GetHint();
    }
    return PinHint(u"ContextMenu");
}

void TVOZControl::GetHint(TVOZHintData& AData, const TPoint&)
{
    AData.Text = GetHintText();
    AData.SecondExtraText = GetContextMenuHint();
}

// ---- Storage ----

void TVOZControl::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    ASchema->LoadObject(this, ANode);
}

void TVOZControl::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    // A shared control is written as a link by name, any other with its class and name. The
    // properties follow in both cases.
    if (IsShared()) {
        Attributes->SetValue(u"link", Name());
    } else {
        Attributes->SetValue(u"class", TVOZSchema::GetClassShortName(ClassType()));
        Attributes->SetValue(u"name", Name());
    }
    ASchema->SaveObject(this, ANode);
}

// ---- Published ----

void TVOZControl::SetBlendingMode(TZOLBlendMode AValue)
{
    if (AValue == FBlendingMode) return;
    FBlendingMode = AValue;
    FreeResources();
    Invalidate();
}

void TVOZControl::SetBlendingModeOpacity(Integer AValue)
{
    // Clamping comes before the comparison, so setting 300 on an opacity of 255 counts as no
    // change and repaints nothing.
    AValue = std::clamp(AValue, 0, 255);
    if (AValue == FBlendingModeOpacity) return;
    FBlendingModeOpacity = AValue;
    FreeResources();
    Invalidate();
}

void TVOZControl::SetColor(TZOLResourceColor* AValue)
{
    // FColor stays the control's own object, which the destructor deletes; AValue itself is not
    // kept here.
    FColor->Assign(AValue);
}

void TVOZControl::SetCursor(SmallInt AValue)
{
    if (AValue == FCursor) return;
    FCursor = AValue;
    // The form needs to refresh the cursor only while the mouse is over this control; otherwise
    // the new value waits for the next hover.
    if (IsHot())
        if (auto* Form = dynamic_cast<TControl*>(GetForm())) Form->Perform(CM_CURSORCHANGED, 0, 0);
}

void TVOZControl::SetFlipHorizontally(bool AValue)
{
    if (AValue == FFlipHorizontally) return;
    FFlipHorizontally = AValue;
    FreeResources();
    Invalidate();
}

void TVOZControl::SetFlipVertically(bool AValue)
{
    if (AValue == FFlipVertically) return;
    FFlipVertically = AValue;
    FreeResources();
    Invalidate();
}

void TVOZControl::SetFont(TVOZFont* AValue)
{
    FFont->Assign(AValue);
}

void TVOZControl::SetPopupMenu(TZOLPopupMenu* AValue)
{
    (void)zoComponentFieldSet(FPopupMenu, this, AValue);
}

// Takes the field by reference, so one routine serves all six events. A field set here is cleared
// again by Notification when its handler is removed.
void TVOZControl::SetEventHandler(TVOZEventHandler*& AField, TVOZEventHandler* AValue)
{
    (void)zoComponentFieldSet(AField, this, AValue);
}

void TVOZControl::SetOnClick(TVOZEventHandler* AValue)
{
    SetEventHandler(FOnClick, AValue);
}

void TVOZControl::SetOnMouseDown(TVOZEventHandler* AValue)
{
    SetEventHandler(FOnMouseDown, AValue);
}

void TVOZControl::SetOnMouseEnter(TVOZEventHandler* AValue)
{
    SetEventHandler(FOnMouseEnter, AValue);
}

void TVOZControl::SetOnMouseLeave(TVOZEventHandler* AValue)
{
    SetEventHandler(FOnMouseLeave, AValue);
}

void TVOZControl::SetOnMouseMove(TVOZEventHandler* AValue)
{
    SetEventHandler(FOnMouseMove, AValue);
}

void TVOZControl::SetOnMouseUp(TVOZEventHandler* AValue)
{
    SetEventHandler(FOnMouseUp, AValue);
}

// ---- TVOZActionServiceBindings ----

RTL_DEFINE_CLASS(TVOZActionServiceBindings);

// The client is the owner, seen through its interface. The result is null when the owner does not
// implement it, so callers test it first.
IVOZActionServiceClient* TVOZActionServiceBindings::Client() const
{
    return dynamic_cast<IVOZActionServiceClient*>(Owner());
}

void TVOZActionServiceBindings::PinChanged(const UnicodeString& APinName)
{
    // The base class handles the change first, so the client is told about a new action after the
    // bindings have processed it.
    TVOZBindings::PinChanged(APinName);
    if (zoSameText(APinName, u"Action"))
        if (IVOZActionServiceClient* Target = Client()) Target->ActionServiceChanged();
}

void TVOZActionServiceBindings::ResetState()
{
    // During destruction the owner may be partly torn down already, so it is not called back.
    if (IsDestroying()) return;
    if (IVOZActionServiceClient* Target = Client()) Target->ActionServiceReset();
}
