/*
 * Edits a colour resource in a modal dialog, either as a plain value or as a reference to another
 * resource with its own opacity. Load copies the colour into the controls and keeps a clone, the
 * handlers change only the controls, and Apply writes them back, so Restore has work to do only
 * after an Apply. FUpdating separates colour changes made by code from those made by the user,
 * which drop the reference. In simple mode the resource controls are hidden and each picked colour
 * is applied at once.
 */
#include "OVIXSE.Dialogs.ColorPicker.h"

#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.Resources.h"
#include "OVIXSE.Dialogs.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ColorPalette.h"
#include "ZOL.UI.Controls.ColorPicker.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Slider.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Format.h"
#include "RTL.Math.h"

#include <cmath>

RTL_REGISTER_CLASS(TOVIXSEColorPickerForm);

namespace {

const bool GColourRegistered = [] {
    OVIXSEDialogs().Colour = [](TWinControl* AOwner, TZOLResourceColor* AColor, bool ASimpleMode) {
        return TOVIXSEColorPickerForm::Execute(AOwner, AColor, ASimpleMode);
    };
    return true;
}();

// Default maps to the grayed state, and BooleanOf maps it back, so a setting that is neither on
// nor off survives a load and apply unchanged.
[[nodiscard]] TCheckBoxState StateOf(TZOLBoolean AValue)
{
    switch (AValue) {
    case TZOLBoolean::False:
        return TCheckBoxState::cbUnchecked;
    case TZOLBoolean::True:
        return TCheckBoxState::cbChecked;
    default:
        return TCheckBoxState::cbGrayed;
    }
}

[[nodiscard]] TZOLBoolean BooleanOf(TCheckBoxState AState)
{
    switch (AState) {
    case TCheckBoxState::cbUnchecked:
        return TZOLBoolean::False;
    case TCheckBoxState::cbChecked:
        return TZOLBoolean::True;
    default:
        return TZOLBoolean::Default;
    }
}

} // namespace

TOVIXSEColorPickerForm::~TOVIXSEColorPickerForm() = default;

// The owner argument is ignored and the form is freed on return. OK applies the controls even if
// Apply was pressed before; any other way of closing goes through Restore, which also takes back
// what the Apply button wrote. AColor is edited in place, so it must outlive the call.
bool TOVIXSEColorPickerForm::Execute(TWinControl*, TZOLResourceColor* AColor, bool ASimpleMode)
{
    const std::unique_ptr<TOVIXSEColorPickerForm> Form(TOVIXSEColorPickerForm::Create(nullptr));
    Form->Load(AColor, ASimpleMode);
    const bool Confirmed = Form->ShowModal() == mrOk;
    if (Confirmed)
        Form->Apply();
    else
        Form->Restore();
    return Confirmed;
}

void TOVIXSEColorPickerForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSEColorPickerForm");
    SetCaption(u"Color Picker");
    SetBorderIcons({TBorderIcon::biSystemMenu});
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poMainFormCenter);
    Padding()->SetAll(8);
    CreateControls();
}

