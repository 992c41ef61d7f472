/*
 * Checks reading and writing of ID3v2 tags of the versions 2.2, 2.3 and 2.4, and the genre lists
 * they use. Small helpers build tags byte by byte, which makes damaged and rare layouts possible
 * that no tagger would write. The writing tests save through TYUBFileRewriter into a temporary
 * folder, then compare the audio behind the tag with what it was and read the tag back with this
 * code and with TagLib. A last group takes files made by other taggers, and lets mutagen, eyeD3
 * and id3v2 read a tag written here. Whatever version was read, what is written is 2.3.
 */
#include "YUB.Tags.ID3v2.h"

#include "YUB.PredefinedValues.h"

#include "ZOL.Hashes.h"
#include "ZOL.Utils.Encodings.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/tag.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>

namespace {

// Highest byte first: 60500 becomes 00 00 EC 54.
std::string BigEndian32(Cardinal AValue)
{
    return {char(AValue >> 24), char(AValue >> 16), char(AValue >> 8), char(AValue)};
}

// Seven bits go into each byte, so the top bit is always clear and the size cannot look like a
// frame sync. 201 = 1 * 128 + 73 becomes 00 00 01 49. Values of 2^28 and above do not fit.
std::string SyncSafe32(Cardinal AValue)
{
    return {char(AValue >> 21 & 0x7F), char(AValue >> 14 & 0x7F), char(AValue >> 7 & 0x7F),
            char(AValue & 0x7F)};
}

// A frame as the layout of the major version gives it.
std::string Frame(int AMajor, const std::string& AID, const std::string& AData, Word AFlags = 0)
{
    // Version 2.2 has names of three letters, a three-byte size and no flags, so AFlags is
    // ignored. Its frame header has 6 bytes instead of 10.
    if (AMajor == 2) {
        const size_t N = AData.size();
        return AID + std::string{char(N >> 16), char(N >> 8), char(N)} + AData;
    }
    // Only 2.4 stores frame sizes as syncsafe numbers. In all versions the size leaves out the
    // frame's own header.
    const Cardinal Size = Cardinal(AData.size());
    return AID + (AMajor == 4 ? SyncSafe32(Size) : BigEndian32(Size)) + char(AFlags >> 8) +
           char(AFlags & 0xFF) + AData;
}

// An 00 put behind every FF that a frame sync or a 00 follows, as tag-level unsynchronisation does.
std::string Unsynchronised(const std::string& AData)
{
    std::string Result;
    // An FF at the very end gets a zero as well, because the byte that follows it later is not
    // known here. FF E0 FF 00 becomes FF 00 E0 FF 00 00.
    for (size_t I = 0; I < AData.size(); ++I) {
        Result += AData[I];
        if (Byte(AData[I]) == 0xFF &&
            (I + 1 == AData.size() || Byte(AData[I + 1]) >= 0xE0 || AData[I + 1] == '\0'))
            Result += '\0';
    }
    return Result;
}

std::string MakeTag(int AMajor, const std::string& AFrames, Byte AFlags = 0, size_t APadding = 100)
{
    // The size in the header counts frames and padding but not the 10 header bytes. One "TIT2"
    // frame with "T" has 12 bytes, so with the default padding the size says 112 and the tag has
    // 122.
    const std::string Body = AFrames + std::string(APadding, '\0');
    return "ID3" + std::string{char(AMajor), '\0', char(AFlags)} + SyncSafe32(Cardinal(Body.size())) + Body;
}

// Latin-1 text frame data.
std::string Text(const std::string& AText, char AEncoding = '\0')
{
    // The first byte of a text frame names the encoding: 0 for Latin-1, 3 for UTF-8.
    return AEncoding + AText;
}

std::string UTF16(const std::u16string& AText)
{
    // Encoding byte 1 and a byte order mark in front of the text, as 2.3 asks for.
    return TID3v2Encoding::Encode(AText, TID3v2Encoding::eoEncodingByte | TID3v2Encoding::eoByteOrderMark);
}

const std::string Audio = [] {
    // MPEG frame headers and bytes that look like tags must not confuse the reader.
    std::string Result;
    // 200 runs of 204 bytes, 40,800 in all; each run is filled with another value, so a shift of
    // the audio by one run would be noticed.
    for (int I = 0; I < 200; ++I)
        Result += std::string("\xFF\xFB\x90\x64", 4) + std::string(200, char(I));
    return Result;
}();

std::unique_ptr<TYUBTagID3v2> Read(const std::string& ABytes)
{
    // The stream reads from ABytes and ends with this function; the returned tag is used after
    // both may be gone.
    TCustomMemoryStream Stream(ABytes.data(), Int64(ABytes.size()));
    return std::unique_ptr<TYUBTagID3v2>(TYUBTagID3v2::CreateFromStream(&Stream));
}

std::string Narrow(const UnicodeString& S)
{
    return zoEncodeUTF8(S);
}

std::string PngBytes()
{
    // The signature (8 bytes) and the IHDR chunk (25) of an image of one pixel, without image
    // data. It contains zero bytes, hence the explicit length.
    return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89", 33);
}

} // namespace

// ---- Genres ----

