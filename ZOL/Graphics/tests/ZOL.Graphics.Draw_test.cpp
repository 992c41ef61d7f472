/*
 * Exercises the zo* drawing helpers by painting into small in-memory bitmaps and comparing the
 * resulting pixels. The fixture gives its tests a 16 x 16 target whose canvas and device context
 * lead to the same pixels; they draw through either and read back with At, InkBox and Picture.
 * Drawing in plain TColor values is mostly compared with GdiPixel, drawing in alpha colours with
 * Opaque or with premultiplied values written out as blue, green, red, alpha. Arrows, colour
 * previews and tile sources use bitmaps of their own size.
 */
#include "ZOL.Graphics.h"

#include "ZOLGraphicsTestDib.h"

#include "Graphics.DC.h"
#include "Graphics.Font.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TRows = std::vector<std::string>;

constexpr TZOLPixel32 Clear{};
constexpr TZOLPixel32 Red = Opaque(255, 0, 0);
constexpr TAlphaColor RedColor = zoMakeAlphaColor(255, 255, 0, 0);

// GoogleTest builds a new fixture for each test, so ink, clip and font changes made on one Target
// do not reach the next test.
class Drawing : public testing::Test
{
protected:
    Drawing() : Target(16, 16) {}

    [[nodiscard]] TZOLDibCanvas* Canvas() const { return Target.Canvas(); }

    TTestDib Target;
};

TEST_F(Drawing, OpaqueFillsGoThroughTheCanvasAndSkipNone)
{
    zoFillRect(Canvas(), TRect(1, 1, 4, 3), clRed);
    zoFillRect(Canvas(), TRect(5, 5, 8, 8), clNone);
    EXPECT_EQ(Target.InkBox(Clear), TRect(1, 1, 4, 3));
    EXPECT_EQ(Target.At(1, 1), GdiPixel(255, 0, 0));
    // Black painted through GDI leaves a zero alpha byte too, so the filled pixels equal Clear and
    // the ink box comes out empty.
    zoFillRectBlack(Target.DC(), TRect(0, 0, 16, 16));
    EXPECT_EQ(Target.InkBox(Clear), TRect());
}

TEST_F(Drawing, AlphaFillsAreTranslucentAndRoundWithARadius)
{
    // Alpha 128 with blue 255 is stored premultiplied: 255 * 128 / 255 = 128 in both the blue and
    // the alpha byte.
    zoFillRectAlpha(Canvas(), TRect(0, 0, 4, 4), zoMakeAlphaColor(128, 0, 0, 255));
    // With radius 4 the corner pixel (4, 4) stays clear and (4, 5) is at most partly covered,
    // while the straight edges, read at (10, 4) and (15, 10), must be fully red.
    zoFillRectAlpha(Canvas(), TRect(4, 4, 16, 16), RedColor, 4);
    zoFillRectAlpha(Canvas(), TRect(0, 8, 4, 12), claDefault);
    Target.WritePng("draw-alpha-fills");
    EXPECT_EQ(Target.At(0, 0), (TZOLPixel32{128, 0, 0, 128}));
    EXPECT_EQ(Target.At(3, 3), (TZOLPixel32{128, 0, 0, 128}));
    EXPECT_EQ(Target.At(10, 4), Red);
    EXPECT_EQ(Target.At(15, 10), Red);
    EXPECT_EQ(Target.At(4, 4), Clear);
    EXPECT_GT(Target.At(5, 5).A, 0);
    EXPECT_LT(Target.At(4, 5).A, 255);
    EXPECT_EQ(Target.At(1, 9), Clear);
}

