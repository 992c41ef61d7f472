/*
 * Tests how images are recognised, decoded, converted, resized, drawn and saved, mostly on small
 * pictures built in memory. Encoded bytes go through StreamOf into an image, and PixelOf reads
 * single pixels back through a lock for exact comparison. Colours are written in the order blue,
 * green, red, alpha, and many expected values depend on whether the pixels are straight or
 * premultiplied by alpha. The tests build their own images, but the JPEG quality is shared by the
 * whole process and has to be put back after a change. Setting OVIX_TEST_PNG_DIR also writes some
 * results as enlarged PNG files to look at.
 */
#include "ZOL.Graphics.Images.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Font.h"
#include "Graphics.Picture.h"
#include "OS.Clipboard.h"
#include "RTL.Resources.h"
#include "RTL.Streams.h"
#include "ZOL.Classes.ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

// Lets the test library print a pixel when a comparison fails. The casts to int are needed because
// a byte-sized channel could otherwise be streamed as a character.
static std::ostream& operator<<(std::ostream& S, const TZOLPixel32& P)
{
    return S << "BGRA(" << int(P.B) << ", " << int(P.G) << ", " << int(P.R) << ", " << int(P.A) << ')';
}

namespace {

using enum TZOLImagePixelFormat;
using TImagePtr = std::unique_ptr<TZOLImage>;
using TStreamPtr = std::unique_ptr<TBytesStream>;

template <class F> TZOLImageFormatClass Format()
{
    return TZOLImageFormat::Of<F>();
}

TStreamPtr StreamOf(TBytes ABytes)
{
    return TStreamPtr(TBytesStream::Create(std::move(ABytes)));
}

// What was written to the stream.
TBytes Written(const TStreamPtr& AStream)
{
    // Only the first GetSize() bytes count as written, so spare room at the end of the buffer
    // never reaches a comparison.
    const TBytes& Bytes = AStream->Bytes();
    return {Bytes.begin(), Bytes.begin() + AStream->GetSize()};
}

// Opaque colours that differ from pixel to pixel.
TRasterImage Picture(Integer AWidth, Integer AHeight)
{
    TRasterImage Image(AWidth, AHeight);
    // Channels may wrap in wide pictures (X = 37 gives 259, stored as 3), but X + Y still changes
    // between neighbours. With alpha 255 the straight and premultiplied forms are equal, so tests
    // can compare pixels without converting.
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            Image.Row(Y)[X] = GraphicsDetail::MakePixel(Byte(X * 7), Byte(Y * 5), Byte(X + Y), 255);
    return Image;
}

TImagePtr Decoded(const TBytes& ABytes)
{
    // The cast selects the overload that takes a TStream. The stream dies when this function
    // returns, so the image has to be complete by then.
    const TStreamPtr Stream = StreamOf(ABytes);
    return TImagePtr(TZOLImage::Create(static_cast<TStream*>(Stream.get())));
}

TImagePtr Uniform(Integer AWidth, Integer AHeight, TZOLPixel32 AColor)
{
    const std::vector<TZOLPixel32> Pixels(size_t(AWidth * AHeight), AColor);
    return TImagePtr(TZOLImage::Create(Pixels.data(), AWidth, AHeight));
}

// Reads one pixel as the image stores it: PixelFormatUndefined asks for no conversion, so straight
// pixels come back straight and premultiplied ones premultiplied. The index takes rows to be
// packed without padding. Each call locks and unlocks, so it must not be used while the caller
// holds a lock of its own.
TZOLPixel32 PixelOf(TZOLImage& AImage, Integer X, Integer Y)
{
    TZOLImageBitmapData Data;
    EXPECT_TRUE(AImage.LockBits(Data, PixelFormatUndefined, TZOLImageLockMode::ilmRead));
    const TZOLPixel32 Result = Data.Scan0[Y * AImage.Width() + X];
    AImage.UnlockBits(Data);
    return Result;
}

// Saves the image, eight times enlarged over grey, as $OVIX_TEST_PNG_DIR/<AName>.png when the variable
// is set.
void WritePng(const TZOLImage& AImage, const char* AName)
{
    const char* Dir = std::getenv("OVIX_TEST_PNG_DIR");
    if (!Dir) return;
    // Works on a copy, because the changed interpolation mode must not leak into the image under
    // test. The const_cast is there only because Assign takes a pointer to non-const.
    TZOLImage Nearest;
    Nearest.Assign(const_cast<TZOLImage*>(&AImage));
    Nearest.InterpolationMode = 1;
    const std::unique_ptr<TZOLDib> Look(TZOLDib::Create(AImage.Width() * 8, AImage.Height() * 8));
    // The opaque grey backing makes transparent and translucent areas visible in the written file.
    std::fill_n(Look->Colors(), Look->ColorCount(), TZOLPixel32{128, 128, 128, 255});
    Nearest.Draw(Look->GetCanvas(), Look->GetClientRect(), 255, false);
    TZOLImage Enlarged;
    Enlarged.LoadFromDib(*Look, TZOLImageAlphaMode::iamPremultiplied);
    Enlarged.SaveToFile(UnicodeString((std::filesystem::path(Dir) / AName).u16string()) + u".png",
                        Format<TZOLImageFormatPNG>());
}

// ---- Formats and the registry ----

TEST(ImageFormats, SignaturesPickTheFirstRegisteredFormat)
{
    struct TCase
    {
        TBytes Data;
        TZOLImageFormatClass Expected;
    };
    const TCase Cases[] = {
        {{0x89, 'P', 'N', 'G', 13}, Format<TZOLImageFormatPNG>()},
        {{'B', 'M', 0, 0}, Format<TZOLImageFormatBMP>()},
        {{'G', 'I', 'F', '8', '9'}, Format<TZOLImageFormatGIF>()},
        {{0xFF, 0xD8, 0xFF, 0xE0}, Format<TZOLImageFormatJPEG>()},
        {{'R', 'I', 'F', 'F'}, nullptr},
        // Shorter than the longest signature: no format, whatever it starts with.
        {{'B', 'M', 0}, nullptr},
    };
    for (const TCase& C : Cases) {
        const TStreamPtr Stream = StreamOf(C.Data);
        Stream->SetPosition(0);
        EXPECT_EQ(TZOLImageFormatRepository::GetFormat(Stream.get()), C.Expected);
        // Recognising a format only peeks: the position is put back, so the caller can go on to
        // decode from the first byte.
        EXPECT_EQ(Stream->GetPosition(), 0);
    }
    // Given a pointer and a count, two bytes are enough for 'BM', although a three-byte stream
    // with the same start is refused above. One byte cannot hold the signature.
    const Byte Bm[] = {'B', 'M'};
    EXPECT_EQ(TZOLImageFormatRepository::GetFormat(Bm, 2), Format<TZOLImageFormatBMP>());
    EXPECT_EQ(TZOLImageFormatRepository::GetFormat(Bm, 1), nullptr);
}

TEST(ImageFormats, LookupsByExtensionAndMimeTypeIgnoreCase)
{
    // JPEG is split over three format classes: ".jpeg" finds JPEG2, ".jpg" finds JPEG, and the
    // mime type "image/jpg" finds JPG. Merging them would change what these lookups return.
    EXPECT_EQ(TZOLImageFormatRepository::GetFormatByExt(u".JPEG"), Format<TZOLImageFormatJPEG2>());
    EXPECT_EQ(TZOLImageFormatRepository::GetFormatByExt(u".jpg"), Format<TZOLImageFormatJPEG>());
    EXPECT_EQ(TZOLImageFormatRepository::GetFormatByExt(u".Gif"), Format<TZOLImageFormatGIF>());
    EXPECT_EQ(TZOLImageFormatRepository::GetFormatByExt(u".tif"), nullptr);
    EXPECT_EQ(TZOLImageFormatRepository::GetFormatByMimeType(u"image/jpg"), Format<TZOLImageFormatJPG>());
    EXPECT_EQ(TZOLImageFormatRepository::GetFormatByMimeType(u"IMAGE/PNG"), Format<TZOLImageFormatPNG>());
    EXPECT_EQ(TZOLImageFormatRepository::GetFormatByMimeType(u"image/webp"), nullptr);
}

TEST(ImageFormats, FileFilterNamesTheFormatAndItsExtension)
{
    UnicodeString Filter, Ext;
    ASSERT_TRUE(TZOLImageFormatRepository::GetFileFilter(u"image/png", Filter, Ext));
    // The filter is a label and a pattern divided by '|', and each extension in it carries a
    // trailing semicolon, even a single one.
    EXPECT_EQ(Filter, u"PNG Image (*.png;)|*.png;");
    EXPECT_EQ(Ext, u".png");
    EXPECT_FALSE(TZOLImageFormatRepository::GetFileFilter(u"image/tiff", Filter, Ext));

    const TStreamPtr Stream = StreamOf(EncodeJPEG(Picture(4, 4)));
    const TInterfacePtr<IZOLDataContainer> Data(TZOLDataContainer::Create(Stream.get()));
    // For a container the mime type follows from the signature of its data. JPEG bytes match the
    // class with "image/jpeg" and ".jpg"; a null container gives an empty string.
    EXPECT_EQ(TZOLImageFormatRepository::GetMimeType(Data.get()), u"image/jpeg");
    ASSERT_TRUE(TZOLImageFormatRepository::GetFileFilter(Data.get(), Filter, Ext));
    EXPECT_EQ(Filter, u"JPEG Image (*.jpg;)|*.jpg;");
    EXPECT_EQ(TZOLImageFormatRepository::GetMimeType(nullptr), u"");
}

// A BMP file header with an info header of the given size, width and height.
TBytes BmpHeader(Cardinal AInfoSize, Integer AWidth, Integer AHeight)
{
    // 14 bytes of file header plus 12 of info header: the size field and two 4-byte sides end
    // exactly at byte 26, so there is nothing after the height to read.
    TBytes Bytes(14 + 12, 0);
    Bytes[0] = 'B';
    Bytes[1] = 'M';
    const auto Put = [&Bytes](size_t At, Cardinal Value, size_t Count) {
        // Stores the low byte first, as BMP requires: 640 is 0x0280 and becomes 80 02 00 00. A
        // height of -480 is cast to 0xFFFFFE20 and becomes 20 FE FF FF.
        for (size_t I = 0; I < Count; ++I)
            Bytes[At + I] = Byte(Value >> (8 * I));
    };
    Put(14, AInfoSize, 4);
    // The 12-byte core header has 2-byte sides at 18 and 20, while the larger header has 4-byte
    // sides at 18 and 22.
    if (AInfoSize == 12) {
        Put(18, Cardinal(AWidth), 2);
        Put(20, Cardinal(AHeight), 2);
    } else {
        Put(18, Cardinal(AWidth), 4);
        Put(22, Cardinal(AHeight), 4);
    }
    return Bytes;
}

TEST(ImageFormats, SizesComeFromTheHeaderAlone)
{
    struct TCase
    {
        const char* Name;
        TBytes Data;
        TZOLImageFormatClass Format;
        TSize Size;
        // Where the stream must stand after the size is read, or -1 where no exact position is
        // demanded. For PNG that is 24: 8 bytes of signature, 8 of chunk length and type, and two
        // 4-byte sides.
        Int64 ReadUpTo;
    };
    TBytes Png = EncodePNG(Picture(300, 200));
    const TBytes Gif = EncodeGIF(Picture(21, 13));
    TBytes Jpeg = EncodeJPEG(Picture(33, 17));
    const TCase Cases[] = {
        {"png", Png, Format<TZOLImageFormatPNG>(), {300, 200}, 24},
        {"gif", Gif, Format<TZOLImageFormatGIF>(), {21, 13}, 10},
        {"jpeg", Jpeg, Format<TZOLImageFormatJPEG>(), {33, 17}, -1},
        {"bmp info header", BmpHeader(40, 640, 480), Format<TZOLImageFormatBMP>(), {640, 480}, 26},
        {"bmp core header", BmpHeader(12, 7, 9), Format<TZOLImageFormatBMP>(), {7, 9}, 22},
    };
    for (const TCase& C : Cases) {
        const TStreamPtr Stream = StreamOf(C.Data);
        Stream->SetPosition(0);
        TZOLImageFormatClass Found = nullptr;
        TSize Size;
        ASSERT_TRUE(TZOLImageFormatRepository::GetSize(Stream.get(), Found, Size)) << C.Name;
        EXPECT_EQ(Found, C.Format) << C.Name;
        EXPECT_EQ(Size, C.Size) << C.Name;
        if (C.ReadUpTo >= 0) {
            EXPECT_EQ(Stream->GetPosition(), C.ReadUpTo) << C.Name;
        }
        // A looser limit that also covers JPEG, whose frame header has no fixed place: the search
        // must stop well before the end of the data, without running through the pixels.
        EXPECT_LT(Stream->GetPosition(), Int64(C.Data.size()) / 2 + 30) << C.Name;
    }

    // No size: a top-down bitmap, a header cut short, a scan before any frame, a zero width.
    const auto NoSize = [](TBytes AData) {
        const TStreamPtr Stream = StreamOf(std::move(AData));
        Stream->SetPosition(0);
        TZOLImageFormatClass Found;
        TSize Size;
        return !TZOLImageFormatRepository::GetSize(Stream.get(), Found, Size);
    };
    EXPECT_TRUE(NoSize(BmpHeader(40, 640, -480)));
    // 20 bytes end just after the PNG width, so the height is missing.
    EXPECT_TRUE(NoSize(TBytes(Png.begin(), Png.begin() + 20)));
    // The first marker after the start of the image is a scan (0xDA), so no frame has given a size
    // yet.
    EXPECT_TRUE(NoSize({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}));
    // The frame (0xC0) has length 11, precision 8, height 10 and width 0; one zero side is enough
    // to refuse it.
    EXPECT_TRUE(NoSize({0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 10, 0, 0}));
    EXPECT_TRUE(NoSize(BmpHeader(40, 0, 5)));

    const TStreamPtr Stream = StreamOf(Png);
    const TInterfacePtr<IZOLDataContainer> Data(TZOLDataContainer::Create(Stream.get()));
    TZOLImageFormatClass Found;
    TSize Size;
    ASSERT_TRUE(TZOLImageFormatRepository::GetSize(Data.get(), Found, Size));
    EXPECT_EQ(Size, (TSize{300, 200}));
}

TEST(ImageFormats, OnlyThePngAndBmpFormatsHaveClipboardFormats)
{
    // Zero means that a format has no clipboard form. Asking twice must give the same number, or
    // data placed under the first could not be found under the second.
    EXPECT_NE(Format<TZOLImageFormatPNG>()->ClipboardFormat(), 0);
    EXPECT_EQ(Format<TZOLImageFormatPNG>()->ClipboardFormat(),
              Format<TZOLImageFormatPNG>()->ClipboardFormat());
    EXPECT_EQ(Format<TZOLImageFormatBMP>()->ClipboardFormat(), CF_BITMAP);
    EXPECT_EQ(Format<TZOLImageFormatGIF>()->ClipboardFormat(), 0);
    EXPECT_EQ(Format<TZOLImageFormatJPG>()->ClipboardFormat(), 0);
}

// ---- Loading ----

TEST(Image, DecodedImagesArePremultipliedAndKeepTheFormatOfTheirData)
{
    const TRasterImage Source = Picture(12, 7);
    struct TCase
    {
        TBytes Data;
        TZOLImageFormatClass Format;
        bool Lossless;
    };
    const TCase Cases[] = {
        {EncodePNG(Source), Format<TZOLImageFormatPNG>(), true},
        {EncodeBMP(Source), Format<TZOLImageFormatBMP>(), true},
        {EncodeGIF(Source), Format<TZOLImageFormatGIF>(), false},
        // Decoded JPEG data has the format of mime type "image/jpg".
        {EncodeJPEG(Source), Format<TZOLImageFormatJPG>(), false},
    };
    for (const TCase& C : Cases) {
        const TImagePtr Image = Decoded(C.Data);
        EXPECT_EQ(Image->GetFormat(), C.Format) << UTF8Encode(C.Format->Ext());
        EXPECT_EQ(Image->GetPixelFormat(), PixelFormat32bppPARGB);
        ASSERT_EQ(Image->GetClientRect(), TRect(0, 0, 12, 7));
        // Exact pixels are compared only for PNG and BMP; GIF goes through a palette and JPEG
        // through lossy compression. The bit_cast works because both pixel types are four bytes in
        // the same channel order.
        if (C.Lossless) {
            EXPECT_EQ(PixelOf(*Image, 5, 3), std::bit_cast<TZOLPixel32>(Source.Row(3)[5]));
        }
    }
}

TEST(Image, DamagedDataRaisesTheCodecErrorAndKeepsThePicture)
{
    // One image is used for all the bad inputs, so a load that cleared or replaced it before
    // decoding had succeeded would be caught by the checks at the end of the loop.
    const TImagePtr Image = Uniform(2, 2, {1, 2, 3, 255});
    TBytes Png = EncodePNG(Picture(40, 40));
    Png.resize(Png.size() / 2);
    // A header that claims 60000 x 60000 pixels over a few bytes of data.
    TBytes Bomb = EncodePNG(Picture(1, 1));
    // PNG keeps the width in bytes 16 to 19 and the height in 20 to 23, high byte first: 00 00 EA
    // 60 is 60000. At four bytes a pixel the claim comes to 14.4 GB, so it must end in an error
    // and not in an attempt to hold it.
    Bomb[16] = Bomb[20] = 0;
    Bomb[17] = Bomb[21] = 0;
    Bomb[18] = Bomb[22] = 0xEA;
    Bomb[19] = Bomb[23] = 0x60;
    for (const TBytes& Data :
         {Png, Bomb, TBytes{'B', 'M', 1, 2, 3}, TBytes{'n', 'o', 'n', 'e', '!'}, TBytes{}}) {
        const TStreamPtr Stream = StreamOf(Data);
        try {
            Image->LoadFromStream(Stream.get());
            ADD_FAILURE() << "no error for " << Data.size() << " bytes";
        } catch (const EGdipException& E) {
            // Cut, oversized, unrecognised and empty data all end in the same error and code, so
            // callers cannot tell the causes apart.
            EXPECT_EQ(E.Message(), u"Invalid operation in GDI+ (Code: 2)");
            EXPECT_EQ(E.ErrorCode(), 2);
        }
        EXPECT_EQ(Image->Width(), 2);
        EXPECT_EQ(PixelOf(*Image, 1, 1), (TZOLPixel32{1, 2, 3, 255}));
    }
}

TEST(Image, PixelsTakeTheAlphaModeTheyAreGiven)
{
    const TZOLPixel32 Pixels[] = {{200, 100, 50, 128}, {10, 20, 30, 0}};
    struct TCase
    {
        TZOLImageAlphaMode Mode;
        TZOLImagePixelFormat Format;
        TZOLPixel32 First;
    };
    // The mode only labels the pixels, except that iamNone forces alpha to 255. The colours are
    // never rescaled: the premultiplied case keeps blue 200 over alpha 128.
    const TCase Cases[] = {
        {TZOLImageAlphaMode::iamNone, PixelFormat32bppARGB, {200, 100, 50, 255}},
        {TZOLImageAlphaMode::iamStraight, PixelFormat32bppARGB, {200, 100, 50, 128}},
        {TZOLImageAlphaMode::iamPremultiplied, PixelFormat32bppPARGB, {200, 100, 50, 128}},
    };
    for (const TCase& C : Cases) {
        TZOLImage Image;
        Image.LoadFromBits(Pixels, 2, 1, C.Mode);
        EXPECT_EQ(Image.GetPixelFormat(), C.Format);
        EXPECT_EQ(Image.GetFormat(), Format<TZOLImageFormatBMP>());
        EXPECT_EQ(PixelOf(Image, 0, 0), C.First);
    }
    TZOLImage Image;
    // A zero side is no error here; it leaves an empty image with an undefined pixel format.
    Image.LoadFromBits(Pixels, 0, 1, TZOLImageAlphaMode::iamNone);
    EXPECT_TRUE(Image.IsEmpty());
    EXPECT_EQ(Image.GetPixelFormat(), PixelFormatUndefined);
}

TEST(Image, LockingInAnotherFormatConvertsAndWritesBack)
{
    const TZOLPixel32 Straight{200, 100, 50, 128};
    TZOLImage Image;
    Image.LoadFromBits(&Straight, 1, 1, TZOLImageAlphaMode::iamStraight);
    TZOLImageBitmapData Data;
    ASSERT_TRUE(Image.LockBits(Data, PixelFormat32bppPARGB, TZOLImageLockMode::ilmReadWrite));
    EXPECT_EQ(Data.PixelFormat, PixelFormat32bppPARGB);
    EXPECT_EQ(Data.Stride, 4);
    // Premultiplying scales by 128/255: 200 becomes 100.4, 100 becomes 50.2 and 50 becomes 25.1,
    // each rounded to the nearest whole number.
    EXPECT_EQ(Data.Scan0[0], (TZOLPixel32{100, 50, 25, 128}));
    Data.Scan0[0] = {64, 64, 64, 128};
    Image.UnlockBits(Data);
    // Unlocking converts back to straight: 64 * 255 / 128 is 127.5, rounded up to 128. The image
    // keeps its own format; the other one lasts only as long as the lock.
    EXPECT_EQ(PixelOf(Image, 0, 0), (TZOLPixel32{128, 128, 128, 128}));
    EXPECT_EQ(Image.GetPixelFormat(), PixelFormat32bppARGB);

    ASSERT_TRUE(Image.LockBits(Data, PixelFormat32bppRGB, TZOLImageLockMode::ilmRead));
    EXPECT_EQ(Data.Scan0[0].A, 255);
    // The lock was taken for reading, so this write goes no further than the locked data and the
    // image stays as it was.
    Data.Scan0[0] = {};
    Image.UnlockBits(Data);
    EXPECT_EQ(PixelOf(Image, 0, 0), (TZOLPixel32{128, 128, 128, 128}));

    TZOLImage Empty;
    EXPECT_FALSE(Empty.LockBits(Data, PixelFormatUndefined, TZOLImageLockMode::ilmRead));
}

TEST(Image, BitmapsLoadOpaqueOrThroughTheirPixels)
{
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(3, 2));
    // In a bitmap 3 pixels wide, index 4 is row 1, column 1. The other pixels stay zero, and
    // through the handle such a pixel turns from transparent into opaque black.
    Dib->Colors()[4] = {40, 30, 20, 128};
    // A bitmap handle carries no alpha.
    const TImagePtr FromHandle(TZOLImage::Create(Dib->Bitmap()));
    EXPECT_EQ(FromHandle->GetPixelFormat(), PixelFormat32bppRGB);
    EXPECT_EQ(PixelOf(*FromHandle, 1, 1), (TZOLPixel32{40, 30, 20, 255}));
    EXPECT_EQ(PixelOf(*FromHandle, 0, 0), (TZOLPixel32{0, 0, 0, 255}));

    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Dib->AssignTo(Bitmap.get());
    TZOLImage Image;
    Image.Assign(Bitmap.get());
    EXPECT_EQ(Image.GetPixelFormat(), PixelFormat32bppPARGB);
    EXPECT_EQ(PixelOf(Image, 1, 1), (TZOLPixel32{40, 30, 20, 128}));
    // At 24 bits there is no alpha left, so the image is opaque even though the caller asks for
    // premultiplied alpha.
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    Image.LoadFromBitmap(Bitmap.get(), TZOLImageAlphaMode::iamPremultiplied);
    EXPECT_EQ(Image.GetPixelFormat(), PixelFormat32bppRGB);
    EXPECT_EQ(PixelOf(Image, 1, 1), (TZOLPixel32{40, 30, 20, 255}));
}

