#include "ZOL.UI.Controls.Base.h"

#include "RTL.Format.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <memory>
#include <vector>

RTL_PUBLISH(TZOLPadding)
{
    P.Property(u"All", &TZOLPadding::GetAll, &TZOLPadding::SetAll).Stored(&TZOLPadding::IsAllStored);
    const UnicodeStringView Sides[] = {u"Bottom", u"Left", u"Right", u"Top"};
    for (Integer Index = 0; Index < 4; ++Index)
        P.Property(Sides[Index], &TZOLPadding::GetValue, &TZOLPadding::SetValue)
            .Index(Index)
            .Stored(&TZOLPadding::IsValueStored);
    P.Property(u"Scalable", &TZOLPadding::Scalable, &TZOLPadding::SetScalable).Default(true);
}
RTL_REGISTER_CLASS(TZOLMargins);
RTL_DEFINE_CLASS(TZOLDeferPlacementUpdate);
RTL_DEFINE_CLASS(TZOLCustomOptionsPersistent);

// ---- TZOLPadding ----

TZOLPadding::TZOLPadding(Integer ADefaultValue)
    : FValues{ADefaultValue, ADefaultValue, ADefaultValue, ADefaultValue}, FDefaultValue(ADefaultValue)
{}

void TZOLPadding::Assign(TPersistent* Source)
{
    if (auto* Padding = dynamic_cast<TZOLPadding*>(Source)) {
        std::copy(std::begin(Padding->FValues), std::end(Padding->FValues), std::begin(FValues));
        DoChanged();
    } else if (auto* Margins = dynamic_cast<TMargins*>(Source)) {
        SetLeft(Margins->Left());
        SetTop(Margins->Top());
        SetRight(Margins->Right());
        SetBottom(Margins->Bottom());
    } else
        inherited::Assign(Source);
}

UnicodeString TZOLPadding::ToString() const
{
    return u"(" + Format(u"%d,%d,%d,%d", {Left(), Top(), Right(), Bottom()}) + u")";
}

void TZOLPadding::SetValue(Integer Index, Integer Value)
{
    Integer& Side = FValues[Index & 3];
    if (Side == Value) return;
    Side = Value;
    DoChanged();
}

void TZOLPadding::SetAll(Integer Value)
{
    if (IsAllEqual() && FValues[0] == Value) return;
    std::fill(std::begin(FValues), std::end(FValues), Value);
    DoChanged();
}

bool TZOLPadding::IsAllEqual() const
{
    return FValues[0] == FValues[1] && FValues[0] == FValues[2] && FValues[0] == FValues[3];
}

void TZOLPadding::SetScalable(bool Value)
{
    if (FScalable == Value) return;
    FScalable = Value;
    DoChanged();
}

TRect TZOLPadding::GetMargins() const
{
    return Rect(Left(), Top(), Right(), Bottom());
}

void TZOLPadding::SetMargins(const TRect& R)
{
    SetBottom(R.Bottom);
    SetLeft(R.Left);
    SetRight(R.Right);
    SetTop(R.Top);
}

TRect TZOLPadding::GetScaledMargins(Integer TargetDPI) const
{
    if (!FScalable || TargetDPI == 96) return GetMargins();
    const float Factor = float(TargetDPI) / 96.0f;
    const auto Scale = [Factor](Integer Side) { return Integer(float(Side) * Factor); };
    return Rect(Scale(Left()), Scale(Top()), Scale(Right()), Scale(Bottom()));
}

bool TZOLPadding::IsStored() const
{
    if (IsAllStored() || !FScalable) return true;
    for (Integer Index = 0; Index < 4; ++Index)
        if (IsValueStored(Index)) return true;
    return false;
}

bool TZOLPadding::IsAllStored() const
{
    return IsAllEqual() && FValues[0] != FDefaultValue;
}

bool TZOLPadding::IsValueStored(Integer Index) const
{
    return FValues[Index & 3] != FDefaultValue && !IsAllEqual();
}

void TZOLPadding::DoChanged()
{
    if (OnChanged) OnChanged(this);
}

// ---- TZOLOrderedAlign ----

