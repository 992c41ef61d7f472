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

// Pointer items; the comparer receives two items.
class TZOLMultithreadedListSorter final : public TZOLCustomMultithreadedSorter
{
    RTL_CLASS(TZOLMultithreadedListSorter, TZOLCustomMultithreadedSorter)
public:
    static void Sort(void** AItems, Integer ACount, IComparer<void*>* AComparer, bool AMultithreaded);
    static void Sort(TList* AList, IComparer<void*>* AComparer, bool AMultithreaded);

    TZOLMultithreadedListSorter(void** AItems, Integer ACount, IComparer<void*>* AComparer);
    ~TZOLMultithreadedListSorter() override;

protected:
    using TZOLCustomMultithreadedSorter::Sort;
    void MergeChunks() override;
    void Merge(Integer ALeft, Integer AMiddle, Integer ARight) override;
    void QuickSort(Integer L, Integer R) override;

private:
    IComparer<void*>* FComparer;
    void** FItems;
    std::unique_ptr<void*[]> FBuffer;
};

// The entries of a string list, moved as whole entries.
class TZOLMultithreadedStringListSorter final : public TZOLCustomMultithreadedSorter
{
    RTL_CLASS(TZOLMultithreadedStringListSorter, TZOLCustomMultithreadedSorter)
public:
    static void Sort(TZOLStringList* AList, const TZOLStringListCompareProc& AComparer, bool AMultithreaded);

    TZOLMultithreadedStringListSorter(TZOLStringList* AList, const TZOLStringListCompareProc& AComparer);
    ~TZOLMultithreadedStringListSorter() override;

protected:
    using TZOLCustomMultithreadedSorter::Sort;
    void MergeChunks() override;
    void Merge(Integer ALeft, Integer AMiddle, Integer ARight) override;
    void QuickSort(Integer L, Integer R) override;

private:
    const TZOLStringListCompareProc& FComparer;
    TZOLStringListItem* FItems;
    std::unique_ptr<TZOLStringListItem[]> FBuffer;
};
