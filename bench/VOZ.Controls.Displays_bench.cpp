// Displays: a 300 x 300 blurred glass at BlurLevel 100 (radius 10) in the middle of a 400 x 400 form
// buffer, repainted, beside the blur filter applied to a 300 x 300 picture alone; a 300 x 100
// spectrogram adding a frame, beside a move of its picture by one pixel and the write of one column.

#include "VOZ.Controls.Displays.SignalVisuals.h"
#include "VOZ.Controls.Displays.h"
#include "VOZ.RenderBuffer.h"

#include "OVIX.Visualization.h"

#include "ZOL.Graphics.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

constexpr Integer SpectrogramWidth = 300;
constexpr Integer SpectrogramHeight = 100;

// Levels rising with the band, all with sound.
std::unique_ptr<TOVIXVisualData> LoudFrame()
{
    std::unique_ptr<TOVIXVisualData> Frame(new TOVIXVisualData{});
    for (Integer I = 0; I < 256; ++I)
        Frame->LogarithmicSpectrum[2][I] = Word(I * 256 + 255);
    Frame->Reserved = 1;
    return Frame;
}

void BM_SpectrogramFrame(benchmark::State& AState)
{
    const std::unique_ptr<TVOZSpectrogramDisplay> Display(TVOZSpectrogramDisplay::Create(nullptr));
    Display->SetBounds(Bounds(0, 0, SpectrogramWidth, SpectrogramHeight));
    const auto Frame = LoudFrame();
    for (auto _ : AState) {
        Display->FrameReady(*Frame);
        benchmark::DoNotOptimize(Display->Picture()->Colors());
    }
}
BENCHMARK(BM_SpectrogramFrame)->Unit(benchmark::kMicrosecond);

// The peer: the picture moved by one pixel, then one column written.
void BM_SpectrogramMemmovePeer(benchmark::State& AState)
{
    const std::unique_ptr<TVOZRenderBuffer> Picture(CreateRenderBuffer(SpectrogramWidth, SpectrogramHeight));
    const auto Frame = LoudFrame();
    TZOLPixel32* Pixels = Picture->Colors();
    for (auto _ : AState) {
        std::memmove(Pixels, Pixels + 1, size_t(Picture->ColorCount() - 1) * sizeof(TZOLPixel32));
        for (Integer Y = 0; Y < SpectrogramHeight; ++Y) {
            const auto I = Byte(Frame->LogarithmicSpectrum[2][255 - Y * 255 / SpectrogramHeight] >> 8);
            Pixels[Y * SpectrogramWidth + SpectrogramWidth - 1] = {I, I, I, 255};
        }
        benchmark::DoNotOptimize(Pixels);
    }
}
BENCHMARK(BM_SpectrogramMemmovePeer)->Unit(benchmark::kMicrosecond);

} // namespace
