/*
 * Builds MP4 files byte by byte, loads and saves them through the M4A container, and checks tags,
 * chapters, stream values and chunk offsets. Synthetic makes a small file from a TSynthetic
 * description, while the second fixture uses files made by other programs and has ffmpeg, TagLib,
 * AtomicParsley and mutagen read the results. The central rule is in Save: the audio samples,
 * found through the file's own tables, must be the same bytes before and after. Tree and At open a
 * saved file as atoms, independently of the tag classes, to see what was really written.
 */
#include "YUB.FileFormats.M4A.h"

#include "TagFixtures.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Utils.Encodings.h"

#include <taglib/mp4file.h>

#include <functional>

using namespace TagFixtures;

namespace {

using TContainer = std::unique_ptr<TYUBTagsContainerM4A>;

TContainer LoadFile(const std::filesystem::path& APath)
{
    return TContainer(static_cast<TYUBTagsContainerM4A*>(TYUBTagsContainer::CreateFromFile(
        TYUBTagsContainerClass::Of<TYUBTagsContainerM4A>(), UnicodeString(APath.u16string()), 0)));
}

std::string U8(const UnicodeString& AText)
{
    return zoEncodeUTF8(AText);
}

// Parses bytes as an atom tree without loading a tag. The stream ends with this call; the caller
// owns the tree, and pointers from At stay valid just as long as that tree does.
std::unique_ptr<TMP4Container> Tree(const std::string& ABytes)
{
    auto Result = std::unique_ptr<TMP4Container>(TYUBM4AContainer::Create());
    TCustomMemoryStream Stream(ABytes.data(), Int64(ABytes.size()));
    Result->LoadFromStream(&Stream);
    return Result;
}

// Gives nullptr when a step of the path is missing, so tests also use it to show that an atom is
// gone.
TMP4Atom* At(TMP4Container* ATree, std::initializer_list<TMP4FourCC> APath)
{
    TMP4Atom* Found = nullptr;
    return FindPath(ATree, APath, Found) ? Found : nullptr;
}

// Every sample of the first audio track, in order: the media must survive a save byte for byte.
std::string Samples(const std::string& AFile)
{
    auto Root = Tree(AFile);
    auto Tracks = Root->GetTracks();
    // Samples are located through the track's tables and not by a fixed position, so a save may
    // move the media as long as the offsets follow. Sample numbers start at 1. A file without an
    // audio track gives an empty string.
    for (const auto& Track : Tracks->Items) {
        if (Track->Kind != TMP4Track::tkAudio) continue;
        TMP4TrackSeekTable Table(Track.get());
        std::string Result;
        for (TMP4SampleID Sample = 1; Sample <= TMP4SampleID(Table.SampleCount()); ++Sample)
            Result += AFile.substr(size_t(Table.GetSampleOffset(Sample)), size_t(Table.GetSampleSize(Sample)));
        return Result;
    }
    return {};
}

std::vector<UInt64> ChunkOffsets(const std::string& AFile)
{
    auto Root = Tree(AFile);
    // The cast also gives null for a missing atom, and the result is then an empty list.
    auto* Stco = dynamic_cast<TMP4AtomSTCO*>(At(Root.get(), {MP4Code("moov"), MP4Code("trak"), MP4Code("mdia"),
                                                            MP4Code("minf"), MP4Code("stbl"), MP4Code("stco")}));
    return Stco ? Stco->Offsets() : std::vector<UInt64>{};
}

std::string TopCodes(const std::string& AFile)
{
    auto Root = Tree(AFile);
    std::string Result;
    // Lists code and whole size of each top-level atom, such as "free(400) mdat(1008)", so a test
    // can see where padding went.
    for (const auto& Child : Root->Children)
        Result += (Result.empty() ? "" : " ") + FourCCToBytes(Child->Name) + "(" + std::to_string(Child->Size) + ")";
    return Result;
}

// ---- Synthetic files ----

struct TSynthetic
{
    std::string Brand = "M4A ";
    bool MoovFirst = true;
    // A "free" atom of this size after "moov"; 0 for none.
    size_t FreeAfter = 0;
    std::string Udta;
    Cardinal TimeScale = 44100;
    std::string Config = std::string("\x12\x10", 2);
    std::string Handler = "soun";
};

// Three descriptors lie inside one another, each with a one-byte length, so they are built from
// the inside out. With a 2-byte config the decoder part is 17 bytes and the outer one 22. The
// config must stay short enough for those lengths. The 128000 is the average bitrate that the
// tests expect back as 128.
std::string Esds(const std::string& AConfig)
{
    const std::string Decoder = std::string("\x40\x15", 2) + BE(0, 3) + BE(0, 4) + BE(128000, 4) + "\x05" +
                                char(AConfig.size()) + AConfig;
    const std::string Es = BE(1, 2) + std::string(1, '\0') + "\x04" + char(Decoder.size()) + Decoder;
    return Box("esds", BE(0, 4) + "\x03" + char(Es.size()) + Es);
}

// One audio track of 10 samples of 100 bytes in two chunks; the media bytes count up.
std::string Synthetic(const TSynthetic& ASpec)
{
    const std::string Ftyp = Box("ftyp", ASpec.Brand + BE(0, 4) + "isom");
    std::string Media;
    // The step of 7 makes every 100-byte sample begin with a different value, so a wrong offset
    // shows up as different bytes.
    for (int I = 0; I < 1000; ++I)
        Media += char(I * 7);
    // Chunk offsets are positions in the whole file, so "moov" can be built only once the place of
    // the media is known; it is therefore a function of that place.
    const auto Moov = [&](UInt64 AMediaAt) {
        std::string Sizes;
        for (int I = 0; I < 10; ++I)
            Sizes += BE(100, 4);
        // The sample rate is a 16.16 fixed-point number. 44100 shifted by 16 needs all 32 bits,
        // hence the unsigned literal.
        const std::string Entry = Box("mp4a", std::string(6, '\0') + BE(1, 2) + std::string(8, '\0') + BE(2, 2) +
                                                  BE(16, 2) + BE(0, 4) + BE(44100u << 16, 4) + Esds(ASpec.Config));
        // The tables must agree with each other: 10 samples of 100 bytes, 5 to a chunk, so the
        // second chunk starts 500 bytes after the first.
        const std::string Stbl =
            Box("stbl", Box("stsd", BE(0, 4) + BE(1, 4) + Entry) + Box("stts", BE(0, 4) + BE(1, 4) + BE(10, 4) + BE(1024, 4)) +
                            Box("stsc", BE(0, 4) + BE(1, 4) + BE(1, 4) + BE(5, 4) + BE(1, 4)) +
                            Box("stsz", BE(0, 4) + BE(0, 4) + BE(10, 4) + Sizes) +
                            Box("stco", BE(0, 4) + BE(2, 4) + BE(AMediaAt, 4) + BE(AMediaAt + 500, 4)));
        const std::string Minf =
            Box("minf", Box("dinf", Box("dref", BE(0, 4) + BE(1, 4) + Box("url ", BE(1, 4)))) + Stbl);
        // The duration is the time scale times 300, which is 300 seconds at any scale. It does not
        // match the ten samples, so a test that expects 300 seconds relies on this header.
        const std::string Mdia = Box("mdia", Box("mdhd", BE(0, 12) + BE(ASpec.TimeScale, 4) + BE(ASpec.TimeScale * 300, 4) + BE(0, 4)) +
                                                 Box("hdlr", BE(0, 8) + ASpec.Handler + std::string(13, '\0')) + Minf);
        return Box("moov", Box("trak", Box("tkhd", BE(0, 12) + BE(1, 4) + std::string(68, '\0')) + Mdia) +
                               (ASpec.Udta.empty() ? "" : Box("udta", ASpec.Udta)));
    };
    const std::string Free = ASpec.FreeAfter ? Box("free", std::string(ASpec.FreeAfter - 8, '\0')) : "";
    if (ASpec.MoovFirst) {
        // Offsets take 4 bytes whatever their value, so a trial build with 0 has the final size.
        // The media then starts after "ftyp", "moov", the free atom and the 8-byte header of
        // "mdat".
        const size_t MoovSize = Moov(0).size();
        return Ftyp + Moov(Ftyp.size() + MoovSize + Free.size() + 8) + Free + Box("mdat", Media);
    }
    return Ftyp + Box("mdat", Media) + Moov(Ftyp.size() + 8);
}

// "meta" has 4 bytes of version and flags before its children, unlike plain list atoms such as
// "udta".
std::string Ilst(const std::string& AItems)
{
    return Box("meta", BE(0, 4) + Box("hdlr", std::string(8, '\0') + "mdirappl" + std::string(9, '\0')) +
                           Box("ilst", AItems));
}

// The "data" atom holds the value's type, 4 zero bytes and then the value itself.
std::string Item(const std::string& ACode, Cardinal AType, const std::string& AValue)
{
    return Box(ACode, Box("data", BE(AType, 4) + BE(0, 4) + AValue));
}

std::string Freeform(const std::string& AName, const std::string& AValue)
{
    return Box("----", Box("mean", BE(0, 4) + "com.apple.iTunes") + Box("name", BE(0, 4) + AName) +
                           Box("data", BE(1, 4) + BE(0, 4) + AValue));
}

// The entry size counts itself and the name length (8), the name (19) and the value (18), 45 in
// all. Within the value, 14 covers its own 4 bytes, the 2-byte type and an 8-byte number. The
// percentage is the low byte of that number, which makes it byte 10 of the value.
std::string XtraRating(int APercent)
{
    const std::string Name = "WM/SharedUserRating";
    const std::string Value = BE(1, 4) + BE(14, 4) + BE(19, 2) + char(APercent) + std::string(7, '\0');
    return Box("Xtra", BE(8 + Name.size() + Value.size(), 4) + BE(Name.size(), 4) + Name + Value);
}

class M4AFiles : public testing::Test
{
protected:
    std::filesystem::path Write(const std::string& AName, const std::string& ABytes)
    {
        WriteAll(Folder / AName, ABytes);
        return Folder / AName;
    }

