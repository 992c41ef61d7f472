/*
 * Draws a category panel on a real form and checks its header height, its client area, its caption
 * and the pixels on the display. The fixture builds a 200 by 120 category at a fixed place on a
 * white form, but leaves the form hidden. Tests that only measure can work at once, while a test
 * that reads pixels has to call the fixture's show step first. Pixels come from the composed
 * display, so client positions are turned into screen positions before they are read.
 */
#include "ZOL.UI.Controls.Category.h"

#include "TestWindows.h"

#include "UI.Forms.h"

#include "ZOL.Graphics.h"

#include <memory>

namespace {

class Categories : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        Form->SetColor(clWhite);
        Category = TZOLCategory::Create(Form.get());
        Category->SetBounds(10, 10, 200, 120);
        Category->SetParent(Form.get());
    }
    // The form goes first and its pending messages are pumped while the base fixture is still up,
    // so the base teardown has to stay last.
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    void Show()
    {
        Form->Show();
        Form->Repaint();
        PumpMessages();
    }
    // Takes client coordinates of the category. The mask drops the top byte, so results compare
    // with plain 0xRRGGBB values.
    uint32_t PixelAt(TPoint P)
    {
        const TPoint S = Category->ClientToScreen(P);
        return Null->Compose(Bounds(S.X, S.Y, 1, 1))[0] & 0xFFFFFF;
    }

    std::unique_ptr<TForm> Form;
    TZOLCategory* Category = nullptr;
};

TEST_F(Categories, TheHeaderIsTheFontHeightPlusEightAtLeast22)
{
    TZOLStyleCategory* Style = Category->Style();
    EXPECT_EQ(Style->HeaderTextAlignment(), TAlignment::taCenter);
    EXPECT_EQ(Style->HeaderColorContent1()->ID(), u"Category.Colors.Header1");
    EXPECT_EQ(Style->HeaderTextFont()->ID(), u"Category.Fonts.Header");
    Style->HeaderTextFont()->SetHeight(-6);
    EXPECT_EQ(Style->GetHeaderHeight(), 22) << "a small font";
    Style->HeaderTextFont()->SetHeight(-30);
    const Integer Tall = zoFontTextHeight(Style->HeaderTextFont()->GetFont()) + 8;
    EXPECT_GT(Tall, 22);
    EXPECT_EQ(Style->GetHeaderHeight(), Tall);
    // One pixel taller than in the fixture, so this is a real change of bounds after the font
    // change and before the header rectangle is read.
    Category->SetBounds(10, 10, 200, 121);
    EXPECT_EQ(Category->HeaderRect(), Rect(0, 0, 200, Tall));
}

TEST_F(Categories, ChildrenStartBelowTheHeaderAndThePadding)
{
    Category->Style()->HeaderTextFont()->SetHeight(-6);
    auto* Child = TZOLContainer::Create(Form.get());
    Child->SetParent(Category);
    Child->SetAlign(TAlign::alClient);
    EXPECT_EQ(Category->Padding()->GetAll(), 8);
    // With the header at its minimum of 22 this gives (10, 31, 190, 110): two pixels of frame and
    // eight of padding at the sides and bottom, and one extra pixel under the header.
    EXPECT_EQ(Child->BoundsRect(), Rect(2 + 8, 22 + 1 + 8, 200 - 2 - 8, 120 - 2 - 8));
}

TEST_F(Categories, TheCaptionFollowsTheNameUntilSetAndEndsInAnEllipsis)
{
    Category->SetName(u"Options");
    EXPECT_EQ(Category->Caption(), u"Options");
    Category->SetCaption(u"General settings of the program and a lot more words than fit");
    // The second name differs from the first, so a caption that still followed the name would show
    // here.
    Category->SetName(u"Options2");
    EXPECT_EQ(Category->Caption(), u"General settings of the program and a lot more words than fit");

    // Both ends of the gradient get the same green, which makes the header one flat colour: inside
    // the frame, any other pixel must be text.
    Category->Style()->HeaderColorContent1()->SetValue(TAlphaColor(0xFF00FF00));
    Category->Style()->HeaderColorContent2()->SetValue(TAlphaColor(0xFF00FF00));
    Category->Style()->ColorBorder1()->SetValue(TAlphaColor(0xFFFF0000));
    Show();
    WritePng("category",
             Null->Compose(Bounds(Category->ClientOrigin().X, Category->ClientOrigin().Y, 200, 120)), 200,
             120);
    const Integer H = Category->HeaderRect().Height();
    EXPECT_EQ(PixelAt({100, 0}), 0xFF0000u) << "the header frame";
    EXPECT_EQ(PixelAt({100, H - 1}), 0xFF0000u);
    EXPECT_EQ(PixelAt({2, H / 2}), 0x00FF00u) << "the gradient, left of the caption";
    // The text reaches close to the right end, where the ellipsis sits.
    bool TextNearRight = false;
    // Scans columns 170 to 195 and leaves out the outer rows and columns, so that the red frame
    // can't be taken for text.
    for (Integer X = 200 - 30; X < 200 - 4; ++X)
        for (Integer Y = 2; Y < H - 2; ++Y)
            TextNearRight = TextNearRight || PixelAt({X, Y}) != 0x00FF00u;
    EXPECT_TRUE(TextNearRight);
}

} // namespace
