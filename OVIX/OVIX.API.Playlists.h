#pragma once

// The plug-in interfaces of playlists: a playlist, its items and groups, its listeners, playback-queue
// entries, and the interfaces through which a plug-in defines its own kind of generated playlist (a
// preimage). The identifiers spell their names in ASCII after the product word, as those of OVIX.API.h do.
//
// Every method answers E_ACCESSDENIED off the main thread and does nothing (counts then answer 0);
// unknown property ids and indexes outside a list give E_INVALIDARG. Flags travel as integers 0 and 1,
// durations as seconds, sizes as 64-bit integers, texts as IOVIXString.

#include "OVIX.API.h"

// clang-format off
inline constexpr TGUID IID_IOVIXPlaylist{"{4F564958-506C-6179-6C69-737400000000}"};
inline constexpr TGUID IID_IOVIXPlaylistProperties{"{4F564958-506C-7350-726F-707300000000}"};
inline constexpr TGUID IID_IOVIXPlaylistItem{"{4F564958-506C-7349-7465-6D0000000000}"};
inline constexpr TGUID IID_IOVIXPlaylistGroup{"{4F564958-506C-7347-726F-757000000000}"};
inline constexpr TGUID IID_IOVIXPlaylistListener{"{4F564958-506C-734C-7374-6E7200000000}"};
inline constexpr TGUID IID_IOVIXPlaylistListener2{"{4F564958-506C-734C-7374-6E7232000000}"};
inline constexpr TGUID IID_IOVIXPlaybackQueueItem{"{4F564958-5175-6575-6549-74656D000000}"};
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

// ---- Playlists ----

// A playlist item. Properties: 0 custom text; 1 display text (read-only); 2 file info (IOVIXFileInfo,
// a copy, read-only); 3 file name; 4 group (read-only); 5 index (setting moves the item); 6 rating, 0 to
// 5 in steps of 0.1 (float); 7 playback switched on; 8 playlist (IOVIXPlaylist; setting moves the item
// to the end of that playlist); 9 selected; 10 position in the play order (read-only).
struct IOVIXPlaylistItem : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXPlaylistItem, IOVIXPropertyList, IID_IOVIXPlaylistItem)
    // Reads the file's information anew; E_FAIL when it cannot be read.
    virtual HRESULT ReloadInfo() = 0;
};

// A group of a playlist. Properties: 1 name (read-only); 2 expanded; 3 duration in seconds and 4 item
// count (read-only); 5 selected (setting selects or deselects its items).
struct IOVIXPlaylistGroup : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXPlaylistGroup, IOVIXPropertyList, IID_IOVIXPlaylistGroup)
    virtual HRESULT GetItem(Integer AIndex, const TGUID& AIID, void** AItem) = 0;
    virtual Integer GetItemCount() = 0;
};

// Told of a playlist that has listeners; AFlags: 1 name, 2 selection, 4 playing item, 8 read-only,
// 0x10 focus, 0x20 structure, 0x40 item info, 0x80 item list, 0x100 playback switches, 0x200 preimage
// (always with 8), 0x400 modified, 0x800 not-found marks, 0x1000 make visible, 0x2000 play order,
// 0x4000 playing position, 0x8000 custom text.
struct IOVIXPlaylistListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistListener, IInterface, IID_IOVIXPlaylistListener)
    virtual void Activated() = 0;
    virtual void Changed(Integer AFlags) = 0;
    virtual void Removed() = 0;
};

// The tags scan of a playlist. AProgress in percent; Booleans -1 true, 0 false.
struct IOVIXPlaylistListener2 : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistListener2, IInterface, IID_IOVIXPlaylistListener2)
    virtual void ScanningBegin() = 0;
    virtual void ScanningProgress(float AProgress) = 0;
    virtual void ScanningEnd(Integer AHasChanges, Integer ACanceled) = 0;
};

// Plug-in callbacks: a filter keeps an item by answering non-zero; a comparer answers its sign.
using TOVIXPlaylistFilterProc = Integer (*)(IOVIXPlaylistItem* AItem, void* AUserData);
using TOVIXPlaylistCompareProc = Integer (*)(IOVIXPlaylistItem* AItem1, IOVIXPlaylistItem* AItem2,
                                             void* AUserData);

