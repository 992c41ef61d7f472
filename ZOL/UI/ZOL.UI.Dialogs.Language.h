#pragma once

// The first-start choice of the user-interface language: a small stay-on-top dialog with the installed
// languages, sorted by name with their flags, the user's UI language preselected (else English, 1033,
// else the first). GUI thread only.

#include "ZOL.UI.Forms.h"

#include <functional>

class TZOLButton;
class TZOLImageComboBox;
class TZOLImageList;
class TZOLIniFile;
class TZOLStringList;

class TZOLCustomLanguageDialog : public TZOLForm
{
    RTL_CLASS(TZOLCustomLanguageDialog, TZOLForm)
public:
    // AIni: a language file loaded in memory; AIndex: its index among the languages.
    using TLanguageProc = std::function<void(TZOLIniFile* AIni, Integer AIndex)>;

    explicit TZOLCustomLanguageDialog(HWND AOwner) : TZOLForm(AOwner, true) {}
    // Lists the languages and selects the default one.
    void AfterConstruction() override;

    // The items hold the language's name, its flag, its identifier as Tag and its index as Data.
    [[nodiscard]] TZOLImageComboBox* ComboBox() const noexcept { return FComboBox; }
    [[nodiscard]] TZOLImageList* Images() const noexcept { return FImages; }
    [[nodiscard]] TZOLButton* ButtonOK() const noexcept { return FButtonOK; }

protected:
    void AfterCreate() override;
    // The list has the focus; Enter is OK.
    void DoShow() override;
    virtual void EnumLanguages(const TLanguageProc& AProc) = 0;
    virtual void SelectDefault();

private:
    void AddLanguage(TZOLIniFile* AIni, Integer AIndex);

    TZOLButton* FButtonOK = nullptr;
    TZOLImageComboBox* FComboBox = nullptr;
    TZOLImageList* FImages = nullptr;
};

// The language files of the language folder.
class TZOLLanguageDialog : public TZOLCustomLanguageDialog
{
    RTL_CLASS(TZOLLanguageDialog, TZOLCustomLanguageDialog)
public:
    explicit TZOLLanguageDialog(HWND AOwner);
    ~TZOLLanguageDialog() override;

    // Shows the dialog; the current language then loads the file chosen, whatever closed the dialog.
    static void Execute(HWND AOwnerWindow = nullptr);

    // Full names, in folder order.
    [[nodiscard]] TZOLStringList* FileNames() const noexcept { return FFileNames; }

protected:
    // A file that cannot be read counts as an empty one.
    void EnumLanguages(const TLanguageProc& AProc) override;

private:
    TZOLStringList* FFileNames;
};
