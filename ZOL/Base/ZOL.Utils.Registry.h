#pragma once

// Thin routines over the registry (the settings store of the platform layer). Keys are plain handles, 0
// for none, and every routine accepts 0. A routine that opens a key either closes it itself or hands it
// to the caller, who closes it with zoRegCloseKey. Nothing raises: failures give 0, false, an empty
// text or the caller's default. No shared state; any thread.

#include "OS.Registry.h"

// Keys

// 0 on failure.
[[nodiscard]] HKEY zoRegOpenKey(HKEY ARoot, UnicodeStringView ASubKey, REGSAM AAccess);
[[nodiscard]] HKEY zoRegOpenKeyReadOnly(HKEY ARoot, UnicodeStringView ASubKey);
bool zoRegOpenKeyReadOnly(HKEY ARoot, UnicodeStringView ASubKey, HKEY& AKey);
// Creates the key and the missing keys of its path, with all rights.
[[nodiscard]] HKEY zoRegCreateKey(HKEY ARoot, UnicodeStringView ASubKey);
// Opens for reading and writing; when that fails and ACreate is set, creates the key.
[[nodiscard]] HKEY zoRegOpenKeyForWrite(HKEY ARoot, UnicodeStringView ASubKey, bool ACreate);
void zoRegCloseKey(HKEY AKey);

// Values

bool zoRegQueryValueInfo(HKEY AKey, UnicodeStringView AName, Cardinal& AType, Cardinal& ASize);
// ASize holds the buffer's size in bytes and receives the value's.
bool zoRegQueryValue(HKEY AKey, UnicodeStringView AName, void* ABuffer, Cardinal& ASize);
// A REG_SZ or REG_EXPAND_SZ value (not expanded) up to its first zero; empty for anything else.
[[nodiscard]] UnicodeString zoRegReadString(HKEY AKey, UnicodeStringView AName);
// zoRegReadString of the subkey's default (unnamed) value: the path form, under a name of its own as
// its arguments have the same types.
[[nodiscard]] UnicodeString zoRegReadDefaultString(HKEY ARoot, UnicodeStringView ASubKey);
// A REG_DWORD value, else ADefault.
[[nodiscard]] Integer zoRegReadInteger(HKEY AKey, UnicodeStringView AName, Integer ADefault);
// As REG_SZ with its terminating zero.
bool zoRegWriteString(HKEY AKey, UnicodeStringView AName, const UnicodeString& AText);
// Creates the subkey when it is missing; an empty name writes the default value.
bool zoRegWriteString(HKEY ARoot, UnicodeStringView ASubKey, UnicodeStringView AName,
                      const UnicodeString& AText);

// Deleting

// Only a key without subkeys.
bool zoRegDeleteKey(HKEY AKey, UnicodeStringView ASubKey);
// The key with all its subkeys. A subkey whose name has 64 characters or more is not seen, so it and
// the key survive (false).
bool zoRegDeleteKeyTree(HKEY ARoot, UnicodeStringView ASubKey);
