/*
 * Checks the binding surface, where wires join rows of one target card to rows of source cards.
 * One test calls the channel order calculation directly; the others drive a surface on a shown
 * form and read back card rectangles, wire segments, link counts and the log of events. Links come
 * about in two ways, added in code or drawn with the pointer, and the log tells them apart because
 * adding in code reports no creation. Layout is read after a message pump, and a change of link
 * mode empties the links, which several tests use as a fresh start.
 */
#include "OVIXSE.Controls.BindingSurface.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "RTL.Math.h"
#include "RTL.Strings.h"
#include "UI.Forms.h"

#include <memory>
#include <string>

namespace {

// For 8 channels the order is the middle 4, then 2 and 6, then 1, 3, 5 and 7, and last 0. For 6 it
// is 3, 2, 4, and the places left over hold 0. An odd count drops one entry, so 9 gives the same
// list as 8, and 1 gives an empty list.
TEST(BindingSurfaceRouting, CandidateChannelsAreTriedBreadthFirstFromTheMiddle)
{
    const struct
    {
        Integer Channels;
        std::vector<Integer> Order;
    } Cases[] = {{2, {1, 0}}, {6, {3, 2, 4, 0, 0, 0}}, {8, {4, 2, 6, 1, 3, 5, 7, 0}}, {9, {4, 2, 6, 1, 3, 5, 7, 0}},
                 {1, {}}};
    for (const auto& C : Cases) {
        // Made anew for each case, so no entries are left from the case before.
        std::vector<Integer> Order;
        TZOLBindingSurfaceLayoutCalculator::CandidateOrder(C.Channels, Order);
        EXPECT_EQ(Order, C.Order) << C.Channels;
    }
}

// What the surface told its listeners, in order.
struct TEvents
{
    std::vector<std::string> Log;
    // The answer given to each removal question. A test sets it to false to play a listener that
    // refuses.
    bool AllowRemove = true;
    // Handed to whichever link is asked about, so a test sets it before it makes the links that
    // should have arrows. Empty by default.
    TZOLBindingSurfaceLinkDirections Directions;

    void Created(TObject*, TZOLBindingSurfaceLink* L) { Log.push_back("create " + Name(L)); }
    void Removed(TObject*, TZOLBindingSurfaceLink* L) { Log.push_back("remove " + Name(L)); }
    void Updated(TObject*, TZOLBindingSurfaceLink* L) { Log.push_back("update " + Name(L)); }
    void CanRemoveLink(TObject*, TZOLBindingSurfaceLink* L, bool& Allow)
    {
        // Logged before the answer is given, so a refused removal leaves a line too.
        Log.push_back("can remove " + Name(L));
        Allow = AllowRemove;
    }
    void GetDirection(TObject*, TZOLBindingSurfaceLink*, TZOLBindingSurfaceLinkDirections& D) { D = Directions; }

