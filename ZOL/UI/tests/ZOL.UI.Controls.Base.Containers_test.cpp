/*
 * Checks how containers paint, lay out their children and draw hatches. A container has two
 * one-pixel border lines per side, then its padding, and aligned children share what is left. The
 * fixture puts a 200 by 100 box at 10,10 on a white form, with distinct border and content
 * colours. Layout can be checked before anything is shown, but pixel checks need Show first, since
 * they read the composed display.
 */
#include "ZOL.UI.Controls.Base.h"

#include "TestWindows.h"

#include "UI.Forms.h"

#include "Graphics.Bitmap.h"

#include <memory>

namespace {

class Containers : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        // White behind the box gives the translucent test a known colour to blend with.
        Form->SetColor(clWhite);
        Box = TZOLContainer::Create(Form.get());
        Box->SetBounds(10, 10, 200, 100);
        Box->SetParent(Form.get());
        Paint(Box->Style(), 0xFF102030, 0xFF405060, 0xFFFF0000, 0xFF0000FF);
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    static void Paint(TZOLStyleBackground* S, Cardinal B1, Cardinal B2, Cardinal C1, Cardinal C2)
    {
        // Colours are ARGB with alpha in the top byte. The first border colour is the outermost
        // line and the second the line inside it, as the pixels at x = 0 and x = 1 confirm.
        S->ColorBorder1()->SetValue(TAlphaColor(B1));
        S->ColorBorder2()->SetValue(TAlphaColor(B2));
        S->ColorContent1()->SetValue(TAlphaColor(C1));
        S->ColorContent2()->SetValue(TAlphaColor(C2));
    }
    uint32_t PixelAt(TControl* C, TPoint P)
    {
        const TPoint S = C->ClientToScreen(P);
        // Composes a single pixel at the screen position and drops its alpha byte, so results
        // compare directly with RGB values.
        return Null->Compose(Bounds(S.X, S.Y, 1, 1))[0] & 0xFFFFFF;
    }
    void Show()
    {
        Form->Show();
        Form->Repaint();
        PumpMessages();
    }

    std::unique_ptr<TForm> Form;
    TZOLContainer* Box = nullptr;
};

TEST_F(Containers, OpaqueBackgroundsAreSolidTranslucentOnesAGradient)
{
    Show();
    EXPECT_EQ(PixelAt(Box, {0, 50}), 0x102030u);
    EXPECT_EQ(PixelAt(Box, {1, 50}), 0x405060u);
    EXPECT_EQ(PixelAt(Box, {100, 3}), 0xFF0000u);
    EXPECT_EQ(PixelAt(Box, {100, 96}), 0xFF0000u) << "the second colour is not used";
    EXPECT_TRUE(Box->ControlStyle().Contains(TControlStyleItem::csOpaque));

    // Alpha 0x80 in the content colours is what switches the box from a solid fill to a gradient.
    // It no longer covers what lies behind it, so csOpaque has to go as well.
    Paint(Box->Style(), 0xFF102030, 0xFF405060, 0x80FF0000, 0x800000FF);
    Box->FullRefresh();
    EXPECT_FALSE(Box->ControlStyle().Contains(TControlStyleItem::csOpaque));
    Form->Repaint();
    PumpMessages();
    const std::vector<uint32_t> Picture =
        Null->Compose(Bounds(Box->ClientOrigin().X, Box->ClientOrigin().Y, 200, 100));
    WritePng("container-gradient", Picture, 200, 100);
    const uint32_t Top = PixelAt(Box, {100, 3}), Bottom = PixelAt(Box, {100, 96});
    // Over the white form: red fading to blue, both half covered.
    EXPECT_GT(Top >> 16 & 0xFF, 0xF0u);
    // Half-covering red over white leaves red near 0xFF and lowers blue to about 0x7F. The bounds
    // leave room because row 3 is already slightly into the gradient.
    EXPECT_LT(Top & 0xFF, 0xA0u);
    EXPECT_LT(Bottom >> 16 & 0xFF, 0xA0u);
    EXPECT_GT(Bottom & 0xFF, 0xF0u);
}

TEST_F(Containers, BordersMakeTheContentOffset)
{
    auto* Child = TZOLContainer::Create(Form.get());
    Child->SetParent(Box);
    Child->SetAlign(TAlign::alClient);
    // Two border lines on each side of the 200 by 100 box leave 2,2 to 198,98.
    EXPECT_EQ(Child->BoundsRect(), Rect(2, 2, 198, 98));
    Box->SetBorders({TZOLBorder::mLeft, TZOLBorder::mTop});
    Show();
    // Adding the right border and removing it again must bring back the same layout, with the
    // child reaching the right and bottom edges.
    Box->SetBorders({TZOLBorder::mLeft, TZOLBorder::mTop, TZOLBorder::mRight});
    Box->SetBorders({TZOLBorder::mLeft, TZOLBorder::mTop});
    EXPECT_EQ(Child->BoundsRect(), Rect(2, 2, 200, 100));
    Box->Padding()->SetAll(3);
    // Padding adds to the borders: 2 + 3 = 5 at the left and top, but only 3 at the sides without
    // a border, giving 197 and 97.
    EXPECT_EQ(Child->BoundsRect(), Rect(5, 5, 197, 97));
}

