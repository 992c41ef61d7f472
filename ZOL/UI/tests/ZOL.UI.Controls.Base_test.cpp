/*
 * Checks the free helper routines around controls, mostly with tables of inputs and expected
 * results: auto-scrolling, shift states, drop-down keys, scroll distances, page jumps and small
 * conversions. These need no window. The last fixture builds a hidden form with a panel and a
 * shape inside it, and its test covers creation, focus and the mapping of coordinates before and
 * after the form is shown. The order matters there, since the first focus checks rely on the form
 * still being hidden.
 */
#include "ZOL.UI.Controls.Base.h"

#include "TestWindows.h"

#include "UI.Controls.h"
#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ControlsBase, AutoScrollingGoesToTheNearestEdgeFasterTowardsIt)
{
    struct TCase
    {
        TPoint P;
        Integer Dpi;
        bool AllowHorz;
        bool AllowVert;
        // 1 is up, 2 down, 3 left, 4 right and 0 no scrolling.
        Integer Direction;
        Cardinal Delay;
    };
    // The zone is 32 pixels deep at 96 DPI, and the delay grows from 10 towards 300 with the
    // distance from the edge. The routine rounds: 290 * 31 / 32 is 280.9, which gives 291. The
    // quotients written out here are cut by integer division, but their fractions are below one
    // half, so both ways agree.
    const TCase Cases[] = {
        // 2 pixels inside the top edge, away from the sides.
        {{50, 2}, 96, true, true, 1, 10 + 290 * 2 / 32},
        {{50, 97}, 96, true, true, 2, 10 + 290 * 3 / 32},
        {{1, 50}, 96, true, true, 3, 10 + 290 * 1 / 32},
        {{99, 50}, 96, true, true, 4, 10 + 290 * 1 / 32},
        // At the edge or beyond it every 10 ms; at the zone's inner border nothing.
        {{50, 0}, 96, true, true, 1, 10},
        {{50, -40}, 96, true, true, 1, 10},
        {{50, 31}, 96, true, true, 1, 291},
        {{50, 32}, 96, true, true, 0, 300},
        {{50, 50}, 96, true, true, 0, 300},
        // In a corner the nearer edge wins.
        {{2, 3}, 96, true, true, 3, 10 + 290 * 2 / 32},
        {{3, 2}, 96, true, true, 1, 10 + 290 * 2 / 32},
        // Directions that are not allowed.
        {{50, 2}, 96, true, false, 0, 300},
        {{2, 50}, 96, false, true, 0, 300},
        {{2, 3}, 96, false, true, 1, 10 + 290 * 3 / 32},
        // The zone grows with the DPI: 64 pixels at 192.
        {{50, 40}, 192, true, true, 1, 10 + 290 * 40 / 64},
    };
    for (const TCase& C : Cases) {
        // Starts at 0, so the rows with direction 0 also prove that the routine writes the 300
        // itself.
        Cardinal Delay = 0;
        EXPECT_EQ(CalculateAutoScrollingDirection(C.P, Rect(0, 0, 100, 100), C.Dpi, Delay, C.AllowHorz,
                                                  C.AllowVert),
                  C.Direction)
            << C.P.X << "," << C.P.Y;
        EXPECT_EQ(Delay, C.Delay) << C.P.X << "," << C.P.Y;
    }
}

TEST(ControlsBase, ShiftStatesMatchOnTheirModifiers)
{
    using enum TShiftStateItem;
    struct TCase
    {
        TShiftState Required, Actual;
        bool Matches;
    };
    // Shift, Ctrl and Alt must match exactly, so one too many fails as well as one missing. Extra
    // mouse buttons are ignored, but a button that is required must be held.
    const TCase Cases[] = {
        {{ssCtrl}, {ssCtrl, ssLeft}, true},
        {{ssCtrl}, {ssCtrl, ssShift}, false},
        {{}, {ssLeft}, true},
        {{}, {ssAlt}, false},
        {{ssCtrl, ssShift}, {ssCtrl}, false},
        {{ssLeft}, {ssRight}, false},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ShiftStateMatches(C.Required, C.Actual), C.Matches)
            << C.Required.ToBits() << " " << C.Actual.ToBits();
    // The sum of the Windows MK_ flags. Alt has no such flag and adds nothing.
    EXPECT_EQ(ShiftStateToKeys({ssShift, ssCtrl, ssLeft, ssRight, ssMiddle, ssAlt}), 4u + 8 + 1 + 2 + 16);
}

