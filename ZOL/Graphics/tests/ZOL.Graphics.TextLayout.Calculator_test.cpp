/*
 * Checks how TZOLTextLayout turns text into placed rows: wrapping, ellipses, truncation,
 * baselines, alignment, right-to-left runs, shadow room and the lookup of blocks and characters. A
 * test sets text, bounds and options, calculates, and then reads rows and blocks; reading row data
 * before the calculation raises. Expected positions are not fixed pixel counts but sums of widths
 * and line heights measured with the same font on the shared measuring canvas. The last part
 * covers what is kept between calculations and the value stack, which is tested without a layout.
 */
#include "ZOL.Graphics.TextLayout.h"

#include "ZOLGraphicsTestDib.h"
#include "ZOLTextLayoutTestSupport.h"

#include "Graphics.Text.h"
#include "RTL.Math.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using enum TZOLTextLayoutOption;

// Holds the font and the measuring helpers. A new fixture is built for each test, so a test may
// alter the font, for instance its shadow, without affecting the next one.
class Calculation : public testing::Test
{
protected:
    [[nodiscard]] Integer Width(UnicodeStringView AText) const { return TextWidth(Font.get(), AText); }
    // Assigns the font before reading the metrics: the canvas is shared and may still hold the
    // font of an earlier measurement.
    [[nodiscard]] TEXTMETRICW Metrics(TFont* AFont) const
    {
        zoAssignFontToCanvas(zoMeasureCanvas(), AFont);
        TEXTMETRICW Result{};
        GetTextMetricsW(zoMeasureCanvas()->GetHandle(), &Result);
        return Result;
    }
    // The height of a row in this font, external leading included. Without the leading the
    // expected row positions would drift apart from row to row.
    [[nodiscard]] Integer LineHeight() const
    {
        const TEXTMETRICW M = Metrics(Font.get());
        return M.tmHeight + M.tmExternalLeading;
    }
    // The result is already calculated, so rows and sizes can be read at once. The layout refers
    // to the fixture's font, which outlives it.
    [[nodiscard]] std::unique_ptr<TZOLTextLayout> Lay(UnicodeStringView AText, const TRect& ABounds,
                                                      TZOLTextLayoutOptions AOptions = {}) const
    {
        return LaidOut(Font.get(), AText, ABounds, AOptions);
    }
    // The text of each row as UTF-8, which makes failed comparisons readable. The layout must not
    // be dirty, or GetRowCount raises.
    [[nodiscard]] static std::vector<std::string> Rows(const TZOLTextLayout& ALayout)
    {
        std::vector<std::string> Result;
        for (Integer I = 0; I < ALayout.GetRowCount(); ++I)
            Result.push_back(Utf8(ALayout.Layout()->Items(I)->ToString()));
        return Result;
    }

    // A negative height asks Windows for the character height, without internal leading, and not
    // for the height of the cell.
    const std::unique_ptr<TZOLFont> Font = DejaVu(-13);
};

TEST_F(Calculation, EmptyTextHasNoRows)
{
    // A visible shadow normally adds to the measured size; with no rows the size must still be
    // zero.
    Font->GetShadow()->SetColor(zoMakeAlphaColor(255, 0, 0, 0));
    const auto Layout = Lay(u"", {0, 0, 100, 100});
    EXPECT_FALSE(Layout->IsDirty());
    EXPECT_EQ(Layout->GetRowCount(), 0);
    EXPECT_EQ(Layout->MeasureSize(), TSize());
    EXPECT_EQ(Layout->ToString(), u"");
}

