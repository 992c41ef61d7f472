// The settings upgrades of the legacy converters from 3.00 to 3.05, and the helpers the older steps share.

#include "VOZ.Skins.v300.h"

#include "VOZ.Skins.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.Parsers.h"

#include "RTL.Resources.h"

#include <algorithm>
#include <memory>

namespace {

using enum TVOZSkinFileKind;

bool Same(UnicodeStringView A, UnicodeStringView B)
{
    return zoCompareTokens(A, B);
}

// Anchors as the settings store them: four 0/1 flags for the left, top, right and bottom edges.
TRect Anchors(bool ALeft, bool ATop, bool ARight, bool ABottom)
{
    return {Integer(ALeft), Integer(ATop), Integer(ARight), Integer(ABottom)};
}

// Differences of 32-bit coordinates can exceed 32 bits, so they are computed as Int64 and clamped
// here. From -2,000,000,000 to 2,000,000,000 the width is 4,000,000,000, which is stored as
// 2,147,483,647 instead of wrapping to a negative number.
Integer Saturated(Int64 AValue)
{
    return Integer(std::clamp<Int64>(AValue, INT32_MIN, INT32_MAX));
}

Integer WidthOf(const TRect& ARect)
{
    return Saturated(Int64(ARect.Right) - ARect.Left);
}

Integer HeightOf(const TRect& ARect)
{
    return Saturated(Int64(ARect.Bottom) - ARect.Top);
}

// A DIB of the image's pixels, straight alpha.
std::unique_ptr<TZOLDib> DibOf(const TZOLPixel32* APixels, Integer AWidth, Integer AHeight, Integer AStride)
{
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(AWidth, AHeight));
    for (Integer Y = 0; Y < AHeight; ++Y)
        std::copy_n(APixels + Int64(Y) * AStride, AWidth, Dib->Colors() + Int64(Y) * AWidth);
    return Dib;
}

// The drop wheel's buttons: their place in the program's sheet and on the wheel.
struct TDropWheelButton
{
    UnicodeStringView Name;
    TRect Source;
    TPoint Position;
};
constexpr TDropWheelButton DropWheelButtons[] = {
    {u"DropWheel_TOP", {0, 0, 300, 30}, {21, 6}},     {u"DropWheel_RND", {0, 121, 120, 196}, {6, 21}},
    {u"DropWheel_CUR", {120, 121, 240, 196}, {81, 21}}, {u"DropWheel_BTM", {0, 30, 300, 60}, {21, 81}},
    {u"DropWheel_OK", {0, 60, 244, 121}, {28, 28}}};

// The running lines' fade from the edges inward.
constexpr Byte FadeAlphas[] = {230, 204, 178, 153, 127, 102, 76, 51, 25, 0};

} // namespace

// ---- Helpers ----

bool TVOZSkinFormatJUX3v2Converter::StackBitmaps(UnicodeStringView AUpper, UnicodeStringView ALower,
                                                 const UnicodeString& ATarget, bool ABoth)
{
    const std::unique_ptr<TZOLDib> Upper(Skin()->Resources()->LoadBitmap(AUpper));
    const std::unique_ptr<TZOLDib> Lower(Skin()->Resources()->LoadBitmap(ALower));
    // With ABoth both bitmaps must exist, otherwise one is enough and the other half gets no
    // picture. On false nothing in the skin has changed.
    if (ABoth ? Upper->Empty() || Lower->Empty() : Upper->Empty() && Lower->Empty()) return false;
    // Both halves take the size of the upper bitmap, or that of the lower one when there is no
    // upper.
    const TSize Size = Upper->Empty() ? Lower->Size() : Upper->Size();
    if (Int64(Size.cy) * 2 > INT32_MAX) return false;
    const std::unique_ptr<TZOLDib> Stacked(TZOLDib::Create(Size.cx, Size.cy * 2));
    Stacked->CopyRect({0, 0, Size.cx, Size.cy}, Upper.get(), Upper->GetClientRect());
    Stacked->CopyRect({0, Size.cy, Size.cx, Size.cy * 2}, Lower.get(), Lower->GetClientRect());
    // The sources are deleted before the result is saved, so ATarget may be the name of one of
    // them without the new bitmap being deleted again.
    Skin()->Files()->Delete(AUpper, sfkBitmap);
    Skin()->Files()->Delete(ALower, sfkBitmap);
    Skin()->Resources()->SaveBitmap(ATarget, Stacked.get());
    return true;
}

