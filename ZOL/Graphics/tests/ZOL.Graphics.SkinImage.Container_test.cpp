/*
 * Pins down the byte format of skin image streams from both sides. Images written by the class are
 * taken apart by a separate reader, and containers put together byte by byte are given to its
 * loader. Small builders make each chunk's data, Chunk adds the id and size, Container adds the
 * header, and Load runs the loader on the result. The damage tests spoil sizes, lengths or fields
 * of such bytes and expect the matching exception. Pixel data can stay compressed after a load, so
 * damage inside it shows only when the pixels are first asked for.
 */
#include "ZOL.Graphics.SkinImage.h"

#include "ZOLGraphicsTestDib.h"
#include "ZOLSkinImageTestData.h"

#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using enum TZOLSkinImageSizingMode;

// ---- An independent reader, written from the byte layout alone ----

struct TChunk
{
    std::string Id;
    TTestBytes Data;
};

// Keeps a reference, so the bytes must outlive the reader; Chunks returns copies and may be called
// on a temporary reader. U32 goes through at(), so a read past the end throws instead of returning
// stray memory.
class TLayoutReader
{
public:
    explicit TLayoutReader(const TTestBytes& ABytes) : FBytes(ABytes) {}

    // Builds the value from single bytes, lowest first, so neither alignment nor the host's byte
    // order matters: 01 02 00 00 gives 1 + 2 * 256 = 513.
    [[nodiscard]] uint32_t U32(size_t AOffset) const
    {
        return uint32_t(FBytes.at(AOffset)) | uint32_t(FBytes.at(AOffset + 1)) << 8 |
               uint32_t(FBytes.at(AOffset + 2)) << 16 | uint32_t(FBytes.at(AOffset + 3)) << 24;
    }
    [[nodiscard]] int32_t I32(size_t AOffset) const { return int32_t(U32(AOffset)); }

    // The header and every chunk; every byte must belong to one.
    [[nodiscard]] std::vector<TChunk> Chunks() const
    {
        // These are EXPECT and not ASSERT because gtest's fatal checks return without a value,
        // which does not compile in a function that returns one.
        EXPECT_EQ(std::string(FBytes.begin(), FBytes.begin() + 8), "ZOLIMG32");
        EXPECT_EQ(U32(8), 1u);
        std::vector<TChunk> Result;
        size_t Offset = 16;
        for (int32_t I = 0; I < I32(12); ++I) {
            const size_t Size = U32(Offset + 4);
            TChunk Chunk{std::string(FBytes.begin() + long(Offset), FBytes.begin() + long(Offset) + 4), {}};
            Chunk.Data.assign(FBytes.begin() + long(Offset) + 8, FBytes.begin() + long(Offset + 8 + Size));
            Result.push_back(std::move(Chunk));
            Offset += 8 + Size;
        }
        EXPECT_EQ(Offset, FBytes.size());
        return Result;
    }

private:
    const TTestBytes& FBytes;
};

std::vector<std::string> IdsOf(const std::vector<TChunk>& AChunks)
{
    std::vector<std::string> Ids;
    for (const TChunk& Chunk : AChunks)
        Ids.push_back(Chunk.Id);
    return Ids;
}