void TOVIXSEColorPickerForm::CreateControls()
{
    const Integer Dpi = CurrentPPI();
    // btnApply carries mrNone, so pressing it leaves the dialog open.
    TZOLContainer* Buttons = CreateDialogButtonBar(this, {{btnApply, u"btnApply", u"Apply", mrNone},
                                                          {btnCancel, u"btnCancel", u"Cancel", mrCancel},
                                                          {btnOK, u"btnOK", u"OK", mrOk}});
    btnApply->OnClick = TNotifyEvent(this, &TOVIXSEColorPickerForm::btnApplyClick);
    btnCancel->SetCancel(true);
    btnOK->SetDefault(true);

    GB1 = TZOLGroupBox::Create(this);
    GB1->SetName(u"GB1");
    GB1->SetCaption(u"Resource");
    GB1->SetHeight(zoScaleByDpi(100, Dpi));
    GB1->SetAlign(TAlign::alTop);
    GB1->SetParent(this);
    cbResources = TZOLComboBox::Create(this);
    cbResources->SetName(u"cbResources");
    cbResources->SetAlign(TAlign::alTop);
    cbResources->Margins()->SetAll(4);
    cbResources->OnSelect = TNotifyEvent(this, &TOVIXSEColorPickerForm::cbResourcesSelect);
    cbResources->OnCustomDraw =
        TZOLComboBoxCustomDrawEvent(this, &TOVIXSEColorPickerForm::cbResourcesCustomDraw);
    cbResources->OnCustomDrawItem =
        TZOLComboBoxCustomDrawItemEvent(this, &TOVIXSEColorPickerForm::cbResourcesCustomDrawItem);
    TZOLEditButton* Create = cbResources->Buttons()->Add(u"+");
    Create->OnClick = TNotifyEvent(this, &TOVIXSEColorPickerForm::cbResourcesCreateClick);
    cbResources->SetParent(GB1);
    slOpacity = TZOLSlider::Create(this);
    slOpacity->SetName(u"slOpacity");
    // The range matches the byte that Apply stores, so a position is passed on without scaling.
    slOpacity->OptionsValue()->SetMax(255);
    slOpacity->OptionsValue()->SetDefault(255);
    slOpacity->Options()->SetImmediateUpdate(true);
    slOpacity->SetHeight(zoScaleByDpi(40, Dpi));
    // The position is set before docking so that the slider lands below cbResources, as
    // top-aligned controls stack by their Top.
    slOpacity->SetTop(zoScaleByDpi(60, Dpi));
    slOpacity->SetAlign(TAlign::alTop);
    slOpacity->Margins()->SetAll(4);
    slOpacity->OnChange = TNotifyEvent(this, &TOVIXSEColorPickerForm::slOpacityChange);
    slOpacity->SetParent(GB1);

    cbAllowColoration = TZOLCheckBox::Create(this);
    cbAllowColoration->SetName(u"cbAllowColoration");
    cbAllowColoration->SetAllowGrayed(true);
    cbAllowColoration->SetCaption(u"Allow coloration");
    cbAllowColoration->SetAlign(TAlign::alTop);
    cbAllowColoration->Margins()->SetTop(6);
    cbAllowColoration->OnClick = TNotifyEvent(this, &TOVIXSEColorPickerForm::cbAllowColorationClick);
    cbAllowColoration->SetParent(this);
    // Starting below the group box keeps the check box docked under it.
    cbAllowColoration->SetTop(GB1->BoundsRect().Bottom + 1);

    auto* pnlBackground = TZOLContainer::Create(this);
    pnlBackground->SetName(u"pnlBackground");
    pnlBackground->SetBorders({});
    pnlBackground->SetAlign(TAlign::alClient);
    pnlBackground->SetParent(this);
    ColorPalette = TZOLColorPalette::Create(this);
    ColorPalette->SetName(u"ColorPalette");
    ColorPalette->OptionsView()->BeginUpdate();
    ColorPalette->OptionsView()->SetCellSize(24);
    ColorPalette->OptionsView()->SetCellSpacing(2);
    ColorPalette->OptionsView()->SetStyleOfficeTintCount(4);
    ColorPalette->OptionsView()->EndUpdate();
    ColorPalette->SetHeight(zoScaleByDpi(140, Dpi));
    ColorPalette->Margins()->SetTop(6);
    ColorPalette->SetAlign(TAlign::alClient);
    ColorPalette->OnColorChanged = TNotifyEvent(this, &TOVIXSEColorPickerForm::ColorPaletteChanged);
    ColorPalette->SetParent(pnlBackground);
    ColorPicker = TZOLColorPicker::Create(this);
    ColorPicker->SetName(u"ColorPicker");
    ColorPicker->SetAutoSize(false);
    ColorPicker->SetAlign(TAlign::alTop);
    ColorPicker->Margins()->SetTop(6);
    ColorPicker->SetOnColorChanged(TNotifyEvent(this, &TOVIXSEColorPickerForm::ColorPickerChanged));
    ColorPicker->SetParent(pnlBackground);

    // The list must be filled before Load sets the text and before anything is selected by index.
    TOVIXSEResourcesEditor::PopulateResourceIDs(cbResources, ClassOf<TZOLResourceColor>());
    // The picker's natural size drives the dialog: its width sets the client width, and its height
    // is one term of the client height. Automatic sizing is off, so the height has to be set by
    // hand. The palette is client-aligned and takes whatever height is left.
    Integer W = 0, H = 0;
    ColorPicker->CalculateAutoSize(W, H, false);
    ColorPicker->SetHeight(H);
    SetClientWidth(W + Padding()->Left() + Padding()->Right());
    SetClientHeight(Padding()->Top() + GB1->Height() + cbAllowColoration->Height() +
                    cbAllowColoration->Margins()->Top() + H + ColorPicker->Margins()->Top() +
                    ColorPalette->Height() + ColorPalette->Margins()->Top() + Buttons->Height() +
                    Buttons->Margins()->Top() + Padding()->Bottom() + zoScaleByDpi(8, Dpi));
}

