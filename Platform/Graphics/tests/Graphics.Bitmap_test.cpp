/*
 * Exercises TBitmap through its public methods: sizing, pixel and alpha formats, the transparent
 * colour, drawing, assignment and BMP streaming. NewBitmap and Fill prepare bitmaps in memory,
 * while BmpFile assembles a file byte by byte and Load reads it through a stream, so malformed
 * headers can be tried as easily as good ones. Results are read back through ScanLine as 32-bit
 * values with alpha in the top byte, then red, green and blue; row 0 is the top row.
 */
#include "Graphics.Bitmap.h"

#include "GraphicsTestBitmap.h"

#include "RTL.Streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<TBitmap> NewBitmap(Integer Width, Integer Height, TPixelFormat Format = TPixelFormat::pf32bit)
{
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetPixelFormat(Format);
    Bitmap->SetSize(Width, Height);
    return Bitmap;
}

// Goes through ScanLine for each row, so it relies on no particular spacing between rows; an empty
// bitmap is left untouched.
void Fill(TBitmap& Bitmap, uint32_t Pixel)
{
    for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y)
        std::fill(Bitmap.ScanLine(Y), Bitmap.ScanLine(Y) + Bitmap.GetWidth(), Pixel);
}

// A BMP file: the 14-byte file header, a 40-byte info header, extra bytes, then Rows as they are.
TBytes BmpFile(Integer Width, Integer Height, Word BitCount, Cardinal Compression, const TBytes& Extra,
               const TBytes& Rows)
{
    // The signature, then the file size and reserved fields left at zero; the tests that load such
    // files show that the loader does not depend on the size field.
    TBytes File = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
    // 54 is 14 + 40, the two headers. Extra moves the pixels on: 12 bytes of channel masks give an
    // offset of 66.
    const Cardinal Offset = 54 + Cardinal(Extra.size());
    File.insert(File.end(), reinterpret_cast<const Byte*>(&Offset),
                reinterpret_cast<const Byte*>(&Offset) + 4);
    // The image size is that of the rows actually passed, even where a test passes fewer than the
    // dimensions call for; the resolution and palette fields stay zero.
    const BITMAPINFOHEADER Header{40, Width, Height, 1, BitCount, Compression, Cardinal(Rows.size())};
    File.insert(File.end(), reinterpret_cast<const Byte*>(&Header),
                reinterpret_cast<const Byte*>(&Header) + 40);
    File.insert(File.end(), Extra.begin(), Extra.end());
    File.insert(File.end(), Rows.begin(), Rows.end());
    return File;
}

// Reads from the start of the stream into a new bitmap. An exception from the load passes to the
// caller, which the tests of bad files rely on.
std::unique_ptr<TBitmap> Load(const TBytes& File)
{
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(File));
    Bitmap->LoadFromStream(Stream.get());
    return Bitmap;
}

} // namespace

TEST(Bitmap, ResizingKeepsTheSharedPixelsAndRefusesBadSizes)
{
    auto Bitmap = NewBitmap(3, 2);
    Fill(*Bitmap, 0xFF112233);
    const HBITMAP Handle = Bitmap->GetHandle();
    ASSERT_NE(Handle, nullptr);
    // One column more and one row less: columns 0 to 2 of the top row survive and the added column
    // 3 is zero.
    Bitmap->SetSize(4, 1);
    EXPECT_EQ(Bitmap->ScanLine(0)[2], 0xFF112233u);
    EXPECT_EQ(Bitmap->ScanLine(0)[3], 0u);
    // Resizing replaced the bitmap object, so the handle taken before it names nothing any more.
    EXPECT_EQ(GetObjectType(Handle), 0u);

    // 40000 x 1 would need only 160,000 bytes, so a long side alone is refused; 30000 x 30000
    // would need 3.6 billion, more than a signed 32-bit size can hold. After each refusal the
    // former size and pixels must still be there.
    for (const TSize Size : {TSize{-1, 5}, TSize{5, -1}, TSize{40000, 1}, TSize{30000, 30000}}) {
        EXPECT_THROW(Bitmap->SetSize(Size.cx, Size.cy), EOutOfResources) << Size.cx;
        EXPECT_EQ(Bitmap->GetWidth(), 4);
        EXPECT_EQ(Bitmap->ScanLine(0)[2], 0xFF112233u);
    }
    EXPECT_THROW((void)Bitmap->ScanLine(1), EInvalidGraphicOperation);
    EXPECT_THROW((void)Bitmap->ScanLine(-1), EInvalidGraphicOperation);
    // A zero width is allowed, unlike a negative one. Without pixels there is no handle and no
    // corner pixel to take a transparent colour from, hence clDefault.
    Bitmap->SetWidth(0);
    EXPECT_TRUE(Bitmap->GetEmpty());
    EXPECT_EQ(Bitmap->GetHandle(), nullptr);
    EXPECT_EQ(Bitmap->GetTransparentColor(), clDefault);
}

