/*
 * Draws text layouts into pictures in memory and checks their pixels, then asks layouts which
 * character, row or link lies at a point, and last runs the DrawText-style call zoDrawTextLayout
 * with various flags. Each of the three fixtures owns a font that a test may change freely,
 * because GoogleTest builds a new fixture object for each test. A layout is created from the font,
 * given its text, bounds and options, and then drawn or queried. Expected places mostly come from
 * the layout's own blocks and rows or from measured text widths, while one test compares its whole
 * picture with a stored one. Colour predicates, ink boxes and picture dumps turn the pixels into
 * values that can be compared.
 */
#include "ZOL.Graphics.TextLayout.h"

#include "ZOLGraphicsTestDib.h"
#include "ZOLTextLayoutTestSupport.h"

#include "Graphics.DrawText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using enum TZOLTextLayoutOption;

// The usual background of the pictures, and the colour that InkBox and Picture are told to treat
// as empty.
constexpr TZOLPixel32 White = Opaque(255, 255, 255);

// The limits leave room for antialiased edges. Pure red blended over white at coverage a keeps R
// at 255 and has G and B at 255 * (1 - a), so a pixel counts from about 57 percent coverage on.
[[nodiscard]] bool IsRed(const TZOLPixel32& P)
{
    return P.R > 150 && P.G < 110 && P.B < 110;
}
// The default link colour of black text is a dark blue.
[[nodiscard]] bool IsLinkBlue(const TZOLPixel32& P)
{
    // Compares channels with each other instead of with fixed levels, so white, black and every
    // grey fail, having equal channels. An edge pixel of pure blue at half coverage over white,
    // about (128, 128, 255), still passes: 255 > 188 and 255 > 158.
    return P.B > P.R + 60 && P.B > P.G + 30;
}
// Needs all three channels low, which keeps saturated red, green and blue out. Black over white
// passes from about 69 percent coverage on, so thin, faint edges are not counted.
[[nodiscard]] bool IsDark(const TZOLPixel32& P)
{
    return P.R < 80 && P.G < 80 && P.B < 80;
}

// A bold white title with a blurred blue shadow, centred in ABounds by the 32-bit render.
void DrawShadowedTitle(TCanvas* ACanvas, const UnicodeString& AText, const TRect& ABounds)
{
    const std::unique_ptr<TZOLFont> Title = DejaVu(-20, {TFontStyle::fsBold});
    Title->SetColor(clWhite);
    Title->GetShadow()->SetColor(zoMakeAlphaColor(255, 0, 160, 255));
    Title->GetShadow()->SetSize(2);
    Title->GetShadow()->SetBlur(20);
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout32::Create(Title.get()));
    // Markup has to be on here: the callers put [color] tags into the title.
    Layout->SetText(AText, TZOLTextImporter::MarkupOnlySettings());
    Layout->SetBounds(ABounds);
    Layout->SetHorzAlignment(TAlignment::taCenter);
    Layout->SetVertAlignment(TVerticalAlignment::taVerticalCenter);
    Layout->Draw(ACanvas);
}

// Font is a constant pointer to a font that can still be changed, so a test may give it a shadow
// or a colour between two calls of Draw. Each Draw makes a new layout from the font as it is then.
class Painting : public testing::Test
{
protected:
    // A layout of AText (markup on) drawn onto ATarget.
    std::unique_ptr<TZOLTextLayout> Draw(TTestDib& ATarget, UnicodeStringView AText, const TRect& ABounds,
                                         TZOLTextLayoutOptions AOptions = {}, bool A32 = false) const
    {
        // A32 chooses between the two renders under test: the canvas render, and the 32-bit one
        // that also writes alpha. The rest of the setup is the same for both.
        std::unique_ptr<TZOLTextLayout> Layout(A32 ? TZOLTextLayout32::Create(Font.get())
                                                   : TZOLTextLayout::Create(Font.get()));
        Layout->SetText(UnicodeString(AText), TZOLTextImporter::MarkupOnlySettings());
        Layout->SetBounds(ABounds);
        Layout->SetOptions(AOptions);
        Layout->Draw(ATarget.Canvas());
        // The caller gets the layout itself, as the tests go on to ask it where its words and rows
        // ended up in the picture.
        return Layout;
    }
    // Counts the pixels of R that satisfy APredicate. Right and Bottom are exclusive, so an empty
    // rectangle gives 0 and a full match gives Width * Height. R is not clipped to the picture
    // here, so callers pass rectangles that lie inside it.
    [[nodiscard]] static Integer Count(const TTestDib& ATarget, const TRect& R,
                                       bool (*APredicate)(const TZOLPixel32&))
    {
        Integer Result = 0;
        for (Integer Y = R.Top; Y < R.Bottom; ++Y)
            for (Integer X = R.Left; X < R.Right; ++X)
                Result += APredicate(ATarget.At(X, Y)) ? 1 : 0;
        return Result;
    }

    const std::unique_ptr<TZOLFont> Font = DejaVu(-16);
    TTestDib Target{200, 60, White};
};

TEST_F(Painting, LinksTakeTheLinkColourAboveTheTextColours)
{
    auto Layout = Draw(Target, u"[color=red]aaa [url=x]bbb[/url] ccc[/color] ddd", {2, 2, 200, 60});
    Target.WritePng("TextLayout_LinkColours", 4);
    // Both lambdas hold Layout by reference but count in Target. They fit the first picture; once
    // Layout is replaced by the one drawn onto Other, the counts are written out with Other
    // instead.
    auto Red = [&](UnicodeStringView AWord) {
        return Count(Target, BlockOf(*Layout, AWord)->Bounds(), IsRed);
    };
    auto Blue = [&](UnicodeStringView AWord) {
        return Count(Target, BlockOf(*Layout, AWord)->Bounds(), IsLinkBlue);
    };
    EXPECT_GT(Red(u"aaa"), 10);
    EXPECT_EQ(Blue(u"aaa"), 0);
    EXPECT_GT(Blue(u"bbb"), 10);
    EXPECT_EQ(Red(u"bbb"), 0);
    EXPECT_GT(Red(u"ccc"), 10);
    // Counts cannot be negative, so a sum of 0 means that neither colour appears: after both tags
    // are closed the word is back to the font's own colour.
    EXPECT_EQ(Red(u"ddd") + Blue(u"ddd"), 0);
    // The link is underlined: ink below the baseline under the whole word and the space before ccc
    // stays clear.
    const TRect Link = BlockOf(*Layout, u"bbb")->Bounds();
    // The row's Baseline is a distance from the top of the row, so the top of the link is added to
    // get a place in the picture. This works because the row has a single font size and the link
    // starts at the row's top.
    const Integer Baseline = Layout->Layout()->Items(0)->Baseline + Link.Top;
    // The letters of bbb have no descenders, so link-coloured ink in this strip comes from the
    // underline. A line one pixel thick along the word already gives about Link.Width() pixels,
    // twice what is asked for.
    EXPECT_GT(Count(Target, {Link.Left, Baseline, Link.Right, Link.Bottom}, IsLinkBlue), Link.Width() / 2);

    // A colour closed inside the link: the link colour lasts to [/url], then the text colour.
    TTestDib Other(200, 60, White);
    // The tags overlap instead of nesting: [/color] comes while the link is open. ccc must stay
    // link blue, and ddd must be black, since the red ended inside the link.
    Layout = Draw(Other, u"[color=red]aaa [url=x]bbb [/color]ccc[/url] ddd", {2, 2, 200, 60});
    EXPECT_GT(Count(Other, BlockOf(*Layout, u"ccc")->Bounds(), IsLinkBlue), 10);
    EXPECT_EQ(Count(Other, BlockOf(*Layout, u"ddd")->Bounds(), IsRed), 0);
    EXPECT_GT(Count(Other, BlockOf(*Layout, u"ddd")->Bounds(), IsDark), 10);
}