TEST_F(Drawing, GradientsFallBackToPlainFills)
{
    struct TCase
    {
        TColor Color1, Color2;
        TZOLPixel32 Left, Right;
    };
    // When one end is clNone the other colour fills the row, and two equal colours need no
    // gradient, so both end pixels are the same in each case.
    const TCase Cases[] = {
        {clNone, clBlue, GdiPixel(0, 0, 255), GdiPixel(0, 0, 255)},
        {clRed, clNone, GdiPixel(255, 0, 0), GdiPixel(255, 0, 0)},
        {clRed, clRed, GdiPixel(255, 0, 0), GdiPixel(255, 0, 0)},
    };
    for (const TCase& Case : Cases) {
        zoFillRectGradient(Canvas(), TRect(0, 0, 16, 1), Case.Color1, Case.Color2, false);
        EXPECT_EQ(Target.At(0, 0), Case.Left);
        EXPECT_EQ(Target.At(15, 0), Case.Right);
    }
    // The end pixels of a real gradient need not be the pure colours, so only the direction is
    // tested: false runs from left to right, with red falling and blue rising.
    zoFillRectGradient(Canvas(), TRect(0, 0, 16, 1), clRed, clBlue, false);
    EXPECT_EQ(Target.At(0, 0).A, 255);
    EXPECT_GT(Target.At(0, 0).R, Target.At(15, 0).R);
    EXPECT_LT(Target.At(0, 0).B, Target.At(15, 0).B);
    // An alpha gradient with one usable colour fills in that colour.
    zoFillRectGradientAlpha(Canvas(), TRect(0, 2, 16, 3), claNone, RedColor, true);
    zoFillRectGradientAlpha(Canvas(), TRect(0, 3, 16, 4), RedColor, claDefault, true);
    EXPECT_EQ(Target.Picture(Clear, Red, TRect(0, 2, 16, 4)),
              (TRows{"################", "################"}));
}

TEST_F(Drawing, FramesPaintOnlyTheirSidesAndLeaveTheClip)
{
    // Two pixels per side: the left border takes columns 0 and 1 over the full height, the bottom
    // one rows 4 and 5 over the full width.
    zoDrawFrameBorders(Canvas(), TRect(0, 0, 8, 6), clRed, {TZOLBorder::mLeft, TZOLBorder::mBottom}, 2);
    EXPECT_EQ(Target.Picture(Clear, GdiPixel(255, 0, 0), TRect(0, 0, 8, 6)),
              (TRows{"##......", "##......", "##......", "##......", "########", "########"}));
    zoDrawFrameAlpha(Canvas(), TRect(9, 9, 13, 13), RedColor);
    EXPECT_EQ(Target.Picture(Clear, Red, TRect(9, 9, 13, 13)), (TRows{"####", "#..#", "#..#", "####"}));
    // Nothing remains clipped.
    zoFillRect(Canvas(), TRect(10, 10, 11, 11), clBlue);
    EXPECT_EQ(Target.At(10, 10), GdiPixel(0, 0, 255));
}

TEST_F(Drawing, DoubleFramesNestOnTheGivenSides)
{
    // Each ring is one pixel wide, the second nested directly inside the first, which leaves a 2 x
    // 2 hollow in a 6 x 6 rectangle.
    zoDrawDoubleFrame(Canvas(), TRect(0, 0, 6, 6), clRed, clBlue);
    // With the top side alone, the second line lies in row 1 and still spans the full width,
    // because no left or right border pushes it inwards.
    zoDrawDoubleFrameAlpha(Canvas(), TRect(8, 0, 14, 6), RedColor, zoMakeAlphaColor(255, 0, 0, 255),
                           {TZOLBorder::mTop});
    Target.WritePng("draw-double-frames");
    EXPECT_EQ(Target.Picture(Clear, GdiPixel(255, 0, 0), TRect(0, 0, 6, 6)),
              (TRows{"######", "#++++#", "#+..+#", "#+..+#", "#++++#", "######"}));
    EXPECT_EQ(Target.At(1, 1), GdiPixel(0, 0, 255));
    EXPECT_EQ(Target.Picture(Clear, Red, TRect(8, 0, 14, 3)), (TRows{"######", "++++++", "......"}));
}

