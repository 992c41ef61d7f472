/*
 * Lets the user pick one of the objects that binding providers offer, in a modal dialog with a
 * search box, group tabs and a single list. Execute builds the dialog, runs it and reads the
 * choice from the focused node. A change of tab or search text leads to FillList, which rebuilds
 * the nodes and then brings the OK button in line with the focus. Enter and a double click end the
 * dialog through PressOk. Nodes only borrow the objects they point to, and the last tab is kept
 * for the next dialog.
 */
#include "OVIXSE.Bindings.AddProvider.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Forms.h"
#include "UI.Input.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSEBindingPropertyEditorAdd);

namespace {

// The tab of group g is g + 1; tab 0 shows every object.
constexpr Integer TabCount = 5;
constexpr Integer AllObjectsMessage = 80;
constexpr const char16_t* CustomGroupAnnotation = u"CustomGroup";

// Outlives the dialogs, so each new one opens on the tab where the last one was closed.
Integer GRememberedTab = 0;

[[nodiscard]] UnicodeString ObjectName(TComponent* AObject)
{
    return AObject ? AObject->Name() : UnicodeString();
}

} // namespace

bool TOVIXSEBindingPropertyEditorAdd::Execute(HWND AOwner, TComponent*& AComponent)
{
    const std::unique_ptr<TOVIXSEBindingPropertyEditorAdd> Dialog(TOVIXSEBindingPropertyEditorAdd::Create(AOwner));
    Dialog->Initialize();
    // The result mrOk is not enough: a node must be focused as well. Otherwise AComponent keeps
    // the value it came with.
    const bool Ok = Dialog->ShowModal() == mrOk && Dialog->FocusedObject();
    if (Ok) AComponent = Dialog->FocusedObject();
    // Stored after a cancel too, and read while the dialog still exists.
    GRememberedTab = Dialog->tcGroups->ActiveIndex();
    return Ok;
}

Integer TOVIXSEBindingPropertyEditorAdd::RememberedTab()
{
    return GRememberedTab;
}

void TOVIXSEBindingPropertyEditorAdd::SetRememberedTab(Integer AIndex)
{
    // Taken as given; Initialize brings it into range, so 9 opens tab 4 and -1 opens tab 0.
    GRememberedTab = AIndex;
}

// The first match wins, so the order matters: a control that is also in the manager's list of
// custom providers counts as a provider, and a form counts as a form in any case.
Integer TOVIXSEBindingPropertyEditorAdd::GetObjectKind(TComponent* AObject)
{
    if (dynamic_cast<TCustomForm*>(AObject)) return KindForm;
    // The check for a manager comes first, so the list is only asked for when there is one.
    if (VOZManagerAssigned() && VOZManager()->CustomProviders()->IndexOf(AObject) >= 0) return KindProvider;
    if (dynamic_cast<TVOZLayoutCustomItem*>(AObject) || dynamic_cast<TVOZControl*>(AObject)) return KindVisual;
    return KindOther;
}

