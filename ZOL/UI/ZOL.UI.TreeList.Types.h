#pragma once

// The data model of tree lists: the nodes (an invisible root with lazily loaded children), the node lists
// that hold children, groups, the selection and the flat row list, the columns with their drawing order
// and layout stream, and the groups that rows are shown under.
//
// Nothing here knows the control: nodes, columns and groups report every change through IZOLTreeList,
// which the engine implements; it recalculates, sorts, regroups and repaints as the change flags ask.
// A node is owned by its parent's child list (freed by its parent); groups are owned by their group list.
// GUI thread only.

#include "ZOL.UI.CompoundControl.ViewInfo.h"
#include "ZOL.UI.Controls.Base.h"

#include "ZOL.Classes.h"
#include "ZOL.Collections.h"

#include <functional>
#include <vector>

class TZOLIniFile;
class TZOLTreeListColumn;
class TZOLTreeListColumns;
class TZOLTreeListGroup;
class TZOLTreeListGroups;
class TZOLTreeListNode;
class TZOLTreeListNodeList;

RTL_DECLARE_EXCEPTION(EZOLTreeListException, Exception);

inline constexpr const char16_t* SZOLTreeListInvalidParent = u"Invalid Parent";
inline constexpr const char16_t* SZOLTreeListIndexOutOfRange =
    u"Index out of range (%d).  Must be >= 0 and < %d";
inline constexpr const char16_t* SZOLTreeListGroupOwner = u"The group has different owner";

// Change flags of tree lists, beside those of the compound-control framework.
inline constexpr TZOLCompoundControlChanges tlcnCheckState = 16;
inline constexpr TZOLCompoundControlChanges tlcnData = 32;
inline constexpr TZOLCompoundControlChanges tlcnSorting = 64;
inline constexpr TZOLCompoundControlChanges tlcnGrouping = 128;
inline constexpr TZOLCompoundControlChanges tlcnSelection = 256;
inline constexpr TZOLCompoundControlChanges tlcnFocusedNode = 512;
inline constexpr TZOLCompoundControlChanges tlcnFocusedColumn = 1024;
inline constexpr TZOLCompoundControlChanges tlcnMakeVisible = 2048;
inline constexpr TZOLCompoundControlChanges tlcnGroupOrder = 4096;
inline constexpr TZOLCompoundControlChanges tlcnNodeOrder = 8192;
inline constexpr TZOLCompoundControlChanges tlcnIncSearch = 16384;
inline constexpr TZOLCompoundControlChanges tlcnDropTarget = 32768;
inline constexpr TZOLCompoundControlChanges tlcnFocusReset = 65536;
inline constexpr TZOLCompoundControlChanges tlcnSortingMode = 131072;

RTL_ENUM(TZOLTreeListCompareMode, tlcmUndefined, tlcmString, tlcmInteger, tlcmSmart);

// The lists of columns: the drawing order and the engine's sort-by and group-by lists; they never own.
using TZOLTreeListColumnList = TZOLObjectListOf<TZOLTreeListColumn>;

// The links that keyboard navigation and focusing walk: a node's first child and its group or parent,
// a group's first node.
struct IZOLTreeNodeLink : public IInterface
{
    RTL_INTERFACE(IZOLTreeNodeLink, IInterface, "{2A9D41E7-5C3B-4F08-B6E1-7D0C93A4F512}")
    [[nodiscard]] virtual TObject* GetFirstChild() = 0;
    [[nodiscard]] virtual TObject* GetParent() = 0;
};

