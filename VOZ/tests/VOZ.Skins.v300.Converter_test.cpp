/*
 * Converts small legacy skins built in memory and compares the resulting XML as text. A skin gets
 * a Main.ini with the settings and a MainFrame layout, Convert rewrites it in place, and At
 * returns the text of one node of the result. ConverterWith skips the conversion and only gives a
 * converter its settings, so that a single lookup can be tested. Because the expected text is
 * matched literally, the order of elements and attributes is part of each expectation.
 */
#include "VOZ.Skins.v300.h"

#include "VOZ.Skins.h"
#include "VOZTestLegacySkins.h"
#include "VOZTestSchemas.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using enum TVOZSkinFileKind;
using namespace VOZTestLegacy;

// A 3.05 skin: its settings and a main window of one container pane "Main", converted.
std::unique_ptr<TVOZSkin> Converted(std::u16string_view ASettings, std::string_view AMainFrame = {})
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = 305;
    AddText(Skin.get(), u"Main.ini", sfkNone, Settings(ASettings));
    // A control reaches the output only if [Parents] puts it in a pane, so the default layout
    // offers the pane "Main" that the settings refer to.
    AddText(Skin.get(), u"MainFrame", sfkXML,
            AMainFrame.empty() ? R"(<layout><item class="TOVIXLayoutContainerItem" name="Main"/></layout>)"
                               : AMainFrame);
    // The converter works on the skin through a raw pointer. It is declared after the skin and is
    // gone when the function returns, while the converted skin passes to the caller.
    const std::unique_ptr<TVOZSkinConverter> Converter(TVOZSkinFormatJUX3v2Converter::Create(Skin.get()));
    Converter->Convert();
    return Skin;
}

// The controls of the pane "Main" in the converted main window.
std::string Controls(TVOZSkin* ASkin)
{
    // The outer item is the window and the first item inside it is the pane. When the pane has no
    // controls the node does not exist, and the text is "<missing>".
    return At(ASkin, {u"item", u"items", u"item", u"controls"}, u"OVIXMainForm");
}

// Prepares a converter for direct calls such as GetControlInfo, without running Convert. The
// settings text goes through the same Settings helper as in Converted, so both read the same kind
// of input.
std::unique_ptr<TVOZSkinFormatJUX3v2Converter> ConverterWith(TVOZSkin* ASkin, std::u16string_view ASettings)
{
    std::unique_ptr<TVOZSkinFormatJUX3v2Converter> Converter(TVOZSkinFormatJUX3v2Converter::Create(ASkin));
    // Handed to the converter below as a raw pointer and not freed here.
    TZOLIniFile* Config = TZOLIniFile::Create();
    const TBytes Bytes = TFixture().Raw(Settings(ASettings)).Bytes;
    Config->LoadFromStream(StreamOf(Bytes).get());
    Converter->SetConfig(Config);
    return Converter;
}

} // namespace

TEST(LegacyConverter, ConvertBuildsTheSchemaAndDropsTheSettings)
{
    const std::unique_ptr<TVOZSkin> Skin = Converted(u"[FILE]\r\nSkinName=A\r\n");
    const std::string Schema = At(Skin.get(), {u"skin"});
    // Position 0 means that the text has to begin with this, so the main form comes first among
    // the forms.
    EXPECT_EQ(Schema.find(R"(<skin><forms><form name="OVIXMainForm"><properties/></form>)"), 0u) << Schema;
    EXPECT_NE(Schema.find(R"(</forms><properties><menu>)"), std::string::npos) << Schema;
    TVOZSkinFile* File;
    // Conversion consumes its input: the settings go, and the main window's layout is found under
    // OVIXMainForm and no longer under MainFrame.
    EXPECT_FALSE(Skin->Files()->Find(u"Main.ini", sfkNone, File));
    EXPECT_FALSE(Skin->Files()->Find(u"MainFrame", sfkXML, File));
    EXPECT_TRUE(Skin->Files()->Find(u"OVIXMainForm", sfkXML, File));
}

