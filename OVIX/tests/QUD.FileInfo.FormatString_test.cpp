/*
 * Checks the macros of the file info format strings, such as %FileName or %Duration, by rendering
 * templates and comparing the text. The fixture keeps a factory, a file info and a context; Render
 * initialises the context anew, lets the factory evaluate the template and turns the variant into
 * a string. Tests set values on the shared FInfo or options on FContext first and render
 * afterwards. The last test uses the built-in preview info with a context of its own.
 */
#include "QUD.FileInfo.FormatString.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

using enum TQUDFileInfoFormatStringOption;

namespace {

// A context whose list position comes from its owner, as a playlist's does.
class TListedContext : public TQUDFileInfoFormatStringContext
{
    RTL_CLASS_INLINE(TListedContext, TQUDFileInfoFormatStringContext)
public:
    // ListIndex is the position given on request, where 0 renders as empty text. Asked counts the
    // requests, so a test can tell whether the owner was consulted at all.
    Integer ListIndex = 0;
    Integer Asked = 0;

protected:
    Integer GetIndex() override
    {
        ++Asked;
        return ListIndex;
    }
};

class TFileInfoFormatStringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // New objects for each test, so options and values that one test changes cannot reach the
        // next.
        FFactory.reset(TQUDFileInfoFormatStringFactory::Create());
        FInfo.reset(TQUDFileInfo::Create());
        FContext.reset(TListedContext::Create());
    }

    UnicodeString Render(const UnicodeString& ATemplate, Integer AIndex = -1)
    {
        // Initialising each time also drops a list position fetched by an earlier render. An index
        // of -1 means none was given, and the context then asks GetIndex. The total is always -1
        // here and the display name empty, so tests that need them call Initialize directly.
        FContext->Initialize(FInfo.get(), AIndex, -1, u"");
        return VarToStr(FFactory->Evaluate(ATemplate, FContext.get()));
    }
    UnicodeString RenderFile(const UnicodeString& AFileName, const UnicodeString& ATemplate)
    {
        // The name stays in FInfo after the call, so a later Render sees it too.
        FInfo->SetFileName(AFileName);
        return Render(ATemplate);
    }

    // Members are destroyed in reverse order, so the context, which was handed a pointer to FInfo,
    // goes first.
    std::unique_ptr<TQUDFileInfoFormatStringFactory> FFactory;
    std::unique_ptr<TQUDFileInfo> FInfo;
    std::unique_ptr<TListedContext> FContext;
};

