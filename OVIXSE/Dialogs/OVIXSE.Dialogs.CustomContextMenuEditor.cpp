/*
 * Moves the items of a context menu into tree nodes for editing and back again. Load snapshots the
 * menu, mirrors its items as nodes and then empties it; from there on the tree's shape is the
 * menu's shape, and the inspector edits the item objects themselves. Apply adds the items back by
 * walking the tree, while Revert frees them and reloads the snapshot. An item's Parent decides who
 * frees it: a node deletes an item without one, so items must be detached while edited and
 * attached before the dialog goes.
 */
#include "OVIXSE.Dialogs.CustomContextMenuEditor.h"

#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.h"

#include "ZOL.UI.ImageList.h"

#include "VOZ.Manager.h"
#include "VOZ.Providers.ContextMenu.h"
#include "VOZ.Schema.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.ObjectInspector.h"
#include "ZOL.UI.TreeList.Options.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Actions.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include <algorithm>
#include <array>
#include <memory>

RTL_DEFINE_CLASS(TOVIXSECustomMenuState);
RTL_REGISTER_CLASS(TOVIXSECustomMenuTreeListNode);
RTL_REGISTER_CLASS(TOVIXSECustomContextMenuEditorDialog);

namespace {

// The property names the inspector shows for ordinary items and for links. IsInspected compares
// them exactly, so a renamed property must be renamed here too or it drops out of the inspector.
constexpr std::array<UnicodeStringView, 8> ItemProperties = {u"Bindings",        u"Glyph",      u"ImageIndex",
                                                             u"Name",            u"RadioGroupIndex", u"RadioItem",
                                                             u"OnClick",         u"Caption"};
constexpr std::array<UnicodeStringView, 3> LinkProperties = {u"Bindings", u"Name", u"Link"};

// The initialiser runs the lambda during static initialisation, which puts the editor in the
// dialog registry without a call from elsewhere. A null owner becomes a null window handle.
const bool GRegistered = [] {
    OVIXSEDialogs().ContextMenu = [](TWinControl* AOwner, TVOZCustomContextMenu* AMenu) {
        return TOVIXSECustomContextMenuEditorDialog::Execute(AOwner ? AOwner->Handle() : nullptr, AMenu);
    };
    return true;
}();

} // namespace

// ---- TOVIXSECustomMenuState ----

TOVIXSECustomMenuState::TOVIXSECustomMenuState()
    : FResources(TVOZSkinResources::Create()), FSchema(TVOZSchema::Create(FResources)),
      FDocument(TZOLXMLDocument::Create())
{}

TOVIXSECustomMenuState::~TOVIXSECustomMenuState()
{
    // Freed in the reverse order of creation: the schema was created on the resources, so it goes
    // before them.
    delete FDocument;
    delete FSchema;
    delete FResources;
}

void TOVIXSECustomMenuState::Save(TVOZCustomContextMenu* AMenu)
{
    // Cleared first, so that a second Save replaces the snapshot; Restore reads node 0 and would
    // otherwise load the older one.
    FDocument->Clear();
    FSchema->SaveObject(AMenu, FDocument->Add(u"item"));
}

void TOVIXSECustomMenuState::Restore(TVOZCustomContextMenu* AMenu)
{
    // Without a Save there is no root element, and the menu is left untouched.
    if (FDocument->Count() == 0) return;
    FSchema->LoadObject(AMenu, FDocument->Nodes(0));
    // Runs after the load, which leaves references to other objects as names; the callback turns a
    // name into the object the skin manager finds.
    FSchema->ResolveLinks([](const UnicodeString& AName) -> TObject* { return VOZManager()->FindObject(AName); });
}

// ---- TOVIXSECustomMenuTreeListNode ----

TOVIXSECustomMenuTreeListNode::~TOVIXSECustomMenuTreeListNode()
{
    // After Apply the items have a parent again and outlive the tree. A detached one belongs to
    // this node alone, so a removed or cancelled item is freed here. Data may still be null when a
    // node never got an item.
    if (TMenuItem* Item = this->Item(); Item && !Item->Parent()) delete Item;
}

