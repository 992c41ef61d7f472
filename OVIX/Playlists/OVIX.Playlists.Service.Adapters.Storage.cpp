/*
 * Lets plug-ins read, edit and watch a playlist through numbered properties, method calls and
 * listeners. Calls are translated into operations on the storage behind Object(): flags and IDs
 * are mapped through the tables at the top, interfaces are resolved to core objects, and objects
 * given as members of this playlist are looked up in its lists first. In the other direction the
 * adapter listens to the storage and passes its events on to the plug-in listeners. CheckAccess
 * refuses a playlist being freed and loads one that is not loaded yet.
 */
#include "OVIX.Playlists.Service.Adapters.h"

#include "OVIX.Core.h"
#include "OVIX.FileManager.Expanders.h"
#include "OVIX.FileManager.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.Playlists.Controller.h"
#include "OVIX.Playlists.Preimages.Plugins.h"
#include "OVIX.Playlists.Storage.Helpers.h"
#include "OVIX.Strings.h"

#include "ZOL.Classes.StringList.h"

#include <array>
#include <utility>

RTL_DEFINE_CLASS(TOVIXPlaylistStorageAdapter);

namespace {

namespace PlaylistID {
inline constexpr Integer Name = 1;
inline constexpr Integer ReadOnly = 2;
// Focused and Preimage are read and written as objects, the remaining IDs as variants.
inline constexpr Integer Focused = 3;
inline constexpr Integer Identifier = 4;
inline constexpr Integer CustomText = 5;
inline constexpr Integer Grouped = 10;
inline constexpr Integer OwnGrouping = 11;
inline constexpr Integer GroupTemplate = 12;
inline constexpr Integer GroupedTheOtherWay = 13;
inline constexpr Integer OwnFormatting = 20;
inline constexpr Integer MainLineTemplate = 21;
inline constexpr Integer SecondLineTemplate = 22;
inline constexpr Integer OwnView = 30;
inline constexpr Integer FocusedIndex = 50;
inline constexpr Integer PlaybackCursor = 51;
inline constexpr Integer PlayingIndex = 52;
inline constexpr Integer TotalSize = 53;
inline constexpr Integer TotalDuration = 54;
inline constexpr Integer RemainingDuration = 55;
inline constexpr Integer Preimage = 60;
} // namespace PlaylistID

// Ids 31 to 37: the view flags of the settings.
constexpr Integer FirstViewID = 31;
// The position in the table gives the ID: 31 stands for flag 4, 34 for flag 8 and 37 for flag 16.
// Reordering would change what an existing ID means. IsViewID is asked before the other IDs, so
// the table must not grow past 19 entries, or it would take over ID 50.
constexpr std::array<Cardinal, 7> ViewFlags{4, 512, 1024, 8, 1, 32, 16};
// The two grouping flags are read through GetGroupingFlag, but written through the same SetFlag as
// the view flags.
constexpr Cardinal GroupedFlag = 2;
constexpr Cardinal GroupedTheOtherWayFlag = 2048;

// The plug-in flags of each storage change bit, lowest bit first.
constexpr std::array<Integer, 16> ChangeFlags{0x0001, 0x0002, 0x0004, 0x0020, 0x0040, 0x0008, 0x0100, 0x0800,
                                              0x0010, 0x0080, 0x0208, 0x0400, 0x1000, 0x2000, 0x4000, 0x8000};

// Flags of the plug-in's calls.
constexpr Integer AddFileInfos = 8;
// These two are bits and can be combined; DeletePhysically also decides which permission Delete3
// asks the storage for.
constexpr Integer DeletePhysically = 1;
constexpr Integer DeleteConfirmed = 2;
constexpr Integer ReloadAll = 1;
constexpr Integer ReloadSelected = 2;
// Unlike the flags above, these are compared as whole values in Close, not tested as bits.
constexpr Integer CloseDeletingFile = 1;
constexpr Integer CloseSavingFile = 2;

// -1, the plug-ins' "all bits", counts as 1.
constexpr Integer AllBitsAsOne(Integer AFlags)
{
    // Taken literally, -1 would also set DeleteConfirmed in Delete3 and ReloadSelected in
    // ReloadInfo. As 1 it means a physical deletion without the confirmed bit, or a reload of
    // everything.
    return AFlags == -1 ? 1 : AFlags;
}

Variant Flag(bool AValue)
{
    return TOVIXPlaylistStorageAdapterHelper::FlagValue(AValue);
}

bool IsViewID(Integer APropertyID)
{
    // The upper bound follows the table, which keeps the index APropertyID - FirstViewID inside
    // it.
    return APropertyID >= FirstViewID && APropertyID < FirstViewID + Integer(ViewFlags.size());
}

// A text that can stand in one line of the playlist's file.
bool IsOneLine(const UnicodeString& AText)
{
    return AText.find_first_of(u"\r\n\u2028") == UnicodeString::npos;
}

HRESULT QueryAdapterOf(TObject* AObject, const TGUID& AIID, void** AObj)
{
    // A lookup that found no object, as for an index out of range, arrives here as null and
    // becomes E_INVALIDARG.
    return AObject ? TOVIXCoreAdaptersMap::Query(AObject, AIID, AObj) : E_INVALIDARG;
}

} // namespace

