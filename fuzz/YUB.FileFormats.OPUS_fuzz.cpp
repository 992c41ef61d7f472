// The Opus container on arbitrary bytes: the header pages, the comments, the gains, the chapters and the
// stream information, then a save into a copy that must load again.

#include "TagsContainerFuzz.h"
#include "YUB.FileFormats.OPUS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return FuzzTagsContainer<TYUBTagsContainerOpus>(Data, Size);
}
