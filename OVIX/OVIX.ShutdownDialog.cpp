/*
 * Shows a countdown window and runs a session action when the count ends or the user presses OK.
 * Execute builds the form, stores the action and starts the timer; the timer's Tag carries the
 * count from tick to tick. The end of the count and the OK button share btnOkClick, while Cancel
 * and closing the window share acCancelExecute. Whether the timer is enabled tells FormClose if
 * the countdown is still undecided, so the handlers stop it before they call Close.
 */
#include "OVIX.ShutdownDialog.h"

#include "DialogGlyphs.h"
#include "OVIX.DialogsData.h"

#include "UI.Actions.h"
#include "UI.Application.h"
#include "ZOL.Log.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ImageBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Shell.h"

#include "RTL.Format.h"

#include <atomic>
#include <cerrno>

RTL_REGISTER_CLASS(TOVIXShutdownDialogForm);

namespace {

constexpr Integer CountdownSeconds = 10;
constexpr Integer CountdownMessage = 139;

// Shared by the whole process; nullptr means zoShutdown.
std::atomic<TOVIXShutdownDialogForm::TShutdownRoutine> GShutdownRoutine = nullptr;

// Message 139 holds one placeholder for the number; a text that Format refuses shows as it stands.
UnicodeString CountdownText(Integer ACount)
{
    // Fetched anew for each count, so a change of language shows at the next tick. With the
    // built-in text, 10 gives "The computer will be shut down in 10 seconds."
    UnicodeString Text = LangGetMsg(CountdownMessage);
    if (Text.empty()) Text = u"The computer will be shut down in %d seconds.";
    try {
        return Format(Text, {ACount});
    } catch (const Exception&) {
        return Text;
    }
}

} // namespace

// The form frees itself on closing, so the returned pointer must not be used after that. The count
// is shown and stored in Tag before the timer starts, because the first tick already reads Tag.
TOVIXShutdownDialogForm* TOVIXShutdownDialogForm::Execute(Byte AKind, bool ATerminateApplication)
{
    auto* Form = TOVIXShutdownDialogForm::Create(Application());
    Form->SetStayOnTop(true);
    Form->FKind = AKind;
    Form->FTerminateApplication = ATerminateApplication;
    Form->ShowCount(CountdownSeconds);
    Form->tmTimer->SetTag(CountdownSeconds);
    Form->tmTimer->SetEnabled(true);
    Form->Show();
    return Form;
}

void TOVIXShutdownDialogForm::ShutdownSystem(Byte AKind)
{
    // Loaded once, so the test and the call see the same pointer even if SetShutdownRoutine runs
    // in between.
    const TShutdownRoutine Routine = GShutdownRoutine.load();
    if ((Routine ? Routine : &zoShutdown)(AKind)) return;
    zoLogWrite(zoGetLogFileName(), u"Core",
               Format(u"The session action %d failed: %s", {Integer(AKind), SysErrorMessage(errno)}),
               true);
}

void TOVIXShutdownDialogForm::SetShutdownRoutine(TShutdownRoutine ARoutine)
{
    GShutdownRoutine = ARoutine;
}

void TOVIXShutdownDialogForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXShutdownDialogForm");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poScreenCenter);
    const Integer Dpi = CurrentPPI();
    SetClientWidth(zoScaleByDpi(360, Dpi));
    SetClientHeight(zoScaleByDpi(100, Dpi));
    OnClose = TCloseEvent(this, &TOVIXShutdownDialogForm::FormClose);

    Actions = TActionList::Create(this);
    Actions->SetName(u"Actions");
    acCancel = TAction::Create(this);
    acCancel->SetName(u"acCancel");
    acCancel->SetActionList(Actions);
    acCancel->SetOnExecute(TNotifyEvent(this, &TOVIXShutdownDialogForm::acCancelExecute));

    imLogo = TZOLImageBox::Create(this);
    imLogo->SetName(u"imLogo");
    imLogo->SetBoundsRect(zoScaleRectByDpi(Bounds(12, 12, 32, 32), Dpi));
    // Without the dialogs' data module the logo just stays empty.
    if (dmDialogsData) {
        auto* Picture = TZOLImagePictureImageList::Create(imLogo);
        Picture->SetImages(TZOLImageListReplacer::GetReplacement(dmDialogsData->ilLarge100, this));
        Picture->SetImageIndex(Integer(TDialogGlyph::dgPower));
        imLogo->SetPicture(Picture);
        delete Picture;
    }
    imLogo->SetParent(this);

    lbText = TZOLLabel::Create(this);
    lbText->SetName(u"lbText");
    lbText->SetAutoSize(false);
    lbText->Style()->SetWordWrap(true);
    lbText->SetBoundsRect(zoScaleRectByDpi(Bounds(56, 12, 292, 44), Dpi));
    lbText->SetParent(this);

    const TAnchors Bottom{TAnchorKind::akRight, TAnchorKind::akBottom};
    btnOk = TZOLButton::Create(this);
    btnOk->SetName(u"btnOk");
    btnOk->SetCaption(u"OK");
    btnOk->SetBoundsRect(zoScaleRectByDpi(Bounds(168, 64, 88, 25), Dpi));
    btnOk->SetAnchors(Bottom);
    btnOk->OnClick = TNotifyEvent(this, &TOVIXShutdownDialogForm::btnOkClick);
    btnOk->SetParent(this);

    // In unscaled units OK ends at 168 + 88 = 256 and Cancel runs from 262 to 350, which leaves a
    // gap of 6 and a margin of 10 in the client width of 360.
    btnCancel = TZOLButton::Create(this);
    btnCancel->SetName(u"btnCancel");
    btnCancel->SetBoundsRect(zoScaleRectByDpi(Bounds(262, 64, 88, 25), Dpi));
    btnCancel->SetAnchors(Bottom);
    btnCancel->SetAction(acCancel);
    btnCancel->SetParent(this);

    tmTimer = TZOLTimer::Create(this);
    tmTimer->SetName(u"tmTimer");
    // Stays off until Execute has set the count.
    tmTimer->SetEnabled(false);
    tmTimer->SetInterval(1000);
    tmTimer->SetOnTimer(TNotifyEvent(this, &TOVIXShutdownDialogForm::tmTimerTimer));
}

void TOVIXShutdownDialogForm::Localize()
{
    inherited::Localize();
    // Without a text of the language the dialogs' own "Cancel".
    const UnicodeString Cancel = LangGet(btnCancel->Name());
    // The caption goes to the action, which btnCancel is linked to.
    acCancel->SetCaption(Cancel.empty() ? TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel) : Cancel);
    if (TCustomForm* Main = Application()->MainForm()) SetCaption(Main->Caption());
}

void TOVIXShutdownDialogForm::ShowCount(Integer ACount)
{
    lbText->SetCaption(CountdownText(ACount));
    btnOk->SetCaption(u"OK (" + IntToStr(ACount) + u")");
}

void TOVIXShutdownDialogForm::btnOkClick(TObject*)
{
    // Must come before Close: with the timer still enabled, FormClose would take this for a
    // cancellation.
    tmTimer->SetEnabled(false);
    Close();
    if (FTerminateApplication) TZOLApplication::PostTerminate();
    ShutdownSystem(FKind);
}

void TOVIXShutdownDialogForm::acCancelExecute(TObject*)
{
    tmTimer->SetEnabled(false);
    Close();
}

void TOVIXShutdownDialogForm::tmTimerTimer(TObject*)
{
    // Tag is lowered before the old value is used: a tick that finds 1 stores 0 and shows 1, and
    // the next finds 0 and carries the action out.
    const Integer Count = Integer(tmTimer->Tag());
    tmTimer->SetTag(Count - 1);
    if (Count != 0)
        ShowCount(Count);
    else
        btnOkClick(btnOk);
}

void TOVIXShutdownDialogForm::FormClose(TObject*, TCloseAction& AAction)
{
    // An enabled timer means the window was closed directly, for example from its system menu, and
    // that counts as Cancel. acCancelExecute stops the timer before it calls Close again, so the
    // nested call does not come back here a second time.
    if (tmTimer->Enabled()) acCancel->Execute();
    AAction = TCloseAction::caFree;
}
