// A table view's saved state from outside (the bookmarks and the state file), restored into a view of a
// small library on the null window backend, in the flat and the group-details modes: nothing raises and
// nothing crashes, a state that does not read whole changes nothing, and a state the view saved restores
// to the same bytes.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/JEB.UI.Views.Table.State_fuzz \
//     -max_total_time=60 fuzz/corpus/JEB.UI.Views.Table.State

#include "JEB.UI.Views.Table.h"
#include "JEBTestProvider.h"
#include "JEBViewFuzz.h"

#include <cstdlib>
#include <memory>

namespace {

class TFuzzStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TFuzzStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;
    Cardinal GetFeatures() const override { return jebsfBookmarks | jebsfGroupSettings; }

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        Result->Generate(80, 6);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Artist")}, u"", jebgpfBuiltIn);
    }
    void CreateDefaultPresets() override
    {
        GroupBySettings()->AddItem(DataProvider()->FindField(u"Album"));
        GroupDetails()->AddItem(DataProvider()->FindField(u"Album"), jebgdkFirst);
    }
};

using TFixture = TJEBViewFuzzFixture<TJEBTableViewSubClass, TFuzzStorage>;

void Prepare(TJEBTableViewSubClass* AView, TFuzzStorage* AStorage)
{
    AView->SetKeyField(AStorage->DataProvider()->FindField(u"ID"));
    AView->OptionsSelection()->SetMultiSelect(true);
}

TBytes Saved(TFixture& AFixture)
{
    const std::unique_ptr<TMemoryStream> Stream(AFixture.View->CreateState(true, false));
    return JEBStreamBytes(Stream.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static TFixture Fixture({400, 300}, &Prepare);
    // The first byte picks the mode; each input starts from the same view.
    const bool Grouped = Size > 0 && (Data[0] & 1);
    Fixture.View->SetViewMode(Grouped ? TJEBTableViewMode::tvmGroupDetails : TJEBTableViewMode::tvmDefault);
    // A mode of other fields fetches again.
    Fixture.Settle();
    Fixture.View->SelectNone();
    Fixture.View->SetFocusedNode(Fixture.View->RowNode(0));
    Fixture.View->SetViewport({0, 0});
    Fixture.View->Groups()->ExpandCollapse(true);
    PumpMessages();
    const TBytes Before = Saved(Fixture);
    const TBytes State(Data + (Size > 0 ? 1 : 0), Data + Size);
    const std::unique_ptr<TMemoryStream> Copy(TMemoryStream::Create());
    if (!State.empty()) Copy->WriteBuffer(State);
    Copy->SetPosition(0);
    TJEBTableViewState Parsed;
    const bool Whole = Parsed.Read(Copy.get());
    Fixture.Restore(State);
    const TBytes After = Saved(Fixture);
    if (!Whole && After != Before) std::abort();
    // Selected rows come back in row order, so the first save after a restore may list them in another
    // order than the input; from then on the state is its own fixed point.
    Fixture.Restore(After);
    const TBytes Again = Saved(Fixture);
    Fixture.Restore(Again);
    if (Saved(Fixture) != Again) std::abort();
    return 0;
}
