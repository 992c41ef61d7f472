/*
 * Checks DrawText and its variants by measurement rather than by fixed pixel values. TDrawBitmap
 * keeps a bitmap, a context and a selected font together; its helpers either draw, or run the same
 * layout with DT_CALCRECT and hand back the rectangle. Expected sizes come from the text extent
 * and line height of that same font, so the tests hold whatever its exact metrics are. Where
 * placement matters, an opaque background turns each line into a solid block whose edges can be
 * found.
 */
#include "Graphics.DrawText.h"

#include "Graphics.Text.h"
#include "GraphicsTestBitmap.h"
#include "GraphicsTestFonts.h"

#include <gtest/gtest.h>

namespace {

// The alpha bytes differ on purpose: the bitmap starts with 0xFF there, while colours drawn
// through a context are written with zero.
constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Yellow = 0x00FFFF00;

// DejaVu Sans at -14 selected, black text; an opaque yellow background shows each line's cell.
class TDrawBitmap : public TTestBitmap
{
public:
    // The base class is built first, so its context exists by the time the body selects the font.
    explicit TDrawBitmap(Integer Width = 200, Integer Height = 100, bool Opaque = false)
        : TTestBitmap(Width, Height, White), FFont(MakeFont({u"DejaVu Sans", -14}))
    {
        SelectObject(DC(), FFont.get());
        SetBkMode(DC(), Opaque ? OPAQUE : TRANSPARENT);
        SetBkColor(DC(), RGB(255, 255, 0));
    }
    // The font has to leave the context before FFont deletes it, because a selected object refuses
    // deletion. This body runs before the member and the base class are destroyed.
    ~TDrawBitmap() { SelectObject(DC(), GetStockObject(SYSTEM_FONT)); }

    // R is a copy, so a caller can pass a braced rectangle and never sees changes to it.
    Integer Draw(std::u16string_view Text, RECT R, Cardinal Format)
    {
        return DrawTextW(DC(), Text.data(), Integer(Text.size()), &R, Format);
    }
    // DT_CALCRECT writes the bounds into the local copy, which is then returned; nothing is drawn.
    RECT Calc(std::u16string_view Text, RECT R, Cardinal Format)
    {
        DrawTextW(DC(), Text.data(), Integer(Text.size()), &R, Format | DT_CALCRECT);
        return R;
    }
    // Measures the characters as given, without handling of "&", tabs or line breaks, which makes
    // it an independent yardstick for DrawText.
    Integer Width(std::u16string_view Text)
    {
        SIZE Size;
        GetTextExtentPoint32W(DC(), Text.data(), Integer(Text.size()), &Size);
        return Size.cx;
    }
    Integer LineHeight()
    {
        TEXTMETRICW M;
        GetTextMetricsW(DC(), &M);
        return M.tmHeight;
    }
    // The text shown, as DT_MODIFYSTRING writes it back.
    std::u16string Shown(std::u16string Text, Integer Width, Cardinal Format)
    {
        RECT R(0, 0, Width, 50);
        Text.resize(Text.size() + 4);
        DrawTextExW(DC(), Text.data(), Integer(Text.size() - 4), &R, Format | DT_MODIFYSTRING | DT_CALCRECT,
                    nullptr);
        return Text.substr(0, Text.find(u'\0'));
    }

private:
    TFontOwner FFont;
};

} // namespace

