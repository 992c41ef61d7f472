#pragma once

// The option sets of tree lists. Each setter stores a differing value and reports it to the engine
// through IZOLTreeListOptionsListener: most through the change kinds of the base (gathered while the
// option object is inside its own update bracket, delivered once at its end, as engine flags), some by
// calling the listener directly, at once, with tree-list flags; the rest are only stored.

#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.TreeList.Types.h"

#include "ZOL.Geometry.h"

class TChangeLink;
class TCustomImageList;

// The change kinds of the option setters: the framework's flags of the same names.
inline constexpr TZOLChanges tlocContent = TZOLChanges::FromBits(Byte(cccnContent));
inline constexpr TZOLChanges tlocLayout = TZOLChanges::FromBits(Byte(cccnLayout));
inline constexpr TZOLChanges tlocStruct = TZOLChanges::FromBits(Byte(cccnStruct));

RTL_ENUM(TZOLTreeListStartEditingMode, esmOnDoubleClick, esmOnSingleClick, esmOnSingleDelayedClick,
         esmManually);
RTL_ENUM(TZOLTreeListSortingMode, tlsmDisabled, tlsmSingle, tlsmMulti);
RTL_ENUM(TZOLTreeListGridLine, tlglVertical, tlglHorzontal);
using TZOLTreeListGridLines = TSet<TZOLTreeListGridLine>;
RTL_ENUM(TZOLTreeListGroupStyle, gsClassic, gsExplorer);

// What the option sets ask of their engine.
struct IZOLTreeListOptionsListener : public IInterface
{
    RTL_INTERFACE(IZOLTreeListOptionsListener, IInterface, "{5E1C8A70-3B4D-4C29-A6F7-0D92E8B1C453}")
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Changed(TZOLCompoundControlChanges AChanges) = 0;
    virtual void FullRefresh() = 0;
    virtual void ReloadData() = 0;
    virtual void SelectNone() = 0;
};

class TZOLTreeListCustomOptions : public TZOLCustomOptionsPersistent
{
    RTL_CLASS(TZOLTreeListCustomOptions, TZOLCustomOptionsPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<IZOLTreeListOptionsListener*>;
    explicit TZOLTreeListCustomOptions(IZOLTreeListOptionsListener* AListener) : FListener(AListener) {}

    [[nodiscard]] IZOLTreeListOptionsListener* Listener() const { return FListener; }

protected:
    // Copies every published property of a Source of the same class through its setter.
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;
    // Stores a differing value and reports AChanges to the listener at once.
    template <class T> void SetReported(T& Field, T Value, TZOLCompoundControlChanges AChanges)
    {
        if (Field == Value) return;
        Field = Value;
        FListener->Changed(AChanges);
    }

private:
    IZOLTreeListOptionsListener* FListener;
};

// Options with an image list, followed while assigned and dropped when it is destroyed.
class TZOLTreeListCustomOptionsImage : public TImplements<TZOLTreeListCustomOptions, IZOLObjectRemoveNotify>
{
    RTL_CLASS(TZOLTreeListCustomOptionsImage, TZOLTreeListCustomOptions)
public:
    explicit TZOLTreeListCustomOptionsImage(IZOLTreeListOptionsListener* AListener);
    ~TZOLTreeListCustomOptionsImage() override;
    void BeforeDestruction() override;
    TZOLTreeListCustomOptionsImage(const TZOLTreeListCustomOptionsImage&) = delete;
    TZOLTreeListCustomOptionsImage& operator=(const TZOLTreeListCustomOptionsImage&) = delete;

    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    void Removing(TObject* AObject) override;

private:
    void ImagesChanged(TObject* Sender);

    TChangeLink* FChangeLink;
    TCustomImageList* FImages = nullptr;
};

class TZOLTreeListOptionsBehavior : public TZOLTreeListCustomOptions
{
    RTL_CLASS(TZOLTreeListOptionsBehavior, TZOLTreeListCustomOptions)
public:
    using TZOLTreeListCustomOptions::TZOLTreeListCustomOptions;

