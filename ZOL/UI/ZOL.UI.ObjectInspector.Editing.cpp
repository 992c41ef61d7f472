/*
 * Opens the in-place editor of a row's value, writes back what it reports, and turns keys and
 * clicks into editing or a dialog. EditValue starts an edit, DoEditCreate then picks the control
 * from what the focused row's property editor supports, and the controller's Apply carries each
 * reported value to the row and reads it back. When no in-place editor opens, Enter and
 * double-click fall back to the dialog. All of this relies on column 1 being the value column and
 * on the edited row being the focused one.
 */
#include "ZOL.UI.ObjectInspector.h"

#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.Utils.RTTI.h"

#include "UI.Input.h"
#include "UI.MessageQueue.h"

RTL_DEFINE_CLASS(TZOLObjectInspectorEditingController);

// ---- TZOLObjectInspectorEditingController ----

void TZOLObjectInspectorEditingController::Apply(TComponent* AEditor)
{
    TInterfacePtr<IZOLInplaceControl> Inplace;
    // Only a report from the current editor counts. The lock test drops reports raised while Apply
    // itself is writing or refreshing the editor below.
    if (IsLocked() || !AEditor || AEditor != Edit() || !Supports(static_cast<TObject*>(AEditor), Inplace))
        return;
    TZOLTreeListNodeList* Rows = TreeList()->AbsoluteVisibleNodes();
    // The row may have gone since the editor opened; the editor is then closed and nothing is
    // written.
    if (RowIndex() < 0 || RowIndex() >= Rows->Count()) return Close(0, false);
    TZOLTreeListNode* Node = Rows->Items(RowIndex());
    UnicodeString Text = Inplace->GetValueAsText();
    // A plain edit shows a float in the user's format; the property layer reads its own.
    if (auto* TextEdit = dynamic_cast<TZOLCustomTextEdit*>(AEditor)) {
        const Variant Value = TextEdit->Value();
        // Taken from the typed value, not the shown text: where the user's decimal separator is a
        // comma, an edit showing 1,5 passes on 1.5.
        if (VarType(Value) == varDouble) Text = TRTTI::FloatToText(Value.AsDouble());
    }
    Locked([&] {
        // If this raises, the refresh and the Close below are skipped, so the user's text stays in
        // the open editor.
        Node->SetValue(ColumnIndex(), Text);
        Inplace->SetValueAsText(Node->GetValue(ColumnIndex()));
    });
    // The flag is set only while EditKeyDown runs, so it tells a report caused by a key from one
    // caused by the mouse.
    if (FKeyPressed || !TreeList()->GetFocused()) Close(0, false);
}

void TZOLObjectInspectorEditingController::EditKeyDown(TComponent* AEditor, Word& AKey, TShiftState AShift)
{
    FKeyPressed = true;
    try {
        TZOLTreeListEditingController::EditKeyDown(AEditor, AKey, AShift);
    } catch (...) {
        // Without this reset, a conversion error raised by a key would leave the flag set, and the
        // next mouse report would close the editor.
        FKeyPressed = false;
        throw;
    }
    FKeyPressed = false;
}

// ---- The engine's editing ----

TZOLTreeListEditingController* TZOLObjectInspectorSubClass::CreateEditingController()
{
    return TZOLObjectInspectorEditingController::Create(this);
}

TComponent* TZOLObjectInspectorSubClass::DoEditCreate(const TZOLInplaceInfo& AParams)
{
    TZOLTreeListEditingController* Controller = EditingController();
    TZOLTreeListNodeList* Rows = AbsoluteVisibleNodes();
    // The controller knows the cell by its indexes, while the property editor below is taken from
    // the focused node; the two must be the same row. Null means that the cell gets no editor.
    if (Controller->ColumnIndex() != 1 || Controller->RowIndex() < 0 ||
        Controller->RowIndex() >= Rows->Count() || Rows->Items(Controller->RowIndex()) != FocusedNode())
        return nullptr;
    auto* Node = dynamic_cast<TZOLObjectInspectorNode*>(FocusedNode());
    TZOLPropertyEditor* Editor = Node ? Node->Editor() : nullptr;
    if (!Editor || !Editor->HasInplaceEditor()) return nullptr;

    TComponent* Edit = nullptr;
    TInterfacePtr<IZOLPropertyEditorCustomEditBox> EditBox;
    TInterfacePtr<IZOLPropertyEditorValueList> ValueList;
    // The order is a priority: an editor's own edit box wins over its value list, and the plain
    // text edit comes last.
    if (Supports(Editor, EditBox))
        Edit = EditBox->CreateEditBox(AParams);
    else if (Supports(Editor, ValueList))
        Edit = CreateValueListEdit(AParams, Editor, ValueList.get());
    else
        Edit = CreateTextEdit(AParams, Editor);
    // CreateTextEdit may have returned null for a kind that cannot be typed.
    if (Edit) AddDialogButton(Edit, Editor);
    return Edit;
}

