/*
 * Runs the tree of layout items: it publishes their properties, links parents and children, and
 * places, hit tests and paints them. Changes travel up: a setter calls Changed, ancestors drop
 * cached results when size or structure is concerned, and the root collects the flags until no
 * update is open. Placement travels down: SetBoundsConstrained on the root leads to SetBounds and
 * then Realign, where the calculator works on the children. Bits in FState link the two paths,
 * since Changed clears the marks for valid constraints and bounds and the next computation sets
 * them again. Painting walks the child list forward and hit testing walks it backward, so the list
 * order is also the stacking order.
 */
#include "VOZ.Layout.h"

#include "VOZ.Layout.Calculator.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <cmath>

// The four sizes are derived from FBounds, so they have no setter here and are not stored; Enabled
// and Visible go through their virtual setters.
RTL_PUBLISH(TVOZCustomVisualItem)
{
    P.Property(u"ActualHeight", &TVOZCustomVisualItem::ActualHeight).Stored(false);
    P.Property(u"ActualWidth", &TVOZCustomVisualItem::ActualWidth).Stored(false);
    P.Property(u"Enabled", &TVOZCustomVisualItem::Enabled, &TVOZCustomVisualItem::SetEnabled);
    P.Property(u"Height", &TVOZCustomVisualItem::Height).Stored(false);
    P.Property(u"Width", &TVOZCustomVisualItem::Width).Stored(false);
    P.Property(u"Visible", &TVOZCustomVisualItem::Visible, &TVOZCustomVisualItem::SetVisible);
}

RTL_REGISTER_CLASS(TVOZLayoutSize);

RTL_PUBLISH(TVOZLayoutCustomItem)
{
    P.Property(u"AllowResizeByHeight", &TVOZLayoutCustomItem::AllowResizeByHeight,
               &TVOZLayoutCustomItem::SetAllowResizeByHeight)
        .Default(true);
    P.Property(u"AllowResizeByWidth", &TVOZLayoutCustomItem::AllowResizeByWidth,
               &TVOZLayoutCustomItem::SetAllowResizeByWidth)
        .Default(true);
    P.Property(u"AutoSize", &TVOZLayoutCustomItem::AutoSize, &TVOZLayoutCustomItem::SetAutoSize)
        .Default(true);
    P.Property(u"LayoutDirection", &TVOZLayoutCustomItem::LayoutDirection,
               &TVOZLayoutCustomItem::SetLayoutDirection)
        .Default(TVOZLayoutDirection::ldDefault);
    P.Property(u"SizeMaximal", &TVOZLayoutCustomItem::SizeMaximal);
    P.Property(u"SizeMinimal", &TVOZLayoutCustomItem::SizeMinimal);
}

RTL_PUBLISH(TVOZLayoutItem)
{
    P.Property(u"Parent", &TVOZLayoutCustomItem::Parent, &TVOZLayoutCustomItem::SetParent).Stored(false);
    P.Property(u"Alignment", &TVOZLayoutCustomItem::Alignment, &TVOZLayoutCustomItem::SetAlignment)
        .Default(TVOZLayoutAlignment::laTop);
    P.Property(u"AlignmentLevel", &TVOZLayoutCustomItem::AlignmentLevel,
               &TVOZLayoutCustomItem::SetAlignmentLevel)
        .Default(0);
    P.Property(u"AlignmentMargins", &TVOZLayoutCustomItem::AlignmentMargins);
    P.Property(u"AutoHide", &TVOZLayoutCustomItem::AutoHide, &TVOZLayoutCustomItem::SetAutoHide)
        .Default(false);
    P.Property(u"AutoHideParentSizeThreshold", &TVOZLayoutCustomItem::AutoHideParentSizeThreshold,
               &TVOZLayoutCustomItem::SetAutoHideParentSizeThreshold)
        .Default(0);
    P.Property(u"KeepAspectRatioOnResize", &TVOZLayoutCustomItem::KeepAspectRatioOnResize,
               &TVOZLayoutCustomItem::SetKeepAspectRatioOnResize)
        .Default(false);
    P.Property(u"ZOrder", &TVOZLayoutCustomItem::ZOrder, &TVOZLayoutCustomItem::SetZOrder).Stored(false);
}

RTL_PUBLISH(TVOZLayoutTexture)
{
    P.Property(u"TextureDrawingState", &TVOZLayoutTexture::TextureDrawingState,
               &TVOZLayoutTexture::SetTextureDrawingState)
        .Default(0);
    P.Property(u"Color", &TVOZLayoutTexture::Color);
    P.Property(u"Texture", &TVOZLayoutTexture::Texture);
}

RTL_REGISTER_CLASS(TVOZLayout);

// ---- TVOZCustomVisualItem ----

TVOZCustomVisualItem::TVOZCustomVisualItem(TComponent* AOwner) : TImplements(AOwner) {}

// Dropping the handler here also withdraws the free notification registered with it, while the
// item is still a complete object.
void TVOZCustomVisualItem::BeforeDestruction()
{
    SetOnResize(nullptr);
    TVOZComponent::BeforeDestruction();
}

Integer TVOZCustomVisualItem::ActualWidth() const
{
    return zoUnscaleByDpi(FBounds.Width(), FTargetDPI);
}

Integer TVOZCustomVisualItem::ActualHeight() const
{
    return zoUnscaleByDpi(FBounds.Height(), FTargetDPI);
}

