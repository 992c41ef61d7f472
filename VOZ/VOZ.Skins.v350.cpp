/*
 * Reads newer JUX3 containers and upgrades a loaded skin by editing its schema, an XML tree,
 * together with the pictures its properties name. The two converters plug into hooks of their base
 * classes; a hook that calls the inherited one does so first and then works on the result. Picture
 * changes follow one path: load the image of a property, change it, save it back under that
 * property. TVOZSkinConverter351to400 also has a method per control class, listed in a table its
 * constructor fills. Static initialisation registers the formats and converters.
 */
#include "VOZ.Skins.v350.h"

#include "VOZ.Schema.h"
#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Strings.h"

#include <memory>
#include <vector>

RTL_REGISTER_CLASS(TVOZSkinFormatJUX3v6);
RTL_REGISTER_CLASS(TVOZSkinFormatJUX3v5);
RTL_REGISTER_CLASS(TVOZSkinFormatJUX3v3);
RTL_DEFINE_CLASS(TZOLSkinImageHelper);
RTL_DEFINE_CLASS(TVOZSkinConverter350to351);
RTL_DEFINE_CLASS(TVOZSkinConverter351to400);

namespace {

[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX3v6>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX3v5>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX3v3>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinConverter350to351>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinConverter351to400>());
    return true;
}();

} // namespace

// ---- TVOZSkinFormatJUX3v6 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX3v6::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX3", 6);
}

void TVOZSkinFormatJUX3v6::Save(TStream*, TVOZSkin*, const TVOZSkinProgressEvent&) const
{
    throw ENotSupportedException(u"TVOZSkinFormatJUX3v6.Save");
}

TInterfacePtr<IZOLStreamContainer>
TVOZSkinFormatJUX3v6::OpenFileTable(TStream* AStream, Cardinal AKey,
                                    const TVOZSkinProgressEvent& AProgress) const
{
    // The key's address is passed because this stream is scrambled; the JUX2 load passes null
    // there. The whole table is held in memory, up to MaxUnpackedSize.
    return TZOLStreamContainer::Create(
        TVOZSkinStreamHelper::Inflate(AStream, AProgress, &AKey, 0, MaxUnpackedSize));
}

// ---- TVOZSkinFormatJUX3v5 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX3v5::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX3", 5);
}

Cardinal TVOZSkinFormatJUX3v5::ReadVersion(TStream*) const
{
    return 350;
}

// ---- TVOZSkinFormatJUX3v3 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX3v3::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX3", 3);
}

// ---- TZOLSkinImageHelper ----

void TZOLSkinImageHelper::FlipFramesVertically(TZOLSkinImage* AImage)
{
    // Mirrors each frame top to bottom, in place. The alpha form is changed before Pixels() is
    // called, so the pointer refers to the pixels as they are after that change.
    AImage->SetPremultiplied(false);
    TZOLPixel32* Pixels = AImage->Pixels();
    if (!Pixels) return;
    const Integer Width = AImage->Width();
    // Frames stacked one above the other are mirrored one by one, or their order would be reversed
    // too. Side by side they share their rows, so the full height is one band. An image of 12 rows
    // with 3 stacked frames has bands of 4: rows 0 and 3 change places, then 1 and 2, then the
    // same from row 4 and from row 8.
    const Integer Band = AImage->Layout() == TZOLSkinImageLayout::ilVertical
                             ? AImage->Height() / AImage->FrameCount()
                             : AImage->Height();
    // One row has nothing to swap. A band of 0, from more frames than rows, would keep Top from
    // advancing and the loop from ending.
    if (Band < 2) return;
    std::vector<TZOLPixel32> Row(static_cast<size_t>(Width));
    const size_t RowBytes = size_t(Width) * sizeof(TZOLPixel32);
    for (Integer Top = 0; Top + Band <= AImage->Height(); Top += Band)
        for (Integer Upper = Top, Lower = Top + Band - 1; Upper < Lower; ++Upper, --Lower) {
            TZOLPixel32* A = Pixels + size_t(Upper) * size_t(Width);
            TZOLPixel32* B = Pixels + size_t(Lower) * size_t(Width);
            std::memcpy(Row.data(), A, RowBytes);
            std::memcpy(A, B, RowBytes);
            std::memcpy(B, Row.data(), RowBytes);
        }
    AImage->Changed();
}

// ---- TVOZSkinConverter350to351 ----

