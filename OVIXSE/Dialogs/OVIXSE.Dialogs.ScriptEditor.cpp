/*
 * Edits a script in a modal window on a private copy and writes that copy back to the caller's
 * script only after OK. Load clones the script and fills the memo, an edit clears the clone, and
 * compiling or confirming first moves the memo text into it. Completion runs beside this: the
 * token before the caret picks the sources, a ranked list is built from the script engine's global
 * unit, the live skin and its theme, and the chosen entry becomes code. A further part keeps one
 * shared text of custom variables and publishes its compiled values to the expressions.
 */
#include "OVIXSE.Dialogs.ScriptEditor.h"

#include "OVIXSE.Controls.CodeEdit.Completion.h"
#include "OVIXSE.Controls.CodeEdit.Pascal.h"
#include "OVIXSE.Controls.CodeEdit.h"
#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.Styling.h"
#include "OVIXSE.Dialogs.h"

#include "OVIX.Core.h"

#include "Script.Classes.h"
#include "Script.Engine.h"
#include "Script.Errors.h"
#include "Script.Items.h"
#include "VOZ.Bindings.Provider.h"
#include "VOZ.Expressions.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.Theme.h"
#include "VOZ.Skins.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Format.h"
#include "RTL.Streams.h"
#include "UI.Actions.h"
#include "UI.Menus.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

RTL_REGISTER_CLASS(TOVIXSEScriptEditorForm);
RTL_DEFINE_CLASS(TOVIXSEGlobalVariables::TInternalScript);

namespace {

constexpr Word KeyF9 = 0x78;

// The fixed object that marks keywords.
TObject GKeywordMarker;

// Source text of the custom variables, shared by the whole process. SetText changes it without
// compiling, so the values in TVOZExpressionGlobalVariables follow only once Refresh or Apply has
// succeeded.
UnicodeString GCustomVariablesText;

// The initializer runs for its side effect: during static initialization it installs this editor
// as the Script hook, so callers can open it through OVIXSEDialogs() without knowing the form.
const bool GRegistered = [] {
    OVIXSEDialogs().Script = [](TVOZScript* AScript, const UnicodeString& ACaption,
                                TNotifyEvent AParameters) {
        return TOVIXSEScriptEditorForm::Execute(AScript, ACaption, AParameters);
    };
    return true;
}();

} // namespace

// ---- TAutoCompleteHelper ----

TObject* TAutoCompleteHelper::KeywordMarker()
{
    return &GKeywordMarker;
}

// The rank is both the sort group in the completion list and the tag by which GetInsertText picks
// its output: 0 no object, 1 some other object such as a component, 2 method, 3 variable, 4 type
// or class, 5 keyword. A changed rank must also be changed in the calls in Populate and the
// comparisons in GetInsertText.
Integer TAutoCompleteHelper::GetRank(TObject* AObject)
{
    if (!AObject) return 0;
    if (AObject == &GKeywordMarker) return 5;
    if (dynamic_cast<TfsMethodHelper*>(AObject)) return 2;
    // Tested before TfsVariable, so an item that matches both counts as a type, not as a variable.
    if (dynamic_cast<TfsTypeVariable*>(AObject) || dynamic_cast<TfsClassVariable*>(AObject)) return 4;
    if (dynamic_cast<TfsVariable*>(AObject)) return 3;
    return 1;
}

TAutoCompleteSources TAutoCompleteHelper::GetSources(const UnicodeString& APreviousToken)
{
    using S = TAutoCompleteSource;
    // Case is ignored, and the second name is a prefix of 17 characters: BindingsGetDataAsXyz
    // offers objects too, while a shorter token fails the size test.
    if (SameText(APreviousToken, u"FindObject") ||
        (APreviousToken.size() >= 17 &&
         SameText(UnicodeStringView(APreviousToken).substr(0, 17), u"BindingsGetDataAs")))
        return {S::acsObjects, S::acsVariables};
    if (SameText(APreviousToken, u"FindResource")) return {S::acsResources, S::acsVariables};
    // A token such as "X:" stands before a type name, so types alone are offered. The test must
    // precede the next one, which takes the remaining non-empty tokens; only an empty token
    // reaches the last line with its keywords.
    if (!APreviousToken.empty() && APreviousToken.back() == u':') return {S::acsTypes};
    if (!APreviousToken.empty()) return {S::acsFunctions, S::acsVariables};
    return {S::acsFunctions, S::acsVariables, S::acsTypes, S::acsKeywords};
}

