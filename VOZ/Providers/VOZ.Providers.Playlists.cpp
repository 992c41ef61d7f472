/*
 * Turns the playlist controller's state into named pins that bound controls read, and turns
 * control actions back into controller calls. Pins read the controller directly, except that the
 * tab pin keeps its own sheet list, FSheets, because neighbouring playlists of one group can share
 * a tab. Controller events arrive through the listener methods, which bring that list up to date
 * and then tell the binding's clients. User actions run the other way: they call the controller,
 * and tabs are normally refreshed by the events that follow. Listeners must be taken off the
 * controller before the providers are torn down.
 */
#include "VOZ.Providers.Playlists.h"

#include "VOZ.Controls.Playlist.Classes.h"

#include "OVIX.Core.h"
#include "OVIX.Playlists.Texts.h"
#include "OVIX.Playlists.Tools.h"

#include "ZOL.Graphics.TextLayout.h"
#include "ZOL.MUI.h"

#include "QUD.Playlists.h"

#include "UI.Application.h"
#include "UI.Screen.h"

#include <utility>

RTL_DEFINE_CLASS(TVOZProviderPlaylistManagerCustomService);
RTL_DEFINE_CLASS(TVOZProviderPlaylistManagerServiceSingleMode);
RTL_DEFINE_CLASS(TVOZProviderPlaylistManagerServiceActivePlaylistName);
RTL_DEFINE_CLASS(TVOZProviderPlaylistManagerServiceTabControl);
RTL_DEFINE_CLASS(TVOZProviderPlaylistManager);
RTL_DEFINE_CLASS(TVOZProviderQueueServiceEnabled);
RTL_DEFINE_CLASS(TVOZProviderQueueServiceSize);
RTL_DEFINE_CLASS(TVOZProviderQueue);

namespace {

// Set and cleared only by the two functions below, so both are null before the core's initializer
// has run and again once the finalizer has started on them.
TVOZProviderPlaylistManager* GPlaylistManager = nullptr;
TVOZProviderQueue* GQueue = nullptr;

void CreatePlaylistProviders()
{
    // Created without an owner, so nothing else frees it and FreePlaylistProviders must. The
    // provider constructors already use PlaylistController(), so the controller has to exist by
    // now.
    GPlaylistManager = TVOZProviderPlaylistManager::Create(nullptr);
    GPlaylistManager->SetName(u"prvPlaylistManager");
    GQueue = TVOZProviderQueue::Create(nullptr);
    GQueue->SetName(u"prvQueue");
}

void FreePlaylistProviders()
{
    // Freed in the reverse order of creation. std::exchange clears the global before the
    // destructor runs, so code that asks for the provider during its destruction gets null and not
    // a half-destroyed object. If creation never ran, this deletes null, which does nothing.
    delete std::exchange(GQueue, nullptr);
    delete std::exchange(GPlaylistManager, nullptr);
}

// The controller's change bit of the queue.
constexpr Byte QueueChanged = 2;

// Changes of a playlist that its caption shows: name, lock and preimage.
constexpr Word CaptionChanges =
    OVIXPlaylistChange::Name | OVIXPlaylistChange::ReadOnly | OVIXPlaylistChange::Preimage;

// The group of a playlist tab is the playlist's custom ID.
const UnicodeString& GroupNameOf(const TOVIXPlaylistStorage* APlaylist)
{
    return APlaylist->CustomID();
}

// The window that asks for a new playlist's name: the active form, else the main form.
HWND DialogOwner()
{
    // The active form comes first so that the dialog belongs to the window in use. With neither
    // form the owner is null.
    if (TCustomForm* Active = Screen()->ActiveForm()) return Active->Handle();
    if (TCustomForm* Main = Application()->MainForm()) return Main->Handle();
    return nullptr;
}

} // namespace

TVOZProviderPlaylistManager* VOZPlaylistManagerProvider()
{
    return GPlaylistManager;
}

