/*
 * Checks the editor for custom context menus, which takes the items out of the menu into a tree
 * list while it is open and hands them back on applying, on reverting and for the time of a trial
 * popup. The fixture builds a menu with nested items, bindings and a link, and keeps its shape as
 * text in Before. Two Tree overloads turn the menu and the tree list into indented text, so a
 * whole structure is compared in one expectation. The menu and the skin its items are bound to
 * belong to the fixture and must outlive the dialog.
 */
#include "OVIXSE.Dialogs.CustomContextMenuEditor.h"

#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSEBindingsTestSkin.h"
#include "TestModal.h"
#include "TestZOLControls.h"

#include "VOZ.Manager.h"
#include "VOZ.Providers.ContextMenu.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.TreeList.Options.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.ObjectInspector.h"

#include "UI.Actions.h"
#include "UI.Input.h"

#include <memory>
#include <string>

namespace {

// Names and classes of the tree, indented by depth.
std::string Tree(TMenuItem* AParent, const std::string& AIndent = {})
{
    // Walks depth first and adds two spaces per level; a parent without children gives an empty
    // string, which ends the recursion.
    std::string Result;
    for (Integer I = 0; I < AParent->Count(); ++I) {
        TMenuItem* Item = AParent->Items(I);
        Result += AIndent + UTF8Encode(Item->Name()) + (dynamic_cast<TZOLMenuItemLink*>(Item) ? " (link)" : "") + "\n";
        Result += Tree(Item, AIndent + "  ");
    }
    return Result;
}

// Reads the text shown in the first column, so the item that the menu overload lists as "miPlay"
// appears here as "Play". Results of the two overloads are therefore not comparable with each
// other.
std::string Tree(TZOLTreeListNode* AParent, const std::string& AIndent = {})
{
    std::string Result;
    for (Integer I = 0; I < AParent->GetChildrenCount(); ++I) {
        TZOLTreeListNode* Node = AParent->GetChild(I);
        Result += AIndent + UTF8Encode(Node->GetValue(0)) + "\n";
        Result += Tree(Node, AIndent + "  ");
    }
    return Result;
}

class ContextMenuEditor : public TModalTest
{
protected:
    using TDialog = TOVIXSECustomContextMenuEditorDialog;
    void SetUp() override
    {
        TModalTest::SetUp();
        // The skin comes first, because the items below are bound to its player and text objects.
        Skin = std::make_unique<TTestBindingsSkin>();
        Menu.reset(TVOZCustomContextMenu::Create(nullptr));
        Menu->SetName(u"pmCustom");
        Menu->SetHint(u"The hint");
        // "miPlay" bound to prvPlayer.Play; a sub-menu "miMore" with "miTitle" and a link; "miQuit" without
        // a caption.
        TVOZCustomContextMenuItem* Play = Menu->NewMenuItem();
        Play->SetName(u"miPlay");
        Play->SetCaption(u"Play");
        Play->Bindings()->AddLink(Skin->Player.get(), u"Play", u"Action");
        TVOZCustomContextMenuItem* More = Menu->NewMenuItem();
        More->SetName(u"miMore");
        More->SetCaption(u"More");
        TVOZCustomContextMenuItem* Title = Menu->NewMenuItem(More);
        // This item has no caption either, so the tree shows its name.
        Title->SetName(u"miTitle");
        Title->Bindings()->AddLink(Skin->Text.get(), u"Title", u"DisplayValue");
        Menu->NewMenuItemLink(More)->SetName(u"miLink");
        Menu->NewMenuItem()->SetName(u"miQuit");
        // Taken before a dialog has touched the menu: "miPlay", "miMore" with "miTitle" and
        // "miLink (link)" below it, then "miQuit".
        Before = Tree(Menu->Items());
    }
    void TearDown() override
    {
        // Users go before what they use: the dialog holds the menu's items, and the items'
        // bindings refer to objects of the skin.
        Dialog.reset();
        Menu.reset();
        Skin.reset();
        VOZManagerFree();
        TModalTest::TearDown();
    }
    TDialog* Open()
    {
        Dialog.reset(TDialog::Create(HWND(nullptr)));
        Dialog->Load(Menu.get());
        Dialog->Show();
        PumpMessages();
        return Dialog.get();
    }
    // Follows child indexes down from the root: {1, 1} is the second child of the second top-level
    // node, "miLink". The path is resolved anew on each call, so after a move it may name another
    // node.
    TZOLTreeListNode* Node(std::initializer_list<Integer> APath) const
    {
        TZOLTreeListNode* Result = Dialog->tvStructure->RootNode();
        for (Integer I : APath) Result = Result->GetChild(I);
        return Result;
    }

