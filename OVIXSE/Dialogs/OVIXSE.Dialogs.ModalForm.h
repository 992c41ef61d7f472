#pragma once

// The base of the editor's small modal dialogs built in code: a fixed frame with the system menu only,
// centred on the main form, and the few builders their controls share, so that each dialog keeps to
// what differs. Sizes are at 96 DPI and scaled to the dialog's. GUI thread only.

#include "ZOL.UI.Forms.h"

#include <memory>

class TAction;
class TActionList;
class TZOLButton;
class TZOLCheckBox;
class TZOLContainer;
class TZOLLabel;
class TZOLSpinEdit;

class TOVIXSEModalForm : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEModalForm, TZOLLocalizableForm)
public:
    // A dialog of AOwner's window (nullptr: no owner).
    explicit TOVIXSEModalForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}

    // Shows the dialog modally: true when it closed with OK.
    [[nodiscard]] bool RunModal();
    // A dialog of class T made for AOwner, loaded from ATarget and shown modally; on OK it saves into
    // ATarget. True when OK was chosen.
    template <class T, class TTarget> static bool EditModal(HWND AOwner, TTarget* ATarget)
    {
        const std::unique_ptr<T> Dialog(T::Create(AOwner));
        Dialog->Load(ATarget);
        if (!Dialog->RunModal()) return false;
        Dialog->Save(ATarget);
        return true;
    }
    // Message AID of the language file's "MSG" section, ADefault while the language has none.
    [[nodiscard]] static UnicodeString Message(Integer AID, const char16_t* ADefault);

protected:
    // Name (the language section), caption, frame and client size.
    void SetUp(const UnicodeString& AName, const UnicodeString& ACaption, TFormBorderStyle ABorder,
               Integer AClientWidth, Integer AClientHeight);
    [[nodiscard]] Integer Scaled(Integer AValue);
    // The control that takes the focus when the dialog shows.
    void SetFirstControl(TWinControl* AControl) { FFirstControl = AControl; }
    void DoShow() override;

    // A borderless bar of 33 pixels along the bottom of AParent (the form when nullptr).
    TZOLContainer* NewFooter(const UnicodeString& AName, TWinControl* AParent = nullptr);
    // A button of 100 pixels aligned in AParent; a default button is the one Enter presses, and a
    // Cancel result makes it the one Escape presses.
    TZOLButton* NewButton(TWinControl* AParent, const UnicodeString& AName, const UnicodeString& ACaption,
                          TModalResult AResult, TAlign AAlign = TAlign::alRight, bool ADefault = false);
    TZOLLabel* NewLabel(TWinControl* AParent, const UnicodeString& AName, const UnicodeString& ACaption);
    TZOLCheckBox* NewCheckBox(TWinControl* AParent, const UnicodeString& AName,
                              const UnicodeString& ACaption);
    TZOLSpinEdit* NewSpinEdit(TWinControl* AParent, const UnicodeString& AName, Integer AMax);
    // An action of Ctrl+Enter that closes the dialog with the modal result of AButton while it is enabled.
    TAction* NewCtrlEnterAction(const UnicodeString& AName, TZOLButton* AButton);
    // A control of class T placed in AParent.
    template <class T> T* NewControl(TWinControl* AParent, const UnicodeString& AName)
    {
        T* Control = T::Create(this);
        Control->SetName(AName);
        Control->SetParent(AParent);
        return Control;
    }

private:
    void CtrlEnterExecute(TObject* Sender);

    TActionList* FActions = nullptr;
    TZOLButton* FCtrlEnterButton = nullptr;
    TWinControl* FFirstControl = nullptr;
};
