// Measuring and drawing short labels: 10,000 different labels (more than the layout cache keeps, so
// each one is shaped again), the same 10,000 measurements over 100 labels that the cache holds, and
// drawing them into a 1920 x 1080 bitmap. Items are labels.

#include "Graphics.Fonts.h"
#include "Graphics.Text.h"

#include "RTL.Strings.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr size_t Labels = 10000;

std::vector<UnicodeString> MakeLabels(size_t Distinct)
{
    std::vector<UnicodeString> Result;
    for (size_t I = 0; I < Labels; ++I)
        Result.push_back(UTF8ToString("Label " + std::to_string(I % Distinct) + " - Artist, Title"));
    return Result;
}

struct TCanvasDC
{
    HDC DC;
    HBITMAP Bitmap;
    HFONT Font;

    TCanvasDC()
    {
        BITMAPINFO Info{};
        Info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1920, -1080, 1, 32, BI_RGB};
        void* Bits = nullptr;
        Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, 0, 0);
        DC = CreateCompatibleDC(nullptr);
        SelectObject(DC, Bitmap);
        LOGFONTW Log;
        Log.lfHeight = -12;
        const std::u16string Face = u"DejaVu Sans";
        std::copy(Face.begin(), Face.end(), Log.lfFaceName);
        Font = CreateFontIndirectW(&Log);
        SelectObject(DC, Font);
        SetBkMode(DC, TRANSPARENT);
    }
};

TCanvasDC& Canvas()
{
    static TCanvasDC Instance;
    return Instance;
}

void Measure(benchmark::State& State, size_t Distinct)
{
    const std::vector<UnicodeString> Texts = MakeLabels(Distinct);
    HDC DC = Canvas().DC;
    SIZE Size;
    for (auto _ : State)
        for (const UnicodeString& Text : Texts) {
            GetTextExtentPoint32W(DC, Text.data(), Integer(Text.size()), &Size);
            benchmark::DoNotOptimize(Size);
        }
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

void BM_MeasureLabels_Shaped(benchmark::State& State)
{
    Measure(State, Labels);
}

void BM_MeasureLabels_Cached(benchmark::State& State)
{
    Measure(State, 100);
}

void BM_DrawLabels(benchmark::State& State)
{
    const std::vector<UnicodeString> Texts = MakeLabels(100);
    HDC DC = Canvas().DC;
    for (auto _ : State)
        for (size_t I = 0; I < Texts.size(); ++I)
            TextOutW(DC, Integer(I % 8) * 240, Integer(I / 8 % 70) * 15, Texts[I].data(),
                     Integer(Texts[I].size()));
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

} // namespace

BENCHMARK(BM_MeasureLabels_Shaped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureLabels_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabels)->Unit(benchmark::kMillisecond);
