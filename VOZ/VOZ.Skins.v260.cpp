/*
 * Adds the 2.60 container format and its converter to the skin manager's lists and rewrites 2.60
 * settings and pictures into the form the newer steps read. UpgradeConfig runs Upgrade260 and then
 * the inherited chain. The steps share the settings from Config() and the files of Skin(), and
 * change both in place. Order matters: label sections are sorted out before bounds become
 * placements, and switch and tab pictures take their final names before the last pass over the
 * "_sel" pictures.
 */
#include "VOZ.Skins.v260.h"

#include "VOZ.Skins.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.Parsers.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Colors.h"
#include "RTL.Conversions.h"

#include <memory>
#include <vector>

RTL_REGISTER_CLASS(TVOZSkinFormatJUXPv3);
RTL_DEFINE_CLASS(TVOZSkinFormatJUXPv3Converter);

namespace {

using enum TVOZSkinFileKind;

// The lambda runs during static initialisation; the constant exists just to trigger it.
[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv3>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinFormatJUXPv3Converter>());
    return true;
}();

// A text label's template by the number of its class entry ("ClassTextLabel;N").
UnicodeStringView TemplateOf(Integer AIndex)
{
    static constexpr UnicodeStringView Templates[] = {u"%R", u"%A", u"%G", u"%Y", u"%T"};
    // Numbers count from 1: 1 gives %R, 5 gives %T. 0, which also stands for text that is no
    // number, and values above 5 give an empty template.
    return AIndex >= 1 && AIndex <= 5 ? Templates[AIndex - 1] : UnicodeStringView{};
}

// Right and bottom edges are exclusive. Pixels are written without clipping, so the rectangle must
// lie inside the bitmap.
void FillRect(TZOLDib* ADib, const TRect& ARect, TZOLPixel32 AColor)
{
    for (Integer Y = ARect.Top; Y < ARect.Bottom; ++Y)
        for (Integer X = ARect.Left; X < ARect.Right; ++X)
            ADib->Colors()[Y * ADib->Width() + X] = AColor;
}

} // namespace

TVOZSkinFormatSignature TVOZSkinFormatJUXPv3::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXP", 3);
}

// ---- TVOZSkinFormatJUXPv3Converter ----

void TVOZSkinFormatJUXPv3Converter::UpgradeConfig()
{
    Upgrade260();
    inherited::UpgradeConfig();
}

