/*
 * Pins down which pixels the shape, line and fill calls touch, down to single columns and rows.
 * Most cases run a small drawing function on a fresh bitmap with a red pen and a blue brush, then
 * compare the result with a picture made of text rows. CheckShapes does this for tables of cases,
 * while tests that need origins, clips or pattern brushes set up the context themselves. Since the
 * expected pictures are exact, a change to rounding or to an edge rule in the rasteriser shows up
 * here at once.
 */
#include "Graphics.Drawing.h"
#include "Graphics.Pens.h"

#include "GraphicsTestBitmap.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
// A COLORREF holds red in its lowest byte, a pixel holds it in bits 16 to 23, so the same red
// needs two constants: 0x0000FF as a colour and 0x00FF0000 as a pixel.
constexpr uint32_t RedPixel = 0x00FF0000;
constexpr uint32_t BluePixel = 0x000000FF;
// An alpha byte of 0xFF sets untouched pixels apart from drawn ones, which get an alpha of zero.
constexpr uint32_t Background = 0xFF808080;

// Draws with a pen of Width in red (or the null pen for Width < 0) and a brush in blue (or the null
// brush for NoFill) into a fresh bitmap.
struct TDrawing
{
    TTestBitmap Bitmap;
    HPEN Pen;
    HBRUSH Brush;

    // The first two numbers size the bitmap; the drawing's tools stay selected until the
    // destructor runs.
    TDrawing(Integer Width, Integer Height, Integer PenWidth, bool Fill = true)
        : Bitmap(Width, Height, Background)
    {
        Pen = PenWidth < 0 ? CreatePen(PS_NULL, 0, 0) : CreatePen(PS_SOLID, PenWidth, Red);
        Brush = Fill ? CreateSolidBrush(Blue) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        SelectObject(Bitmap.DC(), Pen);
        SelectObject(Bitmap.DC(), Brush);
    }
    // Stock tools are selected first because a selected pen or brush cannot be deleted. The bitmap
    // and its context are members, so they outlive this body. Without Fill the brush is itself a
    // stock object, and deleting one leaves it in place.
    ~TDrawing()
    {
        SelectObject(Bitmap.DC(), GetStockObject(BLACK_PEN));
        SelectObject(Bitmap.DC(), GetStockObject(WHITE_BRUSH));
        DeleteObject(Pen);
        DeleteObject(Brush);
    }
    std::vector<std::string> Picture() const { return Bitmap.Picture(Background, RedPixel); }
};

using TPicture = std::vector<std::string>;

struct TShapeCase
{
    const char* Name;
    // Size of the bitmap, then the pen width, where a negative value stands for the null pen.
    Integer Width, Height, PenWidth;
    // Answers the drawing call's own result, so a case checks both the reported success and the
    // pixels.
    std::function<bool(HDC)> Draw;
    TPicture Expected;
};

void CheckShapes(const std::vector<TShapeCase>& Cases)
{
    for (const TShapeCase& Case : Cases) {
        // A new drawing for each case, so no pixel, position or tool carries over from the one
        // before.
        TDrawing D(Case.Width, Case.Height, Case.PenWidth);
        EXPECT_TRUE(Case.Draw(D.Bitmap.DC())) << Case.Name;
        EXPECT_EQ(D.Picture(), Case.Expected) << Case.Name;
        // Failed expectations do not end the loop, so the image is written for a wrong result as
        // well.
        D.Bitmap.WritePng(std::string("Drawing.") + Case.Name);
    }
}

} // namespace

