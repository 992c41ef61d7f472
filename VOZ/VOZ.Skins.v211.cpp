/*
 * Brings a skin of the JUXP package, version 2, up to the form that the inherited converter starts
 * from: settings grouped by property become one section per object. Upgrade211 moves the
 * configuration into FOld, empties the live one and refills it. Keys are mostly deleted from FOld
 * once placed, because the rest of its widths and fonts sections is copied in bulk later. The
 * order counts: parents are written before MoveObjects reads them, and the layouts and the drawn
 * window read back settings written earlier. FOld is filled and released by Upgrade211, so the
 * helpers that use it cannot be called on their own.
 */
#include "VOZ.Skins.v211.h"

#include "VOZ.Skins.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"
#include "ZOL.Parsers.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Colors.h"
#include "RTL.Encoding.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

RTL_REGISTER_CLASS(TVOZSkinFormatJUXPv2);
RTL_DEFINE_CLASS(TVOZSkinFormatJUXPv2Converter);

namespace {

using enum TVOZSkinFileKind;

// Initialising this constant runs the lambda at program start, which is how the format and its
// converter get into the lists; its value is not used.
[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv2>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinFormatJUXPv2Converter>());
    return true;
}();

constexpr size_t NameFieldSize = 32;

constexpr TRect QuickFileInfoBounds{0, 0, 322, 146};

// Hands out a copy of the key names, so callers can delete keys from the section while they go
// through the result.
std::vector<UnicodeString> KeysOf(TZOLIniFile* AConfig, UnicodeStringView ASection)
{
    const std::unique_ptr<TZOLStringList> Keys(TZOLStringList::Create());
    AConfig->ReadKeys(ASection, Keys.get());
    std::vector<UnicodeString> Result;
    for (Integer I = 0; I < Keys->Count(); ++I)
        Result.push_back(Keys->GetString(I));
    return Result;
}

// Resolves system colours, then takes the colour number, red in its lowest byte, apart into an
// opaque pixel that stores blue first: 0x123456 gives blue 0x12, green 0x34 and red 0x56.
TZOLPixel32 PixelOf(Integer AColor)
{
    const Integer RGB = ColorToRGB(TColor(AColor));
    return {Byte(RGB >> 16), Byte(RGB >> 8), Byte(RGB), 255};
}

// Right and bottom edges are exclusive. Clipping to the DIB keeps the index below inside the pixel
// array when a rectangle reaches past the picture.
void FillRect(TZOLDib* ADib, const TRect& ARect, TZOLPixel32 AColor)
{
    const TRect Part = TRect::Intersect(ARect, ADib->GetClientRect());
    for (Integer Y = Part.Top; Y < Part.Bottom; ++Y)
        for (Integer X = Part.Left; X < Part.Right; ++X)
            ADib->Colors()[Y * ADib->Width() + X] = AColor;
}

void FrameRect(TZOLDib* ADib, const TRect& R, TZOLPixel32 AColor)
{
    FillRect(ADib, {R.Left, R.Top, R.Right, R.Top + 1}, AColor);
    FillRect(ADib, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, AColor);
    FillRect(ADib, {R.Left, R.Top, R.Left + 1, R.Bottom}, AColor);
    FillRect(ADib, {R.Right - 1, R.Top, R.Right, R.Bottom}, AColor);
}

// The quick file info window's labels.
struct TQuickFileInfoLabel
{
    UnicodeStringView Name;
    TRect Bounds;
    Integer Alignment;
    bool GrayText;
    bool Bold;
};
constexpr TQuickFileInfoLabel QuickFileInfoLabels[] = {
    {u"QFIAlbum", {12, 40, 215, 53}, 0, false, false},     {u"QFIArtist", {12, 53, 215, 66}, 0, false, false},
    {u"QFIGenre", {12, 66, 215, 79}, 0, false, false},     {u"QFIDuration", {12, 86, 150, 99}, 0, false, true},
    {u"QFIYear", {150, 66, 210, 79}, 1, false, false},     {u"QFIRating", {155, 86, 220, 100}, 1, false, false},
    {u"QFITitle", {12, 25, 215, 37}, 0, false, true},      {u"QFIFileInfo", {12, 102, 215, 115}, 0, false, false},
    {u"QFIFileName", {12, 126, 315, 138}, 0, true, false}};
