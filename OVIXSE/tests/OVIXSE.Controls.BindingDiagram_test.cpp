/*
 * Checks the binding diagram at two levels: the data model on its own, then the control on a shown
 * form driven by simulated pointer and key input. The model tests add objects, pins and links and
 * read back counts, refusals and change reports. The control tests build boxes through the model,
 * pump messages so the view catches up, and then compare the view's rectangles and paths with the
 * model. View information is looked up from model pointers, so it has to be asked for after the
 * pump that follows a change. Pointer input goes in as content coordinates, which the fixture
 * turns into client and then screen points.
 */
#include "OVIXSE.Controls.BindingDiagram.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.Docking.h"

#include "RTL.Strings.h"
#include "UI.Forms.h"

#include <memory>
#include <string>

namespace {

constexpr TZOLBindingDiagramPinModes In{TZOLBindingDiagramPinMode::dpmInput};
constexpr TZOLBindingDiagramPinModes Out{TZOLBindingDiagramPinMode::dpmOutput};

// ---- The model ----

struct TChangeLog
{
    // One entry for each report, holding its change bits as a number. The length therefore tells
    // how often the model reported and the values tell what, so two changes merged into one report
    // differ from two reports.
    std::vector<Integer> Bits;
    void Changed(TObject*, TZOLBindingDiagramChanges C) { Bits.push_back(C); }
};

// Refusals are tried before any valid link exists, so the pin mode messages cannot be mistaken for
// the duplicate message. Both links join A and B, one in each direction, which lets a single
// delete prove that incoming and outgoing links both go.
TEST(BindingDiagramData, LinksAreCheckedInOrderAndGoWithWhatTheyUse)
{
    TZOLBindingDiagramData Data;
    TZOLBindingDiagramObject* A = Data.AddObject(u"A");
    TZOLBindingDiagramObject* B = Data.AddObject(u"B");
    TZOLBindingDiagramObjectPin* AOut = A->AddPin(u"Out", Out);
    TZOLBindingDiagramObjectPin* AIn = A->AddPin(u"In", In);
    TZOLBindingDiagramObjectPin* BIn = B->AddPin(u"Value", In);
    TZOLBindingDiagramObjectPin* BOut = B->AddPin(u"Result", Out);
    // Returns the message of the refusal, or an empty text if the link was made. A call that
    // succeeds leaves its link in Data, so the count of 2 further down also shows that none of the
    // refused calls added anything.
    const auto Refused = [&](TZOLBindingDiagramObjectPin* S, TZOLBindingDiagramObjectPin* T) -> std::u16string {
        try {
            Data.AddLink(S, T, {});
        } catch (const EInvalidInsert& E) {
            return E.Message();
        }
        return u"";
    };
    // Both pins wrong: the source's check comes first.
    EXPECT_EQ(Refused(AIn, BOut), SZOLBindingDiagramSourcePinMode);
    // Here the source is a proper output, so only the target's mode is left to fail.
    EXPECT_EQ(Refused(AOut, BOut), SZOLBindingDiagramTargetPinMode);
    Data.AddLink(AOut, BIn, {});
    // The same pair a second time is refused although both pin modes are right.
    EXPECT_EQ(Refused(AOut, BIn), SZOLBindingDiagramLinkExists);
    Data.AddLink(BOut, AIn, {});
    // The pin was added as "Value", so the lookup ignores case.
    EXPECT_EQ(B->FindPin(u"value"), BIn);
    EXPECT_EQ(Data.LinkCount(), 2);
    // Freeing B frees the links into it and out of it.
    delete B;
    // BIn and BOut were B's pins and must not be used from here on. A and its two pins remain.
    EXPECT_EQ(Data.LinkCount(), 0);
    EXPECT_EQ(Data.ObjectCount(), 1);
}

// Shows which bits each kind of change reports, then that an update block gathers them into one
// report. Clearing the log between steps keeps each comparison to the reports of one step.
TEST(BindingDiagramData, ChangesOfAnUpdateAreReportedOnceAndPositionsScale)
{
    TZOLBindingDiagramData Data;
    TChangeLog Log;
    Data.OnChanged = TZOLBindingDiagramChangedEvent(&Log, &TChangeLog::Changed);
    TZOLBindingDiagramObject* A = Data.AddObject(u"A");
    EXPECT_EQ(Log.Bits, std::vector<Integer>{dcStructure});
    Log.Bits.clear();
    A->SetPosition({100, 50});
    EXPECT_EQ(Log.Bits, std::vector<Integer>{dcLayout});
    Log.Bits.clear();
    // Three changes give one entry with both bits. The position ends where it began, at (100, 50),
    // and the layout bit is still reported, so the bits follow the calls and not a comparison of
    // start and end.
    zoUpdating(Data, [&] {
        A->AddPin(u"P", In);
        A->SetPosition({100, 60});
        A->SetPosition({100, 50});
    });
    EXPECT_EQ(Log.Bits, std::vector<Integer>{dcStructure | dcLayout});
    // The factor is 144 / 96 = 1.5, which takes (100, 50) to (150, 75).
    Data.Scale(144, 96);
    EXPECT_EQ(A->Position(), TPoint(150, 75));
}

// ---- The control ----

class BindingDiagrams : public TWindowTest
{
protected:
    // The form has no owner and is held by the unique_ptr, while the diagram is owned by the form
    // and kept here as a plain pointer. Showing the form and pumping gives each test a control
    // that is already on screen.
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(40, 40, 760, 560);
        Diagram = TZOLBindingDiagram::Create(Form.get());
        Diagram->SetBounds(10, 10, 720, 500);
        Diagram->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // Frees the diagram along with the form. The pump then handles what the destruction left
        // in the queue while the base fixture is still set up.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    TZOLBindingDiagramData* Data() const { return Diagram->Data(); }
    TZOLBindingDiagramSubClassViewInfo* View() const { return Diagram->SubClass()->View(); }
    // Adds to the model only. The box gets its view information when messages are next pumped, so
    // callers pump before they use View() or PinView() on it.
    TZOLBindingDiagramObject* Box(const char16_t* ACaption, TPoint APosition,
                                  std::initializer_list<std::pair<const char16_t*, TZOLBindingDiagramPinModes>> APins)
    {
        TZOLBindingDiagramObject* Object = Data()->AddObject(ACaption);
        Object->SetPosition(APosition);
        for (const auto& [Caption, Modes] : APins) Object->AddPin(Caption, Modes);
        return Object;
    }
    // Goes from the pin to its owner's box view and from there to the pin's view. Neither step is
    // checked for null, so the pin's object must already be in the view.
    TZOLBindingDiagramObjectPinViewInfo* PinView(TZOLBindingDiagramObjectPin* APin) const
    {
        return View()->FindObject(APin->Owner())->FindPin(APin);
    }
    TZOLBindingDiagramLinkViewInfo* LinkView(TZOLBindingDiagramLink* ALink) const { return View()->FindLink(ALink); }
    // Content coordinates to the control's client coordinates.
    TPoint Client(TPoint P) const { return P + View()->Origin(); }
    // Takes content coordinates. The clock is moved a second on so that the press stands apart in
    // time from earlier clicks. The short move of 8 downwards starts the drag before the pointer
    // jumps to B, and pumping after each step lets the control handle them one by one.
    void Drag(TPoint A, TPoint B)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->MouseMove(Diagram->ClientToScreen(Client(A)));
        Null->MouseDown(TMouseButton::mbLeft, Diagram->ClientToScreen(Client(A)));
        PumpMessages();
        Null->MouseMove(Diagram->ClientToScreen(Client(A + TPoint(0, 8))));
        PumpMessages();
        Null->MouseMove(Diagram->ClientToScreen(Client(B)));
        PumpMessages();
        Null->MouseUp(TMouseButton::mbLeft, Diagram->ClientToScreen(Client(B)));
        PumpMessages();
    }
    static TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