// Checks every field of every chunk against the image, the pixels inflated by zlib itself.
void ExpectLayoutDescribes(TZOLSkinImage& AImage, const TTestBytes& ABytes)
{
    const std::vector<TChunk> Chunks = TLayoutReader(ABytes).Chunks();
    const Integer Frames = AImage.FrameCount();
    for (const TChunk& Chunk : Chunks) {
        const TLayoutReader Data(Chunk.Data);
        if (Chunk.Id == "bits" || Chunk.Id == "bitz") {
            const uint32_t Flags = Data.U32(0);
            EXPECT_EQ(Flags, (AImage.HasAlpha() ? 1u : 0u) | (AImage.Premultiplied() ? 2u : 0u));
            EXPECT_EQ(Data.I32(4), AImage.Width());
            EXPECT_EQ(Data.I32(8), AImage.Height());
            const size_t Bytes = size_t(AImage.Width()) * AImage.Height() * 4;
            TTestBytes Pixels(Bytes);
            if (Chunk.Id == "bits") {
                // Raw pixels follow flags, width and height, 12 bytes; a compressed chunk has the
                // block length as a fourth field and its block starts at 16.
                ASSERT_EQ(Chunk.Data.size(), 12 + Bytes);
                std::memcpy(Pixels.data(), Chunk.Data.data() + 12, Bytes);
            } else {
                ASSERT_EQ(Chunk.Data.size(), 16 + Data.U32(12));
                uLongf Length = uLongf(Bytes);
                ASSERT_EQ(uncompress(Pixels.data(), &Length, Chunk.Data.data() + 16, Data.U32(12)), Z_OK);
                // uncompress also returns Z_OK for data shorter than the buffer, and then only the
                // length shows that pixels are missing.
                EXPECT_EQ(Length, Bytes);
            }
            EXPECT_EQ(std::memcmp(Pixels.data(), AImage.Pixels(), Bytes), 0);
        } else if (Chunk.Id == "draw") {
            ASSERT_EQ(Chunk.Data.size(), 5u);
            const uint32_t Flags = Data.U32(0);
            // The sizing mode takes two bits of the flags; a mode other than these two leaves both
            // clear. Tiled areas with coloration gives 1 + 4 = 5.
            EXPECT_EQ(Flags, (AImage.AllowColoration() ? 1u : 0u) |
                                 (AImage.SizingMode() == ismMargins ? 2u : 0u) |
                                 (AImage.SizingMode() == ismTiledAreas ? 4u : 0u));
            EXPECT_EQ(Chunk.Data[4], Byte(AImage.StretchMode()));
        } else if (Chunk.Id == "layt") {
            // 1 + 4 + 16 + 16 + 1 + 16 = 54: layout, frame count, margins, content offsets, tiled
            // mode and tiled areas. The leading single byte puts the integers off their natural
            // alignment, hence the reads byte by byte.
            ASSERT_EQ(Chunk.Data.size(), 54u);
            EXPECT_EQ(Chunk.Data[0], Byte(AImage.Layout()));
            EXPECT_EQ(Data.I32(1), Frames);
            EXPECT_EQ(TRect(Data.I32(5), Data.I32(9), Data.I32(13), Data.I32(17)), AImage.Margins());
            EXPECT_EQ(TRect(Data.I32(21), Data.I32(25), Data.I32(29), Data.I32(33)), AImage.ContentOffsets());
            EXPECT_EQ(Chunk.Data[37], Byte(AImage.TiledAreasMode()));
            const TZOLSkinImageTiledAreas Areas{Data.I32(38), Data.I32(42), Data.I32(46), Data.I32(50)};
            EXPECT_EQ(Areas, AImage.TiledAreas());
        } else if (Chunk.Id == "fram" || Chunk.Id == "ifam") {
            EXPECT_EQ(Chunk.Data[0], Byte(AImage.HitTestMask()));
            EXPECT_EQ(Data.I32(1), AImage.HitTestMaskFrameIndex());
            if (Chunk.Id == "fram") {
                EXPECT_EQ(Chunk.Data.size(), 5u);
                continue;
            }
            // Behind the five bytes shared with "fram" come all frame states and then all content
            // states. For three frames that makes 29 bytes, with the content states from 5 + 12 =
            // 17.
            ASSERT_EQ(Chunk.Data.size(), 5u + 8u * Frames);
            for (Integer I = 0; I < Frames; ++I) {
                EXPECT_EQ(Data.U32(5 + 4 * I), AImage.FrameInfo()[size_t(I)]);
                EXPECT_EQ(Data.U32(5 + 4 * (Frames + I)), AImage.FrameContentInfo()[size_t(I)]);
            }
        } else {
            ADD_FAILURE() << "unexpected chunk " << Chunk.Id;
        }
    }
}

// ---- A writer of hand-made containers ----

class TBytesWriter
{
public:
    // Copies the value as it lies in memory, so the argument's type decides the width of the
    // field. Callers therefore write Byte(1) for one byte and Integer(1) or a plain int literal
    // for four.
    template <class T> TBytesWriter& Put(T AValue)
    {
        const auto* P = reinterpret_cast<const Byte*>(&AValue);
        FBytes.insert(FBytes.end(), P, P + sizeof(T));
        return *this;
    }
    TBytesWriter& PutText(const char* AText)
    {
        FBytes.insert(FBytes.end(), AText, AText + std::strlen(AText));
        return *this;
    }
    TBytesWriter& PutBytes(const TTestBytes& ABytes)
    {
        FBytes.insert(FBytes.end(), ABytes.begin(), ABytes.end());
        return *this;
    }
    TBytesWriter& PutRect(const TRect& R) { return Put(R.Left).Put(R.Top).Put(R.Right).Put(R.Bottom); }
    // Refers into the writer. The builders below end a chain with it on a temporary, which works
    // because they return TTestBytes by value and copy before the writer goes.
    [[nodiscard]] const TTestBytes& Bytes() const { return FBytes; }

private:
    TTestBytes FBytes;
};

// With a size field of its own, or of the data's length.
TTestBytes Chunk(const char* AId, const TTestBytes& AData, std::optional<Integer> ASize = std::nullopt)
{
    // ASize puts a false size in front of unchanged data, such as -1 or 20 for damaged containers.
    return TBytesWriter().PutText(AId).Put(ASize.value_or(Integer(AData.size()))).PutBytes(AData).Bytes();
}

TTestBytes Container(const std::vector<TTestBytes>& AChunks, Integer ACount = -1)
{
    TBytesWriter Writer;
    Writer.PutText("ZOLIMG32").Put(Cardinal(1)).Put(ACount < 0 ? Integer(AChunks.size()) : ACount);
    for (const TTestBytes& C : AChunks)
        Writer.PutBytes(C);
    return Writer.Bytes();
}

TTestBytes DrawData(Cardinal AFlags, Byte AStretch)
{
    return TBytesWriter().Put(AFlags).Put(AStretch).Bytes();
}

