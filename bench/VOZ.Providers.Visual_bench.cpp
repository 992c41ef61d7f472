// One visualization frame with two bound displays of 400 x 300 and 200 x 150: the provider takes the
// frame, the visualization draws the shared buffer once and both displays draw it (the smaller one
// smoothly stretched). The peer draws the same picture into a Cairo surface and paints it straight onto
// two Cairo surfaces, the second scaled with a bilinear filter.

#include "VOZ.Providers.Visual.h"

#include "OVIX.Core.h"
#include "OVIX.Strings.h"

#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"
#include "Graphics.Objects.h"
#include "UI.NullBackend.h"
#include "UI.Windows.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

namespace {

// The small display is exactly half the big one on both axes. The Cairo peer writes that ratio as
// a literal 0.5 in cairo_scale, so the sizes and that factor have to change together.
constexpr Integer BigWidth = 400, BigHeight = 300, SmallWidth = 200, SmallHeight = 150;

// Four bands whose colours follow the left peak.
class TBandsVisualization final : public TImplements<TInterfacedObject, IOVIXExtensionEmbeddedVisualization>
{
    RTL_CLASS_INLINE(TBandsVisualization, TInterfacedObject)
public:
    Integer GetFlags() override { return 0; }
    HRESULT GetMaxDisplaySize(Integer* AWidth, Integer* AHeight) override
    {
        *AWidth = 800;
        *AHeight = 600;
        return S_OK;
    }
    // Detach gives up the temporary pointer's reference without releasing it, so the string
    // survives the return and the caller holds the reference.
    HRESULT GetName(IOVIXString** AName) override
    {
        *AName = CreateOVIXString(u"Bands").Detach();
        return S_OK;
    }
    // Goes through Resize, so the two size fields are written in one place only.
    HRESULT Initialize(Integer AWidth, Integer AHeight) override
    {
        Resize(AWidth, AHeight);
        return S_OK;
    }
    void Finalize() override {}
    void Click(Integer, Integer, Integer) override {}
    // The level is the first float scaled to a byte and shifted into one channel of the COLORREF,
    // red lowest. A peak of 0.5 gives 127: band 0 is 0x00007F (red), band 1 is 0x007F00 (green),
    // band 2 is 0x7F0000 (blue), and band 3 is red again because 3 % 3 is 0.
    void Draw(HDC ADC, const float* AData) override
    {
        const Byte Level = Byte(AData[0] * 255);
        for (Integer I = 0; I < 4; ++I) {
            // Multiplying before dividing makes neighbouring bands share an edge and the last one
            // end exactly at FWidth, even when the width is no multiple of four: a width of 10
            // gives the edges 0, 2, 5, 7 and 10.
            const RECT R{I * FWidth / 4, 0, (I + 1) * FWidth / 4, FHeight};
            const HBRUSH Brush = CreateSolidBrush(COLORREF(Level << (I % 3 * 8)));
            FillRect(ADC, &R, Brush);
            // Each pass owns its brush; without this call every draw would leave four of them
            // behind.
            DeleteObject(Brush);
        }
    }
    void Resize(Integer AWidth, Integer AHeight) override
    {
        FWidth = AWidth;
        FHeight = AHeight;
    }

private:
    // Both sizes are zero until Initialize or Resize runs, and a draw before that would fill only
    // empty rectangles.
    Integer FWidth = 0;
    Integer FHeight = 0;
};

// A passive client: it reports a fixed size and ignores change and frame notifications. The
// benchmark loop itself asks the provider to draw into each target.
class TDisplay final : public TImplements<TInterfacedObject, IVOZBindingClient, IVOZBindingClientVisual,
                                          IVOZBindingClientDisplay>
{
    RTL_CLASS_INLINE(TDisplay, TInterfacedObject)
public:
    explicit TDisplay(TSize ASize) : FSize(ASize) {}
    void ProviderChanged(TObject*, const UnicodeString&) override {}
    [[nodiscard]] Integer GetRequiredData() override { return 0; }
    void FrameReady(const TOVIXVisualData&) override {}
    [[nodiscard]] TSize GetDisplaySize() override { return FSize; }

private:
    TSize FSize;
};

// Feeds the provider through its OnGetData event. The event holds a plain pointer to this object,
// which therefore has to outlive the provider.
struct THost
{
    float Peak = 0;
    void GetData(TObject*, TOVIXVisualData& AData, Integer)
    {
        // A sawtooth: the peak climbs by 0.01 a call and falls back to 0 on the call after it has
        // reached 1, so successive frames differ in colour. The other fields of AData are left as
        // they came.
        Peak = Peak >= 1 ? 0 : Peak + 0.01f;
        AData.Peaks[0] = Peak;
    }
};

void ProviderFrameTwoDisplays(benchmark::State& AState)
{
    // The backend goes in before any provider object exists. The inner block makes sure that the
    // displays, targets and provider are gone before the backend is removed at the end.
    SetWindowBackend(std::make_unique<TNullBackend>());
    {
        THost Host;
        // Created without an owner, so the function deletes it itself, while Host is still alive.
        TVOZProviderVisual* Provider = TVOZProviderVisual::Create(nullptr);
        Provider->OnGetData = TVOZProviderVisualGetDataEvent(&Host, &THost::GetData);
        TInterfacePtr<TBandsVisualization> Visualization(TBandsVisualization::Create());
        (void)TOVIXCore::GetInstance()->RegisterExtension(
            IOVIXServiceVisualizations::IID,
            static_cast<IOVIXExtensionEmbeddedVisualization*>(Visualization.get()));
        TInterfacePtr<TDisplay> Big(TDisplay::Create(TSize(BigWidth, BigHeight)));
        TInterfacePtr<TDisplay> Small(TDisplay::Create(TSize(SmallWidth, SmallHeight)));
        Provider->RegisterClient(Big.get());
        Provider->RegisterClient(Small.get());
        // With the timer off, frames come only from the explicit Frame calls, so each iteration is
        // exactly one frame.
        Provider->FrameTimer()->SetEnabled(false);
        // Takes the first listed item, so the extension must be registered before this line and be
        // the first one the service lists.
        Provider->SetActiveVisualization(Provider->Service()->Items(0));
        // Both targets are allocated once, which keeps their allocation out of the timed loop.
        TZOLDib BigTarget(BigWidth, BigHeight), SmallTarget(SmallWidth, SmallHeight);
        for (auto _ : AState) {
            Provider->Frame();
            Provider->Draw(&BigTarget, BigTarget.GetClientRect());
            Provider->Draw(&SmallTarget, SmallTarget.GetClientRect());
            benchmark::DoNotOptimize(SmallTarget.Colors());
        }
        // Teardown runs against the setup: clients and extension are unregistered while the
        // provider still exists, and only then is it deleted.
        Provider->UnregisterClient(Big.get());
        Provider->UnregisterClient(Small.get());
        (void)TOVIXCore::GetInstance()->UnregisterExtension(
            static_cast<IOVIXExtensionEmbeddedVisualization*>(Visualization.get()));
        delete Provider;
    }
    SetWindowBackend(nullptr);
}
BENCHMARK(ProviderFrameTwoDisplays)->Unit(benchmark::kMicrosecond);

void CairoPeerTwoSurfaces(benchmark::State& AState)
{
    cairo_surface_t* Buffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, BigWidth, BigHeight);
    cairo_surface_t* BigTarget = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, BigWidth, BigHeight);
    cairo_surface_t* SmallTarget = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SmallWidth, SmallHeight);
    float Peak = 0;
    for (auto _ : AState) {
        Peak = Peak >= 1 ? 0 : Peak + 0.01f;
        cairo_t* Cr = cairo_create(Buffer);
        for (Integer I = 0; I < 4; ++I) {
            // Rounds the peak down to a byte first, as the visualization does, so both sides paint
            // the same colours: 0.5 becomes 127 / 255, about 0.498.
            const double Level = double(Byte(Peak * 255)) / 255;
            cairo_set_source_rgb(Cr, I % 3 == 0 ? Level : 0, I % 3 == 1 ? Level : 0, I % 3 == 2 ? Level : 0);
            cairo_rectangle(Cr, I * BigWidth / 4, 0, BigWidth / 4, BigHeight);
            cairo_fill(Cr);
        }
        cairo_destroy(Cr);
        cairo_surface_flush(Buffer);
        Cr = cairo_create(BigTarget);
        cairo_set_source_surface(Cr, Buffer, 0, 0);
        // The default operator would blend the buffer over what the last iteration left; SOURCE
        // replaces the pixels.
        cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(Cr);
        cairo_destroy(Cr);
        Cr = cairo_create(SmallTarget);
        // The scale must be set before the source, because a pattern is tied to the user space in
        // force when it is set. Afterwards, the 400 x 300 buffer covers 200 x 150 target pixels.
        cairo_scale(Cr, 0.5, 0.5);
        cairo_set_source_surface(Cr, Buffer, 0, 0);
        // The filter belongs to the current source pattern, so it can only be set once
        // cairo_set_source_surface has created that pattern.
        cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_BILINEAR);
        cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(Cr);
        cairo_destroy(Cr);
        // Cairo requires a flush before the pixel memory is read directly, as the next line does.
        cairo_surface_flush(SmallTarget);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(SmallTarget));
    }
    cairo_surface_destroy(SmallTarget);
    cairo_surface_destroy(BigTarget);
    cairo_surface_destroy(Buffer);
}
BENCHMARK(CairoPeerTwoSurfaces)->Unit(benchmark::kMicrosecond);

} // namespace
