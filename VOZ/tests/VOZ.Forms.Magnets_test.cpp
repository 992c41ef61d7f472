/*
 * Checks how toolbar windows snap to each other and to screen edges, move as a glued set, dock as
 * bars on a monitor, and come back from hiding through a float arrow. The geometry helpers get
 * literal rectangles, while the glued-set tests build real forms and compare their bounds after a
 * move. The expected numbers rest on a test desktop whose first monitor is 1920 x 1080 with a work
 * area 1040 high, and whose second monitor starts at x = 1920. The arrow test steps a virtual
 * clock, so its one-second delay needs no real waiting.
 */
#include "VOZ.Forms.Magnets.h"

#include "VOZFormsTestSupport.h"

#include "UI.Timers.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Timers.h"

#include <map>

namespace {

class Magnets : public TSkinFormTest
{
protected:
    // ResolveAll looks forms up by name, so forms in one test need distinct names.
    TTestSkinForm* Shown(const TRect& ABounds, const UnicodeString& AName)
    {
        TTestSkinForm* Form = NewForm(ABounds);
        Form->SetName(AName);
        Form->SetVisible(true);
        return Form;
    }
};

// A float arrow that counts how it is shown and hidden.
class TTestFloatArrow final : public TVOZCustomFloatArrow
{
    RTL_CLASS_INLINE(TTestFloatArrow, TVOZCustomFloatArrow)
public:
    // Neither override calls its base method, so the counters record the requests and the base
    // arrow's own show and hide code does not run.
    void HideArrow() override { ++Hides; }
    void ShowArrow() override { ++Shows; }
    Integer Hides = 0;
    Integer Shows = 0;
};

// A toolbar window that counts its restores.
class TRestoredForm final : public TTestSkinForm
{
    RTL_CLASS_INLINE(TRestoredForm, TTestSkinForm)
public:
    void Restore() override { ++Restores; }
    Integer Restores = 0;
};

} // namespace

TEST_F(Magnets, SnapsFollowTheDistanceAndTheTolerance)
{
    struct TCase
    {
        const char* Name;
        TRect Moving;
        Byte Side;
        TPoint Delta;
    };
    // Delta is what must be added to Moving. A top of 206 against this bottom of 200 gives -6,
    // while a top of 207 is already out of reach. The other axis is corrected too when parallel
    // edges are close: left 104 against left 100 adds -4.
    const TRect Other = Rect(100, 100, 300, 200);
    const TCase Cases[] = {
        {"6 below the bottom", Rect(100, 206, 300, 300), voSnapBelow, {0, -6}},
        {"7 below the bottom", Rect(100, 207, 300, 300), voSnapNone, {0, 0}},
        {"3 above the top, left edges 4 apart", Rect(104, 0, 304, 97), voSnapAbove, {-4, 3}},
        {"right of it, far edge 2 apart", Rect(302, 110, 400, 202), voSnapRight, {-2, -2}},
        {"left of it", Rect(0, 120, 95, 180), voSnapLeft, {5, 0}},
        {"ranges 1 apart", Rect(301, 203, 400, 300), voSnapBelow, {0, -3}},
        {"ranges 2 apart", Rect(302, 203, 400, 300), voSnapNone, {0, 0}},
    };
    for (const TCase& Case : Cases) {
        Integer DX = 0, DY = 0;
        EXPECT_EQ(TVOZMagnet::FindSnap(Case.Moving, Other, DX, DY, 96), Case.Side) << Case.Name;
        EXPECT_EQ((TPoint{DX, DY}), Case.Delta) << Case.Name;
    }
    // The ranges need not overlap: a gap of 1 still counts as meeting at 96 DPI, a gap of 2 does
    // not.
    EXPECT_TRUE(TVOZMagnet::RangesMeet(0, 10, 11, 20, 96));
    EXPECT_FALSE(TVOZMagnet::RangesMeet(0, 10, 12, 20, 96));
    // At 192 DPI the distance doubles.
    Integer DX = 0, DY = 0;
    EXPECT_EQ(TVOZMagnet::FindSnap(Rect(100, 212, 300, 300), Other, DX, DY, 192), voSnapBelow);

    // Screen edges: 5 pixels off a work-area edge snaps; the far edge wins when both are near.
    TPoint TopLeft{5, 100};
    TVOZMagnet::SnapToScreens(TopLeft, Rect(0, 0, 100, 100), 96);
    EXPECT_EQ(TopLeft, (TPoint{0, 100}));
    // With a width of 100 the right edge is at 1915, 5 short of 1920, so the left moves to 1820.
    TopLeft = {1815, 500};
    TVOZMagnet::SnapToScreens(TopLeft, Rect(0, 0, 100, 100), 96);
    EXPECT_EQ(TopLeft, (TPoint{1820, 500}));
    // The span 3 to 98 lies 3 from the near limit and 2 from the far one, and the result is 100 -
    // 95 = 5. The next call spans 50 to 70, near neither limit, and comes back unchanged.
    EXPECT_EQ(TVOZMagnet::SnapCoordinate(3, 0, 95, 100, 96), 5);
    EXPECT_EQ(TVOZMagnet::SnapCoordinate(50, 0, 20, 100, 96), 50);
}

