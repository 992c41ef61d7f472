/*
 * Checks playlist entries, the summary stored with a list, the translation of file names between a
 * playlist and its base folders, safe replacement of a playlist on disk, and the order of the
 * format registry. Small reader and writer subclasses fill in the format-specific methods, so the
 * shared behaviour of the base classes can be run without a real format. The reader tests replace
 * the file-exists hook with a lookup in ExistingFiles, and the writer tests work in a temporary
 * folder and compare its contents after each save. A writer fills a temporary file first, and only
 * Commit puts it in the place of the playlist.
 */
#include "QUD.Playlists.h"

#include "QUD.FileOps.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.Encodings.h"

#include "RTL.FormatSettings.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>

namespace {

// ---- The entry ----

class TFlagWatchingItem final : public TQUDPlaylistItem
{
    RTL_CLASS_INLINE(TFlagWatchingItem, TQUDPlaylistItem)
public:
    TFlagWatchingItem() = default;
    // Flags in the order they were reported, repeats included.
    std::vector<Integer> Flags;

protected:
    void DoFlagChanged(Integer AFlag) override { Flags.push_back(AFlag); }
};

TEST(PlaylistItem, ANewItemTakesPartInPlaybackAndAURLNameSetsTheURLBit)
{
    std::unique_ptr<TFlagWatchingItem> Item(TFlagWatchingItem::Create());
    EXPECT_TRUE(Item->HasFlag(TQUDPlaylistItem::FlagPlayback));
    Item->SetFileName(u"http://radio.example/stream");
    EXPECT_TRUE(Item->HasFlag(TQUDPlaylistItem::FlagURL));
    Item->SetFileName(u"/Music/a.mp3");
    EXPECT_FALSE(Item->HasFlag(TQUDPlaylistItem::FlagURL));
    // DoFlagChanged passes the flag but not its new state, so a flag that is switched on and later
    // off appears twice with the same number.
    EXPECT_EQ(Item->Flags, (std::vector<Integer>{4, 16, 16}));
}

TEST(PlaylistItem, ANameChangeForgetsTheFormatAndTheHash)
{
    std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
    Item->SetFileName(u"/Music/a.mp3");
    // The format has to be set after the name, because each name change discards it.
    Item->SetFileFormat(u"MP3");
    const Cardinal Hash = Item->GetFileNameHash();
    Item->SetFileName(u"/Music/b.flac");
    EXPECT_EQ(Item->StoredFileFormat(), u"");
    // With no stored format the answer comes from the extension, in upper case.
    EXPECT_EQ(Item->GetFileFormat(), u"FLAC");
    // The first hash was already asked for, so a value kept from that call must not survive the
    // new name.
    EXPECT_NE(Item->GetFileNameHash(), Hash);
}

TEST(PlaylistItem, TheNameHashIsLookup3OfTheLowerCasedUTF16Bytes)
{
    // lookup3's own published vector, through the hash the items use.
    const std::string Vector = "Four score and seven years ago";
    // Update continues from the state it is given, so it has to be set to 0 before each separate
    // text. That is also why it is reset further down.
    TZOLHashState State = 0;
    TZOLHashBobJenkins::Update(State, Vector.data(), Cardinal(Vector.size()));
    EXPECT_EQ(Cardinal(State), 0x17770551u);

    // "ab" and a small a-umlaut as little-endian UTF-16, six bytes without a terminator. The hash
    // of the upper-case name must equal the hash of exactly these bytes.
    const char Bytes[] = {'a', 0, 'b', 0, static_cast<char>(0xE4), 0};
    State = 0;
    TZOLHashBobJenkins::Update(State, Bytes, sizeof(Bytes));
    EXPECT_EQ(TQUDPlaylistItem::HashFileName(u"AB\u00C4"), Cardinal(State));
    // The character after the folder takes two UTF-16 units. Lower-casing has to leave the pair
    // intact while it still folds the letters around it.
    EXPECT_EQ(TQUDPlaylistItem::HashFileName(u"/MUSIC/\U0001D400.mp3"),
              TQUDPlaylistItem::HashFileName(u"/music/\U0001D400.MP3"));

    std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
    // An entry without a name reports 0.
    EXPECT_EQ(Item->GetFileNameHash(), 0u);
}

TEST(PlaylistItem, CloneGivesAPlainRecordWithTheValues)
{
    std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
    Item->SetFileName(u"/Music/a.mp3");
    Item->SetValue(qivTitle, u"Song");
    Item->SetCustom(u"plug-in data");
    Item->StreamInfo.Duration = 215000;
    std::unique_ptr<TQUDCustomFileInfo> Copy(Item->Clone());
    // Compares the exact class, since a cast to the base would also accept a playlist entry. Clone
    // therefore drops down to the plain record and carries only what that record can hold.
    EXPECT_EQ(Copy->ClassType(), TQUDCustomFileInfo::StaticClass());
    EXPECT_EQ(Copy->GetFileName(), u"/Music/a.mp3");
    EXPECT_EQ(Copy->GetValue(qivTitle), u"Song");
    EXPECT_EQ(Copy->StreamInfo.Duration, 215000u);
}

TEST(PlaylistItem, AssignCarriesTheEntrysOwnFields)
{
    std::unique_ptr<TQUDPlaylistItem> Source(TQUDPlaylistItem::Create());
    Source->SetFileName(u"/Music/a.mp3");
    Source->SetFileFormat(u"MPEG");
    Source->SetCustom(u"x");
    // A new entry has this flag switched on, so it is switched off here. Otherwise the check on
    // the target would pass even if flags were not copied.
    Source->SetFlag(TQUDPlaylistItem::FlagPlayback, false);
    std::unique_ptr<TQUDPlaylistItem> Target(TQUDPlaylistItem::Create());
    Target->Assign(Source.get());
    EXPECT_EQ(Target->StoredFileFormat(), u"MPEG");
    EXPECT_EQ(Target->GetCustom(), u"x");
    EXPECT_FALSE(Target->HasFlag(TQUDPlaylistItem::FlagPlayback));
}

// ---- The summary ----

std::vector<UnicodeString> LinesOf(TZOLIniFileSection* ASection)
{
    return ASection->ToArray();
}

TEST(PlaylistSummary, ANamedSummaryAtItsDefaultsSavesSevenLines)
{
    TQUDPlaylistSummary Summary;
    Summary.Name = u"x";
    std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(u"S"));
    Summary.SaveToSection(Section.get());
    // These seven lines are written even at their defaults. Other fields, such as the file count
    // or the sorting template, appear only when they hold something.
    EXPECT_EQ(LinesOf(Section.get()),
              (std::vector<UnicodeString>{u"ID=", u"Name=x", u"NameIsAutoSet=0", u"PlaybackCursor=-1",
                                          u"PlaybackCursorAutoBookmark=0", u"Shuffled=0", u"UserReordered=0"}));
}

