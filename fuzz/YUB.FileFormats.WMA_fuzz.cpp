// The WMA container on arbitrary bytes: the header objects, the descriptions, the metadata library, the
// pictures and the stream information, then a save into a copy that must load again.

#include "TagsContainerFuzz.h"
#include "YUB.FileFormats.WMA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return FuzzTagsContainer<TYUBTagsContainerWMA>(Data, Size);
}
