/*
 * Checks settings files at three levels: the text format held in memory, the bytes and encodings
 * on disk, and a save that survives failure or interruption. The format tests load text, change it
 * through typed reads and writes, and compare the remaining lines, which exposes order, duplicates
 * and deleted keys. The disk tests work in a folder from the fixture and look at the main file and
 * its ".bak" and ".new" neighbours. The last tests install a process-wide hook on file operations
 * to fail or stop a save at a chosen step, then load again and require the old or the new value.
 */
#include "ZOL.FileFormats.Ini.h"

#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"
#include "TestFolder.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using TStrings = std::vector<UnicodeString>;

// Gives an object with no file name, so nothing it holds can reach the disk.
std::unique_ptr<TZOLIniFile> FromText(UnicodeStringView AText)
{
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    Ini->LoadFromText(AText);
    return Ini;
}

// Passes false so that looking at a section does not create it. A missing section and an empty one
// both come back as an empty list; tests that care about the difference also check the section
// count.
TStrings SectionLines(TZOLIniFile& AIni, UnicodeStringView ASection)
{
    TZOLIniFileSection* Section = AIni.GetSection(ASection, false);
    return Section ? Section->ToArray() : TStrings();
}

// Builds the string from pointer and size, because UTF-16 output contains zero bytes that would
// end a C string early.
std::string SavedBytes(const TZOLIniFile& AIni, TEncoding* AEncoding)
{
    TMemoryStream Stream;
    AIni.SaveToStream(&Stream, AEncoding);
    return std::string(static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize()));
}

// The settings file "settings.ini" and its side files in a fresh folder.
class ZOLIniFiles : public TTestFolder
{
protected:
    // Builds the path from the fixed name and a suffix: none for the main file, ".bak" or ".new"
    // for its neighbours.
    UnicodeString File(std::string_view ASuffix = "") const
    {
        return At("settings.ini" + std::string(ASuffix));
    }
    void PutSettings(std::string_view ASuffix, std::string_view ABytes) const
    {
        Put("settings.ini" + std::string(ASuffix), ABytes);
    }
    std::string Bytes(std::string_view ASuffix = "") const
    {
        return Content("settings.ini" + std::string(ASuffix));
    }
    bool SideFileExists(std::string_view ASuffix) const
    {
        return Exists("settings.ini" + std::string(ASuffix));
    }
};

// Counts the change events of a settings file.
struct TChangeCounter
{
    Integer Count = 0;
    // Ignores the sender; the tests only need to know how often the event fires.
    void Changed(TObject*) { ++Count; }
};

} // namespace

// Format

TEST(ZOLIniFile, ParsesSectionsAndLines)
{
    // The second header names the same section in another case, so its lines are appended to the
    // first one, which keeps its original spelling.
    std::unique_ptr<TZOLIniFile> Ini = FromText(u"[A]\r\nx=1\r\n[a]\r\ny=2");
    EXPECT_EQ(Ini->GetSectionCount(), 1);
    EXPECT_EQ(SectionLines(*Ini, u"a"), (TStrings{u"x=1", u"y=2"}));
    EXPECT_EQ(Ini->GetSectionName(0), u"A");

    // A line before the first header belongs to no section and is dropped. A section without lines
    // exists in memory but is left out of the text.
    Ini = FromText(u"x=1\r\n[A]");
    EXPECT_EQ(Ini->GetSectionCount(), 1);
    EXPECT_TRUE(SectionLines(*Ini, u"A").empty());
    EXPECT_EQ(Ini->GetText(), u"");

    // A header loses its first and last character, whatever the last one is: "[Main] " ends in a
    // space, so the bracket stays and the name is "Main]". CR, LF and CR LF all end a line, blank
    // lines vanish, and the lone "[" at the end opens a section with an empty name.
    Ini = FromText(u"[Main] \nk=v\n\n;comment\nno value\n a = b \r[");
    EXPECT_EQ(Ini->GetSectionName(0), u"Main]");
    EXPECT_EQ(SectionLines(*Ini, u"Main]"), (TStrings{u"k=v", u";comment", u"no value", u" a = b "}));
    // Blanks around key and value are kept and count in the lookup, so " a " finds the line and
    // "a" does not.
    EXPECT_EQ(Ini->ReadString(u"Main]", u" a ", u"?"), u" b ");
    EXPECT_EQ(Ini->ReadString(u"Main]", u"a", u"?"), u"?");
    EXPECT_TRUE(Ini->ExistsSection(u""));
}

