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

#include "Graphics.Bitmap.h"
#include "Graphics.Colors.h"
#include "Graphics.Types.h"

#include "RTL.Exceptions.h"
#include "RTL.Geometry.h"
#include "RTL.Interfaces.h"
#include "RTL.TypInfo.h"
#include "UI.Messages.h"
#include "ZOL.Geometry.h"

#include <array>
#include <bit>
#include <memory>
#include <span>
#include <vector>

class TFont;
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
[[nodiscard]] TColor zoFontColorOrDefault(TFont* AFont, TColor ADefault);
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
// Alpha colours as identifiers in component streams: "x" and exactly eight hexadecimal digits AARRGGBB,
// or "cla" and a colour name (claBlack, claWhite, claNavy, claGray, claSilver, claNull, claYellow,
// claLightgray, claWhitesmoke), names ignoring case. Streams read both forms into alpha colour properties;
// writing gives the name where there is one.
[[nodiscard]] bool zoIdentToAlphaColor(UnicodeStringView AIdent, TAlphaColor& AColor);
[[nodiscard]] UnicodeString zoAlphaColorToIdent(TAlphaColor AColor);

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
    static void ApplyColorSchema(TFont* AFont, const TZOLColorSchema& ASchema);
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

// ---- Bitmaps ----
//
// A bitmap is Width x Height premultiplied pixels, rows top-down without padding (the stride is
// Width * 4); empty is 0 x 0 with no pixels. Owners keep one bitmap per control or cache and call
// Resize or CheckNeedRefresh: memory is reallocated only when the size changes, and a same-size
// request clears the pixels only while NeedRefresh is set. Pixel routines on an empty bitmap do nothing.
// Bitmaps and masks are used by one thread at a time.

// Raised when a device context or a DIB section cannot be created.
class ENotEnoughGraphicResources : public EOutOfResources
{
    RTL_CLASS_INLINE(ENotEnoughGraphicResources, EOutOfResources)
public:
    using EOutOfResources::EOutOfResources;
    // "Failed to create <AKind> (<W>x<H>), <last error>, gdi: <GDI objects>." with the advice to check
    // memory; read the last error before releasing anything.
    ENotEnoughGraphicResources(UnicodeStringView AKind, Integer AWidth, Integer AHeight);
};

class TStream;

// The pixel buffer; descendants decide where it lives. Their constructors size it (Resize) and their
// destructors release it (FreeHandles), as C++ dispatches no virtual call to a descendant from the
// base's own constructor or destructor.
class TZOLBaseDib : public TObject
{
    RTL_CLASS(TZOLBaseDib, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<Integer, Integer>;

    // Size
    // True when the size changed: the old pixels are released, a non-empty new size gets cleared
    // pixels and NeedRefresh. A side below 1 leaves the bitmap empty.
    bool Resize(Integer AWidth, Integer AHeight);
    bool Resize(const TRect& R);
    // Resize to R's size; an unchanged size with NeedRefresh set clears the pixels and answers true.
    // NeedRefresh stays as it is.
    bool CheckNeedRefresh(const TRect& R);
    [[nodiscard]] TRect GetClientRect() const { return {0, 0, FWidth, FHeight}; }
    [[nodiscard]] TSize Size() const { return {FWidth, FHeight}; }
    [[nodiscard]] bool Empty() const { return FColorCount == 0; }
    [[nodiscard]] Integer Width() const noexcept { return FWidth; }
    [[nodiscard]] Integer Height() const noexcept { return FHeight; }
    [[nodiscard]] Integer ColorCount() const noexcept { return FColorCount; }
    [[nodiscard]] TZOLPixel32* Colors() const noexcept { return FColors; }

    // Set by every resize to a non-empty size; owners clear it once they painted the content.
    bool NeedRefresh = false;

    // Content
    // Nothing for this bitmap itself; nullptr or an empty source empties it.
    void Assign(const TZOLBaseDib* ASource);
    // Resize, then copy AWidth x AHeight pixels.
    void Assign(const TZOLPixel32* AColors, Integer AWidth, Integer AHeight);
    // The bitmap becomes pf32bit of this size with these pixels.
    virtual void AssignTo(TBitmap* ABitmap) const;
    // Clear every pixel, or those of R inside the bitmap, to 0.
    virtual void Reset();
    virtual void Reset(const TRect& R);
    // Same size and the same pixel bytes.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;

    // Pixel routines
    // Straight-colour work (recolouring, colour change, disabled look) unpremultiplies, works and
    // premultiplies again.
    void ApplyColorSchema(const TZOLColorSchema& ASchema);
    // Every pixel with some alpha takes AColor, keeping its alpha.
    void ChangeColor(TColor AColor);
    // Grey at half the opacity; pixels of the mask colour stay unless AIgnoreMaskColor.
    void MakeDisabled(bool AIgnoreMaskColor);
    void MakeOpaque();
    void MakeOpaque(const TRect& R);
    // Pixels of AKey's colour become 0, every other pixel opaque.
    void MakeTransparent(TColor AKey);
    void Premultiply();
    void Unpremultiply();
    // A stack blur of all four bytes (TZOLBlurFilter); nothing for an empty bitmap or a radius below 1.
    void Blur(Integer ARadius);

    // A 32-bit top-down BMP file of the pixels as they are (premultiplied).
    void SaveToStream(TStream* AStream) const;

protected:
    TZOLBaseDib() = default;

    // Allocate Colors for the current size.
    virtual void CreateHandles() = 0;
    // Forget the buffer and the size.
    virtual void FreeHandles();
    void SetColors(TZOLPixel32* AColors) noexcept { FColors = AColors; }

private:
    // Runs AWork on each row part of R inside the bitmap.
    template <class F> void ForEachRowIn(const TRect& R, F AWork);

    Integer FColorCount = 0;
    Integer FHeight = 0;
    Integer FWidth = 0;
    TZOLPixel32* FColors = nullptr;
};

class TZOLDib;

// A canvas whose device context is its bitmap's.
class TZOLDibCanvas : public TCanvas
{
    RTL_CLASS(TZOLDibCanvas, TCanvas)
public:
    explicit TZOLDibCanvas(TZOLDib* ADib);

