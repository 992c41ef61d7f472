/*
 * Checks the registry calls against a JSON file in the throw-away profile. Tests change keys and
 * values through handles and then read the store file back, or write the file themselves and see
 * what the calls make of it. State passes between calls through that file and the open handles, so
 * each handle obtained is closed again. Results are compared with the Windows error codes, and a
 * failed open or create must leave the handle 0.
 */
#include "OS.Registry.h"

#include "TestProfile.h"

#include <cstring>

namespace {

class OSRegistry : public TTestProfile
{
protected:
    // A key below HKEY_CURRENT_USER, created with all rights.
    [[nodiscard]] HKEY Create(UnicodeStringView APath)
    {
        // Starts at 0 so that a failed create hands the caller a handle that stands for no key.
        HKEY Key = 0;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, APath, 0, KEY_ALL_ACCESS, Key), ERROR_SUCCESS);
        return Key;
    }
    static LSTATUS SetText(HKEY AKey, UnicodeStringView AName, const UnicodeString& AText)
    {
        // The size is in bytes and counts the terminating null: "abc" is stored as (3 + 1) * 2 = 8
        // bytes.
        return RegSetValueEx(AKey, AName, REG_SZ, AText.c_str(), Cardinal((AText.size() + 1) * sizeof(Char)));
    }
};

} // namespace

TEST_F(OSRegistry, TheStoreIsAFileOfTheProfileReplacedWholeOnEveryChange)
{
    EXPECT_EQ(RegistryStoreFileName(), Text(Home() / ".config/OVIX/Registry.json"));
    const HKEY Key = Create(u"Software\\OVIX");
    EXPECT_EQ(SetText(Key, u"Name", u"caf\u00e9"), ERROR_SUCCESS);
    const Cardinal Number = 7;
    EXPECT_EQ(RegSetValueEx(Key, u"Count", REG_DWORD, &Number, 4), ERROR_SUCCESS);
    RegCloseKey(Key);
    const std::string Store = Content(Home() / ".config/OVIX/Registry.json");
    // The store holds UTF-8, so the single UTF-16 unit 00E9 must appear as the two bytes C3 A9.
    EXPECT_NE(Store.find("\"caf\xc3\xa9\""), std::string::npos) << Store;
    EXPECT_NE(Store.find("\"dword\": 7"), std::string::npos) << Store;
    // Only the store and its lock file: the temporary file was renamed onto the store.
    size_t Files = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Home() / ".config/OVIX"))
        ++Files;
    EXPECT_EQ(Files, 2u);
}

TEST_F(OSRegistry, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    // One create call makes the missing parents too; the handle is for App, the last part.
    RegCloseKey(Create(u"Software\\Vendor\\App"));
    HKEY Key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\vendor", 0, KEY_READ, Key), ERROR_SUCCESS);
    Char Name[8];
    // Length goes in as the room in characters and comes out as the name's length without its
    // null, so it is set anew before each call.
    Cardinal Length = 8;
    EXPECT_EQ(RegEnumKeyEx(Key, 0, Name, Length), ERROR_SUCCESS);
    EXPECT_EQ(UnicodeString(Name, Length), u"App");
    // "App" needs three characters and a null, so room for three is one too few.
    Length = 3;
    EXPECT_EQ(RegEnumKeyEx(Key, 0, Name, Length), ERROR_MORE_DATA);
    Length = 8;
    EXPECT_EQ(RegEnumKeyEx(Key, 1, Name, Length), ERROR_NO_MORE_ITEMS);
    RegCloseKey(Key);
}

TEST_F(OSRegistry, AHandleAllowsOnlyWhatItsRightsName)
{
    RegCloseKey(Create(u"Software\\R"));
    HKEY Key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\R", 0, KEY_READ, Key), ERROR_SUCCESS);
    EXPECT_EQ(SetText(Key, u"", u"x"), ERROR_ACCESS_DENIED);
    HKEY Child = 0;
    EXPECT_EQ(RegCreateKeyEx(Key, u"Child", 0, KEY_ALL_ACCESS, Child), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Child, 0u);
    RegCloseKey(Key);
    // Key still holds the number of the handle closed above; the failed open must overwrite it
    // with 0, or a caller could go on using a stale handle.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, Key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Key, 0u);
    EXPECT_EQ(RegCloseKey(12345), ERROR_INVALID_HANDLE);
}