    // Loads, edits, saves, and checks that the media stayed as it was.
    TContainer Save(const std::filesystem::path& APath, const std::function<void(TYUBTagsContainerM4A*)>& AEdit)
    {
        // Read before the save, which replaces the file. The result is loaded from disk again, so
        // tests see what was stored.
        const std::string Before = ReadAll(APath);
        auto Container = LoadFile(APath);
        EXPECT_TRUE(Container->Loaded()) << APath;
        AEdit(Container.get());
        Container->SaveToFile();
        EXPECT_TRUE(Samples(ReadAll(APath)) == Samples(Before)) << APath;
        return LoadFile(APath);
    }

    TTempFolder Folder;
};

TEST_F(M4AFiles, BrandsAndDamagedFiles)
{
    // Synthetic puts "isom" in the list of compatible brands each time, so the refusal of the last
    // two depends on the major brand alone.
    for (const auto& [Brand, Loads] : std::initializer_list<std::pair<const char*, bool>>{
             {"M4A ", true}, {"M4B ", true}, {"M4V ", true}, {"mp41", true}, {"mp42", true}, {"isom", true},
             {"iso8", true}, {"qt  ", false}, {"3gp4", false}}) {
        TSynthetic Spec;
        Spec.Brand = Brand;
        EXPECT_EQ(LoadFile(Write("brand.m4a", Synthetic(Spec)))->Loaded(), Loads) << Brand;
    }
    // With a video handler the file has no audio track left, and that is enough to refuse it.
    TSynthetic Video;
    Video.Handler = "vide";
    EXPECT_FALSE(LoadFile(Write("video.m4a", Synthetic(Video)))->Loaded());
    std::string Damaged = Synthetic({});
    // An atom's size stands in the 4 bytes before its code. The new size reaches far beyond the
    // parent atom and the file.
    Damaged.replace(Damaged.find("stsd") - 4, 4, BE(100000, 4));
    EXPECT_FALSE(LoadFile(Write("damaged.m4a", Damaged))->Loaded());
    auto Container = LoadFile(Write("damaged.m4a", Damaged));
    // A container that failed to load must refuse to save, not write out an incomplete tree.
    EXPECT_THROW(Container->SaveToFile(), EYUBError);
}

TEST_F(M4AFiles, ItemsAndTheirValues)
{
    TSynthetic Spec;
    // The literals are split after \xA9 where the next letter is a hex digit, since the A of "ART"
    // would otherwise join the escape. Genre numbers in "gnre" count from 1, so 18 is entry 17 of
    // the ID3v1 list, "Rock". "trkn" has a total of 0 and reads as "3"; "disk" has a total and
    // reads as "1/2".
    Spec.Udta = Ilst(Item("\xA9" "ART", 1, "A") + Item("\xA9" "ART", 1, "B") + Item("gnre", 0, BE(18, 2)) +
                     Item("trkn", 0, BE(3, 4) + BE(0, 2)) + Item("disk", 0, BE(1, 4) + BE(2, 2) + BE(0, 2)) +
                     Freeform("publisher", "Label") + Freeform("Rating", "70") + Freeform("Unknown", "u") +
                     Item("cpil", 21, "\x01") + Item("tmpo", 21, BE(120, 2)) + Item("covr", 13, "JPEGDATA") +
                     Item("covr", 13, "SECOND") + Item("\xA9" "nam", 1, "T\xC3\xADtle")) +
                XtraRating(99);
    auto Container = LoadFile(Write("items.m4a", Synthetic(Spec)));
    ASSERT_TRUE(Container->Loaded());
    TYUBTagM4A* Tag = Container->Tag;
    EXPECT_EQ(U8(Tag->GetValue(qivArtist)), "A;B");
    EXPECT_EQ(U8(Tag->GetValue(qivGenre)), "Rock");
    EXPECT_EQ(U8(Tag->GetValue(qivTrack)), "3");
    EXPECT_EQ(U8(Tag->GetValue(qivDisk)), "1/2");
    EXPECT_EQ(U8(Tag->GetValue(qivPublisher)), "Label");
    EXPECT_EQ(U8(Tag->GetValue(qivTitle)), "T\xC3\xADtle");
    EXPECT_TRUE(Tag->GetPartOfCompilation());
    EXPECT_EQ(Tag->GetBPM(), 120);
    // The "Xtra" rating comes after the "Rating" item (70 / 20 = 3.5, to even 4).
    EXPECT_EQ(Tag->Rating, 5);
    // The free-form item named "Unknown" is not offered as a custom field.
    EXPECT_EQ(Tag->CustomFields()->Count(), 0);
    ASSERT_TRUE(Tag->GetAlbumArt());
    // Of two pictures in the tag the first is the art.
    EXPECT_EQ(std::string(static_cast<const char*>(Tag->GetAlbumArt()->GetData()), 8), "JPEGDATA");
    EXPECT_GT(Tag->TagSize, 200u);

    // The stream information: 300 s at 44,100 Hz, the decoder's average bitrate.
    EXPECT_EQ(Container->StreamInfo.Duration, 300000u);
    EXPECT_EQ(Container->StreamInfo.Bitrate, 128);
    EXPECT_EQ(Container->StreamInfo.SampleRate, 44100u);
    EXPECT_EQ(U8(Container->StreamInfo.Format), "MPEG-4 Audio (AAC)");
    // The stream size is that of the whole "mdat" atom: 1000 bytes of media and its 8-byte header.
    EXPECT_EQ(Container->StreamInfo.StreamSize, 1008);

    // Each file also has a "Rating" item of 70, which alone gives 4. A percentage of 0 still wins
    // and gives 1, so 0 counts as a rating here and not as a missing one.
    for (const auto& [Percent, Rating] : std::initializer_list<std::pair<int, int>>{{0, 1}, {75, 4}}) {
        TSynthetic Rated;
        Rated.Udta = Ilst(Freeform("Rating", "70")) + XtraRating(Percent);
        EXPECT_EQ(LoadFile(Write("rated.m4a", Synthetic(Rated)))->Tag->Rating, Rating) << Percent;
    }
    TSynthetic Rated;
    Rated.Udta = Ilst(Freeform("Rating", "70"));
    EXPECT_EQ(LoadFile(Write("rated.m4a", Synthetic(Rated)))->Tag->Rating, 4);
}

TEST_F(M4AFiles, SBRDoublesTheRateAfterTheDuration)
{
    TSynthetic Spec;
    Spec.TimeScale = 22050;
    // Object type 2 at 22,050 Hz, then the SBR extension 0x2B7 / 5 / 1.
    Spec.Config = std::string("\x13\x90\x56\xE5\x80", 5);
    auto Container = LoadFile(Write("sbr.m4a", Synthetic(Spec)));
    // The rate doubles from 22,050 to 44,100, but the duration has to be worked out with the old
    // one: 6,615,000 units / 22,050 = 300 seconds. Dividing by the doubled rate would give 150.
    EXPECT_EQ(Container->StreamInfo.SampleRate, 44100u);
    EXPECT_EQ(Container->StreamInfo.Duration, 300000u);
    EXPECT_EQ(U8(Container->StreamInfo.Format), "MPEG-4 Audio (AAC LC SBR)");
}

TEST_F(M4AFiles, WrittenItems)
{
    TSynthetic Spec;
    // Each of these three items meets a different fate: "gnre" is replaced by a text genre, "lyrt"
    // is dropped, and the unknown "\xA9too" is kept.
    Spec.Udta = Ilst(Item("gnre", 0, BE(18, 2)) + Item("lyrt", 1, "L") + Item("\xA9too", 1, "kept"));
    const auto Path = Write("written.m4a", Synthetic(Spec));
    Save(Path, [](TYUBTagsContainerM4A* AContainer) {
        TYUBTagM4A* Tag = AContainer->Tag;
        // The same text is stored in two ways: the artist becomes one item per name, the comment
        // stays a single item with its ";".
        Tag->SetValue(qivArtist, u"A;B");
        Tag->SetValue(qivComment, u"A;B");
        Tag->SetValue(qivTrack, u"3/12");
        Tag->SetValue(qivLyricist, u"Writer");
        Tag->Rating = 4;
    });
    auto Root = Tree(ReadAll(Path));
    auto* List = static_cast<TMP4AtomList*>(At(Root.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("meta"), MP4Code("ilst")}));
    ASSERT_NE(List, nullptr);
    std::string Codes;
    for (const auto& Child : List->Children)
        Codes += FourCCToBytes(Child->Name) + " ";
    // Kept items come first and the newly written ones follow. The two free-form items hold the
    // lyricist and the rating.
    EXPECT_EQ(Codes, "\xA9too \xA9gen \xA9" "ART \xA9" "ART \xA9" "cmt trkn ---- ---- ");
    auto* Track = static_cast<TMP4AtomData*>(At(Root.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("meta"),
                                                            MP4Code("ilst"), MP4Code("trkn"), MP4Code("data")}));
    // Four 16-bit numbers: zero, the track 3, the total 12 and zero.
    EXPECT_EQ(Track->Data(), std::string("\0\0\0\x03\0\x0C\0\0", 8));
    EXPECT_EQ(Track->DataType, 0u);
    auto* Xtra = dynamic_cast<TYUBM4AAtomXtra*>(At(Root.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("Xtra")}));
    ASSERT_NE(Xtra, nullptr);
    ASSERT_EQ(Xtra->Items.Items.size(), 1u);
    // Rating 4 is stored as 75 percent, the value that also reads back as 4.
    EXPECT_EQ(Xtra->Items.Items[0].Data, BE(1, 4) + BE(14, 4) + BE(19, 2) + char(75) + std::string(7, '\0'));

    auto Again = LoadFile(Path);
    EXPECT_EQ(U8(Again->Tag->GetValue(qivArtist)), "A;B");
    EXPECT_EQ(U8(Again->Tag->GetValue(qivComment)), "A;B");
    EXPECT_EQ(U8(Again->Tag->GetValue(qivGenre)), "Rock");
    EXPECT_EQ(U8(Again->Tag->GetValue(qivLyricist)), "Writer");
    EXPECT_EQ(Again->Tag->Rating, 4);

    // Rating 5 as 99 percent; rating 0 removes both forms.
    Save(Path, [](TYUBTagsContainerM4A* AContainer) { AContainer->Tag->Rating = 5; });
    Root = Tree(ReadAll(Path));
    Xtra = dynamic_cast<TYUBM4AAtomXtra*>(At(Root.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("Xtra")}));
    ASSERT_NE(Xtra, nullptr);
    // The percentage follows the count (4 bytes), the size (4) and the type (2).
    EXPECT_EQ(Byte(Xtra->Items.Items[0].Data[10]), 99);
    auto Unrated = Save(Path, [](TYUBTagsContainerM4A* AContainer) { AContainer->Tag->Rating = 0; });
    EXPECT_EQ(Unrated->Tag->Rating, 0);
    Root = Tree(ReadAll(Path));
    // The rating was the one entry of "Xtra", so the atom goes with it. The text search below
    // covers both forms, since "WM/SharedUserRating" ends in the same word.
    EXPECT_EQ(At(Root.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("Xtra")}), nullptr);
    EXPECT_EQ(ReadAll(Path).find("Rating"), std::string::npos);
}

