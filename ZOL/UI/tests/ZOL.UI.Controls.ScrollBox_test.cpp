/*
 * Checks how a scroll box derives its content size from its children, shows or hides its bars and
 * grip to match, and moves the children when it scrolls. Children are panels put into a box with a
 * 400 by 400 client area, so whatever reaches past 400 calls for a bar. A bar's position and the
 * children's offsets must agree: scrolled by N, a child placed at 0 stands at -N.
 */
#include "ZOL.UI.Controls.ScrollBox.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "UI.Forms.h"

#include <memory>

namespace {

class ScrollBoxes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 500, 500);
        Box = TZOLScrollBox::Create(Form.get());
        Box->SetBounds(10, 10, 404, 404);
        Box->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // The child gets its bounds and alignment before its parent, so the box first meets it with
    // both in place. The pump lets the box lay out its bars before the caller reads them. The form
    // owns the child.
    TZOLPanel* AddChild(const TRect& R, TAlign AAlign = TAlign::alNone)
    {
        TZOLPanel* Child = TZOLPanel::Create(Form.get());
        Child->SetBoundsRect(R);
        Child->SetAlign(AAlign);
        Child->SetParent(Box);
        PumpMessages();
        return Child;
    }

    std::unique_ptr<TForm> Form;
    TZOLScrollBox* Box = nullptr;
};

TEST_F(ScrollBoxes, AWideChildShowsOnlyTheHorizontalBar)
{
    ASSERT_EQ(Box->ClientWidth(), 400) << "the client edge takes 2 pixels a side";
    // 500 exceeds the 400 of client width, while 300 still fits in the height left above the
    // horizontal bar, so one bar does not bring on the other.
    AddChild(Rect(0, 0, 500, 300));
    EXPECT_TRUE(Box->HorzScrollBar()->Visible());
    EXPECT_FALSE(Box->VertScrollBar()->Visible());
    EXPECT_FALSE(Box->SizeGrip()->Visible());
    EXPECT_EQ(Box->ClientHeight(), 400 - Box->HorzScrollBar()->Height());
    EXPECT_EQ(Box->HorzScrollBar()->Top(), Box->ClientHeight());
    EXPECT_EQ(Box->CalculateContentSize(), (TSize{500, 300}));
}

TEST_F(ScrollBoxes, AClientAlignedChildIsNoContent)
{
    // An alClient child takes its size from the box. Counting its 900 pixels would make the box
    // scroll for a child that fits by definition.
    AddChild(Rect(0, 0, 900, 900), TAlign::alClient);
    EXPECT_EQ(Box->CalculateContentSize(), (TSize{0, 0}));
    EXPECT_FALSE(Box->HorzScrollBar()->Visible());
    AddChild(Rect(0, 0, 50, 50), TAlign::alRight);
    EXPECT_EQ(Box->CalculateContentSize().cx, 50) << "right-aligned widths add up";
}

TEST_F(ScrollBoxes, ScrollingMovesTheChildrenAndShrinkingContentMovesThemBack)
{
    TZOLPanel* Child = AddChild(Rect(0, 0, 1000, 1000));
    ASSERT_TRUE(Box->VertScrollBar()->Visible());
    // A negative amount moves the content up. -5000 is far more than the child's height, so the
    // bar's end decides how far it goes.
    Box->ScrollBy(0, -5000);
    const Integer Scrolled = Box->VertScrollBar()->Position();
    EXPECT_GT(Scrolled, 0);
    EXPECT_EQ(Child->Top(), -Scrolled) << "no further than the bar goes";
    Box->ScrollBy(0, 40);
    EXPECT_EQ(Child->Top(), -Scrolled + 40);
    Box->ScrollBy(0, -40);
    // 600 is still taller than the client area, so the bar stays but its end moves nearer. The box
    // was scrolled to the old end and has to pull the child down with it.
    Child->SetHeight(600);
    PumpMessages();
    const Integer Now = Box->VertScrollBar()->Position();
    EXPECT_LT(Now, Scrolled) << "the bar's end came closer";
    EXPECT_EQ(Child->Top(), -Now) << "the child moved back by the difference";
}

TEST_F(ScrollBoxes, TheWheelScrollsAndShiftScrollsHorizontally)
{
    TZOLPanel* Child = AddChild(Rect(0, 0, 300, 1000));
    ASSERT_FALSE(Box->HorzScrollBar()->Visible());
    Box->SetFocus();
    PumpMessages();
    const TPoint P = Box->ClientToScreen({50, 50});
    Null->MouseMove(P);
    Null->Wheel(P, -120);
    PumpMessages();
    EXPECT_LT(Child->Top(), 0);
    const Integer Top = Child->Top();
    Null->KeyDown(VK_LSHIFT);
    // The key is pumped before the wheel turns, so Shift already counts as held when the wheel
    // message arrives.
    PumpMessages();
    Null->Wheel(P, -120);
    PumpMessages();
    Null->KeyUp(VK_LSHIFT);
    PumpMessages();
    EXPECT_EQ(Child->Top(), Top) << "no horizontal bar: not handled";
    EXPECT_EQ(Child->Left(), 0);
}

TEST_F(ScrollBoxes, AFocusedEditScrollsJustIntoView)
{
    AddChild(Rect(0, 0, 300, 1000));
    TZOLEdit* Edit = TZOLEdit::Create(Form.get());
    // The edit is placed from 390 to 411 in a client height of 400, so 11 pixels of scrolling
    // bring its lower edge into view.
    Edit->SetBounds(10, 390, 100, 21);
    Edit->SetParent(Box);
    PumpMessages();
    Edit->SetFocus();
    PumpMessages();
    EXPECT_EQ(Edit->BoundsRect().Bottom, Box->ClientHeight()) << "just enough";
}

TEST_F(ScrollBoxes, PictureWithBothBarsAndTheGrip)
{
    AddChild(Rect(20, 20, 700, 700));
    EXPECT_TRUE(Box->SizeGrip()->Visible());
    Form->Repaint();
    PumpMessages();
    const TPoint S = Box->ClientToScreen({0, 0});
    // The picture starts 2 pixels outside the client origin to take in the client edge, and spans
    // the whole control.
    WritePng("scrollbox", Null->Compose(Bounds(S.X - 2, S.Y - 2, Box->Width(), Box->Height())), Box->Width(),
             Box->Height());
}

} // namespace
