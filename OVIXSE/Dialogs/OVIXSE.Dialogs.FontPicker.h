#pragma once

// The font picker of a font resource (a resource font, or a skin font with its shadow) and its value
// adapters: a copy of the font's values that the dialog edits, applies to the font and writes back from
// the copy taken at opening. The factory takes exact classes only. GUI thread only.

#include "ZOL.UI.Forms.h"
#include "ZOL.UI.Resources.h"

#include "Graphics.Font.h"
#include "RTL.Exceptions.h"
#include "RTL.FontStyles.h"

#include <memory>

class TAction;
class TCanvas;
class TZOLButton;
class TZOLCheckBox;
class TZOLComboBox;
class TZOLContainer;
class TZOLFontPickerPreview;
class TZOLFontShadow;
class TZOLGroupBox;
class TZOLRadioButton;
class TZOLSpinEdit;
class TZOLTreeList;
struct TZOLTreeListNodeCustomDrawData;

// "Class is not supported".
RTL_DECLARE_EXCEPTION(EOVIXFontPickerValueAdapterUnsupported, Exception);

// The assigned-value flags: the parts the font owns.
inline constexpr Integer fpavName = 1;
inline constexpr Integer fpavColor = 2;
inline constexpr Integer fpavSize = 4;
inline constexpr Integer fpavQuality = 8;
inline constexpr Integer fpavStyle = 16;
inline constexpr Integer fpavShadow = 32;

class TOVIXFontPickerValueAdapter : public TObject
{
    RTL_CLASS(TOVIXFontPickerValueAdapter, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TObject*>;

    // With a source, the values and the copy to restore are loaded once construction is done.
    explicit TOVIXFontPickerValueAdapter(TObject* ASource);
    ~TOVIXFontPickerValueAdapter() override;
    void AfterConstruction() override;

    virtual void Load(TObject* AFont) = 0;
    [[nodiscard]] virtual bool AllowAlpha() const { return false; }
    [[nodiscard]] virtual bool HasAssignedValues() const { return false; }
    [[nodiscard]] virtual bool HasResources() const { return false; }
    [[nodiscard]] virtual bool HasShadow() const { return false; }

    // Every value and the shadow of AOther.
    void Assign(const TOVIXFontPickerValueAdapter* AOther);
    // Raises EInvalidOperation "<class>.ApplyTo" unless AFont's class is exactly the source's.
    void ApplyTo(TObject* AFont);
    void ApplyToSource() { ApplyTo(Source); }
    // The values of the opening back into the source.
    void Restore();
    // The source's class when it is a resource, else nil.
    [[nodiscard]] TZOLResourceClass GetResourceClass() const;

    bool AllowColoration = false;
    Integer AssignedValues = 0;
    TAlphaColor Color = claDefault;
    UnicodeString ColorID;
    UnicodeString Name;
    TFontQuality Quality = TFontQuality::fqDefault;
    UnicodeString ID;
    std::unique_ptr<TZOLFontShadow> Shadow;
    Integer Size = 0;
    TFontStyles Style;
    TObject* Source;
    std::unique_ptr<TOVIXFontPickerValueAdapter> Initial;

protected:
    virtual void DoApplyTo(TObject* AFont) = 0;
};

class TOVIXFontPickerResourceFontValueAdapter : public TOVIXFontPickerValueAdapter
{
    RTL_CLASS(TOVIXFontPickerResourceFontValueAdapter, TOVIXFontPickerValueAdapter)
public:
    using TOVIXFontPickerValueAdapter::TOVIXFontPickerValueAdapter;

    void Load(TObject* AFont) override;
    [[nodiscard]] bool HasAssignedValues() const override { return true; }
    [[nodiscard]] bool HasResources() const override { return true; }

protected:
    // The font is reset and takes the ID, then only the assigned parts, in one update.
    void DoApplyTo(TObject* AFont) override;
};

class TOVIXFontPickerResourceFontExValueAdapter final : public TOVIXFontPickerResourceFontValueAdapter
{
    RTL_CLASS(TOVIXFontPickerResourceFontExValueAdapter, TOVIXFontPickerResourceFontValueAdapter)
public:
    using TOVIXFontPickerResourceFontValueAdapter::TOVIXFontPickerResourceFontValueAdapter;

    // Also the shadow, and the shadow flag when the shadow is the font's own.
    void Load(TObject* AFont) override;
    [[nodiscard]] bool AllowAlpha() const override { return true; }
    [[nodiscard]] bool HasShadow() const override { return true; }

protected:
    void DoApplyTo(TObject* AFont) override;
};

class TOVIXFontPickerValueAdapters
{
public:
    TOVIXFontPickerValueAdapters() = delete;