void TVOZCustomVisualItem::SetBounds(const TRect& R)
{
    // Equal bounds end here, so neither the resize handler nor a repaint follows from placing an
    // item where it already is.
    if (R == FBounds) return;
    zoUpdating(*this, [&] {
        const TRect Old = FBounds;
        FBounds = R;
        BoundsChanged();
        // FWidthResized has to be set before DoResize, because the layout item's override reads it
        // to decide which side leads when it keeps a ratio. A mere move sets it to false and skips
        // DoResize.
        FWidthResized = Old.Width() != R.Width();
        if (FWidthResized || Old.Height() != R.Height()) DoResize();
        // The union covers the area the item left as well as the one it now fills; with the new
        // rectangle alone, the old picture would stay on the window.
        InvalidateRect(TRect::Union(Old, R), 0);
    });
}

TPoint TVOZCustomVisualItem::ClientToScreen(const TPoint& APoint)
{
    // FBounds is in window pixels, so adding its top-left corner turns an item point into a window
    // point: (5, 5) in an item at (100, 40) becomes (105, 45) before the window converts it.
    if (auto Converter = zoGetInterface<IVOZCoordsConverter>(GetForm()))
        return Converter->ClientToScreen(APoint + FBounds.TopLeft());
    return APoint;
}

TPoint TVOZCustomVisualItem::ScreenToClient(const TPoint& APoint)
{
    if (auto Converter = zoGetInterface<IVOZCoordsConverter>(GetForm()))
        return Converter->ScreenToClient(APoint) - FBounds.TopLeft();
    return APoint;
}

TRect TVOZCustomVisualItem::GetScreenBounds()
{
    const TRect R = GetClientRect();
    return {ClientToScreen(R.TopLeft()), ClientToScreen(R.BottomRight())};
}

bool TVOZCustomVisualItem::IsChild(TVOZCustomVisualItem*, bool) const
{
    return false;
}

TVOZCustomVisualItem* TVOZCustomVisualItem::AsVisualItem(TObject* AObject)
{
    return dynamic_cast<TVOZCustomVisualItem*>(AObject);
}

void TVOZCustomVisualItem::UpdateEnabledFromAccessibility()
{
    bool Value = true;
    // When the bindings give no answer the item counts as enabled, whatever the failed call left
    // in Value.
    if (!Bindings()->GetAccessibility(Value)) Value = true;
    SetEnabled(Value);
}

void TVOZCustomVisualItem::SetTargetDPI(Integer AValue)
{
    // Clamping comes before the comparison, so asking for 600 on an item already at 480 is no
    // change and sends no DpiChanged.
    AValue = std::clamp(AValue, 48, 480);
    if (AValue == FTargetDPI) return;
    zoUpdating(*this, [&] {
        FTargetDPI = AValue;
        DpiChanged();
    });
}

void TVOZCustomVisualItem::UpdateDPIFromParent()
{
    if (TVOZCustomVisualItem* AParent = GetParent()) SetTargetDPI(AParent->TargetDPI());
}

void TVOZCustomVisualItem::InvalidateClientRect(const TRect& R, Byte AFlags)
{
    TRect Moved = R;
    Moved.Offset(FBounds.Left, FBounds.Top);
    InvalidateRect(Moved, AFlags);
}

// The request climbs from parent to parent and stops at the first hidden one, so nothing inside a
// hidden container reaches the window. The root's override ends the climb.
void TVOZCustomVisualItem::InvalidateRect(const TRect& R, Byte AFlags)
{
    if (!FVisible || R.IsEmpty()) return;
    if (TVOZCustomVisualItem* AParent = GetParent()) AParent->InvalidateRect(R, AFlags);
}

void TVOZCustomVisualItem::MakeVisible(const TRect& R, Cardinal AFlags)
{
    if (!FVisible) return;
    if (TVOZCustomVisualItem* AParent = GetParent()) AParent->MakeVisible(R, AFlags);
}

void TVOZCustomVisualItem::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    // Colours are found through the published properties of class type, so an object the class
    // does not publish is not reached from here and needs its own call in an override.
    for (const TPropInfo* Prop : ClassType()->Properties())
        if (Prop->Kind() == TTypeKind::tkClass)
            if (auto Target = zoGetInterface<IZOLColorSchema>(Prop->GetObject(this)))
                Target->ApplyColorSchema(ASchema);
}

void TVOZCustomVisualItem::ResourceChanged(TObject*, TZOLResource*)
{
    DoResourceChanged();
}

void TVOZCustomVisualItem::DoResourceChanged()
{
    FreeResources();
    Invalidate();
}

void TVOZCustomVisualItem::SetDefaults()
{
    Bindings()->Clear();
}

// The free notification follows the pointer: it is withdrawn from the old handler and asked of the
// new one. Notification then clears FOnResize when the handler dies first, so DoResize never runs
// a freed handler.
void TVOZCustomVisualItem::SetOnResize(TVOZEventHandler* AValue)
{
    if (AValue == FOnResize) return;
    if (FOnResize) FOnResize->RemoveFreeNotification(this);
    FOnResize = AValue;
    if (FOnResize) FOnResize->FreeNotification(this);
}

void TVOZCustomVisualItem::BoundsChanged()
{
    FreeResources();
    TVOZDesigner::NotifyObjectChanged(this);
}

void TVOZCustomVisualItem::DoResize()
{
    if (FOnResize) FOnResize->Execute(this);
}

void TVOZCustomVisualItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TVOZComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FOnResize) FOnResize = nullptr;
}

// ---- TVOZLayoutSize ----

Integer TVOZLayoutSize::GetWidth() const
{
    // The larger of the stored value and the bound wins: a width of 20 with a bound of 32 reads as
    // 32, a width of 50 stays 50. The stored value itself is not altered.
    return std::max(TZOLSize::GetWidth(), FLowerBound.cx);
}

Integer TVOZLayoutSize::GetHeight() const
{
    return std::max(TZOLSize::GetHeight(), FLowerBound.cy);
}

