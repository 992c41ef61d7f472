/*
 * Tests the MP4 atom tree and the tracks read from it, against files encoded on the spot and
 * against atoms assembled byte by byte. Parse loads bytes into a tree and Saved writes an atom
 * back out, so comparing the two shows whether anything was lost; ErrorOf and Codes turn failures
 * and child lists into strings that can be compared. The encoded files are also checked against
 * the listing AtomicParsley prints for them. Most track tests build a small moov from TTrackSpec
 * through Trak, so a case sets just the fields it is about.
 */
#include "QUD.FileFormats.MP4.h"

#include "TagFixtures.h"

#include "ZOL.Utils.Encodings.h"

#include <set>
#include <sstream>

using namespace TagFixtures;

namespace {

// The stream only borrows ABytes and dies on return, so the contents are loaded here without
// deferring; a deferred tree would be left reading from a stream that is gone.
std::unique_ptr<TMP4Container> Parse(const std::string& ABytes)
{
    auto Tree = std::unique_ptr<TMP4Container>(TMP4Container::Create());
    TCustomMemoryStream Stream(ABytes.data(), Int64(ABytes.size()));
    Tree->LoadFromStream(&Stream);
    return Tree;
}

// A tree whose large contents stay in AStream until used.
std::unique_ptr<TMP4Container> ParseDeferred(TStream* AStream)
{
    auto Tree = std::unique_ptr<TMP4Container>(TMP4Container::Create());
    Tree->LoadFromStream(AStream, true);
    return Tree;
}

std::string Saved(TMP4Atom* AAtom)
{
    TMemoryStream Stream;
    AAtom->Save(&Stream);
    return {static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize())};
}

std::string ErrorOf(const std::string& ABytes)
{
    try {
        Parse(ABytes);
    } catch (const Exception& E) {
        return zoEncodeUTF8(E.Message());
    }
    return "no error";
}

std::string Codes(TMP4AtomList* AList)
{
    std::string Result;
    for (const auto& Child : AList->Children)
        Result += (Result.empty() ? "" : " ") + FourCCToBytes(Child->Name);
    return Result;
}

// "depth code position size" per atom, in file order, through the atoms parsed as lists (whose
// positions go to ALists).
void ListTree(TMP4AtomList* AList, int ADepth, std::vector<std::string>& AOut, std::set<Int64>& ALists)
{
    for (const auto& Child : AList->Children) {
        std::string Code = FourCCToBytes(Child->Name);
        // The code starts with the single byte 0xA9, while the listing compared with it has the
        // UTF-8 form of the sign, two bytes. The other three characters are kept.
        if (Byte(Code[0]) == 0xA9) Code = "\xC2\xA9" + Code.substr(1);
        AOut.push_back(std::to_string(ADepth) + " " + Code + " " + std::to_string(Child->Position) + " " +
                       std::to_string(Child->Size));
        if (auto* List = dynamic_cast<TMP4AtomList*>(Child.get())) {
            ALists.insert(Child->Position);
            ListTree(List, ADepth + 1, AOut, ALists);
        }
    }
}

// AtomicParsley's listing in the same form, without what lies below the atoms our tree keeps as bytes.
std::vector<std::string> AtomicParsleyTree(const std::filesystem::path& AFile, const std::set<Int64>& ALists)
{
    const auto [Output, Status] = RunCommand("AtomicParsley " + AFile.string() + " -T");
    EXPECT_EQ(Status, 0) << Output;
    std::vector<std::string> Result;
    std::istringstream Lines(Output);
    int SkipBelow = -1;
    for (std::string Line; std::getline(Lines, Line);) {
        const size_t At = Line.find("Atom ");
        if (At == Line.npos || Line.find(" @ ") == Line.npos) continue;
        // The first level indents the word by five columns and further ones by four: found at 0
        // the depth is 0, at 5 it is (5 - 1) / 4 = 1, at 9 it is 2.
        const int Depth = At < 5 ? 0 : int((At - 1) / 4);
        // SkipBelow is the depth of an atom our tree keeps as bytes. Deeper lines belong to it and
        // are dropped; the first line at its depth or above ends the skipping.
        if (SkipBelow >= 0 && Depth > SkipBelow) continue;
        SkipBelow = -1;
        const std::string Code = Line.substr(At + 5, Line.find(" @ ") - At - 5);
        const size_t PosAt = Line.find(" @ ") + 3;
        const std::string Position = Line.substr(PosAt, Line.find(' ', PosAt) - PosAt);
        const size_t SizeAt = Line.find("size: ") + 6;
        const std::string Size = Line.substr(SizeAt, Line.find(',', SizeAt) - SizeAt);
        Result.push_back(std::to_string(Depth) + " " + Code + " " + Position + " " + Size);
        if (!ALists.contains(std::stoll(Position))) SkipBelow = Depth;
    }
    return Result;
}

