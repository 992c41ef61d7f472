// Writes the built-in resource sets: the light set ZOLDEFAULTSKIN and the dark set ZOLDEFAULTSKIN_DARK, as
// component streams of a root resource collection whose textures are drawn here at every DPI they list.
//
//   DefaultSkinGenerator <output folder> [<preview PNG>]
//
// writes <output folder>/ZOLDEFAULTSKIN.bin and ZOLDEFAULTSKIN_DARK.bin; the preview shows every texture
// of both sets at 96 and 192 DPI, light on the left and dark on the right.
//
// Every item is described by a value text per set:
//   0xAARRGGBB        a colour of its own          no colour     a colour without value
//   -> ID             follows that ID              4, 4, 4, 4    margins left, top, right, bottom
//   2                 an integer                   none          not in this set
//   same              the light set's value
// Fonts: "colour 0x...", "colour -> ID", "style bold", "-> ID", joined by "; ". Textures: "WxH" of the
// 96-DPI image with "(also D, D dpi)", "N frames vertical|horizontal", "margins l,t,r,b", "offsets l,t,r,b",
// "centred" or "centred at D, D dpi", "not scalable", "empty" (no pixels); "description "..."" gives an
// item's description.

#include "DefaultSkinTextures.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Filer.h"
#include "RTL.Strings.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct TItem
{
    const char* ID;
    const char* Light;
    const char* Dark;
};

// In the light set's order, then the items of the dark set alone.
const TItem Items[] = {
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
    {"Docking.Textures.SideBar", "-> Tabs.Textures.Header", "same"},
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

// ---- Value texts ----

std::vector<std::string> SplitParts(const std::string& AText)
{
    std::vector<std::string> Parts;
    size_t Start = 0;
    for (;;) {
        const size_t End = AText.find("; ", Start);
        Parts.push_back(AText.substr(Start, End - Start));
        if (End == std::string::npos) return Parts;
        Start = End + 2;
    }
}

bool StartsWith(const std::string& AText, std::string_view APrefix)
{
    return AText.compare(0, APrefix.size(), APrefix) == 0;
}

std::vector<int> Numbers(const std::string& AText)
{
    std::vector<int> Result;
    std::string Digits;
    for (char C : AText + " ") {
        if (isdigit(static_cast<unsigned char>(C)))
            Digits += C;
        else if (!Digits.empty()) {
            Result.push_back(std::stoi(Digits));
            Digits.clear();
        }
    }
    return Result;
}

TRect MarginsOf(const std::string& AText)
{
    const std::vector<int> N = Numbers(AText);
    if (N.size() != 4) throw std::runtime_error("four numbers expected: " + AText);
    return {N[0], N[1], N[2], N[3]};
}

std::string KindOf(const TItem& AItem, const std::string& AValue)
{
    const std::string ID = AItem.ID;
    if (ID.find(".Colors.") != std::string::npos) return "TZOLResourceColor";
    if (ID.find(".Fonts.") != std::string::npos) return "TZOLResourceFont";
    if (ID.find(".Margins.") != std::string::npos)
        return AValue.find(',') != std::string::npos ? "TZOLResourceMargins" : "TZOLResourceInteger";
    if (ID.find(".Textures.") != std::string::npos || ID.ends_with(".Texture")) return "TZOLResourceTexture";
    throw std::runtime_error("no resource kind for " + ID);
}

void WriteColor(TWriter& W, UnicodeStringView AName, const std::string& AHex)
{
    W.WriteStr(AName);
    W.WriteIdent(zoAlphaColorToIdent(TAlphaColor(Cardinal(std::stoul(AHex, nullptr, 16)))));
}

// ---- Textures ----

struct TTextureSpec
{
    int Width = 0;
    int Height = 0;
    std::vector<int> DPIs{96};
    int Frames = 1;
    TZOLSkinImageLayout Layout = TZOLSkinImageLayout::ilVertical;
    TRect Margins;
    TRect Offsets;
    std::vector<int> CentredDPIs;
};

TTextureSpec ParseTexture(const std::vector<std::string>& AParts)
{
    TTextureSpec Spec;
    for (const std::string& Part : AParts) {
        if (Part == "empty" || Part == "not scalable") continue;
        if (StartsWith(Part, "margins "))
            Spec.Margins = MarginsOf(Part);
        else if (StartsWith(Part, "offsets "))
            Spec.Offsets = MarginsOf(Part);
        else if (Part == "centred")
            Spec.CentredDPIs = {0};
        else if (StartsWith(Part, "centred at "))
            Spec.CentredDPIs = Numbers(Part);
        else if (Part.find(" frames ") != std::string::npos) {
            Spec.Frames = Numbers(Part)[0];
            Spec.Layout = Part.ends_with("horizontal") ? TZOLSkinImageLayout::ilHorizontal
                                                       : TZOLSkinImageLayout::ilVertical;
        } else if (isdigit(static_cast<unsigned char>(Part[0])) && Part.find('x') != std::string::npos) {
            const std::vector<int> N = Numbers(Part);
            Spec.Width = N[0];
            Spec.Height = N[1];
            Spec.DPIs.insert(Spec.DPIs.end(), N.begin() + 2, N.end());
        } else
            throw std::runtime_error("unknown texture part: " + Part);
    }
    return Spec;
}

// The frames of the texture at ADPI, side by side or one below the other; the caller destroys the surface.
cairo_surface_t* RenderTexture(const std::string& AID, const TTextureSpec& ASpec, int ADPI, bool ADark)
{
    const bool Vertical = ASpec.Layout == TZOLSkinImageLayout::ilVertical;
    const int FrameW = Vertical ? ASpec.Width : ASpec.Width / ASpec.Frames;
    const int FrameH = Vertical ? ASpec.Height / ASpec.Frames : ASpec.Height;
    const int ScaledW = zoScaleByDpi(FrameW, ADPI), ScaledH = zoScaleByDpi(FrameH, ADPI);
    cairo_surface_t* Surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Vertical ? ScaledW : ScaledW * ASpec.Frames,
                                   Vertical ? ScaledH * ASpec.Frames : ScaledH);
    cairo_t* Cairo = cairo_create(Surface);
    for (int Frame = 0; Frame < ASpec.Frames; ++Frame) {
        cairo_save(Cairo);
        cairo_translate(Cairo, Vertical ? 0 : Frame * ScaledW, Vertical ? Frame * ScaledH : 0);
        cairo_rectangle(Cairo, 0, 0, ScaledW, ScaledH);
        cairo_clip(Cairo);
        cairo_scale(Cairo, double(ScaledW) / FrameW, double(ScaledH) / FrameH);
        if (!zoDrawDefaultSkinFrame(Cairo, AID, Frame, FrameW, FrameH, ADark))
            throw std::runtime_error("no picture for " + AID);
        cairo_restore(Cairo);
    }
    cairo_destroy(Cairo);
    cairo_surface_flush(Surface);
    return Surface;
}

