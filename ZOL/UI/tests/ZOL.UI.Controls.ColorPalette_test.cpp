/*
 * Checks a colour palette's grid arithmetic, its option limits, selection by mouse and painting in
 * two styles. The fixture shows a palette 296 pixels wide, which in the office style gives fifteen
 * columns of 16 pixels with gaps of 4. Most tests read the view info, which holds the computed
 * cells, and compare it with sums worked out by hand; the others click cells or read pixels from
 * the display. Changes to items, options or width lay out the cells anew, so a cell is looked up
 * again each time it is needed.
 */
#include "ZOL.UI.Controls.ColorPalette.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.Graphics.h"

#include "UI.Forms.h"

#include <memory>

namespace {

struct TChangeLog
{
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

class ColorPalettes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 420, 240);
        Form->SetColor(clWhite);
        Palette = TZOLColorPalette::Create(Form.get());
        Palette->SetBounds(10, 10, 296, 100);
        Palette->SetParent(Form.get());
        Palette->OnColorChanged = TNotifyEvent(&Log, &TChangeLog::Changed);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    void Repaint()
    {
        Form->Repaint();
        PumpMessages();
    }
    // In the office style cells run column by column: a colour, then its tints. With five tints,
    // the colour of item n is cell 6n, as long as no earlier item lacks tints.
    [[nodiscard]] const TZOLColorPaletteItemViewInfo& Cell(size_t AIndex) const
    {
        return *Palette->ViewInfo()->Cells()[AIndex];
    }

    std::unique_ptr<TForm> Form;
    TZOLColorPalette* Palette = nullptr;
    TChangeLog Log;
};

TEST_F(ColorPalettes, TheOfficeLayoutHasFifteenColumnsWithFiveTintsEach)
{
    ASSERT_EQ(Palette->Items()->Count(), 15);
    EXPECT_EQ(Palette->Items()->Items(0)->Color(), TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Palette->Items()->Items(14)->Color(), TAlphaColor(0xFF000000));
    // 296 = 15 x 16 + 14 x 4: an automatic spacing of 4.
    EXPECT_EQ(Palette->Width(), 296);
    // The height is 92: the colour row of 16, a gap of 4, and five tints of 16 that overlap by two
    // pixels at four places. It replaces the 100 asked for in the fixture.
    EXPECT_EQ(Palette->Height(), 16 + 4 + 5 * 16 - 2 * 4);
    ASSERT_EQ(Palette->ViewInfo()->Cells().size(), 15u * 6);
    EXPECT_EQ(Cell(0).Bounds, TRect(0, 0, 16, 16));
    EXPECT_EQ(Cell(6).Bounds, TRect(20, 0, 36, 16)) << "the next column";
    EXPECT_EQ(Cell(1).Bounds, TRect(0, 20, 16, 36)) << "the first tint";
    EXPECT_EQ(Cell(2).Bounds.Top, 34) << "tints share two pixels";
    EXPECT_EQ(Cell(1).Borders, (TZOLBorders{TZOLBorder::mLeft, TZOLBorder::mTop, TZOLBorder::mRight}));
    EXPECT_EQ(Cell(3).Borders, (TZOLBorders{TZOLBorder::mLeft, TZOLBorder::mRight}));
    EXPECT_EQ(Cell(5).Borders, (TZOLBorders{TZOLBorder::mLeft, TZOLBorder::mRight, TZOLBorder::mBottom}));
    // Blue has lightness 0.5: its tints go from 0.5 + 0.5 x 5/6 down to 0.5 + 0.5 x 1/6.
    EXPECT_EQ(Cell(1).Color, TZOLColorPalette::Tint(TAlphaColor(0xFF0000FF), 1 - 1.0 / 6));
    EXPECT_EQ(Cell(5).Color, TZOLColorPalette::Tint(TAlphaColor(0xFF0000FF), 1 - 5.0 / 6));
    double H, S, L;
    TZOLColors::RGBtoHSL(zoAlphaColorToColor(Cell(5).Color), H, S, L);
    EXPECT_NEAR(L, 0.5 + 0.5 / 6, 0.01);
    // Cell 89 is the last tint of the last item. Black's tints are measured from 0.49 and not from
    // a span of 0.5, which gives about 0.082.
    TZOLColors::RGBtoHSL(zoAlphaColorToColor(Cell(15 * 6 - 1).Color), H, S, L);
    EXPECT_NEAR(L, 0.49 / 6, 0.01) << "black's darkest tint";

    // A colour 0 has no tints; the spacing follows the width.
    Palette->Items()->Items(1)->SetColor(claNone);
    // The item keeps its own cell and loses five tints, so 90 cells become 85 and the indexes of
    // later columns move down by five.
    EXPECT_EQ(Palette->ViewInfo()->Cells().size(), 15u * 6 - 5);
    // Asks for 357 pixels. Fourteen gaps of 8 use 352, and the five left over are too few to widen
    // every gap by one.
    Palette->SetWidth(15 * 16 + 14 * 8 + 5);
    EXPECT_EQ(Palette->Width(), 15 * 16 + 14 * 8) << "snapped back to the grid";
}

TEST_F(ColorPalettes, OptionsKeepTheirRanges)
{
    TZOLColorPaletteOptionsView* Options = Palette->OptionsView();
    // Values outside a range are moved to its nearest limit instead of being refused or ignored.
    Options->SetCellSpacing(-5);
    EXPECT_EQ(Options->CellSpacing(), -1);
    Options->SetStyleOfficeTintCount(20);
    EXPECT_EQ(Options->StyleOfficeTintCount(), 10);
    Options->SetStyleOfficeTintCount(0);
    EXPECT_EQ(Options->StyleOfficeTintCount(), 1);
    EXPECT_EQ(Cell(1).Borders, zoAllBorders) << "a single tint has all four borders";
    Options->SetCellSize(0);
    EXPECT_EQ(Options->CellSize(), 1);
    Options->SetStyleClassicRowCount(-3);
    EXPECT_EQ(Options->StyleClassicRowCount(), 1);
}

