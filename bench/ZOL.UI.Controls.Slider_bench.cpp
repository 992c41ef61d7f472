// Dragging a horizontal slider with labels and marks: Page 1 over 0..1000 on a 1,000-pixel track (1,001
// mark pairs); each mouse move recalculates and repaints the slider (goal: under 2 ms a move).

#include "TestLoop.h"

#include "UI.Forms.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"
#include "ZOL.UI.Controls.Slider.h"
#include "ZOL.UI.Styles.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Presses the left button on the track, sends one mouse move and pumps messages per timed
// iteration, then releases the button once the loop ends. The press comes first so that the moves
// arrive with the button down. Both counters are read while the form, which owns the slider, still
// exists, and the null backend stays installed until the form is gone and the last messages are
// pumped.
void BM_Slider_Drag(benchmark::State& State)
{
    auto Backend = std::make_unique<TNullBackend>();
    // Taken before the move below leaves Backend empty; the mouse input is sent through this
    // pointer.
    TNullBackend* Null = Backend.get();
    SetWindowBackend(std::move(Backend));
    TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
    {
        std::unique_ptr<TForm> Form(TForm::Create(nullptr));
        Form->SetBounds(0, 0, 1200, 200);
        TZOLSlider* Slider = TZOLSlider::Create(Form.get());
        Slider->SetOrientation(TZOLOrientation::oHorizontal);
        Slider->OptionsValue()->SetMax(1000);
        Slider->OptionsValue()->SetPage(1);
        Slider->OptionsLabels()->SetText(0, u"%.1f");
        Slider->OptionsLabels()->SetText(1, u"1000");
        Slider->OptionsLabels()->SetText(2, u"0");
        Slider->OptionsLabels()->SetLayout(TZOLSliderLabelsLayout::sllAfterTrackBar);
        Slider->SetParent(Form.get());
        // A 1,000-pixel track: the thumb's width more for the track area.
        Slider->SetBounds(10, 10, 1000 + Slider->ViewInfo()->GetThumbSize(), 60);
        Form->Show();
        PumpMessages();
        const TRect Area = Slider->ViewInfo()->TrackArea();
        const Integer Y = Area.CenterPoint().Y;
        Null->MouseDown(TMouseButton::mbLeft, Slider->ClientToScreen({Area.Left + 10, Y}));
        PumpMessages();
        Integer Step = 0;
        for (auto _ : State) {
            // The offset runs from 10 to Area.Width() - 11, so the pointer stays inside the track.
            // With a width of 1,000 the modulus is 980: step 26 gives 962, and step 27 gives 999 %
            // 980 = 19, a jump back to the left.
            Null->MouseMove(Slider->ClientToScreen({Area.Left + 10 + (Step * 37) % (Area.Width() - 20), Y}));
            PumpMessages();
            ++Step;
        }
        Null->MouseUp(TMouseButton::mbLeft, Slider->ClientToScreen({Area.Left + 10, Y}));
        PumpMessages();
        State.counters["track"] = double(Slider->ViewInfo()->GetTrackLength());
        State.counters["marks"] = double(Slider->ViewInfo()->Marks().size());
    }
    PumpMessages();
    SetWindowBackend(nullptr);
}

BENCHMARK(BM_Slider_Drag)->Unit(benchmark::kMillisecond);

} // namespace
