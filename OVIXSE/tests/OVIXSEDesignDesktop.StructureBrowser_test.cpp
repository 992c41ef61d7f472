/*
 * Checks the tree that mirrors the structure of the active form, together with its search box. The
 * desktop is linked to both controls and rebuilds the nodes when the form, the view kinds, the
 * search text or an object changes; focus and check marks in the tree act back on the desktop and
 * its objects. Shape() turns the tree into text lines, so whole structures can be compared at
 * once. A last test checks the image numbers of the layout classes without a desktop.
 */
#include "OVIXSEDesignDesktop.StructureBrowser.h"

#include "DesignDesktopTest.h"

#include "VOZ.Controls.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Layout.DockSite.h"
#include "VOZ.Layout.SplitView.h"
#include "VOZ.Layout.Views.h"

#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TreeList.h"

#include <gtest/gtest.h>

namespace {

// "Main": a texture "Header" above a container "Panel" holding the controls "Play" and "Stop".
class StructureBrowser : public DesignDesktop
{
protected:
    // The search box and tree are linked before the form is activated, so the activation is what
    // fills the tree.
    void SetUp() override
    {
        DesignDesktop::SetUp();
        Tree = TZOLTreeList::Create(Host.get());
        Tree->SetParent(Host.get());
        Search = TZOLSearchEdit::Create(Host.get());
        Search->SetParent(Host.get());
        Main = NewForm(u"Main");
        Desktop->SetStructureBrowserSearchBox(Search);
        Desktop->SetStructureBrowser(Tree);
        Desktop->SetActiveForm(Main);
    }
    // The form's name is put in front of each object's name, giving "MainPlay" or "OtherPlay", so
    // a lookup by text cannot confuse two forms. The header is added before the panel, which makes
    // the panel layout item 1.
    TVOZForm* NewForm(const UnicodeString& AName)
    {
        TVOZForm* Form = NewSkinForm(AName, 300, 200, TAlphaColor(0xFF406080u));
        delete Form->Layout()->GetItem(0);
        auto* Header = TVOZLayoutTexture::Create();
        Header->SetName(AName + u"Header");
        Header->SetAlignment(TVOZLayoutAlignment::laTop);
        Header->SetParent(Form->Layout());
        auto* Panel = TVOZLayoutContainer::Create();
        Panel->SetName(AName + u"Panel");
        Panel->SetAlignment(TVOZLayoutAlignment::laClient);
        Panel->SetParent(Form->Layout());
        for (const char16_t* Name : {u"Play", u"Stop"}) {
            TVOZControl* Control = TVOZControl::Create(VOZManager());
            Control->SetName(AName + Name);
            Control->SetParent(Panel);
        }
        return Form;
    }
    // The tree as "text:image" lines indented by level, "+" for an expanded node.
    [[nodiscard]] std::vector<std::string> Shape() const
    {
        std::vector<std::string> Lines;
        // Calls itself for the children, hence the std::function taken by reference. It descends
        // into collapsed nodes too, so a line in the result says that a node exists, not that it
        // can be seen.
        const std::function<void(TZOLTreeListNode*, Integer)> Walk = [&](TZOLTreeListNode* ANode, Integer ALevel) {
            for (Integer I = 0; I < ANode->GetChildrenCount(); ++I) {
                TZOLTreeListNode* Child = ANode->GetChild(I);
                Lines.push_back(std::string(size_t(ALevel), ' ') + UTF8Encode(Child->GetValue(0)) + ":" +
                                std::to_string(Child->ImageIndex()) + (Child->Expanded() ? "+" : ""));
                Walk(Child, ALevel + 1);
            }
        };
        Walk(Tree->RootNode(), 0);
        return Lines;
    }
    [[nodiscard]] TZOLTreeListNode* Node(const UnicodeString& AText) const
    {
        // Searches the whole tree afresh on each call, so tests ask again after a rebuild rather
        // than keep a node pointer.
        return Tree->RootNode()->FindByText(AText, 0, true);
    }

