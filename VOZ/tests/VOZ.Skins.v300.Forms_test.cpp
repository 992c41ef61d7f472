/*
 * Converts legacy skins and checks the forms with their placement, the menu and hint styles, the
 * pictures and the playlist pane. A skin is created with its settings, then gets the images,
 * bitmaps and layouts a case needs, and only then goes through Convert, which rewrites it in
 * place. Small readers return the text of a schema node or a stored image for comparison. The
 * picture tests give a converter its settings directly and run a single step of the conversion.
 */
#include "VOZ.Skins.v300.h"

#include "TestPng.h"
#include "VOZ.Skins.h"
#include "VOZTestLegacySkins.h"
#include "VOZTestSchemas.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using enum TVOZSkinFileKind;
using namespace VOZTestLegacy;

// Each pixel records where it came from: green holds the row and red the column, both modulo 256,
// with a fixed blue and full alpha. After a cut, the colour therefore still tells which source
// pixel is left.
void AddImage(TVOZSkin* ASkin, const UnicodeString& AName, Integer AWidth, Integer AHeight)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AWidth, AHeight);
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            Image->Pixels()[Y * AWidth + X] = {7, Byte(Y), Byte(X), 255};
    ASkin->Resources()->SaveImage(AName, Image.get());
}

// Loads a copy of a stored image. Premultiplication is switched off so that the colours can be
// compared with the plain values AddImage wrote.
std::unique_ptr<TZOLSkinImage> ImageOf(TVOZSkin* ASkin, UnicodeStringView AName)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    ASkin->Resources()->LoadImage(AName, Image.get());
    Image->SetPremultiplied(false);
    return Image;
}

// Returns the skin before conversion, so that a test can still add pictures and layouts, which
// have to be in place when Convert runs.
std::unique_ptr<TVOZSkin> SkinWith(std::u16string_view ASettings)
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = 305;
    AddText(Skin.get(), u"Main.ini", sfkNone, Settings(ASettings));
    return Skin;
}

// The skin stays with the caller and is changed in place; the converter lives only for this call.
void Convert(TVOZSkin* ASkin)
{
    const std::unique_ptr<TVOZSkinConverter> Converter(TVOZSkinFormatJUX3v2Converter::Create(ASkin));
    Converter->Convert();
}

std::string Forms(TVOZSkin* ASkin)
{
    return At(ASkin, {u"skin", u"forms"});
}

std::string Menu(TVOZSkin* ASkin)
{
    return At(ASkin, {u"skin", u"properties", u"menu"});
}

} // namespace

TEST(LegacyForms, FormsInTheirOrderWithOrWithoutAllInOneMode)
{
    // MagnetRectOffsets is set for the main form alone, so the other forms named at the start of
    // the text show that they stay without properties.
    const std::unique_ptr<TVOZSkin> Separate = SkinWith(u"[OVIXMainForm]\r\nMagnetRectOffsets=1,2,3,4\r\n");
    Convert(Separate.get());
    const std::string Text = Forms(Separate.get());
    // Matching at position 0 fixes the order from the first form on. The playlist and equalizer
    // frames name OVIXMainForm as their master, while QFI and DropWheel stand alone.
    EXPECT_EQ(Text.find(R"(<forms><form name="OVIXMainForm"><properties><property name="MagnetRectOffsets" value="1,2,3,4"/>)"
                        R"(</properties></form><form name="QFI"><properties/></form><form name="DropWheel"><properties/>)"
                        R"(</form><form master="OVIXMainForm" name="PlaylistFrame"><properties/></form>)"
                        R"(<form master="OVIXMainForm" name="EqualizerFrame">)"),
              0u)
        << Text;
    EXPECT_NE(Text.find(R"(<form name="TrayControl"><properties/></form><form master="TrayControl" name="TrayControlFlow">)"),
              std::string::npos);

    const std::unique_ptr<TVOZSkin> AllInOne = SkinWith(u"[FILE]\r\nAllInOneMode=1\r\n");
    Convert(AllInOne.get());
    const std::string Joined = Forms(AllInOne.get());
    EXPECT_EQ(Joined.find("PlaylistFrame"), std::string::npos);
    EXPECT_EQ(Joined.find("EqualizerFrame"), std::string::npos);
    // With the playlist and equalizer frames left out, TrayControl follows DropWheel directly.
    EXPECT_NE(Joined.find(R"(<form name="DropWheel"><properties/></form><form name="TrayControl">)"), std::string::npos);
    // The floating arrows come from the program.
    EXPECT_EQ(ImageOf(AllInOne.get(), u"FloatArrow")->FrameCount(), 4);
    EXPECT_EQ(ImageOf(AllInOne.get(), u"FloatArrowVert")->FrameCount(), 4);
}

