#pragma once

// The skin's resources: fonts with a text shadow, font collections indexed by state, and textures with
// the per-use settings of skin objects (cover, mask, hit test, tint).
//
// Each part a skin author did not set follows the master resource found by ID: a font's name, colour,
// size, quality, style and shadow; a texture's four groups of settings (hit test, cover, mask, colour).
// The sets AssignedValues say which parts are the resource's own.

#include "ZOL.Graphics.Fonts.h"
#include "ZOL.UI.Resources.h"

#include <map>

class TComponent;
class TVOZFont;

// ---- Fonts ----

// The first five follow the resource font's own assigned parts.
RTL_ENUM(TVOZFontAssignedValue, afavName, afavColor, afavSize, afavQuality, afavStyle, afavShadow);
using TVOZFontAssignedValues = TSet<TVOZFontAssignedValue>;

// A font's shadow: while not Assigned it shows the master font's shadow; any setter makes it the font's
// own. Values are kept as the skin gives them and limited when a font is made for drawing.
class TVOZFontShadow final : public TZOLFontShadow
{
    RTL_CLASS(TVOZFontShadow, TZOLFontShadow)
public:
    explicit TVOZFontShadow(TVOZFont* AFont);

    void Changed() override;
    [[nodiscard]] Integer GetBlur() const override;
    [[nodiscard]] TAlphaColor GetColor() const override;
    [[nodiscard]] TZOLMarginPart GetDirection() const override;
    [[nodiscard]] Integer GetSize() const override;
    void SetBlur(Integer AValue) override;
    void SetColor(TAlphaColor AValue) override;
    void SetDirection(TZOLMarginPart AValue) override;
    void SetSize(Integer AValue) override;
    // The defaults and not Assigned.
    void Reset() override;

    [[nodiscard]] bool Assigned() const noexcept { return FAssigned; }
    void SetAssigned(bool AValue);
    // Values and Assigned of another skin font's shadow, without notification.
    void CopyFrom(const TVOZFontShadow& ASource);
    void FlushCache() { FColorCache = claDefault; }

    // Stored specifiers: Assigned and not the default.
    [[nodiscard]] bool IsBlurStored() const { return FAssigned && FBlur != 0; }
    [[nodiscard]] bool IsColorStored() const
    {
        return FAssigned && FColor != claNone && FColor != claDefault;
    }
    [[nodiscard]] bool IsDirectionStored() const
    {
        return FAssigned && FDirection != TZOLMarginPart::mzRightBottom;
    }
    [[nodiscard]] bool IsSizeStored() const { return FAssigned && FSize != 1; }

private:
    // The master font's shadow while this one follows it.
    [[nodiscard]] const TZOLFontShadow* Source() const;
    // Makes the shadow own (once) and stores a changed value.
    template <class T> void SetValue(T& AField, T AValue);

    bool FAssigned = false;
    Integer FBlur = 0;
    TAlphaColor FColor = claNone;
    mutable TAlphaColor FColorCache = claDefault;
    TZOLMarginPart FDirection = TZOLMarginPart::mzRightBottom;
    Integer FSize = 1;
    TVOZFont* FFont;
};

class TVOZFont : public TZOLResourceFont
{
    RTL_CLASS(TVOZFont, TZOLResourceFont)
public:
    explicit TVOZFont(TPersistent* AOwner);
    ~TVOZFont() override;

    [[nodiscard]] TVOZFontAssignedValues GetAssignedValues() const;
    void SetAssignedValues(TVOZFontAssignedValues AValue);
    [[nodiscard]] bool IsAssignedValuesStored() const { return FShadow->Assigned(); }
    [[nodiscard]] TVOZFontShadow* Shadow() const noexcept { return FShadow; }
    void SetShadow(TVOZFontShadow* AValue) { FShadow->Assign(AValue); }
    // The master as a skin font, or nil.
    [[nodiscard]] TVOZFont* MasterSkinFont() const;
    // The master while the font names no resource of its own: its values not assigned come from AValue.
    void SetDefaultMaster(TVOZFont* AValue);

    // The text's extent in this font, grown on every side by the shadow's room at TargetDPI.
    [[nodiscard]] TSize MeasureText(const UnicodeString& AText);
    // One shared font (made on first use) holding AFont, with AColor as its colour in the second form, for
    // drawing at once; the next call changes it.
    [[nodiscard]] static TZOLFont* GetTempFont(TVOZFont* AFont);
    [[nodiscard]] static TZOLFont* GetTempFont(TVOZFont* AFont, TAlphaColor AColor);

