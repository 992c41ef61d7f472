#include "OVIXSE.Dialogs.Resources.h"

#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.Resources.Utils.h"
#include "OVIXSE.Dialogs.h"
#include "OVIXSESkinAnalyzer.h"

#include "OVIX.Core.h"
#include "VOZ.Manager.h"
#include "VOZ.Skins.Theme.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.PropertyEditors.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Clipboard.h"
#include "RTL.Format.h"
#include "RTL.Properties.h"
#include "UI.Actions.h"
#include "UI.Application.h"
#include "UI.ImageList.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include <algorithm>
#include <cstdint>
#include <vector>

RTL_REGISTER_CLASS(TOVIXSEResourceManagerNode);
RTL_REGISTER_CLASS(TOVIXSEResourceManagerForm);

namespace {

constexpr const char16_t* SSection = u"OVIXSEResourceManagerForm";

const bool GResourcesRegistered = [] {
    OVIXSEDialogs().Resources = [](TWinControl* AOwner) { TOVIXSEResourcesEditor::Execute(AOwner); };
    return true;
}();

[[nodiscard]] HWND HandleOf(TComponent* AOwner)
{
    auto* Window = dynamic_cast<TWinControl*>(AOwner);
    return Window ? Window->Handle() : nullptr;
}

// The resource's own kind name: "Color", "FontEx", ...
[[nodiscard]] UnicodeString KindName(TZOLResourceClass AClass)
{
    const std::unique_ptr<TZOLResource> Sample(AClass.Create(nullptr));
    return Sample->GetTypeName();
}

[[nodiscard]] TZOLPropertyEditorClass DialogEditorClass(TZOLResourceClass AClass)
{
    TZOLPropertyEditorClass Editor = TZOLPropertyEditors::GetEditorClass(AClass->TypeInfo(), nullptr, {});
    return Editor && Supports(Editor.get(), IZOLPropertyEditorDialog::IID) ? Editor : nullptr;
}

[[nodiscard]] UnicodeString MainCaption()
{
    TCustomForm* Main = ApplicationAssigned() ? Application()->MainForm() : nullptr;
    return Main ? Main->Caption() : UnicodeString();
}

} // namespace

UnicodeString& OVIXSEEditedResourceID()
{
    static UnicodeString ID;
    return ID;
}

void LocalizeResourcePicker(TZOLCheckBox* AAllowColoration, TZOLComboBox* AResources, Integer ACreateHint)
{
    if (const UnicodeString Text = LangGetMsg(38); !Text.empty()) AAllowColoration->SetCaption(Text);
    if (const UnicodeString Hint = LangGetMsg(ACreateHint); !Hint.empty())
        AResources->Buttons()->Items(0)->SetHint(Hint);
}

// ---- The new-resource dialog ----

bool ExecuteCreateNewResourceDialogEx(TComponent* AOwner, TZOLResourceClass AClass,
                                      TZOLResourceCollectionItem*& AItem)
{
    TVOZSkinTheme* Theme = VOZManager()->Theme();
    const UnicodeString& Edited = OVIXSEEditedResourceID();
    const UnicodeString Base = Edited.empty() ? u"Skin." + KindName(AClass) + u".New" : Edited;
    std::vector<Variant> Values{Variant(Theme->GenerateResourceID(AClass, Base)), Variant(UnicodeString())};
    const auto Validate = [Theme](TObject*, Integer AIndex, const UnicodeString& AValue, bool& AValid) {
        if (AIndex == 0) AValid = !AValue.empty() && !Theme->Items()->FindByID(AValue);
    };
    const UnicodeString Title = ::LangGet(SSection, u"M1", u"New Resource");
    if (!TZOLInputQueryDialog::ExecuteEx(
            Title.substr(0, Title.find(u'|')),
            {::LangGet(SSection, u"M2", u"ID:"), ::LangGet(SSection, u"M3", u"Description:")}, Values,
            HandleOf(AOwner), Validate))
        return false;
    AItem = Theme->Items()->AddItem(VarToStr(Values[0]), AClass);
    AItem->SetDescription(VarToStr(Values[1]));
    return true;
}

bool ExecuteCreateNewResourceDialog(TComponent* AOwner, TZOLResourceClass AClass, TZOLResource*& AResource)
{
    TZOLResourceCollectionItem* Item = nullptr;
    if (!ExecuteCreateNewResourceDialogEx(AOwner, AClass, Item)) return false;
    AResource = Item->Resource();
    return true;
}

// ---- TOVIXSEResourcesEditor ----

void TOVIXSEResourcesEditor::Execute(TComponent* AOwner)
{
    const std::unique_ptr<TOVIXSEResourceManagerForm> Form(
        TOVIXSEResourceManagerForm::Create(HandleOf(AOwner)));
    Form->LoadSettings(CoreConfig());
    Form->ShowModal();
    Form->SaveSettings(CoreConfig());
}

