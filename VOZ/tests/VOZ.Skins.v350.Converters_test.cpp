/*
 * Runs single schema converters on small skins and compares the resulting schema text and pictures
 * with exact expectations. Source pictures are filled with pixels that encode their own
 * coordinates, so a pixel in a converted picture shows which source pixel it was moved from. A
 * test stores its schema and pictures in a skin, converts that skin in place, and then reads the
 * results back from its resources. The last test calls the image flipping helper directly. Some
 * results are also written as PNG files for viewing.
 */
#include "TestPng.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v350.h"
#include "VOZTestSchemas.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using enum TVOZSkinFileKind;

// Runs just the step named by C, so a test for 351 to 400 has to start from a skin that is already
// in the 351 form. The converter works on the caller's skin, which must outlive it.
template <class C> void Convert(TVOZSkin* ASkin)
{
    const std::unique_ptr<TVOZSkinConverter> Converter(C::Create(ASkin));
    Converter->Convert();
}

// Opaque pixels whose colour tells their place: R = x, G = y, B = a tag.
TZOLPixel32 PlacePixel(Integer X, Integer Y, Byte ATag = 7)
{
    // The bytes lie in the order blue, green, red, alpha, so {0, 0, 255, 255} further down is
    // opaque red. X and Y are cut to a byte, so places stay distinct only while both are below
    // 256; wider test pictures would need another scheme.
    return {ATag, Byte(Y), Byte(X), 255};
}

bool SamePixel(const TZOLPixel32& A, const TZOLPixel32& B)
{
    // Compares all four bytes, so a pixel with the right colour but another alpha counts as
    // different.
    return std::memcmp(&A, &B, sizeof(A)) == 0;
}

// Stores a plain bitmap, without the frames, margins or layout that AddImage can set. The 350 menu
// tests need this kind as their source.
void AddBitmap(TVOZSkin* ASkin, const UnicodeString& AName, Integer AWidth, Integer AHeight)
{
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(AWidth, AHeight));
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            Dib->Colors()[Y * AWidth + X] = PlacePixel(X, Y);
    ASkin->Resources()->SaveBitmap(AName, Dib.get());
}

// AHeight is the height of the whole picture, not of a frame: 4 by 8 with 2 frames gives two
// frames of 4 rows, one above the other.
void AddImage(TVOZSkin* ASkin, const UnicodeString& AName, Integer AWidth, Integer AHeight, Integer AFrames,
              const std::function<void(TZOLSkinImage*)>& ASetUp = nullptr)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AWidth, AHeight);
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            Image->Pixels()[Y * AWidth + X] = PlacePixel(X, Y);
    Image->SetLayout(TZOLSkinImageLayout::ilVertical);
    Image->SetFrameCount(AFrames);
    // Runs after the defaults and before the save, so the callback can override the layout or
    // frame count, and what it sets gets stored with the picture.
    if (ASetUp) ASetUp(Image.get());
    ASkin->Resources()->SaveImage(AName, Image.get());
}

// Loads a fresh image from the skin's resources at each call, so a test sees what the converter
// really saved. An image fetched before a conversion would not show its changes.
std::unique_ptr<TZOLSkinImage> ImageOf(TVOZSkin* ASkin, UnicodeStringView AName)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    ASkin->Resources()->LoadImage(AName, Image.get());
    // The expectations are written as straight colours, so the colour channels must not be
    // multiplied by alpha when they are compared.
    Image->SetPremultiplied(false);
    return Image;
}

// Writes the picture for a human to look at and checks nothing. The image is switched to
// premultiplied colours for the export and back again; with 8-bit channels that round trip can
// change translucent pixels, so call this after the pixel checks.
void LookAt(const std::string& AName, TZOLSkinImage* AImage)
{
    AImage->SetPremultiplied(true);
    std::vector<uint32_t> Pixels(size_t(AImage->Width()) * size_t(AImage->Height()));
    // An empty image has no pixels to copy, and memcpy should not be given its pointers.
    if (!Pixels.empty()) std::memcpy(Pixels.data(), AImage->Pixels(), Pixels.size() * 4);
    WritePng(AName, Pixels, AImage->Width(), AImage->Height());
    AImage->SetPremultiplied(false);
}

// Every pixel of the image against the expectation for its place.
void ExpectPixels(TZOLSkinImage* AImage, const std::function<TZOLPixel32(Integer, Integer)>& AExpected)
{
    // Stops at the first difference, so a shifted picture gives one message and not thousands. A
    // picture with no pixels passes unnoticed, so check the size first where it is in doubt.
    for (Integer Y = 0; Y < AImage->Height(); ++Y)
        for (Integer X = 0; X < AImage->Width(); ++X)
            if (!SamePixel(AImage->Pixels()[Y * AImage->Width() + X], AExpected(X, Y))) {
                ADD_FAILURE() << "pixel " << X << "," << Y;
                return;
            }
}