TEST(YUBPredefinedValues, GenreList)
{
    // A genre's position in the list is the number stored in the tags, so the order may not
    // change. Numbers outside 0 to 147 give an empty name.
    EXPECT_EQ(GenreName(17), u"Rock");
    EXPECT_EQ(GenreName(0), u"Blues");
    // The blank at the end belongs to the entry, and the comparison is exact.
    EXPECT_EQ(GenreName(60), u"Top ");
    EXPECT_EQ(GenreName(79), u"Hard Rock");
    EXPECT_EQ(GenreName(85), u"Bebob Jazz");
    EXPECT_EQ(GenreName(147), u"Synthpop");
    EXPECT_EQ(GenreName(148), u"");
    EXPECT_EQ(GenreName(-1), u"");
    // The search ignores case and returns -1 for a name that is not in the list.
    EXPECT_EQ(GenreIndex(u"rock"), 17);
    EXPECT_EQ(GenreIndex(u"Chillout"), -1);
    // Starts with a value that no search returns, so the 0 below was put there by the call,
    // although its result is false.
    Integer Index = -5;
    EXPECT_FALSE(TryGenreIndex(u"Blues", Index));
    EXPECT_EQ(Index, 0);
    EXPECT_TRUE(TryGenreIndex(u"synthpop", Index));
    EXPECT_EQ(Index, 147);

    TYUBCustomGenres* Genres = YUBCustomGenres();
    EXPECT_FALSE(Genres->IsValid(u"Chillout"));
    EXPECT_TRUE(Genres->IsValid(u"ROCK"));
    ASSERT_EQ(Genres->Values()->Count(), 33);
    // Compared letter by letter, as the entry is spelled in the list.
    EXPECT_EQ(Genres->Values()->GetString(22), u"Rockablliy");
    EXPECT_EQ(Genres->Values()->GetString(32), u"World Music");
}

// ---- Reading ----

TEST(YUBTagID3v2, ListsBySeparatorAndVersion)
{
    // Raw tag bytes, the field to read, and the text it must hold.
    struct TCase
    {
        std::string Bytes;
        Integer Index;
        UnicodeString Value;
    };
    // What separates values depends on version and field. In 2.3 a "/" splits the composers but
    // not the artists, so "AC/DC" stays one name; in 2.4 only a zero byte splits. A genre "(17)"
    // is looked up in the list, a text behind the number takes its place, and other brackets are
    // plain text. One text has its byte order mark as FE FF, which is big-endian, and one ends in
    // a zero that has to go.
    const TCase Cases[] = {
        {MakeTag(3, Frame(3, "TCOM", Text("A/B"))), qivComposer, u"A;B"},
        {MakeTag(4, Frame(4, "TPE1", Text(std::string("A\0B", 3), '\x03'))), qivArtist, u"A;B"},
        {MakeTag(3, Frame(3, "TPE1", Text("AC/DC"))), qivArtist, u"AC/DC"},
        {MakeTag(4, Frame(4, "TCOM", Text("A/B", '\x03'))), qivComposer, u"A/B"},
        {MakeTag(3, Frame(3, "TCON", Text("(17)"))), qivGenre, u"Rock"},
        {MakeTag(3, Frame(3, "TCON", Text("(17)Live"))), qivGenre, u"Live"},
        {MakeTag(3, Frame(3, "TCON", Text("Rock (live)"))), qivGenre, u"Rock (live)"},
        {MakeTag(3, Frame(3, "TIT2", UTF16(u"T\u00EDtulo"))), qivTitle, u"T\u00EDtulo"},
        {MakeTag(3, Frame(3, "TIT2",
                          "\x01"
                          "\xFE\xFF" +
                              std::string("\0T\0i", 4))),
         qivTitle, u"Ti"},
        {MakeTag(3, Frame(3, "TIT2", Text("Caf\xE9"))), qivTitle, u"Caf\u00E9"},
        {MakeTag(3, Frame(3, "TIT2", Text(std::string("Title\0", 6)))), qivTitle, u"Title"},
        {MakeTag(2, Frame(2, "TT2", Text("Old")) + Frame(2, "TP1", Text("A/B"))), qivTitle, u"Old"},
        {MakeTag(2, Frame(2, "TT2", Text("Old")) + Frame(2, "TP1", Text("A/B"))), qivArtist, u"A/B"},
    };
    for (const TCase& Case : Cases) {
        auto Tag = Read(Case.Bytes + Audio);
        EXPECT_EQ(Tag->GetValue(Case.Index), Case.Value) << Narrow(Case.Value);
        // Padding counts as part of the tag, so the size equals everything before the audio.
        EXPECT_EQ(Tag->TagSize, Case.Bytes.size());
    }
}