namespace {

TZOLXMLNode* PropertiesOf(TZOLXMLNode* ANode)
{
    return TVOZSkinConverter450::ChildOf(ANode, u"properties");
}

bool IsLinkedTo(TZOLXMLNode* ANode, UnicodeStringView ALink)
{
    return zoSameText(ANode->Attributes()->GetValue(u"link"), ALink);
}

UnicodeString ValueOf(const TZOLXMLNode* AProperty)
{
    return AProperty->Attributes()->GetValue(u"value");
}

// Overwrites pixels without blending; Right and Bottom are exclusive, and R must lie inside the
// image. The colour's lowest byte goes to the pixel's first field and alpha to the last:
// 0xFF102030 becomes 30, 20, 10, FF.
void FillRect(TZOLSkinImage* AImage, const TRect& R, TAlphaColor AColor)
{
    const Cardinal Value = Cardinal(AColor);
    const TZOLPixel32 Pixel{Byte(Value), Byte(Value >> 8), Byte(Value >> 16), Byte(Value >> 24)};
    TZOLPixel32* Pixels = AImage->Pixels();
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
        for (Integer X = R.Left; X < R.Right; ++X)
            Pixels[Y * AImage->Width() + X] = Pixel;
}

// The menu's image pieces: source rectangle onto target rectangle.
struct TMenuCopy
{
    TRect Source;
    TRect Target;
};

// Builds one new bitmap from parts of another, owned by the caller. A TMenuCopy lists its source
// first, while CopyRect takes the target first.
std::unique_ptr<TZOLDib> CutMenuPiece(const TZOLDib* ABitmap, Integer AWidth, Integer AHeight,
                                      std::initializer_list<TMenuCopy> ACopies)
{
    std::unique_ptr<TZOLDib> Piece(TZOLDib::Create(AWidth, AHeight));
    for (const TMenuCopy& Copy : ACopies)
        Piece->CopyRect(Copy.Target, ABitmap, Copy.Source);
    return Piece;
}

} // namespace

// Splits the menu's one picture into a gutter, a background and a separator. Rows 0 to 39 hold two
// bands of 20, rows 40 to 44 the separator, and in a picture of 65 rows the last 20 hold four more
// gutter frames side by side. In the upper 45 rows the first G columns are the gutter.
void TVOZSkinConverter350to351::ConvertMenu(TZOLXMLNode* AMenu)
{
    TZOLXMLNode* Texture = PropertyOf(AMenu, u"Texture");
    if (!Texture) return;
    const std::unique_ptr<TZOLDib> Bitmap(Skin()->Resources()->LoadBitmap(ValueOf(Texture)));
    const Integer W = Bitmap->Width();
    const Integer H = Bitmap->Height();
    // With W = 100 and H = 65, G is 25 and F is 6: the gutter becomes 25 x 120, the background 75
    // x 40, the separator 100 x 5. With H = 45, G is 21 and F is 2: the gutter's 21 columns go
    // onto 25, the background is 79 wide and the separator 104.
    const Integer G = H == 45 ? 21 : 25;
    const Integer F = H == 65 ? 6 : 2;
    // A bitmap no wider than its gutter has no background to cut: it stays as it is.
    if (Bitmap->Empty() || W <= G) return;
    // The old property goes only after its value has served to load the bitmap and the early
    // return is past, and before a new "Texture" is saved below.
    delete Texture;

    std::unique_ptr<TZOLDib> Gutter(TZOLDib::Create(25, 20 * F));
    Gutter->CopyRect({0, 0, 25, 20}, Bitmap.get(), {0, 0, G, 20});
    Gutter->CopyRect({0, 20, 25, 40}, Bitmap.get(), {0, 20, G, 40});
    // The extra frames follow the first two: K = 1 copies columns 25 to 49 of rows 45 to 64 to
    // rows 60 to 79 of the gutter.
    if (H == 65)
        for (Integer K = 0; K < 4; ++K)
            Gutter->CopyRect({0, 40 + 20 * K, 25, 60 + 20 * K}, Bitmap.get(), {K * G, 45, (K + 1) * G, 65});
    SaveMenuImage(AMenu, u"TextureGutter", Gutter.get(), {4, 4, 4, 4}, F);
    SaveMenuImage(AMenu, u"Texture",
                  CutMenuPiece(Bitmap.get(), W - G, 40,
                               {{{G, 0, W, 20}, {0, 0, W - G, 20}}, {{G, 20, W, 40}, {0, 20, W - G, 40}}})
                      .get(),
                  {4, 4, 4, 4}, 2);
    SaveMenuImage(AMenu, u"TextureSeparator",
                  CutMenuPiece(Bitmap.get(), W - G + 25, 5,
                               {{{0, 40, G, 45}, {0, 0, 25, 5}}, {{G, 40, W, 45}, {25, 0, W - G + 25, 5}}})
                      .get(),
                  {28, 0, 4, 0}, 1);
}

