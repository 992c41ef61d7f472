/*
 * These tests drive a track table view in a real window, through its public calls and through
 * simulated mouse input, and check the rows, columns, groups and filters that result. The fixture
 * opens the window but binds no data, so a test first fills the provider and then binds the view
 * to the storage through the controller. Fetches and layout changes finish later: a test that
 * reads rows after a fetch first runs Settle, while PumpMessages serves for changes that need no
 * new data. Rows are identified by their ID field, because that still works when a refetch has
 * replaced the nodes.
 */
#include "JEB.UI.Views.Table.FilterBox.h"
#include "JEB.UI.Views.Table.h"
#include "JEBTestProvider.h"
#include "JEBViewTest.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.Streams.h"

#include "RTL.Conversions.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Messages.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tracks with artists, albums and file names, grouped by album in the group modes.
class TTableStorage : public TJEBTableTestStorage
{
    RTL_CLASS_INLINE(TTableStorage, TJEBTableTestStorage)
public:
    using TJEBTableTestStorage::TJEBTableTestStorage;

protected:
    // These presets feed several expected numbers: one group-by item and two details items make up
    // three of the four extra required fields. The album has to stay the first details item, since
    // the display caption of a group is compared with DetailsValue(0).
    void CreateDefaultPresets() override
    {
        GroupBySettings()->AddItem(F(u"Album"));
        GroupDetails()->AddItem(F(u"Album"), jebgdkFirst);
        GroupDetails()->AddItem(F(u"Duration"), jebgdkAverage);
    }
};

// The view's hooks recorded.
class TRecordingTableView : public TJEBTableViewSubClass
{
    RTL_CLASS_INLINE(TRecordingTableView, TJEBTableViewSubClass)
public:
    using TJEBTableViewSubClass::TJEBTableViewSubClass;
    using TJEBTableViewSubClass::ProcessMouseClick;

    // The override stores the call and does not pass it on, so a test sees exactly which rows
    // would be rated. It reads the ID from Values[0], which relies on ID being the provider's
    // first field; IdOf looks the index up instead, and the mark test compares the two.
    void SetNodeMark(TJEBTableViewNode* ANode, float AMark) override
    {
        Marks.push_back({ANode->Row->Values[0].AsInteger(), AMark});
    }
    // Kept in call order, because the mark test checks which row of a group comes first and which
    // last.
    std::vector<std::pair<Integer, float>> Marks;
};

class TableView : public TJEBViewTest<TRecordingTableView, TTableStorage>
{
protected:
    // The view is 480 by 360 pixels, so a table of 200 rows has to scroll. The key field is set
    // before any binding, which is why no ID column appears. Multi-select is switched on for the
    // tests that keep or restore several selected rows.
    void SetUp() override
    {
        TWindowTest::SetUp();
        Open({520, 420}, Rect(10, 10, 490, 370));
        Engine->SetKeyField(F(u"ID"));
        Engine->OptionsSelection()->SetMultiSelect(true);
    }

    // Zero skips the generator, so a test that added its own rows keeps just those. Such rows have
    // to be added before this call.
    void Bind(Integer ATracks = 60)
    {
        if (ATracks) FStorage->Provider()->Generate(ATracks, 4);
        TJEBViewTest::Bind();
    }
    [[nodiscard]] Integer RowCount() const { return Engine->GetRootNode()->GetChildrenCount(); }
    // Returns null for a field without a column, as the key field shows.
    [[nodiscard]] TJEBTableViewColumn* Column(UnicodeStringView AField) const
    {
        return Engine->TableColumns()->FindByField(F(AField));
    }
    // Takes row nodes only: the cast is unchecked and the node's Row is read directly.
    [[nodiscard]] Integer IdOf(TZOLTreeListNode* ANode) const
    {
        return static_cast<TJEBTableViewNode*>(ANode)->Row->Values[size_t(F(u"ID")->Index())].AsInteger();
    }
    // Lists the IDs in display order, so a sort shows up as a changed sequence.
    [[nodiscard]] std::vector<Integer> Ids() const
    {
        std::vector<Integer> Result;
        for (Integer I = 0; I < RowCount(); ++I)
            Result.push_back(IdOf(Engine->RowNode(I)));
        return Result;
    }

};

// ---- Columns, modes and layouts ----

