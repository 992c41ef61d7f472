/*
 * Tests the provider that publishes a music library's data sources, grouping presets and
 * background tasks as pins, menus and tabs. The fixture builds a library with two test storages,
 * attaches the provider and a client that writes pin and tab events into one list, and waits until
 * the first source has finished fetching. Popup menus are replaced by a class that records its
 * items, and timers run on a virtual clock that tests move forward by hand. Fetches and
 * notifications arrive through the message queue, so a test has to settle a source or pump
 * messages before it relies on the result.
 */
#include "VOZ.Providers.MusicLibrary.h"

#include "VOZ.Manager.h"
#include "VOZ.Menus.h"

#include "OVIXMLTestStorage.h"
#include "VOZProviderTestSupport.h"

#include "OVIX.Core.h"

#include "TestFolder.h"
#include "TestLoop.h"
#include "UI.Timers.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Menus.Popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Three presets; each storage is captioned by the order it was made in.
class TSheetStorage : public TImplements<TOVIXMLTestStorage, IOVIXMLDataStorageCommand>
{
    RTL_CLASS_INLINE(TSheetStorage, TOVIXMLTestStorage)
public:
    // Made is raised before it is used, so the first storage becomes "Source 1". SetUp sets the
    // counter back, which gives each test the same captions.
    explicit TSheetStorage(TComponent* AOwner) : TImplements(AOwner), FCaption(u"Source " + IntToStr(++Made)) {}

    UnicodeString GetCaption() const override { return FCaption; }
    // Keeps the value so that the drop test can look at what the provider passed on.
    void Execute(const Variant& AValue) override { Dropped = AValue; }

    static inline Integer Made = 0;
    Variant Dropped;

protected:
    // Adds two of the three presets. "Artists" is already in the list at index 0 when the tests
    // read it, so Albums is index 1 and Years is index 2.
    void CreateDefaultPresets() override
    {
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Album")}, u"Albums", 0);
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Year")}, u"Years", 0);
    }

private:
    UnicodeString FCaption;
};

// Shows nothing: keeps what it would have shown.
class TRecordingMenu : public TVOZPopupMenu
{
    RTL_CLASS_INLINE(TRecordingMenu, TVOZPopupMenu)
public:
    using TVOZPopupMenu::TVOZPopupMenu;

    // Static, because the provider creates the menus itself through PopupMenuClass and a test has
    // no other way to reach them.
    static inline std::vector<std::string> Shown;
    // Not owned: it points at the menu shown last and is of use only while that menu exists.
    static inline TRecordingMenu* Last = nullptr;

protected:
    void DoShow(const TRect&) override
    {
        Last = this;
        Shown.clear();
        Shown.push_back("title " + UTF8Encode(Hint()));
        for (Integer I = 0; I < Items()->Count(); ++I) {
            TMenuItem* Item = Items()->Items(I);
            // Radio items open with "(" and others with "[", so "(x) Source 1" is a checked radio
            // item.
            Shown.push_back((Item->RadioItem() ? "(" : "[") + std::string(Item->Checked() ? "x" : " ") + ") " +
                            UTF8Encode(Item->Caption()));
        }
    }
};

// Tab events go into the same list as pin changes, so a test can check the order between the two
// kinds.
class TSheetClient : public TImplements<TPinLog, IVOZBindingClientTabControl>
{
    RTL_CLASS_INLINE(TSheetClient, TPinLog)
public:
    void TabAdded(TVOZTabKey) override { Pins.push_back(u"+tab"); }
    void TabChanged(TVOZTabKey AKey) override { Pins.push_back(u"tab " + Caption(AKey)); }
    void TabMakeVisible(TVOZTabKey) override {}
    void TabMoved(TVOZTabKey AKey, Integer ANewIndex) override
    {
        Pins.push_back(u"tab " + Caption(AKey) + u" to " + IntToStr(ANewIndex));
    }
    void TabRemoved(TVOZTabKey) override { Pins.push_back(u"-tab"); }

private:
    static UnicodeString Caption(TVOZTabKey AKey)
    {
        // A tab key is the pointer to its data source, so the key must belong to a living source
        // when this runs.
        return static_cast<TOVIXMusicLibraryDataSource*>(AKey)->Storage()->GetCaption();
    }
};

