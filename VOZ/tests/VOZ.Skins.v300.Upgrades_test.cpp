#include "VOZ.Skins.v300.h"

#include "TestPng.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.h"
#include "VOZTestLegacySkins.h"
#include "VOZTestSchemas.h"
#include "VOZTestSkins.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using enum TVOZSkinFileKind;
using namespace VOZTestLegacy;

TZOLIniFile* ConfigOf(std::u16string_view AText)
{
    TZOLIniFile* Config = TZOLIniFile::Create();
    Config->LoadFromStream(StreamOf(TFixture().Raw(Settings(AText)).Bytes).get());
    return Config;
}

template <class C> std::unique_ptr<C> ConverterWith(TVOZSkin* ASkin, std::u16string_view ASettings)
{
    std::unique_ptr<C> Converter(C::Create(ASkin));
    Converter->SetConfig(ConfigOf(ASettings));
    return Converter;
}

void AddBitmap(TVOZSkin* ASkin, const UnicodeString& AName, Integer AWidth, Integer AHeight)
{
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(AWidth, AHeight));
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            Dib->Colors()[Y * AWidth + X] = {7, Byte(Y), Byte(X), 255};
    ASkin->Resources()->SaveBitmap(AName, Dib.get());
}

std::unique_ptr<TZOLDib> BitmapOf(TVOZSkin* ASkin, UnicodeStringView AName)
{
    return std::unique_ptr<TZOLDib>(ASkin->Resources()->LoadBitmap(AName));
}

// A picture read as the skin image code reads it (with its alpha), straight.
std::unique_ptr<TZOLSkinImage> PictureOf(TVOZSkin* ASkin, UnicodeStringView AName)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    ASkin->Resources()->LoadImage(AName, Image.get());
    Image->SetPremultiplied(false);
    return Image;
}

void LookAt(const std::string& AName, TZOLSkinImage* AImage)
{
    std::vector<uint32_t> Pixels(size_t(AImage->Width()) * size_t(AImage->Height()));
    for (size_t I = 0; I < Pixels.size(); ++I) {
        TZOLPixel32 Pixel = AImage->Pixels()[I];
        TZOLColors::Premultiply(Pixel);
        std::memcpy(&Pixels[I], &Pixel, 4);
    }
    WritePng(AName, Pixels, AImage->Width(), AImage->Height());
}

} // namespace

TEST(LegacyUpgrades, Step302MakesAnchorsAndSizes)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv32Converter>(
        Skin.get(), u"[X]\r\nPlaceAlign=2\r\nPlaceBounds=10,20,110,40\r\n[Y]\r\nPlaceAlign=0\r\n[Z]\r\nPlaceAlign=3\r\n"
                    u"[W]\r\nPlaceAlign=1\r\n");
    Converter->Upgrade302();
    TZOLIniFile* Config = Converter->Config();
    EXPECT_EQ(Config->ReadString(u"X", u"PlaceAnchors", u""), u"0,1,0,0");
    EXPECT_EQ(Config->ReadInteger(u"X", u"PlaceWidth", 0), 100);
    EXPECT_EQ(Config->ReadInteger(u"X", u"PlaceHeight", 0), 20);
    EXPECT_FALSE(Config->ExistsKey(u"X", u"PlaceAlign"));
    EXPECT_FALSE(Config->ExistsKey(u"X", u"PlaceBounds"));
    EXPECT_EQ(Config->ReadString(u"Y", u"PlaceAnchors", u""), u"1,1,0,0");
    EXPECT_EQ(Config->ReadString(u"Z", u"PlaceAnchors", u""), u"1,1,1,0");
    EXPECT_EQ(Config->ReadString(u"W", u"PlaceAnchors", u""), u"0,1,1,0");
}

TEST(LegacyUpgrades, Steps303And305)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    AddText(Skin.get(), u"EqFrame", sfkXML, "<layout/>");
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv33Converter>(Skin.get(), u"[MainFrame]\r\nA=1\r\n");
    Converter->Upgrade303();
    Converter->Upgrade305();
    TZOLIniFile* Config = Converter->Config();
    EXPECT_EQ(Config->ReadString(u"Parents", u"DropWheel_Cancel", u""), u"DropWheel");
    EXPECT_EQ(Config->ReadString(u"TabCtrlTab", u"SkinHitTestMask", u""), u"0");
    EXPECT_EQ(Config->ReadString(u"OVIXMainForm", u"A", u""), u"1");
    EXPECT_FALSE(Config->ExistsSection(u"MainFrame"));
    TVOZSkinFile* File;
    EXPECT_TRUE(Skin->Files()->Find(u"EqualizerFrame", sfkXML, File));
    EXPECT_FALSE(Skin->Files()->Find(u"EqFrame", sfkXML, File));
}

