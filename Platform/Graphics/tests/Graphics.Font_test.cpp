/*
 * Checks TFont's defaults, its size arithmetic, its change events and GDI handle, and then a
 * canvas that draws with it. Setters change the font's data and fire OnChange, and GetHandle turns
 * that data into an HFONT that is kept until the next change. The canvas test measures the same
 * HFONT on a DC of its own and expects the canvas to agree.
 */
#include "Graphics.Font.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Text.h"

#include <gtest/gtest.h>

namespace {

struct TChangeCounter
{
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

} // namespace

TEST(Font, StartsFromTheDefaultFontData)
{
    TFont Font;
    EXPECT_EQ(Font.GetName(), DefaultFontName());
    EXPECT_EQ(Font.GetHeight(), DefaultFontHeight);
    EXPECT_EQ(Font.GetSize(), 8);
    EXPECT_EQ(Font.GetColor(), clWindowText);
    EXPECT_EQ(Font.GetCharset(), DEFAULT_CHARSET);
    EXPECT_EQ(Font.GetPitch(), TFontPitch::fpDefault);
    EXPECT_EQ(Font.GetQuality(), TFontQuality::fqDefault);
    EXPECT_EQ(Font.GetPixelsPerInch(), 96);
    EXPECT_TRUE(Font.GetStyle().IsEmpty());

    // This is a reference to data shared by all fonts created later, so the edit reaches the TFont
    // made below. The saved copy must be put back, or other tests would start from the changed
    // defaults.
    TFontData& Defaults = DefFontData();
    const TFontData Saved = Defaults;
    Defaults.Name = u"DejaVu Serif";
    Defaults.Height = -15;
    TFont Changed;
    EXPECT_EQ(Changed.GetName(), u"DejaVu Serif");
    EXPECT_EQ(Changed.GetHeight(), -15);
    Defaults = Saved;
}

TEST(Font, SizeAndHeightConvertAtThePixelsPerInch)
{
    TFont Font;
    // Height is -size * pixels per inch / 72, here -(9 * 96 / 72) = -12.
    Font.SetSize(9);
    EXPECT_EQ(Font.GetHeight(), -12);
    // A new resolution leaves the height alone and changes the size: 12 * 72 / 120 = 7.2, which
    // becomes 7.
    Font.SetPixelsPerInch(120);
    EXPECT_EQ(Font.GetSize(), 7);
    Font.SetSize(9);
    EXPECT_EQ(Font.GetHeight(), -15);
    // The signs are opposite, so a positive height reads back as a negative size: 20 * 72 / 120 =
    // 12, hence -12.
    Font.SetHeight(20);
    EXPECT_EQ(Font.GetSize(), -12);

    // Assigning keeps the point size when the two fonts' pixels an inch differ.
    TFont Screen;
    // At 96 pixels per inch this is 16 * 72 / 96 = 12 points. At 144 the same 12 points need a
    // height of -24.
    Screen.SetHeight(-16);
    TFont Large;
    Large.SetPixelsPerInch(144);
    Large.Assign(&Screen);
    EXPECT_EQ(Large.GetSize(), 12);
    EXPECT_EQ(Large.GetHeight(), -24);
    EXPECT_EQ(Large.GetPixelsPerInch(), 144);
}

TEST(Font, ChangesNotifyOnceAndMakeANewHandle)
{
    TFont Font;
    TChangeCounter Counter;
    Font.OnChange = TNotifyEvent(&Counter, &TChangeCounter::Changed);
    Font.SetName(u"DejaVu Sans Mono");
    Font.SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline});
    Font.SetOrientation(900);
    Font.SetQuality(TFontQuality::fqNonAntialiased);
    Font.SetPitch(TFontPitch::fpFixed);
    Font.SetColor(clRed);
    // One notification for each of the six setters above. Setting the same colour again must not
    // add another.
    EXPECT_EQ(Counter.Count, 6);
    Font.SetColor(clRed);
    Font.SetName(u"");
    EXPECT_EQ(Counter.Count, 6);

    LOGFONTW Log;
    ASSERT_EQ(GetObject(Font.GetHandle(), sizeof Log, &Log), Integer(sizeof Log));
    EXPECT_EQ(std::u16string(Log.lfFaceName), u"DejaVu Sans Mono");
    EXPECT_EQ(Log.lfHeight, DefaultFontHeight);
    EXPECT_EQ(Log.lfWeight, FW_BOLD);
    EXPECT_TRUE(Log.lfItalic && Log.lfUnderline && !Log.lfStrikeOut);
    // The angle is in tenths of a degree, so 900 is a quarter turn, and the one orientation goes
    // into both fields.
    EXPECT_EQ(Log.lfEscapement, 900);
    EXPECT_EQ(Log.lfOrientation, 900);
    EXPECT_EQ(Log.lfQuality, NONANTIALIASED_QUALITY);
    EXPECT_EQ(Log.lfPitchAndFamily, FIXED_PITCH);
    const HFONT First = Font.GetHandle();
    EXPECT_EQ(Font.GetHandle(), First);
    // The change deletes the old GDI object, which is why its type reads as 0 afterwards. A handle
    // from GetHandle must therefore not be kept across a change.
    Font.SetHeight(-20);
    EXPECT_EQ(GetObjectType(First), 0u);

    TFont Copy;
    // The copy gets its properties by reading them back from the GDI object, the reverse of
    // GetHandle.
    Copy.SetHandle(Font.GetHandle());
    EXPECT_EQ(Copy.GetName(), u"DejaVu Sans Mono");
    EXPECT_EQ(Copy.GetHeight(), -20);
    EXPECT_EQ(Copy.GetStyle(), Font.GetStyle());
    EXPECT_EQ(Copy.GetOrientation(), 900);
    EXPECT_EQ(Copy.GetQuality(), TFontQuality::fqNonAntialiased);
    EXPECT_EQ(Copy.GetPitch(), TFontPitch::fpFixed);
}