TEST(Image, ContainersFilesAndResourcesLoad)
{
    const TBytes Png = EncodePNG(Picture(5, 4));
    const TStreamPtr Stream = StreamOf(Png);
    const TInterfacePtr<IZOLDataContainer> Data(TZOLDataContainer::Create(Stream.get()));
    TZOLImage Image;
    // The container's stream is deliberately left in the middle; loading from the container has to
    // start at the first byte regardless.
    Data->GetStream()->SetPosition(3);
    Image.LoadFromData(Data.get());
    EXPECT_EQ(Image.Width(), 5);
    Image.LoadFromData(nullptr);
    EXPECT_TRUE(Image.IsEmpty());

    // The process id in the name keeps test runs that go on side by side from overwriting each
    // other's file.
    const std::filesystem::path File =
        std::filesystem::temp_directory_path() / ("image-test-" + std::to_string(getpid()) + ".gif");
    Decoded(Png)->SaveToFile(UnicodeString(File.u16string()), Format<TZOLImageFormatGIF>());
    const TImagePtr FromFile(TZOLImage::Create(UnicodeString(File.u16string())));
    EXPECT_EQ(FromFile->GetFormat(), Format<TZOLImageFormatGIF>());
    EXPECT_EQ(FromFile->Height(), 4);
    std::filesystem::remove(File);

    EXPECT_THROW(TImagePtr(TZOLImage::Create(UnicodeString(u"NoSuchImage"), UnicodeString(RT_RCDATA))),
                 EResNotFound);
}

