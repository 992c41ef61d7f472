/*
 * Feeds simulated touches to a window and checks whether they come out as pan gestures or as left
 * mouse button input. The fixture's window answers the notification at the start of a touch by
 * applying Config, so a test changes Config before the finger goes down. Gesture steps are copied
 * into Steps, while mouse messages go to the recorded log that Seen reads. Time matters as well as
 * place: the pauses between moves decide whether a lifted finger leaves a glide behind.
 */
#include "UI.Gestures.h"

#include "TestWindows.h"

#include <string>

namespace {

// A window at (100, 100), 300 x 300, whose client area is the whole window.
class Gestures : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Recorded = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE};
        W = Form(Bounds(100, 100, 300, 300), WS_POPUP | WS_VISIBLE);
        // LParam points to the touched place in screen coordinates. The configuration is set from
        // inside this notification, so it is in force before the touch is judged as pan or mouse.
        Handlers[{W, WM_GESTURENOTIFY}] = [this](WPARAM, LPARAM L) -> LRESULT {
            Notified.push_back(*reinterpret_cast<const TPoint*>(L));
            SetGestureConfig(W, Config);
            return 0;
        };
        Handlers[{W, WM_GESTURE}] = [this](WPARAM, LPARAM L) -> LRESULT {
            Steps.push_back(*reinterpret_cast<const TGestureEventInfo*>(L));
            return 0;
        };
        PumpMessages();
    }

    // The steps as "gesture flags x,y", the pan steps as "pan flags x,y".
    std::vector<std::string> Trace() const
    {
        std::vector<std::string> Result;
        for (const TGestureEventInfo& S : Steps) {
            const char* Name = S.GestureID == igiPan ? "pan" : S.GestureID == igiBegin ? "begin" : "end";
            Result.push_back(std::string(Name) + " " + std::to_string(S.Flags) + " " +
                             std::to_string(S.Location.X) + "," + std::to_string(S.Location.Y));
        }
        return Result;
    }
    // One finger from AFrom by ABy in ASteps equal moves, AEvery ms apart, then lifted.
    void Swipe(TPoint AFrom, TPoint ABy, Integer ASteps, Cardinal AEvery, Integer AId = 1)
    {
        Null->TouchDown(AId, AFrom);
        PumpMessages();
        for (Integer I = 1; I <= ASteps; ++I) {
            // The pause sets the speed of the finger: 60 pixels in 3 steps of 10 ms are 2 pixels a
            // millisecond, 40 pixels in 4 steps of 100 ms just 0.1.
            Wait(AEvery);
            // Multiplying before dividing makes the last step land exactly on ABy. For {6, 30} in
            // 3 steps the offsets are 2,10 then 4,20 then 6,30.
            Null->TouchMove(AId, AFrom + TPoint{ABy.X * I / ASteps, ABy.Y * I / ASteps});
            PumpMessages();
        }
        Null->TouchUp(AId, AFrom + ABy);
        PumpMessages();
    }

    HWND W = nullptr;
    Cardinal Config = GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
    std::vector<TPoint> Notified;
    std::vector<TGestureEventInfo> Steps;
};

TEST_F(Gestures, AFingerMovedPastTheThresholdPansFromWhereItStarted)
{
    Swipe({150, 150}, {0, 40}, 4, 100);
    EXPECT_EQ(Notified, (std::vector<TPoint>{{150, 150}})) << "screen coordinates";
    // Steps are in client coordinates, 100 less than the screen's. The first move of 10 pixels
    // starts the pan, which is reported at the starting point 50,50 before the move to 50,60
    // follows, so no part of the way is lost.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"begin 1 50,50", "pan 1 50,50", "pan 0 50,60", "pan 0 50,70",
                                                 "pan 0 50,80", "pan 0 50,90", "pan 4 50,90", "end 4 50,90"}))
        << "slow fingers leave without a glide";
    EXPECT_TRUE(Seen(WM_LBUTTONDOWN).empty()) << "a pan is no mouse input";
}

