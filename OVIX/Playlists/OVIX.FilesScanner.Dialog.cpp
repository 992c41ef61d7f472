/*
 * Delays a scan's progress window so that a short scan shows none. The start of the scan arms a
 * timer, its tick builds the window, and progress reaches the window only once it exists. Cancel
 * goes to the dispatcher by task handle, and the end of the scan and the destructor share one
 * cleanup.
 */
#include "OVIX.FilesScanner.Dialog.h"

#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.Labels.h"

RTL_DEFINE_CLASS(TfrmFilesScannerDialog);
RTL_DEFINE_CLASS(TfrmFilesScannerDialogHelper);

// ---- TfrmFilesScannerDialog ----

TfrmFilesScannerDialog::TfrmFilesScannerDialog(TComponent* AOwner) : TZOLProgressDialog(AOwner)
{
    SetDefaultMessageText(LangGetMsg(36));
    SetShowProgressInCaption(true);
}

void TfrmFilesScannerDialog::Progress(Int64 APosition, Int64 ATotal, const UnicodeString& AText)
{
    UnicodeString Text = AText;
    if (!Text.empty() && TextLabel()) {
        TCanvas* Canvas = zoMeasureCanvas();
        Canvas->GetFont()->Assign(TextLabel()->Font());
        zoShortenFileName(Canvas, TextLabel()->Width(), Text);
    }
    inherited::Progress(APosition, ATotal, Text);
}

// ---- TfrmFilesScannerDialogHelper ----

TfrmFilesScannerDialogHelper::TfrmFilesScannerDialogHelper(UnicodeString ACaption) : FCaption(std::move(ACaption))
{
    // With this off, FileFound returns before it waits for the main thread, so found files do not
    // slow the worker.
    NotifyFiles = false;
}

TfrmFilesScannerDialogHelper::~TfrmFilesScannerDialogHelper()
{
    // Frees a timer or window left by a scan that has not reported its end.
    HandleFinished(false);
}

void TfrmFilesScannerDialogHelper::HandleStarted(TZOLTask* ATask)
{
    inherited::HandleStarted(ATask);
    if (!FTimer) FTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TfrmFilesScannerDialogHelper::TimerTick), DialogDelay)->Start();
}

void TfrmFilesScannerDialogHelper::TimerTick(TObject*)
{
    // Clearing the field makes this a single tick and lets a later start arm a new timer.
    delete std::exchange(FTimer, nullptr);
    if (FDialog) return;
    FDialog = TfrmFilesScannerDialog::Create(nullptr);
    FDialog->SetCaptionText(FCaption);
    FDialog->OnCancel = TNotifyEvent(this, &TfrmFilesScannerDialogHelper::CancelClick);
    FDialog->ShowAndActivate(0);
}

void TfrmFilesScannerDialogHelper::CancelClick(TObject*)
{
    (void)TaskDispatcher().Cancel(TaskHandle, false);
}

void TfrmFilesScannerDialogHelper::HandleProgress(const UnicodeString& AFileName, Integer AIndex, Integer ACount)
{
    if (FDialog) FDialog->Progress(AIndex, ACount, AFileName);
}

void TfrmFilesScannerDialogHelper::HandleFinished(bool)
{
    // Both fields are emptied as they are read, so a second call finds nothing to free.
    delete std::exchange(FTimer, nullptr);
    if (TfrmFilesScannerDialog* Dialog = std::exchange(FDialog, nullptr)) Dialog->Release();
}
