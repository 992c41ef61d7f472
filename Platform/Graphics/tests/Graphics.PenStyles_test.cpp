/*
 * Draws with pens, hatch brushes and raster operations into small bitmaps and compares the result
 * pixel by pixel. Line patterns are read back as text through Row or Picture, and other checks
 * look at single pixels or at whole copies made by PixelsOf. GDI objects are selected into a
 * bitmap's DC for drawing and replaced there before they are deleted. Several tests also write a
 * PNG of what they drew.
 */
#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"
#include "Graphics.Pens.h"

#include "GraphicsTestBitmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF Red = RGB(255, 0, 0);
// Pixels are 0xAARRGGBB, while a COLORREF has red in its lowest byte, so the two constants differ.
// Plain drawing writes alpha 0, which also sets inked pixels apart from the background, whose
// alpha is 0xFF.
constexpr uint32_t RedPixel = 0x00FF0000;
constexpr uint32_t Grey = 0xFF808080;

// The run of a horizontal line's pixels as '#' for Ink and '.' for the rest.
std::string Row(const TTestBitmap& Bitmap, Integer Y, Integer Length, uint32_t Ink)
{
    std::string Text;
    for (Integer X = 0; X < Length; ++X)
        Text += Bitmap.At(X, Y) == Ink ? '#' : '.';
    return Text;
}

TEST(PenStyles, CosmeticStylesStepAlongTheLineAndOpaqueGapsTakeTheBackground)
{
    struct TCase
    {
        Integer Style;
        const char* Expected;
    };
    // Runs in pixels, on and off by turns: dash 18, 6; dot 3, 3; dash-dot 9, 6, 3, 6; dash-dot-dot
    // 9, 3, 3, 3, 3, 3; alternate 1, 1.
    const TCase Cases[] = {
        {PS_SOLID, "########################################"},
        {PS_DASH, "##################......##################"},
        {PS_DOT, "###...###...###...###...###...###...###..."},
        {PS_DASHDOT, "#########......###......#########......###"},
        {PS_DASHDOTDOT, "#########...###...###...#########...###..."},
        {PS_ALTERNATE, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
    };
    TTestBitmap All(42, 2 * Integer(std::size(Cases)), Grey);
    Integer Y = 0;
    for (const TCase& Case : Cases) {
        // The expected strings are 40 or 42 long, so each bitmap takes its width from its own
        // case.
        const Integer Length = Integer(std::strlen(Case.Expected));
        const LOGBRUSH Brush{BS_SOLID, Red, 0};
        const HPEN Pen = Case.Style == PS_ALTERNATE
                             ? ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &Brush, 0, nullptr)
                             : CreatePen(Case.Style, 1, Red);
        ASSERT_NE(Pen, nullptr) << Case.Style;
        // The background mode must change only the gaps: the inked pixels are the same in both
        // rounds.
        for (const bool Opaque : {false, true}) {
            TTestBitmap Bitmap(Length, 1, Grey);
            const HGDIOBJ Old = SelectObject(Bitmap.DC(), Pen);
            SetBkMode(Bitmap.DC(), Opaque ? OPAQUE : TRANSPARENT);
            SetBkColor(Bitmap.DC(), RGB(0, 0, 255));
            MoveToEx(Bitmap.DC(), 0, 0, nullptr);
            // LineTo leaves out its end point, so going to Length paints columns 0 to Length - 1,
            // the whole row.
            ASSERT_TRUE(LineTo(Bitmap.DC(), Length, 0));
            EXPECT_EQ(Row(Bitmap, 0, Length, RedPixel), Case.Expected) << Case.Style;
            // A filled gap is blue with alpha 0, as drawing writes it, and an untouched one keeps
            // the grey with its alpha.
            const uint32_t Gap = Opaque ? 0x000000FFu : Grey;
            for (Integer X = 0; X < Length; ++X)
                if (Case.Expected[X] == '.') {
                    EXPECT_EQ(Bitmap.At(X, 0), Gap) << Case.Style << " at " << X;
                }
            // The pen is used again with the next bitmap, so it is taken out of this DC before the
            // DC goes away.
            SelectObject(Bitmap.DC(), Old);
        }
        const HGDIOBJ Old = SelectObject(All.DC(), Pen);
        MoveToEx(All.DC(), 0, Y, nullptr);
        LineTo(All.DC(), 42, Y);
        SelectObject(All.DC(), Old);
        // Every other row stays empty, to keep the lines apart in the picture.
        Y += 2;
        DeleteObject(Pen);
    }
    All.WritePng("PenStyles.Cosmetic");
}

