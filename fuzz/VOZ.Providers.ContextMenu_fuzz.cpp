// Custom context menus from outside: the input is the menu's schema element (its "items" tree and
// properties), loaded and saved again. Bad input may only raise the system's exceptions.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Providers.ContextMenu_fuzz \
//     -dict=fuzz/ZOL.FileFormats.XML.Reader.dict WORK_DIR fuzz/corpus/VOZ.Providers.ContextMenu

#include "VOZ.Manager.h"
#include "VOZ.Providers.ContextMenu.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // The engine that names the items goes at exit before the application state it listens to.
    [[maybe_unused]] static const bool EngineFreedAtExit = [] {
        (void)VOZManager();
        return std::atexit(&VOZManagerFree) == 0;
    }();
    try {
        const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(TBytes(Data, Data + Size)));
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        Document->LoadFromStream(Stream.get());
        if (Document->Count() == 0) return 0;
        const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
        const std::unique_ptr<TVOZCustomContextMenu> Menu(TVOZCustomContextMenu::Create(nullptr));
        Schema->LoadObject(Menu.get(), Document->Nodes(0));
        const std::unique_ptr<TZOLXMLDocument> Saved(TZOLXMLDocument::Create());
        Schema->SaveObject(Menu.get(), Saved->Add(u"provider"));
    } catch (const Exception&) {
    }
    return 0;
}
