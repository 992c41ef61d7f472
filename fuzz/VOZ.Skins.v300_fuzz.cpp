// The seven read-only legacy skin readers (JUX2 "JUXP" v30, v3, v2; early JUX3 "JUX3" v2, v1, "JUXP" v33,
// v32) from arbitrary bytes: the first byte picks the reader, the rest is the file after its signature.
// Bad data may raise the library's exceptions; anything else (a read outside the input, an allocation
// beyond the limits, a crash) is a finding. A skin that loads has every file read.
// Seeds: python3 fuzz/corpus/VOZ.Skins.v300.py fuzz/corpus/VOZ.Skins.v300
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Skins.v300_fuzz \
//      fuzz/corpus/VOZ.Skins.v300

#include "VOZ.Skins.h"
#include "VOZ.Skins.v211.h"
#include "VOZ.Skins.v260.h"
#include "VOZ.Skins.v300.h"

#include "RTL.Streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1) return 0;
    const TVOZSkinFormatClass Formats[] = {
        TVOZSkinFormat::Of<TVOZSkinFormatJUXPv30>(), TVOZSkinFormat::Of<TVOZSkinFormatJUXPv3>(),
        TVOZSkinFormat::Of<TVOZSkinFormatJUXPv2>(),  TVOZSkinFormat::Of<TVOZSkinFormatJUX3v2>(),
        TVOZSkinFormat::Of<TVOZSkinFormatJUX3v1>(),  TVOZSkinFormat::Of<TVOZSkinFormatJUXPv33>(),
        TVOZSkinFormat::Of<TVOZSkinFormatJUXPv32>()};
    const TVOZSkinFormatClass Format = Formats[Data[0] % 7];
    const std::unique_ptr<TCustomMemoryStream> Input(
        TCustomMemoryStream::Create(const_cast<uint8_t*>(Data + 1), Int64(Size - 1)));
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    try {
        Format->Load(Input.get(), Skin.get(), nullptr);
        for (Integer I = 0; I < Skin->Files()->Count(); ++I)
            Skin->Files()->Items(I)->ReadData([](TStream* AStream) {
                Byte Buffer[256];
                while (AStream->Read(Buffer, sizeof(Buffer)) > 0) {
                }
            });
    } catch (const Exception&) {
    }
    return 0;
}
