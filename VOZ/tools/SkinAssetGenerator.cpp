// Writes the data assets that the schema converters add to old skins, as the program's "JUXP"
// resources: a zlib stream of the skin file list (u32 count; per file its name as a u16 count of
// UTF-16LE code units, u32 size, one kind byte, then the bytes).
//
//   SkinAssetGenerator <output folder>
//
// writes <output folder>/DEFAULT-MLW.bin (the music library frame: layout "MusicLibraryFrame", its
// images, localizations in four languages whose "SkinCustoms" key 2 is the frame's title) and
// DEFAULT-LYRICSBOX.bin (the lyrics frame: layout "LyricsFrame" and its images); and DEFAULT-STARS.bin, a
// skin image alone (not a file list): the rating stars, four 16 x 16 frames side by side (empty, set,
// hot, dimmed); DEFAULT-FLOATARROW.bin and DEFAULT-FLOATARROW-VERT.bin, skin images alone: the arrows
// of floating panes, four 12 x 12 frames side by side (normal, hot, pressed, disabled) pointing right
// and down; DEFAULT-DROP-WHEEL.png (300 x 196: the drop wheel's five buttons, each four frames side by
// side at its place in the sheet, on magenta), DEFAULT-DROP-WHEEL-BK.png (122 x 122: the wheel) and
// DEFAULT-TRAY-ICONS.bmp (64 x 16, 32 bits a pixel: four tray icons side by side).
//
//   SkinAssetGenerator <output folder> <program resource folder>
//
// also writes <program resource folder>/VOZHINTGLYPHS.bin, the advanced hint's glyphs: a skin image set
// of 96, 144 and 192 DPI, each three white square frames side by side (a disc, text lines, a key).

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"

#include "RTL.Streams.h"
#include "RTL.Strings.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Kinds of the skin file list.
constexpr Byte KindImage = 1;
constexpr Byte KindXML = 3;
constexpr Byte KindLocalization = 6;

// One entry of a file list. The functions below fill it and FileList writes it out; Data holds raw
// bytes and may contain zeros.
struct TAssetFile
{
    std::u16string Name;
    Byte Kind;
    std::string Data;
};

std::string BytesOf(TMemoryStream* AStream)
{
    // Copies the whole buffer from its start, whatever the position, so the result outlives the
    // stream.
    return {static_cast<const char*>(AStream->Memory()), size_t(AStream->GetSize())};
}

// A vertical gradient from ATop to ABottom with a one-pixel border of ABorder; AFrames frames stacked
// vertically, each a little lighter than the one before.
TAssetFile Picture(const std::u16string& AName, Integer AWidth, Integer AFrameHeight, Integer AFrames,
                   TZOLPixel32 ATop, TZOLPixel32 ABottom, TZOLPixel32 ABorder, const TRect& AMargins)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AWidth, AFrameHeight * AFrames);
    TZOLPixel32* Pixels = Image->Pixels();
    for (Integer Frame = 0; Frame < AFrames; ++Frame)
        for (Integer Y = 0; Y < AFrameHeight; ++Y) {
            const auto Mix = [&](Byte A, Byte B) {
                // Integer steps from A in the first row to B in the last. From 40 to 24 over 32
                // rows, row 15 gives 40 - 240 / 31 = 33 and row 31 gives 24. Each frame adds 16,
                // capped at 255 so that the byte doesn't wrap, and the max keeps a height of one
                // row from dividing by zero.
                return Byte(std::min(255, A + (B - A) * Y / std::max(1, AFrameHeight - 1) + Frame * 16));
            };
            const TZOLPixel32 Fill{Mix(ATop.B, ABottom.B), Mix(ATop.G, ABottom.G), Mix(ATop.R, ABottom.R),
                                   ATop.A};
            for (Integer X = 0; X < AWidth; ++X) {
                // Y counts within the frame, so each frame has its own complete border.
                const bool Edge = X == 0 || X == AWidth - 1 || Y == 0 || Y == AFrameHeight - 1;
                // The border has one colour in all frames; the fill alone tells them apart.
                Pixels[(Frame * AFrameHeight + Y) * AWidth + X] = Edge ? ABorder : Fill;
            }
        }
    // Has to match the way the frames were written above, one under the other; the frame count
    // then divides the height.
    Image->SetLayout(TZOLSkinImageLayout::ilVertical);
    Image->SetFrameCount(AFrames);
    Image->SetMargins(AMargins);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Image->SaveToStream(Stream.get());
    return {AName, KindImage, BytesOf(Stream.get())};
}