TEST(ControlsBase, DropDownShortcutsAreF4AloneOrAltDown)
{
    using enum TShiftStateItem;
    struct TCase
    {
        Word Key;
        TShiftState Shift;
        bool DropsDown;
    };
    // 40 is the Down key and 115 is F4. Down needs Alt and no other modifier, F4 needs none at
    // all; a held mouse button does not matter.
    const TCase Cases[] = {
        {40, {ssAlt, ssLeft}, true}, {40, {ssAlt, ssCtrl}, false}, {40, {}, false},
        {115, {ssShift}, false},     {115, {ssLeft}, true},        {115, {}, true},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(zoIsDropDownShortcut(C.Key, C.Shift), C.DropsDown) << C.Key << " " << C.Shift.ToBits();
}

TEST(ControlsBase, ScrollToDeltasAndPageJumps)
{
    struct TCase
    {
        Integer ItemStart, ItemEnd, ViewStart, ViewEnd, Mode, Delta;
    };
    // Mode 0 scrolls as little as needed: 160 - 100 = 60. Mode 1 brings the item's start to the
    // view's start. Mode 2 centres it: 150 - (100 - 10) / 2 = 105. An item longer than the view
    // goes to its start in modes 0 and 2, so 90..300 gives 90 and not 200.
    const TCase Cases[] = {
        {10, 20, 0, 100, 0, 0},     {150, 160, 0, 100, 0, 60},  {150, 160, 0, 100, 2, 105},
        {150, 160, 0, 100, 1, 150}, {-30, -20, 0, 100, 0, -30}, {90, 300, 0, 100, 0, 90},
        {0, 300, 0, 100, 2, 0},     {-7, -2, 0, 100, 2, -54},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(CalculateScrollToDelta(C.ItemStart, C.ItemEnd, C.ViewStart, C.ViewEnd, C.Mode), C.Delta)
            << C.ItemStart << ".." << C.ItemEnd << " mode " << C.Mode;
    // Each axis is worked out separately; vertically the item is already in view, so Y stays 0.
    EXPECT_EQ(CalculateScrollToDeltaXY(Rect(150, 10, 160, 20), Rect(0, 0, 100, 100), 0), TPoint(60, 0));

    struct TJump
    {
        Integer Current, First, Last;
        bool PageDown;
        Integer Result;
    };
    // The first jump goes to the last or first visible item. From there it goes on by the visible
    // span: 12 + (12 - 3) = 21 and 3 - 9 = -6. Results are not limited to existing items, and a
    // First or Last of -1 leaves the current item as it is.
    const TJump Jumps[] = {
        {5, 3, 12, true, 12}, {12, 3, 12, true, 21}, {3, 3, 12, false, -6},
        {5, 3, 12, false, 3}, {5, -1, 12, true, 5},  {5, 3, -1, false, 5},
    };
    for (const TJump& J : Jumps)
        EXPECT_EQ(CalculatePageTarget(J.Current, J.First, J.Last, J.PageDown), J.Result) << J.Current;
}

TEST(ControlsBase, SmallConversions)
{
    EXPECT_EQ(zoAlphaFromPercent(0), 15);
    // Percentages map onto 15 to 255, so 50 gives 15 + 240 / 2 = 135.
    EXPECT_EQ(zoAlphaFromPercent(50), 135);
    EXPECT_EQ(zoAlphaFromPercent(100), 255);
    EXPECT_EQ(InflateRectByScaledIndent(Rect(10, 10, 20, 20), 96), Rect(5, 5, 25, 25));
    // The indent of 5 is 7.5 at 144 and comes out as 8 on each side.
    EXPECT_EQ(InflateRectByScaledIndent(Rect(10, 10, 20, 20), 144), Rect(2, 2, 28, 28));
    // A rectangle without width is returned unchanged instead of being blown up into a visible
    // one.
    EXPECT_EQ(InflateRectByScaledIndent(Rect(10, 10, 10, 20), 96), Rect(10, 10, 10, 20));
    // The results are the MB_ICON values that MessageBeep takes; a custom dialog has none and
    // gives 0.
    EXPECT_EQ(MessageBeepByType(TMsgDlgType::mtWarning), 0x30u);
    EXPECT_EQ(MessageBeepByType(TMsgDlgType::mtError), 0x10u);
    EXPECT_EQ(MessageBeepByType(TMsgDlgType::mtInformation), 0x40u);
    EXPECT_EQ(MessageBeepByType(TMsgDlgType::mtConfirmation), 0x20u);
    EXPECT_EQ(MessageBeepByType(TMsgDlgType::mtCustom), 0u);
    for (const TCheckBoxState State :
         {TCheckBoxState::cbUnchecked, TCheckBoxState::cbChecked, TCheckBoxState::cbGrayed})
        EXPECT_EQ(CheckBoxStateFromZOLBoolean(ZOLBooleanFromCheckBoxState(State)), State);
    // Default is the counterpart of the grayed state, so the round trip above loses nothing.
    EXPECT_EQ(CheckBoxStateFromZOLBoolean(TZOLBoolean::Default), TCheckBoxState::cbGrayed);
    EXPECT_EQ(CheckBoxStateFromBoolean(true), TCheckBoxState::cbChecked);
    EXPECT_EQ(CheckBoxStateFromFlags(true, true), TCheckBoxState::cbGrayed);
    EXPECT_EQ(CheckBoxStateFromFlags(true, false), TCheckBoxState::cbChecked);
    // The second flag counts just when the first is set; alone it still means unchecked.
    EXPECT_EQ(CheckBoxStateFromFlags(false, true), TCheckBoxState::cbUnchecked);
    EXPECT_EQ(CheckBoxStateFromFlags(false, false), TCheckBoxState::cbUnchecked);
    // Movement along either axis is enough, whatever its sign, and the threshold grows with the
    // DPI: 4 pixels start a drag at 96, while 5 do not at 192 and 8 do.
    EXPECT_FALSE(zoCheckStartDragDistance(3, -3, 96));
    EXPECT_TRUE(zoCheckStartDragDistance(0, -4, 96));
    EXPECT_FALSE(zoCheckStartDragDistance(5, 0, 192));
    EXPECT_TRUE(CheckStartDrag({10, 10}, {18, 10}, 192));
}

// Receives both kinds of event and reports each as handled.
struct THyperlinkSink
{
    UnicodeString Seen;
    void Link(TObject*, const UnicodeString& URL, bool& Handled)
    {
        Seen = URL;
        Handled = true;
    }
    void Wheel(TObject*, TShiftState, TPoint, bool& Handled) { Handled = true; }
};

TEST(ControlsBase, EventsDecideFirst)
{
    THyperlinkSink Sink;
    // The handler gets the text exactly as passed, with the leading space and the line break still
    // in it.
    zoCallHyperlinkEvent(nullptr, TZOLHyperlinkEvent(&Sink, &THyperlinkSink::Link),
                         u" https://example.org\n");
    EXPECT_EQ(Sink.Seen, u" https://example.org\n");
    // Without a handler the result is false; with one it is what the handler put into Handled.
    EXPECT_FALSE(CallMouseWheelUpDownEvent(nullptr, nullptr, {}, {}));
    EXPECT_TRUE(
        CallMouseWheelUpDownEvent(nullptr, TMouseWheelUpDownEvent(&Sink, &THyperlinkSink::Wheel), {}, {}));
}

// The panel sits at (10, 20) on the form and the shape at (5, 6) on the panel, so the shape's
// offset to the form is (15, 26). The form stays hidden until the test shows it.
class ControlRoutines : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        Panel = static_cast<TCustomControl*>(CreateControl(ClassOf<TCustomControl>(), Form.get(),
                                                           Rect(10, 20, 110, 120), TAlign::alNone,
                                                           {TAnchorKind::akRight}));
        Panel->SetTabStop(true);
        // The variable's type decides which class is created, so no class reference or cast is
        // needed as above.
        CreateControlTo(Shape, Panel, Rect(5, 6, 25, 26));
    }
    void TearDown() override
    {
        Form.reset();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TForm> Form;
    TCustomControl* Panel = nullptr;
    TGraphicControl* Shape = nullptr;
};

TEST_F(ControlRoutines, ControlsAreCreatedMappedAndFocusedSafely)
{
    EXPECT_EQ(Panel->Owner(), Form.get());
    EXPECT_EQ(Panel->Parent(), Form.get());
    EXPECT_EQ(Panel->Anchors(), TAnchors{TAnchorKind::akRight});
    EXPECT_EQ(Shape->BoundsRect(), Rect(5, 6, 25, 26));
    // The shape is two levels below the form, so the check has to walk up the whole chain of
    // parents.
    EXPECT_TRUE(IsChildOrSelf(Form.get(), Shape));
    EXPECT_TRUE(IsChildOrSelf(Panel, Panel));
    EXPECT_FALSE(IsChildOrSelf(Panel, Form.get()));
    EXPECT_FALSE(IsChildOrSelf(Panel, nullptr));

    // Hidden: nothing is focused.
    EXPECT_FALSE(TZOLControls::IsControlVisible(Shape));
    // Refused with a plain false, where a direct SetFocus on a hidden form would raise an
    // exception.
    EXPECT_FALSE(SafeSetFocus(Panel));
    EXPECT_EQ(GetFocus(), nullptr);

    Form->Show();
    // Nothing about the shape itself has changed; it counts as visible now because its parents
    // are.
    EXPECT_TRUE(TZOLControls::IsControlVisible(Shape));
    // (1, 2) plus the offset (15, 26) gives (16, 28). The next check goes the opposite way and
    // takes the same offset off both corners.
    EXPECT_EQ(MapPointBetweenControls(Shape, Form.get(), {1, 2}), TPoint(16, 28));
    EXPECT_EQ(MapRectBetweenControls(Form.get(), Shape, Rect(16, 28, 20, 30)), Rect(1, 2, 5, 4));
    const TPoint ShapeOrigin = Shape->ClientOrigin();
    SetCursorPos(ShapeOrigin.X + 3, ShapeOrigin.Y + 4);
    EXPECT_EQ(ControlCursorPos(Shape), TPoint(3, 4));
    EXPECT_TRUE(SafeSetFocus(Panel));
    EXPECT_EQ(GetFocus(), Panel->Handle());
    EXPECT_EQ(zoGetFocusedWindow(), Panel->Handle());
    // Now the shape itself is hidden while its parents still show, which must be enough to make it
    // invisible.
    Shape->Hide();
    EXPECT_FALSE(TZOLControls::IsControlVisible(Shape));
    EXPECT_FALSE(zoFocusWindow(nullptr));
    EXPECT_TRUE(zoFocusWindow(Form->Handle()));
}

} // namespace