TEST(LegacyUpgrades, Step300WritesDefaultsParentsAndRenames)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    AddBitmap(Skin.get(), u"TrayInfo", 8, 8);
    AddBitmap(Skin.get(), u"InfoBar", 20, 6);
    AddBitmap(Skin.get(), u"TrayRS", 21, 6);
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv30Converter>(
        Skin.get(), u"[Parents]\r\nCfg=EQ\r\nA=Top\r\nB=btm\r\nC=QFIClient\r\nD=OVIXSEMainDesktopFrame\r\n"
                    u"InfoBar=Top\r\n[D]\r\nX=1\r\n[TrayInfo]\r\nK=v\r\n[Time]\r\nPlaceAlign=2\r\n");
    Converter->Upgrade300();
    TZOLIniFile* Config = Converter->Config();
    EXPECT_EQ(Config->ReadString(u"CustomObjects", u"TraySleepTime", u""), u"ClassNumLabel;1");
    EXPECT_EQ(Config->ReadString(u"Clones", u"TrayVol", u""), u"VolumeBar");
    EXPECT_EQ(Config->ReadString(u"Parents", u"DspCfg", u""), u"EQ");
    EXPECT_FALSE(Config->ExistsKey(u"Parents", u"Cfg"));
    EXPECT_EQ(Config->ReadString(u"Parents", u"A", u""), u"TopPanel");
    EXPECT_EQ(Config->ReadString(u"Parents", u"B", u""), u"BottomPanel");
    EXPECT_EQ(Config->ReadString(u"Parents", u"C", u""), u"QFI");
    EXPECT_FALSE(Config->ExistsKey(u"Parents", u"D"));
    EXPECT_FALSE(Config->ExistsSection(u"D"));
    // A parent given keeps its value; one missing gets the default.
    EXPECT_EQ(Config->ReadString(u"Parents", u"InfoBar", u""), u"TopPanel");
    EXPECT_EQ(Config->ReadString(u"Parents", u"TrayRS", u""), u"TCINFO");
    EXPECT_EQ(Config->ReadString(u"Parents", u"QFICopyFileInfo", u""), u"QFI");
    EXPECT_EQ(Config->ReadString(u"QFIFileInfo", u"Template", u""), u"%H, %B, %C, %S");
    EXPECT_EQ(Config->ReadString(u"TCINFO", u"K", u""), u"v");
    EXPECT_FALSE(BitmapOf(Skin.get(), u"TCINFO")->Empty());
    EXPECT_EQ(Config->ReadInteger(u"MainDock", u"SkinFrames", 0), 2);

    // Running lines: 20 pixels keep one frame, 21 get a faded second one.
    EXPECT_EQ(BitmapOf(Skin.get(), u"InfoBar")->Height(), 6);
    EXPECT_FALSE(Config->ExistsKey(u"InfoBar", u"SkinFrames"));
    const auto Faded = PictureOf(Skin.get(), u"TrayRS");
    ASSERT_EQ(Faded->Height(), 12);
    EXPECT_EQ(Config->ReadInteger(u"TrayRS", u"SkinFrames", 0), 2);
    EXPECT_EQ(Config->ReadInteger(u"TrayRS", u"SkinLayout", 0), 1);
    const TZOLPixel32* Lower = Faded->Pixels() + 6 * 21;
    EXPECT_EQ(Faded->Pixels()[5].A, 255);
    EXPECT_EQ(Lower[0].A, 230);
    EXPECT_EQ(Lower[0].R, 0);
    EXPECT_EQ(Lower[1].A, 204);
    EXPECT_EQ(Lower[1].R, 1);
    EXPECT_EQ(Lower[20].A, 230);
    EXPECT_EQ(Lower[20].R, 20);
    EXPECT_EQ(Lower[10].A, 0);
    EXPECT_EQ(Lower[9].A, 0);
    LookAt("legacy-running-line", Faded.get());
}

