/*
 * Checks that the playlist manager and queue providers follow the process-wide playlist
 * controller, both in what their pins answer and in what they report to registered clients.
 * PlaylistProviders sets up two playlists and a TPinLog; a test changes the controller and then
 * compares pin values and logged pin names. PlaylistTabs builds on it with grouped playlists and a
 * TTabLog, which turns tab callbacks into strings so that their order can be compared. The
 * controller outlives the tests, so the fixtures close their own playlists, and the providers are
 * destroyed before the playlists they show.
 */
#include "VOZ.Providers.Playlists.h"

#include "VOZ.Controls.Playlist.Classes.h"
#include "VOZ.Manager.h"

#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"
#include "OVIX.Playlists.Texts.h"

#include "ZOL.MUI.h"

#include "TestFolder.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

template <class I> TInterfacePtr<I> Pin(IVOZBindingProvider* AProvider, const UnicodeString& AName)
{
    TInterfacePtr<I> Service;
    EXPECT_TRUE(AProvider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf()))
        << UTF8Encode(AName);
    return Service;
}

// The process's controller over a playlist folder of the test, with two playlists.
class PlaylistProviders : public TTestFolder
{
protected:
    // One is created as the active playlist and Two as an inactive one, which the tests take as
    // their starting point.
    void SetUp() override
    {
        TTestFolder::SetUp();
        Controller->SetStoragePath(At("Playlists/"));
        One = Controller->NewPlaylist(u"One", true);
        Two = Controller->NewPlaylist(u"Two", false);
        Log = TInterfacePtr<TPinLog>(TPinLog::Create());
    }
    // Puts the shared queue back to enabled and empty before the playlists are closed, since its
    // entries were made from items of One. Deleting index 0 until the count is zero works for
    // whatever number of entries a test left.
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

    // Switching may report the name more than once, so only a lower bound is checked. The rename
    // after the clear must give exactly one report.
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
    // No assertion follows: a manager that had not detached from the controller would be called
    // here after its destruction, so getting past this line is the check.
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
    // The bracketed part of the hint follows the switch: part 1 of message 17 while the queue is
    // on, part 0 once it is off.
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
    // The queue does not merge duplicates: the same item added twice makes two entries, so Size
    // reads 2.
    Controller->Queue()->AddItem(Item, false);
    Controller->Queue()->AddItem(Item, false);
    EXPECT_EQ(Size->GetValue(), 2);
    EXPECT_GE(Log->Count(u"Size"), 1u);
    Queue->UnregisterClient(Log.get());
}

namespace {

// Notes what the playlist tabs tell their clients, each tab by its caption, a group as "[name]".
class TTabLog : public TImplements<TInterfacedObject, IVOZBindingClient, IVOZBindingClientTabControl>
{
    RTL_CLASS_INLINE(TTabLog, TInterfacedObject)
public:
    // Pin reports are dropped, so Events holds tab callbacks alone.
    void ProviderChanged(TObject*, const UnicodeString&) override {}
    void TabAdded(TVOZTabKey AKey) override
    {
        Names[AKey] = Tabs->GetTabCaption(AKey);
        Note(u"added ", AKey);
    }
    void TabChanged(TVOZTabKey AKey) override { Note(u"changed ", AKey); }
    void TabMakeVisible(TVOZTabKey AKey) override { Note(u"focused ", AKey); }
    void TabMoved(TVOZTabKey AKey, Integer ANewIndex) override
    {
        Note(u"moved ", AKey);
        // Note has just pushed this event, so back() is the one to extend: "moved X" becomes
        // "moved X to 0".
        Events.back() += u" to " + IntToStr(ANewIndex);
    }
    void TabRemoved(TVOZTabKey AKey) override { Note(u"removed ", AKey); }

    // Keeps a plain pointer, so the fixture's Tabs has to hold the service for as long as events
    // can arrive, and Connect must be repeated when the manager is replaced. The enumeration
    // records the captions of tabs that existed before the client and so were never announced by
    // TabAdded.
    void Connect(IVOZBindingServiceTabControl* ATabs)
    {
        Tabs = ATabs;
        Tabs->EnumTabs([&](TVOZTabKey AKey) { Names[AKey] = Tabs->GetTabCaption(AKey); });
    }

