#pragma once

// The text field editor: a modal source editor for one text property of a skin object (hints and the
// templates of the rich text display) with completion of the skin's localization references and, for
// templates, of the bracket formatting tags, over a live preview of the text as the skin shows it.
// GUI thread only.

#include "ZOL.UI.Forms.h"

class TAction;
class TActionList;
class TSynCompletionProposal;
class TSynHelperHighlighter;
class TSynMemo;
class TZOLButton;
class TZOLFormattedLabel;
class TZOLLabel;
class TZOLPopupMenu;

class TOVIXSETextFieldEditorDialog final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSETextFieldEditorDialog, TZOLLocalizableForm)
public:
    static constexpr Integer MsgNotes = 41;

    explicit TOVIXSETextFieldEditorDialog(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}

    // Caption: the own caption, " - " and the property; on OK AText takes the edited text.
    static bool Execute(TWinControl* AOwner, const UnicodeString& AProperty, UnicodeString& AText,
                        bool AExtended);

    void Load(const UnicodeString& AText, bool AExtended);
    // "|" in AInsert marks the caret: dropped there without a selection, replaced by the selection
    // (which then covers the whole insertion) with one.
    void InsertCompletion(const UnicodeString& AInsert);
    void UpdatePreview();
    void Localize() override;

    [[nodiscard]] bool Extended() const noexcept { return FExtended; }

    // The components, named as their fields.
    TSynMemo* SynEdit = nullptr;
    TSynCompletionProposal* SynCompletionProposal = nullptr;
    TZOLLabel* lbPlainPreview = nullptr;
    TZOLFormattedLabel* lbFormattedPreview = nullptr;
    TZOLLabel* lbAutoCompleteNotes = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnOK = nullptr;
    TZOLPopupMenu* pmContext = nullptr;
    TActionList* alActions = nullptr;
    TAction* acApply = nullptr;
    TAction* acClose = nullptr;
    TAction* acCut = nullptr;
    TAction* acCopy = nullptr;
    TAction* acPaste = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateControls();
    void AddCompletions();

    void acApplyExecute(TObject*);
    void acCloseExecute(TObject*);
    void acCutExecute(TObject*);
    void acCopyExecute(TObject*);
    void acPasteExecute(TObject*);
    void pmContextPopup(TObject*);
    void SynEditChange(TObject*);
    void SynCompletionProposalExecute(TObject*, bool& ACanExecute);
    void SynCompletionProposalCodeCompletion(TObject*, UnicodeString& AValue, TShiftState, Integer, Char);
    void SynCompletionProposalAfterCodeCompletion(TObject*, const UnicodeString&, TShiftState, Integer, Char);

    bool FExtended = false;
    // The selection when the list opened, and a marked insertion waiting for the proposal to finish.
    Integer FSelStart = 0;
    Integer FSelLength = 0;
    UnicodeString FPendingInsert;
    TSynHelperHighlighter* FHighlighter = nullptr;
};
