/*
 * Checks the nodes, groups and columns of the tree list against a mock engine. The objects under
 * test report to the mock, which joins the change flags of an update into one report and logs the
 * callbacks it receives, so a test acts on an object and then reads those records. The fixture
 * makes a fresh engine for each test. Nodes hang from its root and go with it, while groups and
 * columns are created separately and deleted before the engine they point to. The column tests
 * also save, load and compare the layout as raw bytes.
 */
#include "ZOL.UI.TreeList.Types.h"

#include "ZOL.FileFormats.Ini.h"

#include "RTL.Streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The stream's buffer can be longer than the data written to it, so the copy stops after GetSize
// bytes. GetSize is not const, hence the cast.
[[nodiscard]] TBytes Written(const TBytesStream& AStream)
{
    return TBytes(AStream.Bytes().begin(),
                  AStream.Bytes().begin() + const_cast<TBytesStream&>(AStream).GetSize());
}

// An engine stand-in: gathers the flags of each outermost update and logs the callbacks.
class TMockTreeList final : public TImplements<TZOLUnknownObject, IZOLTreeList>
{
    RTL_CLASS_INLINE(TMockTreeList, TZOLUnknownObject)
public:
    TMockTreeList()
        : FSortBy(TZOLTreeListColumnList::Create(false)), FGroupBy(TZOLTreeListColumnList::Create(false))
    {}
    // Freeing the root also frees the nodes below it, and their removal calls back into this
    // object. The root therefore goes first, while the two column lists still exist. FRoot is null
    // if nothing asked for the root, which delete accepts.
    ~TMockTreeList() override
    {
        delete FRoot;
        delete FSortBy;
        delete FGroupBy;
    }

    void BeginLongOperation() override { ++LongOperations; }
    void EndLongOperation() override {}
    void BeginUpdate() override { ++FLock; }
    // Reports when the lock count returns to zero and something changed meanwhile. A cccnStruct
    // and a tlcnSorting change inside nested updates thus give one entry with both flags. The
    // exchange empties FPending in the same step, so old flags do not leak into the next report.
    void EndUpdate() override
    {
        if (--FLock == 0 && FPending) Reports.push_back(std::exchange(FPending, 0));
    }
    // Flags are joined with a bitwise or, so the same change made twice within an update shows
    // once. Outside an update the report is pushed at once, so the size of Reports tells how often
    // a change was announced.
    void Changed(TZOLCompoundControlChanges AChanges) override
    {
        FPending |= AChanges;
        if (FLock == 0) Reports.push_back(std::exchange(FPending, 0));
    }
    bool GetColumnOrderCustomizable() override { return ColumnOrder; }
    bool GetColumnVisibilityCustomizable() override { return ColumnVisibility; }
    // A fixed width that differs from the columns' initial 100, so a test can tell that
    // ApplyBestFit took the engine's answer.
    Integer GetColumnBestFitWidth(TZOLTreeListColumn*) override { return 77; }
    TZOLTreeListNode* CreateNode() override { return TZOLTreeListStringNode::Create(this); }
    TZOLTreeListNodeList* GetAbsoluteVisibleNodes() override { return nullptr; }
    bool GetAutoCheckChildren() override { return AutoCheckChildren; }
    bool GetAutoCheckParents() override { return AutoCheckParents; }
    TZOLTreeListColumnList* GetGroupByList() override { return FGroupBy; }
    TObject* GetObject() override { return this; }
    // Created on first use. FRoot is assigned before SetExpanded runs, so a callback that asks for
    // the root meanwhile gets this node instead of creating a second one. The root must be
    // expanded for the top-level nodes to count as visible.
    TZOLTreeListNode* GetRootNode() override
    {
        if (!FRoot) {
            FRoot = CreateNode();
            FRoot->SetExpanded(true);
        }
        return FRoot;
    }
    TZOLTreeListColumnList* GetSortByList() override { return FSortBy; }
    bool GetMultiSelect() override { return MultiSelect; }
    HRESULT QueryChildInterface(TObject*, const TGUID&, void**) override { return E_NOINTERFACE; }
    void GroupRemoving(TZOLTreeListGroup*) override { Log.push_back("group removing"); }
    void DoNodeChecked(TZOLTreeListNode* ANode) override { Log.push_back("checked " + Name(ANode)); }
    // The log entry is made before the handler runs, so a request is recorded even when no handler
    // is set. Calling an empty std::function would throw, hence the test.
    void DoGetNodeChildren(TZOLTreeListNode* ANode) override
    {
        Log.push_back("children of " + Name(ANode));
        if (OnGetChildren) OnGetChildren(ANode);
    }
    void NodeAdded(TZOLTreeListNode*) override { Changed(cccnStruct | tlcnSorting | tlcnGrouping); }
    void NodeRemoving(TZOLTreeListNode* ANode) override { Log.push_back("removing " + Name(ANode)); }
    // The wish arrives by reference; clearing it here vetoes the selection.
    void NodeSetSelected(TZOLTreeListNode*, bool& ASelected) override
    {
        if (RefuseSelection) ASelected = false;
    }
    void NodeValuesChanged(Integer AValueIndex) override { ValueChanges.push_back(AValueIndex); }