void TOVIXSEResourcesEditor::PopulateResourceIDs(TZOLComboBox* AComboBox, TZOLResourceClass AClass)
{
    AComboBox->Items()->BeginUpdate();
    try {
        PopulateResourceIDList(AComboBox->Items(), AClass);
    } catch (...) {
        AComboBox->Items()->EndUpdate();
        throw;
    }
    AComboBox->Items()->EndUpdate();
}

void TOVIXSEResourcesEditor::PopulateResourceIDList(TZOLStringList* AList, TZOLResourceClass AClass)
{
    AList->BeginUpdate();
    AList->Clear();
    AList->Add({});
    if (AClass) {
        std::vector<std::pair<UnicodeString, TZOLResource*>> Found;
        VOZManager()->Theme()->Items()->EnumResources(
            AClass, [&](TZOLResourceCollectionItem* AItem, TZOLResource* AResource) {
                Found.emplace_back(AItem->ID(), AResource);
                return false;
            });
        std::stable_sort(Found.begin(), Found.end(), [](const auto& A, const auto& B) {
            return zoLogicalCompare(A.first, B.first, true) < 0;
        });
        for (const auto& [ID, Resource] : Found)
            AList->Add(ID, Resource);
    }
    AList->EndUpdate();
}

void TOVIXSEResourcesEditor::DrawComboBoxValue(TObject* Sender, TCanvas* ACanvas, const TRect& R)
{
    auto* ComboBox = static_cast<TZOLComboBox*>(Sender);
    zoFillRect(ACanvas, R, ComboBox->Style()->GetContentColor(ComboBox->Enabled()));
    DrawResourceItem(ComboBox, ACanvas, R, ComboBox->ItemIndex());
}

void TOVIXSEResourcesEditor::DrawComboBoxItem(TObject* Sender, TCanvas* ACanvas, const TRect& R,
                                              Integer AIndex, bool& AHandled)
{
    TRect Bounds = R;
    Bounds.Inflate(-2, -2);
    DrawResourceItem(static_cast<TZOLComboBox*>(Sender), ACanvas, Bounds, AIndex);
    AHandled = true;
}

void TOVIXSEResourcesEditor::DrawResourceItem(TZOLComboBox* AComboBox, TCanvas* ACanvas, const TRect& R,
                                              Integer AIndex)
{
    if (AIndex < 0 || AIndex >= AComboBox->Items()->Count()) return;
    TRect Text = R;
    if (auto* Color = dynamic_cast<TZOLResourceColor*>(AComboBox->Items()->GetObject(AIndex))) {
        DrawColor(ACanvas, Rect(R.Left, R.Top, R.Left + R.Height(), R.Bottom), Color->GetValue());
        Text.Left += R.Height() + 2;
    }
    const UnicodeString Caption = AComboBox->Items()->GetString(AIndex);
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    ACanvas->GetFont()->SetColor(AComboBox->Style()->GetTextColor(AComboBox->Enabled()));
    TZOLBasicDropDownList* List = nullptr;
    Integer Start = 0;
    Integer Finish = 0;
    if (AComboBox->TryGetDropDownList(List) && List->IsIncSearchHighlighted(0, Caption, Start, Finish)) {
        TZOLStyleDropDownList* Style = AComboBox->StyleDropDownList();
        zoTextDrawHighlighted(
            ACanvas, Caption, Text, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, false,
            Start, Finish, Style->IncSearchColor()->GetAsColor(), Style->IncSearchColorText()->GetAsColor());
        return;
    }
    zoTextDraw(ACanvas, Caption, Text, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, false,
               false, false);
}

void TOVIXSEResourcesEditor::DrawColor(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor)
{
    if (dmSkinEditorData)
        dmSkinEditorData->HatchStyle()->DrawColorPreview(ACanvas, R, AColor);
    else
        zoDrawColorPreview(ACanvas, R, AColor);
}

// ---- TOVIXSEResourceManagerNode ----

UnicodeString TOVIXSEResourceManagerNode::GetValue(Integer AIndex) const
{
    TZOLResourceCollectionItem* Item = this->Item();
    TZOLResource* Resource = Item ? Item->Resource() : nullptr;
    if (!Resource) return {};
    switch (AIndex) {
    case 0:
        return Resource->ToString();
    case 1:
        return Item->ID();
    case 2:
        return Item->Description();
    case 3:
        return Resource->ID().empty() ? u"0" : u"1";
    default:
        return {};
    }
}

// ---- TOVIXSEResourceManagerForm ----

namespace {

constexpr Integer ColumnText = 0;
constexpr Integer ColumnID = 1;
constexpr Integer ColumnDescription = 2;
constexpr Integer ColumnState = 3;

} // namespace

void TOVIXSEResourceManagerForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(SSection);
    SetCaption(u"Resource Manager");
    SetPosition(TPosition::poMainFormCenter);
    SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMaximize});
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(640, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(520, Dpi));
    SetClientWidth(zoScaleByDpi(760, Dpi));
    SetClientHeight(zoScaleByDpi(560, Dpi));
    Padding()->SetAll(8);
    FTheme = VOZManager()->Theme();
    FUsageSet.reset(TOVIXSEUsageSet::Create());
    CreateActions();
    CreateControls();
    PopulateResourceClasses();
}