TEST(YUBTagID3v2, RatingsAndKeyedFrames)
{
    // Taggers use different numbers for the same stars, so ranges are mapped: 1 and 62 both give
    // one star, 64 already two. 0 means not rated.
    const std::pair<Byte, SmallInt> Ratings[] = {{0, 0},   {1, 1},   {62, 1}, {64, 2},
                                                 {128, 3}, {196, 4}, {255, 5}};
    for (const auto& [Byte_, Rating] : Ratings) {
        // The frame holds an address ended by a zero, the rating byte and a play counter.
        auto Tag = Read(MakeTag(3, Frame(3, "POPM", std::string("a@b\0", 4) + char(Byte_) + BigEndian32(5))));
        EXPECT_EQ(Tag->Rating, Rating) << int(Byte_);
    }

    // No field has this description, so the frame must be kept as it is.
    const std::string Other("\0custom\0value", 13);
    auto Tag = Read(
        MakeTag(3, Frame(3, "TXXX", std::string("\0replaygain_track_gain\0-6.5 dB", 30)) +
                       Frame(3, "TXXX", Other) + Frame(3, "COMM", std::string("\0eng\0A comment", 14)) +
                       Frame(3, "COMM", std::string("\0engCatalog Number\0CAT-1", 24)) +
                       Frame(3, "PRIV", std::string("WM/Mood\0", 8) + TID3v2Encoding::Encode(u"Calm", 0)) +
                       Frame(3, "TBPM", Text(std::string("128\0", 4)))));
    // The gain is parsed and shown in one form, with two decimals and the unit.
    EXPECT_EQ(Tag->GetValue(qivTrackGain), u"-6.50 dB");
    EXPECT_EQ(Tag->GetValue(qivComment), u"A comment");
    // The description of a comment frame decides where it goes: none is the comment, "Catalog
    // Number" the catalog.
    EXPECT_EQ(Tag->GetValue(qivCatalog), u"CAT-1");
    EXPECT_EQ(Tag->GetValue(qivMood), u"Calm");
    EXPECT_EQ(Tag->GetBPM(), 128);
    ASSERT_EQ(Tag->CustomFields()->Count(), 1);
    EXPECT_EQ(Tag->CustomFields()->Items(0)->Name, "TXXX");
    // A custom field carries the frame's name and all of its data, with the encoding byte and the
    // description. Nothing is lost that a save would need.
    EXPECT_EQ(Tag->CustomFields()->Items(0)->Value, Other);

    // Written back byte for byte.
    const std::string Written = TYUBTagID3v2Builder(Tag.get()).Build(0);
    // Searched with its frame header, so name, size and flags are compared too.
    EXPECT_NE(Written.find(Frame(3, "TXXX", Other)), std::string::npos);
}

TEST(YUBTagID3v2, LyricsLinksAndChapters)
{
    // A chapter has an identifier, start and end in milliseconds, two byte offsets and then frames
    // of its own. Offsets with all bits set mean that only the times count.
    const std::string Chapter = std::string("ch0\0", 4) + BigEndian32(0) + BigEndian32(60500) +
                                BigEndian32(~0u) + BigEndian32(~0u) + Frame(3, "TIT2", Text("Intro"));
    auto Tag = Read(MakeTag(3, Frame(3, "USLT", std::string("\0engWriter\0 line one \r\nline two\n", 32)) +
                                   Frame(3, "WXXX", std::string("\0\0http://example.com/a", 22)) +
                                   Frame(3, "CTOC",
                                         std::string("toc\0\x03\x01"
                                                     "ch0\0",
                                                     10)) +
                                   Frame(3, "CHAP", Chapter)));
    // Each line loses the blanks around it, a lone LF becomes CR LF, and the break at the end
    // goes.
    EXPECT_EQ(Tag->GetValue(qivLyrics), u"line one\r\nline two");
    // Taken from the lyrics frame's description, which stands between the language and the text.
    EXPECT_EQ(Tag->GetValue(qivLyricist), u"Writer");
    EXPECT_EQ(Tag->GetValue(qivLink), u"http://example.com/a");
    ASSERT_EQ(Tag->Chapters()->Count(), 1);
    EXPECT_EQ(Tag->Chapters()->Items(0)->Title, u"Intro");
    // 60,500 milliseconds are 60.5 seconds.
    EXPECT_DOUBLE_EQ(Tag->Chapters()->Items(0)->Finish, 60.5);

    auto Domain = Read(MakeTag(3, Frame(3, "WXXX", std::string("\0\0http://xn--bcher-kva.example/", 31))));
    // The host is stored in its ASCII form and shown with its real letters.
    EXPECT_EQ(Domain->GetValue(qivLink), u"http://b\u00FCcher.example/");
}

TEST(YUBTagID3v2, TagLevelUnsynchronisationBeforeVersion4CoversTheWholeTag)
{
    // The sizes count the bytes before unsynchronisation; the zeros inserted into the picture and the
    // extended header are not part of them.
    std::string Image = PngBytes();
    // Every round adds two places where a zero must be inserted, behind both FF bytes: at least
    // 600 for 300 rounds. Reading with sizes that ignore them would end far from the next frame.
    for (int I = 0; I < 300; ++I)
        Image += std::string("\xFF\xE0\xFF\x00", 4) + char(I);
    // Encoding, type of image with its zero, kind 3 for the front cover and an empty description:
    // 13 bytes before the image.
    const std::string Picture = std::string("\0image/png\0\x03\0", 13) + Image;
    for (int Major : {2, 3}) {
        // The 2.3 variant also has an extended header: its size, 6, and six bytes of FF.
        // Unsynchronisation puts zeros between them, so the 10 bytes take 15 in the file. The
        // title comes last, and it is only found if everything before it was measured correctly.
        const std::string Frames =
            Major == 2
                ? Frame(2, "PIC", std::string("\0PNG\x03\0", 6) + Image) + Frame(2, "TT2", Text("After\xFF"))
                : BigEndian32(6) + std::string(6, '\xFF') + Frame(3, "APIC", Picture) +
                      Frame(3, "TIT2", Text("After\xFF"));
        const std::string Body = Unsynchronised(Frames) + std::string(64, '\0');
        // Makes sure that the test data really contains the inserted zeros.
        ASSERT_GT(Body.size(), Frames.size() + 64 + 600);
        // Flag 0x80 means unsynchronised and 0x40 an extended header, so 0xC0 is both. The tag's
        // size counts the bytes as stored, with the inserted zeros.
        const std::string Bytes = "ID3" + std::string{char(Major), '\0', char(Major == 2 ? 0x80 : 0xC0)} +
                                  SyncSafe32(Cardinal(Body.size())) + Body;
        auto Tag = Read(Bytes + Audio);
        ASSERT_TRUE(Tag->GetAlbumArt()) << Major;
        const TInterfacePtr<IZOLDataContainer> Art = Tag->GetAlbumArt();
        EXPECT_TRUE(std::string(static_cast<const char*>(Art->GetData()), size_t(Art->GetDataSize())) ==
                    Image)
            << Major;
        EXPECT_EQ(Tag->GetValue(qivTitle), u"After\u00FF") << Major;
        // The audio is found by the stored length, not by the shorter one after the zeros are
        // removed.
        EXPECT_EQ(Tag->TagSize, Bytes.size());
    }
}