TEST_F(Calculation, WrapsAtBlockBoundaries)
{
    // Wide enough for "one two" with two pixels to spare, so "three" has to wrap.
    const Integer MaxWidth = Width(u"one two") + 2;
    const auto Layout = Lay(u"one two three", {10, 20, 10 + MaxWidth, 200}, {tloWordWrap});
    EXPECT_EQ(Rows(*Layout), (std::vector<std::string>{"one two ", "three"}));
    // The space at the end of the first row takes no room.
    EXPECT_EQ(Layout->MeasureSize(), TSize(Width(u"one two"), 2 * LineHeight()));
    // Row bounds include the origin of the layout's bounds, here 10 and 20; they are not relative
    // to it.
    EXPECT_EQ(Layout->Layout()->Items(0)->Bounds, TRect(10, 20, 10 + Width(u"one two"), 20 + LineHeight()));
    EXPECT_EQ(Layout->Layout()->Items(1)->Bounds.Top, 20 + LineHeight());
    EXPECT_FALSE(Layout->IsTruncated());
    // Rows are joined with CR LF, none follows the last one, and the space at the wrap is kept in
    // the text though it takes no room.
    EXPECT_EQ(Layout->ToString(), u"one two \r\nthree");
    // Without wrapping everything stays on one row, beyond the width.
    EXPECT_EQ(Rows(*Lay(u"one two three", {0, 0, MaxWidth, 200})),
              (std::vector<std::string>{"one two three"}));
}

TEST_F(Calculation, KeepsLineBreaksAndEmptyLines)
{
    // CR LF counts as one break, so the pair in the middle makes a single empty row. The final LF
    // opens another empty row. Empty rows have full height, hence four line heights.
    const auto Layout = Lay(u"one\r\n\r\ntwo\n", {0, 0, 100, 200}, {tloWordWrap});
    EXPECT_EQ(Rows(*Layout), (std::vector<std::string>{"one", "", "two", ""}));
    EXPECT_EQ(Layout->MeasureSize().cy, 4 * LineHeight());
}

TEST_F(Calculation, AWordWiderThanTheRow)
{
    const UnicodeString Word = u"abcdefghij";
    const Integer MaxWidth = Width(u"abc") + 1;
    const TRect Bounds(0, 0, MaxWidth, 500);
    // Whole on its own row.
    EXPECT_EQ(Rows(*Lay(u"x " + Word + u" y", Bounds, {tloWordWrap})),
              (std::vector<std::string>{"x ", "abcdefghij ", "y"}));
    // Cut with an ellipsis.
    const auto Cut = Lay(Word, Bounds, {tloWordWrap, tloEndEllipsis});
    ASSERT_EQ(Cut->GetRowCount(), 1);
    const UnicodeString Row = Cut->Layout()->Items(0)->ToString();
    EXPECT_TRUE(Row.ends_with(u"\u2026")) << Utf8(Row);
    // The ellipsis is one character; with it removed, the rest must be an unaltered beginning of
    // the word.
    EXPECT_TRUE(Word.starts_with(Row.substr(0, Row.size() - 1))) << Utf8(Row);
    EXPECT_LE(Cut->MeasureSize().cx, MaxWidth + 1);
    EXPECT_TRUE(Cut->IsTruncated());
    // Broken between characters, over as many rows as it needs.
    const TRect Three(0, 0, Width(u"mmm") + 1, 500);
    const auto Broken = Lay(u"mmmmmmmmmm", Three, {tloWordWrap, tloCharBreak});
    EXPECT_EQ(Rows(*Broken), (std::vector<std::string>{"mmm", "mmm", "mmm", "m"}));
    for (Integer I = 0; I < Broken->GetRowCount(); ++I) {
        EXPECT_EQ(Broken->Layout()->Items(I)->Bounds.Width(), Width(I < 3 ? u"mmm" : u"m"));
        // A row that continues a broken word has a carry-over, and the first row has none.
        EXPECT_EQ(Broken->Layout()->Items(I)->CarryOver() != nullptr, I > 0);
    }
    // At least one character a row, a surrogate pair kept whole.
    EXPECT_EQ(Rows(*Lay(u"ab\U0001D11Ec", {0, 0, 1, 500}, {tloWordWrap, tloCharBreak})),
              (std::vector<std::string>{"a", "b", Utf8(u"\U0001D11E"), "c"}));
}

TEST_F(Calculation, ALongWordBreaksIntoThousandsOfRows)
{
    // No letter fits into a width of 1, so each row takes one letter and 20000 letters give 20000
    // rows. Handling one row per level of recursion would go that deep here. tloAutoHeight is
    // needed because the height of 10 would otherwise cut off the rows below it.
    const UnicodeString Word(20000, u'w');
    const auto Layout = Lay(Word, {0, 0, 1, 10}, {tloWordWrap, tloCharBreak, tloAutoHeight});
    EXPECT_EQ(Layout->GetRowCount(), 20000);
}