TOVIXSEResourceManagerForm::TOVIXSEResourceManagerForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}

TOVIXSEResourceManagerForm::~TOVIXSEResourceManagerForm() = default;

void TOVIXSEResourceManagerForm::BeforeDestruction()
{
    TZOLMainThread::Unsubscribe(this);
    inherited::BeforeDestruction();
}

void TOVIXSEResourceManagerForm::CreateActions()
{
    alActions = TActionList::Create(this);
    alActions->SetName(u"alActions");
    const auto NewAction = [this](TAction*& AAction, const char16_t* AName, const char16_t* ACaption,
                                  void (TOVIXSEResourceManagerForm::*AExecute)(TObject*),
                                  void (TOVIXSEResourceManagerForm::*AUpdate)(TObject*)) {
        AAction = TAction::Create(this);
        AAction->SetName(AName);
        AAction->SetCaption(ACaption);
        AAction->SetOnExecute(TNotifyEvent(this, AExecute));
        if (AUpdate) AAction->OnUpdate = TNotifyEvent(this, AUpdate);
        AAction->SetActionList(alActions);
    };
    using C = TOVIXSEResourceManagerForm;
    NewAction(acEdit, u"acEdit", u"Edit...", &C::acEditExecute, &C::acEditUpdate);
    NewAction(acDelete, u"acDelete", u"Delete", &C::acDeleteExecute, &C::acEditUpdate);
    NewAction(acNew, u"acNew", u"Add", &C::btnAddClick, nullptr);
    acNew->SetShortCut(TextToShortCut(u"Ins"));
    NewAction(acFindUsages, u"acFindUsages", u"Find Usages", &C::acFindUsagesExecute, &C::acFindUsagesUpdate);
    acFindUsages->SetShortCut(TextToShortCut(u"Alt+F3"));
    acFindUsages->SecondaryShortCuts()->Add(u"Alt+F7");
    NewAction(acReplaceReferences, u"acReplaceReferences", u"Replace References...",
              &C::acReplaceReferencesExecute, &C::acFindUsagesUpdate);
}

void TOVIXSEResourceManagerForm::CreateControls()
{
    const Integer Dpi = CurrentPPI();
    const auto NewBar = [&](Integer AHeight, TAlign AAlign, TWinControl* AParent) {
        auto* Bar = TZOLContainer::Create(this);
        Bar->SetBorders({});
        Bar->SetHeight(zoScaleByDpi(AHeight, Dpi));
        Bar->Margins()->SetAll(6);
        Bar->SetAlign(AAlign);
        Bar->SetParent(AParent);
        return Bar;
    };
    TZOLContainer* Bottom = NewBar(33, TAlign::alBottom, this);
    Bottom->Margins()->SetAll(0);
    Bottom->Margins()->SetTop(8);
    const auto NewButton = [&](TZOLButton*& AButton, const char16_t* AName, const char16_t* ACaption,
                               TWinControl* AParent, TAlign AAlign) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetCaption(ACaption);
        AButton->SetWidth(zoScaleByDpi(110, Dpi));
        AButton->Margins()->SetRight(6);
        AButton->SetAlign(AAlign);
        AButton->SetParent(AParent);
    };
    pmAdd = TZOLPopupMenu::Create(this);
    pmAdd->SetName(u"pmAdd");
    NewButton(btnClose, u"btnClose", u"Close", Bottom, TAlign::alRight);
    btnClose->OnClick = TNotifyEvent(this, &TOVIXSEResourceManagerForm::btnCloseClick);
    btnClose->SetCancel(true);

    tcFilter = TZOLTabControl::Create(this);
    tcFilter->SetName(u"tcFilter");
    tcFilter->SetAlign(TAlign::alClient);
    tcFilter->OptionsView()->SetTabWidth(100);
    tcFilter->OnTabChanged = TZOLTabsActiveChangeEvent(this, &TOVIXSEResourceManagerForm::tcFilterTabChanged);
    tcFilter->SetParent(this);

    W1 = TZOLLabel::Create(this);
    W1->SetName(u"W1");
    W1->SetCaption({});
    W1->SetAlign(TAlign::alTop);
    W1->Margins()->SetAll(6);
    W1->SetParent(tcFilter);

    TZOLContainer* Tools = NewBar(31, TAlign::alBottom, tcFilter);
    NewButton(btnAdd, u"btnAdd", u"Add", Tools, TAlign::alLeft);
    btnAdd->SetDropDownMenu(pmAdd);
    btnAdd->OnClick = TNotifyEvent(this, &TOVIXSEResourceManagerForm::btnAddClick);
    NewButton(btnDelete, u"btnDelete", u"", Tools, TAlign::alLeft);
    btnDelete->SetAction(acDelete);
    NewButton(btnEdit, u"btnEdit", u"", Tools, TAlign::alLeft);
    btnEdit->SetAction(acEdit);
    NewButton(btnAutoPopulate, u"btnAutoPopulate", u"Auto-populate", Tools, TAlign::alRight);
    btnAutoPopulate->OnClick = TNotifyEvent(this, &TOVIXSEResourceManagerForm::btnAutoPopulateClick);
    if (dmSkinEditorData)
        for (TZOLButton* Button : {btnAdd, btnDelete, btnEdit})
            Button->SetImages(dmSkinEditorData->ilActionImages);
    btnAdd->SetImageIndex(32);
    btnDelete->SetImageIndex(33);
    btnEdit->SetImageIndex(34);

    TZOLContainer* Top = NewBar(24, TAlign::alTop, tcFilter);
    cbShowReferences = TZOLCheckBox::Create(this);
    cbShowReferences->SetName(u"cbShowReferences");
    cbShowReferences->SetCaption(u"Show references");
    cbShowReferences->SetChecked(true);
    cbShowReferences->SetWidth(zoScaleByDpi(160, Dpi));
    cbShowReferences->SetAlign(TAlign::alRight);
    cbShowReferences->OnClick = TNotifyEvent(this, &TOVIXSEResourceManagerForm::FilterChanged);
    cbShowReferences->SetParent(Top);
    seFilter = TZOLSearchEdit::Create(this);
    seFilter->SetName(u"seFilter");
    seFilter->SetAlign(TAlign::alClient);
    seFilter->OnChange = TNotifyEvent(this, &TOVIXSEResourceManagerForm::FilterChanged);
    seFilter->SetParent(Top);
    CreateList();
    seFilter->SetFocusControl(tlResources);
}