    std::vector<UnicodeString> Events;

private:
    // A closed playlist has no caption any more: it is named as it was added.
    void Note(const UnicodeString& AEvent, TVOZTabKey AKey)
    {
        // A null key is written as "*" without asking the service for a caption.
        UnicodeString Name = AKey ? Tabs->GetTabCaption(AKey) : UnicodeString(u"*");
        if (Name.empty()) Name = Names[AKey];
        Events.push_back(AEvent + Name);
    }

    IVOZBindingServiceTabControl* Tabs = nullptr;
    std::map<TVOZTabKey, UnicodeString> Names;
};

// One, Two, then three playlists of group X and one without group; One is active.
class PlaylistTabs : public PlaylistProviders
{
protected:
    void SetUp() override
    {
        PlaylistProviders::SetUp();
        // X1 to X3 begin with X and get the custom ID X, Solo gets none; with One and Two that
        // makes six playlists shown as four tabs.
        for (const char16_t* Name : {u"X1", u"X2", u"X3", u"Solo"}) {
            TOVIXPlaylistStorage* Playlist = Controller->NewPlaylist(Name, false);
            if (Name[0] == u'X') Playlist->SetCustomID(u"X");
            Extra.push_back(Playlist);
        }
        // Playlists that earlier tests of the process-wide controller left.
        for (Integer I = Controller->GetCount() - 1; I >= 0; --I)
            if (TOVIXPlaylistStorage* Playlist = Controller->GetStorage(I);
                Playlist != One && Playlist != Two &&
                std::find(Extra.begin(), Extra.end(), Playlist) == Extra.end())
                Controller->CloseStorage(Playlist, TOVIXPlaylistController::CloseDeletingFile);
        // The manager is created after the playlists are in place and the leftovers closed, so
        // Events is still empty when a test body starts.
        Manager.reset(TVOZProviderPlaylistManager::Create(nullptr));
        Client = TInterfacePtr<TTabLog>(TTabLog::Create());
        Manager->RegisterClient(Client.get());
        Tabs = Pin<IVOZBindingServiceTabControl>(Manager.get(), u"Action");
        Client->Connect(Tabs.get());
    }
    // Takes things down from the outside in: client, service reference, manager, then playlists.
    // IsStorageValid skips a playlist that a test has already closed, and the lock that the
    // caption test sets is lifted before closing.
    void TearDown() override
    {
        Manager->UnregisterClient(Client.get());
        Tabs.Reset();
        Manager.reset();
        for (TOVIXPlaylistStorage* Playlist : Extra)
            if (Controller->IsStorageValid(Playlist)) {
                Playlist->SetReadOnly(false);
                Controller->CloseStorage(Playlist, TOVIXPlaylistController::CloseDeletingFile);
            }
        PlaylistProviders::TearDown();
    }
    [[nodiscard]] std::vector<UnicodeString> Captions()
    {
        std::vector<UnicodeString> Result;
        Tabs->EnumTabs([&](TVOZTabKey AKey) { Result.push_back(Tabs->GetTabCaption(AKey)); });
        return Result;
    }
    // Reads the order from the controller itself, where the members of a collapsed group still
    // count one by one, unlike in Captions.
    [[nodiscard]] std::vector<UnicodeString> PlaylistOrder() const
    {
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < Controller->GetCount(); ++I)
            Result.push_back(Controller->GetStorage(I)->Name());
        return Result;
    }
    // The callback cannot stop the enumeration, so the counter runs on after the match and only
    // equality with AIndex picks the key. An index past the last tab yields null.
    [[nodiscard]] TVOZTabKey TabAt(Integer AIndex)
    {
        TVOZTabKey Found = nullptr;
        Integer Index = 0;
        Tabs->EnumTabs([&](TVOZTabKey AKey) {
            if (Index++ == AIndex) Found = AKey;
        });
        return Found;
    }

    std::vector<TOVIXPlaylistStorage*> Extra;
    std::unique_ptr<TVOZProviderPlaylistManager> Manager;
    TInterfacePtr<TTabLog> Client;
    TInterfacePtr<IVOZBindingServiceTabControl> Tabs;
};