TEST(Image, AssigningCopiesPixelsModesAndFormat)
{
    const TImagePtr Source = Decoded(EncodePNG(Picture(6, 3)));
    Source->InterpolationMode = 1;
    Source->PixelOffsetMode = 2;
    const TImagePtr Copy(TZOLImage::CreateFrom(Source.get()));
    EXPECT_TRUE(Copy->Equals(Source.get()));
    EXPECT_EQ(Copy->GetFormat(), Format<TZOLImageFormatPNG>());
    EXPECT_EQ(Copy->InterpolationMode, 1);
    EXPECT_EQ(Copy->PixelOffsetMode, 2);

    // From here on this variable hides the function Picture, so test pictures have to be made
    // above this line.
    const std::unique_ptr<TPicture> Picture(TPicture::Create());
    Picture->Assign(Source.get());
    ASSERT_NE(Picture->GetGraphic(), nullptr);
    EXPECT_EQ(Picture->GetWidth(), 6);
    const TImagePtr Back(TZOLImage::CreateFrom(Picture.get()));
    EXPECT_TRUE(Back->Equals(Source.get()));

    Copy->Assign(nullptr);
    EXPECT_TRUE(Copy->IsEmpty());
    // An empty image leaves the picture with no graphic at all, not with an empty one.
    Picture->Assign(Copy.get());
    EXPECT_EQ(Picture->GetGraphic(), nullptr);
    // A font has no pixels to offer, so assigning it raises a conversion error.
    const std::unique_ptr<TFont> Font(TFont::Create());
    EXPECT_THROW(Copy->Assign(Font.get()), EConvertError);
}