TVOZProviderQueue* VOZQueueProvider()
{
    return GQueue;
}

void RegisterPlaylistProviders(TOVIXCore* ACore)
{
    ACore->RegisterDeferredInitializer(&CreatePlaylistProviders, &FreePlaylistProviders);
}

void UnregisterPlaylistProviders(TOVIXCore* ACore)
{
    // Must name the same pair of functions as the registration, since the pair is all that
    // identifies it.
    ACore->UnregisterDeferredInitializer(&CreatePlaylistProviders, &FreePlaylistProviders);
}

// ---- TVOZProviderPlaylistManagerCustomService ----

TVOZProviderPlaylistManagerCustomService::TVOZProviderPlaylistManagerCustomService(TObject* AOwner)
    : TImplements(AOwner)
{}

void TVOZProviderPlaylistManagerCustomService::AfterConstruction()
{
    TImplements::AfterConstruction();
    // Once complete: the controller asks for every listener interface of the object.
    PlaylistController()->AddListener(static_cast<IOVIXPlaylistControllerListener*>(this));
}

void TVOZProviderPlaylistManagerCustomService::NotifyChanged()
{
    // The cast is unchecked: the owner must be a TVOZCustomProvider. TVOZProviderPlaylistManager
    // meets this by passing itself to Create for each of its services.
    static_cast<TVOZCustomProvider*>(Owner())->Binding()->ChangedByService(this);
}

// ---- TVOZProviderPlaylistManagerServiceActivePlaylistName ----

UnicodeString TVOZProviderPlaylistManagerServiceActivePlaylistName::GetText()
{
    TOVIXPlaylistStorage* Active = PlaylistController()->ActiveStorage();
    // Without an active playlist the text is empty.
    return Active ? Active->Name() : UnicodeString();
}

void TVOZProviderPlaylistManagerServiceActivePlaylistName::ControllerChanged(Byte AChanges)
{
    if (AChanges & OVIXControllerChange::ActiveStorage) NotifyChanged();
}

void TVOZProviderPlaylistManagerServiceActivePlaylistName::StorageChanged(TOVIXPlaylistStorage*,
                                                                          Word AChanges, NativeInt)
{
    // The playlist is not compared with the active one, so renaming another playlist also reports
    // the pin; the client then just reads the same text again.
    if (AChanges & OVIXPlaylistChange::Name) NotifyChanged();
}

// ---- TVOZProviderPlaylistManagerServiceTabControl ----

void TVOZProviderPlaylistManagerServiceTabControl::TGroups::BeforeDestruction()
{
    // Groups belong to the list, playlists do not. For a playlist the cast gives null and delete
    // does nothing. The cast inspects the object itself, so the sheets must still be alive when
    // the list is freed.
    for (Integer I = 0; I < Count(); ++I)
        delete AsGroupSheet(Sheet(I));
    TZOLList::BeforeDestruction();
}

TVOZProviderPlaylistManagerServiceTabControl::TGroup*
TVOZProviderPlaylistManagerServiceTabControl::TGroups::AsGroupSheet(TObject* ASheet)
{
    return dynamic_cast<TGroup*>(ASheet);
}

bool TVOZProviderPlaylistManagerServiceTabControl::TGroups::SameSheet(TObject* A, TObject* B)
{
    // Playlists match by identity alone. Groups need the second test because BuildSheets creates
    // new TGroup objects each time, so by pointer every rebuild with a group tab would look like a
    // change. If B is a playlist or null, its cast gives null and IsEqual returns false.
    if (A == B) return true;
    const TGroup* GroupA = AsGroupSheet(A);
    return GroupA && GroupA->IsEqual(AsGroupSheet(B));
}

bool TVOZProviderPlaylistManagerServiceTabControl::TGroups::IsEqual(const TGroups* AOther) const
{
    // The counts are compared first, which keeps the loop below within both lists.
    if (Count() != AOther->Count() || !SameSheet(Playing, AOther->Playing)) return false;
    for (Integer I = 0; I < Count(); ++I)
        if (!SameSheet(Sheet(I), AOther->Sheet(I))) return false;
    return true;
}