TEST(DrawText, CalcRectBoundsTheLines)
{
    TDrawBitmap B;
    const Integer H = B.LineHeight();
    EXPECT_EQ(B.Calc(u"Single", {10, 20, 10, 20}, 0), RECT(10, 20, 10 + B.Width(u"Single"), 20 + H));
    // "\r\n" counts as a single break, so this is three lines, not four, and the widest sets the
    // right edge.
    EXPECT_EQ(B.Calc(u"One\ntwo three\r\nx", {0, 0, 0, 0}, 0), RECT(0, 0, B.Width(u"two three"), 3 * H));
    // DT_SINGLELINE ignores the break and gives it no width, hence the extent of "Onetwo".
    EXPECT_EQ(B.Calc(u"One\ntwo", {0, 0, 0, 0}, DT_SINGLELINE), RECT(0, 0, B.Width(u"Onetwo"), H));
    // Wrapped at spaces to the width: each line fits, and the widest sets the right edge.
    const RECT Wrapped = B.Calc(u"The quick brown fox jumps over the lazy dog", {0, 0, 100, 0}, DT_WORDBREAK);
    EXPECT_LE(Wrapped.Right, 100);
    // The height must be a whole number of lines, at least four for this text.
    EXPECT_EQ(Wrapped.Bottom % H, 0);
    EXPECT_GE(Wrapped.Bottom / H, 4);
    // A word wider than the rectangle stays whole, unless the edit-control rule breaks it.
    const std::u16string Long = u"Supercalifragilistic";
    EXPECT_EQ(B.Calc(Long, {0, 0, 40, 0}, DT_WORDBREAK), RECT(0, 0, B.Width(Long), H));
    const RECT Broken = B.Calc(Long, {0, 0, 40, 0}, DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_LE(Broken.Right, 40);
    EXPECT_GT(Broken.Bottom, 2 * H);
    // Margins of DrawTextExW sit inside the rectangle.
    RECT R(0, 0, 0, 0);
    DRAWTEXTPARAMS Params;
    Params.iLeftMargin = 3;
    Params.iRightMargin = 5;
    std::u16string Text = u"Margins";
    // The length -1 has the call find the terminating zero itself. The rectangle grows by both
    // margins: 3 + 5 = 8 pixels beside the text.
    EXPECT_EQ(DrawTextExW(B.DC(), Text.data(), -1, &R, DT_CALCRECT, &Params), H);
    EXPECT_EQ(R.Right, 8 + B.Width(u"Margins"));
    EXPECT_EQ(Params.uiLengthDrawn, 7u);
    EXPECT_EQ(B.Draw(u"", {0, 0, 10, 10}, 0), 0);
}

TEST(DrawText, AlignmentAndVerticalPlacement)
{
    struct TCase
    {
        Cardinal Format;
        char Horizontal; // l, c, r
        // The last case asks for DT_BOTTOM without DT_SINGLELINE, so the vertical flag has no
        // effect and the text stays at the top.
        char Vertical;   // t, c, b
    } Cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, 'l', 't'},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 'c', 'c'},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 'r', 'b'},
        {DT_CENTER | DT_BOTTOM, 'c', 't'},
    };
    for (const TCase& Case : Cases) {
        TDrawBitmap B(200, 100, true);
        // A box 180 wide and 80 high, from which the centred positions below are worked out.
        const RECT R(10, 10, 190, 90);
        const Integer W = B.Width(u"Placed"), H = B.LineHeight();
        const Integer Answer = B.Draw(u"Placed", R, Case.Format);
        const Integer Left = Case.Horizontal == 'l'   ? 10
                             : Case.Horizontal == 'r' ? 190 - W
                                                      : 10 + (180 - W) / 2;
        const Integer Top = Case.Vertical == 't' ? 10 : Case.Vertical == 'b' ? 90 - H : 10 + (80 - H) / 2;
        // Because the background is opaque, the inked box is the full cell of width W and height
        // H, not the outline of the letters.
        EXPECT_EQ(B.InkBox(White), TRect(Left, Top, Left + W, Top + H)) << Case.Format;
        EXPECT_EQ(B.At(Left, Top), Yellow);
        // With DT_VCENTER or DT_BOTTOM on one line the answer is the text's bottom from the top.
        EXPECT_EQ(Answer, Top - 10 + H);
    }
}