TEST(LegacyForms, EqualizerPlacementFollowsItsExtends)
{
    // The first two rows differ only in the second value of Extends: -30 gives placement 1 and -1
    // gives placement 2. In the second row the outer values 5 and 7 appear swapped in the margins,
    // as 7,0,5,0. Without the section the placement is 2 with zero margins.
    const struct
    {
        const char16_t* Extends;
        const char* Placement;
    } Cases[] = {
        {u"[EquaForm]\r\nExtends=5,-30,7,0\r\n", R"(<property name="Placement" value="1" margins="0,75,0,0"/>)"},
        {u"[EquaForm]\r\nExtends=5,-1,7,0\r\n", R"(<property name="Placement" value="2" margins="7,0,5,0"/>)"},
        {u"", R"(<property name="Placement" value="2" margins="0,0,0,0"/>)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Extends));
        const std::unique_ptr<TVOZSkin> Skin = SkinWith(Case.Extends);
        // The pictures and the layout margins are the same in each case, so a different placement
        // can only come from Extends.
        AddImage(Skin.get(), u"EQ", 10, 100);
        AddImage(Skin.get(), u"MainClient", 10, 80);
        AddImage(Skin.get(), u"MainDock", 10, 21);
        AddText(Skin.get(), u"EqualizerFrame", sfkXML,
                R"(<layout><item class="TOVIXLayoutContainerItem" name="eq" AlignMargins="0,2,0,3"/></layout>)");
        Convert(Skin.get());
        const std::string Text = Forms(Skin.get());
        EXPECT_NE(Text.find(std::string(R"(<form master="OVIXMainForm" name="EqualizerFrame"><properties>)") +
                            Case.Placement),
                  std::string::npos)
            << Text;
    }
}

TEST(LegacyForms, TrayFlowSitsInsideTheTrayOffsets)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinWith(u"[TrayControl]\r\nMagnetRectOffsets=0,10,0,12\r\n");
    Convert(Skin.get());
    // The vertical margins are each two less than the tray's offsets: 10 becomes 8 and 12 becomes
    // 10. The horizontal offsets are 0 and stay 0, so they don't become negative.
    EXPECT_NE(Forms(Skin.get()).find(R"(name="TrayControlFlow"><properties><property name="Placement" value="1" )"
                                     R"(margins="0,8,0,10"/>)"),
              std::string::npos);
}

TEST(LegacyForms, MenuStyleFromTheFonts)
{
    // A font is written as name, colour, size and style. The selected font takes Tahoma and 11
    // from MenuFont and replaces the colour with 255 and the style with 3, which gives
    // Tahoma,255,11,3. For the disabled font only a style is given, so its colour becomes 0 and
    // not the 5 of MenuFont.
    const std::unique_ptr<TVOZSkin> Skin =
        SkinWith(u"[Fonts]\r\nMenuFont=Tahoma,5,11,0\r\nMenuFont_Sel=255\r\nMenuFont_SelStyle=3\r\n"
                 u"MenuFont_DisabledStyle=8\r\nBorderColor=7\r\nBMColorContent=8421504\r\nBMColorFont=9\r\n");
    AddBitmap(Skin.get(), u"ImgList", 32, 16);
    Convert(Skin.get());
    // The content colour 8421504 is 128 in each channel and fills both list rows. The selection
    // 7566195 is 115 in each channel, so it is derived from the content colour by darkening it by
    // about a tenth.
    EXPECT_EQ(Menu(Skin.get()),
              R"(<menu><property name="Font" value="Tahoma,5,11,0"/><property name="ColorBorder1" value="7"/>)"
              R"(<property name="ColorBorder2" value="16777215"/><property name="Texture" value="Menu"/>)"
              R"(<property name="FontSelected" value="Tahoma,255,11,3"/>)"
              R"(<property name="FontDisabled" value="Tahoma,0,11,8"/>)"
              R"(<property name="ColorListRow1" value="8421504"/><property name="ColorListRow2" value="8421504"/>)"
              R"(<property name="ColorListText" value="9"/><property name="ColorListSelection" value="7566195"/>)"
              R"(<property name="ColorListSelectionHot" value="7566195"/></menu>)");
    TVOZSkinFile* File;
    // The bitmap added as ImgList has to be found as MenuImages, and it is still a bitmap.
    EXPECT_TRUE(Skin->Files()->Find(u"MenuImages", sfkBitmap, File));

    // Without any content colour the selection is black; without BorderColor the menu bar's colour.
    const std::unique_ptr<TVOZSkin> Plain = SkinWith(u"[Fonts]\r\nHintText=1\r\nInfoBorderColor=2\r\n");
    Convert(Plain.get());
    const std::string Text = Menu(Plain.get());
    EXPECT_NE(Text.find(R"(<property name="ColorListSelection" value="0"/>)"), std::string::npos) << Text;
    // 15790320 is 240 in each channel, so this expectation holds where the system's menu bar has
    // that light grey.
    EXPECT_NE(Text.find(R"(<property name="ColorBorder1" value="15790320"/>)"), std::string::npos) << Text;
    // The hint takes its text and border colours from the same [Fonts] section as the menu.
    EXPECT_EQ(At(Plain.get(), {u"skin", u"properties", u"hint"}),
              R"(<hint><property name="ColorBorder" value="2"/><property name="ColorText" value="1"/></hint>)");
}