void TVOZLayoutSize::SetLowerBound(const TSize& AValue)
{
    // No change event is raised here, so the caller has to report the size change, as
    // TextureChanged does through DoResourceChanged.
    FLowerBound = AValue;
}

// ---- TVOZLayoutCustomItem ----

TVOZLayoutCustomItem::TVOZLayoutCustomItem()
    : TImplements(nullptr),
      FAlignmentMargins(TZOLRect::Create(TNotifyEvent(this, &TVOZLayoutCustomItem::SizeChanged))),
      FSizeMaximal(TVOZLayoutSize::Create(TNotifyEvent(this, &TVOZLayoutCustomItem::SizeChanged))),
      FSizeMinimal(TVOZLayoutSize::Create(TNotifyEvent(this, &TVOZLayoutCustomItem::SizeChanged)))
{
    FVisible = true;
    ResetProperties();
}

TVOZLayoutCustomItem::~TVOZLayoutCustomItem()
{
    // The loop ends because a child being deleted takes itself out of this list in
    // BeforeDestruction. RemoveChild resets FChildren with the last child, which is why the
    // pointer is tested again on each round.
    if (FChildren) {
        // Children leave the list as they go, so that the list is freed with the last of them.
        while (FChildren && !FChildren->empty())
            delete FChildren->back();
    }
    delete FSizeMinimal;
    delete FSizeMaximal;
    delete FAlignmentMargins;
}

// The item leaves its parent before its destructor runs, so the parent's list holds no pointer to
// a half-destroyed object. FParent stays set during RemoveChild and is cleared afterwards.
void TVOZLayoutCustomItem::BeforeDestruction()
{
    TVOZCustomVisualItem::BeforeDestruction();
    if (FParent) {
        TVOZLayoutCustomItem* Old = FParent;
        Old->RemoveChild(this);
        FParent = nullptr;
    }
}

std::vector<TVOZLayoutCustomItem*>& TVOZLayoutCustomItem::Children()
{
    // The list is made on first use, so leaf items carry just a null pointer; GetCount treats that
    // as zero children.
    if (!FChildren) FChildren = std::make_unique<std::vector<TVOZLayoutCustomItem*>>();
    return *FChildren;
}

Integer TVOZLayoutCustomItem::IndexOf(const TVOZLayoutCustomItem* AItem) const
{
    if (!FChildren) return -1;
    const auto It = std::find(FChildren->begin(), FChildren->end(), AItem);
    return It == FChildren->end() ? -1 : Integer(It - FChildren->begin());
}

bool TVOZLayoutCustomItem::IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const
{
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I) == AItem || (ARecursive && GetItem(I)->IsChild(AItem, true))) return true;
    return false;
}

// A search that fails sets AItem to null at each level, but a later sibling that matches fills it
// again, so the value is meaningful once the outermost call returns.
bool TVOZLayoutCustomItem::FindByName(const UnicodeString& AName, TVOZLayoutCustomItem*& AItem)
{
    if (SameText(Name(), AName)) {
        AItem = this;
        return true;
    }
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I)->FindByName(AName, AItem)) return true;
    AItem = nullptr;
    return false;
}

// ---- Tree ----

TComponent* TVOZLayoutCustomItem::GetForm()
{
    return FParent ? FParent->GetForm() : nullptr;
}

TVOZLayout* TVOZLayoutCustomItem::GetRootLayout()
{
    return FParent ? FParent->GetRootLayout() : nullptr;
}

bool TVOZLayoutCustomItem::CanSetParent(TVOZLayoutCustomItem* ANewParent) const
{
    // An unchanged parent is refused too, which makes a repeated SetParent free of notifications.
    // Refusing descendants keeps the tree free of cycles, on which the recursive walks up and down
    // would never end. Null is accepted for an item that has a parent and detaches it.
    if (ANewParent == FParent || ANewParent == this) return false;
    return !ANewParent || !IsChild(ANewParent, true);
}

void TVOZLayoutCustomItem::SetParent(TVOZLayoutCustomItem* AValue)
{
    if (!CanSetParent(AValue)) return;
    // The item moves between trees: both roots hold their notifications until it has moved.
    TVOZLayout* OldRoot = GetRootLayout();
    // Both roots are looked up before the move. The item's own BeginUpdate and EndUpdate search
    // for the root on each call, so a pair around the move would open the old root and close the
    // new one.
    TVOZLayout* NewRoot = AValue ? AValue->GetRootLayout() : nullptr;
    // Within one tree the root is kept once, so it is bracketed by a single pair of calls.
    if (NewRoot == OldRoot) NewRoot = nullptr;
    const auto Bracket = [&](bool ABegin) {
        for (TVOZLayout* Root : {OldRoot, NewRoot})
            if (Root) ABegin ? Root->BeginUpdate() : Root->EndUpdate();
    };
    Bracket(true);
    try {
        if (FParent) {
            TVOZLayoutCustomItem* Old = FParent;
            // FParent is cleared before the old parent is told, and set before the new one is, so
            // both see the item's final link. UpdateDPIFromParent also needs the new link.
            FParent = nullptr;
            Old->RemoveChild(this);
        }
        if (AValue) {
            FParent = AValue;
            AValue->AddChild(this);
            UpdateDPIFromParent();
        }
        FreeResources();
        Changed(voLayoutStructure);
    } catch (...) {
        // The roots must be closed on failure as well; an update count left above zero would hold
        // back their notifications for good.
        Bracket(false);
        throw;
    }
    Bracket(false);
}

