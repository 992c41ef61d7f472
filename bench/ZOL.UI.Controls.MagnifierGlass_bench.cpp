// One frame of a 200 x 200 magnifier glass at zoom 4 on the null backend: the capture of 50 x 50 screen
// pixels, the stretch, the grid, the crosshair and the paint (the goal: under 3 ms).

#include "ZOL.UI.Controls.MagnifierGlass.h"

#include "ZOL.UI.Resources.h"

#include "UI.Forms.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_MagnifierFrame(benchmark::State& State)
{
    SetWindowBackend(std::make_unique<TNullBackend>());
    TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
    {
        std::unique_ptr<TForm> Picture(TForm::Create(nullptr));
        Picture->SetBounds(0, 0, 800, 600);
        Picture->SetColor(clRed);
        Picture->Show();
        std::unique_ptr<TForm> Host(TForm::Create(nullptr));
        Host->SetBounds(900, 100, 220, 220);
        TZOLMagnifierGlass* Glass = TZOLMagnifierGlass::Create(Host.get());
        Glass->SetBounds(0, 0, 200, 200);
        Glass->SetZoom(4);
        Glass->SetParent(Host.get());
        Host->Show();
        for (auto _ : State) {
            Glass->Invalidate();
            Glass->Update();
        }
        State.counters["zoom"] = Glass->ZoomFactor();
    }
    SetWindowBackend(nullptr);
}
BENCHMARK(BM_MagnifierFrame)->Unit(benchmark::kMillisecond);

} // namespace
