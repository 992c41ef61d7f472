/*
 * Works out how small and how large a layout item may be, then places an item's children in its
 * rectangle. Limits rise from the children: CalcSizeConstraints merges theirs and then applies the
 * item's own minimum, margins and maximum. Placement runs downwards, from Execute through the
 * auto-hide pass to Calculate, which reads those limits and hands out rectangles with SetBounds. A
 * maximum of 0 means no limit, and many branches here depend on that.
 */
#include "VOZ.Layout.Calculator.h"

#include "ZOL.Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Int64 Limit = Int64(1) << 30;

[[nodiscard]] Integer Saturate(Int64 AValue)
{
    return Integer(std::clamp(AValue, -Limit, Limit));
}

using enum TVOZLayoutAlignment;
using enum TVOZLayoutDirection;

[[nodiscard]] bool IsVertical(TVOZLayoutDirection ADirection)
{
    return ADirection == ldVertical;
}

} // namespace

Integer voLayoutAdd(Integer A, Integer B)
{
    return Saturate(Int64(A) + B);
}

Integer voLayoutScale(Integer AValue, Integer ADpi)
{
    if (ADpi == 96) return Saturate(AValue);
    // Halves away from zero, as zoScaleByDpi rounds.
    const Int64 Product = Int64(AValue) * ADpi;
    // Integer division truncates towards zero, so a negative product is negated first: 5 at 144
    // DPI gives (720 + 48) / 96 = 8 and -5 gives -8, where -720 + 48 would give -7.
    const Int64 Rounded = Product >= 0 ? (Product + 48) / 96 : -((-Product + 48) / 96);
    return Saturate(Rounded);
}

// ---- Size constraints ----

void TVOZLayoutCustomItem::CalcSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    ++ConstraintCalculations;
    AConstraints.Reset();
    CalcAutoSize(AConstraints);
    ApplyMinimalSize(AConstraints);
    ApplyMaximalSize(AConstraints);
    if (FKeepAspectRatioOnResize && HasState(sfSizeRequested)) {
        AConstraints.MaxHeight = AConstraints.MinHeight;
        AConstraints.MaxWidth = AConstraints.MinWidth;
    }
}