TEST_F(M4AFiles, TheMediaMovesOnlyWhenMoovOutgrowsItsRegion)
{
    // "moov" grows by 100 bytes: the comment is 100 bytes longer.
    const std::string Longer = "x" + std::string(100, 'y');
    const auto Grow = [&](TYUBTagsContainerM4A* AContainer) { AContainer->Tag->SetValue(qivComment, zoDecodeUTF8(Longer)); };
    TSynthetic Spec;
    Spec.Udta = Ilst(Item("\xA9" "cmt", 1, "x"));
    {
        // Nothing lies between "moov" and the media here, so the file grows by 100 and every chunk
        // offset has to move with it.
        const auto Path = Write("grow.m4a", Synthetic(Spec));
        const std::string Before = ReadAll(Path);
        Save(Path, Grow);
        const std::string After = ReadAll(Path);
        EXPECT_EQ(After.size(), Before.size() + 100);
        std::vector<UInt64> Shifted = ChunkOffsets(Before);
        for (UInt64& Offset : Shifted)
            Offset += 100;
        EXPECT_EQ(ChunkOffsets(After), Shifted);
    }
    {
        // The free atom gives up 100 of its 500 bytes. File size and offsets stay the same, and
        // the media need not be rewritten.
        Spec.FreeAfter = 500;
        const auto Path = Write("padded.m4a", Synthetic(Spec));
        const std::string Before = ReadAll(Path);
        Save(Path, Grow);
        const std::string After = ReadAll(Path);
        EXPECT_EQ(After.size(), Before.size());
        EXPECT_EQ(ChunkOffsets(After), ChunkOffsets(Before));
        EXPECT_NE(TopCodes(After).find("free(400) mdat"), std::string::npos) << TopCodes(After);
    }
    {
        Spec.FreeAfter = 0;
        // With "moov" at the end its growth happens behind the media, so the offsets must not be
        // changed.
        Spec.MoovFirst = false;
        const auto Path = Write("last.m4a", Synthetic(Spec));
        const std::string Before = ReadAll(Path);
        Save(Path, Grow);
        EXPECT_EQ(ChunkOffsets(ReadAll(Path)), ChunkOffsets(Before));
    }
}

