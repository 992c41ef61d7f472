/*
 * A slider control with a track, a thumb, page marks and up to three text labels, drawn in either
 * orientation. Options objects hold the range, look and texts. A change that affects layout makes
 * the slider refresh fully, and a range change also fits the position into the new limits. A view
 * info object, one class for each orientation, turns options and position into rectangles, which
 * painting and mouse handling then read, so Calculate must run after anything that moves them.
 * Input is converted to a value, validated against the range and stored, or kept aside until the
 * button is released when immediate updating is off.
 */
#include "ZOL.UI.Controls.Slider.h"

#include "ZOL.UI.Application.h"
#include "ZOL.UI.HintWindow.h"
#include "ZOL.UI.Monitors.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Filer.h"
#include "RTL.Format.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"
#include "UI.Application.h"
#include "UI.Input.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TZOLSliderCustomOptions);

RTL_PUBLISH(TZOLSliderOptions)
{
    using C = TZOLSliderOptions;
    // A value equal to the one given to Default is left out of a saved form, so these numbers must
    // stay equal to the initial field values.
    P.Property(u"ImmediateUpdate", &C::ImmediateUpdate, &C::SetImmediateUpdate).Default(true);
    P.Property(u"MagnetToDefaultValue", &C::MagnetToDefaultValue, &C::SetMagnetToDefaultValue).Default(false);
    P.Property(u"MarkSize", &C::MarkSize, &C::SetMarkSize).Default(3);
    P.Property(u"MarkVisible", &C::MarkVisible, &C::SetMarkVisible).Default(true);
    P.Property(u"TrackAreaOffset", &C::TrackAreaOffset, &C::SetTrackAreaOffset).Default(6);
}

RTL_PUBLISH(TZOLSliderOptionsLabels)
{
    using C = TZOLSliderOptionsLabels;
    // The place of a name in both arrays is the index that GetText, SetText, GetWidth and SetWidth
    // receive: 0 for the current value, 1 for the maximum, 2 for the minimum. Reordering one array
    // would cross texts with widths.
    const char16_t* Texts[] = {u"CurrentValue", u"MaxValue", u"MinValue"};
    const char16_t* Widths[] = {u"CurrentValueWidth", u"MaxValueWidth", u"MinValueWidth"};
    for (Integer I = 0; I < 3; ++I) {
        P.Property(Texts[I], &C::GetText, &C::SetText).Index(I).Default(UnicodeString());
        P.Property(Widths[I], &C::GetWidth, &C::SetWidth).Index(I).Default(0);
    }
    P.Property(u"Layout", &C::Layout, &C::SetLayout).Default(TZOLSliderLabelsLayout::sllAroundEdges);
}

RTL_PUBLISH(TZOLSliderOptionsValue)
{
    using C = TZOLSliderOptionsValue;
    // The float properties ask a Stored method instead of comparing with a fixed default, so that
    // tiny rounding differences do not count as changes.
    P.Property(u"Default", &C::Default, &C::SetDefault).Stored(&C::IsDefaultStored);
    P.Property(u"Max", &C::Max, &C::SetMax).Stored(&C::IsMaxStored);
    P.Property(u"Min", &C::Min, &C::SetMin).Stored(&C::IsMinStored);
    P.Property(u"Page", &C::Page, &C::SetPage).Stored(&C::IsPageStored);
    P.Property(u"Paginate", &C::Paginate, &C::SetPaginate).Default(false);
    P.Property(u"Reverse", &C::Reverse, &C::SetReverse).Default(false);
    P.Property(u"SmallChange", &C::SmallChange, &C::SetSmallChange).Stored(&C::IsSmallChangeStored);
}

RTL_PUBLISH(TZOLStyleSlider)
{
    using C = TZOLStyleSlider;
    const char16_t* Names[] = {u"ColorMark", u"ColorMarkDisabled", u"ColorRangeLabel", u"ColorDefaultValue"};
    // Index runs from 6 to 9 over Names, and InitializeResources sets its defaults by the same
    // numbers: ColorMark is 6 and ColorDefaultValue is 9. The order of the names must therefore
    // follow that method.
    Integer Index = 6;
    for (const char16_t* Name : Names)
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
    P.Property(u"Texture", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
    P.Property(u"TextureThumb", &C::GetTexture, &C::SetTexture).Index(1).Stored(&C::IsTextureStored);
}

RTL_DEFINE_CLASS(TZOLSliderViewInfo);
RTL_DEFINE_CLASS(TZOLSliderHorizontalViewInfo);
RTL_DEFINE_CLASS(TZOLSliderVerticalViewInfo);

RTL_PUBLISH(TZOLSlider)
{
    using C = TZOLSlider;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
    // Loading a form does not swap width and height when this is read, since SetOrientation leaves
    // the size alone while csLoading is set.
    P.Property(u"Orientation", &C::Orientation, &C::SetOrientation).Default(TZOLOrientation::oVertical);
    P.Property(u"Options", &C::Options, &C::SetOptions);
    P.Property(u"OptionsLabels", &C::OptionsLabels, &C::SetOptionsLabels);
    P.Property(u"OptionsValue", &C::OptionsValue, &C::SetOptionsValue);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"Position", &C::Position, &C::SetPosition).Stored(&C::IsPositionStored);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::SliderStyle, &C::SetSliderStyle);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"OnChange", &C::OnChange, &C::OnChange);
    P.Property(u"OnDblClick", &C::OnDblClick, &C::OnDblClick);
    P.Property(u"OnDrawBackground", &C::OnDrawBackground, &C::OnDrawBackground);
    P.Property(u"OnDrawThumb", &C::OnDrawThumb, &C::OnDrawThumb);
    P.Property(u"OnGetHint", &C::OnGetHint, &C::OnGetHint);
}

namespace {

// At 96 DPI.
constexpr Integer LabelGap = 5;
constexpr Integer MarkGap = 2;
constexpr Integer MarkWidth = 1;
constexpr Cardinal HintHideDelay = 1000;

// Either bit makes the owner refresh fully; a change that carries neither only repaints.
constexpr TZOLChanges ChangeLayout = TZOLChanges::FromBits(1);
constexpr TZOLChanges ChangeMarks = TZOLChanges::FromBits(2);

// Differs from ADefault by more than the float tolerance.
bool DiffersFromDefault(float AValue, float ADefault)
{
    // The tolerance grows with the smaller of the two magnitudes but never drops below 0.0001.
    // Against a default of 100, a value of 100.005 lies within 0.01 and counts as equal; against
    // 0, anything beyond 0.0001 differs.
    const double Tolerance = std::max(0.0001, 0.0001 * std::min(std::fabs(double(AValue)), std::fabs(double(ADefault))));
    return std::fabs(double(AValue) - double(ADefault)) > Tolerance;
}

} // namespace

// ---- Options ----

void TZOLSliderCustomOptions::DoChanged(TZOLChanges AChanges)
{
    // An options object without an owner just keeps its values and has nothing to refresh.
    if (!FOwner) return;
    if (AChanges.Bits() & (ChangeLayout.Bits() | ChangeMarks.Bits()))
        FOwner->FullRefresh();
    else
        FOwner->Invalidate();
}

void TZOLSliderOptions::SetMarkSize(TZOLSliderMarkSize Value)
{
    Value = std::clamp(Value, 1, 5);
    if (FMarkSize == Value) return;
    FMarkSize = Value;
    // Hidden marks take no room, because MarkLength returns 0 for them, so their size can change
    // without a new layout.
    if (FMarkVisible) Changed(ChangeMarks);
}

void TZOLSliderOptions::SetMarkVisible(bool Value)
{
    SetBooleanFieldValue(FMarkVisible, Value, ChangeMarks);
}

