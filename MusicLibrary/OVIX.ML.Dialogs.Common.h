#pragma once

// The field chooser of the music-library dialogs: the fields of a data provider that are still
// available on the left, the chosen ones in order on the right, each with a sort direction. Buttons,
// double clicks, Insert and Delete and drags move fields between the lists and reorder the chosen ones;
// given a list for them, the chooser also creates and edits calculated fields. GUI thread only.

#include "JEB.Core.h"

#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.TreeList.h"

class TCustomImageList;
class TZOLDropSource;
class TZOLButton;
class TZOLTreeList;
class TZOLTreeListNode;

class TOVIXMLFieldChooser : public TZOLPanel
{
    RTL_CLASS(TOVIXMLFieldChooser, TZOLPanel)
public:
    // At 96 DPI.
    static constexpr Integer Gap = 3;
    static constexpr Integer ButtonSize = 26;
    static constexpr Integer DirectionColumnWidth = 40;

    explicit TOVIXMLFieldChooser(TComponent* AOwner);

    // Offers the provider's fields, then AExtraFields', but key and file-name fields and those without
    // every bit of ARequiredFlags; the chosen list is emptied. AExtraFields (not owned; nil: no
    // calculated fields) receives new calculated fields, and an edited one is replaced by its edited
    // copy: the original leaves the list and is freed, unless a node still shows it.
    void Load(TJEBDataProvider* ADataProvider, Byte ARequiredFlags, TJEBFields* AExtraFields);
    // Includes the field with the direction; nothing when it is not available.
    void AddChosen(TJEBField* AField, TZOLSortDirection ADirection);
    [[nodiscard]] Integer ChosenCount() const;
    [[nodiscard]] TJEBField* ChosenFields(Integer AIndex) const;
    // sdDefault reads as sdAscending.
    [[nodiscard]] TZOLSortDirection ChosenDirections(Integer AIndex) const;

    // The buttons and the direction column use AImages; the layout is redone.
    void SetImages(TCustomImageList* AImages);
    void SetAvailableCaption(const UnicodeString& AText);
    void SetChosenCaption(const UnicodeString& AText);
    void SetDirectionColumnVisible(bool AValue);
    // Hints and captions from "OVIXMLGroupingPresetEditDialog", "OVIX" and "QueueDialog".
    void Localize(const UnicodeString& ASection) override;
    using TZOLPanel::Localize;

    // Moves ASource's selected nodes to the end of ATarget, or from AIndex on when it is not negative;
    // the last one becomes ATarget's focused node; OnChange fires.
    void MoveSelected(TZOLTreeList* ASource, TZOLTreeList* ATarget, Integer AIndex);
    void Include() { MoveSelected(FAvailableList, FChosenList, -1); }
    void Exclude() { MoveSelected(FChosenList, FAvailableList, -1); }
    // The place of a drop on ANode: before it, or after it on its lower half.
    [[nodiscard]] static Integer DropIndex(TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode);
    // Moves the chosen list's selection one step (-1 up, +1 down) when it can.
    void MoveChosen(Integer AStep);
    [[nodiscard]] bool CanMoveChosen(Integer AStep) const;
    // sdDefault, sdAscending, sdDescending, cyclically.
    void CycleDirection(TZOLTreeListNode* ANode);
    // The image a direction shows in the shared small dialog images: sdDefault as ascending.
    [[nodiscard]] static Integer DirectionImage(TZOLSortDirection ADirection);
    void UpdateButtons();

    [[nodiscard]] TZOLTreeList* AvailableList() const noexcept { return FAvailableList; }
    [[nodiscard]] TZOLTreeList* ChosenList() const noexcept { return FChosenList; }
    [[nodiscard]] TZOLButton* CalcFieldButton() const noexcept { return FCalcFieldButton; }
    [[nodiscard]] TZOLButton* RemoveButton() const noexcept { return FRemoveButton; }
    [[nodiscard]] TZOLButton* EditButton() const noexcept { return FEditButton; }
    [[nodiscard]] TZOLButton* ExcludeButton() const noexcept { return FExcludeButton; }
    [[nodiscard]] TZOLButton* IncludeButton() const noexcept { return FIncludeButton; }
    [[nodiscard]] TZOLButton* MoveDownButton() const noexcept { return FMoveDownButton; }
    [[nodiscard]] TZOLButton* MoveUpButton() const noexcept { return FMoveUpButton; }

    // After every change of the chosen list.
    TNotifyEvent OnChange;

protected:
    void BoundsChanged() override;
    void CMEnabledChanged(TMessage& Message) override;

private:
    [[nodiscard]] TZOLButton* NewButton(Integer AImageIndex, TNotifyEvent AOnClick);
    [[nodiscard]] TZOLTreeList* NewList();
    [[nodiscard]] TJEBField* FocusedChosenField() const;
    [[nodiscard]] bool IsExtraField(const TJEBField* AField) const;
    void LayOut();
    void DoChange();
    // Replaces the node's field by AField, keeping the direction.
    void SetNodeField(TZOLTreeListNode* ANode, TJEBField* AField);

    void CalcFieldClick(TObject*);
    void RemoveClick(TObject*);
    void EditClick(TObject*);
    void ExcludeClick(TObject*) { Exclude(); }
    void IncludeClick(TObject*) { Include(); }
    void MoveDownClick(TObject*) { MoveChosen(1); }
    void MoveUpClick(TObject*) { MoveChosen(-1); }
    void ListFocusedNodeChanged(TObject*) { UpdateButtons(); }
    void ListMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void AvailableDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
    void ChosenDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
    void ChosenMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void ListDrop(TObject* Sender, TZOLDropTarget* AData, TZOLDropAction AAction, TZOLTreeListNode* ATarget,
                  TZOLTreeListDropTargetInsertMode AMode);
    void ChosenDragSorting(TObject*) { DoChange(); }
    void ListDropSourceData(TObject* Sender, TZOLDropSource* ASource);
    void ChosenDrawCellValue(TObject* Sender, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData,
                             bool& AHandled);
    // The direction column's node under a client point of the chosen list, or nil.
    [[nodiscard]] TZOLTreeListNode* DirectionCellAt(Integer X, Integer Y) const;

    TZOLTreeList* FAvailableList;
    TZOLButton* FCalcFieldButton;
    TZOLButton* FRemoveButton;
    TZOLButton* FEditButton;
    TZOLButton* FExcludeButton;
    TZOLButton* FIncludeButton;
    TZOLButton* FMoveDownButton;
    TZOLButton* FMoveUpButton;
    TZOLTreeList* FChosenList;
    TJEBFields* FExtraFields = nullptr;
    TJEBDataProvider* FDataProvider = nullptr;
    TCustomImageList* FImages = nullptr;
    // The list a drag began in, and the direction cell a press began on.
    TZOLTreeList* FDragOrigin = nullptr;
    TZOLTreeListNode* FPressedDirectionNode = nullptr;
};