class MP4Fixtures : public testing::Test
{
protected:
    // The files are made anew for each test, since gtest creates a fresh fixture object. The
    // commands are joined by &&, so the first failure stops the rest and fails the assertion. With
    // faststart, ffmpeg puts moov ahead of mdat, which gives both orders. The long file has 150 s
    // at 8000 Hz, 1,200,000 samples or about 1172 AAC frames of 1024; at four bytes per size its
    // stsz passes 4 KiB.
    void SetUp() override
    {
        if (!HaveTools({"sox", "ffmpeg", "AtomicParsley"})) GTEST_SKIP() << "sox, ffmpeg or AtomicParsley missing";
        const auto [Output, Status] = RunCommand("cd " + Folder.Path().string() +
                                                 " && sox -q -n -r 44100 -c 2 -b 16 tone.wav synth 3 sine 440"
                                                 " && ffmpeg -v error -i tone.wav -c:a aac aac.m4a"
                                                 " && ffmpeg -v error -i tone.wav -c:a aac -movflags faststart aac-fast.m4a"
                                                 " && ffmpeg -v error -i tone.wav -c:a alac alac.m4a"
                                                 " && ffmpeg -v error -i tone.wav -c:a alac -movflags faststart alac-fast.m4a"
                                                 " && sox -q -n -r 8000 -c 1 -b 16 long.wav synth 150 sine 440"
                                                 " && ffmpeg -v error -i long.wav -c:a aac -b:a 16k long.m4a");
        ASSERT_EQ(Status, 0) << Output;
    }

    TTempFolder Folder;
};

TEST_F(MP4Fixtures, TreeEqualsAtomicParsleysAndSavesByteForByte)
{
    for (const char* Name : {"aac.m4a", "aac-fast.m4a", "alac.m4a", "alac-fast.m4a", "long.m4a"}) {
        const std::string File = ReadAll(Folder / Name);
        auto Tree = Parse(File);
        std::vector<std::string> Ours;
        std::set<Int64> Lists;
        ListTree(Tree.get(), 0, Ours, Lists);
        EXPECT_EQ(Ours, AtomicParsleyTree(Folder / Name, Lists)) << Name;

        TMP4Atom* Moov;
        ASSERT_TRUE(Tree->Find(MP4Code("moov"), Moov));
        const Int64 Position = Moov->Position, Size = Moov->Size;
        EXPECT_TRUE(Saved(Moov) == File.substr(size_t(Position), size_t(Size))) << Name;

        // Deferred contents (the sample tables above 4 KiB) read back the same, wherever the stream is.
        TCustomMemoryStream Stream(File.data(), Int64(File.size()));
        auto Deferred = ParseDeferred(&Stream);
        ASSERT_TRUE(Deferred->Find(MP4Code("moov"), Moov));
        // Saving has to seek to the deferred contents and then put the position back, so the
        // stream is first moved to a place where no atom starts.
        Stream.SetPosition(3);
        EXPECT_TRUE(Saved(Moov) == File.substr(size_t(Position), size_t(Size))) << Name;
        EXPECT_EQ(Stream.GetPosition(), 3);
        TMP4Atom* Stsz;
        ASSERT_TRUE(Deferred->FindRecursive(MP4Code("stsz"), Stsz));
        // Proves that the long file really takes the deferred path; the short ones may stay below
        // the limit.
        if (std::string(Name) == "long.m4a") {
            EXPECT_GE(static_cast<TMP4AtomRaw*>(Stsz)->DataSize(), TMP4AtomRaw::DeferredSize);
        }
    }
}