// Merges the visible children in three groups: A for top and bottom, B for left and right, C for
// client. With a top child 20 high, a left one 50 and a client one 80, the minimal height is
// max(50, 80) + 20 = 100.
void TVOZLayoutCustomItem::CalcAutoSize(TVOZSizeConstraints& AConstraints)
{
    const TVOZLayoutDirection D = TVOZLayoutAlignHelper::GetEffectiveDirection(this);
    TVOZSizeConstraints A;
    TVOZSizeConstraints B;
    TVOZSizeConstraints C;
    bool Sides = false;
    bool Open = false;
    for (Integer I = 0; I < GetCount(); ++I) {
        TVOZLayoutCustomItem* Child = GetItem(I);
        if (!Child->Visible()) continue;
        TVOZSizeConstraints K;
        Child->GetSizeConstraints(K);
        switch (Child->Alignment()) {
        case laTop:
        case laBottom:
            // The missing maximum is taken from the minimum before auto-hide clears that minimum.
            // An auto-hide child 30 high thus adds 0 to the minimal height but 30 to the maximal
            // one; in the other order its 30 would be lost.
            if (K.MaxHeight == 0) K.MaxHeight = K.MinHeight;
            if (Child->AutoHide()) K.MinHeight = 0;
            A.MinWidth = std::max(A.MinWidth, K.MinWidth);
            A.MaxWidth = std::max(A.MaxWidth, K.MaxWidth);
            A.MaxHeight = voLayoutAdd(A.MaxHeight, K.MaxHeight);
            A.MinHeight = voLayoutAdd(A.MinHeight, K.MinHeight);
            break;
        case laLeft:
        case laRight:
            Sides = true;
            if (K.MaxWidth == 0) K.MaxWidth = K.MinWidth;
            if (Child->AutoHide()) K.MinWidth = 0;
            B.MaxHeight = std::max(B.MaxHeight, K.MaxHeight);
            B.MinHeight = std::max(B.MinHeight, K.MinHeight);
            B.MaxWidth = voLayoutAdd(B.MaxWidth, K.MaxWidth);
            B.MinWidth = voLayoutAdd(B.MinWidth, K.MinWidth);
            break;
        case laClient:
            Sides = true;
            if (Child->AutoHide()) K.MinWidth = K.MinHeight = 0;
            if (IsVertical(D)) {
                C.MinWidth = std::max(C.MinWidth, K.MinWidth);
                C.MaxWidth = std::max(C.MaxWidth, K.MaxWidth);
                C.MaxHeight = voLayoutAdd(C.MaxHeight, K.MaxHeight);
                C.MinHeight = voLayoutAdd(C.MinHeight, K.MinHeight);
                // One unlimited child makes the whole run unlimited. The sum cannot show it, as
                // maxima of 200 and 0 add up to 200, so this flag resets the total to 0 after the
                // loop.
                if (K.MaxHeight == 0) Open = true;
            } else {
                C.MinHeight = std::max(C.MinHeight, K.MinHeight);
                C.MaxHeight = std::max(C.MaxHeight, K.MaxHeight);
                C.MaxWidth = voLayoutAdd(C.MaxWidth, K.MaxWidth);
                C.MinWidth = voLayoutAdd(C.MinWidth, K.MinWidth);
                if (K.MaxWidth == 0) Open = true;
            }
            break;
        }
    }
    // Without auto-size the client children set no upper limit along the layout direction, nor in
    // the directions that the item's own alignment selects below; their minima still count.
    if (!FAutoSize) {
        Sides = Open = true;
        if (FAlignment == laTop || FAlignment == laBottom || FAlignment == laClient) C.MaxHeight = 0;
        if (FAlignment == laLeft || FAlignment == laRight || FAlignment == laClient) C.MaxWidth = 0;
    }
    if (Open) (IsVertical(D) ? C.MaxHeight : C.MaxWidth) = 0;

    TVOZSizeConstraints& R = AConstraints;
    R.MinHeight = voLayoutAdd(std::max(B.MinHeight, C.MinHeight), A.MinHeight);
    R.MinWidth = std::max(voLayoutAdd(B.MinWidth, C.MinWidth), A.MinWidth);
    if (HasState(sfSizeRequested)) {
        const bool Free = D == ldDefault || GetCount() == 0;
        if (Free || (Open && D == ldVertical)) R.MinHeight = std::max(R.MinHeight, FRequestedSize.cy);
        if (Free || (Open && D == ldHorizontal)) R.MinWidth = std::max(R.MinWidth, FRequestedSize.cx);
    }
    if (B.MaxHeight >= 1 && C.MaxHeight >= 1)
        R.MaxHeight = std::min(B.MaxHeight, C.MaxHeight);
    else
        R.MaxHeight = B.MaxHeight >= 1 ? B.MaxHeight : C.MaxHeight;
    // When the middle is unlimited, the heights of top and bottom children must not be added: 0 +
    // 30 would turn no limit into a limit of 30. Without a middle their sum is the limit itself.
    if (R.MaxHeight > 0 || !Sides) R.MaxHeight = voLayoutAdd(R.MaxHeight, A.MaxHeight);
    if (R.MaxHeight > 0) R.MaxHeight = std::max(R.MaxHeight, R.MinHeight);
    if (C.MaxWidth >= 1 && A.MaxWidth >= 1)
        R.MaxWidth = std::min(A.MaxWidth, voLayoutAdd(C.MaxWidth, B.MaxWidth));
    else if (C.MaxWidth < 1)
        R.MaxWidth = A.MaxWidth;
    else
        R.MaxWidth = voLayoutAdd(C.MaxWidth, B.MaxWidth);
    if (R.MaxWidth >= 1) R.MaxWidth = std::max(R.MaxWidth, R.MinWidth);
}

