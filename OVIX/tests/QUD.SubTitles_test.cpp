/*
 * Exercises timed text by loading it from strings or streams through a format class and comparing
 * the resulting parts by value, then by saving parts and comparing the written text. Times are in
 * milliseconds, and a finish of -1 means the part has no end of its own. Tables of cases drive the
 * LRC and SubRip readers, while separate tests cover writing, lookup by time, ordering, copying
 * and byte order marks. The last tests save real files and let Python and ffprobe read them, so
 * the output is also judged by programs that share no code with the writer.
 */
#include "QUD.SubTitles.h"

#include "TestFolder.h"

#include "RTL.Classes.h"
#include "RTL.Strings.h"
#include "ZOL.Classes.Streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A plain copy of one part. The defaulted comparison lets whole vectors be compared in a single
// check, and PrintTo makes a mismatch readable.
struct TPartValues
{
    UnicodeString Text;
    Integer Start;
    Integer Finish;
    friend bool operator==(const TPartValues&, const TPartValues&) = default;
};

// Copies the values out in list order, so the result stays usable after a temporary subtitles
// object is gone.
std::vector<TPartValues> PartsOf(const TQUDSubTitles& ASubTitles)
{
    std::vector<TPartValues> Result;
    for (Integer I = 0; I < ASubTitles.Count(); ++I)
        Result.push_back({ASubTitles.Items(I)->Text, ASubTitles.Items(I)->Start, ASubTitles.Items(I)->Finish});
    return Result;
}

void PrintTo(const TPartValues& AValue, std::ostream* AStream)
{
    *AStream << "{\"" << UTF8Encode(AValue.Text) << "\", " << AValue.Start << ", " << AValue.Finish << "}";
}

// The caller owns the result. Several tests dereference it on the spot, which works because the
// temporary lives until the end of the full expression.
std::unique_ptr<TQUDSubTitles> Load(const UnicodeString& AText, TQUDSubTitlesFormatClass AFormat)
{
    std::unique_ptr<TQUDSubTitles> SubTitles(TQUDSubTitles::Create());
    SubTitles->LoadFromString(AText, AFormat);
    return SubTitles;
}

// One row of a reader table: the input text and the parts it must give. Name says what the row
// proves and is what a failure prints.
struct TReadCase
{
    const char* Name;
    UnicodeString Text;
    std::vector<TPartValues> Parts;
};

void PrintTo(const TReadCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

// The two fixtures are empty; separate types let the LRC and SubRip tables share TReadCase yet run
// through different formats.
class TSubTitlesLRCRead : public testing::TestWithParam<TReadCase>
{};
class TSubTitlesSRTRead : public testing::TestWithParam<TReadCase>
{};

// Runs a command line and gives its standard output.
std::string RunCommand(const std::string& ACommand)
{
    std::string Output;
    // If the pipe can't be opened the output stays empty, so the caller's comparison fails instead
    // of the test crashing. Errors are captured only when the command itself redirects them.
    if (FILE* Pipe = popen(ACommand.c_str(), "r")) {
        char Buffer[4096];
        // Appends by count because the buffer has no terminating zero; a read of 0 bytes ends the
        // loop.
        while (size_t Read = fread(Buffer, 1, sizeof(Buffer), Pipe))
            Output.append(Buffer, Read);
        pclose(Pipe);
    }
    return Output;
}

} // namespace

TEST_P(TSubTitlesLRCRead, Parts)
{
    EXPECT_EQ(PartsOf(*Load(GetParam().Text, TQUDSubTitlesFormatLRC::Instance())), GetParam().Parts);
}

