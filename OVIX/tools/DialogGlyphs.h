#pragma once

// The pictures of the dialogs data module, shared by the generator that draws them and the module that
// loads them: the glyphs in the order of their image indexes, the sheet sizes and the resource names.

#include <array>
#include <string>

enum class TDialogGlyph : int
{
    dgBrowse,
    dgClear,
    dgSearch,
    dgAdd,
    dgRemove,
    dgUp,
    dgDown,
    dgFolder,
    dgPower,
    dgCopy,
    dgInclude,
    dgExclude,
    dgEdit,
    dgSortAscending,
    dgSortDescending,
    dgSortDefault,
};

inline constexpr int DialogGlyphCount = int(TDialogGlyph::dgSortDefault) + 1;
inline constexpr std::array<int, 7> DialogGlyphSizes{16, 20, 24, 32, 40, 48, 64};
// The thickness of the thin scroll bars at 96 DPI.
inline constexpr int TinyScrollBarSize = 4;

// "DIALOGGLYPHS_16", "DIALOGGLYPHS_DARK_16", ...: one row of DialogGlyphCount glyphs of ASize pixels.
inline std::string DialogGlyphSheetName(int ASize, bool ADark)
{
    return std::string(ADark ? "DIALOGGLYPHS_DARK_" : "DIALOGGLYPHS_") + std::to_string(ASize);
}