TAssetFile Localization(const std::u16string& AName, std::initializer_list<UnicodeStringView> ATexts)
{
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    // Keys count from 1 in the order of the texts, so the second text gets key 2, the one the
    // library layout asks for with "@Lng:2;".
    Integer Key = 1;
    for (const UnicodeStringView Text : ATexts)
        Ini->WriteString(u"SkinCustoms", IntToStr(Key++), Text);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Ini->SaveToStream(Stream.get());
    return {AName, KindLocalization, BytesOf(Stream.get())};
}

// The fields run blue, green, red, alpha, so Accent, with 200 first and 60 third, is a blue.
constexpr TZOLPixel32 Dark{40, 34, 30, 255};
constexpr TZOLPixel32 Darker{24, 20, 18, 255};
constexpr TZOLPixel32 Edge{90, 80, 70, 255};
constexpr TZOLPixel32 Accent{200, 140, 60, 255};

// The texture and skin names in here have to equal the picture names in MusicLibraryFiles, since
// nothing else ties the two together. The same holds for the "@Lng" number and the order of the
// texts given to Localization.
constexpr const char* MusicLibraryLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="MusicLibraryFrame">
  <properties>
    <property name="Texture" value="MusicLibraryFrame.Background"/>
  </properties>
  <items>
    <item class="LayoutTexture" name="liLibraryHeader">
      <properties>
        <property name="Alignment" value="laTop"/>
        <property name="SizeMinimal" value="0,30"/>
        <property name="Texture" value="MusicLibraryFrame.Header"/>
      </properties>
      <controls>
        <control class="TextDisplay" name="tdLibraryTitle">
          <properties>
            <property name="Text" value="@Lng:2;"/>
            <property name="PlaceInfo" Anchors="akLeft,akTop,akRight" Margins="8,6,40,6" Size="0,18"/>
          </properties>
        </control>
        <control class="Button" name="btLibraryClose">
          <properties>
            <property name="Skin" value="MusicLibraryFrame.CloseButton"/>
            <property name="PlaceInfo" Anchors="akTop,akRight" Margins="0,7,8,0" Size="16,16"/>
            <property name="Bindings">
              <link Source="acFormClose" SourcePin="" TargetPin="Action"/>
            </property>
          </properties>
        </control>
      </controls>
    </item>
    <item class="LayoutItem" name="liLibraryContent">
      <properties>
        <property name="Alignment" value="laClient"/>
      </properties>
      <controls>
        <control class="MusicLibraryTable" name="MLTable">
          <properties>
            <property name="PlaceInfo" Anchors="akLeft,akTop,akRight,akBottom" Margins="5,5,5,5" Size="0,0"/>
          </properties>
        </control>
      </controls>
    </item>
    <item class="LayoutTexture" name="liLibraryStatus">
      <properties>
        <property name="Alignment" value="laBottom"/>
        <property name="SizeMinimal" value="0,22"/>
        <property name="Texture" value="MusicLibraryFrame.StatusBar"/>
      </properties>
      <controls>
        <control class="TextDisplay" name="tdMLTableInfo">
          <properties>
            <property name="PlaceInfo" Anchors="akLeft,akTop,akRight" Margins="8,3,120,3" Size="0,16"/>
            <property name="Bindings">
              <link Source="clfMLTableInfoHelper" SourcePin="Result" TargetPin="DisplayValue"/>
            </property>
          </properties>
        </control>
        <control class="Gauge" name="gaLibraryBackgroundTask">
          <properties>
            <property name="Skin" value="MusicLibraryFrame.Progress"/>
            <property name="PlaceInfo" Anchors="akTop,akRight" Margins="0,6,8,0" Size="100,10"/>
            <property name="Bindings">
              <link Source="liLibraryContentBackgroundTaskInfoHelper2" SourcePin="Result" TargetPin="Value"/>
            </property>
          </properties>
        </control>
      </controls>
    </item>
  </items>
