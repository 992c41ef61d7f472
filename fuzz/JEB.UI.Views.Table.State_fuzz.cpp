// A table view's saved state from outside (the bookmarks and the state file), restored into a view of a
// small library on the null window backend, in the flat and the group-details modes: nothing raises and
// nothing crashes, a state that does not read whole changes nothing, and a state the view saved restores
// to the same bytes.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/JEB.UI.Views.Table.State_fuzz \
//     -max_total_time=60 fuzz/corpus/JEB.UI.Views.Table.State

#include "JEB.UI.Views.Table.h"
#include "JEBTestProvider.h"
#include "TestLoop.h"

#include "ZOL.UI.Controls.TreeList.h"

#include "UI.Forms.h"
#include "UI.NullBackend.h"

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

class TFuzzView final : public TZOLCustomTreeList
{
    RTL_CLASS_INLINE(TFuzzView, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

protected:
    TZOLCompoundControlSubClass* CreateSubClass() override { return TJEBTableViewSubClass::Create(this); }
};

struct TFixture
{
    TFixture()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        Form = TForm::Create(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        auto* Host = TFuzzView::Create(Form);
        Host->SetBoundsRect(Rect(0, 0, 400, 300));
        Host->SetParent(Form);
        Form->Show();
        View = static_cast<TJEBTableViewSubClass*>(Host->SubClass());
        Storage = TFuzzStorage::Create(nullptr);
        View->SetKeyField(Storage->DataProvider()->FindField(u"ID"));
        View->OptionsSelection()->SetMultiSelect(true);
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
    TJEBTableViewSubClass* View;
    TFuzzStorage* Storage;
    TJEBDataController* Controller;
};

TBytes Saved(TFixture& AFixture)
{
    const std::unique_ptr<TMemoryStream> Stream(AFixture.View->CreateState(true, false));
    TBytes Result(static_cast<size_t>(Stream->GetSize()));
    Stream->SetPosition(0);
    if (!Result.empty()) Stream->ReadBuffer(Result.data(), Int64(Result.size()));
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static TFixture Fixture;
    // The first byte picks the mode; each input starts from the same view.
    const bool Grouped = Size > 0 && (Data[0] & 1);
    Fixture.View->SetViewMode(Grouped ? TJEBTableViewMode::tvmGroupDetails : TJEBTableViewMode::tvmDefault);
    // A mode of other fields fetches again.
    TJEBDataController* Controller = Fixture.Controller;
    if (!PumpUntil([&] { return !Controller->IsFetchingData(); })) std::abort();
    Fixture.View->SelectNone();
    Fixture.View->SetFocusedNode(Fixture.View->RowNode(0));
    Fixture.View->SetViewport({0, 0});
    Fixture.View->Groups()->ExpandCollapse(true);
    PumpMessages();
    const TBytes Before = Saved(Fixture);
    const TBytes State(Data + (Size > 0 ? 1 : 0), Data + Size);
    TMemoryStream* Copy = TMemoryStream::Create();
    if (!State.empty()) Copy->WriteBuffer(State);
    Copy->SetPosition(0);
    TJEBTableViewState Parsed;
    const bool Whole = Parsed.Read(Copy);
    delete Copy;
    Restore(Fixture, State);
    const TBytes After = Saved(Fixture);
    if (!Whole && After != Before) std::abort();
    // Selected rows come back in row order, so the first save after a restore may list them in another
    // order than the input; from then on the state is its own fixed point.
    Restore(Fixture, After);
    const TBytes Again = Saved(Fixture);
    Restore(Fixture, Again);
    if (Saved(Fixture) != Again) std::abort();
    return 0;
}
