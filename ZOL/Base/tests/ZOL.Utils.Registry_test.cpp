/*
 * Runs the registry helpers against keys below one test path in HKEY_CURRENT_USER. Keys are opened
 * or created, values are written and read back, and each opened key is closed by the test that got
 * it. Reading never reports an error: a missing key, a missing value or a value of the wrong type
 * gives an empty string or the caller's default. Writing and deleting answer with a Boolean
 * instead.
 */
#include "ZOL.Utils.Registry.h"

#include "TestProfile.h"

namespace {

using ZOLRegistry = TTestProfile;

// Parent of the keys the tests create; the first test needs it to be absent at the start.
constexpr UnicodeStringView Base = u"Software\\OVIX Test";

} // namespace

TEST_F(ZOLRegistry, WritingByPathCreatesTheMissingSubkeys)
{
    // This overload returns the key itself, with 0 for failure; the one used below returns a
    // Boolean and fills its last argument.
    EXPECT_EQ(zoRegOpenKeyReadOnly(HKEY_CURRENT_USER, Base), 0u);
    EXPECT_TRUE(zoRegWriteString(HKEY_CURRENT_USER, u"Software\\OVIX Test\\A\\B", u"Name", u"value"));
    // An empty value name addresses the key's default value, which zoRegReadDefaultString reads
    // back by path.
    EXPECT_TRUE(zoRegWriteString(HKEY_CURRENT_USER, u"Software\\OVIX Test\\A\\B", u"", u"default"));
    HKEY Key = 0;
    ASSERT_TRUE(zoRegOpenKeyReadOnly(HKEY_CURRENT_USER, u"Software\\OVIX Test\\A\\B", Key));
    EXPECT_EQ(zoRegReadString(Key, u"Name"), u"value");
    EXPECT_EQ(zoRegReadString(Key, u"Missing"), u"");
    zoRegCloseKey(Key);
    EXPECT_EQ(zoRegReadDefaultString(HKEY_CURRENT_USER, u"Software\\OVIX Test\\A\\B"), u"default");
    EXPECT_EQ(zoRegReadDefaultString(HKEY_CURRENT_USER, u"Software\\OVIX Test\\None"), u"");
}

TEST_F(ZOLRegistry, ValuesAreReadOnlyAsTheirType)
{
    const HKEY Key = zoRegOpenKeyForWrite(HKEY_CURRENT_USER, Base, true);
    ASSERT_NE(Key, 0u);
    // Integer is signed, so this DWORD reads back as -2.
    const Cardinal Number = 0xFFFFFFFE;
    ASSERT_EQ(RegSetValueEx(Key, u"Number", REG_DWORD, &Number, 4), ERROR_SUCCESS);
    const UnicodeString Expandable = u"%HOME%\\x";
    // The size is in bytes and includes the terminator, hence one more character, times two.
    ASSERT_EQ(
        RegSetValueEx(Key, u"Path", REG_EXPAND_SZ, Expandable.c_str(), Cardinal(Expandable.size() + 1) * 2),
        ERROR_SUCCESS);
    // Stored with a zero inside: the text ends there.
    const Char Cut[] = u"ab\0cd";
    ASSERT_EQ(RegSetValueEx(Key, u"Cut", REG_SZ, Cut, sizeof(Cut)), ERROR_SUCCESS);
    ASSERT_TRUE(zoRegWriteString(Key, u"Text", u"12"));

    EXPECT_EQ(zoRegReadInteger(Key, u"Number", 5), -2);
    // The text "12" is not converted to a number; a value of another type gives the default, just
    // like a missing one.
    EXPECT_EQ(zoRegReadInteger(Key, u"Text", 5), 5);
    EXPECT_EQ(zoRegReadInteger(Key, u"Missing", 5), 5);
    // Environment references come back unexpanded.
    EXPECT_EQ(zoRegReadString(Key, u"Path"), u"%HOME%\\x");
    EXPECT_EQ(zoRegReadString(Key, u"Cut"), u"ab");
    EXPECT_EQ(zoRegReadString(Key, u"Number"), u"");
    Cardinal Type = 0, Size = 0;
    EXPECT_TRUE(zoRegQueryValueInfo(Key, u"Text", Type, Size));
    EXPECT_EQ(Type, REG_SZ);
    // Two characters and the terminator, two bytes each.
    EXPECT_EQ(Size, 6u);
    Char Buffer[3] = {};
    // Size goes in as the buffer's capacity in bytes; the six bytes here fit the stored text
    // exactly.
    Size = sizeof(Buffer);
    EXPECT_TRUE(zoRegQueryValue(Key, u"Text", Buffer, Size));
    EXPECT_EQ(UnicodeString(Buffer), u"12");
    zoRegCloseKey(Key);
}

