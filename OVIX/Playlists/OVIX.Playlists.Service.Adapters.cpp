/*
 * Exposes playlist objects to plug-ins through interface adapters and runs plug-in callbacks over
 * playlist items. Static initialization registers a creator per object class with the core
 * adapters map, and TOVIXPlaylistAdapters later queries that map to get from an object to its
 * interface. The preimage adapters answer numbered properties as a chain: a derived class handles
 * its own IDs and passes the rest to its ancestor, which refuses those it does not know. The
 * deletion and comparing helpers first call the plug-in over a snapshot of adapters and then keep
 * results by live item, so Collect or Rank has to run before those results are used.
 */
#include "OVIX.Playlists.Service.Adapters.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.Expanders.h"
#include "OVIX.Playlists.Preimages.Folders.h"
#include "OVIX.Playlists.Preimages.Playlist.h"
#include "OVIX.Streams.h"
#include "OVIX.Strings.h"

#include "ZOL.Classes.StringList.h"

#include <algorithm>
#include <vector>

RTL_DEFINE_CLASS(TOVIXPlaylistPreimageAdapter);
RTL_DEFINE_CLASS(TOVIXPlaylistAutoSyncPreimageAdapter);
RTL_DEFINE_CLASS(TOVIXPlaylistPreimageFoldersAdapter);
RTL_DEFINE_CLASS(TOVIXPlaylistBasedPreimageAdapter);

namespace {

// Property numbers arrive from callers of the interface, so renumbering one changes what existing
// callers address. The base preimage adapter reads 1 to 4, the auto-sync adapter takes over 2 and
// adds 5, and the based adapter adds 100.
constexpr Integer FactoryIDProperty = 1;
constexpr Integer AutoSyncProperty = 2;
constexpr Integer KindProperty = 3;
constexpr Integer SortingTemplateProperty = 4;
constexpr Integer AutoSyncOnStartupProperty = 5;
constexpr Integer URIProperty = 100;

template <class TAdapter, class I> void RegisterAdapter(TClass AClass)
{
    TOVIXCoreAdaptersMap::Register(AClass, [](TObject* AObject, bool AOwnsObject, void*) {
        return TInterfacePtr<IInterface>(static_cast<I*>(TAdapter::Create(AObject, AOwnsObject)));
    });
}

// The unit's registrations with the adapters map; other preimages find the base adapter as their ancestor's.
[[maybe_unused]] const bool Registered = [] {
    // Runs during static initialization, whose order between units C++ leaves open, so
    // registration must not rely on another unit's globals. Each adapter has to be paired with the
    // class it casts its object to, since those casts are static and unchecked.
    RegisterAdapter<TOVIXPlaylistGroupAdapter, IOVIXPlaylistGroup>(TOVIXPlaylistGroup::StaticClass());
    RegisterAdapter<TOVIXPlaylistItemAdapter, IOVIXPlaylistItem>(TOVIXPlaylistItem::StaticClass());
    RegisterAdapter<TOVIXPlaylistStorageAdapter, IOVIXPlaylist>(TOVIXPlaylistStorage::StaticClass());
    RegisterAdapter<TOVIXPlaylistPreimageAdapter, IOVIXPlaylistPreimage>(
        TOVIXPlaylistCustomPreimage::StaticClass());
    RegisterAdapter<TOVIXPlaylistPreimageFoldersAdapter, IOVIXPlaylistPreimage>(
        TOVIXPlaylistFoldersPreimage::StaticClass());
    RegisterAdapter<TOVIXPlaylistBasedPreimageAdapter, IOVIXPlaylistPreimage>(
        TOVIXPlaylistBasedPreimage::StaticClass());
    return true;
}();

} // namespace

// ---- TOVIXPlaylistPreimageAdapter ----

TOVIXPlaylistPreimageAdapter::TOVIXPlaylistPreimageAdapter(TObject* AObject, bool AOwnsObject)
    : TOVIXPropertyListOf(static_cast<TOVIXPlaylistCustomPreimage*>(AObject), AOwnsObject)
{}

