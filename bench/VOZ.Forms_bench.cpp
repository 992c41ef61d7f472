// A 1920 x 1080 skin window whose layout holds 300 coloured texture items, on the null window backend:
// a 32 x 32 invalidation rendered and presented, and a full repaint.

#include "VOZ.Forms.Base.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "UI.NullBackend.h"
#include "ZOL.Graphics.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class TBenchSkinForm final : public TVOZBaseForm
{
    RTL_CLASS_INLINE(TBenchSkinForm, TVOZBaseForm)
public:
    TBenchSkinForm() : Layout(TVOZLayout::Create(this))
    {
        for (Integer Row = 0; Row < 15; ++Row) {
            auto* Band = TVOZLayoutItem::Create();
            Band->SetAlignment(TVOZLayoutAlignment::laTop);
            Band->SizeMinimal()->SetHeight(72);
            Band->SetVisible(true);
            Band->SetParent(Layout);
            for (Integer Column = 0; Column < 20; ++Column) {
                auto* Item = TVOZLayoutTexture::Create();
                Item->Color()->SetValue(zoMakeAlphaColor(255, Byte(Column * 12), Byte(Row * 16), 128));
                Item->SetAlignment(TVOZLayoutAlignment::laLeft);
                Item->SizeMinimal()->SetWidth(96);
                Item->SetVisible(true);
                Item->SetParent(Band);
            }
        }
        Layout->SetVisible(true);
    }
    ~TBenchSkinForm() override { delete Layout; }

    void UpdateShape(TVOZRenderBuffer*) override {}
    void PresentLayered(TVOZRenderBuffer*) override {}
    void UpdateMaximizedInset() override {}
    void UpdateFrameStyle() override {}
    void RestoreFocus() override {}
    void SaveFocus() override {}
    bool IsLayered() override { return true; }
    bool ShowHideWithoutAnimation() override { return true; }
    void ApplyStayOnTop() override {}
    void Restore() override {}
    void UpdateFrame() override {}
    void PaintTo(TVOZRenderBuffer* ABuffer) override
    {
        Layout->Paint(ABuffer, 0);
        Layout->Paint(ABuffer, 1);
    }

    TVOZLayout* Layout;
};

class TBench
{
public:
    TBench()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        Form.reset(TBenchSkinForm::Create());
        Form->SetBounds(0, 0, 1920, 1080);
        Form->HandleNeeded();
        Form->Layout->SetBounds(Rect(0, 0, Form->ClientWidth(), Form->ClientHeight()));
        Form->RenderAndPresent(true);
    }
    ~TBench()
    {
        Form.reset();
        VOZManagerFree();
        SetWindowBackend(nullptr);
    }
    TBench(const TBench&) = delete;
    TBench& operator=(const TBench&) = delete;

    std::unique_ptr<TBenchSkinForm> Form;
};

void BM_SmallInvalidation(benchmark::State& State)
{
    TBench Bench;
    Integer X = 0;
    for (auto _ : State) {
        X = (X + 37) % 1880;
        Bench.Form->InvalidateRect(Bounds(X, 500, 32, 32), false);
        Bench.Form->RenderAndPresent(false);
    }
}
BENCHMARK(BM_SmallInvalidation)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& State)
{
    TBench Bench;
    for (auto _ : State)
        Bench.Form->RenderAndPresent(true);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace
