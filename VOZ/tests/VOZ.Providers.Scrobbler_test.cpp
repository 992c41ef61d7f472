/*
 * Drives the scrobbler provider against a fake plug-in registered with the real core. The fixture
 * creates the provider before a service exists; a test then registers a TFakeScrobbler, sends core
 * messages or lets the fake notify its listeners, and compares pin values and the pin names in the
 * log. The provider joins the fake's listener list, which is how Tell and TellInfo reach it.
 */
#include "VOZ.Providers.Scrobbler.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.UI.Application.h"

#include "TestWindows.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// Track information answering texts by kind.
class TTrackInfo : public TImplements<TInterfacedObject, IOVIXPropertyList>
{
    RTL_CLASS_INLINE(TTrackInfo, TInterfacedObject)
public:
    void BeginUpdate() override {}
    void EndUpdate() override {}
    HRESULT Reset() override { return S_OK; }
    HRESULT GetValueAsFloat(Integer, double*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt32(Integer, Integer*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt64(Integer, Int64*) override { return E_NOTIMPL; }
    // Looks the text up by ID and queries a new string object for the interface the caller wants,
    // so the caller ends up with a reference of its own. An ID without a text gives E_INVALIDARG.
    HRESULT GetValueAsObject(Integer AID, const TGUID& AIID, void** AValue) override
    {
        const auto Found = Texts.find(AID);
        if (Found == Texts.end()) return E_INVALIDARG;
        return CreateOVIXString(Found->second)->QueryInterface(AIID, AValue);
    }
    HRESULT SetValueAsFloat(Integer, double) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt32(Integer, Integer) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt64(Integer, Int64) override { return E_NOTIMPL; }
    HRESULT SetValueAsObject(Integer, IInterface*) override { return E_NOTIMPL; }
    std::map<Integer, UnicodeString> Texts;
};

// A scrobbling plug-in: properties 1 and 2, listeners, an options dialog.
class TFakeScrobbler
    : public TImplements<TInterfacedObject, IOVIXServiceScrobbler, IOVIXPropertyList, IOVIXScrobblerOptionsDialog>
{
    RTL_CLASS_INLINE(TFakeScrobbler, TInterfacedObject)
public:
    // Keeps a reference and does not look for duplicates: a listener added twice is told twice and
    // needs two removals.
    HRESULT AddListener(IInterface* AListener) override
    {
        Listeners.emplace_back(AListener);
        return S_OK;
    }
    // Compares pointers, so a listener has to be removed through the same IInterface pointer it
    // was added with. An unknown pointer gives E_INVALIDARG.
    HRESULT RemoveListener(IInterface* AListener) override
    {
        const auto Found = std::find_if(Listeners.begin(), Listeners.end(),
                                        [&](const TInterfacePtr<IInterface>& L) { return L.get() == AListener; });
        if (Found == Listeners.end()) return E_INVALIDARG;
        Listeners.erase(Found);
        return S_OK;
    }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    HRESULT Reset() override { return S_OK; }
    HRESULT GetValueAsFloat(Integer, double*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt32(Integer AID, Integer* AValue) override
    {
        // The check comes before the lookup because Values[AID] would insert a 0 for an unknown ID
        // and hide the error.
        if (!Values.count(AID)) return E_INVALIDARG;
        *AValue = Values[AID];
        return S_OK;
    }
    HRESULT GetValueAsInt64(Integer, Int64*) override { return E_NOTIMPL; }
    HRESULT GetValueAsObject(Integer, const TGUID&, void**) override { return E_NOTIMPL; }
    HRESULT SetValueAsFloat(Integer, double) override { return E_NOTIMPL; }
    // Accepts new IDs too, so a test can read what the provider wrote straight from Values.
    HRESULT SetValueAsInt32(Integer AID, Integer AValue) override
    {
        Values[AID] = AValue;
        return S_OK;
    }
    HRESULT SetValueAsInt64(Integer, Int64) override { return E_NOTIMPL; }
    HRESULT SetValueAsObject(Integer, IInterface*) override { return E_NOTIMPL; }
    // Records the owner window and opens no dialog, so a test can check the handle without
    // blocking.
    HRESULT ShowOptions(HWND AOwner) override
    {
        Owners.push_back(AOwner);
        return S_OK;
    }

    template <class I> void Tell(void (I::*AMethod)())
    {
        for (const auto& Listener : std::vector<TInterfacePtr<IInterface>>(Listeners))
            if (TInterfacePtr<I> L; Supports(Listener.get(), L)) (L.get()->*AMethod)();
    }
    // The same walk as Tell, for the notice that carries an argument. A null AInfo is passed on as
    // it is.
    void TellInfo(IOVIXPropertyList* AInfo)
    {
        for (const auto& Listener : std::vector<TInterfacePtr<IInterface>>(Listeners))
            if (TInterfacePtr<IOVIXScrobblerListenerTrackInfo> L; Supports(Listener.get(), L))
                L->TrackInfoReceived(AInfo);
    }

    std::vector<TInterfacePtr<IInterface>> Listeners;
    // Property 1 starts at -1, which the Scrobbling pin reads as true.
    std::map<Integer, Integer> Values{{1, -1}, {2, 0}};
    std::vector<HWND> Owners;
};

template <class I> TInterfacePtr<I> Pin(IVOZBindingProvider* AProvider, const UnicodeString& AName)
{
    TInterfacePtr<I> Service;
    EXPECT_TRUE(AProvider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf())) << UTF8Encode(AName);
    return Service;
}

class Scrobbler : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Provider.reset(TVOZProviderScrobbler::Create(nullptr));
        Log = TInterfacePtr<TPinLog>(TPinLog::Create());
        Provider->RegisterClient(Log.get());
    }
    // The provider goes first, while Registered still keeps the fakes alive; only then are they
    // taken out of the core.
    void TearDown() override
    {
        Provider->UnregisterClient(Log.get());
        Provider.reset();
        for (const auto& Service : Registered)
            (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXServiceScrobbler*>(Service.get()));
        TWindowTest::TearDown();
    }
    // The cast picks one of the fake's several interfaces as the pointer for the core, and
    // TearDown unregisters with the same one. The returned raw pointer stays valid when Registered
    // grows, because the vector relocates references and not the fakes.
    TFakeScrobbler* Register()
    {
        Registered.emplace_back(TFakeScrobbler::Create());
        EXPECT_EQ(TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceScrobbler*>(Registered.back().get())),
                  S_OK);
        return Registered.back().get();
    }
    bool Flag(const UnicodeString& APin) { return Pin<IVOZBindingServiceDataBoolean>(Provider.get(), APin)->GetValue(); }
    // Asks the pin's accessibility service, an answer separate from the boolean value that Flag
    // reads.
    bool Enabled(const UnicodeString& APin)
    {
        return Pin<IVOZBindingServiceAccessibility>(Provider.get(), APin)->GetEnabled();
    }

    std::unique_ptr<TVOZProviderScrobbler> Provider;
    TInterfacePtr<TPinLog> Log;
    std::vector<TInterfacePtr<TFakeScrobbler>> Registered;
};

} // namespace