void TVOZSkinFormatJUXPv3Converter::Upgrade260()
{
    TZOLIniFile* Settings = Config();
    MakeTwoFrameVertical(u"TrayLC");
    MakeTwoFrameVertical(u"TrayRC");
    // RefineControlInfo binds a gauge to LevelR when Source is not 0; without this key the right
    // tray gauge would show the left channel.
    Settings->WriteInteger(u"TrayRC", u"Source", 1);

    ConvertMenuImages();

    const std::unique_ptr<TZOLStringList> Keys(TZOLStringList::Create());
    Settings->ReadKeys(u"CustomObjects", Keys.get());
    for (Integer I = 0; I < Keys->Count(); ++I) {
        const UnicodeString Key = Keys->GetString(I);
        const UnicodeString Value = Settings->ReadString(u"CustomObjects", Key, u"");
        const size_t Separator = Value.find(u';');
        if (Separator == UnicodeString::npos || !zoCompareTokens(UnicodeStringView(Value).substr(0, Separator), u"ClassTextLabel"))
            continue;
        // For "ClassTextLabel;2;x" the separators are at 14 and 16, so one character, "2", is
        // taken. Without a second separator the count becomes huge and substr stops at the end of
        // the text.
        const UnicodeString Index = Value.substr(Separator + 1, Value.find(u';', Separator + 1) - Separator - 1);
        Settings->WriteString(Key, u"Template", TemplateOf(StrToIntDef(Index, 0)));
    }

    const auto CopyKey = [Settings](UnicodeStringView ASection, UnicodeStringView AKey, UnicodeStringView AFromSection,
                                    UnicodeStringView AFromKey) {
        // A missing source key is read as empty text, and that is written to the target too.
        Settings->WriteString(ASection, AKey, Settings->ReadString(AFromSection, AFromKey, u""));
    };
    CopyKey(u"TabCtrl", u"PlayingTab", u"TabCtrl", u"ActiveTab");
    CopyKey(u"TrayCtrl", u"Indent", u"Widths", u"TrayCtrlIndent");
    CopyKey(u"Playlist", u"SABK", u"Playlist", u"SBK");
    CopyKey(u"Playlist", u"SelAct", u"Playlist", u"Sel");
    CopyKey(u"Playlist", u"SelActHdr", u"Playlist", u"SelHdr");
    Settings->WriteInteger(u"PlaylistRating", u"SkinFrames", 4);
    Settings->WriteInteger(u"MultiDisplay", u"SkinFrames", 1);
    // Deleted only now, because TrayCtrl's Indent was copied from it above.
    Settings->DeleteKey(u"Widths", u"TrayCtrlIndent");
    const std::unique_ptr<TZOLDib> TopDock(Skin()->Resources()->LoadBitmap(u"PlsTopDock"));
    if (!TopDock->Empty())
        for (const UnicodeStringView Button : {u"PlsClose", u"PlsMenu"})
            Settings->WriteRect(Button, u"ParentBounds", TopDock->GetClientRect());

    for (const auto& [Name, Template] : {std::pair{u"iTitle", u"%T"}, std::pair{u"iArtist", u"%R"},
                                         std::pair{u"iAlbum", u"%A"}, std::pair{u"iGenre", u"%G"}}) {
        if (!Settings->ReadRect(Name, u"Bounds").IsEmpty()) {
            // GetControlInfo follows this entry to the ClassTextLabel row, which makes the object
            // a TextDisplay. Labels with empty bounds lose their section instead, so the loop
            // below no longer meets them.
            Settings->WriteString(u"CustomObjects", Name, u"ClassTextLabel");
            Settings->WriteString(Name, u"Template", Template);
        } else
            Settings->DeleteSection(Name);
    }
    for (Integer I = 0; I < Settings->GetSectionCount(); ++I) {
        const UnicodeString Section = Settings->GetSectionName(I);
        if (Settings->ExistsKey(Section, u"Bounds")) BoundsToPlace(Section);
    }

    // Without an "off" picture the switches' upper half stays transparent.
    const bool HasOn = !std::unique_ptr<TZOLDib>(Skin()->Resources()->LoadBitmap(u"Playlist_on"))->Empty();
    // The second attempt runs only if the first one fails and there is an "on" picture. If neither
    // succeeds, both sections stay as they are.
    if (StackBitmaps(u"Playlist_off", u"Playlist_on", u"PlaylistSwitches", true) ||
        (HasOn && StackBitmaps(u"Playlist_off", u"Playlist_on", u"PlaylistSwitches", false))) {
        Settings->DeleteSection(u"Playlist_off");
        // The "on" section's settings move to the name of the stacked picture, which must happen
        // before MakeTwoFrameVertical is called with that name.
        Settings->RenameSection(u"Playlist_on", u"PlaylistSwitches");
        MakeTwoFrameVertical(u"PlaylistSwitches");
    }
    DrawExpandButtons();
    Skin()->Files()->AddFromResource(u"TrayIcons", sfkBitmap, u"DEFAULT-TRAY-ICONS", u"JUXP");

    if (StackBitmaps(u"CustomTab", u"ActiveTab", u"TabCtrlTab", false)) {
        Settings->DeleteSection(u"CustomTab");
        Settings->RenameSection(u"ActiveTab", u"TabCtrlTab");
        MakeTwoFrameVertical(u"TabCtrlTab");
    }
    // The names are copied first, so changes to the settings in the next loop cannot shift the
    // walk.
    std::vector<UnicodeString> Sections;
    for (Integer I = 0; I < Settings->GetSectionCount(); ++I)
        Sections.push_back(Settings->GetSectionName(I));
    // For a section "PlayBtn" this stacks PlayBtn and PlayBtn_sel and stores the result as
    // PlayBtn.
    for (const UnicodeString& Section : Sections)
        if (StackBitmaps(Section, Section + u"_sel", Section, true)) MakeTwoFrameVertical(Section);
}

