/*
 * Manages generated playlists from change to synchronization. Changed marks a change as pending;
 * when the storage is active and no update is open, Synchronize starts a task. Its Execute
 * collects the files in the background, and its Finished hands them to the storage on the main
 * thread. FUpdateCount is shared by the update brackets and the running task, so either holds back
 * a new start. Preimages are stored as an XML node whose class attribute names the factory, which
 * the repository looks up to recreate them.
 */
#include "OVIX.Playlists.Preimages.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Log.h"
#include "ZOL.ObjectLinks.h"

#include "RTL.Streams.h"

#include <cstring>
#include <memory>

RTL_DEFINE_CLASS(TOVIXPlaylistCustomPreimage);
RTL_DEFINE_CLASS(TOVIXPlaylistCustomAutoSyncPreimage);
RTL_DEFINE_CLASS(TOVIXPlaylistCustomPreimageTask);
RTL_DEFINE_CLASS(TOVIXPlaylistPreimageFactory);
RTL_DEFINE_CLASS(TOVIXPlaylistPreimageEmptyContext);

namespace {

constexpr UnicodeStringView PreimageNode = u"preimage";
constexpr UnicodeStringView ClassAttribute = u"class";
constexpr UnicodeStringView SortingTemplateAttribute = u"SortingTemplate";

// The repository's list, made on first Register.
TZOLObjectListOf<TOVIXPlaylistPreimageFactory>*& Factories()
{
    // A plain null pointer needs no initialization at run time, so factories can be registered
    // from the static initializers of other source files in whatever order these run.
    static TZOLObjectListOf<TOVIXPlaylistPreimageFactory>* List = nullptr;
    return List;
}

struct TFactoriesFinalizer
{
    ~TFactoriesFinalizer() { TOVIXPlaylistPreimageRepository::Finalize(); }
} FactoriesFinalizer;

[[nodiscard]] TZOLXMLNode* FindPreimageNode(TZOLXMLDocument* ADocument)
{
    return ADocument ? ADocument->FindNode(PreimageNode) : nullptr;
}

} // namespace

// ---- TOVIXPlaylistCustomPreimage ----

TOVIXPlaylistCustomPreimage::TOVIXPlaylistCustomPreimage(TOVIXPlaylistPreimageFactory* AFactory)
    : FFactory(AFactory)
{
    // Reports the factory's end through Removing, so FFactory does not outlive what it points to.
    if (FFactory) TZOLObjectLinks::RegisterRemoveListener(FFactory, this);
}

void TOVIXPlaylistCustomPreimage::BeforeDestruction()
{
    if (FFactory) TZOLObjectLinks::UnregisterRemoveListener(this, FFactory);
    // The task holds a plain pointer to this preimage and calls it when it finishes, so it has to
    // end before the object goes.
    StopTask();
    inherited::BeforeDestruction();
}

void TOVIXPlaylistCustomPreimage::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TOVIXPlaylistCustomPreimage*>(Source);
    if (!Other) {
        inherited::Assign(Source);
        return;
    }
    // Groups the assignments, so that several changes lead to one synchronization at the end.
    zoUpdating(*this, [&] { AssignFrom(Other); });
}

bool TOVIXPlaylistCustomPreimage::IsSame(const TOVIXPlaylistStorageAbstractPreimage* AOther) const
{
    auto* Self = const_cast<TOVIXPlaylistCustomPreimage*>(this);
    auto* Other =
        dynamic_cast<TOVIXPlaylistCustomPreimage*>(const_cast<TOVIXPlaylistStorageAbstractPreimage*>(AOther));
    // Without a factory nothing would be written, and two such preimages would compare equal as
    // empty documents; they count as different instead.
    if (!Other || !FFactory || !Other->FFactory || FFactory->GetID() != Other->FFactory->GetID())
        return false;
    // Comparing the stored forms covers whatever settings a kind saves, so a new kind needs no
    // comparison of its own. The sizes are compared first, which keeps memcmp within both buffers.
    TMemoryStream Mine, Theirs;
    Self->SaveToStream(&Mine);
    Other->SaveToStream(&Theirs);
    return Mine.GetSize() == Theirs.GetSize() &&
           std::memcmp(Mine.Memory(), Theirs.Memory(), size_t(Mine.GetSize())) == 0;
}

