// A compound control of 1920 x 1080 with rows of 20 pixels: a page scroll with the repaint it causes, and
// the hit test under the mouse, for lists of 1,000 and 100,000 rows. Only the visible rows are laid out,
// painted and hit-tested, so both should cost the same whatever the row count (the goal: a page scroll
// and repaint under 8 ms).

#include "CompoundControlCells.h"
#include "CompoundControlMockHost.h"

#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TFixture
{
    explicit TFixture(Integer ARows)
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        Host = TMockHost::Create();
        Engine = TTestCellEngine::Create(Host);
        Engine->Calculate(Rect(0, 0, 1920, 1080));
        Engine->Content()->Fill(ARows, 20);
        Engine->Changed(cccnStruct);
        Dib = TZOLDib::Create(1920, 1080);
    }
    ~TFixture()
    {
        delete Dib;
        delete Engine;
        delete Host;
        SetWindowBackend(nullptr);
    }
    TFixture(const TFixture&) = delete;
    TFixture& operator=(const TFixture&) = delete;

    TMockHost* Host;
    TTestCellEngine* Engine;
    TZOLDib* Dib;
};

void BM_PageScrollAndRepaint(benchmark::State& State)
{
    TFixture F(Integer(State.range(0)));
    TTestCellContent* Content = F.Engine->Content();
    // Scrolled to the middle, so that the scan for the first visible row walks half the list.
    Content->SetViewportY(Content->ContentHeight() / 2);
    bool Down = true;
    for (auto _ : State) {
        F.Engine->ScrollVertically(Down ? TScrollCode::scPageDown : TScrollCode::scPageUp);
        Down = !Down;
        F.Engine->Draw(F.Dib->GetCanvas());
        F.Host->Invalidated.clear();
    }
    State.counters["rows painted"] = Content->Cells->LastVisible() - Content->Cells->FirstVisible() + 1;
}
BENCHMARK(BM_PageScrollAndRepaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HitTestUnderTheMouse(benchmark::State& State)
{
    TFixture F(Integer(State.range(0)));
    F.Engine->Content()->SetViewportY(F.Engine->Content()->ContentHeight() / 2);
    Integer Y = 0;
    for (auto _ : State) {
        F.Engine->UpdateHitTest({400, Y}, {}, false);
        benchmark::DoNotOptimize(F.Engine->HitTest()->HitObject);
        Y = (Y + 37) % 1080;
    }
}
BENCHMARK(BM_HitTestUnderTheMouse)->Arg(1000)->Arg(100000);

} // namespace