// '#' is the pen (red), '+' the brush (blue), '.' untouched.
TEST(Drawing, RectanglesKeepToGDIsGrid)
{
    // Right and bottom are exclusive: (1, 1, 7, 5) outlines columns 1 to 6 and rows 1 to 4. With
    // the null pen the fill stops one column and one row earlier, at column 5 and row 3. Swapped
    // corners give the same picture. A pen of width 3 is centred on the outline: for (2, 2, 7, 5)
    // the outline runs over columns 2 to 6 and rows 2 to 4, so the ink covers columns 1 to 7 and
    // rows 1 to 5 and leaves no room for the brush. Rounding with a corner size of zero is a plain
    // rectangle.
    CheckShapes({
        {"Rectangle",
         8,
         6,
         1,
         [](HDC DC) { return Rectangle(DC, 1, 1, 7, 5); },
         {"........", ".######.", ".#++++#.", ".#++++#.", ".######.", "........"}},
        {"RectangleNullPen",
         8,
         6,
         -1,
         [](HDC DC) { return Rectangle(DC, 1, 1, 7, 5); },
         {"........", ".+++++..", ".+++++..", ".+++++..", "........", "........"}},
        {"RectangleSwapped",
         8,
         6,
         1,
         [](HDC DC) { return Rectangle(DC, 7, 5, 1, 1); },
         {"........", ".######.", ".#++++#.", ".#++++#.", ".######.", "........"}},
        {"RectangleOnePixel",
         4,
         3,
         1,
         [](HDC DC) { return Rectangle(DC, 1, 1, 2, 2); },
         {"....", ".#..", "...."}},
        {"RectangleWidePen",
         9,
         7,
         3,
         [](HDC DC) { return Rectangle(DC, 2, 2, 7, 5); },
         {".........", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.", "........."}},
        {"RoundRect",
         10,
         7,
         1,
         [](HDC DC) { return RoundRect(DC, 1, 1, 9, 6, 5, 5); },
         {"..........", "..######..", ".##++++##.", ".#++++++#.", ".##++++##.", "..######..", ".........."}},
        {"RoundRectWithoutCorners",
         8,
         5,
         1,
         [](HDC DC) { return RoundRect(DC, 1, 1, 7, 4, 0, 0); },
         {"........", ".######.", ".#++++#.", ".######.", "........"}},
    });
}

TEST(Drawing, EllipsesAndPolygonsStayInsideTheirBox)
{
    // Ellipses follow the same exclusive box: (1, 1, 11, 11) touches columns 1 to 10. The pen of
    // width 3 adds one pixel on each side of its smaller box (2, 2, 10, 10) and so ends up with
    // the same extent. Polygon vertices, in contrast, are all drawn.
    CheckShapes({
        {"Ellipse",
         12,
         12,
         1,
         [](HDC DC) { return Ellipse(DC, 1, 1, 11, 11); },
         {"............", "....####....", "..##++++##..", "..#++++++#..", ".#++++++++#.", ".#++++++++#.",
          ".#++++++++#.", ".#++++++++#.", "..#++++++#..", "..##++++##..", "....####....", "............"}},
        {"EllipseWidePen",
         12,
         12,
         3,
         [](HDC DC) { return Ellipse(DC, 2, 2, 10, 10); },
         {"............", "....####....", "..########..", "..########..", ".####++####.", ".###++++###.",
          ".###++++###.", ".####++####.", "..########..", "..########..", "....####....", "............"}},
        {"EllipseOnePixel", 3, 3, 1, [](HDC DC) { return Ellipse(DC, 1, 1, 2, 2); }, {"...", ".#.", "..."}},
        {"Triangle",
         7,
         7,
         1,
         [](HDC DC) {
             // The points are not repeated at the end; Polygon closes the shape itself, here down
             // the left side. Each edge leaves out its last point, but the next edge starts there,
             // so no corner is missing.
             const POINT P[] = {{1, 1}, {5, 1}, {1, 5}};
             return Polygon(DC, P, 3);
         },
         {".......", ".#####.", ".#++#..", ".#+#...", ".##....", ".#.....", "......."}},
        {"PolygonOnePoint",
         3,
         3,
         1,
         [](HDC DC) {
             // A single point is accepted and marks one pixel.
             const POINT P[] = {{1, 1}};
             return Polygon(DC, P, 1);
         },
         {"...", ".#.", "..."}},
    });
}

TEST(Drawing, LinesLeaveOutTheirLastPoint)
{
    // The one-pixel pen stops just short of the end: the diagonal to (11, 5) ends at column 10,
    // and the backwards line from column 5 to 0 leaves column 0 blank. A wide pen behaves
    // differently, since its ends reach past both points: from column 2 to 9 with width 3, the ink
    // covers columns 1 to 10.
    CheckShapes({
        {"Diagonal",
         12,
         6,
         1,
         [](HDC DC) { return MoveToEx(DC, 0, 0, nullptr) && LineTo(DC, 11, 5); },
         {"##..........", "..##........", "....##......", "......##....", "........##..", "..........#."}},
        {"Backwards",
         6,
         3,
         1,
         [](HDC DC) { return MoveToEx(DC, 5, 1, nullptr) && LineTo(DC, 0, 1); },
         {"......", ".#####", "......"}},
        {"Steep",
         3,
         5,
         1,
         [](HDC DC) { return MoveToEx(DC, 1, 0, nullptr) && LineTo(DC, 1, 4); },
         {".#.", ".#.", ".#.", ".#.", "..."}},
        {"Polyline",
         6,
         4,
         1,
         [](HDC DC) {
             // The corner (4, 0) is drawn as the start of the second segment; only the final point
             // (4, 3) is left out.
             const POINT P[] = {{0, 0}, {4, 0}, {4, 3}};
             return Polyline(DC, P, 3);
         },
         {"#####.", "....#.", "....#.", "......"}},
        {"WidePenHasRoundEnds",
         12,
         7,
         3,
         [](HDC DC) { return MoveToEx(DC, 2, 3, nullptr) && LineTo(DC, 9, 3); },
         {"............", "............", ".##########.", ".##########.", ".##########.", "............",
          "............"}},
        {"HugeCoordinatesAreCut",
         6,
         6,
         1,
         [](HDC DC) {
             // The line must be cut to the bitmap before it is stepped, as a billion steps lie
             // before the first visible pixel. The cut may not shift it either: it still has to
             // pass exactly through (0, 0) and (5, 5).
             return MoveToEx(DC, -1000000000, -1000000000, nullptr) && LineTo(DC, 1000000000, 1000000000);
         },
         {"#.....", ".#....", "..#...", "...#..", "....#.", ".....#"}},
    });
}

TEST(Drawing, TheCurrentPositionMovesWithLineTo)
{
    TDrawing D(4, 4, 1);
    POINT Previous;
    EXPECT_TRUE(MoveToEx(D.Bitmap.DC(), 1, 2, &Previous));
    EXPECT_EQ(Previous, TPoint(0, 0));
    // The position becomes the end point given, even though that pixel itself is not drawn. This
    // is what lets successive LineTo calls join without a gap.
    LineTo(D.Bitmap.DC(), 3, 2);
    MoveToEx(D.Bitmap.DC(), 0, 0, &Previous);
    EXPECT_EQ(Previous, TPoint(3, 2));
}

TEST(Drawing, ShapesFollowTheOriginsAndTheClip)
{
    struct TCase
    {
        TPoint WindowOrg, ViewportOrg;
        TRect Clip; // logical; empty: none
        TPicture Expected;
    };
    // The rectangle is always (0, 0, 6, 4) in logical units. Window origin (-2, -1) moves it by
    // (+2, +1), and window (1, 0) with viewport (3, 1) gives the same shift, so both pictures
    // agree. In the last case the clip 2 to 4 across and 1 to 3 down is shifted as well, to
    // columns 4 and 5 and rows 2 and 3. Those lie inside the outline, so only brush pixels show: a
    // clip cuts a shape and does not draw a new edge.
    const TCase Cases[] = {
        {{0, 0}, {0, 0}, {}, {"######..", "#++++#..", "#++++#..", "######..", "........"}},
        {{-2, -1}, {0, 0}, {}, {"........", "..######", "..#++++#", "..#++++#", "..######"}},
        {{1, 0}, {3, 1}, {}, {"........", "..######", "..#++++#", "..#++++#", "..######"}},
        {{0, 0}, {0, 0}, {0, 0, 3, 8}, {"###.....", "#++.....", "#++.....", "###.....", "........"}},
        {{-2, -1}, {0, 0}, {2, 1, 4, 3}, {"........", "........", "....++..", "....++..", "........"}},
    };
    for (const TCase& Case : Cases) {
        TDrawing D(8, 5, 1);
        HDC DC = D.Bitmap.DC();
        SetWindowOrgEx(DC, Case.WindowOrg.X, Case.WindowOrg.Y, nullptr);
        SetViewportOrgEx(DC, Case.ViewportOrg.X, Case.ViewportOrg.Y, nullptr);
        // An empty rectangle means that no clip is set; passing it on would clip everything away.
        if (!Case.Clip.IsEmpty())
            IntersectClipRect(DC, Case.Clip.Left, Case.Clip.Top, Case.Clip.Right, Case.Clip.Bottom);
        EXPECT_TRUE(Rectangle(DC, 0, 0, 6, 4));
        EXPECT_EQ(D.Picture(), Case.Expected) << Case.WindowOrg.X << "," << Case.Clip.Left;
    }
}

TEST(Drawing, PatternBrushesStartAtTheBrushOrigin)
{
    // A 2 x 2 checker of red and blue, its top-left pixel red.
    const uint32_t Cells[] = {RedPixel, BluePixel, BluePixel, RedPixel};
    HBITMAP Pattern = CreateBitmap(2, 2, 1, 32, Cells);
    HBRUSH Brush = CreatePatternBrush(Pattern);
    // The brush has to go on working without the bitmap it was made from.
    DeleteObject(Pattern);
    struct TCase
    {
        TPoint BrushOrg, WindowOrg;
        uint32_t TopLeft; // of the filled rectangle (1, 1, 4, 3)
    };
    // The cell used for a pixel is its device position minus the brush origin, modulo 2. For pixel
    // (1, 1), origin (1, 0) gives cell (0, 1), which is blue, and origin (1, 1) gives cell (0, 0),
    // which is red.
    for (const TCase& Case :
         {TCase{{0, 0}, {0, 0}, RedPixel}, TCase{{1, 1}, {0, 0}, RedPixel}, TCase{{1, 0}, {0, 0}, BluePixel},
          TCase{{0, 1}, {0, 0}, BluePixel}, TCase{{0, 0}, {1, 0}, RedPixel}}) {
        TTestBitmap Bitmap(6, 4, Background);
        SetBrushOrgEx(Bitmap.DC(), Case.BrushOrg.X, Case.BrushOrg.Y, nullptr);
        SetWindowOrgEx(Bitmap.DC(), Case.WindowOrg.X, Case.WindowOrg.Y, nullptr);
        // Adding the window origin cancels its shift, so the same device pixels are filled in each
        // case.
        const RECT R(1 + Case.WindowOrg.X, 1, 4 + Case.WindowOrg.X, 3);
        EXPECT_TRUE(FillRect(Bitmap.DC(), &R, Brush));
        // The brush origin is in device coordinates: the window origin does not move the pattern.
        EXPECT_EQ(Bitmap.At(1, 1), Case.TopLeft) << Case.BrushOrg.X << "," << Case.WindowOrg.X;
        // The direct neighbours must have the other colour, which rules out a fill with a single
        // cell.
        EXPECT_EQ(Bitmap.At(2, 1), Case.TopLeft == RedPixel ? BluePixel : RedPixel);
        EXPECT_EQ(Bitmap.At(1, 2), Case.TopLeft == RedPixel ? BluePixel : RedPixel);
        EXPECT_EQ(Bitmap.InkBox(Background), TRect(1, 1, 4, 3));
    }
    DeleteObject(Brush);
}

TEST(Drawing, ColoursAreWrittenWithAnAlphaByteOfZero)
{
    // Starts with every alpha byte at 0xFF, so that the zero written by a fill can be seen.
    TTestBitmap Bitmap(4, 2, 0xFFFFFFFF);
    const RECT All(0, 0, 4, 2), Left(0, 0, 2, 2);
    EXPECT_TRUE(FillRect(Bitmap.DC(), &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(Bitmap.At(3, 1), 0u);
    EXPECT_TRUE(FillRect(Bitmap.DC(), &Left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    EXPECT_EQ(Bitmap.At(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(SetPixel(Bitmap.DC(), 3, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    // The bytes change places between the two forms: RGB(1, 2, 3) is 0x030201 as a COLORREF and
    // 0x010203 as a pixel.
    EXPECT_EQ(Bitmap.At(3, 0), 0x00010203u);
    EXPECT_EQ(GetPixel(Bitmap.DC(), 3, 0), RGB(1, 2, 3));
    // Column 4 is just past the right edge. A pixel outside the clip is refused in the same way,
    // both for reading and for writing.
    EXPECT_EQ(GetPixel(Bitmap.DC(), 4, 0), CLR_INVALID);
    IntersectClipRect(Bitmap.DC(), 0, 0, 1, 1);
    EXPECT_EQ(GetPixel(Bitmap.DC(), 1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(Bitmap.DC(), 1, 0, 0), CLR_INVALID);
    // Still the white from the fill of the left half, so the refused SetPixel wrote nothing.
    EXPECT_EQ(Bitmap.At(1, 0), 0x00FFFFFFu);
}

TEST(Drawing, BadArgumentsFail)
{
    TDrawing D(4, 4, 1);
    HDC DC = D.Bitmap.DC();
    EXPECT_FALSE(Polygon(DC, nullptr, 3));
    EXPECT_FALSE(Polyline(DC, D.Bitmap.Bits() ? nullptr : nullptr, 0));
    const POINT One[] = {{1, 1}};
    // A polyline needs two points to make a segment, whereas Polygon accepts one.
    EXPECT_FALSE(Polyline(DC, One, 1));
    EXPECT_FALSE(FillRect(DC, nullptr, D.Brush));
    const RECT R(0, 0, 1, 1);
    // The cast gets a pen past the compiler; the call has to notice the handle's real kind at run
    // time.
    EXPECT_FALSE(FillRect(DC, &R, reinterpret_cast<HBRUSH>(D.Pen)));
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    // A curve too far outside the target for the rasteriser fails instead of drawing garbage.
    EXPECT_FALSE(Ellipse(DC, -100000000, -100000000, 100000000, 100000000));
    // An unsupported pen style yields no handle at all, rather than a pen with a substitute style.
    EXPECT_EQ(CreatePen(7, 1, 0), nullptr);
}
