/*
 * Checks the steps that bring the settings and pictures of old skins up to date, first one
 * converter at a time and then as whole files run through the loader up to version 600. A single
 * step is tested by storing small bitmaps in a skin, handing the converter a config parsed from
 * ini text, calling the step and reading the changed config and the skin's files back. The steps
 * build on each other: keys written by an older one are what a newer one looks for, so a change to
 * a key name usually concerns two tests. Some tests also write the pictures out as PNG files to be
 * looked at.
 */
#include "VOZ.Skins.v211.h"
#include "VOZ.Skins.v260.h"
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

// Returns a raw pointer that the caller has to pass on; ConverterWith gives it straight to the
// converter.
TZOLIniFile* ConfigOf(std::u16string_view AText)
{
    TZOLIniFile* Config = TZOLIniFile::Create();
    // The stream and the fixture are temporaries that live until the end of this statement, so
    // loading has to be finished when the call returns.
    Config->LoadFromStream(StreamOf(TFixture().Raw(Settings(AText)).Bytes).get());
    return Config;
}

// Works for any converter class with Create and SetConfig. The skin is held by pointer, so it has
// to outlive the result; the tests declare it first for that reason. An empty text still sets a
// config, which the steps need to write their defaults into.
template <class C> std::unique_ptr<C> ConverterWith(TVOZSkin* ASkin, std::u16string_view ASettings)
{
    std::unique_ptr<C> Converter(C::Create(ASkin));
    Converter->SetConfig(ConfigOf(ASettings));
    return Converter;
}

void AddBitmap(TVOZSkin* ASkin, const UnicodeString& AName, Integer AWidth, Integer AHeight)
{
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(AWidth, AHeight));
    // Every pixel tells where it came from: red is its column, green its row, blue is 7 and alpha
    // is 255. A check after stacking or fading can thus tell which source pixel it is looking at.
    // The casts would wrap above 255, but no bitmap made here is that large.
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            Dib->Colors()[Y * AWidth + X] = {7, Byte(Y), Byte(X), 255};
    ASkin->Resources()->SaveBitmap(AName, Dib.get());
}

std::unique_ptr<TZOLDib> BitmapOf(TVOZSkin* ASkin, UnicodeStringView AName)
{
    // For a name that is not in the skin the result is an empty bitmap and not null. The tests
    // rely on it when they call Empty() to check that a picture was removed.
    return std::unique_ptr<TZOLDib>(ASkin->Resources()->LoadBitmap(AName));
}

// A picture read as the skin image code reads it (with its alpha), straight.
std::unique_ptr<TZOLSkinImage> PictureOf(TVOZSkin* ASkin, UnicodeStringView AName)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    ASkin->Resources()->LoadImage(AName, Image.get());
    // Straight colours keep the checks simple: a red of 20 under alpha 230 still reads as 20,
    // where the premultiplied value would be about 18.
    Image->SetPremultiplied(false);
    return Image;
}

// Checks nothing by itself; it saves the picture so that a person can look at it.
void LookAt(const std::string& AName, TZOLSkinImage* AImage)
{
    std::vector<uint32_t> Pixels(size_t(AImage->Width()) * size_t(AImage->Height()));
    for (size_t I = 0; I < Pixels.size(); ++I) {
        // The pixel is copied before it is premultiplied, so the image keeps its straight colours
        // for checks that follow.
        TZOLPixel32 Pixel = AImage->Pixels()[I];
        TZOLColors::Premultiply(Pixel);
        // The four bytes are copied with memcpy because reading the pixel through a pointer of
        // another type would break the aliasing rules.
        std::memcpy(&Pixels[I], &Pixel, 4);
    }
    WritePng(AName, Pixels, AImage->Width(), AImage->Height());
}

} // namespace

