/*
 * Checks dragging in a playlist view: entries moved or copied inside the list, files going out to
 * and coming in from another program, and the rubber band that selects rows. Some tests call the
 * navigator and DragOver directly and read the drag helper's state after each step. Others inject
 * mouse and key events through the null backend, so that the path from press to drop runs as a
 * whole. The fixture adds a file manager and a folder of real files to the shared view test class.
 * Entries and flags are set before Bind, and row points are read after it.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZPlaylistViewTestSupport.h"

#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.UI.DropTarget.h"

#include "OS.Files.h"
#include "UI.DragDrop.h"
#include "UI.Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using enum TShiftStateItem;
using THelper = TVOZPlaylistViewDragDropHelper;

class PlaylistDragDrop : public TPlaylistViewTest
{
protected:
    void SetUp() override
    {
        TPlaylistViewTest::SetUp();
        TOVIXFileManager::Initialize();
        // The files the tests put into the folder all end in .mp3, so this one registered format
        // covers them.
        FileManager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        Folder = std::filesystem::temp_directory_path() / ("plv-drag-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override
    {
        // The event holds a pointer to this fixture, so it is cleared while the view still exists
        // and before the base class tears things down.
        View->OnGetDropToIndex = nullptr;
        TPlaylistViewTest::TearDown();
        TOVIXFileManager::Finalize();
        std::filesystem::remove_all(Folder);
    }
    // Ungrouped, or in groups of APerGroup.
    void Flat(Integer ACount)
    {
        // One group of ACount entries, shown without its header: row N is then playlist entry N,
        // and the tests use one number for both.
        Fill(1, ACount);
        SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
        Bind();
    }
    // A real file of the folder, by its absolute name.
    UnicodeString Put(const std::string& AName)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its name is handed out.
        std::ofstream(Folder / AName) << "x";
        return UTF8ToString((Folder / AName).string());
    }
    [[nodiscard]] std::vector<UnicodeString> Names(TOVIXPlaylistStorage* AStorage = nullptr) const
    {
        TOVIXPlaylistStorage* S = AStorage ? AStorage : Storage.get();
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < S->GetCount(); ++I) {
            const UnicodeString Name = S->GetItem(I)->GetFileName();
            // Keeps what follows the last slash: "/music/album0/track1.mp3" gives "track1.mp3".
            // Without a slash rfind returns npos, which wraps to 0 when 1 is added, and the whole
            // name stays.
            Result.push_back(Name.substr(Name.rfind(u'/') + 1));
        }
        return Result;
    }
    [[nodiscard]] std::vector<Integer> Selected() const
    {
        std::vector<Integer> Result;
        for (Integer I = 0; I < Storage->GetCount(); ++I)
            if (Storage->GetItem(I)->IsSelected()) Result.push_back(I);
        return Result;
    }
    [[nodiscard]] THelper* Drag() const { return View->Navigator()->DragDrop(); }
    // The client point in the upper or lower half of a row, away from its switch and rating.
    [[nodiscard]] TPoint RowPoint(Integer ARow, bool ALower = false) const
    {
        TVOZPlaylistViewItem* Row = View->Rows()->GetItem(ARow);
        const TPoint P = View->ContentToClient(Row->Origin());
        const Integer H = Row->ViewInfo()->Height;
        // Two pixels inside the edge keep the point in this row and clearly in one half. In a row
        // 30 pixels high the offsets are 2 and 28.
        return {P.X + 80, P.Y + (ALower ? H - 2 : 2)};
    }
    [[nodiscard]] TPoint Screen(const TPoint& AClient) const { return View->ClientToScreen(AClient); }
    // A left press at AFrom, moves through APath (client points) and the release at its end, injected.
    void DragThrough(const TPoint& AFrom, const std::vector<TPoint>& APath, Word AKeyAtDrop = 0)
    {
        Null->MouseMove(Screen(AFrom));
        Null->MouseDown(TMouseButton::mbLeft, Screen(AFrom));
        for (const TPoint& P : APath)
            Null->MouseMove(Screen(P));
        if (AKeyAtDrop) Null->KeyDown(AKeyAtDrop);
        Null->MouseMove(Screen(APath.back()));
        Null->MouseUp(TMouseButton::mbLeft, Screen(APath.back()));
        if (AKeyAtDrop) Null->KeyUp(AKeyAtDrop);
        PumpMessages();
    }
    // Over a point while the drag of this view's pressed row runs.
    void Over(const TPoint& P, TShiftState AKeys = {})
    {
        TZOLDropAction Effect = TZOLDropAction::daCopy;
        // Starts as false, so the expectation below holds only if DragOver itself accepts the
        // point.
        bool Accept = false;
        View->DragOver(nullptr, AKeys, P, Effect, Accept);
        EXPECT_TRUE(Accept);
    }
    // A press on a row as the navigator gets it.
    void PressRow(Integer ARow, TShiftState AShift = {})
    {
        View->Navigator()->MouseDown(TMouseButton::mbLeft, AShift, RowPoint(ARow));
    }
    // Answers the view's question where dropped files should go and counts how often it is asked.
    // The last argument is left as it came.
    void CountDropQuestions(TZOLDropTarget*, const TPoint&, TOVIXPlaylistDropToPosition& APosition, bool&)
    {
        ++DropQuestions;
        APosition = AnswerPosition;
    }
    // Changes the answer but does not reset DropQuestions, so the count runs on over several calls
    // in one test.
    void UseDropAnswer(TOVIXPlaylistDropToPosition APosition)
    {
        AnswerPosition = APosition;
        View->OnGetDropToIndex = TVOZPlaylistViewDropToPositionEvent(this, &PlaylistDragDrop::CountDropQuestions);
    }
    // Waits for entries that arrive some time after the drop. It gives up after 500 rounds of 2
    // ms, about a second, without reporting a failure; the caller's check of the names then shows
    // what is missing.
    void PumpUntilCount(TOVIXPlaylistStorage* AStorage, Integer ACount)
    {
        for (Integer I = 0; I < 500 && AStorage->GetCount() != ACount; ++I) {
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::filesystem::path Folder;
    Integer DropQuestions = 0;
    TOVIXPlaylistDropToPosition AnswerPosition = TOVIXPlaylistDropToPosition::dtpBottom;
};

// A drag started by the test's own call, so that the drop rules see a running internal drag.
struct TInternalDrag
{
    explicit TInternalDrag(THelper* AHelper) : Helper(AHelper) { Helper->DragStart(); }
    ~TInternalDrag() { Helper->DragFinish({}, {}); }
    THelper* Helper;
};

} // namespace

// Shift decides at the press that the drag is a rubber band. The first move turns the press into a
// drag, and the selection is read after a second move one pixel further down.
TEST_F(PlaylistDragDrop, AShiftPressSelectsByRectangle)
{
    Flat(8);
    const TPoint From = RowPoint(1);
    View->Navigator()->MouseDown(TMouseButton::mbLeft, {ssShift}, From);
    EXPECT_TRUE(Drag()->RubberBand());
    View->Navigator()->MouseMove({ssLeft}, {From.X + 20, RowPoint(4).Y});
    EXPECT_EQ(Drag()->State(), THelper::dsDragging);
    View->Navigator()->MouseMove({ssLeft}, {From.X + 20, RowPoint(4).Y + 1});
    EXPECT_EQ(Selected(), (std::vector<Integer>{1, 2, 3, 4}));
    EXPECT_FALSE(View->SelectionRect().IsEmpty());
    // The band shows in its colour over the rows it spans.
    View->Resources()->GetColor(TVOZPlaylistViewResources::clSelectionRect)->SetValue(TAlphaColor(0xFFFF0000));
    Paint("playlist-rubber-band");
    // The band is about 20 pixels wide, from the press column to the pointer. Its centre lies 10
    // pixels in, so a point 40 pixels to the right of that is some 30 pixels outside the band.
    const TPoint Inside = View->ContentToClient(View->SelectionRect().CenterPoint());
    EXPECT_NE(At(Inside), At({Inside.X + 40, Inside.Y}));
    // Sideways out of the rows the band goes on by the press point's column.
    View->Navigator()->MouseMove({ssLeft}, {View->GetClientRect().Right + 30, RowPoint(5).Y});
    EXPECT_EQ(Selected(), (std::vector<Integer>{1, 2, 3, 4, 5}));
    // The release clears the band's rectangle and brings the helper back to idle, ready for the
    // plain press below.
    View->Navigator()->MouseUp(TMouseButton::mbLeft, {}, RowPoint(4));
    EXPECT_TRUE(View->SelectionRect().IsEmpty());
    EXPECT_EQ(Drag()->State(), THelper::dsIdle);
    // A plain press in the middle of a row is no rubber band.
    PressRow(2);
    EXPECT_FALSE(Drag()->RubberBand());
    EXPECT_EQ(Drag()->State(), THelper::dsPressed);
}

TEST_F(PlaylistDragDrop, TheDropMarkFollowsTheRowHalvesAndSkipsTheDraggedEntry)
{
    Flat(5);
    PressRow(2);
    Over(RowPoint(2));
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpNone) << "over the dragged entry itself";
    Over(RowPoint(2), {ssCtrl});
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpAbove) << "Ctrl copies, so its own row takes it";
    EXPECT_EQ(Drag()->DropIndex(), 2);
    // The upper half of row 3 means insertion at index 3. Entry 2 ends exactly there, so the drop
    // would change nothing and no mark is shown.
    Over(RowPoint(3));
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpNone) << "right after the dragged entry";
    // The lower half of row 4 gives index 4 + 1 = 5, one past the last entry, while the target
    // stays the entry the mark is drawn at.
    Over(RowPoint(4, true));
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpBelow);
    EXPECT_EQ(Drag()->DropIndex(), 5);
    EXPECT_EQ(Drag()->DropTarget(), Storage->GetItem(4));
    // The mark: a band of 2 pixels at the row's bottom in the entries' text colour.
    Paint("playlist-drop-mark");
    const TRect Row4 = View->Rows()->GetItem(4)->Bounds();
    // The last pixel line of the row. Four pixels higher lies outside the mark; one pixel higher,
    // at another column, must still have its colour, which shows both its thickness and its width.
    const Integer MarkY = View->ContentToClient({0, Row4.Bottom - 1}).Y;
    EXPECT_NE(At({150, MarkY}), At({150, MarkY - 4}));
    EXPECT_EQ(At({150, MarkY}), At({20, MarkY - 1}));
    // Under the last row: below the last entry.
    Over({80, View->ContentToClient({0, View->Rows()->GetItem(4)->Bottom()}).Y + 20});
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpBelow);
    EXPECT_EQ(Drag()->DropTarget(), Storage->GetItem(4));
    View->DragLeave(nullptr);
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpNone);
}

TEST_F(PlaylistDragDrop, WithGroupDragDropAnEntryStaysInsideItsGroup)
{
    Fill(3, 3);
    SetFlags(Flag | VOZPlaylistDisplay::GroupDragDrop);
    Bind();
    // Rows: header A, 3 entries, header B, 3 entries, header C, 3 entries.
    ASSERT_EQ(View->Rows()->Count(), 12);
    PressRow(2);
    const TInternalDrag Running(Drag());
    // Row 6 is the second entry of group B, playlist index 4. The dragged entry belongs to group
    // A, indexes 0 to 2, so the drop is held at A's end: below entry 2, index 3.
    Over(RowPoint(6));
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpBelow);
    EXPECT_EQ(Drag()->DropIndex(), 3);
    EXPECT_EQ(Drag()->DropTarget(), Storage->GetItem(2));
    // With Ctrl the groups do not hold it.
    Over(RowPoint(6), {ssCtrl});
    EXPECT_EQ(Drag()->DropIndex(), 4);
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpAbove);
}

// The halves are those of the whole group, not of the row under the pointer. Row 5 is B's first
// entry and still counts as its upper half, so the target is the group itself and the index that
// of its first entry, 3. Row 7, its last entry, gives the index after the group, 6.
TEST_F(PlaylistDragDrop, AHeaderDragMovesWholeGroupsBeforeOrAfterAnother)
{
    Fill(2, 3);
    SetFlags((Flag | VOZPlaylistDisplay::GroupDragDrop) & ~VOZPlaylistDisplay::TwoLines);
    Bind();
    // Rows: header A, 3 entries, header B, 3 entries.
    PressRow(0);
    const TInternalDrag Running(Drag());
    TOVIXPlaylistGroup* B = Storage->GetItem(3)->Group();
    Over(RowPoint(7));
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpBelow) << "the lower half of group B";
    EXPECT_EQ(Drag()->DropIndex(), 6);
    EXPECT_EQ(Drag()->DropTarget(), Storage->GetItem(5));
    Over(RowPoint(5));
    EXPECT_EQ(Drag()->DropPosition(), THelper::dpAbove) << "the upper half of group B";
    EXPECT_EQ(Drag()->DropTarget(), B);
    EXPECT_EQ(Drag()->DropIndex(), 3);
}

TEST_F(PlaylistDragDrop, DraggingAnEntryDownMovesItInsideThePlaylist)
{
    Flat(5);
    // The lower half of row 3 means insertion at index 4, counted with the dragged entry still in
    // place. Once it has left index 0 the others move up, and it ends at index 3.
    DragThrough(RowPoint(0), {RowPoint(1), RowPoint(2), RowPoint(3, true)});
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"track2.mp3", u"track3.mp3", u"track4.mp3", u"track1.mp3",
                                                   u"track5.mp3"}));
    EXPECT_FALSE(InternalDragActive());
    EXPECT_EQ(Drag()->State(), THelper::dsIdle);
    // The drag source is kept in the controller, outside the view, so it must be cleared there too
    // when the drag ends.
    EXPECT_EQ(PlaylistController()->DragSource.get(), nullptr);
}

TEST_F(PlaylistDragDrop, ShiftAtAnInternalDropMovesWithoutDeleting)
{
    Flat(4);
    // Insertion at index 3 puts entry 0 at index 2. All four entries remain, unlike after a drop
    // in another program, where Shift removes them.
    DragThrough(RowPoint(0), {RowPoint(1), RowPoint(2, true)}, VK_LSHIFT);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"track2.mp3", u"track3.mp3", u"track1.mp3", u"track4.mp3"}));
}

TEST_F(PlaylistDragDrop, CtrlAtTheDropAddsTheDraggedFilesAsNewEntries)
{
    Storage->AddItem(Put("a.mp3"), nullptr, OVIXPlaylistInsert::Append);
    Storage->AddItem(Put("b.mp3"), nullptr, OVIXPlaylistInsert::Append);
    SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
    Bind();
    // At the drop mark (above the second row) when the skin says so.
    UseDropAnswer(TOVIXPlaylistDropToPosition::dtpCurrent);
    // The path ends in the upper half of row 1, so the mark stands at index 1 and the copy of
    // a.mp3 lands between the two entries.
    DragThrough(RowPoint(0), {RowPoint(1, true), RowPoint(1)}, VK_LCONTROL);
    PumpUntilCount(Storage.get(), 3);
    // The question comes once, at the drop, and not with each move.
    EXPECT_EQ(DropQuestions, 1);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"a.mp3", u"a.mp3", u"b.mp3"}));
    // At the top.
    UseDropAnswer(TOVIXPlaylistDropToPosition::dtpTop);
    View->Navigator()->Select(View->Rows()->GetItem(2), 3);
    // The mark ends below row 1, yet the copy of b.mp3 goes to index 0: the handler's answer
    // decides, not the mark.
    DragThrough(RowPoint(2), {RowPoint(1), RowPoint(1, true)}, VK_LCONTROL);
    PumpUntilCount(Storage.get(), 4);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"b.mp3", u"a.mp3", u"a.mp3", u"b.mp3"}));
}

TEST_F(PlaylistDragDrop, FilesDroppedOnAnEmptyPlaylistGoToTheEndWithoutAsking)
{
    Bind();
    UseDropAnswer(TOVIXPlaylistDropToPosition::dtpTop);
    // Three lines in the form of a URI list, but just the first names a local file. The relative
    // name and the ftp address must be left out without spoiling the rest.
    const std::string Uri = "file://" + UTF8Encode(Put("c.mp3")) + "\r\nrelative.mp3\r\nftp://host/x.mp3\r\n";
    Null->OtherProgramDragTo(Screen({150, 100}), DROPEFFECT_COPY, {{"text/uri-list", Uri}});
    PumpMessages();
    Null->OtherProgramDrop();
    PumpMessages();
    PumpUntilCount(Storage.get(), 1);
    // The handler would have answered with the top. An empty list has one possible place, so it is
    // not consulted.
    EXPECT_EQ(DropQuestions, 0);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"c.mp3"}));
}

TEST_F(PlaylistDragDrop, ADropIntoASecondViewDuringTheDragChangesNothing)
{
    Flat(3);
    // Makes room for the second view, which starts at 150 in the same container. The layout pass
    // further down must run before a point inside it can be converted.
    View->PlaceInfo()->Size()->SetValue(TSize{150, 200});
    auto* Second = NewControl<TVOZPlaylistView>(Container, {150, 0, 0, 0}, {150, 200});
    Second->SetStorage(Other.get());
    Form->UpdateLayoutBounds();
    PumpMessages();
    // DragThrough takes points in the first view's client coordinates, so the point goes from the
    // second view to the screen and back.
    const TPoint InSecond = View->ScreenToClient(Second->ClientToScreen({60, 60}));
    DragThrough(RowPoint(0), {RowPoint(1), InSecond});
    PumpMessages();
    EXPECT_EQ(Other->GetCount(), 0);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"track1.mp3", u"track2.mp3", u"track3.mp3"}));
    // Lets go of the second storage before the fixture is torn down.
    Second->SetStorage(nullptr);
}

TEST_F(PlaylistDragDrop, ADragOutOffersTheFilesAndShiftAtTheDropDeletesTheEntries)
{
    Storage->AddItem(Put("a.mp3"), nullptr, OVIXPlaylistInsert::Append);
    Storage->AddItem(Put("b.mp3"), nullptr, OVIXPlaylistInsert::Append);
    Storage->AddItem(Put("c.mp3"), nullptr, OVIXPlaylistInsert::Append);
    SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
    Bind();
    View->Navigator()->SelectRange(View->Rows()->GetItem(0), View->Rows()->GetItem(1), true, true);
    Null->SetOtherProgramWindow(Bounds(600, 600, 200, 200), DROPEFFECT_COPY);
    // The middle of the other program's window, which spans 600 to 800 on both axes of the screen.
    const TPoint Out = View->ScreenToClient({700, 700});
    // A plain drop copies; the entries stay.
    DragThrough(RowPoint(0), {RowPoint(2), Out});
    const TNullBackend::TDropSeen& Seen = Null->OtherProgramSaw();
    ASSERT_TRUE(Seen.Dropped);
    EXPECT_NE(std::ranges::find(Seen.Offered, std::string("text/uri-list")), Seen.Offered.end());
    const auto Uris = std::ranges::find_if(Seen.Data, [](const auto& T) { return T.first == "text/uri-list"; });
    ASSERT_NE(Uris, Seen.Data.end());
    EXPECT_NE(Uris->second.find("a.mp3"), std::string::npos);
    EXPECT_NE(Uris->second.find("b.mp3"), std::string::npos);
    EXPECT_EQ(Uris->second.find("c.mp3"), std::string::npos);
    EXPECT_EQ(Storage->GetCount(), 3);
    // Shift held at the drop (not at the start) takes the entries out of the playlist. The press is
    // elsewhere than the first one, which would make a double click.
    View->Navigator()->SelectRange(View->Rows()->GetItem(0), View->Rows()->GetItem(1), true, true);
    DragThrough(RowPoint(1), {RowPoint(2), Out}, VK_LSHIFT);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"c.mp3"}));
    EXPECT_FALSE(InternalDragActive());
}

TEST_F(PlaylistDragDrop, TheRubberBandScrollsWhileThePointerRestsAtTheBottomEdge)
{
    // Timers follow a clock that the test moves on by Wait, so the 20 rounds of 20 below stand for
    // the same scrolling time on each run.
    UseVirtualTimerClock(true);
    Flat(40);
    const TPoint From = RowPoint(1);
    const TPoint Edge{From.X + 20, View->GetDisplayArea().Bottom - 2};
    Null->KeyDown(VK_LSHIFT);
    Null->MouseMove(Screen(From));
    Null->MouseDown(TMouseButton::mbLeft, Screen(From));
    // Shift is needed at the press alone; the band goes on after the key is up.
    Null->KeyUp(VK_LSHIFT);
    Null->MouseMove(Screen({From.X + 20, From.Y + 4}));
    Null->MouseMove(Screen(Edge));
    PumpMessages();
    ASSERT_EQ(Drag()->State(), THelper::dsDragging);
    // No mouse event is sent here: the scrolling has to go on by the timer while the pointer
    // rests.
    for (Integer I = 0; I < 20; ++I)
        Wait(20);
    const Integer Scrolled = View->Viewport().Y;
    EXPECT_GT(Scrolled, 0);
    EXPECT_GT(Selected().size(), size_t(10)) << "the band follows the scrolled rows";
    // Away from the edge the scrolling stops.
    Null->MouseMove(Screen({From.X + 20, 100}));
    PumpMessages();
    const Integer Rested = View->Viewport().Y;
    for (Integer I = 0; I < 20; ++I)
        Wait(20);
    EXPECT_EQ(View->Viewport().Y, Rested);
    Null->MouseUp(TMouseButton::mbLeft, Screen({From.X + 20, 100}));
    PumpMessages();
    EXPECT_EQ(Drag()->State(), THelper::dsIdle);
    EXPECT_TRUE(View->SelectionRect().IsEmpty());
}
