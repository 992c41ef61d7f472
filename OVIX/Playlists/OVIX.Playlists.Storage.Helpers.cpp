/*
 * Turns playlist items into text through compiled templates and builds sorting, automatic names,
 * tag scans and file adding for a playlist storage. Formatting borrows a context from a pool,
 * points it at an item, evaluates the expression and gives the context back, on exceptions too.
 * Both background jobs split their work the same way: a worker gathers records without touching
 * the playlist, then the main thread applies them. A scan shares one state object between the two
 * threads, and its Storage pointer, cleared when the scan ends, tells late calls to do nothing. An
 * adding task learns through a listener that its storage is going.
 */
#include "OVIX.Playlists.Storage.Helpers.h"

#include "OVIX.FileManager.Adapters.h"
#include "OVIX.FileManager.Cache.h"
#include "OVIX.FileManager.h"
#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FilesScanner.Dialog.h"
#include "OVIX.Playlists.Texts.h"

#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Format.h"
#include "RTL.Threads.h"

#include <algorithm>
#include <chrono>
#include <cstring>

RTL_DEFINE_CLASS(TOVIXPlaylistItemFormatStringContext);
RTL_DEFINE_CLASS(TOVIXPlaylistItemFormatStringFactory);
RTL_DEFINE_CLASS(TOVIXPlaylistItemTemplate);
RTL_DEFINE_CLASS(TOVIXPlaylistItemsFilter);
RTL_DEFINE_CLASS(TOVIXPlaylistStorageSortByTemplateHelper);
RTL_DEFINE_CLASS(TOVIXPlaylistStorageTagsScanTask);
RTL_DEFINE_CLASS(TOVIXPlaylistStorageAsyncFileAddingTask);
RTL_DEFINE_CLASS(TOVIXPlaylistStorageFileAddingHelper);

using namespace OVIXPlaylistState;

// ---- Item lines ----

UnicodeString TOVIXPlaylistItemFormatStringContext::GetFileFormat()
{
    return Item()->GetFileFormat();
}

Integer TOVIXPlaylistItemFormatStringContext::GetIndex()
{
    return Item()->GetIndex() + 1;
}

Integer TOVIXPlaylistItemFormatStringContext::GetTotal()
{
    return Item()->Storage()->GetCount();
}

Byte TOVIXPlaylistItemFormatStringContext::GetMark()
{
    return Item()->GetRating();
}

void TOVIXPlaylistItemFormatStringFactory::RegisterFunctions()
{
    inherited::RegisterFunctions();
    RegisterMacro(u"Custom", TZOLFormatStringMacroGetter(this, &TOVIXPlaylistItemFormatStringFactory::GetCustom),
                  CategoryText);
    // Has to follow the inherited registration, since these names come from there.
    for (UnicodeStringView Name : {u"AlbumGain", u"Catalog", u"Conductor", u"Copyright", u"DiskTotal", u"EncodedBy",
                                   u"ISRC", u"Link", u"Lyrics", u"TrackGain", u"TrackTotal"})
        UnregisterFunction(Name);
}

// Each line break becomes one space, so the text keeps to a single line. For "\r\n" the loop steps
// over the '\r' and lets the '\n' give the space: "a\r\nb" becomes "a b", while "a\n\nb" keeps two
// spaces.
UnicodeString TOVIXPlaylistItemFormatStringFactory::GetComment(TObject* AContext)
{
    const UnicodeString Comment = inherited::GetComment(AContext);
    UnicodeString Result;
    Result.reserve(Comment.size());
    for (size_t I = 0; I < Comment.size(); ++I) {
        if (Comment[I] == u'\r' && I + 1 < Comment.size() && Comment[I + 1] == u'\n') ++I;
        Result += Comment[I] == u'\r' || Comment[I] == u'\n' ? u' ' : Comment[I];
    }
    return Result;
}

UnicodeString TOVIXPlaylistItemFormatStringFactory::GetCustom(TObject* AContext)
{
    // A context of another class has no playlist item behind it, so the macro gives an empty text
    // there.
    const auto* Context = dynamic_cast<TOVIXPlaylistItemFormatStringContext*>(AContext);
    return Context ? Context->Item()->GetCustom() : UnicodeString();
}