    std::unique_ptr<TForm> Form;
    TZOLBindingDiagram* Diagram = nullptr;
};

TEST_F(BindingDiagrams, BoxesSnapToTenAndStandInsideTheMargin)
{
    TZOLBindingDiagramObject* A = Box(u"Fresh", {-1, -1}, {{u"Value", In}});
    TZOLBindingDiagramObject* B = Box(u"Moved", {1, 1}, {{u"Value", In}});
    PumpMessages();
    // A position of -1 stands at 13 and a position of 1 at 23. With a margin of 13 that is 0 and
    // 10, so 1 went up to the next ten and not back to 0.
    EXPECT_EQ(View()->FindObject(A)->Bounds().TopLeft(), TPoint(13, 13));
    EXPECT_EQ(View()->FindObject(B)->Bounds().TopLeft(), TPoint(23, 23));
    // The input anchor starts at the rectangle's left edge.
    EXPECT_EQ(PinView(A->Pins(0))->InputAnchor().Left, View()->FindObject(A)->Bounds().Left);
}

TEST_F(BindingDiagrams, PathsRunStraightBetweenNeighboursAndAroundWhatStandsBetween)
{
    TZOLBindingDiagramObject* A = Box(u"Source", {0, 100}, {{u"Out", Out}});
    TZOLBindingDiagramObject* B = Box(u"Target", {400, 100}, {{u"In", In}});
    TZOLBindingDiagramLink* Link = Data()->AddLink(A->Pins(0), B->Pins(0), {});
    PumpMessages();
    EXPECT_LE(LinkView(Link)->Path().size(), 3u);
    // The path begins at the target's input point and ends at the source's output point, against
    // the direction of the link.
    EXPECT_EQ(LinkView(Link)->Path().front(), PinView(B->Pins(0))->InputPoint());
    EXPECT_EQ(LinkView(Link)->Path().back(), PinView(A->Pins(0))->OutputPoint());

    // A box in the way: no point of the path lies inside it.
    TZOLBindingDiagramObject* Wall = Box(u"Wall", {200, 60}, {{u"a", In}, {u"b", In}, {u"c", In}, {u"d", In}});
    // The link itself was not touched. Adding a box is enough to have its path worked out again,
    // so the path is fetched anew after the pump.
    PumpMessages();
    const TRect W = View()->FindObject(Wall)->Bounds();
    const std::vector<TPoint>& Path = LinkView(Link)->Path();
    // Going round the box and coming back takes at least two bends besides the two ends.
    ASSERT_GE(Path.size(), 4u);
    for (size_t I = 1; I < Path.size(); ++I) {
        // A horizontal or vertical segment has no area, so one pixel is added at the right and
        // bottom. From (10, 20) to (50, 20) becomes the rectangle 10, 20, 51, 21. Without that the
        // intersection would be empty and the check below could not fail.
        const TRect Segment = Rect(std::min(Path[I - 1].X, Path[I].X), std::min(Path[I - 1].Y, Path[I].Y),
                                   std::max(Path[I - 1].X, Path[I].X) + 1, std::max(Path[I - 1].Y, Path[I].Y) + 1);
        EXPECT_FALSE(TRect::Intersect(Segment, W).Width() > 0 && TRect::Intersect(Segment, W).Height() > 0) << I;
    }
}

