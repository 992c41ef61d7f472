/*
 * Fills the structure tree from a form's layout items, controls and dependent forms, and keeps the
 * user's view of it across rebuilds. Build remembers focus, expanded nodes and scroll position,
 * recreates the nodes, filters them by the search text and then restores what it remembered. Nodes
 * are matched by the object pointer in their Data, since the nodes themselves are replaced. The
 * structure state functions use the same key to save and restore focus and expansion as a plain
 * list.
 */
#include "OVIXSEDesignDesktop.StructureBrowser.h"

#include "OVIXSEDesignDesktop.h"

#include "VOZ.Controls.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Layout.DockSite.h"
#include "VOZ.Layout.SplitView.h"
#include "VOZ.Layout.Views.h"

#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Every node below ANode, parents before their children.
void ForEachNode(TZOLTreeListNode* ANode, const std::function<void(TZOLTreeListNode*)>& AProc)
{
    // ANode itself is not visited. AProc must not delete the node it receives, because its
    // children are walked afterwards.
    for (Integer I = 0; I < ANode->GetChildrenCount(); ++I) {
        TZOLTreeListNode* Child = ANode->GetChild(I);
        AProc(Child);
        ForEachNode(Child, AProc);
    }
}

bool IsDestroying(TComponent* AComponent)
{
    // Nodes keep plain object pointers, so components already being destroyed are left out of the
    // tree.
    return AComponent->ComponentState().Contains(TComponentStateItem::csDestroying);
}

} // namespace

// ---- TOVIXSEDesignDesktopStructureBuilder ----

TOVIXSEDesignDesktopStructureBuilder::TOVIXSEDesignDesktopStructureBuilder(TOVIXSEDesignDesktop* ADesktop)
    : FDesktop(ADesktop),
      FShowControls(ADesktop->StructureViewKinds().Contains(TOVIXSEDesignDesktopStructureViewKind::svkControls)),
      FShowLayoutItems(
          ADesktop->StructureViewKinds().Contains(TOVIXSEDesignDesktopStructureViewKind::svkLayoutItems)),
      FTree(ADesktop->StructureBrowser())
{}

// The first matching test wins, so a class has to be tested before any class it derives from.
// AddNode treats index 0 as a form.
Integer TOVIXSEDesignDesktopStructureBuilder::ImageIndexOf(TObject* AObject)
{
    if (dynamic_cast<TVOZBaseForm*>(AObject)) return 0;
    if (auto* Control = dynamic_cast<TVOZControl*>(AObject))
        return !Control->Parent() ? 8 : zoGetInterface<IVOZControlContainer>(Control) ? 7 : 1;
    if (dynamic_cast<TVOZLayoutScrollView*>(AObject)) return 10;
    if (dynamic_cast<TVOZLayoutSplitView*>(AObject)) return 9;
    if (dynamic_cast<TVOZLayoutContainer*>(AObject)) return 4;
    if (dynamic_cast<TVOZLayoutDockSite*>(AObject)) return 6;
    if (dynamic_cast<TVOZLayoutTabbedGroup*>(AObject)) return 5;
    if (dynamic_cast<TVOZLayoutTexture*>(AObject)) return 3;
    if (dynamic_cast<TVOZLayoutRootView*>(AObject)) return 4;
    return 2;
}