TTestBytes LaytData(Byte ALayout, Integer AFrames, const TRect& AMargins, Byte ATiledMode = 0)
{
    // Yields the 54 bytes of a full "layt" chunk. Content offsets and tiled areas are fixed, so a
    // test can look for 1, 2, 3, 4 without passing them in.
    return TBytesWriter()
        .Put(ALayout)
        .Put(AFrames)
        .PutRect(AMargins)
        .PutRect(TRect(1, 2, 3, 4))
        .Put(ATiledMode)
        .PutRect(TRect(2, 4, 10, 4))
        .Bytes();
}

// Blue, green, red, alpha for each pixel, row after row from Y = 0: the same order as in Pixels(),
// so tests can compare with memcmp. 4 x 2 pixels give 32 bytes.
TTestBytes RawPixels(Integer AWidth, Integer AHeight)
{
    TTestBytes Bytes;
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X) {
            const TZOLPixel32 P = NoisePixel(X, Y);
            Bytes.insert(Bytes.end(), {P.B, P.G, P.R, P.A});
        }
    return Bytes;
}

TTestBytes BitsData(Integer AWidth, Integer AHeight, Cardinal AFlags = 0)
{
    return TBytesWriter().Put(AFlags).Put(AWidth).Put(AHeight).PutBytes(RawPixels(AWidth, AHeight)).Bytes();
}

TTestBytes Compressed(const TTestBytes& ARaw)
{
    // compressBound is the largest size compress can need; compress then sets Length to the size
    // used, and without the resize the block would carry trailing bytes.
    uLongf Length = compressBound(uLong(ARaw.size()));
    TTestBytes Out(Length);
    EXPECT_EQ(compress(Out.data(), &Length, ARaw.data(), uLong(ARaw.size())), Z_OK);
    Out.resize(Length);
    return Out;
}

// The block is taken as it is, so its content need not agree with the width and height; several
// tests below depend on that mismatch.
TTestBytes BitzData(Integer AWidth, Integer AHeight, const TTestBytes& ABlock)
{
    return TBytesWriter()
        .Put(Cardinal(0))
        .Put(AWidth)
        .Put(AHeight)
        .Put(Cardinal(ABlock.size()))
        .PutBytes(ABlock)
        .Bytes();
}

// A legacy header: the 12 signature bytes and the 58-byte header, then the pixels.
TTestBytes Legacy(const char* ASignature, Byte AStretch, Integer AFrames, bool AFrameBytes, bool AOffsets)
{
    const Integer W = 4, H = 2;
    TBytesWriter Writer;
    Writer.PutText(ASignature).Put(Cardinal(1));
    // The fields add up to 4 + 1 + 1 + 4 + 1 + 4 + 1 + 16 + 1 + 16 + 1 + 4 + 4 = 58 bytes. With
    // the 12 before them, the pixel length sits at 12, the width at 62 and the height at 66,
    // offsets that the damage test patches.
    Writer.Put(W * H * 4).Put(Byte(1)).Put(Byte(1)).Put(AFrames).Put(Byte(2)).Put(Integer(1)).Put(Byte(1));
    Writer.PutRect(TRect(1, 0, 1, 0)).Put(AStretch).PutRect(TRect(0, 1, 2, 0)).Put(Byte(1)).Put(W).Put(H);
    Writer.PutBytes(RawPixels(W, H));
    // One filler byte per frame lies between the pixels and the content offsets. A reader that did
    // not step over them would return 0xEE bytes as offsets.
    if (AFrameBytes) Writer.PutBytes(TTestBytes(size_t(AFrames), 0xEE));
    if (AOffsets) Writer.PutRect(TRect(5, 6, 7, 8));
    return Writer.Bytes();
}

// Exceptions of the loader pass through to the caller, as the EXPECT_THROW checks need, and image
// and stream are freed on that path too.
std::unique_ptr<TZOLSkinImage> Load(const TTestBytes& ABytes)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    const std::unique_ptr<TCustomMemoryStream> Stream(
        TCustomMemoryStream::Create(ABytes.data(), Int64(ABytes.size())));
    Image->LoadFromStream(Stream.get());
    return Image;
}

// Keeps the module's compression level around a test.
class TLevelScope
{
public:
    // The level is a global that outlives the test; restoring it in the destructor also covers a
    // test that leaves early through a failed ASSERT or an exception.
    explicit TLevelScope(TZCompressionLevel ALevel) : FSaved(SkinImageCompressionLevel)
    {
        SkinImageCompressionLevel = ALevel;
    }
    ~TLevelScope() { SkinImageCompressionLevel = FSaved; }

private:
    TZCompressionLevel FSaved;
};