    // Narrows each UTF-16 unit to a char, so names come out right for ASCII text only.
    // NodeRemoving relies on value 0 still being readable while a node is being removed.
    static std::string Name(TZOLTreeListNode* ANode)
    {
        const UnicodeString Value = ANode->GetValue(0);
        return std::string(Value.begin(), Value.end());
    }

    std::vector<TZOLCompoundControlChanges> Reports;
    std::vector<std::string> Log;
    // Value indexes in the order reported; -1 stands for clearing all values of a node.
    std::vector<Integer> ValueChanges;
    std::function<void(TZOLTreeListNode*)> OnGetChildren;
    Integer LongOperations = 0;
    bool AutoCheckChildren = false;
    bool AutoCheckParents = false;
    bool ColumnOrder = true;
    bool ColumnVisibility = true;
    bool MultiSelect = false;
    bool RefuseSelection = false;

private:
    TZOLTreeListNode* FRoot = nullptr;
    TZOLTreeListColumnList* FSortBy;
    TZOLTreeListColumnList* FGroupBy;
    // Depth of open updates. While it is above zero, changes wait in FPending.
    Integer FLock = 0;
    TZOLCompoundControlChanges FPending = 0;
};

class TTreeListTypes : public ::testing::Test
{
protected:
    // This frees the nodes as well, through the mock's root, so tests need not delete nodes that
    // have a parent.
    void TearDown() override { delete Engine; }
    [[nodiscard]] TZOLTreeListNode* Root() { return Engine->GetRootNode(); }
    TZOLTreeListNode* Add(TZOLTreeListNode* AParent, const char16_t* AName)
    {
        return AParent->AddChildValues({AName});
    }

    TMockTreeList* Engine = TMockTreeList::Create();
};

// ---- Nodes ----

TEST_F(TTreeListTypes, StringNodeValuesFillUpToTheIndexAndReportOnlyChanges)
{
    TZOLTreeListNode* Node = Root()->AddChild();
    EXPECT_EQ(Node->GetValue(3), u"");
    // Writing index 5 of a node without values fills 0 to 4 with empty strings, so the count
    // becomes 6.
    Node->SetValue(5, u"x");
    EXPECT_EQ(Node->GetValuesCount(), 6);
    EXPECT_EQ(Node->GetValue(0), u"");
    EXPECT_EQ(Node->GetValue(5), u"x");
    // An equal value and a negative index are both ignored without an error, so the single 5 from
    // the first write stays the sole report.
    Node->SetValue(5, u"x");
    Node->SetValue(-1, u"y");
    EXPECT_EQ(Engine->ValueChanges, std::vector<Integer>{5});
    // Room is made for exactly the values asked for, and never shrinks below them.
    EXPECT_EQ(Node->GetValuesCapacity(), 6);
    Node->SetValuesCapacity(8);
    EXPECT_EQ(Node->GetValuesCapacity(), 8);
    // A request for 2 is below the six stored values, so the capacity drops from 8 to 6 and no
    // value is lost.
    Node->SetValuesCapacity(2);
    EXPECT_EQ(Node->GetValuesCapacity(), 6);
    EXPECT_EQ(Node->GetValue(5), u"x");
    Node->ValuesClear();
    EXPECT_EQ(Node->GetValuesCount(), 0);
    EXPECT_EQ(Node->GetValuesCapacity(), 0);
    EXPECT_EQ(Engine->ValueChanges.back(), -1);
    // Only a node with values or room for them tells of clearing them.
    const size_t Changes = Engine->ValueChanges.size();
    Node->ValuesClear();
    EXPECT_EQ(Engine->ValueChanges.size(), Changes);
}

TEST_F(TTreeListTypes, AddChildReportsOneFullStructureChange)
{
    // The root is first created by the Add below, after this clear, so expanding the new,
    // childless root must not add a report of its own.
    Engine->Reports.clear();
    Add(Root(), u"a");
    EXPECT_EQ(Engine->Reports,
              std::vector<TZOLCompoundControlChanges>{cccnStruct + tlcnSorting + tlcnGrouping});
}

