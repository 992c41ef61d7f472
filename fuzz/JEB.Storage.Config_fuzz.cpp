// A data storage's configuration read from arbitrary XML over a fixed provider, as state files are read:
// nothing raises out of ConfigLoad, the current preset is in the list, and what loaded saves and reloads
// to the same text.
// Run: build/fuzz/fuzz/JEB.Storage.Config_fuzz -max_total_time=60 fuzz/corpus/JEB.Storage.Config

#include "JEB.Storage.h"
#include "JEBTestProvider.h"
#include "XMLInputFuzz.h"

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

std::unique_ptr<TZOLXMLDocument> Saved(TJEBDataStorage& AStorage)
{
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    AStorage.ConfigSave(Document->Add(u"storage"));
    return Document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TZOLXMLDocument> Document = LoadFuzzDocument(Data, Size);
    if (!Document) return 0;
    const std::unique_ptr<TFuzzStorage> Storage(TFuzzStorage::Create(nullptr));
    Storage->ConfigLoad(Document->Nodes(0));
    if (Storage->GroupingTreePresets()->IndexOf(Storage->GroupingTreePreset()) < 0) std::abort();
    const std::unique_ptr<TZOLXMLDocument> First = Saved(*Storage);
    const std::unique_ptr<TFuzzStorage> Reloaded(TFuzzStorage::Create(nullptr));
    Reloaded->ConfigLoad(First->Nodes(0));
    if (Saved(*Reloaded)->ToString() != First->ToString()) std::abort();
    return 0;
}