namespace {

// The items of the global unit of one rank, as "name\column{}" and the second column.
void AddScriptItems(TZOLStringList* AList, Integer ARank, const char16_t* AKind)
{
    TfsScript* Global = fsGlobalUnit();
    if (!Global) return;
    for (Integer I = 0; I < Global->Count(); ++I) {
        TObject* Item = Global->GetItem(I);
        if (TAutoCompleteHelper::GetRank(Item) != ARank) continue;
        auto* V = static_cast<TfsCustomVariable*>(Item);
        // Without AKind the second column is the method's syntax. That cast holds only for rank 2,
        // so a null AKind must not be combined with another rank.
        const UnicodeString Second = AKind ? UnicodeString(AKind) : static_cast<TfsMethodHelper*>(V)->FSyntax;
        // The item travels along as the object, which lets GetInsertText reach the bare name again
        // without parsing the column markup.
        AList->Add(V->FName + u"\\column{}" + Second, Item);
    }
}

void AddLayoutItems(TZOLStringList* AList, TVOZLayoutCustomItem* AItem, const auto& AAdd)
{
    // The item goes in before its children, so a layout tree is added depth first with its root at
    // the head.
    AAdd(AItem);
    for (Integer I = 0; I < AItem->GetCount(); ++I)
        AddLayoutItems(AList, AItem->GetItem(I), AAdd);
}

void AddSkinObjects(TZOLStringList* AList)
{
    TVOZManager* Manager = VOZManagerAssigned() ? VOZManager() : nullptr;
    // A component reached along more than one path, say as a provider and again as a component of
    // the manager, is listed once. The set is asked last in Add, so null and nameless components
    // don't enter it.
    std::unordered_set<TObject*> Seen;
    const auto Add = [&](TComponent* C) {
        if (C && !C->Name().empty() && Seen.insert(C).second) AList->Add(C->Name(), C);
    };
    for (TComponent* Provider : TVOZBindingProvider::GetProviders())
        Add(Provider);
    // The providers above are offered even without a manager; the sources below all hang on one.
    if (!Manager) return;
    for (Integer I = 0; I < Manager->ComponentCount(); ++I)
        Add(Manager->Components(I));
    TVOZCustomProviders* Custom = Manager->CustomProviders();
    for (Integer I = 0; Custom && I < Custom->Count(); ++I)
        Add(Custom->Items(I));
    for (TVOZLayout* Layout : Manager->Layouts())
        AddLayoutItems(AList, Layout, Add);
}

void AddResources(TZOLStringList* AList)
{
    // Without a manager or a theme the list stays as it is, so resources may be asked for when no
    // skin is loaded.
    if (!VOZManagerAssigned() || !VOZManager()->Theme()) return;
    TVOZManager* Manager = VOZManager();
    std::unique_ptr<TZOLStringList> IDs(TZOLStringList::Create());
    Manager->Theme()->EnumResources(nullptr, IDs.get());
    AList->AddStrings(IDs.get());
}

} // namespace

// Collects the candidates in a list of its own, sorts an index over them and only then replaces
// the content of AItems. The order of the calls below matters only between entries equal in rank
// and key.
void TAutoCompleteHelper::Populate(TZOLStringList* AItems, TAutoCompleteSources ASources)
{
    using S = TAutoCompleteSource;
    std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    if (ASources.Contains(S::acsFunctions)) AddScriptItems(List.get(), 2, nullptr);
    if (ASources.Contains(S::acsObjects)) AddSkinObjects(List.get());
    if (ASources.Contains(S::acsResources)) AddResources(List.get());
    if (ASources.Contains(S::acsVariables)) AddScriptItems(List.get(), 3, u"var");
    if (ASources.Contains(S::acsTypes)) AddScriptItems(List.get(), 4, u"type");
    if (ASources.Contains(S::acsKeywords))
        for (UnicodeStringView Word : TSynPasSyn::Keywords())
            List->Add(UnicodeString(Word), &GKeywordMarker);
    // One collation key per item, so that the sort compares bytes.
    struct TEntry
    {
        Integer Rank;
        std::string Key;
        Integer Index;
    };
    std::vector<TEntry> Entries(size_t(List->Count()));
    for (Integer I = 0; I < List->Count(); ++I) {
        TEntry& E = Entries[size_t(I)];
        E.Rank = GetRank(List->GetObject(I));
        E.Index = I;
        zoAppendCollationKey(List->GetString(I), false, E.Key);
    }
    // Rank decides first: methods (2) come before variables (3) and these before types (4),
    // whatever their names. Within a rank the collation key decides, and entries with equal keys
    // keep the order in which they were added.
    std::stable_sort(Entries.begin(), Entries.end(), [](const TEntry& A, const TEntry& B) {
        return A.Rank != B.Rank ? A.Rank < B.Rank : A.Key < B.Key;
    });
    AItems->BeginUpdate();
    AItems->Clear();
    AItems->EnsureCapacity(List->Count());
    for (const TEntry& E : Entries)
        AItems->Add(List->GetString(E.Index), List->GetObject(E.Index));
    AItems->EndUpdate();
}