    // The bitmap drawn on; not owned.
    [[nodiscard]] TZOLDib* Dib() const noexcept { return FDib; }

    // The clip kept while the canvas has no device context; the bitmap's rectangle at first. A
    // different one narrows the device context's clip when the canvas takes it.
    TRect ClipRect;

protected:
    void CreateHandle() override;

private:
    TZOLDib* FDib;
};

// The bitmap drawn into everywhere: a top-down 32-bit DIB section selected into its own memory device
// context, with a canvas that draws into it.
class TZOLDib : public TZOLBaseDib
{
    RTL_CLASS(TZOLDib, TZOLBaseDib)
public:
    TZOLDib();
    TZOLDib(Integer AWidth, Integer AHeight);
    explicit TZOLDib(const TRect& R);
    explicit TZOLDib(const TSize& ASize);
    ~TZOLDib() override;

    // Empty for nil or an empty graphic; else the graphic's size and pixels: drawn as they are when it
    // carries alpha, keyed on magenta when it is transparent, else made opaque.
    void Assign(TGraphic* AGraphic);
    using TZOLBaseDib::Assign;
    // Copies the pixels onto the bitmap's canvas.
    void AssignTo(TBitmap* ABitmap) const override;
    // Clears through the device context with the black stock brush: the whole bitmap at window origin
    // (0, 0), or R in the current window origin.
    void Reset() override;
    void Reset(const TRect& R) override;

    // Drawing onto a canvas
    // The whole bitmap at APoint, at constant opacity AAlpha over the destination.
    void DrawBlend(TCanvas* ACanvas, const TPoint& APoint, Byte AAlpha);
    void DrawBlend(TCanvas* ACanvas, const TRect& ADestRect, Byte AAlpha, bool ASmooth);
    // ASourceRect of the bitmap into ADestRect; a smooth stretch interpolates.
    void DrawBlend(TCanvas* ACanvas, const TRect& ADestRect, const TRect& ASourceRect, Byte AAlpha,
                   bool ASmooth);
    void DrawCopy(TCanvas* ACanvas, const TPoint& APoint);
    // Stretched; smooth (HALFTONE during the call) when the size differs and ASmooth is set.
    void DrawCopy(TCanvas* ACanvas, const TRect& ADestRect, bool ASmooth);
    // ASourceRect of the source stretched into ADestRect of this bitmap.
    void CopyRect(const TRect& ADestRect, TCanvas* ASource, const TRect& ASourceRect);
    void CopyRect(const TRect& ADestRect, const TZOLDib* ASource, const TRect& ASourceRect);