TEST(Font, TheCanvasWritesWithItsFontAndBrush)
{
    TBitmap Bitmap;
    Bitmap.SetSize(120, 30);
    TCanvas* Canvas = Bitmap.GetCanvas();
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->FillRect(TRect(0, 0, 120, 30));
    Canvas->GetFont()->SetName(u"DejaVu Sans");
    Canvas->GetFont()->SetHeight(-14);
    Canvas->GetFont()->SetColor(clBlue);

    // The expected size comes from a separate DC, so the canvas is not checked against itself.
    SIZE Expected;
    HDC Measure = CreateCompatibleDC(nullptr);
    SelectObject(Measure, Canvas->GetFont()->GetHandle());
    GetTextExtentPoint32W(Measure, u"Canvas", 6, &Expected);
    DeleteDC(Measure);
    EXPECT_EQ(Canvas->TextExtent(u"Canvas"), TSize(Expected.cx, Expected.cy));
    EXPECT_EQ(Canvas->TextWidth(u"Canvas"), Expected.cx);

    // A clear brush leaves the background; TextOut ends with the pen after the text.
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    Canvas->TextOut(4, 2, u"Canvas");
    EXPECT_EQ(Canvas->GetPenPos(), TPoint(4 + Expected.cx, 2));
    bool Blue = false;
    // The mask drops the alpha byte. One pure blue pixel is enough, as smoothed glyph edges may be
    // mixed with the white.
    for (Integer Y = 0; Y < 30; ++Y)
        for (Integer X = 0; X < 120; ++X)
            Blue |= (Bitmap.ScanLine(Y)[X] & 0xFFFFFF) == 0x0000FF;
    EXPECT_TRUE(Blue);
    // The corner of the text cell, which a solid brush would have painted over.
    EXPECT_EQ(Bitmap.ScanLine(2)[4] & 0xFFFFFF, 0xFFFFFFu);

    // TextRect with a solid brush fills the rectangle and writes only within it.
    Canvas->GetBrush()->SetColor(clYellow);
    // The text starts at 50, left of the rectangle, so its beginning is cut off. The right edge is
    // exclusive: column 60 is filled and column 80 stays white.
    Canvas->TextRect(TRect(60, 0, 80, 30), 50, 5, u"Clip");
    EXPECT_EQ(Bitmap.ScanLine(0)[60] & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(Bitmap.ScanLine(0)[80] & 0xFFFFFF, 0xFFFFFFu);
    // A font change reaches the next call.
    Canvas->GetFont()->SetHeight(-28);
    EXPECT_GT(Canvas->TextHeight(u"Canvas"), Expected.cy);
}
