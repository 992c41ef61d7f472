#pragma once

// Sorting large pointer lists and string lists on several processors. The items are cut into contiguous
// chunks (8 on 2 or 3 processors, 16 on more), every chunk is quick-sorted by a work item of the thread
// pool, and neighbouring runs are then merged pairwise until one run is left. Every merge pass is cut
// into as many pieces as there are chunks (a piece joins the parts of two runs that fill one stretch of
// the output), so the last passes keep all workers busy as well. Up to 100 items, on one processor, or
// when the caller asks, one quick sort runs in the calling thread. The result is not stable.
//
// The comparer is called from several pool threads at once and must be thread-safe; the calling thread
// calls it too, to find where the pieces of a merge pass begin. Sort blocks the caller until all is
// done, without serving main-thread calls; what the comparer raises on a worker is raised again in the
// caller once every worker has finished, with every item still in the list.

#include "RTL.Classes.h"
#include "RTL.Generics.h"
#include "ZOL.Classes.StringList.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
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
    // Joins Left..LeftEnd - 1 and Right..RightEnd - 1 of the source into the target from Output on; the
    // source is the merge buffer when FromBuffer, else the items, and the target the other one.
    struct TMergePiece
    {
        TZOLCustomMultithreadedSorter* Sorter;
        bool FromBuffer;
        Integer Left;
        Integer LeftEnd;
        Integer Right;
        Integer RightEnd;
        Integer Output;
    };

    virtual void Sort(bool AMultithreaded);
    virtual void QuickSort(Integer L, Integer R) = 0;
    // How many of the first AOutput items of the merge of the runs ALeft..AMiddle and AMiddle + 1..ARight
    // come from the left run.
    [[nodiscard]] virtual Integer SplitMerge(bool AFromBuffer, Integer ALeft, Integer AMiddle, Integer ARight,
                                             Integer AOutput) = 0;
    // What a piece has not merged when the comparer raises still goes to its stretch of the target.
    virtual void MergePiece(const TMergePiece& APiece) = 0;
    // The merge buffer, one item per item, from the first merge pass on.
    virtual void AllocateBuffer() = 0;
    // Frees the buffer, moving the items back first when they are in it.
    virtual void ReleaseBuffer(bool AItemsInBuffer) = 0;

    [[nodiscard]] Integer ItemCount() const noexcept { return FCount; }

private:
    void MergeChunks();
    void AddMergePieces(bool AFromBuffer, const TSortChunk& ALeft, const TSortChunk& ARight, Integer APieces);
    template <class TJob> void RunJobs(std::vector<TJob>& AJobs, Cardinal (*AProc)(void*));
    // Runs one job's work and counts it done; what it raises is kept for the caller.
    template <class TWork> void RunJob(TWork&& AWork);
    static Cardinal RunSortChunk(void* AChunk);
    static Cardinal RunMergePiece(void* APiece);

    std::atomic<Integer> FCounter{0};
    TZOLEvent* FEvent = nullptr;
    std::vector<TMergePiece> FMergePieces;
    std::vector<TSortChunk> FSortChunks;
    Integer FCount;
    std::mutex FErrorLock;
    std::exception_ptr FError;
};

