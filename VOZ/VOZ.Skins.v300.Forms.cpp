// The legacy converter's forms, menu and hint styles, playlist pieces and pictures.

#include "VOZ.Skins.v300.h"

#include "VOZ.Schema.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.Parsers.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Colors.h"
#include "RTL.Math.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace std::string_view_literals;

namespace {

using enum TVOZSkinFileKind;

bool Same(UnicodeStringView A, UnicodeStringView B)
{
    return zoCompareTokens(A, B);
}

// Sums are worked out in Int64 and pinned to the Integer range here, so 2147483647 plus 10 stays
// 2147483647 rather than wrapping to a negative. A caller has to widen one operand before adding,
// as in Int64(A) + B, or the overflow happens before this function sees the value.
Integer Saturated(Int64 AValue)
{
    return Integer(std::clamp<Int64>(AValue, INT32_MIN, INT32_MAX));
}

// The colour of a font setting; a missing key gives the default font colour.
Integer FontColor(TZOLIniFile* AConfig, UnicodeStringView ASection, UnicodeStringView AKey)
{
    // ReadFont fills a whole font, but just the colour is kept. It starts as clWindowText so that
    // there is a usable value when nothing is read.
    UnicodeString Name;
    Integer Color = Integer(clWindowText);
    Integer Height = 0;
    TFontStyles Style;
    AConfig->ReadFont(ASection, AKey, Name, Color, Height, Style);
    return Color;
}

// Each channel of the resolved colour times the single-precision 0.9, rounded; the top byte 0.
Integer Darkened(Integer AColor)
{
    // A negative value is a system colour with its GetSysColor index in the low byte: clWindowText
    // is 0xFF000008, so index 8 is looked up. Without this step the index itself would be treated
    // as the red channel.
    const Integer Color = AColor < 0 ? Integer(GetSysColor(AColor & 0xFF)) : AColor;
    Integer Result = 0;
    for (int Shift = 0; Shift < 24; Shift += 8) {
        // In single precision 255 gives 229.5 and 5 gives 4.5. With the default rounding mode,
        // nearbyint sends halves to the even neighbour, so these become 230 and 4. Changing the
        // type or the rounding call can shift a channel by one.
        const float Channel = float((Color >> Shift) & 0xFF) * 0.9f;
        Result |= Integer(std::nearbyint(Channel)) << Shift;
    }
    return Result;
}

// Adds a PlaceInfo property whose data sits in attributes instead of a value. Anchors are 0 or 1
// for left, top, right and bottom; a size of 0 is passed for a direction that is stretched between
// two anchors.
void SetPlacement(TZOLXMLNode* AProperties, const TRect& AAnchors, const TRect& AMargins, const TSize& ASize)
{
    TZOLXMLNode* Placement = TVOZSchema::AddProperty(AProperties, u"PlaceInfo");
    Placement->Attributes()->SetValue(u"anchors", zoRectToString(AAnchors));
    Placement->Attributes()->SetValue(u"margins", zoRectToString(AMargins));
    Placement->Attributes()->SetValueAsSize(u"Size", ASize);
}

// Takes the form node itself and looks up its "properties" child, so InitForm must already have
// run on that form.
void SetFormPlacement(TZOLXMLNode* AForm, Integer AValue, const TRect& AMargins)
{
    TZOLXMLNode* Placement = TVOZSchema::AddProperty(AForm->FindNode(u"properties"), u"Placement");
    Placement->Attributes()->SetValueAsInteger(u"value", AValue);
    Placement->Attributes()->SetValue(u"margins", zoRectToString(AMargins));
}

} // namespace

// ---- Forms and styles ----

