/*
 * Collects what a reader hands over through the two Add callbacks, in call order. Groups and
 * entries go to separate lists, so which group an entry followed is not kept.
 */
#pragma once

// What a playlist reader delivers, collected for the tests: groups as "-Name" (expanded) or "+Name",
// entries with their records.

#include "QUD.Playlists.h"

#include <vector>

class TPlaylistTestReceiver final : public TImplements<TZOLUnknownObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TPlaylistTestReceiver, TZOLUnknownObject)
public:
    TPlaylistTestReceiver() = default;

    struct TEntry
    {
        UnicodeString FileName;
        // Holds a reference, so the record can still be examined after the reader has let go of
        // it.
        TInterfacePtr<IQUDFileInfo> Info;
        Integer PlaybackIndex;
        // The cast is unchecked: Info must be set and its data must really be a playlist item.
        [[nodiscard]] TQUDPlaylistItem* Item() const { return static_cast<TQUDPlaylistItem*>(Info->GetData()); }
    };

    void AddGroup(const UnicodeString& AName, bool AExpanded) override
    {
        Groups.push_back(UnicodeString(AExpanded ? u"-" : u"+") + AName);
    }
    void AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer APlaybackIndex) override
    {
        Items.push_back({AFileName, AFileInfo, APlaybackIndex});
    }
    [[nodiscard]] std::vector<UnicodeString> Names() const
    {
        std::vector<UnicodeString> Result;
        for (const TEntry& Entry : Items)
            Result.push_back(Entry.FileName);
        return Result;
    }

    std::vector<UnicodeString> Groups;
    std::vector<TEntry> Items;
};