UnicodeString TOVIXSECustomMenuTreeListNode::GetValue(Integer) const
{
    TMenuItem* Item = this->Item();
    if (!Item) return {};
    // A skin item's own caption, not the text its binding shows.
    auto* SkinItem = dynamic_cast<TVOZCustomContextMenuItem*>(Item);
    const UnicodeString& Caption = SkinItem ? SkinItem->Caption() : Item->Caption();
    if (!Caption.empty()) return Caption;
    if (!Item->Name().empty()) return Item->Name();
    return u"<" + UnicodeString(ClassOf<TMenuItem>()->ClassName()) + u">";
}

// ---- The dialog ----

TOVIXSECustomContextMenuEditorDialog::TOVIXSECustomContextMenuEditorDialog(HWND AOwner)
    : TZOLLocalizableForm(AOwner, true), FState(TOVIXSECustomMenuState::Create())
{}

TOVIXSECustomContextMenuEditorDialog::~TOVIXSECustomContextMenuEditorDialog()
{
    delete FState;
}

bool TOVIXSECustomContextMenuEditorDialog::Execute(HWND AOwner, TVOZCustomContextMenu* AMenu)
{
    const std::unique_ptr<TOVIXSECustomContextMenuEditorDialog> Dialog(
        TOVIXSECustomContextMenuEditorDialog::Create(AOwner));
    Dialog->Load(AMenu);
    const bool Ok = Dialog->ShowModal() == mrOk;
    // Must run before the dialog is destroyed on return, since its nodes would free the items that
    // are still detached. Any result but mrOk, closing the window included, takes the Revert path.
    if (Ok)
        Dialog->Apply();
    else
        Dialog->Revert();
    return Ok;
}

void TOVIXSECustomContextMenuEditorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSECustomContextMenuEditorDialog");
    SetCaption(u"Context Menu Editor");
    SetPosition(TPosition::poMainFormCenter);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(800, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(600, Dpi));
    SetClientWidth(zoScaleByDpi(800, Dpi));
    SetClientHeight(zoScaleByDpi(600, Dpi));
    Padding()->SetAll(8);
    // The order matters: the popup menus are built from the actions, and the controls take both
    // the actions and the popup menus.
    CreateActions();
    CreateMenus();
    CreateControls();
}

void TOVIXSECustomContextMenuEditorDialog::CreateActions()
{
    alActions = TActionList::Create(this);
    alActions->SetName(u"alActions");
    // Creates one action owned by the dialog and stores it in the given field. The tag is read by
    // acAddExecute: 1 adds below the focused node, 0 beside it. A shortcut of 0 means none.
    const auto NewAction = [this](TAction*& AAction, const char16_t* AName, const char16_t* ACaption, Integer ATag,
                                  TShortCut AShortCut, void (TOVIXSECustomContextMenuEditorDialog::*AExecute)(TObject*)) {
        AAction = TAction::Create(this);
        AAction->SetName(AName);
        AAction->SetCaption(ACaption);
        AAction->SetTag(ATag);
        AAction->SetShortCut(AShortCut);
        AAction->SetOnExecute(TNotifyEvent(this, AExecute));
        AAction->SetActionList(alActions);
    };
    void (TOVIXSECustomContextMenuEditorDialog::*const Add)(TObject*) = &TOVIXSECustomContextMenuEditorDialog::acAddExecute;
    NewAction(acAddItem, u"acAddItem", u"Add Item", 0, ShortCut(VK_INSERT, {}), Add);
    NewAction(acAddLink, u"acAddLink", u"Add Link", 0, 0, Add);
    NewAction(acAddSubItem, u"acAddSubItem", u"Add Sub-Item", 1,
              ShortCut(VK_INSERT, TShiftState{TShiftStateItem::ssCtrl}), Add);
    NewAction(acAddSubItemLink, u"acAddSubItemLink", u"Add Sub-Item Link", 1, 0, Add);
    NewAction(acRemove, u"acRemove", u"Remove", 0, 0, &TOVIXSECustomContextMenuEditorDialog::acRemoveExecute);
}