// A part ends where the next one starts, after sorting: "[00:10.00][00:01.00]Chorus" gives 1000 to
// 10000, then 10000 with an open finish. A tag counts as a time only with plain minutes and
// seconds below 60, so 61 seconds, an hours field or a sign leave it as text. Text with no time at
// all becomes one part from 0 to -1.
INSTANTIATE_TEST_SUITE_P(
    Texts, TSubTitlesLRCRead,
    testing::Values(
        TReadCase{"AnEmptyTimedLineEndsThePart",
                  u"[ar:Someone]\r\n[00:01.50]Hello\r\n[00:03.00]",
                  {{u"Hello", 1500, 3000}, {u"", 3000, -1}}},
        TReadCase{"SeveralTimesShareTheirText",
                  u"[00:10.00][00:01.00]Chorus",
                  {{u"Chorus", 1000, 10000}, {u"Chorus", 10000, -1}}},
        // One digit is tenths, two hundredths, three milliseconds.
        TReadCase{"Fractions",
                  u"[00:12.345]a\n[00:13.3]b\n[00:14.05]c\n[00:15]d",
                  {{u"a", 12345, 13300}, {u"b", 13300, 14050}, {u"c", 14050, 15000}, {u"d", 15000, -1}}},
        TReadCase{"WhatIsNoTimeStaysText",
                  u"[00:61.00]x\n[01:02:03.00]y\n[-1:00.00]z\n[00:+1.00]w",
                  {{u"[00:61.00]x\n[01:02:03.00]y\n[-1:00.00]z\n[00:+1.00]w", 0, -1}}},
        TReadCase{"WordTimingsAreDropped", u"[00:01.00]Word <00:01.20>by <00:01.50>word", {{u"Word by word", 1000, -1}}},
        TReadCase{"ATimeTagInsideALineIsDropped", u"[00:01.00]Hello [00:02.00]there", {{u"Hello there", 1000, -1}}},
        TReadCase{"AMetaTagAfterTheFirstLineIsText",
                  u"[00:01.00]One\n[al:Late]\n[00:02.00]Two",
                  {{u"One\n[al:Late]", 1000, 2000}, {u"Two", 2000, -1}}},
        TReadCase{"UntimedLinesJoinThePartBefore",
                  u"[00:01.00]One\nmore\n[00:02.00]Two",
                  {{u"One\nmore", 1000, 2000}, {u"Two", 2000, -1}}},
        TReadCase{"PlainTextIsOneUntimedPart", u"  Just words\r\n", {{u"Just words", 0, -1}}},
        TReadCase{"ZeroWidthSpacesGo", u"[00:01.00]A\u200Bb", {{u"Ab", 1000, -1}}},
        TReadCase{"AnOpenBracketIsText", u"[00:01.00]a [b", {{u"a [b", 1000, -1}}}));

TEST(TSubTitlesLRCTest, MetaTagsFillTheFields)
{
    // The unknown tag "xx" must vanish without leaving text behind, which the single part "x"
    // checked below proves. Note that "ar" fills Lyricist.
    const auto SubTitles = Load(u"[ti:T]\n[al:A]\n[ar:L]\n[by:C]\n[re:R]\n[ve:V]\n[offset:-250]\n[xx:dropped]\n[00:01.00]x",
                                TQUDSubTitlesFormatLRC::Instance());
    EXPECT_EQ(SubTitles->Title, u"T");
    EXPECT_EQ(SubTitles->Album, u"A");
    EXPECT_EQ(SubTitles->Lyricist, u"L");
    EXPECT_EQ(SubTitles->Creator, u"C");
    EXPECT_EQ(SubTitles->CreatorApp, u"R");
    EXPECT_EQ(SubTitles->CreatorAppVersion, u"V");
    EXPECT_EQ(SubTitles->Offset, -250);
    EXPECT_EQ(PartsOf(*SubTitles), (std::vector<TPartValues>{{u"x", 1000, -1}}));
    // An offset that is no number falls back to 0.
    EXPECT_EQ(Load(u"[offset:soon]", TQUDSubTitlesFormatLRC::Instance())->Offset, 0);
    // After a meta tag the line is text.
    EXPECT_EQ(PartsOf(*Load(u"[ti:T][al:A]", TQUDSubTitlesFormatLRC::Instance())),
              (std::vector<TPartValues>{{u"[al:A]", 0, -1}}));
}

TEST(TSubTitlesLRCTest, Writes)
{
    const std::unique_ptr<TQUDSubTitles> SubTitles(TQUDSubTitles::Create());
    SubTitles->Title = u"Song [live]";
    SubTitles->Lyricist = u"Me";
    SubTitles->Offset = 300;
    SubTitles->Creator = u"You";
    // Added out of order to show that the output is sorted. Third's finish of 3725010 is 62 min
    // 5.01 s, written with minutes above 59 because the form has no hours. It needs an empty
    // closing line as nothing follows it, while Second's finish equals Third's start and needs
    // none. Brackets in the title turn into underscores, since they would end the tag early.
    SubTitles->Add(u"Second", 65300, 70000);
    SubTitles->Add(u"First", 1000, -1);
    SubTitles->Add(u"Third", 70000, 3725010);
    EXPECT_EQ(SubTitles->SaveToString(TQUDSubTitlesFormatLRC::Instance()),
              u"[ti:Song _live_]\r\n[ar:Me]\r\n[offset:300]\r\n[by:You]\r\n"
              u"[00:01.00]First\r\n[01:05.30]Second\r\n[01:10.00]Third\r\n[62:05.01]\r\n");

    // One untimed part: the headers and the bare text.
    const auto Plain = Load(u"Just words", TQUDSubTitlesFormatTXT::Instance());
    Plain->Album = u"A";
    EXPECT_EQ(Plain->SaveToString(TQUDSubTitlesFormatLRC::Instance()), u"[al:A]\r\nJust words");
}