TEST_F(MP4Fixtures, TracksAndSampleTablesOfEncodedFiles)
{
    struct TCase
    {
        const char* Name;
        const char* Codec;
        Cardinal Bits;
    };
    for (const TCase& Case : {TCase{"aac.m4a", "MPEG-4 Audio (AAC LC)", 0},
                              TCase{"aac-fast.m4a", "MPEG-4 Audio (AAC LC)", 0},
                              TCase{"alac.m4a", "Apple lossless audio codec", 16},
                              TCase{"alac-fast.m4a", "Apple lossless audio codec", 16}}) {
        const std::string File = ReadAll(Folder / Case.Name);
        auto Tree = Parse(File);
        auto Tracks = Tree->GetTracks();
        ASSERT_EQ(Tracks->Count(), 1) << Case.Name;
        TMP4Track* Track = (*Tracks)[0];
        EXPECT_EQ(Track->Kind, TMP4Track::tkAudio);
        EXPECT_EQ(zoEncodeUTF8(Track->Codec), Case.Codec) << Case.Name;
        EXPECT_EQ(Track->Channels, 2u);
        EXPECT_EQ(Track->SampleRate, 44100u);
        EXPECT_EQ(Track->BitsPerSample, Case.Bits);
        EXPECT_EQ(Track->TrackID, 1u);
        // AAC stores whole frames of 1024 samples, so the length is not exactly 3 s. The tolerance
        // of 0.05 s is 2205 samples at 44100 Hz, a little over two frames.
        EXPECT_NEAR(double(Track->Duration) / Track->SampleRate, 3.0, 0.05) << Case.Name;
        if (Case.Bits == 0) {
            EXPECT_GT(Track->AvgBitrate, 50000u);
        }

        // Every sample lies inside "mdat", the samples of a chunk one after the other.
        TMP4Atom* Mdat;
        ASSERT_TRUE(Tree->Find(MP4Code("mdat"), Mdat));
        TMP4TrackSeekTable Table(Track);
        ASSERT_GT(Table.SampleCount(), 10);
        Int64 Total = 0;
        // Sample numbers start at 1. The bounds leave out the eight-byte mdat header, and the sum
        // must equal the rest of the atom, so a gap or a wrong sample size shows up even when each
        // offset is in range.
        for (TMP4SampleID Sample = 1; Sample <= TMP4SampleID(Table.SampleCount()); ++Sample) {
            const Int64 Offset = Table.GetSampleOffset(Sample);
            EXPECT_GE(Offset, Mdat->Position + 8);
            EXPECT_LE(Offset + Table.GetSampleSize(Sample), Mdat->Position + Mdat->Size);
            Total += Table.GetSampleSize(Sample);
        }
        EXPECT_EQ(Total, Mdat->Size - 8) << Case.Name;
        TCustomMemoryStream Stream(File.data(), Int64(File.size()));
        RawByteString Buffer;
        const Integer Size = Table.ReadSample(&Stream, 2, Buffer);
        EXPECT_TRUE(Buffer.substr(0, size_t(Size)) == File.substr(size_t(Table.GetSampleOffset(2)), size_t(Size)));
    }
}

// ---- The tree's rules ----

TEST(MP4Tree, MediaDataSizesOneAndZero)
{
    const std::string Ftyp = Box("ftyp", "M4A " + BE(0, 4));
    const std::string Moov = Box("moov", Box("udta", ""));
    // A true 64-bit size: the atoms after it are seen.
    auto Wide = Parse(Ftyp + BE(1, 4) + "mdat" + BE(16 + 4, 8) + "abcd" + Moov);
    EXPECT_EQ(Codes(Wide.get()), "ftyp mdat moov");
    EXPECT_EQ(Wide->Children[1]->Size, 20);
    // A 64-bit size past the end, and the size 0: to the end of the file.
    for (const std::string& Header : {BE(1, 4) + "mdat" + BE(1ull << 40, 8), BE(0, 4) + "mdat"}) {
        // Here moov is swallowed as media data. It is 16 bytes long, so the sizes are 16 + 4 + 16
        // = 36 for the 64-bit header and 8 + 4 + 16 = 28 for the short one.
        auto Tree = Parse(Ftyp + Header + "abcd" + Moov);
        EXPECT_EQ(Codes(Tree.get()), "ftyp mdat");
        EXPECT_EQ(Tree->Children[1]->Size, Int64(Header.size() + 4 + Moov.size()));
    }
}

