// The legacy layout conversion of one file from arbitrary text: the first byte picks the window file and
// the all-in-one mode, the rest is the file. Flat files ("MainLayout", "PlaylistLayout") are normalised
// first, then every per-window file is converted. Bad XML raises the reader's error; anything else (a
// read outside the input, a crash, runaway recursion) is a finding.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Skins.v300.Layouts_fuzz \
//      fuzz/corpus/VOZ.Skins.v300.Layouts

#include "VOZ.Skins.h"
#include "VOZ.Skins.v300.h"
#include "ZOL.FileFormats.Ini.h"

#include "RTL.Streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1) return 0;
    static const char16_t* const Files[] = {u"MainLayout",    u"PlaylistLayout", u"MainFrame",  u"PlaylistFrame",
                                            u"EqualizerFrame", u"DropWheel",     u"TrayControl", u"QFI"};
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    const std::unique_ptr<TCustomMemoryStream> Input(
        TCustomMemoryStream::Create(const_cast<uint8_t*>(Data + 1), Int64(Size - 1)));
    Skin->Files()->Add(Files[Data[0] % 8], TVOZSkinFileKind::sfkXML, Input.get(), -1);
    const std::unique_ptr<TVOZSkinFormatJUX3v2Converter> Converter(TVOZSkinFormatJUX3v2Converter::Create(Skin.get()));
    TZOLIniFile* Config = TZOLIniFile::Create();
    Config->WriteBool(u"FILE", u"AllInOneMode", (Data[0] & 8) != 0);
    Converter->SetConfig(Config);
    try {
        Converter->NormalizeFlatLayouts();
        for (const char16_t* Window : {u"MainFrame", u"PlaylistFrame", u"EqualizerFrame", u"DropWheel",
                                       u"TrayControl", u"QFI"})
            Converter->ConvertLayoutFile(Window, Window);
    } catch (const Exception&) {
    }
    return 0;
}