TEST(LegacyUpgrades, Step302MakesAnchorsAndSizes)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // The four sections cover the four alignment codes. Code 0 sets the first and second anchor, 1
    // the second and third, 2 the second alone and 3 the first three. Only X has bounds as well,
    // from which the size is worked out: 110 - 10 = 100 wide and 40 - 20 = 20 high.
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv32Converter>(
        Skin.get(), u"[X]\r\nPlaceAlign=2\r\nPlaceBounds=10,20,110,40\r\n[Y]\r\nPlaceAlign=0\r\n[Z]\r\nPlaceAlign=3\r\n"
                    u"[W]\r\nPlaceAlign=1\r\n");
    Converter->Upgrade302();
    TZOLIniFile* Config = Converter->Config();
    EXPECT_EQ(Config->ReadString(u"X", u"PlaceAnchors", u""), u"0,1,0,0");
    EXPECT_EQ(Config->ReadInteger(u"X", u"PlaceWidth", 0), 100);
    EXPECT_EQ(Config->ReadInteger(u"X", u"PlaceHeight", 0), 20);
    // The replaced keys have to go, or the section would hold two descriptions of one placement.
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
    // Both steps belong to one converter class and are run in ascending order, as an upgrade
    // would. The checks below look at their joint result.
    Converter->Upgrade303();
    Converter->Upgrade305();
    TZOLIniFile* Config = Converter->Config();
    // These two values have no source in the settings above; the upgrade adds them as defaults.
    EXPECT_EQ(Config->ReadString(u"Parents", u"DropWheel_Cancel", u""), u"DropWheel");
    EXPECT_EQ(Config->ReadString(u"TabCtrlTab", u"SkinHitTestMask", u""), u"0");
    // The settings section follows the window to its new name, and the layout file is renamed as
    // well. In both cases the old name must be gone.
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
    // The widths lie on either side of the limit for a running line: 20 is the widest picture left
    // alone and 21 the narrowest that gets a second frame.
    AddBitmap(Skin.get(), u"InfoBar", 20, 6);
    AddBitmap(Skin.get(), u"TrayRS", 21, 6);
    // The parents cover the kinds of rewriting: Cfg is a key to be renamed, A, B and C have
    // parents whose names changed, and D hangs on a window that is dropped, so D must lose both
    // its entry and its whole section. InfoBar has a parent of its own, which the default must not
    // overwrite.
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv30Converter>(
        Skin.get(), u"[Parents]\r\nCfg=EQ\r\nA=Top\r\nB=btm\r\nC=QFIClient\r\nD=OVIXSEMainDesktopFrame\r\n"
                    u"InfoBar=Top\r\n[D]\r\nX=1\r\n[TrayInfo]\r\nK=v\r\n[Time]\r\nPlaceAlign=2\r\n");
    Converter->Upgrade300();
    TZOLIniFile* Config = Converter->Config();
    // Nothing in the input asks for these objects and clones; they are written for every skin of
    // this version.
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
    // The rename of TrayInfo covers its settings and its bitmap. If only one of them moved, the
    // picture and its settings would no longer share a name.
    EXPECT_EQ(Config->ReadString(u"TCINFO", u"K", u""), u"v");
    EXPECT_FALSE(BitmapOf(Skin.get(), u"TCINFO")->Empty());
    EXPECT_EQ(Config->ReadInteger(u"MainDock", u"SkinFrames", 0), 2);

    // Running lines: 20 pixels keep one frame, 21 get a faded second one.
    EXPECT_EQ(BitmapOf(Skin.get(), u"InfoBar")->Height(), 6);
    EXPECT_FALSE(Config->ExistsKey(u"InfoBar", u"SkinFrames"));
    const auto Faded = PictureOf(Skin.get(), u"TrayRS");
    // An ASSERT, because the pixel reads below would run past the end of a picture that has only
    // one frame.
    ASSERT_EQ(Faded->Height(), 12);
    EXPECT_EQ(Config->ReadInteger(u"TrayRS", u"SkinFrames", 0), 2);
    EXPECT_EQ(Config->ReadInteger(u"TrayRS", u"SkinLayout", 0), 1);
    // The second frame starts below the first one, at row 6 of a picture 21 wide. Its alpha falls
    // by a tenth of 255 per column from either edge: 230 in the outermost column, 204 in the next,
    // down to 0 at column 9. The same fade runs inwards from column 20, and column 10 in the
    // middle is clear too. Red still equals the column, so the fade changes alpha and leaves the
    // colours alone.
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
    // Skin and settings are both empty, so everything checked below has to come from the pictures
    // built into the program.
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv30Converter>(Skin.get(), u"");
    Converter->Upgrade300();
    TZOLIniFile* Config = Converter->Config();
    const auto Wheel = PictureOf(Skin.get(), u"DropWheel");
    EXPECT_EQ(Wheel->Width(), 122);
    EXPECT_EQ(Wheel->Height(), 122);
    EXPECT_EQ(Config->ReadInteger(u"DropWheel", u"SkinFrames", 0), 1);
    LookAt("legacy-drop-wheel", Wheel.get());
    // The pictures hold four frames side by side, so a picture's width is four times the width of
    // its bounds: for DropWheel_TOP 96 - 21 = 75, and 4 * 75 = 300, with a height of 36 - 6 = 30.
    // The margins repeat the left and top of the bounds and leave the other two at 0.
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
        // This step still writes PlaceBounds and PlaceAlign. Step 302 turns them into anchors and
        // sizes, so the two steps only work in this order.
        EXPECT_EQ(Config->ReadString(Case.Name, u"PlaceBounds", u""), Case.Bounds);
        EXPECT_EQ(Config->ReadString(Case.Name, u"PlaceMargins", u""), Case.Margins);
        EXPECT_EQ(Config->ReadString(Case.Name, u"PlaceAlign", u""), u"0");
        EXPECT_EQ(Config->ReadInteger(Case.Name, u"SkinFrames", 0), 4);
        EXPECT_EQ(Config->ReadString(u"Parents", Case.Name, u""), u"DropWheel");
        // The picture is written under the button's name, which gives each case a file of its own.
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
    // The first picture goes on top and the second below it, so two of 40 by 12 give 40 by 24.
    // Green holds the source row: row 13 of the result reads 1, which is row 1 of the lower
    // picture.
    EXPECT_TRUE(Converter->StackBitmaps(u"A", u"B", u"AB", true));
    const auto Stacked = BitmapOf(Skin.get(), u"AB");
    EXPECT_EQ(Stacked->Size(), (TSize{40, 24}));
    EXPECT_EQ(Stacked->Colors()[13 * 40 + 3].G, 1);
    // The sources are used up by a successful stacking.
    EXPECT_TRUE(BitmapOf(Skin.get(), u"A")->Empty());
    // With true as the last argument both pictures are required, and the call fails if one is
    // missing. It must leave the other one in the skin, because the next call still needs it. With
    // false, a missing half is made transparent: Only is 4 high, so its opaque pixels begin at row
    // 4 of the result.
    EXPECT_FALSE(Converter->StackBitmaps(u"Only", u"Missing", u"X", true));
    EXPECT_TRUE(Converter->StackBitmaps(u"Missing", u"Only", u"Lower", false));
    EXPECT_EQ(PictureOf(Skin.get(), u"Lower")->Pixels()[0].A, 0);
    EXPECT_EQ(PictureOf(Skin.get(), u"Lower")->Pixels()[4 * 10].A, 255);

    // Right and bottom margins are distances to the parent's edges: 200 - 60 = 140 and 100 - 25 =
    // 75. Width and height are 60 - 10 = 50 and 25 - 5 = 20. Mind that the old align key is
    // numbered differently from PlaceAlign: align 2 gives the anchors 1,1,1,0 here, while
    // PlaceAlign 2 becomes 0,1,0,0 in step 302.
    Converter->BoundsToPlace(u"O");
    TZOLIniFile* Config = Converter->Config();
    EXPECT_EQ(Config->ReadString(u"O", u"PlaceAnchors", u""), u"1,1,1,0");
    EXPECT_EQ(Config->ReadString(u"O", u"PlaceMargins", u""), u"10,5,140,75");
    EXPECT_EQ(Config->ReadInteger(u"O", u"PlaceWidth", 0), 50);
    EXPECT_EQ(Config->ReadInteger(u"O", u"PlaceHeight", 0), 20);
    EXPECT_FALSE(Config->ExistsKey(u"O", u"Bounds"));

    // A section that already names a SkinLayout is left as it is, even if the value is 0; only one
    // without it gets two frames.
    Converter->MakeTwoFrameVertical(u"Set");
    Converter->MakeTwoFrameVertical(u"New");
    EXPECT_FALSE(Config->ExistsKey(u"Set", u"SkinFrames"));
    EXPECT_EQ(Config->ReadInteger(u"New", u"SkinFrames", 0), 2);
}