TEST_F(Painting, BackColourFillsBehindSpacesAndCharacters)
{
    const auto Layout = Draw(Target, u"[backcolor=00FF00]ab cd[/backcolor] ef", {2, 2, 200, 60});
    Target.WritePng("TextLayout_BackColour", 4);
    // An exact match, unlike the tolerant predicates above: the fill is one solid colour, and a
    // pixel blended with a glyph's edge must not count as fill.
    auto IsGreen = [](const TZOLPixel32& P) { return P.G == 255 && P.R == 0 && P.B == 0; };
    const TRect Ab = BlockOf(*Layout, u"ab")->Bounds();
    const TRect Cd = BlockOf(*Layout, u"cd")->Bounds();
    // The gap between the two words is measured from their blocks: it runs from the right edge of
    // ab to the left edge of cd.
    const TRect Space(Ab.Right, Ab.Top, Cd.Left, Ab.Bottom);
    // No glyph has ink in the gap, so each of its pixels has to be pure fill. Behind ab just over
    // half is asked for, since glyphs and their edges cover the rest.
    EXPECT_EQ(Count(Target, Space, IsGreen), Space.Width() * Space.Height());
    // Behind the characters: green around dark glyphs.
    EXPECT_GT(Count(Target, Ab, IsGreen), Ab.Width() * Ab.Height() / 2);
    EXPECT_GT(Count(Target, Ab, IsDark), 10);
    const TRect Ef = BlockOf(*Layout, u"ef")->Bounds();
    // Starts at the right edge of cd, so it also covers the space after [/backcolor], where the
    // fill must already have stopped.
    EXPECT_EQ(Count(Target, {Cd.Right, Cd.Top, Ef.Right, Ef.Bottom}, IsGreen), 0);

    // With a shadow the fill comes first, the shadow and the text over it.
    Font->GetShadow()->SetColor(zoMakeAlphaColor(255, 0, 0, 255));
    // Ab and Space still come from the layout without a shadow, and a shadow can move the text a
    // little. The limits below are therefore low and ask just that text, shadow and fill are
    // present there.
    TTestDib Shadowed(200, 60, White);
    Draw(Shadowed, u"[backcolor=00FF00]ab cd[/backcolor] ef", {2, 2, 200, 60});
    Shadowed.WritePng("TextLayout_BackColourShadow", 4);
    EXPECT_GT(Count(Shadowed, Ab, IsDark), 10);
    // Strong blue with little green means that the shadow has replaced the fill at that pixel. If
    // the fill were painted after the shadow, these pixels would be green.
    EXPECT_GT(Count(Shadowed, Ab, [](const TZOLPixel32& P) { return P.B > 200 && P.R < 50 && P.G < 50; }), 5);
    EXPECT_GT(Count(Shadowed, Space, IsGreen), 0);
}

TEST_F(Painting, ShadowSurroundsTheText)
{
    const TRect Bounds(20, 10, 200, 60);
    Draw(Target, u"Hello", Bounds);
    // Ink of the text without a shadow, the reference for the three cases below. It is taken
    // before the loop gives the shared font a shadow.
    const TRect Plain = Target.InkBox(White);
    struct TCase
    {
        TZOLMarginPart Direction;
        Integer Size;
        // Holds four margins and not a rectangle: how far the ink grows at the left, top, right
        // and bottom.
        TRect Grown;
    };
    using enum TZOLMarginPart;
    // With mzLeftTop and size 3 the text moves by (3, 3) and the shadow reaches back by the same
    // 3, so the left edge of the ink stays at Plain.Left and the right one goes to Plain.Right +
    // 3. With mzRightBottom and size 2 the text stays, and just the right and bottom edges move,
    // by 2.
    for (const TCase& C : {TCase{mzRightBottom, 2, {0, 0, 2, 2}}, TCase{mzLeftTop, 3, {3, 3, 0, 0}},
                           TCase{mzClient, 1, {1, 1, 1, 1}}}) {
        SCOPED_TRACE(C.Size);
        // The shadow belongs to the fixture's font and lasts from one case to the next, so each
        // round sets its colour, direction and size again.
        TZOLFontShadow* Shadow = Font->GetShadow();
        Shadow->SetColor(zoMakeAlphaColor(255, 0, 0, 255));
        Shadow->SetDirection(C.Direction);
        Shadow->SetSize(C.Size);
        TTestDib Shadowed(200, 60, White);
        // The shadow's extents push the text in from the left and the top.
        const auto Layout = Draw(Shadowed, u"Hello", Bounds);
        // Row 0 starts where the layout puts its text, so its distance from the bounds shows the
        // room kept for the shadow at the left and top.
        const TPoint Shift = Layout->Layout()->Items(0)->Bounds.TopLeft() - Bounds.TopLeft();
        EXPECT_EQ(Shift, TPoint(C.Grown.Left, C.Grown.Top));
        EXPECT_EQ(Shadowed.InkBox(White),
                  TRect(Plain.Left + Shift.X - C.Grown.Left, Plain.Top + Shift.Y - C.Grown.Top,
                        Plain.Right + Shift.X + C.Grown.Right, Plain.Bottom + Shift.Y + C.Grown.Bottom));
        if (C.Direction == mzClient) Shadowed.WritePng("TextLayout_ShadowAllAround", 4);
    }
}