TEST(DrawText, ClippingTabsAndEditControlLines)
{
    // The same text and box twice: without DT_NOCLIP nothing may be drawn at or past column 40,
    // with it the text runs on.
    TDrawBitmap Clipped;
    Clipped.Draw(u"Clipped to the box", {10, 10, 40, 40}, 0);
    EXPECT_LE(Clipped.InkBox(White).Right, 40);
    TDrawBitmap Free;
    Free.Draw(u"Clipped to the box", {10, 10, 40, 40}, DT_NOCLIP);
    EXPECT_GT(Free.InkBox(White).Right, 40);

    TDrawBitmap Tabs(200, 40, true);
    TEXTMETRICW M;
    GetTextMetricsW(Tabs.DC(), &M);
    // A tab stop lies every 8 average character widths. "a" is narrower than that, so "b" starts
    // exactly at the first stop.
    EXPECT_EQ(Tabs.Calc(u"a\tb", {0, 0, 0, 0}, DT_EXPANDTABS).Right, 8 * M.tmAveCharWidth + Tabs.Width(u"b"));
    Tabs.Draw(u"a\tb", {0, 0, 200, 40}, DT_EXPANDTABS);
    // The background covers "a" and "b" apart; the tab between them is not filled.
    EXPECT_EQ(Tabs.At(8 * M.tmAveCharWidth, 2), Yellow);
    EXPECT_EQ(Tabs.At(8 * M.tmAveCharWidth - 1, 2), White);

    TDrawBitmap Lines(200, 100, true);
    const Integer H = Lines.LineHeight();
    // The rectangle has room for two and a half lines. DT_EDITCONTROL leaves out a line that would
    // show only in part, so the third is neither drawn nor counted.
    EXPECT_EQ(Lines.Draw(u"one\ntwo\nthree", {0, 0, 200, H * 2 + H / 2}, DT_EDITCONTROL), 2 * H);
    EXPECT_EQ(Lines.InkBox(White).Bottom, 2 * H);
}

