/*
 * Mirrors the core's equalizer gains and volume into providers whose pins skin elements bind to.
 * Setters write to the core and leave the gain fields alone; the core's change message then leads
 * to Reload, which compares, stores and raises the pins that differ. The slider services hold no
 * gain of their own: they convert between percent and decibels and go through the owning provider.
 * The volume provider adds a mute state to the plain slider, which changes what is shown but not
 * the stored position.
 */
#include "VOZ.Providers.Equalizer.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.MUI.h"

#include "RTL.Conversions.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <cmath>

RTL_PUBLISH(TVOZProviderEqualizer)
{
    using T = TVOZProviderEqualizer;
    P.Property(u"Auto", &T::Auto, &T::SetAuto).Stored(false);
    P.Property(u"Enabled", &T::Enabled, &T::SetEnabled).Stored(false);
    static const UnicodeString Names[EqualizerBandCount] = {
        u"BandValue0",  u"BandValue1",  u"BandValue2",  u"BandValue3",  u"BandValue4",
        u"BandValue5",  u"BandValue6",  u"BandValue7",  u"BandValue8",  u"BandValue9",
        u"BandValue10", u"BandValue11", u"BandValue12", u"BandValue13", u"BandValue14",
        u"BandValue15", u"BandValue16", u"BandValue17", u"BandValue18", u"BandValue19"};
    // One getter and setter pair serves all bands; the index set here arrives as AIndex.
    for (Integer I = 0; I < EqualizerBandCount; ++I)
        P.Property(Names[I], &T::BandValue, &T::SetBandValue).Index(I).Stored(false);
    P.Property(u"PreampValue", &T::PreampValue, &T::SetPreampValue).Stored(false);
}
RTL_DEFINE_CLASS(TVOZProviderEqualizerService);
RTL_DEFINE_CLASS(TVOZProviderEqualizerServiceCustomSlider);
RTL_DEFINE_CLASS(TVOZProviderEqualizerServiceBandSlider);
RTL_DEFINE_CLASS(TVOZProviderEqualizerServicePreampSlider);
RTL_DEFINE_CLASS(TVOZProviderEqualizerServicePreset);
RTL_DEFINE_CLASS(TVOZProviderEqualizerServiceAuto);
RTL_DEFINE_CLASS(TVOZProviderEqualizerServiceEnabled);
RTL_PUBLISH(TVOZProviderVolume)
{
    using T = TVOZProviderVolume;
    P.Property(u"PositionMax", &T::PositionMax, &T::SetPositionMax).Stored(false);
    P.Property(u"PositionMin", &T::PositionMin, &T::SetPositionMin).Stored(false);
    P.Property(u"Mute", &T::Mute, &T::SetMute).Stored(false);
}

namespace {

// The double comparison: within the larger of 1e-12 and 1e-12 times the smaller magnitude.
bool SameDouble(double A, double B)
{
    // With zero on one side the relative part is 0, so the fixed 1e-12 decides: 0 and 5e-13 count
    // as equal. At 15 dB the tolerance grows to 1.5e-11.
    return std::fabs(A - B) <= std::max(1e-12, 1e-12 * std::min(std::fabs(A), std::fabs(B)));
}

} // namespace

// ---- TVOZProviderEqualizer ----

TVOZProviderEqualizer::TVOZProviderEqualizer(TComponent* AOwner) : TImplements(AOwner)
{
    // The outcome is kept so that BeforeDestruction unhooks only what was really hooked.
    FHooked = ApiSucceeded(TOVIXCore::GetInstance()->Dispatcher()->Hook(this));
    // The provider serves this pin itself. The names registered here must match those passed to
    // Changed in Reload and CoreMessage, such as "Band0" to "Band19".
    RegisterService(u"Curve", this);
    for (Integer I = 0; I < EqualizerBandCount; ++I)
        RegisterService(u"Band" + IntToStr(I), TVOZProviderEqualizerServiceBandSlider::Create(this, I));
    RegisterService(u"Preamp", TVOZProviderEqualizerServicePreampSlider::Create(this));
    RegisterService(u"Preset", TVOZProviderEqualizerServicePreset::Create(this));
    RegisterService(u"Auto", TVOZProviderEqualizerServiceAuto::Create(this));
    RegisterService(u"Enabled", TVOZProviderEqualizerServiceEnabled::Create(this));
}

