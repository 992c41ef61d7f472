/*
 * Drives a music library over a test storage and checks how its data sources are opened, ordered,
 * activated and heard by listeners. State reaches a source from an XML file under AudioLibrary or,
 * by migration, from older ini sections that go once the file is written. The fixture gives every
 * library it opens the same configuration and listener, so both carry over when a test opens a
 * second library. An activation starts fetches in the background, which tests let settle before
 * they count notifications or replace the library.
 */
#include "OVIX.ML.Manager.h"
#include "OVIXMLTestStorage.h"

#include "OVIX.Core.h"

#include "TestFolder.h"
#include "TestLoop.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A storage that offers the command capability.
class TCommandStorage : public TImplements<TOVIXMLTestStorage, IOVIXMLDataStorageCommand>
{
    RTL_CLASS_INLINE(TCommandStorage, TOVIXMLTestStorage)
public:
    using TImplements::TImplements;
    void Execute(const Variant& AValue) override { Values.push_back(AValue.AsInteger()); }
    std::vector<Integer> Values;
};

// One object stands for all four listener interfaces. Data source events share one log in order of
// arrival, so a test can compare the whole sequence; the other two kinds are only counted.
class TLibraryListener
    : public TImplements<TInterfacedObject, IOVIXMLListenerDataSource, IOVIXMLListenerDataSource2,
                         IOVIXMLListenerGroupingData, IOVIXMLListenerBackgroundTasks>
{
    RTL_CLASS_INLINE(TLibraryListener, TInterfacedObject)
public:
    void DataSourceChanged() override { Log.push_back("changed"); }
    void DataSourceAdded(TOVIXMusicLibraryDataSource*) override { Log.push_back("added"); }
    void DataSourceMoved(TOVIXMusicLibraryDataSource*, Integer ANewIndex) override
    {
        Log.push_back("moved " + std::to_string(ANewIndex));
    }
    void DataSourceRemoved(TOVIXMusicLibraryDataSource*) override { Log.push_back("removed"); }
    void GroupingDataChanged() override { ++Grouping; }
    void BackgroundTasksChanged() override { ++Tasks; }

    std::vector<std::string> Log;
    Integer Grouping = 0;
    Integer Tasks = 0;
};

// Serves as the id attribute of the state file and, behind "MusicLibrary.", as the name of the old
// ini sections. The state file's base name is the same text.
constexpr char16_t StorageID[] = u"TOVIXMLTestStorage";

class MusicLibrary : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        SetProfilePath(Root());
        Config.reset(TZOLIniFile::Create());
        // The object is stored through its IOVIXMLListenerDataSource side, and Heard() casts back
        // by the same route. With several interface bases the two casts must change together.
        Listener = TInterfacePtr<IInterface>(static_cast<IOVIXMLListenerDataSource*>(TLibraryListener::Create()));
    }
    void TearDown() override
    {
        // The library was given the raw Config pointer, so it goes while Config still exists.
        // Messages left in the queue are pumped before the core configuration is freed.
        Library.reset();
        PumpMessages();
        FreeCoreConfig();
        TTestFolder::TearDown();
    }

    // The new library is built before reset destroys the previous one, so both exist for a moment,
    // and pointers to the old library's sources dangle afterwards. The listener joins only after
    // construction and hears nothing of the first source being created; its log is not cleared
    // between calls.
    TOVIXMusicLibrary* Open(TClassOf<TOVIXMLCustomDataStorage> AClass = ClassOf<TOVIXMLTestStorage>())
    {
        Library.reset(TOVIXMusicLibrary::Create(Config.get(), AClass));
        Library->Listeners()->Add(Listener.get());
        return Library.get();
    }
    TLibraryListener* Heard() const
    {
        return static_cast<TLibraryListener*>(static_cast<IOVIXMLListenerDataSource*>(Listener.get()));
    }
    void PutState(std::string_view AText) const { Put("AudioLibrary/TOVIXMLTestStorage.xml", AText); }
    [[nodiscard]] std::unique_ptr<TZOLXMLDocument> StateFile() const
    {
        return std::unique_ptr<TZOLXMLDocument>(
            TOVIXMusicLibraryDataSource::ReadStateFile(At("AudioLibrary/TOVIXMLTestStorage.xml")));
    }
    // Waits for the tasks that an activation started.
    static void Settle(TJEBDataController* AController)
    {
        // ASSERT_TRUE leaves only this helper: after a timeout the test is marked as failed, but
        // the caller goes on.
        ASSERT_TRUE(PumpUntil([&] { return !AController->IsFetchingGroupingTree() && !AController->IsFetchingData(); }));
    }

    std::unique_ptr<TZOLIniFile> Config;
    TInterfacePtr<IInterface> Listener;
    std::unique_ptr<TOVIXMusicLibrary> Library;
};