TEST_F(TTreeListTypes, ChildrenOnDemandAreLoadedOnceAndAnEmptyAnswerClearsTheFlag)
{
    TZOLTreeListNode* Lazy = Add(Root(), u"lazy");
    TZOLTreeListNode* Empty = Add(Root(), u"empty");
    // The flag promises children that are not there yet; the engine is asked for them on first
    // need.
    Lazy->SetHasChildren(true);
    Empty->SetHasChildren(true);
    Engine->OnGetChildren = [&](TZOLTreeListNode* N) {
        if (N == Lazy) Add(N, u"c1"), Add(N, u"c2");
    };
    EXPECT_TRUE(Lazy->CanToggle());
    // The first count triggers the load and the second finds the children in place, so the log
    // holds a single request for this node.
    EXPECT_EQ(Lazy->GetChildrenCount(), 2);
    EXPECT_EQ(Lazy->GetChildrenCount(), 2);
    EXPECT_TRUE(Lazy->HasChildren());
    // Expanding also triggers the load. The handler adds nothing for this node, so the promise is
    // withdrawn and the node can no longer be toggled.
    Empty->SetExpanded(true);
    EXPECT_FALSE(Empty->HasChildren());
    EXPECT_FALSE(Empty->CanToggle());
    EXPECT_EQ(Engine->Log, (std::vector<std::string>{"children of lazy", "children of empty"}));
    // Searching never loads.
    TZOLTreeListNode* Other = Add(Root(), u"other");
    // A null child list after the recursive search shows that the search passed this node without
    // asking the engine.
    Other->SetHasChildren(true);
    EXPECT_EQ(Root()->FindByText(u"nothing", 0, true), nullptr);
    EXPECT_EQ(Other->Children(), nullptr);
}

TEST_F(TTreeListTypes, CheckingFollowsTheAutoCheckOptions)
{
    TZOLTreeListNode* Parent = Add(Root(), u"p");
    Add(Parent, u"a");
    TZOLTreeListNode* B = Add(Parent, u"b");
    Engine->AutoCheckChildren = true;
    // Children are checked before the parent itself is announced, which gives the order a, b, p in
    // the log.
    Parent->SetChecked(true);
    EXPECT_TRUE(B->Checked());
    EXPECT_EQ(Engine->Log, (std::vector<std::string>{"checked a", "checked b", "checked p"}));
    Engine->AutoCheckChildren = false;
    Engine->AutoCheckParents = true;
    // One child is still checked and the other is not, so the parent turns gray, and a gray box
    // does not count as checked.
    B->SetChecked(false);
    EXPECT_EQ(Parent->GetCheckBoxState(), TCheckBoxState::cbGrayed);
    EXPECT_FALSE(Parent->GetChecked());
    // The disabled child is already unchecked, so unchecking the other one leaves no checked child
    // and the parent goes from gray to unchecked.
    B->SetCheckEnabled(false);
    Parent->SetChildrenCheckState(TCheckBoxState::cbUnchecked);
    EXPECT_FALSE(Parent->Children()->Items(0)->Checked());
    EXPECT_EQ(Parent->GetCheckBoxState(), TCheckBoxState::cbUnchecked);
}

TEST_F(TTreeListTypes, ExpandingUnderACollapsedAncestorReportsNoStructureChange)
{
    TZOLTreeListNode* A = Add(Root(), u"a");
    TZOLTreeListNode* B = Add(A, u"b");
    Add(B, u"c");
    Engine->Reports.clear();
    // No row appears while the ancestor stays collapsed, so there is nothing to report. The state
    // is kept, and c becomes visible once the ancestor opens.
    B->SetExpanded(true);
    EXPECT_TRUE(Engine->Reports.empty());
    A->SetExpanded(true);
    EXPECT_EQ(Engine->Reports, std::vector<TZOLCompoundControlChanges>{cccnStruct});
    EXPECT_TRUE(B->GetVisible());
}

TEST_F(TTreeListTypes, ParentsRefuseCyclesAndIndexesAreChecked)
{
    TZOLTreeListNode* A = Add(Root(), u"a");
    TZOLTreeListNode* B = Add(A, u"b");
    TZOLTreeListNode* C = Add(Root(), u"c");
    // B lies below A, so this move would make A its own ancestor. Moving a node under itself fails
    // for the same reason.
    EXPECT_THROW(A->SetParent(B), EZOLTreeListException);
    EXPECT_THROW(A->SetParent(A), EZOLTreeListException);
    try {
        // The root has two children, so valid indexes are 0 and 1, and 2 is the first one refused.
        // The message is compared in full, including its double space.
        C->SetIndex(2);
        FAIL();
    } catch (const EZOLTreeListException& E) {
        EXPECT_EQ(E.Message(), u"Index out of range (2).  Must be >= 0 and < 2");
    }
    C->SetIndex(0);
    EXPECT_EQ(Root()->GetChild(0), C);
    // Setting a new parent also takes the node out of the old parent's list, which stays in place
    // but empty. Levels start at 0 below the root, so B is now at level 1.
    B->SetParent(C);
    EXPECT_EQ(B->Parent(), C);
    EXPECT_EQ(A->Children()->Count(), 0);
    EXPECT_EQ(B->GetLevel(), 1);
    EXPECT_EQ(B->GetTopLevelNode(), C);
    EXPECT_TRUE(C->IsParentOf(B));
    EXPECT_EQ(C->GetNextSibling(), A);
    EXPECT_EQ(A->GetPrevSibling(), C);
    EXPECT_EQ(A->GetNextSibling(), nullptr);
}