std::unique_ptr<TZOLSkinImage> SettledImage()
{
    // Three blocks of 16 columns: fully transparent, one opaque colour and noise. Several tests
    // write this image, and one compares it with a second image made here, so the result must be
    // the same on each call.
    auto Image = MakeSkinImage(48, 16, [](Integer X, Integer Y) {
        return X < 16 ? TZOLPixel32{0, 0, 0, 0} : X < 32 ? Opaque(200, 10, 10) : NoisePixel(X, Y);
    });
    Image->SetFrameCount(3);
    Image->SetMargins(TRect(2, 3, 4, 5));
    Image->SetSizingMode(ismMargins);
    Image->SetStretchMode(TZOLStretchMode::isTile);
    Image->SetContentOffsets(TRect(1, 1, 2, 2));
    Image->SetTiledAreas({1, 2, 5, 3});
    Image->SetTiledAreasMode(TZOLSkinImageTiledAreasMode::tpmVertical);
    Image->SetHitTestMask(TZOLSkinImageHitTestMode::ihtmMask);
    Image->SetHitTestMaskFrameIndex(2);
    Image->SetAllowColoration(false);
    return Image;
}

// ---- Writing ----

TEST(SkinImageContainer, AnEmptyImageWritesTheThreeSettingChunks)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetStretchMode(TZOLStretchMode::isCenter);
    Image->SetMargins(TRect(1, 2, 3, 4));
    const TTestBytes Bytes = ContainerBytes(*Image);
    WriteFuzzSeed("empty.zolimg", Bytes);
    EXPECT_EQ(TLayoutReader(Bytes).I32(12), 3);
    EXPECT_EQ(IdsOf(TLayoutReader(Bytes).Chunks()), (std::vector<std::string>{"draw", "layt", "fram"}));
    ExpectLayoutDescribes(*Image, Bytes);
    const auto Read = Load(Bytes);
    EXPECT_TRUE(Read->IsEmpty());
    EXPECT_TRUE(Read->Equals(Image.get()));
}

TEST(SkinImageContainer, EachCompressionLevelWritesPixelsAnyZlibInflates)
{
    struct TCase
    {
        TZCompressionLevel Level;
        const char* PixelChunk;
    };
    const TCase Cases[] = {{TZCompressionLevel::zcNone, "bits"},
                           {TZCompressionLevel::zcFastest, "bitz"},
                           {TZCompressionLevel::zcDefault, "bitz"},
                           {TZCompressionLevel::zcMax, "bitz"}};
    for (const TCase& Case : Cases) {
        // Has to be in place before ContainerBytes writes the image; going out of scope, it resets
        // the level before the next case sets its own.
        const TLevelScope Level(Case.Level);
        const auto Image = SettledImage();
        const TTestBytes Bytes = ContainerBytes(*Image);
        EXPECT_EQ(IdsOf(TLayoutReader(Bytes).Chunks()),
                  (std::vector<std::string>{Case.PixelChunk, "draw", "layt", "fram"}));
        ExpectLayoutDescribes(*Image, Bytes);
        WriteFuzzSeed(std::string("settled-") + Case.PixelChunk + ".zolimg", Bytes);
    }
}

TEST(SkinImageContainer, KnownFrameStatesAreWrittenAndSurviveTheLoad)
{
    const auto Image = SettledImage();
    // Normalize makes the frame states known, which turns "fram" into "ifam" in the output.
    Image->Normalize();
    const TTestBytes Bytes = ContainerBytes(*Image);
    EXPECT_EQ(IdsOf(TLayoutReader(Bytes).Chunks()),
              (std::vector<std::string>{"bitz", "draw", "layt", "ifam"}));
    ExpectLayoutDescribes(*Image, Bytes);
    WriteFuzzSeed("normalized.zolimg", Bytes);

    // The loaded image is dormant: its pixels are still the compressed block, while frame states
    // and flags come from the chunks and are there at once.
    const auto Read = Load(Bytes);
    EXPECT_TRUE(Read->IsDormant());
    EXPECT_TRUE(Read->FrameStatesKnown());
    EXPECT_EQ(Read->FrameInfo(), Image->FrameInfo());
    EXPECT_EQ(Read->FrameContentInfo(), Image->FrameContentInfo());
    EXPECT_TRUE(Read->Premultiplied());
    // A dormant image writes its block unchanged.
    EXPECT_EQ(ContainerBytes(*Read), Bytes);
    (void)Read->Pixels();
    (void)Image->Pixels();
    EXPECT_TRUE(Read->Equals(Image.get()));
    EXPECT_TRUE(Read->FrameStatesKnown());
}

TEST(SkinImageContainer, ALoadNotifiesOnceAndKeepsNoStaleState)
{
    const auto Source = SettledImage();
    const TTestBytes Bytes = ContainerBytes(*Source);
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Integer Count = 0;
    struct TCounter : TObject
    {
        Integer* Count;
        void Changed(TObject*) { ++*Count; }
    } Counter;
    Counter.Count = &Count;
    Image->ListenerAdd(TNotifyEvent(&Counter, &TCounter::Changed));
    const std::unique_ptr<TCustomMemoryStream> Stream(
        TCustomMemoryStream::Create(Bytes.data(), Int64(Bytes.size())));
    Image->LoadFromStream(Stream.get());
    EXPECT_EQ(Count, 1);
    EXPECT_EQ(Stream->GetPosition(), Int64(Bytes.size()));
    EXPECT_EQ(Image->FrameCount(), 3);
    EXPECT_FALSE(Image->AllowColoration());
    EXPECT_EQ(Image->TiledAreas(), (TZOLSkinImageTiledAreas{1, 2, 5, 3}));
}