TEST(PenStyles, DashesRunOnAcrossTheCornersOfAFigure)
{
    TTestBitmap Bitmap(12, 12, Grey);
    const HPEN Pen = CreatePen(PS_DOT, 1, Red);
    SelectObject(Bitmap.DC(), Pen);
    SelectObject(Bitmap.DC(), GetStockObject(NULL_BRUSH));
    SetBkMode(Bitmap.DC(), TRANSPARENT);
    // The right and bottom edges are exclusive, so the outline runs from 1 to 10. It goes
    // clockwise from the top left, and step n is inked when n % 6 < 3. The top right corner is
    // step 9, a gap; ink returns at step 12, three pixels down the right side. The whole way round
    // is 36 steps, six full periods, so the pattern closes without a seam.
    ASSERT_TRUE(Rectangle(Bitmap.DC(), 1, 1, 11, 11));
    // 9 steps a side: the dots of 3 go on round the corners instead of starting again.
    EXPECT_EQ(Bitmap.Picture(Grey, RedPixel), (std::vector<std::string>{
                                                  "............",
                                                  ".###...###..",
                                                  "............",
                                                  "............",
                                                  "..........#.",
                                                  ".#........#.",
                                                  ".#........#.",
                                                  ".#..........",
                                                  "............",
                                                  "............",
                                                  "..###...###.",
                                                  "............",
                                              }));
    Bitmap.WritePng("PenStyles.DottedRectangle", 16);
    SelectObject(Bitmap.DC(), GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
}

TEST(PenStyles, GeometricPensHaveTheirCapsJoinsAndDashes)
{
    const LOGBRUSH Brush{BS_SOLID, Red, 0};
    TTestBitmap Bitmap(120, 100, Grey);
    const HDC DC = Bitmap.DC();
    SelectObject(DC, GetStockObject(NULL_BRUSH));
    // Caps: a flat end stops at the end point, a square one half the width beyond, a round one too.
    const Integer Caps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_SQUARE, PS_ENDCAP_ROUND};
    // The three lines lie at y = 10, 24 and 38, all from x = 20. With a width of 8, a cap can
    // reach 4 pixels further left, to x = 16.
    for (Integer I = 0; I < 3; ++I) {
        const HPEN Pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | Caps[I], 8, &Brush, 0, nullptr);
        ASSERT_NE(Pen, nullptr);
        const HGDIOBJ Old = SelectObject(DC, Pen);
        MoveToEx(DC, 20, 10 + I * 14, nullptr);
        LineTo(DC, 60, 10 + I * 14);
        SelectObject(DC, Old);
        DeleteObject(Pen);
    }
    EXPECT_EQ(Bitmap.At(19, 10), Grey);
    EXPECT_EQ(Bitmap.At(20, 10), RedPixel);
    EXPECT_EQ(Bitmap.At(17, 24), RedPixel);
    EXPECT_EQ(Bitmap.At(17, 21), RedPixel); // square: the corner too
    // This pixel is 3 across and 3 up from the end point, about 4.24 away and so outside the
    // radius of 4. The next one is exactly 4 away and still inked.
    EXPECT_EQ(Bitmap.At(17, 35), Grey);     // round: not the corner
    EXPECT_EQ(Bitmap.At(16, 38), RedPixel);
    // Joins: a miter's point reaches beyond a bevel's flat corner.
    const Integer Joins[] = {PS_JOIN_MITER, PS_JOIN_BEVEL};
    for (Integer I = 0; I < 2; ++I) {
        const HPEN Pen =
            ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | Joins[I], 8, &Brush, 0, nullptr);
        const HGDIOBJ Old = SelectObject(DC, Pen);
        // The sides go 15 across for 30 down. With half the width at 4, the miter's point rises
        // about 8.9 above the corner at y = 60, but the bevel only about 1.8. The row y = 55
        // checked below lies between the two.
        const POINT Corner[] = {{10 + I * 40, 90}, {25 + I * 40, 60}, {40 + I * 40, 90}};
        Polyline(DC, Corner, 3);
        SelectObject(DC, Old);
        DeleteObject(Pen);
    }
    EXPECT_EQ(Bitmap.At(25, 55), RedPixel);
    EXPECT_EQ(Bitmap.At(65, 55), Grey);
    // Dashes in widths: 3 on, 1 off with flat ends.
    const HPEN Dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 4, &Brush, 0, nullptr);
    SelectObject(DC, Dashed);
    MoveToEx(DC, 70, 10, nullptr);
    LineTo(DC, 118, 10);
    // At width 4 a dash is 12 pixels and a gap 4, so 32 columns hold two whole periods.
    EXPECT_EQ(Row(Bitmap, 10, 120, RedPixel).substr(70, 32), "############....############....");
    SelectObject(DC, GetStockObject(BLACK_PEN));
    DeleteObject(Dashed);
    Bitmap.WritePng("PenStyles.Geometric", 4);

    // What ExtCreatePen refuses.
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &Brush, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_ALTERNATE, 2, &Brush, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID | PS_ENDCAP_FLAT, 1, &Brush, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 2, nullptr, 0, nullptr), nullptr);
    const Cardinal User[] = {2, 2};
    // Style 7 is refused even with an array of dash lengths, and CreatePen refuses it too.
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | 7, 2, &Brush, 2, User), nullptr);
    const LOGBRUSH Hatch{BS_HATCHED, Red, HS_CROSS};
    // A geometric pen needs a brush, and a hatched one is not accepted.
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 2, &Hatch, 0, nullptr), nullptr);
    EXPECT_EQ(CreatePen(7, 1, Red), nullptr);
}