// The back channel of nodes, columns and groups to their engine.
struct IZOLTreeList : public IInterface
{
    RTL_INTERFACE(IZOLTreeList, IInterface, "{B4E07C3A-91D2-4A6F-8C15-3E6F2D8A9B70}")
    virtual void BeginLongOperation() = 0;
    virtual void EndLongOperation() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Changed(TZOLCompoundControlChanges AChanges) = 0;
    [[nodiscard]] virtual bool GetColumnOrderCustomizable() = 0;
    [[nodiscard]] virtual bool GetColumnVisibilityCustomizable() = 0;
    // In the unscaled 96-DPI unit.
    [[nodiscard]] virtual Integer GetColumnBestFitWidth(TZOLTreeListColumn* AColumn) = 0;
    // A node of the engine's node class, not yet in the tree.
    [[nodiscard]] virtual TZOLTreeListNode* CreateNode() = 0;
    [[nodiscard]] virtual TZOLTreeListNodeList* GetAbsoluteVisibleNodes() = 0;
    [[nodiscard]] virtual bool GetAutoCheckChildren() = 0;
    [[nodiscard]] virtual bool GetAutoCheckParents() = 0;
    [[nodiscard]] virtual TZOLTreeListColumnList* GetGroupByList() = 0;
    [[nodiscard]] virtual TObject* GetObject() = 0;
    [[nodiscard]] virtual TZOLTreeListNode* GetRootNode() = 0;
    [[nodiscard]] virtual TZOLTreeListColumnList* GetSortByList() = 0;
    [[nodiscard]] virtual bool GetMultiSelect() = 0;
    // S_OK when the row that shows AObject offers the interface.
    virtual HRESULT QueryChildInterface(TObject* AObject, const TGUID& AIID, void** Obj) = 0;
    virtual void GroupRemoving(TZOLTreeListGroup* AGroup) = 0;
    virtual void DoNodeChecked(TZOLTreeListNode* ANode) = 0;
    virtual void DoGetNodeChildren(TZOLTreeListNode* ANode) = 0;
    // A new node was made a child (structure, sorting and grouping changed).
    virtual void NodeAdded(TZOLTreeListNode* ANode) = 0;
    virtual void NodeRemoving(TZOLTreeListNode* ANode) = 0;
    // May change ASelected before the node stores it.
    virtual void NodeSetSelected(TZOLTreeListNode* ANode, bool& ASelected) = 0;
    // -1: all values.
    virtual void NodeValuesChanged(Integer AValueIndex) = 0;
};

// ---- Node lists ----

// Child lists, a group's nodes, the selection and the flat row list: node pointers, never owned.
class TZOLTreeListNodeList : public TZOLList
{
    RTL_CLASS(TZOLTreeListNodeList, TZOLList)
public:
    using TPredicate = std::function<bool(TZOLTreeListNode*)>;

    TZOLTreeListNodeList() = default;

    Integer Add(TZOLTreeListNode* ANode) { return TList::Add(ANode); }
    void Insert(Integer AIndex, TZOLTreeListNode* ANode) { TList::Insert(AIndex, ANode); }
    Integer Remove(TZOLTreeListNode* ANode) { return TList::Remove(ANode); }
    [[nodiscard]] Integer IndexOf(const TZOLTreeListNode* ANode) const { return TList::IndexOf(ANode); }
    [[nodiscard]] TZOLTreeListNode* Items(Integer AIndex) const
    {
        return static_cast<TZOLTreeListNode*>(Get(AIndex));
    }
    // nullptr for an empty list.
    [[nodiscard]] TZOLTreeListNode* GetFirst() const { return Count() ? Items(0) : nullptr; }
    [[nodiscard]] TZOLTreeListNode* GetLast() const { return Count() ? Items(Count() - 1) : nullptr; }

    void GetCheckedCount(Integer& AChecked, Integer& AUnchecked) const;
    // Grayed when mixed, checked when all are; an empty list is unchecked.
    [[nodiscard]] TCheckBoxState GetCheckBoxState() const;
    // Checks or unchecks every node whose check box is enabled, last first; nothing for grayed or empty.
    void SetCheckState(TCheckBoxState AState);
    // With ARecursive, the nodes below every expanded node too (their children loaded on demand).
    [[nodiscard]] bool Every(const TPredicate& APredicate, bool ARecursive) const;
    // ANode lies below one of the listed nodes.
    [[nodiscard]] bool IsParentOf(const TZOLTreeListNode* ANode) const;
    void AssignSortIndexes();
};