void TOVIXSECustomContextMenuEditorDialog::CreateMenus()
{
    const auto NewMenu = [this](TZOLPopupMenu*& AMenu, const char16_t* AName, std::initializer_list<TAction*> AActions) {
        AMenu = TZOLPopupMenu::Create(this);
        AMenu->SetName(AName);
        for (TAction* Action : AActions) {
            auto* Item = TMenuItem::Create(this);
            // A null entry in the list stands for a separator, which is an item with the caption
            // "-".
            if (Action)
                Item->SetAction(Action);
            else
                Item->SetCaption(u"-");
            AMenu->Items()->Add(Item);
        }
    };
    NewMenu(pmStructure, u"pmStructure",
            {acAddItem, acAddLink, nullptr, acAddSubItem, acAddSubItemLink, nullptr, acRemove});
    NewMenu(pmAdd, u"pmAdd", {acAddItem, acAddLink});
    pmAdd->Items()->Items(0)->SetDefault(true);
    NewMenu(pmAddSubItem, u"pmAddSubItem", {acAddSubItem, acAddSubItemLink});
    pmAddSubItem->Items()->Items(0)->SetDefault(true);
}

void TOVIXSECustomContextMenuEditorDialog::CreateControls()
{
    const Integer Dpi = CurrentPPI();
    const auto NewBar = [&](const char16_t* AName, TAlign AAlign) {
        auto* Bar = TZOLContainer::Create(this);
        Bar->SetName(AName);
        Bar->SetBorders({});
        Bar->SetHeight(zoScaleByDpi(33, Dpi));
        Bar->SetAlign(AAlign);
        Bar->SetParent(this);
        return Bar;
    };
    // Toolbar buttons keep an 8 unit gap below them and footer buttons one above, so that either
    // bar stands clear of the tree between them.
    const auto NewButton = [&](TZOLButton*& AButton, TWinControl* AParent, const char16_t* AName, TAlign AAlign,
                               bool ATopGap) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetWidth(zoScaleByDpi(120, Dpi));
        (ATopGap ? AButton->Margins()->SetTop(8) : AButton->Margins()->SetBottom(8));
        AButton->Margins()->SetRight(6);
        AButton->SetAlign(AAlign);
        AButton->SetParent(AParent);
    };
    TZOLContainer* Toolbar = NewBar(u"pnlToolbar", TAlign::alTop);
    NewButton(btnAdd, Toolbar, u"btnAdd", TAlign::alLeft, false);
    btnAdd->SetAction(acAddItem);
    btnAdd->SetKind(TZOLButtonKind::sbkDropDownButton);
    btnAdd->SetDropDownMenu(pmAdd);
    NewButton(btnAddSubItem, Toolbar, u"btnAddSubItem", TAlign::alLeft, false);
    btnAddSubItem->SetLeft(zoScaleByDpi(200, Dpi));
    btnAddSubItem->SetAction(acAddSubItem);
    btnAddSubItem->SetKind(TZOLButtonKind::sbkDropDownButton);
    btnAddSubItem->SetDropDownMenu(pmAddSubItem);
    NewButton(btnRemove, Toolbar, u"btnRemove", TAlign::alLeft, false);
    btnRemove->SetLeft(zoScaleByDpi(400, Dpi));
    btnRemove->SetAction(acRemove);
    NewButton(btnTest, Toolbar, u"btnTest", TAlign::alRight, false);
    btnTest->SetCaption(u"Test");
    btnTest->OnClick = TNotifyEvent(this, &TOVIXSECustomContextMenuEditorDialog::btnTestClick);

    TZOLContainer* Footer = NewBar(u"pnlFooter", TAlign::alBottom);
    NewButton(btnCancel, Footer, u"btnCancel", TAlign::alRight, true);
    btnCancel->SetCaption(u"Close");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    NewButton(btnOK, Footer, u"btnOK", TAlign::alRight, true);
    btnOK->SetCaption(u"Save");
    btnOK->SetDefault(true);
    btnOK->SetModalResult(mrOk);
    NewButton(btnParams, Footer, u"btnParams", TAlign::alLeft, true);
    btnParams->SetCaption(u"Parameters");
    btnParams->OnClick = TNotifyEvent(this, &TOVIXSECustomContextMenuEditorDialog::btnParamsClick);

    tvObjectInspector = TZOLObjectInspector::Create(this);
    tvObjectInspector->SetName(u"tvObjectInspector");
    tvObjectInspector->SetWidth(zoScaleByDpi(340, Dpi));
    tvObjectInspector->Margins()->SetLeft(8);
    tvObjectInspector->SetAlign(TAlign::alRight);
    tvObjectInspector->SetOnPropertyAdd(TZOLObjectInspectorPropertyAddEvent(
        this, &TOVIXSECustomContextMenuEditorDialog::tvObjectInspectorPropertyAdd));
    tvObjectInspector->SetOnPropertyChanged(TZOLObjectInspectorPropertyChangedEvent(
        this, &TOVIXSECustomContextMenuEditorDialog::tvObjectInspectorPropertyChanged));
    tvObjectInspector->SetParent(this);

    tvStructure = TZOLTreeList::Create(this);
    tvStructure->SetName(u"tvStructure");
    tvStructure->SetAlign(TAlign::alClient);
    tvStructure->SetPopupMenu(pmStructure);
    ilImages = CreateGlyphImageList(this, u"ilImages", u"OVIXSE_MENU_ITEM_GLYPHS");
    tvStructure->OptionsView()->Nodes()->SetImages(ilImages);
    // Has to be set before Load adds nodes: the custom node class supplies the row text through
    // GetValue and frees detached items in its destructor.
    tvStructure->SetOnGetNodeClass(
        TZOLTreeListGetNodeClassEvent(this, &TOVIXSECustomContextMenuEditorDialog::tvStructureGetNodeClass));
    tvStructure->Columns()->Add(u"");
    tvStructure->OptionsView()->Columns()->SetVisible(false);
    tvStructure->OptionsView()->Columns()->SetAutoWidth(true);
    tvStructure->OptionsBehavior()->SetDeleting(true);
    tvStructure->OptionsSelection()->SetMultiSelect(true);
    tvStructure->OptionsBehavior()->SetDragSorting(true);
    tvStructure->OptionsBehavior()->SetDragSortingAllowChangeLevel(true);
    // Focus and selection changes share one handler, so the inspector and the actions follow
    // either of them.
    tvStructure->SetOnFocusedNodeChanged(
        TNotifyEvent(this, &TOVIXSECustomContextMenuEditorDialog::tvStructureFocusedNodeChanged));
    tvStructure->SetOnSelectionChanged(
        TNotifyEvent(this, &TOVIXSECustomContextMenuEditorDialog::tvStructureFocusedNodeChanged));
    tvStructure->SetOnDragSortingNodeOver(TZOLTreeListDragSortingNodeOverEvent(
        this, &TOVIXSECustomContextMenuEditorDialog::tvStructureDragSortingNodeOver));
    tvStructure->SetParent(this);
}

