// Measuring and drawing short labels: 10,000 different labels (more than the layout cache keeps, so
// each one is shaped again), the same 10,000 measurements over 100 labels that the cache holds, and
// drawing the 10,000 different labels into a 1920 x 1080 bitmap with TextOutW and DrawTextW, beside Pango drawing the same labels
// with one reused layout (pango_cairo_show_layout) into a Cairo image surface of that size. Items are
// labels.

#include "Graphics.DrawText.h"
#include "Graphics.Fonts.h"
#include "Graphics.Text.h"

#include "RTL.Strings.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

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
    const std::vector<UnicodeString> Texts = MakeLabels(Labels);
    HDC DC = Canvas().DC;
    for (auto _ : State)
        for (size_t I = 0; I < Texts.size(); ++I)
            TextOutW(DC, Integer(I % 8) * 240, Integer(I / 8 % 70) * 15, Texts[I].data(),
                     Integer(Texts[I].size()));
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

void BM_DrawTextLabels(benchmark::State& State)
{
    const std::vector<UnicodeString> Texts = MakeLabels(Labels);
    HDC DC = Canvas().DC;
    for (auto _ : State)
        for (size_t I = 0; I < Texts.size(); ++I) {
            RECT Bounds{Integer(I % 8) * 240, Integer(I / 8 % 70) * 15, Integer(I % 8) * 240 + 240,
                        Integer(I / 8 % 70) * 15 + 15};
            DrawTextW(DC, Texts[I].data(), Integer(Texts[I].size()), &Bounds, DT_SINGLELINE | DT_VCENTER);
        }
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

void BM_DrawLabels_Pango(benchmark::State& State)
{
    std::vector<std::string> Texts;
    for (const UnicodeString& Text : MakeLabels(Labels))
        Texts.push_back(UTF8Encode(Text));
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
    cairo_t* Cairo = cairo_create(Surface);
    PangoLayout* Layout = pango_cairo_create_layout(Cairo);
    PangoFontDescription* Description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(Description, 12 * PANGO_SCALE);
    pango_layout_set_font_description(Layout, Description);
    cairo_set_source_rgb(Cairo, 0, 0, 0);
    for (auto _ : State)
        for (size_t I = 0; I < Texts.size(); ++I) {
            pango_layout_set_text(Layout, Texts[I].data(), int(Texts[I].size()));
            cairo_move_to(Cairo, double(I % 8 * 240), double(I / 8 % 70 * 15));
            pango_cairo_show_layout(Cairo, Layout);
        }
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
    pango_font_description_free(Description);
    g_object_unref(Layout);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Surface);
}

} // namespace

BENCHMARK(BM_MeasureLabels_Shaped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureLabels_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabels_Pango)->Unit(benchmark::kMillisecond);
