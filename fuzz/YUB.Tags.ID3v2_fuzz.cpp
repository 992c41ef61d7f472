// The ID3v2 reader on arbitrary bytes: damaged headers, frame sizes and encodings must read what they
// can and nothing beyond the input. A tag that was read is written again (to memory) and read back.

#include "YUB.Tags.ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TCustomMemoryStream Stream(Data, Int64(Size));
    TYUBTagID3v2* Tag = TYUBTagID3v2::CreateFromStream(&Stream);
    if (Tag->TagSize > 0) {
        TMemoryStream Copy;
        Copy.WriteBuffer(Data, Int64(Size));
        Tag->SaveToStream(&Copy, nullptr);
        TYUBTagID3v2* Again = TYUBTagID3v2::CreateFromStream(&Copy);
        delete Again;
    }
    delete Tag;
    return 0;
}