TEST(ZOLIniFile, NamesThatCompareEqualAreOneName)
{
    // Fullwidth A compares equal to A; U+0001 is ignored by the comparison.
    std::unique_ptr<TZOLIniFile> Ini =
        FromText(u"[A]\r\nx=1\r\n[\uFF21]\r\ny=2\r\n[S]\r\nk\u0001ey=1\r\nke\x01y=2");
    EXPECT_EQ(Ini->GetSectionCount(), 2);
    EXPECT_EQ(SectionLines(*Ini, u"\uFF21"), (TStrings{u"x=1", u"y=2"}));
    // Both lines of [S] have keys that compare equal, and the first one supplies the value.
    EXPECT_EQ(Ini->ReadInteger(u"S", u"ke\x01y", 0), 1);
}

TEST(ZOLIniFile, FirstLineOfAKeyIsReadAndRewritten)
{
    std::unique_ptr<TZOLIniFile> Ini = FromText(u"[S]\nKey=1\nkey=2\n");
    EXPECT_EQ(Ini->ReadInteger(u"s", u"key", 0), 1);
    // The write replaces the first matching line in place and takes over the caller's spelling, so
    // "Key=1" becomes "key=3" and the duplicate below stays untouched.
    Ini->WriteInteger(u"S", u"key", 3);
    EXPECT_EQ(SectionLines(*Ini, u"S"), (TStrings{u"key=3", u"key=2"}));
    // Only the first match is removed, so the duplicate "key=2" becomes the line that later reads
    // will find.
    EXPECT_TRUE(Ini->DeleteKey(u"S", u"KEY"));
    EXPECT_EQ(SectionLines(*Ini, u"S"), TStrings{u"key=2"});
    EXPECT_FALSE(Ini->DeleteKey(u"S", u"missing"));
    EXPECT_FALSE(Ini->DeleteKey(u"T", u"key"));
}

TEST(ZOLIniFile, WrittenForm)
{
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    Ini->WriteString(u"A", u"x", u"1");
    // Passing true creates the section. It has no lines, so the text below goes straight from [A]
    // to [B].
    EXPECT_NE(Ini->GetSection(u"Empty", true), nullptr);
    Ini->WriteString(u"B", u"y", u"");
    EXPECT_EQ(Ini->GetText(), u"[A]\r\nx=1\r\n\r\n[B]\r\ny=\r\n\r\n");
    // Without an encoding the output is little-endian UTF-16 with its byte order mark. Eight bytes
    // cover the mark (2) and the three characters "[A]" (6); the explicit length keeps the zero
    // bytes in the expected string.
    EXPECT_EQ(SavedBytes(*Ini, nullptr).substr(0, 8), std::string("\xFF\xFE[\0A\0]\0", 8));
}

TEST(ZOLIniFile, ValuesWithLineBreaksStayOnTheirLine)
{
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    // Mixes several kinds of line break with text that looks like a header and a key. Written raw,
    // it would come back as an extra section.
    const UnicodeString Hostile = u"a\r\n[Evil]\nx=1\u2028\r\nend\r";
    Ini->WriteString(u"S", u"k", Hostile);
    Ini->WriteString(u"S", u"after", u"2");
    std::unique_ptr<TZOLIniFile> Loaded = FromText(Ini->GetText());
    EXPECT_EQ(Loaded->GetSectionCount(), 1);
    TStrings Keys;
    Loaded->EnumKeys(u"S", [&](const UnicodeString& AKey) { Keys.push_back(AKey); });
    EXPECT_EQ(Keys, (TStrings{u"k", u"after"}));
    const UnicodeString Value = Loaded->ReadString(u"S", u"k", {});
    // Each break becomes a backslash and "n", and U+2028 directly followed by CR LF yields just
    // one. Decoding gives CR LF for each of them, so the kind of break is not preserved.
    EXPECT_EQ(Value, u"a\\n[Evil]\\nx=1\\nend\\n");
    EXPECT_EQ(zoDecodeLineBreaks(Value), u"a\r\n[Evil]\r\nx=1\r\nend\r\n");
    // The encoding happens on writing the value, not on saving, so a read from the unsaved object
    // already returns the encoded form.
    EXPECT_EQ(Ini->ReadString(u"S", u"k", {}), Value);
}