TOVIXPlaylistItemFormatStringFactory* PlaylistItemFormatStringFactory()
{
    static TZOLSharedExpressionFactory<TOVIXPlaylistItemFormatStringFactory> Shared;
    return Shared.Get();
}

namespace {

// Shared by the threads that format lines. Four slots bound what is kept, not what may be in use:
// a fifth context taken at the same time is simply created, and freed on return if the slots are
// full.
TOVIXPlaylistItemContextPool<4>& FormatItemContexts()
{
    static TOVIXPlaylistItemContextPool<4> Pool;
    return Pool;
}

// The templates a thread formatted last, compiled: lines are formatted one after another with the same few
// templates (main line, second line, group header), where the factory's cache would hash the text and take
// the factory's lock for every line. The oldest compiled leaves first; a template in use stays alive when
// a nested line pushes it out.
class TFormatItemTemplates
{
public:
    [[nodiscard]] std::shared_ptr<const TZOLExpression> Get(const UnicodeString& ATemplate)
    {
        // Returned by value, so the caller holds a reference of its own whatever happens to the
        // entry later.
        for (const TEntry& Entry : FEntries)
            if (Entry.Expression && IsSame(Entry.Text, ATemplate)) return Entry.Expression;
        // Compiled before an entry is touched: if this throws, the four remembered templates stay
        // as they were.
        std::shared_ptr<const TZOLExpression> Compiled(PlaylistItemFormatStringFactory()->Compile(ATemplate, true));
        TEntry& Entry = FEntries[FNext];
        // The entries form a ring: after 3 comes (3 + 1) % 4 = 0, the one filled longest ago. A
        // hit does not move FNext, so age counts from compiling, not from last use.
        FNext = (FNext + 1) % FEntries.size();
        Entry.Text = ATemplate;
        Entry.Expression = Compiled;
        return Compiled;
    }

private:
    struct TEntry
    {
        UnicodeString Text;
        std::shared_ptr<const TZOLExpression> Expression;
    };
    // By bytes: the comparison of char16_t traits goes code unit by code unit.
    [[nodiscard]] static bool IsSame(const UnicodeString& A, const UnicodeString& B)
    {
        return A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size() * sizeof(char16_t)) == 0;
    }
    std::array<TEntry, 4> FEntries;
    size_t FNext = 0;
};

// One set per thread, which is why Get needs no lock.
thread_local TFormatItemTemplates FormatItemTemplates;

} // namespace

UnicodeString FormatItem(const UnicodeString& ATemplate, TOVIXPlaylistItem* AItem,
                         TQUDFileInfoFormatStringOptions AOptions)
{
    TOVIXPlaylistItemFormatStringContext* Context = FormatItemContexts().Take(AOptions);
    Context->Initialize(AItem, -1, -1, {});
    // A pooled context still carries the options of the line it served before, and Take sets
    // AOptions just on new ones.
    Context->Options = AOptions;
    UnicodeString Result;
    try {
        // The temporary shared_ptr lives until this whole statement ends, which keeps the
        // expression alive during Evaluate even if a nested FormatItem replaces its entry.
        Result = VarToStr(FormatItemTemplates.Get(ATemplate)->Evaluate(Context));
    } catch (...) {
        FormatItemContexts().Give(Context);
        throw;
    }
    FormatItemContexts().Give(Context);
    return Result;
}

// The order is reversed inside the compiled format string, and the new text is then read back from
// it. ATemplate is assigned after both checks have passed, so a false result leaves it as it was.
bool InvertTemplate(UnicodeString& ATemplate)
{
    const std::unique_ptr<TZOLExpression> Compiled(PlaylistItemFormatStringFactory()->Compile(ATemplate, false));
    auto* FormatString = dynamic_cast<TZOLFormatString*>(Compiled.get());
    if (!FormatString || !FormatString->ReverseSortOrder()) return false;
    ATemplate = zoTrim(FormatString->ToString());
    return true;
}

// ---- TOVIXPlaylistItemTemplate ----