TEST(PlaylistSummary, EveryFieldSurvivesASaveAndLoad)
{
    TQUDPlaylistSummary Summary;
    Summary.ContentFiles = 12;
    Summary.ContentDuration = 62005;
    Summary.ContentSize = 3670016;
    Summary.ID = u"{id}";
    Summary.Name = u"Rock";
    Summary.NameIsAutoSet = true;
    Summary.PlaybackCursor = 7;
    // Held in milliseconds but saved in seconds, so 1500 is written as 1.5 and has to come back as
    // 1500.
    Summary.PlaybackCursorAutoBookmark = 1500;
    Summary.PlaybackTempo = -3;
    Summary.Preimage = Summary.PreimageAutoSync = Summary.ReadOnly = Summary.Shuffled = true;
    Summary.SortingTemplate = u"%Artist";
    Summary.Custom = {u"A=1", u"B=two\r\nlines"};
    std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(u"S"));
    Summary.SaveToSection(Section.get());
    EXPECT_EQ(Section->ReadString(u"PlaybackCursorAutoBookmark", {}), u"1.5");
    // Custom entries come last, with "Custom" put in front of their own names. The prefix is
    // removed again on loading.
    EXPECT_EQ(Section->GetString(Section->Count() - 2), u"CustomA=1");
    // A line break in a custom entry cannot add a line of its own.
    EXPECT_EQ(Section->GetString(Section->Count() - 1), u"CustomB=two\\nlines");

    TQUDPlaylistSummary Loaded;
    Loaded.LoadFromSection(Section.get());
    EXPECT_EQ(Loaded.ContentFiles, 12u);
    EXPECT_EQ(Loaded.ContentDuration, 62005);
    EXPECT_EQ(Loaded.ContentSize, 3670016);
    EXPECT_EQ(Loaded.ID, u"{id}");
    EXPECT_EQ(Loaded.Name, u"Rock");
    EXPECT_TRUE(Loaded.NameIsAutoSet && Loaded.Preimage && Loaded.PreimageAutoSync && Loaded.ReadOnly &&
                Loaded.Shuffled);
    EXPECT_EQ(Loaded.PlaybackCursor, 7);
    EXPECT_EQ(Loaded.PlaybackCursorAutoBookmark, 1500);
    EXPECT_EQ(Loaded.PlaybackTempo, -3);
    EXPECT_EQ(Loaded.SortingTemplate, u"%Artist");
    EXPECT_FALSE(Loaded.UserReordered);
    // The break was saved as an escaped \n and returns as a full CR LF pair.
    EXPECT_EQ(Loaded.Custom, (std::vector<UnicodeString>{u"A=1", u"B=two\r\nlines"}));
}

