/*
 * Checks the layout, button states and closing rules of the input dialog base through a small
 * subclass whose validity is a plain flag. Modal tests hand a list of steps to RunModal, which
 * plays them while ShowModal runs; a step usually verifies what the previous one caused before it
 * acts itself.
 */
#include "ZOL.UI.Dialogs.Base.h"

#include "TestModal.h"

#include <memory>

namespace {

// A dialog with one 40-pixel strip of focused content whose validity the test decides.
class TTestDialog : public TZOLCustomInputDialog
{
    RTL_CLASS_INLINE(TTestDialog, TZOLCustomInputDialog)
public:
    TTestDialog() : TZOLCustomInputDialog(HWND(nullptr), true) {}

    [[nodiscard]] bool CanApply() override { return Applicable; }
    void DoApply(TObject* ASender) override
    {
        ++Applied;
        // The inherited part has to run as well: a test expects Modified to be cleared after
        // applying, and nothing in this class does that.
        inherited::DoApply(ASender);
    }
    using TZOLCustomInputDialog::UpdateButtonStates;

    bool Applicable = true;
    Integer Applied = 0;
    TCustomControl* Content = nullptr;

protected:
    void AfterCreate() override
    {
        inherited::AfterCreate();
        Content = TCustomControl::Create(this);
        Content->SetHeight(40);
        Content->SetTabStop(true);
        Content->SetParent(this);
        SetFirstControl(Content);
        CreateButtons();
    }
    void PlaceControls(TRect& ARect) override
    {
        // Content is still null if a layout happens before AfterCreate has built it. The strip is
        // placed first and takes its space from ARect, so the inherited code puts the buttons
        // below it.
        if (Content) PlaceStrip(Content, ARect, 5);
        inherited::PlaceControls(ARect);
    }
};

class DialogBase : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        Dialog.reset(TTestDialog::Create());
    }
    void TearDown() override
    {
        Dialog.reset();
        TModalTest::TearDown();
    }
    TModalResult Run(std::vector<TModalScript::TStep> ASteps)
    {
        return RunModal(std::move(ASteps), [&] { return Dialog->ShowModal(); });
    }
    void ClickOn(TControl* AControl)
    {
        Null->Click(TMouseButton::mbLeft, AControl->ClientToScreen(AControl->ClientRect().CenterPoint()));
    }
    void ExpectOpen() { EXPECT_EQ(TModalScript::ModalForm(), Dialog.get()); }

    std::unique_ptr<TTestDialog> Dialog;
};

// Downwards: a margin of 7, content to 47, a gap of 5, buttons from 52 to 77, and a margin of 7
// gives 84. From the right edge at 328, each button is 96 wide with 6 between them: 232 to 328,
// then 130 to 226.
TEST_F(DialogBase, TheDialogHugsItsContentWithTheButtonsAtTheRight)
{
    Dialog->Show();
    EXPECT_EQ(Dialog->Content->BoundsRect(), Rect(7, 7, 328, 47));
    EXPECT_EQ(Dialog->ButtonCancel()->BoundsRect(), Rect(232, 52, 328, 77));
    EXPECT_EQ(Dialog->ButtonOK()->BoundsRect(), Rect(130, 52, 226, 77));
    EXPECT_EQ(Dialog->ClientWidth(), 335);
    EXPECT_EQ(Dialog->ClientHeight(), 84);
    EXPECT_FALSE(Dialog->ButtonApply()->Visible());

    // Apply takes the right cell, then Cancel, then OK.
    Dialog->ButtonApply()->SetVisible(true);
    // Each button moves one cell to the left, 96 + 6 = 102 pixels: 232, 130, 28.
    Dialog->Realign();
    EXPECT_EQ(Dialog->ButtonApply()->Left(), 232);
    EXPECT_EQ(Dialog->ButtonCancel()->Left(), 130);
    EXPECT_EQ(Dialog->ButtonOK()->Left(), 28);
}

TEST_F(DialogBase, OKFollowsCanApplyAndApplyAlsoTheModifiedFlag)
{
    Dialog->Show();
    EXPECT_TRUE(Dialog->ButtonOK()->Enabled());
    EXPECT_FALSE(Dialog->ButtonApply()->Enabled());
    Dialog->SetModified(true);
    EXPECT_TRUE(Dialog->ButtonApply()->Enabled());
    Dialog->Applicable = false;
    // The flag is a bare field the dialog cannot watch, so the refresh is explicit; SetModified
    // refreshes the buttons by itself.
    Dialog->UpdateButtonStates();
    EXPECT_FALSE(Dialog->ButtonOK()->Enabled());
    EXPECT_FALSE(Dialog->ButtonApply()->Enabled());
    Dialog->Applicable = true;
    Dialog->DoApply(nullptr);
    EXPECT_FALSE(Dialog->Modified());
    EXPECT_FALSE(Dialog->ButtonApply()->Enabled());
}

TEST_F(DialogBase, EscapeWithAnyModifierCancels)
{
    EXPECT_EQ(Run({[&] { Inject(VK_ESCAPE, {VK_LSHIFT}); }}), mrCancel);
    EXPECT_EQ(Run({[&] { Inject(VK_ESCAPE); }}), mrCancel);
    EXPECT_EQ(Dialog->Applied, 0);
}

// Tries five ways to accept an invalid dialog: Enter, Ctrl+Enter, Shift+Enter, a click on OK and
// setting the modal result directly. Each following step proves that the dialog stayed open.
TEST_F(DialogBase, WhileCanApplyFailsNothingClosesTheDialogWithOK)
{
    Dialog->Applicable = false;
    const TModalResult Result = Run({
        [&] { Inject(VK_RETURN); },
        [&] {
            ExpectOpen();
            Inject(VK_RETURN, {VK_LCONTROL});
        },
        [&] {
            ExpectOpen();
            Inject(VK_RETURN, {VK_LSHIFT});
        },
        [&] {
            ExpectOpen();
            ClickOn(Dialog->ButtonOK());
        },
        [&] {
            ExpectOpen();
            Dialog->SetModalResult(mrOk);
        },
        [&] {
            ExpectOpen();
            // Checked before the flag is set, so the single apply counted at the end can come only
            // from the last Enter.
            EXPECT_EQ(Dialog->Applied, 0);
            Dialog->Applicable = true;
            Inject(VK_RETURN, {VK_LSHIFT});
        },
    });
    EXPECT_EQ(Result, mrOk);
    EXPECT_EQ(Dialog->Applied, 1) << "Enter applies once";
}

TEST_F(DialogBase, TheOKButtonAppliesAndCloses)
{
    EXPECT_EQ(Run({[&] { ClickOn(Dialog->ButtonOK()); }}), mrOk);
    EXPECT_EQ(Dialog->Applied, 1);
    // The same dialog is shown a second time, and the count must stay at 1 because Cancel does not
    // apply.
    EXPECT_EQ(Run({[&] { ClickOn(Dialog->ButtonCancel()); }}), mrCancel);
    EXPECT_EQ(Dialog->Applied, 1);
}

} // namespace
