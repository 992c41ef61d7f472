#include "ZOL.UI.TreeList.Editing.h"

#include "ZOL.Threading.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "UI.Application.h"
#include "UI.ControlMessages.h"
#include "UI.Monitors.h"

RTL_REGISTER_CLASS(TZOLTreeListEditingController);

TZOLTreeListEditingController::~TZOLTreeListEditingController()
{
    FLockCount = 0;
    CancelPending();
    TZOLMainThread::Unsubscribe(this);
}

bool TZOLTreeListEditingController::IsEditingCell(TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn) const
{
    if (!IsEditing() || !ANode || TreeList()->AbsoluteVisibleNodes()->IndexOf(ANode) != FRowIndex)
        return false;
    return !AColumn || AColumn->Index() == FColumnIndex;
}

TZOLTreeListNode* TZOLTreeListEditingController::EditedNode() const
{
    TZOLTreeListNodeList* Rows = TreeList()->AbsoluteVisibleNodes();
    return FRowIndex >= 0 && FRowIndex < Rows->Count() ? Rows->Items(FRowIndex) : nullptr;
}

bool TZOLTreeListEditingController::IsModified()
{
    TZOLTreeListNode* Node = EditedNode();
    return IsEditing() && FEditIntf && Node &&
           FEditIntf->GetValueAsText() != Node->GetValue(std::max(FColumnIndex, 0));
}

void TZOLTreeListEditingController::StartEditing(TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn,
                                                 bool ADelayed)
{
    // Insertions that waited close the editor and cancel a delayed start, as they did when they came.
    TreeList()->ApplyDeferredChanges();
    CancelPending();
    if (!ANode) return;
    if (ADelayed) {
        FDelayedNode = ANode;
        FDelayedColumn = AColumn;
        FDelayTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLTreeListEditingController::DelayTimerTick),
                                          GetDoubleClickTime());
        FDelayTimer->SetEnabled(true);
        return;
    }
    Locked([&] {
        if (Application()) Application()->CancelHint();
        TreeList()->SetFocusedColumn(AColumn);
        FillParams(ANode, AColumn);
        TComponent* Editor = nullptr;
        if (TreeList()->CreateInplaceEdit(FParams, Editor)) {
            FEdit = Editor;
            if (Supports(static_cast<TObject*>(Editor), FEditIntf)) {
                FEditIntf->SetValueAsText(ANode->GetValue(std::max(FColumnIndex, 0)));
                FEditIntf->SetFocus();
            }
        }
    });
    // An editor that cannot take the cell's value would stay open unfilled: it goes at once.
    if (FEdit && !FEditIntf) Close(0, false);
}

void TZOLTreeListEditingController::FillParams(TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn)
{
    FParams.Reset();
    FColumnIndex = AColumn ? AColumn->Index() : -1;
    FRowIndex = TreeList()->AbsoluteVisibleNodes()->IndexOf(ANode);
    FParams.OnApply = TNotifyEvent(this, &TZOLTreeListEditingController::EditApply);
    FParams.OnKeyDown = TKeyEvent(this, &TZOLTreeListEditingController::EditKey);
    FParams.Parent = TreeList()->Container()->GetControl();
    TZOLTreeListContentViewInfo* Content = TreeList()->Content();
    TZOLCompoundControlBaseContentCell* Row = nullptr;
    TZOLTreeListColumnViewInfo* Cell = nullptr;
    if (!Content || !Content->RowCells()->Find(ANode, Row) ||
        (AColumn && !Content->ColumnBar()->FindCell(AColumn, Cell)))
        throw EZOLTreeListException(SZOLTreeListCannotEditHiddenCell);
    TZOLTreeListNodeViewInfo* NodeViewInfo = Content->NodeViewInfo();
    NodeViewInfo->Initialize(ANode, Row->Height(), Row->Flags());
    const TRect RowBounds = Row->GetAbsoluteBounds();
    TRect Bounds = NodeViewInfo->GetCellBounds(Cell);
    Bounds.Offset(RowBounds.Left, RowBounds.Top);
    if (NodeViewInfo->HorzGridLines()) --Bounds.Bottom;
    FParams.Bounds = Bounds;
    TRect Text = NodeViewInfo->GetCellTextBounds(Cell);
    Text.Offset(RowBounds.Left, RowBounds.Top);
    FParams.TextBounds = Text;
}

void TZOLTreeListEditingController::Apply(TComponent* AEditor)
{
    if (IsLocked() || !AEditor || AEditor != FEdit) return;
    Locked([&] {
        UnicodeString Value = FEditIntf ? FEditIntf->GetValueAsText() : UnicodeString();
        TreeList()->DoEditing(FRowIndex, FColumnIndex, Value);
        if (TZOLTreeListNode* Node = EditedNode()) Node->SetValue(std::max(FColumnIndex, 0), Value);
        TreeList()->DoEdited(FRowIndex, FColumnIndex);
    });
    Close(0, true);
}

void TZOLTreeListEditingController::Cancel(TComponent* AEditor)
{
    if (AEditor == FEdit) Close(0, false);
}