TEST_F(Drawing, SelectionRectanglesAreTranslucentInsideAnOpaqueFrame)
{
    // The alpha of 30 passed here shows up in neither part: the frame is drawn at 255 and the
    // inside at 100, so just the colour is taken from the argument.
    zoDrawSelectionRect(Canvas(), TRect(0, 0, 5, 5), zoMakeAlphaColor(30, 0, 0, 255));
    // Left equals right, so this rectangle is empty and must add nothing; the ink box at the end
    // still covers the first one alone.
    zoDrawSelectionRect(Canvas(), TRect(8, 8, 8, 12), RedColor);
    EXPECT_EQ(Target.At(0, 0), Opaque(0, 0, 255));
    EXPECT_EQ(Target.At(4, 2), Opaque(0, 0, 255));
    EXPECT_EQ(Target.At(2, 2), (TZOLPixel32{100, 0, 0, 100}));
    EXPECT_EQ(Target.InkBox(Clear), TRect(0, 0, 5, 5));
}

TEST_F(Drawing, FocusRectanglesAlternateWithWhatWasThere)
{
    zoFillRect(Canvas(), TRect(0, 0, 16, 16), clWhite);
    zoDrawFocusRect(Canvas(), TRect(1, 1, 8, 6), clBlack);
    const TZOLPixel32 White = GdiPixel(255, 255, 255), Black = GdiPixel(0, 0, 0);
    // Along the border, pixels whose offsets from the top left corner are both even get the
    // colour. At 7 x 5 the last offsets are 6 and 4, so all four corners are inked.
    EXPECT_EQ(Target.Picture(White, Black, TRect(1, 1, 8, 6)),
              (TRows{"#.#.#.#", ".......", "#.....#", ".......", "#.#.#.#"}));
    zoDrawFocusRect(Canvas(), TRect(9, 9, 12, 12), clNone);
    // clDefault takes the font's colour.
    Canvas()->GetFont()->SetColor(clRed);
    zoDrawFocusRect(Canvas(), TRect(9, 9, 12, 12));
    EXPECT_EQ(Target.At(9, 9), GdiPixel(255, 0, 0));
    EXPECT_EQ(Target.At(10, 9), White);
}

TEST_F(Drawing, CheckersStartWithTheSecondColourAtTheCorner)
{
    // An origin of -1, -1 maps logical (0, 0) to device (1, 1). The odd shift shows that the
    // 2-pixel cells start at the rectangle's corner and not at the bitmap's.
    SetWindowOrgEx(Target.DC(), -1, -1, nullptr);
    zoDrawChecker(Target.DC(), TRect(0, 0, 6, 4), clRed, clBlue, 2);
    SetWindowOrgEx(Target.DC(), 0, 0, nullptr);
    EXPECT_EQ(Target.Picture(Clear, GdiPixel(0, 0, 255), TRect(1, 1, 7, 5)),
              (TRows{"##++##", "##++##", "++##++", "++##++"}));
    zoDrawChecker(Target.DC(), TRect(0, 8, 16, 16));
    EXPECT_EQ(Target.At(0, 8), GdiPixel(0xBF, 0xBF, 0xBF));
    EXPECT_EQ(Target.At(8, 8), GdiPixel(255, 255, 255));
}