TEST_F(Painting, The32BitRenderKeepsAlpha)
{
    // Created without a fill colour, so the pixels start clear and any alpha found later was
    // written by the drawing.
    TTestDib Clear(200, 60);
    Font->SetColor(clRed);
    Draw(Clear, u"[backcolor=0000FF]ab[/backcolor] [u]cd[/u]", {2, 2, 200, 60}, {}, true);
    Clear.WritePng("TextLayout_32Bit", 4);
    const TRect All = Clear.Dib().GetClientRect();
    EXPECT_GT(Count(Clear, All, [](const TZOLPixel32& P) { return P.A == 255 && P.R > 200 && P.B < 50; }),
              10);
    EXPECT_GT(Count(Clear, All, [](const TZOLPixel32& P) { return P == TZOLPixel32{255, 0, 0, 255}; }), 20);
    // Colours are stored premultiplied by alpha, so no channel may exceed it. Red at half coverage
    // is about R 128 with A 128; R 255 with A 128 would break the rule and come out too bright
    // when blended.
    EXPECT_EQ(Count(Clear, All, [](const TZOLPixel32& P) { return P.R > P.A || P.G > P.A || P.B > P.A; }), 0);

    // The canvas render writes colour without alpha.
    TTestDib Gdi(200, 60);
    Draw(Gdi, u"ab", {2, 2, 200, 60});
    EXPECT_EQ(Count(Gdi, All, [](const TZOLPixel32& P) { return P.A > 0; }), 0);
    // Proves that the count of 0 above does not come from an empty picture: the red text is there,
    // with its alpha left at 0.
    EXPECT_GT(Count(Gdi, All, [](const TZOLPixel32& P) { return P.R > 0; }), 10);
}

// A layout given one text after another keeps the blocks, rows and importer of the former ones: every
// text must come out as from a new layout, row for row, block for block and pixel for pixel.
TEST_F(Painting, ANewTextLaysOutAsInANewLayout)
{
    // One step of the sequence: a text with the import settings, options and bounds it is laid out
    // with.
    struct TCase
    {
        const char16_t* Text;
        TZOLTextImportSettings Settings;
        TZOLTextLayoutOptions Options;
        TRect Bounds;
    };
    const TZOLTextImportSettings Markup = TZOLTextImporter::DefaultSettings(),
                                 Plain = TZOLTextImporter::PlainTextSettings();
    // The order is part of the test, since the kept layout meets each text with the state of the
    // one before. A wrapped text with tags and several sizes is followed by a plain single line,
    // character breaking by an ellipsis, and right-to-left text by a label much like the second
    // case.
    const TCase Cases[] = {
        {u"[b]Tr[/b]ack [color=red]one[/color] at www.example.org [size=20]big[/size]\nnext [u]row[/u]",
         Markup, {tloWordWrap}, {2, 2, 190, 58}},
        {u"Label 1 - Artist, Title", Plain, {tloSingleLine, tloAutoHeight}, {4, 4, 190, 20}},
        {u"Characterbreakingwordsthatneverend and more", Markup, {tloWordWrap, tloCharBreak, tloEditControl},
         {0, 0, 70, 58}},
        {u"[backcolor=FFFF00]cut [i]at[/i] the end[/backcolor] of a narrow box", Markup,
         {tloSingleLine, tloEndEllipsis}, {0, 0, 120, 20}},
        {u"", Plain, {}, {0, 0, 100, 20}},
        {u"\u05E9\u05DC\u05D5\u05DD right\r\nsecond line", Plain, {tloWordWrap}, {0, 0, 150, 58}},
        {u"Label 22 - Artist, Title", Plain, {tloSingleLine, tloAutoHeight}, {4, 4, 190, 20}},
    };
    // Turns the rows into text, one line per row: its characters, its four edges after @, its
    // baseline after b, then the edges of each block. Comparing strings makes a failed check show
    // which row or block moved.
    const auto Rows = [](const TZOLTextLayout& ALayout) {
        std::string Result;
        for (Integer I = 0; I < ALayout.GetRowCount(); ++I) {
            const TZOLTextLayoutRow* Row = ALayout.Layout()->Items(I);
            Result += Utf8(Row->ToString()) + " @" + std::to_string(Row->Bounds.Left) + "," +
                      std::to_string(Row->Bounds.Top) + "," + std::to_string(Row->Bounds.Right) + "," +
                      std::to_string(Row->Bounds.Bottom) + " b" + std::to_string(Row->Baseline) + ":";
            for (Integer B = 0; B < Row->Count(); ++B) {
                const TRect R = Row->Items(B)->Bounds();
                Result += " " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
                          std::to_string(R.Right) + "," + std::to_string(R.Bottom);
            }
            Result += "\n";
        }
        return Result;
    };
    // Kept is created here, outside the loop over the cases, and lives through all of them, while
    // Fresh is created anew for each case. Moving Kept into the inner loop would leave nothing to
    // test.
    for (const bool Use32 : {false, true}) {
        const std::unique_ptr<TZOLTextLayout> Kept(Use32 ? TZOLTextLayout32::Create(Font.get())
                                                         : TZOLTextLayout::Create(Font.get()));
        for (const TCase& C : Cases) {
            SCOPED_TRACE(Utf8(C.Text));
            const std::unique_ptr<TZOLTextLayout> Fresh(Use32 ? TZOLTextLayout32::Create(Font.get())
                                                              : TZOLTextLayout::Create(Font.get()));
            TTestDib KeptPicture(200, 60), FreshPicture(200, 60);
            // Both layouts go through the same calls in the same order, so a difference can come
            // just from what Kept carries over.
            for (TZOLTextLayout* Layout : {Kept.get(), Fresh.get()}) {
                Layout->SetText(C.Text, C.Settings);
                Layout->SetBounds(C.Bounds);
                Layout->SetOptions(C.Options);
                Layout->Draw((Layout == Kept.get() ? KeptPicture : FreshPicture).Canvas());
            }
            // The checks go from cause to effect: blocks, then rows, then measured size and
            // truncation, then pixels. The first one that fails tells at which stage old state
            // came through.
            EXPECT_EQ(Describe(*Kept->Blocks()), Describe(*Fresh->Blocks()));
            EXPECT_EQ(Rows(*Kept), Rows(*Fresh));
            EXPECT_EQ(Kept->MeasureSize(), Fresh->MeasureSize());
            EXPECT_EQ(Kept->IsTruncated(), Fresh->IsTruncated());
            EXPECT_EQ(KeptPicture.Picture({}, {}), FreshPicture.Picture({}, {}));
            // Compares the raw pixels including alpha, over ColorCount() pixels of
            // sizeof(TZOLPixel32) bytes each. Picture, checked just before, gives lines of text
            // that are easier to read when a case fails.
            EXPECT_EQ(std::memcmp(KeptPicture.Dib().Colors(), FreshPicture.Dib().Colors(),
                                  size_t(KeptPicture.Dib().ColorCount()) * sizeof(TZOLPixel32)),
                      0);
        }
    }
}