TEST(Image, EqualImagesHaveTheSameSizeAndBytes)
{
    const TImagePtr A = Uniform(3, 3, {1, 2, 3, 4});
    const TImagePtr B = Uniform(3, 3, {1, 2, 3, 4});
    EXPECT_TRUE(A->Equals(B.get()));
    EXPECT_FALSE(A->Equals(Uniform(3, 3, {1, 2, 3, 5}).get()));
    // 9 x 1 and 3 x 3 hold the same nine pixels, so only the comparison of the sides can tell them
    // apart.
    EXPECT_FALSE(A->Equals(Uniform(9, 1, {1, 2, 3, 4}).get()));
    EXPECT_FALSE(A->Equals(std::unique_ptr<TZOLDib>(TZOLDib::Create(3, 3)).get()));
    // Two empty images do not count as equal, so Equals cannot be used to test for emptiness.
    EXPECT_FALSE(TZOLImage().Equals(TImagePtr(TZOLImage::Create()).get()));
}

// ---- Conversions ----

TEST(Image, BitmapsAndDibsGetPremultipliedPixels)
{
    const TZOLPixel32 Straight{200, 100, 50, 128};
    TZOLImage Image;
    Image.LoadFromBits(&Straight, 1, 1, TZOLImageAlphaMode::iamStraight);
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create());
    Image.ToDib(*Dib);
    EXPECT_EQ(Dib->Colors()[0], (TZOLPixel32{100, 50, 25, 128}));

    // afDefined asks for straight colours and gets the source values back exactly; afPremultiplied
    // gets them scaled by alpha, as the dib does.
    const std::unique_ptr<TZOLBitmap> Defined(Image.ToBitmap(TAlphaFormat::afDefined));
    EXPECT_EQ(Defined->GetAlphaFormat(), TAlphaFormat::afDefined);
    EXPECT_EQ(std::bit_cast<TZOLPixel32>(Defined->ScanLine(0)[0]), Straight);
    const std::unique_ptr<TZOLBitmap> Premultiplied(Image.ToBitmap(TAlphaFormat::afPremultiplied));
    EXPECT_EQ(std::bit_cast<TZOLPixel32>(Premultiplied->ScanLine(0)[0]), (TZOLPixel32{100, 50, 25, 128}));

    // The dib still holds a pixel from above, so this also shows that an empty image clears its
    // target.
    TZOLImage().ToDib(*Dib);
    EXPECT_TRUE(Dib->Empty());
    EXPECT_TRUE(std::unique_ptr<TZOLBitmap>(TZOLImage().ToBitmap(TAlphaFormat::afIgnored))->GetEmpty());
}