TEST_F(Gestures, AFlickGlidesOnSlowerAndSlowerUntilItStops)
{
    Config |= GC_PAN_WITH_INERTIA;
    Swipe({150, 150}, {0, 60}, 3, 10);
    ASSERT_TRUE(PumpUntil([&] { return !Steps.empty() && Steps.back().GestureID == igiEnd; }));
    std::vector<Integer> Glide;
    for (const TGestureEventInfo& S : Steps)
        if (S.Flags & gfInertia) Glide.push_back(S.Location.Y);
    ASSERT_GT(Glide.size(), 5u);
    // The finger left at 150 + 60 - 100 = 110, and the glide has to go on from there in the same
    // direction.
    EXPECT_GT(Glide.front(), 110);
    // Compares each stretch with the one before it. The extra 1 allows for places rounded to whole
    // pixels.
    for (size_t I = 2; I < Glide.size(); ++I)
        EXPECT_LE(Glide[I] - Glide[I - 1], Glide[I - 1] - Glide[I - 2] + 1) << "slowing at " << I;
    // The pan's own end comes second to last and still carries the inertia flag; the end of the
    // whole gesture follows it.
    EXPECT_EQ(Steps[Steps.size() - 2].Flags, gfEnd | gfInertia);
    // The glide of 2 pixels a millisecond goes about 650 pixels.
    EXPECT_NEAR(Glide.back(), 110 + 650, 60);
    // Steps 0 and 1 open the gesture and 2 and 3 are moves of the finger, which carry no speed.
    // The third step from the end is the last of the glide before its closing step.
    EXPECT_EQ(Steps[3].Argument, 0u);
    EXPECT_NE(Steps[Steps.size() - 3].Argument, 0u) << "the speed rides along";
}

TEST_F(Gestures, ATouchDuringTheGlideStopsIt)
{
    Config |= GC_PAN_WITH_INERTIA;
    Swipe({150, 150}, {0, 60}, 3, 10);
    // Lets the glide get going, so that the second touch falls into the middle of it.
    Wait(32);
    const size_t Gliding = Steps.size();
    Null->TouchDown(2, {200, 200});
    PumpMessages();
    // The touch adds at least two steps, the end of the gliding pan and the end of the gesture.
    ASSERT_GE(Steps.size(), Gliding + 2);
    EXPECT_EQ(Steps[Steps.size() - 2].Flags, gfEnd | gfInertia);
    EXPECT_EQ(Steps.back().GestureID, igiEnd);
    EXPECT_EQ(Notified.size(), 2u) << "the new touch starts over";
    Null->TouchUp(2, {200, 200});
    PumpMessages();
}

// The pan's place is the middle between the fingers: (150 + 190) / 2 - 100 = 70 across. The
// fingers move one after the other, so the middle goes down in two halves, to 65 and then to 80.
TEST_F(Gestures, TwoFingersPanByTheirMiddleWithTheirDistance)
{
    Config = GC_PAN;
    Null->TouchDown(1, {150, 150});
    Null->TouchDown(2, {190, 150});
    PumpMessages();
    Null->TouchMove(1, {150, 180});
    Null->TouchMove(2, {190, 180});
    PumpMessages();
    // The first finger leaves: the place goes on from where it was, without a jump.
    Null->TouchUp(1, {150, 180});
    Null->TouchMove(2, {190, 190});
    Null->TouchUp(2, {190, 190});
    PumpMessages();
    // After the first finger has left, the column stays 70 although the other finger is at 90 in
    // the window, and its 10 pixels down take the place from 80 to 90.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"begin 1 70,50", "pan 1 70,50", "pan 0 70,65", "pan 0 70,80",
                                                 "pan 0 70,90", "pan 4 70,90", "end 4 70,90"}));
    // The fingers are 190 - 150 = 40 apart while both are down; with one finger left the distance
    // is 0.
    EXPECT_EQ(Steps[3].Distance, 40);
    EXPECT_EQ(Steps[4].Distance, 0);
    EXPECT_TRUE(Seen(WM_LBUTTONDOWN).empty());
}

