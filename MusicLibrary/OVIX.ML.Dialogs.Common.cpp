/*
 * Builds and runs a two-list field picker whose only record of the choice is the tree nodes
 * themselves: Data points to the field and Tag holds its sort direction. Load fills the available
 * list and must come before AddChosen, which looks its field up there. Buttons, Insert and Delete,
 * double clicks, drops and AddChosen all end in MoveSelected, which copies nodes to the other list
 * and deletes the originals. A mouse press leaves its list and direction cell in two members that
 * the later drop or mouse release reads. Changes to the lists end in UpdateButtons, which also
 * redoes the layout, and in OnChange.
 */
#include "OVIX.ML.Dialogs.Common.h"

#include "OVIX.ML.Dialogs.CalcField.h"

#include "JEB.Core.Fields.h"

#include "DialogGlyphs.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "ZOL.UI.DropSource.h"
#include "ZOL.Utils.Clipboard.h"

#include "OS.Clipboard.h"
#include "UI.DragDrop.h"
#include "UI.Messages.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

RTL_REGISTER_CLASS(TOVIXMLFieldChooser);

namespace {

// The enumerator's ordinal is the image index, so the list given to SetImages must hold its
// pictures in the order of TDialogGlyph.
[[nodiscard]] constexpr Integer Glyph(TDialogGlyph AGlyph)
{
    return Integer(AGlyph);
}

// The cast is unchecked: whoever adds a node to either list must put a TJEBField in Data. The node
// only refers to the field and does not own it.
[[nodiscard]] TJEBField* NodeField(const TZOLTreeListNode* ANode)
{
    return static_cast<TJEBField*>(ANode->Data);
}

[[nodiscard]] TZOLSortDirection NodeDirection(const TZOLTreeListNode* ANode)
{
    return TZOLSortDirection(ANode->Tag);
}

// The selected nodes in their order in the list.
[[nodiscard]] std::vector<TZOLTreeListNode*> SelectedInOrder(TZOLTreeList* AList)
{
    std::vector<TZOLTreeListNode*> Result;
    TZOLTreeListSubClass* Engine = AList->SubClass();
    for (Integer I = 0; I < Engine->SelectedCount(); ++I)
        Result.push_back(Engine->Selected(I));
    // The engine's own selection order is not relied on. Nodes selected as rows 4, 1 and 2 come
    // out as 1, 2, 4, so a move keeps their relative order, and front() and back() are the
    // outermost ones.
    std::sort(Result.begin(), Result.end(), [](const TZOLTreeListNode* A, const TZOLTreeListNode* B) {
        return A->GetIndex() < B->GetIndex();
    });
    return Result;
}

// What a drag of fields carries: a mark of the chooser's own, so that the rows leave their list as a drag
// at all; the drop takes the fields from the list the drag began in.
class TFieldsDragMark final : public TZOLDragDropDataProvider
{
    RTL_CLASS_INLINE(TFieldsDragMark, TZOLDragDropDataProvider)
public:
    TFieldsDragMark() = default;

    void GetFormat(TFormatEtc& AFormat) override
    {
        // The format is registered on the first call only and its number is kept for the rest of
        // the process.
        static const Word Format = RegisterClipboardFormat(u"OVIXMLFieldChooser");
        AFormat = zoMakeFormatEtc(Format);
    }
    [[nodiscard]] bool HasData() override { return true; }
    [[nodiscard]] bool GetData(TStgMedium& AMedium, const TFormatEtc&) override
    {
        // One byte is enough, because ListDrop never reads the data; it works from FDragOrigin and
        // the source list's selection.
        static constexpr char Mark = 1;
        return zoMediumFromData(&Mark, sizeof(Mark), AMedium);
    }
};

} // namespace