TEST_F(M4AFiles, ChapterListClosedAtTheDuration)
{
    // The atom belongs to Holder; it is used here just to produce the bytes.
    TMP4Container Holder;
    auto* List = static_cast<TMP4AtomCHPL*>(Holder.AddChild(MP4Code("chpl")));
    List->Add(u"One", 0);
    List->Add(u"Two", 60);
    List->Add(u"Three", 120);
    TMemoryStream Bytes;
    // Save writes the atom with its header, so the bytes can serve directly as the content of
    // "udta".
    List->Save(&Bytes);
    TSynthetic Spec;
    Spec.Udta = std::string(static_cast<const char*>(Bytes.Memory()), size_t(Bytes.GetSize()));
    auto Container = LoadFile(Write("chpl.m4a", Synthetic(Spec)));
    TQUDChapters* Chapters = Container->Chapters();
    ASSERT_EQ(Chapters->Count(), 3);
    // The list stores start times alone. A chapter ends where the next one starts, and the last
    // one ends at the track's 300 seconds.
    const double Expected[][2] = {{0, 60}, {60, 120}, {120, 300}};
    for (Integer I = 0; I < 3; ++I) {
        EXPECT_DOUBLE_EQ(Chapters->Items(I)->Start, Expected[I][0]);
        EXPECT_DOUBLE_EQ(Chapters->Items(I)->Finish, Expected[I][1]);
    }
    EXPECT_EQ(U8(Chapters->Items(2)->Title), "Three");
}

