/*
 * Checks the padding and margin objects, the ordered alignment of children and the deferred
 * placement of controls. The padding tests count change notifications and ask the published
 * properties whether they would be stored. For alignment, a small panel hands its layout to
 * TZOLOrderedAlign; children are added while alignment is disabled, and EnableAlign then places
 * them in one go. The expected rectangles follow from the panel's 200 by 100 pixels, less padding,
 * margins and the children placed before.
 */
#include "ZOL.UI.Controls.Base.h"

#include "RTL.Properties.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A panel that aligns its children in the ordered way, and children with an AlignOrder.
class TOrderedPanel : public TCustomControl
{
    RTL_CLASS(TOrderedPanel, TCustomControl)
public:
    explicit TOrderedPanel(TComponent* AOwner) : TCustomControl(AOwner) {}
    Integer AlignedCalls = 0;

protected:
    // Replaces the inherited layout completely. R is the client area still free, passed by
    // reference.
    void AlignControls(TControl*, TRect& R) override { TZOLOrderedAlign::Align(this, R); }
    void ControlsAligned() override { ++AlignedCalls; }
};

class TOrderedChild : public TGraphicControl
{
    RTL_CLASS(TOrderedChild, TGraphicControl)
public:
    explicit TOrderedChild(TComponent* AOwner) : TGraphicControl(AOwner) {}
    [[nodiscard]] Integer AlignOrder() const { return FAlignOrder; }
    // Just stores the value and does not ask the parent for a new layout, so a test must set it
    // before alignment runs.
    void SetAlignOrder(Integer Value) { FAlignOrder = Value; }

private:
    Integer FAlignOrder = 0;
};

// Counts the notifications it hears.
struct TCounter
{
    Integer Count = 0;
    void Notify(TObject*) { ++Count; }
};

} // namespace

RTL_DEFINE_CLASS(TOrderedPanel);
// The align code cannot know this local class, so the published property is its way to the order.
RTL_PUBLISH(TOrderedChild)
{
    P.Property(u"AlignOrder", &TOrderedChild::AlignOrder, &TOrderedChild::SetAlignOrder).Default(0);
}

