/*
 * Keeps one playlist's identity, preimage, focus and pending changes in step while its items and
 * settings are edited. Setters and item events collect change kinds in FPendingChanges and regroup
 * requests in FState; both wait for the outermost EndUpdate, which regroups first, then tells the
 * listeners, and repeats until nothing is pending. Outside an update the same work runs at once.
 * BeginAction and EndAction wrap an edit in a history step, an update and, when asked, a saved
 * focus. A playlist kept in a file starts with its summary alone, so several getters answer from
 * FStoredSummary until the content is loaded.
 */
#include "OVIX.Playlists.Storage.h"

#include "OVIX.Playlists.Preimages.Folders.h"

#include "ZOL.Threading.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <memory>

RTL_DEFINE_CLASS(TOVIXPlaylistStorageAbstractPreimage);
RTL_DEFINE_CLASS(TOVIXPlaylistStorageManager);
RTL_DEFINE_CLASS(TOVIXPlaylistStorageListeners);
RTL_DEFINE_CLASS(TOVIXPlaylistStorage);

namespace {

namespace Kind = OVIXPlaylistChange;
using namespace OVIXPlaylistState;

[[nodiscard]] bool IsAutomaticName(const UnicodeString& AName)
{
    return AName.empty() || AName == TOVIXPlaylistStorage::AutoName;
}

} // namespace

// ---- TOVIXPlaylistStorageAbstractPreimage ----

void TOVIXPlaylistStorageAbstractPreimage::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

bool TOVIXPlaylistStorageAbstractPreimage::Equals(const TObject* AObject) const
{
    // The cast gives null for nil or an unrelated object. Comparing ClassType before IsSame means
    // that an override receives an object of its own class and may cast it down.
    const auto* Other = dynamic_cast<const TOVIXPlaylistStorageAbstractPreimage*>(AObject);
    return Other && Other->ClassType() == ClassType() && IsSame(Other);
}

// ---- Creation and destruction ----

TOVIXPlaylistStorage::TOVIXPlaylistStorage(TOVIXPlaylistStorageManager* AManager)
    : FItems(TOVIXPlaylistItems::Create(true)), FGroups(TOVIXPlaylistGroups::Create(this)),
      FListeners(TOVIXPlaylistStorageListeners::Create(this)), FManager(AManager),
      FSettings(TOVIXPlaylistSettings::Create()), FCustom(TZOLStringList::Create()),
      FHistory(TOVIXPlaylistStorageHistory::Create(this))
{
    // Connected in the body, once the groups and listeners that ItemsChanged leads to have been
    // created.
    FItems->SetOnChanged(TNotifyEvent(this, &TOVIXPlaylistStorage::ItemsChanged));
}

void TOVIXPlaylistStorage::AfterConstruction()
{
    inherited::AfterConstruction();
    FSettings->AddListener(this);
    // Gives the storage an ID even before Initialize. It stays when a file's summary brings an
    // empty ID, because SetID ignores empty values.
    SetID(zoCreateGUIDString());
}

