#pragma once

// Fonts: the LOGFONTW record, font objects, and their text metrics, on Pango and fontconfig.
//
// Sizes are pixels: one logical unit is one device pixel, at 96 pixels an inch.
//
// A font object keeps the record it was made from. The face that measures and draws it is found on
// first use, and again after the private fonts change, as GDI's font mapper finds it:
// - lfHeight < 0 is the em height, lfHeight > 0 the cell height (ascent + descent), 0 the default
//   height (DefaultFontHeight);
// - an empty face name, or a family that is not installed, falls back without an error to the default
//   face: fontconfig's "monospace" for FIXED_PITCH or FF_MODERN, "serif" for FF_ROMAN, else the
//   default UI face (fontconfig's "sans-serif");
// - lfWeight (0 meaning FW_NORMAL) and lfItalic choose the style; lfUnderline and lfStrikeOut add lines;
// - lfEscapement turns the text counter-clockwise by tenths of a degree (900: bottom to top);
//   lfOrientation is kept (the advanced graphics mode that would set it apart does not exist);
// - lfQuality NONANTIALIASED_QUALITY draws aliased, CLEARTYPE_QUALITY and CLEARTYPE_NATURAL_QUALITY
//   with subpixel coverage, every other value greyscale antialiased;
// - lfWidth, lfCharSet, lfOutPrecision, lfClipPrecision and the pitch are kept but do not change the
//   face, except that a fixed pitch chooses the fallback above.

#include "Graphics.Objects.h"

#include <memory>

inline constexpr Integer LF_FACESIZE = 32;

struct LOGFONTW
{
    Integer lfHeight = 0;
    Integer lfWidth = 0;
    Integer lfEscapement = 0;
    Integer lfOrientation = 0;
    Integer lfWeight = 0;
    Byte lfItalic = 0;
    Byte lfUnderline = 0;
    Byte lfStrikeOut = 0;
    Byte lfCharSet = 0;
    Byte lfOutPrecision = 0;
    Byte lfClipPrecision = 0;
    Byte lfQuality = 0;
    Byte lfPitchAndFamily = 0;
    Char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTW) == 92);

struct TEXTMETRICW
{
    Integer tmHeight = 0;
    Integer tmAscent = 0;
    Integer tmDescent = 0;
    Integer tmInternalLeading = 0;
    Integer tmExternalLeading = 0;
    Integer tmAveCharWidth = 0;
    Integer tmMaxCharWidth = 0;
    Integer tmWeight = 0;
    Integer tmOverhang = 0;
    Integer tmDigitizedAspectX = 0;
    Integer tmDigitizedAspectY = 0;
    Char tmFirstChar = 0;
    Char tmLastChar = 0;
    Char tmDefaultChar = 0;
    Char tmBreakChar = 0;
    Byte tmItalic = 0;
    Byte tmUnderlined = 0;
    Byte tmStruckOut = 0;
    Byte tmPitchAndFamily = 0;
    Byte tmCharSet = 0;
};

// Weights
inline constexpr Integer FW_DONTCARE = 0;
inline constexpr Integer FW_NORMAL = 400;
inline constexpr Integer FW_BOLD = 700;

// Character sets
inline constexpr Byte ANSI_CHARSET = 0;
inline constexpr Byte DEFAULT_CHARSET = 1;
inline constexpr Byte SYMBOL_CHARSET = 2;

// Qualities
inline constexpr Byte DEFAULT_QUALITY = 0;
inline constexpr Byte DRAFT_QUALITY = 1;
inline constexpr Byte PROOF_QUALITY = 2;
inline constexpr Byte NONANTIALIASED_QUALITY = 3;
inline constexpr Byte ANTIALIASED_QUALITY = 4;
inline constexpr Byte CLEARTYPE_QUALITY = 5;
inline constexpr Byte CLEARTYPE_NATURAL_QUALITY = 6;

// Pitch (low two bits) and family (bits 4-7) of lfPitchAndFamily
inline constexpr Byte DEFAULT_PITCH = 0;
inline constexpr Byte FIXED_PITCH = 1;
inline constexpr Byte VARIABLE_PITCH = 2;
inline constexpr Byte FF_DONTCARE = 0x00;
inline constexpr Byte FF_ROMAN = 0x10;
inline constexpr Byte FF_SWISS = 0x20;
inline constexpr Byte FF_MODERN = 0x30;
inline constexpr Byte FF_SCRIPT = 0x40;
inline constexpr Byte FF_DECORATIVE = 0x50;

// tmPitchAndFamily bits; TMPF_FIXED_PITCH set means a variable pitch, as in GDI.
inline constexpr Byte TMPF_FIXED_PITCH = 0x01;
inline constexpr Byte TMPF_VECTOR = 0x02;
inline constexpr Byte TMPF_TRUETYPE = 0x04;

// The em height of a font whose lfHeight is 0: 8 points at 96 DPI.
inline constexpr Integer DefaultFontHeight = -11;

// Stock fonts (GetStockObject): both the default UI face at DefaultFontHeight.
inline constexpr Integer SYSTEM_FONT = 13;
inline constexpr Integer DEFAULT_GUI_FONT = 17;

// A font object for the record; nullptr (EINVAL) without one.
[[nodiscard]] HFONT CreateFontIndirectW(const LOGFONTW* lplf);
// The metrics of the font selected into the device context (or of the default font when none is).
bool GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm);
// The family of the default UI face, fontconfig's match for "sans-serif" ("DejaVu Sans" where the
// DejaVu fonts are the only ones installed).
[[nodiscard]] UnicodeString DefaultFontName();

namespace GraphicsDetail {

struct TFontFace;

class TGdiFont final : public TGdiObject
{
public:
    static constexpr TGdiKind Kind = TGdiKind::Font;
    explicit TGdiFont(const LOGFONTW& ALog) : TGdiObject(Kind), Log(ALog) {}

    [[nodiscard]] Cardinal ObjectType() const override { return OBJ_FONT; }
    // The LOGFONTW as given.
    Integer GetObjectData(Integer Count, void* Buffer) const override;

    const LOGFONTW Log;
    // The face the text engine resolved Log to, while the engine's faces are those of FaceGeneration;
    // kept with the engine's lock held (SelectedFace).
    mutable std::shared_ptr<const TFontFace> Face;
    mutable UInt64 FaceGeneration = 0;
};

} // namespace GraphicsDetail
