/*
 * Runs the dialog that lists, creates, deletes, reorders and edits the program's own forms. Steps
 * are played while Execute is blocking, and several open a second dialog on top, so a step that
 * follows works on that dialog and a later one returns to the list. Unlike a dialog that collects
 * edits until OK, this one changes the forms as it goes. The tests therefore compare both the rows
 * and the manager's form list, along with the links from forms to their masters.
 */
#include "OVIXSE.Dialogs.FormsEditor.h"

#include "EditorDialogsTest.h"

#include "OVIXSE.Dialogs.EditName.h"
#include "OVIXSE.Dialogs.PlacementEditor.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"

#include "UI.Actions.h"

#include <string>
#include <vector>

namespace {

// Notes the names of the components it watches as they are freed.
class TFreeLog final : public TComponent
{
    RTL_CLASS_INLINE(TFreeLog, TComponent)
public:
    explicit TFreeLog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    std::vector<std::string> Names;

protected:
    // Runs for a component that registered this log through FreeNotification. The name is copied
    // here because the component is gone afterwards.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove) Names.push_back(UTF8Encode(AComponent->Name()));
    }
};

// The forms Main, A (with the dependant B), the built-in form Builtin, B and C.
class FormsDialog : public TEditorDialogTest
{
protected:
    using TDialog = TOVIXSEFormsEditorDialog;
    void SetUp() override
    {
        TEditorDialogTest::SetUp();
        Main = NewOwnForm(u"Main");
        A = NewOwnForm(u"A");
        Builtin = NewBuiltInForm(u"Builtin");
        B = NewOwnForm(u"B");
        C = NewOwnForm(u"C");
        // Puts B under A, so that deleting A leaves a form in need of a new master.
        B->SetMasterForm(A);
    }
    void TearDown() override
    {
        // The log goes first, so that it is no longer attached to a form when the base fixture is
        // taken down.
        Log.reset();
        TEditorDialogTest::TearDown();
    }
    void Run(std::vector<TModalScript::TStep> ASteps)
    {
        // Execute's outcome is of no interest here, so the wrapper reports a fixed true.
        RunModal(std::move(ASteps), [&] {
            TDialog::Execute(nullptr);
            return true;
        });
    }
    // Looked up by type, since it must also be found while a message, rename or placement dialog
    // is open above it.
    static TDialog* Dialog() { return Open<TDialog>(); }
    // A row reads as form and master, such as "B A", with "-" for a form that has no master.
    static std::vector<std::string> Rows(TDialog* ADialog)
    {
        std::vector<std::string> Result;
        TZOLTreeListNode* Root = ADialog->lvTable->RootNode();
        for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
            Result.push_back(
                UTF8Encode(Root->GetChild(I)->GetValue(0) + u" " + Root->GetChild(I)->GetValue(1)));
        return Result;
    }
    static TZOLTreeListNode* Row(TDialog* ADialog, const UnicodeString& AName)
    {
        return ADialog->lvTable->RootNode()->FindByText(AName, 0, false);
    }
    static std::vector<std::string> Names(TVOZFormList* AList)
    {
        std::vector<std::string> Result;
        for (Integer I = 0; I < AList->Count(); ++I)
            Result.push_back(UTF8Encode(AList->GetItem(I)->Name()));
        return Result;
    }

    TVOZScene* Main = nullptr;
    TVOZScene* A = nullptr;
    TVOZScene* Builtin = nullptr;
    TVOZScene* B = nullptr;
    TVOZScene* C = nullptr;
    std::unique_ptr<TFreeLog> Log{TFreeLog::Create()};
};

TEST_F(FormsDialog, ListsTheOwnFormsWithTheirMasters)
{
    Run({[&] {
        TDialog* D = Dialog();
        ASSERT_NE(D, nullptr);
        PumpMessages();
        WriteControlPng("forms_dialog", Null, D);
        // A and C were given no master by the fixture, yet they hang on Main. Builtin is left out.
        EXPECT_EQ(Rows(D), (std::vector<std::string>{"Main -", "A Main", "B A", "C Main"}));
        EXPECT_FALSE(D->acDelete->Enabled());
        EXPECT_EQ(D->btnDelete->Caption(), u"Delete");
        EXPECT_EQ(D->btnEdit->Caption(), u"Edit");
        // Focusing a row is enough to enable both actions, with no selection needed.
        D->lvTable->SetFocusedNode(Row(D, u"C"));
        EXPECT_TRUE(D->acEdit->Enabled());
        EXPECT_TRUE(D->acDelete->Enabled());
        D->SetModalResult(mrOk);
    }});
}