TEST_F(TTreeListTypes, SearchTestsDirectChildrenBeforeDeeperOnes)
{
    TZOLTreeListNode* A = Add(Root(), u"a");
    TZOLTreeListNode* Deep = Add(A, u"Same");
    TZOLTreeListNode* Shallow = Add(Root(), u"same");
    // The deeper match comes first in tree order, yet the direct child wins. The comparison
    // ignores case.
    EXPECT_EQ(Root()->FindByText(u"SAME", 0, true), Shallow);
    EXPECT_EQ(A->FindByText(u"same", 0, false), Deep);
    Deep->Tag = 42;
    TZOLTreeListNode* Found = nullptr;
    EXPECT_TRUE(Root()->TryFindByTag(Found, 42, true));
    EXPECT_EQ(Found, Deep);
    // Without recursion the search stops at direct children, and the tagged node is one level
    // further down.
    EXPECT_FALSE(Root()->TryFindByTag(Found, 42, false));
    Shallow->Data = this;
    EXPECT_EQ(Root()->FindByData(this, false), Shallow);
}

TEST_F(TTreeListTypes, AssignAppendsAndReplaceWithReplaces)
{
    TZOLTreeListNode* Source = Add(Root(), u"s1");
    Source->AddValue(u"s2");
    Add(Source, u"child");
    Source->Tag = 7;
    TZOLTreeListNode* Target = Add(Root(), u"t");
    // The target starts with one value and receives two, so it ends with three: t, s1, s2. The tag
    // is overwritten, and copies of the source's children are added.
    Target->Assign(Source);
    EXPECT_EQ(Target->GetValuesCount(), 3);
    EXPECT_EQ(Target->GetValue(1), u"s1");
    EXPECT_EQ(Target->Tag, 7);
    EXPECT_EQ(Target->GetChild(0)->GetValue(0), u"child");
    // The old values and children go first; appending again would have given five values and two
    // children.
    Target->ReplaceWith(Source);
    EXPECT_EQ(Target->GetValuesCount(), 2);
    EXPECT_EQ(Target->GetValue(0), u"s1");
    EXPECT_EQ(Target->GetChildrenCount(), 1);
}

TEST_F(TTreeListTypes, DeletingChildrenFreesThemDeepestFirstAndTellsTheEngine)
{
    TZOLTreeListNode* A = Add(Root(), u"a");
    Add(Add(A, u"b"), u"c");
    Add(A, u"d");
    Engine->Log.clear();
    // Children are removed from the last to the first, and a node's own children before the node:
    // d, then c, then b. Afterwards the list itself is gone, not merely empty.
    A->DeleteChildren();
    EXPECT_EQ(Engine->Log, (std::vector<std::string>{"removing d", "removing c", "removing b"}));
    EXPECT_EQ(A->Children(), nullptr);
}

// Implements reading but not SetValue, so writing reaches the base class, which refuses it.
class TBareNode final : public TZOLTreeListNode
{
    RTL_CLASS_INLINE(TBareNode, TZOLTreeListNode)
public:
    using TZOLTreeListNode::TZOLTreeListNode;
    UnicodeString GetValue(Integer) const override { return {}; }
    Integer GetValuesCount() const override { return 0; }
};

TEST_F(TTreeListTypes, AValuelessNodeRefusesValues)
{
    // This node has no parent, so the engine's root does not free it and the test deletes it.
    TZOLTreeListNode* Node = TBareNode::Create(Engine);
    try {
        // AddValue ends up in SetValue, so the message names that method, preceded by the run-time
        // class of the node.
        Node->AddValue(u"x");
        FAIL();
    } catch (const ENotSupportedException& E) {
        EXPECT_EQ(E.Message(), u"TBareNode.SetValue");
    }
    delete Node;
}

TEST_F(TTreeListTypes, SelectionAsksTheEngine)
{
    TZOLTreeListNode* A = Add(Root(), u"a");
    A->SetSelected(true);
    EXPECT_TRUE(A->Selected());
    A->SetSelected(false);
    Engine->RefuseSelection = true;
    A->SetSelected(true);
    EXPECT_FALSE(A->Selected());
}