TEST(Bitmap, FormatsConvertThePixels)
{
    auto Bitmap = NewBitmap(1, 1);
    Bitmap->ScanLine(0)[0] = 0x80FF8000; // straight: alpha 128
    // Declares the pixel as straight first, so that the next step has something to multiply: red
    // 255 * 128 / 255 = 128 (0x80), green 128 * 128 / 255 = 64 (0x40).
    Bitmap->SetAlphaFormat(TAlphaFormat::afDefined);
    Bitmap->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    EXPECT_EQ(Bitmap->ScanLine(0)[0], 0x80804000u);
    // The way back divides by alpha: green 64 * 255 / 128 = 127.5 must round up to 128 for the
    // original value to return.
    Bitmap->SetAlphaFormat(TAlphaFormat::afDefined);
    EXPECT_EQ(Bitmap->ScanLine(0)[0], 0x80FF8000u);
    EXPECT_TRUE(Bitmap->SupportsPartialTransparency());
    // Going to 24 bits clears the alpha byte and leaves the colours alone.
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(Bitmap->ScanLine(0)[0], 0x00FF8000u);
    EXPECT_FALSE(Bitmap->SupportsPartialTransparency());
}

TEST(Bitmap, TheTransparentColourIsTheBottomLeftPixelUnlessFixed)
{
    auto Bitmap = NewBitmap(2, 2);
    // Row 1 is the bottom one of two. The other pixels stay zero, so a colour taken from another
    // corner would not be red.
    Bitmap->ScanLine(1)[0] = 0x00FF0000;
    EXPECT_EQ(Bitmap->GetTransparentColor(), clRed);
    // Setting a colour also switches the mode to fixed; going back to automatic reads the corner
    // pixel again instead of keeping fuchsia.
    Bitmap->SetTransparentColor(clFuchsia);
    EXPECT_EQ(Bitmap->GetTransparentMode(), TTransparentMode::tmFixed);
    EXPECT_EQ(Bitmap->GetTransparentColor(), clFuchsia);
    Bitmap->SetTransparentMode(TTransparentMode::tmAuto);
    EXPECT_EQ(Bitmap->GetTransparentColor(), clRed);
}

TEST(Bitmap, DrawingBlendsCopiesOrLeavesTheTransparentColourOut)
{
    struct TCase
    {
        const char* Name;
        TPixelFormat Format;
        TAlphaFormat Alpha;
        bool Transparent;
        uint32_t Source, Expected; // over a target of opaque blue
    };
    // Ignored alpha copies all four bytes. Premultiplied red 0x40 at alpha 128 leaves 127/255 of
    // the blue, giving 0xFF40007F; straight red 0x80 is first scaled to 0x40 and so ends the same.
    const TCase Cases[] = {
        {"Copy", TPixelFormat::pf32bit, TAlphaFormat::afIgnored, false, 0x80400000, 0x80400000},
        {"Premultiplied", TPixelFormat::pf32bit, TAlphaFormat::afPremultiplied, false, 0x80400000,
         0xFF40007F},
        {"Straight", TPixelFormat::pf32bit, TAlphaFormat::afDefined, false, 0x80800000, 0xFF40007F},
        {"TransparentKey", TPixelFormat::pf24bit, TAlphaFormat::afIgnored, true, 0x00FF00FF, 0xFF0000FF},
    };
    for (const TCase& Case : Cases) {
        auto Source = NewBitmap(2, 2, Case.Format);
        Source->SetAlphaFormat(Case.Alpha);
        Fill(*Source, Case.Source);
        // No transparent colour is set, so it comes from the bottom-left pixel. Fill made all
        // pixels alike, so the whole source is left out and the target stays blue.
        Source->SetTransparent(Case.Transparent);
        auto Target = NewBitmap(2, 2);
        Fill(*Target, 0xFF0000FF);
        Target->GetCanvas()->Draw(0, 0, Source.get());
        EXPECT_EQ(Target->ScanLine(1)[1], Case.Expected) << Case.Name;
    }
}