void TOVIXSEDesignDesktopStructureBuilder::Build(TVOZBaseForm* AForm, const UnicodeString& ASearchText)
{
    if (!FTree) return;
    TZOLTreeListSubClass* Engine = FTree->SubClass();
    const TPoint Viewport = Engine->Viewport();
    void* Focused = FTree->FocusedNodeData();
    Engine->BeginUpdate();
    const TNotifyEvent FocusEvent = FTree->GetOnFocusedNodeChanged();
    const TZOLTreeListNodeEvent CheckEvent = FTree->GetOnNodeChecked();
    // Deleting and adding nodes would otherwise reach the focus and check handlers as if the user
    // had acted. Both the normal and the exception path put the handlers back.
    FTree->SetOnFocusedNodeChanged({});
    FTree->SetOnNodeChecked({});
    try {
        ForEachNode(FTree->RootNode(), [&](TZOLTreeListNode* ANode) {
            // These pointers are later only compared, never followed, so it does not matter if an
            // object has gone since the last build.
            if (ANode->Expanded()) FExpanded.push_back(ANode->Data);
        });
        FTree->RootNode()->DeleteChildren();
        if (AForm) {
            AddForm(AForm);
            // Controls without a parent belong to no layout, so they are listed at the root,
            // whichever view kinds are shown.
            for (Integer I = 0; I < AForm->ComponentCount(); ++I)
                if (auto* Control = dynamic_cast<TVOZControl*>(AForm->Components(I));
                    Control && !Control->Parent() && !IsDestroying(Control))
                    AddNode(FTree->RootNode(), Control, TOVIXSEDesignDesktopHelper::GetDisplayName(Control), 8);
            Filter(ASearchText);
        }
        // With nothing remembered the nodes keep the state they have, which after a search is the
        // one Filter set.
        if (!FExpanded.empty())
            ForEachNode(FTree->RootNode(), [&](TZOLTreeListNode* ANode) {
                const auto It = std::find(FExpanded.begin(), FExpanded.end(), ANode->Data);
                ANode->SetExpanded(It != FExpanded.end());
                // Each remembered entry opens one node and is then used up.
                if (It != FExpanded.end()) FExpanded.erase(It);
            });
        FExpanded.clear();
    } catch (...) {
        FTree->SetOnFocusedNodeChanged(FocusEvent);
        FTree->SetOnNodeChecked(CheckEvent);
        Engine->EndUpdate();
        throw;
    }
    FTree->SetOnFocusedNodeChanged(FocusEvent);
    FTree->SetOnNodeChecked(CheckEvent);
    // Comes after the handlers are back, so they can learn of a focus change.
    FTree->SetFocusedNodeData(Focused);
    Engine->EndUpdate();
    // Set last, so that it overrides any scrolling caused by the focus change or EndUpdate.
    Engine->SetViewport(Viewport);
}

TZOLTreeListNode* TOVIXSEDesignDesktopStructureBuilder::AddNode(TZOLTreeListNode* AParent, TObject* AObject,
                                                                const UnicodeString& AText, Integer AImageIndex)
{
    TZOLTreeListNode* Node = AParent->AddChild();
    Node->AddValue(AText);
    Node->Data = AObject;
    Node->SetImageIndex(AImageIndex);
    // A form is always shown checked and its box is disabled; for other objects the box reflects
    // visibility.
    Node->SetChecked(AImageIndex == 0 || TOVIXSEDesignDesktopHelper::GetVisible(AObject));
    Node->SetCheckEnabled(AImageIndex != 0);
    return Node;
}

// Adds the form and its layout, then its dependent forms. Those that can have a tab of their own
// are skipped; the others become root nodes too, not children of this form.
void TOVIXSEDesignDesktopStructureBuilder::AddForm(TVOZBaseForm* AForm)
{
    if (IsDestroying(AForm)) return;
    TZOLTreeListNode* Node = AddNode(FTree->RootNode(), AForm, AForm->Name(), 0);
    if (TVOZLayout* Layout = AForm->RootLayout())
        for (Integer I = 0; I < Layout->GetCount(); ++I)
            AddItem(Layout->GetItem(I), Node);
    TVOZFormList* Children = AForm->DependentForms();
    for (Integer I = 0; I < Children->Count(); ++I)
        if (!FDesktop->CanHaveTab(Children->GetItem(I))) AddForm(Children->GetItem(I));
}