TEST(LegacyPictures, TallBordersKeepTheirTop300Rows)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // One border is above the limit of 300 rows and the other exactly on it, to show that the
    // limit itself is still allowed.
    AddImage(Skin.get(), u"PlsLBrdr", 6, 400);
    AddImage(Skin.get(), u"PlsRBrdr", 6, 300);
    const std::unique_ptr<TVOZSkinFormatJUX3v2Converter> Converter(TVOZSkinFormatJUX3v2Converter::Create(Skin.get()));
    // Convert is not run here, so the converter is given its settings by hand, though they are
    // empty.
    Converter->SetConfig(ConfigOf(u""));
    Converter->LimitTextureHeight(u"PlsLBrdr");
    Converter->LimitTextureHeight(u"PlsRBrdr");
    const auto Cut = ImageOf(Skin.get(), u"PlsLBrdr");
    ASSERT_EQ(Cut->Height(), 300);
    ASSERT_EQ(Cut->Width(), 6);
    // Index Y * 6 + 5 is the last column, so red has to be 5. Green proves that rows were cut off
    // and not squeezed: scaled from 400 to 300, row 150 would show a value near 200. For row 299
    // the byte wraps to 43, just as it did when the picture was made.
    for (const Integer Y : {0, 150, 299}) {
        const TZOLPixel32 Pixel = Cut->Pixels()[Y * 6 + 5];
        EXPECT_EQ(Pixel.G, Byte(Y));
        EXPECT_EQ(Pixel.R, 5);
        EXPECT_EQ(Pixel.A, 255);
    }
    EXPECT_EQ(ImageOf(Skin.get(), u"PlsRBrdr")->Height(), 300);
}

TEST(LegacyPictures, BitmapsBecomeImagesWithTheirControlsFrames)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // The bitmaps all have the same size, so different frame counts can only come from the control
    // or its section. A width of 156 divides evenly by 13, 6, 4, 3 and 2.
    for (const char16_t* Name : {u"PlayBtn", u"PlayerMode", u"Time", u"Repeat_", u"Logo", u"Wide", u"ImgList",
                                 u"TrayIcons", u"Menu", u"Preview"})
        AddBitmap(Skin.get(), Name, 156, 24);
    const std::unique_ptr<TVOZSkinFormatJUX3v1Converter> Converter(TVOZSkinFormatJUX3v1Converter::Create(Skin.get()));
    // PlayerMode and Time share the class ClassNumLabel, and the number after it decides the
    // frames: 2 gives three and 4 gives thirteen. Wide states its own count, layout and margins.
    Converter->SetConfig(ConfigOf(u"[CustomObjects]\r\nPlayerMode=ClassNumLabel;2\r\nTime=ClassNumLabel;4\r\n"
                                  u"[Wide]\r\nSkinFrames=2\r\nSkinLayout=1\r\nMargins=1,2,3,4\r\nStretchMode=9\r\n"));
    Converter->ConvertBitmaps();
    const struct
    {
        const char16_t* Name;
        Integer Frames;
    } Cases[] = {{u"PlayBtn", 4}, {u"PlayerMode", 3}, {u"Time", 13}, {u"Repeat_", 6}, {u"Logo", 1}, {u"Wide", 2}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Name));
        TVOZSkinFile* File;
        // The bitmap has to be gone under its name once the image exists. The image is asserted to
        // be there before it is loaded to read its frames.
        EXPECT_FALSE(Skin->Files()->Find(Case.Name, sfkBitmap, File));
        ASSERT_TRUE(Skin->Files()->Find(Case.Name, sfkImage, File));
        EXPECT_EQ(ImageOf(Skin.get(), Case.Name)->FrameCount(), Case.Frames);
    }
    const auto Wide = ImageOf(Skin.get(), u"Wide");
    // SkinLayout=1 stacks the two frames of Wide vertically. StretchMode=9 ends up as isCenter.
    EXPECT_EQ(Wide->Layout(), TZOLSkinImageLayout::ilVertical);
    EXPECT_EQ(Wide->Margins(), (TRect{1, 2, 3, 4}));
    EXPECT_EQ(Wide->StretchMode(), TZOLStretchMode::isCenter);
    // These four names are left out of the conversion and have to remain bitmaps.
    for (const char16_t* Name : {u"ImgList", u"TrayIcons", u"Menu", u"Preview"}) {
        TVOZSkinFile* File;
        EXPECT_TRUE(Skin->Files()->Find(Name, sfkBitmap, File)) << UTF8Encode(Name);
    }
}

