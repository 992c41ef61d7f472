/*
 * Keeps the registered formats in one list under a lock and answers extension questions from it.
 * Built-in callers add to the list through Register, and plug-in extensions reach the same call
 * through RegisterExtension once their flags and lists are accepted. Queries walk the list with a
 * kind mask, while GetExtensions also draws on the playlist registry and GetFilter builds its
 * combined entries from GetExtensions. The interface methods turn plug-in flags into that mask and
 * hand over to the text versions.
 */
#include "OVIX.FileManager.KnownFormats.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.h"
#include "QUD.Playlists.h"

#include "RTL.Format.h"
#include "ZOL.Utils.FileSystem.h"

#include <algorithm>

RTL_DEFINE_CLASS(TOVIXFileManagerKnownFormatInfo);
RTL_DEFINE_CLASS(TOVIXFileManagerKnownFormats);

namespace {

constexpr size_t FilterListLength = 128;

UnicodeString Entry(UnicodeStringView ACaption, const UnicodeString& AExtensions)
{
    // An empty list gives no entry at all, so a dialog gets no caption without a pattern behind
    // it.
    if (AExtensions.empty()) return {};
    return UnicodeString(ACaption) + u'|' + AExtensions + u'|';
}

// Blanks and control characters off both ends.
UnicodeString TrimList(const UnicodeString& AText)
{
    // For text of blanks only, First runs up to Last and the result is empty, which
    // RegisterExtension relies on to skip such a format.
    size_t First = 0, Last = AText.size();
    while (First < Last && AText[First] <= u' ') ++First;
    while (Last > First && AText[Last - 1] <= u' ') --Last;
    return AText.substr(First, Last - First);
}

} // namespace

// ---- TOVIXFileManagerKnownFormatInfo ----

TOVIXFileManagerKnownFormatInfo::TOVIXFileManagerKnownFormatInfo(Byte AKind, UnicodeString ADescription,
                                                                 const UnicodeString& AExtensions)
    : Kind(AKind), Description(std::move(ADescription)), Extensions(AppendSemicolon(AExtensions))
{}

UnicodeString TOVIXFileManagerKnownFormatInfo::ToFilterString() const
{
    UnicodeString Shown = Extensions;
    // Only the visible caption is shortened; the part after "|" keeps the full list, so long
    // formats still match all their extensions.
    if (Shown.size() > FilterListLength) Shown = Shown.substr(0, FilterListLength) + u"...";
    return Format(u"%s (%s)|%s", {Description, Shown, Extensions});
}

// ---- TOVIXFileManagerKnownFormats ----

TOVIXFileManagerKnownFormatInfo* TOVIXFileManagerKnownFormats::Register(const UnicodeString& ADescription,
                                                                        const UnicodeString& AExtensions, Byte AKind)
{
    // The mask keeps the kind within 0 to 7, so the shift in InMask stays small. Kinds 3 to 7 give
    // bits from 8 up, which AllKinds (7) does not cover.
    auto* Info = TOVIXFileManagerKnownFormatInfo::Create(Byte(AKind & 7), ADescription, AExtensions);
    TZOLSectionLock Lock(FLock);
    // The list takes ownership; the returned pointer is only borrowed.
    FItems.emplace_back(Info);
    return Info;
}

// Compares addresses without reading through AInfo, so a pointer to an object already gone can be
// asked about.
bool TOVIXFileManagerKnownFormats::Contains(const TOVIXFileManagerKnownFormatInfo* AInfo)
{
    TZOLSectionLock Lock(FLock);
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto& AItem) { return AItem.get() == AInfo; });
}

bool TOVIXFileManagerKnownFormats::IsSupported(const UnicodeString& AFileName, Integer AMask)
{
    if (zoIsUrlFileName(AFileName) || TOVIXFileURI::IsVirtualFileName(AFileName)) return true;
    const UnicodeString Ext = zoExtractFileExt(AFileName);
    if (Ext.empty()) return false;
    TZOLSectionLock Lock(FLock);
    return std::any_of(FItems.rbegin(), FItems.rend(), [&](const auto& AItem) {
        return InMask(*AItem, AMask) && zoIsOurFile(AItem->Extensions, Ext);
    });
}