// ---- Whole skins through the upgrade loop ----

namespace {

// Smallest settings that still let the result be checked: a name to keep, a button with a picture,
// and a bar whose orientation has to survive as a word.
const std::u16string_view LegacySettings = u"[FILE]\r\nSkinName=Dusk\r\nAuthor=Ann\r\n"
                                           u"[Parents]\r\nPlayBtn=Main\r\nVolumeBar=Main\r\n"
                                           u"[PlayBtn]\r\nPlaceAnchors=1,1,0,0\r\nPlaceWidth=20\r\nPlaceHeight=20\r\n"
                                           u"[VolumeBar]\r\nPlaceWidth=100\r\nPlaceHeight=10\r\nOrientation=1\r\n";

// The files of a small 3.0x skin: settings, a button's bitmap and the main window's layout.
std::vector<std::pair<std::u16string, std::string>> LegacyFiles(bool AFlatLayout)
{
    // The bitmap is 80 by 20 for a button placed at 20 by 20, so it holds four frames.
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(80, 20));
    const std::unique_ptr<TMemoryStream> Bitmap(TMemoryStream::Create());
    // The scratch skin serves as an encoder: the bitmap is saved as a resource and its file
    // content is read back, which gives the exact bytes a skin file would contain.
    const std::unique_ptr<TVOZSkin> Scratch(TVOZSkin::Create());
    Scratch->Resources()->SaveBitmap(u"PlayBtn", Dib.get());
    TVOZSkinFile* File;
    Scratch->Files()->Find(u"PlayBtn", sfkBitmap, File);
    // The order of the three entries matters, since Skin211Entries takes the bitmap by its
    // position. The flat layout has two roots and no enclosing element, whereas the per-window
    // layout has one.
    return {{u"Main.ini", Settings(LegacySettings)},
            {u"PlayBtn.bmp", ContentOf(File)},
            {AFlatLayout ? u"MainLayout.xml" : u"MainFrame.xml",
             AFlatLayout ? std::string(R"(<item Align="Top" Control="MainFrame"/><item Align="Client" Control="PlaylistFrame"/>)")
                         : std::string(R"(<layout><item class="TOVIXLayoutContainerItem" name="Main" align="client"/></layout>)")}};
}

