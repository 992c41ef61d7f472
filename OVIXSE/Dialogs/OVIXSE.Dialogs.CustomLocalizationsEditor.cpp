#include "OVIXSE.Dialogs.CustomLocalizationsEditor.h"

#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.h"
#include "OVIXSE.ProjectManager.h"

#include "OVIX.Core.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.TreeList.ViewInfo.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Actions.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

RTL_REGISTER_CLASS(TOVIXSELocalizationsEditorDialog);

namespace {

constexpr Integer CloseQueryMessage = 4;
constexpr const char16_t* SFilter = u"OVIX Localizations (*%s;)|*%s;";
constexpr const char16_t* SExtension = u".lng";
constexpr const char16_t* SDialogKey = u"Localizations";
constexpr const char16_t* STableKey = u"Table";

TOVIXSELocalizationsEditorDialog* GInstance = nullptr;

const bool GRegistered = [] {
    OVIXSEDialogs().Localizations = [](TWinControl* AOwner) {
        TOVIXSELocalizationsEditorDialog::Execute(AOwner ? AOwner->Handle() : nullptr);
    };
    return true;
}();

// Digits with an optional minus sign, within the integer range.
[[nodiscard]] bool IsDecimalNumber(const UnicodeString& AText)
{
    const size_t Start = !AText.empty() && AText.front() == u'-' ? 1 : 0;
    if (AText.size() == Start) return false;
    if (!std::all_of(AText.begin() + Integer(Start), AText.end(), [](Char C) { return C >= u'0' && C <= u'9'; }))
        return false;
    Integer Value = 0;
    return TryStrToInt(AText, Value);
}

[[nodiscard]] UnicodeString LanguageFilter()
{
    return Format(SFilter, {SExtension, SExtension});
}

[[nodiscard]] UnicodeString LanguageName(const UnicodeString& AFileName)
{
    return zoExtractFileNameWithoutExt(zoExtractFileName(AFileName));
}

} // namespace

// ---- Life ----

TOVIXSELocalizationsEditorDialog::TOVIXSELocalizationsEditorDialog(HWND AOwner)
    : TZOLLocalizableForm(AOwner, true), FBackup(TVOZCustomLocalizations::Create())
{}

TOVIXSELocalizationsEditorDialog::~TOVIXSELocalizationsEditorDialog()
{
    delete FBackup;
}

void TOVIXSELocalizationsEditorDialog::BeforeDestruction()
{
    FDestroying = true;
    TOVIXSEProjectManager::RemoveCloseQuery(
        TCloseQueryEvent(this, &TOVIXSELocalizationsEditorDialog::ProjectCloseQuery));
    if (GInstance == this) GInstance = nullptr;
    SavePosition(CoreConfig());
    tlTable->Columns()->ConfigSave(CoreConfig(), ConfigSection(), STableKey);
    inherited::BeforeDestruction();
}

void TOVIXSELocalizationsEditorDialog::Execute(HWND AOwner)
{
    if (!GInstance) {
        GInstance = TOVIXSELocalizationsEditorDialog::Create(AOwner);
        GInstance->LoadPosition(CoreConfig());
        GInstance->Load(VOZManager()->CustomLocalizations());
    }
    GInstance->Show();
}

TOVIXSELocalizationsEditorDialog* TOVIXSELocalizationsEditorDialog::Instance()
{
    return GInstance;
}

void TOVIXSELocalizationsEditorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSELocalizationsEditor");
    SetCaption(u"Custom Localizations");
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMaximize});
    SetPosition(TPosition::poMainFormCenter);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(800, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(600, Dpi));
    SetClientWidth(zoScaleByDpi(800, Dpi));
    SetClientHeight(zoScaleByDpi(600, Dpi));
    Padding()->SetAll(8);
    OnClose = TCloseEvent(this, &TOVIXSELocalizationsEditorDialog::FormClose);

    alActions = TActionList::Create(this);
    alActions->SetName(u"alActions");
    const auto NewAction = [this](TAction*& AAction, const char16_t* AName, const char16_t* ACaption,
                                  void (TOVIXSELocalizationsEditorDialog::*AExecute)(TObject*)) {
        AAction = TAction::Create(this);
        AAction->SetName(AName);
        AAction->SetCaption(ACaption);
        AAction->SetOnExecute(TNotifyEvent(this, AExecute));
        AAction->SetActionList(alActions);
    };
    NewAction(acLanguageAdd, u"acLanguageAdd", u"Add Language...",
              &TOVIXSELocalizationsEditorDialog::acLanguageAddExecute);
    NewAction(acLineAdd, u"acLineAdd", u"Add Line", &TOVIXSELocalizationsEditorDialog::acLineAddExecute);
    acLineAdd->SetShortCut(ShortCut(VK_INSERT, {}));
    NewAction(acLineRemove, u"acLineRemove", u"Remove Lines", &TOVIXSELocalizationsEditorDialog::acLineRemoveExecute);
    NewAction(acEdit, u"acEdit", u"Edit", &TOVIXSELocalizationsEditorDialog::acEditExecute);

    CreateMenus();
    CreateBars();
    CreateTable();
    TOVIXSEProjectManager::AddCloseQuery(TCloseQueryEvent(this, &TOVIXSELocalizationsEditorDialog::ProjectCloseQuery));
}

void TOVIXSELocalizationsEditorDialog::CreateMenus()
{
    const auto NewItem = [this](TZOLPopupMenu* AMenu, TMenuItem*& AItem, const char16_t* AName,
                                const char16_t* ACaption, TAction* AAction) {
        AItem = TMenuItem::Create(this);
        AItem->SetName(AName);
        if (AAction)
            AItem->SetAction(AAction);
        else
            AItem->SetCaption(ACaption);
        AMenu->Items()->Add(AItem);
    };
    pmLines = TZOLPopupMenu::Create(this);
    pmLines->SetName(u"pmLines");
    NewItem(pmLines, miEdit, u"miEdit", nullptr, acEdit);
    NewItem(pmLines, miLineAdd, u"miLineAdd", nullptr, acLineAdd);
    NewItem(pmLines, miLineRemove, u"miLineRemove", nullptr, acLineRemove);

    pmLanguages = TZOLPopupMenu::Create(this);
    pmLanguages->SetName(u"pmLanguages");
    pmLanguages->OnPopup = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::pmLanguagesPopup);
    NewItem(pmLanguages, miLanguageAdd, u"miLanguageAdd", nullptr, acLanguageAdd);
    NewItem(pmLanguages, miImport, u"miImport", u"Import...", nullptr);
    miImport->OnClick = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::miImportClick);
    NewItem(pmLanguages, miExport, u"miExport", u"Export", nullptr);
    miExport->OnClick = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::miExportClick);
    NewItem(pmLanguages, miLanguageRename, u"miLanguageRename", u"Rename", nullptr);
    miLanguageRename->OnClick = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::miLanguageRenameClick);
    NewItem(pmLanguages, miLanguageRemove, u"miLanguageRemove", u"Remove", nullptr);
    miLanguageRemove->OnClick = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::miLanguageRemoveClick);
}

