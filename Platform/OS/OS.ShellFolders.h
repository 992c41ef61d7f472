#pragma once

// The shell's namespace on Linux: a tree of folders under one root, whose children are the user's
// places: the home folder, the user folders (XDGUserDirectory, those that exist and are not the home
// folder itself), the file system's root and the mounted volumes a user works with (mounts below
// /media, /run/media, /mnt or the home folder). Below a place the tree is the file system, links
// followed.
//
// Item-identifier lists name the nodes. Each item is laid out as
//   0  2 bytes  cb, the item's size in bytes with this field
//   2  1 byte   kind: 1 home, 2 user folder, 3 file-system root, 4 volume (children of the root, named by
//               their absolute path), 5 Quick Access (the file manager's bookmarks; not a child of the
//               root, reached by parsing ShellQuickAccessName; no name), 6 a bookmark (a child of Quick
//               Access, named by its absolute path), 16 a folder entry (named by its name in its folder)
//   3  1 byte   0
//   4  ...      the name in UTF-16LE, without a terminating zero
// and a list ends with a cb of 0. An absolute list starts at the root; the root's own list is empty.
// Lists and texts that the folders hand out are allocated with CoTaskMemAlloc; the receiver frees them.

#include "OS.Com.h"

#include <vector>

struct SHITEMID
{
    Word cb;
    Byte abID[1];
};

struct ITEMIDLIST
{
    SHITEMID mkid;
};

using PItemIDList = ITEMIDLIST*;
using PCItemIDList = const ITEMIDLIST*;

inline constexpr Byte ShellItemHome = 1;
inline constexpr Byte ShellItemUserFolder = 2;
inline constexpr Byte ShellItemFileSystem = 3;
inline constexpr Byte ShellItemVolume = 4;
inline constexpr Byte ShellItemQuickAccess = 5;
inline constexpr Byte ShellItemBookmark = 6;
inline constexpr Byte ShellItemEntry = 16;

// Attributes
inline constexpr Cardinal SFGAO_STORAGE = 0x00000008;
inline constexpr Cardinal SFGAO_LINK = 0x00010000;
inline constexpr Cardinal SFGAO_READONLY = 0x00040000;
inline constexpr Cardinal SFGAO_HIDDEN = 0x00080000;
inline constexpr Cardinal SFGAO_STREAM = 0x00400000;
inline constexpr Cardinal SFGAO_STORAGEANCESTOR = 0x00800000;
inline constexpr Cardinal SFGAO_FILESYSANCESTOR = 0x10000000;
inline constexpr Cardinal SFGAO_FOLDER = 0x20000000;
inline constexpr Cardinal SFGAO_FILESYSTEM = 0x40000000;
inline constexpr Cardinal SFGAO_HASSUBFOLDER = 0x80000000;

// What EnumObjects lists; hidden entries are those whose name begins with ".".
inline constexpr Cardinal SHCONTF_FOLDERS = 0x0020;
inline constexpr Cardinal SHCONTF_NONFOLDERS = 0x0040;
inline constexpr Cardinal SHCONTF_INCLUDEHIDDEN = 0x0080;

// Display names: the name in its folder (a place's: "Home", "File System", else its folder's name), or
// the absolute path with SHGDN_FORPARSING alone (empty for the root).
inline constexpr Cardinal SHGDN_NORMAL = 0x0000;
inline constexpr Cardinal SHGDN_INFOLDER = 0x0001;
inline constexpr Cardinal SHGDN_FORPARSING = 0x8000;

inline constexpr Cardinal STRRET_WSTR = 0;
inline constexpr Cardinal STRRET_OFFSET = 1;
inline constexpr Cardinal STRRET_CSTR = 2;

// A returned text: a UTF-16 text of the task allocator (the receiver frees it), an offset of a
// single-byte text inside the item, or a single-byte text in the record.
struct STRRET
{
    Cardinal uType = STRRET_WSTR;
    union {
        Char* pOleStr;
        Cardinal uOffset;
        char cStr[260];
    };
};