// ---- Nodes ----

class TZOLTreeListNode : public TImplements<TZOLUnknownObject, IZOLTreeNodeLink, IZOLSelectableObject,
                                            IZOLExpandableObject, IZOLCheckableObject, IZOLObjectLinksSupport>
{
    RTL_CLASS(TZOLTreeListNode, TZOLUnknownObject)
public:
    using TVirtualConstructor = TConstructorArgs<IZOLTreeList*>;
    using TPredicate = TZOLTreeListNodeList::TPredicate;

    explicit TZOLTreeListNode(IZOLTreeList* ATreeList) : FTreeList(ATreeList) {}
    ~TZOLTreeListNode() override;
    // Deletes the children, lets the engine drop its references and forgets the object links.
    void BeforeDestruction() override;
    TZOLTreeListNode(const TZOLTreeListNode&) = delete;
    TZOLTreeListNode& operator=(const TZOLTreeListNode&) = delete;

    // The node itself first, then the row that shows it.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    // Values
    // Appends Source's values and copies of its children after the node's own.
    virtual void Assign(TZOLTreeListNode* Source);
    [[nodiscard]] virtual UnicodeString GetValue(Integer AIndex) const = 0;
    // The stored value without a copy, for comparisons; nullptr where the class computes its values.
    [[nodiscard]] virtual const UnicodeString* PeekValue(Integer) const { return nullptr; }
    [[nodiscard]] virtual Integer GetValuesCapacity() const { return 0; }
    [[nodiscard]] virtual Integer GetValuesCount() const = 0;
    virtual void SetValuesCapacity(Integer) {}
    // ENotSupportedException "<class name>.SetValue" in a class that stores no values.
    virtual void SetValue(Integer AIndex, const UnicodeString& AValue);
    Integer AddValue(const UnicodeString& AValue);
    // The children and the values.
    void Clear();
    void DeleteChildren();
    virtual void ValuesClear() {}
    // Clear, then Assign(Source) when given.
    void ReplaceWith(TZOLTreeListNode* Source);
    void ValuesChanged(Integer AIndex) { FTreeList->NodeValuesChanged(AIndex); }

    // Children
    TZOLTreeListNode* AddChild();
    TZOLTreeListNode* AddChildValues(std::initializer_list<UnicodeString> AValues);
    // Children are loaded on demand first.
    [[nodiscard]] TZOLTreeListNode* GetChild(Integer AIndex);
    [[nodiscard]] Integer GetChildrenCount();
    [[nodiscard]] virtual bool GetHasChildren() const;
    // The loaded children, without loading; nullptr while there are none.
    [[nodiscard]] TZOLTreeListNodeList* Children() const { return FChildren; }
    void ReserveChildren(Integer ACount);
    void ExpandCollapseChildren(bool AExpanded, bool ARecursive);
    void SetChildrenCheckState(TCheckBoxState AState);
    void LoadChildrenOnDemand();

    // Place in the tree
    [[nodiscard]] TZOLTreeListNode* Parent() const { return FParent; }
    // EZOLTreeListException "Invalid Parent" for the node itself or one of its descendants.
    void SetParent(TZOLTreeListNode* Value);
    [[nodiscard]] TZOLTreeListGroup* Group() const { return FGroup; }
    void SetGroup(TZOLTreeListGroup* Value);
    [[nodiscard]] Integer GetIndex() const;
    // EZOLTreeListException for a position outside the siblings.
    void SetIndex(Integer Value);
    [[nodiscard]] Integer GetLevel() const;
    [[nodiscard]] bool IsTopLevel() const;
    [[nodiscard]] TZOLTreeListNode* GetTopLevelNode();
    [[nodiscard]] TZOLTreeListNode* GetLastVisibleDescendant();
    // Every ancestor below the root is expanded; false outside the tree.
    [[nodiscard]] bool GetVisible() const;
    // The row position among the engine's visible nodes; -1 without one.
    [[nodiscard]] Integer GetAbsoluteVisibleIndex() const;
    [[nodiscard]] TZOLTreeListNode* GetNextSibling() const;
    [[nodiscard]] TZOLTreeListNode* GetPrevSibling() const;
    [[nodiscard]] bool IsParentOf(const TZOLTreeListNode* ANode) const;

    // Searching (loaded children only, direct children before deeper ones)
    [[nodiscard]] bool Find(TZOLTreeListNode*& ANode, const TPredicate& APredicate, bool ARecursive) const;
    [[nodiscard]] bool TryFindByData(TZOLTreeListNode*& ANode, void* AData, bool ARecursive) const;
    [[nodiscard]] TZOLTreeListNode* FindByData(void* AData, bool ARecursive) const;
    [[nodiscard]] bool TryFindByTag(TZOLTreeListNode*& ANode, Int64 ATag, bool ARecursive) const;
    // Ignoring case.
    [[nodiscard]] bool TryFindByText(TZOLTreeListNode*& ANode, UnicodeStringView AText, Integer AColumnIndex,
                                     bool ARecursive) const;
    [[nodiscard]] TZOLTreeListNode* FindByText(UnicodeStringView AText, Integer AColumnIndex,
                                               bool ARecursive) const;

    // State
    [[nodiscard]] bool CheckEnabled() const { return FCheckEnabled; }
    void SetCheckEnabled(bool Value);
    // A disabled node draws its text in the disabled colour.
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    [[nodiscard]] TCheckBoxState GetCheckBoxState() const;
    [[nodiscard]] bool Checked() const { return FChecked; }
    [[nodiscard]] bool Expanded() const { return FExpanded; }
    [[nodiscard]] bool Selected() const { return FSelected; }
    [[nodiscard]] bool HasChildren() const { return FHasChildren; }
    void SetHasChildren(bool Value) { FHasChildren = Value; }
    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    [[nodiscard]] Integer SortIndex() const { return FSortIndex; }
    void SetSortIndex(Integer Value) { FSortIndex = Value; }
    [[nodiscard]] IZOLTreeList* TreeList() const { return FTreeList; }
    // Changed(cccnStruct + tlcnSorting + tlcnGrouping) when AFull, else Changed(cccnStruct).
    void StructureChanged(bool AFull);

    // Interfaces
    [[nodiscard]] bool CanCheck() override { return FCheckEnabled; }
    [[nodiscard]] bool GetChecked() override { return GetCheckBoxState() == TCheckBoxState::cbChecked; }
    void SetChecked(bool Value) override;
    [[nodiscard]] bool CanToggle() override { return GetHasChildren(); }
    [[nodiscard]] bool GetExpanded() override { return FExpanded; }
    void SetExpanded(bool Value) override;
    [[nodiscard]] bool GetSelected() override { return FSelected; }
    void SetSelected(bool Value) override;
    [[nodiscard]] TObject* GetFirstChild() override;
    [[nodiscard]] TObject* GetParent() override;

    // For the application
    void* Data = nullptr;
    Int64 Tag = 0;

private:
    friend class TZOLTreeListGroup;
    // Runs AWork inside one update of the engine.
    template <class TWork> void Updating(TWork&& AWork)
    {
        zoUpdating(*FTreeList, std::forward<TWork>(AWork));
    }
    // The engine's cleanup drops a freed node's links.
    friend class TZOLTreeListSubClass;
    void ClearLinks()
    {
        FParent = nullptr;
        FGroup = nullptr;
    }
    // SetParent without the checks and the notification.
    void Attach(TZOLTreeListNode* Value);

    // Pointers, numbers, then flags: no padding between them.
    TZOLTreeListGroup* FGroup = nullptr;
    TZOLTreeListNode* FParent = nullptr;
    IZOLTreeList* FTreeList;
    TZOLTreeListNodeList* FChildren = nullptr;
    Integer FImageIndex = -1;
    Integer FSortIndex = -1;
    bool FCheckEnabled = true;
    bool FEnabled = true;
    bool FHasChildren = false;
    bool FSelected = false;
    bool FChecked = false;
    bool FExpanded = false;
};

