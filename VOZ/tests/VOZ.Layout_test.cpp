/*
 * Checks the layout tree in memory: items are hung under a root in a test window, placed into a
 * rectangle, and then asked for their bounds, levels, flags, hits or pixels. One fixture holds the
 * window, the root and the change flags that the root reports. Geometry tests change properties
 * first and then place the tree again, because bounds are read after a placement. Later tests send
 * the tree through XML documents and an INI object, and compare what comes back with what was
 * built. Most expected rectangles follow from the 300 by 200 area and the minimum sizes given to
 * the items.
 */
#include "VOZ.Layout.h"

#include "VOZ.Layout.Calculator.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"
#include "VOZ.Skins.h"
#include "VOZLayoutTestSupport.h"
#include "VOZResourcesTestSupport.h"

#include "ZOL.FileFormats.Ini.h"

#include "TestPng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

using enum TVOZLayoutAlignment;

namespace {

class LayoutTree : public ::testing::Test
{
protected:
    // Gives every test a root that already reports its changes and is already placed. Items added
    // in a test body have no bounds of their own until the test calls Place.
    void SetUp() override
    {
        Root->OnChanged = TVOZLayoutChangedEvent(this, &LayoutTree::RootChanged);
        Root->SetBounds({0, 0, 300, 200});
    }
    // Appends one entry per notification, so a test can check both the flags and how many reports
    // were made.
    void RootChanged(TVOZLayout*, Byte AFlags) { Notified.push_back(AFlags); }
    // Places the tree again as the window does after a change.
    void Place(const TRect& R)
    {
        // The calculated state must be dropped first: setting the rectangle a placed item already
        // has does nothing, so without the reset a second Place with the same size would leave the
        // children where they were.
        Root->ResetCalculated();
        Root->SetBounds(R);
    }

    // The window is declared before the root because the root is created from it. Members are
    // destroyed in reverse order, so the window also outlives the root.
    std::unique_ptr<TTestLayoutWindow> Window{TTestLayoutWindow::Create()};
    std::unique_ptr<TVOZLayout> Root{TVOZLayout::Create(Window.get())};
    std::vector<Byte> Notified;
};

} // namespace

// ---- The tree ----

TEST_F(LayoutTree, AChildListExistsOnlyWhileThereAreChildren)
{
    EXPECT_FALSE(Root->HasChildList());
    EXPECT_EQ(Root->GetCount(), 0);
    auto* Item = AddItem(Root.get(), laTop);
    EXPECT_TRUE(Root->HasChildList());
    EXPECT_EQ(Root->IndexOf(Item), 0);
    // Detaching hands the item back to the test, which therefore deletes it itself below.
    Item->SetParent(nullptr);
    EXPECT_FALSE(Root->HasChildList());
    EXPECT_EQ(Root->GetCount(), 0);
    EXPECT_EQ(Root->IndexOf(Item), -1);
    delete Item;
}

TEST_F(LayoutTree, RefusedParentsLeaveTheTreeAsItWas)
{
    auto* A = AddItem(Root.get(), laTop);
    auto* B = AddItem(A, laTop);
    auto* C = AddItem(B, laTop);
    // The three candidates are B's present parent, B itself and B's own child. Accepting either of
    // the last two would close a loop in the tree, and the first must not add B to A a second
    // time.
    for (TVOZLayoutCustomItem* Refused :
         {static_cast<TVOZLayoutCustomItem*>(A), static_cast<TVOZLayoutCustomItem*>(B),
          static_cast<TVOZLayoutCustomItem*>(C)}) {
        B->SetParent(Refused);
        EXPECT_EQ(B->Parent(), A);
    }
    EXPECT_EQ(A->GetCount(), 1);
    EXPECT_EQ(B->GetCount(), 1);
    // A legal move takes the item out of its old parent as well: the root then holds A and C, and
    // B is left empty.
    C->SetParent(Root.get());
    EXPECT_EQ(Root->GetCount(), 2);
    EXPECT_EQ(B->GetCount(), 0);
}

// The accepted range is 48 to 480, so 30 becomes 48 and 600 becomes 480. B is two levels down,
// which shows that the clamped value, not the requested one, is passed on.
TEST_F(LayoutTree, DpiIsClampedAndGoesDownTheTree)
{
    auto* A = AddItem(Root.get(), laTop);
    auto* B = AddItem(A, laTop);
    Root->SetTargetDPI(30);
    EXPECT_EQ(Root->TargetDPI(), 48);
    EXPECT_EQ(B->TargetDPI(), 48);
    Root->SetTargetDPI(600);
    EXPECT_EQ(B->TargetDPI(), 480);
    // An item added after the change must take the DPI already in force, or it would be measured
    // at another scale than its neighbours.
    auto* Late = AddItem(Root.get(), laTop);
    EXPECT_EQ(Late->TargetDPI(), 480);
    EXPECT_EQ(B->GetCurrentDpi(), 480);
}

