#pragma once

// The pictures of the editor data module and the component palette, shared by the generator that draws
// them and the units that load them: the glyphs of each image-list family in the order of their image
// indexes, the family sizes and the resource names.

#include <array>
#include <string>

enum class TSkinEditorGlyph : int
{
    // Actions and toolbar
    sgNew,
    sgOpen,
    sgSave,
    sgUndo,
    sgRedo,
    sgCut,
    sgCopy,
    sgPaste,
    sgDelete,
    sgBuild,
    sgRun,
    sgOptions,
    sgSearch,
    sgZoomIn,
    sgZoomOut,
    sgHelp,
    // Structure nodes
    sgForm,
    sgControl,
    sgLayoutItem,
    sgTexture,
    sgContainer,
    sgTabbedGroup,
    sgDockSite,
    sgControlContainer,
    sgRootControl,
    sgSplitView,
    sgScrollView,
    // Resource states
    sgOwnResource,
    sgReference,
    // Quick access toolbar
    sgPlaceInfo,
    sgBindings,
    sgBindingMap,
    sgLock,
    sgUnlock,
};

struct TSkinEditorImageFamily
{
    const char* Name;             // "ilActionImages"
    const char* Resource;         // "SKINEDITOR_ACTIONS" + "_DARK" + "_<size>"
    std::array<int, 4> Sizes;     // at 100, 125, 150 and 200 %
    bool Dark;                    // with dark variants
    TSkinEditorGlyph First, Last; // the glyphs in image-index order
};

inline constexpr std::array<int, 4> SkinEditorScales{100, 125, 150, 200};

inline constexpr std::array<TSkinEditorImageFamily, 5> SkinEditorImageFamilies{{
    {"ilActionImages",
     "SKINEDITOR_ACTIONS",
     {16, 20, 24, 32},
     true,
     TSkinEditorGlyph::sgNew,
     TSkinEditorGlyph::sgHelp},
    {"ilToolbar",
     "SKINEDITOR_TOOLBAR",
     {32, 40, 48, 64},
     true,
     TSkinEditorGlyph::sgNew,
     TSkinEditorGlyph::sgHelp},
    {"ilStructure",
     "SKINEDITOR_STRUCTURE",
     {16, 20, 24, 32},
     true,
     TSkinEditorGlyph::sgForm,
     TSkinEditorGlyph::sgScrollView},
    {"ilResourceState",
     "SKINEDITOR_RESOURCESTATE",
     {16, 16, 24, 32},
     false,
     TSkinEditorGlyph::sgOwnResource,
     TSkinEditorGlyph::sgReference},
    {"ilDesignToolPalette",
     "SKINEDITOR_TOOLPALETTE",
     {9, 11, 13, 18},
     false,
     TSkinEditorGlyph::sgPlaceInfo,
     TSkinEditorGlyph::sgUnlock},
}};

inline constexpr int SkinEditorGlyphCount(const TSkinEditorImageFamily& AFamily)
{
    return int(AFamily.Last) - int(AFamily.First) + 1;
}

// "SKINEDITOR_ACTIONS_16", "SKINEDITOR_ACTIONS_DARK_16", ...: one row of the family's glyphs.
inline std::string SkinEditorSheetName(const TSkinEditorImageFamily& AFamily, int ASize, bool ADark)
{
    return std::string(AFamily.Resource) + (ADark ? "_DARK_" : "_") + std::to_string(ASize);
}

// The palette's and the desktop tabs' pictures: frames side by side (stacked for the tabs), light frames
// before dark ones.
struct TPaletteBarPicture
{
    const char* Name;
    int FrameWidth, FrameHeight, FrameCount;
    bool Stacked = false;
};