TEST_F(Calculation, SingleLine)
{
    // tloSingleLine overrides tloWordWrap. The line break starts no new row but takes the width of
    // a space, which is why "b" stands one space after "a".
    const auto Layout = Lay(u"a\nb", {0, 0, 200, 100}, {tloSingleLine, tloWordWrap});
    ASSERT_EQ(Layout->GetRowCount(), 1);
    const Integer Space = Width(u" ");
    EXPECT_EQ(BlockOf(*Layout, u"b")->Position.X, Width(u"a") + Space);
    // With an ellipsis the walk stops at the first text beyond the width.
    const auto Cut =
        Lay(u"one\ntwo three four", {0, 0, Width(u"one two"), 100}, {tloSingleLine, tloEndEllipsis});
    ASSERT_EQ(Cut->GetRowCount(), 1);
    const TZOLTextLayoutRow* Row = Cut->Layout()->Items(0);
    ASSERT_NE(Row->EndEllipsis(), nullptr);
    // The ellipsis is a block of its own and closes the row; nothing may follow it.
    EXPECT_EQ(Row->Last(), Row->EndEllipsis());
    EXPECT_TRUE(Row->ToString().ends_with(u"\u2026"));
    EXPECT_LE(Row->EndEllipsis()->Bounds().Right, Width(u"one two") + 1);
    EXPECT_TRUE(Cut->IsTruncated());
}