TOVIXMLFieldChooser::TOVIXMLFieldChooser(TComponent* AOwner) : TZOLPanel(AOwner)
{
    SetBorders({});
    FAvailableList = NewList();
    FAvailableList->SetName(u"lvAvailable");
    FAvailableList->Columns()->Add(UnicodeString());
    FAvailableList->OptionsBehavior()->SetDropSource(true);
    FAvailableList->OptionsBehavior()->SetDropTarget(true);
    FAvailableList->SubClass()->OnNodeDblClicked =
        TZOLTreeListNodeEvent(this, &TOVIXMLFieldChooser::AvailableDblClicked);

    FChosenList = NewList();
    FChosenList->SetName(u"lvGroup");
    FChosenList->Columns()->Add(UnicodeString());
    // This column gets no cell text. ChosenDrawCellValue paints it from the node's Tag.
    TZOLTreeListColumn* Direction = FChosenList->Columns()->Add(UnicodeString());
    Direction->SetWidth(DirectionColumnWidth);
    // DirectionCellAt works out the cell's place from DirectionColumnWidth, so a width changed by
    // the user would make clicks miss it.
    Direction->SetCanResize(false);
    // Reordering inside this list is left to the control's drag sorting; ListDrop ignores drags
    // that began in the list they end in.
    FChosenList->OptionsBehavior()->SetDragSorting(true);
    FChosenList->OptionsBehavior()->SetDropSource(true);
    FChosenList->OptionsBehavior()->SetDropTarget(true);
    FChosenList->SubClass()->OnNodeDblClicked =
        TZOLTreeListNodeEvent(this, &TOVIXMLFieldChooser::ChosenDblClicked);
    FChosenList->SubClass()->OnDragSorting = TNotifyEvent(this, &TOVIXMLFieldChooser::ChosenDragSorting);
    FChosenList->SubClass()->OnCustomDrawNodeCellValue =
        TZOLTreeListCustomDrawNodeCellEvent(this, &TOVIXMLFieldChooser::ChosenDrawCellValue);
    FChosenList->OnMouseUp = TMouseEvent(this, &TOVIXMLFieldChooser::ChosenMouseUp);

    FCalcFieldButton =
        NewButton(Glyph(TDialogGlyph::dgAdd), TNotifyEvent(this, &TOVIXMLFieldChooser::CalcFieldClick));
    FRemoveButton =
        NewButton(Glyph(TDialogGlyph::dgRemove), TNotifyEvent(this, &TOVIXMLFieldChooser::RemoveClick));
    FEditButton = NewButton(Glyph(TDialogGlyph::dgEdit), TNotifyEvent(this, &TOVIXMLFieldChooser::EditClick));
    FExcludeButton =
        NewButton(Glyph(TDialogGlyph::dgExclude), TNotifyEvent(this, &TOVIXMLFieldChooser::ExcludeClick));
    FIncludeButton =
        NewButton(Glyph(TDialogGlyph::dgInclude), TNotifyEvent(this, &TOVIXMLFieldChooser::IncludeClick));
    FMoveDownButton =
        NewButton(Glyph(TDialogGlyph::dgDown), TNotifyEvent(this, &TOVIXMLFieldChooser::MoveDownClick));
    FMoveUpButton =
        NewButton(Glyph(TDialogGlyph::dgUp), TNotifyEvent(this, &TOVIXMLFieldChooser::MoveUpClick));
    // The texts until the language gives its own.
    SetAvailableCaption(u"Available fields");
    SetChosenCaption(u"Chosen fields");
    const std::pair<TZOLButton*, const char16_t*> Hints[] = {{FCalcFieldButton, u"New calculated field"},
                                                             {FRemoveButton, u"Remove"},
                                                             {FEditButton, u"Edit"},
                                                             {FExcludeButton, u"Exclude"},
                                                             {FIncludeButton, u"Include"},
                                                             {FMoveDownButton, u"Move down"},
                                                             {FMoveUpButton, u"Move up"}};
    for (const auto& [Button, Hint] : Hints)
        Button->SetHint(Hint);
    // FExtraFields is still null here, so the calculated-field, edit and remove buttons start
    // hidden.
    UpdateButtons();
}

