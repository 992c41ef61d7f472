#include "OVIXSE.Dialogs.TextFieldEditor.h"

#include "OVIXSE.Controls.CodeEdit.Completion.h"
#include "OVIXSE.Controls.CodeEdit.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.Styling.h"
#include "OVIXSE.Dialogs.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"
#include "VOZ.Skins.Settings.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Splitter.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Format.h"
#include "UI.Actions.h"
#include "UI.Menus.h"

#include <memory>
#include <utility>

RTL_REGISTER_CLASS(TOVIXSETextFieldEditorDialog);

namespace {

const bool GRegistered = [] {
    OVIXSEDialogs().TextField = [](TWinControl* AOwner, const UnicodeString& AProperty, UnicodeString& AText,
                                   bool AExtended) {
        return TOVIXSETextFieldEditorDialog::Execute(AOwner, AProperty, AText, AExtended);
    };
    return true;
}();

constexpr const char16_t* SCustomSection = u"SkinCustoms";

struct TFormattingTag
{
    const char16_t* Tag;
    const char16_t* Name;
    const char16_t* Template;
};

constexpr TFormattingTag FormattingTags[] = {
    {u"B", u"Bold", u"[%0:s]|[/%0:s]"},
    {u"I", u"Italic", u"[%0:s]|[/%0:s]"},
    {u"U", u"Underline", u"[%0:s]|[/%0:s]"},
    {u"S", u"StrikeOut", u"[%0:s]|[/%0:s]"},
    {u"COLOR", u"Text Color", u"[%0:s=]|[/%0:s]"},
    {u"URL", u"URL", u"[%0:s=]|[/%0:s]"},
    {u"BACKCOLOR", u"Background Color", u"[%0:s=]|[/%0:s]"},
};

} // namespace

bool TOVIXSETextFieldEditorDialog::Execute(TWinControl* AOwner, const UnicodeString& AProperty,
                                           UnicodeString& AText, bool AExtended)
{
    const std::unique_ptr<TOVIXSETextFieldEditorDialog> Dialog(
        TOVIXSETextFieldEditorDialog::Create(AOwner ? AOwner->Handle() : nullptr));
    Dialog->SetCaption(Dialog->Caption() + u" - " + AProperty);
    Dialog->Load(AText, AExtended);
    if (Dialog->ShowModal() != mrOk) return false;
    AText = Dialog->SynEdit->GetText();
    return true;
}

void TOVIXSETextFieldEditorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSETextFieldEditorDialog");
    SetCaption(u"Text Editor");
    SetBorderIcons({TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poMainFormCenter);
    const Integer Dpi = CurrentPPI();
    SetClientWidth(zoScaleByDpi(560, Dpi));
    SetClientHeight(zoScaleByDpi(420, Dpi));
    Padding()->SetAll(8);
    CreateControls();
}