// The engine's default node: one string per column.
class TZOLTreeListStringNode : public TZOLTreeListNode
{
    RTL_CLASS(TZOLTreeListStringNode, TZOLTreeListNode)
public:
    explicit TZOLTreeListStringNode(IZOLTreeList* ATreeList) : TZOLTreeListNode(ATreeList) {}
    ~TZOLTreeListStringNode() override;

    // Empty outside the stored values.
    [[nodiscard]] UnicodeString GetValue(Integer AIndex) const override;
    [[nodiscard]] const UnicodeString* PeekValue(Integer AIndex) const override;
    [[nodiscard]] Integer GetValuesCapacity() const override;
    [[nodiscard]] Integer GetValuesCount() const override;
    void SetValuesCapacity(Integer Value) override;
    // Ignored for a negative index; the values up to AIndex are filled with empty strings.
    void SetValue(Integer AIndex, const UnicodeString& AValue) override;
    void ValuesClear() override;

private:
    // Values were set or room was made for them since the last ValuesClear, which then tells of it.
    bool FHasValueList = false;
    std::vector<UnicodeString> FValues;
};

// ---- Columns ----

class TZOLTreeListColumn : public TZOLCollectionItem
{
    RTL_CLASS(TZOLTreeListColumn, TZOLCollectionItem)
public:
    explicit TZOLTreeListColumn(TCollection* ACollection);
    // The defaults are set before the column joins its collection.
    void AfterConstruction() override;

