// A data storage's configuration read from arbitrary XML over a fixed provider, as state files are read:
// nothing raises out of ConfigLoad, the current preset is in the list, and what loaded saves and reloads
// to the same text.
// Run: build/fuzz/fuzz/JEB.Storage.Config_fuzz -max_total_time=60 fuzz/corpus/JEB.Storage.Config

#include "JEB.Storage.h"
#include "JEBTestProvider.h"

#include "RTL.Streams.h"
#include "ZOL.FileFormats.XML.h"

#include <cstdlib>
#include <memory>

namespace {

class TFuzzStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TFuzzStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;
    Cardinal GetFeatures() const override { return 15; }

protected:
    TJEBDataProvider* CreateDataProvider() override { return TJEBTestProvider::Create(); }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Artist")}, u"", jebgpfBuiltIn);
    }
};

UnicodeString Saved(TJEBDataStorage& AStorage)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    AStorage.ConfigSave(Document->Add(u"storage"));
    return Document->ToString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(TBytes(Data, Data + Size)));
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    try {
        Document->LoadFromStream(Stream.get());
    } catch (const EZOLXMLDocument&) {
        return 0;
    } catch (const EReadError&) {
        return 0;
    }
    TZOLXMLNode* Root = Document->Nodes(0);
    if (!Root) return 0;
    const std::unique_ptr<TFuzzStorage> Storage(TFuzzStorage::Create(nullptr));
    Storage->ConfigLoad(Root);
    if (Storage->GroupingTreePresets()->IndexOf(Storage->GroupingTreePreset()) < 0) std::abort();
    const UnicodeString First = Saved(*Storage);

    const std::unique_ptr<TZOLXMLDocument> Again(TZOLXMLDocument::Create());
    Storage->ConfigSave(Again->Add(u"storage"));
    const std::unique_ptr<TFuzzStorage> Reloaded(TFuzzStorage::Create(nullptr));
    Reloaded->ConfigLoad(Again->Nodes(0));
    if (Saved(*Reloaded) != First) std::abort();
    return 0;
}
