/*
 * Drives running lines tick by tick and compares the position of their text, the ink they paint
 * and the messages they send to the core. One controller holds the text, the alert and the
 * animation for the lines, so a test sets these there and reads the outcome from a line. Alerts
 * arrive as core messages through a notification service, which the fixture hooks and registers
 * before a test starts. A tick moves the text 2 px while it slides in and 1 px while it runs, with
 * rests of 50 ticks between.
 */
#include "VOZ.Controls.RunningLine.h"

#include "VOZ.Providers.Notification.h"
#include "VOZ.Resources.h"

#include "VOZControlFormTestSupport.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using enum TVOZRunningLineRunningAnimation;
using enum TVOZRunningLineShowingAnimation;

// Notes the core messages the lines send.
class TMessageLog final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TMessageLog, TInterfacedObject)
public:
    void CoreMessage(Integer AMessage, Integer AParam1, void*, HRESULT&) override
    {
        // Other core messages, such as the notifications the tests send themselves, are passed
        // over, so a test can compare the whole list.
        if (AMessage == 2 || AMessage == 51) Messages.emplace_back(AMessage, AParam1);
    }
    std::vector<std::pair<Integer, Integer>> Messages;
};

// An odd width makes the slide land exactly on its goal: 205 - 100 x 2 = 5.
constexpr Integer LineWidth = 205;
const UnicodeString LongText = u"A running line far too long to fit into its narrow box";

class RunningLine : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        // A controller left from earlier would bring its text and settings along; after this the
        // next call to RunningLineController() starts with a new one.
        FreeRunningLineController();
        Service = TInterfacePtr<TVOZServiceNotification>(TVOZServiceNotification::Create());
        TOVIXCore* Core = TOVIXCore::GetInstance();
        ASSERT_EQ(Core->Dispatcher()->Hook(Service.get()), S_OK);
        ASSERT_EQ(Core->RegisterService(static_cast<IVOZServiceNotificaion*>(Service.get())), S_OK);
        ASSERT_EQ(Core->Dispatcher()->Hook(Log.get()), S_OK);
        (void)SendCoreMessage(OVIXE_NOTIFICATIONS_ALLOWED, 0, nullptr);
        Animate(false, rraLeft, rsaRight);
    }
    void TearDown() override
    {
        // The lines belong to the fixture and go before the controller that drives them. The hooks
        // and the service are then taken off in the reverse order of SetUp.
        for (TVOZRunningLine* Line : Lines)
            delete Line;
        FreeRunningLineController();
        TOVIXCore* Core = TOVIXCore::GetInstance();
        (void)Core->Dispatcher()->Unhook(Log.get());
        (void)Core->UnregisterService(static_cast<IVOZServiceNotificaion*>(Service.get()));
        (void)Core->Dispatcher()->Unhook(Service.get());
        Service.Reset();
        TControlFormTest::TearDown();
    }
    static void Animate(bool ACyclic, TVOZRunningLineRunningAnimation ARunning,
                        TVOZRunningLineShowingAnimation AShowing)
    {
        TVOZRunningLineAnimation* Animation = RunningLineController()->Animation();
        // The three settings go in as one update, so no line runs with a half-changed animation.
        Animation->BeginUpdate();
        Animation->SetRunningCyclic(ACyclic);
        Animation->SetRunningAnimation(ARunning);
        Animation->SetShowingAnimation(AShowing);
        Animation->EndUpdate();
    }
    TVOZRunningLine* NewLine(Integer ATop)
    {
        auto* Line = NewControl<TVOZRunningLine>(Container, {10, ATop, 0, 0}, {LineWidth, 20});
        // Font and size are fixed, as the text width decides how many ticks a run takes.
        Line->Font()->SetName(u"DejaVu Sans");
        Line->Font()->SetSize(10);
        Line->Font()->SetColor(TAlphaColor(0xFF000000));
        Lines.push_back(Line);
        return Line;
    }
    // One tick of the 20 ms timer.
    void Ticks(Integer ACount)
    {
        // Waits one interval at a time instead of one long stretch, so that each tick is handled
        // in its turn.
        for (Integer I = 0; I < ACount; ++I)
            Wait(TVOZRunningLineController::Interval);
    }
    // Dark pixels of the painted window inside R.
    Integer Ink(const TRect& R)
    {
        Integer Count = 0;
        for (Integer Y = R.Top; Y < R.Bottom; ++Y)
            for (Integer X = R.Left; X < R.Right; ++X)
                if (At(TPoint{X, Y}).A > 128) ++Count;
        return Count;
    }

    TInterfacePtr<TVOZServiceNotification> Service;
    TInterfacePtr<TMessageLog> Log{TMessageLog::Create()};
    std::vector<TVOZRunningLine*> Lines;
};

} // namespace