    [[nodiscard]] UnicodeString GetTypeName() const override { return u"FontEx"; }
    // Swatches of the font colour and, 3 pixels right and down, of the shadow colour, then the text form.
    void DrawPreview(TCanvas* ACanvas, const TRect& R) override;
    void FlushCache() override;

    // Told after every change.
    TNotifyEvent OnChange;

protected:
    [[nodiscard]] TZOLResource* FindMaster() override;
    // To a TZOLFont also the effective colour and the shadow, scaled to TargetDPI.
    void AssignTo(TPersistent* Dest) override;
    void DoAssignValue(TZOLResource* ASource, bool AAssignValue) override;
    void DoChanged(TZOLChanges AChanges) override;
    [[nodiscard]] bool DoIsEqual(TZOLResource* AOther) override;
    void DoReset() override;

private:
    TVOZFontShadow* FShadow;
    TVOZFont* FDefaultMaster = nullptr;
};

// The options object of a skin control: its resources are created with Owner as their owner, and any of
// their changes calls Changed.
class TVOZOptionsPersistent : public TImplements<TZOLUnknownPersistent, IZOLResourceChangeListener>
{
    RTL_CLASS(TVOZOptionsPersistent, TZOLUnknownPersistent)
public:
    TVOZOptionsPersistent(TComponent* AOwner, TNotifyEvent AOnChange);

    // Calls OnChange when it is set.
    virtual void Changed();
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;
    [[nodiscard]] TComponent* Owner() const noexcept { return FOwner; }

    TNotifyEvent OnChange;

private:
    TComponent* FOwner;
};

// Fonts by state index, created on first request; descendants publish them as indexed properties.
class TVOZFonts : public TVOZOptionsPersistent
{
    RTL_CLASS(TVOZFonts, TVOZOptionsPersistent)
public:
    using TVOZOptionsPersistent::TVOZOptionsPersistent;
    ~TVOZFonts() override;

    // Never nil: a missing index gets a new font.
    [[nodiscard]] TVOZFont* GetItem(Integer AIndex);
    void SetItem(Integer AIndex, TVOZFont* AFont);
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    // From another collection only; anything else is ignored.
    void Assign(TPersistent* Source) override;
    // Whether two fonts next to each other in index order differ in boldness or size; cached until the
    // next change.
    [[nodiscard]] bool HasVaryingMetrics();
    void Changed() override;

protected:
    [[nodiscard]] virtual TVOZFont* CreateFont(Integer AIndex);

private:
    enum class TMetrics : Byte
    {
        Unknown,
        Computing,
        Differ,
        Same
    };

    void FontChanged(TObject* Sender);

    std::map<Integer, TVOZFont*> FItems;
    TMetrics FMetrics = TMetrics::Unknown;
};

// ---- Textures ----

RTL_ENUM(TVOZTextureMaskMode, tmmApplyToAll, tmmApplyToContent);
RTL_ENUM(TVOZTextureAssignedValue, atavHitTest, atavCover, atavMask, atavColor);
using TVOZTextureAssignedValues = TSet<TVOZTextureAssignedValue>;

class TVOZTexture : public TZOLResourceTexture
{
    RTL_CLASS(TVOZTexture, TZOLResourceTexture)
public:
    explicit TVOZTexture(TPersistent* AOwner);
    ~TVOZTexture() override;
    void Initialize() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Effective settings: own when the group is assigned, else the master's, else the defaults.
    [[nodiscard]] TAlphaColor GetColor() const;
    [[nodiscard]] UnicodeString GetColorID() const;
    [[nodiscard]] TZOLSkinImageColorationMode GetColorMode() const;
    [[nodiscard]] Integer GetCoverFrameIndex() const;
    [[nodiscard]] Integer GetHitTestMaskFrameIndex() const;
    [[nodiscard]] TZOLSkinImageHitTestMode GetHitTestMode() const;
    [[nodiscard]] Integer GetMaskFrameIndex() const;
    [[nodiscard]] TVOZTextureMaskMode GetMaskMode() const;
    [[nodiscard]] TVOZTextureAssignedValues AssignedValues() const noexcept { return FAssignedValues; }
    [[nodiscard]] TVOZTextureAssignedValues AvailableValues() const noexcept { return FAvailableValues; }
    void SetAvailableValues(TVOZTextureAssignedValues AValue) { FAvailableValues = AValue; }

