/*
 * Checks hit testing, clipping and drag object creation for the view infos of a compound control.
 * The tests place coloured boxes in a 200 by 100 root, ask the engine what lies at a point or draw
 * it to a bitmap, and then inspect the hit test record. That record belongs to the engine and is
 * reused, so Reset matters between questions.
 */
#include "CompoundControlTest.h"

namespace {

using TViewInfos = TCompoundControlTest;

// A drag object that drags nothing.
class TNoDrag final : public TZOLCompoundControlDragObject
{
    RTL_CLASS_INLINE(TNoDrag, TZOLCompoundControlDragObject)
public:
    // Returning true accepts the drag; DragMove then leaves both of its output arguments as they
    // were.
    bool DragStart() override { return true; }
    void DragMove(TPoint, Integer&, Integer&) override {}
};

class TDraggableThing final : public TImplements<TZOLUnknownObject, IZOLDraggableObject>
{
    RTL_CLASS_INLINE(TDraggableThing, TZOLUnknownObject)
public:
    // Each call makes a new object that the caller must free; the test below holds it in a
    // unique_ptr.
    TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo*) override { return TNoDrag::Create(); }
};

TEST_F(TViewInfos, TheTopmostViewInfoIsHitAndTheEdgesBelongOutside)
{
    TTestRoot* Root = Engine->Root();
    TTestBox* Under = Root->Add("under", Rect(0, 0, 60, 60), clRed, &Log);
    TTestBox* Over = Root->Add("over", Rect(40, 40, 100, 100), clBlue, &Log);
    // Left and top edges belong to a box, right and bottom ones do not: x = 59 hits the first box,
    // while x = 60 already falls through to the root. At 50,50 both boxes match and the one added
    // later wins. Outside the root there is no hit object.
    const std::pair<TPoint, TObject*> Cases[] = {
        {{10, 10}, Under}, {{50, 50}, Over},  {{59, 10}, Under}, {{60, 10}, Root},
        {{99, 99}, Over},  {{100, 50}, Root}, {{199, 99}, Root}, {{200, 50}, nullptr},
    };
    for (const auto& [P, Expected] : Cases) {
        Engine->UpdateHitTest(P, {}, false);
        EXPECT_EQ(Engine->HitTest()->HitObject, Expected) << P.X << "," << P.Y;
    }

    // Later children paint over earlier ones.
    TZOLDib* Dib = TZOLDib::Create(200, 100);
    Engine->Draw(Dib->GetCanvas());
    WriteDibPng("CompoundControl_overlap", Dib);
    EXPECT_EQ(PixelAt(Dib, 50, 50).R, 0) << "blue over red";
    EXPECT_EQ(PixelAt(Dib, 50, 50).B, 255);
    EXPECT_EQ(PixelAt(Dib, 10, 10).R, 255);
    delete Dib;
}

TEST_F(TViewInfos, FlagsAreListedOnceAndDataDefaultsToNone)
{
    TZOLHitTestInfo* Hit = Engine->HitTest();
    Hit->SetHitObjectFlag(cchtScrollBar, true);
    // Setting a flag twice does not count twice, so one clearing removes it. Data behaves
    // likewise: a second value under a name replaces the first.
    Hit->SetHitObjectFlag(cchtScrollBar, true);
    EXPECT_TRUE(Hit->GetHitObjectFlag(cchtScrollBar));
    Hit->SetHitObjectFlag(cchtScrollBar, false);
    EXPECT_FALSE(Hit->GetHitObjectFlag(cchtScrollBar));
    EXPECT_EQ(Hit->GetHitObjectData(u"Column"), nullptr);
    Hit->SetHitObjectData(u"Column", Hit);
    Hit->SetHitObjectData(u"Column", Engine);
    EXPECT_EQ(Hit->GetHitObjectData(u"Column"), Engine);

    Hit->HitPoint = {5, 6};
    Hit->Cursor = crHandPoint;
    Hit->HintData.Text = u"x";
    Hit->Reset();
    EXPECT_EQ(Hit->GetHitObjectData(u"Column"), nullptr);
    EXPECT_EQ(Hit->Cursor, crDefault);
    EXPECT_TRUE(Hit->HintData.Text.empty());
    EXPECT_EQ(Hit->HitPoint, TPoint(5, 6)) << "the point stays";
}

TEST_F(TViewInfos, AContainerOutsideTheClipPaintsNoChild)
{
    TTestBox* Box = Engine->Root()->Add("a", Rect(0, 0, 50, 50), clRed, &Log);
    TZOLDib* Dib = TZOLDib::Create(200, 100);
    TCanvas* Canvas = Dib->GetCanvas();
    // The clip lies wholly beyond the 200 by 100 bitmap, so nothing of the root remains to be
    // painted and its children are skipped.
    zoIntersectClipRect(Canvas->GetHandle(), Rect(300, 300, 400, 400));
    Engine->Draw(Canvas);
    EXPECT_EQ(Box->Draws, 0);
    delete Dib;
}

TEST_F(TViewInfos, DragObjectsComeFromTheHitObjectElseFromItsViewInfoEntry)
{
    TZOLHitTestInfo* Hit = Engine->HitTest();
    TDraggableThing* Thing = TDraggableThing::Create();
    Hit->HitObject = Engine->Root();
    EXPECT_EQ(Hit->CreateDragObject(), nullptr);
    // The root cannot be dragged, so creation falls back to the object stored under this name. The
    // cast picks the TObject base explicitly, because the class also derives from an interface.
    Hit->SetHitObjectData(SZOLHitDataViewInfo, static_cast<TObject*>(Thing));
    std::unique_ptr<TZOLCompoundControlDragObject> Drag(Hit->CreateDragObject());
    EXPECT_NE(dynamic_cast<TNoDrag*>(Drag.get()), nullptr);
    // The hit data only refers to the object and does not own it.
    delete Thing;
}

} // namespace
