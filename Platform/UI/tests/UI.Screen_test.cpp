#include "TestControls.h"

#include "UI.Cursors.h"
#include "UI.Screen.h"

#include <vector>

namespace {

using ScreenTest = TControlTest;

TEST_F(ScreenTest, MonitorsComeFromTheDisplayAndAreFoundByPointRectAndWindow)
{
    // The primary monitor (first, as the backends give them) and one to the left of it.
    Null->SetMonitors({
        {Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96},
        {Rect(-1280, 0, 0, 1024), Rect(-1280, 0, 0, 1024), false, 144},
    });
    TScreen* S = Screen();
    ASSERT_EQ(S->MonitorCount(), 2);
    TScreenMonitor* Primary = S->PrimaryMonitor();
    ASSERT_NE(Primary, nullptr);
    EXPECT_TRUE(Primary->Primary());
    EXPECT_EQ(Primary->BoundsRect(), Rect(0, 0, 1920, 1080));
    TScreenMonitor* Left = S->MonitorFromPoint({-10, 10});
    ASSERT_NE(Left, nullptr);
    EXPECT_FALSE(Left->Primary());
    EXPECT_EQ(Left->PixelsPerInch(), 144);
    EXPECT_EQ(S->Monitors(Left->MonitorNum()), Left);
    // Outside every monitor: the nearest, none or the primary one.
    EXPECT_EQ(S->MonitorFromPoint({-5000, 10}), Left);
    EXPECT_EQ(S->MonitorFromPoint({-5000, 10}, TMonitorDefaultTo::mdNull), nullptr);
    EXPECT_EQ(S->MonitorFromPoint({-5000, 10}, TMonitorDefaultTo::mdPrimary), Primary);
    EXPECT_EQ(S->MonitorFromRect(Rect(-300, 0, 100, 100)), Left);
    TTestForm* Form = NewForm(Bounds(-1000, 100, 300, 200));
    ShowAndPaint(Form);
    EXPECT_EQ(S->MonitorFromWindow(Form->Handle()), Left);
    EXPECT_EQ(Form->Monitor(), Left);
    // The screen's size, work area and DPI are the primary monitor's; the desktop holds both.
    EXPECT_EQ(S->Width(), 1920);
    EXPECT_EQ(S->Height(), 1080);
    EXPECT_EQ(S->WorkAreaRect(), Rect(0, 0, 1920, 1040));
    EXPECT_EQ(S->PixelsPerInch(), 96);
    EXPECT_EQ(S->DesktopRect(), Rect(-1280, 0, 1920, 1080));
    EXPECT_THROW((void)S->Monitors(2), EListError);
    // A change of the monitors is seen on the next question.
    Null->SetMonitors({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 600), true, 96}});
    EXPECT_EQ(S->MonitorCount(), 1);
    EXPECT_EQ(S->MonitorFromPoint({-10, 10})->BoundsRect(), Rect(0, 0, 800, 600));
}

TEST_F(ScreenTest, TheScreensCursorWinsOverTheControlsOnesAndTheProgramAddsItsOwn)
{
    TScreen* S = Screen();
    EXPECT_NE(S->Cursors(Integer(crIBeam)), nullptr);
    EXPECT_NE(S->Cursors(Integer(crIBeam)), S->Cursors(Integer(crArrow)));
    EXPECT_EQ(S->Cursors(5), nullptr);

    TTestForm* Form = NewForm(Bounds(100, 100, 300, 200));
    TTestPanel* Panel = New<TTestPanel>(Form, u"Panel", Bounds(10, 10, 100, 50));
    Panel->SetCursor(crHandPoint);
    ShowAndPaint(Form);
    const auto PointAt = [&](Integer X) {
        Null->MouseMove(Panel->ClientToScreen(Point(X, 5)));
        PumpMessages();
        return GetCursor();
    };
    EXPECT_EQ(PointAt(5), S->Cursors(Integer(crHandPoint)));
    S->SetCursor(crHourGlass);
    EXPECT_EQ(GetCursor(), S->Cursors(Integer(crHourGlass)));
    EXPECT_EQ(PointAt(6), S->Cursors(Integer(crHourGlass)));
    S->SetCursor(crDefault);
    EXPECT_EQ(GetCursor(), S->Cursors(Integer(crHandPoint)));

    // A cursor of the program's own under a number of its own; a new one there destroys the old one.
    const std::vector<uint32_t> Pixels(16 * 16, 0xFF000000);
    const HCURSOR Own = CreateImageCursor({Pixels.data(), 16, 16, 16}, {0, 0});
    const HCURSOR Other = CreateImageCursor({Pixels.data(), 16, 16, 16}, {8, 8});
    S->SetCursors(1, Own);
    Panel->SetCursor(TCursor(1));
    EXPECT_EQ(PointAt(7), Own);
    S->SetCursors(1, Other);
    EXPECT_EQ(S->Cursors(1), Other);
    EXPECT_FALSE(DestroyCursor(Own));
    EXPECT_EQ(PointAt(8), Other);
    S->SetCursors(1, nullptr);
    EXPECT_EQ(S->Cursors(1), nullptr);
}

TEST_F(ScreenTest, TheMouseTellsAndMovesThePointer)
{
    Null->MouseMove({300, 200});
    PumpMessages();
    EXPECT_EQ(Mouse()->CursorPos(), Point(300, 200));
    Mouse()->SetCursorPos({10, 20});
    EXPECT_EQ(Mouse()->CursorPos(), Point(10, 20));
    EXPECT_TRUE(Mouse()->WheelPresent());
    EXPECT_EQ(Mouse()->DragThreshold(), 5);
    EXPECT_EQ(Mouse()->Capture(), nullptr);
}

} // namespace
