/*
 * Checks how links, programs, folders and file operations are handed to the desktop, using stub
 * programs in place of real ones. A test calls a shell function and then compares Calls(), the
 * argument lists the stubs were started with, or LogTexts(), the texts written to the log. Files
 * are made below Home(), so expected paths are built from it too. Links, addresses and folders are
 * checked right after the call, while a directly started program is waited for with
 * CallsAfterWaiting().
 */
#include "ZOL.Utils.Shell.h"

#include "TestLogProfile.h"
#include "TestLoop.h"

#include "OS.Shell.h"
#include "RTL.FormatSettings.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Registry.h"

#include <cerrno>
#include <memory>

namespace {

using Args = std::vector<std::string>;

class ZOLShell : public TTestLogProfile
{
protected:
    // The texts of the log's entries, after the thread, time and kind fields.
    [[nodiscard]] std::vector<std::string> LogTexts() const
    {
        // Relies on the marker being in each line. The marker is 9 characters long, and the count
        // is one less than what follows it, which drops the line's last character: for a marker at
        // 0 and a line of 12 characters, characters 9 and 10 are kept.
        std::vector<std::string> Result;
        std::istringstream Lines(LogContent());
        for (std::string Line; std::getline(Lines, Line);)
            Result.push_back(
                Line.substr(Line.find("D/Shell:\t") + 9, Line.size() - Line.find("D/Shell:\t") - 10));
        return Result;
    }
    [[nodiscard]] std::vector<std::vector<std::string>> CallsAfterWaiting(size_t ACount) const
    {
        // Polls up to 500 times with 10 ms between, about five seconds. On a timeout it returns
        // what has arrived, so the caller's comparison fails and shows the difference.
        for (int I = 0; I < 500 && Calls().size() < ACount; ++I)
            Sleep(10);
        return Calls();
    }
    [[nodiscard]] std::unique_ptr<TZOLStringList> List(std::initializer_list<UnicodeString> ANames) const
    {
        // The caller owns the list. Tests pass get() of the temporary, which lives until the end
        // of the full expression and so outlasts the call that reads it.
        std::unique_ptr<TZOLStringList> Result(TZOLStringList::Create());
        for (const UnicodeString& Name : ANames)
            Result->Add(Name);
        return Result;
    }
};

} // namespace

TEST_F(ZOLShell, LinksOpenAsAddressesOrDocuments)
{
    Put(Home() / "doc.txt");
    // The scheme matches in either case and is passed on as typed. The `$(id)` and `&` must arrive
    // unchanged in a single argument, which shows that no command shell expands them.
    const std::pair<UnicodeString, std::string> Cases[] = {
        {u"mailto:x", "mailto:x"},
        {u"Mailto:x", "Mailto:x"},
        {u"https://example.org/?a=1&b=$(id)", "https://example.org/?a=1&b=$(id)"},
        {Text(Home() / "doc.txt"), (Home() / "doc.txt").string()},
    };
    for (const auto& [Link, Argument] : Cases) {
        EXPECT_TRUE(ShellOpenLink(Link, u"ignored")) << Argument;
        ASSERT_FALSE(Calls().empty());
        // No waiting here: the stub's call has to be on record when ShellOpenLink returns. Only
        // the latest call is compared, since earlier cases stay in the list.
        EXPECT_EQ(Calls().back(), Args{Argument});
    }
    EXPECT_FALSE(ShellOpenLink(u"", {}));
}

// Links come from skins: opening one must never start a program.
TEST_F(ZOLShell, LinksThatNameProgramsAreRefused)
{
    Put(Home() / "run.sh", "#!/bin/sh\ntouch ran\n");
    // The execute permission is what makes this file a program and not a document.
    chmod((Home() / "run.sh").c_str(), 0755);
    Put(Home() / "app.desktop", "[Desktop Entry]\nExec=touch ran\n");
    // Covers a script, a system program by path and by bare name, the opener itself, a desktop
    // entry and two file URLs. In the last one the scheme is in capitals and %73 is an escaped
    // "s", so the check has to see /bin/sh after decoding.
    for (const UnicodeString& Link :
         {Text(Home() / "run.sh"), UnicodeString(u"/bin/sh"), UnicodeString(u"sh"),
          UnicodeString(u"xdg-open"), Text(Home() / "app.desktop"), u"file://" + Text(Home() / "run.sh"),
          UnicodeString(u"FILE:///bin/%73h")})
        EXPECT_FALSE(ShellOpenLink(Link, u"-c 'touch ran'")) << UTF8Encode(Link);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(LogTexts().empty());
}

