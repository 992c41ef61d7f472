/*
 * Pins down the path, environment, file and stream routines by their results. The path tests are
 * tables of inputs and expected texts that touch no disk, while the file tests work in a folder
 * that TempFolder creates and deletes around each of them. Some tests change TMPDIR or the current
 * folder, which belong to the whole process and have to be put back for the tests that follow.
 * Paths with backslashes, drive letters and server names are covered beside those with slashes, as
 * the routines accept both on this platform.
 */
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Strings.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

using TPathRoutine = UnicodeString (*)(UnicodeStringView);

// Holds views only; the tables are built from literals, which live as long as the program.
struct TPathCase
{
    UnicodeStringView Input;
    UnicodeStringView Expected;
};

// A mismatch does not end the loop, so one run shows all the failing cases of a table, each with
// its input.
void ExpectTable(TPathRoutine ARoutine, std::initializer_list<TPathCase> ACases)
{
    for (const TPathCase& Case : ACases)
        EXPECT_EQ(ARoutine(Case.Input), Case.Expected) << UTF8Encode(Case.Input);
}

// A fresh folder for the test, removed afterwards.
class TempFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so it needs a writable string, which afterwards
        // holds the folder's real name.
        std::string Template = (fs::temp_directory_path() / "zolfs-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FRoot = Template;
        const char* TmpDir = std::getenv("TMPDIR");
        // An unset variable is kept apart from an empty one, so that TearDown can unset it again.
        FSavedTmpDir = TmpDir ? std::optional<std::string>(TmpDir) : std::nullopt;
    }
    // Tests may point TMPDIR at their folder; later tests of the program must not inherit that.
    void TearDown() override
    {
        if (FSavedTmpDir)
            setenv("TMPDIR", FSavedTmpDir->c_str(), 1);
        else
            unsetenv("TMPDIR");
        // The overloads with an error code do not throw, so a failed clean-up does not turn into a
        // failed test.
        std::error_code Error;
        // A folder without write and search permission could not be emptied, so the owner's rights
        // are added first.
        fs::permissions(FRoot, fs::perms::owner_all, fs::perm_options::add, Error);
        fs::remove_all(FRoot, Error);
    }

    UnicodeString Path(std::string_view AName) const { return UTF8ToString((FRoot / AName).string()); }
    UnicodeString Root() const { return UTF8ToString(FRoot.string()); }
    // Replaces what the file held. The stream is a temporary, so the data is written and the file
    // closed when the statement ends.
    void WriteFile(std::string_view AName, std::string_view AData) const
    {
        std::ofstream(FRoot / AName, std::ios::binary) << AData;
    }
    // A file that cannot be opened gives an empty string, just like an empty file.
    std::string ReadFile(const UnicodeString& AName) const
    {
        std::ifstream File(UTF8Encode(AName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(File), {});
    }

    fs::path FRoot;
    std::optional<std::string> FSavedTmpDir;
};

} // namespace

// Path names