// Turns the chosen entry into code by its rank. Up to rank 1 it is the name of a skin object or
// resource and becomes a string literal: Button1 is inserted as 'Button1'. Keywords go in as
// shown. AIndex must be a valid index of the list that Populate filled.
UnicodeString TAutoCompleteHelper::GetInsertText(TZOLStringList* AItems, Integer AIndex)
{
    TObject* Object = AItems->GetObject(AIndex);
    const UnicodeString Text = AItems->GetString(AIndex);
    const Integer Rank = GetRank(Object);
    if (Rank <= 1) return u"'" + Text + u"'";
    if (Rank == 5) return Text;
    // Ranks 2 to 4 are left, all of them script items, so the static cast holds; the keyword
    // marker is a plain TObject and had to be dealt with above. FName is used because the listed
    // text also carries the second column.
    auto* Item = static_cast<TfsCustomVariable*>(Object);
    if (!dynamic_cast<TfsMethodHelper*>(Item) || Item->Count() == 0) return Item->FName;
    // A method Max with the parameters A and B of type Integer yields Max(A{Integer}, B{Integer}).
    // Braces enclose a comment in Pascal, so the type names inform the user without becoming part
    // of the call.
    UnicodeString Result = Item->FName + u"(";
    for (Integer I = 0; I < Item->Count(); ++I) {
        const TfsParamItem* Param = Item->GetParam(I);
        if (I > 0) Result += u", ";
        Result += Param->FName + u"{" + Param->GetFullTypeName() + u"}";
    }
    return Result + u")";
}

// ---- TOVIXSEGlobalVariables ----

UnicodeString TOVIXSEGlobalVariables::TInternalScript::GetDefaultSource() const
{
    // Gives the line "// const MyConst = 0.0;". As it is commented out, it shows the syntax but
    // declares nothing when compiled unchanged.
    return u"// " + Format(u"const %s = %s;", {u"MyConst", u"0.0"});
}

void TOVIXSEGlobalVariables::SetText(const UnicodeString& AText)
{
    GCustomVariablesText = AText;
}

UnicodeString TOVIXSEGlobalVariables::GetText()
{
    return GCustomVariablesText;
}

// The caller owns the result, which has no owner component. It holds a copy of the text, so edits
// to it change nothing shared until it is passed to Apply.
TOVIXSEGlobalVariables::TInternalScript* TOVIXSEGlobalVariables::CreateScript()
{
    TInternalScript* Script = TInternalScript::Create(nullptr);
    Script->SetSource(GCustomVariablesText);
    return Script;
}

// Compiling and the state test come before the first change, so a script that fails leaves both
// the stored text and the published values as they were.
void TOVIXSEGlobalVariables::Apply(TVOZScript* AScript)
{
    AScript->Compile();
    if (AScript->State() != 2) throw EArgumentException(u"Custom variables script is invalid");
    GCustomVariablesText = AScript->Source();
    // Cleared first, so that names removed from the script disappear from the expressions instead
    // of keeping their old values.
    TVOZExpressionGlobalVariables::Clear();
    TfsScript* Program = AScript->Script();
    for (Integer I = 0; I < Program->Count(); ++I) {
        auto* Item = dynamic_cast<TfsCustomVariable*>(Program->GetItem(I));
        // A procedure's value would be a run of it: the script is compiled, never run.
        if (!Item || dynamic_cast<TfsProcVariable*>(Item)) continue;
        TVOZExpressionGlobalVariables::SetValue(Item->FName, Item->GetValue());
    }
}

// Recompiles the stored text; needed after SetText for the new text to take effect. The exceptions
// of Apply pass through to the caller, and the temporary script is freed either way.
void TOVIXSEGlobalVariables::Refresh()
{
    const std::unique_ptr<TInternalScript> Script(CreateScript());
    Apply(Script.get());
}

// ---- TOVIXSEScriptEditorForm: life ----

TOVIXSEScriptEditorForm::~TOVIXSEScriptEditorForm()
{
    // The working copy made by Load belongs to the form. Execute assigns its content to the
    // caller's script while the dialog still exists.
    delete FScript;
}

