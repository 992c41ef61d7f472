#pragma once

// The system registry as a store file of the user: a tree of keys under the predefined roots, each key
// with named values of a type and bytes. Key and value names compare ignoring ASCII case and keep the case
// they were created with; "\" separates the keys of a path, and the empty value name is a key's default
// value. Subkeys enumerate in name order.
//
// The store is one JSON file, RegistryStoreFileName(). Every call sees the file's current content (it
// is read again when another process has replaced it); every change rewrites it whole, under a lock
// file, through a temporary file that then takes the store's name, so a reader always finds either the
// old or the new store. A store file that cannot be parsed is left alone: it reads as empty, and
// changes fail with ERROR_REGISTRY_CORRUPT.
//
// Keys nest at most RegistryMaxKeyDepth deep below their root, as in the system registry: creating a
// deeper key fails with ERROR_BADKEY, and a store file nested deeper is left alone as one that cannot be
// parsed. The store is read and written by recursion, which the limit bounds.
//
// A key handle names its key by path: it sees a key created again under the same path after a deletion.
// Calls report their result as a system error code (ERROR_SUCCESS on success) and may run on any thread.

#include "RTL.Types.h"

using HKEY = NativeUInt;
using REGSAM = Cardinal;
using LSTATUS = Integer;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;

// Access rights: a handle allows only the operations its rights name. The roots allow everything.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr Cardinal REG_NONE = 0;
inline constexpr Cardinal REG_SZ = 1;
inline constexpr Cardinal REG_EXPAND_SZ = 2;
inline constexpr Cardinal REG_DWORD = 4;

inline constexpr size_t RegistryMaxKeyDepth = 512;

inline constexpr Cardinal REG_OPTION_NON_VOLATILE = 0;
inline constexpr Cardinal REG_CREATED_NEW_KEY = 1;
inline constexpr Cardinal REG_OPENED_EXISTING_KEY = 2;

inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_BADKEY = 1010;
inline constexpr LSTATUS ERROR_CANTWRITE = 1013;
inline constexpr LSTATUS ERROR_REGISTRY_CORRUPT = 1015;
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

// The store: "Registry.json" in the program's folder of XDGConfigHome ("~/.config/OVIX/Registry.json").
[[nodiscard]] UnicodeString RegistryStoreFileName();

// Keys. AResult is 0 unless the call succeeds; close every key it gives with RegCloseKey.
LSTATUS RegOpenKeyEx(HKEY AKey, UnicodeStringView ASubKey, Cardinal AOptions, REGSAM ADesired, HKEY& AResult);
// Opens the key, creating it and the missing keys on its path (which needs KEY_CREATE_SUB_KEY on AKey).
LSTATUS RegCreateKeyEx(HKEY AKey, UnicodeStringView ASubKey, Cardinal AOptions, REGSAM ADesired,
                       HKEY& AResult, Cardinal* ADisposition = nullptr);
LSTATUS RegCloseKey(HKEY AKey);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise), with its values.
LSTATUS RegDeleteKey(HKEY AKey, UnicodeStringView ASubKey);
// The subkey count, the longest subkey name, the value count, the longest value name and the largest
// value's size; any pointer may be nullptr.
LSTATUS RegQueryInfoKey(HKEY AKey, Cardinal* ASubKeys, Cardinal* AMaxSubKeyLength, Cardinal* AValues,
                        Cardinal* AMaxValueNameLength, Cardinal* AMaxValueLength);
// The name of subkey AIndex into ABuffer, which holds ALength characters; on success ALength is the
// name's length without the terminating zero. ERROR_MORE_DATA when the name and its zero do not fit,
// ERROR_NO_MORE_ITEMS past the last subkey.
LSTATUS RegEnumKeyEx(HKEY AKey, Cardinal AIndex, Char* ABuffer, Cardinal& ALength);

// Values. AType, AData and ADataSize may each be nullptr; with data, ADataSize holds the buffer's size
// and receives the size of the value (ERROR_MORE_DATA, with the size needed, when it does not fit).
LSTATUS RegQueryValueEx(HKEY AKey, UnicodeStringView AValueName, Cardinal* AType, void* AData,
                        Cardinal* ADataSize);
LSTATUS RegSetValueEx(HKEY AKey, UnicodeStringView AValueName, Cardinal AType, const void* AData,
                      Cardinal ADataSize);