TEST(ZOLIniFile, TypedValues)
{
    std::unique_ptr<TZOLIniFile> Ini = FromText(
        u"[T]\nb1=true\nb2=7\nb3=0\nc1=255,128\nc2=1,2,3\nc3=42\nc4=\nr=1,2,3\np=5,6\nbig=123456789012\n"
        u"hex=$1F\nf=1,5\n");
    // Booleans are read as numbers: "true" is not one, so the default decides, which is why both
    // defaults are tried. Any other number than 0, such as 7, counts as true.
    EXPECT_TRUE(Ini->ReadBool(u"T", u"b1", true));
    EXPECT_FALSE(Ini->ReadBool(u"T", u"b1", false));
    EXPECT_TRUE(Ini->ReadBool(u"T", u"b2", false));
    EXPECT_FALSE(Ini->ReadBool(u"T", u"b3", true));
    // The parts are red, green and blue from the low byte up, and a missing part is 0: 255,128
    // gives 0xFF + 0x80 * 256 = 0x0080FF. A value without commas is taken as the whole colour
    // number, and an empty one gives the default.
    EXPECT_EQ(Ini->ReadColor(u"T", u"c1", -1), 0x0080FF);
    EXPECT_EQ(Ini->ReadColor(u"T", u"c2", -1), 0x030201);
    EXPECT_EQ(Ini->ReadColor(u"T", u"c3", -1), 42);
    EXPECT_EQ(Ini->ReadColor(u"T", u"c4", -1), -1);
    // A rectangle with too few numbers is filled up with 0, whereas a missing key returns the
    // caller's default.
    EXPECT_EQ(Ini->ReadRect(u"T", u"r"), TRect(1, 2, 3, 0));
    EXPECT_EQ(Ini->ReadRect(u"T", u"none", TRect(9, 9, 9, 9)), TRect(9, 9, 9, 9));
    EXPECT_EQ(Ini->ReadPoint(u"T", u"p"), TPoint(5, 6));
    EXPECT_EQ(Ini->ReadPoint(u"T", u"none"), TPoint(0, 0));
    EXPECT_EQ(Ini->ReadInt64(u"T", u"big", 0), 123456789012);
    // The value does not fit into 32 bits, so the default is returned rather than a truncated
    // number; the 64-bit read above accepts it.
    EXPECT_EQ(Ini->ReadInteger(u"T", u"big", -1), -1);
    EXPECT_EQ(Ini->ReadInteger(u"T", u"hex", -1), 31);

    TZOLIniFileSection* Section = Ini->GetSection(u"T", false);
    // Reading "1,5" depends on the decimal separator in the format settings: it fails before the
    // comma is set and gives 1.5 afterwards.
    EXPECT_EQ(Section->ReadFloat(u"f", -1), -1);
    const Char Decimal = FormatSettings().DecimalSeparator;
    FormatSettings().DecimalSeparator = u',';
    EXPECT_EQ(Section->ReadFloat(u"f", -1), 1.5);
    // The settings outlive this test, so the old separator has to be put back or later number
    // conversions would expect a comma.
    FormatSettings().DecimalSeparator = Decimal;
    Section->WriteFloat(u"g", 0.1);
    EXPECT_EQ(Section->ReadString(u"g", {}), u"0.1");
    EXPECT_EQ(Section->ReadFloat(u"g", 0), 0.1);

    Ini->WriteRect(u"T", u"r", TRect(-1, 2, 3, 4));
    Ini->WritePoint(u"T", u"p", TPoint(7, -8));
    Ini->WriteBool(u"T", u"b1", true);
    Ini->WriteInt64(u"T", u"big", -5);
    EXPECT_EQ(Ini->ReadString(u"T", u"r", {}), u"-1,2,3,4");
    EXPECT_EQ(Ini->ReadString(u"T", u"p", {}), u"7,-8");
    EXPECT_EQ(Ini->ReadString(u"T", u"b1", {}), u"1");
    EXPECT_EQ(Ini->ReadInt64(u"T", u"big", 0), -5);

    Ini->WriteString(u"T", u"font", zoFontToString(u"Arial", 255, -12, {TFontStyle::fsBold}));
    UnicodeString Name;
    Integer Color = 0, Height = 0;
    TFontStyles Style;
    EXPECT_TRUE(Ini->ReadFont(u"T", u"font", Name, Color, Height, Style));
    EXPECT_EQ(Name, u"Arial");
    EXPECT_EQ(Height, -12);
    // A missing key makes ReadFont return false, which lets the caller tell it from a stored font.
    EXPECT_FALSE(Ini->ReadFont(u"T", u"nofont", Name, Color, Height, Style));
}

