#pragma once

// Built-in plug-ins that are embedded visualizations. TOVIXCustomVisualPlugin registers itself with the
// visualization service when it is initialized with a core and starts its drawing once, on the first
// area it gets; TOVIXCustomNativeVisualPlugin converts each frame into bytes (levels in percent, the
// waveform as -127..127, the spectrum as 0..255) before a descendant draws from them.

#include "OVIX.Plugins.h"

#include "Graphics.Types.h"

#include <array>

class TOVIXCustomVisualPlugin : public TOVIXCustomWrappedPlugin
{
    RTL_CLASS(TOVIXCustomVisualPlugin, TOVIXCustomWrappedPlugin)
public:
    TOVIXCustomVisualPlugin(HMODULE AModule, UnicodeString AFileName);
    ~TOVIXCustomVisualPlugin() override;
    // The plug-in's finalization, then DoFinalize when the drawing was started.
    void BeforeDestruction() override;
    // The embedded visualization interface is the plug-in's.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

    // 4: a visualization.
    [[nodiscard]] Cardinal GetCategories() override { return 4; }
    // With a core: registers the plug-in as an extension of the visualization service.
    HRESULT Initialize(IOVIXCore* ACore) override;
    [[nodiscard]] IOVIXExtensionEmbeddedVisualization* Visualization() const noexcept;

    // ---- The embedded visualization ----
    using TOVIXCustomWrappedPlugin::Initialize;
    [[nodiscard]] virtual Integer GetFlags() { return 3; }
    // 800 x 600.
    virtual HRESULT GetMaxDisplaySize(Integer& AWidth, Integer& AHeight);
    // The plug-in's name.
    virtual HRESULT GetName(IOVIXString** AName);
    virtual void Click(Integer X, Integer Y, Integer AButton) = 0;
    virtual void Draw(HDC ADC, const float* AData) = 0;
    // The visualization's Finalize: nothing, so that the drawing starts only once.
    virtual void FinalizeVisualization() {}
    // The first call runs DoInitialize; always S_OK.
    virtual HRESULT Initialize(Integer AWidth, Integer AHeight);
    virtual void Resize(Integer AWidth, Integer AHeight) = 0;

protected:
    virtual void DoFinalize() = 0;
    virtual void DoInitialize(Integer AWidth, Integer AHeight) = 0;

private:
    class TVisualization;
    bool FInitialized = false;
    TVisualization* FVisualization;
};

class TOVIXCustomNativeVisualPlugin : public TOVIXCustomVisualPlugin
{
    RTL_CLASS(TOVIXCustomNativeVisualPlugin, TOVIXCustomVisualPlugin)
public:
    using TOVIXCustomVisualPlugin::TOVIXCustomVisualPlugin;

    // Converts the frame into the fields; a descendant that draws calls it first.
    void Draw(HDC ADC, const float* AData) override;
    // Then Resize, and the data flags are taken from GetFlags.
    using TOVIXCustomVisualPlugin::Initialize;
    HRESULT Initialize(Integer AWidth, Integer AHeight) override;

    [[nodiscard]] Integer DataFlags() const noexcept { return FDataFlags; }
    // Percent: 0 the right channel's peak, 1 the left's.
    [[nodiscard]] Integer Level(Integer AIndex) const { return FLevels.at(size_t(AIndex)); }
    [[nodiscard]] Byte Spectrum(Integer AChannel, Integer AIndex) const
    {
        return FSpectrum.at(size_t(AChannel)).at(size_t(AIndex));
    }
    [[nodiscard]] int8_t Waveform(Integer AChannel, Integer AIndex) const
    {
        return FWaveform.at(size_t(AChannel)).at(size_t(AIndex));
    }

private:
    Integer FDataFlags = 0;
    std::array<Integer, 2> FLevels{};
    std::array<std::array<Byte, 256>, 2> FSpectrum{};
    std::array<std::array<int8_t, 512>, 2> FWaveform{};
};