TEST(LegacyConverter, VolumeBarBecomesAHorizontalSlider)
{
    // VolumeBar has no entry in [CustomObjects], so its class and its binding come from its name
    // alone. Gone has a parent and a class, but its size is 0 x 0, which keeps it out of the
    // output.
    const std::unique_ptr<TVOZSkin> Skin = Converted(u"[Parents]\r\nVolumeBar=Main\r\nGone=Main\r\n"
                                                     u"[VolumeBar]\r\nPlaceWidth=100\r\nPlaceHeight=10\r\n"
                                                     u"Orientation=1\r\nPlaceAnchors=1,1,0,0\r\nPlaceMargins=4,5,0,0\r\n"
                                                     u"Font=Tahoma,0,11,1\r\nProgressFillingMode=1\r\n"
                                                     u"[Gone]\r\nPlaceWidth=0\r\nPlaceHeight=0\r\n"
                                                     u"[CustomObjects]\r\nGone=ClassSeekBar\r\n");
    // The whole node is compared, which also proves that Gone was dropped. Width 100 and height 10
    // become Size="100,10", Orientation=1 turns the slider into SliderHorizontal,
    // ProgressFillingMode=1 becomes pfmReplace, and the thumb's skin is the control's name with
    // "_thumb" added.
    EXPECT_EQ(Controls(Skin.get()),
              R"(<controls><control class="SliderHorizontal"><properties>)"
              R"(<property name="Name" value="VolumeBar"/><property name="Skin" value="VolumeBar"/>)"
              R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="4,5,0,0" Size="100,10"/>)"
              R"(<property name="bindings"><link Source="prvVolume" SourcePin="Action" TargetPin="Action"/></property>)"
              R"(<property name="Font" value="Tahoma,0,11,1"/><property name="SkinThumb" value="VolumeBar_thumb"/>)"
              R"(<property name="ProgressFillingMode" value="pfmReplace"/></properties></control></controls>)");
}

TEST(LegacyConverter, ControlInfoFollowsClonesAndCustomObjects)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // TrayPlay leads to PlayBtn in one step. Self leads to itself, Round and Trip lead to each
    // other through [Clones], and LoopA and LoopB do so through [CustomObjects]. The lookup has to
    // end on each of these loops and report the control as unknown.
    const auto Converter = ConverterWith(
        Skin.get(), u"[CustomObjects]\r\nTime=ClassNumLabel;4\r\nMode=classstatuslabel;2\r\nLoopA=LoopB\r\n"
                    u"LoopB=LoopA\r\nLabel=ClassTextLabel;2\r\n"
                    u"[Clones]\r\nTrayPlay=PlayBtn\r\nSelf=Self\r\nRound=Trip\r\nTrip=Round\r\nQLabel=Label\r\n"
                    u"[Parents]\r\nQLabel=QFI\r\n");
    // The lower case "classstatuslabel" and "volumebar" show that neither class names nor control
    // names depend on case. Label and its clone QLabel share a class, but QLabel's parent is QFI,
    // so its source is prvQFI and not prvPlayingFileInfo. The defaults let the rows of unknown
    // controls stop after the flag.
    const struct
    {
        const char16_t* Name;
        bool Known;
        const char16_t* Class = u"";
        const char16_t* Source = u"";
        const char16_t* SourcePin = u"";
    } Cases[] = {
        {u"Time", true, u"TimeDisplay", u"prvPlayerState", u"TrackPosition"},
        {u"Mode", true, u"DigitsDisplay", u"prvPlayerState", u"State"},
        {u"TrayPlay", true, u"Button", u"acPlayerPlay", u""},
        {u"volumebar", true, u"Slider", u"prvVolume", u"Action"},
        {u"Label", true, u"TextDisplay", u"prvPlayingFileInfo", u"FileInfo"},
        {u"QLabel", true, u"TextDisplay", u"prvQFI", u"FileInfo"},
        {u"Self", false},
        {u"Round", false},
        {u"LoopA", false},
        {u"Nobody", false},
        {u"", false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Name));
        // Declared inside the loop, so a case cannot pass on values left by the one before it.
        TVOZLegacyControlInfo Info;
        ASSERT_EQ(Converter->GetControlInfo(Case.Name, Info), Case.Known);
        // For an unknown control only the result is checked, and the content of Info is left open.
        if (!Case.Known) continue;
        EXPECT_EQ(Info.ClassName, Case.Class);
        EXPECT_EQ(Info.Source, Case.Source);
        EXPECT_EQ(Info.SourcePin, Case.SourcePin);
    }
}