</layout>
)";

// Its pictures are matched by name with those in LyricsFiles. No text is looked up by number here,
// so that list has no localizations.
constexpr const char* LyricsLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="LyricsFrame">
  <properties>
    <property name="Texture" value="LyricsFrame.Background"/>
  </properties>
  <items>
    <item class="LayoutTexture" name="liLyricsHeader">
      <properties>
        <property name="Alignment" value="laTop"/>
        <property name="SizeMinimal" value="0,30"/>
        <property name="Texture" value="LyricsFrame.Header"/>
      </properties>
      <controls>
        <control class="Button" name="btLyricsClose">
          <properties>
            <property name="Skin" value="LyricsFrame.CloseButton"/>
            <property name="PlaceInfo" Anchors="akTop,akRight" Margins="0,7,8,0" Size="16,16"/>
            <property name="Bindings">
              <link Source="acFormClose" SourcePin="" TargetPin="Action"/>
            </property>
          </properties>
        </control>
      </controls>
    </item>
    <item class="LayoutItem" name="liLyricsContent">
      <properties>
        <property name="Alignment" value="laClient"/>
      </properties>
      <controls>
        <control class="TextDisplay" name="tdLyrics">
          <properties>
            <property name="PlaceInfo" Anchors="akLeft,akTop,akRight,akBottom" Margins="8,8,8,8" Size="0,0"/>
            <property name="Bindings">
              <link Source="prvLyrics" SourcePin="Text" TargetPin="DisplayValue"/>
            </property>
          </properties>
        </control>
      </controls>
    </item>
  </items>
</layout>
)";

// Whether the point lies inside the five-pointed star of radius 7.5 centred in a 16 x 16 cell.
bool InStar(double X, double Y)
{
    constexpr double Pi = 3.14159265358979323846;
    double Corners[10][2];
    // Ten corners 36 degrees apart, in turn on the outer radius 7.5 and the inner 3.1. The first
    // angle points straight up, since Y grows downwards, which puts the top tip at (8, 0.9). The
    // centre is at 8.4 because the lower tips reach less far than the upper one.
    for (int I = 0; I < 10; ++I) {
        const double Radius = I % 2 == 0 ? 7.5 : 3.1;
        const double Angle = -Pi / 2 + I * Pi / 5;
        Corners[I][0] = 8 + Radius * std::cos(Angle);
        Corners[I][1] = 8.4 + Radius * std::sin(Angle);
    }
    bool Inside = false;
    for (int I = 0, J = 9; I < 10; J = I++)
        if ((Corners[I][1] > Y) != (Corners[J][1] > Y) &&
            X < (Corners[J][0] - Corners[I][0]) * (Y - Corners[I][1]) / (Corners[J][1] - Corners[I][1]) + Corners[I][0])
            Inside = !Inside;
    return Inside;
}

// Each frame's star in its colour, its edge smoothed by 4 x 4 samples a pixel.
std::string Stars()
{
    constexpr Integer Cell = 16;
    // One colour a frame, in the order empty, set, hot, dimmed, again with blue first. The empty
    // star is also partly clear, at alpha 160.
    const TZOLPixel32 Colors[] = {{110, 110, 110, 160}, {40, 190, 250, 255}, {120, 225, 255, 255}, {30, 120, 160, 255}};
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(Cell * 4, Cell);
    for (Integer Frame = 0; Frame < 4; ++Frame)
        for (Integer Y = 0; Y < Cell; ++Y)
            for (Integer X = 0; X < Cell; ++X) {
                // Counts the hits of 16 points at 1/8, 3/8, 5/8 and 7/8 of the pixel in both
                // directions: S % 4 picks the column and S / 4, an integer division, the row.
                int Covered = 0;
                for (int S = 0; S < 16; ++S)
                    Covered += InStar(X + (S % 4 + 0.5) / 4, Y + (S / 4 + 0.5) / 4);
                TZOLPixel32 Pixel = Colors[Frame];
                // Coverage thins the alpha and leaves the colour alone: 8 of 16 samples turn 160
                // into 80.
                Pixel.A = Byte(Pixel.A * Covered / 16);
                // A row runs through all four frames, 64 pixels: frame 2, X 3, Y 1 is 64 + 32 + 3
                // = 99. Pixels without a hit become zero in all four fields and keep no colour.
                Image->Pixels()[Y * Cell * 4 + Frame * Cell + X] = Covered ? Pixel : TZOLPixel32{};
            }
    Image->SetFrameCount(4);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Image->SaveToStream(Stream.get());
    return BytesOf(Stream.get());
}