TEST(ZOLPaths, Classification)
{
    EXPECT_TRUE(zoIsUrlFileName(u"http://x"));
    // Either kind of slash is accepted behind the colon.
    EXPECT_TRUE(zoIsUrlFileName(u"zz:\\\\a"));
    // The scheme may be empty, but something has to follow the slashes: "://" alone is refused
    // below.
    EXPECT_TRUE(zoIsUrlFileName(u"://ab"));
    EXPECT_FALSE(zoIsUrlFileName(u"a:/b"));
    EXPECT_FALSE(zoIsUrlFileName(u"a:/\\b"));
    EXPECT_FALSE(zoIsUrlFileName(u"://"));
    EXPECT_EQ(zoExtractFileScheme(u"zz://a"), u"zz");
    EXPECT_EQ(zoExtractFileScheme(u"/a/b"), u"");
    EXPECT_TRUE(zoIsUNCPath(u"\\\\srv\\share"));
    EXPECT_TRUE(zoIsUnixFileName(u"/a"));
    EXPECT_FALSE(zoIsUnixFileName(u"http://a/b"));
    EXPECT_FALSE(zoIsUnixFileName(u"a\\b"));
    EXPECT_TRUE(zoIsRelativePath(u"a/b"));
    EXPECT_TRUE(zoIsRelativePath(u"..\\music\\a.mp3"));
    EXPECT_FALSE(zoIsRelativePath(u"/a"));
    // Drive letters, server paths and addresses count as absolute although the platform has only
    // paths from the root.
    EXPECT_FALSE(zoIsRelativePath(u"C:\\a"));
    EXPECT_FALSE(zoIsRelativePath(u"\\\\srv\\a"));
    EXPECT_FALSE(zoIsRelativePath(u"http://x"));
    // Positions count from 0: in a/b\c the last delimiter is the backslash at 3. Without a
    // delimiter the result is -1.
    EXPECT_EQ(zoLastDelimiter(u"/\\", u"a/b\\c"), 3);
    EXPECT_EQ(zoLastDelimiter(u"/", u"abc"), -1);
}

TEST(ZOLPaths, SplittingAcceptsBothDelimiters)
{
    // The path keeps its last delimiter in the form it was written. A colon is no delimiter, so
    // a:b is a mere file name.
    ExpectTable(zoExtractFilePath, {{u"/a/b.txt", u"/a/"},
                                    {u"b.txt", u""},
                                    {u"dir\\sub\\f", u"dir\\sub\\"},
                                    {u"/", u"/"},
                                    {u"a:b", u""}});
    ExpectTable(zoExtractFileName,
                {{u"/a/b.txt", u"b.txt"}, {u"dir\\f", u"f"}, {u"a:b", u"a:b"}, {u"/a/", u""}});
    // The folder loses its last delimiter unless nothing but delimiters would be left, as with /
    // and //.
    ExpectTable(zoExtractFileDir, {{u"/", u"/"},
                                   {u"/a/b.txt", u"/a"},
                                   {u"a/b/", u"a/b"},
                                   {u"//", u"//"},
                                   {u"b", u""},
                                   {u"sub\\f", u"sub"}});
    ExpectTable(zoExtractFileDirName, {{u"/a/b/c.txt", u"b"}, {u"c.txt", u""}});
    ExpectTable(zoExtractFileDrive, {{u"/a", u"/"},
                                     {u"a/b", u""},
                                     {u"\\\\srv\\share\\f", u"\\\\srv"},
                                     {u"\\\\srv", u"\\\\srv"},
                                     {u"\\\\?\\/x", u"/"}});
    // The number counts parts from the end: 2 of /a/b/c.txt are b/c.txt. A trailing delimiter adds
    // no part, and a number above the parts there are gives them all without the leading slash.
    EXPECT_EQ(zoExtractFilePathPart(u"/a/b/c.txt", 2), u"b/c.txt");
    EXPECT_EQ(zoExtractFilePathPart(u"/a/b/c.txt", 1), u"c.txt");
    EXPECT_EQ(zoExtractFilePathPart(u"C:\\a\\b\\c.txt", 2), u"b\\c.txt");
    EXPECT_EQ(zoExtractFilePathPart(u"/a/b/", 1), u"b");
    EXPECT_EQ(zoExtractFilePathPart(u"/a/b", 9), u"a/b");
    EXPECT_EQ(zoExtractFilePathPart(u"", 1), u"");
}

