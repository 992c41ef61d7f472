/*
 * Builds small skins in memory, runs the 400 to 450 converter on them and compares the resulting
 * schemas, localizations and images with fixed expectations. The tests place their input in the
 * skin's own resources, because the converter is given nothing but the skin and changes it in
 * place. Results are read back through the same resources, so a change that was not stored there
 * fails the test. The last test goes through the skin manager instead and carries a 350 skin to
 * 600, which checks that the conversion steps work one after another.
 */
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v350.h"
#include "VOZ.Skins.v400.h"
#include "VOZTestSchemas.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"

#include <gtest/gtest.h>

namespace {

using enum TVOZSkinFileKind;

// Whatever a test wants converted has to be in the skin before this call. The converter is freed
// on return, so the checks that follow depend just on what it left in the skin.
void Convert(TVOZSkin* ASkin)
{
    const std::unique_ptr<TVOZSkinConverter> Converter(TVOZSkinConverter400To450::Create(ASkin));
    Converter->Convert();
}

// No pixels are drawn: the tests rely on the name and the size alone, for example 64 by 16 for a
// strip of four icons.
void AddImage(TVOZSkin* ASkin, const UnicodeString& AName, Integer AWidth, Integer AHeight)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AWidth, AHeight);
    ASkin->Resources()->SaveImage(AName, Image.get());
}

// The caller owns the returned image. Call it after Convert to see the converted layout, frame
// count and offsets.
std::unique_ptr<TZOLSkinImage> ImageOf(TVOZSkin* ASkin, UnicodeStringView AName)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    ASkin->Resources()->LoadImage(AName, Image.get());
    return Image;
}

// Keys run from 1 to AKeys without gaps, so the next free key is AKeys + 1. With zero the loop
// does not run and a localization without texts is saved.
void AddLocalization(TVOZSkin* ASkin, const UnicodeString& AName, Integer AKeys)
{
    const std::unique_ptr<TZOLIniFile> Localization(TZOLIniFile::Create());
    for (Integer Key = 1; Key <= AKeys; ++Key)
        Localization->WriteString(u"SkinCustoms", IntToStr(Key), u"Text " + IntToStr(Key));
    ASkin->Resources()->SaveLocalization(AName, Localization.get());
}

UnicodeString LocalizationText(TVOZSkin* ASkin, UnicodeStringView AName, UnicodeStringView AKey)
{
    const std::unique_ptr<TZOLIniFile> Localization(TZOLIniFile::Create());
    ASkin->Resources()->LoadLocalization(AName, Localization.get());
    return Localization->ReadString(u"SkinCustoms", AKey, u"<none>");
}

} // namespace

// The two languages are numbered independently. English already holds keys 1 to 4, so its caption
// lands on 5; no Russian texts are added here, so the Russian caption lands on 1. The form has one
// DisplayName reference and takes the greater key, 5.
TEST(SkinConverter400To450, LyricsFrameTakesTheGreaterLocalizationKey)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf("<skin/>", 400);
    AddLocalization(Skin.get(), u"English", 4);
    Convert(Skin.get());
    EXPECT_EQ(LocalizationText(Skin.get(), u"English", u"5"), u"Lyrics Box");
    EXPECT_EQ(LocalizationText(Skin.get(), u"Russian", u"1"), u"Текст песни");
    EXPECT_EQ(
        At(Skin.get(), {u"skin", u"forms"}),
        R"(<forms><form master="OVIXMainForm" name="LyricsFrame"><properties>)"
        R"(<property name="CaptionAreaHeight" value="30"/><property name="DisplayName" value="@Lng:5;"/>)"
        R"(<property name="InitialVisible" value="False"/><property name="MagnetRectOffsets" value="5,5,5,5"/>)"
        R"(<property name="RegisterInMenu" value="True"/><property name="SizingHitTestAreaWidth" value="5"/>)"
        R"(</properties></form></forms>)");
    // The form entry comes with two more resources: a layout stored under the form's name, with a
    // single top-level node, and a background image under that name plus ".Background".
    const std::unique_ptr<TZOLXMLDocument> Layout(Skin->Resources()->LoadSchema(u"LyricsFrame"));
    EXPECT_EQ(Layout->Count(), 1);
    EXPECT_FALSE(ImageOf(Skin.get(), u"LyricsFrame.Background")->IsEmpty());
}