void TVOZSkinFormatJUX3v2Converter::MakeTwoFrameVertical(UnicodeStringView AName)
{
    // A section that already has a SkinLayout keeps its own layout and frame count. Both keys are
    // written together or not at all.
    if (FConfig->ExistsKey(AName, u"SkinLayout")) return;
    FConfig->WriteInteger(AName, u"SkinLayout", 1);
    FConfig->WriteInteger(AName, u"SkinFrames", 2);
}

void TVOZSkinFormatJUX3v2Converter::BoundsToPlace(UnicodeStringView ASection)
{
    const Integer Align = FConfig->ReadInteger(ASection, u"align", 0);
    const TRect Bounds = FConfig->ReadRect(ASection, u"Bounds");
    const TRect Parent = FConfig->ReadRect(ASection, u"ParentBounds");
    // Here 2 stretches between left and right and 3 anchors the top alone. PlaceAlign in
    // Upgrade302 uses these two numbers the other way round, so the mappings cannot be shared.
    const TRect Flags = Align == 1   ? Anchors(false, true, true, false)
                        : Align == 2 ? Anchors(true, true, true, false)
                        : Align == 3 ? Anchors(false, true, false, false)
                                     : Anchors(true, true, false, false);
    FConfig->WriteRect(ASection, u"PlaceAnchors", Flags);
    // The right and bottom margins are the distances to the parent's far edges. Bounds 10, 5, 110,
    // 25 in a parent of 300 by 40 give margins 10, 5, 190, 15, a width of 100 and a height of 20.
    FConfig->WriteRect(ASection, u"PlaceMargins",
                       {Bounds.Left, Bounds.Top, Saturated(Int64(WidthOf(Parent)) - Bounds.Right),
                        Saturated(Int64(HeightOf(Parent)) - Bounds.Bottom)});
    FConfig->WriteInteger(ASection, u"PlaceHeight", HeightOf(Bounds));
    FConfig->WriteInteger(ASection, u"PlaceWidth", WidthOf(Bounds));
    // The old keys go last, once all values derived from them are written.
    FConfig->DeleteKey(ASection, u"Bounds");
    FConfig->DeleteKey(ASection, u"ParentBounds");
    FConfig->DeleteKey(ASection, u"align");
}

// ---- Steps ----

void TVOZSkinFormatJUX3v2Converter::UpgradeConfig()
{
    Upgrade305();
}

void TVOZSkinFormatJUX3v2Converter::Upgrade305()
{
    // EqFrame is also the name under which NormalizeFlatLayouts saves its equalizer pane, so this
    // step has to come after Upgrade300.
    Skin()->Files()->Rename(u"EqFrame", u"EqualizerFrame", sfkXML);
    FConfig->RenameSection(u"MainFrame", u"OVIXMainForm");
}

void TVOZSkinFormatJUX3v2Converter::Upgrade303()
{
    // This button is not among the five that ConvertDropWheel places, so it gets its parent here.
    FConfig->WriteString(u"Parents", u"DropWheel_Cancel", u"DropWheel");
    FConfig->WriteInteger(u"TabCtrlTab", u"SkinHitTestMask", 0);
}

// Placements by alignment and bounds become anchors and sizes.
void TVOZSkinFormatJUX3v2Converter::Upgrade302()
{
    // Each pass writes to and deletes from the current section alone and adds no section, so the
    // running index stays valid.
    for (Integer I = 0; I < FConfig->GetSectionCount(); ++I) {
        const UnicodeString Section = FConfig->GetSectionName(I);
        if (FConfig->ExistsKey(Section, u"PlaceAlign")) {
            // An alignment of 1 anchors top and right, 2 the top alone, 3 left, top and right, and
            // any other value left and top.
            const Integer Align = FConfig->ReadInteger(Section, u"PlaceAlign", 0);
            const TRect Flags = Align == 1   ? Anchors(false, true, true, false)
                                : Align == 2 ? Anchors(false, true, false, false)
                                : Align == 3 ? Anchors(true, true, true, false)
                                             : Anchors(true, true, false, false);
            FConfig->WriteRect(Section, u"PlaceAnchors", Flags);
            FConfig->DeleteKey(Section, u"PlaceAlign");
        }
        if (FConfig->ExistsKey(Section, u"PlaceBounds")) {
            // Just the size survives, and the position in the bounds is dropped. ConvertDropWheel
            // therefore stores the position in PlaceMargins as well: its DropWheel_TOP bounds 21,
            // 6, 96, 36 become width 75 and height 30 here.
            const TRect Bounds = FConfig->ReadRect(Section, u"PlaceBounds");
            FConfig->WriteInteger(Section, u"PlaceHeight", HeightOf(Bounds));
            FConfig->WriteInteger(Section, u"PlaceWidth", WidthOf(Bounds));
            FConfig->DeleteKey(Section, u"PlaceBounds");
        }
    }
}

