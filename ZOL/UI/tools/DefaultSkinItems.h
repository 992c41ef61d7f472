/*
 * Holds the table from which both built-in sets are generated, one entry per resource with a light
 * and a dark value text, and the small parser for those texts. The generator walks the table once
 * per set, takes Light or DarkValue, skips "none" and cuts the rest into parts with SplitParts.
 * StartsWith then tells the parts apart, and Numbers and MarginsOf read the figures in them. The
 * table is constant and the helpers return new values, so there is no shared state and they can be
 * called in any order. A mistake in a text shows up only when the generator runs, as an exception.
 */
#pragma once

// The items of the built-in resource sets, with their value texts (see DefaultSkinGenerator.cpp), and
// the helpers that read those texts.

#include "RTL.Geometry.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One resource of the built-in sets. The fields are plain pointers to string literals, which lets
// the whole table be a compile-time constant and keeps the pointers valid for the whole run.
// DarkValue compares the text and not the pointer, and gives back a string of its own.
struct TDefaultSkinItem
{
    // The name under which the resource is stored and to which "-> ID" refers. It also decides the
    // kind: the generator looks for ".Colors.", ".Fonts.", ".Margins." or ".Textures." in it, or
    // for ".Texture" at its end, and throws for an ID with none of these. A new entry therefore
    // needs one of those segments, as in "Hint.Colors.Border".
    const char* ID;
    // The light text must be a real value or "none", because "same" is resolved only for the dark
    // one. A reference may name an entry further down, as Calendar.Colors.Frame does with
    // Common.Colors.Hyperlink: the generator writes the ID as text and does not look it up.
    const char* Light;
    // The dark text replaces the light one as a whole; nothing is merged part by part.
    // Slider.Textures.Thumb, for instance, repeats its frames and margins although mainly the size
    // differs. Read it through DarkValue, since the raw field may hold "same", which the generator
    // does not know as a value.
    const char* Dark;

    // The dark set's value text ("same" gives the light one).
    [[nodiscard]] std::string DarkValue() const { return std::string(Dark) == "same" ? Light : Dark; }
};