// A 2.11 skin: placements in [SKIN_OBJS] and no layout files (its step writes the flat ones).
std::vector<TLegacyEntry> Skin211Entries()
{
    // The old sections describe the same skin as LegacySettings, so one set of checks fits both.
    // VolumeBar's bounds 0,30,100,40 are again 100 by 10, and its HORIZONTAL width entry is the
    // old way to give the orientation.
    const auto Files = LegacyFiles(true);
    return {{"Main.ini", Settings(u"[FILE]\r\nSkinName=Dusk\r\n[PARENTS]\r\nPlayBtn=Main\r\nVolumeBar=Main\r\n"
                                  u"[SKIN_OBJS]\r\nPlayBtn=0,0,20,20\r\nVolumeBar=0,30,100,40\r\n"
                                  u"[SKIN_WIDTHS]\r\nVolumeBar_HORIZONTAL=1\r\n")},
            {"PlayBtn.bmp", Files[1].second}};
}

std::string Ascii(const std::u16string& AText)
{
    // Each UTF-16 unit is cut down to one char, which is right only for ASCII names such as those
    // in LegacyFiles.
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
    // Each entry pairs a file with the version the loader must read from its header. The four
    // newest carry one layout per window, the two after them a flat layout, and the oldest has
    // none, so together they enter the upgrade at each of its starting points.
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
        {JUX2(3, "", "", FlatEntries), 260},
        {JUX2(2, "", "", Skin211Entries()), 211},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Version);
        std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        TVOZSkinManager::Load(StreamOf(Case.File).get(), Skin.get());
        // The conversion starts from the version that was read, so a wrong one would make the rest
        // of the case meaningless; hence the ASSERT.
        ASSERT_EQ(Skin->Details()->Version.Version, Case.Version);
        ASSERT_TRUE(TVOZSkinManager::Convert(600, Skin.get()));
        EXPECT_EQ(Skin->Details()->Version.Version, 600);
        EXPECT_EQ(Skin->Details()->Name(), u"Dusk");
        const std::unique_ptr<TZOLXMLDocument> Schema(Skin->Resources()->LoadSchema(u"Schema"));
        const std::string Forms = DocumentText(Schema->NodeByPath({u"skin", u"forms"}));
        EXPECT_NE(Forms.find(R"(<form name="OVIXMainForm">)"), std::string::npos) << Forms;
        // No input has a form of this name, so it must have been generated on the way.
        EXPECT_NE(Forms.find(R"(name="MusicLibraryFrame")"), std::string::npos);
        const std::unique_ptr<TZOLXMLDocument> Layout(Skin->Resources()->LoadSchema(u"OVIXMainForm"));
        const std::string Main = DocumentText(Layout->Nodes(0));
        // The button's parent was only an entry in the settings. At 600 it has to appear as a
        // control inside the main form's layout.
        EXPECT_NE(Main.find(R"(<control class="Button"><properties><property name="Name" value="PlayBtn"/>)"),
                  std::string::npos)
            << Main;
        // Both old spellings, Orientation=1 and the HORIZONTAL entry of the 2.11 skin, must end up
        // as the same named value.
        EXPECT_NE(Main.find(R"(<property name="Orientation" value="oHorizontal"/>)"), std::string::npos) << Main;
        // The bitmaps became images of the button's four frames.
        const std::unique_ptr<TZOLSkinImage> Button(TZOLSkinImage::Create());
        Skin->Resources()->LoadImage(u"PlayBtn", Button.get());
        // The settings never state a frame count. Skins older than 305 are given the button's four
        // frames during the upgrade, while one that starts at 305 no longer passes that point and
        // keeps its picture as a single frame.
        EXPECT_EQ(Button->FrameCount(), Case.Version == 305 ? 1 : 4);
    }
}

// ---- 2.60 ----

namespace {

// A 24-bit bitmap file: magenta is transparent when the skin image code reads it.
void AddOpaqueBitmap(TVOZSkin* ASkin, const UnicodeString& AName, Integer AWidth, Integer AHeight, TColor AColor)
{
    // A 24-bit bitmap has no alpha channel, in contrast to those from AddBitmap, so transparency
    // can only come from the magenta key colour.
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    Bitmap->SetSize(AWidth, AHeight);
    Bitmap->GetCanvas()->GetBrush()->SetColor(AColor);
    Bitmap->GetCanvas()->FillRect({0, 0, AWidth, AHeight});
    // The file is written directly and not through SaveBitmap, so that it stays in the 24-bit
    // format. The callback refers to the local bitmap, which is alive for the whole call.
    ASkin->Files()->Add(AName, sfkBitmap, [&](TStream* AStream) { Bitmap->SaveToStream(AStream); });
}

} // namespace