void TVOZProviderEqualizer::BeforeDestruction()
{
    // Unhooked ahead of the base's teardown, so that no core message arrives at a half-destroyed
    // provider.
    if (FHooked) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    TImplements::BeforeDestruction();
}

bool TVOZProviderEqualizer::Auto() const
{
    // Read from the core on each call, with no field behind it. A nonzero value counts as on,
    // which fits the -1 that SetAuto writes.
    return CorePropertyGetInt(OVIXP_AUTO_EQUALIZER, 0) != 0;
}

void TVOZProviderEqualizer::SetAuto(bool AValue)
{
    (void)CorePropertySetInt(OVIXP_AUTO_EQUALIZER, AValue ? -1 : 0);
}

bool TVOZProviderEqualizer::Enabled() const
{
    return CorePropertyGetInt(OVIXP_EQUALIZER_ENABLED, 0) != 0;
}

void TVOZProviderEqualizer::SetEnabled(bool AValue)
{
    (void)CorePropertySetInt(OVIXP_EQUALIZER_ENABLED, AValue ? -1 : 0);
}

float TVOZProviderEqualizer::BandValue(Integer AIndex) const
{
    // An index outside the bands gives 0 dB instead of reading past the array.
    return AIndex >= 0 && AIndex < EqualizerBandCount ? float(FBands[size_t(AIndex)]) : 0;
}

void TVOZProviderEqualizer::SetBandValue(Integer AIndex, float AValue)
{
    // The range is tested before the cast, since -1 as a Word would become 65535. FBands stays as
    // it is until the core reports the change.
    if (AIndex >= 0 && AIndex < EqualizerBandCount) (void)SetEqualizerBand(Word(AIndex), AValue);
}

void TVOZProviderEqualizer::SetPreampValue(float AValue)
{
    (void)CorePropertySetFloat(OVIXP_EQUALIZER_PREAMP, AValue);
}

void TVOZProviderEqualizer::Reload()
{
    bool Any = false;
    // The field is stored before Changed, so a client that reads the pin from the notification
    // gets the new gain. The same order holds for the bands below.
    if (const float Preamp = CorePropertyGetFloat(OVIXP_EQUALIZER_PREAMP, 0); !VOZSameSingle(Preamp, FPreamp)) {
        FPreamp = Preamp;
        Changed(u"Preamp");
        Any = true;
    }
    for (Integer I = 0; I < EqualizerBandCount; ++I) {
        const double Gain = QueryEqualizerBand(Word(I));
        if (SameDouble(Gain, FBands[size_t(I)])) continue;
        FBands[size_t(I)] = Gain;
        Changed(u"Band" + IntToStr(I));
        Any = true;
    }
    // The curve depends on the preamp and the bands together, so one notice after the loop
    // replaces up to 21 separate ones.
    if (Any) Changed(u"Curve");
}

void TVOZProviderEqualizer::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& /*AResult*/)
{
    switch (AMessage) {
    case OVIXE_SETTINGS_APPLIED:
        Reload();
        break;
    case OVIXE_PROPERTY_CHANGED:
        // The message is not asked which band changed: Reload compares them all and raises only
        // the pins that differ.
        if (AParam1 == OVIXP_EQUALIZER_PREAMP || AParam1 == OVIXP_EQUALIZER_BAND) Reload();
        else if (AParam1 == OVIXP_AUTO_EQUALIZER) Changed(u"Auto");
        break;
    case OVIXE_LANGUAGE_CHANGED:
        // The name itself is unchanged, but with no preset the pin shows a language text, which
        // has to be read again.
        Changed(u"Preset");
        break;
    case OVIXE_EQUALIZER_PRESET_CHANGED: {
        // A text from any plug-in: read bounded; an unreadable one clears the name.
        UnicodeString Name;
        if (ApiFailed(ReadTextParam(static_cast<const Char*>(AParam2), -1, Name))) Name.clear();
        FPresetName = Name;
        Changed(u"Preset");
        break;
    }
    default:
        break;
    }
}

// ---- Services ----

bool TVOZProviderEqualizerServiceCustomSlider::GetDefaultPosition(float& APosition)
{
    APosition = GainToPercent(0);
    return true;
}

