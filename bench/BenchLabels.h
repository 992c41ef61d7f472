#pragma once

// The short labels of the text-drawing benchmarks, their places in a 1920 x 1080 target (8 columns of
// 240 pixels, 70 rows of 15), and their peer: Pango drawing the same texts with one reused layout
// (pango_cairo_show_layout) into a Cairo image surface, in DejaVu Sans of 12 pixels.

#include "RTL.Strings.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

// ACount labels, ADistinct of them different.
[[nodiscard]] inline std::vector<UnicodeString> MakeShortLabels(size_t ACount, size_t ADistinct)
{
    std::vector<UnicodeString> Result;
    for (size_t I = 0; I < ACount; ++I)
        Result.push_back(UTF8ToString("Label " + std::to_string(I % ADistinct) + " - Artist, Title"));
    return Result;
}

inline constexpr int LabelWidth = 240;
inline constexpr int LabelHeight = 15;
[[nodiscard]] inline int LabelLeft(size_t AIndex)
{
    return int(AIndex % 8) * LabelWidth;
}
[[nodiscard]] inline int LabelTop(size_t AIndex)
{
    return int(AIndex / 8 % 70) * LabelHeight;
}

inline void DrawLabelsWithPango(benchmark::State& AState, const std::vector<UnicodeString>& ALabels)
{
    std::vector<std::string> Texts;
    for (const UnicodeString& Text : ALabels)
        Texts.push_back(UTF8Encode(Text));
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
    cairo_t* Cairo = cairo_create(Surface);
    PangoLayout* Layout = pango_cairo_create_layout(Cairo);
    PangoFontDescription* Description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(Description, 12 * PANGO_SCALE);
    pango_layout_set_font_description(Layout, Description);
    cairo_set_source_rgb(Cairo, 0, 0, 0);
    for (auto _ : AState)
        for (size_t I = 0; I < Texts.size(); ++I) {
            pango_layout_set_text(Layout, Texts[I].data(), int(Texts[I].size()));
            cairo_move_to(Cairo, LabelLeft(I), LabelTop(I));
            pango_cairo_show_layout(Cairo, Layout);
        }
    AState.SetItemsProcessed(int64_t(AState.iterations() * Texts.size()));
    pango_font_description_free(Description);
    g_object_unref(Layout);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Surface);
}
