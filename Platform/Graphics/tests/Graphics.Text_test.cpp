/*
 * Checks text measuring, font choice and text drawing, mostly by comparing two ways to the same
 * result. Metrics, extents and shaped runs are held against Pango itself; drawn text is held
 * against measured cells, or against a second bitmap written by another route. TTextBitmap
 * supplies a white bitmap with a font selected, and its ink box shows which pixels a call touched.
 * The tests that ask the text engine for layouts directly hold its lock while they use the
 * references it returns. Fonts are taken out of a device context before they are deleted.
 */
#include "Graphics.Text.h"

#include "Graphics.Blits.h"
#include "Graphics.Drawing.h"
#include "Graphics.Regions.h"
#include "GraphicsTestBitmap.h"
#include "GraphicsTestFonts.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace GraphicsDetail;

namespace {

// The alpha byte is set as well. Text is written with alpha zero, so a touched pixel differs from
// the background whatever its colour.
constexpr uint32_t White = 0xFFFFFFFF;

// A bitmap with a font selected, black text on white, transparent background unless asked.
class TTextBitmap : public TTestBitmap
{
public:
    TTextBitmap(Integer Width, Integer Height, const TFontSpec& Spec = {})
        : TTestBitmap(Width, Height, White), Font(MakeFont(Spec))
    {
        SelectObject(DC(), Font.get());
        SetBkMode(DC(), TRANSPARENT);
    }
    // This body runs before the Font member is destroyed, so the context has let go of the font by
    // the time its owner releases it.
    ~TTextBitmap() { SelectObject(DC(), GetStockObject(SYSTEM_FONT)); }

    void Out(Integer X, Integer Y, std::u16string_view Text)
    {
        EXPECT_TRUE(TextOutW(DC(), X, Y, Text.data(), Integer(Text.size())));
    }

    TFontOwner Font;
};

// The size is in pixels: cx is the advance of the whole text and cy the height of the font's cell,
// not the box of the ink.
SIZE Extent(HDC DC, std::u16string_view Text)
{
    SIZE Size{};
    EXPECT_TRUE(GetTextExtentPoint32W(DC, Text.data(), Integer(Text.size()), &Size));
    return Size;
}

TEXTMETRICW Metrics(HDC DC)
{
    TEXTMETRICW M;
    EXPECT_TRUE(GetTextMetricsW(DC, &M));
    return M;
}

} // namespace

// ---- Metrics and extents ----