TOVIXPlaylistItemTemplate::TOVIXPlaylistItemTemplate(const UnicodeString& ATemplate,
                                                     TQUDFileInfoFormatStringOptions AOptions)
    : FExpression(PlaylistItemFormatStringFactory()->Compile(ATemplate, true)),
      FContext(TOVIXPlaylistItemFormatStringContext::Create())
{
    // Set once: this context belongs to the object and does not go through a pool, so nothing else
    // changes its options between calls of Format.
    FContext->Options = AOptions;
}

TOVIXPlaylistItemTemplate::~TOVIXPlaylistItemTemplate() = default;

UnicodeString TOVIXPlaylistItemTemplate::Format(TOVIXPlaylistItem* AItem)
{
    // Repoints the one context at the new item, which is why two threads must not call Format on
    // the same object.
    FContext->Initialize(AItem, -1, -1, {});
    return VarToStr(FExpression->Evaluate(FContext.get()));
}

// ---- TOVIXPlaylistItemsFilter ----

TOVIXPlaylistItemsFilter::TOVIXPlaylistItemsFilter()
{
    FNames.reserve(2048);
}

void TOVIXPlaylistItemsFilter::AddNames(const TZOLStringList* AList)
{
    for (Integer I = 0; I < AList->Count(); ++I)
        FNames.insert(AList->GetString(I));
}

bool TOVIXPlaylistItemsFilter::IsNotListed(TOVIXPlaylistItem* AItem) const
{
    return !FNames.contains(AItem->GetFileName());
}

// ---- TOVIXPlaylistStorageSortByTemplateHelper ----

TOVIXPlaylistStorageSortByTemplateHelper::TOVIXPlaylistStorageSortByTemplateHelper(const UnicodeString& ATemplate)
{
    // Ownership moves to FTemplate just when the compiled expression really is a format string.
    // Otherwise it is freed here, FTemplate stays null, CacheKeys stores nothing and Compare
    // treats all items as equal.
    std::unique_ptr<TZOLExpression> Compiled(PlaylistItemFormatStringFactory()->Compile(ATemplate, true));
    if (dynamic_cast<TZOLFormatString*>(Compiled.get()))
        FTemplate.reset(static_cast<TZOLFormatString*>(Compiled.release()));
    if (FTemplate) FDirections = FTemplate->SortKeyDirections();
}

TOVIXPlaylistStorageSortByTemplateHelper::~TOVIXPlaylistStorageSortByTemplateHelper() = default;

void TOVIXPlaylistStorageSortByTemplateHelper::CacheKeys(TOVIXPlaylistStorage* AStorage)
{
    // Keys from an earlier sort go first, even without a template: they hold item pointers that
    // may be out of date.
    FCachedItems.clear();
    FKeys.clear();
    if (!FTemplate) return;
    const Integer Count = AStorage->GetCount();
    for (Integer I = 0; I < Count; ++I)
        FCachedItems.push_back(AStorage->GetItem(I));
    // Sized before the ranges start, so that they write into existing slots and the vector does
    // not move under them.
    FKeys.resize(FCachedItems.size() * FDirections.size());
    // One range per processor on the pool, each with its own context.
    struct TRange
    {
        TOVIXPlaylistStorageSortByTemplateHelper* Helper;
        Integer First;
        Integer Last;
    };
    // With 10000 items and 8 processors, 10000 / 2048 gives 4 ranges. Below 2048 items the
    // division gives 0, raised to 1. The inner max keeps the upper bound of clamp from falling
    // below the lower one.
    const Integer Ranges = std::clamp(Count / KeysPerRange, 1, std::max(TThread::ProcessorCount(), 1));
    std::vector<TRange> Jobs;
    std::vector<void*> Items;
    for (Integer I = 0; I < Ranges; ++I)
        Jobs.push_back({this, Integer(Int64(Count) * I / Ranges), Integer(Int64(Count) * (I + 1) / Ranges)});
    // Addresses are taken after Jobs is complete, since a push_back could move the earlier
    // elements.
    for (TRange& Job : Jobs)
        Items.push_back(&Job);
    try {
        // The jobs and their pointers are locals, so this relies on Run returning after the ranges
        // are done. Ranges write separate parts of FKeys and need no lock.
        TZOLMultithreadedOperation::Run(Items.data(), Ranges, [](void* AJob) {
            const auto* Job = static_cast<TRange*>(AJob);
            Job->Helper->EvaluateKeys(Job->First, Job->Last);
        });
    } catch (...) {
        // A failed range leaves keys unfilled. With both vectors empty, CachedKeys finds nothing
        // and Compare evaluates the items directly instead.
        FCachedItems.clear();
        FKeys.clear();
        throw;
    }
}

