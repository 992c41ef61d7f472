/*
 * Ties a bounded position to a core property chosen by SetPropertyID, and presents it to sliders
 * as a percentage. A change made here runs from SetPositionValue to DoPositionChanged, which sends
 * it to the core and reports the pins. A change in the core comes through CoreMessage and
 * ReadPosition into the same setter, with FLockCount raised so that it is not sent back. The range
 * limits feed both the clamping and the percent conversions, so their setters keep them apart.
 */
#include "VOZ.Providers.Slider.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "RTL.FloatFormat.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <cmath>

RTL_PUBLISH(TVOZProviderSlider)
{
    using T = TVOZProviderSlider;
    P.Property(u"Position", &T::Position, &T::SetPositionValue).Default(0.0f);
    P.Property(u"PositionDefault", &T::PositionDefault, &T::SetPositionDefault).Stored(&T::IsPositionDefaultStored);
    P.Property(u"PositionImmediateChanging", &T::PositionImmediateChanging, &T::SetPositionImmediateChanging)
        .Default(true);
    P.Property(u"PositionMax", &T::PositionMax, &T::SetPositionMax).Stored(&T::IsPositionMaxStored);
    P.Property(u"PositionMin", &T::PositionMin, &T::SetPositionMin).Stored(&T::IsPositionMinStored);
    P.Property(u"PositionSmallChange", &T::PositionSmallChange, &T::SetPositionSmallChange)
        .Stored(&T::IsPositionSmallChangeStored);
    P.Property(u"OnGetFormattedValue", &T::OnGetFormattedValue, &T::OnGetFormattedValue);
    P.Property(u"OnGetHint", &T::OnGetHint, &T::OnGetHint);
}
RTL_DEFINE_CLASS(TVOZProviderSliderDataService);

bool VOZSameSingle(float A, float B)
{
    // The tolerance is relative with a floor of 0.0001. Near 100 it is 0.01, so 100 and 100.005
    // count as the same while 100 and 100.02 do not.
    const double Epsilon = std::max(0.0001, 0.0001 * std::min(std::fabs(double(A)), std::fabs(double(B))));
    return std::fabs(double(A) - double(B)) <= Epsilon;
}

// ---- TVOZProviderSlider ----

TVOZProviderSlider::TVOZProviderSlider(TComponent* AOwner) : TImplements(AOwner)
{
    RegisterService(u"Action", this);
    RegisterService(u"Progress", TVOZProviderSliderDataService::Create(this));
}

void TVOZProviderSlider::BeforeDestruction()
{
    // ID 0 unhooks from the dispatcher while the object is still whole.
    SetPropertyID(0);
    TImplements::BeforeDestruction();
}

void TVOZProviderSlider::SetPropertyID(Cardinal AValue)
{
    if (AValue == FPropertyID) return;
    IOVIXServiceMessageDispatcher* Dispatcher = TOVIXCore::GetInstance()->Dispatcher();
    // The old property is let go completely before the new one is taken, so one hook at most is
    // held. With 0 as the new ID the slider stays unbound and keeps its position.
    if (FPropertyID != 0) {
        if (FHooked) (void)Dispatcher->Unhook(this);
        FHooked = false;
        FPropertyID = 0;
    }
    if (AValue == 0) return;
    FPropertyID = AValue;
    FHooked = ApiSucceeded(Dispatcher->Hook(this));
    Refresh();
}

void TVOZProviderSlider::SetPositionValue(float AValue)
{
    // std::clamp needs the minimum not to exceed the maximum, which the two limit setters provide
    // for.
    const float Value = std::clamp(AValue, FPositionMin, FPositionMax);
    if (Value == FPosition) return;
    FPosition = Value;
    DoPositionChanged();
}

void TVOZProviderSlider::SetPositionMax(float AValue)
{
    // Keeps the range from collapsing, as the conversions divide by its width: with a minimum of
    // 20, asking for 10 gives 20.1.
    const float Value = std::max(AValue, FPositionMin + 0.1f);
    if (Value == FPositionMax) return;
    FPositionMax = Value;
    // Clamps the position to the new range: at 80, lowering the maximum to 50 moves it to 50, and
    // that counts as a normal change.
    SetPositionValue(FPosition);
}

void TVOZProviderSlider::SetPositionMin(float AValue)
{
    const float Value = std::min(AValue, FPositionMax - 0.1f);
    if (Value == FPositionMin) return;
    FPositionMin = Value;
    SetPositionValue(FPosition);
}

void TVOZProviderSlider::SetPositionSmallChange(float AValue)
{
    // A step of about zero is ignored and the former one kept, while a clearly negative one
    // becomes 0.
    if (std::fabs(AValue) <= 0.0001f) return;
    FPositionSmallChange = std::max(AValue, 0.0f);
}

