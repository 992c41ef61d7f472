/*
 * Checks the four option objects of the tree list against a listener that writes down what they
 * report. The fixture makes the listener and the options anew for each test, and the tests change
 * options through their setters and compare the log. One test walks the published properties at
 * run time and holds each ordinal one against a table of expected reports. The others cover
 * limits, delayed reports, assignment between views and the link to an image list.
 */
#include "ZOL.UI.TreeList.Options.h"

#include "ZOL.UI.ImageList.h"

#include "RTL.Properties.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Keeps each report as a text in the order of arrival, so a test can compare number, order and
// content of the reports in one step. A set of changes is logged as the decimal sum of its bits:
// kinds 4 and 1 sent together give "5", sent apart "4" and "1".
class TMockListener final : public TImplements<TZOLUnknownObject, IZOLTreeListOptionsListener>
{
    RTL_CLASS_INLINE(TMockListener, TZOLUnknownObject)
public:
    // The update brackets stay out of the log, so the expected lists hold reports only.
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Changed(TZOLCompoundControlChanges AChanges) override { Log.push_back(std::to_string(AChanges)); }
    void FullRefresh() override { Log.push_back("FullRefresh"); }
    void ReloadData() override { Log.push_back("ReloadData"); }
    void SelectNone() override { Log.push_back("SelectNone"); }

    std::vector<std::string> Log;
};

class TTreeListOptions : public ::testing::Test
{
protected:
    // The listener goes last, because the options were created with it and may still refer to it
    // while they are destroyed.
    void TearDown() override
    {
        delete Behavior;
        delete Customizing;
        delete Selection;
        delete View;
        delete Listener;
    }

    // Has to stay the first member: members are initialised in order of declaration, and the four
    // below are created with this pointer.
    TMockListener* Listener = TMockListener::Create();
    TZOLTreeListOptionsBehavior* Behavior = TZOLTreeListOptionsBehavior::Create(Listener);
    TZOLTreeListOptionsCustomizing* Customizing = TZOLTreeListOptionsCustomizing::Create(Listener);
    TZOLTreeListOptionsSelection* Selection = TZOLTreeListOptionsSelection::Create(Listener);
    TZOLTreeListOptionsView* View = TZOLTreeListOptionsView::Create(Listener);
};

// What changing each ordinal option away from its default reports; "" for a stored option.
const std::map<std::string, std::string> ExpectedReports = {
    {"AllowDefocus", ""},
    {"AutoBestFit", "4"},
    {"AutoCheckChildren", "1"},
    {"AutoCheckParents", "1"},
    {"CellHints", ""},
    {"Deleting", ""},
    {"DragSorting", ""},
    {"DragSortingAllowChangeLevel", ""},
    {"DropSource", ""},
    {"DropTarget", "32768"},
    {"DropTargetAllowCreateLevel", ""},
    {"Editing", ""},
    {"EditingStartingMode", ""},
    {"Groups", "128"},
    {"GroupsAllowCollapse", "FullRefresh"},
    {"GroupsFocus", "65536"},
    {"GroupsFocusOnClick", "65536"},
    {"HotTrack", "1"},
    {"IncSearchAutoSelect", ""},
    {"IncSearchColumnIndex", "16384"},
    {"IncSearchMode", "16384"},
    {"MouseWheelScrollLines", ""},
    {"SortingMode", "131072"},
    {"SortingUseMultithreading", ""},
    {"ColumnOrder", ""},
    {"ColumnVisibility", ""},
    {"ColumnWidth", ""},
    {"FocusCell", "8"},
    {"MultiSelect", "SelectNone"},
    {"Columns.AutoWidth", "4"},
    {"Columns.Height", "4"},
    {"Columns.Visible", "8"},
    {"Nodes.GridLines", "4"},
    {"Nodes.Height", "4"},
    {"Nodes.ImageAlignment", "4"},
    {"Borders", "4"},
    {"CheckBoxes", "4"},
    {"GroupHeight", ""},
    {"GroupStyle", "8"},
};

