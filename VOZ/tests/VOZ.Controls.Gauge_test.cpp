/*
 * Checks how a level gauge moves towards its target, divides its area and paints itself.
 * SetPosition sets a target, which the shown level reaches at once or in timer steps, depending on
 * the reaction speeds. Tests that need the steps wait in units of the timer interval, while the
 * others keep the full speed and read the result directly.
 */
#include "VOZ.Controls.Gauge.h"

#include "VOZ.Resources.h"

#include "ZOL.Timers.h"

#include "VOZControlFormTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TFakeLevel final : public TImplements<TInterfacedObject, IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TFakeLevel, TInterfacedObject)
public:
    Integer GetValue() override { return Value; }

    Integer Value = 0;
};

constexpr TZOLPixel32 Empty{40, 40, 40, 255};
constexpr TZOLPixel32 Full{0, 200, 0, 255};

class Gauge : public TControlFormTest
{
protected:
    // The gauge is 100 pixels wide, so along a horizontal one each percent is one pixel.
    TVOZGauge* NewGauge(TVOZGaugeKind AKind = TVOZGaugeKind::gkHorizontal)
    {
        auto* Gauge = NewControl<TVOZGauge>(Container, {10, 10, 0, 0}, {100, 20});
        Gauge->SetKind(AKind);
        // Virtual-clock tests step the ordinary window timer.
        Gauge->StepTimer()->SetHighResolution(false);
        return Gauge;
    }
    // Steps of the 30 ms timer until the shown level stands still; how many moved it.
    Integer StepsToTarget(TVOZGauge* AGauge)
    {
        Integer Steps = 0;
        // The limit of 200 ends the loop even if the timer never switches itself off. Only ticks
        // that change the level count, so a last tick that merely stops the timer is left out.
        for (Integer I = 0; I < 200 && AGauge->StepTimer()->Enabled(); ++I) {
            const double Before = AGauge->Position();
            Wait(TVOZGauge::StepInterval);
            if (AGauge->Position() != Before) ++Steps;
        }
        return Steps;
    }
};

} // namespace

TEST_F(Gauge, TheShownLevelFollowsTheTargetByTheReactionSpeeds)
{
    TVOZGauge* Gauge = NewGauge();
    Show();
    // Both speeds 100: at once, without the timer.
    Gauge->SetPosition(80);
    EXPECT_EQ(Gauge->Position(), 80);
    EXPECT_FALSE(Gauge->StepTimer()->Enabled());
    Gauge->SetPosition(0);

    // At full speed the level reached 0 at once, so the climb starts from a known point. Speeds
    // are percent per step: 10 up needs 10 steps for the whole range, and 2 down needs 50.
    Gauge->SetReactionSpeedLevelUp(10);
    Gauge->SetReactionSpeedLevelDown(2);
    Gauge->SetPosition(100);
    EXPECT_EQ(Gauge->Position(), 0);
    EXPECT_TRUE(Gauge->StepTimer()->Enabled());
    const UInt64 Start = GetTimerClock();
    EXPECT_EQ(StepsToTarget(Gauge), 10);
    EXPECT_EQ(Gauge->Position(), 100);
    // Ten steps take 300 ms; the limit leaves room for one more tick of 30 ms.
    EXPECT_LE(GetTimerClock() - Start, 330u);
    Gauge->SetPosition(-20);
    EXPECT_EQ(Gauge->Target(), 0);
    EXPECT_EQ(StepsToTarget(Gauge), 50);
    EXPECT_NEAR(Gauge->Position(), 0, 1e-9);
    EXPECT_FALSE(Gauge->StepTimer()->Enabled());

    // Values arriving faster than a step do not hold the timer back.
    Gauge->SetPosition(100);
    // Four waits of 20 ms make 80 ms, enough for two steps of 10, hence at least 20. If each call
    // restarted the 30 ms timer, it would never fire.
    for (Integer I = 0; I < 4; ++I) {
        Wait(20);
        Gauge->SetPosition(100);
    }
    EXPECT_GE(Gauge->Position(), 20);
}

TEST_F(Gauge, SpeedsAreClampedAndStoredOnlyWhenNotTheMaximum)
{
    TVOZGauge* Gauge = NewGauge();
    EXPECT_FALSE(Gauge->IsSpeedUpStored());
    // Zero is raised to 0.1, so the level can still move. 250 falls to 100, the default, which
    // therefore needs no storing.
    Gauge->SetReactionSpeedLevelUp(0);
    EXPECT_DOUBLE_EQ(Gauge->ReactionSpeedLevelUp(), 0.1);
    EXPECT_TRUE(Gauge->IsSpeedUpStored());
    Gauge->SetReactionSpeedLevelDown(250);
    EXPECT_DOUBLE_EQ(Gauge->ReactionSpeedLevelDown(), 100);
    EXPECT_FALSE(Gauge->IsSpeedDownStored());
}

