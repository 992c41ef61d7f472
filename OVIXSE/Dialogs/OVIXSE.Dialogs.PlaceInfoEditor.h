#pragma once

// The place info editor: where a skin control sits in its container (anchors, margins, size, Z-order),
// with a preview of its rectangle inside the container. Apply writes the values at once; Cancel after
// Apply puts back the place info and the Z-order the control had when the dialog opened. GUI thread
// only.

#include "OVIXSE.Dialogs.ModalForm.h"

class TAction;
class TVOZControl;
class TVOZPlaceInfo;
class TZOLButton;
class TZOLCheckBox;
class TZOLContainer;
class TZOLLabel;
class TZOLPaintBox;
class TZOLSpinEdit;
class TZOLValidationLabel;

class TOVIXSEPlaceInfoEditorForm final : public TOVIXSEModalForm
{
    RTL_CLASS(TOVIXSEPlaceInfoEditorForm, TOVIXSEModalForm)
public:
    explicit TOVIXSEPlaceInfoEditorForm(HWND AOwner);
    ~TOVIXSEPlaceInfoEditorForm() override;

    // Modal; saves on OK. True when OK was chosen.
    static bool Execute(HWND AOwner, TVOZControl* AControl);

    void Load(TVOZControl* AControl);
    void Save(TVOZControl* AControl);
    // The enabled and visible states that follow the values.
    void UpdateControls();
    // The control's rectangle in the preview's client coordinates, before it is shrunk for drawing.
    [[nodiscard]] TRect PreviewRect();

    [[nodiscard]] bool WidthEditable() const { return FWidthEditable; }
    [[nodiscard]] bool HeightEditable() const { return FHeightEditable; }
    [[nodiscard]] bool Modified() const { return FModified; }
    [[nodiscard]] bool Applied() const { return FApplied; }
    // One texture frame at 96 DPI.
    [[nodiscard]] TSize TextureSize() const { return FTextureSize; }

    // The components, named as their fields.
    TZOLContainer* Background = nullptr;
    TZOLButton* btnApply = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnOk = nullptr;
    TZOLButton* btnReset = nullptr;
    TZOLValidationLabel* W1 = nullptr;
    TZOLPaintBox* pbPreview = nullptr;
    TZOLCheckBox* cbAnchorLeft = nullptr;
    TZOLCheckBox* cbAnchorTop = nullptr;
    TZOLCheckBox* cbAnchorRight = nullptr;
    TZOLCheckBox* cbAnchorBottom = nullptr;
    TZOLSpinEdit* seAnchorLeft = nullptr;
    TZOLSpinEdit* seAnchorTop = nullptr;
    TZOLSpinEdit* seAnchorRight = nullptr;
    TZOLSpinEdit* seAnchorBottom = nullptr;
    TZOLContainer* pnlSizes = nullptr;
    TZOLLabel* L2 = nullptr;
    TZOLLabel* L3 = nullptr;
    TZOLSpinEdit* seWidth = nullptr;
    TZOLSpinEdit* seHeight = nullptr;
    TZOLSpinEdit* seZOrder = nullptr;
    TAction* acOK = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateAnchors();
    void CreateSizes();
    [[nodiscard]] TAnchors CheckedAnchors() const;
    void SetCheckedAnchors(TAnchors AAnchors);
    void ParameterChanged(TObject* Sender);
    void pbPreviewPaint(TObject* Sender);
    void btnApplyClick(TObject* Sender);
    void btnCancelClick(TObject* Sender);
    void btnResetClick(TObject* Sender);

    bool FHeightEditable = true;
    bool FWidthEditable = true;
    TVOZControl* FControl = nullptr;
    bool FApplied = false;
    bool FModified = false;
    TVOZPlaceInfo* FBackupPlaceInfo;
    Integer FBackupZOrder = -1;
    TRect FParentBounds;
    TVOZPlaceInfo* FPreviewPlaceInfo;
    TSize FTextureSize;
};
