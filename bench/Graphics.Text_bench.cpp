// Measuring and drawing short labels: 10,000 different labels (more than the layout cache keeps, so
// each one is shaped again), the same 10,000 measurements over 100 labels that the cache holds, and
// drawing the 10,000 different labels into a 1920 x 1080 bitmap with TextOutW and DrawTextW, beside Pango drawing the same labels
// with one reused layout (pango_cairo_show_layout) into a Cairo image surface of that size. Items are
// labels.

#include "BenchLabels.h"

#include "Graphics.DrawText.h"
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
    return MakeShortLabels(Labels, Distinct);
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
    const std::vector<UnicodeString> Texts = MakeLabels(Labels);
    HDC DC = Canvas().DC;
    for (auto _ : State)
        for (size_t I = 0; I < Texts.size(); ++I)
            TextOutW(DC, LabelLeft(I), LabelTop(I), Texts[I].data(), Integer(Texts[I].size()));
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

void BM_DrawTextLabels(benchmark::State& State)
{
    const std::vector<UnicodeString> Texts = MakeLabels(Labels);
    HDC DC = Canvas().DC;
    for (auto _ : State)
        for (size_t I = 0; I < Texts.size(); ++I) {
            RECT Bounds{LabelLeft(I), LabelTop(I), LabelLeft(I) + LabelWidth, LabelTop(I) + LabelHeight};
            DrawTextW(DC, Texts[I].data(), Integer(Texts[I].size()), &Bounds, DT_SINGLELINE | DT_VCENTER);
        }
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

void BM_DrawLabels_Pango(benchmark::State& State)
{
    DrawLabelsWithPango(State, MakeLabels(Labels));
}

} // namespace

BENCHMARK(BM_MeasureLabels_Shaped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureLabels_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabels_Pango)->Unit(benchmark::kMillisecond);
