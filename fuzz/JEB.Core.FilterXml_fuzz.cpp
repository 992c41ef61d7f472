// Loading a data-library filter from arbitrary XML over a fixed provider, as presets and state files are
// read. A load ends cleanly or with a load error (an unknown field, a typed value that does not read as its
// type); what loaded saves, reloads to the same text, and matches rows or raises a variant conversion
// error (a text compared with a number).
// Run: build/fuzz/fuzz/JEB.Core.FilterXml_fuzz -max_total_time=60 fuzz/corpus/JEB.Core.FilterXml

#include "JEB.Core.h"
#include "JEBTestProvider.h"
#include "XMLInputFuzz.h"

#include <cstdlib>
#include <memory>

namespace {

TJEBTestProvider& Provider()
{
    static TJEBTestProvider* const Instance = [] {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        Result->Strings()->Add(1, u"Abba");
        return Result;
    }();
    return *Instance;
}

void MatchRows(TJEBAdvancedFilter& AFilter)
{
    TJEBTestProvider& P = Provider();
    const std::unique_ptr<TJEBDataTableRow> Rows[] = {
        std::unique_ptr<TJEBDataTableRow>(P.NewRow({})),
        std::unique_ptr<TJEBDataTableRow>(P.NewRow({{u"ID", 1},
                                                    {u"Artist", 1},
                                                    {u"Album", 2},
                                                    {u"Title", u"Gold"},
                                                    {u"Year", 1992},
                                                    {u"Duration", 200.5},
                                                    {u"Size", Int64(5000000)},
                                                    {u"FileName", u"/music/abba/gold.mp3"},
                                                    {u"Added", 45000.5},
                                                    {u"Genre", VarArrayOf({u"Pop", u"Disco"})}})),
    };
    for (const auto& Row : Rows) {
        try {
            (void)AFilter.Match(P.Fields(), Row.get(), 45001);
        } catch (const EVariantError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::unique_ptr<TZOLXMLDocument> Document = LoadFuzzDocument(Data, Size);
    if (!Document) return 0;
    TZOLXMLNode* Root = Document->Nodes(0);
    const std::unique_ptr<TJEBAdvancedFilter> Filter(TJEBAdvancedFilter::Create(&Provider()));
    try {
        Filter->LoadFromNode(Root);
    } catch (const EInvalidOperation&) {
        return 0;
    } catch (const EConvertError&) {
        return 0;
    } catch (const EZOLXMLDocument&) {
        return 0;
    }
    MatchRows(*Filter);
    const std::unique_ptr<TZOLXMLDocument> Saved(TZOLXMLDocument::Create());
    Filter->SaveToNode(Saved->Add(u"filter"));
    const std::unique_ptr<TJEBAdvancedFilter> Reloaded(TJEBAdvancedFilter::Create(&Provider()));
    Reloaded->LoadFromNode(Saved->Nodes(0));
    if (Reloaded->ToString() != Filter->ToString()) std::abort();
    Filter->Pack();
    MatchRows(*Filter);
    return 0;
}