TComponent* TZOLObjectInspectorSubClass::CreateValueListEdit(const TZOLInplaceInfo& AParams,
                                                             TZOLPropertyEditor* AEditor,
                                                             IZOLPropertyEditorValueList* AValueList)
{
    TZOLComboBox* Combo = TZOLComboBox::Create(AParams);
    PrepareTextEdit(Combo, AEditor);
    // A read-only property still opens its editor, but the list cannot be dropped down.
    Combo->SetDropDownAllowed(!AEditor->IsReadOnly());
    Combo->StyleDropDownList()->Assign(Style());
    Combo->SetStyleDropDownListScrollBox(StyleScrollBox());
    // Must be filled before the start index is set, because IndexOf looks for the current text
    // among these items.
    AValueList->GetValues(Combo->Items());
    // The editor is not yet the controller's: the index it starts with is no pick.
    Combo->LockSelect(true);
    Combo->SetItemIndex(Combo->IndexOf(AEditor->GetValueText()));
    Combo->LockSelect(false);
    return Combo;
}

TComponent* TZOLObjectInspectorSubClass::CreateTextEdit(const TZOLInplaceInfo& AParams,
                                                        TZOLPropertyEditor* AEditor)
{
    using enum TZOLEditNumberOption;
    // Editors with a text of their own (colours, fonts) take any text; the base editor's follows the kind.
    const bool OwnText = AEditor->ClassType() != TZOLPropertyEditor::StaticClass();
    TZOLEditNumberOptions Numbers;
    // An integer takes digits and signs, a float decimals as well, and texts and Variants leave
    // the set empty, which means free text. Any other kind gets an edit only when the property
    // editor has a class of its own.
    switch (AEditor->PropInfo()->Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        Numbers = {Digits, Signs, Zeros};
        break;
    case TTypeKind::tkFloat:
        Numbers = {Digits, Decimals, Signs, Zeros};
        break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
    case TTypeKind::tkVariant:
        break;
    default:
        if (!OwnText) return nullptr;
    }
    TZOLCustomTextEdit* Edit = FInspectorOptionsBehavior->AllowExpressions()
                                   ? TZOLObjectInspectorExpressionEdit::Create(AParams)
                                   : static_cast<TZOLCustomTextEdit*>(TZOLEdit::Create(AParams));
    // An integer property with its own editor class, such as a colour, collected digit options in
    // the switch; they are dropped here so that a name can be typed. The expression edit also
    // evaluates its text only when Digits is in this set.
    Edit->SetNumbersOnly(OwnText ? TZOLEditNumberOptions() : Numbers);
    PrepareTextEdit(Edit, AEditor);
    return Edit;
}

void TZOLObjectInspectorSubClass::PrepareTextEdit(TZOLCustomTextEdit* AEdit, TZOLPropertyEditor* AEditor)
{
    AEdit->SetReadOnly(AEditor->IsReadOnly());
    AEdit->SetStyle(StyleInplaceEdit());
    AEdit->SetStyleButton(StyleInplaceEditButton());
    AEdit->SetResourceCollection(GetCollection());
}

void TZOLObjectInspectorSubClass::AddDialogButton(TComponent* AEdit, TZOLPropertyEditor* AEditor)
{
    TInterfacePtr<IZOLPropertyEditorDialog> Dialog;
    auto* Edit = dynamic_cast<TZOLCustomTextEdit*>(AEdit);
    // An edit box that is not a TZOLCustomTextEdit gets no button, even when its property has a
    // dialog.
    if (!Edit || !Supports(AEditor, Dialog)) return;
    TZOLEditButton* Button = Edit->Buttons()->Add(u"\u2026");
    Button->OnClick = TNotifyEvent(this, &TZOLObjectInspectorSubClass::DialogButtonClick);
    // Read once, when the editor is created; ShowDialog asks again on the click.
    Button->SetEnabled(AEditor->IsDialogEnabled());
}

void TZOLObjectInspectorSubClass::DialogButtonClick(TObject*)
{
    ShowDialog(FocusedNode());
    // Cancelled, not applied, so that the text from before the dialog is not written over the
    // value the dialog set.
    EditingController()->Cancel(EditingController()->Edit());
}