// Levels are kept dense from 0 within one alignment, so a requested level is a wish for a position
// rather than a stored number. The lone left item asks for 7 and gets 0.
TEST_F(LayoutTree, AlignmentLevelsAreRenumberedPerAlignment)
{
    auto* Alone = AddItem(Root.get(), laLeft);
    Alone->SetAlignmentLevel(7);
    EXPECT_EQ(Alone->AlignmentLevel(), 0);
    auto* T0 = AddItem(Root.get(), laTop, {}, u"T0");
    auto* T1 = AddItem(Root.get(), laTop, {}, u"T1");
    // A new child of level 0 goes before the first of a greater level.
    auto* T2 = AddItem(Root.get(), laTop, {}, u"T2");
    EXPECT_EQ(T2->AlignmentLevel(), 1);
    EXPECT_EQ(T1->AlignmentLevel(), 2);
    // With the order T0, T2, T1 at levels 0, 1, 2, asking for 10 moves T0 behind the others. T2
    // and T1 close up to 0 and 1, and T0 ends at 2, not 10.
    T0->SetAlignmentLevel(10);
    EXPECT_EQ(T0->AlignmentLevel(), 2);
    EXPECT_EQ(T2->AlignmentLevel(), 0);
    EXPECT_EQ(T1->AlignmentLevel(), 1);
    // Changing the alignment renumbers both groups. Among the left items T2 takes 0 and pushes
    // Alone to 1, while the top group loses its first member and T0 drops from 2 to 1.
    T2->SetAlignment(laLeft);
    EXPECT_EQ(T2->AlignmentLevel(), 0);
    EXPECT_EQ(Alone->AlignmentLevel(), 1);
    EXPECT_EQ(T0->AlignmentLevel(), 1);
    // The z-order is the index in the parent's child list, across all alignments. Four children
    // make 3 the last place.
    T1->SetZOrder(3);
    EXPECT_EQ(T1->ZOrder(), 3);
    EXPECT_EQ(Root->GetItem(3), T1);
}

TEST_F(LayoutTree, TheRootReportsTheUnionOfItsFlagsOnceAtTheOutermostUpdate)
{
    auto* Item = AddItem<TVOZLayoutTexture>(Root.get(), laTop);
    Notified.clear();
    Root->BeginUpdate();
    // The second call nests the update, so the first EndUpdate below only closes the inner level
    // and must stay silent.
    Root->BeginUpdate();
    Item->SetTextureDrawingState(1);
    Item->SetAutoHide(true);
    Root->EndUpdate();
    EXPECT_TRUE(Notified.empty());
    // A change made between the two EndUpdate calls still belongs to the outer update, so its flag
    // has to join the ones collected earlier.
    Item->SetLayoutDirection(TVOZLayoutDirection::ldVertical);
    Root->EndUpdate();
    // One entry holding the combined flags proves that three property changes led to a single
    // report.
    EXPECT_EQ(Notified, (std::vector<Byte>{voLayoutRepaint | voLayoutSize | voLayoutStructure}));
}

TEST_F(LayoutTree, OnlyTheChangedItemInvalidatesItself)
{
    auto* Outer = AddItem(Root.get(), laTop, {0, 50});
    auto* Inner = AddItem<TVOZLayoutTexture>(Outer, laLeft, {40, 0});
    // Outer takes the full width and its minimum height of 50. Inner takes its minimum width of 40
    // and the height of Outer, which gives the rectangle 0, 0, 40, 50 expected below.
    Place({0, 0, 300, 200});
    Window->Invalidated.clear();
    Inner->SetTextureDrawingState(2);
    EXPECT_EQ(Window->Invalidated, (std::vector<TRect>{TRect(0, 0, 40, 50)}));

    // An unchanged rectangle of a placed item does nothing.
    Window->Invalidated.clear();
    // The counter belongs to the class and runs on across tests, so only its difference is
    // meaningful. An equal value means no constraints were calculated again.
    const Int64 Before = TVOZLayoutCustomItem::ConstraintCalculations;
    Outer->SetBounds({0, 0, 300, 50});
    EXPECT_TRUE(Window->Invalidated.empty());
    EXPECT_EQ(TVOZLayoutCustomItem::ConstraintCalculations, Before);
}