// A triangle pointing right (or down) in each of four frames, its edge smoothed by 4 x 4 samples a pixel.
std::string Arrow(bool AVertical)
{
    constexpr Integer Cell = 12;
    // Frames in the order normal, hot, pressed, disabled; the last is a lighter grey and partly
    // clear.
    const TZOLPixel32 Colors[] = {{60, 60, 60, 255}, {200, 120, 40, 255}, {140, 80, 20, 255}, {150, 150, 150, 160}};
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(Cell * 4, Cell);
    for (Integer Frame = 0; Frame < 4; ++Frame)
        for (Integer Y = 0; Y < Cell; ++Y)
            for (Integer X = 0; X < Cell; ++X) {
                int Covered = 0;
                for (int S = 0; S < 16; ++S) {
                    // U runs along the arrow from its base, 3 px into the cell, and V across it
                    // from the centre line at 6. Exchanging X and Y turns the same shape from
                    // right to down.
                    const double U = (AVertical ? Y : X) + (S % 4 + 0.5) / 4 - 3;
                    const double V = (AVertical ? X : Y) + (S / 4 + 0.5) / 4 - 6;
                    // The half-height shrinks by one for each step along U: 6 at the base, 3
                    // halfway and 0 at the tip. The arrow thus spans 3 to 9 along its direction
                    // and the full 12 across.
                    Covered += U >= 0 && U <= 6 && std::abs(V) <= 6 - U;
                }
                TZOLPixel32 Pixel = Colors[Frame];
                Pixel.A = Byte(Pixel.A * Covered / 16);
                Image->Pixels()[Y * Cell * 4 + Frame * Cell + X] = Covered ? Pixel : TZOLPixel32{};
            }
    Image->SetFrameCount(4);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Image->SaveToStream(Stream.get());
    return BytesOf(Stream.get());
}

// Saves with the PNG format named explicitly; the stars and arrows use the call without a format.
std::string PngOf(TZOLSkinImage* AImage)
{
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    AImage->SaveToStream(Stream.get(), TZOLImageFormat::Of<TZOLImageFormatPNG>());
    return BytesOf(Stream.get());
}

// The buttons' sheet: magenta where nothing is drawn; each button a rounded bar in four frames (normal,
// hot, pressed, disabled).
std::string DropWheelButtons()
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(300, 196);
    TZOLPixel32* Pixels = Image->Pixels();
    // The background comes first and the buttons are painted over it, so gaps, corners and the
    // unused right part of the lower rows keep the magenta.
    for (Integer I = 0; I < 300 * 196; ++I)
        Pixels[I] = {255, 0, 255, 255};
    // Left, top, right and bottom of each button's strip of four frames. The widths 300, 244 and
    // 120 divide by four without a rest, into frames of 75, 61 and 30; the places have to stay as
    // they are for a reader that cuts the sheet by position.
    const TRect Buttons[] = {{0, 0, 300, 30}, {0, 30, 300, 60}, {0, 60, 244, 121}, {0, 121, 120, 196}, {120, 121, 240, 196}};
    const TZOLPixel32 Fills[] = {{90, 80, 70, 255}, {200, 140, 60, 255}, {140, 90, 40, 255}, {120, 120, 120, 255}};
    for (const TRect& Button : Buttons) {
        const Integer FrameWidth = (Button.Right - Button.Left) / 4;
        const Integer Height = Button.Bottom - Button.Top;
        // Two pixels at each side of a frame stay free, so neighbouring frames are four pixels of
        // magenta apart.
        for (Integer Frame = 0; Frame < 4; ++Frame)
            for (Integer Y = 2; Y < Height - 2; ++Y)
                for (Integer X = 2; X < FrameWidth - 2; ++X) {
                    // Corners of radius 4 stay magenta.
                    const Integer DX = std::max({0, 6 - X, X - (FrameWidth - 7)});
                    // DX and DY tell how far the pixel lies beyond the inner area that begins 6 px
                    // from the frame's sides; inside that area they are 0.
                    const Integer DY = std::max({0, 6 - Y, Y - (Height - 7)});
                    // Leaves out what is farther than 4 from the corner's centre. Pixel (2, 2) has
                    // 16 + 16 = 32 and (3, 3) has 18, so both stay magenta; (3, 4) has 9 + 4 = 13
                    // and is painted.
                    if (DX * DX + DY * DY > 16) continue;
                    // Marks the straight sides alone; a painted pixel on the curve such as (3, 4)
                    // takes the fill.
                    const bool Edge = X == 2 || Y == 2 || X == FrameWidth - 3 || Y == Height - 3;
                    Pixels[(Button.Top + Y) * 300 + Button.Left + Frame * FrameWidth + X] =
                        Edge ? TZOLPixel32{30, 24, 20, 255} : Fills[Frame];
                }
    }
    return PngOf(Image.get());
}

