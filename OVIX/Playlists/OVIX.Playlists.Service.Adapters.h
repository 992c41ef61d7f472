#pragma once

// What the plug-in adapters of the playlist model share: turning plug-in lists into the model's lists.

#include "OVIX.API.h"

#include "RTL.Types.h"

class TZOLStringList;

class TOVIXPlaylistStorageAdapterHelper
{
public:
    TOVIXPlaylistStorageAdapterHelper() = delete;

    // The most names a plug-in list may give.
    static constexpr Integer MaxNames = 1000000;

    // The texts of the list's strings, entry by entry, added to ATarget; entries that are no string are
    // skipped, and a list longer than MaxNames gives its first MaxNames. Nil adds nothing.
    static void ObjectListToStrings(IOVIXObjectList* AList, TZOLStringList* ATarget);
};