TEST(ZOLIniFile, DefWritesDeleteTheKey)
{
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    Ini->WriteIntegerDef(u"S", u"i", 4, 5);
    // The value now equals the default, so the key written one line above is deleted. Reading with
    // the unrelated default 9 proves this: a stored 5 would come back as 5.
    Ini->WriteIntegerDef(u"S", u"i", 5, 5);
    Ini->WriteInt64Def(u"S", u"l", 5, 5);
    Ini->WriteBoolDef(u"S", u"b", true, false);
    Ini->WriteBoolDef(u"S", u"b", false, false);
    Ini->WriteStringDef(u"S", u"s", u"x", u"y");
    EXPECT_EQ(Ini->ReadInteger(u"S", u"i", 9), 9);
    EXPECT_FALSE(Ini->ExistsKey(u"S", u"b"));
    EXPECT_FALSE(Ini->ExistsKey(u"S", u"l"));
    EXPECT_EQ(SectionLines(*Ini, u"S"), TStrings{u"s=x"});
}

TEST(ZOLIniFile, EnumerationValues)
{
    std::unique_ptr<TZOLIniFile> Ini = FromText(u"[E]\nhigh=7\nlow=-3\nbad=x\nmid=1\n");
    // Ordinals outside the type are moved to the nearest end: 7 becomes True (2) and -3 becomes
    // Default (0). Text that is no number gives the caller's default instead.
    EXPECT_EQ(Ini->ReadEnum(u"E", u"high", TZOLBoolean::Default), TZOLBoolean::True);
    EXPECT_EQ(Ini->ReadEnum(u"E", u"low", TZOLBoolean::True), TZOLBoolean::Default);
    EXPECT_EQ(Ini->ReadEnum(u"E", u"bad", TZOLBoolean::False), TZOLBoolean::False);
    EXPECT_EQ(Ini->ReadEnum(u"E", u"mid", TZOLBoolean::Default), TZOLBoolean::False);
    EXPECT_EQ(Ini->ReadEnum(u"None", u"high", TZOLBoolean::False), TZOLBoolean::False);
    // The read on the line above must not have created the section as a side effect.
    EXPECT_FALSE(Ini->ExistsSection(u"None"));

    Ini->WriteEnum(u"E", u"mid", TZOLBoolean::True, TZOLBoolean::Default);
    EXPECT_EQ(Ini->ReadString(u"E", u"mid", {}), u"2");
    Ini->WriteEnum(u"E", u"mid", TZOLBoolean::Default, TZOLBoolean::Default);
    EXPECT_FALSE(Ini->ExistsKey(u"E", u"mid"));
    EXPECT_EQ(Ini->ReadEnum(u"E", u"mid", TZOLBoolean::True), TZOLBoolean::True);
    EXPECT_EQ(TZOLEnumHelper<TZOLBoolean>::ToOrdinal(TZOLBoolean::True), 2);
}

