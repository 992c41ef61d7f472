#pragma once

// The text displays: skin controls that show the text of their "DisplayValue" pin, or their Template
// (the pin's default, or the whole text when it holds no placeholder), localized. The text is laid out
// lazily: changes only mark it dirty, and painting, hints, hit tests and sizing bring it up to date.
// TVOZTextDisplay shows one line, cut with "…" when it does not fit (the hint then shows it whole).

#include "VOZ.Controls.Displays.h"
#include "VOZ.Forms.Handlers.h"
#include "VOZ.Types.h"

class TVOZFont;

class TVOZAbstractTextDisplay : public TImplements<TVOZCustomDisplay, IVOZHandlerCopyToClipboard>
{
    RTL_CLASS(TVOZAbstractTextDisplay, TVOZCustomDisplay)
public:
    explicit TVOZAbstractTextDisplay(TComponent* AOwner);
    void AfterConstruction() override;

    // The template, or the pin's text with the template as default; localized.
    [[nodiscard]] UnicodeString GetDisplayText();
    // Lays the text out again while it is dirty.
    void UpdateText();
    // Marks the text dirty; under AutoSize it is brought up to date at once.
    virtual void MarkTextDirty();
    [[nodiscard]] bool Truncated() const noexcept { return FTruncated; }
    [[nodiscard]] virtual TSize GetTextSize() = 0;

    [[nodiscard]] bool AllowCopyToClipboard() const noexcept { return FAllowCopyToClipboard; }
    void SetAllowCopyToClipboard(bool AValue) { FAllowCopyToClipboard = AValue; }
    [[nodiscard]] TVOZContentSizes AutoSize() const noexcept { return FAutoSize; }
    void SetAutoSize(TVOZContentSizes AValue);
    [[nodiscard]] bool HitTestByText() const noexcept { return FHitTestByText; }
    void SetHitTestByText(bool AValue) { FHitTestByText = AValue; }
    [[nodiscard]] TAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    [[nodiscard]] TVerticalAlignment AlignmentVertical() const noexcept { return FAlignmentVertical; }
    void SetAlignmentVertical(TVerticalAlignment AValue);
    [[nodiscard]] const UnicodeString& Template() const noexcept { return FTemplate; }
    void SetTemplate(const UnicodeString& AValue) { AssignTemplate(AValue, VOZIsTemplateConstant(AValue)); }
    // AConstant: shown as it stands, placeholders or not.
    void AssignTemplate(const UnicodeString& AValue, bool AConstant);
    [[nodiscard]] bool TemplateIsConstant() const noexcept { return FTemplateIsConstant; }

    // Controls
    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override;
    void SetDefaults() override;
    void Refresh() override;
    [[nodiscard]] bool HitTestPoint(const TVOZHitTestInfo& AInfo) override;
    [[nodiscard]] bool HasBuiltInMenu() override { return FAllowCopyToClipboard; }
    void ShowBuiltInMenu(const TPoint& APoint) override;
    void MouseHover(bool AEntered) override;
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;
    // IVOZHandlerCopyToClipboard
    void CopyToClipboard() override;

protected:
    // The display text laid out.
    virtual void SetText(const UnicodeString& AText) = 0;
    // The hit-test mode of the texture: transparent, so that only the text or the pins make it hit.
    virtual void InitTexture();
    virtual void UpdateCursor();
    // APoint local.
    [[nodiscard]] virtual bool PtInText(const TPoint& APoint) = 0;
    void SetTruncated(bool AValue) { FTruncated = AValue; }
    // The place info's size follows the text along the AutoSize axes.
    void ApplyAutoSize();
    // The hit test of the text or the flag 2 rule, without the older skins' rules.
    [[nodiscard]] bool HitTestPointByText(const TVOZHitTestInfo& AInfo);

    void DisplayValueChanged() override;
    void DoResourceChanged() override;
    void BoundsChanged() override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    bool FAllowCopyToClipboard = false;
    TVOZContentSizes FAutoSize;
    bool FTextDirty = true;
    bool FHitTestByText = false;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FAlignmentVertical = TVerticalAlignment::taVerticalCenter;
    bool FTruncated = false;
    UnicodeString FTemplate;
    bool FTemplateIsConstant = true;
};

// One line: line breaks shown as blanks, shadow margins around it, "…" where it does not fit.
class TVOZCustomSingleLineTextDisplay : public TVOZAbstractTextDisplay
{
    RTL_CLASS(TVOZCustomSingleLineTextDisplay, TVOZAbstractTextDisplay)
public:
    explicit TVOZCustomSingleLineTextDisplay(TComponent* AOwner) : TVOZAbstractTextDisplay(AOwner) {}

    [[nodiscard]] const TRect& TextRect() const noexcept { return FTextRect; }
    [[nodiscard]] const UnicodeString& ShownText() const noexcept { return FShownText; }
    [[nodiscard]] TSize GetTextSize() override { return FTextRect.Size(); }

protected:
    // The font the text is laid out and drawn in.
    [[nodiscard]] virtual TVOZFont* GetFont();
    void SetText(const UnicodeString& AText) override;
    [[nodiscard]] bool PtInText(const TPoint& APoint) override { return FTextRect.Contains(APoint); }
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    TRect FTextRect;
    UnicodeString FShownText;
};

class TVOZTextDisplay : public TVOZCustomSingleLineTextDisplay
{
    RTL_CLASS(TVOZTextDisplay, TVOZCustomSingleLineTextDisplay)
public:
    explicit TVOZTextDisplay(TComponent* AOwner) : TVOZCustomSingleLineTextDisplay(AOwner) {}

    // Skins from version 4.0 on (3.5 with a texture image) use the text display's own rule; older ones
    // are hit where they act, else where an opaque texture says so.
    [[nodiscard]] bool HitTestPoint(const TVOZHitTestInfo& AInfo) override;
};