void TVOZSkinFormatJUX3v2Converter::ConvertForms()
{
    // The arrow pictures are added before the schema is looked at, so the skin gets them even when
    // the early return below is taken.
    Skin()->Files()->AddFromResource(u"FloatArrow", sfkImage, u"DEFAULT-FLOATARROW", u"JUXP");
    Skin()->Files()->AddFromResource(u"FloatArrowVert", sfkImage, u"DEFAULT-FLOATARROW-VERT", u"JUXP");
    TZOLXMLNode* Root = FSchema->FindNode(u"skin");
    // The menu and hint styles do not depend on the "forms" node. Each is converted when its own
    // node exists, and a schema without it is passed over.
    if (TZOLXMLNode* Menu = Root ? Root->NodeByPath({u"properties", u"menu"}) : nullptr) ConvertMenuStyle(Menu);
    if (TZOLXMLNode* Hint = Root ? Root->NodeByPath({u"properties", u"hint"}) : nullptr) ConvertHintStyle(Hint);
    TZOLXMLNode* Forms = Root ? Root->FindNode(u"forms") : nullptr;
    if (!Forms) return;

    InitForm(Forms->Add(u"form"), u"OVIXMainForm");
    InitForm(Forms->Add(u"form"), u"QFI");
    InitForm(Forms->Add(u"form"), u"DropWheel");
    // In all-in-one mode the playlist and equalizer get no forms of their own. Otherwise both name
    // OVIXMainForm as their master.
    if (!AllInOneMode()) {
        TZOLXMLNode* Playlist = Forms->Add(u"form");
        Playlist->Attributes()->SetValue(u"master", u"OVIXMainForm");
        InitForm(Playlist, u"PlaylistFrame");
        ConvertEqualizerForm(Forms->Add(u"form"));
    }
    InitForm(Forms->Add(u"form"), u"TrayControl");

    TZOLXMLNode* Flow = Forms->Add(u"form");
    Flow->Attributes()->SetValue(u"master", u"TrayControl");
    InitForm(Flow, u"TrayControlFlow");
    // The flow form takes its vertical margins from the TrayControl offsets less the indent. With
    // a top offset of 5 and the default indent of 2, the top margin is 3. The left and right
    // margins stay 0.
    const TRect Offsets = FConfig->ReadRect(u"TrayControl", u"MagnetRectOffsets");
    const Integer Indent = FConfig->ReadInteger(u"TCCTRL", u"Indent", 2);
    SetFormPlacement(Flow, 1, {0, Saturated(Int64(Offsets.Top) - Indent), 0, Saturated(Int64(Offsets.Bottom) - Indent)});
}

// Creates the "properties" node that SetFormPlacement later searches for. The form name doubles as
// the name of the config section the two settings are read from, so renaming a form here also
// changes where its settings come from.
void TVOZSkinFormatJUX3v2Converter::InitForm(TZOLXMLNode* AForm, UnicodeStringView AName)
{
    AForm->Attributes()->SetValue(u"name", AName);
    TZOLXMLNode* Properties = AForm->Add(u"properties");
    Copy(Properties, AName, u"MagnetRectOffsets");
    Copy(Properties, AName, u"SizingHitTestAreaWidth");
}

// The equalizer sits below the main window (value 1) or beside it (value 2), moved by [EquaForm] Extends.
void TVOZSkinFormatJUX3v2Converter::ConvertEqualizerForm(TZOLXMLNode* AForm)
{
    AForm->Attributes()->SetValue(u"master", u"OVIXMainForm");
    InitForm(AForm, u"EqualizerFrame");
    // Top selects one of three cases. Below -1 the equalizer goes under the main window; exactly
    // -1 puts it beside the window, centred vertically; above -1 it goes beside the window with
    // Top used as the margin.
    TRect Extends = FConfig->ReadRect(u"EquaForm", u"Extends");
    // The swap matters just for the two cases beside the window, because the case below it
    // replaces the whole rectangle.
    std::swap(Extends.Left, Extends.Right);
    const Integer Value = Extends.Top < -1 ? 1 : 2;
    const Integer Equalizer = GetImageFrameSize(u"EQ").cy;
    if (Extends.Top < -1) {
        Integer Margins = 0;
        TVOZSkinFile* File;
        // If the legacy layout exists and its first control is the EQ picture, that control's top
        // and bottom align margins add to the height the equalizer takes up. In other layouts
        // Margins stays 0.
        if (Skin()->Files()->Find(u"EqualizerFrame", sfkXML, File)) {
            const std::unique_ptr<TVOZLegacyXML> Layout(TVOZLegacyXML::Create());
            Skin()->Resources()->LoadSchema(u"EqualizerFrame", Layout.get());
            TZOLXMLNode* First = Layout->Count() > 0 ? Layout->Nodes(0)->Nodes(0) : nullptr;
            if (First && Same(First->Attributes()->GetValue(u"Name"), u"EQ")) {
                const TRect AlignMargins = zoStringToRect(First->Attributes()->GetValue(u"AlignMargins"));
                Margins = Saturated(Int64(AlignMargins.Top) + AlignMargins.Bottom);
            }
        }
        // Top is negative here, so the sum is what remains of the equalizer's height. A height of
        // 116 with Top -120 and align margins of 4 and 2 gives 116 - 120 + 6 = 2.
        Extends = {0, Saturated(Int64(Equalizer) + Extends.Top + Margins), 0, 0};
    } else if (Extends.Top == -1) {
        // Centres the equalizer against the main client and the dock stacked together. Heights of
        // 200 and 50 with an equalizer of 100 give (250 - 100) / 2 = 75; a taller equalizer gives
        // a negative margin and sticks out equally at both ends.
        const Int64 Main = Int64(GetImageFrameSize(u"MainClient").cy) + GetImageFrameSize(u"MainDock").cy;
        Extends.Top = Saturated((Main - Equalizer) / 2);
    }
    SetFormPlacement(AForm, Value, Extends);
}