TEST_F(Calculation, RowsBelowTheHeight)
{
    // One and a half lines: the second row begins inside the height and the third at two lines,
    // outside it. Without further options a partly visible row is kept, so "a" and "b" remain.
    const TRect Bounds(0, 0, 100, LineHeight() * 3 / 2);
    const auto Partly = Lay(u"a\nb\nc", Bounds);
    EXPECT_EQ(Rows(*Partly), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Partly->IsTruncated());
    // tloEditControl accepts only rows that fit completely, so "b" goes as well.
    const auto Edit = Lay(u"a\nb", Bounds, {tloEditControl});
    EXPECT_EQ(Rows(*Edit), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(Edit->IsTruncated());
    // The ellipsis goes to the last row that is kept, although that row is narrow enough itself:
    // it stands for the rows dropped below.
    const auto Ellipsis = Lay(u"a\nb", Bounds, {tloEditControl, tloEndEllipsis});
    // A cut row shows its blocks' text: the line break's characters too.
    EXPECT_EQ(Rows(*Ellipsis), (std::vector<std::string>{"a\n\u2026"}));
    // Two rows in exactly two line heights still fit; the limit is inclusive.
    EXPECT_FALSE(Lay(u"a\nb", {0, 0, 100, 2 * LineHeight()}, {tloEditControl})->IsTruncated());
}

TEST_F(Calculation, MixedSizesShareOneBaseline)
{
    const auto Layout = Lay(u"a [size=20]B[/size] c", {0, 0, 300, 100});
    // The tag gives points: 20 * 96 / 72 = 26.67, which MulDiv rounds to 27, so the matching font
    // height is -27.
    const std::unique_ptr<TZOLFont> Big = DejaVu(-MulDiv(20, 96, 72));
    const Integer AscentSmall = Metrics(Font.get()).tmAscent;
    const Integer AscentBig = Metrics(Big.get()).tmAscent;
    // Guards the test itself: with equal ascents the offset checked below would be zero and would
    // prove nothing.
    ASSERT_GT(AscentBig, AscentSmall);
    const TZOLTextLayoutBlock* A = BlockOf(*Layout, u"a");
    const TZOLTextLayoutBlock* B = BlockOf(*Layout, u"B");
    const TZOLTextLayoutBlock* C = BlockOf(*Layout, u"c");
    EXPECT_EQ(B->Position.Y, 0);
    // Smaller text moves down by the difference of the ascents, so that both sizes stand on the
    // same line. The tallest ascent in the row sets the baseline.
    EXPECT_EQ(A->Position.Y, AscentBig - AscentSmall);
    EXPECT_EQ(C->Position.Y, A->Position.Y);
    EXPECT_EQ(Layout->Layout()->Items(0)->Baseline, AscentBig);
}

TEST_F(Calculation, SizeTagsCompound)
{
    // The layout is a temporary that lives until the end of the statement, so the height is copied
    // out before the block goes away with it.
    auto HeightOf = [&](UnicodeStringView AText) {
        return BlockOf(*Lay(AText, {0, 0, 300, 100}), u"x")->Height;
    };
    auto LineHeightOf = [&](Integer AHeight) {
        const TEXTMETRICW M = Metrics(DejaVu(AHeight).get());
        return M.tmHeight + M.tmExternalLeading;
    };
    // -13 * 1.1 = -14.3 rounds to -14; -14 * 1.1 = -15.4 rounds to -15.
    EXPECT_EQ(HeightOf(u"[big]x"), LineHeightOf(-14));
    EXPECT_EQ(HeightOf(u"[big][big]x"), LineHeightOf(-15));
    // A size in points replaces what the earlier tags built up: 12 * 96 / 72 = 16, whatever [big]
    // did before.
    EXPECT_EQ(HeightOf(u"[big][big][size=12]x"), LineHeightOf(-16));
    // The factors apply to the rounded height: -14 * 0.9 = -12.6 rounds to -13.
    EXPECT_EQ(HeightOf(u"[big][small]x"), LineHeightOf(-13));
    // A closing tag ends the most recent size of its kind; a stray one does nothing.
    EXPECT_EQ(HeightOf(u"[big][size=30][/big]x"), LineHeightOf(-13));
    EXPECT_EQ(HeightOf(u"[/size][/big]x"), LineHeightOf(-13));
    // For a huge size no exact height is expected, just a usable positive one.
    EXPECT_GT(HeightOf(u"[size=100000]x"), 0);
}

TEST_F(Calculation, AlignsRows)
{
    const TRect Bounds(10, 10, 210, 110);
    // Builds the layout by hand because the alignments have to be set before Calculate. The bounds
    // are returned as copies, since the layout is freed on return.
    auto RowBounds = [&](TAlignment AHorz, TVerticalAlignment AVert, const TRect& R) {
        std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
        Layout->SetText(u"ab\nabcdef", TZOLTextImporter::PlainTextSettings());
        Layout->SetBounds(R);
        Layout->SetHorzAlignment(AHorz);
        Layout->SetVertAlignment(AVert);
        Layout->Calculate(zoMeasureCanvas());
        return std::vector<TRect>{Layout->Layout()->Items(0)->Bounds, Layout->Layout()->Items(1)->Bounds};
    };
    const Integer Wide = Width(u"abcdef");
    const Integer LH = LineHeight();
    using enum TAlignment;
    using enum TVerticalAlignment;
    auto Right = RowBounds(taRightJustify, taAlignBottom, Bounds);
    EXPECT_EQ(Right[0].Right, 210);
    EXPECT_EQ(Right[1].Right, 210);
    // Rows move down as one group, so the last row touches the bottom edge while each row is
    // aligned to the right on its own.
    EXPECT_EQ(Right[1].Bottom, 110);
    auto Centre = RowBounds(taCenter, taVerticalCenter, Bounds);
    EXPECT_EQ(Centre[1].Left, 10 + (200 - Wide) / 2);
    // The free height, 100 less two lines, is halved above the group; the first row starts there.
    EXPECT_EQ(Centre[0].Top, 10 + (100 - 2 * LH) / 2);
    // A row wider than the bounds: the rows align to it.
    auto Narrow = RowBounds(taRightJustify, taAlignTop, {10, 10, 20, 110});
    // The bounds are only 10 wide. The long row keeps the left edge and runs out on the right, and
    // the short row is aligned to the end of the long one.
    EXPECT_EQ(Narrow[1].Left, 10);
    EXPECT_EQ(Narrow[0].Right, 10 + Wide);
    auto Left = RowBounds(taLeftJustify, taAlignTop, Bounds);
    EXPECT_EQ(Left[0].Left, 10);
    EXPECT_EQ(Left[0].Top, 10);
}

TEST_F(Calculation, MirrorsRightToLeftRuns)
{
    const UnicodeString Shalom = u"\u05E9\u05DC\u05D5\u05DD";
    const UnicodeString Olam = u"\u05E2\u05D5\u05DC\u05DD";
    const auto Layout = Lay(u"abc " + Shalom + u" " + Olam + u" def", {0, 0, 400, 100});
    const Integer RunLeft = Width(u"abc ");
    // The run covers both Hebrew words and the space between them, but not the spaces next to
    // "abc" and "def".
    const Integer RunRight = RunLeft + Width(Shalom) + Width(u" ") + Width(Olam);
    EXPECT_EQ(BlockOf(*Layout, u"abc")->Position.X, 0);
    // The word that comes second in the text stands at the left end of the run and the first one
    // at its right end. The Latin words around it keep their places.
    EXPECT_EQ(BlockOf(*Layout, Olam)->Position.X, RunLeft);
    EXPECT_EQ(BlockOf(*Layout, Shalom)->Bounds().Right, RunRight);
    EXPECT_EQ(BlockOf(*Layout, u"def")->Position.X, RunRight + Width(u" "));
    // A single word is not moved.
    EXPECT_EQ(BlockOf(*Lay(u"abc " + Shalom + u" def", {0, 0, 400, 100}), Shalom)->Position.X, RunLeft);
}

TEST_F(Calculation, ShadowTakesRoom)
{
    TZOLFontShadow* Shadow = Font->GetShadow();
    Shadow->SetColor(zoMakeAlphaColor(255, 0, 0, 0));
    Shadow->SetSize(2);
    const auto Layout = Lay(u"one two", {5, 5, 5 + Width(u"one two") + 1, 100}, {tloWordWrap});
    // The bounds lose the shadow's right and bottom: "two" no longer fits beside "one".
    EXPECT_EQ(Layout->GetRowCount(), 2);
    EXPECT_EQ(Layout->Layout()->Items(0)->Bounds.TopLeft(), TPoint(5, 5));
    // The shadow's 2 pixels come off the bounds for wrapping and are added to the measured size
    // once in each direction. The space after "one" counts towards the width here.
    EXPECT_EQ(Layout->MeasureSize(), TSize(Width(u"one ") + 2, 2 * LineHeight() + 2));
}

TEST_F(Calculation, SettersMarkDirtyOnlyOnAChange)
{
    auto Layout = Lay(u"text", {0, 0, 100, 100}, {tloWordWrap});
    // The values of this and the next four calls equal those already in force, left and top being
    // the initial alignments. Marking the layout dirty here would force a needless calculation.
    Layout->SetBounds({0, 0, 100, 100});
    Layout->SetOptions({tloWordWrap});
    Layout->SetOption({tloWordWrap}, true);
    Layout->SetHorzAlignment(TAlignment::taLeftJustify);
    Layout->SetVertAlignment(TVerticalAlignment::taAlignTop);
    EXPECT_FALSE(Layout->IsDirty());
    Layout->SetOption({tloWordWrap}, false);
    EXPECT_TRUE(Layout->IsDirty());
    // ToString is the lenient one: it gives an empty text while the layout is dirty, where the row
    // count, size and row lookup raise.
    EXPECT_EQ(Layout->ToString(), u"");
    EXPECT_THROW(
        {
            try {
                (void)Layout->GetRowCount();
            } catch (const EInvalidOperation& E) {
                EXPECT_EQ(E.Message(), u"TZOLTextLayout is not yet calculated");
                // Raised again after the message check, so that EXPECT_THROW still sees the
                // exception.
                throw;
            }
        },
        EInvalidOperation);
    EXPECT_THROW((void)Layout->MeasureSize(), EInvalidOperation);
    EXPECT_THROW((void)Layout->FindRowIndex(nullptr), EInvalidOperation);
    Layout->Calculate(zoMeasureCanvas());
    // Also forgets the measured widths, so the next calculation measures the blocks again. Changed
    // bounds alone do not do this, as MeasuresEachBlockOnce relies on.
    Layout->FlushCalculatedValues();
    EXPECT_TRUE(Layout->IsDirty());
    EXPECT_EQ(static_cast<TZOLTextLayoutBlockText*>(Layout->Blocks()->Items(0))->Width, 0);
}

// Counts the blocks it measures.
class TCountingRender final : public TZOLTextLayoutCanvasRender
{
    RTL_CLASS_INLINE(TCountingRender, TZOLTextLayoutCanvasRender)
public:
    using TZOLTextLayoutCanvasRender::TZOLTextLayoutCanvasRender;
    void Measure(TZOLTextLayoutBlockText* ABlock) override
    {
        ++Count;
        // The real measurement still has to run, otherwise the widths would be missing and the
        // wrapping would be meaningless.
        inherited::Measure(ABlock);
    }
    Integer Count = 0;
};

TEST_F(Calculation, MeasuresEachBlockOnce)
{
    std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    Layout->SetText(u"one two wo[b]rd[/b] four five", TZOLTextImporter::MarkupOnlySettings());
    Layout->SetOptions({tloWordWrap});
    TCountingRender Render(zoMeasureCanvas());
    // Four calculations with different widths, two of them equal but not adjacent. Each one has to
    // place the blocks anew from the widths found in the first.
    for (Integer Width : {300, 40, 60, 300}) {
        Layout->SetBounds({0, 0, Width, 300});
        Layout->CalculateCore(&Render);
    }
    // The text blocks are "one", "two", "wo", "rd", "four" and "five"; the tag splits the third
    // word in two, and spaces do not pass through Measure.
    EXPECT_EQ(Render.Count, 6);
}

TEST_F(Calculation, FindsBlocksAndCharacterBounds)
{
    // Offsets count UTF-16 units: "cd" starts at 3, the line break is 5, the clef takes 6 and 7
    // and "e" is 8. The text is thus 9 units long, and 9 and -1 are both out of range.
    const auto Layout = Lay(u"ab cd\n\U0001D11Ee", {0, 0, 300, 100});
    TZOLTextLayoutBlock* Block;
    ASSERT_TRUE(Layout->FindBlock(3, Block, true));
    EXPECT_EQ(Block->ToString(), u"cd");
    EXPECT_EQ(Layout->FindRowIndex(Block), 0);
    ASSERT_TRUE(Layout->FindBlock(6, Block, false));
    EXPECT_EQ(Layout->FindRowIndex(Block), 1);
    EXPECT_FALSE(Layout->FindBlock(9, Block, true));
    EXPECT_FALSE(Layout->FindBlock(-1, Block, false));

    TRect R;
    ASSERT_TRUE(Layout->FindCharBounds(1, R));
    // Character 1 is "b": it starts where "a" ends and closes where "ab" does.
    EXPECT_EQ(R, TRect(Width(u"a"), 0, Width(u"ab"), LineHeight()));
    // The pair: its high half has the width, its low half is empty at the right.
    ASSERT_TRUE(Layout->FindCharBounds(6, R));
    const Integer Clef = Width(u"\U0001D11E");
    EXPECT_EQ(R, TRect(0, LineHeight(), Clef, 2 * LineHeight()));
    ASSERT_TRUE(Layout->FindCharBounds(7, R));
    EXPECT_EQ(R, TRect(Clef, LineHeight(), Clef, 2 * LineHeight()));
}

TEST(ValueStack, PopsTheMostRecentOfItsTag)
{
    TZOLTextLayoutValueStack<Integer> Stack;
    // The classes serve purely as tags that tell kinds of entries apart; no block is created.
    const TClass A = TZOLTextLayoutBlockFontColor::StaticClass();
    const TClass B = TZOLTextLayoutBlockHyperlink::StaticClass();
    Stack.Push(1, A);
    Stack.Push(2, B);
    Stack.Push(3, A);
    Stack.Pop(A);
    EXPECT_EQ(Stack.Peek(), 2);
    // Removes 1 from beneath 2, since 3 was the latest entry tagged A. The next Pop finds no A
    // left and does nothing, which leaves 2 as the single entry. Once that is popped, Peek raises.
    Stack.Pop(A);
    Stack.Pop(A);
    EXPECT_EQ(Stack.Peek(), 2);
    EXPECT_EQ(Stack.Count(), 1);
    Stack.Pop(B);
    EXPECT_THROW((void)Stack.Peek(), Exception);
}

} // namespace