TEST_F(LayoutTree, AHiddenItemAsksForItsSizeAgainWhenShownForOnePlacement)
{
    auto* Side = AddItem(Root.get(), laLeft, {30, 0});
    Side->SetAllowResizeByWidth(true);
    Place({0, 0, 300, 200});
    // The request outranks the minimum width of 30, but the next placement uses it up: 80 after
    // the first Place, 30 again after the second.
    Side->RequestSize({80, 0});
    Place({0, 0, 300, 200});
    EXPECT_EQ(Side->Width(), 80);
    Place({0, 0, 300, 200});
    EXPECT_EQ(Side->Width(), 30); // the request held for one placement
    Side->RequestSize({80, 0});
    Place({0, 0, 300, 200});
    // Hiding records the placed size, here the requested width of 80 and the full height of 200.
    Side->SetVisible(false);
    EXPECT_EQ(Side->RememberedSize(), (TSize{80, 200}));
    // Showing turns the remembered size into a new size request, which again lasts for one
    // placement. That is why the width is 80 once and then returns to 30.
    Side->SetVisible(true);
    EXPECT_TRUE(Side->HasState(TVOZLayoutCustomItem::sfSizeRequested));
    Place({0, 0, 300, 200});
    EXPECT_EQ(Side->Width(), 80);
    Place({0, 0, 300, 200});
    EXPECT_EQ(Side->Width(), 30);
}

TEST_F(LayoutTree, NamesAreFoundIgnoringCaseAndClassesByTheirShortNames)
{
    auto* A = AddItem(Root.get(), laTop, {}, u"Panel");
    auto* B = AddItem(A, laTop, {}, u"Button");
    TVOZLayoutCustomItem* Found = nullptr;
    EXPECT_TRUE(Root->FindByName(u"BUTTON", Found));
    EXPECT_EQ(Found, B);
    // Found still points to B from the lookup before, so the null check after this call shows that
    // a failed search clears its result.
    EXPECT_FALSE(Root->FindByName(u"Nobody", Found));
    EXPECT_EQ(Found, nullptr);
    EXPECT_EQ(TVOZSchema::GetClassShortName(TVOZLayoutTexture::StaticClass()), u"LayoutTexture");
    // The expected values place the test window's origin at 100, 200 on the screen: client point
    // 1, 2 becomes 101, 202, and the reverse call takes the offset off again.
    EXPECT_EQ(B->ClientToScreen({1, 2}), TPoint(101, 202));
    EXPECT_EQ(B->ScreenToClient({101, 202}), TPoint(1, 2));
}

// ---- Hit testing and painting ----

TEST_F(LayoutTree, HitTestsFindTheDeepestItemAndFollowTheTexturesMode)
{
    TTestResourceCollection Collection;
    auto* Panel = AddItem<TVOZLayoutTexture>(Root.get(), laClient);
    auto* Child = AddItem(Panel, laLeft, {40, 0});
    // The child covers x from 0 to 40 and the panel the whole 100 by 60 area, so x = 10 probes the
    // child and x = 70 the panel alone.
    Place({0, 0, 100, 60});
    TVOZHitTestInfo Info{{10, 10}};
    // Either a true result or a found item passes here; the check that matters is the next one,
    // which names the deepest item.
    EXPECT_TRUE(Root->HitTest(Info) || Info.Item);
    EXPECT_EQ(Info.Item, Child);

    // A transparent panel no longer answers for itself, so the point at x = 70 falls through to
    // the root.
    Panel->Texture()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmTransparent);
    Info = {{70, 10}};
    Root->HitTest(Info);
    EXPECT_EQ(Info.Item, Root.get());
    Info = {{10, 10}};
    Root->HitTest(Info);
    EXPECT_EQ(Info.Item, Child); // children of a transparent item are still found

    Panel->Texture()->ImportImage(MakeFramesImage().get(), 96);
    Panel->Texture()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmMask);
    Panel->Texture()->SetHitTestMaskFrameIndex(1);
    Place({0, 0, 100, 60});
    // The child has to go, because it would answer for the point at x = 10 before the panel's mask
    // was consulted.
    Child->SetVisible(false);
    Place({0, 0, 100, 60});
    Info = {{10, 10}};
    EXPECT_TRUE(Root->HitTest(Info));
    EXPECT_EQ(Info.Item, Panel);
    // Frame 1 is white on its left half and is stretched over the 100 wide panel, so x = 10 hits
    // and x = 90 misses. On a miss the result is false, yet the root is still reported as the
    // item.
    Info = {{90, 10}};
    EXPECT_FALSE(Root->HitTest(Info));
    EXPECT_EQ(Info.Item, Root.get());
}

