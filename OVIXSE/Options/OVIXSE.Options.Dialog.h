#pragma once

// The editor's options dialog: the player family's dialog without "Reset settings", as the editor keeps
// no settings of its own apart from the profile.

#include "OVIXOptionsDialog.h"

class TOVIXSEOptionsDialog final : public TOVIXOptionsForm
{
    RTL_CLASS(TOVIXSEOptionsDialog, TOVIXOptionsForm)
public:
    explicit TOVIXSEOptionsDialog(TComponent* AOwner) : TOVIXOptionsForm(AOwner) {}
    void AfterConstruction() override;
};