    // Created on first use; owned.
    [[nodiscard]] TZOLDibCanvas* GetCanvas();
    [[nodiscard]] HBITMAP Bitmap() const noexcept { return FBitmap; }
    [[nodiscard]] HDC Handle() const noexcept { return FHandle; }

protected:
    void CreateHandles() override;
    void FreeHandles() override;

private:
    void AssignIcon(TGraphic* AIcon);
    void Copy(HDC ADC, const TRect& ADestRect, bool ASmooth) const;
    void CopyFrom(const TRect& ADestRect, HDC ASource, const TRect& ASourceRect);

    HBITMAP FBitmap = nullptr;
    HDC FHandle = nullptr;
    TZOLDibCanvas* FCanvas = nullptr;
};

// An alpha mask for one bitmap: one value per pixel (per-pixel mode), or one alpha for all (constant
// mode: any Color but the default marker, whose alpha byte is used).
class TZOLDibMask : public TObject
{
    RTL_CLASS(TZOLDibMask, TObject)
public:
    TZOLDibMask() = default;

    // Constant mode with AColor's alpha.
    void Assign(TAlphaColor AColor);
    // Per-pixel mode with the bitmap's alpha bytes; a buffer large enough is reused.
    void Assign(const TZOLBaseDib& ADib);
    // Multiplies the pixels by the mask, all of them or those from AArea's top-left pixel up to its
    // bottom-right corner; values 255 leave pixels alone, and the longest run of them is skipped when it
    // covers at least a third of the bitmap.
    void Apply(TZOLBaseDib& ADib, const TRect* AArea = nullptr) const;
    // Back to per-pixel mode without data.
    void Reset();

    [[nodiscard]] TAlphaColor Color() const noexcept { return FColor; }
    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    [[nodiscard]] const Byte* Data() const noexcept { return FData.get(); }
    // The longest opaque run of the last per-pixel load: the index before its first pixel (-1 when it
    // starts at pixel 0) and that of its last one; both 0 when none is recorded.
    [[nodiscard]] Integer OpaqueStart() const noexcept { return FOpaqueStart; }
    [[nodiscard]] Integer OpaqueEnd() const noexcept { return FOpaqueEnd; }

    // The owner's tag for the image frame the mask was built from; not used by the mask.
    Integer Frame = -1;

private:
    void ApplyRange(TZOLBaseDib& ADib, Integer AFirst, Integer ALast) const;

    TAlphaColor FColor = claDefault;
    Integer FCount = 0;
    std::unique_ptr<Byte[]> FData;
    Integer FOpaqueStart = 0;
    Integer FOpaqueEnd = 0;
};

// A class-library bitmap with size and pixel-format constructors that can be recoloured.
class TZOLBitmap : public TImplements<TBitmap, IZOLColorSchema>
{
    RTL_CLASS(TZOLBitmap, TBitmap)
public:
    TZOLBitmap() = default;

    // With the pixel format and size; Clear fills it with the black stock brush (all bytes 0).
    [[nodiscard]] static TZOLBitmap* CreateEx(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat,
                                              bool AClear);
    [[nodiscard]] static TZOLBitmap* CreateEx(const TSize& ASize, TPixelFormat APixelFormat, bool AClear);
    [[nodiscard]] static TZOLBitmap* CreateEx(const TRect& R, TPixelFormat APixelFormat, bool AClear);

    [[nodiscard]] TRect GetClientRect() const { return {0, 0, GetWidth(), GetHeight()}; }
    using TBitmap::SetSize;
    // R's size; negative sides count as 0.
    void SetSize(const TRect& R);

