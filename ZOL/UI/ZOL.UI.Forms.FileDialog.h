#pragma once

// The program's own open and save dialog, for desktops without a file chooser of their own: the tree of
// the shell's places with their folders (loaded as they are expanded), the entries of the current
// folder in a table (folders first, then by name; a column header click sorts by that column), a name
// edit, the filter selector, OK and Cancel. Hidden entries stay out unless ofForceShowHidden.
//
// Names the user types are plain paths, absolute or relative to the current folder: "." and ".." steps
// are resolved and nothing else is expanded. OK (or Enter) on a folder, typed or focused in the table,
// opens it; on file names it checks what the options ask (the files must exist, a file that would be
// replaced is confirmed) and closes the dialog with mrOk. Escape and Cancel close it with mrCancel.
//
// GUI thread only.

#include "ZOL.UI.Dialogs.h"
#include "ZOL.UI.Forms.h"

#include "OS.Files.h"

#include <vector>

class TZOLButton;
class TZOLEdit;
class TZOLLabel;
class TZOLTreeList;
class TZOLTreeListNode;
class TZOLComboBox;

// What the dialog starts with.
struct TZOLFileDialogFormSetup
{
    bool Save = false;
    // Empty: "Open" or "Save As".
    UnicodeString Title;
    TZOLFileDialogOptions Options = zoDefaultFileDialogOptions;
    UnicodeString Filter;
    // From 1; an index outside the pairs selects the first.
    Integer FilterIndex = 0;
    // Empty, or a missing folder: the folder of FileName, else the process's current folder.
    UnicodeString Folder;
    // The name proposed in the name edit (its folder part goes).
    UnicodeString FileName;
};

class TZOLFileDialogForm : public TZOLForm
{
    RTL_CLASS(TZOLFileDialogForm, TZOLForm)
public:
    explicit TZOLFileDialogForm(TComponent* AOwner);
    ~TZOLFileDialogForm() override;

    void Setup(const TZOLFileDialogFormSetup& ASetup);

    // The folder shown, with its trailing delimiter.
    [[nodiscard]] const UnicodeString& Folder() const noexcept { return FFolder; }
    // Shows the folder's entries and selects it in the tree; false (nothing changes) for no folder.
    bool SetFolder(const UnicodeString& AFolder);
    // From 1; 0 without filters.
    [[nodiscard]] Integer FilterIndex() const noexcept { return FFilterIndex; }
    void SetFilterIndex(Integer AValue);
    // After mrOk: the full names chosen. A save dialog's name has the default extension when it was
    // typed without one, and the filter's extension with ofAutoExtension.
    [[nodiscard]] const std::vector<UnicodeString>& Files() const noexcept { return FFiles; }

    // The controls
    [[nodiscard]] TZOLTreeList* FolderTree() const noexcept { return FFolderTree; }
    [[nodiscard]] TZOLTreeList* FileList() const noexcept { return FFileList; }
    [[nodiscard]] TZOLEdit* NameEdit() const noexcept { return FNameEdit; }
    [[nodiscard]] TZOLComboBox* FilterSelector() const noexcept { return FFilterSelector; }

protected:
    void DoShow() override;
    void Resize() override;

private:
    // One entry of the file table; a node's Tag is its index.
    struct TEntry
    {
        UnicodeString Name;
        bool IsFolder;
        UInt64 Size;
        TFileTime Modified;
    };

    // Folder tree
    void FillPlaces();
    void FolderTreeGetChildren(TObject* Sender, TZOLTreeListNode* ANode);
    void FolderTreeFocusChanged(TObject* Sender);
    void SelectFolderInTree();

    // File table
    void FillFileList();
    void FileListCompare(TObject* Sender, TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                         Integer& AResult);
    void FileListSelectionChanged(TObject* Sender);
    void FileListDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
    [[nodiscard]] const TEntry& EntryOf(const TZOLTreeListNode* ANode) const;

    // Choosing
    void FilterChanged(TObject* Sender);
    void OKClick(TObject* Sender);
    // The names of the edit: one name, or with multi-selection a list of names in double quotes.
    [[nodiscard]] std::vector<UnicodeString> TypedNames() const;
    [[nodiscard]] UnicodeString FullName(const UnicodeString& AName) const;
    // With the default or automatic extension of a save dialog.
    [[nodiscard]] UnicodeString SavedName(const UnicodeString& AFileName) const;
    // Whether the names pass the options' checks; tells the user when not.
    [[nodiscard]] bool CheckChosen(const std::vector<UnicodeString>& AFiles);
    [[nodiscard]] bool ShowHidden() const;

    TZOLLabel* FFolderLabel;
    TZOLTreeList* FFolderTree;
    TZOLTreeList* FFileList;
    TZOLLabel* FNameLabel;
    TZOLEdit* FNameEdit;
    TZOLLabel* FFilterLabel;
    TZOLComboBox* FFilterSelector;
    TZOLButton* FOKButton;
    TZOLButton* FCancelButton;

    TZOLFileDialogFormSetup FSetup;
    std::vector<TZOLFileDialogFilter> FFilters;
    Integer FFilterIndex = 0;
    UnicodeString FFolder;
    std::vector<TEntry> FEntries;
    std::vector<UnicodeString> FFiles;
    // While the tree follows the folder, its focus changes open nothing.
    bool FSyncingTree = false;
};