TEST(ZOLPaths, Extensions)
{
    // The part of an address from the question mark on is left out, or the dot in x=1.2 would be
    // taken for an extension.
    EXPECT_EQ(zoExtractFileExt(u"zz://a/b.mp3?x=1.2"), u".mp3");
    // A space behind the dot means that the text is not an extension.
    EXPECT_EQ(zoExtractFileExt(u"file. txt"), u"");
    // The flag asks for a double extension; it takes two parts at most, so a.b.c.d gives .c.d.
    EXPECT_EQ(zoExtractFileExt(u"archive.tar.gz", true), u".tar.gz");
    EXPECT_EQ(zoExtractFileExt(u"archive.tar.gz"), u".gz");
    EXPECT_EQ(zoExtractFileExt(u"a.b.c.d", true), u".c.d");
    // A dot in a folder's name does not count, with either delimiter.
    EXPECT_EQ(zoExtractFileExt(u"/a.b/c"), u"");
    EXPECT_EQ(zoExtractFileExt(u"a.b\\c"), u"");
    // The format is the extension in capitals without its dot.
    EXPECT_EQ(zoExtractFileFormat(u"/x/a.mp3"), u"MP3");
    EXPECT_EQ(zoExtractFileFormat(u"/x/a"), u"");
    // The query is cut off for the change and put back behind it; a name without extension gets
    // the new one in front of the query.
    EXPECT_EQ(zoChangeFileExt(u"zz://a/b.mp3?x=1.2", u".ogg"), u"zz://a/b.ogg?x=1.2");
    EXPECT_EQ(zoChangeFileExt(u"zz://a/b?x=1", u".ogg"), u"zz://a/b.ogg?x=1");
    EXPECT_EQ(zoChangeFileExt(u"a", u".txt"), u"a.txt");
    // With the flag both parts go, so a.tar.gz becomes a.zip and not a.tar.zip.
    EXPECT_EQ(zoChangeFileExt(u"a.tar.gz", u".zip", true), u"a.zip");
    EXPECT_EQ(zoChangeFileExt(u"a.txt", u""), u"a");
    EXPECT_EQ(zoExtractFileNameWithoutExt(u"/x/a.b.txt"), u"a.b");
    EXPECT_TRUE(zoHasDoubleExt(u"a.tar.gz"));
    EXPECT_FALSE(zoHasDoubleExt(u"a.gz"));
}

TEST(ZOLPaths, ExtensionLists)
{
    // Case does not matter, but each entry has to end with a semicolon: the last one of a list is
    // not found without it. The semicolon also keeps .mp from matching *.mp3.
    EXPECT_TRUE(zoIsOurFile(u"*.mp3;*.ogg;", u".OGG"));
    EXPECT_TRUE(zoIsOurFile(u"*.mp3;*.ogg;", u".mp3"));
    EXPECT_FALSE(zoIsOurFile(u"*.mp3", u".mp3"));
    EXPECT_FALSE(zoIsOurFile(u"*.mp3;", u".mp"));
    EXPECT_FALSE(zoIsOurFile(u"*.mp3;", u""));
    EXPECT_FALSE(zoIsOurFile(u"*;", u"."));
}

TEST(ZOLPaths, TrailingDelimiters)
{
    // An empty path stays empty, as a delimiter added to it would turn it into the root. A
    // trailing backslash is already a delimiter and gets no slash behind it.
    ExpectTable(zoIncludeTrailingPathDelimiter,
                {{u"", u""}, {u"/a", u"/a/"}, {u"/a/", u"/a/"}, {u"a\\", u"a\\"}});
    ExpectTable(zoExcludeTrailingPathDelimiter,
                {{u"/a/", u"/a"}, {u"/a", u"/a"}, {u"a\\", u"a"}, {u"", u""}});
    EXPECT_EQ(zoToWindowsPath(u"a/b/c"), u"a\\b\\c");
    EXPECT_EQ(zoToUnixPath(u"a\\b\\c"), u"a/b/c");
    // The server form shrinks to two backslashes, whatever the case of UNC; otherwise just the
    // prefix goes.
    ExpectTable(zoRemoveLongPathPrefix, {{u"\\\\?\\UNC\\srv\\share\\f", u"\\\\srv\\share\\f"},
                                         {u"\\\\?\\unc\\x", u"\\\\x"},
                                         {u"\\\\?\\C:\\x", u"C:\\x"},
                                         {u"/a", u"/a"}});
}

