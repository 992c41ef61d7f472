#pragma once

// The plug-in interfaces through which a plug-in defines its own kind of generated playlist (a preimage).
// The identifiers spell their names in ASCII after the product word, as those of OVIX.API.h do.

#include "OVIX.API.h"

// clang-format off
inline constexpr TGUID IID_IOVIXPlaylistPreimage{"{4F564958-506C-7350-7265-696D61676500}"};
inline constexpr TGUID IID_IOVIXPlaylistPreimageListener{"{4F564958-506C-7350-7265-4C73746E7200}"};
inline constexpr TGUID IID_IOVIXPlaylistPreimageFolders{"{4F564958-506C-7350-7265-466C64727300}"};
inline constexpr TGUID IID_IOVIXPlaylistPreimageDataProvider{"{4F564958-536D-506C-7344-617461507276}"};
// clang-format on

// Tells the playlist that a plug-in's preimage changed: its files (DataChanged) or its settings
// (SettingsChanged). From any thread; both answer S_OK.
struct IOVIXPlaylistPreimageListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistPreimageListener, IInterface, IID_IOVIXPlaylistPreimageListener)
    virtual HRESULT DataChanged() = 0;
    virtual HRESULT SettingsChanged() = 0;
};

// A preimage. Properties: 1 the ID of the factory of its kind and 4 its sorting template (strings); 2
// auto-sync active and 3 has a dialog (integers, non-zero true). The program's own preimages also answer
// 5 auto-sync on startup and, for a playlist-based one, 100 its URI. Initialize gets the
// playlist's listener, which it drops in Finalize. ConfigSave writes its settings to the stream,
// ConfigLoad reads them back. AOwnerWindow is the owner's window handle.
struct IOVIXPlaylistPreimage : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXPlaylistPreimage, IOVIXPropertyList, IID_IOVIXPlaylistPreimage)
    virtual HRESULT Finalize() = 0;
    virtual HRESULT Initialize(IOVIXPlaylistPreimageListener* AListener) = 0;
    virtual HRESULT ConfigLoad(IOVIXStream* AStream) = 0;
    virtual HRESULT ConfigSave(IOVIXStream* AStream) = 0;
    virtual HRESULT ExecuteDialog(void* AOwnerWindow) = 0;
};

// The files of a plug-in's preimage, asked on a worker thread that polls AOwner's IsCanceled. AList gets
// an object list of strings. Flags: 1 the extensions are not checked, 2 containers are not expanded.
struct IOVIXPlaylistPreimageDataProvider : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistPreimageDataProvider, IInterface, IID_IOVIXPlaylistPreimageDataProvider)
    virtual HRESULT GetFiles(IOVIXTaskOwner* AOwner, Integer* AFlags, IOVIXObjectList** AList) = 0;
};

// The folders of a folders preimage. Booleans out are 32-bit: -1 true, 0 false. ItemsGetCount answers -1
// off the main thread.
struct IOVIXPlaylistPreimageFolders : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistPreimageFolders, IInterface, IID_IOVIXPlaylistPreimageFolders)
    virtual HRESULT ItemsAdd(IOVIXString* APath, bool ARecursive) = 0;
    virtual HRESULT ItemsDelete(Integer AIndex) = 0;
    virtual HRESULT ItemsDeleteAll() = 0;
    virtual HRESULT ItemsGet(Integer AIndex, IOVIXString** APath, Integer* ARecursive) = 0;
    virtual Integer ItemsGetCount() = 0;
};
