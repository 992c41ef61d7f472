/*
 * Drives the design desktop's drag helper, key handling and mouse handling against one selected
 * control and checks where that control ends up. Input takes two routes: direct calls on the drag
 * helper, or key and mouse events sent through Null, after which PumpMessages lets the desktop
 * react. Results are mostly read back through Place(), which works in skin pixels, so a zoom
 * changes the input a move needs but not the scale of the result. The helpers act on whatever
 * Control points to at that moment, so a test that swaps the control has to store the new one
 * there.
 */
#include "OVIXSEDesignDesktop.h"

#include "DesignDesktopTest.h"
#include "OVIXSE.ComponentBar.h"

#include "VOZ.Controls.h"
#include "VOZ.Layout.Container.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "UI.ControlMessages.h"
#include "UI.Input.h"

#include <gtest/gtest.h>

namespace {

// A control that cannot be narrower than 30 pixels.
class TNarrowLimitControl final : public TVOZControl
{
    RTL_CLASS_INLINE(TNarrowLimitControl, TVOZControl)
public:
    explicit TNarrowLimitControl(TComponent* AOwner) : TVOZControl(AOwner) {}
    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override
    {
        TVOZControl::GetSizeConstraints(AConstraints);
        // Set after the inherited call, so whatever that call writes cannot replace the 30.
        AConstraints.MinWidth = 30;
    }
};

// Palette entry for the placement test: it names plain TVOZControl as the class to create and
// gives the new control a size of 20 x 10.
class TTestKind final : public TOVIXSEComponentInfo
{
public:
    [[nodiscard]] TVOZControlClass GetControlClass() const override { return ClassOf<TVOZControl>(); }
    void InitializeControl(TVOZControl* AControl) const override
    {
        AControl->PlaceInfo()->Size()->SetValue({20, 10});
    }
};

// The component bar is handed the address of this object, so it lives at namespace scope and
// outlasts the bar made inside a test.
const TTestKind TestKind;

// A 300 x 200 skin form filled by a container holding a 50 x 20 control at (40, 30), the form active
// and the control selected.
class DesktopInput : public DesignDesktop
{
protected:
    // The base SetUp has to run first because Desktop and NewSkinForm come from it. The form
    // arrives with a texture as layout item 0; deleting it leaves the client area to the
    // container. The form is activated before the control on it is selected.
    void SetUp() override
    {
        DesignDesktop::SetUp();
        Form = NewSkinForm(u"Main", 300, 200, TAlphaColor(0xFF406080u));
        delete Form->Layout()->GetItem(0);
        Container = TVOZLayoutContainer::Create();
        Container->Color()->SetValue(TAlphaColor(0xFF406080u));
        Container->SetName(u"Panel");
        Container->SetAlignment(TVOZLayoutAlignment::laClient);
        Container->SetParent(Form->Layout());
        Control = NewControl(ClassOf<TVOZControl>());
        Desktop->SetActiveForm(Form);
        Desktop->SetSelectedObject(Control);
        PumpMessages();
    }
    // Builds a control from a class reference, so a test can pass a class with other size limits.
    // With left and top anchors the margins' Left and Top act as the position, which is why
    // Place() can read it from there.
    TVOZControl* NewControl(TVOZControlClass AClass)
    {
        TVOZControl* C = AClass.Create(VOZManager());
        // The counter only grows, so a control made after another was deleted still gets a new
        // name.
        C->SetName(u"Control" + IntToStr(++Made));
        C->SetParent(Container);
        C->PlaceInfo()->SetAnchors(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop});
        C->PlaceInfo()->Margins()->SetValue(Rect(40, 30, 0, 0));
        C->PlaceInfo()->Size()->SetValue({50, 20});
        C->Color()->SetValue(TAlphaColor(0xFFE0E040u));
        return C;
    }
    // Reads the placement settings rather than the control's bounds on screen. That keeps the
    // numbers independent of the zoom: the same expectations hold at 100 % and at 300 %.
    [[nodiscard]] TRect Place() const
    {
        const TRect M = Control->PlaceInfo()->Margins()->Value();
        const TSize S = Control->PlaceInfo()->Size()->Value();
        return Bounds(M.Left, M.Top, S.cx, S.cy);
    }
    // A drag of the selected control from its top-left corner, begun at once.
    void DragBy(TOVIXSEDesignDesktopDragMode AMode, Integer ADX, Integer ADY)
    {
        TOVIXSEDesignDesktopDragHelper* Drag = Desktop->DragHelper();
        const TPoint Start{100, 100};
        // Only the distance from Start matters, not the point itself. The last argument begins the
        // drag without waiting for the threshold; with false the helper stays in StatePending
        // first. As the tests show, mode 0 moves the control, 3 moves its left edge and 8 moves
        // its right and bottom edges.
        Drag->BeginControlDrag(Start, AMode, Control, true);
        Drag->DragMove({Start.X + ADX, Start.Y + ADY});
        Drag->EndDrag();
    }
    TOVIXSEDesignDesktopFormGuidelines* Lines() { return Desktop->Guidelines()->Active(); }
    // A point of the desktop on the form's content at (X, Y) in skin pixels.
    [[nodiscard]] TPoint OnForm(Integer X, Integer Y) const
    {
        // Going through screen coordinates leaves the scaling to the form: at 200 % the point (71,
        // 26) still hits a control placed at (70, 25).
        return Desktop->ScreenToClient(Form->ClientToScreen({X, Y}));
    }

