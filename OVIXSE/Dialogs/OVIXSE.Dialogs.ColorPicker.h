#pragma once

// The colour picker of a skin's resource colour: its own colour with alpha, or a reference by ID to a
// colour of the repository with an opacity, and its coloration setting. Apply writes the values at once;
// any end but OK gives the colour back what it had when the dialog opened. In simple mode (the editor's
// own colours) there is no reference group and every change is written at once. GUI thread only.

#include "ZOL.UI.Forms.h"

#include <memory>

class TCanvas;
class TZOLButton;
class TZOLCheckBox;
class TZOLColorPalette;
class TZOLColorPicker;
class TZOLComboBox;
class TZOLGroupBox;
class TZOLResourceColor;
class TZOLSlider;

class TOVIXSEColorPickerForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEColorPickerForm, TZOLLocalizableForm)
public:
    static constexpr Integer MsgCreateResource = 75;

    explicit TOVIXSEColorPickerForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}
    ~TOVIXSEColorPickerForm() override;

    // True after OK; the owner is not used.
    static bool Execute(TWinControl* AOwner, TZOLResourceColor* AColor, bool ASimpleMode);

    void Load(TZOLResourceColor* AColor, bool ASimpleMode);
    void Apply();
    // Gives the colour its values of the opening when Apply ran.
    void Restore();
    void Localize() override;

    [[nodiscard]] bool Modified() const noexcept { return FModified; }
    [[nodiscard]] TZOLResourceColor* Backup() const noexcept { return FBackup.get(); }

    // The components, named as their fields.
    TZOLGroupBox* GB1 = nullptr;
    TZOLComboBox* cbResources = nullptr;
    TZOLSlider* slOpacity = nullptr;
    TZOLCheckBox* cbAllowColoration = nullptr;
    TZOLColorPalette* ColorPalette = nullptr;
    TZOLColorPicker* ColorPicker = nullptr;
    TZOLButton* btnApply = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnOK = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateControls();
    void UpdateControls();
    void SetPickerColor(TAlphaColor AColor);
    [[nodiscard]] bool SimpleMode() const;

    void btnApplyClick(TObject*);
    void cbAllowColorationClick(TObject*);
    void cbResourcesCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R);
    void cbResourcesCustomDrawItem(TObject* Sender, TCanvas* ACanvas, const TRect& R, Integer AIndex,
                                   bool& AHandled);
    void cbResourcesSelect(TObject*);
    void cbResourcesCreateClick(TObject*);
    void ColorPaletteChanged(TObject*);
    void ColorPickerChanged(TObject*);
    void slOpacityChange(TObject*);

    bool FApplied = false;
    bool FUpdating = false;
    bool FModified = false;
    TZOLResourceColor* FColor = nullptr;
    std::unique_ptr<TZOLResourceColor> FBackup;
};
