/*
 * Wraps the registry calls so that a failed open becomes key 0 and later calls can take that 0
 * without a test in between. Values are read and written through an open key; the forms that take
 * a root and a subkey open the key, do the work and close it before returning. Deleting a tree
 * works from the leaves up, since the final deletion takes only a key without subkeys.
 */
#include "ZOL.Utils.Registry.h"

namespace {

constexpr REGSAM KeyReadWrite = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
// Longer subkey names are skipped when a tree is deleted.
constexpr Cardinal SubKeyNameBuffer = 64;

} // namespace

// Keys

HKEY zoRegOpenKey(HKEY ARoot, UnicodeStringView ASubKey, REGSAM AAccess)
{
    HKEY Key = 0;
    return RegOpenKeyEx(ARoot, ASubKey, 0, AAccess, Key) == ERROR_SUCCESS ? Key : 0;
}

HKEY zoRegOpenKeyReadOnly(HKEY ARoot, UnicodeStringView ASubKey)
{
    return zoRegOpenKey(ARoot, ASubKey, KEY_READ);
}

bool zoRegOpenKeyReadOnly(HKEY ARoot, UnicodeStringView ASubKey, HKEY& AKey)
{
    AKey = zoRegOpenKeyReadOnly(ARoot, ASubKey);
    return AKey != 0;
}

HKEY zoRegCreateKey(HKEY ARoot, UnicodeStringView ASubKey)
{
    HKEY Key = 0;
    return RegCreateKeyEx(ARoot, ASubKey, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, Key) == ERROR_SUCCESS ? Key
                                                                                                         : 0;
}

HKEY zoRegOpenKeyForWrite(HKEY ARoot, UnicodeStringView ASubKey, bool ACreate)
{
    const HKEY Key = zoRegOpenKey(ARoot, ASubKey, KeyReadWrite);
    // Creation follows any failed open, not just that of a missing key.
    return Key == 0 && ACreate ? zoRegCreateKey(ARoot, ASubKey) : Key;
}

void zoRegCloseKey(HKEY AKey)
{
    if (AKey != 0) RegCloseKey(AKey);
}

// Values

bool zoRegQueryValueInfo(HKEY AKey, UnicodeStringView AName, Cardinal& AType, Cardinal& ASize)
{
    return AKey != 0 && RegQueryValueEx(AKey, AName, &AType, nullptr, &ASize) == ERROR_SUCCESS;
}

bool zoRegQueryValue(HKEY AKey, UnicodeStringView AName, void* ABuffer, Cardinal& ASize)
{
    return AKey != 0 && RegQueryValueEx(AKey, AName, nullptr, ABuffer, &ASize) == ERROR_SUCCESS;
}

UnicodeString zoRegReadString(HKEY AKey, UnicodeStringView AName)
{
    Cardinal Type = 0, Size = 0;
    if (!zoRegQueryValueInfo(AKey, AName, Type, Size) || (Type != REG_SZ && Type != REG_EXPAND_SZ)) return {};
    // Read in place; an odd last byte is dropped.
    UnicodeString Text((Size + 1) / sizeof(Char), u'\0');
    // The size becomes that of the buffer: a value of 7 bytes gets 4 characters, so 8 bytes. The
    // query then puts the real 7 back, and the resize below keeps 3 whole characters.
    Size = Cardinal(Text.size() * sizeof(Char));
    if (!zoRegQueryValue(AKey, AName, Text.data(), Size)) return {};
    Text.resize(Size / sizeof(Char));
    // Stored text need not end with a zero; without one, find gives npos and the whole text stays.
    return Text.substr(0, Text.find(u'\0'));
}

UnicodeString zoRegReadDefaultString(HKEY ARoot, UnicodeStringView ASubKey)
{
    const HKEY Key = zoRegOpenKeyReadOnly(ARoot, ASubKey);
    // A failed open needs no branch: key 0 reads as an empty text and is ignored on closing.
    UnicodeString Result = zoRegReadString(Key, u"");
    zoRegCloseKey(Key);
    return Result;
}

Integer zoRegReadInteger(HKEY AKey, UnicodeStringView AName, Integer ADefault)
{
    Integer Value = 0;
    Cardinal Type = 0, Size = sizeof(Value);
    // The type is tested as well as the result, since a short string can fit the four bytes: "a"
    // with its zero fills them exactly, yet gives ADefault.
    if (AKey == 0 || RegQueryValueEx(AKey, AName, &Type, &Value, &Size) != ERROR_SUCCESS || Type != REG_DWORD)
        return ADefault;
    return Value;
}

bool zoRegWriteString(HKEY AKey, UnicodeStringView AName, const UnicodeString& AText)
{
    // The size is in bytes and counts the terminating zero: "ab" is written as 6 bytes.
    return AKey != 0 && RegSetValueEx(AKey, AName, REG_SZ, AText.c_str(),
                                      Cardinal((AText.size() + 1) * sizeof(Char))) == ERROR_SUCCESS;
}

bool zoRegWriteString(HKEY ARoot, UnicodeStringView ASubKey, UnicodeStringView AName,
                      const UnicodeString& AText)
{
    const HKEY Key = zoRegOpenKeyForWrite(ARoot, ASubKey, true);
    const bool Result = zoRegWriteString(Key, AName, AText);
    zoRegCloseKey(Key);
    return Result;
}

// Deleting

bool zoRegDeleteKey(HKEY AKey, UnicodeStringView ASubKey)
{
    return AKey != 0 && RegDeleteKey(AKey, ASubKey) == ERROR_SUCCESS;
}

bool zoRegDeleteKeyTree(HKEY ARoot, UnicodeStringView ASubKey)
{
    HKEY Key = 0;
    // An empty subkey is refused, as it would stand for ARoot itself.
    if (ARoot == 0 || ASubKey.empty() || !zoRegOpenKeyReadOnly(ARoot, ASubKey, Key)) return false;
    Cardinal Count = 0;
    // Counting down keeps the remaining indexes valid while subkeys vanish: deleting number 2
    // leaves 0 and 1 in place. Results of the nested calls are not collected, because a subkey
    // that survives makes the last deletion fail.
    if (RegQueryInfoKey(Key, &Count, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        for (Cardinal Index = Count; Index-- > 0;) {
            Char Name[SubKeyNameBuffer];
            Cardinal Length = SubKeyNameBuffer;
            if (RegEnumKeyEx(Key, Index, Name, Length) == ERROR_SUCCESS)
                zoRegDeleteKeyTree(ARoot, UnicodeString(ASubKey) + u'\\' + UnicodeString(Name, Length));
        }
    zoRegCloseKey(Key);
    return zoRegDeleteKey(ARoot, ASubKey);
}