void TOVIXPlaylistStorage::BeforeDestruction()
{
    FSettings->RemoveListener(this);
    // Regrouping stops ItemsChanged from asking for new groups, and Destroying stops
    // ProcessRegrouping and UpdateAutoName. Both are set before the scan is stopped and the remove
    // listeners are called, so neither can start that work again.
    FState |= Regrouping | Destroying;
    StopScan();
    FListeners->Notify<IOVIXPlaylistStorageRemoveListener>(
        [this](IOVIXPlaylistStorageRemoveListener* AListener) { AListener->StorageRemoving(this); });
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

TOVIXPlaylistStorage::~TOVIXPlaylistStorage()
{
    // The content goes first, while the groups, listeners and settings it may refer to still
    // exist.
    ClearContent();
    delete FPreimage;
    delete FCustom;
    delete FHistory;
    delete FListeners;
    delete FItems;
    delete FGroups;
    delete FSettings;
}

void TOVIXPlaylistStorage::Initialize(const UnicodeString& AName, const UnicodeString& AFileName,
                                      const UnicodeString& ACustomID)
{
    FCustomID = ACustomID;
    FFileName = AFileName;
    // An empty file name means a new playlist, which has nothing to read and counts as loaded from
    // the start. Otherwise the content waits for EnsureLoaded.
    FLoaded = AFileName.empty();
    if (FLoaded) {
        SetID(zoCreateGUIDString());
        SetNameOrAuto(AName);
        FManager->StorageCreated(this);
    } else {
        (void)TQUDPlaylistFormats::LoadSummary(AFileName, FStoredSummary);
        Shuffled = FStoredSummary.Shuffled;
        FReadOnly = FStoredSummary.ReadOnly;
        // The caller's name wins, then the stored one, then the file's: with neither of the first
        // two, "Rock.ovixpl4" gives "Rock". The field is set directly because SetName would raise
        // a Name change and might replace the ID.
        FName = !AName.empty()                   ? AName
                : !FStoredSummary.Name.empty() ? FStoredSummary.Name
                                               : zoExtractFileNameWithoutExt(AFileName);
        FNameIsAutoSet = FStoredSummary.NameIsAutoSet;
        FCustom->Clear();
        for (const UnicodeString& Line : FStoredSummary.Custom)
            FCustom->Add(Line);
        SetID(FStoredSummary.ID);
    }
    ClearContent();
}

void TOVIXPlaylistStorage::Activate()
{
    FManager->SetActiveStorage(this);
}

// ---- Update nesting and changes ----

void TOVIXPlaylistStorage::NotifyUpdateLock()
{
    FListeners->Notify<IOVIXPlaylistStorageUpdateLockListener>(
        [this](IOVIXPlaylistStorageUpdateLockListener* AListener) { AListener->UpdateLockChanged(this); });
}

void TOVIXPlaylistStorage::BeginUpdate()
{
    // The lock listeners hear of the step from 0 to 1 here and of the return to 0 in EndUpdate,
    // but not of nested levels.
    if (++FUpdateCount == 1) NotifyUpdateLock();
}

void TOVIXPlaylistStorage::EndUpdate()
{
    if (FUpdateCount == 1) {
        // Holding the count at 2 keeps nested BeginUpdate and EndUpdate pairs from reaching this
        // block or the lock listeners again: ProcessChanges moves it from 2 to 3 and back.
        // Regrouping runs first since it adds a Structure change for the same round. The loop
        // repeats because listeners may raise further changes.
        FUpdateCount = 2;
        do {
            ProcessRegrouping(true);
            ProcessChanges();
        } while (FPendingChanges != 0);
        FUpdateCount = 1;
    }
    if (--FUpdateCount > 0) return;
    NotifyUpdateLock();
    if (HasState(ScanNeeded)) {
        // The request is dropped even when the option is off or a scan runs, so it is not carried
        // into a later update.
        FState &= Word(~ScanNeeded);
        if (PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AutoScanPlaylists) &&
            !HasState(Scanning))
            StartTagsScan(0);
    }
}

void TOVIXPlaylistStorage::Changed(Word AKinds)
{
    FPendingChanges |= AKinds;
    if (!IsUpdating()) ProcessChanges();
}

void TOVIXPlaylistStorage::ItemChanged(Word AKinds)
{
    if (!IsMainThread()) return;
    Changed(AKinds);
    // New file info can move an item to another group. Outside an update the ItemInfo change has
    // already been told by now, and the regroup follows with its own Structure change.
    if (AKinds & Kind::ItemInfo) AddState(RegroupNeeded);
}

void TOVIXPlaylistStorage::AddState(Word AFlags)
{
    FState |= AFlags;
    if (!IsUpdating()) ProcessRegrouping(false);
}

void TOVIXPlaylistStorage::ItemsChanged(TObject*)
{
    // A change of the list outside a batch means that the stored template no longer describes the
    // order. Batch operations raise BatchCount to keep it.
    if (BatchCount <= 0) SortingTemplate.clear();
    // While groups are being rebuilt, a list change comes from the rebuild itself, and asking
    // again would start another one.
    if (!HasState(Regrouping)) AddState(RegroupNeeded | GroupExpansion);
    Changed(Kind::ItemList);
}