bool TOVIXSEScriptEditorForm::Execute(TVOZScript* AScript, const UnicodeString& ACaption,
                                      TNotifyEvent AParameters)
{
    const std::unique_ptr<TOVIXSEScriptEditorForm> Dialog(
        TOVIXSEScriptEditorForm::Create(GetActiveOrMainFormHandle()));
    Dialog->LoadPosition(CoreConfig());
    Dialog->Load(AScript, ACaption, AParameters);
    const bool Confirmed = Dialog->ShowModal() == mrOk;
    if (Confirmed) {
        // Text typed since the last compile is only in the memo, so it must reach the copy before
        // the copy is assigned. Without a confirmation AScript is not written at all.
        Dialog->SaveToScript();
        AScript->Assign(Dialog->FScript);
    }
    Dialog->SavePosition(CoreConfig());
    return Confirmed;
}

void TOVIXSEScriptEditorForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSEScriptEditorForm");
    SetCaption(u"Script Editor - %s");
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMaximize});
    SetPosition(TPosition::poMainFormCenter);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(800, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(600, Dpi));
    SetClientWidth(zoScaleByDpi(784, Dpi));
    SetClientHeight(zoScaleByDpi(561, Dpi));
    // The order is fixed: the buttons of CreateBottom take the actions made here, and the memo
    // takes the popup menu.
    CreateActions();
    CreateBottom();
    CreateMemo();
    // OK takes the focus first.
    pnlButtons->SetTabOrder(0);
    btnApply->SetTabOrder(0);
}

void TOVIXSEScriptEditorForm::CreateActions()
{
    ActionList = TActionList::Create(this);
    ActionList->SetName(u"ActionList");
    // Without the data module the actions work as usual, only without images.
    if (dmSkinEditorData) ActionList->SetImages(dmSkinEditorData->ilActionImages);
    const auto NewAction = [this](const char16_t* AName, const char16_t* ACaption, TShortCut AShortCut,
                                  Integer AImage, void (TOVIXSEScriptEditorForm::*AHandler)(TObject*)) {
        TAction* A = TAction::Create(this);
        A->SetName(AName);
        A->SetCaption(ACaption);
        A->SetShortCut(AShortCut);
        A->SetImageIndex(AImage);
        A->SetOnExecute(TNotifyEvent(this, AHandler));
        A->SetActionList(ActionList);
        return A;
    };
    acCompile = NewAction(u"acCompile", u"Compile", ShortCut(KeyF9, {}), -1,
                          &TOVIXSEScriptEditorForm::acCompileExecute);
    acImport = NewAction(u"acImport", u"acLoad", ShortCut('O', {TShiftStateItem::ssCtrl}), 0,
                         &TOVIXSEScriptEditorForm::acImportExecute);
    acExport = NewAction(u"acExport", u"acSave", ShortCut('S', {TShiftStateItem::ssCtrl}), 1,
                         &TOVIXSEScriptEditorForm::acExportExecute);

    pmContext = TZOLPopupMenu::Create(this);
    pmContext->SetName(u"pmContext");
    pmContext->OnPopup = TNotifyEvent(this, &TOVIXSEScriptEditorForm::pmContextPopup);
    const auto NewItem = [this](const char16_t* AName, const char16_t* ACaption, Word AKey) {
        TMenuItem* Item = TMenuItem::Create(this);
        Item->SetName(AName);
        Item->SetCaption(ACaption);
        Item->SetShortCut(ShortCut(AKey, {TShiftStateItem::ssCtrl}));
        Item->OnClick = TNotifyEvent(this, &TOVIXSEScriptEditorForm::ContextClick);
        pmContext->Items()->Add(Item);
        return Item;
    };
    acCut = NewItem(u"acCut", u"Cut", 'X');
    acCopy = NewItem(u"acCopy", u"Copy", 'C');
    acPaste = NewItem(u"acPaste", u"Paste", 'V');
}

