/*
 * Provides a playlist source that turns a set of folders into a file list. The preimage owns the
 * folder list and the ignored masks, stores them as XML, and reports changes through
 * StorageChanged, while its watcher reports changes on disk through SourceChanged. CreateTask
 * makes a task that copies both settings; its CollectFiles lets the file manager expand the
 * folders, which hands the files back one by one to ReceiveFile. The factory that creates the
 * preimages is registered during static initialization.
 */
#include "OVIX.Playlists.Preimages.Folders.h"

#include "OVIX.FileManager.h"
#include "OVIX.Playlists.Preimages.Folders.Dialog.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <memory>

RTL_DEFINE_CLASS(TOVIXPlaylistFoldersPreimage);
RTL_DEFINE_CLASS(TOVIXPlaylistFoldersPreimageTask);
RTL_DEFINE_CLASS(TOVIXPlaylistFoldersPreimageFactory);

namespace {

// Saving and loading share these names. Renaming one makes the values in playlists already saved
// under the old name unreadable.
constexpr UnicodeStringView PathsNode = u"paths";
constexpr UnicodeStringView PathNode = u"path";
constexpr UnicodeStringView IgnoredExtsAttribute = u"ignoredExts";
constexpr UnicodeStringView AutoSyncOnChangesAttribute = u"autoSyncOnChanges";
constexpr UnicodeStringView AutoSyncOnStartupAttribute = u"autoSyncOnStartup";
constexpr UnicodeStringView RecursiveAttribute = u"recursive";
// Read mode of the file information: the cache only.
constexpr Integer InfoReadFlags = fmrCache;

// The variable exists only so that its initializer runs and registers the factory; its value
// carries no information.
const bool Registered = [] {
    TOVIXPlaylistPreimageRepository::Register(TOVIXPlaylistFoldersPreimageFactory::Create());
    return true;
}();

} // namespace

// ---- TOVIXPlaylistFoldersPreimage ----

TOVIXPlaylistFoldersPreimage::TOVIXPlaylistFoldersPreimage(TOVIXPlaylistPreimageFactory* AFactory)
    : TOVIXPlaylistCustomAutoSyncPreimage(AFactory),
      FPaths(TZOLShellTreePaths::Create(TNotifyEvent(this, &TOVIXPlaylistFoldersPreimage::PathsChanged)))
{}

TOVIXPlaylistFoldersPreimage::~TOVIXPlaylistFoldersPreimage()
{
    // Owned here. Paths() lends the pointer out, so a caller must not keep it longer than the
    // preimage.
    delete FPaths;
}

TOVIXPlaylistCustomPreimageTask* TOVIXPlaylistFoldersPreimage::CreateTask()
{
    // The task's constructor copies the folders and masks, so later edits to this preimage affect
    // only the next task.
    return TOVIXPlaylistFoldersPreimageTask::Create(this);
}

bool TOVIXPlaylistFoldersPreimage::ShowDialog(HWND AOwner)
{
    return TOVIXPlaylistFoldersPreimageDialog::Execute(this, AOwner);
}

// Writes a single node for the source, with a child for each folder in list order. The node is
// written even when there are no folders, so loading it clears the list instead of leaving old
// folders in place.
void TOVIXPlaylistFoldersPreimage::ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext)
{
    inherited::ConfigSave(ANode, AContext);
    TZOLXMLNode* Paths = ANode->Add(PathsNode);
    TZOLXMLAttributes* Attributes = Paths->Attributes();
    Attributes->SetValue(IgnoredExtsAttribute, FIgnoredExts);
    Attributes->SetValueAsBoolean(AutoSyncOnChangesAttribute, AutoSyncOnChanges());
    Attributes->SetValueAsBoolean(AutoSyncOnStartupAttribute, AutoSyncOnStartup);
    for (Integer I = 0; I < FPaths->GetCount(); ++I) {
        TZOLXMLNode* Path = Paths->Add(PathNode);
        Path->Attributes()->SetValueAsBoolean(RecursiveAttribute, FPaths->GetRecursive(I));
        // Paths pass through the context both here and on loading, so the stored text may differ
        // from the path in FPaths.
        Path->SetNodeValue(AContext->TranslateFileName(FPaths->GetPath(I)));
    }
}

TInterfacePtr<IZOLFileSystemWatcherTask> TOVIXPlaylistFoldersPreimage::CreateWatcher()
{
    // Asks for name and attribute changes only; a write that merely alters a file's content is not
    // requested.
    return TZOLFileSystemWatcher::Add(
        FPaths, TZOLFileSystemWatcherEvent(this, &TOVIXPlaylistFoldersPreimage::SourceChanged),
        {TZOLFileSystemChange::fscAttributes, TZOLFileSystemChange::fscNames});
}

void TOVIXPlaylistFoldersPreimage::AssignSource(TOVIXPlaylistCustomAutoSyncPreimage* ASource)
{
    // A source of another preimage type leaves this one untouched. The sync flags and the sort
    // template are not copied here.
    auto* Source = dynamic_cast<TOVIXPlaylistFoldersPreimage*>(ASource);
    if (!Source) return;
    FPaths->Assign(Source->FPaths);
    SetIgnoredExts(Source->FIgnoredExts);
}