// The old settings of a library with one custom preset, a table layout each for "Default", "Preset1" and
// "Preset3", and keys of its own.
void PutOldSettings(TZOLIniFile* AConfig)
{
    const std::unique_ptr<TOVIXMLTestStorage> Source(TOVIXMLTestStorage::Create(nullptr));
    TJEBDataStorageGroupingTreePreset* Albums =
        Source->GroupingTreePresets()->AddStandard({Source->DataProvider()->FindField(u"Album")}, u"Albums", 0);
    const std::unique_ptr<TZOLXMLDocument> Saved(TZOLXMLDocument::Create());
    Source->ConfigSave(Saved->Add(u"storage"));
    // The presets node is copied into a document of its own, so that the raw value has "presets"
    // as its root and not the whole storage tree.
    const std::unique_ptr<TZOLXMLDocument> Presets(TZOLXMLDocument::Create());
    Presets->Add(u"presets")->Assign(Saved->Nodes(0)->FindNode(u"groupingTree")->FindNode(u"presets"));
    const std::unique_ptr<TMemoryStream> Bytes(TMemoryStream::Create());
    Presets->SaveToStream(Bytes.get());

    const UnicodeString S = UnicodeString(u"MusicLibrary.") + StorageID;
    AConfig->WriteString(S, u"packEmptyGroupingLevels", u"0");
    // The selection is stored as an ID, and the raw presets below contain the preset with that ID,
    // so the migrated library can select "Albums" again.
    AConfig->WriteString(S, u"GroupingTreePreset", Albums->ID());
    AConfig->WriteString(S, u"TableViewMode", u"1");
    AConfig->WriteString(S, u"Splitter", u"240");
    AConfig->WriteString(S + u".SearchOptions", u"Fields", u"Artist;Title");
    AConfig->WriteString(S + u".presets", u"GroupingTree.Raw", TZOLHexcode::EncodeStream(Bytes.get()));
    AConfig->WriteString(S + u".presets", u"TableView.Default", u"columns-default");
    AConfig->WriteString(S + u".presets", u"TableView.Default.name", u"Standard");
    AConfig->WriteString(S + u".presets", u"TableView.Preset1", u"columns-1");
    AConfig->WriteString(S + u".presets", u"TableView.Preset1.name", u"First");
    // No Preset2 is written, so the numbering has a gap after Preset1 and this layout lies behind
    // it.
    AConfig->WriteString(S + u".presets", u"TableView.Preset3", u"columns-3");
    AConfig->WriteString(S + u".bookmarks", u"History", u"00");
}

// One remaining section is enough for true, so false means that all four are gone.
[[nodiscard]] bool HasOldSection(TZOLIniFile* AConfig)
{
    const UnicodeString S = UnicodeString(u"MusicLibrary.") + StorageID;
    for (const UnicodeStringView Suffix : {u"", u".SearchOptions", u".presets", u".bookmarks"})
        if (AConfig->ExistsSection(S + UnicodeString(Suffix))) return true;
    return false;
}

} // namespace

TEST_F(MusicLibrary, ANewLibraryHasOneDataSourceWithItsStateLoaded)
{
    // Mode 2 is tvmAlbumThumbnails, while a source without usable state shows tvmDefault, so the
    // mode checked below can only come from this file.
    PutState(R"(<library id="TOVIXMLTestStorage"><tableView mode="2"/><groupingTree packEmptyLevels="0"/>)"
             R"(<bookmarks groupingFilter="Artist 2"/></library>)");
    Open();
    ASSERT_EQ(Library->DataSourceCount(), 1);
    TOVIXMusicLibraryDataSource* Source = Library->DataSources(0);
    EXPECT_EQ(Library->ActiveDataSource(), Source);
    EXPECT_EQ(Library->DefaultDataSource(), Source);
    EXPECT_TRUE(Source->StateLoaded());
    EXPECT_EQ(Source->TableViewMode(), TJEBTableViewMode::tvmAlbumThumbnails);
    EXPECT_EQ(Source->GroupingFilterPath(), u"Artist 2");
    // The library's option replaces the file's.
    EXPECT_TRUE(Source->PackEmptyLevels());
    EXPECT_EQ(Source->GetStateFileName(), Root() + u"AudioLibrary/TOVIXMLTestStorage.xml");
    Settle(Source);
}

