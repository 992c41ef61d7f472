/*
 * Opens files, links and folders, runs file operations and answers questions about the user's
 * system, mostly as thin layers over shell functions. Opening narrows step by step: ShellOpenLink
 * refuses links that name a program, sends addresses to ShellOpenUrl and the rest to ShellOpen,
 * which decides between starting a program and opening a document. ShellExecute merely postpones
 * ShellOpenLink to the main thread. Deletions through TZOLRecycleBin share one process-wide
 * result, which LastResult reads.
 */
#include "ZOL.Utils.Shell.h"

#include "OS.Shell.h"
#include "RTL.Clock.h"
#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Log.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.Registry.h"
#include "ZOL.Utils.Strings.h"

#include <atomic>
#include <cerrno>

RTL_REGISTER_CLASS(TZOLRecycleBin);

namespace {

constexpr UnicodeStringView ShellTag = u"Shell";

// The platform's Boolean text without names.
UnicodeStringView BooleanText(bool AValue)
{
    return AValue ? u"-1" : u"0";
}

// A URL or a "mailto:" link: a document, whatever a file of the same name would be.
bool IsAddress(UnicodeStringView ALink)
{
    return zoIsUrlFileName(ALink) || zoBeginsWith(ALink, u"mailto:", true);
}

// The file a "file:" address names; empty for other links.
UnicodeString FileOfAddress(UnicodeStringView ALink)
{
    static constexpr UnicodeStringView Scheme = u"file://";
    if (!zoBeginsWith(ALink, Scheme, true)) return {};
    const UnicodeStringView Rest = ALink.substr(Scheme.size());
    // What stands between the scheme and the next slash, a host name, is skipped: a rest of
    // host/a%20b gives /a b, and a rest without a slash gives an empty text.
    const size_t Path = Rest.find(u'/');
    return Path == UnicodeStringView::npos ? UnicodeString() : zoURLDecode(Rest.substr(Path));
}

// A link that would start a program instead of opening a document.
bool NamesProgram(const UnicodeString& ALink)
{
    // The file behind a "file:" address is examined first, because the test for addresses below
    // could otherwise hide that it leads to a program.
    const UnicodeString File = FileOfAddress(ALink);
    if (!File.empty()) return ShellIsProgram(File);
    return !IsAddress(ALink) && ShellIsProgram(ALink);
}

std::atomic<HRESULT>& RecycleBinResult()
{
    static std::atomic<HRESULT> Result = S_OK;
    return Result;
}

} // namespace

// Opening

bool ShellOpen(const UnicodeString& AFileName, UnicodeStringView AParameters)
{
    // Parameters reach only a started program; a document, an address or a launcher is opened
    // without them.
    const bool Result = !IsAddress(AFileName) && ShellIsProgram(AFileName) && !ShellIsLauncher(AFileName)
                            ? ShellStartProgram(AFileName, AParameters, {})
                            : ShellOpenDocument(AFileName);
    zoLogWriteFormat(zoGetLogFileName(), ShellTag, u"ShellOpen(%s,%s)=%s",
                     {AFileName, UnicodeString(AParameters), UnicodeString(BooleanText(Result))});
    return Result;
}

bool ShellOpenUrl(const UnicodeString& AAddress)
{
    // Under Wine the address becomes a parameter of winebrowser, elsewhere it is the thing opened.
    // ShellOpen logs its own line first, so one call leaves two.
    const bool Result = IsWine() ? ShellOpen(u"winebrowser", AAddress) : ShellOpen(AAddress, {});
    zoLogWriteFormat(zoGetLogFileName(), ShellTag, u"ShellOpenUrl(%s)=%s",
                     {AAddress, UnicodeString(BooleanText(Result))});
    return Result;
}

bool ShellOpenLink(const UnicodeString& ALink, UnicodeStringView AParameters)
{
    if (ALink.empty() || NamesProgram(ALink)) return false;
    if (IsAddress(ALink)) return ShellOpenUrl(ALink);
    return ShellOpen(ALink, AParameters);
}

void ShellExecute(const UnicodeString& ALink)
{
    // ALink is captured by value, since the caller's text may be gone when the main thread gets to
    // it.
    TZOLMainThread::RunPostponedProc([ALink] { ShellOpenLink(ALink, {}); });
}

void ShellOpenAddress(const UnicodeString& AText)
{
    if (AText.empty()) return;
    if (AText.find(u"//") != UnicodeString::npos)
        ShellOpenUrl(AText);
    else if (zoDirectoryExists(AText))
        ShellOpen(AText, {});
    else
        ShellOpenUrl(u"https://" + AText);
}

bool ShellOpenFolderAndSelect(const UnicodeString& APath)
{
    if (APath.empty()) return false;
    if (zoIsUrlFileName(APath)) return ShellOpenUrl(APath);
    PItemIDList List = ILCreateFromPath(APath);
    const bool Shown = List && Succeeded(SHOpenFolderAndSelectItems(List, 0, nullptr, 0));
    ILFree(List);
    return Shown || ShellOpenLink(zoExtractFileDir(APath), {});
}

bool ShellExecuteAsAdmin(const UnicodeString& AFileName, UnicodeStringView AParameters, bool AWait)
{
    if (ShellStartElevated(AFileName, AParameters, AWait)) return true;
    // errno must be read before another call can change it. Other errors end in RaiseLastOSError,
    // which does not return, so no value follows it.
    if (errno == ECANCELED) return false;
    RaiseLastOSError();
}

