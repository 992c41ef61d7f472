// Displays: a 300 x 300 blurred glass at BlurLevel 100 (radius 10) in the middle of a 400 x 400 form
// buffer, repainted, beside the blur filter applied to a 300 x 300 picture alone.

#include "VOZ.Controls.Displays.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.Graphics.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr Integer Side = 300;
constexpr Integer FormSide = 400;

void Fill(TZOLBaseDib& ADib)
{
    for (Integer I = 0; I < ADib.Width() * ADib.Height(); ++I)
        ADib.Colors()[I] = {Byte(I * 7), Byte(I * 13), Byte(I * 3), 255};
}

void BM_BlurredGlassRepaint(benchmark::State& AState)
{
    const std::unique_ptr<TVOZRenderBuffer> Form(CreateRenderBuffer(FormSide, FormSide));
    Fill(*Form);
    const std::unique_ptr<TVOZBlurredGlass> Glass(TVOZBlurredGlass::Create(nullptr));
    Glass->SetBounds(Bounds(50, 50, Side, Side));
    Glass->SetBlurLevel(100);
    for (auto _ : AState) {
        Glass->PaintTo(Form.get());
        benchmark::DoNotOptimize(Form->Colors());
    }
}
BENCHMARK(BM_BlurredGlassRepaint)->Unit(benchmark::kMicrosecond);

void BM_BlurFilterAlone(benchmark::State& AState)
{
    const std::unique_ptr<TVOZRenderBuffer> Picture(CreateRenderBuffer(Side, Side));
    Fill(*Picture);
    const std::unique_ptr<TZOLBlurFilter> Filter(TZOLBlurFilter::Create());
    Filter->SetRadius(10);
    for (auto _ : AState) {
        Filter->Apply(*Picture);
        benchmark::DoNotOptimize(Picture->Colors());
    }
}
BENCHMARK(BM_BlurFilterAlone)->Unit(benchmark::kMicrosecond);

} // namespace