// Both lists share these handlers, which tell them apart by Sender. Mouse and key events pass the
// list itself, while ListDrop compares Sender with the list's SubClass.
TZOLTreeList* TOVIXMLFieldChooser::NewList()
{
    TZOLTreeList* Result = TZOLTreeList::Create(this);
    Result->SetParent(this);
    Result->OptionsSelection()->SetMultiSelect(true);
    Result->OptionsView()->Columns()->SetAutoWidth(true);
    Result->SubClass()->OnFocusedNodeChanged =
        TNotifyEvent(this, &TOVIXMLFieldChooser::ListFocusedNodeChanged);
    Result->SubClass()->OnDrop = TZOLTreeListDropEvent(this, &TOVIXMLFieldChooser::ListDrop);
    Result->SubClass()->OnDropSourceData =
        TZOLCompoundControlDropSourceDataEvent(this, &TOVIXMLFieldChooser::ListDropSourceData);
    Result->OnMouseDown = TMouseEvent(this, &TOVIXMLFieldChooser::ListMouseDown);
    Result->OnKeyDown = TKeyEvent(this, &TOVIXMLFieldChooser::ListKeyDown);
    return Result;
}

TZOLButton* TOVIXMLFieldChooser::NewButton(Integer AImageIndex, TNotifyEvent AOnClick)
{
    TZOLButton* Result = TZOLButton::Create(this);
    Result->SetParent(this);
    Result->SetShowCaption(false);
    Result->SetImageIndex(AImageIndex);
    Result->SetShowHint(true);
    Result->Style()->Texture()->SetID(u"Buttons.Textures.ToolButton");
    Result->OnClick = AOnClick;
    return Result;
}

// ---- Loading and reading ----

void TOVIXMLFieldChooser::Load(TJEBDataProvider* ADataProvider, Byte ARequiredFlags, TJEBFields* AExtraFields)
{
    // Both pointers are kept without ownership and used again when a calculated field is created
    // or edited. They, and the fields the nodes point to, must outlive their use here.
    FDataProvider = ADataProvider;
    FExtraFields = AExtraFields;
    FChosenList->SubClass()->DeleteAll();
    TZOLTreeListSubClass* Engine = FAvailableList->SubClass();
    zoUpdating(*Engine, [&] {
        Engine->DeleteAll();
        const auto Offer = [&](const TJEBFields* AFields) {
            if (!AFields) return;
            for (TJEBField* Field : *AFields) {
                // All required bits must be present, not just one. With ARequiredFlags 6, a field
                // with flags 2 is skipped (2 & 6 is 2) and one with flags 7 is offered (7 & 6 is
                // 6); 0 requires nothing.
                if (Field->HasFlag(jebffKey) || Field->GetKind() == TJEBFieldKind::fkFileName ||
                    (Field->Flags() & ARequiredFlags) != ARequiredFlags)
                    continue;
                TZOLTreeListNode* Node = FAvailableList->RootNode()->AddChildValues({Field->Caption()});
                Node->Data = Field;
            }
        };
        Offer(ADataProvider ? ADataProvider->Fields() : nullptr);
        Offer(AExtraFields);
        // Sorting after both calls of Offer mixes the extra fields with the provider's by caption
        // instead of leaving them at the end.
        Engine->Sort(FAvailableList->Columns()->Items(0), TZOLSortDirection::sdAscending, true);
    });
    UpdateButtons();
}

void TOVIXMLFieldChooser::AddChosen(TJEBField* AField, TZOLSortDirection ADirection)
{
    TZOLTreeListNode* Node = nullptr;
    // The search compares field pointers, not captions. A field already chosen has left this list,
    // so adding it a second time does nothing.
    if (!FAvailableList->RootNode()->TryFindByData(Node, AField, false)) return;
    // Include moves the whole selection, so anything selected earlier has to be cleared or it
    // would move along.
    FAvailableList->SubClass()->SelectNone();
    FAvailableList->SetFocusedNode(Node);
    Node->SetSelected(true);
    // The direction must be set before Include, because MoveSelected copies Tag to the new node
    // and deletes this one.
    Node->Tag = Int64(ADirection);
    Include();
}

