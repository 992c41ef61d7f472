// A 3.04 skin of 150 controls on one pane and 200 bitmaps of 40 x 40 to 120 x 120 pixels converted to
// 600 (the legacy step, then the chain of schema converters), beside the legacy bitmaps' conversion into
// skin images alone, which dominates it.

#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v300.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

// Every control takes the bitmap with its own number, so ControlCount must not exceed BitmapCount.
// Here bitmaps 0 to 149 belong to controls and the last 50 have none.
constexpr int ControlCount = 150;
constexpr int BitmapCount = 200;

// Buttons, sliders and labels of the control table, each with its bitmap; the rest of the bitmaps are
// pane textures.
std::unique_ptr<TVOZSkin> SampleSkin()
{
    static const char16_t* const Classes[] = {u"PlayBtn", u"VolumeBar", u"ClassTextLabel", u"Shuffle", u"ClassNumLabel;4"};
    std::mt19937 Random{11};
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // Marks the skin as 3.04. CopyOfSource carries this over with the details, so each copy starts
    // its conversion from the same version.
    Skin->Details()->Version.Version = 304;
    const std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
    for (int I = 0; I < BitmapCount; ++I) {
        const UnicodeString Name = u"Object" + IntToStr(I);
        // The remainder runs from 0 to 80, which gives sides of 40 to 120 pixels.
        const Integer Side = 40 + Integer(Random() % 81);
        const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(Side, Side));
        // Two channels follow the pixel's index and row, the third is noise, and the alpha is
        // always opaque. The noise keeps bitmaps of equal size from having equal contents.
        for (Integer P = 0; P < Side * Side; ++P)
            Dib->Colors()[P] = {Byte(P), Byte(P / Side), Byte(Random() & 0xFF), 255};
        Skin->Resources()->SaveBitmap(Name, Dib.get());
        // Comes after SaveBitmap on purpose: bitmaps from number 150 on are stored but get no
        // entries in the control tables.
        if (I >= ControlCount) continue;
        Config->WriteString(u"Parents", Name, u"Main");
        Config->WriteString(u"CustomObjects", Name, Classes[I % 5]);
        Config->WriteString(Name, u"PlaceAnchors", u"1,1,0,0");
        Config->WriteInteger(Name, u"PlaceWidth", Side);
        // Controls are a quarter as high as they are wide, rounded down: a side of 42 gives 42 x
        // 10.
        Config->WriteInteger(Name, u"PlaceHeight", Side / 4);
        Config->WriteInteger(Name, u"ZOrder", Integer(Random() % 10));
    }
    // The callback borrows Config, which is destroyed when this function returns, so it has to run
    // before then.
    Skin->Files()->Add(u"Main.ini", TVOZSkinFileKind::sfkNone, [&](TStream* AStream) { Config->SaveToStream(AStream); });
    // The item's name, Main, is the parent that the Parents section gives for every control, so
    // the two must stay the same.
    const std::string Layout = R"(<layout><item class="TOVIXLayoutContainerItem" name="Main" align="client"/></layout>)";
    Skin->Files()->Add(u"MainFrame", TVOZSkinFileKind::sfkXML,
                       [&](TStream* AStream) { AStream->WriteBuffer(Layout.data(), Int64(Layout.size())); });
    return Skin;
}

// Built on the first call and then shared by both benchmarks. That call happens inside
// CopyOfSource while the timer is paused, so generating the sample is not timed.
const TVOZSkin& Source()
{
    static const std::unique_ptr<TVOZSkin> Skin = SampleSkin();
    return *Skin;
}

// Conversion changes the skin it is given, so every iteration needs a fresh copy; running on the
// shared source would leave nothing to convert the second time.
std::unique_ptr<TVOZSkin> CopyOfSource()
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Assign(Source().Details());
    for (Integer I = 0; I < Source().Files()->Count(); ++I) {
        const TVOZSkinFile* File = Source().Files()->Items(I);
        Skin->Files()->Add(File->Name, File->Kind, File->Data.get());
    }
    return Skin;
}

// Only Convert runs with the timer on. Copying the source and freeing the converted skin are
// paused, and a failed conversion is reported as an error rather than as a time.
void Convert304To600(benchmark::State& AState)
{
    for (auto _ : AState) {
        AState.PauseTiming();
        std::unique_ptr<TVOZSkin> Skin = CopyOfSource();
        AState.ResumeTiming();
        if (!TVOZSkinManager::Convert(600, Skin.get())) AState.SkipWithError("not converted");
        AState.PauseTiming();
        Skin.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(Convert304To600)->Unit(benchmark::kMillisecond);

// Repeats by hand the preparation the bitmap step needs, a converter with its parsed Main.ini,
// while the timer is paused, so that parsing the settings does not count towards the bitmap time.
void ConvertBitmaps(benchmark::State& AState)
{
    for (auto _ : AState) {
        AState.PauseTiming();
        std::unique_ptr<TVOZSkin> Skin = CopyOfSource();
        const std::unique_ptr<TVOZSkinFormatJUX3v1Converter> Converter(TVOZSkinFormatJUX3v1Converter::Create(Skin.get()));
        TVOZSkinFile* Settings;
        Skin->Files()->Find(u"Main.ini", TVOZSkinFileKind::sfkNone, Settings);
        TZOLIniFile* Config = TZOLIniFile::Create();
        Settings->ReadData([Config](TStream* AStream) { Config->LoadFromStream(AStream); });
        Converter->SetConfig(Config);
        AState.ResumeTiming();
        Converter->ConvertBitmaps();
        AState.PauseTiming();
        Skin.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(ConvertBitmaps)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, so it may appear only once among the files linked into one program.
BENCHMARK_MAIN();
