#pragma once

// The two process-wide file info providers. "prvPlayingFileInfo" describes the track being played: its
// format strings know the chapter, playlist, station, time code and five user templates, it feeds the
// running-line title and shows synchronised lyrics. "prvPlaylistFileInfo" describes the focused entry of
// the active playlist while it is bound. Both live from the core's initialization to its finalization.
// GUI thread only, but for the searches of the base.

#include "VOZ.Providers.FileInfo.h"

#include "XEV.Visualizer.h"

#include "OVIX.FileManager.Formatter.h"
#include "OVIX.Playlists.Controller.h"

#include "ZOL.Threading.Pool.h"
#include "ZOL.Threading.h"

#include <array>
#include <vector>

class TOVIXCore;
class TVOZProviderPlayingFileInfo;

// The factory of the playing file's texts; without a provider its macros give placeholder words.
class TVOZProviderPlayingFileInfoFormatter final : public TOVIXFileInfoFormatStringFactory
{
    RTL_CLASS(TVOZProviderPlayingFileInfoFormatter, TOVIXFileInfoFormatStringFactory)
public:
    explicit TVOZProviderPlayingFileInfoFormatter(TVOZProviderPlayingFileInfo* AProvider)
        : FProvider(AProvider)
    {}

protected:
    void RegisterFunctions() override;

private:
    UnicodeString GetChapter(TObject* AContext);
    UnicodeString GetPlaylist(TObject* AContext);
    UnicodeString GetStationName(TObject* AContext);
    UnicodeString GetTimeCode(TObject* AContext);
    template <Integer N> UnicodeString GetUserTemplate(TObject* AContext);

    TVOZProviderPlayingFileInfo* FProvider;
};

class TVOZProviderPlayingFileInfoCustomPersistent : public TZOLUnknownObject
{
    RTL_CLASS(TVOZProviderPlayingFileInfoCustomPersistent, TZOLUnknownObject)
public:
    explicit TVOZProviderPlayingFileInfoCustomPersistent(TVOZProviderPlayingFileInfo* AOwner) : FOwner(AOwner)
    {}
    [[nodiscard]] TVOZProviderPlayingFileInfo* Owner() const noexcept { return FOwner; }

private:
    TVOZProviderPlayingFileInfo* FOwner;
};

// The current lyrics line, -1 for none.
class TVOZProviderPlayingFileInfoLyricsController final : public TVOZProviderPlayingFileInfoCustomPersistent
{
    RTL_CLASS(TVOZProviderPlayingFileInfoLyricsController, TVOZProviderPlayingFileInfoCustomPersistent)
public:
    using TVOZProviderPlayingFileInfoCustomPersistent::TVOZProviderPlayingFileInfoCustomPersistent;
    [[nodiscard]] Integer CurrentLine() const noexcept { return FCurrentLine; }
    // Held to -1..count-1; a change notifies "LiveLyrics" and "LiveLyricsCurrentLine".
    void SetCurrentLine(Integer AValue);

private:
    Integer FCurrentLine = -1;
};

class TVOZProviderPlayingFileInfoWaveformCalculator;

// The waveform of the playing file, computed on demand by the extensions on the thread pool; partial
// results show every 300 ms. A core service that takes IOVIXExtensionWaveformProvider extensions from
// any thread; the rest runs on the GUI thread.
class TVOZProviderPlayingFileInfoWaveform final
    : public TImplements<TVOZProviderPlayingFileInfoCustomPersistent, IOVIXServiceWaveform,
                         IOVIXServiceAttrExtendable>
{
    RTL_CLASS(TVOZProviderPlayingFileInfoWaveform, TVOZProviderPlayingFileInfoCustomPersistent)
public:
    // Registers the service with the core.
    explicit TVOZProviderPlayingFileInfoWaveform(TVOZProviderPlayingFileInfo* AOwner);
    // Cancels the calculation, waiting for it, and withdraws the service.
    ~TVOZProviderPlayingFileInfoWaveform() override;

    bool Enabled = true;
    [[nodiscard]] const UnicodeString& FileName() const noexcept { return FFileName; }
    // A new name resets the waveform.
    void SetFileName(const UnicodeString& AValue);
    // Starts the calculation unless it started for this file already.
    void EnsureCalculation();
    [[nodiscard]] bool DataReady() const noexcept { return (FFlags & 2) != 0; }
    [[nodiscard]] bool Calculating() const noexcept { return FTask != 0; }
    [[nodiscard]] const TXEVWaveformVisualizer& Data() const noexcept { return FData; }
    // Cancels and waits for the calculation (the GUI thread's queue keeps running meanwhile), then
    // clears the data.
    void Reset();

    // IOVIXServiceAttrExtendable: only waveform extensions are taken.
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface* AExtension) override;