// The folders' enumeration of their children.
struct IEnumIDList : public IInterface
{
    RTL_INTERFACE(IEnumIDList, IInterface, "{5A3C0F6E-3B1D-4E55-9C2F-0A7E4F1B8D21}")
    // Up to ACount new relative lists; S_OK when all were fetched, else S_FALSE.
    virtual HRESULT Next(Cardinal ACount, PItemIDList* AItems, Cardinal* AFetched) = 0;
};

// A folder of the namespace. Lists given to it are relative to it and may have several items.
struct IShellFolder : public IInterface
{
    RTL_INTERFACE(IShellFolder, IInterface, "{B6F1D2A4-8C7E-4F3B-A95D-2E6C1F0B7A38}")
    // The root takes absolute paths, other folders paths relative to them; the item must exist.
    virtual HRESULT ParseDisplayName(UnicodeStringView ADisplayName, PItemIDList& AList) = 0;
    virtual HRESULT EnumObjects(Cardinal AFlags, TInterfacePtr<IEnumIDList>& AEnum) = 0;
    // IShellFolder of a folder below this one.
    virtual HRESULT BindToObject(PCItemIDList AList, const TGUID& AIID, void** AObject) = 0;
    // Folders before other items, then by name ignoring case; the root's children in the order of the
    // places. The comparison (-1, 0, 1) is the low 16 bits of the result.
    virtual HRESULT CompareIDs(NativeInt AColumn, PCItemIDList AFirst, PCItemIDList ASecond) = 0;
    virtual HRESULT CreateViewObject(const TGUID& AIID, void** AObject) = 0;
    // AAttributes holds the attributes asked for and receives those that all the items have.
    virtual HRESULT GetAttributesOf(Cardinal ACount, const PCItemIDList* AItems, Cardinal& AAttributes) = 0;
    virtual HRESULT GetUIObjectOf(Cardinal ACount, const PCItemIDList* AItems, const TGUID& AIID,
                                  void** AObject) = 0;
    virtual HRESULT GetDisplayNameOf(PCItemIDList AList, Cardinal AFlags, STRRET& AName) = 0;
};

// The shell's allocator: the task allocator behind an interface.
struct IMalloc : public IInterface
{
    RTL_INTERFACE(IMalloc, IInterface, "{9E4B7C2D-1F6A-4D83-B5E0-7C3A2D9F4E16}")
    [[nodiscard]] virtual void* Alloc(size_t ASize) = 0;
    virtual void Free(void* ABlock) = 0;
};

HRESULT SHGetMalloc(TInterfacePtr<IMalloc>& AMalloc);
// The root folder.
HRESULT SHGetDesktopFolder(TInterfacePtr<IShellFolder>& AFolder);
// CSIDL_DESKTOP gives the root's empty list, another special folder (SHGetSpecialFolderPath) its
// absolute list.
HRESULT SHGetSpecialFolderLocation(Integer ACsidl, PItemIDList& AList);
// The absolute list of an existing absolute path; nullptr for others.
[[nodiscard]] PItemIDList ILCreateFromPath(const UnicodeString& APath);
void ILFree(PItemIDList AList);
// Shows the item of an absolute list selected in its folder (ShellShowItems), or the given children
// of that folder; E_FAIL when the file manager could not be asked.
HRESULT SHOpenFolderAndSelectItems(PCItemIDList AFolder, Cardinal ACount, const PCItemIDList* AChildren,
                                   Cardinal AFlags);

// The name the root parses into Quick Access, while the GTK bookmarks file
// ($XDG_CONFIG_HOME/gtk-3.0/bookmarks) exists; its children are the bookmarked folders that exist, shown
// by their labels.
inline constexpr const char16_t* ShellQuickAccessName = u"shell:::{679F85CB-0220-4080-B29B-5540CC05AAB6}";

// Volumes

// The mount points of a mount table ("/proc/self/mounts" lines, with their octal escapes) that are
// volumes of the user's, in the table's order, each once.
[[nodiscard]] std::vector<UnicodeString> ParseMountTable(std::string_view ATable,
                                                         const UnicodeString& AHomeFolder);
// Those of the running system.
[[nodiscard]] std::vector<UnicodeString> ShellVolumes();
