// Skin packages (JUX6, JUX5) and project files (JUXJ 1 to 6) from arbitrary bytes, through the skin
// manager's signature dispatch. Bad data may raise the library's exceptions; anything else (a read
// outside the input, an allocation beyond the limits, a crash) is a finding. A skin that loads has every
// file's stream taken (packed entries inflate), its details read alone, and it is written as a package
// and as a project that load back with the same files.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Skins.Manager_fuzz \
//      fuzz/corpus/VOZ.Skins.Manager

#include "VOZ.Skins.Projects.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v600.h"

#include "RTL.Streams.h"

#include <cstdlib>
#include <memory>

namespace {

[[maybe_unused]] const bool ProjectsRegistered = [] {
    for (const TVOZSkinFormatClass Format :
         {TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX6>(), TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX5>(),
          TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX4>(), TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v1>(),
          TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v2>(), TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v3>()})
        VOZSkinFormats()->Add(Format);
    return true;
}();

void WriteAndReadBack(TVOZSkin* ASkin, TVOZSkinFormatClass AFormat)
{
    const std::unique_ptr<TMemoryStream> Output(TMemoryStream::Create());
    AFormat->Save(Output.get(), ASkin, nullptr);
    Output->SetPosition(0);
    const std::unique_ptr<TVOZSkin> Again(TVOZSkin::Create());
    TVOZSkinManager::Load(Output.get(), Again.get());
    if (Again->Files()->Count() != ASkin->Files()->Count()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TCustomMemoryStream> Input(
        TCustomMemoryStream::Create(const_cast<uint8_t*>(Data), Int64(Size)));
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    try {
        TVOZSkinManager::Load(Input.get(), Skin.get());
    } catch (const Exception&) {
        return 0;
    }
    // Entries whose data is damaged may raise when taken; they are dropped, so that the rest writes out.
    for (Integer I = Skin->Files()->Count() - 1; I >= 0; --I)
        try {
            Skin->Files()->Items(I)->ReadData([](TStream*) {});
        } catch (const Exception&) {
            Skin->Files()->Remove(Skin->Files()->Items(I));
        }
    Input->SetPosition(0);
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    try {
        TVOZSkinManager::Load(Input.get(), nullptr, Details.get(), nullptr);
    } catch (const Exception&) {
    }
    // Projects refuse versions that no engine had.
    Skin->Details()->Version = {600, 0};
    WriteAndReadBack(Skin.get(), TVOZSkinFormat::Of<TVOZSkinFormatJUX6>());
    WriteAndReadBack(Skin.get(), TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX6>());
    return 0;
}
