#pragma once

// The desktop's shell for the rest of the program: opening files, folders, addresses and e-mail links
// with the programs the user chose, showing a file in its folder, file operations and the trash, the
// user's special folders, shortcuts, shutting down; and the browsing half, the shell namespace: folder
// nodes, item-identifier lists, the "Shell IDList Array" reader and the search paths whose folders may be
// libraries. The open routines write "ShellOpen(...)" and "ShellOpenUrl(...)" lines under "Shell" to the
// program's log (zoGetLogFileName).

#include "OS.ShellFolders.h"
#include "UI.Messages.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"

#include <functional>

class TCustomMemoryStream;
class TZOLStringList;

// Opening

// Opens the file with the program the user chose for it (xdg-open), or starts it with the parameters
// when it is a program. True when that worked.
bool ShellOpen(const UnicodeString& AFileName, UnicodeStringView AParameters);
bool ShellOpenUrl(const UnicodeString& AAddress);
// Opens a link of a skin or a document: a URL or a "mailto:" link as an address (the parameters are not
// used), anything else as a file. A link that names a program is refused (false): links open
// documents, they never start programs.
bool ShellOpenLink(const UnicodeString& ALink, UnicodeStringView AParameters);
// ShellOpenLink on the main thread, later; returns at once. Any thread.
void ShellExecute(const UnicodeString& ALink);
// A text with "//" as an address, an existing folder as a folder, anything else as "https://" + text.
void ShellOpenAddress(const UnicodeString& AText);
// Shows the file selected in its folder through the file manager; else opens the folder.
bool ShellOpenFolderAndSelect(const UnicodeString& APath);
// False when the user refuses the elevation; raises EOSError for other failures ("not supported" here:
// this system offers no elevation).
bool ShellExecuteAsAdmin(const UnicodeString& AFileName, UnicodeStringView AParameters, bool AWait);

// File operations

// ACode: 0 move, 1 copy, 2 delete, 3 rename. AFlags: 1 allow undo (deleting goes to the trash), 2
// silent, 4 no confirmation. ASource is a shell file list (zoShellMakeFileList); an empty ATarget is
// none. S_OK, E_ABORT when
// something was declined for want of a confirmation, else 0x80070000 with the system error.
[[nodiscard]] HRESULT zoShellFileOperation(const UnicodeString& ASource, const UnicodeString& ATarget,
                                           Byte ACode, Byte AFlags);
// The names, each without a trailing delimiter and followed by U+0000.
[[nodiscard]] UnicodeString zoShellMakeFileList(const TZOLStringList* AList);

class TZOLRecycleBin final : public TObject
{
    RTL_CLASS(TZOLRecycleBin, TObject)
public:
    TZOLRecycleBin() = delete;

    // Moves the files to the trash, silently and without confirmation; the result is also kept.
    static HRESULT Delete(const TZOLStringList* AFileNames);
    static HRESULT Delete(const UnicodeString& AFileName);
    [[nodiscard]] static HRESULT LastResult();
};

// Tells the shell that file associations changed and gives it a second (blocks the caller).
void zoShellNotifyAssociationsChanged();

// Special folders

// The folder with a trailing "/"; the temporary folder when there is none.
[[nodiscard]] UnicodeString zoShellGetSpecialFolder(Integer ACsidl);
[[nodiscard]] UnicodeString zoShellGetDesktop();
[[nodiscard]] UnicodeString zoShellGetMyDocuments();
[[nodiscard]] UnicodeString zoShellGetMyMusic();
[[nodiscard]] UnicodeString zoShellGetAppData();
[[nodiscard]] UnicodeString zoShellGetUserProfile();

// Shortcuts: a ".lnk" file (ignoring case) that is a symbolic link gives its target.
bool zoShellResolveLink(const UnicodeString& AFileName, UnicodeString& ATarget);
// The registry's Explorer setting "Hidden" is 1.
[[nodiscard]] bool zoShellShowsHiddenFiles();

// Shutting down: 0 power off, 1 log off, 2 hibernate, 3 sleep, 4 restart. This system offers none of
// them to the program, so both report failure (errno ENOTSUP).
bool zoEnableShutdownPrivilege();
bool zoShutdown(Integer AMode);

// Replaces the process-wide format settings by those of the user's locale.
void zoResetFormatSettings();

// ---- Shell namespace ----

using TZOLShellEnumProc = std::function<void(PCItemIDList)>;

// One node of the namespace. The node owns its lists and its library-source list; Parent is not owned.
// Nodes are built top-down: children from the lists that EnumChildren hands out.
class TZOLShellFolder : public TObject
{
    RTL_CLASS(TZOLShellFolder, TObject)
public:
    // The desktop (the namespace's root); raises EOleSysError when the shell refuses.
    TZOLShellFolder();
    // A child of AParent by its relative list; never raises, but may end without a folder interface.
    TZOLShellFolder(TZOLShellFolder* AParent, PCItemIDList APIDL);
    // A node by its absolute list; raises EOleSysError when it cannot be bound.
    explicit TZOLShellFolder(PCItemIDList AFullPIDL);
    ~TZOLShellFolder() override;
    TZOLShellFolder(const TZOLShellFolder&) = delete;
    TZOLShellFolder& operator=(const TZOLShellFolder&) = delete;

