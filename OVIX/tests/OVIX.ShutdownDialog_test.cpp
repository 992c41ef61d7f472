/*
 * Tests the countdown dialog that ends in a power call. The real power routine is replaced by one
 * that records the requested kind, and time is moved by a virtual timer clock, so a full countdown
 * runs without waiting or shutting anything down. The first argument of Execute is the kind handed
 * to that routine, and the second decides whether the message loop is ended as well. The dialogs
 * belong to the application and free themselves on closing, so the tests look among its components
 * to see whether one is still open.
 */
#include "OVIX.ShutdownDialog.h"

#include "OVIX.DialogsData.h"

#include "TestWindows.h"

#include "RTL.Streams.h"
#include "UI.Actions.h"
#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.MessageQueue.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ImageBox.h"
#include "ZOL.UI.Controls.Labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// RecordPowerCall is a free function with no object to write to, so the kinds are collected in a
// global that SetUp clears.
std::vector<Integer> GPowerCalls;

bool RecordPowerCall(Integer AKind)
{
    GPowerCalls.push_back(AKind);
    return true;
}

void LoadLanguage(const char* AText)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(AText, Int64(std::strlen(AText)));
    // Writing leaves the position at the end; without the rewind the language file would find
    // nothing to read.
    Stream.SetPosition(0);
    LangFile()->LoadFromStream(&Stream);
}

// Runs the loop dry; true when it met the end of the loop on the way.
bool QuitPosted()
{
    bool Quit = false;
    MSG Msg;
    while (PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) {
        // The loop carries on after WM_QUIT, so messages queued behind it are still dispatched and
        // none is left over.
        if (Msg.message == WM_QUIT) Quit = true;
        TranslateMessage(Msg);
        DispatchMessage(Msg);
    }
    return Quit;
}

// The click is left for the loop to read.
void ClickIn(TNullBackend* ANull, TControl* AControl)
{
    ANull->Click(TMouseButton::mbLeft, AControl->ClientToScreen({AControl->Width() / 2, AControl->Height() / 2}));
}

class ShutdownDialog : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        GPowerCalls.clear();
        TOVIXShutdownDialogForm::SetShutdownRoutine(&RecordPowerCall);
        LoadLanguage("[MSG]\n139=Shutting down in %d seconds\n");
    }
    void TearDown() override
    {
        // Open returns its own vector, so deleting the forms, which takes them off the
        // application's component list, does not disturb this loop.
        for (TOVIXShutdownDialogForm* Form : Open())
            delete Form;
        TOVIXShutdownDialogForm::SetShutdownRoutine(nullptr);
        LangFile()->Clear();
        (void)QuitPosted();
        TWindowTest::TearDown();
    }

    // The countdowns the application still owns.
    static std::vector<TOVIXShutdownDialogForm*> Open()
    {
        std::vector<TOVIXShutdownDialogForm*> Result;
        for (Integer I = 0; I < Application()->ComponentCount(); ++I)
            if (auto* Form = dynamic_cast<TOVIXShutdownDialogForm*>(Application()->Components(I)))
                Result.push_back(Form);
        return Result;
    }
};

} // namespace

TEST_F(ShutdownDialog, CountsTenToOneAndActsOnTheEleventhTick)
{
    TOVIXShutdownDialogForm* Form = TOVIXShutdownDialogForm::Execute(2, false);
    EXPECT_TRUE(Form->Visible());
    EXPECT_TRUE(Form->StayOnTop());
    EXPECT_EQ(Form->tmTimer->Tag(), 10);
    EXPECT_EQ(Form->lbText->Caption(), u"Shutting down in 10 seconds");
    EXPECT_EQ(Form->btnOk->Caption(), u"OK (10)");
    // The dialog opens showing 10, and the first tick shows 10 again while lowering Tag to 9. The
    // tenth tick shows 1 and leaves Tag at 0, and no power call has been made by then.
    for (Integer Count = 10; Count >= 1; --Count) {
        Wait(1000);
        EXPECT_EQ(Form->btnOk->Caption(), u"OK (" + IntToStr(Count) + u")");
        EXPECT_EQ(Form->lbText->Caption(), u"Shutting down in " + IntToStr(Count) + u" seconds");
        EXPECT_EQ(Form->tmTimer->Tag(), Count - 1);
    }
    EXPECT_TRUE(GPowerCalls.empty());
    // The clock is moved directly so that QuitPosted runs the messages of the eleventh tick itself
    // and would notice a WM_QUIT among them.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    EXPECT_FALSE(QuitPosted()) << "the program goes on";
    EXPECT_EQ(GPowerCalls, std::vector<Integer>{2});
    EXPECT_TRUE(Open().empty()) << "freed on close";
}

