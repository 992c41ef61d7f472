// The four read-only legacy package readers (JUX4, JUX3 layouts 6, 5, 3) from arbitrary bytes: the first
// byte picks the reader, the rest is the package after its signature. Bad data may raise the library's
// exceptions; anything else (a read outside the input, an allocation beyond the limits, a crash) is a
// finding. A skin that loads has every file's window read; the details are then read alone.
// Seeds: python3 fuzz/corpus/VOZ.Skins.v450.py fuzz/corpus/VOZ.Skins.v450
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Skins.v450_fuzz \
//      fuzz/corpus/VOZ.Skins.v450

#include "VOZ.Skins.h"
#include "VOZ.Skins.v350.h"
#include "VOZ.Skins.v450.h"

#include "RTL.Streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1) return 0;
    const TVOZSkinFormatClass Formats[] = {
        TVOZSkinFormat::Of<TVOZSkinFormatJUX4>(), TVOZSkinFormat::Of<TVOZSkinFormatJUX3v6>(),
        TVOZSkinFormat::Of<TVOZSkinFormatJUX3v5>(), TVOZSkinFormat::Of<TVOZSkinFormatJUX3v3>()};
    const TVOZSkinFormatClass Format = Formats[Data[0] % 4];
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
    Input->SetPosition(0);
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    try {
        Format->LoadDetails(Input.get(), Details.get());
    } catch (const Exception&) {
    }
    return 0;
}