// Starts with an empty list so that FSheets is not null even before AfterConstruction fills it.
TVOZProviderPlaylistManagerServiceTabControl::TVOZProviderPlaylistManagerServiceTabControl(TObject* AOwner)
    : TImplements(AOwner), FSheets(std::unique_ptr<TGroups>(TGroups::Create()))
{}

void TVOZProviderPlaylistManagerServiceTabControl::AfterConstruction()
{
    TImplements::AfterConstruction();
    // The inherited call has already registered the listener. This first list is stored without
    // notifying clients.
    FSheets = BuildSheets();
}

TVOZProviderPlaylistManagerServiceTabControl::TGroup*
TVOZProviderPlaylistManagerServiceTabControl::AsGroup(TObject* ASheet) const
{
    // Membership is tested before the cast, so a key that is not in the list, such as a group
    // freed by an earlier rebuild, is not dereferenced.
    return FSheets->IndexOf(ASheet) >= 0 ? TGroups::AsGroupSheet(ASheet) : nullptr;
}

TOVIXPlaylistStorage* TVOZProviderPlaylistManagerServiceTabControl::AsPlaylist(TObject* ASheet)
{
    // Compared as objects: a key that is not a playlist is never cast to one.
    TOVIXPlaylistController* Controller = PlaylistController();
    // Searches the controller and not FSheets, so a playlist hidden inside a group tab is found
    // too.
    for (Integer I = 0; I < Controller->GetCount(); ++I)
        if (TOVIXPlaylistStorage* Playlist = Controller->GetStorage(I);
            static_cast<TObject*>(Playlist) == ASheet)
            return Playlist;
    return nullptr;
}

TOVIXPlaylistStorage* TVOZProviderPlaylistManagerServiceTabControl::FirstPlaylistOf(TObject* ASheet) const
{
    if (TGroup* Group = AsGroup(ASheet)) return Group->First();
    return AsPlaylist(ASheet);
}

TOVIXPlaylistStorage* TVOZProviderPlaylistManagerServiceTabControl::LastPlaylistOf(TObject* ASheet) const
{
    if (TGroup* Group = AsGroup(ASheet)) return Group->Last();
    return AsPlaylist(ASheet);
}

std::unique_ptr<TVOZProviderPlaylistManagerServiceTabControl::TGroups>
TVOZProviderPlaylistManagerServiceTabControl::BuildSheets() const
{
    TOVIXPlaylistController* Controller = PlaylistController();
    TOVIXPlaylistStorage* Active = Controller->ActiveStorage();
    TOVIXPlaylistStorage* Playing = Controller->PlayingStorage();
    auto Sheets = std::unique_ptr<TGroups>(TGroups::Create());
    // Starts as the playlist itself and is replaced by the group if that playlist's run is
    // collapsed, so that it names a tab that is really in the list.
    Sheets->Playing = Playing;

    // Playlists are appended one by one, and a finished run is folded back into one sheet.
    // Example: A without a group, B and C in x, D in y, with D active. At D the run of B and C
    // starts at 1 and the count is 3, so the list is cut to 1 and the group added: A, [B C], D.
    // D's own run has one playlist and stays as it is.
    Integer RunStart = 0;
    UnicodeString RunName;
    bool RunHasActive = false, RunHasPlaying = false;
    const auto CloseRun = [&] {
        // Neighbours without a group share the empty name and so form a run as well, but they must
        // stay separate tabs.
        if (Sheets->Count() - RunStart < 2 || RunName.empty()) return;
        // Set before the test for the active playlist, so a run left open still counts as a group.
        // The event handlers rely on this: when another playlist becomes active, the open run has
        // to collapse, which needs a rebuild.
        Sheets->HasGroups = true;
        if (RunHasActive) return;
        auto* Group = TGroup::Create(RunName);
        for (Integer I = RunStart; I < Sheets->Count(); ++I)
            Group->Add(Sheets->Sheet(I));
        // The members have been copied into the group by now, so their single sheets can be cut
        // off and the group put in their place.
        Sheets->SetCount(RunStart);
        Sheets->Add(Group);
        if (RunHasPlaying) Sheets->Playing = Group;
    };
    for (Integer I = 0; I < Controller->GetCount(); ++I) {
        TOVIXPlaylistStorage* Playlist = Controller->GetStorage(I);
        // Only neighbours are joined. Groups x, x, y, x give a group tab for the first two, then
        // two single tabs, although the last one is also in x.
        if (I == 0 || GroupNameOf(Playlist) != RunName) {
            if (I > 0) CloseRun();
            RunStart = Sheets->Count();
            RunName = GroupNameOf(Playlist);
            RunHasActive = RunHasPlaying = false;
        }
        Sheets->Add(Playlist);
        RunHasActive |= Playlist == Active;
        RunHasPlaying |= Playlist == Playing;
    }
    // A run is closed when the next one begins, so the last run has to be closed here. Without
    // playlists there is no run.
    if (Controller->GetCount() > 0) CloseRun();
    return Sheets;
}