TEST_F(Gauge, TheFourKindsFillTheirRectangles)
{
    TVOZGauge* Gauge = NewGauge();
    Gauge->SetPosition(25);
    struct TCase
    {
        TVOZGaugeKind Kind;
        TRect Filled, Unfilled;
    };
    for (const TCase& Case : {TCase{TVOZGaugeKind::gkHorizontal, {0, 0, 25, 20}, {25, 0, 100, 20}},
                              TCase{TVOZGaugeKind::gkHorizontalI, {75, 0, 100, 20}, {0, 0, 75, 20}},
                              TCase{TVOZGaugeKind::gkVertical, {0, 15, 100, 20}, {0, 0, 100, 15}},
                              TCase{TVOZGaugeKind::gkSequence, {0, 0, 25, 20}, {25, 0, 100, 20}}}) {
        SCOPED_TRACE(Integer(Case.Kind));
        Gauge->SetKind(Case.Kind);
        TRect Filled, Unfilled;
        Gauge->GetRects(Filled, Unfilled);
        EXPECT_EQ(Filled, Case.Filled);
        EXPECT_EQ(Unfilled, Case.Unfilled);
    }
}

TEST_F(Gauge, ColoursFramesAndTheSequenceArePainted)
{
    // Colour mode without a skin.
    TVOZGauge* Colours = NewGauge(TVOZGaugeKind::gkHorizontalI);
    Colours->Color()->SetValue(TAlphaColor(0xFF282828));
    Colours->ColorProgress()->SetValue(TAlphaColor(0xFF00C800));
    Colours->SetPosition(25);
    // Two frames: empty, then the filled part.
    TVOZGauge* Bar = NewControl<TVOZGauge>(Container, {10, 40, 0, 0}, {100, 20});
    Bar->Skin()->ImportImage(
        MakeFramedImage(10, 10, 2, [](Integer F, Integer, Integer) { return F ? Full : Empty; }).get(), 96);
    Bar->SetPosition(60);
    // Eleven frames of grey 20 x F.
    TVOZGauge* Sequence = NewControl<TVOZGauge>(Container, {10, 70, 0, 0}, {20, 20});
    Sequence->SetKind(TVOZGaugeKind::gkSequence);
    Sequence->Skin()->ImportImage(
        MakeFramedImage(10, 10, 11,
                        [](Integer F, Integer, Integer) {
                            return TZOLPixel32{Byte(20 * F), Byte(20 * F), Byte(20 * F), 255};
                        })
            .get(),
        96);
    // Eleven frames give indices 0 to 10, and 95 percent of 10 is 9.5. The expected grey of 180 is
    // 20 x 9, so the half is not rounded up.
    Sequence->SetPosition(95);
    Show();
    Paint("gauges");
    // Filled from the right, 25 percent covers offsets 75 to 99, so 80 is full and 70 empty. The
    // bar below changes at offset 60.
    EXPECT_TRUE(SamePixel(At({10 + 80, 15}), Full));
    EXPECT_TRUE(SamePixel(At({10 + 70, 15}), Empty));
    EXPECT_TRUE(SamePixel(At({10 + 59, 45}), Full));
    EXPECT_TRUE(SamePixel(At({10 + 61, 45}), Empty));
    EXPECT_EQ(At({15, 75}).G, 180);
}

TEST_F(Gauge, ThePinIsClampedToTheLevelRange)
{
    TInterfacePtr<TFakeLevel> Level(TFakeLevel::Create());
    std::unique_ptr<TTestServiceProvider> Provider(TTestServiceProvider::Create(nullptr));
    Provider->SetName(u"Meter");
    Provider->Side->RegisterService(u"Level", Level.get());
    TVOZGauge* Gauge = NewGauge();
    Level->Value = 150;
    Gauge->Bindings()->AddLink(u"Meter", u"Level", u"DisplayValue");
    EXPECT_EQ(Gauge->Position(), 100);
    Level->Value = -5;
    Provider->Side->Changed(u"Level");
    EXPECT_EQ(Gauge->Position(), 0);
    // The provider is destroyed at the end of this test, before the fixture's controls, so the
    // link is dropped while both ends still exist.
    Gauge->Bindings()->Clear();
}
