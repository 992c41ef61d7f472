#pragma once

// The tree list engine: the compound-control engine of every tree and table view. It owns the columns,
// the node tree under an invisible root, the groups, the option sets, the selection, the focus and the
// incremental search, and turns keyboard and mouse input into focus, selection, expansion and checking.
//
// Changes: nodes, columns, groups and options report change flags (ZOL.UI.TreeList.Types.h) that the
// engine gathers like every compound control and processes in one fixed order (ProcessChanges).
//
// Rows: on every structure change the node tree is flattened into the row list, a group header row before
// the first node of each group, the filtered and collapsed nodes left out; AbsoluteVisibleNodes holds the
// nodes among the rows. Keyboard navigation works on row indexes, never by walking the tree. Until the
// rows measure themselves every row is RowHeight high and the content scrolls by the vertical viewport
// offset.
//
// The focusing routine moves every focus: it expands the ancestors, selects the object and reports what
// changed; it is not re-entrant. GUI thread only.

#include "ZOL.UI.CompoundControl.SubClass.h"
#include "ZOL.UI.DropTarget.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.UI.TreeList.Options.h"

#include <span>
#include <vector>

class TZOLIniFile;
class TZOLTreeListContentViewInfo;
class TZOLTreeListDragAndDropController;
class TZOLTreeListEditingController;
struct TZOLInplaceInfo;
class TZOLTreeListSorter;
class TZOLPopupMenu;
class TZOLStylePopupMenu;

using TZOLTreeListNodeClass = TClassOf<TZOLTreeListNode>;

// Hit flags of tree lists, beside those of the framework.
inline constexpr Integer tlhtColumnResize = 3;
inline constexpr Integer tlhtImage = 6;
inline constexpr Integer tlhtText = 7;

inline constexpr const char16_t* SZOLTreeListCannotChangeNodeClass =
    u"Cannot change class of nodes if nodes are already created";

using TZOLTreeListAllowEvent = TDelegate<void(TObject* Sender, bool& AAllow)>;
using TZOLTreeListColumnClickEvent = TDelegate<void(TObject* Sender, Integer AIndex, bool& AHandled)>;
using TZOLTreeListFilterNodeEvent = TDelegate<void(TObject* Sender, TZOLTreeListNode* ANode, bool& AAllow)>;
using TZOLTreeListGetNodeClassEvent = TDelegate<void(TObject* Sender, TZOLTreeListNodeClass& AClass)>;
using TZOLTreeListNodeEvent = TDelegate<void(TObject* Sender, TZOLTreeListNode* ANode)>;
using TZOLTreeListCompareEvent =
    TDelegate<void(TObject* Sender, TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight, Integer& AResult)>;
using TZOLTreeListGetNodeBackgroundEvent =
    TDelegate<void(TObject* Sender, TZOLTreeListNode* ANode, TAlphaColor& AColor)>;
using TZOLTreeListEditCreateEvent =
    TDelegate<TComponent*(TObject* Sender, const TZOLInplaceInfo& AParams, bool& AHandled)>;
using TZOLTreeListEditInitializeEvent =
    TDelegate<void(TObject* Sender, const TZOLInplaceInfo& AParams, TComponent* AEdit)>;
using TZOLTreeListEditingEvent =
    TDelegate<void(TObject* Sender, Integer AColumnIndex, Integer ARowIndex, UnicodeString& AValue)>;
using TZOLTreeListEditedEvent = TDelegate<void(TObject* Sender, Integer AColumnIndex, Integer ARowIndex)>;
using TZOLTreeListEditKeyDownEvent = TDelegate<void(TObject* Sender, Word& AKey, TShiftState AShift)>;
using TZOLTreeListGetNodeGroupEvent =
    TDelegate<void(TObject* Sender, TZOLTreeListNode* ANode, UnicodeString& AGroupName)>;

// ---- Painting events ----

class TZOLStyleEdit;
class TZOLStyleEditButton;
class TZOLTreeListColumnViewInfo;
class TZOLTreeListNodeViewInfo;

// What the custom drawing of a cell sees; a handler may change Text, Bounds and TextAlignment before the
// default painting uses them. Bounds: canvas coordinates (the cell, then its text rectangle for the value).
struct TZOLTreeListNodeCustomDrawData
{
    TRect Bounds;
    TZOLTreeListColumn* Column = nullptr;
    TZOLTreeListColumnViewInfo* ColumnViewInfo = nullptr;
    TZOLTreeListNode* Node = nullptr;
    TZOLTreeListNodeViewInfo* NodeViewInfo = nullptr;
    Integer ImageIndex = -1;
    TCustomImageList* Images = nullptr;
    UnicodeString Text;
    TAlignment TextAlignment = TAlignment::taLeftJustify;
    Integer ValueIndex = 0;
};