void TVOZLayoutCustomItem::ApplyMinimalSize(TVOZSizeConstraints& AConstraints)
{
    const Integer Dpi = TargetDPI();
    AConstraints.MinHeight = std::max(AConstraints.MinHeight, voLayoutScale(FSizeMinimal->GetHeight(), Dpi));
    AConstraints.MinWidth = std::max(AConstraints.MinWidth, voLayoutScale(FSizeMinimal->GetWidth(), Dpi));
    double Ratio = 0;
    // The ratio is width by height, and apart from rounding both sides can only grow: 100 x 30
    // with ratio 2 keeps its width, as 60 is less, and the height becomes 50.
    if (FKeepAspectRatioOnResize && GetMinimalSizeRatio(Ratio)) {
        AConstraints.MinWidth =
            std::max(AConstraints.MinWidth, Saturate(std::llrint(AConstraints.MinHeight * Ratio)));
        AConstraints.MinHeight = Saturate(std::llrint(AConstraints.MinWidth / Ratio));
    }
    // Margins come after the ratio, which concerns the item alone. From here on the minimum is
    // that of the slot, margins included, and AlignItem and CalculateClientItems count on this.
    const TRect M = GetMarginsScaled();
    AConstraints.MinHeight = voLayoutAdd(AConstraints.MinHeight, voLayoutAdd(M.Top, M.Bottom));
    AConstraints.MinWidth = voLayoutAdd(AConstraints.MinWidth, voLayoutAdd(M.Left, M.Right));
}

void TVOZLayoutCustomItem::ApplyMaximalSize(TVOZSizeConstraints& AConstraints)
{
    TVOZSizeConstraints& R = AConstraints;
    if (FAlignment == laLeft || FAlignment == laRight) R.MaxWidth = R.MinWidth;
    if (FAlignment == laTop || FAlignment == laBottom) R.MaxHeight = R.MinHeight;
    // The item's own maximum only fills a side that is still unlimited. If that is 0 too, the side
    // gets no margins below, since 0 plus margins would read as a tight limit.
    if (R.MaxWidth == 0) R.MaxWidth = voLayoutScale(FSizeMaximal->GetWidth(), TargetDPI());
    if (R.MaxHeight == 0) R.MaxHeight = voLayoutScale(FSizeMaximal->GetHeight(), TargetDPI());
    const TRect M = GetMarginsScaled();
    if (R.MaxWidth > 0)
        R.MaxWidth = std::max(voLayoutAdd(R.MaxWidth, voLayoutAdd(M.Left, M.Right)), R.MinWidth);
    if (R.MaxHeight > 0)
        R.MaxHeight = std::max(voLayoutAdd(R.MaxHeight, voLayoutAdd(M.Top, M.Bottom)), R.MinHeight);
    if (!FAllowResizeByHeight) R.MaxHeight = R.MinHeight;
    if (!FAllowResizeByWidth) R.MaxWidth = R.MinWidth;
}

// ---- TVOZLayoutCalculator ----

TVOZLayoutCalculator* TVOZLayoutCalculator::Default()
{
    static TVOZLayoutCalculator Calculator;
    return &Calculator;
}

void TVOZLayoutCalculator::LockLayouts(bool ALock)
{
    FCounter += ALock ? 1 : -1;
}

void TVOZLayoutCalculator::Execute(TVOZLayoutCalculator* ACalculator, TVOZLayoutCustomItem* AItem,
                                   const TRect& R)
{
    if (AItem->GetCount() == 0) return;
    // A counter, not a flag, so that a calculation inside another one or under a lock does not end
    // the outer one's state. It must fall on an exception too, or IsLocked would stay true.
    ++FCounter;
    try {
        // Goes first because Calculate gathers visible children only.
        TVOZLayoutAlignHelper::ApplyAutoHide(AItem);
        ACalculator->Calculate(AItem, R);
    } catch (...) {
        --FCounter;
        throw;
    }
    --FCounter;
}

// Top and bottom children span the full width, left and right ones only the height between them.
// In 200 x 100 without margins, a top child of 20 and a left child of 50 leave the client child
// 150 x 80.
void TVOZLayoutCalculator::Calculate(TVOZLayoutCustomItem* AItem, const TRect& R)
{
    TRect Rest = R;
    std::vector<TVOZLayoutCustomItem*> Items;
    for (TVOZLayoutAlignment Side : {laTop, laBottom, laLeft, laRight})
        TVOZLayoutAlignHelper::GatherItems(Items, AItem, Side, true);
    for (TVOZLayoutCustomItem* Child : Items) {
        TVOZSizeConstraints C;
        Child->GetSizeConstraints(C);
        AlignItem(Child, C.MinWidth, C.MinHeight, Rest);
    }
    Items.clear();
    TVOZLayoutAlignHelper::GatherItems(Items, AItem, laClient, true);
    if (Items.size() >= 2)
        CalculateClientItems(AItem, Items, Rest);
    else if (Items.size() == 1)
        Items[0]->SetBounds(Rest);
}