void TVOZSkinFormatJUX3v2Converter::ConvertMenuStyle(TZOLXMLNode* AMenu)
{
    // ConvertBitmaps recognises this bitmap as ImgList and leaves it alone. Under the new name it
    // would no longer match that exclusion, so the rename has to come after the bitmaps are
    // converted.
    Skin()->Files()->Rename(u"ImgList", u"MenuImages", sfkBitmap);
    Copy(AMenu, u"Fonts", u"MenuFont", u"Font");
    // Copy reports whether it found the key, and a skin without border colours gets the resolved
    // menu bar colour outside and white as the second one.
    if (!Copy(AMenu, u"Fonts", u"BorderColor", u"ColorBorder1"))
        TVOZSchema::AddProperty(AMenu, u"ColorBorder1", ColorToRGB(clMenuBar));
    if (!Copy(AMenu, u"Fonts", u"BorderColor2", u"ColorBorder2"))
        TVOZSchema::AddProperty(AMenu, u"ColorBorder2", Integer(0xFFFFFF));
    TVOZSchema::AddProperty(AMenu, u"Texture", u"Menu"sv);

    UnicodeString Name;
    Integer Color = 0;
    Integer Height = 0;
    TFontStyles Style;
    // MenuFont is taken apart so that the fonts for the other states can be rebuilt from its name
    // and height. Its colour and style are not carried over to them.
    zoStringToFont(FConfig->ReadString(u"Fonts", u"MenuFont", u""), Name, Color, Height, Style);
    // A state font differs from the base font in colour and style alone. Missing keys give colour
    // 0 and no style bits.
    const auto StateFont = [&](UnicodeStringView AColorKey, UnicodeStringView AStyleKey) {
        return zoFontToString(Name, FConfig->ReadInteger(u"Fonts", AColorKey, 0), Height,
                              zoFontStyleFromBits(FConfig->ReadInteger(u"Fonts", AStyleKey, 0)));
    };
    TVOZSchema::AddProperty(AMenu, u"FontSelected", StateFont(u"MenuFont_Sel", u"MenuFont_SelStyle"));
    TVOZSchema::AddProperty(AMenu, u"FontDisabled", StateFont(u"MenuFont_Disabled", u"MenuFont_DisabledStyle"));

    Copy(AMenu, u"Fonts", u"BMColorBorder", u"ColorListBorder");
    // One legacy content colour fills both row colours, so the rows of a list look alike.
    Copy(AMenu, u"Fonts", u"BMColorContent", u"ColorListRow1");
    Copy(AMenu, u"Fonts", u"BMColorContent", u"ColorListRow2");
    Copy(AMenu, u"Fonts", u"BMColorFont", u"ColorListText");
    // The selection colour is settled in order: BMColorSelection, then the older spelling
    // BMSelectionColor, then the content colour darkened. A content colour of 0xC8C8C8 gives
    // 0xB4B4B4, since 200 becomes 180. The result is written into FConfig because the two Copy
    // calls below read it from there.
    if (!FConfig->ExistsKey(u"Fonts", u"BMColorSelection")) {
        UnicodeString Selection;
        FConfig->WriteInteger(u"Fonts", u"BMColorSelection",
                              FConfig->TryReadString(u"Fonts", u"BMSelectionColor", Selection)
                                  ? FConfig->ReadInteger(u"Fonts", u"BMSelectionColor", 0)
                                  : Darkened(FConfig->ReadInteger(u"Fonts", u"BMColorContent", Integer(clDefault))));
    }
    Copy(AMenu, u"Fonts", u"BMColorSelection", u"ColorListSelection");
    Copy(AMenu, u"Fonts", u"BMColorSelection", u"ColorListSelectionHot");
}