void TVOZProviderPlaylistManagerServiceTabControl::Notify(const TVOZTabControlClientProc& AProc)
{
    NotifyTabControlClients(static_cast<TVOZCustomProvider*>(Owner())->Binding(), AProc);
}

void TVOZProviderPlaylistManagerServiceTabControl::Rebuild()
{
    std::unique_ptr<TGroups> Sheets = BuildSheets();
    // Equal sheets keep the old list and its group objects, so keys held by clients stay valid.
    // HasGroups is copied because it can differ while the tabs do not: if active A joins the group
    // of its neighbour B, the sheets remain A, B but the flag becomes true.
    if (Sheets->IsEqual(FSheets.get())) {
        FSheets->HasGroups = Sheets->HasGroups;
    } else {
        // Removal is reported while FSheets is still the old list, so a client can still ask about
        // the tab it loses. Going from the end keeps the positions of the remaining tabs
        // unchanged.
        for (Integer I = FSheets->Count() - 1; I >= 0; --I)
            Notify([Sheet = FSheets->Sheet(I)](IVOZBindingClientTabControl* AClient) {
                AClient->TabRemoved(Sheet);
            });
        // After the swap the local pointer owns the old list, so the old groups live until this
        // method returns, past the TabAdded calls.
        std::swap(Sheets, FSheets);
        for (Integer I = 0; I < FSheets->Count(); ++I)
            Notify([Sheet = FSheets->Sheet(I)](IVOZBindingClientTabControl* AClient) {
                AClient->TabAdded(Sheet);
            });
    }
    // Sent even when the sheets are equal, since the active playlist may have changed. The null
    // key stands for no particular tab.
    Notify([](IVOZBindingClientTabControl* AClient) { AClient->TabChanged(nullptr); });
}

bool TVOZProviderPlaylistManagerServiceTabControl::CanDropFiles(TVOZTabKey AKey)
{
    // A null key is a drop outside the existing tabs and is accepted. A group tab refuses files,
    // and a playlist must be editable.
    if (!AKey) return true;
    TOVIXPlaylistStorage* Playlist = AsGroup(AKey) ? nullptr : AsPlaylist(AKey);
    return Playlist && Playlist->CanEdit();
}

TVOZTabKey TVOZProviderPlaylistManagerServiceTabControl::GetActiveTab()
{
    // This is a tab of its own once the sheets are up to date, because BuildSheets does not
    // collapse the run that holds the active playlist.
    return PlaylistController()->ActiveStorage();
}