TEST(MP4Tree, NullCodesAndWrongSizes)
{
    const std::string Free = Box("free", "xxxx");
    // An atom with a null code is passed over when its size fits, and the free after it is still
    // seen. With size 500, past the end, it ends the list without an error; the same size under a
    // readable code is refused.
    EXPECT_EQ(Codes(Parse(Free + Box(std::string(4, '\0'), "abcd") + Free).get()), "free free");
    EXPECT_EQ(Codes(Parse(Free + BE(500, 4) + std::string(4, '\0') + Free).get()), "free");
    EXPECT_EQ(ErrorOf(Free + BE(500, 4) + "junk" + Free), "MP4: atom \"junk\" at 12 has a wrong size ");
    EXPECT_EQ(ErrorOf(Box("moov", Box("trak", BE(4, 4) + "tkhd"))), "MP4: atom \"tkhd\" at 16 has a wrong size ");
    EXPECT_EQ(ErrorOf(Box("ftyp", "M4")), "MP4: atom ftyp has a wrong size (2 < 4)");
    EXPECT_EQ(ErrorOf(Box("moov", Box("trak", Box("mdia", Box("minf", Box("stbl", Box("stsd", BE(0, 4) + BE(2, 4) +
                                                                                       Box("mp4a", "x")))))))),
              "TMP4AtomTable");
    // A count larger than the table's bytes, a raw atom larger than the file, deep nesting.
    EXPECT_NE(ErrorOf(Box("stco", BE(0, 4) + BE(1000000, 4) + BE(1, 4))), "no error");
    std::string Deep = Box("udta", "");
    for (int I = 0; I < 70; ++I)
        Deep = Box("udta", Deep);
    EXPECT_EQ(ErrorOf(Deep), "MP4: atom udta is nested too deeply");
}

TEST(MP4Tree, ClassesByCodeAndParent)
{
    const std::string Ilst = Box("ilst", Box("\xA9nam", Box("data", BE(1, 4) + BE(0, 4) + "Title")) +
                                             Box("----", Box("mean", BE(0, 4) + "com.apple.iTunes") +
                                                             Box("name", BE(0, 4) + "ISRC") +
                                                             Box("data", BE(1, 4) + BE(0, 4) + "X")) +
                                             Box("covr", Box("data", BE(13, 4) + BE(0, 4) + "JPEG")));
    const std::string Meta = Box("meta", BE(0, 4) + Box("hdlr", std::string(25, '\0')) + Ilst);
    // The same meta bytes stand in two places, so the difference in class below comes from the
    // parent alone.
    auto Tree = Parse(Box("moov", Box("udta", Meta) + Meta));
    TMP4Atom* Atom;
    ASSERT_TRUE(FindPath(Tree.get(), {MP4Code("moov"), MP4Code("udta"), MP4Code("meta"), MP4Code("ilst")}, Atom));
    auto* List = dynamic_cast<TMP4AtomList*>(Atom);
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(Codes(List), "\xA9nam ---- covr");
    for (const auto& Item : List->Children)
        EXPECT_NE(dynamic_cast<TMP4AtomList*>(Item.get()), nullptr);
    ASSERT_TRUE(FindPath(List, {MP4Code("\xA9nam"), MP4Code("data")}, Atom));
    EXPECT_EQ(zoEncodeUTF8(static_cast<TMP4AtomData*>(Atom)->GetAsString()), "Title");
    ASSERT_TRUE(FindPath(List, {MP4Code("----"), MP4Code("name")}, Atom));
    EXPECT_EQ(static_cast<TMP4AtomName*>(Atom)->Text, "ISRC");
    // "meta" directly under "moov" keeps its bytes.
    ASSERT_TRUE(FindPath(Tree.get(), {MP4Code("moov"), MP4Code("meta")}, Atom));
    EXPECT_NE(dynamic_cast<TMP4AtomRaw*>(Atom), nullptr);
    // A path cannot be extended through a raw atom, which has no children to add ilst to, so
    // creation must throw rather than replace meta.
    EXPECT_THROW(FindOrCreatePath(Tree.get(), {MP4Code("moov"), MP4Code("meta"), MP4Code("ilst")}),
                 EMP4InvalidAtomStructure);
    EXPECT_TRUE(DeletePath(Tree.get(), {MP4Code("moov"), MP4Code("meta")}));
    EXPECT_FALSE(DeletePath(Tree.get(), {MP4Code("moov"), MP4Code("meta")}));
}