// In the light set's order, then the items of the dark set alone.
inline constexpr TDefaultSkinItem DefaultSkinItems[] = {
    {"Calendar.Colors.TextDay", "0xFF000000", "0xFFFFFFFF"},
    {"Calendar.Colors.Frame", "-> Common.Colors.Hyperlink", "0xFFDC8628"},
    {"Calendar.Colors.TextInactiveDay", "0xFF999999", "0xFF646464"},
    {"Calendar.Colors.TextSelectedDay", "-> Common.Colors.Hyperlink", "0xFFDC8628"},
    {"Calendar.Colors.Text", "0xFF000000", "0xFFFFFFFF"},
    {"Calendar.Colors.TextToday", "-> Common.Colors.Hyperlink", "0xFFDC8628"},
    {"Calendar.Colors.TextWeekend", "0xFFC80000", "0xFFE14343"},
    {"Common.Colors.Navy", "0xFF000080", "0xFFD0D0FF"},
    {"Common.Colors.TextHeader", "0xFF804300", "0xFFDC8628"},
    {"Common.Colors.Activity2", "0xFFDC8628", "same"},
    {"Common.Colors.Activity1", "0xFFB2B2B2", "0xFF4A4A4A"},
    {"Common.Colors.Border1", "0xFFBCBCBC", "0xFF505050"},
    {"Common.Colors.Border2", "0xFFFFFFFF", "0xFF000000"},
    {"Common.Colors.Border3", "0xFF808080", "0xFF686868"},
    {"Common.Colors.Background1", "0xFFFAFAFA", "0xFF191919"},
    {"Common.Colors.Background2", "0x00000000", "same"},
    {"Common.Colors.Content", "0xFFFFFFFF", "0xFF000000"},
    {"Common.Colors.ContentDisabled", "0xFFF0F0F0", "0xFF2D2D2D"},
    {"Common.Colors.Text", "0xFF000000", "0xFFFFFFFF"},
    {"Common.Colors.TextDisabled", "0xFF808080", "same"},
    {"Common.Colors.TextShadow", "0xFFC0C0C0", "0xFF646464"},
    {"Common.Colors.Hyperlink", "0xFFC57721", "0xFFDC8628"},
    {"Common.Fonts.Default", "colour 0xFF000000", "colour 0xFFFFFFFF"},
    {"Common.Fonts.Disabled", "-> Common.Fonts.Default; colour 0xFF808080", "same"},
    {"Common.Fonts.Bold", "-> Common.Fonts.Default; style bold", "same"},
    {"HexView.Colors.Focused", "0xFFFFD59F", "0xFF9A632C"},
    {"HexView.Colors.Selected", "0xFFFFEDCC", "0xFF6F4720"},
    {"HexView.Colors.SelectedInactive", "0xFFEFE9E4", "0xFF4B3116"},
    {"HexView.Colors.Text1", "-> Common.Colors.Text", "same"},
    {"HexView.Colors.Text2", "0xFF707070", "0xFFB0B0B0"},
    {"Hint.Colors.Background1", "0xFFFFFFFF", "0xFF383838"},
    {"Hint.Colors.Background2", "0xFFE6E6E6", "0xFF383838"},
    {"Hint.Colors.Border", "0xFF969696", "0xFF242424"},
    {"Hint.Colors.Text", "0xFF000000", "0xFFFFFFFF"},
    {"Buttons.Colors.Text", "-> Common.Colors.Text", "same"},
    {"Buttons.Colors.TextDisabled", "-> Common.Colors.TextDisabled", "same"},
    {"Buttons.Colors.TextHover", "-> Common.Colors.Text", "same"},
    {"Buttons.Colors.TextPressed", "-> Common.Colors.Text", "same"},
    {"Buttons.Textures.Button", "20x315; 15 frames vertical; margins 4,4,4,4; offsets 3,3,3,3", "same"},
    {"Buttons.Textures.CheckBox",
     "13x195 (also 120, 144, 192 dpi); 15 frames vertical; centred at 96, 120, 144 dpi", "same"},
    {"Buttons.Textures.RadioBox", "13x130 (also 120, 144, 192 dpi); 10 frames vertical; centred",
     "13x130 (also 120, 144, 192 dpi); 10 frames vertical; centred at 96 dpi"},
    {"Buttons.Textures.ToolButton", "16x105; 5 frames vertical; margins 2,2,2,2; offsets 2,2,2,2", "same"},
    {"Bevels.Colors.Line1", "-> Common.Colors.Border1", "same"},
    {"Bevels.Colors.Line2", "-> Common.Colors.Border2", "same"},
    {"Labels.Colors.Background", "-> Common.Colors.Background1", "same"},
    {"Labels.Colors.TextHyperlink", "-> Common.Colors.Hyperlink", "same"},
    {"Labels.Colors.Line1", "-> Bevels.Colors.Line1", "same"},
    {"Labels.Colors.Line2", "-> Bevels.Colors.Line2", "same"},
    {"Labels.Colors.Text", "-> Common.Colors.Text", "same"},
    {"Labels.Colors.TextDisabled", "-> Common.Colors.TextDisabled", "same"},
    {"Labels.Colors.TextShadow", "-> Common.Colors.TextShadow", "same"},
    {"Labels.Textures.Icons", "16x80 (also 120, 144, 192 dpi); 5 frames vertical; centred", "same"},
    {"Category.Colors.Header1", "0xFFFFFFFF", "0xFF282828"},
    {"Category.Colors.Header2", "0xFFF5F5F5", "0xFF1A1A1A"},
    {"Category.Colors.Background1", "-> Common.Colors.Background1", "same"},
    {"Category.Colors.Background2", "-> Common.Colors.Background2", "same"},
    {"Category.Colors.Border1", "-> Common.Colors.Border1", "same"},
    {"Category.Colors.Border2", "-> Common.Colors.Border2", "same"},
    {"Category.Fonts.Header", "-> Common.Fonts.Bold", "same"},
    {"Groups.Colors.HeaderText", "-> Common.Colors.TextHeader", "same"},
    {"Groups.Colors.Background1", "-> Common.Colors.Background1", "same"},
    {"Groups.Colors.Background2", "-> Common.Colors.Background2", "same"},
    {"Groups.Colors.Border1", "-> Common.Colors.Border1", "same"},
    {"Groups.Colors.Border2", "-> Common.Colors.Border2", "same"},
    {"ProgressBar.Texture", "8x24; 3 frames vertical; margins 3,3,3,3", "same"},
    {"ProgressBox.Colors.Cover", "0xFF000000", "same"},
    {"ProgressBox.Colors.Border1", "-> Common.Colors.Border3", "same"},
    {"ProgressBox.Colors.Border2", "-> Common.Colors.Border2", "same"},
    {"ProgressBox.Colors.Content", "-> Common.Colors.Content", "same"},
    {"ProgressBox.Colors.Text", "-> Common.Colors.Text", "same"},
    {"Slider.Textures.Background", "4x8; 2 frames vertical; margins 1,1,1,1", "same"},
    {"Slider.Textures.Thumb", "13x52; 4 frames vertical; margins 3,2,3,3",
     "12x48; 4 frames vertical; margins 3,3,3,3"},
    {"Slider.Colors.Mark", "-> Common.Colors.Text", "0xFF5A5A5A"},
    {"Slider.Colors.MarkDisabled", "-> Common.Colors.TextDisabled", "0xFF4A4A4A"},
    {"Slider.Colors.DefaultValue", "-> Common.Colors.TextDisabled", "0xF05A5A5A"},
    {"Tabs.Colors.Content", "-> Common.Colors.Background1", "same"},
    {"Tabs.Colors.Border1", "-> Common.Colors.Border3", "same"},
    {"Tabs.Colors.Border2", "-> Common.Colors.Border2", "same"},
    {"Tabs.Textures.Header", "8x72; 4 frames vertical; margins 2,2,2,2; offsets 3,3,3,3", "same"},
    {"Tabs.Fonts.Header", "-> Common.Fonts.Default", "-> Common.Fonts.Default; colour 0xFFD0D0D0"},
    {"Tabs.Fonts.HeaderActive", "-> Common.Fonts.Bold", "same"},
    {"Popup.Colors.Border1", "-> Common.Colors.Border3", "-> Common.Colors.Border1"},
    {"Popup.Colors.Border2", "-> Common.Colors.Border2", "0xFF000000"},
    {"Popup.Colors.Item", "-> Common.Colors.Border2", "0xFF000000"},
    {"Popup.Colors.ItemSelected", "0xFFFFD384; description \"Popup.Colors.ItemSelected ($FFDE8C33)\"",
     "0xFF694013"},
    {"Popup.Margins.Borders", "4, 4, 4, 4", "same"},
    {"Popup.Margins.CornerRadius", "2", "same"},
    {"Popup.Margins.CornerRadiusItem", "1", "same"},
    {"Popup.Fonts.Default", "-> Common.Fonts.Default", "same"},
    {"Popup.Fonts.Disabled", "-> Common.Fonts.Disabled", "same"},
    {"Popup.Fonts.Selected", "-> Common.Fonts.Default", "same"},
    {"Popup.Textures.ScrollBar", "-> ScrollBox.Textures.Vert.Background", "same"},
    {"Popup.Textures.ScrollBarButtons", "-> ScrollBox.Textures.Vert.Buttons", "same"},
    {"Popup.Textures.ScrollBarThumb", "-> ScrollBox.Textures.Vert.Thumb", "same"},
    {"Popup.Textures.Gutter", "24x2; offsets 2,0,1,0", "24x2; offsets 2,0,2,0; centred"},
    {"Popup.Textures.Separator", "not scalable; 8x9", "same"},
    {"ScrollBox.Textures.Horz.Background", "8x8", "-> ScrollBox.Textures.SizeGrip"},
    {"ScrollBox.Textures.Horz.Buttons", "empty", "empty; margins 1,1,1,1; centred"},
    {"ScrollBox.Textures.Horz.Thumb", "16x4; 4 frames vertical", "same"},
    {"ScrollBox.Textures.SizeGrip", "8x8", "same"},
    {"ScrollBox.Textures.Vert.Background", "-> ScrollBox.Textures.SizeGrip", "same"},
    {"ScrollBox.Textures.Vert.Buttons", "empty", "empty; margins 1,1,1,1; centred"},
    {"ScrollBox.Textures.Vert.Thumb", "4x16; 4 frames horizontal", "same"},
    {"EditBox.Colors.Border", "-> Common.Colors.Border1", "same"},
    {"EditBox.Colors.BorderFocused", "0xFFC57721", "0xFFDC8628"},
    {"EditBox.Colors.Content", "-> Common.Colors.Content", "same"},
    {"EditBox.Colors.ContentDisabled", "-> Common.Colors.ContentDisabled", "same"},
    {"EditBox.Colors.ContentSelected", "0xFFDE8C33", "0xFFC87720"},
    {"EditBox.Colors.Text", "-> Common.Colors.Text", "same"},
    {"EditBox.Colors.TextDisabled", "-> Common.Colors.TextDisabled", "same"},
    {"EditBox.Colors.TextSelected", "0xFFFFFFFF", "same"},
    {"EditBox.Colors.ButtonText", "-> Common.Colors.Text", "same"},
    {"EditBox.Colors.ButtonTextDisabled", "-> Common.Colors.TextDisabled", "same"},
    {"EditBox.Colors.ButtonTextHover", "-> Common.Colors.Text", "same"},
    {"EditBox.Colors.ButtonTextPressed", "-> Common.Colors.Text", "same"},
    {"EditBox.Textures.Button",
     "17x170 (also 120, 144, 192 dpi); 10 frames vertical; margins 1,1,1,1; centred", "same"},
    {"EditBox.Textures.Cancel", "16x32 (also 120, 144, 192 dpi); 2 frames vertical; centred", "same"},
    {"EditBox.Textures.SpinButton",
     "20x170 (also 120, 144, 192 dpi); 10 frames vertical; margins 1,1,1,1; centred", "same"},
    {"TreeList.Colors.Grid", "0xFFEAEAEA", "0xFF242424"},
    {"TreeList.Colors.GroupHeader", "0xFFF0F0F0", "0xFF242424"},
    {"TreeList.Colors.GroupHeaderBorder", "0xFFD3D3D3", "0xFF646464"},
    {"TreeList.Colors.IncSearch", "0xFFFFFF00", "0xFFDC8626"},
    {"TreeList.Colors.IncSearchText", "0xFF000080", "same"},
    {"TreeList.Colors.Row1", "-> EditBox.Colors.Content", "same"},
    {"TreeList.Colors.Row2", "0xFFFBFBFB", "0xFF101010"},
    {"TreeList.Colors.RowFocused", "0xFFFFDDA7", "0xFF9A632C"},
    {"TreeList.Colors.RowFocusedText", "no colour", "same"},
    {"TreeList.Colors.RowHovered", "0xFFC4D9FF", "0xFF2C779A"},
    {"TreeList.Colors.RowHoveredText", "no colour", "same"},
    {"TreeList.Colors.RowSelected", "0xFFFFE8BF", "0xFF7C5023"},
    {"TreeList.Colors.RowSelectedInactive", "0xFFEFE9E4", "0xFF4B3116"},
    {"TreeList.Colors.RowSelectedText", "no colour", "same"},
    {"TreeList.Colors.RowSelectedTextInactive", "no colour", "same"},
    {"TreeList.Colors.SelectionRect", "0xFFC1C1C1", "0xFF7C5023"},
    {"TreeList.Fonts.ColumnHeader", "-> Common.Fonts.Default", "same"},
    {"TreeList.Fonts.GroupHeader", "-> Common.Fonts.Bold",
     "-> Common.Fonts.Bold; colour -> Groups.Colors.HeaderText"},
    {"TreeList.Margins.GroupHeaderContentOffsets", "4, 4, 4, 4", "same"},
    {"TreeList.Margins.RowContentOffsets", "4, 4, 4, 4", "same"},
    {"TreeList.Textures.ColumnHeader", "4x4; margins 0,0,1,1; offsets 4,4,4,4",
     "2x2; margins 0,0,1,1; offsets 4,4,4,4"},
    {"TreeList.Textures.ColumnHeaderSortingArrow", "11x60; 4 frames vertical; margins 1,1,1,1; centred",
     "same"},
    {"TreeList.Textures.GroupHeaderExpandButton",
     "10x20 (also 120, 144, 192 dpi); 2 frames vertical; centred",
     "9x20 (also 144, 192 dpi); 2 frames vertical; centred"},
    {"TreeList.Textures.RowExpandButton", "10x20 (also 144, 192 dpi); 2 frames vertical; centred", "same"},
    {"Docking.Colors.Border1", "-> Category.Colors.Border1", "same"},
    {"Docking.Colors.Border2", "-> Category.Colors.Border2", "same"},
    {"Docking.Colors.Background1", "-> Category.Colors.Background1", "same"},
    {"Docking.Colors.Background2", "-> Category.Colors.Background2", "same"},
    {"Docking.Colors.Header1", "-> Category.Colors.Header1", "same"},
    {"Docking.Colors.Header2", "-> Category.Colors.Header2", "same"},
    {"Docking.Colors.SideBar", "-> Category.Colors.Background1", "same"},
    {"Docking.Colors.TabsArea", "0xFFF5F5F5", "0xFF000000"},
    {"Docking.Fonts.Header", "-> Category.Fonts.Header", "same"},
    {"Docking.Fonts.Tab", "-> Tabs.Fonts.Header", "same"},
    {"Docking.Fonts.TabActive", "-> Tabs.Fonts.HeaderActive", "same"},
    {"Docking.Fonts.SideBar", "-> Tabs.Fonts.Header", "same"},
    {"Docking.Textures.SideBar", "8x72; 4 frames vertical; margins 2,2,2,2; offsets 3,3,3,3", "same"},
    {"Docking.Textures.HeaderButton", "16x96; 6 frames vertical; margins 4,4,4,4", "same"},
    {"Docking.Textures.HeaderButtonGlyphs", "9x27 (also 144, 192 dpi); 3 frames vertical; centred", "same"},
    {"Form.Colors.Background", "-> Common.Colors.Background1", "same"},
    {"Form.Colors.Border", "0xFFDE8C33", "same"},
    {"Form.Colors.BorderInactive", "0xFFC0C0C0", "same"},
    {"Form.Colors.CaptionText", "-> Common.Colors.Text", "same"},
    {"Form.Colors.CaptionTextInactive", "-> Common.Colors.TextDisabled", "same"},
    {"Form.Colors.Text", "-> Common.Colors.Text", "same"},
    {"Form.Textures.Glyphs", "10x40 (also 144, 192 dpi); 4 frames vertical; centred", "same"},
    {"BindingSurface.Colors.ObjectBorder", "none", "0xFF686868"},
    {"BindingSurface.Colors.ObjectCaption", "none", "0xFF141414"},
    {"BindingSurface.Colors.ObjectContent", "none", "0xFF262626"},
    {"BindingSurface.Colors.ObjectSelection", "none", "0xFF686868"},
    {"BindingSurface.Colors.LinkBaseColor", "none", "0xFF6969FF"},
    {"Diagram.Colors.ObjectBorder", "none", "0xFF686868"},
    {"Diagram.Colors.ObjectCaption", "none", "0xFF141414"},
    {"Common.Colors.Hatch1", "none", "0xFF252525"},
    {"Common.Colors.Hatch2", "none", "0xFF646464"},
    {"Diagram.Colors.ObjectContent", "none", "0xFF262626"},
    {"Diagram.Colors.ObjectSelection", "none", "0xFF686868"},
    {"Diagram.Colors.LinkBaseColor", "none", "0xFF6969FF"},
};