// An ordinal property without a row in the table stops the test at the lookup, and a row that
// matches no property shows up in the count at the end. A new option therefore needs its row in
// the table.
TEST_F(TTreeListOptions, EveryOptionHasItsDefaultAndItsChangeReport)
{
    // The prefixes keep the nested objects apart: both have a Height, which becomes
    // "Columns.Height" and "Nodes.Height" in the table.
    std::vector<std::pair<std::string, TObject*>> Objects = {{"", Behavior},
                                                             {"", Customizing},
                                                             {"", Selection},
                                                             {"", View},
                                                             {"Columns.", View->Columns()},
                                                             {"Nodes.", View->Nodes()}};
    size_t Checked = 0;
    for (auto& [Prefix, Object] : Objects)
        for (const TPropInfo* Property : Object->ClassType()->Properties()) {
            // Properties that hold an object have no ordinal value to compare; the view's Columns
            // and Nodes are walked as entries of their own.
            if (Property->Kind() == TTypeKind::tkClass) continue;
            const std::string Name = Prefix + UTF8Encode(Property->Name());
            SCOPED_TRACE(Name);
            const auto Expected = ExpectedReports.find(Name);
            // Asserted, not just expected, because the iterator is dereferenced further down.
            ASSERT_NE(Expected, ExpectedReports.end());
            ++Checked;
            EXPECT_TRUE(Property->IsDefaultValue(Object));
            const Int64 Default = Property->GetOrd(Object);
            Listener->Log.clear();
            // The column bar's height setter never produces its initial 0.
            if (Name != "Columns.Height") {
                // Writing the value an option already has must report nothing.
                Property->SetOrd(Object, Default);
                EXPECT_TRUE(Listener->Log.empty());
            }
            Listener->Log.clear();
            // Picks a value that differs from the default: 7 for an integer, otherwise 1 for a
            // default of 0, and 0 for any other default. The 7 also lies above the column bar's
            // lowest height of 5, so it reads back unchanged.
            const Int64 Other = Property->Kind() == TTypeKind::tkInteger ? 7 : Default == 0 ? 1 : 0;
            Property->SetOrd(Object, Other);
            EXPECT_EQ(Property->GetOrd(Object), Other);
            // An empty text in the table stands for no report at all, not for one report with an
            // empty text.
            const std::vector<std::string> Want = Expected->second.empty()
                                                      ? std::vector<std::string>{}
                                                      : std::vector<std::string>{Expected->second};
            EXPECT_EQ(Listener->Log, Want);
        }
    EXPECT_EQ(Checked, ExpectedReports.size());
}

// Values below the lowest allowed one are raised to it, not refused.
TEST_F(TTreeListOptions, ValuesAreLimited)
{
    Behavior->SetIncSearchColumnIndex(-5);
    EXPECT_EQ(Behavior->IncSearchColumnIndex(), -1);
    View->Columns()->SetHeight(3);
    EXPECT_EQ(View->Columns()->Height(), 5);
    View->Nodes()->SetHeight(-3);
    EXPECT_EQ(View->Nodes()->Height(), 0);
}

// Best fit (4) and hot tracking (1) are held back and leave as one report, 4 + 1 = 5, when the
// update ends. The 128 of the groups is in the log while the update is still open.
TEST_F(TTreeListOptions, KindsWaitForTheOptionsUpdateWhileDirectReportsGoOutAtOnce)
{
    Behavior->BeginUpdate();
    Behavior->SetAutoBestFit(true);
    Behavior->SetHotTrack(true);
    Behavior->SetGroups(true);
    EXPECT_EQ(Listener->Log, std::vector<std::string>{"128"});
    Behavior->EndUpdate();
    EXPECT_EQ(Listener->Log, (std::vector<std::string>{"128", "5"}));
}

TEST_F(TTreeListOptions, MultiSelectDropsTheSelectionBothWays)
{
    Selection->SetMultiSelect(true);
    Selection->SetMultiSelect(false);
    EXPECT_EQ(Listener->Log, (std::vector<std::string>{"SelectNone", "SelectNone"}));
}

TEST_F(TTreeListOptions, AssignCopiesThroughTheSetters)
{
    TZOLTreeListOptionsView* Source = TZOLTreeListOptionsView::Create(Listener);
    Source->SetCheckBoxes(true);
    Source->SetGroupHeight(30);
    Source->Nodes()->SetHeight(20);
    // The source reports to the same listener, so its own set-up has to be wiped before the copy
    // is watched.
    Listener->Log.clear();
    View->Assign(Source);
    EXPECT_TRUE(View->CheckBoxes());
    EXPECT_EQ(View->GroupHeight(), 30);
    EXPECT_EQ(View->Nodes()->Height(), 20);
    // The column bar's height setter never gives 0.
    EXPECT_EQ(View->Columns()->Height(), 5);
    // One report each for the check boxes, the node height and the column height, which goes from
    // 0 to 5. The group height is copied without a report.
    EXPECT_EQ(Listener->Log, (std::vector<std::string>{"4", "4", "4"}));
    delete Source;
}

TEST_F(TTreeListOptions, ImagesAreFollowedAndDroppedWhenDestroyed)
{
    TZOLImageList* Images = TZOLImageList::Create(nullptr);
    View->Nodes()->SetImages(Images);
    EXPECT_EQ(Listener->Log, std::vector<std::string>{"5"});
    // A change inside the list must be passed on as well. Only the last entry is looked at, so the
    // number of reports for one resize stays open.
    Images->SetSize(8, 8);
    EXPECT_EQ(Listener->Log.back(), "5");
    Listener->Log.clear();
    // Destroying the list must clear the reference in the options and report once more, or the
    // view would keep a dangling pointer.
    delete Images;
    EXPECT_EQ(View->Nodes()->Images(), nullptr);
    EXPECT_EQ(Listener->Log, std::vector<std::string>{"5"});
}

} // namespace