constexpr TRect QuickFileInfoCover{220, 22, 315, 117};

// The buttons and the rectangles of their glyphs in a 16 x 16 frame: a diagonal cross, two pages, a
// pencil over lines, and lines.
struct TQuickFileInfoButton
{
    UnicodeStringView Name;
    TRect Bounds;
    std::vector<TRect> Glyph;
};
// The table holds vectors, so it is built once, on the first call. AIndex must be below 4; it is
// not checked.
const TQuickFileInfoButton& QuickFileInfoButton(size_t AIndex)
{
    static const TQuickFileInfoButton Buttons[] = {
        {u"QFIClose",
         {302, 2, 318, 18},
         {{4, 4, 6, 5}, {5, 5, 7, 6}, {6, 6, 8, 7}, {7, 7, 9, 8}, {8, 8, 10, 9}, {9, 9, 11, 10}, {10, 10, 12, 11},
          {10, 4, 12, 5}, {9, 5, 11, 6}, {8, 6, 10, 7}, {6, 8, 8, 9}, {5, 9, 7, 10}, {4, 10, 6, 11}}},
        {u"QFICopyFile",
         {282, 2, 298, 18},
         {{3, 3, 10, 4}, {3, 3, 4, 11}, {3, 10, 6, 11}, {9, 3, 10, 6}, {6, 6, 13, 7}, {6, 6, 7, 14}, {6, 13, 13, 14},
          {12, 6, 13, 14}}},
        {u"QFIEditTags",
         {262, 2, 278, 18},
         {{3, 4, 9, 5}, {3, 7, 8, 8}, {3, 10, 7, 11}, {3, 13, 6, 14}, {12, 3, 13, 5}, {11, 5, 12, 7}, {10, 7, 11, 9},
          {9, 9, 10, 11}}},
        {u"QFICopyFileInfo", {4, 2, 20, 18}, {{3, 4, 13, 5}, {3, 7, 13, 8}, {3, 10, 13, 11}, {3, 13, 10, 14}}}};
    return Buttons[AIndex];
}

} // namespace

TVOZSkinFormatSignature TVOZSkinFormatJUXPv2::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXP", 2);
}

UnicodeString TVOZSkinFormatJUXPv2::ReadFileName(TStream* AStream) const
{
    // The name takes up the full 32 bytes whatever its length, so they are read together and the
    // stream stands right behind the field.
    Byte Name[NameFieldSize];
    AStream->ReadBuffer(Name, NameFieldSize);
    return voReadFixedAnsi(Name, NameFieldSize);
}

// ---- TVOZSkinFormatJUXPv2Converter ----

TVOZSkinFormatJUXPv2Converter::~TVOZSkinFormatJUXPv2Converter() = default;

void TVOZSkinFormatJUXPv2Converter::UpgradeConfig()
{
    // Has to come first: the inherited steps work on the configuration in its newer layout, which
    // this call produces.
    Upgrade211();
    inherited::UpgradeConfig();
}

void TVOZSkinFormatJUXPv2Converter::StretchModeFromWidths(UnicodeStringView AObject, UnicodeStringView ASuffix)
{
    // The old flag has the opposite sense: 0 becomes StretchMode 1 and a positive value becomes 0.
    // The default -1 stands for a missing key and writes nothing. The old key stays in FOld.
    const Integer Value = FOld->ReadInteger(u"SKIN_WIDTHS", UnicodeString(AObject) + UnicodeString(ASuffix), -1);
    if (Value >= 0) Config()->WriteInteger(AObject, u"StretchMode", Value != 0 ? 0 : 1);
}