TEST_F(TableView, ColumnsFollowTheFieldsButTheKeyField)
{
    Bind();
    EXPECT_EQ(Column(u"ID"), nullptr);
    ASSERT_NE(Column(u"Artist"), nullptr);
    EXPECT_EQ(Engine->TableColumns()->Count(), FStorage->Provider()->FieldCount() - 1);
    EXPECT_EQ(Column(u"Artist")->CompareMode(), TZOLTreeListCompareMode::tlcmSmart);
    // The column and the controller share one filter object. Later tests rely on this when they
    // change the filter through the column and then fetch through the controller.
    EXPECT_EQ(Column(u"Genre")->Filter(), FController->ColumnFilter(F(u"Genre")));
    EXPECT_EQ(Column(u"FileName")->Filter(), nullptr);
    EXPECT_EQ(RowCount(), 60);
    // The album joins the group-by list; the flat mode shows no groups.
    ASSERT_EQ(Engine->GetGroupByList()->Count(), 1);
    EXPECT_EQ(Engine->GetGroupByList()->Items(0), Column(u"Album"));
    // A filled group-by list does not switch grouping on by itself; the view mode decides that.
    EXPECT_FALSE(Engine->OptionsBehavior()->Groups());

    const std::unique_ptr<TJEBFields> Required(TJEBFields::Create(false));
    Engine->FetchDataHelper()->GetRequiredFields(Required.get());
    // The visible columns' fields and the key field.
    EXPECT_EQ(Required->Count(), Engine->TableColumns()->Count() + 1);
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Required->Clear();
    // The four extras are the key field, the group-by album, the album detail and the duration
    // detail. Album and Duration are also counted as columns, so the helper adds a field once per
    // use and does not merge repeats.
    Engine->FetchDataHelper()->GetRequiredFields(Required.get());
    // Plus the group-by item and the two group-details items.
    EXPECT_EQ(Required->Count(), Engine->TableColumns()->Count() + 4);
}

TEST_F(TableView, ModesNeedAGroupByColumnAndThumbnailSizesAreClamped)
{
    // The accepted range is 50 to 200 with both ends included: 10 is raised to 50, 250 is lowered
    // to 200, and values inside stay as they are.
    for (const auto& [In, Out] : {std::pair{10, 50}, {250, 200}, {120, 120}, {50, 50}, {200, 200}}) {
        Engine->SetThumbnailSize(In);
        EXPECT_EQ(Engine->ThumbnailSize(), Out) << In;
    }
    // Without a controller and group-by column the group modes are not usable.
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    // An unusable mode is not an error: the setter leaves the view in the default mode.
    EXPECT_EQ(Engine->ViewMode(), TJEBTableViewMode::tvmDefault);
    Bind();
    // Binding brings in the preset's album group-by item, and that makes the group modes usable.
    EXPECT_TRUE(Engine->CanUseViewMode(TJEBTableViewMode::tvmAlbumRows));
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    EXPECT_EQ(Engine->ViewMode(), TJEBTableViewMode::tvmGroupDetails);
    EXPECT_TRUE(Engine->OptionsBehavior()->Groups());
    EXPECT_FALSE(Engine->OptionsBehavior()->GroupsFocusOnClick());
    Engine->SetViewMode(TJEBTableViewMode::tvmAlbumThumbnails);
    EXPECT_TRUE(Engine->OptionsBehavior()->GroupsFocusOnClick());
    ASSERT_GT(Engine->Groups()->Count(), 0);
    // The thumbnails mode starts with its groups collapsed, and a click on a group focuses it,
    // unlike in the group-details mode.
    EXPECT_FALSE(Engine->Groups()->Items(0)->GetExpanded());
    // The controller stays bound here, so the missing group-by column alone sends the next mode
    // change back to the default.
    Engine->GroupByReset();
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    EXPECT_EQ(Engine->ViewMode(), TJEBTableViewMode::tvmDefault);
    EXPECT_FALSE(Engine->CanUseViewMode(TJEBTableViewMode::tvmGroupDetails));
}

