/*
 * Builds image files in memory, runs them through the decoders and compares the resulting
 * premultiplied pixels with values worked out separately. Inputs come from three sources: libpng,
 * libjpeg and giflib called directly, BMP bytes put together by hand, and the encoders under test
 * for round trips. Formulas such as Sample and the palette entries are used both when a file is
 * written and when its expected pixels are computed, so the two sides must change together. The
 * last group cuts, damages or falsifies files of all four formats and expects EInvalidGraphic as
 * the only failure.
 */
#include "Graphics.Codecs.h"

#include "RTL.Strings.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

using namespace GraphicsDetail;

namespace {

// ---- Files made with the libraries directly, in forms our encoders never write ----

struct TPngSpec
{
    // Holds one of libpng's PNG_COLOR_TYPE values; together with BitDepth, the bits per sample, it
    // must form a pair that PNG allows.
    int ColorType;
    int BitDepth;
    bool Interlace = false;
    bool Trans = false; // tRNS: palette alphas, or the colour of sample value 0
};

int Channels(int ColorType)
{
    switch (ColorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    // Only PNG_COLOR_TYPE_RGB_ALPHA is left to arrive here among the types the tests use.
    default:
        return 4;
    }
}

// The sample of channel C at (X, Y), below 2^Depth.
int Sample(int X, int Y, int C, int Depth)
{
    // At (2, 1) in channel 0 the sum is 74 + 91 = 165, which stays 165 at depth 8 and becomes 5 at
    // depth 4. Pixel (0, 0) gives 0 in channel 0, so a grey file with tRNS has at least one
    // transparent pixel.
    return (X * 37 + Y * 91 + C * 53) % (1 << Depth);
}

// An odd width of 7 leaves unused bits at the end of rows at depths below 8, which exercises the
// row padding.
constexpr int PngWidth = 7, PngHeight = 5;

void AppendBytes(png_structp Png, png_bytep Data, size_t Count)
{
    // The pointer is the vector handed to png_set_write_fn; libpng calls this repeatedly, so the
    // bytes must be appended.
    auto* Out = static_cast<TBytes*>(png_get_io_ptr(Png));
    Out->insert(Out->end(), Data, Data + Count);
}

TBytes WritePng(const TPngSpec& Spec)
{
    TBytes Out;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    png_set_write_fn(Png, &Out, AppendBytes, nullptr);
    png_set_IHDR(Png, Info, PngWidth, PngHeight, Spec.BitDepth, Spec.ColorType,
                 Spec.Interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Only palette files use this count, and their depth is at most 8, so it never exceeds the 256
    // slots of the arrays below.
    const int Entries = 1 << Spec.BitDepth;
    png_color Palette[256];
    png_byte Alphas[256];
    if (Spec.ColorType == PNG_COLOR_TYPE_PALETTE) {
        for (int I = 0; I < Entries; ++I) {
            // Values wrap at 256: entry 20 is (140, 235, 4) with alpha 52, since 260 - 256 = 4 and
            // 820 - 768 = 52. ExpectedPngPixel repeats these formulas.
            Palette[I] = {png_byte(I * 7), png_byte(255 - I), png_byte(I * 13)};
            Alphas[I] = png_byte(I * 41);
        }
        png_set_PLTE(Png, Info, Palette, Entries);
        if (Spec.Trans) png_set_tRNS(Png, Info, Alphas, Entries, nullptr);
    } else if (Spec.Trans) {
        // With all its fields 0, one value serves as the transparent colour for both grey and RGB
        // files.
        png_color_16 Zero{};
        png_set_tRNS(Png, Info, nullptr, 0, &Zero);
    }
    png_write_info(Png, Info);
    const int N = Channels(Spec.ColorType);
    // Rounds up to whole bytes: 7 grey samples of 4 bits are 28 bits, so 4 bytes.
    const size_t RowBytes = (size_t(PngWidth) * N * Spec.BitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> Rows(PngHeight, std::vector<png_byte>(RowBytes));
    for (int Y = 0; Y < PngHeight; ++Y)
        for (int X = 0; X < PngWidth; ++X)
            for (int C = 0; C < N; ++C) {
                const int V = Sample(X, Y, C, Spec.BitDepth);
                // Position of the sample in bits from the start of the row. At depth 2 with one
                // channel, X = 5 gives bit 10: byte 1, shifted left by 8 - 2 - 2 = 4, because PNG
                // fills each byte from its high bits.
                const size_t Bit = size_t(X * N + C) * Spec.BitDepth;
                if (Spec.BitDepth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    Rows[Y][Bit / 8] = png_byte(V >> 8);
                    Rows[Y][Bit / 8 + 1] = png_byte(V);
                } else {
                    // The OR keeps neighbours that share the byte, which relies on the rows
                    // starting out as zeros.
                    Rows[Y][Bit / 8] |= png_byte(V << (8 - Spec.BitDepth - Bit % 8));
                }
            }
    std::vector<png_bytep> Pointers;
    for (auto& Row : Rows)
        Pointers.push_back(Row.data());
    // Takes all the rows at once because an interlaced file goes over them in several passes,
    // which libpng handles inside this call.
    png_write_image(Png, Pointers.data());
    png_write_end(Png, Info);
    png_destroy_write_struct(&Png, &Info);
    return Out;
}

// What DecodePNG should give for the pixel, as unpremultiplied B, G, R, A.
uint32_t ExpectedPngPixel(const TPngSpec& Spec, int X, int Y)
{
    const int Depth = Spec.BitDepth;
    // Scales a sample to 0..255. At depth 2, value 2 becomes 510 / 3 = 170; at depth 16 the
    // division by 257 is rounded, so 692 becomes 820 / 257 = 3. Depth 8 passes through unchanged.
    const auto To8 = [Depth](int V) { return Depth == 16 ? (V + 128) / 257 : V * 255 / ((1 << Depth) - 1); };
    const auto S = [&](int C) { return Sample(X, Y, C, Depth); };
    switch (Spec.ColorType) {
    case PNG_COLOR_TYPE_PALETTE: {
        const int I = S(0);
        // MakePixel takes blue first, so the entry's red, I * 7, is the third argument.
        return MakePixel(Byte(I * 13), Byte(255 - I), Byte(I * 7), Spec.Trans ? Byte(I * 41) : 255);
    }
    case PNG_COLOR_TYPE_GRAY:
        // Transparency is decided on the raw sample, before scaling, since that is what tRNS
        // names.
        return MakePixel(To8(S(0)), To8(S(0)), To8(S(0)), Spec.Trans && S(0) == 0 ? 0 : 255);
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return MakePixel(To8(S(0)), To8(S(0)), To8(S(0)), To8(S(1)));
    case PNG_COLOR_TYPE_RGB:
        return MakePixel(To8(S(2)), To8(S(1)), To8(S(0)), Spec.Trans && S(0) + S(1) + S(2) == 0 ? 0 : 255);
    default:
        return MakePixel(To8(S(2)), To8(S(1)), To8(S(0)), To8(S(3)));
    }
}

int MaxChannelDifference(uint32_t A, uint32_t B)
{
    // Compares the four bytes one by one and keeps the largest gap: 0x10203040 against 0x10253040
    // gives 5.
    int Max = 0;
    for (int Shift = 0; Shift < 32; Shift += 8)
        Max = std::max(Max, std::abs(int(A >> Shift & 255) - int(B >> Shift & 255)));
    return Max;
}

// A picture with smooth gradients, some transparency and a few hard edges.
TRasterImage TestPicture(Integer Width, Integer Height, bool Opaque)
{
    TRasterImage Image(Width, Height);
    for (Integer Y = 0; Y < Height; ++Y)
        for (Integer X = 0; X < Width; ++X) {
            // Alpha climbs from 0 in the first column to 255 in the last; in a picture 40 wide,
            // column 20 gets 5100 / 39 = 130. The max avoids a division by zero when the width is
            // 1.
            const Byte A = Opaque ? 255 : Byte(X * 255 / std::max(1, Width - 1));
            // Blue and green wrap after 64 columns or rows, which adds hard edges to larger
            // pictures.
            const uint32_t Straight = MakePixel(Byte(X * 4), Byte(Y * 4), Byte(X > Width / 2 ? 200 : 40), A);
            Image.Row(Y)[X] = Premultiply(Straight);
        }
    return Image;
}

struct TJpegSpec
{
    J_COLOR_SPACE Space;
    // Bytes per pixel in the samples passed to WriteJpeg; it has to match Space.
    int Components;
    bool Progressive = false;
};

TBytes WriteJpeg(const TJpegSpec& Spec, int Width, int Height, const std::vector<Byte>& Samples)
{
    jpeg_compress_struct Info{};
    jpeg_error_mgr Error;
    Info.err = jpeg_std_error(&Error);
    jpeg_create_compress(&Info);
    // A null buffer of size 0 makes jpeg_mem_dest allocate one itself, which the caller then has
    // to release with free.
    unsigned char* Out = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&Info, &Out, &Size);
    Info.image_width = JDIMENSION(Width);
    Info.image_height = JDIMENSION(Height);
    Info.input_components = Spec.Components;
    Info.in_color_space = Spec.Space;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // come afterwards because this call would overwrite them.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 100, TRUE);
    if (Spec.Progressive) jpeg_simple_progression(&Info);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        // Finds the row by the library's own line counter: row 2 of a CMYK picture 16 wide starts
        // at byte 2 * 16 * 4 = 128. The cast is there because libjpeg takes rows as non-const.
        auto Row =
            const_cast<JSAMPROW>(Samples.data() + Info.next_scanline * size_t(Width) * Spec.Components);
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    // Flushes the remaining data and sets Out and Size to their final values, so the copy below
    // has to wait for it.
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    TBytes Result(Out, Out + Size);
    std::free(Out);
    return Result;
}

int AppendGif(GifFileType* Gif, const GifByteType* Data, int Count)
{
    auto* Out = static_cast<TBytes*>(Gif->UserData);
    Out->insert(Out->end(), Data, Data + Count);
    // giflib takes any other count as a failed write.
    return Count;
}

// A 6 x 5 screen holding a 3 x 4 frame at (2, 1) in a four-colour palette; index 3 is transparent.
TBytes WriteGif(bool Interlace, bool LocalMap)
{
    TBytes Out;
    int Error = 0;
    GifFileType* Gif = EGifOpen(&Out, AppendGif, &Error);
    GifColorType Colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    ColorMapObject* Map = GifMakeMapObject(4, Colors);
    // Selects the 89a version, to which the graphics control extension belongs. It goes before the
    // screen descriptor because the signature is written there.
    EGifSetGifVersion(Gif, true);
    // The palette is written either here or with the image, never in both places, so a decoder has
    // to find it where it is.
    EGifPutScreenDesc(Gif, 6, 5, 8, 0, LocalMap ? nullptr : Map);
    GraphicsControlBlock Control{DISPOSAL_UNSPECIFIED, false, 0, 3};
    GifByteType Block[4];
    EGifGCBToExtension(&Control, Block);
    // A control extension applies to the image that follows, so it must be written before the
    // image descriptor.
    EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, 4, Block);
    EGifPutImageDesc(Gif, 2, 1, 3, 4, Interlace, LocalMap ? Map : nullptr);
    // Rows go out in the file's order: interlaced files send rows 0, 2, 1, 3 for four rows.
    const int Order[4] = {0, 2, 1, 3};
    for (int I = 0; I < 4; ++I) {
        // Y is the row in the picture, not in the file. The indices depend on it alone, so both
        // orders must decode to the same image; picture row 2 holds 2, 3, 0.
        const int Y = Interlace ? Order[I] : I;
        GifPixelType Line[3] = {GifPixelType(Y % 4), GifPixelType((Y + 1) % 4), GifPixelType((Y + 2) % 4)};
        EGifPutLine(Gif, Line, 3);
    }
    EGifCloseFile(Gif, &Error);
    // The map still belongs to this function after the file is closed.
    GifFreeMapObject(Map);
    return Out;
}

// ---- BMP files built byte by byte ----

class TBmpBuilder
{
public:
    // The file built so far; public so that a case can take it at the end of a chain or resize it.
    TBytes Bytes;

