/*
 * Runs the dialog that edits which forms a dock site allows and which of them is the default.
 * RunModal plays the steps while Execute is blocking, so a step works on the open dialog and the
 * site is examined once the call has returned. Checking rows feeds the choices for the default,
 * and the allowed list itself changes only when the dialog ends with OK. Small helpers turn rows
 * and choices into strings, so that one comparison covers content, order and check state.
 */
#include "OVIXSE.Dialogs.DockSiteEditor.h"

#include "EditorDialogsTest.h"

#include "VOZ.Layout.DockSite.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.TreeList.h"

#include <string>
#include <vector>

namespace {

// Sets up a site that allows A, Builtin and B, with B as the default, while Main and C stay
// outside the list. That leaves something to add, something to remove and one allowed form that
// the dialog does not show.
class DockSiteDialog : public TEditorDialogTest
{
protected:
    using TDialog = TOVIXSEDockSiteEditorDialog;
    void SetUp() override
    {
        TEditorDialogTest::SetUp();
        // The order in which the forms are created is the order the rows are expected in.
        TVOZScene* Main = NewOwnForm(u"Main");
        A = NewOwnForm(u"A");
        Builtin = NewBuiltInForm(u"Builtin");
        B = NewOwnForm(u"B");
        C = NewOwnForm(u"C");
        Site = TVOZLayoutDockSite::Create();
        Site->SetName(u"Site");
        Site->SetParent(Main->Layout());
        for (TVOZBaseForm* Form : std::initializer_list<TVOZBaseForm*>{A, Builtin, B})
            Site->AllowedForms()->Add(Form);
        Site->AllowedForms()->SetDefault(B);
    }
    static TDialog* Dialog() { return ModalDialog<TDialog>(); }
    // Gives a row as its check state and name, so an allowed A reads "+A" and an unchecked C reads
    // "-C".
    static std::vector<std::string> Rows(TDialog* ADialog)
    {
        std::vector<std::string> Result;
        TZOLTreeListNode* Root = ADialog->lvTable->RootNode();
        for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
            Result.push_back((Root->GetChild(I)->Checked() ? "+" : "-") +
                             UTF8Encode(Root->GetChild(I)->GetValue(0)));
        return Result;
    }
    // The first choice is an empty text that stands for no default.
    static std::vector<std::string> Choices(TDialog* ADialog)
    {
        std::vector<std::string> Result;
        for (Integer I = 0; I < ADialog->cbDefaultForm->Items()->Count(); ++I)
            Result.push_back(UTF8Encode(ADialog->cbDefaultForm->Items()->GetString(I)));
        return Result;
    }
    static TZOLTreeListNode* Row(TDialog* ADialog, const UnicodeString& AName)
    {
        return ADialog->lvTable->RootNode()->FindByText(AName, 0, false);
    }
    // Reads the site and not the dialog, so it shows what was really stored.
    std::vector<TVOZBaseForm*> Allowed() const
    {
        std::vector<TVOZBaseForm*> Result;
        for (Integer I = 0; I < Site->AllowedForms()->Count(); ++I)
            Result.push_back(Site->AllowedForms()->Items(I));
        return Result;
    }

    TVOZScene* A = nullptr;
    TVOZScene* Builtin = nullptr;
    TVOZScene* B = nullptr;
    TVOZScene* C = nullptr;
    TVOZLayoutDockSite* Site = nullptr;
};

TEST_F(DockSiteDialog, ListsOwnFormsAndUncheckingTheDefaultClearsIt)
{
    const bool Ok = RunModal({[&] {
                                 TDialog* D = Dialog();
                                 // A failed assert here leaves only this step; the test body goes
                                 // on after RunModal.
                                 ASSERT_NE(D, nullptr);
                                 PumpMessages();
                                 WriteControlPng("dock_site_dialog", Null, D);
                                 EXPECT_EQ(Rows(D), (std::vector<std::string>{"-Main", "+A", "+B", "-C"}))
                                     << "built-in forms are never listed";
                                 EXPECT_EQ(Choices(D), (std::vector<std::string>{"", "A", "B"}));
                                 EXPECT_EQ(D->cbDefaultForm->GetSelectedObject(), B);
                                 // With its row unchecked, B can no longer be chosen. The
                                 // selection becomes -1 and does not slide on to A, which has
                                 // moved no further than its place behind the empty entry.
                                 Row(D, u"B")->SetChecked(false);
                                 EXPECT_EQ(Choices(D), (std::vector<std::string>{"", "A"}));
                                 EXPECT_EQ(D->cbDefaultForm->ItemIndex(), -1);
                                 // C joins the choices at its place in the row order.
                                 Row(D, u"C")->SetChecked(true);
                                 EXPECT_EQ(Choices(D), (std::vector<std::string>{"", "A", "C"}));
                                 Click(D->btnOK);
                             }},
                             [&] { return TDialog::Execute(Site->AllowedForms()); });
    // The site started with A, Builtin and B. B was unchecked and Builtin never had a row, so both
    // go; A stays and C is appended.
    EXPECT_TRUE(Ok);
    // Entries without a checked row go, the last first; the checked ones are added behind those kept.
    EXPECT_EQ(Allowed(), (std::vector<TVOZBaseForm*>{A, C}));
    // Follows from the selection of -1 that was in place when OK was clicked.
    EXPECT_EQ(Site->AllowedForms()->Default(), nullptr);
}

TEST_F(DockSiteDialog, TheDefaultStaysWhileListedAndCancelKeepsTheList)
{
    const bool Ok = RunModal({[&] {
                                 TDialog* D = Dialog();
                                 // Checking another row changes the choices, and the selected
                                 // default must come through that: first the initial B, then the A
                                 // picked below.
                                 Row(D, u"Main")->SetChecked(true);
                                 EXPECT_EQ(D->cbDefaultForm->GetSelectedObject(), B);
                                 D->cbDefaultForm->SetItemIndex(D->cbDefaultForm->IndexOfObject(A));
                                 Row(D, u"C")->SetChecked(true);
                                 EXPECT_EQ(D->cbDefaultForm->GetSelectedObject(), A);
                                 Click(D->btnCancel);
                             }},
                             [&] { return TDialog::Execute(Site->AllowedForms()); });
    EXPECT_FALSE(Ok);
    // Even Builtin is still there, although an OK would have dropped it, so the edits were held in
    // the dialog alone.
    EXPECT_EQ(Allowed(), (std::vector<TVOZBaseForm*>{A, Builtin, B}));
    EXPECT_EQ(Site->AllowedForms()->Default(), B);
}

} // namespace