TEST_F(TFileInfoFormatStringTest, FileNameModes)
{
    // Mode 0 gives the full path, 1 the name with its extension and 2 the name without it. For a
    // local file any other argument acts like mode 2. An address differs: without a mode it is
    // shown whole, and only an explicit 2 reduces it to "live".
    const struct
    {
        UnicodeString FileName, Template, Expected;
    } Cases[] = {
        {u"/Music/Song.mp3", u"%FileName", u"Song"},
        {u"/Music/Song.mp3", u"%FileName(0)", u"/Music/Song.mp3"},
        {u"/Music/Song.mp3", u"%FileName(1)", u"Song.mp3"},
        {u"/Music/Song.mp3", u"%FileName(2)", u"Song"},
        {u"/Music/Song.mp3", u"%FileName(-1)", u"Song"},
        {u"/Music/Song.mp3", u"%FileName(7)", u"Song"},
        {u"/Music/Song.mp3", u"%FileName(x)", u"Song"},
        {u"/Music/Song.mp3", u"%F", u"Song"},
        {u"https://radio.example.com/live.mp3", u"%FileName", u"https://radio.example.com/live.mp3"},
        {u"https://radio.example.com/live.mp3", u"%FileName(2)", u"live"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(RenderFile(Case.FileName, Case.Template), Case.Expected)
            << zoEncodeUTF8(Case.FileName) << " " << zoEncodeUTF8(Case.Template);
}

// The second case: the example of "Rock" at level 2 contradicts the level rule (level 2 is the folder
// above the file's folder, here "Album"); the rule holds.
TEST_F(TFileInfoFormatStringTest, FoldersAndDiscFolders)
{
    // Levels count from the file's own folder: for "/Rock/Album/Disc 2/07.flac" level 2 is Album
    // and level 3 is Rock, while 0 gives the whole folder path. With no level, or an unreadable
    // one, a disc folder is passed over, hence Album and not "Disc 2". Lower-case "cd1" is no disc
    // folder and is shown itself. A level beyond the top stops at the drive or, for an address, at
    // the host.
    const struct
    {
        UnicodeString FileName, Template, Expected;
    } Cases[] = {
        {u"/Rock/Album/Disc 2/07.flac", u"%FileParentDir", u"Album"},
        {u"/Rock/Album/Disc 2/07.flac", u"%FileParentDir(2)", u"Album"},
        {u"/Rock/Album/Disc 2/07.flac", u"%FileParentDir(3)", u"Rock"},
        {u"/Rock/Album/Disc 2/07.flac", u"%FileDir", u"/Rock/Album/Disc 2"},
        {u"/Rock/Album/Disc 2/07.flac", u"%pd(x)", u"Album"},
        {u"/Rock/Album/Disc 2/07.flac", u"%FileParentDir(0)", u"/Rock/Album/Disc 2"},
        {u"/Rock/Album/CD1/01.mp3", u"%FileParentDir", u"Album"},
        {u"/Rock/Album/cd1/01.mp3", u"%FileParentDir", u"cd1"},
        {u"/Rock/Album/01.mp3", u"%FileParentDir", u"Album"},
        {u"/Rock/Album/01.mp3", u"%FileParentDir(5)", u"Drive (/)"},
        {u"/song.mp3", u"%FileParentDir", u"Drive (/)"},
        {u"/song.mp3", u"%FileDir", u"/"},
        {u"\\Music\\Disc 1\\x.mp3", u"%FileParentDir", u"Music"},
        {u"https://host.example/song.mp3", u"%FileParentDir", u"host.example"},
        {u"https://host.example/", u"%FileParentDir(4)", u"https://host.example"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(RenderFile(Case.FileName, Case.Template), Case.Expected)
            << zoEncodeUTF8(Case.FileName) << " " << zoEncodeUTF8(Case.Template);
}

TEST_F(TFileInfoFormatStringTest, FileDirAsParentDirOption)
{
    // With this option %FileDir and its alias %D follow the rules of %FileParentDir, including the
    // level: level 3 gives Rock.
    FContext->Options.Include(fsoFileDirAsParentDir);
    EXPECT_EQ(RenderFile(u"/Rock/Album/Disc 2/07.flac", u"%FileDir|%FileDir(3)|%D"), u"Album|Rock|Album");
}

TEST(TFileInfoFormatStringDiscFolder, Names)
{
    // Disc and Disk match in any case, CD in capitals only. Blanks may follow, but then a digit
    // must come, so "Disc " and "Disc A" fail. Full-width digits such as U+FF11 count as digits.
    const std::pair<UnicodeStringView, bool> Cases[] = {
        {u"CD1", true},      {u"Disc 2", true},     {u"disk03", true}, {u"DISC 1", true}, {u"DisC   9", true},
        {u"CD\uFF11", true}, {u"Disc\uFF12", true}, {u"cd1", false},   {u"Disc", false},  {u"Disc A", false},
        {u"CD", false},      {u"CDx", false},       {u"Dist1", false}, {u"Disc ", false}, {u"", false},
    };
    for (const auto& [Name, Expected] : Cases)
        EXPECT_EQ(TQUDFileInfoFormatStringFactory::IsDiscFolderName(Name), Expected) << zoEncodeUTF8(Name);
}

TEST_F(TFileInfoFormatStringTest, ArticlePrefixes)
{
    // The article is recognised in any case but must be a word of its own, so "Theatre" stays
    // whole. When moved to the end it gets its standard spelling: "the Who" becomes "Who, The".
    const std::pair<UnicodeString, UnicodeString> Cases[] = {
        {u"%PrefixToTail(The Beatles)", u"Beatles, The"},
        {u"%PrefixToTail(the Who)", u"Who, The"},
        {u"%PrefixToTail(A Perfect Circle)", u"Perfect Circle, A"},
        {u"%PrefixToTail(Abba)", u"Abba"},
        {u"%PrefixToTail(Theatre)", u"Theatre"},
        {u"%PrefixTrim(A Perfect Circle)", u"Perfect Circle"},
        {u"%PrefixTrim(THE Cure)", u"Cure"},
        {u"%PrefixTrim(Abba)", u"Abba"},
    };
    for (const auto& [Template, Expected] : Cases)
        EXPECT_EQ(Render(Template), Expected) << zoEncodeUTF8(Template);
    // The argument may itself be a macro, which is evaluated before the article is moved.
    FInfo->SetValue(qivArtist, u"the Who");
    EXPECT_EQ(Render(u"%PrefixToTail(%Artist)"), u"Who, The");
}

TEST_F(TFileInfoFormatStringTest, RandomRanges)
{
    // The second value is the expected range, and results run from 0 to one below it. Without a
    // readable number the range is 100; 0 and negative numbers give a range of 1, so the result is
    // 0 every time.
    const std::pair<UnicodeString, Integer> Cases[] = {
        {u"%Random(5)", 5},  {u"%Random", 100},      {u"%Random(1)", 1},   {u"%Random(0)", 1},
        {u"%Random(-3)", 1}, {u"%Random(300)", 300}, {u"%Random(x)", 100},
    };
    for (const auto& [Template, Range] : Cases) {
        std::set<Integer> Seen;
        for (int I = 0; I < 2000; ++I) {
            const Integer Value = StrToInt(Render(Template));
            ASSERT_GE(Value, 0) << zoEncodeUTF8(Template);
            ASSERT_LT(Value, Range) << zoEncodeUTF8(Template);
            Seen.insert(Value);
        }
        // With 2000 even draws it is practically impossible that all stay at or below 127 out of
        // 300, or that one of five values never turns up, so these checks do not fail by chance.
        if (Range == 300) {
            EXPECT_GT(*Seen.rbegin(), 127) << "the whole argument is the range";
        }
        if (Range == 5) {
            EXPECT_EQ(Seen.size(), 5u);
        }
    }
}

TEST_F(TFileInfoFormatStringTest, IndexAndTotal)
{
    // A given index is used directly, padded to two digits, and the owner is not asked.
    EXPECT_EQ(Render(u"%Index", 7), u"07");
    EXPECT_EQ(Render(u"%in", 12), u"12");
    EXPECT_EQ(FContext->Asked, 0);
    // No index is given, so GetIndex is asked once. It returns 0, which stands for no position and
    // renders as empty text.
    EXPECT_EQ(Render(u"%Index"), u"");
    EXPECT_EQ(FContext->Asked, 1);
    FContext->ListIndex = 3;
    // Two macros in one template cause one request: Asked goes from 1 to 2, not 3.
    EXPECT_EQ(Render(u"%Index/%Index"), u"03/03");
    EXPECT_EQ(FContext->Asked, 2) << "the asked position is kept";
    EXPECT_EQ(Render(u"%Total"), u"");
}

TEST_F(TFileInfoFormatStringTest, ValuesReadableAndRaw)
{
    FInfo->SetValue(qivGenre, u"Rock;Pop");
    FInfo->SetValue(qivArtist, u"A;B");
    FInfo->SetValue(qivTrack, u"3/12");
    FInfo->SetFileSize(3 * 1024 * 1024);
    FInfo->StreamInfo.SampleRate = 22050;
    FInfo->StreamInfo.Duration = 320000;
    FInfo->StreamInfo.Channels = 2 | QUDJointStereo;
    // Bitrate and BPM are left unset, which is why they render as "0 kbps" and "0" in both modes.
    FInfo->StreamInfo.BitDepth = TQUDBitDepthHelper::Make(32, true);
    const UnicodeString Template =
        u"%Genre|%Artist|%TrackNumber|%TrackTotal|%tn|%SampleRate|%Bitrate|%L|%C|%BitDepth|%BPM|%S";
    EXPECT_EQ(Render(Template),
              u"Rock; Pop|A; B|3|12|3|22 kHz|0 kbps|5:20|Joint Stereo|32 bit float|0|3.00 MB");
    // Raw mode changes the separators, the duration in milliseconds, the channel count without the
    // joint stereo bit, and the size in bytes, 3 * 1024 * 1024 = 3145728. The rates keep their
    // units and the bit depth its text.
    FContext->Options.Exclude(fsoReadableValues);
    EXPECT_EQ(Render(Template), u"Rock;Pop|A;B|3|12|3|22 kHz|0 kbps|320000|2|32 bit float|0|3145728");
}

TEST_F(TFileInfoFormatStringTest, RatesWithTheirUnits)
{
    const struct
    {
        Integer Bitrate;
        Cardinal SampleRate;
        UnicodeStringView Expected;
    } Cases[] = {
        {0, 0, u"0 kbps|0 kHz"},
        {7, 999, u"7 kbps|0 kHz"},
        {320, 44100, u"320 kbps|44 kHz"},
        {-1, 1000, u"-1 kbps|1 kHz"},
        {INT32_MAX, UINT32_MAX, u"2147483647 kbps|4294967 kHz"},
        {INT32_MIN, 192000, u"-2147483648 kbps|192 kHz"},
    };
    for (const auto& C : Cases) {
        FInfo->StreamInfo.Bitrate = C.Bitrate;
        FInfo->StreamInfo.SampleRate = C.SampleRate;
        EXPECT_EQ(Render(u"%Bitrate|%SampleRate"), C.Expected) << C.Bitrate;
    }
}

TEST_F(TFileInfoFormatStringTest, Durations)
{
    // Milliseconds are rounded to seconds, so 6500 shows as 0:07. Hours appear only when there are
    // some, 3700000 being 1:01:40, and they are not turned into days: 90000000 is 25:00:00.
    const std::pair<Cardinal, UnicodeString> Cases[] = {
        {320000, u"5:20"},       {3700000, u"1:01:40"}, {7000, u"0:07"},
        {90000000, u"25:00:00"}, {0, u"0:00"},          {6500, u"0:07"},
    };
    for (const auto& [Ms, Expected] : Cases) {
        FInfo->StreamInfo.Duration = Ms;
        EXPECT_EQ(Render(u"%Duration"), Expected) << Ms;
    }
}

TEST_F(TFileInfoFormatStringTest, AliasesEqualTheirNames)
{
    FInfo->SetValue(qivAlbum, u"Help!");
    FInfo->SetValue(qivTitle, u"Yesterday");
    FInfo->SetValue(qivDate, u"1965");
    EXPECT_EQ(Render(u"%A - %T (%Y)"), Render(u"%Album - %Title (%Year)"));
    // Macro names are matched without regard to case.
    EXPECT_EQ(Render(u"%ALBUM"), u"Help!");
    std::set<UnicodeString> Listed;
    // The list offers only the full names, with a mark for those that take arguments, such as
    // "(..)" or "(A)". Aliases work in templates but must not be listed.
    FFactory->EnumMacros(
        [&](const UnicodeString& AText, TZOLExpressionFunctionInfo*) { Listed.insert(AText); });
    for (UnicodeStringView Alias : {u"%A", u"%T", u"%in", u"%pd(..)", u"%dn"})
        EXPECT_FALSE(Listed.contains(UnicodeString(Alias))) << zoEncodeUTF8(Alias);
    for (UnicodeStringView Name : {u"%Album", u"%FileParentDir(..)", u"%PrefixToTail(A)", u"%Tag(A)"})
        EXPECT_TRUE(Listed.contains(UnicodeString(Name))) << zoEncodeUTF8(Name);
}

TEST_F(TFileInfoFormatStringTest, SyntaxErrorsKeepTheTextBefore)
{
    FInfo->SetValue(qivTitle, u"Song");
    // An unknown macro ends the evaluation: the text in front of it is kept and " tail" after it
    // is lost. The unclosed bracket in the next case acts the same way.
    EXPECT_EQ(Render(u"%Title - %NoSuchMacro tail"), u"Song - ");
    EXPECT_EQ(Render(u"%Title %Up(x"), u"Song ");
}

TEST_F(TFileInfoFormatStringTest, FileFormatFromTheDisplayName)
{
    // With an empty display name the format comes from the file's extension in capitals; an
    // address gives nothing.
    EXPECT_EQ(RenderFile(u"/Music/a.flac", u"%FileFormat|%E"), u"FLAC|FLAC");
    EXPECT_EQ(RenderFile(u"https://host.example/a.mp3", u"%FileFormat"), u"");
    FInfo->SetFileName(u"/Music/a.flac");
    // Render always passes an empty display name, so the context is initialised by hand here. A
    // given name wins over the extension of the file.
    FContext->Initialize(FInfo.get(), 1, 1, u"Given");
    EXPECT_EQ(VarToStr(FFactory->Evaluate(u"%FileFormat", FContext.get())), u"Given");
}

TEST(TFileInfoPreviewTest, SampleValues)
{
    std::unique_ptr<TQUDFileInfoFormatStringFactory> Factory(TQUDFileInfoFormatStringFactory::Create());
    std::unique_ptr<TQUDFileInfoFormatStringContext> Context(TQUDFileInfoFormatStringContext::Create());
    // The preview is a single shared object, so the pointer is not owned and must not be deleted.
    TQUDFileInfoPreview* Preview = TQUDFileInfoPreview::Instance();
    EXPECT_EQ(Preview, TQUDFileInfoPreview::Instance());
    // The music folder differs between machines, so the expected path is computed and not written
    // out.
    EXPECT_EQ(Preview->GetFileName(), zoIncludeTrailingPathDelimiter(zoShellGetMyMusic()) + u"DemoTrack.mp3");
    const auto Render = [&](const UnicodeString& ATemplate) {
        Context->Initialize(Preview, 5, 10, u"");
        return VarToStr(Factory->Evaluate(ATemplate, Context.get()));
    };
    EXPECT_EQ(Render(u"%FileCreatedTime|%FileCreatedDate|%FileModifiedDateAndTime"),
              u"01:13:25|2006.08.08|2021.12.31 08:26:13");
    // Index and total come from the 5 and 10 passed to Initialize, padded to two digits. The size
    // is 10244096 bytes, which divided by 1048576 gives 9.77 MB.
    EXPECT_EQ(Render(u"%Tag(Mood)|%Artist - %Title|%Index/%Total|%L|%B|%H|%C|%BitDepth|%BPM|%S"),
              u"Mood|Artist - Title|05/10|5:20|256 kbps|44 kHz|Stereo|16 bit|90|9.77 MB");
    EXPECT_EQ(Render(u"%DiskNumber/%DiskTotal %TrackNumber/%TrackTotal"), u"01/02 10/21");
    Context->Options.Exclude(fsoReadableValues);
    // Without readable values the times get a further field, ":000", and the size is the plain
    // number of bytes.
    EXPECT_EQ(Render(u"%FileCreatedTime|%tm|%S"), u"01:13:25:000|08:26:13:000|10244096");
}

} // namespace