void TOVIXSEColorPickerForm::Localize()
{
    inherited::Localize();
    // Localisation may arrive before CreateControls has run, when there is nothing to translate
    // yet.
    if (!cbAllowColoration) return;
    LocalizeResourcePicker(cbAllowColoration, cbResources, MsgCreateResource);
}

bool TOVIXSEColorPickerForm::SimpleMode() const
{
    // Load hides btnApply just for simple mode, so its visibility doubles as the mode flag. Hiding
    // the button for another reason would make picked colours apply at once.
    return !btnApply->Visible();
}

void TOVIXSEColorPickerForm::Load(TZOLResourceColor* AColor, bool ASimpleMode)
{
    FColor = AColor;
    // The clone belongs to the form and is what Restore copies back; FColor itself is only
    // borrowed.
    FBackup.reset(static_cast<TZOLResourceColor*>(AColor->Clone()));
    // While this is set, ColorPickerChanged leaves the resource reference alone.
    FUpdating = true;
    ColorPicker->Options()->SetAllowEditAlpha(AColor->AlphaSupported());
    SetPickerColor(AColor->GetValue());
    slOpacity->SetPosition(AColor->Opacity());
    slOpacity->SetVisible(AColor->AlphaSupported());
    cbAllowColoration->SetState(StateOf(AColor->AllowColoration()));
    cbResources->SetText(AColor->ID());
    FUpdating = false;
    if (ASimpleMode) {
        cbAllowColoration->SetVisible(false);
        btnApply->SetVisible(false);
        GB1->SetVisible(false);
        SetClientHeight(ClientHeight() - GB1->Height());
    }
    // A null sender refreshes the percentage label only, without recolouring the picker or marking
    // a change.
    slOpacityChange(nullptr);
    // Filling the controls can run handlers that set this flag, so it is cleared last, just before
    // the buttons are updated.
    FModified = false;
    UpdateControls();
}

void TOVIXSEColorPickerForm::SetPickerColor(TAlphaColor AColor)
{
    // The previous value is put back rather than false, so a call made inside Load does not end
    // Load's own guard early.
    const bool Was = std::exchange(FUpdating, true);
    ColorPicker->SetColor(AColor);
    FUpdating = Was;
}

void TOVIXSEColorPickerForm::UpdateControls()
{
    // Empty text means the colour stands alone: a new resource can then be made from it, and the
    // opacity slider, which applies to a reference, is disabled.
    const bool Referenced = !cbResources->Text().empty();
    cbResources->Buttons()->Items(0)->SetEnabled(!Referenced);
    slOpacity->SetEnabled(Referenced);
    btnApply->SetEnabled(FModified);
}

void TOVIXSEColorPickerForm::Apply()
{
    // Set before the first write, so that a later Restore also undoes an Apply that failed
    // halfway.
    FApplied = true;
    FColor->BeginUpdate();
    try {
        FColor->SetAllowColoration(BooleanOf(cbAllowColoration->State()));
        // Without a reference the opacity is stored as full, since the picked value carries its
        // own alpha.
        FColor->SetOpacity(cbResources->Text().empty() ? Byte(255) : Byte(slOpacity->PositionAsInteger()));
        FColor->SetValue(ColorPicker->Color());
        FColor->SetID(cbResources->Text());
    } catch (...) {
        // The update lock is released on the error path too; otherwise the colour would stay
        // locked after an exception.
        FColor->EndUpdate();
        throw;
    }
    FColor->EndUpdate();
    FModified = false;
    UpdateControls();
}

void TOVIXSEColorPickerForm::Restore()
{
    // Until an Apply has run, the edits live only in the controls and the colour needs no undoing.
    if (FApplied) FColor->Assign(FBackup.get());
}

// ---- Handlers ----

void TOVIXSEColorPickerForm::btnApplyClick(TObject*)
{
    Apply();
}