// Unlike the menu, hints have no substitute colours: the result of Copy is ignored, so a missing
// key adds nothing here.
void TVOZSkinFormatJUX3v2Converter::ConvertHintStyle(TZOLXMLNode* AHint)
{
    Copy(AHint, u"Fonts", u"InfoBorderColor", u"ColorBorder");
    Copy(AHint, u"Fonts", u"InfoHintColor", u"ColorContent1");
    Copy(AHint, u"Fonts", u"HintColor", u"ColorContent2");
    Copy(AHint, u"Fonts", u"HintText", u"ColorText");
}

// ---- Playlist ----

void TVOZSkinFormatJUX3v2Converter::ConvertPlaylistSite(TZOLXMLNode* AItem)
{
    // The width of one frame of the scroll bar picture is used twice below, as the playlist's
    // right margin and as the bar's width, so that the two meet without overlapping. An empty
    // picture makes both 0.
    const Integer ScrollWidth = GetImageFrameSize(u"PlaylistScroll").cx;
    TZOLXMLNode* Items = AItem->Add(u"items");
    // The left and right borders are added ahead of the laClient container, which takes the room
    // left between them.
    for (const auto& [Border, Alignment] : {std::pair{u"PlsLBrdr"sv, u"laLeft"sv}, std::pair{u"PlsRBrdr"sv, u"laRight"sv}}) {
        TZOLXMLNode* Texture = Items->Add(u"item");
        Texture->Attributes()->SetValue(u"class", u"Texture");
        TZOLXMLNode* Properties = Texture->Add(u"properties");
        TVOZSchema::AddProperty(Properties, u"Alignment", Alignment);
        TVOZSchema::AddProperty(Properties, u"name", Border);
        TVOZSchema::AddProperty(Properties, u"Texture", Border);
        LimitTextureHeight(UnicodeString(Border));
    }

    TZOLXMLNode* Container = Items->Add(u"item");
    Container->Attributes()->SetValue(u"class", u"Container");
    TVOZSchema::AddProperty(Container->Add(u"properties"), u"Alignment", u"laClient"sv);
    TZOLXMLNode* Controls = Container->Add(u"controls");

    TZOLXMLNode* Playlist = Controls->Add(u"control");
    Playlist->Attributes()->SetValue(u"link", u"Playlist");
    TZOLXMLNode* Properties = Playlist->Add(u"properties");
    ConvertPlaylistResources(Properties->Add(u"property"));
    // Anchored on four sides, the playlist grows with its container while the right margin keeps a
    // strip free for the scroll bar.
    SetPlacement(Properties, {1, 1, 1, 1}, {0, 0, ScrollWidth, 0}, {0, 0});

    TZOLXMLNode* ScrollBar = Controls->Add(u"control");
    ScrollBar->Attributes()->SetValue(u"class", u"ScrollBar");
    Properties = ScrollBar->Add(u"properties");
    // Without a left anchor the bar keeps its fixed width and follows the right edge, filling the
    // strip the playlist leaves.
    SetPlacement(Properties, {0, 1, 1, 1}, {}, {ScrollWidth, 0});
    TVOZSchema::AddProperty(Properties, u"Name", u"PlaylistScrollBar"sv);
    AddBinding(Properties, u"Playlist", u"Scrolling", u"Action");
    TVOZSchema::AddProperty(Properties, u"Skin", u"PlaylistScroll"sv);
    // The legacy up button's picture serves the new down button, and the reverse.
    MoveTexture(Properties, u"SkinButtonDown", u"PlaylistScrollButtonDown", u"PlaylistScroll_up");
    MoveTexture(Properties, u"SkinButtonUp", u"PlaylistScrollButtonUp", u"PlaylistScroll_down");
    MoveTexture(Properties, u"SkinThumb", u"PlaylistScrollThumb", u"PlaylistScroll_thumb");
    // The picture now goes by PlaylistScrollThumb, yet its settings are still read from the
    // section with the legacy name.
    Copy(Properties, u"PlaylistScroll_thumb", u"ContentOffset", u"SkinThumbOffsets");
}

