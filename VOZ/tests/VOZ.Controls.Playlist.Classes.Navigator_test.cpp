/*
 * Checks how keys, clicks, the wheel, a pan gesture and typed characters change focus, selection,
 * order and scroll position in a playlist view. Keys go through the view, while most mouse presses
 * go straight to its navigator; one test injects clicks into the form to cover the whole path.
 * Results are read back from the storage, where entries carry their selected state, and from the
 * navigator, which knows the focused row. Most tests use Flat, which drops the group headers so
 * that row and playlist indexes are the same.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZPlaylistViewTestSupport.h"

#include "UI.Messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using enum TShiftStateItem;

class PlaylistNavigation : public TPlaylistViewTest
{
protected:
    // Ungrouped: one row per entry.
    void Flat(Integer ACount)
    {
        Fill(1, ACount);
        SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
        Bind();
    }
    // Presses and releases one key with the same shift state. A Shift held over several keys needs
    // separate KeyDown and KeyUp calls, since the selection's anchor lasts from the press of Shift
    // to its release.
    void Key(Word AKey, TShiftState AShift = {})
    {
        View->KeyDown(AKey, AShift);
        Word Up = AKey;
        View->KeyUp(Up, AShift);
    }
    // Playlist indexes of the selected entries.
    std::vector<Integer> Selected() const
    {
        std::vector<Integer> Result;
        for (Integer I = 0; I < Storage->GetCount(); ++I)
            if (Storage->GetItem(I)->IsSelected()) Result.push_back(I);
        return Result;
    }
    Integer Focused() const { return View->Navigator()->FocusedIndex(); }
    // The client point in the middle of a row's Line1 part.
    TPoint RowPoint(Integer ARow) const
    {
        TVOZPlaylistViewItem* Row = View->Rows()->GetItem(ARow);
        // Line1 is relative to the row, so the row's origin in client coordinates is added. Points
        // are computed at each call because scrolling and collapsing move the rows.
        const TRect& Line = View->ItemViewInfo()->Line1;
        const TPoint P = View->ContentToClient(Row->Origin());
        return {P.X + Line.Left + 10, P.Y + (Line.Top + Line.Bottom) / 2};
    }
    // Press and release at the same point, so no drag can begin between them.
    void Click(Integer ARow, TShiftState AShift = {}, TMouseButton AButton = TMouseButton::mbLeft)
    {
        View->Navigator()->MouseDown(AButton, AShift, RowPoint(ARow));
        View->Navigator()->MouseUp(AButton, AShift, RowPoint(ARow));
    }
};

} // namespace

TEST_F(PlaylistNavigation, UpOrDownWithoutAFocusedRowFocusesTheFirstRow)
{
    Flat(5);
    for (const Word K : {Word(VK_DOWN), Word(VK_UP)}) {
        // Clears the focus for each key: otherwise the second round would start from row 0, which
        // the first one focused.
        View->Navigator()->SetFocusedRow(nullptr, false);
        Key(K);
        EXPECT_EQ(Focused(), 0) << K;
        EXPECT_EQ(Selected(), (std::vector<Integer>{0}));
    }
}

// Down focuses row 0, and pressing Shift makes it the anchor. Two more Downs stretch the selection
// to 0, 1, 2. After the release a plain Down moves from row 2 to row 3 and selects that row alone.
TEST_F(PlaylistNavigation, ShiftExtendsFromTheAnchorUntilItIsReleased)
{
    Flat(6);
    Key(VK_DOWN);
    Word ShiftKey = VK_SHIFT;
    View->KeyDown(ShiftKey, {ssShift});
    Word Down = VK_DOWN;
    View->KeyDown(Down, {ssShift});
    View->KeyDown(Down, {ssShift});
    EXPECT_EQ(Selected(), (std::vector<Integer>{0, 1, 2}));
    View->KeyUp(ShiftKey, {});
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), (std::vector<Integer>{3}));
}

TEST_F(PlaylistNavigation, CtrlShiftHomeAndEndMoveTheSelectionByItsMargins)
{
    Flat(10);
    // Nothing is selected yet, so the order must stay as Fill made it.
    Key(VK_HOME, {ssCtrl, ssShift});
    EXPECT_EQ(Storage->GetItem(0)->GetFileName(), u"/music/album0/track1.mp3");
    // Focusing the row also selects it, and it is the selection that the keys move: from index 5
    // to 0, then to 9.
    View->Navigator()->FocusIndex(5, false);
    const UnicodeString Moved = Storage->GetItem(5)->GetFileName();
    Key(VK_HOME, {ssCtrl, ssShift});
    EXPECT_EQ(Storage->GetItem(0)->GetFileName(), Moved);
    EXPECT_EQ(Selected(), (std::vector<Integer>{0}));
    Key(VK_END, {ssCtrl, ssShift});
    EXPECT_EQ(Storage->GetItem(9)->GetFileName(), Moved);
    // Ctrl+Alt+Shift is no exact Ctrl+Shift: nothing moves.
    Key(VK_HOME, {ssCtrl, ssShift, ssAlt});
    EXPECT_EQ(Storage->GetItem(9)->GetFileName(), Moved);
    // With nothing selected nothing moves either.
    View->Navigator()->SelectAll(TVOZPlaylistViewNavigator::smDeselect);
    const UnicodeString First = Storage->GetItem(0)->GetFileName();
    Key(VK_HOME, {ssCtrl, ssShift});
    EXPECT_EQ(Storage->GetItem(0)->GetFileName(), First);
}

TEST_F(PlaylistNavigation, CtrlShiftUpAndDownMoveTheSelectionByOne)
{
    Flat(5);
    View->Navigator()->FocusIndex(2, false);
    const UnicodeString Moved = Storage->GetItem(2)->GetFileName();
    Key(VK_UP, {ssCtrl, ssShift});
    EXPECT_EQ(Storage->GetItem(1)->GetFileName(), Moved);
    // The entry went from index 2 to 1 above; two steps down bring it past its old place to 3.
    Key(VK_DOWN, {ssCtrl, ssShift});
    Key(VK_DOWN, {ssCtrl, ssShift});
    EXPECT_EQ(Storage->GetItem(3)->GetFileName(), Moved);
}

// The first Page Down goes to the last row in view, which may scroll the list. The page is
// therefore measured afterwards, as the last visible index less the first: with rows 10 to 19 in
// view it is 9, and the next press goes 9 rows further.
TEST_F(PlaylistNavigation, PageDownGoesToTheLastVisibleRowThenByAPage)
{
    Flat(40);
    Key(VK_DOWN);
    const Integer First = View->FirstVisibleIndex(), Last = View->LastVisibleIndex();
    Key(VK_NEXT);
    EXPECT_EQ(Focused(), Last);
    const Integer Page = View->LastVisibleIndex() - View->FirstVisibleIndex();
    const Integer From = Focused();
    Key(VK_NEXT);
    EXPECT_EQ(Focused(), From + Page);
    Key(VK_PRIOR);
    EXPECT_EQ(Focused(), View->FirstVisibleIndex());
    EXPECT_GE(First, 0);
    // Exactly Ctrl+Shift: nothing.
    const Integer Before = Focused();
    Key(VK_NEXT, {ssCtrl, ssShift});
    EXPECT_EQ(Focused(), Before);
}

TEST_F(PlaylistNavigation, CtrlASelectsEverythingAndStarInverts)
{
    Flat(4);
    Key(Word(u'A'), {ssCtrl});
    EXPECT_EQ(Selected(), (std::vector<Integer>{0, 1, 2, 3}));
    // Each press inverts the whole selection: four selected, none, four, and none again before the
    // last check. An empty start lets that check see whether Ctrl+Shift+A selects anything.
    Key(VK_MULTIPLY);
    EXPECT_TRUE(Selected().empty());
    Key(VK_MULTIPLY);
    EXPECT_EQ(Selected().size(), 4u);
    // A with Ctrl and Shift is not Ctrl alone.
    Key(VK_MULTIPLY);
    Key(Word(u'A'), {ssCtrl, ssShift});
    EXPECT_TRUE(Selected().empty());
}

// Each key does one step. Left goes from an entry to its header, and on a header collapses the
// group. Right expands a collapsed group, and on an expanded one goes to its first entry, whatever
// entry the focus came from.
TEST_F(PlaylistNavigation, LeftAndRightCollapseExpandAndStepIntoAGroup)
{
    Fill(2, 3);
    Bind();
    View->Navigator()->FocusIndex(2, false);
    ASSERT_TRUE(View->Navigator()->FocusedRow()->IsItem());
    Key(VK_LEFT);
    ASSERT_FALSE(View->Navigator()->FocusedRow()->IsItem());
    Key(VK_LEFT);
    EXPECT_FALSE(Storage->Groups()->GetItem(0)->Expanded());
    Key(VK_RIGHT);
    EXPECT_TRUE(Storage->Groups()->GetItem(0)->Expanded());
    Key(VK_RIGHT);
    ASSERT_TRUE(View->Navigator()->FocusedRow()->IsItem());
    EXPECT_EQ(View->Navigator()->FocusedRow()->Item(), Storage->GetItem(0));
}

TEST_F(PlaylistNavigation, SpaceSetsTheSelectedSwitchesOppositeToTheFocusedOne)
{
    Flat(4);
    View->Navigator()->FocusIndex(0, false);
    Word ShiftKey = VK_SHIFT;
    // Shift goes down while row 0 is focused, which sets the anchor there; focusing row 2 with the
    // second argument true then selects the range 0 to 2.
    View->KeyDown(ShiftKey, {ssShift});
    View->Navigator()->FocusIndex(2, true);
    ASSERT_EQ(Selected(), (std::vector<Integer>{0, 1, 2}));
    Key(VK_SPACE);
    // The switches are on at first. The focused entry 2 is on, so entries 0 to 2 are switched off,
    // and the unselected entry 3 stays on.
    for (Integer I = 0; I < 4; ++I)
        EXPECT_EQ(Storage->GetItem(I)->HasFlag(TQUDPlaylistItem::FlagPlayback), I == 3) << I;
}

TEST_F(PlaylistNavigation, ClickingASelectedEntryKeepsTheSelectionUntilRelease)
{
    Flat(5);
    Click(1);
    View->Navigator()->MouseDown(TMouseButton::mbLeft, {ssShift}, RowPoint(3));
    View->Navigator()->MouseUp(TMouseButton::mbLeft, {ssShift}, RowPoint(3));
    EXPECT_EQ(Selected(), (std::vector<Integer>{1, 2, 3}));
    // A plain press on one of several selected rows moves the focus but leaves the selection, so
    // that a drag can still take the whole selection along. The release without a drag then
    // reduces it to the pressed row.
    View->Navigator()->MouseDown(TMouseButton::mbLeft, {}, RowPoint(2));
    EXPECT_EQ(Selected(), (std::vector<Integer>{1, 2, 3}));
    EXPECT_EQ(Focused(), 2);
    View->Navigator()->MouseUp(TMouseButton::mbLeft, {}, RowPoint(2));
    EXPECT_EQ(Selected(), (std::vector<Integer>{2}));
    // Ctrl toggles one row.
    Click(4, {ssCtrl});
    EXPECT_EQ(Selected(), (std::vector<Integer>{2, 4}));
    Click(2, {ssCtrl});
    EXPECT_EQ(Selected(), (std::vector<Integer>{4}));
}

TEST_F(PlaylistNavigation, AltOnAnExpandButtonTogglesEveryGroupUnlessBit4096)
{
    Fill(3, 2);
    // The button gets a 12 x 12 picture before the layout is made, as ButtonOf reads the button's
    // rectangle from that layout.
    View->Resources()->GetTexture(TVOZPlaylistViewResources::txHeaderExpandButtons)
        ->ImportImage(MakeSolidImage(12, 12, TZOLPixel32{0, 0, 0, 255}).get(), 96);
    SetFlags(Flag);
    Bind();
    // Looks the header up by its group at each call. After the first press the groups are
    // collapsed and the headers have moved, so an earlier point would miss.
    const auto ButtonOf = [&](Integer AGroup) {
        TVOZPlaylistViewItem* Row = View->Rows()->FindByData(Storage->Groups()->GetItem(AGroup));
        const TRect& B = View->GroupViewInfo()->ExpandButton;
        const TPoint P = View->ContentToClient(Row->Origin());
        return TPoint{P.X + (B.Left + B.Right) / 2, P.Y + (B.Top + B.Bottom) / 2};
    };
    View->Navigator()->MouseDown(TMouseButton::mbLeft, {ssAlt}, ButtonOf(0));
    for (Integer G = 0; G < 3; ++G)
        EXPECT_FALSE(Storage->Groups()->GetItem(G)->Expanded()) << G;
    // With this flag the same press acts on the pressed group alone: group 1 opens and group 0
    // stays closed.
    SetFlags(Flag | VOZPlaylistDisplay::ExpandOneGroup);
    View->Navigator()->MouseDown(TMouseButton::mbLeft, {ssAlt}, ButtonOf(1));
    EXPECT_FALSE(Storage->Groups()->GetItem(0)->Expanded());
    EXPECT_TRUE(Storage->Groups()->GetItem(1)->Expanded());
}

TEST_F(PlaylistNavigation, TheWheelScrollsItsLinesAndThePanByTheDistanceMoved)
{
    Flat(40);
    const Integer Row = View->ItemViewInfo()->Height;
    // The number of lines is a setting outside the test, so the expected position is computed from
    // it.
    const Integer Lines = TZOLMouseWheel::GetScrollLines({});
    ASSERT_GT(Lines, 0);
    // Down: to the first visible row's bottom, line by line; up: back by a row each time.
    View->MouseWheel({}, false);
    // The rows begin 4 pixels down. The first line scrolls to the first row's bottom, 4 + Row, and
    // each further one adds a row: with 3 lines of 30 pixels, 4 + 90 = 94. Going up takes 90 off
    // again and ends at 4, not at 0.
    EXPECT_EQ(View->Viewport().Y, 4 + Lines * Row);
    View->MouseWheel({}, true);
    EXPECT_EQ(View->Viewport().Y, 4);
    View->SetViewport({0, 100});
    TGestureEventInfo Pan;
    Pan.GestureID = igiPan;
    // The first event only sets the starting point. The finger then goes from 120 to 90, so the
    // content follows it by 30 pixels and the viewport moves from 100 to 130.
    Pan.Flags = gfBegin;
    Pan.Location = {50, 120};
    View->Navigator()->Gesture(Pan);
    Pan.Flags = 0;
    Pan.Location = {50, 90};
    View->Navigator()->Gesture(Pan);
    EXPECT_EQ(View->Viewport().Y, 130);
}

TEST_F(PlaylistNavigation, TypeToFindSelectsTheFirstMatchingRow)
{
    Flat(12);
    // The option is shared by the whole process, so its old value is kept and put back at the end.
    const bool Saved = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowIncrementalSearch);
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowIncrementalSearch, true);
    for (const Char C : UnicodeString(u"track1"))
        View->KeyChar(C);
    EXPECT_EQ(Focused(), 0);
    // The typed characters add up. "track1" is first matched by entry 0; with one more 1 the text
    // is "track11", whose first match is entry 10.
    View->KeyChar(u'1');
    EXPECT_EQ(Focused(), 10);
    EXPECT_EQ(Selected(), (std::vector<Integer>{10}));
    EXPECT_TRUE(View->Navigator()->IncrementalSearch()->GetActive());
    // The focused row shows the matched characters on the type-to-find colour (yellow).
    Paint("playlist-type-to-find");
    const TPoint Line = RowPoint(10);
    bool Yellow = false;
    // Searches the first 50 pixels of the line, since RowPoint lies 10 pixels right of its start.
    // One pure yellow pixel between the letters is enough.
    for (Integer X = Line.X - 10; X < Line.X + 40; ++X) {
        const TZOLPixel32 Pixel = At({X, Line.Y});
        Yellow = Yellow || (Pixel.R == 255 && Pixel.G == 255 && Pixel.B == 0);
    }
    EXPECT_TRUE(Yellow);
    Key(VK_DOWN);
    EXPECT_FALSE(View->Navigator()->IncrementalSearch()->GetActive());
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowIncrementalSearch, Saved);
}

TEST_F(PlaylistNavigation, ABusyViewIgnoresKeys)
{
    // Without a storage the view has no rows, and the key must pass without giving it a focused
    // one.
    View->SetStorage(nullptr);
    Word K = VK_DOWN;
    View->KeyDown(K, {});
    EXPECT_EQ(View->Navigator()->FocusedRow(), nullptr);
}

TEST_F(PlaylistNavigation, AMiddleClickOnAHeaderQueuesTheWholeGroupAndAltRemovesIt)
{
    Fill(2, 4);
    Bind();
    TOVIXPlaylistQueue* Queue = PlaylistController()->Queue();
    // The queue belongs to the controller and may already hold entries, so the checks compare with
    // this count.
    const Integer Before = Queue->GetCount();
    // Hides the entries that do not match "track2". The header's row is looked up afterwards,
    // because the search changes the rows.
    View->SetSearchString(u"track2");
    TVOZPlaylistViewItem* Header = View->Rows()->FindByData(Storage->Groups()->GetItem(0));
    ASSERT_NE(Header, nullptr);
    const TPoint P = View->ContentToClient({Header->Origin().X + 40, Header->Origin().Y + 4});
    View->Navigator()->MouseDown(TMouseButton::mbMiddle, {}, P);
    // Also the entries the search hides.
    EXPECT_EQ(Queue->GetCount(), Before + 4);
    View->Navigator()->MouseDown(TMouseButton::mbMiddle, {ssAlt}, P);
    EXPECT_EQ(Queue->GetCount(), Before);
}

TEST_F(PlaylistNavigation, PressesInjectedIntoTheFormSelectRows)
{
    Flat(5);
    const TPoint P = RowPoint(2);
    const TRect Bounds = View->GetBounds();
    // The form expects its own coordinates, so the view's position is added. The class name is
    // needed because the fixture's Click hides the one of the base class.
    TSkinControlTest::Click(At(Bounds.Left + P.X, Bounds.Top + P.Y), At(Bounds.Left + P.X, Bounds.Top + P.Y));
    EXPECT_EQ(Selected(), (std::vector<Integer>{2}));
    EXPECT_EQ(Focused(), 2);
}

TEST_F(PlaylistNavigation, HintsShowOnlyTextsThatDoNotFit)
{
    Storage->BeginUpdate();
    Storage->AddItem(u"/music/a/short.mp3", nullptr, OVIXPlaylistInsert::Append);
    // 80 wide letters are longer than the line, so this text is cut off in the view, while the
    // first one fits.
    Storage->AddItem(u"/music/a/" + UnicodeString(80, u'w') + u".mp3", nullptr, OVIXPlaylistInsert::Append);
    Storage->EndUpdate();
    SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
    Bind();
    TVOZHintData Data;
    View->GetHint(Data, RowPoint(0));
    EXPECT_TRUE(Data.IsEmpty());
    View->GetHint(Data, RowPoint(1));
    EXPECT_EQ(Data.Text, Storage->GetItem(1)->GetDisplayText());
    EXPECT_FALSE(Data.Font.empty());
    const TRect& Line = View->ItemViewInfo()->Line1;
    // The hint's text starts exactly where the cut-off line starts and its box is as high as the
    // row, so it covers the row it completes.
    EXPECT_EQ(Data.TextRect.Left, View->ContentToClient(View->Rows()->GetItem(1)->Origin()).X + Line.Left);
    EXPECT_EQ(Data.Rect.Height(), View->ItemViewInfo()->Height);
    // The second line fits.
    TVOZHintData Second;
    const TRect& Line2 = View->ItemViewInfo()->Line2;
    const TPoint O = View->ContentToClient(View->Rows()->GetItem(1)->Origin());
    View->GetHint(Second, {O.X + Line2.Left + 5, O.Y + (Line2.Top + Line2.Bottom) / 2});
    EXPECT_TRUE(Second.IsEmpty());
}
