// A tree list of 1,000,000 nodes on ten levels (four children per node, breadth first, the tenth level
// cut at the total): expanding every node, flattening the expanded tree into rows, a key press that moves
// the focus to the end and back, collapsing, and filtering by a typed text. The goals: flattening
// 1,000,000 visible nodes under 200 ms, and a key press answered under 1 ms once the rows exist.
// Besides, building and freeing a tree of 100,000 nodes (1,000 parents of 99 children, three texts each),
// with their values in one update, node by node and value by value outside an update and inside one,
// beside a std::vector of the same records (goal: at least half its speed).

#include "CompoundControlMockHost.h"

#include "ZOL.UI.TreeList.h"

#include "UI.Input.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr Integer NodeCount = 1000000;

struct TFixture
{
    TFixture()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        Host = TMockHost::Create();
        Engine = TZOLTreeListSubClass::Create(Host);
        Engine->Calculate(Rect(0, 0, 1920, 1080));
        zoUpdating(*Engine, [&] {
            std::vector<TZOLTreeListNode*> Level{Engine->GetRootNode()};
            Integer Count = 0;
            for (Integer Depth = 0; Depth < 10 && Count < NodeCount; ++Depth) {
                std::vector<TZOLTreeListNode*> Next;
                for (TZOLTreeListNode* Parent : Level)
                    for (Integer I = 0; I < 4 && Count < NodeCount; ++I, ++Count)
                        Next.push_back(Parent->AddChildValues({u"Node " + IntToStr(Count)}));
                Level = std::move(Next);
            }
        });
    }
    ~TFixture()
    {
        delete Engine;
        delete Host;
    }
    void ExpandAll(bool AValue)
    {
        zoUpdating(*Engine, [&] { Engine->GetRootNode()->ExpandCollapseChildren(AValue, true); });
    }

    TMockHost* Host;
    TZOLTreeListSubClass* Engine;
};

TFixture& Fixture()
{
    static TFixture* Instance = new TFixture;
    return *Instance;
}

void BM_ExpandAll(benchmark::State& State)
{
    TFixture& F = Fixture();
    for (auto _ : State) {
        State.PauseTiming();
        F.ExpandAll(false);
        State.ResumeTiming();
        F.ExpandAll(true);
    }
    State.counters["rows"] = double(F.Engine->Rows().size());
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond);

void BM_Flatten(benchmark::State& State)
{
    TFixture& F = Fixture();
    F.ExpandAll(true);
    for (auto _ : State)
        F.Engine->Changed(cccnStruct);
    State.counters["rows"] = double(F.Engine->Rows().size());
}
BENCHMARK(BM_Flatten)->Unit(benchmark::kMillisecond);