TEST(YUBTagID3v2, Version2CommentAndDiscNumberAreMapped)
{
    auto Tag =
        Read(MakeTag(2, Frame(2, "TT2", Text("Old")) + Frame(2, "COM", std::string("\0eng\0Two two", 12)) +
                            Frame(2, "TPA", Text("2/3"))) +
             Audio);
    EXPECT_EQ(Tag->GetValue(qivComment), u"Two two");
    EXPECT_EQ(Tag->GetValue(qivDisk), u"2/3");
    // If the three-letter names were unknown, the frames would be listed here.
    EXPECT_EQ(Tag->CustomFields()->Count(), 0);
    const std::string Written = TYUBTagID3v2Builder(Tag.get()).Build(0);
    // A tag built from the 2.2 values has to give them back.
    auto Again = Read(Written);
    EXPECT_EQ(Again->GetValue(qivComment), u"Two two");
    EXPECT_EQ(Again->GetValue(qivDisk), u"2/3");
}

TEST(YUBTagID3v2, PicturesPreferTheFrontCover)
{
    // Both images start alike and differ only at the end, so the result shows which one was
    // chosen. The back cover is first in the tag; order must not decide.
    const std::string Back = PngBytes() + "back";
    const std::string Front = PngBytes() + "front";
    // Junk before the image, and a 2.2 picture.
    auto Tag = Read(MakeTag(3, Frame(3, "APIC",
                                     std::string("\0image/png\0\x04"
                                                 "desc\0",
                                                 16) +
                                         Back) +
                                   Frame(3, "APIC", std::string("\0image/png\0\x03\0junk", 16) + Front)));
    ASSERT_TRUE(Tag->GetAlbumArt());
    const TInterfacePtr<IZOLDataContainer> Art = Tag->GetAlbumArt();
    // Equal from the first byte on: what stood between the description and the PNG signature was
    // cut away.
    EXPECT_EQ(std::string(static_cast<const char*>(Art->GetData()), size_t(Art->GetDataSize())), Front);

    // A 2.2 picture names its format in three letters instead of a longer type text.
    auto Old = Read(MakeTag(2, Frame(2, "PIC", std::string("\0PNG\x03\0", 6) + Back)));
    ASSERT_TRUE(Old->GetAlbumArt());
    EXPECT_EQ(Old->GetAlbumArt()->GetDataSize(), Integer(Back.size()));
}

TEST(YUBTagID3v2, DamagedAndUnusualLayouts)
{
    // Unsynchronised: every 00 after an FF is dropped, in 2.4 frame by frame from the stored sizes.
    auto Unsynced = Read(MakeTag(4, Frame(4, "TIT2", std::string("\0A\xFF\0B", 5)), 0x80));
    EXPECT_EQ(Unsynced->GetValue(qivTitle), u"A\u00FFB");

    // Version 2.4 sizes written as plain numbers: 200 bytes read as syncsafe is 328.
    const std::string Long(200, 'x');
    // The size is 201, the text and its encoding byte, and is written as C9. A syncsafe byte never
    // has its top bit set.
    const std::string Plain = "TIT2" + BigEndian32(Cardinal(Long.size() + 1)) + std::string(2, '\0') +
                              Text(Long) + Frame(4, "TALB", Text("Album"));
    auto Repaired = Read(MakeTag(4, Plain));
    EXPECT_EQ(Repaired->GetValue(qivTitle).size(), 200u);
    // The frame behind the long one is the real check: it is only found if the length was taken as
    // 201.
    EXPECT_EQ(Repaired->GetValue(qivAlbum), u"Album");

    // Extended headers of both versions.
    auto Extended3 =
        Read(MakeTag(3, BigEndian32(6) + std::string(6, '\0') + Frame(3, "TIT2", Text("E3")), 0x40));
    // In 2.3 the extended header's size leaves out its own four bytes: 6 stands for 10 in all.
    EXPECT_EQ(Extended3->GetValue(qivTitle), u"E3");
    // In 2.4 the size is syncsafe and includes itself: 4 + 8 = 12.
    auto Extended4 = Read(MakeTag(
        4, SyncSafe32(12) + std::string("\x01\x20\0\0\0\0\0\0", 8) + Frame(4, "TIT2", Text("E4")), 0x40));
    EXPECT_EQ(Extended4->GetValue(qivTitle), u"E4");

    // A compressed frame is skipped; a frame running past the end is cut there.
    auto Compressed = Read(MakeTag(3, Frame(3, "TALB", Text("zzz"), 0x0080) + Frame(3, "TIT2", Text("T"))));
    // Flag 0x0080 marks compression in 2.3. The frame gives no value, but its size is still used
    // to reach the title behind it.
    EXPECT_EQ(Compressed->GetValue(qivAlbum), u"");
    EXPECT_EQ(Compressed->GetValue(qivTitle), u"T");
    // The frame claims 1000 bytes and 4 are there. There is no padding, which would otherwise be
    // read as part of the text.
    auto Cut = Read(MakeTag(3, "TIT2" + BigEndian32(1000) + std::string(2, '\0') + Text("Cut"), 0, 0));
    EXPECT_EQ(Cut->GetValue(qivTitle), u"Cut");

    // No tag: a size beyond the stream, an unknown version, no "ID3".
    for (const std::string& Bytes : {MakeTag(3, Frame(3, "TIT2", Text("T"))).substr(0, 20),
                                     MakeTag(5, Frame(3, "TIT2", Text("T"))), std::string("ID")}) {
        // The first text claims 122 bytes and has 20. All three must give an empty tag of size 0,
        // so that a caller takes the whole file as audio.
        auto None = Read(Bytes);
        EXPECT_EQ(None->TagSize, 0u);
        EXPECT_TRUE(None->IsEmpty());
    }
}

