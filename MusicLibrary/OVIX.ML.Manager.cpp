/*
 * Manages the data sources of the music library, their saved state and the notices to listeners.
 * The first source added becomes the default and the active one, and activating a source loads its
 * state once. The state comes from an XML file per storage; if that yields nothing, it is built
 * from old sections of the configuration, which are erased only after the new file has been
 * written and read back equal. The library listens to one source at a time, the active one, and
 * passes notices on through Tell.
 */
#include "OVIX.ML.Manager.h"

#include "OVIX.Core.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

RTL_DEFINE_CLASS(TOVIXMusicLibraryDataSource);
RTL_DEFINE_CLASS(TOVIXMusicLibraryDataSources);
RTL_DEFINE_CLASS(TOVIXMusicLibrary);

namespace {

UnicodeString OldSection(const UnicodeString& AID, UnicodeStringView ASuffix = {})
{
    // The ID "X" with the suffix ".presets" gives "MusicLibrary.X.presets".
    return u"MusicLibrary." + AID + UnicodeString(ASuffix);
}

// The four old sections of a storage, in the order they are erased.
constexpr UnicodeStringView OldSectionSuffixes[] = {u"", u".searchOptions", u".bookmarks", u".presets"};

void CopyKeysToAttributes(TZOLIniFile* AConfig, const UnicodeString& ASection, TZOLXMLNode* ANode)
{
    AConfig->EnumKeys(ASection, [&](const UnicodeString& AKey) {
        ANode->Attributes()->SetValue(AKey, AConfig->ReadString(ASection, AKey, {}));
    });
}

// The first node of the document that the hexadecimal text holds, copied into APresets.
void CopyRawPresets(UnicodeStringView AHex, TZOLXMLNode* APresets)
{
    const std::unique_ptr<TMemoryStream> Bytes(TMemoryStream::Create());
    // Presets are optional: text that does not decode, a document that does not load and a
    // document without nodes all leave APresets as it was, and the rest of the migration goes on.
    if (!TZOLHexcode::DecodeToStream(AHex, Bytes.get())) return;
    // Decoding leaves the position behind the written bytes, so loading needs a rewind.
    Bytes->SetPosition(0);
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    try {
        Document->LoadFromStream(Bytes.get());
    } catch (const Exception&) {
        return;
    }
    if (const TZOLXMLNode* First = Document->Nodes(0)) APresets->Assign(First);
}

} // namespace

// ---- TOVIXMusicLibraryDataSource ----

TOVIXMusicLibraryDataSource::TOVIXMusicLibraryDataSource(TOVIXMLCustomDataStorage* AStorage)
    : TOVIXMLCustomDataController(AStorage)
{}

void TOVIXMusicLibraryDataSource::DestroyInstance() noexcept
{
    // The storage is fetched before the controller is destroyed, because MLStorage() cannot be
    // called afterwards, and deleted last, so that the controller can still use it while it goes
    // down.
    TOVIXMLCustomDataStorage* Storage = MLStorage();
    TOVIXMLCustomDataController::DestroyInstance();
    delete Storage;
}

HRESULT TOVIXMusicLibraryDataSource::QueryInterface(const TGUID& AIID, void** Obj)
{
    const HRESULT Result = TOVIXMLCustomDataController::QueryInterface(AIID, Obj);
    // The storage is asked only if the controller does not know the interface; any other result,
    // including a different error, is returned as it is. A caller can thus reach the storage's
    // interfaces through the data source.
    if (Result != E_NOINTERFACE) return Result;
    return MLStorage()->QueryInterface(AIID, Obj) == S_OK ? S_OK : E_NOINTERFACE;
}

UnicodeString TOVIXMusicLibraryDataSource::GetStateFileName() const
{
    return GetCorePath(6) + MLStorage()->GetDataFolderName() + u".xml";
}

bool TOVIXMusicLibraryDataSource::SupportsStorageCommand()
{
    return Supports(MLStorage(), IOVIXMLDataStorageCommand::IID);
}

void TOVIXMusicLibraryDataSource::ExecuteStorageCommand(const Variant& AValue)
{
    TInterfacePtr<IOVIXMLDataStorageCommand> Command;
    // A storage without the command interface ignores the call.
    if (Supports(MLStorage(), Command)) Command->Execute(AValue);
}

void TOVIXMusicLibraryDataSource::LoadState(TZOLIniFile* AConfig)
{
    if (FStateLoaded) return;
    // Set before the work starts, so the state is loaded at most once, even if a step below
    // throws.
    FStateLoaded = true;
    const UnicodeString FileName = GetStateFileName();
    const UnicodeString ID = MLStorage()->GetID();
    const std::unique_ptr<TZOLXMLDocument> Document(ReadStateFile(FileName));
    // An empty document means that no usable state was read. MigrateState then fills the new root
    // in any case, and its result only decides whether the document is also written to disk. From
    // here on the document has a first node.
    if (Document->Count() == 0 && MigrateState(AConfig, Document->Add(u"library"), ID))
        PersistMigration(AConfig, Document.get(), FileName, ID);
    const TZOLXMLNode* Root = Document->Nodes(0);
    // A file whose root has another name or belongs to another storage ID is not applied.
    if (Root->NodeName() == UnicodeStringView(u"library") && Root->Attributes()->GetValue(u"id") == ID)
        ApplyConfig(Root);
}

