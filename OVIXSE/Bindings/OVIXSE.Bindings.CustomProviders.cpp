/*
 * Keeps the process-wide list of provider descriptions and shows the one modeless window in which
 * custom providers are listed, created, edited and deleted. A class is mapped to its description
 * by FindInfo, which the table, the actions and Describe all use. Table rows hold only a pointer
 * to their provider and read their texts from it on demand, so a changed value needs a repaint,
 * while a changed set of providers or search text needs FillTable. Most commands act on the
 * focused row, but deletion acts on the whole selection. Search text, window position and column
 * layout are read from the configuration when the window is made and written back when it is
 * destroyed.
 */
#include "OVIXSE.Bindings.CustomProviders.h"

#include "OVIXSE.Bindings.Editor.h"
#include "OVIXSE.Bindings.Map.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.h"
#include "OVIXSE.Validator.h"

#include "OVIX.Core.h"

#include "VOZ.Bindings.h"
#include "VOZ.Manager.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.TreeList.Editing.h"
#include "ZOL.UI.TreeList.Options.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Actions.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include "RTL.Strings.h"

#include <cstdint>
#include <memory>

RTL_REGISTER_CLASS(TOVIXSECustomProvidersEditorItem);
RTL_REGISTER_CLASS(TOVIXSECustomProvidersEditorDialog);

namespace {

// A local static is built on first use, so descriptions can be registered by static initialisers
// of other units whatever order those run in.
std::vector<const TOVIXSECustomProviderInfo*>& Repository()
{
    static std::vector<const TOVIXSECustomProviderInfo*> Infos;
    return Infos;
}

} // namespace

// ---- TOVIXSECustomProviderInfo ----

UnicodeString TOVIXSECustomProviderInfo::GetDescription(TComponent* AProvider) const
{
    return GetBaseDescription(AProvider);
}

UnicodeString TOVIXSECustomProviderInfo::GetBaseDescription(TComponent* AComponent)
{
    // The name line is left out for an unnamed component: "Clock1" gives "Clock1", a line break
    // and "Class: ...", while an empty name gives the class line alone.
    const UnicodeString Class = u"Class: " + TVOZSchema::GetClassShortName(AComponent->ClassType());
    return AComponent->Name().empty() ? Class : AComponent->Name() + u"\r\n" + Class;
}

UnicodeString TOVIXSECustomProviderInfo::Describe(TComponent* AComponent)
{
    // Null gives an empty text, and a class without a registered description falls back to name
    // and class, so this works for components that are no custom providers too.
    if (!AComponent) return {};
    const TOVIXSECustomProviderInfo* Info = TOVIXSECustomProvidersRepository::FindInfo(AComponent->ClassType());
    return Info ? Info->GetDescription(AComponent) : GetBaseDescription(AComponent);
}

TComponent* TOVIXSECustomProviderInfo::CreateProvider(const UnicodeString& AName) const
{
    // GenerateName has the last word on the name, even on one the user has just entered in
    // CreateNew.
    return VOZManager()->CreateProvider(VOZManager()->GenerateName(AName), GetProviderClass());
}

// True with AProvider set, or false with AProvider untouched and nothing created. The virtual
// CreateProvider does the making, so a kind can add its own setup there.
bool TOVIXSECustomProviderInfo::CreateNew(TCustomForm* AOwner, TComponent*& AProvider) const
{
    UnicodeString Name = VOZManager()->GenerateName(u"New" + GetShortClassName());
    // The rename dialog is optional: without a registered one the proposed name is used as it is.
    if (const auto& Rename = OVIXSEDialogs().Rename; Rename && !Rename(AOwner, Name)) return false;
    AProvider = CreateProvider(Name);
    return true;
}

UnicodeString TOVIXSECustomProviderInfo::GetCaption(TComponent* AProvider) const
{
    return Trim(GetDescription(AProvider));
}

UnicodeString TOVIXSECustomProviderInfo::GetShortClassName() const
{
    // Taken from the class, not from an object, so it can be used for menu items and proposed
    // names before a provider exists.
    return TVOZSchema::GetClassShortName(GetProviderClass());
}

// ---- TOVIXSECustomProvidersRepository ----