// ---- Reading ----

TEST(SkinImageContainer, UnknownChunksAndUnreadBytesAreSkipped)
{
    // The three extra bytes make the chunk eight long though five are understood. The next chunk
    // is found by the size field, not by where reading stopped.
    TTestBytes Draw = DrawData(2, 1);
    Draw.insert(Draw.end(), {9, 9, 9});
    const TTestBytes Bytes =
        Container({Chunk("bits", BitsData(4, 2)), Chunk("zzzz", {1, 2, 3, 4, 5}), Chunk("draw", Draw),
                   Chunk("layt", LaytData(0, 2, TRect(1, 1, 1, 1)))});
    WriteFuzzSeed("unknown-chunk.zolimg", Bytes);
    const auto Image = Load(Bytes);
    EXPECT_EQ(Image->Width(), 4);
    EXPECT_EQ(Image->SizingMode(), ismMargins);
    EXPECT_EQ(Image->StretchMode(), TZOLStretchMode::isTile);
    EXPECT_FALSE(Image->AllowColoration());
    EXPECT_EQ(Image->FrameCount(), 2);
    EXPECT_EQ(Image->ContentOffsets(), TRect(1, 2, 3, 4));
    EXPECT_EQ(std::memcmp(Image->Pixels(), RawPixels(4, 2).data(), 32), 0);
}

TEST(SkinImageContainer, ANegativeChunkSizeEndsTheTable)
{
    const TTestBytes Bytes = Container({Chunk("draw", DrawData(4, 2)), Chunk("zzzz", {}, -1),
                                        Chunk("layt", LaytData(1, 1, TRect(3, 3, 3, 3)))});
    // The table ends at size -1: the "draw" chunk before it counts, with flag 4 for tiled areas
    // and stretch 2 for centre, while "layt" behind it is not read and the margins stay empty
    // instead of 3, 3, 3, 3.
    const auto Image = Load(Bytes);
    EXPECT_EQ(Image->SizingMode(), ismTiledAreas);
    EXPECT_EQ(Image->StretchMode(), TZOLStretchMode::isCenter);
    EXPECT_EQ(Image->Layout(), TZOLSkinImageLayout::ilHorizontal);
    EXPECT_EQ(Image->Margins(), TRect());
}

TEST(SkinImageContainer, AnOlderFrameStatesChunkSharesItsStatesWithTheCentres)
{
    // Writes the mask byte and frame index, then whatever number of states is passed, so the data
    // can hold one set of states, two sets or a wrong number.
    const auto StatesChunk = [](std::vector<Cardinal> AStates) {
        TBytesWriter Writer;
        Writer.Put(Byte(1)).Put(Integer(1));
        for (const Cardinal State : AStates)
            Writer.Put(State);
        return Chunk("ifam", Writer.Bytes());
    };
    const TTestBytes Bits = Chunk("bits", BitsData(4, 2)), Layt = Chunk("layt", LaytData(0, 2, TRect()));
    const auto Older = Load(Container({Bits, Layt, StatesChunk({2, 1})}));
    EXPECT_TRUE(Older->FrameStatesKnown());
    EXPECT_EQ(Older->FrameInfo(), (TZOLSkinImageFrameStateArray{2, 1}));
    EXPECT_EQ(Older->FrameContentInfo(), Older->FrameInfo());
    EXPECT_EQ(Older->HitTestMask(), TZOLSkinImageHitTestMode::ihtmMask);

    // Four states for two frames: the first two are the frame states, the last two belong to the
    // centres.
    const auto Newer = Load(Container({Bits, Layt, StatesChunk({2, 1, 0, 0xFF102030})}));
    EXPECT_EQ(Newer->FrameContentInfo(), (TZOLSkinImageFrameStateArray{0, 0xFF102030}));
    // Frame states of another frame count than the one in effect are not taken.
    const auto Reordered = Load(Container({Bits, StatesChunk({2}), Layt}));
    EXPECT_FALSE(Reordered->FrameStatesKnown());
    // Three states are neither 2 nor 2 * 2 for two frames, so the chunk is refused rather than
    // cut.
    EXPECT_THROW(Load(Container({Bits, Layt, StatesChunk({2, 1, 0})})), EZOLSkinImageException);
}

