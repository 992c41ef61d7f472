/*
 * Tests the grouping tree view and its alphabetic index bar on top of a real controller and
 * storage. Tracks go into the test provider before Bind, the controller groups them, and the view
 * shows the groups as rows that tests read back as one string. In the other direction, focus
 * changes, keys and clicks on the view must arrive as the controller's filter, letter or undo. The
 * view keeps its expanded rows, focus and scroll position in the controller's bookmarks, which
 * some tests alter byte by byte. The clock is virtual, so clicks and repeats are timed by moving
 * it.
 */
#include "JEB.UI.Views.GroupingTree.h"
#include "JEBTestProvider.h"
#include "JEBViewTest.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.Streams.h"

#include "RTL.Conversions.h"
#include "UI.Forms.h"
#include "UI.Input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tracks grouped by genre and title, or by folder.
class TViewStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TViewStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;

    Cardinal GetFeatures() const override { return jebsfBookmarks | jebsfPresetOnDemand | jebsfGroupSettings; }
    Integer UpdateRows(TJEBDataTable*, const Variant&, const TJEBFields*) override { return 0; }
    TJEBTestProvider* Provider() const { return static_cast<TJEBTestProvider*>(DataProvider()); }
    TJEBField* F(UnicodeStringView AName) const { return Provider()->Field(AName); }

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        Result->Field(u"Genre")->SetFlags(jebffGroupable | jebffFilterByValues);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        // The first preset is the one tests start with; the folder test picks the second by its
        // index.
        GroupingTreePresets()->AddStandard({F(u"Genre"), F(u"Title")}, u"Genres", jebgpfBuiltIn);
        GroupingTreePresets()->AddStandard({F(u"FileName")}, u"Folders", jebgpfBuiltIn);
    }
};

using TValueCell = TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo;
using TScroller = TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo;

class GroupingTreeView : public TJEBViewTest<TJEBGroupingTreeViewSubClass, TViewStorage>
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The view gets 200 by 360 pixels. SetWidth later changes only its right edge.
        Open({320, 420}, Rect(10, 10, 210, 370));
    }

    void Track(const UnicodeString& AGenre, const UnicodeString& ATitle, const UnicodeString& AFile = u"")
    {
        // Each track gets a new ID and, unless a file is given, a path made from it. An empty
        // genre is stored as an unset value, which yields the group without a name.
        FStorage->Provider()->AddRow({{u"ID", ++FLastID},
                                      {u"Genre", AGenre.empty() ? Variant() : Variant(AGenre)},
                                      {u"Title", ATitle},
                                      {u"FileName", AFile.empty() ? u"/x/" + IntToStr(FLastID) + u".mp3" : AFile}});
    }
    // Genres with a first letter each, "!" for "(Bonus)" and the empty one.
    void GenreLibrary()
    {
        // "Beatles" and "beck" share a letter despite their case, "Café" tests accents, and
        // "(Bonus)" begins with no letter. Two tracks each give every named genre the children
        // "one" and "two".
        for (const char16_t* Genre : {u"Abba", u"Beatles", u"beck", u"(Bonus)", u"Café", u"Jazz"}) {
            Track(Genre, u"one");
            Track(Genre, u"two");
        }
        Track(u"", u"Nameless");
    }
    // Genres of ALetters different first letters.
    void LetterLibrary(Integer ALetters)
    {
        // Names run from "A-side" upwards, so more than 26 would leave the alphabet.
        for (Integer I = 0; I < ALetters; ++I)
            Track(UnicodeString(1, Char(u'A' + I)) + u"-side", u"t");
    }
    void Wait(Cardinal AMs)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMs);
        PumpMessages();
    }

    // Joins the visible rows with single spaces. A row with empty text therefore shows as two
    // spaces in a row, which is how the nameless genre appears after "(ALL)" in the expected
    // strings.
    [[nodiscard]] std::string RowsText() const
    {
        std::string Text;
        TZOLTreeListNodeList* Rows = Engine->AbsoluteVisibleNodes();
        for (Integer I = 0; I < Rows->Count(); ++I)
            Text += (I ? " " : "") + UTF8Encode(Rows->Items(I)->GetValue(0));
        return Text;
    }
    // Finds visible rows only, so the parents must be expanded first, and gives null if there is
    // none. Of several rows with the same text, such as "(ALL)", it returns the topmost.
    [[nodiscard]] TJEBGroupingTreeViewNode* Row(const UnicodeString& AText) const
    {
        TZOLTreeListNodeList* Rows = Engine->AbsoluteVisibleNodes();
        for (Integer I = 0; I < Rows->Count(); ++I)
            if (Rows->Items(I)->GetValue(0) == AText) return static_cast<TJEBGroupingTreeViewNode*>(Rows->Items(I));
        return nullptr;
    }
    void Focus(const UnicodeString& AText)
    {
        TJEBGroupingTreeViewNode* Node = Row(AText);
        // Returns from this helper only; the test is marked as failed and goes on with the old
        // focus.
        ASSERT_NE(Node, nullptr) << UTF8Encode(AText);
        Engine->SetFocusedNode(Node);
        Settle();
    }
    void Key(Word AKey, TShiftState AShift = {})
    {
        Engine->KeyDown(AKey, AShift);
        Engine->KeyUp(AKey, AShift);
        Settle();
    }
    void Click(TPoint P)
    {
        // Puts a second between this press and the one before, so that two clicks in a row are not
        // taken for a double click.
        Wait(1000);
        Engine->MouseDown(TMouseButton::mbLeft, {}, P);
        Engine->MouseUp(TMouseButton::mbLeft, {}, P);
        Settle();
    }

    [[nodiscard]] TJEBGroupingTreeViewAlphabeticIndexViewInfo* Bar() const { return Engine->AlphabeticIndex(); }
    // The cast is valid for indexes below CellCount() - 2; the last two cells are the scroll
    // buttons, of another type.
    [[nodiscard]] TValueCell* Cell(Integer AIndex) const { return static_cast<TValueCell*>(Bar()->Cells(AIndex)); }
    [[nodiscard]] TValueCell* LetterCell(Char ALetter) const
    {
        for (Integer I = 0; I < Bar()->CellCount() - 2; ++I)
            if (Cell(I)->Value() == ALetter) return Cell(I);
        return nullptr;
    }
    // The bar's width that fits AUnits cells and their gaps in a row, and a few pixels.
    [[nodiscard]] Integer BarWidthFor(Integer AUnits) const
    {
        // Five units are five cells, four gaps, 4 pixels for the bar's side offsets of 2 each, and
        // 3 spare pixels. The spare ones are too few for another cell, which is at least 10 wide.
        // The star counts as two units.
        const Integer Size = Bar()->CellSize(), Indent = Bar()->Indent();
        return AUnits * Size + (AUnits - 1) * Indent + 4 + 3;
    }
    void SetWidth(Integer AWidth)
    {
        Host->SetBoundsRect(Rect(10, 10, 10 + AWidth, 370));
        PumpMessages();
    }
    [[nodiscard]] TZOLHitTestInfo* HitAt(TPoint P) const
    {
        // The result belongs to the view and describes the point tested last, so read it before
        // testing another.
        Engine->UpdateHitTest(P, {}, false);
        return Engine->HitTest();
    }

    Integer FLastID = 0;
};