// The parts of a value text, separated by "; ".
inline std::vector<std::string> SplitParts(const std::string& AText)
{
    // "24x2; offsets 2,0,1,0" gives "24x2" and "offsets 2,0,1,0". The result has at least one
    // part, since even an empty text yields one empty part, so callers may look at the first part
    // without a check.
    std::vector<std::string> Parts;
    size_t Start = 0;
    for (;;) {
        // The separator is the semicolon together with its space. Commas do not split, so "4, 4,
        // 4, 4" stays one part. Quotes are not respected either, so a description must not contain
        // "; " itself.
        const size_t End = AText.find("; ", Start);
        // For the last part End is npos, and End - Start is then larger than what is left; substr
        // cuts the count down to the rest of the text, so this case needs no branch of its own.
        Parts.push_back(AText.substr(Start, End - Start));
        if (End == std::string::npos) return Parts;
        // Steps over both characters of the separator, so that the next part begins without a
        // space and the prefix tests match. After a separator at the very end Start equals the
        // length, which substr still accepts, giving an empty last part.
        Start = End + 2;
    }
}

inline bool StartsWith(const std::string& AText, std::string_view APrefix)
{
    // compare limits the range to the length of the text, so a text shorter than the prefix is
    // unequal and not an error: "2" does not start with "margins ". Case and spaces count, and the
    // callers rely on the space at the end of a prefix to match a whole word.
    return AText.compare(0, APrefix.size(), APrefix) == 0;
}