TEST(LegacyPlaylist, PlaylistSiteHoldsThePlaylistAndItsScrollBar)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinWith(
        u"[Playlist]\r\nBK=5\r\nSBK=255\r\nSelectionAlpha=128\r\nNrm=Arial,65280,9,0\r\nNrmHdr=Arial,1,9,2\r\n"
        u"[PlaylistScroll_thumb]\r\nContentOffset=1,2,1,2\r\n");
    // The scroll bar's width of 14 comes back twice in the result: as the playlist's right margin,
    // which leaves room for the bar, and as the bar's own width.
    AddImage(Skin.get(), u"PlaylistScroll", 14, 30);
    AddImage(Skin.get(), u"PlaylistScroll_up", 14, 14);
    AddImage(Skin.get(), u"PlaylistWallpaper", 8, 8);
    AddImage(Skin.get(), u"PlsLBrdr", 4, 320);
    // The dock site named Container is where the playlist has to go; it comes out as the item
    // PlaylistSite with the alignment kept.
    AddText(Skin.get(), u"PlaylistFrame", sfkXML,
            R"(<layout><item class="TOVIXLayoutDockSiteItem" name="Container" align="client"/></layout>)");
    Convert(Skin.get());
    const std::string Site = At(Skin.get(), {u"item", u"items", u"item"}, u"PlaylistFrame");
    // The left border picture becomes an item of its own, aligned left, and comes first in the
    // site.
    EXPECT_EQ(Site.find(R"(<item class="Item" name="PlaylistSite"><properties><property name="Alignment" value="laclient"/>)"
                        R"(</properties><items><item class="Texture"><properties>)"
                        R"(<property name="Alignment" value="laLeft"/><property name="name" value="PlsLBrdr"/>)"
                        R"(<property name="Texture" value="PlsLBrdr"/></properties></item>)"),
              0u)
        << Site;
    // SBK=255 is red in the settings' colour order. With SelectionAlpha=128 it becomes 80FF0000 in
    // hexadecimal, which is -2130771968 as a signed number. The focus colour is the green 65280 of
    // Nrm with full alpha: FF00FF00, or -16711936. The header font NrmHdr goes to the first line
    // and Nrm to the second. PlaylistWallpaper is referred to by its new name, PlaylistBackground.
    EXPECT_NE(Site.find(R"(<control link="Playlist"><properties><property name="Resources">)"
                        R"(<property name="ItemBackgroundColor" value="0"/>)"
                        R"(<property name="ItemBackgroundColor2" value="0"/>)"
                        R"(<property name="HeaderBackgroundColor" value="0"/>)"
                        R"(<property name="BackgroundColor" value="5"/>)"
                        R"(<property name="ItemHighlightColorSelected" value="-2130771968"/>)"
                        R"(<property name="FocusRectColor" value="-16711936"/>)"
                        R"(<property name="ItemLine1Font" value="Arial,1,9,2"/>)"
                        R"(<property name="ItemLine2Font" value="Arial,65280,9,0"/>)"
                        R"(<property name="Skin" value="PlaylistBackground"/>)"),
              std::string::npos)
        << Site;
    EXPECT_NE(Site.find(R"(<property name="PlaceInfo" anchors="1,1,1,1" margins="0,0,14,0" Size="0,0"/>)"),
              std::string::npos);
    // The bar is bound to the playlist's Scrolling pin. Its thumb offsets 1,2,1,2 are the
    // ContentOffset of the section [PlaylistScroll_thumb].
    EXPECT_NE(Site.find(R"(<control class="ScrollBar"><properties>)"
                        R"(<property name="PlaceInfo" anchors="0,1,1,1" margins="0,0,0,0" Size="14,0"/>)"
                        R"(<property name="Name" value="PlaylistScrollBar"/><property name="bindings">)"
                        R"(<link Source="Playlist" SourcePin="Scrolling" TargetPin="Action"/></property>)"
                        R"(<property name="Skin" value="PlaylistScroll"/>)"
                        R"(<property name="SkinButtonDown" value="PlaylistScrollButtonDown"/>)"
                        R"(<property name="SkinButtonUp" value="PlaylistScrollButtonUp"/>)"
                        R"(<property name="SkinThumb" value="PlaylistScrollThumb"/>)"
                        R"(<property name="SkinThumbOffsets" value="1,2,1,2"/></properties></control>)"),
              std::string::npos)
        << Site;
    TVOZSkinFile* File;
    // The test adds no picture under the names PlaylistScrollButtonDown or PlaylistMarks, so the
    // conversion has to provide both.
    EXPECT_TRUE(Skin->Files()->Find(u"PlaylistScrollButtonDown", sfkImage, File));
    EXPECT_TRUE(Skin->Files()->Find(u"PlaylistBackground", sfkImage, File));
    EXPECT_TRUE(Skin->Files()->Find(u"PlaylistMarks", sfkImage, File));
    // The limit of 300 rows is also applied during a full conversion: the border was added with
    // 320.
    EXPECT_EQ(ImageOf(Skin.get(), u"PlsLBrdr")->Height(), 300);
}