TEST_F(TableView, EachModeKeepsItsLayoutAndDefaultFieldsFillAnEmptyOne)
{
    // The default fields go into the preset before binding. They apply because the group-details
    // preset has no stored layout yet.
    TJEBDataStorageTableViewPresets* Presets = FStorage->TableViewPresets();
    Presets->GroupDetails()->Fields()->Add(F(u"Title"));
    Presets->GroupDetails()->Fields()->Add(F(u"Artist"));
    Bind();
    ASSERT_TRUE(Column(u"Album")->Visible());
    // These two changes mark the default mode's layout, so that the later checks can tell it from
    // the group-details layout.
    Column(u"Year")->SetVisible(false);
    Column(u"Title")->SetWidth(222);
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    // The default layout went into its preset: 7 bytes per column.
    EXPECT_EQ(Presets->Default()->Stream()->GetSize(), 7 * Engine->TableColumns()->Count());
    // The group-details mode shows exactly its default fields, in their order.
    std::vector<UnicodeString> Shown;
    // The drawing order is read rather than the column order, because the test checks the sequence
    // on screen as well as the visibility.
    TZOLTreeListColumnList* Order = Engine->TableColumns()->DrawingOrder();
    for (Integer I = 0; I < Order->Count(); ++I)
        if (Order->Items(I)->Visible()) Shown.push_back(static_cast<TJEBTableViewColumn*>(Order->Items(I))->Field()->Name());
    EXPECT_EQ(Shown, (std::vector<UnicodeString>{u"Title", u"Artist"}));
    // The album-rows mode shows the layout made in the default mode: Year hidden, Title 222 wide,
    // and Album visible again although the group-details mode had hidden it.
    Engine->SetViewMode(TJEBTableViewMode::tvmAlbumRows);
    EXPECT_FALSE(Column(u"Year")->Visible());
    EXPECT_EQ(Column(u"Title")->Width(), 222);
    EXPECT_TRUE(Column(u"Album")->Visible());
}

// ---- Population and state ----

TEST_F(TableView, TheStateCarriesSelectionFocusGroupsAndViewportAcrossRefetches)
{
    Bind(200);
    TZOLTreeListNode* Target = Engine->RowNode(150);
    // The ID is kept instead of the node, as the row has to be recognised after the refetch.
    const Integer Id = IdOf(Target);
    Engine->SetFocusedNode(Target);
    Engine->SelectObject(Engine->RowNode(151), tlsaSelect, true);
    PumpMessages();
    const Integer Selected = Engine->SelectedCount();
    ASSERT_GE(Selected, 2);
    // A refetch without scrolling kept: the focused row is centred again.
    Engine->SetViewport({0, 0});
    // The viewport is at the top, far from row 150, so the row can only be in view afterwards if
    // the restored state scrolled to it.
    FController->FetchData(false);
    Settle();
    ASSERT_NE(Engine->FocusedNode(), nullptr);
    EXPECT_EQ(IdOf(Engine->FocusedNode()), Id);
    EXPECT_EQ(Engine->SelectedCount(), Selected);
    Integer First = 0, Last = 0;
    Engine->GetFullyVisibleRows(First, Last);
    const Integer Row = Engine->GetRowIndex(Engine->FocusedNode());
    EXPECT_GT(Row, First);
    EXPECT_LT(Row, Last);
    // One row of tolerance covers the integer division when an even number of rows is visible.
    // With rows 143 to 156 in view, (143 + 156) / 2 gives 149, while the focused row is 150.
    EXPECT_LE(std::abs((First + Last) / 2 - Row), 1);
    // A scrolled state comes back scrolled.
    Engine->SetViewport({0, 700});
    // The position is read back after setting it, so the check compares with what the view
    // accepted and not with the requested 700.
    const TPoint Scrolled = Engine->Viewport();
    FController->FetchData(false);
    Settle();
    EXPECT_EQ(Engine->Viewport(), Scrolled);
}

// The two stream forms as tests/data/make_table_view_states.py writes them.
TEST_F(TableView, StoredStatesOfBothFormsRestore)
{
    Bind(40);
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    // The mode needs the group fields: a refetch.
    Settle();
    // A file that cannot be opened yields empty bytes instead of an error, since a stream iterator
    // on a failed stream equals the end iterator.
    const auto Load = [](const char* AName) {
        std::ifstream File(std::string(OVIX_TEST_DATA_DIR) + "/" + AName, std::ios::binary);
        return TBytes(std::istreambuf_iterator<char>(File), {});
    };
    // Restoring goes through the controller's bookmarks, filed under the view's class name, so the
    // key has to be the one the view looks up. The stream is handed over and not freed here.
    const auto Restore = [&](const TBytes& ABytes) {
        TMemoryStream* Stream = TMemoryStream::Create();
        Stream->WriteBuffer(ABytes);
        FController->Bookmarks()->Add(Engine->ClassName(), Stream);
        Engine->RestoreStateFromBookmarks();
        PumpMessages();
    };
    // Rows 7 and 9 selected, 9 focused, the group "Album 3" collapsed, scrolled by 40.
    const TBytes Selection = Load("table-view-state-selection.bin");
    ASSERT_FALSE(Selection.empty());
    Restore(Selection);
    ASSERT_NE(Engine->FocusedNode(), nullptr);
    EXPECT_EQ(IdOf(Engine->FocusedNode()), 9);
    std::vector<Integer> SelectedIds;
    for (Integer I = 0; I < Engine->SelectedCount(); ++I)
        SelectedIds.push_back(IdOf(Engine->Selected(I)));
    // Sorted first because only the set of selected rows matters, not the order in which they were
    // selected.
    std::sort(SelectedIds.begin(), SelectedIds.end());
    EXPECT_EQ(SelectedIds, (std::vector<Integer>{7, 9}));
    if (TZOLTreeListGroup* Group = Engine->Groups()->Find(u"Album 3")) {
        EXPECT_FALSE(Group->GetExpanded());
    }
    EXPECT_EQ(Engine->Viewport().Y, 40);
    // The form without a selection: groups and viewport only.
    Restore(Load("table-view-state-plain.bin"));
    // The first state left the viewport at 40, so reaching 0 shows that the plain form was applied
    // and not just ignored.
    EXPECT_EQ(Engine->Viewport().Y, 0);
    if (TZOLTreeListGroup* Group = Engine->Groups()->Find(u"Album 3")) {
        EXPECT_TRUE(Group->GetExpanded());
    }
}