// A playlist. Add flags: 1 the extensions are not checked, 2 containers are not expanded, 4 changes
// nothing (adding is synchronous in any case), 8 AObject is an IOVIXFileInfo (its name and a copy of its
// information) instead of an IOVIXString. Folders are added recursively. AFilePos: the insert index, -1
// at the end. Delete3 flags: 1
// the files are also deleted from disk, 2 the user confirms that (-1 counts as 1). Sort modes: 1 and
// 4 by artist, 2 by path, 3 by duration, 5 reversed, 6 shuffled, 7 groups shuffled, 8 items shuffled
// within their groups, 9 both. Close flags: 1 deletes the playlist's file, 2 keeps it, else the
// closing rules decide. GetFiles flags: 1 selected items, 2 items of expanded groups, 4 real files of
// parts of containers. ReloadInfo flags: 1 every item (else those without information), 2 the
// selected items (-1 counts as 1). Listeners answer IOVIXPlaylistListener, IOVIXPlaylistListener2 or
// both.
struct IOVIXPlaylist : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylist, IInterface, IID_IOVIXPlaylist)
    virtual HRESULT Add(IInterface* AObject, Integer AFlags, Integer AFilePos) = 0;
    virtual HRESULT AddList(IOVIXObjectList* AList, Integer AFlags, Integer AFilePos) = 0;
    virtual HRESULT Delete(IOVIXPlaylistItem* AItem) = 0;
    virtual HRESULT Delete2(Integer AIndex) = 0;
    virtual HRESULT Delete3(Integer AFlags, TOVIXPlaylistFilterProc AFilterProc, void* AUserData) = 0;
    virtual HRESULT DeleteAll() = 0;
    virtual HRESULT Sort(Integer AMode) = 0;
    virtual HRESULT Sort2(IOVIXString* ATemplate) = 0;
    virtual HRESULT Sort3(TOVIXPlaylistCompareProc ACompareProc, void* AUserData) = 0;
    // Refused silently off the main thread, as a property list's.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual HRESULT Close(Integer AFlags) = 0;
    virtual HRESULT GetFiles(Integer AFlags, IOVIXObjectList** AList) = 0;
    virtual HRESULT MergeGroup(IOVIXPlaylistGroup* AGroup) = 0;
    virtual HRESULT ReloadFromPreimage() = 0;
    virtual HRESULT ReloadInfo(Integer AFlags) = 0;
    virtual HRESULT GetItem(Integer AIndex, const TGUID& AIID, void** AItem) = 0;
    virtual Integer GetItemCount() = 0;
    virtual HRESULT GetGroup(Integer AIndex, const TGUID& AIID, void** AGroup) = 0;
    virtual Integer GetGroupCount() = 0;
    virtual HRESULT ListenerAdd(IInterface* AListener) = 0;
    virtual HRESULT ListenerRemove(IInterface* AListener) = 0;
};

// A playlist's properties: 1 name; 2 read-only; 3 focused item or group (object); 4 identifier
// (read-only); 5 custom text; 10 grouped; 11 own grouping; 12 group template; 13 second way of
// grouping; 20 own formatting; 21 and 22 the item templates; 30 own view; 31 to 37 view flags 4, 512,
// 1024, 8, 1, 32, 16; 50 focused index; 51 play-order position of the playing item; 52 playing
// index; 53 total size, 54 total and 55 remaining duration (read-only); 60 preimage (object: nil,
// an IOVIXPlaylistPreimage, or an IOVIXString naming a folder). The name=value list: GetCustomValue
// answers E_FAIL for an absent name; SetCustomValue with a nil value deletes the entry.
struct IOVIXPlaylistProperties : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXPlaylistProperties, IOVIXPropertyList, IID_IOVIXPlaylistProperties)
    virtual HRESULT GetCustomValue(IOVIXString* AName, IOVIXString** AValue) = 0;
    virtual HRESULT SetCustomValue(IOVIXString* AName, IOVIXString* AValue) = 0;
};

// An entry of the playback queue. Properties: 1 the playlist item (object); 2 the offset into it in
// seconds, -1 until set (a negative value gives E_NOTIMPL).
struct IOVIXPlaybackQueueItem : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXPlaybackQueueItem, IOVIXPropertyList, IID_IOVIXPlaybackQueueItem)
};