void TOVIXSEResourceManagerForm::CreateList()
{
    pmResources = TZOLPopupMenu::Create(this);
    pmResources->SetName(u"pmResources");
    const auto NewItem = [this](const char16_t* AName, TAction* AAction) {
        auto* Item = TMenuItem::Create(this);
        Item->SetName(AName);
        if (AAction)
            Item->SetAction(AAction);
        else
            Item->SetCaption(u"-");
        pmResources->Items()->Add(Item);
        return Item;
    };
    NewItem(u"miEdit", acEdit)->SetDefault(true);
    NewItem(u"miFindUsages", acFindUsages);
    NewItem(u"miReplaceReferences", acReplaceReferences);
    NewItem(u"miSeparator", nullptr);
    NewItem(u"miDelete", acDelete);

    using C = TOVIXSEResourceManagerForm;
    tlResources = TZOLTreeList::Create(this);
    tlResources->SetName(u"tlResources");
    tlResources->SetAlign(TAlign::alClient);
    tlResources->SetPopupMenu(pmResources);
    tlResources->SetOnGetNodeClass(TZOLTreeListGetNodeClassEvent(this, &C::tlResourcesGetNodeClass));
    TZOLTreeListColumns* Columns = tlResources->Columns();
    Columns->Add(u"Resource")->SetWidth(200);
    Columns->Add(u"ID")->SetWidth(200);
    Columns->Add(u"Description")->SetWidth(200);
    TZOLTreeListColumn* State = Columns->Add(u"");
    State->SetWidth(30);
    State->SetCanResize(false);
    State->SetTextVisible(false);
    State->SetCompareMode(TZOLTreeListCompareMode::tlcmInteger);
    State->SetDrawIndex(0);
    TZOLTreeListOptionsBehavior* Behavior = tlResources->OptionsBehavior();
    Behavior->SetDeleting(true);
    Behavior->SetEditing(true);
    Behavior->SetGroupsAllowCollapse(true);
    Behavior->SetSortingMode(TZOLTreeListSortingMode::tlsmSingle);
    Behavior->SetIncSearchColumnIndex(0);
    tlResources->OptionsSelection()->SetFocusCell(true);
    Behavior->SetAutoBestFit(true);
    tlResources->OptionsSelection()->SetMultiSelect(true);
    tlResources->OptionsCustomizing()->SetColumnOrder(true);
    tlResources->OptionsCustomizing()->SetColumnVisibility(true);
    tlResources->SetOnCanDeleteSelected(TZOLTreeListAllowEvent(this, &C::tlResourcesCanDeleteSelected));
    tlResources->SetOnCustomDrawNodeCell(
        TZOLTreeListCustomDrawNodeCellEvent(this, &C::tlResourcesCustomDrawNodeCell));
    tlResources->SetOnEditCreate(TZOLTreeListEditCreateEvent(this, &C::tlResourcesEditCreate));
    tlResources->SetOnEditing(TZOLTreeListEditingEvent(this, &C::tlResourcesEditApply));
    tlResources->SetOnNodeDblClicked(TZOLTreeListNodeEvent(this, &C::tlResourcesNodeDblClicked));
    tlResources->OnKeyDown = TKeyEvent(this, &C::tlResourcesKeyDown);
    tlResources->SetParent(tcFilter);
}

