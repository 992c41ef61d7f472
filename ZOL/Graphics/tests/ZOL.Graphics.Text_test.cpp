/*
 * Checks the text and font helpers in two ways: against GDI's own measurements, and against the
 * pixels that drawing leaves on a small bitmap. Expected widths are measured at run time with the
 * same canvas font, so no test depends on exact glyph widths. InkBox reports everything drawn
 * since the last fill, so tests that draw several times refill the bitmap with Clear where they
 * need a fresh result. The later tests leave the bitmap aside and cover path shortening, copying
 * between fonts and the shared canvases.
 */
#include "ZOL.Graphics.h"

#include "ZOLGraphicsTestDib.h"

#include "Graphics.DrawText.h"
#include "Graphics.Drawing.h"
#include "Graphics.Font.h"
#include "Graphics.Text.h"
#include "ZOL.Utils.DPIAware.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// InkBox counts a pixel as drawn when it differs from this value, so the refills between draws
// have to use it too.
constexpr TZOLPixel32 Clear{};
const UnicodeString Ellipsis = u"\u2026";

// A negative height is an em height in pixels, a positive one a cell height. The caller owns the
// font; where it is passed on as a temporary, it dies at the end of that statement, and only its
// values can live on in the canvas.
std::unique_ptr<TFont> DejaVu(Integer AHeight = -13, TFontStyles AStyle = {})
{
    std::unique_ptr<TFont> Font(TFont::Create());
    Font->SetName(u"DejaVu Sans");
    Font->SetHeight(AHeight);
    Font->SetStyle(AStyle);
    return Font;
}

// A bitmap canvas that writes text in red without a background, in DejaVu Sans.
class Text : public testing::Test
{
protected:
    Text() : Target(120, 40)
    {
        // A filled text background would count as ink and hide the true extent of the glyphs.
        Canvas()->GetBrush()->SetStyle(TBrushStyle::bsClear);
        zoAssignFontToCanvas(Canvas(), DejaVu().get());
        // Set after the font assignment, so that nothing the assignment brings can replace it.
        Canvas()->GetFont()->SetColor(clRed);
    }

    [[nodiscard]] TZOLDibCanvas* Canvas() const { return Target.Canvas(); }
    // Measures with the font the canvas has at that moment, so a width taken before a style change
    // no longer fits after it.
    [[nodiscard]] Integer Width(UnicodeStringView AText) const { return zoMeasureText(Canvas(), AText).cx; }

    TTestDib Target;
};

TEST_F(Text, MeasuresWithTheCanvasFont)
{
    EXPECT_EQ(zoMeasureText(Canvas(), u""), TSize());
    // The explicit count of 0 wins over the text, which is not empty.
    EXPECT_EQ(zoMeasureText(Canvas(), u"abc", 0), TSize());
    const TSize Size = zoMeasureText(Canvas(), u"Hello");
    SIZE Gdi;
    GetTextExtentPoint32W(Canvas()->GetHandle(), u"Hello", 5, &Gdi);
    EXPECT_EQ(Size, Gdi);
    // Measuring from a font alone has to agree with measuring on a canvas that carries the same
    // font.
    EXPECT_EQ(zoMeasureText(DejaVu().get(), u"Hello"), Size);
    EXPECT_EQ(zoCanvasTextHeight(Canvas()), Size.cy);
    EXPECT_EQ(zoFontTextHeight(DejaVu().get()), Size.cy);
}

