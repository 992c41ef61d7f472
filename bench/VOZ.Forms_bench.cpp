// A 1920 x 1080 skin window whose layout holds 300 coloured texture items, on the null window backend:
// a 32 x 32 invalidation rendered and presented, the same with the window rendered at 96 DPI and shown at
// 144 (the box stretched into the scaled picture), and a full repaint.

#include "VOZ.Forms.Base.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "UI.NullBackend.h"
#include "ZOL.Graphics.h"

#include "RTL.Math.h"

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
    bool IsLayered() override { return Layered; }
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
    // A window inside the design desktop paints only when it is not layered.
    bool Layered = true;
};

// The design desktop gives a window the pair 96 / 144.
class TBenchDesktop final : public TImplements<TInterfacedObject, IVOZDesignDesktop>
{
    RTL_CLASS_INLINE(TBenchDesktop, TInterfacedObject)
public:
    TBenchDesktop() : Control(TWinControl::Create(nullptr)) { Control->SetBounds(0, 0, 3000, 2000); }
    ~TBenchDesktop() override { delete Control; }

    bool AllowFormChange(TCustomForm*) override { return true; }
    TWinControl* GetControl() override { return Control; }
    void FormStateChanged(TCustomForm*) override {}
    Integer GetTargetPPI() override { return 96; }

    TWinControl* Control;
};

class TBench
{
public:
    explicit TBench(bool AScaled = false)
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        if (AScaled) VOZDesignDesktop = TBenchDesktop::Create();
        Form.reset(TBenchSkinForm::Create());
        Form->Layered = !AScaled;
        if (AScaled) Form->ChangeDpi(144, nullptr);
        Form->SetBounds(0, 0, 1920, 1080);
        if (!AScaled) Form->HandleNeeded();
        // The layout in render pixels.
        Form->Layout->SetBounds(Rect(0, 0, MulDiv(Form->ClientWidth(), Form->RenderDpi(), Form->DisplayDpi()),
                                     MulDiv(Form->ClientHeight(), Form->RenderDpi(), Form->DisplayDpi())));
        Form->RenderAndPresent(true);
    }
    ~TBench()
    {
        Form.reset();
        VOZDesignDesktop = nullptr;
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

// The box in render pixels is 32 x 32, in display pixels 48 x 48 plus the one-pixel rim.
void BM_SmallInvalidationScaled(benchmark::State& State)
{
    TBench Bench(true);
    if (!Bench.Form->ScaledBuffer() || Bench.Form->RenderBuffer()->Width() != 1280) {
        State.SkipWithError("no scaled picture");
        return;
    }
    Integer X = 0;
    for (auto _ : State) {
        X = (X + 37) % 1240;
        // Under the designer the desktop takes invalidations; the dirty region is the window's own.
        Bench.Form->UpdateRegion()->CombineRect(Bounds(X, 330, 32, 32), TZOLRegionCombineFunc::rcmOr);
        Bench.Form->RenderAndPresent(false);
    }
}
BENCHMARK(BM_SmallInvalidationScaled)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& State)
{
    TBench Bench;
    for (auto _ : State)
        Bench.Form->RenderAndPresent(true);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace
