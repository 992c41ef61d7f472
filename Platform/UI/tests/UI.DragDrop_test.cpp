// The drag loop and drop-target registrations on the null backend: drags between the program's windows,
// to another program's window and from another program.

#include "TestWindows.h"

#include "TestDragDrop.h"
#include "UI.Cursors.h"

#include "RTL.Strings.h"

#include <cstring>
#include <string>

namespace {

// Answers Answer and logs each call as "Enter 250,50 keys 1 allowed 3" and the like.
class TTestTarget final : public TImplements<TInterfacedObject, IDropTarget>
{
    // DragEnter and Drop leave the effect as it came in; DragOver is the one that answers. A test
    // can therefore read from the log what the loop passed to each call.
    RTL_CLASS_INLINE(TTestTarget, TInterfacedObject)
public:
    HRESULT DragEnter(IDataObject* dataObj, Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) override
    {
        // Kept after the drag ends, and not cleared by DragLeave or Drop, so a test can ask a
        // finished drag's object for data.
        Data = dataObj;
        Record("Enter", pt, grfKeyState, pdwEffect);
        return S_OK;
    }
    HRESULT DragOver(Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) override
    {
        // Logged before the answer overwrites it, so the entry shows the allowed effects: copy 1
        // and move 2 together read as 3.
        Record("Over", pt, grfKeyState, pdwEffect);
        pdwEffect = Answer;
        // Runs inside the drag loop. It is a test's way to act in the middle of a drag, since
        // DoDragDrop does not return until the drag is over.
        if (OnOver) OnOver();
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        Log.push_back("Leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject* dataObj, Cardinal grfKeyState, TPoint pt, Cardinal& pdwEffect) override
    {
        // The effect arriving here is the last DragOver answer. It stays unchanged and so becomes
        // the result of the whole drag.
        Record("Drop", pt, grfKeyState, pdwEffect);
        if (OnDrop) OnDrop(dataObj);
        return S_OK;
    }

    Cardinal Answer = DROPEFFECT_COPY;
    std::vector<std::string> Log;
    TInterfacePtr<IDataObject> Data;
    std::function<void()> OnOver;
    std::function<void(IDataObject*)> OnDrop;

private:
    void Record(const char* AWhat, TPoint APoint, Cardinal AKeys, Cardinal AEffect)
    {
        Log.push_back(std::string(AWhat) + " " + std::to_string(APoint.X) + "," + std::to_string(APoint.Y) +
                      " keys " + std::to_string(AKeys) + " effect " + std::to_string(AEffect));
    }
};

// A form with two children side by side: Left covers x 10 to 110 and Right x 200 to 300, both y 10
// to 110. No window is a drop target until a test registers it. Drags start with a press at 20,20
// in Left.
class DragDrop : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Top = Form(Bounds(0, 0, 400, 300), WS_POPUP | WS_VISIBLE);
        Left = Child(Top, Bounds(10, 10, 100, 100));
        Right = Child(Top, Bounds(200, 10, 100, 100));
        Target = TTestTarget::Create();
        Source = TTestSource::Create();
        Data =
            TTestData::Create(std::vector<std::pair<Word, TBytes>>{{CF_UNICODETEXT, TextBytes(u"dragged")}});
        PumpMessages();
    }
    void TearDown() override
    {
        // Right may not be registered at this point; the error code that gives is ignored.
        RevokeDragDrop(Right);
        TWindowTest::TearDown();
    }

    // Presses the left button at APos, as the drag starts after it.
    void Press(TPoint APos)
    {
        Null->MouseDown(TMouseButton::mbLeft, APos);
        // The press is handled before the drag begins, while the moves and the release that tests
        // queue afterwards are left for the drag loop to take.
        PumpMessages();
    }
    HRESULT Drag(Cardinal AAllowed, Cardinal& AEffect)
    {
        // Blocks until the drop or the cancel, so the input that ends the drag must be queued
        // beforehand or come from a target's callback.
        return DoDragDrop(Data.get(), Source.get(), AAllowed, AEffect);
    }

    HWND Top = nullptr;
    HWND Left = nullptr;
    HWND Right = nullptr;
    TInterfacePtr<TTestTarget> Target;
    TInterfacePtr<TTestSource> Source;
    TInterfacePtr<TTestData> Data;
};

TEST_F(DragDrop, ADragFromOneWindowDropsOnTheTargetOfAnother)
{
    ASSERT_EQ(RegisterDragDrop(Right, Target.get()), S_OK);
    Target->Answer = DROPEFFECT_MOVE;
    Press({20, 20});
    // This point lies in the gap between the children, over the form, which has no target here.
    Null->MouseMove({150, 50});
    Null->MouseMove({250, 50});
    Null->MouseMove({260, 60});
    Null->MouseUp(TMouseButton::mbLeft, {260, 60});
    const HCURSOR Before = GetCursor();
    Cardinal Effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect), DRAGDROP_S_DROP);
    EXPECT_EQ(Effect, DROPEFFECT_MOVE);
    // Entering gives DragEnter and DragOver at the same point; the drop gets the last answer.
    EXPECT_EQ(Target->Log,
              (std::vector<std::string>{"Enter 250,50 keys 1 effect 3", "Over 250,50 keys 1 effect 3",
                                        "Over 260,60 keys 1 effect 3", "Drop 260,60 keys 0 effect 2"}));
    // No target is under the pointer before 250,50, so the first two feedback calls carry 0; the
    // later ones carry the target's answer.
    EXPECT_EQ(Source->Feedback, (std::vector<Cardinal>{0, 0, DROPEFFECT_MOVE, DROPEFFECT_MOVE}));
    // The loop leaves nothing behind: its window, its capture and its cursor are gone.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Null->Grab(), 0u);
    EXPECT_EQ(GetCursor(), Before);
    EXPECT_EQ(FindWindow(u"TDragDropLoop", nullptr), nullptr);
}

TEST_F(DragDrop, EscapeOrARefusingTargetCancels)
{
    ASSERT_EQ(RegisterDragDrop(Right, Target.get()), S_OK);
    Press({20, 20});
    Null->MouseMove({250, 50});
    // The left button is still down, so it is the key that ends this drag.
    Null->KeyDown(VK_ESCAPE);
    // Starts as a nonzero value to show that a cancelled drag writes 0.
    Cardinal Effect = 7;
    EXPECT_EQ(Drag(DROPEFFECT_COPY, Effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(Effect, 0u);
    EXPECT_EQ(Target->Log.back(), "Leave");
    // Key and button are released and pumped so that the second drag starts from a neutral input
    // state.
    Null->KeyUp(VK_ESCAPE);
    Null->MouseUp(TMouseButton::mbLeft, {250, 50});
    PumpMessages();

    Target->Log.clear();
    // With none as the last answer, releasing the button over the target gives DragLeave instead
    // of Drop, and the source sees a cancel.
    Target->Answer = DROPEFFECT_NONE;
    Press({20, 20});
    Null->MouseMove({250, 50});
    Null->MouseUp(TMouseButton::mbLeft, {250, 50});
    EXPECT_EQ(Drag(DROPEFFECT_COPY, Effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(Target->Log, (std::vector<std::string>{"Enter 250,50 keys 1 effect 1",
                                                     "Over 250,50 keys 1 effect 1", "Leave"}));
}

TEST_F(DragDrop, TheNearestRegisteredAncestorTakesTheDrag)
{
    // Inner covers 210,20 to 260,70 in the form and is never registered, so a point in it has to
    // be resolved by walking up its parents.
    const HWND Inner = Child(Right, Bounds(10, 10, 50, 50));
    auto Outer = TTestTarget::Create();
    // Holds a reference for the whole test; the raw pointer is just for reaching the log.
    TInterfacePtr<TTestTarget> OuterRef(Outer);
    ASSERT_EQ(RegisterDragDrop(Top, Outer), S_OK);
    ASSERT_EQ(RegisterDragDrop(Right, Target.get()), S_OK);
    Press({20, 20});
    Null->MouseMove({220, 30});
    // Leaves Right for bare form, so Right's target gets DragLeave and the form's target takes
    // over and receives the drop.
    Null->MouseMove({50, 200});
    Null->MouseUp(TMouseButton::mbLeft, {50, 200});
    Cardinal Effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY, Effect), DRAGDROP_S_DROP);
    // Over the inner child the right window's target, then the form's.
    ASSERT_GE(Target->Log.size(), 3u);
    EXPECT_EQ(Target->Log.front(), "Enter 220,30 keys 1 effect 1");
    EXPECT_EQ(Target->Log.back(), "Leave");
    EXPECT_EQ(Outer->Log.back(), "Drop 50,200 keys 0 effect 1");
    // TearDown revokes Right alone, so the form's registration is undone here.
    EXPECT_EQ(RevokeDragDrop(Top), S_OK);
    DestroyWindow(Inner);
}

TEST_F(DragDrop, ARestingPointerKeepsAskingTheTarget)
{
    ASSERT_EQ(RegisterDragDrop(Right, Target.get()), S_OK);
    std::vector<UInt64> Times;
    Target->OnOver = [&] {
        Times.push_back(GetTimerClock());
        // No more input is queued after the move to 250,50, so the later calls come from the loop
        // itself. The fourth one releases the button, without which the drag would never end.
        if (Times.size() == 4) Null->MouseUp(TMouseButton::mbLeft, {250, 50});
    };
    Press({20, 20});
    Null->MouseMove({250, 50});
    Cardinal Effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY, Effect), DRAGDROP_S_DROP);
    ASSERT_EQ(Times.size(), 4u);
    // Measured from the second call on, because the first belongs to the entering move and not to
    // the repeat interval.
    EXPECT_EQ(Times[2] - Times[1], 50u);
    EXPECT_EQ(Times[3] - Times[2], 50u);
}