TEST(Image, TintAndColourSchemaRecolourTheStraightColours)
{
    const TImagePtr Image = Uniform(2, 1, {0, 0, 100, 128});
    // The arguments are alpha, red, green and blue, so this tint is pure blue. The tint replaces
    // the colour and keeps the pixel's alpha: blue 255 at alpha 128 is stored premultiplied as
    // 128.
    Image->ApplyTint(zoMakeAlphaColor(255, 0, 0, 255));
    EXPECT_EQ(PixelOf(*Image, 1, 0), (TZOLPixel32{128, 0, 0, 128}));
    // Neither of these two special colours is a tint, so both calls must leave the pixels alone.
    Image->ApplyTint(claNone);
    Image->ApplyTint(claDefault);
    EXPECT_EQ(PixelOf(*Image, 1, 0), (TZOLPixel32{128, 0, 0, 128}));

    Image->ApplyColorSchema(TZOLColorSchema::Default());
    EXPECT_EQ(PixelOf(*Image, 1, 0), (TZOLPixel32{128, 0, 0, 128}));
    Image->ApplyColorSchema(TZOLColorSchema::Create(zoMakeAlphaColor(255, 0, 255, 0)));
    // The exact shade is left to the schema; the test fixes only that green now outweighs blue,
    // and that alpha and pixel format survive.
    const TZOLPixel32 Green = PixelOf(*Image, 0, 0);
    EXPECT_GT(Green.G, Green.B);
    EXPECT_EQ(Green.A, 128);
    EXPECT_EQ(Image->GetPixelFormat(), PixelFormat32bppPARGB);
}