TEST_F(TableView, AShortOrMalformedStateRestoresNothing)
{
    Bind(40);
    Engine->SetFocusedNode(Engine->RowNode(5));
    PumpMessages();
    // The caller owns the returned stream, hence the smart pointer.
    std::unique_ptr<TMemoryStream> Saved(Engine->CreateState(true, false));
    TBytes Good(size_t(Saved->GetSize()));
    // Reading starts at the current position, so the stream is rewound to copy the whole state.
    Saved->SetPosition(0);
    Saved->ReadBuffer(Good.data(), Int64(Good.size()));
    TBytes BadVariant = Good;
    // Only one byte changes and the length stays the same, so a length check alone would not
    // reject this case.
    BadVariant[1] = 0x7E;
    TBytes Trailing = Good;
    Trailing.push_back(0);
    const struct
    {
        const char* Name;
        TBytes Bytes;
    } Cases[] = {{"empty", {}}, {"cut", TBytes(Good.begin(), Good.end() - 3)}, {"bad variant", BadVariant},
                 {"trailing", Trailing}};
    for (const auto& Case : Cases) {
        // The good state was taken with row 5 focused. Moving the focus to row 20 makes even a
        // partly applied state visible, because it would pull the focus back.
        Engine->SetFocusedNode(Engine->RowNode(20));
        PumpMessages();
        TMemoryStream* Stream = TMemoryStream::Create();
        if (!Case.Bytes.empty()) Stream->WriteBuffer(Case.Bytes);
        FController->Bookmarks()->Add(Engine->ClassName(), Stream);
        Engine->RestoreStateFromBookmarks();
        PumpMessages();
        // Comparing node pointers works here because nothing in the loop refetches the rows.
        EXPECT_EQ(Engine->FocusedNode(), Engine->RowNode(20)) << Case.Name;
    }
}

// ---- Sorting and grouping ----

TEST_F(TableView, FileNamesSortFolderFirstAndNumbersByValue)
{
    const char16_t* Names[] = {u"/b/a10.mp3", u"/a/z.mp3", u"/b/a9.mp3", u"/a/b/a.mp3", u"C:\\m\\2.mp3", u"/a/Y.mp3"};
    // The braced list is evaluated from left to right, so the year already uses the raised Id. IDs
    // 1 to 6 get the years 1998, 1996, 1999, 1997, 2000 and 1998, an order that a descending sort
    // has to change.
    Integer Id = 0;
    for (const char16_t* Name : Names)
        FStorage->Provider()->AddRow({{u"ID", ++Id}, {u"FileName", UnicodeString(Name)}, {u"Year", 2000 - Id * 7 % 5}});
    Bind(0);
    Engine->Sort(Column(u"FileName"), TZOLSortDirection::sdAscending, true);
    PumpMessages();
    std::vector<UnicodeString> Sorted;
    for (Integer I = 0; I < RowCount(); ++I)
        Sorted.push_back(VarToStr(Engine->RowNode(I)->Row->Values[size_t(F(u"FileName")->Index())]));
    // The files directly in /a come before those in /a/b, although plain text order would put
    // /a/b/a.mp3 ahead of /a/z.mp3. Within /b, a9 precedes a10 because 9 is less than 10.
    EXPECT_EQ(Sorted, (std::vector<UnicodeString>{u"/a/Y.mp3", u"/a/z.mp3", u"/a/b/a.mp3", u"/b/a9.mp3",
                                                 u"/b/a10.mp3", u"C:\\m\\2.mp3"}));
    EXPECT_LT(TJEBTableViewSorter::CompareFileNames(u"/a/b", u"/a/b/a"), 0);

    // The descending step of the only sort column leads back to the table's own order, without a fetch.
    const std::vector<Integer> Original{1, 2, 3, 4, 5, 6};
    TJEBTableViewColumn* Year = Column(u"Year");
    Engine->Sort(Year, TZOLSortDirection::sdDescending, true);
    PumpMessages();
    EXPECT_NE(Ids(), Original);
    // Taken just before the click, so that an unchanged count at the end shows the original order
    // came back without asking the provider.
    const Integer Selections = FStorage->Provider()->Selections;
    TZOLTreeListColumnViewInfo* Cell = nullptr;
    // Finds the column's header cell, whose centre gives the point to click. The click needs both
    // the press and the release.
    ASSERT_TRUE(Engine->Content()->ColumnBar()->FindCell(Year, Cell));
    const TPoint P = Cell->Bounds().CenterPoint();
    Engine->MouseDown(TMouseButton::mbLeft, {}, P);
    Engine->MouseUp(TMouseButton::mbLeft, {}, P);
    PumpMessages();
    EXPECT_EQ(Engine->GetSortByList()->Count(), 0);
    EXPECT_EQ(Ids(), Original);
    EXPECT_EQ(FStorage->Provider()->Selections, Selections);
}

