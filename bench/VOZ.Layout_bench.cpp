// Layout trees of about 2,000 items six levels deep with mixed alignments: a window resize, which places
// every item again from the cached constraints (ConstraintsComputed counts any that are computed), and a
// structure change (an item moved to another parent), after which the constraints along the changed
// paths are computed again.

#include "VOZ.Layout.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using enum TVOZLayoutAlignment;

constexpr Integer FanOut[] = {6, 4, 4, 3, 2, 2};
constexpr TVOZLayoutAlignment Alignments[] = {laTop, laLeft, laClient, laBottom, laRight, laClient};

void Grow(TVOZLayoutCustomItem* AParent, size_t ALevel, Integer& ACount)
{
    if (ALevel == std::size(FanOut)) return;
    for (Integer I = 0; I < FanOut[ALevel]; ++I) {
        TVOZLayoutItem* Item = TVOZLayoutItem::Create();
        Item->SetAlignment(Alignments[(ALevel + size_t(I)) % std::size(Alignments)]);
        Item->SizeMinimal()->SetValue({2 + I, 1 + I});
        Item->AlignmentMargins()->SetValue({1, 0, 1, 0});
        Item->SetParent(AParent);
        ++ACount;
        Grow(Item, ALevel + 1, ACount);
    }
}

std::unique_ptr<TVOZLayout> MakeTree(Integer& ACount)
{
    std::unique_ptr<TVOZLayout> Root(TVOZLayout::Create());
    Grow(Root.get(), 0, ACount);
    Root->SetBounds({0, 0, 1600, 1200});
    return Root;
}

void BM_Resize(benchmark::State& State)
{
    Integer Count = 0;
    const auto Root = MakeTree(Count);
    const Int64 Before = TVOZLayoutCustomItem::ConstraintCalculations;
    bool Wide = false;
    for (auto _ : State) {
        Wide = !Wide;
        Root->SetBounds({0, 0, Wide ? 1700 : 1600, Wide ? 1250 : 1200});
    }
    State.counters["Items"] = Count;
    State.counters["ConstraintsComputed"] = double(TVOZLayoutCustomItem::ConstraintCalculations - Before);
}
BENCHMARK(BM_Resize)->Unit(benchmark::kMicrosecond);

void BM_StructureChange(benchmark::State& State)
{
    Integer Count = 0;
    const auto Root = MakeTree(Count);
    TVOZLayoutCustomItem* Moved = Root->GetItem(0)->GetItem(0);
    TVOZLayoutCustomItem* Parents[] = {Root->GetItem(1), Root->GetItem(0)};
    Integer Turn = 0;
    for (auto _ : State) {
        Moved->SetParent(Parents[Turn++ % 2]);
        Root->SetBounds({0, 0, 1600, 1200});
    }
    State.counters["Items"] = Count;
}
BENCHMARK(BM_StructureChange)->Unit(benchmark::kMicrosecond);

} // namespace
