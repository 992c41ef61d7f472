/*
 * Tests the progress dialog, whose bar, text, caption and taskbar button are all fed by
 * Progress(position, total, text). It also checks that a request to close merely reports a cancel
 * through OnCancel and leaves the window open, since hiding it is up to the caller.
 */
#include "ZOL.UI.Dialogs.Progress.h"

#include "TestModal.h"

#include "ZOL.UI.AeroPeek.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.ProgressBar.h"

#include <memory>

namespace {

// Counts the notifications, so a test can tell one cancel from several.
struct TCancelLog
{
    Integer Cancels = 0;
    void Cancel(TObject*) { ++Cancels; }
};

class ProgressDialog : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        Dialog.reset(TZOLProgressDialog::Create(nullptr));
        Dialog->SetCaptionText(u"Building");
        Dialog->SetDefaultMessageText(u"Please wait...");
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base fixture tears down what its window relies on.
        Dialog.reset();
        TModalTest::TearDown();
    }

    std::unique_ptr<TZOLProgressDialog> Dialog;
};

TEST_F(ProgressDialog, TheBarStaysWithinAHundredPercentAndTheTextFallsBackToTheDefault)
{
    Dialog->Show();
    EXPECT_EQ(Dialog->Caption(), u"Building");
    EXPECT_EQ(Dialog->ClientWidth(), 502);
    EXPECT_FALSE(Dialog->CancelButton()->Visible()) << "no OnCancel";
    struct TCase
    {
        Int64 Position, Total;
        UnicodeString Text;
        float Percent;
        UnicodeString Shown;
    };
    // A total of 0 counts as finished, 100 percent, and is not divided by. -4 of 10 is held at 0
    // and 50 of 20 at 100. 2^40 of 2^41 gives 50, with both numbers too large for 32 bits.
    for (const TCase& C : {TCase{5, 0, u"", 100, u"Please wait..."}, TCase{3, 10, u"Copying", 30, u"Copying"},
                           TCase{-4, 10, u"", 0, u"Please wait..."}, TCase{50, 20, u"x", 100, u"x"},
                           TCase{Int64(1) << 40, Int64(1) << 41, u"", 50, u"Please wait..."}}) {
        Dialog->Progress(C.Position, C.Total, C.Text);
        EXPECT_FLOAT_EQ(Dialog->ProgressBar()->Progress(), C.Percent) << C.Position << "/" << C.Total;
        // An empty text brings the default back, so "Copying" from the second case does not linger
        // in the third.
        EXPECT_EQ(Dialog->TextLabel()->Caption(), C.Shown);
    }
    Dialog->SetShowProgressInCaption(true);
    Dialog->Progress(3, 10, {});
    // The raw numbers go in front of the caption text and not their percentage.
    EXPECT_EQ(Dialog->Caption(), u"[3/10] Building");
    // ShowInTaskBar was not set here, so there is no taskbar button.
    EXPECT_EQ(Dialog->Taskbar(), nullptr);
}

TEST_F(ProgressDialog, CancelEscapeAndTheCloseBoxCancelOnceAndNeverClose)
{
    TCancelLog Log;
    Dialog->OnCancel = TNotifyEvent(&Log, &TCancelLog::Cancel);
    Dialog->Show();
    PumpMessages();
    ASSERT_TRUE(Dialog->CancelButton()->Visible());
    // Escape with a modifier held is not a cancel.
    Press(VK_ESCAPE, {VK_LSHIFT});
    EXPECT_EQ(Log.Cancels, 0) << "not with Shift";
    Press(VK_ESCAPE);
    EXPECT_EQ(Log.Cancels, 1);
    // The first cancel disables the button, and further requests are then ignored: Close and a
    // second Escape leave the count at 1.
    EXPECT_FALSE(Dialog->CancelButton()->Enabled());
    Dialog->Close();
    Press(VK_ESCAPE);
    EXPECT_EQ(Log.Cancels, 1);
    EXPECT_TRUE(Dialog->Visible());

    // A fresh dialog: the close box cancels too.
    Dialog.reset(TZOLProgressDialog::Create(nullptr));
    Dialog->OnCancel = TNotifyEvent(&Log, &TCancelLog::Cancel);
    Dialog->Show();
    // What the close box of a window sends. The log is shared with the first dialog, so the count
    // goes from 1 to 2.
    SendMessage(Dialog->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Log.Cancels, 2);
    EXPECT_TRUE(Dialog->Visible());
}

TEST_F(ProgressDialog, TheTaskbarButtonMirrorsTheProgress)
{
    // Set before Show, so that the taskbar object exists once the dialog is visible.
    Dialog->SetShowInTaskBar(TShowInTaskbar::stAlways);
    Dialog->Show();
    ASSERT_NE(Dialog->Taskbar(), nullptr);
    Dialog->Progress(5, 20, {});
    // The taskbar gets position and total as they are, 5 of 20, and not 25 percent.
    EXPECT_EQ(Dialog->Taskbar()->Progress(), 5);
    EXPECT_EQ(Dialog->Taskbar()->ProgressTotal(), 20);
}

} // namespace