void TZOLSliderOptions::SetTrackAreaOffset(Integer Value)
{
    SetIntegerFieldValue(FTrackAreaOffset, Value, ChangeMarks);
}

void TZOLSliderOptions::DoAssign(TPersistent* Source)
{
    auto* Options = dynamic_cast<TZOLSliderOptions*>(Source);
    // A source of another class is left to the base class. For a matching one every value goes
    // through its setter, which limits it and reports the change.
    if (!Options) return inherited::DoAssign(Source);
    SetImmediateUpdate(Options->ImmediateUpdate());
    SetMagnetToDefaultValue(Options->MagnetToDefaultValue());
    SetMarkVisible(Options->MarkVisible());
    SetMarkSize(Options->MarkSize());
    SetTrackAreaOffset(Options->TrackAreaOffset());
}

void TZOLSliderOptionsLabels::SetText(Integer AIndex, const UnicodeString& Value)
{
    if (FTexts[size_t(AIndex)] == Value) return;
    FTexts[size_t(AIndex)] = Value;
    Changed(ChangeLayout);
}

void TZOLSliderOptionsLabels::SetWidth(Integer AIndex, Integer Value)
{
    // Negative widths become 0, and 0 means that the label is measured from its text. A width of 1
    // or more is fixed and is scaled for DPI during layout.
    SetIntegerFieldValue(FWidths[size_t(AIndex)], std::max(Value, 0) < 1 ? 0 : Value, ChangeLayout);
}

void TZOLSliderOptionsLabels::SetLayout(TZOLSliderLabelsLayout Value)
{
    if (FLayout == Value) return;
    FLayout = Value;
    Changed(ChangeLayout);
}

UnicodeString TZOLSliderOptionsLabels::GetCurrentValueText(float AValue) const
{
    // Text without a percent sign is shown as it stands. Otherwise it is a format string with one
    // argument, a double, so "%.1f" turns 12.34 into 12.3.
    if (!FCurrentValueFormatted) return CurrentValue();
    return Format(CurrentValue(), {double(AValue)});
}

void TZOLSliderOptionsLabels::DoAssign(TPersistent* Source)
{
    auto* Labels = dynamic_cast<TZOLSliderOptionsLabels*>(Source);
    if (!Labels) return inherited::DoAssign(Source);
    for (Integer I = 0; I < 3; ++I)
        SetText(I, Labels->GetText(I));
    for (Integer I = 0; I < 3; ++I)
        SetWidth(I, Labels->GetWidth(I));
    SetLayout(Labels->Layout());
}

void TZOLSliderOptionsLabels::DoChanged(TZOLChanges AChanges)
{
    // The flag is renewed before the inherited call, because that call refreshes the owner, whose
    // layout reads the flag through GetCurrentValueText.
    FCurrentValueFormatted = CurrentValue().find(u'%') != UnicodeString::npos;
    inherited::DoChanged(AChanges);
}

void TZOLSliderOptionsValue::SetDefault(float Value)
{
    // The default-value mark moves with it.
    SetSingleFieldValue(FDefault, Value, ChangeMarks);
}

void TZOLSliderOptionsValue::SetMax(float Value)
{
    const float Old = FMax;
    // The maximum stays at least 1 above the minimum, so with Min 0 a request for 0.5 gives 1. No
    // change bits are passed, since RangeChanged below does the full refresh.
    SetSingleFieldValue(FMax, std::max(Value, FMin + 1), {});
    if (FMax != Old) RangeChanged();
}

void TZOLSliderOptionsValue::SetMin(float Value)
{
    const float Old = FMin;
    // The mirror of SetMax: with Max 100 a request for 100 gives 99.
    SetSingleFieldValue(FMin, std::min(Value, FMax - 1), {});
    if (FMin != Old) RangeChanged();
}

void TZOLSliderOptionsValue::RangeChanged()
{
    // The slider has to fit its position into the new range, which a plain change notice would not
    // do.
    if (Owner()) Owner()->RangeChanged();
}

void TZOLSliderOptionsValue::SetPage(float Value)
{
    // The lower limit of 0.01 keeps the division in Validate away from zero and the distance
    // between marks positive.
    SetSingleFieldValue(FPage, std::max(Value, 0.01f), ChangeMarks);
}

void TZOLSliderOptionsValue::SetPaginate(bool Value)
{
    SetBooleanFieldValue(FPaginate, Value, ChangeMarks);
}

void TZOLSliderOptionsValue::SetReverse(bool Value)
{
    SetBooleanFieldValue(FReverse, Value, ChangeMarks);
}

float TZOLSliderOptionsValue::Validate(float AValue) const
{
    // Pages are counted from Min and rounded to the nearest one. With range 0 to 100 and Page 30,
    // 50 becomes 60 and 100 becomes 90. With Page 60, 100 rounds to 120, and the clamp below
    // brings it back to 100.
    if (FPaginate) AValue = FMin + float(Round(double(AValue - FMin) / double(FPage))) * FPage;
    return std::clamp(AValue, FMin, FMax);
}

bool TZOLSliderOptionsValue::IsDefaultStored() const
{
    // The default of -1 lies below the default Min of 0, so a slider with untouched values has no
    // default value to mark or return to.
    return DiffersFromDefault(FDefault, -1);
}

bool TZOLSliderOptionsValue::IsMaxStored() const
{
    return DiffersFromDefault(FMax, 100);
}

bool TZOLSliderOptionsValue::IsMinStored() const
{
    return DiffersFromDefault(FMin, 0);
}

bool TZOLSliderOptionsValue::IsPageStored() const
{
    return DiffersFromDefault(FPage, 10);
}

bool TZOLSliderOptionsValue::IsSmallChangeStored() const
{
    return DiffersFromDefault(FSmallChange, 1);
}

void TZOLSliderOptionsValue::DoAssign(TPersistent* Source)
{
    auto* Value = dynamic_cast<TZOLSliderOptionsValue*>(Source);
    if (!Value) return inherited::DoAssign(Source);
    SetReverse(Value->Reverse());
    SetPaginate(Value->Paginate());
    SetPage(Value->Page());
    SetDefault(Value->Default());
    SetMax(Value->Max());
    SetMin(Value->Min());
    SetSmallChange(Value->SmallChange());
}

void TZOLSliderOptionsValue::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // A default value of zero that lies in the range is written by the explicit writer below. With
    // range 0 to 100, a Default of 0 sets HasData and a Default of 5 does not.
    const bool HasData = std::fabs(FDefault) < 0.0001f && IsDefaultValueInRange();
    Filer->DefineProperty(u"Default", TReaderProc(this, &TZOLSliderOptionsValue::ReadDefault),
                          TWriterProc(this, &TZOLSliderOptionsValue::WriteDefault), HasData);
}

void TZOLSliderOptionsValue::ReadDefault(TReader* Reader)
{
    // Reading goes through the setter, so the mark moves as it does for a change made in code.
    SetDefault(float(Reader->ReadFloat()));
}

void TZOLSliderOptionsValue::WriteDefault(TWriter* Writer)
{
    Writer->WriteFloat(FDefault);
}

// ---- TZOLStyleSlider ----

void TZOLStyleSlider::InitializeResources()
{
    inherited::InitializeResources();
    // The numbers are the property indices published for this style: 6 to 9 for colors, 0 and 1
    // for textures. Range labels take the common color of disabled text by default, which sets
    // them apart from the current value.
    GetColor(6)->InitializeDefaults(u"Slider.Colors.Mark", true);
    GetColor(7)->InitializeDefaults(u"Slider.Colors.MarkDisabled", true);
    GetColor(8)->InitializeDefaults(u"Common.Colors.TextDisabled", false);
    GetColor(9)->InitializeDefaults(u"Slider.Colors.DefaultValue", false);
    GetTexture(0)->InitializeDefaults(u"Slider.Textures.Background");
    GetTexture(1)->InitializeDefaults(u"Slider.Textures.Thumb");
}

