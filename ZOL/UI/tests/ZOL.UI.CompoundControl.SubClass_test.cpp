/*
 * Checks the engine behind a compound control: how it batches changes, tracks hot and pressed
 * objects, counts clicks and guards itself while busy. Changes are flags that collect inside
 * BeginUpdate and EndUpdate and are processed together at the outermost end, with layout and
 * structure changes leading to a recalculation. Mouse calls go through a hit test to the boxes
 * added to the root, and these write what they receive to the shared Log. The tests compare that
 * log and the counters kept by the engine, root and host.
 */
#include "CompoundControlTest.h"

#include "UI.ControlMessages.h"
#include "UI.Monitors.h"

#include "RTL.Exceptions.h"

namespace {

using TCompoundSubClass = TCompoundControlTest;

TEST_F(TCompoundSubClass, ChangesInsideABracketAreProcessedOnceAtTheOutermostEnd)
{
    Engine->Processed.clear();
    const Integer Calculations = Engine->Root()->Calculations;
    Host->Invalidated.clear();
    Engine->BeginUpdate();
    // Brackets nest, so the inner EndUpdate must leave everything pending. Two equal changes then
    // arrive as a single entry.
    Engine->BeginUpdate();
    Engine->Changed(cccnContent);
    Engine->Changed(cccnContent);
    Engine->EndUpdate();
    EXPECT_TRUE(Engine->Processed.empty());
    Engine->EndUpdate();
    EXPECT_EQ(Engine->Processed, std::vector<TZOLCompoundControlChanges>{cccnContent});
    EXPECT_EQ(Engine->Root()->Calculations, Calculations) << "content only repaints";
    // A content change invalidates the whole 200 by 100 area in one rectangle.
    EXPECT_EQ(Host->Invalidated, std::vector<TRect>{Rect(0, 0, 200, 100)});

    Engine->BeginUpdate();
    Engine->Changed(cccnViewport);
    Engine->Changed(cccnLayout);
    Engine->EndUpdate();
    // Different changes are joined into one mask, so viewport and layout together cost one
    // calculation, not two.
    EXPECT_EQ(Engine->Processed.back(), cccnViewport | cccnLayout);
    EXPECT_EQ(Engine->Root()->Calculations, Calculations + 1);
}

TEST_F(TCompoundSubClass, AStructureChangeForgetsHotAndPressedBeforeRecalculating)
{
    Engine->Root()->Add("a", Rect(0, 0, 50, 50), clRed, &Log);
    Engine->MouseMove({TShiftStateItem::ssLeft}, {10, 10});
    Engine->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, {10, 10});
    ASSERT_NE(Engine->HotObject(), nullptr);
    ASSERT_NE(Engine->PressedObject(), nullptr);
    Engine->Changed(cccnStruct);
    // The root notes the hot object at the moment it is calculated. Null there proves the
    // reference was dropped beforehand; a structure change may remove view infos, and a stale
    // pointer would otherwise be seen during the calculation.
    EXPECT_EQ(Engine->Root()->HotAtCalculation, nullptr);
    EXPECT_EQ(Engine->PressedObject(), nullptr);
}

TEST_F(TCompoundSubClass, OnCalculatedFiresForLayoutAndStructureOnly)
{
    struct TCounter
    {
        Integer Fired = 0;
        void Calculated(TObject*) { ++Fired; }
    } Counter;
    Integer& Fired = Counter.Fired;
    Engine->OnCalculated = TNotifyEvent(&Counter, &TCounter::Calculated);
    // The last row sets four flag bits at once and must still raise the event a single time.
    const std::pair<TZOLCompoundControlChanges, Integer> Cases[] = {
        {cccnContent, 0}, {cccnViewport, 0}, {cccnLayout, 1}, {cccnStruct, 1}, {15, 1}};
    for (const auto& [Changes, Expected] : Cases) {
        Fired = 0;
        Engine->Changed(Changes);
        EXPECT_EQ(Fired, Expected) << Changes;
    }
}

TEST_F(TCompoundSubClass, PaintingProcessesWhatIsPendingAndWaitsWhileLayoutIsLocked)
{
    TTestBox* Box = Engine->Root()->Add("a", Rect(0, 0, 50, 50), clRed, &Log);
    TZOLDib* Dib = TZOLDib::Create(200, 100);
    Engine->BeginUpdate();
    Engine->Changed(cccnLayout);
    // The pending layout cannot be processed inside the bracket, and the present one is out of
    // date, so drawing skips the boxes altogether.
    Engine->Draw(Dib->GetCanvas());
    EXPECT_EQ(Box->Draws, 0) << "layout pending inside a bracket";
    // Ending the bracket carries out the layout, so the second half starts with nothing pending
    // but the content change.
    Engine->EndUpdate();
    Engine->BeginUpdate();
    Engine->Changed(cccnContent);
    Engine->Draw(Dib->GetCanvas());
    EXPECT_EQ(Box->Draws, 1) << "content alone does not hold painting back";
    Engine->EndUpdate();
    delete Dib;
}

