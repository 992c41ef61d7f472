#pragma once

// The look of tree lists: colours, fonts, margins and textures named by look-and-feel resources, and
// the drawing of the parts built from them. Texture frames are chosen by state as the parts need them;
// sizes are at the style's target DPI.

#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Styles.h"

#include "ZOL.Graphics.h"

#include "UI.Controls.h"

// AUpper composed over ALower by AUpper's alpha; a colour that holds none (either marker) leaves ALower.
[[nodiscard]] TAlphaColor zoAlphaColorBlendOver(TAlphaColor AUpper, TAlphaColor ALower);

class TZOLStyleTreeList : public TZOLStyle
{
    RTL_CLASS(TZOLStyleTreeList, TZOLStyle)
public:
    explicit TZOLStyleTreeList(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    // Colours
    [[nodiscard]] TZOLResourceColor* BorderColor() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* BackgroundColor() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* BackgroundColorDisabled() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* FocusRectColor() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceColor* GridColor() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* IncSearchColor() const { return GetColor(5); }
    [[nodiscard]] TZOLResourceColor* IncSearchColorText() const { return GetColor(6); }
    [[nodiscard]] TZOLResourceColor* SelectionRectColor() const { return GetColor(7); }
    [[nodiscard]] TZOLResourceColor* GroupHeaderColor() const { return GetColor(8); }
    [[nodiscard]] TZOLResourceColor* GroupHeaderColorBorder() const { return GetColor(9); }
    [[nodiscard]] TZOLResourceColor* RowColor1() const { return GetColor(10); }
    [[nodiscard]] TZOLResourceColor* RowColor2() const { return GetColor(11); }
    [[nodiscard]] TZOLResourceColor* RowColorFocused() const { return GetColor(12); }
    [[nodiscard]] TZOLResourceColor* RowColorFocusedText() const { return GetColor(13); }
    [[nodiscard]] TZOLResourceColor* RowColorHovered() const { return GetColor(14); }
    [[nodiscard]] TZOLResourceColor* RowColorHoveredText() const { return GetColor(15); }
    [[nodiscard]] TZOLResourceColor* RowColorSelected() const { return GetColor(16); }
    [[nodiscard]] TZOLResourceColor* RowColorSelectedInactive() const { return GetColor(17); }
    [[nodiscard]] TZOLResourceColor* RowColorSelectedText() const { return GetColor(18); }
    [[nodiscard]] TZOLResourceColor* RowColorSelectedTextInactive() const { return GetColor(19); }
    [[nodiscard]] TZOLResourceColor* RowColorDisabledText() const { return GetColor(20); }
    [[nodiscard]] TZOLResourceColor* RowColorText() const { return GetColor(21); }
    // Fonts
    [[nodiscard]] TZOLResourceFont* ColumnHeaderFont() const { return GetFont(0); }
    [[nodiscard]] TZOLResourceFont* GroupHeaderFont() const { return GetFont(1); }
    // Margins and sizes
    [[nodiscard]] TZOLResourceMargins* GroupHeaderContentOffsets() const { return GetMargins(0); }
    [[nodiscard]] TZOLResourceMargins* RowContentOffsets() const { return GetMargins(1); }
    [[nodiscard]] TZOLResourceInteger* RowCornerRadius() const { return GetInteger(0); }
    // Textures
    [[nodiscard]] TZOLResourceTexture* CheckMark() const { return GetTexture(0); }
    [[nodiscard]] TZOLResourceTexture* ColumnHeader() const { return GetTexture(1); }
    [[nodiscard]] TZOLResourceTexture* ColumnHeaderSortingArrow() const { return GetTexture(2); }
    [[nodiscard]] TZOLResourceTexture* GroupHeaderExpandButton() const { return GetTexture(3); }
    [[nodiscard]] TZOLResourceTexture* RowExpandButton() const { return GetTexture(4); }

    // The ColumnHeader texture's content offsets at its image's DPI.
    [[nodiscard]] TRect ColumnHeaderContentOffsets() const;
    // RowColorText for an enabled row, RowColorDisabledText otherwise.
    [[nodiscard]] TAlphaColor GetRowColorText(bool AEnabled) const;

    // Drawing
    // A BackgroundColor fill, framed one pixel wide in BorderColor on ABorders.
    void DrawBackground(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders);
    // Frame: check state * 5 + button state; nothing for an empty rectangle.
    void DrawCheckMark(TCanvas* ACanvas, const TRect& R, Byte AButtonState, TCheckBoxState ACheckState);
    void DrawColumnHeader(TCanvas* ACanvas, const TRect& R, Byte AState);
    void DrawGroupExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded);
    // A GroupHeaderColor fill, framed in GroupHeaderColorBorder on ABorders.
    void DrawGroupHeader(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders);
    // A one-pixel line in GridColor along ASide of R; nothing while GridColor holds no colour.
    void DrawGridline(TCanvas* ACanvas, const TRect& R, TZOLBorder ASide);
    // Frame: ascending * 2 + enabled.
    void DrawSortingArrow(TCanvas* ACanvas, const TRect& R, bool AAscending, bool AEnabled);
    // Frame: expanded, plus 2 for a selected row when the texture has four frames or more.
    void DrawRowExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded, bool ASelected);

protected:
    void InitializeResources() override;
};