TEST_F(DragDrop, ADragOutGoesToAnotherProgramsWindowWithTheDisplaysTargets)
{
    // Both formats are text and map to the same display target, so UTF8_STRING must be offered
    // once, with the wide text as its data and not the "x".
    Data = TTestData::Create(
        std::vector<std::pair<Word, TBytes>>{{CF_UNICODETEXT, TextBytes(u"dragged")}, {CF_TEXT, {'x', 0}}});
    // Lies to the right of the 400-pixel form, so the drag has to leave the program's own windows
    // to reach it.
    Null->SetOtherProgramWindow(Bounds(500, 0, 200, 200), DROPEFFECT_COPY);
    Press({20, 20});
    Null->MouseMove({600, 50});
    Null->MouseMove({610, 60});
    Null->MouseUp(TMouseButton::mbLeft, {610, 60});
    Cardinal Effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect), DRAGDROP_S_DROP);
    EXPECT_EQ(Effect, DROPEFFECT_COPY);
    const TNullBackend::TDropSeen& Seen = Null->OtherProgramSaw();
    EXPECT_EQ(Seen.Offered, std::vector<std::string>{"UTF8_STRING"});
    // Just the points inside the other window are reported to it; the start at 20,20 is not.
    EXPECT_EQ(Seen.Positions, (std::vector<TPoint>{{600, 50}, {610, 60}}));
    ASSERT_TRUE(Seen.Dropped);
    EXPECT_EQ(Seen.Data, (TNullBackend::TTargets{{"UTF8_STRING", "dragged"}}));
    EXPECT_EQ(Source->Feedback.back(), DROPEFFECT_COPY);

    // A window that wants a move of a drag that only copies refuses it.
    Null->SetOtherProgramWindow(Bounds(500, 0, 200, 200), DROPEFFECT_MOVE);
    Press({20, 20});
    Null->MouseMove({600, 50});
    Null->MouseUp(TMouseButton::mbLeft, {600, 50});
    EXPECT_EQ(Drag(DROPEFFECT_COPY, Effect), DRAGDROP_S_CANCEL);
    EXPECT_FALSE(Null->OtherProgramSaw().Dropped);
}