void TOVIXSETextFieldEditorDialog::CreateControls()
{
    const Integer Dpi = CurrentPPI();
    alActions = TActionList::Create(this);
    const auto NewAction = [this](TAction*& AAction, const char16_t* AName, const char16_t* ACaption,
                                  const char16_t* AShortCut,
                                  void (TOVIXSETextFieldEditorDialog::*AExecute)(TObject*)) {
        AAction = TAction::Create(this);
        AAction->SetName(AName);
        AAction->SetCaption(ACaption);
        if (*AShortCut) AAction->SetShortCut(TextToShortCut(AShortCut));
        AAction->SetOnExecute(TNotifyEvent(this, AExecute));
        AAction->SetActionList(alActions);
    };
    using C = TOVIXSETextFieldEditorDialog;
    NewAction(acApply, u"acApply", u"OK", u"Ctrl+Enter", &C::acApplyExecute);
    NewAction(acClose, u"acClose", u"Cancel", u"Esc", &C::acCloseExecute);
    NewAction(acCut, u"acCut", u"Cut", u"Ctrl+X", &C::acCutExecute);
    NewAction(acCopy, u"acCopy", u"Copy", u"Ctrl+C", &C::acCopyExecute);
    NewAction(acPaste, u"acPaste", u"Paste", u"Ctrl+V", &C::acPasteExecute);
    pmContext = TZOLPopupMenu::Create(this);
    pmContext->SetName(u"pmContext");
    pmContext->OnPopup = TNotifyEvent(this, &C::pmContextPopup);
    for (TAction* Action : {acCut, acCopy, acPaste}) {
        // The items bear their actions' names: the menu owns them.
        auto* Item = TMenuItem::Create(pmContext);
        Item->SetName(Action->Name());
        Item->SetAction(Action);
        pmContext->Items()->Add(Item);
    }

    TZOLContainer* Bottom = CreateDialogButtonBar(
        this, {{btnCancel, u"btnCancel", u"Cancel", mrCancel}, {btnOK, u"btnOK", u"OK", mrOk}});
    btnOK->SetDefault(true);
    Bottom->SetName(u"pnlBottomBar");
    lbAutoCompleteNotes = TZOLLabel::Create(this);
    lbAutoCompleteNotes->SetName(u"lbAutoCompleteNotes");
    lbAutoCompleteNotes->SetEnabled(false);
    lbAutoCompleteNotes->SetAlign(TAlign::alClient);
    lbAutoCompleteNotes->SetParent(Bottom);

    auto* pnlPreview = TZOLContainer::Create(this);
    pnlPreview->SetName(u"pnlPreview");
    pnlPreview->SetHeight(zoScaleByDpi(100, Dpi));
    pnlPreview->Margins()->SetTop(8);
    pnlPreview->Padding()->SetAll(4);
    pnlPreview->SetAlign(TAlign::alBottom);
    pnlPreview->SetParent(this);
    lbPlainPreview = TZOLLabel::Create(this);
    lbPlainPreview->SetName(u"lbPlainPreview");
    lbPlainPreview->Style()->SetWordWrap(true);
    lbPlainPreview->SetAlign(TAlign::alClient);
    lbPlainPreview->SetParent(pnlPreview);
    lbFormattedPreview = TZOLFormattedLabel::Create(this);
    lbFormattedPreview->SetName(u"lbFormattedPreview");
    lbFormattedPreview->SetAlign(TAlign::alClient);
    lbFormattedPreview->SetParent(pnlPreview);
    auto* spPreview = TZOLSplitter::Create(this);
    spPreview->SetName(u"spPreview");
    spPreview->SetAlign(TAlign::alBottom);
    spPreview->SetTop(pnlPreview->Top() - 1);
    spPreview->SetParent(this);
    spPreview->SetControl(pnlPreview);

    SynEdit = TSynMemo::Create(this);
    SynEdit->SetName(u"SynEdit");
    SynEdit->SetAlign(TAlign::alClient);
    SynEdit->Gutter()->SetShowLineNumbers(true);
    // Rows wrap at the width: a vertical scroll bar only, and no right edge.
    SynEdit->SetWordWrap(true);
    SynEdit->SetRightEdge(0);
    using O = TSynEditorOption;
    SynEdit->SetOptions({O::eoAutoIndent, O::eoDragDropEditing, O::eoEnhanceEndKey, O::eoGroupUndo,
                         O::eoScrollPastEol, O::eoSmartTabDelete, O::eoSmartTabs, O::eoTabsToSpaces});
    SynEdit->SetPopupMenu(pmContext);
    SynEdit->SetOnChange(TNotifyEvent(this, &C::SynEditChange));
    SynEdit->SetParent(this);
    SynEdit->SetTabOrder(0);

    SynCompletionProposal = TSynCompletionProposal::Create(this);
    SynCompletionProposal->SetEditor(SynEdit);
    SynCompletionProposal->SetShortCut(ShortCut(VK_SPACE, {TShiftStateItem::ssCtrl}));
    SynCompletionProposal->SetTriggerChars(u".");
    SynCompletionProposal->SetEndOfTokenChr(u"()[]. ");
    SynCompletionProposal->SetNbLinesInWindow(24);
    using P = TSynCompletionOption;
    SynCompletionProposal->SetOptions({P::scoLimitToMatchedText, P::scoUsePrettyText, P::scoEndCharCompletion,
                                       P::scoCompleteWithTab, P::scoCompleteWithEnter});
    SynCompletionProposal->TitleFont()->SetStyle({TFontStyle::fsBold});
    SynCompletionProposal->OnExecute = TSynCompletionExecuteEvent(this, &C::SynCompletionProposalExecute);
    SynCompletionProposal->OnCodeCompletion =
        TSynCodeCompletionEvent(this, &C::SynCompletionProposalCodeCompletion);
    SynCompletionProposal->OnAfterCodeCompletion =
        TSynAfterCodeCompletionEvent(this, &C::SynCompletionProposalAfterCodeCompletion);
}

void TOVIXSETextFieldEditorDialog::Localize()
{
    inherited::Localize();
    if (!acCut) return;
    for (TAction* Action : {acCut, acCopy, acPaste})
        if (const UnicodeString Text = ::LangGet(u"OVIXSEScriptEditorForm", Action->Name()); !Text.empty())
            Action->SetCaption(Text);
    if (const UnicodeString Notes = LangGetMsg(MsgNotes); !Notes.empty())
        lbAutoCompleteNotes->SetCaption(Notes);
}

// ---- Loading ----

void TOVIXSETextFieldEditorDialog::Load(const UnicodeString& AText, bool AExtended)
{
    FExtended = AExtended;
    lbFormattedPreview->SetVisible(AExtended);
    lbPlainPreview->SetVisible(!AExtended);
    SynEdit->SetText(AText);
    if (AExtended) {
        FHighlighter = TSynHelperHighlighter::Create(this);
        SynEdit->SetHighlighter(FHighlighter);
    }
    AddCompletions();
    TStylingHelper::Apply(SynCompletionProposal);
    UpdatePreview();
}