TEST(PlaylistSummary, MissingOrBadValuesTakeTheDefaults)
{
    std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(u"S"));
    // One value is no number, one is far too large for an integer and one is negative where only a
    // count makes sense. Each falls back to its default instead of raising.
    Section->SetText(u"PlaybackCursor=x\r\nPlaybackCursorAutoBookmark=1e300\r\nContentFiles=-5\r\n");
    TQUDPlaylistSummary Summary;
    Summary.Name = u"old";
    Summary.LoadFromSection(Section.get());
    // Loading resets a field whose line is absent, so nothing from an earlier load or from the
    // caller remains.
    EXPECT_EQ(Summary.Name, u"");
    EXPECT_EQ(Summary.PlaybackCursor, -1);
    EXPECT_EQ(Summary.PlaybackCursorAutoBookmark, 0);
    EXPECT_EQ(Summary.ContentFiles, 0u);
    // Without a sorting template the list counts as ordered by the user.
    EXPECT_TRUE(Summary.UserReordered);
    Section->SetText(u"SortingTemplate=%Title\r\n");
    Summary.LoadFromSection(Section.get());
    EXPECT_FALSE(Summary.UserReordered);
}

TEST(PlaylistSummary, ToStringWritesFilesDurationAndSize)
{
    // The parts are days, hours, minutes and seconds, and a started second counts as a whole one:
    // 3724200 ms is 1 h, 2 min and 4.2 s, shown as 05.
    const std::pair<Int64, const char16_t*> Durations[] = {
        {5000, u"00:00:00:05"}, {3724200, u"00:01:02:05"}, {(2 * 86400 + 3 * 3600) * Int64(1000), u"02:03:00:00"},
        {0, u"00:00:00:00"}};
    for (const auto& [Milliseconds, Text] : Durations) {
        TQUDPlaylistSummary Summary;
        Summary.ContentDuration = Milliseconds;
        EXPECT_EQ(Summary.ToString(), u"0 / " + UnicodeString(Text) + u" / 0 B");
    }
    TQUDPlaylistSummary Summary;
    Summary.ContentFiles = 12;
    Summary.ContentSize = Int64(5) << 30;
    // 5 shifted by 30 bits is 5 GB, yet the text stays in megabytes as 5120. The decimal separator
    // follows the format settings, so the expected text has to be built from them.
    EXPECT_EQ(Summary.ToString(), u"12 / 00:00:00:00 / 5120" + UnicodeString(1, FormatSettings().DecimalSeparator) +
                                      u"00 MB");
}

// ---- Relative names ----