void TOVIXSECustomProvidersRepository::Register(const TOVIXSECustomProviderInfo* AInfo)
{
    // Only the pointer is kept, so the description must live as long as the repository is used.
    // Nothing filters duplicates; for two descriptions of one class FindInfo returns the earlier.
    Repository().push_back(AInfo);
}

const std::vector<const TOVIXSECustomProviderInfo*>& TOVIXSECustomProvidersRepository::Infos()
{
    return Repository();
}

const TOVIXSECustomProviderInfo* TOVIXSECustomProvidersRepository::FindInfo(TClass AClass)
{
    // Classes must be equal; a descendant does not match its ancestor's description. Each kind
    // therefore has to return its own class from GetProviderClass.
    for (const TOVIXSECustomProviderInfo* Info : Repository())
        if (Info->GetProviderClass().get() == AClass) return Info;
    return nullptr;
}

// ---- TOVIXSECustomProvidersEditorItem ----

namespace {

// The group is stored in the provider's annotations under this key, so a changed key would no
// longer find the groups already stored.
constexpr const char16_t* CustomGroupAnnotation = u"CustomGroup";
constexpr const char16_t* SearchKey = u"Search";
constexpr const char16_t* TableKey = u"Table";
// Must agree with case 1 of GetValue, index 1 of SetValue and the order in which CreateControls
// adds the columns.
constexpr Integer GroupColumn = 1;

// The one open window or nullptr: set by Execute, cleared by BeforeDestruction.
TOVIXSECustomProvidersEditorDialog* GEditor = nullptr;

// Puts the dialog into the registry at program start, so callers can open it through the hook
// alone; a null owner is allowed.
const bool GEditorRegistered = [] {
    OVIXSEDialogs().CustomProviders = [](TWinControl* AOwner) {
        TOVIXSECustomProvidersEditorDialog::Execute(AOwner ? AOwner->Handle() : nullptr);
    };
    return true;
}();

// Null for a null provider and for one that does not support annotations. Such a provider shows an
// empty group, and setting its group does nothing.
[[nodiscard]] TInterfacePtr<IVOZAnnotations> AnnotationsOf(TComponent* AProvider)
{
    TInterfacePtr<IVOZAnnotations> Annotations;
    if (AProvider && Supports(AProvider, Annotations)) return Annotations;
    return nullptr;
}

} // namespace

UnicodeString TOVIXSECustomProvidersEditorItem::GetValue(Integer AIndex) const
{
    // Read from the provider at each call and not cached in the row. The indices are 0 name, 1
    // group, 2 short class name and 3 the description's caption, which belongs to the hidden
    // column.
    TComponent* Provider = this->Provider();
    if (!Provider) return {};
    switch (AIndex) {
    case 0:
        return Provider->Name();
    case 1:
        if (const auto Annotations = AnnotationsOf(Provider)) return Annotations->GetValue(CustomGroupAnnotation);
        return {};
    case 2:
        return TVOZSchema::GetClassShortName(Provider->ClassType());
    case 3:
        if (const TOVIXSECustomProviderInfo* Info = TOVIXSECustomProvidersRepository::FindInfo(Provider->ClassType()))
            return Info->GetCaption(Provider);
        return {};
    default:
        return {};
    }
}

void TOVIXSECustomProvidersEditorItem::SetValue(Integer AIndex, const UnicodeString& AValue)
{
    TComponent* Provider = this->Provider();
    if (!Provider) return;
    // Only name and group can be written; other indices are ignored.
    if (AIndex == 0) {
        // A name that the component refuses raises an exception. It ends here as a message, so
        // neither the table's editing nor acRenameExecute has to handle it.
        try {
            Provider->SetName(AValue);
        } catch (const Exception& E) {
            ShowMessageDialog(nullptr, E.Message(), {}, MB_OK | MB_ICONEXCLAMATION);
        }
    } else if (AIndex == 1) {
        if (const auto Annotations = AnnotationsOf(Provider)) Annotations->SetValue(CustomGroupAnnotation, AValue);
    }
}

// ---- TOVIXSECustomProvidersEditorDialog ----