TEST_F(Gestures, OneFingerPansOnlyAlongTheAxesTheWindowAllows)
{
    Config = GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;
    Swipe({150, 150}, {6, 30}, 3, 100);
    ASSERT_FALSE(Steps.empty());
    for (const TGestureEventInfo& S : Steps)
        EXPECT_EQ(S.Location.X, 50) << "a vertical pan keeps its column";
    EXPECT_EQ(Steps.back().Location.Y, 80);

    // Sideways it is a drag with the left button from where the finger started.
    Steps.clear();
    Log.clear();
    Swipe({150, 150}, {40, 0}, 4, 100);
    EXPECT_TRUE(Steps.empty());
    ASSERT_EQ(Seen(WM_LBUTTONDOWN).size(), 1u);
    // The press is reported at the starting point, not where the finger was once the drag was
    // recognised, so the window sees the whole drag.
    EXPECT_EQ(PointFromLParam(Seen(WM_LBUTTONDOWN)[0].LParam), Point(50, 50));
    const std::vector<TRecorded> Moves = Seen(WM_MOUSEMOVE);
    ASSERT_FALSE(Moves.empty());
    EXPECT_EQ(Moves.back().WParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
    ASSERT_EQ(Seen(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(PointFromLParam(Seen(WM_LBUTTONUP)[0].LParam), Point(90, 50));
    // The state is negative while the button is down, as its highest bit is then set.
    EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0) << "the button is up again";
}

TEST_F(Gestures, WithoutPanATouchIsTheLeftMouseButton)
{
    Config = 0;
    // A tap clicks; a drag drags.
    Null->TouchDown(1, {120, 130});
    Null->TouchUp(1, {120, 130});
    PumpMessages();
    ASSERT_EQ(Seen(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(PointFromLParam(Seen(WM_LBUTTONDOWN)[0].LParam), Point(20, 30));
    EXPECT_EQ(Seen(WM_LBUTTONUP).size(), 1u);
    Log.clear();
    // A second's pause keeps the next press well apart from the tap, so the two do not count as a
    // double click.
    Wait(1000);
    Null->TouchDown(1, {120, 130});
    PumpMessages();
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    // The second finger comes, moves and leaves while the first one drags. Neither the number of
    // presses nor the place of the release may show it.
    Null->TouchDown(2, {250, 250});
    Null->TouchMove(2, {260, 260});
    Null->TouchMove(1, {180, 130});
    Null->TouchUp(1, {180, 130});
    Null->TouchUp(2, {260, 260});
    PumpMessages();
    EXPECT_TRUE(Steps.empty());
    EXPECT_EQ(Seen(WM_LBUTTONDOWN).size(), 1u) << "other fingers are not the mouse";
    ASSERT_EQ(Seen(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(PointFromLParam(Seen(WM_LBUTTONUP)[0].LParam), Point(80, 30));
}

TEST_F(Gestures, TheEmulatedButtonGoesUpAlsoWhenItsWindowWentDuringTheDrag)
{
    Config = 0;
    Null->TouchDown(1, {150, 150});
    Null->TouchMove(1, {160, 150});
    PumpMessages();
    ASSERT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    // The window goes while the button counts as pressed. The release then has no window to go to,
    // yet the button state must still be reset, or later input would see a button held down.
    DestroyWindow(W);
    Null->TouchMove(1, {170, 150});
    Null->TouchUp(1, {170, 150});
    PumpMessages();
    EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

TEST_F(Gestures, ATapOfAWindowThatPansStillClicks)
{
    Null->TouchDown(1, {150, 150});
    Null->TouchMove(1, {153, 152});
    Null->TouchUp(1, {153, 152});
    PumpMessages();
    EXPECT_TRUE(Steps.empty());
    ASSERT_EQ(Seen(WM_LBUTTONDOWN).size(), 1u);
    // A move of 3 and 2 pixels stays under the threshold, so the touch remains a tap. The click
    // comes where the finger was lifted, at 53,52, not where it went down.
    EXPECT_EQ(PointFromLParam(Seen(WM_LBUTTONDOWN)[0].LParam), Point(53, 52));
    EXPECT_EQ(Seen(WM_LBUTTONUP).size(), 1u);
}

TEST_F(Gestures, AWindowDestroyedDuringAPanEndsIt)
{
    Handlers[{W, WM_GESTURE}] = [this](WPARAM, LPARAM L) -> LRESULT {
        Steps.push_back(*reinterpret_cast<const TGestureEventInfo*>(L));
        // The third step is the first real move, after the begin and the opening pan step. The
        // window destroys itself while it is still handling that step.
        if (Steps.size() == 3) DestroyWindow(W);
        return 0;
    };
    Swipe({150, 150}, {0, 40}, 4, 100);
    // The swipe still has three moves and a lift to come, but with the window gone they add no
    // further step.
    EXPECT_EQ(Steps.size(), 3u);
    // The next touch finds another window.
    HWND Other = Form(Bounds(100, 100, 300, 300), WS_POPUP | WS_VISIBLE);
    PumpMessages();
    Null->TouchDown(1, {150, 150});
    Null->TouchUp(1, {150, 150});
    PumpMessages();
    // The log was not emptied since the swipe, so a single release also shows that the broken-off
    // pan did not turn into mouse input. Other has no gesture handlers, and its tap arrives as a
    // plain click.
    ASSERT_EQ(Seen(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(Seen(WM_LBUTTONUP)[0].Wnd, Other);
}

} // namespace