Integer TOVIXMLFieldChooser::ChosenCount() const
{
    return FChosenList->RootNode()->GetChildrenCount();
}

TJEBField* TOVIXMLFieldChooser::ChosenFields(Integer AIndex) const
{
    return NodeField(FChosenList->RootNode()->GetChild(AIndex));
}

TZOLSortDirection TOVIXMLFieldChooser::ChosenDirections(Integer AIndex) const
{
    // Callers never receive sdDefault, although the node keeps it in Tag, where CycleDirection
    // still sees it as a state of its own.
    const TZOLSortDirection Result = NodeDirection(FChosenList->RootNode()->GetChild(AIndex));
    return Result == TZOLSortDirection::sdDefault ? TZOLSortDirection::sdAscending : Result;
}

Integer TOVIXMLFieldChooser::DirectionImage(TZOLSortDirection ADirection)
{
    return Glyph(ADirection == TZOLSortDirection::sdDescending ? TDialogGlyph::dgSortDescending
                                                               : TDialogGlyph::dgSortAscending);
}

// ---- Moving ----

void TOVIXMLFieldChooser::MoveSelected(TZOLTreeList* ASource, TZOLTreeList* ATarget, Integer AIndex)
{
    // ASource and ATarget must be different lists: the originals are deleted by selection, and
    // ATarget's selection is cleared just before that.
    const std::vector<TZOLTreeListNode*> Nodes = SelectedInOrder(ASource);
    if (Nodes.empty()) return;
    // The remembered node may be among those about to be deleted, and ChosenMouseUp would then use
    // a dead pointer.
    FPressedDirectionNode = nullptr;
    TZOLTreeListNode* Last = nullptr;
    zoUpdating(*ATarget->SubClass(), [&] {
        for (TZOLTreeListNode* Source : Nodes) {
            Last = ATarget->RootNode()->AddChildValues({Source->GetValue(0)});
            Last->Data = Source->Data;
            // The direction travels with the field in both directions, so a field that is excluded
            // and included again keeps it.
            Last->Tag = Source->Tag;
            // Each node is appended first and then moved into place, with AIndex advancing so that
            // the group stays together. Dropping two nodes at index 2 of a list of 5 puts them at
            // 2 and 3. The limit counts the new node too: index 7 in a list of 5 becomes 5, the
            // last place.
            if (AIndex >= 0) Last->SetIndex(std::min(AIndex++, ATarget->RootNode()->GetChildrenCount() - 1));
        }
    });
    ATarget->SubClass()->SelectNone();
    ATarget->SetFocusedNode(Last);
    // Deletion comes last, since the loop reads captions, fields and directions from these nodes.
    // It removes whatever is selected in ASource, so that selection must not change before this
    // point.
    ASource->SubClass()->DeleteSelected();
    UpdateButtons();
    DoChange();
}

Integer TOVIXMLFieldChooser::DropIndex(TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode)
{
    // A drop on empty space has no node; -1 makes MoveSelected append.
    if (!ANode) return -1;
    // For the node at index 3 this gives 4 in the "after" mode and 3 in any other.
    return ANode->GetIndex() + (AMode == TZOLTreeListDropTargetInsertMode::dtimAfter ? 1 : 0);
}

bool TOVIXMLFieldChooser::CanMoveChosen(Integer AStep) const
{
    const std::vector<TZOLTreeListNode*> Nodes = SelectedInOrder(FChosenList);
    if (Nodes.empty()) return false;
    // The selection moves as a whole or not at all, so only its outermost node is tested. In a
    // list of 5, rows 0 and 3 cannot go up because row 0 is at the top, while rows 1 and 3 can go
    // down because 3 is below the last index, 4.
    return AStep < 0 ? Nodes.front()->GetIndex() > 0
                     : Nodes.back()->GetIndex() < FChosenList->RootNode()->GetChildrenCount() - 1;
}