class MusicLibraryProvider : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        SetProfilePath(Root());
        // Switched on before the library and provider exist, so their timers follow the clock that
        // Wait moves.
        UseVirtualTimerClock(true);
        SavedMenuClass = PopupMenuClass;
        // Has to be in place before a menu is opened, otherwise a real popup would be shown.
        PopupMenuClass = ClassOf<TRecordingMenu>();
        TSheetStorage::Made = 0;
        Config.reset(TZOLIniFile::Create());
        // The library makes its first storage itself from the class given here, which is why that
        // one is "Source 1" and the one added below is "Source 2".
        Library.reset(TOVIXMusicLibrary::Create(Config.get(), ClassOf<TSheetStorage>()));
        First = Library->ActiveDataSource();
        Second = Library->AddDataSource(TSheetStorage::Create(nullptr));
        Provider = TVOZMusicLibraryManager::Create(Library.get());
        Client = TInterfacePtr<IVOZBindingClient>(TSheetClient::Create());
        Provider->RegisterClient(Client.get());
        // Lets the start-up fetches finish, as they run as background tasks and would otherwise
        // appear in a test's log and task count.
        Settle(First);
    }
    void TearDown() override
    {
        // The client leaves while provider and library are both still there.
        Provider->UnregisterClient(Client.get());
        Library.reset();
        PumpMessages();
        PopupMenuClass = SavedMenuClass;
        VOZManagerFree(); // the menus' style made it
        UseVirtualTimerClock(false);
        FreeCoreConfig();
        TTestFolder::TearDown();
    }

    // Waits for the grouping tree and the data, then pumps once more to deliver notifications
    // still queued. A failed assertion leaves only this helper, not the calling test.
    static void Settle(TJEBDataController* AController)
    {
        ASSERT_TRUE(PumpUntil([&] { return !AController->IsFetchingGroupingTree() && !AController->IsFetchingData(); }));
        PumpMessages();
    }
    // Moves the virtual clock, so no real time passes. Wait(0) only delivers what is queued.
    static void Wait(Cardinal AMs)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMs);
        PumpMessages();
    }
    template <class I> TInterfacePtr<I> Pin(const UnicodeString& AName)
    {
        TInterfacePtr<I> Service;
        EXPECT_TRUE(Provider->QueryService(AName, I::IID, reinterpret_cast<void**>(Service.ReleaseAndGetAddressOf())));
        return Service;
    }
    std::vector<UnicodeString>& Log() { return static_cast<TSheetClient*>(Client.get())->Pins; }
    TOVIXMLBackgroundTasks* TasksOf(TOVIXMusicLibraryDataSource* ASource) { return ASource->MLStorage()->BackgroundTasks(); }
    // With a null ACancels the cancel function stays empty, which makes a task that cannot be
    // cancelled. Otherwise the counter has to outlive the task, since the task writes through the
    // pointer.
    static TInterfacePtr<IOVIXMLBackgroundTask> Task(const UnicodeString& ACaption, Integer* ACancels)
    {
        std::function<void()> Cancel;
        if (ACancels) Cancel = [ACancels] { ++*ACancels; };
        return TInterfacePtr<IOVIXMLBackgroundTask>(TOVIXMLBackgroundTask::Create(ovixmlbtTable, ACaption, Cancel));
    }

    // Holds the current class from the start, so TearDown restores a valid one even if SetUp
    // stopped before saving it.
    TVOZPopupMenuClass SavedMenuClass = PopupMenuClass;
    std::unique_ptr<TZOLIniFile> Config;
    std::unique_ptr<TOVIXMusicLibrary> Library;
    TOVIXMusicLibraryDataSource* First = nullptr;
    TOVIXMusicLibraryDataSource* Second = nullptr;
    TVOZMusicLibraryManager* Provider = nullptr;
    TInterfacePtr<IVOZBindingClient> Client;
};

} // namespace