void TZOLStyleSlider::DrawBackground(TCanvas* ACanvas, const TRect& R, bool AEnabled)
{
    // The background texture has two frames: 1 for an enabled slider and 0 for a disabled one.
    Texture()->Draw(ACanvas, R, AEnabled ? 1 : 0);
}

void TZOLStyleSlider::DrawThumb(TCanvas* ACanvas, const TRect& R, Integer AState)
{
    // AState is the thumb state from UpdateThumbState and picks the frame directly, so the
    // texture's frames must follow that numbering.
    TextureThumb()->Draw(ACanvas, R, AState);
}

TAlphaColor TZOLStyleSlider::GetMarkColor(bool AEnabled)
{
    return (AEnabled ? ColorMark() : ColorMarkDisabled())->GetValue();
}

// ---- TZOLSliderViewInfo ----

Integer TZOLSliderViewInfo::Scaled(Integer AValue) const
{
    return zoScaleByDpi(AValue, FOwner->CurrentPPI());
}

Integer TZOLSliderViewInfo::MarkLength() const
{
    // Hidden marks count as length 0, which gives their room to the track in every calculation
    // that uses this method.
    return FOwner->Options()->MarkVisible() ? Scaled(FOwner->Options()->MarkSize()) : 0;
}

Integer TZOLSliderViewInfo::TrackOffset() const
{
    return Scaled(FOwner->Options()->TrackAreaOffset());
}

TSize TZOLSliderViewInfo::ThumbFrameSize() const
{
    // The thumb takes its size from one frame of its texture. The orientation decides which side
    // counts as its length.
    return FOwner->SliderStyle()->TextureThumb()->GetFrameSize();
}

Integer TZOLSliderViewInfo::PositionOf(float AValue)
{
    const TZOLSliderOptionsValue* V = FOwner->OptionsValue();
    // Part is the distance from the end where the track begins on screen: from Min normally, from
    // Max when reversed.
    const float Part = V->Reverse() ? V->Max() - AValue : AValue - V->Min();
    // The result is where the thumb's centre stands for this value, measured from the start of the
    // track. With a thumb of 10 and a track length of 90 in a range of 0 to 100, 50 gives 5 + 45 =
    // 50; reversed, 20 gives 5 + 72 = 77.
    return GetThumbSize() / 2 + Integer(std::trunc(double(GetTrackLength()) * Part / V->Range()));
}

void TZOLSliderViewInfo::CalculateDefaultValueMark(bool AHorizontal)
{
    // An empty rectangle means no mark, and DrawBackground tests for it. Clearing first removes
    // the mark of a default that has since left the range.
    FDefaultValueMark = TRect();
    const TZOLSliderOptionsValue* V = FOwner->OptionsValue();
    if (!V->IsDefaultValueInRange()) return;
    const Integer D = PositionOf(V->Default());
    // The mark is a line across the track bar, one pixel short at both ends. The bar must already
    // be set, so CalculateTrackBar calls this as its last step.
    if (AHorizontal)
        FDefaultValueMark = Rect(FTrackBar.Left + D, FTrackBar.Top + 1, FTrackBar.Left + D + Scaled(1), FTrackBar.Bottom - 1);
    else
        FDefaultValueMark = Rect(FTrackBar.Left + 1, FTrackBar.Top + D, FTrackBar.Right - 1, FTrackBar.Top + D + Scaled(1));
}

void TZOLSliderViewInfo::CentreVertically(TZOLSliderTextViewInfo& ALabel, const TRect& R, Integer ALeft)
{
    // A label of height 14 in a rectangle of height 40 starts 13 below its top. One without a size
    // gets empty bounds, which DrawLabel skips.
    const Integer Top = R.Top + (R.Height() - ALabel.Size.cy) / 2;
    ALabel.Bounds = Rect(ALeft, Top, ALeft + ALabel.Size.cx, Top + ALabel.Size.cy);
}

void TZOLSliderViewInfo::CentreHorizontally(TZOLSliderTextViewInfo& ALabel, const TRect& R, Integer ATop)
{
    const Integer Left = R.Left + (R.Width() - ALabel.Size.cx) / 2;
    ALabel.Bounds = Rect(Left, ATop, Left + ALabel.Size.cx, ATop + ALabel.Size.cy);
}

void TZOLSliderViewInfo::CalculateLabelSizes()
{
    // All three are cleared before the early return, so a label whose text was removed leaves
    // neither size nor text behind.
    FCurrentLabel.Reset();
    FFirstRangeLabel.Reset();
    FSecondRangeLabel.Reset();
    const TZOLSliderOptionsLabels* L = FOwner->OptionsLabels();
    if (!L->HasLabels()) return;
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->GetFont()->Assign(FOwner->Font());
    const Integer TextHeight = zoCanvasTextHeight(Canvas);
    const auto SizeOf = [&](const UnicodeString& AText, Integer AWidth) -> TSize {
        // A fixed width replaces only the measured width; the height is still that of a line in
        // the slider's font.
        if (AWidth >= 1) return {Scaled(AWidth), TextHeight};
        return zoMeasureText(Canvas, AText);
    };
    const TZOLSliderOptionsValue* V = FOwner->OptionsValue();
    if (L->HasRangeLabels()) {
        const bool Reverse = V->Reverse();
        // The second label stands at the left or top end and the first at the right or bottom.
        // Swapping the indices for a reversed slider keeps each text at the end where its value
        // lies.
        const Integer First = Reverse ? TZOLSliderOptionsLabels::MinValueIndex : TZOLSliderOptionsLabels::MaxValueIndex;
        const Integer Second = Reverse ? TZOLSliderOptionsLabels::MaxValueIndex : TZOLSliderOptionsLabels::MinValueIndex;
        const TColor Color = FOwner->SliderStyle()->ColorRangeLabel()->GetAsColor();
        for (auto [Label, Index] : {std::pair{&FFirstRangeLabel, First}, std::pair{&FSecondRangeLabel, Second}}) {
            Label->Text = L->GetText(Index);
            Label->Color = Color;
            Label->Size = SizeOf(Label->Text, L->GetWidth(Index));
        }
    }
    if (!L->CurrentValue().empty()) {
        // The text shows DisplayPosition, so it follows the thumb during a drag even before the
        // position itself changes.
        FCurrentLabel.Text = L->GetCurrentValueText(FOwner->DisplayPosition());
        FCurrentLabel.Color = FOwner->SliderStyle()->GetTextColor(FOwner->Enabled());
        const Integer Width = L->GetWidth(TZOLSliderOptionsLabels::CurrentValueIndex);
        if (Width >= 1)
            FCurrentLabel.Size = {Scaled(Width), TextHeight};
        else {
            // The size comes from the texts for both limits, not from the current one. With "%.0f"
            // and a range of 0 to 100 the room is that of "100" even while 7 is shown, so the
            // track does not shift as the value changes.
            const TSize A = zoMeasureText(Canvas, L->GetCurrentValueText(V->Max()));
            const TSize B = zoMeasureText(Canvas, L->GetCurrentValueText(V->Min()));
            FCurrentLabel.Size = {std::max(A.cx, B.cx), std::max(A.cy, B.cy)};
        }
    }
}