void TVOZLayoutCustomItem::AddChild(TVOZLayoutCustomItem* AItem)
{
    Children().push_back(AItem);
    // While the children are loading, renumbering after each one is skipped; Loaded does it once
    // for the whole list.
    if (!HasState(sfChildrenLoading)) TVOZLayoutAlignHelper::RenumberLevels(this);
    Changed(voLayoutStructure);
}

void TVOZLayoutCustomItem::RemoveChild(TVOZLayoutCustomItem* AItem)
{
    if (!FChildren) return;
    std::erase(*FChildren, AItem);
    if (FChildren->empty()) FChildren.reset();
    if (!HasState(sfChildrenLoading)) TVOZLayoutAlignHelper::RenumberLevels(this);
    // A container that is being destroyed sends no change, as its children leave one by one and no
    // new placement of it is wanted.
    if (!(ComponentState().Contains(TComponentStateItem::csDestroying))) Changed(voLayoutStructure);
}

void TVOZLayoutCustomItem::MoveChild(TVOZLayoutCustomItem* AItem, Integer ANewIndex)
{
    const Integer Index = IndexOf(AItem);
    if (Index < 0) return;
    // The new index is the place the item has afterwards, not a gap in the old list. With A, B, C,
    // D, moving A to 2 first leaves B, C, D and then gives B, C, A, D. Values out of range go to
    // the nearest end.
    ANewIndex = std::clamp(ANewIndex, 0, GetCount() - 1);
    if (Index == ANewIndex) return;
    auto& List = *FChildren;
    List.erase(List.begin() + Index);
    List.insert(List.begin() + ANewIndex, AItem);
    Changed(voLayoutStructure);
}

Integer TVOZLayoutCustomItem::ZOrder() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

void TVOZLayoutCustomItem::SetZOrder(Integer AValue)
{
    if (FParent) FParent->MoveChild(this, AValue);
}

// ---- Alignment ----

void TVOZLayoutCustomItem::SetAlignment(TVOZLayoutAlignment AValue)
{
    if (AValue == FAlignment) return;
    zoUpdating(*this, [&] {
        FAlignment = AValue;
        // The old level belonged to the old alignment, so the item starts at level 0 of the new
        // one. While loading, the level is simply set to 0, so a stored level has to be assigned
        // after the alignment or it is lost.
        if (HasState(sfChildrenLoading) || !TVOZLayoutAlignHelper::MoveToLevel(this, 0)) FAlignmentLevel = 0;
        if (FParent && !HasState(sfChildrenLoading)) TVOZLayoutAlignHelper::RenumberLevels(FParent);
        Changed(voLayoutStructure);
    });
}

void TVOZLayoutCustomItem::SetAlignmentLevel(Integer AValue)
{
    if (AValue == FAlignmentLevel) return;
    // While loading, the value is taken as it is, without moving siblings and without a report.
    if (HasState(sfChildrenLoading)) {
        FAlignmentLevel = AValue;
        return;
    }
    if (TVOZLayoutAlignHelper::MoveToLevel(this, AValue)) FParent->Changed(voLayoutStructure);
}

TRect TVOZLayoutCustomItem::GetMarginsScaled() const
{
    // Each side is scaled on its own: a margin of 8 becomes 12 pixels at 144 DPI. The result holds
    // four distances, not a rectangle with a position.
    const TRect& M = FAlignmentMargins->Value();
    return {voLayoutScale(M.Left, TargetDPI()), voLayoutScale(M.Top, TargetDPI()),
            voLayoutScale(M.Right, TargetDPI()), voLayoutScale(M.Bottom, TargetDPI())};
}

void TVOZLayoutCustomItem::SetLayoutDirection(TVOZLayoutDirection AValue)
{
    if (AValue == FLayoutDirection) return;
    FLayoutDirection = AValue;
    Changed(voLayoutStructure);
}

// ---- Sizing ----

namespace {

// Shared by the sizing setters: an equal value does nothing, any other is stored before Changed
// drops the cached constraints, so the next calculation sees it.
template <class T> void SetSizing(TVOZLayoutCustomItem* AItem, T& AField, T AValue)
{
    if (AField == AValue) return;
    AField = AValue;
    AItem->Changed(voLayoutSize);
}

} // namespace

void TVOZLayoutCustomItem::SetAllowResizeByHeight(bool AValue)
{
    SetSizing(this, FAllowResizeByHeight, AValue);
}

void TVOZLayoutCustomItem::SetAllowResizeByWidth(bool AValue)
{
    SetSizing(this, FAllowResizeByWidth, AValue);
}

void TVOZLayoutCustomItem::SetAutoHide(bool AValue)
{
    SetSizing(this, FAutoHide, AValue);
}

void TVOZLayoutCustomItem::SetAutoHideParentSizeThreshold(Integer AValue)
{
    // The limit is applied before the comparison, so -5 on a threshold of 0 is no change.
    SetSizing(this, FAutoHideParentSizeThreshold, std::max(AValue, 0));
}

void TVOZLayoutCustomItem::SetAutoSize(bool AValue)
{
    SetSizing(this, FAutoSize, AValue);
}

void TVOZLayoutCustomItem::SetClipChildren(bool AValue)
{
    SetSizing(this, FClipChildren, AValue);
}

void TVOZLayoutCustomItem::SetKeepAspectRatioOnResize(bool AValue)
{
    SetSizing(this, FKeepAspectRatioOnResize, AValue);
}

void TVOZLayoutCustomItem::SizeChanged(TObject*)
{
    Changed(voLayoutSize);
}

void TVOZLayoutCustomItem::RequestSize(const TSize& ASize)
{
    FRequestedSize = ASize;
    // The flag keeps SetBounds from taking its shortcut when the slot is the same, so the request
    // is used even if the bounds do not move.
    SetState(sfSizeRequested, true);
    Changed(voLayoutSize);
}

