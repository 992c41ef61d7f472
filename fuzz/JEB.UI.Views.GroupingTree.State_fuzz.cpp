// A grouping-tree view's saved state from outside (the state file and the bookmarks), restored into a
// view of a small library on the null window backend: nothing raises and nothing crashes, a state that
// does not read whole changes nothing, and what restored saves and restores to the same bytes.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/JEB.UI.Views.GroupingTree.State_fuzz \
//     -max_total_time=60 \
//     fuzz/corpus/JEB.UI.Views.GroupingTree.State

#include "JEB.UI.Views.GroupingTree.h"
#include "JEBTestProvider.h"
#include "TestLoop.h"

#include "ZOL.UI.Controls.TreeList.h"

#include "UI.Forms.h"
#include "UI.NullBackend.h"
#include "UI.Timers.h"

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

class TFuzzView final : public TZOLCustomTreeList
{
    RTL_CLASS_INLINE(TFuzzView, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

protected:
    TZOLCompoundControlSubClass* CreateSubClass() override { return TJEBGroupingTreeViewSubClass::Create(this); }
};

struct TFixture
{
    TFixture()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        Form = TForm::Create(nullptr);
        Form->SetBounds(0, 0, 240, 320);
        auto* Host = TFuzzView::Create(Form);
        Host->SetBoundsRect(Rect(0, 0, 240, 320));
        Host->SetParent(Form);
        Form->Show();
        View = static_cast<TJEBGroupingTreeViewSubClass*>(Host->SubClass());
        Storage = TFuzzStorage::Create(nullptr);
        Controller = TJEBDataController::Create(Storage);
        View->SetDataController(Controller);
        Controller->Refresh();
        if (!PumpUntil([&] { return !Controller->IsFetchingGroupingTree() && !Controller->IsFetchingData(); }))
            std::abort();
        PumpMessages();
    }

    // Before the platform's static handle table goes at exit, which the form's canvases use.
    ~TFixture()
    {
        delete Form;
        delete Controller;
        delete Storage;
    }

    TForm* Form;
    TJEBGroupingTreeViewSubClass* View;
    TFuzzStorage* Storage;
    TJEBDataController* Controller;
};

TBytes Bytes(TMemoryStream* AStream)
{
    TBytes Result(static_cast<size_t>(AStream->GetSize()));
    AStream->SetPosition(0);
    if (!Result.empty()) AStream->ReadBuffer(Result.data(), Int64(Result.size()));
    return Result;
}

void Restore(TFixture& AFixture, const TBytes& AState)
{
    TMemoryStream* Stream = TMemoryStream::Create();
    if (!AState.empty()) Stream->WriteBuffer(AState);
    AFixture.Controller->Bookmarks()->Add(AFixture.View->ClassName(), Stream);
    AFixture.View->RestoreStateFromBookmarks();
    PumpMessages();
}

TBytes Saved(TFixture& AFixture)
{
    AFixture.View->SaveStateToBookmarks();
    return Bytes(AFixture.Controller->Bookmarks()->Find(AFixture.View->ClassName()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static TFixture Fixture;
    // Each input starts from the same view: no search, everything collapsed, the first row focused.
    Fixture.View->SetSearchText(u"");
    Fixture.View->GetRootNode()->ExpandCollapseChildren(false, true);
    PumpMessages();
    const TBytes Before = Saved(Fixture);
    TJEBViewStateReader Reader({Data, Size});
    TJEBGroupingTreeViewState State;
    const bool Whole = State.Read(Reader);
    Restore(Fixture, TBytes(Data, Data + Size));
    const TBytes After = Saved(Fixture);
    if (!Whole && After != Before) std::abort();
    // A state the view wrote itself restores to itself.
    Restore(Fixture, After);
    if (Saved(Fixture) != After) std::abort();
    return 0;
}