// AHandled starts false; true leaves the default painting out.
using TZOLTreeListCustomDrawColumnBarEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, const TRect& R, bool& AHandled)>;
using TZOLTreeListCustomDrawNodeEvent = TDelegate<void(TObject* Sender, TCanvas* ACanvas, const TRect& R,
                                                       TZOLTreeListNode* ANode, bool& AHandled)>;
using TZOLTreeListCustomDrawNodeCellEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData, bool& AHandled)>;
using TZOLTreeListGetNodeCellDisplayTextEvent =
    TDelegate<void(TObject* Sender, TZOLTreeListNode* ANode, Integer AValueIndex, UnicodeString& AText)>;
using TZOLTreeListGetNodeCellStyleEvent =
    TDelegate<void(TObject* Sender, TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn,
                   TFontStyles& AFontStyles, TAlignment& ATextAlignment)>;
using TZOLTreeListGetNodeHeightEvent =
    TDelegate<void(TObject* Sender, TZOLTreeListNode* ANode, Integer& AHeight)>;

// Drag and drop: where a drop lands beside or in its target.
RTL_ENUM(TZOLTreeListDropTargetInsertMode, dtimBefore, dtimAfter, dtimInto);
using TZOLTreeListDragSortingNodeDropEvent = TDelegate<void(
    TObject* Sender, TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode, bool& AHandled)>;
using TZOLTreeListDragSortingNodeOverEvent = TDelegate<void(
    TObject* Sender, TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode, bool& AAllowed)>;
// AData reads the dropped data; ATarget is nullptr for a drop below the rows.
using TZOLTreeListDropEvent =
    TDelegate<void(TObject* Sender, TZOLDropTarget* AData, TZOLDropAction AAction, TZOLTreeListNode* ATarget,
                   TZOLTreeListDropTargetInsertMode AMode)>;
// ATarget is a node, a group or nullptr.
using TZOLTreeListDropOverEvent =
    TDelegate<void(TObject* Sender, TZOLDropTarget* AData, TZOLDropAction& AAction, TObject*& ATarget,
                   TZOLTreeListDropTargetInsertMode& AMode, bool& AAllow)>;

// One row: a node or a group header, and its place in the alternating colours.
struct TZOLTreeListRow
{
    TObject* Object;
    bool Odd;
    // Object is a group: the row building knows it, and a type test per row is slow on large lists.
    bool Group;
};