TEST_F(ZOLShell, ProgramsStartWithTheirParametersAndAreLogged)
{
    const UnicodeString Stub = Text(FRoot / "bin/xdg-open");
    EXPECT_TRUE(ShellOpen(Stub, u"a \"b c\""));
    // The quotes group words and are then removed, so `a "b c"` gives two arguments. The program
    // runs on its own, hence the wait before the next step adds another call.
    EXPECT_EQ(CallsAfterWaiting(1), (std::vector<Args>{{"a", "b c"}}));
    EXPECT_TRUE(ShellOpenUrl(u"https://h"));
    PutStub("xdg-open", 1);
    EXPECT_FALSE(ShellOpenUrl(u"https://g"));
    // ShellOpenUrl goes through ShellOpen, so one URL leaves two entries, the inner one first.
    // Results are logged as -1 for true and 0 for false.
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"ShellOpen(" + UTF8Encode(Stub) + ",a \"b c\")=-1",
                                                    "ShellOpen(https://h,)=-1", "ShellOpenUrl(https://h)=-1",
                                                    "ShellOpen(https://g,)=0", "ShellOpenUrl(https://g)=0"}));
}

TEST_F(ZOLShell, AddressesWithoutSchemeGetHttps)
{
    std::filesystem::create_directories(Home() / "h2");
    ShellOpenAddress(u"h1");
    ShellOpenAddress(Text(Home() / "h2"));
    ShellOpenAddress(u"ftp://x");
    ShellOpenAddress(u"");
    EXPECT_EQ(Calls(), (std::vector<Args>{{"https://h1"}, {(Home() / "h2").string()}, {"ftp://x"}}));
}

TEST_F(ZOLShell, ShellExecuteOpensTheLinkOnTheMainThreadLater)
{
    ShellExecute(u"https://later");
    // Must be checked before pumping: the call only queues the work, and PumpUntil lets the main
    // thread carry it out.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(PumpUntil([&] { return !Calls().empty(); }));
    EXPECT_EQ(Calls(), (std::vector<Args>{{"https://later"}}));
}