// Slanted glyphs lean out of the extent GDI reports, so half the average character width is added:
// an average of 7 adds 3. Measuring and DT_CALCRECT drawing must add the same amount.
TEST_F(Text, ItalicFontsMeasureWiderThanTheirExtent)
{
    Canvas()->GetFont()->SetStyle({TFontStyle::fsItalic});
    SIZE Gdi;
    GetTextExtentPoint32W(Canvas()->GetHandle(), u"Hello", 5, &Gdi);
    TEXTMETRICW Metrics;
    GetTextMetricsW(Canvas()->GetHandle(), &Metrics);
    // With an average width of 1 the half would truncate to 0, and the checks below would pass
    // without any addition.
    ASSERT_GT(Metrics.tmAveCharWidth, 1);
    EXPECT_EQ(zoMeasureText(Canvas(), u"Hello").cx, Gdi.cx + Metrics.tmAveCharWidth / 2);
    TRect R(0, 0, 200, 0);
    // DT_CALCRECT stores the measured size in R instead of drawing.
    zoDrawText(Canvas(), R, u"Hello", DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(R.Right, Gdi.cx + Metrics.tmAveCharWidth / 2);
}

TEST_F(Text, MeasuresWrappedText)
{
    // A width limit of 0 means no wrapping, so this is the size of a single line.
    const TSize One = zoMeasureTextWrapped(Canvas(), u"one two three", 0);
    // The limit holds "one two" with 2 pixels to spare, so "three" moves to a second line. The
    // width returned is that of the longest line, not the limit.
    const TSize Wrapped = zoMeasureTextWrapped(Canvas(), u"one two three", Width(u"one two") + 2);
    EXPECT_EQ(One.cy, zoCanvasTextHeight(Canvas()));
    EXPECT_EQ(Wrapped.cy, 2 * One.cy);
    EXPECT_EQ(Wrapped.cx, Width(u"one two"));
}

// Centring halves the sum of both sides less the size, and does not add half the gap to the left
// side. The last check has the negative sum -10 - 5 - 2 = -17, which becomes -8, towards zero, and
// not -9.
TEST(TextAlignPosition, PlacesBySidesAndCentres)
{
    struct TCase
    {
        TAlignment Horz;
        TVerticalAlignment Vert;
        // Moves a start that lies before the left or top side onto that side. In the last case 31
        // - 40 = -9 becomes 10, while 41 - 3 = 38 stays.
        bool KeepInside;
        TSize Size;
        TPoint Expected;
    };
    // Both dimensions are 21, so centring an even size leaves a remainder. For width 30 the result
    // is (10 + 31 - 30) / 2 = 5, where 10 + (21 - 30) / 2 would give 6.
    const TRect R(10, 20, 31, 41);
    const TCase Cases[] = {
        {TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop, false, {5, 5}, {10, 20}},
        {TAlignment::taRightJustify, TVerticalAlignment::taAlignBottom, false, {5, 6}, {26, 35}},
        {TAlignment::taCenter, TVerticalAlignment::taVerticalCenter, false, {6, 6}, {17, 27}},
        {TAlignment::taCenter, TVerticalAlignment::taVerticalCenter, false, {30, 30}, {5, 15}},
        {TAlignment::taCenter, TVerticalAlignment::taVerticalCenter, true, {30, 30}, {10, 20}},
        {TAlignment::taRightJustify, TVerticalAlignment::taAlignBottom, true, {40, 3}, {10, 38}},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(zoTextAlignPosition(R, Case.Size, Case.Horz, Case.Vert, Case.KeepInside), Case.Expected);
    // Truncating division of negative sums.
    EXPECT_EQ(zoTextAlignPosition(TRect(-10, -10, -5, -5), {2, 2}, TAlignment::taCenter,
                                  TVerticalAlignment::taVerticalCenter, false),
              (TPoint{-8, -8}));
}

// The return value counts the characters kept from the original text, without the ellipsis. Text
// and size are both updated in place.
TEST_F(Text, EllipsisKeepsWhatFitsBeforeIt)
{
    UnicodeString T = u"Hello world";
    TSize Size = zoMeasureText(Canvas(), T);
    // Text exactly as wide as the room still fits, so all 11 characters stay and no ellipsis is
    // added.
    EXPECT_EQ(zoTextEllipsis(Canvas(), T, Size, Size.cx), 11);
    EXPECT_EQ(T, u"Hello world");
    const Integer Room = Width(u"Hello") + Width(Ellipsis);
    EXPECT_EQ(zoTextEllipsis(Canvas(), T, Size, Room), 5);
    EXPECT_EQ(T, u"Hello" + Ellipsis);
    EXPECT_EQ(Size, zoMeasureText(Canvas(), u"Hello" + Ellipsis));
    T = u"Hello";
    // The call before changed Size along with the text, so it is measured afresh for the new text.
    Size = zoMeasureText(Canvas(), T);
    // One pixel less than the ellipsis needs: no character is kept, yet the text still becomes the
    // ellipsis, which is then wider than the room.
    EXPECT_EQ(zoTextEllipsis(Canvas(), T, Size, Width(Ellipsis) - 1), 0);
    EXPECT_EQ(T, Ellipsis);
}

TEST_F(Text, DrawsOneLineInItsPlaceClippedToTheRectangle)
{
    const TRect R(10, 5, 110, 35);
    zoTextDraw(Canvas(), u"Mm", R, TAlignment::taRightJustify, TVerticalAlignment::taAlignBottom, false,
               false, false);
    Target.WritePng("text-right-bottom", 4);
    const TRect Ink = Target.InkBox(Clear);
    const TSize Size = zoMeasureText(Canvas(), u"Mm");
    // Glyphs need not fill their cell, so the ink is only bounded by the rectangle on one side and
    // by the measured size on the other.
    EXPECT_LE(Ink.Right, R.Right);
    EXPECT_GE(Ink.Left, R.Right - Size.cx);
    EXPECT_LE(Ink.Bottom, R.Bottom);
    EXPECT_GE(Ink.Top, R.Bottom - Size.cy);
}

// Only the pair of carriage return and line feed starts a new line here; a line feed alone leaves
// all the ink within the height of one line.
TEST_F(Text, ALineFeedWithoutReturnStaysOnOneLine)
{
    zoTextDraw(Canvas(), u"ab\ncd", TRect(0, 0, 120, 40), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false, false, false);
    const Integer Height = zoCanvasTextHeight(Canvas());
    EXPECT_LE(Target.InkBox(Clear).Bottom, Height);
    std::fill_n(Target.Dib().Colors(), Target.Dib().ColorCount(), Clear);
    zoTextDraw(Canvas(), u"ab\r\ncd", TRect(0, 0, 120, 40), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false, false, false);
    // The ink of the second line lies below the cell of the first.
    EXPECT_GT(Target.InkBox(Clear).Bottom, Height);
}

TEST_F(Text, EndEllipsisCutsAndNothingIsDrawnWhereItCannotBeSeen)
{
    zoTextDraw(Canvas(), u"Hello world", TRect(0, 0, 120, 40), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false, false, false);
    const TRect Whole = Target.InkBox(Clear);
    std::fill_n(Target.Dib().Colors(), Target.Dib().ColorCount(), Clear);
    // The first of the three flags asks for the end ellipsis. The rectangle has room for "Hello"
    // and the ellipsis only, so the ink must end further left than that of the whole text.
    zoTextDraw(Canvas(), u"Hello world", TRect(0, 0, Width(u"Hello" + Ellipsis), 40),
               TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop, true, false, false);
    Target.WritePng("text-ellipsis", 4);
    EXPECT_LT(Target.InkBox(Clear).Right, Whole.Right);
    std::fill_n(Target.Dib().Colors(), Target.Dib().ColorCount(), Clear);
    // The rectangle starts at 200, beyond the bitmap's width of 120. The empty text that follows
    // must leave no ink either, so one check covers both calls.
    zoTextDraw(Canvas(), u"Hello", TRect(200, 0, 300, 40), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false, false, false);
    zoTextDraw(Canvas(), u"", TRect(0, 0, 100, 40), TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop,
               false, false, false);
    EXPECT_EQ(Target.InkBox(Clear), TRect());
}

TEST_F(Text, HighlightsTheGivenCharacters)
{
    const TRect R(0, 0, 120, 20);
    // 6 and 11 are character indexes with the end excluded, which selects "world".
    zoTextDrawHighlighted(Canvas(), u"Hello world", R, TAlignment::taLeftJustify,
                          TVerticalAlignment::taAlignTop, false, 6, 11, clBlue, clWhite);
    Target.WritePng("text-highlight", 4);
    // The pixel columns of the highlight, again with the end excluded: To - 1 is still blue, To
    // and From - 1 are not.
    const Integer From = Width(u"Hello "), To = Width(u"Hello world");
    const TZOLPixel32 Blue = GdiPixel(0, 0, 255);
    // The highlight spans the rectangle's height under the chosen characters.
    EXPECT_EQ(Target.At(From, 0), Blue);
    EXPECT_EQ(Target.At(To - 1, R.Bottom - 1), Blue);
    EXPECT_NE(Target.At(From - 1, 0), Blue);
    EXPECT_NE(Target.At(To, 0), Blue);
    bool WhiteText = false, RedText = false;
    for (Integer Y = 0; Y < 20; ++Y)
        for (Integer X = 0; X < 120; ++X) {
            const TZOLPixel32 P = Target.At(X, Y);
            // The blue behind the text has no red or green, so a pixel with both at 255 can only
            // come from the white characters.
            WhiteText = WhiteText || (X >= From && X < To && P.R == 255 && P.G == 255);
            // Smoothed glyph edges are weaker than full red, hence the threshold of 200 instead of
            // 255.
            RedText = RedText || (X < From && P.R > 200 && P.G == 0 && P.B == 0);
        }
    EXPECT_TRUE(WhiteText);
    EXPECT_TRUE(RedText);
    // The white used for the highlighted characters must not stay in the canvas font.
    EXPECT_EQ(Canvas()->GetFont()->GetColor(), clRed);
}

// Start and end are both 3, so nothing is selected. Blue or white anywhere would leave green or
// blue in a pixel and fail the loop.
TEST_F(Text, AnEmptyHighlightDrawsTheTextOnce)
{
    zoTextDrawHighlighted(Canvas(), u"Hello", TRect(0, 0, 120, 20), TAlignment::taLeftJustify,
                          TVerticalAlignment::taAlignTop, false, 3, 3, clBlue, clWhite);
    for (Integer I = 0; I < Target.Dib().ColorCount(); ++I) {
        const TZOLPixel32 P = Target.Dib().Colors()[I];
        ASSERT_TRUE(P == Clear || (P.G == 0 && P.B == 0)) << I;
    }
    // Without this check the loop would also pass on a bitmap where nothing was drawn.
    EXPECT_NE(Target.InkBox(Clear), TRect());
}

TEST_F(Text, VerticalTextRunsUpwardsAndTheFontComesBack)
{
    // The fixture's bitmap is only 40 pixels high, so the upright text gets one of its own with
    // 120 rows.
    TTestDib Tall(30, 120);
    TZOLDibCanvas* C = Tall.Canvas();
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoAssignFontToCanvas(C, DejaVu().get());
    C->GetFont()->SetColor(clRed);
    // Measured for horizontal text: once turned, cy limits the width of the ink and cx its height,
    // each with one pixel of tolerance below.
    const TSize Size = zoMeasureText(C, u"Hello");
    zoTextDrawVertical(C, u"Hello", TRect(0, 0, 30, 120), TAlignment::taLeftJustify,
                       TVerticalAlignment::taAlignTop, false);
    Tall.WritePng("text-vertical", 4);
    EXPECT_EQ(C->GetFont()->GetOrientation(), 0);
    const TRect Ink = Tall.InkBox(Clear);
    // Along the left side, starting at the bottom.
    EXPECT_LE(Ink.Right, Size.cy + 1);
    EXPECT_GE(Ink.Top, 120 - Size.cx - 1);
    EXPECT_GT(Ink.Height(), Ink.Width());
}

TEST_F(Text, PathsLoseComponentsAfterTheFirstSeparator)
{
    const UnicodeString Path = u"C:\\Program Files\\Skins\\Dark\\skin.xml";
    UnicodeString T = Path;
    zoShortenPathText(Canvas(), 1000, T);
    EXPECT_EQ(T, Path);
    T = Path;
    // Exactly the width of the expected text, so "Program Files" and "Skins" go and "Dark" can
    // stay.
    zoShortenPathText(Canvas(), Width(u"C:\\...\\Dark\\skin.xml"), T);
    EXPECT_EQ(T, u"C:\\...\\Dark\\skin.xml");
    T = Path;
    // The start up to the first separator and the file name are kept at any width, so the result
    // may be wider than asked.
    zoShortenPathText(Canvas(), 1, T);
    EXPECT_EQ(T, u"C:\\...\\skin.xml");
    // There is no folder between the first separator and the file name, so nothing can be dropped.
    T = u"C:\\a-long-name-that-does-not-fit.txt";
    zoShortenPathText(Canvas(), 1, T);
    EXPECT_EQ(T, u"C:\\a-long-name-that-does-not-fit.txt");
}

TEST(FontCopies, TakeValuesHeightsAndColours)
{
    const auto Source = DejaVu(-15, {TFontStyle::fsBold});
    // Differs from the 96 of the canvas font, which shows what carries it over: the clone takes
    // it, the canvas font does not.
    Source->SetPixelsPerInch(144);
    const std::unique_ptr<TFont> Target(TFont::Create());
    zoAssignFont(Target.get(), Source.get(), clGreen);
    EXPECT_EQ(Target->GetName(), u"DejaVu Sans");
    EXPECT_EQ(Target->GetHeight(), -15);
    EXPECT_EQ(Target->GetStyle(), TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(Target->GetColor(), clGreen);
    // Assigning a font to itself is allowed and changes just the colour.
    zoAssignFont(Target.get(), Target.get(), clRed);
    EXPECT_EQ(Target->GetColor(), clRed);

    zoAssignFontScaled(Target.get(), Source.get(), 96, 192);
    EXPECT_EQ(Target->GetHeight(), -30);
    // Starts from the source's -15 again, not from the -30 the target had after the call before.
    zoAssignFontScaled(Target.get(), Source.get(), 120, 120);
    EXPECT_EQ(Target->GetHeight(), -15);

    const std::unique_ptr<TFont> Clone(zoCloneFont(Source.get()));
    EXPECT_EQ(Clone->GetPixelsPerInch(), 144);
    EXPECT_EQ(Clone->GetHeight(), -15);
    EXPECT_EQ(Clone->GetName(), u"DejaVu Sans");

    const std::unique_ptr<TCanvas> Canvas(TZOLMeasureCanvas::Create());
    zoAssignFontToCanvas(Canvas.get(), Source.get());
    EXPECT_EQ(Canvas->GetFont()->GetHeight(), -15);
    EXPECT_EQ(Canvas->GetFont()->GetPixelsPerInch(), 96);

    const auto Fixed = DejaVu(-9);
    // A height that is already negative stays as it is.
    zoFixFontHeight(Fixed.get());
    EXPECT_EQ(Fixed->GetHeight(), -9);
}

TEST(SharedCanvases, MeasureOnAOnePixelBitmapAndServeFontHeights)
{
    // One shared canvas is returned on each call, so the test does not delete it.
    TZOLMeasureCanvas* Canvas = zoMeasureCanvas();
    EXPECT_EQ(zoMeasureCanvas(), Canvas);
    BITMAP Bitmap;
    ASSERT_EQ(GetObject(GetCurrentObject(Canvas->GetHandle(), OBJ_BITMAP), sizeof Bitmap, &Bitmap),
              Integer(sizeof Bitmap));
    EXPECT_EQ(Bitmap.bmWidth, 1);
    EXPECT_EQ(Bitmap.bmHeight, 1);
    // A cell height becomes an em height measured on it.
    const auto Font = DejaVu();
    // The positive 16 is a cell height; the negative result is the matching em height.
    EXPECT_LT(zoFontHeightToEmHeight(Font.get(), 16), 0);
    // The screen canvas reads the screen (black without windows) and draws nothing on it.
    TZOLScreenCanvas* Screen = zoScreenCanvas();
    ASSERT_NE(Screen->GetHandle(), nullptr);
    EXPECT_EQ(GetPixel(Screen->GetHandle(), 10, 10), 0u);
    Screen->GetBrush()->SetColor(clWhite);
    Screen->FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(GetPixel(Screen->GetHandle(), 10, 10), 0u);
    // Releasing gives up the handle but not the object: the next call returns the same canvas.
    Screen->Release();
    EXPECT_EQ(zoScreenCanvas(), Screen);
}

} // namespace