TEST(MP4Tree, DataValuesByType)
{
    TMP4Container Root;
    auto* Data = static_cast<TMP4AtomData*>(Root.AddChild(MP4Code("data")));
    struct TCase
    {
        Cardinal Type;
        std::string Bytes;
        Integer Number;
        const char* Text;
    };
    // Type 21 reads as a big-endian number, 01 02 giving 1 * 256 + 2 = 258, and empty bytes give
    // 0. Type 1 is UTF-8 text whose number is 0 unless it parses, as "42" does. Type 13 yields 0
    // and an empty text.
    for (const TCase& Case : {TCase{21, "\x01\x02", 258, "258"}, TCase{0, "\x07", 7, "7"}, TCase{21, "", 0, "0"},
                              TCase{1, "\xC3\xA9t\xC3\xA9", 0, "\xC3\xA9t\xC3\xA9"}, TCase{1, "42", 42, "42"},
                              TCase{13, "\xFF\xD8", 0, ""}}) {
        Data->SetData(Case.Type, Case.Bytes);
        EXPECT_EQ(Data->GetAsInteger(), Case.Number) << Case.Text;
        EXPECT_EQ(zoEncodeUTF8(Data->GetAsString()), Case.Text);
    }
    Data->SetAsWord(0x0102);
    EXPECT_EQ(Saved(Data), Box("data", BE(21, 4) + BE(0, 4) + "\x01\x02"));

    // A picture's type names its format.
    const std::pair<std::string, Cardinal> Pictures[] = {
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), 14},
        {std::string("BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0", 16), 27},
        {std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), 13},
        {"unknown", 13}};
    // The format is told from the leading bytes, and contents that match none of the known ones
    // get 13, the same type as the JPEG bytes.
    for (const auto& [Bytes, Type] : Pictures) {
        Data->SetAsImage(Bytes);
        EXPECT_EQ(Data->DataType, Type) << Type;
        EXPECT_EQ(Data->Data(), Bytes);
    }
}

TEST(MP4Tree, ChapterListTitlesAndTimes)
{
    TMP4Container Root;
    auto* List = static_cast<TMP4AtomCHPL*>(Root.AddChild(MP4Code("chpl")));
    // The title length is stored in one byte, so 300 letters are cut to 255. Times are counted in
    // units of 100 ns: 1.5 s * 10,000,000 = 15,000,000.
    List->Add(UnicodeString(300, u'a'), 1.5);
    const std::string Bytes = Saved(List);
    EXPECT_EQ(Bytes, Box("chpl", std::string("\x01", 1) + BE(0, 4) + BE(1, 4) + BE(15'000'000, 8) + "\xFF" +
                                     std::string(255, 'a')));
    auto Tree = Parse(Bytes);
    auto* Read = static_cast<TMP4AtomCHPL*>(Tree->Items(0));
    ASSERT_EQ(Read->Count(), 1);
    EXPECT_DOUBLE_EQ(Read->Time(0), 1.5);
    EXPECT_EQ(Read->Title(0), UnicodeString(255, u'a'));
}

TEST(MP4Tree, FitIntoAndFreeAtoms)
{
    struct TCase
    {
        size_t TreeSize;
        Int64 Left;
        const char* Codes;
    };
    // FitInto drops the free atoms already there, both the one in moov and the top-level one, then
    // compares what is left with 1000. At 900 a new free atom takes up the remaining 100. At 995
    // the 5 bytes left are too few for an 8-byte header and are returned; at 1100 the result is
    // -100, the shortfall.
    for (const TCase& Case : {TCase{900, 0, "moov free"}, TCase{995, 5, "moov"}, TCase{1100, -100, "moov"}}) {
        auto Tree = Parse(Box("moov", Box("free", "xx") + Box("xxxx", std::string(Case.TreeSize - 16, 'u'))) +
                          Box("free", std::string(40, '\0')));
        EXPECT_EQ(Tree->FitInto(1000, 102400), Case.Left) << Case.TreeSize;
        EXPECT_EQ(Codes(Tree.get()), Case.Codes);
        EXPECT_EQ(Tree->Items(0)->GetSize(), Int64(Case.TreeSize));
    }
    auto Padded = Parse(Box("moov", ""));
    // The second argument caps the padding: of 200000 bytes, moov takes 8, the free header 8 and
    // its contents 102400, so 97584 stay unfilled.
    EXPECT_EQ(Padded->FitInto(200000, 102400), 200000 - 8 - 8 - 102400);

    TMP4Container Root;
    auto* Free = static_cast<TMP4AtomFree*>(Root.AddChild(MP4Code("free")));
    Free->ContentSize = 16;
    EXPECT_EQ(Saved(Free), BE(24, 4) + "free" + std::string(16, '\0'));
}