    // The pixels as straight colour, recoloured and written back.
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    void MakeOpaque();
    // Pixels of AKey's colour become 0, every other pixel opaque; the bitmap becomes pf32bit.
    void MakeTransparent(TColor AKey);
};

// ASourceRect of ASource's premultiplied pixels over ADestRect of ADC at the constant opacity AAlpha; a
// smooth stretch interpolates the pixels first.
void zoAlphaBlend(HDC ADC, const TRect& ADestRect, HDC ASource, const TRect& ASourceRect, Byte AAlpha,
                  bool ASmooth);

// The pixels of a class-library bitmap, read as a top-down 32-bit DIB, and written back (then the
// bitmap reports its change). AColors holds Width x Height pixels.
[[nodiscard]] TZOLPixel32DynArray zoGetBitmapColors(TBitmap* ABitmap);
void zoSetBitmapColors(TBitmap* ABitmap, const TZOLPixel32* AColors, Integer ACount);

// The header of a top-down 32-bit bitmap of that size: biSize 40, biHeight -AHeight, one plane, 32 bits,
// BI_RGB, biSizeImage AWidth * AHeight * 4.
[[nodiscard]] BITMAPINFOHEADER zoInitBitmapInfoHeader(Integer AWidth, Integer AHeight);
// A DIB section of that header; raises ENotEnoughGraphicResources ("DIB") when it gives no pixels.
void zoCreateDibSection(Integer AWidth, Integer AHeight, TZOLPixel32*& ABits, HBITMAP& AHandle);
// A memory device context with such a DIB section selected into it; raises ENotEnoughGraphicResources
// ("DIB-DC") when the context cannot be made. zoFreeDibContext deletes both and sets them to nullptr.
void zoCreateDibContext(Integer AWidth, Integer AHeight, HDC& ADC, HBITMAP& ABitmap, TZOLPixel32*& ABits);
void zoFreeDibContext(HDC& ADC, HBITMAP& ABitmap);

// ---- Software blending and blur ----
//
// Pixel processors on the premultiplied pixels of bitmaps, with table lookups only per pixel.

RTL_ENUM(TZOLBlendMode, bmNormal, bmMultiply, bmScreen, bmOverlay, bmAddition, bmSubstract, bmDifference,
         bmDivide, bmLighten, bmDarken, bmGrayscale);

// The layer blends: a source bitmap combined into a target of the same size by one formula, at a
// constant opacity. bmNormal draws the source over the target; bmGrayscale greys the target where the
// source covers it; the other modes take each colour channel of the source (straight) and of the target
// through the mode's 256 x 256 operation table, in proportion to the target's coverage, and draw the
// result over the target.
//
// One blend runs at a time in the process (a recursive lock). Below Threshold pixels it runs in the
// calling thread; from Threshold on the pixels are split into one chunk per processor, run on the
// thread pool, and the call returns when every chunk is done.
class TZOLSoftwareImplBlendMode
{
public:
    // Raises EInvalidOperation "Cannot blend DIBs with different sizes" when the sizes differ.
    using TBlendProc = void (*)(TZOLBaseDib& ATarget, const TZOLBaseDib& ASource, Byte AAlpha);

    // Consecutive pixels at the same place in both bitmaps.
    struct TChunk
    {
        Integer Count = 0;
        const TZOLPixel32* Source = nullptr;
        TZOLPixel32* Target = nullptr;
    };

    static constexpr Integer Threshold = 640000;

    TZOLSoftwareImplBlendMode() = delete;

    [[nodiscard]] static TBlendProc Funcs(TZOLBlendMode AMode);
    // The blend of AMode in place on AHeight rows of AWidth pixels, the target's rows ATargetStride
    // pixels apart and the source's packed; it runs in the calling thread whatever the size.
    static void BlendRows(TZOLBlendMode AMode, TZOLPixel32* ATarget, Integer ATargetStride,
                          const TZOLPixel32* ASource, Integer AWidth, Integer AHeight, Byte AAlpha);
    // Splits ACount pixels of both buffers into the chunks in order, ACount div the chunk count each; the
    // last also takes the remainder.
    static void SplitIntoChunks(std::span<TChunk> AChunks, TZOLPixel32* ATarget, const TZOLPixel32* ASource,
                                Integer ACount);
};

// A blur implementation of one radius; implementations can be exchanged (TZOLBlurFilter's factory).
struct IZOLBlurFilterCore : public IInterface
{
    RTL_INTERFACE(IZOLBlurFilterCore, IInterface, "{89DD6E84-C6CB-4367-90EC-3943D5593372}")
    // Blurs AWidth x AHeight pixels in place.
    virtual void Apply(TZOLPixel32* AColors, Integer AWidth, Integer AHeight) = 0;
    // The radius it blurs with; nothing is blurred below 1.
    [[nodiscard]] virtual Integer GetSize() = 0;
};

// The stack blur of all four bytes of each pixel: weights R + 1 - |i| over the window -R to R, applied
// along the rows, then along the columns, dividing by (R + 1)^2 through a table. Its cost per pixel does
// not depend on the radius. Only its tables are kept, so one core may serve several threads at once.
class TZOLSoftwareImplStackBlur : public TImplements<TInterfacedObject, IZOLBlurFilterCore>
{
    RTL_CLASS(TZOLSoftwareImplStackBlur, TInterfacedObject)
public:
    static constexpr Integer MaxRadius = 32;

