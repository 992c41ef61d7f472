// Skin schemas from outside: the bytes as the "Schema" file of a skin that the engine loads (scenes,
// masters, variables, providers, localizations, theme) on the null window backend, then writes back.
// Bad input may only raise the system's exceptions.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Skins.Loader_fuzz \
//     -dict=fuzz/ZOL.FileFormats.XML.Reader.dict WORK_DIR fuzz/corpus/VOZ.Skins.Loader

#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.h"

#include "UI.NullBackend.h"

#include "RTL.Streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const bool Ready = [] {
        SetWindowBackend(std::make_unique<TNullBackend>());
        return true;
    }();
    (void)Ready;
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = Word(VOZCurrentSkinVersion);
    Skin->Resources()->Save(u"Schema", TVOZSkinFileKind::sfkXML,
                            [&](TStream* AStream) { AStream->WriteBuffer(Data, Int64(Size)); });
    VOZManager()->SceneClass = ClassOf<TVOZScene>();
    try {
        VOZManager()->LoadSkin(Skin.get());
        const std::unique_ptr<TVOZSkin> Saved(TVOZSkin::Create());
        VOZManager()->SaveSkin(Saved.get());
    } catch (const Exception&) {
    }
    // A fresh engine for every input; none is left for the program's end, after the application state.
    VOZManagerFree();
    return 0;
}
