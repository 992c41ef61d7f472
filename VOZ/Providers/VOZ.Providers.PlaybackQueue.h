#pragma once

// The base of the provider that shows the track that plays next and the place in the playback queue;
// a descendant reads the player's queue in Update. While disabled the pins show empty texts and changes
// are kept without being reported. GUI thread only.

#include "VOZ.Providers.h"

#include <memory>

class TOVIXPlaylistItem;
class TQUDCustomFileInfo;

class TVOZProviderCustomPlaybackQueue : public TVOZCustomProvider
{
    RTL_CLASS(TVOZProviderCustomPlaybackQueue, TVOZCustomProvider)
public:
    explicit TVOZProviderCustomPlaybackQueue(TComponent* AOwner);
    ~TVOZProviderCustomPlaybackQueue() override;

    [[nodiscard]] bool Enabled() const noexcept { return FEnabled; }
    // Every pin is read again.
    void SetEnabled(bool AValue);
    [[nodiscard]] TOVIXPlaylistItem* NextItem() const noexcept { return FNextItem; }
    // Keeps a copy of the item's information, its index and its display line; identified by address only.
    void SetNextItem(TOVIXPlaylistItem* AItem);
    [[nodiscard]] Integer NextItemIndex() const noexcept { return FNextItemIndex; }
    [[nodiscard]] TQUDCustomFileInfo* NextFileInfo() const noexcept { return FNextFileInfo.get(); }
    [[nodiscard]] const UnicodeString& NextItemText() const noexcept { return FNextItemText; }
    [[nodiscard]] Integer StatusPosition() const noexcept { return FStatus[0]; }
    [[nodiscard]] Integer StatusCount() const noexcept { return FStatus[1]; }
    void SetStatus(Integer APosition, Integer ACount);

    void ActiveChanged(bool AActive) override;
    // Update(0, 0, 0) while something is bound.
    void Refresh();

protected:
    // Reads the player's queue: SetNextItem and SetStatus.
    virtual void Update(Integer AParam1, Integer AParam2, Integer AParam3) = 0;

private:
    bool FEnabled = true;
    TOVIXPlaylistItem* FNextItem = nullptr;
    Integer FNextItemIndex = -1;
    std::unique_ptr<TQUDCustomFileInfo> FNextFileInfo;
    UnicodeString FNextItemText;
    Integer FStatus[2] = {0, 0};
};

class TVOZProviderCustomPlaybackQueueNextTrackService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText, IVOZBindingServiceDataTextEx>
{
    RTL_CLASS(TVOZProviderCustomPlaybackQueueNextTrackService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override;
    // The file-info template AFormat over the next entry; its display line for an empty one.
    [[nodiscard]] UnicodeString GetText(const UnicodeString& AFormat) override;

private:
    [[nodiscard]] TVOZProviderCustomPlaybackQueue* Queue() const
    {
        return static_cast<TVOZProviderCustomPlaybackQueue*>(Owner());
    }
};

// "3 / 10", "2 / ?" without a known length.
class TVOZProviderCustomPlaybackQueueStatusService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText>
{
    RTL_CLASS(TVOZProviderCustomPlaybackQueueStatusService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override;
};