void TOVIXSELocalizationsEditorDialog::CreateBars()
{
    const Integer Dpi = CurrentPPI();
    const auto NewBar = [&](const char16_t* AName) {
        auto* Bar = TZOLContainer::Create(this);
        Bar->SetName(AName);
        Bar->SetBorders({});
        Bar->SetHeight(zoScaleByDpi(33, Dpi));
        Bar->SetAlign(TAlign::alBottom);
        Bar->SetParent(this);
        return Bar;
    };
    const auto NewButton = [&](TZOLButton*& AButton, TWinControl* AParent, const char16_t* AName, TAlign AAlign) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetWidth(zoScaleByDpi(110, Dpi));
        AButton->Margins()->SetTop(8);
        AButton->Margins()->SetRight(6);
        AButton->SetAlign(AAlign);
        AButton->SetParent(AParent);
    };
    // The footer first, so that it stands below the language bar.
    TZOLContainer* Footer = NewBar(u"pnlFooter");
    NewButton(btnApply, Footer, u"btnApply", TAlign::alRight);
    btnApply->SetCaption(u"Apply");
    btnApply->OnClick = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::btnApplyClick);
    NewButton(btnCancel, Footer, u"btnCancel", TAlign::alRight);
    btnCancel->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    btnCancel->SetCancel(true);
    btnCancel->OnClick = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::btnCancelClick);
    NewButton(btnOK, Footer, u"btnOK", TAlign::alRight);
    btnOK->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    btnOK->SetDefault(true);
    btnOK->OnClick = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::btnOKClick);
    W1 = TZOLLabel::Create(this);
    W1->SetName(u"W1");
    W1->SetAutoSize(false);
    W1->Margins()->SetTop(8);
    W1->SetAlign(TAlign::alClient);
    W1->SetParent(Footer);

    TZOLContainer* Bar = NewBar(u"pnlLanguages");
    NewButton(btnAddLanguage, Bar, u"btnAddLanguage", TAlign::alLeft);
    btnAddLanguage->SetAction(acLanguageAdd);
    NewButton(btnAddLine, Bar, u"btnAddLine", TAlign::alLeft);
    btnAddLine->SetLeft(zoScaleByDpi(200, Dpi));
    btnAddLine->SetAction(acLineAdd);
    cbLanguages = TZOLComboBox::Create(this);
    cbLanguages->SetName(u"cbLanguages");
    cbLanguages->SetMode(TZOLComboBoxMode::cbmList);
    cbLanguages->SetWidth(zoScaleByDpi(180, Dpi));
    cbLanguages->Margins()->SetTop(8);
    cbLanguages->SetAlign(TAlign::alRight);
    cbLanguages->OnSelect = TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::cbLanguagesChange);
    cbLanguages->SetParent(Bar);
    L1 = TZOLLabel::Create(this);
    L1->SetName(u"L1");
    L1->SetCaption(u"Default language:");
    L1->SetAutoSize(false);
    L1->SetAlignment(TAlignment::taRightJustify);
    L1->Margins()->SetTop(8);
    L1->Margins()->SetRight(6);
    L1->SetAlign(TAlign::alClient);
    L1->SetParent(Bar);
}

void TOVIXSELocalizationsEditorDialog::CreateTable()
{
    tlTable = TZOLTreeList::Create(this);
    tlTable->SetName(u"tlTable");
    tlTable->SetAlign(TAlign::alClient);
    tlTable->SetPopupMenu(pmLines);
    TZOLTreeListColumn* ID = tlTable->Columns()->Add(u"ID");
    ID->SetTextAlign(TAlignment::taRightJustify);
    ID->SetCompareMode(TZOLTreeListCompareMode::tlcmInteger);
    ID->SetWidth(50);
    ID->SetCanResize(false);
    tlTable->OptionsBehavior()->SetEditing(true);
    tlTable->OptionsBehavior()->SetEditingStartingMode(TZOLTreeListStartEditingMode::esmOnSingleClick);
    tlTable->OptionsBehavior()->SetDeleting(true);
    tlTable->OptionsSelection()->SetMultiSelect(true);
    tlTable->OptionsCustomizing()->SetColumnOrder(true);
    tlTable->OnContextPopup = TContextPopupEvent(this, &TOVIXSELocalizationsEditorDialog::tlTableContextPopup);
    tlTable->SetOnEditing(TZOLTreeListEditingEvent(this, &TOVIXSELocalizationsEditorDialog::tlTableEditApply));
    tlTable->SetOnEdited(TZOLTreeListEditedEvent(this, &TOVIXSELocalizationsEditorDialog::tlTableEdited));
    tlTable->SetOnNodeDeleted(TZOLTreeListNodeEvent(this, &TOVIXSELocalizationsEditorDialog::tlTableNodeDeleted));
    tlTable->SetOnFocusedNodeChanged(TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::alActionsUpdate));
    tlTable->SetOnSelectionChanged(TNotifyEvent(this, &TOVIXSELocalizationsEditorDialog::alActionsUpdate));
    tlTable->SetParent(this);
}

void TOVIXSELocalizationsEditorDialog::Localize()
{
    inherited::Localize();
    if (!W1) return;
    const UnicodeString Text = LangGet(W1->Name());
    const UnicodeString Pattern =
        Text.empty() ? UnicodeString(u"Refer to a text in the skin as %s, where ID is its number.") : Text;
    try {
        W1->SetCaption(Format(Pattern, {UnicodeString(u"@Lng:ID;")}));
    } catch (const Exception&) {
        W1->SetCaption(Pattern);
    }
}

