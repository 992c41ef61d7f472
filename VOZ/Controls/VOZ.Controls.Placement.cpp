// Place info, its schema form and the placement arithmetic.

#include "VOZ.Controls.h"
#include "VOZ.Schema.Writer.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Math.h"

RTL_PUBLISH(TVOZPlaceInfo)
{
    P.Property(u"Anchors", &TVOZPlaceInfo::Anchors, &TVOZPlaceInfo::SetAnchors);
    // Margins and Size have no setter: their objects are edited in place and report through
    // PartChanged.
    P.Property(u"Margins", &TVOZPlaceInfo::Margins);
    P.Property(u"Size", &TVOZPlaceInfo::Size);
}

RTL_PUBLISH(TVOZControlPlaceInfo)
{
    // Derived from the owner's current bounds, so they are not stored.
    P.Property(u"ActualWidth", &TVOZControlPlaceInfo::ActualWidth).Stored(false);
    P.Property(u"ActualHeight", &TVOZControlPlaceInfo::ActualHeight).Stored(false);
}

RTL_REGISTER_CLASS(TVOZPlaceInfoSchemaAdapter);

namespace {

constexpr Byte PlaceInfoChanged = 1;

// The constructor of this namespace-scope object registers the adapter during static
// initialisation.
const struct TPlaceInfoAdapterRegistration
{
    TPlaceInfoAdapterRegistration()
    {
        TVOZSchema::RegisterClassAdapter(TVOZPlaceInfoSchemaAdapter::Create());
    }
} PlaceInfoAdapterRegistration;

} // namespace

// ---- TVOZPlaceInfo ----

TVOZPlaceInfo::TVOZPlaceInfo()
    : FMargins(TZOLRect::Create(TNotifyEvent(this, &TVOZPlaceInfo::PartChanged))),
      FSize(TZOLSize::Create(TNotifyEvent(this, &TVOZPlaceInfo::PartChanged)))
{}

TVOZPlaceInfo::~TVOZPlaceInfo()
{
    delete FSize;
    delete FMargins;
}

void TVOZPlaceInfo::SetAnchors(TAnchors AValue)
{
    if (AValue == FAnchors) return;
    FAnchors = AValue;
    Changed(TZOLChanges::FromBits(PlaceInfoChanged));
}

void TVOZPlaceInfo::PartChanged(TObject*)
{
    Changed(TZOLChanges::FromBits(PlaceInfoChanged));
}

void TVOZPlaceInfo::DoAssign(TPersistent* Source)
{
    // Values are copied into this object's own parts. The part pointers must not be shared, since
    // each place info deletes its own. Other source types are left to the base class.
    auto* From = dynamic_cast<TVOZPlaceInfo*>(Source);
    if (!From) return TZOLLockablePersistent::DoAssign(Source);
    SetAnchors(From->FAnchors);
    FMargins->SetValue(From->FMargins->Value());
    FSize->SetValue(From->FSize->Value());
}

// A plain place info has nobody to tell; TVOZControlPlaceInfo overrides this to notify its
// control.
void TVOZPlaceInfo::DoChanged(TZOLChanges) {}

// ---- TVOZControlPlaceInfo ----

Integer TVOZControlPlaceInfo::ActualWidth() const
{
    // Converts device pixels back to 96 DPI units: 300 pixels at 144 DPI give 200.
    return MulDiv(FOwner->Width(), 96, FOwner->TargetDPI());
}

Integer TVOZControlPlaceInfo::ActualHeight() const
{
    return MulDiv(FOwner->Height(), 96, FOwner->TargetDPI());
}

void TVOZControlPlaceInfo::DoChanged(TZOLChanges)
{
    FOwner->Changed(vccPlaceInfo);
}

// ---- TVOZPlaceInfoSchemaAdapter ----

TClass TVOZPlaceInfoSchemaAdapter::GetClass() const
{
    return TVOZPlaceInfo::StaticClass();
}

void TVOZPlaceInfoSchemaAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*) const
{
    auto* Info = static_cast<TVOZPlaceInfo*>(AObject);
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    zoUpdating(*Info, [&] {
        // The four anchors are kept as a rectangle of flags, where a nonzero side means anchored:
        // Left 1, Top 0, Right 1, Bottom 0 gives akLeft and akRight. Save writes the same
        // attribute names, so both must change together.
        const TRect Anchors = Attributes->GetValueAsRect(u"anchors");
        TAnchors Set;
        if (Anchors.Left != 0) Set.Include(TAnchorKind::akLeft);
        if (Anchors.Top != 0) Set.Include(TAnchorKind::akTop);
        if (Anchors.Right != 0) Set.Include(TAnchorKind::akRight);
        if (Anchors.Bottom != 0) Set.Include(TAnchorKind::akBottom);
        Info->SetAnchors(Set);
        Info->Margins()->SetValue(Attributes->GetValueAsRect(u"margins"));
        Info->Size()->SetValue(Attributes->GetValueAsSize(u"Size"));
    });
}

void TVOZPlaceInfoSchemaAdapter::Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema*,
                                      const UnicodeString&) const
{
    const auto* Info = static_cast<TVOZPlaceInfo*>(AObject);
    const TAnchors A = Info->Anchors();
    // Each bool becomes 1 or 0 in the order left, top, right, bottom, which is what Load tests.
    const TRect Anchors(A.Contains(TAnchorKind::akLeft), A.Contains(TAnchorKind::akTop),
                        A.Contains(TAnchorKind::akRight), A.Contains(TAnchorKind::akBottom));
    AWriter.AttributeRect(u"anchors", Anchors);
    AWriter.AttributeRect(u"margins", Info->Margins()->Value());
    AWriter.AttributeSize(u"Size", Info->Size()->Value());
}

// ---- TVOZPlaceHelper ----

void TVOZPlaceHelper::Calculate(TRect& ABounds, const TRect& AParentRect, TVOZControl* AControl)
{
    TVOZSizeConstraints Constraints;
    AControl->GetSizeConstraints(Constraints);
    CalculateBounds(ABounds, AParentRect, AControl->PlaceInfo(), Constraints, AControl->TargetDPI());
}

void TVOZPlaceHelper::CalculateBounds(TRect& ABounds, const TRect& AParentRect,
                                      const TVOZPlaceInfo* APlaceInfo,
                                      const TVOZSizeConstraints& AConstraints, Integer ADpi)
{
    // Margins and size are stored at 96 DPI and scaled here, so a width of 200 becomes 300 at 144
    // DPI. The constraints are used as they come and must already be in device pixels.
    const TRect M = zoScaleRectByDpi(APlaceInfo->Margins()->Value(), ADpi);
    TRect R(AParentRect.Left + M.Left, AParentRect.Top + M.Top, AParentRect.Right - M.Right,
            AParentRect.Bottom - M.Bottom);
    const TSize Size = APlaceInfo->Size()->Value();
    const TAnchors Anchors = APlaceInfo->Anchors();
    PlaceAxis(R.Left, R.Right, MulDiv(Size.cx, ADpi, 96), AConstraints.MinWidth, AConstraints.MaxWidth,
              Anchors.Contains(TAnchorKind::akLeft), Anchors.Contains(TAnchorKind::akRight));
    PlaceAxis(R.Top, R.Bottom, MulDiv(Size.cy, ADpi, 96), AConstraints.MinHeight, AConstraints.MaxHeight,
              Anchors.Contains(TAnchorKind::akTop), Anchors.Contains(TAnchorKind::akBottom));
    // Written only after the last read of the parent rectangle, so both arguments may be the same
    // variable.
    ABounds = R;
}