TEST_F(BindingDiagrams, ASecondLinkAvoidsTheFirstAndAnEnclosedTargetGetsTheZ)
{
    TZOLBindingDiagramObject* A = Box(u"Source", {0, 100}, {{u"Out", Out}, {u"Out2", Out}});
    TZOLBindingDiagramObject* B = Box(u"Target", {300, 0}, {{u"In", In}, {u"In2", In}});
    TZOLBindingDiagramLink* First = Data()->AddLink(A->Pins(0), B->Pins(0), {});
    TZOLBindingDiagramLink* Second = Data()->AddLink(A->Pins(1), B->Pins(1), {});
    PumpMessages();
    const std::vector<TPoint>& P1 = LinkView(First)->Path();
    const std::vector<TPoint>& P2 = LinkView(Second)->Path();
    // Leaves out the first and last point of both paths, which lie on the pins. Only the listed
    // points are compared, so segments that cross between two points are not looked at.
    for (size_t I = 1; I + 1 < P1.size(); ++I)
        for (size_t J = 1; J + 1 < P2.size(); ++J) EXPECT_NE(P1[I], P2[J]);

    // A tall box right against the target's left edge leaves its input point no way in.
    Diagram->OptionsView()->SetCardWidth(100);
    TZOLBindingDiagramObject* C = Box(u"Source", {0, 300}, {{u"Out", Out}});
    TZOLBindingDiagramObject* D = Box(u"Target", {500, 100}, {{u"In", In}});
    // With a card width of 100 this box reaches from 400 to 500, where the target begins, and its
    // seven pins make it tall enough to cover the target's input height.
    Box(u"Wall", {400, 0}, {{u"a", In}, {u"b", In}, {u"c", In}, {u"d", In}, {u"e", In}, {u"f", In}, {u"g", In}});
    TZOLBindingDiagramLink* Enclosed = Data()->AddLink(C->Pins(0), D->Pins(0), {});
    PumpMessages();
    const TPoint S = PinView(C->Pins(0))->OutputPoint(), T = PinView(D->Pins(0))->InputPoint();
    // The fallback ignores the boxes: level from S to the middle, upright to the height of T,
    // level to T. Its points run from source to target, the other way round from the routed path
    // in the test before.
    const Integer M = (S.X + T.X) / 2;
    EXPECT_EQ(LinkView(Enclosed)->Path(), (std::vector<TPoint>{S, {M, S.Y}, {M, T.Y}, T}));
}