TEST_F(RunningLine, ALongTextSlidesInRestsRunsToItsEndRestsAndReturns)
{
    TVOZRunningLine* Line = NewLine(10);
    Show();
    RunningLineController()->SetText(LongText);
    const Integer TextWidth = Line->TextSize().cx;
    // Without an overflow there is no run to the end, and the tick counts below would mean
    // nothing.
    ASSERT_GT(TextWidth, LineWidth);
    // The text starts just outside the right edge, as the showing animation comes from the right.
    EXPECT_EQ(Line->Position(), TPoint(LineWidth, 0));
    EXPECT_TRUE(Line->Showing());
    // In at 2 px a tick to x = 5.
    Ticks(1);
    EXPECT_EQ(Line->Position().X, LineWidth - 2);
    // With the first tick this makes 100: 205 - 200 = 5, where the slide is over.
    Ticks(99);
    EXPECT_EQ(Line->Position().X, 5);
    EXPECT_FALSE(Line->Showing());
    // A rest of 50 ticks, then 1 px a tick until the end reaches the right edge.
    Ticks(50);
    EXPECT_EQ(Line->Position().X, 5);
    Ticks(1);
    EXPECT_EQ(Line->Position().X, 4);
    const Integer End = LineWidth - TextWidth;
    // The run goes from 4 down to End, which is negative for a long text. A text of 305 px would
    // give End = -100 and 104 ticks.
    Ticks(4 - End);
    EXPECT_EQ(Line->Position().X, End);
    Ticks(50);
    EXPECT_EQ(Line->Position().X, End);
    Ticks(1);
    // After the second rest the text turns round and goes back to the right instead of starting
    // over.
    EXPECT_EQ(Line->Position().X, End + 1);
    Paint("running-line");
    EXPECT_GT(Ink(Rect(10, 10, 10 + LineWidth, 30)), 100);
}

TEST_F(RunningLine, ACyclicTextRunsWithoutRestsAndRepeatsEveryWidthAndGap)
{
    Animate(true, rraLeft, rsaNone);
    TVOZRunningLine* Line = NewLine(10);
    Show();
    RunningLineController()->SetText(LongText);
    const Integer TextWidth = Line->TextSize().cx;
    EXPECT_EQ(Line->Gap(), TVOZRunningLine::MinGap);
    // No showing slide: at x = 5 at once, a rest after it, then the loop.
    Ticks(1);
    EXPECT_FALSE(Line->Showing());
    Ticks(50);
    EXPECT_EQ(Line->Position().X, 5);
    // The loop runs from 5 to -TextWidth. There the text is fully out, and the position moves on
    // by one period, TextWidth + MinGap, which leaves MinGap: the next copy is already at that
    // place.
    Ticks(5 + TextWidth);
    EXPECT_EQ(Line->Position().X, TVOZRunningLine::MinGap);
    Ticks(1);
    EXPECT_EQ(Line->Position().X, TVOZRunningLine::MinGap - 1);
}