void TOVIXSECustomContextMenuEditorDialog::Localize()
{
    inherited::Localize();
    // The controls are null until CreateControls has run. The inspector is created after
    // btnParams, so this one test covers both.
    if (!tvObjectInspector) return;
    tvObjectInspector->Localize(u"OVIXSEMainForm");
    const UnicodeString Params = ::LangGet(u"OVIXSEScriptEditorForm", u"btnParams");
    // Without a translation the button keeps the caption "Parameters".
    if (!Params.empty()) btnParams->SetCaption(Params);
}

// ---- Loading, applying, reverting ----

void TOVIXSECustomContextMenuEditorDialog::Load(TVOZCustomContextMenu* AMenu)
{
    FMenu = AMenu;
    // The snapshot has to come first, while the menu still holds its items; after DetachItems it
    // would record an empty menu.
    FState->Save(AMenu);
    TZOLTreeListSubClass* Tree = tvStructure->SubClass();
    Tree->BeginUpdate();
    // The nodes must be built before the items are detached, because the nesting is read from the
    // items' parent links and lives just in the tree afterwards.
    AddNodes(tvStructure->RootNode(), AMenu->Items());
    DetachItems(AMenu->Items());
    Tree->EndUpdate();
    tvStructure->RootNode()->ExpandCollapseChildren(true, true);
    UpdateActions();
    SetCaption(Caption() + u" - " + AMenu->Name());
}

void TOVIXSECustomContextMenuEditorDialog::AddNodes(TZOLTreeListNode* AParent, TMenuItem* AItems)
{
    // Depth-first, a node for each item under AItems; AItems itself gets none, so the menu's root
    // item corresponds to the tree's root node.
    for (Integer I = 0; I < AItems->Count(); ++I) {
        TMenuItem* Item = AItems->Items(I);
        TZOLTreeListNode* Node = AParent->AddChild();
        Node->Data = Item;
        Node->SetImageIndex(GetGlyph(Item));
        AddNodes(Node, Item);
    }
}