TEST(LegacyUpgrades, DropWheelIsCutFromTheProgramsPictures)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv30Converter>(Skin.get(), u"");
    Converter->Upgrade300();
    TZOLIniFile* Config = Converter->Config();
    const auto Wheel = PictureOf(Skin.get(), u"DropWheel");
    EXPECT_EQ(Wheel->Width(), 122);
    EXPECT_EQ(Wheel->Height(), 122);
    EXPECT_EQ(Config->ReadInteger(u"DropWheel", u"SkinFrames", 0), 1);
    LookAt("legacy-drop-wheel", Wheel.get());
    const struct
    {
        const char16_t* Name;
        TSize Size;
        const char16_t* Bounds;
        const char16_t* Margins;
    } Cases[] = {{u"DropWheel_TOP", {300, 30}, u"21,6,96,36", u"21,6,0,0"},
                 {u"DropWheel_RND", {120, 75}, u"6,21,36,96", u"6,21,0,0"},
                 {u"DropWheel_CUR", {120, 75}, u"81,21,111,96", u"81,21,0,0"},
                 {u"DropWheel_BTM", {300, 30}, u"21,81,96,111", u"21,81,0,0"},
                 {u"DropWheel_OK", {244, 61}, u"28,28,89,89", u"28,28,0,0"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Name));
        const auto Button = PictureOf(Skin.get(), Case.Name);
        EXPECT_EQ(Button->Width(), Case.Size.cx);
        EXPECT_EQ(Button->Height(), Case.Size.cy);
        // The sheet's magenta is transparent, the drawn button opaque.
        EXPECT_EQ(Button->Pixels()[0].A, 0);
        EXPECT_EQ(Button->Pixels()[(Case.Size.cy / 2) * Case.Size.cx + 10].A, 255);
        EXPECT_EQ(Config->ReadString(Case.Name, u"PlaceBounds", u""), Case.Bounds);
        EXPECT_EQ(Config->ReadString(Case.Name, u"PlaceMargins", u""), Case.Margins);
        EXPECT_EQ(Config->ReadString(Case.Name, u"PlaceAlign", u""), u"0");
        EXPECT_EQ(Config->ReadInteger(Case.Name, u"SkinFrames", 0), 4);
        EXPECT_EQ(Config->ReadString(u"Parents", Case.Name, u""), u"DropWheel");
        LookAt("legacy-" + UTF8Encode(Case.Name), Button.get());
    }
}

TEST(LegacyUpgrades, HelpersStackAndPlace)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    AddBitmap(Skin.get(), u"A", 40, 12);
    AddBitmap(Skin.get(), u"B", 40, 12);
    AddBitmap(Skin.get(), u"Only", 10, 4);
    const auto Converter = ConverterWith<TVOZSkinFormatJUX3v2Converter>(
        Skin.get(), u"[O]\r\nalign=2\r\nBounds=10,5,60,25\r\nParentBounds=0,0,200,100\r\n[Set]\r\nSkinLayout=0\r\n");
    EXPECT_TRUE(Converter->StackBitmaps(u"A", u"B", u"AB", true));
    const auto Stacked = BitmapOf(Skin.get(), u"AB");
    EXPECT_EQ(Stacked->Size(), (TSize{40, 24}));
    EXPECT_EQ(Stacked->Colors()[13 * 40 + 3].G, 1);
    EXPECT_TRUE(BitmapOf(Skin.get(), u"A")->Empty());
    EXPECT_FALSE(Converter->StackBitmaps(u"Only", u"Missing", u"X", true));
    EXPECT_TRUE(Converter->StackBitmaps(u"Missing", u"Only", u"Lower", false));
    EXPECT_EQ(PictureOf(Skin.get(), u"Lower")->Pixels()[0].A, 0);
    EXPECT_EQ(PictureOf(Skin.get(), u"Lower")->Pixels()[4 * 10].A, 255);

    Converter->BoundsToPlace(u"O");
    TZOLIniFile* Config = Converter->Config();
    EXPECT_EQ(Config->ReadString(u"O", u"PlaceAnchors", u""), u"1,1,1,0");
    EXPECT_EQ(Config->ReadString(u"O", u"PlaceMargins", u""), u"10,5,140,75");
    EXPECT_EQ(Config->ReadInteger(u"O", u"PlaceWidth", 0), 50);
    EXPECT_EQ(Config->ReadInteger(u"O", u"PlaceHeight", 0), 20);
    EXPECT_FALSE(Config->ExistsKey(u"O", u"Bounds"));

    Converter->MakeTwoFrameVertical(u"Set");
    Converter->MakeTwoFrameVertical(u"New");
    EXPECT_FALSE(Config->ExistsKey(u"Set", u"SkinFrames"));
    EXPECT_EQ(Config->ReadInteger(u"New", u"SkinFrames", 0), 2);
}

