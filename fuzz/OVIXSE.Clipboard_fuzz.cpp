// Pasting clipboard data onto a form of the schema's test classes: the data is the payload as another
// program could put it on the clipboard (the object-mode byte, then the skin file list). Bad input may
// only raise the system's exceptions; the engine's providers are freed after every run.
// Run: build/fuzz/fuzz/OVIXSE.Clipboard_fuzz WORK_DIR

#include "OVIXSE.Clipboard.h"

#include "VOZSchemaTestClasses.h"

#include "VOZ.Manager.h"

#include "RTL.Streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TVOZTestForm> Target(TVOZTestForm::Create(nullptr));
    try {
        TBytesStream Stream(TBytes(Data, Data + Size));
        (void)TOVIXSEClipboard::PasteFromStream(Target.get(), &Stream);
    } catch (const Exception&) {
    }
    VOZManagerFree();
    return 0;
}
