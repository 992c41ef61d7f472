#pragma once

// The skin information page of the options dialog: the skin's name, author, description and preview
// picture, and its manifest (coloration, compatibility mode, supported scale factors with their
// automatic adjustments). The page writes the skin only in ConfigSave. GUI thread only.

#include "OVIXOptionsDialogClasses.h"

#include "VOZ.Skins.Settings.h"

#include "ZOL.UI.Controls.Base.h"

#include <memory>

class TZOLBitmap;
class TZOLButton;
class TZOLCheckBox;
class TZOLCheckComboBox;
class TZOLComboBox;
class TZOLEdit;
class TZOLFileDialog;
class TZOLGroupBox;
class TZOLLabel;
class TZOLMemo;
class TZOLValidationLabel;

// A picture drawn proportionally stretched into the control, or nothing.
class TOVIXSEPreviewImage final : public TZOLGraphicControl
{
    RTL_CLASS(TOVIXSEPreviewImage, TZOLGraphicControl)
public:
    explicit TOVIXSEPreviewImage(TComponent* AOwner);
    ~TOVIXSEPreviewImage() override;

    // Owned; empty for no picture.
    [[nodiscard]] TZOLBitmap* Picture() const { return FPicture.get(); }
    [[nodiscard]] bool IsEmpty() const;
    // A copy of ABitmap (nil: none).
    void SetPicture(TZOLBitmap* ABitmap);

protected:
    void Paint() override;

private:
    std::unique_ptr<TZOLBitmap> FPicture;
};

class TOVIXSESkinInfoForm final : public TOVIXOptionsDialogCustomFrameWindow
{
    RTL_CLASS(TOVIXSESkinInfoForm, TOVIXOptionsDialogCustomFrameWindow)
public:
    explicit TOVIXSESkinInfoForm(TComponent* AOwner);

    [[nodiscard]] static Integer GetID() { return 40; }
    // The size of a preview picture.
    static constexpr TSize PreviewSize{120, 90};

    void ConfigLoad() override;
    void ConfigSave() override;
    void Localize() override;

    // AFileName as the preview, scaled to PreviewSize; false (the preview unchanged) when the codecs
    // refuse the file.
    bool LoadPreview(const UnicodeString& AFileName);
    // The preview as a bitmap file, ".bmp" added to a name without an extension; written beside a
    // temporary file and renamed into place. False when it could not be written.
    bool SavePreview(const UnicodeString& AFileName);
    // The set the controls give: empty while the group is unchecked.
    [[nodiscard]] TVOZScalingFactors ScaleFactors() const;

    TZOLGroupBox* GB1;
    TZOLLabel* lbSkinName;
    TZOLEdit* edSkinName;
    TZOLLabel* lbAuthorName;
    TZOLEdit* edAuthorName;
    TZOLLabel* lbDetails;
    TZOLMemo* edSkinDetails;
    TZOLContainer* pnlFrame;
    TOVIXSEPreviewImage* imPreview;
    TZOLButton* bOpen;
    TZOLButton* bSave;
    TZOLGroupBox* GB4;
    TZOLCheckBox* CB1;
    TZOLGroupBox* GB3;
    TZOLCheckComboBox* ccbSupportedScaleFactors;
    TZOLCheckBox* CB2;
    TZOLCheckBox* CB3;
    TZOLGroupBox* GB2;
    TZOLValidationLabel* L2;
    TZOLComboBox* cbCompatibilityMode;
    TZOLFileDialog* FileDialog;

private:
    void FillLists();
    void LoadScaleFactors(TVOZScalingFactors AFactors);
    void UpdateSaveButton();
    void ScaleFactorName(TObject* Sender, Integer AIndex, UnicodeString& AText);
    void OpenClick(TObject* Sender);
    void SaveClick(TObject* Sender);
    void CompatibilityHelpClick(TObject* Sender);
};