// The property value is the name of the bitmap that the tests store under "Menu". The converter
// finds its source picture through it.
constexpr std::string_view MenuSchema =
    R"(<skin><properties><menu><property name="Texture" value="Menu"/></menu></properties></skin>)";

} // namespace

// ---- 350 to 351 ----

TEST(SkinConverter350to351, MenuBitmapOf65RowsIsCutIntoSixGutterFrames)
{
    // The 65 rows are read as two item states of 20 rows, a separator in rows 40 to 44, and 20
    // more rows from 45 on that hold further gutter pieces side by side.
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(MenuSchema, 350);
    AddBitmap(Skin.get(), u"Menu", 120, 65);
    Convert<TVOZSkinConverter350to351>(Skin.get());

    EXPECT_EQ(At(Skin.get(), {u"skin", u"properties", u"menu"}),
              "<menu><property name=\"TextureGutter\" value=\"ContextMenu.TextureGutter\"/>"
              "<property name=\"Texture\" value=\"ContextMenu.Texture\"/>"
              "<property name=\"TextureSeparator\" value=\"ContextMenu.TextureSeparator\"/></menu>");
    // G is 25: every copy keeps its size, so the pieces are the bitmap's pixels moved.
    const auto Gutter = ImageOf(Skin.get(), u"ContextMenu.TextureGutter");
    ASSERT_EQ(Gutter->Width(), 25);
    ASSERT_EQ(Gutter->Height(), 120);
    EXPECT_EQ(Gutter->FrameCount(), 6);
    EXPECT_EQ(Gutter->Layout(), TZOLSkinImageLayout::ilVertical);
    EXPECT_EQ(Gutter->Margins(), TRect(4, 4, 4, 4));
    // The first 40 rows come straight from the left edge. Below them, four frames of 20 rows are
    // taken from the strip at row 45, each 25 columns further right. For example, row 67 and
    // column 3 of the gutter give K = 27 / 20 = 1, so the source is column 28, row 45 + 7 = 52.
    ExpectPixels(Gutter.get(), [](Integer X, Integer Y) {
        if (Y < 40) return PlacePixel(X, Y);
        const Integer K = (Y - 40) / 20;
        return PlacePixel(K * 25 + X, 45 + (Y - 40) % 20);
    });
    const auto Texture = ImageOf(Skin.get(), u"ContextMenu.Texture");
    ASSERT_EQ(Texture->Width(), 95);
    ASSERT_EQ(Texture->Height(), 40);
    EXPECT_EQ(Texture->FrameCount(), 2);
    // The texture is what remains to the right of the gutter: 120 - 25 = 95 columns, starting at
    // source column 25.
    ExpectPixels(Texture.get(), [](Integer X, Integer Y) { return PlacePixel(25 + X, Y); });
    const auto Separator = ImageOf(Skin.get(), u"ContextMenu.TextureSeparator");
    ASSERT_EQ(Separator->Width(), 120);
    ASSERT_EQ(Separator->Height(), 5);
    EXPECT_EQ(Separator->FrameCount(), 1);
    EXPECT_EQ(Separator->Margins(), TRect(28, 0, 4, 0));
    ExpectPixels(Separator.get(), [](Integer X, Integer Y) { return PlacePixel(X, 40 + Y); });
    LookAt("350to351-MenuGutter65", Gutter.get());
    LookAt("350to351-MenuTexture65", Texture.get());
    LookAt("350to351-MenuSeparator65", Separator.get());
}

TEST(SkinConverter350to351, MenuBitmapOf45RowsHasANarrowGutterStretched)
{
    // With 45 rows there is no strip below the separator, so the gutter keeps the two frames from
    // the first 40 rows. Its source is 21 columns wide and has to be brought to 25.
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(MenuSchema, 350);
    AddBitmap(Skin.get(), u"Menu", 100, 45);
    Convert<TVOZSkinConverter350to351>(Skin.get());

    const auto Gutter = ImageOf(Skin.get(), u"ContextMenu.TextureGutter");
    EXPECT_EQ(Gutter->Width(), 25);
    EXPECT_EQ(Gutter->Height(), 40);
    EXPECT_EQ(Gutter->FrameCount(), 2);
    // The gutter's 21 columns stretched to 25: the first column stays, the last is column 20.
    EXPECT_TRUE(SamePixel(Gutter->Pixels()[0], PlacePixel(0, 0)));
    // Looks at row 30, column 24, the last of the 25. Rows are not stretched, so the source row is
    // 30 too. Columns in between may be blended, so just the two ends are compared.
    EXPECT_TRUE(SamePixel(Gutter->Pixels()[30 * 25 + 24], PlacePixel(20, 30)));
    const auto Texture = ImageOf(Skin.get(), u"ContextMenu.Texture");
    ASSERT_EQ(Texture->Width(), 79);
    ExpectPixels(Texture.get(), [](Integer X, Integer Y) { return PlacePixel(21 + X, Y); });
    const auto Separator = ImageOf(Skin.get(), u"ContextMenu.TextureSeparator");
    // The picture had 100 columns, and widening the gutter from 21 to 25 adds 4. The texture above
    // loses the gutter instead, which leaves 100 - 21 = 79.
    ASSERT_EQ(Separator->Width(), 104);
    EXPECT_EQ(Separator->Height(), 5);
    // Starts behind the stretched part. From there the source lies 4 columns to the left: column
    // 25 comes from 21 and column 103 from 99. The sampled row 2 of the separator is row 42 of the
    // bitmap.
    for (Integer X = 25; X < 104; ++X)
        EXPECT_TRUE(SamePixel(Separator->Pixels()[2 * 104 + X], PlacePixel(X - 4, 42))) << X;
    LookAt("350to351-MenuGutter45", Gutter.get());
}