// ---- Groups ----

TEST_F(TTreeListTypes, GroupsAreFoundByExactCaption)
{
    TZOLTreeListGroups* Groups = TZOLTreeListGroups::Create(Engine);
    TZOLTreeListGroup* A = Groups->Add(u"A");
    // Adding a caption that exists returns the existing group. Captions are compared with case, so
    // a lower-case lookup finds nothing.
    EXPECT_EQ(Groups->Add(u"A"), A);
    EXPECT_EQ(Groups->Find(u"a"), nullptr);
    EXPECT_EQ(Groups->Count(), 1);
    Groups->RemoveEmpty();
    EXPECT_EQ(Groups->Find(u"A"), nullptr);
    EXPECT_EQ(Engine->Log, std::vector<std::string>{"group removing"});
    delete Groups;
}

TEST_F(TTreeListTypes, GroupSelectionAndChecksCoverTheirNodes)
{
    TZOLTreeListGroups* Groups = TZOLTreeListGroups::Create(Engine);
    TZOLTreeListGroup* G = Groups->Add(u"G");
    // A group without nodes counts as selected, since no node in it is unselected. Once unselected
    // nodes join, the answer turns to false.
    EXPECT_TRUE(G->GetSelected());
    G->SetSelected(true);
    TZOLTreeListNode* A = Add(Root(), u"a");
    TZOLTreeListNode* B = Add(Root(), u"b");
    // The leaf is not linked to the group itself. It takes part as a visible descendant of a
    // linked node, which is why its parent is expanded.
    TZOLTreeListNode* Leaf = Add(B, u"leaf");
    B->SetExpanded(true);
    A->SetGroup(G);
    B->SetGroup(G);
    EXPECT_FALSE(G->GetSelected());
    Engine->MultiSelect = true;
    // Selecting several nodes at once needs multiple selection in the engine, so the option is set
    // first.
    G->SetSelected(true);
    EXPECT_TRUE(A->Selected() && B->Selected() && Leaf->Selected());
    EXPECT_TRUE(G->GetSelected());
    Leaf->SetSelected(false);
    EXPECT_FALSE(G->GetSelected());
    // A node with checking disabled keeps its state, so checking the group reaches one of its two
    // nodes and the group shows gray.
    B->SetCheckEnabled(false);
    G->SetChecked(true);
    EXPECT_TRUE(A->Checked());
    EXPECT_FALSE(B->Checked());
    EXPECT_EQ(G->GetCheckBoxState(), TCheckBoxState::cbGrayed);
    EXPECT_EQ(G->GetFirstChild(), A);
    EXPECT_EQ(A->GetParent(), G);
    // The nodes outlive the groups, so they are unlinked before the groups are deleted and keep no
    // pointer to a freed group.
    A->SetGroup(nullptr);
    EXPECT_EQ(G->Links()->Count(), 1);
    B->SetGroup(nullptr);
    delete Groups;
}

TEST_F(TTreeListTypes, GroupsSortByTheirFirstNodesWithEmptyGroupsLast)
{
    TZOLTreeListGroups* Groups = TZOLTreeListGroups::Create(Engine);
    TZOLTreeListGroup* Empty = Groups->Add(u"empty");
    TZOLTreeListGroup* Third = Groups->Add(u"third");
    TZOLTreeListGroup* First = Groups->Add(u"first");
    TZOLTreeListNode* N1 = Add(Root(), u"1");
    Add(Root(), u"2");
    TZOLTreeListNode* N3 = Add(Root(), u"3");
    N1->SetGroup(First);
    N3->SetGroup(Third);
    // The groups were added as empty, third, first. Their first nodes stand at no index, 2 and 0,
    // so the sorted order is first, third, empty.
    Groups->SortByNodeIndex();
    EXPECT_EQ(Groups->Items(0), First);
    EXPECT_EQ(Groups->Items(1), Third);
    EXPECT_EQ(Groups->Items(2), Empty);
    N1->SetGroup(nullptr);
    N3->SetGroup(nullptr);
    delete Groups;
}