TEST(LegacyConverter, ControlsAreRefinedByTheirSettings)
{
    // The four controls of Main are listed in the order Time, TrayPlay, TrayRC, BalanceSlider, but
    // their ZOrder values are 3, 2, 1 and 1. QFITitle belongs to the pane QFI.
    const std::unique_ptr<TVOZSkin> Skin =
        Converted(u"[Parents]\r\nTime=Main\r\nTrayPlay=Main\r\nTrayRC=Main\r\nBalanceSlider=Main\r\nQFITitle=QFI\r\n"
                  u"[CustomObjects]\r\nTime=ClassNumLabel;4\r\n[Clones]\r\nTrayPlay=PlayBtn\r\n"
                  u"[Time]\r\nPlaceWidth=60\r\nPlaceHeight=12\r\nReverse=1\r\nZOrder=3\r\n"
                  u"[TrayPlay]\r\nPlaceWidth=8\r\nPlaceHeight=8\r\nZOrder=2\r\n"
                  u"[TrayRC]\r\nPlaceWidth=8\r\nPlaceHeight=8\r\nSource=1\r\nStyle=9\r\nZOrder=1\r\n"
                  u"[BalanceSlider]\r\nPlaceWidth=8\r\nPlaceHeight=8\r\nOrientation=257\r\nZOrder=1\r\n");
    // Equal ZOrders keep the order of [Parents].
    const std::string Text = Controls(Skin.get());
    EXPECT_EQ(Text.find(R"(<controls><control class="Gauge">)"), 0u) << Text;
    const size_t Gauge = Text.find(R"(class="Gauge")");
    const size_t Slider = Text.find(R"(class="SliderHorizontal")");
    const size_t Button = Text.find(R"(class="Button")");
    const size_t Time = Text.find(R"(class="TimeDisplay")");
    // Ascending ZOrder reverses the list except for the tie. TrayRC, the gauge, and BalanceSlider
    // both have 1, and the gauge stays in front because [Parents] names it first. TrayPlay follows
    // with 2 and Time with 3. The slider is horizontal with Orientation=257, as it is with 1.
    EXPECT_TRUE(Gauge < Slider && Slider < Button && Button < Time) << Text;
    // The gauge has Source=1, which selects LevelR, and Style=9, which ends up as Kind 3.
    EXPECT_NE(Text.find(R"(<link Source="prvVisual" SourcePin="LevelR" TargetPin="DisplayValue"/>)"
                        R"(</property><property name="PopupMenu" value="pmDisplay"/><property name="Kind" value="3"/>)"),
              std::string::npos);
    // As a clone of PlayBtn, TrayPlay is bound to the play action.
    EXPECT_NE(Text.find(R"(<link Source="acPlayerPlay"/>)"), std::string::npos);
    // Reverse=1 switches the time display from TrackPosition to TrackPositionRemaining. There is
    // no Digits key: at 60 x 12 the result is 6 digits, while the 9 x 9 clock in the next test
    // gets 1.
    EXPECT_NE(Text.find(R"(<link Source="prvPlayerState" SourcePin="TrackPositionRemaining" TargetPin="DisplayValue"/>)"
                        R"(</property><property name="Digits" value="6"/>)"),
              std::string::npos)
        << Text;
    // Controls of other panes stay out.
    EXPECT_EQ(Text.find("QFITitle"), std::string::npos);
}

