#pragma once

// The editor has no player: these objects answer the core messages and services that the providers ask,
// so that a loaded skin previews with live data. The emulated player "plays" a 320-second demo track; the
// album-art service returns one built-in cover while the player is not stopped; the waveform extension
// gives random peaks; the music library a fixed rating and statistics; the visual provider replays
// recorded frames from the program's resources, drawn by a built-in waveform visualization.
//
// GUI thread only, but for the waveform extension, which the calculation's worker calls.

#include "VOZ.Providers.Visual.h"

#include "OVIX.FileManager.Services.AlbumArts.h"
#include "OVIX.FileManager.h"
#include "OVIX.Visualization.Plugins.h"

#include <array>
#include <mutex>
#include <random>

class TStream;
class TZOLTimer;

struct IOVIXSEPlayerEmulator : public IInterface
{
    RTL_INTERFACE(IOVIXSEPlayerEmulator, IInterface, "{778EA83F-76A7-434A-937D-80EDEB5E3C98}")
    // 0 stopped, 1 paused, 2 playing.
    [[nodiscard]] virtual Byte GetState() = 0;
    virtual void SetState(Byte AState) = 0;
    // "prvPlayingFileInfo" gets the demo file while the player is not stopped, else none.
    virtual void UpdatePlayingFileInfo() = 0;
};

class TOVIXSEPlayerEmulator final
    : public TImplements<TInterfacedObject, IOVIXMessageHook, IOVIXSEPlayerEmulator>
{
    RTL_CLASS(TOVIXSEPlayerEmulator, TInterfacedObject)
public:
    static constexpr float Duration = 320.0f;
    static constexpr float SelectionStart = 64.0f;
    static constexpr float SelectionFinish = 96.0f;

    TOVIXSEPlayerEmulator();
    ~TOVIXSEPlayerEmulator() override;

    [[nodiscard]] float Position() const noexcept { return FPosition; }
    [[nodiscard]] float Band(Integer AIndex) const { return FBands.at(size_t(AIndex)); }
    [[nodiscard]] TZOLTimer* Timer() const noexcept { return FTimer; }

    // IOVIXSEPlayerEmulator
    [[nodiscard]] Byte GetState() override { return FState; }
    void SetState(Byte AState) override;
    void UpdatePlayingFileInfo() override;
    // IOVIXMessageHook: the player's properties; every other message is left to the next hook.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

private:
    void SetPosition(float AValue);
    void TimerHandler(TObject* Sender);

    std::array<float, 20> FBands{};
    float FPosition = 0;
    Byte FState = 0;
    TZOLTimer* FTimer;
};

// Every request answers before it returns: the built-in cover while the player is not stopped, else
// no image.
class TOVIXSEAlbumArtManagerEmulator final : public TImplements<TInterfacedObject, IOVIXServiceAlbumArtImpl>
{
    RTL_CLASS(TOVIXSEAlbumArtManagerEmulator, TInterfacedObject)
public:
    TOVIXSEAlbumArtManagerEmulator() = default;

    // Set by the player emulator: true while it is not stopped.
    static inline bool AlbumArtAvailable = false;

    HRESULT Cancel(Int64, Integer) override { return S_OK; }
    HRESULT CacheClear() override { return S_OK; }
    HRESULT CacheRemove(const UnicodeString&) override { return S_OK; }
    HRESULT Find(TQUDFileInfo*, TOVIXAlbumArtSearchOptions*, IOVIXImage** AImage,
                 IOVIXImageContainer** AContainer) override;
    Int64 Get(TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver,
              TOVIXAlbumArtSearchOptions* AOptions) override;
    HRESULT Find(const UnicodeString& AFileName, TQUDFileInfo* AFileInfo,
                 TOVIXAlbumArtSearchOptions* AOptions, IOVIXImage** AImage,
                 IOVIXImageContainer** AContainer) override;
    Int64 Get(const UnicodeString& AFileName, TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver,
              TOVIXAlbumArtSearchOptions* AOptions, Byte AFlags) override;

private:
    static void Answer(IOVIXAlbumArtReceiver* AReceiver);
};

// Random peaks: every value of every pair 0..65534.
class TOVIXSEWaveformProvider final : public TImplements<TInterfacedObject, IOVIXExtensionWaveformProvider>
{
    RTL_CLASS(TOVIXSEWaveformProvider, TInterfacedObject)
public:
    explicit TOVIXSEWaveformProvider(uint32_t ASeed = 1) : FRandom(ASeed) {}

    // Any thread; nothing is written for a count of 0 or less.
    HRESULT Calculate(IOVIXString* AFileName, IOVIXTaskOwner* AOwner, void* ABuffer, Integer ACount) override;

private:
    std::mutex FLock;
    std::mt19937 FRandom;
};

// A fixed rating (4.5, set by the program) and fixed statistics for every file; nothing is written.
class TOVIXSEFileLibraryEmulator final : public TImplements<TInterfacedObject, IOVIXMusicLibrary>
{
    RTL_CLASS(TOVIXSEFileLibraryEmulator, TInterfacedObject)
public:
    TOVIXSEFileLibraryEmulator() = default;

    bool GetText(const UnicodeString& AFileName, UnicodeString& AText) override;
    bool GetMark(const UnicodeString& AFileName, Byte& AMark) override;
    bool GetStatistics(const UnicodeString& AFileName, TOVIXFileStatistics& AStatistics) override;
    bool SetValue(const UnicodeString&, const UnicodeString&) override { return false; }
    bool SetMark(const UnicodeString&, Byte) override { return false; }
    void FileInfoUpdated(TQUDCustomFileInfo*) override {}
};

// Replays the frames of the resource "DEFAULTVISUALDATA" (from its start again at its end) while not
// Silent; silence otherwise.
class TOVIXSEVisualProvider final : public TVOZProviderVisual
{
    RTL_CLASS(TOVIXSEVisualProvider, TVOZProviderVisual)
public:
    explicit TOVIXSEVisualProvider(TComponent* AOwner);
    ~TOVIXSEVisualProvider() override;

    [[nodiscard]] bool Silent() const noexcept { return FSilent; }
    void SetSilent(bool AValue) { FSilent = AValue; }
    // Replays AStream (taken over) instead; nil gives silence.
    void SetDataStream(TStream* AStream);

    // The one instance, nil when there is none.
    [[nodiscard]] static TOVIXSEVisualProvider* Instance() noexcept { return GInstance; }

private:
    void ReadFrame(TObject* Sender, TOVIXVisualData& AData, Integer AFlags);
    [[nodiscard]] bool ReadWholeFrame(TOVIXVisualData& AData);

    TStream* FDataStream = nullptr;
    bool FSilent = true;
    static inline TOVIXSEVisualProvider* GInstance = nullptr;
};

// The visualization of the preview: a silver line of the left waveform over the last frames fading
// into black.
class TOVIXSEVisualPlugin final : public TOVIXCustomNativeVisualPlugin
{
    RTL_CLASS(TOVIXSEVisualPlugin, TOVIXCustomNativeVisualPlugin)
public:
    using TOVIXCustomNativeVisualPlugin::TOVIXCustomNativeVisualPlugin;

    // The waveform only.
    [[nodiscard]] Integer GetFlags() override { return 1; }
    void Click(Integer, Integer, Integer) override {}
    void Draw(HDC ADC, const float* AData) override;
    void Resize(Integer AWidth, Integer AHeight) override;

protected:
    void DoFinalize() override {}
    void DoInitialize(Integer, Integer) override {}

private:
    Integer FWidth = 0;
    Integer FHeight = 0;
};