// ---- Creation and the change table ----

TOVIXPlaylistStorageAdapter::TOVIXPlaylistStorageAdapter(TObject* AObject, bool AOwnsObject)
    : TOVIXPropertyListOf(static_cast<TOVIXPlaylistStorage*>(AObject), AOwnsObject),
      FListeners(TZOLListenerList::Create())
{}

TOVIXPlaylistStorageAdapter::~TOVIXPlaylistStorageAdapter()
{
    delete FListeners;
}

// Translates the storage's change bits into the plug-ins' flags, whose order differs. AChanges
// 0x0009 has bits 0 and 3 set and gives 0x0001 | 0x0020 = 0x0021. One bit can raise two flags: bit
// 10 gives 0x0208, which includes the 0x0008 of bit 5.
Integer TOVIXPlaylistStorageAdapter::MapChanges(Word AChanges)
{
    Integer Result = 0;
    for (size_t Bit = 0; Bit < ChangeFlags.size(); ++Bit)
        if (AChanges & (1u << Bit)) Result |= ChangeFlags[Bit];
    return Result;
}

// The order of the three tests matters: the inherited test comes first, and a playlist being freed
// is turned away before EnsureLoaded could start loading it.
bool TOVIXPlaylistStorageAdapter::CheckAccess(HRESULT& AResult)
{
    if (!inherited::CheckAccess(AResult)) return false;
    // A playlist that is being freed (its listeners hear Removed) answers as gone.
    if (Object()->HasState(OVIXPlaylistState::Destroying)) {
        AResult = E_HANDLE;
        return false;
    }
    // Loading on the first access lets the methods rely on items and groups being there. A load
    // that throws refuses the access with E_FAIL and does not let the exception out to the
    // plug-in.
    AResult = ApiBarrier(
        [&] {
            Object()->EnsureLoaded();
            return S_OK;
        },
        E_FAIL);
    return ApiSucceeded(AResult);
}

// ---- Adding ----

HRESULT TOVIXPlaylistStorageAdapter::Add(IInterface* AObject, Integer AFlags, Integer AFilePos)
{
    // Wraps the single object in a list so that both ways of adding share AddList. A null object
    // leaves the list empty, which AddList answers with E_INVALIDARG.
    return Call([&] {
        const TInterfacePtr<IOVIXObjectList> List(
            static_cast<IOVIXObjectList*>(TOVIXObjectListAdapter::Create()));
        if (AObject) (void)List->Add(AObject);
        return AddList(List.get(), AFlags, AFilePos);
    });
}

HRESULT TOVIXPlaylistStorageAdapter::AddList(IOVIXObjectList* AList, Integer AFlags, Integer AFilePos)
{
    return Call([&] {
        const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
        // File information that comes with the objects is asked for only with the AddFileInfos
        // bit.
        TOVIXPlaylistStorageAdapterHelper::ObjectListToStrings(AList, Files.get(),
                                                               (AFlags & AddFileInfos) != 0);
        if (Files->Count() == 0) return E_INVALIDARG;
        return AddFiles(Files.get(), AFlags, AFilePos);
    });
}