void TOVIXPlaylistStorageSortByTemplateHelper::EvaluateKeys(Integer AFirst, Integer ALast)
{
    const size_t Width = FDirections.size();
    // Contexts of this pool are all made with empty options, so unlike in FormatItem they need not
    // be set again.
    TOVIXPlaylistItemFormatStringContext* Context = FContexts.Take({});
    try {
        for (Integer I = AFirst; I < ALast; ++I) {
            Context->Initialize(FCachedItems[size_t(I)], -1, -1, {});
            std::vector<UnicodeString> Keys = FTemplate->SortKeys(Context);
            // Forces exactly Width keys, padding with empty texts, because items are found by
            // multiplication: with a width of 2, item 3 owns slots 6 and 7.
            Keys.resize(Width);
            std::move(Keys.begin(), Keys.end(), FKeys.begin() + std::ptrdiff_t(size_t(I) * Width));
        }
    } catch (...) {
        FContexts.Give(Context);
        throw;
    }
    FContexts.Give(Context);
}

const UnicodeString* TOVIXPlaylistStorageSortByTemplateHelper::CachedKeys(TOVIXPlaylistItem* AItem) const
{
    // A negative SortIndex turns into a huge size_t and fails the range check. The pointer
    // comparison then rejects an index that belongs to another order or another playlist.
    const auto Index = size_t(AItem->SortIndex);
    return Index < FCachedItems.size() && FCachedItems[Index] == AItem ? FKeys.data() + Index * FDirections.size()
                                                                       : nullptr;
}

Integer TOVIXPlaylistStorageSortByTemplateHelper::Compare(TOVIXPlaylistItem* AItemA, TOVIXPlaylistItem* AItemB) const
{
    if (!FTemplate) return 0;
    const UnicodeString* KeysA = CachedKeys(AItemA);
    // Cached keys are used for both items or for neither; one miss sends the pair to the
    // evaluation below.
    const UnicodeString* KeysB = KeysA ? CachedKeys(AItemB) : nullptr;
    if (KeysB) {
        const size_t Width = FDirections.size();
        return TZOLFormatString::CompareSortKeys({KeysA, Width}, {KeysB, Width}, FDirections);
    }
    // Two contexts, because both items are evaluated within one comparison. Taking them from the
    // pool per call is what lets several threads compare at once.
    TOVIXPlaylistItemFormatStringContext* ContextA = FContexts.Take({});
    TOVIXPlaylistItemFormatStringContext* ContextB = FContexts.Take({});
    ContextA->Initialize(AItemA, -1, -1, {});
    ContextB->Initialize(AItemB, -1, -1, {});
    Integer Result = 0;
    try {
        Result = FTemplate->CompareByMacros(ContextA, ContextB);
    } catch (...) {
        FContexts.Give(ContextA);
        FContexts.Give(ContextB);
        throw;
    }
    FContexts.Give(ContextA);
    FContexts.Give(ContextB);
    return Result;
}

// ---- TOVIXPlaylistStorageAutoNameHelper ----