// The look of tree lists: colours, fonts, margins and textures by their resource identifiers.
class TZOLStyleTreeList : public TZOLStyle
{
    RTL_CLASS(TZOLStyleTreeList, TZOLStyle)
public:
    explicit TZOLStyleTreeList(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceTexture* CheckMark() const { return GetTexture(0); }
    [[nodiscard]] TZOLResourceTexture* ColumnHeader() const { return GetTexture(1); }
    [[nodiscard]] TZOLResourceTexture* ColumnHeaderSortingArrow() const { return GetTexture(2); }
    [[nodiscard]] TZOLResourceTexture* GroupHeaderExpandButton() const { return GetTexture(3); }
    [[nodiscard]] TZOLResourceTexture* RowExpandButton() const { return GetTexture(4); }
    [[nodiscard]] TZOLResourceColor* BorderColor() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* BackgroundColor() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* BackgroundColorDisabled() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* FocusRectColor() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceColor* GridColor() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* IncSearchColor() const { return GetColor(5); }
    [[nodiscard]] TZOLResourceColor* IncSearchColorText() const { return GetColor(6); }
    [[nodiscard]] TZOLResourceColor* SelectionRectColor() const { return GetColor(7); }
    [[nodiscard]] TZOLResourceColor* GroupHeaderColor() const { return GetColor(8); }
    [[nodiscard]] TZOLResourceColor* GroupHeaderColorBorder() const { return GetColor(9); }
    [[nodiscard]] TZOLResourceColor* RowColor1() const { return GetColor(10); }
    [[nodiscard]] TZOLResourceColor* RowColor2() const { return GetColor(11); }
    [[nodiscard]] TZOLResourceColor* RowColorFocused() const { return GetColor(12); }
    [[nodiscard]] TZOLResourceColor* RowColorFocusedText() const { return GetColor(13); }
    [[nodiscard]] TZOLResourceColor* RowColorHovered() const { return GetColor(14); }
    [[nodiscard]] TZOLResourceColor* RowColorHoveredText() const { return GetColor(15); }
    [[nodiscard]] TZOLResourceColor* RowColorSelected() const { return GetColor(16); }
    [[nodiscard]] TZOLResourceColor* RowColorSelectedInactive() const { return GetColor(17); }
    [[nodiscard]] TZOLResourceColor* RowColorSelectedText() const { return GetColor(18); }
    [[nodiscard]] TZOLResourceColor* RowColorSelectedTextInactive() const { return GetColor(19); }
    [[nodiscard]] TZOLResourceColor* RowColorDisabledText() const { return GetColor(20); }
    [[nodiscard]] TZOLResourceColor* RowColorText() const { return GetColor(21); }
    [[nodiscard]] TZOLResourceFont* ColumnHeaderFont() const { return GetFont(0); }
    [[nodiscard]] TZOLResourceFont* GroupHeaderFont() const { return GetFont(1); }
    [[nodiscard]] TZOLResourceMargins* GroupHeaderContentOffsets() const { return GetMargins(0); }
    [[nodiscard]] TZOLResourceMargins* RowContentOffsets() const { return GetMargins(1); }
    [[nodiscard]] TZOLResourceInteger* RowCornerRadius() const { return GetInteger(0); }

    // A one-pixel line in GridColor along one edge of R; nothing while GridColor holds no colour.
    void DrawGridline(TCanvas* ACanvas, const TRect& R, TZOLBorder ASide)
    {
        DrawGridlines(ACanvas, {&R, 1}, ASide);
    }
    // The same edge of each rectangle, in one paint.
    void DrawGridlines(TCanvas* ACanvas, std::span<const TRect> ARects, TZOLBorder ASide);
    [[nodiscard]] TColor GetRowColorText(bool AEnabled);
    // The ColumnHeader texture's content offsets at its image's DPI.
    [[nodiscard]] TRect ColumnHeaderContentOffsets() const;

    // Drawing
    // A BackgroundColor fill, framed one pixel wide in BorderColor on ABorders.
    void DrawBackground(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders);
    // Frame: check state * 5 + button state; nothing for an empty rectangle.
    void DrawCheckMark(TCanvas* ACanvas, const TRect& R, Byte AButtonState, TCheckBoxState ACheckState);
    void DrawColumnHeader(TCanvas* ACanvas, const TRect& R, Byte AState);
    void DrawGroupExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded);
    // A GroupHeaderColor fill, framed in GroupHeaderColorBorder on ABorders.
    void DrawGroupHeader(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders);
    // Frame: ascending * 2 + enabled.
    void DrawSortingArrow(TCanvas* ACanvas, const TRect& R, bool AAscending, bool AEnabled);
    // Frame: expanded, plus 2 for a selected row when the texture has four frames or more.
    void DrawRowExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded, bool ASelected);

protected:
    void InitializeResources() override;
};

// AUpper composed over ALower by AUpper's alpha; a colour that holds none (either marker) leaves ALower.
[[nodiscard]] TAlphaColor zoAlphaColorBlendOver(TAlphaColor AUpper, TAlphaColor ALower);

// SelectObject's actions.
inline constexpr Integer tlsaDeselect = 0;
inline constexpr Integer tlsaSelect = 1;
inline constexpr Integer tlsaToggle = 2;