    // The process-wide desktop node, made on first use.
    [[nodiscard]] static TZOLShellFolder* Desktop();

    [[nodiscard]] PCItemIDList FullPIDL() const noexcept { return FFullPIDL; }
    [[nodiscard]] PCItemIDList PIDL() const noexcept { return FPIDL; }
    [[nodiscard]] TZOLShellFolder* Parent() const noexcept { return FParent; }
    [[nodiscard]] const TInterfacePtr<IShellFolder>& ShellFolder() const noexcept { return FShellFolder; }
    [[nodiscard]] TInterfacePtr<IShellFolder> ParentShellFolder() const;

    // Queries; 0, false or empty on failure.
    [[nodiscard]] Cardinal GetAttributes() const;
    [[nodiscard]] bool IsFileSystemFolder() const;
    [[nodiscard]] bool HasSubFolders() const;
    [[nodiscard]] UnicodeString DisplayName() const;
    [[nodiscard]] UnicodeString ParsingName() const;
    // The parsing name of a file-system node, else empty.
    [[nodiscard]] UnicodeString Path() const;
    // Created at the first call; the folders of the library this node stands for.
    [[nodiscard]] TZOLStringList* GetLibrarySources();
    [[nodiscard]] bool HasLibrarySources();

    // Calls AProc with the relative list of every subfolder (hidden ones when asked); the list is freed
    // when AProc returns.
    void EnumChildren(HWND AWindow, bool AIncludeHidden, const TZOLShellEnumProc& AProc) const;
    bool GetUIObjectOf(HWND AWindow, const TGUID& AIID, void** AObject) const;
    // The parent folder's order of two lists relative to it.
    [[nodiscard]] SmallInt CompareIDs(PCItemIDList AFirst, PCItemIDList ASecond) const;

private:
    PItemIDList FFullPIDL = nullptr;
    TZOLStringList* FLibrarySources = nullptr;
    TZOLShellFolder* FParent = nullptr;
    PItemIDList FPIDL = nullptr;
    TInterfacePtr<IShellFolder> FShellFolder;
};

// Item-identifier lists, allocated through the shell's allocator and freed with CoTaskMemFree.
class TPIDLHelper final : public TObject
{
    RTL_CLASS(TPIDLHelper, TObject)
public:
    TPIDLHelper() = delete;

    // With the terminator; 0 for none.
    [[nodiscard]] static Cardinal GetSize(PCItemIDList AList);
    // Zero-filled.
    [[nodiscard]] static PItemIDList Alloc(Cardinal ASize);
    [[nodiscard]] static PItemIDList Copy(PCItemIDList AList);
    // The first list's items, then the second's; a copy of the second without a first.
    [[nodiscard]] static PItemIDList Concat(PCItemIDList AFirst, PCItemIDList ASecond);
    // The list without its last item; none for a missing or empty list.
    [[nodiscard]] static PItemIDList CopyParent(PCItemIDList AList);
    static void Free(PItemIDList& AList);
    [[nodiscard]] static PItemIDList DesktopPIDL();
    [[nodiscard]] static UnicodeString GetDisplayName(IShellFolder* AFolder, PCItemIDList AList,
                                                      Cardinal AFlags);
    // Frees a UTF-16 text of the record. A text such as "?12?ab" (a "?" and a digit first) loses every "?".
    [[nodiscard]] static UnicodeString StrRetToString(STRRET& AStrRet, PCItemIDList AList);
};

// The absolute list of a path, or none (logged as "ParseDisplayName(%s) failed").
[[nodiscard]] PItemIDList zoShellParseDisplayName(HWND AWindow, const UnicodeString& APath);
// The parsing names of the items of a "Shell IDList Array" block; false when there are none. Offsets
// and lists that reach outside the block make it false.
bool zoShellReadIDListArray(TCustomMemoryStream* AStream, TZOLStringList*& AList);
[[nodiscard]] bool zoShellIsLibraryPath(UnicodeStringView AText);
// The folders of a library, each with a trailing delimiter. This system has no libraries: always false.
bool zoShellEnumLibraryFolders(const UnicodeString& AName, const TZOLStringEnumProc& AProc);
// AProc receives the path, or a library's folders.
void zoShellExpandPath(const UnicodeString& APath, const TZOLStringEnumProc& AProc);

// Search paths whose libraries appear as their folders.
class TZOLShellSearchPaths : public TZOLSearchPaths
{
    RTL_CLASS(TZOLShellSearchPaths, TZOLSearchPaths)
public:
    using TZOLSearchPaths::TZOLSearchPaths;

    [[nodiscard]] TZOLStringList* GetPaths() const override;
};
