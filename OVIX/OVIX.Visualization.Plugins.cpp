/*
 * Exposes a built-in plug-in as an embedded visualization and, in the native variant, reduces each
 * float frame to small integers. Calls through the visualization interface land on a nested
 * adapter, which passes them to the owning plug-in's virtual methods and stops exceptions from the
 * drawing calls there. Initializing with a core offers the adapter to the visualization service;
 * the overload taking a size starts the drawing later, and BeforeDestruction ends it. The native
 * variant's Draw depends on the flags stored by that second Initialize.
 */
#include "OVIX.Visualization.Plugins.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Visualization.h"

#include <algorithm>
#include <cmath>
#include <limits>

RTL_DEFINE_CLASS(TOVIXCustomVisualPlugin);
RTL_DEFINE_CLASS(TOVIXCustomNativeVisualPlugin);

namespace {

// Trunc of a value clamped to ALow..AHigh first; NaN counts as 0.
Integer ClampedTrunc(float AValue, float ALow, float AHigh)
{
    // Clamping comes before the cast because converting an out-of-range float to an integer is
    // undefined, and std::clamp would let NaN through. Truncation goes toward zero: 126.9 gives
    // 126, -63.5 gives -63.
    return std::isnan(AValue) ? 0 : Integer(std::trunc(std::clamp(AValue, ALow, AHigh)));
}

// A peak in percent, rounded to the nearest with halves to even.
Integer PeakPercent(float APeak)
{
    if (std::isnan(APeak)) return 0;
    // Computed in double because a float cannot hold the largest Integer exactly and would round
    // it up, out of range.
    const double Percent = std::clamp(double(APeak) * 100.0, double(std::numeric_limits<Integer>::min()),
                                      double(std::numeric_limits<Integer>::max()));
    // Ties go to even under the default rounding mode: a peak of 0.125 is 12.5 and gives 12, 0.375
    // is 37.5 and gives 38.
    return Integer(std::nearbyint(Percent));
}

} // namespace

// ---- TOVIXCustomVisualPlugin ----

// The plug-in's embedded visualization: forwards to the plug-in and counts nothing, living as long as
// the plug-in. Nothing escapes it.
class TOVIXCustomVisualPlugin::TVisualization final : public IOVIXExtensionEmbeddedVisualization
{
public:
    explicit TVisualization(TOVIXCustomVisualPlugin* AOwner) : FOwner(AOwner) {}

    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        return FOwner->QueryInterface(AIID, AObj);
    }
    // A reference held through this interface does not keep the plug-in alive, so holders must let
    // go before it is destroyed.
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    Integer GetFlags() override
    {
        return ApiBarrier([&] { return FOwner->GetFlags(); }, Integer(0));
    }
    HRESULT GetMaxDisplaySize(Integer* AWidth, Integer* AHeight) override
    {
        return ApiBarrier([&] {
            // Checked here because the plug-in's method takes references, which cannot be null.
            if (!AWidth || !AHeight) return E_INVALIDARG;
            return FOwner->GetMaxDisplaySize(*AWidth, *AHeight);
        });
    }
    HRESULT GetName(IOVIXString** AName) override
    {
        return ApiBarrier([&] { return AName ? FOwner->GetName(AName) : E_INVALIDARG; });
    }
    HRESULT Initialize(Integer AWidth, Integer AHeight) override
    {
        return ApiBarrier([&] { return FOwner->Initialize(AWidth, AHeight); });
    }
    void Finalize() override
    {
        Call(u"Finalize", [&] { FOwner->FinalizeVisualization(); });
    }
    void Click(Integer X, Integer Y, Integer AButton) override
    {
        Call(u"Click", [&] { FOwner->Click(X, Y, AButton); });
    }
    void Draw(HDC__* ADC, const float* AData) override
    {
        Call(u"Draw", [&] { FOwner->Draw(ADC, AData); });
    }
    void Resize(Integer AWidth, Integer AHeight) override
    {
        Call(u"Resize", [&] { FOwner->Resize(AWidth, AHeight); });
    }

private:
    // For the methods without a result to report through: the exception goes to the plug-in's
    // HandleException. Being noexcept, this terminates the program if that handler throws in turn.
    template <class F> void Call(UnicodeStringView AWhat, F&& ABody) noexcept
    {
        try {
            ABody();
        } catch (...) {
            FOwner->HandleException(AWhat);
        }
    }

    TOVIXCustomVisualPlugin* FOwner;
};