    // Copies the stored values (not through their setters), then reports cccnStruct.
    void Assign(TPersistent* Source) override;
    void ApplyBestFit();
    void Changed(TZOLCompoundControlChanges AChanges);

    [[nodiscard]] TZOLTreeListColumns* GetColumns() const;
    [[nodiscard]] Integer GetDrawIndex() const;
    void SetDrawIndex(Integer Value);
    [[nodiscard]] Integer GetGroupByIndex() const;
    [[nodiscard]] Integer GetSortByIndex() const;
    // The neighbours in drawing order.
    [[nodiscard]] TZOLTreeListColumn* GetNextSibling() const;
    [[nodiscard]] TZOLTreeListColumn* GetPrevSibling() const;
    // Caption from the language file's key "c[<Index>]" of ASection.
    virtual void Localize(const UnicodeString& ASection);

    // Published
    [[nodiscard]] bool AutoBestFit() const { return FAutoBestFit; }
    void SetAutoBestFit(bool Value);
    [[nodiscard]] bool CanResize() const { return FCanResize; }
    void SetCanResize(bool Value);
    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    [[nodiscard]] TZOLTreeListCompareMode CompareMode() const { return FCompareMode; }
    void SetCompareMode(TZOLTreeListCompareMode Value);
    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    [[nodiscard]] Integer MinWidth() const { return FMinWidth; }
    void SetMinWidth(Integer Value);
    [[nodiscard]] TAlignment TextAlign() const { return FTextAlign; }
    void SetTextAlign(TAlignment Value);
    [[nodiscard]] bool TextVisible() const { return FTextVisible; }
    void SetTextVisible(bool Value);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    [[nodiscard]] Integer Width() const { return FWidth; }
    void SetWidth(Integer Value);
    Int64 Tag = 0;

    // Set by the sorter and the layout stream, without notification.
    TZOLSortDirection SortDirection = TZOLSortDirection::sdDefault;

