/*
 * Checks the 128-byte ID3v1 block at the end of a file and the Lyrics3 block that may stand before
 * it. Reading is tested on fixtures and on blocks built byte by byte, writing by saving through
 * the common container and looking at single bytes of the result. A Lyrics3 block is only read:
 * its values move into the tags that are written, and the block itself goes.
 */
#include "YUB.Tags.ID3v1.h"

#include "CommonTagsFixture.h"

#include <gtest/gtest.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

using TID3v1Test = TCommonTagsTest;

namespace {

// The bytes may start with audio, as the block is looked for at the end.
std::unique_ptr<TYUBTagID3v1> ReadBytes(const std::string& ABytes)
{
    TBytesStream Stream;
    Stream.WriteBuffer(ABytes.data(), Int64(ABytes.size()));
    return std::unique_ptr<TYUBTagID3v1>(TYUBTagID3v1::CreateFromStream(&Stream));
}

} // namespace

TEST_F(TID3v1Test, TheTaggersBlocksReadAsTagLibReadsThem)
{
    for (const char* Name : {"id3v2-v1.mp3", "eyed3-v1.mp3"}) {
        const auto Ours = ReadBytes(Bytes(Name));
        TagLib::MPEG::File File(Path(Name).c_str(), false);
        const TagLib::Tag* Theirs = File.ID3v1Tag();
        ASSERT_NE(Theirs, nullptr) << Name;
        EXPECT_EQ(Ours->TagSize, 128u);
        EXPECT_EQ(Narrow8(Ours->GetValue(qivTitle)), Theirs->title().to8Bit(true)) << Name;
        EXPECT_EQ(Narrow8(Ours->GetValue(qivArtist)), Theirs->artist().to8Bit(true)) << Name;
        EXPECT_EQ(Narrow8(Ours->GetValue(qivAlbum)), Theirs->album().to8Bit(true)) << Name;
        EXPECT_EQ(Narrow8(Ours->GetValue(qivComment)), Theirs->comment().to8Bit(true)) << Name;
        EXPECT_EQ(Narrow8(Ours->GetValue(qivGenre)), Theirs->genre().to8Bit(true)) << Name;
        // The year is kept as text here and as a number in TagLib; an empty one gives 0 on both
        // sides.
        EXPECT_EQ(StrToIntDef(Ours->GetValue(qivDate), 0), Integer(Theirs->year())) << Name;
        EXPECT_EQ(StrToIntDef(Ours->GetNumberPart(qnpTrackNumber), 0), Integer(Theirs->track())) << Name;
    }
    // The stored byte 7 is shown with two digits.
    EXPECT_EQ(ReadBytes(Bytes("id3v2-v1.mp3"))->GetNumberPart(qnpTrackNumber), u"07");
}

TEST_F(TID3v1Test, BlockLayoutCases)
{
    const std::string Audio = "audio bytes";
    const std::string Comment30(30, 'c');
    // The last three arguments of ID3v1Block are bytes 125, 126 and 127. A zero at 125 followed by
    // another value is a track number, which leaves 28 bytes for the comment. With 'c' in both
    // there is no track and the comment has all 30. With two zeros there is no track either, and
    // the comment ends at the first zero. Genres 200 and 255 have no name.
    const struct
    {
        std::string Block;
        const char16_t* Track;
        size_t CommentLength;
        const char16_t* Genre;
    } Cases[] = {
        {ID3v1Block("T", Comment30, 0, 7, 0), u"07", 28, u"Blues"},
        {ID3v1Block("T", Comment30, 'c', 'c', 200), u"", 30, u""},
        {ID3v1Block("T", Comment30, 0, 0, 255), u"", 28, u""},
    };
    for (const auto& Case : Cases) {
        const auto Tag = ReadBytes(Audio + Case.Block);
        EXPECT_EQ(Tag->GetNumberPart(qnpTrackNumber), Case.Track);
        EXPECT_EQ(Tag->GetValue(qivComment).size(), Case.CommentLength);
        EXPECT_EQ(Tag->GetValue(qivGenre), Case.Genre);
    }
    EXPECT_EQ(ReadBytes(std::string(100, 'x'))->TagSize, 0u) << "shorter than a block";
}