// ---- Loading and saving ----

void TOVIXSELocalizationsEditorDialog::Load(TVOZCustomLocalizations* ALocalizations)
{
    FApplied = false;
    FBackup->Assign(ALocalizations);
    if (ALocalizations->Count() > 0) {
        for (Integer I = 0; I < ALocalizations->Count(); ++I)
            LoadLanguage(AddLanguage(ALocalizations->Names(I)).first, ALocalizations->Items(I));
    } else {
        AddLanguage(u"english.lng");
    }
    cbLanguages->SetItemIndex(cbLanguages->Items()->IndexOf(LanguageName(ALocalizations->DefaultName())));
    tlTable->Columns()->ConfigLoad(CoreConfig(), ConfigSection(), STableKey);
    tlTable->SubClass()->Sort(tlTable->Columns()->Items(0), TZOLSortDirection::sdAscending, true);
    UpdateMaxID();
    SetModified(false);
}

std::pair<TZOLTreeListColumn*, bool> TOVIXSELocalizationsEditorDialog::AddLanguage(const UnicodeString& AFileName)
{
    const UnicodeString Name = LanguageName(AFileName);
    TZOLTreeListColumn* Column = nullptr;
    for (Integer I = 1; I < tlTable->Columns()->Count() && !Column; ++I)
        if (SameText(tlTable->Columns()->Items(I)->Caption(), Name)) Column = tlTable->Columns()->Items(I);
    if (Column && Column->Visible()) return {Column, false};
    if (Column)
        Column->SetVisible(true);
    else
        Column = tlTable->Columns()->Add(Name);
    cbLanguages->Items()->Add(Column->Caption());
    SetModified(true);
    return {Column, true};
}

TZOLTreeListNode* TOVIXSELocalizationsEditorDialog::FindRow(const UnicodeString& AID) const
{
    TZOLTreeListNode* Root = tlTable->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        if (Root->GetChild(I)->GetValue(0) == AID) return Root->GetChild(I);
    return nullptr;
}

void TOVIXSELocalizationsEditorDialog::LoadLanguage(TZOLTreeListColumn* AColumn, TZOLIniFile* AFile,
                                                    bool ANumbersOnly)
{
    TZOLTreeListNode* Root = tlTable->RootNode();
    std::unordered_map<UnicodeString, TZOLTreeListNode*> Rows;
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I) Rows.emplace(Root->GetChild(I)->GetValue(0), Root->GetChild(I));
    TZOLTreeListSubClass* Table = tlTable->SubClass();
    Table->BeginUpdate();
    AFile->EnumKeys(SectionName, [&](const UnicodeString& AKey) {
        if (ANumbersOnly && !IsDecimalNumber(AKey)) return;
        TZOLTreeListNode*& Row = Rows[AKey];
        if (!Row) Row = Root->AddChildValues({AKey});
        Row->SetValue(AColumn->Index(), AFile->ReadString(SectionName, AKey, {}));
    });
    Table->EndUpdate();
}

std::vector<TZOLTreeListColumn*> TOVIXSELocalizationsEditorDialog::VisibleLanguages() const
{
    std::vector<TZOLTreeListColumn*> Result;
    TZOLTreeListColumns* Columns = tlTable->Columns();
    for (Integer I = 0; I < Columns->Count(); ++I)
        if (TZOLTreeListColumn* Column = Columns->GetDrawingItem(I); Column->Index() > 0 && Column->Visible())
            Result.push_back(Column);
    return Result;
}

void TOVIXSELocalizationsEditorDialog::Save(TVOZCustomLocalizations* ALocalizations)
{
    ALocalizations->Clear();
    for (TZOLTreeListColumn* Column : VisibleLanguages()) SaveLanguage(Column, ALocalizations->Add(Column->Caption()));
    ALocalizations->SetDefaultName(cbLanguages->Text());
}

