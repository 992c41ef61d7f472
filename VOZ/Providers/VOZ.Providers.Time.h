#pragma once

// The localization provider ("prvLocalization", one per process while the core runs: the name of the
// current language file), the time provider (a settable time of day and a blink flag) and the system time
// provider, which follows the clock twice a second while something is bound to it.

#include "VOZ.Providers.h"

#include "ZOL.MUI.h"

#include "RTL.DateTime.h"

class TOVIXCore;
class TZOLTimer;

// Its own service "Name": the language file's short name without extension.
class TVOZProviderLocalization
    : public TImplements<TVOZCustomProvider, IVOZBindingServiceDataText, IZOLLocalizationListener>
{
    RTL_CLASS(TVOZProviderLocalization, TVOZCustomProvider)
public:
    explicit TVOZProviderLocalization(TComponent* AOwner);
    ~TVOZProviderLocalization() override;

    [[nodiscard]] UnicodeString GetText() override;
    void LangChanged() override { Changed(u"Name"); }
};

// The process-wide "prvLocalization", or nil while the core is not running.
[[nodiscard]] TVOZProviderLocalization* VOZLocalizationProvider();
// Makes "prvLocalization" when ACore initializes and frees it when ACore stops.
void RegisterLocalizationProvider(TOVIXCore* ACore);
void UnregisterLocalizationProvider(TOVIXCore* ACore);

// "Time" and "Flashing" (HideDots).
class TVOZProviderTime : public TVOZCustomProvider
{
    RTL_CLASS(TVOZProviderTime, TVOZCustomProvider)
public:
    explicit TVOZProviderTime(TComponent* AOwner);
    void AfterConstruction() override;

    [[nodiscard]] bool HideDots() const noexcept { return FHideDots; }
    void SetHideDots(bool AValue);
    [[nodiscard]] TDateTime Value() const noexcept { return FValue; }
    void SetValue(TDateTime AValue);

protected:
    // The service of "Time".
    [[nodiscard]] virtual TObject* CreateTimeService();
    virtual void TimeChanged() { Changed(u"Time"); }

private:
    bool FHideDots = false;
    TDateTime FValue = 0;
};

// The time of day of the owner's Value in seconds.
class TVOZProviderTimeService : public TVOZProviderTimeCustomService
{
    RTL_CLASS(TVOZProviderTimeService, TVOZProviderTimeCustomService)
public:
    explicit TVOZProviderTimeService(TVOZProviderTime* AOwner) : TVOZProviderTimeCustomService(AOwner) {}

    [[nodiscard]] float GetTimeValue() override;
};

// Ticks every 500 ms while active: the blink flag flips, then Value becomes the local time.
class TVOZProviderSystemTime : public TVOZProviderTime
{
    RTL_CLASS(TVOZProviderSystemTime, TVOZProviderTime)
public:
    static constexpr Cardinal TickInterval = 500;

    explicit TVOZProviderSystemTime(TComponent* AOwner);
    ~TVOZProviderSystemTime() override;

    void ActiveChanged(bool AActive) override;
    [[nodiscard]] TZOLTimer* Timer() const noexcept { return FTimer; }

private:
    void Tick(TObject* ASender);

    TZOLTimer* FTimer;
};