TEST_F(MusicLibrary, DataSourcesAreAddedMovedAndActivated)
{
    Open();
    TOVIXMusicLibraryDataSource* First = Library->ActiveDataSource();
    Settle(First);
    TOVIXMusicLibraryDataSource* Second = Library->AddDataSource(TOVIXMLTestStorage::Create(nullptr));
    // The first source existed before the listener joined, hence a single entry. Adding a source
    // neither activates it nor loads its state.
    EXPECT_EQ(Heard()->Log, std::vector<std::string>{"added"});
    EXPECT_EQ(Library->ActiveDataSource(), First);
    EXPECT_EQ(Library->DefaultDataSource(), First);
    EXPECT_FALSE(Second->StateLoaded());

    // With two sources the valid positions are 0 and 1, so 2 and -1 are refused. The log below
    // holds one "moved 0": a refused move notifies nobody.
    EXPECT_TRUE(Library->MoveDataSource(Second, 0));
    EXPECT_FALSE(Library->MoveDataSource(Second, 2));
    EXPECT_FALSE(Library->MoveDataSource(Second, -1));
    EXPECT_EQ(Library->DataSources(0), Second);
    // Neither null nor the source that is already active counts as a change, so no "changed" entry
    // follows.
    Library->SetActiveDataSource(nullptr);
    Library->SetActiveDataSource(First);
    EXPECT_EQ(Heard()->Log, (std::vector<std::string>{"added", "moved 0"}));

    // The file written now is read by the second source's first activation only.
    PutState(R"(<library id="TOVIXMLTestStorage"><tableView mode="2"/></library>)");
    Library->SetActiveDataSource(Second);
    EXPECT_EQ(Library->ActiveDataSource(), Second);
    EXPECT_TRUE(Second->StateLoaded());
    EXPECT_EQ(Second->TableViewMode(), TJEBTableViewMode::tvmAlbumThumbnails);
    EXPECT_EQ(First->TableViewMode(), TJEBTableViewMode::tvmDefault);
    Settle(Second);

    // Only the active source's notifications reach the library's listeners.
    Heard()->Grouping = 0;
    First->RebuildGroupingTree();
    Settle(First);
    EXPECT_EQ(Heard()->Grouping, 0);
    Second->RebuildGroupingTree();
    Settle(Second);
    // Settling ends as soon as the fetches are done. A notification may still be queued then, so
    // the queue is emptied before the exact count is checked.
    PumpMessages();
    EXPECT_EQ(Heard()->Grouping, 1);

    // A second activation reads nothing but applies the pack option again.
    PutState(R"(<library id="TOVIXMLTestStorage"><tableView mode="1"/></library>)");
    First->SetPackEmptyLevels(false);
    Library->SetActiveDataSource(First);
    EXPECT_EQ(First->TableViewMode(), TJEBTableViewMode::tvmDefault);
    EXPECT_TRUE(First->PackEmptyLevels());
    EXPECT_EQ(Heard()->Log, (std::vector<std::string>{"added", "moved 0", "changed", "changed"}));
    Settle(First);
}