TEST(DrawText, Ellipses)
{
    TDrawBitmap B;
    const std::u16string Text = u"A long caption that does not fit";
    const std::u16string End = B.Shown(Text, 80, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_TRUE(End.ends_with(u"\u2026"));
    // Without its last character, the ellipsis, the result must be an unchanged beginning of the
    // text.
    EXPECT_TRUE(Text.starts_with(End.substr(0, End.size() - 1)));
    EXPECT_LE(B.Width(End), 80);
    // One more character would not have fitted.
    EXPECT_GT(B.Width(Text.substr(0, End.size()) + u"\u2026"), 80);
    // Even when the ellipsis alone is wider than the box, it is still shown.
    EXPECT_EQ(B.Shown(Text, 3, DT_SINGLELINE | DT_END_ELLIPSIS), u"\u2026");
    EXPECT_EQ(B.Shown(u"Fits", 80, DT_SINGLELINE | DT_END_ELLIPSIS), u"Fits");
    // The calculated rectangle follows the shortened text, not the full one.
    EXPECT_EQ(B.Calc(Text, {0, 0, 80, 0}, DT_SINGLELINE | DT_END_ELLIPSIS).Right, B.Width(End));

    const std::u16string Path = u"/home/someone/projects/skins/Default.ovix";
    // DT_PATH_ELLIPSIS keeps the last path part with its separator and cuts what comes before it.
    // Both "/" and "\" count as separators; text with neither, as in the alphabet below, is cut in
    // the middle and keeps both ends.
    const std::u16string Shortened = B.Shown(Path, 140, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_TRUE(Shortened.ends_with(u"\u2026/Default.ovix")) << UTF8Encode(Shortened);
    const size_t Head = Shortened.find(u'\u2026');
    EXPECT_GT(Head, 0u);
    EXPECT_EQ(Shortened.substr(0, Head), Path.substr(0, Head));
    EXPECT_LE(B.Width(Shortened), 140);
    const std::u16string Windows =
        B.Shown(u"C:\\Users\\Someone\\Music\\Track.mp3", 120, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_TRUE(Windows.ends_with(u"\u2026\\Track.mp3")) << UTF8Encode(Windows);
    const std::u16string Middle =
        B.Shown(u"abcdefghijklmnopqrstuvwxyz", 90, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_TRUE(Middle.starts_with(u"abc") && Middle.ends_with(u"xyz")) << UTF8Encode(Middle);

    // Wrapped text: the end ellipsis cuts the last line that the rectangle shows.
    TDrawBitmap Wrapped(200, 100, true);
    const Integer H = Wrapped.LineHeight();
    const std::u16string Story = u"one two three four five six seven eight nine ten";
    // Two lines fit the height exactly, so the answer is 2 * H although the story would need more.
    EXPECT_EQ(Wrapped.Draw(Story, {0, 0, 70, 2 * H}, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS), 2 * H);
    Wrapped.WritePng("DrawTextWrappedEllipsis", 4);
    // A word that is too wide is cut by the word ellipsis on any line.
    EXPECT_LE(B.Calc(u"Supercalifragilistic and more", {0, 0, 60, 0}, DT_WORDBREAK | DT_WORD_ELLIPSIS).Right,
              60);
}

TEST(DrawText, Prefixes)
{
    TDrawBitmap B;
    // The "&" marks the next character and takes no width itself; "&&" gives one visible "&".
    EXPECT_EQ(B.Calc(u"&File", {0, 0, 0, 0}, 0).Right, B.Width(u"File"));
    EXPECT_EQ(B.Calc(u"&File", {0, 0, 0, 0}, DT_NOPREFIX).Right, B.Width(u"&File"));
    EXPECT_EQ(B.Calc(u"Save && close", {0, 0, 0, 0}, 0).Right, B.Width(u"Save & close"));

    // Returns the bitmap on the heap so that a caller can take several readings from one drawing.
    // The text starts at (5, 5), which the column checks below rely on.
    const auto Draw = [](std::u16string_view Text, Cardinal Format) {
        auto Bitmap = std::make_unique<TDrawBitmap>(100, 30);
        Bitmap->Draw(Text, {5, 5, 100, 30}, Format);
        return Bitmap;
    };
    const TRect Plain = Draw(u"File", 0)->InkBox(White);
    const auto Underlined = Draw(u"&File", 0);
    const TRect WithLine = Underlined->InkBox(White);
    // The underline reaches lower than any part of the letters in "File", so the lowest inked row
    // holds nothing but the line.
    EXPECT_GT(WithLine.Bottom, Plain.Bottom);
    // The line runs under the "F" alone.
    const std::string Row = Underlined->Picture(White, 0)[size_t(WithLine.Bottom - 1)];
    // Column 5 is the left edge of the text, and the line must end before the "F" does.
    EXPECT_EQ(Row.find_first_not_of('.'), size_t(5));
    EXPECT_LT(Row.find_last_not_of('.'), size_t(5 + B.Width(u"F")));
    EXPECT_EQ(Draw(u"&File", DT_HIDEPREFIX)->InkBox(White), Plain);
    const TRect Only = Draw(u"&File", DT_PREFIXONLY)->InkBox(White);
    // Equal heights here mean equal bottoms: the line drawn alone sits where it sits under the
    // text.
    EXPECT_EQ(Only.Height(), WithLine.Bottom - Only.Top);
    EXPECT_LE(Only.Height(), 2);
    Underlined->WritePng("DrawTextPrefix", 4);
}

TEST(DrawText, RightToLeftReadingAndBadArguments)
{
    TDrawBitmap B;
    // The reading direction may reorder the words but must not change their total width.
    EXPECT_EQ(B.Calc(u"abc שלום", {0, 0, 0, 0}, DT_RTLREADING).Right,
              B.Calc(u"abc שלום", {0, 0, 0, 0}, 0).Right);
    EXPECT_GT(B.Draw(u"abc שלום", {0, 0, 200, 40}, DT_RTLREADING | DT_RIGHT), 0);
    // A null rectangle, context or text is answered with 0.
    EXPECT_EQ(DrawTextW(B.DC(), u"x", 1, nullptr, 0), 0);
    RECT R(0, 0, 10, 10);
    EXPECT_EQ(DrawTextW(nullptr, u"x", 1, &R, 0), 0);
    EXPECT_EQ(DrawTextW(B.DC(), static_cast<const Char*>(nullptr), 3, &R, 0), 0);
    // A read-only text is never written to.
    const Char Constant[] = u"A caption too long for this";
    // The box is only 10 pixels wide, so the text certainly needs an ellipsis, and DT_MODIFYSTRING
    // asks for it to be written back. Writing into this const array would be undefined behaviour.
    EXPECT_GT(DrawTextW(B.DC(), Constant, -1, &R, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING), 0);
    EXPECT_EQ(std::u16string(Constant), u"A caption too long for this");
}