// ---- The tree ----

TEST_F(GroupingTreeView, MirrorsTheGroupingTreeWithAnAllEntryAndLoadsChildrenOnExpand)
{
    GenreLibrary();
    Bind();
    EXPECT_EQ(RowsText(), "(ALL)  (Bonus) Abba Beatles beck Café Jazz");
    TJEBGroupingTreeViewNode* Abba = Row(u"Abba");
    ASSERT_NE(Abba, nullptr);
    EXPECT_TRUE(Abba->HasChildren());
    // The row can be expanded before its children exist; expanding it creates them.
    EXPECT_EQ(Abba->Children(), nullptr);
    Abba->SetExpanded(true);
    PumpMessages();
    EXPECT_EQ(RowsText(), "(ALL)  (Bonus) Abba one two Beatles beck Café Jazz");
    // A path names each level and ends each with a backslash.
    EXPECT_EQ(Engine->GetPath(Abba->GetChild(0)), u"Abba\\one\\");
    // The root's entry stands for the tree root: no path, the preset's conditions only.
    Focus(u"Beatles");
    EXPECT_EQ(FController->GroupingFilterPath(), u"Beatles\\");
    Focus(u"(ALL)");
    EXPECT_EQ(FController->GroupingFilterPath(), u"");
    // Without a controller the view is empty.
    Engine->SetDataController(nullptr);
    PumpMessages();
    EXPECT_EQ(RowsText(), "");
    EXPECT_EQ(Bar()->CellCount(), 0);
    EXPECT_EQ(Bar()->Bounds().Height(), 0);
}