// The order inside this step matters: parents are completed and renamed first, then the flat
// layouts are split, and last the bitmaps and sections take the pane names those layouts use. The
// fade comes at the end and works on the finished settings.
void TVOZSkinFormatJUX3v2Converter::Upgrade300()
{
    static constexpr std::pair<UnicodeStringView, UnicodeStringView> CustomObjects[] = {
        {u"SeekBar", u"ClassSeekBar"},        {u"TraySeek", u"ClassSeekBar"},     {u"Time", u"ClassNumLabel;4"},
        {u"TrayTime", u"ClassNumLabel;4"},    {u"BRINFO", u"ClassNumLabel;5"},    {u"TrayKBPS", u"ClassNumLabel;5"},
        {u"SRINFO", u"ClassNumLabel;6"},      {u"TrayKHZ", u"ClassNumLabel;6"},   {u"PlayerMode", u"ClassNumLabel;2"},
        {u"TrayStatus", u"ClassNumLabel;2"},  {u"TraySleepTime", u"ClassNumLabel;1"}};
    for (const auto& [Name, Class] : CustomObjects)
        FConfig->WriteString(u"CustomObjects", Name, Class);
    static constexpr std::pair<UnicodeStringView, UnicodeStringView> Clones[] = {
        {u"TrayOpt", u"OVIXOptions"}, {u"Balance", u"BalanceSlider"}, {u"TrayNext", u"NextBtn"},
        {u"TrayOpen", u"OpenBtn"},    {u"TrayPause", u"PauseBtn"},    {u"TrayPlay", u"PlayBtn"},
        {u"TrayPrev", u"PrevBtn"},    {u"TrayRep", u"Repeat_"},       {u"TrayRnd", u"Shuffle"},
        {u"TraySleepBtn", u"SleepBtn"}, {u"Speed", u"SpeedSlider"},   {u"TrayStop", u"StopBtn"},
        {u"TrayVol", u"VolumeBar"}};
    for (const auto& [Name, Original] : Clones)
        FConfig->WriteString(u"Clones", Name, Original);

    ConvertDropWheel();

    // These are defaults: a parent the skin already names is kept. The parents of PlsClose and
    // PlsMenu below are overwritten in any case.
    for (const auto& [Name, Parent] : {std::pair{u"OVIXEQDisplay", u"EQ"}, std::pair{u"MultiDisplay", u"Main"},
                                       std::pair{u"InfoBar", u"Main"}, std::pair{u"TrayRS", u"TCINFO"}})
        if (!FConfig->ExistsKey(u"Parents", Name)) FConfig->WriteString(u"Parents", Name, Parent);
    FConfig->RenameKey(u"Parents", u"Cfg", u"DspCfg");
    FConfig->WriteString(u"Parents", u"PlsClose", u"PlsTopDock");
    FConfig->WriteString(u"Parents", u"PlsMenu", u"PlsTopDock");
    // The keys are copied to a list first, so entries can be deleted from the section during the
    // walk.
    const std::unique_ptr<TZOLStringList> Keys(TZOLStringList::Create());
    FConfig->ReadKeys(u"Parents", Keys.get());
    for (Integer I = Keys->Count() - 1; I >= 0; --I) {
        const UnicodeString Key = Keys->GetString(I);
        const UnicodeString Parent = FConfig->ReadString(u"Parents", Key, u"");
        if (Same(Parent, u"Top"))
            FConfig->WriteString(u"Parents", Key, u"TopPanel");
        else if (Same(Parent, u"BTM"))
            FConfig->WriteString(u"Parents", Key, u"BottomPanel");
        else if (Same(Parent, u"QFIClient"))
            FConfig->WriteString(u"Parents", Key, u"QFI");
        else if (Same(Parent, u"OVIXSEMainDesktopFrame")) {
            // A control on this frame is dropped entirely: its own section goes together with its
            // parent entry.
            FConfig->DeleteSection(Key);
            FConfig->DeleteKey(u"Parents", Key);
        }
    }

    NormalizeFlatLayouts();

    static constexpr std::pair<UnicodeStringView, UnicodeStringView> Templates[] = {
        {u"QFIAlbum", u"%A"},    {u"QFIArtist", u"%R"},  {u"QFIDuration", u"%L"}, {u"QFIFileInfo", u"%H, %B, %C, %S"},
        {u"QFIFileName", u"%F"}, {u"QFIGenre", u"%G"},   {u"QFITitle", u"%T"},    {u"QFIYear", u"%Y"}};
    for (const auto& [Name, Template] : Templates) {
        FConfig->WriteString(Name, u"Template", Template);
        FConfig->WriteString(u"Parents", Name, u"QFI");
    }
    for (const UnicodeStringView Name : {u"QFICover", u"QFIRating", u"QFIClose", u"QFICopyFile", u"QFIEditTags",
                                         u"QFICopyFileInfo"})
        FConfig->WriteString(u"Parents", Name, u"QFI");

    static constexpr std::pair<UnicodeStringView, UnicodeStringView> Renames[] = {
        {u"TrayInfo", u"TCINFO"}, {u"TrayCtrl", u"TCCTRL"}, {u"BottomDock", u"MainDock"},
        {u"MainEquaFrame", u"EQ"}, {u"QFIClient", u"QFI"},  {u"CFG", u"DSPCfg"}};
    // The bitmap and the settings section of a pane share one name, so both are renamed together.
    // The new names are those the layouts refer to as textures and parents.
    for (const auto& [Old, New] : Renames) {
        Skin()->Files()->Rename(Old, UnicodeString(New), sfkBitmap);
        FConfig->RenameSection(Old, UnicodeString(New));
    }
    // Written after the renames, when the former BottomDock settings stand under MainDock, so
    // these values apply to the renamed section.
    FConfig->WriteInteger(u"MainDock", u"SkinLayout", 1);
    FConfig->WriteInteger(u"MainDock", u"SkinFrames", 2);

    for (const UnicodeStringView Line : {u"InfoBar", u"TrayRS"})
        FadeRunningLine(UnicodeString(Line));
}