void TOVIXMLFieldChooser::MoveChosen(Integer AStep)
{
    if (!CanMoveChosen(AStep)) return;
    std::vector<TZOLTreeListNode*> Nodes = SelectedInOrder(FChosenList);
    // Going down, the lowest node must move first. With B and C selected in A B C D, moving C and
    // then B gives A D B C; moving B first would give A C B D, and moving C would then restore A B
    // C D.
    if (AStep > 0) std::reverse(Nodes.begin(), Nodes.end());
    zoUpdating(*FChosenList->SubClass(), [&] {
        for (TZOLTreeListNode* Node : Nodes)
            Node->SetIndex(Node->GetIndex() + AStep);
    });
    UpdateButtons();
    DoChange();
}

void TOVIXMLFieldChooser::CycleDirection(TZOLTreeListNode* ANode)
{
    // sdDefault is drawn and read as ascending, so the step from it to sdAscending changes neither
    // the picture nor ChosenDirections, but it still fires OnChange.
    switch (NodeDirection(ANode)) {
    case TZOLSortDirection::sdDefault:
        ANode->Tag = Int64(TZOLSortDirection::sdAscending);
        break;
    case TZOLSortDirection::sdAscending:
        ANode->Tag = Int64(TZOLSortDirection::sdDescending);
        break;
    default:
        ANode->Tag = Int64(TZOLSortDirection::sdDefault);
    }
    // Tag is not a cell value, so the list is repainted explicitly to show the new direction
    // picture.
    FChosenList->Invalidate();
    DoChange();
}

void TOVIXMLFieldChooser::DoChange()
{
    if (OnChange) OnChange(this);
}

// ---- Buttons ----

TJEBField* TOVIXMLFieldChooser::FocusedChosenField() const
{
    TZOLTreeListNode* Node = FChosenList->FocusedNode();
    return Node ? NodeField(Node) : nullptr;
}

// Membership is by pointer. Without an extra list or without a field the answer is false, which is
// what hides the edit and remove buttons.
bool TOVIXMLFieldChooser::IsExtraField(const TJEBField* AField) const
{
    return FExtraFields && AField && FExtraFields->IndexOf(const_cast<TJEBField*>(AField)) >= 0;
}

void TOVIXMLFieldChooser::UpdateButtons()
{
    const bool On = Enabled();
    FAvailableList->SetEnabled(On);
    FChosenList->SetEnabled(On);
    FIncludeButton->SetEnabled(On && FAvailableList->SubClass()->HasSelection());
    FExcludeButton->SetEnabled(On && FChosenList->SubClass()->HasSelection());
    FMoveDownButton->SetEnabled(On && CanMoveChosen(1));
    FMoveUpButton->SetEnabled(On && CanMoveChosen(-1));
    FCalcFieldButton->SetVisible(FExtraFields != nullptr);
    // Editing and removing act on the focused node, not on the selection, so their visibility
    // follows the focus.
    const bool Editable = IsExtraField(FocusedChosenField());
    FEditButton->SetVisible(Editable);
    FRemoveButton->SetVisible(Editable);
    // LayOut stacks only the visible buttons, so it has to run after the visibility is set.
    LayOut();
}

void TOVIXMLFieldChooser::CalcFieldClick(TObject*)
{
    if (!FExtraFields) return;
    // The pointer owns the field until the dialog is accepted; cancelling returns early and frees
    // it.
    std::unique_ptr<TJEBCalcField> Field(TJEBCalcField::Create(UnicodeString()));
    if (!TOVIXMLCalcFieldEditor::Execute(this, FDataProvider, Field.get())) return;
    // A new calculated field goes straight to the chosen list without passing through the
    // available one.
    TZOLTreeListNode* Node = FChosenList->RootNode()->AddChildValues({Field->Caption()});
    Node->Data = Field.get();
    // Ownership is given up only here, when the field joins the extra fields.
    FExtraFields->Add(Field.release());
    FChosenList->SubClass()->SelectNone();
    FChosenList->SetFocusedNode(Node);
    UpdateButtons();
    DoChange();
}