// Collects each unbroken run of decimal digits, in order, and treats everything else as a
// separator. "13x195 (also 120, 144, 192 dpi)" gives 13, 195, 120, 144, 192. Signs and decimal
// points are separators too, so only whole numbers from zero up can be expressed.
inline std::vector<int> Numbers(const std::string& AText)
{
    std::vector<int> Result;
    std::string Digits;
    // The added space ends a run that reaches the end of the text. Without it "margins 4,4,4,4"
    // would give three numbers, because a run is stored only when a character that is no digit
    // follows it.
    for (char C : AText + " ") {
        // isdigit is defined only for values of unsigned char, and a plain char may be negative,
        // hence the cast.
        if (isdigit(static_cast<unsigned char>(C)))
            Digits += C;
        else if (!Digits.empty()) {
            // This is reached only with digits collected, so several separators in a row, such as
            // a comma and a space, add nothing. std::stoi throws if the run is too large for an
            // int.
            Result.push_back(std::stoi(Digits));
            Digits.clear();
        }
    }
    // A text without digits gives an empty vector. Callers that index the result, as ParseTexture
    // does, depend on the form of the part they pass in.
    return Result;
}

// The rectangle serves as four separate distances and not as an area. The order is left, top,
// right, bottom: "margins 3,2,3,3" gives a top of 2 and 3 on the other sides. Leading words are
// ignored, so the same function reads "margins ...", "offsets ..." and the bare "4, 4, 4, 4" of a
// margins item.
inline TRect MarginsOf(const std::string& AText)
{
    const std::vector<int> N = Numbers(AText);
    // The count has to be exactly four before the elements are indexed. "margins 4,4" stops the
    // generator with the text in the message, so a short form for equal sides does not exist.
    if (N.size() != 4) throw std::runtime_error("four numbers expected: " + AText);
    return {N[0], N[1], N[2], N[3]};
}