// ---- Files of other programs ----

class M4AFixtures : public M4AFiles
{
protected:
    void SetUp() override
    {
        // The folder is a member of the base fixture, so it exists before the script is told to
        // fill it.
        const auto [Output, Status] =
            RunCommand(std::string(OVIX_TEST_TOOLS_DIR) + "/make-m4a-fixtures.sh " + Folder.Path().string());
        if (Status == 77) GTEST_SKIP() << "sox, ffmpeg or AtomicParsley is not installed";
        ASSERT_EQ(Status, 0) << Output;
    }

    static void ExpectDecodes(const std::filesystem::path& APath)
    {
        // Decodes the whole file and throws the sound away. At this log level any output is an
        // error message, so both the status and an empty output are required.
        const auto [Output, Status] = RunCommand("ffmpeg -v error -i " + APath.string() + " -f null -");
        EXPECT_EQ(Status, 0) << APath;
        EXPECT_EQ(Output, "") << APath;
    }

    // Prints the items sorted by key and without pictures, then the chapters as pairs of a rounded
    // start and a title, so that tests can search for fixed text. Free-form values arrive as bytes
    // and are decoded first.
    static std::string Mutagen(const std::filesystem::path& APath)
    {
        return RunCommand("PATH=/usr/bin:$PATH python3 -c \"import sys, mutagen.mp4 as m; f = m.MP4(sys.argv[1]); "
                          "print(sorted((k, [bytes(x).decode() if isinstance(x, bytes) else str(x) for x in v]) "
                          "for k, v in f.tags.items() if k != 'covr')); "
                          "print([(round(c.start), c.title) for c in f.chapters] if f.chapters else [])\" " +
                          APath.string())
            .first;
    }
};