void TVOZLayoutCustomItem::ResetRememberedSizes()
{
    FRememberedSize = {};
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->ResetRememberedSizes();
}

bool TVOZLayoutCustomItem::HasAspectRatioItems() const
{
    if (FKeepAspectRatioOnResize) return true;
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I)->HasAspectRatioItems()) return true;
    return false;
}

bool TVOZLayoutCustomItem::GetMinimalSizeRatio(double& ARatio) const
{
    // A minimal size of 200 x 100 gives 2.0. With either side below 1 there is no ratio, the
    // result is false and ARatio is left as it was, which also avoids a division by zero.
    const Integer W = FSizeMinimal->GetWidth();
    const Integer H = FSizeMinimal->GetHeight();
    if (W < 1 || H < 1) return false;
    ARatio = double(W) / H;
    return true;
}

void TVOZLayoutCustomItem::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    // The cached copy is good until Changed or ResetCalculated clears the flag. Code that alters
    // anything the calculation reads must go through one of them, or callers keep getting the old
    // limits.
    if (!HasState(sfConstraintsCached)) {
        CalcSizeConstraints(FConstraints);
        SetState(sfConstraintsCached, true);
    }
    AConstraints = FConstraints;
}

// Works downwards through the whole subtree, unlike Changed, which clears the same flags on the
// item and its ancestors.
void TVOZLayoutCustomItem::ResetCalculated()
{
    SetState(sfConstraintsCached | sfBoundsCalculated, false);
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->ResetCalculated();
}

bool TVOZLayoutCustomItem::IsLayoutLocked() const
{
    if (TVOZLayoutCalculator::IsLocked()) return true;
    return FParent && FParent->IsLayoutLocked();
}

TVOZLayoutCalculator* TVOZLayoutCustomItem::GetCalculatorClass() const
{
    return TVOZLayoutCalculator::Default();
}

void TVOZLayoutCustomItem::ResetProperties()
{
    FAlignment = TVOZLayoutAlignment::laTop;
    FAlignmentLevel = 0;
    FAlignmentMargins->SetValue({});
    FAllowResizeByHeight = true;
    FAllowResizeByWidth = true;
    FSizeMaximal->SetValue({});
    FSizeMinimal->SetValue({});
    FRequestedSize = {};
    FRememberedSize = {};
    FAutoSize = true;
    FVisible = true;
}

// ---- Placement ----

void TVOZLayoutCustomItem::SetBounds(const TRect& R)
{
    const TRect M = GetMarginsScaled();
    // The slot shrinks by the margins: (0, 0, 200, 100) with 10 on each side gives (10, 10, 190,
    // 90). FBounds therefore holds the item without its margins.
    const TRect Deflated(voLayoutAdd(R.Left, M.Left), voLayoutAdd(R.Top, M.Top),
                         voLayoutAdd(R.Right, -M.Right), voLayoutAdd(R.Bottom, -M.Bottom));
    // The shortcut needs three things: the same rectangle, a placement still valid and no open
    // size request. After a change below, the flag is cleared and the children are placed again
    // even though this rectangle is the same.
    if (Deflated == FBounds && (FState & (sfBoundsCalculated | sfSizeRequested)) == sfBoundsCalculated)
        return;
    zoUpdating(*this, [&] {
        // Set before the base call, because DoResize may request a size and so clear the flag
        // again; setting it afterwards would hide that the item needs another placement.
        SetState(sfBoundsCalculated, true);
        // Read before the base call, so that a request first made by DoResize during this
        // placement survives for the next one. A request that was already open is used up here,
        // and Changed then drops the constraints computed while it stood.
        const bool Requested = HasState(sfSizeRequested);
        TVOZCustomVisualItem::SetBounds(Deflated);
        Realign();
        if (Requested) {
            SetState(sfSizeRequested, false);
            Changed(voLayoutSize);
        }
    });
}

void TVOZLayoutCustomItem::Realign()
{
    if (GetCount() > 0) TVOZLayoutCalculator::Execute(GetCalculatorClass(), this, GetBounds());
    // The overflow flag compares the children's bounds with this item's, so it has to follow their
    // placement.
    UpdateOverflow();
}

void TVOZLayoutCustomItem::UpdateOverflow()
{
    SetState(sfChildrenOverflow, ChildrenOverflow(FBounds));
}

bool TVOZLayoutCustomItem::ChildrenOverflow(const TRect& R) const
{
    for (Integer I = 0; I < GetCount(); ++I) {
        const TVOZLayoutCustomItem* Child = GetItem(I);
        if (!Child->Visible()) continue;
        const TRect B = Child->GetBounds();
        if (B.Left < R.Left || B.Top < R.Top || B.Right > R.Right || B.Bottom > R.Bottom) return true;
        // A child that overflows without clipping may draw beyond this item too, so its flag is
        // passed on without measuring how far it reaches. Its flag is current, since its own
        // placement updated it.
        if (!Child->ClipChildren() && Child->HasState(sfChildrenOverflow)) return true;
    }
    return false;
}

// ---- Changes ----

void TVOZLayoutCustomItem::Changed(Byte AFlags, TVOZLayoutCustomItem* ASource)
{
    // The source is fixed at the first call and handed up, so ancestors can tell a child's change
    // from their own and do not invalidate their larger areas.
    if (!ASource) ASource = this;
    // Every ancestor loses its cached constraints and placement on the way up, because its size
    // may depend on this item; siblings keep theirs.
    if (AFlags & (voLayoutSize | voLayoutStructure))
        SetState(sfConstraintsCached | sfBoundsCalculated, false);
    if (AFlags & voLayoutStructure) TVOZDesigner::NotifyObjectChanged(this);
    if (FParent) FParent->Changed(AFlags, ASource);
    if ((AFlags & voLayoutRepaint) && ASource == this) Invalidate();
}