UnicodeString TOVIXPlaylistStorageAutoNameHelper::Generate(TOVIXPlaylistStorage* AStorage)
{
    if (AStorage->GetCount() == 0) return NewPlaylistText;
    constexpr Integer Fields[] = {qivAlbum, qivAlbumArtist, qivArtist};
    UnicodeString Common[3];
    // A field stays kept while the items read so far agree with the first one. The outer loop ends
    // early once all three have dropped out.
    bool Kept[3] = {true, true, true};
    for (Integer F = 0; F < 3; ++F)
        Common[F] = AStorage->GetItem(0)->GetValue(Fields[F]);
    for (Integer I = 1; I < AStorage->GetCount() && (Kept[0] || Kept[1] || Kept[2]); ++I)
        for (Integer F = 0; F < 3; ++F)
            if (Kept[F] && !zoSameText(Common[F], AStorage->GetItem(I)->GetValue(Fields[F]))) Kept[F] = false;
    // Album first, then artist, then album artist.
    for (Integer F : {0, 2, 1})
        if (Kept[F]) {
            if (UnicodeString Name = zoTrim(Common[F]); !Name.empty()) return Name;
            // Just the first common field counts. If no item has an album, the empty album is
            // common to all, and the name comes from the folder even when the artist is common
            // too.
            break;
        }
    UnicodeString Folder;
    if (AStorage->Items()->GetCommonFolder(false, Folder)) return MakeNameFromPath(Folder);
    return NewPlaylistText;
}

// The order of the tests matters: a playlist file is recognised first, then streams and virtual
// names, and what remains is a plain path. Without a file manager the first test is skipped and a
// playlist file is named like any other file.
UnicodeString TOVIXPlaylistStorageAutoNameHelper::MakeNameFromPath(const UnicodeString& APath)
{
    UnicodeString Result, Container, Part;
    TOVIXFileManager* Manager = FileManagerOrNil();
    const bool Stream = IsInternetStream(APath);
    const bool Virtual = TOVIXFileURI::Parse(APath, Container, Part);
    // The known formats accept every URL and virtual name: only a plain file's extension counts.
    if (Manager && !Stream && !Virtual &&
        Manager->KnownFormats()->IsSupported(APath, TOVIXFileManagerKnownFormats::PlaylistKinds))
        Result = zoExtractFileNameWithoutExt(APath);
    else if (Stream)
        Result = u"Radio";
    else if (Virtual)
        Result = zoExtractFileNameWithoutExt(Part);
    else if (!APath.empty() && (APath.back() == u'/' || APath.back() == u'\\')) {
        // The delimiter is cut first, or the last part would be empty: "/music/Rock/" gives
        // "Rock". If nothing is left, the path itself serves as the name.
        Result = zoExtractFileName(zoExcludeTrailingPathDelimiter(APath));
        if (Result.empty()) Result = APath;
    } else
        Result = zoExtractFileNameWithoutExt(APath);
    return Result.empty() ? UnicodeString(NewPlaylistText) : Result;
}

// ---- Tags scan ----

