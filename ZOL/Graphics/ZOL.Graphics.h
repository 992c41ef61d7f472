#pragma once

// Colours and pixels, and the 32-bit bitmaps that everything paints into.
//
// A pixel is four bytes in memory order blue, green, red, alpha (a 32-bit DIB pixel). Bitmaps hold
// premultiplied pixels (each colour byte at most the alpha byte; alpha 0 means all four bytes 0)
// unless a routine says that it takes straight colour. An alpha colour is the 32-bit value 0xAARRGGBB,
// whose bytes lie in memory in the same order as a pixel's. Two of its values are markers: 0, no colour
// ("None", transparent), and 0x00010203, the default colour ("Default", whose alpha reads as 255);
// neither is a usable colour.
//
// Magenta (red 255, green 0, blue 255) is the mask colour: recolouring leaves pixels of exactly that
// colour, whatever their alpha, untouched.
//
// Per-pixel arithmetic goes through three 256 x 256 byte tables that are built before the program
// starts and only read afterwards, so every routine here may run on several threads at once.

#include "Graphics.Colors.h"

#include "RTL.Interfaces.h"
#include "RTL.TypInfo.h"

#include <array>
#include <bit>
#include <vector>

template <class T> class TZOLListOf;

// ---- Pixels and alpha colours ----

struct TZOLPixel32
{
    Byte B = 0;
    Byte G = 0;
    Byte R = 0;
    Byte A = 0;

    friend constexpr bool operator==(const TZOLPixel32&, const TZOLPixel32&) = default;
};
static_assert(sizeof(TZOLPixel32) == 4);

using TZOLPixel32DynArray = std::vector<TZOLPixel32>;

// 0xAARRGGBB.
enum class TAlphaColor : Cardinal
{
};
RTL_ORDINAL_TYPE(TAlphaColor);

inline constexpr TAlphaColor claNone = TAlphaColor(0);
inline constexpr TAlphaColor claDefault = TAlphaColor(0x00010203);

[[nodiscard]] constexpr TAlphaColor zoMakeAlphaColor(Byte A, Byte R, Byte G, Byte B)
{
    return TAlphaColor(Cardinal(A) << 24 | Cardinal(R) << 16 | Cardinal(G) << 8 | B);
}
[[nodiscard]] constexpr TAlphaColor zoPixelToAlphaColor(const TZOLPixel32& APixel)
{
    return std::bit_cast<TAlphaColor>(APixel);
}
// The same bytes as a pixel; zoAlphaColorToPixel also gives the default marker alpha 255.
[[nodiscard]] constexpr TZOLPixel32 zoAlphaColorToQuad(TAlphaColor AColor)
{
    return std::bit_cast<TZOLPixel32>(AColor);
}
[[nodiscard]] constexpr TZOLPixel32 zoAlphaColorToPixel(TAlphaColor AColor)
{
    TZOLPixel32 Result = zoAlphaColorToQuad(AColor);
    if (AColor == claDefault) Result.A = 255;
    return Result;
}
// Byte AIndex: 0 blue, 1 green, 2 red, 3 alpha.
[[nodiscard]] constexpr Byte zoAlphaColorComponent(TAlphaColor AColor, Integer AIndex)
{
    return Byte(Cardinal(AColor) >> (8 * (AIndex & 3)));
}
// 255 for the default marker.
[[nodiscard]] constexpr Byte zoAlphaColorAlpha(TAlphaColor AColor)
{
    return AColor == claDefault ? 255 : zoAlphaColorComponent(AColor, 3);
}
[[nodiscard]] constexpr bool zoAlphaColorIsDefault(TAlphaColor AColor)
{
    return AColor == claDefault;
}
// Neither marker: an alpha of 0 with some colour is usable.
[[nodiscard]] constexpr bool zoAlphaColorIsValid(TAlphaColor AColor)
{
    return AColor != claNone && AColor != claDefault;
}
[[nodiscard]] constexpr TAlphaColor zoAlphaColorOrDefault(TAlphaColor AColor, TAlphaColor ADefault)
{
    return AColor == claDefault ? ADefault : AColor;
}

// ---- Platform colours ----
// A TColor is 0x00BBGGRR with the markers clNone and clDefault; system colours are resolved with
// ColorToRGB wherever the actual colour is needed.