HRESULT TOVIXPlaylistPreimageAdapter::ConfigLoad(IOVIXStream* AStream)
{
    return Call([&] {
        // Null is refused before the wrapper is built around the stream. The wrapper is a local,
        // so the preimage may use it only during the load.
        if (!AStream) return E_INVALIDARG;
        TOVIXStreamWrapper Stream(AStream);
        Object()->LoadFromStream(&Stream);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistPreimageAdapter::ConfigSave(IOVIXStream* AStream)
{
    return Call([&] {
        if (!AStream) return E_INVALIDARG;
        TOVIXStreamWrapper Stream(AStream);
        Object()->SaveToStream(&Stream);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistPreimageAdapter::ExecuteDialog(void* AOwnerWindow)
{
    // A false result from the dialog becomes E_FAIL, whatever the reason for it was.
    return Call([&] { return Object()->ShowDialog(static_cast<HWND>(AOwnerWindow)) ? S_OK : E_FAIL; });
}

void TOVIXPlaylistPreimageAdapter::DoBeginUpdate()
{
    Object()->BeginUpdate();
}

void TOVIXPlaylistPreimageAdapter::DoEndUpdate()
{
    Object()->EndUpdate();
}

void TOVIXPlaylistPreimageAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    TOVIXPlaylistCustomPreimage* Preimage = Object();
    AResult = S_OK;
    switch (APropertyID) {
    case FactoryIDProperty:
        // A preimage without a factory reports an empty ID instead of dereferencing null.
        AValue = Preimage->Factory() ? Preimage->Factory()->GetID() : UnicodeString();
        break;
    case AutoSyncProperty:
        AValue = TOVIXPlaylistStorageAdapterHelper::FlagValue(Preimage->IsAutoSync());
        break;
    case KindProperty:
        AValue = Integer(1);
        break;
    case SortingTemplateProperty:
        AValue = Preimage->SortingTemplate;
        break;
    default:
        AResult = E_INVALIDARG;
    }
}

// Only the sorting template can be written at this level. The factory ID, the kind and the plain
// auto-sync flag are readable here, but writing them gives E_INVALIDARG unless a derived adapter
// handles the ID first.
void TOVIXPlaylistPreimageAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                       HRESULT& AResult)
{
    AResult = S_OK;
    if (APropertyID == SortingTemplateProperty)
        Object()->SortingTemplate = AValue.AsString();
    else
        AResult = E_INVALIDARG;
}

HRESULT TOVIXPlaylistPreimageAdapter::DoReset()
{
    Object()->SortingTemplate.clear();
    return S_OK;
}

// ---- TOVIXPlaylistAutoSyncPreimageAdapter ----

TOVIXPlaylistCustomAutoSyncPreimage* TOVIXPlaylistAutoSyncPreimageAdapter::AutoSync()
{
    return static_cast<TOVIXPlaylistCustomAutoSyncPreimage*>(Object());
}

// Property 2 changes its source here: the base adapter reports IsAutoSync(), while this one
// reports the on-changes flag, which is also what the setter writes. For IDs passed on, the
// inherited call sets AResult itself and so replaces the S_OK assigned at the top.
void TOVIXPlaylistAutoSyncPreimageAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue,
                                                               HRESULT& AResult)
{
    AResult = S_OK;
    if (APropertyID == AutoSyncProperty)
        AValue = TOVIXPlaylistStorageAdapterHelper::FlagValue(AutoSync()->AutoSyncOnChanges());
    else if (APropertyID == AutoSyncOnStartupProperty)
        AValue = TOVIXPlaylistStorageAdapterHelper::FlagValue(AutoSync()->AutoSyncOnStartup);
    else
        inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXPlaylistAutoSyncPreimageAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                               HRESULT& AResult)
{
    AResult = S_OK;
    // Any nonzero integer turns the flag on, so 1 and -1 are equivalent on input, while reading it
    // back gives 1.
    if (APropertyID == AutoSyncProperty)
        AutoSync()->SetAutoSyncOnChanges(AValue.AsInteger() != 0);
    else if (APropertyID == AutoSyncOnStartupProperty)
        AutoSync()->AutoSyncOnStartup = AValue.AsInteger() != 0;
    else
        inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
}

// ---- TOVIXPlaylistPreimageFoldersAdapter ----

TOVIXPlaylistFoldersPreimage* TOVIXPlaylistPreimageFoldersAdapter::Folders()
{
    // An unchecked downcast that rests on this adapter being registered for the folders preimage
    // class.
    return static_cast<TOVIXPlaylistFoldersPreimage*>(Object());
}

HRESULT TOVIXPlaylistPreimageFoldersAdapter::ItemsAdd(IOVIXString* APath, bool ARecursive)
{
    return Call([&] {
        UnicodeString Path;
        // The order of the tests matters: null is ruled out before the conversion, and Path has
        // content to test only after the conversion has succeeded.
        if (!APath || !TryOVIXStringToString(APath, Path) || Path.empty()) return E_INVALIDARG;
        Folders()->Paths()->Add(Path, ARecursive);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistPreimageFoldersAdapter::ItemsDelete(Integer AIndex)
{
    return Call([&] {
        // With an empty list the count is 0, so every index is refused, including 0.
        if (AIndex < 0 || AIndex >= Folders()->Paths()->GetCount()) return E_INVALIDARG;
        Folders()->Paths()->Delete(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistPreimageFoldersAdapter::ItemsDeleteAll()
{
    return Call([&] {
        Folders()->Paths()->Clear();
        return S_OK;
    });
}

HRESULT TOVIXPlaylistPreimageFoldersAdapter::ItemsGet(Integer AIndex, IOVIXString** APath,
                                                      Integer* ARecursive)
{
    return Call([&] {
        // All arguments are checked before anything is written, so a refused call leaves both
        // outputs as they were. On success Detach hands the string's reference to the caller, who
        // must release it. The recursive flag comes back as -1 or 0, unlike the 1 or 0 that
        // FlagValue gives for properties.
        if (AIndex < 0 || AIndex >= Folders()->Paths()->GetCount() || !APath || !ARecursive)
            return E_INVALIDARG;
        *APath = CreateOVIXString(Folders()->Paths()->GetPath(AIndex)).Detach();
        *ARecursive = Folders()->Paths()->GetRecursive(AIndex) ? -1 : 0;
        return S_OK;
    });
}

Integer TOVIXPlaylistPreimageFoldersAdapter::ItemsGetCount()
{
    return CountCall([&] { return Folders()->Paths()->GetCount(); }, -1);
}

HRESULT TOVIXPlaylistPreimageFoldersAdapter::DoReset()
{
    // Clears what this level adds, the paths and both auto-sync flags, then lets the inherited
    // reset clear the sorting template.
    Folders()->Paths()->Clear();
    Folders()->SetAutoSyncOnChanges(false);
    Folders()->AutoSyncOnStartup = false;
    return inherited::DoReset();
}

// ---- TOVIXPlaylistBasedPreimageAdapter ----

TOVIXPlaylistBasedPreimage* TOVIXPlaylistBasedPreimageAdapter::Based()
{
    return static_cast<TOVIXPlaylistBasedPreimage*>(Object());
}

void TOVIXPlaylistBasedPreimageAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue,
                                                            HRESULT& AResult)
{
    AResult = S_OK;
    if (APropertyID == URIProperty)
        AValue = Based()->URI;
    else
        inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXPlaylistBasedPreimageAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                            HRESULT& AResult)
{
    AResult = S_OK;
    if (APropertyID == URIProperty)
        Based()->URI = AValue.AsString();
    else
        inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
}

HRESULT TOVIXPlaylistBasedPreimageAdapter::DoReset()
{
    Based()->URI.clear();
    Based()->AutoSyncOnStartup = false;
    return inherited::DoReset();
}

// ---- TOVIXPlaylistStorageAdapterHelper ----

Variant TOVIXPlaylistStorageAdapterHelper::FlagValue(bool AValue)
{
    return Variant(Integer(AValue ? 1 : 0));
}

Variant TOVIXPlaylistStorageAdapterHelper::SecondsValue(Int64 AMilliseconds)
{
    // The division is done in double, so fractions survive: 1500 milliseconds give 1.5, where
    // integer division would give 1.
    return Variant(double(AMilliseconds) / 1000.0);
}

// Appends to ATarget without clearing it and reads at most MaxNames entries; the rest are ignored.
// Entries that cannot be fetched or converted are skipped, so positions in ATarget need not match
// those in AList. A null list adds nothing.
void TOVIXPlaylistStorageAdapterHelper::ObjectListToStrings(IOVIXObjectList* AList, TZOLStringList* ATarget,
                                                            bool AFileInfos)
{
    if (!AList) return;
    const Integer Count = std::min(AList->GetCount(), MaxNames);
    for (Integer I = 0; I < Count; ++I) {
        if (AFileInfos) {
            TInterfacePtr<IOVIXFileInfo> Entry;
            TInterfacePtr<IQUDFileInfo> Record;
            if (ApiFailed(AList->GetObject(I, IOVIXFileInfo::IID, Entry.ReleaseAndGetAddressOf())) ||
                !Supports(Entry.get(), Record) || !Record->GetData())
                continue;
            // The record is cloned so that the string list does not depend on the data behind the
            // plug-in's entry. The keeper wraps that clone and travels with the file name as the
            // line's attached interface.
            TQUDCustomFileInfo* Copy = Record->GetData()->Clone();
            ATarget->Add(
                Copy->GetFileName(), nullptr,
                TInterfacePtr<IInterface>(static_cast<IQUDFileInfo*>(TQUDFileInfoKeeper::Create(Copy))));
            continue;
        }
        TInterfacePtr<IOVIXString> Entry;
        if (ApiFailed(AList->GetObject(I, IOVIXString::IID, Entry.ReleaseAndGetAddressOf())) || !Entry)
            continue;
        UnicodeString Text;
        if (TryOVIXStringToString(Entry.get(), Text)) ATarget->Add(Text);
    }
}

std::unique_ptr<TOVIXFileManagerExpandAttributes>
TOVIXPlaylistStorageAdapterHelper::ExpandAttributes(bool ASortChildren, Integer AFlags)
{
    std::unique_ptr<TOVIXFileManagerExpandAttributes> Result(TOVIXFileManagerExpandAttributes::Create());
    UnicodeString Extensions;
    Result->Setup(Extensions, true, nullptr);
    Result->SetValue(u"SortChildren", ASortChildren);
    // The flag bits are negative while the attributes are positive, hence the tests against 0:
    // AFlags of 0 enables both the extension check and container expansion, and setting a bit
    // disables its one.
    Result->SetValue(u"CheckExt", (AFlags & NoExtensionCheck) == 0);
    Result->SetValue(u"fmaExpandContainers", (AFlags & NoContainerExpansion) == 0);
    return Result;
}

// ---- TOVIXPlaylistAdapters ----

namespace {

template <class I> TInterfacePtr<I> QueryAdapter(TObject* AObject)
{
    TInterfacePtr<I> Result;
    // The query's result code is dropped, so the returned pointer is the only sign of success. A
    // null object skips the query and yields an empty pointer, which callers must expect.
    if (AObject) (void)TOVIXCoreAdaptersMap::Query(AObject, I::IID, Result.ReleaseAndGetAddressOf());
    return Result;
}

} // namespace

TInterfacePtr<IOVIXPlaylist> TOVIXPlaylistAdapters::Playlist(TOVIXPlaylistStorage* AStorage)
{
    return QueryAdapter<IOVIXPlaylist>(AStorage);
}

TInterfacePtr<IOVIXPlaylistItem> TOVIXPlaylistAdapters::Item(TOVIXPlaylistItem* AItem)
{
    return QueryAdapter<IOVIXPlaylistItem>(AItem);
}

TInterfacePtr<IOVIXPlaylistGroup> TOVIXPlaylistAdapters::Group(TOVIXPlaylistGroup* AGroup)
{
    return QueryAdapter<IOVIXPlaylistGroup>(AGroup);
}

// ---- The plug-in's callbacks ----

namespace {

// An item's adapter under both faces: the plug-in's, and the way back to the item (nil once it is gone).
struct TItemFaces
{
    TInterfacePtr<IOVIXPlaylistItem> Plugin;
    TInterfacePtr<IOVIXPlaylistItemInternal> Internal;
};

std::vector<TItemFaces> FacesOf(const TOVIXPlaylistItems* AItems)
{
    std::vector<TItemFaces> Result;
    Result.reserve(size_t(AItems->Count()));
    for (Integer I = 0; I < AItems->Count(); ++I) {
        TItemFaces Faces{TOVIXPlaylistAdapters::Item(AItems->GetItem(I)), nullptr};
        (void)Supports(Faces.Plugin.get(), Faces.Internal);
        Result.push_back(std::move(Faces));
    }
    return Result;
}

} // namespace

void TOVIXPlaylistStorageDeletionHelper::Collect(const TOVIXPlaylistItems* AItems)
{
    const std::vector<TItemFaces> Faces = FacesOf(AItems);
    // Raw pointers are enough because Faces holds the references until the method ends.
    std::vector<IOVIXPlaylistItemInternal*> Matched;
    for (const TItemFaces& Item : Faces) {
        bool Match = false;
        try {
            Match = FFilterProc(Item.Plugin.get(), FUserData) != 0;
        } catch (...) {
            // A filter that throws leaves Match false, so that item is not collected, and the loop
            // goes on with the next one.
            TOVIXCore::HandlePluginException(nullptr, u"Playlist filter");
        }
        if (Match) Matched.push_back(Item.Internal.get());
    }
    // Items are looked up only after the last callback, since a later callback may remove an item
    // matched earlier. One that is gone gives nil and is left out of FMatched.
    for (IOVIXPlaylistItemInternal* Item : Matched)
        if (TOVIXPlaylistItem* Live = Item->GetPlaylistItem()) FMatched.insert(Live);
}

Integer TOVIXPlaylistStorageComparingHelper::Call(IOVIXPlaylistItem* AItem1, IOVIXPlaylistItem* AItem2) const
{
    try {
        const Integer Result = FCompareProc(AItem1, AItem2, FUserData);
        // Plug-ins may return any integer; only the sign is kept, so -37 becomes -1. A comparer
        // that throws counts as a tie.
        return Result < 0 ? -1 : (Result > 0 ? 1 : 0);
    } catch (...) {
        TOVIXCore::HandlePluginException(nullptr, u"Playlist comparer");
        return 0;
    }
}

// Merge-sorts the adapters with the plug-in's comparer and stores each live item's position. The
// loop bounds do not depend on the answers, so a comparer that contradicts itself gives some odd
// order but no access outside the vectors; std::sort has undefined behaviour in that case.
void TOVIXPlaylistStorageComparingHelper::Rank(const TOVIXPlaylistItems* AItems)
{
    std::vector<TItemFaces> Order = FacesOf(AItems);
    std::vector<TItemFaces> Merged(Order.size());
    const size_t Count = Order.size();
    // Bottom-up and stable: on a tie the left run goes first.
    for (size_t Width = 1; Width < Count; Width *= 2) {
        for (size_t Left = 0; Left < Count; Left += 2 * Width) {
            // Clamping to Count handles short last runs. With 5 items and Width 2, Left 4 gives
            // Middle 5 and End 5, so the right run is empty and the last item is just copied.
            // Every pass therefore fills all of Merged before the swap.
            const size_t Middle = std::min(Left + Width, Count), End = std::min(Left + 2 * Width, Count);
            size_t I = Left, J = Middle, K = Left;
            while (I < Middle && J < End)
                Merged[K++] =
                    Call(Order[J].Plugin.get(), Order[I].Plugin.get()) < 0 ? Order[J++] : Order[I++];
            while (I < Middle)
                Merged[K++] = Order[I++];
            while (J < End)
                Merged[K++] = Order[J++];
        }
        Order.swap(Merged);
    }
    for (size_t I = 0; I < Count; ++I)
        if (TOVIXPlaylistItem* Live = Order[I].Internal->GetPlaylistItem()) FRanks.emplace(Live, I);
}

size_t TOVIXPlaylistStorageComparingHelper::RankOf(const TOVIXPlaylistItem* AItem) const
{
    const auto Found = FRanks.find(AItem);
    // Items without a rank all get the same value, the number of stored ranks, and so tie with
    // each other.
    return Found == FRanks.end() ? FRanks.size() : Found->second;
}

// Uses the stored ranks only, so no plug-in code runs while a sort calls this. Before Rank has
// run, all items tie. The ranks are unsigned, so they are compared rather than subtracted: 0 minus
// 1 would wrap to a huge value.
Integer TOVIXPlaylistStorageComparingHelper::Compare(TOVIXPlaylistItem* AItem1,
                                                     TOVIXPlaylistItem* AItem2) const
{
    const size_t Rank1 = RankOf(AItem1), Rank2 = RankOf(AItem2);
    return Rank1 < Rank2 ? -1 : (Rank1 > Rank2 ? 1 : 0);
}
