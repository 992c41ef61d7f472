#pragma once

// Helpers of the text layout tests: fonts of the pinned DejaVu faces, blocks written as short text, and
// laying out a text in a rectangle on the measuring canvas.

#include "ZOL.Graphics.TextLayout.h"

#include <memory>
#include <string>

// DejaVu Sans of that pixel height (negative: the em).
[[nodiscard]] std::unique_ptr<TZOLFont> DejaVu(Integer AHeight = -13, TFontStyles AStyle = {});

// One word a block: 'text' for text, _ a space, NL a line break (NL2 for two characters), b+ b- i+ ...
// for styles, url(target)+ url-, color(RRGGBB)+ color-, back(RRGGBB)+ back-, size(value)+ size-, and
// {...} around a span's children.
[[nodiscard]] std::string Describe(const TZOLTextLayoutBlockList& ABlocks);
[[nodiscard]] std::string Utf8(UnicodeStringView AText);

// A layout of AText (markup on) on AFont, calculated on the measuring canvas.
[[nodiscard]] std::unique_ptr<TZOLTextLayout>
LaidOut(TFont* AFont, UnicodeStringView AText, const TRect& ABounds, TZOLTextLayoutOptions AOptions = {});
// The first text block of the rows showing AText (span children included), or nullptr.
[[nodiscard]] TZOLTextLayoutBlockText* BlockOf(const TZOLTextLayout& ALayout, UnicodeStringView AText);
// The width of AText in AFont.
[[nodiscard]] Integer TextWidth(TFont* AFont, UnicodeStringView AText);
