#pragma once

// The font families that fontconfig knows, and fonts private to the process.
//
// Private fonts live in the process's own fontconfig configuration (Graphics.TextEngine.h), not in the
// user's: other programs never see them. Their bytes go to a temporary file that only the user can read,
// removed with the font or when the process ends.

#include "Graphics.Fonts.h"

using LPARAM = NativeInt;

// Font types
inline constexpr Cardinal RASTER_FONTTYPE = 1;
inline constexpr Cardinal DEVICE_FONTTYPE = 2;
inline constexpr Cardinal TRUETYPE_FONTTYPE = 4;

// The LOGFONTW and TEXTMETRICW of one family; answers 0 to stop the enumeration.
using FONTENUMPROCW = Integer (*)(const LOGFONTW* lpelfe, const TEXTMETRICW* lpntme, Cardinal FontType,
                                  LPARAM lParam);

// Calls lpProc once for every family in the order of their names, or, when lpLogfont names a face, for
// that family alone (compared ignoring case), until it answers 0; answers its last answer, 1 when it was
// not called. Each family comes once whatever its character sets, with lfCharSet as asked (ANSI_CHARSET
// for DEFAULT_CHARSET). The record holds the family's name (cut to 31 characters), the weight of its
// upright face and its pitch; of the metrics only tmWeight, tmPitchAndFamily and tmCharSet are set.
// Scalable fonts are TRUETYPE_FONTTYPE, bitmap fonts RASTER_FONTTYPE. hdc and dwFlags are not used.
// Any thread may enumerate; lpProc runs without the text engine's lock, so it may measure and draw.
Integer EnumFontFamiliesExW(HDC hdc, const LOGFONTW* lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam,
                            Cardinal dwFlags);
// Whether the font family (as fontconfig matches it) has a glyph for the code point.
[[nodiscard]] bool FontHasCodePoint(const UnicodeString& AFamily, char32_t ACodePoint);

// Adds the fonts of a font file in memory (TrueType, OpenType, a collection), usable by family name
// until they are removed; *pcFonts receives their number. 0, with *pcFonts 0, when the data holds no
// font. pdv must be nullptr.
[[nodiscard]] THandle AddFontMemResourceEx(const void* pbFont, Cardinal cbFont, void* pdv, Cardinal* pcFonts);
// Removes them; fonts made from them fall back to the default face when next used.
bool RemoveFontMemResourceEx(THandle h);