TEST_F(TTreeListTypes, MovingGroupsKeepsTheirOrderAndRefusesStrangers)
{
    TZOLTreeListGroups* Groups = TZOLTreeListGroups::Create(Engine);
    TZOLTreeListGroups* Others = TZOLTreeListGroups::Create(Engine);
    TZOLTreeListGroup* A = Groups->Add(u"A");
    TZOLTreeListGroup* B = Groups->Add(u"B");
    TZOLTreeListGroup* C = Groups->Add(u"C");
    TZOLTreeListGroup* D = Groups->Add(u"D");
    Engine->Reports.clear();
    // The target index counts positions before the moved groups are taken out. In A B C D, 4 is
    // the end, so A and C land behind D in the order given.
    Groups->Move(4, {A, C});
    EXPECT_EQ(Groups->ToArray(), (std::vector<TZOLTreeListGroup*>{B, D, A, C}));
    EXPECT_EQ(Engine->Reports, std::vector<TZOLCompoundControlChanges>{tlcnGroupOrder});
    EXPECT_EQ(Groups->Find(u"C"), C);
    try {
        // A group that belongs to another list is refused before anything is moved or taken over.
        Groups->Move(0, {Others->Add(u"X")});
        FAIL();
    } catch (const EArgumentException& E) {
        EXPECT_EQ(E.Message(), u"The group has different owner");
    }
    EXPECT_EQ(Groups->Count(), 4);
    // With four groups, 4 is still valid as the position behind the last one, and 5 is out of
    // range.
    EXPECT_THROW(Groups->Move(5, {B}), EArgumentOutOfRangeException);
    EXPECT_EQ(Groups->ToArray(), (std::vector<TZOLTreeListGroup*>{B, D, A, C}));
    delete Others;
    delete Groups;
}

// ---- Columns ----

class TTreeListColumns : public TTreeListTypes
{
protected:
    // Adding columns reports changes too, so the records are cleared to let a test see just its
    // own.
    void SetUp() override
    {
        Columns = TZOLTreeListColumns::Create(Engine);
        for (const char16_t* Caption : {u"Name", u"Size", u"Date"})
            Columns->Add(Caption);
        Engine->Reports.clear();
    }
    // Columns go first because deleting one also takes it out of the engine's sort and group
    // lists. The base method must be called here, since the override replaces it and the engine
    // would leak.
    void TearDown() override
    {
        delete Columns;
        TTreeListTypes::TearDown();
    }
    [[nodiscard]] TZOLTreeListColumn* Column(Integer I) const { return Columns->Items(I); }
    [[nodiscard]] TBytes Save() const
    {
        TBytesStream Stream;
        Columns->SaveToStream(&Stream);
        return Written(Stream);
    }
    void Load(const TBytes& AData)
    {
        TBytesStream Stream(AData);
        Columns->LoadFromStream(&Stream);
    }

    TZOLTreeListColumns* Columns = nullptr;
};

TEST_F(TTreeListColumns, TheLayoutStreamHasSevenBytesPerColumn)
{
    Column(1)->SetDrawIndex(0);
    Column(1)->SortDirection = TZOLSortDirection::sdDescending;
    Engine->GetSortByList()->Add(Column(1));
    Column(2)->SetVisible(false);
    Column(2)->SetWidth(300);
    // Three columns give 21 bytes, one record of seven for each.
    EXPECT_EQ(Save(), (TBytes{1, 0xFF, 0xFF, 0xFF, 1, 100,  0, //
                              0, 1,    0,    0,    1, 100,  0, //
                              2, 0xFF, 0xFF, 0xFF, 0, 0x2C, 1}));
}

TEST_F(TTreeListColumns, TheLayoutStreamRoundTrips)
{
    Column(2)->SetDrawIndex(0);
    Column(0)->SetWidth(55);
    Column(1)->SetVisible(false);
    Column(0)->SortDirection = TZOLSortDirection::sdAscending;
    Column(2)->SortDirection = TZOLSortDirection::sdDescending;
    Engine->GetSortByList()->Add(Column(2));
    Engine->GetSortByList()->Add(Column(0));
    const TBytes Saved = Save();

    TMockTreeList* Other = TMockTreeList::Create();
    TZOLTreeListColumns* Copy = TZOLTreeListColumns::Create(Other);
    // Loading applies records to existing columns and creates none, so the copy needs the same
    // number beforehand. Captions are not part of the layout and may differ.
    for (Integer I = 0; I < 3; ++I)
        Copy->Add(u"c");
    TBytesStream In(Saved);
    Copy->LoadFromStream(&In);
    TBytesStream Out;
    Copy->SaveToStream(&Out);
    // Saving the copy gives the same bytes, so whatever the layout holds has survived. The checks
    // below look at the columns directly, as a setting ignored by both directions would not show
    // here.
    EXPECT_EQ(Written(Out), Saved);
    EXPECT_EQ(Other->GetSortByList()->ToArray(),
              (std::vector<TZOLTreeListColumn*>{Copy->Items(2), Copy->Items(0)}));
    EXPECT_EQ(Copy->Items(2)->SortDirection, TZOLSortDirection::sdDescending);
    EXPECT_FALSE(Copy->Items(1)->Visible());
    EXPECT_EQ(Copy->Items(0)->Width(), 55);
    delete Copy;
    delete Other;
}

