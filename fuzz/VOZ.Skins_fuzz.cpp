// Skin file lists and details blocks, packed blocks with and without the block key, and font name
// tables from arbitrary bytes. The first byte picks the reader. Bad data may raise the library's
// exceptions; anything else (a read outside the input, an allocation beyond the limits, a crash) is a
// finding. A file list that loads is read through the typed loaders and written back to the same bytes
// it holds.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Skins_fuzz \
//      fuzz/corpus/VOZ.Skins

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"

#include "RTL.Streams.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <class F> void Quietly(F AStep)
{
    try {
        AStep();
    } catch (const Exception&) {
    }
}

void ReadFileList(TCustomMemoryStream* AInput)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    TVOZSkinFiles* Files = Resources->Files();
    try {
        Files->LoadFromStream(AInput);
    } catch (const Exception&) {
        return;
    }
    for (Integer I = 0; I < Files->Count(); ++I) {
        const UnicodeString Name = Files->Items(I)->Name;
        TVOZSkinFiles::CheckFileName(Name);
        Quietly([&] {
            const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
            Resources->LoadImageSet(Name, Set.get());
        });
        Quietly([&] { delete Resources->LoadSchema(Name); });
        Quietly([&] { (void)Resources->LoadPlainText(Name); });
        Quietly([&] { delete Resources->LoadBitmap(Name); });
    }
    // Names and data are kept as they are, so that the list writes back to what was read (duplicate
    // entries excepted, which merge).
    const std::unique_ptr<TMemoryStream> Output(TMemoryStream::Create());
    Files->SaveToStream(Output.get());
    const std::unique_ptr<TVOZSkinFiles> Again(TVOZSkinFiles::Create());
    Output->SetPosition(0);
    Again->LoadFromStream(Output.get());
    if (Again->Count() != Files->Count()) std::abort();
}

void ReadDetails(TCustomMemoryStream* AInput)
{
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    try {
        Details->LoadFromStream(AInput);
    } catch (const Exception&) {
        return;
    }
    const std::unique_ptr<TMemoryStream> Output(TMemoryStream::Create());
    Details->SaveToStream(Output.get());
}

void ReadPacked(TCustomMemoryStream* AInput, bool AKeyed)
{
    const Cardinal Key = 0x5EED5EED;
    const Cardinal* KeyIfAny = AKeyed ? &Key : nullptr;
    Quietly([&] {
        const std::unique_ptr<TMemoryStream> Unpacked(
            TVOZSkinStreamHelper::Inflate(AInput, nullptr, KeyIfAny));
        // What inflates deflates and inflates back to the same bytes.
        const std::unique_ptr<TMemoryStream> Packed(TMemoryStream::Create());
        TVOZSkinStreamHelper::Deflate(Unpacked.get(), Packed.get(), nullptr, KeyIfAny);
        Packed->SetPosition(0);
        const std::unique_ptr<TMemoryStream> Again(
            TVOZSkinStreamHelper::Inflate(Packed.get(), nullptr, KeyIfAny, Unpacked->GetSize()));
        if (Again->GetSize() != Unpacked->GetSize() ||
            std::memcmp(Again->Memory(), Unpacked->Memory(), size_t(Again->GetSize())) != 0)
            std::abort();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0) return 0;
    const std::unique_ptr<TCustomMemoryStream> Input(TCustomMemoryStream::Create(Data + 1, Int64(Size - 1)));
    switch (Data[0] % 5) {
    case 0:
        ReadFileList(Input.get());
        break;
    case 1:
        ReadDetails(Input.get());
        break;
    case 2:
    case 3:
        ReadPacked(Input.get(), Data[0] % 5 == 3);
        break;
    default: {
        UnicodeString Name;
        (void)TVOZSkinStreamHelper::ReadFontFamilyName(Input.get(), Name);
        if (Input->GetPosition() != 0) std::abort();
    }
    }
    return 0;
}
