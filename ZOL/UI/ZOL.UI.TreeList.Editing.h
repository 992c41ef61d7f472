#pragma once

// In-place editing of tree-list cells. The controller opens an editor over one cell (by default the
// framework's text edit, else what OnEditCreate returns), fills it with the cell's value, stores the
// edited value back on commit (Enter, leaving the editor, Up and Down) and closes it on Escape, on a
// change of the list under it or when the focus leaves. A delayed start waits one double-click time.
//
// The editor is freed from the main-thread queue after the message that closed it, never inside its
// own event handlers. While the controller opens or applies (locked) it ignores requests to close.
// GUI thread only.

#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.TreeList.h"

class TZOLTimer;

inline constexpr const char16_t* SZOLTreeListCannotEditHiddenCell = u"Cannot edit a hidden cell";

class TZOLTreeListEditingController : public TZOLCompoundControlPersistent
{
    RTL_CLASS(TZOLTreeListEditingController, TZOLCompoundControlPersistent)
public:
    explicit TZOLTreeListEditingController(TZOLTreeListSubClass* ASubClass)
        : TZOLCompoundControlPersistent(ASubClass)
    {}
    // Closes an open editor without applying and drops the calls queued for the controller.
    ~TZOLTreeListEditingController() override;

    [[nodiscard]] TZOLTreeListSubClass* TreeList() const
    {
        return static_cast<TZOLTreeListSubClass*>(SubClass());
    }
    [[nodiscard]] TComponent* Edit() const { return FEdit; }
    [[nodiscard]] const TZOLInplaceInfo& Params() const { return FParams; }
    [[nodiscard]] Integer RowIndex() const { return FRowIndex; }
    // -1 without a column.
    [[nodiscard]] Integer ColumnIndex() const { return FColumnIndex; }
    [[nodiscard]] bool IsEditing() const { return FEdit != nullptr; }
    [[nodiscard]] bool IsLocked() const { return FLockCount > 0; }
    [[nodiscard]] bool IsEditingCell(TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn) const;
    // The editor's text differs from the cell's value.
    [[nodiscard]] bool IsModified();
    [[nodiscard]] bool IsDelayedStartPending() const { return FDelayTimer != nullptr; }

    // Cancels what is pending first; "Cannot edit a hidden cell" for a node without a row or a column
    // without a header cell.
    void StartEditing(TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn, bool ADelayed);
    // Stores the editor's text in the cell when AEditor is the open editor, then closes.
    virtual void Apply(TComponent* AEditor);
    virtual void Cancel(TComponent* AEditor);
    // Enter commits, Escape cancels, Up and Down commit and move on unless the editor takes arrows.
    virtual void EditKeyDown(TComponent* AEditor, Word& AKey, TShiftState AShift);
    void Close(TZOLCompoundControlChanges AChanges, bool AApplied);
    // A change of the list closes the editor without applying.
    void ProcessChanges(TZOLCompoundControlChanges AChanges);
    void FocusLost();
    void CancelPending();

protected:
    // Runs AWork locked, so that what it changes cannot close the editor meanwhile.
    template <class TWork> void Locked(TWork&& AWork)
    {
        ++FLockCount;
        try {
            AWork();
        } catch (...) {
            --FLockCount;
            throw;
        }
        --FLockCount;
    }

private:
    void FillParams(TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn);
    void FreeDelayTimer();
    void DelayTimerTick(TObject*);
    void EditApply(TObject* Sender);
    void EditKey(TObject* Sender, Word& AKey, TShiftState AShift);
    [[nodiscard]] TZOLTreeListNode* EditedNode() const;

    TZOLTimer* FDelayTimer = nullptr;
    TZOLTreeListNode* FDelayedNode = nullptr;
    TZOLTreeListColumn* FDelayedColumn = nullptr;
    TComponent* FEdit = nullptr;
    TInterfacePtr<IZOLInplaceControl> FEditIntf;
    Integer FLockCount = 0;
    TZOLInplaceInfo FParams;
    Integer FRowIndex = -1;
    Integer FColumnIndex = -1;
};
