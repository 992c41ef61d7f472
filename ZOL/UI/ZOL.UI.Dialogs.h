#pragma once

// The open and save dialog component. TZOLFileDialog keeps what the dialog starts with and what the user
// chose; each Execute runs one back-end (TZOLFileDialogImpl): the desktop's file chooser
// (ZOL.UI.Dialogs.Impl.Portal.h), else the program's own dialog. The component adds a process-wide memory of
// the last folder per purpose (MRUId) and the automatic extension from the selected filter, and keeps the
// process's current folder and the application's modal level as they were.
//
// Filter: pairs separated by "|", a display name and a mask list of "*." and an extension, the masks
// separated by ";", as in "Project files|*.jux6proj;*.jux5proj|All files|*.*". FilterIndex counts the
// pairs from 1.
//
// GUI thread only.

#include "ZOL.Classes.StringList.h"
#include "ZOL.Classes.h"

#include "UI.Messages.h"

#include "RTL.Classes.h"
#include "RTL.Exceptions.h"
#include "RTL.Sets.h"

#include <vector>

RTL_ENUM(TZOLFileDialogOption, ofOverwritePrompt, ofHideReadOnly, ofAllowMultiSelect, ofPathMustExist,
         ofFileMustExist, ofEnableSizing, ofForceShowHidden, ofAutoExtension);
using TZOLFileDialogOptions = TSet<TZOLFileDialogOption>;

// 163.
inline constexpr TZOLFileDialogOptions zoDefaultFileDialogOptions = {
    TZOLFileDialogOption::ofOverwritePrompt, TZOLFileDialogOption::ofHideReadOnly,
    TZOLFileDialogOption::ofEnableSizing, TZOLFileDialogOption::ofAutoExtension};

// A back-end cannot show its dialog.
RTL_DECLARE_EXCEPTION(EZOLFileDialogError, Exception);

struct TZOLFileDialogFilter
{
    UnicodeString Name;
    UnicodeString Masks;

    friend bool operator==(const TZOLFileDialogFilter&, const TZOLFileDialogFilter&) = default;
};

// The complete pairs of AFilter, in order.
[[nodiscard]] std::vector<TZOLFileDialogFilter> zoSplitFileDialogFilter(UnicodeStringView AFilter);
// The mask lists of all pairs without their "*.", joined with ";": "jux6proj;jux5proj;*".
[[nodiscard]] UnicodeString zoFileDialogDefaultExtension(UnicodeStringView AFilter);
// AFileName with the first extension of pair AFilterIndex: an extension that one of the filter's masks
// names is replaced, another one is kept and the new one appended; unchanged for the "*.*" pair and an
// index outside the pairs.
[[nodiscard]] UnicodeString zoFileDialogAutoExtension(UnicodeStringView AFileName, UnicodeStringView AFilter,
                                                      Integer AFilterIndex);

class TZOLFileDialog;

// One run of a dialog.
class TZOLFileDialogImpl : public TZOLUnknownObject
{
    RTL_CLASS(TZOLFileDialogImpl, TZOLUnknownObject)
public:
    TZOLFileDialogImpl(TZOLFileDialog* ADialog, bool ASave);

    // Shows the dialog over AParentWindow and waits for it; true when the user chose, the names in the
    // dialog's Files.
    virtual bool Execute(HWND AParentWindow) = 0;

    [[nodiscard]] TZOLFileDialog* Dialog() const noexcept { return FDialog; }
    [[nodiscard]] bool Save() const noexcept { return FSave; }
    // zoFileDialogDefaultExtension of the filter for a save dialog; empty for an open one.
    [[nodiscard]] const UnicodeString& DefaultExtension() const noexcept { return FDefaultExtension; }
    // InitialDir, else the folder last used under the dialog's MRUId, else empty.
    [[nodiscard]] UnicodeString InitialFolder() const;

private:
    TZOLFileDialog* FDialog;
    bool FSave;
    UnicodeString FDefaultExtension;
};

class TZOLFileDialog : public TComponent
{
    RTL_CLASS(TZOLFileDialog, TComponent)
public:
    explicit TZOLFileDialog(TComponent* AOwner);
    ~TZOLFileDialog() override;

    [[nodiscard]] const UnicodeString& FileName() const noexcept { return FFileName; }
    void SetFileName(const UnicodeString& AValue) { FFileName = AValue; }
    // The chosen names; empty after a cancelled run.
    [[nodiscard]] TZOLStringList* Files() const noexcept { return FFiles; }
    [[nodiscard]] const UnicodeString& Filter() const noexcept { return FFilter; }
    void SetFilter(const UnicodeString& AValue) { FFilter = AValue; }
    [[nodiscard]] Integer FilterIndex() const noexcept { return FFilterIndex; }
    void SetFilterIndex(Integer AValue) { FFilterIndex = AValue; }
    [[nodiscard]] const UnicodeString& InitialDir() const noexcept { return FInitialDir; }
    void SetInitialDir(const UnicodeString& AValue) { FInitialDir = AValue; }
    [[nodiscard]] const UnicodeString& MRUId() const noexcept { return FMRUId; }
    void SetMRUId(const UnicodeString& AValue) { FMRUId = AValue; }
    [[nodiscard]] TZOLFileDialogOptions Options() const noexcept { return FOptions; }
    void SetOptions(TZOLFileDialogOptions AValue) { FOptions = AValue; }
    [[nodiscard]] const UnicodeString& Title() const noexcept { return FTitle; }
    void SetTitle(const UnicodeString& AValue) { FTitle = AValue; }

    // A new back-end for one run; the caller frees it.
    [[nodiscard]] virtual TZOLFileDialogImpl* CreateImpl(bool ASaveDialog);
    // True when the user chose a file. AOwnerWindow nullptr: the active form's window, else the
    // application's. A back-end that raises EZOLFileDialogError (it cannot show a dialog) gives way to
    // the program's own dialog (ZOL.UI.Dialogs.Impl.Own.h).
    virtual bool Execute(bool ASaveDialog, HWND AOwnerWindow = nullptr);

    // The folder (with its delimiter) that dialogs of AMRUId last chose in; empty when none did.
    [[nodiscard]] static UnicodeString MRUFolder(UnicodeStringView AMRUId);
    // The common dialogs' recent folders: "MRU identifier=folder" lines, for the process's lifetime.
    [[nodiscard]] static TZOLStringList& MRUFolders();

private:
    UnicodeString FFileName;
    TZOLStringList* FFiles;
    UnicodeString FFilter;
    Integer FFilterIndex = 0;
    UnicodeString FInitialDir;
    UnicodeString FMRUId;
    TZOLFileDialogOptions FOptions = zoDefaultFileDialogOptions;
    UnicodeString FTitle;
};
