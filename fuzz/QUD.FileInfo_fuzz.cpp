// The file-info forms and the tag-text decoding on arbitrary bytes. A form that does not fit raises
// EReadError; anything else (a read outside the input, an allocation beyond it, a crash) is a finding.
// A form that loads is saved and must load again to the same bytes.

#include "QUD.FileInfo.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    (void)TQUDTagsEncoding::Decode(Bytes);
    (void)TQUDTagsEncoding::DecodeBuffer(Data, Integer(Size));

    TQUDStreamInfo Info;
    TCustomMemoryStream InfoStream(Data, Int64(Size));
    try {
        TQUDStreamInfoUtils::LoadFromStream(&InfoStream, Info);
    } catch (const EReadError&) {
    }

    TCustomMemoryStream Stream(Data, Int64(Size));
    TQUDFileInfo* Loaded = TQUDFileInfo::Create();
    try {
        Loaded->LoadFromStream(&Stream);
    } catch (const EReadError&) {
        delete Loaded;
        return 0;
    }
    TMemoryStream First, Second;
    Loaded->SaveToStream(&First);
    First.SetPosition(0);
    TQUDFileInfo* Again = TQUDFileInfo::Create();
    Again->LoadFromStream(&First);
    Again->SaveToStream(&Second);
    if (First.GetSize() != Second.GetSize() ||
        std::memcmp(First.Memory(), Second.Memory(), size_t(First.GetSize())))
        std::abort();
    delete Again;
    delete Loaded;
    return 0;
}
