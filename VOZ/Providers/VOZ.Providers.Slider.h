#pragma once

// Slider providers: one floating-point player setting within PositionMin..PositionMax, bound by sliders
// through "Action" (positions in percent) and shown through "Progress" (the percentage). With a
// PropertyID the slider mirrors that core property: its own moves are written to the core, the core's
// changes are read back (never echoed) and announced as a notification with the hint text.
//
// The published setter of Position is SetPositionValue: SetPosition is the slider service's, in percent.
// GUI thread only.

#include "VOZ.Providers.h"

#include "OVIX.API.h"

using TVOZProviderSliderGetHintEvent = TDelegate<void(TObject* ASender, UnicodeString& S, float APosition)>;

class TVOZProviderSlider
    : public TImplements<TVOZCustomProvider, IOVIXMessageHook, IVOZBindingServiceHint,
                         IVOZBindingServiceActionSlider, IVOZBindingServiceAccessibility>
{
    RTL_CLASS(TVOZProviderSlider, TVOZCustomProvider)
public:
    explicit TVOZProviderSlider(TComponent* AOwner);
    // Leaves the core's dispatcher.
    void BeforeDestruction() override;

    [[nodiscard]] Cardinal PropertyID() const noexcept { return FPropertyID; }
    void SetPropertyID(Cardinal AValue);
    [[nodiscard]] bool Enabled() const noexcept { return FEnabled; }
    [[nodiscard]] float Position() const noexcept { return FPosition; }
    // Clamped to the bounds; DoPositionChanged only for another value.
    void SetPositionValue(float AValue);
    // Negative: no default.
    [[nodiscard]] float PositionDefault() const noexcept { return FPositionDefault; }
    void SetPositionDefault(float AValue) { FPositionDefault = AValue; }
    [[nodiscard]] bool PositionImmediateChanging() const noexcept { return FPositionImmediateChanging; }
    void SetPositionImmediateChanging(bool AValue) { FPositionImmediateChanging = AValue; }
    // At least 0.1 above the minimum.
    [[nodiscard]] float PositionMax() const noexcept { return FPositionMax; }
    void SetPositionMax(float AValue);
    // At least 0.1 below the maximum.
    [[nodiscard]] float PositionMin() const noexcept { return FPositionMin; }
    void SetPositionMin(float AValue);
    // A step of magnitude 0.0001 or less is ignored; negative ones give 0.
    [[nodiscard]] float PositionSmallChange() const noexcept { return FPositionSmallChange; }
    void SetPositionSmallChange(float AValue);

    TVOZProviderSliderGetHintEvent OnGetFormattedValue;
    TVOZProviderSliderGetHintEvent OnGetHint;

    [[nodiscard]] virtual float ValueToPercent(float AValue);
    [[nodiscard]] float PercentToValue(float APercent);
    [[nodiscard]] virtual float GetPercent() { return ValueToPercent(FPosition); }
    // The percentage with two decimals and "%".
    [[nodiscard]] virtual UnicodeString GetFormattedValue(float AValue);
    [[nodiscard]] virtual UnicodeString GetHintAt(float APercent) { return GetHintText(PercentToValue(APercent)); }
    // Empty while disabled; else GetFormattedValue, then OnGetHint.
    [[nodiscard]] UnicodeString GetHintText(float AValue);
    // Re-reads the value from the core.
    virtual void Refresh() { ReadPosition(nullptr); }

    // IVOZBindingServiceHint, IVOZBindingServiceAccessibility
    [[nodiscard]] UnicodeString GetHint() override { return GetHintText(FPosition); }
    [[nodiscard]] bool GetEnabled() override { return FEnabled; }
    // IVOZBindingServiceActionSlider
    [[nodiscard]] UnicodeString GetPositionText(float APosition) override { return GetHintAt(APosition); }
    [[nodiscard]] bool GetLiveTracking() override { return FPositionImmediateChanging; }
    [[nodiscard]] float GetPosition() override { return GetPercent(); }
    bool GetDefaultPosition(float& APosition) override;
    [[nodiscard]] float GetStep() override;
    void SetPosition(float APosition) override { SetPositionValue(PercentToValue(APosition)); }
    // IOVIXMessageHook: a change of PropertyID.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

    // Published defaults, compared with the float tolerance.
    [[nodiscard]] bool IsPositionDefaultStored() const;
    [[nodiscard]] bool IsPositionMaxStored() const;
    [[nodiscard]] bool IsPositionMinStored() const;
    [[nodiscard]] bool IsPositionSmallChangeStored() const;

protected:
    // With PropertyID: the value behind AValue, else the core's; false for an unreadable one, which
    // changes nothing.
    virtual bool ReadPosition(const float* AValue);
    // "Action", then "Progress".
    virtual void DoChanged();
    // Writes the core property unless disabled or locked; then DoChanged.
    virtual void DoPositionChanged();
    void SetEnabled(bool AValue);

    Integer FLockCount = 0;

private:
    Cardinal FPropertyID = 0;
    bool FEnabled = true;
    float FPosition = 0;
    float FPositionDefault = 0;
    bool FPositionImmediateChanging = true;
    float FPositionMax = 100;
    float FPositionMin = 0;
    float FPositionSmallChange = 3;
    bool FHooked = false;
};

// "Progress": the percentage as text and truncated integer.
class TVOZProviderSliderDataService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderSliderDataService, TVOZBindingProviderCustomService)
public:
    explicit TVOZProviderSliderDataService(TVOZProviderSlider* AOwner) : TImplements(AOwner) {}

    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] Integer GetValue() override;

private:
    [[nodiscard]] TVOZProviderSlider* Slider() const { return static_cast<TVOZProviderSlider*>(Owner()); }
};

// Single comparison: within the larger of 0.0001 and 0.0001 times the smaller magnitude.
[[nodiscard]] bool VOZSameSingle(float A, float B);
