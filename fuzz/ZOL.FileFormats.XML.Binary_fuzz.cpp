// Reading the binary form "SXML" from arbitrary bytes after its signature: see XMLDocumentFuzz.h.
// Run: build/fuzz/fuzz/ZOL.FileFormats.XML.Binary_fuzz fuzz/corpus/ZOL.FileFormats.XML.Binary

#include "XMLDocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzDocumentLoading("SXML", Data, Size);
    return 0;
}