TEST(Image, ResizeRefusesEmptySidesAndLeavesTheSameSizeAlone)
{
    const TImagePtr Image = Uniform(4, 4, {9, 9, 9, 255});
    try {
        Image->Resize(0, 10);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidArgument& E) {
        // The text is width, 'x' and height, here 0 by 10, not a hexadecimal number.
        EXPECT_EQ(E.Message(), u"The 0x10 is not valid resolution for an image");
    }
    // Scale takes a numerator and a denominator: 4 * 3 / 3 is 4 again, so like the call after it
    // this asks for the size the image already has.
    Image->Scale(3, 3);
    Image->Resize(4, 4);
    EXPECT_EQ(Image->GetFormat(), Format<TZOLImageFormatBMP>());
    EXPECT_EQ(Image->Width(), 4);
}

TEST(Image, ResizeResamplesTheCroppedPart)
{
    // Left half red, right half blue, with a transparent column at the far right.
    std::vector<TZOLPixel32> Pixels(40 * 20, {0, 0, 255, 255});
    for (Integer Y = 0; Y < 20; ++Y)
        for (Integer X = 20; X < 40; ++X)
            Pixels[size_t(Y * 40 + X)] = X == 39 ? TZOLPixel32{} : TZOLPixel32{255, 0, 0, 255};
    TZOLImage Image(Pixels.data(), 40, 20);

    TZOLImage Blue;
    // The crop is made on a copy, since the scaling below needs the whole picture.
    Blue.Assign(&Image);
    Blue.Resize(TRect(22, 2, 2, 2), 7, 5);
    ASSERT_EQ(Blue.GetClientRect(), TRect(0, 0, 7, 5));
    // Every pixel must be exactly blue: neither the red half nor the transparent last column may
    // bleed in through the filter at the edges of the crop.
    for (Integer Y = 0; Y < 5; ++Y)
        for (Integer X = 0; X < 7; ++X)
            EXPECT_EQ(PixelOf(Blue, X, Y), (TZOLPixel32{255, 0, 0, 255})) << X << ", " << Y;

    Image.Scale(3, 2);
    ASSERT_EQ(Image.GetClientRect(), TRect(0, 0, 60, 30));
    // At 3/2 the target column X has its centre over source column (X + 0.5) * 2 / 3 - 0.5. Column
    // 5 falls near 3, deep in the red, 45 near 30 in the blue, 59 near 39, the transparent column,
    // and 30 near 19.8, between the last red column and the first blue one.
    EXPECT_EQ(PixelOf(Image, 5, 15), (TZOLPixel32{0, 0, 255, 255}));
    EXPECT_EQ(PixelOf(Image, 45, 15), (TZOLPixel32{255, 0, 0, 255}));
    EXPECT_LT(PixelOf(Image, 59, 15).A, 16);
    // Where red meets blue the pixels are in between, and every one is validly premultiplied.
    const TZOLPixel32 Edge = PixelOf(Image, 30, 15);
    EXPECT_GT(Edge.R, 0);
    EXPECT_GT(Edge.B, 0);
    for (Integer X = 0; X < 60; ++X) {
        const TZOLPixel32 P = PixelOf(Image, X, 15);
        // A channel above its alpha would mean that colours were filtered apart from alpha, or
        // that the filter overshot without being limited.
        EXPECT_TRUE(P.R <= P.A && P.G <= P.A && P.B <= P.A) << X;
    }
    WritePng(Image, "image-resized");
}