void TVOZProviderPlaylistManagerServiceTabControl::MoveTab(TVOZTabKey AKey, Integer ANewIndex)
{
    // Without groups, tab positions and controller positions are the same. The list and the
    // clients are then updated by StorageMoved, which the controller's move triggers.
    if (!FSheets->HasGroups) {
        if (TOVIXPlaylistStorage* Playlist = AsPlaylist(AKey))
            PlaylistController()->MoveStorage(Playlist, ANewIndex);
        return;
    }
    const Integer Index = FSheets->IndexOf(AKey);
    if (Index < 0 || !FSheets->MoveItem(Index, ANewIndex)) return;
    // Makes StorageMoved ignore the moves below. Otherwise it would rebuild the sheets after the
    // first one and free the list and groups this loop is walking.
    FInternalMove = true;
    // Writes the tab order back to the controller, numbering group members one after another.
    // Example: moving A behind the group in A, [B C] gives [B C], A, so B goes to 0, C to 1 and A
    // to 2. Working upwards keeps finished positions in place, since later moves take playlists
    // from behind them.
    Integer Number = 0;
    for (Integer I = 0; I < FSheets->Count(); ++I)
        if (TGroup* Group = TGroups::AsGroupSheet(FSheets->Sheet(I)))
            for (Integer J = 0; J < Group->Count(); ++J)
                PlaylistController()->MoveStorage(Group->GetItem(J), Number++);
        else
            PlaylistController()->MoveStorage(static_cast<TOVIXPlaylistStorage*>(FSheets->Sheet(I)),
                                              Number++);
    FInternalMove = false;
    // The single moves were suppressed, so the clients get one report for the tab as a whole.
    Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabMoved(AKey, ANewIndex); });
}

UnicodeString TVOZProviderPlaylistManagerServiceTabControl::GetTabCaption(TVOZTabKey AKey)
{
    if (TGroup* Group = AsGroup(AKey)) return Group->Name;
    TOVIXPlaylistStorage* Playlist = AsPlaylist(AKey);
    if (!Playlist) return {};
    // The lock is tested first, so a read-only playlist that also has a preimage shows the lock
    // and not the arrow.
    if (Playlist->ReadOnly()) return PlaylistLockedGlyph() + Playlist->Name();
    if (Playlist->HasPreimage() && !Playlist->CanEdit()) return PlaylistArrowGlyph() + Playlist->Name();
    return Playlist->Name();
}

UnicodeString TVOZProviderPlaylistManagerServiceTabControl::PlaylistHint(TOVIXPlaylistStorage* APlaylist)
{
    const TOVIXPlaylistStatistics& Statistics = APlaylist->GetStatistics();
    // The hint is markup, so names are escaped; a playlist called "[b]" would otherwise change the
    // formatting and not be shown.
    UnicodeString Hint =
        u"[b]" + zoEscapeMarkup(APlaylist->Name()) + u"[/b]\r\n" +
        Format(u"%d / %s / %s", {Statistics.TotalCount, FormatPlaylistDuration(Statistics.TotalDuration),
                                 zoFormatSize(Statistics.TotalSize, true)});
    // The played share is left out while the total duration is below 1, as for an empty playlist.
    if (Statistics.TotalDuration >= 1)
        Hint += u" (" + TOVIXPlaylistStorage::GetPlayedPercentText(Statistics) + u")";
    Hint += u"[small]";
    const auto AddLine = [&](const UnicodeString& AText) { Hint += u"\r\n\u2022 " + AText; };
    if (APlaylist->NameIsAutoSet()) AddLine(AutoNameText);
    if (!GroupNameOf(APlaylist).empty())
        AddLine(GroupLabelText + u" " + zoEscapeMarkup(GroupNameOf(APlaylist)));
    if (APlaylist->ReadOnly()) AddLine(LockedText);
    if (APlaylist->HasPreimage()) AddLine(HasPreimageText);
    if (APlaylist->GetTempo() > 0) AddLine(Format(TempoFormat, {APlaylist->GetTempo()}));
    if (APlaylist->Shuffled) AddLine(ShuffledText);
    return Hint + u"[/small]";
}