    TVOZForm* Form = nullptr;
    TVOZLayoutContainer* Container = nullptr;
    TVOZControl* Control = nullptr;
    Integer Made = 0;
};

TEST_F(DesktopInput, EdgesSnapToGuidelinesUpToNinePixelsAhead)
{
    // One drag in mode 0 against a set of guidelines. The gap to a line is measured after the
    // movement: a step of 1 takes the left edge from 40 to 41, so a line at 50 is nine ahead and
    // catches it, while one at 51 is ten ahead and does not.
    struct TCase
    {
        const char* What;
        std::vector<std::pair<Integer, bool>> Lines; // offset, vertical
        Integer DX, DY;
        // The whole control shifts when an edge snaps, and its size stays. With lines at 45 and 98
        // a step of 5 puts the left edge exactly on 45 and the right edge on 95; the right edge is
        // still drawn 3 further, which gives a left of 48.
        TRect Expected;
    };
    // The control spans 40..90 horizontally and 30..50 vertically.
    const TCase Cases[] = {
        {"nine ahead snaps", {{50, true}}, 1, 0, Bounds(50, 30, 50, 20)},
        {"ten ahead does not", {{51, true}}, 1, 0, Bounds(41, 30, 50, 20)},
        {"moving away never", {{38, true}}, 1, 0, Bounds(41, 30, 50, 20)},
        {"the right edge after a left edge on a line", {{45, true}, {98, true}}, 5, 0, Bounds(48, 30, 50, 20)},
        {"a vertical move ignores vertical lines", {{35, true}}, 0, 1, Bounds(40, 31, 50, 20)},
        {"a vertical move takes horizontal lines", {{35, false}}, 0, 1, Bounds(40, 35, 50, 20)},
        {"the bottom edge", {{58, false}}, 0, 1, Bounds(40, 38, 50, 20)},
        {"moving left", {{31, true}}, -1, 0, Bounds(31, 30, 50, 20)},
    };
    for (const TCase& C : Cases) {
        Control->PlaceInfo()->Margins()->SetValue(Rect(40, 30, 0, 0));
        // Guidelines and position both outlive a drag, so they are reset for each case; otherwise
        // a line of the case before could catch the control.
        Lines()->Clear();
        for (const auto& [Offset, Vertical] : C.Lines)
            Lines()->Add(Offset, Vertical);
        DragBy(0, C.DX, C.DY);
        EXPECT_EQ(Place(), C.Expected) << C.What;
    }
    // Hidden guidelines, or snapping switched off, catch nothing.
    Control->PlaceInfo()->Margins()->SetValue(Rect(40, 30, 0, 0));
    Lines()->Clear();
    Lines()->Add(50, true);
    Lines()->SetVisible(false);
    DragBy(0, 1, 0);
    EXPECT_EQ(Place(), Bounds(41, 30, 50, 20));
    Lines()->SetVisible(true);
    Desktop->SetSnapElementsToGuidelines(false);
    // Starts from 41, where the drag before left the control. The line at 50 is visible again and
    // only eight ahead of 42, so the switched-off snapping alone keeps it from catching.
    DragBy(0, 1, 0);
    EXPECT_EQ(Place(), Bounds(42, 30, 50, 20));
}

