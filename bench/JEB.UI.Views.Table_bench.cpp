// The table view over 100,000 generated tracks in the flat mode: all rows handed over (FetchDataRows of
// the whole result table) and the first paint of a 1200 x 800 view, then the same after a focus and a
// selection, so that the state is saved and restored around the refetch; beside a bare tree list filled
// with the same cell texts and painted the same way. Goals: under 150 ms and 200 ms, at most 1.3 times
// the bare list.
// The album-thumbnails mode over 2,000 albums of 20,000 tracks: the grid laid out again (a thumbnail
// size change) and one screen of 1200 x 800 at 96 DPI painted. Goals: under 20 ms and 8 ms.

#include "JEB.UI.Views.Table.AlbumThumbnails.h"
#include "JEBTestProvider.h"
#include "TestLoop.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Styles.h"

#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Measures filling and painting the table view, a bare tree list as its yardstick, and the
// album-thumbnails grid. The two fixtures put a TJEBTableViewSubClass into a TBenchView under a
// null window backend, connect it to a controller, wait until the data has loaded and offer a
// bitmap to paint on. The flat benchmarks then repopulate and draw, or copy the view's texts into
// a plain list. The thumbnails benchmarks change the thumbnail size or draw again. Setup and
// message pumping stay outside the timed parts.
constexpr Integer TrackCount = 100000;

class TBenchStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TBenchStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        Result->Generate(TrackCount, 50);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Artist")}, u"", jebgpfBuiltIn);
    }
    void CreateDefaultPresets() override
    {
        for (UnicodeStringView Name : {u"Artist", u"Album", u"Title", u"Year", u"Duration"})
            TableViewPresets()->Default()->Fields()->Add(DataProvider()->FindField(Name));
    }
};

class TBenchView final : public TZOLCustomTreeList
{
    RTL_CLASS_INLINE(TBenchView, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

protected:
    // Puts the table view's engine into an otherwise plain tree list control. The fixtures'
    // static_cast of SubClass() relies on exactly this type being created here.
    TZOLCompoundControlSubClass* CreateSubClass() override { return TJEBTableViewSubClass::Create(this); }
};

struct TFixture
{
    TFixture()
    {
        // The backend has to be in place before the control is created, and the destructor removes
        // it only after the control is gone.
        SetWindowBackend(std::make_unique<TNullBackend>());
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Host.reset(TBenchView::Create(nullptr));
        Host->SetBounds(0, 0, 1200, 800);
        View = static_cast<TJEBTableViewSubClass*>(Host->SubClass());
        View->SetKeyField(Storage->DataProvider()->FindField(u"ID"));
        View->OptionsSelection()->SetMultiSelect(true);
        // Connected before Refresh, so that the view is already attached when the first data
        // arrives.
        View->SetDataController(Controller.get());
        Controller->Refresh();
        PumpUntil([&] { return !Controller->IsFetchingGroupingTree() && !Controller->IsFetchingData(); }, 120000);
        // Works off messages still queued after the fetch, so that they don't run inside the first
        // measurement.
        PumpMessages();
    }
    ~TFixture()
    {
        // The view goes before the controller it is connected to, and both before the backend is
        // taken away. Left to the members' own destruction, Host would outlive the backend,
        // because members are destroyed after this body has run.
        Host.reset();
        Controller.reset();
        SetWindowBackend(nullptr);
    }

