#pragma once

// The program's resources: files compiled into the program at build time (the CMake function
// ovix_resources, cmake/OvixResources.cmake), found by name and type as the platform's resource lookup
// finds them. A layer keeps them in resources/<TYPE>/<NAME>.<extension>; names and types compare
// ignoring ASCII case.

#include "RTL.Streams.h"

// The type of raw data resources.
inline constexpr const Char* RT_RCDATA = u"RCDATA";

struct TResourceEntry
{
    const Char* Name;
    const Char* Type;
    const Byte* Data;
    size_t Size;
};

// One compiled table per target; the linker gathers them.
struct TResourceTable
{
    const TResourceEntry* Entries;
    size_t Count;
};

// The resource, or nullptr when the program has none of that name and type.
[[nodiscard]] const TResourceEntry* FindResource(UnicodeStringView Name, UnicodeStringView Type);

RTL_DECLARE_EXCEPTION(EResNotFound, Exception);

// The bytes of a resource, read-only. Raises EResNotFound "Resource %s not found".
class TResourceStream : public TCustomMemoryStream
{
    RTL_CLASS(TResourceStream, TCustomMemoryStream)
public:
    TResourceStream(UnicodeStringView Name, UnicodeStringView Type);

    // Raises EStreamError "Can't write to a read-only resource stream".
    Int64 Write(const void* Buffer, Int64 Count) override;

private:
    explicit TResourceStream(const TResourceEntry& Entry);
};