TEST(Bitmap, AssignCopiesPixelsAndFormats)
{
    auto Source = NewBitmap(2, 1);
    Source->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Source->ScanLine(0)[1] = 0x7F7F0000;
    Source->SetTransparentColor(clLime);
    // Starts with another size and pixel format, so that a property Assign failed to carry over
    // would show.
    auto Copy = NewBitmap(5, 5, TPixelFormat::pf24bit);
    Copy->Assign(Source.get());
    EXPECT_EQ(Copy->GetWidth(), 2);
    EXPECT_EQ(Copy->GetPixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(Copy->GetAlphaFormat(), TAlphaFormat::afPremultiplied);
    EXPECT_EQ(Copy->GetTransparentColor(), clLime);
    EXPECT_EQ(Copy->ScanLine(0)[1], 0x7F7F0000u);
    // Each bitmap has rows of its own, so writing to the copy's pixels does not reach the source.
    EXPECT_NE(Copy->ScanLine(0), Source->ScanLine(0));
    Copy->Assign(nullptr);
    EXPECT_TRUE(Copy->GetEmpty());
}

TEST(Bitmap, StreamsRoundTripAsBMPFiles)
{
    for (const TPixelFormat Format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        auto Bitmap = NewBitmap(3, 2, Format);
        const uint32_t AlphaMask = Format == TPixelFormat::pf24bit ? 0x00FFFFFF : 0xFFFFFFFF;
        // Six distinct pixels, from 0x10203040 up to 0x60C12180, so exchanged rows, columns or
        // channels would show. At 24 bits the top byte is not stored and reads back as zero, hence
        // the mask.
        for (Integer I = 0; I < 6; ++I)
            Bitmap->ScanLine(I / 3)[I % 3] = (0x10203040u * Cardinal(I + 1)) & AlphaMask;
        std::unique_ptr<TBytesStream> Stream(TBytesStream::Create());
        Bitmap->SaveToStream(Stream.get());
        // Rows of 3 pixels take 12 bytes either way: 9 padded to 12 at 24 bits.
        EXPECT_EQ(Stream->GetSize(), 54 + 12 * 2);
        // Saving leaves the position at the end and loading starts at the current position, so the
        // stream must be rewound.
        Stream->SetPosition(0);
        std::unique_ptr<TBitmap> Loaded(TBitmap::Create());
        Loaded->LoadFromStream(Stream.get());
        EXPECT_EQ(Loaded->GetPixelFormat(), Format);
        for (Integer I = 0; I < 6; ++I)
            EXPECT_EQ(Loaded->ScanLine(I / 3)[I % 3], Bitmap->ScanLine(I / 3)[I % 3]);
    }
    // Nothing to read: an empty bitmap. An empty bitmap writes a file of 0 x 0 pixels, which reads back
    // as an empty bitmap also from inside a longer stream.
    auto Empty = Load({});
    EXPECT_TRUE(Empty->GetEmpty());
    std::unique_ptr<TBytesStream> Stream(TBytesStream::Create());
    Empty->SaveToStream(Stream.get());
    EXPECT_EQ(Stream->GetSize(), 54);
    // Bytes after the file must stay unread: the position ends at 54, not 58.
    Stream->WriteBuffer("tail", 4);
    Stream->SetPosition(0);
    // Begins with pixels, so that being empty afterwards is the work of the load.
    auto Reread = NewBitmap(3, 2, TPixelFormat::pf32bit);
    Reread->LoadFromStream(Stream.get());
    EXPECT_TRUE(Reread->GetEmpty());
    EXPECT_EQ(Stream->GetPosition(), 54);
    EXPECT_TRUE(Load(BmpFile(0, 1, 32, BI_RGB, {}, {}))->GetEmpty());
}

TEST(Bitmap, LoadsTopDownBottomUpAndBitfieldFiles)
{
    const TBytes Rows24 = {1, 2, 3, 0, 4, 5, 6, 0}; // two rows of one pixel, padded to four bytes
    // A positive height stores the bottom row first, so 1, 2, 3 lands in row 1. The bytes are
    // blue, green, red: 4, 5, 6 reads as 0x00060504.
    auto BottomUp = Load(BmpFile(1, 2, 24, BI_RGB, {}, Rows24));
    EXPECT_EQ(BottomUp->ScanLine(0)[0], 0x00060504u);
    EXPECT_EQ(BottomUp->ScanLine(1)[0], 0x00030201u);
    auto TopDown = Load(BmpFile(1, -2, 24, BI_RGB, {}, Rows24));
    EXPECT_EQ(TopDown->ScanLine(0)[0], 0x00030201u);
    // Little-endian masks for red, green and blue: 0x00FF0000, 0x0000FF00, 0x000000FF. They match
    // the bitmap's own layout, and the fourth byte, which no mask covers, is kept as alpha.
    const TBytes Masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    auto Fields = Load(BmpFile(1, 1, 32, 3, Masks, {1, 2, 3, 4}));
    EXPECT_EQ(Fields->ScanLine(0)[0], 0x04030201u);
    EXPECT_EQ(Fields->GetPixelFormat(), TPixelFormat::pf32bit);
}

TEST(Bitmap, BadFilesRaiseClearErrors)
{
    struct TCase
    {
        const char* Name;
        TBytes File;
    };
    TBytes WrongSignature = BmpFile(1, 1, 32, BI_RGB, {}, {0, 0, 0, 0});
    WrongSignature[0] = 'X';
    // Each file departs from a loadable one in its header. OtherMasks exchanges red and blue,
    // which is refused rather than converted.
    const TCase Invalid[] = {
        {"Signature", WrongSignature},
        {"EightBits", BmpFile(1, 1, 8, BI_RGB, {}, {0, 0, 0, 0})},
        {"NegativeWidth", BmpFile(-4, 1, 32, BI_RGB, {}, {})},
        {"OtherMasks", BmpFile(1, 1, 32, 3, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}, {0, 0, 0, 0})},
        {"Compressed", BmpFile(1, 1, 24, 1, {}, {0, 0, 0, 0})},
    };
    for (const TCase& Case : Invalid)
        EXPECT_THROW(Load(Case.File), EInvalidGraphic) << Case.Name;
    // From here the headers are acceptable but the data runs short: 2 x 2 pixels need 16 bytes and
    // 3 are there.
    EXPECT_THROW(Load(BmpFile(2, 2, 32, BI_RGB, {}, {1, 2, 3})), EReadError);
    EXPECT_THROW(Load(BmpFile(1, 1, 32, BI_RGB, {}, {})), EReadError);
    TBytes FarPixels = BmpFile(1, 1, 32, BI_RGB, {}, {0, 0, 0, 0});
    // Byte 13 is the highest of the pixel offset, which turns 54 into 0xFF000036.
    FarPixels[13] = 0xFF; // pixels 4 GB on
    EXPECT_THROW(Load(FarPixels), EReadError);
    EXPECT_THROW(Load(BmpFile(8000, 8000, 32, BI_RGB, {}, {1, 2, 3, 4})), EReadError); // 256 MB claimed
    // Both files lack pixels, yet the error concerns the size: dimensions are checked before any
    // row is read. INT32_MIN + 1 is the lowest height whose negation still fits in an Integer.
    EXPECT_THROW(Load(BmpFile(30000, 30000, 32, BI_RGB, {}, {})), EOutOfResources);
    EXPECT_THROW(Load(BmpFile(1, INT32_MIN + 1, 32, BI_RGB, {}, {})), EOutOfResources);
    // A failed load leaves the bitmap as it was.
    auto Bitmap = NewBitmap(1, 1);
    std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(BmpFile(1, 1, 8, BI_RGB, {}, {})));
    EXPECT_THROW(Bitmap->LoadFromStream(Stream.get()), EInvalidGraphic);
    EXPECT_EQ(Bitmap->GetWidth(), 1);
}
