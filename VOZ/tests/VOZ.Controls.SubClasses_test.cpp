/*
 * Puts a recording engine inside a TVOZSubClassContainer and reads from its log what the container
 * passes on and in which order. The host creates the engine in CreateSubClass and adds its own
 * entry to the same log, so the order between engine and control can be compared too. Showing the
 * form may already fill the log, so tests clear it just before the step they are about.
 */
#include "VOZ.Controls.SubClasses.h"

#include "VOZControlFormTestSupport.h"

#include "UI.ControlMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes what its host hands it.
class TRecordingEngine final : public TZOLControlSubClass
{
    RTL_CLASS_INLINE(TRecordingEngine, TZOLControlSubClass)
public:
    explicit TRecordingEngine(IZOLControl* AOwner) : TZOLControlSubClass(AOwner) {}

    void Calculate(const TRect& R) override
    {
        // The base runs too, because a test later compares the engine's Bounds with the content
        // rectangle.
        TZOLControlSubClass::Calculate(R);
        Log.push_back("calculate " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
                      std::to_string(R.Right) + "," + std::to_string(R.Bottom));
    }
    void MouseDown(TMouseButton AButton, TShiftState, TPoint P) override
    {
        Log.push_back("down " + std::to_string(Integer(AButton)) + " " + std::to_string(P.X) + "," +
                      std::to_string(P.Y));
    }
    void MouseUp(TMouseButton AButton, TShiftState, TPoint) override
    {
        Log.push_back("up " + std::to_string(Integer(AButton)));
    }
    void MouseLeave() override { Log.push_back("leave"); }
    // Messages end here and are not passed to the base class; only the cancel leaves a trace.
    void Dispatch(TMessage& AMessage) override
    {
        if (AMessage.Msg == CM_CANCELMODE) Log.push_back("cancel");
    }

    std::vector<std::string> Log;
};

class TRecordingHost final : public TVOZSubClassContainer
{
    RTL_CLASS_INLINE(TRecordingHost, TVOZSubClassContainer)
public:
    explicit TRecordingHost(TComponent* AOwner) : TVOZSubClassContainer(AOwner) {}

    // The cast holds because CreateSubClass below creates nothing but this type of engine.
    [[nodiscard]] TRecordingEngine* Engine() const { return static_cast<TRecordingEngine*>(SubClass()); }

    // The mouse-up as the control sees it, after the engine's.
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override
    {
        // The base comes first: it is what brings the mouse-up to the engine, so "up" has to stand
        // before "control up" in the log.
        TVOZSubClassContainer::MouseUp(AButton, AShift, APoint);
        Engine()->Log.push_back("control up");
    }

protected:
    TZOLControlSubClass* CreateSubClass() override { return TRecordingEngine::Create(this); }
};

using SubClassContainer = TControlFormTest;

} // namespace

TEST_F(SubClassContainer, AResizeHandsTheEngineTheContentRectangleOnce)
{
    auto* Host = NewControl<TRecordingHost>(Container, {10, 10, 0, 0}, {60, 30});
    // Content offsets of 2, 3, 4, 5 inside a 60 x 30 frame.
    auto Image = MakeSolidImage(60, 30, {0, 0, 255, 255});
    Image->SetContentOffsets({2, 3, 4, 5});
    Host->Skin()->ImportImage(Image.get(), 96);
    Show();
    // Drops what laying out and showing the control has logged, leaving just the resize.
    Host->Engine()->Log.clear();
    Host->PlaceInfo()->Size()->SetValue({80, 40});
    EXPECT_EQ(Host->GetBounds(), TRect(10, 10, 90, 50));
    // The offsets come off each side: left 2, top 3, right 80 - 4 = 76, bottom 40 - 5 = 35. The
    // single entry also rules out a second calculation.
    EXPECT_EQ(Host->Engine()->Log, (std::vector<std::string>{"calculate 2,3,76,35"}));
    EXPECT_EQ(Host->Engine()->Bounds(), Host->GetContentRect());
}

TEST_F(SubClassContainer, EveryButtonReachesTheEngineAndNoPressMovesTheWindow)
{
    auto* Host = NewControl<TRecordingHost>(Container, {10, 10, 0, 0}, {60, 30});
    Show();
    Host->Engine()->Log.clear();
    for (TMouseButton Button : {TMouseButton::mbMiddle, TMouseButton::mbLeft}) {
        ClickAt(At(20, 15), Button);
        // The window's own place must stay the same after the click, as a press on a plain area
        // could otherwise move it.
        EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 300, 200));
    }
    EXPECT_EQ(Host->GetMouseHitMode({5, 5}), voPressUse);
    // The engine gets the control's coordinates: form (20, 15) less the corner (10, 10) is (10,
    // 5). The middle button is logged as 2 and the left as 0.
    EXPECT_EQ(Host->Engine()->Log, (std::vector<std::string>{"down 2 10,5", "up 2", "control up",
                                                             "down 0 10,5", "up 0", "control up"}));
    // A drag over the control leaves the window where it is.
    Host->Engine()->Log.clear();
    Wait(1000);
    Press(TMouseButton::mbLeft, At(20, 15));
    Null->MouseMove(At(60, 60));
    PumpMessages();
    Release(TMouseButton::mbLeft, At(60, 60));
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 300, 200));
}

TEST_F(SubClassContainer, TakingTheCaptureCancelsTheEnginesPressFirstAndLeavingReachesIt)
{
    auto* Host = NewControl<TRecordingHost>(Container, {10, 10, 0, 0}, {60, 30});
    Show();
    Wait(1000);
    Press(TMouseButton::mbLeft, At(20, 15));
    // The press makes the host the captured item, which is what the next lines take away.
    ASSERT_EQ(VOZGlobalState()->CapturedItem(), Host);
    Host->Engine()->Log.clear();
    VOZGlobalState()->SetCapturedItem(nullptr);
    ASSERT_FALSE(Host->Engine()->Log.empty());
    // Just the first entry matters: the engine must hear of the cancel before anything else that
    // losing the capture brings.
    EXPECT_EQ(Host->Engine()->Log.front(), "cancel");
    Release(TMouseButton::mbLeft, At(20, 15));

    Host->Engine()->Log.clear();
    // The point lies outside the control, which covers (10, 10) to (70, 40) of the form.
    Null->MouseMove(At(250, 150));
    Wait(100);
    EXPECT_EQ(Host->Engine()->Log, (std::vector<std::string>{"leave"}));
}
