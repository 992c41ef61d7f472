// Importing and laying out 10,000 different labels wrapped at 160 pixels, with mixed markup and as plain
// text, beside Pango laying out the same plain texts with pango_layout_set_width; laying one label out
// again after a width change; and drawing 10,000 different short labels on one line each with the 32-bit
// render into a 1920 x 1080 bitmap (a new layout for each, and one layout given each text), beside Pango
// drawing them with one reused layout. Items are labels.

#include "BenchLabels.h"

#include "ZOL.Graphics.TextLayout.h"

#include "Graphics.DrawText.h"
#include "RTL.Strings.h"

#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Two kinds of work are timed: importing and wrapping long labels, and drawing short ones. LayOut
// serves both the markup and the plain case, and the Pango case converts the same plain labels to
// UTF-8 beforehand. Texts, fonts and targets are made before the timed loops. Layouts are made
// inside them, except in the width-change and reused-layout cases, where keeping the layout is the
// point.
constexpr size_t Labels = 10000;
constexpr Integer WrapWidth = 160;

std::vector<UnicodeString> MakeLabels(bool AMarkup)
{
    std::vector<UnicodeString> Result;
    for (size_t I = 0; I < Labels; ++I) {
        const std::string N = std::to_string(I);
        Result.push_back(UTF8ToString(AMarkup ? "[b]Track " + N + "[/b] - [color=red]Artist " + N +
                                                    "[/color], [i]The Title[/i] of " + "[big]part[/big] " +
                                                    N + " at www.site" + N + ".org"
                                              : "Track " + N + " - Artist " + N + ", The Title of part " + N +
                                                    " at www.site" + N + ".org"));
    }
    return Result;
}

std::unique_ptr<TZOLFont> LabelFont()
{
    std::unique_ptr<TZOLFont> Font(TZOLFont::Create());
    Font->SetName(u"DejaVu Sans");
    // Goes with the absolute size of 12 in BM_LayOutLabels_Pango. Change both together, or the
    // labels wrap at different places and the times no longer compare.
    Font->SetHeight(-12);
    return Font;
}

