#pragma once

// Sorting large pointer lists and string lists on several processors. The items are cut into contiguous
// chunks (8 on 2 or 3 processors, 16 on more), every chunk is quick-sorted by a work item of the thread
// pool, and neighbouring runs are then merged pairwise, again in parallel, until one run is left. Up to
// 100 items, on one processor, or when the caller asks, one quick sort runs in the calling thread. The
// result is not stable.
//
// The comparer is called from several pool threads at once and must be thread-safe. Sort blocks the
// caller until all is done, without serving main-thread calls; what the comparer raises on a worker
// is raised again in the caller once every worker has finished.

#include "RTL.Classes.h"
#include "RTL.Generics.h"
#include "ZOL.Classes.StringList.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

class TZOLEvent;

class TZOLCustomMultithreadedSorter : public TObject
{
    RTL_CLASS(TZOLCustomMultithreadedSorter, TObject)
public:
    explicit TZOLCustomMultithreadedSorter(Integer ACount);
    ~TZOLCustomMultithreadedSorter() override;
    TZOLCustomMultithreadedSorter(const TZOLCustomMultithreadedSorter&) = delete;
    TZOLCustomMultithreadedSorter& operator=(const TZOLCustomMultithreadedSorter&) = delete;

    // 1 for one processor, 8 for 2 or 3, 16 for more.
    [[nodiscard]] static Integer GetChunkCount(Integer AProcessorCount);
    // Whether ACount items are sorted in AChunks chunks on the pool.
    [[nodiscard]] static bool IsParallel(bool AMultithreaded, Integer AChunks, Integer ACount);
    // The index range of chunk AIndex: ACount div AChunks items each, the first ACount mod AChunks chunks
    // one more.
    static void GetChunkBounds(Integer ACount, Integer AChunks, Integer AIndex, Integer& AFirst,
                               Integer& ALast);

protected:
    struct TSortChunk
    {
        TZOLCustomMultithreadedSorter* Sorter;
        Integer First;
        Integer Last;
    };
    struct TMergeChunk
    {
        Integer Right;
        Integer Middle;
        TZOLCustomMultithreadedSorter* Sorter;
        Integer Left;
    };

    virtual void MergeChunks();
    virtual void Sort(bool AMultithreaded);
    // Joins the sorted runs Left..Middle and Middle + 1..Right.
    virtual void Merge(Integer ALeft, Integer AMiddle, Integer ARight) = 0;
    virtual void QuickSort(Integer L, Integer R) = 0;

    [[nodiscard]] Integer ItemCount() const noexcept { return FCount; }

private:
    template <class TJob> void RunJobs(std::vector<TJob>& AJobs, Cardinal (*AProc)(void*));
    // Runs one job's work and counts it done; what it raises is kept for the caller.
    template <class TWork> void RunJob(TWork&& AWork);
    static Cardinal RunSortChunk(void* AChunk);
    static Cardinal RunMergeChunk(void* AChunk);

    std::atomic<Integer> FCounter{0};
    TZOLEvent* FEvent = nullptr;
    std::vector<TMergeChunk> FMergeChunks;
    std::vector<TSortChunk> FSortChunks;
    Integer FCount;
    std::mutex FErrorLock;
    std::exception_ptr FError;
};

// A sorter over an array of items that ACompare orders: the merge buffer (one item per item) exists
// during the merge phase only. Its members are instantiated for the two sorters below.
template <class TItem, class TCompare>
class TZOLMultithreadedArraySorter : public TZOLCustomMultithreadedSorter
{
    RTL_CLASS_INLINE(TZOLMultithreadedArraySorter, TZOLCustomMultithreadedSorter)
public:
    TZOLMultithreadedArraySorter(TItem* AItems, Integer ACount, TCompare ACompare);
    ~TZOLMultithreadedArraySorter() override;

protected:
    void MergeChunks() override;
    void Merge(Integer ALeft, Integer AMiddle, Integer ARight) override;
    void QuickSort(Integer L, Integer R) override;

private:
    TCompare FCompare;
    TItem* FItems;
    std::unique_ptr<TItem[]> FBuffer;
};

// Calls a pointer comparer.
struct TZOLPointerCompare
{
    IComparer<void*>* Comparer;
    Integer operator()(void* A, void* B) const { return Comparer->Compare(A, B); }
};

using TZOLPointerArraySorter = TZOLMultithreadedArraySorter<void*, TZOLPointerCompare>;
using TZOLStringListArraySorter =
    TZOLMultithreadedArraySorter<TZOLStringListItem, const TZOLStringListCompareProc&>;

// Pointer items; the comparer receives two items.
class TZOLMultithreadedListSorter final : public TZOLPointerArraySorter
{
    RTL_CLASS(TZOLMultithreadedListSorter, TZOLPointerArraySorter)
public:
    static void Sort(void** AItems, Integer ACount, IComparer<void*>* AComparer, bool AMultithreaded);
    static void Sort(TList* AList, IComparer<void*>* AComparer, bool AMultithreaded);

    using TZOLMultithreadedArraySorter::TZOLMultithreadedArraySorter;
};

// The entries of a string list, moved as whole entries; the comparer receives two entries.
class TZOLMultithreadedStringListSorter final : public TZOLStringListArraySorter
{
    RTL_CLASS(TZOLMultithreadedStringListSorter, TZOLStringListArraySorter)
public:
    static void Sort(TZOLStringList* AList, const TZOLStringListCompareProc& AComparer, bool AMultithreaded);

    using TZOLMultithreadedArraySorter::TZOLMultithreadedArraySorter;
};
