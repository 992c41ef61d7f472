#pragma once

// The text displays: skin controls that show the text of their "DisplayValue" pin, or their Template
// (the pin's default, or the whole text when it holds no placeholder), localized. The text is laid out
// lazily: changes only mark it dirty, and painting, hints, hit tests and sizing bring it up to date.
// TVOZTextDisplay shows one line, cut with "…" when it does not fit (the hint then shows it whole).

#include "VOZ.Controls.Displays.h"
#include "VOZ.Forms.Handlers.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Types.h"

#include "ZOL.Graphics.TextLayout.h"
#include "ZOL.UI.Controls.Base.h"

#include <functional>

class TVOZFont;
class TZOLPopupMenu;
class TZOLTextLayoutHitTest;
class TVOZTextDisplayEx;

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
    // The shared built-in menu filled for this display ("Copy", the zoom levels); nil when empty.
    [[nodiscard]] TZOLPopupMenu* PrepareBuiltInMenu();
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

// ---- Formatted text ----

RTL_ENUM(TVOZTextDisplayLayout, SingleLine, MultiLine, Marquee);

// Opens a clicked link: only http, https and mailto addresses; a text without a scheme gets "https://"
// when it holds no blank, control character or ":" and is no path. Texts of links come from tags and
// lyrics, so nothing else (files, folders, other schemes, texts over 2,048 characters) is opened.
[[nodiscard]] UnicodeString VOZTextDisplayLinkAddress(const UnicodeString& AText);
// What opens an address; replaceable for tests.
inline std::function<bool(const UnicodeString&)> VOZTextDisplayOpenUrl;

// A text layout whose font is its own and whose links take the display's link colour.
class TVOZTextDisplayTextLayout32 final : public TZOLTextLayout32
{
    RTL_CLASS(TVOZTextDisplayTextLayout32, TZOLTextLayout32)
public:
    explicit TVOZTextDisplayTextLayout32(TVOZTextDisplayEx* AOwner);
    ~TVOZTextDisplayTextLayout32() override;

    [[nodiscard]] TZOLFont* OwnFont() const noexcept { return FOwnFont; }
    [[nodiscard]] TColor GetDefaultHyperlinkColor() const override;

private:
    void FontChanged(TObject* Sender);

    TVOZTextDisplayEx* FOwner;
    TZOLFont* FOwnFont;
};

// The handed link; a handler that sets Handled keeps it from opening.
class TVOZTextDisplayHyperLinkArguments final : public TPersistent
{
    RTL_CLASS(TVOZTextDisplayHyperLinkArguments, TPersistent)
public:
    TVOZTextDisplayHyperLinkArguments() = default;

    [[nodiscard]] bool Handled() const noexcept { return FHandled; }
    void SetHandled(bool AValue) { FHandled = AValue; }
    [[nodiscard]] const UnicodeString& URL() const noexcept { return FURL; }
    void SetURL(const UnicodeString& AValue) { FURL = AValue; }

private:
    bool FHandled = false;
    UnicodeString FURL;
};

// Bracket markup on one line, wrapped, or as a marquee that slides back and forth (a pixel every 20 ms
// after a second's wait at each end) when wider than the control; zoomed by Zoom percent.
// With AllowZooming it keeps its Zoom in the skin's settings file, in the section of its form and name.
class TVOZTextDisplayEx
    : public TImplements<TVOZAbstractTextDisplay, IVOZConfigurableObject, IZOLCursorProvider>
{
    RTL_CLASS(TVOZTextDisplayEx, TVOZAbstractTextDisplay)
public:
    static constexpr Integer MarqueeWait = 50;

    explicit TVOZTextDisplayEx(TComponent* AOwner);
    ~TVOZTextDisplayEx() override;
    void BeforeDestruction() override;

    [[nodiscard]] bool AllowZooming() const noexcept { return FAllowZooming; }
    // Joins or leaves the skin manager's configurable objects.
    void SetAllowZooming(bool AValue);
    [[nodiscard]] bool AutoUrlDetect() const noexcept { return FAutoUrlDetect; }
    void SetAutoUrlDetect(bool AValue);
    [[nodiscard]] TZOLResourceColor* FontColorForHyperlinks() const noexcept
    {
        return FFontColorForHyperlinks;
    }
    void SetFontColorForHyperlinks(TZOLResourceColor* AValue) { FFontColorForHyperlinks->Assign(AValue); }
    [[nodiscard]] TVOZTextDisplayLayout Layout() const noexcept { return FLayout; }
    void SetLayout(TVOZTextDisplayLayout AValue);
    [[nodiscard]] Integer Zoom() const noexcept { return FZoom; }
    // Kept in 50..500.
    void SetZoom(Integer AValue);
    [[nodiscard]] TVOZEventHandler* OnHyperlinkClick() const noexcept { return FOnHyperlinkClick; }
    void SetOnHyperlinkClick(TVOZEventHandler* AValue);

    [[nodiscard]] TVOZTextDisplayTextLayout32* TextLayout() const noexcept { return FTextLayout; }
    [[nodiscard]] Integer MarqueePosition() const noexcept { return FMarqueePosition; }
    [[nodiscard]] bool MarqueeBackwards() const noexcept { return FMarqueeBackwards; }
    [[nodiscard]] bool NeedsMarquee();
    // One tick of the marquee controller.
    void MarqueeStep();
    // The link under a local point; empty when there is none.
    [[nodiscard]] UnicodeString HyperlinkAt(const TPoint& APoint);
    // The link to AURL as a click on it: the handler first, then the opener.
    void OpenHyperlink(const UnicodeString& AURL);

    [[nodiscard]] TSize GetTextSize() override;
    [[nodiscard]] bool HasBuiltInMenu() override { return AllowCopyToClipboard() || FAllowZooming; }
    // The text's own colours follow the schema: the text is imported again and recoloured once.
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    // IZOLCursorProvider: the hand point over a link or while the display acts.
    [[nodiscard]] TCursor GetCursor(TPoint APoint) override;
    // IVOZConfigurableObject
    void ConfigLoad(TZOLIniFile* AConfig) override;
    void ConfigSave(TZOLIniFile* AConfig) override;
    [[nodiscard]] UnicodeString ConfigSection();
    void Click() override;
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;

protected:
    void RegisterPins() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void SetText(const UnicodeString& AText) override;
    [[nodiscard]] bool PtInText(const TPoint& APoint) override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

    void DoChanged(Byte AChanges) override;

private:
    void RecolorBlocks(TZOLTextLayoutBlockList* ABlocks);
    // Brings the text's zero-width space, when it has one, into view.
    void MakeMarkerVisible();
    void UpdateMarquee();
    [[nodiscard]] Integer MarqueeTargetFor(bool ABackwards);

    bool FAllowZooming = false;
    bool FAutoUrlDetect = false;
    TZOLColorSchema FColorSchema;
    TZOLResourceColor* FFontColorForHyperlinks;
    TVOZTextDisplayTextLayout32* FTextLayout;
    // The text last imported into the layout.
    UnicodeString FLayoutText;
    TZOLTextLayoutHitTest* FHitTest;
    TVOZTextDisplayLayout FLayout = TVOZTextDisplayLayout::SingleLine;
    bool FMarqueeBackwards = false;
    bool FMarqueeRegistered = false;
    Integer FMarqueePosition = 0;
    Integer FMarqueeTarget = 0;
    Integer FMarqueeDelay = MarqueeWait;
    Integer FZoom = 100;
    TVOZEventHandler* FOnHyperlinkClick = nullptr;
};