class TZOLTreeListSubClass
    : public TImplements<TZOLCompoundControlSubClass, IZOLTreeList, IZOLTreeListOptionsListener>
{
    RTL_CLASS(TZOLTreeListSubClass, TZOLCompoundControlSubClass)
public:
    explicit TZOLTreeListSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    ~TZOLTreeListSubClass() override;
    // Creates the columns, the option sets, the groups, the incremental search and the selection.
    void AfterConstruction() override;
    // Deletes every node; an exception there does not stop the destruction.
    void BeforeDestruction() override;

    // Parts
    [[nodiscard]] TZOLTreeListColumns* Columns() const { return FColumns; }
    [[nodiscard]] TZOLTreeListGroups* Groups() const { return FGroups; }
    [[nodiscard]] TZOLIncrementalSearch* IncSearch() const { return FIncSearch; }
    [[nodiscard]] Integer IncSearchValueIndex() const { return FIncSearchValueIndex; }
    // Where the search text lies in AText, a value of AValueIndex (AFinish excluded); only the searched
    // values are highlighted.
    [[nodiscard]] bool IsIncSearchHighlighted(Integer AValueIndex, UnicodeStringView AText, Integer& AStart,
                                              Integer& AFinish) const;
    [[nodiscard]] TZOLTreeListOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior; }
    [[nodiscard]] TZOLTreeListOptionsCustomizing* OptionsCustomizing() const { return FOptionsCustomizing; }
    [[nodiscard]] TZOLTreeListOptionsSelection* OptionsSelection() const { return FOptionsSelection; }
    [[nodiscard]] TZOLTreeListOptionsView* OptionsView() const { return FOptionsView; }
    [[nodiscard]] TZOLTreeListNodeList* Selection() const { return FSelection; }
    [[nodiscard]] TZOLStyleTreeList* Style() const { return FStyle; }
    [[nodiscard]] TZOLStylePopupMenu* StylePopupMenu() const { return FStylePopupMenu; }
    // Copies the style's values.
    void SetStyle(TZOLStyleTreeList* Value) { FStyle->Assign(Value); }
    // The looks of the default in-place editor; the setters copy.
    [[nodiscard]] TZOLStyleEdit* StyleInplaceEdit() const { return FStyleInplaceEdit; }
    void SetStyleInplaceEdit(TZOLStyleEdit* Value);
    [[nodiscard]] TZOLStyleEditButton* StyleInplaceEditButton() const { return FStyleInplaceEditButton; }
    void SetStyleInplaceEditButton(TZOLStyleEditButton* Value);

    // Looks
    // The background and text colours of a row; without ANode only the alternation and the enabled state
    // count, with it the node's own enabled state too.
    virtual void GetRowColors(bool AOdd, TAlphaColor& ABackground, TAlphaColor& AText,
                              TZOLTreeListNode* ANode);
    // The style's too.
    void SetTargetDPI(Integer Value) override;
    // A change of the engine's styles reaches the host as its own resource change.
    using TZOLCompoundControlSubClass::ResourceChanged;
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;

    // Painting: the view infos fire these events
    [[nodiscard]] virtual bool DoCustomDrawColumnBar(TCanvas* ACanvas, const TRect& R);
    [[nodiscard]] virtual bool DoCustomDrawNode(TCanvas* ACanvas, const TRect& R, TZOLTreeListNode* ANode);
    [[nodiscard]] virtual bool DoCustomDrawNodeCell(TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData);
    [[nodiscard]] virtual bool DoCustomDrawNodeCellValue(TCanvas* ACanvas,
                                                         TZOLTreeListNodeCustomDrawData& AData);
    virtual void DoGetNodeCellDisplayText(TZOLTreeListNode* ANode, Integer AValueIndex, UnicodeString& AText);
    // From AFont's styles and the column's alignment (left without a column); the styles go back to AFont.
    virtual void DoGetNodeCellStyle(TFont* AFont, TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn,
                                    TAlignment& AAlignment);
    virtual void DoGetNodeHeight(TZOLTreeListNode* ANode, Integer& AHeight);

    // Nodes and rows
    [[nodiscard]] TZOLTreeListNodeList* AbsoluteVisibleNodes() const
    {
        ApplyDeferredChanges();
        return FAbsoluteVisibleNodes;
    }
    [[nodiscard]] const std::vector<TZOLTreeListRow>& Rows() const
    {
        ApplyDeferredChanges();
        return FRows;
    }
    // The row that shows AObject; -1 without one.
    [[nodiscard]] Integer GetRowIndex(const TObject* AObject) const;
    // The row under a client point; -1 without one.
    [[nodiscard]] Integer GetRowAt(TPoint P) const;
    [[nodiscard]] TZOLTreeListNodeClass NodeClass();
    void SetOnGetNodeClass(const TZOLTreeListGetNodeClassEvent& Value);
    // Changes the expansion through IZOLExpandableObject; whether it changed.
    bool SetExpanded(TObject* AObject, bool AValue);

    // Focus
    [[nodiscard]] TObject* FocusedObject() const { return FFocusedObject; }
    void SetFocusedObject(TObject* Value);
    // The focused node; a focused group's first node; else the first selected node.
    [[nodiscard]] TZOLTreeListNode* FocusedNode() const;
    void SetFocusedNode(TZOLTreeListNode* Value) { SetFocusedObject(Value); }
    [[nodiscard]] TZOLTreeListGroup* FocusedGroup() const;
    [[nodiscard]] void* FocusedNodeData() const;
    [[nodiscard]] TZOLTreeListColumn* FocusedColumn() const { return FFocusedColumn; }
    void SetFocusedColumn(TZOLTreeListColumn* Value);
    [[nodiscard]] bool HasSelection() const { return FSelection->Count() > 0 && FocusedNode(); }

    // Selection
    [[nodiscard]] TZOLTreeListNode* Selected(Integer AIndex) const { return FSelection->Items(AIndex); }
    [[nodiscard]] Integer SelectedCount() const { return FSelection->Count(); }
    virtual void SelectAll();
    void SelectNone() override;
    // AAction: tlsaDeselect, tlsaSelect or tlsaToggle.
    virtual void SelectObject(TObject* AObject, Integer AAction, bool ASkipGroups);
    // Nothing unless both ends have rows; groups are skipped between the ends.
    void SelectRange(TObject* AFirst, TObject* ALast, TObject* AFocusTarget, bool AMakeVisible,
                     bool ADropSelection, Integer AAction);
    virtual void DeleteSelected();
    virtual void DeleteAll();

    // Paths: each caption followed by a backslash
    [[nodiscard]] UnicodeString GetPath(TZOLTreeListNode* ANode);
    // Captions are matched by the user locale; "\" or "/" separates them.
    [[nodiscard]] TZOLTreeListNode* FindByPath(UnicodeStringView APath, bool AIgnoreCase, bool AExact);
    virtual void SetFocusedByPath(UnicodeStringView APath);
    // Empties the tree and fills it again from OnGetNodeChildren, keeping the focused node by its path.
    void ReloadData() override;

    // In-place editing
    [[nodiscard]] TZOLTreeListEditingController* EditingController() const { return FEditingController; }
    [[nodiscard]] bool IsEditing() const;
    // Opens the editor over the cell at once (OptionsBehavior.Editing aside).
    void StartEditing(TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn);
    // OnEditCreate, else a text edit; then OnEditInitialize. Whether an editor came back.
    [[nodiscard]] virtual bool CreateInplaceEdit(const TZOLInplaceInfo& AParams, TComponent*& AEdit);

    // Sorting and grouping
    [[nodiscard]] TZOLTreeListSorter* Sorter();
    // EInvalidArgument for a column of another tree list; sdDefault takes the column out of the sort.
    void Sort(TZOLTreeListColumn* AColumn, TZOLSortDirection ADirection, bool AResetOthers);
    // Ascending, descending, then out of the sort.
    void SortByColumnClick(TZOLTreeListColumn* AColumn, bool AResetOthers);
    void Resort();
    void GroupBy(TZOLTreeListColumn* AColumn, bool AReset);
    void GroupByReset();
    void Regroup();

    // Scrolling
    // Mode 0: the least movement that shows the row, 1: the row at the top, 2: the row centred.
    void ScrollTo(TObject* AObject, Integer AMode, TZOLTreeListColumn* AColumn);
    void MakeTop(TObject* AObject) { ScrollTo(AObject, 1, nullptr); }
    void MakeVisible(TObject* AObject) { ScrollTo(AObject, 0, nullptr); }
    void ScrollBy(Integer ADeltaX, Integer ADeltaY);
    // ALines rows down, or up for mwdUp.
    void ScrollByLines(Integer ALines, TZOLMouseWheelDirection ADirection);
    [[nodiscard]] TPoint Viewport() const;
    void SetViewport(TPoint Value);
    [[nodiscard]] Integer RowHeight() const;
    // The first and the last row inside the content area.
    void GetFullyVisibleRows(Integer& AFirst, Integer& ALast) const;
    // The rows' view info; nullptr under a view info of another kind.
    [[nodiscard]] TZOLTreeListContentViewInfo* Content() const;
    // By the content's lines and pages.
    void ScrollHorizontally(TScrollCode ACode) override;
    void ScrollVertically(TScrollCode ACode) override;

    // Escape while a search is active.
    [[nodiscard]] bool WantSpecialKey(Word AKey, TShiftState AShift) override;

    // Persistence: the column layout under the key AItem + ".ColumnsData"
    virtual void ConfigLoad(TZOLIniFile* ASettings, const UnicodeString& ASection,
                            const UnicodeString& AItem);
    virtual void ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection,
                            const UnicodeString& AItem);

    // Update brackets and change flags (shared with the interfaces)
    void BeginUpdate() override { TZOLCompoundControlSubClass::BeginUpdate(); }
    void EndUpdate() override { TZOLCompoundControlSubClass::EndUpdate(); }
    // A node's looks (content only) may wait like the insertions and values.
    void Changed(TZOLCompoundControlChanges AChanges) override
    {
        if (AChanges == cccnContent) return DeferrableChanged(AChanges);
        TZOLCompoundControlSubClass::Changed(AChanges);
    }
    void FullRefresh() override { TZOLCompoundControlSubClass::FullRefresh(); }
    void BeginLongOperation() override { TZOLCompoundControlSubClass::BeginLongOperation(); }
    void EndLongOperation() override { TZOLCompoundControlSubClass::EndLongOperation(); }

    // IZOLTreeList
    [[nodiscard]] bool GetColumnOrderCustomizable() override { return FOptionsCustomizing->ColumnOrder(); }
    [[nodiscard]] bool GetColumnVisibilityCustomizable() override
    {
        return FOptionsCustomizing->ColumnVisibility();
    }
    [[nodiscard]] Integer GetColumnBestFitWidth(TZOLTreeListColumn* AColumn) override;
    [[nodiscard]] TZOLTreeListNode* CreateNode() override;
    [[nodiscard]] TZOLTreeListNodeList* GetAbsoluteVisibleNodes() override { return AbsoluteVisibleNodes(); }
    [[nodiscard]] bool GetAutoCheckChildren() override { return FOptionsBehavior->AutoCheckChildren(); }
    [[nodiscard]] bool GetAutoCheckParents() override { return FOptionsBehavior->AutoCheckParents(); }
    [[nodiscard]] TZOLTreeListColumnList* GetGroupByList() override { return FGroupBy; }
    [[nodiscard]] TObject* GetObject() override { return this; }
    // Created on first use, expanded and flagged as having children.
    [[nodiscard]] TZOLTreeListNode* GetRootNode() override;
    [[nodiscard]] TZOLTreeListColumnList* GetSortByList() override { return FSortBy; }
    [[nodiscard]] bool GetMultiSelect() override { return FOptionsSelection->MultiSelect(); }
    HRESULT QueryChildInterface(TObject* AObject, const TGUID& AIID, void** Obj) override;
    void GroupRemoving(TZOLTreeListGroup* AGroup) override;
    void DoNodeChecked(TZOLTreeListNode* ANode) override;
    void DoGetNodeChildren(TZOLTreeListNode* ANode) override;
    void NodeAdded(TZOLTreeListNode* ANode) override;
    void NodeRemoving(TZOLTreeListNode* ANode) override;
    void NodeSetSelected(TZOLTreeListNode* ANode, bool& ASelected) override;
    void NodeValuesChanged(Integer AValueIndex) override;

    // Events
    TZOLTreeListAllowEvent OnCanDeleteSelected;
    TZOLTreeListColumnClickEvent OnColumnClick;
    // Called on worker threads while a child list of 101 nodes or more is sorted in parallel
    // (OptionsBehavior.SortingUseMultithreading): the handler must only read the two nodes, and what it
    // raises is raised again on the GUI thread once the sort has stopped.
    TZOLTreeListCompareEvent OnCompare;
    TNotifyEvent OnDragSorting;
    // AHandled starts false; a handled drop moves nothing.
    TZOLTreeListDragSortingNodeDropEvent OnDragSortingNodeDrop;
    // AAllowed starts true.
    TZOLTreeListDragSortingNodeOverEvent OnDragSortingNodeOver;
    TZOLTreeListDropEvent OnDrop;
    // Only for data from outside the control, where the rules allowed the drop.
    TZOLTreeListDropOverEvent OnDropOver;
    TZOLTreeListFilterNodeEvent OnFilterNode;
    TNotifyEvent OnFocusedColumnChanged;
    TNotifyEvent OnFocusedNodeChanged;
    TZOLTreeListGetNodeBackgroundEvent OnGetNodeBackground;
    TZOLTreeListNodeEvent OnGetNodeChildren;
    TZOLTreeListEditCreateEvent OnEditCreate;
    TZOLTreeListEditedEvent OnEdited;
    TZOLTreeListEditingEvent OnEditing;
    TZOLTreeListEditInitializeEvent OnEditInitialize;
    TZOLTreeListEditKeyDownEvent OnEditKeyDown;
    TZOLTreeListGetNodeGroupEvent OnGetNodeGroup;
    TNotifyEvent OnIncSearch;
    TZOLTreeListNodeEvent OnNodeChecked;
    TZOLTreeListNodeEvent OnNodeDblClicked;
    TZOLTreeListNodeEvent OnNodeDeleted;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnSorted;
    TNotifyEvent OnSorting;
    TNotifyEvent OnSortReset;
    TZOLTreeListCustomDrawColumnBarEvent OnCustomDrawColumnBar;
    TZOLTreeListCustomDrawNodeEvent OnCustomDrawNode;
    TZOLTreeListCustomDrawNodeCellEvent OnCustomDrawNodeCell;
    TZOLTreeListCustomDrawNodeCellEvent OnCustomDrawNodeCellValue;
    TZOLTreeListGetNodeCellDisplayTextEvent OnGetNodeCellDisplayText;
    TZOLTreeListGetNodeCellStyleEvent OnGetNodeCellStyle;
    TZOLTreeListGetNodeHeightEvent OnGetNodeHeight;
    [[nodiscard]] const TZOLTreeListGetNodeClassEvent& OnGetNodeClass() const { return FOnGetNodeClass; }

