/*
 * Checks the four pixel-copying calls, BitBlt, StretchBlt, AlphaBlend and TransparentBlt, by
 * drawing between small test bitmaps and comparing single pixels. Sources filled by FillNumbered
 * hold a different value in each pixel, so a result tells where it was read from, and a background
 * such as 0x11111111 tells what was left alone. Over works out the expected blends separately from
 * the code under test. Refused calls are recognised by their false result.
 */
#include "Graphics.Blits.h"

#include "GraphicsTestBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace {

// Pixel I of a bitmap filled by Numbered: a distinct opaque value per pixel.
uint32_t Numbered(Integer I)
{
    // Adding 1 keeps pixel 0 apart from plain opaque black.
    return 0xFF000000 | uint32_t(I + 1);
}

void FillNumbered(TTestBitmap& Bitmap)
{
    for (Integer I = 0; I < Bitmap.Width * Bitmap.Height; ++I)
        Bitmap.Bits()[I] = Numbered(I);
}

// V / 255 rounded to the nearest, without a division, for products of two bytes (0 to 65025). For
// 64 * 100 = 6400: 6528 + 25 = 6553, shifted down by 8 is 25.
Byte Div255(Integer V)
{
    V += 128;
    return Byte((V + (V >> 8)) >> 8);
}

// Source over destination at constant alpha A, premultiplied, channel by channel.
uint32_t Over(uint32_t Source, uint32_t Dest, Byte A)
{
    uint32_t Result = 0;
    // The constant alpha scales the source's own alpha first. For 0x80400000 over 0xFF0000FF at
    // 100: alpha 128 becomes 50 and red 64 becomes 25, the destination keeps 205/255, and the
    // result is 0xFF1900CD.
    const Byte SourceAlpha = Div255(Integer(Source >> 24) * A);
    // Shift 24 runs alpha through the same formula as the colours.
    for (Integer Shift = 0; Shift < 32; Shift += 8) {
        const Byte S = Div255(Integer((Source >> Shift) & 0xFF) * A);
        // The sum fits a byte only for premultiplied sources, in which no channel exceeds alpha.
        Result |= uint32_t(Byte(S + Div255(Integer((Dest >> Shift) & 0xFF) * (255 - SourceAlpha)))) << Shift;
    }
    return Result;
}

} // namespace

TEST(Blits, BitBltCopiesAllFourBytesWithinTheClipAndTheOrigins)
{
    struct TCase
    {
        TPoint SourceOrg; // window origin of the source
        TPoint DestOrg;   // window origin of the destination
        TRect Clip;       // destination, logical; empty: none
        TPoint To;        // logical destination of BitBlt(To, 3 x 2, from (1, 1))
        TRect Copied;     // destination pixels that changed
        TPoint FirstFrom; // source pixel of the first changed one
    };
    // A pixel is the logical point minus the window origin. A source origin of (1, 0) turns column
    // 1 into column 0; a destination origin of (-1, -1) turns (2, 3) into (3, 4). Clipping at
    // column 3 drops the first column on both sides, so the first source pixel becomes (2, 1).
    const TCase Cases[] = {
        {{0, 0}, {0, 0}, {}, {2, 3}, {2, 3, 5, 5}, {1, 1}},
        {{1, 0}, {0, 0}, {}, {2, 3}, {2, 3, 5, 5}, {0, 1}},
        {{0, 0}, {-1, -1}, {}, {2, 3}, {3, 4, 6, 6}, {1, 1}},
        {{0, 0}, {0, 0}, {3, 0, 10, 10}, {2, 3}, {3, 3, 5, 5}, {2, 1}},
        // The source rectangle reaches past the source's right edge: only its pixels are copied.
        {{-3, 0}, {0, 0}, {}, {0, 0}, {0, 0, 1, 2}, {4, 1}},
    };
    for (const TCase& Case : Cases) {
        TTestBitmap Source(5, 4), Dest(8, 8, 0x11111111);
        FillNumbered(Source);
        SetWindowOrgEx(Source.DC(), Case.SourceOrg.X, Case.SourceOrg.Y, nullptr);
        SetWindowOrgEx(Dest.DC(), Case.DestOrg.X, Case.DestOrg.Y, nullptr);
        // An empty Clip stands for no clipping; intersecting with it would shut out all drawing.
        if (!Case.Clip.IsEmpty())
            IntersectClipRect(Dest.DC(), Case.Clip.Left, Case.Clip.Top, Case.Clip.Right, Case.Clip.Bottom);
        EXPECT_TRUE(BitBlt(Dest.DC(), Case.To.X, Case.To.Y, 3, 2, Source.DC(), 1, 1, SRCCOPY));
        // Numbered pixels have 0xFF as their top byte and never equal the background, so the box
        // covers exactly what was copied.
        EXPECT_EQ(Dest.InkBox(0x11111111), Case.Copied) << Case.SourceOrg.X << "," << Case.DestOrg.X;
        // 5 is the source's width: row times width plus column gives the pixel's number.
        EXPECT_EQ(Dest.At(Case.Copied.Left, Case.Copied.Top),
                  Numbered(Case.FirstFrom.Y * 5 + Case.FirstFrom.X));
    }
}