    [[nodiscard]] bool AllowDefocus() const { return FAllowDefocus; }
    void SetAllowDefocus(bool Value) { FAllowDefocus = Value; }
    [[nodiscard]] bool AutoBestFit() const { return FAutoBestFit; }
    void SetAutoBestFit(bool Value) { SetBooleanFieldValue(FAutoBestFit, Value, tlocLayout); }
    [[nodiscard]] bool AutoCheckChildren() const { return FAutoCheckChildren; }
    void SetAutoCheckChildren(bool Value) { SetBooleanFieldValue(FAutoCheckChildren, Value, tlocContent); }
    [[nodiscard]] bool AutoCheckParents() const { return FAutoCheckParents; }
    void SetAutoCheckParents(bool Value) { SetBooleanFieldValue(FAutoCheckParents, Value, tlocContent); }
    [[nodiscard]] bool CellHints() const { return FCellHints; }
    void SetCellHints(bool Value) { FCellHints = Value; }
    [[nodiscard]] bool Deleting() const { return FDeleting; }
    void SetDeleting(bool Value) { FDeleting = Value; }
    [[nodiscard]] bool DragSorting() const { return FDragSorting; }
    void SetDragSorting(bool Value) { FDragSorting = Value; }
    [[nodiscard]] bool DragSortingAllowChangeLevel() const { return FDragSortingAllowChangeLevel; }
    void SetDragSortingAllowChangeLevel(bool Value) { FDragSortingAllowChangeLevel = Value; }
    [[nodiscard]] bool DropSource() const { return FDropSource; }
    void SetDropSource(bool Value) { FDropSource = Value; }
    [[nodiscard]] bool DropTarget() const { return FDropTarget; }
    void SetDropTarget(bool Value) { SetReported(FDropTarget, Value, tlcnDropTarget); }
    [[nodiscard]] bool DropTargetAllowCreateLevel() const { return FDropTargetAllowCreateLevel; }
    void SetDropTargetAllowCreateLevel(bool Value) { FDropTargetAllowCreateLevel = Value; }
    [[nodiscard]] bool Editing() const { return FEditing; }
    void SetEditing(bool Value) { FEditing = Value; }
    [[nodiscard]] TZOLTreeListStartEditingMode EditingStartingMode() const { return FEditingStartingMode; }
    void SetEditingStartingMode(TZOLTreeListStartEditingMode Value) { FEditingStartingMode = Value; }
    [[nodiscard]] bool Groups() const { return FGroups; }
    void SetGroups(bool Value) { SetReported(FGroups, Value, tlcnGrouping); }
    [[nodiscard]] bool GroupsAllowCollapse() const { return FGroupsAllowCollapse; }
    void SetGroupsAllowCollapse(bool Value);
    [[nodiscard]] bool GroupsFocus() const { return FGroupsFocus; }
    void SetGroupsFocus(bool Value) { SetReported(FGroupsFocus, Value, tlcnFocusReset); }
    [[nodiscard]] bool GroupsFocusOnClick() const { return FGroupsFocusOnClick; }
    void SetGroupsFocusOnClick(bool Value) { SetReported(FGroupsFocusOnClick, Value, tlcnFocusReset); }
    [[nodiscard]] bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value) { SetBooleanFieldValue(FHotTrack, Value, tlocContent); }
    [[nodiscard]] bool IncSearchAutoSelect() const { return FIncSearchAutoSelect; }
    void SetIncSearchAutoSelect(bool Value) { FIncSearchAutoSelect = Value; }
    // Values below -1 become -1.
    [[nodiscard]] Integer IncSearchColumnIndex() const { return FIncSearchColumnIndex; }
    void SetIncSearchColumnIndex(Integer Value)
    {
        SetReported(FIncSearchColumnIndex, std::max(Value, -1), tlcnIncSearch);
    }
    [[nodiscard]] TZOLIncrementalSearchMode IncSearchMode() const { return FIncSearchMode; }
    void SetIncSearchMode(TZOLIncrementalSearchMode Value)
    {
        SetReported(FIncSearchMode, Value, tlcnIncSearch);
    }
    [[nodiscard]] Integer MouseWheelScrollLines() const { return FMouseWheelScrollLines; }
    void SetMouseWheelScrollLines(Integer Value) { FMouseWheelScrollLines = Value; }
    [[nodiscard]] TZOLTreeListSortingMode SortingMode() const { return FSortingMode; }
    void SetSortingMode(TZOLTreeListSortingMode Value) { SetReported(FSortingMode, Value, tlcnSortingMode); }
    [[nodiscard]] bool SortingUseMultithreading() const { return FSortingUseMultithreading; }
    void SetSortingUseMultithreading(bool Value) { FSortingUseMultithreading = Value; }

private:
    bool FAllowDefocus = true;
    bool FAutoBestFit = false;
    bool FAutoCheckChildren = false;
    bool FAutoCheckParents = false;
    bool FCellHints = true;
    bool FDeleting = false;
    bool FDragSorting = false;
    bool FDragSortingAllowChangeLevel = false;
    bool FDropSource = false;
    bool FDropTarget = false;
    bool FDropTargetAllowCreateLevel = false;
    bool FEditing = false;
    TZOLTreeListStartEditingMode FEditingStartingMode = TZOLTreeListStartEditingMode::esmOnDoubleClick;
    bool FGroups = false;
    bool FGroupsAllowCollapse = false;
    bool FGroupsFocus = true;
    bool FGroupsFocusOnClick = false;
    bool FHotTrack = false;
    bool FIncSearchAutoSelect = true;
    Integer FIncSearchColumnIndex = -1;
    TZOLIncrementalSearchMode FIncSearchMode = TZOLIncrementalSearchMode::ismSearch;
    Integer FMouseWheelScrollLines = 0;
    TZOLTreeListSortingMode FSortingMode = TZOLTreeListSortingMode::tlsmMulti;
    bool FSortingUseMultithreading = true;
};