TEST(LegacyUpgrades, Step260TemplatesPlacementsAndPictures)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    AddBitmap(Skin.get(), u"Playlist_off", 40, 12);
    AddBitmap(Skin.get(), u"Playlist_on", 40, 12);
    AddBitmap(Skin.get(), u"CustomTab", 30, 10);
    AddBitmap(Skin.get(), u"ActiveTab", 30, 10);
    AddBitmap(Skin.get(), u"Knob", 8, 8);
    AddBitmap(Skin.get(), u"Knob_sel", 8, 8);
    AddOpaqueBitmap(Skin.get(), u"ImgList", 32, 16, clFuchsia);
    // The input has one example for each rule of this step: labels with a known code, another code
    // and none, an object with old bounds, built-in labels with and without an area, a pair of
    // pictures with settings, and keys that move to other sections.
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv3Converter>(
        Skin.get(), u"[CustomObjects]\r\nLabel1=ClassTextLabel;3\r\nLabel2=ClassTextLabel;7\r\nLabel3=ClassTextLabel\r\n"
                    u"[O]\r\nalign=2\r\nBounds=10,5,60,25\r\nParentBounds=0,0,200,100\r\n"
                    u"[iTitle]\r\nBounds=1,1,50,10\r\n[iArtist]\r\nBounds=0,0,0,0\r\n"
                    u"[Playlist_on]\r\nMargins=1,1,1,1\r\n[Knob]\r\nA=1\r\n"
                    u"[Playlist]\r\nSBK=5\r\nHeader=Arial,255,9,0\r\n[Widths]\r\nTrayCtrlIndent=3\r\n");
    Converter->Upgrade260();
    TZOLIniFile* Config = Converter->Config();
    // The default is a dash so that an empty template can be told from a missing one. Code 3
    // becomes %G, code 7 gives a key with an empty value, and a label without a code gets no key
    // at all.
    EXPECT_EQ(Config->ReadString(u"Label1", u"Template", u"-"), u"%G");
    EXPECT_EQ(Config->ReadString(u"Label2", u"Template", u"-"), u"");
    EXPECT_EQ(Config->ReadString(u"Label3", u"Template", u"-"), u"-");
    // The step moves old bounds to the new keys itself, with the same figures as in the test of
    // the helpers.
    EXPECT_EQ(Config->ReadString(u"O", u"PlaceMargins", u""), u"10,5,140,75");
    // iTitle has an area and becomes a text label with its own template. The bounds of iArtist are
    // all zero, so nothing would be shown and its section is dropped.
    EXPECT_EQ(Config->ReadString(u"CustomObjects", u"iTitle", u""), u"ClassTextLabel");
    EXPECT_EQ(Config->ReadString(u"iTitle", u"Template", u""), u"%T");
    EXPECT_FALSE(Config->ExistsSection(u"iArtist"));
    EXPECT_EQ(Config->ReadString(u"Playlist", u"SABK", u""), u"5");
    EXPECT_EQ(Config->ReadString(u"TrayCtrl", u"Indent", u""), u"3");
    EXPECT_FALSE(Config->ExistsKey(u"Widths", u"TrayCtrlIndent"));
    EXPECT_EQ(Config->ReadInteger(u"TrayLC", u"SkinFrames", 0), 2);
    EXPECT_EQ(Config->ReadString(u"TrayRC", u"Source", u""), u"1");

    // The switches: one picture of both, with the settings of the "on" picture.
    EXPECT_EQ(BitmapOf(Skin.get(), u"PlaylistSwitches")->Size(), (TSize{40, 24}));
    // The source pictures must be gone once they are part of the combined one.
    EXPECT_TRUE(BitmapOf(Skin.get(), u"Playlist_on")->Empty());
    EXPECT_EQ(Config->ReadString(u"PlaylistSwitches", u"Margins", u""), u"1,1,1,1");
    EXPECT_EQ(Config->ReadInteger(u"PlaylistSwitches", u"SkinFrames", 0), 2);
    EXPECT_EQ(Config->ReadInteger(u"PlaylistSwitches", u"SkinLayout", 0), 1);
    // The tabs and a picture with its selected state.
    EXPECT_EQ(BitmapOf(Skin.get(), u"TabCtrlTab")->Size(), (TSize{30, 20}));
    // Knob and Knob_sel, each 8 by 8, are stacked under the name of the plain picture, so settings
    // that refer to Knob stay valid.
    EXPECT_EQ(BitmapOf(Skin.get(), u"Knob")->Size(), (TSize{8, 16}));
    EXPECT_EQ(Config->ReadInteger(u"Knob", u"SkinFrames", 0), 2);
    // An image list drawing nothing is dropped; the program's tray icons come in.
    TVOZSkinFile* File;
    EXPECT_FALSE(Skin->Files()->Find(u"ImgList", sfkBitmap, File));
    EXPECT_EQ(BitmapOf(Skin.get(), u"TrayIcons")->Size(), (TSize{64, 16}));

    // Expand buttons in the header font's colour (red).
    const auto Buttons = PictureOf(Skin.get(), u"PlaylistExpandButtons");
    // Two frames of 13 by 13 stand side by side, the plus first and the minus second.
    ASSERT_EQ(Buttons->Width(), 26);
    ASSERT_EQ(Buttons->Height(), 13);
    EXPECT_EQ(Config->ReadInteger(u"PlaylistExpandButtons", u"SkinFrames", 0), 2);
    // Reads a pixel by column and row; 26 is the width checked above, which is why that check is
    // an ASSERT.
    const auto At = [&](Integer X, Integer Y) { return Buttons->Pixels()[Y * 26 + X]; };
    // The second field of the header font, 255, is a colour with red in its lowest byte, so the
    // strokes have to be pure red.
    EXPECT_EQ(At(2, 2).R, 255);
    EXPECT_EQ(At(2, 2).A, 255);
    EXPECT_EQ(At(6, 4).A, 255);   // the plus's upright
    EXPECT_EQ(At(4, 6).A, 255);   // its bar
    EXPECT_EQ(At(5, 5).A, 0);
    // Columns from 13 on belong to the second frame. Column 19 is 13 + 6, the place of the upright
    // in the plus, and 17 is 13 + 4, a place on the bar. The first must be clear here and the
    // second drawn.
    EXPECT_EQ(At(19, 4).A, 0);    // no upright in the minus
    EXPECT_EQ(At(17, 6).A, 255);
    EXPECT_EQ(At(0, 0).A, 0);
    LookAt("legacy-expand-buttons", Buttons.get());
}