// ---- Writing ----

class YUBID3v2Files : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so it needs a buffer it may change. Folder
        // is set only after that has worked.
        std::string Template = (std::filesystem::temp_directory_path() / "yub-id3-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Folder = Template;
    }
    // gtest calls this after a failed or skipped SetUp too, when Folder may still be empty.
    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::filesystem::path WriteFile(const std::string& AName, const std::string& AData)
    {
        const auto Path = Folder / AName;
        // The stream is a temporary and closes at the end of the statement, so the data is in the
        // file before the path is used.
        std::ofstream(Path, std::ios::binary) << AData;
        return Path;
    }
    static std::string ReadAll(const std::filesystem::path& APath)
    {
        std::ifstream File(APath, std::ios::binary);
        // The string must have its full size before the read, which writes straight into it.
        std::string Data(size_t(std::filesystem::file_size(APath)), '\0');
        File.read(Data.data(), std::streamsize(Data.size()));
        return Data;
    }
    // Loads the tag of the file, lets AEdit change it and saves through the rewriter.
    static std::unique_ptr<TYUBFileRewriter> Save(const std::filesystem::path& APath,
                                                  const std::function<void(TYUBTagID3v2*)>& AEdit)
    {
        // The rewriter is both the source and the target, so the steps have a fixed order: load
        // the tag, edit it, hand it over, commit. It is returned because the padding test asks it
        // how the file was written.
        std::unique_ptr<TYUBFileRewriter> Rewriter(
            TYUBFileRewriter::Create(UnicodeString(APath.u16string())));
        std::unique_ptr<TYUBTagID3v2> Tag(TYUBTagID3v2::Create());
        Tag->LoadFromStream(Rewriter.get(), 0);
        AEdit(Tag.get());
        // This only passes the new tag to the rewriter; Commit below finishes the file.
        Tag->SaveToStream(Rewriter.get(), nullptr);
        Rewriter->Commit();
        return Rewriter;
    }
    static std::string AudioOf(const std::string& AFile)
    {
        TCustomMemoryStream Stream(AFile.data(), Int64(AFile.size()));
        // Relies on the size that the reader finds, so a wrong tag size shows up as wrong audio in
        // every test that uses this.
        return AFile.substr(TYUBTagID3v2::GetTagSize(&Stream, 0));
    }

    std::filesystem::path Folder;
};

TEST_F(YUBID3v2Files, PaddingKeepsTheAudioInPlaceWhenItCan)
{
    struct TCase
    {
        size_t OldSize;
        size_t NewSize;
        bool InPlace;
    };
    // A tag of 8,192 bytes with enough room keeps its size, and the audio stays where it is. One
    // of 2,000 grows to 4,096, and one of 200,000 shrinks to 4,096 and gives back its oversized
    // padding; in both cases the audio has to move.
    const TCase Cases[] = {{2000, 4096, false}, {8192, 8192, true}, {200000, 4096, false}};
    const std::string Frames = Frame(3, "TIT2", Text(std::string(980, 't')));
    for (const TCase& Case : Cases) {
        // 10 bytes of tag header and 12 of the album frame are taken off, which leaves the padding
        // needed for exactly OldSize bytes.
        const std::string Old = MakeTag(3, Frame(3, "TALB", Text("a")), 0, Case.OldSize - 10 - 12);
        ASSERT_EQ(Old.size(), Case.OldSize);
        const auto Path = WriteFile("pad.mp3", Old + Audio);
        auto Rewriter = Save(Path, [](TYUBTagID3v2* T) { T->SetValue(qivTitle, UnicodeString(480, u't')); });
        const std::string Now = ReadAll(Path);
        TCustomMemoryStream Stream(Now.data(), Int64(Now.size()));
        EXPECT_EQ(TYUBTagID3v2::GetTagSize(&Stream, 0), Case.NewSize) << Case.OldSize;
        EXPECT_EQ(Rewriter->CommittedInPlace(), Case.InPlace) << Case.OldSize;
        EXPECT_TRUE(AudioOf(Now) == Audio);
        if (Case.InPlace) {
            // Only the start of the tag is written. The limit lies far below 8,192, so it also
            // fails if the unchanged padding is written again.
            EXPECT_LT(Rewriter->BytesWritten(), 1200);
        }
    }
}

