// Painting a full-screen tree list of 1920 x 1080: 50 visible rows of 5 columns, with check boxes, a
// focused and a selected row; the frame time is the figure (goal: under 8 ms).
//
// Sorting a tree list of 1,000,000 top-level string nodes by two columns (the user locale's comparison,
// the stored index as tie-break, on the thread pool) beside std::stable_sort of the same value pairs with
// the same ICU collator on one thread. The tree list's figure includes rebuilding its rows; a second
// figure sorts with the columns' default, the logical comparison. CPU times are those of all threads.

#include "RTL.Locale.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.UI.TreeList.Sorting.h"
#include "ZOL.UI.TreeList.ViewInfo.h"
#include "ZOL.UI.TreeList.h"

#include <benchmark/benchmark.h>

#include <unicode/ucol.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// Times two sorts over one shared set of generated string pairs, then the painting of a separate
// list of 1,000 nodes. The tree list's sort takes its rows through nodes and Resort, the reference
// sort takes them as a plain vector, and both put their input back in generated order outside the
// timed part of each iteration. The tree list benchmarks install a null backend before creating
// the list and destroy the list before removing that backend.
constexpr Integer SortCount = 1000000;

struct TRowValues
{
    UnicodeString First;
    UnicodeString Second;
};

// Few distinct first values, so that the second column decides often.
const std::vector<TRowValues>& Rows()
{
    // Built on the first call and kept, so both sorts work on the same strings and the generation
    // runs once. The first call must come outside timed code, as it does in both callers.
    static const std::vector<TRowValues> Values = [] {
        std::mt19937 Random(4711);
        std::uniform_int_distribution<int> Length(4, 16), Letter(0, 25), Artist(0, 999);
        std::vector<TRowValues> Result(SortCount);
        for (TRowValues& Row : Result) {
            // One of 1,000 names for 1,000,000 rows, so about 1,000 rows share each first value
            // and are left to the second column.
            Row.First = u"Artist " + IntToStr(Artist(Random));
            // N is drawn once in the initializer; drawing it in the condition would give a new
            // limit at every letter. The result has 4 to 16 letters, the first a capital.
            for (int I = 0, N = Length(Random); I < N; ++I)
                Row.Second += Char((I == 0 ? u'A' : u'a') + Letter(Random));
        }
        return Result;
    }();
    return Values;
}