void TOVIXSEScriptEditorForm::CreateBottom()
{
    const Integer Dpi = CurrentPPI();
    const auto NewPanel = [&](const char16_t* AName, Integer AHeight) {
        TZOLPanel* P = TZOLPanel::Create(this);
        P->SetName(AName);
        P->SetAlign(TAlign::alBottom);
        P->SetHeight(zoScaleByDpi(AHeight, Dpi));
        P->SetParent(this);
        return P;
    };
    const auto NewButton = [&](TWinControl* AParent, const char16_t* AName, const UnicodeString& ACaption,
                               TAlign AAlign, Integer AWidth) {
        TZOLButton* B = TZOLButton::Create(this);
        B->SetName(AName);
        B->SetCaption(ACaption);
        B->SetAlign(AAlign);
        B->SetWidth(zoScaleByDpi(AWidth, Dpi));
        B->Margins()->SetAll(4);
        B->SetAlignWithMargins(true);
        // The parent is set last, so that the first layout already sees the final alignment, width
        // and margins.
        B->SetParent(AParent);
        return B;
    };
    pnlButtons = NewPanel(u"pnlButtons", 40);
    btnParams = NewButton(pnlButtons, u"btnParams", u"Parameters", TAlign::alLeft, 100);
    btnClose = NewButton(pnlButtons, u"btnClose", TZOLDialogsStrs::Button(TZOLDialogButton::dbClose),
                         TAlign::alRight, 100);
    btnClose->SetModalResult(mrCancel);
    // Escape presses this button. Its mrCancel is not final: CloseQuery may still ask and turn the
    // result into mrOk.
    btnClose->SetCancel(true);
    btnApply = NewButton(pnlButtons, u"btnApply", TZOLDialogsStrs::Button(TZOLDialogButton::dbOK),
                         TAlign::alRight, 100);
    btnApply->SetModalResult(mrOk);
    btnApply->SetDefault(true);

    pnlBottom = NewPanel(u"pnlBottom", 36);
    // The captions of the three buttons on this panel are left empty because the assigned actions
    // supply them.
    btnImport = NewButton(pnlBottom, u"btnImport", {}, TAlign::alLeft, 140);
    btnImport->SetAction(acImport);
    btnExport = NewButton(pnlBottom, u"btnExport", {}, TAlign::alLeft, 140);
    // Left-aligned controls are ordered by their Left, so a start just past btnImport keeps this
    // button to the right of it.
    btnExport->SetLeft(btnImport->Left() + btnImport->Width() + 1);
    btnExport->SetAction(acExport);
    btnCompile = NewButton(pnlBottom, u"btnCompile", {}, TAlign::alRight, 140);
    btnCompile->SetAction(acCompile);
    lbValidationStatus = TZOLValidationLabel::Create(this);
    lbValidationStatus->SetName(u"lbValidationStatus");
    lbValidationStatus->SetAlign(TAlign::alClient);
    lbValidationStatus->Margins()->SetAll(8);
    lbValidationStatus->SetAlignWithMargins(true);
    // Hidden until ShowStatus has given it a text and an icon.
    lbValidationStatus->SetVisible(false);
    lbValidationStatus->SetParent(pnlBottom);
}

