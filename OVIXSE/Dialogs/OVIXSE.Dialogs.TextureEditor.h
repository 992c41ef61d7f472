#pragma once

// The texture editor: one form for anything drawn from a skin image (a skin texture, a repository
// texture, a glyph, an image set, a bitmap), through the value adapter of its class. The form edits the
// adapter's working texture; Apply and OK write it into the source, Cancel gives the source back what it
// had at opening. Edits of the images (open, paste, clear, frames, sizing) first give the texture its
// own image set, which unlinks it from a repository resource. GUI thread only.

#include "ZOL.UI.Forms.h"

#include <functional>
#include <memory>

class TAction;
class TActionList;
class TCanvas;
class TMenuItem;
class TOVIXSESkinImagePreview;
class TOVIXSETextureEditorValueAdapter;
class TPopupMenu;
class TZOLButton;
class TZOLCheckBox;
class TZOLComboBox;
class TZOLGroupBox;
class TZOLLabel;
class TZOLSkinImage;
class TZOLSkinImageSet;
class TZOLSkinImageSetItem;
class TZOLContainer;
class TZOLFontPickerPreview;
class TZOLSpinEdit;
struct TZOLSkinImageTiledAreas;

// The scale suffix of image file names: "name@1.50x.png" for 144 dpi.
struct TOVIXSETextureFileName
{
    // The last "@" before the last "x": the base before it and the number between them (always with a
    // point) times 96, rounded; false when there is none or the DPI is not above 0.
    [[nodiscard]] static bool Parse(const UnicodeString& AFileName, UnicodeString& ABase, Integer& ADPI);
    // The base of AFileName (parsed, else without its extension) + "@%1.2fx" of ADPI / 96 + the extension.
    [[nodiscard]] static UnicodeString Make(const UnicodeString& AFileName, Integer ADPI);
};

class TOVIXSETextureEditorForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSETextureEditorForm, TZOLLocalizableForm)
public:
    static constexpr Integer MsgCreateResource = 76;

    explicit TOVIXSETextureEditorForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}
    ~TOVIXSETextureEditorForm() override;
    void BeforeDestruction() override;

    // True when the source changed: OK, or an Apply that Cancel did not undo. Any class the adapters take.
    static bool Execute(TObject* ASource);
    // Takes the adapter over.
    static bool Execute(TOVIXSETextureEditorValueAdapter* AAdapter);

    // Takes the adapter over and shows its texture.
    void SetAdapter(TOVIXSETextureEditorValueAdapter* AAdapter);
    [[nodiscard]] TOVIXSETextureEditorValueAdapter* Adapter() const noexcept { return FAdapter.get(); }
    void Apply();
    void Cancel();
    [[nodiscard]] bool Changed() const noexcept { return FChanged; }
    // The image of the texture's target DPI.
    [[nodiscard]] TZOLSkinImageSetItem* CurrentImage() const;
    void Localize() override;

    // The file operations behind their dialogs. A file the codecs refuse raises and changes nothing.
    void OpenFile(const UnicodeString& AFileName);
    void ImportAll(const UnicodeString& AFileName);
    void ExportFile(const UnicodeString& AFileName);
    void ExportAll(const UnicodeString& AFileName);
    // An image for ADPI becomes the current one; with ACopy the 96-dpi image scaled to it.
    void AddScaleFactor(Integer ADPI, bool ACopy);
    void RecoverAlpha();

    // The components, named as their fields.
    TOVIXSESkinImagePreview* siPreview = nullptr;
    TZOLCheckBox* cbShowGrid = nullptr;
    TZOLCheckBox* cbPreviewAllFrames = nullptr;
    TZOLSpinEdit* seFrame = nullptr;
    TZOLButton* btnCopyFrameToClipboard = nullptr;
    TZOLFontPickerPreview* pnlColor = nullptr;
    TZOLSpinEdit* seZoom = nullptr;
    TZOLButton* btnRecoverAlpha = nullptr;

    TZOLGroupBox* gbHitTest = nullptr;
    TZOLComboBox* cbbHitTestMode = nullptr;
    TZOLLabel* L1 = nullptr;
    TZOLSpinEdit* seHitTestMask = nullptr;
    TZOLGroupBox* gbMask = nullptr;
    TZOLComboBox* ccbMaskMode = nullptr;
    TZOLLabel* L2 = nullptr;
    TZOLSpinEdit* seMaskLayer = nullptr;
    TZOLGroupBox* gbCover = nullptr;
    TZOLLabel* L3 = nullptr;
    TZOLSpinEdit* seCoverLayer = nullptr;
    TZOLGroupBox* gbColoration = nullptr;
    TZOLComboBox* ccbColor = nullptr;
    TZOLComboBox* ccbColorationMode = nullptr;
    TZOLCheckBox* cbScalable = nullptr;
    TZOLGroupBox* gbResources = nullptr;
    TZOLComboBox* cbResources = nullptr;
    TZOLCheckBox* cbAllowColoration = nullptr;

    TZOLComboBox* cbImageSet = nullptr;
    TZOLButton* bOpen = nullptr;
    TZOLButton* bSave = nullptr;
    TZOLButton* bCopy = nullptr;
    TZOLButton* bPaste = nullptr;
    TZOLButton* btnClear = nullptr;
    TZOLGroupBox* gbFrames = nullptr;
    TZOLLabel* lbFrameCount = nullptr;
    TZOLComboBox* cbFrameLayout = nullptr;
    TZOLSpinEdit* seFramesTotal = nullptr;
    TZOLGroupBox* gbContentOffsets = nullptr;
    TZOLSpinEdit* seContentOffsetLeft = nullptr;
    TZOLSpinEdit* seContentOffsetTop = nullptr;
    TZOLSpinEdit* seContentOffsetRight = nullptr;
    TZOLSpinEdit* seContentOffsetBottom = nullptr;
    TZOLButton* btnReset1 = nullptr;
    TZOLGroupBox* gbSizingParams = nullptr;
    TZOLComboBox* cbSizeMode = nullptr;
    TZOLComboBox* cbStretchMode = nullptr;
    TZOLContainer* pMargins = nullptr;
    TZOLSpinEdit* seMargineLeft = nullptr;
    TZOLSpinEdit* seMargineTop = nullptr;
    TZOLSpinEdit* seMargineRight = nullptr;
    TZOLSpinEdit* seMargineBottom = nullptr;
    TZOLButton* btnReset2 = nullptr;
    TZOLContainer* pTilePoint = nullptr;
    TZOLComboBox* cbTileMode = nullptr;
    TZOLSpinEdit* seTile1 = nullptr;
    TZOLSpinEdit* seTile1Width = nullptr;
    TZOLSpinEdit* seTile2 = nullptr;
    TZOLSpinEdit* seTile2Width = nullptr;
    TZOLButton* btnReset3 = nullptr;

    TZOLButton* btnOk = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnApply = nullptr;

    TActionList* alActions = nullptr;
    TAction* acOpen = nullptr;
    TAction* acSave = nullptr;
    TAction* acCopy = nullptr;
    TAction* acPaste = nullptr;
    TPopupMenu* pmImport = nullptr;
    TPopupMenu* pmExport = nullptr;

protected:
    void AfterCreate() override;