void TVOZLayoutCustomItem::SetState(Byte AFlag, bool AValue) noexcept
{
    // AFlag may combine several bits: clearing 3 in a state of 7 leaves 4.
    FState = AValue ? Byte(FState | AFlag) : Byte(FState & ~AFlag);
}

// ---- State ----

void TVOZLayoutCustomItem::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    zoUpdating(*this, [&] {
        FEnabled = AValue;
        if (FParent) FParent->ChildEnabledChanged(this);
        Changed(voLayoutRepaint);
    });
}

void TVOZLayoutCustomItem::SetVisible(bool AValue)
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    // The parent gets AValue by reference and may overrule it, so the comparison with the current
    // state has to come after this call.
    if (FParent) FParent->ChildVisibilityChanging(this, AValue);
    if (AValue == FVisible) return;
    zoUpdating(*this, [&] {
        FVisible = AValue;
        // FVisible must already hold the new value, since this step uses it to choose between
        // asking for the remembered size and storing the current one.
        UpdateSizeForVisibility();
        Changed(voLayoutStructure);
        if (FParent) FParent->ChildVisibilityChanged(this);
        if (!AValue) FreeResources();
    });
}

void TVOZLayoutCustomItem::RememberSize()
{
    if (!HasState(sfStateLoading)) FRememberedSize = {FBounds.Width(), FBounds.Height()};
}

void TVOZLayoutCustomItem::UpdateSizeForVisibility()
{
    // An item hidden at 300 x 80 asks for 300 x 80 when it is shown again. Under a locked layout
    // the size is neither stored nor requested.
    if (IsLayoutLocked()) return;
    if (FVisible)
        RequestSize(FRememberedSize);
    else
        RememberSize();
}

bool TVOZLayoutCustomItem::IsEnabledInTree()
{
    return FVisible && FEnabled && (!FParent || FParent->IsEnabledInTree());
}

bool TVOZLayoutCustomItem::IsVisibleInTree()
{
    return FVisible && (!FParent || FParent->IsVisibleInTree());
}

void TVOZLayoutCustomItem::BeginUpdate()
{
    if (TVOZLayout* Root = GetRootLayout()) Root->BeginUpdate();
}

void TVOZLayoutCustomItem::EndUpdate()
{
    if (TVOZLayout* Root = GetRootLayout()) Root->EndUpdate();
}

void TVOZLayoutCustomItem::InvalidateRect(const TRect& R, Byte AFlags)
{
    TRect Area = R;
    // Mirrors the clipping in Paint: what lies outside the bounds is not drawn, so it need not be
    // invalidated. An empty intersection ends in the base method.
    if (FClipChildren && HasState(sfChildrenOverflow)) Area = TRect::Intersect(Area, FBounds);
    TVOZCustomVisualItem::InvalidateRect(Area, AFlags);
}

void TVOZLayoutCustomItem::CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList)
{
    // A hidden or disabled child is skipped with its whole subtree. The item does not add itself;
    // that is left to overrides.
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I)->IsVisibleAndEnabled()) GetItem(I)->CollectFocusable(AList);
}

void TVOZLayoutCustomItem::FreeResources()
{
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->FreeResources();
}

void TVOZLayoutCustomItem::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->ApplyColorSchema(ASchema);
    TVOZCustomVisualItem::ApplyColorSchema(ASchema);
}

void TVOZLayoutCustomItem::InvalidateControls()
{
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->InvalidateControls();
}

void TVOZLayoutCustomItem::DpiChanged()
{
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->UpdateDPIFromParent();
    Changed(voLayoutRepaint | voLayoutSize);
}

void TVOZLayoutCustomItem::DoResourceChanged()
{
    Changed(voLayoutRepaint | voLayoutSize);
    TVOZCustomVisualItem::DoResourceChanged();
}

void TVOZLayoutCustomItem::DoResize()
{
    TVOZCustomVisualItem::DoResize();
    double Ratio = 0;
    // With a ratio of 2, a width changed to 300 asks for 300 x 150; if just the height changed, to
    // 100, it asks for 200 x 100. The size is requested rather than set because a placement is
    // running, and a size that already fits makes no request, so the correction comes to rest.
    if (!FKeepAspectRatioOnResize || !GetMinimalSizeRatio(Ratio)) return;
    TSize Size{FBounds.Width(), FBounds.Height()};
    if (FWidthResized)
        Size.cy = Integer(std::lround(Size.cx / Ratio));
    else
        Size.cx = Integer(std::lround(Size.cy * Ratio));
    if (Size != TSize{FBounds.Width(), FBounds.Height()}) RequestSize(Size);
}

void TVOZLayoutCustomItem::SetName(const UnicodeString& ANewName)
{
    TVOZCustomVisualItem::SetName(ANewName);
    if (FParent) FParent->ChildRenamed(this);
}

void TVOZLayoutCustomItem::Loaded()
{
    TVOZCustomVisualItem::Loaded();
    TVOZLayoutAlignHelper::RenumberLevels(this);
    Changed(voLayoutStructure);
}

// ---- Hit testing ----

bool TVOZLayoutCustomItem::HitTest(TVOZHitTestInfo& AInfo)
{
    if (!FVisible) return false;
    const Integer R = HitTestSelf(AInfo.Point);
    // A point outside still goes on to the children when the item does not clip, since they may
    // reach beyond its bounds.
    if (R == 2 && FClipChildren) return false;
    // The item enters itself before the children are asked, so a deeper hit replaces it. For a
    // result of 0 the method may return false with Item set: the search goes on to the siblings
    // beneath, and callers should read Item and not rely on the return value alone.
    if (R != 2) AInfo.Item = this;
    if (R == 0) return HitTestChildren(AInfo);
    return HitTestChildren(AInfo) || R == 1;
}