void TVOZSkinFormatJUXPv2Converter::Upgrade211()
{
    TZOLIniFile* Settings = Config();
    FOld.reset(TZOLIniFile::Create());
    FOld->Assign(Settings);
    Settings->Clear();

    for (const auto& [From, To] : {std::pair{u"File", u"File"}, std::pair{u"PARENTS", u"Parents"},
                                   std::pair{u"SKIN_VIRTUAL_OBJS", u"Clones"}})
        if (FOld->ExistsSection(From)) Settings->WriteSectionText(To, FOld->ReadSectionText(From));
    if (!FOld->ReadRect(u"SKIN_OBJS", u"AnalogEQ_DSP").IsEmpty())
        Settings->WriteString(u"Clones", u"AnalogEQ_DSP", u"EQBTN");
    // An empty value in TC_PARENTS marks a child of TCCTRL, any other value a child of TCINFO.
    for (const UnicodeString& Key : KeysOf(FOld.get(), u"TC_PARENTS"))
        Settings->WriteString(u"Parents", Key, FOld->ReadString(u"TC_PARENTS", Key, u"").empty() ? u"TCCTRL" : u"TCINFO");
    std::vector<UnicodeString> OnEqualizer{u"TempoSlider"};
    for (Integer I = 1; I <= 18; ++I)
        OnEqualizer.push_back(u"OVIXSlider" + IntToStr(I));
    for (const UnicodeStringView Name : {u"OVIXEQDisplay", u"Balance", u"CFG", u"Chorus", u"DSPBox", u"Echo",
                                         u"EQSwitch", u"Flanger", u"HideBtn", u"LIB", u"PitchSlider", u"Preamp",
                                         u"Reverb", u"Speed"})
        OnEqualizer.emplace_back(Name);
    // These parents overwrite what the copied PARENTS section said. They have to stand before
    // MoveObjects, which picks the parent picture by them.
    for (const UnicodeString& Name : OnEqualizer)
        Settings->WriteString(u"Parents", Name, u"EQ");

    for (const UnicodeString& Key : KeysOf(FOld.get(), u"SKIN_RECTS")) {
        // Cut at the first underscore: "List_Row_Even" goes to key Row_Even of section List.
        const size_t Underscore = Key.find(u'_');
        const UnicodeString Object = Underscore == UnicodeString::npos ? UnicodeString() : Key.substr(0, Underscore);
        const UnicodeString Name = Underscore == UnicodeString::npos ? Key : Key.substr(Underscore + 1);
        // The width keys are not deleted, so further keys of the same object repeat this with the
        // same outcome. When both suffixes exist, "_SD" is written last and wins.
        StretchModeFromWidths(Object, u"_Stretch");
        StretchModeFromWidths(Object, u"_SD");
        Settings->WriteString(Object, Name, FOld->ReadString(u"SKIN_RECTS", Key, u""));
        FOld->DeleteKey(u"SKIN_RECTS", Key);
    }

    // Needs the finished Parents section, and has to take its keys out of the old widths and fonts
    // before their remains are copied below.
    MoveObjects();

    // Leaves the target alone when the source key is missing, whereas the plain read and write
    // pairs below store an empty value then. Deleting the source keeps it out of the bulk copies.
    const auto Move = [this, Settings](UnicodeStringView AFromSection, const UnicodeString& AFromKey,
                                       UnicodeStringView ASection, UnicodeStringView AKey) {
        UnicodeString Value;
        if (!FOld->TryReadString(AFromSection, AFromKey, Value)) return;
        Settings->WriteString(ASection, AKey, Value);
        FOld->DeleteKey(AFromSection, AFromKey);
    };
    Settings->WriteString(u"QuickSearch", u"align", FOld->ReadString(u"SKIN_WIDTHS", u"QS_Align", u""));
    FOld->DeleteKey(u"SKIN_WIDTHS", u"QS_Align");
    for (const UnicodeStringView Key : {u"CustomTab", u"ActiveTab"}) {
        Settings->WriteString(u"TabCtrl", Key, FOld->ReadString(u"SKIN_FONTS", Key, u""));
        FOld->DeleteKey(u"SKIN_FONTS", Key);
    }
    for (const UnicodeStringView Key : {u"ActiveTabMargineOffset", u"ActiveTabTextOffset", u"CustomTabMargineOffset",
                                        u"CustomTabTextOffset", u"Offset", u"TabCtrlIsUp"}) {
        Settings->WriteString(u"TabCtrl", Key, FOld->ReadString(u"SKIN_WIDTHS", Key, u""));
        FOld->DeleteKey(u"SKIN_WIDTHS", Key);
    }
    Move(u"SKIN_OPTIONS", u"SpectrumColor", u"Spectrum", u"Color");
    Move(u"SKIN_OPTIONS", u"SpectrumPeakColor", u"Spectrum", u"PeakColor");
    Move(u"SKIN_OPTIONS", u"SpectrumPeaks", u"Spectrum", u"Peaks");

    Settings->WriteRect(u"EquaForm", u"Extends",
                        {FOld->ReadInteger(u"SKIN_WIDTH", u"BorderL", 0), FOld->ReadInteger(u"SKIN_WIDTH", u"BorderT", -1),
                         FOld->ReadInteger(u"SKIN_WIDTH", u"BorderR", 0), 0});

    // Drops the prefix and the character after it: "Switch_Width" becomes Width. The length test
    // makes sure that something is left for the key.
    for (const UnicodeString& Key : KeysOf(FOld.get(), u"SKIN_WIDTHS"))
        if (Key.size() > 7 && zoBeginsWith(Key, u"Switch", false)) Move(u"SKIN_WIDTHS", Key, u"Playlist", Key.substr(7));
    for (const UnicodeStringView Bar : {u"PlsLeftBar", u"PlsRightBar", u"PlsLBrdr", u"PlsRBrdr"})
        StretchModeFromWidths(Bar, u"_Stretch");

    // What no step above has taken. The stretch keys were read without being deleted, so they
    // arrive here as well.
    Settings->WriteSectionText(u"Widths", FOld->ReadSectionText(u"SKIN_WIDTHS"));
    Settings->WriteString(u"Widths", u"TrayCtrlIndent", FOld->ReadString(u"TC_OPTIONS", u"OffsetInterval", u"2"));
    Move(u"SKIN_OPTIONS", u"Widths", u"Widths", u"QFI");
    for (const UnicodeStringView Key : {u"EQVISL", u"EQVISE"}) {
        Settings->WriteString(u"OVIXEQDisplay", Key, FOld->ReadString(u"SKIN_FONTS", Key, u""));
        FOld->DeleteKey(u"SKIN_FONTS", Key);
    }
    // DrawQuickFileInfo takes its colours from this section, so it has to be written before the
    // window is drawn.
    Settings->WriteSectionText(u"Fonts", FOld->ReadSectionText(u"SKIN_FONTS"));
    // Renamed only now because MoveObjects still loads the picture as Client to get the bounds of
    // the EQ pane.
    for (const auto& [Old, New] : {std::pair{u"Client", u"MainEquaFrame"}, std::pair{u"switch_on", u"playlist_on"},
                                   std::pair{u"switch_off", u"playlist_off"}})
        Skin()->Files()->Rename(Old, New, sfkBitmap);

    WriteFlatLayouts();
    // The window is drawn only for a skin that has a QFIClient picture of its own, and the drawing
    // then replaces that picture. A missing file gives an empty DIB.
    const std::unique_ptr<TZOLDib> Client(Skin()->Resources()->LoadBitmap(u"QFIClient"));
    if (!Client->Empty()) DrawQuickFileInfo();
    FOld.reset();
}