TEST_F(FormsDialog, DeletesTheSelectedFormsBottomUpAfterOneQuestion)
{
    // Registers the log with both forms, whose order of deletion is checked at the end.
    for (TVOZScene* Form : {A, C})
        Form->FreeNotification(Log.get());
    Run({[&] {
             TDialog* D = Dialog();
             D->lvTable->SetFocusedNode(Row(D, u"A"));
             Row(D, u"A")->SetSelected(true);
             Row(D, u"C")->SetSelected(true);
             // The key goes to the focused control, so the list has to have the focus first.
             D->lvTable->SetFocus();
             Inject(VK_DELETE);
         },
         [&] {
             // This step runs with the question open above the list, and the deletion waits for
             // its answer.
             ASSERT_NE(Open<TZOLMessageDialog>(), nullptr);
             EXPECT_EQ(Open<TZOLMessageDialog>()->Caption(), Dialog()->Caption());
             Answer(mrOk);
         },
         [&] {
             EXPECT_EQ(Open<TZOLMessageDialog>(), nullptr) << "one question only";
             EXPECT_EQ(Rows(Dialog()), (std::vector<std::string>{"Main -", "B Main"}));
             Dialog()->SetModalResult(mrOk);
         }});
    // C sits below A in the list, so going from the bottom up frees it first.
    EXPECT_EQ(Log->Names, (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(B->MasterForm(), Main) << "a deleted form's dependants take its master";
}

TEST_F(FormsDialog, DeclinedDeletionKeepsEveryForm)
{
    Run({[&] {
             TDialog* D = Dialog();
             D->lvTable->SetFocusedNode(Row(D, u"A"));
             Row(D, u"A")->SetSelected(true);
             // Takes the button's way to the same deletion, where the test above used the key.
             InjectClick(D->btnDelete);
         },
         [&] { Answer(mrCancel); },
         [&] {
             EXPECT_EQ(Rows(Dialog()).size(), 4u);
             Dialog()->SetModalResult(mrOk);
         }});
    // The manager still has all five, including Builtin, which the four rows do not show.
    EXPECT_EQ(Names(VOZManager()->Forms()), (std::vector<std::string>{"Main", "A", "Builtin", "B", "C"}));
}

TEST_F(FormsDialog, CreateProposesAUniqueNameThroughTheRenameDialog)
{
    // Takes the plain name, so the proposal has to move on to NewForm1.
    NewOwnForm(u"NewForm");
    Run({[&] { InjectClick(Dialog()->btnCreate); },
         [&] {
             auto* Rename = Open<TOVIXSEEditNameForm>();
             ASSERT_NE(Rename, nullptr);
             EXPECT_EQ(Rename->edName->Text(), u"NewForm1");
             Inject(VK_RETURN);
         },
         [&] {
             // The new form is added at the end and gets Main as its master without being asked.
             EXPECT_EQ(Rows(Dialog()).back(), "NewForm1 Main");
             Dialog()->SetModalResult(mrOk);
         }});
    EXPECT_NE(VOZManager()->Forms()->FindComponent(u"NewForm1", false), nullptr);
}

TEST_F(FormsDialog, ReorderingRewritesTheOwnPlacesAndTheDependants)
{
    // B is absent because it hangs on A, not directly on Main.
    EXPECT_EQ(Names(Main->DependentForms()), (std::vector<std::string>{"A", "C"}));
    Run({[&] {
        TDialog* D = Dialog();
        // From Main, A, B, C this gives C, Main, A, B, and moving Main to index 3 then gives C, A,
        // B, Main.
        Row(D, u"C")->SetIndex(0);
        Row(D, u"Main")->SetIndex(3);
        D->ApplyRowOrder();
        // Reads the rows anew from the forms, so the next check sees the stored order and not just
        // the moved rows.
        D->RefreshForms();
        EXPECT_EQ(Rows(D), (std::vector<std::string>{"C Main", "A Main", "B A", "Main -"}));
        D->SetModalResult(mrOk);
    }});
    // Builtin stays at index 2, and the own forms fill the places 0, 1, 3 and 4 in their new
    // order.
    EXPECT_EQ(Names(VOZManager()->Forms()), (std::vector<std::string>{"C", "A", "Builtin", "B", "Main"}))
        << "the built-in form keeps its place";
    // The master's list of dependants takes on the new order too, with C now before A.
    EXPECT_EQ(Names(Main->DependentForms()), (std::vector<std::string>{"C", "A"}));
}

TEST_F(FormsDialog, EditRunsThePlacementEditorOfTheFocusedForm)
{
    Run({[&] {
             TDialog* D = Dialog();
             D->lvTable->SetFocusedNode(Row(D, u"B"));
             Row(D, u"B")->SetSelected(true);
             D->lvTable->SetFocus();
             // F2 starts the edit for the focused row, again with the focus moved to the list
             // beforehand.
             Inject(VK_F2);
         },
         [&] {
             auto* Placement = Open<TOVIXSEPlacementEditorForm>();
             ASSERT_NE(Placement, nullptr);
             // Shows that the editor was opened for B, the one form whose master is A.
             EXPECT_EQ(Placement->cbMaster->GetSelectedObject(), A);
             Placement->cbMaster->SetItemIndex(Placement->cbMaster->IndexOfObject(C));
             Inject(VK_RETURN);
         },
         [&] {
             // Index 2 is still B's row; only the master shown in it has changed.
             EXPECT_EQ(Rows(Dialog())[2], "B C");
             Dialog()->SetModalResult(mrOk);
         }});
    EXPECT_EQ(B->MasterForm(), C);
}

} // namespace