Integer TVOZLayoutCustomItem::HitTestSelf(const TPoint& APoint)
{
    return FBounds.Contains(APoint) ? 0 : 2;
}

bool TVOZLayoutCustomItem::HitTestChildren(TVOZHitTestInfo& AInfo)
{
    // Backward, because later children are painted over earlier ones and should be hit first.
    for (Integer I = GetCount() - 1; I >= 0; --I)
        if (GetItem(I)->Visible() && GetItem(I)->HitTest(AInfo)) return true;
    return false;
}

// ---- Painting ----

void TVOZLayoutCustomItem::Paint(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    // Clipping is paid for when a child really reaches outside; otherwise the content is painted
    // directly.
    if (!FClipChildren || !HasState(sfChildrenOverflow)) return PaintContent(ARenderer, ALayer);
    TVOZSavedClip Saved = nullptr;
    // A false result means there is nothing to paint, and the clip is then not restored, as Saved
    // is used just after a successful call.
    if (!ARenderer->IntersectClip(FBounds, Saved)) return;
    PaintContent(ARenderer, ALayer);
    ARenderer->RestoreClip(Saved);
}

void TVOZLayoutCustomItem::PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I)->Visible()) GetItem(I)->Paint(ARenderer, ALayer);
}

void TVOZLayoutCustomItem::PaintTo(TVOZRenderBuffer* ARenderer, const TPoint& APoint)
{
    // The origin moves by the difference: an item at (50, 20) painted at (10, 10) shifts it by
    // (-40, -10). Each layer then runs through the whole subtree, so every foreground lies over
    // all backgrounds.
    const TPoint Origin = ARenderer->MoveOrigin(APoint.X - FBounds.Left, APoint.Y - FBounds.Top);
    Paint(ARenderer, 0);
    Paint(ARenderer, 1);
    ARenderer->RestoreOrigin(Origin);
}

// ---- TVOZLayoutTexture ----

TVOZLayoutTexture::TVOZLayoutTexture()
    : FColor(CreateResourceColor(this, claNone)), FTexture(TVOZTexture::Create(this))
{
    FTexture->OnChange = TNotifyEvent(this, &TVOZLayoutTexture::TextureChanged);
}

TVOZLayoutTexture::~TVOZLayoutTexture()
{
    FreeAndNil(FMaskBuffer);
    // Unhooked before the deletion, so that a change raised by the dying texture cannot call into
    // this item while it is being destroyed.
    FTexture->OnChange = {};
    delete FTexture;
    delete FColor;
}

void TVOZLayoutTexture::RegisterPins()
{
    TVOZLayoutItem::RegisterPins();
    Bindings()->RegisterPropertyPin(u"State", u"TextureDrawingState", 0);
    // CanAutoHide looks this pin up by the same name, so the two must be renamed together.
    Bindings()->RegisterPropertyPin(u"Visibility", u"Visible", 0);
}

void TVOZLayoutTexture::SetTextureDrawingState(Integer AValue)
{
    if (AValue == FTextureDrawingState) return;
    FTextureDrawingState = AValue;
    Changed(voLayoutRepaint);
}

void TVOZLayoutTexture::TextureChanged(TObject*)
{
    const TSize Frame = FTexture->GetFrameSize();
    // The frame size is in pixels, while the minimal size is kept in 96-DPI units: a 48 pixel
    // frame at 144 DPI gives a bound of 32.
    SizeMinimal()->SetLowerBound(
        {zoUnscaleByDpi(Frame.cx, TargetDPI()), zoUnscaleByDpi(Frame.cy, TargetDPI())});
    DoResourceChanged();
}

void TVOZLayoutTexture::ApplyMinimalSize(TVOZSizeConstraints& AConstraints)
{
    // The constraints are in pixels, so the frame size goes in unscaled, and the inherited step
    // can then raise the minimum further.
    const TSize Frame = FTexture->GetFrameSize();
    AConstraints.MinWidth = std::max(AConstraints.MinWidth, Frame.cx);
    AConstraints.MinHeight = std::max(AConstraints.MinHeight, Frame.cy);
    TVOZLayoutItem::ApplyMinimalSize(AConstraints);
}

bool TVOZLayoutTexture::CanAutoHide() const
{
    // An item whose visibility is driven by a binding is left out of automatic hiding, so the two
    // do not compete for the same state.
    return !Bindings()->HasLink(u"Visibility");
}

void TVOZLayoutTexture::DpiChanged()
{
    // The texture changes its DPI first, so the frame size is already the new one when the
    // inherited method reports the size change.
    FTexture->SetTargetDPI(TargetDPI());
    TVOZLayoutItem::DpiChanged();
}

Integer TVOZLayoutTexture::HitTestSelf(const TPoint& APoint)
{
    // A mask gives a solid hit or none and so can end the search. A transparent texture counts as
    // outside, yet its children can still be hit unless it clips them. Opaque falls back to the
    // plain test of the bounds.
    switch (FTexture->GetHitTestMode()) {
    case TZOLSkinImageHitTestMode::ihtmMask:
        return FTexture->HitTestMask(FBounds, APoint) ? 1 : 2;
    case TZOLSkinImageHitTestMode::ihtmTransparent:
        return 2;
    case TZOLSkinImageHitTestMode::ihtmOpaque:
        break;
    }
    return TVOZLayoutItem::HitTestSelf(APoint);
}