// Adds in two steps: the file manager expands the given entries into Expanded through the
// receiver, then the storage takes the whole result in one call. Attributes and Receiver have to
// live until ExpandFiles returns.
HRESULT TOVIXPlaylistStorageAdapter::AddFiles(TZOLStringList* AFiles, Integer AFlags, Integer AFilePos)
{
    TOVIXFileManager* Manager = FileManager();
    if (!Manager) return E_FAIL;
    const std::unique_ptr<TOVIXFileManagerExpandAttributes> Attributes =
        TOVIXPlaylistStorageAdapterHelper::ExpandAttributes(true, AFlags);
    const std::unique_ptr<TZOLStringList> Expanded(TZOLStringList::Create());
    const TInterfacePtr<IOVIXFileManagerFilesReceiver> Receiver(static_cast<IOVIXFileManagerFilesReceiver*>(
        TOVIXPlaylistStorageFileAddingHelper::Create(Expanded.get())));
    bool Cancel = false;
    Manager->ExpandFiles(AFiles, Receiver.get(), Attributes.get(), Cancel);
    // The flags have done their work in the expansion; the storage gets only the files and the
    // position, and its refusal becomes E_FAIL.
    return Object()->AddFilesCore(Expanded.get(), 0, AFilePos, 0) ? S_OK : E_FAIL;
}

// ---- Deleting ----

