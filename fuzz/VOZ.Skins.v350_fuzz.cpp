// The schema steps 350 to 351, 351 to 400 and 400 to 450 on arbitrary skin content: the input up to its
// first zero byte is the schema text, the rest the bytes of the image, bitmap and layout files that the
// schema may name ("Pic", "Main"). Bad data may raise the library's exceptions; anything else (a read
// outside the input, an allocation beyond the limits, a crash) is a finding.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Skins.v350_fuzz \
//      fuzz/corpus/VOZ.Skins.v350

#include "VOZ.Skins.h"
#include "VOZ.Skins.v350.h"
#include "VOZ.Skins.v400.h"

#include "RTL.Streams.h"

#include <algorithm>
#include <memory>

namespace {

void Add(TVOZSkin* ASkin, const UnicodeString& AName, TVOZSkinFileKind AKind, const uint8_t* AData,
         size_t ASize)
{
    const std::unique_ptr<TCustomMemoryStream> Stream(
        TCustomMemoryStream::Create(const_cast<uint8_t*>(AData), Int64(ASize)));
    ASkin->Files()->Add(AName, AKind, Stream.get(), -1);
}

template <class C> void Run(TVOZSkin* ASkin)
{
    try {
        const std::unique_ptr<TVOZSkinConverter> Converter(C::Create(ASkin));
        Converter->Convert();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const uint8_t* Split = std::find(Data, Data + Size, 0);
    const uint8_t* Rest = Split == Data + Size ? Split : Split + 1;
    const size_t RestSize = size_t(Data + Size - Rest);
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Add(Skin.get(), u"Schema", TVOZSkinFileKind::sfkXML, Data, size_t(Split - Data));
    Add(Skin.get(), u"Pic", TVOZSkinFileKind::sfkImage, Rest, RestSize);
    Add(Skin.get(), u"Pic", TVOZSkinFileKind::sfkBitmap, Rest, RestSize);
    Add(Skin.get(), u"Main", TVOZSkinFileKind::sfkXML, Rest, RestSize);
    Run<TVOZSkinConverter350to351>(Skin.get());
    Run<TVOZSkinConverter351to400>(Skin.get());
    Run<TVOZSkinConverter400To450>(Skin.get());
    return 0;
}
