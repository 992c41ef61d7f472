#pragma once

// Measuring and writing text with the font selected into a device context (the default font when none
// is), on Pango: shaping through HarfBuzz, advances in whole pixels.
//
// An extent is the advance width of the text and the font's cell height (tmHeight). The partial extents
// of GetTextExtentExPointW are given for every UTF-16 unit: the two units of a surrogate pair share
// their character's extent, and the characters of a ligature share its advance.
//
// Writing follows GDI: the reference point (or the current position, with TA_UPDATECP) is placed by
// the text alignment; in OPAQUE background mode the text's cell is filled with the background colour
// first; glyph pixels take the text colour by their coverage, and every pixel that text or background
// touches gets an alpha byte of 0 (Graphics.DC.h). A font with an escapement turns the text, and its
// cell, about the reference point. Control characters take no room and show nothing.

#include "Graphics.DC.h"
#include "Graphics.TextEngine.h"

#include <array>
#include <functional>

// Text alignment (SetTextAlign)
inline constexpr Cardinal TA_NOUPDATECP = 0;
inline constexpr Cardinal TA_UPDATECP = 1;
inline constexpr Cardinal TA_LEFT = 0;
inline constexpr Cardinal TA_RIGHT = 2;
inline constexpr Cardinal TA_CENTER = 6;
inline constexpr Cardinal TA_TOP = 0;
inline constexpr Cardinal TA_BOTTOM = 8;
inline constexpr Cardinal TA_BASELINE = 24;
inline constexpr Cardinal TA_RTLREADING = 256;
inline constexpr Cardinal GDI_ERROR = 0xFFFFFFFF;

// ExtTextOutW options
inline constexpr Cardinal ETO_OPAQUE = 0x0002;
inline constexpr Cardinal ETO_CLIPPED = 0x0004;
inline constexpr Cardinal ETO_RTLREADING = 0x0080;

// The width and cell height of c characters.
bool GetTextExtentPoint32W(HDC hdc, const Char* lpString, Integer c, SIZE* psizl);
// The extent of cchString characters; with lpnFit, how many fit within nMaxExtent (all when it is
// negative), and with lpnDx the partial extents of those (of all without lpnFit).
bool GetTextExtentExPointW(HDC hdc, const Char* lpszString, Integer cchString, Integer nMaxExtent,
                           Integer* lpnFit, Integer* lpnDx, SIZE* lpSize);

// TA_ flags; answers the previous ones, GDI_ERROR on failure.
Cardinal SetTextAlign(HDC hdc, Cardinal align);
[[nodiscard]] Cardinal GetTextAlign(HDC hdc);

bool TextOutW(HDC hdc, Integer x, Integer y, const Char* lpString, Integer c);
// ETO_OPAQUE fills lprect with the background colour; ETO_CLIPPED keeps the text within lprect (both
// logical). lpDx, when given, holds each character's advance (c entries), which replace the font's.
bool ExtTextOutW(HDC hdc, Integer x, Integer y, Cardinal options, const RECT* lprect, const Char* lpString,
                 Cardinal c, const Integer* lpDx);

// One string of PolyTextOutW: what ExtTextOutW takes.
struct POLYTEXTW
{
    Integer x = 0;
    Integer y = 0;
    Cardinal n = 0;
    const Char* lpstr = nullptr;
    Cardinal uiFlags = 0;
    RECT rcl;
    const Integer* pdx = nullptr;
};
// The strings written as ExtTextOutW writes them one after another. Strings clipped (ETO_CLIPPED alone)
// to rectangles that meet no other string's go through one pass where their glyphs lie apart: shown
// together and blended at once.
bool PolyTextOutW(HDC hdc, const POLYTEXTW* ppt, Integer nstrings);

// What text is written with in place of the text colour: the coverage of each pixel (0x00RRGGBB, each
// byte its channel's coverage) becomes a premultiplied pixel (0xAARRGGBB), blended over the target as
// AlphaBlend blends AC_SRC_ALPHA pixels. Grey[c] is the pixel of coverage c in all three channels,
// Coloured the pixel of any other coverage; pixels without coverage stay as they are (Grey[0] is taken
// to be clear).
struct TTextInk
{
    const std::array<uint32_t, 256>* Grey = nullptr;
    std::function<uint32_t(uint32_t Coverage)> Coloured;
};
// PolyTextOutW writing with Ink: the same pixels as writing the strings white into a clear bitmap of the
// target's size, turning its pixels into Ink's and blending that over the target, where no two strings
// cover one pixel.
bool PolyTextOutInk(HDC hdc, const POLYTEXTW* ppt, Integer nstrings, const TTextInk& Ink);

namespace GraphicsDetail {

// How TTextContext::Draw writes one run of text.
struct TTextRun
{
    // TA_ flags for placing the run at the point given to Draw.
    Cardinal Align = 0;
    // Logical rectangles: what ETO_CLIPPED keeps the run within, what ETO_OPAQUE fills.
    const TRect* Clip = nullptr;
    const TRect* Opaque = nullptr;
    // Advances that replace the font's, one a UTF-16 unit.
    const Integer* Dx = nullptr;
    // An underline below the units [UnderlineStart, UnderlineEnd) (the "&" prefix of DrawText).
    Integer UnderlineStart = 0;
    Integer UnderlineEnd = 0;
    // Draw the underline alone, without glyphs or background.
    bool UnderlineOnly = false;
    // Writes the glyphs and lines with this in place of the text colour.
    const TTextInk* Ink = nullptr;
};

// The text machinery for one call on a device context: holds the engine's lock while it lives.
class TTextContext
{
public:
    TTextContext(HDC hdc, bool RightToLeft);
    TTextContext(const TTextContext&) = delete;
    TTextContext& operator=(const TTextContext&) = delete;

    // False for an invalid device context (the last error is EINVAL).
    [[nodiscard]] bool IsValid() const { return FDC != nullptr; }
    [[nodiscard]] TDeviceContext& DC() const { return *FDC; }
    [[nodiscard]] const TEXTMETRICW& Metrics() const { return FFace->Metrics; }

    [[nodiscard]] Integer Width(UnicodeStringView Text);
    // The extent after each UTF-16 unit (Graphics.TextEngine.h); valid until the next call.
    [[nodiscard]] std::span<const Integer> Extents(UnicodeStringView Text);
    // Writes Text at the logical point; answers the advance written.
    Integer Draw(TPoint Point, UnicodeStringView Text, const TTextRun& Run);
    // Writes texts clipped to rectangles of their own, each at its logical point: those whose pixels lie
    // apart from the others' in one pass, the rest one by one. False, with nothing written, when a text
    // is not clipped or has advances, two clip rectangles meet, the font is turned, the background is
    // opaque or the current position is used.
    bool DrawApart(std::span<const POLYTEXTW> Texts, const TTextInk* Ink);

private:
    // Where Draw puts a text: about the reference point, in text space.
    struct TPlacement
    {
        const TTextLayout* Layout;
        Integer Width;
        Integer Left;
        Integer Baseline;
        TRect Cell;
        std::vector<TRect> Lines;
        // The pixels the glyphs, lines and background touch.
        TRect Covered;
    };
    [[nodiscard]] TPlacement Place(UnicodeStringView Text, const TTextRun& Run);

    TTextEngine& FEngine;
    std::unique_lock<std::mutex> FLock;
    TDeviceContext* FDC;
    std::shared_ptr<const TFontFace> FFace;
    bool FRightToLeft;
};

} // namespace GraphicsDetail