TEST_F(YUBID3v2Files, WrittenTagsReadBackHereAndInTagLib)
{
    const auto Path = WriteFile("song.mp3", Audio);
    // Sets one value for each kind of frame: plain texts, lists, numbers, links, lyrics, rating,
    // chapters, a picture and custom fields.
    Save(Path, [](TYUBTagID3v2* T) {
        T->SetValue(qivTitle, u"T\u00EDtulo");
        T->SetValue(qivArtist, u"A;B");
        T->SetValue(qivAlbum, u"Album");
        T->SetValue(qivComment, u"Nice");
        T->SetValue(qivGenre, u"Rock");
        T->SetValue(qivTrack, u"3/12");
        T->SetValue(qivDisk, u"1/2");
        T->SetValue(qivDate, u"2020");
        T->SetValue(qivComposer, u"C1;C2");
        // Given without a unit; it is read back as "-6.50 dB".
        T->SetValue(qivTrackGain, u"-6.5");
        T->SetValue(qivCueSheet, u"FILE \"a.wav\" WAVE");
        T->SetValue(qivLink, u"http://b\u00FCcher.example/x");
        T->SetValue(qivLyrics, u"la\r\nla");
        T->SetValue(qivCatalog, u"CAT");
        T->SetValue(qivMood, u"Calm");
        T->SetBPM(120);
        T->Rating = 4;
        T->SetPartOfCompilation(true);
        // Start times are in seconds.
        T->Chapters()->Add(u"One", 0);
        T->Chapters()->Add(u"Two", 61.25);
        // A UTF-8 text with a description: 1 + 4 + 1 + 3 = 9 bytes. The literal is split because
        // "\x03de" would run on as one hexadecimal escape.
        T->CustomFields()->Add("TXXX", std::string("\x03"
                                                   "desc\0val",
                                                   9));
        // Frame names have four characters, so this one cannot be stored.
        T->CustomFields()->Add("NOTAFRAME", "x");
        TMemoryStream Png;
        Png.WriteBuffer(PngBytes().data(), Int64(PngBytes().size()));
        T->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Png)));
    });
    const std::string Bytes = ReadAll(Path);
    EXPECT_TRUE(AudioOf(Bytes) == Audio);

    auto Tag = Read(Bytes);
    EXPECT_EQ(Tag->GetValue(qivTitle), u"T\u00EDtulo");
    EXPECT_EQ(Tag->GetValue(qivArtist), u"A;B");
    EXPECT_EQ(Tag->GetValue(qivComposer), u"C1;C2");
    EXPECT_EQ(Tag->GetValue(qivGenre), u"Rock");
    EXPECT_EQ(Tag->GetValue(qivDisk), u"1/2");
    EXPECT_EQ(Tag->GetValue(qivTrackGain), u"-6.50 dB");
    EXPECT_EQ(Tag->GetValue(qivCueSheet), u"FILE \"a.wav\" WAVE");
    EXPECT_EQ(Tag->GetValue(qivLink), u"http://b\u00FCcher.example/x");
    EXPECT_EQ(Tag->GetValue(qivLyrics), u"la\r\nla");
    EXPECT_EQ(Tag->GetValue(qivCatalog), u"CAT");
    EXPECT_EQ(Tag->GetValue(qivMood), u"Calm");
    EXPECT_EQ(Tag->GetBPM(), 120);
    EXPECT_EQ(Tag->Rating, 4);
    EXPECT_TRUE(Tag->GetPartOfCompilation());
    ASSERT_EQ(Tag->Chapters()->Count(), 2);
    EXPECT_DOUBLE_EQ(Tag->Chapters()->Items(1)->Start, 61.25);
    // Only starts were given. The first chapter ends where the second begins.
    EXPECT_DOUBLE_EQ(Tag->Chapters()->Items(0)->Finish, 61.25);
    ASSERT_TRUE(Tag->GetAlbumArt());
    EXPECT_EQ(Tag->GetAlbumArt()->GetDataSize(), Integer(PngBytes().size()));
    // The 2.4 text frame is written as 2.3 allows, the unknown name not at all.
    ASSERT_EQ(Tag->CustomFields()->Count(), 1);
    // Encoding 3 exists only from 2.4 on, so the text was converted to UTF-16 with a byte order
    // mark, which is 1. The line below checks that the text itself is the same.
    EXPECT_EQ(Tag->CustomFields()->Items(0)->Value[0], '\x01');
    EXPECT_EQ(TID3v2Encoding::Decode(Tag->CustomFields()->Items(0)->Value), UnicodeString(u"desc\0val", 8));

    TagLib::MPEG::File File(Path.c_str(), false);
    ASSERT_TRUE(File.isValid());
    TagLib::ID3v2::Tag* Id3 = File.ID3v2Tag();
    ASSERT_NE(Id3, nullptr);
    EXPECT_EQ(Id3->header()->majorVersion(), 3u);
    // Compared as wide text, since to8Bit without an argument gives Latin-1.
    EXPECT_EQ(Id3->title().toCWString(), std::wstring(L"T\u00EDtulo"));
    EXPECT_EQ(Id3->album().to8Bit(), "Album");
    EXPECT_EQ(Id3->comment().to8Bit(), "Nice");
    EXPECT_EQ(Id3->genre().to8Bit(), "Rock");
    // TagLib returns the number before the slash.
    EXPECT_EQ(Id3->track(), 3u);
    EXPECT_EQ(Id3->year(), 2020u);
    // TagLib joins the NUL-separated artists of a 2.3 frame with a blank.
    EXPECT_EQ(Id3->artist().to8Bit(), "A B");
    const auto& Popm = Id3->frameListMap()["POPM"];
    ASSERT_EQ(Popm.size(), 1u);
    // Four stars are written as 196, which the reading table maps back to four.
    EXPECT_EQ(static_cast<TagLib::ID3v2::PopularimeterFrame*>(Popm.front())->rating(), 196);
    EXPECT_EQ(Id3->frameListMap()["APIC"].size(), 1u);
    // Each chapter has a frame of its own.
    EXPECT_EQ(Id3->frameListMap()["CHAP"].size(), 2u);
}