    static std::string Name(TZOLBindingSurfaceLink* L)
    {
        // The source row comes first: "y>A" joins source row y to target row A.
        return std::string(UTF8Encode(L->SourceProperty()->Caption() + u">" + L->TargetProperty()->Caption()));
    }
};

class BindingSurfaces : public TWindowTest
{
protected:
    // Sets up six target rows, A to F, and two source cards, S1 with x, y, z and S2 with p, q.
    // Tests address them by index, so a change to the order or number here shifts the rows and
    // cards they mean.
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(50, 50, 720, 520);
        Surface = TZOLBindingSurface::Create(Form.get());
        Surface->SetBounds(10, 10, 680, 460);
        Surface->SetParent(Form.get());
        Surface->OnCreateLink = TZOLBindingSurfaceLinkNotifyEvent(&Events, &TEvents::Created);
        Surface->OnRemoveLink = TZOLBindingSurfaceLinkNotifyEvent(&Events, &TEvents::Removed);
        Surface->OnUpdateLink = TZOLBindingSurfaceLinkNotifyEvent(&Events, &TEvents::Updated);
        Surface->OnCanRemoveLink = TZOLBindingSurfaceLinkOperationConfirmationEvent(&Events, &TEvents::CanRemoveLink);
        Surface->OnGetLinkDirection = TZOLBindingSurfaceGetLinkDirectionEvent(&Events, &TEvents::GetDirection);
        Surface->Target()->SetCaption(u"Target");
        for (const char16_t* Row : {u"A", u"B", u"C", u"D", u"E", u"F"}) Surface->Target()->Properties()->Add(Row);
        AddSource(u"S1", {u"x", u"y", u"z"});
        AddSource(u"S2", {u"p", u"q"});
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // The surface goes with its form while Events still exists. Left to the members' own
        // destruction, Events would go first, as it is declared after Form, and the surface's
        // handlers point to it.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    TZOLBindingSurfaceSourceObject* AddSource(const char16_t* ACaption, std::initializer_list<const char16_t*> ARows)
    {
        // Add returns the collection's item; the card itself is its Data().
        TZOLBindingSurfaceSourceObject* Card = Surface->Sources()->Add(ACaption)->Data();
        for (const char16_t* Row : ARows) Card->Properties()->Add(Row);
        return Card;
    }
    TZOLBindingSurfaceSourceObject* Source(Integer AIndex) { return Surface->Sources()->Items(AIndex)->Data(); }
    // Adds the link in code, without pointer input. OnCreateLink is not called for it, so the log
    // holds only what the test does afterwards.
    TZOLBindingSurfaceLink* Link(TZOLBindingSurfaceObject* ASource, Integer ASourceRow, Integer ATargetRow)
    {
        return Surface->Links()->Add(ASource, Surface->Target(), ASource->Properties()->Items(ASourceRow),
                                     Surface->Target()->Properties()->Items(ATargetRow), clDefault, u"", u"");
    }
    // A negative row means the caption, which is what the card drags take hold of.
    TPoint RowCentre(TZOLBindingSurfaceObject* ACard, Integer ARow)
    {
        return Centre(ARow < 0 ? ACard->CaptionTextRect() : ACard->PropertyRect(ARow));
    }
    static TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
    // A press at A, a move past the drag threshold, then to B and a release there (client points).
    void Drag(TPoint A, TPoint B)
    {
        // Moves the virtual clock a second on, so that this press stands apart in time from an
        // earlier click or drag.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->MouseMove(Surface->ClientToScreen(A));
        Null->MouseDown(TMouseButton::mbLeft, Surface->ClientToScreen(A));
        PumpMessages();
        Null->MouseMove(Surface->ClientToScreen(A + TPoint(0, 12)));
        PumpMessages();
        Null->MouseMove(Surface->ClientToScreen(B));
        PumpMessages();
        Null->MouseUp(TMouseButton::mbLeft, Surface->ClientToScreen(B));
        PumpMessages();
    }
    [[nodiscard]] Integer LinkCount() const { return Surface->Links()->Count(); }

