/*
 * Tests the rename dialog, which checks the name on opening and again after every change, and lets
 * OK and Enter through only while the name is accepted. The name is passed by reference: it
 * supplies the opening text and receives the result, and a cancelled run must leave it as it was.
 * Steps act on the open dialog while Execute is blocking. The last test reaches the same dialog
 * through the registry slot.
 */
#include "OVIXSE.Dialogs.EditName.h"

#include "EditorDialogsTest.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "RTL.Format.h"

namespace {

// Provides a form Main with the controls Button and Other, so a rename of Button has both a form's
// name and a sibling's name to collide with.
class RenameDialog : public TEditorDialogTest
{
protected:
    using TDialog = TOVIXSEEditNameForm;
    void SetUp() override
    {
        TEditorDialogTest::SetUp();
        TVOZScene* Main = NewOwnForm(u"Main");
        NewControl(ClientOf(Main), {}, {10, 10})->SetName(u"Button");
        NewControl(ClientOf(Main), {}, {10, 10})->SetName(u"Other");
    }
    // AName goes in as the opening text and comes back as the result, so the caller's variable
    // must outlive the modal run.
    bool Run(UnicodeString& AName, std::vector<TModalScript::TStep> ASteps)
    {
        return RunModal(std::move(ASteps), [&] { return TDialog::Execute(nullptr, AName); });
    }
    static TDialog* Dialog() { return ModalDialog<TDialog>(); }
};

TEST_F(RenameDialog, TheWarningAndOkFollowEveryChange)
{
    // Message 22 belongs to names already taken and 16 to malformed ones: a leading digit, a dot,
    // a space, letters outside the Latin alphabet, or nothing at all. Case does not count: bUTTON
    // still passes as the object's own name, and OTHER still collides with Other.
    const struct
    {
        const char16_t* Text;
        Integer Message; // 0: accepted
    } Cases[] = {{u"Button", 0}, {u"bUTTON", 0},  {u"Fresh_1", 0}, {u"_x", 0},
                 {u"Other", 22}, {u"OTHER", 22},  {u"Main", 22},   {u"1a", 16},
                 {u"a.b", 16},   {u"Кнопка", 16}, {u"a b", 16},    {u"", 16}};
    UnicodeString Name = u"Button";
    const bool Ok =
        Run(Name, {[&] {
                TDialog* D = Dialog();
                ASSERT_NE(D, nullptr);
                EXPECT_EQ(D->lbPrompt->Caption(), LangGetMsg(TDialog::PromptMessage));
                EXPECT_FALSE(D->lbWarning->Visible()) << "validated once at open";
                // Setting the text is all that happens per case, so the check has to hang on the
                // change itself.
                for (const auto& C : Cases) {
                    D->edName->SetText(C.Text);
                    const std::string Label = UTF8Encode(C.Text);
                    if (C.Message == 0) {
                        EXPECT_FALSE(D->lbWarning->Visible()) << Label;
                        EXPECT_TRUE(D->bOk->Enabled()) << Label;
                    } else {
                        EXPECT_TRUE(D->lbWarning->Visible()) << Label;
                        EXPECT_FALSE(D->bOk->Enabled()) << Label;
                        // The refused text is filled into the message, so the caption differs from
                        // case to case.
                        EXPECT_EQ(D->lbWarning->Caption(), Format(LangGetMsg(C.Message), {C.Text})) << Label;
                    }
                }
                // The last case is the empty name, which leaves OK disabled, so the dialog is
                // closed by its result.
                D->SetModalResult(mrCancel);
            }});
    EXPECT_FALSE(Ok);
    EXPECT_EQ(Name, u"Button") << "a cancelled rename gives the name back unchanged";
}

TEST_F(RenameDialog, AnInvalidStartShowsTheWarningAtOnce)
{
    UnicodeString Name = u"Other";
    (void)Run(Name, {[&] {
                  // Other's own name is taken by nobody else; a name of another object is refused from the
                  // start.
                  EXPECT_FALSE(Dialog()->lbWarning->Visible());
                  Dialog()->SetModalResult(mrCancel);
              }});
    // Starts with a digit, so it fails the same rule as 1a above, here before the text has been
    // changed.
    UnicodeString Invalid = u"9lives";
    (void)Run(Invalid, {[&] {
                  EXPECT_TRUE(Dialog()->lbWarning->Visible());
                  EXPECT_FALSE(Dialog()->bOk->Enabled());
                  Dialog()->SetModalResult(mrCancel);
              }});
}

TEST_F(RenameDialog, EnterConfirmsOnlyWhileTheNameIsAccepted)
{
    UnicodeString Name = u"Button";
    const bool Ok = Run(Name, {[&] {
                            TDialog* D = Dialog();
                            // Emptied first, so that the typed letters make up the whole name.
                            // They go to the keyboard focus, which relies on the edit having it on
                            // opening.
                            D->edName->SetText(u"");
                            Type(u"Other");
                            EXPECT_TRUE(D->lbWarning->Visible());
                            Press(VK_RETURN);
                            EXPECT_EQ(Dialog(), D) << "Enter with the warning shown does nothing";
                            // One more letter turns the taken Other into the free Others, which
                            // clears the warning and lets the next Enter through.
                            Type(u"s");
                            EXPECT_EQ(D->edName->Text(), u"Others");
                            EXPECT_FALSE(D->lbWarning->Visible());
                            Inject(VK_RETURN);
                        }});
    EXPECT_TRUE(Ok);
    EXPECT_EQ(Name, u"Others");
}

TEST_F(RenameDialog, FillsTheRenameSlot)
{
    // Asserted because the slot is called below.
    ASSERT_TRUE(OVIXSEDialogs().Rename);
    UnicodeString Name = u"Button";
    // OK without any change counts as a confirmed rename and hands back the same name.
    EXPECT_TRUE(
        RunModal({[&] { Click(Dialog()->bOk); }}, [&] { return OVIXSEDialogs().Rename(nullptr, Name); }));
    EXPECT_EQ(Name, u"Button");
}

} // namespace
