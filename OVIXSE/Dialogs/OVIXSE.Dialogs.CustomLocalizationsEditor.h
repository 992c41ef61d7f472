#pragma once

// The custom localizations editor: the skin's own translatable texts as a table, one row per text
// number and one column per language, with languages added, renamed, removed, imported from and exported
// to ".lng" files. One non-modal instance at a time; the skin's localizations change only on Apply and
// OK, and Cancel restores what Apply wrote. While it is open, closing or replacing the project first asks
// it to apply or drop its edits, and it closes, so that a table is never written into another skin. GUI
// thread only.

#include "ZOL.UI.Forms.h"

#include <utility>

class TAction;
class TActionList;
class TMenuItem;
class TVOZCustomLocalizations;
class TZOLButton;
class TZOLComboBox;
class TZOLIniFile;
class TZOLLabel;
class TZOLPopupMenu;
class TZOLTreeList;
class TZOLTreeListColumn;
class TZOLTreeListNode;

class TOVIXSELocalizationsEditorDialog final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSELocalizationsEditorDialog, TZOLLocalizableForm)
public:
    // The section of the texts in a language's settings file.
    static constexpr const char16_t* SectionName = u"SkinCustoms";
    // Imported files larger than this are refused.
    static constexpr Int64 MaxImportSize = 16 * 1024 * 1024;

    explicit TOVIXSELocalizationsEditorDialog(HWND AOwner);
    ~TOVIXSELocalizationsEditorDialog() override;
    // Stores the placement and the column layout; the process's instance is gone from here on.
    void BeforeDestruction() override;

    // Shows the one dialog, loading it from the skin's localizations when it is made.
    static void Execute(HWND AOwner);
    // The open dialog, or nil.
    [[nodiscard]] static TOVIXSELocalizationsEditorDialog* Instance();

    void Load(TVOZCustomLocalizations* ALocalizations);
    void Save(TVOZCustomLocalizations* ALocalizations);
    // The language's column (its name is the file name without folder and extension) and whether it was
    // added or shown again.
    std::pair<TZOLTreeListColumn*, bool> AddLanguage(const UnicodeString& AFileName);
    // ANumbersOnly skips the keys that are no decimal numbers.
    void LoadLanguage(TZOLTreeListColumn* AColumn, TZOLIniFile* AFile, bool ANumbersOnly = false);
    void SaveLanguage(TZOLTreeListColumn* AColumn, TZOLIniFile* AFile);
    [[nodiscard]] TZOLTreeListNode* AddLine();
    void RenameLanguage(TZOLTreeListColumn* AColumn, const UnicodeString& ANewName);
    void RemoveLanguage(TZOLTreeListColumn* AColumn);
    // False, changing nothing, when the file is too large or the user keeps an existing language.
    bool ImportLanguage(const UnicodeString& AFileName);
    // Replaces the texts section of the file, keeping its other sections; the file is written beside the
    // target first and takes its name only when complete.
    bool ExportLanguage(TZOLTreeListColumn* AColumn, const UnicodeString& AFileName);
    void Apply();
    // A name a language may take: trimmed, not empty, unlike every other language ignoring case. A rename
    // leaves its own name (AExcept) out, so that a change of letter case alone is allowed.
    [[nodiscard]] bool IsValidLanguageName(const UnicodeString& AName, const UnicodeString& AExcept = {}) const;
    // The language columns that show, in column order.
    [[nodiscard]] std::vector<TZOLTreeListColumn*> VisibleLanguages() const;
    [[nodiscard]] TZOLTreeListNode* FindRow(const UnicodeString& AID) const;

    [[nodiscard]] bool Modified() const { return FModified; }
    [[nodiscard]] bool Applied() const { return FApplied; }
    [[nodiscard]] Integer MaxID() const { return FMaxID; }
    [[nodiscard]] TVOZCustomLocalizations* Backup() const { return FBackup; }
    // The language column the header menu acts on.
    [[nodiscard]] TZOLTreeListColumn* TargetColumn() const { return FTargetColumn; }
    void SetTargetColumn(TZOLTreeListColumn* AColumn);

    void Localize() override;
    // Asks while there are edits, unless OK closes.
    [[nodiscard]] bool CloseQuery() override;

    // The components, named as their fields.
    TZOLTreeList* tlTable = nullptr;
    TZOLPopupMenu* pmLines = nullptr;
    TMenuItem* miEdit = nullptr;
    TMenuItem* miLineAdd = nullptr;
    TMenuItem* miLineRemove = nullptr;
    TZOLPopupMenu* pmLanguages = nullptr;
    TMenuItem* miLanguageAdd = nullptr;
    TMenuItem* miImport = nullptr;
    TMenuItem* miExport = nullptr;
    TMenuItem* miLanguageRename = nullptr;
    TMenuItem* miLanguageRemove = nullptr;
    TZOLButton* btnAddLanguage = nullptr;
    TZOLButton* btnAddLine = nullptr;
    TZOLLabel* L1 = nullptr;
    TZOLComboBox* cbLanguages = nullptr;
    TZOLLabel* W1 = nullptr;
    TZOLButton* btnApply = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnOK = nullptr;
    TActionList* alActions = nullptr;
    TAction* acLanguageAdd = nullptr;
    TAction* acLineAdd = nullptr;
    TAction* acLineRemove = nullptr;
    TAction* acEdit = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateTable();
    void CreateMenus();
    void CreateBars();
    void SetModified(bool AValue);
    void UpdateMaxID();
    [[nodiscard]] TZOLTreeListColumn* FirstLanguageColumn() const;
    void StartEditing(TZOLTreeListNode* ANode);
    // The language name dialog; true with the accepted name.
    bool QueryLanguageName(UnicodeString& AName, const UnicodeString& AExcept);
    void ProjectCloseQuery(TObject* Sender, bool& CanClose);

    void acLanguageAddExecute(TObject* Sender);
    void acLineAddExecute(TObject* Sender);
    void acLineRemoveExecute(TObject* Sender);
    void acEditExecute(TObject* Sender);
    void alActionsUpdate(TObject* Sender);
    void miImportClick(TObject* Sender);
    void miExportClick(TObject* Sender);
    void miLanguageRenameClick(TObject* Sender);
    void miLanguageRemoveClick(TObject* Sender);
    void pmLanguagesPopup(TObject* Sender);
    void tlTableContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);
    void tlTableEditApply(TObject* Sender, Integer AColumnIndex, Integer ARowIndex, UnicodeString& AValue);
    void tlTableEdited(TObject* Sender, Integer AColumnIndex, Integer ARowIndex);
    void tlTableNodeDeleted(TObject* Sender, TZOLTreeListNode* ANode);
    void cbLanguagesChange(TObject* Sender);
    void btnApplyClick(TObject* Sender);
    void btnOKClick(TObject* Sender);
    void btnCancelClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& AAction);

    TVOZCustomLocalizations* FBackup;
    TZOLTreeListColumn* FTargetColumn = nullptr;
    Integer FMaxID = 0;
    bool FApplied = false;
    bool FModified = false;
    bool FClosingByOK = false;
    bool FDestroying = false;
};
