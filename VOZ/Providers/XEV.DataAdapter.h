#pragma once

// Channel mixing presets of the sound output: for each pair of channel counts (1 to 8, each with a fixed
// speaker layout) a matrix of the weights with which every source channel feeds every target channel,
// and the process-wide manager that lists the presets for its listeners.

#include "ZOL.Classes.h"

#include <array>

class TZOLCriticalSection;
class TZOLListenerList;
class TZOLObjectList;

// The speaker code of each channel position, 0 beyond the channel count: 1 front left, 2 front right,
// 3 front centre, 4 low-frequency effects, 5 back left, 6 back right, 7 side left, 8 side right.
using TXEVSpeakerLayout = std::array<Byte, 8>;

// All zero for a count outside 1 to 8.
[[nodiscard]] const TXEVSpeakerLayout& XEVSpeakerLayout(Integer AChannels);

struct TXEVMixingCell
{
    float Value = 0;
    // |Value| > 0.0001.
    bool Active = false;
};

// Row = target channel, column = source channel.
using TXEVMixingMatrix = std::array<std::array<TXEVMixingCell, 8>, 8>;

class TXEVChannelsMixingMatrixPreset : public TObject
{
    RTL_CLASS(TXEVChannelsMixingMatrixPreset, TObject)
public:
    // Builds the matrix of the two counts, with the fallbacks of missing speakers.
    TXEVChannelsMixingMatrixPreset(Integer ASourceChannels, Integer ATargetChannels);

    // Copies the matrix of a preset of the same counts; EInvalidPointer, without a message, otherwise.
    void AssignMatrix(const TXEVChannelsMixingMatrixPreset* ASource);
    // Owned by the caller.
    [[nodiscard]] TXEVChannelsMixingMatrixPreset* Clone() const;
    // "Stereo -> 5.1 Surround".
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] Integer SourceChannels() const noexcept { return FSourceChannels; }
    [[nodiscard]] Integer TargetChannels() const noexcept { return FTargetChannels; }
    [[nodiscard]] const TXEVMixingMatrix& Matrix() const noexcept { return FMatrix; }

private:
    void Build();

    Integer FSourceChannels;
    Integer FTargetChannels;
    TXEVMixingMatrix FMatrix{};
};

struct IXEVChannelsMixingMatrixPresets : public IInterface
{
    RTL_INTERFACE(IXEVChannelsMixingMatrixPresets, IInterface, "{5E0F4C1B-7A92-4D3E-9B61-2C8F0A7D4E15}")
    virtual void PresetsChanged() = 0;
};

// Updates hold the manager's lock from BeginUpdate until EndUpdate has told the listeners, which are
// called with the lock held; EndUpdate from a thread that does not hold it raises.
class TXEVChannelsMixingMatrixPresetManager : public TZOLLockablePersistent
{
    RTL_CLASS(TXEVChannelsMixingMatrixPresetManager, TZOLLockablePersistent)
public:
    TXEVChannelsMixingMatrixPresetManager();
    ~TXEVChannelsMixingMatrixPresetManager() override;

    void BeginUpdate() override;
    void EndUpdate() override;

    // Takes the preset.
    void Add(TXEVChannelsMixingMatrixPreset* APreset);
    void Delete(Integer AIndex);
    [[nodiscard]] Integer Count() const;
    [[nodiscard]] TXEVChannelsMixingMatrixPreset* Items(Integer AIndex) const;

    [[nodiscard]] TZOLListenerList* Listeners() const noexcept { return FListeners; }

protected:
    // Clones the presets of another manager; any other source changes nothing.
    void DoAssign(TPersistent* Source) override;
    // Sorts by source, then target count, then tells the listeners.
    void DoChanged(TZOLChanges AChanges) override;

private:
    void PresetsChanged(TObject* Sender);

    TZOLObjectList* FPresets;
    TZOLListenerList* FListeners;
    TZOLCriticalSection* FLock;
};

// The process-wide manager, made empty at start-up.
[[nodiscard]] TXEVChannelsMixingMatrixPresetManager* XEVChannelsMixingMatrixPresets();