TEST(TSubTitlesLRCTest, WrittenTextReadsBack)
{
    // The starts are whole hundredths of a second, the precision the writer uses, so nothing is
    // lost on the way. The empty last line must survive too, as it carries World's finish of 4000.
    const auto Source = Load(u"[ti:T]\n[00:01.50]Hello\n[00:03.00]World\n[00:04.00]", TQUDSubTitlesFormatLRC::Instance());
    const auto Copy = Load(Source->SaveToString(TQUDSubTitlesFormatLRC::Instance()), TQUDSubTitlesFormatLRC::Instance());
    EXPECT_EQ(PartsOf(*Copy), PartsOf(*Source));
    EXPECT_EQ(Copy->Title, u"T");
}

TEST_P(TSubTitlesSRTRead, Parts)
{
    EXPECT_EQ(PartsOf(*Load(GetParam().Text, TQUDSubTitlesFormatSRT::Instance())), GetParam().Parts);
}

// Times add up from hours down: 00:01:02,500 is 62500 and 01:00:00,000 is 3600000. A malformed
// time becomes 0 without losing the block's text; this covers both letters in the seconds and a
// missing milliseconds field.
INSTANTIATE_TEST_SUITE_P(
    Texts, TSubTitlesSRTRead,
    testing::Values(
        TReadCase{"TwoBlocks",
                  u"1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nthere\r\n\r\n2\r\n00:01:02,500 --> 01:00:00,000\r\nBye\r\n",
                  {{u"Hello\rthere", 1000, 2500}, {u"Bye", 62500, 3600000}}},
        TReadCase{"OutOfOrderBlocksAreSorted",
                  u"\n\n1\n00:00:05,000 --> 00:00:06,000\nLater\n\n2\n00:00:01,000 --> 00:00:02,000\nSooner",
                  {{u"Sooner", 1000, 2000}, {u"Later", 5000, 6000}}},
        TReadCase{"BadTimesAreZero",
                  u"1\n00:00:xx,000 --> 00:00:02\nA\n\n",
                  {{u"A", 0, 0}}},
        TReadCase{"LoneCRLineBreaks", u"0\r00:00:01,000 --> 00:00:02,000\rA\r\r", {{u"A", 1000, 2000}}}));

TEST(TSubTitlesSRTTest, WritesBlocksFromZeroWithOpenFinishesClosed)
{
    const std::unique_ptr<TQUDSubTitles> SubTitles(TQUDSubTitles::Create());
    // An open finish is closed by the next start, here 3723004 or 01:02:03,004. The last part has
    // no next one and gets five seconds, ending at 01:02:08,004. Outer blanks are trimmed from the
    // text and the inner line break stays.
    SubTitles->Add(u" Two\r\nlines ", 62500, -1);
    SubTitles->Add(u"Last", 3723004, -1);
    EXPECT_EQ(SubTitles->SaveToString(TQUDSubTitlesFormatSRT::Instance()),
              u"0\r\n00:01:02,500 --> 01:02:03,004\r\nTwo\r\nlines\r\n\r\n"
              u"1\r\n01:02:03,004 --> 01:02:08,004\r\nLast\r\n\r\n");

    // Untimed text starts at 0 and follows the same five-second rule.
    const auto Plain = Load(u"Words", TQUDSubTitlesFormatTXT::Instance());
    EXPECT_EQ(Plain->SaveToString(TQUDSubTitlesFormatSRT::Instance()),
              u"0\r\n00:00:00,000 --> 00:00:05,000\r\nWords\r\n\r\n");
}