void TVOZSkinConverter350to351::ConvertObject(TZOLXMLNode* ANode)
{
    inherited::ConvertObject(ANode);
    if (!IsLinkedTo(ANode, u"Playlist")) return;
    TZOLXMLNode* Resources = PropertyOf(PropertiesOf(ANode), u"Resources");
    TZOLXMLNode* Background = PropertyOf(Resources, u"HeaderBackgroundColor");
    if (!Background) return;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(10, 10);
    // Read as 64 bits since a colour with alpha may exceed a signed 32-bit integer: 0xFF000000 is
    // 4278190080. The Cardinal cast then keeps all 32 bits.
    FillRect(Image.get(), {0, 0, 10, 10},
             TAlphaColor(Cardinal(Background->Attributes()->GetValueAsInt64(u"value", 0))));
    if (TZOLXMLNode* Font = PropertyOf(Resources, u"HeaderFont")) {
        UnicodeString Name;
        Integer Color = 0, Height = 0;
        TFontStyles Style;
        zoStringToFont(ValueOf(Font), Name, Color, Height, Style);
        // Row 9 is the last row of the second frame once the ten rows are split in two, so that
        // frame alone gets a line in the font's colour. Without a header font both frames look the
        // same.
        FillRect(Image.get(), {0, 9, 10, 10}, zoColorToAlphaColor(TColor(Color), 255));
    }
    Image->SetLayout(TZOLSkinImageLayout::ilVertical);
    Image->SetFrameCount(2);
    Image->SetMargins({0, 0, 0, 3});
    Skin()->Resources()->SaveImage(u"Playlist.HeaderBackground", Image.get());
    TVOZSchema::AddProperty(Resources, u"HeaderBackground", UnicodeStringView(u"Playlist.HeaderBackground"));
}

// An item texture whose hit-test mask is frame 0 switches to ihtmOpaque. Other images leave by the
// early return and are not written back.
void TVOZSkinConverter350to351::ConvertItemProperty(TZOLXMLNode*, TZOLXMLNode* AProperty)
{
    if (!zoSameText(AProperty->Attributes()->GetValue(u"name"), u"Texture")) return;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    LoadPropertyImage(AProperty, Image.get());
    if (Image->IsEmpty() || Image->HitTestMask() != TZOLSkinImageHitTestMode::ihtmMask ||
        Image->HitTestMaskFrameIndex() != 0)
        return;
    Image->SetHitTestMask(TZOLSkinImageHitTestMode::ihtmOpaque);
    SavePropertyImage(AProperty, Image.get());
}

// ---- TVOZSkinConverter351to400 ----