using Events = std::vector<UnicodeString>;

} // namespace

TEST_F(PlaylistTabs, AGroupCollapsesUnlessItHoldsTheActivePlaylist)
{
    EXPECT_EQ(Captions(), (Events{u"One", u"Two", u"X", u"Solo"}));
    // Activating X2 opens group X, and that rebuilds the whole row: the tabs are removed from last
    // to first, added again in order, and one change without a key ends the sequence.
    Controller->SetActiveStorage(Extra[1]);
    EXPECT_EQ(Captions(), (Events{u"One", u"Two", u"X1", u"X2", u"X3", u"Solo"}));
    EXPECT_EQ(Client->Events,
              (Events{u"removed Solo", u"removed X", u"removed Two", u"removed One", u"added One",
                      u"added Two", u"added X1", u"added X2", u"added X3", u"added Solo", u"changed *"}));
    // The key of a playlist's tab is the playlist pointer itself, so it can be compared with a
    // storage directly.
    EXPECT_EQ(Tabs->GetActiveTab(), Extra[1]);

    // A single playlist of a group stays a plain tab; the group's hint names its members.
    Client->Events.clear();
    // With One active the group folds again. X3 then leaves it, so tab 2 stands for X1 and X2, X3
    // gets a tab of its own at index 3, and Solo is at index 4.
    Controller->SetActiveStorage(One);
    Extra[2]->SetCustomID(u"");
    EXPECT_EQ(Captions(), (Events{u"One", u"Two", u"X", u"X3", u"Solo"}));
    EXPECT_EQ(Tabs->GetTabHint(TabAt(2)), u"[b]Group: X[/b] (2)\r\n\u2022 X1\r\n\u2022 X2");
    Extra[3]->SetCustomID(u"Y");
    EXPECT_EQ(Captions(), (Events{u"One", u"Two", u"X", u"X3", u"Solo"}));
    EXPECT_NE(Tabs->GetTabHint(TabAt(4)).find(u"\u2022 Group: Y"), UnicodeString::npos);
}

TEST_F(PlaylistTabs, WithoutGroupsTheTabsFollowInPlace)
{
    // The client is detached first, so the ungrouping below leaves no events. The service
    // reference is released before its manager is replaced, and Connect then points the log at the
    // new service.
    Manager->UnregisterClient(Client.get());
    for (TOVIXPlaylistStorage* Playlist : Extra)
        Playlist->SetCustomID(u"");
    Tabs.Reset();
    Manager.reset(TVOZProviderPlaylistManager::Create(nullptr));
    Manager->RegisterClient(Client.get());
    Tabs = Pin<IVOZBindingServiceTabControl>(Manager.get(), u"Action");
    Client->Connect(Tabs.get());

    TOVIXPlaylistStorage* Added = Controller->NewPlaylist(u"Added", false);
    // Listed in Extra so that TearDown closes it with the others.
    Extra.push_back(Added);
    EXPECT_EQ(Client->Events.back(), u"added Added");
    Client->Events.clear();
    // Each of the three changes gives a single event instead of a rebuild. X1 was never announced
    // by TabAdded, so the name for its removal comes from the captions that Connect stored.
    Controller->MoveStorage(Added, 0);
    Added->SetName(u"Renamed");
    Controller->CloseStorage(Extra[0], TOVIXPlaylistController::CloseDeletingFile);
    EXPECT_EQ(Client->Events, (Events{u"moved Added to 0", u"changed Renamed", u"removed X1"}));
    EXPECT_EQ(Captions(), (Events{u"Renamed", u"One", u"Two", u"X2", u"X3", u"Solo"}));
}

TEST_F(PlaylistTabs, MovingAGroupTabRenumbersThePlaylistsWithoutFurtherMoves)
{
    // Index 2 is the collapsed X tab. Its three playlists go as a block from controller indices 2
    // to 4 up to 0 to 2, yet the client hears of one move.
    Tabs->MoveTab(TabAt(2), 0);
    EXPECT_EQ(PlaylistOrder(), (Events{u"X1", u"X2", u"X3", u"One", u"Two", u"Solo"}));
    EXPECT_EQ(Captions(), (Events{u"X", u"One", u"Two", u"Solo"}));
    EXPECT_EQ(Client->Events, (Events{u"moved X to 0"}));
}