void TZOLSliderViewInfo::Calculate()
{
    TRect Bounds = FOwner->ClientRect();
    // The order matters: sizes are needed to place the labels, the labels cut their room from
    // Bounds, padding is taken from the remainder, and thumb and marks depend on the finished
    // track. Labels therefore stand outside the padding.
    CalculateLabelSizes();
    CalculateLabels(Bounds);
    const TRect Pad = FOwner->Padding()->GetScaledMargins(FOwner->CurrentPPI());
    Bounds = Rect(Bounds.Left + Pad.Left, Bounds.Top + Pad.Top, Bounds.Right - Pad.Right, Bounds.Bottom - Pad.Bottom);
    CalculateTrackArea(Bounds);
    CalculateTrackBar();
    const TZOLSliderOptionsValue* V = FOwner->OptionsValue();
    const float Range = V->Range();
    if (Range > 0) {
        // The fraction runs from the left or top end, so a position of 30 in 0 to 100 gives 0.3,
        // or 0.7 when reversed.
        float F = (FOwner->DisplayPosition() - V->Min()) / Range;
        if (V->Reverse()) F = 1 - F;
        CalculateThumb(F);
    } else
        FThumb = TRect();
    FMarks.clear();
    if (Range > 0 && FOwner->Options()->MarkVisible()) {
        // The step is the length of one page in pixels: Page 10 over a track length of 90 and a
        // range of 100 gives 9.
        const float Step = V->Page() * float(GetTrackLength()) / Range;
        // A track no longer than the thumb gives a length of zero or less. Without this test a
        // zero step would keep the loop in CalculateMarks from ending.
        if (Step > 0) CalculateMarks(Step);
    }
}

TSize TZOLSliderViewInfo::GetTrackMinSize()
{
    // Here cx runs along the slider and cy across it, so the vertical class swaps them. With the
    // default options at 96 DPI the size across is 2 * (6 + 3) + 6 + 3 = 27.
    return {3 * GetThumbSize(), 2 * (TrackOffset() + MarkLength()) + Scaled(6) + 3};
}

TSize TZOLSliderViewInfo::GetMinSize()
{
    const TRect Pad = FOwner->Padding()->GetScaledMargins(FOwner->CurrentPPI());
    // This is the padding alone; the derived classes add track and labels to it.
    return {Pad.Left + Pad.Right, Pad.Top + Pad.Bottom};
}

// ---- TZOLSliderHorizontalViewInfo ----

Integer TZOLSliderHorizontalViewInfo::GetThumbSize()
{
    return ThumbFrameSize().cx;
}

Integer TZOLSliderHorizontalViewInfo::GetTrackLength()
{
    // This is the distance the thumb can travel, not the width of the track: a track of 100 with a
    // thumb of 10 leaves 90. It is negative when the thumb does not fit, so callers that divide by
    // it raise it to at least 1.
    return FTrackArea.Width() - GetThumbSize();
}

void TZOLSliderHorizontalViewInfo::CalculateTrackArea(const TRect& ABounds)
{
    // Room for the marks is kept on both sides of the track. The gap remains even when marks are
    // hidden.
    const Integer Shrink = MarkLength() + Scaled(MarkGap);
    FTrackArea = Rect(ABounds.Left, ABounds.Top + Shrink, ABounds.Right, ABounds.Bottom - Shrink);
}

void TZOLSliderHorizontalViewInfo::CalculateTrackBar()
{
    const Integer Offset = TrackOffset();
    // The bar is the drawn groove, narrower than the area that the thumb fills and that accepts
    // clicks. Both start at the same left edge, which PositionOf relies on.
    FTrackBar = Rect(FTrackArea.Left, FTrackArea.Top + Offset, FTrackArea.Right, FTrackArea.Bottom - Offset);
    CalculateDefaultValueMark(true);
}

void TZOLSliderHorizontalViewInfo::CalculateThumb(float AFraction)
{
    // At a fraction of 0.5 and a length of 90 the thumb starts at 45. With a size of 10 its centre
    // is at 50, where PositionOf puts the same value.
    const Integer Left = FTrackArea.Left + Integer(std::trunc(double(GetTrackLength()) * AFraction));
    FThumb = Rect(Left, FTrackArea.Top, Left + GetThumbSize(), FTrackArea.Bottom);
}

void TZOLSliderHorizontalViewInfo::CalculateMarks(float AStep)
{
    const float H = float(GetThumbSize()) / 2;
    const Integer W = Scaled(MarkWidth), M = MarkLength(), Gap = Scaled(MarkGap);
    // Marks start and end where the thumb's centre can stand. With width 100, thumb 10 and step 9
    // they run 5, 14 and so on to 95. The extra pixel in the limit keeps the last one when
    // repeated float additions drift slightly.
    for (float X = H; X <= float(FTrackArea.Width()) - H + 1; X += AStep) {
        const Integer Left = FTrackArea.Left + Integer(std::trunc(X)) - W / 2;
        AddMark(Rect(Left, FTrackArea.Top - Gap - M, Left + W, FTrackArea.Top - Gap));
        AddMark(Rect(Left, FTrackArea.Bottom + Gap, Left + W, FTrackArea.Bottom + Gap + M));
    }
}

float TZOLSliderHorizontalViewInfo::GetFractionFromPoint(Integer X, Integer)
{
    const Integer Length = std::max(GetTrackLength(), 1);
    // Half the thumb is taken off so that its centre lands under the pointer: with length 90, X 50
    // gives 45 / 90 = 0.5. Points beyond either end are clamped, which lets a drag continue
    // outside the track.
    const float F = std::clamp((float(X - FTrackArea.Left) - float(GetThumbSize()) / 2) / float(Length), 0.0f, 1.0f);
    // The result is a fraction of the range counted from Min, so a reversed slider turns it round,
    // just as Calculate does when placing the thumb.
    return Owner()->OptionsValue()->Reverse() ? 1 - F : F;
}

void TZOLSliderHorizontalViewInfo::CalculateLabels(TRect& ABounds)
{
    const Integer Gap = Scaled(LabelGap);
    TZOLSliderTextViewInfo& Cur = FCurrentLabel;
    TZOLSliderTextViewInfo& First = FFirstRangeLabel;
    TZOLSliderTextViewInfo& Second = FSecondRangeLabel;
    switch (Owner()->OptionsLabels()->Layout()) {
    case TZOLSliderLabelsLayout::sllAroundEdges:
        // Without range labels the current value stands to the right of the track, and only its
        // width is taken from the bounds.
        if (!Owner()->OptionsLabels()->HasRangeLabels()) {
            if (Cur.HasSize()) {
                CentreVertically(Cur, ABounds, ABounds.Right - Cur.Size.cx);
                Cur.Alignment = TAlignment::taLeftJustify;
                ABounds.Right = Cur.Bounds.Left - Gap;
            }
            break;
        }
        // The current value takes a strip along the bottom first. The range labels are then
        // centred on what remains, which keeps them level with the track.
        if (Cur.HasSize()) {
            Cur.Bounds = Rect(ABounds.Left, ABounds.Bottom - Cur.Size.cy, ABounds.Right, ABounds.Bottom);
            Cur.Alignment = TAlignment::taCenter;
            ABounds.Bottom = Cur.Bounds.Top - Gap;
        }
        CentreVertically(Second, ABounds, ABounds.Left);
        CentreVertically(First, ABounds, ABounds.Right - First.Size.cx);
        if (Second.HasSize()) ABounds.Left = Second.Bounds.Right + Gap;
        if (First.HasSize()) ABounds.Right = First.Bounds.Left - Gap;
        // Both texts are aligned towards the track, which shows when a fixed width is larger than
        // the text.
        Second.Alignment = TAlignment::taRightJustify;
        First.Alignment = TAlignment::taLeftJustify;
        break;
    case TZOLSliderLabelsLayout::sllAfterTrackBar:
    case TZOLSliderLabelsLayout::sllBeforeTrackBar: {
        // All three labels share one strip as high as the tallest, below or above the track:
        // minimum and maximum at its ends, the current value in the middle.
        const Integer H = std::max({Cur.Size.cy, First.Size.cy, Second.Size.cy});
        const bool After = Owner()->OptionsLabels()->Layout() == TZOLSliderLabelsLayout::sllAfterTrackBar;
        const TRect Strip = After ? Rect(ABounds.Left, ABounds.Bottom - H, ABounds.Right, ABounds.Bottom)
                                  : Rect(ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Top + H);
        Second.Bounds = Rect(Strip.Left, Strip.Top, Strip.Left + Second.Size.cx, Strip.Bottom);
        Second.Alignment = TAlignment::taLeftJustify;
        First.Bounds = Rect(Strip.Right - First.Size.cx, Strip.Top, Strip.Right, Strip.Bottom);
        First.Alignment = TAlignment::taRightJustify;
        CentreHorizontally(Cur, Strip, Strip.Top);
        Cur.Bounds.Bottom = Strip.Bottom;
        Cur.Alignment = TAlignment::taCenter;
        if (After)
            ABounds.Bottom -= Gap + H;
        else
            ABounds.Top += Gap + H;
        break;
    }
    }
}