namespace {

// A group of the playlist's resources: entry names and the old property each copies.
struct TPlaylistEntry
{
    UnicodeStringView Entry;
    UnicodeStringView Old;
    bool Dead = false;
};

// Spreads four old fonts over twelve states: the focused and inactive variants begin with the font
// of their selected state, the dead ones with the normal or selected font. The entries are views,
// so the text behind the arguments must outlive the result; the callers pass literals.
std::vector<TPlaylistEntry> FontEntries(UnicodeStringView ANormal, UnicodeStringView ASelected,
                                        UnicodeStringView APlaying, UnicodeStringView ASelectedPlaying)
{
    return {{u"Normal", ANormal},
            {u"Selected", ASelected},
            {u"SelectedFocused", ASelected},
            {u"SelectedInactive", ASelected},
            {u"Playing", APlaying},
            {u"PlayingSelected", ASelectedPlaying},
            {u"PlayingSelectedFocused", ASelectedPlaying},
            {u"PlayingSelectedInactive", ASelectedPlaying},
            {u"Dead", ANormal, true},
            {u"DeadSelected", ASelected, true},
            {u"DeadSelectedFocused", ASelected, true},
            {u"DeadSelectedInactive", ASelected, true}};
}

// The old font with the colour of dead items, when the resources give one.
UnicodeString DeadFont(TZOLXMLNode* AResources, const UnicodeString& AFont)
{
    TZOLXMLNode* DeadColor = TVOZSkinConverter450::PropertyOf(AResources, u"ItemTextColorDead");
    if (!DeadColor) return AFont;
    UnicodeString Name;
    Integer Color = 0, Height = 0;
    TFontStyles Style;
    zoStringToFont(AFont, Name, Color, Height, Style);
    return zoFontToString(Name, DeadColor->Attributes()->GetValueAsInteger(u"value", 0), Height, Style);
}

// Sorts the flat font and colour properties into named groups. They are copied, not renamed,
// because one old property can feed several entries: ItemLine1FontSelected gives Selected,
// SelectedFocused and SelectedInactive and, recoloured, the three DeadSelected entries. The old
// properties stay beside the groups.
void RegroupPlaylistResources(TZOLXMLNode* AResources)
{
    TVOZSchema::RenameProperty(AResources, u"Skin", u"Background");
    TVOZSchema::RenameProperty(AResources, u"SkinMarks", u"ItemMarks");
    TVOZSchema::RenameProperty(AResources, u"SkinSwitches", u"ItemSwitches");
    const std::pair<UnicodeStringView, std::vector<TPlaylistEntry>> Groups[] = {
        {u"ItemLine1Fonts", FontEntries(u"ItemLine1Font", u"ItemLine1FontSelected", u"ItemLine1FontPlaying",
                                        u"ItemLine1FontSelectedPlaying")},
        {u"ItemLine2Fonts", FontEntries(u"ItemLine2Font", u"ItemLine2FontSelected", u"ItemLine2FontPlaying",
                                        u"ItemLine2FontSelectedPlaying")},
        {u"ItemBackgroundColors",
         {{u"Normal", u"ItemBackgroundColor"},
          {u"Normal2", u"ItemBackgroundColor2"},
          {u"Selected", u"ItemHighlightColorSelected"},
          {u"SelectedFocused", u"ItemHighlightColorSelected"},
          {u"SelectedInactive", u"ItemHighlightColorSelected"},
          {u"Playing", u"ItemHighlightColorPlaying"},
          {u"PlayingSelected", u"ItemHighlightColorSelectedPlaying"},
          {u"PlayingSelectedFocused", u"ItemHighlightColorSelectedPlaying"},
          {u"PlayingSelectedInactive", u"ItemHighlightColorSelectedPlaying"}}},
        {u"HeaderBackgroundColors",
         {{u"Selected", u"HeaderHighlightColorSelected"},
          {u"SelectedFocused", u"HeaderHighlightColorSelected"},
          {u"SelectedInactive", u"HeaderHighlightColorSelected"}}},
        {u"HeaderFonts",
         {{u"Normal", u"HeaderFont"},
          {u"Selected", u"HeaderFontSelected"},
          {u"SelectedFocused", u"HeaderFontSelected"},
          {u"SelectedInactive", u"HeaderFontSelected"}}},
    };
    for (const auto& [GroupName, Entries] : Groups) {
        TZOLXMLNode* Group = TVOZSchema::AddProperty(AResources, GroupName);
        for (const TPlaylistEntry& Entry : Entries) {
            TZOLXMLNode* Old = TVOZSkinConverter450::PropertyOf(AResources, Entry.Old);
            if (!Old) continue;
            const UnicodeString Value = ValueOf(Old);
            // A text made by DeadFont is a temporary that lives until this call ends, so the view
            // stays valid throughout it.
            TVOZSchema::AddProperty(Group, Entry.Entry,
                                    UnicodeStringView(Entry.Dead ? DeadFont(AResources, Value) : Value));
        }
    }
}

TZOLXMLNode* ForceProperties(TZOLXMLNode* ANode)
{
    return TVOZSkinConverter450::ForceChild(ANode, u"properties");
}

void SetValue(TZOLXMLNode* AProperty, Integer AValue)
{
    AProperty->Attributes()->SetValue(u"value", IntToStr(AValue));
}

} // namespace

// Fills ConvertProcs, the table from a control's class name to its method. The base constructor
// has already run, so a row here replaces an entry it may have set for the same class. The methods
// belong to this class, hence the cast to the table's type. A conversion for a further class needs
// its own row.
TVOZSkinConverter351to400::TVOZSkinConverter351to400(TVOZSkin* ASkin) : TVOZSkinConverter400(ASkin)
{
    using T = TVOZSkinConverter351to400;
    const std::pair<UnicodeStringView, void (T::*)(TZOLXMLNode*)> Procs[] = {
        {u"Button", &T::ConvertButton},
        {u"CoverArtDisplay", &T::ConvertCoverArtDisplay},
        {u"PlaylistBox", &T::ConvertPlaylistBox},
        {u"PlaylistTabs", &T::ConvertPlaylistTabs},
        {u"RunningLine", &T::ConvertCoverFrame},
        {u"ScrollBar", &T::ConvertScrollBar},
        {u"SpectrogramDisplay", &T::ConvertCoverFrame},
        {u"SpectrumDisplay", &T::ConvertSpectrumDisplay},
        {u"Switch", &T::ConvertSwitch},
        {u"TextDisplay", &T::ConvertTextDisplay},
        {u"VisualDisplay", &T::ConvertCoverFrame},
        {u"WaveFormDisplay", &T::ConvertCoverFrame},
    };
    for (const auto& [Class, Proc] : Procs)
        ConvertProcs[UnicodeString(Class)] = static_cast<TConvertProc>(Proc);
}

