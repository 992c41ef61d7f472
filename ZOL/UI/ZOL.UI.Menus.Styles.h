#pragma once

// The look of menus: the item style that the menu bar draws with, and the popup style that adds the
// frame, the gutter with its check marks, separators, scroll-bar textures and texts with short-cuts and
// submenu arrows. Every value is a resource ("Popup." IDs by default), every size is at TargetDPI.

#include "ZOL.UI.Styles.h"

#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Menus.h"

class TZOLDib;
class TZOLMenuPopupWindow;

class TZOLStyleMenu : public TZOLStyle
{
    RTL_CLASS(TZOLStyleMenu, TZOLStyle)
public:
    explicit TZOLStyleMenu(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    // Resources
    [[nodiscard]] TZOLResourceColor* ColorItem() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorItemSelected() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceInteger* CornerRadiusItem() const { return GetInteger(0); }
    [[nodiscard]] TZOLResourceFont* Font() const { return GetFont(0); }
    [[nodiscard]] TZOLResourceFont* FontDisabled() const { return GetFont(1); }
    [[nodiscard]] TZOLResourceFont* FontSelected() const { return GetFont(2); }
    [[nodiscard]] TZOLResourceTexture* Texture() const { return GetTexture(0); }

    // The height of one item, computed once per change of the style.
    [[nodiscard]] Integer ItemHeight();

    virtual void DrawImage(TCanvas* ACanvas, const TRect& R, TCustomImageList* AImages, Integer AImageIndex,
                           bool AEnabled);
    // The canvas font of the state, bold for the default item; a clear brush.
    virtual void AssignFontParams(TCanvas* ACanvas, bool ASelected, bool AIsDefault, bool AEnabled);
    virtual void DrawBackground(TCanvas* ACanvas, const TRect& R, bool ASelected);
    // The item's glyph, bitmap or image-list image fitted into R.
    virtual void DrawItemImage(TCanvas* ACanvas, const TRect& R, TMenuItem* AItem, bool ASelected);
    [[nodiscard]] virtual Integer MeasureWidth(TCanvas* ACanvas, const UnicodeString& ACaption,
                                               TShortCut AShortCut, bool AIsDefault);

protected:
    [[nodiscard]] virtual Integer CalculateItemHeight();
    [[nodiscard]] Integer Scaled(Integer AValue) const { return zoScaleByDpi(AValue, TargetDPI()); }
    // The text height of the default item's font on the measuring canvas.
    [[nodiscard]] Integer MeasureTextHeight();
    void DoChanged(TZOLChanges AChanges) override;
    void InitializeResources() override;

private:
    Integer FItemHeightCache = -1;
};

class TZOLStylePopupMenu : public TZOLStyleMenu
{
    RTL_CLASS(TZOLStylePopupMenu, TZOLStyleMenu)
public:
    explicit TZOLStylePopupMenu(TPersistent* AOwner) : TZOLStyleMenu(AOwner) {}

    // Captions may carry bracket markup.
    [[nodiscard]] bool AllowTextFormatting() const { return FAllowTextFormatting; }
    void SetAllowTextFormatting(bool Value);

    // Resources
    [[nodiscard]] TZOLResourceMargins* Borders() const { return GetMargins(0); }
    [[nodiscard]] TZOLResourceInteger* CornerRadius() const { return GetInteger(1); }
    [[nodiscard]] TZOLResourceColor* ColorBorder1() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorBorder2() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceTexture* TextureGutter() const { return GetTexture(1); }
    [[nodiscard]] TZOLResourceTexture* TextureScrollBar() const { return GetTexture(2); }
    [[nodiscard]] TZOLResourceTexture* TextureScrollBarButtons() const { return GetTexture(3); }
    [[nodiscard]] TZOLResourceTexture* TextureScrollBarThumb() const { return GetTexture(4); }
    [[nodiscard]] TZOLResourceTexture* TextureSeparator() const { return GetTexture(5); }

    // The gutter image's frame width.
    [[nodiscard]] Integer GutterWidth() const;
    // Per-pixel alpha is wanted (rounded corners or a translucent frame) and a compositor shows it.
    [[nodiscard]] virtual bool NeedsLayeredWindow();
    // The layered window class when NeedsLayeredWindow, else the plain one.
    [[nodiscard]] TClassOf<TZOLMenuPopupWindow> GetPopupWindowClass();

    // Drawing steps of the popup windows
    virtual void DrawItemText(TCanvas* ACanvas, TRect R, const UnicodeString& ACaption, TShortCut AShortCut,
                              bool ASelected, bool AIsDefault, bool AEnabled, bool AHasSubMenu);
    virtual void DrawScrollButton(TCanvas* ACanvas, const TRect& R, bool AUp, bool AEnabled);
    virtual void DrawSeparator(TCanvas* ACanvas, const TRect& R);
    void DrawBorder(TCanvas* ACanvas, const TRect& R);
    // A blurred dark copy of the frame, kept in ACache while R's size stays.
    void DrawShadow(TCanvas* ACanvas, const TRect& R, const TRect& AShadowMargins, TZOLDib*& ACache);
    void DrawCheckMark(TCanvas* ACanvas, const TRect& R, bool AChecked, bool ARadio, bool ASelected,
                       bool AEnabled);
    // In the canvas font's colour.
    void DrawArrow(TCanvas* ACanvas, const TRect& R, TZOLArrowKind ADirection);

    void DrawBackground(TCanvas* ACanvas, const TRect& R, bool ASelected) override;
    // A checkable item shows its check mark, another its image inside the gutter's content offsets.
    void DrawItemImage(TCanvas* ACanvas, const TRect& R, TMenuItem* AItem, bool ASelected) override;
    // Also room for the gutter, the submenu arrow and the short-cut.
    [[nodiscard]] Integer MeasureWidth(TCanvas* ACanvas, const UnicodeString& ACaption, TShortCut AShortCut,
                                       bool AIsDefault) override;

protected:
    [[nodiscard]] Integer CalculateItemHeight() override;
    void DoAssign(TPersistent* Source) override;
    void DoReset() override;
    void InitializeResources() override;

private:
    // The gutter image's content offsets at its DPI.
    [[nodiscard]] TRect GutterContentOffsets() const;

    bool FAllowTextFormatting = false;
};