TEST_F(DragDrop, AnotherProgramsDragReachesTheTargetWithItsData)
{
    ASSERT_EQ(RegisterDragDrop(Right, Target.get()), S_OK);
    Target->Answer = DROPEFFECT_MOVE;
    std::vector<std::string> Dropped;
    // A failed ASSERT returns from this lambda alone. Dropped then stays empty, and the comparison
    // after the drag fails too.
    Target->OnDrop = [&](IDataObject* AData) {
        EXPECT_TRUE(DataObjectFromOtherProgram(AData));
        TStgMedium Medium;
        ASSERT_EQ(AData->GetData({CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, Medium),
                  S_OK);
        Dropped.push_back(UTF8Encode(static_cast<const Char*>(GlobalLock(Medium.hGlobal))));
        GlobalUnlock(Medium.hGlobal);
        // The caller owns the medium that GetData filled, and frees it after unlocking.
        ReleaseStgMedium(Medium);
        EXPECT_EQ(AData->QueryGetData({CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}),
                  DV_E_FORMATETC);
    };
    // This point is over Left, where neither the child nor the form is registered, so the target
    // logs nothing for it.
    Null->OtherProgramDragTo({100, 50}, DROPEFFECT_COPY | DROPEFFECT_MOVE, {{"UTF8_STRING", "theirs"}});
    Null->OtherProgramDragTo({250, 50}, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    Null->OtherProgramDrop();
    PumpMessages();
    // The button was pressed in the other program and not in this one, so the key state is 0
    // throughout.
    EXPECT_EQ(Target->Log, (std::vector<std::string>{
                               "Enter 250,50 keys 0 effect 3",
                               "Over 250,50 keys 0 effect 3",
                               "Drop 250,50 keys 0 effect 2",
                           }));
    EXPECT_EQ(Dropped, std::vector<std::string>{"theirs"});
    // Over the form without a target the answer is none.
    EXPECT_EQ(Null->DragAnswers(), (std::vector<Cardinal>{0, DROPEFFECT_MOVE, DROPEFFECT_MOVE}));
    EXPECT_FALSE(DataObjectFromOtherProgram(Data.get()));
    // The data of a finished drag is gone.
    TStgMedium Medium;
    // The target's reference keeps the object itself alive, so the call is valid and answers that
    // the format is unavailable.
    EXPECT_EQ(Target->Data->GetData({CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, Medium),
              DV_E_FORMATETC);

    Target->Log.clear();
    Null->OtherProgramDragTo({250, 50}, DROPEFFECT_COPY, {{"UTF8_STRING", "again"}});
    Null->OtherProgramDragAway();
    PumpMessages();
    EXPECT_EQ(Target->Log.back(), "Leave");
}

TEST_F(DragDrop, RegistrationsAndMisuseAnswerTheirCodes)
{
    EXPECT_EQ(RegisterDragDrop(nullptr, Target.get()), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(Right, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(Right, Target.get()), S_OK);
    // A window holds one target at a time; even the same target is refused until the window is
    // revoked.
    EXPECT_EQ(RegisterDragDrop(Right, Target.get()), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RevokeDragDrop(Right), S_OK);
    EXPECT_EQ(RevokeDragDrop(Right), DRAGDROP_E_NOTREGISTERED);
    // A destroyed window's registration goes with it.
    const HWND Gone = Child(Top, Bounds(0, 0, 5, 5));
    EXPECT_EQ(RegisterDragDrop(Gone, Target.get()), S_OK);
    // Counted after registering, so the drop by one is the registration's own reference, released
    // with the window.
    const Integer Before = Target->RefCount();
    DestroyWindow(Gone);
    EXPECT_EQ(Target->RefCount(), Before - 1);

    Cardinal Effect = 5;
    EXPECT_EQ(DoDragDrop(nullptr, Source.get(), DROPEFFECT_COPY, Effect), E_INVALIDARG);
    // The effect is cleared even when the call is rejected for its arguments.
    EXPECT_EQ(Effect, 0u);
    // A drag within a drag is refused.
    HRESULT Inner = S_OK;
    Target->OnOver = [&] {
        Cardinal E;
        Inner = DoDragDrop(Data.get(), Source.get(), DROPEFFECT_COPY, E);
    };
    ASSERT_EQ(RegisterDragDrop(Right, Target.get()), S_OK);
    Press({20, 20});
    Null->MouseMove({250, 50});
    Null->MouseUp(TMouseButton::mbLeft, {250, 50});
    // The refused inner drag must not disturb the outer one, which still ends in a drop.
    EXPECT_EQ(Drag(DROPEFFECT_COPY, Effect), DRAGDROP_S_DROP);
    EXPECT_EQ(Inner, E_UNEXPECTED);
}

} // namespace