inline constexpr std::array<TPaletteBarPicture, 8> PaletteBarPictures{{
    {"PALETTEBAR_BACKGROUND", 12, 12, 2},
    // Pressed and hot, light, then pressed and hot, dark.
    {"PALETTEBAR_BUTTONS", 12, 12, 4},
    {"PALETTEBAR_SEPARATOR", 2, 24, 2},
    {"PALETTEBAR_CURSOR", 22, 22, 1},
    {"PALETTEBAR_MORE", 8, 22, 2},
    {"PALETTEBAR_GLYPH_DEFAULT", 22, 22, 1},
    // Tab, active tab, then the same dark.
    {"DESKTOPTABS_HEADER", 40, 27, 4, true},
    {"DESKTOPTABS_BACKGROUND", 6, 40, 2, true},
}};

// The palette glyphs of the skin control kinds (22 x 22, "COMPONENT_*_GLYPH") and the textures that a
// control placed from the palette starts with ("COMPONENT_*"): frames side by side, or stacked top to
// bottom when Stacked.
struct TComponentPicture
{
    const char* Name;
    int FrameWidth, FrameHeight, FrameCount;
    bool Stacked = false;
};

inline constexpr int ComponentGlyphSize = 22;

inline constexpr std::array<const char*, 28> ComponentGlyphs{
    "BUTTON",       "PANEL",        "RUNNINGLINE", "SWITCH",   "TEXT",         "TEXTEX",  "ANIMATOR",
    "BLURREDGLASS", "STATEDISPLAY", "COVERART",    "DIGITS",   "EQDISPLAY",    "RATING",  "TIME",
    "SPECTROGRAMM", "SPECTRUM",     "VISUAL",      "WAVEFORM", "GAUGE",        "SEEKBAR", "SCROLL_H",
    "SCROLL_V",     "SLIDER_H",     "SLIDER_V",    "SLIDER_M", "PAGESELECTOR", "TABS",    "SEARCHEDIT"};

// "COMPONENT_" + AKind + "_GLYPH".
inline std::string ComponentGlyphName(const char* AKind)
{
    return std::string("COMPONENT_") + AKind + "_GLYPH";
}

inline constexpr std::array<TComponentPicture, 23> ComponentTextures{{
    {"COMPONENT_BUTTON", 75, 23, 4, true},
    {"COMPONENT_RUNNINGLINE", 120, 20, 2, true},
    // Normal, hot, pressed, disabled; unchecked, then checked.
    {"COMPONENT_CHECKBOX", 16, 16, 8, true},
    {"COMPONENT_ANIMATOR", 32, 32, 12},
    {"COMPONENT_STATEDISPLAY", 24, 24, 3, true},
    // The glyph strip "0123456789:- ".
    {"COMPONENT_DIGITS", 11, 16, 13, true},
    {"COMPONENT_EQDISPLAY", 200, 80, 1},
    // Empty, filled, automatic, partly filled background.
    {"COMPONENT_RATING", 14, 14, 4},
    {"COMPONENT_VISUAL", 120, 60, 1},
    {"COMPONENT_GAUGE", 100, 10, 2, true},
    {"COMPONENT_SCROLL_H_BK", 16, 16, 1},
    {"COMPONENT_SCROLL_H_DOWN", 16, 16, 4, true},
    {"COMPONENT_SCROLL_H_UP", 16, 16, 4, true},
    {"COMPONENT_SCROLL_H_THUMB", 16, 16, 1},
    {"COMPONENT_SCROLL_V_BK", 16, 16, 1},
    {"COMPONENT_SCROLL_V_DOWN", 16, 16, 4, true},
    {"COMPONENT_SCROLL_V_UP", 16, 16, 4, true},
    {"COMPONENT_SCROLL_V_THUMB", 16, 16, 1},
    // Track, then progress.
    {"COMPONENT_SLIDER_H", 100, 8, 2, true},
    {"COMPONENT_SLIDER_V", 8, 100, 2, true},
    // Eight knob positions, then the colour mask.
    {"COMPONENT_SLIDER_M", 40, 40, 9, true},
    {"COMPONENT_PAGESELECTOR", 16, 16, 2, true},
    {"COMPONENT_TABS", 80, 23, 2, true},
}};