    TBmpBuilder& U8(Byte V)
    {
        Bytes.push_back(V);
        return *this;
    }
    // Low byte first, as BMP requires: 0x7C00 is stored as 00 7C. U32 builds on this with the low
    // word first.
    TBmpBuilder& U16(Word V) { return U8(Byte(V)).U8(Byte(V >> 8)); }
    TBmpBuilder& U32(Cardinal V) { return U16(Word(V)).U16(Word(V >> 16)); }
    TBmpBuilder& Raw(std::initializer_list<Byte> V)
    {
        Bytes.insert(Bytes.end(), V);
        return *this;
    }

    // File header (offset patched by Finish) and a 40-byte info header.
    static TBmpBuilder Info(Integer Width, Integer Height, Word BitCount, Cardinal Compression = 0,
                            Cardinal ColorsUsed = 0, Cardinal HeaderSize = 40)
    {
        // HeaderSize changes only the size that the header declares. The 40 standard bytes are
        // written regardless, and a caller that claims more must append the rest.
        TBmpBuilder B;
        B.Raw({'B', 'M'}).U32(0).U32(0).U32(0);
        // A negative height, which marks a top-down file, becomes its two's complement here: -2 is
        // stored as 0xFFFFFFFE.
        B.U32(HeaderSize).U32(Cardinal(Width)).U32(Cardinal(Height)).U16(1).U16(BitCount).U32(Compression);
        B.U32(0).U32(2835).U32(2835).U32(ColorsUsed).U32(0);
        return B;
    }
    // Marks where the pixels start.
    TBmpBuilder& Pixels()
    {
        // Must be called after the masks and the palette and before the pixel data. With a 40-byte
        // header and two palette entries the offset is 14 + 40 + 8 = 62, stored at byte 10 of the
        // file.
        const Cardinal At = Cardinal(Bytes.size());
        std::memcpy(Bytes.data() + 10, &At, 4);
        return *this;
    }
};

// A small PNG whose header claims Side x Side pixels, its checksum mended.
TBytes PngWithSize(uint32_t Side)
{
    TBytes Png = EncodePNG(TestPicture(4, 4, true));
    // Width and height sit at bytes 16 and 20, high byte first: 0x4E20 is written as 00 00 4E 20.
    for (size_t At : {16, 20})
        for (int I = 0; I < 4; ++I)
            Png[At + I] = Byte(Side >> (24 - 8 * I));
    // The checksum covers the chunk's type and its 13 data bytes, 17 in all from byte 12, and is
    // stored at byte 29. Without the new value a decoder could reject the file for its checksum
    // and never look at the size.
    const uLong Crc = crc32(0, Png.data() + 12, 17);
    for (int I = 0; I < 4; ++I)
        Png[29 + I] = Byte(Crc >> (24 - 8 * I));
    return Png;
}

} // namespace