void TOVIXSEColorPickerForm::cbAllowColorationClick(TObject*)
{
    FModified = true;
    UpdateControls();
}

void TOVIXSEColorPickerForm::cbResourcesCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R)
{
    TOVIXSEResourcesEditor::DrawComboBoxValue(Sender, ACanvas, R);
}

void TOVIXSEColorPickerForm::cbResourcesCustomDrawItem(TObject* Sender, TCanvas* ACanvas, const TRect& R,
                                                       Integer AIndex, bool& AHandled)
{
    TOVIXSEResourcesEditor::DrawComboBoxItem(Sender, ACanvas, R, AIndex, AHandled);
}

void TOVIXSEColorPickerForm::cbResourcesSelect(TObject*)
{
    const Integer Index = cbResources->ItemIndex();
    // With no selection, or an object of another class, the picker keeps its colour. A valid
    // choice goes through SetPickerColor, because a plain SetColor would count as a colour picked
    // by hand and clear the reference just chosen.
    if (auto* Chosen =
            Index >= 0 ? dynamic_cast<TZOLResourceColor*>(cbResources->Items()->GetObject(Index)) : nullptr)
        SetPickerColor(Chosen->GetValue());
    FModified = true;
    UpdateControls();
}

void TOVIXSEColorPickerForm::cbResourcesCreateClick(TObject*)
{
    TZOLResource* Made = nullptr;
    if (!ExecuteCreateNewResourceDialog(this, ClassOf<TZOLResourceColor>(), Made)) return;
    // The cast relies on the dialog having been asked for this very class.
    auto* Color = static_cast<TZOLResourceColor*>(Made);
    Color->SetAllowColoration(BooleanOf(cbAllowColoration->State()));
    Color->SetValue(ColorPicker->Color());
    // The list is rebuilt first so that the new resource is in it and can be found by object.
    TOVIXSEResourcesEditor::PopulateResourceIDs(cbResources, ClassOf<TZOLResourceColor>());
    cbResources->SetItemIndex(cbResources->Items()->IndexOfObject(Color));
}

void TOVIXSEColorPickerForm::ColorPaletteChanged(TObject*)
{
    // FUpdating is left unset here on purpose of effect: a palette choice counts as picked by hand
    // and drops the reference.
    ColorPicker->SetColor(ColorPalette->Color());
}

void TOVIXSEColorPickerForm::ColorPickerChanged(TObject*)
{
    // This comes before the guard, so the palette follows colours set by code as well.
    ColorPalette->SetColor(ColorPicker->Color());
    if (FUpdating) return;
    // A colour picked by hand replaces the reference.
    cbResources->SetText({});
    FModified = true;
    // Apply also sets FApplied, so cancelling in simple mode still brings the old colour back.
    if (SimpleMode()) Apply();
    UpdateControls();
}

void TOVIXSEColorPickerForm::slOpacityChange(TObject* Sender)
{
    const UnicodeString Label = LangGet(u"lbOpacity");
    // Position 128 of 255 gives 12800 / 255 = 50.2, shown as 50.
    const Integer Percent =
        Integer(std::lround(slOpacity->Position() * 100 / slOpacity->OptionsValue()->Max()));
    slOpacity->OptionsLabels()->SetText(
        TZOLSliderOptionsLabels::CurrentValueIndex,
        Format(Label.empty() ? UnicodeString(u"Opacity: %s") : Label, {IntToStr(Percent) + u"%%"}));
    if (!Sender) return;
    if (auto* Master = dynamic_cast<TZOLResourceColor*>(FColor->Master())) {
        // The result is computed from the master's value, not from the picker's current colour, so
        // repeated slider moves do not compound. The master's alpha is scaled by the position,
        // with claDefault counted as opaque: 0x80FF0000 at position 128 gives 128 * 128 / 255 =
        // 64, hence 0x40FF0000.
        const TAlphaColor Value = Master->GetValue();
        const Cardinal Alpha = Value == claDefault ? 255 : (Cardinal(Value) >> 24);
        const Cardinal Scaled = Alpha * Cardinal(slOpacity->PositionAsInteger()) / 255;
        SetPickerColor(TAlphaColor((Cardinal(Value) & 0x00FFFFFF) | (Scaled << 24)));
    }
    FModified = true;
    UpdateControls();
}