// The XML cases ask for mode 2, so tvmDefault shows that nothing was taken from them. Text that
// breaks off after a complete tableView element is dropped as a whole.
TEST_F(MusicLibrary, ForeignOrUnreadableStateFilesAreIgnored)
{
    const struct
    {
        const char* Name;
        std::string Text;
    } Cases[] = {
        {"root of another case", R"(<Library id="TOVIXMLTestStorage"><tableView mode="2"/></Library>)"},
        {"id of another case", R"(<library id="tmanagerstorage"><tableView mode="2"/></library>)"},
        {"no id", R"(<library><tableView mode="2"/></library>)"},
        {"broken text", R"(<library id="TOVIXMLTestStorage"><tableView mode="2"/><library)"},
        {"broken binary", "SXML\xff\xff\xff\x7f"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        PutState(Case.Text);
        Open();
        EXPECT_EQ(Library->ActiveDataSource()->TableViewMode(), TJEBTableViewMode::tvmDefault);
        Settle(Library->ActiveDataSource());
    }

    // Over the size limit, a file is not read at all.
    PutState(R"(<library id="TOVIXMLTestStorage"><tableView mode="2"/></library>)");
    // Growing the file leaves its valid beginning in place, so only the size, one byte over the
    // limit, keeps it from being read.
    std::filesystem::resize_file(FRoot / "AudioLibrary/TOVIXMLTestStorage.xml",
                                 TOVIXMusicLibraryDataSource::MaxStateFileSize + 1);
    EXPECT_EQ(StateFile()->Count(), 0);
}

// With no state file present, opening the library takes over the old sections: their values reach
// the source and the file, and the sections are removed.
TEST_F(MusicLibrary, OldSettingsMigrateIntoTheStateFile)
{
    PutOldSettings(Config.get());
    Open();
    TOVIXMusicLibraryDataSource* Source = Library->ActiveDataSource();
    EXPECT_FALSE(HasOldSection(Config.get()));
    EXPECT_EQ(Source->TableViewMode(), TJEBTableViewMode::tvmGroupDetails);
    ASSERT_NE(Source->GroupingTreePreset(), nullptr);
    EXPECT_EQ(Source->GroupingTreePreset()->DisplayName(), u"Albums");
    Settle(Source);

    const std::unique_ptr<TZOLXMLDocument> File = StateFile();
    ASSERT_EQ(File->Count(), 1);
    const TZOLXMLNode* Root = File->Nodes(0);
    EXPECT_EQ(Root->NodeName(), UnicodeStringView(u"library"));
    EXPECT_EQ(Root->Attributes()->GetValue(u"id"), StorageID);
    EXPECT_EQ(Root->Attributes()->GetValue(u"Splitter"), u"240");
    EXPECT_EQ(Root->FindNode(u"searchOptions")->Attributes()->GetValue(u"Fields"), u"Artist;Title");
    const TZOLXMLNode* Tree = Root->FindNode(u"groupingTree");
    EXPECT_EQ(Tree->Attributes()->GetValue(u"packEmptyLevels"), u"0");
    EXPECT_EQ(Tree->FindNode(u"presets")->Count(), 1);
    // Numbered layouts stop at the first gap; they are kept but not read by the storage.
    const TZOLXMLNode* TableView = Root->FindNode(u"tableView");
    EXPECT_EQ(TableView->Attributes()->GetValue(u"mode"), u"1");
    ASSERT_EQ(TableView->Count(), 2);
    EXPECT_EQ(TableView->Nodes(0)->NodeName(), UnicodeStringView(u"Default"));
    EXPECT_EQ(TableView->Nodes(0)->Attributes()->GetValue(u"name"), u"Standard");
    EXPECT_EQ(TableView->Nodes(0)->NodeValue(), UnicodeStringView(u"columns-default"));
    EXPECT_EQ(TableView->Nodes(1)->NodeName(), UnicodeStringView(u"Preset1"));
    EXPECT_EQ(TableView->Nodes(1)->Attributes()->GetValue(u"name"), u"First");
    EXPECT_EQ(Source->Storage()->TableViewPresets()->CustomCount(), 0);

    // A later start reads the file and comes to the same state.
    const std::unique_ptr<TZOLXMLDocument> Migrated(TZOLXMLDocument::Create());
    // Source belongs to the library that the next Open replaces, so its state is saved first. The
    // old sections are gone by now, which leaves the state file as the only origin of the reloaded
    // state.
    Source->ConfigSave(Migrated->Add(u"library"));
    Open();
    const std::unique_ptr<TZOLXMLDocument> Reloaded(TZOLXMLDocument::Create());
    Library->ActiveDataSource()->ConfigSave(Reloaded->Add(u"library"));
    EXPECT_TRUE(Reloaded->Equals(Migrated.get()));
    Settle(Library->ActiveDataSource());
}

TEST_F(MusicLibrary, AMigrationThatCannotBeWrittenKeepsTheOldSettings)
{
    // The old settings are removed only when the state file could be written, or they would be
    // lost. They still apply to the running library: TableViewMode 1 gives tvmGroupDetails.
    PutOldSettings(Config.get());
    std::filesystem::remove_all(FRoot / "AudioLibrary");
    Put("AudioLibrary"); // a file where the folder would be
    Open();
    EXPECT_TRUE(HasOldSection(Config.get()));
    EXPECT_EQ(Library->ActiveDataSource()->TableViewMode(), TJEBTableViewMode::tvmGroupDetails);
    Settle(Library->ActiveDataSource());

    // Nor does it replace a state file that is there but does not read.
    std::filesystem::remove(FRoot / "AudioLibrary");
    // Config still holds the settings kept above, so this Open again has something to migrate, yet
    // the broken file stays exactly as it was.
    PutState("<library");
    Open();
    EXPECT_TRUE(HasOldSection(Config.get()));
    EXPECT_EQ(Content("AudioLibrary/TOVIXMLTestStorage.xml"), "<library");
    Settle(Library->ActiveDataSource());
}

TEST(MusicLibraryMigration, BadRawPresetsLeaveThePresetsEmpty)
{
    const UnicodeString Presets = UnicodeString(u"MusicLibrary.X.presets");
    // The length 21 leaves out the terminating null. This value decodes to proper text but has no
    // root element to take presets from.
    const UnicodeString NoElement = TZOLHexcode::Encode("<?xml version=\"1.0\"?>", 21);
    for (const UnicodeStringView Raw : {UnicodeStringView(u"zz"), UnicodeStringView(u"3c"), UnicodeStringView(),
                                        UnicodeStringView(NoElement)}) {
        const std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
        Config->WriteString(Presets, u"GroupingTree.Raw", Raw);
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        // The section exists, so the result is true even though its raw value yields nothing. The
        // presets node is still created, without children.
        EXPECT_TRUE(TOVIXMusicLibraryDataSource::MigrateState(Config.get(), Document->Add(u"library"), u"X"));
        EXPECT_EQ(Document->Nodes(0)->FindNode(u"groupingTree")->FindNode(u"presets")->Count(), 0);
    }
    const std::unique_ptr<TZOLIniFile> Empty(TZOLIniFile::Create());
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    // Without an old section the result is false, but the id has been written to the node all the
    // same.
    EXPECT_FALSE(TOVIXMusicLibraryDataSource::MigrateState(Empty.get(), Document->Add(u"library"), u"X"));
    EXPECT_EQ(Document->Nodes(0)->Attributes()->GetValue(u"id"), u"X");
}

TEST_F(MusicLibrary, StorageCapabilitiesAreFoundOnTheDataSource)
{
    Open(ClassOf<TCommandStorage>());
    TOVIXMusicLibraryDataSource* Source = Library->ActiveDataSource();
    EXPECT_TRUE(Source->SupportsStorageCommand());
    // The data source answers for its storage: TCommandStorage adds the command interface, and
    // neither offers the one for removing files.
    EXPECT_TRUE(Supports(Source, IOVIXMLDataStorageCommand::IID));
    EXPECT_FALSE(Supports(Source, IOVIXMLDataStorageRemoveFiles::IID));
    Source->ExecuteStorageCommand(7);
    EXPECT_EQ(static_cast<TCommandStorage*>(Source->MLStorage())->Values, std::vector<Integer>{7});

    TOVIXMusicLibraryDataSource* Plain = Library->AddDataSource(TOVIXMLTestStorage::Create(nullptr));
    EXPECT_FALSE(Plain->SupportsStorageCommand());
    Plain->ExecuteStorageCommand(8);
    Settle(Source);
}

TEST_F(MusicLibrary, BackgroundTasksOfTheActiveSourceReachTheListeners)
{
    Open();
    TOVIXMusicLibraryDataSource* Source = Library->ActiveDataSource();
    Settle(Source);
    PumpMessages();
    Heard()->Tasks = 0;
    Source->MLStorage()->BackgroundTasks()->Add(TInterfacePtr<IOVIXMLBackgroundTask>(
        TOVIXMLBackgroundTask::Create(ovixmlbtTable, u"Reading", nullptr)));
    EXPECT_EQ(Heard()->Tasks, 1);
    // Removal names the kind of task, not the object. Nothing is pumped before the checks, so both
    // notifications arrive within the calls themselves.
    Source->MLStorage()->BackgroundTasks()->Remove(ovixmlbtTable);
    EXPECT_EQ(Heard()->Tasks, 2);
}