void TVOZSkinConverter351to400::ConvertLink(TZOLXMLNode* ALink)
{
    TZOLXMLAttributes* Attributes = ALink->Attributes();
    const UnicodeString Source = Attributes->GetValue(u"Source");
    if (zoSameText(Source, u"acOpenFolder"))
        Attributes->SetValue(u"Source", u"acMainOpenFolder");
    else if (zoSameText(Source, u"acSendTo"))
        Attributes->SetValue(u"Source", u"acCopyTo");
}

void TVOZSkinConverter351to400::ConvertProperty(TZOLXMLNode* ANode, TZOLXMLNode* AProperty)
{
    inherited::ConvertProperty(ANode, AProperty);
    TZOLXMLAttributes* Attributes = AProperty->Attributes();
    const UnicodeString Name = Attributes->GetValue(u"name");
    if (Name == u"ColorPreamp" || Name == u"ColorCurve") {
        ConvertColorToAlphaColor(AProperty);
    } else if (zoSameText(Name, u"Placement")) {
        // PreventExceedScreenEdges is 1 for the placements 0 and 2 and, whatever the placement,
        // for TrayControl. A missing value reads as -1 and gives 0 elsewhere, as placement 1 does.
        const Integer Value = Attributes->GetValueAsInteger(u"value", -1);
        const bool Prevent =
            zoSameText(ANode->Attributes()->GetValue(u"master"), u"TrayControl") || Value == 0 || Value == 2;
        Attributes->SetValue(u"PreventExceedScreenEdges", Prevent ? u"1" : u"0");
    }
}

void TVOZSkinConverter351to400::ConvertItemProperty(TZOLXMLNode* AItem, TZOLXMLNode* AProperty)
{
    inherited::ConvertItemProperty(AItem, AProperty);
    if (AProperty->Attributes()->GetValue(u"name") == u"ClipChildrens")
        AProperty->Attributes()->SetValue(u"name", u"ClipChildren");
}

void TVOZSkinConverter351to400::ConvertObject(TZOLXMLNode* ANode)
{
    inherited::ConvertObject(ANode);
    if (IsLinkedTo(ANode, u"Playlist"))
        ConvertPlaylist(ANode);
    else if (IsLinkedTo(ANode, u"PlaylistSearch"))
        ConvertPlaylistSearch(ANode);
}

void TVOZSkinConverter351to400::ConvertPlaylist(TZOLXMLNode* ANode)
{
    ConvertCoverFrame(ANode);
    TZOLXMLNode* Properties = PropertiesOf(ANode);
    if (!Properties) return;
    if (!PropertyOf(Properties, u"PopupMenu"))
        TVOZSchema::AddProperty(Properties, u"PopupMenu", UnicodeStringView(u"pmPlaylistMain"));
    TZOLXMLNode* Resources = PropertyOf(Properties, u"Resources");
    if (!Resources) return;
    if (TZOLXMLNode* Color = PropertyOf(Resources, u"BackgroundColor")) ConvertColorToAlphaColor(Color);
    RegroupPlaylistResources(Resources);
}

// Turns the playlist's search field into a SearchEdit with a fixed name, bound to the QuickSearch
// pin of Playlist. ForceProperties is used because the binding has to be written even when the
// node had no properties.
void TVOZSkinConverter351to400::ConvertPlaylistSearch(TZOLXMLNode* ANode)
{
    ANode->Attributes()->SetValue(u"class", u"SearchEdit");
    ANode->Attributes()->SetValue(u"name", u"QuickSearchEdit");
    TZOLXMLNode* Properties = ForceProperties(ANode);
    AddLink(TVOZSchema::FindOrAddProperty(Properties, u"Bindings"), u"Playlist", u"QuickSearch", u"Action");
    for (const UnicodeStringView Name : {u"Color", u"SelectionColor", u"SelectionTextColor"})
        if (TZOLXMLNode* Color = PropertyOf(Properties, Name)) ConvertColorToAlphaColor(Color);
}

