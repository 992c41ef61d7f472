/*
 * Feeds a simulated mouse, wheel and touch into a small shown form and compares the handler calls,
 * in order, with lists of expected lines. The fixture hooks the controls to one recorder, and each
 * run clears that recorder, sends its input and pumps the messages before the test reads the
 * lines. Pointer position, focus and capture carry over from one run to the next within a test. A
 * list therefore depends on the runs before it: an Enter line is missing when the pointer was
 * already inside.
 */
#include "TestControls.h"

#include "UI.Cursors.h"

#include "RTL.Strings.h"

namespace {

// The events of the controls, as "Name:Event" lines.
struct TEvents
{
    // Kept in call order. The tests compare the whole vector, so an extra event fails just as a
    // missing one does.
    std::vector<std::string> Lines;

    void Add(TObject* Sender, const std::string& What) { Lines.push_back(NameOf(Sender) + ":" + What); }

    // A second press is told apart by ssDouble in the shift state, not by the button or the
    // position. X and Y are relative to the control that receives the event.
    void Down(TObject* S, TMouseButton, TShiftState Shift, Integer X, Integer Y)
    {
        Add(S, std::string(Shift.Contains(TShiftStateItem::ssDouble) ? "DoubleDown" : "Down") + "(" +
                   std::to_string(X) + "," + std::to_string(Y) + ")");
    }
    void Up(TObject* S, TMouseButton, TShiftState, Integer X, Integer Y)
    {
        Add(S, "Up(" + std::to_string(X) + "," + std::to_string(Y) + ")");
    }
    void Move(TObject* S, TShiftState, Integer X, Integer Y)
    {
        Add(S, "Move(" + std::to_string(X) + "," + std::to_string(Y) + ")");
    }
    void Click(TObject* S) { Add(S, "Click"); }
    void DblClick(TObject* S) { Add(S, "DblClick"); }
    void Enter(TObject* S) { Add(S, "Enter"); }
    void Leave(TObject* S) { Add(S, "Leave"); }
    // Handled is assigned both ways, so with Handles null the answer is false for any sender and
    // the wheel goes on to the parent.
    void Wheel(TObject* S, TShiftState, Integer Delta, TPoint, bool& Handled)
    {
        Add(S, "Wheel(" + std::to_string(Delta) + ")");
        Handled = Handles == S;
    }
    // Handled is left as it came, so the step events don't stop the wheel on its way up.
    void WheelUp(TObject* S, TShiftState, TPoint, bool&) { Add(S, "WheelUp"); }
    void WheelDown(TObject* S, TShiftState, TPoint, bool&) { Add(S, "WheelDown"); }
    void Popup(TObject* S, TPoint P, bool& Handled)
    {
        Add(S, "Popup(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")");
        Handled = Handles == S;
    }

    // Claims the gesture whatever Handles says. Watch doesn't attach it; the pan test does that
    // itself.
    void Gesture(TObject* S, const TGestureEventInfo& Info, bool& Handled)
    {
        Add(S, "Gesture(" + std::to_string(Info.GestureID) + "," + std::to_string(Info.Flags) + "," +
                   std::to_string(Info.Location.X) + "," + std::to_string(Info.Location.Y) + ")");
        Handled = true;
    }

    // The control whose wheel or popup handler says it handled the event.
    TObject* Handles = nullptr;