void TOVIXSECustomProvidersEditorDialog::Execute(HWND AOwner)
{
    // A further call only shows the existing window again, without reading the configuration or
    // refilling the table.
    if (!GEditor) {
        GEditor = TOVIXSECustomProvidersEditorDialog::Create(AOwner);
        // Create has already set the default size and made the columns, so the stored position and
        // layout are applied on top. The search text is restored before FillTable, which filters
        // by it.
        GEditor->LoadPosition(CoreConfig());
        GEditor->seSearchBox->SetText(CoreConfig()->ReadString(GEditor->ConfigSection(), SearchKey, {}));
        GEditor->lvTable->Columns()->ConfigLoad(CoreConfig(), GEditor->ConfigSection(), TableKey);
        GEditor->FillAddMenu();
        GEditor->FillTable();
    }
    GEditor->Show();
}

TOVIXSECustomProvidersEditorDialog* TOVIXSECustomProvidersEditorDialog::Instance()
{
    return GEditor;
}

void TOVIXSECustomProvidersEditorDialog::BeforeDestruction()
{
    // Cleared first, so that Instance and Execute no longer hand out a window that is being
    // destroyed. The saving reads the controls and therefore comes before the inherited call.
    if (GEditor == this) GEditor = nullptr;
    SavePosition(CoreConfig());
    CoreConfig()->WriteString(ConfigSection(), SearchKey, seSearchBox->Text());
    lvTable->Columns()->ConfigSave(CoreConfig(), ConfigSection(), TableKey);
    inherited::BeforeDestruction();
}

void TOVIXSECustomProvidersEditorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSECustomProvidersEditorDialog");
    SetCaption(u"Custom Providers");
    SetPosition(TPosition::poMainFormCenter);
    const Integer Dpi = CurrentPPI();
    SetClientWidth(zoScaleByDpi(900, Dpi));
    SetClientHeight(zoScaleByDpi(520, Dpi));
    Padding()->SetAll(8);
    OnClose = TCloseEvent(this, &TOVIXSECustomProvidersEditorDialog::FormClose);
    // The actions come first because CreateControls attaches them to the buttons.
    CreateActions();
    CreateControls();
}

void TOVIXSECustomProvidersEditorDialog::CreateActions()
{
    alActions = TActionList::Create(this);
    alActions->SetName(u"alActions");
    // Fills the member passed by reference; form and action list are the same for all five
    // actions.
    const auto NewAction = [this](TAction*& AAction, const char16_t* AName, const char16_t* ACaption,
                                  void (TOVIXSECustomProvidersEditorDialog::*AExecute)(TObject*)) {
        AAction = TAction::Create(this);
        AAction->SetName(AName);
        AAction->SetCaption(ACaption);
        AAction->SetOnExecute(TNotifyEvent(this, AExecute));
        AAction->SetActionList(alActions);
    };
    NewAction(acDelete, u"acDelete", u"Delete", &TOVIXSECustomProvidersEditorDialog::acDeleteExecute);
    NewAction(acLinks, u"acLinks", u"Links", &TOVIXSECustomProvidersEditorDialog::acLinksExecute);
    NewAction(acMap, u"acMap", u"Usage Map", &TOVIXSECustomProvidersEditorDialog::acMapExecute);
    NewAction(acParameters, u"acParameters", u"Parameters", &TOVIXSECustomProvidersEditorDialog::acParametersExecute);
    NewAction(acRename, u"acRename", u"Rename...", &TOVIXSECustomProvidersEditorDialog::acRenameExecute);
}