// The resolved colour with AAlpha.
[[nodiscard]] TZOLPixel32 zoColorToPixel(TColor AColor, Byte AAlpha);
// The pixel's red, green and blue.
[[nodiscard]] TColor zoPixelToColor(const TZOLPixel32& APixel);
// clDefault and clNone become the markers; another colour is resolved and gets AAlpha.
[[nodiscard]] TAlphaColor zoColorToAlphaColor(TColor AColor, Byte AAlpha = 255);
// The markers become clDefault and clNone; another colour loses its alpha.
[[nodiscard]] TColor zoAlphaColorToColor(TAlphaColor AColor);
[[nodiscard]] constexpr TColor zoColorOrDefault(TColor AColor, TColor ADefault)
{
    return AColor == clDefault ? ADefault : AColor;
}
// "None", "Default", or six upper-case hexadecimal digits RRGGBB of the low three bytes (system
// colours unresolved).
[[nodiscard]] UnicodeString zoColorToString(TColor AColor);
// A colour identifier ("clRed"), an identifier without its "cl" ("Red", "None"), or hexadecimal RRGGBB
// read leniently: every character that is not a hexadecimal digit is dropped, an odd count gets a "0"
// in front, fewer than six are padded with "0" on the right ("#0a0" is green 0xA0). No digit is black.
[[nodiscard]] TColor zoStringToColor(UnicodeStringView AText);
// Twenty-one colours around ABaseColor's saturation and lightness: seven hues at its lightness, seven
// darker and seven lighter. AList is emptied first.
void zoMakeColorPalette(TZOLListOf<Integer>& AList, TColor ABaseColor);

// ---- Alpha colours as text ----

// "None", "Default", or eight upper-case hexadecimal digits AARRGGBB.
[[nodiscard]] UnicodeString zoAlphaColorToString(TAlphaColor AColor);
// Hexadecimal AARRGGBB, read leniently: the empty text is the default marker; a text shorter than six
// characters is padded with "0" on the right, six get "FF" (opaque) in front, seven one "0"; each
// character pair that is not a hexadecimal number reads as 0 ("zz112233" is 0x00112233). "ABC" is
// 0xFFABC000.
[[nodiscard]] TAlphaColor zoAlphaColorFromHex(UnicodeStringView AText);

// ---- Colour schema ----

// A recolouring of a whole look: every coloured pixel takes Hue, its saturation scaled by HueIntensity
// out of 255, its lightness shifted by Lightness (100 keeps it; below darkens, above lightens, up to
// 200). A Hue of 0 means no schema.
struct TZOLColorSchema
{
    Byte Hue = 0;
    Byte HueIntensity = 255;
    Byte Lightness = 100;

    constexpr TZOLColorSchema() = default;
    constexpr TZOLColorSchema(Byte AHue, Byte AHueIntensity, Byte ALightness)
        : Hue(AHue), HueIntensity(AHueIntensity), Lightness(ALightness)
    {}
    // The schema that recolours towards a colour; the default for either marker.
    [[nodiscard]] static TZOLColorSchema Create(TAlphaColor AColor);
    // The stored integer form: 0 is the default; below 0x10000 a hue (bits 0-7) and an intensity in
    // percent (bits 8-15); above, hue, intensity and lightness in bits 16-23, 8-15 and 0-7.
    [[nodiscard]] static TZOLColorSchema Create(Integer AValue);
    [[nodiscard]] static constexpr TZOLColorSchema Default() { return {}; }

    // 0 when not assigned.
    [[nodiscard]] Integer ToInteger() const;
    [[nodiscard]] constexpr bool IsAssigned() const { return Hue > 0; }
    friend constexpr bool operator==(const TZOLColorSchema&, const TZOLColorSchema&) = default;
};

// Implemented by what can be recoloured: bitmaps, skin images, styles, resources and controls.
struct IZOLColorSchema : public IInterface
{
    RTL_INTERFACE(IZOLColorSchema, IInterface, "{19F1214B-9BE2-4E0A-B70C-28771671ABAF}")
    virtual void ApplyColorSchema(const TZOLColorSchema& ASchema) = 0;
};

// The colour with the schema applied, keeping its alpha; the markers and an unassigned schema leave it.
[[nodiscard]] TAlphaColor zoApplyColorSchema(TAlphaColor AColor, const TZOLColorSchema& ASchema);

// ---- Colour arithmetic ----

// Class-level tables and routines only. The run routines take a pixel pointer and a count (nothing for
// a count below 1), touch each pixel once and allocate nothing, except Flip (one row) and CloneColors.
class TZOLColors
{
public:
    TZOLColors() = delete;

    using TTable = std::array<std::array<Byte, 256>, 256>;

    // [a][c] = MulDiv(a, c, 255), symmetric: every product x * y / 255.
    static const TTable PremultiplyTable;
    // [c][a] = MulDiv(c, 255, a) for c <= a, stored symmetrically.
    static const TTable UnpremultiplyTable;
    // [v][p]: lightness v shifted by a schema lightness p: with h = min(v, 255 - v) div 2, p = 0 gives
    // v - h, 100 gives v, 200 and more give v + h, in proportion between.
    static const TTable LightnessTable;

    // ---- One pixel ----