void BM_TreeList_SortByTwoColumns(benchmark::State& State)
{
    const auto Mode = TZOLTreeListCompareMode(State.range(0));
    SetWindowBackend(std::make_unique<TNullBackend>());
    std::unique_ptr<TZOLTreeList> List(TZOLTreeList::Create(nullptr));
    List->SetBounds(0, 0, 1920, 1080);
    TZOLTreeListSubClass* Engine = List->SubClass();
    Engine->Columns()->Add(u"Artist");
    Engine->Columns()->Add(u"Title");
    std::vector<TZOLTreeListNode*> Original;
    zoUpdating(*Engine, [&] {
        Engine->GetRootNode()->ReserveChildren(SortCount);
        // Original remembers the nodes in creation order, the order that the timed loop restores
        // before each sort.
        for (const TRowValues& Row : Rows())
            Original.push_back(Engine->GetRootNode()->AddChildValues({Row.First, Row.Second}));
    });
    TZOLTreeListNodeList* Children = Engine->GetRootNode()->Children();
    // The order of the two calls sets the priority: column 0 first, column 1 for rows equal in it.
    Engine->GetSortByList()->Add(Engine->Columns()->Items(0));
    Engine->GetSortByList()->Add(Engine->Columns()->Items(1));
    for (Integer I = 0; I < 2; ++I) {
        Engine->Columns()->Items(I)->SetCompareMode(Mode);
        Engine->Columns()->Items(I)->SortDirection = TZOLSortDirection::sdAscending;
    }
    for (auto _ : State) {
        State.PauseTiming();
        // Puts the same node pointers back in creation order with the clock stopped. Without this,
        // every iteration after the first would start from the order the last sort left.
        for (Integer I = 0; I < SortCount; ++I)
            Children->Put(I, Original[size_t(I)]);
        State.ResumeTiming();
        Engine->Resort();
        benchmark::DoNotOptimize(Children->Items(0));
    }
    State.SetItemsProcessed(State.iterations() * Int64(SortCount));
    List.reset();
    SetWindowBackend(nullptr);
}
// Iterations are chosen by wall time, since the CPU time summed over the pool's threads would
// overstate how long a sort takes.
BENCHMARK(BM_TreeList_SortByTwoColumns)
    ->ArgName("mode")
    ->Arg(Integer(TZOLTreeListCompareMode::tlcmString))
    ->Arg(Integer(TZOLTreeListCompareMode::tlcmSmart))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_std_stable_sort_ucol_strcoll(benchmark::State& State)
{
    UErrorCode Status = U_ZERO_ERROR;
    UCollator* Collator = ucol_open(UserLocaleName().c_str(), &Status);
    // Tertiary strength lets case and accents decide between strings whose base letters are the
    // same.
    ucol_setStrength(Collator, UCOL_TERTIARY);
    const auto Compare = [Collator](const UnicodeString& A, const UnicodeString& B) {
        return ucol_strcoll(Collator, A.data(), int(A.size()), B.data(), int(B.size()));
    };
    std::vector<TRowValues> Values;
    for (auto _ : State) {
        State.PauseTiming();
        // Copies the unsorted rows over the last result, untimed.
        Values = Rows();
        State.ResumeTiming();
        // The second strings are compared only when the first are equal: {Artist 7, Beta} against
        // {Artist 7, Alpha} yields false, so Alpha goes first. Two fully equal rows yield false
        // both ways, as a strict ordering requires, and the stable sort keeps their order.
        std::stable_sort(Values.begin(), Values.end(), [&](const TRowValues& A, const TRowValues& B) {
            const UCollationResult Result = Compare(A.First, B.First);
            return Result != UCOL_EQUAL ? Result == UCOL_LESS : Compare(A.Second, B.Second) == UCOL_LESS;
        });
        benchmark::DoNotOptimize(Values.data());
    }
    State.SetItemsProcessed(State.iterations() * Int64(SortCount));
    ucol_close(Collator);
}
BENCHMARK(BM_std_stable_sort_ucol_strcoll)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_TreeList_PaintFullScreenFrame(benchmark::State& State)
{
    SetWindowBackend(std::make_unique<TNullBackend>());
    TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
    std::unique_ptr<TZOLTreeList> List(TZOLTreeList::Create(nullptr));
    List->SetBounds(0, 0, 1920, 1080);
    TZOLTreeListSubClass* Engine = List->SubClass();
    zoUpdating(*Engine, [&] {
        // Five columns of 380 make 1,900 pixels, so all of them fit in the width of 1,920.
        for (const char16_t* Caption : {u"Title", u"Artist", u"Album", u"Length", u"Path"})
            List->Columns()->Add(Caption)->SetWidth(380);
        List->OptionsView()->SetCheckBoxes(true);
        List->OptionsView()->Nodes()->SetHeight(20);
        for (Integer I = 0; I < 1000; ++I) {
            const UnicodeString N = IntToStr(I);
            TZOLTreeListNode* Node =
                List->RootNode()->AddChildValues({u"Title " + N, u"Artist " + N, u"Album of the year " + N,
                                                  u"3:" + N, u"/music/library/" + N + u".flac"});
            // Checks nodes 0, 3, 6 up to 999, 334 of the 1,000, so both check box states are
            // painted.
            if (I % 3 == 0) Node->SetChecked(true);
        }
    });
    Engine->SetFocusedObject(List->RootNode()->GetChild(5));
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(1920, 1080));
    Integer Rows = 0;
    for (auto _ : State) {
        Engine->Draw(Dib->GetCanvas());
        // Both ends are inclusive, hence the 1: rows 0 to 49 count as 50.
        Rows =
            Engine->Content()->RowCells()->LastVisible() - Engine->Content()->RowCells()->FirstVisible() + 1;
    }
    State.counters["rows painted"] = double(Rows);
    List.reset();
    SetWindowBackend(nullptr);
}
BENCHMARK(BM_TreeList_PaintFullScreenFrame)->Unit(benchmark::kMillisecond);

} // namespace