TEST_F(MusicLibraryProvider, ARunningTaskIsShownAndFollowedWhileItRuns)
{
    EXPECT_EQ(Provider->Name(), u"prvMusicLibraryManager");
    const auto Caption = Pin<IVOZBindingServiceDataText>(u"BackgroundTask");
    const auto Count = Pin<IVOZBindingServiceDataInteger>(u"BackgroundTaskCount");
    const auto Enabled = Pin<IVOZBindingServiceAccessibility>(u"BackgroundTaskCancelAction");
    const auto Cancel = Pin<IVOZBindingServiceAction>(u"BackgroundTaskCancelAction");
    EXPECT_EQ(Count->GetValue(), 0);
    // The timer runs only while there is a task to follow, so an idle library causes no ticks.
    EXPECT_FALSE(Provider->Timer()->Enabled());

    // Added on a pool thread, it reaches the provider through the main thread's queue.
    Integer Cancels = 0;
    Log().clear();
    std::thread([&] { TasksOf(First)->Add(Task(u"Reading", &Cancels)); }).join();
    Wait(0);
    EXPECT_EQ(Log(), (std::vector<UnicodeString>{u"BackgroundTask", u"BackgroundTaskCount",
                                                 u"BackgroundTaskCancelAction"}));
    EXPECT_EQ(Caption->GetText(), u"Reading");
    EXPECT_EQ(Count->GetValue(), 1);
    EXPECT_TRUE(Enabled->GetEnabled());
    EXPECT_TRUE(Provider->Timer()->Enabled());
    Log().clear();
    Wait(100);
    // A tick refreshes the caption alone; the count and the cancel action have not changed.
    EXPECT_EQ(Log(), std::vector<UnicodeString>{u"BackgroundTask"});

    Log().clear();
    EXPECT_TRUE(Cancel->Execute());
    EXPECT_EQ(Cancels, 1);
    // Cancelling is a request: the task is still listed until Remove is called, but the action is
    // switched off so that it cannot be asked for twice.
    EXPECT_FALSE(Enabled->GetEnabled());
    EXPECT_FALSE(Cancel->Execute());
    EXPECT_EQ(Log(), std::vector<UnicodeString>{u"BackgroundTaskCancelAction"});

    // Tasks are removed by their kind. On the main thread the provider follows at once, with no
    // pumping in between.
    TasksOf(First)->Remove(ovixmlbtTable);
    EXPECT_EQ(Count->GetValue(), 0);
    EXPECT_EQ(Caption->GetText(), u"");
    EXPECT_FALSE(Provider->Timer()->Enabled());

    // A task that cannot be cancelled leaves the action off.
    TasksOf(First)->Add(Task(u"Counting", nullptr));
    EXPECT_EQ(Count->GetValue(), 1);
    EXPECT_FALSE(Enabled->GetEnabled());
    EXPECT_FALSE(Cancel->Execute());
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(u"BackgroundTaskCancelAction")->GetHint(), LangGetMsg(70));
    TasksOf(First)->Remove(ovixmlbtTable);

    // Tasks of a source that is not active are not shown.
    TasksOf(Second)->Add(Task(u"Elsewhere", nullptr));
    EXPECT_EQ(Count->GetValue(), 0);
    TasksOf(Second)->Remove(ovixmlbtTable);
}

TEST_F(MusicLibraryProvider, SwitchingTheSourceUpdatesSheetCaptionAndPresetTogether)
{
    const auto Sheets = Pin<IVOZBindingServiceTabControl>(u"DataSources");
    const auto Active = Pin<IVOZBindingServiceDataText>(u"ActiveDataSource");
    const auto Preset = Pin<IVOZBindingServiceDataText>(u"GroupingPresets");
    EXPECT_EQ(Sheets->GetActiveTab(), First);
    EXPECT_EQ(Active->GetText(), u"Source 1");
    EXPECT_EQ(Preset->GetText(), u"Artists");
    std::vector<TVOZTabKey> Keys;
    Sheets->EnumTabs([&](TVOZTabKey AKey) { Keys.push_back(AKey); });
    // The keys are the sources themselves, in library order.
    EXPECT_EQ(Keys, (std::vector<TVOZTabKey>{First, Second}));
    EXPECT_EQ(Sheets->GetTabCaption(Second), u"Source 2");
    EXPECT_TRUE(Sheets->CanMoveTabs());
    EXPECT_EQ(Sheets->GetPlayingTab(), nullptr);

    // Its first activation loads the second source's state, which resets its presets.
    Sheets->ActivateTab(Second, 1);
    Settle(Second);
    // Index 2 is Years, while the first source stays on Artists, so the switch below really
    // changes the preset text.
    Second->SetGroupingTreePreset(Second->GroupingTreePresets()->Items(2));
    Sheets->ActivateTab(First, -1);
    Settle(First);
    Log().clear();
    Sheets->ActivateTab(Second, 1);
    EXPECT_EQ(Library->ActiveDataSource(), Second);
    // The activation's own fetches come and go as tasks in between.
    std::erase_if(Log(), [](const UnicodeString& APin) { return APin.starts_with(u"BackgroundTask"); });
    // The active source is announced before the tab and the preset, and each appears once.
    EXPECT_EQ(Log(), (std::vector<UnicodeString>{u"ActiveDataSource", u"DataSources", u"tab Source 2",
                                                 u"GroupingPresets"}));
    Settle(Second);
    EXPECT_EQ(Active->GetText(), u"Source 2");
    EXPECT_EQ(Preset->GetText(), u"Years");

    Log().clear();
    Sheets->MoveTab(Second, 0);
    Sheets->MoveTab(Second, 5);
    // Only the first move is reported. Index 5 lies beyond the two sheets, and that call leaves no
    // entry.
    EXPECT_EQ(Log(), (std::vector<UnicodeString>{u"DataSources", u"tab Source 2 to 0"}));
    Log().clear();
    Settle(Library->AddDataSource(TSheetStorage::Create(nullptr)));
    // The new source fetches too, but it is not active, so its tasks do not show up in the log.
    EXPECT_EQ(Log(), std::vector<UnicodeString>{u"+tab"});
}