    // Stored tests
    [[nodiscard]] bool IsCanResizeStored() const { return !FCanResize && !FAutoBestFit; }
    [[nodiscard]] bool IsDrawIndexStored() const { return GetDrawIndex() != Index(); }
    [[nodiscard]] bool IsWidthStored() const { return FWidth != 100 && !FAutoBestFit; }

protected:
    virtual void InitializeFields();
    virtual void VisibilityChanged();

private:
    [[nodiscard]] IZOLTreeList* TreeList() const;
    // At least MinWidth and 2; cccnLayout when it changes.
    void ApplyWidth(Integer Value);

    bool FAutoBestFit;
    bool FCanResize;
    UnicodeString FCaption;
    TZOLTreeListCompareMode FCompareMode;
    Integer FImageIndex;
    Integer FMinWidth;
    TAlignment FTextAlign;
    bool FTextVisible;
    bool FVisible;
    Integer FWidth;
};

class TZOLTreeListColumns : public TCollection
{
    RTL_CLASS(TZOLTreeListColumns, TCollection)
public:
    explicit TZOLTreeListColumns(IZOLTreeList* ATreeList);
    // A collection of a column class of its own, derived from TZOLTreeListColumn.
    TZOLTreeListColumns(IZOLTreeList* ATreeList, TClassOf<TCollectionItem> AColumnClass);
    ~TZOLTreeListColumns() override;
    TZOLTreeListColumns(const TZOLTreeListColumns&) = delete;
    TZOLTreeListColumns& operator=(const TZOLTreeListColumns&) = delete;

    [[nodiscard]] static TClassOf<TCollectionItem> GetColumnClass();

    // The engine's update bracket.
    void BeginUpdate() override;
    void EndUpdate() override;

    TZOLTreeListColumn* Add(const UnicodeString& ACaption);
    void ApplyBestFit(bool AOnlyAutoBestFit);
    // Ignoring case; nullptr when none.
    [[nodiscard]] TZOLTreeListColumn* FindByCaption(UnicodeStringView ACaption) const;
    void Localize(const UnicodeString& ASection);
    [[nodiscard]] TZOLTreeListColumn* Items(Integer AIndex) const
    {
        return static_cast<TZOLTreeListColumn*>(TCollection::Items(AIndex));
    }
    [[nodiscard]] TZOLTreeListColumn* GetDrawingItem(Integer AIndex) const
    {
        return FDrawingOrder->Items(AIndex);
    }
    [[nodiscard]] TZOLTreeListColumnList* DrawingOrder() const { return FDrawingOrder; }
    [[nodiscard]] Integer GetVisibleCount() const;
    [[nodiscard]] TPersistent* GetOwner() override;
    [[nodiscard]] TZOLTreeListColumnList* GetGroupByList() const;
    [[nodiscard]] TZOLTreeListColumnList* GetSortByList() const;
    [[nodiscard]] IZOLTreeList* TreeList() const { return FTreeList; }

    // The column layout: 7 bytes per column in collection order (drawing position, sort direction - 1,
    // sort position, visible, width). Loading applies the complete records and ignores the rest.
    void SaveToStream(TStream* AStream) const;
    void LoadFromStream(TStream* AStream);
    // The layout as the stream value (hexadecimal text) of AKey in ASection.
    void ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection, const UnicodeString& AKey) const;
    // Nothing when AKey is missing.
    void ConfigLoad(TZOLIniFile* ASettings, const UnicodeString& ASection, const UnicodeString& AKey);

protected:
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
    void Update(TCollectionItem* Item) override;

private:
    IZOLTreeList* FTreeList;
    TZOLTreeListColumnList* FDrawingOrder;
};

// ---- Groups ----

