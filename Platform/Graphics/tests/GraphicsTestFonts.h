#pragma once

// Fonts for the text tests: a font object that deletes itself, and Pango's own measurements of the
// same face, made apart from the layer (its own font map and context), to check the layer against.

#include "Graphics.Fonts.h"

#include <pango/pangocairo.h>

#include <memory>
#include <string>

struct TFontSpec
{
    const char16_t* Face = u"DejaVu Sans";
    Integer Height = -16;
    Integer Weight = FW_NORMAL;
    bool Italic = false;
};

[[nodiscard]] LOGFONTW LogFontOf(const TFontSpec& Spec);

struct TFontDeleter
{
    void operator()(HFONT__* Font) const { DeleteObject(Font); }
};
using TFontOwner = std::unique_ptr<HFONT__, TFontDeleter>;

[[nodiscard]] TFontOwner MakeFont(const TFontSpec& Spec);

// Pango's answers for a face at an em height in pixels, with whole-pixel advances.
class TPangoReference
{
public:
    TPangoReference(const std::string& Family, double EmPixels, Integer Weight = FW_NORMAL,
                    bool Italic = false);
    ~TPangoReference();
    TPangoReference(const TPangoReference&) = delete;
    TPangoReference& operator=(const TPangoReference&) = delete;

    [[nodiscard]] Integer Ascent() const;
    [[nodiscard]] Integer Descent() const;
    // The logical width of the UTF-8 text.
    [[nodiscard]] Integer Width(const std::string& Utf8) const;
    // The x of the boundary before byte Index of the text.
    [[nodiscard]] Integer Boundary(const std::string& Utf8, Integer Index) const;

private:
    [[nodiscard]] PangoLayout* NewLayout(const std::string& Utf8) const;

    PangoFontMap* FFontMap;
    PangoContext* FContext;
    PangoFontDescription* FDescription;
};