TEST(SkinConverter350to351, MenuWithoutUsableBitmapKeepsItsTexture)
{
    // Zero means that no bitmap is stored, so the schema names a picture that isn't there. The
    // other case is 25 by 40 pixels: no wider than a finished gutter, and without the rows from 40
    // on that hold the separator.
    for (const Integer Width : {0, 25}) {
        const std::unique_ptr<TVOZSkin> Skin = SkinOf(MenuSchema, 350);
        if (Width > 0) AddBitmap(Skin.get(), u"Menu", Width, 40);
        Convert<TVOZSkinConverter350to351>(Skin.get());
        EXPECT_EQ(At(Skin.get(), {u"skin", u"properties", u"menu"}),
                  "<menu><property name=\"Texture\" value=\"Menu\"/></menu>")
            << Width;
        TVOZSkinFile* File;
        // Leaving the schema alone is not enough: no picture under a new name may stay behind in
        // the skin either.
        EXPECT_FALSE(Skin->Files()->Find(u"ContextMenu.Texture", sfkImage, File));
    }
}

TEST(SkinConverter350to351, PlaylistGetsAHeaderBackgroundInItsColours)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(
        R"(<skin><forms><form name="Main"><controls><control class="Playlist" link="PLAYLIST"><properties>)"
        R"(<property name="Resources"><property name="HeaderBackgroundColor" value="4278255360"/>)"
        R"(<property name="HeaderFont" value="Tahoma,255,-11,1"/></property></properties></control>)"
        R"(</controls></form></forms></skin>)",
        350);
    Convert<TVOZSkinConverter350to351>(Skin.get());
    EXPECT_EQ(At(Skin.get(), {u"skin", u"forms", u"form", u"controls", u"control", u"properties", u"property",
                              u"property"}),
              "<property name=\"HeaderBackgroundColor\" value=\"4278255360\"/>");
    const std::unique_ptr<TZOLXMLDocument> Schema(Skin->Resources()->LoadSchema(u"Schema"));
    TZOLXMLNode* Resources =
        Schema->NodeByPath({u"skin", u"forms", u"form", u"controls", u"control", u"properties", u"property"});
    // Guards the access to node 2. The new property is appended behind the two that were there, so
    // the background colour and the font keep their places.
    ASSERT_EQ(Resources->Count(), 3);
    EXPECT_EQ(DocumentText(Resources->Nodes(2)),
              "<property name=\"HeaderBackground\" value=\"Playlist.HeaderBackground\"/>");

    const auto Image = ImageOf(Skin.get(), u"Playlist.HeaderBackground");
    ASSERT_EQ(Image->Width(), 10);
    ASSERT_EQ(Image->Height(), 10);
    EXPECT_EQ(Image->FrameCount(), 2);
    EXPECT_EQ(Image->Margins(), TRect(0, 0, 0, 3));
    // $FF00FF00 is opaque green; the font colour 255 is red, on the bottom row only.
    ExpectPixels(Image.get(), [](Integer, Integer Y) {
        return Y == 9 ? TZOLPixel32{0, 0, 255, 255} : TZOLPixel32{0, 255, 0, 255};
    });
    LookAt("350to351-PlaylistHeader", Image.get());
}