void TOVIXPlaylistStorage::ProcessChanges()
{
    if (FPendingChanges == 0) return;
    // The check follows the empty test, so a call with nothing pending does not raise. When it
    // does raise, the pending kinds stay set.
    if (!IsMainThread()) throw Exception(ClassName() + u": Synchronization Error");
    if (FPendingChanges & (Kind::Selection | Kind::PlayingItem | Kind::ItemInfo | Kind::PlaybackSwitch | Kind::ItemList))
        FStatisticsValid = false;
    // Selection, Focus, CustomID and NotFound do not mark the playlist as modified. ItemList is
    // left out too: a list change normally brings a regroup, whose Structure change sets the mark.
    if (FPendingChanges & (Kind::Name | Kind::PlayingItem | Kind::Structure | Kind::ItemInfo | Kind::ReadOnly | Kind::PlaybackSwitch | Kind::Preimage |
                           Kind::PlayOrder | Kind::PlayingPosition))
        SetModified(true);
    if (FPendingChanges & Kind::Structure) {
        FItems->ClearDisplayCache();
        // During an update, kinds added by this step are still told in the same round, because the
        // set is copied further down.
        RebuildPlaybackOrder(false);
    }
    if (FPendingChanges & Kind::PlayingItem) ApplyAccordion();
    if (FPendingChanges & (Kind::ItemInfo | Kind::ItemList)) FGroups->ResetDurations();
    // The steps above can call listeners, which may change the playlist and so run this method
    // again. That inner call may already have told everything.
    if (FPendingChanges == 0) return;
    BeginUpdate();
    // The set is copied and cleared before the listeners run. Whatever they raise then forms a new
    // set for the loop in EndUpdate, instead of being lost or told twice.
    const Word Changes = FPendingChanges;
    FPendingChanges = 0;
    FListeners->Notify<IOVIXPlaylistStorageChangeListener>(
        [this, Changes](IOVIXPlaylistStorageChangeListener* AListener) { AListener->StorageChanged(this, Changes, 0); });
    EndUpdate();
}

void TOVIXPlaylistStorage::ProcessRegrouping(bool AForce)
{
    if (!AForce && IsUpdating()) return;
    // The Regrouping flag stops re-entry: RestoreFocus below may end an outermost update, which
    // calls this method again.
    if (HasState(Regrouping | Destroying) || !HasState(RegroupNeeded | GroupExpansion)) return;
    FState |= Regrouping;
    TOVIXPlaylistFocusState Focus;
    SaveFocus(Focus);
    if (HasState(RegroupNeeded)) {
        // GroupExpansion alone skips Regroup and just raises Structure.
        FState &= Word(~RegroupNeeded);
        Regroup();
    }
    // Requests made by Regroup itself are dropped here; left set, they would keep the groups being
    // rebuilt.
    FState &= Word(~(GroupExpansion | RegroupNeeded));
    // SaveFocus has opened an update, so this change waits at least until RestoreFocus closes it.
    // Listeners then see the new groups and the restored focus together.
    Changed(Kind::Structure);
    RestoreFocus(Focus);
    FState &= Word(~Regrouping);
}

void TOVIXPlaylistStorage::BeginAction(TOVIXPlaylistFocusState* ASaveFocus)
{
    // The history comes first so that its snapshot shows the content before the edit. The focus
    // comes last, as it needs the loaded items. A focus saved here must be handed to EndAction:
    // SaveFocus opens an update that only RestoreFocus closes, and without it the count never
    // returns to 0.
    FHistory->BeginHistoryAction();
    BeginUpdate();
    StopScan();
    EnsureLoaded();
    if (ASaveFocus) SaveFocus(*ASaveFocus);
}

void TOVIXPlaylistStorage::EndAction(const TOVIXPlaylistFocusState* ASavedFocus)
{
    // Undoes BeginAction in reverse. The history step closes after the update, so regrouping and
    // listener calls at its end still belong to the step.
    if (ASavedFocus) RestoreFocus(*ASavedFocus);
    EndUpdate();
    FHistory->EndHistoryAction();
}

// ---- Content ----

bool TOVIXPlaylistStorage::IsEmptyPlaylist() const
{
    return FLoaded && GetCount() == 0 && !FPreimage;
}

// ---- Properties ----

void TOVIXPlaylistStorage::SetName(const UnicodeString& AValue)
{
    if (FName == AValue) return;
    FName = AValue;
    // An ID starting with "{AUTO-" lasts until the first change of name, then a new unique one
    // replaces it.
    if (UnicodeStringView(FID).starts_with(u"{AUTO-")) FID = FManager->MakeUniqueID({});
    if (FLoaded) {
        SetModified(true);
        RenameFileToName();
    }
    Changed(Kind::Name);
}