void TZOLObjectInspectorSubClass::EditValue(TZOLTreeListNode* ANode)
{
    // With the value column missing or hidden nothing starts, and callers see that through
    // IsEditing.
    TZOLTreeListColumn* Value = Columns()->Count() > 1 ? Columns()->Items(1) : nullptr;
    if (ANode && Value && Value->Visible()) StartEditing(ANode, Value);
}

bool TZOLObjectInspectorSubClass::FocusNextProperty(bool AForward)
{
    TZOLTreeListEditingController* Controller = EditingController();
    // Comes before the focus moves: a conversion error leaves the focus on the faulty value. The
    // value is also written when there is no further row and the result is false.
    if (Controller->IsEditing() && Controller->IsModified()) Controller->Apply(Controller->Edit());
    TZOLTreeListNodeList* Rows = AbsoluteVisibleNodes();
    // Without a focused row the start lies just outside the list. With 5 rows, forward goes from
    // -1 to row 0 and backward from 5 to row 4; with no rows both directions return false.
    const Integer Current = FocusedNode() ? Rows->IndexOf(FocusedNode()) : (AForward ? -1 : Rows->Count());
    const Integer Next = Current + (AForward ? 1 : -1);
    if (Next < 0 || Next >= Rows->Count()) return false;
    TZOLTreeListNode* Node = Rows->Items(Next);
    SetFocusedNode(Node);
    EditValue(Node);
    return true;
}

// ---- Keyboard and mouse ----

void TZOLObjectInspectorSubClass::ProcessKeyDown(Word& AKey, TShiftState AShift)
{
    TZOLTreeListNode* Node = FocusedNode();
    if (AKey != VK_RETURN || !Node || !OptionsBehavior()->Editing())
        return TZOLTreeListSubClass::ProcessKeyDown(AKey, AShift);
    // Marks Enter as handled, whether an editor, a dialog or nothing opens.
    AKey = 0;
    EditValue(Node);
    if (!IsEditing()) ShowDialog(Node);
}

void TZOLObjectInspectorSubClass::ProcessNodeClick(TShiftState AShift, TZOLTreeListNode* ANode)
{
    TZOLHitTestInfo* Hit = HitTest();
    // Tested first, so a click on the button runs the dialog without opening the value for
    // editing.
    if (Hit->GetHitObjectFlag(oihtButton)) return ShowDialog(ANode);
    // Check boxes, expand buttons and column resizing keep the tree list's own handling; other
    // clicks never reach it.
    if (Hit->GetHitObjectFlag(cchtCheckable) || Hit->GetHitObjectFlag(cchtExpandable) ||
        Hit->GetHitObjectFlag(tlhtColumnResize))
        return TZOLTreeListSubClass::ProcessNodeClick(AShift, ANode);
    if (OptionsBehavior()->Editing()) EditValue(ANode);
    // A first click on a value that cannot be edited does nothing more; the second toggles a row
    // with children or runs the dialog.
    if (IsEditing())
        PassClickToEditor(AShift);
    else if (ClickCount() >= 2) {
        if (ANode->GetHasChildren())
            (void)SetExpanded(ANode, !ANode->Expanded());
        else
            ShowDialog(ANode);
    }
}

void TZOLObjectInspectorSubClass::PassClickToEditor(TShiftState AShift)
{
    auto* Edit = dynamic_cast<TWinControl*>(EditingController()->Edit());
    if (!Edit) return;
    // The hit point is in the tree control's coordinates. With the editor's client area starting
    // at (100, 30) in the tree, a click at (120, 40) becomes (20, 10).
    const TPoint P = Edit->ScreenToClient(Container()->GetControl()->ClientToScreen(HitTest()->HitPoint));
    // A click on the name column also opens the editor but lies outside it, so nothing is passed
    // on.
    if (!Edit->ClientRect().Contains(P)) return;
    WPARAM Keys = 0;
    if (AShift.Contains(TShiftStateItem::ssShift)) Keys |= MK_SHIFT;
    if (AShift.Contains(TShiftStateItem::ssCtrl)) Keys |= MK_CONTROL;
    // The editor opened under a resting mouse: it learns of the mouse first.
    PostMessage(Edit->Handle(), WM_MOUSEMOVE, Keys, PointToLParam(P));
    // Posted, not sent, so the editor handles the click after the current mouse handling has
    // returned. The button flag belongs to the press and is absent from the release.
    PostMessage(Edit->Handle(), WM_LBUTTONDOWN, Keys | MK_LBUTTON, PointToLParam(P));
    PostMessage(Edit->Handle(), WM_LBUTTONUP, Keys, PointToLParam(P));
}