    // The adapter of AFont's exact class (TVOZFont, TZOLResourceFont); the caller owns it. Any other
    // class raises EOVIXFontPickerValueAdapterUnsupported.
    [[nodiscard]] static TOVIXFontPickerValueAdapter* Create(TObject* AFont);
};

// ---- The dialog ----

class TOVIXFontPickerForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXFontPickerForm, TZOLLocalizableForm)
public:
    static constexpr Integer MsgCreateResource = 79;

    explicit TOVIXFontPickerForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}
    ~TOVIXFontPickerForm() override;

    // True after OK. Any other end, Escape included, gives the font back its values of the opening when
    // Apply ran. EOVIXFontPickerValueAdapterUnsupported for a font of another class, before any dialog.
    static bool Execute(TObject* AFont);

    // Takes the adapter over and shows its values.
    void Load(TOVIXFontPickerValueAdapter* AAdapter);
    void Apply();
    // The values of the opening back into the font, when Apply ran.
    void Restore();
    void Localize() override;

    [[nodiscard]] TOVIXFontPickerValueAdapter* Adapter() const noexcept { return FAdapter.get(); }
    [[nodiscard]] bool Modified() const noexcept { return FModified; }

    // The components, named as their fields.
    TZOLGroupBox* lbFontName = nullptr;
    TZOLTreeList* lvFontList = nullptr;
    TZOLGroupBox* lbFontStyles = nullptr;
    TZOLCheckBox* cbBold = nullptr;
    TZOLCheckBox* cbItalic = nullptr;
    TZOLCheckBox* cbUnderline = nullptr;
    TZOLCheckBox* cbStrikeOut = nullptr;
    TZOLContainer* pnlSomeParams = nullptr;
    TZOLGroupBox* lbFontSize = nullptr;
    TZOLComboBox* cbFontSize = nullptr;
    TZOLGroupBox* lbQuality = nullptr;
    TZOLComboBox* cbbQuality = nullptr;
    TZOLGroupBox* gbShadow = nullptr;
    TZOLFontPickerPreview* pbShadowColor = nullptr;
    // SD1 .. SD9, left to right and top down.
    TZOLRadioButton* SD[9] = {};
    TZOLSpinEdit* seShadowSize = nullptr;
    TZOLSpinEdit* seBluring = nullptr;
    TZOLGroupBox* gbResources = nullptr;
    TZOLComboBox* cbResources = nullptr;
    TZOLCheckBox* cbAllowColoration = nullptr;
    TZOLGroupBox* lbColor = nullptr;
    TZOLComboBox* cbColorReference = nullptr;
    TZOLButton* btnApply = nullptr;
    TZOLButton* bCancel = nullptr;
    TZOLButton* bOk = nullptr;
    // Ctrl+Enter: OK.
    TAction* Action1 = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateControls();
    void CreateShadowGroup(TWinControl* AParent);
    [[nodiscard]] TZOLGroupBox* NewGroup(TWinControl* AParent, const UnicodeString& AName,
                                         const UnicodeString& ACaption, Integer AHeight);
    void FillFontList();
    void ShowValues();
    void ShowGroupChecks(Integer AAssignedValues);
    [[nodiscard]] Integer GroupChecks() const;
    void FocusFontName();
    void SetModified();
    void UpdateButtons();

    void lvFontListFocusedNodeChanged(TObject*);
    void lvFontListCustomDraw(TObject* Sender, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData,
                              bool& AHandled);
    void lbFontNameCheckChanged(TObject*);
    void StyleClick(TObject*);
    void cbFontSizeChange(TObject*);
    void cbbQualitySelect(TObject*);
    void cbAllowColorationClick(TObject*);
    void ShadowDirectionClick(TObject*);
    void ShadowSpinChange(TObject*);
    void pbShadowColorClick(TObject*);
    void pbShadowColorPaint(TObject*);
    void cbColorReferenceButtonClick(TObject*);
    void cbColorReferenceSelect(TObject*);
    void cbResourcesSelect(TObject*);
    void cbResourcesButtonClick(TObject*);
    void cbResourcesCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R);
    void ResourceItemCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R, Integer AIndex,
                                bool& AHandled);
    void GroupCheckChanged(TObject*);
    void btnApplyClick(TObject*);
    void Action1Execute(TObject*);

    bool FModified = false;
    bool FApplied = false;
    Integer FUpdating = 0;
    std::unique_ptr<TOVIXFontPickerValueAdapter> FAdapter;
};