void TOVIXSEResourceManagerForm::Localize()
{
    inherited::Localize();
    if (!seFilter) return;
    const UnicodeString Hint = LangGet(u"seFilter.th");
    if (!Hint.empty()) seFilter->SetTextHint(Hint);
    if (tcFilter->Tabs()->Count() > 0) {
        const UnicodeString All = LangGet(u"L1");
        tcFilter->Tabs()->Items(0)->SetCaption(All.empty() ? UnicodeString(u"All") : All);
    }
}

// ---- Kinds ----

void TOVIXSEResourceManagerForm::EnumKnownResourceClasses(const std::function<void(TZOLResourceClass)>& AProc)
{
    TZOLResourceClassRepository::Enum([&](TZOLResourceClass AClass) {
        if (DialogEditorClass(AClass)) AProc(AClass);
    });
}

void TOVIXSEResourceManagerForm::PopulateResourceClasses()
{
    TZOLTabsList* Tabs = tcFilter->Tabs();
    Tabs->BeginUpdate();
    pmAdd->Items()->Clear();
    Tabs->Clear();
    const UnicodeString All = LangGet(u"L1");
    Tabs->Add(All.empty() ? UnicodeString(u"All") : All);
    EnumKnownResourceClasses([&](TZOLResourceClass AClass) {
        const UnicodeString Kind = KindName(AClass);
        auto* Item = TMenuItem::Create(this);
        Item->SetCaption(Kind);
        Item->SetTag(NativeInt(reinterpret_cast<std::uintptr_t>(AClass.get())));
        Item->OnClick = TNotifyEvent(this, &TOVIXSEResourceManagerForm::pmAddClick);
        pmAdd->Items()->Add(Item);
        Tabs->Add(Kind, const_cast<TClassRecord*>(AClass.get()));
    });
    Tabs->EndUpdate();
    UpdateAddButton();
}

TZOLResourceClass TOVIXSEResourceManagerForm::ActiveClass() const
{
    const Integer Index = tcFilter->ActiveIndex();
    if (Index <= 0 || Index >= tcFilter->Tabs()->Count()) return nullptr;
    return TZOLResourceClass(static_cast<TClass>(tcFilter->Tabs()->Items(Index)->Data()));
}

void TOVIXSEResourceManagerForm::UpdateAddButton()
{
    const bool AllKinds = !ActiveClass();
    btnAdd->SetKind(AllKinds ? TZOLButtonKind::sbkDropDown : TZOLButtonKind::sbkNormal);
    if (btnAdd->Caption().empty()) btnAdd->SetWidth(AllKinds ? 2 * btnAdd->Height() : btnAdd->Height());
}

// ---- The list ----

void TOVIXSEResourceManagerForm::EndUpdate()
{
    if (--FUpdateLock == 0) Refresh();
}

void TOVIXSEResourceManagerForm::EndUpdateLater()
{
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TOVIXSEResourceManagerForm::EndUpdate), this);
}

TZOLResourceCollectionItem* TOVIXSEResourceManagerForm::FocusedItem() const
{
    auto* Row = dynamic_cast<TOVIXSEResourceManagerNode*>(tlResources->FocusedNode());
    return Row ? Row->Item() : nullptr;
}

TOVIXSEResourceManagerNode* TOVIXSEResourceManagerForm::FindRow(TZOLResourceCollectionItem* AItem) const
{
    return static_cast<TOVIXSEResourceManagerNode*>(tlResources->RootNode()->FindByData(AItem, true));
}

void TOVIXSEResourceManagerForm::Populate(TZOLResourceClass AClass, const UnicodeString& ASearch,
                                          bool AShowReferences)
{
    if (FUpdateLock > 0) return;
    TZOLResourceCollectionItem* Focused = FocusedItem();
    TZOLTreeListNode* FocusedRow = tlResources->FocusedNode();
    const Integer FocusedIndex = FocusedRow ? tlResources->AbsoluteVisibleNodes()->IndexOf(FocusedRow) : -1;
    const std::unique_ptr<TZOLSearchString> Search(TZOLSearchString::CreateWithValue(ASearch, true));
    TZOLTreeListSubClass* List = tlResources->SubClass();
    List->BeginUpdate();
    tlResources->RootNode()->DeleteChildren();
    tlResources->OptionsBehavior()->SetGroups(!AClass);
    tlResources->SetOnGetNodeGroup(
        AClass ? TZOLTreeListGetNodeGroupEvent()
               : TZOLTreeListGetNodeGroupEvent(this, &TOVIXSEResourceManagerForm::tlResourcesGetNodeGroup));
    TZOLResourceCollectionItems* Items = FTheme->Items();
    for (Integer I = 0; I < Items->Count(); ++I) {
        TZOLResourceCollectionItem* Item = Items->Items(I);
        TZOLResource* Resource = Item->Resource();
        if (!Resource || (AClass && Resource->ClassType() != AClass.get())) continue;
        if (!AShowReferences && !Resource->ID().empty()) continue;
        if (!Search->IsEmpty() && !Search->Compare(Item->Description() + u" " + Item->ID())) continue;
        auto* Row = static_cast<TOVIXSEResourceManagerNode*>(tlResources->RootNode()->AddChild());
        Row->Data = Item;
        Row->Used = FUsageSet->Contains(Item->ID());
    }
    List->EndUpdate();
    if (TOVIXSEResourceManagerNode* Row = Focused ? FindRow(Focused) : nullptr) {
        tlResources->SetFocusedNode(Row);
    } else {
        TZOLTreeListNodeList* Visible = tlResources->AbsoluteVisibleNodes();
        tlResources->SetFocusedNode(FocusedIndex >= 0 && Visible->Count() > 0
                                        ? Visible->Items(std::min(FocusedIndex, Visible->Count() - 1))
                                        : nullptr);
    }
}

