#include "VOZ.Providers.Playlists.h"

#include "ZOL.MUI.h"

#include "TestFolder.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

template <class I> TInterfacePtr<I> Pin(IVOZBindingProvider* AProvider, const UnicodeString& AName)
{
    TInterfacePtr<I> Service;
    EXPECT_TRUE(AProvider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf())) << UTF8Encode(AName);
    return Service;
}

// The process's controller over a playlist folder of the test, with two playlists.
class PlaylistProviders : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        Controller->SetStoragePath(At("Playlists/"));
        One = Controller->NewPlaylist(u"One", true);
        Two = Controller->NewPlaylist(u"Two", false);
        Log = TInterfacePtr<TPinLog>(TPinLog::Create());
    }
    void TearDown() override
    {
        Controller->Queue()->SetEnabled(true);
        while (Controller->Queue()->GetCount() > 0)
            Controller->Queue()->Delete(0);
        Controller->CloseStorage(Two, TOVIXPlaylistController::CloseDeletingFile);
        Controller->CloseStorage(One, TOVIXPlaylistController::CloseDeletingFile);
        TTestFolder::TearDown();
    }

    TOVIXPlaylistController* Controller = PlaylistController();
    TOVIXPlaylistStorage* One = nullptr;
    TOVIXPlaylistStorage* Two = nullptr;
    TInterfacePtr<TPinLog> Log;
};

} // namespace

TEST_F(PlaylistProviders, TheManagerGivesTheActivePlaylistsNameAndNoSingleMode)
{
    std::unique_ptr<TVOZProviderPlaylistManager> Manager(TVOZProviderPlaylistManager::Create(nullptr));
    Manager->RegisterClient(Log.get());
    auto Name = Pin<IVOZBindingServiceDataText>(Manager.get(), u"ActivePlaylistName");
    EXPECT_EQ(Name->GetText(), u"One");
    EXPECT_FALSE(Pin<IVOZBindingServiceDataBoolean>(Manager.get(), u"SingleMode")->GetValue());

    Controller->SetActiveStorage(Two);
    EXPECT_EQ(Name->GetText(), u"Two");
    EXPECT_GE(Log->Count(u"ActivePlaylistName"), 1u);
    Log->Pins.clear();
    Two->SetName(u"Second");
    EXPECT_EQ(Name->GetText(), u"Second");
    EXPECT_EQ(Log->Count(u"ActivePlaylistName"), 1u);
    EXPECT_EQ(Log->Count(u"SingleMode"), 0u);
    Manager->UnregisterClient(Log.get());
    Manager.reset();
    Two->SetName(u"After the provider");
}

TEST_F(PlaylistProviders, TheQueueSwitchTogglesAndTheSizeFollowsTheEntries)
{
    std::unique_ptr<TVOZProviderQueue> Queue(TVOZProviderQueue::Create(nullptr));
    Queue->RegisterClient(Log.get());
    auto Enabled = Pin<IVOZBindingServiceDataBoolean>(Queue.get(), u"Enabled");
    auto Size = Pin<IVOZBindingServiceDataInteger>(Queue.get(), u"Size");
    EXPECT_TRUE(Enabled->GetValue());
    EXPECT_EQ(Size->GetValue(), 0);
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Queue.get(), u"Enabled")->GetHint(),
              LangGet(u"OVIX", u"N20") + u" [" + LangGetMsgPart(17, 1) + u"]");

    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Queue.get(), u"Enabled")->Execute());
    EXPECT_FALSE(Enabled->GetValue());
    EXPECT_GE(Log->Count(u"Enabled"), 1u) << "the queue told the controller";
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Queue.get(), u"Enabled")->GetHint(),
              LangGet(u"OVIX", u"N20") + u" [" + LangGetMsgPart(17, 0) + u"]");
    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Queue.get(), u"Enabled")->Execute());
    EXPECT_TRUE(Enabled->GetValue());

    Log->Pins.clear();
    TOVIXPlaylistItem* Item = One->AddItem(At("a.mp3"), nullptr, OVIXPlaylistInsert::Append);
    Controller->Queue()->AddItem(Item, false);
    Controller->Queue()->AddItem(Item, false);
    EXPECT_EQ(Size->GetValue(), 2);
    EXPECT_GE(Log->Count(u"Size"), 1u);
    Queue->UnregisterClient(Log.get());
}