Integer TVOZProviderEqualizerServiceCustomSlider::GetValue()
{
    // Rounded, not cut: 0.29 as a float is slightly below 0.29, so times 100 it would truncate to
    // 28 instead of 29.
    return Integer(std::nearbyint(double(GetGain()) * 100));
}

UnicodeString TVOZProviderEqualizerServiceBandSlider::FormatHint(float APercent)
{
    // Works from the given percentage and not from the current gain, so a position still being
    // dragged can be described before it is set.
    return EqualizerBandGainText(FBandIndex, PercentToGain(APercent));
}

UnicodeString TVOZProviderEqualizerServicePreampSlider::FormatHint(float APercent)
{
    return LangGet(u"DSPDialog", u"lbPreamp") + u" [" + EqualizerGainText(PercentToGain(APercent)) + u"]";
}

UnicodeString TVOZProviderEqualizerServicePreset::GetText()
{
    const UnicodeString& Name = Equalizer()->PresetName();
    return Name.empty() ? LangGetMsg(15) : Name;
}

bool TVOZProviderEqualizerServiceAuto::Execute()
{
    // Toggles the state the core holds at this moment, so a change made elsewhere is taken into
    // account.
    Equalizer()->SetAuto(!Equalizer()->Auto());
    return true;
}

bool TVOZProviderEqualizerServiceEnabled::Execute()
{
    Equalizer()->SetEnabled(!Equalizer()->Enabled());
    return true;
}

// ---- TVOZProviderVolume ----

TVOZProviderVolume::TVOZProviderVolume(TComponent* AOwner) : TVOZProviderSlider(AOwner)
{
    SetPositionSmallChange(0.05f);
    SetPositionMin(0);
    SetPositionMax(1);
    // A value below the minimum stands for having no default position.
    SetPositionDefault(-1);
}

void TVOZProviderVolume::AfterConstruction()
{
    TVOZProviderSlider::AfterConstruction();
    SetPropertyID(OVIXP_VOLUME);
}

void TVOZProviderVolume::SetMute(bool AValue)
{
    // Besides sparing clients a needless notice, this ends the chain when ReadPosition hands over
    // an unchanged state. FMute is set before DoChanged, so GetPercent already answers for the new
    // state.
    if (AValue == FMute) return;
    FMute = AValue;
    DoChanged();
    // The volume only: the mute state just set stays the provider's view.
    (void)TVOZProviderSlider::ReadPosition(nullptr);
}

float TVOZProviderVolume::ValueToPercent(float AValue)
{
    // Rounds to two decimals. A base result of 54.9999 becomes 55, so the truncation in
    // GetFormattedValue shows 55% and not 54%.
    return float(std::nearbyint(double(TVOZProviderSlider::ValueToPercent(AValue)) * 100) / 100);
}

float TVOZProviderVolume::GetPercent()
{
    // Only the shown percentage drops to 0; the position is kept, so unmuting brings the old value
    // back.
    return FMute ? 0 : TVOZProviderSlider::GetPercent();
}

UnicodeString TVOZProviderVolume::GetFormattedValue(float AValue)
{
    return LangGetMsg(10) + u" " + IntToStr(Integer(std::trunc(ValueToPercent(AValue)))) + u"%";
}

bool TVOZProviderVolume::ReadPosition(const float* AValue)
{
    // The result tells about the volume alone; the mute state is refreshed whatever the outcome.
    const bool Result = TVOZProviderSlider::ReadPosition(AValue);
    SetMute(CorePropertyGetInt(OVIXP_MUTE, 0) != 0);
    return Result;
}

void TVOZProviderVolume::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult)
{
    TVOZProviderSlider::CoreMessage(AMessage, AParam1, AParam2, AResult);
    if (AMessage != OVIXE_PROPERTY_CHANGED || AParam1 != OVIXP_MUTE) return;
    Integer Value = 0;
    // A value that can't be read counts as not muted.
    if (!TryReadInt32Param(AParam2, Value, AResult)) Value = 0;
    SetMute(Value != 0);
    // Uses the state just set: muted gives the hint for 0, otherwise for the kept position. An
    // empty hint shows no notification.
    if (const UnicodeString Text = GetHintText(FMute ? 0 : Position()); !Text.empty())
        (void)ShowNotification(Text, true);
}