protected:
    // Factories
    [[nodiscard]] virtual TZOLTreeListColumns* CreateColumns();
    [[nodiscard]] virtual TZOLTreeListGroups* CreateGroups();
    [[nodiscard]] virtual TZOLTreeListOptionsBehavior* CreateOptionsBehavior();
    [[nodiscard]] virtual TZOLTreeListOptionsCustomizing* CreateOptionsCustomizing();
    [[nodiscard]] virtual TZOLTreeListOptionsSelection* CreateOptionsSelection();
    [[nodiscard]] virtual TZOLTreeListOptionsView* CreateOptionsView();
    [[nodiscard]] virtual TZOLTreeListSorter* CreateSorter();
    [[nodiscard]] virtual TZOLTreeListEditingController* CreateEditingController();
    [[nodiscard]] virtual TZOLStyleTreeList* CreateStyle();
    [[nodiscard]] TZOLHitTestInfo* CreateHitTest() override;
    [[nodiscard]] TZOLCompoundControlDragAndDropController* CreateDragAndDropController() override;
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;

    // Events
    [[nodiscard]] virtual UnicodeString GetCaptionForPath(TZOLTreeListNode* ANode);
    [[nodiscard]] virtual bool DoCanDeleteSelected();
    [[nodiscard]] virtual bool DoColumnClick(TZOLTreeListColumn* AColumn);
    virtual void DeleteSelectedNodes();
    virtual void DoDragSorting();
    // Whether the handler took the drop.
    [[nodiscard]] virtual bool DoDragSortingDrop(TZOLTreeListNode* ANode,
                                                 TZOLTreeListDropTargetInsertMode AMode);
    // Whether the drop is allowed.
    [[nodiscard]] virtual bool DoDragSortingOver(TZOLTreeListNode* ANode,
                                                 TZOLTreeListDropTargetInsertMode AMode);
    virtual void DoDrop(TZOLDropTarget* AData, TZOLDropAction AAction, TZOLTreeListNode* ATarget,
                        TZOLTreeListDropTargetInsertMode AMode);
    virtual void DoDropOver(TZOLDropTarget* AData, TZOLDropAction& AAction, TObject*& ATarget,
                            TZOLTreeListDropTargetInsertMode& AMode, bool& AAllow);
    virtual void DoFocusedColumnChanged();
    virtual void DoFocusedNodeChanged();
    virtual void DoGetNodeClass(TZOLTreeListNodeClass& AClass);
    [[nodiscard]] virtual bool DoNodeDblClicked(TZOLTreeListNode* ANode);
    virtual void DoSelectionChanged();
    virtual void DoSorting();
    virtual void DoSorted();
    virtual void DoSortReset();
    [[nodiscard]] virtual TComponent* DoEditCreate(const TZOLInplaceInfo& AParams);
    virtual void DoEdited(Integer ARowIndex, Integer AColumnIndex);
    virtual void DoEditing(Integer ARowIndex, Integer AColumnIndex, UnicodeString& AValue);
    virtual void DoEditInitialize(const TZOLInplaceInfo& AParams, TComponent* AEdit);
    virtual void DoEditKeyDown(Word& AKey, TShiftState AShift);
    void FocusChanged() override;

    // Input
    // Focuses ATarget, or selects the range from the anchor to it with Shift or Ctrl.
    void FocusObjectByShift(TObject* ATarget, TShiftState AShift);
    // The keyboard target from ACurrent for a navigation key; nullptr without one.
    [[nodiscard]] virtual TObject* GetNextObject(TObject* ACurrent, Word AKey);
    virtual void ProcessColumnClick(TShiftState AShift, TZOLTreeListColumn* AColumn);
    virtual void ProcessGroupClick(TShiftState AShift, TZOLTreeListGroup* AGroup);
    virtual void ProcessNodeClick(TShiftState AShift, TZOLTreeListNode* ANode);
    virtual void SelectOnMouseDown(TMouseButton AButton, TShiftState AShift);
    // Starts (or schedules) editing for a click on a node's text by EditingStartingMode.
    [[nodiscard]] bool StartEditingOnClick(TZOLTreeListNode* ANode);
    // P: client coordinates.
    virtual void ShowColumnsCustomizationMenu(TPoint P);
    // The one menu of the engine, its items made again: a checked item per visible column.
    [[nodiscard]] virtual TZOLPopupMenu* CreateColumnsCustomizationMenu(TPoint P);

    // Overrides of the framework
    void Localize(const UnicodeString& ASection) override;
    // Insertions, values and looks of nodes wait for the next read of the rows or the view while no
    // handler, sorting, grouping, filtering, best fit, editor, drag or input would see them processed.
    [[nodiscard]] bool CanDeferChanges(TZOLCompoundControlChanges& AChanges) override;
    void ProcessChanges(TZOLCompoundControlChanges AChanges) override;
    void ProcessContextPopup(bool& AHandled) override;
    void ProcessKeyChar(Char& AKey) override;
    void ProcessKeyDown(Word& AKey, TShiftState AShift) override;
    void ProcessKeyUp(Word& AKey, TShiftState AShift) override;
    void ProcessMouseClick(TShiftState AShift) override;
    void ProcessMouseDown(TMouseButton AButton, TShiftState AShift) override;
    void ProcessMouseUp(TMouseButton AButton, TShiftState AShift) override;
    void ProcessMouseWheel(TZOLMouseWheelDirection ADirection, TShiftState AShift) override;
    // A pan scrolls the content along with the fingers.
    void ProcessGesture(const TGestureEventInfo& AInfo, bool& AHandled) override;