TEST(ZOLIniFile, BinaryValues)
{
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    TBytesStream Data(TBytes{0x00, 0xAB, 0x10});
    // Moves the position away from the start to show that WriteStream stores the whole stream and
    // not just the bytes after the position.
    Data.SetPosition(2);
    Ini->WriteStream(u"S", u"data", &Data);
    EXPECT_EQ(Ini->ReadString(u"S", u"data", {}), u"00ab10");
    TMemoryStream Read;
    EXPECT_TRUE(Ini->ReadStream(u"S", u"data", &Read));
    // The target is rewound after filling, so a caller can read from it at once.
    EXPECT_EQ(Read.GetPosition(), 0);
    EXPECT_EQ(Read.GetSize(), 3);
    Integer Calls = 0;
    // This overload hands a filled stream to the callback, which runs once for a valid value.
    Ini->ReadStream(u"S", u"data", [&](TStream* AStream) {
        ++Calls;
        EXPECT_EQ(AStream->GetSize(), 3);
    });
    EXPECT_EQ(Calls, 1);

    // "g" is not a hexadecimal digit, so the value is rejected and false is returned.
    Ini->WriteString(u"S", u"bad", u"0g");
    EXPECT_FALSE(Ini->ReadStream(u"S", u"bad", &Read));
    TMemoryStream Empty;
    // An empty stream is not stored as an empty value; writing it removes the key.
    Ini->WriteStream(u"S", u"data", &Empty);
    EXPECT_FALSE(Ini->ExistsKey(u"S", u"data"));
}

TEST(ZOLIniFile, SectionsAndKeysAreRenamedMergedAndCompared)
{
    std::unique_ptr<TZOLIniFile> Ini = FromText(u"[A]\nx=1\n;note\ny=2\n[B]\nz=3\n");
    // A renamed key moves to the end of its section, which is why "X2=1" follows the note below.
    // Comment lines keep their place.
    Ini->RenameKey(u"A", u"x", u"X2");
    // With a fourth argument the line goes to another section under that key; section C does not
    // exist yet and is created.
    Ini->RenameKey(u"A", u"y", u"C", u"moved");
    Ini->RenameKey(u"A", u"missing", u"gone");
    EXPECT_EQ(SectionLines(*Ini, u"A"), (TStrings{u";note", u"X2=1"}));
    EXPECT_EQ(Ini->ReadInteger(u"C", u"moved", 0), 2);
    Ini->RenameSection(u"b", u"Bee");
    // Renaming keeps the position: the section is still at index 1, although C has been added
    // behind it.
    EXPECT_EQ(Ini->GetSectionName(1), u"Bee");
    EXPECT_TRUE(Ini->DeleteSection(u"BEE"));
    EXPECT_FALSE(Ini->DeleteSection(u"Bee"));
    EXPECT_EQ(Ini->ReadSectionText(u"A"), u";note\r\nX2=1\r\n");

    std::unique_ptr<TZOLIniFile> Other = FromText(u"[A]\nX2=9\nnew=1\n[D]\n;all\nd=4\n");
    std::unique_ptr<TZOLIniFile> Kept(TZOLIniFile::Create());
    Kept->Assign(Ini.get());
    EXPECT_TRUE(Kept->Equals(Ini.get()));
    // With false, existing keys win: X2 stays 1, while the missing key "new" and the whole section
    // D, with its comment line, are added. With true, as below, the other file's values win and X2
    // becomes 9.
    Kept->Merge(Other.get(), false);
    EXPECT_EQ(Kept->ReadInteger(u"A", u"X2", 0), 1);
    EXPECT_EQ(Kept->ReadInteger(u"A", u"new", 0), 1);
    EXPECT_EQ(SectionLines(*Kept, u"D"), (TStrings{u";all", u"d=4"}));
    Ini->Merge(Other.get(), true);
    EXPECT_EQ(Ini->ReadInteger(u"A", u"X2", 0), 9);
    EXPECT_FALSE(Kept->Equals(Ini.get()));

    std::unique_ptr<TZOLStringList> Keys(TZOLStringList::Create());
    // Only lines with a key are listed, so ";note" is skipped.
    Ini->ReadKeys(u"A", Keys.get());
    EXPECT_EQ(Keys->ToArray(), (TStrings{u"X2", u"new"}));
    Ini->WriteSectionText(u"A", u"p=1\r\nq=2");
    EXPECT_EQ(Ini->ReadInteger(u"A", u"q", 0), 2);
}

