/*
 * Asks for confirmation and deletes a list of files in a background task. The task works on its
 * own copy of the list and removes each name that is done with, so what remains at any moment is
 * what could not be deleted or was not yet tried. That remainder drives the second pass, the
 * progress figures and the final error report. Dialogs are handed to the main thread, and a mutex
 * guards the report object that the task's final step picks up.
 */
#include "OVIX.FilesRemover.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.h"

#include "QUD.FileChangeNotifier.h"

#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.Progress.h"
#include "ZOL.Utils.FileSystem.h"

#include "Graphics.Font.h"
#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Screen.h"

#include "RTL.Clock.h"
#include "RTL.Conversions.h"
#include "RTL.Math.h"

#include <memory>
#include <mutex>

RTL_DEFINE_CLASS(TOVIXFilesRemoverToolTask);

namespace {

// Guards GReport, which SetErrorReport may replace while a finished task is fetching it.
std::mutex GReportLock;
TInterfacePtr<IOVIXErrorReport> GReport;

[[nodiscard]] UnicodeString RealFileName(const UnicodeString& AFileName)
{
    TOVIXFileManager* Manager = FileManagerOrNil();
    return Manager ? Manager->GetRealFileName(AFileName) : AFileName;
}

} // namespace

// ---- The confirmation ----

namespace {

// A canvas in the message font at ADpi; the UI's default font stands for the screen's message font.
std::unique_ptr<TZOLDib> MessageFontDib(Integer ADpi)
{
    // The bitmap is never shown; its small size does not matter because only the canvas and its
    // font are used for measuring.
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(4, 4));
    Dib->GetCanvas()->GetFont()->SetName(DefFontData().Name);
    // Scales the font to the target DPI: at one and a half times ScreenPixelsPerInch a height of
    // -12 becomes -18.
    Dib->GetCanvas()->GetFont()->SetHeight(MulDiv(DefFontData().Height, ADpi, ScreenPixelsPerInch));
    return Dib;
}

} // namespace

Integer TOVIXFilesRemoverTool::MeasureText(const UnicodeString& AText, Integer ADpi)
{
    return MessageFontDib(ADpi)->GetCanvas()->TextWidth(AText);
}

UnicodeString TOVIXFilesRemoverTool::ShortenName(const UnicodeString& AFileName, Integer AWidth, Integer ADpi)
{
    UnicodeString Result = AFileName;
    // The name is shortened in place, so the work is done on a copy and the caller's string stays
    // whole.
    zoShortenFileName(MessageFontDib(ADpi)->GetCanvas(), AWidth, Result);
    return Result;
}

UnicodeString TOVIXFilesRemoverTool::ConfirmationText(const TZOLStringList* AFiles, Integer ADpi)
{
    const Integer Width = MulDiv(NameWidth, ADpi, ScreenPixelsPerInch);
    const auto Line = [&](Integer AIndex) {
        UnicodeString Name = AFiles->GetString(AIndex);
        // A name ending in "/" is shown as it stands; others are first turned into the real file
        // name.
        if (!Name.ends_with(u'/')) Name = RealFileName(Name);
        return u"\r\n" + IntToStr(AIndex + 1) + u". " + ShortenName(Name, Width, ADpi);
    };
    UnicodeString Text = LangGetMsg(4) + u"\r\n";
    const Integer Count = AFiles->Count();
    for (Integer I = 0; I < std::min(Count, 3); ++I)
        Text += Line(I);
    if (Count > 4) Text += u"\r\n...";
    if (Count >= 4) Text += Line(Count - 1);
    return Text;
}

bool TOVIXFilesRemoverTool::ConfirmDeletion(const TZOLStringList* AFiles, HWND AOwner)
{
    // Nothing to delete counts as not confirmed, and no dialog appears.
    if (!AFiles || AFiles->Count() == 0) return false;
    return ShowMessageDialog(AOwner, ConfirmationText(AFiles, Screen()->PixelsPerInch()), u"OVIX", 0x1021) == 1;
}

// ---- Deleting ----

void TOVIXFilesRemoverTool::Delete(const TZOLStringList* AFiles, Byte AFlags)
{
    // This test has to come before the task is created, since its constructor uses the list
    // without a null test.
    if (!AFiles || AFiles->Count() == 0) return;
    (void)TaskDispatcher().Run(TOVIXFilesRemoverToolTask::Create(AFiles, AFlags));
}

void TOVIXFilesRemoverTool::SetErrorReport(IOVIXErrorReport* AReport)
{
    const std::lock_guard Guard(GReportLock);
    GReport = TInterfacePtr<IOVIXErrorReport>(AReport);
}

TOVIXFilesRemoverToolTask::TOVIXFilesRemoverToolTask(const TZOLStringList* AFiles, Byte AFlags)
    : FTotal(AFiles->Count()), FFiles(TZOLStringList::Create()), FFlags(AFlags)
{
    // The strings are copied, so the caller may change or free its list once Delete returns.
    // FTotal keeps the original count while FFiles shrinks.
    FFiles->AddStrings(AFiles);
}