TEST(LegacyConverter, ClassPropertiesFromTheSettings)
{
    // Each row defines the control Clock and gives a piece of the XML it has to produce; a null
    // piece means that no control may be written. In the first row Static and Reverse do not
    // change the sleep timer's source, while in the second Static=1 turns the time display to
    // TrackDuration. TextAlign=7 falls back to left, 2 is centre. Orientation=5 on the spectrum
    // yields both asoBottom and ssRight, and names such as ClockPeaks start with the control's own
    // name.
    const struct
    {
        const char16_t* Settings;
        const char* Expected;
    } Cases[] = {
        {u"[CustomObjects]\r\nClock=ClassNumLabel;1\r\n[Clock]\r\nStatic=1\r\nReverse=1\r\nDigits=4\r\n",
         R"(<link Source="prvSleepTime" SourcePin="Time" TargetPin="DisplayValue"/><link Source="prvSleepTime" )"
         R"(SourcePin="Flashing" TargetPin="Flashing"/></property><property name="Digits" value="4"/></properties>)"},
        {u"[CustomObjects]\r\nClock=ClassNumLabel;4\r\n[Clock]\r\nStatic=1\r\n",
         R"(SourcePin="TrackDuration" TargetPin="DisplayValue"/></property><property name="Digits" value="1"/>)"},
        {u"[CustomObjects]\r\nClock=ClassTextLabel\r\n[Clock]\r\nTextAlign=7\r\nTemplate=%T\r\n",
         R"(<property name="Alignment" value="taLeftJustify"/><property name="Template" value="%T"/>)"},
        {u"[CustomObjects]\r\nClock=ClassTextLabel\r\n[Clock]\r\nTextAlign=2\r\n",
         R"(<property name="Alignment" value="taCenter"/></properties>)"},
        {u"[CustomObjects]\r\nClock=ClassSpectrum\r\n[Clock]\r\nOrientation=5\r\nPeaks=20\r\n",
         R"(<property name="ColumnsCount" value="20"/><property name="PeakColumns" value="ClockPeaks"/>)"
         R"(<property name="PeakLimits" value="ClockPeakLimits"/><property name="Orientation" value="asoBottom"/>)"
         R"(<property name="Source" value="ssRight"/>)"},
        {u"[Clones]\r\nClock=TrayDHFI\r\n",
         R"(<link Source="TrayControl" SourcePin="PinChildren" TargetPin="Action"/></property></properties>)"},
        // A loop through both sections is left out.
        {u"[Clones]\r\nClock=Other\r\n[CustomObjects]\r\nOther=Clock\r\n", nullptr},
        {u"[CustomObjects]\r\nClock=PlaylistBox\r\n[Clock]\r\nFontPopup=Arial,1,9,0\r\nFontBk=255\r\n",
         R"(<property name="PopupResources"><property name="Font" value="Arial,1,9,0"/>)"
         R"(<property name="ColorBackground" value="255"/></property><property name="TextAlign" value="taLeftJustify"/>)"},
        {u"[CustomObjects]\r\nClock=ClassCoverArt\r\n[Clock]\r\nBorder=12\r\nOffsets=1,1,1,1\r\n",
         R"(<property name="BorderColor" value="12"/><property name="ContentOffsets" value="1,1,1,1"/>)"},
        {u"[CustomObjects]\r\nClock=OVIXEQDisplay\r\n[Clock]\r\nEQVISE=1\r\nEQVISL=2\r\n",
         R"(<property name="ColorCurve" value="1"/><property name="ColorPreamp" value="2"/>)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Settings));
        // The common part gives Clock its parent and its size. Most rows open [Clock] a second
        // time, and the keys of both have to count as one section: without the width and height
        // the control would be dropped.
        const std::unique_ptr<TVOZSkin> Skin = Converted(
            UnicodeString(u"[Parents]\r\nClock=Main\r\n[Clock]\r\nPlaceWidth=9\r\nPlaceHeight=9\r\n") + Case.Settings);
        const std::string Text = Controls(Skin.get());
        // Clock is the only control here, so when the loop keeps it out the pane has no controls
        // node at all.
        if (!Case.Expected)
            EXPECT_EQ(Text, "<missing>");
        else
            EXPECT_NE(Text.find(Case.Expected), std::string::npos) << Text;
    }
}

TEST(LegacyConverter, SwitchesOfTheTrayGetASecondBinding)
{
    const std::unique_ptr<TVOZSkin> Skin =
        Converted(u"[Parents]\r\nTraySot=Main\r\n[TraySot]\r\nPlaceWidth=9\r\nPlaceHeight=9\r\n");
    // The pin StayOnTop is linked twice, to Action and then to State. Both links are in one
    // string, so they have to be neighbours in this order.
    EXPECT_NE(Controls(Skin.get()).find(R"(<link Source="TrayControl" SourcePin="StayOnTop" TargetPin="Action"/>)"
                                        R"(<link Source="TrayControl" SourcePin="StayOnTop" TargetPin="State"/>)"),
              std::string::npos);
}

TEST(LegacyConverter, RatingImagesHaveFourFrames)
{
    // The skin is put together by hand because Converted makes its own skin and leaves no chance
    // to add a picture before the conversion.
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    // 20 x 5 holds four frames of 5 x 5. The saved picture has no frame count set, so the 4 found
    // later has to come from the conversion.
    Image->SetSize(20, 5);
    Skin->Resources()->SaveImage(u"ClassRating", Image.get());
    AddText(Skin.get(), u"Main.ini", sfkNone,
            Settings(u"[Parents]\r\nClassRating=Main\r\nStars=Main\r\n[CustomObjects]\r\nStars=ClassRating\r\n"
                     u"[ClassRating]\r\nPlaceWidth=9\r\nPlaceHeight=9\r\n[Stars]\r\nPlaceWidth=9\r\nPlaceHeight=9\r\n"));
    AddText(Skin.get(), u"MainFrame", sfkXML, R"(<layout><item class="TOVIXLayoutContainerItem" name="Main"/></layout>)");
    // The converter is a temporary and is destroyed at the end of this statement; the results stay
    // in the skin.
    std::unique_ptr<TVOZSkinConverter>(TVOZSkinFormatJUX3v2Converter::Create(Skin.get()))->Convert();

    const std::unique_ptr<TZOLSkinImage> Loaded(TZOLSkinImage::Create());
    Skin->Resources()->LoadImage(u"ClassRating", Loaded.get());
    EXPECT_EQ(Loaded->FrameCount(), 4);
    // Stars has the class ClassRating but no picture of its own. It still has to get one, with
    // four frames of 16 x 16 side by side, hence 64 x 16.
    Skin->Resources()->LoadImage(u"Stars", Loaded.get());
    EXPECT_EQ(Loaded->FrameCount(), 4);
    EXPECT_EQ(Loaded->Width(), 64);
    EXPECT_EQ(Loaded->Height(), 16);
    EXPECT_NE(Controls(Skin.get()).find(R"(<link Source="prvPlayingFileInfo" SourcePin="MarkAvailable" TargetPin="Visibility"/>)"),
              std::string::npos);
}

TEST(LegacyConverter, QuickSearchAndDropWheelButtonsAreLinkedControls)
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(20, 5);
    // Stored under the old name. The conversion has to rename the picture together with the
    // control.
    Skin->Resources()->SaveImage(u"QuickSearch", Image.get());
    AddText(Skin.get(), u"Main.ini", sfkNone,
            Settings(u"[Parents]\r\nQuickSearch=Main\r\nDropWheel_OK=Main\r\n"
                     u"[QuickSearch]\r\nPlaceWidth=50\r\nPlaceHeight=9\r\nTextAlign=1\r\nColor=7\r\n"
                     u"[DropWheel_OK]\r\nPlaceWidth=9\r\nPlaceHeight=9\r\n"));
    AddText(Skin.get(), u"MainFrame", sfkXML, R"(<layout><item class="TOVIXLayoutContainerItem" name="Main"/></layout>)");
    std::unique_ptr<TVOZSkinConverter>(TVOZSkinFormatJUX3v2Converter::Create(Skin.get()))->Convert();
    // These controls are written with a link and not with a class. QuickSearch becomes
    // PlaylistSearch in both the link and the skin, but its settings are still read from
    // [QuickSearch]: TextAlign=1 gives taRightJustify and Color=7 is passed on. Neither section
    // sets anchors or margins, so both are written as zeros.
    EXPECT_EQ(Controls(Skin.get()),
              R"(<controls><control link="PlaylistSearch"><properties><property name="Skin" value="PlaylistSearch"/>)"
              R"(<property name="PlaceInfo" anchors="0,0,0,0" margins="0,0,0,0" Size="50,9"/>)"
              R"(<property name="TextAlign" value="taRightJustify"/><property name="Color" value="7"/></properties>)"
              R"(</control><control link="DropWheel_OK"><properties><property name="Skin" value="DropWheel_OK"/>)"
              R"(<property name="PlaceInfo" anchors="0,0,0,0" margins="0,0,0,0" Size="9,9"/></properties>)"
              R"(</control></controls>)");
    TVOZSkinFile* File;
    // The picture is moved, not copied: it is found under the new name and no longer under the old
    // one.
    EXPECT_TRUE(Skin->Files()->Find(u"PlaylistSearch", sfkImage, File));
    EXPECT_FALSE(Skin->Files()->Find(u"QuickSearch", sfkImage, File));
}