TEST_F(RunningLine, AShortTextIsCentredAndAnEmptyOneNeverMoves)
{
    TVOZRunningLine* Line = NewLine(10);
    Show();
    RunningLineController()->SetText(u"Hi");
    // Even a slide over the whole width takes about 103 ticks at 2 px each, so 200 also show that
    // the text stays in the centre.
    Ticks(200);
    EXPECT_EQ(Line->Position(), TPoint((LineWidth - Line->TextSize().cx) / 2, 0));
    RunningLineController()->SetText({});
    EXPECT_EQ(Line->TextSize(), TSize());
    const TPoint Before = Line->Position();
    Ticks(20);
    EXPECT_EQ(Line->Position(), Before);
    Paint();
    EXPECT_EQ(Ink(Rect(10, 10, 10 + LineWidth, 30)), 0);
    // The same text in other letters' case is no new text.
    RunningLineController()->SetText(LongText);
    Ticks(30);
    const TPoint Running = Line->Position();
    // The position is not set back, and the line keeps the spelling it had.
    RunningLineController()->SetText(u"a RUNNING line far too long to fit into its narrow box");
    EXPECT_EQ(Line->Position(), Running);
    EXPECT_EQ(Line->Text(), LongText);
}

TEST_F(RunningLine, AnAlertShowsCentredOnTopInEveryLineThenTheTextResumes)
{
    TVOZRunningLine* First = NewLine(10);
    TVOZRunningLine* Second = NewLine(40);
    Show();
    RunningLineController()->SetText(LongText);
    Ticks(30);
    const TPoint Held = First->Position();
    // Goes the full way through the core and the hooked service. The message parameter is a plain
    // pointer, hence the cast.
    ASSERT_EQ(SendCoreMessage(OVIXM_NOTIFICATION, 0, const_cast<Char*>(u"Volume 50%")), S_OK);
    for (TVOZRunningLine* Line : {First, Second}) {
        EXPECT_EQ(Line->Source(), TVOZRunningLineSource::rlsAlert);
        EXPECT_EQ(Line->AlertText(), u"Volume 50%");
    }
    Ticks(30);
    // The text stands still under the alert: 30 ticks had brought it to 205 - 60 = 145, and 30
    // more do not move it.
    EXPECT_EQ(First->Position(), Held);
    Paint("running-line-alert");
    // The alert's ink lies in the middle of each line, none at its ends.
    for (const Integer Top : {10, 40}) {
        // A line covers x from 10 to 215, so its middle, near 112, lies within 80 to 140.
        EXPECT_GT(Ink(Rect(80, Top, 140, Top + 20)), 20) << Top;
        EXPECT_EQ(Ink(Rect(10, Top, 40, Top + 20)), 0) << Top;
    }
    // An empty notification ends the alert.
    RunningLineController()->SetAlert({});
    EXPECT_EQ(Second->Source(), TVOZRunningLineSource::rlsText);
    Ticks(1);
    // The slide goes on from the held place at 2 px a tick, from 145 to 143, and does not start
    // over.
    EXPECT_EQ(First->Position().X, Held.X - 2);
}

TEST_F(RunningLine, AShortDragClicksTheCoreAndALongOneMovesTheText)
{
    TVOZRunningLine* Line = NewLine(10);
    Show();
    RunningLineController()->SetText(LongText);
    // 100 ticks finish the slide, so the clicks meet a text at rest.
    Ticks(100);
    ASSERT_FALSE(Line->Showing());
    ClickAt(At(50, 20));
    EXPECT_EQ(Log->Messages, (std::vector<std::pair<Integer, Integer>>{{2, 0x10000}}));
    ClickAt(At(50, 20), TMouseButton::mbRight);
    EXPECT_EQ(Log->Messages.back(), (std::pair<Integer, Integer>{51, 0}));

    Log->Messages.clear();
    Wait(1000);
    // Read right before the press, since the text may have moved on during the pause.
    const Integer Start = Line->Position().X;
    Press(TMouseButton::mbLeft, At(100, 20));
    // The pointer goes 20 px to the left with the button down, and the text follows by the same
    // amount.
    Null->MouseMove(At(80, 20));
    PumpMessages();
    EXPECT_EQ(Line->Position().X, Start - 20);
    // No step while dragged.
    Ticks(5);
    EXPECT_EQ(Line->Position().X, Start - 20);
    Release(TMouseButton::mbLeft, At(80, 20));
    // Letting go after a drag is no click, so the core hears nothing.
    EXPECT_TRUE(Log->Messages.empty());
}