TEST_F(ZOLRegistry, NoKeyGivesTheEmptyAnswers)
{
    Cardinal Type = 0, Size = 4;
    Integer Buffer = 0;
    EXPECT_FALSE(zoRegQueryValueInfo(0, u"", Type, Size));
    EXPECT_FALSE(zoRegQueryValue(0, u"", &Buffer, Size));
    EXPECT_EQ(zoRegReadString(HKEY(0), u""), u"");
    EXPECT_EQ(zoRegReadInteger(0, u"", 9), 9);
    EXPECT_FALSE(zoRegWriteString(0, u"", u"x"));
    EXPECT_FALSE(zoRegDeleteKey(0, u"x"));
    EXPECT_FALSE(zoRegDeleteKeyTree(0, u"x"));
    // An empty subkey would mean the given key itself, so it is refused even though
    // HKEY_CURRENT_USER is a valid key.
    EXPECT_FALSE(zoRegDeleteKeyTree(HKEY_CURRENT_USER, u""));
    EXPECT_FALSE(zoRegDeleteKeyTree(HKEY_CURRENT_USER, u"Software\\None"));
    zoRegCloseKey(0);
    // With false as the last argument a missing key is not created.
    EXPECT_EQ(zoRegOpenKeyForWrite(HKEY_CURRENT_USER, u"Software\\None", false), 0u);
}

TEST_F(ZOLRegistry, AKeyTreeIsDeletedWithAllItsLevels)
{
    // Intermediate levels such as A and A1 are created along the way, and each returned key is
    // closed at once.
    for (const UnicodeStringView Path : {u"A\\A1\\A11", u"A\\A1\\A12", u"A\\A2", u"B"})
        zoRegCloseKey(zoRegCreateKey(HKEY_CURRENT_USER, UnicodeString(Base) + u'\\' + UnicodeString(Path)));
    // A plain delete refuses a key that still has subkeys; only the tree version goes down the
    // levels.
    EXPECT_FALSE(zoRegDeleteKey(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\A"));
    EXPECT_TRUE(zoRegDeleteKeyTree(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\A"));
    EXPECT_EQ(zoRegOpenKeyReadOnly(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\A"), 0u);
    HKEY Key = 0;
    EXPECT_TRUE(zoRegOpenKeyReadOnly(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\B", Key));
    zoRegCloseKey(Key);
}

TEST_F(ZOLRegistry, ASubkeyWithALongNameSurvivesTheTreeDeletion)
{
    // A name of 63 characters can be deleted with the tree, one of 64 cannot. The result is then
    // false although the shorter sibling is already gone, so false does not mean that nothing was
    // deleted.
    const UnicodeString Fits(63, u'f'), Long(64, u'l');
    zoRegCloseKey(zoRegCreateKey(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\T\\" + Fits));
    zoRegCloseKey(zoRegCreateKey(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\T\\" + Long));
    EXPECT_FALSE(zoRegDeleteKeyTree(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\T"));
    HKEY Key = 0;
    EXPECT_TRUE(zoRegOpenKeyReadOnly(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\T\\" + Long, Key));
    zoRegCloseKey(Key);
    EXPECT_FALSE(zoRegOpenKeyReadOnly(HKEY_CURRENT_USER, UnicodeString(Base) + u"\\T\\" + Fits, Key));
}
