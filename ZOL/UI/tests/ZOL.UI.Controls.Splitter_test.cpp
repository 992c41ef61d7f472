/*
 * Drags and double-clicks a splitter that resizes an aligned panel, and checks the panel's size,
 * its hiding and the side the splitter takes. The splitter reads its side from the panel handed to
 * SetControl, so the fixture aligns and parents the panel before that call.
 */
#include "ZOL.UI.Controls.Splitter.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.Panel.h"

#include "UI.Forms.h"

#include <memory>

namespace {

class Splitters : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 500, 300);
        Panel = TZOLPanel::Create(Form.get());
        Panel->SetAlign(TAlign::alLeft);
        Panel->SetWidth(150);
        Panel->Constraints()->SetMinWidth(100);
        Panel->SetParent(Form.get());
        Splitter = TZOLSplitter::Create(Form.get());
        // Starts away from the panel's edge at 150, so the first test can see the splitter being
        // moved there.
        Splitter->SetLeft(200);
        Splitter->SetParent(Form.get());
        Splitter->SetControl(Panel);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // A drag from the splitter's middle by the steps, screen pixels along X (or Y).
    void Drag(std::initializer_list<Integer> ASteps, bool AVertical = false)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        const TPoint Start = Splitter->ClientToScreen(Splitter->ClientRect().CenterPoint());
        Null->MouseDown(TMouseButton::mbLeft, Start);
        PumpMessages();
        // Sums the steps from the starting point, since the splitter itself moves under the mouse.
        // Steps of -30, -50 and 20 put the mouse at -30, -80 and -60.
        Integer Along = 0;
        for (Integer Step : ASteps) {
            Along += Step;
            Null->MouseMove(AVertical ? TPoint{Start.X, Start.Y + Along} : TPoint{Start.X + Along, Start.Y});
            PumpMessages();
        }
        Null->MouseUp(TMouseButton::mbLeft, AVertical ? TPoint{Start.X, Start.Y + Along} : TPoint{Start.X + Along, Start.Y});
        PumpMessages();
    }

    // Two clicks in quick succession, a second after any earlier one.
    void DoubleClick()
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        const TPoint P = Splitter->ClientToScreen(Splitter->ClientRect().CenterPoint());
        Null->Click(TMouseButton::mbLeft, P);
        Null->Click(TMouseButton::mbLeft, P);
        PumpMessages();
    }

    std::unique_ptr<TForm> Form;
    TZOLPanel* Panel = nullptr;
    TZOLSplitter* Splitter = nullptr;
};

TEST_F(Splitters, TheSplitterFollowsTheControlAndStopsAtItsMinimum)
{
    EXPECT_EQ(Splitter->Align(), TAlign::alLeft);
    EXPECT_EQ(Splitter->Cursor(), crHSplit);
    EXPECT_EQ(Splitter->Left(), 150) << "glued to the panel's edge";
    EXPECT_EQ(Splitter->Width(), 5);
    Drag({-30, -50, +20});
    // The steps add up to -60, and 150 - 60 = 90 is raised to 100.
    EXPECT_EQ(Panel->Width(), 100) << "the minimum";
    EXPECT_EQ(Splitter->Left(), 100);
    // The clamped part is not kept: moving back grows at once.
    Drag({-30, +40});
    // Counts from the 100 the last drag ended at, 100 - 30 + 40 = 110, not from the unclamped 90.
    EXPECT_EQ(Panel->Width(), 110);
}

TEST_F(Splitters, DraggingToNothingHidesAndOutwardOrADoubleClickShows)
{
    Drag({-200});
    EXPECT_FALSE(Panel->Visible());
    // With the panel hidden the drag counts from 0, so 30 comes out and is raised to 100.
    Drag({+30});
    EXPECT_TRUE(Panel->Visible());
    EXPECT_EQ(Panel->Width(), 100) << "the dragged width raised to the minimum";
    Panel->SetWidth(170);
    PumpMessages();
    DoubleClick();
    EXPECT_FALSE(Panel->Visible());
    DoubleClick();
    EXPECT_TRUE(Panel->Visible());
    EXPECT_EQ(Panel->Width(), 170) << "the width from before";
    TPoint Cursor;
    (void)GetCursorPos(Cursor);
    // Showing the panel moved the splitter away from where it was clicked, so this holds if the
    // cursor was moved along with it.
    EXPECT_TRUE(Splitter->BoundsRect().Contains(Form->ScreenToClient(Cursor))) << "the cursor stays on it";
}

TEST_F(Splitters, WithoutCanToggleThePanelStays)
{
    Drag({-200});
    ASSERT_FALSE(Panel->Visible());
    // Turning the option off must bring a hidden panel back; after that a drag past nothing stops
    // at the minimum.
    Splitter->SetCanToggle(false);
    EXPECT_TRUE(Panel->Visible()) << "shown again";
    Drag({-200});
    EXPECT_TRUE(Panel->Visible());
    EXPECT_EQ(Panel->Width(), 100);
}

TEST_F(Splitters, RightAndTopAlignedControls)
{
    Panel->SetAlign(TAlign::alRight);
    // Clearing the control first makes setting it again a change, so the splitter takes over the
    // new alignment.
    Splitter->SetControl(nullptr);
    Splitter->SetControl(Panel);
    PumpMessages();
    EXPECT_EQ(Splitter->Align(), TAlign::alRight);
    EXPECT_EQ(Splitter->BoundsRect().Right, Panel->Left());
    Drag({-40});
    EXPECT_EQ(Panel->Width(), 190) << "a right-aligned panel grows leftwards";

    TZOLPanel* Top = TZOLPanel::Create(Form.get());
    Top->SetAlign(TAlign::alTop);
    Top->SetHeight(80);
    Top->SetParent(Form.get());
    Splitter->SetControl(Top);
    PumpMessages();
    EXPECT_EQ(Splitter->Align(), TAlign::alTop);
    EXPECT_EQ(Splitter->Cursor(), crVSplit);
    // A top panel needs the other kind of view info, and the drag now runs along Y: 80 + 25 = 105.
    EXPECT_NE(dynamic_cast<TZOLSplitterVerticalViewInfo*>(Splitter->ViewInfo()), nullptr);
    Drag({25}, true);
    EXPECT_EQ(Top->Height(), 105);
}

} // namespace