TEST(ZOLIniFile, EveryWriteReportsOneChange)
{
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    TChangeCounter Counter;
    Ini->SetOnChanged(TNotifyEvent(&Counter, &TChangeCounter::Changed));
    Ini->WriteString(u"S", u"a", u"1");
    // Writing the same value again still counts as a change; there is no comparison with the
    // stored text.
    Ini->WriteString(u"S", u"a", u"1");
    EXPECT_EQ(Counter.Count, 2);
    EXPECT_TRUE(Ini->Modified());
    // Events are held back until EndUpdate, where the write and the delete together raise one: the
    // count goes from 2 to 3.
    Ini->BeginUpdate();
    Ini->WriteInteger(u"S", u"b", 1);
    Ini->DeleteKey(u"S", u"a");
    EXPECT_EQ(Counter.Count, 2);
    Ini->EndUpdate();
    EXPECT_EQ(Counter.Count, 3);
    Ini->SetFileName(u"/x/a.ini");
    // Setting the same file name a second time raises nothing, unlike rewriting an equal value.
    Ini->SetFileName(u"/x/a.ini");
    EXPECT_EQ(Counter.Count, 4);
    Ini->LoadFromText(u"[S]\nk=v");
    EXPECT_EQ(Counter.Count, 5);
}

// Files and encodings

TEST_F(ZOLIniFiles, KeepsTheEncodingItWasReadIn)
{
    struct TCase
    {
        const char* Name;
        std::string Bytes;
    };
    const TCase Cases[] = {
        {"UTF-8", "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n\r\n"},
        {"UTF-16LE", "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0\r\0\n\0"s},
        {"UTF-16BE", "\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0\r\0\n"s},
        // Without a preamble: the system ANSI code page (1252 for the tests' locale).
        {"ANSI", "[S]\r\nk=\xE9\r\n\r\n"},
    };
    for (const TCase& Case : Cases) {
        PutSettings("", Case.Bytes);
        std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create(File(), false));
        EXPECT_EQ(Ini->ReadString(u"S", u"k", {}), u"\u00E9") << Case.Name;
        EXPECT_FALSE(Ini->Modified());
        // With nothing modified there is nothing to write, and that is reported as success.
        EXPECT_TRUE(Ini->UpdateFile());
        // Writing the value it already has marks the object as modified, which forces a real save.
        // The file must then be identical byte for byte, preamble or its absence included.
        Ini->WriteString(u"S", u"k", u"\u00E9");
        EXPECT_TRUE(Ini->UpdateFile());
        EXPECT_FALSE(Ini->Modified());
        EXPECT_EQ(Bytes(), Case.Bytes) << Case.Name;
    }
}

TEST_F(ZOLIniFiles, NewFilesAreUTF16WithAByteOrderMark)
{
    {
        // The second argument makes the object save itself when destroyed. The inner block ends
        // its life before the bytes are checked, and UpdateFile is never called.
        std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create(File(), true));
        EXPECT_TRUE(Ini->IsEmpty());
        Ini->WriteString(u"A", u"x", u"1");
    }
    // The literal is split before "1" because a digit directly after "\0" would be read as part of
    // the octal escape.
    EXPECT_EQ(Bytes(), "\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0"
                       "1\0\r\0\n\0\r\0\n\0"s);

    std::unique_ptr<TZOLIniFile> Unnamed(TZOLIniFile::Create());
    Unnamed->WriteString(u"A", u"x", u"1");
    EXPECT_FALSE(Unnamed->UpdateFile());
    // The path treats the existing settings file as a folder, so it cannot be opened for writing.
    // After the failed save the object must stay modified, or the change would be forgotten.
    std::unique_ptr<TZOLIniFile> Blocked(TZOLIniFile::Create(File() + u"/nested.ini", false));
    Blocked->WriteString(u"A", u"x", u"1");
    EXPECT_FALSE(Blocked->UpdateFile());
    EXPECT_TRUE(Blocked->Modified());
}