TEST_F(PlaylistTabs, DropsGoToAGroupsFirstPlaylistOrANewOne)
{
    TOVIXFileManager::Initialize();
    // The destructor stops the file manager however the test body is left. Being declared before
    // Files and the view, this object is destroyed after them.
    struct TStopFileManager
    {
        ~TStopFileManager() { TOVIXFileManager::Finalize(); }
    } StopFileManager;
    FileManager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
    Put("a.mp3");
    std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    Files->Add(At("a.mp3"));
    // The group tab refuses files when asked here, but DropFiles called with the same key still
    // accepts them and picks a member.
    EXPECT_FALSE(Tabs->CanDropFiles(TabAt(2))) << "a group";
    EXPECT_TRUE(Tabs->CanDropFiles(nullptr));
    {
        // While a playlist view drags its entries out, the target playlist is not made active.
        const std::unique_ptr<TVOZPlaylistView> View(TVOZPlaylistView::Create(nullptr));
        View->Navigator()->DragDrop()->DragStart();
        Tabs->DropFiles(TabAt(2), Files.get());
        View->Navigator()->DragDrop()->DragFinish({}, {});
        EXPECT_EQ(Controller->ActiveStorage(), One);
    }
    VOZManagerFree();
    Tabs->DropFiles(TabAt(2), Files.get());
    EXPECT_EQ(Controller->ActiveStorage(), Extra[0]) << "the group's first playlist takes the files";

    // Plain files on a new tab between One and Two: an auto-named playlist at controller index 1.
    Controller->SetActiveStorage(One);
    Tabs->DropFilesAsNewTab(1, Files.get(), u"");
    TOVIXPlaylistStorage* Made = Controller->GetStorage(1);
    Extra.push_back(Made);
    EXPECT_TRUE(Made->NameIsAutoSet());
    EXPECT_EQ(Controller->ActiveStorage(), Made);

    // Playlist files open as playlists, from after the last tab on.
    Put("list.m3u", "#EXTM3U\r\na.mp3\r\n");
    Files->Clear();
    Files->Add(At("list.m3u"));
    Controller->SetActiveStorage(One);
    // An index beyond the last tab appends. The passed name is not used, because the playlist is
    // named after list.m3u.
    Tabs->DropFilesAsNewTab(100, Files.get(), u"ignored");
    TOVIXPlaylistStorage* Opened = Controller->GetStorage(Controller->GetCount() - 1);
    Extra.push_back(Opened);
    EXPECT_EQ(Opened->Name(), u"list");
    EXPECT_EQ(Controller->ActiveStorage(), Opened);
}

TEST_F(PlaylistTabs, CaptionsAndHintsShowTheStateAndKeepNamesLiteral)
{
    TOVIXPlaylistStorage* Playlist = Extra[3];
    Playlist->SetName(u"Mix [b]loud[/b]");
    Playlist->SetCustomID(u"Rock");
    Playlist->Shuffled = true;
    Playlist->Tempo = 110;
    Playlist->SetReadOnly(true);
    // The caption keeps the name's brackets as they are. The hint is marked-up text, so each "["
    // from the name is doubled there: "[b]loud[/b]" turns into "[[b]loud[[/b]", while the outer
    // [b] pair belongs to the hint.
    EXPECT_EQ(Tabs->GetTabCaption(Playlist), PlaylistLockedGlyph() + u"Mix [b]loud[/b]");
    EXPECT_FALSE(Tabs->CanDropFiles(Playlist));
    EXPECT_EQ(Tabs->GetTabHint(Playlist), u"[b]Mix [[b]loud[[/b][/b]\r\n0 / 0:00 / 0 B[small]"
                                          u"\r\n\u2022 Group: Rock\r\n\u2022 Locked\r\n\u2022 Tempo: 110%"
                                          u"\r\n\u2022 Shuffled[/small]");
    // The key is the address of an object that is no playlist; it has to give an empty caption
    // instead of being read as a playlist.
    EXPECT_EQ(Tabs->GetTabCaption(reinterpret_cast<TVOZTabKey>(Client.get())), u"") << "not a sheet";
}
