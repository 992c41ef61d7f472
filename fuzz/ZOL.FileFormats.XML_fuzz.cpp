// Loading a document from arbitrary bytes: text XML, or a binary form when they begin with its signature;
// see XMLDocumentFuzz.h. A text load that fails keeps its error, which the fuzzer ignores.
// Run: build/fuzz/fuzz/ZOL.FileFormats.XML_fuzz -dict=fuzz/ZOL.FileFormats.XML.Reader.dict
//      fuzz/corpus/ZOL.FileFormats.XML

#include "XMLDocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzDocumentLoading("", Data, Size);
    return 0;
}
