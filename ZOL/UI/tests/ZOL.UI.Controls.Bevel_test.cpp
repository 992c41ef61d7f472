/*
 * Draws a 60 x 40 bevel on a white form and reads the result back from the composed display, so
 * the border styles are checked by pixel colour. The fixture makes the first line colour red and
 * the second blue, which lets a test tell the two lines from each other and from the parent. A
 * test calls Draw to set the style and the sides and to repaint, then PixelAt for single points or
 * Picture for a PNG to look at.
 */
#include "ZOL.UI.Controls.Bevel.h"

#include "TestWindows.h"

#include "UI.Forms.h"

#include <memory>

namespace {

class Bevels : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 200, 100);
        Form->SetColor(clWhite);
        Bevel = TZOLBevel::Create(Form.get());
        Bevel->SetBounds(10, 10, 60, 40);
        Bevel->SetParent(Form.get());
        Bevel->Style()->ColorBorder1()->SetValue(TAlphaColor(0xFFFF0000));
        Bevel->Style()->ColorBorder2()->SetValue(TAlphaColor(0xFF0000FF));
        Form->Show();
    }
    void TearDown() override
    {
        // The form owns the bevel, so the reset destroys it too and Bevel must not be used
        // afterwards. Messages left by that are handled before the base class tears down.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    void Draw(TZOLBevelBorderStyle AStyle, TZOLBorders ABorders)
    {
        Bevel->Style()->SetBorderStyle(AStyle);
        Bevel->Style()->SetBorders(ABorders);
        Form->Repaint();
        PumpMessages();
    }
    uint32_t PixelAt(TPoint P)
    {
        const TPoint S = Bevel->ClientToScreen(P);
        // The mask drops the top byte, so the red line colour 0xFFFF0000 compares as 0xFF0000.
        return Null->Compose(Bounds(S.X, S.Y, 1, 1))[0] & 0xFFFFFF;
    }
    std::vector<uint32_t> Picture()
    {
        // Five pixels of the form show on each side: 60 + 2 * 5 by 40 + 2 * 5 gives 70 x 50, the
        // size passed to WritePng.
        return Null->Compose(Bounds(Bevel->ClientOrigin().X - 5, Bevel->ClientOrigin().Y - 5, 70, 50));
    }

    std::unique_ptr<TForm> Form;
    TZOLBevel* Bevel = nullptr;
};

TEST_F(Bevels, TheStyleDefaultsAndCopies)
{
    std::unique_ptr<TZOLStyleBevel> Style(TZOLStyleBevel::Create(nullptr));
    EXPECT_EQ(Style->BorderStyle(), TZOLBevelBorderStyle::bbs3D);
    EXPECT_EQ(Style->Borders(), zoAllBorders);
    EXPECT_EQ(Style->ColorBorder1()->ID(), u"Bevels.Colors.Line1");
    EXPECT_EQ(Style->ColorBorder2()->ID(), u"Bevels.Colors.Line2");
    // Both values differ from the defaults checked above, so the reads through the bevel cannot
    // pass on defaults alone.
    Style->SetBorders({TZOLBorder::mTop});
    Style->SetBorderStyle(TZOLBevelBorderStyle::bbsRounded);
    Bevel->SetStyle(Style.get());
    EXPECT_EQ(Bevel->Style()->Borders(), TZOLBorders{TZOLBorder::mTop});
    EXPECT_EQ(Bevel->Style()->BorderStyle(), TZOLBevelBorderStyle::bbsRounded);
    EXPECT_FALSE(Bevel->ControlStyle().Contains(TControlStyleItem::csOpaque));
}

TEST_F(Bevels, ATopOnly3DBevelIsATwoColourSeparator)
{
    Draw(TZOLBevelBorderStyle::bbs3D, {TZOLBorder::mTop});
    WritePng("bevel-separator", Picture(), 70, 50);
    EXPECT_EQ(PixelAt({30, 0}), 0xFF0000u);
    EXPECT_EQ(PixelAt({30, 1}), 0x0000FFu);
    EXPECT_EQ(PixelAt({30, 2}), 0xFFFFFFu);
    EXPECT_EQ(PixelAt({0, 20}), 0xFFFFFFu) << "no left side";
    // The bevel is 60 wide and 40 high, so column 59 and row 39 are its last ones.
    EXPECT_EQ(PixelAt({30, 39}), 0xFFFFFFu) << "no bottom side";

    Draw(TZOLBevelBorderStyle::bbsSimple, zoAllBorders);
    EXPECT_EQ(PixelAt({0, 20}), 0xFF0000u);
    EXPECT_EQ(PixelAt({59, 20}), 0xFF0000u);
    EXPECT_EQ(PixelAt({1, 20}), 0xFFFFFFu) << "a single line";
}

TEST_F(Bevels, ARoundedFrameLosesTheCornersOfASideLeftOut)
{
    Draw(TZOLBevelBorderStyle::bbsRounded, zoAllBorders);
    WritePng("bevel-rounded", Picture(), 70, 50);
    EXPECT_EQ(PixelAt({30, 0}), 0xFF0000u);
    EXPECT_EQ(PixelAt({30, 39}), 0xFF0000u);
    EXPECT_EQ(PixelAt({0, 0}), 0xFFFFFFu) << "a rounded corner";
    EXPECT_EQ(PixelAt({0, 39}), 0xFFFFFFu);

    Draw(TZOLBevelBorderStyle::bbsRounded, {TZOLBorder::mLeft, TZOLBorder::mTop, TZOLBorder::mRight});
    WritePng("bevel-rounded-open", Picture(), 70, 50);
    EXPECT_EQ(PixelAt({30, 39}), 0xFFFFFFu) << "the bottom line is cut away";
    EXPECT_EQ(PixelAt({0, 39}), 0xFF0000u) << "the sides run straight to the bottom";
    EXPECT_EQ(PixelAt({59, 39}), 0xFF0000u);
}

TEST_F(Bevels, NoneLetsTheParentShow)
{
    Draw(TZOLBevelBorderStyle::bbsNone, zoAllBorders);
    for (TPoint P : {TPoint{0, 0}, TPoint{30, 0}, TPoint{30, 20}, TPoint{59, 39}})
        EXPECT_EQ(PixelAt(P), 0xFFFFFFu) << P.X << "," << P.Y;
}

} // namespace