void DrawImage(TZOLSkinImage* AImage, const std::string& AID, const TTextureSpec& ASpec, int ADPI, bool ADark)
{
    cairo_surface_t* Surface = RenderTexture(AID, ASpec, ADPI, ADark);
    const int Width = cairo_image_surface_get_width(Surface),
              Height = cairo_image_surface_get_height(Surface);
    // Cairo's rows may be padded; the skin image takes straight alpha.
    std::vector<TZOLPixel32> Pixels(size_t(Width) * Height);
    const int Stride = cairo_image_surface_get_stride(Surface);
    const unsigned char* Data = cairo_image_surface_get_data(Surface);
    for (int Y = 0; Y < Height; ++Y)
        std::memcpy(Pixels.data() + size_t(Y) * Width, Data + size_t(Y) * Stride, size_t(Width) * 4);
    cairo_surface_destroy(Surface);
    TZOLColors::Unpremultiply(Pixels.data(), Integer(Pixels.size()));
    AImage->LoadFromBits(Pixels.data(), Width, Height);
}

void WriteTexture(TWriter& W, const std::string& AID, const std::vector<std::string>& AParts, bool ADark)
{
    const TTextureSpec Spec = ParseTexture(AParts);
    const bool Empty = AParts[0] == "empty";
    std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    for (int DPI : Spec.DPIs) {
        TZOLSkinImageSetItem* Image = DPI == 96 ? Set->Items(0) : Set->Add(DPI);
        Image->BeginUpdate();
        if (!Empty) DrawImage(Image, AID, Spec, DPI, ADark);
        // The layout first: the frame count is held within the frames the layout's side has room for.
        Image->SetLayout(Spec.Layout);
        Image->SetFrameCount(Spec.Frames);
        Image->SetMargins(zoScaleRectByDpi(Spec.Margins, DPI));
        Image->SetContentOffsets(zoScaleRectByDpi(Spec.Offsets, DPI));
        Image->SetSizingMode(TZOLSkinImageSizingMode::ismMargins);
        Image->SetAllowColoration(true);
        const bool Centred = std::count(Spec.CentredDPIs.begin(), Spec.CentredDPIs.end(), 0) ||
                             std::count(Spec.CentredDPIs.begin(), Spec.CentredDPIs.end(), DPI);
        Image->SetStretchMode(Centred ? TZOLStretchMode::isCenter : TZOLStretchMode::isStretch);
        Image->EndUpdate();
    }
    std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
    Set->SaveToStream(Data.get());
    W.WriteStr(u"Resource.Data");
    W.WriteBinary({static_cast<const Byte*>(Data->Memory()), size_t(Data->GetSize())});
}

