#include "OVIX.Playlists.Service.Adapters.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Playlists.Preimages.Folders.h"
#include "OVIX.Playlists.Preimages.Playlist.h"
#include "OVIX.Streams.h"
#include "OVIX.Strings.h"

#include "ZOL.Classes.StringList.h"

#include <algorithm>

RTL_DEFINE_CLASS(TOVIXPlaylistPreimageAdapter);
RTL_DEFINE_CLASS(TOVIXPlaylistAutoSyncPreimageAdapter);
RTL_DEFINE_CLASS(TOVIXPlaylistPreimageFoldersAdapter);
RTL_DEFINE_CLASS(TOVIXPlaylistBasedPreimageAdapter);

namespace {

constexpr Integer FactoryIDProperty = 1;
constexpr Integer AutoSyncProperty = 2;
constexpr Integer KindProperty = 3;
constexpr Integer SortingTemplateProperty = 4;
constexpr Integer AutoSyncOnStartupProperty = 5;
constexpr Integer URIProperty = 100;

template <class TAdapter> void RegisterAdapter(TClass AClass)
{
    TOVIXCoreAdaptersMap::Register(AClass, [](TObject* AObject, bool AOwnsObject, void*) {
        return TInterfacePtr<IInterface>(
            static_cast<IOVIXPlaylistPreimage*>(TAdapter::Create(AObject, AOwnsObject)));
    });
}

// The unit's registrations with the adapters map; other preimages find the base adapter as their ancestor's.
[[maybe_unused]] const bool Registered = [] {
    RegisterAdapter<TOVIXPlaylistPreimageAdapter>(TOVIXPlaylistCustomPreimage::StaticClass());
    RegisterAdapter<TOVIXPlaylistPreimageFoldersAdapter>(TOVIXPlaylistFoldersPreimage::StaticClass());
    RegisterAdapter<TOVIXPlaylistBasedPreimageAdapter>(TOVIXPlaylistBasedPreimage::StaticClass());
    return true;
}();

Variant FlagValue(bool AValue)
{
    return Variant(Integer(AValue ? 1 : 0));
}

} // namespace

// ---- TOVIXPlaylistPreimageAdapter ----

TOVIXPlaylistPreimageAdapter::TOVIXPlaylistPreimageAdapter(TObject* AObject, bool AOwnsObject)
    : TOVIXPropertyListOf(static_cast<TOVIXPlaylistCustomPreimage*>(AObject), AOwnsObject)
{}

template <class F> HRESULT TOVIXPlaylistPreimageAdapter::Call(F&& ABody)
{
    HRESULT Result = S_OK;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier(std::forward<F>(ABody));
}

HRESULT TOVIXPlaylistPreimageAdapter::ConfigLoad(IOVIXStream* AStream)
{
    return Call([&] {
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
        AValue = Preimage->Factory() ? Preimage->Factory()->GetID() : UnicodeString();
        break;
    case AutoSyncProperty:
        AValue = FlagValue(Preimage->IsAutoSync());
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

void TOVIXPlaylistAutoSyncPreimageAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue,
                                                               HRESULT& AResult)
{
    AResult = S_OK;
    if (APropertyID == AutoSyncProperty)
        AValue = FlagValue(AutoSync()->AutoSyncOnChanges());
    else if (APropertyID == AutoSyncOnStartupProperty)
        AValue = FlagValue(AutoSync()->AutoSyncOnStartup);
    else
        inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXPlaylistAutoSyncPreimageAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                               HRESULT& AResult)
{
    AResult = S_OK;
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
    return static_cast<TOVIXPlaylistFoldersPreimage*>(Object());
}

template <class F> HRESULT TOVIXPlaylistPreimageFoldersAdapter::Call(F&& ABody)
{
    HRESULT Result = S_OK;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier(std::forward<F>(ABody));
}

HRESULT TOVIXPlaylistPreimageFoldersAdapter::ItemsAdd(IOVIXString* APath, bool ARecursive)
{
    return Call([&] {
        UnicodeString Path;
        if (!APath || !TryOVIXStringToString(APath, Path) || Path.empty()) return E_INVALIDARG;
        Folders()->Paths()->Add(Path, ARecursive);
        return S_OK;
    });
}

HRESULT TOVIXPlaylistPreimageFoldersAdapter::ItemsDelete(Integer AIndex)
{
    return Call([&] {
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
        if (AIndex < 0 || AIndex >= Folders()->Paths()->GetCount() || !APath || !ARecursive)
            return E_INVALIDARG;
        *APath = CreateOVIXString(Folders()->Paths()->GetPath(AIndex)).Detach();
        *ARecursive = Folders()->Paths()->GetRecursive(AIndex) ? -1 : 0;
        return S_OK;
    });
}

Integer TOVIXPlaylistPreimageFoldersAdapter::ItemsGetCount()
{
    HRESULT Result = S_OK;
    if (!CheckAccess(Result)) return -1;
    return ApiBarrier([&] { return Folders()->Paths()->GetCount(); }, Integer(-1));
}

HRESULT TOVIXPlaylistPreimageFoldersAdapter::DoReset()
{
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

void TOVIXPlaylistStorageAdapterHelper::ObjectListToStrings(IOVIXObjectList* AList, TZOLStringList* ATarget)
{
    if (!AList) return;
    const Integer Count = std::min(AList->GetCount(), MaxNames);
    for (Integer I = 0; I < Count; ++I) {
        TInterfacePtr<IOVIXString> Entry;
        if (ApiFailed(AList->GetObject(I, IOVIXString::IID, Entry.ReleaseAndGetAddressOf())) || !Entry)
            continue;
        UnicodeString Text;
        if (TryOVIXStringToString(Entry.get(), Text)) ATarget->Add(Text);
    }
}