// Counts what the painters draw and reports a clip box of its own.
class TCountingRender : public TZOLTextLayoutCanvasRender
{
    RTL_CLASS_INLINE(TCountingRender, TZOLTextLayoutCanvasRender)
public:
    using TZOLTextLayoutCanvasRender::TZOLTextLayoutCanvasRender;
    // One call is one text block, not one row. The call is passed on after counting, so the
    // picture is still drawn.
    void DrawText(TZOLTextLayoutBlockText* ABlock, Integer X, Integer Y) override
    {
        ++Drawn;
        inherited::DrawText(ABlock, X, Y);
    }
    // Replaces the canvas's clip box with Clip, so a test can choose the visible part without
    // touching the canvas. Clip has to be set before the layout is drawn with this render.
    bool GetClipBox(TRect& R) override
    {
        R = Clip;
        return true;
    }
    TRect Clip;
    Integer Drawn = 0;
};

TEST_F(Painting, DrawsOnlyTheRowsInTheClipBox)
{
    UnicodeString Text;
    for (Integer I = 0; I < 1000; ++I)
        Text += u"word\n";
    // With tloAutoHeight the text may run far below the 60 pixels of the bounds, so there are rows
    // to skip on both sides of the clip box.
    const auto Layout = LaidOut(Font.get(), Text, {0, 0, 200, 60}, {tloAutoHeight});
    // The first row starts at 0 and the rows are equally high, so the top of the second one is the
    // row height.
    const Integer Row = Layout->Layout()->Items(1)->Bounds.Top;
    std::unique_ptr<TCountingRender> Render(TCountingRender::Create(Target.Canvas()));
    // Counted from 0, row 10 starts at 10 * Row and row 11 ends at 12 * Row, so two rows overlap
    // the box. Each holds a single word and thus one text block, which makes the count of blocks
    // equal to the count of rows.
    Render->Clip = {0, 10 * Row, 200, 12 * Row};
    Layout->DrawCore(Render.get());
    // Rows 10 and 11, and the first row below the clip box, which ends the walk.
    EXPECT_EQ(Render->Drawn, 2);

    // Nothing for a clip rectangle with nothing visible; DrawTo moves everything.
    TTestDib Moved(200, 60, White);
    Layout->Draw(Moved.Canvas(), {0, 0, 0, 0});
    // Still blank after the empty clip rectangle, so Moved can serve again for DrawTo below.
    EXPECT_EQ(Moved.InkBox(White), TRect());
    TTestDib Plain(200, 60, White);
    Layout->Draw(Plain.Canvas(), {0, 0, 100, 30});
    // The clip rectangle is given in the target's coordinates and is moved by the same (30, 20) as
    // the text: {0, 0, 100, 30} becomes {30, 20, 130, 50}. Both calls therefore show the same part
    // of the text, and the pictures can be compared pixel for pixel.
    Layout->DrawTo(Moved.Canvas(), {30, 20, 130, 50}, {30, 20});
    const TRect Ink = Plain.InkBox(White);
    EXPECT_EQ(Moved.InkBox(White), TRect(Ink.Left + 30, Ink.Top + 20, Ink.Right + 30, Ink.Bottom + 20));
    EXPECT_EQ(Moved.Picture(White, {}, {30, 20, 130, 50}), Plain.Picture(White, {}, {0, 0, 100, 30}));
}