TSize TZOLSliderHorizontalViewInfo::GetMinSize()
{
    // The sums below must match the room that CalculateLabels takes, or a slider at its minimum
    // size would squeeze its track. Label sizes come from the last CalculateLabelSizes.
    TSize S = GetTrackMinSize();
    const TSize Pad = TZOLSliderViewInfo::GetMinSize();
    S.cx += Pad.cx;
    S.cy += Pad.cy;
    const TZOLSliderOptionsLabels* L = Owner()->OptionsLabels();
    if (!L->HasLabels()) return S;
    const Integer Gap = Scaled(LabelGap);
    const TZOLSliderTextViewInfo &Cur = FCurrentLabel, &First = FFirstRangeLabel, &Second = FSecondRangeLabel;
    if (L->Layout() != TZOLSliderLabelsLayout::sllAroundEdges) {
        S.cy += Gap + std::max({Cur.Size.cy, First.Size.cy, Second.Size.cy});
        S.cx = std::max(Integer(S.cx), Integer(Cur.Size.cx + First.Size.cx + Second.Size.cx + 2 * Gap));
    } else if (L->HasRangeLabels()) {
        // Side labels lengthen the slider: widths of 20 and 8 with gaps of 5 add 38.
        S.cx += First.Size.cx + Second.Size.cx + 2 * Gap;
        S.cy = std::max({Integer(S.cy), Integer(First.Size.cy), Integer(Second.Size.cy)});
        if (Cur.HasSize()) S.cy += Gap + Cur.Size.cy;
    } else if (Cur.HasSize()) {
        S.cy = std::max(Integer(S.cy), Integer(Cur.Size.cy));
        S.cx += Gap + Cur.Size.cx;
    }
    return S;
}

void TZOLSliderHorizontalViewInfo::CalculateAutoSize(Integer& AWidth, Integer& AHeight)
{
    const TSize Min = GetMinSize();
    AWidth = std::max(AWidth, Integer(Min.cx));
    // AutoSize fixes only the height. The width stays the caller's choice as long as it is not
    // below the minimum.
    AHeight = Owner()->AutoSize() ? Integer(Min.cy) : std::max(AHeight, Integer(Min.cy));
}

// ---- TZOLSliderVerticalViewInfo ----

Integer TZOLSliderVerticalViewInfo::GetThumbSize()
{
    return ThumbFrameSize().cy;
}

Integer TZOLSliderVerticalViewInfo::GetTrackLength()
{
    return FTrackArea.Height() - GetThumbSize();
}

void TZOLSliderVerticalViewInfo::CalculateTrackArea(const TRect& ABounds)
{
    // The same room as in the horizontal class, here taken from the left and right sides.
    const Integer Shrink = MarkLength() + Scaled(MarkGap);
    FTrackArea = Rect(ABounds.Left + Shrink, ABounds.Top, ABounds.Right - Shrink, ABounds.Bottom);
}

void TZOLSliderVerticalViewInfo::CalculateTrackBar()
{
    const Integer Offset = TrackOffset();
    FTrackBar = Rect(FTrackArea.Left + Offset, FTrackArea.Top, FTrackArea.Right - Offset, FTrackArea.Bottom);
    CalculateDefaultValueMark(false);
}

void TZOLSliderVerticalViewInfo::CalculateThumb(float AFraction)
{
    const Integer Top = FTrackArea.Top + Integer(std::trunc(double(GetTrackLength()) * AFraction));
    FThumb = Rect(FTrackArea.Left, Top, FTrackArea.Right, Top + GetThumbSize());
}

void TZOLSliderVerticalViewInfo::CalculateMarks(float AStep)
{
    const float H = float(GetThumbSize()) / 2;
    const Integer W = Scaled(MarkWidth), M = MarkLength(), Gap = Scaled(MarkGap);
    // The walk goes down the track from the thumb's topmost centre, with the same extra pixel for
    // the last mark.
    for (float Y = H; Y <= float(FTrackArea.Height()) - H + 1; Y += AStep) {
        const Integer Top = FTrackArea.Top + Integer(std::trunc(Y)) - W / 2;
        AddMark(Rect(FTrackArea.Left - Gap - M, Top, FTrackArea.Left - Gap, Top + W));
        AddMark(Rect(FTrackArea.Right + Gap, Top, FTrackArea.Right + Gap + M, Top + W));
    }
}

float TZOLSliderVerticalViewInfo::GetFractionFromPoint(Integer, Integer Y)
{
    const Integer Length = std::max(GetTrackLength(), 1);
    const float F = std::clamp((float(Y - FTrackArea.Top) - float(GetThumbSize()) / 2) / float(Length), 0.0f, 1.0f);
    // Y grows downwards, so Min is at the top of a vertical slider unless Reverse is set.
    return Owner()->OptionsValue()->Reverse() ? 1 - F : F;
}

void TZOLSliderVerticalViewInfo::CalculateLabels(TRect& ABounds)
{
    const Integer Gap = Scaled(LabelGap);
    TZOLSliderTextViewInfo& Cur = FCurrentLabel;
    TZOLSliderTextViewInfo& First = FFirstRangeLabel;
    TZOLSliderTextViewInfo& Second = FSecondRangeLabel;
    switch (Owner()->OptionsLabels()->Layout()) {
    case TZOLSliderLabelsLayout::sllAroundEdges:
        if (!Owner()->OptionsLabels()->HasRangeLabels()) {
            if (Cur.HasSize()) {
                // Without range labels the current value stands above the track across the full
                // width.
                Cur.Bounds = Rect(ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Top + Cur.Size.cy);
                Cur.Alignment = TAlignment::taCenter;
                ABounds.Top = Cur.Bounds.Bottom + Gap;
            }
            break;
        }
        if (Cur.HasSize()) {
            // The current value takes a column on the right before the range labels are centred,
            // so that they sit over and under the track and not over the whole control.
            CentreVertically(Cur, ABounds, ABounds.Right - Cur.Size.cx);
            Cur.Alignment = TAlignment::taLeftJustify;
            ABounds.Right = Cur.Bounds.Left - Gap;
        }
        CentreHorizontally(Second, ABounds, ABounds.Top);
        CentreHorizontally(First, ABounds, ABounds.Bottom - First.Size.cy);
        Second.Alignment = First.Alignment = TAlignment::taCenter;
        if (Second.HasSize()) ABounds.Top = Second.Bounds.Bottom + Gap;
        if (First.HasSize()) ABounds.Bottom = First.Bounds.Top - Gap;
        break;
    case TZOLSliderLabelsLayout::sllAfterTrackBar:
    case TZOLSliderLabelsLayout::sllBeforeTrackBar: {
        // The strip is as wide as the widest label and stands to the right of the track, or to its
        // left for the layout before it. Text is aligned to the side that faces the track.
        const Integer W = std::max({Cur.Size.cx, First.Size.cx, Second.Size.cx});
        const bool After = Owner()->OptionsLabels()->Layout() == TZOLSliderLabelsLayout::sllAfterTrackBar;
        const TRect Strip = After ? Rect(ABounds.Right - W, ABounds.Top, ABounds.Right, ABounds.Bottom)
                                  : Rect(ABounds.Left, ABounds.Top, ABounds.Left + W, ABounds.Bottom);
        const TAlignment Align = After ? TAlignment::taLeftJustify : TAlignment::taRightJustify;
        Second.Bounds = Rect(Strip.Left, Strip.Top, Strip.Right, Strip.Top + Second.Size.cy);
        First.Bounds = Rect(Strip.Left, Strip.Bottom - First.Size.cy, Strip.Right, Strip.Bottom);
        CentreVertically(Cur, Strip, Strip.Left);
        Cur.Bounds.Right = Strip.Right;
        Second.Alignment = First.Alignment = Cur.Alignment = Align;
        if (After)
            ABounds.Right -= Gap + W;
        else
            ABounds.Left += Gap + W;
        break;
    }
    }
}