private:
    using TImageEdit = std::function<void(TZOLSkinImageSetItem* AImage)>;
    using TTextureEdit = std::function<void()>;

    [[nodiscard]] static Integer ValueOf(TZOLSpinEdit* AEdit);
    // The selected item, 0 for none.
    [[nodiscard]] static Integer IndexOf(TZOLComboBox* ACombo);

    // Building
    void CreateControls();
    void CreateActions();
    void CreateLeftPanel();
    void CreateRightPanel();
    void CreatePreview();
    [[nodiscard]] TZOLGroupBox* NewGroup(TWinControl* AParent, const UnicodeString& AName,
                                         const UnicodeString& ACaption, bool ACheckable);
    [[nodiscard]] TZOLContainer* NewRow(TWinControl* AParent);
    TZOLLabel* NewLabel(TWinControl* AParent, const UnicodeString& AName, const UnicodeString& ACaption);
    [[nodiscard]] TZOLSpinEdit* NewSpin(TWinControl* AParent, const UnicodeString& AName, Integer AMin,
                                        Integer AMax, void (TOVIXSETextureEditorForm::*AChange)(TObject*));
    [[nodiscard]] TZOLComboBox* NewList(TWinControl* AParent, const UnicodeString& AName,
                                        std::initializer_list<const char16_t*> AItems,
                                        void (TOVIXSETextureEditorForm::*ASelect)(TObject*));
    [[nodiscard]] TZOLButton* NewTool(TWinControl* AParent, const UnicodeString& AName,
                                      const UnicodeString& ACaption,
                                      void (TOVIXSETextureEditorForm::*AClick)(TObject*));
    [[nodiscard]] TZOLCheckBox* NewCheck(TWinControl* AParent, const UnicodeString& AName,
                                         const UnicodeString& ACaption,
                                         void (TOVIXSETextureEditorForm::*AClick)(TObject*));
    TMenuItem* NewMenuItem(TPopupMenu* AMenu, const UnicodeString& AName, TAction* AAction,
                           const UnicodeString& ACaption, const char16_t* AShortCut,
                           void (TOVIXSETextureEditorForm::*AClick)(TObject*));
    // The height that shows every child of AControl under ACaption pixels.
    [[nodiscard]] Integer FitHeight(TWinControl* AControl, Integer ACaption);
    void LoadSettings();
    void SaveSettings();

    // Showing the texture
    void UpdateControls(TObject* = nullptr);
    void UpdateImageSetList();
    void UpdateSizingControls();
    void UpdateActionStates();
    void UpdatePreviewControls();
    void ShowGroups();
    void PopulateResourceLists();

    // Editing
    void ModifyImage(const TImageEdit& AEdit);
    void ModifyTexture(const TTextureEdit& AEdit);
    void LoadIntoImage(TZOLSkinImageSetItem* AImage, TZOLSkinImage* APixels, TZOLSkinImageSet* ASet);
    void ApplyMargins(TRect AMargins);
    void ApplyTiledAreas(TZOLSkinImageTiledAreas AAreas);

    // Handlers
    void acOpenExecute(TObject*);
    void acSaveExecute(TObject*);
    void acCopyExecute(TObject*);
    void acPasteExecute(TObject*);
    void miImportAllClick(TObject*);
    void miExportAllClick(TObject*);
    void btnClearClick(TObject*);
    void btnApplyClick(TObject*);
    void btnCancelClick(TObject*);
    void btnRecoverAlphaClick(TObject*);
    void btnCopyFrameToClipboardClick(TObject*);
    void btnReset1Click(TObject*);
    void btnReset2Click(TObject*);
    void cbImageSetSelect(TObject*);
    void cbImageSetAddClick(TObject*);
    void cbImageSetDeleteClick(TObject*);
    void cbFrameLayoutSelect(TObject*);
    void cbFrameLayoutConvertClick(TObject*);
    void seFramesTotalChange(TObject*);
    void ContentOffsetsChange(TObject*);
    void MarginsChange(TObject*);
    void TiledAreasChange(TObject*);
    void cbSizeModeSelect(TObject*);
    void cbStretchModeSelect(TObject*);
    void cbTileModeSelect(TObject*);
    void cbScalableClick(TObject*);
    void cbAllowColorationClick(TObject*);
    void ccbTintColorButtons0Click(TObject*);
    void ccbColorationModeSelect(TObject*);
    void ccbColorSelect(TObject*);
    void LayerSettingsChanged(TObject*);
    void cbResourcesSelect(TObject*);
    void cbResourcesButtons0Click(TObject*);
    void cbResourcesCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R);
    void ccbColorCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R);
    void ResourceItemCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R, Integer AIndex,
                                bool& AHandled);
    void cbShowGridClick(TObject*);
    void seZoomChange(TObject*);
    void seFrameChange(TObject*);
    void pnlColorClick(TObject*);
    void pnlColorPaint(TObject*);
    void FrameDisplayText(TObject* Sender, const Variant& AValue, UnicodeString& AText);
    void siPreviewEditMargins(TObject* Sender, TRect& AMargins);
    void siPreviewEditTilePoint(TObject* Sender, TZOLSkinImageTiledAreas& AAreas);

    std::unique_ptr<TOVIXSETextureEditorValueAdapter> FAdapter;
    Integer FUpdateLock = 0;
    bool FChanged = false;
    bool FApplied = false;
};