TEST_F(Containers, AnAlignEventTakesOverThePlacement)
{
    struct TSink
    {
        TRect Seen;
        void Align(TObject*, TRect& R) { Seen = R; }
    } Sink;
    Box->OnAlignControls = TAlignControlsEvent(&Sink, &TSink::Align);
    auto* Child = TZOLContainer::Create(Form.get());
    Child->SetBounds(7, 7, 20, 20);
    Child->SetParent(Box);
    Child->SetAlign(TAlign::alClient);
    // The handler receives the area already reduced by the borders. It moves nothing, so the child
    // keeps its own bounds in spite of alClient.
    EXPECT_EQ(Sink.Seen, Rect(2, 2, 198, 98));
    EXPECT_EQ(Child->BoundsRect(), Rect(7, 7, 27, 27));
}

TEST_F(Containers, NestedContainersLayOutAndPaintWithAnAttachedControl)
{
    // A top bar, a left column with a container inside, the rest for the client.
    auto* Bar = TZOLContainer::Create(Form.get());
    Bar->SetHeight(20);
    Bar->SetParent(Box);
    Bar->SetAlign(TAlign::alTop);
    Paint(Bar->Style(), 0xFF000000, 0xFF000000, 0xFF00FF00, 0xFF00FF00);
    auto* Column = TZOLContainer::Create(Form.get());
    Column->SetWidth(50);
    Column->SetParent(Box);
    Column->SetAlign(TAlign::alLeft);
    Column->Margins()->SetAll(2);
    Column->SetBorders({});
    Paint(Column->Style(), 0, 0, 0xFF0000FF, 0xFF0000FF);
    auto* Inner = TZOLContainer::Create(Form.get());
    Inner->SetParent(Column);
    Inner->SetAlign(TAlign::alClient);
    Inner->SetBorders({});
    Paint(Inner->Style(), 0, 0, 0xFFFFFF00, 0xFFFFFF00);
    Inner->Padding()->SetAll(0);
    // Set after the inner container was aligned, so the padding change itself has to lay out the
    // children again.
    Column->Padding()->SetAll(5);
    auto* Client = TZOLContainer::Create(Form.get());
    Client->SetParent(Box);
    Client->SetAlign(TAlign::alClient);
    Client->SetBorders({});
    Paint(Client->Style(), 0, 0, 0xFF808080, 0xFF808080);
    auto* Attached = TZOLContainer::Create(Form.get());
    Attached->SetBounds(0, 0, 30, 10);
    Attached->SetBorders({});
    Paint(Attached->Style(), 0, 0, 0xFFFF00FF, 0xFFFF00FF);
    std::unique_ptr<TZOLSubControlOptions> SubControl(TZOLSubControlOptions::Create(Box));
    SubControl->SetControl(Attached);
    TRect Area = Box->ClientRect();
    // Places the attached control against the box; it is not one of the box's aligned children and
    // takes no room from them.
    SubControl->AlignControls(Area);

    EXPECT_EQ(Bar->BoundsRect(), Rect(2, 2, 198, 22));
    // Below the bar the free area is 2,22 to 198,98. A margin of 2 moves the column to 4,24, its
    // width of 50 ends it at 54, and the margin on its right makes the client start at 56.
    EXPECT_EQ(Column->BoundsRect(), Rect(4, 24, 54, 96));
    EXPECT_EQ(Inner->BoundsRect(), Rect(5, 5, 45, 67));
    EXPECT_EQ(Client->BoundsRect(), Rect(56, 22, 198, 98));
    // In form coordinates the box ends at 10 + 200 = 210 and its middle is at 10 + 50 = 60, so the
    // 30 by 10 control is flush right and centred vertically.
    EXPECT_EQ(Attached->BoundsRect(), Rect(210 - 30, 55, 210, 65));
    Show();
    WritePng("nested-containers",
             Null->Compose(Bounds(Form->ClientOrigin().X, Form->ClientOrigin().Y, 240, 120)), 240, 120);
    EXPECT_EQ(PixelAt(Bar, {50, 10}), 0x00FF00u);
    EXPECT_EQ(PixelAt(Column, {2, 30}), 0x0000FFu) << "the column's padding";
    EXPECT_EQ(PixelAt(Inner, {10, 10}), 0xFFFF00u);
    EXPECT_EQ(PixelAt(Client, {70, 40}), 0x808080u);
    EXPECT_EQ(PixelAt(Attached, {5, 5}), 0xFF00FFu);
    EXPECT_EQ(PixelAt(Box, {1, 50}), 0x405060u) << "the box's inner border";
}

TEST_F(Containers, HatchesAreCheckerboardsInTheirFrame)
{
    std::unique_ptr<TZOLStyleHatch> Hatch(TZOLStyleHatch::Create(Box));
    Hatch->ColorBorder()->SetValue(TAlphaColor(0xFF00FF00));
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetSize(40, 40);
    TCanvas* Canvas = Bitmap->GetCanvas();
    // Frames only the left side and uses cells of 8 pixels.
    Hatch->DrawWithBorders(Canvas, Rect(0, 0, 40, 40), {TZOLBorder::mLeft}, 8);
    EXPECT_EQ(Canvas->GetPixels(0, 20), clLime);
    EXPECT_NE(Canvas->GetPixels(39, 20), clLime) << "only the left side is framed";
    // The points lie in the first cell, its right neighbour and the cell diagonal to it.
    // Neighbours must differ and diagonal cells match, which is what makes a checkerboard.
    const TColor A = Canvas->GetPixels(2, 2), B = Canvas->GetPixels(10, 2), C = Canvas->GetPixels(10, 10);
    EXPECT_NE(A, B);
    EXPECT_EQ(A, C);
    // Either colour may come first; the test fixes only the pair.
    for (const TColor Cell : {A, B})
        EXPECT_TRUE(Cell == TColor(0xFFFFFF) || Cell == TColor(0xBFBFBF)) << Cardinal(Cell);
}

} // namespace
