#pragma once

// Deleting files from disk when the user removes playlist entries with their files: the confirmation with
// a short list of the files, the deletion on a worker through the file manager (to the trash for local
// files), a progress window when it takes longer than three seconds, each file announced to the
// file-change notifier, and the report of the files that stayed.

#include "ZOL.Classes.StringList.h"
#include "ZOL.Threading.Pool.h"

#include "UI.Messages.h"

class TZOLProgressDialog;

// What shows the report of files that could not be deleted; the editor registers its error dialog.
struct IOVIXErrorReport : public IInterface
{
    RTL_INTERFACE(IOVIXErrorReport, IInterface, "{9B41E6D2-5C38-4F0A-8E17-2D6A93C4B5F1}")
    virtual void ShowErrorReport(const UnicodeString& AText, const UnicodeString& ACaption) = 0;
};

class TOVIXFilesRemoverTool
{
public:
    // Flags of Delete: report the names that stayed; announce every file to the notifier.
    static constexpr Byte Report = 1;
    static constexpr Byte Announce = 2;
    // The longest name line at 96 DPI.
    static constexpr Integer NameWidth = 480;

    TOVIXFilesRemoverTool() = delete;

    // False for an empty list; else the question, true on OK.
    static bool ConfirmDeletion(const TZOLStringList* AFiles, HWND AOwner);
    // The question: the first three files, "..." beyond four, the last one from four on; names shortened
    // to NameWidth at ADpi.
    [[nodiscard]] static UnicodeString ConfirmationText(const TZOLStringList* AFiles, Integer ADpi);
    // A path with its folders after the first separator replaced by "..." until it fits AWidth pixels at ADpi.
    [[nodiscard]] static UnicodeString ShortenName(const UnicodeString& AFileName, Integer AWidth, Integer ADpi);
    // The width of AText in the message font at ADpi.
    [[nodiscard]] static Integer MeasureText(const UnicodeString& AText, Integer ADpi);
    // A task of the dispatcher; nothing for an empty list.
    static void Delete(const TZOLStringList* AFiles, Byte AFlags = Report | Announce);

    // Nil: the message box.
    static void SetErrorReport(IOVIXErrorReport* AReport);
};

class TOVIXFilesRemoverToolTask final : public TZOLTask
{
    RTL_CLASS(TOVIXFilesRemoverToolTask, TZOLTask)
public:
    // The progress window shows after this long.
    static constexpr UInt64 ProgressDelay = 3000;

    TOVIXFilesRemoverToolTask(const TZOLStringList* AFiles, Byte AFlags);
    ~TOVIXFilesRemoverToolTask() override;

    void Execute() override;
    void Complete() override;

    [[nodiscard]] TZOLStringList* Files() const noexcept { return FFiles; }

private:
    void ExecuteCore();
    // On the main thread, waiting.
    void ShowProgress(const UnicodeString& AName);
    void DialogCancel(TObject*);

    Integer FTotal;
    TZOLStringList* FFiles;
    Byte FFlags;
    TZOLProgressDialog* FDialog = nullptr;
};