TEST_F(Magnets, AChainOfTouchingWindowsMovesAsOne)
{
    TTestSkinForm* A = Shown(Bounds(100, 100, 200, 100), u"A");
    TTestSkinForm* B = Shown(Bounds(100, 200, 200, 100), u"B");
    TTestSkinForm* C = Shown(Bounds(150, 300, 100, 50), u"C");
    TTestSkinForm* Far = Shown(Bounds(900, 700, 100, 100), u"Far");
    TVOZGluedForms Set(A, true);
    ASSERT_EQ(Set.Items().size(), 2u);
    EXPECT_EQ(Set.Items()[0]->Form, B);
    EXPECT_EQ(Set.Items()[0]->Side, voSnapBelow);
    // C does not touch A. It joins the set through B, which is why B is its target.
    EXPECT_EQ(Set.Items()[1]->Form, C);
    EXPECT_EQ(Set.Items()[1]->Target, B);
    // The ratio is C's offset along B's edge over B's width: (150 - 100) / 200 = 0.25.
    EXPECT_FLOAT_EQ(Set.Items()[1]->Ratio, 0.25f);
    EXPECT_FALSE(Set.IsGlued(Far));

    Set.MoveBy({50, 30});
    EXPECT_EQ(A->BoundsRect(), Bounds(150, 130, 200, 100));
    EXPECT_EQ(B->BoundsRect(), Bounds(150, 230, 200, 100));
    EXPECT_EQ(C->BoundsRect(), Bounds(200, 330, 100, 50));
    EXPECT_EQ(Far->BoundsRect(), Bounds(900, 700, 100, 100));
    // The moves were the program's: the anchors follow them.
    EXPECT_TRUE(A->PlaceAnchors()->ScreenSize().cx > 0);

    // A snap of any member moves the set: moved from where the set was made, C would end 4 pixels above
    // Far's top.
    TPoint Delta{750, 346};
    // The delta counts from the positions at construction, although MoveBy has already shifted the
    // set. C's bottom would be 350 + 346 = 696, so 4 is added to reach 700. Its left would be 150
    // + 750 = 900, equal to Far's left, so x stays.
    Set.SnapMovement(Delta);
    EXPECT_EQ(Delta, (TPoint{750, 350}));

    // A target that changed size moves its glued windows along its edge by their ratio.
    B->SetBounds(B->Left(), B->Top(), 400, 100);
    Set.Reattach();
    EXPECT_EQ(C->Left(), B->Left() + 100);
    EXPECT_EQ(C->Top(), B->Top() + 100);
}

TEST_F(Magnets, AfterAReloadLostWindowsLeaveTheSet)
{
    TTestSkinForm* A = Shown(Bounds(100, 100, 200, 100), u"A");
    Shown(Bounds(100, 200, 200, 100), u"B");
    Shown(Bounds(300, 100, 100, 100), u"C");
    TVOZGluedForms Set(A, true);
    ASSERT_EQ(Set.Items().size(), 2u);
    // B is left out, so its lookup gives null and its item is dropped. C's name now leads to a
    // different form object, which has to replace the old pointer in the set.
    std::map<UnicodeString, TVOZBaseForm*> Reloaded{{u"A", A}, {u"C", NewForm()}};
    Set.ResolveAll([&](const UnicodeString& AName) -> TVOZBaseForm* {
        const auto It = Reloaded.find(AName);
        return It == Reloaded.end() ? nullptr : It->second;
    });
    ASSERT_EQ(Set.Items().size(), 1u);
    EXPECT_EQ(Set.Items()[0]->Form, Reloaded[u"C"]);
    EXPECT_EQ(Set.Items()[0]->Target, A);
}