namespace {

// From the steady clock, which does not jump when the system time is changed. Its values are good
// for measuring spans, not as a time of day.
[[nodiscard]] UInt64 NowMilliseconds()
{
    return UInt64(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

} // namespace

void TOVIXPlaylistStorageTagsScanTask::Execute()
{
    TOVIXPlaylistStorageScanState& State = *FState;
    TOVIXFileManager* Manager = FileManagerOrNil();
    // Modes 1 and 2 read the files themselves and refresh the cache with what they read.
    const Integer Flags = State.Mode == 0 ? fmrAll : fmrAll & ~fmrCache;
    UInt64 LastHandOver = NowMilliseconds();
    // Cancellation is looked at between files, so a file being read is finished first.
    for (size_t I = 0; I < State.Entries.size() && !IsCanceled(); ++I) {
        const TOVIXPlaylistStorageScanState::TEntry& Entry = State.Entries[I];
        State.Position = Integer(I);
        // The item pointer is carried along as an identity and not dereferenced on this thread;
        // the file name is a copy made when the scan started.
        TOVIXPlaylistStorageScanState::TResult Result{Entry.Item, Entry.Index, Entry.FileName, nullptr, false};
        std::unique_ptr<TQUDCustomFileInfo> Info(TQUDCustomFileInfo::Create());
        if (Manager && Succeeded(Manager->GetFileInfo(Entry.FileName, Info.get(), Flags))) {
            Info->SetFileName(Entry.FileName);
            if (State.Mode != 0) {
                const TInterfacePtr<IOVIXFileInfo> Adapter(TOVIXFileInfoAdapter::Create(Info.get(), false));
                TOVIXFileInfoCacheAttributes Attributes{};
                Manager->Cache()->Add(Entry.FileName, Adapter.get(), Attributes);
            }
            Result.Info = std::move(Info);
        } else if (!Entry.Radio) {
            // Reached when reading failed. A file that exists but gave no information is not
            // marked as missing, and a radio entry is not tested at all.
            Result.NotFound = Manager ? !Manager->FileExists(Entry.FileName) : !zoFileExists(Entry.FileName);
        }
        // Read under the lock because Apply may empty the list from the main thread at the same
        // moment.
        size_t Count;
        {
            const std::lock_guard Guard(State.Lock);
            State.Finished.push_back(std::move(Result));
            Count = State.Finished.size();
        }
        // 64 finished files or 100 ms, whichever comes first. Slow files thus show up without
        // waiting for a full batch, and fast ones do not flood the main thread.
        if (Count >= TOVIXPlaylistStorageScanState::BatchSize ||
            NowMilliseconds() - LastHandOver >= TOVIXPlaylistStorageScanState::BatchMilliseconds) {
            HandOver(false);
            LastHandOver = NowMilliseconds();
        }
    }
    State.Position = Integer(State.Entries.size());
    // Sent even when no results are left or the scan was canceled, since Finish is called from
    // this last hand-over.
    HandOver(true);
}

void TOVIXPlaylistStorageTagsScanTask::HandOver(bool AFinal)
{
    // Read here and copied, because the posted call holds the shared state and not the task.
    const bool Canceled = IsCanceled();
    TZOLMainThread::RunPostponedProc([State = FState, AFinal, Canceled] {
        // Null once the scan has been stopped or ended; the results still waiting are dropped with
        // the state.
        if (!State->Storage) return;
        State->Apply();
        if (AFinal) State->Finish(Canceled);
    });
}

void TOVIXPlaylistStorageScanState::Apply()
{
    std::vector<TResult> Batch;
    {
        const std::lock_guard Guard(Lock);
        // The swap keeps the lock short: items are updated after it is released, while the worker
        // goes on adding. The batch may be empty when an earlier call has already taken the
        // results.
        Batch.swap(Finished);
    }
    TOVIXPlaylistStorage* Target = Storage;
    Target->BeginUpdate();
    for (TResult& Result : Batch) {
        // The recorded index is tried first and the list searched if the item has moved. Until it
        // is found there, the pointer is just compared, so an item removed during the scan is
        // skipped without being touched.
        TOVIXPlaylistItem* Item = Target->GetItem(Result.Index) == Result.Item
                                      ? Result.Item
                                      : (Target->Items()->IndexOf(Result.Item) >= 0 ? Result.Item : nullptr);
        // Information read for the old name must not land on an item that has been given another
        // file since.
        if (!Item || Item->GetFileName() != Result.FileName) continue;
        Item->SetFlag(TOVIXPlaylistItem::FlagNotFound, Result.NotFound);
        if (Result.Info) {
            Item->Assign(Result.Info.get());
            Changed = true;
        }
    }
    Target->EndUpdate();
    const UInt64 Now = NowMilliseconds();
    if (Now - LastProgress >= ProgressMilliseconds) {
        LastProgress = Now;
        Target->ScanProgress = float(Position.load()) * 100.0f / float(std::max(Total, 1));
        Target->Listeners()->Notify<IOVIXPlaylistStorageScanningListener>(
            [Target](IOVIXPlaylistStorageScanningListener* AListener) { AListener->ScanningProgress(Target); });
    }
}

// EndScan drops the storage's reference to this state; the posted call that led here still holds
// one.
void TOVIXPlaylistStorageScanState::Finish(bool ACanceled)
{
    Storage->EndScan(Changed, ACanceled);
}

void TOVIXPlaylistStorage::StartTagsScan(Integer AMode)
{
    // Mode 0 leaves a running scan alone, while the other modes stop it and start anew. Nothing
    // starts during an update.
    if (HasState(Destroying) || IsUpdating() || (AMode == 0 && FScan) || GetCount() == 0) return;
    if (FPreimage && FPreimage->ScanTags(AMode)) return;
    BeginUpdate();
    StopScan();
    auto State = std::make_shared<TOVIXPlaylistStorageScanState>();
    State->Storage = this;
    State->Mode = Byte(AMode);
    // Mode 1 takes every item, the others those that still need information. Names and radio flags
    // are copied now so that the worker need not read the items.
    for (Integer I = 0; I < GetCount(); ++I)
        if (TOVIXPlaylistItem* Item = GetItem(I); AMode == 1 || Item->NeedsInfo())
            State->Entries.push_back({Item, I, Item->GetFileName(), Item->HasFlag(TOVIXPlaylistItem::FlagRadio)});
    State->Total = GetCount();
    FScan = State;
    // Before the task is started, so that listeners hear of the beginning ahead of progress or
    // end.
    BeginScan();
    FScanTask = TaskDispatcher().Run(TOVIXPlaylistStorageTagsScanTask::Create(State));
    EndUpdate();
}

void TOVIXPlaylistStorage::StopScan()
{
    if (!FScan) return;
    FState |= ScanNeeded;
    // A reference of its own: EndScan may reset FScan during the wait below, and the comparison
    // afterwards needs the old state.
    const std::shared_ptr<TOVIXPlaylistStorageScanState> Scan = FScan;
    // The wait runs main-thread calls: the scan's own end may come through it.
    (void)TaskDispatcher().Cancel(FScanTask, true);
    // The scan has ended by itself during the wait; a second EndScan would notify the listeners
    // twice.
    if (FScan != Scan) return;
    // Cleared before EndScan so that batches still queued for the main thread find no storage.
    Scan->Storage = nullptr;
    EndScan(Scan->Changed, true);
}

void TOVIXPlaylistStorage::RescanSelected()
{
    BeginUpdate();
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I)->IsSelected()) GetItem(I)->ResetInfo();
    // The update must be closed first, as StartTagsScan returns at once while one is open. Mode 2
    // picks items by NeedsInfo, so unselected ones that still lack information are read as well.
    EndUpdate();
    StartTagsScan(2);
}