TEST(TSubTitlesTest, FindPartAddsTheOffset)
{
    // The offset is added to the time asked for. Time 2000 lies in "a", but with an offset of 500
    // it becomes 2500 and lies in "b". Time 500 becomes 1000, exactly the start of "a", and
    // matches; 400 becomes 900, before the first part, and gives -1. The last part is open, so a
    // very late time still finds it.
    const auto SubTitles = Load(u"[00:01.00]a\n[00:02.40]b\n[00:03.00]c", TQUDSubTitlesFormatLRC::Instance());
    EXPECT_EQ(SubTitles->FindPart(2000), 0);
    SubTitles->Offset = 500;
    EXPECT_EQ(SubTitles->FindPart(2000), 1);
    EXPECT_EQ(SubTitles->FindPart(500), 0);
    EXPECT_EQ(SubTitles->FindPart(400), -1);
    EXPECT_EQ(SubTitles->FindPart(1000000), 2);
    EXPECT_TRUE(SubTitles->HasTimeStamps());
    // Untimed text still yields one part, so having parts doesn't mean having times.
    EXPECT_FALSE(Load(u"a", TQUDSubTitlesFormatLRC::Instance())->HasTimeStamps());
}

TEST(TSubTitlesTest, AddKeepsOrderWithTiesInAddingOrder)
{
    const std::unique_ptr<TQUDSubTitles> SubTitles(TQUDSubTitles::Create());
    // "b" and "c" share the start 500, so "c" must go in after the equal entry and not before it.
    SubTitles->Add(u"b", 500, -1);
    SubTitles->Add(u"a", 100, -1);
    SubTitles->Add(u"c", 500, -1);
    EXPECT_EQ(PartsOf(*SubTitles), (std::vector<TPartValues>{{u"a", 100, -1}, {u"b", 500, -1}, {u"c", 500, -1}}));
    EXPECT_EQ(SubTitles->ToString(), u"a\r\nb\r\nc\r\n");

    const std::unique_ptr<TQUDSubTitles> Copy(TQUDSubTitles::Create());
    SubTitles->Offset = 7;
    SubTitles->Title = u"T";
    // The copy takes the parts along with the fields. Clearing it afterwards must reset its offset
    // and leave the source's three parts alone, so the two may not share parts.
    Copy->Assign(SubTitles.get());
    EXPECT_EQ(PartsOf(*Copy), PartsOf(*SubTitles));
    EXPECT_EQ(Copy->Offset, 7);
    EXPECT_EQ(Copy->Title, u"T");
    Copy->Clear();
    EXPECT_EQ(Copy->Count(), 0);
    EXPECT_EQ(Copy->Offset, 0);
    EXPECT_EQ(SubTitles->Count(), 3);
}

TEST(TSubTitlesTest, FormatsAndTheirRepository)
{
    // Stops the test on a wrong count, because the loop below indexes the repository up to 2. The
    // order is checked as well as the content.
    ASSERT_EQ(TQUDSubTitlesFormatRepository::Count(), 3);
    const struct
    {
        UnicodeString Extension;
        UnicodeString Description;
    } Expected[] = {{u".lrc", u"Lyrics"}, {u".srt", u"Subrip Subtitles"}, {u".txt", u"Text Files"}};
    for (Integer I = 0; I < 3; ++I) {
        EXPECT_EQ(TQUDSubTitlesFormatRepository::Get(I)->GetExtension(), Expected[I].Extension);
        EXPECT_EQ(TQUDSubTitlesFormatRepository::Get(I)->GetDescription(), Expected[I].Description);
    }
}

TEST(TSubTitlesTest, StreamsWriteAUTF8MarkAndReadTheMarkTheyFind)
{
    // Cyrillic letters need more than one byte in UTF-8, so a wrong encoding can't pass unnoticed
    // as it could with plain ASCII.
    const auto SubTitles = Load(u"[00:01.00]Привет", TQUDSubTitlesFormatLRC::Instance());
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    SubTitles->SaveToStream(Stream.get(), TQUDSubTitlesFormatLRC::Instance());
    const auto* Bytes = static_cast<const uint8_t*>(Stream->Memory());
    // Must stop the test when it fails, since the next checks read the first three bytes directly.
    ASSERT_GE(Stream->GetSize(), 3);
    EXPECT_EQ(Bytes[0], 0xEF);
    EXPECT_EQ(Bytes[1], 0xBB);
    EXPECT_EQ(Bytes[2], 0xBF);

    // Writes the byte order mark, then two bytes per code unit. The letter U+041F becomes 04 1F in
    // big-endian order and 1F 04 in little-endian order.
    const auto Utf16 = [](UnicodeStringView AText, bool ABigEndian) {
        std::string Bytes = ABigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (Char C : AText) {
            const char High = char(C >> 8), Low = char(C & 0xFF);
            Bytes += ABigEndian ? High : Low;
            Bytes += ABigEndian ? Low : High;
        }
        return Bytes;
    };
    // The same line in three encodings; the one without a mark must be taken as UTF-8.
    const struct
    {
        const char* Name;
        std::string Bytes;
    } Files[] = {
        {"UTF-16LE", Utf16(u"[00:01]П", false)},
        {"UTF-16BE", Utf16(u"[00:01]П", true)},
        {"UTF-8 without a mark", std::string("[00:01]\xD0\x9F")},
    };
    for (const auto& File : Files) {
        const std::unique_ptr<TMemoryStream> Input(TMemoryStream::Create());
        Input->WriteBuffer(File.Bytes.data(), Int64(File.Bytes.size()));
        // Writing leaves the position at the end, so it goes back to the start, where the mark is.
        Input->SetPosition(0);
        // The same object is loaded again on each pass, so a load that kept earlier parts would
        // fail the one-part check.
        SubTitles->LoadFromStream(Input.get(), TQUDSubTitlesFormatLRC::Instance());
        EXPECT_EQ(PartsOf(*SubTitles), (std::vector<TPartValues>{{u"П", 1000, -1}})) << File.Name;
    }
}