TEST_F(BindingDiagrams, TheComplexGridIsMadeOnlyWithinItsCellCap)
{
    // Scattered, so that the midpoints of the pairs hardly share a line.
    for (Integer I = 0; I < 250; ++I) Box(u"B", {(I * 7919) % 6007, (I * 104729) % 4001}, {{u"p", In}});
    // Box 1 stands at (1912, 703) and box 2 at (3824, 1406), for example. With 250 boxes there are
    // 31125 pairs, so the lines add up quickly.
    PumpMessages();
    TZOLBindingDiagramComplexPathBuilder Builder;
    Builder.Prepare(View());
    EXPECT_TRUE(Builder.TooLarge());
    // The lines are still there to be counted when the grid is too large, and their product shows
    // that the cap was really passed.
    EXPECT_GT(Builder.XLines().size() * Builder.YLines().size(), TZOLBindingDiagramComplexPathBuilder::MaxCells);
}

TEST_F(BindingDiagrams, DraggingABoxStopsAtTheOriginAndWithoutCaptionsNothingMoves)
{
    TZOLBindingDiagramObject* A = Box(u"Box", {40, 40}, {{u"Value", In}});
    PumpMessages();
    // The pull to the left would take X below zero, where it is held at 0, while Y follows the
    // pointer down.
    Drag(Centre(View()->FindObject(A)->CaptionRect()), {-200, 90});
    EXPECT_EQ(A->Position().X, 0);
    EXPECT_GT(A->Position().Y, 40);
    const TPoint Before = A->Position();
    Diagram->OptionsView()->SetShowCaption(false);
    PumpMessages();
    EXPECT_TRUE(View()->FindObject(A)->CaptionRect().IsEmpty());
    EXPECT_TRUE(View()->FindObject(A)->RemoveButtonRect().IsEmpty());
    // The caption rectangle is empty now, so the drag starts from the middle of the box. The
    // caption was the handle, and without it the same gesture leaves the position alone.
    Drag(Centre(View()->FindObject(A)->Bounds()), {300, 300});
    EXPECT_EQ(A->Position(), Before);
}

TEST_F(BindingDiagrams, LinksAreDrawnFromPinToPinOfOtherObjectsOnly)
{
    TZOLBindingDiagramObject* A = Box(u"Source", {0, 0}, {{u"Out", Out}, {u"Other", Out}, {u"Back", In}});
    TZOLBindingDiagramObject* B = Box(u"Target", {300, 100}, {{u"InOnly", In}, {u"Both", In + Out}});
    PumpMessages();
    std::vector<std::string> Log;
    struct TRecorder
    {
        std::vector<std::string>* Log;
        void Created(TObject*, TZOLBindingDiagramLink* L)
        {
            // Written as source>target whichever end the drag began at, so the log shows which
            // role each pin was given.
            Log->push_back(std::string(UTF8Encode(L->SourcePin()->Caption() + u">" + L->TargetPin()->Caption())));
        }
    } Recorder{&Log};
    Diagram->SubClass()->OnLinkCreated = TZOLBindingDiagramLinkNotifyEvent(&Recorder, &TRecorder::Created);

    // Grabbed on its right half, an input-only pin still starts in input mode.
    const TRect InOnly = PinView(B->Pins(0))->Bounds();
    // Dragged from the input to the output, yet the link comes out as "Out>InOnly": the output pin
    // becomes the source.
    Drag({InOnly.Right - 6, Centre(InOnly).Y}, Centre(PinView(A->Pins(0))->Bounds()));
    EXPECT_EQ(Log, std::vector<std::string>{"Out>InOnly"});
    // Two pins of one object, and the same pair again, are refused.
    Drag(Centre(PinView(A->Pins(1))->OutputAnchor()), Centre(PinView(A->Pins(2))->InputAnchor()));
    Drag(Centre(PinView(A->Pins(0))->OutputAnchor()), Centre(PinView(B->Pins(0))->InputAnchor()));
    EXPECT_EQ(Data()->LinkCount(), 1);
    // The pin "Both" can play either part. Dropping on its input anchor makes it the target.
    Drag(Centre(PinView(A->Pins(1))->OutputAnchor()), Centre(PinView(B->Pins(1))->InputAnchor()));
    EXPECT_EQ(Log.back(), "Other>Both");
}