void TOVIXSEScriptEditorForm::CreateMemo()
{
    lbAutoCompleteNotes = TZOLLabel::Create(this);
    lbAutoCompleteNotes->SetName(u"lbAutoCompleteNotes");
    lbAutoCompleteNotes->SetAlign(TAlign::alTop);
    lbAutoCompleteNotes->SetAlignment(TAlignment::taRightJustify);
    lbAutoCompleteNotes->SetEnabled(false);
    lbAutoCompleteNotes->Margins()->SetAll(4);
    lbAutoCompleteNotes->SetAlignWithMargins(true);
    lbAutoCompleteNotes->SetParent(this);

    // Two highlighters for the same language live side by side, one for light and one for dark
    // backgrounds, and UpdateColors switches between them. A colour added to one needs its
    // counterpart in the other.
    synPascal = TSynPasSyn::Create(this);
    synPascal->SetName(u"synPascal");
    synPascal->CommentAttri()->SetForeground(clGreen);
    for (TSynHighlighterAttributes* A :
         {synPascal->NumberAttri(), synPascal->FloatAttri(), synPascal->HexAttri()})
        A->SetForeground(TColor(RGB(0x00, 0x39, 0xFF)));
    synPascal->StringAttri()->SetForeground(clBlue);
    synPascalNightMode = TSynPasSyn::Create(this);
    synPascalNightMode->SetName(u"synPascalNightMode");
    synPascalNightMode->CommentAttri()->SetForeground(TColor(RGB(0x99, 0xE8, 0x99)));
    for (TSynHighlighterAttributes* A : {synPascalNightMode->NumberAttri(), synPascalNightMode->FloatAttri(),
                                         synPascalNightMode->HexAttri(), synPascalNightMode->StringAttri()})
        A->SetForeground(TColor(RGB(0x79, 0x97, 0xFF)));

    synMemo = TSynMemo::Create(this);
    synMemo->SetName(u"synMemo");
    synMemo->SetAlign(TAlign::alClient);
    synMemo->Gutter()->Font()->SetHeight(-11);
    synMemo->SetRightEdge(120);
    synMemo->SetTabWidth(2);
    synMemo->SetWantTabs(true);
    using O = TSynEditorOption;
    synMemo->SetOptions({O::eoAutoIndent, O::eoDragDropEditing, O::eoEnhanceEndKey, O::eoGroupUndo,
                         O::eoScrollPastEol, O::eoShowScrollHint, O::eoTabIndent, O::eoTabsToSpaces});
    synMemo->SetPopupMenu(pmContext);
    synMemo->SetHighlighter(synPascal);
    // From here on a change of the text reaches FScript through the handler, so the copy must
    // exist before the memo is filled; Load creates it first.
    synMemo->SetOnChange(TNotifyEvent(this, &TOVIXSEScriptEditorForm::synMemoChange));
    synMemo->SetParent(this);

    synAutoComplite = TSynCompletionProposal::Create(this);
    synAutoComplite->SetName(u"synAutoComplite");
    synAutoComplite->SetEditor(synMemo);
    synAutoComplite->SetShortCut(ShortCut(VK_SPACE, {TShiftStateItem::ssCtrl}));
    synAutoComplite->SetTriggerChars(u".");
    synAutoComplite->SetEndOfTokenChr(u"()[]. ");
    synAutoComplite->SetNbLinesInWindow(12);
    synAutoComplite->SetWidth(600);
    using C = TSynCompletionOption;
    synAutoComplite->SetOptions({C::scoLimitToMatchedText, C::scoUsePrettyText, C::scoEndCharCompletion,
                                 C::scoCompleteWithTab, C::scoCompleteWithEnter});
    synAutoComplite->Font()->Assign(synMemo->Font());
    synAutoComplite->TitleFont()->Assign(synMemo->Font());
    synAutoComplite->TitleFont()->SetStyle({TFontStyle::fsBold});
    (void)synAutoComplite->AddColumn(210, {TFontStyle::fsBold});
    (void)synAutoComplite->AddColumn(100, {});
    // The three events follow one another: OnExecute fills the item list, OnCodeCompletion
    // replaces the chosen entry with code, and OnAfterCodeCompletion selects a placeholder in the
    // inserted text.
    synAutoComplite->OnExecute =
        TSynCompletionExecuteEvent(this, &TOVIXSEScriptEditorForm::synAutoCompliteExecute);
    synAutoComplite->OnCodeCompletion =
        TSynCodeCompletionEvent(this, &TOVIXSEScriptEditorForm::synAutoCompliteCodeCompletion);
    synAutoComplite->OnAfterCodeCompletion =
        TSynAfterCodeCompletionEvent(this, &TOVIXSEScriptEditorForm::synAutoCompliteAfterCodeCompletion);
}

void TOVIXSEScriptEditorForm::Localize()
{
    inherited::Localize();
    // The argument is known only once Load has stored it, which is why Load calls Localize again.
    SetCaption(Format(Text(u"Caption", u"Script Editor - %s"), {FCaptionArgument}));
    // The label is missing while the form is still being built, and a call that comes that early
    // skips it.
    if (lbAutoCompleteNotes) lbAutoCompleteNotes->SetCaption(Message(41));
}

UnicodeString TOVIXSEScriptEditorForm::Text(const UnicodeString& AKey, const UnicodeString& ADefault)
{
    return ::LangGet(LangSection(), AKey, ADefault);
}

UnicodeString TOVIXSEScriptEditorForm::Message(Integer AID)
{
    // The English texts stand in for a language file that lacks them.
    const UnicodeString Text = LangGetMsg(AID);
    // Message 4 is the question of CloseQuery; any other ID falls back to the completion hint, so
    // a further message needs a branch of its own here.
    if (!Text.empty()) return Text;
    return AID == 4 ? u"The script has been changed. Do you want to keep the changes?"
                    : u"Ctrl+Space completes; after FindObject( it offers the skin's objects, after "
                      u"FindResource( its "
                      u"resources.";
}

void TOVIXSEScriptEditorForm::UpdateColors()
{
    inherited::UpdateColors();
    // Before CreateMemo has run there is nothing here to colour.
    if (!synMemo) return;
    TStylingHelper::Apply(synAutoComplite);
    synMemo->SetHighlighter(TZOLColors::IsDark(Color()) ? synPascalNightMode : synPascal);
}

// ---- Loading and saving ----

