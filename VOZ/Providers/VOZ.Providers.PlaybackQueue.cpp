/*
 * Turns a snapshot of the next playlist entry and of the queue position into two bindable texts. A
 * descendant's Update hands both over through SetNextItem and SetStatus, which drop repeats and
 * report the pin concerned while the provider is enabled. The services store nothing and read the
 * provider through Owner() on demand. Activation leads to Refresh, which asks for an update if
 * clients are bound.
 */
#include "VOZ.Providers.PlaybackQueue.h"

#include "OVIX.FileManager.Formatter.h"
#include "OVIX.Playlists.Storage.h"

#include "QUD.FileInfo.h"

#include "RTL.Conversions.h"
#include "RTL.Properties.h"

RTL_PUBLISH(TVOZProviderCustomPlaybackQueue)
{
    P.Property(u"Enabled", &TVOZProviderCustomPlaybackQueue::Enabled, &TVOZProviderCustomPlaybackQueue::SetEnabled)
        .Default(true);
}
RTL_DEFINE_CLASS(TVOZProviderCustomPlaybackQueueNextTrackService);
RTL_DEFINE_CLASS(TVOZProviderCustomPlaybackQueueStatusService);

TVOZProviderCustomPlaybackQueue::TVOZProviderCustomPlaybackQueue(TComponent* AOwner)
    : TVOZCustomProvider(AOwner), FNextFileInfo(TQUDCustomFileInfo::Create())
{
    RegisterService(u"NextTrackInfo", TVOZProviderCustomPlaybackQueueNextTrackService::Create(this));
    RegisterService(u"Status", TVOZProviderCustomPlaybackQueueStatusService::Create(this));
}

// Defaulted here, where the file info type is complete; the header just forward-declares it, and
// the unique_ptr member must be able to delete it.
TVOZProviderCustomPlaybackQueue::~TVOZProviderCustomPlaybackQueue() = default;

void TVOZProviderCustomPlaybackQueue::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    FEnabled = AValue;
    // Changes made while disabled were stored but not reported, so all pins have to be read again.
    Binding()->ChangedAll();
}

void TVOZProviderCustomPlaybackQueue::SetNextItem(TOVIXPlaylistItem* AItem)
{
    // The same address returns early, so the copies below are taken once per change of item.
    if (AItem == FNextItem) return;
    FNextItem = AItem;
    if (AItem) {
        FNextFileInfo->Assign(AItem);
        FNextItemIndex = AItem->GetIndex();
        FNextItemText = AItem->GetDisplayText();
    } else {
        FNextFileInfo->Clear();
        FNextItemIndex = -1;
        FNextItemText.clear();
    }
    if (FEnabled) Changed(u"NextTrackInfo");
}

void TVOZProviderCustomPlaybackQueue::SetStatus(Integer APosition, Integer ACount)
{
    if (APosition == FStatus[0] && ACount == FStatus[1]) return;
    FStatus[0] = APosition;
    FStatus[1] = ACount;
    if (FEnabled) Changed(u"Status");
}

void TVOZProviderCustomPlaybackQueue::ActiveChanged(bool AActive)
{
    TVOZCustomProvider::ActiveChanged(AActive);
    if (AActive) Refresh();
}

void TVOZProviderCustomPlaybackQueue::Refresh()
{
    if (HasClients()) Update(0, 0, 0);
}

// ---- Services ----

UnicodeString TVOZProviderCustomPlaybackQueueNextTrackService::GetText()
{
    return Queue()->NextItem() ? Queue()->NextItemText() : UnicodeString();
}

UnicodeString TVOZProviderCustomPlaybackQueueNextTrackService::GetText(const UnicodeString& AFormat)
{
    if (!Queue()->Enabled() || !Queue()->NextItem()) return {};
    if (AFormat.empty()) return Queue()->NextItemText();
    return FormatFileInfo(AFormat, Queue()->NextFileInfo(), Queue()->NextItemIndex(), 0, {});
}

UnicodeString TVOZProviderCustomPlaybackQueueStatusService::GetText()
{
    auto* Queue = static_cast<TVOZProviderCustomPlaybackQueue*>(Owner());
    // Positions count from 1: SetStatus(0, 10) gives an empty text, SetStatus(2, 0) gives "2 / ?".
    if (!Queue->Enabled() || Queue->StatusPosition() < 1) return {};
    return IntToStr(Queue->StatusPosition()) + u" / " +
           (Queue->StatusCount() < 1 ? UnicodeString(u"?") : IntToStr(Queue->StatusCount()));
}
