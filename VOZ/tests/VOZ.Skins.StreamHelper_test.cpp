/*
 * Checks the packing of skin data, with and without a scrambling key, and the reading of font
 * family names. Small helpers turn byte arrays into streams, run them through the stream helper
 * and hand back bytes or an error message. zlib itself serves as a second opinion, both to read
 * what was packed and to make input to damage. Fonts are built in memory table by table, and one
 * test compares real fonts with fontconfig where that is installed. Several tests rely on stream
 * positions being restored, so that one stream can be read twice.
 */
#include "VOZ.Skins.StreamHelper.h"

#include "VOZ.Types.h"
#include "VOZTestStreams.h"
#include "ZOL.Graphics.SkinImage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Half noise, half runs, so that the zlib data spans several blocks of both sides.
TBytes SampleData(size_t ASize)
{
    // Seeded with the size, so a given size yields the same bytes on each run.
    std::mt19937 Random{Cardinal(ASize)};
    TBytes Data(ASize);
    // Blocks of 1000 bytes alternate: byte 2500 is in block 2 and has the value 2, byte 1500 is in
    // block 1 and is noise. Run values wrap at 256, so block 300 holds 44.
    for (size_t I = 0; I < ASize; ++I)
        Data[I] = (I / 1000) % 2 ? Byte(Random()) : Byte(I / 1000);
    return Data;
}

TBytes Deflated(const TBytes& AData, const Cardinal* AKey)
{
    const auto Source = StreamOf(AData);
    const std::unique_ptr<TMemoryStream> Target(TMemoryStream::Create());
    TVOZSkinStreamHelper::Deflate(Source.get(), Target.get(), nullptr, AKey);
    return BytesOf(Target.get());
}

// A size of 0 makes Inflate measure the data first. The returned stream belongs to the caller, and
// exceptions pass through for the tests to inspect.
TBytes Inflated(const TBytes& APacked, const Cardinal* AKey, Int64 AUnpackedSize)
{
    const auto Source = StreamOf(APacked);
    const std::unique_ptr<TMemoryStream> Result(
        TVOZSkinStreamHelper::Inflate(Source.get(), nullptr, AKey, AUnpackedSize));
    EXPECT_EQ(Result->GetPosition(), 0);
    return BytesOf(Result.get());
}

TBytes ZLibCompress(const TBytes& AData)
{
    // compressBound gives the worst case; compress2 then sets Size to the length really used, and
    // the buffer is cut to it.
    uLongf Size = compressBound(uLong(AData.size()));
    TBytes Packed(Size);
    EXPECT_EQ(compress2(Packed.data(), &Size, AData.data(), uLong(AData.size()), 6), Z_OK);
    Packed.resize(Size);
    return Packed;
}