TEST_F(OSRegistry, ValuesReportTheirSizeAndRefuseSmallBuffers)
{
    const HKEY Key = Create(u"Software\\V");
    ASSERT_EQ(SetText(Key, u"Text", u"abc"), ERROR_SUCCESS);
    Cardinal Type = 0, Size = 0;
    // Without a buffer the call reports type and size alone. The lower-case name also shows that
    // value names ignore case.
    EXPECT_EQ(RegQueryValueEx(Key, u"text", &Type, nullptr, &Size), ERROR_SUCCESS);
    EXPECT_EQ(Type, REG_SZ);
    EXPECT_EQ(Size, 8u);
    Char Buffer[4];
    // Size counts bytes, not characters: the array has room for 8, but the call is told 4, must
    // refuse, and reports the 8 it needs.
    Size = 4;
    EXPECT_EQ(RegQueryValueEx(Key, u"Text", nullptr, Buffer, &Size), ERROR_MORE_DATA);
    EXPECT_EQ(Size, 8u);
    EXPECT_EQ(RegQueryValueEx(Key, u"Other", nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(Key);
}

TEST_F(OSRegistry, KeysWithSubkeysAreNotDeleted)
{
    RegCloseKey(Create(u"Software\\D\\E"));
    // D still holds E, so it has to stay until E is deleted; the same call then succeeds, and a
    // repeat finds nothing.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\D"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\D\\E"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\D"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\D"), ERROR_FILE_NOT_FOUND);
}

TEST_F(OSRegistry, AStoreThatCannotBeReadIsLeftAlone)
{
    Put(Home() / ".config/OVIX/Registry.json", "{ not json");
    HKEY Key = 0;
    // Each change replaces the whole file, so going on from an unreadable store would wipe out
    // what it held. The create must fail before writing.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\X", 0, KEY_ALL_ACCESS, Key),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(Content(Home() / ".config/OVIX/Registry.json"), "{ not json");
}

// A store file whose HKEY_CURRENT_USER holds keys nested ADepth deep.
std::string NestedStore(size_t ADepth)
{
    // Each level adds one "keys" object with a key "k" inside, and two closing braces later. Depth
    // 0 gives HKEY_CURRENT_USER an empty object; depth 2 gives it the path k\k.
    std::string Text = R"({"keys": {"HKEY_CURRENT_USER": )";
    for (size_t I = 0; I < ADepth; ++I)
        Text += R"({"keys": {"k": )";
    Text += "{}";
    for (size_t I = 0; I < ADepth; ++I)
        Text += "}}";
    return Text + "}}";
}

TEST_F(OSRegistry, KeysNestAtMostTheLimitDeep)
{
    UnicodeString Path = u"k";
    // Path already holds one "k", so counting from 1 ends with exactly RegistryMaxKeyDepth parts.
    for (size_t I = 1; I < RegistryMaxKeyDepth; ++I)
        Path += u"\\k";
    RegCloseKey(Create(Path));
    const std::string Store = Content(Home() / ".config/OVIX/Registry.json");
    HKEY Key = 0;
    // One part more than the limit is refused, and the store compared below must not have gained a
    // part of the path.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Path + u"\\k", 0, KEY_ALL_ACCESS, Key), ERROR_BADKEY);
    EXPECT_EQ(Key, 0u);
    EXPECT_EQ(Content(Home() / ".config/OVIX/Registry.json"), Store);
    // A store written with the deepest keys reads back and takes changes.
    Put(Home() / ".config/OVIX/Registry.json", NestedStore(RegistryMaxKeyDepth));
    RegCloseKey(Create(u"Software"));
}

TEST_F(OSRegistry, AStoreNestedDeeperIsLeftAlone)
{
    // The first depth is just past the limit; the second is deep enough to exhaust the stack of a
    // reader that recurses without a bound.
    for (const size_t Depth : {RegistryMaxKeyDepth + 1, size_t(128000)}) {
        const std::string Store = NestedStore(Depth);
        Put(Home() / ".config/OVIX/Registry.json", Store);
        HKEY Key = 0;
        // Opening treats the refused store as holding no keys, while creating reports it as
        // corrupt, since a create would have to write.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"k", 0, KEY_READ, Key), ERROR_FILE_NOT_FOUND) << Depth;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software", 0, KEY_ALL_ACCESS, Key),
                  ERROR_REGISTRY_CORRUPT)
            << Depth;
        EXPECT_EQ(Content(Home() / ".config/OVIX/Registry.json"), Store) << Depth;
    }
}

TEST_F(OSRegistry, AnotherProcessesChangeIsSeen)
{
    RegCloseKey(Create(u"Software\\Old"));
    // Writes the file behind the registry's back, as another process would. The next open must
    // read it again instead of answering from what this process stored earlier.
    Put(Home() / ".config/OVIX/Registry.json",
        R"({"keys": {"HKEY_CURRENT_USER": {"keys": {"New": {"values": {"": {"type": 1, "text": "v"}}}}}}})");
    HKEY Key = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Old", 0, KEY_READ, Key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"New", 0, KEY_READ, Key), ERROR_SUCCESS);
    Char Value[2];
    // Exactly enough: "v" and its null take 4 bytes.
    Cardinal Size = sizeof(Value);
    EXPECT_EQ(RegQueryValueEx(Key, u"", nullptr, Value, &Size), ERROR_SUCCESS);
    EXPECT_EQ(Value[0], u'v');
    RegCloseKey(Key);
}