TEST_F(TID3v1Test, WritesTheBlockThatTagLibReads)
{
    // "blues" is found whatever its case and gives 0, while an unknown or empty genre gives 255.
    // Track 5 takes bytes 125 and 126 away from the comment. 300 does not fit into a byte, so the
    // comment's 'x' stays in both, and the text "x" leaves two zeros.
    const struct
    {
        const char16_t* Genre;
        const char16_t* Track;
        int GenreByte;
        int Byte125;
        int Byte126;
    } Cases[] = {{u"blues", u"5", 0, 0, 5}, {u"Chillout", u"300", 255, 'x', 'x'}, {u"", u"x", 255, 0, 0}};
    for (const auto& Case : Cases) {
        // Each case starts from the untagged file, so no value of the case before can remain.
        Write("w.mp3", Bytes("base.mp3"));
        Change("w.mp3", [&](TTestCommonContainer& C) {
            C.ID3v1->SetValue(qivTitle, u"A title that is longer than thirty characters");
            // Exactly as long as the field, so bytes 125 and 126 show whether a track number took
            // their place.
            C.ID3v1->SetValue(qivComment, UnicodeString(30, u'x'));
            C.ID3v1->SetValue(qivGenre, Case.Genre);
            C.ID3v1->SetNumberPart(qnpTrackNumber, Case.Track);
        });
        const std::string After = Bytes("w.mp3");
        // Only the block is added; the ID3v1 values do not make any other tag appear.
        ASSERT_EQ(After.size(), Bytes("base.mp3").size() + 128);
        EXPECT_TRUE(After.substr(0, After.size() - 128) == Bytes("base.mp3"));
        const std::string Block = After.substr(After.size() - 128);
        EXPECT_EQ(Byte(Block[127]), Case.GenreByte) << Narrow8(Case.Genre);
        EXPECT_EQ(Byte(Block[125]), Byte(Case.Byte125));
        EXPECT_EQ(Byte(Block[126]), Byte(Case.Byte126));
        TagLib::MPEG::File File(Path("w.mp3").c_str(), false);
        ASSERT_NE(File.ID3v1Tag(), nullptr);
        // The title is cut to its 30 bytes.
        EXPECT_EQ(File.ID3v1Tag()->title().to8Bit(true), "A title that is longer than th");
    }
}

TEST_F(TID3v1Test, Lyrics3ValuesStayWhileTheBlockGoes)
{
    // The text mixes a lone CR with a CR LF, and both have to come out as CR LF.
    const std::string Lyrics = Lyrics3({{"IND", "110"}, {"ETT", "Lyric Title"}, {"EAR", "Lyric Artist"},
                                        {"INF", "Lyric comment"}, {"LYR", "line one\rline two\r\nthree"}});
    // The order in the file is audio, Lyrics3, ID3v1. The block's short title differs from the
    // Lyrics3 title, which shows which of them wins.
    Write("l.mp3", Bytes("base.mp3") + Lyrics + ID3v1Block("Short", "", 0, 0, 255));
    {
        const auto Tag = ReadBytes(Bytes("l.mp3"));
        // Both blocks count, so whoever cuts off TagSize bytes gets the bare audio.
        EXPECT_EQ(Tag->TagSize, 128 + Lyrics.size());
        EXPECT_EQ(Tag->GetValue(qivTitle), u"Lyric Title");
        EXPECT_EQ(Tag->GetValue(qivArtist), u"Lyric Artist");
        EXPECT_EQ(Tag->GetValue(qivComment), u"Lyric comment");
        EXPECT_EQ(Tag->GetValue(qivLyrics), u"line one\r\nline two\r\nthree");
        TBytesStream Stream;
        Stream.WriteBuffer(Bytes("l.mp3").data(), Int64(Bytes("l.mp3").size()));
        EXPECT_EQ(TYUBTagID3v1::GetTagSize(&Stream), Int64(128 + Lyrics.size()));
    }
    // Nothing is edited; loading and saving alone make the change.
    Change("l.mp3", [](TTestCommonContainer&) {});
    const std::string After = Bytes("l.mp3");
    const auto Saved = Load("l.mp3");
    // The ID3v2 tag, the audio and 128 bytes make up the whole file.
    EXPECT_EQ(After.size(), Saved->ID3v2->TagSize + Bytes("base.mp3").size() + 128)
        << "the Lyrics3 block is not written";
    // The title now comes from the ID3v1 block, where it replaced "Short".
    EXPECT_EQ(ReadBytes(After)->GetValue(qivTitle), u"Lyric Title");
    // Its lyrics move into the ID3v2 tag, where other programs read them too.
    EXPECT_EQ(Saved->ID3v2->GetValue(qivLyrics), u"line one\r\nline two\r\nthree");
    {
        TagLib::MPEG::File File(Path("l.mp3").c_str(), false);
        ASSERT_NE(File.ID3v2Tag(), nullptr);
        const auto& Frames = File.ID3v2Tag()->frameListMap()["USLT"];
        ASSERT_EQ(Frames.size(), 1u);
        EXPECT_EQ(Frames.front()->toString().to8Bit(true), "line one\r\nline two\r\nthree");
    }

    // Without an ID3v1 block behind it the Lyrics3 block is the end of the file, and it has to be
    // found there too.
    Write("only.mp3", Bytes("base.mp3") + Lyrics);
    TBytesStream Stream;
    Stream.WriteBuffer(Bytes("only.mp3").data(), Int64(Bytes("only.mp3").size()));
    EXPECT_EQ(TYUBTagID3v1::GetTagSize(&Stream), Int64(Lyrics.size()));
    EXPECT_EQ(ReadBytes(Bytes("only.mp3"))->GetValue(qivArtist), u"Lyric Artist");
}

TEST_F(TID3v1Test, AnEmptyTagRemovesTheBlock)
{
    // A tag without values is not written as an empty block: the file becomes equal to the
    // untagged one.
    Change("id3v2-v1.mp3", [](TTestCommonContainer& C) { C.ID3v1->ClearValues(); });
    EXPECT_TRUE(Bytes("id3v2-v1.mp3") == Bytes("base.mp3"));
}