private:
    friend class TVOZProviderPlayingFileInfoWaveformCalculator;
    using TPoints = std::array<TXEVWaveformVisualizer::TPoint, TXEVWaveformVisualizer::PointCount>;

    // GUI thread: the calculator's points become the data.
    void DataUpdate(const TPoints& APoints);
    void CalculationDone(TVOZProviderPlayingFileInfoWaveformCalculator* ACalculator);
    void ExtensionAdded();

    UnicodeString FFileName;
    TZOLThreadListOf<TInterfacePtr<IOVIXExtensionWaveformProvider>>* FExtensions;
    // Bit 0: the calculation started; bit 1: data is ready.
    Byte FFlags = 0;
    TObjHandle FTask = 0;
    TXEVWaveformVisualizer FData;
};

// One calculation: the extensions are tried from the last registered to the first, into a buffer of its
// own that the GUI thread copies while the worker waits.
class TVOZProviderPlayingFileInfoWaveformCalculator final : public TImplements<TZOLTask, IOVIXTaskOwner>
{
    RTL_CLASS(TVOZProviderPlayingFileInfoWaveformCalculator, TZOLTask)
public:
    TVOZProviderPlayingFileInfoWaveformCalculator(
        TVOZProviderPlayingFileInfoWaveform* AWaveform, UnicodeString AFileName,
        std::vector<TInterfacePtr<IOVIXExtensionWaveformProvider>> AExtensions);

    void Execute() override;
    // IOVIXTaskOwner, asked by the extension as it computes: 1 when canceled; a partial result goes to
    // the GUI thread 300 ms after the last one (600 ms after the start).
    Integer IsCanceled() override;

    static constexpr Integer PointCount = TXEVWaveformVisualizer::PointCount;
    static constexpr UInt64 RefreshInterval = 300;

private:
    void RunDataUpdate();

    TVOZProviderPlayingFileInfoWaveform* FWaveform;
    UnicodeString FFileName;
    std::vector<TInterfacePtr<IOVIXExtensionWaveformProvider>> FExtensions;
    TVOZProviderPlayingFileInfoWaveform::TPoints FBuffer{};
    UInt64 FNextRefresh = 0;
};

class TVOZProviderPlayingFileInfo : public TVOZProviderFileInfo
{
    RTL_CLASS(TVOZProviderPlayingFileInfo, TVOZProviderFileInfo)
public:
    static constexpr Integer UserTemplateCount = 5;

    explicit TVOZProviderPlayingFileInfo(TComponent* AOwner);
    ~TVOZProviderPlayingFileInfo() override;

    [[nodiscard]] const UnicodeString& ChapterName() const noexcept { return FChapterName; }
    [[nodiscard]] TVOZProviderPlayingFileInfoFormatter* PreviewFormatter() const noexcept
    {
        return FPreviewFormatter;
    }
    [[nodiscard]] TVOZProviderPlayingFileInfoLyricsController* LyricsController() const noexcept
    {
        return FLyricsController;
    }
    // 1-based AIndex; "" outside 1..5.
    [[nodiscard]] UnicodeString UserTemplate(Integer AIndex) const;
    void SetUserTemplate(Integer AIndex, const UnicodeString& AValue);
    UnicodeString TitleTemplate;
    UnicodeString TitleTemplateURL;

    // The running line's text from the title template for this file (the URL one for a stream).
    void UpdateTitle();
    [[nodiscard]] const UnicodeString& TitleTemplateInUse() const;

    [[nodiscard]] TOVIXFileInfoFormatStringFactory* GetFormatter() override;
    void NotifyAlbumArtChanged() override;
    void NotifyInfoChanged() override;
    void NotifyMarkChanged() override;
    void NotifyTextChanged() override;
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;
    void LoadFile(TQUDCustomFileInfo* AInfo) override;

    [[nodiscard]] TVOZProviderPlayingFileInfoWaveform* Waveform() const noexcept { return FWaveform; }

private:
    UnicodeString FChapterName;
    TVOZProviderPlayingFileInfoFormatter* FFormatter;
    TVOZProviderPlayingFileInfoFormatter* FPreviewFormatter;
    TVOZProviderPlayingFileInfoLyricsController* FLyricsController;
    Integer FReloadAlbumArtMessageID;
    Integer FUpdateChapterMessageID;
    std::array<UnicodeString, UserTemplateCount> FUserTemplates;
    TVOZProviderPlayingFileInfoWaveform* FWaveform;
};

// ---- Waveform pins ----