TEST_F(GroupingTreeView, TheLetterFiltersTheFirstLevelAndNamelessNodesShowTheLanguageText)
{
    GenreLibrary();
    Bind();
    // Only the first level is filtered. "beck" stays along with "Beatles", as the letter ignores
    // case, and the "(ALL)" row remains for any letter.
    FController->SetAlphabeticIndexChar(u'B');
    Settle();
    EXPECT_EQ(RowsText(), "(ALL) Beatles beck");
    FController->SetAlphabeticIndexChar(u'!');
    Settle();
    EXPECT_EQ(RowsText(), "(ALL)  (Bonus)");

    TZOLTreeListSubClass* Base = Engine;
    TJEBGroupingTreeViewNode* Nameless = static_cast<TJEBGroupingTreeViewNode*>(Engine->AbsoluteVisibleNodes()->Items(1));
    UnicodeString Text = Nameless->GetValue(0);
    // The text is passed in and may be replaced for display. The node's own value stays empty, so
    // the language text is never mistaken for a genre.
    Base->DoGetNodeCellDisplayText(Nameless, 0, Text);
    EXPECT_EQ(Text, u"");
    // Both texts must be in the language file before Localize reads them.
    LangFile()->WriteString(u"TestGroupingView", u"None", u"(nothing)");
    LangFile()->WriteString(u"TestGroupingView", u"ShowAll", u"[all]");
    static_cast<TZOLCompoundControlSubClass*>(Engine)->Localize(u"TestGroupingView");
    Text = Nameless->GetValue(0);
    Base->DoGetNodeCellDisplayText(Nameless, 0, Text);
    EXPECT_EQ(Text, u"(nothing)");
    EXPECT_EQ(Engine->AbsoluteVisibleNodes()->Items(0)->GetValue(0), u"[all]");
    // The language file outlives this test, so the section is removed again.
    LangFile()->DeleteSection(u"TestGroupingView");
}

TEST_F(GroupingTreeView, FolderNodesGetAnAllEntryWhenSubPathsAreNotShown)
{
    // The paths give a folder "music" with "jazz" and "rock", and "rock" has a subfolder "live"
    // besides a track of its own.
    Track(u"Rock", u"a", u"/music/rock/a.mp3");
    Track(u"Rock", u"b", u"/music/rock/live/b.mp3");
    Track(u"Jazz", u"c", u"/music/jazz/c.mp3");
    Bind();
    FController->SetGroupingTreePreset(FStorage->GroupingTreePresets()->Items(1));
    Settle();
    Engine->SetAlwaysShowSubPaths(false);
    Row(u"music")->SetExpanded(true);
    PumpMessages();
    TJEBGroupingTreeViewNode* Rock = Row(u"rock");
    ASSERT_NE(Rock, nullptr);
    Rock->SetExpanded(true);
    PumpMessages();
    // The first "(ALL)" is the root's entry; the other two head the expanded folders "music" and
    // "rock".
    EXPECT_EQ(RowsText(), "(ALL) music (ALL) jazz rock (ALL) live");

    // The folder excludes its subfolders; its "(ALL)" entry is the folder with them.
    Engine->SetFocusedNode(Rock);
    Settle();
    EXPECT_TRUE(FController->ExcludeChildren());
    Engine->SetFocusedNode(Rock->GetChild(0));
    Settle();
    EXPECT_FALSE(FController->ExcludeChildren());
    // Both rows of the folder have the same path, so only the exclude flag tells them apart.
    EXPECT_EQ(FController->GroupingFilterPath(), Rock->DataNode()->ToString());

    // A filter set from outside focuses the folder's entry when it includes the subfolders.
    Engine->SetFocusedNode(Row(u"jazz"));
    Settle();
    FController->SetGroupingFilter(Rock->DataNode(), false);
    Settle();
    EXPECT_EQ(Engine->FocusedNode(), Rock->GetChild(0));

    Engine->SetAlwaysShowSubPaths(true);
    PumpMessages();
    // The entries inside the folders go away, while the folders stay expanded.
    EXPECT_EQ(RowsText(), "(ALL) music jazz rock live");
}

TEST_F(GroupingTreeView, SearchIgnoresAccentsAndCaseAndExpandsTowardsLoadedMatches)
{
    GenreLibrary();
    Bind();
    // The third text starts in the middle of the word, so a match may lie anywhere in the name.
    for (const char16_t* Search : {u"cafe", u"CAFÉ", u"afé"}) {
        Engine->SetSearchText(Search);
        PumpMessages();
        EXPECT_EQ(RowsText(), "(ALL) Café") << UTF8Encode(Search);
    }
    // Children are looked into only once loaded: "two" matches below Beatles after it was expanded.
    Engine->SetSearchText(u"");
    PumpMessages();
    Row(u"Beatles")->SetExpanded(true);
    PumpMessages();
    Engine->SetSearchText(u"TWO");
    PumpMessages();
    EXPECT_EQ(RowsText(), "(ALL) Beatles two");

    TJEBGroupingTreeNode* Beatles = Row(u"Beatles")->DataNode();
    // Check expects a key made by MakeKey, which evens out case and accents.
    const UnicodeString Key = TSearchHelper::MakeKey(u"two");
    // 2 means that the match lies below the node, which is then shown expanded.
    EXPECT_EQ(TSearchHelper::Check(Beatles, Key), 2);
    EXPECT_EQ(TSearchHelper::Check(Beatles->Children()->Items(1), Key), 1);
    // The child "one" does not hold the text itself, but its parent "Beatles" does, and that
    // counts as 1 as well. So the children of a matching group stay visible.
    EXPECT_EQ(TSearchHelper::Check(Beatles->Children()->Items(0), TSearchHelper::MakeKey(u"béat")), 1);
    EXPECT_EQ(TSearchHelper::Check(Beatles, TSearchHelper::MakeKey(u"jazz")), 0);
}