void TOVIXMLFieldChooser::SetNodeField(TZOLTreeListNode* ANode, TJEBField* AField)
{
    ANode->Data = AField;
    ANode->SetValue(0, AField->Caption());
}

void TOVIXMLFieldChooser::EditClick(TObject*)
{
    TZOLTreeListNode* Node = FChosenList->FocusedNode();
    // An extra field that is not a TJEBCalcField passes the visibility test of the button but
    // gives null here, so nothing is edited.
    auto* Source = Node ? dynamic_cast<TJEBCalcField*>(NodeField(Node)) : nullptr;
    if (!Source || !IsExtraField(Source)) return;
    // The editor works on a clone, so Cancel leaves the original as it was, as it does for any
    // other node that uses it.
    std::unique_ptr<TJEBCalcField> Copy(Source->Clone());
    if (!TOVIXMLCalcFieldEditor::Execute(this, FDataProvider, Copy.get())) return;
    // The node must switch to the copy before the search below; otherwise the search would find
    // this very node and the original would never be removed.
    SetNodeField(Node, Copy.get());
    FExtraFields->Add(Copy.release());
    // The edited field goes unless another chosen node still uses it, so that copies do not pile up.
    TZOLTreeListNode* Other = nullptr;
    if (!FChosenList->RootNode()->TryFindByData(Other, Source, false) &&
        !FAvailableList->RootNode()->TryFindByData(Other, Source, false)) {
        const bool Owned = FExtraFields->OwnsObjects();
        FExtraFields->Remove(Source);
        // An owning list has already freed the field in Remove, and a second delete would be
        // fatal. Only a list that does not own its objects leaves the freeing to this line.
        if (!Owned) delete Source;
    }
    UpdateButtons();
    DoChange();
}

void TOVIXMLFieldChooser::RemoveClick(TObject*)
{
    TZOLTreeListNode* Node = FChosenList->FocusedNode();
    if (!Node || !IsExtraField(NodeField(Node))) return;
    // The node under a pending press may be the one deleted below.
    FPressedDirectionNode = nullptr;
    // DeleteSelected takes the whole selection, which can differ from the focused node, so the
    // selection is first reduced to that node. The field itself stays in FExtraFields and does not
    // return to the available list.
    FChosenList->SubClass()->SelectNone();
    Node->SetSelected(true);
    FChosenList->SubClass()->DeleteSelected();
    UpdateButtons();
    DoChange();
}

// ---- List events ----

void TOVIXMLFieldChooser::ListMouseDown(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y)
{
    // The drop event does not say here which list its rows came from, so every press records its
    // list for ListDrop.
    FDragOrigin = static_cast<TZOLTreeList*>(Sender);
    FPressedDirectionNode = Sender == FChosenList ? DirectionCellAt(X, Y) : nullptr;
}

void TOVIXMLFieldChooser::ChosenMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y)
{
    // The member is cleared before anything else, so one press can change a direction at most
    // once, and a release elsewhere cancels it.
    TZOLTreeListNode* Pressed = FPressedDirectionNode;
    FPressedDirectionNode = nullptr;
    if (Button == TMouseButton::mbLeft && Pressed && DirectionCellAt(X, Y) == Pressed)
        CycleDirection(Pressed);
}

TZOLTreeListNode* TOVIXMLFieldChooser::DirectionCellAt(Integer X, Integer Y) const
{
    TZOLTreeListColumn* Direction = FChosenList->Columns()->Items(1);
    // With the column hidden there is no cell to hit, so clicks at the right edge cannot change a
    // direction unseen.
    if (!Direction->Visible()) return nullptr;
    const Integer Row = FChosenList->SubClass()->GetRowAt({X, Y});
    if (Row < 0) return nullptr;
    const Integer Right = FChosenList->ClientWidth();
    // The cell is measured back from the right edge, so the direction column must stay the last
    // one. At 96 DPI and a client width of 300, the hit area begins at X = 300 - 40 - 2 = 258.
    if (X < Right - zoScaleByDpi(DirectionColumnWidth, CurrentPPI()) - 2) return nullptr;
    // A row whose object is not a node gives null, which callers treat as no cell.
    return dynamic_cast<TZOLTreeListNode*>(FChosenList->SubClass()->Rows()[size_t(Row)].Object);
}