void TOVIXSELocalizationsEditorDialog::SaveLanguage(TZOLTreeListColumn* AColumn, TZOLIniFile* AFile)
{
    AFile->DeleteSection(SectionName);
    TZOLTreeListNode* Root = tlTable->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I) {
        TZOLTreeListNode* Row = Root->GetChild(I);
        const UnicodeString Text = Row->GetValue(AColumn->Index());
        if (Text.empty())
            AFile->DeleteKey(SectionName, Row->GetValue(0));
        else
            AFile->WriteString(SectionName, Row->GetValue(0), Text);
    }
}

// ---- Rows ----

void TOVIXSELocalizationsEditorDialog::UpdateMaxID()
{
    FMaxID = 0;
    TZOLTreeListNode* Root = tlTable->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        FMaxID = std::max(FMaxID, StrToIntDef(Root->GetChild(I)->GetValue(0), 0));
}

TZOLTreeListNode* TOVIXSELocalizationsEditorDialog::AddLine()
{
    ++FMaxID;
    TZOLTreeListNode* Row = tlTable->RootNode()->AddChildValues({IntToStr(FMaxID)});
    tlTable->SetFocusedNode(Row);
    SetModified(true);
    StartEditing(Row);
    return Row;
}

TZOLTreeListColumn* TOVIXSELocalizationsEditorDialog::FirstLanguageColumn() const
{
    const std::vector<TZOLTreeListColumn*> Languages = VisibleLanguages();
    return Languages.empty() ? nullptr : Languages.front();
}

void TOVIXSELocalizationsEditorDialog::StartEditing(TZOLTreeListNode* ANode)
{
    TZOLTreeListColumn* Column = FirstLanguageColumn();
    if (!ANode || !Column || !tlTable->HandleAllocated() || !tlTable->Visible()) return;
    tlTable->SubClass()->MakeVisible(ANode);
    tlTable->SubClass()->StartEditing(ANode, Column);
}

void TOVIXSELocalizationsEditorDialog::tlTableEditApply(TObject*, Integer AColumnIndex, Integer ARowIndex,
                                                        UnicodeString& AValue)
{
    if (AColumnIndex != 0) return;
    TZOLTreeListNodeList* Rows = tlTable->AbsoluteVisibleNodes();
    if (ARowIndex < 0 || ARowIndex >= Rows->Count()) return;
    TZOLTreeListNode* Row = Rows->Items(ARowIndex);
    const UnicodeString Former = Row->GetValue(0);
    const UnicodeString Entered = Trim(AValue);
    TZOLTreeListNode* User = IsDecimalNumber(Entered) ? FindRow(IntToStr(StrToIntDef(Entered, 0))) : nullptr;
    if (!IsDecimalNumber(Entered) || (User && User != Row))
        AValue = Former;
    else
        AValue = IntToStr(StrToIntDef(Entered, 0));
}

void TOVIXSELocalizationsEditorDialog::tlTableEdited(TObject*, Integer, Integer)
{
    SetModified(true);
    UpdateMaxID();
}

