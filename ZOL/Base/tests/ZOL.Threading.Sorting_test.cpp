#include "ZOL.Threading.Sorting.h"

#include "RTL.Threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <set>

namespace {

// Orders pointer items by their value and records the threads it ran on.
class TValueComparer final : public TImplements<TInterfacedObject, IComparer<void*>>
{
    RTL_CLASS_INLINE(TValueComparer, TInterfacedObject)
public:
    Integer Compare(void* const& A, void* const& B) override
    {
        {
            const std::lock_guard<std::mutex> Guard(FLock);
            FThreads.insert(GetCurrentThreadId());
            if (++FCalls == FFailAt) throw EListError(UnicodeString(u"compare failed"));
        }
        const NativeInt X = NativeInt(A), Y = NativeInt(B);
        return X < Y ? -1 : X > Y ? 1 : 0;
    }

    [[nodiscard]] bool OnlyOn(TThreadID AThread) const { return FThreads == std::set<TThreadID>{AThread}; }
    void FailAt(Integer ACall) { FFailAt = ACall; }
    [[nodiscard]] Integer Calls() const { return FCalls; }

private:
    std::mutex FLock;
    std::set<TThreadID> FThreads;
    Integer FCalls = 0;
    Integer FFailAt = -1;
};

std::vector<void*> RandomItems(Integer ACount, unsigned ASeed)
{
    std::mt19937 Random(ASeed);
    std::vector<void*> Items(size_t(ACount), nullptr);
    for (void*& Item : Items)
        Item = reinterpret_cast<void*>(NativeInt(Random() % 1000));
    return Items;
}

} // namespace

TEST(ZOLSorting, ChunkCountsAndBounds)
{
    for (const auto& [Processors, Chunks] : {std::pair{1, 1}, {2, 8}, {3, 8}, {4, 16}, {64, 16}})
        EXPECT_EQ(TZOLCustomMultithreadedSorter::GetChunkCount(Processors), Chunks) << Processors;

    struct TCase
    {
        Integer Count, Chunks, LongChunks, LongSize, ShortSize;
    };
    for (const TCase& Case :
         {TCase{1000, 8, 8, 125, 125}, TCase{1000, 16, 8, 63, 62}, TCase{101, 16, 5, 7, 6}}) {
        Integer Next = 0;
        for (Integer I = 0; I < Case.Chunks; ++I) {
            Integer First, Last;
            TZOLCustomMultithreadedSorter::GetChunkBounds(Case.Count, Case.Chunks, I, First, Last);
            EXPECT_EQ(First, Next);
            EXPECT_EQ(Last - First + 1, I < Case.LongChunks ? Case.LongSize : Case.ShortSize);
            Next = Last + 1;
        }
        EXPECT_EQ(Next, Case.Count);
    }

    EXPECT_FALSE(TZOLCustomMultithreadedSorter::IsParallel(true, 16, 100));
    EXPECT_TRUE(TZOLCustomMultithreadedSorter::IsParallel(true, 16, 101));
    EXPECT_FALSE(TZOLCustomMultithreadedSorter::IsParallel(true, 1, 5000));
    EXPECT_FALSE(TZOLCustomMultithreadedSorter::IsParallel(false, 16, 5000));
    EXPECT_FALSE(TZOLCustomMultithreadedSorter::IsParallel(true, 16, 16));
}

TEST(ZOLSorting, SortsPointerItemsInEveryMode)
{
    for (const Integer Count : {0, 1, 2, 3, 100, 101, 1000, 10000}) {
        for (const bool Multithreaded : {false, true}) {
            std::vector<void*> Items = RandomItems(Count, unsigned(Count));
            std::vector<void*> Expected = Items;
            std::sort(Expected.begin(), Expected.end());
            TInterfacePtr<TValueComparer> Comparer(TValueComparer::Create());
            TZOLMultithreadedListSorter::Sort(Items.data(), Count, Comparer.get(), Multithreaded);
            EXPECT_EQ(Items, Expected) << Count << " " << Multithreaded;
        }
    }
}

TEST(ZOLSorting, SortsAPlatformList)
{
    std::unique_ptr<TList> List(TList::Create());
    for (void* Item : RandomItems(500, 7))
        List->Add(Item);
    TInterfacePtr<TValueComparer> Comparer(TValueComparer::Create());
    TZOLMultithreadedListSorter::Sort(List.get(), Comparer.get(), true);
    EXPECT_TRUE(std::is_sorted(List->List(), List->List() + List->Count()));
}

TEST(ZOLSorting, UsesThePoolOnlyAboveTheThresholdAndWhenAllowed)
{
    if (TThread::ProcessorCount() < 2) GTEST_SKIP() << "one processor sorts in the calling thread";
    const TThreadID Caller = GetCurrentThreadId();
    struct TCase
    {
        Integer Count;
        bool Multithreaded;
        bool CallerOnly;
    };
    for (const TCase& Case : {TCase{100, true, true}, TCase{101, true, false}, TCase{5000, false, true}}) {
        std::vector<void*> Items = RandomItems(Case.Count, 3);
        TInterfacePtr<TValueComparer> Comparer(TValueComparer::Create());
        TZOLMultithreadedListSorter::Sort(Items.data(), Case.Count, Comparer.get(), Case.Multithreaded);
        EXPECT_EQ(Comparer->OnlyOn(Caller), Case.CallerOnly) << Case.Count;
    }
}

TEST(ZOLSorting, ComparerFailureOnAWorkerReachesTheCallerAndLosesNoItem)
{
    TInterfacePtr<TValueComparer> Counter(TValueComparer::Create());
    std::vector<void*> Sample = RandomItems(5000, 11);
    TZOLMultithreadedListSorter::Sort(Sample.data(), 5000, Counter.get(), true);
    // The first calls belong to the sort phase, the last ones to the final merge.
    for (const Integer FailAt : {100, Counter->Calls() - 10}) {
        std::vector<void*> Items = RandomItems(5000, 11);
        std::vector<void*> Before = Items;
        TInterfacePtr<TValueComparer> Comparer(TValueComparer::Create());
        Comparer->FailAt(FailAt);
        EXPECT_THROW(TZOLMultithreadedListSorter::Sort(Items.data(), 5000, Comparer.get(), true), EListError);
        std::sort(Items.begin(), Items.end());
        std::sort(Before.begin(), Before.end());
        EXPECT_EQ(Items, Before) << FailAt;
    }
}
