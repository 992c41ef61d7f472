// The XML files of an imported skin folder: the first byte chooses whether the rest is an image's
// drawing parameters (read into a skin image helper of 8 x 8 pixels and applied) or a schema whose root
// carries the manifest's attributes. Bad input may only raise the system's exceptions.
// Run: build/fuzz/fuzz/OVIXSE.ImportExport_fuzz -dict=fuzz/ZOL.FileFormats.XML.Reader.dict WORK_DIR \
//     fuzz/corpus/OVIXSE.ImportExport

#include "OVIXSE.ImportExport.h"

#include "VOZ.Schema.h"
#include "VOZ.Skins.Settings.h"
#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0) return 0;
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    try {
        TBytesStream Stream(TBytes(Data + 1, Data + Size));
        Document->LoadFromStream(&Stream);
    } catch (const Exception&) {
        return 0;
    }
    if (Document->Count() == 0) return 0;
    try {
        if (Data[0] % 2 == 0) {
            const std::unique_ptr<TVOZSkinImageHelper> Image(TVOZSkinImageHelper::Create());
            Image->SetSize(8, 8);
            Image->StoreRects();
            const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
            Schema->LoadProperties(Image.get(), Document->Nodes(0));
            Image->ApplyRects();
        } else {
            const std::unique_ptr<TVOZSkinManifest> Manifest(TVOZSkinManifest::Create());
            Manifest->LoadFromXML(Document->Nodes(0));
            (void)SelectScaleFactor(Manifest.get(), 144, false);
            Manifest->SaveToXML(Document->Nodes(0));
        }
    } catch (const Exception&) {
    }
    return 0;
}