class TTestWriter final : public TQUDPlaylistWriter
{
    RTL_CLASS_INLINE(TTestWriter, TQUDPlaylistWriter)
public:
    using TQUDPlaylistWriter::TQUDPlaylistWriter;
    // Writes the name alone as a UTF-8 line, which lets the saving tests compare whole files. The
    // index is ignored.
    void WriteItem(TQUDCustomFileInfo* AItem, Integer) override
    {
        const std::string Name = zoEncodeUTF8(AItem->GetFileName() + u"\n");
        Stream->WriteBuffer(Name.data(), Int64(Name.size()));
    }
};

TEST(PlaylistNames, AreWrittenRelativeToTheBaseFolder)
{
    struct TCase
    {
        const char16_t* Base;
        const char16_t* Name;
        const char16_t* Written;
    };
    const TCase Cases[] = {
        {u"/Lists", u"/Lists/Sub/a.mp3", u"Sub/a.mp3"},
        {u"/Lists", u"/Music/a.mp3", u"../Music/a.mp3"},
        // Three folders up to the root: the name from the root, read back against the playlist's root.
        {u"/A/B/C", u"/Music/a.mp3", u"/Music/a.mp3"},
        {u"/A/B", u"/Music/a.mp3", u"../../Music/a.mp3"},
        {u"/Lists", u"http://host/a.mp3", u"http://host/a.mp3"},
        {u"", u"/Music/a.mp3", u"/Music/a.mp3"},
    };
    TBytesStream Stream;
    std::unique_ptr<TTestWriter> Writer(TTestWriter::Create(&Stream, false));
    for (const TCase& Case : Cases) {
        // One writer serves all rows, so each name must be judged by the base set last.
        Writer->SetBasePath(Case.Base);
        EXPECT_EQ(Writer->TranslateFileName(Case.Name), Case.Written) << zoEncodeUTF8(Case.Name);
    }
}

class TTestReader final : public TQUDPlaylistReader
{
    RTL_CLASS_INLINE(TTestReader, TQUDPlaylistReader)
public:
    using TQUDPlaylistReader::TQUDPlaylistReader;
    // Left empty because these tests only need the name translation that the base class provides.
    void Read(TQUDPlaylistSummary*, IQUDPlaylistItemsReceiver*) override {}
};

// Stands in for the disk during the reader tests: a path exists exactly when it is listed here.
std::set<UnicodeString> ExistingFiles;

bool TestFileExists(const UnicodeString& AFileName)
{
    return ExistingFiles.contains(AFileName);
}

class PlaylistReader : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        // The hook is global, so the earlier one is kept here and put back in TearDown. The base
        // fixture is set up first and torn down last.
        FSavedHook = QUDFileExistsHook;
        QUDFileExistsHook = &TestFileExists;
    }
    void TearDown() override
    {
        QUDFileExistsHook = FSavedHook;
        ExistingFiles.clear();
        TTestFolder::TearDown();
    }

    TQUDFileExistsHook FSavedHook = nullptr;
};

TEST_F(PlaylistReader, TheFirstRelativeNameChoosesTheFolderOrTheRoot)
{
    Put("Lists/a.m3u");
    std::unique_ptr<TTestReader> Reader(TTestReader::Create(At("Lists/a.m3u")));
    ASSERT_TRUE(Reader->BasePaths());
    // The playlist's own folder comes before the root, and that order decides which one wins when
    // both could match.
    EXPECT_EQ(Reader->BasePaths()->ToArray(), (std::vector<UnicodeString>{Root() + u"Lists/", u"/"}));

    // Not in the playlist's folder, but on its root: the root holds for the rest of the file.
    ExistingFiles = {u"/Music/x.mp3"};
    // The backslashes become slashes, and the leading one does not make the name absolute. The
    // file exists only below the root, so this call settles on the root.
    EXPECT_EQ(Reader->TranslateFileName(u"\\Music\\x.mp3"), u"/Music/x.mp3");
    // Does not exist anywhere, yet it resolves against the root, because the earlier call made the
    // choice. If this call came first, the result would be different.
    EXPECT_EQ(Reader->TranslateFileName(u"Other/y.mp3"), u"/Other/y.mp3");
    EXPECT_EQ(Reader->TranslateFileName(u"/Abs/z.mp3"), u"/Abs/z.mp3");
    EXPECT_EQ(Reader->TranslateFileName(u"http://host/z.mp3"), u"http://host/z.mp3");
}

