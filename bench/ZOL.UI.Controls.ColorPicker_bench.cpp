// A drag across the gamut of a colour picker at twice the base DPI (a 400 x 400 gamut): each mouse move
// changes hue and saturation, the sliders, the preview and the edits follow and the control paints at once
// (goal: under 8 ms a move, so that the drag follows a 120 Hz mouse).

#include "TestLoop.h"

#include "UI.Forms.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"
#include "ZOL.UI.Controls.ColorPicker.h"
#include "ZOL.UI.Styles.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ColorPicker_GamutDragAt2x(benchmark::State& State)
{
    auto Backend = std::make_unique<TNullBackend>();
    TNullBackend* Null = Backend.get();
    SetWindowBackend(std::move(Backend));
    TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
    {
        std::unique_ptr<TForm> Form(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 1400, 1000);
        TZOLColorPicker* Picker = TZOLColorPicker::Create(Form.get());
        Picker->SetParent(Form.get());
        Form->ScaleForPPI(192);
        Form->Show();
        PumpMessages();
        Picker->SetColor(TAlphaColor(0xC02080E0));
        const TRect R = Picker->ViewInfo()->Gamut()->GetContentRect();
        Null->MouseDown(TMouseButton::mbLeft, Picker->ClientToScreen(R.CenterPoint()));
        PumpMessages();
        Integer Step = 0;
        for (auto _ : State) {
            // Back and forth across the gamut, past the system drag threshold from the first move on.
            const Integer X = R.Left + 20 + Step % (R.Width() - 40), Y = R.Top + 20 + (Step * 7) % (R.Height() - 40);
            Null->MouseMove(Picker->ClientToScreen({X, Y}));
            PumpMessages();
            ++Step;
        }
        Null->MouseUp(TMouseButton::mbLeft, Picker->ClientToScreen(R.CenterPoint()));
        PumpMessages();
        State.counters["gamut"] = double(R.Width());
    }
    PumpMessages();
    SetWindowBackend(nullptr);
}

BENCHMARK(BM_ColorPicker_GamutDragAt2x)->Unit(benchmark::kMillisecond);

} // namespace