// Saves a shared sample into the test's folder for outside programs to read.
class TSubTitlesOutsideReadersTest : public TTestFolder
{
protected:
    // Goes through SaveToStream, so the file starts with the UTF-8 mark. Binary mode keeps the
    // bytes unchanged, and the temporary stream closes at the end of its statement, so the file is
    // complete before another program opens it.
    std::string Save(const TQUDSubTitles& ASubTitles, TQUDSubTitlesFormatClass AFormat, const char* AName)
    {
        const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
        ASubTitles.SaveToStream(Stream.get(), AFormat);
        const std::string Path = UTF8Encode(At(AName));
        std::ofstream(Path, std::ios::binary)
            .write(static_cast<const char*>(Stream->Memory()), std::streamsize(Stream->GetSize()));
        return Path;
    }
    // Covers three kinds of ending: a finish with a gap after it, an open one followed by another
    // part, and an open one at the very end.
    std::unique_ptr<TQUDSubTitles> Sample()
    {
        std::unique_ptr<TQUDSubTitles> SubTitles(TQUDSubTitles::Create());
        SubTitles->Title = u"Song";
        SubTitles->Add(u"Hello", 1500, 3000);
        SubTitles->Add(u"Two\nlines", 62500, -1);
        SubTitles->Add(u"Last", 70000, -1);
        return SubTitles;
    }
};

TEST_F(TSubTitlesOutsideReadersTest, PythonSrtReadsOurSubRip)
{
    const std::string Path = Save(*Sample(), TQUDSubTitlesFormatSRT::Instance(), "out.srt");
    // The encoding utf-8-sig strips the leading mark, which would otherwise stick to the first
    // block's number. The script is passed to the shell inside double quotes, so it may use only
    // single quotes itself.
    const std::string Script = "import srt,sys\n"
                               "for s in srt.parse(open(sys.argv[1], encoding='utf-8-sig').read()):\n"
                               "    print(int(s.start.total_seconds()*1000), int(s.end.total_seconds()*1000), "
                               "repr(s.content))\n";
    // The open finishes come out closed: 62500 runs to the next start at 70000, and the last part
    // to 75000.
    EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"" + Script + "\" '" + Path + "'"),
              "1500 3000 'Hello'\n62500 70000 'Two\\nlines'\n70000 75000 'Last'\n");
}

TEST_F(TSubTitlesOutsideReadersTest, FfmpegReadsOurSubRipAndLRC)
{
    const std::string Srt = Save(*Sample(), TQUDSubTitlesFormatSRT::Instance(), "out.srt");
    const std::string Lrc = Save(*Sample(), TQUDSubTitlesFormatLRC::Instance(), "out.lrc");
    // ffprobe lists each subtitle packet's start (and, for SubRip, its length) in seconds.
    const auto Packets = [](const std::string& APath, const char* AEntries) {
        return RunCommand(std::string("ffprobe -v error -show_entries packet=") + AEntries + " -of csv=p=0 '" +
                          APath + "' 2>&1");
    };
    // The lengths follow from the closed finishes: 70 - 62.5 gives 7.5 seconds, and the last part
    // gets 5.
    EXPECT_EQ(Packets(Srt, "pts_time,duration_time"),
              "1.500000,1.500000\n62.500000,7.500000\n70.000000,5.000000\n");
    // The empty line at 3 s ends "Hello".
    EXPECT_EQ(Packets(Lrc, "pts_time"), "1.500000\n3.000000\n62.500000\n70.000000\n");
}