UnicodeString TVOZProviderPlaylistManagerServiceTabControl::GroupHint(const TGroup* AGroup)
{
    UnicodeString Hint = u"[b]" + GroupLabelText + u" " + zoEscapeMarkup(AGroup->Name) + u"[/b] (" +
                         IntToStr(AGroup->Count()) + u")";
    for (Integer I = 0; I < AGroup->Count(); ++I)
        Hint += u"\r\n\u2022 " + zoEscapeMarkup(AGroup->GetItem(I)->Name());
    return Hint;
}

UnicodeString TVOZProviderPlaylistManagerServiceTabControl::GetTabHint(TVOZTabKey AKey)
{
    if (TGroup* Group = AsGroup(AKey)) return GroupHint(Group);
    if (TOVIXPlaylistStorage* Playlist = AsPlaylist(AKey)) return PlaylistHint(Playlist);
    return {};
}

void TVOZProviderPlaylistManagerServiceTabControl::ActivateTab(TVOZTabKey AKey, Integer ADirection)
{
    TGroup* Group = AsGroup(AKey);
    // Moving backwards enters a group at its last playlist, otherwise at its first. The playlist
    // is picked before the activation because that rebuilds the sheets: the group now holds the
    // active playlist, opens into single tabs, and its TGroup object is freed.
    TOVIXPlaylistStorage* Playlist =
        Group ? (ADirection < 0 ? Group->Last() : Group->First()) : AsPlaylist(AKey);
    if (Playlist) PlaylistController()->SetActiveStorage(Playlist);
}

void TVOZProviderPlaylistManagerServiceTabControl::CloseTab(TVOZTabKey AKey)
{
    if (TGroup* Group = AsGroup(AKey)) {
        // Closing rebuilds the sheets, which frees the group.
        TOVIXPlaylistStorages Members(false);
        for (Integer I = 0; I < Group->Count(); ++I)
            Members.Add(Group->GetItem(I));
        PlaylistController()->CloseStorages(&Members);
    } else if (TOVIXPlaylistStorage* Playlist = AsPlaylist(AKey)) {
        PlaylistController()->CloseStorage(Playlist, TOVIXPlaylistController::CloseByRules);
    }
}

bool TVOZProviderPlaylistManagerServiceTabControl::CreateTab()
{
    // Filled by the call but not needed here; the tab itself is added through StorageAdded.
    TOVIXPlaylistStorage* Playlist = nullptr;
    return NewPlaylistWithName(Playlist, DialogOwner());
}

void TVOZProviderPlaylistManagerServiceTabControl::DropFiles(TVOZTabKey AKey, TZOLStringList* AFiles)
{
    // During a drag out of a playlist view the view keeps showing the playlist it drags from.
    TOVIXPlaylistStorage* Target = FirstPlaylistOf(AKey);
    // A group key resolves to its first playlist. An unknown or null key, or a null file list,
    // does nothing.
    if (Target && AFiles) PlaylistController()->AddFiles(AFiles, false, Target, -1, !InternalDragActive());
}

Integer TVOZProviderPlaylistManagerServiceTabControl::ControllerIndexAt(Integer AIndex) const
{
    // A negative index means no position was given and is passed on for the caller to test.
    // Without groups the two positions are equal.
    if (AIndex < 0 || !FSheets->HasGroups || FSheets->Count() == 0) return AIndex;
    const TOVIXPlaylistStorages* Playlists = PlaylistController()->Storages();
    // Example with tabs A, [B C], D: position 1 gives B's index 1, and position 2 gives D's index
    // 3, because the group takes two places in the controller.
    if (AIndex < FSheets->Count()) return Playlists->IndexOf(FirstPlaylistOf(FSheets->Sheet(AIndex)));
    // A drop behind the last tab goes after that tab's last playlist. In A, [B C] position 2 gives
    // C's index 2 plus 1, so 3.
    return Playlists->IndexOf(LastPlaylistOf(FSheets->Sheet(FSheets->Count() - 1))) + 1;
}

