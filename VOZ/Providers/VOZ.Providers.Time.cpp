/*
 * Supplies three values to the binding layer: the current language's name, a settable time and the
 * running local time. The language provider is made and freed through callbacks handed to the core
 * and announces a change whenever the localization reports one. Time providers keep a value and a
 * blink flag, and their setters announce only a real difference. The system variant merely drives
 * those setters from a timer.
 */
#include "VOZ.Providers.Time.h"

#include "OVIX.Core.h"

#include "ZOL.Timers.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Properties.h"

RTL_REGISTER_CLASS(TVOZProviderLocalization);
RTL_PUBLISH(TVOZProviderTime)
{
    P.Property(u"HideDots", &TVOZProviderTime::HideDots, &TVOZProviderTime::SetHideDots).Default(false);
    P.Property(u"Value", &TVOZProviderTime::Value, &TVOZProviderTime::SetValue)
        .TypeAs(DateTimeTypeInfo())
        .Default(TDateTime(0));
}
RTL_DEFINE_CLASS(TVOZProviderTimeService);
RTL_REGISTER_CLASS(TVOZProviderSystemTime);

// ---- TVOZProviderLocalization ----

namespace {

TVOZProviderLocalization* GLocalization = nullptr;

void CreateLocalizationProvider()
{
    GLocalization = TVOZProviderLocalization::Create(nullptr);
    GLocalization->SetName(u"prvLocalization");
}

void FreeLocalizationProvider()
{
    // The global is cleared before the object is destroyed, so VOZLocalizationProvider already
    // answers nil while the destructor runs.
    delete std::exchange(GLocalization, nullptr);
}

} // namespace

TVOZProviderLocalization* VOZLocalizationProvider()
{
    return GLocalization;
}

void RegisterLocalizationProvider(TOVIXCore* ACore)
{
    ACore->RegisterDeferredInitializer(&CreateLocalizationProvider, &FreeLocalizationProvider);
}

void UnregisterLocalizationProvider(TOVIXCore* ACore)
{
    ACore->UnregisterDeferredInitializer(&CreateLocalizationProvider, &FreeLocalizationProvider);
}

TVOZProviderLocalization::TVOZProviderLocalization(TComponent* AOwner) : TImplements(AOwner)
{
    RegisterService(u"Name", this);
    TZOLLocalization::ListenerAdd(this);
}

TVOZProviderLocalization::~TVOZProviderLocalization()
{
    TZOLLocalization::ListenerRemove(this);
}

UnicodeString TVOZProviderLocalization::GetText()
{
    // A language file "English.lng" gives "English".
    return zoChangeFileExt(LangFile()->GetShortFileName(), u"");
}

// ---- TVOZProviderTime ----

TVOZProviderTime::TVOZProviderTime(TComponent* AOwner) : TVOZCustomProvider(AOwner) {}

void TVOZProviderTime::AfterConstruction()
{
    TVOZCustomProvider::AfterConstruction();
    // Done here and not in the constructor because CreateTimeService is virtual: a descendant's
    // override is reached only after its constructor has run.
    RegisterService(u"Time", CreateTimeService());
    RegisterService(u"Flashing", TVOZBindingProviderBooleanPropertyBasedService::Create(this, u"HideDots"));
}

TObject* TVOZProviderTime::CreateTimeService()
{
    return TVOZProviderTimeService::Create(this);
}

void TVOZProviderTime::SetHideDots(bool AValue)
{
    if (AValue == FHideDots) return;
    FHideDots = AValue;
    Changed(u"Flashing");
    TimeChanged();
}

void TVOZProviderTime::SetValue(TDateTime AValue)
{
    if (AValue == FValue) return;
    FValue = AValue;
    TimeChanged();
}

float TVOZProviderTimeService::GetTimeValue()
{
    Word Hour, Min, Sec, MSec;
    // The date part is dropped: 01:02:03.500 on whichever day gives 3600 + 120 + 3 + 0.5 = 3723.5.
    DecodeTime(static_cast<TVOZProviderTime*>(Owner())->Value(), Hour, Min, Sec, MSec);
    return float(Hour * 3600 + Min * 60 + Sec + MSec / 1000.0);
}

// ---- TVOZProviderSystemTime ----

TVOZProviderSystemTime::TVOZProviderSystemTime(TComponent* AOwner)
    : TVOZProviderTime(AOwner),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZProviderSystemTime::Tick), TickInterval))
{}

TVOZProviderSystemTime::~TVOZProviderSystemTime()
{
    delete FTimer;
}

void TVOZProviderSystemTime::ActiveChanged(bool AActive)
{
    TVOZProviderTime::ActiveChanged(AActive);
    if (FTimer->Enabled() != AActive) FTimer->SetEnabled(AActive);
}

void TVOZProviderSystemTime::Tick(TObject* /*ASender*/)
{
    // The flag changes once per tick, so a full blink takes two ticks, 1000 ms.
    SetHideDots(!HideDots());
    SetValue(Now());
}
