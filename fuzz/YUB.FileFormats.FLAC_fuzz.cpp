// The FLAC reader on arbitrary bytes: block sizes, stream information, comments, cue sheets and
// pictures. A file that loads is saved into a copy in memory, which must load again with the same audio
// start.

#include "YUB.FileFormats.FLAC.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::unique_ptr<TYUBTagsContainerFLAC> Container(TYUBTagsContainerFLAC::Create());
    TCustomMemoryStream Stream(Data, Int64(Size));
    Container->LoadFromStream(&Stream);
    if (!Container->Loaded()) return 0;
    TMemoryStream Copy;
    Copy.WriteBuffer(Data, Int64(Size));
    try {
        Container->Save(&Copy);
    } catch (const EInvalidArgument&) {
        return 0;
    }
    std::unique_ptr<TYUBTagsContainerFLAC> Again(TYUBTagsContainerFLAC::Create());
    Again->LoadFromStream(&Copy);
    if (!Again->Loaded() || Again->StreamInfo.StreamSize != Container->StreamInfo.StreamSize) std::abort();
    return 0;
}