TEST_F(GroupingTreeView, TheFocusFollowsTheGroupingFilterAndF5Refreshes)
{
    GenreLibrary();
    Bind();
    // Set on the controller, not the view, so the focus can only have moved in response to it.
    FController->SetGroupingFilter(FController->GroupingTree()->FindNodeByPath(u"Jazz\\"), false);
    Settle();
    ASSERT_NE(Engine->FocusedNode(), nullptr);
    EXPECT_EQ(Engine->FocusedNode()->GetValue(0), u"Jazz");

    // A path that leads nowhere moves the focus to the root's entry and does not leave it on
    // "Jazz".
    Engine->SetFocusedByPath(u"Nowhere\\");
    EXPECT_EQ(Engine->FocusedNode()->GetValue(0), u"(ALL)");

    // VK_F1 + 4 is the code of F5.
    Key(Word(VK_F1 + 4));
    EXPECT_EQ(RowsText(), "(ALL)  (Bonus) Abba Beatles beck Café Jazz");
    // The refresh rebuilt the tree: the nodes are new ones, the focus found again by its path.
    EXPECT_EQ(Engine->FocusedNode()->GetValue(0), u"(ALL)");
}

TEST_F(GroupingTreeView, CtrlZAloneStepsBackInTheNavigation)
{
    GenreLibrary();
    Bind();
    FController->NavigateTo(F(u"Genre"), UnicodeString(u"Abba"));
    Settle();
    FController->NavigateTo(F(u"Genre"), UnicodeString(u"Jazz"));
    Settle();
    EXPECT_EQ(FController->GroupingFilterPath(), u"Jazz\\");
    // Tried first, while there is a navigation to undo: the unchanged path shows that Ctrl+Z with
    // Shift held is not taken as an undo.
    Key(Word(u'Z'), {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift});
    EXPECT_EQ(FController->GroupingFilterPath(), u"Jazz\\");
    Key(Word(u'Z'), {TShiftStateItem::ssCtrl});
    EXPECT_EQ(FController->GroupingFilterPath(), u"Abba\\");
    EXPECT_EQ(Engine->FocusedNode()->GetValue(0), u"Abba");
}

// ---- State ----

TEST_F(GroupingTreeView, TheStateSurvivesAChangeOfController)
{
    GenreLibrary();
    Bind();
    Row(u"Beatles")->SetExpanded(true);
    PumpMessages();
    Engine->SetFocusedNode(Row(u"Beatles")->GetChild(1));
    Settle();
    // Leaving the controller stores the state in its bookmarks, under the class name of the view.
    Engine->SetDataController(nullptr);
    PumpMessages();
    EXPECT_EQ(FController->Bookmarks()->Find(u"TJEBGroupingTreeViewSubClass") != nullptr, true);
    // Coming back reads the stored state, so both the expanded row and the focus below it must
    // return.
    Engine->SetDataController(FController.get());
    Settle();
    EXPECT_EQ(RowsText(), "(ALL)  (Bonus) Abba Beatles one two beck Café Jazz");
    EXPECT_EQ(Engine->GetPath(Engine->FocusedNode()), u"Beatles\\two\\");

    // A rebuild of the tree keeps it too.
    FController->RebuildGroupingTree();
    Settle();
    EXPECT_EQ(RowsText(), "(ALL)  (Bonus) Abba Beatles one two beck Café Jazz");
}

