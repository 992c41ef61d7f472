#pragma once

// The copy special dialog: which parts of the selected objects go to the clipboard, as the clipboard's
// copy options (ccoBindings ...). "*" checks or unchecks every part and shows grayed while only some
// are checked. GUI thread only.

#include "OVIXSE.Dialogs.ModalForm.h"

#include <utility>
#include <vector>

class TZOLButton;
class TZOLCheckBox;

class TOVIXSECopySpecialDialog final : public TOVIXSEModalForm
{
    RTL_CLASS(TOVIXSECopySpecialDialog, TOVIXSEModalForm)
public:
    using TOVIXSEModalForm::TOVIXSEModalForm;

    // Modal; on OK AFlags holds the checked parts. True when OK was chosen.
    static bool Execute(HWND AOwner, Byte& AFlags);

    [[nodiscard]] Byte GetFlags() const;

    // The components, named as their fields.
    TZOLCheckBox* cbAll = nullptr;
    TZOLCheckBox* cbBindings = nullptr;
    TZOLCheckBox* cbPosition = nullptr;
    TZOLCheckBox* cbColors = nullptr;
    TZOLCheckBox* cbFonts = nullptr;
    TZOLCheckBox* cbTextures = nullptr;
    TZOLCheckBox* cbUsedObjects = nullptr;
    TZOLCheckBox* cbAllOther = nullptr;
    TZOLButton* btnOk = nullptr;

protected:
    void AfterCreate() override;

private:
    // The parts with their flags, top to bottom.
    [[nodiscard]] std::vector<std::pair<TZOLCheckBox*, Byte>> Parts() const;
    void cbAllClick(TObject* Sender);
    void PartClick(TObject* Sender);
};