void TOVIXSEScriptEditorForm::Load(TVOZScript* AScript, const UnicodeString& ACaption,
                                   TNotifyEvent AParameters)
{
    // Created through the actual class of AScript, so that a descendant such as TInternalScript is
    // copied as what it is and keeps its overrides.
    FScript = static_cast<TVOZScript*>(TClassOf<TVOZScript>(AScript->ClassType()).Create(AScript->Owner()));
    FScript->Assign(AScript);
    UpdateColors();
    btnParams->OnClick = AParameters;
    btnParams->SetVisible(bool(AParameters));
    FCaptionArgument = ACaption;
    Localize();
    const UnicodeString Source = FScript->Source();
    // The default source is only displayed: FScript keeps its empty source until SaveToScript
    // moves the memo text over.
    synMemo->Lines()->SetText(Source.empty() ? AScript->GetDefaultSource() : Source);
    // Reset after the text is set, because synMemoChange is already attached and would mark the
    // freshly loaded script as changed.
    FModified = false;
    UpdateStatus();
}

void TOVIXSEScriptEditorForm::SaveToScript()
{
    // Between calls the memo can be ahead of FScript, so compiling and confirming both pass
    // through here first. FModified thus tells of edits since the last Load or SaveToScript.
    FScript->SetSource(synMemo->Lines()->GetText());
    FModified = false;
}

// ---- Status ----

void TOVIXSEScriptEditorForm::ShowStatus(TZOLValidationLabelIcon AKind, const UnicodeString& AText)
{
    UnicodeString Text = AText;
    // Success and warning have standard texts for callers that pass none; an error has to bring
    // its own, or the label shows just the icon. The local Text hides the method of that name,
    // hence this->Text.
    if (Text.empty()) {
        if (AKind == TZOLValidationLabelIcon::vliSuccess)
            Text = this->Text(u"W2", u"The script compiles without errors.");
        if (AKind == TZOLValidationLabelIcon::vliWarning)
            Text = this->Text(u"W1", u"The script has changed and is not compiled yet.");
    }
    lbValidationStatus->SetCaption(Text);
    lbValidationStatus->SetIcon(AKind);
    lbValidationStatus->SetVisible(true);
}

void TOVIXSEScriptEditorForm::UpdateStatus()
{
    // State 2 counts as compiled, the same value that TOVIXSEGlobalVariables::Apply demands. In
    // other states the label is left alone, so a warning or error shown just before stays visible;
    // callers show theirs first and then call this.
    const bool Compiled = FScript->State() == 2;
    acCompile->SetEnabled(!Compiled);
    if (Compiled) ShowStatus(TZOLValidationLabelIcon::vliSuccess);
}

void TOVIXSEScriptEditorForm::synMemoChange(TObject*)
{
    // A compiled result no longer matches the edited memo, so the copy is cleared before
    // UpdateStatus reads its state. The text itself is not lost: it lives in the memo until
    // SaveToScript.
    FScript->Clear();
    FModified = true;
    ShowStatus(TZOLValidationLabelIcon::vliWarning);
    UpdateStatus();
}

// ---- Commands ----

void TOVIXSEScriptEditorForm::acCompileExecute(TObject*)
{
    // The compiler works on FScript, not on the memo, so the current text has to be moved there
    // first.
    SaveToScript();
    try {
        FScript->Compile();
    } catch (const ERaraVozavaError& E) {
        // Only script errors end up in the label; other exceptions leave the method before
        // UpdateStatus. After a caught error UpdateStatus still runs and keeps this message unless
        // the state is 2.
        ShowStatus(TZOLValidationLabelIcon::vliError, E.ErrorMessage());
        synMemo->SetFocus();
        const TPoint P = E.Position();
        TSynEditSubClass* Edit = synMemo->Editor();
        Edit->SetCaretXY({0, P.Y - 1});
        Edit->SetCaretXY({P.X - 1, P.Y - 1});
    }
    UpdateStatus();
}

namespace {

UnicodeString ScriptFilter()
{
    const UnicodeString Extension(voSkinFileKindExtension(TVOZSkinFileKind::sfkScript));
    // Both places use argument 0, so an extension ".abc" gives "Script Files (*.abc)|*.abc": the
    // shown text, then the pattern.
    return Format(u"Script Files (*%0:s)|*%0:s", {Extension});
}

} // namespace

void TOVIXSEScriptEditorForm::ImportFrom(const UnicodeString& AFileName)
{
    // Writers are shut out while the stream is open, so the file cannot grow between the size
    // check and the reading. A file over the limit raises an error before the memo is touched, and
    // the current text stays.
    const std::unique_ptr<TFileStream> Stream(TFileStream::Create(AFileName, fmOpenRead | fmShareDenyWrite));
    // Checked before anything is read or allocated.
    if (Stream->GetSize() > MaxImportSize)
        throw EReadError(
            Format(u"The file \"%s\" is too large to be a script (more than 16 MiB).", {AFileName}));
    synMemo->Lines()->LoadFromStream(Stream.get());
    // Called directly, so that an import counts as a change whether or not loading raises the
    // memo's own event. A second call is harmless, as it only clears the copy and sets the same
    // status again.
    synMemoChange(synMemo);
}