TEST_F(DesktopInput, ResizingStopsAtTheMinimumWidthAndZoomScalesTheMovement)
{
    delete Control;
    // DragBy and Place both go through Control, so the replacement must be stored in the same
    // field and selected again.
    Control = NewControl(ClassOf<TNarrowLimitControl>());
    Desktop->SetSelectedObject(Control);
    // The left edge would go from 40 to 80 and leave a width of 10. The right edge stays at 90, so
    // the minimum of 30 holds the left edge at 60.
    DragBy(3, 40, 0);
    EXPECT_EQ(Place(), Bounds(60, 30, 30, 20)) << "the left edge stops, the right one stays";
    DragBy(8, 7, 3);
    EXPECT_EQ(Place(), Bounds(60, 30, 37, 23));
    Desktop->SetZoomFactor(200);
    // At 200 % the 20 and -10 desktop pixels become 10 and -5 skin pixels: 60 + 10 = 70 and 30 - 5
    // = 25.
    DragBy(0, 20, -10);
    EXPECT_EQ(Place(), Bounds(70, 25, 37, 23)) << "desktop pixels at 200 % are half a skin pixel";
    // The desktop shows the new place at once.
    EXPECT_EQ(At(OnForm(71, 26)), 0xE0E040u);
    // This point lay inside the control while it began at 60. Now that it begins at 70, the
    // container's colour has to be back.
    EXPECT_EQ(At(OnForm(62, 40)), 0x406080u);
}

TEST_F(DesktopInput, TheDragEngineWaitsForTheThresholdLocksAnAxisAndCancels)
{
    TOVIXSEDesignDesktopDragHelper* Drag = Desktop->DragHelper();
    Drag->BeginControlDrag({100, 100}, 0, Control, false);
    EXPECT_EQ(Drag->State(), TOVIXSEDesignDesktopDragHelper::StatePending);
    Drag->DragMove({101, 101});
    EXPECT_EQ(Place(), Bounds(40, 30, 50, 20)) << "within the threshold";
    // Once past the threshold the full distance from the start counts, (10, 4), with nothing taken
    // off for the threshold.
    Drag->DragMove({110, 104});
    EXPECT_EQ(Drag->State(), TOVIXSEDesignDesktopDragHelper::StateDragging);
    EXPECT_EQ(Place(), Bounds(50, 34, 50, 20));
    Drag->DragKeyDown(VK_ESCAPE);
    EXPECT_FALSE(Drag->IsDragging());
    EXPECT_EQ(Place(), Bounds(40, 30, 50, 20)) << "Esc puts the place back";

    // Shift at the start: equal movement locks to the vertical axis, decided once.
    Null->KeyDown(VK_SHIFT);
    PumpMessages();
    Drag->BeginControlDrag({100, 100}, 0, Control, true);
    Drag->DragMove({105, 105});
    EXPECT_EQ(Place(), Bounds(40, 35, 50, 20));
    // The horizontal distance is now far larger, 30 against 6, yet the axis chosen at the first
    // movement holds, so only the top changes, to 30 + 6.
    Drag->DragMove({130, 106});
    EXPECT_EQ(Place(), Bounds(40, 36, 50, 20));
    Null->KeyUp(VK_SHIFT);
    PumpMessages();
    // The helper is told of the key release directly, after the pump has let the release through.
    // The same point then gives 40 + 30 = 70, because movement is measured from the place at the
    // start and not from the last step.
    Drag->DragKeyUp();
    Drag->DragMove({130, 106});
    EXPECT_EQ(Place(), Bounds(70, 36, 50, 20)) << "the lock goes with Shift";
    Drag->EndDrag();
}