TEST_F(PlaylistReader, RelativeNamesResolveAgainstTheFolderWhenNothingExists)
{
    Put("Lists/a.m3u");
    std::unique_ptr<TTestReader> Reader(TTestReader::Create(At("Lists/a.m3u")));
    // ExistingFiles is empty, so neither base can be confirmed and the playlist's folder is taken.
    // The parent step in the second name is resolved as well.
    EXPECT_EQ(Reader->ExpandFileName(u"Music/a.mp3"), Root() + u"Lists/Music/a.mp3");
    EXPECT_EQ(Reader->ExpandFileName(u"../x.mp3"), Root() + u"x.mp3");
}

TEST_F(PlaylistReader, AReaderOnAStreamKeepsNamesUntilABaseIsAdded)
{
    TBytesStream Stream;
    std::unique_ptr<TTestReader> Reader(TTestReader::Create(&Stream, false));
    // A stream has no folder to start from, so a relative name is returned unchanged until a base
    // is added.
    EXPECT_EQ(Reader->ExpandFileName(u"a.mp3"), u"a.mp3");
    Reader->AddBasePath(u"/Base/");
    EXPECT_EQ(Reader->ExpandFileName(u"a.mp3"), u"/Base/a.mp3");
}

TEST_F(PlaylistReader, AMissingPlaylistRaisesTheStreamsError)
{
    EXPECT_THROW((void)TTestReader::Create(At("missing.m3u")), EFOpenError);
}

// ---- Saving ----

class PlaylistWriter : public TTestFolder
{
protected:
    // Runs a complete save of a single entry, from creating the writer to Commit, so an error at
    // any stage reaches the caller.
    void Save(const char16_t* AName)
    {
        std::unique_ptr<TTestWriter> Writer(TTestWriter::Create(At("a.lst")));
        std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
        Item->SetFileName(AName);
        Writer->WriteItem(Item.get(), -1);
        Writer->Commit();
    }
    [[nodiscard]] std::vector<std::string> Entries() const
    {
        std::vector<std::string> Result;
        for (const auto& Entry : std::filesystem::directory_iterator(FRoot))
            Result.push_back(Entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(Result.begin(), Result.end());
        return Result;
    }
};

TEST_F(PlaylistWriter, CommitReplacesThePlaylistAndLeavesNoTemporaryFile)
{
    Put("a.lst", "old\n");
    {
        std::unique_ptr<TTestWriter> Writer(TTestWriter::Create(At("a.lst")));
        // The temporary file lies in the same folder as the playlist, which keeps the later rename
        // within one file system.
        EXPECT_EQ(Writer->TempFileName(), At("~a.lst"));
        std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
        Item->SetFileName(u"/new.mp3");
        Writer->WriteItem(Item.get(), -1);
        // Everything has been written by now, but the playlist must still show its old content
        // until Commit.
        EXPECT_EQ(Content("a.lst"), "old\n");
        Writer->Commit();
    }
    EXPECT_EQ(Content("a.lst"), "/new.mp3\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.lst"}));
}

TEST_F(PlaylistWriter, AFailureWhileWritingLeavesTheOldPlaylist)
{
    Put("a.lst", "old\n");
    try {
        std::unique_ptr<TTestWriter> Writer(TTestWriter::Create(At("a.lst")));
        std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
        Item->SetFileName(u"/new.mp3");
        Writer->WriteItem(Item.get(), -1);
        // Leaves the block without Commit. Unwinding destroys the writer, and this has to remove
        // the temporary file and leave the playlist alone.
        throw EWriteError();
    } catch (const EWriteError&) {
    }
    EXPECT_EQ(Content("a.lst"), "old\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.lst"}));
}

