#pragma once

// The equalizer provider mirrors the core's twenty band gains, preamplifier, preset name and switches
// (band and preamp pins behave as sliders over -15..+15 dB; "Curve" serves the equalizer display); the
// volume provider is a slider over the core's volume with the mute state mirrored, never written. Both
// change their fields only when the core's change messages come back. GUI thread only.

#include "VOZ.Providers.Slider.h"

#include "OVIX.EqualizerGains.h"

class TVOZProviderEqualizer
    : public TImplements<TVOZCustomProvider, IOVIXMessageHook, IVOZBindingServiceActionEqualizer>
{
    RTL_CLASS(TVOZProviderEqualizer, TVOZCustomProvider)
public:
    // Hooks the core; reads nothing until the core's first change message.
    explicit TVOZProviderEqualizer(TComponent* AOwner);
    void BeforeDestruction() override;

    // Core properties 4132 and 4110, written as -1 or 0.
    [[nodiscard]] bool Auto() const;
    void SetAuto(bool AValue);
    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool AValue);
    // Gains as last read; set through the core.
    [[nodiscard]] float BandValue(Integer AIndex) const;
    void SetBandValue(Integer AIndex, float AValue);
    [[nodiscard]] float PreampValue() const noexcept { return FPreamp; }
    void SetPreampValue(float AValue);
    [[nodiscard]] const UnicodeString& PresetName() const noexcept { return FPresetName; }

    // Every changed gain's pin, then "Curve" once.
    void Reload();

    // IVOZBindingServiceActionEqualizer
    [[nodiscard]] float GetBandGain(Integer AIndex) override { return BandValue(AIndex); }
    [[nodiscard]] float GetPreamp() override { return FPreamp; }
    void SetBandGain(Integer AIndex, float AValue) override { SetBandValue(AIndex, AValue); }
    void SetPreamp(float AValue) override { SetPreampValue(AValue); }
    // IOVIXMessageHook
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

private:
    std::array<double, EqualizerBandCount> FBands{};
    float FPreamp = 0;
    UnicodeString FPresetName;
    bool FHooked = false;
};

class TVOZProviderEqualizerService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZProviderEqualizerService, TVOZBindingProviderCustomService)
public:
    explicit TVOZProviderEqualizerService(TVOZProviderEqualizer* AOwner) : TVOZBindingProviderCustomService(AOwner) {}

protected:
    [[nodiscard]] TVOZProviderEqualizer* Equalizer() const { return static_cast<TVOZProviderEqualizer*>(Owner()); }
};

// A gain as a slider in percent, as hundredths of a dB and as the gain text.
class TVOZProviderEqualizerServiceCustomSlider
    : public TImplements<TVOZProviderEqualizerService, IVOZBindingServiceActionSlider, IVOZBindingServiceDataInteger,
                         IVOZBindingServiceDataText, IVOZBindingServiceHint>
{
    RTL_CLASS(TVOZProviderEqualizerServiceCustomSlider, TVOZProviderEqualizerService)
public:
    using TImplements::TImplements;

    // dB
    [[nodiscard]] virtual float GetGain() = 0;
    virtual void SetGain(float AValue) = 0;
    [[nodiscard]] virtual UnicodeString FormatHint(float APercent) = 0;

    [[nodiscard]] UnicodeString GetPositionText(float APosition) override { return FormatHint(APosition); }
    [[nodiscard]] bool GetLiveTracking() override { return true; }
    [[nodiscard]] float GetPosition() override { return GainToPercent(GetGain()); }
    // Always 0 dB.
    bool GetDefaultPosition(float& APosition) override;
    // A quarter of a decibel.
    [[nodiscard]] float GetStep() override { return GainToPercent(0.25f) - GainToPercent(0); }
    void SetPosition(float APosition) override { SetGain(PercentToGain(APosition)); }
    [[nodiscard]] Integer GetValue() override;
    [[nodiscard]] UnicodeString GetText() override { return EqualizerGainText(GetGain()); }
    [[nodiscard]] UnicodeString GetHint() override { return FormatHint(GainToPercent(GetGain())); }
};

class TVOZProviderEqualizerServiceBandSlider : public TVOZProviderEqualizerServiceCustomSlider
{
    RTL_CLASS(TVOZProviderEqualizerServiceBandSlider, TVOZProviderEqualizerServiceCustomSlider)
public:
    TVOZProviderEqualizerServiceBandSlider(TVOZProviderEqualizer* AOwner, Integer ABandIndex)
        : TVOZProviderEqualizerServiceCustomSlider(AOwner), FBandIndex(ABandIndex)
    {}

    [[nodiscard]] float GetGain() override { return Equalizer()->BandValue(FBandIndex); }
    void SetGain(float AValue) override { Equalizer()->SetBandValue(FBandIndex, AValue); }
    [[nodiscard]] UnicodeString FormatHint(float APercent) override;

private:
    Integer FBandIndex;
};

class TVOZProviderEqualizerServicePreampSlider : public TVOZProviderEqualizerServiceCustomSlider
{
    RTL_CLASS(TVOZProviderEqualizerServicePreampSlider, TVOZProviderEqualizerServiceCustomSlider)
public:
    using TVOZProviderEqualizerServiceCustomSlider::TVOZProviderEqualizerServiceCustomSlider;

    [[nodiscard]] float GetGain() override { return Equalizer()->PreampValue(); }
    void SetGain(float AValue) override { Equalizer()->SetPreampValue(AValue); }
    [[nodiscard]] UnicodeString FormatHint(float APercent) override;
};

// The preset's name, else message 15.
class TVOZProviderEqualizerServicePreset
    : public TImplements<TVOZProviderEqualizerService, IVOZBindingServiceDataText>
{
    RTL_CLASS(TVOZProviderEqualizerServicePreset, TVOZProviderEqualizerService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override;
};

class TVOZProviderEqualizerServiceAuto
    : public TImplements<TVOZProviderEqualizerService, IVOZBindingServiceDataBoolean, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZProviderEqualizerServiceAuto, TVOZProviderEqualizerService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetValue() override { return Equalizer()->Auto(); }
    bool Execute() override;
};

class TVOZProviderEqualizerServiceEnabled
    : public TImplements<TVOZProviderEqualizerService, IVOZBindingServiceDataBoolean, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZProviderEqualizerServiceEnabled, TVOZProviderEqualizerService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetValue() override { return Equalizer()->Enabled(); }
    bool Execute() override;
};

// Core property 4097 over 0..1 in steps of 0.05, without a default; percentages with two decimals.
class TVOZProviderVolume : public TVOZProviderSlider
{
    RTL_CLASS(TVOZProviderVolume, TVOZProviderSlider)
public:
    explicit TVOZProviderVolume(TComponent* AOwner);
    // Ties the slider to the core's volume.
    void AfterConstruction() override;

    [[nodiscard]] bool Mute() const noexcept { return FMute; }
    // Only the provider's view: the core is not written.
    void SetMute(bool AValue);

    [[nodiscard]] float ValueToPercent(float AValue) override;
    // 0 while muted.
    [[nodiscard]] float GetPercent() override;
    // Message 10, a blank, the whole percentage and "%".
    [[nodiscard]] UnicodeString GetFormattedValue(float AValue) override;
    // The slider's handling, then the core's mute changes with their notification.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

protected:
    // The volume, then the core's mute state.
    bool ReadPosition(const float* AValue) override;

private:
    bool FMute = false;
};
