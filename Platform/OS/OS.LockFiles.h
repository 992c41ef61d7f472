#pragma once

// Named locks between processes of one user: a name is held by an exclusive advisory lock on a file
// of that name in the user's lock folder. The lock belongs to the open file, so a second open of the
// same name, in this process or another, finds it taken; it is released when its handle is closed or
// its process ends, however it ends. The files stay behind, empty.
//
// The lock folder is "ovix-locks" in $XDG_RUNTIME_DIR, or "/tmp/ovix-locks-<uid>" when that variable
// is not set. It is created with mode 0700 and used only while it is a folder (not a link) owned by
// the user that others may not enter, so that no other user can take or fake a name.

#include "RTL.SyncObjs.h"

// Empty when no safe folder can be had.
[[nodiscard]] UnicodeString GetNamedLockFolder();
// The file that holds AName: every character but ASCII letters, digits, "_" and "-" is written as "%"
// and the hex of its UTF-8 bytes, and ".lock" follows.
[[nodiscard]] UnicodeString GetNamedLockFileName(UnicodeStringView AName);
// The handle of the lock now held, or INVALID_HANDLE_VALUE with errno EEXIST when the name is held by
// another handle, or the error of the failing call. Release it with CloseHandle.
[[nodiscard]] THandle AcquireNamedLock(UnicodeStringView AName);
