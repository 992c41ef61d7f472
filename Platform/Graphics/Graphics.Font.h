#pragma once

// The class library's font: the values of a font, and a font object (Graphics.Fonts.h) made from them
// when its handle is asked for. Equal values resolve to one shared face, so fonts are cheap to copy.
//
// Height is in pixels (negative: the em height, positive: the cell height); Size is in points at
// PixelsPerInch, Size = -Height * 72 / PixelsPerInch rounded. Changing any value fires OnChange and
// drops the handle.

#include "Graphics.Canvas.h"
#include "Graphics.Fonts.h"

#include "RTL.FontStyles.h"

using TFontCharset = Byte;
using TFontName = UnicodeString;
RTL_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);
RTL_ENUM(TFontQuality, fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType,
         fqClearTypeNatural);

// The values a new font starts with.
struct TFontData
{
    Integer Height = DefaultFontHeight;
    TFontPitch Pitch = TFontPitch::fpDefault;
    TFontStyles Style;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontName Name;
};

// The process's default font data: the default UI face (DefaultFontName) at DefaultFontHeight until
// changed. For the GUI thread.
[[nodiscard]] TFontData& DefFontData();

// The pixels an inch of the screen, which new fonts take.
inline constexpr Integer ScreenPixelsPerInch = 96;

class TFont : public TGraphicsObject
{
    RTL_CLASS(TFont, TGraphicsObject)
public:
    TFont();

    // From another font: every value but PixelsPerInch; when the two differ, the point size is kept.
    void Assign(TPersistent* Source) override;

    // The font object, owned by the font. Setting a handle takes over the values of its LOGFONTW (the
    // handle stays the caller's).
    [[nodiscard]] HFONT GetHandle();
    void SetHandle(HFONT Value);
    // Only changes how Size and Height convert.
    [[nodiscard]] Integer GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value > 0 ? Value : ScreenPixelsPerInch; }

    [[nodiscard]] TFontCharset GetCharset() const { return FData.Charset; }
    void SetCharset(TFontCharset Value);
    [[nodiscard]] TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    [[nodiscard]] Integer GetHeight() const { return FData.Height; }
    void SetHeight(Integer Value);
    [[nodiscard]] const TFontName& GetName() const { return FData.Name; }
    void SetName(const TFontName& Value);
    // Tenths of a degree, counter-clockwise: the escapement and orientation of the font object.
    [[nodiscard]] Integer GetOrientation() const { return FOrientation; }
    void SetOrientation(Integer Value);
    [[nodiscard]] TFontPitch GetPitch() const { return FData.Pitch; }
    void SetPitch(TFontPitch Value);
    [[nodiscard]] Integer GetSize() const;
    void SetSize(Integer Value);
    [[nodiscard]] TFontStyles GetStyle() const { return FData.Style; }
    void SetStyle(TFontStyles Value);
    [[nodiscard]] TFontQuality GetQuality() const { return FQuality; }
    void SetQuality(TFontQuality Value);

    // The record that the handle is made from.
    [[nodiscard]] LOGFONTW GetLogFont() const;

private:
    template <class T> void Change(T& Field, const T& Value);

    TFontData FData;
    TColor FColor = clWindowText;
    Integer FOrientation = 0;
    TFontQuality FQuality = TFontQuality::fqDefault;
    Integer FPixelsPerInch = ScreenPixelsPerInch;
};
