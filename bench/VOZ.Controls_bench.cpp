// Skin controls: a 1000 x 700 container of 300 textured controls, 30 of them multiplied into what lies
// beneath, repainted through the controls' own painting (layer buffers kept between paints) beside the
// same textures drawn straight into the buffer with DrawTexture. Allocations per repaint are counted.

#include "AllocationCounter.h"

#include "VOZ.Layout.Container.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Graphics.SkinImage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr Integer FormWidth = 1000;
constexpr Integer FormHeight = 700;
constexpr Integer Columns = 20;
constexpr Integer Rows = 15;
constexpr Integer CellWidth = FormWidth / Columns;
constexpr Integer CellHeight = FormHeight / Rows;

struct TForm
{
    std::unique_ptr<TVOZLayout> Root{TVOZLayout::Create()};
    TVOZLayoutContainer* Container = nullptr;
    std::vector<TVOZControl*> Controls;
    std::unique_ptr<TVOZRenderBuffer> Buffer{CreateRenderBuffer(FormWidth, FormHeight)};

    // Every AMultiplyEvery-th control is multiplied (0: none).
    explicit TForm(Integer AMultiplyEvery = 10)
    {
        Container = TVOZLayoutContainer::Create();
        Container->SetAlignment(TVOZLayoutAlignment::laClient);
        Container->SetParent(Root.get());
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        Image->SetSize(CellWidth - 4, CellHeight - 4);
        for (Integer I = 0; I < Image->Width() * Image->Height(); ++I)
            Image->Pixels()[I] = {Byte(I * 7), Byte(I * 13), Byte(I * 3), 255};
        Image->Changed();
        for (Integer I = 0; I < Columns * Rows; ++I) {
            auto* Control = TVOZControl::Create(nullptr);
            Control->Skin()->ImportImage(Image.get(), 96);
            Control->PlaceInfo()->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
            Control->PlaceInfo()->Margins()->SetValue(
                {I % Columns * CellWidth + 2, I / Columns * CellHeight + 2, 0, 0});
            Control->PlaceInfo()->Size()->SetValue({Image->Width(), Image->Height()});
            if (AMultiplyEvery > 0 && I % AMultiplyEvery == 0)
                Control->SetBlendingMode(TZOLBlendMode::bmMultiply);
            Control->SetParent(Container);
            Controls.push_back(Control);
        }
        Root->SetBounds({0, 0, FormWidth, FormHeight});
    }
};

void BM_RepaintControls(benchmark::State& State)
{
    TForm Form(Integer(State.range(0)));
    Form.Root->PaintTo(Form.Buffer.get(), {});
    const size_t Before = Allocations;
    Integer Repaints = 0;
    for (auto _ : State) {
        Form.Root->PaintTo(Form.Buffer.get(), {});
        benchmark::DoNotOptimize(Form.Buffer->Colors());
        ++Repaints;
    }
    State.counters["allocs/repaint"] = double(Allocations - Before) / double(Repaints);
    State.SetItemsProcessed(State.iterations() * Integer(Form.Controls.size()));
}
// 30 multiplied controls, and none.
BENCHMARK(BM_RepaintControls)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_DrawTexturesStraight(benchmark::State& State)
{
    TForm Form;
    for (auto _ : State) {
        for (TVOZControl* Control : Form.Controls)
            Form.Buffer->DrawTexture(Control->GetBounds(), Control->Skin(), 0, 255);
        benchmark::DoNotOptimize(Form.Buffer->Colors());
    }
    State.SetItemsProcessed(State.iterations() * Integer(Form.Controls.size()));
}
BENCHMARK(BM_DrawTexturesStraight)->Unit(benchmark::kMicrosecond);

} // namespace