void TOVIXSEBindingPropertyEditorAdd::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSEBindingPropertyEditorAdd");
    SetCaption(u"Add Provider");
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poMainFormCenter);
    SetShowHint(true);
    SetKeyPreview(true);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(480, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(480, Dpi));
    SetClientWidth(zoScaleByDpi(464, Dpi));
    SetClientHeight(zoScaleByDpi(441, Dpi));

    edSearch = TZOLSearchEdit::Create(this);
    edSearch->SetName(u"edSearch");
    edSearch->Margins()->SetAll(8);
    edSearch->Margins()->SetBottom(3);
    edSearch->SetAlign(TAlign::alTop);
    edSearch->OnChange = TNotifyEvent(this, &TOVIXSEBindingPropertyEditorAdd::edSearchChange);
    edSearch->SetParent(this);

    btnOk = TZOLButton::Create(this);
    btnOk->SetName(u"btnOk");
    btnOk->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    // Centred in the bottom band that the tabs leave free; the minimum size may have grown the form.
    const TSize Button(zoScaleByDpi(100, Dpi), zoScaleByDpi(25, Dpi));
    btnOk->SetBounds((ClientWidth() - Button.cx) / 2, ClientHeight() - zoScaleByDpi(33, Dpi), Button.cx, Button.cy);
    btnOk->SetAnchors(TAnchors{TAnchorKind::akBottom});
    btnOk->SetDefault(true);
    btnOk->SetModalResult(mrOk);
    btnOk->SetParent(this);

    tcGroups = TZOLTabControl::Create(this);
    tcGroups->SetName(u"tcGroups");
    tcGroups->Margins()->SetAll(8);
    tcGroups->Margins()->SetTop(3);
    // Leaves room for the OK button, whose top lies 33 units above the bottom edge before scaling;
    // that keeps 7 units between the tabs and the button.
    tcGroups->Margins()->SetBottom(40);
    tcGroups->SetAlign(TAlign::alClient);
    // The handler uses lvProviders, which is created further down. No tab is added before
    // Initialize, when both controls exist.
    tcGroups->OnTabChanged = TZOLTabsActiveChangeEvent(this, &TOVIXSEBindingPropertyEditorAdd::tcGroupsTabChanged);
    tcGroups->SetParent(this);

    lvProviders = TZOLTreeList::Create(this);
    lvProviders->SetName(u"lvProviders");
    lvProviders->SetAlign(TAlign::alClient);
    TZOLTreeListColumn* Column = lvProviders->Columns()->Add(u"");
    lvProviders->Columns()->Add(u"")->SetVisible(false);
    lvProviders->OptionsView()->Columns()->SetVisible(false);
    lvProviders->OptionsView()->Columns()->SetAutoWidth(true);
    lvProviders->OptionsView()->Nodes()->SetGridLines({});
    lvProviders->OptionsBehavior()->SetGroups(true);
    lvProviders->OptionsBehavior()->SetGroupsAllowCollapse(true);
    lvProviders->OptionsBehavior()->SetIncSearchColumnIndex(0);
    lvProviders->SubClass()->Sort(Column, TZOLSortDirection::sdAscending, true);
    lvProviders->SetOnFocusedNodeChanged(
        TNotifyEvent(this, &TOVIXSEBindingPropertyEditorAdd::lvProvidersFocusedNodeChanged));
    lvProviders->SetOnGetNodeGroup(
        TZOLTreeListGetNodeGroupEvent(this, &TOVIXSEBindingPropertyEditorAdd::lvProvidersGetNodeGroup));
    lvProviders->SetOnNodeDblClicked(
        TZOLTreeListNodeEvent(this, &TOVIXSEBindingPropertyEditorAdd::lvProvidersNodeDblClicked));
    // One list serves all tabs: it lies inside the tab control and is refilled when the tab
    // changes.
    lvProviders->SetParent(tcGroups);
}

// Gives the text for both the tabs and the group headings. A negative group means all objects; the
// others index Defaults by the kind from GetObjectKind and must lie in 0 to 3. The default is used
// where the language has no text.
UnicodeString TOVIXSEBindingPropertyEditorAdd::GroupCaption(Integer AGroup)
{
    static constexpr const char16_t* Defaults[] = {u"Other Objects", u"Controls", u"Providers", u"Forms"};
    if (AGroup < 0) {
        const UnicodeString Text = LangGetMsgPart(AllObjectsMessage, 0);
        return Text.empty() ? UnicodeString(u"All") : Text;
    }
    const UnicodeString Text = LangGetPart(u"Group", AGroup);
    return Text.empty() ? UnicodeString(Defaults[AGroup]) : Text;
}

void TOVIXSEBindingPropertyEditorAdd::Initialize()
{
    tcGroups->Tabs()->Clear();
    // Tab 0 asks for group -1 and gets the caption for all objects; tab 4 asks for group 3, the
    // forms.
    for (Integer Tab = 0; Tab < TabCount; ++Tab) tcGroups->Tabs()->Add(GroupCaption(Tab - 1));
    const Integer Tab = std::clamp(GRememberedTab, 0, TabCount - 1);
    // The list has to be filled in either case. When the wanted tab is already active there is no
    // change to report, so the handler is called directly.
    if (tcGroups->ActiveIndex() == Tab)
        tcGroupsTabChanged(tcGroups, Tab);
    else
        tcGroups->SetActiveIndex(Tab);
}

void TOVIXSEBindingPropertyEditorAdd::FillList()
{
    // Tab 0 gives -1, which switches off the filter by kind below.
    const Integer Group = tcGroups->ActiveIndex() - 1;
    // Both sides are put in upper case, so the search ignores case and matches anywhere in a name:
    // "but" finds "MyButton".
    const UnicodeString Search = zoUpperCase(edSearch->Text());
    TZOLTreeListSubClass* List = lvProviders->SubClass();
    List->BeginUpdate();
    lvProviders->RootNode()->DeleteChildren();
    for (TComponent* Object : TVOZBindingProvider::GetProviders()) {
        const UnicodeString Name = ObjectName(Object);
        // Objects without a name are left out, as the list would have nothing to show or search
        // for.
        if (Name.empty()) continue;
        if (!Search.empty() && zoUpperCase(Name).find(Search) == UnicodeString::npos) continue;
        if (Group != -1 && GetObjectKind(Object) != Group) continue;
        TZOLTreeListNode* Node = lvProviders->RootNode()->AddChildValues({Name});
        // A borrowed pointer. FocusedObject and lvProvidersGetNodeGroup cast it back to
        // TComponent, so nothing else may be stored here.
        Node->Data = Object;
    }
    List->EndUpdate();
    TZOLTreeListNode* Focus = nullptr;
    // A node found by the search text gets the focus; without such a node, or without a text, the
    // first one does.
    if (!edSearch->Text().empty()) Focus = lvProviders->RootNode()->FindByText(edSearch->Text(), 0, false);
    if (Focus)
        lvProviders->SetFocusedNode(Focus);
    else
        lvProviders->FocusFirstNode();
    // Called directly so that the OK button is also right when the new list is empty or the focus
    // raised no event.
    lvProvidersFocusedNodeChanged(lvProviders);
}

