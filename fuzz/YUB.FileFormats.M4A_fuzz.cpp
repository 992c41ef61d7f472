// The M4A container on arbitrary bytes: the tree, the items, "Xtra", the chapters (also from a text
// track) and the stream information, then a save into a copy that must load again.

#include "TagsContainerFuzz.h"
#include "YUB.FileFormats.M4A.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return FuzzTagsContainer<TYUBTagsContainerM4A>(Data, Size);
}