TEST(SkinConverter350to351, LayoutTextureHitTestedByFrame0BecomesOpaque)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(R"(<skin><forms><form name="Main"/></forms></skin>)", 350);
    // The layout is stored under the name of its form, "Main". Its textures are named once as
    // "texture" on the layout itself and once as "Texture" on an item, so both spellings occur.
    AddText(Skin.get(), u"Main", sfkXML,
            R"(<layout><properties><property name="texture" value="Masked0"/></properties><items>)"
            R"(<item name="a"><properties><property name="Texture" value="Masked1"/></properties></item>)"
            R"(</items></layout>)");
    const auto Mask = [](Integer AFrame) {
        // The frame number is captured by value, because the inner function runs inside AddImage,
        // long after the call that received AFrame has returned.
        return [AFrame](TZOLSkinImage* AImage) {
            AImage->SetHitTestMask(TZOLSkinImageHitTestMode::ihtmMask);
            AImage->SetHitTestMaskFrameIndex(AFrame);
        };
    };
    AddImage(Skin.get(), u"Masked0", 4, 8, 2, Mask(0));
    AddImage(Skin.get(), u"Masked1", 4, 8, 2, Mask(1));
    Convert<TVOZSkinConverter350to351>(Skin.get());
    // The two pictures differ in just the mask frame index. Index 0 turns the hit test opaque,
    // while index 1 keeps the mask, so a conversion that ignored the index would fail on the
    // second.
    EXPECT_EQ(ImageOf(Skin.get(), u"Masked0")->HitTestMask(), TZOLSkinImageHitTestMode::ihtmOpaque);
    EXPECT_EQ(ImageOf(Skin.get(), u"Masked1")->HitTestMask(), TZOLSkinImageHitTestMode::ihtmMask);
}

// ---- 351 to 400 ----

namespace {

// Works in two ways. Without a skin it wraps the given controls in a form of a new 351 skin; with
// one it ignores AControls and converts the caller's skin in place, so pictures can be added
// before and inspected after. Since it converts on each call, use a skin only once.
std::string Controls351(std::string_view AControls, TVOZSkin* ASkin = nullptr)
{
    // Declared outside the branch so that the new skin lives until its schema has been read at the
    // end.
    std::unique_ptr<TVOZSkin> Own;
    if (!ASkin) {
        Own = SkinOf("<skin><forms><form name=\"Main\"><controls>" + std::string(AControls) +
                         "</controls></form></forms></skin>",
                     351);
        ASkin = Own.get();
    }
    Convert<TVOZSkinConverter351to400>(ASkin);
    return At(ASkin, {u"skin", u"forms", u"form", u"controls"});
}

} // namespace

TEST(SkinConverter351to400, PlacementPreventsExceedingScreenEdges)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(
        R"(<skin><forms><form name="Tray" master="TRAYCONTROL"><properties><property name="Placement" value="1"/>)"
        R"(</properties></form><form name="A"><properties><property name="Placement" value="1"/></properties></form>)"
        R"(<form name="B"><properties><property name="Placement"/></properties></form>)"
        R"(<form name="C"><properties><property name="Placement" value="2"/></properties></form></forms></skin>)",
        351);
    Convert<TVOZSkinConverter351to400>(Skin.get());
    const std::unique_ptr<TZOLXMLDocument> Schema(Skin->Resources()->LoadSchema(u"Schema"));
    TZOLXMLNode* Forms = Schema->NodeByPath({u"skin", u"forms"});
    // In the order of the forms: Tray has placement 1 but the TRAYCONTROL master and gets 1, A has
    // the same placement without that master and gets 0, B has no value and gets 0, and C has
    // placement 2 and gets 1.
    const char* Expected[] = {"1", "0", "0", "1"};
    for (Integer I = 0; I < 4; ++I)
        EXPECT_EQ(UTF8Encode(Forms->Nodes(I)->Nodes(0)->Nodes(0)->Attributes()->GetValue(
                      u"PreventExceedScreenEdges")),
                  Expected[I])
            << I;
}

TEST(SkinConverter351to400, FramesPerStateFollowTheSkinImage)
{
    const struct
    {
        const char* Class;
        Integer Frames;
        // The expected number is half the frame count with the remainder dropped: 8 gives 4, 6
        // gives 3, 7 gives 3 and 9 gives 4.
        const char* Expected;
    } Cases[] = {{"Button", 8, "4"}, {"Button", 6, "3"}, {"Button", 7, "3"},
                 {"Switch", 8, "4"}, {"Switch", 6, "3"}, {"Switch", 9, "4"}};
    for (const auto& Case : Cases) {
        const std::unique_ptr<TVOZSkin> Skin =
            SkinOf(std::string("<skin><forms><form name=\"Main\"><controls><control class=\"") + Case.Class +
                       "\"><properties><property name=\"Skin\" value=\"Pic\"/></properties></control>"
                       "</controls></form></forms></skin>",
                   351);
        // The height is twice the frame count, so a frame has 2 full rows even when the count is
        // odd. The picture must be stored before the conversion, which reads its frame count.
        AddImage(Skin.get(), u"Pic", 4, Case.Frames * 2, Case.Frames);
        EXPECT_EQ(
            Controls351("", Skin.get()),
            std::string("<controls><control class=\"") + Case.Class +
                "\"><properties><property name=\"Skin\" value=\"Pic\"/><property name=\"FramesPerState\" "
                "value=\"" +
                Case.Expected + "\"/></properties></control></controls>")
            << Case.Class << " " << Case.Frames;
    }
}