TEST_F(MusicLibraryProvider, TheMenusListSheetsAndPresetsAsRadioItems)
{
    LangFile()->WriteString(u"OVIXML.Controls", u"DataSourceList", u"Sources");
    const auto SheetMenu = Pin<IVOZBindingServiceMenu>(u"DataSources");
    EXPECT_TRUE(SheetMenu->HasMenu(TMouseButton::mbLeft));
    EXPECT_FALSE(SheetMenu->HasMenu(TMouseButton::mbRight));
    bool Handled = false;
    SheetMenu->Popup(TMouseButton::mbLeft, {10, 10}, {}, nullptr, Handled);
    EXPECT_TRUE(Handled);
    EXPECT_EQ(TRecordingMenu::Shown, (std::vector<std::string>{"title Sources", "(x) Source 1", "( ) Source 2"}));
    // The language file is shared, so the entry is taken out again to keep it from affecting later
    // tests.
    LangFile()->DeleteKey(u"OVIXML.Controls", u"DataSourceList");

    const auto PresetMenu = Pin<IVOZBindingServiceMenu>(u"GroupingPresets");
    EXPECT_TRUE(PresetMenu->HasMenu(TMouseButton::mbRight));
    // Moves the check mark off the first preset, so the menu has to read the current one.
    First->SetGroupingTreePreset(First->GroupingTreePresets()->Items(1));
    // Still true from the first popup; without this the next check would prove nothing.
    Handled = false;
    PresetMenu->Popup(TMouseButton::mbLeft, {10, 10}, {}, nullptr, Handled);
    EXPECT_TRUE(Handled);
    EXPECT_EQ(TRecordingMenu::Shown, (std::vector<std::string>{"title ", "( ) Artists", "(x) Albums", "( ) Years"}));

    // Clicks choose the preset and the sheet.
    TRecordingMenu::Last->Items()->Items(2)->Click();
    // Menu items and presets have the same order, so item 2 selects Years.
    EXPECT_EQ(First->GroupingTreePreset(), First->GroupingTreePresets()->Items(2));
    // Opened again because Last now points at the preset menu.
    SheetMenu->Popup(TMouseButton::mbLeft, {10, 10}, {}, nullptr, Handled);
    TRecordingMenu::Last->Items()->Items(1)->Click();
    EXPECT_EQ(Library->ActiveDataSource(), Second);
    // The click activated the second source and started its fetches, which have to end before
    // TearDown frees the library.
    Settle(Second);
}

TEST_F(MusicLibraryProvider, FilesDroppedOnASheetGoToItsStorageCommand)
{
    const auto Sheets = Pin<IVOZBindingServiceTabControl>(u"DataSources");
    // No sheet under the pointer means there is no storage that could take the files.
    EXPECT_FALSE(Sheets->CanDropFiles(nullptr));
    ASSERT_TRUE(Sheets->CanDropFiles(Second));
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    Files->Add(u"/music/a.mp3");
    Files->Add(u"/music/b.flac");
    Sheets->DropFiles(Second, Files.get());
    const Variant& Dropped = static_cast<TSheetStorage*>(Second->MLStorage())->Dropped;
    // The files arrive as a variant array. Two files give a high bound of 1, so index 1 below is
    // the second file.
    ASSERT_EQ(VarArrayHighBound(Dropped, 1), 1);
    EXPECT_EQ(VarToStr(VarArrayGet(Dropped, {1})), u"/music/b.flac");
}