TEST_F(LayoutTree, PaintingDrawsBackgroundsThenChildrenThenTheCover)
{
    auto* Panel = AddItem<TVOZLayoutTexture>(Root.get(), laClient);
    Panel->Color()->SetValue(TAlphaColor(0xFF0000FF));
    Panel->Texture()->ImportImage(MakeFramesImage().get(), 96);
    Panel->Texture()->SetCoverFrameIndex(1); // white on the left half
    Panel->SetTextureDrawingState(2);        // transparent
    // The child occupies the right 8 of 20 columns, x from 12 to 19, and the cover's white half x
    // from 0 to 9. Columns 10 and 11 show the bare background, which is why the test samples x =
    // 2, 10 and 16.
    auto* Child = AddItem<TVOZLayoutTexture>(Panel, laRight, {8, 0});
    Child->Color()->SetValue(TAlphaColor(0xFFFF0000));
    Place({0, 0, 20, 20});
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(20, 20));
    Root->PaintTo(Buffer.get(), {0, 0});
    std::vector<uint32_t> Pixels(400);
    // A 20 by 20 buffer has 400 pixels of 4 bytes each, hence the 1600 bytes.
    std::memcpy(Pixels.data(), Buffer->Colors(), 1600);
    WritePng("layout-paint-order", Pixels, 20, 20);
    const auto At = [&](Integer X, Integer Y) { return Buffer->Colors()[Y * 20 + X]; };
    EXPECT_TRUE(At(2, 2) == (TZOLPixel32{255, 255, 255, 255})); // the cover over the background
    // The pixel's first component is blue, so 255, 0, 0, 255 is the panel's opaque blue and 0, 0,
    // 255, 255 further down is the child's red.
    EXPECT_TRUE(At(10, 2) == (TZOLPixel32{255, 0, 0, 255}));    // the background
    EXPECT_TRUE(At(16, 2) == (TZOLPixel32{0, 0, 255, 255}));    // the child

    // A mask frame cuts the item and its children.
    Panel->Texture()->SetCoverFrameIndex(-1);
    Panel->Texture()->SetMaskFrameIndex(1);
    // The earlier picture must be cleared. The masked area is not painted, so old pixels would
    // remain there and the check for an empty pixel at x = 16 would fail.
    Buffer->Reset();
    Root->PaintTo(Buffer.get(), {0, 0});
    std::memcpy(Pixels.data(), Buffer->Colors(), 1600);
    WritePng("layout-paint-masked", Pixels, 20, 20);
    EXPECT_TRUE(At(2, 2) == (TZOLPixel32{255, 0, 0, 255}));
    EXPECT_TRUE(At(16, 2) == (TZOLPixel32{}));
}

// ---- The calculator ----

TEST_F(LayoutTree, TwoClientChildrenShareTheRestOrKeepTheirMinimum)
{
    struct TCase
    {
        bool Resizable;
        TRect First;
        TRect Second;
    };
    // Resizable children split the 300 pixels into two parts of 150. Fixed ones stay at their
    // minimum of 50 and leave the remaining 200 unused.
    const TCase Cases[] = {{true, {0, 0, 150, 200}, {150, 0, 300, 200}},
                           {false, {0, 0, 50, 200}, {50, 0, 100, 200}}};
    for (const TCase& C : Cases) {
        auto* Panel = AddItem(Root.get(), laClient);
        Panel->SetLayoutDirection(TVOZLayoutDirection::ldHorizontal);
        auto* A = AddItem(Panel, laClient, {50, 0});
        auto* B = AddItem(Panel, laClient, {50, 0});
        A->SetAllowResizeByWidth(C.Resizable);
        B->SetAllowResizeByWidth(C.Resizable);
        Place({0, 0, 300, 200});
        EXPECT_EQ(A->GetBounds(), C.First) << C.Resizable;
        EXPECT_EQ(B->GetBounds(), C.Second) << C.Resizable;
        // The panel is removed so that the next case has the whole root area to itself.
        delete Panel;
    }
}