// The program's drop wheel: its background, and the five buttons cut from the program's sheet.
void TVOZSkinFormatJUX3v2Converter::ConvertDropWheel()
{
    const std::unique_ptr<TZOLSkinImage> Wheel(TZOLSkinImage::Create());
    Wheel->LoadFromResource(u"DEFAULT-DROP-WHEEL-BK", u"JUXP");
    // DibOf copies pixels as they are and its DIB holds straight alpha, so the image must be
    // switched before Pixels() is read. The same holds for the sheet below.
    Wheel->SetPremultiplied(false);
    Skin()->Resources()->SaveBitmap(u"DropWheel",
                                    DibOf(Wheel->Pixels(), Wheel->Width(), Wheel->Height(), Wheel->Width()).get());
    FConfig->WriteInteger(u"DropWheel", u"SkinFrames", 1);
    const std::unique_ptr<TZOLSkinImage> Sheet(TZOLSkinImage::Create());
    Sheet->LoadFromResource(u"DEFAULT-DROP-WHEEL", u"JUXP");
    Sheet->SetPremultiplied(false);
    const TRect SheetRect{0, 0, Sheet->Width(), Sheet->Height()};
    for (const auto& [Name, Source, Position] : DropWheelButtons) {
        // Limits the cut to the sheet, so DibOf never reads past its pixels. A button wholly
        // outside the sheet is skipped, settings included.
        const TRect Cut = TRect::Intersect(Source, SheetRect);
        if (Cut.IsEmpty()) continue;
        // The start is the cut's first pixel in the sheet, and the sheet's width is the stride.
        // For DropWheel_CUR in a sheet 300 pixels wide that is 121 * 300 + 120 = 36420.
        const std::unique_ptr<TZOLDib> Button = DibOf(Sheet->Pixels() + Cut.Top * Sheet->Width() + Cut.Left,
                                                      WidthOf(Cut), HeightOf(Cut), Sheet->Width());
        for (Integer I = 0; I < Button->Width() * Button->Height(); ++I) {
            TZOLPixel32& Pixel = Button->Colors()[I];
            // Pure magenta marks the transparent parts of the sheet. It becomes a zero pixel,
            // whatever alpha it had.
            if (Pixel.R == 255 && Pixel.G == 0 && Pixel.B == 255) Pixel = {};
        }
        const UnicodeString Section(Name);
        FConfig->WriteInteger(Section, u"PlaceAlign", 0);
        // Written in the old form of alignment and bounds, which Upgrade302 then turns into
        // anchors and sizes like those of any other section. The size comes from the table and not
        // from the cut.
        FConfig->WriteRect(Section, u"PlaceBounds",
                           {Position.X, Position.Y, Position.X + WidthOf(Source) / 4, Position.Y + HeightOf(Source)});
        FConfig->WriteRect(Section, u"PlaceMargins", {Position.X, Position.Y, 0, 0});
        FConfig->WriteString(u"Parents", Section, u"DropWheel");
        FConfig->WriteInteger(Section, u"SkinFrames", 4);
        Skin()->Resources()->SaveBitmap(Section, Button.get());
    }
}