TEST(MP4Tree, ChunkOffsetsShift)
{
    auto Tree = Parse(Box("stco", BE(0, 4) + BE(2, 4) + BE(100, 4) + BE(0xFFFFFFF0, 4)) +
                      Box("co64", BE(0, 4) + BE(1, 4) + BE(0x100000000ull, 8)));
    auto* Stco = static_cast<TMP4AtomSTCO*>(Tree->Items(0));
    auto* Co64 = static_cast<TMP4AtomSTCO*>(Tree->Items(1));
    // stco holds 32-bit offsets, so 0xFFFFFFF0 + 0x20 wraps to 0x10, while 100 + 0x20 gives 0x84.
    // co64 keeps its eight-byte entries even when a shifted value would fit in four.
    Stco->Shift(0x20);
    Co64->Shift(-1);
    EXPECT_EQ(Stco->Offsets(), (std::vector<UInt64>{0x84, 0x10}));
    EXPECT_EQ(Saved(Co64), Box("co64", BE(0, 4) + BE(1, 4) + BE(0xFFFFFFFFull, 8)));
    TMP4Atom* Mdat;
    auto WithMedia = Parse(Box("mdat", "abc"));
    ASSERT_TRUE(WithMedia->Find(MP4Code("mdat"), Mdat));
    EXPECT_THROW(Saved(Mdat), EInvalidOperation);
}

// ---- Tracks ----

class TBitWriter
{
public:
    // Writes the low ABits bits of AValue, highest first, opening a zero byte whenever the last is
    // full. Put(2, 5) then Put(7, 4) gives 00010 0111, stored as 0x13 0x80.
    void Put(unsigned AValue, int ABits)
    {
        for (int I = ABits - 1; I >= 0; --I) {
            if (FBit % 8 == 0) FBytes += '\0';
            if ((AValue >> I) & 1) FBytes.back() = char(FBytes.back() | (0x80 >> (FBit % 8)));
            ++FBit;
        }
    }
    [[nodiscard]] const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
    int FBit = 0;
};

std::string AudioEntry(const std::string& ACode, unsigned AChannels, unsigned ABits, const std::string& AExtra)
{
    return Box(ACode, std::string(6, '\0') + BE(1, 2) + std::string(8, '\0') + BE(AChannels, 2) + BE(ABits, 2) +
                          BE(0, 4) + BE(44100u << 16, 4) + AExtra);
}

// Nests the descriptors from the inside out, as each length depends on what it encloses. The inner
// lengths are single bytes, which works while they stay below 128. The outer one uses the
// four-byte form, where 0x80 marks that another length byte follows.
std::string Esds(const std::string& AConfig)
{
    const std::string Decoder = std::string("\x40\x15", 2) + BE(0, 3) + BE(256000, 4) + BE(128000, 4) + "\x05" +
                                char(AConfig.size()) + AConfig;
    const std::string Es = BE(1, 2) + std::string(1, '\0') + "\x04" + char(Decoder.size()) + Decoder;
    return Box("esds", BE(0, 4) + "\x03\x80\x80\x80" + char(Es.size()) + Es);
}

// The defaults describe a sound track of 441000 units at 44100 per second, 10 s. Entry and Tables
// start empty for the test to fill, and Chapters at 0 means that no tref is written.
struct TTrackSpec
{
    std::string Handler = "soun";
    std::string Entry;
    std::string Mdhd = BE(0, 4) + BE(0, 8) + BE(44100, 4) + BE(441000, 4);
    std::string Tables;
    Cardinal ID = 1;
    Cardinal Chapters = 0;
};

std::string Trak(const TTrackSpec& ASpec)
{
    const std::string Tkhd = Box("tkhd", BE(0, 4) + BE(0, 8) + BE(ASpec.ID, 4) + std::string(16, '\0'));
    const std::string Tref = ASpec.Chapters ? Box("tref", Box("chap", BE(ASpec.Chapters, 4))) : "";
    const std::string Hdlr = Box("hdlr", BE(0, 8) + ASpec.Handler + std::string(12, '\0'));
    const std::string Dinf = Box("dinf", Box("dref", BE(0, 4) + BE(1, 4) + Box("url ", BE(1, 4))));
    const std::string Stbl = Box("stbl", Box("stsd", BE(0, 4) + BE(1, 4) + ASpec.Entry) + ASpec.Tables);
    return Box("trak", Tkhd + Tref + Box("mdia", Box("mdhd", ASpec.Mdhd) + Hdlr + Box("minf", Dinf + Stbl)));
}

std::unique_ptr<TMP4Track> FirstTrack(TMP4Container* ATree)
{
    auto Tracks = ATree->GetTracks();
    EXPECT_GE(Tracks->Count(), 1);
    // Moves the track out of the list, which would otherwise destroy it on return.
    return std::move(Tracks->Items[0]);
}