TEST_F(LayoutTree, EdgeChildrenTakeTheirMinimumWithMarginsScaledToTheDpi)
{
    struct TCase
    {
        Integer Dpi;
        TRect Placed;
        Integer NextTop;
    };
    // At 96 DPI the item starts at margin 4, is 20 high and ends at 24, and the bottom margin puts
    // the next one at 28. At 144 DPI everything grows by one half: 6 + 30 = 36, then 36 + 6 = 42.
    const TCase Cases[] = {{96, {4, 4, 296, 24}, 28}, {144, {6, 6, 294, 36}, 42}};
    for (const TCase& C : Cases) {
        auto* First = AddItem(Root.get(), laTop, {0, 20});
        First->AlignmentMargins()->SetValue({4, 4, 4, 4});
        auto* Next = AddItem(Root.get(), laTop, {0, 10});
        Root->SetTargetDPI(C.Dpi);
        Place({0, 0, 300, 200});
        EXPECT_EQ(First->GetBounds(), C.Placed) << C.Dpi;
        EXPECT_EQ(Next->GetBounds().Top, C.NextTop) << C.Dpi;
        delete Next;
        delete First;
        // The DPI goes back to 96 so that the items of the next case are created at the unscaled
        // size.
        Root->SetTargetDPI(96);
    }
}

TEST_F(LayoutTree, AutoHideChildrenShowFromTheirThreshold)
{
    auto* Strip = AddItem(Root.get(), laTop, {0, 10});
    Strip->SetAutoHide(true);
    Strip->SetAutoHideParentSizeThreshold(100);
    // The threshold is inclusive: 99 hides and 100 shows. The closing 20 checks that an item which
    // has been shown is hidden again when the parent shrinks.
    const std::pair<Integer, bool> Cases[] = {{99, false}, {100, true}, {250, true}, {20, false}};
    for (const auto& [Height, Shown] : Cases) {
        Place({0, 0, 300, Height});
        EXPECT_EQ(Strip->Visible(), Shown) << Height;
    }
    // Negative thresholds are raised to 0.
    Strip->SetAutoHideParentSizeThreshold(-5);
    EXPECT_EQ(Strip->AutoHideParentSizeThreshold(), 0);

    // A texture item whose visibility is bound is left to its binding.
    auto* Bound = AddItem<TVOZLayoutTexture>(Root.get(), laTop, {0, 10});
    Bound->SetAutoHide(true);
    Bound->SetAutoHideParentSizeThreshold(100);
    Place({0, 0, 300, 99});
    EXPECT_FALSE(Bound->Visible());
    // The link hands the visibility over to the binding. The same height of 99 that hid the item
    // just before must now leave the explicit SetVisible standing.
    Bound->Bindings()->AddLink(nullptr, u"Flag", u"Visibility");
    Bound->SetVisible(true);
    Place({0, 0, 300, 99});
    EXPECT_TRUE(Bound->Visible());
}

TEST_F(LayoutTree, ConstraintsComeFromChildrenMarginsAndOwnLimits)
{
    auto* Panel = AddItem(Root.get(), laClient);
    auto* Top = AddItem(Panel, laTop, {60, 20});
    AddItem(Panel, laLeft, {30, 40});
    auto* Client = AddItem(Panel, laClient, {50, 10});
    Client->SizeMaximal()->SetValue({100, 0});
    TVOZSizeConstraints C;
    // The minimum width is the larger of 60 for the top child and 30 + 50 = 80 for left and client
    // together. The minimum height is 20 for the top plus the taller of 40 and 10, so 60. The
    // maximum width is 30 + 100 = 130, and a 0 as maximum means unbounded.
    Panel->GetSizeConstraints(C);
    // The client child's maximum and the side's width bound the width; nothing bounds the height.
    EXPECT_EQ(C, (TVOZSizeConstraints{80, 60, 130, 0}));

    // Without auto size the client part is unbounded: the maximum is SizeMaximal's alone.
    Panel->SetAutoSize(false);
    Panel->SizeMaximal()->SetValue({500, 400});
    Panel->GetSizeConstraints(C);
    EXPECT_EQ(C, (TVOZSizeConstraints{80, 60, 500, 400}));

    // One client child gets the whole rest, whatever its maximum.
    Place({0, 0, 300, 200});
    // The rest is 270 wide, well over the client's maximum of 100: that maximum feeds the parent's
    // constraints but does not limit the placement.
    EXPECT_EQ(Client->GetBounds(), TRect(30, 20, 300, 200));
    EXPECT_EQ(Top->GetBounds(), TRect(0, 0, 300, 20));

    // Equal levels keep the child order.
    std::vector<TVOZLayoutCustomItem*> Gathered;
    auto* Second = AddItem(Panel, laTop, {0, 5});
    TVOZLayoutAlignHelper::GatherItems(Gathered, Panel, laTop, true);
    EXPECT_EQ(Gathered, (std::vector<TVOZLayoutCustomItem*>{Top, Second}));
    EXPECT_EQ(TVOZLayoutAlignHelper::FindCommonAncestor(Second, Top), Panel);
    // An item counts as its own ancestor, so a panel and its child share the panel itself.
    EXPECT_EQ(TVOZLayoutAlignHelper::FindCommonAncestor(Panel, Second), Panel);
    EXPECT_EQ(TVOZLayoutAlignHelper::GetEffectiveDirection(Client), TVOZLayoutDirection::ldDefault);
    EXPECT_EQ(TVOZLayoutAlignHelper::GetEffectiveDirection(Top), TVOZLayoutDirection::ldHorizontal);
}