    // ARadius from 0 to MaxRadius.
    explicit TZOLSoftwareImplStackBlur(Integer ARadius);

    void Apply(TZOLPixel32* AColors, Integer AWidth, Integer AHeight) override;
    [[nodiscard]] Integer GetSize() override { return FRadius; }

private:
    // One pass over ALines lines of ALength pixels, AStep apart, the lines ALineStep apart.
    void BlurLines(TZOLPixel32* AColors, Integer ALength, Integer ALines, Integer AStep, Integer ALineStep,
                   std::vector<Integer>& ANext) const;

    Integer FRadius;
    Integer FWindowSize;
    Integer FDivSum;
    // [i] = i div DivSum, for every sum below 256 x DivSum; bytes, to keep it in the cache.
    std::vector<Byte> FDivTable;
    // [i] = i mod WindowSize, for i below 2 x WindowSize.
    std::vector<Integer> FModTable;
    // [i + R] = R + 1 - |i|.
    std::vector<Integer> FWeights;
};

// Blurs bitmaps with the core of its radius. Cores come from a process-wide cache of 8 radii, filled by
// the core factory (the stack blur unless replaced); the cache may be used from any thread.
class TZOLBlurFilter : public TObject
{
    RTL_CLASS(TZOLBlurFilter, TObject)
public:
    using TCoreFactory = TInterfacePtr<IZOLBlurFilterCore> (*)(Integer ARadius);

    static constexpr Integer DefaultRadius = 20;

    // Radius 20.
    TZOLBlurFilter();

    // Nothing while Size is 0.
    void Apply(TZOLBaseDib& ADib);

    [[nodiscard]] Integer Radius() const noexcept { return FRadius; }
    // Limited to 0..32 (values below 1 are 0); a new radius takes the core of that radius.
    void SetRadius(Integer AValue);
    // The core's radius.
    [[nodiscard]] Integer Size() const noexcept { return FSize; }
    [[nodiscard]] const TInterfacePtr<IZOLBlurFilterCore>& Core() const noexcept { return FCore; }

    // Cores made from now on come from AFactory; the cache is emptied. Filters keep their cores.
    static void SetCoreFactory(TCoreFactory AFactory);

private:
    TInterfacePtr<IZOLBlurFilterCore> FCore;
    Integer FRadius = 0;
    Integer FSize = 0;
};

// ---- Drawing and text helpers ----
//
// Free routines that hide the device-context bookkeeping of painting: clip regions saved, narrowed and
// restored around a piece of drawing, the window origin moved, fills and frames in opaque or alpha
// colours, checkerboards, colour swatches, arrow glyphs, blits, and single-line, wrapped, ellipsized,
// highlighted and rotated text. Opaque fills go through the canvas, alpha fills through the shared 2D
// render (Default2DRender). A TColor of clNone and an alpha colour that is not usable draw nothing in
// the fill and frame routines. Whatever narrows the clip region, moves an origin or changes a font
// puts it back on the way out, also when drawing raises.
//
// The shared canvases belong to the GUI thread; the region pool may be used from any thread.

// ---- Shared canvases ----

// A canvas on a memory device context with a 1 x 1 bitmap selected, both deleted with the canvas: text
// is measured on it when there is no target canvas.
class TZOLMeasureCanvas : public TCanvas
{
    RTL_CLASS(TZOLMeasureCanvas, TCanvas)
public:
    TZOLMeasureCanvas() = default;
    ~TZOLMeasureCanvas() override;

protected:
    void CreateHandle() override;

private:
    void FreeContext();

    HDC FContext = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
};

// A canvas on the screen's device context (GetDCEx with no window), given back when the canvas goes or
// by Release. It reads the screen as it was when the context was made (Release and use it again for a
// newer picture) and draws nothing.
class TZOLScreenCanvas : public TCanvas
{
    RTL_CLASS(TZOLScreenCanvas, TCanvas)
public:
    TZOLScreenCanvas() = default;
    ~TZOLScreenCanvas() override;

    // Gives the device context back unless the canvas is locked.
    void Release();

protected:
    void CreateHandle() override;

private:
    void FreeContext();