TEST(SkinConverter351to400, ClassProceduresRewriteTheirControls)
{
    // Colours move from a form with red in the low byte to one with alpha on top: 255 becomes
    // FFFF0000, which is -65536 as a signed number. Property names are matched with their case, so
    // "colorcurve" keeps 255. The search edit is recognised by its link, as its class is a
    // meaningless "X".
    const struct
    {
        std::string_view Control;
        // The text is compared character by character, including attribute order and case. A
        // PlaylistBox without properties gets its menu with "Value", one with a menu keeps
        // "value". Its single font is copied into the Disabled, Hot, Normal and Pressed states,
        // while the old Font property stays.
        std::string_view Expected;
    } Cases[] = {
        {R"(<control class="ScrollBar"/>)", R"(<control class="ScrollBarVertical"/>)"},
        {R"(<control class="PlaylistTabs"/>)",
         R"(<control class="TabControl"><properties><property name="Bindings"><link Source="prvPlaylistManager" SourcePin="Action" TargetPin="Action"/></property></properties></control>)"},
        {R"(<control class="PlaylistBox"><properties><property name="TextAlign" value="taCenter"/><property name="PopupMenu" value="x"/><property name="Font" value="Arial,0,-11,0"/></properties></control>)",
         R"(<control class="Button"><properties><property name="Alignment" value="taCenter"/><property name="PopupMenu" value="pmPlaylistList"/><property name="Font" value="Arial,0,-11,0"/><property name="Bindings"><link Source="prvPlaylistManager" SourcePin="ActivePlaylistName" TargetPin="DisplayValue"/></property><property name="Fonts"><property name="Disabled" value="Arial,0,-11,0"/><property name="Hot" value="Arial,0,-11,0"/><property name="Normal" value="Arial,0,-11,0"/><property name="Pressed" value="Arial,0,-11,0"/></property></properties></control>)"},
        {R"(<control class="PlaylistBox"/>)",
         R"(<control class="Button"><properties><property name="Alignment" value="taLeftJustify"/><property name="PopupMenu" Value="pmPlaylistList"/><property name="Bindings"><link Source="prvPlaylistManager" SourcePin="ActivePlaylistName" TargetPin="DisplayValue"/></property></properties></control>)"},
        {R"(<control class="Equalizer"><properties><property name="ColorPreamp" value="255"/><property name="colorcurve" value="255"/><property name="Bindings"><link Source="ACSENDTO"/><link Source="acOpenFolder"/></property></properties></control>)",
         R"(<control class="Equalizer"><properties><property name="ColorPreamp" value="-65536"/><property name="colorcurve" value="255"/><property name="Bindings"><link Source="acCopyTo"/><link Source="acMainOpenFolder"/></property></properties></control>)"},
        {R"(<control class="X" link="PlaylistSearch"><properties><property name="Color" value="255"/></properties></control>)",
         R"(<control class="SearchEdit" link="PlaylistSearch" name="QuickSearchEdit"><properties><property name="Color" value="-65536"/><property name="Bindings"><link Source="Playlist" SourcePin="QuickSearch" TargetPin="Action"/></property></properties></control>)"},
        {R"(<control class="SpectrumDisplay"><properties><property name="PeakSegmentation" value="1"/><property name="Orientation" value="asoTop"/></properties></control>)",
         R"(<control class="SpectrumDisplay"><properties><property name="PeakColumnsSegmentation" value="1"/><property name="Orientation" value="asoTop"/></properties></control>)"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Controls351(Case.Control), "<controls>" + std::string(Case.Expected) + "</controls>")
            << Case.Control;
}

TEST(SkinConverter351to400, PlaylistResourcesAreRegrouped)
{
    // Ends inside the open Resources property, so a test can append further resources before Tail
    // closes the control. Without Tail the text is not well-formed XML.
    const std::string Playlist =
        R"(<control class="Playlist" link="Playlist"><properties><property name="PopupMenu" value="pmMine"/>)"
        R"(<property name="Resources"><property name="Skin" value="Bg"/><property name="BackgroundColor" value="255"/>)"
        R"(<property name="ItemLine1Font" value="Tahoma,16711680,-11,2"/>)";
    const std::string Tail = R"(</property></properties></control>)";

    // Without a dead colour the dead font is the normal one.
    std::string Result = Controls351(Playlist + Tail);
    // A menu the skin has chosen itself must survive, so the default pmPlaylistMain may not appear
    // anywhere in the result.
    EXPECT_NE(Result.find(R"(<property name="PopupMenu" value="pmMine"/>)"), std::string::npos);
    EXPECT_EQ(Result.find("pmPlaylistMain"), std::string::npos);
    EXPECT_NE(
        Result.find(
            R"(<property name="Background" value="Bg"/><property name="BackgroundColor" value="-65536"/>)"),
        std::string::npos);
    // The groups are created even when the old skin has nothing to put in them, so ItemLine2Fonts
    // and the others are expected as empty elements, in exactly this order.
    EXPECT_NE(
        Result.find(
            R"(<property name="ItemLine1Fonts"><property name="Normal" value="Tahoma,16711680,-11,2"/>)"
            R"(<property name="Dead" value="Tahoma,16711680,-11,2"/></property><property name="ItemLine2Fonts"/>)"
            R"(<property name="ItemBackgroundColors"/><property name="HeaderBackgroundColors"/>)"
            R"(<property name="HeaderFonts"/>)"),
        std::string::npos)
        << Result;

    // The dead colour replaces the second field of the normal font: "Tahoma,16711680,-11,2"
    // becomes "Tahoma,8421504,-11,2". Name, size and style stay as they were.
    Result = Controls351(Playlist + R"(<property name="ItemTextColorDead" value="8421504"/>)" + Tail);
    EXPECT_NE(Result.find(R"(<property name="Dead" value="Tahoma,8421504,-11,2"/>)"), std::string::npos)
        << Result;

    // A playlist without a menu gets the playlist's own.
    Result = Controls351(R"(<control link="Playlist"><properties/></control>)");
    EXPECT_EQ(
        Result,
        R"(<controls><control link="Playlist"><properties><property name="PopupMenu" value="pmPlaylistMain"/></properties></control></controls>)");
}

TEST(SkinConverter351to400, CoverFramesAndTheDrawnCoverPicture)
{
    // Two controls share Cover3 but get different attributes: the cover display receives cover
    // frame 2 and mask frame 3, the running line cover frame 1. "Drawn" names a picture that isn't
    // stored, so the converter has to paint it. The text display with its two-frame picture must
    // come out unchanged.
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(
        R"(<skin><forms><form name="Main"><controls>)"
        R"(<control class="CoverArtDisplay"><properties><property name="Skin" value="Cover3"/>)"
        R"(<property name="ContentOffsets" value="1,2,3,4"/></properties></control>)"
        R"(<control class="CoverArtDisplay"><properties><property name="Skin" value="Drawn"/>)"
        R"(<property name="BorderColor" value="255"/></properties></control>)"
        R"(<control class="RunningLine"><properties><property name="Skin" value="Cover3"/></properties></control>)"
        R"(<control class="TextDisplay"><properties><property name="Skin" value="Masked1"/></properties></control>)"
        R"(</controls></form></forms></skin>)",
        351);
    AddImage(Skin.get(), u"Cover3", 4, 12, 3);
    AddImage(Skin.get(), u"Masked1", 4, 8, 2, [](TZOLSkinImage* AImage) {
        AImage->SetHitTestMask(TZOLSkinImageHitTestMode::ihtmMask);
        AImage->SetHitTestMaskFrameIndex(1);
    });
    EXPECT_EQ(
        Controls351("", Skin.get()),
        R"(<controls><control class="CoverArtDisplay"><properties><property name="Skin" value="Cover3" CoverFrame="2" MaskFrame="3" MaskMode="1"/>)"
        R"(<property name="ContentOffsets" value="1,2,3,4"/></properties></control>)"
        R"(<control class="CoverArtDisplay"><properties><property name="Skin" value="Drawn"/>)"
        R"(<property name="BorderColor" value="255"/></properties></control>)"
        R"(<control class="RunningLine"><properties><property name="Skin" value="Cover3" CoverFrame="1"/></properties></control>)"
        R"(<control class="TextDisplay"><properties><property name="Skin" value="Masked1"/></properties></control></controls>)");
    // The offsets are copied from the control's property to the picture, while the property itself
    // stays in the schema as checked above.
    EXPECT_EQ(ImageOf(Skin.get(), u"Cover3")->ContentOffsets(), TRect(1, 2, 3, 4));

    const auto Drawn = ImageOf(Skin.get(), u"Drawn");
    ASSERT_EQ(Drawn->Width(), 4);
    ASSERT_EQ(Drawn->Height(), 12);
    EXPECT_EQ(Drawn->FrameCount(), 3);
    EXPECT_EQ(Drawn->Margins(), TRect(1, 1, 1, 1));
    // The picture is three frames of 4 by 4 pixels. The first two are fully transparent, and the
    // third, rows 8 to 11, has a one-pixel outline in the border colour around a clear 2 by 2
    // centre. The border colour 255 is red here.
    ExpectPixels(Drawn.get(), [](Integer X, Integer Y) {
        const bool Outline = Y >= 8 && (Y == 8 || Y == 11 || X == 0 || X == 3);
        return Outline ? TZOLPixel32{0, 0, 255, 255} : TZOLPixel32{};
    });
    LookAt("351to400-CoverPicture", Drawn.get());
}

TEST(SkinConverter351to400, SpectrumAtTheBottomFlipsItsImages)
{
    // Builds the same skin for different sizes, so the two runs below differ in the PlaceInfo
    // alone. Bars is stretched by default, Tiled is set to tile, and the converter treats them
    // differently.
    const auto SkinWith = [](std::string_view APlaceInfo) {
        std::unique_ptr<TVOZSkin> Skin = SkinOf(
            std::string(
                R"(<skin><forms><form name="Main"><controls><control class="SpectrumDisplay"><properties>)"
                R"(<property name="Orientation" value="asoBottom"/>)") +
                std::string(APlaceInfo) +
                R"(<property name="Skin" value="Bars"/><property name="PeakColumns" value="Tiled"/>)"
                R"(</properties></control></controls></form></forms></skin>)",
            351);
        AddImage(Skin.get(), u"Bars", 3, 8, 2);
        AddImage(Skin.get(), u"Tiled", 3, 10, 1,
                 [](TZOLSkinImage* AImage) { AImage->SetStretchMode(TZOLStretchMode::isTile); });
        return Skin;
    };
    const std::unique_ptr<TVOZSkin> Skin = SkinWith(R"(<property name="PlaceInfo" Size="20,6"/>)");
    // The conversion must run before the pictures are read, because it rewrites them in the skin.
    const std::string Result = Controls351("", Skin.get());
    EXPECT_NE(Result.find(R"(<property name="FlipVertically" value="1"/>)"), std::string::npos) << Result;
    // Two frames of 4 rows, each mirrored.
    ExpectPixels(ImageOf(Skin.get(), u"Bars").get(),
                 [](Integer X, Integer Y) { return PlacePixel(X, (Y / 4) * 4 + 3 - Y % 4); });
    // The tiled image keeps its top 6 rows, mirrored.
    const auto Tiled = ImageOf(Skin.get(), u"Tiled");
    // The control is 6 pixels high, so 6 of the 10 tiled rows are kept and the image switches to
    // stretching. After mirroring, row 0 shows source row 5, and source rows 6 to 9 are gone.
    ASSERT_EQ(Tiled->Height(), 6);
    EXPECT_EQ(Tiled->StretchMode(), TZOLStretchMode::isStretch);
    ExpectPixels(Tiled.get(), [](Integer X, Integer Y) { return PlacePixel(X, 5 - Y); });

    // A height of 0 flips nothing.
    const std::unique_ptr<TVOZSkin> Flat = SkinWith(R"(<property name="PlaceInfo" Size="20,0"/>)");
    // The returned schema text is not needed here; the call is made for its effect on the
    // pictures.
    Controls351("", Flat.get());
    ExpectPixels(ImageOf(Flat.get(), u"Bars").get(), [](Integer X, Integer Y) { return PlacePixel(X, Y); });
    EXPECT_EQ(ImageOf(Flat.get(), u"Tiled")->Height(), 10);
}

TEST(SkinConverter351to400, MusicLibraryIsAdded)
{
    // The skin has no forms, providers or localizations at all, so the converter must create these
    // sections itself and not rely on finding them.
    const std::unique_ptr<TVOZSkin> Skin = SkinOf("<skin/>", 351);
    Convert<TVOZSkinConverter351to400>(Skin.get());
    EXPECT_EQ(
        At(Skin.get(), {u"skin", u"forms"}),
        R"(<forms><form master="OVIXMainForm" name="MusicLibraryFrame"><properties>)"
        R"(<property name="CaptionAreaHeight" value="30"/><property name="MagnetRectOffsets" value="5,5,5,5"/>)"
        R"(<property name="SizingHitTestAreaWidth" value="5"/><property name="DisplayName" value="@Lng:2;"/>)"
        R"(<property name="InitialVisible" value="False"/></properties></form></forms>)");
    EXPECT_EQ(
        At(Skin.get(), {u"skin", u"providers"}),
        R"(<providers><provider class="LogicalOperatorDelayer" name="liLibraryContentBackgroundTaskInfoHelper1">)"
        R"(<properties><property name="Bindings"><link Source="prvMusicLibraryManager" SourcePin="BackgroundTaskCount" TargetPin="Value1"/>)"
        R"(</property></properties></provider>)"
        R"(<provider class="LogicalOperatorCommutator" name="liLibraryContentBackgroundTaskInfoHelper2"><properties>)"
        R"X(<property name="Expression" value="if(Value2 &gt; 0, Value1, Value2)"/><property name="Bindings">)X"
        R"(<link Source="liLibraryContentBackgroundTaskInfoHelper1" SourcePin="Result" TargetPin="Value1"/>)"
        R"(<link Source="prvMusicLibraryManager" SourcePin="BackgroundTaskCount" TargetPin="Value2"/></property></properties></provider>)"
        R"(<provider class="StringOperatorConcatenator" name="clfMLTableInfoHelper"><properties>)"
        R"(<property name="Expression" value="%TextValue1 / %TextValue2 / %TextValue3"/><property name="Bindings">)"
        R"(<link Source="MLTable" SourcePin="Size" TargetPin="Value3"/><link Source="MLTable" SourcePin="Duration" TargetPin="Value2"/>)"
        R"(<link Source="MLTable" SourcePin="Count" TargetPin="Value1"/></property></properties></provider></providers>)");
    EXPECT_EQ(
        At(Skin.get(), {u"skin", u"localizations"}),
        R"(<localizations default="English.lng"><item>Russian.lng</item><item>English.lng</item></localizations>)");

    // The asset's files: the layout uses the three providers, the localizations title the frame.
    const std::unique_ptr<TZOLXMLDocument> Layout(Skin->Resources()->LoadSchema(u"MusicLibraryFrame"));
    // Guards Nodes(0): the layout file must have a single root element.
    ASSERT_EQ(Layout->Count(), 1);
    const std::string LayoutText = DocumentText(Layout->Nodes(0));
    for (const char* Provider :
         {"clfMLTableInfoHelper", "liLibraryContentBackgroundTaskInfoHelper2", "MLTable"})
        EXPECT_NE(LayoutText.find(Provider), std::string::npos) << Provider;
    // German and French are checked too, although the list in the schema names just Russian and
    // English. Key 2 is the one the frame's display name "@Lng:2;" refers to. The default is
    // empty, so a missing key fails like an empty title.
    for (const UnicodeStringView Language : {u"English", u"Russian", u"German", u"French"}) {
        const std::unique_ptr<TZOLIniFile> Localization(TZOLIniFile::Create());
        Skin->Resources()->LoadLocalization(Language, Localization.get());
        EXPECT_FALSE(Localization->ReadString(u"SkinCustoms", u"2", u"").empty()) << UTF8Encode(Language);
    }
    // The schema started empty and no picture was stored by the test, so the images found here
    // come with the added library. Change the expected 5 together with the asset.
    Integer Images = 0;
    for (Integer I = 0; I < Skin->Files()->Count(); ++I)
        if (Skin->Files()->Items(I)->Kind == sfkImage) {
            const auto Image = ImageOf(Skin.get(), Skin->Files()->Items(I)->Name);
            EXPECT_FALSE(Image->IsEmpty());
            LookAt("MusicLibraryAsset-" + UTF8Encode(Skin->Files()->Items(I)->Name), Image.get());
            ++Images;
        }
    EXPECT_EQ(Images, 5);
}

// ---- The image helper ----

TEST(SkinImageHelper, FlipsEachVerticalFrameOrAWholeHorizontalImage)
{
    // Six rows in three vertical frames of 2, so flipping swaps the rows pairwise: 0 with 1, 2
    // with 3, 4 with 5. Row 3, for example, is expected to hold (3 / 2) * 2 + 1 - 1 = 2.
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(2, 6);
    for (Integer Y = 0; Y < 6; ++Y)
        for (Integer X = 0; X < 2; ++X)
            Image->Pixels()[Y * 2 + X] = PlacePixel(X, Y);
    Image->SetLayout(TZOLSkinImageLayout::ilVertical);
    Image->SetFrameCount(3);
    TZOLSkinImageHelper::FlipFramesVertically(Image.get());
    ExpectPixels(Image.get(), [](Integer X, Integer Y) { return PlacePixel(X, (Y / 2) * 2 + 1 - Y % 2); });

    // Horizontal frames lie side by side and share their rows, so mirroring the whole picture
    // mirrors each of them at once.
    Image->SetLayout(TZOLSkinImageLayout::ilHorizontal);
    Image->SetFrameCount(2);
    TZOLSkinImageHelper::FlipFramesVertically(Image.get());
    // The second flip starts from the result of the first, so both have to be undone in turn. Row
    // 0 takes row 5 of the flipped picture, which held original row (5 / 2) * 2 + 1 - 1 = 4.
    ExpectPixels(Image.get(), [](Integer X, Integer Y) {
        const Integer Source = 5 - Y;
        return PlacePixel(X, (Source / 2) * 2 + 1 - Source % 2);
    });
}