namespace {

TEST(Padding, SettersReportOnlyRealChanges)
{
    TZOLPadding Padding(0);
    TCounter Changes;
    Padding.OnChanged = TNotifyEvent(&Changes, &TCounter::Notify);
    Padding.SetAll(5);
    EXPECT_EQ(Changes.Count, 1);
    Padding.SetAll(5);
    Padding.SetLeft(5);
    // Scalable is already true on a new object, so this too changes nothing and the count stays at
    // 1.
    Padding.SetScalable(true);
    EXPECT_EQ(Changes.Count, 1);
    Padding.SetBottom(4);
    EXPECT_EQ(Padding.GetAll(), 0) << "the sides differ";
    Changes.Count = 0;
    // One notification for the whole set, even though the sides differed before.
    Padding.SetAll(5);
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_EQ(Padding.GetAll(), 5);
    // Each side of SetMargins reports its own change.
    Changes.Count = 0;
    // From (5,5,5,5) the left, top and bottom sides change while the right one stays 5, which
    // makes three notifications.
    Padding.SetMargins(Rect(1, 2, 5, 4));
    EXPECT_EQ(Changes.Count, 3);
    EXPECT_EQ(Padding.ToString(), u"(1,2,5,4)");
}

TEST(Padding, OnlyWhatDiffersFromTheDefaultIsStored)
{
    struct TCase
    {
        TRect Sides; // Left, Top, Right, Bottom
        bool Scalable;
        // The expected IsStored result for each property, and in Object the one for the padding as
        // a whole.
        bool All, Left, Top, Right, Bottom, Object;
    };
    // Equal non-zero sides are stored as All alone; mixed sides are stored one by one, and those
    // at 0 are left out. With all sides 0 and Scalable off, no side is stored, but the object
    // still is because Scalable differs from its default.
    const TCase Cases[] = {
        {{0, 0, 0, 0}, true, false, false, false, false, false, false},
        {{3, 3, 3, 3}, true, true, false, false, false, false, true},
        {{3, 0, 0, 0}, true, false, true, false, false, false, true},
        {{0, 0, 0, 0}, false, false, false, false, false, false, true},
        {{2, 2, 2, 7}, true, false, true, true, true, true, true},
    };
    for (const TCase& C : Cases) {
        TZOLPadding Padding(0);
        Padding.SetMargins(C.Sides);
        Padding.SetScalable(C.Scalable);
        EXPECT_EQ(GetPropInfo(&Padding, u"All")->IsStored(&Padding), C.All) << UTF8Encode(Padding.ToString());
        EXPECT_EQ(GetPropInfo(&Padding, u"Left")->IsStored(&Padding), C.Left)
            << UTF8Encode(Padding.ToString());
        EXPECT_EQ(GetPropInfo(&Padding, u"Top")->IsStored(&Padding), C.Top) << UTF8Encode(Padding.ToString());
        EXPECT_EQ(GetPropInfo(&Padding, u"Right")->IsStored(&Padding), C.Right)
            << UTF8Encode(Padding.ToString());
        EXPECT_EQ(GetPropInfo(&Padding, u"Bottom")->IsStored(&Padding), C.Bottom)
            << UTF8Encode(Padding.ToString());
        EXPECT_EQ(Padding.IsStored(), C.Object) << UTF8Encode(Padding.ToString());
    }
    // Sides at a non-zero default are not stored.
    TZOLMargins Margins(2);
    EXPECT_FALSE(Margins.IsStored());
    // The default is 2 here, so a top of 0 is a difference and gets stored, while the untouched
    // left side does not.
    Margins.SetTop(0);
    EXPECT_TRUE(GetPropInfo(&Margins, u"Top")->IsStored(&Margins));
    EXPECT_FALSE(GetPropInfo(&Margins, u"Left")->IsStored(&Margins));
}

TEST(Padding, ScaledMarginsTruncateTheFactor)
{
    struct TCase
    {
        TRect Sides;
        Integer Dpi;
        bool Scalable;
        TRect Expected;
    };
    // The product is cut towards zero, not the factor. At 120 the factor is 1.25: 7 gives 8.75 and
    // becomes 8, and -3 gives -3.75 and becomes -3. Sides that are not scalable come back
    // unchanged at any DPI.
    const TCase Cases[] = {
        {{3, 3, 3, 3}, 144, true, {4, 4, 4, 4}},   {{3, 3, 3, 3}, 144, false, {3, 3, 3, 3}},
        {{3, 3, 3, 3}, 96, true, {3, 3, 3, 3}},    {{1, 2, 5, 10}, 192, true, {2, 4, 10, 20}},
        {{-3, 3, 7, 0}, 120, true, {-3, 3, 8, 0}},
    };
    for (const TCase& C : Cases) {
        TZOLPadding Padding;
        Padding.SetMargins(C.Sides);
        Padding.SetScalable(C.Scalable);
        EXPECT_EQ(Padding.GetScaledMargins(C.Dpi), C.Expected) << C.Dpi;
    }
}

TEST(Padding, AssignTakesTheSidesButNotScalable)
{
    TZOLPadding Source;
    Source.SetMargins(Rect(1, 2, 3, 4));
    Source.SetScalable(false);
    TZOLMargins Target;
    TCounter Changes;
    Target.OnChanged = TNotifyEvent(&Changes, &TCounter::Notify);
    // Works across the two classes, from padding to margins. It reports once, unlike SetMargins,
    // which reports side by side.
    Target.Assign(&Source);
    EXPECT_EQ(Target.GetMargins(), Rect(1, 2, 3, 4));
    EXPECT_TRUE(Target.Scalable());
    EXPECT_EQ(Changes.Count, 1);

    // The platform's own margins are accepted as a source as well.
    TMargins Platform(nullptr);
    Platform.SetMargins(9, 8, 7, 6);
    Target.Assign(&Platform);
    EXPECT_EQ(Target.GetMargins(), Rect(9, 8, 7, 6));
}

class OrderedAlign : public testing::Test
{
protected:
    // Makes a child owned by the panel. Both tests call DisableAlign first, so the bounds given
    // here survive until EnableAlign and serve as the position that decides between equal orders.
    TOrderedChild* Child(TAlign A, Integer Order, const TRect& R)
    {
        auto* C = TOrderedChild::Create(Panel.get());
        C->SetBoundsRect(R);
        C->SetAlignOrder(Order);
        C->SetParent(Panel.get());
        C->SetAlign(A);
        return C;
    }

