// APEv2 tags of any file: the items read without crashing and within the tag; a tag with values, written
// into a copy, reads back the same title and the same number of kept items. (An empty tag is removed, and
// the bytes before it may hold another tag.)

#include "YUB.Tags.APEv2.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TCustomMemoryStream Stream(Data, Int64(Size));
    const std::unique_ptr<TYUBTagAPEv2> Tag(TYUBTagAPEv2::CreateFromStream(&Stream));
    TMemoryStream Copy;
    Copy.WriteBuffer(Data, Int64(Size));
    Tag->Save(&Copy);
    const std::unique_ptr<TYUBTagAPEv2> Again(TYUBTagAPEv2::CreateFromStream(&Copy));
    if (Tag->IsEmpty() && Tag->RawItems.empty()) return 0;
    if (Again->GetValue(qivTitle) != Tag->GetValue(qivTitle)) std::abort();
    if (Again->RawItems.size() != Tag->RawItems.size()) std::abort();
    return 0;
}