// A form gets RegisterInMenu in two ways: through its own link attribute, as "Self" does, or
// through a linked control in its layout, as "Linked" does. "Plain" has neither, so its properties
// node must stay empty.
TEST(SkinConverter400To450, FormsWithLinkedObjectsRegisterInTheMenu)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(
        R"(<skin><forms><form name="Linked"><properties/></form><form name="Plain"><properties/></form>)"
        R"(<form name="Self" link="x"><properties/></form></forms></skin>)",
        400);
    // The layout is stored under the form's name, which is what ties it to that form.
    AddText(Skin.get(), u"Linked", sfkXML,
            R"(<layout><controls><control class="A" link="Playlist"/></controls></layout>)");
    Convert(Skin.get());
    // The lyrics frame follows the skin's own forms.
    EXPECT_TRUE(
        At(Skin.get(), {u"skin", u"forms"})
            .starts_with(R"(<forms><form name="Linked"><properties><property name="RegisterInMenu" )"
                         R"(value="True"/></properties></form><form name="Plain"><properties/></form>)"
                         R"(<form name="Self" link="x"><properties><property name="RegisterInMenu" )"
                         R"(value="True"/></properties></form><form master=)"));
}

TEST(SkinConverter400To450, ClassProceduresRewriteTheirControls)
{
    // A colour of 255 is red in the low byte; as opaque ARGB it is FFFF0000 hex, or -65536 when
    // signed. The first case also drops PopupMenu and redirects a lone link with empty pins to
    // prvVisual. Two links, or a lone link with its source pin filled in, leave the bindings as
    // they were.
    const struct
    {
        std::string_view Control;
        std::string_view Expected;
    } Cases[] = {
        {R"(<control class="SpectrumDisplay"><properties><property name="Color" value="255"/><property name="PopupMenu" value="m"/><property name="Bindings"><link Source="prvOld" SourcePin="" TargetPin=""/></property></properties></control>)",
         R"(<control class="SpectrumDisplay"><properties><property name="Color" value="-65536"/><property name="Bindings"><link Source="prvVisual" SourcePin="DisplayValue" TargetPin="DisplayValue"/></property></properties></control>)"},
        {R"(<control class="SpectrumDisplay"><properties><property name="Bindings"><link Source="a" SourcePin="" TargetPin=""/><link Source="b"/></property></properties></control>)",
         R"(<control class="SpectrumDisplay"><properties><property name="Bindings"><link Source="a" SourcePin="" TargetPin=""/><link Source="b"/></property></properties></control>)"},
        {R"(<control class="SpectrumDisplay"><properties><property name="Bindings"><link Source="a" SourcePin="X"/></property></properties></control>)",
         R"(<control class="SpectrumDisplay"><properties><property name="Bindings"><link Source="a" SourcePin="X"/></property></properties></control>)"},
        {R"(<control class="SearchEdit"><properties><property name="Skin" value="Pic"/><property name="Color" value="255"/></properties></control>)",
         R"(<control class="SearchEdit"><properties><property name="Skin" value="Pic"/><property name="Color" value="0"/></properties></control>)"},
        {R"(<control class="SearchEdit"><properties><property name="Skin" value="None"/><property name="Color" value="255"/></properties></control>)",
         R"(<control class="SearchEdit"><properties><property name="Skin" value="None"/><property name="Color" value="255"/></properties></control>)"},
    };
    for (const auto& Case : Cases) {
        const std::unique_ptr<TVOZSkin> Skin =
            SkinOf("<skin><forms><form name=\"Main\"><controls>" + std::string(Case.Control) +
                       "</controls></form></forms></skin>",
                   400);
        // "Pic" exists in every case, "None" in none. That is what separates the SearchEdit cases:
        // the colour becomes 0 where Skin names a stored image and stays 255 where it does not.
        AddImage(Skin.get(), u"Pic", 4, 4);
        Convert(Skin.get());
        EXPECT_EQ(At(Skin.get(), {u"skin", u"forms", u"form", u"controls"}),
                  "<controls>" + std::string(Case.Expected) + "</controls>")
            << Case.Control;
    }
}