// 0 stands for an empty picture, and the callers' tests send it to their defaults: no cover frame,
// 4 frames per state for a button, 3 for a switch.
Integer TVOZSkinConverter351to400::FrameCountOf(TZOLXMLNode* AProperty)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    LoadPropertyImage(AProperty, Image.get());
    return Image->IsEmpty() ? 0 : Image->FrameCount();
}

void TVOZSkinConverter351to400::ConvertCoverFrame(TZOLXMLNode* ANode)
{
    TZOLXMLNode* SkinProperty = PropertyOf(PropertiesOf(ANode), u"Skin");
    if (SkinProperty && FrameCountOf(SkinProperty) > 1)
        SkinProperty->Attributes()->SetValue(u"CoverFrame", u"1");
}

// Chooses the frames per state by the picture: 6 or 7 frames give 3, other counts 4, so 8 frames
// give 4. An existing FramesPerState is overwritten.
void TVOZSkinConverter351to400::ConvertButton(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Properties = PropertiesOf(ANode);
    if (!Properties) return;
    const Integer Frames = FrameCountOf(PropertyOf(Properties, u"Skin"));
    SetValue(TVOZSchema::FindOrAddProperty(Properties, u"FramesPerState"),
             Frames == 6 || Frames == 7 ? 3 : 4);
}

// The limit differs from that of buttons: 8 frames or more give 4 per state, fewer give 3.
void TVOZSkinConverter351to400::ConvertSwitch(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Properties = PropertiesOf(ANode);
    if (!Properties) return;
    SetValue(TVOZSchema::FindOrAddProperty(Properties, u"FramesPerState"),
             FrameCountOf(PropertyOf(Properties, u"Skin")) >= 8 ? 4 : 3);
}

// Gathers separate properties in the Skin picture: the content offsets and, when there is no
// picture, an outline drawn from BorderColor. Skin is added if absent, as the result has to be
// saved under some property.
void TVOZSkinConverter351to400::ConvertCoverArtDisplay(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Properties = PropertiesOf(ANode);
    if (!Properties) return;
    TZOLXMLNode* SkinProperty = TVOZSchema::FindOrAddProperty(Properties, u"Skin");
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    LoadPropertyImage(SkinProperty, Image.get());
    TZOLXMLAttributes* Attributes = SkinProperty->Attributes();
    if (!Image->IsEmpty() && Image->FrameCount() > 1) {
        Attributes->SetValue(u"CoverFrame", u"2");
        if (Image->FrameCount() > 2) {
            Attributes->SetValue(u"MaskFrame", u"3");
            Attributes->SetValue(u"MaskMode", u"1");
        }
    }
    if (TZOLXMLNode* Offsets = PropertyOf(Properties, u"ContentOffsets"))
        Image->SetContentOffsets(zoStringToRect(ValueOf(Offsets)));
    TZOLXMLNode* Border = PropertyOf(Properties, u"BorderColor");
    // The border colour counts only for an empty image; an existing skin picture keeps its pixels,
    // and clNone draws nothing.
    if (Image->IsEmpty() && Border) {
        const TColor Color = TColor(Border->Attributes()->GetValueAsInteger(u"value", 0));
        if (Color != clNone) {
            // Three frames of 4 x 4; the third is the cover's outline.
            Image->SetSize(4, 12);
            // The image is still one sheet of 12 rows here, so the third frame is rows 8 to 11.
            // Four strips, one pixel thick, leave its middle 2 x 2 pixels alone, and the margins
            // of 1 set below match that thickness.
            const TAlphaColor Outline = zoColorToAlphaColor(Color, 255);
            FillRect(Image.get(), {0, 8, 4, 9}, Outline);
            FillRect(Image.get(), {0, 11, 4, 12}, Outline);
            FillRect(Image.get(), {0, 8, 1, 12}, Outline);
            FillRect(Image.get(), {3, 8, 4, 12}, Outline);
            Image->SetLayout(TZOLSkinImageLayout::ilVertical);
            Image->SetFrameCount(3);
            Image->SetMargins({1, 1, 1, 1});
        }
    }
    SavePropertyImage(SkinProperty, Image.get());
}