TEST_F(TTreeListColumns, AShortStreamChangesOnlyTheColumnsItCovers)
{
    Engine->GetSortByList()->Add(Column(2));
    // These 16 bytes hold two full records of seven and two spare bytes. The incomplete third
    // record is dropped, so its column keeps the width of 100, while the old sort order is still
    // cleared.
    Load({0, 0xFF, 0xFF, 0xFF, 1, 50, 0, 1, 0xFF, 0xFF, 0xFF, 1, 60, 0, 2, 0});
    EXPECT_EQ(Column(0)->Width(), 50);
    EXPECT_EQ(Column(1)->Width(), 60);
    EXPECT_EQ(Column(2)->Width(), 100);
    EXPECT_EQ(Engine->GetSortByList()->Count(), 0);
    EXPECT_EQ(Engine->Reports.back() & tlcnSorting, tlcnSorting);
    // An empty stream leaves the layout as it is.
    Load({});
    EXPECT_EQ(Column(0)->Width(), 50);
}

TEST_F(TTreeListColumns, RecordsBeyondTheColumnsAndGapsEndTheirPasses)
{
    // Five columns saved, drawn in the order 3 4 0 1 2; only the first three records are read.
    Load({2, 0xFF, 0xFF, 0xFF, 1,    100,  0,    3, 0xFF, 0xFF, 0xFF, 1,    100,  0,    4, 0xFF, 0xFF, 0xFF,
          1, 100,  0,    0,    0xFF, 0xFF, 0xFF, 1, 100,  0,    1,    0xFF, 0xFF, 0xFF, 1, 100,  0});
    EXPECT_EQ(Columns->GetDrawingItem(0), Column(0));
    EXPECT_EQ(Columns->GetDrawingItem(1), Column(1));
    // Drawing position 2 names column 0; the gap at 0 ends the pass before anything moves.
    Load({1, 0xFF, 0xFF, 0xFF, 1, 100, 0, 2, 0xFF, 0xFF, 0xFF, 1, 100, 0, 0, 0xFF, 0xFF, 0xFF, 1, 100, 0});
    EXPECT_EQ(Columns->GetDrawingItem(0), Column(2));
    EXPECT_EQ(Columns->GetDrawingItem(1), Column(0));
}

TEST_F(TTreeListColumns, CustomizationOptionsGuardTheStream)
{
    // Each option blocks its own part of a record: order and visibility stay as they are, and the
    // column that cannot be resized keeps its width. The next column still takes its new width of
    // 60.
    Engine->ColumnOrder = false;
    Engine->ColumnVisibility = false;
    Column(0)->SetCanResize(false);
    Load({2, 0xFF, 0xFF, 0xFF, 0, 50, 0, 1, 0xFF, 0xFF, 0xFF, 0, 60, 0, 0, 0xFF, 0xFF, 0xFF, 0, 70, 0});
    EXPECT_EQ(Columns->GetDrawingItem(0), Column(0));
    EXPECT_TRUE(Column(1)->Visible());
    EXPECT_EQ(Column(0)->Width(), 100);
    EXPECT_EQ(Column(1)->Width(), 60);
}

TEST_F(TTreeListColumns, SettingsKeepTheLayoutAsHexAndIgnoreDamage)
{
    // 258 does not fit in one byte, so both bytes of the width are exercised.
    Column(0)->SetWidth(258);
    TZOLIniFile* Settings = TZOLIniFile::Create();
    Columns->ConfigSave(Settings, u"Tree", u"List.ColumnsData");
    EXPECT_EQ(Settings->ReadString(u"Tree", u"List.ColumnsData", u""), u"00ffffff010201"
                                                                       u"01ffffff016400"
                                                                       u"02ffffff016400");
    // Changed again so that getting 258 back proves the value came from the settings.
    Column(0)->SetWidth(10);
    Columns->ConfigLoad(Settings, u"Tree", u"List.ColumnsData");
    EXPECT_EQ(Column(0)->Width(), 258);
    Columns->ConfigLoad(Settings, u"Tree", u"Missing");
    // The text starts with valid hex digits and then breaks off; it must be rejected without
    // touching the widths.
    Settings->WriteString(u"Tree", u"Damaged", u"00FFzz");
    Columns->ConfigLoad(Settings, u"Tree", u"Damaged");
    EXPECT_EQ(Column(0)->Width(), 258);
    delete Settings;
}