void TOVIXPlaylistStorage::BeginScan()
{
    FState |= Scanning;
    ScanProgress = 0;
    FListeners->Notify<IOVIXPlaylistStorageScanningListener>(
        [this](IOVIXPlaylistStorageScanningListener* AListener) { AListener->ScanningBegin(this); });
}

void TOVIXPlaylistStorage::EndScan(bool AChanged, bool ACanceled)
{
    // The scan is fully forgotten before anyone is notified, so a listener that asks for a new
    // scan does not meet the old one.
    FState &= Word(~Scanning);
    if (FScan) FScan->Storage = nullptr;
    FScan.reset();
    FScanTask = 0;
    BeginUpdate();
    if (AChanged) {
        UpdateAutoName();
        Changed(OVIXPlaylistChange::ItemInfo | OVIXPlaylistChange::ItemList);
        AddState(RegroupNeeded);
        ResortIfNeeded();
    }
    EndUpdate();
    // Sent after EndUpdate, when the new name and order are already in place.
    FListeners->Notify<IOVIXPlaylistStorageScanningListener>([this, AChanged, ACanceled](
                                                                 IOVIXPlaylistStorageScanningListener* AListener) {
        AListener->ScanningEnd(this, AChanged, ACanceled);
    });
}

UnicodeString TOVIXPlaylistStorage::GenerateAutoName()
{
    return TOVIXPlaylistStorageAutoNameHelper::Generate(this);
}

// ---- Adding files ----

namespace {

UnicodeString AddingCaption(const TOVIXPlaylistStorage* AStorage)
{
    const UnicodeString Adding = LangGetMsg(93);
    return Format(u"%s - %s", {AStorage->Name(), Adding});
}

} // namespace