namespace {

// The platform's layout steps are the windowed control's own; the ordered alignment stands in for its
// AlignControls and so calls them from outside.
struct TAlignSteps : TWinControl
{
    static void AdjustRect(TWinControl* C, TRect& R) { (C->*&TAlignSteps::AdjustClientRect)(R); }
    static TPoint ParentSize(TWinControl* C) { return (C->*&TAlignSteps::AlignParentSize)(); }
    static void Step(TWinControl* C, TControl* Child, TRect& R, TPoint Size)
    {
        (C->*&TAlignSteps::AlignControlStep)(Child, R, Size);
    }
    static void Aligned(TWinControl* C) { (C->*&TAlignSteps::ControlsAligned)(); }
};

struct TAlignEntry
{
    TControl* Control;
    Integer Priority;
    Int64 Order;
};
using TAlignList = std::vector<TAlignEntry>;

// The one work list, reused by every alignment; a nested alignment takes a fresh one.
std::unique_ptr<TAlignList> CachedAlignList;

Integer AlignPriority(TAlign A)
{
    switch (A) {
    case TAlign::alTop:
        return 0;
    case TAlign::alBottom:
        return 1;
    case TAlign::alLeft:
        return 2;
    case TAlign::alRight:
        return 3;
    case TAlign::alClient:
        return 4;
    case TAlign::alNone:
        return 5;
    default:
        return 6;
    }
}

Int64 AlignOrderOf(TControl* Control)
{
    const TPropInfo* Prop = GetPropInfo(Control, u"AlignOrder");
    return Prop && Prop->Kind() == TTypeKind::tkInteger ? Prop->GetOrd(Control) : 0;
}

bool AlignsBefore(const TAlignEntry& A, const TAlignEntry& B)
{
    if (A.Priority != B.Priority) return A.Priority < B.Priority;
    if (A.Order != B.Order) return A.Order < B.Order;
    switch (A.Control->Align()) {
    case TAlign::alTop:
        return A.Control->Top() < B.Control->Top();
    case TAlign::alBottom:
        return A.Control->Top() > B.Control->Top();
    case TAlign::alLeft:
        return A.Control->Left() < B.Control->Left();
    case TAlign::alRight:
        return A.Control->Left() > B.Control->Left();
    default:
        return false;
    }
}

} // namespace

void TZOLOrderedAlign::Align(TWinControl* Control, TRect& R)
{
    std::unique_ptr<TAlignList> List =
        CachedAlignList ? std::move(CachedAlignList) : std::make_unique<TAlignList>();
    List->clear();
    const bool Designing = Control->ComponentState().Contains(TComponentStateItem::csDesigning);
    for (Integer I = 0; I < Control->ControlCount(); ++I) {
        TControl* Child = Control->Controls(I);
        if (Child->Visible() || Child->Align() == TAlign::alNone || Designing)
            List->push_back({Child, AlignPriority(Child->Align()), AlignOrderOf(Child)});
    }
    if (List->size() > 1) std::stable_sort(List->begin(), List->end(), AlignsBefore);
    if (!List->empty()) {
        TAlignSteps::AdjustRect(Control, R);
        const TPoint ClientSize = TAlignSteps::ParentSize(Control);
        for (const TAlignEntry& Entry : *List)
            TAlignSteps::Step(Control, Entry.Control, R, ClientSize);
    }
    List->clear();
    if (!CachedAlignList) CachedAlignList = std::move(List);
    TAlignSteps::Aligned(Control);
    if (Control->Showing()) Control->AdjustSize();
}

// ---- TZOLDeferPlacementUpdate ----

// Every child is windowless in this window system: a windowed child's move is a bounds change that the
// form composes at its next paint, so the controls are moved one by one, windowed ones first.
void TZOLDeferPlacementUpdate::Apply()
{
    if (FBounds.Count() == 0) return;
    std::vector<std::pair<TControl*, TRect>> Windowed, Others;
    for (const auto& Pair : FBounds) {
        if (Pair.Key->BoundsRect() == Pair.Value) continue;
        const auto* Win = dynamic_cast<TWinControl*>(Pair.Key);
        (Win && Win->HandleAllocated() ? Windowed : Others).emplace_back(Pair.Key, Pair.Value);
    }
    for (const auto& [Control, R] : Windowed)
        Control->SetBoundsRect(R);
    for (const auto& [Control, R] : Others)
        Control->SetBoundsRect(R);
}

// ---- TZOLCustomOptionsPersistent ----

void TZOLCustomOptionsPersistent::SetBooleanFieldValue(bool& Field, bool Value, TZOLChanges ChangeKinds)
{
    if (Field == Value) return;
    Field = Value;
    Changed(ChangeKinds);
}

void TZOLCustomOptionsPersistent::SetIntegerFieldValue(Integer& Field, Integer Value, TZOLChanges ChangeKinds)
{
    if (Field == Value) return;
    Field = Value;
    Changed(ChangeKinds);
}

void TZOLCustomOptionsPersistent::SetSingleFieldValue(float& Field, float Value, TZOLChanges ChangeKinds)
{
    if (Field == Value) return;
    Field = Value;
    Changed(ChangeKinds);
}