// File operations

HRESULT zoShellFileOperation(const UnicodeString& ASource, const UnicodeString& ATarget, Byte ACode,
                             Byte AFlags)
{
    static constexpr Cardinal Operations[] = {FO_MOVE, FO_COPY, FO_DELETE, FO_RENAME};
    SHFILEOPSTRUCT Operation;
    // ACode is an index into the table, so the order of Operations must match the documented
    // codes; a code above 3 leaves wFunc at 0.
    Operation.wFunc = ACode < std::size(Operations) ? Operations[ACode] : 0;
    Operation.pFrom = ASource;
    Operation.pTo = ATarget;
    if (AFlags & 1) Operation.fFlags |= FOF_ALLOWUNDO;
    if (AFlags & 2) Operation.fFlags |= FOF_SILENT | FOF_NOERRORUI;
    if (AFlags & 4) Operation.fFlags |= FOF_NOCONFIRMATION;
    if (const int Error = SHFileOperation(Operation)) return HResultFromError(Error);
    return Operation.fAnyOperationsAborted ? E_ABORT : S_OK;
}

// A list of /a/ and /b becomes /a, U+0000, /b, U+0000; an empty list gives an empty text.
UnicodeString zoShellMakeFileList(const TZOLStringList* AList)
{
    UnicodeString Result;
    for (Integer I = 0; I < AList->Count(); ++I) {
        Result += zoExcludeTrailingPathDelimiter(AList->GetString(I));
        Result += u'\0';
    }
    return Result;
}

HRESULT TZOLRecycleBin::Delete(const TZOLStringList* AFileNames)
{
    // Code 2 deletes; flags 7 = 1 + 2 + 4 ask for undo, silence and no confirmation together.
    const HRESULT Result = zoShellFileOperation(zoShellMakeFileList(AFileNames), {}, 2, 7);
    RecycleBinResult() = Result;
    return Result;
}

HRESULT TZOLRecycleBin::Delete(const UnicodeString& AFileName)
{
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    List->Add(AFileName);
    return Delete(List.get());
}

// Gives the latest deletion made on any thread, and S_OK before the first.
HRESULT TZOLRecycleBin::LastResult()
{
    return RecycleBinResult();
}

void zoShellNotifyAssociationsChanged()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH);
    Sleep(1000);
}

// Special folders

UnicodeString zoShellGetSpecialFolder(Integer ACsidl)
{
    UnicodeString Path;
    // The false asks the shell not to create a missing folder. Callers cannot tell the temporary
    // folder from the one they asked for.
    if (!SHGetSpecialFolderPath(Path, ACsidl, false)) return zoGetTempPath();
    return zoIncludeTrailingPathDelimiter(Path);
}

UnicodeString zoShellGetDesktop()
{
    return zoShellGetSpecialFolder(CSIDL_DESKTOP);
}

UnicodeString zoShellGetMyDocuments()
{
    return zoShellGetSpecialFolder(CSIDL_PERSONAL);
}

UnicodeString zoShellGetMyMusic()
{
    return zoShellGetSpecialFolder(CSIDL_MYMUSIC);
}

UnicodeString zoShellGetAppData()
{
    return zoShellGetSpecialFolder(CSIDL_APPDATA);
}

UnicodeString zoShellGetUserProfile()
{
    return zoShellGetSpecialFolder(CSIDL_PROFILE);
}

// Shortcuts and settings

bool zoShellResolveLink(const UnicodeString& AFileName, UnicodeString& ATarget)
{
    static constexpr UnicodeStringView Extension = u".lnk";
    // The length is tested first, because a name shorter than the extension would give substr a
    // wrapped start. For a.LNK the start is 5 - 4 = 1. ATarget stays untouched when the extension
    // differs.
    if (AFileName.size() < Extension.size() ||
        !SameText(UnicodeStringView(AFileName).substr(AFileName.size() - Extension.size()), Extension))
        return false;
    return ResolveShortcut(AFileName, ATarget);
}

bool zoShellShowsHiddenFiles()
{
    const HKEY Key = zoRegOpenKeyReadOnly(
        HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
    const bool Result = zoRegReadInteger(Key, u"Hidden", 0) == 1;
    zoRegCloseKey(Key);
    return Result;
}

// Shutting down

bool zoEnableShutdownPrivilege()
{
    errno = ENOTSUP;
    return false;
}

bool zoShutdown(Integer AMode)
{
    switch (AMode) {
    case 0:
        return ExitWindowsEx(EWX_POWEROFF | EWX_FORCEIFHUNG, 0x7FFFFFFF);
    case 1:
        return ExitWindowsEx(EWX_LOGOFF | EWX_FORCEIFHUNG, 0x7FFFFFFF);
    case 2:
        // The first argument picks the state: false hibernates, true sleeps.
        return SetSystemPowerState(false, false);
    case 3:
        return SetSystemPowerState(true, false);
    case 4:
        return ExitWindowsEx(EWX_REBOOT | EWX_FORCEIFHUNG, 0x7FFFFFFF);
    default:
        return false;
    }
}

// The whole object is replaced, so earlier changes to single settings are lost.
void zoResetFormatSettings()
{
    FormatSettings() = TFormatSettings::Create();
}