    HDC FContext = nullptr;
};

// Made on first use, freed when the process ends. The measuring canvas is also the one that font
// heights are measured on (zoSetMeasureCanvasFunc).
[[nodiscard]] TZOLMeasureCanvas* zoMeasureCanvas();
[[nodiscard]] TZOLScreenCanvas* zoScreenCanvas();

// ---- Regions ----

RTL_ENUM(TZOLRegionCombineFunc, rcmOr, rcmAnd, rcmXor, rcmDiff, rcmCopy);

// An owned region handle.
class TZOLRegion : public TObject
{
    RTL_CLASS(TZOLRegion, TObject)
public:
    // An empty rectangular region.
    TZOLRegion();
    explicit TZOLRegion(const TRect& R);
    ~TZOLRegion() override;

    [[nodiscard]] HRGN Handle() const noexcept { return FHandle; }
    void FreeHandle();
    // The bounding box; empty for an empty region.
    [[nodiscard]] TRect GetBox() const;
    [[nodiscard]] bool IsEmpty() const;
    // rcmCopy replaces the region by one of R.
    void CombineRect(const TRect& R, TZOLRegionCombineFunc AFunc);
    // Empties the region.
    void Reset();

private:
    HRGN FHandle;
};

// A region made from many rectangles: a RGNDATA block of Count rectangles, filled through Rects.
class TZOLRegionData : public TObject
{
    RTL_CLASS(TZOLRegionData, TObject)
public:
    explicit TZOLRegionData(Integer ACount = 0);
    ~TZOLRegionData() override;

    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    // A negative count is 0; another count than the current one allocates a new block (the rectangles are
    // lost).
    void SetCount(Integer AValue);
    [[nodiscard]] RGNDATA* Data() const noexcept { return FData; }
    // The header and the rectangles: 36 + 16 * Count bytes.
    [[nodiscard]] Integer DataSize() const noexcept { return FDataSize; }
    [[nodiscard]] TRect* Rects() const noexcept { return FRects; }
    // Frees the block; every field becomes 0.
    void Release();
    // The union of the rectangles; empty for none.
    [[nodiscard]] TRect Bounds() const;
    // A new region: empty for no rectangle, the rectangle for one, all of them for more.
    [[nodiscard]] HRGN CreateHandle() const;
    [[nodiscard]] HRGN CreateHandle(const TRect& ABounds) const;

private:
    Integer FCount = 0;
    RGNDATA* FData = nullptr;
    Integer FDataSize = 0;
    TRect* FRects = nullptr;
};

// A process-wide pool of 8 region handles, each slot taken and filled with an atomic exchange. A region
// taken from the pool belongs to the caller until it is released.
class TZOLRegionManager
{
public:
    TZOLRegionManager() = delete;

    // From the first slot that holds one, else a new empty region.
    [[nodiscard]] static HRGN Get();
    // Into the first slot; what a slot held moves on to the next, and what leaves the eighth is deleted.
    // ARegion becomes nullptr.
    static void Release(HRGN& ARegion);
};

[[nodiscard]] HRGN zoCloneRegion(HRGN ARegion);
Integer zoCombineRegion(HRGN ATarget, HRGN ASource, Integer AMode);
Integer zoCombineRectRegion(HRGN ATarget, const TRect& R, Integer AMode);
// The window takes the region; ARedraw repaints it at once.
void zoSetWindowRegion(HWND AWnd, HRGN ARegion, bool ARedraw);
// The rows of pixels whose colour is not AKey's, as a region; nullptr when every pixel is AKey's.
[[nodiscard]] HRGN zoRegionFromColors(const TZOLPixel32* AColors, Integer AWidth, Integer AHeight,
                                      TColor AKey);
// Keyed on magenta.
[[nodiscard]] HRGN zoRegionFromDib(const TZOLBaseDib& ADib);

// ---- Clipping and the window origin ----

// A pool region holding the clip region, or nullptr when the device context has none. False only when
// the clip region cannot be read.
bool zoGetClipRegion(HDC ADC, HRGN& ARegion);
// The clip region as zoGetClipRegion gives it; an empty pool region when it cannot be read (which
// clips everything when it is put back).
[[nodiscard]] HRGN zoSaveClipRegion(HDC ADC);
// Selects ARegion (nullptr: no clipping) and releases it to the pool.
void zoRestoreClipRegion(HDC ADC, HRGN ARegion);
// The clip region (no clip region counts as everything) combined with ARegion in logical coordinates by
// AMode (RGN_...). Whether the result is not empty; false when the clip cannot be read.
bool zoCombineClipRegion(HDC ADC, HRGN ARegion, Integer AMode);
void zoExcludeClipRect(HDC ADC, const TRect& R);
// Whether the clip still reaches something.
bool zoIntersectClipRect(HDC ADC, const TRect& R);
// Whether drawing reaches some of R; on a bitmap canvas without a device context, its ClipRect does.
[[nodiscard]] bool zoRectVisible(TCanvas* ACanvas, const TRect& R);
// Narrows the clip to R when drawing reaches some of it; zoEndClippedDraw(ASaved) puts the clip back
// after true. After false nothing is to be put back.
[[nodiscard]] bool zoBeginClippedDraw(TCanvas* ACanvas, const TRect& R, HRGN& ASaved);
void zoEndClippedDraw(TCanvas* ACanvas, HRGN ASaved);
// Drawing at (0, 0) lands at (DX, DY) afterwards; answers the previous window origin.
TPoint zoMoveWindowOrg(HDC ADC, Integer DX, Integer DY);
TPoint zoMoveWindowOrg(HDC ADC, const TPoint& AOffset);
void zoRestoreWindowOrg(HDC ADC, const TPoint& AOrigin);
// Moves a region in logical coordinates to device coordinates.
void zoOffsetRegionByWindowOrg(HDC ADC, HRGN ARegion);

// ---- Fills, frames and small glyphs ----

RTL_ENUM(TZOLArrowKind, makLeft, makRight, makTop, makBottom);

void zoFillRect(TCanvas* ACanvas, const TRect& R, TColor AColor);
// All bytes 0 on 32-bit targets.
void zoFillRectBlack(HDC ADC, const TRect& R);
// Through the shared render; rounded corners for a radius of 1 and more.
void zoFillRectAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, Integer ARadius = 0);
// From AColor1 to AColor2, left to right or top to bottom; a plain fill when only one is a colour or
// they are equal.
void zoFillRectGradient(TCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2, bool AVertical);
void zoFillRectGradientAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor1, TAlphaColor AColor2,
                             bool AVertical);