// Several faces, links, a shadow, the three alignments and a right-to-left run in one picture; every
// layout stays inside its bounds.
TEST_F(Painting, ASampleOfLabels)
{
    TTestDib Sample(360, 230, White);
    struct TLabel
    {
        const char16_t* Name;
        Integer Height;
        TAlignment Alignment;
        TRect Bounds;
        const char16_t* Text;
    };
    using enum TAlignment;
    const TLabel Labels[] = {
        {u"DejaVu Serif", -22, taCenter, {10, 5, 350, 40}, u"[b]Now playing[/b] [i]live[/i]"},
        {u"DejaVu Sans",
         -13,
         taLeftJustify,
         {10, 45, 350, 95},
         u"Visit [url=http://example.org]the site[/url] or www.example.org, jump to (1:23), "
         u"and [color=red]red[/color] [big]big[/big] [small]small[/small] "
         u"[backcolor=FFFF00]marked[/backcolor] text"},
        {u"DejaVu Sans",
         -14,
         taRightJustify,
         {10, 100, 350, 140},
         u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD right aligned, "
         u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 wrapped"},
        {u"DejaVu Sans Mono",
         -13,
         taLeftJustify,
         {10, 145, 170, 185},
         u"Mono text cut at the end of a narrow box with an ellipsis"},
    };
    // The one font is changed for each label and a new layout is created from it, so the face and
    // height of one label do not reach the next.
    for (const TLabel& L : Labels) {
        Font->SetName(L.Name);
        Font->SetHeight(L.Height);
        const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
        TZOLTextImportSettings Settings = TZOLTextImporter::DefaultSettings();
        // Switched on in addition to the default settings for the (1:23) in the second label.
        Settings.DetectTimeCodes = true;
        Layout->SetText(L.Text, Settings);
        Layout->SetBounds(L.Bounds);
        Layout->SetHorzAlignment(L.Alignment);
        Layout->SetOptions({tloWordWrap, tloEndEllipsis, tloEditControl});
        Layout->Draw(Sample.Canvas());
    }
    // The shadowed title, drawn in 32 bits over a dark band.
    zoFillRectAlpha(Sample.Canvas(), {190, 150, 350, 220}, zoMakeAlphaColor(255, 40, 40, 60));
    DrawShadowedTitle(Sample.Canvas(), u"Shadow [color=FFD000]glow[/color]", {190, 150, 350, 220});
    {
        // As an opaque window shows it: the canvas render's text has no alpha.
        TTestDib Shown(360, 230);
        // Works on a copy with alpha set to 255, since pixels written by the canvas render have
        // alpha 0 and would look transparent in the PNG. Sample itself stays as drawn for the
        // comparison below.
        for (Integer I = 0; I < Sample.Dib().ColorCount(); ++I) {
            Shown.Dib().Colors()[I] = Sample.Dib().Colors()[I];
            Shown.Dib().Colors()[I].A = 255;
        }
        Shown.WritePng("TextLayout_Sample", 2);
    }

    // A mask: the bounds of the labels and of the title are painted black, and what is still white
    // lies outside all of them. Sample must be untouched there.
    TTestDib Outside(360, 230, White);
    for (const TLabel& L : Labels)
        zoFillRectAlpha(Outside.Canvas(), L.Bounds, zoMakeAlphaColor(255, 0, 0, 0));
    zoFillRectAlpha(Outside.Canvas(), {190, 150, 350, 220}, zoMakeAlphaColor(255, 0, 0, 0));
    for (Integer Y = 0; Y < 230; ++Y)
        for (Integer X = 0; X < 360; ++X)
            if (Outside.At(X, Y) == White) {
                // An ASSERT, to stop at the first stray pixel. The picture has 82800 of them, and
                // a layout out of place could otherwise report thousands.
                ASSERT_EQ(Sample.At(X, Y), White) << X << ", " << Y;
            }
}

// The 32-bit render's labels byte for byte as stored: faces, styles, colours, alpha, fills, links, a
// blurred shadow, wrapping, alignments, right-to-left runs, an ellipsis, overhanging italics, clipping and
// a moved origin, over clear pixels on the left and opaque ones on the right. After an intended change of
// the pictures, OVIX_TEST_PNG_DIR gets the new ones to store.
TEST_F(Painting, The32BitRenderDrawsTheStoredLabels)
{
    TTestDib Labels(420, 330);
    zoFillRectAlpha(Labels.Canvas(), {210, 0, 420, 330}, zoMakeAlphaColor(255, 230, 236, 240));
    // Painted after the lighter fill, which covers this area too; in the other order the dark band
    // would disappear under it.
    zoFillRectAlpha(Labels.Canvas(), {300, 250, 420, 330}, zoMakeAlphaColor(255, 30, 30, 50));
    struct TLabel
    {
        const char16_t* Name;
        Integer Height;
        Byte Alpha;
        TAlignment Alignment;
        TVerticalAlignment VertAlignment;
        TZOLTextLayoutOptions Options;
        TRect Bounds;
        const char16_t* Text;
    };
    using enum TAlignment;
    using enum TVerticalAlignment;
    // The background changes at x = 210, and most bounds cross it: 4 to 416, for example, puts one
    // label over clear and opaque pixels alike. The last case, 4 to 110, stays on the clear side.
    const TLabel Cases[] = {
        {u"DejaVu Sans", -14, 255, taLeftJustify, taAlignTop, {}, {4, 2, 416, 22},
         u"[b]Now playing[/b] [i]live[/i] [u]under lined[/u] [s]struck out[/s] Tr[b]ac[/b]k"},
        {u"DejaVu Sans", -13, 160, taLeftJustify, taAlignTop, {}, {4, 24, 416, 44},
         u"[color=red]red[/color] [color=00A000]green[/color] [backcolor=FFFF00]marked [b]bold[/b][/backcolor] "
         u"[url=x]a link[/url] www.example.org"},
        {u"DejaVu Sans", -12, 255, taCenter, taAlignTop, {}, {4, 46, 416, 80},
         u"[big]big[/big] [small]small[/small] [size=20]twenty[/size] [size=1.5]factor[/size] normal"},
        {u"DejaVu Serif", -13, 255, taCenter, taAlignBottom, {tloWordWrap}, {110, 82, 310, 150},
         u"A longer text wrapped at the width of the box, centred in it and pushed to its bottom"},
        {u"DejaVu Sans", -14, 255, taRightJustify, taAlignTop, {tloWordWrap}, {4, 152, 416, 192},
         u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD right aligned, "
         u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 and wrapped when the room ends here"},
        {u"DejaVu Sans Mono", -13, 255, taLeftJustify, taAlignTop, {tloSingleLine, tloEndEllipsis},
         {4, 194, 250, 212}, u"Mono text cut at the end of a narrow box with an ellipsis"},
        {u"DejaVu Serif", -22, 200, taLeftJustify, taAlignTop, {}, {4, 214, 416, 246},
         u"[i]fff jjj ffj[/i] [b][i]Wolf fj[/i][/b] [i][color=0000C0]Tjy[/color][/i]"},
        {u"DejaVu Sans", -12, 255, taLeftJustify, taAlignTop, {tloWordWrap, tloCharBreak, tloEditControl},
         {4, 248, 110, 300}, u"Characterbreakingwordsthatneverend and [u]under lined spaces[/u]"},
    };
    for (const TLabel& L : Cases) {
        Font->SetName(L.Name);
        Font->SetHeight(L.Height);
        // Set in each round along with face and height, because the font is shared: the alpha 160
        // of the second label must not stay for the third.
        Font->SetColorAlpha(L.Alpha);
        const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout32::Create(Font.get()));
        Layout->SetText(L.Text, TZOLTextImporter::DefaultSettings());
        Layout->SetBounds(L.Bounds);
        Layout->SetHorzAlignment(L.Alignment);
        Layout->SetVertAlignment(L.VertAlignment);
        Layout->SetOptions(L.Options);
        Layout->Draw(Labels.Canvas());
    }
    // The loop leaves the font as the last label had it, with height -12. The labels below need a
    // fixed state that does not depend on which case comes last.
    Font->SetName(u"DejaVu Sans");
    Font->SetHeight(-13);
    Font->SetColorAlpha(255);
    {
        // Clipped to part of its bounds, and moved by an origin.
        const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout32::Create(Font.get()));
        Layout->SetText(u"Clipped [b]through[/b] the middle", TZOLTextImporter::MarkupOnlySettings());
        Layout->SetBounds({120, 250, 300, 270});
        // The clip rectangle lies inside the bounds on all four sides, 150 to 240 in 120 to 300
        // and 254 to 262 in 250 to 270, so glyphs are cut at the top and bottom as well as at the
        // ends.
        Layout->Draw(Labels.Canvas(), {150, 254, 240, 262});
        // The same layout again, 22 pixels lower. The clip rectangle is the bounds moved by that
        // amount, 250 to 272 and 270 to 292, so this copy is not cut by it.
        Layout->DrawTo(Labels.Canvas(), {120, 272, 300, 292}, {0, 22});
    }
    // The shadowed title over the dark band.
    DrawShadowedTitle(Labels.Canvas(), u"Glow [color=FFD000]on[/color]", {300, 250, 420, 300});
    // The DrawText-style entry, with an accelerator prefix.
    zoAssignFontToCanvas(Labels.Canvas(), Font.get());
    TRect R(300, 300, 420, 330);
    // The call has no font parameter and takes the font from the canvas, which is why the font is
    // assigned to the canvas first.
    zoDrawTextLayout(Labels.Canvas(), u"&File [i]menu[/i]", R, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     zoTextLayoutUse32 | zoTextLayoutMarkup);

    Labels.WritePng("TextLayout32_Labels", 2);
    // getenv gives null when the variable is not set, and then nothing is stored. The file is
    // written before the comparison, so a new picture is available even when the checks below
    // fail.
    if (const char* Folder = std::getenv("OVIX_TEST_PNG_DIR"))
        Labels.WriteExactPng(std::string(Folder) + "/TextLayout32_Labels.exact.png");
    const std::unique_ptr<TTestDib> Stored =
        TTestDib::ReadExactPng(OVIX_TEST_DATA_DIR "/TextLayout32_Labels.exact.png");
    ASSERT_NE(Stored, nullptr);
    // Both sizes are checked before the loop, which walks the size of Labels and reads Stored at
    // the same places.
    ASSERT_EQ(Stored->Dib().Width(), Labels.Dib().Width());
    ASSERT_EQ(Stored->Dib().Height(), Labels.Dib().Height());
    Integer Differing = 0;
    for (Integer Y = 0; Y < Labels.Dib().Height(); ++Y)
        for (Integer X = 0; X < Labels.Dib().Width(); ++X)
            if (Labels.At(X, Y) != Stored->At(X, Y) && ++Differing <= 5)
                ADD_FAILURE() << X << ", " << Y << ": " << Labels.At(X, Y) << " stored " << Stored->At(X, Y);
    EXPECT_EQ(Differing, 0);
}