TEST(LegacyUpgrades, Step260KeepsADrawnImageListAndHalfSwitches)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // Only the "on" half exists. The combined picture still gets its full height of 24: the upper
    // 12 rows are transparent, and the given half starts at row 12.
    AddBitmap(Skin.get(), u"Playlist_on", 40, 12);
    AddOpaqueBitmap(Skin.get(), u"ImgList", 32, 16, clBlue);
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv3Converter>(Skin.get(), u"");
    Converter->Upgrade260();
    const auto Switches = PictureOf(Skin.get(), u"PlaylistSwitches");
    ASSERT_EQ(Switches->Height(), 24);
    EXPECT_EQ(Switches->Pixels()[0].A, 0);
    EXPECT_EQ(Switches->Pixels()[12 * 40].A, 255);
    // Blue is not the key colour, so this image list does draw something and has to be kept with
    // its size and colour.
    const auto Images = PictureOf(Skin.get(), u"ImgList");
    ASSERT_EQ(Images->Width(), 32);
    EXPECT_EQ(Images->Pixels()[0].B, 255);
    EXPECT_EQ(Images->Pixels()[0].A, 255);
}

// ---- 2.11 ----

TEST(LegacyUpgrades, Step211MovesObjectsIntoTheirSections)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // This size is what PlayBtn's ParentBounds are taken from: its parent is Main, and the picture
    // is 200 by 90.
    AddBitmap(Skin.get(), u"MainClient", 200, 90);
    // The settings give this object an area of zero, which stands for an unused one, so its
    // picture is expected to go.
    AddBitmap(Skin.get(), u"Hidden", 4, 4);
    AddBitmap(Skin.get(), u"Client", 4, 4);
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv2Converter>(
        Skin.get(), u"[File]\r\nSkinName=Old\r\n[PARENTS]\r\nPlayBtn=Main\r\n[SKIN_VIRTUAL_OBJS]\r\nA=PlayBtn\r\n"
                    u"[TC_PARENTS]\r\nTrayPlay=1\r\nTrayStop=\r\n"
                    u"[SKIN_OBJS]\r\nPlayBtn=10,10,30,30\r\nHidden=0,0,0,0\r\nAnalogEQ_DSP=1,1,5,5\r\n"
                    u"[SKIN_WIDTHS]\r\nPlayBtn_align=2\r\nPlayBtnDigits=4\r\nQS_Align=1\r\nSwitch_Color=7\r\n"
                    u"PlsLBrdr_Stretch=0\r\nOffset=3\r\nOther=9\r\n"
                    u"[SKIN_FONTS]\r\nPlayBtn=Arial,1,9,0\r\nCustomTab=Arial,2,9,0\r\nEQVISL=5\r\nMenuFont=Arial,0,8,0\r\n"
                    u"[SKIN_RECTS]\r\nPlay_Margins=1,2,3,4\r\n[SKIN_WIDTH]\r\nBorderL=3\r\n"
                    u"[SKIN_OPTIONS]\r\nSpectrumPeaks=12\r\n[TC_OPTIONS]\r\nOffsetInterval=5\r\n");
    Converter->Upgrade211();
    TZOLIniFile* Config = Converter->Config();
    EXPECT_EQ(Config->ReadString(u"File", u"SkinName", u""), u"Old");
    EXPECT_EQ(Config->ReadString(u"Clones", u"A", u""), u"PlayBtn");
    // The object is listed only with its bounds, yet it has to come out as a clone of EQBTN.
    EXPECT_EQ(Config->ReadString(u"Clones", u"AnalogEQ_DSP", u""), u"EQBTN");
    // The old tray entries tell the parent by a number: 1 leads to TCINFO, and a blank value to
    // TCCTRL.
    EXPECT_EQ(Config->ReadString(u"Parents", u"TrayPlay", u""), u"TCINFO");
    EXPECT_EQ(Config->ReadString(u"Parents", u"TrayStop", u""), u"TCCTRL");
    EXPECT_EQ(Config->ReadString(u"Parents", u"OVIXSlider18", u""), u"EQ");
    // The keys written here, Bounds, ParentBounds and align, are the ones step 260 turns into
    // margins, anchors and sizes.
    EXPECT_EQ(Config->ReadString(u"PlayBtn", u"Bounds", u""), u"10,10,30,30");
    EXPECT_EQ(Config->ReadString(u"PlayBtn", u"ParentBounds", u""), u"0,0,200,90");
    // The old sections put object and property into one key. It is split at the underscore in
    // PlayBtn_align and before the known ending in PlayBtnDigits; the first part names the new
    // section.
    EXPECT_EQ(Config->ReadString(u"PlayBtn", u"align", u""), u"2");
    EXPECT_EQ(Config->ReadString(u"PlayBtn", u"Digits", u""), u"4");
    EXPECT_EQ(Config->ReadString(u"PlayBtn", u"Font", u""), u"Arial,1,9,0");
    EXPECT_TRUE(BitmapOf(Skin.get(), u"Hidden")->Empty());
    EXPECT_EQ(Config->ReadString(u"Play", u"Margins", u""), u"1,2,3,4");
    // Some prefixes are not the object's present name, so a plain split is not enough: QS has to
    // become QuickSearch, and Switch leads to Playlist.
    EXPECT_EQ(Config->ReadString(u"QuickSearch", u"align", u""), u"1");
    EXPECT_EQ(Config->ReadString(u"TabCtrl", u"CustomTab", u""), u"Arial,2,9,0");
    EXPECT_EQ(Config->ReadString(u"TabCtrl", u"Offset", u""), u"3");
    EXPECT_EQ(Config->ReadString(u"Spectrum", u"Peaks", u""), u"12");
    // Only the left border is given. It takes the first place, and the other three come out as -1,
    // 0 and 0.
    EXPECT_EQ(Config->ReadString(u"EquaForm", u"Extends", u""), u"3,-1,0,0");
    EXPECT_EQ(Config->ReadString(u"Playlist", u"Color", u""), u"7");
    // The value is not copied but translated: a Stretch of 0 becomes a StretchMode of 1.
    EXPECT_EQ(Config->ReadString(u"PlsLBrdr", u"StretchMode", u""), u"1");
    // A key that fits no object stays in the general section, while those that were moved must not
    // be left there as well.
    EXPECT_EQ(Config->ReadString(u"Widths", u"Other", u""), u"9");
    EXPECT_FALSE(Config->ExistsKey(u"Widths", u"PlayBtnDigits"));
    // This is a stop on the way: step 260 moves the same key on to the Indent of TrayCtrl.
    EXPECT_EQ(Config->ReadString(u"Widths", u"TrayCtrlIndent", u""), u"5");
    EXPECT_EQ(Config->ReadString(u"OVIXEQDisplay", u"EQVISL", u""), u"5");
    EXPECT_EQ(Config->ReadString(u"Fonts", u"MenuFont", u""), u"Arial,0,8,0");
    // Fonts are sorted the same way: one that belongs to an object moves to its section, and only
    // the general ones remain.
    EXPECT_FALSE(Config->ExistsKey(u"Fonts", u"PlayBtn"));
    EXPECT_FALSE(Config->ExistsSection(u"SKIN_OBJS"));
    EXPECT_FALSE(BitmapOf(Skin.get(), u"MainEquaFrame")->Empty());
    // No quick file info picture: no window drawn.
    EXPECT_FALSE(Config->ExistsSection(u"QFITitle"));
}