TEST_F(DesktopInput, ArrowKeysMoveBySkinPixelsAndALockedControlOnlyBeeps)
{
    // Key presses go to the focused control, so the desktop needs the focus before the first one.
    Desktop->SetFocus();
    for (const Integer Zoom : {100, 300}) {
        Desktop->SetZoomFactor(Zoom);
        Control->PlaceInfo()->Margins()->SetValue(Rect(40, 30, 0, 0));
        // Ctrl makes the step 5 skin pixels instead of 1, at either zoom.
        Press(VK_RIGHT, {VK_CONTROL});
        EXPECT_EQ(Place(), Bounds(45, 30, 50, 20)) << Zoom;
        Press(VK_UP);
        EXPECT_EQ(Place(), Bounds(45, 29, 50, 20)) << Zoom;
        Press(VK_DOWN, {VK_SHIFT});
        EXPECT_EQ(Place(), Bounds(45, 29, 50, 21)) << "Shift resizes, at " << Zoom;
        // The loop start resets only the margins, so the height changed by Shift has to be put
        // back here.
        Control->PlaceInfo()->Size()->SetValue({50, 20});
    }
    // Modified arrows reach the desktop while another control of its form has the focus; an edit keeps them.
    TZOLButton* Other = TZOLButton::Create(Host.get());
    Other->SetBounds(0, 700, 60, 20);
    Other->SetParent(Host.get());
    Other->SetFocus();
    PumpMessages();
    // The button has the focus, but Shift+Right still widens the selected control from 50 to 51.
    Press(VK_RIGHT, {VK_SHIFT});
    EXPECT_EQ(Place(), Bounds(45, 29, 51, 20));
    TZOLEdit* Edit = TZOLEdit::Create(Host.get());
    Edit->SetBounds(100, 700, 60, 20);
    Edit->SetParent(Host.get());
    Edit->SetFocus();
    PumpMessages();
    // With the edit focused the same keys leave the width at 51.
    Press(VK_RIGHT, {VK_SHIFT});
    EXPECT_EQ(Place(), Bounds(45, 29, 51, 20));
    Control->PlaceInfo()->Size()->SetValue({50, 20});
    Desktop->SetFocus();
    Control->Annotations()->SetValue(u"PositionLocked", u"1");
    // Taken just before the key press, so the check counts one further beep whatever sounded
    // earlier.
    const Integer Bells = Null->Bells;
    Press(VK_LEFT);
    EXPECT_EQ(Null->Bells, Bells + 1);
    EXPECT_EQ(Place(), Bounds(45, 29, 50, 20));
    // Esc selects the parent, then the form; Space toggles the visibility.
    Press(VK_ESCAPE);
    EXPECT_EQ(Desktop->SelectedObject(), Container);
    Press(VK_ESCAPE);
    EXPECT_EQ(Desktop->SelectedObject(), Form);
    Desktop->SetSelectedObject(Control);
    Press(VK_SPACE);
    EXPECT_FALSE(Control->Visible());
    // The active form once selected and then left still clears its link when it goes.
    Desktop->SetSelectedObject(nullptr);
    // Destroys the skin forms held by the base fixture. The Form pointer is no longer valid after
    // this line, and only the desktop's own link is looked at.
    SkinForms.clear();
    EXPECT_EQ(Desktop->ActiveForm(), nullptr);
}

TEST_F(DesktopInput, PressesOnASkinWindowSelectAndDragWhileAltGivesTheSkinTheMouse)
{
    // Moves the selection off the control first, so that the click at (60, 40), inside its 40..90
    // by 30..50 area, has something to change.
    Desktop->SetSelectedObject(Container);
    ClickOnce(Null, Desktop, OnForm(60, 40));
    EXPECT_EQ(Desktop->SelectedObject(), Control);
    // A press on the selected control drags it once past the threshold.
    Wait(1000);
    // Each event is pumped before the next is sent, so the desktop sees press, move and release in
    // turn. The move of (20, 10) at 100 % takes the control from (40, 30) to (60, 40).
    Null->MouseDown(TMouseButton::mbLeft, Desktop->ClientToScreen(OnForm(60, 40)));
    PumpMessages();
    Null->MouseMove(Desktop->ClientToScreen(OnForm(80, 50)));
    PumpMessages();
    Null->MouseUp(TMouseButton::mbLeft, Desktop->ClientToScreen(OnForm(80, 50)));
    PumpMessages();
    EXPECT_EQ(Place(), Bounds(60, 40, 50, 20));
    // The object at a point follows the structure view kinds.
    EXPECT_EQ(Desktop->GetObjectAt(OnForm(10, 10)), Container);
    // After the drag the control covers 60..110 by 40..60, so (70, 50) is on it. With layout items
    // as the only kind, the hit goes to the container that holds it.
    Desktop->SetStructureViewKinds({TOVIXSEDesignDesktopStructureViewKind::svkLayoutItems});
    EXPECT_EQ(Desktop->GetObjectAt(OnForm(70, 50)), Container) << "the control's layout item";

    // Alt: the skin window gets its mouse, and the frame hides; the release gives it back.
    Desktop->SetFocus();
    Null->KeyDown(VK_MENU);
    PumpMessages();
    EXPECT_TRUE(Desktop->LiveMode());
    EXPECT_FALSE(Desktop->Selection()->Visible());
    // This local message hides the fixture's Press helper for the rest of the test.
    TMessage Press{WM_LBUTTONDOWN, 0, PointToLParam({10, 10}), 0};
    // False means the desktop does not take the message and leaves it to the form; the hint
    // message below gets true and a nonzero result instead.
    EXPECT_FALSE(Desktop->HookMessage(Form, Press));
    Null->KeyUp(VK_MENU);
    PumpMessages();
    EXPECT_FALSE(Desktop->LiveMode());
    EXPECT_TRUE(Desktop->Selection()->Visible());
    // Skin hints never show.
    TMessage Hint{CM_HINTSHOW, 0, 0, 0};
    EXPECT_TRUE(Desktop->HookMessage(Form, Hint));
    EXPECT_NE(Hint.Result, 0);
}