// A menu image list whose first frame shows nothing is dropped; another keeps that frame only, opaque
// as it was drawn.
void TVOZSkinFormatJUXPv3Converter::ConvertMenuImages()
{
    TVOZSkinFile* File;
    if (!Skin()->Files()->Find(u"ImgList", sfkBitmap, File)) return;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    File->ReadData([&](TStream* AStream) { Image->LoadFromStream(AStream); });
    Image->SetPremultiplied(false);
    bool Transparent = true;
    // Stops at the first pixel with any alpha. Only the first frame is scanned, but rows are a
    // whole image width apart, hence the stride of Width().
    for (Integer Y = 0; Y < Image->GetFrameHeight() && Transparent; ++Y)
        for (Integer X = 0; X < Image->GetFrameWidth() && Transparent; ++X)
            Transparent = Image->Pixels()[Y * Image->Width() + X].A == 0;
    if (Transparent) {
        Skin()->Files()->Remove(File);
        return;
    }
    const std::unique_ptr<TZOLDib> Drawn(TZOLDib::Create(Image->Width(), Image->Height()));
    Image->Draw(Drawn->GetCanvas(), Drawn->GetClientRect(), 0, 255);
    Drawn->Unpremultiply();
    Skin()->Resources()->SaveBitmap(u"ImgList", Drawn.get());
}

// A plus and a minus in the colour of the playlist's header font, each in an outlined cell.
void TVOZSkinFormatJUXPv3Converter::DrawExpandButtons()
{
    UnicodeString Name;
    Integer Color = Integer(clWindowText);
    Integer Height = 0;
    TFontStyles Style;
    Config()->ReadFont(u"Playlist", u"Header", Name, Color, Height, Style);
    // The colour may be a system colour, like the clWindowText set above, so it is resolved to
    // real RGB before its bytes are split.
    const Integer RGB = ColorToRGB(TColor(Color));
    // TColor keeps red in the low byte and the pixel starts with blue: 0x0000FF, pure red, becomes
    // {0, 0, 255, 255}.
    const TZOLPixel32 Pixel{Byte(RGB >> 16), Byte(RGB >> 8), Byte(RGB), 255};

    // Two cells of 13 by 13 pixels side by side, the plus in the left one.
    const std::unique_ptr<TZOLDib> Buttons(TZOLDib::Create(26, 13));
    for (const auto& [Cell, Plus] : {std::pair{TRect{1, 1, 12, 12}, true}, std::pair{TRect{14, 1, 25, 12}, false}}) {
        // For the first cell R is {2, 2, 11, 11}, the 9 by 9 outline, and R2 below is {4, 4, 9,
        // 9}, the 5 by 5 sign.
        const TRect R{Cell.Left + 1, Cell.Top + 1, Cell.Right - 1, Cell.Bottom - 1};
        FillRect(Buttons.get(), {R.Left, R.Top, R.Right, R.Top + 1}, Pixel);
        FillRect(Buttons.get(), {R.Left, R.Bottom - 1, R.Right, R.Bottom}, Pixel);
        FillRect(Buttons.get(), {R.Left, R.Top, R.Left + 1, R.Bottom}, Pixel);
        FillRect(Buttons.get(), {R.Right - 1, R.Top, R.Right, R.Bottom}, Pixel);
        const TRect R2{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
        // The middle row: (4 + 9 - 1) / 2 = 6. The subtraction is needed because the bottom edge
        // is exclusive.
        const Integer Row = (R2.Top + R2.Bottom - 1) / 2;
        FillRect(Buttons.get(), {R2.Left, Row, R2.Right, Row + 1}, Pixel);
        if (Plus) {
            const Integer Column = (R2.Left + R2.Right - 1) / 2;
            FillRect(Buttons.get(), {Column, R2.Top, Column + 1, R2.Bottom}, Pixel);
        }
    }
    Skin()->Resources()->SaveBitmap(u"PlaylistExpandButtons", Buttons.get());
    Config()->WriteInteger(u"PlaylistExpandButtons", u"SkinFrames", 2);
}