UnicodeString TOVIXFileManagerKnownFormats::GetExtensions(Integer AMask)
{
    // GetFilter depends on this: for audio only, 3 & 4 is 0, the list is empty and "All Playlists"
    // drops out.
    if (AMask == 0) return {};
    UnicodeString List;
    if (AMask & PlaylistKinds) List = AppendSemicolon(TQUDPlaylistFormats::GetReadableMasks());
    {
        TZOLSectionLock Lock(FLock);
        // Each stored list ends in ";" since construction, so plain appending cannot run two
        // extensions together.
        for (const auto& Item : FItems)
            if (InMask(*Item, AMask)) List += Item->Extensions;
    }
    return MergeExtensionLists(List);
}

UnicodeString TOVIXFileManagerKnownFormats::GetFilter(Integer AMask, bool AWithAllEntries)
{
    UnicodeString Result;
    if (AWithAllEntries) {
        Result += Entry(u"All Supported", GetExtensions(AMask));
        Result += Entry(u"All Playlists", GetExtensions(AMask & PlaylistKinds));
    }
    std::vector<UnicodeString> Entries;
    if ((AMask & PlaylistKinds) && !AWithAllEntries) {
        const UnicodeString Playlists = GetExtensions(PlaylistKinds);
        Entries.push_back(Format(u"Playlists (%0:s)|%0:s", {Playlists}));
    }
    // Playlists are already covered by a joint entry, so mask 7 becomes 3 and playlist formats get
    // no entries of their own.
    AMask &= ~PlaylistKinds;
    {
        TZOLSectionLock Lock(FLock);
        for (const auto& Item : FItems)
            if (InMask(*Item, AMask)) Entries.push_back(Item->ToFilterString());
    }
    // Entries start with their description, so that decides the order; equal ones stay in
    // registration order.
    std::stable_sort(Entries.begin(), Entries.end(),
                     [](const UnicodeString& A, const UnicodeString& B) { return CompareText(A, B) < 0; });
    for (const UnicodeString& Item : Entries) Result += Item + u'|';
    return Result;
}

Integer TOVIXFileManagerKnownFormats::FlagsToMask(Integer AFlags)
{
    // Only the two low bits count: 5 is read as 1, and 4 as 0.
    switch (AFlags & 3) {
    case 1: return AudioKinds;
    case 2: return PlaylistKinds;
    case 3: return AllKinds;
    default: return 0;
    }
}

HRESULT TOVIXFileManagerKnownFormats::GetFormats(Integer AFlags, IOVIXString** AExtensions)
{
    return ApiBarrier([&]() -> HRESULT {
        const Integer Mask = FlagsToMask(AFlags);
        if (Mask == 0) return E_INVALIDARG;
        return OVIXReturnString(GetExtensions(Mask), AExtensions);
    });
}

HRESULT TOVIXFileManagerKnownFormats::IsSupported(IOVIXString* AFileName, Integer AFlags)
{
    return ApiBarrier([&]() -> HRESULT {
        return IsSupported(IOVIXStringToText(AFileName), FlagsToMask(AFlags)) ? S_OK : E_FAIL;
    });
}

HRESULT TOVIXFileManagerKnownFormats::RegisterExtension(IInterface* AExtension)
{
    return ApiBarrier([&]() -> HRESULT {
        TInterfacePtr<IOVIXExtensionFileFormat> Format;
        Integer Flags = 0;
        // A format holds a single kind, so flags 3 is passed over too, still with S_OK.
        if (!Supports(AExtension, Format) || ApiFailed(Format->GetFlags(&Flags)) || (Flags != 1 && Flags != 2))
            return S_OK;
        TInterfacePtr<IOVIXString> Description, List;
        if (ApiFailed(Format->GetDescription(OVIXOut(Description))) ||
            ApiFailed(Format->GetExtList(OVIXOut(List))))
            return S_OK;
        const UnicodeString Extensions = TrimList(IOVIXStringToText(List.get()));
        if (Extensions.empty()) return S_OK;
        // Flags 2 becomes kind 2, whose bit 1 << 2 is PlaylistKinds; flags 1 becomes kind 0, bit 1
        // of AudioKinds.
        Register(IOVIXStringToText(Description.get()), Extensions, Flags == 1 ? 0 : 2);
        return S_OK;
    });
}