TEST_F(YUBID3v2Files, UnsynchronisedVersion3CoverSurvivesATitleChange)
{
    // Every round adds an FF that a zero must follow, so the stored picture is at least 2,000
    // bytes longer than its frame says.
    std::string Image = PngBytes();
    for (int I = 0; I < 2000; ++I)
        Image += std::string("\xFF\xFB", 2) + char(I);
    // The picture is the last frame: no frame header behind it hints at its stored length.
    const std::string Body =
        Unsynchronised(Frame(3, "TALB", Text("Album")) +
                       Frame(3, "APIC", std::string("\0image/png\0\x03\0", 13) + Image)) +
        std::string(100, '\0');
    // Built by hand and not with MakeTag, because the padding was added after unsynchronisation.
    // Flag 0x80 announces the inserted zeros.
    const auto Path = WriteFile("unsync.mp3", std::string("ID3\x03\0\x80", 6) +
                                                  SyncSafe32(Cardinal(Body.size())) + Body + Audio);
    // The edit does not touch the picture, yet the whole tag is written anew, so a misread cover
    // would be saved damaged.
    Save(Path, [](TYUBTagID3v2* T) { T->SetValue(qivTitle, u"New"); });
    EXPECT_TRUE(AudioOf(ReadAll(Path)) == Audio);

    TagLib::MPEG::File File(Path.c_str(), false);
    ASSERT_NE(File.ID3v2Tag(), nullptr);
    EXPECT_EQ(File.ID3v2Tag()->title().to8Bit(), "New");
    EXPECT_EQ(File.ID3v2Tag()->album().to8Bit(), "Album");
    const auto& Pictures = File.ID3v2Tag()->frameListMap()["APIC"];
    ASSERT_EQ(Pictures.size(), 1u);
    // The picture is taken from TagLib, so a mistake that our reader and writer share cannot hide.
    const TagLib::ByteVector Stored =
        static_cast<TagLib::ID3v2::AttachedPictureFrame*>(Pictures.front())->picture();
    EXPECT_TRUE(std::string(Stored.data(), Stored.size()) == Image);
}

TEST_F(YUBID3v2Files, DeleteTagOnSaveRemovesIt)
{
    const auto Path = WriteFile("del.mp3", MakeTag(3, Frame(3, "TIT2", Text("T"))) + Audio);
    // The flag wins over the title that was loaded; the file is cut back to its audio, padding
    // included.
    Save(Path, [](TYUBTagID3v2* T) { T->DeleteTagOnSave = true; });
    EXPECT_TRUE(ReadAll(Path) == Audio);
    // An empty tag is not added to a file without one.
    Save(Path, [](TYUBTagID3v2*) {});
    EXPECT_TRUE(ReadAll(Path) == Audio);
}

// ---- Other taggers ----

class YUBID3v2Taggers : public YUBID3v2Files
{
protected:
    void SetUp() override
    {
        // Must come first, as it makes the folder that the script fills.
        YUBID3v2Files::SetUp();
        const std::string Command =
            std::string(OVIX_TEST_TOOLS_DIR) + "/make-id3v2-fixtures.sh " + Folder.string() + " 2>&1";
        // std::system returns a wait status, so the exit code has to be taken out with the macros
        // before it is compared with 77, the script's sign for missing tools.
        const int Status = std::system(Command.c_str());
        if (WIFEXITED(Status) && WEXITSTATUS(Status) == 77) GTEST_SKIP() << "the taggers are not installed";
        ASSERT_EQ(Status, 0);
    }
};