TOVIXCustomVisualPlugin::TOVIXCustomVisualPlugin(HMODULE AModule, UnicodeString AFileName)
    : TOVIXCustomWrappedPlugin(AModule, std::move(AFileName)), FVisualization(new TVisualization(this))
{}

TOVIXCustomVisualPlugin::~TOVIXCustomVisualPlugin()
{
    delete FVisualization;
}

void TOVIXCustomVisualPlugin::BeforeDestruction()
{
    Finalize();
    if (FInitialized) {
        // DoFinalize must run here, since a descendant's override is out of reach once the base
        // destructor runs.
        FInitialized = false;
        DoFinalize();
    }
    inherited::BeforeDestruction();
}

HRESULT TOVIXCustomVisualPlugin::QueryInterface(const TGUID& AIID, void** AObj)
{
    // No reference is added because the adapter's counting does nothing.
    if (AIID == IOVIXExtensionEmbeddedVisualization::IID) {
        *AObj = Visualization();
        return S_OK;
    }
    return inherited::QueryInterface(AIID, AObj);
}

IOVIXExtensionEmbeddedVisualization* TOVIXCustomVisualPlugin::Visualization() const noexcept
{
    return FVisualization;
}

HRESULT TOVIXCustomVisualPlugin::Initialize(IOVIXCore* ACore)
{
    const HRESULT Result = inherited::Initialize(ACore);
    if (ACore) (void)ACore->RegisterExtension(IID_IOVIXServiceVisualizations, Visualization());
    return Result;
}

HRESULT TOVIXCustomVisualPlugin::GetMaxDisplaySize(Integer& AWidth, Integer& AHeight)
{
    AWidth = 800;
    AHeight = 600;
    return S_OK;
}

HRESULT TOVIXCustomVisualPlugin::GetName(IOVIXString** AName)
{
    *AName = CreateOVIXString(UnicodeString(GetInfo(0))).Detach();
    return S_OK;
}

HRESULT TOVIXCustomVisualPlugin::Initialize(Integer AWidth, Integer AHeight)
{
    if (!FInitialized) {
        // Set before the call, so a DoInitialize that throws is not repeated, yet DoFinalize still
        // runs at destruction and must cope with a partial start.
        FInitialized = true;
        DoInitialize(AWidth, AHeight);
    }
    return S_OK;
}

// ---- TOVIXCustomNativeVisualPlugin ----

HRESULT TOVIXCustomNativeVisualPlugin::Initialize(Integer AWidth, Integer AHeight)
{
    const HRESULT Result = inherited::Initialize(AWidth, AHeight);
    // The base ignores the size on a repeated start, so this is how a new area reaches the
    // descendant.
    Resize(AWidth, AHeight);
    FDataFlags = GetFlags();
    return Result;
}

void TOVIXCustomNativeVisualPlugin::Draw(HDC, const float* AData)
{
    // Channel 1 of the spectrum starts at 2 + 256 = 258 and channel 1 of the waveform at 770 + 512
    // = 1282. With the waveform flag set, the frame must hold at least 1794 floats.
    constexpr size_t SpectrumStart = 2;
    constexpr size_t WaveformStart = 770;
    // The channels are swapped on purpose of the index order Level documents; a peak of 1.2 gives
    // 120, as nothing caps it at 100.
    FLevels[0] = PeakPercent(AData[1]);
    FLevels[1] = PeakPercent(AData[0]);
    // Without its flag a part keeps its previous contents, zeros at first.
    if (FDataFlags & OVIXVisualDataWaveform)
        for (size_t C = 0; C < FWaveform.size(); ++C)
            for (size_t I = 0; I < FWaveform[C].size(); ++I)
                FWaveform[C][I] =
                    int8_t(ClampedTrunc(AData[WaveformStart + 512 * C + I] * 127.f, -127.f, 127.f));
    if (FDataFlags & OVIXVisualDataSpectrum)
        for (size_t C = 0; C < FSpectrum.size(); ++C)
            for (size_t I = 0; I < FSpectrum[C].size(); ++I)
                FSpectrum[C][I] = Byte(ClampedTrunc(AData[SpectrumStart + 256 * C + I], 0.f, 255.f));
}