private:
    // Fire the sorting and editing events.
    friend class TZOLTreeListSorter;
    friend class TZOLTreeListEditingController;
    // Fire the drag and drop events.
    friend class TZOLTreeListDropTarget;
    friend class TZOLTreeListNodeDragSortingDropTarget;
    friend class TZOLTreeListGroupDragSortingDropTarget;
    // A node or group that goes leaves the drag and its mark.
    void ForgetDragObject(TObject* AObject);

    // Runs AWork inside a long operation and an update; both end also when AWork raises.
    template <class TWork> void LongUpdating(TWork&& AWork)
    {
        BeginLongOperation();
        try {
            zoUpdating(*this, std::forward<TWork>(AWork));
        } catch (...) {
            EndLongOperation();
            throw;
        }
        EndLongOperation();
    }

    // The focusing routine.
    void FocusObject(TObject* AObject, bool ADropSelection, bool AMakeVisible);
    // What a click on a group header focuses.
    [[nodiscard]] TObject* GetClickFocusTarget(TObject* AObject) const;
    [[nodiscard]] bool IsClickOnControl() const;
    void InvertSelection();
    void ColumnsCustomizationMenuClick(TObject* Sender);
    void MoveSelectedNodes(Word AKey);
    void ToggleFocusedCheck();
    void ValidateFocus();

    // Rows
    void BuildRows();
    void AddChildRows(TZOLTreeListNode* AParent, bool& AOdd);
    [[nodiscard]] bool IsAcceptableRow(Integer ARow, Word AKey) const;
    [[nodiscard]] bool SubtreeMatches(TZOLTreeListNode* ANode) const;

    // Incremental search
    [[nodiscard]] bool IsIncSearchFiltering() const;
    void IncSearchChanged(TObject* Sender);
    void IncSearchLookup(TObject* Sender, bool& AFound);
    void UpdateIncSearchValueIndex();

    [[nodiscard]] bool IsFocusableColumn(const TZOLTreeListColumn* AColumn) const;
    [[nodiscard]] TZOLTreeListColumn* GetNextVisibleColumn(TZOLTreeListColumn* AColumn, bool AForward) const;

    TZOLTreeListColumns* FColumns = nullptr;
    TZOLPopupMenu* FColumnsCustomizationMenu = nullptr;
    TZOLTreeListColumn* FFocusedColumn = nullptr;
    TObject* FFocusedObject = nullptr;
    bool FFocusing = false;
    TZOLTreeListGroups* FGroups = nullptr;
    TZOLIncrementalSearch* FIncSearch = nullptr;
    Integer FIncSearchValueIndex = -1;
    TZOLTreeListOptionsBehavior* FOptionsBehavior = nullptr;
    TZOLTreeListOptionsCustomizing* FOptionsCustomizing = nullptr;
    TZOLTreeListOptionsSelection* FOptionsSelection = nullptr;
    TZOLTreeListOptionsView* FOptionsView = nullptr;
    TZOLTreeListNode* FRootNode = nullptr;
    TZOLTreeListNodeList* FSelection = nullptr;
    TZOLTreeListSorter* FSorter = nullptr;
    TZOLTreeListEditingController* FEditingController = nullptr;
    TZOLTreeListColumnList* FSortBy = nullptr;
    TZOLStyleTreeList* FStyle = nullptr;
    TZOLStyleEdit* FStyleInplaceEdit = nullptr;
    TZOLStyleEditButton* FStyleInplaceEditButton = nullptr;
    TZOLStylePopupMenu* FStylePopupMenu = nullptr;
    TZOLTreeListColumnList* FGroupBy = nullptr;
    TZOLTreeListGetNodeClassEvent FOnGetNodeClass;
    TZOLTreeListNodeClass FNodeClass;
    TObject* FSelectionAnchor = nullptr;
    TPoint FGestureLastPoint;
    bool FSelectedBeforeMouseDown = false;

    TZOLTreeListNodeList* FAbsoluteVisibleNodes = nullptr;
    std::vector<TZOLTreeListRow> FRows;
    // The last row found by GetRowIndex, tried first next time.
    mutable Integer FRowHint = 0;
    TPoint FViewport;
    bool FDestroying = false;
    TZOLTreeListDragAndDropController* FTreeListDragController = nullptr;
};