TEST(LegacyUpgrades, Step211WritesTheFlatLayoutsByTheTabsPlace)
{
    // The first pass has no setting, so it also shows the default, which is the tab strip on top.
    // With TabCtrlIsUp=0 the strip and the panel swap their levels, but the items keep their
    // order.
    for (const bool TabsDown : {false, true}) {
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        const auto Converter = ConverterWith<TVOZSkinFormatJUXPv2Converter>(
            Skin.get(), TabsDown ? u"[SKIN_WIDTHS]\r\nTabCtrlIsUp=0\r\n" : u"");
        Converter->Upgrade211();
        TVOZSkinFile* File;
        ASSERT_TRUE(Skin->Files()->Find(u"PlaylistLayout", sfkXML, File));
        // The stored bytes are compared, including the space before the closing slash. The text
        // begins with a std::string so that the plus signs join text instead of moving a pointer.
        EXPECT_EQ(ContentOf(File), std::string(R"(<item Align="Top" Control="TabCtrl" Level=")") + (TabsDown ? "1" : "0") +
                                       R"("/><item Align="Top" Control="TopPanel" Level=")" + (TabsDown ? "0" : "1") +
                                       R"("/><item Align="Bottom" Control="BottomPanel" />)"
                                       R"(<item Align="Client" Control="Container"/>)");
        ASSERT_TRUE(Skin->Files()->Find(u"MainLayout", sfkXML, File));
    }
}