void TOVIXMLFieldChooser::ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift)
{
    // Insert and Delete count only without modifiers; combinations such as Shift+Delete pass
    // through. Setting Key to 0 marks the key as handled.
    if (!Shift.IsEmpty()) return;
    if (Sender == FAvailableList && Key == VK_INSERT) {
        Include();
        Key = 0;
    } else if (Sender == FChosenList && Key == VK_DELETE) {
        Exclude();
        Key = 0;
    }
}

void TOVIXMLFieldChooser::AvailableDblClicked(TObject*, TZOLTreeListNode*)
{
    Include();
}

void TOVIXMLFieldChooser::ChosenDblClicked(TObject*, TZOLTreeListNode* ANode)
{
    // The event brings only the node, so the position is taken from the mouse cursor to find out
    // which column was hit.
    const TPoint P = FChosenList->ScreenToClient(MouseCursorPos());
    // A double click in the direction cell belongs to the cycling of directions and must not throw
    // the field out of the list.
    if (ANode && DirectionCellAt(P.X, P.Y) == ANode) return;
    Exclude();
}

void TOVIXMLFieldChooser::ListDrop(TObject* Sender, TZOLDropTarget*, TZOLDropAction,
                                   TZOLTreeListNode* ATarget, TZOLTreeListDropTargetInsertMode AMode)
{
    const bool ToChosen = Sender == FChosenList->SubClass();
    TZOLTreeList* Source = ToChosen ? FAvailableList : FChosenList;
    // Only a drag that began in the opposite list moves fields. One that began in the receiving
    // list is refused here, which leaves drag sorting alone.
    if (FDragOrigin != Source) return;
    // The drop position counts only in the chosen list, whose order matters; fields returned to
    // the available list are appended.
    MoveSelected(Source, ToChosen ? FChosenList : FAvailableList, ToChosen ? DropIndex(ATarget, AMode) : -1);
}

void TOVIXMLFieldChooser::ListDropSourceData(TObject*, TZOLDropSource* ASource)
{
    ASource->DataProviders()->Add(TFieldsDragMark::Create());
}

void TOVIXMLFieldChooser::ChosenDrawCellValue(TObject*, TCanvas* ACanvas,
                                              TZOLTreeListNodeCustomDrawData& AData, bool& AHandled)
{
    if (AData.Column != FChosenList->Columns()->Items(1) || !AData.Node) return;
    // The cell counts as drawn even when there are no images, so it stays without a picture and
    // skips the default drawing.
    AHandled = true;
    if (!FImages) return;
    const TSize Size = GetImageListSize(FImages, CurrentPPI());
    const TRect& B = AData.Bounds;
    // The picture is centred in the cell: a 16 by 16 image in a cell 40 wide and 20 high starts 12
    // pixels from its left and 2 from its top.
    const TRect R =
        Bounds(B.Left + (B.Width() - Size.cx) / 2, B.Top + (B.Height() - Size.cy) / 2, Size.cx, Size.cy);
    DrawImageListItem(ACanvas, R, FImages, DirectionImage(NodeDirection(AData.Node)), Enabled(), false);
}

// ---- Looks and layout ----

void TOVIXMLFieldChooser::SetImages(TCustomImageList* AImages)
{
    FImages = AImages;
    for (TZOLButton* Button : {FCalcFieldButton, FRemoveButton, FEditButton, FExcludeButton, FIncludeButton,
                               FMoveDownButton, FMoveUpButton})
        Button->SetImages(AImages);
    // The direction pictures come from the same image list as the buttons, so the chosen list must
    // be repainted as well.
    FChosenList->Invalidate();
    LayOut();
}

void TOVIXMLFieldChooser::SetAvailableCaption(const UnicodeString& AText)
{
    FAvailableList->Columns()->Items(0)->SetCaption(AText);
}

