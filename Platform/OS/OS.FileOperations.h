#pragma once

// The system's file operations on POSIX: copying, moving and replacing files, creating folders and
// listing a folder's entries. Like OS.Files, every call reports failure by its result with errno set.
//
// Steps that change the file system pass a test seam first (SetFileOperationFaultHook), so that a test
// can fail a save at any step, or end the process there, and look at what is left on disk.

#include "OS.Files.h"

#include <functional>

// Copying, moving, replacing

// Copies the content, the permission bits and the last write time. With AFailIfExists an existing
// target fails (EEXIST); a target that is the source itself always fails (EINVAL). A partly written
// target is removed again.
bool CopyFile(const UnicodeString& AExistingFileName, const UnicodeString& ANewFileName, bool AFailIfExists);
// Renames a file or a folder; an existing target fails (EEXIST). A file moves to another file system by
// copying and deleting.
bool MoveFile(const UnicodeString& AExistingFileName, const UnicodeString& ANewFileName);
// Puts the replacement in the place of the replaced file, which must exist. The replacement takes the
// replaced file's permission bits and is flushed to disk first; with a backup name the previous file
// stays under that name (an older backup goes). The replaced name always holds either the previous or
// the new complete file: the backup is a second link to the previous file (a copy where the file system
// has no links), and the replacement then takes the name in one rename.
bool ReplaceFile(const UnicodeString& AReplacedFileName, const UnicodeString& AReplacementFileName,
                 const UnicodeString& ABackupFileName);
// One folder; its parent must exist.
bool CreateDirectory(const UnicodeString& APathName);

// Identity of a file or folder (links followed): equal for two names of the same object.
struct TOSFileId
{
    UInt64 Device = 0;
    UInt64 Inode = 0;

    friend bool operator==(const TOSFileId&, const TOSFileId&) = default;
};

[[nodiscard]] bool GetFileId(const UnicodeString& AFileName, TOSFileId& AId);

// Listing a folder

// One entry of a folder, with the information GetFileInfo gives for the entry's path (an entry whose
// target cannot be reached, such as a dangling link, counts as a system entry).
struct TOSFindData : TOSFileInfo
{
    UnicodeString FileName;
};

// APattern is a folder, a delimiter and a mask of the entry names, in which "*" stands for any run of
// characters and "?" for any one ("*.*" matches every name). Names compare case-sensitively. "." and
// ".." are listed like other entries. INVALID_HANDLE_VALUE when the folder cannot be read or no entry
// matches (ENOENT).
[[nodiscard]] THandle FindFirstFile(const UnicodeString& APattern, TOSFindData& AFindData);
// False (ENOENT) after the last matching entry.
[[nodiscard]] bool FindNextFile(THandle AFindHandle, TOSFindData& AFindData);
bool FindClose(THandle AFindHandle);

// Test seam

// Receives the name of each step before it runs ("copy", "rename", "flush", "unlink-backup",
// "link-backup", "copy-backup", "mkdir"); false fails the step with EIO.
using TFileOperationFaultHook = std::function<bool(const char* AStep)>;

// An empty hook (the default) lets every step run. Not for use while other threads work with files.
void SetFileOperationFaultHook(TFileOperationFaultHook AHook);