TEST(ZOLPaths, CompareFileNamesAsTheFileSystemDoes)
{
    EXPECT_EQ(zoCompareFileNames(u"/a/b", u"/a/b"), 0);
    EXPECT_LT(zoCompareFileNames(u"/a/b", u"/a/c"), 0);
    EXPECT_LT(zoCompareFileNames(u"/a/z", u"/b/a"), 0);
    // Names that differ in case are different files.
    EXPECT_NE(zoCompareFileNames(u"/a/B", u"/a/b"), 0);
}

TEST(ZOLPaths, ValidateFileName)
{
    // The outer spaces go first, then the colon and the question mark are each replaced. With 0 as
    // the replacement they are dropped instead.
    EXPECT_EQ(zoValidateFileName(u" a:b? ", u'_'), u"a_b_");
    EXPECT_EQ(zoValidateFileName(u" a:b? ", 0), u"ab");
    // A name of nothing but dots would mean a folder, so nothing is left of it.
    EXPECT_EQ(zoValidateFileName(u"..", u'_'), u"");
    EXPECT_EQ(zoValidateFileName(u" . ", u'_'), u"");
    // Double quotes become single ones rather than the given replacement, which is used for the
    // slash.
    EXPECT_EQ(zoValidateFileName(u"say \"hi\"/x", u'-'), u"say 'hi'-x");
    // Control characters are dropped and not replaced.
    EXPECT_EQ(zoValidateFileName(u"a\tb\x01", u'_'), u"ab");
    // Longer names are cut: 300 characters become 260.
    EXPECT_EQ(zoValidateFileName(UnicodeString(300, u'x'), u'_').size(), 260u);
    EXPECT_EQ(zoValidateFileName(u"", u'_'), u"");
}