// One section per object of [SKIN_OBJS]: its bounds, its parent picture's bounds and its keys of the
// other 2.11 sections.
void TVOZSkinFormatJUXPv2Converter::MoveObjects()
{
    TZOLIniFile* Settings = Config();
    for (const UnicodeString& Name : KeysOf(FOld.get(), u"SKIN_OBJS")) {
        const TRect Bounds = FOld->ReadRect(u"SKIN_OBJS", Name);
        // An object with empty bounds gets no section here and loses its bitmap, while its width
        // and font keys stay in FOld and reach the bulk copies.
        if (Bounds.IsEmpty()) {
            Skin()->Files()->Delete(Name, sfkBitmap);
            continue;
        }
        Settings->WriteRect(Name, u"Bounds", Bounds);
        const UnicodeString Parent = Settings->ReadString(u"Parents", Name, u"");
        for (const auto& [Pane, Picture] : {std::pair{u"Main", u"MainClient"}, std::pair{u"EQ", u"Client"},
                                            std::pair{u"Top", u"TopPanel"}, std::pair{u"BTM", u"BottomPanel"}}) {
            if (!zoCompareTokens(Parent, Pane)) continue;
            const std::unique_ptr<TZOLDib> Picture_(Skin()->Resources()->LoadBitmap(Picture));
            if (!Picture_->Empty()) Settings->WriteRect(Name, u"ParentBounds", Picture_->GetClientRect());
        }
        const struct
        {
            UnicodeStringView Section;
            // Appended to the object's name without a separator, so "Digits" looks for a key such
            // as "ListDigits".
            UnicodeStringView Suffix;
            UnicodeStringView Key;
        } Moves[] = {{u"SKIN_WIDTHS", u"_HORIZONTAL", u"Orientation"},
                     {u"SKIN_WIDTHS", u"Digits", u"Digits"},
                     {u"SKIN_TEXTALIGNS", u"", u"TextAlign"},
                     {u"SKIN_WIDTHS", u"style", u"Style"},
                     {u"SKIN_FONTS", u"", u"Font"},
                     {u"SKIN_FONTS", u"_BK", u"FontBK"},
                     {u"SKIN_FONTS", u"_NRMFONT", u"FontPopup"},
                     {u"SKIN_FONTS", u"_Color", u"Color"}};
        for (const auto& [Section, Suffix, Key] : Moves) {
            const UnicodeString From = Name + UnicodeString(Suffix);
            UnicodeString Value;
            if (!FOld->TryReadString(Section, From, Value)) continue;
            Settings->WriteString(Name, Key, Value);
            FOld->DeleteKey(Section, From);
        }
        Settings->WriteString(Name, u"align", FOld->ReadString(u"SKIN_WIDTHS", Name + u"_align", u"0"));
        FOld->DeleteKey(u"SKIN_WIDTHS", Name + u"_align");
    }
    // The loop above stored the cover's font entry as Font; for this object it is a border colour.
    Settings->RenameKey(u"QFICover", u"Font", u"Border");
}