void TOVIXSEScriptEditorForm::ExportTo(const UnicodeString& AFileName)
{
    // fmCreate replaces an existing file. What is written is the memo's text, compiled or not, and
    // neither FScript nor FModified changes.
    const std::unique_ptr<TFileStream> Stream(TFileStream::Create(AFileName, fmCreate));
    synMemo->Lines()->SaveToStream(Stream.get());
}

void TOVIXSEScriptEditorForm::acImportExecute(TObject*)
{
    UnicodeString FileName;
    if (OpenDialog(ScriptFilter(), u"Scripts", FileName, this)) ImportFrom(FileName);
}

void TOVIXSEScriptEditorForm::acExportExecute(TObject*)
{
    UnicodeString FileName;
    if (SaveDialog(ScriptFilter(), u"Scripts", FileName, this)) ExportTo(FileName);
}

bool TOVIXSEScriptEditorForm::CloseQuery()
{
    // Asks only when the dialog closes without OK while FModified is set. Yes turns the result
    // into mrOk, so Execute saves and assigns the text; No makes it mrCancel. Cancel, the
    // preselected third button, or a dismissed question returns false and keeps the dialog open.
    if (ModalResult() != mrOk && FModified) {
        switch (ShowMessageDialog(Handle(), Message(4), Caption(),
                                  MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3)) {
        case mrYes:
            SetModalResult(mrOk);
            break;
        case mrNo:
            SetModalResult(mrCancel);
            break;
        default:
            return false;
        }
    }
    return inherited::CloseQuery();
}

// ---- Context menu ----

void TOVIXSEScriptEditorForm::pmContextPopup(TObject*)
{
    // Cut and Copy need a selection and Paste needs usable clipboard content, so the states are
    // read from the editor as the menu opens.
    TSynEditSubClass* Edit = synMemo->Editor();
    acCut->SetEnabled(Edit->SelAvail());
    acCopy->SetEnabled(Edit->SelAvail());
    acPaste->SetEnabled(Edit->CanPaste());
}

// One handler serves the three menu items and tells them apart by Sender, so the fields must hold
// the very items that CreateActions added to the menu.
void TOVIXSEScriptEditorForm::ContextClick(TObject* Sender)
{
    TSynEditSubClass* Edit = synMemo->Editor();
    if (Sender == acCut) Edit->CutToClipboard();
    if (Sender == acCopy) Edit->CopyToClipboard();
    if (Sender == acPaste) Edit->PasteFromClipboard();
}

// ---- Completion ----

void TOVIXSEScriptEditorForm::synAutoCompliteExecute(TObject*, bool&)
{
    // Fills the proposal's own list; the Index given to the completion event later refers to this
    // sorted list and its objects.
    TAutoCompleteHelper::Populate(synAutoComplite->ItemList(),
                                  TAutoCompleteHelper::GetSources(synAutoComplite->PreviousToken()));
}

void TOVIXSEScriptEditorForm::synAutoCompliteCodeCompletion(TObject*, UnicodeString& Value, TShiftState,
                                                            Integer Index, Char)
{
    // A negative Index means that no entry was chosen, and Value stays as it came.
    if (Index >= 0) Value = TAutoCompleteHelper::GetInsertText(synAutoComplite->ItemList(), Index);
}

void TOVIXSEScriptEditorForm::synAutoCompliteAfterCodeCompletion(TObject*, const UnicodeString& Value,
                                                                 TShiftState, Integer, Char)
{
    // The first parameter placeholder of an inserted call is selected.
    const size_t Open = Value.find(u'(');
    // Without a bracket, as for a variable, a keyword or a method without parameters, there is no
    // placeholder and the caret stays where it is.
    if (Open == UnicodeString::npos) return;
    size_t Close = Value.find(u',');
    if (Close == UnicodeString::npos) Close = Value.find(u')');
    if (Close == UnicodeString::npos || Close < Open) return;
    TSynEditSubClass* Edit = synMemo->Editor();
    const TBufferCoord End = Edit->CaretXY();
    // The caret stands behind the inserted text, so its start is found by counting back. For
    // Max(A{Integer}, B{Integer}), 27 characters, inserted at column 1, the caret is at 28 and
    // Start is 1; with Open 3 and Close 14 the selection runs from 5 to 15 and covers A{Integer},
    // ready to be typed over.
    const Integer Start = End.Char - Integer(Value.size());
    Edit->SetSelection({Start + Integer(Open) + 1, End.Line}, {Start + Integer(Close), End.Line});
}