// ---- Hit testing ----

class HitTesting : public testing::Test
{
protected:
    [[nodiscard]] Integer Width(UnicodeStringView AText) const { return TextWidth(Font.get(), AText); }
    // Replaces Test with a new hit test and runs it for APoint; the checks then read the results
    // from Test until the next call. The const_cast is there because Create takes a pointer to a
    // non-const layout, while the tests hold constant ones.
    void Hit(const TZOLTextLayout& ALayout, const TPoint& APoint, bool ASnap = true)
    {
        Test.reset(TZOLTextLayoutHitTest::Create(const_cast<TZOLTextLayout*>(&ALayout)));
        Test->Calculate(APoint, ASnap);
    }

    const std::unique_ptr<TZOLFont> Font = DejaVu(-13);
    std::unique_ptr<TZOLTextLayoutHitTest> Test;
};

TEST_F(HitTesting, CharacterHalvesAndRowEnds)
{
    // "abcd" fits a row: the word is broken after it.
    const auto Layout = LaidOut(Font.get(), u"abcdefgh ij\nkl", {0, 0, Width(u"abcd") + 1, 200},
                                {tloWordWrap, tloCharBreak, tloAutoHeight});
    // The rows are abcd, efgh, ij and kl. In the whole text e has index 4, the line break 11 and k
    // 12, and the end is 14; the table below uses these numbers.
    ASSERT_EQ(Layout->GetRowCount(), 4);
    const Integer Line = Layout->Layout()->Items(1)->Bounds.Top;
    // The left and right edges of b, so that A + 1 falls into its left half and Ab - 1 into its
    // right half.
    const Integer A = Width(u"a"), Ab = Width(u"ab");
    struct TCase
    {
        TPoint Point;
        Integer CharIndex;
        // Index 4 is both the end of row 0 and the start of row 1. This flag tells the two places
        // apart. It stays false after ij, where the line break has an index of its own.
        bool IsRowEnd;
        Integer Row;
    };
    for (const TCase& C : {
             TCase{{A + 1, 2}, 1, false, 0},             // left half of b
             TCase{{Ab - 1, 2}, 2, false, 0},            // right half of b
             TCase{{Width(u"abcd") - 1, 2}, 4, true, 0}, // right half of d: the end of the wrapped row
             TCase{{1, Line + 2}, 4, false, 1},          // the start of the next row: the same index
             TCase{{500, 2}, 4, true, 0},                // right of a wrapped row
             TCase{{500, 2 * Line + 2}, 11, false, 2},   // right of a row with a line break
             TCase{{-5, 3 * Line + 2}, 12, false, 3},    // left of a row
             TCase{{5, -10}, 0, false, 0},               // above the text
             TCase{{5, 900}, 14, false, 3},              // below it
         }) {
        SCOPED_TRACE(testing::Message() << C.Point.X << ", " << C.Point.Y);
        Hit(*Layout, C.Point);
        EXPECT_EQ(Test->CharIndex(), C.CharIndex);
        EXPECT_EQ(Test->IsRowEnd(), C.IsRowEnd);
        EXPECT_EQ(Test->GetRowIndex(), C.Row);
    }
    // A text hit snaps the point to the boundary found.
    Hit(*Layout, {Ab - 1, 2});
    // The point given was a pixel to the left, at Ab - 1; the result is the exact edge between b
    // and c.
    EXPECT_EQ(Test->HitPoint().X, Ab);
    EXPECT_EQ(Test->HitObject()->ToString(), u"abcd");
    EXPECT_EQ(Test->GetRowText(), u"abcd");
    // Without snapping nothing is found off the blocks.
    Hit(*Layout, {500, 2}, false);
    EXPECT_EQ(Test->HitObject(), nullptr);
    EXPECT_EQ(Test->CharIndex(), -1);
    EXPECT_EQ(Test->GetRowText(), u"");
}

TEST_F(HitTesting, SpacesSpansAndLinks)
{
    // Without its tags the text reads "go out y w". The bold u splits the word out into three
    // blocks, all inside one link.
    const auto Layout = LaidOut(
        Font.get(), u"go [url=http://a]o[b]u[/b]t[/url] [url=x]y [url=z]w[/url][/url]", {0, 0, 500, 100});
    const Integer Go = Width(u"go"), Space = Width(u" ");
    Hit(*Layout, {Go + 1, 2});
    EXPECT_EQ(Test->CharIndex(), 2);
    // The right half of the space already gives index 3, the first character of the link. The hit
    // is still on the space, so no hyperlink may be reported.
    Hit(*Layout, {Go + Space - 1, 2});
    EXPECT_EQ(Test->CharIndex(), 3);
    EXPECT_EQ(Test->GetHyperlink(), nullptr);

    TZOLTextLayoutBlockHyperlink* Link = nullptr;
    EXPECT_FALSE(Layout->FindHyperlink({1, 2}, Link));
    const TZOLTextLayoutBlockText* U = BlockOf(*Layout, u"u");
    // ASSERT instead of EXPECT, since Link is read on the next line and is of use just when a link
    // was found.
    ASSERT_TRUE(Layout->FindHyperlink({U->Position.X + 1, 2}, Link));
    EXPECT_EQ(Link->Hyperlink, u"http://a");
    Hit(*Layout, {U->Position.X + 1, 2});
    EXPECT_EQ(Test->HitObject(), U);
    // Nested links: the innermost; after it closes, the outer one again.
    ASSERT_TRUE(Layout->FindHyperlink({BlockOf(*Layout, u"w")->Position.X + 1, 2}, Link));
    EXPECT_EQ(Link->Hyperlink, u"z");
    ASSERT_TRUE(Layout->FindHyperlink({BlockOf(*Layout, u"y")->Position.X + 1, 2}, Link));
    EXPECT_EQ(Link->Hyperlink, u"x");
    // The point is inside the bounds but right of the text. FindHyperlink must not move it to the
    // nearest link, or a click on empty space would open one.
    EXPECT_FALSE(Layout->FindHyperlink({480, 2}, Link));
}

