// Seek bar: a 600 x 24 bar with a 600-rectangle waveform, a selection and 20 markers, repainted, beside
// filling the same waveform rectangles alone; the waveform service is asked once per size.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.SeekBar.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.Collections.h"
#include "ZOL.Graphics.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the repaint of a seek bar fed through bindings against a plain fill of its waveform.
// TBenchServices supplies the position, selection, markers and waveform, TBenchProvider makes it
// reachable by name, and the bar's links join the two. Both benchmarks take their rectangles from
// Waveform(), so the shapes agree.
constexpr Integer Width = 600;
constexpr Integer Height = 24;

class TBenchServices final
    : public TImplements<TInterfacedObject, IVOZBindingServiceActionSlider, IVOZBindingServiceDataRange,
                         IVOZBindingServiceDataMarkers, IVOZBindingServiceDataRegion>
{
    RTL_CLASS_INLINE(TBenchServices, TInterfacedObject)
public:
    UnicodeString GetPositionText(float) override { return {}; }
    bool GetLiveTracking() override { return true; }
    // 40 lies inside the 30 to 60 of GetRange, so the selection has a part on either side of the
    // position.
    float GetPosition() override { return 40; }
    bool GetDefaultPosition(float&) override { return false; }
    float GetStep() override { return 1; }
    void SetPosition(float) override {}
    bool GetRange(float& AStart, float& AFinish) override
    {
        AStart = 30, AFinish = 60;
        return true;
    }
    bool GetMarkerText(UnicodeString&, Integer) override { return false; }
    bool GetMarkers(TZOLFloatList* AList) override
    {
        // Markers at 2, 7, 12 and so on up to 97.
        for (Integer I = 0; I < 20; ++I)
            AList->Add(float(I * 5 + 2));
        return true;
    }
    TZOLRegionData* GetRegion(const TRect& ARect, bool) override
    {
        // Counts the requests for a waveform, reported as "asked" at the end of the repaint
        // benchmark.
        ++Asked;
        return Waveform(ARect);
    }
    // One bar per column, its height varying.
    static TZOLRegionData* Waveform(const TRect& ARect)
    {
        // A new object on each call. The benchmark that calls this directly deletes the result
        // itself.
        auto* Data = TZOLRegionData::Create(ARect.Width());
        for (Integer X = 0; X < ARect.Width(); ++X) {
            // At height 24 the divisor is 11, so H runs from 2 to 12 and the tallest bar spans 0
            // to 24 around the middle at 12. Column 1 gives 2 + 7 = 9, a bar from 3 to 21. The
            // divisor needs a height of at least 4.
            const Integer H = 2 + (X * 7) % (ARect.Height() / 2 - 1);
            const Integer Middle = (ARect.Top + ARect.Bottom) / 2;
            Data->Rects()[X] = {ARect.Left + X, Middle - H, ARect.Left + X + 1, Middle + H};
        }
        return Data;
    }

    Integer Asked = 0;
};

class TBenchProvider final : public TComponent
{
    RTL_CLASS_INLINE(TBenchProvider, TComponent)
public:
    explicit TBenchProvider(TComponent* AOwner) : TComponent(AOwner), Side(TVOZBindingProvider::Create(this))
    {}
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        // Queries for the provider interface go to Side, and the rest to the component. While Side
        // is empty they all go to the component.
        if (AIID == IVOZBindingProvider::IID && Side) return Side->QueryInterface(AIID, Obj);
        return TComponent::QueryInterface(AIID, Obj);
    }

    TInterfacePtr<TVOZBindingProvider> Side;
};

void BM_SeekBarRepaint(benchmark::State& AState)
{
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(Width, Height));
    TInterfacePtr<TBenchServices> Services(TBenchServices::Create());
    const std::unique_ptr<TBenchProvider> Provider(TBenchProvider::Create(nullptr));
    // The name has to match the one given to AddLink below. The three pins share it, so one object
    // answers for them all.
    Provider->Side->RegisterService(u"Data", Services.get());
    const std::unique_ptr<TVOZSeekBar> Bar(TVOZSeekBar::Create(nullptr));
    Bar->SetBounds(Bounds(0, 0, Width, Height));
    Bar->Color()->SetValue(TAlphaColor(0xFF303030));
    Bar->ColorProgress()->SetValue(TAlphaColor(0xFF2080F0));
    Bar->ColorSelection()->SetValue(TAlphaColor(0xFF40A040));
    Bar->ColorSelectionProgress()->SetValue(TAlphaColor(0xFF80F080));
    // Each step takes 0x20 from red, green and blue, from FFFFFF down to 9F9F9F. No channel
    // borrows from the next, so the alpha stays C0.
    for (Integer I = 0; I < 4; ++I)
        Bar->Waveform()->GetColor(I)->SetValue(TAlphaColor(0xC0FFFFFF - I * 0x202020));
    for (const char16_t* Pin : {u"Action", u"Seleciton", u"Waveform"})
        Bar->Bindings()->AddLink(Provider.get(), u"Data", Pin);
    for (auto _ : AState) {
        Bar->PaintTo(Buffer.get());
        benchmark::DoNotOptimize(Buffer->Colors());
    }
    AState.counters["asked"] = double(Services->Asked);
    // The links are dropped while the provider and the services are still alive.
    Bar->Bindings()->Clear();
}
BENCHMARK(BM_SeekBarRepaint)->Unit(benchmark::kMicrosecond);

void BM_WaveformRectanglesAlone(benchmark::State& AState)
{
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(Width, Height));
    // Built once before the loop, so that only the filling is timed.
    const std::unique_ptr<TZOLRegionData> Shape(TBenchServices::Waveform({0, 0, Width, Height}));
    for (auto _ : AState) {
        Buffer->FillRegionData({0, 0, Width, Height}, Shape.get(), TAlphaColor(0xC0FFFFFF), nullptr);
        benchmark::DoNotOptimize(Buffer->Colors());
    }
}
BENCHMARK(BM_WaveformRectanglesAlone)->Unit(benchmark::kMicrosecond);

} // namespace