// Fills the node its caller has just added. The order counts: colours are first written as plain
// values, and the AlphaColour calls at the end rewrite them in place, so a colour added after
// those calls would lack its alpha.
void TVOZSkinFormatJUX3v2Converter::ConvertPlaylistResources(TZOLXMLNode* AProperty)
{
    AProperty->Attributes()->SetValue(u"name", u"Resources");
    constexpr Integer NoColor = 0x1FFFFFFF;
    for (const UnicodeStringView Name : {u"ItemBackgroundColor", u"ItemBackgroundColor2", u"HeaderBackgroundColor"})
        TVOZSchema::AddProperty(AProperty, Name, NoColor);
    Copy(AProperty, u"Playlist", u"BK", u"BackgroundColor");
    Copy(AProperty, u"Playlist", u"ABK", u"ItemHighlightColorPlaying");
    Copy(AProperty, u"Playlist", u"SBK", u"ItemHighlightColorSelected");
    Copy(AProperty, u"Playlist", u"SABK", u"ItemHighlightColorSelectedPlaying");
    // Without a FocusColor key the focus rectangle takes the colour of the Nrm font, the same font
    // that serves the second line of ordinary items.
    if (!Copy(AProperty, u"Playlist", u"FocusColor", u"FocusRectColor"))
        TVOZSchema::AddProperty(AProperty, u"FocusRectColor", FontColor(FConfig.get(), u"Playlist", u"Nrm"));

    // Pairs of new property and legacy key. Keys ending in Hdr feed the first line of an item, and
    // the plain ones feed the second.
    static constexpr std::pair<UnicodeStringView, UnicodeStringView> Fonts[] = {
        {u"ItemLine1Font", u"NrmHdr"},
        {u"ItemLine2Font", u"Nrm"},
        {u"ItemLine1FontPlaying", u"ActHdr"},
        {u"ItemLine2FontPlaying", u"Act"},
        {u"ItemLine1FontSelected", u"SelHdr"},
        {u"ItemLine2FontSelected", u"Sel"},
        {u"ItemLine1FontSelectedPlaying", u"SelActHdr"},
        {u"ItemLine2FontSelectedPlaying", u"SelAct"}};
    for (const auto& [Property, Key] : Fonts)
        Copy(AProperty, u"Playlist", Key, Property);

    MoveTexture(AProperty, u"Skin", u"PlaylistBackground", u"PlaylistWallpaper");
    MoveTexture(AProperty, u"SkinMarks", u"PlaylistMarks", u"PlaylistRating");
    // PlaylistSwitches serves both the items here and the headers two lines below, so a change to
    // that picture affects both.
    TVOZSchema::AddProperty(AProperty, u"SkinSwitches", u"PlaylistSwitches"sv);
    TVOZSchema::AddProperty(AProperty, u"HeaderExpandButtons", u"PlaylistExpandButtons"sv);
    TVOZSchema::AddProperty(AProperty, u"HeaderSwitches", u"PlaylistSwitches"sv);

    // The legacy format has one colour and one font to draw on here: selected headers reuse the
    // colour of selected items, and the Header font serves both header states.
    Copy(AProperty, u"Playlist", u"SBK", u"HeaderHighlightColorSelected");
    Copy(AProperty, u"Playlist", u"Header", u"HeaderFont");
    Copy(AProperty, u"Playlist", u"Header", u"HeaderFontSelected");
    Copy(AProperty, u"Playlist", u"DC", u"ItemTextColorDead");
    Copy(AProperty, u"Playlist", u"OverlayAlpha");
    Copy(AProperty, u"Playlist", u"Overlay", u"OverlayColor");
    // Checks the rating picture under its new name, so this must follow the MoveTexture call that
    // produces PlaylistMarks.
    CheckRatingImage(u"PlaylistMarks");

    // SelectionAlpha applies to the four highlight colours, while the focus and background colours
    // are made fully opaque. A property should pass through AlphaColour once, as a second pass
    // would take the combined value for a plain colour.
    const Integer Alpha = FConfig->ReadInteger(u"Playlist", u"SelectionAlpha", 255);
    for (const UnicodeStringView Name :
         {u"FocusRectColor", u"HeaderBackgroundColor", u"ItemBackgroundColor", u"ItemBackgroundColor2"})
        AlphaColour(AProperty, Name, 255);
    for (const UnicodeStringView Name : {u"HeaderHighlightColorSelected", u"ItemHighlightColorPlaying",
                                         u"ItemHighlightColorSelected", u"ItemHighlightColorSelectedPlaying"})
        AlphaColour(AProperty, Name, Alpha);
    // The overlay's alpha is both kept as a separate property above and merged into the colour
    // here.
    AlphaColour(AProperty, u"OverlayColor", FConfig->ReadInteger(u"Playlist", u"OverlayAlpha", 255));
}