// ---- Drawing ----

TEST(Image, DrawFitsTheImageIntoTheRectangleAndRestoresTheClip)
{
    const TImagePtr Image = Uniform(4, 2, {0, 0, 255, 255});
    const std::unique_ptr<TZOLDib> Target(TZOLDib::Create(12, 12));
    Image->Draw(Target->GetCanvas(), TRect(1, 1, 11, 11), TZOLFitMode::afmProportionalStretch);
    // 4 x 2 stretched to 10 x 5, centred: rows 3 to 7.
    EXPECT_EQ(Target->Colors()[2 * 12 + 5].A, 0);
    // The factor is the smaller of 10 / 4 and 10 / 2, that is 2.5. Of the 5 spare rows 2 go above
    // the image, so it starts at row 1 + 2 = 3.
    EXPECT_EQ(Target->Colors()[3 * 12 + 1], (TZOLPixel32{0, 0, 255, 255}));
    EXPECT_EQ(Target->Colors()[7 * 12 + 10], (TZOLPixel32{0, 0, 255, 255}));
    EXPECT_EQ(Target->Colors()[8 * 12 + 5].A, 0);

    // An image larger than the rectangle is cut at it.
    const TImagePtr Large = Uniform(20, 20, {255, 0, 0, 255});
    Large->Draw(Target->GetCanvas(), TRect(2, 2, 4, 4), TZOLFitMode::afmNormal);
    // The rectangle covers columns 2 and 3 only, as its right edge is exclusive. Column 4 must
    // still show the red of the first drawing.
    EXPECT_EQ(Target->Colors()[3 * 12 + 3], (TZOLPixel32{255, 0, 0, 255}));
    EXPECT_EQ(Target->Colors()[3 * 12 + 4], (TZOLPixel32{0, 0, 255, 255}));
    // The clip is back: drawing reaches the whole bitmap again.
    Large->Draw(Target->GetCanvas(), TRect(0, 0, 12, 12), 255, false);
    EXPECT_EQ(Target->Colors()[11 * 12 + 11], (TZOLPixel32{255, 0, 0, 255}));
}

TEST(Image, DrawTilesAtTheImagesSizeOrStretchesAtAnOpacity)
{
    // A 3 x 3 image with one red pixel at its top-left corner.
    std::vector<TZOLPixel32> Pixels(9, {255, 255, 255, 255});
    Pixels[0] = {0, 0, 255, 255};
    const TZOLImage Image(Pixels.data(), 3, 3);
    const std::unique_ptr<TZOLDib> Target(TZOLDib::Create(12, 12));
    Image.Draw(Target->GetCanvas(), TRect(1, 1, 11, 11), 255, true);
    for (Integer Y = 0; Y < 12; ++Y)
        for (Integer X = 0; X < 12; ++X) {
            const bool Inside = X >= 1 && X < 11 && Y >= 1 && Y < 11;
            // Tiles start at the rectangle's corner, not at the bitmap's: at 1, 4, 7 and 10. The
            // area is 10 wide, so the last tile is cut to a single column.
            const bool Red = Inside && (X - 1) % 3 == 0 && (Y - 1) % 3 == 0;
            const TZOLPixel32 Expected = !Inside ? TZOLPixel32{} : Red ? Pixels[0] : Pixels[1];
            EXPECT_EQ(Target->Colors()[Y * 12 + X], Expected) << X << ", " << Y;
        }
    TZOLImage Look;
    Look.LoadFromDib(*Target, TZOLImageAlphaMode::iamPremultiplied);
    WritePng(Look, "image-tiled");

    const std::unique_ptr<TZOLDib> Faint(TZOLDib::Create(6, 6));
    Uniform(2, 2, {0, 0, 200, 255})->Draw(Faint->GetCanvas(), TRect(0, 0, 6, 6), 128, false);
    // Opacity 128 scales colour and alpha alike: 200 * 128 / 255 is 100.4, stored as 100, and 255
    // becomes 128.
    EXPECT_EQ(Faint->Colors()[3 * 6 + 3], (TZOLPixel32{0, 0, 100, 128}));
}