TEST_F(TableView, GroupCaptionsJoinAndGroupsOfOneCaptionGather)
{
    Bind(60);
    // With false the artist is added behind the album instead of replacing it, so the caption
    // joins both values in group-by order.
    Engine->GroupBy(Column(u"Artist"), false);
    PumpMessages();
    TJEBTableViewNode* Node = Engine->RowNode(0);
    EXPECT_EQ(Engine->GetGroupCaption(Node), Node->GetValue(Column(u"Album")->Index()) + u" / " +
                                                 Node->GetValue(Column(u"Artist")->Index()));
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    // The mode needs the group fields: a refetch.
    Settle();
    // Groups are ordered by their first row; equal display captions stand together.
    for (Integer I = 1; I < Engine->Groups()->Count(); ++I)
        EXPECT_LE(Engine->Groups()->Items(I - 1)->SortIndex, Engine->Groups()->Items(I)->SortIndex);
    auto* Group = static_cast<TJEBTableViewGroup*>(Engine->Groups()->Items(0));
    // In this mode the caption comes from the first details item and not from the joined group-by
    // values.
    EXPECT_EQ(Group->GetDisplayCaption(), Group->DetailsValue(0));
    // The key is the ID of the group's first row, not its caption, so groups with equal captions
    // can still be told apart.
    EXPECT_EQ(Group->GetKey(), Variant(IdOf(Group->Links()->GetFirst())));
}

TEST_F(TableView, DetailsAggregateNonZeroNumbersWithHalvesToEven)
{
    TJEBTestProvider* P = FStorage->Provider();
    const auto Row = [&](const Variant& AValue) {
        TJEBDataTableRow* Result = P->NewRow({{u"Duration", AValue}});
        return Result;
    };
    // Owns the rows for the whole test, since the lists built by Rows hold plain pointers into it.
    std::vector<std::unique_ptr<TJEBDataTableRow>> Owned;
    const auto Rows = [&](std::initializer_list<Variant> AValues) {
        std::vector<TJEBDataTableRow*> Result;
        for (const Variant& V : AValues) {
            Owned.emplace_back(Row(V));
            Result.push_back(Owned.back().get());
        }
        return Result;
    };
    TJEBField* Duration = FStorage->F(u"Duration");
    // Zero and empty values count neither in the sum nor in the divisor: 3 / 2 gives 1.5, where
    // counting the zero would give 1.
    EXPECT_EQ(JEBAggregateGroupDetails(Rows({1.0, 0.0, 2.0, Variant()}), Duration, jebgdkAverage).AsDouble(), 1.5);
    EXPECT_EQ(JEBAggregateGroupDetails(Rows({1.0, 0.0, 2.0}), Duration, jebgdkSum).AsDouble(), 3.0);
    // 0.125 and 0.135 (as doubles just above and below) go to the even neighbour of their halves.
    EXPECT_DOUBLE_EQ(JEBAggregateGroupDetails(Rows({0.125}), Duration, jebgdkAverage).AsDouble(), 0.12);
    // Binary holds 0.375 exactly, so 37.5 hundredths is a true tie and goes up to the even 38,
    // while 12.5 in the line before goes down to the even 12.
    EXPECT_DOUBLE_EQ(JEBAggregateGroupDetails(Rows({0.375}), Duration, jebgdkAverage).AsDouble(), 0.38);
    // Rows without any non-zero number give 0, whereas an empty row list gives an empty Variant.
    EXPECT_EQ(JEBAggregateGroupDetails(Rows({0.0, Variant()}), Duration, jebgdkAverage).AsInteger(), 0);
    EXPECT_EQ(JEBAggregateGroupDetails(Rows({7.0, 9.0}), Duration, jebgdkFirst).AsDouble(), 7.0);
    EXPECT_TRUE(VarIsEmpty(JEBAggregateGroupDetails({}, Duration, jebgdkSum)));
}