void TVOZSkinFormatJUX3v2Converter::ConvertPlaylistTabs(TZOLXMLNode* ALegacy, TZOLXMLNode* AItem)
{
    // The two nodes have separate roles: ALegacy is given the site's name and minimum size, and
    // AItem receives the new tab control.
    ALegacy->Attributes()->SetValue(u"name", u"PlaylistTabsSite");
    // Reads the picture by its legacy name, so it has to stay ahead of the MoveTexture call that
    // turns TabCtrl into PlaylistTabs.
    ALegacy->Attributes()->SetValueAsSize(u"MinSize", GetImageFrameSize(u"TabCtrl"));

    TZOLXMLNode* Control = AItem->Add(u"controls")->Add(u"control");
    Control->Attributes()->SetValue(u"class", u"PlaylistTabs");
    TZOLXMLNode* Properties = Control->Add(u"properties");
    TVOZSchema::AddProperty(Properties, u"Name", u"PlaylistTabs"sv);
    TVOZSchema::AddProperty(Properties, u"PopupMenu", u"pmPlaylistTabs"sv);
    MoveTexture(Properties, u"Skin", u"PlaylistTabs", u"TabCtrl");
    Copy(Properties, u"TabCtrl", u"TabsOffset");
    Copy(Properties, u"TabCtrl", u"VerticalLayout");
    // The colour of ordinary tab text also draws the drop indicator and its border, so the mark
    // stands out on the tab background as well as the text does.
    const Integer Indicator = FontColor(FConfig.get(), u"TabCtrl", u"CustomTab");
    TVOZSchema::AddProperty(Properties, u"DragDropIndicator", Indicator);
    TVOZSchema::AddProperty(Properties, u"DragDropIndicatorBorder", Indicator);
    TVOZSchema::AddProperty(Properties, u"PlaceInfo")->Attributes()->SetValue(u"anchors", u"1,1,1,1");

    // What follows goes into this nested property, not into the control's own list;
    // PlaylistTabsButton is the skin of a single tab, PlaylistTabs that of the strip.
    TZOLXMLNode* Options = TVOZSchema::AddProperty(Properties, u"TabsOptions");
    MoveTexture(Options, u"Skin", u"PlaylistTabsButton", u"TabCtrlTab");
    Copy(Options, u"TabCtrl", u"CustomTab", u"Font");
    Copy(Options, u"TabCtrl", u"ActiveTab", u"FontActive");
    Copy(Options, u"TabCtrl", u"PlayingTab", u"FontPlaying");
    // A tab that is both playing and active falls back to the active font, not the playing one.
    if (!Copy(Options, u"TabCtrl", u"PlayingActiveTab", u"FontPlayingActive"))
        Copy(Options, u"TabCtrl", u"ActiveTab", u"FontPlayingActive");
    Copy(Options, u"TabCtrl", u"IndentBetweenTabs");
    Copy(Options, u"TabCtrl", u"CustomTabTextOffset", u"TextOffsets");
    Copy(Options, u"TabCtrl", u"ActiveTabTextOffset", u"TextOffsetsActive");
    CopyAsAlignment(Options, u"TabCtrl", u"TextAlignment", u"TextAlignment", 2);
    static constexpr UnicodeStringView Sortings[] = {u"tctzFromLeftAndRightToMain", u"tctzFromLeftToRight",
                                                     u"tctzFromRightToLeft"};
    const Integer Sorting = FConfig->ReadInteger(u"TabCtrl", u"TabsZOrderSorting", 0);
    // A setting outside 0 to 2 uses entry 0, which also keeps the index inside the array: 5 or -1
    // gives tctzFromLeftAndRightToMain.
    TVOZSchema::AddProperty(Options, u"ZOrderSorting", Sortings[Sorting >= 0 && Sorting <= 2 ? Sorting : 0]);
}