// The flat layouts of the main and playlist windows, which 2.11 skins do not carry.
void TVOZSkinFormatJUXPv2Converter::WriteFlatLayouts()
{
    const bool TabsOnTop = Config()->ReadBool(u"TabCtrl", u"TabCtrlIsUp", true);
    const std::string Main = R"(<item Align="Top" Control="MainFrame"/><item Align="Client" Control="PlaylistFrame"/>)";
    // Tabs on top give TabCtrl level 0 and TopPanel level 1; otherwise the two levels change
    // places.
    const std::string Playlist = std::string(R"(<item Align="Top" Control="TabCtrl" Level=")") + (TabsOnTop ? "0" : "1") +
                                 R"("/><item Align="Top" Control="TopPanel" Level=")" + (TabsOnTop ? "1" : "0") +
                                 R"("/><item Align="Bottom" Control="BottomPanel" /><item Align="Client" Control="Container"/>)";
    for (const auto& Layout : {std::pair{u"MainLayout", &Main}, std::pair{u"PlaylistLayout", &Playlist}}) {
        const std::string* Text = Layout.second;
        // The writer reads a string local to this method through a pointer, so it has to be run
        // before the method returns.
        Skin()->Files()->Add(Layout.first, sfkXML, [Text](TStream* AStream) {
            AStream->WriteBuffer(Text->data(), Int64(Text->size()));
        });
    }
}

