#pragma once

// Sorting and grouping of tree lists. The sorter orders the children of every node by the engine's
// sort-by columns (or by OnCompare), depth first, and links the top-level nodes to the groups named by
// the group-by columns (or by OnGetNodeGroup), so that each group's nodes stand together in the root's
// child list.
//
// Stability: before a child list is sorted every node's SortIndex is set to its position, and equal
// nodes compare by it; the order never depends on the sorting algorithm, on one thread or on several.
//
// Speed: without OnCompare, and unless a descendant overrides the comparison, the column rules are
// turned into one key per node and sort column (the collation key, the integer as ordered bytes, or for
// the logical comparison the text), and the sort compares keys; it orders exactly as Compare does.
//
// Threads: a child list of 101 nodes or more is sorted on the thread pool when
// OptionsBehavior.SortingUseMultithreading is on; Compare (or, for the keys, the nodes' GetValue) then
// runs on worker threads while the GUI thread waits, and must only read node values. What a comparison
// raises there is raised again on the GUI thread once the sort has stopped.

#include "ZOL.UI.TreeList.Types.h"

class TZOLTreeListSubClass;

// The sort columns in priority order: a column that leaves the list falls back to sdDefault.
class TZOLTreeListSortByList final : public TZOLTreeListColumnList
{
    RTL_CLASS(TZOLTreeListSortByList, TZOLTreeListColumnList)
public:
    TZOLTreeListSortByList();

protected:
    void Notify(TZOLTreeListColumn* const& Item, TCollectionNotification Action) override;
    bool UpdateNotifyFlag() override;
};

class TZOLTreeListSorter : public TZOLUnknownObject
{
    RTL_CLASS(TZOLTreeListSorter, TZOLUnknownObject)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLTreeListSubClass*>;
    explicit TZOLTreeListSorter(TZOLTreeListSubClass* ASubClass) : FSubClass(ASubClass) {}

    [[nodiscard]] TZOLTreeListColumnList* GroupBy() const;
    [[nodiscard]] TZOLTreeListColumnList* SortBy() const;
    [[nodiscard]] TZOLTreeListSubClass* SubClass() const { return FSubClass; }

    // OnCompare is assigned or a sort column is set.
    [[nodiscard]] virtual bool IsSortingActive();
    // Called on worker threads during a parallel sort.
    [[nodiscard]] virtual Integer Compare(TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight);
    // Whether a change of the value at AValueIndex (-1: any) regroups.
    [[nodiscard]] virtual bool IsGroupedBy(Integer AValueIndex);
    // Whether a change of the value at AValueIndex (-1: any) re-sorts.
    [[nodiscard]] virtual bool IsSortedBy(Integer AValueIndex);
    [[nodiscard]] virtual Integer CompareByColumn(TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                                                  TZOLTreeListColumn* AColumn);
    [[nodiscard]] virtual Integer CompareValues(TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                                                Integer AValueIndex, TZOLTreeListCompareMode AMode,
                                                TZOLSortDirection ADirection);

    // Groups is on and OnGetNodeGroup or a group-by column names the groups.
    [[nodiscard]] bool IsGroupingActive();
    // The caption of ANode's group: OnGetNodeGroup's answer, else the group-by values joined by " / ".
    [[nodiscard]] UnicodeString GetGroupName(TZOLTreeListNode* ANode);
    // From the change processing: sorts (and with ARegroup, first regroups) the whole tree.
    void Process(bool ARegroup);
    // Relinks each group's nodes in node order, orders the groups by their first node and lays the root's
    // children out group by group.
    void ArrangeGroups();
    // The root's children group by group in the order of the groups (after the user moved groups).
    void LayOutByGroups();

private:
    void AssignGroups();
    void SortChildren(TZOLTreeListNode* AParent);
    // The column rules' sort of one child list, on keys made once per node.
    void SortByKeys(TZOLTreeListNodeList* AChildren, bool AMultithreaded);

    TZOLTreeListSubClass* FSubClass;
};