// The property's colour with the alpha in its top byte, written as a signed decimal; nothing for a
// property that was not written.
void TVOZSkinFormatJUX3v2Converter::AlphaColour(TZOLXMLNode* ANode, UnicodeStringView AName, Integer AAlpha)
{
    TZOLXMLNode* Property;
    if (!TVOZSchema::FindProperty(ANode, AName, Property)) return;
    // Text that is not a number counts as colour 0.
    const Integer Color = StrToIntDef(Property->Attributes()->GetValue(u"value"), 0);
    // The cast keeps the low eight bits of the alpha, so 256 becomes 0 and -1 becomes 255. Grey
    // 0x808080 with alpha 255 becomes 0xFF808080, stored as -8355712.
    Property->Attributes()->SetValueAsInteger(u"value", Integer(zoColorToAlphaColor(TColor(Color), Byte(AAlpha))));
}

// ---- Pictures ----

TSize TVOZSkinFormatJUX3v2Converter::GetImageFrameSize(UnicodeStringView AName)
{
    // Measures one frame rather than the whole picture: a vertical strip of 4 frames, 40 wide and
    // 80 high, gives 40 by 20. An empty image gives 0 by 0, which callers feed straight into their
    // sums.
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Skin()->Resources()->LoadImage(AName, Image.get());
    if (Image->IsEmpty()) return {0, 0};
    return {Image->GetFrameWidth(), Image->GetFrameHeight()};
}

// Tall border pictures keep their top 300 rows.
void TVOZSkinFormatJUX3v2Converter::LimitTextureHeight(const UnicodeString& AName)
{
    constexpr Integer MaxHeight = 300;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Skin()->Resources()->LoadImage(AName, Image.get());
    // A picture of exactly 300 rows is left as it is, and so is an empty one.
    if (Image->IsEmpty() || Image->Height() <= MaxHeight) return;
    const std::unique_ptr<TZOLDib> Cut(TZOLDib::Create(Image->Width(), MaxHeight));
    // Drawn at full height onto a canvas of 300 rows, so the lower rows fall outside and are lost.
    // Passing the canvas height here would squeeze the picture instead of cutting it.
    Image->Draw(Cut->GetCanvas(), {0, 0, Image->Width(), Image->Height()}, 0, 255);
    // Drawing leaves colours multiplied by their alpha. They are divided back before the image
    // takes them, or translucent pixels would come out too dark.
    Cut->Unpremultiply();
    Image->LoadFromDib(*Cut);
    Skin()->Resources()->SaveImage(AName, Image.get());
}