// ---- PNG ----

TEST(PngCodec, DecodesEveryColourTypeAndDepthToPremultipliedPixels)
{
    std::vector<TPngSpec> Specs;
    for (int Depth : {1, 2, 4, 8, 16})
        Specs.push_back({PNG_COLOR_TYPE_GRAY, Depth});
    for (int Depth : {1, 2, 4, 8})
        Specs.push_back({PNG_COLOR_TYPE_PALETTE, Depth});
    for (int Depth : {8, 16}) {
        Specs.push_back({PNG_COLOR_TYPE_RGB, Depth});
        Specs.push_back({PNG_COLOR_TYPE_GRAY_ALPHA, Depth});
        Specs.push_back({PNG_COLOR_TYPE_RGB_ALPHA, Depth});
    }
    // The last two values are Interlace and Trans. These cases add palette alphas, a transparent
    // colour and interlacing to the plain forms above.
    Specs.push_back({PNG_COLOR_TYPE_PALETTE, 4, false, true});
    Specs.push_back({PNG_COLOR_TYPE_PALETTE, 8, true, true});
    Specs.push_back({PNG_COLOR_TYPE_GRAY, 2, false, true});
    Specs.push_back({PNG_COLOR_TYPE_RGB, 8, false, true});
    Specs.push_back({PNG_COLOR_TYPE_RGB_ALPHA, 8, true});
    Specs.push_back({PNG_COLOR_TYPE_GRAY, 1, true});
    Specs.push_back({PNG_COLOR_TYPE_RGB, 16, true});

    for (const TPngSpec& Spec : Specs) {
        SCOPED_TRACE(testing::Message()
                     << "colour type " << Spec.ColorType << ", depth " << Spec.BitDepth
                     << (Spec.Interlace ? ", interlaced" : "") << (Spec.Trans ? ", tRNS" : ""));
        const TBytes File = WritePng(Spec);
        const TRasterImage Image = DecodePNG(File);
        ASSERT_EQ(Image.Width(), PngWidth);
        ASSERT_EQ(Image.Height(), PngHeight);
        for (int Y = 0; Y < PngHeight; ++Y)
            for (int X = 0; X < PngWidth; ++X)
                ASSERT_LE(MaxChannelDifference(Image.Row(Y)[X], Premultiply(ExpectedPngPixel(Spec, X, Y))),
                          Spec.BitDepth == 16 ? 1 : 0)
                    << X << "," << Y;
    }
}

