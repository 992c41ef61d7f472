#pragma once

// The desktop's shell on Linux: starting programs, opening documents, folders and addresses with the
// programs the user chose (xdg-open), showing files in the file manager, the trash, the shell's file
// operations, the user's special folders, shortcuts (symbolic links), and the system's power and
// elevation services, which this system does not offer.
//
// Programs start through posix_spawn with an argument vector, in a session of their own, with standard
// input from /dev/null: no text ever passes through a command shell.

#include "RTL.Types.h"

#include <vector>

// Starting programs

// Starts AArguments[0] (searched on PATH when it holds no "/") with the arguments that follow, in
// AFolder when one is given. With a time-out, waits that long for the program to end: AExitCode is then
// its exit status, or -1 when it still runs or ended through a signal. The program is reaped when it
// ends, whether or not it was waited for. False, with errno set, when it could not be started.
bool ShellSpawn(const std::vector<UnicodeString>& AArguments, const UnicodeString& AFolder, Cardinal ATimeout,
                Integer* AExitCode = nullptr);
// Splits a parameter text as a command line of the other platform is split: blanks separate the
// arguments, double quotes group, a backslash escapes a quote, and 2n backslashes before a quote give n.
[[nodiscard]] std::vector<UnicodeString> ShellSplitParameters(UnicodeStringView AParameters);
// A program: a file name with a folder whose file is executable and holds a program (a binary or a
// script with "#!"), a desktop launcher, or a name without a folder that is no file here and is found
// on PATH.
[[nodiscard]] bool ShellIsProgram(const UnicodeString& AFileName);
// A desktop launcher (".desktop", ignoring case): the desktop starts its program when it is opened.
[[nodiscard]] bool ShellIsLauncher(UnicodeStringView AFileName);
// Starts the program with the parameters split by ShellSplitParameters; does not wait.
bool ShellStartProgram(const UnicodeString& AFileName, UnicodeStringView AParameters,
                       const UnicodeString& AFolder);

// Opening and showing

// Opens a file, a folder or an address with the program the user chose for it: "xdg-open" with the
// target as its one argument (a target that begins with "-" goes as "./-..." so that it cannot read as
// an option). True when xdg-open succeeded, or still runs after five seconds.
bool ShellOpenDocument(const UnicodeString& ATarget);
// A path as an address's path part: every byte of its UTF-8 form except the unreserved characters and
// "/" written as %XX.
[[nodiscard]] UnicodeString ShellEscapePath(const UnicodeString& APath);
// The "file://" address of an absolute path.
[[nodiscard]] UnicodeString ShellFileUri(const UnicodeString& APath);
// Asks the file manager to show the items selected in their folder (the ShowItems call of the
// FileManager1 D-Bus interface, through "gdbus" or else "dbus-send"). False when there is no session bus
// or neither tool, or the call fails.
bool ShellShowItems(const std::vector<UnicodeString>& APaths);

// The trash

// Moves a file or folder to the trash of its file system: the user's trash in XDGDataHome for the file
// system that holds it, else "$topdir/.Trash/$uid" (when ".Trash" is a folder with the sticky bit) or
// "$topdir/.Trash-$uid" at the top of the file's mount. The entry keeps its name, or "name.2.ext",
// "name.3.ext"... when the trash already holds it, beside its ".trashinfo" with the original path and
// the deletion time. 0 on success, else the errno of the step that failed; nothing is deleted then.
[[nodiscard]] int MoveToTrash(const UnicodeString& AFileName);

// The shell's file operations

inline constexpr Cardinal FO_MOVE = 1;
inline constexpr Cardinal FO_COPY = 2;
inline constexpr Cardinal FO_DELETE = 3;
inline constexpr Cardinal FO_RENAME = 4;

inline constexpr Word FOF_SILENT = 0x0004;
inline constexpr Word FOF_NOCONFIRMATION = 0x0010;
inline constexpr Word FOF_ALLOWUNDO = 0x0040;
inline constexpr Word FOF_NOERRORUI = 0x0400;

// pFrom holds the source names, each ended by U+0000 (the string's own terminator ends the list);
// pTo is the target, empty for none. There is no one to ask: an operation that needs a confirmation
// (deleting for good, replacing an existing target) is declined unless FOF_NOCONFIRMATION is set, and
// fAnyOperationsAborted then says so. Deleting with FOF_ALLOWUNDO goes to the trash. Copying and moving
// put the sources into the target when it is an existing folder or there are several sources, else
// under the target's name; missing folders of the target are created, and folders are merged.
struct SHFILEOPSTRUCT
{
    Cardinal wFunc = 0;
    UnicodeString pFrom;
    UnicodeString pTo;
    Word fFlags = 0;
    bool fAnyOperationsAborted = false;
};

// 0, or the errno of the first failure; the operation stops there.
[[nodiscard]] int SHFileOperation(SHFILEOPSTRUCT& AOperation);

// Special folders

inline constexpr Integer CSIDL_DESKTOP = 0x00;
inline constexpr Integer CSIDL_PERSONAL = 0x05;
inline constexpr Integer CSIDL_MYMUSIC = 0x0D;
inline constexpr Integer CSIDL_APPDATA = 0x1A;
inline constexpr Integer CSIDL_PROFILE = 0x28;

// The folder of the value, without a trailing "/": the XDG user folders (desktop, documents, music),
// the configuration base folder (application data) and the home folder. False for other values and for a
// folder that does not exist, unless ACreate is set and it could be created.
bool SHGetSpecialFolderPath(UnicodeString& APath, Integer ACsidl, bool ACreate);

// Shortcuts

// The target of a symbolic link, made absolute against the link's folder; false for anything else.
bool ResolveShortcut(const UnicodeString& AFileName, UnicodeString& ATarget);

// Services this system does not offer: each fails with errno ENOTSUP.

// Starting a program with administrator rights.
bool ShellStartElevated(const UnicodeString& AFileName, UnicodeStringView AParameters, bool AWait);

inline constexpr Cardinal EWX_LOGOFF = 0x00;
inline constexpr Cardinal EWX_REBOOT = 0x02;
inline constexpr Cardinal EWX_FORCEIFHUNG = 0x10;
inline constexpr Cardinal EWX_POWEROFF = 0x08;

// Logging off, restarting, switching off.
bool ExitWindowsEx(Cardinal AFlags, Cardinal AReason);
// Suspending (to memory) or hibernating (to disk).
bool SetSystemPowerState(bool ASuspend, bool AForce);

// The file manager and the menus notice changed file associations themselves: there is no one to tell.
inline constexpr Integer SHCNE_ASSOCCHANGED = 0x08000000;
inline constexpr Cardinal SHCNF_FLUSH = 0x1000;

void SHChangeNotify(Integer AEventId, Cardinal AFlags);