TEST_F(TTreeListColumns, SettersReportTheirChanges)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TZOLTreeListColumn*)> Set;
        TZOLCompoundControlChanges Expected;
    };
    // The place of the DrawIndex case matters. It is the sixth, so with the three initial columns
    // there are nine, and the new one is drawn at position 8. Moving it to 7 is a real change,
    // while a column already at 7 would report nothing.
    const TCase Cases[] = {
        {"Caption", [](auto* C) { C->SetCaption(u"x"); }, cccnContent},
        {"ImageIndex", [](auto* C) { C->SetImageIndex(3); }, cccnContent},
        {"TextAlign", [](auto* C) { C->SetTextAlign(TAlignment::taCenter); }, cccnContent},
        {"TextVisible", [](auto* C) { C->SetTextVisible(false); }, cccnContent},
        {"CompareMode", [](auto* C) { C->SetCompareMode(TZOLTreeListCompareMode::tlcmInteger); },
         tlcnSorting},
        {"DrawIndex", [](auto* C) { C->SetDrawIndex(7); }, cccnStruct},
        {"Width", [](auto* C) { C->SetWidth(50); }, cccnLayout},
        {"AutoBestFit", [](auto* C) { C->SetAutoBestFit(true); }, cccnLayout},
        {"CanResize", [](auto* C) { C->SetCanResize(false); }, cccnLayout},
        {"Visible", [](auto* C) { C->SetVisible(false); }, cccnStruct},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A new column per case starts with the initial settings, so an earlier case cannot hide a
        // change.
        TZOLTreeListColumn* C = Columns->Add(u"t");
        Engine->Reports.clear();
        Case.Set(C);
        // The next check reads the first entry, so the test must stop here if there is none.
        ASSERT_EQ(Engine->Reports.size(), 1u);
        EXPECT_EQ(Engine->Reports[0], Case.Expected);
        Engine->Reports.clear();
        // Setting the same value a second time must be silent.
        Case.Set(C);
        EXPECT_TRUE(Engine->Reports.empty());
    }
}

TEST_F(TTreeListColumns, WidthRulesAndBestFit)
{
    // Widths below 2 are raised to 2.
    Column(0)->SetWidth(1);
    EXPECT_EQ(Column(0)->Width(), 2);
    Column(0)->SetAutoBestFit(true);
    EXPECT_FALSE(Column(0)->CanResize());
    // The new minimum lifts the width to 150, and automatic best fit ends with it. A negative
    // minimum, as set next, becomes 0.
    Column(0)->SetMinWidth(150);
    EXPECT_EQ(Column(0)->Width(), 150);
    EXPECT_FALSE(Column(0)->AutoBestFit());
    Column(0)->SetMinWidth(-4);
    EXPECT_EQ(Column(0)->MinWidth(), 0);
    Column(1)->ApplyBestFit();
    EXPECT_EQ(Column(1)->Width(), 77);
    Column(2)->SetCanResize(false);
    Column(2)->ApplyBestFit();
    EXPECT_EQ(Column(2)->Width(), 100);
}

TEST_F(TTreeListColumns, HidingASortedColumnDropsItFromTheSortOrder)
{
    Engine->GetSortByList()->Add(Column(1));
    // A hidden column cannot stay a sort key. Both effects arrive joined in one report.
    Column(1)->SetVisible(false);
    EXPECT_EQ(Engine->GetSortByList()->Count(), 0);
    EXPECT_EQ(Engine->Reports.back(), cccnStruct + tlcnSorting);
    EXPECT_EQ(Columns->GetVisibleCount(), 2);
}

TEST_F(TTreeListColumns, DrawingOrderAndLookups)
{
    EXPECT_EQ(Columns->FindByCaption(u"name"), Column(0));
    EXPECT_EQ(Columns->FindByCaption(u"none"), nullptr);
    // A negative position becomes 0, so the drawing order is now 2, 0, 1. Siblings follow that
    // order and not the column indexes.
    Column(2)->SetDrawIndex(-5);
    EXPECT_EQ(Column(2)->GetDrawIndex(), 0);
    EXPECT_EQ(Column(2)->GetNextSibling(), Column(0));
    EXPECT_EQ(Column(2)->GetPrevSibling(), nullptr);
    EXPECT_TRUE(Column(2)->IsDrawIndexStored());
    Engine->GetGroupByList()->Add(Column(1));
    Engine->GetSortByList()->Add(Column(1));
    EXPECT_EQ(Column(1)->GetGroupByIndex(), 0);
    // Deleting a column takes it out of the group, sort and drawing lists, which would otherwise
    // point to a freed object.
    Columns->Delete(1);
    EXPECT_EQ(Engine->GetGroupByList()->Count(), 0);
    EXPECT_EQ(Engine->GetSortByList()->Count(), 0);
    EXPECT_EQ(Columns->DrawingOrder()->Count(), 2);
}

} // namespace
