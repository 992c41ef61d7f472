#pragma once

// Skin objects whose behaviour is a skin script: an event handler that runs its script when it fires, a
// counter whose position passes through its script on every change, and a visualization handler that
// hands each visualization frame to its script as a TVisualizationData. Each owns its script, published
// read-only as Script and stored with the object.
//
// The scripts of visualization handlers share one scope below the global unit, which knows the class
// TVisualizationData with its read-only, index-checked properties Spectrum[channel, band] and
// Waveform[channel, sample]. A frame's run has its own budget of steps and time, so that a slow script
// cannot stall the frame timer; the data object lives only for the run (a script that keeps it reads nil
// afterwards). GUI thread only.

#include "VOZ.Providers.Operators.h"
#include "VOZ.Script.h"

struct TOVIXVisualData;
class TfsScript;

// ---- Scripts ----

class TVOZScriptableEventHandlerScript final : public TVOZScript
{
    RTL_CLASS(TVOZScriptableEventHandlerScript, TVOZScript)
public:
    using TVOZScript::TVOZScript;

    [[nodiscard]] UnicodeString GetDefaultSource() const override;
};

class TVOZScriptableOperatorCounterScript final : public TVOZScript
{
    RTL_CLASS(TVOZScriptableOperatorCounterScript, TVOZScript)
public:
    using TVOZScript::TVOZScript;

    [[nodiscard]] UnicodeString GetDefaultSource() const override;
};

// Its parent scope is the shared visualization scope.
class TVOZScriptableVisualizationHandlerScript final : public TVOZScript
{
    RTL_CLASS(TVOZScriptableVisualizationHandlerScript, TVOZScript)
public:
    explicit TVOZScriptableVisualizationHandlerScript(TComponent* AOwner);

    [[nodiscard]] UnicodeString GetDefaultSource() const override;
    // The shared scope, made on first use and freed at exit.
    [[nodiscard]] static TfsScript* SharedScope();
};

// ---- Objects ----

// Runs "Execute(Sender, Arguments)"; Arguments may be nil.
class TVOZScriptableEventHandler final : public TVOZEventHandler
{
    RTL_CLASS(TVOZScriptableEventHandler, TVOZEventHandler)
public:
    explicit TVOZScriptableEventHandler(TComponent* AOwner);
    // The script goes before the owned components do.
    void BeforeDestruction() override;

    [[nodiscard]] TVOZScriptableEventHandlerScript* Script() const noexcept { return FScript; }

protected:
    void DoExecute(TObject* ASender, TPersistent* AArguments, bool AOwnsArguments) override;

private:
    TVOZScriptableEventHandlerScript* FScript;
};

// Each new position passes through "Execute(var State)" and is wrapped again.
class TVOZScriptableOperatorCounter final : public TVOZLogicalOperatorCounter
{
    RTL_CLASS(TVOZScriptableOperatorCounter, TVOZLogicalOperatorCounter)
public:
    explicit TVOZScriptableOperatorCounter(TComponent* AOwner);
    // The script goes before the owned components do.
    void BeforeDestruction() override;

    [[nodiscard]] TVOZScriptableOperatorCounterScript* Script() const noexcept { return FScript; }

    void PositionChanged() override;

private:
    TVOZScriptableOperatorCounterScript* FScript = nullptr;
};

// Its target pin "Action" (an event pin) connects it to a visualization provider.
class TVOZScriptableVisualizationHandler final : public TImplements<TVOZComponent, IVOZBindingClientVisual>
{
    RTL_CLASS(TVOZScriptableVisualizationHandler, TVOZComponent)
public:
    static constexpr Int64 FrameSteps = 100000;
    static constexpr Integer FrameMilliseconds = 20;

    explicit TVOZScriptableVisualizationHandler(TComponent* AOwner);
    // The script goes before the owned components do.
    void BeforeDestruction() override;

    [[nodiscard]] TVOZScriptableVisualizationHandlerScript* Script() const noexcept { return FScript; }

    // Waveform and spectrum.
    [[nodiscard]] Integer GetRequiredData() override { return 3; }
    // Runs "Execute(Data)" under the frame's budget.
    void FrameReady(const TOVIXVisualData& AFrame) override;

protected:
    void RegisterPins() override;

private:
    TVOZScriptableVisualizationHandlerScript* FScript;
};

// One frame as scripts see it; it does not own the frame.
class TVisualizationData final : public TImplements<TZOLUnknownObject, IZOLObjectLinksSupport>
{
    RTL_CLASS(TVisualizationData, TZOLUnknownObject)
public:
    explicit TVisualizationData(const TOVIXVisualData* AData) : FData(AData) {}
    void BeforeDestruction() override;

    // Raise Exception "Spectrum index out of range (c, i)" (or Waveform) outside channels 0..2 and bands
    // 0..255 (channels 0..1 and samples 0..511).
    [[nodiscard]] float Spectrum(Integer AChannel, Integer AIndex) const;
    [[nodiscard]] float Waveform(Integer AChannel, Integer AIndex) const;

private:
    const TOVIXVisualData* FData;
};