void TOVIXSECustomProvidersEditorDialog::CreateControls()
{
    const Integer Dpi = CurrentPPI();
    seSearchBox = TZOLSearchEdit::Create(this);
    seSearchBox->SetName(u"seSearchBox");
    seSearchBox->Margins()->SetBottom(6);
    seSearchBox->SetAlign(TAlign::alTop);
    seSearchBox->OnChange = TNotifyEvent(this, &TOVIXSECustomProvidersEditorDialog::seSearchBoxChange);
    seSearchBox->SetParent(this);

    auto* Bar = TZOLContainer::Create(this);
    Bar->SetBorders({});
    Bar->SetWidth(zoScaleByDpi(130, Dpi));
    Bar->Margins()->SetLeft(8);
    Bar->SetAlign(TAlign::alRight);
    Bar->SetParent(this);
    // Created empty here so that btnCreate can refer to it; FillAddMenu adds the items later.
    pmAdd = TZOLPopupMenu::Create(this);
    pmAdd->SetName(u"pmAdd");
    // With a null action the caller supplies caption and behaviour itself, as for Create and
    // Close.
    const auto NewButton = [&](TZOLButton*& AButton, const char16_t* AName, TAction* AAction, TAlign AAlign) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetHeight(zoScaleByDpi(25, Dpi));
        AButton->Margins()->SetBottom(6);
        if (AAction) AButton->SetAction(AAction);
        AButton->SetAlign(AAlign);
        AButton->SetParent(Bar);
    };
    NewButton(btnCreate, u"btnCreate", nullptr, TAlign::alTop);
    btnCreate->SetCaption(u"Create");
    btnCreate->SetKind(TZOLButtonKind::sbkDropDown);
    btnCreate->SetDropDownMenu(pmAdd);
    NewButton(btnEdit, u"btnEdit", acParameters, TAlign::alTop);
    // Controls aligned to the top are stacked by their Top. The rising values 100 to 500 place
    // each button below the one before it, whatever the real heights are.
    btnEdit->SetTop(100);
    NewButton(btnLinks, u"btnLinks", acLinks, TAlign::alTop);
    btnLinks->SetTop(200);
    NewButton(btnMap, u"btnMap", acMap, TAlign::alTop);
    btnMap->SetTop(300);
    NewButton(btnRename, u"btnRename", acRename, TAlign::alTop);
    btnRename->SetTop(400);
    NewButton(btnDelete, u"btnDelete", acDelete, TAlign::alTop);
    btnDelete->SetTop(500);
    NewButton(btnClose, u"btnClose", nullptr, TAlign::alBottom);
    btnClose->SetCaption(u"Close");
    btnClose->OnClick = TNotifyEvent(this, &TOVIXSECustomProvidersEditorDialog::btnCloseClick);

    lvTable = TZOLTreeList::Create(this);
    lvTable->SetName(u"lvTable");
    lvTable->SetAlign(TAlign::alClient);
    // Must be set before the first row is added: the casts of rows to
    // TOVIXSECustomProvidersEditorItem elsewhere rely on it.
    lvTable->SetOnGetNodeClass(
        TZOLTreeListGetNodeClassEvent(this, &TOVIXSECustomProvidersEditorDialog::lvTableGetNodeClass));
    // The order of these calls gives the column indices that GetValue and SetValue switch on. The
    // fourth column stays invisible and has no caption.
    lvTable->Columns()->Add(u"Name")->SetWidth(450);
    lvTable->Columns()->Add(u"Group")->SetWidth(200);
    lvTable->Columns()->Add(u"Group (Class)")->SetCompareMode(TZOLTreeListCompareMode::tlcmString);
    lvTable->Columns()->Add(u"")->SetVisible(false);
    // Image 0 marks a row with faulty links. The list is not attached to the table here;
    // UpdateValidity does that when there is something to mark.
    ilGlyphs = CreateGlyphImageList(this, u"ilGlyphs", u"OVIXSE_PROVIDER_GLYPHS");
    lvTable->OptionsView()->Nodes()->SetImageAlignment(TAlignment::taRightJustify);
    lvTable->OptionsBehavior()->SetEditing(true);
    lvTable->OptionsBehavior()->SetHotTrack(true);
    lvTable->OptionsBehavior()->SetIncSearchColumnIndex(0);
    lvTable->OptionsSelection()->SetMultiSelect(true);
    lvTable->OptionsCustomizing()->SetColumnOrder(true);
    lvTable->OptionsCustomizing()->SetColumnVisibility(true);
    // Focus and selection can change independently, and both lead to the same refresh of the
    // actions.
    lvTable->SetOnFocusedNodeChanged(TNotifyEvent(this, &TOVIXSECustomProvidersEditorDialog::lvTableChanged));
    lvTable->SetOnSelectionChanged(TNotifyEvent(this, &TOVIXSECustomProvidersEditorDialog::lvTableChanged));
    lvTable->SetOnEditCreate(
        TZOLTreeListEditCreateEvent(this, &TOVIXSECustomProvidersEditorDialog::lvTableEditCreate));
    lvTable->SetOnEdited(TZOLTreeListEditedEvent(this, &TOVIXSECustomProvidersEditorDialog::lvTableEdited));
    lvTable->SetOnNodeDblClicked(
        TZOLTreeListNodeEvent(this, &TOVIXSECustomProvidersEditorDialog::lvTableNodeDblClicked));
    lvTable->OnKeyDown = TKeyEvent(this, &TOVIXSECustomProvidersEditorDialog::lvTableKeyDown);
    lvTable->SetParent(this);
    seSearchBox->SetFocusControl(lvTable);
}

