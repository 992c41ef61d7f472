// A grouping-tree view's saved state from outside (the state file and the bookmarks), restored into a
// view of a small library on the null window backend: nothing raises and nothing crashes, a state that
// does not read whole changes nothing, and what restored saves and restores to the same bytes.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/JEB.UI.Views.GroupingTree.State_fuzz \
//     -max_total_time=60 \
//     fuzz/corpus/JEB.UI.Views.GroupingTree.State

#include "JEB.UI.Views.GroupingTree.h"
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
    Cardinal GetFeatures() const override { return jebsfBookmarks | jebsfPresetOnDemand; }

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        Result->Generate(60, 12);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Artist"), DataProvider()->FindField(u"Album")},
                                           u"", jebgpfBuiltIn);
    }
};

using TFixture = TJEBViewFuzzFixture<TJEBGroupingTreeViewSubClass, TFuzzStorage>;

TBytes Saved(TFixture& AFixture)
{
    AFixture.View->SaveStateToBookmarks();
    return JEBStreamBytes(AFixture.Controller->Bookmarks()->Find(AFixture.View->ClassName()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static TFixture Fixture({240, 320});
    // Each input starts from the same view: no search, everything collapsed, the first row focused.
    Fixture.View->SetSearchText(u"");
    Fixture.View->GetRootNode()->ExpandCollapseChildren(false, true);
    PumpMessages();
    const TBytes Before = Saved(Fixture);
    TJEBViewStateReader Reader({Data, Size});
    TJEBGroupingTreeViewState State;
    const bool Whole = State.Read(Reader);
    Fixture.Restore(TBytes(Data, Data + Size));
    const TBytes After = Saved(Fixture);
    if (!Whole && After != Before) std::abort();
    // A state the view wrote itself restores to itself.
    Fixture.Restore(After);
    if (Saved(Fixture) != After) std::abort();
    return 0;
}