void TOVIXPlaylistStorage::SetNameOrAuto(const UnicodeString& AValue)
{
    const bool Automatic = IsAutomaticName(AValue);
    // An equal value still goes on when it turns an automatic name into a fixed one. With the
    // automatic name "Rock", setting "Rock" clears FNameIsAutoSet, and SetName then finds nothing
    // to change.
    if (AValue == FName && !(FNameIsAutoSet && !Automatic)) return;
    FNameIsAutoSet = Automatic;
    if (Automatic)
        UpdateAutoName();
    else
        SetName(AValue);
}

void TOVIXPlaylistStorage::UpdateAutoName()
{
    // The name is made from the content, so it is left alone while that is not loaded, is being
    // loaded or is being torn down.
    if (FNameIsAutoSet && FLoaded && !HasState(Loading | Destroying)) SetName(GenerateAutoName());
}

void TOVIXPlaylistStorage::SetID(const UnicodeString& AValue)
{
    if (AValue.empty() || AValue == FID) return;
    // A proposed ID that is already taken comes back as a new one, so FID can differ from AValue.
    FID = FManager->MakeUniqueID(AValue);
    SetModified(true);
}

void TOVIXPlaylistStorage::SetCustomID(const UnicodeString& AValue)
{
    if (FCustomID == AValue) return;
    FCustomID = AValue;
    Changed(Kind::CustomID);
}

void TOVIXPlaylistStorage::SetModified(bool AValue)
{
    // Repeated calls end here, so ProcessChanges can mark the playlist on each round without
    // telling the listeners again. Going back to false is silent.
    if (FModified == AValue) return;
    FModified = AValue;
    if (AValue)
        FListeners->Notify<IOVIXPlaylistStorageChangeListener>(
            [this](IOVIXPlaylistStorageChangeListener* AListener) { AListener->StorageChanged(this, Kind::Modified, 0); });
}

void TOVIXPlaylistStorage::SetReadOnly(bool AValue)
{
    if (FReadOnly == AValue) return;
    // While unloaded, GetSummary returns the stored copy, which this setter does not touch.
    // Loading first makes the new value count there.
    EnsureLoaded();
    FReadOnly = AValue;
    Changed(Kind::ReadOnly);
}

TOVIXPlaylistStorageAbstractPreimage* TOVIXPlaylistStorage::GetPreimage()
{
    if (!FPreimage && !FLoaded && FStoredSummary.Preimage) EnsureLoaded();
    return FPreimage;
}

void TOVIXPlaylistStorage::SetPreimage(TOVIXPlaylistStorageAbstractPreimage* AValue)
{
    // Passing the current preimage must end here, or the object to keep would be deleted below.
    if (FPreimage == AValue) return;
    // This may load the playlist and bring in the stored preimage, which is why FPreimage is
    // tested after it.
    BeginAction();
    if (FPreimage) {
        // The old preimage is detached and told so before it is freed, and can no longer reach
        // this storage through FStorage by then.
        FPreimage->FStorage = nullptr;
        FPreimage->StorageChanged(nullptr);
        delete FPreimage;
    }
    FPreimage = AValue;
    if (FPreimage) {
        FPreimage->FStorage = this;
        FPreimage->StorageChanged(this);
    }
    Changed(Kind::Preimage);
    // Inside the action, so content changed directly by the sync shares its update and history
    // step. During a load the sync is left out.
    if (!HasState(Loading)) StartPreimageSync();
    EndAction();
}

UnicodeString TOVIXPlaylistStorage::GetFoldersPreimagePath()
{
    const auto* Folders = dynamic_cast<TOVIXPlaylistFoldersPreimage*>(GetPreimage());
    return Folders && Folders->Paths()->GetCount() > 0 ? Folders->Paths()->GetPath(0) : UnicodeString();
}

void TOVIXPlaylistStorage::SetFoldersPreimagePath(const UnicodeString& APath)
{
    // The folder list keeps folders with their trailing delimiter.
    if ((APath.empty() ? APath : zoIncludeTrailingPathDelimiter(APath)) == GetFoldersPreimagePath()) return;
    if (APath.empty()) {
        SetPreimage(nullptr);
        return;
    }
    // Without a registered factory the present preimage stays. The cast below relies on this ID
    // producing a folders preimage; the pointer owns it until SetPreimage takes over.
    TOVIXPlaylistPreimageFactory* Factory = nullptr;
    if (!TOVIXPlaylistPreimageRepository::FindFactory(UnicodeString(TOVIXPlaylistFoldersPreimageFactory::ID), Factory))
        return;
    std::unique_ptr<TOVIXPlaylistCustomPreimage> Preimage(Factory->CreatePreimage());
    static_cast<TOVIXPlaylistFoldersPreimage*>(Preimage.get())->Paths()->Add(APath, true);
    SetPreimage(Preimage.release());
}