void TOVIXSECustomProvidersEditorDialog::Localize()
{
    inherited::Localize();
    // The table does not exist until CreateControls has run, so an earlier call stops after the
    // inherited part.
    if (!lvTable) return;
    // Derived from the caption that the inherited call has just localized, for example "Group"
    // gives "Group (Class)"; so it has to follow that call.
    lvTable->Columns()->Items(2)->SetCaption(lvTable->Columns()->Items(1)->Caption() + u" (Class)");
    const UnicodeString Hint = ::LangGet(u"OVIXSEResourceManagerForm", u"seFilter.th");
    if (!Hint.empty()) seSearchBox->SetTextHint(Hint);
}

void TOVIXSECustomProvidersEditorDialog::FillAddMenu()
{
    // Runs once per window, so a description registered later appears only in a window made after
    // that.
    pmAdd->Items()->Clear();
    for (const TOVIXSECustomProviderInfo* Info : TOVIXSECustomProvidersRepository::Infos()) {
        auto* Item = TMenuItem::Create(this);
        Item->SetCaption(Info->GetShortClassName());
        // The tag carries the description's address, which pmAddItemClick turns back into a
        // pointer. This holds because the repository's descriptions outlive the menu.
        Item->SetTag(NativeInt(reinterpret_cast<std::uintptr_t>(Info)));
        Item->OnClick = TNotifyEvent(this, &TOVIXSECustomProvidersEditorDialog::pmAddItemClick);
        pmAdd->Items()->Add(Item);
    }
}

TOVIXSECustomProvidersEditorItem* TOVIXSECustomProvidersEditorDialog::FindRow(TComponent* AProvider) const
{
    // Null when the provider has no row, for example because the search hides it, so callers test
    // the result.
    return static_cast<TOVIXSECustomProvidersEditorItem*>(lvTable->RootNode()->FindByData(AProvider, false));
}

TComponent* TOVIXSECustomProvidersEditorDialog::FocusedProvider() const
{
    auto* Row = static_cast<TOVIXSECustomProvidersEditorItem*>(lvTable->FocusedNode());
    return Row ? Row->Provider() : nullptr;
}

void TOVIXSECustomProvidersEditorDialog::FillTable()
{
    // The provider is remembered, not its row, because the rows are about to be deleted.
    TComponent* Focused = FocusedProvider();
    const std::unique_ptr<TZOLSearchString> Search(TZOLSearchString::CreateWithValue(seSearchBox->Text(), true));
    TZOLTreeListSubClass* Table = lvTable->SubClass();
    Table->BeginUpdate();
    lvTable->RootNode()->DeleteChildren();
    TVOZCustomProviders* Providers = VOZManager()->CustomProviders();
    for (Integer I = 0; I < Providers->Count(); ++I) {
        TComponent* Provider = Providers->Items(I);
        TZOLTreeListNode* Row = lvTable->RootNode()->AddChild();
        // Must be set before the comparison below, as GetValue reads name and group through it.
        Row->Data = Provider;
        // An empty search keeps each row; otherwise a match in name or group is enough. Searching
        // for "Time" keeps "Clock1" in the group "Time", though its name does not match.
        if (!Search->IsEmpty() && !Search->Compare(Row->GetValue(0)) && !Search->Compare(Row->GetValue(1))) delete Row;
    }
    Table->EndUpdate();
    // The focus returns to the same provider if it still has a row.
    if (TOVIXSECustomProvidersEditorItem* Row = Focused ? FindRow(Focused) : nullptr) lvTable->SetFocusedNode(Row);
    UpdateActions();
    UpdateValidity();
}