TEST(MP4Tracks, AudioSpecificConfigAndSBR)
{
    const auto Config = [](unsigned AType, bool AExtension, unsigned ASbr) {
        TBitWriter Bits;
        Bits.Put(AType, 5);
        Bits.Put(7, 4);
        Bits.Put(2, 4);
        if (AType == 5) {
            // Explicit signalling: the extension's rate, then the core's object type and its config.
            Bits.Put(4, 4);
            Bits.Put(2, 5);
        }
        Bits.Put(0, 3);
        if (AExtension) {
            Bits.Put(0x2B7, 11);
            Bits.Put(5, 5);
            Bits.Put(ASbr, 1);
        }
        Bits.Put(0, 7);
        return Bits.Bytes();
    };
    struct TCase
    {
        std::string Config;
        const char* Codec;
        bool SBR;
    };
    // Among these cases, only the trailing extension with its flag set makes the track SBR. With
    // the flag clear the codec name still gains LC, and without the extension it stays plain AAC,
    // explicit signalling included.
    for (const TCase& Case : {TCase{Config(2, true, 1), "MPEG-4 Audio (AAC LC SBR)", true},
                              TCase{Config(2, true, 0), "MPEG-4 Audio (AAC LC)", false},
                              TCase{Config(5, false, 0), "MPEG-4 Audio (AAC)", false},
                              TCase{Config(2, false, 0), "MPEG-4 Audio (AAC)", false}}) {
        TTrackSpec Spec;
        Spec.Entry = AudioEntry("mp4a", 2, 16, Esds(Case.Config));
        auto Tree = Parse(Box("moov", Trak(Spec)));
        auto Track = FirstTrack(Tree.get());
        EXPECT_EQ(zoEncodeUTF8(Track->Codec), Case.Codec);
        EXPECT_EQ(Track->SBR, Case.SBR);
        EXPECT_EQ(Track->AvgBitrate, 128000u);
        EXPECT_EQ(Track->Channels, 2u);
        EXPECT_EQ(Track->SampleSize, 16u);
    }
}

TEST(MP4Tracks, ALACConfigurationAndHeaders)
{
    const std::string Alac = Box("alac", BE(0, 4) + BE(4096, 4) + std::string(1, '\0') + "\x18" + "\x28\x0A\x0E" +
                                             "\x02" + BE(255, 2) + BE(0, 4) + BE(0, 4) + BE(96000, 4));
    TTrackSpec Spec;
    // The entry claims 1 channel, 8 bits and 44100 Hz, while the alac box says 2, 0x18 = 24 and
    // 96000; the expectations require the values of the box.
    Spec.Entry = AudioEntry("alac", 1, 8, Alac);
    Spec.Mdhd = BE(0, 4) + BE(0, 8) + BE(96000, 4) + BE(0x80000000u, 4);
    Spec.ID = 7;
    Spec.Chapters = 9;
    auto Tree = Parse(Box("moov", Trak(Spec)));
    auto Track = FirstTrack(Tree.get());
    EXPECT_EQ(Track->BitsPerSample, 24u);
    EXPECT_EQ(Track->Channels, 2u);
    EXPECT_EQ(Track->SampleRate, 96000u);
    EXPECT_EQ(Track->Duration, 0x80000000ll);
    EXPECT_EQ(Track->TrackID, 7u);
    EXPECT_EQ(Track->ChapterTrackID, 9u);
    EXPECT_EQ(zoEncodeUTF8(Track->Codec), "Apple lossless audio codec");

    Spec.Entry = AudioEntry("fLaC", 2, 16, "");
    // The top byte 1 selects version 1, with 8-byte times and duration; 1 << 33 would not fit in
    // the four bytes of version 0.
    Spec.Mdhd = BE(1 << 24, 4) + BE(0, 16) + BE(48000, 4) + BE(1ull << 33, 8);
    Spec.Handler = "vide";
    Tree = Parse(Box("moov", Trak(Spec)));
    Track = FirstTrack(Tree.get());
    EXPECT_EQ(zoEncodeUTF8(Track->Codec), "FLAC");
    EXPECT_EQ(Track->Kind, TMP4Track::tkVideo);
    EXPECT_EQ(Track->Duration, 1ll << 33);
    EXPECT_EQ(Track->Channels, 0u);
    EXPECT_EQ(zoEncodeUTF8(TMP4Codecs::GetDescription(MP4Code("tx3g"))), "Timed Text stream");
}

