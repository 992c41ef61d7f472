#pragma once

// A small fake skin for the binding dialogs: providers with known pins and services, and a bound object
// with known target pins.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Bindings.h"

#include "ZOL.Classes.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class TTestTextService : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText>
{
    RTL_CLASS_INLINE(TTestTextService, TVOZBindingProviderCustomService)
public:
    explicit TTestTextService(TObject* AOwner) : TImplements(AOwner) {}
    [[nodiscard]] UnicodeString GetText() override { return u"text"; }
};

class TTestIntegerService : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TTestIntegerService, TVOZBindingProviderCustomService)
public:
    explicit TTestIntegerService(TObject* AOwner) : TImplements(AOwner) {}
    [[nodiscard]] Integer GetValue() override { return 7; }
};

class TTestActionService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceAction, IVOZBindingServiceHint>
{
    RTL_CLASS_INLINE(TTestActionService, TVOZBindingProviderCustomService)
public:
    explicit TTestActionService(TObject* AOwner) : TImplements(AOwner) {}
    bool Execute() override { return true; }
    [[nodiscard]] UnicodeString GetHint() override { return u"hint"; }
};

class TTestSliderService : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceActionSlider>
{
    RTL_CLASS_INLINE(TTestSliderService, TVOZBindingProviderCustomService)
public:
    explicit TTestSliderService(TObject* AOwner) : TImplements(AOwner) {}
    [[nodiscard]] UnicodeString GetPositionText(float) override { return {}; }
    [[nodiscard]] bool GetLiveTracking() override { return true; }
    [[nodiscard]] float GetPosition() override { return 0; }
    bool GetDefaultPosition(float&) override { return false; }
    [[nodiscard]] float GetStep() override { return 5; }
    void SetPosition(float) override {}
};

// A provider (with annotations) whose pins are given as name and kind: 't' text, 'i' integer, 'a' action, 's' slider.
class TTestProvider : public TVOZBindingClient
{
    RTL_CLASS_INLINE(TTestProvider, TVOZBindingClient)
public:
    explicit TTestProvider(TComponent* AOwner) : TVOZBindingClient(AOwner) {}
    static TTestProvider* Make(const UnicodeString& AName, std::initializer_list<std::pair<const char16_t*, char>> APins)
    {
        auto* Provider = TTestProvider::Create(nullptr);
        Provider->SetName(AName);
        for (const auto& [Name, Kind] : APins) {
            TObject* Service = nullptr;
            switch (Kind) {
            case 't': Service = TTestTextService::Create(Provider); break;
            case 'i': Service = TTestIntegerService::Create(Provider); break;
            case 'a': Service = TTestActionService::Create(Provider); break;
            default: Service = TTestSliderService::Create(Provider); break;
            }
            Provider->Side->RegisterService(Name, Service);
        }
        return Provider;
    }
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        if (AIID == IVOZBindingProvider::IID) return Side->QueryInterface(AIID, Obj);
        return TVOZBindingClient::QueryInterface(AIID, Obj);
    }
    TInterfacePtr<TVOZBindingProvider> Side{TVOZBindingProvider::Create(this)};
};

// A bound object with the target pins "Action" (an action), "Caption" (a text), "Enabled" and "Value"
// (with a current value).
class TTestBoundObject : public TVOZBindingClient
{
    RTL_CLASS_INLINE(TTestBoundObject, TVOZBindingClient)
public:
    explicit TTestBoundObject(TComponent* AOwner) : TVOZBindingClient(AOwner) {}

protected:
    void RegisterPins() override
    {
        Bindings()->RegisterPin(u"Value", vbpfCurrentValue);
        Bindings()->RegisterPin(u"Action", vbpfAction);
        Bindings()->RegisterPin(u"Caption", 0);
        Bindings()->RegisterPin(u"Enabled", 0);
    }
};

// Providers "prvText" (Artist, Title: texts; Track2, Track10: integers), "prvPlayer" (Play: action;
// Volume: slider) and an unnamed one; the object "Button1".
struct TTestBindingsSkin
{
    TTestBindingsSkin()
    {
        Text.reset(TTestProvider::Make(u"prvText", {{u"Title", 't'}, {u"Track10", 'i'}, {u"Artist", 't'}, {u"Track2", 'i'}}));
        Player.reset(TTestProvider::Make(u"prvPlayer", {{u"Play", 'a'}, {u"Volume", 's'}}));
        Unnamed.reset(TTestProvider::Make(u"", {{u"Hidden", 'i'}}));
        Object.reset(TTestBoundObject::Create(nullptr));
        Object->SetName(u"Button1");
    }

    std::unique_ptr<TTestProvider> Text;
    std::unique_ptr<TTestProvider> Player;
    std::unique_ptr<TTestProvider> Unnamed;
    std::unique_ptr<TTestBoundObject> Object;
};

// A new empty folder of the test's own, so that test programs running side by side never share one.
inline std::filesystem::path MakeTestFolder(const char* APrefix)
{
    std::string Template = (std::filesystem::temp_directory_path() / (std::string(APrefix) + "-XXXXXX")).string();
    return mkdtemp(Template.data()) ? std::filesystem::path(Template) : std::filesystem::path();
}