TEST_F(Scrobbler, WithoutAServiceEveryPinIsUnavailable)
{
    EXPECT_FALSE(Flag(u"Available"));
    EXPECT_FALSE(Flag(u"Scrobbling"));
    EXPECT_FALSE(Enabled(u"Scrobbling"));
    EXPECT_FALSE(Enabled(u"Settings"));
    // Both pins are disabled without a service, yet their actions differ: Settings reports success
    // and Scrobbling reports failure.
    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Provider.get(), u"Settings")->Execute());
    EXPECT_FALSE(Pin<IVOZBindingServiceAction>(Provider.get(), u"Scrobbling")->Execute());
    EXPECT_FALSE(Flag(u"TrackIsLiked"));
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Provider.get(), u"TrackWiki")->GetText(), u"");
}

TEST_F(Scrobbler, ALaterServiceIsPickedUpAndASecondIgnored)
{
    Log->Pins.clear();
    TFakeScrobbler* First = Register();
    EXPECT_EQ(Provider->Service(), static_cast<IOVIXServiceScrobbler*>(First));
    EXPECT_TRUE(Flag(u"Available"));
    EXPECT_TRUE(Flag(u"Scrobbling"));
    EXPECT_EQ(Log->Count(u"TrackWikiTags"), 1u) << "every pin is reported";
    (void)Register();
    EXPECT_EQ(Provider->Service(), static_cast<IOVIXServiceScrobbler*>(First));

    // Executing the pin flips property 1 from -1 to 0. The log is cleared afterwards, so the pin
    // found next comes from the fake's own StateChanged notice.
    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Provider.get(), u"Scrobbling")->Execute());
    EXPECT_EQ(First->Values[1], 0);
    Log->Pins.clear();
    First->Tell(&IOVIXScrobblerListenerState::StateChanged);
    EXPECT_EQ(Log->Pins, std::vector<UnicodeString>{u"Scrobbling"});

    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Provider.get(), u"Settings")->Execute());
    EXPECT_EQ(First->Owners, std::vector<HWND>{TZOLApplication::GetHandle()});

    // Shutdown makes the provider let go of the service although the test still holds the fake:
    // the pins fall back to unavailable, are reported once more, and the fake's listener list ends
    // up empty.
    Log->Pins.clear();
    (void)SendCoreMessage(OVIXE_SHUTDOWN, 0, nullptr);
    EXPECT_FALSE(Flag(u"Available"));
    EXPECT_EQ(Log->Count(u"Available"), 1u);
    EXPECT_EQ(Log->Count(u"TrackWiki"), 1u);
    EXPECT_TRUE(First->Listeners.empty()) << "the provider left the service";
}