// Read by the engine when the user acts; the column layout stream obeys the first two.
class TZOLTreeListOptionsCustomizing : public TZOLTreeListCustomOptions
{
    RTL_CLASS(TZOLTreeListOptionsCustomizing, TZOLTreeListCustomOptions)
public:
    using TZOLTreeListCustomOptions::TZOLTreeListCustomOptions;

    [[nodiscard]] bool ColumnOrder() const { return FColumnOrder; }
    void SetColumnOrder(bool Value) { FColumnOrder = Value; }
    [[nodiscard]] bool ColumnVisibility() const { return FColumnVisibility; }
    void SetColumnVisibility(bool Value) { FColumnVisibility = Value; }
    [[nodiscard]] bool ColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(bool Value) { FColumnWidth = Value; }

private:
    bool FColumnOrder = false;
    bool FColumnVisibility = false;
    bool FColumnWidth = true;
};

class TZOLTreeListOptionsSelection : public TZOLTreeListCustomOptions
{
    RTL_CLASS(TZOLTreeListOptionsSelection, TZOLTreeListCustomOptions)
public:
    using TZOLTreeListCustomOptions::TZOLTreeListCustomOptions;

    [[nodiscard]] bool FocusCell() const { return FFocusCell; }
    void SetFocusCell(bool Value) { SetBooleanFieldValue(FFocusCell, Value, tlocStruct); }
    // Either way the selection is dropped.
    [[nodiscard]] bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);

private:
    bool FFocusCell = false;
    bool FMultiSelect = false;
};

class TZOLTreeListOptionsViewColumns : public TZOLTreeListCustomOptionsImage
{
    RTL_CLASS(TZOLTreeListOptionsViewColumns, TZOLTreeListCustomOptionsImage)
public:
    using TZOLTreeListCustomOptionsImage::TZOLTreeListCustomOptionsImage;