void TOVIXSELocalizationsEditorDialog::tlTableNodeDeleted(TObject*, TZOLTreeListNode*)
{
    if (FDestroying || ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    SetModified(true);
    UpdateMaxID();
}

// ---- Languages ----

bool TOVIXSELocalizationsEditorDialog::IsValidLanguageName(const UnicodeString& AName,
                                                           const UnicodeString& AExcept) const
{
    const UnicodeString Name = Trim(AName);
    if (Name.empty()) return false;
    TZOLStringList* Names = cbLanguages->Items();
    for (Integer I = 0; I < Names->Count(); ++I) {
        const UnicodeString Other = Names->GetString(I);
        if (!AExcept.empty() && Other == AExcept) continue;
        if (zoSameText(Other, Name)) return false;
    }
    return true;
}

bool TOVIXSELocalizationsEditorDialog::QueryLanguageName(UnicodeString& AName, const UnicodeString& AExcept)
{
    UnicodeString Prompt = LangGet(u"L2");
    if (Prompt.empty()) Prompt = u"Language name:";
    const bool Ok = TZOLInputQueryDialog::Execute(
        Caption(), Prompt, AName, Handle(),
        [this, AExcept](TObject*, Integer, const UnicodeString& AValue, bool& AValid) {
            AValid = IsValidLanguageName(AValue, AExcept);
        });
    AName = Trim(AName);
    return Ok;
}

void TOVIXSELocalizationsEditorDialog::RenameLanguage(TZOLTreeListColumn* AColumn, const UnicodeString& ANewName)
{
    const Integer Index = cbLanguages->Items()->IndexOf(AColumn->Caption());
    const Integer Selected = cbLanguages->ItemIndex();
    if (Index >= 0) cbLanguages->Items()->PutString(Index, ANewName);
    cbLanguages->SetItemIndex(Selected);
    AColumn->SetCaption(ANewName);
    // A rename alone is an edit too: OK and Apply write it, closing asks.
    SetModified(true);
}

void TOVIXSELocalizationsEditorDialog::RemoveLanguage(TZOLTreeListColumn* AColumn)
{
    const Integer Index = cbLanguages->Items()->IndexOf(AColumn->Caption());
    if (Index >= 0) cbLanguages->Items()->Delete(Index);
    if (!cbLanguages->HasSelection() && cbLanguages->Items()->Count() > 0) cbLanguages->SetItemIndex(0);
    AColumn->SetVisible(false);
    SetModified(true);
}

bool TOVIXSELocalizationsEditorDialog::ImportLanguage(const UnicodeString& AFileName)
{
    if (zoFileSize(AFileName) > MaxImportSize) {
        ShowMessageDialog(Handle(), Format(u"The file \"%s\" is too large.", {AFileName}), Caption(),
                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const auto [Column, Added] = AddLanguage(AFileName);
    if (!Added) {
        UnicodeString Question = LangGet(u"L3");
        if (Question.empty()) Question = u"The language already exists. Import the texts into it?";
        if (ShowMessageDialog(Handle(), Question, Caption(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != mrYes)
            return false;
    }
    const std::unique_ptr<TZOLIniFile> File(TZOLIniFile::Create(AFileName, false));
    LoadLanguage(Column, File.get(), true);
    UpdateMaxID();
    SetModified(true);
    return true;
}

bool TOVIXSELocalizationsEditorDialog::ExportLanguage(TZOLTreeListColumn* AColumn, const UnicodeString& AFileName)
{
    const bool Keep = zoFileExists(AFileName) && zoFileSize(AFileName) <= MaxImportSize;
    const std::unique_ptr<TZOLIniFile> File(TZOLIniFile::Create(Keep ? AFileName : UnicodeString(), false));
    SaveLanguage(AColumn, File.get());
    const UnicodeString Temporary = AFileName + u".tmp";
    if (!File->SaveToFile(Temporary, nullptr) || !zoReplaceFile(Temporary, AFileName)) {
        zoDeleteFile(Temporary);
        ShowMessageDialog(Handle(), Format(u"Cannot write the file \"%s\".", {AFileName}), Caption(),
                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void TOVIXSELocalizationsEditorDialog::SetTargetColumn(TZOLTreeListColumn* AColumn)
{
    FTargetColumn = AColumn && AColumn->Index() > 0 ? AColumn : nullptr;
}

// ---- Apply, OK, Cancel, close ----

void TOVIXSELocalizationsEditorDialog::SetModified(bool AValue)
{
    FModified = AValue;
    btnApply->SetEnabled(AValue);
}

void TOVIXSELocalizationsEditorDialog::Apply()
{
    FApplied = true;
    Save(VOZManager()->CustomLocalizations());
    VOZManager()->ApplyLocalization();
    SetModified(false);
}

bool TOVIXSELocalizationsEditorDialog::CloseQuery()
{
    if (FModified && !FClosingByOK) {
        UnicodeString Question = LangGetMsg(CloseQueryMessage);
        if (Question.empty()) Question = u"The localizations have been changed. Do you want to apply the changes?";
        switch (ShowMessageDialog(Handle(), Question, Caption(), MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3)) {
        case mrYes:
            Apply();
            break;
        case mrNo:
            SetModified(false);
            break;
        default:
            return false;
        }
    }
    return inherited::CloseQuery();
}

void TOVIXSELocalizationsEditorDialog::ProjectCloseQuery(TObject*, bool& CanClose)
{
    // Asked before the skin goes: the edits belong to it, never to the next one.
    if (!CloseQuery()) {
        CanClose = false;
        return;
    }
    SetModified(false);
    Close();
}

void TOVIXSELocalizationsEditorDialog::btnApplyClick(TObject*)
{
    Apply();
}

void TOVIXSELocalizationsEditorDialog::btnOKClick(TObject*)
{
    Apply();
    FClosingByOK = true;
    Close();
    FClosingByOK = false;
}

void TOVIXSELocalizationsEditorDialog::btnCancelClick(TObject*)
{
    if (FApplied) {
        VOZManager()->CustomLocalizations()->Assign(FBackup);
        VOZManager()->ApplyLocalization();
        FApplied = false;
    }
    Close();
}

void TOVIXSELocalizationsEditorDialog::FormClose(TObject*, TCloseAction& AAction)
{
    AAction = TCloseAction::caFree;
}

// ---- Actions and menus ----

void TOVIXSELocalizationsEditorDialog::alActionsUpdate(TObject*)
{
    acEdit->SetEnabled(tlTable->FocusedNode() != nullptr);
    acLineRemove->SetEnabled(tlTable->SubClass()->HasSelection());
}

void TOVIXSELocalizationsEditorDialog::acLanguageAddExecute(TObject*)
{
    UnicodeString Name;
    if (QueryLanguageName(Name, {})) AddLanguage(Name);
}

void TOVIXSELocalizationsEditorDialog::acLineAddExecute(TObject*)
{
    AddLine();
}

void TOVIXSELocalizationsEditorDialog::acLineRemoveExecute(TObject*)
{
    tlTable->SubClass()->DeleteSelected();
}

void TOVIXSELocalizationsEditorDialog::acEditExecute(TObject*)
{
    StartEditing(tlTable->FocusedNode());
}

void TOVIXSELocalizationsEditorDialog::pmLanguagesPopup(TObject*)
{
    miExport->SetEnabled(FTargetColumn && tlTable->RootNode()->GetChildrenCount() > 0);
    miLanguageRename->SetEnabled(FTargetColumn != nullptr);
    miLanguageRemove->SetEnabled(FTargetColumn && VisibleLanguages().size() > 1);
}

void TOVIXSELocalizationsEditorDialog::tlTableContextPopup(TObject*, TPoint MousePos, bool& Handled)
{
    TZOLTreeListHitTest* Hit = tlTable->HitTest();
    if (!Hit->HitAtColumnBar()) {
        alActionsUpdate(tlTable);
        return;
    }
    SetTargetColumn(Hit->HitAtColumn() ? Hit->HitColumn() : nullptr);
    const TPoint P = tlTable->ClientToScreen(MousePos);
    pmLanguages->Popup(P.X, P.Y);
    Handled = true;
}

void TOVIXSELocalizationsEditorDialog::miImportClick(TObject*)
{
    UnicodeString FileName;
    if (OpenDialog(LanguageFilter(), SDialogKey, FileName, this)) ImportLanguage(FileName);
}

void TOVIXSELocalizationsEditorDialog::miExportClick(TObject*)
{
    if (!FTargetColumn) return;
    UnicodeString FileName = FTargetColumn->Caption() + SExtension;
    if (SaveDialog(LanguageFilter(), SDialogKey, FileName, this)) ExportLanguage(FTargetColumn, FileName);
}

void TOVIXSELocalizationsEditorDialog::miLanguageRenameClick(TObject*)
{
    if (!FTargetColumn) return;
    UnicodeString Name = FTargetColumn->Caption();
    if (QueryLanguageName(Name, FTargetColumn->Caption()) && Name != FTargetColumn->Caption())
        RenameLanguage(FTargetColumn, Name);
}

void TOVIXSELocalizationsEditorDialog::miLanguageRemoveClick(TObject*)
{
    if (FTargetColumn && VisibleLanguages().size() > 1) RemoveLanguage(FTargetColumn);
}

void TOVIXSELocalizationsEditorDialog::cbLanguagesChange(TObject*)
{
    SetModified(true);
}