void TVOZProviderSlider::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    FEnabled = AValue;
    Changed(u"Action");
}

float TVOZProviderSlider::ValueToPercent(float AValue)
{
    // In a range of -50 to 50, the value 25 gives 75 * 100 / 100 = 75. The result is not clamped.
    return float((double(AValue) - FPositionMin) * 100 / (double(FPositionMax) - FPositionMin));
}

float TVOZProviderSlider::PercentToValue(float APercent)
{
    // The inverse: 25 percent of -50 to 50 gives -25. Percentages outside 0 to 100 are clamped
    // first, so 120 gives 50.
    return float(FPositionMin + (double(FPositionMax) - FPositionMin) * std::clamp(double(APercent), 0.0, 100.0) / 100);
}

UnicodeString TVOZProviderSlider::GetFormattedValue(float AValue)
{
    return FormatFloat(u"0.00", ValueToPercent(AValue)) + u"%";
}

UnicodeString TVOZProviderSlider::GetHintText(float AValue)
{
    // The empty hint also keeps CoreMessage from showing a notification while the slider is
    // disabled.
    if (!FEnabled) return {};
    UnicodeString Text = GetFormattedValue(AValue);
    if (OnGetHint) OnGetHint(this, Text, AValue);
    return Text;
}

bool TVOZProviderSlider::GetDefaultPosition(float& APosition)
{
    // A negative default means there is none, even where the range itself goes below zero.
    if (FPositionDefault < 0) return false;
    APosition = ValueToPercent(FPositionDefault);
    return true;
}

float TVOZProviderSlider::GetStep()
{
    // Scales the step to percent: 3 in a range 200 wide gives 1.5.
    return float(double(FPositionSmallChange) * 100 / (double(FPositionMax) - FPositionMin));
}

bool TVOZProviderSlider::ReadPosition(const float* AValue)
{
    if (FPropertyID == 0) return false;
    float Value = FPositionMin;
    HRESULT Result;
    // A value sent with the message is used directly; without one the core is asked, with the
    // minimum as fallback. A failed read leaves the position alone.
    if (AValue) {
        if (!TryReadFloatParam(AValue, Value, Result)) return false;
    } else
        Value = QueryPropertyValue(static_cast<const float*>(nullptr), FPropertyID, FPositionMin);
    // While the count is above zero DoPositionChanged sends nothing, so the core does not get its
    // own value back; the pins are still reported.
    ++FLockCount;
    SetPositionValue(Value);
    --FLockCount;
    return true;
}

void TVOZProviderSlider::DoChanged()
{
    Changed(u"Action");
    Changed(u"Progress");
}

void TVOZProviderSlider::DoPositionChanged()
{
    if (FEnabled && FLockCount == 0 && FPropertyID > 0) {
        // Sends the address of a copy, so the receiver has no pointer to FPosition.
        float Value = FPosition;
        (void)SendCoreMessage(Integer(FPropertyID), 1, &Value);
    }
    DoChanged();
}

void TVOZProviderSlider::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& /*AResult*/)
{
    if (AMessage != OVIXE_PROPERTY_CHANGED || FPropertyID == 0 || AParam1 != Integer(FPropertyID)) return;
    if (!ReadPosition(static_cast<const float*>(AParam2))) return;
    // Shown for each accepted message, even if the position stayed the same.
    if (const UnicodeString Text = GetHintText(FPosition); !Text.empty()) (void)ShowNotification(Text, true);
}

bool TVOZProviderSlider::IsPositionDefaultStored() const
{
    // Values within the tolerance of the default are not stored. The defaults in these four checks
    // must match the fields' initial values, or an omitted property would load as something else.
    return !VOZSameSingle(FPositionDefault, 0);
}

bool TVOZProviderSlider::IsPositionMaxStored() const
{
    return !VOZSameSingle(FPositionMax, 100);
}

bool TVOZProviderSlider::IsPositionMinStored() const
{
    return !VOZSameSingle(FPositionMin, 0);
}

bool TVOZProviderSlider::IsPositionSmallChangeStored() const
{
    return !VOZSameSingle(FPositionSmallChange, 3);
}

// ---- TVOZProviderSliderDataService ----

UnicodeString TVOZProviderSliderDataService::GetText()
{
    UnicodeString Text = FormatFloat(u"0.00", Slider()->GetPercent()) + u"%";
    // The handler gets the default text and the raw position, not the percentage.
    if (Slider()->OnGetFormattedValue) Slider()->OnGetFormattedValue(Slider(), Text, Slider()->Position());
    return Text;
}

Integer TVOZProviderSliderDataService::GetValue()
{
    // Cuts the fraction off instead of rounding: 99.9 gives 99, so 100 appears only at the very
    // end.
    return Integer(std::trunc(Slider()->GetPercent()));
}