void TVOZLayoutTexture::PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    if (ALayer == 0) {
        // The colour lies under the texture and is skipped for claNone and claDefault, which stand
        // for no fill.
        if (const TAlphaColor Fill = FColor->GetValue(); Fill != claNone && Fill != claDefault)
            ARenderer->FillRectangle(FBounds, Fill);
        ARenderer->DrawTexture(FBounds, FTexture, FTextureDrawingState, 255);
    }
    TVOZLayoutItem::PaintContent(ARenderer, ALayer);
    // The cover frame is drawn after the children in the foreground layer, so it lies over
    // everything inside the item.
    if (ALayer == 1 && FTexture->IsValidFrame(FTexture->GetCoverFrameIndex()))
        ARenderer->DrawTexture(FBounds, FTexture, FTexture->GetCoverFrameIndex(), 255);
}

bool TVOZLayoutTexture::PaintMaskedContent(TVOZRenderBuffer* ARenderer, const TRect& R, Integer ALayer)
{
    // With a mask mode other than tmmApplyToAll, the background layer is painted unmasked and the
    // mask acts on layer 1 alone.
    const bool Masked =
        FTexture->HasMask() && (FTexture->GetMaskMode() == TVOZTextureMaskMode::tmmApplyToAll || ALayer == 1);
    if (!Masked) return false;
    PaintMasked(
        ARenderer, R, FTexture, FTexture->GetMaskFrameIndex(), FMaskBuffer, true, ALayer, nullptr,
        [this](TVOZRenderBuffer* ABuffer, Integer ALayerToPaint) { PaintContent(ABuffer, ALayerToPaint); });
    return true;
}

void TVOZLayoutTexture::Paint(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    if (!PaintMaskedContent(ARenderer, FBounds, ALayer)) TVOZLayoutItem::Paint(ARenderer, ALayer);
}

void TVOZLayoutTexture::FreeResources()
{
    // BoundsChanged calls this on each move or resize, so a mask buffer of the old size is not
    // kept.
    FreeAndNil(FMaskBuffer);
    TVOZLayoutItem::FreeResources();
}

// ---- TVOZLayout ----

TVOZLayout::TVOZLayout(TComponent* AForm) : FForm(AForm)
{
    // The base constructor has already reset the properties, but a virtual call there cannot reach
    // this class, so laClient is applied here.
    ResetProperties();
}

TVOZLayout::~TVOZLayout()
{
    // From here Flush can no longer call the window: the handler is gone, and the raised count
    // keeps it from getting that far while the tree is taken down.
    OnChanged = {};
    ++FUpdateCount;
}

void TVOZLayout::ResetProperties()
{
    TVOZLayoutCustomItem::ResetProperties();
    SetAlignment(TVOZLayoutAlignment::laClient);
}

bool TVOZLayout::IsVisibleInTree()
{
    // The window decides here, not the Visible flags; without a window that answers, the whole
    // tree counts as not visible.
    const auto Window = zoGetInterface<IVOZLayoutWindow>(FForm);
    return Window && Window->LayoutIsVisible();
}

void TVOZLayout::InvalidateRect(const TRect& R, Byte AFlags)
{
    if (R.IsEmpty()) return;
    if (const auto Window = zoGetInterface<IVOZLayoutWindow>(FForm)) Window->LayoutInvalidate(R, AFlags);
}

void TVOZLayout::EndUpdate()
{
    // The count never falls below zero, so an extra call cannot unbalance later pairs. Flush
    // itself checks whether an outer update is still open.
    if (FUpdateCount > 0) --FUpdateCount;
    Flush();
}

void TVOZLayout::Changed(Byte AFlags, TVOZLayoutCustomItem* ASource)
{
    TVOZLayoutCustomItem::Changed(AFlags, ASource);
    // Flags are merged: a repaint (1) and a structure change (4) within one update reach the
    // window as a single call with 5.
    FPendingFlags |= AFlags;
    Flush();
}

void TVOZLayout::Flush()
{
    if (FPendingFlags == 0 || FUpdateCount > 0) return;
    // The flags are cleared before the handler runs, so changes it causes start a new set, and a
    // nested Flush does not report the old ones again.
    const Byte Flags = std::exchange(FPendingFlags, Byte(0));
    if (OnChanged) OnChanged(this, Flags);
}

void TVOZLayout::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    zoUpdating(*this, [&] { TVOZLayoutCustomItem::ApplyColorSchema(ASchema); });
}

void TVOZLayout::LoadFromSchema(TZOLXMLNode* ANode, TVOZSchema* ALoader)
{
    // The reset and the load share one update, so the window does not react to the half-built
    // state in between.
    zoUpdating(*this, [&] {
        ResetProperties();
        TVOZLayoutCustomItem::LoadFromSchema(ANode, ALoader);
    });
}

void TVOZLayout::SetBoundsConstrained(const TRect& R)
{
    if (FUpdateCount > 0) return;
    TVOZSizeConstraints C;
    GetSizeConstraints(C);
    TRect Result = R;
    // Just the right and bottom edges move, so the top-left corner stays: from Left 100 with a
    // width of 300, a minimum of 400 puts Right at 500. A limit of 0 means none.
    if (C.MinWidth > 0 && Result.Width() < C.MinWidth) Result.Right = Result.Left + C.MinWidth;
    if (C.MinHeight > 0 && Result.Height() < C.MinHeight) Result.Bottom = Result.Top + C.MinHeight;
    // The maximum is applied after the minimum, so it wins where the two conflict.
    if (C.MaxWidth > 0 && Result.Width() > C.MaxWidth) Result.Right = Result.Left + C.MaxWidth;
    if (C.MaxHeight > 0 && Result.Height() > C.MaxHeight) Result.Bottom = Result.Top + C.MaxHeight;
    SetBounds(Result);
}