TEST(SkinImageContainer, LegacyLayoutsReadTheirFixedHeader)
{
    struct TCase
    {
        const char* Signature;
        Byte StretchByte;
        TZOLStretchMode Expected;
    };
    // The meaning of the byte depends on the signature: 1 is stretch under "MySknImg", where 0
    // means the same, but tile under "VOZIMG32".
    const TCase Cases[] = {{"MySknImg", 0, TZOLStretchMode::isStretch},
                           {"MySknImg", 1, TZOLStretchMode::isStretch},
                           {"MySknImg", 2, TZOLStretchMode::isTile},
                           {"MySknImg", 3, TZOLStretchMode::isCenter},
                           {"VOZIMG32", 1, TZOLStretchMode::isTile}};
    for (const TCase& Case : Cases) {
        const bool Voz = Case.Signature[0] == 'V';
        const TTestBytes Bytes = Legacy(Case.Signature, Case.StretchByte, 2, Voz, true);
        WriteFuzzSeed(std::string(Case.Signature) + ".legacy", Bytes);
        const auto Image = Load(Bytes);
        EXPECT_EQ(Image->StretchMode(), Case.Expected) << Case.Signature << int(Case.StretchByte);
        EXPECT_EQ(Image->Width(), 4);
        EXPECT_EQ(Image->FrameCount(), 2);
        EXPECT_EQ(Image->Layout(), TZOLSkinImageLayout::ilVertical);
        EXPECT_EQ(Image->Margins(), TRect(1, 0, 1, 0));
        EXPECT_EQ(Image->TiledAreas(), (TZOLSkinImageTiledAreas{0, 1, 2, 0}));
        EXPECT_EQ(Image->TiledAreasMode(), TZOLSkinImageTiledAreasMode::tpmVertical);
        EXPECT_EQ(Image->HitTestMask(), TZOLSkinImageHitTestMode::ihtmTransparent);
        EXPECT_EQ(Image->HitTestMaskFrameIndex(), 1);
        EXPECT_TRUE(Image->Premultiplied());
        EXPECT_TRUE(Image->HasAlpha());
        EXPECT_EQ(Image->ContentOffsets(), TRect(5, 6, 7, 8));
        EXPECT_EQ(std::memcmp(Image->Pixels(), RawPixels(4, 2).data(), 32), 0);
    }
    // A file that ends after its pixels has no content offsets.
    EXPECT_EQ(Load(Legacy("MySknImg", 1, 2, false, false))->ContentOffsets(), TRect());
    EXPECT_THROW(Load(Legacy("MySknImg", 4, 2, false, false)), EZOLSkinImageException);
}

TEST(SkinImageContainer, ShortStreamsLoadNothing)
{
    const auto Image = MakeSkinImage(4, 4, NoisePixel);
    Image->SetMargins(TRect(1, 1, 1, 1));
    // Three bytes cannot hold a signature. Such a stream is no error: the image loses its pixels
    // but keeps its settings.
    const TTestBytes Short = {'Z', 'O', 'L'};
    const std::unique_ptr<TCustomMemoryStream> Stream(TCustomMemoryStream::Create(Short.data(), 3));
    Image->LoadFromStream(Stream.get());
    EXPECT_TRUE(Image->IsEmpty());
    EXPECT_EQ(Image->Margins(), TRect(1, 1, 1, 1));
}

TEST(SkinImageContainer, OrdinaryImagesLoadTheirPixelsAndKeepTheSettings)
{
    // Channel values of 0 and 255 survive premultiplying by alpha 128 and back: 255 becomes 128,
    // then 255 again. A middle value could come back rounded and break the exact comparison.
    const auto Picture = MakeSkinImage(6, 3, [](Integer X, Integer) {
        return X == 0 ? TZOLPixel32{0, 0, 255, 128} : Opaque(10, 20, 30);
    });
    for (const TZOLImageFormatClass Format :
         {TZOLImageFormat::Of<TZOLImageFormatPNG>(), TZOLImageFormat::Of<TZOLImageFormatBMP>()}) {
        TMemoryStream File;
        Picture->SaveToStream(&File, Format);
        const TTestBytes Bytes = StreamBytes(&File);
        WriteFuzzSeed("picture" + UTF8Encode(Format->Ext()), Bytes);

        // Given another height and its own settings beforehand, so the checks show that the file
        // replaces the pixels and size but not the frame count or margins.
        const auto Image = MakeSkinImage(6, 2, NoisePixel);
        Image->SetFrameCount(3);
        Image->SetMargins(TRect(1, 1, 1, 1));
        const std::unique_ptr<TCustomMemoryStream> Stream(
            TCustomMemoryStream::Create(Bytes.data(), Int64(Bytes.size())));
        Image->LoadFromStream(Stream.get());
        EXPECT_EQ(Image->Width(), 6);
        EXPECT_EQ(Image->Height(), 3);
        EXPECT_EQ(Image->FrameCount(), 3);
        EXPECT_EQ(Image->Margins(), TRect(1, 1, 1, 1));
        Image->SetPremultiplied(false);
        EXPECT_EQ(Image->Pixels()[0], (TZOLPixel32{0, 0, 255, 128}));
        EXPECT_EQ(Image->Pixels()[7], Opaque(10, 20, 30));
    }
    // An empty image exports nothing.
    const std::unique_ptr<TZOLSkinImage> Empty(TZOLSkinImage::Create());
    TMemoryStream Nothing;
    Empty->SaveToStream(&Nothing, TZOLImageFormat::Of<TZOLImageFormatPNG>());
    EXPECT_EQ(Nothing.GetSize(), 0);
}