    TZOLTreeList* Tree = nullptr;
    TZOLSearchEdit* Search = nullptr;
    TVOZForm* Main = nullptr;
};

using TLines = std::vector<std::string>;

TEST_F(StructureBrowser, TheViewKindsDecideWhatTheTreeShows)
{
    // Expanded up front because the lines compared below include the "+" mark. It also shows that
    // the state survives a change of the view kinds.
    for (TZOLTreeListNode* N : {Node(u"Main"), Node(u"MainPanel")})
        N->SetExpanded(true);
    Desktop->SetStructureViewKinds({TOVIXSEDesignDesktopStructureViewKind::svkLayoutItems,
                                    TOVIXSEDesignDesktopStructureViewKind::svkControls});
    EXPECT_EQ(Shape(), (TLines{"Main:0+", " MainHeader:3", " MainPanel:4+", "  MainPlay:1", "  MainStop:1"}));
    EXPECT_FALSE(Node(u"Main")->CheckEnabled()) << "the form has no check box";
    EXPECT_TRUE(Node(u"MainPlay")->CheckEnabled());
    Desktop->SetStructureViewKinds({TOVIXSEDesignDesktopStructureViewKind::svkControls});
    EXPECT_EQ(Shape(), (TLines{"Main:0+", " MainPlay:1", " MainStop:1"})) << "controls under the form";
    Desktop->SetStructureViewKinds({TOVIXSEDesignDesktopStructureViewKind::svkLayoutItems});
    EXPECT_EQ(Shape(), (TLines{"Main:0+", " MainHeader:3", " MainPanel:4"})) << "containers without controls";
}

TEST_F(StructureBrowser, ASearchKeepsTheHitsAndTheirAncestorsExpanded)
{
    // The lower-case text finds "MainStop", so the match ignores case and may lie anywhere in the
    // name.
    Search->SetText(u"stop");
    Wait(1000);
    // Nothing in this test expands a node; the panel and the form are open because a hit lies
    // beneath them.
    EXPECT_EQ(Shape(), (TLines{"Main:0+", " MainPanel:4+", "  MainStop:1"}));
    Search->SetText(u"");
    Wait(1000);
    // The emptied search brings back all five nodes: form, header, panel and two controls.
    EXPECT_EQ(Shape().size(), 5u);
}

TEST_F(StructureBrowser, TheTreeAndTheSelectionFollowEachOther)
{
    Integer Changes = 0;
    struct TCounter
    {
        Integer* Count;
        void Changed(TObject*) { ++*Count; }
    } Counter{&Changes};
    Desktop->OnSelectionChanged = TNotifyEvent(&Counter, &TCounter::Changed);
    // The casts and indexes rest on the order in NewForm: item 1 is the panel, and its first
    // control is Play.
    auto* Panel = static_cast<TVOZLayoutContainer*>(Main->Layout()->GetItem(1));
    TVOZControl* Play = Panel->Controls()->GetItem(0);
    Tree->SetFocusedNode(Node(u"MainPlay"));
    EXPECT_EQ(Desktop->SelectedObject(), Play);
    // Moving the focus in the tree must report one change, even though the selection in turn sets
    // the focus.
    EXPECT_EQ(Changes, 1);
    Desktop->SetSelectedObject(Panel);
    EXPECT_EQ(Tree->FocusedNodeData(), Panel) << "the selection moves the focus";
    Desktop->SetSelectedObject(Play);
    // The two selections above raise the event as well, so the count starts again before the
    // rebuild.
    Changes = 0;
    // A rebuild keeps the focus and fires no selection change.
    TVOZDesigner::NotifyObjectChanged(Panel);
    EXPECT_EQ(Tree->FocusedNodeData(), Play);
    EXPECT_EQ(Changes, 0);
    // Unchecking a node hides its object; a rename renames the node.
    Node(u"MainPlay")->SetChecked(false);
    EXPECT_FALSE(Play->Visible());
    Play->SetName(u"Pause");
    EXPECT_NE(Node(u"Pause"), nullptr);
    // F3 goes to the search box.
    Tree->SetFocus();
    Press(VK_F3);
    EXPECT_TRUE(Search->Focused());
}

TEST_F(StructureBrowser, SwitchingFormsAndBackRestoresTheExpandedNodes)
{
    TVOZForm* Other = NewForm(u"Other");
    TTestSkinForm* Child = NewScene(u"Child");
    // A child scene with a master gets no tab of its own here, which is why it shows up as a
    // second root beside Main.
    Child->SetMasterForm(Main);
    Desktop->UpdateTabs();
    Desktop->SetActiveForm(Main);
    Desktop->SetStructureViewKinds({TOVIXSEDesignDesktopStructureViewKind::svkLayoutItems});
    EXPECT_EQ(Shape(), (TLines{"Main:0", " MainHeader:3", " MainPanel:4", "Child:0"})) << "the child scene without a tab is a further root";
    Desktop->SetStructureViewKinds({TOVIXSEDesignDesktopStructureViewKind::svkLayoutItems,
                                    TOVIXSEDesignDesktopStructureViewKind::svkControls});
    Node(u"Main")->SetExpanded(true);
    Node(u"MainPanel")->SetExpanded(true);
    // Expansion and focus are set before leaving for the other form, as both have to be back after
    // the return.
    Tree->SetFocusedNode(Node(u"MainStop"));
    Desktop->SetActiveForm(Other);
    EXPECT_EQ(Shape().front(), "Other:0");
    Desktop->SetActiveForm(Main);
    EXPECT_EQ(Shape(), (TLines{"Main:0+", " MainHeader:3", " MainPanel:4+", "  MainPlay:1", "  MainStop:1", "Child:0"}));
    EXPECT_EQ(Tree->FocusedNode(), Node(u"MainStop"));
}

TEST(StructureBuilder, ImagesFollowTheFirstMatchingClass)
{
    // A smart pointer to the common base holds each item, so the builder has to judge by the
    // actual class of the object.
    const std::unique_ptr<TVOZLayoutCustomItem> Items[] = {
        std::unique_ptr<TVOZLayoutCustomItem>(TVOZLayoutScrollView::Create()),
        std::unique_ptr<TVOZLayoutCustomItem>(TVOZLayoutSplitView::Create()),
        std::unique_ptr<TVOZLayoutCustomItem>(TVOZLayoutContainer::Create()),
        std::unique_ptr<TVOZLayoutCustomItem>(TVOZLayoutDockSite::Create()),
        std::unique_ptr<TVOZLayoutCustomItem>(TVOZLayoutTabbedGroup::Create()),
        std::unique_ptr<TVOZLayoutCustomItem>(TVOZLayoutTexture::Create()),
        std::unique_ptr<TVOZLayoutCustomItem>(TVOZLayoutRootView::Create()),
        std::unique_ptr<TVOZLayoutCustomItem>(TVOZLayoutItem::Create()),
    };
    // Matched to Items by position, so a new class needs an entry at the same place in both. The
    // root view gets the container's 4, and the plain item gets 2.
    const Integer Expected[] = {10, 9, 4, 6, 5, 3, 4, 2};
    for (size_t I = 0; I < std::size(Items); ++I)
        EXPECT_EQ(TOVIXSEDesignDesktopStructureBuilder::ImageIndexOf(Items[I].get()), Expected[I])
            << UTF8Encode(Items[I]->ClassName());
    VOZManagerFree();
}

} // namespace