void TOVIXPlaylistCustomPreimage::StorageChanged(TOVIXPlaylistStorage*)
{
    if (Storage()) Storage()->Changed(OVIXPlaylistChange::Preimage);
}

void TOVIXPlaylistCustomPreimage::Activate()
{
    if (FChangePending && FUpdateCount == 0) Synchronize();
}

void TOVIXPlaylistCustomPreimage::Synchronize()
{
    TOVIXPlaylistStorage* Target = Storage();
    // A preimage that the storage has since replaced must not overwrite its items. These early
    // returns leave FChangePending set, so the change can still be taken up later.
    if (!Target || Target->GetPreimage() != this || Target->ReadOnly() || IsEmpty()) return;
    // Cleared before the files are collected, so a change that arrives during the run is noted as
    // a new one.
    FChangePending = false;
    if (FTask != 0) return;
    Target->StopScan();
    // Counts the running task as an open update: Changed then sets the flag, but Activate starts
    // nothing. TaskFinished takes the count back.
    ++FUpdateCount;
    TOVIXPlaylistCustomPreimageTask* Created = CreateTask();
    // Finished is called on the main thread, where this method runs too, so it cannot come before
    // FTask is assigned.
    FTask = TaskDispatcher().Run(Created, TThreadMethod(Created, &TOVIXPlaylistCustomPreimageTask::Finished),
                                 TZOLThreadCallMode::tcmMainThreadWait);
}

void TOVIXPlaylistCustomPreimage::TaskFinished()
{
    FTask = 0;
    // Lowers the count directly, not through EndUpdate, which could start a new task while
    // StopTask is ending this one. A change noted during the run stays pending until a later
    // Activate or update end.
    --FUpdateCount;
}

void TOVIXPlaylistCustomPreimage::FactoryRemoved()
{
    // From here on the preimage can no longer be saved, loaded or cloned; those methods test
    // FFactory first.
    FFactory = nullptr;
}

void TOVIXPlaylistCustomPreimage::AssignFrom(TOVIXPlaylistCustomPreimage* ASource)
{
    SortingTemplate = ASource->SortingTemplate;
}

void TOVIXPlaylistCustomPreimage::ConfigLoad(TZOLXMLNode* ANode, IQUDPlaylistFilerContext*)
{
    // A node without the attribute takes over the storage's own template, or an empty one when
    // there is no storage.
    SortingTemplate = ANode->Attributes()->GetValue(SortingTemplateAttribute,
                                                    Storage() ? Storage()->SortingTemplate : UnicodeString());
}

void TOVIXPlaylistCustomPreimage::ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext*)
{
    ANode->Attributes()->SetValue(SortingTemplateAttribute, SortingTemplate);
}

// ---- Stored forms ----

void TOVIXPlaylistCustomPreimage::SaveToXML(TZOLXMLDocument* ADocument, IQUDPlaylistFilerContext* AContext)
{
    // A preimage whose factory is gone has no class to store.
    if (!FFactory) return;
    TZOLXMLNode* Node = ADocument->Add(PreimageNode);
    Node->Attributes()->SetValue(ClassAttribute, FFactory->GetID());
    zoUpdating(*this, [&] { ConfigSave(Node, AContext); });
}

void TOVIXPlaylistCustomPreimage::LoadFromXML(TZOLXMLDocument* ADocument, IQUDPlaylistFilerContext* AContext)
{
    TZOLXMLNode* Node = FindPreimageNode(ADocument);
    // A node written by another kind is ignored, and the present settings stay.
    if (!Node || !FFactory || Node->Attributes()->GetValue(ClassAttribute) != FFactory->GetID()) return;
    zoUpdating(*this, [&] { ConfigLoad(Node, AContext); });
}

void TOVIXPlaylistCustomPreimage::SaveToStream(TStream* AStream)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const TInterfacePtr<IQUDPlaylistFilerContext> Context(TOVIXPlaylistPreimageEmptyContext::Create());
    SaveToXML(Document.get(), Context.get());
    Document->SaveToStream(AStream);
}

void TOVIXPlaylistCustomPreimage::LoadFromStream(TStream* AStream)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::CreateFromStream(AStream));
    const TInterfacePtr<IQUDPlaylistFilerContext> Context(TOVIXPlaylistPreimageEmptyContext::Create());
    LoadFromXML(Document.get(), Context.get());
}