class TZOLTreeListGroup
    : public TImplements<TZOLUnknownPersistent, IZOLTreeNodeLink, IZOLSelectableObject, IZOLExpandableObject,
                         IZOLCheckableObject, IZOLObjectLinksSupport>
{
    RTL_CLASS(TZOLTreeListGroup, TZOLUnknownPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<const UnicodeString&, TZOLTreeListGroups*>;

    TZOLTreeListGroup(const UnicodeString& ACaption, TZOLTreeListGroups* AOwner);
    ~TZOLTreeListGroup() override;
    // Lets the engine drop its references and forgets the object links.
    void BeforeDestruction() override;
    TZOLTreeListGroup(const TZOLTreeListGroup&) = delete;
    TZOLTreeListGroup& operator=(const TZOLTreeListGroup&) = delete;

    // The group itself first, then the row that shows it.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    // The nodes shown in the group (owned list; the nodes are not).
    [[nodiscard]] TZOLTreeListNodeList* Links() const { return FLinks; }
    [[nodiscard]] TZOLTreeListGroups* Owner() const { return FOwner; }
    [[nodiscard]] TCheckBoxState GetCheckBoxState() const { return FLinks->GetCheckBoxState(); }
    [[nodiscard]] Integer GetIndex() const;
    [[nodiscard]] TZOLTreeListGroup* GetNextSibling() const;
    [[nodiscard]] TZOLTreeListGroup* GetPrevSibling() const;
    [[nodiscard]] IZOLTreeList* TreeList() const;
    Integer SortIndex = 0;

    // Interfaces
    [[nodiscard]] bool CanCheck() override { return true; }
    [[nodiscard]] bool GetChecked() override { return GetCheckBoxState() == TCheckBoxState::cbChecked; }
    void SetChecked(bool Value) override;
    [[nodiscard]] bool CanToggle() override { return true; }
    [[nodiscard]] bool GetExpanded() override { return FExpanded; }
    void SetExpanded(bool Value) override;
    // All nodes selected, and all nodes below the expanded ones (an empty group counts as selected).
    [[nodiscard]] bool GetSelected() override;
    void SetSelected(bool Value) override;
    [[nodiscard]] TObject* GetFirstChild() override { return FLinks->GetFirst(); }
    [[nodiscard]] TObject* GetParent() override { return nullptr; }

private:
    UnicodeString FCaption;
    TZOLTreeListNodeList* FLinks;
    TZOLTreeListGroups* FOwner;
    bool FExpanded = true;
};

class TZOLTreeListGroups : public TZOLObjectListOf<TZOLTreeListGroup>
{
    RTL_CLASS(TZOLTreeListGroups, TZOLObjectListOf<TZOLTreeListGroup>)
public:
    explicit TZOLTreeListGroups(IZOLTreeList* ATreeList);
    ~TZOLTreeListGroups() override;
    TZOLTreeListGroups(const TZOLTreeListGroups&) = delete;
    TZOLTreeListGroups& operator=(const TZOLTreeListGroups&) = delete;

    // The group of that caption (case-sensitive), made and appended when missing.
    TZOLTreeListGroup* Add(const UnicodeString& ACaption);
    [[nodiscard]] TZOLTreeListGroup* Find(const UnicodeString& ACaption) const;
    void ClearLinks();
    void RemoveEmpty();
    void ExpandCollapse(bool AValue);
    // Puts AGroups, in their order, at AIndex (counted with the moved groups still in place).
    // EArgumentException "The group has different owner" for a group of another list.
    void Move(Integer AIndex, const std::vector<TZOLTreeListGroup*>& AGroups);
    // The order of the groups' first nodes among the top-level nodes; empty groups last.
    void SortByNodeIndex();
    [[nodiscard]] IZOLTreeList* TreeList() const { return FTreeList; }

protected:
    [[nodiscard]] virtual TZOLTreeListGroup* CreateGroup(const UnicodeString& ACaption);
    virtual void UpdateSortIndexes();
    void Notify(TZOLTreeListGroup* const& Item, TCollectionNotification Action) override;

private:
    TZOLDictionary<UnicodeString, TZOLTreeListGroup*>* FDictionary;
    Integer FLockCount = 0;
    IZOLTreeList* FTreeList;
};