void TVOZSkinConverter351to400::ConvertTextDisplay(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Properties = PropertiesOf(ANode);
    if (!Properties) return;
    TZOLXMLNode* SkinProperty = TVOZSchema::FindOrAddProperty(Properties, u"Skin");
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    LoadPropertyImage(SkinProperty, Image.get());
    // A frame that serves as the hit-test mask is no cover: a picture of 2 frames with its mask at
    // index 1 gets no CoverFrame.
    const bool MaskedByFrame1 =
        Image->HitTestMask() == TZOLSkinImageHitTestMode::ihtmMask && Image->HitTestMaskFrameIndex() == 1;
    if (!Image->IsEmpty() && Image->FrameCount() > 1 && !MaskedByFrame1)
        SkinProperty->Attributes()->SetValue(u"CoverFrame", u"1");
}

// Turns the playlist box into a Button that shows the active playlist's name through a binding.
// TextAlign is renamed when it exists; otherwise taLeftJustify is written out. The single Font is
// repeated for four button states and itself stays.
void TVOZSkinConverter351to400::ConvertPlaylistBox(TZOLXMLNode* ANode)
{
    ANode->Attributes()->SetValue(u"class", u"Button");
    TZOLXMLNode* Properties = ForceProperties(ANode);
    if (!TVOZSchema::RenameProperty(Properties, u"TextAlign", u"Alignment"))
        TVOZSchema::AddProperty(Properties, u"Alignment", UnicodeStringView(u"taLeftJustify"));
    TVOZSchema::FindOrAddProperty(Properties, u"PopupMenu")
        ->Attributes()
        ->SetValue(u"Value", u"pmPlaylistList");
    AddLink(TVOZSchema::FindOrAddProperty(Properties, u"Bindings"), u"prvPlaylistManager",
            u"ActivePlaylistName", u"DisplayValue");
    TZOLXMLNode* Font = PropertyOf(Properties, u"Font");
    if (!Font) return;
    const UnicodeString Value = ValueOf(Font);
    TZOLXMLNode* Fonts = TVOZSchema::AddProperty(Properties, u"Fonts");
    for (const UnicodeStringView State : {u"Disabled", u"Hot", u"Normal", u"Pressed"})
        TVOZSchema::AddProperty(Fonts, State, UnicodeStringView(Value));
}

void TVOZSkinConverter351to400::ConvertPlaylistTabs(TZOLXMLNode* ANode)
{
    ANode->Attributes()->SetValue(u"class", u"TabControl");
    AddLink(TVOZSchema::FindOrAddProperty(ForceProperties(ANode), u"Bindings"), u"prvPlaylistManager",
            u"Action", u"Action");
}

void TVOZSkinConverter351to400::ConvertScrollBar(TZOLXMLNode* ANode)
{
    ANode->Attributes()->SetValue(u"class", u"ScrollBarVertical");
}

void TVOZSkinConverter351to400::ConvertSpectrumDisplay(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Properties = PropertiesOf(ANode);
    if (!Properties) return;
    // Done first, so that the early returns of the orientation step do not skip it.
    TVOZSchema::RenameProperty(Properties, u"PeakSegmentation", u"PeakColumnsSegmentation");
    TZOLXMLNode* Orientation = PropertyOf(Properties, u"Orientation");
    if (!Orientation || ValueOf(Orientation) != u"asoBottom") return;
    Orientation->Attributes()->SetValue(u"name", u"FlipVertically");
    Orientation->Attributes()->SetValue(u"value", u"1");
    TZOLXMLNode* PlaceInfo = PropertyOf(Properties, u"PlaceInfo");
    // The pictures are mirrored to go with the flip, but FlipImageToBottom needs the control's
    // height, which comes from PlaceInfo.
    if (!PlaceInfo) return;
    const Integer Height = zoStringToPoint(PlaceInfo->Attributes()->GetValue(u"Size")).Y;
    for (const UnicodeStringView Name : {u"Skin", u"PeakColumns", u"PeakLimits"})
        FlipImageToBottom(PropertyOf(Properties, Name), Height);
}

void TVOZSkinConverter351to400::FlipImageToBottom(TZOLXMLNode* AProperty, Integer AHeight)
{
    if (!AProperty || AHeight <= 0) return;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    LoadPropertyImage(AProperty, Image.get());
    if (Image->IsEmpty()) return;
    TZOLSkinImage* Target = Image.get();
    std::unique_ptr<TZOLSkinImage> Top;
    // A tiled picture taller than the control is cut to its top AHeight rows before it is
    // mirrored. With one frame of 100 rows and a height of 64, rows 0 to 63 are kept and row 0
    // ends at row 63; mirroring all 100 would bring row 99 to the top instead.
    if (Image->Height() > AHeight && Image->StretchMode() == TZOLStretchMode::isTile) {
        Image->SetPremultiplied(false);
        Top.reset(TZOLSkinImage::Create());
        Top->LoadFromBits(Image->Pixels(), Image->Width(), AHeight);
        Target = Top.get();
    }
    TZOLSkinImageHelper::FlipFramesVertically(Target);
    SavePropertyImage(AProperty, Target);
}