// ---- Saving ----

// A format whose mime type no codec knows.
class TZOLImageFormatTIFF : public TZOLImageFormatBMP
{
    RTL_CLASS_INLINE(TZOLImageFormatTIFF, TZOLImageFormatBMP)
public:
    TZOLImageFormatTIFF() = default;
    // Just the mime type differs from BMP, so the error that saving raises below can come only
    // from the search for a codec by that type.
    [[nodiscard]] UnicodeString MimeType() const override { return u"image/tiff"; }
};

TEST(Image, SavingEncodesWithTheFormatsCodec)
{
    const TRasterImage Source = Picture(16, 8);
    const TImagePtr Image = Decoded(EncodePNG(Source));
    const TStreamPtr Own = StreamOf({});
    // Without a format the image is saved in its own, which is PNG here because it was decoded
    // from PNG.
    Image->SaveToStream(Own.get());
    EXPECT_EQ(Written(Own), EncodePNG(Source));

    // "image/jpg" is saved by the JPEG encoder, at quality 90 unless changed.
    const TStreamPtr Jpeg = StreamOf({});
    Image->SaveToStream(Jpeg.get(), Format<TZOLImageFormatJPG>());
    EXPECT_EQ(Written(Jpeg), EncodeJPEG(Source, 90));
    // Quality is one static value, and JPEG2 uses it too. It is put back to 90 right after the
    // save, since later saves in the same process would otherwise be encoded at 20.
    TZOLImageFormatJPEG::Quality = 20;
    const TStreamPtr Poor = StreamOf({});
    Image->SaveToStream(Poor.get(), Format<TZOLImageFormatJPEG2>());
    TZOLImageFormatJPEG::Quality = 90;
    EXPECT_EQ(Written(Poor), EncodeJPEG(Source, 20));

    try {
        Image->SaveToStream(Own.get(), Format<TZOLImageFormatTIFF>());
        ADD_FAILURE() << "no error";
    } catch (const EZOLImageFormatError& E) {
        EXPECT_EQ(E.Message(), u"GDI+ has no codec for the \"image/tiff\" mime-type");
    }
    try {
        // An empty image is refused even though the format has a codec.
        TZOLImage().SaveToStream(Own.get(), Format<TZOLImageFormatPNG>());
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"Image is empty");
    }
}

TEST(Image, StraightPixelsAreSavedPremultiplied)
{
    const TZOLPixel32 Straight{200, 100, 50, 128};
    TZOLImage Image;
    Image.LoadFromBits(&Straight, 1, 1, TZOLImageAlphaMode::iamStraight);
    const TStreamPtr Stream = StreamOf({});
    Image.SaveToStream(Stream.get(), Format<TZOLImageFormatBMP>());
    const TImagePtr Back = Decoded(Written(Stream));
    // The decoder takes the stored bytes as premultiplied, so the file must already hold 100, 50,
    // 25. Had the straight values been written, 200, 100, 50 would come back.
    EXPECT_EQ(PixelOf(*Back, 0, 0), (TZOLPixel32{100, 50, 25, 128}));
}

// ---- Keeper ----

TEST(ImageKeeper, LendsTheImageItMadeOrWasGiven)
{
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(2, 3));
    const TInterfacePtr<IZOLImage> FromDib(TZOLImageKeeper::Create(*Dib));
    EXPECT_EQ(FromDib->GetImage()->GetPixelFormat(), PixelFormat32bppPARGB);
    EXPECT_EQ(FromDib->GetImage()->Height(), 3);

    const TStreamPtr Stream = StreamOf(EncodeGIF(Picture(4, 4)));
    // The stream stands past the start of the signature, yet the GIF is recognised, so the keeper
    // reads from the beginning.
    Stream->SetPosition(2);
    const TInterfacePtr<IZOLImage> FromStream(TZOLImageKeeper::Create(static_cast<TStream*>(Stream.get())));
    EXPECT_EQ(FromStream->GetImage()->GetFormat(), Format<TZOLImageFormatGIF>());

    // The same stream serves again after it has been read to make an image, this time by way of a
    // container.
    const TInterfacePtr<IZOLDataContainer> Data(TZOLDataContainer::Create(Stream.get()));
    const TInterfacePtr<IZOLImage> FromData(TZOLImageKeeper::Create(Data.get()));
    EXPECT_EQ(FromData->GetImage()->Width(), 4);

    // Nothing else here holds the new image, so the keeper is the one to release it; a caller must
    // not delete what GetImage returns.
    const TInterfacePtr<IZOLImage> Given(TZOLImageKeeper::Create(TZOLImage::Create()));
    EXPECT_TRUE(Given->GetImage()->IsEmpty());
}

} // namespace