    std::unique_ptr<TForm> Form;
    TZOLBindingSurface* Surface = nullptr;
    TEvents Events;
};

TEST_F(BindingSurfaces, CardsStandInTwoColumnsAndOptionsKeepTheirMinimums)
{
    // These are copies taken before any option is changed, so the checks below compare one and the
    // same layout.
    const TRect T = Surface->Target()->Bounds(), S1 = Source(0)->Bounds(), S2 = Source(1)->Bounds();
    EXPECT_EQ(T.Left, 2);
    EXPECT_EQ(T.Width(), 200);
    EXPECT_EQ(S1.Right, Surface->ClientWidth() - 2);
    EXPECT_EQ(S2.Top, S1.Bottom + 8);
    const Integer Row = Surface->Target()->RowHeight();
    // Six rows and the caption make seven row heights, with 4 pixels more for the card as a whole.
    EXPECT_EQ(T.Height(), Row * 7 + 4);
    // The strip between the two columns, from the top of the target to 8 pixels below the last
    // source card.
    EXPECT_EQ(Surface->LinksArea(), Rect(T.Right, T.Top, S1.Left, S2.Bottom + 8));
    // The cross only where removing is allowed; never on the target.
    EXPECT_TRUE(Source(0)->RemoveButtonRect().IsEmpty());
    Surface->OptionsBehavior()->SetAllowRemoveCards(true);
    EXPECT_FALSE(Source(0)->RemoveButtonRect().IsEmpty());
    EXPECT_TRUE(Surface->Target()->RemoveButtonRect().IsEmpty());
    // A card's own False wins over the option that allows removing for the whole surface.
    Source(1)->SetCanRemoveMode(TZOLBoolean::False);
    EXPECT_TRUE(Source(1)->RemoveButtonRect().IsEmpty());

    // Values that are too small are raised to the minimum and not refused: 5 becomes 10, and 0
    // becomes 1 for the indicator.
    Surface->OptionsView()->SetCardWidth(5);
    Surface->OptionsView()->SetDragDropIndicatorSize(0);
    EXPECT_EQ(Surface->OptionsView()->CardWidth(), 10);
    EXPECT_EQ(Surface->OptionsView()->DragDropIndicatorSize(), 1);
    Link(Source(0), 0, 0);
    // Changing the mode removes the existing links, here the one just made, even though the new
    // mode would permit it.
    Surface->OptionsBehavior()->SetLinkMode(TZOLBindingSurfaceLinkMode::lmManyToMany);
    EXPECT_EQ(LinkCount(), 0);
}

TEST_F(BindingSurfaces, WiresTakeTheMiddleChannelUntilTheyCrossAndCloseEndsMakeOneBar)
{
    // Target row A and source row x lie on the same height: one straight bar at the target end.
    TZOLBindingSurfaceLink* Straight = Link(Source(0), 0, 0);
    PumpMessages();
    // Asserted and not just expected, since the next lines index the first segment.
    ASSERT_EQ(Straight->Segments().size(), 1u);
    EXPECT_EQ(Straight->Segments()[0].Left, Surface->LinksArea().Left);
    EXPECT_EQ(Straight->Segments()[0].Right, Surface->LinksArea().Right);

    // The first wire takes the middle channel; a second that meets none of its cells there too.
    TZOLBindingSurfaceLink* First = Link(Source(0), 0, 2);
    TZOLBindingSurfaceLink* Second = Link(Source(1), 1, 5);
    PumpMessages();
    // A level piece at each end and an upright one between them, which stands at ChannelX.
    ASSERT_EQ(First->Segments().size(), 3u);
    const TRect Area = Surface->LinksArea();
    const Integer S = Surface->GridStep();
    // The same room of 2 * (S + 1) is kept free at both ends, so it cancels out and the result is
    // half of Left + Right.
    const Integer Middle = (Area.Left + 2 * (S + 1) + Area.Right - 2 * (S + 1)) / 2;
    EXPECT_EQ(First->ChannelX, Middle);
    EXPECT_EQ(Second->ChannelX, Middle);
    // One that crosses both takes another channel.
    TZOLBindingSurfaceLink* Crossing = Link(Source(1), 0, 0);
    PumpMessages();
    // Runs from S2's first row up to row A and so meets the wires already in the middle. Only the
    // difference is checked, not which channel it gets.
    EXPECT_NE(Crossing->ChannelX, Middle);
}

TEST_F(BindingSurfaces, LinksOfOneRowSpreadOverItsHeightAndArrowsShortenTheBar)
{
    // Three sources on one target row need this mode, and it is set before the links because
    // setting it would remove them.
    Surface->OptionsBehavior()->SetLinkMode(TZOLBindingSurfaceLinkMode::lmManyToMany);
    TZOLBindingSurfaceLink* L[3] = {Link(Source(0), 0, 3), Link(Source(0), 1, 3), Link(Source(0), 2, 3)};
    PumpMessages();
    const TRect Row = Surface->Target()->PropertyRect(3);
    const TRect Area = Surface->LinksArea();
    const Integer S = Surface->GridStep();
    for (Integer K = 0; K < 3; ++K) {
        // Three links split the row into four parts. In a row 20 high they would aim at 5, 10 and
        // 15 below its top.
        const Integer Y = Row.Top + MulDiv(K + 1, Row.Height(), 4);
        // The height is rounded down to whole grid steps counted from the top of the links area.
        // With a step of 4, an offset of 15 would become 12.
        EXPECT_EQ(L[K]->TargetY, Area.Top + (Y - Area.Top) / S * S) << K;
    }

    Events.Directions = {TZOLBindingSurfaceLinkDirection::ldToSource, TZOLBindingSurfaceLinkDirection::ldToTarget};
    TZOLBindingSurfaceLink* Both = Link(Source(1), 0, 0);
    PumpMessages();
    ASSERT_TRUE(Both->HasTargetArrow() && Both->HasSourceArrow());
    // Each end with an arrow gives up 4 pixels of bar, and the arrow's first point lies on the
    // edge of the area where the bar would otherwise have begun.
    EXPECT_EQ(Both->Segments().front().Left, Area.Left + 4);
    EXPECT_EQ(Both->Segments().back().Right, Area.Right - 4);
    EXPECT_EQ(Both->TargetArrow()[0], TPoint(Area.Left, Both->Segments().front().Top));
}

TEST_F(BindingSurfaces, DraggingFromRowToRowMakesALinkUnlessTheModeRefusesIt)
{
    Drag(RowCentre(Surface->Target(), 0), RowCentre(Source(0), 1));
    ASSERT_EQ(LinkCount(), 1);
    // The drag began at the target, but the link still reads source to target.
    EXPECT_EQ(Events.Log, std::vector<std::string>{"create y>A"});
    // From the source side too; refused: the same card, two sources, a linked target row (one to many).
    Drag(RowCentre(Source(1), 0), RowCentre(Surface->Target(), 1));
    Drag(RowCentre(Surface->Target(), 2), RowCentre(Surface->Target(), 3));
    Drag(RowCentre(Source(0), 0), RowCentre(Source(1), 1));
    Drag(RowCentre(Source(1), 1), RowCentre(Surface->Target(), 0));
    // Only y>A and p>B exist. The three drags in between changed nothing.
    EXPECT_EQ(LinkCount(), 2);
    EXPECT_EQ(Events.Log.back(), "create p>B");

    // Many to many refuses only the exact duplicate; one to one either end in use.
    Surface->OptionsBehavior()->SetLinkMode(TZOLBindingSurfaceLinkMode::lmManyToMany);
    // The mode change left no links, so counting starts at zero. Repeating x>A by drag is refused,
    // while y>A shares just the target row and is accepted, which makes two.
    Link(Source(0), 0, 0);
    Drag(RowCentre(Source(0), 0), RowCentre(Surface->Target(), 0));
    Drag(RowCentre(Source(0), 1), RowCentre(Surface->Target(), 0));
    EXPECT_EQ(LinkCount(), 2);
    Surface->OptionsBehavior()->SetLinkMode(TZOLBindingSurfaceLinkMode::lmOneToOne);
    // Again starts from nothing. x>E fails because x is in use and z>A because A is in use; z>E
    // has both ends free and brings the count to 2.
    Link(Source(0), 0, 0);
    Drag(RowCentre(Source(0), 0), RowCentre(Surface->Target(), 4));
    Drag(RowCentre(Source(0), 2), RowCentre(Surface->Target(), 0));
    EXPECT_EQ(LinkCount(), 1);
    Drag(RowCentre(Source(0), 2), RowCentre(Surface->Target(), 4));
    EXPECT_EQ(LinkCount(), 2);
}

TEST_F(BindingSurfaces, AGrabbedLinkMovesTheEndNearerThePointerAndKeepsItsTexts)
{
    TZOLBindingSurfaceLink* Old = Link(Source(0), 0, 3);
    // Set on the link before it is dragged, to see whether they reach the one that takes its
    // place.
    Old->Expression = u"x + 1";
    Old->Tag = 7;
    PumpMessages();
    const TRect B = Old->BoundsRect();
    // Left of the middle: the target end goes to row E.
    Drag({B.Left + 10, Old->TargetY}, RowCentre(Surface->Target(), 4));
    ASSERT_EQ(LinkCount(), 1);
    // The link is replaced, not altered: the log shows a removal and then a creation. Old must not
    // be used after the drag, so the new link is fetched from the collection.
    TZOLBindingSurfaceLink* Moved = Surface->Links()->Items(0);
    EXPECT_EQ(Moved->TargetProperty()->Caption(), u"E");
    EXPECT_EQ(Moved->Expression, u"x + 1");
    EXPECT_EQ(Moved->Tag, 7);
    // The update comes after the creation. Nothing is logged for the link the test made itself.
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"remove x>D", "create x>E", "update x>E"}));

    // Right of the middle: the source end goes to S2's row q.
    Events.Log.clear();
    const TRect B2 = Moved->BoundsRect();
    // The right end lies at the source's height, so the grab uses SourceY where the first drag
    // used TargetY.
    Drag({B2.Right - 10, Moved->SourceY}, RowCentre(Source(1), 1));
    EXPECT_EQ(Surface->Links()->Items(0)->SourceProperty()->Caption(), u"q");
    // Dropped back on its own row: nothing changes, nothing is told.
    Events.Log.clear();
    TZOLBindingSurfaceLink* Current = Surface->Links()->Items(0);
    const TRect B3 = Current->BoundsRect();
    Drag({B3.Left + 10, Current->TargetY}, RowCentre(Surface->Target(), 4));
    // The pointer itself is compared, which shows that the link was not removed and made again
    // with the same ends.
    EXPECT_EQ(Surface->Links()->Items(0), Current);
    EXPECT_TRUE(Events.Log.empty());
}

