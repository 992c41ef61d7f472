/*
 * Finds resources by scanning the tables the linker gathered, and exposes a found entry's bytes as
 * a stream. The public constructor looks the entry up first and then delegates to the private one,
 * so a missing resource raises before the stream base is built.
 */
#include "RTL.Resources.h"

#include "RTL.Strings.h"

RTL_REGISTER_CLASS(TResourceStream);

// The linker defines these around the section that holds every table's address (none: both null).
extern "C" {
extern const TResourceTable* const __start_ovix_resources[] __attribute__((weak, visibility("hidden")));
extern const TResourceTable* const __stop_ovix_resources[] __attribute__((weak, visibility("hidden")));
}

namespace {

const TResourceEntry& FindOrRaise(UnicodeStringView Name, UnicodeStringView Type)
{
    const TResourceEntry* Entry = FindResource(Name, Type);
    if (!Entry) throw EResNotFound(SResNotFound, {Name});
    return *Entry;
}

} // namespace

const TResourceEntry* FindResource(UnicodeStringView Name, UnicodeStringView Type)
{
    // The first match wins: a duplicate name and type in a later table is not reached.
    for (const TResourceTable* const* Table = __start_ovix_resources; Table != __stop_ovix_resources;
         ++Table) {
        for (size_t I = 0; I < (*Table)->Count; ++I) {
            const TResourceEntry& Entry = (*Table)->Entries[I];
            if (SameText(Entry.Name, Name) && SameText(Entry.Type, Type)) return &Entry;
        }
    }
    return nullptr;
}

TResourceStream::TResourceStream(UnicodeStringView Name, UnicodeStringView Type)
    : TResourceStream(FindOrRaise(Name, Type))
{}

// The stream points straight at Entry.Data, with no copy.
TResourceStream::TResourceStream(const TResourceEntry& Entry)
    : TCustomMemoryStream(Entry.Data, Int64(Entry.Size))
{}

Int64 TResourceStream::Write(const void*, Int64)
{
    // Replaces the base's silent return of 0, and raises even when the count is 0.
    throw EStreamError(SCantWriteResourceStreamError);
}