TEST(SkinImageContainer, AnOrdinaryImageIsDecodedFromTheStartOfItsStream)
{
    const auto Picture = MakeSkinImage(5, 4, NoisePixel);
    TMemoryStream File;
    Picture->SaveToStream(&File, TZOLImageFormat::Of<TZOLImageFormatPNG>());
    // Moves the position into the middle of the file. A load that started there would miss the PNG
    // signature.
    File.SetPosition(20);
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->LoadFromStream(&File);
    EXPECT_EQ(Image->Width(), 5);
    EXPECT_EQ(Image->Height(), 4);
}

TEST(SkinImageContainer, TheSettersRefuseLengthsTheReaderRefuses)
{
    const auto Image = SettledImage();
    // The limit is 65535 in either direction: -100000 and 65536 are refused, while -65535 and
    // 65535 are stored and come back from a stream.
    const TRect Far(-100000, 0, 0, 0);
    EXPECT_THROW(Image->SetMargins(Far), EZOLSkinImageException);
    EXPECT_THROW(Image->SetContentOffsets(Far), EZOLSkinImageException);
    EXPECT_THROW(Image->SetTiledAreas({0, 0, 65536, 0}), EZOLSkinImageException);
    Image->SetMargins(TRect(-65535, 0, 65535, 0));
    EXPECT_EQ(Load(ContainerBytes(*Image))->Margins(), TRect(-65535, 0, 65535, 0));
    // A second, untouched image supplies the expected values: the refused calls changed nothing.
    EXPECT_EQ(SettledImage()->ContentOffsets(), Image->ContentOffsets());
    EXPECT_EQ(SettledImage()->TiledAreas(), Image->TiledAreas());
}

TEST(SkinImageContainer, FilesRoundTrip)
{
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "ovix-skinimage-test";
    std::filesystem::create_directories(Folder);
    const UnicodeString Name = UTF8ToString((Folder / "image.zolimg").string());
    const auto Image = SettledImage();
    {
        const std::unique_ptr<TZOLFileStream> File(TZOLFileStream::Create(Name, fmCreate));
        Image->SaveToStream(File.get());
    }
    const std::unique_ptr<TZOLSkinImage> Read(TZOLSkinImage::Create());
    Read->LoadFromFile(Name);
    (void)Read->Pixels();
    EXPECT_TRUE(Read->Equals(Image.get()));
    // Overwrites the container with a PNG under the same .zolimg name, so the load must go by
    // content and not by extension.
    Image->SaveToFile(Name, TZOLImageFormat::Of<TZOLImageFormatPNG>());
    Read->LoadFromFile(Name);
    EXPECT_EQ(Read->Width(), 48);
    std::filesystem::remove_all(Folder);
}

// ---- Damage ----

TEST(SkinImageContainer, DamagedContainersRaiseBeforeAllocating)
{
    const TTestBytes Block = Compressed(RawPixels(4, 2));
    struct TCase
    {
        const char* Name;
        TTestBytes Bytes;
        UnicodeString Message;
    };
    // "too-many-pixels" has 65536 * 65536 = 2^32 pixels, which would wrap to 0 in 32 bits, and
    // "overflowing-size" passes the signed 64-bit range once multiplied by four. "short-bits"
    // states 20 bytes where 12 + 32 = 44 are needed. "bomb" claims 16384 * 16384 * 4 bytes, 1 GiB,
    // for a block made from 32.
    const TCase Cases[] = {
        {"negative-width", Container({Chunk("bits", TBytesWriter().Put(0).Put(-4).Put(2).Bytes())}),
         u"Invalid skin image size -4x2"},
        {"too-many-pixels", Container({Chunk("bitz", BitzData(65536, 65536, Block))}),
         u"Invalid skin image size 65536x65536"},
        {"overflowing-size",
         Container({Chunk("bits", TBytesWriter().Put(0).Put(0x7FFFFFFF).Put(0x7FFFFFFF).Bytes())}),
         u"Invalid skin image size 2147483647x2147483647"},
        {"short-bits", Container({Chunk("bits", BitsData(4, 2), 20)}),
         u"The pixel chunk of 20 bytes cannot hold 4x2 pixels"},
        {"block-past-chunk", Container({Chunk("bitz", BitzData(4, 2, Block), 20)}),
         u"The compressed pixels (" + UTF8ToString(std::to_string(Block.size())) +
             u" bytes) do not fit into their 8 bytes"},
        {"bomb", Container({Chunk("bitz", BitzData(16384, 16384, Block))}),
         u"The compressed pixels are too few for 16384x16384 pixels"},
        {"bitz-without-block", Container({Chunk("bitz", TBytesWriter().Put(0).Put(4).Put(2).Bytes())}),
         u"The compressed pixel chunk holds no pixels for 4x2"},
        {"two-pixel-chunks", Container({Chunk("bits", BitsData(4, 2)), Chunk("bitz", BitzData(4, 2, Block))}),
         u"InvalidState"},
        {"bad-layout", Container({Chunk("layt", LaytData(2, 1, TRect()))}), u"Invalid layout: 2"},
        {"bad-stretch", Container({Chunk("draw", DrawData(0, 3))}), u"Invalid stretch mode: 3"},
        {"bad-tiled-mode", Container({Chunk("layt", LaytData(0, 1, TRect(), 7))}),
         u"Invalid tiled areas mode: 7"},
        {"huge-margins", Container({Chunk("layt", LaytData(0, 1, TRect(0, 0x7FFFFFFF, 0, 0)))}),
         u"Invalid margins: 0, 2147483647, 0, 0"},
    };
    for (const TCase& Case : Cases) {
        WriteFuzzSeed(std::string("damaged-") + Case.Name + ".zolimg", Case.Bytes);
        // EXPECT_THROW would check the type only; the message has to match too, so the exception
        // is caught by hand.
        try {
            (void)Load(Case.Bytes);
            ADD_FAILURE() << Case.Name;
        } catch (const EZOLSkinImageException& E) {
            EXPECT_EQ(E.Message(), Case.Message) << Case.Name;
        }
    }
}