TEST_F(M4AFixtures, ReadsTheFilesOfOtherTaggers)
{
    for (const char* Name : {"aac.m4a", "aac-fast.m4a", "alac.m4a", "cover.m4a", "unpadded.m4a"}) {
        auto Container = LoadFile(Folder / Name);
        ASSERT_TRUE(Container->Loaded()) << Name;
        TYUBTagM4A* Tag = Container->Tag;
        EXPECT_EQ(U8(Tag->GetValue(qivTitle)), "Title") << Name;
        EXPECT_EQ(U8(Tag->GetValue(qivArtist)), "Artist");
        EXPECT_EQ(U8(Tag->GetValue(qivTrack)), "3/12");
        EXPECT_EQ(U8(Tag->GetValue(qivGenre)), "Rock");
        EXPECT_EQ(U8(Tag->GetValue(qivDate)), "2020");
        EXPECT_EQ(Container->StreamInfo.SampleRate, 44100u);
        EXPECT_EQ(TQUDChannelsHelper::Count(Container->StreamInfo.Channels), 2);
        // The tolerance of 50 ms leaves room for encoders that do not end exactly at three
        // seconds.
        EXPECT_NEAR(Container->StreamInfo.Duration, 3000, 50) << Name;
        EXPECT_GT(Container->StreamInfo.Bitrate, 0);
    }
    auto Alac = LoadFile(Folder / "alac.m4a");
    EXPECT_EQ(Alac->StreamInfo.BitDepth, 16);
    EXPECT_EQ(U8(Alac->StreamInfo.Format), "Apple lossless audio codec");
    auto Cover = LoadFile(Folder / "cover.m4a");
    ASSERT_TRUE(Cover->Tag->GetAlbumArt());
    EXPECT_EQ(Cover->Tag->GetAlbumArt()->GetDataSize(), Integer(ReadAll(Folder / "front.png").size()));
    EXPECT_EQ(U8(Cover->Tag->GetValue(qivISRC)), "GB-AAA-01-00001");

    auto Chapters = LoadFile(Folder / "chapters.m4a");
    ASSERT_EQ(Chapters->Chapters()->Count(), 2);
    EXPECT_EQ(U8(Chapters->Chapters()->Items(1)->Title), "Two");
    // Without "chpl" the text chapter track is read.
    std::string NoList = ReadAll(Folder / "chapters.m4a");
    // The new code has the same length, so no size or offset changes; the atom is simply no longer
    // known as a chapter list.
    NoList.replace(NoList.find("chpl"), 4, "xxxx");
    auto FromTrack = LoadFile(Write("track-chapters.m4a", NoList));
    ASSERT_EQ(FromTrack->Chapters()->Count(), 2);
    EXPECT_EQ(U8(FromTrack->Chapters()->Items(0)->Title), "One");
    EXPECT_NEAR(FromTrack->Chapters()->Items(1)->Start, 1.0, 0.01);
    // The last chapter of the track ends with the audio, at about three seconds.
    EXPECT_NEAR(FromTrack->Chapters()->Items(1)->Finish, 3.0, 0.05);
}