    std::unique_ptr<TTestBindingsSkin> Skin;
    std::unique_ptr<TVOZCustomContextMenu> Menu;
    std::unique_ptr<TDialog> Dialog;
    std::string Before;
};

TEST_F(ContextMenuEditor, TheTreeHoldsTheItemsWhileTheDialogIsOpen)
{
    // With neither a name nor a caption, the item has to show up as "<TMenuItem>".
    Menu->NewMenuItem()->SetName(u"");
    Open();
    WriteControlPng("context_menu_editor", Null, Dialog.get());
    // The items have been moved, not copied, so the menu is empty as long as the tree holds them.
    EXPECT_EQ(Menu->Items()->Count(), 0);
    EXPECT_EQ(Tree(Dialog->tvStructure->RootNode()), "Play\nMore\n  miTitle\n  miLink\nmiQuit\n<TMenuItem>\n");
    EXPECT_EQ(Dialog->Caption(), u"Context Menu Editor - pmCustom");
    EXPECT_EQ(Node({1, 1})->ImageIndex(), TDialog::GlyphLink);
    EXPECT_EQ(Node({0})->ImageIndex(), TDialog::GlyphItem);
    EXPECT_EQ(Dialog->tvStructure->OptionsView()->Nodes()->Images(), Dialog->ilImages);
    EXPECT_EQ(Dialog->ilImages->Count(), 3) << "item, separator, link";
    EXPECT_TRUE(Node({1})->Expanded());
    EXPECT_TRUE(Dialog->btnTest->Enabled());

    // The inspector shows the focused item's own properties only.
    Dialog->tvStructure->SetFocusedNode(Node({0}));
    // A node's Data is the menu item itself, which is why it can be compared with the inspected
    // object and passed to IsInspected.
    EXPECT_EQ(Dialog->tvObjectInspector->InspectedObject(), Node({0})->Data);
    for (const char16_t* Name : {u"Caption", u"Bindings", u"OnClick", u"RadioItem"})
        EXPECT_TRUE(TDialog::IsInspected(static_cast<TObject*>(Node({0})->Data), Name)) << UTF8Encode(Name);
    EXPECT_FALSE(TDialog::IsInspected(static_cast<TObject*>(Node({0})->Data), u"Link"));
    EXPECT_TRUE(TDialog::IsInspected(static_cast<TObject*>(Node({1, 1})->Data), u"Link"));
    EXPECT_FALSE(TDialog::IsInspected(static_cast<TObject*>(Node({1, 1})->Data), u"Caption"));
}

TEST_F(ContextMenuEditor, CancelAfterDeletesRestoresNamesAndBindings)
{
    Open();
    Dialog->tvStructure->SetFocusedNode(Node({1}));
    // Both nodes are selected, and removing "More" takes its two children along, so "miQuit" alone
    // remains.
    Node({0})->SetSelected(true);
    Node({1})->SetSelected(true);
    Dialog->acRemove->Execute();
    EXPECT_EQ(Tree(Dialog->tvStructure->RootNode()), "miQuit\n");
    // An item added during the session must be gone after Revert, just as the removed ones must be
    // back.
    Dialog->AddItem(false, false);
    Dialog->Revert();
    EXPECT_EQ(Tree(Menu->Items()), Before);
    auto* Play = dynamic_cast<TVOZCustomContextMenuItem*>(Menu->Items()->Items(0));
    ASSERT_NE(Play, nullptr);
    EXPECT_EQ(Play->Caption(), u"Play");
    ASSERT_EQ(Play->Bindings()->LinkCount(), 1);
    // The restored binding has to point to the very same player object, not merely to one of the
    // same name.
    EXPECT_EQ(Play->Bindings()->Links(0)->Source(), Skin->Player.get());
    EXPECT_EQ(Menu->Hint(), u"The hint");
}

TEST_F(ContextMenuEditor, LinkItemsTakeNoChildren)
{
    Open();
    Dialog->tvStructure->SetFocusedNode(Node({1, 1}));
    EXPECT_FALSE(Dialog->acAddSubItem->Enabled());
    EXPECT_FALSE(Dialog->acAddSubItemLink->Enabled());
    EXPECT_TRUE(Dialog->acAddItem->Enabled());
    // The handler is called directly, without a real drag. Allowed starts as true, so a false
    // result can come only from the handler.
    bool Allowed = true;
    Dialog->tvStructure->GetOnDragSortingNodeOver()(Dialog->tvStructure, Node({1, 1}),
                                                    TZOLTreeListDropTargetInsertMode::dtimInto, Allowed);
    EXPECT_FALSE(Allowed);
    Allowed = true;
    Dialog->tvStructure->GetOnDragSortingNodeOver()(Dialog->tvStructure, Node({1, 1}),
                                                    TZOLTreeListDropTargetInsertMode::dtimAfter, Allowed);
    EXPECT_TRUE(Allowed);
    // An item takes a sub-item; a plain add goes beside the focused node.
    Dialog->tvStructure->SetFocusedNode(Node({0}));
    EXPECT_TRUE(Dialog->acAddSubItem->Enabled());
    Dialog->acAddSubItem->Execute();
    EXPECT_EQ(Node({0})->GetChildrenCount(), 1);
    // The second child shows that the focus has moved to the new sub-item: the link is added
    // beside the focused node, and that now lies under "Play".
    Dialog->acAddLink->Execute();
    EXPECT_EQ(Node({0})->GetChildrenCount(), 2);
    EXPECT_EQ(Node({0, 1})->ImageIndex(), TDialog::GlyphLink);
}

TEST_F(ContextMenuEditor, OKKeepsTheTreesOrderAndNesting)
{
    Open();
    // "miTitle" to the top level, first; "miQuit" into "miMore".
    Node({1, 0})->SetParent(Dialog->tvStructure->RootNode());
    // The moved node lands last, giving Play, More, miQuit, miTitle, so it is found at index 3.
    // Once it is first, the order is miTitle, Play, More, miQuit, and {3} and {2} on the next line
    // mean "miQuit" and "miMore".
    Node({3})->SetIndex(0);
    Node({3})->SetParent(Node({2}));
    Dialog->Apply();
    // The dialog is destroyed before the check, so the applied structure must not depend on it or
    // be undone by its destruction.
    Dialog.reset();
    EXPECT_EQ(Tree(Menu->Items()), "miTitle\nmiPlay\nmiMore\n  miLink (link)\n  miQuit\n");
}

TEST_F(ContextMenuEditor, TestingTwiceShowsTheSameMenuAndAnEmptyMenuCannotBeTested)
{
    std::vector<std::string> Shown;
    // Runs while the popup is open, the moment at which the items are back in the menu. Escape
    // then closes the popup so that TestMenu can return.
    const auto ReadPopup = [&] {
        Shown.push_back(Tree(Menu->Items()));
        Inject(VK_ESCAPE);
    };
    const bool Ok = RunModal(
        {
            [&] { ModalDialog<TDialog>()->TestMenu(); },
            ReadPopup,
            [&] {
                EXPECT_EQ(Menu->Items()->Count(), 0) << "the items are back in the tree";
                ModalDialog<TDialog>()->TestMenu();
            },
            ReadPopup,
            [&] {
                TDialog* D = ModalDialog<TDialog>();
                // Deletes the nodes directly rather than through an action, so UpdateActions is
                // called to bring the button's state up to date.
                D->tvStructure->RootNode()->DeleteChildren();
                D->UpdateActions();
                EXPECT_FALSE(D->btnTest->Enabled());
                Inject(VK_ESCAPE);
            },
        },
        // Through the editor's dialog slot.
        [&] { return OVIXSEDialogs().ContextMenu(nullptr, Menu.get()); });
    EXPECT_FALSE(Ok);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0], Before);
    EXPECT_EQ(Shown[1], Before);
    // Holds even though the tree was emptied just before: deleting nodes does not lose the items
    // that Cancel has to put back.
    EXPECT_EQ(Tree(Menu->Items()), Before) << "Cancel restores";
}

} // namespace
