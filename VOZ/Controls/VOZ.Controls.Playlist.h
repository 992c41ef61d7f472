#pragma once

// The playlist control of skins: the playlist view as a shared control (one instance that every skin
// form showing the playlist links) and a data provider whose eight services feed the totals, the quick
// search and the scrolling of bound skin controls. GUI thread only.

#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Providers.h"

class TVOZPlaylist;

// The search history that every quick-search service of the program shares.
[[nodiscard]] TZOLStringList* VOZSearchHistory();
// "count / duration / size" of the info displays: the duration in milliseconds as "h:mm:ss", the size
// as a byte count up to gigabytes; negative values keep their minus sign.
[[nodiscard]] UnicodeString VOZFormatContentInfo(Integer ACount, Int64 ADuration, Int64 ASize);

// What the info services show of the playlist. Duration in milliseconds, size in bytes.
struct TVOZPlaylistStatistics
{
    Integer Count = 0;
    Int64 Duration = 0;
    Int64 Size = 0;

    bool operator==(const TVOZPlaylistStatistics&) const = default;
};

// ---- Services ----

class TVOZPlaylistService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZPlaylistService, TVOZBindingProviderCustomService)
public:
    explicit TVOZPlaylistService(TVOZPlaylist* AOwner);

    [[nodiscard]] TVOZPlaylist* Playlist() const noexcept { return FPlaylist; }

private:
    TVOZPlaylist* FPlaylist;
};

// The totals as text; its action toggles ShowRemainingDuration.
class TVOZPlaylistServiceContentInfo final
    : public TImplements<TVOZPlaylistService, IVOZBindingServiceHint, IVOZBindingServiceDataText,
                         IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZPlaylistServiceContentInfo, TVOZPlaylistService)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetHint() override;
    [[nodiscard]] UnicodeString GetText() override;
    bool Execute() override;
};

class TVOZPlaylistServiceCount final : public TImplements<TVOZPlaylistService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZPlaylistServiceCount, TVOZPlaylistService)
public:
    using TImplements::TImplements;

    [[nodiscard]] Integer GetValue() override;
};

// Seconds; "DHMS" unless the binding gives a pattern; the scan's progress while the playlist is scanned.
class TVOZPlaylistServiceDuration final : public TVOZProviderTimeCustomService
{
    RTL_CLASS(TVOZPlaylistServiceDuration, TVOZProviderTimeCustomService)
public:
    explicit TVOZPlaylistServiceDuration(TVOZPlaylist* AOwner);

    [[nodiscard]] UnicodeString FormatValue(const UnicodeString& ATimeFormat) override;
    [[nodiscard]] float GetTimeValue() override;

private:
    TVOZPlaylist* FPlaylist;
};

class TVOZPlaylistServiceQuickSearch final
    : public TImplements<TVOZPlaylistService, IVOZBindingServiceSearchEdit>
{
    RTL_CLASS(TVOZPlaylistServiceQuickSearch, TVOZPlaylistService)
public:
    using TImplements::TImplements;

    [[nodiscard]] TZOLStringList* GetSearchHistory() override { return VOZSearchHistory(); }
    void GetSearchText(UnicodeString& AText) override;
    void GetSearchHint(UnicodeString& AText) override;
    // The row before or after the focused one, selected alone, while there is one.
    void SelectNextMatch(bool ADown) override;
    void FocusTarget() override;
    void SetSearchText(const UnicodeString& AText) override;
};

// While scanning: the percentage done, at least 1; else 0.
class TVOZPlaylistServiceScanningProgress final
    : public TImplements<TVOZPlaylistService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZPlaylistServiceScanningProgress, TVOZPlaylistService)
public:
    using TImplements::TImplements;

    [[nodiscard]] Integer GetValue() override;
};

class TVOZPlaylistServiceSize final : public TVOZProviderSizeCustomService
{
    RTL_CLASS(TVOZPlaylistServiceSize, TVOZProviderSizeCustomService)
public:
    explicit TVOZPlaylistServiceSize(TVOZPlaylist* AOwner);

    [[nodiscard]] Int64 GetSize() override;

private:
    TVOZPlaylist* FPlaylist;
};

// Scrolls the rows; enabled while the page is at most the content.
class TVOZPlaylistServiceViewport final
    : public TImplements<TVOZPlaylistService, IVOZBindingServiceActionScroll, IVOZBindingServiceAccessibility>
{
    RTL_CLASS(TVOZPlaylistServiceViewport, TVOZPlaylistService)
public:
    using TImplements::TImplements;

    // The content height, the page, the line height as step and the viewport's top.
    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta, Integer& AValue) override;
    void Scroll(Integer AValue) override;
    [[nodiscard]] bool GetEnabled() override;
};

// The scroll position in percent of the scrollable range; 0 while everything fits.
class TVOZPlaylistServiceViewportPosition final
    : public TImplements<TVOZPlaylistService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZPlaylistServiceViewportPosition, TVOZPlaylistService)
public:
    using TImplements::TImplements;

    [[nodiscard]] Integer GetValue() override;
};

// ---- The control ----

class TVOZPlaylist final
    : public TImplements<TVOZPlaylistView, IVOZBindingProvider, IOVIXPlaylistStorageScanningListener>
{
    RTL_CLASS(TVOZPlaylist, TVOZPlaylistView)
public:
    explicit TVOZPlaylist(TComponent* AOwner);
    ~TVOZPlaylist() override;

    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }
    // The selection's values with ShowInfoAboutSelectedFiles and more than one entry selected; else,
    // with AAllowRemaining and ShowRemainingDuration, the remaining values negated; else the totals.
    [[nodiscard]] TVOZPlaylistStatistics GetStatistics(bool AAllowRemaining);
    // The selection's values are shown (the first choice of GetStatistics).
    [[nodiscard]] bool ShowsSelection();
    // The bound playlist runs a background scan.
    [[nodiscard]] bool IsScanning() const;
    // "42% " and the busy message: the scan's progress as the info services show it.
    [[nodiscard]] UnicodeString ScanningText() const;

    void BeginUpdate() override;
    void EndUpdate() override;
    void ReadState(TReader* Reader) override;
    void SetDefaults() override;
    void SchemaLoadBegin() override;
    void SchemaLoadEnd() override;
    void Refresh() override;

    // ---- IVOZBindingProvider ----
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }

    // ---- IOVIXPlaylistStorageScanningListener ----
    void ScanningBegin(TOVIXPlaylistStorage*) override { ScanningChanged(); }
    void ScanningProgress(TOVIXPlaylistStorage*) override { ScanningChanged(); }
    void ScanningEnd(TOVIXPlaylistStorage*, bool, bool) override { ScanningChanged(); }

protected:
    void StatisticsChanged() override;
    void ViewportChanged() override;
    void SearchStringChanged() override;

private:
    void ScanningChanged();

    TInterfacePtr<TVOZBindingProvider> FProvider;
};