// AWidth pixels along the sides of R named in ABorders.
void zoDrawFrameBorders(TCanvas* ACanvas, const TRect& R, TColor AColor, TZOLBorders ABorders,
                        Integer AWidth);
void zoDrawFrameBordersAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, TZOLBorders ABorders,
                             Integer AWidth);
void zoDrawFrame(TCanvas* ACanvas, const TRect& R, TColor AColor, Integer AWidth = 1);
void zoDrawFrameAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, Integer AWidth = 1);
// A one-pixel frame in AOuter on those sides, and one in AInner just inside it.
void zoDrawDoubleFrame(TCanvas* ACanvas, const TRect& R, TColor AOuter, TColor AInner,
                       TZOLBorders ABorders = zoAllBorders);
void zoDrawDoubleFrameAlpha(TCanvas* ACanvas, const TRect& R, TAlphaColor AOuter, TAlphaColor AInner,
                            TZOLBorders ABorders = zoAllBorders);
// A translucent fill (alpha 100) framed in the colour, opaque.
void zoDrawSelectionRect(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor);
// A one-pixel border of alternating pixels, the first one in AColor (clDefault: the font's colour, else
// clWindowText).
void zoDrawFocusRect(TCanvas* ACanvas, const TRect& R, TColor AColor = clDefault);
// Cells of ACellSize pixels, AColor2 in R's top-left one.
void zoDrawChecker(HDC ADC, const TRect& R, TColor AColor1, TColor AColor2, Integer ACellSize);
// 8-pixel cells of white and 0xBFBFBF.
void zoDrawChecker(HDC ADC, const TRect& R);
// A swatch of the colour over a checkerboard inside a double frame ("?" for the default colour); R is
// then excluded from the clip region.
void zoDrawColorPreview(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor);
void zoDrawColorPreview(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, TColor AOuterFrame,
                        TColor AInnerFrame, TColor ACheckerColor);
// With h = MulDiv(3, ADpi, 96): (h + 1) x (2h + 1) pointing left or right, (2h + 1) x (h + 1) up or down.
[[nodiscard]] TSize zoGetArrowSize(TZOLArrowKind AKind, Integer ADpi);
// The arrow glyph of that size centred in R, its tip towards AKind.
void zoDrawArrow(TCanvas* ACanvas, const TRect& R, TColor AColor, TZOLArrowKind AKind, Integer ADpi);
void zoDrawArrow(TCanvas* ACanvas, const TRect& R, TAlphaColor AColor, TZOLArrowKind AKind, Integer ADpi);
void zoStretchBlt(HDC ADestDC, HDC ASourceDC, const TRect& ADestRect, const TRect& ASourceRect);
// ASourceRect repeated from ADestRect's top-left corner, clipped to ADestRect.
void zoTileBlt(HDC ADestDC, HDC ASourceDC, const TRect& ADestRect, const TRect& ASourceRect);
// The window becomes layered and shows ASourceDC's pixels at R at the constant opacity AAlpha.
void zoUpdateLayeredWindow(HWND AWnd, HDC ASourceDC, const TRect& R, Byte AAlpha);