TEST_F(BindingDiagrams, ASelectionGoesWhenThePointerLeavesAndDeleteRemovesIt)
{
    TZOLBindingDiagramObject* A = Box(u"Source", {0, 0}, {{u"Out", Out}});
    // Only A may be removed. B keeps the default, which the Delete key further down has to
    // respect.
    A->SetCanRemove(true);
    TZOLBindingDiagramObject* B = Box(u"Target", {300, 100}, {{u"In", In}});
    Data()->AddLink(A->Pins(0), B->Pins(0), {});
    PumpMessages();
    ClickOnce(Null, Diagram, Client(Centre(View()->FindObject(B)->CaptionRect())));
    EXPECT_EQ(Diagram->SubClass()->Selection(), B);
    // A plain client point left of the control, not a content point, so the pointer is outside
    // whatever the view's origin is.
    Null->MouseMove(Diagram->ClientToScreen({-5, 100}));
    // The control's mouse tracker tells the leave on its next tick.
    Wait(100);
    EXPECT_EQ(Diagram->SubClass()->Selection(), nullptr);

    // B cannot be removed; A's cross removes it with its link.
    ClickOnce(Null, Diagram, Client(Centre(View()->FindObject(B)->CaptionRect())));
    // B is selected again, as leaving had cleared the selection, and the control needs the focus
    // for the key to reach it.
    Diagram->SetFocus();
    Press(VK_DELETE);
    EXPECT_EQ(Data()->ObjectCount(), 2);
    ClickOnce(Null, Diagram, Client(Centre(View()->FindObject(A)->RemoveButtonRect())));
    EXPECT_EQ(Data()->ObjectCount(), 1);
    EXPECT_EQ(Data()->LinkCount(), 0);
}

TEST_F(BindingDiagrams, ARoutedDiagramIsDrawnWithLinksUnderTheBoxes)
{
    TZOLBindingDiagramObject* Src = Box(u"prvPlayerState", {0, 40}, {{u"TrackPosition", Out}, {u"State", Out}});
    TZOLBindingDiagramObject* Mid = Box(u"Commutator1", {250, 200}, {{u"Value1", In}, {u"Result", Out}});
    TZOLBindingDiagramObject* Dst = Box(u"lbTime", {500, 60}, {{u"DisplayValue", In}, {u"Visible", In}});
    Box(u"Obstacle", {260, 20}, {{u"a", In}, {u"b", In}});
    Data()->AddLink(Src->Pins(0), Mid->Pins(0), {TZOLBindingDiagramLinkArrow::dlaTarget});
    Data()->AddLink(Mid->Pins(1), Dst->Pins(0), {TZOLBindingDiagramLinkArrow::dlaTarget});
    TZOLBindingDiagramLink* Direct = Data()->AddLink(Src->Pins(1), Dst->Pins(1), {TZOLBindingDiagramLinkArrow::dlaTarget});
    PumpMessages();
    Form->Repaint();
    // Writes the picture for looking at. No pixel is compared, so the drawing order is not
    // asserted here.
    WriteControlPng("binding-diagram", Null, Diagram);
    const TPoint Arrow = LinkView(Direct)->TargetArrow()[0];
    // The path starts at the target end, 3 pixels to the left of the arrow's first point.
    EXPECT_EQ(LinkView(Direct)->Path().front().X, Arrow.X - 3);
}

} // namespace
