/*
 * Builds a tool window of check boxes and folds the checked ones into one byte of option bits.
 * Parts() is the table that ties boxes to flags; GetFlags, cbAllClick and PartClick all walk it,
 * so a new part needs a row there as well as one in AfterCreate. Callers reach the dialog through
 * the CopySpecial entry of OVIXSEDialogs(), which is filled in during static initialisation.
 */
#include "OVIXSE.Dialogs.CopySpecial.h"

#include "OVIXSE.Clipboard.h"
#include "OVIXSE.Dialogs.Registry.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSECopySpecialDialog);

namespace {

const bool GRegistered = [] {
    OVIXSEDialogs().CopySpecial = [](TWinControl* AOwner, Byte& AOptions) {
        return TOVIXSECopySpecialDialog::Execute(AOwner ? AOwner->Handle() : nullptr, AOptions);
    };
    return true;
}();

} // namespace

bool TOVIXSECopySpecialDialog::Execute(HWND AOwner, Byte& AFlags)
{
    const std::unique_ptr<TOVIXSECopySpecialDialog> Dialog(TOVIXSECopySpecialDialog::Create(AOwner));
    // On any other end AFlags keeps the caller's value.
    if (!Dialog->RunModal()) return false;
    AFlags = Dialog->GetFlags();
    return true;
}

void TOVIXSECopySpecialDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetUp(u"OVIXSECopySpecialDialog", u"Copy Special", TFormBorderStyle::bsToolWindow, 200, 186);
    Padding()->SetAll(5);

    btnOk = NewButton(this, u"btnOk", TZOLDialogsStrs::Button(TZOLDialogButton::dbOK), mrOk, TAlign::alBottom,
                      true);
    const struct
    {
        TZOLCheckBox*& Box;
        const char16_t* Name;
        const char16_t* Caption;
    } Boxes[] = {{cbAll, u"cbAll", u"*"},
                 {cbBindings, u"cbBindings", u"Bindings"},
                 {cbPosition, u"cbPosition", u"Position"},
                 {cbColors, u"cbColors", u"Colors"},
                 {cbFonts, u"cbFonts", u"Fonts"},
                 {cbTextures, u"cbTextures", u"Textures"},
                 {cbUsedObjects, u"cbUsedObjects", u"Used objects"},
                 {cbAllOther, u"cbAllOther", u"All other"}};
    Integer Top = 0;
    for (const auto& B : Boxes) {
        B.Box = NewCheckBox(this, B.Name, B.Caption);
        // Checked before the handler is attached, so set-up cannot run PartClick while later boxes
        // are still null pointers in Parts().
        B.Box->SetChecked(true);
        // Aligned to the top in the order of their tops: each below the one before.
        B.Box->SetTop(Top);
        Top += Scaled(30);
        B.Box->SetAlign(TAlign::alTop);
        B.Box->OnClick = TNotifyEvent(this, &TOVIXSECopySpecialDialog::PartClick);
    }
    cbAll->SetAllowGrayed(false);
    // Replaces the PartClick handler that the loop gave this box too.
    cbAll->OnClick = TNotifyEvent(this, &TOVIXSECopySpecialDialog::cbAllClick);
    SetFirstControl(cbAll);
}

std::vector<std::pair<TZOLCheckBox*, Byte>> TOVIXSECopySpecialDialog::Parts() const
{
    return {{cbBindings, ccoBindings},       {cbPosition, ccoPlaceInfo},
            {cbColors, ccoColors},           {cbFonts, ccoFonts},
            {cbTextures, ccoTextures},       {cbUsedObjects, ccoObjectMode},
            {cbAllOther, ccoPlainProperties}};
}

Byte TOVIXSECopySpecialDialog::GetFlags() const
{
    Byte Result = 0;
    // cbAll is not among the parts and adds no bit: with just Bindings and Fonts checked the
    // result is ccoBindings | ccoFonts, with nothing checked it is 0.
    for (const auto& [Box, Flag] : Parts())
        if (Box->Checked()) Result |= Flag;
    return Result;
}

void TOVIXSECopySpecialDialog::cbAllClick(TObject*)
{
    for (const auto& Part : Parts())
        Part.first->SetState(cbAll->State());
}

void TOVIXSECopySpecialDialog::PartClick(TObject*)
{
    Integer Checked = 0;
    const auto All = Parts();
    for (const auto& Part : All)
        Checked += Part.first->Checked() ? 1 : 0;
    // Of the seven parts, 7 checked gives checked, 0 gives unchecked and, say, 3 gives grayed.
    cbAll->SetState(Checked == Integer(All.size()) ? TCheckBoxState::cbChecked
                    : Checked == 0                 ? TCheckBoxState::cbUnchecked
                                                   : TCheckBoxState::cbGrayed);
}