TEST(LegacyPlaylist, TabsTakeTheirOptionsFromTheTabSection)
{
    // Only the value 1 selects plain left to right sorting. A missing key and the value 7 both
    // give the sorting around the main tab.
    const struct
    {
        const char16_t* Settings;
        const char* Sorting;
    } Cases[] = {{u"", "tctzFromLeftAndRightToMain"},
                 {u"TabsZOrderSorting=1\r\n", "tctzFromLeftToRight"},
                 {u"TabsZOrderSorting=7\r\n", "tctzFromLeftAndRightToMain"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Settings));
        // The row's text is appended directly behind the keys of [TabCtrl], so it lands in that
        // section without a header of its own.
        const std::unique_ptr<TVOZSkin> Skin = SkinWith(
            UnicodeString(u"[TabCtrl]\r\nCustomTab=Arial,255,9,0\r\nActiveTab=Arial,1,9,2\r\n") + Case.Settings);
        // The picture's size of 40 x 22 becomes the minimum size of the site that holds the tabs.
        AddImage(Skin.get(), u"TabCtrl", 40, 22);
        AddText(Skin.get(), u"PlaylistFrame", sfkXML,
                R"(<layout><item class="TOVIXLayoutDockSiteItem" name="TabCtrl" align="top"/></layout>)");
        Convert(Skin.get());
        const std::string Site = At(Skin.get(), {u"item", u"items", u"item"}, u"PlaylistFrame");
        // ActiveTab serves both as the active font and as the font of the active playing tab. The
        // two drag and drop colours are 255, the colour in CustomTab. No alignment is set, and the
        // text is centred.
        EXPECT_NE(Site.find(R"(<item class="Container" name="PlaylistTabsSite"><properties><property name="Alignment" value="latop"/>)"
                            R"(<property name="SizeMinimal" value="40,22"/></properties><controls><control class="PlaylistTabs">)"
                            R"(<properties><property name="Name" value="PlaylistTabs"/>)"
                            R"(<property name="PopupMenu" value="pmPlaylistTabs"/>)"
                            R"(<property name="Skin" value="PlaylistTabs"/>)"
                            R"(<property name="DragDropIndicator" value="255"/>)"
                            R"(<property name="DragDropIndicatorBorder" value="255"/>)"
                            R"(<property name="PlaceInfo" anchors="1,1,1,1"/><property name="TabsOptions">)"
                            R"(<property name="Skin" value="PlaylistTabsButton"/>)"
                            R"(<property name="Font" value="Arial,255,9,0"/>)"
                            R"(<property name="FontActive" value="Arial,1,9,2"/>)"
                            R"(<property name="FontPlayingActive" value="Arial,1,9,2"/>)"
                            R"(<property name="TextAlignment" value="taCenter"/>)"
                            R"(<property name="ZOrderSorting" value=")" +
                            std::string(Case.Sorting) + "\"/></property></properties></control></controls>"),
                  std::string::npos)
            << Site;
    }
}