TEST(Blits, OverlappingCopiesWithinOneBitmapReadTheOldPixels)
{
    TTestBitmap Bitmap(6, 1);
    FillNumbered(Bitmap);
    // Moves the row one pixel to the right within itself. Copying from left to right in place
    // would spread pixel 0 over the whole row.
    EXPECT_TRUE(BitBlt(Bitmap.DC(), 1, 0, 5, 1, Bitmap.DC(), 0, 0, SRCCOPY));
    for (Integer X = 1; X < 6; ++X)
        EXPECT_EQ(Bitmap.At(X, 0), Numbered(X - 1));
    // The row now starts with the numbered pixels 0, 0, 1, and these three widen to six. Written
    // in place from the left, the third would be overwritten before it was read, and the last
    // pixel would show 0 instead of 1.
    EXPECT_TRUE(StretchBlt(Bitmap.DC(), 0, 0, 6, 1, Bitmap.DC(), 0, 0, 3, 1, SRCCOPY));
    EXPECT_EQ(Bitmap.At(5, 0), Numbered(1));
}

TEST(Blits, StretchBltPicksTheNearestPixelOrInterpolatesInHalftone)
{
    TTestBitmap Source(2, 2), Dest(4, 4);
    FillNumbered(Source);
    EXPECT_TRUE(StretchBlt(Dest.DC(), 0, 0, 4, 4, Source.DC(), 0, 0, 2, 2, SRCCOPY));
    // Each source pixel covers a 2 x 2 block: (3, 1) comes from (1, 0), which is number 1.
    for (Integer Y = 0; Y < 4; ++Y)
        for (Integer X = 0; X < 4; ++X)
            EXPECT_EQ(Dest.At(X, Y), Numbered(Y / 2 * 2 + X / 2)) << X << "," << Y;

    // Halving a checker of white and black with HALFTONE gives grey; without it, one of the two.
    TTestBitmap Checker(4, 2), Half(2, 1);
    // Adding the row, I / 4, shifts the second row by one, so each 2 x 2 block has two white and
    // two black pixels.
    for (Integer I = 0; I < 8; ++I)
        Checker.Bits()[I] = (I + I / 4) % 2 ? 0xFFFFFFFF : 0xFF000000;
    // The call returns the mode it replaces, here that of a new context.
    EXPECT_EQ(SetStretchBltMode(Half.DC(), HALFTONE), BLACKONWHITE);
    EXPECT_TRUE(StretchBlt(Half.DC(), 0, 0, 2, 1, Checker.DC(), 0, 0, 4, 2, SRCCOPY));
    // The mean of two 255s and two 0s is 127.5, expected as 0x7F; alpha stays full.
    EXPECT_EQ(Half.At(0, 0), 0xFF7F7F7Fu);
    SetStretchBltMode(Half.DC(), COLORONCOPY);
    EXPECT_TRUE(StretchBlt(Half.DC(), 0, 0, 2, 1, Checker.DC(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_TRUE(Half.At(0, 0) == 0xFFFFFFFF || Half.At(0, 0) == 0xFF000000);

    // A source rectangle past the source's edge stretches only the part on its pixels.
    TTestBitmap Row(4, 1), Wide(8, 1, 0x11111111);
    FillNumbered(Row);
    // Columns 2 to 5 are asked for and only 2 and 3 exist. The scale stays 8 to 4, so they fill
    // the first four pixels and the rest keep their background.
    EXPECT_TRUE(StretchBlt(Wide.DC(), 0, 0, 8, 1, Row.DC(), 2, 0, 4, 1, SRCCOPY));
    const uint32_t Expected[] = {Numbered(2), Numbered(2), Numbered(3), Numbered(3),
                                 0x11111111,  0x11111111,  0x11111111,  0x11111111};
    EXPECT_TRUE(std::equal(Expected, Expected + 8, Wide.Bits()));

    // A negative width does not mirror the picture here but fails, with an errno value as the last
    // error.
    EXPECT_FALSE(StretchBlt(Dest.DC(), 4, 0, -4, 4, Source.DC(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(GetLastError(), EINVAL);
    EXPECT_FALSE(BitBlt(Dest.DC(), 0, 0, 2, 2, Source.DC(), 0, 0, 0x00EE0086));
    EXPECT_FALSE(BitBlt(Dest.DC(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST(Blits, AlphaBlendDrawsPremultipliedPixelsOver)
{
    struct TCase
    {
        uint32_t Source, Dest;
        Byte Alpha, Format;
        uint32_t Expected;
    };
    // With 255 and an empty destination the source comes through unchanged, as nothing is added to
    // it. The last case has a zero alpha byte but is expected as if it were 0xFF.
    const TCase Cases[] = {
        {0xFF102030, 0xFFFFFFFF, 255, AC_SRC_ALPHA, 0xFF102030},
        {0x00000000, 0xFF405060, 255, AC_SRC_ALPHA, 0xFF405060},
        {0x80400000, 0xFF0000FF, 255, AC_SRC_ALPHA, Over(0x80400000, 0xFF0000FF, 255)},
        {0x80400000, 0xFF0000FF, 100, AC_SRC_ALPHA, Over(0x80400000, 0xFF0000FF, 100)},
        {0x80400000, 0x00000000, 255, AC_SRC_ALPHA, 0x80400000},
        // Without AC_SRC_ALPHA the source counts as opaque.
        {0x00FF0000, 0xFF0000FF, 128, 0, Over(0xFFFF0000, 0xFF0000FF, 128)},
    };
    for (const TCase& Case : Cases) {
        TTestBitmap Source(1, 1, Case.Source), Dest(3, 1, Case.Dest);
        // One source pixel is stretched over two; the third destination pixel guards against
        // drawing too far.
        EXPECT_TRUE(AlphaBlend(Dest.DC(), 0, 0, 2, 1, Source.DC(), 0, 0, 1, 1,
                               {AC_SRC_OVER, 0, Case.Alpha, Case.Format}));
        EXPECT_EQ(Dest.At(0, 0), Case.Expected) << std::hex << Case.Source << " " << int(Case.Alpha);
        EXPECT_EQ(Dest.At(1, 0), Case.Expected);
        EXPECT_EQ(Dest.At(2, 0), Case.Dest);
    }
}

TEST(Blits, AlphaBlendRefusesWhatGDIRefuses)
{
    TTestBitmap Source(4, 4), Dest(4, 4);
    const BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Columns 1 to 4 reach past a source 4 wide. Unlike BitBlt and StretchBlt, which copy the part
    // that exists, AlphaBlend refuses the whole call.
    EXPECT_FALSE(AlphaBlend(Dest.DC(), 0, 0, 4, 4, Source.DC(), 1, 0, 4, 4, Blend));
    EXPECT_FALSE(AlphaBlend(Dest.DC(), 0, 0, 4, 4, Source.DC(), -1, 0, 2, 2, Blend));
    // Within one bitmap, source and destination may not overlap, and here they share pixel (1, 1).
    // Rectangles that merely touch at a corner are accepted below.
    EXPECT_FALSE(AlphaBlend(Source.DC(), 1, 1, 2, 2, Source.DC(), 0, 0, 2, 2, Blend));
    EXPECT_FALSE(AlphaBlend(Dest.DC(), 0, 0, 4, 4, Source.DC(), 0, 0, 4, 4, {1, 0, 255, AC_SRC_ALPHA}));
    EXPECT_TRUE(AlphaBlend(Source.DC(), 2, 2, 2, 2, Source.DC(), 0, 0, 2, 2, Blend));
    // A zero width is no error.
    EXPECT_TRUE(AlphaBlend(Dest.DC(), 0, 0, 0, 4, Source.DC(), 0, 0, 4, 4, Blend));
}

TEST(Blits, TransparentBltLeavesTheKeyColourOut)
{
    TTestBitmap Source(2, 1), Dest(4, 1, 0xFF123456);
    Source.At(0, 0) = 0x00FF00FF; // magenta, any alpha
    Source.At(1, 0) = 0xFF00FF00;
    // The key is compared by colour alone, so the pixel matches despite its zero alpha. Each
    // source pixel covers two of the destination.
    EXPECT_TRUE(TransparentBlt(Dest.DC(), 0, 0, 4, 1, Source.DC(), 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(Dest.At(0, 0), 0xFF123456u);
    EXPECT_EQ(Dest.At(1, 0), 0xFF123456u);
    EXPECT_EQ(Dest.At(2, 0), 0xFF00FF00u);
    EXPECT_EQ(Dest.At(3, 0), 0xFF00FF00u);
    // Three columns from a source of two are refused, as with AlphaBlend.
    EXPECT_FALSE(TransparentBlt(Dest.DC(), 0, 0, 4, 1, Source.DC(), 0, 0, 3, 1, 0));
}