// Catches E and its descendants, so MessageOf<Exception> accepts a zlib error too. An exception of
// another type escapes and fails the test.
template <class E, class F> UnicodeString MessageOf(F AWork)
{
    try {
        AWork();
    } catch (const E& Error) {
        return Error.Message();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

constexpr Cardinal Key = 0x12345678;

} // namespace

TEST(SkinStreamHelper, DeflateAndInflateRoundTripWithAndWithoutKey)
{
    for (const size_t Size : {0, 1, 3, 4, 5, 4097, 100000, 300001}) {
        SCOPED_TRACE(Size);
        const TBytes Data = SampleData(Size);
        const TBytes Plain = Deflated(Data, nullptr);
        const TBytes Keyed = Deflated(Data, &Key);
        // Plain zlib data that zlib itself reads, at the best level.
        TBytes Check(Size + 1);
        // In: the room available, one byte more than needed, so that the buffer is not empty for
        // size 0. Out: the length that zlib unpacked.
        uLongf CheckSize = uLongf(Check.size());
        ASSERT_EQ(uncompress(Check.data(), &CheckSize, Plain.data(), uLong(Plain.size())), Z_OK);
        EXPECT_EQ(TBytes(Check.begin(), Check.begin() + CheckSize), Data);
        // The top two bits of the second zlib header byte hold the compression level, and 3 is the
        // highest.
        EXPECT_EQ(Plain[1] & 0xC0, 0xC0);

        // The keyed data is the plain data with every whole word scrambled, counted from the first byte.
        ASSERT_EQ(Keyed.size(), Plain.size());
        TBytes Scrambled = Plain;
        TVOZSkinStreamHelper::ScrambleBlock(Scrambled.data(), Int64(Scrambled.size()), Key);
        EXPECT_EQ(Keyed, Scrambled);
        // Rounded down to whole words: of 10 bytes, 8 are scrambled and the last 2 stay as they
        // are.
        const size_t Words = Plain.size() / 4 * 4;
        for (size_t I = 0; I < Words; I += 4)
            EXPECT_NE(std::memcmp(&Keyed[I], &Plain[I], 4), 0) << I;
        EXPECT_TRUE(std::equal(Keyed.begin() + Words, Keyed.end(), Plain.begin() + Words));

        EXPECT_EQ(Inflated(Plain, nullptr, Int64(Size)), Data);
        EXPECT_EQ(Inflated(Keyed, &Key, Int64(Size)), Data);
        // Size 0 measures first and gives the same.
        EXPECT_EQ(Inflated(Plain, nullptr, 0), Data);
        EXPECT_EQ(Inflated(Keyed, &Key, 0), Data);
    }
}

TEST(SkinStreamHelper, MeasureKeepsThePositionAndReadsFromIt)
{
    const TBytes Data = SampleData(200000);
    // Three foreign bytes put the packed data at an offset that is no multiple of 4. The words of
    // the key must therefore be counted from the position where reading starts, not from the start
    // of the stream.
    TBytes Packed = {9, 9, 9};
    const TBytes Keyed = Deflated(Data, &Key);
    Packed.insert(Packed.end(), Keyed.begin(), Keyed.end());
    const auto Source = StreamOf(Packed);
    Source->SetPosition(3);
    EXPECT_EQ(TVOZSkinStreamHelper::MeasureUnpackedSize(Source.get(), &Key), 200000);
    // The Inflate below starts from this same position, so it depends on the measurement having
    // put it back.
    EXPECT_EQ(Source->GetPosition(), 3);
    const std::unique_ptr<TMemoryStream> Result(
        TVOZSkinStreamHelper::Inflate(Source.get(), nullptr, &Key, 0));
    EXPECT_EQ(BytesOf(Result.get()), Data);
}

TEST(SkinStreamHelper, ProgressRisesToTheWholeSource)
{
    struct TProgressLog
    {
        void Progress(TObject* Sender, float AProgress)
        {
            // The helper's methods are called without an object, so there is no sender to report.
            EXPECT_EQ(Sender, nullptr);
            Steps.push_back(AProgress);
        }
        std::vector<float> Steps;
    } Deflating, Inflating;
    const TBytes Data = SampleData(100000);
    const auto Source = StreamOf(Data);
    const std::unique_ptr<TMemoryStream> Packed(TMemoryStream::Create());
    TVOZSkinStreamHelper::Deflate(Source.get(), Packed.get(), {&Deflating, &TProgressLog::Progress});
    // Deflate leaves the target at its end, and Inflate reads from the current position.
    Packed->SetPosition(0);
    // Only the progress matters here, but the returned stream still has to be freed.
    delete TVOZSkinStreamHelper::Inflate(Packed.get(), {&Inflating, &TProgressLog::Progress});
    for (const auto* Log : {&Deflating, &Inflating}) {
        ASSERT_FALSE(Log->Steps.empty());
        EXPECT_TRUE(std::is_sorted(Log->Steps.begin(), Log->Steps.end()));
        EXPECT_FLOAT_EQ(Log->Steps.back(), 100);
    }
    // One step per input block of 32 KiB.
    EXPECT_EQ(Deflating.Steps.size(), 4u);
}

TEST(SkinStreamHelper, DamagedDataGivesClearErrors)
{
    const TBytes Data = SampleData(50000);
    const TBytes Packed = ZLibCompress(Data);
    const TBytes Truncated(Packed.begin(), Packed.begin() + Packed.size() / 2);
    TBytes Garbled = Packed;
    // The low four bits of the first zlib byte name the method, which must be 8 for deflate, so
    // this fails at the header.
    Garbled[0] = 0x11;

    // Truncation gives the same message whether the size is declared or, with 0, measured first.
    EXPECT_EQ(MessageOf<Exception>([&] { Inflated(Truncated, nullptr, 50000); }), u"Unpack Error");
    EXPECT_EQ(MessageOf<Exception>([&] { Inflated(Truncated, nullptr, 0); }), u"Unpack Error");
    // The declared size is where inflation stops, and a stream that ends short of it is refused too.
    EXPECT_EQ(MessageOf<Exception>([&] { Inflated(Packed, nullptr, 49999); }), u"Unpack Error");
    EXPECT_EQ(MessageOf<Exception>([&] { Inflated(Packed, nullptr, 50001); }), u"Unpack Error");
    // The wrong key gives zlib's own complaint.
    EXPECT_EQ(MessageOf<EZLibDecompressError>([&] { Inflated(Deflated(Data, &Key), nullptr, 0); }),
              u"data error");
    EXPECT_EQ(MessageOf<EZLibDecompressError>([&] { Inflated(Garbled, nullptr, 50000); }), u"data error");
    EXPECT_THROW(TVOZSkinStreamHelper::CheckZLibResult(Z_DATA_ERROR), EZLibDecompressError);
    // The end of the stream is a success code; an exception here would fail the test.
    TVOZSkinStreamHelper::CheckZLibResult(Z_STREAM_END);
}

// The whole-buffer inflation answers what Inflate answers, bytes and errors alike: good data with or
// without bytes after its end, the wrong size, damaged and truncated data, sizes past the limits.
TEST(SkinStreamHelper, InflateBytesAnswersAsInflate)
{
    const TBytes Data = SampleData(70000);
    const TBytes Packed = ZLibCompress(Data);
    TBytes Trailing = Packed;
    Trailing.insert(Trailing.end(), {1, 2, 3});
    TBytes Garbled = Packed;
    // Changes one byte in the middle and leaves the header intact, so the damage is met only after
    // inflation has begun.
    Garbled[Garbled.size() / 2] ^= 0x5A;
    const TBytes Truncated(Packed.begin(), Packed.begin() + Packed.size() / 2);
    struct TCase
    {
        const TBytes* Bytes;
        Int64 Size;
    };
    // The cast comes before the shift because 4 << 30 does not fit in 32 bits.
    for (const TCase& C : {TCase{&Packed, 70000}, TCase{&Trailing, 70000}, TCase{&Packed, 0},
                           TCase{&Packed, 69999}, TCase{&Packed, 70001}, TCase{&Garbled, 70000},
                           TCase{&Truncated, 70000}, TCase{&Packed, Int64(4) << 30}, TCase{&Packed, -1}}) {
        UnicodeString Expected, Answered;
        TBytes ExpectedBytes, AnsweredBytes;
        try {
            ExpectedBytes = Inflated(*C.Bytes, nullptr, C.Size);
        } catch (const Exception& E) {
            // The class name is compared along with the message, so both ways must raise the same
            // type. Without an exception the text stays empty, and with one the bytes do.
            Expected = UnicodeString(E.ClassName()) + u": " + E.Message();
        }
        try {
            const std::unique_ptr<TMemoryStream> Result(TVOZSkinStreamHelper::InflateBytes(*C.Bytes, C.Size));
            EXPECT_EQ(Result->GetPosition(), 0);
            AnsweredBytes = BytesOf(Result.get());
        } catch (const Exception& E) {
            Answered = UnicodeString(E.ClassName()) + u": " + E.Message();
        }
        EXPECT_EQ(Answered, Expected) << C.Size;
        EXPECT_TRUE(AnsweredBytes == ExpectedBytes) << C.Size;
    }
    // Agreement alone would also hold if both ways failed alike; this ties the good case to the
    // real data.
    EXPECT_TRUE(Inflated(Packed, nullptr, 70000) == Data);
}

TEST(SkinStreamHelper, DeclaredSizesBeyondWhatTheDataCanHoldAreRefusedBeforeAllocating)
{
    // Deflate expands by roughly 1032 to 1 at most, so about a thousand packed bytes cannot hold
    // 512 MiB, let alone 4 GiB. A negative size is refused as well and is not taken as a request
    // to measure.
    const TBytes Packed = ZLibCompress(SampleData(1000));
    EXPECT_THROW(Inflated(Packed, nullptr, Int64(4) << 30), EVOZException);
    EXPECT_THROW(Inflated(Packed, nullptr, 512 << 20), EVOZException);
    EXPECT_THROW(Inflated(Packed, nullptr, -1), EVOZException);
}

TEST(SkinStreamHelper, MeasuringADecompressionBombStopsAtTheLimit)
{
    // 1.1 GiB of zeros in about 1 MB of zlib data.
    z_stream Z{};
    ASSERT_EQ(deflateInit(&Z, 1), Z_OK);
    const TBytes Zeros(1 << 20);
    TBytes Packed;
    TBytes Block(1 << 16);
    for (Integer I = 0; I < 1100; ++I) {
        Z.next_in = const_cast<Byte*>(Zeros.data());
        Z.avail_in = uInt(Zeros.size());
        // Only the last of the 1100 rounds ends the stream; finishing earlier would make the
        // following deflate calls fail.
        const int Flush = I == 1099 ? Z_FINISH : Z_NO_FLUSH;
        // A full output block means that more may be waiting, so the loop goes on until some room
        // is left over. Stopping sooner could drop input, because the next round resets next_in.
        do {
            Z.next_out = Block.data();
            Z.avail_out = uInt(Block.size());
            deflate(&Z, Flush);
            Packed.insert(Packed.end(), Block.data(), Block.data() + Block.size() - Z.avail_out);
        } while (Z.avail_out == 0);
    }
    deflateEnd(&Z);
    const auto Source = StreamOf(Packed);
    EXPECT_THROW((void)TVOZSkinStreamHelper::MeasureUnpackedSize(Source.get()), EVOZException);
    // The position is restored even when measuring raises, and the Inflate below needs it at the
    // start again.
    EXPECT_EQ(Source->GetPosition(), 0);
    EXPECT_THROW(delete TVOZSkinStreamHelper::Inflate(Source.get(), nullptr), EVOZException);
}

TEST(SkinStreamHelper, TextsLongerThanTheirCountAreRefused)
{
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    // The longest text whose length fits the 16-bit count. It takes 2 bytes for the count and 2
    // for each character.
    TVOZSkinStreamHelper::WriteText(Stream.get(), UnicodeString(65535, u'x'));
    EXPECT_EQ(Stream->GetSize(), 2 + 2 * 65535);
    EXPECT_THROW(TVOZSkinStreamHelper::WriteText(Stream.get(), UnicodeString(65536, u'x')), EVOZException);
    // The refused text has left nothing behind, not even its count, so the length must be checked
    // before the first write.
    EXPECT_EQ(Stream->GetSize(), 2 + 2 * 65535);
}

// ---- Font family names ----

namespace {

struct TNameEntry
{
    Word Platform;
    Word Encoding;
    Word Language;
    Word NameId;
    // Stored as big-endian UTF-16, two bytes for each code unit.
    std::u16string Text;
};

// A font of a "head" table and a "name" table, written from the TrueType layout.
TBytes FontWithNames(const std::vector<TNameEntry>& ANames)
{
    TFixture Strings;
    TFixture Name;
    // Format 0, the number of records, and where the texts begin: after the 6-byte header and 12
    // bytes per record, so at 42 for three names.
    Name.U16BE(0).U16BE(Word(ANames.size())).U16BE(Word(6 + 12 * ANames.size()));
    for (const TNameEntry& Entry : ANames) {
        Name.U16BE(Entry.Platform).U16BE(Entry.Encoding).U16BE(Entry.Language).U16BE(Entry.NameId);
        // Length in bytes, then the offset within the text area. The offset is the size of Strings
        // before this text is added, so the record must be written ahead of the loop below.
        Name.U16BE(Word(Entry.Text.size() * 2)).U16BE(Word(Strings.Bytes.size()));
        for (char16_t C : Entry.Text)
            Strings.U16BE(C);
    }
    Name.Bytes.insert(Name.Bytes.end(), Strings.Bytes.begin(), Strings.Bytes.end());

    // The 12-byte font header and two table records of 16 bytes put "head" at 44. It is 8 bytes
    // long, so "name" starts at 52.
    const Cardinal HeadOffset = 12 + 2 * 16;
    const Cardinal NameOffset = HeadOffset + 8;
    TFixture Font;
    Font.U32BE(0x00010000).U16BE(2).U16BE(32).U16BE(1).U16BE(0);
    // Each record holds tag, checksum, offset and length. The checksums are 0, so these tests need
    // a reader that does not verify them.
    Font.Raw("head").U32BE(0).U32BE(HeadOffset).U32BE(8);
    Font.Raw("name").U32BE(0).U32BE(NameOffset).U32BE(Cardinal(Name.Bytes.size()));
    Font.Raw("headhead");
    Font.Bytes.insert(Font.Bytes.end(), Name.Bytes.begin(), Name.Bytes.end());
    return Font.Bytes;
}

// Gives nullopt when no name is found, which keeps that apart from an empty name. The position
// must be back at 0 in both outcomes.
std::optional<UnicodeString> FamilyOf(const TBytes& AFont)
{
    const auto Stream = StreamOf(AFont);
    Stream->SetPosition(0);
    UnicodeString Name;
    const bool Found = TVOZSkinStreamHelper::ReadFontFamilyName(Stream.get(), Name);
    EXPECT_EQ(Stream->GetPosition(), 0);
    if (!Found) return std::nullopt;
    return Name;
}

} // namespace

TEST(SkinStreamHelper, FamilyNamePrefersUSEnglishElseTheLastWindowsName)
{
    // Platform 3 is Windows and 1 is Macintosh. Name 1 is the family and 2 the subfamily;
    // languages 1031, 1033 and 1036 are German, US English and French.
    const TNameEntry Mac{1, 0, 0, 1, u"Mac Family"};
    const TNameEntry German{3, 1, 1031, 1, u"Deutsche Familie"};
    const TNameEntry English{3, 1, 1033, 1, u"English Family"};
    const TNameEntry French{3, 1, 1036, 1, u"Famille"};
    const TNameEntry Subfamily{3, 1, 1033, 2, u"Bold"};
    const TNameEntry Symbol{3, 0, 1033, 1, u"Symbols"};
    const TNameEntry Unicode32{3, 10, 1033, 1, u"Wide"};
    // US English wins even with French after it; without it the last Windows family counts, so
    // German then French gives French. The subfamily is skipped although it is US English. Of the
    // Windows encodings, 0 and 1 are accepted and 10 is not.
    const struct
    {
        std::vector<TNameEntry> Names;
        std::optional<UnicodeString> Family;
    } Cases[] = {
        {{German, English, French}, u"English Family"},
        {{German}, u"Deutsche Familie"},
        {{Subfamily, German, French}, u"Famille"},
        {{Symbol}, u"Symbols"},
        {{Mac, Subfamily}, std::nullopt},
        {{Unicode32}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FamilyOf(FontWithNames(Case.Names)), Case.Family);
}

TEST(SkinStreamHelper, FamilyNameOfDamagedFontsIsNotFound)
{
    const TBytes Font = FontWithNames({{3, 1, 1033, 1, u"English Family"}});
    // The cuts fall in the font header (0 and 3), in the first table record (20), in the first
    // name record (60) and one byte before the end of the text. The whole font has 98 bytes.
    for (size_t Size : {size_t(0), size_t(3), size_t(20), size_t(60), Font.size() - 1})
        EXPECT_EQ(FamilyOf(TBytes(Font.begin(), Font.begin() + Size)), std::nullopt) << Size;
    TBytes NoNameTable = Font;
    // Overwrites the tag of the second table record, at byte 28. The name data is still there, but
    // no record leads to it.
    std::memcpy(&NoNameTable[12 + 16], "post", 4);
    EXPECT_EQ(FamilyOf(NoNameTable), std::nullopt);
}

TEST(SkinStreamHelper, FamilyNamesOfTheInstalledFontsAreFontconfigs)
{
    for (const char* File : {"DejaVuSans", "DejaVuSerif", "DejaVuSansMono", "DejaVuSans-Bold"}) {
        const std::string Path = std::string("/usr/share/fonts/truetype/dejavu/") + File + ".ttf";
        // popen starts a shell and so succeeds even without fc-query; that case shows up as an
        // empty answer below.
        FILE* Query = popen(("fc-query -f '%{family[0]}' " + Path + " 2>/dev/null").c_str(), "r");
        if (!Query) GTEST_SKIP() << "fc-query cannot run";
        char Answer[256] = {};
        const size_t Length = fread(Answer, 1, sizeof(Answer) - 1, Query);
        // Closed before the length is tested, because GTEST_SKIP returns from the test at once,
        // leaving the remaining fonts unchecked too.
        pclose(Query);
        if (Length == 0) GTEST_SKIP() << "no answer from fc-query for " << Path;

        const std::unique_ptr<TMemoryStream> Font(TMemoryStream::Create());
        Font->LoadFromFile(UTF8ToString(Path));
        UnicodeString Name;
        ASSERT_TRUE(TVOZSkinStreamHelper::ReadFontFamilyName(Font.get(), Name)) << Path;
        EXPECT_EQ(Name, UTF8ToString(std::string(Answer, Length))) << Path;
    }
}
