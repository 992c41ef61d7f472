#pragma once

// The file info provider: the base of the providers that describe one audio file. It keeps a copy of the
// file's information record, formats texts from it, serves the technical values, the rating with
// write-back through the file manager, and the album art as an image drawn at any size (scaled once per
// target rectangle into a four-entry cache). Loading a file starts the album-art and lyrics searches;
// their results arrive on the services' threads.
//
// Threads: bindings read on the GUI thread. The search callbacks change the fields under Lock only and
// the pins are notified on the GUI thread after the lock is released. Diagnostics go to the program's
// log under the tag "prvFileInfo".

#include "VOZ.Providers.h"

#include "OVIX.API.h"

#include "ZOL.Generics.ValueCache.h"
#include "ZOL.Graphics.h"
#include "ZOL.Threading.h"

class TOVIXFileInfoFormatStringFactory;
class TOVIXAlbumArtReceiver;
class TOVIXLyricsReceiver;
class TQUDCustomFileInfo;
class TQUDPlayingFileInfo;
class TQUDSubTitles;

class TVOZProviderFileInfo
    : public TImplements<TVOZCustomProvider, IVOZBindingServiceDataTextEx, IOVIXMessageHook>
{
    RTL_CLASS(TVOZProviderFileInfo, TVOZCustomProvider)
public:
    // Hooks the core and registers the pins.
    explicit TVOZProviderFileInfo(TComponent* AOwner);
    ~TVOZProviderFileInfo() override;
    void BeforeDestruction() override;

    // ---- The file ----
    [[nodiscard]] bool HasFile() const;
    // Read under Lock when a search may be running.
    [[nodiscard]] TQUDPlayingFileInfo* FileInfo() const noexcept { return FFileInfo; }
    [[nodiscard]] TQUDSubTitles* Lyrics() const noexcept { return FLyrics; }
    [[nodiscard]] TInterfacePtr<IOVIXImage> AlbumArt();
    [[nodiscard]] TZOLCriticalSection& Lock() noexcept { return FLock; }
    // The file and its album art, without searching; an empty source empties the provider.
    virtual void LoadFrom(TVOZProviderFileInfo* ASource);
    // The file (nil empties), searching its album art and lyrics.
    virtual void LoadFile(TQUDCustomFileInfo* AInfo);
    void LoadInfo(TQUDCustomFileInfo* AInfo, IOVIXImage* AImage, bool AFetchExtras);
    void ReloadAlbumArt();
    void CancelRequests();
    // True while an album-art search started by LoadInfo is outstanding.
    [[nodiscard]] bool AlbumArtRequested() const noexcept { return FAlbumArtRequested; }

    // ---- Rating ----
    // The cached rating byte, read from the file manager on first use.
    [[nodiscard]] Byte GetMark();
    // Stores a user's rating through the file manager; the cache changes with the core's message only.
    void SetMark(float AValue);

    // ---- Album art ----
    // Rendered for ARect (cached), or nil without album art.
    [[nodiscard]] TZOLDib* GetAlbumArtImage(const TRect& ARect);

    // The format string factory of the texts.
    [[nodiscard]] virtual TOVIXFileInfoFormatStringFactory* GetFormatter();
    virtual void NotifyAlbumArtChanged();
    virtual void NotifyInfoChanged();
    virtual void NotifyMarkChanged();
    virtual void NotifyTextChanged();

    // IVOZBindingServiceDataTextEx: AFormat for the file; empty without a file.
    [[nodiscard]] UnicodeString GetText(const UnicodeString& AFormat) override;
    // IOVIXMessageHook
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

protected:
    void InternalFetchAlbumArt(bool ARefetch);
    void InternalFetchLyrics();

private:
    void AlbumArtReceived(Cardinal AGeneration, IOVIXImage* AImage);
    void LyricsReceived(Cardinal AGeneration, TQUDSubTitles* ALyrics);
    // On the GUI thread: now, or queued from another thread.
    void OnMainThread(void (TVOZProviderFileInfo::*AMethod)());
    void SetMarkValue(Byte AValue);
    void ClearAlbumArtCache();

    TInterfacePtr<IOVIXImage> FAlbumArt;
    // Rendered album art by target size.
    TZOLValueCacheManager<UInt64, TZOLDib*>* FAlbumArtCache;
    TInterfacePtr<TOVIXAlbumArtReceiver> FAlbumArtRequest;
    bool FAlbumArtRequested = false;
    TQUDPlayingFileInfo* FFileInfo;
    Byte FMark = 0;
    TZOLCriticalSection FLock{this, u"Lock"};
    TQUDSubTitles* FLyrics;
    TInterfacePtr<TOVIXLyricsReceiver> FLyricsRequest;
    // Raised by every load and cancel, so a late answer of an earlier search is dropped.
    Cardinal FAlbumArtGeneration = 0;
    Cardinal FLyricsGeneration = 0;
    // Inside LoadInfo's locked part, where a search may answer at once.
    bool FLoading = false;
    bool FHooked = false;
};