TEST_F(M4AFixtures, WhatWeWriteOtherReadersRead)
{
    const std::string Png = ReadAll(Folder / "front.png");
    for (const char* Name : {"aac.m4a", "aac-fast.m4a", "alac.m4a", "cover.m4a", "unpadded.m4a", "chapters.m4a"}) {
        const auto Path = Folder / Name;
        auto Saved = Save(Path, [&](TYUBTagsContainerM4A* AContainer) {
            TYUBTagM4A* Tag = AContainer->Tag;
            Tag->SetValue(qivTitle, u"T\u00EDtle");
            Tag->SetValue(qivArtist, u"A;B");
            Tag->SetValue(qivTrack, u"4/9");
            Tag->SetValue(qivPublisher, u"Label");
            Tag->SetValue(qivISRC, u"X1");
            TMemoryStream Image;
            Image.WriteBuffer(Png.data(), Int64(Png.size()));
            Tag->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
            // Cleared first, so that chapters.m4a, which already has two, ends up with the same
            // list as the other files.
            AContainer->Chapters()->Clear();
            AContainer->Chapters()->Add(u"First", 0);
            AContainer->Chapters()->Add(u"Second", 2);
        });
        EXPECT_EQ(U8(Saved->Tag->GetValue(qivTitle)), "T\xC3\xADtle") << Name;
        EXPECT_EQ(U8(Saved->Tag->GetValue(qivArtist)), "A;B");
        ExpectDecodes(Path);

        TagLib::MP4::File Peer(Path.c_str());
        // An assertion, because the tag pointers used below come from this file object.
        ASSERT_TRUE(Peer.isValid()) << Name;
        EXPECT_EQ(Peer.tag()->title().to8Bit(true), "T\xC3\xADtle");
        // TagLib keeps one of several items of a code.
        EXPECT_EQ(Peer.tag()->item("\251ART").toStringList().front().to8Bit(true), "A");
        EXPECT_EQ(Peer.tag()->item("trkn").toIntPair().first, 4);
        // The free-form name is written in capitals, although "publisher" in small letters is
        // accepted when reading.
        EXPECT_EQ(Peer.tag()->item("----:com.apple.iTunes:PUBLISHER").toStringList().toString().to8Bit(true), "Label");
        const auto Covers = Peer.tag()->item("covr").toCoverArtList();
        // cover.m4a already had a picture, so a count of one shows that the new art replaces it.
        ASSERT_EQ(Covers.size(), 1u);
        EXPECT_TRUE(std::string(Covers.front().data().data(), Covers.front().data().size()) == Png);
        EXPECT_EQ(Covers.front().format(), TagLib::MP4::CoverArt::PNG) << Name;

        const std::string Listing = RunCommand("AtomicParsley " + Path.string() + " -t").first;
        EXPECT_NE(Listing.find("Atom \"\xC2\xA9nam\" contains: T\xC3\xADtle"), std::string::npos) << Listing;
        EXPECT_NE(Listing.find("Atom \"trkn\" contains: 4 of 9"), std::string::npos) << Listing;

        const std::string Peer2 = Mutagen(Path);
        EXPECT_NE(Peer2.find("('----:com.apple.iTunes:ISRC', ['X1'])"), std::string::npos) << Peer2;
        EXPECT_NE(Peer2.find("[(0, 'First'), (2, 'Second')]"), std::string::npos) << Peer2;
    }
}