TEST(SkinConverter400To450, ImagesTakeTheirNewLayouts)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(
        R"(<skin><forms><form name="Main"><controls><control class="ScrollBarVertical"><properties>)"
        R"(<property name="SkinThumb" value="Thumb"/><property name="SkinThumbOffsets" value="1,2,3,4"/>)"
        R"(</properties></control></controls></form></forms></skin>)",
        400);
    // The offsets start as a property of the scroll bar that uses this image and must end up in
    // the image itself, in the same order 1, 2, 3, 4.
    AddImage(Skin.get(), u"Thumb", 8, 8);
    AddImage(Skin.get(), u"TrayIcons", 64, 16);
    // The width is deliberately no multiple of the height: 50 by 16 gives three whole frames and
    // the 2 pixels left over add none, while 64 by 16 gives exactly four.
    AddImage(Skin.get(), u"MenuImages", 50, 16);
    Convert(Skin.get());
    EXPECT_EQ(ImageOf(Skin.get(), u"Thumb")->ContentOffsets(), TRect(1, 2, 3, 4));
    const auto Tray = ImageOf(Skin.get(), u"TrayIcons");
    EXPECT_EQ(Tray->Layout(), TZOLSkinImageLayout::ilHorizontal);
    EXPECT_EQ(Tray->FrameCount(), 4);
    const auto Menu = ImageOf(Skin.get(), u"MenuImages");
    EXPECT_EQ(Menu->Layout(), TZOLSkinImageLayout::ilHorizontal);
    EXPECT_EQ(Menu->FrameCount(), 3);
}

TEST(SkinConverters350to450, A350SkinIsCarriedTo600)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(
        R"(<skin><forms><form name="Main"><controls><control class="Button" name="btPlay"><properties>)"
        R"(<property name="Bindings"><link Source="acOpenFolder" SourcePin="" TargetPin="Action"/></property>)"
        R"(</properties></control><control class="ScrollBar" name="sb"/></controls></form></forms></skin>)",
        350);
    // Stops the test on failure, since the checks below make sense just for a skin that reached
    // 600.
    ASSERT_TRUE(TVOZSkinManager::Convert(600, Skin.get()));
    EXPECT_EQ(Skin->Details()->Version.Version, 600);
    const std::unique_ptr<TZOLXMLDocument> Schema(Skin->Resources()->LoadSchema(u"Schema"));
    // The node belongs to Schema, so the document has to stay alive while its text is made.
    // Substrings are searched for because several converters have changed the forms by now, and a
    // full comparison would tie this test to each of them.
    const std::string Forms = DocumentText(Schema->NodeByPath({u"skin", u"forms"}));
    EXPECT_NE(Forms.find(R"(Source="acMainOpenFolder")"), std::string::npos) << Forms;
    EXPECT_NE(
        Forms.find(
            R"(<control class="ScrollBar" name="sb"><properties><property name="Orientation" value="oVertical"/>)"),
        std::string::npos)
        << Forms;
    EXPECT_NE(Forms.find(R"(name="MusicLibraryFrame")"), std::string::npos);
    EXPECT_NE(Forms.find(R"(name="LyricsFrame")"), std::string::npos);
}
