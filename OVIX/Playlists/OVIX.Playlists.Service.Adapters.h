#pragma once

// The plug-in adapters of the playlist model: preimages as IOVIXPlaylistPreimage property lists (the
// folders kind also as IOVIXPlaylistPreimageFolders), registered with the adapters map for their classes,
// and the conversion of plug-in lists into the model's lists. Main thread only: other threads get
// E_ACCESSDENIED.

#include "OVIX.API.Playlists.h"
#include "OVIX.Adapters.h"

#include "RTL.Types.h"

class TOVIXPlaylistBasedPreimage;
class TOVIXPlaylistCustomAutoSyncPreimage;
class TOVIXPlaylistCustomPreimage;
class TOVIXPlaylistFoldersPreimage;
class TZOLStringList;

// Properties: 1 factory ID, 2 auto-sync, 3 always 1, 4 sorting template (settable).
class TOVIXPlaylistPreimageAdapter
    : public TOVIXPropertyListOf<TOVIXCustomObjectAdapterOf<TOVIXPlaylistCustomPreimage>,
                                 IOVIXPlaylistPreimage>
{
    RTL_CLASS(TOVIXPlaylistPreimageAdapter, TOVIXCustomObjectAdapterOf<TOVIXPlaylistCustomPreimage>)
public:
    TOVIXPlaylistPreimageAdapter(TObject* AObject, bool AOwnsObject);

    // ---- IOVIXPlaylistPreimage ----
    HRESULT Finalize() override { return S_OK; }
    HRESULT Initialize(IOVIXPlaylistPreimageListener*) override { return S_OK; }
    // The preimage's stream form.
    HRESULT ConfigLoad(IOVIXStream* AStream) override;
    HRESULT ConfigSave(IOVIXStream* AStream) override;
    // S_OK when the dialog was confirmed, else E_FAIL.
    HRESULT ExecuteDialog(void* AOwnerWindow) override;

protected:
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    HRESULT DoReset() override;

private:
    // The checked call of an IOVIXPlaylistPreimage method.
    template <class F> HRESULT Call(F&& ABody);
};

// Also 2 and 5: auto-sync on changes and on startup, both settable.
class TOVIXPlaylistAutoSyncPreimageAdapter : public TOVIXPlaylistPreimageAdapter
{
    RTL_CLASS(TOVIXPlaylistAutoSyncPreimageAdapter, TOVIXPlaylistPreimageAdapter)
public:
    using TOVIXPlaylistPreimageAdapter::TOVIXPlaylistPreimageAdapter;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    [[nodiscard]] TOVIXPlaylistCustomAutoSyncPreimage* AutoSync();
};

class TOVIXPlaylistPreimageFoldersAdapter final
    : public TImplements<TOVIXPlaylistAutoSyncPreimageAdapter, IOVIXPlaylistPreimageFolders>
{
    RTL_CLASS(TOVIXPlaylistPreimageFoldersAdapter, TOVIXPlaylistAutoSyncPreimageAdapter)
public:
    using TImplements::TImplements;

    // ---- IOVIXPlaylistPreimageFolders ----
    HRESULT ItemsAdd(IOVIXString* APath, bool ARecursive) override;
    HRESULT ItemsDelete(Integer AIndex) override;
    HRESULT ItemsDeleteAll() override;
    HRESULT ItemsGet(Integer AIndex, IOVIXString** APath, Integer* ARecursive) override;
    Integer ItemsGetCount() override;

protected:
    // Also no folders and no auto-sync.
    HRESULT DoReset() override;

private:
    [[nodiscard]] TOVIXPlaylistFoldersPreimage* Folders();
    template <class F> HRESULT Call(F&& ABody);
};

// Also 100: the URI, settable.
class TOVIXPlaylistBasedPreimageAdapter final : public TOVIXPlaylistAutoSyncPreimageAdapter
{
    RTL_CLASS(TOVIXPlaylistBasedPreimageAdapter, TOVIXPlaylistAutoSyncPreimageAdapter)
public:
    using TOVIXPlaylistAutoSyncPreimageAdapter::TOVIXPlaylistAutoSyncPreimageAdapter;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    // Also no URI and no auto-sync on startup.
    HRESULT DoReset() override;

private:
    [[nodiscard]] TOVIXPlaylistBasedPreimage* Based();
};

class TOVIXPlaylistStorageAdapterHelper
{
public:
    TOVIXPlaylistStorageAdapterHelper() = delete;

    // The most names a plug-in list may give.
    static constexpr Integer MaxNames = 1000000;

    // The texts of the list's strings, entry by entry, added to ATarget; entries that are no string are
    // skipped, and a list longer than MaxNames gives its first MaxNames. Nil adds nothing.
    static void ObjectListToStrings(IOVIXObjectList* AList, TZOLStringList* ATarget);
};