TOVIXPlaylistCustomPreimage* TOVIXPlaylistCustomPreimage::Clone()
{
    if (!FFactory) return nullptr;
    // Frees the copy if Assign raises; otherwise the caller owns it. The copy belongs to no
    // storage yet, so assigning starts no synchronization.
    std::unique_ptr<TOVIXPlaylistCustomPreimage> Result(FFactory->CreatePreimage());
    Result->Assign(this);
    return Result.release();
}

// ---- Changes ----

void TOVIXPlaylistCustomPreimage::BeginUpdate()
{
    ++FUpdateCount;
}

void TOVIXPlaylistCustomPreimage::EndUpdate()
{
    // Acts at the outermost end: with two nested updates the count goes 2, 1, 0, and a pending
    // change is handled once, at 0. While a task runs the count stays at 1 or more, so nothing
    // starts.
    if (--FUpdateCount == 0 && FChangePending) Changed();
}

void TOVIXPlaylistCustomPreimage::Changed()
{
    FChangePending = true;
    // With an inactive storage the flag alone remains, and a later Activate acts on it.
    if (Storage() && Storage()->IsActive()) Activate();
}

void TOVIXPlaylistCustomPreimage::StopTask()
{
    if (FTask == 0) return;
    // The wait serves main-thread calls, so the task's completion runs within it and clears FTask.
    (void)TaskDispatcher().Cancel(FTask, true);
    // Covers a task whose completion did not run. Otherwise FTask and the raised count would block
    // further synchronizations.
    if (FTask != 0) TaskFinished();
}

void TOVIXPlaylistCustomPreimage::Removing(TObject*)
{
    FactoryRemoved();
}

// ---- TOVIXPlaylistCustomAutoSyncPreimage ----

void TOVIXPlaylistCustomAutoSyncPreimage::BeforeDestruction()
{
    // The watcher calls back into this object, so it is removed before the rest is taken down.
    if (IsAutoSync()) TZOLFileSystemWatcher::Remove(FWatcher);
    inherited::BeforeDestruction();
}

void TOVIXPlaylistCustomAutoSyncPreimage::StorageChanged(TOVIXPlaylistStorage* AStorage)
{
    inherited::StorageChanged(AStorage);
    // The old watcher goes in any case, since the storage, the flag or the source may have
    // changed.
    TZOLFileSystemWatcher::Remove(FWatcher);
    if (Storage() && FAutoSyncOnChanges) FWatcher = CreateWatcher();
    // The source may have changed while it was not watched, so a watcher in place asks for a
    // synchronization. A source that gives no watcher, such as a URL, does not.
    if (FWatcher) Changed();
}

void TOVIXPlaylistCustomAutoSyncPreimage::AssignFrom(TOVIXPlaylistCustomPreimage* ASource)
{
    inherited::AssignFrom(ASource);
    auto* Source = dynamic_cast<TOVIXPlaylistCustomAutoSyncPreimage*>(ASource);
    if (!Source) return;
    // Switched off first so that the last line is a real change of the flag. If both preimages had
    // it on, setting it again would return early and leave the watcher on the old source.
    SetAutoSyncOnChanges(false);
    AssignSource(Source);
    AutoSyncOnStartup = Source->AutoSyncOnStartup;
    SetAutoSyncOnChanges(Source->FAutoSyncOnChanges);
}

void TOVIXPlaylistCustomAutoSyncPreimage::ConfigLoad(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext)
{
    inherited::ConfigLoad(ANode, AContext);
    ConfigLoadSource(ANode, AContext);
    // Set last, because switching on the watcher in ConfigLoadSource may have marked a change.
    // After loading, the startup flag alone decides whether one is pending.
    FChangePending = AutoSyncOnStartup;
}

void TOVIXPlaylistCustomAutoSyncPreimage::SetAutoSyncOnChanges(bool AValue)
{
    if (FAutoSyncOnChanges == AValue) return;
    FAutoSyncOnChanges = AValue;
    StorageChanged(Storage());
}

void TOVIXPlaylistCustomAutoSyncPreimage::SourceChanged(IZOLFileSystemWatcherTask*)
{
    Changed();
}

// ---- TOVIXPlaylistCustomPreimageTask ----