TEST_F(Magnets, BarsArrowsAndEdgesLieOnTheMonitorsWorkArea)
{
    TVOZMonitorRef Right{-1, 0, TVOZMonitorRef::EdgeRight};
    EXPECT_EQ(TVOZToolbarHelper::GetBarRect(Right, {}, false, {40, 30}), Rect(1880, 0, 1920, 1040));
    EXPECT_EQ(TVOZToolbarHelper::GetBarRect(Right, {}, true, {40, 30}), Rect(1880, 0, 1920, 1080));
    TVOZMonitorRef Bottom{-1, 1, TVOZMonitorRef::EdgeBottom};
    // The rectangle's sides push the bar outwards: left 1920 - 2 = 1918, bottom 1024 + 5 = 1029.
    // The top is then 30 above that bottom, 999, so the thickness holds and the 3 has no effect.
    EXPECT_EQ(TVOZToolbarHelper::GetBarRect(Bottom, Rect(2, 3, 4, 5), false, {40, 30}),
              Rect(1918, 999, 3204, 1029));
    // A monitor that no longer exists is the default one.
    TVOZMonitorRef Gone{-1, 7, TVOZMonitorRef::EdgeLeft};
    EXPECT_EQ(TVOZToolbarHelper::GetBarRect(Gone, {}, false, {40, 30}), Rect(0, 0, 40, 1040));
    EXPECT_EQ(Gone.Cached, 0);

    // The arrow goes below the point, or above it near the bar's end.
    EXPECT_EQ(TVOZToolbarHelper::GetArrowRect({1919, 500}, Right, {16, 24}), Rect(1904, 524, 1920, 548));
    // Going below would end at 1030 + 48 = 1078, past the work area's 1040, so the arrow spans 982
    // to 1006. Either way a gap of one arrow height, 24, stays between it and the point.
    EXPECT_EQ(TVOZToolbarHelper::GetArrowRect({1919, 1030}, Right, {16, 24}), Rect(1904, 982, 1920, 1006));

    TVOZMonitorRef Hit;
    EXPECT_FALSE(TVOZToolbarHelper::HitTestEdge({500, 500}, 10, Hit));
    EXPECT_TRUE(TVOZToolbarHelper::HitTestEdge({3195, 500}, 10, Hit));
    EXPECT_EQ(Hit.Index, 1);
    EXPECT_EQ(Hit.Edge, TVOZMonitorRef::EdgeRight);
    // 1035 is 5 from the work area's bottom but 45 from the monitor's, so the work area is what
    // counts.
    EXPECT_TRUE(TVOZToolbarHelper::HitTestEdge({500, 1035}, 10, Hit));
    EXPECT_EQ(Hit.Edge, TVOZMonitorRef::EdgeBottom);
}

TEST_F(Magnets, AnUnfilledDragImageShowsOnlyItsFrame)
{
    TTestSkinForm* Form = Shown(Bounds(100, 100, 200, 100), u"A");
    std::unique_ptr<TVOZDragImage> Image(TVOZDragImage::Create(false, Form));
    EXPECT_EQ(Image->AlphaBlendValue(), 250);
    // The image is moved clear of the form at (100, 100), so that black lies behind its middle.
    Image->SetBoundsRect(Bounds(400, 400, 100, 80));
    Image->ShowNoActivate();
    PumpMessages();
    const std::vector<uint32_t> Picture = Null->Compose(Bounds(400, 400, 100, 80));
    WritePng("Magnets.DragImageFrame", Picture, 100, 80);
    const auto At = [&](Integer X, Integer Y) { return Picture[size_t(Y * 100 + X)] & 0xFFFFFF; };
    EXPECT_NE(At(1, 1), 0u);
    EXPECT_NE(At(97, 40), 0u);
    // Inside the frame the black screen shows.
    EXPECT_EQ(At(50, 40), 0u);
    EXPECT_EQ(At(5, 40), 0u);

    std::unique_ptr<TVOZDragImage> Filled(TVOZDragImage::Create(true, Form));
    EXPECT_EQ(Filled->AlphaBlendValue(), 150);
}

TEST_F(Magnets, TheFloatArrowRevealsAHiddenToolbarAfterASecond)
{
    std::unique_ptr<TRestoredForm> Toolbar(TRestoredForm::Create());
    Toolbar->ToolBar()->Monitor() = {-1, 0, TVOZMonitorRef::EdgeRight};
    std::unique_ptr<TTestFloatArrow> Arrow(TTestFloatArrow::Create());
    EXPECT_FALSE(Arrow->IsFarEdge());
    Arrow->ArmFor(Toolbar.get());
    EXPECT_EQ(Arrow->Toolbar(), Toolbar.get());
    EXPECT_TRUE(Arrow->IsFarEdge());
    EXPECT_EQ(Arrow->Shows, 0);
    // The clock goes forward in steps of 50 ms with messages pumped after each, so timers can fire
    // in between. Runs of 900 and 200 bring the total to 1100, just past the one-second delay.
    const auto Run = [&](Integer AMs) {
        for (Integer T = 0; T < AMs; T += 50) {
            UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 50);
            PumpMessages();
        }
    };
    Run(900);
    EXPECT_EQ(Toolbar->Restores, 0);
    Run(200);
    EXPECT_EQ(Toolbar->Restores, 1);

    // With the engine's switch on it shows at once; a middle click goes to the toolbar.
    VOZManager()->FloatArrow = true;
    Arrow->ArmFor(Toolbar.get());
    EXPECT_EQ(Arrow->Shows, 1);
    Arrow->Perform(WM_MBUTTONDOWN, 0, 0);
    EXPECT_EQ(Toolbar->MiddleClicks, 1);
    // The toolbar's end releases the arrow.
    const Integer Hides = Arrow->Hides;
    Toolbar.reset();
    EXPECT_EQ(Arrow->Toolbar(), nullptr);
    EXPECT_EQ(Arrow->Hides, Hides + 1);
}
