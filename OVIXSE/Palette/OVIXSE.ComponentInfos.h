#pragma once

// The palette's descriptors of the skin control kinds: the control class, the glyph, and the starting
// state of a control placed from the palette (a texture cut from a bitmap built into the editor, a
// size at 96 DPI, colours, bindings to the providers such a control usually shows). Each descriptor is
// one constant object; RegisterComponentInfos adds them to the palette in their categories.

#include "OVIXSE.ComponentBar.h"

class TZOLPopupMenu;

// A descriptor whose control class, glyph resource and display-name suffix are given at construction.
class TOVIXSEComponentKindInfo : public TOVIXSEComponentInfo
{
public:
    [[nodiscard]] TVOZControlClass GetControlClass() const override { return FClass; }
    void LoadGlyph(TZOLSkinImage* AImage) const override;
    // The control class's name and the suffix.
    [[nodiscard]] UnicodeString GetDisplayName() const override;
    [[nodiscard]] const char16_t* GlyphName() const noexcept { return FGlyph; }

protected:
    TOVIXSEComponentKindInfo(TVOZControlClass AClass, const char16_t* AGlyph, const char16_t* ASuffix = u"")
        : FClass(AClass), FGlyph(AGlyph), FSuffix(ASuffix)
    {}

    // The skin object of that name when it is a popup menu, else nil.
    [[nodiscard]] static TZOLPopupMenu* FindPopupMenu(const UnicodeString& AName);

private:
    TVOZControlClass FClass;
    const char16_t* FGlyph;
    const char16_t* FSuffix;
};

// Descriptors with an InitializeControl of their own.
class TOVIXSEComponentButtonInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentButtonInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentPanelInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentPanelInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentRunningLineInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentRunningLineInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentSwitchInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentSwitchInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentTextDisplayInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentTextDisplayInfo();
    void InitializeControl(TVOZControl* AControl) const override;

protected:
    using TOVIXSEComponentKindInfo::TOVIXSEComponentKindInfo;
};

class TOVIXSEComponentAnimatorInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentAnimatorInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentBlurredGlassInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentBlurredGlassInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentStateDisplayInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentStateDisplayInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentCoverArtInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentCoverArtInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentDigitsDisplayInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentDigitsDisplayInfo();
    void InitializeControl(TVOZControl* AControl) const override;

protected:
    using TOVIXSEComponentKindInfo::TOVIXSEComponentKindInfo;
};

class TOVIXSEComponentEQDisplayInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentEQDisplayInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentRatingInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentRatingInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentSpectrogramDisplayInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentSpectrogramDisplayInfo();
    void InitializeControl(TVOZControl* AControl) const override;

protected:
    using TOVIXSEComponentKindInfo::TOVIXSEComponentKindInfo;
};

class TOVIXSEComponentSpectrumInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentSpectrumInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentVisualDisplayInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentVisualDisplayInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentGaugeInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentGaugeInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentSeekBarInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentSeekBarInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentScrollBarHorzInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentScrollBarHorzInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentScrollBarInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentScrollBarInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentSliderHInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentSliderHInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentSliderVInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentSliderVInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentSliderMInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentSliderMInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentPageSelectorInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentPageSelectorInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentTabControlInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentTabControlInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

class TOVIXSEComponentSearchEditInfo : public TOVIXSEComponentKindInfo
{
public:
    TOVIXSEComponentSearchEditInfo();
    void InitializeControl(TVOZControl* AControl) const override;
};

// These three take the InitializeControl of the kind they derive from.
class TOVIXSEComponentTextDisplayExInfo final : public TOVIXSEComponentTextDisplayInfo
{
public:
    TOVIXSEComponentTextDisplayExInfo();
};

class TOVIXSEComponentTimeDisplayInfo final : public TOVIXSEComponentDigitsDisplayInfo
{
public:
    TOVIXSEComponentTimeDisplayInfo();
};

class TOVIXSEComponentWaveFormDisplayInfo final : public TOVIXSEComponentSpectrogramDisplayInfo
{
public:
    TOVIXSEComponentWaveFormDisplayInfo();
};

// A descriptor in its palette category.
struct TOVIXSEComponentEntry
{
    const TOVIXSEComponentKindInfo* Info;
    Integer Group;
};

// The descriptors in palette order.
[[nodiscard]] const std::vector<TOVIXSEComponentEntry>& ComponentInfos();
// Adds every descriptor to ABar, in order, with its category.
void RegisterComponentInfos(TOVIXSEComponentBar* ABar);