// ---- Items ----

void WriteItem(TWriter& W, const TItem& AItem, const std::string& AValue, bool ADark)
{
    std::vector<std::string> Parts = SplitParts(AValue);
    W.WriteListBegin();
    W.WriteStr(u"ID");
    W.WriteString(UTF8ToString(AItem.ID));
    for (auto Part = Parts.begin(); Part != Parts.end();)
        if (StartsWith(*Part, "description ")) {
            W.WriteStr(u"Description");
            W.WriteString(UTF8ToString(Part->substr(13, Part->size() - 14)));
            Part = Parts.erase(Part);
        } else
            ++Part;
    const std::string Kind = KindOf(AItem, AValue);
    W.WriteStr(u"ResourceClassName");
    W.WriteString(UTF8ToString(Kind));
    if (StartsWith(Parts[0], "-> ")) {
        W.WriteStr(u"Resource.ID");
        W.WriteString(UTF8ToString(Parts[0].substr(3)));
        Parts.erase(Parts.begin());
    }
    if (Kind == "TZOLResourceColor") {
        if (!Parts.empty() && Parts[0] != "no colour") WriteColor(W, u"Resource.Value", Parts[0]);
    } else if (Kind == "TZOLResourceInteger") {
        W.WriteStr(u"Resource.Value");
        W.WriteInteger(std::stoi(Parts[0]));
    } else if (Kind == "TZOLResourceMargins") {
        const TRect R = MarginsOf(Parts[0]);
        const std::pair<UnicodeStringView, Integer> Sides[] = {{u"Resource.Bottom", R.Bottom},
                                                               {u"Resource.Left", R.Left},
                                                               {u"Resource.Right", R.Right},
                                                               {u"Resource.Top", R.Top}};
        for (const auto& [Name, Value] : Sides) {
            W.WriteStr(Name);
            W.WriteInteger(Value);
        }
    } else if (Kind == "TZOLResourceFont") {
        for (const std::string& Part : Parts)
            if (StartsWith(Part, "colour -> ")) {
                W.WriteStr(u"Resource.ColorID");
                W.WriteString(UTF8ToString(Part.substr(10)));
            } else if (StartsWith(Part, "colour "))
                WriteColor(W, u"Resource.Color", Part.substr(7));
            else if (Part == "style bold") {
                W.WriteStr(u"Resource.Style");
                W.WriteValue(TValueType::vaSet);
                W.WriteStr(u"fsBold");
                W.WriteStr(u"");
            } else
                throw std::runtime_error("unknown font part: " + Part);
    } else if (!Parts.empty()) {
        if (std::find(Parts.begin(), Parts.end(), "not scalable") != Parts.end()) {
            W.WriteStr(u"Resource.Scalable");
            W.WriteBoolean(false);
        }
        WriteTexture(W, AItem.ID, Parts, ADark);
    }
    W.WriteListEnd();
}

std::vector<Byte> WriteSet(bool ADark)
{
    std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    {
        TWriter W(Stream.get());
        W.WriteSignature();
        W.WriteStr(u"TZOLRootResourceCollectionImpl");
        W.WriteStr(u"");
        W.WriteStr(u"Items");
        W.WriteValue(TValueType::vaCollection);
        for (const TItem& Item : Items) {
            const std::string Value = ADark && std::string(Item.Dark) != "same" ? Item.Dark : Item.Light;
            if (Value != "none") WriteItem(W, Item, Value, ADark);
        }
        W.WriteListEnd();
        // The design-time place of the component, which loading ignores.
        W.WriteStr(u"Left");
        W.WriteInteger(648);
        W.WriteStr(u"Top");
        W.WriteInteger(ADark ? 32 : 88);
        W.WriteListEnd();
        W.WriteListEnd();
    }
    const Byte* Data = static_cast<const Byte*>(Stream->Memory());
    return {Data, Data + Stream->GetSize()};
}

// ---- Preview ----