    std::unique_ptr<TBenchStorage> Storage{TBenchStorage::Create(nullptr)};
    std::unique_ptr<TJEBDataController> Controller{TJEBDataController::Create(Storage.get())};
    std::unique_ptr<TBenchView> Host;
    TJEBTableViewSubClass* View = nullptr;
    std::unique_ptr<TZOLDib> Dib{TZOLDib::Create(1200, 800)};
};

void BM_TableView_AllRowsAndFirstPaint(benchmark::State& State)
{
    TFixture F;
    const bool WithState = State.range(0) != 0;
    for (auto _ : State) {
        State.PauseTiming();
        // Drops what is kept under the view's class name, so that an iteration doesn't start with
        // state left by the one before.
        F.Controller->Bookmarks()->Remove(F.View->ClassName());
        if (WithState) {
            // With 100,000 tracks the focus goes to row 50,000, and the loop below selects the 19
            // rows from 50,001 to 50,019.
            F.View->SetFocusedNode(F.View->RowNode(TrackCount / 2));
            for (Integer I = 1; I < 20; ++I)
                F.View->SelectObject(F.View->RowNode(TrackCount / 2 + I), tlsaSelect, true);
        }
        PumpMessages();
        State.ResumeTiming();
        // Only the refill and the paint are timed. The state was prepared, and its messages were
        // pumped, while the timer stood still.
        F.View->FetchDataHelper()->Repopulate();
        F.View->Draw(F.Dib->GetCanvas());
    }
    State.counters["rows"] = double(F.View->GetRootNode()->GetChildrenCount());
}
BENCHMARK(BM_TableView_AllRowsAndFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same cell texts in a bare tree list: filled and painted.
void BM_TreeList_SameTextsAndFirstPaint(benchmark::State& State)
{
    TFixture F;
    std::vector<std::vector<UnicodeString>> Texts;
    Texts.reserve(TrackCount);
    TJEBTableViewColumns* Columns = F.View->TableColumns();
    // Indexes of the visible columns. The bare list receives them packed: if 0 and 2 were shown,
    // their texts would become its values 0 and 1.
    std::vector<Integer> Shown;
    for (Integer I = 0; I < Columns->Count(); ++I)
        if (Columns->Items(I)->Visible()) Shown.push_back(I);
    // The texts are copied out before the timed loop, so the bare list pays for adding and
    // painting them but not for reading them from the table view.
    for (Integer Row = 0; Row < F.View->GetRootNode()->GetChildrenCount(); ++Row) {
        std::vector<UnicodeString>& Line = Texts.emplace_back();
        for (const Integer I : Shown)
            Line.push_back(F.View->RowNode(Row)->GetValue(I));
    }
    // Declared after F, so it is destroyed first, while the fixture's null backend is still
    // installed.
    std::unique_ptr<TZOLTreeList> List(TZOLTreeList::Create(nullptr));
    List->SetBounds(0, 0, 1200, 800);
    TZOLTreeListSubClass* Engine = List->SubClass();
    for (const Integer I : Shown)
        List->Columns()->Add(Columns->Items(I)->Caption());
    for (auto _ : State) {
        State.PauseTiming();
        // Emptying the list is left out of the time, so each iteration measures a fill from
        // nothing.
        Engine->DeleteAll();
        State.ResumeTiming();
        // The whole fill runs inside one update of the engine, and the paint follows only when
        // that update has ended.
        zoUpdating(*Engine, [&] {
            TZOLTreeListNode* Root = List->RootNode();
            Root->ReserveChildren(Integer(Texts.size()));
            for (const std::vector<UnicodeString>& Line : Texts) {
                TZOLTreeListNode* Node = Root->AddChild();
                Node->SetValuesCapacity(Integer(Line.size()));
                for (const UnicodeString& Text : Line)
                    Node->AddValue(Text);
            }
        });
        Engine->Draw(F.Dib->GetCanvas());
    }
    State.counters["rows"] = double(Texts.size());
}
BENCHMARK(BM_TreeList_SameTextsAndFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2,000 albums of ten tracks on average, grouped by album, each cell with two details lines.
class TAlbumsStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TAlbumsStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;

    [[nodiscard]] Cardinal GetFeatures() const override { return jebsfAlbumModes; }

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        // 20,000 tracks by 200 artists are about 100 tracks each, which at ten tracks an album
        // makes about ten albums an artist.
        Result->Generate(20000, 200);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Artist")}, u"", jebgpfBuiltIn);
    }
    void CreateDefaultPresets() override
    {
        // Album is the grouping field and also a details line, so it is left out of the table
        // fields below.
        GroupBySettings()->AddItem(DataProvider()->FindField(u"Album"));
        GroupDetails()->AddItem(DataProvider()->FindField(u"Album"), jebgdkFirst);
        GroupDetails()->AddItem(DataProvider()->FindField(u"Artist"), jebgdkFirst);
        for (UnicodeStringView Name : {u"Title", u"Year", u"Duration"})
            TableViewPresets()->Default()->Fields()->Add(DataProvider()->FindField(Name));
    }
};

struct TThumbnailsFixture
{
    TThumbnailsFixture()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Host.reset(TBenchView::Create(nullptr));
        Host->SetBounds(0, 0, 1200, 800);
        View = static_cast<TJEBTableViewSubClass*>(Host->SubClass());
        View->SetKeyField(Storage->DataProvider()->FindField(u"ID"));
        View->SetDataController(Controller.get());
        Controller->Refresh();
        PumpUntil([&] { return !Controller->IsFetchingGroupingTree() && !Controller->IsFetchingData(); }, 120000);
        // The mode is switched only after the first load, and the second wait covers a fetch that
        // the switch may start.
        View->SetViewMode(TJEBTableViewMode::tvmAlbumThumbnails);
        PumpUntil([&] { return !Controller->IsFetchingData(); }, 120000);
        PumpMessages();
    }
    ~TThumbnailsFixture()
    {
        Host.reset();
        Controller.reset();
        SetWindowBackend(nullptr);
    }

    std::unique_ptr<TAlbumsStorage> Storage{TAlbumsStorage::Create(nullptr)};
    std::unique_ptr<TJEBDataController> Controller{TJEBDataController::Create(Storage.get())};
    std::unique_ptr<TBenchView> Host;
    TJEBTableViewSubClass* View = nullptr;
    std::unique_ptr<TZOLDib> Dib{TZOLDib::Create(1200, 800)};
};

// Arg 1: every album expanded, its rows in the grid too.
void BM_TableView_ThumbnailsLayout(benchmark::State& State)
{
    TThumbnailsFixture F;
    // Expanding happens once, before the loop, so the time covers only layouts of groups that are
    // already open.
    if (State.range(0) != 0) F.View->Groups()->ExpandCollapse(true);
    Integer Size = 100;
    for (auto _ : State) {
        // The sizes run 101, 100, 101 and so on, so no iteration passes the size that the one
        // before it set.
        Size = Size == 100 ? 101 : 100;
        F.View->SetThumbnailSize(Size);
    }
    // The cast gives null if the view shows another kind of content. The entries and cell counters
    // then read 0, which tells that the grid wasn't what was measured.
    auto* Grid = dynamic_cast<TJEBTableViewAlbumThumbnailsContentViewInfo*>(F.View->Content());
    State.counters["albums"] = double(F.View->Groups()->Count());
    State.counters["entries"] = Grid ? double(Grid->RowCells()->Count()) : 0;
    State.counters["cell"] = Grid ? double(Grid->CellSize().cx) : 0;
}
BENCHMARK(BM_TableView_ThumbnailsLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableView_ThumbnailsPaint(benchmark::State& State)
{
    TThumbnailsFixture F;
    // One paint before the loop takes the work that only a first paint does, so the loop times
    // repeated paints of an unchanged view.
    F.View->Draw(F.Dib->GetCanvas());
    for (auto _ : State)
        F.View->Draw(F.Dib->GetCanvas());
    State.counters["rows"] = double(F.View->GetRootNode()->GetChildrenCount());
}
BENCHMARK(BM_TableView_ThumbnailsPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