class TVOZProviderPlayingFileInfoWaveformService final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataRegion,
                         IVOZBindingServiceAccessibility>
{
    RTL_CLASS(TVOZProviderPlayingFileInfoWaveformService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    // Nothing for a rectangle under 16 x 16 or before data is ready.
    [[nodiscard]] TZOLRegionData* GetRegion(const TRect& ARect, bool AVertical) override;
    // Starts the calculation when needed.
    [[nodiscard]] bool GetEnabled() override;

private:
    [[nodiscard]] TVOZProviderPlayingFileInfoWaveform* Waveform() const
    {
        return static_cast<TVOZProviderPlayingFileInfo*>(Owner())->Waveform();
    }
};

class TVOZProviderPlayingFileInfoWaveformEnabledService final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZProviderPlayingFileInfoWaveformEnabledService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetValue() override
    {
        return static_cast<TVOZProviderPlayingFileInfo*>(Owner())->Waveform()->Enabled;
    }
};

// ---- The focused playlist entry ----

// Follows the focus of the active playlist while bound; keeps the last entry when the last client goes.
class TVOZProviderPlaylistFileInfo final
    : public TImplements<TVOZProviderFileInfo, IOVIXPlaylistStorageContainerListener,
                         IOVIXPlaylistControllerListener>
{
    RTL_CLASS(TVOZProviderPlaylistFileInfo, TVOZProviderFileInfo)
public:
    using TImplements::TImplements;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TOVIXPlaylistItem* Item() const noexcept { return FItem; }
    void ActiveChanged(bool AActive) override;

    // IOVIXPlaylistControllerListener
    void ControllerChanged(Byte AChanges) override;
    // IOVIXPlaylistStorageContainerListener
    void StorageAdded(TOVIXPlaylistStorage*) override {}
    void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam) override;
    void StorageMoved(TOVIXPlaylistStorage*, Integer, Integer) override {}
    void StorageRemoved(TOVIXPlaylistStorage*) override {}

private:
    void SetItem(TOVIXPlaylistItem* AValue);
    void UpdateFocused();

    TOVIXPlaylistItem* FItem = nullptr;
};

// ---- Lyrics pins ----

class TVOZProviderPlayingFileInfoCustomLyricsService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText,
                         IVOZBindingServiceDataTextEx, IVOZBindingServiceAccessibility>
{
    RTL_CLASS(TVOZProviderPlayingFileInfoCustomLyricsService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] virtual UnicodeString FormatText(const UnicodeString& AFormat) = 0;
    [[nodiscard]] virtual bool HasText() = 0;

    [[nodiscard]] UnicodeString GetText() override { return GetText(UnicodeString()); }
    [[nodiscard]] UnicodeString GetText(const UnicodeString& AFormat) override;
    [[nodiscard]] bool GetEnabled() override { return HasText(); }

protected:
    [[nodiscard]] TVOZProviderPlayingFileInfo* Provider() const
    {
        return static_cast<TVOZProviderPlayingFileInfo*>(Owner());
    }
};

// Every line followed by CR LF; the current one behind U+200B (or the format with "%v" for it); U+200B
// first when there is no current line.
class TVOZProviderPlayingFileInfoLyrics final : public TVOZProviderPlayingFileInfoCustomLyricsService
{
    RTL_CLASS(TVOZProviderPlayingFileInfoLyrics, TVOZProviderPlayingFileInfoCustomLyricsService)
public:
    using TVOZProviderPlayingFileInfoCustomLyricsService::TVOZProviderPlayingFileInfoCustomLyricsService;
    [[nodiscard]] UnicodeString FormatText(const UnicodeString& AFormat) override;
    [[nodiscard]] bool HasText() override;
};

class TVOZProviderPlayingFileInfoLyricsCurrentLine final
    : public TVOZProviderPlayingFileInfoCustomLyricsService
{
    RTL_CLASS(TVOZProviderPlayingFileInfoLyricsCurrentLine, TVOZProviderPlayingFileInfoCustomLyricsService)
public:
    using TVOZProviderPlayingFileInfoCustomLyricsService::TVOZProviderPlayingFileInfoCustomLyricsService;
    [[nodiscard]] UnicodeString FormatText(const UnicodeString& AFormat) override;
    [[nodiscard]] bool HasText() override;
};

// ---- The process-wide instances ----

// Nil before the core initializes and after it finalizes.
[[nodiscard]] TVOZProviderPlayingFileInfo* PlayingFileInfoProvider();
[[nodiscard]] TVOZProviderPlaylistFileInfo* PlaylistFileInfoProvider();
// Creates "prvPlayingFileInfo" (and "prvPlaylistFileInfo") when the core initializes and frees them when
// it finalizes; unregistering while it is initialized frees them at once.
void RegisterFileInfoProviders(TOVIXCore* ACore);
void UnregisterFileInfoProviders(TOVIXCore* ACore);