bool TOVIXPlaylistStorage::HasPreimage() const
{
    return FLoaded ? FPreimage != nullptr : FStoredSummary.Preimage;
}

void TOVIXPlaylistStorage::StartPreimageSync()
{
    // Read-only blocks the sync but an automatic preimage does not, since syncing is how its
    // content arrives. HasPreimage can answer from the summary, so a playlist without a preimage
    // is not loaded for nothing.
    if (!CanModify(true) || !HasPreimage()) return;
    EnsureLoaded();
    if (FPreimage) FPreimage->Synchronize();
}

Integer TOVIXPlaylistStorage::GetTempo() const
{
    return FLoaded ? Tempo : FStoredSummary.PlaybackTempo;
}

bool TOVIXPlaylistStorage::IsDefault() const
{
    return zoSameText(FName, u"Default");
}

bool TOVIXPlaylistStorage::IsActive() const
{
    return FManager->ActiveStorage() == this;
}

bool TOVIXPlaylistStorage::CanModify(bool ALockOnly) const
{
    return ALockOnly ? !FReadOnly : CanEdit();
}

bool TOVIXPlaylistStorage::CanEdit() const
{
    if (FReadOnly) return false;
    // The summary tells whether a preimage syncs automatically, so asking does not load the
    // playlist.
    if (!FLoaded) return !FStoredSummary.PreimageAutoSync;
    return !FPreimage || !FPreimage->IsAutoSync();
}

TQUDPlaylistSummary TOVIXPlaylistStorage::GetSummary()
{
    if (!FLoaded) return FStoredSummary;
    TQUDPlaylistSummary Summary;
    const TOVIXPlaylistStatistics& Totals = GetStatistics();
    Summary.ContentFiles = Cardinal(Totals.TotalCount);
    Summary.ContentDuration = Totals.TotalDuration;
    Summary.ContentSize = Totals.TotalSize;
    Summary.ID = FID;
    Summary.Name = FName;
    Summary.NameIsAutoSet = FNameIsAutoSet;
    Summary.PlaybackCursor = PlaybackCursor;
    Summary.PlaybackCursorAutoBookmark = AutoBookmark;
    Summary.PlaybackTempo = GetTempo();
    Summary.ReadOnly = FReadOnly;
    Summary.SortingTemplate = SortingTemplate;
    // A manual order is reported only where the user may edit; under an automatic preimage or
    // read-only it reads false.
    Summary.UserReordered = UserReordered && CanEdit();
    Summary.Preimage = FPreimage != nullptr;
    Summary.PreimageAutoSync = FPreimage && FPreimage->IsAutoSync();
    Summary.Shuffled = Shuffled;
    return Summary;
}

// ---- Focus and selection ----

void TOVIXPlaylistStorage::SetFocusedObject(TObject* AValue)
{
    if (AValue == FFocusedObject) return;
    const auto* Item = dynamic_cast<TOVIXPlaylistItem*>(AValue);
    const auto* Group = dynamic_cast<TOVIXPlaylistGroup*>(AValue);
    // An object of another playlist, or one no longer in the lists, is ignored and the present
    // focus stays.
    if (AValue && !(Item && Item->Storage() == this && FItems->IndexOf(Item) >= 0) &&
        !(Group && FGroups->IndexOf(Group) >= 0))
        return;
    FFocusedObject = AValue;
    Changed(Kind::Focus);
}