void TVOZProviderPlaylistManagerServiceTabControl::DropFilesAsNewTab(Integer AIndex, TZOLStringList* AFiles,
                                                                     const UnicodeString& AName)
{
    TOVIXPlaylistController* Controller = PlaylistController();
    // Worked out before a playlist is added, because adding one can change the sheets that AIndex
    // refers to.
    const Integer Index = ControllerIndexAt(AIndex);
    // Playlist files are opened as playlists of their own and not added as entries to a new one.
    if (ArePlaylistFiles(AFiles)) {
        (void)Controller->OpenPlaylistFiles(AFiles, true, Index);
        return;
    }
    TOVIXPlaylistStorage* Playlist =
        Controller->NewPlaylist(AName.empty() ? UnicodeString(TOVIXPlaylistStorage::AutoName) : AName, false);
    // With a negative index the playlist stays where NewPlaylist put it.
    if (Index >= 0) Controller->MoveStorage(Playlist, Index);
    if (AFiles) Controller->AddFiles(AFiles, false, Playlist, -1, false);
    Controller->SetActiveStorage(Playlist);
}

void TVOZProviderPlaylistManagerServiceTabControl::EnumTabs(const TVOZTabEnumProc& AProc)
{
    for (Integer I = 0; I < FSheets->Count(); ++I)
        AProc(FSheets->Sheet(I));
}

void TVOZProviderPlaylistManagerServiceTabControl::ControllerChanged(Byte AChanges)
{
    using namespace OVIXControllerChange;
    // The two tests differ: one bit of ActiveStorage is enough, but PlayingStorage counts only if
    // its whole mask is set. A change with just part of that mask is ignored.
    if (!(AChanges & ActiveStorage) && (AChanges & PlayingStorage) != PlayingStorage) return;
    // With groups, a new active playlist can open one run and collapse another, and the playing
    // tab may be a group, so the sheets are worked out again. Without groups the playing playlist
    // is its own tab.
    if (FSheets->HasGroups) return Rebuild();
    FSheets->Playing = PlaylistController()->PlayingStorage();
    Notify([](IVOZBindingClientTabControl* AClient) { AClient->TabChanged(nullptr); });
}

void TVOZProviderPlaylistManagerServiceTabControl::StorageAdded(TOVIXPlaylistStorage* AStorage)
{
    // A playlist with a group name may form a group with its neighbour even if there was none
    // before. One without can simply be appended while no groups exist.
    if (FSheets->HasGroups || !GroupNameOf(AStorage).empty()) return Rebuild();
    FSheets->Add(AStorage);
    Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabAdded(AStorage); });
}

void TVOZProviderPlaylistManagerServiceTabControl::StorageChanged(TOVIXPlaylistStorage* AStorage,
                                                                  Word AChanges, NativeInt)
{
    // Comes before the caption test and returns, because a new custom ID can create, split or
    // dissolve a group even while HasGroups is false. A caption change in the same event is
    // covered by the general TabChanged at the end of Rebuild.
    if (AChanges & OVIXPlaylistChange::CustomID) return Rebuild();
    if (AChanges & CaptionChanges)
        Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabChanged(AStorage); });
}

void TVOZProviderPlaylistManagerServiceTabControl::StorageMoved(TOVIXPlaylistStorage* AStorage, Integer,
                                                                Integer ANewIndex)
{
    if (FInternalMove) return;
    // With groups ANewIndex is not a tab position, and a single move can split a run or join two.
    if (FSheets->HasGroups) return Rebuild();
    (void)FSheets->MoveItem(FSheets->IndexOf(AStorage), ANewIndex);
    Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabMoved(AStorage, ANewIndex); });
}