    // The handlers hold a pointer to this object, so it has to outlive the input sent to the
    // control. OnMouseMove and OnGesture are left out here.
    void Watch(TControl* C)
    {
        C->OnMouseDown = TMouseEvent(this, &TEvents::Down);
        C->OnMouseUp = TMouseEvent(this, &TEvents::Up);
        C->OnClick = TNotifyEvent(this, &TEvents::Click);
        C->OnDblClick = TNotifyEvent(this, &TEvents::DblClick);
        C->OnMouseEnter = TNotifyEvent(this, &TEvents::Enter);
        C->OnMouseLeave = TNotifyEvent(this, &TEvents::Leave);
        C->OnMouseWheel = TMouseWheelEvent(this, &TEvents::Wheel);
        C->OnMouseWheelUp = TMouseWheelUpDownEvent(this, &TEvents::WheelUp);
        C->OnMouseWheelDown = TMouseWheelUpDownEvent(this, &TEvents::WheelDown);
        C->OnContextPopup = TContextPopupEvent(this, &TEvents::Popup);
    }
    // Apart from Watch because moves are reported around a press too: the capture test gets
    // Shape:Move(15,15) ahead of its Down. Watched everywhere, they would add lines to the other
    // lists.
    void WatchMoves(TControl* C) { C->OnMouseMove = TMouseMoveEvent(this, &TEvents::Move); }
};

// A shown form at (100, 100), 300 x 200: Panel (windowed) at (10, 10, 150 x 100) holding Shape (graphic)
// at (20, 20, 50 x 30), and Other (graphic) in the form at (200, 20, 50 x 50).
class Mouse : public TControlTest
{
protected:
    void SetUp() override
    {
        TControlTest::SetUp();
        Form = NewForm(Bounds(100, 100, 300, 200));
        Panel = New<TTestPanel>(Form, u"Panel", Bounds(10, 10, 150, 100));
        Shape = New<TTestShape>(Panel, u"Shape", Bounds(20, 20, 50, 30));
        Other = New<TTestShape>(Form, u"Other", Bounds(200, 20, 50, 50));
        // The element type is spelled out because the pointers have different types, from which a
        // bare braced list can't be deduced.
        for (TControl* C : std::initializer_list<TControl*>{Form, Panel, Shape, Other})
            Events.Watch(C);
        ShowAndPaint(Form);
    }

    // Screen points over each control.
    static constexpr TPoint OverShape = {145, 145};
    // Panel's corner is at (110, 110) on the screen, so this is (120, 80) inside it, to the right
    // of Shape, which ends at 70.
    static constexpr TPoint OverPanel = {230, 190};
    // Other's corner is at (300, 120), which makes this (20, 20) there. Measured from Shape's
    // corner at (130, 130) it is (190, 10), the value seen while Shape holds the capture.
    static constexpr TPoint OverOther = {320, 140};
    // In the form this is (50, 180), below Panel's bottom edge at 110.
    static constexpr TPoint OverForm = {150, 280};

    // Each run starts after the double-click time.
    void Run(const std::function<void()>& AInput)
    {
        // Without this step, a click at the same place as in the run before could count as the
        // second half of a double click, and the list would show DoubleDown.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Events.Lines.clear();
        AInput();
        // Pumped before returning, so that events still waiting in the queue are in Lines when the
        // caller compares.
        PumpMessages();
    }

