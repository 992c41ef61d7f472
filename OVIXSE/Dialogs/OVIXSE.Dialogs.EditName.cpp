/*
 * Asks for a new name for a skin object and lets OK through just for an acceptable one. Load
 * stores the opening name and fills the edit; from then on each change runs Validate, which shows
 * the text from GetWarning or hides the label and switches OK to match. Execute hands the name
 * back after OK, and the rest of the editor reaches it through the Rename entry of the dialog
 * registry.
 */
#include "OVIXSE.Dialogs.EditName.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "VOZ.Manager.h"

#include "ZOL.Classes.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include "UI.Input.h"

#include "RTL.Format.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSEEditNameForm);

namespace {

// The initialiser runs at program start for its side effect, installing the handler; the constant
// itself carries no information.
const bool GRegistered = [] {
    OVIXSEDialogs().Rename = [](TWinControl* AOwner, UnicodeString& AName) {
        return TOVIXSEEditNameForm::Execute(AOwner ? AOwner->Handle() : nullptr, AName);
    };
    return true;
}();

} // namespace

bool TOVIXSEEditNameForm::Execute(HWND AOwner, UnicodeString& AName)
{
    const std::unique_ptr<TOVIXSEEditNameForm> Dialog(TOVIXSEEditNameForm::Create(AOwner));
    Dialog->Load(AName);
    // On cancel the caller's string is left untouched.
    if (!Dialog->RunModal()) return false;
    AName = Dialog->edName->Text();
    return true;
}

void TOVIXSEEditNameForm::AfterCreate()
{
    inherited::AfterCreate();
    SetUp(u"OVIXSEEditNameForm", u"Name Property", TFormBorderStyle::bsSingle, 360, 124);
    SetShowHint(true);
    Padding()->SetAll(8);

    TZOLContainer* Footer = NewFooter(u"pnlFooter");
    bCancel = NewButton(Footer, u"bCancel", TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel), mrCancel);
    bOk = NewButton(Footer, u"bOk", TZOLDialogsStrs::Button(TZOLDialogButton::dbOK), mrOk, TAlign::alRight,
                    true);
    bOk->SetLeft(0);

    lbPrompt = NewLabel(this, u"lbPrompt", Message(PromptMessage, u"Enter the name of the object:"));
    lbPrompt->Style()->SetWordWrap(true);
    lbPrompt->SetAlign(TAlign::alTop);
    edName = NewControl<TZOLEdit>(this, u"edName");
    edName->Margins()->SetTop(6);
    edName->SetAlign(TAlign::alTop);
    edName->OnChange = TNotifyEvent(this, &TOVIXSEEditNameForm::edNameChange);
    edName->OnKeyDown = TKeyEvent(this, &TOVIXSEEditNameForm::edNameKeyDown);
    lbWarning = NewControl<TZOLValidationLabel>(this, u"lbWarning");
    lbWarning->Margins()->SetTop(6);
    lbWarning->SetAlign(TAlign::alTop);
    lbWarning->SetVisible(false);
    SetFirstControl(edName);
}

void TOVIXSEEditNameForm::Load(const UnicodeString& AName)
{
    // Stored before the text is set, so that a validation set off by SetText already compares with
    // the right name.
    FInitialName = AName;
    edName->SetText(AName);
    Validate();
}

UnicodeString TOVIXSEEditNameForm::GetWarning() const
{
    const UnicodeString Name = edName->Text();
    if (!zoIsValidIdent(Name))
        return Format(Message(InvalidNameMessage, u"The name \"%s\" is not valid: use the letters A to Z, "
                                                  u"digits and \"_\", and do not begin with a digit."),
                      {Name});
    // The object being renamed is itself found under its old name. SameText ignores case, so from
    // "Button1" the name "BUTTON1" passes without a lookup.
    if (!SameText(Name, FInitialName) && VOZManager()->FindObject(Name))
        return Format(Message(NameTakenMessage, u"An object named \"%s\" already exists."), {Name});
    return {};
}

void TOVIXSEEditNameForm::Validate()
{
    const UnicodeString Warning = GetWarning();
    lbWarning->SetCaption(Warning);
    lbWarning->SetVisible(!Warning.empty());
    bOk->SetEnabled(!lbWarning->Visible());
}

void TOVIXSEEditNameForm::edNameChange(TObject*)
{
    Validate();
}

void TOVIXSEEditNameForm::edNameKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN) return;
    // Enter is consumed even when the name is refused, so it goes no further than the edit.
    Key = 0;
    // Enter obeys the same condition as the button and cannot close the dialog with a name that OK
    // would reject.
    if (bOk->Enabled()) SetModalResult(mrOk);
}
