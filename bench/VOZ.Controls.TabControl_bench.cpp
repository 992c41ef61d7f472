// Tab control: an 800 x 20 strip of 1,000 auto-sized tabs (20 of them visible) repainted, beside a strip
// of 20 such tabs; its re-layout beside measuring the 1,000 captions alone.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.TabControl.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "UI.NullBackend.h"
#include "ZOL.Graphics.SkinImage.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times painting and re-layout of a tab strip whose tabs come from a binding service, and the
// measuring of the same captions alone. The service invents its tabs from a count: a key encodes
// an index, and the caption is derived from the key. TStrip registers the service with a provider,
// links the control to it, and takes everything down again, so each run of a benchmark function
// has its own strip.
class TBenchTabs final : public TImplements<TInterfacedObject, IVOZBindingServiceTabControl>
{
    RTL_CLASS_INLINE(TBenchTabs, TInterfacedObject)
public:
    explicit TBenchTabs(Integer ACount) : Count(ACount) {}

    // Shifted by one so that index 0 does not become a null key, which GetPlayingTab returns for
    // no tab.
    static TVOZTabKey Key(Integer AIndex) { return reinterpret_cast<TVOZTabKey>(uintptr_t(AIndex + 1)); }

    bool CanCloseByDoubleClick() override { return false; }
    bool CanDropFiles(TVOZTabKey) override { return false; }
    bool CanMoveTabs() override { return false; }
    TVOZTabKey GetActiveTab() override { return Key(0); }
    TVOZTabKey GetPlayingTab() override { return nullptr; }
    void MoveTab(TVOZTabKey, Integer) override {}
    UnicodeString GetTabCaption(TVOZTabKey AKey) override
    {
        // The captions repeat after 100 keys: key 1 gives "List 1", key 100 "List 0" and key 101
        // "List 1" again.
        return u"List " + IntToStr(Integer(reinterpret_cast<uintptr_t>(AKey)) % 100);
    }
    UnicodeString GetTabHint(TVOZTabKey) override { return {}; }
    void ActivateTab(TVOZTabKey, Integer) override {}
    void CloseTab(TVOZTabKey) override {}
    bool CreateTab() override { return false; }
    void DropFiles(TVOZTabKey, TZOLStringList*) override {}
    void DropFilesAsNewTab(Integer, TZOLStringList*, const UnicodeString&) override {}
    void EnumTabs(const TVOZTabEnumProc& AProc) override
    {
        for (Integer I = 0; I < Count; ++I)
            AProc(Key(I));
    }

    Integer Count;
};

class TBenchProvider final : public TZOLComponent
{
    RTL_CLASS_INLINE(TBenchProvider, TZOLComponent)
public:
    explicit TBenchProvider(TComponent* AOwner) : TZOLComponent(AOwner), Side(TVOZBindingProvider::Create(this)) {}

    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        // Lets the control be linked to this component, although Side is what implements the
        // provider.
        if (AIID == IVOZBindingProvider::IID && Side) return Side->QueryInterface(AIID, Obj);
        return TZOLComponent::QueryInterface(AIID, Obj);
    }

    TInterfacePtr<TVOZBindingProvider> Side;
};

// A strip of ACount auto-sized tabs on an 800 x 20 control, the engine on the null window backend.
struct TStrip
{
    // The provider, control and buffer are made by their member initialisers, so they exist before
    // this body runs.
    explicit TStrip(Integer ACount) : Tabs(TBenchTabs::Create(ACount))
    {
        // Registered ahead of AddLink, which looks to the same name.
        Provider->Side->RegisterService(u"Tabs", Tabs.get());
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        Image->SetSize(40, 20);
        Control->TabsOptions()->Skin()->ImportImage(Image.get(), 96);
        Control->TabsOptions()->SetAutoSize(true);
        Control->TabsOptions()->TextOffsets()->SetValue({4, 0, 4, 0});
        Control->SetBounds(Bounds(0, 0, 800, 20));
        Control->Bindings()->AddLink(Provider.get(), u"Tabs", u"Action");
    }
    ~TStrip()
    {
        // The control goes first because it is linked to the provider, and the manager is freed
        // after both. Tabs holds its reference until the members are destroyed.
        Control.reset();
        Provider.reset();
        VOZManagerFree();
    }
    TStrip(const TStrip&) = delete;
    TStrip& operator=(const TStrip&) = delete;

    static bool UseNullBackend()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        return true;
    }
    // The flag exists for its initialiser, which installs the null backend during static
    // initialisation, before a strip creates its control.
    static inline const bool Backend = UseNullBackend();
    TInterfacePtr<TBenchTabs> Tabs;
    std::unique_ptr<TBenchProvider> Provider{TBenchProvider::Create(nullptr)};
    std::unique_ptr<TVOZTabControl> Control{TVOZTabControl::Create(nullptr)};
    std::unique_ptr<TVOZRenderBuffer> Buffer{CreateRenderBuffer(800, 20)};
};

void BM_TabStripRepaint(benchmark::State& AState)
{
    TStrip Strip(Integer(AState.range(0)));
    TVOZTabControlViewInfo* View = Strip.Control->ViewInfo();
    Integer Visible = 0;
    // Counts the tabs that would be painted, ahead of the timing. The figure shows whether strips
    // of 20 and 1,000 tabs have the same painting to do.
    for (Integer I = 0; I < View->Tabs()->Count(); ++I)
        Visible += View->IsPainted(View->Tabs()->Tab(I));
    AState.counters["visible"] = double(Visible);
    for (auto _ : AState) {
        Strip.Control->PaintTo(Strip.Buffer.get());
        benchmark::DoNotOptimize(Strip.Buffer->Colors());
    }
}
BENCHMARK(BM_TabStripRepaint)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TabStripRelayout(benchmark::State& AState)
{
    TStrip Strip(1000);
    for (auto _ : AState) {
        Strip.Control->Recalculate();
        benchmark::DoNotOptimize(Strip.Control->ViewInfo()->KeyPositions().Count());
    }
}
BENCHMARK(BM_TabStripRelayout)->Unit(benchmark::kMicrosecond);

// The peer: the 1,000 captions measured in the tab font.
void BM_TabCaptionsMeasured(benchmark::State& AState)
{
    TStrip Strip(1000);
    // The strip is built only for its font and its captions. The font belongs to the control, so
    // the pointer is good while Strip lives.
    TVOZFont* Font = Strip.Control->TabsOptions()->Font();
    for (auto _ : AState) {
        Integer Width = 0;
        // The limit matches the count given to Strip. Each caption string is made anew here, so
        // its making is part of the time. The widths are summed so that every measurement counts
        // towards the result.
        for (Integer I = 0; I < 1000; ++I)
            Width += Font->MeasureText(Strip.Tabs->GetTabCaption(TBenchTabs::Key(I))).cx;
        benchmark::DoNotOptimize(Width);
    }
}
BENCHMARK(BM_TabCaptionsMeasured)->Unit(benchmark::kMicrosecond);

} // namespace