TZOLXMLDocument* TOVIXMusicLibraryDataSource::ReadStateFile(const UnicodeString& AFileName)
{
    // The result is never null, and the caller owns it. A file that cannot be opened, exceeds
    // MaxStateFileSize or fails to load gives an empty document, which LoadState takes as the sign
    // to migrate.
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLBufferedFileStream* Opened = nullptr;
    if (!TZOLBufferedFileStream::TryCreate(AFileName, fmOpenRead | fmShareDenyNone, Opened))
        return Document.release();
    const std::unique_ptr<TZOLBufferedFileStream> Stream(Opened);
    try {
        if (Stream->GetSize() <= MaxStateFileSize) Document->LoadFromStream(Stream.get());
        // A failed load may leave some nodes behind; they are dropped so that half a state is
        // never applied.
        if (Document->LoadError()) Document->Clear();
    } catch (const Exception&) {
        Document->Clear();
    }
    return Document.release();
}

bool TOVIXMusicLibraryDataSource::MigrateState(TZOLIniFile* AConfig, TZOLXMLNode* ANode, const UnicodeString& AID)
{
    const UnicodeString Main = OldSection(AID);
    const UnicodeString Presets = OldSection(AID, u".presets");
    ANode->Clear();
    CopyKeysToAttributes(AConfig, Main, ANode);
    CopyKeysToAttributes(AConfig, OldSection(AID, u".SearchOptions"), ANode->Add(u"searchOptions"));
    // Set after the keys are copied, so that an old key named "id" cannot replace the real ID,
    // which LoadState compares.
    ANode->Attributes()->SetValue(u"id", AID);

    TZOLXMLNode* Tree = ANode->Add(u"groupingTree");
    Tree->Attributes()->SetValue(u"packEmptyLevels", AConfig->ReadString(Main, u"packEmptyGroupingLevels", {}));
    Tree->Attributes()->SetValue(u"preset", AConfig->ReadString(Main, u"GroupingTreePreset", {}));
    CopyRawPresets(AConfig->ReadString(Presets, u"GroupingTree.Raw", {}), Tree->Add(u"presets"));

    TZOLXMLNode* TableView = ANode->Add(u"tableView");
    TableView->Attributes()->SetValue(u"mode", AConfig->ReadString(Main, u"TableViewMode", {}));
    // For "Preset1" the layout is read from the key "TableView.Preset1" and its title from
    // "TableView.Preset1.name". The result tells whether the layout key exists; without it no node
    // is added.
    const auto CopyLayout = [&](const UnicodeString& AName) {
        const UnicodeString Key = u"TableView." + AName;
        if (!AConfig->ExistsKey(Presets, Key)) return false;
        TZOLXMLNode* Layout = TableView->Add(AName);
        Layout->Attributes()->SetValue(u"name", AConfig->ReadString(Presets, Key + u".name", {}));
        Layout->SetNodeValue(AConfig->ReadString(Presets, Key, {}));
        return true;
    };
    for (const UnicodeStringView Name : {u"AlbumThumbnails", u"GroupDetails", u"Default"})
        CopyLayout(UnicodeString(Name));
    // Numbered presets count up from 1 and end at the first missing number: with Preset1 and
    // Preset2 present, the call for Preset3 returns false and stops the loop.
    for (Integer N = 1; CopyLayout(u"Preset" + IntToStr(N)); ++N) {}

    // One existing section, even an empty one, is enough to report a migration. Without any, the
    // node still holds the ID and default values, but nothing needs to be saved.
    for (const UnicodeStringView Suffix : OldSectionSuffixes)
        if (AConfig->ExistsSection(OldSection(AID, Suffix))) return true;
    return false;
}

// The migrated state is kept only in the file, so the old sections go only once the file holds it; the
// binary form keeps any key as an attribute. A file that is there but did not read is left alone: it may
// hold what this system cannot read.
void TOVIXMusicLibraryDataSource::PersistMigration(TZOLIniFile* AConfig, TZOLXMLDocument* ADocument,
                                                   const UnicodeString& AFileName, const UnicodeString& AID)
{
    if (zoFileExists(AFileName)) return;
    try {
        (void)zoForceDirectories(zoExtractFilePath(AFileName));
        ADocument->SaveToFile(AFileName, TZOLXMLDocumentSettings::Binary());
    } catch (const Exception&) {
        // The old sections are still in the configuration, so nothing is lost if the file cannot
        // be written.
        return;
    }
    // Reads the file the same way as the next start will. If the content differs, the file is
    // deleted, because its presence would stop a later migration from being saved.
    const std::unique_ptr<TZOLXMLDocument> Written(ReadStateFile(AFileName));
    if (!Written->Equals(ADocument)) {
        (void)zoDeleteFile(AFileName);
        return;
    }
    for (const UnicodeStringView Suffix : OldSectionSuffixes) AConfig->DeleteSection(OldSection(AID, Suffix));
}

