// The file-info cache: a hit with the copy of its record, and the attribute queries it costs.

#include "OVIX.FileManager.Adapters.h"
#include "OVIX.FileManager.Cache.h"

#include "ZOL.Utils.FileSystem.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

// Measures a lookup in the file-info cache that finds its entry, and how often it reads file
// attributes. TCountingCache counts the ReadAttributes calls and passes them on. The benchmark
// adds one filled record for a temporary file, then fetches it repeatedly into a second one.
class TCountingCache : public TOVIXFileInfoCache
{
    RTL_CLASS_INLINE(TCountingCache, TOVIXFileInfoCache)
public:
    Int64 Queries = 0;

protected:
    bool ReadAttributes(const UnicodeString& AFileName, TOVIXFileInfoCacheAttributes::TStatus& AData) override
    {
        ++Queries;
        return TOVIXFileInfoCache::ReadAttributes(AFileName, AData);
    }
};

TInterfacePtr<IOVIXFileInfo> NewInfo()
{
    return TInterfacePtr<IOVIXFileInfo>(static_cast<IOVIXFileInfo*>(TOVIXFileInfoAdapter::CreateNew()));
}

void BM_CacheHit(benchmark::State& AState)
{
    const UnicodeString Name = zoGetTempFileName(u"fic");
    std::ofstream(UTF8Encode(Name)) << "data";
    const std::unique_ptr<TCountingCache> Cache(TCountingCache::Create());
    const auto Source = NewInfo();
    auto* Record = static_cast<TOVIXFileInfoAdapter*>(Source.get())->FileInfo();
    // Every value slot is filled, so a hit has a full record to copy.
    for (Integer I = 0; I < QUDInfoValueCount; ++I) Record->SetValue(I, u"a value of some length " + IntToStr(I));
    TOVIXFileInfoCacheAttributes Attributes;
    Cache->Add(Name, Source.get(), Attributes);
    const auto Target = NewInfo();
    // Queries made by Add are dropped, so the counter below is the average for lookups alone.
    Cache->Queries = 0;
    for (auto _ : AState) {
        TOVIXFileInfoCacheAttributes Fresh;
        if (!Cache->TryGet(Name, Target.get(), Fresh)) AState.SkipWithError("miss");
    }
    AState.counters["statx per lookup"] = double(Cache->Queries) / double(AState.iterations());
    (void)zoDeleteFile(Name);
}
BENCHMARK(BM_CacheHit);

} // namespace