TEST_F(TCompoundSubClass, ClicksCountBySystemTimeAndDistance)
{
    const Cardinal Time = GetDoubleClickTime();
    const Integer Threshold = GetSystemMetrics(SM_CXDRAG);
    struct TStep
    {
        TMouseButton Button;
        TPoint P;
        Cardinal After;
        Integer Count;
    };
    // Each step gives the button, the point, the wait before the click and the expected count.
    // Distance runs from the first click of the sequence, not the previous one: the fifth click is
    // 1 pixel from the fourth but Threshold + 1 from the first at x = 10, so it starts again at 1.
    // Exactly Threshold away still counts, as the fourth click shows. A longer wait than the
    // double-click time or another button also restarts the count.
    const TStep Steps[] = {
        {TMouseButton::mbLeft, {10, 10}, 1000, 1},
        {TMouseButton::mbLeft, {11, 10}, Time / 3, 2},
        {TMouseButton::mbLeft, {10, 11}, Time / 3, 3},
        {TMouseButton::mbLeft, {10 + Threshold, 10}, 10, 4},
        {TMouseButton::mbLeft, {11 + Threshold, 10}, 10, 1},
        // A new sequence started by a far click counts its own time.
        {TMouseButton::mbLeft, {11 + Threshold, 10}, Time - 10, 2},
        {TMouseButton::mbLeft, {11 + Threshold, 10}, Time + 1, 1},
        {TMouseButton::mbRight, {11 + Threshold, 10}, 10, 1},
    };
    for (const TStep& S : Steps) {
        Wait(S.After);
        Engine->MouseDown(S.Button, {}, S.P);
        Engine->MouseUp(S.Button, {}, S.P);
        EXPECT_EQ(Engine->ClickCount(), S.Count) << S.P.X << " after " << S.After;
    }
}

TEST_F(TCompoundSubClass, HotAndPressedObjectsFollowTheMouse)
{
    TTestBox* A = Engine->Root()->Add("a", Rect(0, 0, 50, 50), clRed, &Log);
    TTestBox* B = Engine->Root()->Add("b", Rect(50, 0, 100, 50), clBlue, &Log);
    // Makes the right side of this box a separate sub-part, so moving between x = 60 and x = 90
    // reports a sub-part change without leaving the box.
    B->RightSubPart = 7;
    Engine->MouseMove({}, {10, 10});
    Engine->MouseMove({}, {60, 10});
    Engine->MouseMove({}, {90, 10});
    Engine->MouseMove({}, {60, 10});
    Engine->MouseLeave();
    EXPECT_EQ(Log, (std::vector<std::string>{"a entered", "a left", "b entered", "b subpart", "b subpart",
                                             "b left"}));
    EXPECT_EQ(Engine->HotObject(), nullptr);

    Log.clear();
    Engine->MouseMove({}, {10, 10});
    EXPECT_EQ(Engine->CalculateState(A), 1);
    Engine->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, {10, 10});
    EXPECT_EQ(Engine->CalculateState(A), 2);
    // State belongs to a box and sub-part together, so asking for sub-part 3 gives 0 although the
    // box itself is pressed.
    EXPECT_EQ(Engine->CalculateState(A, 3), 0) << "a sub-part that is not the hot one";
    EXPECT_EQ(Engine->CalculateState(B), 0);
    Engine->MouseUp(TMouseButton::mbLeft, {}, {10, 10});
    EXPECT_EQ(Engine->PressedObject(), nullptr);
    Engine->SetEnabled(false);
    // Disabled, state 3, wins over hot even though the mouse has not moved away.
    EXPECT_EQ(Engine->CalculateState(A), 3);
    EXPECT_EQ(Log, (std::vector<std::string>{"a entered", "a down", "a up"}));
}

TEST_F(TCompoundSubClass, AClickTogglesByTheHitFlagsOnlyOnThePressedObject)
{
    TTestBox* A = Engine->Root()->Add("a", Rect(0, 0, 50, 50), clRed, &Log);
    TTestBox* B = Engine->Root()->Add("b", Rect(50, 0, 100, 50), clBlue, &Log);
    A->Flag = cchtCheckable;
    B->Flag = cchtExpandable;
    const auto Click = [&](TPoint P, TPoint Release) {
        // The pause keeps each click out of the previous click's double-click sequence.
        Wait(1000);
        Engine->MouseDown(TMouseButton::mbLeft, {}, P);
        Engine->MouseUp(TMouseButton::mbLeft, {}, Release);
    };
    Click({10, 10}, {10, 10});
    Click({60, 10}, {60, 10});
    // Pressed on one box and released on the other: neither may toggle. Together with the click on
    // the box that is no longer checkable, this is why the counts below stay at 1.
    Click({10, 10}, {60, 10});
    A->Checkable = false;
    Click({10, 10}, {10, 10});
    EXPECT_TRUE(A->Checked);
    EXPECT_TRUE(B->Expanded);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "a checked"), 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "b expanded"), 1);
}