// The safe save

TEST_F(ZOLIniFiles, SafeSaveKeepsThePreviousFile)
{
    std::unique_ptr<TZOLSyncSafeIniFile> Ini(TZOLSyncSafeIniFile::Create(File(), false));
    Ini->WriteString(u"S", u"v", u"1");
    EXPECT_TRUE(Ini->UpdateFile());
    EXPECT_TRUE(SideFileExists(""));
    // There was no earlier file, so the first save has nothing to keep as a backup.
    EXPECT_FALSE(SideFileExists(".bak"));
    EXPECT_FALSE(SideFileExists(".new"));
    const std::string First = Bytes();
    Ini->WriteString(u"S", u"v", u"2");
    EXPECT_TRUE(Ini->UpdateFile());
    // The second save turns the file it replaces into the backup, with its bytes unchanged.
    EXPECT_EQ(Bytes(".bak"), First);
    EXPECT_FALSE(SideFileExists(".new"));
    // Reads the result with the plain class, which shows that the main file itself holds the new
    // value without help from the backup.
    EXPECT_EQ(std::unique_ptr<TZOLIniFile>(TZOLIniFile::Create(File(), false))->ReadInteger(u"S", u"v", 0),
              2);

    std::unique_ptr<TZOLSyncSafeIniFile> Unnamed(TZOLSyncSafeIniFile::Create());
    Unnamed->WriteString(u"S", u"v", u"1");
    EXPECT_FALSE(Unnamed->UpdateFile());
}

TEST_F(ZOLIniFiles, SafeLoadFallsBackToTheBackup)
{
    // With neither a settings file nor a backup the load gives an empty object and no error.
    std::unique_ptr<TZOLSyncSafeIniFile> Empty(TZOLSyncSafeIniFile::Create(File(), false));
    EXPECT_TRUE(Empty->IsEmpty());

    PutSettings(".bak", "[S]\r\nv=old\r\n");
    // An empty main file counts as unusable, so the backup is loaded. The object keeps the main
    // file's name, so a later save goes there and not to the backup.
    PutSettings("", "");
    std::unique_ptr<TZOLSyncSafeIniFile> Ini(TZOLSyncSafeIniFile::Create(File(), false));
    EXPECT_EQ(Ini->ReadString(u"S", u"v", {}), u"old");
    EXPECT_FALSE(Ini->Modified());
    EXPECT_EQ(Ini->FileName(), File());

    PutSettings("", "[T]\r\nv=current\r\n");
    Ini.reset(TZOLSyncSafeIniFile::Create(File(), false));
    // As soon as the main file has content the backup is ignored; the two are not merged.
    EXPECT_FALSE(Ini->ExistsSection(u"S"));
}

TEST_F(ZOLIniFiles, SafeSaveFailingAtAnyStepLosesNothing)
{
    std::unique_ptr<TZOLSyncSafeIniFile> Ini(TZOLSyncSafeIniFile::Create(File(), false));
    Ini->WriteString(u"S", u"v", u"old");
    ASSERT_TRUE(Ini->UpdateFile());
    for (const char* FailingStep : {"flush", "unlink-backup", "rename"}) {
        Ini->WriteString(u"S", u"v", u"new");
        // The hook is asked before each step by name, and returning false makes that step fail. It
        // captures the loop variable by reference, so it must be removed within the same pass.
        SetFileOperationFaultHook([&](const char* AStep) { return std::string_view(AStep) != FailingStep; });
        EXPECT_FALSE(Ini->UpdateFile()) << FailingStep;
        // Removed before reloading, since the checks and the second save below need working file
        // operations.
        SetFileOperationFaultHook(nullptr);
        EXPECT_TRUE(Ini->Modified());
        std::unique_ptr<TZOLSyncSafeIniFile> Reloaded(TZOLSyncSafeIniFile::Create(File(), false));
        EXPECT_EQ(Reloaded->ReadString(u"S", u"v", {}), u"old") << FailingStep;
        // A later save tries again.
        EXPECT_TRUE(Ini->UpdateFile());
        Reloaded.reset(TZOLSyncSafeIniFile::Create(File(), false));
        EXPECT_EQ(Reloaded->ReadString(u"S", u"v", {}), u"new") << FailingStep;
        // Puts "old" back on disk so that the next failing step starts from the same state.
        Ini->WriteString(u"S", u"v", u"old");
        ASSERT_TRUE(Ini->UpdateFile());
    }
}

