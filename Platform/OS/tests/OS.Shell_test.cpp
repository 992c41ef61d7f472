/*
 * Checks the shell calls that open documents, start programs, move files, use the trash and find
 * the user's folders. Programs are replaced by stubs on PATH that log their arguments, so a test
 * can compare exactly what was passed. File operations work on real files below the temporary HOME
 * and are judged by what is on disk afterwards. Failures are reported in different ways: false,
 * sometimes with errno, an error number, or a flag in the operation's structure.
 */
#include "OS.Shell.h"

#include "TestProfile.h"

#include <cerrno>
#include <unistd.h>

namespace {

using OSShell = TTestProfile;
using Args = std::vector<std::string>;

} // namespace

TEST_F(OSShell, DocumentsOpenThroughXdgOpenWithTheTargetAsOneArgument)
{
    // The text is full of shell syntax. It has to arrive as one unchanged argument, which shows
    // that no shell interprets it on the way.
    EXPECT_TRUE(ShellOpenDocument(u"https://example.org/a b;$(rm -rf x)"));
    // A name starting with a dash would be read as an option, so it is passed on as "./-n".
    EXPECT_TRUE(ShellOpenDocument(u"-n"));
    EXPECT_FALSE(ShellOpenDocument(u""));
    EXPECT_EQ(Calls(), (std::vector<Args>{{"https://example.org/a b;$(rm -rf x)"}, {"./-n"}}));
    // From here on the stub exits with 3: a program that ran but failed must count as not opened.
    PutStub("xdg-open", 3);
    EXPECT_FALSE(ShellOpenDocument(u"/x"));
}

TEST_F(OSShell, ParametersSplitAsACommandLine)
{
    // Backslashes are special just before a quote: two of them give one backslash and the quote
    // still opens or closes, one makes the quote plain text, and elsewhere they stay as they are.
    // A doubled quote inside quotes gives one quote.
    const std::pair<UnicodeString, std::vector<UnicodeString>> Cases[] = {
        {u"", {}},
        {u"  a\tb  ", {u"a", u"b"}},
        {u"\"a b\" c", {u"a b", u"c"}},
        {u"a\\\"b", {u"a\"b"}},
        {u"a\\\\\"b c\"", {u"a\\b c"}},
        {u"a\\\\b", {u"a\\\\b"}},
        {u"\"a\"\"b\"", {u"a\"b"}},
    };
    for (const auto& [Text, Expected] : Cases)
        EXPECT_EQ(ShellSplitParameters(Text), Expected) << UTF8Encode(Text);
}

TEST_F(OSShell, ProgramsAreExecutableBinariesScriptsLaunchersAndNamesOnPath)
{
    // The files separate the two conditions: doc.txt has a script's first line but no execute
    // permission, data.bin has the permission but no known program header.
    Put(FRoot / "doc.txt", "#!/bin/sh\n");
    Put(FRoot / "run.sh", "#!/bin/sh\n");
    chmod((FRoot / "run.sh").c_str(), 0755);
    Put(FRoot / "data.bin", "data");
    chmod((FRoot / "data.bin").c_str(), 0755);
    EXPECT_TRUE(ShellIsProgram(Text(FRoot / "run.sh")));
    EXPECT_TRUE(ShellIsProgram(u"/bin/sh"));
    EXPECT_TRUE(ShellIsProgram(u"xdg-open"));
    // Recognised by its ending in whatever case; no such file exists.
    EXPECT_TRUE(ShellIsProgram(u"/somewhere/app.DESKTOP"));
    EXPECT_FALSE(ShellIsProgram(Text(FRoot / "doc.txt")));
    EXPECT_FALSE(ShellIsProgram(Text(FRoot / "data.bin")));
    EXPECT_FALSE(ShellIsProgram(u"no-such-program-here"));
    EXPECT_FALSE(ShellIsProgram(u""));
}

TEST_F(OSShell, ProgramsStartWithTheirSplitParameters)
{
    Integer ExitCode = 0;
    ASSERT_TRUE(ShellSpawn({u"xdg-open", u"a b", u"c"}, Text(FRoot), 5000, &ExitCode));
    EXPECT_EQ(ExitCode, 0);
    EXPECT_TRUE(ShellStartProgram(Text(FRoot / "bin/xdg-open"), u"\"x y\" z", {}));
    // The started program may still be running when the call returns, so its record is awaited for
    // up to 500 * 10 ms = 5 seconds.
    for (int I = 0; I < 500 && Calls().size() < 2; ++I)
        usleep(10000);
    EXPECT_EQ(Calls(), (std::vector<Args>{{"a b", "c"}, {"x y", "z"}}));
    // Cleared first, so that a value other than 0 afterwards comes from the failed start.
    errno = 0;
    EXPECT_FALSE(ShellSpawn({u"/no/such/program"}, {}, 0));
    EXPECT_NE(errno, 0);
}