TEST(MP4Tracks, SeekTable)
{
    TTrackSpec Spec;
    Spec.Handler = "text";
    Spec.Entry = Box("tx3g", std::string(6, '\0') + BE(1, 2) + std::string(30, '\0'));
    std::string Sizes;
    // Sample n is n bytes long, so a sum of sizes tells which samples went into an offset.
    for (int I = 1; I <= 10; ++I)
        Sizes += BE(I, 4);
    // Ten samples last 1000 units each. Chunks 1 and 2 hold four samples and those from chunk 3 on
    // two, so the last two samples fill chunk 3. The sync samples are 1 and 6.
    Spec.Tables = Box("stts", BE(0, 4) + BE(1, 4) + BE(10, 4) + BE(1000, 4)) +
                  Box("stsc", BE(0, 4) + BE(2, 4) + BE(1, 4) + BE(4, 4) + BE(1, 4) + BE(3, 4) + BE(2, 4) + BE(1, 4)) +
                  Box("stsz", BE(0, 4) + BE(0, 4) + BE(10, 4) + Sizes) +
                  Box("stss", BE(0, 4) + BE(2, 4) + BE(1, 4) + BE(6, 4)) +
                  Box("stco", BE(0, 4) + BE(4, 4) + BE(1000, 4) + BE(2000, 4) + BE(3000, 4) + BE(4000, 4));
    auto Tree = Parse(Box("moov", Trak(Spec)));
    auto Track = FirstTrack(Tree.get());
    TMP4TrackSeekTable Table(Track.get());
    EXPECT_EQ(Table.FrameSize, 1u);
    EXPECT_EQ(Table.SampleCount(), 10);
    EXPECT_EQ(Table.FindSample(0, false), 1u);
    // Time 2500 lies in sample 3, which spans 2000 to 3000. Asking for a sync sample moves forward
    // to 6, and the end time 10000 gives 11, one past the last. From 7000 on no sync sample
    // follows, so that search throws.
    EXPECT_EQ(Table.FindSample(2500, false), 3u);
    EXPECT_EQ(Table.FindSample(2500, true), 6u);
    EXPECT_EQ(Table.FindSample(10000, false), 11u);
    EXPECT_THROW((void)Table.FindSample(7000, true), EMP4InvalidAtomStructure);
    Int64 Time, Delta;
    Table.GetSampleTime(3, Time, Delta);
    EXPECT_EQ(Time, 2000);
    EXPECT_EQ(Delta, 1000);
    EXPECT_THROW(Table.GetSampleTime(11, Time, Delta), EMP4InvalidAtomStructure);
    ASSERT_EQ(Table.ChunkMap.size(), 2u);
    EXPECT_EQ(Table.ChunkMap[1].FirstSample, 9u);
    // Sample 9 opens chunk 3; samples 5 to 8 fill chunk 2.
    EXPECT_EQ(Table.GetSampleOffset(9), 3000);
    EXPECT_EQ(Table.GetSampleOffset(7), 2000 + 5 + 6);
    EXPECT_EQ(Table.GetSampleOffset(10), 3000 + 9);
    EXPECT_THROW((void)Table.GetSampleOffset(0), EMP4InvalidAtomStructure);
    EXPECT_THROW((void)Table.GetSampleOffset(20), EMP4InvalidAtomStructure);
    EXPECT_EQ(Table.GetSampleSize(4), 4);
    try {
        (void)Table.GetSampleOffset(0);
    } catch (const Exception& E) {
        EXPECT_EQ(zoEncodeUTF8(E.Message()), "TMP4TrackSeekTable");
    }
}

TEST(MP4Tracks, AWrongClassOnATrackPath)
{
    TTrackSpec Spec;
    Spec.Entry = AudioEntry("mp4a", 2, 16, "");
    auto Tree = Parse(Box("moov", Trak(Spec)));
    auto Track = FirstTrack(Tree.get());
    TMP4AtomSTCO* Wrong = nullptr;
    try {
        (void)Track->GetAtom({MP4Code("mdia"), MP4Code("mdhd")}, Wrong);
        // The path leads to an existing mdhd, which is no TMP4AtomSTCO. Reaching this line would
        // mean the mismatch went unreported.
        FAIL();
    } catch (const EMP4InvalidAtomStructure& E) {
        EXPECT_EQ(zoEncodeUTF8(E.Message()), "TMP4Track.GetAtom");
    }
}

} // namespace