// Takes the free span of one axis and returns the control's edges in it. For a span of 10 to 110
// and a size of 30, the low anchor alone gives 10 to 40, the high one alone 80 to 110, and none
// centres it at 45 to 75. Both anchors ignore the size and stretch.
void TVOZPlaceHelper::PlaceAxis(Integer& ALo, Integer& AHi, Integer ASize, Integer AMin, Integer AMax,
                                bool AAnchorLo, bool AAnchorHi)
{
    // Either axis borrows the width fields, so ClampWidth serves heights too.
    const TVOZSizeConstraints Limits{AMin, 0, AMax, 0};
    if (AAnchorLo && AAnchorHi) {
        // When a limit cuts the stretched length, the low edge stays: 10 to 110 with a maximum of
        // 60 becomes 10 to 70.
        AHi = ALo + std::min(Limits.ClampWidth(AHi - ALo), PlaceCap);
        return;
    }
    const Integer L = std::min(Limits.ClampWidth(ASize), PlaceCap);
    if (AAnchorHi) {
        ALo = AHi - L;
    } else if (!AAnchorLo) {
        // X is twice the low edge. For a length of 15 in a span of 0 to 10, X is -5, evened to -6,
        // and the edge is -3; plain division would give -2.
        const Integer X = ALo + AHi - L;
        // Halving the even value rounds towards minus infinity for a negative X.
        ALo = (X - (X & 1)) / 2;
    }
    AHi = ALo + L;
}

// The reverse of CalculateBounds. It writes all four margins and the size whatever the anchors
// are, and leaves the anchors alone. A control 50 wide at 300 in a parent of 0 to 400 gets, at 96
// DPI, a left margin of 300 and a right one of 50.
void TVOZPlaceHelper::PlaceInfoFromBounds(TVOZPlaceInfo* APlaceInfo, const TRect& AParentRect,
                                          const TPoint& ATopLeft, TSize ASize,
                                          const TVOZSizeConstraints& AConstraints, Integer ADpi)
{
    zoUpdating(*APlaceInfo, [&] {
        // Clamped first, because the right and bottom margins are measured from the final size.
        ASize.cx = AConstraints.ClampWidth(ASize.cx);
        ASize.cy = AConstraints.ClampHeight(ASize.cy);
        const TRect Margins(ATopLeft.X - AParentRect.Left, ATopLeft.Y - AParentRect.Top,
                            AParentRect.Right - (ATopLeft.X + ASize.cx),
                            AParentRect.Bottom - (ATopLeft.Y + ASize.cy));
        APlaceInfo->Margins()->SetValue({MulDiv(Margins.Left, 96, ADpi), MulDiv(Margins.Top, 96, ADpi),
                                         MulDiv(Margins.Right, 96, ADpi), MulDiv(Margins.Bottom, 96, ADpi)});
        APlaceInfo->Size()->SetValue({MulDiv(ASize.cx, 96, ADpi), MulDiv(ASize.cy, 96, ADpi)});
    });
}

void TVOZPlaceHelper::KeepInside(TVOZPlaceInfo* APlaceInfo, const TRect& AParentRect, const TRect& ABounds,
                                 const TVOZSizeConstraints& AConstraints, Integer ADpi)
{
    // Gives the move that brings one axis back: 350 to 450 in a parent of 0 to 400 yields -50. If
    // both ends stick out, the low edge is the one aligned.
    const auto Shift = [](Integer ALo, Integer AHi, Integer AParentLo, Integer AParentHi) {
        if (ALo < AParentLo) return AParentLo - ALo;
        if (AHi > AParentHi) return AParentHi - AHi;
        return 0;
    };
    const Integer DX = Shift(ABounds.Left, ABounds.Right, AParentRect.Left, AParentRect.Right);
    const Integer DY = Shift(ABounds.Top, ABounds.Bottom, AParentRect.Top, AParentRect.Bottom);
    // A control already inside keeps its stored values, without a rewrite through the DPI
    // rounding.
    if (DX == 0 && DY == 0) return;
    PlaceInfoFromBounds(APlaceInfo, AParentRect, {ABounds.Left + DX, ABounds.Top + DY},
                        {ABounds.Width(), ABounds.Height()}, AConstraints, ADpi);
}

void TVOZPlaceHelper::KeepControlInside(TVOZControl* AControl)
{
    TVOZCustomVisualItem* Parent = AControl->Parent();
    if (!AControl->Visible() || !Parent) return;
    TVOZSizeConstraints Constraints;
    AControl->GetSizeConstraints(Constraints);
    KeepInside(AControl->PlaceInfo(), Parent->GetBounds(), AControl->GetBounds(), Constraints,
               AControl->TargetDPI());
}