    static void Premultiply(TZOLPixel32& APixel);
    static void Unpremultiply(TZOLPixel32& APixel);
    // Red, green and blue become the pixel's weighted grey (76, 150 and 29 out of 255).
    static void Grayscale(TZOLPixel32& APixel);
    // ASource over ATarget at the constant opacity AAlpha, both premultiplied.
    static void AlphaBlend(TZOLPixel32& ATarget, const TZOLPixel32& ASource, Byte AAlpha);
    [[nodiscard]] static constexpr bool IsMaskColor(const TZOLPixel32& APixel)
    {
        return APixel.R == 255 && APixel.G == 0 && APixel.B == 255;
    }

    // ---- Runs ----

    static void Premultiply(TZOLPixel32* AColors, Integer ACount);
    static void Unpremultiply(TZOLPixel32* AColors, Integer ACount);
    // AlphaBlend of each source pixel over its target.
    static void AlphaBlend(TZOLPixel32* ATarget, const TZOLPixel32* ASource, Integer ACount, Byte AAlpha);
    static void MakeOpaque(TZOLPixel32* AColors, Integer ACount);
    // Pixels of the key's colour become 0; all others get alpha 255.
    static void MakeTransparent(TZOLPixel32* AColors, Integer ACount, const TZOLPixel32& AKey);
    // Pixels with some colour but alpha 0 get alpha 255.
    static void FixAlpha(TZOLPixel32* AColors, Integer ACount);
    // The disabled look of premultiplied pixels: grey at half the opacity. Mask-coloured pixels are
    // left unless AIgnoreMaskColor.
    static void MakeDisabled(TZOLPixel32* AColors, Integer ACount, bool AIgnoreMaskColor);
    // Scans in order until a semi-transparent pixel is found.
    static void AnalyzeAlpha(const TZOLPixel32* AColors, Integer ACount, bool& AHasTransparent,
                             bool& AHasSemiTransparent, bool& AHasOpaque);
    // Recolours straight (not premultiplied) pixels; grey ones (byte saturation up to 5) and
    // mask-coloured ones keep their colour, alpha is kept.
    static void ApplyColorSchema(TZOLPixel32* AColors, Integer ACount, const TZOLColorSchema& ASchema);
    static void ApplyColorSchema(TAlphaColor& AColor, const TZOLColorSchema& ASchema);
    static void ApplyColorSchema(TColor& AColor, const TZOLColorSchema& ASchema);
    // Each colour moves towards AColor by AColor's alpha (255 replaces it); alpha bytes stay.
    static void Tint(TZOLPixel32* AColors, Integer ACount, const TZOLPixel32& AColor);
    // Each pixel that is not mask-coloured takes AColor's hue and saturation with its own lightness.
    static void Colorize(TZOLPixel32* AColors, Integer ACount, TAlphaColor AColor);
    // Each pixel that is not mask-coloured and not grey takes AHue, its saturation scaled by AIntensity.
    static void ChangeHue(TZOLPixel32* AColors, Integer ACount, Byte AHue, Byte AIntensity);
    // Rows (AColors holds AWidth x AHeight pixels, top row first).
    static void Flip(TZOLPixel32* AColors, Integer AWidth, Integer AHeight, bool AHorizontally,
                     bool AVertically);
    // A new copy of AWidth x AHeight pixels.
    [[nodiscard]] static TZOLPixel32DynArray CloneColors(const TZOLPixel32* AColors, Integer AWidth,
                                                         Integer AHeight);

    // ---- Colour models ----
    // Bytes are 0 to 255 (the hue circle has 255 steps); floats 0 to 1.

    static void RGBtoHSL(Byte R, Byte G, Byte B, Byte& H, Byte& S, Byte& L);
    static void HSLtoRGB(Byte H, Byte S, Byte L, Byte& R, Byte& G, Byte& B);
    static void RGBtoHSL(Byte R, Byte G, Byte B, double& H, double& S, double& L);
    static void HSLtoRGB(double H, double S, double L, Byte& R, Byte& G, Byte& B);
    static void HSVtoRGB(double H, double S, double V, Byte& R, Byte& G, Byte& B);
    static void RGBtoHSV(Byte R, Byte G, Byte B, double& H, double& S, double& V);
    // The same with platform colours (resolved) in and out.
    static void RGBtoHSL(TColor AColor, Byte& H, Byte& S, Byte& L);
    [[nodiscard]] static TColor HSLtoRGB(Byte H, Byte S, Byte L);
    static void RGBtoHSL(TColor AColor, double& H, double& S, double& L);
    [[nodiscard]] static TColor HSLtoRGB(double H, double S, double L);
    // The float lightness; dark below 0.45.
    [[nodiscard]] static double Lightness(TColor AColor);
    [[nodiscard]] static bool IsDark(TColor AColor);
};