void TOVIXSETextFieldEditorDialog::AddCompletions()
{
    TZOLStringList* Items = SynCompletionProposal->ItemList();
    TZOLStringList* Inserts = SynCompletionProposal->InsertList();
    Items->Clear();
    Inserts->Clear();
    TZOLIniFile* File = nullptr;
    if (VOZManager()->CustomLocalizations()->FindCurrent(File))
        File->EnumKeys(SCustomSection, [&](const UnicodeString& AKey) {
            Items->Add(Format(u"Localization: \\column{} %s", {File->ReadString(SCustomSection, AKey, {})}));
            Inserts->Add(u"@Lng:" + AKey + u";");
        });
    if (FExtended)
        for (const TFormattingTag& Tag : FormattingTags) {
            Items->Add(UnicodeString(u"Formatting: \\column{} ") + Tag.Name);
            Inserts->Add(Format(Tag.Template, {UnicodeString(Tag.Tag)}));
        }
    if (Items->Count() == 0) {
        Items->Add({});
        Inserts->Add({});
    }
}

// ---- Completion ----

void TOVIXSETextFieldEditorDialog::InsertCompletion(const UnicodeString& AInsert)
{
    const size_t Mark = AInsert.find(u'|');
    TSynEditSubClass* Editor = SynEdit->Editor();
    const Integer Start = Editor->SelStart();
    if (Editor->SelAvail()) {
        const UnicodeString Text = AInsert.substr(0, Mark) + Editor->SelText() + AInsert.substr(Mark + 1);
        Editor->SetSelText(Text);
        Editor->SetSelStart(Start);
        Editor->SetSelLength(Integer(Text.size()));
    } else {
        Editor->SetSelText(AInsert.substr(0, Mark) + AInsert.substr(Mark + 1));
        Editor->SetSelStart(Start + Integer(Mark));
        Editor->SetSelLength(0);
    }
}

void TOVIXSETextFieldEditorDialog::SynCompletionProposalExecute(TObject*, bool&)
{
    FSelStart = SynEdit->GetSelStart();
    FSelLength = SynEdit->GetSelLength();
    // The whole list, whatever word the caret ends.
    SynCompletionProposal->ClearCurrentString();
}

void TOVIXSETextFieldEditorDialog::SynCompletionProposalCodeCompletion(TObject*, UnicodeString& AValue,
                                                                       TShiftState, Integer, Char)
{
    if (AValue.find(u'|') == UnicodeString::npos) return;
    // The proposal replaces what it took as typed by Value: by itself, so that nothing changes, and the
    // marked insertion follows once it is done.
    FPendingInsert = AValue;
    AValue = SynCompletionProposal->CurrentString();
}

void TOVIXSETextFieldEditorDialog::SynCompletionProposalAfterCodeCompletion(TObject*, const UnicodeString&,
                                                                            TShiftState, Integer, Char)
{
    if (FPendingInsert.empty()) return;
    const UnicodeString Insert = std::exchange(FPendingInsert, UnicodeString());
    SynEdit->SetSelStart(FSelStart);
    SynEdit->SetSelLength(FSelLength);
    InsertCompletion(Insert);
}

// ---- Preview and commands ----

void TOVIXSETextFieldEditorDialog::UpdatePreview()
{
    const UnicodeString Text = LocalizeSkinText(SynEdit->GetText());
    if (FExtended)
        lbFormattedPreview->SetCaption(Text);
    else
        lbPlainPreview->SetCaption(Text);
}

void TOVIXSETextFieldEditorDialog::SynEditChange(TObject*)
{
    UpdatePreview();
}

void TOVIXSETextFieldEditorDialog::pmContextPopup(TObject*)
{
    const bool Selected = SynEdit->GetSelLength() > 0;
    acCut->SetEnabled(Selected);
    acCopy->SetEnabled(Selected);
    acPaste->SetEnabled(SynEdit->Editor()->CanPaste());
}

void TOVIXSETextFieldEditorDialog::acApplyExecute(TObject*)
{
    SetModalResult(mrOk);
}

void TOVIXSETextFieldEditorDialog::acCloseExecute(TObject*)
{
    SetModalResult(mrCancel);
}

void TOVIXSETextFieldEditorDialog::acCutExecute(TObject*)
{
    SynEdit->Editor()->CutToClipboard();
}

void TOVIXSETextFieldEditorDialog::acCopyExecute(TObject*)
{
    SynEdit->Editor()->CopyToClipboard();
}

void TOVIXSETextFieldEditorDialog::acPasteExecute(TObject*)
{
    SynEdit->Editor()->PasteFromClipboard();
}