void LayOut(benchmark::State& State, bool AMarkup)
{
    const std::vector<UnicodeString> Texts = MakeLabels(AMarkup);
    const std::unique_ptr<TZOLFont> Font = LabelFont();
    // The settings must match the texts: tags need the markup import, and plain labels should not
    // pay for it.
    const TZOLTextImportSettings Settings =
        AMarkup ? TZOLTextImporter::DefaultSettings() : TZOLTextImporter::PlainTextSettings();
    TCanvas* Canvas = zoMeasureCanvas();
    for (auto _ : State)
        for (const UnicodeString& Text : Texts) {
            // A new layout for each label, freed at the end of the pass, so both costs are timed,
            // as they are in the Pango loop.
            const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
            Layout->SetText(Text, Settings);
            // Only the width is meant to constrain the text; 1000 leaves ample height for the
            // wrapped rows.
            Layout->SetBounds({0, 0, WrapWidth, 1000});
            Layout->SetOptions({TZOLTextLayoutOption::tloWordWrap});
            // Text, bounds and options are all set before this, so the rows are arranged with the
            // final width and wrapping.
            Layout->Calculate(Canvas);
            benchmark::DoNotOptimize(Layout->MeasureSize());
        }
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

void BM_LayOutLabels_Markup(benchmark::State& State)
{
    LayOut(State, true);
}

void BM_LayOutLabels_Plain(benchmark::State& State)
{
    LayOut(State, false);
}

void BM_LayOutLabels_Pango(benchmark::State& State)
{
    std::vector<std::string> Texts;
    for (const UnicodeString& Text : MakeLabels(false))
        Texts.push_back(UTF8Encode(Text));
    // The default font map belongs to Pango and must not be released; only the context and the
    // description are freed below.
    PangoFontMap* FontMap = pango_cairo_font_map_get_default();
    PangoContext* Context = pango_font_map_create_context(FontMap);
    PangoFontDescription* Description = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units, not points, so the resolution does not change it: 12 *
    // 1024 Pango units are 12 pixels.
    pango_font_description_set_absolute_size(Description, 12 * PANGO_SCALE);
    for (auto _ : State)
        for (const std::string& Text : Texts) {
            PangoLayout* Layout = pango_layout_new(Context);
            pango_layout_set_font_description(Layout, Description);
            pango_layout_set_wrap(Layout, PANGO_WRAP_WORD);
            // Widths are in Pango units too: 160 pixels are 163840.
            pango_layout_set_width(Layout, WrapWidth * PANGO_SCALE);
            pango_layout_set_text(Layout, Text.data(), int(Text.size()));
            int Width = 0, Height = 0;
            // Pango lays text out lazily. Asking for the size forces the work; without it the loop
            // would time little more than the setters.
            pango_layout_get_pixel_size(Layout, &Width, &Height);
            benchmark::DoNotOptimize(Width + Height);
            g_object_unref(Layout);
        }
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
    pango_font_description_free(Description);
    g_object_unref(Context);
}

// The blocks keep their measurements: a new width only arranges the rows again.
void BM_RelayOutAfterWidthChange(benchmark::State& State)
{
    const std::unique_ptr<TZOLFont> Font = LabelFont();
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    // The text is imported once, before the loop, so no import is timed.
    Layout->SetText(MakeLabels(true)[1234], TZOLTextImporter::DefaultSettings());
    Layout->SetOptions({TZOLTextLayoutOption::tloWordWrap});
    TCanvas* Canvas = zoMeasureCanvas();
    Integer Width = WrapWidth;
    for (auto _ : State) {
        // Alternates between 120 and 160, starting with 120, so every Calculate meets a width
        // other than the one before.
        Width = Width == WrapWidth ? WrapWidth - 40 : WrapWidth;
        Layout->SetBounds({0, 0, Width, 1000});
        Layout->Calculate(Canvas);
        benchmark::DoNotOptimize(Layout->GetRowCount());
    }
    State.SetItemsProcessed(Integer(State.iterations()));
}

void BM_DrawLabels_Layout32(benchmark::State& State)
{
    const std::vector<UnicodeString> Texts = MakeShortLabels(Labels, Labels);
    const std::unique_ptr<TZOLFont> Font = LabelFont();
    const std::unique_ptr<TZOLDib> Target(TZOLDib::Create(1920, 1080));
    // zoDrawTextLayout is given no font, so it is set on the canvas beforehand.
    zoAssignFontToCanvas(Target->GetCanvas(), Font.get());
    // The target is not cleared between passes, so later passes draw over the same labels, and no
    // clearing is timed.
    for (auto _ : State)
        for (size_t I = 0; I < Texts.size(); ++I) {
            TRect Bounds(LabelLeft(I), LabelTop(I), LabelLeft(I) + LabelWidth, LabelTop(I) + LabelHeight);
            // DT_SINGLELINE keeps line breaks from starting new rows, and DT_NOPREFIX has an
            // ampersand drawn as itself rather than underlining the next character.
            zoDrawTextLayout(Target->GetCanvas(), Texts[I], Bounds, DT_SINGLELINE | DT_NOPREFIX,
                             zoTextLayoutUse32);
        }
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

// The same labels through one layout, given each text in turn.
void BM_DrawLabels_Layout32Reused(benchmark::State& State)
{
    const std::vector<UnicodeString> Texts = MakeShortLabels(Labels, Labels);
    const std::unique_ptr<TZOLFont> Font = LabelFont();
    const std::unique_ptr<TZOLDib> Target(TZOLDib::Create(1920, 1080));
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout32::Create(Font.get()));
    // The options hold for every label, so they are set once; only text and bounds change in the
    // loop.
    Layout->SetOptions({TZOLTextLayoutOption::tloSingleLine, TZOLTextLayoutOption::tloAutoHeight});
    for (auto _ : State)
        for (size_t I = 0; I < Texts.size(); ++I) {
            Layout->SetText(Texts[I], TZOLTextImporter::PlainTextSettings());
            Layout->SetBounds(Bounds(LabelLeft(I), LabelTop(I), LabelWidth, LabelHeight));
            // Unlike LayOut, this loop makes no Calculate call of its own before using the layout.
            Layout->Draw(Target->GetCanvas());
        }
    State.SetItemsProcessed(Integer(State.iterations() * Labels));
}

void BM_DrawLabels_Pango(benchmark::State& State)
{
    DrawLabelsWithPango(State, MakeShortLabels(Labels, Labels));
}

} // namespace

BENCHMARK(BM_LayOutLabels_Markup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutLabels_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutLabels_Pango)->Unit(benchmark::kMillisecond);
// One iteration handles a single label here, against 10,000 in the others, hence the smaller unit.
BENCHMARK(BM_RelayOutAfterWidthChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLabels_Layout32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabels_Layout32Reused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabels_Pango)->Unit(benchmark::kMillisecond);