// Adds the music library window to the document the inherited step leaves: files from a resource,
// a form, three providers and the language list. The form and providers are added without a look
// for existing ones, so a second run on the same document would double them.
void TVOZSkinConverter351to400::ConvertDocument()
{
    inherited::ConvertDocument();
    AddFilesFromResource(Skin(), u"DEFAULT-MLW");
    TZOLXMLNode* Root = ForceChild(Document(), u"skin");

    TZOLXMLNode* Form = ForceChild(Root, u"forms")->Add(u"form");
    Form->Attributes()->SetValue(u"master", u"OVIXMainForm");
    Form->Attributes()->SetValue(u"name", u"MusicLibraryFrame");
    TZOLXMLNode* Properties = Form->Add(u"properties");
    // The types are spelled out to choose the overload: a bare text literal is a pointer, which
    // C++ turns into bool in preference to a class such as UnicodeStringView.
    TVOZSchema::AddProperty(Properties, u"CaptionAreaHeight", Integer(30));
    TVOZSchema::AddProperty(Properties, u"MagnetRectOffsets", UnicodeStringView(u"5,5,5,5"));
    TVOZSchema::AddProperty(Properties, u"SizingHitTestAreaWidth", Integer(5));
    TVOZSchema::AddProperty(Properties, u"DisplayName", UnicodeStringView(u"@Lng:2;"));
    TVOZSchema::AddProperty(Properties, u"InitialVisible", false);

    struct TLink
    {
        UnicodeStringView Source, SourcePin, TargetPin;
    };
    // Links refer to providers by name, so a renamed provider needs its links renamed too. The
    // second helper reads the first one's Result as Value1 and the task count as Value2: with 3
    // tasks its expression gives Value1, with none it gives Value2, thus 0. The third joins count,
    // duration and size in that order, set by the pin numbers and not by the order of the links.
    const struct
    {
        UnicodeStringView Name, Class, Expression;
        std::vector<TLink> Links;
    } Providers[] = {
        {u"liLibraryContentBackgroundTaskInfoHelper1",
         u"LogicalOperatorDelayer",
         {},
         {{u"prvMusicLibraryManager", u"BackgroundTaskCount", u"Value1"}}},
        {u"liLibraryContentBackgroundTaskInfoHelper2",
         u"LogicalOperatorCommutator",
         u"if(Value2 > 0, Value1, Value2)",
         {{u"liLibraryContentBackgroundTaskInfoHelper1", u"Result", u"Value1"},
          {u"prvMusicLibraryManager", u"BackgroundTaskCount", u"Value2"}}},
        {u"clfMLTableInfoHelper",
         u"StringOperatorConcatenator",
         u"%TextValue1 / %TextValue2 / %TextValue3",
         {{u"MLTable", u"Size", u"Value3"},
          {u"MLTable", u"Duration", u"Value2"},
          {u"MLTable", u"Count", u"Value1"}}},
    };
    TZOLXMLNode* ProviderList = ForceChild(Root, u"providers");
    for (const auto& Provider : Providers) {
        TZOLXMLNode* Node = ProviderList->Add(u"provider");
        Node->Attributes()->SetValue(u"class", Provider.Class);
        Node->Attributes()->SetValue(u"name", Provider.Name);
        TZOLXMLNode* ProviderProperties = Node->Add(u"properties");
        if (!Provider.Expression.empty())
            TVOZSchema::AddProperty(ProviderProperties, u"Expression", Provider.Expression);
        TZOLXMLNode* Bindings = TVOZSchema::AddProperty(ProviderProperties, u"Bindings");
        for (const TLink& Link : Provider.Links) {
            TZOLXMLAttributes* Attributes = Bindings->Add(u"link")->Attributes();
            Attributes->SetValue(u"Source", Link.Source);
            Attributes->SetValue(u"SourcePin", Link.SourcePin);
            Attributes->SetValue(u"TargetPin", Link.TargetPin);
        }
    }

    // The default has to be one of the names added as items below.
    TZOLXMLNode* Localizations = ForceChild(Root, u"localizations");
    Localizations->Attributes()->SetValue(u"default", u"English.lng");
    for (const UnicodeStringView Name : {u"Russian.lng", u"English.lng"})
        Localizations->Add(u"item")->SetNodeValue(Name);
}