TEST(ZOLPaths, RelativePaths)
{
    struct TCase
    {
        UnicodeStringView FileName, Base, Expected;
    };
    // From /m/y/ to /m/x/a.mp3 the shared part is /m/, so one step up and x/a.mp3 remain. A base
    // without a trailing slash is still a folder. Names that are already relative, or an empty
    // base, leave the name unchanged. The added steps use slashes while the rest keeps its
    // backslashes, as the last case shows.
    const TCase Cases[] = {
        {u"/m/x/a.mp3", u"/m/y/", u"../x/a.mp3"},
        {u"/m/y/a.mp3", u"/m/y", u"a.mp3"},
        {u"/m/y/z/a.mp3", u"/m/y/", u"z/a.mp3"},
        {u"/a/d.mp3", u"/x/y/", u"../../a/d.mp3"},
        // Only the root is shared and three folders would have to be climbed.
        {u"/a/b/c/d.mp3", u"/x/y/z/", u"/a/b/c/d.mp3"},
        {u"/M/a", u"/m/", u"../M/a"},
        {u"rel/a.mp3", u"/x/", u"rel/a.mp3"},
        {u"/m/a", u"", u"/m/a"},
        {u"C:\\m\\x\\a.mp3", u"C:\\m\\y\\", u"../x\\a.mp3"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(zoExtractRelativePath(Case.FileName, Case.Base), Case.Expected)
            << UTF8Encode(Case.FileName);
}

// Environment and process paths

TEST(ZOLProcessPaths, EnvironmentStrings)
{
    setenv("ZOL_TEST_VAR", "val", 1);
    // Unset on purpose, so that the next case but one does not depend on the caller's environment.
    unsetenv("ZOL_UNSET_VAR");
    EXPECT_EQ(zoExpandEnvironmentStrings(u"x%ZOL_TEST_VAR%y"), u"xvaly");
    EXPECT_EQ(zoExpandEnvironmentStrings(u"%ZOL_UNSET_VAR%"), u"%ZOL_UNSET_VAR%");
    // A is not a variable, so its text stays, and the percent sign behind it is free to open the
    // next name: %A is followed by val.
    EXPECT_EQ(zoExpandEnvironmentStrings(u"%A%ZOL_TEST_VAR%"), u"%Aval");
    // A percent sign without a partner is ordinary text.
    EXPECT_EQ(zoExpandEnvironmentStrings(u"100%"), u"100%");
    EXPECT_EQ(zoExpandEnvironmentStrings(u"%%"), u"%%");
    EXPECT_EQ(zoExpandEnvironmentStrings(u""), u"");
}

TEST(ZOLProcessPaths, ExpandFileNameResolvesSteps)
{
    const UnicodeString Current = zoGetCurrentDir();
    // The expected texts below are joined to this folder directly, so it has to end with a slash.
    ASSERT_EQ(Current.back(), u'/');
    // Steps above the root stay at the root. A relative name without steps is returned as it is;
    // only one with steps is joined to the current folder, as the cases below the table show.
    ExpectTable(zoExpandFileName, {{u"/a/b/../c", u"/a/c"},
                                   {u"/a/./b", u"/a/b"},
                                   {u"/a/b", u"/a/b"},
                                   {u"/a/../../", u"/"},
                                   {u"rel/x", u"rel/x"}});
    EXPECT_EQ(zoExpandFileName(u"rel/../x"), Current + u"x");
    EXPECT_EQ(zoExpandFileName(u"a\\..\\b\\c"), Current + u"b/c");
}

TEST(ZOLProcessPaths, ProgramAndCurrentFolder)
{
    // Tied to the name of the test program, so renaming that program means changing this line.
    EXPECT_TRUE(zoEndsWith(zoSelfExeName(), u"/zol_base_tests", false));
    EXPECT_EQ(zoSelfPath(), zoExtractFilePath(zoSelfExeName()));
    // The current folder belongs to the whole process; it is kept here and set again at the end.
    const UnicodeString Current = zoGetCurrentDir();
    EXPECT_TRUE(zoSetCurrentDir(u"/"));
    EXPECT_EQ(zoGetCurrentDir(), u"/");
    EXPECT_FALSE(zoSetCurrentDir(u"/no/such/folder"));
    EXPECT_TRUE(zoSetCurrentDir(Current));
}

TEST_F(TempFolder, TemporaryFilesAreCreatedInTheTemporaryFolder)
{
    // Points the temporary folder at the test's own, so the files made here are deleted with it.
    setenv("TMPDIR", UTF8Encode(Root()).c_str(), 1);
    EXPECT_EQ(zoGetTempPath(), Root() + u"/");
    const UnicodeString Name = zoGetTempFileName(u"zol");
    EXPECT_EQ(zoExtractFilePath(Name), Root() + u"/");
    EXPECT_TRUE(zoBeginsWith(zoExtractFileName(Name), u"zol", false));
    // The call creates the file as well as naming it, which is why the next call has to come up
    // with another name.
    EXPECT_TRUE(zoFileExists(Name));
    EXPECT_NE(zoGetTempFileName(u"zol"), Name);
    // A temporary folder that does not exist raises an error instead of giving a name that cannot
    // be used.
    setenv("TMPDIR", UTF8Encode(Path("missing")).c_str(), 1);
    EXPECT_THROW((void)zoGetTempFileName(u"zol"), EOSError);
}

// File access

TEST_F(TempFolder, ExistsSizeAndAttributes)
{
    WriteFile("a.txt", "12345");
    WriteFile(".hidden", "");
    const UnicodeString File = Path("a.txt");
    EXPECT_TRUE(zoFileExists(File));
    EXPECT_FALSE(zoFileExists(Root()));
    EXPECT_FALSE(zoFileExists(u""));
    EXPECT_TRUE(zoDirectoryExists(Root()));
    EXPECT_FALSE(zoDirectoryExists(File));
    EXPECT_FALSE(zoDirectoryExists(u""));
    EXPECT_EQ(zoFileSize(File), 5);
    // A missing file and a folder both give 0, the same as an empty file.
    EXPECT_EQ(zoFileSize(Path("missing")), 0);
    EXPECT_EQ(zoFileSize(Root()), 0);

    // NORMAL stands alone, for a file without any other attribute; a leading dot in the name is
    // what makes a file hidden.
    EXPECT_EQ(zoFileGetAttr(File), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(zoFileGetAttr(Root()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(zoFileGetAttr(Path(".hidden")), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(zoFileGetAttr(Path("missing")), INVALID_FILE_ATTRIBUTES);
    // Starts at 0 to show that the failing call overwrites it with the invalid value.
    Cardinal Attributes = 0;
    EXPECT_FALSE(zoFileGetAttr(u"", Attributes));
    EXPECT_EQ(Attributes, INVALID_FILE_ATTRIBUTES);

    EXPECT_TRUE(zoFileSetAttr(File, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(zoFileGetAttr(File), FILE_ATTRIBUTE_READONLY);
    // Setting 0 takes the read-only attribute away again, and the file reads as NORMAL.
    EXPECT_TRUE(zoFileSetAttr(File, 0));
    EXPECT_EQ(zoFileGetAttr(File), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(zoFileSetAttr(Path("missing"), 0));
}

TEST_F(TempFolder, FileDatesHaveDosPrecision)
{
    WriteFile("a.txt", "x");
    const UnicodeString File = Path("a.txt");
    // 2020-03-04 05:06:08.
    const Cardinal Age = 40u << 25 | 3u << 21 | 4u << 16 | 5u << 11 | 6u << 5 | 4u;
    // From the top bits down: 40 years after 1980, month 3, day 4, hour 5, minute 6 and 4 units of
    // two seconds, which make 8 seconds.
    EXPECT_EQ(zoDosDateTimeToDateTime(Age), EncodeDate(2020, 3, 4) + EncodeTime(5, 6, 8, 0));
    ASSERT_TRUE(zoFileSetDate(File, Age));
    EXPECT_EQ(zoFileAge(File), Age);
    TZOLFileAttributeData Data;
    ASSERT_TRUE(zoGetFileAttributeData(File, Data));
    // The times agree exactly because 8 is even; an odd second would have been rounded down.
    EXPECT_EQ(Data.LastWriteTime, zoDosDateTimeToDateTime(Age));
    EXPECT_EQ(Data.Size, 1u);
    EXPECT_EQ(Data.Attributes, FILE_ATTRIBUTE_NORMAL);
    // Data still holds the result of the call before, so the failing call has to reset the
    // attributes itself.
    EXPECT_FALSE(zoGetFileAttributeData(Path("missing"), Data));
    EXPECT_EQ(Data.Attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(zoFileAge(Path("missing")), 0u);
    EXPECT_FALSE(zoFileSetDate(Path("missing"), Age));
    // A date of 0 is accepted and is not written as such: the file ends up younger than the 2020
    // date set before.
    EXPECT_TRUE(zoFileSetDate(File, 0));
    EXPECT_GT(zoFileAge(File), Age);
}

TEST(ZOLFileTimes, LocalTimeRoundedDownToEvenSeconds)
{
    // The test program runs in UTC.
    EXPECT_EQ(zoFileTimeToDateTime(946684801), EncodeDate(2000, 1, 1));
    // 946684800 is midnight, so two seconds later is kept, while one second later in the line
    // above falls back to midnight.
    EXPECT_EQ(zoFileTimeToDateTime(946684802), EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 2, 0));
    // Time 0 stands for no time and gives 0, not the first day of 1970.
    EXPECT_EQ(zoFileTimeToDateTime(0), 0);
    // A DOS value of 0 has month 0 and day 0, which is no date.
    EXPECT_THROW((void)zoDosDateTimeToDateTime(0), EConvertError);
}

TEST_F(TempFolder, OpenModes)
{
    WriteFile("a.txt", "12345");
    const UnicodeString File = Path("a.txt");
    // The last argument decides whether a missing file is created; here it is not.
    EXPECT_EQ(zoFileOpenHandle(Path("missing"), fmOpenRead, 0, false), INVALID_HANDLE_VALUE);
    const THandle Created = zoFileOpenHandle(Path("new"), fmOpenReadWrite, 0, true);
    ASSERT_NE(Created, INVALID_HANDLE_VALUE);
    // A bare handle has no owner, so the test closes it itself.
    CloseHandle(Created);
    EXPECT_TRUE(zoFileExists(Path("new")));

    {
        TZOLFileStream Reader(File, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(Reader.GetSize(), 5);
        // WriteBuffer raises when it cannot write all, whereas Read on the write-only stream below
        // just returns 0 bytes.
        EXPECT_THROW(Reader.WriteBuffer("x", 1), EWriteError);
    }
    {
        TZOLFileStream Writer(File, fmOpenWrite | fmShareDenyNone);
        Byte B;
        EXPECT_EQ(Writer.Read(&B, 1), 0);
        // Opening for writing keeps the contents: the two bytes replace the first two of 12345,
        // which gives ab345.
        Writer.WriteBuffer("ab", 2);
    }
    EXPECT_EQ(ReadFile(File), "ab345");
    {
        // fmCreate empties a file that exists.
        TZOLFileStream Create(File, fmCreate | fmShareDenyNone);
        EXPECT_EQ(Create.GetSize(), 0);
    }
    EXPECT_EQ(ReadFile(File), "");
}

TEST_F(TempFolder, SharingModesKeepEachOtherOut)
{
    WriteFile("a.txt", "x");
    const UnicodeString File = Path("a.txt");
    TZOLFileStream* Second = nullptr;
    {
        // The sharing modes hold between two opens of the same process too, and also between the
        // two stream classes.
        TZOLFileStream Exclusive(File, fmOpenReadWrite | fmShareExclusive);
        EXPECT_FALSE(TZOLFileStream::TryCreate(File, fmOpenRead | fmShareDenyWrite, Second));
        EXPECT_THROW(TFileStream(File, fmOpenRead | fmShareExclusive), EFOpenError);
    }
    {
        TZOLFileStream DenyWrite(File, fmOpenRead | fmShareDenyWrite);
        // Two readers that both deny writing do not get in each other's way.
        ASSERT_TRUE(TZOLFileStream::TryCreate(File, fmOpenRead | fmShareDenyWrite, Second));
        // TryCreate hands the stream over to the caller, who frees it. The variable is then
        // cleared, so that the check at the end shows that the refused attempt stored nothing.
        Free(Second);
        Second = nullptr;
        // Refused before the file is emptied: the last line still finds its x.
        EXPECT_FALSE(TZOLFileStream::TryCreate(File, fmCreate, Second));
    }
    EXPECT_EQ(Second, nullptr);
    EXPECT_EQ(ReadFile(File), "x");
}

TEST_F(TempFolder, AFailedOpenRaisesWithTheSystemsMessage)
{
    try {
        TZOLFileStream Stream(Path("missing"), fmOpenRead);
        FAIL();
    } catch (const EFOpenError& E) {
        // The text names the file and ends with the system's own message for the error.
        EXPECT_EQ(E.Message(), u"Cannot open file \"" + Path("missing") + u"\". " + SysErrorMessage(ENOENT));
    }
    TZOLFileStream* Stream = nullptr;
    // The system itself would open a folder for reading, so the refusal comes from the stream
    // class.
    EXPECT_FALSE(TZOLFileStream::TryCreate(Root(), fmOpenRead, Stream));
    EXPECT_EQ(Stream, nullptr);
    TZOLBufferedFileStream* Buffered = nullptr;
    EXPECT_FALSE(TZOLBufferedFileStream::TryCreate(Path("missing"), fmOpenRead, Buffered));
    EXPECT_EQ(Buffered, nullptr);
}

TEST_F(TempFolder, LongPathsNeedNoPrefix)
{
    fs::path Deep = FRoot;
    // Adds names of 50 characters until the path has at least 400, well above the 260 of a classic
    // Windows path, while each single name stays within the limit of usual file systems.
    while (Deep.string().size() < 400)
        Deep /= std::string(50, 'd');
    fs::create_directories(Deep);
    const UnicodeString File = UTF8ToString((Deep / "f.bin").string());
    ASSERT_GT(File.size(), 400u);
    {
        TZOLFileStream Stream(File, fmCreate);
        Stream.WriteBuffer("abc", 3);
    }
    EXPECT_TRUE(zoFileExists(File));
    EXPECT_EQ(zoFileSize(File), 3);
}

TEST_F(TempFolder, BufferedFileStreamsWriteThroughOnFree)
{
    const UnicodeString File = Path("b.bin");
    std::unique_ptr<TZOLBufferedFileStream> Stream(TZOLBufferedFileStream::Create(File, fmCreate));
    EXPECT_EQ(Stream->GetFileName(), File);
    UnicodeString Name;
    EXPECT_TRUE(TZOLFileStream::GetFileName(Stream.get(), Name));
    EXPECT_EQ(Name, File);
    Stream->WriteBuffer("hello", 5);
    // The five bytes are still in the buffer, so nothing has reached the file; freeing the stream
    // writes them.
    EXPECT_EQ(zoFileSize(File), 0);
    Stream.reset();
    EXPECT_EQ(ReadFile(File), "hello");

    TFileStream Platform(File, fmOpenRead);
    // A plain TFileStream knows its file name as well; a stream without a file gives false.
    EXPECT_TRUE(TZOLFileStream::GetFileName(&Platform, Name));
    TMemoryStream Memory;
    EXPECT_FALSE(TZOLFileStream::GetFileName(&Memory, Name));
}

TEST_F(TempFolder, TemporaryFileStreamsDeleteTheirFile)
{
    setenv("TMPDIR", UTF8Encode(Root()).c_str(), 1);
    UnicodeString Name;
    {
        TZOLTemporaryFileStream Stream(u"tmp");
        // Copied while the stream exists, as the name is needed after the stream and its file have
        // gone.
        Name = Stream.GetFileName();
        EXPECT_EQ(zoExtractFilePath(Name), Root() + u"/");
        Stream.WriteBuffer("data", 4);
        // One stream serves both directions, so the position has to go back to the start before
        // reading.
        Stream.SetPosition(0);
        char Buffer[4];
        Stream.ReadBuffer(Buffer, 4);
        EXPECT_EQ(std::string(Buffer, 4), "data");
        EXPECT_TRUE(zoFileExists(Name));
    }
    EXPECT_FALSE(zoFileExists(Name));
}

TEST_F(TempFolder, SavingStreamsToFiles)
{
    TBytesStream Source(TBytes{1, 2, 3});
    // The position is moved to show that saving takes the stream from its start: all three bytes
    // arrive, not just the last.
    Source.SetPosition(2);
    EXPECT_TRUE(StreamSaveToFile(&Source, Path("s.bin")));
    EXPECT_EQ(ReadFile(Path("s.bin")), "\x01\x02\x03");
    EXPECT_FALSE(StreamSaveToFile(&Source, Path("missing/s.bin")));

    TInterfacePtr<IZOLStreamContainer> Container(TZOLStreamContainer::Create(UnicodeStringView(u"A")));
    EXPECT_TRUE(StreamContainerSaveToFile(Container.get(), Path("c.bin")));
    // The text is stored as UTF-16 with its byte order mark: FF FE, then A and a zero byte. The
    // length is given because the zero would end the string early, and the literal is split
    // because the A would otherwise be read as another hex digit.
    EXPECT_EQ(ReadFile(Path("c.bin")), std::string("\xFF\xFE"
                                                   "A\0",
                                                   4));
    EXPECT_FALSE(StreamContainerSaveToFile(Container.get(), Path("missing/c.bin")));
}