void TOVIXMLFieldChooser::SetChosenCaption(const UnicodeString& AText)
{
    FChosenList->Columns()->Items(0)->SetCaption(AText);
}

void TOVIXMLFieldChooser::SetDirectionColumnVisible(bool AValue)
{
    FChosenList->Columns()->Items(FChosenList->Columns()->Count() - 1)->SetVisible(AValue);
}

// The section passed in is ignored; the keys are looked up in fixed sections.
void TOVIXMLFieldChooser::Localize(const UnicodeString&)
{
    static constexpr const char16_t* Presets = u"OVIXMLGroupingPresetEditDialog";
    const auto Hint = [](TZOLButton* AButton, const char16_t* ASection, const char16_t* AKey) {
        // The current hint is passed along as the text to keep when the language has no entry.
        AButton->SetHint(LangGet(ASection, AKey, AButton->Hint()));
    };
    Hint(FCalcFieldButton, Presets, u"btnCalcField");
    Hint(FExcludeButton, Presets, u"btnExclude");
    Hint(FIncludeButton, Presets, u"btnInclude");
    Hint(FEditButton, u"OVIX", u"miMLGroupingPresetEdit");
    Hint(FRemoveButton, u"OVIX", u"miMLGroupingPresetRemove");
    Hint(FMoveDownButton, u"QueueDialog", u"zoMoveDown");
    Hint(FMoveUpButton, u"QueueDialog", u"zoMoveUp");
    SetAvailableCaption(LangGet(Presets, u"lvAvailable", FAvailableList->Columns()->Items(0)->Caption()));
    SetChosenCaption(LangGet(Presets, u"lvGroup", FChosenList->Columns()->Items(0)->Caption()));
}

void TOVIXMLFieldChooser::BoundsChanged()
{
    TZOLPanel::BoundsChanged();
    LayOut();
}

void TOVIXMLFieldChooser::CMEnabledChanged(TMessage& Message)
{
    TZOLPanel::CMEnabledChanged(Message);
    // The lists and buttons are enabled from the chooser's own state, so they are brought in line
    // whenever it changes.
    UpdateButtons();
}

void TOVIXMLFieldChooser::LayOut()
{
    // The constructor creates this button last, so testing it stands for all the controls placed
    // below.
    if (!FMoveUpButton) return;
    const Integer Dpi = CurrentPPI();
    const Integer G = zoScaleByDpi(Gap, Dpi);
    const Integer B = zoScaleByDpi(ButtonSize, Dpi);
    const TRect R = ClientRect();
    const Integer Column = R.Right - B;
    Integer Top = R.Top;
    // Hidden buttons take no space; the next visible one moves up into their place.
    for (TZOLButton* Button : {FCalcFieldButton, FRemoveButton, FEditButton})
        if (Button->Visible()) {
            Button->SetBounds(Column, Top, B, B);
            Top += B + G;
        }
    // Both button pairs share this top, so move up and include stand level, as do move down and
    // exclude.
    const Integer PairTop = R.Top + (R.Height() - (2 * B + G)) / 2;
    FMoveUpButton->SetBounds(Column, PairTop, B, B);
    FMoveDownButton->SetBounds(Column, PairTop + B + G, B, B);
    const Integer Rest = Column - G - R.Left;
    // Both lists get half of what the buttons and gaps leave. At 96 DPI and a client width of 400,
    // Column is 374, Rest is 371 and each list is (371 - 6 - 26) / 2 = 169 wide. In a very narrow
    // chooser the value would be negative, so it stops at 0.
    const Integer ListWidth = std::max(0, (Rest - 2 * G - B) / 2);
    FAvailableList->SetBounds(R.Left, R.Top, ListWidth, R.Height());
    const Integer Middle = R.Left + ListWidth + G;
    FIncludeButton->SetBounds(Middle, PairTop, B, B);
    FExcludeButton->SetBounds(Middle, PairTop + B + G, B, B);
    FChosenList->SetBounds(Middle + B + G, R.Top, ListWidth, R.Height());
}