namespace ZOLSortingDetail {

// The quick sort with a pivot index that follows the pivot item when it is swapped.
template <class TItem, class TCompare>
void QuickSortRange(TItem* AItems, Integer L, Integer R, TCompare& ACompare)
{
    Integer I;
    do {
        I = L;
        Integer J = R;
        Integer P = (L + R) / 2;
        do {
            while (ACompare(AItems[I], AItems[P]) < 0)
                ++I;
            while (ACompare(AItems[J], AItems[P]) > 0)
                --J;
            if (I <= J) {
                if (I != J) std::swap(AItems[I], AItems[J]);
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J) QuickSortRange(AItems, L, J, ACompare);
        L = I;
    } while (I < R);
}

// On equal heads the right one goes first. When the comparer raises, the items not yet merged follow
// the merged ones, so that none is lost.
template <class TItem, class TCompare>
void MergeRuns(TItem* ASource, Integer I, Integer IEnd, Integer J, Integer JEnd, TItem* ATarget,
               TCompare& ACompare)
{
    try {
        while (I < IEnd && J < JEnd)
            *ATarget++ = std::move(ACompare(ASource[I], ASource[J]) >= 0 ? ASource[J++] : ASource[I++]);
    } catch (...) {
        std::move(ASource + J, ASource + JEnd, std::move(ASource + I, ASource + IEnd, ATarget));
        throw;
    }
    std::move(ASource + J, ASource + JEnd, std::move(ASource + I, ASource + IEnd, ATarget));
}

// The merge path: the count of left-run items among the first AOutput items that MergeRuns writes.
template <class TItem, class TCompare>
Integer SplitRuns(const TItem* AItems, Integer ALeft, Integer AMiddle, Integer ARight, Integer AOutput,
                  TCompare& ACompare)
{
    const Integer LeftCount = AMiddle - ALeft + 1, RightCount = ARight - AMiddle;
    Integer Low = std::max(0, AOutput - RightCount), High = std::min(AOutput, LeftCount);
    while (Low < High) {
        const Integer I = Low + (High - Low) / 2, J = AOutput - I;
        // Left item I is among the first AOutput when it goes before right item J - 1.
        if (ACompare(AItems[ALeft + I], AItems[AMiddle + J]) < 0)
            Low = I + 1;
        else
            High = I;
    }
    return Low;
}

} // namespace ZOLSortingDetail

// A sorter over an array of items that ACompare orders (a call of ACompare(A, B) gives a negative, zero or
// positive Integer).
template <class TItem, class TCompare>
class TZOLMultithreadedArraySorter : public TZOLCustomMultithreadedSorter
{
    RTL_CLASS_INLINE(TZOLMultithreadedArraySorter, TZOLCustomMultithreadedSorter)
public:
    TZOLMultithreadedArraySorter(TItem* AItems, Integer ACount, TCompare ACompare)
        : TZOLCustomMultithreadedSorter(ACount), FCompare(ACompare), FItems(AItems)
    {}

    // Sorts ACount items at AItems.
    static void SortItems(TItem* AItems, Integer ACount, TCompare ACompare, bool AMultithreaded)
    {
        if (ACount <= 1) return;
        const std::unique_ptr<TZOLMultithreadedArraySorter> Sorter(Create(AItems, ACount, ACompare));
        Sorter->TZOLCustomMultithreadedSorter::Sort(AMultithreaded);
    }

protected:
    void QuickSort(Integer L, Integer R) override
    {
        ZOLSortingDetail::QuickSortRange(FItems, L, R, FCompare);
    }
    Integer SplitMerge(bool AFromBuffer, Integer ALeft, Integer AMiddle, Integer ARight,
                       Integer AOutput) override
    {
        return ZOLSortingDetail::SplitRuns(Source(AFromBuffer), ALeft, AMiddle, ARight, AOutput, FCompare);
    }
    void MergePiece(const TMergePiece& APiece) override
    {
        ZOLSortingDetail::MergeRuns(Source(APiece.FromBuffer), APiece.Left, APiece.LeftEnd, APiece.Right,
                                    APiece.RightEnd, Source(!APiece.FromBuffer) + APiece.Output, FCompare);
    }
    void AllocateBuffer() override { FBuffer = std::make_unique<TItem[]>(size_t(ItemCount())); }
    void ReleaseBuffer(bool AItemsInBuffer) override
    {
        if (AItemsInBuffer) std::move(FBuffer.get(), FBuffer.get() + ItemCount(), FItems);
        FBuffer.reset();
    }

private:
    [[nodiscard]] TItem* Source(bool AFromBuffer) const { return AFromBuffer ? FBuffer.get() : FItems; }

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
extern template class TZOLMultithreadedArraySorter<void*, TZOLPointerCompare>;
extern template class TZOLMultithreadedArraySorter<TZOLStringListItem, const TZOLStringListCompareProc&>;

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