// A dark disc with a light rim, transparent around it.
std::string DropWheelBackground()
{
    constexpr Integer Size = 122;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(Size, Size);
    for (Integer Y = 0; Y < Size; ++Y)
        for (Integer X = 0; X < Size; ++X) {
            // Measured from the pixel's centre to the disc's at (61, 61), which keeps the disc
            // symmetric in an even size.
            const double Distance = std::hypot(X + 0.5 - Size / 2.0, Y + 0.5 - Size / 2.0);
            // The edge fades over one pixel: a distance of 60 or less is full, 60.5 is half, and
            // 61 or more is clear.
            const double Coverage = std::clamp(Size / 2.0 - Distance, 0.0, 1.0);
            // The rim is the outer 3 px, from a distance of 58.
            const TZOLPixel32 Color = Distance > Size / 2.0 - 3 ? TZOLPixel32{90, 80, 70, 255} : TZOLPixel32{40, 34, 30, 255};
            // Alpha alone forms the disc; clear pixels still carry the rim's colour.
            Image->Pixels()[Y * Size + X] = {Color.B, Color.G, Color.R, Byte(255 * Coverage)};
        }
    return PngOf(Image.get());
}

// Coverage 0..1 of the hint glyph AFrame at (U, V), both 0..1 across the frame.
double HintGlyphShape(Integer AFrame, double U, double V)
{
    switch (AFrame) {
    case 0:
        // The radius is 0.4 of the frame, compared as a square: 0.4 * 0.4 = 0.16.
        return (U - 0.5) * (U - 0.5) + (V - 0.5) * (V - 0.5) <= 0.16 ? 1 : 0;
    case 1:
        // Three lines of text, the last one shorter.
        for (const double Line : {0.2, 0.5, 0.8})
            if (std::abs(V - Line) <= 0.08 && U >= 0.1 && U <= (Line > 0.7 ? 0.6 : 0.9)) return 1;
        // Reached when none of the three bars, each 0.16 high, holds the point.
        return 0;
    // Takes frame 2, the last one that HintGlyphs asks for.
    default: {
        // A key: a frame with a dot.
        const bool Inside = U >= 0.08 && U <= 0.92 && V >= 0.15 && V <= 0.85;
        const bool Hole = U >= 0.2 && U <= 0.8 && V >= 0.27 && V <= 0.73;
        const bool Dot = std::abs(U - 0.5) <= 0.1 && std::abs(V - 0.5) <= 0.1;
        // The outer box without the inner one leaves a frame 0.12 thick; the dot, 0.2 wide, sits
        // in the hole and so has to be added separately.
        return (Inside && !Hole) || Dot ? 1 : 0;
    }
    }
}

