#pragma once

// The progress window of a files scan: it opens when the scan has run for a second, shows the file being
// expanded shortened to its text line, and its Cancel button cancels the scan without waiting for it.

#include "OVIX.FilesScanner.h"

#include "ZOL.UI.Dialogs.Progress.h"

class TZOLTimer;

class TfrmFilesScannerDialog final : public TZOLProgressDialog
{
    RTL_CLASS(TfrmFilesScannerDialog, TZOLProgressDialog)
public:
    // The default text is message 36 of the language file; the caption shows the count.
    explicit TfrmFilesScannerDialog(TComponent* AOwner);

    // A file name is shortened to the width of the text line first.
    void Progress(Int64 APosition, Int64 ATotal, const UnicodeString& AText) override;
};

// Shows the dialog for a scan that lasts more than a second. Main thread only.
class TfrmFilesScannerDialogHelper final : public TOVIXFilesScannerUIReceiver
{
    RTL_CLASS(TfrmFilesScannerDialogHelper, TOVIXFilesScannerUIReceiver)
public:
    static constexpr Cardinal DialogDelay = 1000;

    explicit TfrmFilesScannerDialogHelper(UnicodeString ACaption);
    ~TfrmFilesScannerDialogHelper() override;

    [[nodiscard]] TfrmFilesScannerDialog* Dialog() const { return FDialog; }

protected:
    void HandleFinished(bool ACanceled) override;
    void HandleProgress(const UnicodeString& AFileName, Integer AIndex, Integer ACount) override;
    void HandleStarted(TZOLTask* ATask) override;

private:
    void TimerTick(TObject*);
    void CancelClick(TObject*);

    UnicodeString FCaption;
    TZOLTimer* FTimer = nullptr;
    TfrmFilesScannerDialog* FDialog = nullptr;
};