TEST_F(GroupingTreeView, AStateOfAnotherRowCountMakesTheFocusedNodeVisible)
{
    // 26 letters and 40 more genres make 66 groups, more than fit the window, so a focus on
    // "Z-side 130" near the end forces the view to scroll.
    LetterLibrary(26);
    for (Integer I = 0; I < 40; ++I)
        Track(u"Z-side " + IntToStr(100 + I), u"t");
    Bind();
    Focus(u"Z-side 130");
    ASSERT_GT(Engine->Viewport().Y, 0);
    // The view leaves the controller and comes back with its stored state, its viewport put at the top
    // and its row count as stored or one less.
    const auto Rebind = [&](Integer ARowDelta) {
        // The stored bytes are patched while the view is detached. Detaching writes the state and
        // attaching reads it, so a patch made earlier would be overwritten and one made later
        // would not be read.
        Engine->SetDataController(nullptr);
        PumpMessages();
        TMemoryStream* State = FController->Bookmarks()->Find(u"TJEBGroupingTreeViewSubClass");
        ASSERT_NE(State, nullptr);
        TBytes Bytes(size_t(State->GetSize()));
        State->SetPosition(0);
        State->ReadBuffer(Bytes.data(), Int64(Bytes.size()));
        // Of the last 12 bytes, the first four hold the vertical scroll position, cleared here,
        // and the last four the row count.
        const size_t Tail = Bytes.size() - 12;
        Bytes[Tail] = Bytes[Tail + 1] = Bytes[Tail + 2] = Bytes[Tail + 3] = 0;
        Integer Rows = 0;
        std::memcpy(&Rows, &Bytes[Bytes.size() - 4], 4);
        Rows += ARowDelta;
        std::memcpy(&Bytes[Bytes.size() - 4], &Rows, 4);
        TMemoryStream* Patched = TMemoryStream::Create();
        Patched->WriteBuffer(Bytes);
        // Adding under the same name puts the patched state in place of the stored one.
        FController->Bookmarks()->Add(u"TJEBGroupingTreeViewSubClass", Patched);
        Engine->SetDataController(FController.get());
        Settle();
    };
    // With the same row count the stored scroll position is used as it is, even though the focused
    // row is then out of view.
    Rebind(0);
    EXPECT_EQ(Engine->FocusedNode()->GetValue(0), u"Z-side 130");
    EXPECT_EQ(Engine->Viewport().Y, 0);
    // With another row count the stored position no longer fits the rows, so the view scrolls to
    // the focused row instead.
    Rebind(-1);
    EXPECT_EQ(Engine->FocusedNode()->GetValue(0), u"Z-side 130");
    EXPECT_GT(Engine->Viewport().Y, 0);
}

TEST_F(GroupingTreeView, AShortOrMalformedStateRestoresNothing)
{
    GenreLibrary();
    Bind();
    Row(u"Abba")->SetExpanded(true);
    PumpMessages();
    Engine->SetFocusedNode(Row(u"Abba")->GetChild(1));
    Settle();
    // Saves while the controller stays attached, to get a valid state that the cases below are cut
    // from.
    Engine->SaveStateToBookmarks();
    TMemoryStream* State = FController->Bookmarks()->Find(u"TJEBGroupingTreeViewSubClass");
    TBytes Good(size_t(State->GetSize()));
    State->SetPosition(0);
    State->ReadBuffer(Good.data(), Int64(Good.size()));

    // The search text is empty, so only its two length bytes precede the count in bytes 2 to 5.
    // With the low byte first, 0x7F in byte 5 makes the count more than two billion.
    TBytes HugeCount = Good;
    HugeCount[2] = 0xFF;
    HugeCount[5] = 0x7F;
    TBytes LongText = Good;
    // Byte 0 is the low byte of the search text's length, which now claims 255 characters.
    LongText[0] = 0xFF;
    TBytes Trailing = Good;
    Trailing.push_back(7);
    const struct
    {
        const char* Name;
        TBytes Bytes;
    } Cases[] = {{"empty", {}},
                 {"cut in the search text", TBytes(Good.begin(), Good.begin() + 1)},
                 {"cut in a path", TBytes(Good.begin(), Good.begin() + 10)},
                 {"cut in the focus", TBytes(Good.begin(), Good.end() - 6)},
                 {"a count beyond the bytes", HugeCount},
                 {"a text beyond the bytes", LongText},
                 {"bytes after the state", Trailing}};
    for (const auto& Case : Cases) {
        // Collapsed before each case, so a state that was applied in part would show as an
        // expanded row.
        Row(u"Abba")->SetExpanded(false);
        PumpMessages();
        TMemoryStream* Stream = TMemoryStream::Create();
        // For the empty case the bookmark exists but holds no bytes.
        if (!Case.Bytes.empty()) Stream->WriteBuffer(Case.Bytes);
        FController->Bookmarks()->Add(u"TJEBGroupingTreeViewSubClass", Stream);
        Engine->RestoreStateFromBookmarks();
        PumpMessages();
        EXPECT_FALSE(Row(u"Abba")->Expanded()) << Case.Name;
    }
    // Without the trailing focus fields the state still restores.
    TMemoryStream* Stream = TMemoryStream::Create();
    Stream->WriteBuffer(TBytes(Good.begin(), Good.end() - 8));
    FController->Bookmarks()->Add(u"TJEBGroupingTreeViewSubClass", Stream);
    Engine->RestoreStateFromBookmarks();
    PumpMessages();
    EXPECT_TRUE(Row(u"Abba")->Expanded());
}

