#include "OVIX.Playlists.Service.Adapters.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Strings.h"

#include "ZOL.Classes.StringList.h"

#include <algorithm>

void TOVIXPlaylistStorageAdapterHelper::ObjectListToStrings(IOVIXObjectList* AList, TZOLStringList* ATarget)
{
    if (!AList) return;
    const Integer Count = std::min(AList->GetCount(), MaxNames);
    for (Integer I = 0; I < Count; ++I) {
        TInterfacePtr<IOVIXString> Entry;
        if (ApiFailed(AList->GetObject(I, IOVIXString::IID, Entry.ReleaseAndGetAddressOf())) || !Entry)
            continue;
        UnicodeString Text;
        if (TryOVIXStringToString(Entry.get(), Text)) ATarget->Add(Text);
    }
}