void TZOLTreeListEditingController::EditKeyDown(TComponent* AEditor, Word& AKey, TShiftState AShift)
{
    if (!AEditor || AEditor != FEdit) return;
    TreeList()->DoEditKeyDown(AKey, AShift);
    if (AKey == VK_RETURN) {
        AKey = 0;
        Apply(AEditor);
    } else if (AKey == VK_ESCAPE) {
        AKey = 0;
        Cancel(AEditor);
    } else if (AKey == VK_UP || AKey == VK_DOWN) {
        auto* Window = dynamic_cast<TWinControl*>(AEditor);
        if (Window && (Window->Perform(WM_GETDLGCODE) & DLGC_WANTARROWS)) return;
        Word Key = AKey;
        AKey = 0;
        Apply(AEditor);
        TreeList()->KeyDown(Key, AShift);
        TreeList()->KeyUp(Key, AShift);
    }
}

void TZOLTreeListEditingController::Close(TZOLCompoundControlChanges AChanges, bool AApplied)
{
    FreeDelayTimer();
    if (!FEdit || IsLocked()) return;
    FEditIntf.Reset();
    TComponent* Editor = std::exchange(FEdit, nullptr);
    const bool HadFocus = TreeList()->GetFocused();
    if (!Editor->ComponentState().Contains(TComponentStateItem::csDestroying))
        TZOLMainThread::RunPostponedProc([Editor] { delete Editor; }, this);
    if (AApplied) TreeList()->NodeValuesChanged(FColumnIndex);
    if (!(AChanges & cccnViewport)) TreeList()->MakeVisible(TreeList()->FocusedNode());
    if (HadFocus) TreeList()->Container()->SetFocus();
}

void TZOLTreeListEditingController::ProcessChanges(TZOLCompoundControlChanges AChanges)
{
    FreeDelayTimer();
    Close(AChanges, false);
}

void TZOLTreeListEditingController::FocusLost()
{
    if (FEdit) Apply(FEdit);
    FreeDelayTimer();
}

void TZOLTreeListEditingController::CancelPending()
{
    FreeDelayTimer();
    Close(0, false);
}

void TZOLTreeListEditingController::FreeDelayTimer()
{
    delete std::exchange(FDelayTimer, nullptr);
    FDelayedNode = nullptr;
    FDelayedColumn = nullptr;
}

void TZOLTreeListEditingController::DelayTimerTick(TObject*)
{
    StartEditing(FDelayedNode, FDelayedColumn, false);
}

void TZOLTreeListEditingController::EditApply(TObject* Sender)
{
    Apply(dynamic_cast<TComponent*>(Sender));
}

void TZOLTreeListEditingController::EditKey(TObject* Sender, Word& AKey, TShiftState AShift)
{
    EditKeyDown(dynamic_cast<TComponent*>(Sender), AKey, AShift);
}

// ---- The engine's editing operations ----

TZOLTreeListEditingController* TZOLTreeListSubClass::CreateEditingController()
{
    return TZOLTreeListEditingController::Create(this);
}

bool TZOLTreeListSubClass::IsEditing() const
{
    return FEditingController && FEditingController->IsEditing();
}

void TZOLTreeListSubClass::StartEditing(TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn)
{
    FEditingController->StartEditing(ANode, AColumn, false);
}

bool TZOLTreeListSubClass::CreateInplaceEdit(const TZOLInplaceInfo& AParams, TComponent*& AEdit)
{
    AEdit = DoEditCreate(AParams);
    if (AEdit) DoEditInitialize(AParams, AEdit);
    return AEdit != nullptr;
}

TComponent* TZOLTreeListSubClass::DoEditCreate(const TZOLInplaceInfo& AParams)
{
    bool Handled = false;
    TComponent* Result = OnEditCreate ? OnEditCreate(this, AParams, Handled) : nullptr;
    if (Handled || Result) return Result;
    TZOLEdit* Edit = TZOLEdit::Create(AParams);
    Edit->SetStyle(FStyleInplaceEdit);
    Edit->SetStyleButton(FStyleInplaceEditButton);
    return Edit;
}

void TZOLTreeListSubClass::DoEdited(Integer ARowIndex, Integer AColumnIndex)
{
    if (OnEdited) OnEdited(this, AColumnIndex, ARowIndex);
}

void TZOLTreeListSubClass::DoEditing(Integer ARowIndex, Integer AColumnIndex, UnicodeString& AValue)
{
    if (OnEditing) OnEditing(this, AColumnIndex, ARowIndex, AValue);
}

void TZOLTreeListSubClass::DoEditInitialize(const TZOLInplaceInfo& AParams, TComponent* AEdit)
{
    if (OnEditInitialize) OnEditInitialize(this, AParams, AEdit);
}

void TZOLTreeListSubClass::DoEditKeyDown(Word& AKey, TShiftState AShift)
{
    if (OnEditKeyDown) OnEditKeyDown(this, AKey, AShift);
}

void TZOLTreeListSubClass::FocusChanged()
{
    inherited::FocusChanged();
    if (!GetFocused()) FEditingController->FocusLost();
}