TEST_F(YUBID3v2Taggers, EveryTaggersTagReadsAsTagLibReadsIt)
{
    // Counts the files checked, because a loop over an empty folder would pass without testing
    // anything.
    int Files = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
        // The untagged source of the other files; TagLib would find no tag in it.
        if (Entry.path().filename() == "base.mp3") continue;
        ++Files;
        const std::string Name = Entry.path().filename().string();
        const std::string Bytes = ReadAll(Entry.path());
        auto Ours = Read(Bytes);
        TagLib::MPEG::File File(Entry.path().c_str(), false);
        ASSERT_NE(File.ID3v2Tag(), nullptr) << Name;
        const TagLib::Tag* Theirs = File.ID3v2Tag();
        EXPECT_EQ(Narrow(Ours->GetValue(qivTitle)), Theirs->title().to8Bit(true)) << Name;
        EXPECT_EQ(Narrow(Ours->GetValue(qivArtist)), Theirs->artist().to8Bit(true)) << Name;
        EXPECT_EQ(Narrow(Ours->GetValue(qivAlbum)), Theirs->album().to8Bit(true)) << Name;
        EXPECT_EQ(Narrow(Ours->GetValue(qivComment)), Theirs->comment().to8Bit(true)) << Name;
        EXPECT_EQ(Narrow(Ours->GetValue(qivGenre)), Theirs->genre().to8Bit(true)) << Name;
        EXPECT_EQ(StrToIntDef(Ours->GetNumberPart(qnpTrackNumber), 0), Integer(Theirs->track())) << Name;
        // A date may go on with month and day; TagLib's year is the first four digits.
        EXPECT_EQ(StrToIntDef(Ours->GetValue(qivDate).substr(0, 4), 0), Integer(Theirs->year())) << Name;
        // The tag is all that precedes the audio: an MPEG frame follows.
        const std::string Audio = AudioOf(Bytes);
        ASSERT_GE(Audio.size(), 2u) << Name;
        // An MPEG frame starts with eleven set bits: FF and the top three bits of the next byte,
        // as in FF FB. One padding byte left over would already fail here.
        EXPECT_TRUE(Byte(Audio[0]) == 0xFF && (Byte(Audio[1]) & 0xE0) == 0xE0) << Name;

        // A title change written back keeps every other field and every audio byte.
        Save(Entry.path(), [](TYUBTagID3v2* T) { T->SetValue(qivTitle, u"Changed"); });
        const std::string After = ReadAll(Entry.path());
        EXPECT_TRUE(AudioOf(After) == Audio) << Name;
        auto Again = Read(After);
        EXPECT_EQ(Again->GetValue(qivTitle), u"Changed") << Name;
        // Ours was read before the save, so it still holds the old values to compare with.
        EXPECT_EQ(Again->GetValue(qivAlbum), Ours->GetValue(qivAlbum)) << Name;
        EXPECT_EQ(Again->GetValue(qivGenre), Ours->GetValue(qivGenre)) << Name;
        TagLib::MPEG::File Saved(Entry.path().c_str(), false);
        EXPECT_EQ(Saved.ID3v2Tag()->title().to8Bit(true), "Changed") << Name;
    }
    EXPECT_EQ(Files, 6);
}

namespace {

// What a command prints.
std::string Output(const std::string& ACommand)
{
    // Stays empty if the command cannot be started, so the comparison in the test fails. Only
    // standard output is read; callers that want the error output too add 2>&1.
    std::string Result;
    FILE* Pipe = ::popen(ACommand.c_str(), "r");
    if (!Pipe) return Result;
    char Buffer[4096];
    // Read is the number of bytes got and hides the function of that name here. The loop ends at
    // 0, the end of the output.
    for (size_t Read; (Read = std::fread(Buffer, 1, sizeof(Buffer), Pipe)) > 0;)
        Result.append(Buffer, Read);
    ::pclose(Pipe);
    return Result;
}

} // namespace

TEST_F(YUBID3v2Taggers, WrittenTagsReadInMutagenAndEyeD3)
{
    // This file has no tag yet, so every value the programs show was written here.
    const auto Path = Folder / "base.mp3";
    Save(Path, [](TYUBTagID3v2* T) {
        T->SetValue(qivTitle, u"T\u00EDtulo");
        T->SetValue(qivArtist, u"A;B");
        T->SetValue(qivAlbum, u"Album");
        T->SetValue(qivGenre, u"Rock");
        T->SetValue(qivTrack, u"3/12");
        T->SetValue(qivComposer, u"C1;C2");
        T->Rating = 4;
    });
    // mutagen takes the NUL-separated artists as two values, and the "/" of TCOM as part of one.
    const std::string Script =
        "import sys, mutagen.id3 as m; t = m.ID3(sys.argv[1]); "
        "print('|'.join([str(t.version[1]), t['TIT2'].text[0], ','.join(t['TPE1'].text), t['TALB'].text[0], "
        "','.join(t['TCON'].genres), t['TRCK'].text[0], t['TCOM'].text[0], "
        "str(t.getall('POPM')[0].rating)]))";
    // In order: version, title, artists, album, genre, track, composers and rating. Artists are
    // joined with a zero byte but composers with "/", which is why mutagen splits the first and
    // not the second.
    EXPECT_EQ(Output("/usr/bin/python3 -c \"" + Script + "\" " + Path.string()),
              "3|T\xC3\xADtulo|A,B|Album|Rock|3/12|C1/C2|196\n");

    const std::string EyeD3 = Output("PATH=/usr/bin:$PATH eyeD3 --no-color " + Path.string() + " 2>&1");
    // Only parts of the output are searched for, which leaves room for the other lines that eyeD3
    // prints.
    EXPECT_NE(EyeD3.find("title: T\xC3\xADtulo"), std::string::npos) << EyeD3;
    EXPECT_NE(EyeD3.find("album: Album"), std::string::npos) << EyeD3;
    EXPECT_NE(EyeD3.find("track: 3/12"), std::string::npos) << EyeD3;
    EXPECT_NE(EyeD3.find("Rock"), std::string::npos) << EyeD3;
    EXPECT_NE(EyeD3.find("ID3 v2.3"), std::string::npos) << EyeD3;
    // eyeD3 shows the NUL-separated artists as one text with the NUL in it; id3v2 -l shows "A" alone,
    // TagLib "A B".
    EXPECT_NE(EyeD3.find(std::string("artist: A\0B", 11)), std::string::npos) << EyeD3;
    // The line break in the pattern makes sure that nothing follows the first artist.
    EXPECT_NE(Output("id3v2 -l " + Path.string()).find("Soloist(s)): A\n"), std::string::npos);
}