TOVIXPlaylistCustomPreimageTask::TOVIXPlaylistCustomPreimageTask(TOVIXPlaylistCustomPreimage* APreimage)
    : SortingTemplate(APreimage->SortingTemplate), FFiles(TZOLStringList::Create()), FPreimage(APreimage)
{
    FFiles->SetCapacity(FilesCapacity);
}

TOVIXPlaylistCustomPreimageTask::~TOVIXPlaylistCustomPreimageTask()
{
    delete FFiles;
}

void TOVIXPlaylistCustomPreimageTask::Execute()
{
    // The dispatcher skips the completion of a task that raised; the preimage must still learn its end.
    try {
        CollectFiles();
    } catch (const Exception& E) {
        // Finished takes a non-empty FError as a failed run and leaves the playlist alone.
        FError = E.Message();
        zoLogException(zoGetLogFileName(), u"Playlist", E, ClassName());
    }
}

void TOVIXPlaylistCustomPreimageTask::Finished()
{
    TOVIXPlaylistStorage* Target = FPreimage->Storage();
    // The playlist may have been given another preimage, or this one detached, while the files
    // were collected.
    const bool Applies = !IsCanceled() && FError.empty() && Target && Target->GetPreimage() == FPreimage;
    try {
        if (Applies) Target->SyncFromFileList(FFiles, FPreimage->SortingTemplate);
    } catch (...) {
        // The preimage must be released on failure too, or FTask and the update count would stay
        // set and no task could start again.
        FPreimage->TaskFinished();
        throw;
    }
    FPreimage->TaskFinished();
    // The storage skipped its tags scan while the task ran; the new items still need their information.
    if (Applies) Target->StartTagsScan(0);
}

// ---- TOVIXPlaylistPreimageFactory ----

void TOVIXPlaylistPreimageFactory::BeforeDestruction()
{
    // Comes before the inherited call, so the preimages drop their pointer while the factory still
    // exists.
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

// ---- TOVIXPlaylistPreimageRepository ----

void TOVIXPlaylistPreimageRepository::Register(TOVIXPlaylistPreimageFactory* AFactory)
{
    // The list owns its factories: removing one, or deleting the list, destroys it.
    if (!Factories()) Factories() = TZOLObjectListOf<TOVIXPlaylistPreimageFactory>::Create(true);
    Factories()->Add(AFactory);
}

void TOVIXPlaylistPreimageRepository::Unregister(TOVIXPlaylistPreimageFactory* AFactory)
{
    if (Factories()) Factories()->Remove(AFactory);
}

bool TOVIXPlaylistPreimageRepository::FindFactory(const UnicodeString& AID,
                                                  TOVIXPlaylistPreimageFactory*& AFactory)
{
    if (!Factories()) return false;
    for (TOVIXPlaylistPreimageFactory* Factory : *Factories())
        if (Factory->GetID() == AID) {
            // The first factory registered under an ID wins; when none matches, AFactory is left
            // untouched.
            AFactory = Factory;
            return true;
        }
    return false;
}

TOVIXPlaylistCustomPreimage*
TOVIXPlaylistPreimageRepository::CreateFromXML(TOVIXPlaylistStorage* AStorage, TZOLXMLDocument* ADocument,
                                               IQUDPlaylistFilerContext* AContext)
{
    TZOLXMLNode* Node = FindPreimageNode(ADocument);
    TOVIXPlaylistPreimageFactory* Factory = nullptr;
    if (!Node || !FindFactory(Node->Attributes()->GetValue(ClassAttribute), Factory)) return nullptr;
    TOVIXPlaylistCustomPreimage* Result = Factory->CreatePreimage();
    // Attached before loading, because ConfigLoad falls back to the storage's template and a
    // watcher is created just for a preimage with a storage.
    if (AStorage) AStorage->SetPreimage(Result);
    try {
        Result->LoadFromXML(ADocument, AContext);
    } catch (...) {
        // The storage owns an attached preimage, so it is removed through the storage; deleting it
        // directly would leave the storage with a dangling pointer.
        if (AStorage)
            AStorage->SetPreimage(nullptr);
        else
            delete Result;
        throw;
    }
    return Result;
}

void TOVIXPlaylistPreimageRepository::Finalize()
{
    // The pointer is cleared before the list is deleted, so lookups made while the factories go
    // find no list, and a second call does nothing.
    delete std::exchange(Factories(), nullptr);
}