void TOVIXSECustomContextMenuEditorDialog::DetachItems(TMenuItem* AItems)
{
    // Removing shifts the rest down, so index 0 is taken until none is left. Children go first: an
    // item that kept its sub-items would get them a second time when ApplyNodes adds them from the
    // tree.
    while (AItems->Count() > 0) {
        TMenuItem* Item = AItems->Items(0);
        DetachItems(Item);
        AItems->Remove(Item);
    }
}

void TOVIXSECustomContextMenuEditorDialog::ApplyNodes(TZOLTreeListNode* AParent, TMenuItem* AItems)
{
    // Follows the tree as it is now, so moves made by dragging count. Expects items with neither
    // parent nor children, as DetachItems leaves them: node A with child B puts A into the menu,
    // then B into A.
    for (Integer I = 0; I < AParent->GetChildrenCount(); ++I) {
        TZOLTreeListNode* Node = AParent->GetChild(I);
        auto* Item = static_cast<TMenuItem*>(Node->Data);
        AItems->Add(Item);
        ApplyNodes(Node, Item);
    }
}

void TOVIXSECustomContextMenuEditorDialog::Apply()
{
    // The menu must be empty here, which Load and TestMenu see to. Afterwards the items have
    // parents, and the nodes no longer free them.
    ApplyNodes(tvStructure->RootNode(), FMenu->Items());
}

void TOVIXSECustomContextMenuEditorDialog::Revert()
{
    // The inspector lets go of its item before DeleteChildren frees the items through the node
    // destructors. The snapshot is loaded last, into a menu that is still empty from Load.
    tvObjectInspector->SetInspectedObject(nullptr);
    tvStructure->RootNode()->DeleteChildren();
    FState->Restore(FMenu);
}

// ---- Editing ----

bool TOVIXSECustomContextMenuEditorDialog::IsLink(TMenuItem* AItem)
{
    return dynamic_cast<TZOLMenuItemLink*>(AItem) != nullptr;
}

Integer TOVIXSECustomContextMenuEditorDialog::GetGlyph(TMenuItem* AItem)
{
    // A link is tested first and so wins over the separator glyph. A null item gets the ordinary
    // glyph.
    if (IsLink(AItem)) return GlyphLink;
    return AItem && AItem->IsLine() ? GlyphSeparator : GlyphItem;
}

TZOLTreeListNode* TOVIXSECustomContextMenuEditorDialog::GetTargetParent(bool AAsChild) const
{
    TZOLTreeListNode* Focused = tvStructure->FocusedNode();
    // With a top-level node A focused, an add beside it yields A's parent, the root, and an add as
    // child yields A. With nothing focused both yield the root.
    TZOLTreeListNode* Target = Focused && !AAsChild ? Focused->Parent() : Focused;
    return Target ? Target : tvStructure->RootNode();
}

TZOLTreeListNode* TOVIXSECustomContextMenuEditorDialog::AddItem(bool AAsChild, bool ALink)
{
    TZOLTreeListNode* Parent = GetTargetParent(AAsChild);
    // The cast gives both arms of the conditional the common type TMenuItem*.
    TMenuItem* Item = ALink ? static_cast<TMenuItem*>(FMenu->NewMenuItemLink()) : FMenu->NewMenuItem();
    // The new item belongs to the node like every other one.
    FMenu->Items()->Remove(Item);
    TZOLTreeListNode* Node = Parent->AddChild();
    Node->Data = Item;
    Node->SetImageIndex(GetGlyph(Item));
    // Opens the parent so that the new node is in view; the root has no row to expand.
    if (Parent != tvStructure->RootNode()) Parent->SetExpanded(true);
    tvStructure->SetFocusedNode(Node);
    UpdateActions();
    return Node;
}

void TOVIXSECustomContextMenuEditorDialog::TestMenu()
{
    if (tvStructure->RootNode()->GetChildrenCount() == 0) return;
    // The tree lends its items to the menu for the popup. DetachItems then empties the menu again,
    // without which the next Apply would add the same items twice.
    Apply();
    const TPoint P = btnTest->ClientToScreen(TPoint(0, btnTest->Height()));
    FMenu->Popup(P.X, P.Y);
    DetachItems(FMenu->Items());
}

