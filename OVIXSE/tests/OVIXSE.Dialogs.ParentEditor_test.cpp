/*
 * Tests the dialog that moves an object to another parent. The fixture builds two forms with
 * nested controls and layout items, and the steps read the dialog's tree as indented text, focus a
 * node by its caption and close the dialog. The tree depends on the object: a control is offered
 * containers, a layout item is offered layout items, and neither is offered a place inside itself.
 * The parent changes only when the dialog is accepted.
 */
#include "OVIXSE.Dialogs.ParentEditor.h"

#include "EditorDialogsTest.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "VOZ.Controls.Panel.h"
#include "VOZ.Layout.Container.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.TreeList.h"

#include <string>
#include <vector>

namespace {

// Main: MainClient > Panel > Button, and a texture holding the container Side; Other: OtherClient.
class ChangeParentDialog : public TEditorDialogTest
{
protected:
    using TDialog = TOVIXSEParentEditorForm;
    void SetUp() override
    {
        TEditorDialogTest::SetUp();
        TVOZScene* Main = NewOwnForm(u"Main");
        NewOwnForm(u"Other");
        // The names given here are the captions that Tree(), Focused() and Focus() work with.
        Panel = NewControl<TVOZPanel>(ClientOf(Main), {}, {100, 50});
        Panel->SetName(u"Panel");
        Button = NewControl(Panel, {}, {10, 10});
        Button->SetName(u"Button");
        Texture = TVOZLayoutTexture::Create();
        Texture->SetName(u"Tex");
        Texture->SetParent(Main->Layout());
        Side = TVOZLayoutContainer::Create();
        Side->SetName(u"Side");
        Side->SetParent(Texture);
    }
    static TDialog* Dialog() { return ModalDialog<TDialog>(); }
    // The tree as indented captions, roots marked with "*" when they carry no object.
    static std::vector<std::string> Tree(TDialog* ADialog)
    {
        std::vector<std::string> Result;
        // A lambda cannot call itself by name, so it is passed to itself as ASelf. The walk lists
        // a node before its children and adds one space for each level, so "  Panel" lies two
        // levels below its root. The tree's hidden root node is not listed.
        const auto Walk = [&](auto& ASelf, TZOLTreeListNode* ANode, const std::string& AIndent) -> void {
            for (Integer I = 0; I < ANode->GetChildrenCount(); ++I) {
                TZOLTreeListNode* Child = ANode->GetChild(I);
                Result.push_back(AIndent + (Child->Data ? "" : "*") + UTF8Encode(Child->GetValue(0)));
                ASelf(ASelf, Child, AIndent + " ");
            }
        };
        Walk(Walk, ADialog->tvParents->RootNode(), "");
        return Result;
    }
    static std::string Focused(TDialog* ADialog)
    {
        TZOLTreeListNode* Node = ADialog->tvParents->FocusedNode();
        // Gives a readable text when nothing has the focus, so a failed comparison shows that
        // instead of reading through a null pointer.
        return Node ? UTF8Encode(Node->GetValue(0)) : "<none>";
    }
    static void Focus(TDialog* ADialog, const UnicodeString& ACaption)
    {
        // Finds a node by its caption alone, so it suits unique captions. "<TVOZFormLayout>"
        // appears once under each form and would be ambiguous.
        ADialog->tvParents->SetFocusedNode(ADialog->tvParents->RootNode()->FindByText(ACaption, 0, true));
    }