TEST_F(M4AFixtures, ChunkOffsetsOf64BitsAreShifted)
{
    // The faststart file with "stco" rewritten as "co64" (the media moves by the table's growth).
    const std::string Original = ReadAll(Folder / "aac-fast.m4a");
    auto Root = Tree(Original);
    TMP4Atom* Found = At(Root.get(), {MP4Code("moov"), MP4Code("trak"), MP4Code("mdia"), MP4Code("minf"), MP4Code("stbl")});
    auto* Stbl = static_cast<TMP4AtomList*>(Found);
    auto* Stco = static_cast<TMP4AtomSTCO*>(At(Root.get(), {MP4Code("moov"), MP4Code("trak"), MP4Code("mdia"),
                                                           MP4Code("minf"), MP4Code("stbl"), MP4Code("stco")}));
    // Created with "stbl" as its parent but not yet among its children, so the old table can still
    // be read beside it.
    auto Co64 = Root->CreateAtom(MP4Code("co64"), Stbl);
    auto* Wide = static_cast<TMP4AtomSTCO*>(Co64.get());
    Wide->Offsets() = Stco->Offsets();
    // An entry takes 8 bytes instead of 4, so the table grows by 4 bytes per chunk; 10 chunks
    // would make 40. Since "moov" lies before the media, the offsets must be raised by this
    // amount. It is worked out while both tables still exist.
    const Int64 Growth = Wide->GetSize() - Stco->GetSize();
    Wide->Shift(Growth);
    Stco->Remove();
    Stbl->Append(std::move(Co64));
    TMP4Atom* Moov = At(Root.get(), {MP4Code("moov")});
    // Position and size are those of the atom in the original bytes; they mark the piece that the
    // new "moov" replaces.
    const Int64 MoovAt = Moov->Position, MoovSize = Moov->Size;
    TMemoryStream NewMoov;
    Moov->Save(&NewMoov);
    const std::string Patched = Original.substr(0, size_t(MoovAt)) +
                                std::string(static_cast<const char*>(NewMoov.Memory()), size_t(NewMoov.GetSize())) +
                                Original.substr(size_t(MoovAt + MoovSize));
    const auto Path = Write("co64.m4a", Patched);
    // Proves the patched file right before it is used, so a later mismatch can come from the save
    // alone.
    ASSERT_TRUE(Samples(Patched) == Samples(Original));
    // The long lyrics make "moov" larger by more than 3,000 bytes. Save compares the samples,
    // which checks the 64-bit offsets as well.
    Save(Path, [](TYUBTagsContainerM4A* AContainer) { AContainer->Tag->SetValue(qivLyrics, UnicodeString(3000, u'l')); });
    EXPECT_NE(ReadAll(Path).find("co64"), std::string::npos);
    ExpectDecodes(Path);
}

TEST_F(M4AFixtures, DeleteTagOnSave)
{
    const auto Path = Folder / "chapters.m4a";
    // Gives the file an "Xtra" atom first, so its absence after the deletion means something.
    Save(Path, [](TYUBTagsContainerM4A* AContainer) { AContainer->Tag->Rating = 3; });
    ASSERT_NE(ReadAll(Path).find("Xtra"), std::string::npos);
    auto Emptied = Save(Path, [](TYUBTagsContainerM4A* AContainer) { AContainer->Tag->DeleteTagOnSave = true; });
    EXPECT_EQ(U8(Emptied->Tag->GetValue(qivTitle)), "");
    EXPECT_EQ(Emptied->Chapters()->Count(), 0);
    auto Root = Tree(ReadAll(Path));
    EXPECT_EQ(At(Root.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("meta")}), nullptr);
    EXPECT_EQ(At(Root.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("Xtra")}), nullptr);
    EXPECT_EQ(At(Root.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("chpl")}), nullptr);
    // The text track that carried the chapters is removed too, leaving the audio track alone.
    EXPECT_EQ(Root->GetTracks()->Count(), 1);
    ExpectDecodes(Path);
}

} // namespace