// The slot has the minimal size, margins included. R is cut by the bounds read back after
// SetBounds plus the inner margin: bounds ending at 25 with a bottom margin of 5 move R.Top to 30.
void TVOZLayoutCalculator::AlignItem(TVOZLayoutCustomItem* AItem, Integer AWidth, Integer AHeight, TRect& R)
{
    TRect Slot = R;
    const TRect M = AItem->GetMarginsScaled();
    switch (AItem->Alignment()) {
    case laTop:
        Slot.Bottom = voLayoutAdd(Slot.Top, AHeight);
        AItem->SetBounds(Slot);
        R.Top = voLayoutAdd(AItem->GetBounds().Bottom, M.Bottom);
        break;
    case laBottom:
        Slot.Top = voLayoutAdd(Slot.Bottom, -AHeight);
        AItem->SetBounds(Slot);
        R.Bottom = voLayoutAdd(AItem->GetBounds().Top, -M.Top);
        break;
    case laLeft:
        Slot.Right = voLayoutAdd(Slot.Left, AWidth);
        AItem->SetBounds(Slot);
        R.Left = voLayoutAdd(AItem->GetBounds().Right, M.Right);
        break;
    case laRight:
        Slot.Left = voLayoutAdd(Slot.Right, -AWidth);
        AItem->SetBounds(Slot);
        R.Right = voLayoutAdd(AItem->GetBounds().Left, -M.Left);
        break;
    case laClient:
        AItem->SetBounds(Slot);
        break;
    }
}

void TVOZLayoutCalculator::CalculateClientItems(TVOZLayoutCustomItem* AItem,
                                                const std::vector<TVOZLayoutCustomItem*>& AItems, TRect& R)
{
    const bool Vertical = IsVertical(TVOZLayoutAlignHelper::GetEffectiveDirection(AItem));
    const std::unique_ptr<TZOLAutoSizeCalculator> Sharing(
        TZOLAutoSizeCalculator::Create(Integer(AItems.size())));
    for (TVOZLayoutCustomItem* Child : AItems) {
        TVOZSizeConstraints C;
        Child->GetSizeConstraints(C);
        if (Vertical)
            Sharing->Add(C.MinHeight, C.MaxHeight, Child->AllowResizeByHeight());
        else
            Sharing->Add(C.MinWidth, C.MaxWidth, Child->AllowResizeByWidth());
    }
    Sharing->AvailableSize = Vertical ? R.Height() : R.Width();
    Sharing->Calculate();
    for (size_t I = 0; I < AItems.size(); ++I) {
        const Integer Size = Sharing->Items(Integer(I)).Size;
        TRect Slice = R;
        if (Vertical) {
            Slice.Bottom = voLayoutAdd(Slice.Top, Size);
            R.Top = Slice.Bottom;
        } else {
            Slice.Right = voLayoutAdd(Slice.Left, Size);
            R.Left = Slice.Right;
        }
        AItems[I]->SetBounds(Slice);
    }
}

// ---- TVOZLayoutAlignHelper ----

TVOZLayoutDirection TVOZLayoutAlignHelper::GetEffectiveDirection(const TVOZLayoutCustomItem* AItem)
{
    // A chain of client-aligned items without a direction of their own asks each parent in turn.
    for (; AItem; AItem = AItem->Parent()) {
        // An own direction beats the alignment. A client item inside a client item inside a left
        // item, none with a direction, resolves to vertical.
        if (AItem->LayoutDirection() != ldDefault) return AItem->LayoutDirection();
        switch (AItem->Alignment()) {
        case laLeft:
        case laRight:
            return ldVertical;
        case laTop:
        case laBottom:
            return ldHorizontal;
        case laClient:
            break;
        }
    }
    return ldDefault;
}