TEST_F(LayoutTree, AspectRatioAndSaturatedSums)
{
    auto* Picture = AddItem(Root.get(), laTop, {40, 20});
    Picture->SetKeepAspectRatioOnResize(true);
    // Going from 96 to 144 DPI scales by 1.5, which turns the 40 by 20 minimum into 60 by 30.
    Root->SetTargetDPI(144);
    TVOZSizeConstraints C;
    Picture->GetSizeConstraints(C);
    EXPECT_EQ(C.MinWidth, 60);
    EXPECT_EQ(C.MinHeight, 30);
    EXPECT_TRUE(Root->HasAspectRatioItems());

    // The heights and margins add up to far more than a 32-bit integer can hold. The sum must stop
    // at 1 << 30 instead of wrapping to a negative minimum.
    auto* Huge = AddItem(Root.get(), laTop, {0, 2'000'000'000});
    AddItem(Root.get(), laTop, {0, 2'000'000'000});
    Huge->AlignmentMargins()->SetValue({0, 2'000'000'000, 0, 2'000'000'000});
    Root->GetSizeConstraints(C);
    EXPECT_EQ(C.MinHeight, 1 << 30);
    // Scaling by 480 / 96 = 5 would give 10,000,000,000, so the result is cut to the same limit;
    // the addition below is cut to its negative counterpart.
    EXPECT_EQ(voLayoutScale(2'000'000'000, 480), 1 << 30);
    EXPECT_EQ(voLayoutAdd(-2'000'000'000, -2'000'000'000), -(1 << 30));
}

TEST_F(LayoutTree, LockedLayoutsDoNotAskForSizes)
{
    auto* Side = AddItem(Root.get(), laLeft, {30, 0});
    Place({0, 0, 300, 200});
    // The lock is set on the class, not on this tree, so it must be lifted again before the test
    // ends or it would reach the layouts of later tests.
    TVOZLayoutCalculator::LockLayouts(true);
    EXPECT_TRUE(Side->IsLayoutLocked());
    Side->SetVisible(false);
    Side->SetVisible(true);
    // Without the lock, hiding and showing a placed item leaves a size request behind; under the
    // lock it must not.
    EXPECT_FALSE(Side->HasState(TVOZLayoutCustomItem::sfSizeRequested));
    TVOZLayoutCalculator::LockLayouts(false);
    EXPECT_FALSE(Side->IsLayoutLocked());
}

// ---- Documents and state ----

namespace {

// Returns the text as it stands. If the fixture cannot be opened, the result is an empty string,
// so the failure shows up later, in parsing or in the checks.
std::string ReadFixture(const char* AName)
{
    std::ifstream File(std::string(OVIX_TEST_DATA_DIR) + "/" + AName);
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// Collects the names that could not be found, in the order reported, so that a test can compare
// the complete list. Invalid expressions are ignored.
class TReportedClasses final : public TImplements<TInterfacedObject, IVOZErrorHandler>
{
    RTL_CLASS_INLINE(TReportedClasses, TInterfacedObject)
public:
    void ReportInvalidExpression(const UnicodeString&, const UnicodeString&) override {}
    void ReportNotFound(TObject*, const UnicodeString&, const UnicodeString& AName) override
    {
        Names.push_back(AName);
    }
    std::vector<UnicodeString> Names;
};

// "Class:Name/level" for every item, depth first.
void Describe(TVOZLayoutCustomItem* AItem, std::vector<UnicodeString>& AList)
{
    for (Integer I = 0; I < AItem->GetCount(); ++I) {
        TVOZLayoutCustomItem* Child = AItem->GetItem(I);
        // The level is part of the text, so two trees with the same items but different alignment
        // levels do not compare equal. AItem itself is not listed, only what lies below it.
        AList.push_back(TVOZSchema::GetClassShortName(Child->ClassType()) + u":" + Child->Name() + u"/" +
                        IntToStr(Child->AlignmentLevel()));
        Describe(Child, AList);
    }
}

} // namespace

TEST_F(LayoutTree, AThreeLevelDocumentRoundTrips)
{
    const TInterfacePtr<TReportedClasses> Reports(TReportedClasses::Create());
    // The handler is global. It is installed just for this load and cleared straight after, so
    // that nothing else reports into the collector.
    VOZErrorHandler = Reports.get();
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    const auto Document = ParseXml(ReadFixture("Layout.ThreeLevels.xml"));
    LoadLayoutDocument(Root.get(), Document.get(), Schema.get(), u"Main.xml");
    VOZErrorHandler = nullptr;
    // Two names in the document cannot be resolved. They are reported and loading carries on, as
    // the complete tree checked below shows.
    EXPECT_EQ(Reports->Names, (std::vector<UnicodeString>{u"Nothing", u"Bindings"}));
    std::vector<UnicodeString> Tree;
    Describe(Root.get(), Tree);
    const std::vector<UnicodeString> Expected{u"LayoutItem:Header/0", u"LayoutTexture:Body/0",
                                              u"LayoutItem:Left/1",   u"LayoutTexture:Right/0",
                                              u"LayoutItem:Deep/0",   u"LayoutItem:Footer/0"};
    EXPECT_EQ(Tree, Expected);
    TVOZLayoutCustomItem* Right = nullptr;
    ASSERT_TRUE(Root->FindByName(u"Right", Right));
    EXPECT_EQ(static_cast<TVOZLayoutTexture*>(Right)->TextureDrawingState(), 3);
    TVOZLayoutCustomItem* Header = nullptr;
    ASSERT_TRUE(Root->FindByName(u"Header", Header));
    EXPECT_EQ(Header->AlignmentMargins()->Value(), TRect(4, 4, 4, 4));

    // Through the skin's resources, under the window's name.
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const std::unique_ptr<TVOZSchema> Writer(TVOZSchema::Create(Resources.get()));
    Window->SetName(u"MainForm");
    SaveLayoutDocument(Root.get(), Writer.get());
    const std::unique_ptr<TTestLayoutWindow> OtherWindow(TTestLayoutWindow::Create());
    // The document is stored under the window's name, so the second window needs the same name to
    // find it. A fresh root makes sure that the items compared come from the document and not from
    // the first tree.
    OtherWindow->SetName(u"MainForm");
    const std::unique_ptr<TVOZLayout> Loaded(TVOZLayout::Create(OtherWindow.get()));
    LoadLayoutDocument(Loaded.get(), Writer.get());
    std::vector<UnicodeString> Again;
    Describe(Loaded.get(), Again);
    EXPECT_EQ(Again, Expected);
    ASSERT_TRUE(Loaded->FindByName(u"Right", Right));
    EXPECT_EQ(static_cast<TVOZLayoutTexture*>(Right)->TextureDrawingState(), 3);
    ASSERT_TRUE(Loaded->FindByName(u"Header", Header));
    EXPECT_EQ(Header->SizeMinimal()->Value(), (TSize{0, 20}));
}

TEST_F(LayoutTree, AnEmptyRootIsAnEmptyLayoutElement)
{
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->Add(u"layout");
    Root->SaveToSchema(Node, Schema.get());
    // Properties at their defaults are not written, so a fresh root leaves neither child nodes nor
    // attributes.
    EXPECT_EQ(Node->Count(), 0);
    EXPECT_EQ(Node->Attributes()->Count(), 0);
    // The item is added to show that loading replaces the content: an empty document must leave
    // the root without children.
    AddItem(Root.get(), laTop);
    LoadLayoutDocument(Root.get(), Document.get(), Schema.get(), u"Main.xml");
    EXPECT_EQ(Root->GetCount(), 0);
}

TEST_F(LayoutTree, DocumentsTooDeepOrTooLargeAreRefused)
{
    // Each level adds one items element with one item in it, so ADepth is the number of items on
    // the path from the root to the innermost one.
    const auto Nested = [](Integer ADepth) {
        std::string Text = "<layout>";
        for (Integer I = 0; I < ADepth; ++I)
            Text += "<items><item class=\"Item\">";
        for (Integer I = 0; I < ADepth; ++I)
            Text += "</item></items>";
        return Text + "</layout>";
    };
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    const auto Deepest = ParseXml(Nested(VOZMaxLayoutDepth));
    // The limit itself is still accepted; one level more is refused, with an exception that names
    // the document.
    LoadLayoutDocument(Root.get(), Deepest.get(), Schema.get(), u"Main.xml");
    EXPECT_EQ(Root->GetCount(), 1);
    const auto TooDeep = ParseXml(Nested(VOZMaxLayoutDepth + 1));
    try {
        LoadLayoutDocument(Root.get(), TooDeep.get(), Schema.get(), u"Main.xml");
        FAIL();
    } catch (const EVOZException& E) {
        EXPECT_EQ(E.Message(), u"Layout document too deep or too large: Main.xml");
    }
    std::string Wide = "<layout><items>";
    // The comparison includes the limit, so the document holds exactly one item more than allowed.
    for (Integer I = 0; I <= VOZMaxLayoutItems; ++I)
        Wide += "<item/>";
    const auto TooLarge = ParseXml(Wide + "</items></layout>");
    EXPECT_THROW(LoadLayoutDocument(Root.get(), TooLarge.get(), Schema.get(), u"Main.xml"), EVOZException);
}

namespace {

// Hides itself while its state loads, as a binding might.
class TTestHidingContainer final : public TVOZLayoutContainer
{
    RTL_CLASS_INLINE(TTestHidingContainer, TVOZLayoutContainer)
public:
    TTestHidingContainer() = default;
    // Notes the section before the inherited code reads it. The list then shows which section an
    // item was given and how many times it was loaded.
    void LoadState(TZOLIniFile* ASettings, const UnicodeString& ASection) override
    {
        Sections.push_back(ASection);
        TVOZLayoutContainer::LoadState(ASettings, ASection);
    }
    std::vector<UnicodeString> Sections;
};

} // namespace

TEST_F(LayoutTree, StateSectionsArePrefixDotNameChildrenFirst)
{
    auto* Outer = AddItem<TTestHidingContainer>(Root.get(), laLeft, {40, 0}, u"Outer");
    auto* Inner = AddItem<TTestHidingContainer>(Outer, laTop, {0, 10}, u"Inner");
    AddItem<TVOZLayoutItem>(Outer, laTop); // nameless: no section
    Place({0, 0, 300, 200});
    // This value is meant to be overwritten: hiding the placed item remembers its real size of 40
    // by 10, and that is what the settings must contain.
    Inner->SetRememberedSize({50, 60});
    Inner->SetVisible(false);
    const std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
    Root->SaveStateTree(Settings.get(), u"Main");
    // The fallback is true, so a false result can only come from a value that was really written.
    EXPECT_FALSE(Settings->ReadBool(u"Main.Inner", u"Visible", true));
    EXPECT_EQ(Settings->ReadString(u"Main.Outer", u"Visible", u"absent"), u"absent"); // equal to the default
    EXPECT_EQ(Settings->ReadString(u"Main.Inner", u"SizeStored", {}), u"40,10");

    const std::unique_ptr<TTestLayoutWindow> OtherWindow(TTestLayoutWindow::Create());
    const std::unique_ptr<TVOZLayout> Other(TVOZLayout::Create(OtherWindow.get()));
    auto* OtherOuter = AddItem<TTestHidingContainer>(Other.get(), laLeft, {40, 0}, u"Outer");
    auto* OtherInner = AddItem<TTestHidingContainer>(OtherOuter, laTop, {0, 10}, u"Inner");
    OtherInner->SetRememberedSize({7, 7});
    // Sizes are stored for 96 DPI and scaled on loading. At 192 DPI the stored 40,10 becomes 80 by
    // 20, and the 7 by 7 set above is replaced.
    Other->SetTargetDPI(192);
    Other->LoadStateTree(Settings.get(), u"Main");
    // Inner sits below Outer, yet its section is Main.Inner: the prefix and the item's own name
    // form the key, without the names of its parents.
    EXPECT_EQ(OtherInner->Sections, (std::vector<UnicodeString>{u"Main.Inner"}));
    EXPECT_EQ(OtherOuter->Sections, (std::vector<UnicodeString>{u"Main.Outer"}));
    EXPECT_FALSE(OtherInner->Visible());
    // Hiding while the state loads keeps the size the state gave.
    EXPECT_EQ(OtherInner->RememberedSize(), (TSize{80, 20}));
    EXPECT_TRUE(OtherOuter->Visible());
}

TEST_F(LayoutTree, ItemsOfOneNameShareTheirSection)
{
    auto* First = AddItem<TTestHidingContainer>(Root.get(), laTop, {0, 10}, u"Pane");
    // The holder puts the second Pane on another level of the tree, so equal sections show that
    // the depth plays no part in the key.
    auto* Holder = AddItem(Root.get(), laTop);
    // Names are unique per owner only: items without owner may repeat them.
    auto* Second = AddItem<TTestHidingContainer>(Holder, laTop, {0, 10}, u"Pane");
    const std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
    // A single stored value hides both items, since both read Main.Pane.
    Settings->WriteBool(u"Main.Pane", u"Visible", false);
    Root->LoadStateTree(Settings.get(), u"Main");
    EXPECT_EQ(First->Sections, Second->Sections);
    EXPECT_FALSE(First->Visible());
    EXPECT_FALSE(Second->Visible());
}
