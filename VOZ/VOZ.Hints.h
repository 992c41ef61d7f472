#pragma once

// Skin hints: the library's hint window styled from the loaded skin, and the advanced hint window that
// shows two further text blocks under the main text (a description, a short-cut), each block led by a
// glyph of the program's resource "VOZHINTGLYPHS" (three frames side by side, recoloured with the text
// colour). Hints take their data as a TVOZHintData. GUI thread only.

#include "ZOL.UI.HintWindow.h"

class TVOZTexture;
class TZOLTextLayout;
struct TVOZHintData;

// The hint style with the colour of links (index 4, "Hint.Colors.TextHyperlink").
class TVOZStyleHint : public TZOLStyleHint
{
    RTL_CLASS(TVOZStyleHint, TZOLStyleHint)
public:
    explicit TVOZStyleHint(TPersistent* AOwner) : TZOLStyleHint(AOwner) {}

    [[nodiscard]] TColor ColorTextHyperlink() const { return GetColor(4)->GetAsColor(); }

protected:
    void InitializeResources() override;
};

// The hint window whose style follows the skin engine's resources.
class TVOZHintWindow : public TZOLHintWindow
{
    RTL_CLASS(TVOZHintWindow, TZOLHintWindow)
public:
    explicit TVOZHintWindow(TComponent* AOwner);

    // AData is a TVOZHintData or nullptr; its own display time above 0 replaces the default.
    void ActivateHintData(const TRect& Rect, const UnicodeString& AHint, void* AData) override;
};

class TVOZAdvancedHintWindow : public TVOZHintWindow
{
    RTL_CLASS(TVOZAdvancedHintWindow, TVOZHintWindow)
public:
    // Unscaled: padding of the text from the sides and the top and bottom, the gap between glyph and
    // text and between blocks.
    static constexpr Integer PaddingX = 8;
    static constexpr Integer PaddingY = 5;
    static constexpr Integer GlyphGap = 5;
    static constexpr Integer BlockGap = 2;

    explicit TVOZAdvancedHintWindow(TComponent* AOwner);
    ~TVOZAdvancedHintWindow() override;

    // AData is a TVOZHintData or nullptr: its extra texts, language references expanded, become the
    // extra blocks.
    void SetHintText(const UnicodeString& AHint, const TZOLHintData* AData) override;
    void SetTargetDPI(Integer ADpi) override;
    // The main text and the extra blocks one under the other, with the glyph column when there are
    // extra blocks.
    [[nodiscard]] TRect CalcHintRect(Integer MaxWidth, const UnicodeString& AHint, void* AData) override;

    [[nodiscard]] bool HasExtraText() const noexcept { return FHasExtraText; }
    [[nodiscard]] TZOLTextLayout* ExtraLayout(Integer AIndex) const { return FExtra[AIndex]; }
    [[nodiscard]] TVOZTexture* Glyphs() const noexcept { return FGlyphs; }
    // The glyph column's width: a frame at the window's DPI and the gap; 0 without extra blocks.
    [[nodiscard]] Integer GlyphColumnWidth() const;

protected:
    void Paint() override;

private:
    [[nodiscard]] TZOLTextLayout* NewExtraLayout(const UnicodeString& AText);
    [[nodiscard]] Integer Scaled(Integer AValue) const;
    // The recoloured glyph frame left of the block, centred on its first row.
    void DrawGlyph(Integer AFrame, const TRect& ABlock, TZOLTextLayout* ALayout, TColor AColor);

    TVOZTexture* FGlyphs;
    bool FHasExtraText = false;
    TZOLTextLayout* FExtra[2] = {};
};
