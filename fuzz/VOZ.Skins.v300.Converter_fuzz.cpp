// The legacy conversion of a 3.00 skin from arbitrary settings text: the input is "Main.ini" (read as the
// settings file reads any text), beside a fixed set of pictures and flat layouts; the skin is converted
// to 600. Bad data may raise the library's exceptions; anything else (a read outside the input, an
// allocation beyond the limits, a crash, a settings loop that never ends) is a finding.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Skins.v300.Converter_fuzz \
//      fuzz/corpus/VOZ.Skins.v300.Converter

#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v300.h"
#include "ZOL.Graphics.h"

#include "RTL.Streams.h"

#include <memory>
#include <string>

namespace {

void AddText(TVOZSkin* ASkin, const UnicodeString& AName, const std::string& AText)
{
    ASkin->Files()->Add(AName, TVOZSkinFileKind::sfkXML,
                        [&](TStream* AStream) { AStream->WriteBuffer(AText.data(), Int64(AText.size())); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = 300;
    const std::unique_ptr<TCustomMemoryStream> Input(TCustomMemoryStream::Create(const_cast<uint8_t*>(Data), Int64(Size)));
    Skin->Files()->Add(u"Main.ini", TVOZSkinFileKind::sfkNone, Input.get(), -1);
    for (const char16_t* Name : {u"PlayBtn", u"TabCtrl", u"TCN", u"PlaylistScroll", u"EQ", u"InfoBar", u"ImgList"}) {
        const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(48, 24));
        Skin->Resources()->SaveBitmap(Name, Dib.get());
    }
    AddText(Skin.get(), u"MainLayout", R"(<item Align="Top" Control="MainFrame"/><item Align="Client" Control="PlaylistFrame"/>)");
    AddText(Skin.get(), u"PlaylistLayout",
            R"(<item Align="Top" Control="TabCtrl" Level="0"/><item Align="Client" Control="Container"/>)");
    try {
        (void)TVOZSkinManager::Convert(600, Skin.get());
    } catch (const Exception&) {
    }
    return 0;
}
