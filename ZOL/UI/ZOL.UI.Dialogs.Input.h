#pragma once

// The input dialogs: one or more values (TZOLInputQueryDialog), a choice from a list
// (TZOLSelectQueryDialog) and a multi-line text (TZOLMemoQueryDialog). Each class function makes its
// dialog over AOwner (nullptr: no owner), shows it modally and frees it; true when it closed with OK.
// GUI thread only.

#include "ZOL.UI.Dialogs.Base.h"

#include "RTL.Variants.h"

#include <functional>
#include <vector>

class TFont;
class TZOLComboBox;
class TZOLEdit;
class TZOLLabel;
class TZOLMemo;

// Sender: the dialog; AIndex: the editor's index. Clearing AValid keeps the dialog from closing with OK.
using TZOLInputQueryValidateEvent =
    std::function<void(TObject* Sender, Integer AIndex, const UnicodeString& AValue, bool& AValid)>;

// Pairs of a label and an editor, one strip each from the top down, over the buttons.
class TZOLCustomInputQueryDialog : public TZOLCustomInputDialog
{
    RTL_CLASS(TZOLCustomInputQueryDialog, TZOLCustomInputDialog)
public:
    TZOLCustomInputQueryDialog(HWND AOwner, Integer AEditorCount);

    [[nodiscard]] Integer EditorCount() const { return Integer(FEditors.size()); }
    // The editor's Tag is its index.
    [[nodiscard]] TControl* Editors(Integer AIndex) const { return FEditors[size_t(AIndex)]; }
    [[nodiscard]] TZOLLabel* Labels(Integer AIndex) const { return FLabels[size_t(AIndex)]; }

    TZOLInputQueryValidateEvent OnValidate;

protected:
    // The editors and the buttons; the first editor is the active control.
    void AfterCreate() override;
    virtual void CreateEditors(Integer ACount);
    [[nodiscard]] virtual TClassOf<TControl> GetEditorClass() = 0;
    virtual void InitializeEditor(TControl*) {}
    virtual void PlaceEditors(TRect& ARect);
    void PlaceControls(TRect& ARect) override;

private:
    Integer FEditorCount;
    // Owned by the dialog.
    std::vector<TControl*> FEditors;
    std::vector<TZOLLabel*> FLabels;
};

class TZOLInputQueryDialog : public TZOLCustomInputQueryDialog
{
    RTL_CLASS(TZOLInputQueryDialog, TZOLCustomInputQueryDialog)
public:
    using TZOLCustomInputQueryDialog::TZOLCustomInputQueryDialog;

    // One free-text edit with AValue.
    static bool Execute(const UnicodeString& ACaption, const UnicodeString& APrompt, UnicodeString& AValue,
                        HWND AOwner = nullptr, TZOLInputQueryValidateEvent AOnValidate = nullptr);
    // One edit per prompt: a floating-point value allows signed fractions, an ordinal one signed whole
    // numbers, anything else free text; on OK each value is its edit's (Null for a number left empty).
    // EInvalidArgument (the class name) when the arrays differ in length.
    static bool ExecuteEx(const UnicodeString& ACaption, const std::vector<UnicodeString>& APrompts,
                          std::vector<Variant>& AValues, HWND AOwner = nullptr,
                          TZOLInputQueryValidateEvent AOnValidate = nullptr);

    [[nodiscard]] TZOLEdit* Edits(Integer AIndex) const;
    // The editors' prompt and value.
    void SetValue(Integer AIndex, const UnicodeString& APrompt, const Variant& AValue);

    // False as soon as OnValidate refuses an editor's text, in editor order.
    [[nodiscard]] bool CanApply() override;

protected:
    [[nodiscard]] TClassOf<TControl> GetEditorClass() override;
    // Every change of the text updates the buttons.
    void InitializeEditor(TControl* AEditor) override;
};

class TZOLSelectQueryDialog : public TZOLCustomInputQueryDialog
{
    RTL_CLASS(TZOLSelectQueryDialog, TZOLCustomInputQueryDialog)
public:
    explicit TZOLSelectQueryDialog(HWND AOwner) : TZOLCustomInputQueryDialog(AOwner, 1) {}

    // A list-only combo box of AItems' texts at AItemIndex, disabled when AItems is empty; on OK
    // AItemIndex is the chosen item.
    static bool Execute(const UnicodeString& ACaption, const UnicodeString& APrompt, TZOLStringList* AItems,
                        Integer& AItemIndex, HWND AOwner = nullptr);

    [[nodiscard]] TZOLComboBox* ComboBox() const;

    // An item is selected.
    [[nodiscard]] bool CanApply() override;

protected:
    [[nodiscard]] TClassOf<TControl> GetEditorClass() override;
    // List mode; a selection updates the buttons.
    void InitializeEditor(TControl* AEditor) override;
};

class TZOLMemoQueryDialog : public TZOLCustomInputDialog
{
    RTL_CLASS(TZOLMemoQueryDialog, TZOLCustomInputDialog)
public:
    explicit TZOLMemoQueryDialog(HWND AOwner) : TZOLCustomInputDialog(AOwner, true) {}

    // A sizeable dialog with a memo holding AText in AFont (nullptr: the dialog's); Ctrl+Enter in the memo
    // is OK. The dialog opens again with the client size it had when it last closed.
    static bool Execute(const UnicodeString& ACaption, UnicodeString& AText, TFont* AFont = nullptr,
                        HWND AOwner = nullptr);

    [[nodiscard]] TZOLMemo* Memo() const noexcept { return FMemo; }

protected:
    void AfterCreate() override;
    // The memo before the buttons.
    void CreateButtons() override;
    void PlaceControls(TRect& ARect) override;

private:
    void MemoKeyDown(TObject* Sender, Word& AKey, TShiftState AShift);

    TZOLMemo* FMemo = nullptr;
};
