/*
 * Hides the reset control of the inherited dialog and, during static initialisation, fills the
 * registry's Options slot with a function that opens the dialog.
 */
#include "OVIXSE.Options.Dialog.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "UI.Menus.h"

RTL_REGISTER_CLASS(TOVIXSEOptionsDialog);

void TOVIXSEOptionsDialog::AfterConstruction()
{
    inherited::AfterConstruction();
    miResetSettings->SetVisible(false);
}

namespace {

const bool Registered = [] {
    OVIXSEDialogs().Options = [](Integer AID, Integer APage, bool AForceShow) {
        return ShowOptionsDialog(AID, APage, AForceShow);
    };
    return true;
}();

} // namespace