TEST_F(ShutdownDialog, ClosingTheWindowCancels)
{
    TOVIXShutdownDialogForm* Form = TOVIXShutdownDialogForm::Execute(4, true);
    Wait(3000);
    PostMessage(Form->Handle(), WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_TRUE(Open().empty());
    // Three of the eleven ticks have passed, so 20 seconds more than cover the remaining eight. A
    // timer that survived the close would make its power call here.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 20000);
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(GPowerCalls.empty());
}

TEST_F(ShutdownDialog, CancelStopsAndOkActsAtOnce)
{
    TOVIXShutdownDialogForm* Form = TOVIXShutdownDialogForm::Execute(1, false);
    // The click is only queued; QuitPosted on the next line is what delivers it.
    ClickIn(Null, Form->btnCancel);
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(Open().empty());
    Form = TOVIXShutdownDialogForm::Execute(0, true);
    Wait(1000);
    ClickIn(Null, Form->btnOk);
    EXPECT_TRUE(QuitPosted()) << "no main form: the loop ends";
    EXPECT_EQ(GPowerCalls, std::vector<Integer>{0});
    EXPECT_TRUE(Open().empty());
    // Long enough for another whole countdown, so the count staying at 1 shows that the timer
    // stopped when OK was clicked.
    Wait(20000);
    EXPECT_EQ(GPowerCalls.size(), 1u);
}

TEST_F(ShutdownDialog, TakesTheMainFormsCaptionAndTheCancelTextOfItsSection)
{
    // Takes the place of the text loaded in SetUp. The cancel button's text is looked up in a
    // section named after the form, under the button's own name.
    LoadLanguage("[MSG]\n139=Noch %d Sekunden\n[OVIXShutdownDialogForm]\nbtnCancel=Abbrechen\n");
    TForm* Main = nullptr;
    // The first form created through the application becomes its main form, and the dialog borrows
    // that form's caption.
    Application()->CreateForm(Main);
    Main->SetCaption(u"Skin editor");
    TOVIXShutdownDialogForm* Form = TOVIXShutdownDialogForm::Execute(3, false);
    EXPECT_EQ(Form->Caption(), u"Skin editor");
    EXPECT_EQ(Form->btnCancel->Caption(), u"Abbrechen");
    EXPECT_EQ(Form->lbText->Caption(), u"Noch 10 Sekunden");
    delete Form;
    delete Main;
}

TEST_F(ShutdownDialog, AMessageWithoutAPlaceholderShowsAsItStands)
{
    // The %s in front does not fit the number of seconds, so the message is shown unformatted
    // instead of failing. The OK caption does not depend on it and still counts.
    LoadLanguage("[MSG]\n139=Bye %s %d\n");
    TOVIXShutdownDialogForm* Form = TOVIXShutdownDialogForm::Execute(0, false);
    EXPECT_EQ(Form->lbText->Caption(), u"Bye %s %d");
    EXPECT_EQ(Form->btnOk->Caption(), u"OK (10)");
}

TEST_F(ShutdownDialog, DrawsTheLogoTextAndButtons)
{
    CreateDialogsData();
    TOVIXShutdownDialogForm* Form = TOVIXShutdownDialogForm::Execute(0, false);
    // The language text loaded in SetUp has no entry for this button, so its built-in caption
    // remains.
    EXPECT_EQ(Form->btnCancel->Caption(), u"Cancel");
    EXPECT_EQ(Form->acCancel->Caption(), u"Cancel");
    Form->SetBounds(100, 100, Form->Width(), Form->Height());
    PumpMessages();
    const TRect R = Form->BoundsRect();
    const std::vector<uint32_t> Pixels = Null->Compose(R);
    WritePng("shutdown-dialog", Pixels, R.Width(), R.Height());
    // The logo is drawn in the text's ink: part of its box differs from the form's background.
    const TPoint Logo = Form->imLogo->ClientToScreen({0, 0});
    const std::vector<uint32_t> Box =
        Null->Compose(Bounds(Logo.X, Logo.Y, Form->imLogo->Width(), Form->imLogo->Height()));
    // Samples one pixel 4 to the left of the logo, which must therefore be plain form background.
    const uint32_t Background = Null->Compose(Bounds(Logo.X - 4, Logo.Y, 1, 1))[0];
    // More than 20 pixels must differ, so a few stray ones do not pass for a logo.
    EXPECT_GT(std::count_if(Box.begin(), Box.end(), [&](uint32_t P) { return P != Background; }), 20);
}
