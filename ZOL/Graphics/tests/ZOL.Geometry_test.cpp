/*
 * Checks the rectangle, ratio, fitting, margin and auto-size routines against integers worked out
 * by hand, then the change tracking of the persistent size and rectangle objects. The routine
 * tests call with plain TRect and TSize values and share nothing between tests. The persistent
 * tests bind their events to a local TChangeCounter, which has to outlive the object that calls
 * it. They also read and write through the class's named properties, to check which sides would be
 * stored.
 */
#include "ZOL.Geometry.h"

#include "RTL.Properties.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Googletest prints the operands of a failed EXPECT_EQ through operator<<; without one it falls
// back to dumping raw bytes.
static std::ostream& operator<<(std::ostream& S, const TRect& R)
{
    return S << '(' << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ')';
}

static std::ostream& operator<<(std::ostream& S, const TSize& Size)
{
    return S << Size.cx << " x " << Size.cy;
}

namespace {

TEST(RectRoutines, CenteringRoundsHalvesTowardsNegativeInfinity)
{
    // The exact left edge is (0 + 5 - 2) / 2 = 1.5 and becomes 1. The next case gives (-5 + 0 - 2)
    // / 2 = -3.5 and must become -4, where plain integer division would truncate to -3.
    TRect R(0, 0, 5, 0);
    zoRectCenterHorz(R, 2);
    EXPECT_EQ(R, TRect(1, 0, 3, 0));
    R = TRect(-5, 0, 0, 0);
    zoRectCenterHorz(R, 2);
    EXPECT_EQ(R, TRect(-4, 0, -2, 0));
    R = TRect(0, -5, 10, 0);
    // Both axes at once: left is (0 + 10 - 4) / 2 = 3, top is (-5 + 0 - 2) / 2 = -3.5, rounded
    // down to -4.
    zoRectCenter(R, {4, 2});
    EXPECT_EQ(R, TRect(3, -4, 7, -2));
}

TEST(RectRoutines, MarginsDeflateMaskAndMeasure)
{
    const TRect Margins(1, 2, 3, 4);
    // Right and bottom margins are subtracted from the far edges: 20 - 3 = 17 and 20 - 4 = 16.
    // zoMarginsBetween is the inverse and recovers the margins from the two rectangles.
    EXPECT_EQ(zoRectContent({0, 0, 20, 20}, Margins), TRect(1, 2, 17, 16));
    EXPECT_EQ(zoMarginsBetween({0, 0, 20, 20}, {1, 2, 17, 16}), Margins);
    // The mask keeps the margins of the listed sides and zeroes the others. All four sides
    // together are four set bits, 15.
    EXPECT_EQ(zoBordersMask(Margins, {TZOLBorder::mTop, TZOLBorder::mBottom}), TRect(0, 2, 0, 4));
    EXPECT_EQ(zoAllBorders.ToBits(), 15u);
    TRect R(0, 0, 20, 20);
    zoRectDeflateBorders(R, 5, {TZOLBorder::mLeft, TZOLBorder::mBottom});
    EXPECT_EQ(R, TRect(5, 0, 20, 15));
    R = TRect(0, 0, 20, 20);
    // Of the four margins only the right one counts here: 20 - 3 = 17.
    zoRectDeflateBorders(R, Margins, {TZOLBorder::mRight});
    EXPECT_EQ(R, TRect(0, 0, 17, 20));
}

TEST(RectRoutines, UnionMirrorScaleAndOffset)
{
    TRect R(5, 5, 10, 10);
    zoRectUnion(R, {0, 7, 6, 20});
    EXPECT_EQ(R, TRect(0, 5, 10, 20));

    R = TRect(10, 0, 30, 5);
    // Mirroring swaps the roles of the two edges: the new left is 100 - 30 = 70 and the new right
    // 100 - 10 = 90, so the width of 20 is kept.
    zoRectMirrorHorz(R, {0, 0, 100, 5});
    EXPECT_EQ(R, TRect(70, 0, 90, 5));

    R = TRect(3, -3, 10, 11);
    // Halves round away from zero here, unlike in centering: 4.5 becomes 5, -4.5 becomes -5 and
    // 16.5 becomes 17.
    zoRectMulDiv(R, 3, 2);
    EXPECT_EQ(R, TRect(5, -5, 15, 17));

    EXPECT_EQ(zoRectOffset({1, 2, 3, 4}, {10, 20}), TRect(11, 22, 13, 24));
    EXPECT_EQ(zoRectOffsetNegative({1, 2, 3, 4}, {10, 20}), TRect(-9, -18, -7, -16));
    // Only width and height are compared, not position. 4 x 5 and 5 x 4 differ although their
    // areas are equal.
    EXPECT_TRUE(zoRectSizeEqual({0, 0, 4, 5}, {10, 10, 14, 15}));
    EXPECT_FALSE(zoRectSizeEqual({0, 0, 4, 5}, {0, 0, 5, 4}));
    R = TRect();
    zoRectFromPointAndSize(R, {2, 3}, {4, 5});
    EXPECT_EQ(R, TRect(2, 3, 6, 8));
    EXPECT_EQ(zoMakeRectFromSize({4, 5}), TRect(0, 0, 4, 5));
}

TEST(RectRoutines, SideStripsUseLeftRightTopBottomIndices)
{
    const TRect R(10, 20, 110, 220);
    struct Case
    {
        Integer Side;
        TRect Slice, SliceAt50;
    };
    // A strip 4 thick lies inside the edge it belongs to. At position 50, sides 0 and 2 start
    // there (50 to 54), while sides 1 and 3 end there (46 to 50). Index 4 is no side, and both
    // routines return the whole rectangle.
    const Case Cases[] = {
        {0, {10, 20, 14, 220}, {50, 20, 54, 220}},
        {1, {106, 20, 110, 220}, {46, 20, 50, 220}},
        {2, {10, 20, 110, 24}, {10, 50, 110, 54}},
        {3, {10, 216, 110, 220}, {10, 46, 110, 50}},
        {4, R, R},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(zoRectSideSlice(R, C.Side, 4), C.Slice) << C.Side;
        EXPECT_EQ(zoRectSideSliceAt(R, C.Side, 50, 4), C.SliceAt50) << C.Side;
    }
}

TEST(Arithmetic, DivCeilAndReduceRatio)
{
    EXPECT_EQ(zoDivCeil(7, 2), 4);
    EXPECT_EQ(zoDivCeil(8, 2), 4);
    EXPECT_EQ(zoDivCeil(0, 2), 0);
    // A negative dividend gives 0, not the -3 of a true ceiling, and a zero divisor gives 0
    // instead of a division fault. INT_MAX must come back unchanged, so no intermediate sum may
    // overflow.
    EXPECT_EQ(zoDivCeil(-7, 2), 0);
    EXPECT_EQ(zoDivCeil(7, 0), 0);
    EXPECT_EQ(zoDivCeil(7, -2), -3);
    EXPECT_EQ(zoDivCeil(INT_MAX, 1), INT_MAX);

    struct Case
    {
        Integer A, B, ReducedA, ReducedB;
    };
    // 1920 and 1080 share the divisor 120, which leaves 16 : 9. A pair holding a zero or a
    // negative number stays as it is: 0 : 8 does not become 0 : 1.
    const Case Cases[] = {{1920, 1080, 16, 9}, {12, 18, 2, 3}, {7, 13, 7, 13}, {1, 4, 1, 4},
                          {0, 8, 0, 8},        {-4, 8, -4, 8}, {64, 64, 1, 1}};
    for (const Case& C : Cases) {
        // zoReduceRatio overwrites its arguments, so it works on copies and the case stays intact
        // for the failure message.
        Integer A = C.A, B = C.B;
        zoReduceRatio(A, B);
        EXPECT_EQ(A, C.ReducedA) << C.A << ":" << C.B;
        EXPECT_EQ(B, C.ReducedB) << C.A << ":" << C.B;
    }
}

TEST(Transforms, ScaleAndTranslate)
{
    EXPECT_EQ(zoXFormScale(2, 3), zoXForm(2, 0, 0, 3, 0, 0));
    EXPECT_EQ(zoXFormTranslate(5, -6), zoXForm(1, 0, 0, 1, 5, -6));
}

TEST(Fitting, FitSizeByMode)
{
    using enum TZOLFitMode;
    struct Case
    {
        TSize Area;
        Integer W, H;
        TZOLFitMode Mode;
        TSize Expected;
    };
    // Fit only shrinks: 20 x 20 stays, 400 x 100 is scaled by 0.25 to 100 x 25. Fill takes the
    // larger scale and may exceed the area: 400 x 100 is scaled by 0.5 to 200 x 50. Proportional
    // stretch also enlarges, so 20 x 20 becomes 50 x 50. In the last case 3.5 rounds to 4, so the
    // fraction is not simply cut off.
    const Case Cases[] = {
        {{100, 50}, 200, 200, afmFit, {50, 50}},
        {{100, 50}, 20, 20, afmFit, {20, 20}},
        {{100, 50}, 20, 20, afmFill, {100, 100}},
        {{100, 50}, 20, 20, afmProportionalStretch, {50, 50}},
        {{100, 50}, 20, 20, afmStretch, {100, 50}},
        {{100, 50}, 20, 20, afmNormal, {20, 20}},
        {{100, 50}, 400, 100, afmFit, {100, 25}},
        {{100, 50}, 400, 100, afmFill, {200, 50}},
        // 5 x 2.5 rounds half to even.
        {{5, 10}, 2, 1, afmProportionalStretch, {5, 2}},
        {{7, 10}, 2, 1, afmProportionalStretch, {7, 4}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(zoFitSize(C.Area, C.W, C.H, C.Mode), C.Expected)
            << C.W << " x " << C.H << " mode " << int(C.Mode);
    // A zero or negative source side has no ratio to keep; every mode answers with an empty size.
    for (TZOLFitMode Mode : {afmNormal, afmStretch, afmProportionalStretch, afmFit, afmFill}) {
        EXPECT_EQ(zoFitSize({100, 50}, 0, 20, Mode), TSize()) << int(Mode);
        EXPECT_EQ(zoFitSize({100, 50}, 20, -1, Mode), TSize()) << int(Mode);
    }
}

TEST(Fitting, FitRectCentresOrKeepsTheTopLeftCorner)
{
    // The area is 100 x 50 and the fitted size 50 x 50, so centring moves the left edge to 10 + 50
    // / 2 = 35 and leaves the top at 10.
    EXPECT_EQ(zoFitRect({10, 10, 110, 60}, 200, 200, TZOLFitMode::afmFit, true), TRect(35, 10, 85, 60));
    EXPECT_EQ(zoFitRect({10, 10, 110, 60}, 200, 200, TZOLFitMode::afmFit, false), TRect(10, 10, 60, 60));
}

TEST(Fitting, MarginPartsTileTheDestination)
{
    TZOLMarginParts Parts;
    // The margins cut the destination at x = 2 and 20 - 4 = 16, and at y = 3 and 30 - 5 = 25.
    // Corners keep the margin sizes and the client part takes the 14 x 22 that remain.
    zoCalculateMarginParts(Parts, {2, 3, 4, 5}, {0, 0, 20, 30}, {0, 0, 10, 10}, TZOLStretchMode::isStretch);
    using enum TZOLMarginPart;
    EXPECT_EQ(Parts[size_t(mzLeftTop)], TRect(0, 0, 2, 3));
    EXPECT_EQ(Parts[size_t(mzLeft)], TRect(0, 3, 2, 25));
    EXPECT_EQ(Parts[size_t(mzLeftBottom)], TRect(0, 25, 2, 30));
    EXPECT_EQ(Parts[size_t(mzTop)], TRect(2, 0, 16, 3));
    EXPECT_EQ(Parts[size_t(mzBottom)], TRect(2, 25, 16, 30));
    EXPECT_EQ(Parts[size_t(mzRightTop)], TRect(16, 0, 20, 3));
    EXPECT_EQ(Parts[size_t(mzRight)], TRect(16, 3, 20, 25));
    EXPECT_EQ(Parts[size_t(mzRightBottom)], TRect(16, 25, 20, 30));
    EXPECT_EQ(Parts[size_t(mzClient)], TRect(2, 3, 16, 25));
}

TEST(Fitting, CenteredMarginPartsKeepTheSourceCentreSize)
{
    // Source 10 x 10 with margins (2, 2, 4, 4) has a 4 x 4 centre; the destination 30 wide leaves 26 for
    // the horizontal margins, shared 2 : 4.
    TZOLMarginParts Parts;
    zoCalculateMarginParts(Parts, {2, 2, 4, 4}, {0, 0, 30, 10}, {0, 0, 10, 10}, TZOLStretchMode::isCenter);
    // The left share is 26 * 2 / 6 = 8.67, rounded to 9, and the centre stays 4 wide. Vertically
    // 10 - 4 = 6 is shared 2 : 4, which puts the top at 2.
    EXPECT_EQ(Parts[size_t(TZOLMarginPart::mzClient)], TRect(9, 2, 13, 6));
    // No horizontal margins: nothing to share.
    zoCalculateMarginParts(Parts, {0, 2, 0, 2}, {0, 0, 30, 10}, {0, 0, 10, 10}, TZOLStretchMode::isCenter);
    // With both margins 0 there is no ratio to divide by, so the client part spans the full width.
    // Vertically the 6 high centre still sits at 2.
    EXPECT_EQ(Parts[size_t(TZOLMarginPart::mzClient)], TRect(0, 2, 30, 8));
}

TEST(AutoSizeCalculator, SharesTheLengthWithinLimits)
{
    TZOLAutoSizeCalculator Calc(2);
    // The arguments are size, minimum, maximum and whether the size may change. The second item is
    // fixed at 10, so the first gets 25 - 10 = 15, within its 5 to 20.
    Calc.Add(10, 5, 20, true);
    Calc.Add(10, 0, false);
    Calc.AvailableSize = 25;
    Calc.Calculate();
    EXPECT_EQ(Calc.Items(0).Size, 15);
    EXPECT_EQ(Calc.Items(1).Size, 10);
    EXPECT_EQ(Calc.TotalSize(), 25);

    // With no room the first item stops at its minimum and the fixed one keeps 10, so the sizes
    // may add up to more than is available.
    Calc.AvailableSize = 0;
    Calc.Calculate();
    EXPECT_EQ(Calc.Items(0).Size, 5);
    EXPECT_EQ(Calc.Items(1).Size, 10);
}

TEST(AutoSizeCalculator, ShrinksProportionallyAndStopsAtTheMinimums)
{
    TZOLAutoSizeCalculator Calc(3);
    // A maximum of 0 means no upper limit: this item has it and still receives 25 below.
    Calc.Add(100, 10, 0, true);
    Calc.Add(50, 10, 0, true);
    Calc.Add(50, 40, 50, true);
    Calc.AvailableSize = 100;
    Calc.Calculate();
    EXPECT_EQ(Calc.Items(0).Size, 25);
    EXPECT_EQ(Calc.Items(1).Size, 25);
    EXPECT_EQ(Calc.Items(2).Size, 50);

    // The minimums 10 + 10 + 40 already exceed 30; each item ends exactly at its minimum.
    Calc.AvailableSize = 30;
    Calc.Calculate();
    EXPECT_EQ(Calc.Items(0).Size, 10);
    EXPECT_EQ(Calc.Items(1).Size, 10);
    EXPECT_EQ(Calc.Items(2).Size, 40);
}

TEST(AutoSizeCalculator, AddBeyondTheCapacityRaisesAndKeepsTheItems)
{
    // The constructor's argument is a fixed capacity. An Add past it must throw before touching
    // the list, so the count and the first item are checked afterwards.
    TZOLAutoSizeCalculator Calc(1);
    Calc.Add(10, 0, true);
    try {
        Calc.Add(20, 0, true);
        FAIL() << "no exception";
    } catch (const EInvalidArgument& E) {
        EXPECT_EQ(E.Message(), u"AutoSizeCalc: index exceed the capacity");
    }
    EXPECT_EQ(Calc.Count(), 1);
    EXPECT_EQ(Calc.Items(0).Size, 10);
    EXPECT_EQ(Calc.Items(0).MaxSize, INT_MAX);
}

// Receiver for the events of the persistent objects: one handler counts notifications, the other
// changes the proposed value through its reference parameter.
struct TChangeCounter : TObject
{
    void Changed(TObject*) { ++Count; }
    void DoubleWidth(TObject*, TSize& AValue) { AValue.cx *= 2; }
    Integer Count = 0;
};

TEST(PersistentSize, ValidatesAndReportsRealChangesOnce)
{
    TChangeCounter Counter;
    TZOLSize* Size = TZOLSize::Create(TNotifyEvent(&Counter, &TChangeCounter::Changed));
    // -5 is limited to 0, which equals the current height, so nothing changes and no event fires.
    // Setting 7 twice likewise reports once.
    Size->SetHeight(-5);
    EXPECT_EQ(Size->GetHeight(), 0);
    EXPECT_EQ(Counter.Count, 0);
    Size->SetHeight(7);
    Size->SetHeight(7);
    EXPECT_EQ(Counter.Count, 1);
    // One zero side is enough to be empty: the height is 7 but the width is still 0.
    EXPECT_TRUE(Size->IsEmpty());
    Size->SetAll(4);
    EXPECT_EQ(Size->GetAll(), 4);
    EXPECT_EQ(Size->ToString(), u"4,4");
    Size->SetWidth(5);
    // GetAll has one answer only when the sides agree; 5 and 4 give 0.
    EXPECT_EQ(Size->GetAll(), 0);

    // Validation runs before the value is stored, so the handler turns the requested 6 into 12.
    Size->OnValidate = TZOLSizeValidateEvent(&Counter, &TChangeCounter::DoubleWidth);
    Size->SetWidth(6);
    EXPECT_EQ(Size->GetWidth(), 12);
    delete Size;
}

TEST(PersistentSize, StoresOnlySidesThatDifferFromTheDefault)
{
    TZOLSize* Size = TZOLSize::Create();
    Size->SetDefaultValue({16, 16});
    Size->SetValue({16, 20});
    const TClass Class = TZOLSize::StaticClass();
    // The width equals its default of 16 and is left out; only the height of 20 needs storing. The
    // combined property is not stored while the sides differ.
    EXPECT_FALSE(Class->FindProperty(u"All")->IsStored(Size));
    EXPECT_FALSE(Class->FindProperty(u"Width")->IsStored(Size));
    EXPECT_TRUE(Class->FindProperty(u"Height")->IsStored(Size));
    Size->Reset();
    EXPECT_EQ(Size->Value(), TSize(16, 16));
    SetPropText(Size, u"All", u"3");
    EXPECT_EQ(Size->Value(), TSize(3, 3));
    delete Size;
}

TEST(PersistentRect, SidesAllAndAssign)
{
    TChangeCounter Counter;
    // The second argument is the default, not the starting value: the rectangle begins empty and
    // takes 1, 2, 3, 4 only on Reset.
    TZOLRect* R = TZOLRect::Create(TNotifyEvent(&Counter, &TChangeCounter::Changed), TRect(1, 2, 3, 4));
    EXPECT_EQ(R->Value(), TRect());
    // Negative sides are kept here, unlike in TZOLSize. Setting all four counts as one change,
    // which with the Right property below makes two.
    R->SetAll(-2);
    EXPECT_EQ(R->Value(), TRect(-2, -2, -2, -2));
    EXPECT_EQ(R->GetAll(), -2);
    SetPropText(R, u"Right", u"3");
    EXPECT_EQ(R->Value(), TRect(-2, -2, 3, -2));
    EXPECT_EQ(R->GetAll(), 0);
    EXPECT_EQ(R->ToString(), u"-2,-2,3,-2");
    EXPECT_EQ(Counter.Count, 2);

    const TClass Class = TZOLRect::StaticClass();
    EXPECT_TRUE(Class->FindProperty(u"Left")->IsStored(R));
    // Right was set to 3, its default, so it is not stored, while Left at -2 differs from 1 and
    // is.
    EXPECT_FALSE(Class->FindProperty(u"Right")->IsStored(R));
    EXPECT_FALSE(Class->FindProperty(u"All")->IsStored(R));

    TZOLRect* Other = TZOLRect::Create();
    Other->Assign(R);
    EXPECT_EQ(Other->Value(), R->Value());
    R->Reset();
    EXPECT_EQ(R->Value(), TRect(1, 2, 3, 4));
    TZOLSize* Size = TZOLSize::Create();
    // Assigning an object of an unrelated class raises a conversion error instead of being
    // ignored.
    EXPECT_THROW(Other->Assign(Size), EConvertError);
    delete Size;
    delete Other;
    delete R;
}

} // namespace