// Loads the picture, then lays the settings from the config section with the picture's name over
// it. Shared by LoadLegacyBitmapImage, which fills a caller's image, and ConvertBitmaps, which
// saves the result.
bool TVOZSkinFormatJUX3v2Converter::ApplyLegacyImageSettings(TZOLSkinImage* AImage, UnicodeStringView AName,
                                                              TStream* AStream, Integer ADefaultFrames)
{
    AImage->LoadFromStream(AStream);
    TZOLIniFile* Config = FConfig.get();
    AImage->SetLayout(Config->ReadInteger(AName, u"SkinLayout", 0) != 0 ? TZOLSkinImageLayout::ilVertical
                                                                         : TZOLSkinImageLayout::ilHorizontal);
    // The configured frame count wins; the caller's default counts just when the key is missing.
    AImage->SetFrameCount(Config->ReadInteger(AName, u"SkinFrames", ADefaultFrames));
    const TRect First = Config->ReadRect(AName, u"TLC");
    const TRect Second = Config->ReadRect(AName, u"TRC");
    // The legacy rectangles hold a start and an end, while the image wants a start and a width. A
    // TLC running from 10 to 25 becomes 10 and 15. The four fields thus carry start, width, start,
    // width and are not a real rectangle.
    AImage->SetTiledAreas({First.Left, Saturated(Int64(First.Right) - First.Left), Second.Left,
                           Saturated(Int64(Second.Right) - Second.Left)});
    // A direction outside the members is the first one.
    AImage->SetTiledAreasMode(Config->ReadInteger(AName, u"TCM", 0) == 1 ? TZOLSkinImageTiledAreasMode::tpmVertical
                                                                          : TZOLSkinImageTiledAreasMode::tpmHorizontal);
    AImage->SetMargins(Config->ReadRect(AName, u"Margins"));
    // Out-of-range values go to the nearest end, unlike the tiling direction above: 7 becomes 2
    // and -1 becomes 0.
    AImage->SetStretchMode(TZOLStretchMode(std::clamp(Config->ReadInteger(AName, u"StretchMode", 0), 0, 2)));
    AImage->SetHitTestMaskFrameIndex(Config->ReadInteger(AName, u"SkinHitTestMaskFrame", 0));
    AImage->SetHitTestMask(Config->ReadInteger(AName, u"SkinHitTestMask", 0) != 0
                               ? TZOLSkinImageHitTestMode::ihtmMask
                               : TZOLSkinImageHitTestMode::ihtmOpaque);
    return true;
}

bool TVOZSkinFormatJUX3v2Converter::LoadLegacyBitmapImage(UnicodeStringView AName, TZOLSkinImage* AImage,
                                                           Integer ADefaultFrames)
{
    TVOZSkinFile* Bitmap;
    // With no bitmap of that name the result is false and AImage is left untouched.
    if (!Skin()->Files()->Find(AName, sfkBitmap, Bitmap)) return false;
    Bitmap->ReadData([&](TStream* AStream) { ApplyLegacyImageSettings(AImage, AName, AStream, ADefaultFrames); });
    return true;
}

// Guesses the frame count from the control that shows the picture. ConvertBitmaps passes it on as
// the default, so a SkinFrames key overrides it; a picture without a known control counts as a
// single frame.
Integer TVOZSkinFormatJUX3v2Converter::GetLegacyFrameCount(UnicodeStringView AName)
{
    TVOZLegacyControlInfo Info;
    if (!GetControlInfo(AName, Info)) return 1;
    if (Same(Info.ClassName, u"Button")) return 4;
    if (Same(Info.ClassName, u"Switch")) return 6;
    // Both display classes normally have 13 frames, but one whose source pin is State has 3.
    if (Same(Info.ClassName, u"DigitsDisplay") || Same(Info.ClassName, u"TimeDisplay"))
        return Same(Info.SourcePin, u"State") ? 3 : 13;
    return 1;
}

// ---- TVOZSkinFormatJUX3v1Converter ----

void TVOZSkinFormatJUX3v1Converter::ConvertBitmaps()
{
    // The names first: files come and go while the bitmaps become images.
    std::vector<UnicodeString> Names;
    for (Integer I = 0; I < Skin()->Files()->Count(); ++I) {
        const TVOZSkinFile* File = Skin()->Files()->Items(I);
        if (File->Kind != sfkBitmap) continue;
        // These four stay bitmaps and are not turned into images.
        if (Same(File->Name, u"ImgList") || Same(File->Name, u"TrayIcons") || Same(File->Name, u"Menu") ||
            Same(File->Name, u"Preview"))
            continue;
        Names.push_back(File->Name);
    }
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    for (const UnicodeString& Name : Names) {
        TVOZSkinFile* Bitmap;
        // The file is looked up again by name, since a pointer kept from the first loop might not
        // survive the deletions in this one.
        if (!Skin()->Files()->Find(Name, sfkBitmap, Bitmap)) continue;
        // One image object serves the whole loop, so it is emptied first to keep the previous
        // picture from showing through.
        Image->Clear();
        Bitmap->ReadData(
            [&](TStream* AStream) { ApplyLegacyImageSettings(Image.get(), Name, AStream, GetLegacyFrameCount(Name)); });
        Skin()->Resources()->SaveImage(Name, Image.get());
        // The deletion comes after the save and names the sfkBitmap kind, so it removes the legacy
        // file and not the image just stored under the same name.
        Skin()->Files()->Delete(Name, sfkBitmap);
    }
}