TSize TZOLSliderVerticalViewInfo::GetMinSize()
{
    const TSize Track = GetTrackMinSize();
    const TSize Pad = TZOLSliderViewInfo::GetMinSize();
    // The track's size along and across is swapped here, while the padding already has its sides
    // in screen terms.
    TSize S{Track.cy + Pad.cx, Track.cx + Pad.cy};
    const TZOLSliderOptionsLabels* L = Owner()->OptionsLabels();
    if (!L->HasLabels()) return S;
    const Integer Gap = Scaled(LabelGap);
    const TZOLSliderTextViewInfo &Cur = FCurrentLabel, &First = FFirstRangeLabel, &Second = FSecondRangeLabel;
    if (L->Layout() != TZOLSliderLabelsLayout::sllAroundEdges) {
        S.cx += Gap + std::max({Cur.Size.cx, First.Size.cx, Second.Size.cx});
        S.cy = std::max(Integer(S.cy), Integer(Cur.Size.cy + First.Size.cy + Second.Size.cy + 2 * Gap));
    } else if (L->HasRangeLabels()) {
        // Only a range label that has a size adds its height and gap, as in CalculateLabels, where
        // an absent label leaves the track its room.
        for (const TZOLSliderTextViewInfo* Range : {&First, &Second})
            if (Range->HasSize()) {
                S.cy += Gap + Range->Size.cy;
                S.cx = std::max(Integer(S.cx), Integer(Range->Size.cx));
            }
        if (Cur.HasSize()) S.cx += Gap + Cur.Size.cx;
    } else if (Cur.HasSize()) {
        S.cy += Cur.Size.cy + Gap;
        S.cx = std::max(Integer(S.cx), Integer(Cur.Size.cx));
    }
    return S;
}

void TZOLSliderVerticalViewInfo::CalculateAutoSize(Integer& AWidth, Integer& AHeight)
{
    const TSize Min = GetMinSize();
    AHeight = std::max(AHeight, Integer(Min.cy));
    // With AutoSize the width is always the minimum, and the height is only kept from falling
    // below it.
    AWidth = Owner()->AutoSize() ? Integer(Min.cx) : std::max(AWidth, Integer(Min.cx));
}

// ---- TZOLSlider ----

TZOLSlider::TZOLSlider(TComponent* AOwner) : TImplements(AOwner)
{
    // The options and view info do not exist yet at this point. Methods that may be reached before
    // AfterConstruction, such as SetBounds and RangeChanged, test for that.
    SetFocusOnClick(true);
    SetDoubleBuffered(true);
    SetTabStop(true);
}

TZOLSlider::~TZOLSlider()
{
    delete FViewInfo;
    delete FOptionsLabels;
    delete FOptionsValue;
    delete FOptions;
}

void TZOLSlider::AfterConstruction()
{
    FOptions = CreateOptions();
    FOptionsValue = CreateOptionsValue();
    FOptionsLabels = CreateOptionsLabels();
    // The view info comes after the options, because its calculations read them through the
    // slider.
    FViewInfo = CreateViewInfo();
    inherited::AfterConstruction();
    SetBorders({});
    // A slider without a size, or still with the class default, starts as an upright 20 by 100.
    // Any other size is kept.
    if (Width() == 0 || Height() == 0 || (Width() == DefaultSize().cx && Height() == DefaultSize().cy))
        SetBounds(Left(), Top(), 20, 100);
}

void TZOLSlider::BeforeDestruction()
{
    // Cancelling comes first, since it can change the thumb state; the animation manager then
    // drops whatever still refers to this slider.
    CancelDragging();
    if (TZOLAnimationManager* Manager = AnimationManager()) Manager->RemoveOwner(static_cast<IZOLAnimateControl*>(this));
    inherited::BeforeDestruction();
}

TZOLStyleBackground* TZOLSlider::CreateStyle()
{
    return TZOLStyleSlider::Create(static_cast<TPersistent*>(this));
}

TZOLSliderOptions* TZOLSlider::CreateOptions()
{
    return TZOLSliderOptions::Create(this);
}

TZOLSliderOptionsLabels* TZOLSlider::CreateOptionsLabels()
{
    return TZOLSliderOptionsLabels::Create(this);
}

TZOLSliderOptionsValue* TZOLSlider::CreateOptionsValue()
{
    return TZOLSliderOptionsValue::Create(this);
}

TZOLSliderViewInfo* TZOLSlider::CreateViewInfo()
{
    if (FOrientation == TZOLOrientation::oVertical) return TZOLSliderVerticalViewInfo::Create(this);
    return TZOLSliderHorizontalViewInfo::Create(this);
}

void TZOLSlider::Calculate()
{
    if (FViewInfo && !ComponentState().Contains(TComponentStateItem::csDestroying)) FViewInfo->Calculate();
}

// ---- Value ----

bool TZOLSlider::IsPositionStored() const
{
    // Zero, the value of a fresh slider, is not written.
    return std::fabs(FPosition) > 0.0001f;
}

Integer TZOLSlider::PositionAsInteger() const
{
    return Integer(Round(double(FPosition)));
}

float TZOLSlider::DisplayPosition() const
{
    // With ImmediateUpdate off, a drag moves only FMovingPosition. Thumb and label follow it,
    // while FPosition keeps the last accepted value until the button is released.
    return FDragging && !FOptions->ImmediateUpdate() ? FMovingPosition : FPosition;
}

void TZOLSlider::SetPositionCore(float AValue, bool ANotify)
{
    // Validation comes before the comparison, so a request that rounds or clamps to the present
    // position changes nothing and raises no event.
    AValue = FOptionsValue->Validate(AValue);
    if (AValue == FPosition) return;
    FPosition = AValue;
    // The field is already set here, so a handler that reads Position gets the new value.
    if (ANotify && OnChange) OnChange(this);
    Calculate();
    Invalidate();
}

void TZOLSlider::RangeChanged()
{
    if (!FOptions) return;
    // A position of 80 with Max lowered to 50 becomes 50. The refresh below is needed even when
    // the position stays, since its place on the track depends on the range.
    SetPositionCore(FPosition, FOptions->ImmediateUpdate());
    FullRefresh();
}