TEST_F(BindingSurfaces, CaptionDragsReorderSourceCards)
{
    AddSource(u"S3", {u"r"});
    PumpMessages();
    // S1 dropped on the lower half of S3 goes after it; S3 on the upper half of S1 goes before.
    const TRect S3 = Source(2)->Bounds();
    // Three pixels above the bottom edge is well inside the lower half. The order becomes S2, S3,
    // S1.
    Drag(RowCentre(Source(0), -1), {(S3.Left + S3.Right) / 2, S3.Bottom - 3});
    EXPECT_EQ(Source(2)->Caption(), u"S1");
    // Source(2) is S1 by now and Source(0) is S2, so this drops S1 on the upper half of S2 and
    // restores S1, S2, S3.
    Drag(RowCentre(Source(2), -1), {Source(0)->Bounds().Left + 20, Source(0)->Bounds().Top + 3});
    EXPECT_EQ(Source(0)->Caption(), u"S1");
    EXPECT_EQ(Source(1)->Caption(), u"S2");
}

TEST_F(BindingSurfaces, DeletingALinkAsksAndTellsButACardTakesItsLinksSilently)
{
    Link(Source(0), 0, 0);
    TZOLBindingSurfaceLink* Second = Link(Source(1), 0, 1);
    PumpMessages();
    Surface->SetSelection(Second);
    Events.AllowRemove = false;
    // The key goes to the focused control, so the surface takes the focus before Delete is
    // pressed.
    Surface->SetFocus();
    Press(VK_DELETE);
    EXPECT_EQ(LinkCount(), 2);
    Events.AllowRemove = true;
    Press(VK_DELETE);
    EXPECT_EQ(LinkCount(), 1);
    // The first press was refused and left only the question. The second one asked again and then
    // removed.
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"can remove p>B", "can remove p>B", "remove p>B"}));
    // The selection pointed to the link that was removed, so it has to be cleared with it.
    EXPECT_EQ(Surface->Selection(), nullptr);

    Events.Log.clear();
    Surface->OptionsBehavior()->SetAllowRemoveCards(true);
    PumpMessages();
    ClickOnce(Null, Surface, Centre(Source(0)->RemoveButtonRect()));
    EXPECT_EQ(Surface->Sources()->Count(), 1);
    EXPECT_EQ(LinkCount(), 0);
    // The card took its link x>A along without asking or telling, unlike the Delete key above.
    EXPECT_TRUE(Events.Log.empty());
}