void TOVIXPlaylistFoldersPreimage::ConfigLoadSource(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext)
{
    TZOLXMLNode* Paths = ANode->FindNode(PathsNode);
    if (!Paths) return;
    // Clearing and refilling count as one update, so listeners need not react to a half-filled
    // list.
    zoUpdating(*FPaths, [&] {
        FPaths->Clear();
        for (Integer I = 0; I < Paths->Count(); ++I) {
            TZOLXMLNode* Path = Paths->Nodes(I);
            // An empty name would stand for the file-system root.
            if (Path->NodeValue().empty()) continue;
            FPaths->Add(AContext->TranslateFileName(Path->NodeValue()),
                        Path->Attributes()->GetValueAsBoolean(RecursiveAttribute, false));
        }
    });
    const TZOLXMLAttributes* Attributes = Paths->Attributes();
    // A missing attribute reads as false and resets the flag, unlike a missing node, which returns
    // above and keeps the old settings.
    SetAutoSyncOnChanges(Attributes->GetValueAsBoolean(AutoSyncOnChangesAttribute, false));
    AutoSyncOnStartup = Attributes->GetValueAsBoolean(AutoSyncOnStartupAttribute, false);
    SetIgnoredExts(Attributes->GetValue(IgnoredExtsAttribute));
}

void TOVIXPlaylistFoldersPreimage::SetIgnoredExts(const UnicodeString& AValue)
{
    // An equal value causes no notification. The comparison is exact, so a different order or case
    // of the same masks counts as a change.
    if (FIgnoredExts == AValue) return;
    FIgnoredExts = AValue;
    StorageChanged(Storage());
}

void TOVIXPlaylistFoldersPreimage::PathsChanged(TObject*)
{
    StorageChanged(Storage());
}

// ---- TOVIXPlaylistFoldersPreimageTask ----

TOVIXPlaylistFoldersPreimageTask::TOVIXPlaylistFoldersPreimageTask(TOVIXPlaylistFoldersPreimage* APreimage)
    : TImplements(APreimage), FFileInfo(TQUDCustomFileInfo::Create()), FIgnoredExts(APreimage->IgnoredExts()),
      FPaths(TZOLShellTreePaths::Create())
{
    // This copy is created without a change callback, so filling it notifies nobody.
    FPaths->Assign(APreimage->Paths());
}

TOVIXPlaylistFoldersPreimageTask::~TOVIXPlaylistFoldersPreimageTask()
{
    delete FPaths;
    delete FFileInfo;
}

bool TOVIXPlaylistFoldersPreimageTask::IsIgnored(const UnicodeString& AMasks, const UnicodeString& AFileName)
{
    if (AMasks.empty()) return false;
    // For "a.LOG" this gives "*.LOG;", found in "*.cue;*.log;" regardless of case. The star and
    // semicolon force a whole match: "*.mp;" is not found in "*.mp3;". The last mask therefore
    // needs its semicolon too.
    const UnicodeString Mask = u"*" + zoExtractFileExt(AFileName) + u";";
    return zoContains(Mask, AMasks, true);
}

void TOVIXPlaylistFoldersPreimageTask::CollectFiles()
{
    const std::unique_ptr<TOVIXFileManagerExpandAttributes> Attributes(
        TOVIXFileManagerExpandAttributes::Create());
    // The expander sorts only when there is no template; otherwise the order is left to the
    // template.
    Attributes->SetValue(u"SortChildren", SortingTemplate.empty());
    UnicodeString Extensions;
    Attributes->Setup(Extensions, true, FPaths);
    const std::unique_ptr<TZOLStringList> Folders(FPaths->GetPaths());
    // Starts from the current state, so a task canceled early passes that on to the expander at
    // once.
    bool Cancel = IsCanceled();
    FileManager()->ExpandFiles(Folders.get(), this, Attributes.get(), Cancel);
}

void TOVIXPlaylistFoldersPreimageTask::ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo,
                                                   bool& ACancel)
{
    // Checked for each file, so canceling takes effect at the next one. An ignored file leaves
    // ACancel false, and the expansion goes on.
    ACancel = IsCanceled();
    if (ACancel || IsIgnored(FIgnoredExts, FileManager()->GetRealFileName(AFileName))) return;
    TInterfacePtr<IInterface> Info(AFileInfo);
    if (!AFileInfo) {
        // One buffer serves all files: clearing it removes the previous file's data, and the clone
        // below keeps the next file from overwriting what was stored. On a cache miss Info stays
        // null and the file is still added.
        FFileInfo->Clear();
        if (Succeeded(FileManager()->GetFileInfo(AFileName, FFileInfo, InfoReadFlags)))
            Info = TInterfacePtr<IInterface>(
                static_cast<IQUDFileInfo*>(TQUDFileInfoKeeper::Create(FFileInfo->Clone())));
    }
    Files()->Add(AFileName, nullptr, Info);
}

// ---- TOVIXPlaylistFoldersPreimageFactory ----

TOVIXPlaylistCustomPreimage* TOVIXPlaylistFoldersPreimageFactory::CreatePreimage()
{
    // The preimage receives this factory as its creator.
    return TOVIXPlaylistFoldersPreimage::Create(this);
}

UnicodeString TOVIXPlaylistFoldersPreimageFactory::GetName()
{
    return LangGetMsgPart(143, 2);
}