TEST_F(HitTesting, TheEllipsisStandsForTheFirstHiddenCharacter)
{
    const UnicodeString Text = u"abcdefgh ijklmnop";
    const auto Layout =
        LaidOut(Font.get(), Text, {0, 0, Width(u"abcdef"), 100}, {tloSingleLine, tloEndEllipsis});
    const TZOLTextLayoutRow* Row = Layout->Layout()->Items(0);
    ASSERT_NE(Row->EndEllipsis(), nullptr);
    const TRect Dots = Row->EndEllipsis()->Bounds();
    Hit(*Layout, Dots.CenterPoint());
    const auto* Cut = dynamic_cast<const TZOLTextLayoutBlockText*>(Row->Items(0));
    ASSERT_NE(Cut, nullptr);
    // How many characters of the cut word are still shown. The word starts at index 0, so this is
    // also the index of the first hidden character: with four letters left, 0 to 3 are visible and
    // the dots stand for index 4.
    const Integer Hidden = Cut->LengthVisible;
    // The first word has eight letters, so a smaller number proves that the ellipsis really cut
    // it.
    ASSERT_LT(Hidden, 8);
    EXPECT_EQ(Test->CharIndex(), Hidden);
    EXPECT_EQ(Test->HitObject(), Row->EndEllipsis());
    // Every character laid out, hidden or not, has bounds inside its row.
    for (const TZOLTextLayoutOptions Options : {TZOLTextLayoutOptions{tloSingleLine, tloEndEllipsis},
                                                TZOLTextLayoutOptions{tloWordWrap, tloEndEllipsis}})
        for (const UnicodeStringView Fit : {u"ab", u"abcdef"}) {
            const auto Cut = LaidOut(Font.get(), u"abcdefghijkl", {0, 0, Width(Fit), 100}, Options);
            const TRect RowBounds = Cut->Layout()->Items(0)->Bounds;
            for (Integer I = 0; I < 12; ++I) {
                TRect Bounds;
                // False means that the character has no place in the layout, which is allowed
                // here; just the bounds that are reported get checked.
                if (!Cut->FindCharBounds(I, Bounds)) continue;
                EXPECT_GE(Bounds.Left, RowBounds.Left) << I;
                EXPECT_LE(Bounds.Right, RowBounds.Right) << I;
            }
        }
    // Found by the fuzz target: one character that does not fit a row a pixel wide.
    for (const TZOLTextLayoutOptions Options : {TZOLTextLayoutOptions{tloSingleLine, tloEndEllipsis},
                                                TZOLTextLayoutOptions{tloWordWrap, tloEndEllipsis}}) {
        const auto Narrow = LaidOut(Font.get(), u"\u5B62", {0, 0, 1, 100}, Options);
        const TRect RowBounds = Narrow->Layout()->Items(0)->Bounds;
        TRect Bounds;
        // Unlike in the loop above, having no bounds is a failure here: the character must be
        // found even though it is wider than its row.
        ASSERT_TRUE(Narrow->FindCharBounds(0, Bounds));
        EXPECT_GE(Bounds.Left, RowBounds.Left) << Bounds.Left << " " << RowBounds.Left;
        EXPECT_LE(Bounds.Right, RowBounds.Right) << Bounds.Right << " " << RowBounds.Right;
    }
    const auto ExpectCharsInsideTheirRows = [](const TZOLTextLayout& ALayout) {
        for (Integer I = 0; I < ALayout.GetRowCount(); ++I) {
            const TZOLTextLayoutRow* Row = ALayout.Layout()->Items(I);
            // Walks the source text from the row's first character to its end; a row without a
            // text position is skipped. P points into the layout's text, so its distance from
            // Text().data() is the index that FindCharBounds takes.
            for (const Char* P = Row->PositionInText; P && P < Row->TextEnd; ++P) {
                TRect Bounds;
                if (!ALayout.FindCharBounds(Integer(P - ALayout.Text().data()), Bounds)) continue;
                EXPECT_GE(Bounds.Left, Row->Bounds.Left) << P - ALayout.Text().data();
                EXPECT_LE(Bounds.Right, Row->Bounds.Right) << P - ALayout.Text().data();
            }
        }
    };
    // Found by the fuzz target: an ellipsis of a huge font, wider than the row's room.
    const std::unique_ptr<TZOLFont> Small = DejaVu(-12);
    ExpectCharsInsideTheirRows(*LaidOut(Small.get(),
                                        u"[big][big][size=12]x[/size][/big][/big] [small]s[/small] "
                                        u"[backcolor=00FF00]f[/backcolor] [size=99999]huge[/size] "
                                        u"[size=0.0001]t[/size]",
                                        {0, 0, 41, 200}, {tloWordWrap, tloCharBreak, tloEndEllipsis}));
    // The last row's blocks mirrored into right-to-left order when the ellipsis comes.
    UnicodeString Hebrew;
    // Twelve characters repeated 25 times give 300, far more than a box 35 pixels wide and 200
    // high can show, so the last visible row has to end in an ellipsis.
    for (Integer I = 0; I < 25; ++I) Hebrew += u"\u05D0\u05D1\u05D2\u05D3 \u05D4\u05D5\u05D6 \u05D7\u05D8 ";
    ExpectCharsInsideTheirRows(*LaidOut(Small.get(), Hebrew, {0, 0, 35, 200}, {tloWordWrap, tloEndEllipsis}));
}

// ---- zoDrawTextLayout ----

class DrawTextLayout : public testing::Test
{
protected:
    // Font and Target are members and are complete when this body runs. zoDrawTextLayout reads its
    // font from the canvas, so without this line the tests would draw with another font than the
    // one they measure.
    DrawTextLayout() { zoAssignFontToCanvas(Target.Canvas(), Font.get()); }
    // AText drawn with AFlags and AOptions in (4, 4, 116, 36) on a white target.
    void Draw(const UnicodeString& AText, Cardinal AFlags, Cardinal AOptions = 0)
    {
        // Clears what the previous call drew, so pictures taken one after another can be compared.
        // The rectangle is a local copy, so a call that changes it does not affect the next one.
        std::fill_n(Target.Dib().Colors(), Target.Dib().ColorCount(), White);
        TRect R(4, 4, 116, 36);
        zoDrawTextLayout(Target.Canvas(), AText, R, AFlags, AOptions);
    }
    [[nodiscard]] std::vector<std::string> Picture(const UnicodeString& AText, Cardinal AFlags,
                                                   Cardinal AOptions = 0)
    {
        Draw(AText, AFlags, AOptions);
        return Target.Picture(White, {});
    }

