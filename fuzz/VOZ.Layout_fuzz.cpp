// Layout documents from outside: the bytes as XML, loaded into a root layout (classes by name, published
// properties, nesting within the limits), placed, hit-tested and saved again. Bad input may only raise
// the system's exceptions.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Layout_fuzz \
//     -dict=fuzz/ZOL.FileFormats.XML.Reader.dict WORK_DIR fuzz/corpus/VOZ.Layout

#include "VOZ.Layout.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    try {
        const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(TBytes(Data, Data + Size)));
        Document->LoadFromStream(Stream.get());
    } catch (const Exception&) {
        return 0;
    }
    const std::unique_ptr<TVOZLayout> Layout(TVOZLayout::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    try {
        LoadLayoutDocument(Layout.get(), Document.get(), Schema.get(), u"Fuzz.xml");
        Layout->SetBounds({0, 0, 640, 480});
        TVOZHitTestInfo Info{{320, 240}};
        (void)Layout->HitTest(Info);
        const std::unique_ptr<TZOLXMLDocument> Saved(TZOLXMLDocument::Create());
        Layout->SaveToSchema(Saved->Add(u"layout"), Schema.get());
    } catch (const Exception&) {
    }
    return 0;
}