void BM_KeyEndAndHome(benchmark::State& State)
{
    TFixture& F = Fixture();
    F.ExpandAll(true);
    F.Engine->SetFocusedObject(F.Engine->Rows().front().Object);
    for (auto _ : State) {
        Word Key = VK_END;
        F.Engine->KeyDown(Key, {});
        Key = VK_HOME;
        F.Engine->KeyDown(Key, {});
    }
    State.counters["keys"] = benchmark::Counter(2 * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeyEndAndHome)->Unit(benchmark::kMicrosecond);

void BM_KeyDown(benchmark::State& State)
{
    TFixture& F = Fixture();
    F.ExpandAll(true);
    F.Engine->SetFocusedObject(F.Engine->Rows()[F.Engine->Rows().size() / 2].Object);
    for (auto _ : State) {
        Word Key = VK_DOWN;
        F.Engine->KeyDown(Key, {});
    }
}
BENCHMARK(BM_KeyDown)->Unit(benchmark::kMicrosecond);

void BM_CollapseAll(benchmark::State& State)
{
    TFixture& F = Fixture();
    for (auto _ : State) {
        State.PauseTiming();
        F.ExpandAll(true);
        State.ResumeTiming();
        F.ExpandAll(false);
    }
    State.counters["rows"] = double(F.Engine->Rows().size());
}
BENCHMARK(BM_CollapseAll)->Unit(benchmark::kMillisecond);

void BM_FilterByText(benchmark::State& State)
{
    TFixture& F = Fixture();
    F.ExpandAll(true);
    F.Engine->OptionsBehavior()->SetIncSearchMode(TZOLIncrementalSearchMode::ismFilter);
    F.Engine->OptionsBehavior()->SetIncSearchColumnIndex(0);
    for (auto _ : State) {
        F.Engine->IncSearch()->SetText(u"99999");
        State.PauseTiming();
        State.counters["rows"] = double(F.Engine->Rows().size());
        F.Engine->IncSearch()->Cancel();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_FilterByText)->Unit(benchmark::kMillisecond);

constexpr Integer BuildParents = 1000;
constexpr Integer BuildChildren = 99;

UnicodeString BuildText(const char16_t* APrefix, Integer AIndex)
{
    return APrefix + IntToStr(AIndex);
}

void BM_BuildNodes(benchmark::State& State)
{
    SetWindowBackend(std::make_unique<TNullBackend>());
    const std::unique_ptr<TMockHost> Host(TMockHost::Create());
    for (auto _ : State) {
        const std::unique_ptr<TZOLTreeListSubClass> Engine(TZOLTreeListSubClass::Create(Host.get()));
        zoUpdating(*Engine, [&] {
            Integer Count = 0;
            for (Integer P = 0; P < BuildParents; ++P) {
                TZOLTreeListNode* Parent = Engine->GetRootNode()->AddChildValues(
                    {BuildText(u"Node ", Count), BuildText(u"Artist ", Count % 97), BuildText(u"Album ", Count % 89)});
                ++Count;
                for (Integer C = 0; C < BuildChildren; ++C, ++Count)
                    Parent->AddChildValues({BuildText(u"Node ", Count), BuildText(u"Artist ", Count % 97),
                                            BuildText(u"Album ", Count % 89)});
            }
        });
    }
    State.SetItemsProcessed(State.iterations() * BuildParents * (BuildChildren + 1));
}
BENCHMARK(BM_BuildNodes)->Unit(benchmark::kMillisecond);

// The same tree made node by node as a caller without a batch does: each node added and given its
// values one at a time, outside an update (update:0) or inside one (update:1).
void BM_BuildNodes_OneByOne(benchmark::State& State)
{
    SetWindowBackend(std::make_unique<TNullBackend>());
    const std::unique_ptr<TMockHost> Host(TMockHost::Create());
    for (auto _ : State) {
        const std::unique_ptr<TZOLTreeListSubClass> Engine(TZOLTreeListSubClass::Create(Host.get()));
        if (State.range(0)) Engine->BeginUpdate();
        Integer Count = 0;
        const auto Add = [&](TZOLTreeListNode* AParent) {
            TZOLTreeListNode* Node = AParent->AddChild();
            Node->AddValue(BuildText(u"Node ", Count));
            Node->AddValue(BuildText(u"Artist ", Count % 97));
            Node->AddValue(BuildText(u"Album ", Count % 89));
            ++Count;
            return Node;
        };
        for (Integer P = 0; P < BuildParents; ++P) {
            TZOLTreeListNode* Parent = Add(Engine->GetRootNode());
            for (Integer C = 0; C < BuildChildren; ++C)
                Add(Parent);
        }
        if (State.range(0)) Engine->EndUpdate();
        benchmark::DoNotOptimize(Engine->Rows().size());
    }
    State.SetItemsProcessed(State.iterations() * BuildParents * (BuildChildren + 1));
}
BENCHMARK(BM_BuildNodes_OneByOne)->ArgName("update")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct TBuildRecord
{
    Integer Parent;
    std::vector<UnicodeString> Values;
};

void BM_BuildRecords_StdVector(benchmark::State& State)
{
    for (auto _ : State) {
        std::vector<TBuildRecord> Records;
        Integer Count = 0;
        for (Integer P = 0; P < BuildParents; ++P) {
            const Integer Parent = Integer(Records.size());
            Records.push_back({-1, {BuildText(u"Node ", Count), BuildText(u"Artist ", Count % 97),
                                    BuildText(u"Album ", Count % 89)}});
            ++Count;
            for (Integer C = 0; C < BuildChildren; ++C, ++Count)
                Records.push_back({Parent, {BuildText(u"Node ", Count), BuildText(u"Artist ", Count % 97),
                                            BuildText(u"Album ", Count % 89)}});
        }
        benchmark::DoNotOptimize(Records.data());
    }
    State.SetItemsProcessed(State.iterations() * BuildParents * (BuildChildren + 1));
}
BENCHMARK(BM_BuildRecords_StdVector)->Unit(benchmark::kMillisecond);

} // namespace