    // SetUp makes these objects anew for each test; the fixture only keeps pointers and does not
    // delete them.
    TVOZPanel* Panel = nullptr;
    TVOZControl* Button = nullptr;
    TVOZLayoutTexture* Texture = nullptr;
    TVOZLayoutContainer* Side = nullptr;
};

TEST_F(ChangeParentDialog, AControlIsOfferedOnlyTheContainersThatTakeItWithItsParentFocused)
{
    const bool Ok =
        RunModal({[&] {
                     TDialog* D = Dialog();
                     ASSERT_NE(D, nullptr);
                     PumpMessages();
                     WriteControlPng("change_parent_dialog", Null, D);
                     // The layout roots and the texture take no controls; their children are
                     // still walked.
                     EXPECT_EQ(Tree(D), (std::vector<std::string>{"*Main", " MainClient", "  Panel", " Side",
                                                                  "*Other", " OtherClient"}));
                     EXPECT_EQ(Focused(D), "Panel");
                     EXPECT_TRUE(D->btnOk->Enabled());
                     Focus(D, u"Other");
                     EXPECT_FALSE(D->btnOk->Enabled()) << "a form's root carries no object";
                     // With OK disabled, Return must not close the dialog; the next check finds
                     // the same form still open.
                     Press(VK_RETURN);
                     EXPECT_EQ(Dialog(), D);
                     Focus(D, u"Side");
                     EXPECT_TRUE(D->btnOk->Enabled());
                     Inject(VK_RETURN);
                 }},
                 [&] { return TDialog::Execute(nullptr, Button); });
    EXPECT_TRUE(Ok);
    EXPECT_EQ(Button->Parent(), Side);
}

TEST_F(ChangeParentDialog, AContainerIsNeverOfferedItselfOrWhatItHolds)
{
    // Gives Panel a container of its own. Moving Panel into Inner would make a cycle, so both must
    // be missing from the tree.
    NewControl<TVOZPanel>(Panel, {}, {20, 20})->SetName(u"Inner");
    (void)RunModal({[&] {
                       EXPECT_EQ(Tree(Dialog()), (std::vector<std::string>{"*Main", " MainClient", " Side",
                                                                           "*Other", " OtherClient"}));
                       EXPECT_EQ(Focused(Dialog()), "MainClient");
                       Dialog()->SetModalResult(mrCancel);
                   }},
                   [&] { return TDialog::Execute(nullptr, Panel); });
    // Main was created first in SetUp, so it is form 0.
    EXPECT_EQ(Panel->Parent(), ClientOf(static_cast<TVOZScene*>(VOZManager()->Forms()->GetItem(0))));
}

TEST_F(ChangeParentDialog, ALayoutItemIsOfferedTheLayoutItemsThatMayHoldIt)
{
    const bool Ok = RunModal({[&] {
                                 TDialog* D = Dialog();
                                 // Panel is missing because it is a control and not a layout item,
                                 // and Side because it is the object being moved. An unnamed
                                 // layout shows its class name in angle brackets.
                                 EXPECT_EQ(Tree(D), (std::vector<std::string>{
                                                        "*Main", " <TVOZFormLayout>", "  MainClient", "  Tex",
                                                        "*Other", " <TVOZFormLayout>", "  OtherClient"}));
                                 EXPECT_EQ(Focused(D), "Tex");
                                 // The target lies in the other form, so the move also crosses
                                 // from one form to another.
                                 Focus(D, u"OtherClient");
                                 Click(D->btnOk);
                             }},
                             [&] { return TDialog::Execute(nullptr, Side); });
    EXPECT_TRUE(Ok);
    EXPECT_EQ(Side->Parent()->Name(), u"OtherClient");
}

TEST_F(ChangeParentDialog, CancelOrAnObjectWithoutParentChangesNothing)
{
    // The new parent is focused in one step and the dialog cancelled in the next, so a real choice
    // is thrown away.
    EXPECT_FALSE(RunModal({[&] { Focus(Dialog(), u"Side"); }, [&] { Click(Dialog()->btnCancel); }},
                          [&] { return OVIXSEDialogs().ChangeParent(nullptr, Button); }));
    EXPECT_EQ(Button->Parent(), Panel);
    // Runs without a script, so the call must return before it opens a dialog: nothing here would
    // close one.
    EXPECT_FALSE(TDialog::Execute(nullptr, VOZManager()->Forms()->GetItem(0))) << "a form is no child";
}

} // namespace