void TOVIXSEResourceManagerForm::ApplyFilter()
{
    Populate(ActiveClass(), seFilter->Text(), cbShowReferences->Checked());
}

void TOVIXSEResourceManagerForm::Refresh()
{
    RefreshUsages();
    ApplyFilter();
}

void TOVIXSEResourceManagerForm::RefreshUsages()
{
    if (FUpdateLock > 0) return;
    ++UsageAnalyses;
    RunHelper(TOVIXSESkinAnalyzerFindUsagesEx::Create(FUsageSet.get()));
    tlResources->Invalidate();
}

void TOVIXSEResourceManagerForm::RunHelper(TOVIXSESkinAnalyzer* AHelper)
{
    const std::unique_ptr<TOVIXSESkinAnalyzer> Helper(AHelper);
    Helper->Execute();
    if (Helper->Log()->Count() > 0) ShowError(Helper->Log()->GetText(), MainCaption(), this);
    if (dynamic_cast<TOVIXSEResourceEditingHelper*>(AHelper)) Refresh();
}

// ---- Commands ----

void TOVIXSEResourceManagerForm::AddResource(TZOLResourceClass AClass)
{
    TZOLResourceCollectionItem* Item = nullptr;
    if (!ExecuteCreateNewResourceDialogEx(this, AClass, Item)) return;
    ApplyFilter();
    tlResources->SetFocusedNode(FindRow(Item));
    EditResource(Item);
}

void TOVIXSEResourceManagerForm::EditResource(TZOLResourceCollectionItem* AItem)
{
    if (!AItem || !AItem->Resource()) return;
    const TPropInfo* Prop = GetPropInfo(AItem, u"Resource");
    TZOLPropertyEditorClass EditorClass =
        Prop ? TZOLPropertyEditors::GetEditorClass(AItem->Resource()->ClassType()->TypeInfo(), AItem,
                                                   u"Resource")
             : nullptr;
    if (!EditorClass) return;
    const std::unique_ptr<TZOLPropertyEditor> Editor(EditorClass.Create(Prop, AItem, nullptr));
    TInterfacePtr<IZOLPropertyEditorDialog> Dialog;
    if (!Supports(Editor.get(), Dialog)) return;
    const Integer Count = FTheme->Items()->Count();
    OVIXSEEditedResourceID() = AItem->ID();
    try {
        Dialog->Edit();
    } catch (...) {
        OVIXSEEditedResourceID().clear();
        throw;
    }
    OVIXSEEditedResourceID().clear();
    if (FTheme->Items()->Count() == Count)
        tlResources->Invalidate();
    else
        Refresh();
}

void TOVIXSEResourceManagerForm::FindUsages(const UnicodeString& AID)
{
    auto* Analyzer = TOVIXSESkinAnalyzerFindUsages::Create(AID);
    UnicodeString Text;
    {
        const std::unique_ptr<TOVIXSESkinAnalyzerFindUsages> Owned(Analyzer);
        Owned->Execute();
        Text = Owned->Results()->Count() > 0 ? Owned->Results()->GetText() : LangGetMsg(MsgNoUsages);
    }
    TZOLMemoQueryDialog::Execute(Format(LangGetMsg(MsgUsagesCaption), {AID}), Text, nullptr, Handle());
}

void TOVIXSEResourceManagerForm::ReplaceReferences()
{
    TZOLResourceCollectionItem* Item = FocusedItem();
    if (!Item) return;
    UnicodeString NewID;
    if (!TZOLInputQueryDialog::Execute(LangGetMsg(MsgReplaceCaption),
                                       Format(LangGetMsg(MsgReplacePrompt), {Item->ID()}), NewID, Handle()))
        return;
    RunHelper(TOVIXSEResourceManagerRenameHelper::Create(FTheme, Item->ID(), NewID));
}

void TOVIXSEResourceManagerForm::AutoPopulate()
{
    RunHelper(TOVIXSEResourceManagerAutoPopulateHelper::Create(FTheme));
}