TOVIXFilesRemoverToolTask::~TOVIXFilesRemoverToolTask()
{
    if (TZOLProgressDialog* Dialog = FDialog) {
        // The field is cleared first and the lambda captures the dialog pointer itself, not the
        // task, so releasing the dialog does not depend on this object.
        FDialog = nullptr;
        TZOLMainThread::RunProc([Dialog] { Dialog->Release(); }, !IsMainThread());
    }
    delete FFiles;
}

void TOVIXFilesRemoverToolTask::Execute()
{
    TQUDFileChangeNotifier* Notifier = FileChangeNotifier();
    // Each BeginBatch needs its EndBatch, which is why the exception path closes the batch too
    // before passing the error on.
    Notifier->BeginBatch();
    try {
        ExecuteCore();
        // Holders that let go of a file when told may let it be deleted now.
        if (FFiles->Count() > 0 && !(FFlags & TOVIXFilesRemoverTool::Announce) && !IsCanceled()) {
            // The second pass sees only the names left by the first, now with announcements. A
            // caller that asked for Announce from the start gets a single pass.
            FFlags |= TOVIXFilesRemoverTool::Announce;
            ExecuteCore();
        }
    } catch (...) {
        Notifier->EndBatch();
        throw;
    }
    Notifier->EndBatch();
}

void TOVIXFilesRemoverToolTask::ExecuteCore()
{
    TQUDFileChangeNotifier* Notifier = FileChangeNotifier();
    TOVIXFileManager* Manager = FileManagerOrNil();
    const bool Announcing = FFlags & TOVIXFilesRemoverTool::Announce;
    // The delay is counted anew for each pass, but a dialog that is already open is updated
    // without waiting.
    const UInt64 Start = GetTickCount64();
    for (Integer I = 0; I < FFiles->Count() && !IsCanceled();) {
        // A copy is needed, because the name is still used for the notification after its entry
        // has left the list.
        const UnicodeString Name = FFiles->GetString(I);
        if (Announcing) Notifier->FileChanging(Name);
        if (FDialog || GetTickCount64() - Start >= ProgressDelay)
            TZOLMainThread::RunProc([this, &Name] { ShowProgress(Name); }, true);
        // A track inside a container is dropped from the list: its audio file stays.
        const bool Virtual = TOVIXFileURI::IsVirtualFileName(Name);
        // The order matters: a virtual name must never reach the delete command. A file that no
        // longer exists counts as deleted even if the command failed; without a manager, that is
        // the only way a real file leaves the list.
        const bool Deleted = Virtual || (Manager && Manager->ExecuteDeleteCommand(Name)) ||
                             !(Manager ? Manager->FileExists(Name) : zoFileExists(Name));
        if (Deleted)
            FFiles->Delete(I);
        else
            ++I;
        // Every FileChanging is answered, even when the deletion failed, so holders can take the
        // file up again. A virtual name reports Content because its audio file is still there.
        if (Announcing)
            Notifier->FileChanged(Name, Deleted && !Virtual ? QUDFileChange::Deleted : QUDFileChange::Content, {});
    }
}

void TOVIXFilesRemoverToolTask::ShowProgress(const UnicodeString& AName)
{
    // The dialog is made on first use, so a job that ends within the delay never shows one.
    if (!FDialog) {
        FDialog = TZOLProgressDialog::Create(Application());
        FDialog->SetCaptionText(LangGetMsgPart(59, 0));
        FDialog->SetShowProgressInCaption(true);
        FDialog->OnCancel = TNotifyEvent(this, &TOVIXFilesRemoverToolTask::DialogCancel);
        FDialog->Show();
    }
    // Progress counts names removed from the list: with 10 at the start and 6 left it shows 4 of
    // 10. Files that could not be deleted do not advance it.
    FDialog->Progress(FTotal - FFiles->Count(), FTotal, AName);
}

void TOVIXFilesRemoverToolTask::DialogCancel(TObject*)
{
    // The loop tests for cancellation between files, so the file in hand is finished first.
    Cancel();
}

void TOVIXFilesRemoverToolTask::Complete()
{
    inherited::Complete();
    // What is left after a cancel includes names that were never tried, so it is not reported as
    // errors.
    if (FFiles->Count() == 0 || !(FFlags & TOVIXFilesRemoverTool::Report) || IsCanceled()) return;
    UnicodeString Text = LangGetMsgPart(59, 1) + u"\r\n";
    for (Integer I = 0; I < FFiles->Count(); ++I)
        Text += FFiles->GetString(I) + u"\r\n";
    const UnicodeString Caption = LangGetMsgPart(59, 0);
    // Text and Caption are captured by value because the procedure runs later, when the task may
    // be gone.
    TZOLMainThread::RunPostponedProc([Text, Caption] {
        TInterfacePtr<IOVIXErrorReport> Report;
        {
            // The lock covers only the copying of the pointer. The report is shown outside it, so
            // SetErrorReport is not held up while a window is open, and the copy keeps the object
            // alive meanwhile.
            const std::lock_guard Guard(GReportLock);
            Report = GReport;
        }
        if (Report)
            Report->ShowErrorReport(Text, Caption);
        else
            (void)ShowMessageDialog(nullptr, Text, Caption, 0x10);
    });
}