// Marks the rows whose links bring messages from the validator and returns whether there is any.
// Only rows in the table are checked, so providers hidden by the search do not count.
bool TOVIXSECustomProvidersEditorDialog::UpdateValidity()
{
    bool Any = false;
    TZOLTreeListNode* Root = lvTable->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I) {
        auto* Row = static_cast<TOVIXSECustomProvidersEditorItem*>(Root->GetChild(I));
        bool Faulty = false;
        if (TVOZBindings* Bindings = TOVIXSEBindingPropertyEditorHelper::GetBindings(Row->Provider())) {
            const std::unique_ptr<TZOLStringList> Messages(TZOLStringList::Create());
            // The messages of all links go into one list and only their number matters: three
            // links of which one brings a message make the row faulty. A provider without bindings
            // cannot be.
            for (Integer L = 0; L < Bindings->LinkCount(); ++L) TOVIXSEValidator::CheckLink(Bindings->Links(L), Messages.get());
            Faulty = Messages->Count() > 0;
        }
        Row->SetImageIndex(Faulty ? 0 : -1);
        Any = Any || Faulty;
    }
    // Without a faulty row the image list is detached altogether; otherwise rows in order carry
    // index -1 beside the marked ones.
    lvTable->OptionsView()->Nodes()->SetImages(Any ? ilGlyphs : nullptr);
    return Any;
}

void TOVIXSECustomProvidersEditorDialog::UpdateActions()
{
    TComponent* Provider = FocusedProvider();
    // Stays null without a focused provider or for a class without a description; Parameters is
    // then disabled, as it is for kinds whose CanEdit is false.
    const TOVIXSECustomProviderInfo* Info =
        Provider ? TOVIXSECustomProvidersRepository::FindInfo(Provider->ClassType()) : nullptr;
    acRename->SetEnabled(Provider != nullptr);
    acMap->SetEnabled(Provider != nullptr);
    acLinks->SetEnabled(TOVIXSEBindingPropertyEditorHelper::GetBindings(Provider) != nullptr);
    acParameters->SetEnabled(Info && Info->CanEdit());
    // Off while a cell is being edited, since deleting would remove the row under its editor.
    acDelete->SetEnabled(Provider && !lvTable->SubClass()->IsEditing());
}

bool TOVIXSECustomProvidersEditorDialog::CreateNew(const TOVIXSECustomProviderInfo* AInfo)
{
    TComponent* Provider = nullptr;
    if (!AInfo->CreateNew(this, Provider)) return false;
    FillTable();
    // The new provider has no row if the search text excludes it; the focus is then left where
    // FillTable put it.
    if (TOVIXSECustomProvidersEditorItem* Row = FindRow(Provider)) lvTable->SetFocusedNode(Row);
    UpdateValidity();
    return true;
}