TEST(PngCodec, EncodesOpaqueImagesAsRgbAndKeepsAlphaExactlyEnough)
{
    const TRasterImage Opaque = TestPicture(40, 30, true);
    const TBytes OpaqueFile = EncodePNG(Opaque);
    // Byte 25 is the colour type: 8 bytes of signature, 8 of chunk length and type, 8 of width and
    // height, 1 of bit depth.
    EXPECT_EQ(OpaqueFile[25], PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(DecodePNG(OpaqueFile), Opaque);

    const TRasterImage Alpha = TestPicture(40, 30, false);
    const TBytes AlphaFile = EncodePNG(Alpha);
    EXPECT_EQ(AlphaFile[25], PNG_COLOR_TYPE_RGB_ALPHA);
    const TRasterImage Back = DecodePNG(AlphaFile);
    ASSERT_EQ(Back.Width(), 40);
    // Unpremultiplying to 8 bits and back loses at most one step.
    for (size_t I = 0; I < Back.PixelCount(); ++I)
        ASSERT_LE(MaxChannelDifference(Back.Bits()[I], Alpha.Bits()[I]), 1);
}

// ---- JPEG ----

TEST(JpegCodec, RoundTripStaysCloseAtTheDefaultQuality)
{
    const TRasterImage Picture = TestPicture(64, 48, true);
    const TRasterImage Back = DecodeJPEG(EncodeJPEG(Picture));
    ASSERT_EQ(Back.Width(), 64);
    ASSERT_EQ(Back.Height(), 48);
    double Sum = 0;
    for (size_t I = 0; I < Back.PixelCount(); ++I) {
        // JPEG has no alpha, so decoded pixels have to be fully opaque.
        EXPECT_EQ(Back.Bits()[I] >> 24, 255u);
        Sum += MaxChannelDifference(Back.Bits()[I], Picture.Bits()[I]);
    }
    // The mean is limited, not the single pixel, because the hard edge in the picture may blur
    // much more than the gradients.
    EXPECT_LT(Sum / double(Back.PixelCount()), 4.0);
    EXPECT_GT(EncodeJPEG(Picture, 100).size(), EncodeJPEG(Picture, 10).size());
}

TEST(JpegCodec, DecodesGreyProgressiveAndAdobeCmyk)
{
    const int W = 16, H = 8;
    // Each picture is one flat colour, so compression loses little and a tolerance of 2 is enough.
    std::vector<Byte> Grey(W * H, 77), Rgb, Cmyk;
    for (int I = 0; I < W * H; ++I) {
        Rgb.insert(Rgb.end(), {200, 100, 50});
        // Adobe's inverted inks: cyan none (255), magenta half, yellow full (0), black none.
        Cmyk.insert(Cmyk.end(), {255, 128, 0, 255});
    }
    struct TCase
    {
        TJpegSpec Spec;
        const std::vector<Byte>& Samples;
        // In the order blue, green, red, alpha. For the CMYK case no cyan leaves red at 255, half
        // magenta gives green 128, and full yellow gives blue 0.
        uint32_t Expected;
    } Cases[] = {
        {{JCS_GRAYSCALE, 1}, Grey, MakePixel(77, 77, 77, 255)},
        {{JCS_GRAYSCALE, 1, true}, Grey, MakePixel(77, 77, 77, 255)},
        {{JCS_RGB, 3, true}, Rgb, MakePixel(50, 100, 200, 255)},
        {{JCS_CMYK, 4}, Cmyk, MakePixel(0, 128, 255, 255)},
    };
    for (const TCase& Case : Cases) {
        const TRasterImage Image = DecodeJPEG(WriteJpeg(Case.Spec, W, H, Case.Samples));
        ASSERT_EQ(Image.Width(), W);
        for (size_t I = 0; I < Image.PixelCount(); ++I)
            ASSERT_LE(MaxChannelDifference(Image.Bits()[I], Case.Expected), 2) << Case.Spec.Space;
    }
}

// ---- GIF ----

TEST(GifCodec, DecodesTheFirstFrameOnItsLogicalScreen)
{
    // The same palette as in WriteGif, in MakePixel's order. Index 3 is transparent, so 0 is
    // expected and not its colour (9, 9, 9).
    const uint32_t Colors[4] = {MakePixel(0, 0, 255, 255), MakePixel(0, 255, 0, 255),
                                MakePixel(255, 0, 0, 255), 0};
    for (const bool Interlace : {false, true})
        for (const bool LocalMap : {false, true}) {
            const TRasterImage Image = DecodeGIF(WriteGif(Interlace, LocalMap));
            ASSERT_EQ(Image.Width(), 6);
            ASSERT_EQ(Image.Height(), 5);
            for (Integer Y = 0; Y < 5; ++Y)
                for (Integer X = 0; X < 6; ++X) {
                    // The frame covers columns 2 to 4 and rows 1 to 4; screen pixels outside it
                    // stay transparent. Inside, (4, 2) has index (1 + 2) % 4 = 3 and is
                    // transparent too.
                    const bool InFrame = X >= 2 && X < 5 && Y >= 1;
                    EXPECT_EQ(Image.Row(Y)[X], InFrame ? Colors[(Y - 1 + X - 2) % 4] : 0u)
                        << X << "," << Y << (Interlace ? " interlaced" : "");
                }
        }
}

TEST(GifCodec, RoundTripKeepsFewColoursExactlyAndReducesMany)
{
    // Eight opaque columns by four rows make 32 colours plus one transparent column, which fits a
    // GIF palette and so must come back exactly.
    TRasterImage Few(9, 4);
    for (Integer Y = 0; Y < 4; ++Y)
        for (Integer X = 0; X < 9; ++X)
            Few.Row(Y)[X] = X == 4 ? 0 : MakePixel(Byte(X * 20), Byte(Y * 50), 7, 255);
    EXPECT_EQ(DecodeGIF(EncodeGIF(Few)), Few);

    // Here all 4096 pixels differ in colour, far more than the 256 a palette holds, so only a mean
    // error can be limited.
    const TRasterImage Many = TestPicture(64, 64, true);
    const TRasterImage Back = DecodeGIF(EncodeGIF(Many));
    double Sum = 0;
    for (size_t I = 0; I < Back.PixelCount(); ++I)
        Sum += MaxChannelDifference(Back.Bits()[I], Many.Bits()[I]);
    EXPECT_LT(Sum / double(Back.PixelCount()), 16.0);

    // Half-transparent pixels: below half opacity they vanish, above it they turn opaque.
    TRasterImage Faint(2, 1);
    Faint.Row(0)[0] = Premultiply(MakePixel(200, 0, 0, 100));
    Faint.Row(0)[1] = Premultiply(MakePixel(0, 200, 0, 200));
    const TRasterImage FaintBack = DecodeGIF(EncodeGIF(Faint));
    EXPECT_EQ(FaintBack.Row(0)[0], 0u);
    // Green returns as 200, the colour before premultiplying, and not as the smaller value stored
    // in the picture.
    EXPECT_EQ(FaintBack.Row(0)[1], MakePixel(0, 200, 0, 255));
}

// ---- BMP ----

TEST(BmpCodec, DecodesTheHeaderKindsDepthsAndRowOrders)
{
    const uint32_t Red = MakePixel(0, 0, 255, 255), Green = MakePixel(0, 255, 0, 255),
                   Blue = MakePixel(255, 0, 0, 255), White = MakePixel(255, 255, 255, 255);
    struct TCase
    {
        const char* Name;
        TBytes File;
        std::vector<uint32_t> Expected; // top row first
    };
    // Palette entries below are blue, green, red and a zero byte, and uncompressed rows are padded
    // to 4 bytes. In the 1-bit case 0x80 is the bottom row with indices 1, 0, so blue and red, and
    // 0x40 is the top row with 0, 1.
    std::vector<TCase> Cases;
    // 2 x 2, bottom-up: the bottom row comes first in the file.
    Cases.push_back({"1 bit",
                     TBmpBuilder::Info(2, 2, 1, 0, 2)
                         .Raw({0, 0, 255, 0, 255, 0, 0, 0})
                         .Pixels()
                         .Raw({0x80, 0, 0, 0, 0x40, 0, 0, 0})
                         .Bytes,
                     {Red, Blue, Blue, Red}});
    // Each byte holds two indices, the left pixel in the high half: 0x21 is blue then green, and
    // as the second row in the file it is the top one.
    Cases.push_back({"4 bit",
                     TBmpBuilder::Info(2, 2, 4, 0, 3)
                         .Raw({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0})
                         .Pixels()
                         .Raw({0x01, 0, 0, 0, 0x21, 0, 0, 0})
                         .Bytes,
                     {Blue, Green, Red, Green}});
    // Index 9 in a table of one entry gives opaque black and not an error.
    Cases.push_back({"8 bit, index past the table",
                     TBmpBuilder::Info(2, 1, 8, 0, 1).Raw({0, 0, 255, 0}).Pixels().Raw({0, 9, 0, 0}).Bytes,
                     {Red, MakePixel(0, 0, 0, 255)}});
    // The words are 0x7C00, with all five red bits set, and 0x7FFF, with all fifteen; a full
    // five-bit field has to widen to 255.
    Cases.push_back({"16 bit 5-5-5",
                     TBmpBuilder::Info(2, 1, 16).Pixels().Raw({0x00, 0x7C, 0xFF, 0x7F}).Bytes,
                     {Red, White}});
    // The three masks follow the header and say which bits hold red, green and blue; the pixel
    // 0x07E0 fills the green mask exactly.
    Cases.push_back({"16 bit 5-6-5 fields",
                     TBmpBuilder::Info(2, 1, 16, 3)
                         .U32(0xF800)
                         .U32(0x07E0)
                         .U32(0x001F)
                         .Pixels()
                         .Raw({0xE0, 0x07, 0x1F, 0x00})
                         .Bytes,
                     {Green, Blue}});
    // The negative height puts the top row first. Two pixels take 6 bytes, so 2 bytes of padding
    // end each row.
    Cases.push_back({"24 bit top-down",
                     TBmpBuilder::Info(2, -2, 24)
                         .Pixels()
                         .Raw({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0})
                         .Bytes,
                     {Red, Green, Blue, White}});
    // When no pixel has any alpha, the file is taken as having none, and the picture comes out
    // opaque.
    Cases.push_back({"32 bit, alpha bytes 0",
                     TBmpBuilder::Info(1, 1, 32).Pixels().Raw({10, 20, 30, 0}).Bytes,
                     {MakePixel(10, 20, 30, 255)}});
    // One pixel has alpha, so the fourth byte counts. No colour exceeds its alpha, 30 against 128,
    // so the values are kept as they are, and the all-zero pixel stays transparent.
    Cases.push_back({"32 bit premultiplied",
                     TBmpBuilder::Info(2, 1, 32).Pixels().Raw({10, 20, 30, 128, 0, 0, 0, 0}).Bytes,
                     {MakePixel(10, 20, 30, 128), 0}});
    // Blue 200 is above alpha 128, which a premultiplied pixel cannot have, so the colours are
    // read as straight and multiplied on loading.
    Cases.push_back({"32 bit straight",
                     TBmpBuilder::Info(1, 1, 32).Pixels().Raw({200, 100, 0, 128}).Bytes,
                     {Premultiply(MakePixel(200, 100, 0, 128))}});
    {
        // A 124-byte header whose fields carry an alpha mask.
        TBmpBuilder B = TBmpBuilder::Info(1, 1, 32, 3, 0, 124);
        B.U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0xFF000000);
        // Info and the four masks fill 70 bytes; the rest of the declared header is padded with
        // zeros so that the pixels start at 138.
        B.Bytes.resize(14 + 124);
        Cases.push_back({"V5 with alpha mask",
                         B.Pixels().Raw({200, 100, 0, 128}).Bytes,
                         {Premultiply(MakePixel(200, 100, 0, 128))}});
    }
    {
        TBmpBuilder B;
        // The 12-byte header has 16-bit width and height, and its palette entries have three bytes
        // without the filler.
        B.Raw({'B', 'M'}).U32(0).U32(0).U32(0).U32(12).U16(2).U16(1).U16(1).U16(1);
        B.Raw({0, 255, 0, 255, 0, 0});
        Cases.push_back({"core header", B.Pixels().Raw({0x40, 0, 0, 0}).Bytes, {Green, Blue}});
    }
    // RLE8, 4 x 2 bottom-up: bottom row = run of 3 of index 1, then an absolute run; top row via delta.
    Cases.push_back({"RLE8",
                     TBmpBuilder::Info(4, 2, 8, 1, 2)
                         .Raw({0, 0, 255, 0, 0, 255, 0, 0})
                         .Pixels()
                         .Raw({3, 1, 0, 0, 0, 2, 1, 0, 1, 0, 0, 1})
                         .Bytes,
                     {0, Red, 0, 0, Green, Green, Green, 0}});
    // The pair 0, 3 opens a literal run of three indices, read from the halves of 0x10 0x10 as 1,
    // 0, 1. Then 0, 0 ends the row and 0, 1 the bitmap. The fourth pixel is never written and
    // stays transparent.
    Cases.push_back({"RLE4",
                     TBmpBuilder::Info(4, 1, 4, 2, 2)
                         .Raw({0, 0, 255, 0, 0, 255, 0, 0})
                         .Pixels()
                         .Raw({0, 3, 0x10, 0x10, 0, 0, 0, 1})
                         .Bytes,
                     {Green, Red, Green, 0}});

    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TRasterImage Image = DecodeBMP(Case.File);
        ASSERT_EQ(Image.PixelCount(), Case.Expected.size());
        for (size_t I = 0; I < Case.Expected.size(); ++I)
            EXPECT_EQ(Image.Bits()[I], Case.Expected[I]) << I;
    }
}