TEST(HatchBrushes, EachHatchRepeatsItsTileFromTheBrushOrigin)
{
    struct TCase
    {
        Integer Hatch;
        std::vector<std::string> Tile;
    };
    const TCase Cases[] = {
        {HS_HORIZONTAL,
         {"########", "........", "........", "........", "........", "........", "........", "........"}},
        {HS_VERTICAL,
         {"#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
        {HS_FDIAGONAL,
         {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
        {HS_BDIAGONAL,
         {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
        {HS_CROSS,
         {"########", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
        {HS_DIAGCROSS,
         {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}},
    };
    TTestBitmap Sheet(6 * 20, 20, Grey);
    for (const TCase& Case : Cases) {
        const HBRUSH Brush = CreateHatchBrush(Case.Hatch, Red);
        ASSERT_NE(Brush, nullptr);
        TTestBitmap Bitmap(16, 16, Grey);
        SetBkMode(Bitmap.DC(), TRANSPARENT);
        // Moves the start of the tile to (3, 5), so a fill that ignored the origin and began at
        // (0, 0) would fail.
        SetBrushOrgEx(Bitmap.DC(), 3, 5, nullptr);
        const TRect All = Rect(0, 0, 16, 16);
        ASSERT_TRUE(FillRect(Bitmap.DC(), &All, Brush));
        for (Integer Y = 0; Y < 16; ++Y)
            for (Integer X = 0; X < 16; ++X) {
                // Adding 16, two whole tiles, keeps the index from going negative, since % keeps
                // the sign in C++. For X = 0 it gives 13 % 8 = 5, the sixth column of the tile.
                const bool On = Case.Tile[size_t((Y - 5 + 16) % 8)][size_t((X - 3 + 16) % 8)] == '#';
                ASSERT_EQ(Bitmap.At(X, Y), On ? RedPixel : Grey) << Case.Hatch << " at " << X << "," << Y;
            }
        // In OPAQUE mode the rest takes the background colour.
        SetBkMode(Bitmap.DC(), OPAQUE);
        SetBkColor(Bitmap.DC(), RGB(255, 255, 255));
        FillRect(Bitmap.DC(), &All, Brush);
        // With the origin at (3, 5) this is column 2, row 3 of the tile, a gap in all six hatches.
        EXPECT_EQ(Bitmap.At(5, 8), 0x00FFFFFFu) << Case.Hatch;
        // The hatch constants run from 0 to 5 and so serve as the cell's place on the sheet. This
        // is also why 6 and -1 are refused below.
        const TRect Cell = Bounds(Case.Hatch * 20 + 2, 2, 16, 16);
        SetBkColor(Sheet.DC(), RGB(255, 255, 255));
        FillRect(Sheet.DC(), &Cell, Brush);
        DeleteObject(Brush);
    }
    Sheet.WritePng("HatchBrushes", 6);
    EXPECT_EQ(CreateHatchBrush(6, Red), nullptr);
    EXPECT_EQ(CreateHatchBrush(-1, Red), nullptr);
}

// A bitmap of pixels that all differ, to see that an XOR drawn twice gives every one back.
void FillNoise(TTestBitmap& Bitmap)
{
    // On the 60 x 40 bitmap used here, a row spans at most 59 * 0x0301 = 45371, less than the step
    // of 0x050700 = 329472 between rows, so no two pixels are equal. The largest sum, 12894779,
    // fits in 24 bits and leaves the alpha at 0xFF.
    for (Integer Y = 0; Y < Bitmap.Height; ++Y)
        for (Integer X = 0; X < Bitmap.Width; ++X)
            Bitmap.At(X, Y) = 0xFF000000u | uint32_t(X * 0x0301 + Y * 0x050700);
}

// Returns a copy, so later drawing does not change what was taken before it.
std::vector<uint32_t> PixelsOf(const TTestBitmap& Bitmap)
{
    return {Bitmap.Bits(), Bitmap.Bits() + size_t(Bitmap.Width) * Bitmap.Height};
}

TEST(RasterOperations, RubberBandsDrawnTwiceLeaveTheBitmapAsItWas)
{
    TTestBitmap Bitmap(60, 40);
    FillNoise(Bitmap);
    const std::vector<uint32_t> Before = PixelsOf(Bitmap);
    const HDC DC = Bitmap.DC();
    const HPEN Pen = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    const HBRUSH Brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 255, 255));
    SelectObject(DC, Pen);
    SelectObject(DC, Brush);
    SetBkMode(DC, TRANSPARENT);
    // SetROP2 returns the mode it replaces, which also shows that a new DC starts with R2_COPYPEN.
    EXPECT_EQ(SetROP2(DC, R2_XORPEN), R2_COPYPEN);
    const TRect Focus = Rect(30, 4, 56, 20);
    // Each step either inverts a pixel or XORs it with a value fixed by its position, so a second
    // run cancels the first even where shapes overlap. The mode is set at the start because the
    // previous run left R2_NOT behind.
    const auto Draw = [&] {
        SetROP2(DC, R2_XORPEN);
        Rectangle(DC, 4, 4, 26, 30);
        MoveToEx(DC, 0, 36, nullptr);
        LineTo(DC, 60, 36);
        SetROP2(DC, R2_NOT);
        Ellipse(DC, 30, 22, 50, 38);
        DrawFocusRect(DC, &Focus);
        InvertRect(DC, &Focus);
        PatBlt(DC, 52, 30, 6, 6, PATINVERT);
        // Negative sizes extend the rectangle left and up from the given point.
        PatBlt(DC, 52, 30, -6, -6, DSTINVERT);
    };
    Draw();
    Bitmap.WritePng("RasterOperations.Drawn", 6);
    // Drawing changed the pixels, kept their alpha, and the XOR of the pen is the colour inverted.
    EXPECT_NE(PixelsOf(Bitmap), Before);
    EXPECT_EQ(Bitmap.At(4, 4) >> 24, 0xFFu);
    // The index is row * width + column. XOR with a white pen flips all 24 colour bits and leaves
    // the alpha alone.
    EXPECT_EQ(Bitmap.At(4, 4), Before[4 * 60 + 4] ^ 0x00FFFFFFu);
    // The dots are 3 on and 3 off from x = 4, so x = 7 is the first gap, left untouched in
    // TRANSPARENT mode.
    EXPECT_EQ(Bitmap.At(7, 4), Before[4 * 60 + 7]); // the dot's gap
    Draw();
    EXPECT_EQ(PixelsOf(Bitmap), Before);
    SelectObject(DC, GetStockObject(BLACK_PEN));
    SelectObject(DC, GetStockObject(WHITE_BRUSH));
    DeleteObject(Pen);
    DeleteObject(Brush);
}

TEST(RasterOperations, EveryMixingModeAndPatBltOperation)
{
    // P = 0x0F0F0F over D = 0x333333 (alpha 0xFF).
    const uint32_t D = 0xFF333333;
    struct TCase
    {
        Integer Rop2;
        uint32_t Expected;
    };
    // The bits of 0x0F and 0x33 meet in all four combinations of pen and destination, so the 16
    // modes give 16 different colours. For example, R2_XORPEN gives 0x0F ^ 0x33 = 0x3C. The four
    // modes that ignore the destination (black, white, the pen and its inverse) write alpha 0, and
    // the others keep 0xFF.
    const TCase Cases[] = {
        {R2_BLACK, 0x00000000},      {R2_NOTMERGEPEN, 0xFFC0C0C0}, {R2_MASKNOTPEN, 0xFF303030},
        {R2_NOTCOPYPEN, 0x00F0F0F0}, {R2_MASKPENNOT, 0xFF0C0C0C},  {R2_NOT, 0xFFCCCCCC},
        {R2_XORPEN, 0xFF3C3C3C},     {R2_NOTMASKPEN, 0xFFFCFCFC},  {R2_MASKPEN, 0xFF030303},
        {R2_NOTXORPEN, 0xFFC3C3C3},  {R2_NOP, 0xFF333333},         {R2_MERGENOTPEN, 0xFFF3F3F3},
        {R2_COPYPEN, 0x000F0F0F},    {R2_MERGEPENNOT, 0xFFCFCFCF}, {R2_MERGEPEN, 0xFF3F3F3F},
        {R2_WHITE, 0x00FFFFFF},
    };
    const HPEN Pen = CreatePen(PS_SOLID, 1, RGB(15, 15, 15));
    for (const TCase& Case : Cases) {
        TTestBitmap Bitmap(4, 1, D);
        SelectObject(Bitmap.DC(), Pen);
        SetROP2(Bitmap.DC(), Case.Rop2);
        EXPECT_EQ(GetROP2(Bitmap.DC()), Case.Rop2);
        MoveToEx(Bitmap.DC(), 0, 0, nullptr);
        LineTo(Bitmap.DC(), 3, 0);
        EXPECT_EQ(Bitmap.At(0, 0), Case.Expected) << Case.Rop2;
        // The line ends before x = 3, so that pixel must keep its first value.
        EXPECT_EQ(Bitmap.At(3, 0), D) << Case.Rop2;
        SelectObject(Bitmap.DC(), GetStockObject(BLACK_PEN));
    }
    DeleteObject(Pen);

    // FillRect ignores the mode; PatBlt follows its own operation.
    TTestBitmap Bitmap(4, 1, D);
    const HDC DC = Bitmap.DC();
    // If FillRect followed this mode, the pixel would become 0xCCCCCC instead of the brush's
    // colour.
    SetROP2(DC, R2_NOT);
    const HBRUSH Brush = CreateSolidBrush(RGB(15, 15, 15));
    const TRect One = Rect(0, 0, 1, 1);
    FillRect(DC, &One, Brush);
    EXPECT_EQ(Bitmap.At(0, 0), 0x000F0F0Fu);
    SelectObject(DC, Brush);
    const std::pair<Cardinal, uint32_t> Blits[] = {{PATCOPY, 0x000F0F0F},
                                                   {PATINVERT, 0xFF3C3C3C},
                                                   {DSTINVERT, 0xFFCCCCCC},
                                                   {BLACKNESS, 0x00000000},
                                                   {WHITENESS, 0x00FFFFFF}};
    for (const auto& [Rop, Expected] : Blits) {
        // Put back each time, because PATINVERT and DSTINVERT work on what is already there.
        Bitmap.At(1, 0) = D;
        EXPECT_TRUE(PatBlt(DC, 1, 0, 1, 1, Rop));
        EXPECT_EQ(Bitmap.At(1, 0), Expected) << std::hex << Rop;
    }
    // SRCCOPY needs a source bitmap, which PatBlt does not have.
    EXPECT_FALSE(PatBlt(DC, 1, 0, 1, 1, SRCCOPY));
    // The modes run from 1 to 16. The result 0 means failure, as it is no mode itself.
    EXPECT_EQ(SetROP2(DC, 0), 0);
    EXPECT_EQ(SetROP2(DC, 17), 0);
    SelectObject(DC, GetStockObject(WHITE_BRUSH));
    DeleteObject(Brush);
}

TEST(RasterOperations, TheFocusRectangleIsADottedFrame)
{
    TTestBitmap Bitmap(9, 6, 0xFF000000);
    // The frame covers x from 1 to 7 and y from 1 to 5, and every second pixel along it is
    // inverted. Black with alpha 0xFF turns white and keeps its alpha, hence 0xFFFFFFFF as the
    // ink.
    const TRect R = Rect(1, 1, 8, 6);
    ASSERT_TRUE(DrawFocusRect(Bitmap.DC(), &R));
    EXPECT_EQ(Bitmap.Picture(0xFF000000, 0xFFFFFFFF), (std::vector<std::string>{
                                                          ".........",
                                                          ".#.#.#.#.",
                                                          ".........",
                                                          ".#.....#.",
                                                          ".........",
                                                          ".#.#.#.#.",
                                                      }));
    Bitmap.WritePng("RasterOperations.FocusRect", 16);
}

} // namespace
