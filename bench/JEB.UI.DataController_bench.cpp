// The data controller over 100,000 generated tracks by 50 artists (about 2,000 each): a grouping filter
// set on one artist's node until FetchDataFinished, beside the bare FetchTable of the same filter and
// fields. The controller's share is the tasks, the main-thread hand-overs and the listeners.

#include "JEB.UI.DataController.h"
#include "JEBTestProvider.h"
#include "TestLoop.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Compares the time to switch a grouping filter through the controller with a direct FetchTable
// call on the same provider. Both benchmarks build a TFixture, whose storage supplies the
// generated provider and a grouping preset by artist, and take their filters from its first two
// grouping nodes. The listener hands the wanted fields to the controller and records completion in
// Done, which the first benchmark polls through PumpUntil. The second builds the filter itself and
// leaves the controller out of the timed loop.
class TBenchStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TBenchStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        Result->Generate(100000, 50);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Artist")}, u"", jebgpfBuiltIn);
    }
};

class TBenchListener : public TImplements<TInterfacedObject, IJEBDataControllerFetchDataForTableListener,
                                          IJEBDataControllerTableDataUser>
{
    RTL_CLASS_INLINE(TBenchListener, TInterfacedObject)
public:
    void FetchDataStarted(bool) override { Done = false; }
    void FetchDataRows(Integer, Integer) override {}
    void FetchDataFinished(bool) override { Done = true; }
    void GetRequiredFields(TJEBFields* AFields) override
    {
        for (TJEBField* Field : *Fields)
            AFields->Add(Field);
    }

    // Borrowed from the fixture, and dereferenced without a check in GetRequiredFields, so it has
    // to be set before the listener is added to the controller.
    TJEBFields* Fields = nullptr;
    bool Done = false;
};

struct TFixture
{
    TFixture()
    {
        for (UnicodeStringView Name : {u"Artist", u"Album", u"Title", u"Year", u"Duration"})
            Fields->Add(Storage->DataProvider()->FindField(Name));
        Listener->Fields = Fields.get();
        Controller->AddListener(static_cast<IJEBDataControllerTableDataUser*>(Listener));
        Controller->Refresh();
        PumpUntil([&] { return !Controller->IsFetchingGroupingTree() && !Controller->IsFetchingData(); }, 60000);
    }
    // The controller goes first because it was created on Storage and its listener reads Fields.
    // Reverse member order gives the same result as long as Controller stays the last member.
    ~TFixture() { Controller.reset(); }

    TJEBGroupingTreeNode* Node(Integer AIndex) const { return Controller->GroupingTree()->Children()->Items(AIndex); }

    std::unique_ptr<TBenchStorage> Storage{TBenchStorage::Create(nullptr)};
    std::unique_ptr<TJEBFields> Fields{TJEBFields::Create(false)};
    TBenchListener* Listener = TBenchListener::Create();
    // Holds a reference for the fixture's lifetime, since Listener is a plain pointer. It is
    // initialised from Listener and must stay declared after it.
    TInterfacePtr<IInterface> Hold{static_cast<IJEBDataControllerTableDataUser*>(Listener)};
    std::unique_ptr<TJEBDataController> Controller{TJEBDataController::Create(Storage.get())};
};

void BM_SetGroupingFilterUntilFinished(benchmark::State& State)
{
    TFixture F;
    Integer Index = 0;
    for (auto _ : State) {
        // Done is still true from the previous fetch, so without this reset the wait below could
        // end before the new fetch has started.
        F.Listener->Done = false;
        // The index runs 0, 1, 0, 1, so each iteration asks for another node than the one before
        // and the filter really changes.
        F.Controller->SetGroupingFilter(F.Node(Index++ % 2), false);
        PumpUntil([&] { return F.Listener->Done && !F.Controller->IsFetchingData(); }, 60000);
    }
    State.counters["rows"] = double(F.Controller->ResultTable()->Rows()->Count());
}
BENCHMARK(BM_SetGroupingFilterUntilFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FetchTableOfTheSameFilter(benchmark::State& State)
{
    TFixture F;
    const std::unique_ptr<TJEBDataTable> Table(TJEBDataTable::Create(F.Storage->DataProvider()));
    Integer Index = 0;
    for (auto _ : State) {
        // A new filter for each pass keeps conditions from piling up. Building it is part of the
        // measured time, while the table is reused and emptied.
        const std::unique_ptr<TJEBAdvancedFilter> Filter(TJEBAdvancedFilter::Create(F.Storage->DataProvider()));
        F.Node(Index++ % 2)->BuildFilter(Filter.get(), false);
        Table->Clear();
        F.Storage->DataProvider()->FetchTable(Table.get(), Filter.get(), nullptr, F.Fields.get());
    }
    State.counters["rows"] = double(Table->Rows()->Count());
}
BENCHMARK(BM_FetchTableOfTheSameFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