TEST_F(Drawing, ColourPreviewsFrameAndExcludeTheirSwatch)
{
    TTestDib Big(40, 20);
    TZOLDibCanvas* C = Big.Canvas();
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoDrawColorPreview(C, TRect(0, 0, 20, 20), zoMakeAlphaColor(128, 255, 0, 0));
    zoDrawColorPreview(C, TRect(20, 0, 40, 20), claDefault);
    Big.WritePng("draw-color-preview");
    // One grey pixel of outer frame, then one white pixel of inner frame, so the swatch proper
    // starts at offset 2.
    EXPECT_EQ(Big.At(0, 0), GdiPixel(0x80, 0x80, 0x80));
    EXPECT_EQ(Big.At(1, 1), GdiPixel(255, 255, 255));
    // Half red over the checkerboard's grey and white cells, whose alpha bytes GDI left at 0.
    EXPECT_EQ(Big.At(2, 2), (TZOLPixel32{95, 95, 223, 128}));
    // On white, 255 * 127 / 255 = 127 remains in each channel and red gains 128, giving 255. On
    // the 0xBF cell at (2, 2), 191 * 127 / 255 = 95 remains and red becomes 95 + 128 = 223.
    EXPECT_EQ(Big.At(6, 2), (TZOLPixel32{127, 127, 255, 128}));
    // The "?" of the default colour in the outer frame's colour on the inner one's.
    EXPECT_EQ(Big.At(22, 2), GdiPixel(255, 255, 255));
    EXPECT_NE(Big.InkBox(GdiPixel(255, 255, 255)), TRect());
    bool QuestionMark = false;
    // The second preview starts at x = 20 and has two pixels of frame, so its inside runs from 22
    // to 37 across and 2 to 17 down. Any pixel that is not white there counts as part of the
    // glyph, whatever its font.
    for (Integer Y = 2; Y < 18; ++Y)
        for (Integer X = 22; X < 38; ++X)
            QuestionMark = QuestionMark || Big.At(X, Y) != GdiPixel(255, 255, 255);
    EXPECT_TRUE(QuestionMark);
    // Later drawing leaves both swatches alone.
    zoFillRect(C, TRect(0, 0, 40, 20), clBlue);
    // The two previews cover the whole 40 x 20 bitmap and have taken their rectangles out of the
    // clip, so the blue fill finds nowhere to paint.
    EXPECT_EQ(Big.At(0, 0), GdiPixel(0x80, 0x80, 0x80));
}

// Hooked to the canvas's OnChanging, this raises at the moment a helper starts to draw, after it
// may already have narrowed the clip.
struct TFailingCanvas
{
    void Changing(TObject*) { throw EAbort(); }
};

TEST_F(Drawing, TheClipComesBackWhenDrawingRaises)
{
    TFailingCanvas Failing;
    Canvas()->OnChanging = TNotifyEvent(&Failing, &TFailingCanvas::Changing);
    EXPECT_THROW(zoDrawFrame(Canvas(), TRect(0, 0, 8, 8), clRed, 2), EAbort);
    EXPECT_THROW(zoTextDrawHighlighted(Canvas(), u"Hello", TRect(0, 0, 16, 16), TAlignment::taLeftJustify,
                                       TVerticalAlignment::taAlignTop, false, 1, 3, clBlue, clWhite),
                 EAbort);
    // The event points at a local object, so it is unhooked before that object goes out of scope.
    Canvas()->OnChanging = nullptr;
    const HRGN Clip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn needs an existing region to write to and returns 0 when the context has no clip
    // region, 1 when one is set.
    EXPECT_EQ(GetClipRgn(Target.DC(), Clip), 0);
    DeleteObject(Clip);
}