bool TOVIXSECustomProvidersEditorDialog::DeleteSelected()
{
    UnicodeString Question = LangGetMsg(DeleteMessage);
    if (Question.empty()) Question = u"Delete the selected providers?";
    // The second button, Cancel, is the default, so pressing Enter straight away deletes nothing.
    if (ShowMessageDialog(Handle(), Question, Caption(), MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != mrOk)
        return false;
    // The providers are collected before anything is deleted, because removing rows changes the
    // selection being read.
    std::vector<TComponent*> Doomed;
    TZOLTreeListNodeList* Selection = lvTable->SubClass()->Selection();
    for (Integer I = 0; I < Selection->Count(); ++I) Doomed.push_back(static_cast<TComponent*>(Selection->Items(I)->Data));
    lvTable->SubClass()->SelectNone();
    // Goes from last to first: a selection A, B, C is deleted as C, B, A. The row goes before its
    // provider, so no row is left reading a destroyed object.
    for (auto It = Doomed.rbegin(); It != Doomed.rend(); ++It) {
        delete FindRow(*It);
        delete *It;
    }
    UpdateActions();
    UpdateValidity();
    return true;
}

void TOVIXSECustomProvidersEditorDialog::pmAddItemClick(TObject* Sender)
{
    auto* Item = static_cast<TMenuItem*>(Sender);
    CreateNew(reinterpret_cast<const TOVIXSECustomProviderInfo*>(std::uintptr_t(Item->Tag())));
}

void TOVIXSECustomProvidersEditorDialog::acDeleteExecute(TObject*)
{
    DeleteSelected();
}

void TOVIXSECustomProvidersEditorDialog::acLinksExecute(TObject*)
{
    if (TVOZBindings* Bindings = TOVIXSEBindingPropertyEditorHelper::GetBindings(FocusedProvider())) {
        TOVIXSEBindingsEditorForm::Execute(Bindings);
        // The description column depends on the links and may have changed, and so may their
        // validity; the set of rows has not, so no refill is needed.
        lvTable->Invalidate();
        UpdateValidity();
    }
}

void TOVIXSECustomProvidersEditorDialog::acMapExecute(TObject*)
{
    if (TComponent* Provider = FocusedProvider()) TOVIXSEBindingsMapForm::Execute(Handle(), Provider);
}

void TOVIXSECustomProvidersEditorDialog::acParametersExecute(TObject*)
{
    TComponent* Provider = FocusedProvider();
    const TOVIXSECustomProviderInfo* Info =
        Provider ? TOVIXSECustomProvidersRepository::FindInfo(Provider->ClassType()) : nullptr;
    // Checked again here because a double click calls this method directly, past the enabled state
    // of the action.
    if (!Info || !Info->CanEdit()) return;
    // The result is not used: the repaint and the check follow a cancelled edit as well.
    Info->Edit(this, Provider);
    lvTable->Invalidate();
    UpdateValidity();
}

void TOVIXSECustomProvidersEditorDialog::acRenameExecute(TObject*)
{
    TComponent* Provider = FocusedProvider();
    const auto& Rename = OVIXSEDialogs().Rename;
    if (!Provider || !Rename) return;
    UnicodeString Name = Provider->Name();
    if (!Rename(this, Name)) return;
    // Goes through the row's SetValue, so a refused name is reported just as after editing in the
    // table. The focused row exists, as the provider was taken from it.
    static_cast<TOVIXSECustomProvidersEditorItem*>(lvTable->FocusedNode())->SetValue(0, Name);
    lvTable->Invalidate();
}

void TOVIXSECustomProvidersEditorDialog::btnCloseClick(TObject*)
{
    Close();
}

void TOVIXSECustomProvidersEditorDialog::seSearchBoxChange(TObject*)
{
    FillTable();
}

void TOVIXSECustomProvidersEditorDialog::lvTableChanged(TObject*)
{
    UpdateActions();
}

TComponent* TOVIXSECustomProvidersEditorDialog::lvTableEditCreate(TObject*, const TZOLInplaceInfo& AParams,
                                                                  bool& AHandled)
{
    // Only the group gets a combo box. For other columns AHandled stays untouched and null is
    // returned, which leaves the choice of editor to the table.
    if (lvTable->SubClass()->EditingController()->ColumnIndex() != GroupColumn) return nullptr;
    TZOLComboBox* Combo = TZOLComboBox::Create(AParams);
    // The text remains editable, so a new group can be typed as well as an existing one picked.
    Combo->SetMode(TZOLComboBoxMode::cbmEdit);
    Combo->Items()->BeginUpdate();
    TZOLTreeListNode* Root = lvTable->RootNode();
    // Offers each group of the listed rows once: rows with "A", "", "B" and "A" give the items A
    // and B.
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        if (const UnicodeString Group = Root->GetChild(I)->GetValue(GroupColumn);
            !Group.empty() && Combo->IndexOf(Group) < 0)
            Combo->AddItem(Group, nullptr);
    Combo->Items()->EndUpdate();
    AHandled = true;
    return Combo;
}

void TOVIXSECustomProvidersEditorDialog::lvTableEdited(TObject*, Integer, Integer)
{
    lvTable->Invalidate();
    // Refilled once the editing has finished: the edited row may leave the filtered table.
    if (!seSearchBox->Text().empty())
        TZOLMainThread::RunPostponedProc([this] { FillTable(); }, this);
}

void TOVIXSECustomProvidersEditorDialog::lvTableGetNodeClass(TObject*, TZOLTreeListNodeClass& AClass)
{
    // Makes each row one that reads and writes its provider, which the static casts in this dialog
    // depend on.
    AClass = ClassOf<TOVIXSECustomProvidersEditorItem>();
}

void TOVIXSECustomProvidersEditorDialog::lvTableNodeDblClicked(TObject*, TZOLTreeListNode*)
{
    acParametersExecute(this);
}

void TOVIXSECustomProvidersEditorDialog::lvTableKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_F3) return;
    // F3 moves from the table to the search edit; setting the key to zero marks it as handled.
    seSearchBox->SetFocus();
    Key = 0;
}

void TOVIXSECustomProvidersEditorDialog::FormClose(TObject*, TCloseAction& AAction)
{
    // Closing destroys the window instead of hiding it. BeforeDestruction then saves its state and
    // clears GEditor, so the next Execute builds a new one.
    AAction = TCloseAction::caFree;
}