TEST_F(GroupingTreeView, SettingsKeepTheSubPathsFlagAndTheClampedRowCount)
{
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    Engine->ConfigSave(Ini.get(), u"View", u"Tree");
    // At its default of true the flag is not written at all.
    EXPECT_FALSE(Ini->ExistsKey(u"View", u"Tree.AlwaysShowSubPaths"));
    // The row count is written even at its default, 4; the fallback of 0 would expose a missing
    // key.
    EXPECT_EQ(Ini->ReadInteger(u"View", u"Tree.VisibleRowCount", 0), 4);
    Engine->SetAlwaysShowSubPaths(false);
    Engine->SetVisibleRowCount(7);
    Engine->ConfigSave(Ini.get(), u"View", u"Tree");
    // Read with a fallback of true, so false proves that the key was written.
    EXPECT_FALSE(Ini->ReadBool(u"View", u"Tree.AlwaysShowSubPaths", true));
    EXPECT_EQ(Ini->ReadInteger(u"View", u"Tree.VisibleRowCount", 0), 7);

    Ini->WriteInteger(u"View", u"Tree.VisibleRowCount", 40);
    Ini->WriteBool(u"View", u"Tree.AlwaysShowSubPaths", true);
    Engine->ConfigLoad(Ini.get(), u"View", u"Tree");
    EXPECT_TRUE(Engine->AlwaysShowSubPaths());
    // Values from the settings are clamped to 2 to 10: 40 becomes 10, and -3 below becomes 2.
    EXPECT_EQ(Engine->VisibleRowCount(), 10);
    Ini->WriteInteger(u"View", u"Tree.VisibleRowCount", -3);
    Engine->ConfigLoad(Ini.get(), u"View", u"Tree");
    EXPECT_EQ(Engine->VisibleRowCount(), 2);
}

// ---- The alphabetic index bar ----

TEST_F(GroupingTreeView, TheBarHoldsTheStarTheLettersAndTwoButtons)
{
    GenreLibrary();
    Bind();
    // The star, five index characters and two scroll buttons, eight cells in all, although there
    // are seven genres: "Beatles" and "beck" share B, and "(Bonus)" and the nameless one share
    // "!".
    ASSERT_EQ(Bar()->CellCount(), 1 + 5 + 2);
    std::u16string Letters;
    for (Integer I = 0; I < Bar()->CellCount() - 2; ++I)
        Letters += Cell(I)->Text();
    EXPECT_EQ(Letters, u"*!ABCJ");
    // The buttons come after the letters, the one scrolling down (1) before the one scrolling up
    // (-1).
    EXPECT_EQ(static_cast<TScroller*>(Bar()->Cells(6))->Direction(), 1);
    EXPECT_EQ(static_cast<TScroller*>(Bar()->Cells(7))->Direction(), -1);
    const Integer Size = Bar()->CellSize();
    EXPECT_GE(Size, 10);
    // The star spans two cells and the gap between them, so the cells after it stay on the grid.
    EXPECT_EQ(Cell(0)->Bounds().Width(), 2 * Size + Bar()->Indent());
    EXPECT_EQ(Cell(1)->Bounds().Width(), Size);
    EXPECT_EQ(Cell(1)->Bounds().Height(), Size);
    // One row: top + a row + the indent twice + the background's offsets (2 and 4).
    EXPECT_EQ(Bar()->Bounds().Height(), Size + 2 * Bar()->Indent() + 6);
    // The tree starts below the bar.
    EXPECT_EQ(Engine->Content()->Bounds().Top, Bar()->Bounds().Bottom);
    // No letter is set yet, and that counts as the star being selected.
    EXPECT_TRUE(Cell(0)->IsSelected());
}

TEST_F(GroupingTreeView, LettersAreClickedTheSelectedOneIsNotAndTheStarClears)
{
    GenreLibrary();
    Bind();
    const TPoint B = LetterCell(u'B')->Bounds().CenterPoint();
    TZOLHitTestInfo* Hit = HitAt(B);
    EXPECT_TRUE(Hit->GetHitObjectFlag(jebhtAlphabeticIndex));
    EXPECT_TRUE(Hit->GetHitObjectFlag(jebhtAlphabeticIndexValue));
    // The hit data holds the letter itself in a pointer-sized value, not a pointer to it.
    EXPECT_EQ(Char(NativeInt(Hit->GetHitObjectData(SJEBHitDataValue))), u'B');
    EXPECT_EQ(Hit->Cursor, crHandPoint);
    Click(B);
    EXPECT_EQ(FController->AlphabeticIndexChar(), u'B');
    EXPECT_EQ(RowsText(), "(ALL) Beatles beck");
    // The cell is looked up again, as the bar may have been laid out anew after the click. The
    // selected letter keeps the hand cursor but is no longer reported as a value, so clicking it
    // does nothing.
    Hit = HitAt(LetterCell(u'B')->Bounds().CenterPoint());
    EXPECT_FALSE(Hit->GetHitObjectFlag(jebhtAlphabeticIndexValue));
    EXPECT_EQ(Hit->Cursor, crHandPoint);
    EXPECT_EQ(LetterCell(u'B')->State(), 2);
    // The star stands for no letter, which the controller keeps as 0.
    Click(Cell(0)->Bounds().CenterPoint());
    EXPECT_EQ(FController->AlphabeticIndexChar(), 0);
    EXPECT_EQ(RowsText(), "(ALL)  (Bonus) Abba Beatles beck Café Jazz");
}