HRESULT TOVIXPlaylistStorageAdapter::Delete(IOVIXPlaylistItem* AItem)
{
    return Call([&] {
        TObject* Item = nullptr;
        // The interface may belong to an item of another playlist, so membership is tested as
        // well. The order counts: Item is looked up only after it was resolved.
        if (ApiFailed(GetObjectFromInterface(AItem, TOVIXPlaylistItem::StaticClass(), Item, false)) ||
            Object()->Items()->IndexOf(Item) < 0)
            return E_INVALIDARG;
        Object()->DeleteItem(static_cast<TOVIXPlaylistItem*>(Item), false);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::Delete2(Integer AIndex)
{
    return Call([&] {
        // Checked first, because DeleteItem is handed whatever GetItem returns.
        if (!Object()->IsValidIndex(AIndex)) return E_INVALIDARG;
        Object()->DeleteItem(Object()->GetItem(AIndex), false);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::Delete3(Integer AFlags, TOVIXPlaylistFilterProc AFilterProc,
                                             void* AUserData)
{
    return Call([&] {
        if (!AFilterProc) return E_INVALIDARG;
        const Integer Flags = AllBitsAsOne(AFlags);
        // A playlist that does not allow the change is left alone and the call still reports S_OK,
        // so a plug-in cannot tell this from a filter that matched nothing. Sort3 does the same.
        if (!Object()->CanModify((Flags & DeletePhysically) != 0)) return S_OK;
        TOVIXPlaylistStorageDeletionHelper Helper(AFilterProc, AUserData);
        // Collect goes over the items before the deletion starts changing the list; DeleteByFilter
        // then asks only Matches.
        Helper.Collect(Object()->Items());
        Object()->DeleteByFilter([&](TOVIXPlaylistItem* AItem) { return Helper.Matches(AItem); },
                                 (Flags & DeletePhysically) != 0, (Flags & DeleteConfirmed) != 0);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::DeleteAll()
{
    return Call([&] {
        Object()->Clear();
        return S_OK;
    });
}

// ---- Sorting ----

HRESULT TOVIXPlaylistStorageAdapter::Sort(Integer AMode)
{
    return Call([&] {
        TOVIXPlaylistStorage* Storage = Object();
        // The modes are the plug-ins' numbers, and two of them, 1 and 4, lead to the same sorting
        // by artist.
        switch (AMode) {
        case 1:
        case 4:
            Storage->SortByArtist();
            break;
        case 2:
            Storage->SortByPath();
            break;
        case 3:
            Storage->SortByDuration();
            break;
        case 5:
            Storage->ReverseOrder();
            break;
        case 6:
            Storage->Shuffle(0);
            break;
        case 7:
        case 8:
        case 9:
            // Modes 7, 8 and 9 become the shuffle arguments 1, 2 and 3, which continues the 0 of
            // mode 6.
            Storage->Shuffle(Byte(AMode - 6));
            break;
        default:
            return E_INVALIDARG;
        }
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::Sort2(IOVIXString* ATemplate)
{
    return Call([&] {
        UnicodeString Template;
        // A missing or unreadable template is refused here; an empty text is not tested and goes
        // on to SortByTemplate.
        if (!ATemplate || !TryOVIXStringToString(ATemplate, Template)) return E_INVALIDARG;
        Object()->SortByTemplate(Template);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::Sort3(TOVIXPlaylistCompareProc ACompareProc, void* AUserData)
{
    return Call([&] {
        if (!ACompareProc) return E_INVALIDARG;
        if (!Object()->CanEdit()) return S_OK;
        TOVIXPlaylistStorageComparingHelper Helper(ACompareProc, AUserData);
        // Rank needs the items in their present order, so it runs before Sort moves them. The sort
        // then asks Helper.Compare and never calls the plug-in's procedure directly.
        Helper.Rank(Object()->Items());
        Object()->Sort([&](TOVIXPlaylistItem* A, TOVIXPlaylistItem* B) { return Helper.Compare(A, B); });
        return S_OK;
    });
}

// ---- The playlist as a whole ----

void TOVIXPlaylistStorageAdapter::DoBeginUpdate()
{
    Object()->BeginUpdate();
}

void TOVIXPlaylistStorageAdapter::DoEndUpdate()
{
    Object()->EndUpdate();
}

HRESULT TOVIXPlaylistStorageAdapter::Close(Integer AFlags)
{
    return Call([&] {
        // Closing belongs to the controller, not to the storage. A playlist with another kind of
        // manager, or with none, cannot be closed this way.
        auto* Controller = dynamic_cast<TOVIXPlaylistController*>(Object()->Manager());
        if (!Controller) return E_FAIL;
        // Only exactly 1 or 2 selects a special mode; 0, 3 and -1 all close by the rules.
        const Integer Mode = AFlags == CloseDeletingFile ? TOVIXPlaylistController::CloseDeletingFile
                             : AFlags == CloseSavingFile ? TOVIXPlaylistController::CloseSavingFile
                                                         : TOVIXPlaylistController::CloseByRules;
        // The last use of Object() in this call; keep it so, since the playlist is being closed
        // here.
        Controller->CloseStorage(Object(), Mode);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::GetFiles(Integer AFlags, IOVIXObjectList** AList)
{
    if (!AList) return E_INVALIDARG;
    *AList = nullptr;
    return Call([&] {
        // The storage expects the three selection bits two places higher than plug-ins pass them:
        // 5 becomes 20, and -1 is cut to 7 and becomes 28.
        const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
        // Bits 1, 2 and 4: selected, of expanded groups, real files.
        Object()->CollectFiles(Files.get(), Byte((AFlags & 7) << 2));
        // The local pointer holds the list while it is filled, so an exception in between releases
        // it. Detach at the end hands the reference to the caller.
        TInterfacePtr<IOVIXObjectList> List(
            static_cast<IOVIXObjectList*>(TOVIXObjectListAdapter::Create(Files->Count())));
        for (Integer I = 0; I < Files->Count(); ++I)
            (void)List->Add(CreateOVIXString(Files->GetString(I)).get());
        *AList = List.Detach();
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::MergeGroup(IOVIXPlaylistGroup* AGroup)
{
    return Call([&] {
        TObject* Group = nullptr;
        // As in Delete, the group has to be one of this playlist's own, or the storage would be
        // asked to merge a group it does not hold.
        if (ApiFailed(GetObjectFromInterface(AGroup, TOVIXPlaylistGroup::StaticClass(), Group, false)) ||
            Object()->Groups()->IndexOf(Group) < 0)
            return E_INVALIDARG;
        Object()->MergeGroups(static_cast<TOVIXPlaylistGroup*>(Group));
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::ReloadFromPreimage()
{
    return Call([&] {
        if (!Object()->HasPreimage()) return E_FAIL;
        // This only starts the synchronization, so S_OK says nothing about its outcome.
        Object()->StartPreimageSync();
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::ReloadInfo(Integer AFlags)
{
    return Call([&] {
        const Integer Flags = AllBitsAsOne(AFlags);
        // The selected bit wins when both are set: 3 rescans only the selection. With neither bit
        // the scan still starts, but without the request to reload all; -1 counts as 1 and reloads
        // all.
        if (Flags & ReloadSelected)
            Object()->RescanSelected();
        else
            Object()->StartTagsScan(Flags & ReloadAll);
        return S_OK;
    });
}

// ---- Items and groups ----

HRESULT TOVIXPlaylistStorageAdapter::GetItem(Integer AIndex, const TGUID& AIID, void** AItem)
{
    if (!AItem) return E_INVALIDARG;
    *AItem = nullptr;
    // The index is not tested beforehand; an index without an item gives null, which
    // QueryAdapterOf turns into E_INVALIDARG.
    return Call([&] { return QueryAdapterOf(Object()->GetItem(AIndex), AIID, AItem); });
}

Integer TOVIXPlaylistStorageAdapter::GetItemCount()
{
    return CountCall([&] { return Object()->GetCount(); });
}

HRESULT TOVIXPlaylistStorageAdapter::GetGroup(Integer AIndex, const TGUID& AIID, void** AGroup)
{
    if (!AGroup) return E_INVALIDARG;
    *AGroup = nullptr;
    return Call([&] { return QueryAdapterOf(Object()->Groups()->GetItem(AIndex), AIID, AGroup); });
}

Integer TOVIXPlaylistStorageAdapter::GetGroupCount()
{
    return CountCall([&] { return Object()->Groups()->Count(); });
}

// ---- Listeners ----

HRESULT TOVIXPlaylistStorageAdapter::ListenerAdd(IInterface* AListener)
{
    return Call([&] {
        // One of the two interfaces is enough. A listener with only the second hears the scanning
        // events but not Activated, Changed or Removed.
        if (!Supports(AListener, IOVIXPlaylistListener::IID) &&
            !Supports(AListener, IOVIXPlaylistListener2::IID))
            return E_INVALIDARG;
        // The adapter listens to the storage only while it has listeners of its own. The count has
        // to be tested before the new one is added, so that just the first registers the adapter.
        if (FListeners->Count() == 0)
            Object()->Listeners()->Add(static_cast<IOVIXPlaylistStorageChangeListener*>(this));
        FListeners->Add(AListener);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::ListenerRemove(IInterface* AListener)
{
    return Call([&] {
        // With no listeners the adapter is not registered with the storage; without this return
        // the test below would unregister it once more.
        if (FListeners->Count() == 0) return S_OK;
        FListeners->Remove(AListener);
        if (FListeners->Count() == 0)
            Object()->Listeners()->Remove(static_cast<IOVIXPlaylistStorageChangeListener*>(this));
        return S_OK;
    });
}

// Calls ANotify for the listeners that have the interface I. Exceptions are caught for each
// listener separately, so one failing plug-in neither keeps the others from being told nor
// interrupts the storage that raised the event.
template <class I> void TOVIXPlaylistStorageAdapter::NotifyListeners(const std::function<void(I*)>& ANotify)
{
    for (auto Walk = FListeners->Enumerate<I>()->GetEnumerator(); Walk->MoveNext();) {
        try {
            ANotify(Walk->GetCurrent());
        } catch (...) {
            TOVIXCore::HandlePluginException(Walk->GetCurrent(), u"Playlist listener");
        }
    }
}

void TOVIXPlaylistStorageAdapter::StorageActivated(TOVIXPlaylistStorage*)
{
    NotifyListeners<IOVIXPlaylistListener>([](IOVIXPlaylistListener* AListener) { AListener->Activated(); });
}

void TOVIXPlaylistStorageAdapter::StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt)
{
    const Integer Flags = MapChanges(AChanges);
    // Changes of another playlist, and changes without any plug-in flag, are not passed on.
    if (AStorage != Object() || Flags == 0) return;
    NotifyListeners<IOVIXPlaylistListener>(
        [Flags](IOVIXPlaylistListener* AListener) { AListener->Changed(Flags); });
}

void TOVIXPlaylistStorageAdapter::StorageRemoving(TOVIXPlaylistStorage* AStorage)
{
    if (AStorage != Object()) return;
    NotifyListeners<IOVIXPlaylistListener>([](IOVIXPlaylistListener* AListener) { AListener->Removed(); });
}

void TOVIXPlaylistStorageAdapter::ScanningBegin(TOVIXPlaylistStorage*)
{
    NotifyListeners<IOVIXPlaylistListener2>(
        [](IOVIXPlaylistListener2* AListener) { AListener->ScanningBegin(); });
}

void TOVIXPlaylistStorageAdapter::ScanningProgress(TOVIXPlaylistStorage* AStorage)
{
    // Read once, so every listener gets the same value.
    const float Progress = AStorage->ScanProgress;
    NotifyListeners<IOVIXPlaylistListener2>(
        [Progress](IOVIXPlaylistListener2* AListener) { AListener->ScanningProgress(Progress); });
}

void TOVIXPlaylistStorageAdapter::ScanningEnd(TOVIXPlaylistStorage*, bool AChanged, bool ACanceled)
{
    NotifyListeners<IOVIXPlaylistListener2>([AChanged, ACanceled](IOVIXPlaylistListener2* AListener) {
        // Plug-ins get true as -1 and false as 0.
        AListener->ScanningEnd(AChanged ? -1 : 0, ACanceled ? -1 : 0);
    });
}

// ---- The name=value list ----

HRESULT TOVIXPlaylistStorageAdapter::GetCustomValue(IOVIXString* AName, IOVIXString** AValue)
{
    if (!AValue) return E_INVALIDARG;
    *AValue = nullptr;
    return Call([&] {
        UnicodeString Name;
        if (!AName || !TryOVIXStringToString(AName, Name)) return E_INVALIDARG;
        // A name that cannot be read gives E_INVALIDARG, while an empty or unknown one gives
        // E_FAIL, so a plug-in can tell a bad call from a value that is not there.
        const Integer Index = Object()->Custom()->IndexOfName(Name);
        if (Name.empty() || Index < 0) return E_FAIL;
        *AValue = CreateOVIXString(Object()->Custom()->GetValueFromIndex(Index)).Detach();
        return S_OK;
    });
}

HRESULT TOVIXPlaylistStorageAdapter::SetCustomValue(IOVIXString* AName, IOVIXString* AValue)
{
    return Call([&] {
        UnicodeString Name;
        UnicodeString Value;
        // The entries are kept as name=value lines, so a separator inside the name would move the
        // border: the name "a=b" with the value "c" would read back as the name "a" with the value
        // "b=c".
        if (!AName || !TryOVIXStringToString(AName, Name) || Name.empty() || !IsOneLine(Name) ||
            Name.find(Object()->Custom()->NameValueSeparator()) != UnicodeString::npos)
            return E_INVALIDARG;
        // Both texts are tested before the list is touched, so a refused call changes nothing.
        if (AValue && (!TryOVIXStringToString(AValue, Value) || !IsOneLine(Value))) return E_INVALIDARG;
        TZOLStringList* Custom = Object()->Custom();
        // A null value removes the entry. Removing a name that is not in the list also succeeds.
        if (AValue)
            Custom->SetValue(Name, Value);
        else if (const Integer Index = Custom->IndexOfName(Name); Index >= 0)
            Custom->Delete(Index);
        return S_OK;
    });
}

// ---- Properties ----

void TOVIXPlaylistStorageAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    TOVIXPlaylistStorage* Storage = Object();
    const TOVIXPlaylistSettings* Settings = Storage->Settings();
    AResult = S_OK;
    // The view flags are answered from the table, ahead of the switch, which has no cases for IDs
    // 31 to 37.
    if (IsViewID(APropertyID)) {
        AValue = Flag(Settings->GetViewFlag(ViewFlags[size_t(APropertyID - FirstViewID)]));
        return;
    }
    switch (APropertyID) {
    case PlaylistID::Name:
        AValue = Storage->Name();
        break;
    case PlaylistID::ReadOnly:
        // Derived from what the storage allows at the moment, whereas writing this property goes
        // to SetReadOnly.
        AValue = Flag(!Storage->CanModify(false));
        break;
    case PlaylistID::Identifier:
        AValue = Storage->ID();
        break;
    case PlaylistID::CustomText:
        AValue = Storage->CustomID();
        break;
    case PlaylistID::Grouped:
        AValue = Flag(Settings->GetGroupingFlag(GroupedFlag));
        break;
    case PlaylistID::OwnGrouping:
        // The settings store the opposite, that the playlist follows the common grouping, so the
        // value is negated here and again when written. Own formatting and own view work the same
        // way.
        AValue = Flag(!Settings->HasFlag(TOVIXPlaylistSettings::FollowGrouping));
        break;
    case PlaylistID::GroupTemplate:
        AValue = Settings->GetGroupFormatLine();
        break;
    case PlaylistID::GroupedTheOtherWay:
        AValue = Flag(Settings->GetGroupingFlag(GroupedTheOtherWayFlag));
        break;
    case PlaylistID::OwnFormatting:
        AValue = Flag(!Settings->HasFlag(TOVIXPlaylistSettings::FollowFormatting));
        break;
    case PlaylistID::MainLineTemplate:
        AValue = Settings->GetFormatMainLine();
        break;
    case PlaylistID::SecondLineTemplate:
        AValue = Settings->GetFormatSecondLine();
        break;
    case PlaylistID::OwnView:
        AValue = Flag(!Settings->HasFlag(TOVIXPlaylistSettings::FollowView));
        break;
    case PlaylistID::FocusedIndex: {
        const auto* Item = dynamic_cast<const TOVIXPlaylistItem*>(Storage->FocusedObject());
        // A focused group, or no focus at all, reads as -1; the focused object itself is available
        // through Focused.
        AValue = Item ? Storage->Items()->IndexOf(Item) : -1;
        break;
    }
    case PlaylistID::PlaybackCursor:
        AValue = Storage->PlaybackCursor;
        break;
    case PlaylistID::PlayingIndex:
        AValue = Storage->GetPlayingIndex();
        break;
    case PlaylistID::TotalSize:
        AValue = Storage->GetStatistics().TotalSize;
        break;
    case PlaylistID::TotalDuration:
        AValue = TOVIXPlaylistStorageAdapterHelper::SecondsValue(Storage->GetStatistics().TotalDuration);
        break;
    case PlaylistID::RemainingDuration:
        AValue = TOVIXPlaylistStorageAdapterHelper::SecondsValue(Storage->GetStatistics().RemainingDuration);
        break;
    default:
        AResult = E_INVALIDARG;
    }
}

TInterfacePtr<IInterface> TOVIXPlaylistStorageAdapter::DoGetValueAsObject(Integer APropertyID)
{
    TOVIXPlaylistStorage* Storage = Object();
    if (APropertyID == PlaylistID::Focused)
        return TOVIXCoreAdaptersMap::GetAdapter(Storage->FocusedObject(), false);
    if (APropertyID != PlaylistID::Preimage) return inherited::DoGetValueAsObject(APropertyID);
    TOVIXPlaylistStorageAbstractPreimage* Preimage = Storage->GetPreimage();
    // A preimage that came from a plug-in is given back as the plug-in's own object, not as an
    // adapter around the wrapper that SetPreimage made for it.
    if (auto* Plugin = dynamic_cast<TOVIXPlaylistPluginBasedPreimage*>(Preimage))
        return TInterfacePtr<IInterface>(Plugin->PluginObject());
    return TOVIXCoreAdaptersMap::GetAdapter(Preimage, false);
}

// The identifier, the total size and the two durations can be read but not written and end in
// E_INVALIDARG. Switches take any nonzero integer as true.
void TOVIXPlaylistStorageAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                      HRESULT& AResult)
{
    TOVIXPlaylistStorage* Storage = Object();
    TOVIXPlaylistSettings* Settings = Storage->Settings();
    AResult = S_OK;
    if (IsViewID(APropertyID)) {
        Settings->SetFlag(ViewFlags[size_t(APropertyID - FirstViewID)], AValue.AsInteger() != 0);
        return;
    }
    switch (APropertyID) {
    case PlaylistID::Name:
        Storage->SetName(AValue.AsString());
        break;
    case PlaylistID::ReadOnly:
        Storage->SetReadOnly(AValue.AsInteger() != 0);
        break;
    case PlaylistID::CustomText:
        Storage->SetCustomID(AValue.AsString());
        break;
    case PlaylistID::Grouped:
        Settings->SetFlag(GroupedFlag, AValue.AsInteger() != 0);
        break;
    case PlaylistID::OwnGrouping:
        // Writing 1 asks for own grouping and so clears FollowGrouping; writing 0 sets it.
        Settings->SetFlag(TOVIXPlaylistSettings::FollowGrouping, AValue.AsInteger() == 0);
        break;
    case PlaylistID::GroupTemplate:
        Settings->SetGroupFormatLine(AValue.AsString());
        break;
    case PlaylistID::GroupedTheOtherWay:
        Settings->SetFlag(GroupedTheOtherWayFlag, AValue.AsInteger() != 0);
        break;
    case PlaylistID::OwnFormatting:
        Settings->SetFlag(TOVIXPlaylistSettings::FollowFormatting, AValue.AsInteger() == 0);
        break;
    case PlaylistID::MainLineTemplate:
        Settings->SetFormatMainLine(AValue.AsString());
        break;
    case PlaylistID::SecondLineTemplate:
        Settings->SetFormatSecondLine(AValue.AsString());
        break;
    case PlaylistID::OwnView:
        Settings->SetFlag(TOVIXPlaylistSettings::FollowView, AValue.AsInteger() == 0);
        break;
    case PlaylistID::FocusedIndex: {
        // An index without an item is refused and the focus stays, so this property cannot be used
        // to remove the focus.
        TOVIXPlaylistItem* Item = Storage->GetItem(AValue.AsInteger());
        if (Item)
            Storage->SetFocusedObject(Item);
        else
            AResult = E_INVALIDARG;
        break;
    }
    case PlaylistID::PlaybackCursor:
        // The cursor and the playing index are passed on without a range test here, unlike the
        // focused index above.
        Storage->SetPlaybackCursor(AValue.AsInteger());
        break;
    case PlaylistID::PlayingIndex:
        Storage->SetPlayingIndex(AValue.AsInteger());
        break;
    default:
        AResult = E_INVALIDARG;
    }
}

void TOVIXPlaylistStorageAdapter::DoSetValueAsObject(Integer APropertyID, IInterface* AValue,
                                                     HRESULT& AResult)
{
    if (APropertyID == PlaylistID::Preimage) return SetPreimage(AValue, AResult);
    if (APropertyID != PlaylistID::Focused)
        return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TObject* Target = nullptr;
    // Resolved as a plain TObject, because the focus can be on an item or on a group; the type is
    // tested below.
    AResult = GetObjectFromInterface(AValue, TObject::StaticClass(), Target, false);
    if (ApiFailed(AResult)) return;
    TOVIXPlaylistStorage* Storage = Object();
    // The class alone is not enough: an item or group of another playlist passes that test too, so
    // it also has to be in this storage's lists.
    const bool Ours =
        (Target->InheritsFrom(TOVIXPlaylistItem::StaticClass()) && Storage->Items()->IndexOf(Target) >= 0) ||
        (Target->InheritsFrom(TOVIXPlaylistGroup::StaticClass()) && Storage->Groups()->IndexOf(Target) >= 0);
    if (Ours)
        Storage->SetFocusedObject(Target);
    else
        AResult = E_INVALIDARG;
}

// Accepts three kinds of value: null removes the preimage, an object with the preimage interface
// is attached, and anything else has to be a text naming a folder. The interface is tested first,
// so an object that is both counts as a preimage.
void TOVIXPlaylistStorageAdapter::SetPreimage(IInterface* AValue, HRESULT& AResult)
{
    TOVIXPlaylistStorage* Storage = Object();
    AResult = S_OK;
    if (!AValue) {
        Storage->SetPreimage(nullptr);
        return;
    }
    TInterfacePtr<IOVIXPlaylistPreimage> Preimage;
    if (Supports(AValue, Preimage)) {
        TObject* Ours = nullptr;
        // A preimage of the program's own may already serve another playlist, so the storage gets
        // a clone and the original stays with its holder. Clone returns null once the factory is
        // gone, which becomes E_FAIL and leaves the present preimage in place.
        if (ApiSucceeded(
                GetObjectFromInterface(AValue, TOVIXPlaylistCustomPreimage::StaticClass(), Ours, false))) {
            TOVIXPlaylistCustomPreimage* Clone = static_cast<TOVIXPlaylistCustomPreimage*>(Ours)->Clone();
            if (Clone)
                Storage->SetPreimage(Clone);
            else
                AResult = E_FAIL;
            return;
        }
        // A plug-in's own preimage is wrapped, so the storage can treat it like the built-in
        // kinds. An Exception raised while wrapping or attaching it is reported as E_FAIL.
        try {
            Storage->SetPreimage(TOVIXPlaylistPluginBasedPreimage::Create(Preimage.get()));
        } catch (const Exception&) {
            AResult = E_FAIL;
        }
        return;
    }
    UnicodeString Folder;
    // An empty text is an error and does not remove the preimage; only null does that.
    if (!TryOVIXStringToString(AValue, Folder) || Folder.empty()) {
        AResult = E_INVALIDARG;
        return;
    }
    Storage->SetFoldersPreimagePath(Folder);
}