TEST(BmpCodec, EncodesThe32BitLayoutAndReadsItBack)
{
    TRasterImage Image(2, 3);
    // No colour is above its alpha here, so the pixel is valid as premultiplied and can be read
    // back unchanged.
    Image.Row(0)[0] = MakePixel(10, 20, 30, 40);
    Image.Row(2)[1] = MakePixel(255, 255, 255, 255);
    const TBytes File = EncodeBMP(Image);
    // 14 + 40 bytes of headers and 6 pixels of 4 bytes make 78; the same 24 pixel bytes are
    // checked at offset 34.
    ASSERT_EQ(File.size(), 78u);
    EXPECT_EQ(File[0], 'B');
    EXPECT_EQ(File[2], 78);
    EXPECT_EQ(File[10], 54);
    EXPECT_EQ(File[14], 40);
    Integer Height;
    std::memcpy(&Height, File.data() + 22, 4);
    // The height is negative because the rows are written top first.
    EXPECT_EQ(Height, -3);
    EXPECT_EQ(File[28], 32);
    EXPECT_EQ(File[34], 24);
    EXPECT_EQ(DecodeBMP(File), Image);
    EXPECT_EQ(EncodeBMP(TRasterImage()).size(), 54u);
}

// ---- Every format ----

TEST(ImageCodecs, SignaturesAndHeaderProbes)
{
    const TRasterImage Picture = TestPicture(300, 200, true);
    const TBytes Files[] = {EncodePNG(Picture), EncodeBMP(Picture), EncodeGIF(TestPicture(300, 200, true)),
                            EncodeJPEG(Picture)};
    // Paired with Files by index, as are the header sizes in the loop.
    const TImageFormat Formats[] = {TImageFormat::PNG, TImageFormat::BMP, TImageFormat::GIF,
                                    TImageFormat::JPEG};
    for (size_t I = 0; I < std::size(Files); ++I) {
        EXPECT_EQ(DetectImageFormat(Files[I]), Formats[I]);
        TImageInfo Info;
        ASSERT_TRUE(ProbeImage(Files[I], Info)) << I;
        EXPECT_EQ(Info.Format, Formats[I]);
        EXPECT_EQ(Info.Width, 300);
        EXPECT_EQ(Info.Height, 200);
        // The header alone is enough; the first few bytes are not.
        const size_t HeaderBytes[] = {24, 26, 10, 0};
        if (HeaderBytes[I]) {
            EXPECT_TRUE(ProbeImage(std::span(Files[I]).first(HeaderBytes[I]), Info));
        }
        EXPECT_FALSE(ProbeImage(std::span(Files[I]).first(3), Info));
        EXPECT_EQ(DecodeImage(Files[I]).Width(), 300);
    }
    const Byte Text[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(DetectImageFormat(Text), TImageFormat::Unknown);
    EXPECT_THROW((void)DecodeImage(Text), EInvalidGraphic);
    TImageInfo Info;
    EXPECT_FALSE(ProbeImage(Text, Info));
}

TEST(ImageCodecs, TruncatedFilesRaiseInvalidGraphic)
{
    const TRasterImage Picture = TestPicture(32, 24, false);
    struct TCase
    {
        const char* Name;
        TBytes File;
        // Calls each decoder directly, so a file cut to nothing also reaches it without passing
        // format detection.
        TRasterImage (*Decode)(std::span<const Byte>);
        // For PNG this is the closing IEND chunk of 12 bytes, for JPEG the two-byte end marker.
        // With 0 every byte is required, which for the RLE file includes its end-of-bitmap code.
        size_t Trailer; // bytes at the end that a decoder need not read
    } Cases[] = {
        {"PNG", EncodePNG(Picture), DecodePNG, 12},
        {"JPEG", EncodeJPEG(Picture), DecodeJPEG, 2},
        {"GIF", EncodeGIF(Picture), DecodeGIF, 3},
        {"BMP", EncodeBMP(Picture), DecodeBMP, 0},
        {"RLE BMP",
         TBmpBuilder::Info(4, 2, 8, 1, 1).Raw({0, 0, 255, 0}).Pixels().Raw({4, 0, 0, 0, 4, 0, 0, 1}).Bytes,
         DecodeBMP, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_NO_THROW((void)Case.Decode(Case.File));
        // Tries each prefix from empty up to one byte less than what the decoder needs; cuts
        // within the trailer are not tested.
        for (size_t Length = 0; Length + Case.Trailer < Case.File.size(); ++Length)
            EXPECT_THROW((void)Case.Decode(std::span(Case.File).first(Length)), EInvalidGraphic) << Length;
    }
}

TEST(ImageCodecs, DamagedFilesRaiseInvalidGraphicAndNeverAnythingElse)
{
    const TRasterImage Picture = TestPicture(16, 16, false);
    const TBytes Files[] = {EncodePNG(Picture), EncodeJPEG(Picture), EncodeGIF(Picture), EncodeBMP(Picture)};
    // A fixed seed makes the damage the same in each run, so a failure can be repeated.
    uint32_t Seed = 12345;
    for (const TBytes& Original : Files)
        for (int Round = 0; Round < 300; ++Round) {
            TBytes File = Original;
            for (int Flip = 0; Flip < 1 + Round % 8; ++Flip) {
                Seed = Seed * 1103515245 + 12345;
                // The XOR value lies between 1 and 255, never 0, so each step really changes the
                // byte it hits.
                File[(Seed >> 8) % File.size()] ^= Byte(1 + (Seed >> 20) % 255);
            }
            // Damage may go unnoticed, so decoding is allowed to succeed if it yields pixels. An
            // exception of another type is not caught here and fails the test.
            try {
                const TRasterImage Image = DecodeImage(File);
                EXPECT_GT(Image.PixelCount(), 0u);
            } catch (const EInvalidGraphic&) {
            }
        }
}

TEST(ImageCodecs, HeadersThatClaimMoreThanTheDataHoldsAreRefusedBeforeDecoding)
{
    // A PNG header of 20000 x 20000 (400 million pixels), and of 12000 x 12000 (144 million pixels,
    // within the pixel limit) for a file of a few bytes.
    const TBytes Png = PngWithSize(0x4E20), SmallPng = PngWithSize(0x2EE0);
    TBytes Jpeg = EncodeJPEG(TestPicture(8, 8, true));
    // After the marker FF C0 the height starts at offset 5 and the width at 7. Only the high bytes
    // are replaced, so 8 becomes 0x2E08.
    for (size_t I = 0; I + 8 < Jpeg.size(); ++I)
        if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xC0) Jpeg[I + 5] = Jpeg[I + 7] = 0x2E; // 11784 x 11784
    TBytes Gif = EncodeGIF(TestPicture(4, 4, true));
    // Bytes 6 to 9 are the width and height of the logical screen, which now claims 65535 x 65535.
    Gif[6] = Gif[7] = Gif[8] = Gif[9] = 0xFF;
    const TBytes Bmp = TBmpBuilder::Info(30000, 30000, 24).Pixels().Raw({1, 2, 3}).Bytes;
    // The only pixel data is the end-of-bitmap code, so the claimed 16000 x 16000 pixels rest on
    // two bytes.
    const TBytes Rle = TBmpBuilder::Info(16000, 16000, 8, 1, 1).Raw({0, 0, 0, 0}).Pixels().Raw({0, 1}).Bytes;
    for (const TBytes* File :
         std::initializer_list<const TBytes*>{&Png, &SmallPng, &Jpeg, &Gif, &Bmp, &Rle}) {
        try {
            (void)DecodeImage(*File);
            ADD_FAILURE() << "decoded";
        } catch (const EInvalidGraphic& E) {
            // The message has to mention the size, which shows that the size check refused the
            // file and not some later decoding error.
            EXPECT_NE(E.Message().find(u"size"), UnicodeString::npos) << UTF8Encode(E.Message());
        }
    }
    TImageInfo Info;
    // Probing only reads the header, so it still reports a size that decoding refuses.
    EXPECT_TRUE(ProbeImage(SmallPng, Info));
    EXPECT_EQ(Info.Width, 12000);
}

TEST(ImageCodecs, EncodersRefuseAnEmptyImage)
{
    // These three refuse an empty image, whereas EncodeBMP returns its 54 header bytes for one.
    EXPECT_THROW((void)EncodePNG(TRasterImage()), EInvalidGraphic);
    EXPECT_THROW((void)EncodeJPEG(TRasterImage()), EInvalidGraphic);
    EXPECT_THROW((void)EncodeGIF(TRasterImage()), EInvalidGraphic);
    // The image type itself rejects a zero side and one of 70000, so such a picture cannot reach
    // an encoder.
    EXPECT_THROW((void)TRasterImage(0, 5), EInvalidGraphic);
    EXPECT_THROW((void)TRasterImage(70000, 1), EInvalidGraphic);
}
