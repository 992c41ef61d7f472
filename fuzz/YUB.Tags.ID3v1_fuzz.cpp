// Trailing blocks of any file: the ID3v1 block and the Lyrics3 block in front of it read without
// crashing and within the file; a tag with values, written into a copy, is found there again.

#include "YUB.Tags.ID3v1.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TCustomMemoryStream Stream(Data, Int64(Size));
    const std::unique_ptr<TYUBTagID3v1> Tag(TYUBTagID3v1::CreateFromStream(&Stream));
    if (TYUBTagID3v1::GetTagSize(&Stream) > Int64(Size)) std::abort();
    TMemoryStream Copy;
    Copy.WriteBuffer(Data, Int64(Size));
    Tag->Save(&Copy);
    const std::unique_ptr<TYUBTagID3v1> Again(TYUBTagID3v1::CreateFromStream(&Copy));
    // An empty tag writes nothing, and the bytes left may end like a block again: only the other way is sure.
    if (!Tag->IsEmpty() && Again->TagSize < 128) std::abort();
    return 0;
}