void TOVIXSEDesignDesktopStructureBuilder::AddItem(TVOZCustomVisualItem* AItem, TZOLTreeListNode* AParent)
{
    if (IsDestroying(AItem)) return;
    // With layout items hidden, the parent stands in for the item, so its contents move up to the
    // nearest visible node: a control inside a group appears directly under the form.
    TZOLTreeListNode* Node = AParent;
    if (FShowLayoutItems)
        Node = AddNode(AParent, AItem, TOVIXSEDesignDesktopHelper::GetDisplayName(AItem), ImageIndexOf(AItem));
    if (auto* Item = dynamic_cast<TVOZLayoutCustomItem*>(AItem))
        for (Integer I = 0; I < Item->GetCount(); ++I)
            AddItem(Item->GetItem(I), Node);
    if (FShowControls)
        if (const auto Container = zoGetInterface<IVOZControlContainer>(AItem))
            AddControls(Container->GetControls(), Node);
}

void TOVIXSEDesignDesktopStructureBuilder::AddControls(TVOZControls* AControls, TZOLTreeListNode* AParent)
{
    for (Integer I = 0; I < AControls->Count(); ++I) {
        TVOZControl* Control = AControls->GetItem(I);
        if (IsDestroying(Control)) continue;
        const auto Container = zoGetInterface<IVOZControlContainer>(Control);
        TZOLTreeListNode* Node =
            AddNode(AParent, Control, TOVIXSEDesignDesktopHelper::GetDisplayName(Control), Container ? 7 : 1);
        // Containers nest, so a container's controls are added below it to any depth.
        if (Container) AddControls(Container->GetControls(), Node);
    }
}

void TOVIXSEDesignDesktopStructureBuilder::Filter(const UnicodeString& ASearchText)
{
    if (ASearchText.empty()) return;
    const std::unique_ptr<TZOLSearchString> Search(TZOLSearchString::CreateWithValue(ASearchText, true));
    const std::function<void(TZOLTreeListNode*)> Walk = [&](TZOLTreeListNode* AParent) {
        // Runs backwards because deleting a node shifts the indexes of those after it.
        for (Integer I = AParent->GetChildrenCount() - 1; I >= 0; --I) {
            TZOLTreeListNode* Node = AParent->GetChild(I);
            // Children are filtered first. A parent with a surviving child is kept and opened even
            // if its own text does not match; one that has lost all its children is judged by its
            // text like a leaf. If only one of two buttons on a panel matches, the panel and that
            // button remain.
            Walk(Node);
            if (Node->GetChildrenCount() > 0)
                Node->SetExpanded(true);
            else if (!Search->Compare(Node->GetValue(0)))
                delete Node;
        }
    };
    Walk(FTree->RootNode());
    // Keeps Build from collapsing the nodes that were just opened to show the matches.
    FExpanded.clear();
}

// ---- TOVIXSEDesignDesktopStructureState ----

std::vector<void*> TOVIXSEDesignDesktopStructureState::Save(TZOLTreeList* ATree)
{
    // Entry 0 is always the focused object, possibly null; the expanded ones follow. Restore
    // relies on this order.
    std::vector<void*> List{ATree->FocusedNodeData()};
    TZOLTreeListNodeList* Visible = ATree->AbsoluteVisibleNodes();
    for (Integer I = 0; I < Visible->Count(); ++I)
        if (Visible->Items(I)->Expanded()) List.push_back(Visible->Items(I)->Data);
    return List;
}

void TOVIXSEDesignDesktopStructureState::Restore(TZOLTreeList* ATree, const std::vector<void*>& AList)
{
    if (AList.empty()) return;
    TZOLTreeListSubClass* Engine = ATree->SubClass();
    Engine->BeginUpdate();
    // Everything is collapsed first, so only the saved nodes end up open.
    ATree->RootNode()->ExpandCollapseChildren(false, true);
    // Starts at 1 to pass over the focus entry. Objects no longer in the tree are skipped.
    for (size_t I = 1; I < AList.size(); ++I)
        if (TZOLTreeListNode* Node = ATree->RootNode()->FindByData(AList[I], true)) Node->SetExpanded(true);
    ATree->SetFocusedNodeData(AList[0]);
    Engine->EndUpdate();
}
