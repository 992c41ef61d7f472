#pragma once

// The grouping-tree view: the data controller's grouping tree as tree-list nodes, children loaded when a
// node is expanded (under the data node's lock, on the GUI thread), an "(ALL)" entry first where a node
// has rows of its own besides its children, the first level filtered by the letter of the alphabetic
// index bar above the tree and every level by a search text. The focused node is the controller's
// grouping filter, both ways. While the controller builds its tree the content is disabled and empty, so
// the view never touches a tree under construction. GUI thread only.

#include "JEB.UI.Views.Custom.h"
#include "JEB.UI.Views.GroupingTree.AlphabeticIndex.h"

#include "ZOL.UI.TreeList.ViewInfo.h"

class TJEBGroupingTreeViewSubClass;

class TJEBGroupingTreeViewNode : public TZOLTreeListNode
{
    RTL_CLASS(TJEBGroupingTreeViewNode, TZOLTreeListNode)
public:
    explicit TJEBGroupingTreeViewNode(IZOLTreeList* ATreeList) : TZOLTreeListNode(ATreeList) {}

    // Nil for an "(ALL)" entry.
    [[nodiscard]] TJEBGroupingTreeNode* DataNode() const noexcept { return FDataNode; }
    void SetDataNode(TJEBGroupingTreeNode* AValue) { FDataNode = AValue; }
    [[nodiscard]] const UnicodeString& Caption() const noexcept { return FCaption; }
    void SetCaption(const UnicodeString& AValue) { FCaption = AValue; }

    // The caption; the view's all text without a data node.
    [[nodiscard]] UnicodeString GetValue(Integer AIndex) const override;
    [[nodiscard]] Integer GetValuesCount() const override { return 1; }

private:
    TJEBGroupingTreeNode* FDataNode = nullptr;
    UnicodeString FCaption;
};

// The bar at the top of the client area, the tree below it; the bar answers hit tests first and is
// drawn last.
class TJEBGroupingTreeViewViewInfo : public TZOLTreeListViewInfo
{
    RTL_CLASS(TJEBGroupingTreeViewViewInfo, TZOLTreeListViewInfo)
public:
    explicit TJEBGroupingTreeViewViewInfo(TJEBGroupingTreeViewSubClass* ASubClass);
    ~TJEBGroupingTreeViewViewInfo() override;

    [[nodiscard]] TJEBGroupingTreeViewAlphabeticIndexViewInfo* AlphabeticIndex() const noexcept
    {
        return FAlphabeticIndex;
    }

protected:
    void CalculateSubCells(TZOLCompoundControlChanges Changes) override;
    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    TJEBGroupingTreeViewAlphabeticIndexViewInfo* FAlphabeticIndex;
};

// Matching nodes against a search text that is already without accents and upper-cased.
class TSearchHelper
{
public:
    TSearchHelper() = delete;

    // The key a search text is matched by: accents removed, upper case.
    [[nodiscard]] static UnicodeString MakeKey(UnicodeStringView AText);
    [[nodiscard]] static bool Matches(TJEBGroupingTreeNode* ANode, UnicodeStringView AKey);
    // 1: the node or an ancestor below the root matches; 2: a descendant among the loaded ones does;
    // else 0.
    [[nodiscard]] static Integer Check(TJEBGroupingTreeNode* ANode, UnicodeStringView AKey);

private:
    [[nodiscard]] static bool DescendantMatches(TJEBGroupingTreeNode* ANode, UnicodeStringView AKey);
};

// The view state as RestoreState reads it, before anything is applied.
struct TJEBGroupingTreeViewState
{
    UnicodeString SearchText;
    std::vector<UnicodeString> ExpandedPaths;
    TPoint Viewport;
    Integer FocusedIndex = -1;
    // -1 when the stream did not hold it.
    Integer VisibleRowCount = -1;

    // False for a short or malformed stream.
    [[nodiscard]] bool Read(TJEBViewStateReader& AReader);
};