void TOVIXPlaylistStorage::SaveFocus(TOVIXPlaylistFocusState& AState)
{
    // Left open on purpose: RestoreFocus ends this update, so the two calls must be paired.
    BeginUpdate();
    AState = {};
    if (auto* Item = dynamic_cast<TOVIXPlaylistItem*>(FFocusedObject); Item && Item->Storage() == this) {
        AState.Item = AState.FirstItem = Item;
        AState.Selected = Item->IsSelected();
    } else if (auto* Group = dynamic_cast<TOVIXPlaylistGroup*>(FFocusedObject); Group && FGroups->IndexOf(Group) >= 0) {
        AState.Group = Group;
        // A group is also remembered by its first item, which gives a position to return to if the
        // group disappears.
        AState.FirstItem = Group->Items()->First();
        AState.Selected = Group->IsAllSelected();
    }
    AState.Index = AState.FirstItem ? FItems->IndexOf(AState.FirstItem) : -1;
    AState.ItemCount = GetCount();
}

void TOVIXPlaylistStorage::RestoreFocus(const TOVIXPlaylistFocusState& AState)
{
    TObject* Candidate = nullptr;
    // A group that survived with items takes the focus again. Otherwise the view is asked for the
    // first item's present index, then the old index, then the last one: with the last of 10 items
    // deleted, index 9 is no longer valid and 8 is tried. Without OnGetFocusCandidate the focus is
    // cleared.
    if (AState.Group && FGroups->IndexOf(AState.Group) >= 0 && AState.Group->Items()->Count() > 0) {
        Candidate = AState.Group;
    } else if (OnGetFocusCandidate) {
        const auto Ask = [this](Integer AIndex) { return IsValidIndex(AIndex) ? OnGetFocusCandidate(AIndex) : nullptr; };
        const Integer Current = AState.FirstItem ? FItems->IndexOf(AState.FirstItem) : -1;
        if (Current >= 0) Candidate = Ask(Current);
        if (!Candidate) Candidate = Ask(AState.Index);
        if (!Candidate && AState.Index >= 0) Candidate = Ask(GetCount() - 1);
    }
    SetFocusedObject(Candidate);
    if (AState.Selected)
        if (auto* Item = dynamic_cast<TOVIXPlaylistItem*>(FFocusedObject)) Item->SetSelected(true);
    EndUpdate();
}

void TOVIXPlaylistStorage::DeselectAll()
{
    // One update around the loop, so the listeners hear of the whole deselection together.
    BeginUpdate();
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->SetSelected(false);
    EndUpdate();
}

TOVIXPlaylistItems* TOVIXPlaylistStorage::GetSelectedItems() const
{
    TOVIXPlaylistItems* Result = TOVIXPlaylistItems::Create(false);
    GetSelectedItemsTo(Result);
    return Result;
}

void TOVIXPlaylistStorage::GetSelectedItemsTo(TOVIXPlaylistItems* AList) const
{
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I)->IsSelected()) AList->Add(GetItem(I));
}

TSize TOVIXPlaylistStorage::GetSelectionMargins() const
{
    if (!CanEdit()) return {0, 0};
    Integer First = -1, Last = -1;
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I)->IsSelected()) {
            if (First < 0) First = I;
            Last = I;
        }
    // With 10 items and 2 and 5 as the first and last selected, the result is (2, 4): two items
    // before the selection and 10 - 1 - 5 = 4 after it.
    return First < 0 ? TSize{0, 0} : TSize{First, GetCount() - 1 - Last};
}

// ---- Listeners of the settings ----

void TOVIXPlaylistStorage::SettingsChanged(Byte AKinds)
{
    if (AKinds & OVIXPlaylistChangedOption) FHistory->ClearIfDisabled();
    if (AKinds & OVIXPlaylistChangedFormatting) FItems->ClearDisplayCache();
    if (AKinds & OVIXPlaylistChangedGrouping) FState |= RegroupNeeded;
    // Does nothing unless groups are due. During an update the request waits for EndUpdate.
    ProcessRegrouping(false);
    SetModified(true);
}

void TOVIXPlaylistStorage::AppendReadItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer APlaybackIndex)
{
    TOVIXPlaylistItem* Item = TOVIXPlaylistItem::Create(this);
    // Info, name and play index are set within one item update. The name follows Assign, so
    // AFileName is the one that stays.
    Item->BeginUpdate();
    if (AFileInfo) Item->Assign(AFileInfo->GetData());
    Item->SetFileName(AFileName);
    Item->PlaybackIndex = APlaybackIndex;
    Item->EndUpdate();
    FItems->Add(Item);
    // The last group is the one being filled as items are read in order; with no groups yet, Last
    // gives nil.
    Item->SetGroup(FGroups->Last());
}