bool TOVIXSEResourceManagerForm::DeleteSelected()
{
    TZOLTreeListNodeList* Selection = tlResources->SubClass()->Selection();
    if (Selection->Count() == 0) return false;
    std::vector<TZOLResourceCollectionItem*> Doomed;
    Integer Used = 0;
    for (Integer I = 0; I < Selection->Count(); ++I)
        if (auto* Row = dynamic_cast<TOVIXSEResourceManagerNode*>(Selection->Items(I))) {
            Doomed.push_back(Row->Item());
            if (FUsageSet->Contains(Row->Item()->ID())) ++Used;
        }
    // The count of used IDs comes first, so that a deletion that breaks references is never a surprise.
    UnicodeString Question = LangGetMsg(MsgDelete);
    if (Question.empty()) Question = u"Delete the selected items?";
    if (Used > 0)
        Question = Format(u"%d of the %d selected resources are in use.", {Used, Integer(Doomed.size())}) +
                   u"\r\n" + Question;
    if (ShowMessageDialog(Handle(), Question, Caption(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != mrYes)
        return false;
    tlResources->SubClass()->SelectNone();
    tlResources->RootNode()->DeleteChildren();
    for (TZOLResourceCollectionItem* Item : Doomed)
        delete Item;
    Refresh();
    return true;
}

void TOVIXSEResourceManagerForm::CopyIDsToClipboard()
{
    UnicodeString Text;
    TZOLTreeListNodeList* Rows = tlResources->AbsoluteVisibleNodes();
    for (Integer I = 0; I < Rows->Count(); ++I)
        if (auto* Row = dynamic_cast<TOVIXSEResourceManagerNode*>(Rows->Items(I)))
            Text += Row->Item()->ID() + u"\r\n";
    Clipboard()->SetAsText(Text);
}

// ---- Settings ----

void TOVIXSEResourceManagerForm::LoadSettings(TZOLIniFile* AConfig)
{
    BeginUpdate();
    try {
        LoadPosition(AConfig);
        tlResources->Columns()->ConfigLoad(AConfig, SSection, u"View");
        tcFilter->SetActiveIndex(AConfig->ReadInteger(SSection, u"ActivePage", 0));
        cbShowReferences->SetChecked(AConfig->ReadBool(SSection, u"ShowReferences", true));
        seFilter->SetText(AConfig->ReadString(SSection, u"SearchString", {}));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TOVIXSEResourceManagerForm::SaveSettings(TZOLIniFile* AConfig)
{
    SavePosition(AConfig);
    tlResources->Columns()->ConfigSave(AConfig, SSection, u"View");
    AConfig->WriteInteger(SSection, u"ActivePage", tcFilter->ActiveIndex());
    AConfig->WriteBool(SSection, u"ShowReferences", cbShowReferences->Checked());
    AConfig->WriteString(SSection, u"SearchString", seFilter->Text());
}

// ---- Handlers ----

void TOVIXSEResourceManagerForm::acEditExecute(TObject*)
{
    EditResource(FocusedItem());
}

void TOVIXSEResourceManagerForm::acEditUpdate(TObject* Sender)
{
    static_cast<TAction*>(Sender)->SetEnabled(tlResources->SubClass()->HasSelection() &&
                                              tlResources->FocusedNode() &&
                                              !tlResources->SubClass()->IsEditing());
}

void TOVIXSEResourceManagerForm::acDeleteExecute(TObject*)
{
    tlResources->SubClass()->DeleteSelected();
}

void TOVIXSEResourceManagerForm::acFindUsagesExecute(TObject*)
{
    if (TZOLResourceCollectionItem* Item = FocusedItem()) FindUsages(Item->ID());
}

void TOVIXSEResourceManagerForm::acFindUsagesUpdate(TObject* Sender)
{
    static_cast<TAction*>(Sender)->SetEnabled(tlResources->SubClass()->HasSelection() &&
                                              tlResources->FocusedNode());
}

void TOVIXSEResourceManagerForm::acReplaceReferencesExecute(TObject*)
{
    ReplaceReferences();
}

void TOVIXSEResourceManagerForm::btnAddClick(TObject*)
{
    if (TZOLResourceClass Class = ActiveClass())
        AddResource(Class);
    else
        btnAdd->ShowDropDownMenu();
}

void TOVIXSEResourceManagerForm::btnAutoPopulateClick(TObject*)
{
    AutoPopulate();
}

void TOVIXSEResourceManagerForm::btnCloseClick(TObject*)
{
    SetModalResult(mrClose);
}

void TOVIXSEResourceManagerForm::pmAddClick(TObject* Sender)
{
    AddResource(
        TZOLResourceClass(reinterpret_cast<TClass>(std::uintptr_t(static_cast<TMenuItem*>(Sender)->Tag()))));
}

void TOVIXSEResourceManagerForm::FilterChanged(TObject*)
{
    ApplyFilter();
}

void TOVIXSEResourceManagerForm::tcFilterTabChanged(TObject*, Integer)
{
    ApplyFilter();
    UpdateAddButton();
}

void TOVIXSEResourceManagerForm::tlResourcesCanDeleteSelected(TObject*, bool& AAllow)
{
    AAllow = false;
    DeleteSelected();
}

void TOVIXSEResourceManagerForm::tlResourcesCustomDrawNodeCell(TObject*, TCanvas* ACanvas,
                                                               TZOLTreeListNodeCustomDrawData& AData,
                                                               bool& AHandled)
{
    auto* Row = dynamic_cast<TOVIXSEResourceManagerNode*>(AData.Node);
    if (!Row || !AData.Column) return;
    AData.Bounds.Left += 2;
    AData.Bounds.Right -= 2;
    if (!Row->Used) ACanvas->GetFont()->SetColor(tlResources->Style()->RowColorDisabledText()->GetAsColor());
    TZOLResource* Resource = Row->Item()->Resource();
    switch (AData.Column->Index()) {
    case ColumnText:
        if (Resource) Resource->DrawPreview(ACanvas, AData.Bounds);
        AHandled = true;
        break;
    case ColumnState:
        if (TCustomImageList* Images =
                dmSkinEditorData ? dmSkinEditorData->GetResourceStateImages(tlResources) : nullptr) {
            const TRect& R = AData.Bounds;
            Images->Draw(ACanvas, R.Left + (R.Width() - Images->Width()) / 2,
                         R.Top + (R.Height() - Images->Height()) / 2,
                         Resource && !Resource->ID().empty() ? 1 : 0, true);
        }
        AHandled = true;
        break;
    default:
        break;
    }
}

TComponent* TOVIXSEResourceManagerForm::tlResourcesEditCreate(TObject*, const TZOLInplaceInfo&,
                                                              bool& AHandled)
{
    const TZOLTreeListColumn* Column = tlResources->FocusedColumn();
    const Integer Index = Column ? Column->Index() : ColumnText;
    AHandled = Index == ColumnText || Index == ColumnState;
    return nullptr;
}

void TOVIXSEResourceManagerForm::tlResourcesEditApply(TObject*, Integer AColumnIndex, Integer ARowIndex,
                                                      UnicodeString& AValue)
{
    TZOLTreeListNodeList* Rows = tlResources->AbsoluteVisibleNodes();
    auto* Row = ARowIndex >= 0 && ARowIndex < Rows->Count()
                    ? dynamic_cast<TOVIXSEResourceManagerNode*>(Rows->Items(ARowIndex))
                    : nullptr;
    if (!Row) return;
    TZOLResourceCollectionItem* Item = Row->Item();
    BeginUpdate();
    EndUpdateLater();
    if (AColumnIndex == ColumnDescription) {
        Item->SetDescription(AValue);
    } else if (AColumnIndex == ColumnID && !AValue.empty() && AValue != Item->ID()) {
        if (FTheme->Items()->FindByID(AValue)) {
            ShowMessageDialog(Handle(), Format(LangGetMsg(MsgDuplicateID), {AValue}), {},
                              MB_OK | MB_ICONHAND);
            return;
        }
        const UnicodeString OldID = Item->ID();
        const std::unique_ptr<TOVIXSESkinAnalyzer> Helper(
            TOVIXSEResourceManagerRenameHelper::Create(FTheme, OldID, AValue));
        Helper->Execute();
        if (Helper->Log()->Count() > 0) ShowError(Helper->Log()->GetText(), MainCaption(), this);
        Item->SetID(AValue);
    }
}

void TOVIXSEResourceManagerForm::tlResourcesGetNodeClass(TObject*, TZOLTreeListNodeClass& AClass)
{
    AClass = ClassOf<TOVIXSEResourceManagerNode>();
}

void TOVIXSEResourceManagerForm::tlResourcesGetNodeGroup(TObject*, TZOLTreeListNode* ANode,
                                                         UnicodeString& AGroupName)
{
    auto* Row = dynamic_cast<TOVIXSEResourceManagerNode*>(ANode);
    if (Row && Row->Item()->Resource()) AGroupName = Row->Item()->Resource()->GetTypeName();
}

void TOVIXSEResourceManagerForm::tlResourcesKeyDown(TObject*, Word& AKey, TShiftState AShift)
{
    if (AKey == 'C' && AShift == TShiftState{TShiftStateItem::ssCtrl}) {
        CopyIDsToClipboard();
        AKey = 0;
    } else if (AKey == VK_F2 && AShift.IsEmpty()) {
        if (TZOLTreeListNode* Row = tlResources->FocusedNode()) {
            TZOLTreeListColumn* Column = tlResources->FocusedColumn();
            tlResources->SubClass()->StartEditing(Row,
                                                  Column ? Column : tlResources->Columns()->Items(ColumnID));
        }
        AKey = 0;
    } else if (AKey == VK_F3) {
        seFilter->SetFocus();
        AKey = 0;
    }
}

void TOVIXSEResourceManagerForm::tlResourcesNodeDblClicked(TObject*, TZOLTreeListNode*)
{
    EditResource(FocusedItem());
}