TEST_F(Scrobbler, TrackIsScrobbledOncePerTrack)
{
    TFakeScrobbler* Service = Register();
    (void)SendCoreMessage(OVIXE_TRACK_STARTED, 0, nullptr);
    EXPECT_TRUE(Enabled(u"TrackIsLiked"));
    Log->Pins.clear();
    // The second notice for the same track changes nothing, so one report is logged.
    Service->Tell(&IOVIXScrobblerListenerState::TrackScrobbled);
    Service->Tell(&IOVIXScrobblerListenerState::TrackScrobbled);
    EXPECT_TRUE(Flag(u"TrackIsScrobbled"));
    EXPECT_EQ(Log->Count(u"TrackIsScrobbled"), 1u);
    (void)SendCoreMessage(OVIXE_TRACK_FINISHED, 0, nullptr);
    EXPECT_FALSE(Flag(u"TrackIsScrobbled"));
    EXPECT_FALSE(Enabled(u"TrackIsLiked")) << "nothing plays";
    (void)SendCoreMessage(OVIXE_TRACK_STARTED_AGAIN, 0, nullptr);
    // The finish cleared the flag, so the track started again can be marked as scrobbled anew.
    Service->Tell(&IOVIXScrobblerListenerState::TrackScrobbled);
    EXPECT_TRUE(Flag(u"TrackIsScrobbled"));

    EXPECT_FALSE(Flag(u"TrackIsLiked"));
    // Executing the pin turns the flag before the fake has sent a notice. The report counted below
    // comes from LikedStateChanged alone, as the log is cleared in between.
    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Provider.get(), u"TrackIsLiked")->Execute());
    EXPECT_TRUE(Flag(u"TrackIsLiked"));
    Log->Pins.clear();
    Service->Tell(&IOVIXScrobblerListenerState::LikedStateChanged);
    EXPECT_EQ(Log->Count(u"TrackIsLiked"), 1u);
}

TEST_F(Scrobbler, WikiTextsListenOnlyAfterTheFirstRead)
{
    TFakeScrobbler* Service = Register();
    const TInterfacePtr<TTrackInfo> Info(TTrackInfo::Create());
    // ID 2 feeds TrackWiki and ID 3 feeds TrackWikiTags.
    Info->Texts = {{2, u"[b]Wiki[/b]"}, {3, u"rock, indie"}};
    Service->TellInfo(Info.get());
    // Querying a text service does not start the listening, its first GetText does. The first info
    // is therefore lost, the second reaches Wiki but not Tags, and Tags gets its text from the
    // third, after its own first read.
    auto Wiki = Pin<IVOZBindingServiceDataText>(Provider.get(), u"TrackWiki");
    auto Tags = Pin<IVOZBindingServiceDataText>(Provider.get(), u"TrackWikiTags");
    EXPECT_EQ(Wiki->GetText(), u"") << "nothing was listening";
    Log->Pins.clear();
    Service->TellInfo(Info.get());
    EXPECT_EQ(Wiki->GetText(), u"[b]Wiki[/b]");
    EXPECT_EQ(Log->Count(u"TrackWiki"), 1u);
    EXPECT_EQ(Log->Count(u"TrackWikiTags"), 0u);
    EXPECT_EQ(Tags->GetText(), u"");
    Service->TellInfo(Info.get());
    EXPECT_EQ(Tags->GetText(), u"rock, indie");

    (void)SendCoreMessage(OVIXE_TRACK_STARTED, 0, nullptr);
    EXPECT_EQ(Wiki->GetText(), u"") << "a new track empties the text";
    // A null info has to be accepted and leaves the text empty.
    Service->TellInfo(nullptr);
    EXPECT_EQ(Wiki->GetText(), u"");
}