float TZOLSlider::GetValueFromPoint(Integer X, Integer Y)
{
    const TZOLSliderOptionsValue* V = FOptionsValue;
    float Value = V->Validate(V->Min() + V->Range() * FViewInfo->GetFractionFromPoint(X, Y));
    if (FOptions->MagnetToDefaultValue() && V->IsDefaultValueInRange()) {
        const float Length = float(std::max(FViewInfo->GetTrackLength(), 1));
        // The comparison is in value units and the reach grows with the square of the range: over
        // a track length of 90 it is about 0.56 for a range of 100 and 2.2 for a range of 200.
        if (std::fabs(V->Default() - Value) < V->Range() * V->Range() / 200 / Length) Value = V->Default();
    }
    return Value;
}

void TZOLSlider::ChangePosition(bool ADirection, float ADelta)
{
    float Sign = ADirection ? 1 : -1;
    // ADirection is a direction on screen, true for up or right. An upright slider has Min at the
    // top, so moving up lowers the value unless Reverse is set; a horizontal one is turned only by
    // Reverse.
    if (FOptionsValue->Reverse() != (FOrientation == TZOLOrientation::oVertical)) Sign = -Sign;
    SetPositionCore(FPosition + Sign * ADelta, FOptions->ImmediateUpdate());
}

void TZOLSlider::MovePosition(float AValue)
{
    AValue = FOptionsValue->Validate(AValue);
    // While a deferred drag runs, the accepted position is left alone and only the shown one
    // changes.
    if (FDragging && !FOptions->ImmediateUpdate()) {
        if (AValue == FMovingPosition) return;
        FMovingPosition = AValue;
    } else
        SetPosition(AValue);
    Calculate();
    Invalidate();
}

void TZOLSlider::SetOrientation(TZOLOrientation Value)
{
    if (FOrientation == Value) return;
    FOrientation = Value;
    const TComponentState State = ComponentState();
    // Swapping the sides suits a change made in the designer. While loading, the stored size
    // already belongs to the stored orientation.
    if (State.Contains(TComponentStateItem::csDesigning) && !State.Contains(TComponentStateItem::csLoading))
        SetBounds(Left(), Top(), Height(), Width());
    // CreateViewInfo reads FOrientation, so the field must be set before this. The new object is
    // in place before the old one is deleted.
    delete std::exchange(FViewInfo, CreateViewInfo());
    FullRefresh();
}

// ---- Layout ----

void TZOLSlider::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (FViewInfo && !ComponentState().Contains(TComponentStateItem::csLoading)) {
        // The minimum size needs current label sizes, so they are measured before the limits are
        // applied. During loading this is skipped, because the options may still be incomplete.
        FViewInfo->Calculate();
        FViewInfo->CalculateAutoSize(AWidth, AHeight);
    }
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TZOLSlider::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    if (!FViewInfo) return false;
    FViewInfo->CalculateAutoSize(NewWidth, NewHeight);
    return true;
}

void TZOLSlider::BoundsChanged()
{
    inherited::BoundsChanged();
    // The layout is made again for the new client area; the one made in SetBounds still used the
    // old size.
    Calculate();
}

// ---- Input ----

void TZOLSlider::WMGetDlgCode(TMessage& Message)
{
    // Without this answer a dialog would take the arrow keys to move the focus.
    Message.Result = DLGC_WANTARROWS;
}

void TZOLSlider::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    const TZOLSliderOptionsValue* V = FOptionsValue;
    // With Paginate on, a smaller step would be rounded away: from 50 with Page 10, 51 goes back
    // to 50. The arrow keys then move by a page.
    const float Line = V->Paginate() ? V->Page() : V->SmallChange();
    const bool Notify = FOptions->ImmediateUpdate();
    const bool Vertical = FOrientation == TZOLOrientation::oVertical;
    switch (Key) {
    case VK_UP:
    case VK_RIGHT: ChangePosition(true, Line); break;
    case VK_DOWN:
    case VK_LEFT: ChangePosition(false, Line); break;
    // Page Up goes up on an upright slider and left on a horizontal one; Page Down does the
    // opposite.
    case VK_PRIOR: ChangePosition(Vertical, V->Page()); break;
    case VK_NEXT: ChangePosition(!Vertical, V->Page()); break;
    // Home leads to the left or top end of the track, which holds Max when the slider is reversed.
    case VK_HOME: SetPositionCore(V->Reverse() ? V->Max() : V->Min(), Notify); break;
    case VK_END: SetPositionCore(V->Reverse() ? V->Min() : V->Max(), Notify); break;
    case VK_DELETE:
        if (V->IsDefaultValueInRange()) SetPositionCore(V->Default(), Notify);
        break;
    case VK_ESCAPE:
        CancelDragging();
        Key = 0;
        // Cancelling removes the value hint, so this key leaves before the call below would show
        // it again.
        return;
    // Other keys keep their code and stay available to later handling; the ones used here are
    // cleared.
    default: return;
    }
    ShowValueHint(FPosition, true);
    Key = 0;
}

bool TZOLSlider::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos)
{
    // During a drag the wheel is swallowed, so that it cannot move the position under the pointer.
    if (inherited::MouseWheel(Direction, Shift, MousePos) || FDragging) return true;
    const TZOLSliderOptionsValue* V = FOptionsValue;
    float Step = V->Page();
    // Without a positive SmallChange the step is one pixel of track: a range of 100 over a length
    // of 90 gives about 1.1.
    if (!V->Paginate())
        Step = V->SmallChange() > 0 ? V->SmallChange() : V->Range() / float(std::max(FViewInfo->GetTrackLength(), 1));
    ChangePosition(Direction == TZOLMouseWheelDirection::mwdUp, Step);
    ShowValueHint(FPosition, true);
    return true;
}

void TZOLSlider::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    // The second press of a double click does not start a drag; like any other button, it cancels
    // one.
    if (Button == TMouseButton::mbLeft && !Shift.Contains(TShiftStateItem::ssDouble)) {
        FDragging = FViewInfo->TrackArea().Contains(TPoint{X, Y});
        if (FDragging) {
            // The old position is kept for CancelDragging before the first move can change it.
            // FMovingPosition starts equal to it, so a release without any movement commits the
            // same value.
            FSavedPosition = FPosition;
            FMovingPosition = FPosition;
            const float Value = GetValueFromPoint(X, Y);
            if (Value != FPosition) MovePosition(Value);
            ShowValueHint(Value, false);
        }
    } else
        CancelDragging();
    UpdateThumbState({X, Y});
}

void TZOLSlider::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    if (FDragging) {
        const float Value = GetValueFromPoint(X, Y);
        // The value may repeat from one move to the next; MovePosition and SetPositionCore then
        // raise no new event.
        MovePosition(Value);
        ShowValueHint(Value, false);
    }
    UpdateThumbState({X, Y});
}

void TZOLSlider::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (FDragging) {
        const float Moving = FMovingPosition;
        const bool Immediate = FOptions->ImmediateUpdate();
        FreeHintWindow();
        // The drag ends before the value is committed, so the layout inside SetPositionCore reads
        // FPosition, and an OnChange handler finds the drag already over.
        FDragging = false;
        if (!Immediate) SetPositionCore(Moving, true);
    }
    if (Button == TMouseButton::mbRight && FOptionsValue->IsDefaultValueInRange())
        SetPositionCore(FOptionsValue->Default(), FOptions->ImmediateUpdate());
    UpdateThumbState({X, Y});
    inherited::MouseUp(Button, Shift, X, Y);
}

void TZOLSlider::MouseLeave()
{
    inherited::MouseLeave();
    // The point -1, -1 lies outside the thumb. While dragging, the pressed look remains although
    // the pointer has left.
    if (!FDragging) UpdateThumbState({-1, -1});
}