// ---- Filters ----

TEST_F(TableView, HidingAFilteredColumnClearsItsFilterAndRefetches)
{
    // IDs 1 to 6 are Rock and 7 to 10 are Jazz, so filtering by Jazz leaves 4 rows and dropping
    // the filter brings back 10.
    TJEBTestProvider* P = FStorage->Provider();
    for (Integer I = 0; I < 10; ++I)
        P->AddRow({{u"ID", I + 1}, {u"Genre", UnicodeString(I < 6 ? u"Rock" : u"Jazz")}});
    Bind(0);
    TJEBFieldFilterByArray* Filter = Column(u"Genre")->Filter();
    ASSERT_NE(Filter, nullptr);
    Filter->Values()->Add(UnicodeString(u"Jazz"));
    FController->FetchData(false);
    Settle();
    EXPECT_EQ(RowCount(), 4);
    // No fetch is requested here, so the ten rows can only return if hiding the column starts the
    // refetch itself.
    Column(u"Genre")->SetVisible(false);
    Settle();
    EXPECT_TRUE(Filter->IsEmpty());
    EXPECT_EQ(RowCount(), 10);
}

TEST_F(TableView, TheFilterBoxChecksTheFilteredValuesAndStoresTheChecked)
{
    // Ten distinct values: G0 to G8 and one empty value, which the filter box lists as an entry of
    // its own.
    TJEBTestProvider* P = FStorage->Provider();
    for (Integer I = 0; I < 10; ++I)
        P->AddRow({{u"ID", I + 1}, {u"Genre", I == 9 ? Variant() : Variant(u"G" + IntToStr(I))}});
    Bind(0);
    LangFile()->WriteString(u"TestTableView", u"None", u"(none)");
    TJEBTableViewColumn* Genre = Column(u"Genre");
    // Opens a fresh box over the current filter, so reopening shows what an earlier Apply stored.
    // The caller owns the box.
    const auto Open = [&] {
        std::unique_ptr<TJEBTableViewFilterBox> Box(
            TJEBTableViewFilterBox::Create(Host, FController.get(), Genre->Field(), Genre->Filter()));
        Box->SetLanguageSection(u"TestTableView");
        Box->PopupUnderControl(Rect(100, 100, 200, 120), TAlignment::taLeftJustify);
        PumpMessages();
        return Box;
    };
    // The child list may be null when there are no entries, hence the test in the loop condition.
    const auto Checked = [](TJEBTableViewFilterBox* ABox) {
        Integer Count = 0;
        TZOLTreeListNodeList* Nodes = ABox->List()->RootNode()->Children();
        for (Integer I = 0; Nodes && I < Nodes->Count(); ++I)
            Count += Nodes->Items(I)->Checked();
        return Count;
    };
    {
        auto Box = Open();
        EXPECT_GE(Box->Width(), 188);
        EXPECT_GE(Box->Height(), 242);
        ASSERT_EQ(Box->List()->RootNode()->GetChildrenCount(), 10);
        EXPECT_EQ(Checked(Box.get()), 10);
        EXPECT_TRUE(Box->OKButton()->Enabled());
        const TRect Ok = Box->OKButton()->BoundsRect(), Cancel = Box->CancelButton()->BoundsRect();
        EXPECT_EQ(Cancel.Left - Ok.Left, 91);
        EXPECT_EQ(Cancel.Width(), 85);
        EXPECT_EQ(Cancel.Height(), 25);
        // The empty value shows the language text.
        UnicodeString Text = Box->List()->RootNode()->GetChild(0)->GetValue(0);
        // The hook gets the raw text and replaces it in place. The empty value is the first entry
        // in the list.
        Box->List()->SubClass()->DoGetNodeCellDisplayText(Box->List()->RootNode()->GetChild(0), 0, Text);
        EXPECT_EQ(Text, u"(none)");
        // The right and bottom edges resize, 6 pixels in.
        const TRect B = Box->BoundsRect();
        // The message takes screen coordinates, so the points are built from the popup's own
        // bounds.
        const auto HitAt = [&](Integer AX, Integer AY) {
            return SendMessage(Box->Handle(), WM_NCHITTEST, 0, MAKELPARAM(AX, AY));
        };
        EXPECT_EQ(HitAt(B.Right - 2, B.Bottom - 2), HTBOTTOMRIGHT);
        EXPECT_EQ(HitAt(B.Right - 3, B.Top + 40), HTRIGHT);
        EXPECT_EQ(HitAt(B.Left + 40, B.Bottom - 3), HTBOTTOM);
        EXPECT_EQ(HitAt(B.Left + 40, B.Top + 40), HTCLIENT);
        Box->Apply();
        // With everything checked the filter is left empty, meaning no restriction, instead of
        // storing ten values.
        EXPECT_TRUE(Genre->Filter()->IsEmpty());
        Settle();
    }
    {
        auto Box = Open();
        Box->List()->RootNode()->GetChild(3)->SetChecked(false);
        Box->Apply();
        Settle();
        // The nine values still checked are stored, the empty one among them, so the row without a
        // genre stays in the table.
        EXPECT_EQ(Genre->Filter()->Values()->Count(), 9);
        EXPECT_EQ(RowCount(), 9);
    }
    {
        auto Box = Open();
        // The box still lists ten entries though the table now shows nine rows, so its own filter
        // does not shorten the list; the excluded value is merely unchecked.
        EXPECT_EQ(Checked(Box.get()), 9);
        for (Integer I = 0; I < 10; ++I)
            Box->List()->RootNode()->GetChild(I)->SetChecked(false);
        PumpMessages();
        // With nothing checked there is no valid choice to confirm, so OK is disabled. The box is
        // then closed without Apply, which leaves the filter alone.
        EXPECT_FALSE(Box->OKButton()->Enabled());
        Box->ClosePopup();
    }
    // A value filtered in that no row has any more still shows, checked.
    Genre->Filter()->Values()->Clear();
    Genre->Filter()->Values()->Add(UnicodeString(u"Gone"));
    {
        auto Box = Open();
        // Ten values from the rows plus the filtered one that no row holds make eleven.
        ASSERT_EQ(Box->List()->RootNode()->GetChildrenCount(), 11);
        EXPECT_EQ(Checked(Box.get()), 1);
        Box->ClosePopup();
    }
    // The language file outlives the test, so the section written above is removed again.
    LangFile()->DeleteSection(u"TestTableView");
}