TEST(SkinImageContainer, DamagedLegacyDataAndTruncatedStreamsRaise)
{
    TTestBytes TooMuch = Legacy("VOZIMG32", 0, 1, true, true);
    TooMuch[12] = 33; // one byte more than 4 x 2 pixels
    EXPECT_THROW(Load(TooMuch), EZOLSkinImageException);

    // A header alone that claims 16384 x 16384 pixels and no pixel data: refused before the 1 GiB of pixels
    // is allocated.
    TTestBytes Huge = Legacy("VOZIMG32", 0, 1, false, false);
    Huge.resize(12 + 58);
    // Clears the pixel length at 12 and writes the bytes 00 40 00 00, which is 0x4000 = 16384 with
    // the lowest byte first, as width at 62 and height at 66.
    for (const size_t At : {12, 62, 66})
        std::memcpy(&Huge[At], At == 12 ? "\0\0\0\0" : "\0\x40\0\0", 4);
    WriteFuzzSeed("damaged-legacy-size-without-pixels.legacy", Huge);
    EXPECT_THROW(Load(Huge), EReadError);

    // The chunks before the damage stay; the load ends as loads end.
    TTestBytes Truncated = Container({Chunk("draw", DrawData(0, 2)), Chunk("bits", BitsData(4, 2))});
    // Cuts into the pixels of the last chunk; the header and the "draw" chunk stay whole.
    Truncated.resize(Truncated.size() - 5);
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    const std::unique_ptr<TCustomMemoryStream> Stream(
        TCustomMemoryStream::Create(Truncated.data(), Int64(Truncated.size())));
    EXPECT_THROW(Image->LoadFromStream(Stream.get()), EReadError);
    EXPECT_EQ(Image->StretchMode(), TZOLStretchMode::isCenter);
    Image->SetAllowColoration(false);
    EXPECT_FALSE(Image->FrameStatesKnown());
    // 14 bytes end inside the chunk count, which takes bytes 12 to 15.
    EXPECT_THROW(Load(TTestBytes(Truncated.begin(), Truncated.begin() + 14)), EReadError);
}

TEST(SkinImageContainer, CompressedPixelsOfTheWrongLengthAreCorruptAtFirstUse)
{
    struct TCase
    {
        const char* Name;
        TTestBytes Block;
    };
    TTestBytes Garbage = Compressed(RawPixels(4, 2));
    Garbage[Garbage.size() / 2] ^= 0x55;
    const TCase Cases[] = {
        {"short", Compressed(RawPixels(4, 1))}, {"long", Compressed(RawPixels(4, 3))}, {"garbage", Garbage}};
    for (const TCase& Case : Cases) {
        const TTestBytes Bytes = Container({Chunk("bitz", BitzData(4, 2, Case.Block))});
        WriteFuzzSeed(std::string("corrupt-") + Case.Name + ".zolimg", Bytes);
        // The load succeeds because the block is not inflated yet; the first Pixels() call raises.
        // The type differs with the kind of damage, which is why only the base Exception is
        // expected here.
        const auto Image = Load(Bytes);
        EXPECT_TRUE(Image->IsDormant());
        EXPECT_THROW((void)Image->Pixels(), Exception) << Case.Name;
        // The image then has pixels of its size and no block.
        EXPECT_FALSE(Image->IsDormant());
        EXPECT_NE(Image->Pixels(), nullptr);
        EXPECT_EQ(Image->Width(), 4);
    }
    // Now the exact types: a block that inflates well, but to 16 or 48 bytes instead of 32, raises
    // EZOLSkinImageException, while broken data raises EZLibDecompressError below.
    const auto Short = Load(Container({Chunk("bitz", BitzData(4, 2, Compressed(RawPixels(4, 1))))}));
    EXPECT_THROW((void)Short->Pixels(), EZOLSkinImageException);
    const auto Long = Load(Container({Chunk("bitz", BitzData(4, 2, Compressed(RawPixels(4, 3))))}));
    EXPECT_THROW((void)Long->Pixels(), EZOLSkinImageException);
    const auto Broken =
        Load(Container({Chunk("bitz", BitzData(4, 2, TTestBytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF}))}));
    try {
        (void)Broken->Pixels();
        FAIL();
    } catch (const EZLibDecompressError& E) {
        EXPECT_EQ(E.Message(), u"data error");
    }
}

} // namespace
