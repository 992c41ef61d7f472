// Reading the legacy binary form "BXML" from arbitrary bytes after its signature: see XMLDocumentFuzz.h.
// Run: build/fuzz/fuzz/ZOL.FileFormats.XML.LegacyBinary_fuzz fuzz/corpus/ZOL.FileFormats.XML.LegacyBinary

#include "XMLDocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzDocumentLoading("BXML", Data, Size);
    return 0;
}
