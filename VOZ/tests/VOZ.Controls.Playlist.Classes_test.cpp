/*
 * Checks how a playlist view turns a storage of groups and entries into rows, columns, a scroll
 * position and pixels. A typical test fills a storage, may set display flags, and then calls Bind;
 * from there it changes the storage, the resources or the view and reads the result back. Rows
 * carry positions in content coordinates, and the viewport picks the slice that is visible. Column
 * rectangles sit in info objects shared by the rows of one kind, so a test reads one entry layout
 * and one header layout. Tests that touch the playlist controller put its follow mode and active
 * playlist back.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "OVIX.Playlists.Settings.h"

#include "ZOL.MUI.h"
#include "ZOL.Utils.DPIAware.h"

#include "VOZPlaylistViewTestSupport.h"

#include "UI.Messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Google Test takes the suite name from the fixture class, so this empty subclass makes the tests
// run as PlaylistView.* with what the base supplies. A new fixture object is built for each test.
class PlaylistView : public TPlaylistViewTest
{
};

} // namespace

TEST_F(PlaylistView, WithoutAPlaylistItIsBusyAndPaintsOnlyTheBusyMessage)
{
    // The text is written before painting so that the picture has a known message, and the key is
    // deleted at the end so it does not stay behind.
    LangFile()->WriteString(u"MSG", u"73", u"No playlist");
    View->SetStorage(nullptr);
    // Busy has two causes here: no storage at all, and a storage whose BeginUpdate has not yet
    // been matched by EndUpdate.
    EXPECT_TRUE(View->Busy());
    Paint("playlist-busy");
    Bind();
    EXPECT_FALSE(View->Busy());
    Storage->BeginUpdate();
    EXPECT_TRUE(View->Busy());
    Storage->EndUpdate();
    EXPECT_FALSE(View->Busy());
    (void)LangFile()->DeleteKey(u"MSG", u"73");
}

// A search overrides the collapsed state without changing it, which is why clearing the text hides
// the same four entries again.
TEST_F(PlaylistView, CollapsedGroupsShowOnlyTheirHeadersUnlessASearchIsActive)
{
    Fill(3, 4);
    SetFlags(Flag);
    Bind();
    // Three headers plus 3 * 4 entries make 15 rows. Collapsing one group removes its four entries
    // but keeps its header, leaving 11 rows, 8 of them entries.
    ASSERT_EQ(View->Rows()->Count(), 15);
    Storage->SetGroupExpanded(Storage->Groups()->GetItem(1), false);
    EXPECT_EQ(View->Rows()->Count(), 11);
    EXPECT_EQ(RowsOfItems(), 8);
    View->SetSearchString(u"track");
    EXPECT_EQ(RowsOfItems(), 12);
    View->SetSearchString(u"");
    EXPECT_EQ(RowsOfItems(), 8);
}

TEST_F(PlaylistView, AnIntegerSearchAlsoMatchesTheEntryNumber)
{
    Fill(1, 20);
    Bind();
    const auto Matched = [&](const UnicodeString& AText) {
        View->SetSearchString(AText);
        std::vector<Integer> Numbers;
        // Header rows have no item and are skipped. Entry indexes start at 0 while the numbers
        // searched for start at 1, hence the + 1.
        for (Integer I = 0; I < View->Rows()->Count(); ++I)
            if (TOVIXPlaylistItem* Item = View->Rows()->GetItem(I)->Item()) Numbers.push_back(Item->GetIndex() + 1);
        return Numbers;
    };
    // "12" is in the file name of track 12 and is the number of entry 12; "2" is the number of entry 2
    // and in the names of tracks 2, 12 and 20.
    EXPECT_EQ(Matched(u"12"), (std::vector<Integer>{12}));
    EXPECT_EQ(Matched(u"2"), (std::vector<Integer>{2, 12, 20}));
    // "12a" is not an integer, so only the text is compared and entry 12 no longer matches by its
    // number.
    EXPECT_TRUE(Matched(u"12a").empty());
    EXPECT_EQ(Matched(u"album0 track12"), (std::vector<Integer>{12}));
}

TEST_F(PlaylistView, ASearchFocusesAndSelectsTheFirstEntryRowAndNoMatchPaintsTheMessage)
{
    Fill(2, 5);
    Bind();
    View->SetSearchString(u"track3");
    // ASSERT stops the test on a null row, since the next two lines dereference it. With grouping
    // on, row 0 is a header, so the focus has to pass over it to reach an entry.
    ASSERT_NE(View->Navigator()->FocusedRow(), nullptr);
    EXPECT_TRUE(View->Navigator()->FocusedRow()->IsItem());
    EXPECT_TRUE(View->Navigator()->FocusedRow()->IsSelected());
    View->SetSearchString(u"nothing-matches-this");
    EXPECT_EQ(View->Rows()->Count(), 0);
    // With no rows there is no first visible index, and -1 stands for that; callers must not use
    // it as a row index.
    EXPECT_EQ(View->FirstVisibleIndex(), -1);
    LangFile()->WriteString(u"MSG", u"160", u"No file matches the search text in this playlist");
    Paint("playlist-no-match");
    (void)LangFile()->DeleteKey(u"MSG", u"160");
    View->SetSearchString(u"");
    EXPECT_EQ(View->Rows()->Count(), 12);
}

TEST_F(PlaylistView, TheViewportIsClampedAndItsXIsAlwaysZero)
{
    Fill(10, 10);
    Bind();
    Integer Content = 0, Min = 0, Page = 0, Position = 0;
    View->GetScrollInfo(Content, Min, Page, Position);
    // The content must be taller than a page, otherwise the largest valid offset would be 0 and
    // the upper clamp would prove nothing.
    ASSERT_GT(Content, Page);
    View->SetViewport({40, 1000000});
    EXPECT_EQ(View->Viewport(), TPoint(0, Content - Page));
    View->SetViewport({-3, -50});
    EXPECT_EQ(View->Viewport(), TPoint(0, 0));
    // The last row's bottom plus the bottom content offset.
    EXPECT_EQ(Content, View->Rows()->GetItem(View->Rows()->Count() - 1)->Bottom() + 4);
}

TEST_F(PlaylistView, AboveAThousandRowsTheVisibleRangeMatchesAPlainScan)
{
    // One header and 1000 entries give 1001 rows, just past the thousand that the test name speaks
    // of.
    Fill(1, 1000);
    Bind();
    ASSERT_EQ(View->Rows()->Count(), 1001);
    Integer Content = 0, Min = 0, Page = 0, Position = 0;
    View->GetScrollInfo(Content, Min, Page, Position);
    // The offsets cover both ends, a few pixels off the top, and points at or beside the quarter
    // marks. The first visible row found by the view must equal the one from a linear scan at each
    // of them.
    for (const Integer Y : {0, 1, 7, Content / 4 - 1, Content / 4, Content / 2 + 3, Content * 3 / 4, Content - Page}) {
        View->SetViewport({0, Y});
        EXPECT_EQ(View->FirstVisibleIndex(), ScanFirstVisible(View->Viewport().Y)) << Y;
        // The last visible row must start above the lower edge of the page, and the row after it
        // at or below that edge. At the end of the list there may be no next row, so that check
        // depends on GetItem returning null.
        TVOZPlaylistViewItem* Last = View->Rows()->GetItem(View->LastVisibleIndex());
        EXPECT_LT(Last->Origin().Y, View->Viewport().Y + Page);
        if (TVOZPlaylistViewItem* Next = View->Rows()->GetItem(View->LastVisibleIndex() + 1)) {
            EXPECT_GE(Next->Origin().Y, View->Viewport().Y + Page);
        }
    }
}

TEST_F(PlaylistView, TheNumberColumnIsRelaidOutOnlyWhenTheHighestNumberCrossesATen)
{
    Fill(1, 40);
    // Without grouping there are no header rows, so entry N ends at 4 + N * Row, which the scroll
    // arithmetic below relies on.
    SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
    Bind();
    const Integer Row = View->ItemViewInfo()->Height;
    const auto ShowUpTo = [&](Integer ANumber) {
        // The last visible row is entry ANumber.
        Integer Content = 0, Min = 0, Page = 0, Position = 0;
        View->GetScrollInfo(Content, Min, Page, Position);
        // Puts the bottom of entry ANumber on the lower edge of the page. For entry 20 with
        // 30-pixel rows and a 200-pixel page that is 4 + 600 - 200 = 404.
        View->SetViewport({0, 4 + ANumber * Row - Page});
        ASSERT_EQ(View->HighestNumber(), ANumber);
    };
    const auto NumberWidth = [&] { return View->ItemViewInfo()->Number.Width(); };
    const Integer Page = View->GetDisplayArea().Height();
    // Fewer than 20 rows may fit, so that reaching entry 20 really needs scrolling and is not cut
    // off by the clamp at 0.
    ASSERT_LT(Page / Row, 20);
    ShowUpTo(19);
    const Integer Width19 = NumberWidth();
    EXPECT_EQ(Width19, View->Painter()->MeasureNumberText(u"19."));
    ShowUpTo(20);
    EXPECT_EQ(NumberWidth(), Width19);
    ShowUpTo(30);
    EXPECT_EQ(NumberWidth(), View->Painter()->MeasureNumberText(u"30."));
    ShowUpTo(31);
    // At 31 the column still has the width of "30.", because moving within the same ten does not
    // measure the number text again.
    EXPECT_EQ(NumberWidth(), View->Painter()->MeasureNumberText(u"30."));
}

TEST_F(PlaylistView, NineToTenRelaysOutTheNumbers)
{
    Fill(1, 40);
    SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
    // The view is only about two rows high so that entry 9 can be the lowest visible one. In a
    // tall view the offset would be clamped to 0 and higher numbers would already show.
    View->SetBounds(Rect(0, 0, 300, 2 * View->ItemViewInfo()->Height + 8));
    Bind();
    const Integer Row = View->ItemViewInfo()->Height;
    View->SetViewport({0, 4 + 9 * Row - View->GetDisplayArea().Height()});
    ASSERT_EQ(View->HighestNumber(), 9);
    EXPECT_EQ(View->ItemViewInfo()->Number.Width(), View->Painter()->MeasureNumberText(u"9."));
    // Scrolling by exactly one row height raises the highest visible number by one: 9 to 10 gains
    // a digit and widens the column, while 10 to 11 keeps the width.
    View->SetViewport({0, View->Viewport().Y + Row});
    ASSERT_EQ(View->HighestNumber(), 10);
    EXPECT_EQ(View->ItemViewInfo()->Number.Width(), View->Painter()->MeasureNumberText(u"10."));
    View->SetViewport({0, View->Viewport().Y + Row});
    ASSERT_EQ(View->HighestNumber(), 11);
    EXPECT_EQ(View->ItemViewInfo()->Number.Width(), View->Painter()->MeasureNumberText(u"10."));
}

TEST_F(PlaylistView, ExpandButtonsIndentEntriesOnTheirSideAndBit512TakesThemAway)
{
    Fill(2, 2);
    View->Resources()->GetTexture(TVOZPlaylistViewResources::txHeaderExpandButtons)
        ->ImportImage(MakeSolidImage(14, 10, TZOLPixel32{0, 0, 0, 255}).get(), 96);
    Bind();
    // Both pointers are fetched once and read again after every change, so the test relies on the
    // view recalculating these same objects in place.
    TVOZPlaylistViewItemGroupViewInfo* Header = View->GroupViewInfo();
    TVOZPlaylistViewItemViewInfo* Entry = View->ItemViewInfo();
    EXPECT_EQ(Header->ExpandButton.Width(), 14);
    EXPECT_EQ(Header->ExpandButton.Left, 2);
    // The entry indent is the plain 2 pixels plus the 14-pixel button, so 16 on the button's side
    // and 2 on the other. Moving the button swaps the two sides.
    EXPECT_EQ(Entry->Indents.Left, 2 + 14);
    EXPECT_EQ(Entry->Indents.Right, 2);

    View->Resources()->SetHeaderExpandButtonPosition(TOVIXPlaylistHeaderExpandButtonPosition::ebpRight);
    EXPECT_EQ(Header->ExpandButton.Right, Header->Width - 2);
    // Switches are shown: the text ends 3 pixels before the button.
    EXPECT_EQ(Header->Text.Right, Header->ExpandButton.Left - 3);
    EXPECT_EQ(Entry->Indents.Left, 2);
    EXPECT_EQ(Entry->Indents.Right, 2 + 14);

    // The texture is still loaded and the position is still on the right; clearing the flag alone
    // takes the button's width to 0 and drops the extra indent.
    SetFlags(Flag & ~VOZPlaylistDisplay::ExpandButtons);
    EXPECT_EQ(Header->ExpandButton.Width(), 0);
    EXPECT_EQ(Entry->Indents.Left, 2);
    EXPECT_EQ(Entry->Indents.Right, 2);
}

TEST_F(PlaylistView, SettingTheButtonPositionToItsValueCausesNoRelayout)
{
    Bind();
    Integer Changes = 0;
    struct TCounter : TObject
    {
        Integer* Count = nullptr;
        void Changed(TObject*) { ++*Count; }
    } Counter;
    Counter.Count = &Changes;
    // OnChange holds a single handler, so the counter displaces the existing one. It has to be put
    // back before the test ends, because Counter is a local object and the resources would
    // otherwise keep a handler pointing to it.
    TNotifyEvent Saved = View->Resources()->OnChange;
    View->Resources()->OnChange = TNotifyEvent(&Counter, &TCounter::Changed);
    View->Resources()->SetHeaderExpandButtonPosition(TOVIXPlaylistHeaderExpandButtonPosition::ebpLeft);
    // Setting left changes nothing because left is already the value, so the setter must compare
    // before it notifies. Setting right is a real change and notifies exactly once.
    EXPECT_EQ(Changes, 0);
    View->Resources()->SetHeaderExpandButtonPosition(TOVIXPlaylistHeaderExpandButtonPosition::ebpRight);
    EXPECT_EQ(Changes, 1);
    View->Resources()->OnChange = Saved;
}

// Part rectangles of an entry row over display flags, compatibility levels and DPIs.
TEST_F(PlaylistView, EntryPartsFollowTheFlagsTheCompatibilityLevelAndTheDpi)
{
    Fill(2, 3);
    // Only the frame sizes matter to the layout, so the pixels have one colour: switches are 10
    // wide, indicators 8 wide, and a background frame is 60 high.
    View->Resources()->GetTexture(TVOZPlaylistViewResources::txItemSwitches)
        ->ImportImage(MakeFramedImage(10, 10, 2, [](Integer, Integer, Integer) { return TZOLPixel32{0, 0, 0, 255}; }).get(), 96);
    View->Resources()->GetTexture(TVOZPlaylistViewResources::txItemIndicators)
        ->ImportImage(MakeFramedImage(8, 8, 2, [](Integer, Integer, Integer) { return TZOLPixel32{0, 0, 0, 255}; }).get(), 96);
    View->Resources()->GetTexture(TVOZPlaylistViewResources::txItemBackground)
        ->ImportImage(MakeFramedImage(20, 60, 9, [](Integer, Integer, Integer) { return TZOLPixel32{0, 0, 0, 255}; }).get(), 96);
    Bind();
    using enum TVOZCompatibilityMode;
    constexpr Cardinal Base = Flag & ~VOZPlaylistDisplay::Grouped;
    const std::tuple<Cardinal, TVOZCompatibilityMode, Integer> Cases[] = {
        {Base, cmv500, 96},
        {Base, cmv500, 144},
        {Base, cmv300, 96},
        {Base, cmv400, 144},
        {Base & ~VOZPlaylistDisplay::TwoLines, cmv450, 96},
        {Base & ~VOZPlaylistDisplay::TwoLines, cmv300, 144},
        {Base & ~VOZPlaylistDisplay::Switches, cmv500, 96},
        {(Base & ~VOZPlaylistDisplay::Numbers) | VOZPlaylistDisplay::Thumbnails, cmv350, 96},
        {Base & ~(VOZPlaylistDisplay::Switches | VOZPlaylistDisplay::Numbers), cmv500, 144},
    };
    for (const auto& [Flags, Mode, Dpi] : Cases) {
        SCOPED_TRACE(testing::Message() << "flags " << Flags << " mode " << Integer(Mode) << " dpi " << Dpi);
        VOZManager()->Manifest()->SetCompatibilityMode(Mode);
        View->SetTargetDPI(Dpi);
        SetFlags(Flags);
        // Changed() comes after the mode, the DPI and the flags, so the layout read below is
        // worked out with the whole case in place.
        View->Resources()->Changed();
        const auto* E = View->ItemViewInfo();
        const Integer S3 = zoScaleByDpi(3, Dpi);
        const Integer Line = View->Painter()->LineHeight();
        const bool TwoLines = (Flags & VOZPlaylistDisplay::TwoLines) != 0;
        // Size and indents.
        const Integer Content = TwoLines ? 2 * Line : Line;
        const Integer Plain = Content + 2 * zoScaleByDpi(2, Dpi);
        const Integer Frame = zoScaleByDpi(60, Dpi);
        // From cmv500 on, a background frame taller than the text stretches the row, and half of
        // the surplus goes above the text. At 96 DPI with 15-pixel lines, Plain is 34 and Frame
        // 60, so the top indent is 2 + 13 = 15. Older levels ignore the frame height.
        if (Mode >= cmv500 && Frame > Plain) {
            EXPECT_EQ(E->Height, Frame);
            EXPECT_EQ(E->Indents.Top, zoScaleByDpi(2, Dpi) + (Frame - Plain) / 2);
        } else {
            EXPECT_EQ(E->Height, Plain);
        }
        EXPECT_EQ(E->Width, View->Width() - 2 * zoScaleByDpi(4, Dpi));
        // Columns from the left, spaced by 3 scaled pixels.
        const Integer IndicatorMode = E->IndicatorMode;
        // Mode 1 gives the indicator a column of its own, mode 2 puts it under the switch and mode
        // 3 under the number. A single-line row has no space underneath, so it is always mode 1,
        // and with two lines the number wins over the switch.
        EXPECT_EQ(IndicatorMode, !TwoLines                                      ? 1
                                 : (Flags & VOZPlaylistDisplay::Numbers) != 0  ? 3
                                 : (Flags & VOZPlaylistDisplay::Switches) != 0 ? 2
                                                                               : 1);
        // Left is the running edge of the next column. A column that is present moves it to its
        // right side plus the spacing; one that is absent leaves it alone, so the following column
        // closes the gap.
        Integer Left = E->Indents.Left;
        if (IndicatorMode == 1) {
            EXPECT_EQ(E->Indicator.Left, Left);
            EXPECT_EQ(E->Indicator.Width(), zoScaleByDpi(8, Dpi));
            Left = E->Indicator.Right + S3;
        }
        EXPECT_EQ(E->Switch.Left, Left);
        if ((Flags & VOZPlaylistDisplay::Switches) != 0) {
            EXPECT_EQ(E->Switch.Width(), zoScaleByDpi(10, Dpi));
            Left = E->Switch.Right + S3;
        }
        EXPECT_EQ(E->Number.Left, Left);
        if ((Flags & VOZPlaylistDisplay::Numbers) != 0) Left = E->Number.Right + S3;
        // A thumbnail spans both text lines, so it needs the two-line layout as well as its flag;
        // with either one missing its rectangle is empty and takes no space.
        if (TwoLines && (Flags & VOZPlaylistDisplay::Thumbnails) != 0) {
            EXPECT_EQ(E->Thumbnail.Left, Left);
            EXPECT_EQ(E->Thumbnail.Height(), Content);
            Left = E->Thumbnail.Right + S3;
        } else {
            EXPECT_TRUE(E->Thumbnail.IsEmpty());
        }
        EXPECT_EQ(E->Line1.Left, Left);
        EXPECT_EQ(E->Line1.Height(), Line);
        // The right side: duration, then (one line) the spacing and the rating, then the queue.
        EXPECT_EQ(E->Duration.Right, E->Width - E->Indents.Right);
        EXPECT_EQ(E->Line1.Right, E->Queue.Left);
        if (TwoLines) {
            EXPECT_EQ(E->Line2.Left, E->Line1.Left);
            EXPECT_EQ(E->Line2.Top, E->Line1.Bottom);
            EXPECT_EQ(E->Line2.Right, E->Rating.Left);
            if (IndicatorMode == 3) {
                // Centred in the number column: a 20-pixel number and an 8-pixel indicator leave
                // (20 - 8) / 2 = 6 pixels on the left.
                EXPECT_EQ(E->Indicator.Left, E->Number.Left + (E->Number.Width() - E->Indicator.Width()) / 2);
            }
            if (IndicatorMode == 2) {
                EXPECT_EQ(E->Indicator.Left, E->Switch.Left + (E->Switch.Width() - E->Indicator.Width()) / 2);
            }
            // Under the switch or the number, the indicator sits in the second line.
            if (IndicatorMode != 1) {
                EXPECT_GE(E->Indicator.Top, E->Line2.Top);
                EXPECT_LE(E->Indicator.Bottom, E->Line2.Bottom);
            }
        } else {
            EXPECT_TRUE(E->Line2.IsEmpty());
            EXPECT_EQ(E->Rating.Right, E->Duration.Left - S3);
        }
        // Below cmv400 the focus rectangle begins after the switch; from cmv400 on it covers the
        // row from its left edge.
        EXPECT_EQ(E->FocusRect.Left, Mode < cmv400 ? E->Switch.Right : 0);
        EXPECT_EQ(E->FocusRect.Right, E->Width);
    }
    View->SetTargetDPI(96);
}

TEST_F(PlaylistView, HeaderPartsAndHeightFollowTheTexturesAndTheLevel)
{
    Fill(2, 2);
    Bind();
    using enum TVOZCompatibilityMode;
    for (const auto Mode : {cmv300, cmv450, cmv500}) {
        VOZManager()->Manifest()->SetCompatibilityMode(Mode);
        View->Resources()->Changed();
        const auto* H = View->GroupViewInfo();
        const Integer Margin = Mode < cmv500 ? 3 : 0;
        // Levels before cmv500 add 3 pixels under the header content. With a content height of 16
        // the header is 23 high there and 20 at cmv500, while the content spans 2 to 18 in both.
        EXPECT_EQ(H->Height, 2 + 2 + View->Painter()->HeaderContentHeight() + Margin) << Integer(Mode);
        EXPECT_EQ(H->Content, Rect(2, 2, H->Width - 2, H->Height - 2 - Margin));
        // Switches are shown though the texture is empty: a switch of no width and the spacing.
        EXPECT_EQ(H->Switch.Left, 2);
        EXPECT_EQ(H->Switch.Width(), 0);
        EXPECT_EQ(H->Text.Left, H->Switch.Right + 3);
    }
    // The loop ended at cmv500, so this part runs at that level. Loading the texture is enough to
    // update the layout, with no explicit Changed() call.
    View->Resources()->GetTexture(TVOZPlaylistViewResources::txHeaderSwitches)
        ->ImportImage(MakeFramedImage(12, 12, 3, [](Integer, Integer, Integer) { return TZOLPixel32{0, 0, 0, 255}; }).get(), 96);
    const auto* H = View->GroupViewInfo();
    EXPECT_EQ(H->Switch.Width(), 12);
    EXPECT_EQ(H->Text.Left, H->Switch.Right + 3);
    EXPECT_EQ(H->Text.Right, H->Content.Right - 3);
    // The header's content height is at least the switch frame's plus 2.
    EXPECT_GE(View->Painter()->HeaderContentHeight(), 14);
}

TEST_F(PlaylistView, BindingAnotherPlaylistAndBackRestoresTheScrollPosition)
{
    Fill(10, 10);
    Fill(1, 3, Other.get());
    Bind();
    View->SetViewport({0, 321});
    // The offset is read back instead of assuming 321, since the viewport may be clamped.
    const TPoint Kept = View->Viewport();
    ASSERT_GT(Kept.Y, 0);
    View->SetStorage(Other.get());
    EXPECT_EQ(View->Viewport(), TPoint(0, 0));
    View->SetStorage(Storage.get());
    EXPECT_EQ(View->Viewport(), Kept);
    // By now the view has left Other too, and its position counts as stored although it was never
    // scrolled.
    EXPECT_TRUE(Other->ViewportStored);
}

TEST_F(PlaylistView, WithoutAStoredPositionThePlayingEntryIsShownWithARowMargin)
{
    Fill(10, 10);
    // The playing index is set before Bind because binding is what picks the first scroll
    // position.
    Storage->SetPlayingIndex(80);
    Bind();
    TVOZPlaylistViewItem* Row = View->Rows()->FindByData(Storage->GetItem(80));
    ASSERT_NE(Row, nullptr);
    const Integer Bottom = View->Viewport().Y + View->GetDisplayArea().Height();
    // The row does not touch the lower edge: one entry height stays free beneath it.
    EXPECT_EQ(Row->Bounds().Bottom, Bottom - View->ItemViewInfo()->Height);
}

TEST_F(PlaylistView, StorageChangesMoveTheFocusAndMakeItVisible)
{
    Fill(10, 10);
    Bind();
    Storage->SetFocusedObject(Storage->GetItem(95));
    TVOZPlaylistViewItem* Row = View->Navigator()->FocusedRow();
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->Data(), Storage->GetItem(95));
    // Moving the focus alone does not scroll. Only the MakeVisible change brings the row into the
    // page.
    EXPECT_EQ(View->Viewport().Y, 0);
    Storage->Changed(OVIXPlaylistChange::MakeVisible);
    EXPECT_GE(View->Viewport().Y + View->GetDisplayArea().Height(), Row->Bounds().Bottom);
}

TEST_F(PlaylistView, TheDisplayMappingAnswersTheRowObjectOfAnIndex)
{
    Fill(2, 3);
    Bind();
    Storage->SetGroupExpanded(Storage->Groups()->GetItem(0), false);
    // Entry 1 is hidden in the collapsed group 0, so the group itself answers for it. Entry 4 is
    // in the open group 1 and answers for itself.
    EXPECT_EQ(View->GetDisplayObject(1), Storage->Groups()->GetItem(0));
    EXPECT_EQ(View->GetDisplayObject(4), Storage->GetItem(4));
    // Binding installs this handler in the storage, and the storage asks it for focus candidates
    // by entry index. Switching to another storage must clear it, or the old one would keep asking
    // a view that shows a different list.
    ASSERT_TRUE(Storage->OnGetFocusCandidate);
    EXPECT_EQ(Storage->OnGetFocusCandidate(4), Storage->GetItem(4));
    View->SetSearchString(u"track3");
    // Entries 2 and 5 have rows: 3 maps forward to 5, and past the last match back to it.
    EXPECT_EQ(View->GetDisplayObject(3), Storage->GetItem(5));
    EXPECT_EQ(View->GetDisplayObject(0), Storage->GetItem(2));
    View->SetStorage(Other.get());
    EXPECT_FALSE(Storage->OnGetFocusCandidate);
}

TEST_F(PlaylistView, LineScrollsMoveByTheFirstVisibleRow)
{
    Fill(10, 10);
    Bind();
    const Integer Header = View->GroupViewInfo()->Height;
    // The form hands its scroll messages to the item under the pointer.
    VOZGlobalState()->SetHoveredItem(View);
    EXPECT_EQ(Form->Perform(WM_VSCROLL, SB_LINEDOWN, 0), 0);
    // From the top: to the first row's bottom (the header under the content offset).
    EXPECT_EQ(View->Viewport().Y, 4 + Header);
    EXPECT_TRUE(View->ScrollMessage(WM_VSCROLL, SB_LINEDOWN));
    EXPECT_EQ(View->Viewport().Y, 4 + Header + View->ItemViewInfo()->Height);
    // Stops 5 pixels inside a row, so line up has to return to that row's top edge and not go a
    // full row back.
    View->SetViewport({0, View->Viewport().Y + 5});
    EXPECT_TRUE(View->ScrollMessage(WM_VSCROLL, SB_LINEUP));
    EXPECT_EQ(View->Viewport().Y, 4 + Header + View->ItemViewInfo()->Height);
    // SB_LINEDOWN + 1 is SB_PAGEUP, a request the view does not handle, which it reports by
    // returning false.
    EXPECT_FALSE(View->ScrollMessage(WM_VSCROLL, SB_LINEDOWN + 1));
}

TEST_F(PlaylistView, FollowModesDecideWhetherThePlayingEntryIsShown)
{
    TOVIXPlaylistController* Controller = PlaylistController();
    // The controller's mode and active playlist are kept here because the test changes both and
    // restores them below.
    const Integer SavedMode = Controller->FollowMode;
    TOVIXPlaylistStorage* Saved = Controller->ActiveStorage();
    TOVIXPlaylistStorage* A = Controller->NewPlaylist(u"A", false);
    TOVIXPlaylistStorage* B = Controller->NewPlaylist(u"B", false);
    Fill(1, 3, A);
    Fill(1, 3, B);
    B->SetPlayingIndex(1);
    Controller->SetPlayingStorage(B);
    for (const auto& [Mode, Follows] : {std::pair{1, false}, std::pair{2, true}, std::pair{0, true}}) {
        // A is made active again on each pass, since a following mode leaves B active and would
        // make the next check pass by itself.
        Controller->SetActiveStorage(A);
        Controller->FollowMode = Mode;
        View->ControllerChanged(4);
        EXPECT_EQ(Controller->ActiveStorage() == B, Follows) << Mode;
    }
    // The view follows the active playlist.
    EXPECT_EQ(View->Storage(), B);
    Controller->FollowMode = SavedMode;
    Controller->SetActiveStorage(Saved);
    // The view lets go of its storage, and the former playlist is active again, before A and B are
    // closed, so neither still refers to a playlist being closed.
    View->SetStorage(nullptr);
    Controller->CloseStorage(A, TOVIXPlaylistController::CloseDeletingFile);
    Controller->CloseStorage(B, TOVIXPlaylistController::CloseDeletingFile);
}

TEST_F(PlaylistView, PaintsGroupedTwoLineRows)
{
    Fill(3, 4);
    Storage->SetPlayingIndex(2);
    // The selected entry is not the playing one, so the colour sampled below comes from the
    // selection alone.
    Storage->GetItem(1)->SetSelected(true);
    Bind();
    Paint("playlist-rows");
    // The selected entry is filled with the selected colour (#A6CAF0) in its focus rectangle.
    TVOZPlaylistViewItem* Row = View->Rows()->FindByData(Storage->GetItem(1));
    ASSERT_NE(Row, nullptr);
    // Row bounds are content coordinates and must be converted before they can address a painted
    // pixel. One pixel in from the corner lies inside the fill.
    const TPoint P = View->ContentToClient(Row->Bounds().TopLeft());
    const TZOLPixel32 Pixel = At({P.X + 1, P.Y + 1});
    EXPECT_EQ(Pixel.R, 0xA6);
    EXPECT_EQ(Pixel.G, 0xCA);
    EXPECT_EQ(Pixel.B, 0xF0);
    // Outside the rows: the background colour #AAAAAA.
    EXPECT_EQ(At({1, 1}).R, 0xAA);
}
