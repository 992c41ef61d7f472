// Painting the office colour palette: 15 base colours with five tints each (15 x 6 cells) over their
// checkerboards with double frames and one selected colour (goal: under 1 ms a repaint).

#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.ColorPalette.h"
#include "ZOL.UI.Styles.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ColorPalette_PaintOffice(benchmark::State& State)
{
    SetWindowBackend(std::make_unique<TNullBackend>());
    TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
    std::unique_ptr<TZOLColorPalette> Palette(TZOLColorPalette::Create(nullptr));
    Palette->SetColor(TAlphaColor(0xFFFF0000));
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(Palette->Width(), Palette->Height()));
    for (auto _ : State)
        Palette->ViewInfo()->Draw(Dib->GetCanvas());
    State.counters["cells"] = double(Palette->ViewInfo()->Cells().size());
    Palette.reset();
    SetWindowBackend(nullptr);
}

BENCHMARK(BM_ColorPalette_PaintOffice)->Unit(benchmark::kMicrosecond);

} // namespace
