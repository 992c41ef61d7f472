#pragma once

// The script editor: the modal dialog in which a skin script is written. It edits a working copy of one
// script in the code edit with Pascal highlighting (light or night colours by the form's colour), offers
// completion of the script engine's names and of the skin's objects and resources, compiles on F9 and
// puts the caret on the first error, imports and exports ".script" files, and shows a "Parameters"
// button when the caller gives it a handler. The given script changes only on confirmation.
//
// TAutoCompleteHelper builds the completion lists; TOVIXSEGlobalVariables keeps the project's custom
// variables script and publishes its constants as global variables of the skin's expressions.
//
// GUI thread only.

#include "VOZ.Script.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Forms.h"

#include "RTL.Sets.h"

class TAction;
class TActionList;
class TSynCompletionProposal;
class TSynMemo;
class TSynPasSyn;
class TZOLButton;
class TZOLLabel;
class TZOLPanel;
class TZOLPopupMenu;
class TZOLStringList;
class TMenuItem;

// ---- Completion ----

RTL_ENUM(TAutoCompleteSource, acsResources, acsObjects, acsFunctions, acsVariables, acsTypes, acsKeywords);
using TAutoCompleteSources = TSet<TAutoCompleteSource>;

class TAutoCompleteHelper final
{
public:
    TAutoCompleteHelper() = delete;

    // The sources offered after the previous token.
    [[nodiscard]] static TAutoCompleteSources GetSources(const UnicodeString& APreviousToken);
    // Replaces the items with those of the sources, sorted by rank, then by text in the user's locale.
    static void Populate(TZOLStringList* AItems, TAutoCompleteSources ASources);
    // What completing the item inserts: skin objects and resources quoted, host functions with their
    // parameters as name{type}.
    [[nodiscard]] static UnicodeString GetInsertText(TZOLStringList* AItems, Integer AIndex);
    // 0 no object, 1 any other object, 2 host function, 3 variable, 4 type or host class, 5 keyword.
    [[nodiscard]] static Integer GetRank(TObject* AObject);
    // What a keyword item carries in place of an object.
    [[nodiscard]] static TObject* KeywordMarker();
};

// ---- Custom variables ----

class TOVIXSEGlobalVariables final
{
public:
    // The script of the custom variables; its default source is a commented example constant.
    class TInternalScript final : public TVOZScript
    {
        RTL_CLASS(TInternalScript, TVOZScript)
    public:
        explicit TInternalScript(TComponent* AOwner) : TVOZScript(AOwner) {}
        [[nodiscard]] UnicodeString GetDefaultSource() const override;
    };

    TOVIXSEGlobalVariables() = delete;

    // Stored only: nothing is compiled or published.
    static void SetText(const UnicodeString& AText);
    [[nodiscard]] static UnicodeString GetText();
    // A new script owned by the caller, with the stored text.
    [[nodiscard]] static TInternalScript* CreateScript();
    // Compiles the script (its errors pass on, changing nothing), stores its source and makes the global
    // expression variables those of its items, in item order. Procedures are never run for a value.
    static void Apply(TVOZScript* AScript);
    // Apply on a script of the stored text.
    static void Refresh();
};

// ---- The dialog ----

class TOVIXSEScriptEditorForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEScriptEditorForm, TZOLLocalizableForm)
public:
    explicit TOVIXSEScriptEditorForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}
    ~TOVIXSEScriptEditorForm() override;

    // Modal over the active form; true when confirmed, the script then holding the edited source.
    // ACaption fills the "%s" of the dialog's caption text.
    static bool Execute(TVOZScript* AScript, const UnicodeString& ACaption, TNotifyEvent AParameters = {});

    void Localize() override;
    [[nodiscard]] bool CloseQuery() override;
    // What Execute does before showing: the working copy, the colours, the caption, the text, the status.
    void Load(TVOZScript* AScript, const UnicodeString& ACaption, TNotifyEvent AParameters);

    // The working copy while the dialog runs.
    [[nodiscard]] TVOZScript* Script() const { return FScript; }
    [[nodiscard]] bool Modified() const { return FModified; }
    // The largest file an import reads.
    static constexpr Int64 MaxImportSize = 16 * 1024 * 1024;
    // What the import and export commands do with the chosen file. A file over MaxImportSize is refused
    // (EReadError) before anything is read.
    void ImportFrom(const UnicodeString& AFileName);
    void ExportTo(const UnicodeString& AFileName);

    // The components, named as their fields.
    TSynMemo* synMemo = nullptr;
    TSynPasSyn* synPascal = nullptr;
    TSynPasSyn* synPascalNightMode = nullptr;
    TSynCompletionProposal* synAutoComplite = nullptr;
    TZOLLabel* lbAutoCompleteNotes = nullptr;
    TZOLPanel* pnlBottom = nullptr;
    TZOLButton* btnImport = nullptr;
    TZOLButton* btnExport = nullptr;
    TZOLValidationLabel* lbValidationStatus = nullptr;
    TZOLButton* btnCompile = nullptr;
    TZOLPanel* pnlButtons = nullptr;
    TZOLButton* btnParams = nullptr;
    TZOLButton* btnApply = nullptr;
    TZOLButton* btnClose = nullptr;
    TActionList* ActionList = nullptr;
    TAction* acCompile = nullptr;
    TAction* acImport = nullptr;
    TAction* acExport = nullptr;
    TZOLPopupMenu* pmContext = nullptr;
    TMenuItem* acCut = nullptr;
    TMenuItem* acCopy = nullptr;
    TMenuItem* acPaste = nullptr;

protected:
    void AfterCreate() override;
    void UpdateColors() override;

private:
    void CreateMemo();
    void CreateBottom();
    void CreateActions();
    void SaveToScript();
    // A text of the form's section, and a numbered message, with their English defaults.
    [[nodiscard]] UnicodeString Text(const UnicodeString& AKey, const UnicodeString& ADefault);
    [[nodiscard]] static UnicodeString Message(Integer AID);
    void ShowStatus(TZOLValidationLabelIcon AKind, const UnicodeString& AText = {});
    void UpdateStatus();

    void synMemoChange(TObject*);
    void acCompileExecute(TObject*);
    void acImportExecute(TObject*);
    void acExportExecute(TObject*);
    void pmContextPopup(TObject*);
    void ContextClick(TObject* Sender);
    void synAutoCompliteExecute(TObject*, bool& CanExecute);
    void synAutoCompliteCodeCompletion(TObject*, UnicodeString& Value, TShiftState, Integer Index, Char);
    void synAutoCompliteAfterCodeCompletion(TObject*, const UnicodeString& Value, TShiftState, Integer, Char);

    TVOZScript* FScript = nullptr;
    bool FModified = false;
    UnicodeString FCaptionArgument;
};