TEST_F(PlaylistWriter, AFailedReplaceIsReportedAndRemovesTheTemporaryFile)
{
    Put("a.lst", "old\n");
    // Returning false makes a step fail. Only the rename is refused, so the temporary file is
    // written in full and the error arises at the very end.
    SetFileOperationFaultHook([](const char* AStep) { return std::string_view(AStep) != "rename"; });
    EXPECT_THROW(Save(u"/new.mp3"), EWriteError);
    // The hook is global and would make the renames of later tests fail too.
    SetFileOperationFaultHook(nullptr);
    EXPECT_EQ(Content("a.lst"), "old\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.lst"}));
}

TEST_F(PlaylistWriter, AFolderThatCannotTakeTheTemporaryFileRaises)
{
    // The error comes from creating the writer, before any entry is written, and the missing
    // folder is not created on the way.
    EXPECT_THROW((void)TTestWriter::Create(At("gone/a.lst")), EFCreateError);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(PlaylistWriter, AReadOnlyFolderRefusesTheTemporaryFile)
{
    // Permissions do not hold root back, so the expected error would not occur.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    Put("a.lst", "old\n");
    chmod(FRoot.c_str(), 0555);
    EXPECT_THROW(Save(u"/new.mp3"), EFCreateError);
    // Restored before the remaining checks, because the fixture could not delete files from a
    // folder without write permission.
    chmod(FRoot.c_str(), 0755);
    EXPECT_EQ(Content("a.lst"), "old\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.lst"}));
}

TEST_F(PlaylistWriter, ALinkOnTheTemporaryNameIsNeverFollowed)
{
    Put("target", "keep");
    // Occupies the name the writer would normally use. The save must still succeed without writing
    // through the link, and the link itself stays in the folder.
    std::filesystem::create_symlink(FRoot / "target", FRoot / "~a.lst");
    Save(u"/new.mp3");
    EXPECT_EQ(Content("target"), "keep");
    EXPECT_EQ(Content("a.lst"), "/new.mp3\n");
    // The tilde sorts after the letters, which puts the link last.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.lst", "target", "~a.lst"}));
}

TEST_F(PlaylistWriter, CancelKeepsTheDestination)
{
    Put("a.lst", "old\n");
    std::unique_ptr<TTestWriter> Writer(TTestWriter::Create(At("a.lst")));
    Writer->Cancel();
    // After Cancel this must do nothing: neither replace the playlist nor raise an error.
    Writer->Commit();
    // Destroys the writer before the folder is listed, so that a leftover temporary file would be
    // noticed.
    Writer.reset();
    EXPECT_EQ(Content("a.lst"), "old\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.lst"}));
}

} // namespace

namespace {

TEST(PlaylistFormats, TheRegistryKeepsTheFormatsInLookupOrder)
{
    UnicodeString Masks;
    for (const TQUDPlaylistFormats::TFormatInfo& Info : TQUDPlaylistFormats::Formats())
        Masks += Info.Masks;
    // The order is part of the behaviour, since a lookup takes the first format that fits. A new
    // format in the wrong place can change which one is found.
    EXPECT_EQ(Masks, u"*.xspf;*.ovixpl;*.ovixpl4;*.m3u;*.m3u8;*.pls;*.wax;*.asx;*.asf;*.wpl;");
    EXPECT_EQ(TQUDPlaylistFormats::GetReadableMasks(), Masks);
    // Formats without a writer.
    TQUDPlaylistWriter* Writer = nullptr;
    // A refusal is reported by the result, and the pointer stays null, so a caller has to check
    // before using it.
    EXPECT_FALSE(TQUDPlaylistFormats::CreateWriter(u"/x/a.ovixpl", Writer));
    EXPECT_FALSE(TQUDPlaylistFormats::CreateWriter(u"/x/a.asx", Writer));
    EXPECT_EQ(Writer, nullptr);
    // The first of two formats with one signature.
    EXPECT_EQ(TQUDPlaylistFormats::FindBySignature(u"#EXTM3U")->Masks, u"*.m3u;");
    EXPECT_EQ(TQUDPlaylistFormats::FindBySignature(u"#-----SUMMARY-----#")->Masks, u"*.ovixpl4;");
    // An unknown signature gives null, so the result must be tested before it is dereferenced.
    EXPECT_EQ(TQUDPlaylistFormats::FindBySignature(u"<ASX>"), nullptr);
}

} // namespace