TEST_F(BindingSurfaces, AFreedComponentLeavesItsCard)
{
    // Has no owner, so the test deletes it itself.
    auto* Component = TComponent::Create(nullptr);
    Source(0)->SetComponent(Component);
    EXPECT_EQ(Surface->Sources()->FindByComponent(Component), Surface->Sources()->Items(0));
    delete Component;
    // The card stays in the list and only gives up its pointer, so it does not keep the address of
    // a freed component.
    EXPECT_EQ(Source(0)->Component(), nullptr);
}

TEST_F(BindingSurfaces, DraggingNearTheBottomScrollsEveryTick)
{
    // Eight cards of four rows make the source column taller than the control, so there is
    // something to scroll.
    for (Integer I = 0; I < 8; ++I) AddSource(u"More", {u"a", u"b", u"c", u"d"});
    PumpMessages();
    const TPoint Start = RowCentre(Surface->Target(), 0);
    // The steps of Drag() are written out here because the button must stay down while the timer
    // runs.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    Null->MouseMove(Surface->ClientToScreen(Start));
    Null->MouseDown(TMouseButton::mbLeft, Surface->ClientToScreen(Start));
    PumpMessages();
    Null->MouseMove(Surface->ClientToScreen({Start.X, Start.Y + 12}));
    PumpMessages();
    Null->MouseMove(Surface->ClientToScreen({300, Surface->ClientHeight() - 10}));
    PumpMessages();
    const Integer Top = Source(0)->Bounds().Top;
    Wait(100);
    // One tick moves the content up by 20 pixels while the pointer rests near the bottom edge.
    EXPECT_EQ(Source(0)->Bounds().Top, Top - 20);
    // One tick a timer period, as the timer messages come.
    Wait(100);
    Wait(100);
    EXPECT_EQ(Source(0)->Bounds().Top, Top - 60);
    // Away from the edge the ticks no longer scroll, so the two waits leave the cards where three
    // ticks had put them, 60 pixels up.
    Null->MouseMove(Surface->ClientToScreen({300, 200}));
    PumpMessages();
    Wait(100);
    Wait(100);
    EXPECT_EQ(Source(0)->Bounds().Top, Top - 60);
    Null->MouseUp(TMouseButton::mbLeft, Surface->ClientToScreen({300, 200}));
    PumpMessages();
}

