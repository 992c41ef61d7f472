/*
 * Tests file operations on real files in a test folder: replacing with a backup, copying, moving,
 * deleting, creating folders, finding unique names and searching. It also covers the list of
 * search paths and the system layer whose calls take the names and result conventions of the
 * Windows API. Failures inside a replace are provoked through a hook that is asked before named
 * steps and must be removed afterwards. Search results are sorted before comparison where the
 * directory order is not guaranteed.
 */
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Strings.h"
#include "TestFolder.h"
#include "ZOL.Classes.StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class ZOLFileOperations : public TTestFolder
{};

// Collects full names in the order in which the enumeration reports them, so tests of the visiting
// order can use the result directly. The name is taken inside the callback and AInfo itself is not
// kept.
std::vector<UnicodeString> Names(const UnicodeString& AFolder, const UnicodeString& AFilter,
                                 TZOLFindFileObjects AObjects, bool ARecursive)
{
    std::vector<UnicodeString> Result;
    zoEnumFiles(
        AFolder, AFilter, AObjects,
        [&](TZOLFindFileInfo* AInfo) { Result.push_back(AInfo->GetFullFileName()); }, ARecursive);
    return Result;
}

} // namespace

TEST_F(ZOLFileOperations, ReplaceKeepsTheOldFileAsBackupAndItsPermissions)
{
    Put("target", "old");
    Put("source", "new");
    // The target gets narrow permissions so that the check below can tell them from those the new
    // source file brings along. The replaced file must keep the target's 0600.
    ASSERT_EQ(chmod(UTF8Encode(At("target")).c_str(), 0600), 0);
    EXPECT_TRUE(zoReplaceFile(At("source"), At("target"), At("target.bak")));
    EXPECT_EQ(Content("target"), "new");
    EXPECT_EQ(Content("target.bak"), "old");
    EXPECT_FALSE(Exists("source"));
    EXPECT_EQ(fs::status(FRoot / "target").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // An older backup goes; without a backup name none is made.
    Put("source", "newer");
    EXPECT_TRUE(zoReplaceFile(At("source"), At("target"), At("target.bak")));
    EXPECT_EQ(Content("target.bak"), "new");
    Put("source", "newest");
    // Without a backup name the existing target.bak is left alone and still holds "new" from the
    // previous replace.
    EXPECT_TRUE(zoReplaceFile(At("source"), At("target")));
    EXPECT_EQ(Content("target"), "newest");
    EXPECT_EQ(Content("target.bak"), "new");
}

TEST_F(ZOLFileOperations, ReplaceOfAMissingTargetMoves)
{
    Put("source", "new");
    EXPECT_TRUE(zoReplaceFile(At("source"), At("target"), At("target.bak")));
    EXPECT_EQ(Content("target"), "new");
    EXPECT_FALSE(Exists("target.bak"));
    EXPECT_FALSE(Exists("source"));
    // The source was moved away by the first call, so this one fails and must leave the target as
    // it is.
    EXPECT_FALSE(zoReplaceFile(At("source"), At("target"), At("target.bak")));
    EXPECT_EQ(Content("target"), "new");
}

TEST_F(ZOLFileOperations, ReplaceThatFailsAtAnyStepLeavesTheTargetWhole)
{
    for (const char* FailingStep : {"flush", "unlink-backup", "rename"}) {
        Put("target", "old");
        Put("source", "new");
        // The hook returns false for the step that should fail and true for the others. It
        // captures FailingStep by reference, so it is removed before the loop moves on, and also
        // before Content is read. Both files are written again on each round because an earlier
        // round may have used them up.
        SetFileOperationFaultHook([&](const char* AStep) { return std::string_view(AStep) != FailingStep; });
        EXPECT_FALSE(zoReplaceFile(At("source"), At("target"), At("target.bak"))) << FailingStep;
        SetFileOperationFaultHook(nullptr);
        EXPECT_EQ(Content("target"), "old") << FailingStep;
    }
    // Without a second link the backup is copied.
    SetFileOperationFaultHook([](const char* AStep) { return std::string_view(AStep) != "link-backup"; });
    // The replace still succeeds when the hard link for the backup cannot be made. The backup must
    // hold the old content, so the copy has to be taken before the new file lands on the target.
    EXPECT_TRUE(zoReplaceFile(At("source"), At("target"), At("target.bak")));
    SetFileOperationFaultHook(nullptr);
    EXPECT_EQ(Content("target"), "new");
    EXPECT_EQ(Content("target.bak"), "old");
}

TEST_F(ZOLFileOperations, CopyAndMove)
{
    Put("a", "data");
    Put("b", "other");
    // The third argument forbids overwriting: with true an existing destination makes the copy
    // fail and stay unchanged, with false it is replaced.
    EXPECT_FALSE(zoCopyFile(At("a"), At("b"), true));
    EXPECT_EQ(Content("b"), "other");
    EXPECT_TRUE(zoCopyFile(At("a"), At("b"), false));
    EXPECT_EQ(Content("b"), "data");
    EXPECT_TRUE(zoCopyFile(At("a"), At("c"), true));
    EXPECT_EQ(Content("c"), "data");
    // Copying a file onto itself must not empty it.
    EXPECT_FALSE(zoCopyFile(At("a"), At("a"), false));
    EXPECT_EQ(Content("a"), "data");
    EXPECT_FALSE(zoCopyFile(At("missing"), At("d"), false));
    EXPECT_FALSE(Exists("d"));

    // Moving never overwrites, so it fails while b exists, and the source stays in place for the
    // next move.
    EXPECT_FALSE(zoMoveFile(At("a"), At("b")));
    EXPECT_TRUE(zoMoveFile(At("a"), At("moved")));
    EXPECT_EQ(Content("moved"), "data");
    EXPECT_FALSE(Exists("a"));
}

TEST_F(ZOLFileOperations, DeleteFilesGoesOnAfterAFailure)
{
    Put("one");
    Put("three");
    std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    // The missing "two" stands between two real files, so the deletion of "three" shows that the
    // loop went on. One failure makes the whole result false, and an empty list counts as success.
    for (const char* Name : {"one", "two", "three"})
        Files->Add(At(Name));
    EXPECT_FALSE(zoDeleteFiles(Files.get()));
    EXPECT_FALSE(Exists("one"));
    EXPECT_FALSE(Exists("three"));
    Files->Clear();
    EXPECT_TRUE(zoDeleteFiles(Files.get()));
}

TEST_F(ZOLFileOperations, ForceDirectories)
{
    // All missing levels are created, with or without a trailing slash, and a folder that already
    // exists counts as success.
    EXPECT_TRUE(zoForceDirectories(At("a/b/c/")));
    EXPECT_TRUE(fs::is_directory(FRoot / "a/b/c"));
    EXPECT_TRUE(zoForceDirectories(At("a/b")));
    // Here the last part is taken as a file name, so only x/y is created and no file appears.
    EXPECT_TRUE(zoForceFileDirectories(At("x/y/file.txt")));
    EXPECT_TRUE(fs::is_directory(FRoot / "x/y"));
    EXPECT_FALSE(Exists("x/y/file.txt"));
    EXPECT_FALSE(zoForceDirectories(u""));
    Put("file");
    // A regular file stands where a parent folder is needed, so the call fails. An empty path
    // fails as well.
    EXPECT_FALSE(zoForceDirectories(At("file/sub")));
}

TEST_F(ZOLFileOperations, UniqueFileNames)
{
    Put("a.txt");
    Put("a (2).txt");
    Put("name");
    // The number goes before the extension and counts up from 2. With "a.txt" and "a (2).txt"
    // taken, the next free name is "a (3).txt". A name that is still free comes back unchanged.
    EXPECT_EQ(zoMakeUniqueFileName(At("a.txt")), At("a (3).txt"));
    EXPECT_EQ(zoMakeUniqueFileName(At("name")), At("name (2)"));
    EXPECT_EQ(zoMakeUniqueFileName(At("free.txt")), At("free.txt"));
}

TEST_F(ZOLFileOperations, SearchFiltersByKindAndExtension)
{
    Put("a.MP3");
    Put("b.mp3.txt");
    Put(".hidden.mp3");
    fs::create_directory(FRoot / "c.mp3");
    // The named pipe matches the filter by name but is neither a file nor a folder, so it must
    // appear in neither result.
    ASSERT_EQ(mkfifo(UTF8Encode(At("pipe.mp3")).c_str(), 0600), 0);
    std::vector<UnicodeString> Found = Names(Root(), u"*.mp3;", {TZOLFindFileObject::ffoFile}, false);
    std::sort(Found.begin(), Found.end());
    // The extension is compared without regard to case and only at the end of the name, so a.MP3
    // is found and b.mp3.txt is not. Hidden files are included.
    EXPECT_EQ(Found, (std::vector<UnicodeString>{Root() + u".hidden.mp3", Root() + u"a.MP3"}));
    EXPECT_EQ(Names(Root(), u"*.mp3;", {TZOLFindFileObject::ffoFolder}, false),
              std::vector<UnicodeString>{Root() + u"c.mp3"});

    // A bogus non-null pointer shows that a failed search sets the variable to null. It is never
    // dereferenced. The first search fails because the empty set asks for no kind of object.
    TZOLFindFileInfo* Info = reinterpret_cast<TZOLFindFileInfo*>(1);
    EXPECT_FALSE(zoFindFirst(Root(), {}, Info));
    EXPECT_EQ(Info, nullptr);
    EXPECT_FALSE(zoFindFirst(At("missing/"), {TZOLFindFileObject::ffoFile}, Info));
    EXPECT_TRUE(Names(At("missing"), u"", {TZOLFindFileObject::ffoFile}, true).empty());
    ASSERT_TRUE(zoFindFirst(Root(), u"", u"a.*", {TZOLFindFileObject::ffoFile}, Info));
    EXPECT_EQ(Info->FileName, u"a.MP3");
    EXPECT_EQ(Info->FilePath, Root());
    // An info from a successful search belongs to the caller until zoFindClose, which also sets
    // the variable to null.
    zoFindClose(Info);
    EXPECT_EQ(Info, nullptr);
}

TEST_F(ZOLFileOperations, FindFileGivesTheStoredNameAndSize)
{
    Put("Song.ogg", "12345");
    UnicodeString FullName;
    Int64 Size = 0;
    // Both outputs are optional, as the calls below without them show. The lookup respects case,
    // so "song.ogg" does not find "Song.ogg".
    EXPECT_TRUE(zoFindFile(At("Song.ogg"), &FullName, &Size));
    EXPECT_EQ(FullName, At("Song.ogg"));
    EXPECT_EQ(Size, 5);
    EXPECT_FALSE(zoFindFile(At("song.ogg")));
    EXPECT_TRUE(zoFindFile(At("Song.ogg")));
}

TEST_F(ZOLFileOperations, RecursiveEnumerationVisitsSubfoldersFirstAndSurvivesLinkLoops)
{
    Put("top.txt");
    Put("sub/inner.txt");
    Put("sub/deeper/deep.txt");
    // Both links point back to a folder above them, so following them blindly would never end or
    // would report files again. Exactly three results prove that each file is visited once.
    fs::create_directory_symlink(FRoot, FRoot / "sub/loop");
    fs::create_directory_symlink(FRoot / "sub", FRoot / "sub/deeper/back");
    std::vector<UnicodeString> Found = Names(Root(), u"*.txt;", {TZOLFindFileObject::ffoFile}, true);
    ASSERT_EQ(Found.size(), 3u);
    EXPECT_EQ(Found[0], At("sub/deeper/deep.txt"));
    EXPECT_EQ(Found[1], At("sub/inner.txt"));
    EXPECT_EQ(Found[2], At("top.txt"));

    struct TCollector
    {
        std::vector<UnicodeString> Files;
        void Add(const UnicodeString& AFileName) { Files.push_back(AFileName); }
    } Collector;
    // This overload has no recursion argument and stays in the given folder: deeper/deep.txt is
    // not reported, and neither is the link named loop. The missing trailing slash on "sub" does
    // no harm.
    zoEnumFiles(At("sub"), u"", TZOLFileNameMethod(&Collector, &TCollector::Add));
    EXPECT_EQ(Collector.Files, std::vector<UnicodeString>{At("sub/inner.txt")});
}

TEST(ZOLSearchPaths, TextFormAndChanges)
{
    std::unique_ptr<TZOLSearchPaths> Paths(TZOLSearchPaths::Create());
    Integer Changes = 0;
    struct TCounter
    {
        Integer* Count;
        void Changed(TObject*) { ++*Count; }
    } Counter{&Changes};
    Paths->SetOnChange(TNotifyEvent(&Counter, &TCounter::Changed));
    // Each item starts with a digit for the recursive flag, followed by the path. The empty item
    // between the semicolons is dropped and "/music" gets a trailing slash, which leaves two
    // entries. The whole assignment raises a single change event.
    Paths->Assign(u"1/music;;0/inbox/");
    EXPECT_EQ(Changes, 1);
    ASSERT_EQ(Paths->GetCount(), 2);
    EXPECT_EQ(Paths->GetPath(0), u"/music/");
    EXPECT_TRUE(Paths->GetRecursive(0));
    EXPECT_EQ(Paths->GetPath(1), u"/inbox/");
    EXPECT_FALSE(Paths->GetRecursive(1));
    // An index past the end gives an empty string instead of an exception.
    EXPECT_EQ(Paths->GetPath(2), u"");
    EXPECT_EQ(Paths->ToString(), u"1/music/;0/inbox/");

    // The comparison ignores case, and a file in a subfolder of a recursive path is contained. The
    // root "/" also counts, although it is not in the list itself.
    EXPECT_TRUE(Paths->Contains(u"/Music/Sub/x.mp3"));
    EXPECT_TRUE(Paths->Contains(u"/"));
    EXPECT_FALSE(Paths->Contains(u"/other/"));

    // GetPaths builds a new list that the caller has to free, hence the unique_ptr.
    std::unique_ptr<TZOLStringList> Folders(Paths->GetPaths());
    EXPECT_EQ(Folders->ToArray(), (std::vector<UnicodeString>{u"/music/", u"/inbox/"}));
    std::unique_ptr<TZOLSearchPaths> Copy(TZOLSearchPaths::Create());
    Copy->Assign(Paths.get());
    EXPECT_EQ(Copy->ToString(), Paths->ToString());
    Paths->Delete(0);
    // Deleting an index that does not exist does nothing and raises no event, so the count rises
    // from 1 to 2 through the first Delete alone.
    Paths->Delete(5);
    EXPECT_EQ(Changes, 2);
    Paths->Clear();
    EXPECT_EQ(Paths->ToString(), u"");
    EXPECT_EQ(Changes, 3);
}

// The system layer's listing and replacing

TEST_F(ZOLFileOperations, MasksMatchLikeTheSystemsSearch)
{
    for (const char* Name : {"a.txt", "ab.txt", "b[1].txt", "noext"})
        Put(Name);
    // Returns the sorted names for a mask, or an empty list when FindFirstFile finds nothing. The
    // first entry arrives with the handle, so the loop has to store it before asking for the next.
    auto Matches = [this](std::string_view AMask) {
        std::vector<UnicodeString> Names;
        TOSFindData Data;
        const THandle Handle = FindFirstFile(At(AMask), Data);
        if (Handle == INVALID_HANDLE_VALUE) return Names;
        do
            Names.push_back(Data.FileName);
        while (FindNextFile(Handle, Data));
        // ENOENT marks the regular end of the listing, as opposed to a read error. It is checked
        // before FindClose, which could change errno.
        EXPECT_EQ(errno, ENOENT);
        FindClose(Handle);
        std::sort(Names.begin(), Names.end());
        return Names;
    };
    using TNames = std::vector<UnicodeString>;
    EXPECT_EQ(Matches("*"), (TNames{u".", u"..", u"a.txt", u"ab.txt", u"b[1].txt", u"noext"}));
    // As on Windows, "*.*" also matches names without a dot, such as noext.
    EXPECT_EQ(Matches("*.*"), Matches("*"));
    EXPECT_EQ(Matches("?.txt"), TNames{u"a.txt"});
    EXPECT_EQ(Matches("a*.t?t"), (TNames{u"a.txt", u"ab.txt"}));
    // Square brackets are ordinary characters here and not a character set as in shell patterns,
    // so the mask finds the file of exactly that name. Case matters, unlike on Windows, and so
    // "A.TXT" finds nothing.
    EXPECT_EQ(Matches("b[1].txt"), TNames{u"b[1].txt"});
    EXPECT_EQ(Matches("A.TXT"), TNames{});
    EXPECT_EQ(Matches("missing/*"), TNames{});
}

TEST_F(ZOLFileOperations, FindDataDescribesTheEntry)
{
    Put("file", "12345");
    fs::create_symlink(FRoot / "nowhere", FRoot / "dangling");
    TOSFindData Data;
    const THandle Handle = FindFirstFile(At("file"), Data);
    ASSERT_NE(Handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Data.Size, 5u);
    EXPECT_EQ(Data.Attributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(Handle);
    // A link whose target is missing is still listed. It cannot be described through its target,
    // so it is marked with the system attribute.
    const THandle Dangling = FindFirstFile(At("dangling"), Data);
    ASSERT_NE(Dangling, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Data.Attributes, FILE_ATTRIBUTE_SYSTEM);
    FindClose(Dangling);
    EXPECT_FALSE(FindNextFile(INVALID_HANDLE_VALUE, Data));
}

TEST_F(ZOLFileOperations, SystemReplaceNeedsAnExistingFile)
{
    Put("source");
    // errno is cleared first so that the ENOENT below must come from this call. Unlike
    // zoReplaceFile, which moves the source when the target is missing, this one fails and leaves
    // the source in place.
    errno = 0;
    EXPECT_FALSE(ReplaceFile(At("missing"), At("source"), At("backup")));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(Exists("source"));
    fs::create_directory(FRoot / "folder");
    // A folder cannot be replaced by a file, even without a backup name.
    EXPECT_FALSE(ReplaceFile(At("folder"), At("source"), {}));
    EXPECT_TRUE(CreateDirectory(At("new")));
    EXPECT_FALSE(CreateDirectory(At("new")));
    // MoveFile renames folders as well as files.
    EXPECT_TRUE(MoveFile(At("new"), At("renamed")));
    EXPECT_TRUE(fs::is_directory(FRoot / "renamed"));
}