// ---- TOVIXMusicLibrary ----

TOVIXMusicLibrary::TOVIXMusicLibrary(TZOLIniFile* AConfig, TClassOf<TOVIXMLCustomDataStorage> AStorageClass)
    : TImplements(nullptr), FConfig(AConfig), FListeners(TZOLListenerList::Create()),
      FDataSources(TOVIXMusicLibraryDataSources::Create())
{
    // This already activates the source and loads its state, so the configuration, the listener
    // list and the source list must be initialized before the constructor body runs.
    AddDataSource(AStorageClass.Create(nullptr));
}

// The last active data source keeps the library among its listeners: both go in this destructor.
TOVIXMusicLibrary::~TOVIXMusicLibrary()
{
    FActiveDataSource = nullptr;
    // Every storage is told of the end, from the last to the first, while all the sources still
    // exist.
    for (Integer I = DataSourceCount() - 1; I >= 0; --I) DataSources(I)->MLStorage()->Destroying();
    Destroying();
    DestroyComponents();
    // The lists are deleted last, so they are still there while the components are destroyed.
    delete FDataSources;
    delete FListeners;
}

template <class I, class F> void TOVIXMusicLibrary::Tell(F&& ACall)
{
    // Visits only the listeners that offer the interface I, so one list serves all kinds of
    // notices.
    for (auto Walk = FListeners->Enumerate<I>()->GetEnumerator(); Walk->MoveNext();) ACall(Walk->GetCurrent());
}

TOVIXMusicLibraryDataSource* TOVIXMusicLibrary::AddDataSource(TOVIXMLCustomDataStorage* AStorage)
{
    TOVIXMusicLibraryDataSource* DataSource = TOVIXMusicLibraryDataSource::Create(AStorage);
    FDataSources->Add(DataSource);
    // Listeners learn of the new source before it can become active, so DataSourceAdded comes
    // ahead of the DataSourceChanged that SetActiveDataSource may send.
    Tell<IOVIXMLListenerDataSource2>([&](IOVIXMLListenerDataSource2* L) { L->DataSourceAdded(DataSource); });
    if (!FDefaultDataSource) FDefaultDataSource = DataSource;
    if (!FActiveDataSource) SetActiveDataSource(DataSource);
    return DataSource;
}

bool TOVIXMusicLibrary::MoveDataSource(TOVIXMusicLibraryDataSource* ADataSource, Integer ANewIndex)
{
    // Listeners are told only of a move that took place; a refused one just returns false.
    if (!FDataSources->MoveItem(FDataSources->IndexOf(ADataSource), ANewIndex)) return false;
    Tell<IOVIXMLListenerDataSource2>(
        [&](IOVIXMLListenerDataSource2* L) { L->DataSourceMoved(ADataSource, ANewIndex); });
    return true;
}

void TOVIXMusicLibrary::SetActiveDataSource(TOVIXMusicLibraryDataSource* ADataSource)
{
    // Null is ignored, so this method cannot leave the library without an active source, and
    // choosing the active source again sends no notice.
    if (!ADataSource || ADataSource == FActiveDataSource) return;
    // The member is cleared before the old source drops the library, so a call that comes back in
    // between finds no active source rather than the one being left.
    if (FActiveDataSource) std::exchange(FActiveDataSource, nullptr)->RemoveListener(AsListener());
    FActiveDataSource = ADataSource;
    ADataSource->AddListener(AsListener());
    // Loading the state and setting the packing form one update of the source. It has to be closed
    // on both paths, or the source would stay locked after an exception.
    ADataSource->BeginUpdate();
    try {
        ADataSource->LoadState(FConfig);
        // Comes after LoadState so that the library's own setting wins over the one in the saved
        // state.
        ADataSource->SetPackEmptyLevels(FPackEmptyGroupingLevels);
    } catch (...) {
        ADataSource->EndUpdate();
        throw;
    }
    ADataSource->EndUpdate();
    // Sent after EndUpdate, when the source has its state and is no longer being updated. If
    // loading throws, this notice is not sent.
    Tell<IOVIXMLListenerDataSource>([](IOVIXMLListenerDataSource* L) { L->DataSourceChanged(); });
}

void TOVIXMusicLibrary::BackgroundTasksChanged()
{
    // Passes the notice on to the library's own listeners, which therefore need not register again
    // when the active source changes.
    Tell<IOVIXMLListenerBackgroundTasks>([](IOVIXMLListenerBackgroundTasks* L) { L->BackgroundTasksChanged(); });
}

void TOVIXMusicLibrary::GroupingDataChanged()
{
    Tell<IOVIXMLListenerGroupingData>([](IOVIXMLListenerGroupingData* L) { L->GroupingDataChanged(); });
}
