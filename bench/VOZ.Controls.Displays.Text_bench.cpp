// Text displays: a repaint of 50 single-line displays beside the same texts drawn straight with the
// render buffer's DrawText, and one marquee tick over 100 sliding displays (a step each, no layout).

#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times the painting of text displays against plain DrawText calls, and the stepping of marquees
// without any painting. MakeDisplays sets up the displays for the first two benchmarks, so both
// use the same titles, font and grid. UpdateText runs during setup, before the timed loops.
constexpr Integer DisplayWidth = 180;
constexpr Integer DisplayHeight = 18;

UnicodeString TitleOf(Integer AIndex)
{
    // The letter wraps after 26, so index 27 gives "Track B of the evening set" again.
    return u"Track " + UnicodeString(std::u16string(1, char16_t(u'A' + AIndex % 26))) + u" of the evening set";
}

template <class T> std::vector<std::unique_ptr<T>> MakeDisplays(Integer ACount)
{
    std::vector<std::unique_ptr<T>> Displays;
    for (Integer I = 0; I < ACount; ++I) {
        Displays.emplace_back(T::Create(nullptr));
        T* Display = Displays.back().get();
        Display->Font()->SetName(u"DejaVu Sans");
        Display->Font()->SetHeight(-12);
        Display->SetTemplate(TitleOf(I));
        // Five displays to a row: index 7 goes to column 2, row 1, at (360, 18). Fifty displays
        // exactly fill the 900 x 180 buffer.
        Display->SetBounds(Bounds(I % 5 * DisplayWidth, I / 5 * DisplayHeight, DisplayWidth, DisplayHeight));
        Display->UpdateText();
    }
    return Displays;
}

void BM_FiftySingleLineDisplaysRepaint(benchmark::State& AState)
{
    auto Displays = MakeDisplays<TVOZTextDisplay>(50);
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(5 * DisplayWidth, 10 * DisplayHeight));
    for (auto _ : AState) {
        for (const auto& Display : Displays) Display->PaintTo(Buffer.get());
        benchmark::DoNotOptimize(Buffer->Colors());
    }
}
BENCHMARK(BM_FiftySingleLineDisplaysRepaint)->Unit(benchmark::kMicrosecond);

void BM_FiftyTextsDrawnStraight(benchmark::State& AState)
{
    auto Displays = MakeDisplays<TVOZTextDisplay>(50);
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(5 * DisplayWidth, 10 * DisplayHeight));
    // All displays are given the same font settings, so the first one's font serves for every
    // text.
    TZOLFont* Font = TVOZFont::GetTempFont(Displays[0]->Font());
    for (auto _ : AState) {
        for (const auto& Display : Displays) {
            TRect R = Display->TextRect();
            // TextRect is moved by the display's position, as DrawText works in the coordinates of
            // the buffer.
            R.Offset(Display->GetBounds().Left, Display->GetBounds().Top);
            Buffer->DrawText(R, Display->ShownText(), Font, TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop,
                             false);
        }
        benchmark::DoNotOptimize(Buffer->Colors());
    }
}
BENCHMARK(BM_FiftyTextsDrawnStraight)->Unit(benchmark::kMicrosecond);

void BM_MarqueeTickOverAHundredDisplays(benchmark::State& AState)
{
    std::vector<std::unique_ptr<TVOZTextDisplayEx>> Displays;
    for (Integer I = 0; I < 100; ++I) {
        Displays.emplace_back(TVOZTextDisplayEx::Create(nullptr));
        TVOZTextDisplayEx* Display = Displays.back().get();
        Display->SetLayout(TVOZTextDisplayLayout::Marquee);
        Display->SetTemplate(TitleOf(I) + u", with a title longer than the display");
        // The displays may all lie at the same place, because none is painted here; the width of
        // 60 is kept small against the long title.
        Display->SetBounds(Bounds(0, 0, 60, DisplayHeight));
        Display->UpdateText();
    }
    for (auto _ : AState) {
        for (const auto& Display : Displays) Display->MarqueeStep();
        // Reads one position, so the steps have a result that is used.
        benchmark::DoNotOptimize(Displays.front()->MarqueePosition());
    }
}
BENCHMARK(BM_MarqueeTickOverAHundredDisplays);

} // namespace