TComponent* TOVIXSEBindingPropertyEditorAdd::FocusedObject() const
{
    TZOLTreeListNode* Node = lvProviders->FocusedNode();
    return Node ? static_cast<TComponent*>(Node->Data) : nullptr;
}

void TOVIXSEBindingPropertyEditorAdd::DoShow()
{
    inherited::DoShow();
    if (edSearch->CanFocus()) edSearch->SetFocus();
}

void TOVIXSEBindingPropertyEditorAdd::KeyDown(Word& Key, TShiftState Shift)
{
    // The form sees keys before its controls because AfterCreate turns key preview on. A handler
    // that uses up a key sets it to 0, and the inherited handling is then skipped.
    if (ActiveControl() == edSearch)
        edSearchKeyDown(edSearch, Key, Shift);
    else if (ActiveControl() == lvProviders)
        lvProvidersKeyDown(lvProviders, Key, Shift);
    if (Key != 0) inherited::KeyDown(Key, Shift);
}

void TOVIXSEBindingPropertyEditorAdd::PressOk()
{
    // The button is enabled only while a node is focused, so Enter on an empty list leaves the
    // dialog open.
    if (btnOk->Enabled()) SetModalResult(mrOk);
}

// Up and Down move the focus in the list while the caret stays in the search box, so the user can
// type and choose without changing controls.
void TOVIXSEBindingPropertyEditorAdd::edSearchKeyDown(TObject*, Word& Key, TShiftState)
{
    TZOLTreeListNode* Node = lvProviders->FocusedNode();
    switch (Key) {
    case VK_RETURN:
        PressOk();
        break;
    case VK_UP:
        if (Node && Node->GetPrevSibling()) lvProviders->SetFocusedNode(Node->GetPrevSibling());
        break;
    case VK_DOWN:
        if (Node && Node->GetNextSibling()) lvProviders->SetFocusedNode(Node->GetNextSibling());
        break;
    default:
        return;
    }
    // Enter, Up and Down count as used even when they had no effect, such as Up on the first node.
    // Other keys have returned above and go on to the edit.
    Key = 0;
}

void TOVIXSEBindingPropertyEditorAdd::edSearchChange(TObject*)
{
    FillList();
}

void TOVIXSEBindingPropertyEditorAdd::tcGroupsTabChanged(TObject*, Integer AActiveIndex)
{
    // Headings are shown only where they divide the list: by kind on the tab of all objects, and
    // by custom group on the providers' tab. On the other tabs every node would share one heading.
    lvProviders->OptionsBehavior()->SetGroups(AActiveIndex == 0 || AActiveIndex == KindProvider + 1);
    FillList();
}

void TOVIXSEBindingPropertyEditorAdd::lvProvidersKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_RETURN) {
        PressOk();
        Key = 0;
    } else if (Key == VK_F3) {
        edSearch->SetFocus();
        Key = 0;
    }
}

void TOVIXSEBindingPropertyEditorAdd::lvProvidersFocusedNodeChanged(TObject*)
{
    btnOk->SetEnabled(lvProviders->FocusedNode() != nullptr);
}

// Objects are headed by their kind. A provider whose annotation names a custom group gets that
// name added, for example "Providers - Audio"; one without annotations or with an empty value
// keeps the plain heading.
void TOVIXSEBindingPropertyEditorAdd::lvProvidersGetNodeGroup(TObject*, TZOLTreeListNode* ANode,
                                                              UnicodeString& AGroupName)
{
    auto* Object = static_cast<TComponent*>(ANode->Data);
    const Integer Kind = GetObjectKind(Object);
    AGroupName = GroupCaption(Kind);
    if (Kind != KindProvider) return;
    TInterfacePtr<IVOZAnnotations> Annotations;
    if (!Supports(Object, Annotations)) return;
    const UnicodeString Custom = Annotations->GetValue(CustomGroupAnnotation);
    if (!Custom.empty()) AGroupName += u" - " + Custom;
}

void TOVIXSEBindingPropertyEditorAdd::lvProvidersNodeDblClicked(TObject*, TZOLTreeListNode*)
{
    // The node passed in is not used: Execute takes the object of the focused node.
    PressOk();
}