    TEvents Events;
    TTestForm* Form = nullptr;
    TTestPanel* Panel = nullptr;
    TTestShape* Shape = nullptr;
    TTestShape* Other = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(Mouse, TheTopmostEnabledControlUnderThePointGetsTheClick)
{
    // A run of its own, so that Shape:Enter is cleared away and the next list starts with the
    // press.
    Run([&] { Null->MouseMove(OverShape); });
    Run([&] { Null->Click(TMouseButton::mbLeft, OverShape); });
    // OnClick comes before OnMouseUp, although both result from the release.
    EXPECT_EQ(Events.Lines, (Lines{"Shape:Down(15,15)", "Shape:Click", "Shape:Up(15,15)"}));
    Run([&] { Null->Click(TMouseButton::mbLeft, OverPanel); });
    EXPECT_EQ(Events.Lines,
              (Lines{"Shape:Leave", "Panel:Enter", "Panel:Down(120,80)", "Panel:Click", "Panel:Up(120,80)"}));

    // A disabled or hidden graphic control, or one whose hit test says no, lets the click through.
    const auto ClickShape = [&] {
        Run([&] { Null->Click(TMouseButton::mbLeft, OverShape); });
        return Events.Lines;
    };
    Shape->SetEnabled(false);
    // No Enter or Leave here: the pointer was already in Panel, and with Shape passed over it
    // stays there. The same point is (35, 35) in Panel's coordinates, 20 more each way than in
    // Shape's.
    EXPECT_EQ(ClickShape(), (Lines{"Panel:Down(35,35)", "Panel:Click", "Panel:Up(35,35)"}));
    Shape->SetEnabled(true);
    TControlLog::Answers[{Shape, CM_HITTEST}] = [](TMessage& M) { M.Result = 0; };
    EXPECT_EQ(ClickShape(), (Lines{"Panel:Down(35,35)", "Panel:Click", "Panel:Up(35,35)"}));
    // Were the answer left in place, the hidden case below would pass whatever Hide did.
    TControlLog::Answers.clear();
    Shape->Hide();
    EXPECT_EQ(ClickShape(), (Lines{"Panel:Down(35,35)", "Panel:Click", "Panel:Up(35,35)"}));
    // (25, 25) lies inside Shape's bounds, and true admits disabled controls, yet a hidden one is
    // still not found.
    EXPECT_EQ(Panel->ControlAtPos({25, 25}, true), nullptr);
    Shape->Show();
    // (35, 35) in the form is (25, 25) in Panel, inside Shape. The last flag makes the search go
    // down into Panel; without it the search stops at Panel, and without the windowed flag too it
    // finds nothing.
    EXPECT_EQ(Form->ControlAtPos({35, 35}, false, true, true), Shape);
    EXPECT_EQ(Form->ControlAtPos({35, 35}, false, true), Panel);
    EXPECT_EQ(Form->ControlAtPos({35, 35}, false), nullptr);
}

TEST_F(Mouse, APressCapturesTheMouseUntilTheRelease)
{
    Events.WatchMoves(Shape);
    Events.WatchMoves(Other);
    Run([&] {
        Null->MouseDown(TMouseButton::mbLeft, OverShape);
        Null->MouseMove(OverOther);
    });
    EXPECT_EQ(GetCaptureControl(), Shape);
    EXPECT_TRUE(Shape->MouseCapture());
    // Shape has no window, so the system capture belongs to Panel's window, while
    // GetCaptureControl names the graphic control inside it.
    EXPECT_EQ(GetCapture(), Panel->Handle());
    // The moves outside go to the control holding the capture; the pointer is no longer in it.
    EXPECT_EQ(Events.Lines, (Lines{"Shape:Enter", "Shape:Move(15,15)", "Shape:Down(15,15)", "Shape:Leave",
                                   "Shape:Move(190,10)"}));
    // Released outside: no click.
    Run([&] { Null->MouseUp(TMouseButton::mbLeft, OverOther); });
    // The release still goes to Shape, in Shape's coordinates, and Other gets no Enter until the
    // next move.
    EXPECT_EQ(Events.Lines, (Lines{"Shape:Up(190,10)"}));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Run([&] { Null->MouseMove(OverOther); });
    EXPECT_EQ(Events.Lines, (Lines{"Other:Enter", "Other:Move(20,20)"}));

    // Without csCaptureMouse there is no capture.
    Shape->SetControlStyle(Shape->ControlStyle() - TControlStyle{TControlStyleItem::csCaptureMouse});
    Run([&] { Null->MouseDown(TMouseButton::mbLeft, OverShape); });
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Run([&] { Null->MouseUp(TMouseButton::mbLeft, OverShape); });
    // Capture taken away meanwhile drops the graphic control's hold.
    Shape->SetMouseCapture(true);
    EXPECT_EQ(GetCaptureControl(), Shape);
    // One control holds the capture at a time. Shape doesn't get it back when Other lets go, and
    // the system capture ends as well.
    Other->SetMouseCapture(true);
    EXPECT_EQ(GetCaptureControl(), Other);
    Other->SetMouseCapture(false);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Mouse, EnterAndLeaveFollowThePointerAcrossControlsAndOutOfTheWindow)
{
    // The last point is outside the form, which starts at (100, 100). Going from Shape to Panel is
    // a leave and an enter, so a parent doesn't count as entered while the pointer is over its
    // child.
    Run([&] {
        Null->MouseMove(OverForm);
        Null->MouseMove(OverShape);
        Null->MouseMove(OverPanel);
        Null->MouseMove(OverOther);
        Null->MouseMove({10, 10});
    });
    EXPECT_EQ(Events.Lines, (Lines{"Form:Enter", "Form:Leave", "Shape:Enter", "Shape:Leave", "Panel:Enter",
                                   "Panel:Leave", "Other:Enter", "Other:Leave"}));
    EXPECT_EQ(GetMouseControl(), nullptr);
    // A control freed while the pointer is in it is forgotten without a leave.
    Run([&] { Null->MouseMove(OverOther); });
    EXPECT_EQ(GetMouseControl(), Other);
    // The member keeps its old value, so nothing after this may use Other except through the
    // comparison already made.
    delete Other;
    EXPECT_EQ(GetMouseControl(), nullptr);
}

TEST_F(Mouse, DoubleClicksOnlyForControlsThatTakeThem)
{
    // Both clicks share one run, since Run moves the clock on and would separate them. The second
    // press gives DblClick ahead of DoubleDown, and its release gives Up without another Click.
    Run([&] {
        Null->Click(TMouseButton::mbLeft, OverShape);
        Null->Click(TMouseButton::mbLeft, OverShape);
    });
    EXPECT_EQ(Events.Lines, (Lines{"Shape:Enter", "Shape:Down(15,15)", "Shape:Click", "Shape:Up(15,15)",
                                   "Shape:DblClick", "Shape:DoubleDown(15,15)", "Shape:Up(15,15)"}));
    EXPECT_FALSE(Shape->ControlState().Contains(TControlStateItem::csLButtonDown));
    // Without csDoubleClicks the second press is a press.
    Shape->SetControlStyle(Shape->ControlStyle() - TControlStyle{TControlStyleItem::csDoubleClicks});
    Run([&] {
        Null->Click(TMouseButton::mbLeft, OverShape);
        Null->Click(TMouseButton::mbLeft, OverShape);
    });
    EXPECT_EQ(Events.Lines, (Lines{"Shape:Down(15,15)", "Shape:Click", "Shape:Up(15,15)", "Shape:Down(15,15)",
                                   "Shape:Click", "Shape:Up(15,15)"}));
}

TEST_F(Mouse, TheWheelGoesToTheFocusedControlFirstThenItsParents)
{
    // Windowed, so it can take the focus. It is made after SetUp has hooked the other controls and
    // therefore needs its own Watch.
    TTestPanel* Edit = New<TTestPanel>(Panel, u"Edit", Bounds(80, 60, 40, 20));
    Events.Watch(Edit);
    Edit->SetFocus();
    ASSERT_TRUE(Edit->Focused());
    // The pointer is over Other, which gets an Enter but no wheel line: the focus decides where
    // the wheel goes.
    Run([&] { Null->Wheel(OverOther, 120); });
    EXPECT_EQ(Events.Lines, (Lines{"Other:Enter", "Edit:Wheel(120)", "Edit:WheelUp", "Panel:Wheel(120)",
                                   "Panel:WheelUp", "Form:Wheel(120)", "Form:WheelUp"}));
    // Panel's own handler stops the wheel, so neither Panel:WheelDown nor a line for the form
    // follows.
    Events.Handles = Panel;
    Run([&] { Null->Wheel(OverOther, -120); });
    EXPECT_EQ(Events.Lines, (Lines{"Edit:Wheel(-120)", "Edit:WheelDown", "Panel:Wheel(-120)"}));
    // Half notches add up to one.
    Events.Handles = Edit;
    Run([&] { Null->Wheel(OverOther, 60); });
    EXPECT_EQ(Events.Lines, (Lines{"Edit:Wheel(60)"}));
    Events.Handles = nullptr;
    // With this handler gone Edit writes no Wheel lines. The 60 it handled before was not kept, or
    // the first half notch below would already give WheelUp; 60 + 60 makes the 120 of one step.
    Edit->OnMouseWheel = nullptr;
    Run([&] {
        Null->Wheel(OverOther, 60);
        Null->Wheel(OverOther, 60);
    });
    EXPECT_EQ(Events.Lines, (Lines{"Panel:Wheel(60)", "Form:Wheel(60)", "Edit:WheelUp", "Panel:Wheel(60)",
                                   "Panel:WheelUp", "Form:Wheel(60)", "Form:WheelUp"}));
}

TEST_F(Mouse, ATouchPansAControlThatTakesThePanAndIsTheMouseElsewhere)
{
    Panel->Touch()->SetInteractiveGestures({TInteractiveGesture::igPan});
    Panel->Touch()->SetInteractiveGestureOptions({TInteractiveGestureOption::igoPanSingleFingerVertical});
    Panel->OnGesture = TGestureEvent(&Events, &TEvents::Gesture);
    Run([&] {
        Null->TouchDown(1, OverPanel);
        // The finger moves by (-3, -20), but the gesture goes from (120, 80) to (120, 60): with
        // the vertical option set, the sideways part is dropped. Panel's mouse handlers stay
        // silent.
        Null->TouchMove(1, OverPanel - TPoint{3, 20});
        Null->TouchUp(1, OverPanel - TPoint{3, 20});
    });
    EXPECT_EQ(Events.Lines, (Lines{"Panel:Gesture(257,1,120,80)", "Panel:Gesture(260,1,120,80)",
                                   "Panel:Gesture(260,0,120,60)", "Panel:Gesture(260,4,120,60)",
                                   "Panel:Gesture(258,4,120,60)"}));
    Run([&] {
        // Other has no gestures set, so the same kind of touch arrives as a left click at (20,
        // 20).
        Null->TouchDown(1, OverOther);
        Null->TouchUp(1, OverOther);
    });
    EXPECT_EQ(Events.Lines, (Lines{"Other:Enter", "Other:Down(20,20)", "Other:Click", "Other:Up(20,20)"}));
}

TEST_F(Mouse, AContextMenuRequestGoesToTheControlUnderThePointThenItsParents)
{
    // The request follows the release, and a right click gives no Click line. The one screen point
    // (145, 145) is reported to each control in its own coordinates.
    Run([&] { Null->Click(TMouseButton::mbRight, OverShape); });
    EXPECT_EQ(Events.Lines, (Lines{"Shape:Enter", "Shape:Down(15,15)", "Shape:Up(15,15)",
                                   "Shape:Popup(15,15)", "Panel:Popup(35,35)", "Form:Popup(45,45)"}));
    Events.Handles = Shape;
    Run([&] { Null->Click(TMouseButton::mbRight, OverShape); });
    EXPECT_EQ(Events.Lines, (Lines{"Shape:Down(15,15)", "Shape:Up(15,15)", "Shape:Popup(15,15)"}));
}

TEST_F(Mouse, TheCursorIsTheOneOfTheControlUnderThePointer)
{
    Shape->SetCursor(crHandPoint);
    Panel->SetCursor(crCross);
    Run([&] { Null->MouseMove(OverShape); });
    EXPECT_EQ(GetCursor(), CursorHandle(crHandPoint));
    Run([&] { Null->MouseMove(OverPanel); });
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_CROSS));
    // The form was given no cursor, so leaving Panel's cross brings back the arrow.
    Run([&] { Null->MouseMove(OverForm); });
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

} // namespace