TEST_F(DesktopInput, APalettePlacementLandsInTheSelectionsContainer)
{
    TOVIXSEComponentBar* Bar = TOVIXSEComponentBar::Create(Host.get());
    Bar->SetBoundsRect(Rect(0, 700, 260, 720));
    Bar->SetParent(Host.get());
    Bar->Add(&TestKind, 0);
    Desktop->SetComponentBar(Bar);
    // Choosing an item in the bar arms the next click on the desktop as a placement.
    Bar->SetSelectedItem(Bar->Item(0));
    ClickOnce(Null, Desktop, OnForm(150, 120));
    auto* Placed = dynamic_cast<TVOZControl*>(Desktop->SelectedObject());
    // Stops the test here if nothing was placed, since the checks below dereference the pointer.
    ASSERT_NE(Placed, nullptr);
    EXPECT_NE(Placed, Control);
    // The selection before the click was the control, not its container, so the new control
    // becomes a sibling of it.
    EXPECT_EQ(Placed->Parent(), Container);
    EXPECT_EQ(Placed->PlaceInfo()->Margins()->Value().TopLeft(), (TPoint{150, 120}));
    EXPECT_FALSE(Placed->Name().empty());
    EXPECT_EQ(Bar->SelectedItem(), nullptr) << "one placement per palette click";
    delete Placed;
}

TEST_F(DesktopInput, TheSelectionFrameHasGripsOnlyWhereTheControlMayChange)
{
    Desktop->SetZoomFactor(200);
    PumpMessages();
    TOVIXSEDesignDesktopSelection* Frame = Desktop->Selection();
    ASSERT_TRUE(Frame->Visible());
    // The form starts at (8, 8) on the desktop. At 200 % the control's 40..90 by 30..50 becomes
    // 80..180 by 60..100, and the frame stands out 3 pixels on each side.
    EXPECT_EQ(Frame->BoundsRect(), Rect(8 + 80 - 3, 8 + 60 - 3, 8 + 180 + 3, 8 + 100 + 3));
    EXPECT_EQ(Frame->GripSides(), TOVIXSEDesignDesktopSelection::gsHorizontal |
                                      TOVIXSEDesignDesktopSelection::gsVertical);
    WriteControlPng("DesignDesktop_selection_grips", Null, Desktop);
    // One pixel inside the frame but still outside the control, which begins 3 pixels in. It is
    // used again after the lock, which works because the grip drag below leaves the top-left
    // corner in place.
    const TPoint Corner{Frame->Left() + 1, Frame->Top() + 1};
    EXPECT_EQ(At(Corner), 0xFFFFFFu) << "the top-left grip's inside";
    EXPECT_EQ(At({Frame->Left() + 20, Frame->Top() + 20}), 0xE0E040u) << "the control shows through";
    // A grip drag resizes at once.
    const TPoint Grip = Frame->ClientToScreen(Frame->Grip(5).CenterPoint());
    // Grip 5 changes width and height together. At 200 % the (20, 10) drag adds 10 and 5 skin
    // pixels, giving 60 x 25.
    Null->MouseDown(TMouseButton::mbLeft, Grip);
    PumpMessages();
    Null->MouseMove(Grip + TPoint{20, 10});
    PumpMessages();
    Null->MouseUp(TMouseButton::mbLeft, Grip + TPoint{20, 10});
    PumpMessages();
    EXPECT_EQ(Place(), Bounds(40, 30, 60, 25));

    Control->Annotations()->SetValue(u"PositionLocked", u"1");
    // The annotation was changed behind the frame's back, so the selection is updated explicitly
    // before its grips are checked.
    Desktop->UpdateSelection();
    PumpMessages();
    EXPECT_EQ(Frame->GripSides(), 0);
    WriteControlPng("DesignDesktop_selection_locked", Null, Desktop);
    EXPECT_EQ(At(Corner), 0x406080u) << "no grip: the container shows";
}

} // namespace
