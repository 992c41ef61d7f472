/*
 * Runs the program's own file dialog with mouse and keyboard input and checks the names, folders
 * and questions that result. The fixture hides the session bus, so that Execute shows this dialog
 * and not the desktop's. Each test passes Run a list of steps that act on the open dialog through
 * Active(), then reads the outcome from the TZOLFileDialog component.
 */
#include "ZOL.UI.Dialogs.Impl.Own.h"

#include "FileDialogTest.h"

#include <cstdlib>
#include <optional>

namespace {

class OwnFileDialog : public FileDialogForm
{
protected:
    void SetUp() override
    {
        FileDialogForm::SetUp();
        // A session bus can be found through either variable, so both are removed. The old values
        // are kept as optionals, because a variable that was not set must be unset again and not
        // become an empty string.
        for (const char* Variable : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            const char* Value = std::getenv(Variable);
            FSaved.emplace_back(Variable, Value ? std::optional<std::string>(Value) : std::nullopt);
            unsetenv(Variable);
        }
        Dialog.reset(TZOLFileDialog::Create(nullptr));
        Dialog->SetFilter(SImageFilter);
        Dialog->SetFilterIndex(1);
        Dialog->SetInitialDir(Folder);
        Dialog->SetMRUId(u"Pictures");
    }
    void TearDown() override
    {
        Dialog.reset();
        for (const auto& [Variable, Value] : FSaved)
            Value ? setenv(Variable.c_str(), Value->c_str(), 1) : unsetenv(Variable.c_str());
        FileDialogForm::TearDown();
    }
    // Runs the dialog with the steps as the user's input.
    bool Run(bool ASave, std::vector<std::function<void()>> ASteps)
    {
        // The script has to exist before Execute, which does not return until the dialog has
        // closed.
        const std::unique_ptr<TScript> Script(TScript::Create(nullptr, std::move(ASteps)));
        const bool Result = Dialog->Execute(ASave);
        // Fails when the dialog closes early and leaves steps that never ran.
        EXPECT_TRUE(Script->Done());
        return Result;
    }

    std::unique_ptr<TZOLFileDialog> Dialog;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST_F(OwnFileDialog, DoubleClickingAFolderThenAFileOpensIt)
{
    // The second step looks for its row in the listing of the folder that the first one opened.
    ASSERT_TRUE(Run(false, {[&] { DoubleClick(RowPoint(Active()->FileList(), u"pictures")); },
                            [&] { DoubleClick(RowPoint(Active()->FileList(), u"cover.png")); }}));
    EXPECT_EQ(Dialog->FileName(), At("pictures/cover.png"));
    EXPECT_EQ(Dialog->Files()->Count(), 1);
    // The folder of the chosen file is stored under the MRU id set in SetUp.
    EXPECT_EQ(TZOLFileDialog::MRUFolder(u"Pictures"), At("pictures/"));
    // Without an initial folder the next dialog of that purpose opens there.
    Dialog->SetInitialDir({});
    EXPECT_FALSE(Run(false, {[&] {
                         EXPECT_EQ(Active()->Folder(), At("pictures/"));
                         Key(VK_ESCAPE);
                     }}));
}

TEST_F(OwnFileDialog, EnterOnAFolderOfTheTableOpensItAndEnterOnTheNameChooses)
{
    ASSERT_TRUE(Run(false, {[&] {
                                const TPoint P = RowPoint(Active()->FileList(), u"docs");
                                // Moves the virtual clock on, so that the click is not close in
                                // time to an earlier one and counts as a single click.
                                UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
                                Null->Click(TMouseButton::mbLeft, P);
                                Key(VK_RETURN);
                            },
                            [&] {
                                EXPECT_EQ(Active()->Folder(), At("docs/"));
                                Active()->NameEdit()->SetFocus();
                                // A relative name is resolved against the folder shown: from
                                // docs/, "../b.png" leads to b.png in the folder above.
                                Null->TypeText(u"../b.png");
                                Key(VK_RETURN);
                            }}));
    EXPECT_EQ(Dialog->FileName(), At("b.png"));
}

TEST_F(OwnFileDialog, ASavedNameTypedWithoutExtensionTakesTheFilters)
{
    Dialog->SetFileName(At("old.png"));
    ASSERT_TRUE(Run(true, {[&] {
                        // Only the last part of the preset name is shown; the edit does not hold
                        // the folder.
                        EXPECT_EQ(Active()->NameEdit()->Text(), u"old.png");
                        Active()->NameEdit()->SetText({});
                        Null->TypeText(u"draft");
                        Key(VK_RETURN);
                    }}));
    // The first filter supplies ".png", so "draft" becomes "draft.png".
    EXPECT_EQ(Dialog->FileName(), At("draft.png"));
}

TEST_F(OwnFileDialog, EscapeCancelsAndLeavesTheNameAsItWas)
{
    Dialog->SetFileName(u"/elsewhere/old.png");
    EXPECT_FALSE(Run(false, {[&] {
                         // Across the middle of the monitor, at a third of its height.
                         const TRect M = Screen()->Monitors(0)->BoundsRect();
                         // On a monitor of 1920 by 1080, a dialog of 800 by 480 would have its
                         // left edge at 1120 / 2 = 560 and its top at 600 / 3 = 200.
                         EXPECT_EQ(Active()->Left(), M.Left + (M.Width() - Active()->Width()) / 2);
                         EXPECT_EQ(Active()->Top(), M.Top + (M.Height() - Active()->Height()) / 3);
                         // No control is focused first. The typed name must be dropped by Escape,
                         // so FileName keeps its old value and Files stays empty.
                         Null->TypeText(u"b.png");
                         Key(VK_ESCAPE);
                     }}));
    EXPECT_EQ(Dialog->FileName(), u"/elsewhere/old.png");
    EXPECT_EQ(Dialog->Files()->Count(), 0);
}

TEST_F(OwnFileDialog, AMissingFileIsRefusedAndReplacingAFileIsConfirmed)
{
    // Adds to the options already set instead of replacing them.
    Dialog->SetOptions(Dialog->Options() + TZOLFileDialogOptions{TZOLFileDialogOption::ofFileMustExist});
    // The message closes with Escape; the dialog stays for another name.
    ASSERT_TRUE(Run(false, {[&] {
                                Null->TypeText(u"missing.png");
                                Key(VK_RETURN);
                            },
                            [&] {
                                // Active() gives null while the message is in front, which tells
                                // the step that the name was refused.
                                EXPECT_EQ(Active(), nullptr);
                                Key(VK_ESCAPE);
                            },
                            [&] {
                                ASSERT_NE(Active(), nullptr);
                                Active()->NameEdit()->SetText(u"a9.png");
                                Key(VK_RETURN);
                            }}));
    EXPECT_EQ(Dialog->FileName(), At("a9.png"));

    // No keeps the dialog; Yes replaces.
    ASSERT_TRUE(Run(true, {[&] {
                               // "b" is completed to "b.png", which exists, so the dialog asks
                               // before replacing it.
                               Active()->NameEdit()->SetText(u"b");
                               Key(VK_RETURN);
                           },
                           [&] { Key(VK_ESCAPE); },
                           [&] {
                               ASSERT_NE(Active(), nullptr);
                               // The first answer was Escape, meaning No. This Return accepts the
                               // same name again and brings the question back, and the Return of
                               // the last step answers Yes.
                               Key(VK_RETURN);
                           },
                           [&] { Key(VK_RETURN); }}));
    EXPECT_EQ(Dialog->FileName(), At("b.png"));
}

} // namespace