// Every drawn texture of both sets at 96 DPI (enlarged twice) and at 192 DPI, its frames in a row: light on
// the left half, dark on the right.
void WritePreview(const std::string& AFileName)
{
    constexpr int Gap = 8, Column = 420;
    struct TRow
    {
        const TItem* Item;
        TTextureSpec Spec[2];
    };
    std::vector<TRow> Rows;
    int Height = Gap;
    for (const TItem& Item : Items) {
        const std::string Dark = std::string(Item.Dark) == "same" ? Item.Light : Item.Dark;
        const std::string Values[2] = {Item.Light, Dark};
        if (KindOf(Item, Values[0]) != "TZOLResourceTexture") continue;
        TRow Row{&Item, {}};
        int RowHeight = 0;
        for (int Mode = 0; Mode < 2; ++Mode) {
            if (StartsWith(Values[Mode], "-> ") || StartsWith(Values[Mode], "empty")) continue;
            Row.Spec[Mode] = ParseTexture(SplitParts(Values[Mode]));
            const TTextureSpec& S = Row.Spec[Mode];
            const int FrameH = S.Layout == TZOLSkinImageLayout::ilVertical ? S.Height / S.Frames : S.Height;
            RowHeight = std::max(RowHeight, zoScaleByDpi(FrameH, 192));
        }
        if (RowHeight == 0) continue;
        Rows.push_back(Row);
        Height += RowHeight + Gap;
    }
    cairo_surface_t* Sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * Column, Height);
    cairo_t* Cairo = cairo_create(Sheet);
    for (int Mode = 0; Mode < 2; ++Mode) {
        cairo_set_source_rgb(Cairo, Mode ? 0.1 : 0.98, Mode ? 0.1 : 0.98, Mode ? 0.1 : 0.98);
        cairo_rectangle(Cairo, 2 * Mode * Column, 0, 2 * Column, Height);
        cairo_fill(Cairo);
    }
    int Y = Gap;
    for (const TRow& Row : Rows) {
        int RowHeight = 0;
        for (int Mode = 0; Mode < 2; ++Mode) {
            const TTextureSpec& S = Row.Spec[Mode];
            if (S.Width == 0) continue;
            for (int Big = 0; Big < 2; ++Big) {
                cairo_surface_t* Surface = RenderTexture(Row.Item->ID, S, Big ? 192 : 96, Mode);
                const bool Vertical = S.Layout == TZOLSkinImageLayout::ilVertical;
                const int W = cairo_image_surface_get_width(Surface),
                          H = cairo_image_surface_get_height(Surface);
                const int FW = Vertical ? W : W / S.Frames, FH = Vertical ? H / S.Frames : H;
                const int Zoom = Big ? 1 : 2;
                RowHeight = std::max(RowHeight, FH * Zoom);
                for (int Frame = 0; Frame < S.Frames; ++Frame) {
                    const int X = (2 * Mode + Big) * Column + Gap + Frame * (FW * Zoom + 3);
                    if (X + FW * Zoom > (2 * Mode + Big + 1) * Column) break;
                    cairo_save(Cairo);
                    cairo_rectangle(Cairo, X, Y, FW * Zoom, FH * Zoom);
                    cairo_clip(Cairo);
                    cairo_translate(Cairo, X, Y);
                    cairo_scale(Cairo, Zoom, Zoom);
                    cairo_set_source_surface(Cairo, Surface, Vertical ? 0 : -Frame * FW,
                                             Vertical ? -Frame * FH : 0);
                    cairo_pattern_set_filter(cairo_get_source(Cairo), CAIRO_FILTER_NEAREST);
                    cairo_paint(Cairo);
                    cairo_restore(Cairo);
                }
                cairo_surface_destroy(Surface);
            }
        }
        Y += RowHeight + Gap;
    }
    cairo_destroy(Cairo);
    cairo_surface_write_to_png(Sheet, AFileName.c_str());
    cairo_surface_destroy(Sheet);
}

void WriteFile(const std::string& AFileName, const std::vector<Byte>& AData)
{
    FILE* File = std::fopen(AFileName.c_str(), "wb");
    if (!File || std::fwrite(AData.data(), 1, AData.size(), File) != AData.size() || std::fclose(File) != 0)
        throw std::runtime_error("cannot write " + AFileName);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output folder> [<preview PNG>]\n", argv[0]);
        return 2;
    }
    try {
        const std::string Folder = argv[1];
        WriteFile(Folder + "/ZOLDEFAULTSKIN.bin", WriteSet(false));
        WriteFile(Folder + "/ZOLDEFAULTSKIN_DARK.bin", WriteSet(true));
        if (argc == 3) WritePreview(argv[2]);
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s: %s\n", argv[0], UTF8Encode(E.Message()).c_str());
        return 1;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s: %s\n", argv[0], E.what());
        return 1;
    }
    return 0;
}