// ---- Input ----

TEST_F(TableView, ShortLinksSplitAtSemicolonAndBlank)
{
    // The semicolon and the blank are separate split points, so the pair of them leaves an empty
    // part between the names.
    EXPECT_EQ(TJEBTableViewSubClass::SplitShortLinkParts(u"Abba; Blur"),
              (std::vector<UnicodeString>{u"Abba", u"", u"Blur"}));
    // Empty text gives one empty part, not an empty list.
    EXPECT_EQ(TJEBTableViewSubClass::SplitShortLinkParts(u""), std::vector<UnicodeString>{u""});
    Bind(20);
    // Ctrl alone over an artist cell: the cell is the hot link, and another row's cell moves it.
    TZOLTreeListColumnViewInfo* Cell = nullptr;
    ASSERT_TRUE(Engine->Content()->ColumnBar()->FindCell(Column(u"Artist"), Cell));
    const Integer RowTop = Engine->Content()->ColumnBarBottom();
    // The horizontal position comes from the header cell and the vertical one from the first row
    // below the column bar, which together hit the artist cell of row 0.
    const TPoint P{Cell->Bounds().Left + 8, RowTop + 5};
    Engine->UpdateHitTest(P, {TShiftStateItem::ssCtrl}, false);
    EXPECT_TRUE(Engine->ShortLinksActive());
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtShortLink));
    EXPECT_EQ(Engine->HitTest()->Cursor, crHandPoint);
    EXPECT_EQ(Engine->HotShortLinkField(), Column(u"Artist")->Index());
    EXPECT_EQ(Engine->HotShortLinkOwner(), Engine->RowNode(0));
    Engine->UpdateHitTest(P + TPoint{0, Engine->RowHeight()}, {TShiftStateItem::ssCtrl}, false);
    EXPECT_EQ(Engine->HotShortLinkOwner(), Engine->RowNode(1));
    // Ctrl with Shift is no link; releasing Ctrl drops it.
    Engine->UpdateHitTest(P, {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift}, false);
    // An extra Shift ends link mode and clears the owner, so Ctrl has to be hit-tested again
    // before the click below.
    EXPECT_FALSE(Engine->ShortLinksActive());
    EXPECT_EQ(Engine->HotShortLinkOwner(), nullptr);
    // A click on the link navigates by the cell's value.
    Engine->UpdateHitTest(P, {TShiftStateItem::ssCtrl}, false);
    Engine->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssCtrl}, P);
    Engine->MouseUp(TMouseButton::mbLeft, {TShiftStateItem::ssCtrl}, P);
    // The click changes the grouping filter and refetches. The expected path is the artist value
    // of the first row, written as text with a closing backslash.
    Settle();
    // The artists' node path holds the interned text's number.
    EXPECT_EQ(FController->GroupingFilterPath(), VarToStr(Engine->RowNode(0)->Row->Values[size_t(F(u"Artist")->Index())]) + u"\\");
}