TEST(LegacyUpgrades, Step211DrawsTheQuickFileInfoWindow)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // The picture is what makes the step draw the window at all; its own size does not matter, as
    // it is replaced by one of 322 by 146.
    AddBitmap(Skin.get(), u"QFIClient", 10, 10);
    // The colours are decimal numbers with red in the lowest byte. 16777215 is white, 12632256 is
    // a grey of 192, 255 is pure red and 32768 is a green of 128. Each has a green value of its
    // own, so one channel is enough to recognise most of them.
    const auto Converter = ConverterWith<TVOZSkinFormatJUXPv2Converter>(
        Skin.get(), u"[SKIN_FONTS]\r\nInfoHintColor=16777215\r\nHintColor=12632256\r\nInfoBorderColor=255\r\n"
                    u"HintText=0\r\nLiteBorder=32768\r\n");
    Converter->Upgrade211();
    TZOLIniFile* Config = Converter->Config();
    const auto Window = PictureOf(Skin.get(), u"QFIClient");
    ASSERT_EQ(Window->Width(), 322);
    ASSERT_EQ(Window->Height(), 146);
    const auto At = [&](TZOLSkinImage* AImage, Integer X, Integer Y) {
        return AImage->Pixels()[Y * AImage->Width() + X];
    };
    EXPECT_EQ(At(Window.get(), 0, 70).R, 255);  // the frame
    EXPECT_EQ(At(Window.get(), 0, 70).G, 0);
    // The gradient runs from 255 at the top towards 192. The last row inside the frame reads 193,
    // so the end colour is not quite reached there.
    EXPECT_EQ(At(Window.get(), 5, 1).G, 255);   // the gradient's top
    EXPECT_EQ(At(Window.get(), 5, 144).G, 193); // and its bottom, one row above the frame
    EXPECT_EQ(At(Window.get(), 30, 82).G, 128); // a rule
    // The gradient is grey, with red equal to green, so a red of 0 proves that this pixel belongs
    // to the rule.
    EXPECT_EQ(At(Window.get(), 30, 82).R, 0);
    // The caption is drawn in the grey text colour.
    Byte Darkest = 255;
    // Glyph shapes depend on the font rendering, so the test looks for the darkest pixel in the
    // caption's area instead of a fixed one. The background does not fall below 192, which means
    // that a value under 160 can only come from text.
    for (Integer Y = 4; Y < 18; ++Y)
        for (Integer X = 64; X < 239; ++X)
            Darkest = std::min(Darkest, At(Window.get(), X, Y).G);
    EXPECT_LT(Darkest, 160);
    LookAt("legacy-quick-file-info", Window.get());

    EXPECT_EQ(Config->ReadString(u"QFITitle", u"Font", u""), u"Tahoma,0,11,2");
    EXPECT_EQ(Config->ReadString(u"QFIFileName", u"Font", u""), u"Tahoma,8421504,11,0");
    EXPECT_EQ(Config->ReadString(u"QFIYear", u"align", u""), u"1");
    EXPECT_EQ(Config->ReadString(u"QFIYear", u"TextAlign", u""), u"1");
    // The border colour of the window, 255, is used for the cover too, whose area is a square: 315
    // - 220 and 117 - 22 are both 95.
    EXPECT_EQ(Config->ReadString(u"QFICover", u"Border", u""), u"255");
    EXPECT_EQ(Config->ReadString(u"QFICover", u"Bounds", u""), u"220,22,315,117");
    // The parent is still called QFIClient at this stage; step 300 changes such entries to QFI.
    EXPECT_EQ(Config->ReadString(u"Parents", u"QFIDuration", u""), u"QFIClient");
    for (const char16_t* Button : {u"QFIClose", u"QFICopyFile", u"QFIEditTags", u"QFICopyFileInfo"}) {
        SCOPED_TRACE(UTF8Encode(Button));
        const auto Picture = PictureOf(Skin.get(), Button);
        // Four frames of 16 by 16 in a row, so frame n begins at column 16 * n.
        ASSERT_EQ(Picture->Width(), 64);
        ASSERT_EQ(Picture->Height(), 16);
        // The corner's green of 128 is that of the LiteBorder setting.
        EXPECT_EQ(At(Picture.get(), 16, 0).G, 128);  // frames 1 and 2 are outlined
        EXPECT_EQ(At(Picture.get(), 0, 0).G, 255);   // frame 0 is not
        EXPECT_EQ(At(Picture.get(), 48, 0).G, 255);  // nor frame 3
        EXPECT_EQ(Config->ReadString(u"Parents", Button, u""), u"QFIClient");
        LookAt("legacy-" + UTF8Encode(Button), Picture.get());
    }
    // The bounds are 16 by 16, the size of one frame and not of the whole strip.
    EXPECT_EQ(Config->ReadString(u"QFIClose", u"Bounds", u""), u"302,2,318,18");
}