    const std::unique_ptr<TZOLFont> Font = DejaVu(-16);
    // Leaves a margin of 4 pixels around the rectangle used by Draw, where ink that runs over its
    // edges can be seen.
    TTestDib Target{120, 40, White};
};

TEST_F(DrawTextLayout, AcceleratorPrefixes)
{
    const auto Underlined = Picture(u"[u]F[/u]ile", 0, zoTextLayoutMarkup);
    const auto Plain = Picture(u"File", 0);
    // Makes sure first that the underline changes the picture; otherwise the two comparisons below
    // could both hold without a prefix being handled.
    EXPECT_NE(Underlined, Plain);
    EXPECT_EQ(Picture(u"&File", 0), Underlined);
    EXPECT_EQ(Picture(u"&File", DT_HIDEPREFIX), Plain);
    // With DT_NOPREFIX the ampersand is ordinary text, so DT_HIDEPREFIX has nothing to hide and
    // must change nothing.
    EXPECT_EQ(Picture(u"&File", DT_NOPREFIX), Picture(u"&File", DT_NOPREFIX | DT_HIDEPREFIX));
    EXPECT_NE(Picture(u"&File", DT_NOPREFIX), Plain);
    // Without markup the brackets are text.
    EXPECT_NE(Picture(u"[u]F[/u]ile", 0), Underlined);
}

// The calls share the thread's layout: nothing of one call stays for the next, and another font's pixels
// per inch give [size] tags their own heights.
TEST_F(DrawTextLayout, ACallLeavesNothingToTheNext)
{
    // The reference picture. The calls that follow differ from it in render, markup, alignment,
    // wrapping and ellipsis, and one of them just measures; the same call afterwards must give
    // this picture again.
    const auto First = Picture(u"File", DT_SINGLELINE);
    Draw(u"[b]Edit[/b] &View", DT_CENTER | DT_VCENTER | DT_WORDBREAK, zoTextLayoutUse32 | zoTextLayoutMarkup);
    TRect R(0, 0, 1, 1);
    zoDrawTextLayout(Target.Canvas(), u"Filename with many words", R, DT_CALCRECT | DT_RIGHT | DT_BOTTOM, 0);
    Draw(u"Filename with many words", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(Picture(u"File", DT_SINGLELINE), First);

    const auto Points = Picture(u"[size=12]File[/size]", DT_SINGLELINE, zoTextLayoutMarkup | zoTextLayoutUse32);
    // Read straight after Picture, while Target still holds that drawing.
    const Integer Height = Target.InkBox(White).Height();
    Target.Canvas()->GetFont()->SetPixelsPerInch(48);
    Draw(u"[size=12]File[/size]", DT_SINGLELINE, zoTextLayoutMarkup | zoTextLayoutUse32);
    // The new height must be below two thirds of the old one, written without a division: with 12
    // pixels before, fewer than 8 are allowed now. A height kept from the earlier call would fail.
    EXPECT_LT(Target.InkBox(White).Height() * 3, Height * 2);
    // Back at the first resolution the first picture must return, so the heights for 48 pixels per
    // inch may not stay either.
    Target.Canvas()->GetFont()->SetPixelsPerInch(ScreenPixelsPerInch);
    EXPECT_EQ(Picture(u"[size=12]File[/size]", DT_SINGLELINE, zoTextLayoutMarkup | zoTextLayoutUse32), Points);
}

TEST_F(DrawTextLayout, FlagsAlignAndMeasure)
{
    // Much too small for the text on purpose: DT_CALCRECT must replace the size by the measured
    // one, keep the corner at (10, 20) and draw nothing.
    TRect R(10, 20, 11, 21);
    zoDrawTextLayout(Target.Canvas(), u"File Edit", R, DT_CALCRECT, 0);
    EXPECT_EQ(Target.InkBox(White), TRect());
    EXPECT_EQ(R.TopLeft(), TPoint(10, 20));
    EXPECT_EQ(R.Width(), TextWidth(Font.get(), u"File Edit"));
    const Integer Line = R.Height();
    // Two pixels wider than File, so Edit has to go to a second row; the height of 0 must not
    // limit the result.
    R = {0, 0, TextWidth(Font.get(), u"File") + 2, 0};
    zoDrawTextLayout(Target.Canvas(), u"File Edit", R, DT_CALCRECT | DT_WORDBREAK, 0);
    EXPECT_EQ(R.Height(), 2 * Line);

    // Centred both ways in (4, 4, 116, 36).
    Draw(u"File", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    TRect Ink = Target.InkBox(White);
    // Compares the free room on the left with that on the right. The tolerance of 2 allows for
    // rounding and for glyphs whose ink does not fill their full width.
    EXPECT_NEAR(Ink.Left - 4, 116 - Ink.Right, 2);
    Draw(u"File", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    Ink = Target.InkBox(White);
    // The ink has to end within the last few pixels before the right edge at 116, and below within
    // the last few before 36.
    EXPECT_GT(Ink.Right, 110);
    EXPECT_GT(Ink.Bottom, 30);
    // The 32-bit layout keeps the picture's place; the ellipsis keeps the text inside.
    Draw(u"File", DT_RIGHT, zoTextLayoutUse32);
    EXPECT_GT(Target.InkBox(White).Right, 110);
    Draw(u"Filename with many words", DT_SINGLELINE | DT_END_ELLIPSIS);
    // Right is exclusive, so 116 still means that the last inked column lies inside the rectangle.
    EXPECT_LE(Target.InkBox(White).Right, 116);
    // Right-to-left words cut by the rectangle's bottom end in an ellipsis inside it too.
    Draw(u"\u05D0\u05D1\u05D2\u05D3 \u05D4\u05D5\u05D6 \u05D7\u05D8 \u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 "
         u"\u05D6\u05D7 \u05D8\u05D0\u05D1 \u05D2\u05D3",
         DT_WORDBREAK | DT_END_ELLIPSIS);
    Target.WritePng("TextLayout_RightToLeftEllipsis", 4);
    const TRect RightToLeft = Target.InkBox(White);
    EXPECT_GE(RightToLeft.Left, 4);
    EXPECT_LE(RightToLeft.Right, 116);
    EXPECT_LE(RightToLeft.Bottom, 36);
}

} // namespace