TEST_F(ZOLIniFiles, SafeSaveInterruptedAtAnyStepLosesNothing)
{
    // A child process saves and ends itself abruptly before the N-th step of the file operations; what
    // it leaves on disk must load as the old or the new settings, never as something else.
    for (const bool FirstSave : {true, false}) {
        // Before a first save there is no file, so the old state reads as the empty default.
        const UnicodeString OldValue = FirstSave ? u"" : u"old";
        // Has no end condition: each pass stops the child one step later, until a save gets
        // through all its steps and the loop breaks below.
        for (Integer Stop = 0;; ++Stop) {
            // Clears all three files, because leftovers of the previous pass could supply the
            // value that this pass checks.
            for (const char* Suffix : {"", ".bak", ".new"})
                fs::remove(UTF8Encode(File(Suffix)));
            if (!FirstSave) {
                std::unique_ptr<TZOLSyncSafeIniFile> Old(TZOLSyncSafeIniFile::Create(File(), false));
                Old->WriteString(u"S", u"v", u"old");
                ASSERT_TRUE(Old->UpdateFile());
            }
            // A separate process lets the save die midway while the test goes on. Its hook exists
            // only in the child's copy of memory, so the parent's file operations are not
            // affected.
            const pid_t Child = fork();
            ASSERT_GE(Child, 0);
            if (Child == 0) {
                Integer Steps = 0;
                SetFileOperationFaultHook([&](const char*) {
                    // The count starts at 0, so Stop = 2 lets two steps run and ends before the
                    // third. _exit runs no destructors, so nothing gets tidied up, as in a crash.
                    if (Steps++ == Stop) _exit(0);
                    return true;
                });
                std::unique_ptr<TZOLSyncSafeIniFile> Ini(TZOLSyncSafeIniFile::Create(File(), false));
                Ini->WriteString(u"S", u"v", u"new");
                // The exit code tells the parent what happened: 0 for stopped by the hook, 1 for a
                // completed save, 2 for a save that reported failure.
                _exit(Ini->UpdateFile() ? 1 : 2);
            }
            int Status = 0;
            ASSERT_EQ(waitpid(Child, &Status, 0), Child);
            ASSERT_TRUE(WIFEXITED(Status));
            std::unique_ptr<TZOLSyncSafeIniFile> Reloaded(TZOLSyncSafeIniFile::Create(File(), false));
            const UnicodeString Value = Reloaded->ReadString(u"S", u"v", {});
            if (WEXITSTATUS(Status) == 1) {
                EXPECT_EQ(Value, u"new");
                // Completing with Stop = 0 would mean that the hook was never called and no
                // interruption was tested.
                EXPECT_GE(Stop, 1);
                break;
            }
            // Rules out code 2: a save must not report failure when no step was made to fail.
            ASSERT_EQ(WEXITSTATUS(Status), 0);
            EXPECT_TRUE(Value == OldValue || Value == u"new") << "stopped before step " << Stop;
            // The next save after the interruption succeeds and cleans up.
            Reloaded->WriteString(u"S", u"v", u"next");
            EXPECT_TRUE(Reloaded->UpdateFile());
            EXPECT_FALSE(SideFileExists(".new"));
            // Bounds the open loop, so a save that never completes ends the test instead of
            // running forever.
            ASSERT_LT(Stop, 10);
        }
    }
}