void TVOZProviderPlaylistManagerServiceTabControl::StorageRemoved(TOVIXPlaylistStorage* AStorage)
{
    // Losing a playlist can dissolve a group: [B C] without C leaves B as a single tab.
    if (FSheets->HasGroups) return Rebuild();
    FSheets->Remove(AStorage);
    // Cleared so that GetPlayingTab does not hand out a playlist that has been removed.
    if (FSheets->Playing == AStorage) FSheets->Playing = nullptr;
    Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabRemoved(AStorage); });
}

void TVOZProviderPlaylistManagerServiceTabControl::RevealStorage(TOVIXPlaylistStorage* AStorage)
{
    Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabMakeVisible(AStorage); });
}

// ---- TVOZProviderPlaylistManager ----

TVOZProviderPlaylistManager::TVOZProviderPlaylistManager(TComponent* AOwner) : TVOZCustomProvider(AOwner)
{
    // Each service starts listening as soon as it is created, so controller events may reach it
    // from here on.
    AddPin(u"Action", TVOZProviderPlaylistManagerServiceTabControl::Create(this));
    AddPin(u"ActivePlaylistName", TVOZProviderPlaylistManagerServiceActivePlaylistName::Create(this));
    AddPin(u"SingleMode", TVOZProviderPlaylistManagerServiceSingleMode::Create(this));
}

void TVOZProviderPlaylistManager::BeforeDestruction()
{
    // Done before the inherited teardown, while the services still exist. The cast must give the
    // same interface that AfterConstruction registered. FServices does not own the services.
    for (TVOZProviderPlaylistManagerCustomService* Service : FServices)
        PlaylistController()->RemoveListener(static_cast<IOVIXPlaylistControllerListener*>(Service));
    FServices.clear();
    TVOZCustomProvider::BeforeDestruction();
}

void TVOZProviderPlaylistManager::AddPin(const UnicodeString& AName,
                                         TVOZProviderPlaylistManagerCustomService* AService)
{
    // A listening service has to be added through here: RegisterService alone would leave it out
    // of FServices, and the controller would keep it after the provider is gone.
    RegisterService(AName, AService);
    FServices.push_back(AService);
}

// ---- The queue ----

bool TVOZProviderQueueServiceEnabled::GetValue()
{
    return PlaylistController()->Queue()->Enabled();
}

bool TVOZProviderQueueServiceEnabled::Execute()
{
    TOVIXPlaylistQueue* Queue = PlaylistController()->Queue();
    // No pin is reported here; that happens when the controller announces the change to
    // TVOZProviderQueue.
    Queue->SetEnabled(!Queue->Enabled());
    return true;
}

UnicodeString TVOZProviderQueueServiceEnabled::GetHint()
{
    // The state is picked by part number: 1 when the queue is enabled, 0 when it is not.
    return LangGet(u"OVIX", u"N20") + u" [" + LangGetMsgPart(17, GetValue() ? 1 : 0) + u"]";
}

Integer TVOZProviderQueueServiceSize::GetValue()
{
    return PlaylistController()->Queue()->GetCount();
}

TVOZProviderQueue::TVOZProviderQueue(TComponent* AOwner) : TImplements(AOwner)
{
    RegisterService(u"Enabled", TVOZProviderQueueServiceEnabled::Create(this));
    RegisterService(u"Size", TVOZProviderQueueServiceSize::Create(this));
    // The provider itself listens on behalf of both pins, which therefore need no listener of
    // their own. It comes last, so both pins exist before the first event.
    PlaylistController()->AddListener(static_cast<IOVIXPlaylistControllerListener*>(this));
}

void TVOZProviderQueue::BeforeDestruction()
{
    // Taken off first, so that no event reaches ControllerChanged while the inherited part is
    // being torn down.
    PlaylistController()->RemoveListener(static_cast<IOVIXPlaylistControllerListener*>(this));
    TImplements::BeforeDestruction();
}

void TVOZProviderQueue::ControllerChanged(Byte AChanges)
{
    // The bit does not tell whether the switch or the size changed, so both pins are reported.
    if (AChanges & QueueChanged) Binding()->ChangedAll();
}
