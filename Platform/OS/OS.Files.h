#pragma once

// The file calls of the system as the base library uses them, on POSIX: attribute bits, file times and
// DOS date-times, opening with access, sharing and disposition, temporary files, environment strings and
// full paths. Paths are used as given: there is no length limit to work around. Failures return the
// empty value (INVALID_FILE_ATTRIBUTES, INVALID_HANDLE_VALUE, false, an empty text) with errno set.

#include "RTL.DateTime.h"
#include "RTL.SyncObjs.h"

// Attribute bits. Read-only: the owner may not write; hidden: the name begins with "."; system: neither
// a regular file nor a folder (a device, pipe or socket); normal: a regular file with no other bit.
inline constexpr Cardinal FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr Cardinal FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr Cardinal FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr Cardinal FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr Cardinal FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr Cardinal INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Seconds since 1970-01-01 00:00 UTC.
using TFileTime = Int64;

// What the system tells of one file; links are followed.
struct TOSFileInfo
{
    Cardinal Attributes = INVALID_FILE_ATTRIBUTES;
    // The birth time where the file system keeps one, else the last write time.
    TFileTime CreationTime = 0;
    TFileTime LastAccessTime = 0;
    TFileTime LastWriteTime = 0;
    // 0 for anything but a regular file.
    UInt64 Size = 0;
};

[[nodiscard]] bool GetFileInfo(const UnicodeString& AFileName, TOSFileInfo& AInfo);
[[nodiscard]] Cardinal GetFileAttributes(const UnicodeString& AFileName);
// Only the read-only bit has an effect: it takes away every write permission, and clearing it gives the
// owner write permission back.
bool SetFileAttributes(const UnicodeString& AFileName, Cardinal AAttributes);
bool DeleteFile(const UnicodeString& AFileName);

// Opening. Sharing is kept among opens with advisory locks, as the run-time layer's file streams keep
// it: no sharing takes an exclusive lock, FILE_SHARE_READ alone a shared one, the others none; an open
// that conflicts fails with EBUSY. A folder cannot be opened (EISDIR). The flags have no counterpart
// here and are ignored.
inline constexpr Cardinal GENERIC_READ = 0x80000000;
inline constexpr Cardinal GENERIC_WRITE = 0x40000000;
inline constexpr Cardinal FILE_SHARE_READ = 0x1;
inline constexpr Cardinal FILE_SHARE_WRITE = 0x2;
inline constexpr Cardinal CREATE_ALWAYS = 2;
inline constexpr Cardinal OPEN_EXISTING = 3;
inline constexpr Cardinal OPEN_ALWAYS = 4;

[[nodiscard]] THandle CreateFile(const UnicodeString& AFileName, Cardinal ADesiredAccess, Cardinal AShareMode,
                                 Cardinal ACreationDisposition, Cardinal AFlagsAndAttributes);
bool CloseHandle(THandle AHandle);
// Writes what the system holds of the file to the disk.
bool FlushFileBuffers(THandle AHandle);

// Times. A DOS date-time holds the date in its high 16 bits (years since 1980 in bits 9..15, month in
// 5..8, day in 0..4) and the time in its low 16 (hour in 11..15, minute in 5..10, seconds / 2 in 0..4).

// The same moment on the local clock, still counted in seconds since 1970.
[[nodiscard]] TFileTime FileTimeToLocalFileTime(TFileTime ATime);
// False outside the years 1980..2107.
[[nodiscard]] bool FileTimeToDosDateTime(TFileTime ALocalTime, Cardinal& ADosDateTime);
// 0 outside the years 1980..2107.
[[nodiscard]] Cardinal DateTimeToFileDate(TDateTime AValue);
// Sets the last write time to the local DOS date-time.
bool FileSetDate(const UnicodeString& AFileName, Cardinal AAge);

// Folders and names.

// TMPDIR, else "/tmp", with a trailing "/".
[[nodiscard]] UnicodeString GetTempPath();
// Creates a new empty file APath + APrefix + six unique characters and returns its name.
[[nodiscard]] UnicodeString GetTempFileName(const UnicodeString& APath, const UnicodeString& APrefix);
// Replaces every %NAME% whose variable is set; other text stays as it is.
[[nodiscard]] UnicodeString ExpandEnvironmentStrings(UnicodeStringView AText);
// The absolute form of the path with "." and ".." steps resolved; "\" counts as a delimiter, so that
// relative paths written on Windows resolve, and the result uses "/".
[[nodiscard]] UnicodeString GetFullPathName(UnicodeStringView APath);
[[nodiscard]] UnicodeString GetCurrentDirectory();
bool SetCurrentDirectory(const UnicodeString& APath);
// The program's own file.
[[nodiscard]] UnicodeString GetModuleFileName();