// A running line wider than 20 pixels gets a second frame below its first: the same pixels fading out
// over ten columns at either edge, transparent between.
void TVOZSkinFormatJUX3v2Converter::FadeRunningLine(const UnicodeString& AName)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    // A skin without this bitmap keeps its settings unchanged, as the two keys are written at the
    // end.
    if (!LoadLegacyBitmapImage(AName, Image.get(), 1)) return;
    Image->SetPremultiplied(false);
    const Integer Width = Image->GetFrameWidth();
    const Integer Height = Image->GetFrameHeight();
    // At 20 pixels or less the two fades of ten columns would leave nothing between them. The last
    // test keeps the doubled height within 32 bits.
    if (Width <= 20 || Height <= 0 || Int64(Height) * 2 > INT32_MAX) return;
    const std::unique_ptr<TZOLDib> Frame(TZOLDib::Create(Width, Height));
    Image->Draw(Frame->GetCanvas(), {0, 0, Width, Height}, 0, 255);
    // Drawing leaves premultiplied colours in the frame. They are turned back because the fade
    // puts a new alpha on the plain colour.
    Frame->Unpremultiply();
    const std::unique_ptr<TZOLDib> Lines(TZOLDib::Create(Width, Height * 2));
    for (Integer Y = 0; Y < Height; ++Y)
        for (Integer X = 0; X < Width; ++X) {
            const TZOLPixel32 Pixel = Frame->Colors()[Y * Width + X];
            Lines->Colors()[Y * Width + X] = Pixel;
            // The distance to the nearer side, counted from 0. At a width of 100, columns 0 and 99
            // get alpha 230, columns 4 and 95 get 127, and column 50 lies beyond the table and
            // stays as created.
            const Integer Edge = std::min(X, Width - 1 - X);
            TZOLPixel32& Faded = Lines->Colors()[(Height + Y) * Width + X];
            // The table's alpha replaces the pixel's own instead of scaling it, so a pixel that
            // was transparent in the first frame also takes part in the fade.
            if (Edge < Integer(std::size(FadeAlphas)) && FadeAlphas[Edge] > 0)
                Faded = {Pixel.B, Pixel.G, Pixel.R, FadeAlphas[Edge]};
        }
    // Describes the bitmap saved next: two frames, one below the other. Settings and bitmap must
    // change together, or the double-height picture would be read as one frame.
    FConfig->WriteInteger(AName, u"SkinLayout", 1);
    FConfig->WriteInteger(AName, u"SkinFrames", 2);
    Skin()->Resources()->SaveBitmap(AName, Lines.get());
}

// ---- The older converters ----

void TVOZSkinFormatJUX3v1Converter::UpgradeConfig()
{
    inherited::UpgradeConfig();
    ConvertBitmaps();
}

// The own step comes before the inherited one, so that each later step finds the settings in the
// form it expects.
void TVOZSkinFormatJUXPv33Converter::UpgradeConfig()
{
    Upgrade303();
    inherited::UpgradeConfig();
}

void TVOZSkinFormatJUXPv32Converter::UpgradeConfig()
{
    Upgrade302();
    inherited::UpgradeConfig();
}

// Upgrade300 must come before the inherited steps, because ConvertDropWheel writes PlaceAlign and
// PlaceBounds for Upgrade302 to convert.
void TVOZSkinFormatJUXPv30Converter::UpgradeConfig()
{
    Upgrade300();
    inherited::UpgradeConfig();
}