// The quick file info window of 2.11 skins is drawn from the hint colours: its picture, labels and buttons.
void TVOZSkinFormatJUXPv2Converter::DrawQuickFileInfo()
{
    TZOLIniFile* Settings = Config();
    // The Fonts section has been filled by now. A missing colour falls back to clDefault for text
    // and border, and to white for both ends of the gradient.
    const Integer Text = Settings->ReadInteger(u"Fonts", u"HintText", Integer(clDefault));
    const Integer Border = Settings->ReadInteger(u"Fonts", u"InfoBorderColor", Integer(clDefault));
    const Integer Bottom = Settings->ReadInteger(u"Fonts", u"HintColor", 0xFFFFFF);
    const Integer Top = Settings->ReadInteger(u"Fonts", u"InfoHintColor", 0xFFFFFF);
    const Integer Gray = Settings->ReadInteger(u"Fonts", u"HintGrayText", 0x808080);
    const Integer Lite = Settings->ReadInteger(u"Fonts", u"LiteBorder", 0xC0C0C0);

    const Integer Width = QuickFileInfoBounds.Right;
    const Integer Height = QuickFileInfoBounds.Bottom;
    const std::unique_ptr<TZOLDib> Client(TZOLDib::Create(Width, Height));
    const TZOLPixel32 From = PixelOf(Top);
    const TZOLPixel32 To = PixelOf(Bottom);
    for (Integer Y = 0; Y < Height; ++Y) {
        // Blends one channel from the top colour to the bottom one. Dividing by Height - 1 makes
        // the last row, 145, reach the bottom colour exactly. The difference is signed: from 255
        // to 0, row 72 gives 255 - 126 = 129.
        const auto Mix = [&](Byte A, Byte B) { return Byte(A + (Integer(B) - A) * Y / (Height - 1)); };
        FillRect(Client.get(), {0, Y, Width, Y + 1}, {Mix(From.B, To.B), Mix(From.G, To.G), Mix(From.R, To.R), 255});
    }
    FrameRect(Client.get(), QuickFileInfoBounds, PixelOf(Border));
    TCanvas* Canvas = Client->GetCanvas();
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    Canvas->GetFont()->SetName(u"Tahoma");
    Canvas->GetFont()->SetHeight(-10);
    Canvas->GetFont()->SetStyle(TFontStyles{TFontStyle::fsBold});
    Canvas->GetFont()->SetColor(TColor(ColorToRGB(TColor(Gray))));
    const UnicodeString Caption = u"OVIX2: Quick File Info";
    const TRect CaptionRect{64, 4, 239, 18};
    // Measured after the font is set, since the size depends on it. A text of 115 by 12 pixels
    // would start at (64 + 239 - 115) / 2 = 94 and (4 + 18 - 12) / 2 = 5.
    const TSize Extent = Canvas->TextExtent(Caption);
    Canvas->TextOut((CaptionRect.Left + CaptionRect.Right - Extent.cx) / 2,
                    (CaptionRect.Top + CaptionRect.Bottom - Extent.cy) / 2, Caption);
    Client->Unpremultiply();
    FillRect(Client.get(), {12, 82, 62, 83}, PixelOf(Lite));
    FillRect(Client.get(), {12, 120, 315, 121}, PixelOf(Lite));
    Skin()->Resources()->SaveBitmap(u"QFIClient", Client.get());

    const auto Place = [Settings](UnicodeStringView AName, const TRect& ABounds) {
        Settings->WriteRect(AName, u"Bounds", ABounds);
        Settings->WriteRect(AName, u"ParentBounds", QuickFileInfoBounds);
        Settings->WriteString(u"Parents", AName, u"QFIClient");
    };
    for (const auto& [Name, Bounds, Alignment, GrayText, Bold] : QuickFileInfoLabels) {
        Place(Name, Bounds);
        Settings->WriteInteger(Name, u"align", Alignment == 1 ? 1 : 0);
        Settings->WriteInteger(Name, u"TextAlign", Alignment);
        // Name, colour, a fixed 11 and the style number, where 2 is bold. With no HintGrayText in
        // the skin, QFIFileName gets "Tahoma,8421504,11,0".
        Settings->WriteString(Name, u"Font",
                              u"Tahoma," + IntToStr(GrayText ? Gray : Text) + u",11," + IntToStr(Bold ? 2 : 0));
    }
    // The cover's colour goes where the control conversion reads a cover's border.
    Place(u"QFICover", QuickFileInfoCover);
    Settings->WriteInteger(u"QFICover", u"align", 0);
    Settings->WriteInteger(u"QFICover", u"TextAlign", 0);
    Settings->WriteInteger(u"QFICover", u"Border", Border);

    for (size_t I = 0; I < 4; ++I) {
        const TQuickFileInfoButton& Button = QuickFileInfoButton(I);
        // Four frames of 16 pixels side by side. The loop draws the glyph into the first three;
        // the fourth keeps the plain background.
        const std::unique_ptr<TZOLDib> Picture(TZOLDib::Create(64, 16));
        FillRect(Picture.get(), Picture->GetClientRect(), PixelOf(Top));
        for (Integer Frame = 0; Frame < 3; ++Frame) {
            // Glyphs are given for the first frame and shifted by 16 per frame: in frame 2 the
            // rectangle 4, 4, 6, 5 becomes 36, 4, 38, 5.
            for (const TRect& R : Button.Glyph)
                FillRect(Picture.get(), {R.Left + Frame * 16, R.Top, R.Right + Frame * 16, R.Bottom}, PixelOf(Border));
            if (Frame > 0) FrameRect(Picture.get(), {Frame * 16, 0, Frame * 16 + 16, 16}, PixelOf(Lite));
        }
        Skin()->Resources()->SaveBitmap(UnicodeString(Button.Name), Picture.get());
        Place(Button.Name, Button.Bounds);
    }
}