TEST(Arrows, HaveTheirSizeAtEveryDpi)
{
    struct TCase
    {
        TZOLArrowKind Kind;
        Integer Dpi;
        TSize Size;
    };
    // The long side is twice the short one less 1, which gives a tip of a single pixel: 4 and 7, 5
    // and 9, 6 and 11, 7 and 13. Hence 192 dpi gives 7 x 13 and not a doubled 8 x 14.
    const TCase Cases[] = {
        {TZOLArrowKind::makLeft, 96, {4, 7}},    {TZOLArrowKind::makLeft, 192, {7, 13}},
        {TZOLArrowKind::makRight, 144, {6, 11}}, {TZOLArrowKind::makTop, 96, {7, 4}},
        {TZOLArrowKind::makBottom, 120, {9, 5}},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(zoGetArrowSize(Case.Kind, Case.Dpi), Case.Size) << int(Case.Kind) << " " << Case.Dpi;
}

TEST(Arrows, PointTheirTipAwayFromTheBase)
{
    struct TCase
    {
        TZOLArrowKind Kind;
        TRows Rows;
    };
    // A 4-pixel arrow cannot sit exactly in the middle of 9 pixels. The spare pixel goes to the
    // side of the tip: the left arrow has three blank columns before it and two behind.
    const TCase Cases[] = {
        {TZOLArrowKind::makLeft,
         {".........", "......#..", ".....##..", "....###..", "...####..", "....###..", ".....##..",
          "......#..", "........."}},
        {TZOLArrowKind::makRight,
         {".........", "..#......", "..##.....", "..###....", "..####...", "..###....", "..##.....",
          "..#......", "........."}},
        {TZOLArrowKind::makTop,
         {".........", ".........", ".........", "....#....", "...###...", "..#####..", ".#######.",
          ".........", "........."}},
        {TZOLArrowKind::makBottom,
         {".........", ".........", ".#######.", "..#####..", "...###...", "....#....", ".........",
          ".........", "........."}},
    };
    for (const TCase& Case : Cases) {
        TTestDib Target(9, 9);
        zoDrawArrow(Target.Canvas(), TRect(0, 0, 9, 9), clRed, Case.Kind, 96);
        EXPECT_EQ(Target.Picture(Clear, GdiPixel(255, 0, 0)), Case.Rows) << int(Case.Kind);
        TTestDib Alpha(9, 9);
        zoDrawArrow(Alpha.Canvas(), TRect(0, 0, 9, 9), RedColor, Case.Kind, 96);
        EXPECT_EQ(Alpha.Picture(Clear, Red), Case.Rows) << int(Case.Kind);
    }
}

TEST_F(Drawing, TileBlitsRepeatTheSourceInsideTheTarget)
{
    TTestDib Source(3, 2);
    // The source holds 1 to 3 in its first row and 4 to 6 in its second, so a red value tells
    // which source pixel it came from.
    for (Integer I = 0; I < 6; ++I)
        Source.Dib().Colors()[I] = Opaque(Byte(I + 1), 0, 0);
    // An 8 x 5 target is no multiple of the 3 x 2 source, so the last column of tiles is cut to
    // two pixels and the last row to one. Target pixel (4, 2), for example, expects 1 * 3 + 0 + 1
    // = 4.
    zoTileBlt(Target.DC(), Source.DC(), TRect(1, 1, 9, 6), TRect(0, 0, 3, 2));
    EXPECT_EQ(Target.InkBox(Clear), TRect(1, 1, 9, 6));
    for (Integer Y = 1; Y < 6; ++Y)
        for (Integer X = 1; X < 9; ++X)
            ASSERT_EQ(Target.At(X, Y).R, (Y - 1) % 2 * 3 + (X - 1) % 3 + 1) << X << ", " << Y;
    zoTileBlt(Target.DC(), Source.DC(), TRect(20, 20, 30, 30), TRect(0, 0, 3, 2));
    // A source of zero width has nothing to repeat and must return without painting, like the
    // target outside the bitmap before it.
    zoTileBlt(Target.DC(), Source.DC(), TRect(10, 10, 12, 12), TRect(0, 0, 0, 2));
    EXPECT_EQ(Target.InkBox(Clear), TRect(1, 1, 9, 6));
    // Stretched: each source pixel twice as wide.
    zoStretchBlt(Target.DC(), Source.DC(), TRect(10, 10, 16, 12), TRect(0, 0, 3, 2));
    EXPECT_EQ(Target.At(11, 10).R, 1);
    EXPECT_EQ(Target.At(15, 11).R, 6);
}

TEST(LayeredWindows, BecomeLayeredAndTakeTheirPlace)
{
    ASSERT_NE(RegisterClass({0, &DefWindowProc, u"TLayeredTestWindow"}), 0);
    const HWND Wnd = CreateWindowEx(0, u"TLayeredTestWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    ASSERT_NE(Wnd, nullptr);
    TTestDib Source(30, 20, Red);
    // The window was created at 10 x 10 without the layered style, so the call has to add the
    // style as well as move and resize it.
    zoUpdateLayeredWindow(Wnd, Source.DC(), TRect(5, 6, 35, 26), 200);
    EXPECT_TRUE(GetWindowLongPtr(Wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    TRect Bounds;
    GetWindowRect(Wnd, Bounds);
    EXPECT_EQ(Bounds, TRect(5, 6, 35, 26));
    // A window class can be unregistered only once no window of it is left.
    DestroyWindow(Wnd);
    UnregisterClass(u"TLayeredTestWindow");
}

} // namespace
