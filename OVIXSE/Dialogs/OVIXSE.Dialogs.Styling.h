#pragma once

// Fits the code edit's parts into the editor's look. TStylingHelper recolours an object (a completion
// list, in practice) from the built-in style, light or dark, by its published colour properties, keyed
// on each property's declared default. TSynHelperHighlighter colours the bracket markup of rich text
// templates: tags in square brackets with an optional parameter after "=", and references that begin
// with "?"; its colours are bent towards a background and a foreground by CalculateColor.

#include "OVIXSE.Controls.CodeEdit.Highlighter.h"

class TStylingHelper final
{
public:
    TStylingHelper() = delete;

    // The background is the style's "EditBox.Colors.Content", the foreground its "EditBox.Colors.Text".
    // Fonts take the foreground; colour properties with a default of the map take its resource (or stay,
    // for an empty ID), others CalculateColor of their default; components are left alone.
    static void Apply(TObject* AObject);
    // The colour's lightness L becomes L x Lb + (1 - L) x Lf of the background's and the foreground's;
    // hue and saturation stay.
    [[nodiscard]] static TColor CalculateColor(TColor AColor, TColor ABackground, TColor AForeground);
};

RTL_ENUM(TSynHelperHighlighterTheme, hhtDefault, httBlend, httUltraBlend);
RTL_ENUM(TbbTokenKind, bbtkNull, bbtkText, bbtkCode, bbtkParam, bbtkParamSeparator, bbtkURL, bbtkAutoURL,
         bbtkAutoURLInParam);

class TSynHelperHighlighter final : public TSynCustomHighlighter
{
    RTL_CLASS(TSynHelperHighlighter, TSynCustomHighlighter)
public:
    explicit TSynHelperHighlighter(TComponent* AOwner);

    [[nodiscard]] TColor BaseBackground() const { return FBaseBackground; }
    void SetBaseBackground(TColor Value);
    [[nodiscard]] TColor BaseForeground() const { return FBaseForeground; }
    void SetBaseForeground(TColor Value);
    [[nodiscard]] TSynHelperHighlighterTheme Theme() const { return FTheme; }
    void SetTheme(TSynHelperHighlighterTheme Value);

    [[nodiscard]] TSynHighlighterAttributes* AutoUrlAttr() const { return FAutoUrlAttr; }
    [[nodiscard]] TSynHighlighterAttributes* CodeAttr() const { return FCodeAttr; }
    [[nodiscard]] TSynHighlighterAttributes* DefaultAttr() const { return FDefaultAttr; }
    [[nodiscard]] TSynHighlighterAttributes* ParamAttr() const { return FParamAttr; }

    void Next() override;
    [[nodiscard]] Integer GetTokenKind() const override { return Integer(FTokenKind); }
    [[nodiscard]] TbbTokenKind TokenKind() const { return FTokenKind; }
    [[nodiscard]] TSynHighlighterAttributes* GetTokenAttribute() const override;
    // Everything but "/", "=", "?", "[" and "]".
    [[nodiscard]] bool IsIdentChar(Char C) const override;
    [[nodiscard]] UnicodeString GetLanguageName() const override { return u"HelperCodes"; }
    [[nodiscard]] UnicodeString GetFriendlyLanguageName() const override
    {
        return u"Helper Codes Highlighter";
    }
    [[nodiscard]] UnicodeString SampleSource() const override { return u"[code=param data]text[/code]"; }

private:
    void ApplyTheme();
    void SetKind(TbbTokenKind AKind);
    // Up to the next "?", "[" or the line's end.
    void TextRun();

    TSynHighlighterAttributes* FAutoUrlAttr;
    TSynHighlighterAttributes* FCodeAttr;
    TSynHighlighterAttributes* FDefaultAttr;
    TSynHighlighterAttributes* FParamAttr;
    TColor FBaseBackground = clWindow;
    TColor FBaseForeground = clWindowText;
    TSynHelperHighlighterTheme FTheme = TSynHelperHighlighterTheme::hhtDefault;
    TbbTokenKind FTokenKind = TbbTokenKind::bbtkNull;
    UnicodeString FTagName;
};
