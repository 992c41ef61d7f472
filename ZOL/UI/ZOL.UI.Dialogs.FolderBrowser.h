#pragma once

// The program's folder picker: a sizeable modal dialog with a shell folder tree, an optional path edit,
// an optional "Include sub-folders" check box, a "New folder" button, OK and Cancel. It picks one folder
// or several, each with a subfolder flag; it remembers the last folder per caller's key in the common
// dialogs' recent-folder list and its own placement. One dialog at a time; GUI thread only.

#include "ZOL.UI.Dialogs.Base.h"

#include "ZOL.Utils.Shell.h"

class TZOLCheckBox;
class TZOLEdit;
class TZOLIniFile;
class TZOLShellTreeView;

RTL_ENUM(TZOLFolderBrowserOption, fboShowRecursive, fboMultiSelect, fboShowPath, fboAllowLibraryPaths);
using TZOLFolderBrowserOptions = TSet<TZOLFolderBrowserOption>;

// Folders that can be written into the tree's check boxes and read back from them.
class TZOLShellTreePaths : public TZOLShellSearchPaths
{
    RTL_CLASS(TZOLShellTreePaths, TZOLShellSearchPaths)
public:
    using TZOLShellSearchPaths::TZOLShellSearchPaths;

    // Checks each folder: a recursive one plainly, another alone (its children left as they are).
    virtual void AssignToTree(TZOLShellTreeView* ATree);
    // The checked folders: recursive when their children were never loaded; without a checked one the
    // focused folder, recursive. The number of checked nodes.
    virtual Integer AssignFromTree(TZOLShellTreeView* ATree);
};

class TZOLFolderBrowserDialog : public TZOLCustomDialog
{
    RTL_CLASS(TZOLFolderBrowserDialog, TZOLCustomDialog)
public:
    TZOLFolderBrowserDialog(HWND AOwnerHandle, TZOLFolderBrowserOptions AOptions);
    ~TZOLFolderBrowserDialog() override;
    void AfterConstruction() override;

    // Modal; true for OK. The placement is kept only when the dialog was moved or resized.
    bool Execute();
    void SetPath(const UnicodeString& APath);
    void SetPaths(TZOLSearchPaths* APaths);
    void GetPaths(TZOLSearchPaths* APaths);
    [[nodiscard]] bool GetRecursive() const;
    // As a click would: the tree's automatic checking of children follows.
    void SetRecursive(bool AValue);

    [[nodiscard]] TZOLButton* ButtonOk() const { return FButtonOk; }
    [[nodiscard]] TZOLButton* ButtonCancel() const { return FButtonCancel; }
    [[nodiscard]] TZOLButton* ButtonCreateFolder() const { return FButtonCreateFolder; }
    [[nodiscard]] TZOLEdit* EditPath() const { return FEditPath; }
    [[nodiscard]] TZOLCheckBox* CheckRecursive() const { return FCheckRecursive; }
    [[nodiscard]] TZOLShellTreeView* ShellTree() const { return FShellTree; }

    [[nodiscard]] bool CanApply() override;

protected:
    void AdjustClientRect(TRect& ARect) override;
    // Enter answers OK (when it may) and Escape Cancel, wherever the focus is.
    [[nodiscard]] bool IsShortCut(TMessage& AMessage) override;
    [[nodiscard]] UnicodeString ConfigSection() override { return u"Dialog"; }
    void DoShow() override;
    void CMShowingChanged(TMessage& AMessage) override;
    virtual void CreatePathEdit();
    virtual void CreateControls();

private:
    template <class T> T* NewControl(TAlign AAlign, TWinControl* AParent);
    void TreeFocusedNodeChanged(TObject* Sender);
    void EditPathChanged(TObject* Sender);
    void CheckRecursiveClick(TObject* Sender);
    void CreateFolderClick(TObject* Sender);
    void UpdateButtons();

    TZOLButton* FButtonOk = nullptr;
    TZOLButton* FButtonCancel = nullptr;
    TZOLButton* FButtonCreateFolder = nullptr;
    TZOLEdit* FEditPath = nullptr;
    TZOLCheckBox* FCheckRecursive = nullptr;
    TZOLShellTreeView* FShellTree = nullptr;
    bool FSyncing = false;
    TRect FShownBounds;
    bool FPlacementLoaded = false;
    HWND FOwnerHandle;
    TZOLFolderBrowserOptions FOptions;
};

class TZOLFolderBrowser
{
public:
    TZOLFolderBrowser() = delete;

    // False at once while a dialog is open. APath is focused; without one, APaths goes into the tree.
    // After OK, APaths and ARecursive hold the choice; true when at least one folder was chosen.
    static bool Execute(const UnicodeString& APath, TZOLSearchPaths* APaths, bool& ARecursive,
                        TZOLFolderBrowserOptions AOptions, HWND AOwner, const UnicodeString& ACaption);
    // Opens on the key's last folder when APath is empty, and stores the first folder chosen under it.
    static bool Execute(const UnicodeString& APath, const UnicodeString& AKey, TZOLSearchPaths* APaths,
                        bool& ARecursive, TZOLFolderBrowserOptions AOptions, HWND AOwner,
                        const UnicodeString& ACaption);
    // One folder, with the path edit: APath becomes the folder chosen.
    static bool Execute(UnicodeString& APath, const UnicodeString& AKey, HWND AOwner, const UnicodeString& ACaption);
    static bool Execute(UnicodeString& APath, HWND AOwner, const UnicodeString& ACaption);

    // The recent folders go to and come from section ASection + ".MRU", the placement section ASection.
    static void ConfigLoad(TZOLIniFile* AConfig, const UnicodeString& ASection);
    static void ConfigSave(TZOLIniFile* AConfig, const UnicodeString& ASection);

    // In memory; its section "Dialog" holds the placement.
    [[nodiscard]] static TZOLIniFile* Config();
    [[nodiscard]] static bool DialogShown();

private:
    friend class TZOLFolderBrowserDialog;
    static bool& Shown();
};