TEST(TextMetrics, MatchPangosMetricsOfTheDejaVuFaces)
{
    const TFontSpec Specs[] = {
        {u"DejaVu Sans", -11},
        {u"DejaVu Sans", -16},
        {u"DejaVu Sans", -32, FW_BOLD},
        {u"DejaVu Serif", -13},
        {u"DejaVu Serif", -20, FW_NORMAL, true},
        {u"DejaVu Sans Mono", -12},
        {u"DejaVu Sans Mono", -24, FW_BOLD, true},
    };
    for (const TFontSpec& Spec : Specs) {
        SCOPED_TRACE(UTF8Encode(Spec.Face) + " " + std::to_string(Spec.Height));
        TTextBitmap Bitmap(4, 4, Spec);
        const TEXTMETRICW M = Metrics(Bitmap.DC());
        // A negative height asks for an em of that many pixels, so the sign is turned for Pango:
        // -16 becomes 16.
        const TPangoReference Pango(UTF8Encode(Spec.Face), -Spec.Height, Spec.Weight, Spec.Italic);
        EXPECT_EQ(M.tmAscent, Pango.Ascent());
        EXPECT_EQ(M.tmDescent, Pango.Descent());
        EXPECT_EQ(M.tmHeight, M.tmAscent + M.tmDescent);
        // Internal leading is the cell height less the em. Spec.Height is negative, so adding it
        // subtracts the em: with a height of -16 and a cell of 19 the leading is 3.
        EXPECT_EQ(M.tmInternalLeading, M.tmHeight + Spec.Height);
        EXPECT_EQ(M.tmExternalLeading, 0);
        EXPECT_EQ(M.tmWeight, Spec.Weight);
        EXPECT_EQ(M.tmItalic != 0, Spec.Italic);
        const bool Mono = std::u16string_view(Spec.Face).ends_with(u"Mono");
        // The flag's meaning is the reverse of its name: TMPF_FIXED_PITCH is set for a variable
        // pitch font and clear for a monospaced one.
        EXPECT_EQ((M.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, Mono);
        // The average is the font's own figure; a monospaced face's is its one advance.
        if (Mono) {
            EXPECT_EQ(M.tmAveCharWidth, Pango.Width("M"));
        }
        EXPECT_GT(M.tmAveCharWidth, 0);
        EXPECT_GE(M.tmMaxCharWidth, Pango.Width("W"));
    }
}

TEST(TextMetrics, APositiveHeightIsTheCellHeight)
{
    for (Integer Height = 8; Height <= 48; Height += 5) {
        TTextBitmap Bitmap(4, 4, {u"DejaVu Sans", Height});
        const TEXTMETRICW M = Metrics(Bitmap.DC());
        // The font chosen must fit into the cell asked for and may fall short of it by one pixel
        // at most, as ascent and descent are whole pixels.
        EXPECT_LE(M.tmHeight, Height);
        EXPECT_GE(M.tmHeight, Height - 1);
        // The em is what is left once the internal leading is taken off the cell.
        TTextBitmap Em(4, 4, {u"DejaVu Sans", -(M.tmHeight - M.tmInternalLeading)});
        EXPECT_NEAR(Metrics(Em.DC()).tmHeight, M.tmHeight, 1) << Height;
    }
}

TEST(TextExtents, MatchPangoForTheSameText)
{
    // The samples cover kerning, ligatures, Cyrillic, accents, a character outside the basic
    // plane, right-to-left text and digits.
    const char* Texts[] = {"Hello, World", "AVAT Wolf",    "office ffi", "Привет мир",
                           "naïve café",   "a\U0001F600b", "שלום",       "1234567890"};
    for (const char16_t* Face : {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono"})
        for (const Integer Height : {-11, -17}) {
            TTextBitmap Bitmap(4, 4, {Face, Height});
            const TPangoReference Pango(UTF8Encode(Face), -Height);
            const Integer CellHeight = Metrics(Bitmap.DC()).tmHeight;
            for (const char* Text : Texts) {
                const SIZE Size = Extent(Bitmap.DC(), UTF8ToString(Text));
                EXPECT_EQ(Size.cx, Pango.Width(Text)) << Text;
                // The height comes from the font and not from the text, so it is the same for a
                // sample that needs a fallback font.
                EXPECT_EQ(Size.cy, CellHeight);
            }
        }
}

TEST(TextExtents, PartialExtentsFollowPangosBoundariesAndShareSurrogatePairs)
{
    TTextBitmap Bitmap(4, 4, {u"DejaVu Sans", -15});
    const TPangoReference Pango("DejaVu Sans", 15);
    const std::string Utf8 = "AVAT Wolf";
    const UnicodeString Text = UTF8ToString(Utf8);
    Integer Dx[16], Fit = -1;
    SIZE Size;
    // Without a pointer for the count the limit plays no part, and Dx receives the running extent
    // after each UTF-16 unit.
    ASSERT_TRUE(
        GetTextExtentExPointW(Bitmap.DC(), Text.data(), Integer(Text.size()), -1, nullptr, Dx, &Size));
    // Dx[I] is the extent after I + 1 characters. The text is plain ASCII, so an index into the
    // UTF-8 string and one into the UTF-16 string mean the same character.
    for (size_t I = 0; I < Text.size(); ++I)
        EXPECT_EQ(Dx[I], Pango.Boundary(Utf8, Integer(I + 1))) << I;
    EXPECT_EQ(Size.cx, Dx[Text.size() - 1]);

    // What fits: every character whose extent is within the limit.
    ASSERT_TRUE(
        GetTextExtentExPointW(Bitmap.DC(), Text.data(), Integer(Text.size()), Dx[3], &Fit, Dx, &Size));
    // The limit is inclusive: the fourth character ends exactly at Dx[3] and still fits. One pixel
    // less leaves three, and a limit of zero leaves none.
    EXPECT_EQ(Fit, 4);
    ASSERT_TRUE(GetTextExtentExPointW(Bitmap.DC(), Text.data(), Integer(Text.size()), Dx[3] - 1, &Fit,
                                      nullptr, &Size));
    EXPECT_EQ(Fit, 3);
    ASSERT_TRUE(
        GetTextExtentExPointW(Bitmap.DC(), Text.data(), Integer(Text.size()), 0, &Fit, nullptr, &Size));
    EXPECT_EQ(Fit, 0);

    // A surrogate pair: both units have the extent after the character; a ligature shares its advance.
    const UnicodeString Pair = u"a\U0001F600b";
    // Four units: a, the two halves of the pair, and b. Dx[1] and Dx[2] must agree, so that a
    // caret placed between the halves does not land inside the character.
    ASSERT_TRUE(GetTextExtentExPointW(Bitmap.DC(), Pair.data(), 4, -1, nullptr, Dx, &Size));
    EXPECT_LT(Dx[0], Dx[1]);
    EXPECT_EQ(Dx[1], Dx[2]);
    EXPECT_LT(Dx[2], Dx[3]);
    const UnicodeString Ligature = u"\uFB03x"; // one "ffi" character, then x
    ASSERT_TRUE(GetTextExtentExPointW(Bitmap.DC(), Ligature.data(), 2, -1, nullptr, Dx, &Size));
    EXPECT_EQ(Dx[1], Size.cx);
}

TEST(TextExtents, EmptyControlAndBadArguments)
{
    TTextBitmap Bitmap(4, 4);
    EXPECT_EQ(Extent(Bitmap.DC(), u"").cx, 0);
    EXPECT_EQ(Extent(Bitmap.DC(), u"\t\r\n").cx, 0);
    // Control characters take no room and do not break the line, so the letters on both sides
    // measure as if they stood next to each other.
    EXPECT_EQ(Extent(Bitmap.DC(), u"a\nb").cx, Extent(Bitmap.DC(), u"ab").cx);
    SIZE Size;
    EXPECT_FALSE(GetTextExtentPoint32W(Bitmap.DC(), nullptr, 3, &Size));
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, u"a", 1, &Size));
    EXPECT_FALSE(GetTextExtentPoint32W(Bitmap.DC(), u"a", -1, &Size));
    // A lone surrogate is measured as a replacement character.
    EXPECT_GT(Extent(Bitmap.DC(), u"\xD800").cx, 0);
}

TEST(TextFonts, UnknownFamiliesFallBackAsGdiDoes)
{
    const std::u16string Sample = u"Fallback sample 123";
    // Measures the sample in the font the record describes. The bitmap's own font is selected
    // again before the temporary one is deleted, as a font must not be deleted while a context
    // uses it.
    const auto Width = [&](const LOGFONTW& Log) {
        TTextBitmap Bitmap(4, 4);
        HFONT Font = CreateFontIndirectW(&Log);
        SelectObject(Bitmap.DC(), Font);
        const Integer W = Extent(Bitmap.DC(), Sample).cx;
        SelectObject(Bitmap.DC(), Bitmap.Font.get());
        DeleteObject(Font);
        return W;
    };
    LOGFONTW Unknown = LogFontOf({u"No Such Family", -14});
    const Integer Sans = Width(LogFontOf({u"DejaVu Sans", -14}));
    EXPECT_EQ(Width(Unknown), Sans);
    EXPECT_EQ(Width(LogFontOf({u"", -14})), Sans);
    EXPECT_EQ(Width(LogFontOf({u"dejavu sans", -14})), Sans);
    // The pitch and family bits steer the choice when the face name is not found: fixed pitch
    // leads to the monospaced face, and the roman family to the serif one.
    Unknown.lfPitchAndFamily = FIXED_PITCH;
    EXPECT_EQ(Width(Unknown), Width(LogFontOf({u"DejaVu Sans Mono", -14})));
    Unknown.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    EXPECT_EQ(Width(Unknown), Width(LogFontOf({u"DejaVu Serif", -14})));
    EXPECT_EQ(UTF8Encode(DefaultFontName()), "DejaVu Sans");

    // The record comes back as it was given; a context without a font measures with the default one.
    const TFontOwner Font = MakeFont({u"No Such Family", -14, FW_BOLD});
    LOGFONTW Back;
    // GetObject returns the record the font was made from and not the face it fell back to, so the
    // unknown name and the weight survive.
    ASSERT_EQ(GetObject(Font.get(), sizeof Back, &Back), Integer(sizeof Back));
    EXPECT_EQ(std::u16string(Back.lfFaceName), u"No Such Family");
    EXPECT_EQ(Back.lfWeight, FW_BOLD);
    EXPECT_EQ(GetObjectType(Font.get()), OBJ_FONT);
    TTestBitmap Plain(4, 4);
    const TFontOwner Default = MakeFont({u"DejaVu Sans", DefaultFontHeight});
    // Both contexts must measure alike: Plain never had a font selected, while this one has the
    // default face and height selected explicitly.
    TTextBitmap WithDefault(4, 4, {u"DejaVu Sans", DefaultFontHeight});
    EXPECT_EQ(Extent(Plain.DC(), Sample).cx, Extent(WithDefault.DC(), Sample).cx);
}

TEST(TextFonts, RepeatedTextIsShapedOnce)
{
    TTextEngine& Engine = TTextEngine::Instance();
    // Held to the end of the test, since the layouts below are references into the engine's cache.
    const auto Lock = Engine.Lock();
    const std::shared_ptr<const TFontFace> Face = Engine.Face(LogFontOf({u"DejaVu Sans", -13}));
    EXPECT_EQ(Engine.Face(LogFontOf({u"DejaVu Sans", -13})), Face);
    const TTextLayout* First = &Engine.Layout(*Face, u"Cached label", false);
    // Copied now, because the layout behind First may be gone once the loop below has filled the
    // cache.
    const Integer Width = First->Width;
    // The same address shows that the cached layout was returned. The direction is part of the
    // key, so the right-to-left request must give another object.
    EXPECT_EQ(&Engine.Layout(*Face, u"Cached label", false), First);
    EXPECT_NE(&Engine.Layout(*Face, u"Cached label", true), First);
    // Beyond the cache's size the least recently used goes, and comes back shaped alike.
    for (size_t I = 0; I < TTextEngine::LayoutCacheSize; ++I)
        (void)Engine.Layout(*Face, UTF8ToString(std::to_string(I)), false);
    const TTextLayout& Again = Engine.Layout(*Face, u"Cached label", false);
    // Compared by width and not by address: a new layout could happen to be placed where the old
    // one was.
    EXPECT_EQ(Again.Width, Width);
    EXPECT_EQ(&Engine.Layout(*Face, u"Cached label", false), &Again);
}

// The engine lays a text out itself, as one unwrapped line: runs, glyphs and extents must be those of a
// Pango layout in single-paragraph mode, in both directions, with fallback fonts, controls and line
// separators.
TEST(TextFonts, ShapedTextMatchesASingleParagraphPangoLayout)
{
    // Besides plain text, the samples hold nothing at all, runs of spaces, control characters, the
    // two Unicode separators, combining marks, mixed directions, other scripts and zero-width
    // spaces.
    const char* Texts[] = {"",
                           "Label 12 - Artist, Title",
                           "AVAT office ffi",
                           "  spaces  ",
                           "\t\r\nline\x7f",
                           "one\u2028two\u2029three",
                           "naïve cafe\u0301 e\u0308\u0323",
                           "Hello שלום world עולם 123",
                           "مرحبا بالعالم 42 abc",
                           "a\U0001F600b \u4E2D\u6587 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
                           "\u200B\u200B"};
    TTextEngine& Engine = TTextEngine::Instance();
    const auto Lock = Engine.Lock();
    for (const TFontSpec& Spec : {TFontSpec{u"DejaVu Sans", -13}, TFontSpec{u"DejaVu Serif", -19, FW_BOLD}})
        for (const bool RightToLeft : {false, true})
            for (const char* Text : Texts) {
                const std::shared_ptr<const TFontFace> Face = Engine.Face(LogFontOf(Spec));
                const TTextLayout& Ours = Engine.Layout(*Face, UTF8ToString(Text), RightToLeft);
                // Built on the engine's own context for this antialiasing and direction, so that
                // both sides choose from the same fonts. The run comparison below checks font
                // pointers and depends on that.
                PangoLayout* Layout = pango_layout_new(Engine.Context(Face->Antialias, RightToLeft));
                // Otherwise Pango would take the base direction from the text and ignore the one
                // under test.
                pango_layout_set_auto_dir(Layout, FALSE);
                pango_layout_set_single_paragraph_mode(Layout, TRUE);
                pango_layout_set_font_description(Layout, Face->Description);
                // Pango is given the engine's UTF-8 and not the sample, so item offsets and
                // lengths count the same bytes on both sides.
                pango_layout_set_text(Layout, Ours.Utf8.data(), int(Ours.Utf8.size()));
                PangoRectangle Ink, Logical;
                pango_layout_get_extents(Layout, &Ink, &Logical);
                // As the first argument the rectangle is rounded outwards to whole pixels, so it
                // covers the ink completely. The logical width is instead rounded to the nearest
                // pixel.
                pango_extents_to_pixels(&Ink, nullptr);
                const std::string Case = std::string(Text) + (RightToLeft ? " (RTL)" : "");
                EXPECT_EQ(Ours.Width, PANGO_PIXELS(Logical.width)) << Case;
                // No runs, no ink: where an empty text's baseline would be is never asked.
                if (Ours.Runs.empty()) {
                    EXPECT_TRUE(Ours.Ink.IsEmpty() && Ink.width == 0) << Case;
                } else {
                    EXPECT_EQ(Ours.Ink, TRect(Ink.x, Ink.y, Ink.x + Ink.width, Ink.y + Ink.height)) << Case;
                    EXPECT_EQ(Ours.Baseline, PANGO_PIXELS(pango_layout_get_baseline(Layout))) << Case;
                }
                PangoLayoutLine* Line = pango_layout_get_line_readonly(Layout, 0);
                size_t Index = 0;
                for (GSList* Node = Line->runs; Node; Node = Node->next, ++Index) {
                    const auto* Run = static_cast<const PangoGlyphItem*>(Node->data);
                    // Stops the test before the next line would index past the engine's runs,
                    // should Pango have more of them.
                    ASSERT_LT(Index, Ours.Runs.size()) << Case;
                    const TGlyphRun& Mine = Ours.Runs[Index];
                    EXPECT_EQ(Mine.Item->offset, Run->item->offset) << Case;
                    EXPECT_EQ(Mine.Item->length, Run->item->length) << Case;
                    EXPECT_EQ(Mine.Item->analysis.font, Run->item->analysis.font) << Case;
                    EXPECT_EQ(Mine.Item->analysis.level, Run->item->analysis.level) << Case;
                    ASSERT_EQ(Mine.Glyphs->num_glyphs, Run->glyphs->num_glyphs) << Case;
                    for (int G = 0; G < Run->glyphs->num_glyphs; ++G) {
                        const PangoGlyphInfo &A = Mine.Glyphs->glyphs[G], &B = Run->glyphs->glyphs[G];
                        EXPECT_EQ(A.glyph, B.glyph) << Case;
                        EXPECT_EQ(A.geometry.width, B.geometry.width) << Case;
                        EXPECT_EQ(A.geometry.x_offset, B.geometry.x_offset) << Case;
                        EXPECT_EQ(A.geometry.y_offset, B.geometry.y_offset) << Case;
                        EXPECT_EQ(Mine.Glyphs->log_clusters[G], Run->glyphs->log_clusters[G]) << Case;
                    }
                }
                // Index now holds the number of Pango's runs. This catches extra runs on the
                // engine's side, which the loop would not visit.
                EXPECT_EQ(Index, Ours.Runs.size()) << Case;
                g_object_unref(Layout);
            }
}

// ---- Writing ----

TEST(TextOut, GlyphsTakeTheTextColourWithinTheCellAndAlphaZero)
{
    TTextBitmap Bitmap(120, 40, {u"DejaVu Sans", -20, FW_BOLD});
    SetTextColor(Bitmap.DC(), RGB(200, 0, 0));
    Bitmap.Out(10, 5, u"Hello");
    const SIZE Size = Extent(Bitmap.DC(), u"Hello");
    const TRect Ink = Bitmap.InkBox(White);
    EXPECT_GE(Ink.Left, 10);
    // Antialiasing may spill one pixel past the advance on the right, while the other three sides
    // stay within the cell.
    EXPECT_LE(Ink.Right, 10 + Size.cx + 1);
    EXPECT_GE(Ink.Top, 5);
    EXPECT_LE(Ink.Bottom, 5 + Size.cy);
    Integer Solid = 0, Partial = 0;
    for (Integer Y = 0; Y < Bitmap.Height; ++Y)
        for (Integer X = 0; X < Bitmap.Width; ++X) {
            const uint32_t P = Bitmap.At(X, Y);
            if (P == White) continue;
            EXPECT_EQ(P >> 24, 0u);
            // 200 is 0xC8, so full coverage of the text colour reads 0x00C80000. Any other touched
            // pixel is a blend at a glyph's edge, and both kinds must occur.
            Solid += P == 0x00C80000;
            Partial += P != 0x00C80000;
        }
    EXPECT_GT(Solid, 50);
    EXPECT_GT(Partial, 10);
    Bitmap.WritePng("TextOut");
}

// The coverage pixels are kept between calls: a larger, earlier text leaves nothing behind.
TEST(TextOut, AnEarlierLargerTextLeavesNoTrace)
{
    // Each call makes a bitmap of its own, so the coverage buffer is what the drawings share. The
    // same small text is drawn before and after a much larger one and must match pixel by pixel.
    const auto Draw = [](Integer AHeight, std::u16string_view AText) {
        auto Bitmap = std::make_unique<TTextBitmap>(200, 60, TFontSpec{u"DejaVu Sans", AHeight});
        Bitmap->Out(4, 4, AText);
        return Bitmap;
    };
    const auto First = Draw(-12, u"Small");
    (void)Draw(-40, u"WWWWWW");
    const auto Again = Draw(-12, u"Small");
    for (Integer Y = 0; Y < First->Height; ++Y)
        for (Integer X = 0; X < First->Width; ++X)
            ASSERT_EQ(First->At(X, Y), Again->At(X, Y)) << X << "," << Y;
}

TEST(TextOut, AlignmentPlacesTheOpaqueCell)
{
    struct TCase
    {
        // Left and Top hold codes, not distances. In Left, -1 means one width back and -2 half a
        // width; in Top, -1 means one height up and -2 one ascent.
        Cardinal Align;
        Integer Left,
            Top; // the cell's corner, relative to the reference point: W = width, H = height, A = ascent
    };
    const TCase Cases[] = {
        {TA_LEFT | TA_TOP, 0, 0},     {TA_RIGHT | TA_TOP, -1, 0},     {TA_CENTER | TA_TOP, -2, 0},
        {TA_LEFT | TA_BOTTOM, 0, -1}, {TA_LEFT | TA_BASELINE, 0, -2}, {TA_RIGHT | TA_BASELINE, -1, -2},
    };
    for (const TCase& Case : Cases) {
        TTextBitmap Bitmap(160, 80, {u"DejaVu Sans", -16});
        // An opaque background fills the cell from corner to corner, so the ink box gives the cell
        // itself and not just the glyphs.
        SetBkMode(Bitmap.DC(), OPAQUE);
        SetBkColor(Bitmap.DC(), RGB(0, 0, 255));
        // The call returns the alignment it replaces, and left and top together are zero.
        EXPECT_EQ(SetTextAlign(Bitmap.DC(), Case.Align), 0u);
        EXPECT_EQ(GetTextAlign(Bitmap.DC()), Case.Align);
        Bitmap.Out(80, 40, u"Cell");
        const SIZE Size = Extent(Bitmap.DC(), u"Cell");
        const TEXTMETRICW M = Metrics(Bitmap.DC());
        // Half the width is an integer division: a cell 31 wide, centred on 80, starts at 80 - 15
        // = 65.
        const Integer Left = 80 + (Case.Left == -1 ? -Size.cx : Case.Left == -2 ? -(Size.cx / 2) : 0);
        const Integer Top = 40 + (Case.Top == -1 ? -M.tmHeight : Case.Top == -2 ? -M.tmAscent : 0);
        EXPECT_EQ(Bitmap.InkBox(White), TRect(Left, Top, Left + Size.cx, Top + M.tmHeight)) << Case.Align;
        EXPECT_EQ(Bitmap.At(Left, Top), 0x000000FFu);
    }
}

TEST(TextOut, ClippingOpaqueRectanglesAndTheClipRegion)
{
    TTextBitmap Bitmap(100, 40, {u"DejaVu Sans", -20});
    SetBkColor(Bitmap.DC(), RGB(0, 255, 0));
    const RECT Box(20, 5, 50, 30);
    const std::u16string Text = u"Clipped text";
    // The text starts at x = 10, left of the box. The fill covers the box exactly and the glyphs
    // are cut to it, so the ink box equals the box.
    ASSERT_TRUE(ExtTextOutW(Bitmap.DC(), 10, 8, ETO_CLIPPED | ETO_OPAQUE, &Box, Text.data(),
                            Cardinal(Text.size()), nullptr));
    EXPECT_EQ(Bitmap.InkBox(White), Box);
    EXPECT_EQ(Bitmap.At(20, 5), 0x0000FF00u);

    TTextBitmap Clipped(100, 40, {u"DejaVu Sans", -20});
    IntersectClipRect(Clipped.DC(), 0, 0, 30, 40);
    SetBkMode(Clipped.DC(), OPAQUE);
    Clipped.Out(5, 5, Text);
    // The opaque cell starts at 5 and would run on past 30, so its right edge shows where the clip
    // region cut it.
    EXPECT_EQ(Clipped.InkBox(White).Right, 30);
    // An empty text still fills the opaque rectangle.
    TTextBitmap Empty(40, 40);
    ASSERT_TRUE(ExtTextOutW(Empty.DC(), 0, 0, ETO_OPAQUE, &Box, nullptr, 0, nullptr));
    // The box reaches to x = 50, but the bitmap is 40 wide, so the fill ends at 40.
    EXPECT_EQ(Empty.InkBox(White), TRect(20, 5, 40, 30));
}

TEST(TextOut, AdvancesGivenByDxPlaceEachCharacter)
{
    TTextBitmap Natural(120, 30, {u"DejaVu Sans Mono", -16});
    Natural.Out(0, 0, u"l");
    // A single letter gives the ink's place within its cell. The spread text must repeat it at 0,
    // 30 and 60.
    const TRect One = Natural.InkBox(White);
    TTextBitmap Spread(120, 30, {u"DejaVu Sans Mono", -16});
    const Integer Dx[] = {30, 30, 30};
    ASSERT_TRUE(ExtTextOutW(Spread.DC(), 0, 0, 0, nullptr, u"lll", 3, Dx));
    const std::vector<std::string> Rows = Spread.Picture(White, 0);
    for (const Integer Offset : {0, 30, 60}) {
        // The middle column of the letter's ink, moved by the advances before it. In Picture's
        // rows '.' stands for an untouched pixel, so one other mark in the column is enough.
        const Integer Column = One.Left + Offset + One.Width() / 2;
        bool Inked = false;
        for (Integer Y = One.Top; Y < One.Bottom; ++Y)
            Inked |= Rows[size_t(Y)][size_t(Column)] != '.';
        EXPECT_TRUE(Inked) << Offset;
    }
    EXPECT_LT(Spread.InkBox(White).Right, 60 + One.Right + 1);
    EXPECT_GT(Spread.InkBox(White).Right, 60 + One.Left);
}

TEST(TextOut, AnEscapementOf900TurnsTheTextUpwards)
{
    TFontSpec Spec{u"DejaVu Sans", -16};
    LOGFONTW Log = LogFontOf(Spec);
    // Angles are in tenths of a degree, so 900 is a quarter turn counter-clockwise.
    Log.lfEscapement = Log.lfOrientation = 900;
    TTextBitmap Bitmap(60, 120, Spec);
    HFONT Turned = CreateFontIndirectW(&Log);
    SelectObject(Bitmap.DC(), Turned);
    SetBkMode(Bitmap.DC(), OPAQUE);
    SetBkColor(Bitmap.DC(), RGB(255, 255, 0));
    Bitmap.Out(20, 110, u"Upwards");
    // The extent is measured along the baseline and does not turn with the text: cx is still the
    // length, which now runs upwards from y = 110.
    const SIZE Size = Extent(Bitmap.DC(), u"Upwards");
    // The cell turns about the reference point: its top edge now runs up the left side.
    EXPECT_EQ(Bitmap.InkBox(White), TRect(20, 110 - Size.cx, 20 + Size.cy, 110));
    Bitmap.WritePng("TextOutUpwards", 4);
    SelectObject(Bitmap.DC(), Bitmap.Font.get());
    DeleteObject(Turned);
}

// Strings apart, abutting, overhanging their cells, in right-to-left scripts, with a glyph no font has, in
// rows and out of order, under a moved origin and a clip region: one pass writes what one call a string
// writes.
TEST(PolyTextOut, WritesWhatExtTextOutWritesStringByString)
{
    struct TFace
    {
        // The four specs vary size, weight and slant, and Lines adds underline and strike-out,
        // which also have to agree between the two ways of writing.
        TFontSpec Spec;
        bool Lines;
    };
    const TFace Faces[] = {{{u"DejaVu Sans", -12}, false},
                           {{u"DejaVu Serif", -22, FW_BOLD, true}, false},
                           {{u"DejaVu Sans Mono", -14}, true},
                           {{u"DejaVu Sans", -30, FW_NORMAL, true}, false}};
    const std::u16string Words[] = {u"Label",  u"123",     u"-",       u"Artist,",  u"fff", u"jjj",
                                    u"Wolf",   u"T",       u"y",       u"\u05E9\u05DC\u05D5\u05DD",
                                    u"\u0645\u0631\u062D\u0628\u0627", u"a\U0010FFFDb", u"", u"  "};
    for (const TFace& Face : Faces) {
        SCOPED_TRACE(Face.Spec.Height);
        LOGFONTW Log = LogFontOf(Face.Spec);
        Log.lfUnderline = Log.lfStrikeOut = Face.Lines;
        const TFontOwner Font(CreateFontIndirectW(&Log));
        // The entries point into the strings of Words, which therefore has to outlive this list.
        std::vector<POLYTEXTW> Texts;
        Integer X = 2, Y = 2;
        // Between rounds X returns to the left edge and Y moves down by one and a half font
        // heights. The height is negative, so subtracting moves down: -12 gives 18 pixels.
        for (Integer Round = 0; Round < 3; ++Round, X = 2, Y -= Face.Spec.Height * 3 / 2)
            for (const std::u16string& Word : Words) {
                SIZE Size{};
                TTestBitmap Measure(1, 1);
                SelectObject(Measure.DC(), Font.get());
                GetTextExtentPoint32W(Measure.DC(), Word.data(), Integer(Word.size()), &Size);
                SelectObject(Measure.DC(), GetStockObject(SYSTEM_FONT));
                // A word that would pass x = 300 starts a new row instead, one cell lower.
                if (X + Size.cx > 300) {
                    X = 2;
                    Y += Size.cy;
                }
                // Every third cell abuts the one before; the last round runs from right to left.
                const Integer Left = Round == 2 ? 300 - X - Size.cx : X;
                // The clip rectangle loses Round pixels at the bottom, so the second and third
                // rounds also cut into the cells by one and two rows.
                Texts.push_back({Left, Y, Cardinal(Word.size()), Word.data(), ETO_CLIPPED,
                                 RECT(Left, Y, Left + Size.cx, Y + Size.cy - Round), nullptr});
                X += Size.cx + (Texts.size() % 3 == 0 ? 0 : 5);
            }
        const auto Write = [&](bool AOnePass) {
            auto Bitmap = std::make_unique<TTestBitmap>(320, 400, 0xFF203040u);
            SelectObject(Bitmap->DC(), Font.get());
            SetBkMode(Bitmap->DC(), TRANSPARENT);
            SetTextColor(Bitmap->DC(), RGB(250, 200, 20));
            // Puts logical (0, 0) at pixel (3, 5). The clip rectangle that follows is given in
            // these moved coordinates, so the order of the two calls matters.
            SetWindowOrgEx(Bitmap->DC(), -3, -5, nullptr);
            IntersectClipRect(Bitmap->DC(), 0, 0, 250, 380);
            if (AOnePass) {
                EXPECT_TRUE(PolyTextOutW(Bitmap->DC(), Texts.data(), Integer(Texts.size())));
            } else {
                for (const POLYTEXTW& T : Texts)
                    EXPECT_TRUE(ExtTextOutW(Bitmap->DC(), T.x, T.y, T.uiFlags, &T.rcl, T.lpstr, T.n, nullptr));
            }
            SelectObject(Bitmap->DC(), GetStockObject(SYSTEM_FONT));
            return Bitmap;
        };
        const auto Together = Write(true);
        const auto OneByOne = Write(false);
        Together->WritePng("PolyTextOut" + std::to_string(-Face.Spec.Height), 2);
        Integer Differing = 0;
        // Compares whole pixels, alpha included, so a difference in the unused byte would count
        // too.
        for (Integer I = 0; I < Together->Width * Together->Height; ++I)
            Differing += Together->Bits()[I] != OneByOne->Bits()[I];
        EXPECT_EQ(Differing, 0);
    }
    // Overlapping clip rectangles, and strings without one, are written one by one.
    TTextBitmap Together(100, 30), OneByOne(100, 30);
    // The first two rectangles share the columns from 20 to 40, where the order of writing can
    // show, and the third string has no rectangle at all.
    const POLYTEXTW Overlapping[] = {{0, 0, 3, u"abc", ETO_CLIPPED, RECT(0, 0, 40, 20), nullptr},
                                     {20, 0, 3, u"def", ETO_CLIPPED, RECT(20, 0, 60, 20), nullptr},
                                     {50, 5, 3, u"ghi", 0, RECT(), nullptr}};
    EXPECT_TRUE(PolyTextOutW(Together.DC(), Overlapping, 3));
    for (const POLYTEXTW& T : Overlapping)
        ExtTextOutW(OneByOne.DC(), T.x, T.y, T.uiFlags, &T.rcl, T.lpstr, T.n, nullptr);
    EXPECT_EQ(Together.Picture(White, 0), OneByOne.Picture(White, 0));
    // A missing array is an error only when strings are announced; a count of zero succeeds
    // without one.
    EXPECT_FALSE(PolyTextOutW(Together.DC(), nullptr, 1));
    EXPECT_TRUE(PolyTextOutW(Together.DC(), nullptr, 0));
}

// Ink in place of the text colour writes what writing white into a clear bitmap, turning its pixels into
// the ink's and blending them over the target gives: over random target pixels, with random inks, for
// strings in one pass and strings written one by one (clip rectangles that meet, no clip), under a moved
// origin and a clip region.
TEST(PolyTextOut, WritesWithInkWhatAlphaBlendMakesOfTheInkedWhiteText)
{
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 Random(147);
    const TFontOwner Large(MakeFont({u"DejaVu Serif", -40, FW_BOLD, true}));
    const TFontOwner Small(MakeFont({u"DejaVu Sans", -12}));
    // The first two rectangles meet at x = 150 without sharing a pixel, and the third starts at y
    // = 50 below them, so this set has no overlap.
    const POLYTEXTW Apart[] = {{0, 0, 6, u"WAVE g", ETO_CLIPPED, RECT(0, 0, 150, 50), nullptr},
                               {150, 10, 4, u"jolt", ETO_CLIPPED, RECT(150, 0, 230, 45), nullptr},
                               {10, 50, 5, u"Quirk", ETO_CLIPPED, RECT(10, 50, 120, 90), nullptr}};
    // The first two rectangles share the columns from 50 to 60, and the last string has no clip
    // rectangle.
    const POLYTEXTW Meeting[] = {{0, 100, 2, u"ab", ETO_CLIPPED, RECT(0, 100, 60, 120), nullptr},
                                 {80, 100, 2, u"cd", ETO_CLIPPED, RECT(50, 100, 120, 120), nullptr},
                                 {140, 100, 3, u"efg", 0, RECT(), nullptr}};
    // Gives both bitmaps the same font, origin and clip region, so that they differ only in how
    // the text gets its colour. The clip ends at 115 and so cuts through the strings of Meeting,
    // which start at 100.
    const auto Prepare = [](TTestBitmap& ABitmap, HFONT AFont) {
        SelectObject(ABitmap.DC(), AFont);
        SetBkMode(ABitmap.DC(), TRANSPARENT);
        SetWindowOrgEx(ABitmap.DC(), -3, -5, nullptr);
        IntersectClipRect(ABitmap.DC(), 0, 0, 200, 115);
    };
    for (Integer Round = 0; Round < 8; ++Round) {
        SCOPED_TRACE(Round);
        std::array<uint32_t, 256> Grey{};
        for (uint32_t& Pixel : Grey)
            Pixel = Random();
        // No coverage has to mean a clear pixel, or the blend would change the target where there
        // is no text.
        Grey[0] = 0;
        // The lowest bit makes the factor odd. Multiplying by an odd number modulo 2^32 can be
        // undone, so different coverages give different pixels and a nonzero one never becomes
        // zero.
        const uint32_t Scramble = Random() | 1;
        // The ink refers to Grey by pointer, so the table has to live as long as the ink is used.
        const TTextInk Ink{&Grey, [Scramble](uint32_t ACoverage) { return ACoverage * Scramble; }};
        // Even rounds write the separate strings in the large font, odd rounds the meeting ones in
        // the small font, so both ways of writing get four rounds.
        const std::span<const POLYTEXTW> Texts = Round % 2 ? std::span<const POLYTEXTW>(Meeting)
                                                            : std::span<const POLYTEXTW>(Apart);
        const HFONT Font = Round % 2 ? Small.get() : Large.get();

        // Within this loop White is a bitmap and hides the colour constant of the same name.
        TTestBitmap Inked(240, 130), Expected(240, 130), White(240, 130);
        // Both targets receive the same random pixel, so later differences come from the drawing
        // alone.
        for (Integer I = 0; I < Inked.Width * Inked.Height; ++I)
            Inked.Bits()[I] = Expected.Bits()[I] = Random();
        Prepare(Inked, Font);
        EXPECT_TRUE(PolyTextOutInk(Inked.DC(), Texts.data(), Integer(Texts.size()), Ink));
        Prepare(White, Font);
        SetTextColor(White.DC(), RGB(255, 255, 255));
        EXPECT_TRUE(PolyTextOutW(White.DC(), Texts.data(), Integer(Texts.size())));
        // The origin goes back to zero because AlphaBlend reads its source in logical coordinates;
        // with the moved origin the copy would be shifted.
        SetWindowOrgEx(White.DC(), 0, 0, nullptr);
        for (Integer I = 0; I < White.Width * White.Height; ++I) {
            // White text on a clear bitmap leaves the coverage itself in the three colour bytes.
            // Equal bytes go through the table, so 0x808080 becomes Grey[128]; unequal ones, such
            // as 0x80FF40, go to Coloured as a whole.
            const uint32_t Coverage = White.Bits()[I] & 0xFFFFFF, Level = Coverage & 0xFF;
            White.Bits()[I] = Coverage == Level * 0x010101 ? Grey[Level] : Ink.Coloured(Coverage);
        }
        // Full constant alpha, so the pixels' own alpha alone decides how much of the target
        // remains.
        EXPECT_TRUE(AlphaBlend(Expected.DC(), 0, 0, 240, 130, White.DC(), 0, 0, 240, 130,
                               {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
        Integer Differing = 0, Written = 0;
        for (Integer I = 0; I < Inked.Width * Inked.Height; ++I) {
            Differing += Inked.Bits()[I] != Expected.Bits()[I];
            Written += White.Bits()[I] != 0;
        }
        EXPECT_EQ(Differing, 0);
        // Guards against an empty success: two bitmaps without any text would agree as well.
        EXPECT_GT(Written, 200);
        for (TTestBitmap* Bitmap : {&Inked, &White})
            SelectObject(Bitmap->DC(), GetStockObject(SYSTEM_FONT));
    }
    const std::array<uint32_t, 256> Clear{};
    EXPECT_FALSE(PolyTextOutInk(TTestBitmap(1, 1).DC(), Apart, 1, TTextInk{&Clear, nullptr}));
}

TEST(TextOut, QualityUnderlineStrikeOutAndTheCurrentPosition)
{
    // Draws one word with the given record on a fresh bitmap and deletes the font again, so
    // successive results differ only by the changed record fields.
    const auto Draw = [](LOGFONTW Log) {
        auto Bitmap = std::make_unique<TTestBitmap>(100, 30, White);
        HFONT Font = CreateFontIndirectW(&Log);
        SelectObject(Bitmap->DC(), Font);
        SetBkMode(Bitmap->DC(), TRANSPARENT);
        TextOutW(Bitmap->DC(), 2, 2, u"Quality", 7);
        SelectObject(Bitmap->DC(), GetStockObject(SYSTEM_FONT));
        DeleteObject(Font);
        return Bitmap;
    };
    LOGFONTW Log = LogFontOf({u"DejaVu Serif", -18});
    // Counts pixels that are neither untouched nor fully black with alpha zero, which are the
    // blended ones. Without antialiasing there must be none.
    const auto GreyLevels = [](const TTestBitmap& B) {
        Integer Grey = 0;
        for (Integer I = 0; I < B.Width * B.Height; ++I)
            Grey += B.Bits()[I] != White && B.Bits()[I] != 0;
        return Grey;
    };
    EXPECT_GT(GreyLevels(*Draw(Log)), 0);
    Log.lfQuality = NONANTIALIASED_QUALITY;
    EXPECT_EQ(GreyLevels(*Draw(Log)), 0);
    Log.lfQuality = DEFAULT_QUALITY;
    const TRect Plain = Draw(Log)->InkBox(White);
    Log.lfUnderline = 1;
    const TRect Underlined = Draw(Log)->InkBox(White);
    // The word already has descenders, so the underline need not reach below the plain ink; it has
    // to come within a few pixels of its lower edge and start no further right.
    EXPECT_GT(Underlined.Bottom, Plain.Bottom - 3);
    EXPECT_LE(Underlined.Left, Plain.Left);
    Log.lfUnderline = 0;
    Log.lfStrikeOut = 1;
    const auto Struck = Draw(Log);
    Struck->WritePng("TextOutStruck", 4);
    // The line crosses the gap between two letters at mid-height.
    EXPECT_NE(Struck->Picture(White, 0)[size_t(2 + 16 - 5)].find('#'), std::string::npos);

    TTextBitmap Moving(200, 30);
    // In this mode the text starts at the current position and the call's own coordinates are
    // ignored. Afterwards the position has moved right by the text's width, while y stays at 3.
    SetTextAlign(Moving.DC(), TA_UPDATECP);
    MoveToEx(Moving.DC(), 5, 3, nullptr);
    Moving.Out(0, 0, u"One");
    POINT At;
    GetCurrentPositionEx(Moving.DC(), &At);
    EXPECT_EQ(At, POINT(5 + Extent(Moving.DC(), u"One").cx, 3));
    EXPECT_EQ(SetTextAlign(nullptr, 0), GDI_ERROR);
}