bool TOVIXSECustomContextMenuEditorDialog::IsInspected(TObject* AObject, UnicodeStringView APropertyName)
{
    const auto Listed = [APropertyName](const auto& ANames) {
        return std::find(ANames.begin(), ANames.end(), APropertyName) != ANames.end();
    };
    return dynamic_cast<TZOLMenuItemLink*>(AObject) ? Listed(LinkProperties) : Listed(ItemProperties);
}

void TOVIXSECustomContextMenuEditorDialog::UpdateActions()
{
    const bool Selected = tvStructure->FocusedNode() != nullptr;
    // This is the focused node, or the root when nothing is focused. A link takes no children:
    // with one focused both sub-item actions are off, while Remove stays on.
    TZOLTreeListNode* Parent = GetTargetParent(true);
    const bool ParentTakesChildren =
        Parent == tvStructure->RootNode() || !IsLink(static_cast<TMenuItem*>(Parent->Data));
    acAddSubItem->SetEnabled(Selected && ParentTakesChildren);
    acAddSubItemLink->SetEnabled(acAddSubItem->Enabled());
    acRemove->SetEnabled(Selected);
    btnTest->SetEnabled(tvStructure->RootNode()->GetChildrenCount() > 0);
}

void TOVIXSECustomContextMenuEditorDialog::acAddExecute(TObject* Sender)
{
    auto* Action = static_cast<TAction*>(Sender);
    // The tag gives the level and the action's identity the kind: acAddSubItemLink calls
    // AddItem(true, true), acAddItem calls AddItem(false, false).
    AddItem(Action->Tag() == 1, Action == acAddLink || Action == acAddSubItemLink);
}

void TOVIXSECustomContextMenuEditorDialog::acRemoveExecute(TObject*)
{
    // Released first, because deleting the nodes frees the detached items and the inspector would
    // be left with a dangling pointer.
    tvObjectInspector->SetInspectedObject(nullptr);
    tvStructure->SubClass()->DeleteSelected();
    UpdateActions();
}

void TOVIXSECustomContextMenuEditorDialog::btnTestClick(TObject*)
{
    TestMenu();
}

void TOVIXSECustomContextMenuEditorDialog::btnParamsClick(TObject*)
{
    // The input dialog edits a copy, so the menu's hint changes only when the query is confirmed.
    // This hint is set on the menu directly, not through the tree.
    UnicodeString Hint = FMenu->Hint();
    const UnicodeString Prompt = ::LangGet(u"OVIXSESkinHintsForm", u"C1", u"Hint") + u":";
    if (TZOLInputQueryDialog::Execute(FMenu->Name(), Prompt, Hint, Handle())) FMenu->SetHint(Hint);
}

void TOVIXSECustomContextMenuEditorDialog::tvStructureGetNodeClass(TObject*, TZOLTreeListNodeClass& AClass)
{
    AClass = ClassOf<TOVIXSECustomMenuTreeListNode>();
}

void TOVIXSECustomContextMenuEditorDialog::tvStructureFocusedNodeChanged(TObject*)
{
    TZOLTreeListNode* Node = tvStructure->FocusedNode();
    // With no node focused the inspector is emptied.
    tvObjectInspector->SetInspectedObject(Node ? static_cast<TMenuItem*>(Node->Data) : nullptr);
    UpdateActions();
}

void TOVIXSECustomContextMenuEditorDialog::tvStructureDragSortingNodeOver(TObject*, TZOLTreeListNode* ANode,
                                                                          TZOLTreeListDropTargetInsertMode AMode,
                                                                          bool& AAllowed)
{
    // Keeps links without children, the same rule that UpdateActions applies to the sub-item
    // actions. Other drop positions leave AAllowed as the tree passed it in.
    if (AMode == TZOLTreeListDropTargetInsertMode::dtimInto && ANode && IsLink(static_cast<TMenuItem*>(ANode->Data)))
        AAllowed = false;
}

void TOVIXSECustomContextMenuEditorDialog::tvObjectInspectorPropertyAdd(TObject*, TObject* AObject,
                                                                        const TPropInfo* APropInfo, bool& AAllow)
{
    AAllow = IsInspected(AObject, APropInfo->Name());
}

void TOVIXSECustomContextMenuEditorDialog::tvObjectInspectorPropertyChanged(TObject*, TObject*, const TPropInfo*,
                                                                            TZOLPropertyEditor*)
{
    // GetValue reads the caption and name from the item at each call, so a repaint is enough to
    // show a new text.
    tvStructure->Invalidate();
}
