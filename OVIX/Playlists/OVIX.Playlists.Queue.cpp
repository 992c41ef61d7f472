/*
 * Holds the playlist items waiting to be played and tells listeners when the content or the state
 * changes. Edits go to FItems, whose change event reaches Notify through ItemsChanged; SetEnabled
 * calls Notify directly. Between BeginUpdate and the outermost EndUpdate, Notify only marks a
 * change as pending, so a batch of edits ends in one notification.
 */
#include "OVIX.Playlists.Queue.h"

#include "RTL.Conversions.h"

RTL_DEFINE_CLASS(TOVIXPlaylistQueue);

TOVIXPlaylistQueue::TOVIXPlaylistQueue(TObject* AOwner)
    : FItems(TOVIXPlaylistItems::Create(false)), FListeners(TZOLListenerList::Create()), FOwner(AOwner)
{
    FItems->SetOnChanged(TNotifyEvent(this, &TOVIXPlaylistQueue::ItemsChanged));
}

TOVIXPlaylistQueue::~TOVIXPlaylistQueue()
{
    // Detached first, so nothing the list does while it is freed can reach Notify, which walks
    // FListeners.
    FItems->SetOnChanged({});
    delete FItems;
    delete FListeners;
}

void TOVIXPlaylistQueue::EndUpdate()
{
    // An update without edits stays silent. A held-back notification reports both kinds, whichever
    // one was asked for inside the update.
    if (--FUpdateCount == 0 && FNotifyPending) Notify(true, true);
}

void TOVIXPlaylistQueue::Notify(bool AContentChanged, bool AStateChanged)
{
    FNotifyPending = true;
    if (FUpdateCount > 0) return;
    for (auto Walk = FListeners->Enumerate<IOVIXPlaylistQueueListener>()->GetEnumerator(); Walk->MoveNext();) {
        if (AContentChanged) Walk->GetCurrent()->ContentChanged();
        if (AStateChanged) Walk->GetCurrent()->StateChanged();
    }
    FNotifyPending = false;
}

void TOVIXPlaylistQueue::AddListener(IOVIXPlaylistQueueListener* AListener)
{
    FListeners->Add(AListener);
}

void TOVIXPlaylistQueue::RemoveListener(IOVIXPlaylistQueueListener* AListener)
{
    FListeners->Remove(AListener);
}

void TOVIXPlaylistQueue::ItemsChanged(TObject*)
{
    Notify(true, true);
}

void TOVIXPlaylistQueue::Add(const TOVIXPlaylistItems* AItems, bool AAtFront)
{
    BeginUpdate();
    // Walking backwards keeps the given order: for A, B the loop inserts B at 0, then A before it.
    if (AAtFront)
        for (Integer I = AItems->Count() - 1; I >= 0; --I)
            FItems->Insert(0, AItems->GetItem(I));
    else
        for (Integer I = 0; I < AItems->Count(); ++I)
            FItems->Add(AItems->GetItem(I));
    EndUpdate();
}

void TOVIXPlaylistQueue::AddItem(TOVIXPlaylistItem* AItem, bool AAtFront)
{
    if (AAtFront)
        FItems->Insert(0, AItem);
    else
        FItems->Add(AItem);
}

void TOVIXPlaylistQueue::Delete(Integer AIndex)
{
    if (FItems->IsValid(AIndex)) FItems->Delete(AIndex);
}

void TOVIXPlaylistQueue::Remove(TOVIXPlaylistItem* AItem, bool AFirstOnly)
{
    BeginUpdate();
    // The condition does the work: it repeats until Remove finds no entry, or stops after one
    // removal with AFirstOnly.
    while (FItems->Remove(AItem) >= 0 && !AFirstOnly) {}
    EndUpdate();
}

void TOVIXPlaylistQueue::RemoveItems(const TOVIXPlaylistItems* AItems, bool AFirstOnly)
{
    BeginUpdate();
    // An item listed twice in AItems loses two entries even with AFirstOnly.
    for (Integer I = 0; I < AItems->Count(); ++I)
        Remove(AItems->GetItem(I), AFirstOnly);
    EndUpdate();
}

void TOVIXPlaylistQueue::RemoveStorage(TOVIXPlaylistStorage* AStorage)
{
    BeginUpdate();
    // Backwards, because a deletion shifts the later entries down.
    for (Integer I = GetCount() - 1; I >= 0; --I)
        if (GetItem(I)->Storage() == AStorage) FItems->Delete(I);
    EndUpdate();
}

void TOVIXPlaylistQueue::SetEnabled(bool AValue)
{
    if (FEnabled == AValue) return;
    FEnabled = AValue;
    Notify(false, true);
}

UnicodeString TOVIXPlaylistQueue::GetItemQueueText(const TOVIXPlaylistItem* AItem) const
{
    const Integer First = IndexOf(AItem);
    if (First < 0) return {};
    bool Last = true;
    // Stops at the first repeat. In the queue A, B, A the item A gives "[1+]" and B gives "[2]".
    for (Integer I = First + 1; I < GetCount() && Last; ++I)
        Last = GetItem(I) != AItem;
    return FormatQueuePosition(First, Last);
}

UnicodeString TOVIXPlaylistQueue::FormatQueuePosition(Integer AIndex, bool AIsLast)
{
    return u"[" + IntToStr(AIndex + 1) + (AIsLast ? u"]" : u"+]");
}

void TOVIXPlaylistQueue::ConsumeStartedEntry(IOVIXPlaybackQueueItemInternal* AQueueItem)
{
    // A head that has changed in the meantime stays in the queue.
    if (!AQueueItem || !AQueueItem->IsOwner(this) || GetCount() == 0 ||
        AQueueItem->GetPlaylistItem() != GetItem(0))
        return;
    // The owner is dropped before the deletion notifies the listeners.
    AQueueItem->ClearOwner();
    Delete(0);
}