TVOZLayoutCustomItem* TVOZLayoutAlignHelper::FindCommonAncestor(TVOZLayoutCustomItem* A,
                                                                TVOZLayoutCustomItem* B)
{
    if (!A || !B) return nullptr;
    // Ancestors are asked for direct children only, so the walk can depend on its start: with A
    // directly under the root and B in a group there, only the walk from B reaches the root.
    const auto Walk = [](TVOZLayoutCustomItem* AFrom, TVOZLayoutCustomItem* ATo) -> TVOZLayoutCustomItem* {
        if (AFrom->IsChild(ATo, true)) return AFrom;
        for (TVOZLayoutCustomItem* P = AFrom->Parent(); P; P = P->Parent())
            if (P->IsChild(ATo, false)) return P;
        return nullptr;
    };
    if (TVOZLayoutCustomItem* Found = Walk(A, B)) return Found;
    return Walk(B, A);
}

void TVOZLayoutAlignHelper::GatherItems(std::vector<TVOZLayoutCustomItem*>& AList,
                                        const TVOZLayoutCustomItem* AParent, TVOZLayoutAlignment AAlignment,
                                        bool AOnlyVisible)
{
    const size_t Start = AList.size();
    for (Integer I = 0; I < AParent->GetCount(); ++I) {
        TVOZLayoutCustomItem* Child = AParent->GetItem(I);
        if (Child->Alignment() != AAlignment || (AOnlyVisible && !Child->Visible())) continue;
        // Searching from Start leaves entries of earlier calls in place, which Calculate needs
        // when it appends four sides. The strict comparison puts a child behind its equals: levels
        // 2, 0, 2 become 0, 2, 2 in child order.
        auto Place = std::find_if(AList.begin() + Start, AList.end(), [&](TVOZLayoutCustomItem* AOther) {
            return AOther->AlignmentLevel() > Child->AlignmentLevel();
        });
        AList.insert(Place, Child);
    }
}

void TVOZLayoutAlignHelper::RenumberLevels(TVOZLayoutCustomItem* AParent)
{
    std::vector<TVOZLayoutCustomItem*> Group;
    for (TVOZLayoutAlignment Alignment : {laTop, laBottom, laLeft, laRight, laClient}) {
        Group.clear();
        GatherItems(Group, AParent, Alignment, false);
        for (size_t I = 0; I < Group.size(); ++I)
            Group[I]->FAlignmentLevel = Integer(I);
    }
}

bool TVOZLayoutAlignHelper::MoveToLevel(TVOZLayoutCustomItem* AItem, Integer AIndex)
{
    TVOZLayoutCustomItem* Parent = AItem->Parent();
    if (!Parent) return false;
    std::vector<TVOZLayoutCustomItem*> Group;
    GatherItems(Group, Parent, AItem->Alignment(), false);
    if (Group.size() < 2) return false;
    // Taken out first, so AIndex is the final position: moving the first of three to 2 puts it
    // last, and 9 is clamped to the same 2.
    std::erase(Group, AItem);
    Group.insert(Group.begin() + std::clamp<Integer>(AIndex, 0, Integer(Group.size())), AItem);
    for (size_t I = 0; I < Group.size(); ++I)
        Group[I]->FAlignmentLevel = Integer(I);
    return true;
}

void TVOZLayoutAlignHelper::ApplyAutoHide(TVOZLayoutCustomItem* AItem)
{
    const TRect Bounds = AItem->GetBounds();
    for (Integer I = 0; I < AItem->GetCount(); ++I) {
        TVOZLayoutCustomItem* Child = AItem->GetItem(I);
        if (!Child->AutoHide() || !Child->CanAutoHide()) continue;
        bool ByHeight = false;
        switch (Child->Alignment()) {
        case laTop:
        case laBottom:
            ByHeight = true;
            break;
        case laLeft:
        case laRight:
            break;
        case laClient:
            ByHeight = IsVertical(GetEffectiveDirection(Child));
            break;
        }
        const Integer Threshold = voLayoutScale(Child->AutoHideParentSizeThreshold(), Child->TargetDPI());
        // Hidden children are tested as well and so return when the parent grows. The threshold
        // itself still shows: 200 at 144 DPI is 300 pixels, visible at 300 and hidden at 299.
        Child->SetVisible(Threshold <= (ByHeight ? Bounds.Height() : Bounds.Width()));
    }
}
