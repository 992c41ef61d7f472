/*
 * Defines colour values and the two lists that they are generated from. Each list is a macro that
 * applies its argument X to one row per colour, so the constants here and the lookup tables of the
 * implementation expand from the same rows. A system colour travels as a symbolic value until
 * ColorToRGB takes out its index and GetSysColor picks the current scheme's colour, so keep the
 * TColor and resolve it when drawing if it is to follow a switch.
 */
#pragma once

// The class library's colours: TColor is 0x00BBGGRR for a plain colour; clNone and clDefault are
// markers; a negative value is a system colour (0xFF000000 or its index), resolved by ColorToRGB from
// the current system colour scheme, light or dark.

#include "Graphics.Types.h"

#include "RTL.TypInfo.h"

// An enumeration without enumerators, so values outside the named constants are valid too, and a
// colour does not mix silently with other Integers. With Integer as the fixed underlying type, the
// sign that marks a system colour survives the casts.
enum class TColor : Integer
{
};
RTL_ORDINAL_TYPE(TColor);

// The cast makes this -16777216: the top byte sets the sign bit that ColorToRGB tests, and the low
// byte stays free for an index. An index must fit in 0 to 255, since only those eight bits are
// read back.
inline constexpr Integer clSystemColor = Integer(0xFF000000);

// The system colours: identifier, index, and the light and dark schemes' colours as 0xRRGGBB.
#define GRAPHICS_SYSTEM_COLORS(X)                                                                            \
    X(clScrollBar, 0, 0xC8C8C8, 0x3A3A3A)                                                                    \
    X(clBackground, 1, 0x000000, 0x000000)                                                                   \
    X(clActiveCaption, 2, 0x99B4D1, 0x2B2B2B)                                                                \
    X(clInactiveCaption, 3, 0xBFCDDB, 0x2B2B2B)                                                              \
    X(clMenu, 4, 0xF0F0F0, 0x2B2B2B)                                                                         \
    X(clWindow, 5, 0xFFFFFF, 0x1F1F1F)                                                                       \
    X(clWindowFrame, 6, 0x646464, 0x646464)                                                                  \
    X(clMenuText, 7, 0x000000, 0xF0F0F0)                                                                     \
    X(clWindowText, 8, 0x000000, 0xF0F0F0)                                                                   \
    X(clCaptionText, 9, 0x000000, 0xFFFFFF)                                                                  \
    X(clActiveBorder, 10, 0xB4B4B4, 0x3C3C3C)                                                                \
    X(clInactiveBorder, 11, 0xF4F7FC, 0x2B2B2B)                                                              \
    X(clAppWorkSpace, 12, 0xABABAB, 0x2B2B2B)                                                                \
    X(clHighlight, 13, 0x0078D7, 0x0078D7)                                                                   \
    X(clHighlightText, 14, 0xFFFFFF, 0xFFFFFF)                                                               \
    X(clBtnFace, 15, 0xF0F0F0, 0x2B2B2B)                                                                     \
    X(clBtnShadow, 16, 0xA0A0A0, 0x1A1A1A)                                                                   \
    X(clGrayText, 17, 0x6D6D6D, 0x8A8A8A)                                                                    \
    X(clBtnText, 18, 0x000000, 0xF0F0F0)                                                                     \
    X(clInactiveCaptionText, 19, 0x000000, 0xA0A0A0)                                                         \
    X(clBtnHighlight, 20, 0xFFFFFF, 0x454545)                                                                \
    X(cl3DDkShadow, 21, 0x696969, 0x101010)                                                                  \
    X(cl3DLight, 22, 0xE3E3E3, 0x3C3C3C)                                                                     \
    X(clInfoText, 23, 0x000000, 0xF0F0F0)                                                                    \
    X(clInfoBk, 24, 0xFFFFE1, 0x2B2B2B)                                                                      \
    X(clHotLight, 26, 0x0066CC, 0x4CC2FF)                                                                    \
    X(clGradientActiveCaption, 27, 0xB9D1EA, 0x2B2B2B)                                                       \
    X(clGradientInactiveCaption, 28, 0xD7E4F2, 0x2B2B2B)                                                     \
    X(clMenuHighlight, 29, 0x3399FF, 0x0078D7)                                                               \
    X(clMenuBar, 30, 0xF0F0F0, 0x2B2B2B)

// The standard colours that have identifiers, as 0xBBGGRR.
#define GRAPHICS_STANDARD_COLORS(X)                                                                          \
    X(clBlack, 0x000000)                                                                                     \
    X(clMaroon, 0x000080)                                                                                    \
    X(clGreen, 0x008000)                                                                                     \
    X(clOlive, 0x008080)                                                                                     \
    X(clNavy, 0x800000)                                                                                      \
    X(clPurple, 0x800080)                                                                                    \
    X(clTeal, 0x808000)                                                                                      \
    X(clGray, 0x808080)                                                                                      \
    X(clSilver, 0xC0C0C0)                                                                                    \
    X(clRed, 0x0000FF)                                                                                       \
    X(clLime, 0x00FF00)                                                                                      \
    X(clYellow, 0x00FFFF)                                                                                    \
    X(clBlue, 0xFF0000)                                                                                      \
    X(clFuchsia, 0xFF00FF)                                                                                   \
    X(clAqua, 0xFFFF00)                                                                                      \
    X(clWhite, 0xFFFFFF)                                                                                     \
    X(clMoneyGreen, 0xC0DCC0)                                                                                \
    X(clSkyBlue, 0xF0CAA6)                                                                                   \
    X(clCream, 0xF0FBFF)                                                                                     \
    X(clMedGray, 0xA4A0A0)

// Light and Dark are left out of the constant, so it stays the same when the scheme switches.
// clWindow, index 5, becomes 0xFF000005, which ColorToRGB resolves to 0xFFFFFF in the light scheme
// and 0x1F1F1F in the dark one.
#define GRAPHICS_DECLARE_SYSTEM_COLOR(Name, Index, Light, Dark)                                              \
    inline constexpr TColor Name = TColor(clSystemColor | Index);
// The value goes in unchanged because it is already in COLORREF order: clMaroon, 0x000080, has
// 0x80 in the low byte, which is red.
#define GRAPHICS_DECLARE_STANDARD_COLOR(Name, Value) inline constexpr TColor Name = TColor(Value);
// clSystemColor and both helper macros must come before these expansions. The helpers are
// undefined afterwards, while the lists stay defined for the implementation's tables.
GRAPHICS_SYSTEM_COLORS(GRAPHICS_DECLARE_SYSTEM_COLOR)
GRAPHICS_STANDARD_COLORS(GRAPHICS_DECLARE_STANDARD_COLOR)
#undef GRAPHICS_DECLARE_SYSTEM_COLOR
#undef GRAPHICS_DECLARE_STANDARD_COLOR

inline constexpr TColor clLtGray = clSilver;
// An alias outside the lists, so it has no identifier of its own: ColorToIdent answers clGray for
// this value, and IdentToColor does not find clDkGray.
inline constexpr TColor clDkGray = clGray;
// Positive, so ColorToRGB hands it back unchanged, and above 0x00FFFFFF, so it equals no plain
// colour. Test for it before using a result as a colour.
inline constexpr TColor clNone = TColor(0x1FFFFFFF);
// One above clNone and positive as well, so it too passes through ColorToRGB as it is.
inline constexpr TColor clDefault = TColor(0x20000000);

// The colour of a system colour index in the current scheme; 0 for an index without one.
[[nodiscard]] COLORREF GetSysColor(Integer nIndex);
// The dark scheme, or the light one (the default); any thread may read while the GUI thread switches.
void SetDarkSysColors(bool Dark);
// A momentary answer: the flag is read with relaxed order, so it publishes no other data, and a
// switch may fall between two colour lookups, which then come from different schemes.
[[nodiscard]] bool DarkSysColors();

// A system colour resolved to its COLORREF; any other value unchanged.
[[nodiscard]] Integer ColorToRGB(TColor Color);
// Identifiers ("clRed", "clBtnFace", "clNone", ...) compare ignoring ASCII case; false when unknown.
[[nodiscard]] bool IdentToColor(UnicodeStringView Ident, Integer& Color);
// Matches the value itself, not the colour it resolves to: clBtnFace gives its identifier, but
// 0xF0F0F0, its light colour, gives false. Ident is left alone on failure.
[[nodiscard]] bool ColorToIdent(Integer Color, UnicodeString& Ident);