TEST_F(ColorPalettes, TheClassicGridTakesTheDefaultPalette)
{
    Palette->OptionsView()->SetStyle(TZOLColorPaletteStyle::cpsClassic);
    EXPECT_EQ(Palette->Items()->Count(), 15) << "the items stay those made at construction";
    // Changing the style leaves the items alone. This call replaces them with the colours of the
    // current style, twenty in the classic one.
    Palette->PopulateStandardColors();
    ASSERT_EQ(Palette->Items()->Count(), 20);
    EXPECT_EQ(Palette->Items()->Items(0)->Color(), TAlphaColor(0xFF000000));
    EXPECT_EQ(Palette->Items()->Items(1)->Color(), TAlphaColor(0xFF800000));
    EXPECT_EQ(Palette->Items()->Items(19)->Color(), TAlphaColor(0xFFFFFFFF));
    // Seven columns of three rows; the automatic spacing is never negative.
    Palette->SetWidth(7 * 16 + 6 * 5);
    EXPECT_EQ(Palette->Width(), 7 * 16 + 6 * 5);
    EXPECT_EQ(Palette->Height(), 3 * 16 + 2 * 5);
    // Classic cells run row by row, so cell 8 is the second cell of the second row, and both its
    // offsets are 16 + 5 = 21.
    EXPECT_EQ(Cell(8).Bounds, TRect(21, 21, 37, 37));
    // Seven cells alone need 112 pixels, so the spacing stops at zero and the control stays wider
    // than asked.
    Palette->SetWidth(50);
    EXPECT_EQ(Palette->Width(), 7 * 16);
    // A fixed spacing decides the width: 112 + 6 x 3 = 130.
    Palette->OptionsView()->SetCellSpacing(3);
    EXPECT_EQ(Palette->Width(), 7 * 16 + 6 * 3);
}

TEST_F(ColorPalettes, APressSelectsAndEveryCellOfThatColourIsFramed)
{
    // Gives the fourth item the colour of the first, so that one selected colour belongs to two
    // columns.
    Palette->Items()->Items(3)->SetColor(TAlphaColor(0xFF0000FF));
    ClickOnce(Null, Palette, Cell(0).Bounds.CenterPoint());
    EXPECT_EQ(Palette->Color(), TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Log.Count, 1);
    // The press hits a different cell, but the colour stays the same and no second change is
    // reported.
    ClickOnce(Null, Palette, Cell(6 * 3).Bounds.CenterPoint());
    EXPECT_EQ(Log.Count, 1) << "the selected colour again";
    Repaint();
    const uint32_t Selected = ColorToRgbPixel(Palette->Style()->ColorSelectedBorder1()->GetAsColor());
    EXPECT_EQ(PixelAt(Null, Palette, Cell(0).Bounds.TopLeft()), Selected);
    EXPECT_EQ(PixelAt(Null, Palette, Cell(6 * 3).Bounds.TopLeft()), Selected);
    EXPECT_NE(PixelAt(Null, Palette, Cell(6).Bounds.TopLeft()), Selected);
    // The hint names the colour under the mouse.
    Null->MouseMove(Palette->ClientToScreen(Cell(6).Bounds.CenterPoint()));
    PumpMessages();
    // Eight hexadecimal digits with alpha first, here opaque green.
    EXPECT_EQ(Palette->Hint(), u"FF00FF00");
    // This point lies in the gap between the first column, which ends at 16, and the second, which
    // starts at 20. Over no cell, the hint is cleared.
    Null->MouseMove(Palette->ClientToScreen({18, 8}));
    PumpMessages();
    EXPECT_EQ(Palette->Hint(), u"");
}

TEST_F(ColorPalettes, ATranslucentColourShowsTheCheckerboard)
{
    // An alpha of 0x40 is about a quarter, so the pattern beneath still shows through the red.
    Palette->Items()->Items(0)->SetColor(TAlphaColor(0x00000000 | 0x40FF0000));
    Repaint();
    const TRect R = Cell(0).Bounds;
    // Inside the double frame: one hatch square of each colour, both tinted red.
    const uint32_t A = PixelAt(Null, Palette, {R.Left + 2, R.Top + 2});
    const uint32_t B = PixelAt(Null, Palette, {R.Left + 5, R.Top + 2});
    EXPECT_NE(A, B);
    // The shift binds before the mask, so this compares the red channel with the blue one.
    EXPECT_GT(A >> 16 & 0xFF, A & 0xFF);
}

TEST_F(ColorPalettes, PicturesOfBothStyles)
{
    Palette->SetColor(TAlphaColor(0xFFFF0000));
    for (bool Dark : {false, true}) {
        // Lives for one pass of the loop, so both styles are painted and written while this look
        // is in place.
        TDefaultLook Look(Dark);
        const std::string Suffix = Dark ? "-dark" : "";
        Form->SetColor(Dark ? TColor(0x202020) : clWhite);
        Palette->OptionsView()->SetStyle(TZOLColorPaletteStyle::cpsOffice);
        Repaint();
        WriteControlPng("palette-office" + Suffix, Null, Palette);
        // The items aren't repopulated, so the classic picture shows the fifteen office colours in
        // the classic grid.
        Palette->OptionsView()->SetStyle(TZOLColorPaletteStyle::cpsClassic);
        Repaint();
        WriteControlPng("palette-classic" + Suffix, Null, Palette);
    }
}

} // namespace