std::string HintGlyphs()
{
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    for (const Integer Dpi : {96, 144, 192}) {
        // The set is used with its first item already in place, which serves 96 DPI; the other two
        // are added. Adding 96 as well would give that size twice.
        TZOLSkinImageSetItem* Item = Dpi == 96 ? Set->Items(0) : Set->Add(Dpi);
        // Gives 12, 18 and 24 px. The shapes work in fractions of the frame, so each size is drawn
        // anew and not scaled from another.
        const Integer Cell = 12 * Dpi / 96;
        Item->SetSize(Cell * 3, Cell);
        for (Integer Frame = 0; Frame < 3; ++Frame)
            for (Integer Y = 0; Y < Cell; ++Y)
                for (Integer X = 0; X < Cell; ++X) {
                    double Covered = 0;
                    for (int S = 0; S < 16; ++S)
                        Covered += HintGlyphShape(Frame, (X + (S % 4 + 0.5) / 4) / Cell,
                                                  (Y + (S / 4 + 0.5) / 4) / Cell);
                    // Rounded to the nearest: 8 of 16 samples give 127.5 and so 128, and 16 give
                    // 255.
                    const Byte A = Byte(std::lround(255 * Covered / 16));
                    // White multiplied by its alpha: the three colours equal the alpha, unlike the
                    // stars and arrows, whose colours stay at full strength.
                    Item->Pixels()[Y * Cell * 3 + Frame * Cell + X] = TZOLPixel32{A, A, A, A};
                }
        Item->SetFrameCount(3);
    }
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Set->SaveToStream(Stream.get());
    return BytesOf(Stream.get());
}

// Four 16 x 16 icons: a square, a triangle, a bar and a disc, each in its colour.
std::string TrayIcons()
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(64, 16);
    const TZOLPixel32 Colors[] = {{200, 140, 60, 255}, {60, 180, 90, 255}, {40, 190, 250, 255}, {90, 80, 200, 255}};
    for (Integer Icon = 0; Icon < 4; ++Icon)
        for (Integer Y = 0; Y < 16; ++Y)
            for (Integer X = 0; X < 16; ++X) {
                // Tests whole pixels, so these edges aren't smoothed. The triangle widens from 3
                // rows at X = 4 to 11 rows at X = 12 and so points left; the disc's radius is the
                // root of 30, about 5.5.
                const bool Inside = Icon == 0   ? X >= 3 && X <= 12 && Y >= 3 && Y <= 12
                                    : Icon == 1 ? X >= 4 && X <= 12 && std::abs(Y - 8) <= (X - 4) / 2 + 1
                                    : Icon == 2 ? X >= 2 && X <= 13 && Y >= 6 && Y <= 9
                                                : (X - 7.5) * (X - 7.5) + (Y - 7.5) * (Y - 7.5) <= 30;
                if (Inside) Image->Pixels()[Y * 64 + Icon * 16 + X] = Colors[Icon];
            }
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    // The same image class as for the PNG sheets; the format argument alone makes it a BMP.
    Image->SaveToStream(Stream.get(), TZOLImageFormat::Of<TZOLImageFormatBMP>());
    return BytesOf(Stream.get());
}

std::vector<TAssetFile> MusicLibraryFiles()
{
    // The layout comes first, then the pictures it names, then the texts. Each language lists its
    // texts in the same order, the title second. A button has four frames and the gauge two, so
    // the close picture is 16 x 64 and the progress picture 20 x 20.
    return {
        {u"MusicLibraryFrame", KindXML, MusicLibraryLayout},
        Picture(u"MusicLibraryFrame.Background", 32, 32, 1, Dark, Darker, Edge, {6, 6, 6, 6}),
        Picture(u"MusicLibraryFrame.Header", 32, 30, 1, Edge, Dark, Edge, {6, 0, 6, 0}),
        Picture(u"MusicLibraryFrame.CloseButton", 16, 16, 4, Edge, Darker, Accent, {}),
        Picture(u"MusicLibraryFrame.StatusBar", 32, 22, 1, Darker, Dark, Edge, {6, 0, 6, 0}),
        Picture(u"MusicLibraryFrame.Progress", 20, 10, 2, Darker, Accent, Edge, {3, 3, 3, 3}),
        Localization(u"English", {u"Background tasks", u"Music Library"}),
        Localization(u"Russian", {u"Фоновые задачи", u"Медиатека"}),
        Localization(u"German", {u"Hintergrundaufgaben", u"Musikbibliothek"}),
        Localization(u"French", {u"Tâches en arrière-plan", u"Bibliothèque musicale"}),
    };
}