void TZOLSlider::CancelDragging()
{
    if (FDragging) {
        // The flag is cleared before the capture is released, because messages sent by the release
        // can lead back here and would otherwise restore the position twice.
        FDragging = false;
        if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
        SetPosition(FSavedPosition);
        // With ImmediateUpdate off FPosition never changed, so restoring it may do nothing by
        // itself. The explicit layout brings the thumb back from where it was dragged.
        Calculate();
        Invalidate();
        UpdateThumbState({-1, -1});
    }
    // This is outside the test, since keys and wheel also show the hint without a drag.
    FreeHintWindow();
}

void TZOLSlider::CMCancelMode(TMessage& Message)
{
    CancelDragging();
    inherited::CMCancelMode(Message);
}

void TZOLSlider::CMEnabledChanged(TMessage& Message)
{
    CancelDragging();
    inherited::CMEnabledChanged(Message);
    // Client coordinates need a window handle. Without one the state is set directly, with no
    // animation or repaint of the thumb.
    if (HandleAllocated())
        UpdateThumbState(ScreenToClient(MouseCursorPos()));
    else
        FThumbState = Enabled() ? 0 : 3;
    Invalidate();
}

void TZOLSlider::FocusChanged()
{
    inherited::FocusChanged();
    // Focus alone highlights the thumb, so the state must be worked out again even when the
    // pointer is elsewhere.
    UpdateThumbState(HandleAllocated() ? ScreenToClient(MouseCursorPos()) : TPoint{-1, -1});
    Invalidate();
}

// ---- Hints ----

void TZOLSlider::DoGetHint(TPoint P, UnicodeString& AHint)
{
    if (FDragging) {
        // ShowValueHint has its own window during a drag, and an ordinary hint would cover or
        // repeat it.
        AHint.clear();
        return;
    }
    inherited::DoGetHint(P, AHint);
    if (OnGetHint) OnGetHint(this, FPosition, AHint);
}

void TZOLSlider::ShowValueHint(float AValue, bool AAutoHide)
{
    UnicodeString Text;
    if (OnGetHint) OnGetHint(this, AValue, Text);
    // The text comes only from the OnGetHint handler; without one, or with an empty answer, no
    // window is created.
    if (Text.empty()) return;
    if (Application()) Application()->CancelHint();
    if (!FHintWindow) {
        // The window has no owner, so FreeHintWindow must delete it. Later calls reuse it until
        // then.
        FHintWindow = TZOLHintWindow::Create(nullptr);
        FHintWindow->OnHide = TDelegate<void()>(this, &TZOLSlider::HintHidden);
    }
    // During a drag the delay is 0, and the hint is removed by MouseUp or CancelDragging.
    FHintWindow->ShowHintForControl(Text, this, 1, 0, AAutoHide ? Integer(HintHideDelay) : 0);
}

void TZOLSlider::HintHidden()
{
    // Freed later: the window is still inside its own call.
}

void TZOLSlider::FreeHintWindow()
{
    // The field is cleared before the window is destroyed, so nothing called from its destruction
    // can reach it through FHintWindow.
    delete std::exchange(FHintWindow, nullptr);
}

// ---- Thumb state ----

void TZOLSlider::UpdateThumbState(TPoint P)
{
    // The states are 0 for normal, 1 for hovered or focused, 2 for dragged and 3 for disabled.
    // Focus does not count in the designer.
    Integer State = 0;
    if (!Enabled())
        State = 3;
    else if (FViewInfo->Thumb().Contains(P) ||
             (Focused() && !ComponentState().Contains(TComponentStateItem::csDesigning)))
        State = FDragging ? 2 : 1;
    SetThumbState(State);
}

void TZOLSlider::SetThumbState(Integer AState)
{
    if (FThumbState == AState) return;
    const TRect& Thumb = FViewInfo->Thumb();
    // Only the step from highlighted back to normal fades; all other changes appear at once.
    if (FThumbState == 1 && AState == 0 && !Thumb.IsEmpty()) {
        TZOLBitmapAnimation* Fade = TZOLBitmapAnimation::Create(
            static_cast<IZOLAnimateControl*>(this), Rect(0, 0, Thumb.Width(), Thumb.Height()),
            TZOLAnimatorFadeOut::Create());
        const TZOLRenderFrameProc Render(this, &TZOLSlider::DrawThumbInState);
        Fade->RenderFrame1(Render);
        // DrawThumbInState draws whatever FThumbState holds, so the field must change between the
        // two frames: the first shows the highlighted thumb and the second the normal one.
        FThumbState = AState;
        Fade->RenderFrame2(Render);
        Fade->Run();
    }
    FThumbState = AState;
    InvalidateRect(Thumb);
}

void TZOLSlider::Animate()
{
    InvalidateRect(FViewInfo->Thumb());
    // Update paints at once, so each animation step becomes visible without waiting for the next
    // paint message.
    Update();
}

// ---- Drawing ----

void TZOLSlider::DrawThumbInState(TCanvas* ACanvas, const TRect& R)
{
    SliderStyle()->DrawThumb(ACanvas, R, FThumbState);
}

void TZOLSlider::DrawBackground(TCanvas* ACanvas, const TRect& R)
{
    bool Handled = false;
    if (OnDrawBackground) OnDrawBackground(this, ACanvas, R, Handled);
    if (!Handled) SliderStyle()->DrawBackground(ACanvas, R, Enabled());
    // The mark is drawn even when a handler has painted the background itself, but a disabled
    // slider does not show it.
    if (!FViewInfo->DefaultValueMark().IsEmpty() && Enabled())
        zoFillRect(ACanvas, FViewInfo->DefaultValueMark(), SliderStyle()->ColorDefaultValue()->GetAsColor());
}

void TZOLSlider::DrawThumb(TCanvas* ACanvas, const TRect& R)
{
    TZOLAnimationManager* Manager = AnimationManager();
    // While a fade is running, the manager draws the thumb, and neither the handler nor the style
    // is asked.
    if (Manager && Manager->Draw(static_cast<IZOLAnimateControl*>(this), ACanvas, R)) return;
    bool Handled = false;
    if (OnDrawThumb) OnDrawThumb(this, ACanvas, R, Handled);
    if (!Handled) DrawThumbInState(ACanvas, R);
}

void TZOLSlider::DrawLabel(const TZOLSliderTextViewInfo& ALabel)
{
    if (ALabel.Bounds.IsEmpty()) return;
    TCanvas* C = Canvas();
    C->GetFont()->Assign(Font());
    C->GetFont()->SetColor(ALabel.Color);
    // A clear brush leaves the background visible behind the text.
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(C, ALabel.Text, ALabel.Bounds, ALabel.Alignment, TVerticalAlignment::taAlignTop, true, false, false);
}

void TZOLSlider::Paint()
{
    inherited::Paint();
    // The thumb is painted over the bar and the default mark, so it covers the mark when it stands
    // on the default value.
    DrawBackground(Canvas(), FViewInfo->TrackBar());
    if (!FViewInfo->Thumb().IsEmpty()) DrawThumb(Canvas(), FViewInfo->Thumb());
    const TAlphaColor Mark = SliderStyle()->GetMarkColor(Enabled());
    // A mark color that is not valid turns the marks off without changing the layout, which still
    // keeps their room.
    if (zoAlphaColorIsValid(Mark) && !FViewInfo->Marks().empty()) {
        // One pass of the render for all marks.
        TZOL2DRender* Render = Default2DRender();
        Render->BeginPaint(Canvas());
        for (const TRect& R : FViewInfo->Marks())
            Render->FillRectangle(R, Mark);
        Render->EndPaint();
    }
    DrawLabel(FViewInfo->CurrentLabel());
    DrawLabel(FViewInfo->FirstRangeLabel());
    DrawLabel(FViewInfo->SecondRangeLabel());
}
