// The M4A container on arbitrary bytes: the tree, the items, "Xtra", the chapters (also from a text
// track) and the stream information. A file that loads is saved into a copy in memory, which must load
// again.

#include "YUB.FileFormats.M4A.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::unique_ptr<TYUBTagsContainerM4A> Container(TYUBTagsContainerM4A::Create());
    TCustomMemoryStream Stream(Data, Int64(Size));
    try {
        Container->LoadFromStream(&Stream);
    } catch (const Exception&) {
        return 0; // errors of the tracks reach the caller
    }
    if (!Container->Loaded()) return 0;
    TMemoryStream Copy;
    Copy.WriteBuffer(Data, Int64(Size));
    try {
        if (!Container->Save(&Copy)) return 0;
    } catch (const Exception&) {
        return 0;
    }
    std::unique_ptr<TYUBTagsContainerM4A> Again(TYUBTagsContainerM4A::Create());
    Copy.SetPosition(0);
    Again->LoadFromStream(&Copy);
    if (!Again->Loaded()) std::abort();
    return 0;
}