TEST_F(BindingSurfaces, WiresAreDrawnInTheirColoursAndTheSelectionIsThicker)
{
    AddSource(u"S3", {u"r", u"s"});
    Events.Directions = {TZOLBindingSurfaceLinkDirection::ldToTarget};
    Link(Source(0), 0, 0);
    Link(Source(0), 2, 1);
    Link(Source(1), 0, 2);
    Link(Source(1), 1, 5);
    Link(Source(2), 0, 3);
    TZOLBindingSurfaceLink* Picked = Link(Source(2), 1, 4);
    PumpMessages();
    Form->Repaint();
    WriteControlPng("binding-surface-normal", Null, Surface);
    // The last segment is the piece at the source end. It is copied, so the comparison after the
    // selection has to read the segments again.
    const TRect Bar = Picked->Segments().back();
    const TPoint Inside = Centre(Bar);
    EXPECT_EQ(PixelAt(Null, Surface, Inside), ColorToRgbPixel(Picked->Color()));
    EXPECT_EQ(Bar.Height(), 2);

    Surface->SetSelection(Picked);
    PumpMessages();
    Form->Repaint();
    WriteControlPng("binding-surface-selected", Null, Surface);
    EXPECT_EQ(Picked->Segments().back().Height(), 4);
    // Pointing at another link thickens it from 2 to 4 as well, without a click.
    Null->MouseMove(Surface->ClientToScreen(Centre(Surface->Links()->Items(0)->Segments().front())));
    PumpMessages();
    Form->Repaint();
    WriteControlPng("binding-surface-hot", Null, Surface);
    EXPECT_EQ(Surface->Links()->Items(0)->Segments().front().Height(), 4);
}

} // namespace