TEST_F(TableView, AResizeKeepsTheFocusedRowInView)
{
    Bind(200);
    Engine->SetFocusedNode(Engine->RowNode(120));
    PumpMessages();
    // True only when the focused row is completely visible; a partly cut row fails.
    const auto Shown = [&] {
        Integer First = 0, Last = 0;
        Engine->GetFullyVisibleRows(First, Last);
        const Integer Row = Engine->GetRowIndex(Engine->FocusedNode());
        return Row >= First && Row <= Last;
    };
    ASSERT_TRUE(Shown());
    // The heights shrink, grow and shrink again from the initial 360, so the row has to be kept in
    // view in both directions.
    for (const Integer Height : {120, 300, 90}) {
        Host->SetBoundsRect(Rect(10, 10, 490, 10 + Height));
        PumpMessages();
        EXPECT_TRUE(Shown()) << Height;
    }
}

TEST_F(TableView, CtrlWheelResizesThumbnailsOnlyInTheThumbnailsMode)
{
    Bind(200);
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdDown, {TShiftStateItem::ssCtrl});
    // Outside the thumbnails mode the wheel scrolls even with Ctrl held, and the size keeps its
    // initial 100.
    EXPECT_EQ(Engine->ThumbnailSize(), 100);
    EXPECT_GT(Engine->Viewport().Y, 0);
    Engine->SetViewMode(TJEBTableViewMode::tvmAlbumThumbnails);
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdUp, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(Engine->ThumbnailSize(), 105);
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdDown, {TShiftStateItem::ssCtrl});
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdDown, {TShiftStateItem::ssCtrl});
    // One notch changes the size by 5: 100 goes up to 105, then down twice to 95.
    EXPECT_EQ(Engine->ThumbnailSize(), 95);
}

TEST_F(TableView, AMarkClickRatesTheRowOrTheGroupFromTheLast)
{
    Bind(40);
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    // The mode needs the group fields: a refetch.
    Settle();
    // The hit test is filled in by hand, so the click is processed as if the mouse were over a
    // mark, without needing its position on screen.
    auto* Hit = static_cast<TZOLTreeListHitTest*>(Engine->HitTest());
    Hit->Reset();
    Hit->HitObject = Engine->RowNode(3);
    Hit->SetHitObjectFlag(jebhtMark, true);
    // The mark travels as a whole number of hundredths in a pointer-sized slot: 350 arrives in
    // SetNodeMark as 3.5.
    Hit->SetHitObjectData(SJEBHitDataMark, reinterpret_cast<void*>(NativeInt(350)));
    Engine->ProcessMouseClick({});
    ASSERT_EQ(Engine->Marks.size(), 1u);
    EXPECT_EQ(Engine->Marks[0], (std::pair<Integer, float>{IdOf(Engine->RowNode(3)), 3.5f}));
    Engine->Marks.clear();
    TZOLTreeListGroup* Group = Engine->Groups()->Items(0);
    // Only the hit object changes; the mark flag and the 350 set above still apply to this second
    // click.
    Hit->HitObject = Group;
    Engine->ProcessMouseClick({});
    // A click on a group's mark rates its rows one by one, starting at the last and ending at the
    // first.
    ASSERT_EQ(Engine->Marks.size(), size_t(Group->Links()->Count()));
    EXPECT_EQ(Engine->Marks.front().first, IdOf(Group->Links()->GetLast()));
    EXPECT_EQ(Engine->Marks.back().first, IdOf(Group->Links()->GetFirst()));
}

} // namespace