class TJEBGroupingTreeViewSubClass
    : public TImplements<TJEBCustomViewSubClass, IJEBDataControllerGroupingDataListener,
                         IJEBDataControllerFetchDataForGroupingTreeListener,
                         IJEBDataControllerAlphabeticIndexListener>
{
    RTL_CLASS(TJEBGroupingTreeViewSubClass, TJEBCustomViewSubClass)
public:
    explicit TJEBGroupingTreeViewSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    // Columns sized automatically and hidden.
    void AfterConstruction() override;

    [[nodiscard]] TJEBGroupingTreeViewStyle* GroupingTreeStyle() const
    {
        return static_cast<TJEBGroupingTreeViewStyle*>(Style());
    }
    [[nodiscard]] TJEBGroupingTreeViewViewInfo* GroupingTreeViewInfo() const
    {
        return static_cast<TJEBGroupingTreeViewViewInfo*>(ViewInfo());
    }
    [[nodiscard]] TJEBGroupingTreeViewAlphabeticIndexViewInfo* AlphabeticIndex() const
    {
        return GroupingTreeViewInfo()->AlphabeticIndex();
    }

    // Settings
    [[nodiscard]] bool AlwaysShowSubPaths() const noexcept { return FAlwaysShowSubPaths; }
    void SetAlwaysShowSubPaths(bool AValue);
    [[nodiscard]] const UnicodeString& AllText() const noexcept { return FAllText; }
    [[nodiscard]] const UnicodeString& SearchText() const noexcept { return FSearchText; }
    void SetSearchText(const UnicodeString& AValue);
    [[nodiscard]] Integer VisibleRowCount() const { return AlphabeticIndex()->VisibleRowLimit(); }
    void SetVisibleRowCount(Integer AValue) { AlphabeticIndex()->SetVisibleRowLimit(AValue); }

    // Nodes
    [[nodiscard]] bool HasAllEntry(TJEBGroupingTreeViewNode* ANode) const;
    // Saves the state, loads the root's children again and restores the state.
    void ReloadNodes();
    // The node of the controller's grouping filter becomes focused; AIndex stands in for it among the
    // root's children when its path is gone.
    void SyncFocusedNode(Integer AIndex, bool AMakeVisible);
    void SetFocusedByPath(UnicodeStringView APath) override;

    // Persistence: prefix + ".AlwaysShowSubPaths", prefix + ".VisibleRowCount"
    void ConfigLoad(TZOLIniFile* ASettings, const UnicodeString& ASection, const UnicodeString& AItem) override;
    void ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection, const UnicodeString& AItem) override;
    void ResourceChanged() override;
    using TJEBCustomViewSubClass::ResourceChanged;

    // IJEBDataControllerGroupingDataListener
    void GroupingDataChanged() override { ReloadNodes(); }
    void GroupingFilterChanged(TJEBGroupingTreeNode* ANode, bool ASameFilter) override;
    // IJEBDataControllerFetchDataForGroupingTreeListener
    void FetchGroupingTreeStarted() override;
    void FetchGroupingTreeFinished(bool ACanceled) override;
    // IJEBDataControllerAlphabeticIndexListener
    void AlphabeticIndexChanged() override { FullRefresh(); }

protected:
    virtual void SearchTextChanged() {}

    [[nodiscard]] TZOLStyleTreeList* CreateStyle() override;
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    void DoGetNodeClass(TZOLTreeListNodeClass& AClass) override;

    void DataControllerChanged() override;
    void DataControllerChanging() override;
    void DoGetNodeChildren(TZOLTreeListNode* ANode) override;
    [[nodiscard]] UnicodeString GetCaptionForPath(TZOLTreeListNode* ANode) override;
    void DoGetNodeCellDisplayText(TZOLTreeListNode* ANode, Integer AValueIndex, UnicodeString& AText) override;
    void DoFocusedNodeChanged() override;
    void Localize(const UnicodeString& ASection) override;
    void ProcessKeyDown(Word& AKey, TShiftState AShift) override;
    void ProcessMouseClick(TShiftState AShift) override;
    void ProcessMouseWheel(TZOLMouseWheelDirection ADirection, TShiftState AShift) override;
    [[nodiscard]] TMemoryStream* SaveState() override;
    void RestoreState(TStream* AStream) override;

private:
    [[nodiscard]] TJEBGroupingTreeViewNode* ViewRoot() { return static_cast<TJEBGroupingTreeViewNode*>(GetRootNode()); }
    [[nodiscard]] TJEBGroupingTreeViewNode* AddNode(TZOLTreeListNode* AParent, TJEBGroupingTreeNode* ADataNode);
    void ApplyState(const TJEBGroupingTreeViewState& AState);
    void ReloadRootChildren();
    void UpdateAutoBestFit();

    bool FAlwaysShowSubPaths = true;
    UnicodeString FAllText = u"(ALL)";
    UnicodeString FSearchText;
};