    // The panel gets its size before any child exists, so each expected rectangle starts from 200
    // by 100.
    std::unique_ptr<TOrderedPanel> Panel{[] {
        auto* P = TOrderedPanel::Create(nullptr);
        P->SetBounds(0, 0, 200, 100);
        return P;
    }()};
};

TEST_F(OrderedAlign, AlignOrderComesBeforeThePosition)
{
    Panel->DisableAlign();
    auto* Second = Child(TAlign::alTop, 2, Rect(0, 0, 10, 10));
    auto* First = Child(TAlign::alTop, 1, Rect(0, 50, 10, 70));
    auto* Upper = Child(TAlign::alBottom, 0, Rect(0, 10, 10, 30));
    auto* Lowest = Child(TAlign::alBottom, 0, Rect(0, 60, 10, 65));
    auto* Left = Child(TAlign::alLeft, 0, Rect(0, 0, 30, 10));
    auto* Rest = Child(TAlign::alClient, 0, Rect(0, 0, 1, 1));
    Panel->EnableAlign();
    // First starts lower than Second but has the smaller order, so it takes the top 20 pixels and
    // Second the next 10.
    EXPECT_EQ(First->BoundsRect(), Rect(0, 0, 200, 20));
    EXPECT_EQ(Second->BoundsRect(), Rect(0, 20, 200, 30));
    // The bottom child with the larger Top is nearest the bottom edge.
    EXPECT_EQ(Lowest->BoundsRect(), Rect(0, 95, 200, 100));
    EXPECT_EQ(Upper->BoundsRect(), Rect(0, 75, 200, 95));
    // The left child gets the height that the top and bottom children leave, 30 to 75, and the
    // client child fills what remains beside it.
    EXPECT_EQ(Left->BoundsRect(), Rect(0, 30, 30, 75));
    EXPECT_EQ(Rest->BoundsRect(), Rect(30, 30, 200, 75));
    EXPECT_GE(Panel->AlignedCalls, 1);
}

TEST_F(OrderedAlign, EqualOrdersStackByPositionAndMarginsAndPaddingHold)
{
    // Padding shrinks the area to (5, 5, 195, 95) before any child is placed.
    Panel->Padding()->SetMargins(5, 5, 5, 5);
    Panel->DisableAlign();
    auto* Below = Child(TAlign::alTop, 0, Rect(0, 40, 10, 50));
    auto* Above = Child(TAlign::alTop, 0, Rect(0, 30, 10, 40));
    auto* Right = Child(TAlign::alRight, 0, Rect(100, 0, 120, 10));
    Right->SetAlignWithMargins(true);
    Right->Margins()->SetMargins(1, 2, 3, 4);
    // Has the smallest Top, so it would be placed first if it took part, and Above would then
    // start at 15 instead of 5.
    auto* Hidden = Child(TAlign::alTop, 0, Rect(0, 0, 10, 10));
    Hidden->Hide();
    Panel->EnableAlign();
    EXPECT_EQ(Above->BoundsRect(), Rect(5, 5, 195, 15));
    EXPECT_EQ(Below->BoundsRect(), Rect(5, 15, 195, 25));
    // The two top children leave the area from 25 to 95. The margins then give a right edge of 195
    // - 3, a top of 25 + 2 and a bottom of 95 - 4; the width stays 20.
    EXPECT_EQ(Right->BoundsRect(), Rect(172, 27, 192, 91));
    EXPECT_EQ(Hidden->BoundsRect(), Rect(0, 0, 10, 10)) << "invisible aligned children keep their place";
}

TEST(DeferPlacementUpdate, MovesOnlyControlsWhoseBoundsChange)
{
    std::unique_ptr<TOrderedPanel> Panel(TOrderedPanel::Create(nullptr));
    auto* Same = TOrderedChild::Create(Panel.get());
    auto* Moved = TOrderedChild::Create(Panel.get());
    Same->SetParent(Panel.get());
    Moved->SetParent(Panel.get());
    Same->SetBounds(1, 2, 3, 4);
    TCounter Resizes;
    // Attached after the first SetBounds, so the set-up itself is not counted.
    Same->OnResize = TNotifyEvent(&Resizes, &TCounter::Notify);
    TZOLDeferPlacementUpdate Update;
    // These are the bounds the control already has, given as left, top, width and height, so Apply
    // must leave it alone.
    Update.Add(Same, 1, 2, 3, 4);
    Update.Add(Moved, Rect(0, 0, 5, 5));
    // The same control is added twice, and the later entry wins: (10, 20) with a size of 30 by 40.
    Update.Add(Moved, 10, 20, 30, 40);
    Update.Apply();
    EXPECT_EQ(Same->BoundsRect(), Rect(1, 2, 4, 6));
    EXPECT_EQ(Resizes.Count, 0);
    EXPECT_EQ(Moved->BoundsRect(), Rect(10, 20, 40, 60));
}

} // namespace