    [[nodiscard]] bool AutoWidth() const { return FAutoWidth; }
    void SetAutoWidth(bool Value) { SetBooleanFieldValue(FAutoWidth, Value, tlocLayout); }
    // 0 until set; values up to 5 become 5.
    [[nodiscard]] Integer Height() const { return FHeight; }
    void SetHeight(Integer Value) { SetIntegerFieldValue(FHeight, std::max(Value, 5), tlocLayout); }
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetBooleanFieldValue(FVisible, Value, tlocStruct); }

private:
    bool FAutoWidth = false;
    Integer FHeight = 0;
    bool FVisible = true;
};

class TZOLTreeListOptionsViewNodes : public TZOLTreeListCustomOptionsImage
{
    RTL_CLASS(TZOLTreeListOptionsViewNodes, TZOLTreeListCustomOptionsImage)
public:
    using TZOLTreeListCustomOptionsImage::TZOLTreeListCustomOptionsImage;

    [[nodiscard]] TZOLTreeListGridLines GridLines() const { return FGridLines; }
    void SetGridLines(TZOLTreeListGridLines Value);
    // Negative values become 0.
    [[nodiscard]] Integer Height() const { return FHeight; }
    void SetHeight(Integer Value) { SetIntegerFieldValue(FHeight, std::max(Value, 0), tlocLayout); }
    [[nodiscard]] TAlignment ImageAlignment() const { return FImageAlignment; }
    void SetImageAlignment(TAlignment Value);

private:
    TZOLTreeListGridLines FGridLines{TZOLTreeListGridLine::tlglVertical, TZOLTreeListGridLine::tlglHorzontal};
    Integer FHeight = 0;
    TAlignment FImageAlignment = TAlignment::taLeftJustify;
};

class TZOLTreeListOptionsView : public TZOLTreeListCustomOptions
{
    RTL_CLASS(TZOLTreeListOptionsView, TZOLTreeListCustomOptions)
public:
    explicit TZOLTreeListOptionsView(IZOLTreeListOptionsListener* AListener)
        : TZOLTreeListCustomOptions(AListener)
    {}
    // Creates the nested options through the factories.
    void AfterConstruction() override;
    ~TZOLTreeListOptionsView() override;
    TZOLTreeListOptionsView(const TZOLTreeListOptionsView&) = delete;
    TZOLTreeListOptionsView& operator=(const TZOLTreeListOptionsView&) = delete;

    [[nodiscard]] TZOLBorders Borders() const { return FBorders; }
    void SetBorders(TZOLBorders Value);
    [[nodiscard]] bool CheckBoxes() const { return FCheckBoxes; }
    void SetCheckBoxes(bool Value) { SetBooleanFieldValue(FCheckBoxes, Value, tlocLayout); }
    // Assigning copies.
    [[nodiscard]] TZOLTreeListOptionsViewColumns* Columns() const { return FColumns; }
    void SetColumns(TZOLTreeListOptionsViewColumns* Value) { FColumns->Assign(Value); }
    // Read at the next recalculation.
    [[nodiscard]] Integer GroupHeight() const { return FGroupHeight; }
    void SetGroupHeight(Integer Value) { FGroupHeight = Value; }
    [[nodiscard]] TZOLTreeListGroupStyle GroupStyle() const { return FGroupStyle; }
    void SetGroupStyle(TZOLTreeListGroupStyle Value);
    // Assigning copies.
    [[nodiscard]] TZOLTreeListOptionsViewNodes* Nodes() const { return FNodes; }
    void SetNodes(TZOLTreeListOptionsViewNodes* Value) { FNodes->Assign(Value); }

protected:
    [[nodiscard]] virtual TZOLTreeListOptionsViewColumns* CreateColumns();
    [[nodiscard]] virtual TZOLTreeListOptionsViewNodes* CreateNodes();

private:
    TZOLBorders FBorders = zoAllBorders;
    bool FCheckBoxes = false;
    TZOLTreeListOptionsViewColumns* FColumns = nullptr;
    Integer FGroupHeight = 0;
    TZOLTreeListGroupStyle FGroupStyle = TZOLTreeListGroupStyle::gsClassic;
    TZOLTreeListOptionsViewNodes* FNodes = nullptr;
};