// ---- Text ----
// Text is measured and written with the canvas's font in its colour; under Wine and for italic fonts
// measured widths grow by half an average character.

[[nodiscard]] TSize zoMeasureText(TCanvas* ACanvas, const Char* AText, Integer ALength);
[[nodiscard]] TSize zoMeasureText(TCanvas* ACanvas, UnicodeStringView AText);
// On the measuring canvas.
[[nodiscard]] TSize zoMeasureText(TFont* AFont, UnicodeStringView AText);
// The height of "Qq".
[[nodiscard]] Integer zoCanvasTextHeight(TCanvas* ACanvas);
[[nodiscard]] Integer zoFontTextHeight(TFont* AFont);
// Word-wrapped at AMaxWidth (below 1: 65535).
[[nodiscard]] TSize zoMeasureTextWrapped(TCanvas* ACanvas, const UnicodeString& AText, Integer AMaxWidth);
// DrawTextW with AFlags (DT_...).
Integer zoDrawText(TCanvas* ACanvas, TRect& R, const UnicodeString& AText, Cardinal AFlags);
// Clipped to AClip when one is given.
void zoTextOut(TCanvas* ACanvas, Integer X, Integer Y, UnicodeStringView AText, const TRect* AClip = nullptr);
// Where text of ATextSize starts in R; with AKeepInside not left of or above R.
[[nodiscard]] TPoint zoTextAlignPosition(const TRect& R, const TSize& ATextSize, TAlignment AHorzAlign,
                                         TVerticalAlignment AVertAlign, bool AKeepInside);
// One line placed in R, or through DrawText when the text breaks lines or AWordWrap; nothing when R
// cannot be seen.
void zoTextDraw(TCanvas* ACanvas, const UnicodeString& AText, const TRect& R, TAlignment AHorzAlign,
                TVerticalAlignment AVertAlign, bool AEndEllipsis, bool AKeepInside, bool AWordWrap);
// When wider than AMaxWidth: as many characters as fit with "…" after them; ASize becomes the new size.
// Answers the number of characters kept.
Integer zoTextEllipsis(TCanvas* ACanvas, UnicodeString& AText, TSize& ASize, Integer AMaxWidth);
// While the path is wider than AMaxWidth, the folders after its first delimiter (either slash) give way
// one by one to "..."; the file name itself stays.
void zoShortenFileName(TCanvas* ACanvas, Integer AMaxWidth, UnicodeString& AFileName);
// The characters [AStart, AFinish) on a highlight.
void zoTextDrawHighlighted(TCanvas* ACanvas, const UnicodeString& AText, const TRect& R,
                           TAlignment AHorzAlign, TVerticalAlignment AVertAlign, bool AEndEllipsis,
                           Integer AStart, Integer AFinish, TColor AHighlightColor,
                           TColor AHighlightTextColor);
// Running bottom to top; ALayout places the text across R (top to the left, bottom to the right),
// AAlignment along it (left at the bottom).
void zoTextDrawVertical(TCanvas* ACanvas, const UnicodeString& AText, const TRect& R, TAlignment AAlignment,
                        TVerticalAlignment ALayout, bool AEndEllipsis);
// Path components after the first "\" become "..." until the text fits or none is left.
void zoShortenPathText(TCanvas* ACanvas, Integer AMaxWidth, UnicodeString& AText);

// ---- Fonts ----

// ATarget takes ASource's values (unless both are one font object) and AColor.
void zoAssignFont(TFont* ATarget, TFont* ASource, TColor AColor);
// With the height scaled from ASourceDpi to ATargetDpi.
void zoAssignFontScaled(TFont* ATarget, TFont* ASource, Integer ASourceDpi, Integer ATargetDpi);
// A new font, owned by the caller.
[[nodiscard]] TFont* zoCloneFont(TFont* AFont);
// A height of 0 becomes the one of the font's object.
void zoFixFontHeight(TFont* AFont);
// The canvas's font takes the font's values with its pixel height.
void zoAssignFontToCanvas(TCanvas* ACanvas, TFont* AFont);