TEST_F(GroupingTreeView, TheLimitBringsTheButtonsAndTheCellsReflow)
{
    LetterLibrary(10);
    Bind();
    SetWidth(BarWidthFor(5));
    // The star takes two units and leaves room for three letters, then come five and two: ten
    // letters in three rows. The default limit is 4, so no buttons are needed.
    EXPECT_EQ(Bar()->RowCount(), 3);
    EXPECT_EQ(Bar()->VisibleRowCount(), 3);
    EXPECT_TRUE(Bar()->DownButton()->Bounds().IsEmpty());
    // "*" and three letters, then five, then two.
    EXPECT_EQ(Cell(3)->Bounds().Top, Cell(0)->Bounds().Top);
    EXPECT_GT(Cell(4)->Bounds().Top, Cell(3)->Bounds().Top);
    WriteControlPng("groupingtree-index-limit4", Null, Host);

    // Three rows no longer fit the limit of 2, so the buttons appear and take width from the
    // letters.
    Engine->SetVisibleRowCount(2);
    PumpMessages();
    EXPECT_EQ(Bar()->VisibleRowCount(), 2);
    ASSERT_FALSE(Bar()->DownButton()->Bounds().IsEmpty());
    const TRect Down = Bar()->DownButton()->Bounds(), Up = Bar()->UpButton()->Bounds();
    EXPECT_EQ(Down.Right, Bar()->ContentArea().Right);
    EXPECT_EQ(Up.Top, Bar()->ContentArea().Top);
    EXPECT_LE(Up.Bottom, Down.Top);
    // Four units are left: the star with two letters, then four and four, which is still three
    // rows.
    EXPECT_EQ(Bar()->RowCount(), 3);
    // The narrower area holds "*" and two letters in the first row now.
    EXPECT_EQ(Cell(2)->Bounds().Top, Cell(0)->Bounds().Top);
    EXPECT_GT(Cell(3)->Bounds().Top, Cell(0)->Bounds().Top);
    for (Integer I = 0; I < Bar()->CellCount() - 2; ++I)
        EXPECT_LE(Cell(I)->Bounds().Right, Down.Left) << I;
    // Two rows with a gap each, one more gap, and 6 pixels for the top and bottom offsets.
    EXPECT_EQ(Bar()->Bounds().Height(), 2 * (Bar()->CellSize() + Bar()->Indent()) + Bar()->Indent() + 6);
    // State 3 is disabled, as the bar is at the top, and 0 is normal.
    EXPECT_EQ(Bar()->UpButton()->State(), 3);
    EXPECT_EQ(Bar()->DownButton()->State(), 0);
    WriteControlPng("groupingtree-index-limit2", Null, Host);

    // Scrolling stops where position + limit reaches the row count; the down button is disabled there.
    Click(Down.CenterPoint());
    // The furthest position is 3 rows - 2 visible = 1, so the single click already reaches the
    // end.
    EXPECT_EQ(Bar()->ScrollPosition(), 1);
    EXPECT_EQ(Bar()->DownButton()->State(), 3);
    EXPECT_FALSE(HitAt(Bar()->DownButton()->Bounds().CenterPoint())->GetHitObjectFlag(jebhtAlphabeticIndexScroll));
    // ScrollBy clamps at both ends, so a step too large stops at the last position, or at 0 on the
    // way back.
    Bar()->ScrollBy(5);
    EXPECT_EQ(Bar()->ScrollPosition(), 1);
    WriteControlPng("groupingtree-index-scrolled", Null, Host);
    Bar()->ScrollBy(-5);
    EXPECT_EQ(Bar()->ScrollPosition(), 0);
}

