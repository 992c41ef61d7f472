#pragma once

// The visualization service: plug-ins register visualizations as extensions of
// IOVIXServiceVisualizations. Custom visualizations only receive the visual data; embedded ones draw
// into an area the host gives them and are offered by name, each through a TOVIXEmbeddedVisualization
// that tracks its size and whether it started. GUI thread only.
//
// Visual data: 32-bit floats; 0 and 1 the peak levels of channels 0 and 1, from 2 three channels of 256
// spectrum values (channel c at 2 + 256 c), from 770 two channels of 512 waveform values (770 + 512 c).
// A whole frame, as the skin engine's providers keep it, is a TOVIXVisualData.
//
// Calls into extensions are guarded: what escapes goes to the core's plug-in exception slot, a start
// that raises counts as failed, and a frame whose drawing raises is skipped.

#include "OVIX.API.Helpers.h"

#include "ZOL.Generics.Collections.h"

#include "RTL.Delegates.h"
#include "UI.Controls.h"

#include <cstddef>
#include <vector>

// Data flags: what a client or a visualization needs of a frame. An embedded visualization's flags may
// ask for DrawPerFrame: the host then draws it once per frame instead of when a display paints.
inline constexpr Integer OVIXVisualDataWaveform = 1;
inline constexpr Integer OVIXVisualDataSpectrum = 2;
inline constexpr Integer OVIXVisualDrawPerFrame = 4;
inline constexpr Integer OVIXVisualDataLogarithmicSpectrum = 8;

// One frame of visual data (8716 bytes, little-endian). Spectrum channels: 0 left, 1 right, 2 both; band
// 0 is 20 Hz and band 255 20 kHz. Waveforms: the last 512 samples of the left and right channels.
// Reserved is carried through unchanged.
#pragma pack(push, 1)
struct TOVIXVisualData
{
    float Peaks[2];
    float Spectrum[3][256];
    float Waveform[2][512];
    Integer Reserved;
    Word LogarithmicSpectrum[3][256];
};
#pragma pack(pop)
static_assert(sizeof(TOVIXVisualData) == 8716);
static_assert(offsetof(TOVIXVisualData, Spectrum) == 8 && offsetof(TOVIXVisualData, Waveform) == 3080);
static_assert(offsetof(TOVIXVisualData, Reserved) == 7176 &&
              offsetof(TOVIXVisualData, LogarithmicSpectrum) == 7180);

class TOVIXEmbeddedVisualization final : public TObject
{
    RTL_CLASS(TOVIXEmbeddedVisualization, TObject)
public:
    enum TState : Byte
    {
        vsIdle,
        vsInitialized,
        vsFailed
    };

    explicit TOVIXEmbeddedVisualization(IOVIXExtensionEmbeddedVisualization* AExtension)
        : FExtension(AExtension)
    {}

    [[nodiscard]] Integer GetFlags();
    // Asked once; "Noname" when the extension gives none (or one of 256 characters or more).
    [[nodiscard]] const UnicodeString& GetName();
    // Only while initialized.
    [[nodiscard]] bool GetMaxDisplaySize(TSize& ASize);
    // The first positive size initializes, a later one resizes, a side of 0 or less finalizes; a
    // visualization that failed to start is asked nothing until it is finalized.
    void Resize(Integer AWidth, Integer AHeight);
    void Finalize();
    // ARelX, ARelY: fractions of the area, clamped to 0..1. The right button is not passed on.
    void Click(float ARelX, float ARelY, TMouseButton AButton);
    void Draw(HDC ADC, const float* AData);

    [[nodiscard]] IOVIXExtensionEmbeddedVisualization* Extension() const { return FExtension.get(); }
    [[nodiscard]] TState State() const noexcept { return FState; }

private:
    // Runs ACall into the extension; false when it raised, which goes to the plug-in exception slot.
    template <class F> bool Guarded(UnicodeStringView AWhat, F&& ACall);

    Integer FHeight = 0;
    Integer FWidth = 0;
    TInterfacePtr<IOVIXExtensionEmbeddedVisualization> FExtension;
    UnicodeString FName;
    TState FState = vsIdle;
};

using TOVIXEmbeddedVisualizationEvent = TDelegate<void(TOVIXEmbeddedVisualization* AVisualization)>;

class TOVIXServiceVisual final
    : public TImplements<TZOLUnknownObject, IOVIXServiceAttrExtendable, IOVIXServiceVisualizations>
{
    RTL_CLASS(TOVIXServiceVisual, TZOLUnknownObject)
public:
    // Registers the service with the core for its whole life.
    TOVIXServiceVisual();
    ~TOVIXServiceVisual() override;

    // The embedded visualizations by name, ignoring case.
    [[nodiscard]] Integer Count() const { return FEmbedded->Count(); }
    [[nodiscard]] TOVIXEmbeddedVisualization* Items(Integer AIndex) const { return FEmbedded->Items(AIndex); }
    [[nodiscard]] Integer CustomCount() const noexcept { return Integer(FCustom.size()); }
    [[nodiscard]] TOVIXEmbeddedVisualization* FindByName(UnicodeStringView AName) const;
    // The next (or previous) one, with a "none" (nil) place after the last and before the first.
    [[nodiscard]] TOVIXEmbeddedVisualization* GetNext(TOVIXEmbeddedVisualization* ACurrent,
                                                      bool AForward) const;
    // Hands the data to every custom visualization, the last registered first.
    void NotifyCustom(const float* AData);

    // IOVIXServiceAttrExtendable: an object may be both a custom and an embedded visualization.
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface* AExtension) override;

    TNotifyEvent OnChanged;
    // Before a withdrawn visualization's wrapper is freed.
    TOVIXEmbeddedVisualizationEvent OnEmbeddedRemoving;

private:
    void SortEmbedded();

    TZOLObjectListOf<TOVIXEmbeddedVisualization>* FEmbedded;
    std::vector<TInterfacePtr<IOVIXExtensionCustomVisualization>> FCustom;
};
