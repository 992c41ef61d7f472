// The step 450 to 500 on a skin of 300 images of 64 to 256 pixels a side and 40 layout files, beside a
// plain decode and encode of the same images, which bounds the step from below.

#include "VOZ.Skins.h"
#include "VOZ.Skins.v450.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int ImageCount = 300;
constexpr int LayoutCount = 40;

void AddText(TVOZSkin* ASkin, const UnicodeString& AName, const std::string& AText)
{
    const std::unique_ptr<TCustomMemoryStream> Stream(
        TCustomMemoryStream::Create(const_cast<char*>(AText.data()), Int64(AText.size())));
    ASkin->Files()->Add(AName, TVOZSkinFileKind::sfkXML, Stream.get(), -1);
}

// Gradients with some noise, as skin pictures are.
std::unique_ptr<TVOZSkin> SampleSkin()
{
    std::mt19937 Random{7};
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = 450;
    for (int I = 0; I < ImageCount; ++I) {
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        const Integer Width = 64 + Integer(Random() % 193);
        const Integer Height = 64 + Integer(Random() % 193);
        Image->SetSize(Width, Height);
        TZOLPixel32* Pixels = Image->Pixels();
        for (Integer Y = 0; Y < Height; ++Y)
            for (Integer X = 0; X < Width; ++X)
                Pixels[Y * Width + X] = TZOLPixel32{Byte(X), Byte(Y), Byte((X + Y + (Random() & 7))), 255};
        Skin->Files()->Add(u"Image" + IntToStr(I), TVOZSkinFileKind::sfkImage,
                           [&](TStream* AStream) { Image->SaveToStream(AStream); });
    }
    std::string Forms = "<skin><forms>";
    for (int I = 0; I < LayoutCount; ++I) {
        Forms += "<form name=\"Form" + std::to_string(I) + "\"><controls>";
        std::string Layout = "<layout name=\"liRoot\"><properties/><items>";
        for (int J = 0; J < 50; ++J) {
            Forms += "<control class=\"SliderHorizontal\" name=\"c" + std::to_string(J) + "\"/>";
            Layout += "<item name=\"li" + std::to_string(J) +
                      "\"><properties><property name=\"Alignment\" value=\"laLeft\"/></properties></item>";
        }
        Forms += "</controls></form>";
        AddText(Skin.get(), u"Form" + IntToStr(I), Layout + "</items></layout>");
    }
    AddText(Skin.get(), u"Schema", Forms + "</forms></skin>");
    return Skin;
}

const TVOZSkin& Source()
{
    static const std::unique_ptr<TVOZSkin> Skin = SampleSkin();
    return *Skin;
}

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

void Convert450to500(benchmark::State& AState)
{
    for (auto _ : AState) {
        AState.PauseTiming();
        std::unique_ptr<TVOZSkin> Skin = CopyOfSource();
        AState.ResumeTiming();
        const std::unique_ptr<TVOZSkinConverter> Converter(TVOZSkinConverter450to500::Create(Skin.get()));
        Converter->Convert();
        AState.PauseTiming();
        Skin.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(Convert450to500)->Unit(benchmark::kMillisecond);

void DecodeAndEncodeImages(benchmark::State& AState)
{
    for (auto _ : AState) {
        for (Integer I = 0; I < Source().Files()->Count(); ++I) {
            const TVOZSkinFile* File = Source().Files()->Items(I);
            if (File->Kind != TVOZSkinFileKind::sfkImage) continue;
            const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
            File->ReadData([&](TStream* AStream) { Image->LoadFromStream(AStream); });
            const std::unique_ptr<TMemoryStream> Target(TMemoryStream::Create());
            Image->SaveToStream(Target.get());
            benchmark::DoNotOptimize(Target->Memory());
        }
    }
}
BENCHMARK(DecodeAndEncodeImages)->Unit(benchmark::kMillisecond);

// The same, keeping every encoded image until the pass ends, as a converted skin keeps its files.
void DecodeAndEncodeImagesKept(benchmark::State& AState)
{
    for (auto _ : AState) {
        std::vector<std::unique_ptr<TMemoryStream>> Kept;
        for (Integer I = 0; I < Source().Files()->Count(); ++I) {
            const TVOZSkinFile* File = Source().Files()->Items(I);
            if (File->Kind != TVOZSkinFileKind::sfkImage) continue;
            const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
            File->ReadData([&](TStream* AStream) { Image->LoadFromStream(AStream); });
            Kept.emplace_back(TMemoryStream::Create());
            Image->SaveToStream(Kept.back().get());
        }
        AState.PauseTiming();
        Kept.clear();
        AState.ResumeTiming();
    }
}
BENCHMARK(DecodeAndEncodeImagesKept)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