TOVIXPlaylistStorageAsyncFileAddingTask::TOVIXPlaylistStorageAsyncFileAddingTask(
    TOVIXPlaylistStorage* AStorage, const TZOLStringList* AFiles, Integer AInsertIndex, Integer APlayIndex,
    const TOVIXFileManagerExpandAttributes* AAttributes, Byte AFlags)
    : TImplements(TfrmFilesScannerDialogHelper::Create(AddingCaption(AStorage)), AFiles,
                  AAttributes),
      FAdded(TZOLStringList::Create()), FPlayIndex(APlayIndex),
      FInsertIndex(AInsertIndex), FFlags(AFlags), FStorage(AStorage)
{
    FAdded->SetCapacity(TOVIXPlaylistStorageFileAddingHelper::Capacity);
    // Registered so that StorageRemoving can clear FStorage. AddToStorage or the destructor takes
    // the registration back.
    FStorage->Listeners()->Add(static_cast<IOVIXPlaylistStorageRemoveListener*>(this));
}

TOVIXPlaylistStorageAsyncFileAddingTask::~TOVIXPlaylistStorageAsyncFileAddingTask()
{
    // FStorage is still set here just when the task goes without having reached AddToStorage and
    // its storage still exists.
    if (FStorage) FStorage->Listeners()->Remove(static_cast<IOVIXPlaylistStorageRemoveListener*>(this));
}

void TOVIXPlaylistStorageAsyncFileAddingTask::Execute()
{
    inherited::Execute();
    // The call captures this, so the task has to outlive it.
    TZOLMainThread::RunProc([this] { AddToStorage(); }, true);
}

void TOVIXPlaylistStorageAsyncFileAddingTask::ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo,
                                                          bool& ACancel)
{
    // Notes the position before the file is collected. If source 0 gave 3 files and source 1 is to
    // be played, its first file arrives with a count of 3. Later files of that source leave the
    // value alone.
    if (Phase == 0 && Index == FPlayIndex && FCollectedPlayIndex < 0) FCollectedPlayIndex = Files->Count();
    inherited::ReceiveFile(AFileName, AFileInfo, ACancel);
}

void TOVIXPlaylistStorageAsyncFileAddingTask::DoFileFound(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo)
{
    // Index now runs over the collected files. FPlayIndex changes its meaning here, from a source
    // entry to a position in FAdded: if one of the 3 files before it was left out, collected file
    // 3 becomes 2.
    if (!FPlayIndexFound && Index == FCollectedPlayIndex) {
        FPlayIndex = FAdded->Count();
        FPlayIndexFound = true;
    }
    FAdded->Add(AFileName, nullptr, TInterfacePtr<IInterface>(AFileInfo));
}

void TOVIXPlaylistStorageAsyncFileAddingTask::StorageRemoving(TOVIXPlaylistStorage*)
{
    // Cleared at once, so that neither AddToStorage nor the destructor reaches for the storage
    // that is going.
    FStorage = nullptr;
    Cancel();
}

void TOVIXPlaylistStorageAsyncFileAddingTask::AddToStorage()
{
    if (!FStorage) return;
    // Emptying FStorage together with the removal below keeps the destructor from removing the
    // listener a second time.
    TOVIXPlaylistStorage* Storage = std::exchange(FStorage, nullptr);
    Storage->Listeners()->Remove(static_cast<IOVIXPlaylistStorageRemoveListener*>(this));
    // A canceled task adds nothing, not even what it had found. If the file to play did not turn
    // up, -1 is passed instead of the source index still held in FPlayIndex.
    if (!IsCanceled())
        Storage->AddFilesCore(FAdded.get(), Byte(FFlags & ~OVIXPlaylistAdd::Sort), FInsertIndex,
                              FPlayIndexFound ? FPlayIndex : -1);
}

TOVIXPlaylistStorageFileAddingHelper::TOVIXPlaylistStorageFileAddingHelper(TZOLStringList* AList) : FList(AList)
{
    // Room is made ahead for many files, but not less than the list already holds: 12000 entries
    // keep 12000, 50 get 10000. The list stays the caller's and must outlive the helper.
    FList->SetCapacity(std::max(FList->Count(), Capacity));
}

// The cancel flag is left untouched, so this receiver does not stop an expansion.
void TOVIXPlaylistStorageFileAddingHelper::ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo,
                                                       bool&)
{
    AddFile(AFileName, AFileInfo);
}

void TOVIXPlaylistStorageFileAddingHelper::AddFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo)
{
    FList->Add(AFileName, nullptr, TInterfacePtr<IInterface>(AFileInfo));
}