TEST_F(GroupingTreeView, AHeldButtonRepeatsAndTheWheelScrollsTheBar)
{
    LetterLibrary(26);
    Bind();
    SetWidth(BarWidthFor(4));
    Engine->SetVisibleRowCount(2);
    PumpMessages();
    // Makes sure there is room for the four steps below: 7 rows with 2 visible allow positions up
    // to 5.
    ASSERT_GE(Bar()->RowCount(), 7);
    const TPoint Down = Bar()->DownButton()->Bounds().CenterPoint();
    Wait(1000);
    // Pressed without a release, as the repeat runs only while the button is held.
    Engine->MouseDown(TMouseButton::mbLeft, {}, Down);
    EXPECT_TRUE(Bar()->DownButton()->Pressed());
    EXPECT_EQ(Bar()->DownButton()->State(), 2);
    // The first repeat comes after 400 ms and further ones every 60: positions 1, 2 and 3 are
    // reached at 400, 460 and 520 ms.
    Wait(399);
    EXPECT_EQ(Bar()->ScrollPosition(), 0);
    Wait(1);
    EXPECT_EQ(Bar()->ScrollPosition(), 1);
    Wait(60);
    EXPECT_EQ(Bar()->ScrollPosition(), 2);
    Wait(60);
    EXPECT_EQ(Bar()->ScrollPosition(), 3);
    Engine->MouseUp(TMouseButton::mbLeft, {}, Down);
    EXPECT_FALSE(Bar()->DownButton()->Pressed());
    EXPECT_EQ(Bar()->DownButton()->Timer(), nullptr);
    // The release was a click too: one more step.
    EXPECT_EQ(Bar()->ScrollPosition(), 4);
    // Longer than the first delay, so a timer left running would have scrolled again.
    Wait(500);
    EXPECT_EQ(Bar()->ScrollPosition(), 4);

    // The wheel over the bar moves it a row against the wheel; a right button presses nothing.
    const TPoint Over = Bar()->ContentArea().TopLeft() + TPoint{3, 3};
    // The wheel call carries no point, so the mouse itself has to be over the bar.
    Null->MouseMove(Host->ClientToScreen(Over));
    PumpMessages();
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdUp, {});
    EXPECT_EQ(Bar()->ScrollPosition(), 3);
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdDown, {});
    EXPECT_EQ(Bar()->ScrollPosition(), 4);
    Engine->MouseDown(TMouseButton::mbRight, {}, Bar()->UpButton()->Bounds().CenterPoint());
    EXPECT_FALSE(Bar()->UpButton()->Pressed());
    Engine->MouseUp(TMouseButton::mbRight, {}, Bar()->UpButton()->Bounds().CenterPoint());
}

TEST_F(GroupingTreeView, DraggingTheBottomEdgeResizesByRowsWithin2And10)
{
    LetterLibrary(26);
    Bind();
    SetWidth(BarWidthFor(3));
    // Two pixels above the bottom, inside the strip that resizes the bar.
    const TPoint Edge{20, Bar()->Bounds().Bottom - 2};
    TZOLHitTestInfo* Hit = HitAt(Edge);
    EXPECT_TRUE(Hit->GetHitObjectFlag(jebhtAlphabeticIndexResize));
    EXPECT_EQ(Hit->Cursor, crVSplit);
    const Integer Step = Bar()->CellSize();
    Wait(1000);
    Engine->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, Edge);
    Engine->MouseMove({TShiftStateItem::ssLeft}, Edge + TPoint{0, 10});
    // Two cell heights and a pixel below the edge adds two rows to the default limit of 4.
    Engine->MouseMove({TShiftStateItem::ssLeft}, Edge + TPoint{0, 2 * Step + 1});
    EXPECT_EQ(Bar()->VisibleRowLimit(), 6);
    // A drag far beyond the window stops at 10 rows, and the one far upwards below stops at 2.
    Engine->MouseMove({TShiftStateItem::ssLeft}, Edge + TPoint{0, 2000});
    EXPECT_EQ(Bar()->VisibleRowLimit(), 10);
    PumpMessages();
    WriteControlPng("groupingtree-index-limit10", Null, Host);
    Engine->MouseMove({TShiftStateItem::ssLeft}, Edge + TPoint{0, -2000});
    EXPECT_EQ(Bar()->VisibleRowLimit(), 2);
    Engine->MouseUp(TMouseButton::mbLeft, {}, Edge + TPoint{0, -2000});
    PumpMessages();
    WriteControlPng("groupingtree-index-limit-min", Null, Host);
    EXPECT_EQ(Bar()->VisibleRowCount(), 2);
}

TEST_F(GroupingTreeView, TheStyleKeepsTheBarDefaultsAndCopiesTheIndent)
{
    TJEBGroupingTreeViewStyle* Style = Engine->GroupingTreeStyle();
    EXPECT_EQ(Style->AlphabeticIndexIndentBetweenCells(), 1);
    ASSERT_NE(Style->AlphabeticIndexCell()->Image(), nullptr);
    // The cells in the bar tests take states from 0 to 3, and four frames give each its own.
    EXPECT_EQ(Style->AlphabeticIndexCell()->Image()->FrameCount(), 4);
    EXPECT_EQ(Style->AlphabeticIndexScrollerGlyph()->Image()->FrameCount(), 8);
    // These offsets stand behind fixed numbers above: 2 + 2 at the sides is the 4 in BarWidthFor,
    // and 2 + 4 at the top and bottom is the 6 in the height checks.
    EXPECT_EQ(Style->AlphabeticIndex()->Image()->ContentOffsets(), Rect(2, 2, 2, 4));
    EXPECT_EQ(Style->AlphabeticIndexCellFontSelected()->ID(), u"Common.Fonts.Bold");
    const std::unique_ptr<TJEBGroupingTreeViewStyle> Other(TJEBGroupingTreeViewStyle::Create(nullptr));
    // Differs from the default of 1, so finding 3 afterwards proves that Assign copied it.
    Other->SetAlphabeticIndexIndentBetweenCells(3);
    Style->Assign(Other.get());
    EXPECT_EQ(Style->AlphabeticIndexIndentBetweenCells(), 3);
}

} // namespace