TEST_F(ZOLShell, ShowingAFileAsksTheFileManagerElseOpensItsFolder)
{
    Put(Home() / "a b.txt");
    EXPECT_TRUE(ShellOpenFolderAndSelect(Text(Home() / "a b.txt")));
    // A missing file still opens the folder it would be in, and an address opens as a link. Only
    // the empty name fails.
    EXPECT_TRUE(ShellOpenFolderAndSelect(Text(Home() / "missing.txt")));
    EXPECT_TRUE(ShellOpenFolderAndSelect(u"https://x"));
    EXPECT_FALSE(ShellOpenFolderAndSelect(u""));
    EXPECT_EQ(Calls(), (std::vector<Args>{{Home().string()}, {Home().string()}, {"https://x"}}));

    // With gdbus and a session bus address in place, the file manager is asked instead of opening
    // the folder. The three earlier calls remain recorded, so the test looks at the last one.
    PutStub("gdbus", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    EXPECT_TRUE(ShellOpenFolderAndSelect(Text(Home() / "a b.txt")));
    const Args Call = Calls().back();
    EXPECT_NE(std::find(Call.begin(), Call.end(), "org.freedesktop.FileManager1.ShowItems"), Call.end());
    // The argument is a list holding one file URI. The home path is escaped by ShellEscapePath
    // because its characters depend on the machine, while the space in "a b.txt" must become %20.
    EXPECT_NE(std::find(Call.begin(), Call.end(),
                        "['file://" + UTF8Encode(ShellEscapePath(Text(Home()))) + "/a%20b.txt']"),
              Call.end());
}

TEST_F(ZOLShell, ElevationAndShutdownAreNotSupported)
{
    // Elevation raises, while the shutdown functions return false for each mode tried. None of
    // them may start a program on the way.
    EXPECT_THROW(ShellExecuteAsAdmin(u"/bin/true", u"", true), EOSError);
    EXPECT_FALSE(zoEnableShutdownPrivilege());
    for (Integer Mode = 0; Mode <= 5; ++Mode)
        EXPECT_FALSE(zoShutdown(Mode)) << Mode;
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ZOLShell, FileListsEndEachNameWithAZero)
{
    // The trailing slash of "bc/" is dropped. The length 5 is given because the text contains
    // zeros: 1 + 1 + 2 + 1. An empty list gives an empty text without a zero.
    EXPECT_EQ(zoShellMakeFileList(List({u"a", u"bc/"}).get()), UnicodeString(u"a\0bc\0", 5));
    EXPECT_EQ(zoShellMakeFileList(List({}).get()), u"");
}

TEST_F(ZOLShell, FileOperationsReportResultCodes)
{
    Put(Home() / "a.txt", "a");
    EXPECT_EQ(zoShellFileOperation(zoShellMakeFileList(List({Text(Home() / "a.txt")}).get()),
                                   Text(Home() / "b.txt"), 1, 4),
              S_OK);
    // Operation 1 leaves the source in place, and a.txt is used again further down.
    EXPECT_EQ(Content(Home() / "b.txt"), "a");
    // Deleting for good needs a confirmation.
    EXPECT_EQ(zoShellFileOperation(zoShellMakeFileList(List({Text(Home() / "b.txt")}).get()), {}, 2, 2),
              E_ABORT);
    // The aborted call above must have left b.txt alone, or this one would report a missing file.
    EXPECT_EQ(zoShellFileOperation(zoShellMakeFileList(List({Text(Home() / "b.txt")}).get()), {}, 2, 4),
              S_OK);
    EXPECT_FALSE(std::filesystem::exists(Home() / "b.txt"));
    // This is Windows error 2, file not found, in HRESULT form. The unknown operation 9 below is
    // reported the same way with EINVAL in the low bits.
    EXPECT_EQ(zoShellFileOperation(zoShellMakeFileList(List({Text(Home() / "none")}).get()), {}, 2, 4),
              HRESULT(0x80070002u));
    EXPECT_EQ(zoShellFileOperation(zoShellMakeFileList(List({Text(Home() / "a.txt")}).get()),
                                   Text(Home() / "c.txt"), 3, 0),
              S_OK);
    EXPECT_EQ(zoShellFileOperation(zoShellMakeFileList(List({Text(Home() / "c.txt")}).get()), {}, 9, 0),
              HRESULT(0x80070000u | EINVAL));
}

TEST_F(ZOLShell, TheRecycleBinMovesToTheTrashAndKeepsItsLastResult)
{
    Put(Home() / "x.mp3", "x");
    Put(Home() / "y.mp3", "y");
    EXPECT_EQ(TZOLRecycleBin::Delete(List({Text(Home() / "x.mp3"), Text(Home() / "y.mp3")}).get()), S_OK);
    EXPECT_EQ(Content(Home() / ".local/share/Trash/files/y.mp3"), "y");
    // The trash keeps a file in "files" and its record in "info", so a move without the record
    // would be incomplete.
    EXPECT_TRUE(std::filesystem::exists(Home() / ".local/share/Trash/info/x.mp3.trashinfo"));
    // x.mp3 has already gone to the trash, so this fails, and LastResult() has to replace the
    // earlier S_OK with the failure.
    EXPECT_EQ(TZOLRecycleBin::Delete(Text(Home() / "x.mp3")), HRESULT(0x80070002u));
    EXPECT_EQ(TZOLRecycleBin::LastResult(), HRESULT(0x80070002u));
}

TEST_F(ZOLShell, SpecialFoldersEndWithADelimiterAndFallBackToTheTemporaryFolder)
{
    std::filesystem::create_directories(Home() / "Music");
    EXPECT_EQ(zoShellGetMyMusic(), Text(Home() / "Music/"));
    EXPECT_EQ(zoShellGetUserProfile(), Text(Home()) + u"/");
    EXPECT_EQ(zoShellGetAppData(), Text(Home() / ".config/"));
    // Only Music was created by this test. Documents, the desktop and the unknown number 0x77 give
    // the temporary folder.
    EXPECT_EQ(zoShellGetMyDocuments(), zoGetTempPath());
    EXPECT_EQ(zoShellGetDesktop(), zoGetTempPath());
    EXPECT_EQ(zoShellGetSpecialFolder(0x77), zoGetTempPath());
}

TEST_F(ZOLShell, OnlyLnkShortcutsResolve)
{
    Put(Home() / "song.mp3");
    // The link target is relative, yet the result must be the full path. The extension matches in
    // either case. A symlink named .url, a regular file named .lnk and a bare "lnk" are refused.
    std::filesystem::create_symlink("song.mp3", Home() / "a.LNK");
    std::filesystem::create_symlink("song.mp3", Home() / "a.url");
    Put(Home() / "plain.lnk");
    UnicodeString Target;
    EXPECT_TRUE(zoShellResolveLink(Text(Home() / "a.LNK"), Target));
    EXPECT_EQ(Target, Text(Home() / "song.mp3"));
    EXPECT_FALSE(zoShellResolveLink(Text(Home() / "a.url"), Target));
    EXPECT_FALSE(zoShellResolveLink(Text(Home() / "plain.lnk"), Target));
    EXPECT_FALSE(zoShellResolveLink(u"lnk", Target));
}

TEST_F(ZOLShell, HiddenFilesShowWhenTheSettingIsOne)
{
    // Without the value the answer is false, so this has to come before the value is written.
    EXPECT_FALSE(zoShellShowsHiddenFiles());
    const HKEY Key = zoRegCreateKey(HKEY_CURRENT_USER,
                                    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
    const Cardinal One = 1;
    ASSERT_EQ(RegSetValueEx(Key, u"Hidden", REG_DWORD, &One, 4), ERROR_SUCCESS);
    zoRegCloseKey(Key);
    EXPECT_TRUE(zoShellShowsHiddenFiles());
}

TEST_F(ZOLShell, FormatSettingsResetToTheUsersLocale)
{
    // The settings are shared by the whole process, so they are saved and put back. The mark '#'
    // shows that the reset really replaces the separator, and comparing with fresh settings keeps
    // the test independent of the machine's locale.
    const TFormatSettings Saved = FormatSettings();
    FormatSettings().DecimalSeparator = u'#';
    zoResetFormatSettings();
    EXPECT_EQ(FormatSettings().DecimalSeparator, TFormatSettings::Create().DecimalSeparator);
    FormatSettings() = Saved;
}