class TVOZProviderFileInfoService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZProviderFileInfoService, TVOZBindingProviderCustomService)
public:
    explicit TVOZProviderFileInfoService(TVOZProviderFileInfo* AOwner)
        : TVOZBindingProviderCustomService(AOwner)
    {}

protected:
    [[nodiscard]] TVOZProviderFileInfo* Provider() const
    {
        return static_cast<TVOZProviderFileInfo*>(Owner());
    }
};

class TVOZProviderFileInfoBitrateService final
    : public TImplements<TVOZProviderFileInfoService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderFileInfoBitrateService, TVOZProviderFileInfoService)
public:
    using TImplements::TImplements;
    [[nodiscard]] Integer GetValue() override;
};

// Whole seconds; the text as hours, minutes and seconds without leading zero parts.
class TVOZProviderFileInfoDurationService final
    : public TImplements<TVOZProviderFileInfoService, IVOZBindingServiceDataText,
                         IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderFileInfoDurationService, TVOZProviderFileInfoService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] Integer GetValue() override;
};

class TVOZProviderFileInfoAlbumArtService final
    : public TImplements<TVOZProviderFileInfoService, IVOZBindingServiceImage,
                         IVOZBindingServiceAccessibility, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZProviderFileInfoAlbumArtService, TVOZProviderFileInfoService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool HasImage() override { return GetEnabled(); }
    void BoundsChanged() override {}
    // ATarget is a render buffer or a TZOLDib.
    void Draw(TZOLBaseDib* ATarget, const TRect& ARect) override;
    [[nodiscard]] TSize GetImageSize() override;
    [[nodiscard]] bool GetEnabled() override;
    // Opens the album-art viewer; whether there was album art.
    bool Execute() override;
};

// Sample rate in whole kHz; the text with three digits.
class TVOZProviderFileInfoFreqService final
    : public TImplements<TVOZProviderFileInfoService, IVOZBindingServiceDataText,
                         IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderFileInfoFreqService, TVOZProviderFileInfoService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] Integer GetValue() override;
};

class TVOZProviderFileInfoBitDepthService final
    : public TImplements<TVOZProviderFileInfoService, IVOZBindingServiceDataText,
                         IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderFileInfoBitDepthService, TVOZProviderFileInfoService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] Integer GetValue() override;
};

class TVOZProviderFileInfoMarkService final
    : public TImplements<TVOZProviderFileInfoService, IVOZBindingServiceRating, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderFileInfoMarkService, TVOZProviderFileInfoService)
public:
    using TImplements::TImplements;
    [[nodiscard]] float GetRating(bool& AAutomatic) override;
    void SetRating(float AValue) override { Provider()->SetMark(AValue); }
    // Whole stars.
    [[nodiscard]] Integer GetValue() override;
};

class TVOZProviderFileInfoMarkAvailableService final
    : public TImplements<TVOZProviderFileInfoService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZProviderFileInfoMarkAvailableService, TVOZProviderFileInfoService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetValue() override;
};

// 2 for a stream address, else 0.
class TVOZProviderFileInfoSourceService final
    : public TImplements<TVOZProviderFileInfoService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderFileInfoSourceService, TVOZProviderFileInfoService)
public:
    using TImplements::TImplements;
    [[nodiscard]] Integer GetValue() override;
};