TEST_F(OSShell, ShowingItemsWithoutASessionBusFails)
{
    // The profile has removed the bus address and the runtime folder from the environment, so
    // there is no file manager to ask.
    EXPECT_FALSE(ShellShowItems({u"/tmp"}));
    // Escapes work on UTF-8 bytes, so one accented letter becomes %C3%A9; the slashes stay.
    EXPECT_EQ(ShellFileUri(u"/a b/\u00e9%"), u"file:///a%20b/%C3%A9%25");
}

TEST_F(OSShell, TheTrashKeepsEachEntryBesideItsInfoFile)
{
    const std::filesystem::path Trash = Home() / ".local/share/Trash";
    Put(Home() / "a b.txt", "1");
    ASSERT_EQ(MoveToTrash(Text(Home() / "a b.txt")), 0);
    // The same name a second time must not replace the first entry: the number goes before the
    // ending, giving "a b.2.txt".
    Put(Home() / "a b.txt", "2");
    ASSERT_EQ(MoveToTrash(Text(Home() / "a b.txt")), 0);
    EXPECT_FALSE(std::filesystem::exists(Home() / "a b.txt"));
    EXPECT_EQ(Content(Trash / "files/a b.txt"), "1");
    EXPECT_EQ(Content(Trash / "files/a b.2.txt"), "2");
    const std::string Info = Content(Trash / "info/a b.2.txt.trashinfo");
    // The info file is named after the stored entry, but its path is the original one, without the
    // number.
    EXPECT_TRUE(Info.starts_with("[Trash Info]\nPath=" + UTF8Encode(ShellEscapePath(Text(Home()))) +
                                 "/a%20b.txt\n"
                                 "DeletionDate="))
        << Info;
    // 13 characters of "DeletionDate=", 19 of a time such as 2024-01-31T12:00:00 and the line's
    // end; nothing may follow.
    EXPECT_EQ(Info.size(), Info.find("DeletionDate=") + 13 + 19 + 1);
    EXPECT_EQ(MoveToTrash(Text(Home() / "missing")), ENOENT);
}

TEST_F(OSShell, FileOperationsCopyMoveRenameAndDelete)
{
    Put(Home() / "src/a.txt", "a");
    Put(Home() / "src/sub/b.txt", "b");
    // The target does not exist, so src becomes dst itself and the missing parent "new" is
    // created.
    SHFILEOPSTRUCT Copy{FO_COPY, Text(Home() / "src"), Text(Home() / "new/dst"), FOF_NOCONFIRMATION};
    EXPECT_EQ(SHFileOperation(Copy), 0);
    EXPECT_EQ(Content(Home() / "new/dst/sub/b.txt"), "b");
    // Replacing needs a confirmation no one can give.
    SHFILEOPSTRUCT Again{FO_COPY, Text(Home() / "src/a.txt"), Text(Home() / "new/dst"), 0};
    // Being aborted is not an error: the call returns 0, and the flag alone tells that nothing was
    // replaced.
    EXPECT_EQ(SHFileOperation(Again), 0);
    EXPECT_TRUE(Again.fAnyOperationsAborted);
    // A null character separates the sources of one operation; both end up inside the target
    // folder.
    UnicodeString Both = Text(Home() / "src/a.txt") + u'\0' + Text(Home() / "src/sub");
    SHFILEOPSTRUCT Move{FO_MOVE, Both, Text(Home() / "moved"), FOF_NOCONFIRMATION};
    EXPECT_EQ(SHFileOperation(Move), 0);
    EXPECT_EQ(Content(Home() / "moved/a.txt"), "a");
    EXPECT_EQ(Content(Home() / "moved/sub/b.txt"), "b");
    EXPECT_FALSE(std::filesystem::exists(Home() / "src/a.txt"));
    SHFILEOPSTRUCT Rename{FO_RENAME, Text(Home() / "moved/a.txt"), Text(Home() / "moved/c.txt")};
    EXPECT_EQ(SHFileOperation(Rename), 0);
    // Copying a folder into itself would keep finding its own copies, so it is refused.
    SHFILEOPSTRUCT Into{FO_COPY, Text(Home() / "moved"), Text(Home() / "moved/inner"), FOF_NOCONFIRMATION};
    EXPECT_EQ(SHFileOperation(Into), EINVAL);
    SHFILEOPSTRUCT Unconfirmed{FO_DELETE, Text(Home() / "moved"), {}, 0};
    EXPECT_EQ(SHFileOperation(Unconfirmed), 0);
    EXPECT_TRUE(Unconfirmed.fAnyOperationsAborted);
    EXPECT_TRUE(std::filesystem::exists(Home() / "moved"));
    // With FOF_ALLOWUNDO the file goes to the trash, where it still has the content of the a.txt
    // it was renamed from.
    SHFILEOPSTRUCT Trash{FO_DELETE, Text(Home() / "moved/c.txt"), {}, FOF_ALLOWUNDO | FOF_NOCONFIRMATION};
    EXPECT_EQ(SHFileOperation(Trash), 0);
    EXPECT_EQ(Content(Home() / ".local/share/Trash/files/c.txt"), "a");
    SHFILEOPSTRUCT Delete{FO_DELETE, Text(Home() / "moved"), {}, FOF_NOCONFIRMATION};
    EXPECT_EQ(SHFileOperation(Delete), 0);
    EXPECT_FALSE(std::filesystem::exists(Home() / "moved"));
    EXPECT_EQ(SHFileOperation(Delete), ENOENT);
}