    // Each setter makes its group own.
    void SetColor(TAlphaColor AValue);
    void SetColorID(const UnicodeString& AValue);
    void SetColorMode(TZOLSkinImageColorationMode AValue);
    void SetCoverFrameIndex(Integer AValue);
    void SetHitTestMaskFrameIndex(Integer AValue);
    void SetHitTestMode(TZOLSkinImageHitTestMode AValue);
    void SetMaskFrameIndex(Integer AValue);
    void SetMaskMode(TVOZTextureMaskMode AValue);
    void SetAssignedValues(TVOZTextureAssignedValues AValue);
    [[nodiscard]] TZOLResourceColor* ColorResource() const noexcept { return FColor; }

    // The tint: the own colour (recoloured by the schema where allowed), else the master's, else none.
    [[nodiscard]] TAlphaColor GetEffectiveColor() const;
    // The frame count of the image in use; 0 without one.
    [[nodiscard]] Integer FrameCount() const;
    // Whether AIndex names a frame of the image.
    [[nodiscard]] bool IsValidFrame(Integer AIndex) const;
    // The mask frame is a frame of the image that is not fully opaque.
    [[nodiscard]] bool HasMask() const;
    // Whether the point of R hits the hit-test frame with an alpha of at least 128; never for a frame
    // outside the image.
    [[nodiscard]] bool HitTestMask(const TRect& R, const TPoint& APoint) const;

    [[nodiscard]] TZOLSkinImageSetItem* GetImageItem(Integer ATargetDPI,
                                                     TZOLBoolean AAllowColoration) override;
    [[nodiscard]] bool IsValueStored() const override;
    [[nodiscard]] UnicodeString GetTypeName() const override { return u"TextureEx"; }
    void DrawPreview(TCanvas* ACanvas, const TRect& R) override;
    void FlushCache() override;
    void Refresh() override;

    // Stored specifiers of the published groups.
    [[nodiscard]] bool IsHitTestStored() const { return Has(TVOZTextureAssignedValue::atavHitTest); }
    [[nodiscard]] bool IsCoverStored() const { return Has(TVOZTextureAssignedValue::atavCover); }
    [[nodiscard]] bool IsMaskStored() const { return Has(TVOZTextureAssignedValue::atavMask); }
    [[nodiscard]] bool IsColorStored() const { return Has(TVOZTextureAssignedValue::atavColor); }

    // Told after every change.
    TNotifyEvent OnChange;

protected:
    void DoAssignValue(TZOLResource* ASource, bool AAssignValue) override;
    void DoChanged(TZOLChanges AChanges) override;
    [[nodiscard]] bool DoIsEqual(TZOLResource* AOther) override;
    void DoReset() override;

private:
    [[nodiscard]] bool Has(TVOZTextureAssignedValue AGroup) const { return FAssignedValues.Contains(AGroup); }
    [[nodiscard]] TVOZTexture* MasterSkinTexture() const;
    // Stores a value of AGroup and signals AChanges; nothing when the group is own and the value equal.
    template <class T>
    void SetGroupValue(TVOZTextureAssignedValue AGroup, T& AField, T AValue, TZOLChanges AChanges);
    void ColorChanged();

    TVOZTextureAssignedValues FAssignedValues;
    TVOZTextureAssignedValues FAvailableValues{TVOZTextureAssignedValue::atavHitTest,
                                               TVOZTextureAssignedValue::atavCover,
                                               TVOZTextureAssignedValue::atavMask};
    TZOLSkinImageColorationMode FColorMode = TZOLSkinImageColorationMode::cmTint;
    Integer FCoverFrameIndex = -1;
    Integer FHitTestMaskFrameIndex = -1;
    TZOLSkinImageHitTestMode FHitTestMode = TZOLSkinImageHitTestMode::ihtmOpaque;
    Integer FMaskFrameIndex = -1;
    TVOZTextureMaskMode FMaskMode = TVOZTextureMaskMode::tmmApplyToAll;
    TZOLResourceColor* FColor = nullptr;
};

// A colour resource owned by AOwner with ADefaultColor as its default.
[[nodiscard]] TZOLResourceColor* CreateResourceColor(TPersistent* AOwner, TAlphaColor ADefaultColor);

// The skin's font and texture classes as resource kinds; the engine calls these at start-up and shutdown.
void voRegisterSkinResources();
void voUnregisterSkinResources();
