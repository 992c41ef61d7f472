#pragma once

// The rename dialog: a name for a skin object, checked on every change. A name is made of ASCII letters,
// digits and "_" and does not begin with a digit; no other skin object may have it, except that the name
// the dialog opened with may come back in other letter case. OK is enabled exactly while the warning is
// hidden. GUI thread only.

#include "OVIXSE.Dialogs.ModalForm.h"

class TZOLButton;
class TZOLEdit;
class TZOLLabel;
class TZOLValidationLabel;

class TOVIXSEEditNameForm final : public TOVIXSEModalForm
{
    RTL_CLASS(TOVIXSEEditNameForm, TOVIXSEModalForm)
public:
    static constexpr Integer InvalidNameMessage = 16;
    static constexpr Integer PromptMessage = 17;
    static constexpr Integer NameTakenMessage = 22;

    using TOVIXSEModalForm::TOVIXSEModalForm;

    // Modal; on OK AName becomes the entered name. True when OK was chosen.
    static bool Execute(HWND AOwner, UnicodeString& AName);

    void Load(const UnicodeString& AName);
    // The warning for the edit's text, empty when the name may be taken.
    [[nodiscard]] UnicodeString GetWarning() const;
    void Validate();

    // The components, named as their fields.
    TZOLLabel* lbPrompt = nullptr;
    TZOLEdit* edName = nullptr;
    TZOLValidationLabel* lbWarning = nullptr;
    TZOLButton* bOk = nullptr;
    TZOLButton* bCancel = nullptr;

protected:
    void AfterCreate() override;

private:
    void edNameChange(TObject* Sender);
    void edNameKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    UnicodeString FInitialName;
};