TEST_F(OSShell, SpecialFoldersComeFromTheUserDirectories)
{
    // The values use shell quoting: $HOME is replaced and \" stands for a plain quote. The desktop
    // entry names a folder that does not exist.
    Put(Home() / ".config/user-dirs.dirs", "# comment\nXDG_MUSIC_DIR=\"$HOME/Sound \\\"s\\\"\"\n"
                                           "XDG_DESKTOP_DIR=\"/nowhere\"\n");
    std::filesystem::create_directories(Home() / "Sound \"s\"");
    UnicodeString Path;
    EXPECT_TRUE(SHGetSpecialFolderPath(Path, CSIDL_MYMUSIC, false));
    EXPECT_EQ(Path, Text(Home() / "Sound \"s\""));
    EXPECT_TRUE(SHGetSpecialFolderPath(Path, CSIDL_PROFILE, false));
    EXPECT_EQ(Path, Text(Home()));
    EXPECT_TRUE(SHGetSpecialFolderPath(Path, CSIDL_APPDATA, false));
    EXPECT_EQ(Path, Text(Home() / ".config"));
    // Documents is missing in a fresh profile: asking fails until the last argument allows the
    // folder to be created.
    EXPECT_FALSE(SHGetSpecialFolderPath(Path, CSIDL_PERSONAL, false));
    EXPECT_TRUE(SHGetSpecialFolderPath(Path, CSIDL_PERSONAL, true));
    EXPECT_EQ(Path, Text(Home() / "Documents"));
    EXPECT_FALSE(SHGetSpecialFolderPath(Path, CSIDL_DESKTOP, false));
    EXPECT_FALSE(SHGetSpecialFolderPath(Path, 0x77, true));
}

TEST_F(OSShell, ShortcutsAreSymbolicLinks)
{
    Put(Home() / "target.txt");
    // The link's target is relative and must be resolved against the link's own folder, not the
    // current one.
    std::filesystem::create_symlink("target.txt", Home() / "link");
    UnicodeString Target;
    EXPECT_TRUE(ResolveShortcut(Text(Home() / "link"), Target));
    EXPECT_EQ(Target, Text(Home() / "target.txt"));
    EXPECT_FALSE(ResolveShortcut(Text(Home() / "target.txt"), Target));
}

TEST_F(OSShell, ElevationAndPowerAreNotSupported)
{
    errno = 0;
    EXPECT_FALSE(ShellStartElevated(u"/bin/true", u"", false));
    EXPECT_EQ(errno, ENOTSUP);
    EXPECT_FALSE(ExitWindowsEx(EWX_POWEROFF, 0));
    EXPECT_FALSE(SetSystemPowerState(true, false));
    // No stub was called either, so the refusals did not fall back on xdg-open.
    EXPECT_TRUE(Calls().empty());
}