// ---- Whole skins through the upgrade loop ----

namespace {

const std::u16string_view LegacySettings = u"[FILE]\r\nSkinName=Dusk\r\nAuthor=Ann\r\n"
                                           u"[Parents]\r\nPlayBtn=Main\r\nVolumeBar=Main\r\n"
                                           u"[PlayBtn]\r\nPlaceAnchors=1,1,0,0\r\nPlaceWidth=20\r\nPlaceHeight=20\r\n"
                                           u"[VolumeBar]\r\nPlaceWidth=100\r\nPlaceHeight=10\r\nOrientation=1\r\n";

// The files of a small 3.0x skin: settings, a button's bitmap and the main window's layout.
std::vector<std::pair<std::u16string, std::string>> LegacyFiles(bool AFlatLayout)
{
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(80, 20));
    const std::unique_ptr<TMemoryStream> Bitmap(TMemoryStream::Create());
    const std::unique_ptr<TVOZSkin> Scratch(TVOZSkin::Create());
    Scratch->Resources()->SaveBitmap(u"PlayBtn", Dib.get());
    TVOZSkinFile* File;
    Scratch->Files()->Find(u"PlayBtn", sfkBitmap, File);
    return {{u"Main.ini", Settings(LegacySettings)},
            {u"PlayBtn.bmp", ContentOf(File)},
            {AFlatLayout ? u"MainLayout.xml" : u"MainFrame.xml",
             AFlatLayout ? std::string(R"(<item Align="Top" Control="MainFrame"/><item Align="Client" Control="PlaylistFrame"/>)")
                         : std::string(R"(<layout><item class="TOVIXLayoutContainerItem" name="Main" align="client"/></layout>)")}};
}

std::string Ascii(const std::u16string& AText)
{
    return std::string(AText.begin(), AText.end());
}

} // namespace

TEST(LegacyUpgrades, SkinsOfEveryVersionReach600)
{
    const auto Early = LegacyFiles(false);
    const auto Flat = LegacyFiles(true);
    std::vector<TLegacyEntry> FlatEntries;
    for (const auto& [Name, Data] : Flat)
        FlatEntries.push_back({Ascii(Name), Data});
    const struct
    {
        TBytes File;
        Word Version;
    } Cases[] = {
        {JUX3("JUX3\x02", TableBlock(Early)), 305},
        {JUX3("JUX3\x01", TableBlock(Early)), 304},
        {JUX3("JUXP\x21", SequentialBlock(3, Early)), 303},
        {JUX3("JUXP\x20", SequentialBlock(3, Early)), 302},
        {JUX2(30, "", "", FlatEntries), 300},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Version);
        std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        TVOZSkinManager::Load(StreamOf(Case.File).get(), Skin.get());
        ASSERT_EQ(Skin->Details()->Version.Version, Case.Version);
        ASSERT_TRUE(TVOZSkinManager::Convert(600, Skin.get()));
        EXPECT_EQ(Skin->Details()->Version.Version, 600);
        EXPECT_EQ(Skin->Details()->Name(), u"Dusk");
        const std::unique_ptr<TZOLXMLDocument> Schema(Skin->Resources()->LoadSchema(u"Schema"));
        const std::string Forms = DocumentText(Schema->NodeByPath({u"skin", u"forms"}));
        EXPECT_NE(Forms.find(R"(<form name="OVIXMainForm">)"), std::string::npos) << Forms;
        EXPECT_NE(Forms.find(R"(name="MusicLibraryFrame")"), std::string::npos);
        const std::unique_ptr<TZOLXMLDocument> Layout(Skin->Resources()->LoadSchema(u"OVIXMainForm"));
        const std::string Main = DocumentText(Layout->Nodes(0));
        EXPECT_NE(Main.find(R"(<control class="Button"><properties><property name="Name" value="PlayBtn"/>)"),
                  std::string::npos)
            << Main;
        EXPECT_NE(Main.find(R"(<property name="Orientation" value="oHorizontal"/>)"), std::string::npos) << Main;
        // The bitmaps became images of the button's four frames.
        const std::unique_ptr<TZOLSkinImage> Button(TZOLSkinImage::Create());
        Skin->Resources()->LoadImage(u"PlayBtn", Button.get());
        EXPECT_EQ(Button->FrameCount(), Case.Version == 305 ? 1 : 4);
    }
}