std::vector<TAssetFile> LyricsFiles()
{
    return {
        {u"LyricsFrame", KindXML, LyricsLayout},
        Picture(u"LyricsFrame.Background", 32, 32, 1, Dark, Darker, Edge, {6, 6, 6, 6}),
        Picture(u"LyricsFrame.Header", 32, 30, 1, Edge, Dark, Edge, {6, 0, 6, 0}),
        Picture(u"LyricsFrame.CloseButton", 16, 16, 4, Edge, Darker, Accent, {}),
    };
}

// Copies memory as it stands. Numbers therefore get the host's byte order, and the little-endian
// file layout calls for a little-endian host.
void Append(std::string& AOut, const void* AData, size_t ASize)
{
    AOut.append(static_cast<const char*>(AData), ASize);
}

std::string FileList(const std::vector<TAssetFile>& AFiles)
{
    std::string List;
    const uint32_t Count = uint32_t(AFiles.size());
    // Written for an empty list too, which then consists of four zero bytes.
    Append(List, &Count, 4);
    for (const TAssetFile& File : AFiles) {
        // The name's length counts code units and not bytes: "LyricsFrame" is written as 11,
        // followed by 22 bytes without a terminator.
        const uint16_t Length = uint16_t(File.Name.size());
        Append(List, &Length, 2);
        Append(List, File.Name.data(), File.Name.size() * 2);
        // The size covers the data alone, not the kind byte that stands between the two; a reader
        // has to take that byte before counting.
        const uint32_t Size = uint32_t(File.Data.size());
        Append(List, &Size, 4);
        Append(List, &File.Kind, 1);
        List += File.Data;
    }
    return List;
}

bool WriteFile(const std::string& AFolder, const char* AName, const std::string& AData)
{
    const std::string Path = AFolder + "/" + AName;
    FILE* Out = std::fopen(Path.c_str(), "wb");
    if (!Out) return false;
    // With items of one byte, the result is the number of bytes written, so a full disk shows as a
    // smaller number. Empty data counts as written.
    const bool Written = std::fwrite(AData.data(), 1, AData.size(), Out) == AData.size();
    // Closing stands first so that it happens even after a failed write. It also flushes the
    // buffer, so an error may show up only here.
    return std::fclose(Out) == 0 && Written;
}

bool WriteAsset(const std::string& AFolder, const char* AName, const std::vector<TAssetFile>& AFiles)
{
    const std::string List = FileList(AFiles);
    // The largest size the packed data can reach. compress2 takes it as the room available and
    // puts the real size in its place.
    uLongf Size = compressBound(uLong(List.size()));
    std::string Packed(Size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(Packed.data()), &Size, reinterpret_cast<const Bytef*>(List.data()),
                  uLong(List.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    // Cuts off the unused rest, which would otherwise follow the zlib stream in the file.
    Packed.resize(Size);
    return WriteFile(AFolder, AName, Packed);
}

} // namespace

// Exits with 0 when all files are written, 1 when one fails and 2 when the number of arguments is
// wrong.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: SkinAssetGenerator <output folder> <program resource folder>\n");
        return 2;
    }
    // Stops at the first failure and keeps the files written before it. Both folders have to exist
    // already, as fopen doesn't create them.
    if (!WriteAsset(argv[1], "DEFAULT-MLW.bin", MusicLibraryFiles()) ||
        !WriteAsset(argv[1], "DEFAULT-LYRICSBOX.bin", LyricsFiles()) ||
        !WriteFile(argv[1], "DEFAULT-STARS.bin", Stars()) ||
        !WriteFile(argv[1], "DEFAULT-FLOATARROW.bin", Arrow(false)) ||
        !WriteFile(argv[1], "DEFAULT-FLOATARROW-VERT.bin", Arrow(true)) ||
        !WriteFile(argv[1], "DEFAULT-DROP-WHEEL.png", DropWheelButtons()) ||
        !WriteFile(argv[1], "DEFAULT-DROP-WHEEL-BK.png", DropWheelBackground()) ||
        !WriteFile(argv[1], "DEFAULT-TRAY-ICONS.bmp", TrayIcons()) ||
        !WriteFile(argv[2], "VOZHINTGLYPHS.bin", HintGlyphs())) {
        std::fprintf(stderr, "SkinAssetGenerator: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