TEST_F(TCompoundSubClass, LockedOrDisabledEnginesDropInputAndShowTheDefaultCursor)
{
    Engine->Root()->Add("a", Rect(0, 0, 50, 50), clRed, &Log);
    EXPECT_EQ(Engine->GetCursor({10, 10}), crHandPoint);
    Engine->BeginUpdate();
    Engine->MouseMove({}, {10, 10});
    EXPECT_EQ(Engine->GetCursor({10, 10}), crDefault);
    // Input that arrives while locked or disabled is dropped, not queued: the log stays empty even
    // after both states have ended.
    Engine->EndUpdate();
    Engine->SetEnabled(false);
    Engine->MouseDown(TMouseButton::mbLeft, {}, {10, 10});
    Engine->SetEnabled(true);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Engine->PressedObject(), nullptr);

    Engine->BeginLongOperation();
    // Long operations nest like update brackets. The hourglass stays until the last end, and the
    // inner pair causes no cursor update.
    Engine->BeginLongOperation();
    EXPECT_EQ(Engine->GetCursor({10, 10}), crHourGlass);
    Engine->EndLongOperation();
    Engine->EndLongOperation();
    EXPECT_EQ(Host->CursorUpdates, 2) << "at the first begin and the last end";
}

TEST_F(TCompoundSubClass, NoContextMenuOverABuiltInScrollBar)
{
    Engine->Root()->Add("bar", Rect(180, 0, 200, 100), clGray, &Log)->Flag = cchtScrollBar;
    Engine->Root()->Add("a", Rect(0, 0, 50, 50), clRed, &Log);
    bool Handled = false;
    // Setting Handled is how the engine suppresses the menu, so it must be reset to false before
    // the second call.
    Engine->ContextPopup({190, 10}, Handled);
    EXPECT_TRUE(Handled);
    Handled = false;
    Engine->ContextPopup({10, 10}, Handled);
    EXPECT_FALSE(Handled);
}

TEST_F(TCompoundSubClass, AHintRequestFillsTheHintFromTheHitTest)
{
    Engine->Root()->Add("a", Rect(0, 0, 50, 50), clRed, &Log);
    THintInfo Info;
    Info.CursorPos = {10, 10};
    TMessage Message{CM_HINTSHOW, 0, LPARAM(&Info), 0};
    Engine->Dispatch(Message);
    EXPECT_EQ(Info.HintStr, u"Hint of a");
    EXPECT_EQ(Info.CursorRect, Rect(0, 0, 50, 50));
    // The hint receives a pointer to the hit test's own data, not a copy, so it is tied to the
    // engine's lifetime and a later hit test can change what it shows.
    EXPECT_EQ(Info.HintData, &Engine->HitTest()->HintData);

    THintInfo Empty;
    Empty.CursorPos = {150, 80};
    Empty.HintStr = u"platform";
    // The same message is sent again with only its hint record exchanged. The point lies outside
    // the box, where there is no hint text.
    Message.LParam = LPARAM(&Empty);
    Engine->Dispatch(Message);
    EXPECT_EQ(Empty.HintStr, u"platform") << "no hint text leaves the platform's hint alone";
}

// Frees its engine from a mouse-down.
class TSelfDestroyingBox : public TTestBox
{
    RTL_CLASS_INLINE(TSelfDestroyingBox, TTestBox)
public:
    using TTestBox::TTestBox;
    void MouseDown(TMouseButton, TShiftState, TZOLHitTestInfo*) override
    {
        // The refusal arrives as an exception. Catching it here keeps its text for the test and
        // lets the mouse action finish in the normal way.
        try {
            Free(SubClass());
        } catch (const EInvalidOperation& E) {
            Message = E.Message();
        }
    }
    UnicodeString Message;
};

TEST_F(TCompoundSubClass, AnEngineCannotBeFreedInsideAMouseAction)
{
    // The root takes over the box, which is still there to be read afterwards because the engine
    // was not destroyed.
    auto* Box = Engine->Root()->Adopt(
        TSelfDestroyingBox::Create(Engine, std::string("x"), Rect(0, 0, 50, 50), clRed, &Log));
    Engine->MouseDown(TMouseButton::mbLeft, {}, {10, 10});
    EXPECT_EQ(Box->Message, u"TTestSubClass cannot be destroyed inside mouse action");
    // The action count must return to 0, or the engine could not be freed later either.
    EXPECT_EQ(Engine->ActionState(), 0);
}

} // namespace
