#include "ZOL.Threading.Sorting.h"

#include "ZOL.Threading.h"

#include <algorithm>
#include <utility>

RTL_REGISTER_CLASS(TZOLCustomMultithreadedSorter);
RTL_REGISTER_CLASS(TZOLMultithreadedListSorter);
RTL_REGISTER_CLASS(TZOLMultithreadedStringListSorter);

namespace {

constexpr Integer MinParallelCount = 101;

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

// Joins the runs L..M and M + 1..R through the buffer; on equal heads the right one goes first. When
// the comparer raises, the items still in the buffer go back, so that none is lost.
template <class TItem, class TCompare>
void MergeRuns(TItem* AItems, TItem* ABuffer, Integer L, Integer M, Integer R, TCompare& ACompare)
{
    std::move(AItems + L, AItems + R + 1, ABuffer + L);
    Integer I = L, J = M + 1, K = L;
    try {
        while (I <= M && J <= R)
            AItems[K++] = std::move(ACompare(ABuffer[I], ABuffer[J]) >= 0 ? ABuffer[J++] : ABuffer[I++]);
    } catch (...) {
        std::move(ABuffer + J, ABuffer + R + 1, std::move(ABuffer + I, ABuffer + M + 1, AItems + K));
        throw;
    }
    std::move(ABuffer + J, ABuffer + R + 1, std::move(ABuffer + I, ABuffer + M + 1, AItems + K));
}

} // namespace

// TZOLCustomMultithreadedSorter

TZOLCustomMultithreadedSorter::TZOLCustomMultithreadedSorter(Integer ACount) : FCount(ACount) {}

TZOLCustomMultithreadedSorter::~TZOLCustomMultithreadedSorter()
{
    delete FEvent;
}

Integer TZOLCustomMultithreadedSorter::GetChunkCount(Integer AProcessorCount)
{
    return AProcessorCount <= 1 ? 1 : AProcessorCount <= 3 ? 8 : 16;
}

bool TZOLCustomMultithreadedSorter::IsParallel(bool AMultithreaded, Integer AChunks, Integer ACount)
{
    return AMultithreaded && AChunks > 1 && ACount > AChunks && ACount >= MinParallelCount;
}

void TZOLCustomMultithreadedSorter::GetChunkBounds(Integer ACount, Integer AChunks, Integer AIndex,
                                                   Integer& AFirst, Integer& ALast)
{
    const Integer Size = ACount / AChunks, Longer = ACount % AChunks;
    AFirst = AIndex * Size + std::min(AIndex, Longer);
    ALast = AFirst + Size + (AIndex < Longer ? 1 : 0) - 1;
}

void TZOLCustomMultithreadedSorter::Sort(bool AMultithreaded)
{
    const Integer Chunks = GetChunkCount(TThread::ProcessorCount());
    if (!IsParallel(AMultithreaded, Chunks, FCount)) {
        QuickSort(0, FCount - 1);
        return;
    }
    FEvent = TZOLEvent::Create();
    FSortChunks.resize(size_t(Chunks));
    for (Integer I = 0; I < Chunks; ++I) {
        TSortChunk& Chunk = FSortChunks[size_t(I)];
        Chunk.Sorter = this;
        GetChunkBounds(FCount, Chunks, I, Chunk.First, Chunk.Last);
    }
    RunJobs(FSortChunks, &RunSortChunk);
    MergeChunks();
    FreeAndNil(FEvent);
}

void TZOLCustomMultithreadedSorter::MergeChunks()
{
    // The chunk counts are powers of two, so every pass pairs all runs.
    for (size_t Pairs = FSortChunks.size() / 2; Pairs >= 1; Pairs /= 2) {
        FMergeChunks.resize(Pairs);
        for (size_t I = 0; I < Pairs; ++I) {
            const TSortChunk Left = FSortChunks[2 * I], Right = FSortChunks[2 * I + 1];
            FMergeChunks[I] = {Right.Last, Left.Last, this, Left.First};
            FSortChunks[I] = {this, Left.First, Right.Last};
        }
        RunJobs(FMergeChunks, &RunMergeChunk);
    }
}

template <class TJob>
void TZOLCustomMultithreadedSorter::RunJobs(std::vector<TJob>& AJobs, Cardinal (*AProc)(void*))
{
    FEvent->Reset();
    FCounter.store(Integer(AJobs.size()));
    for (TJob& Job : AJobs) {
        try {
            zoQueueWorkItem(AProc, &Job);
        } catch (...) {
            // A job the pool refuses runs here, so that the count still reaches 0.
            AProc(&Job);
        }
    }
    FEvent->WaitForNoSync(INFINITE);
    if (FError) std::rethrow_exception(std::exchange(FError, nullptr));
}

template <class TWork> void TZOLCustomMultithreadedSorter::RunJob(TWork&& AWork)
{
    try {
        AWork();
    } catch (...) {
        const std::lock_guard<std::mutex> Guard(FErrorLock);
        if (!FError) FError = std::current_exception();
    }
    // The caller may free the sorter once the event is signalled.
    if (FCounter.fetch_sub(1) == 1) FEvent->Signal();
}

Cardinal TZOLCustomMultithreadedSorter::RunSortChunk(void* AChunk)
{
    const TSortChunk& Chunk = *static_cast<TSortChunk*>(AChunk);
    Chunk.Sorter->RunJob([&Chunk] { Chunk.Sorter->QuickSort(Chunk.First, Chunk.Last); });
    return 0;
}

Cardinal TZOLCustomMultithreadedSorter::RunMergeChunk(void* AChunk)
{
    const TMergeChunk& Chunk = *static_cast<TMergeChunk*>(AChunk);
    Chunk.Sorter->RunJob([&Chunk] { Chunk.Sorter->Merge(Chunk.Left, Chunk.Middle, Chunk.Right); });
    return 0;
}

// TZOLMultithreadedArraySorter

template <class TItem, class TCompare>
TZOLMultithreadedArraySorter<TItem, TCompare>::TZOLMultithreadedArraySorter(TItem* AItems, Integer ACount,
                                                                            TCompare ACompare)
    : TZOLCustomMultithreadedSorter(ACount), FCompare(ACompare), FItems(AItems)
{}

template <class TItem, class TCompare>
TZOLMultithreadedArraySorter<TItem, TCompare>::~TZOLMultithreadedArraySorter() = default;

template <class TItem, class TCompare> void TZOLMultithreadedArraySorter<TItem, TCompare>::MergeChunks()
{
    FBuffer = std::make_unique<TItem[]>(size_t(ItemCount()));
    TZOLCustomMultithreadedSorter::MergeChunks();
    FBuffer.reset();
}

template <class TItem, class TCompare>
void TZOLMultithreadedArraySorter<TItem, TCompare>::Merge(Integer ALeft, Integer AMiddle, Integer ARight)
{
    MergeRuns(FItems, FBuffer.get(), ALeft, AMiddle, ARight, FCompare);
}

template <class TItem, class TCompare>
void TZOLMultithreadedArraySorter<TItem, TCompare>::QuickSort(Integer L, Integer R)
{
    QuickSortRange(FItems, L, R, FCompare);
}

template class TZOLMultithreadedArraySorter<void*, TZOLPointerCompare>;
template class TZOLMultithreadedArraySorter<TZOLStringListItem, const TZOLStringListCompareProc&>;

// TZOLMultithreadedListSorter

void TZOLMultithreadedListSorter::Sort(void** AItems, Integer ACount, IComparer<void*>* AComparer,
                                       bool AMultithreaded)
{
    if (ACount <= 1) return;
    const std::unique_ptr<TZOLMultithreadedListSorter> Sorter(
        Create(AItems, ACount, TZOLPointerCompare{AComparer}));
    Sorter->TZOLCustomMultithreadedSorter::Sort(AMultithreaded);
}

void TZOLMultithreadedListSorter::Sort(TList* AList, IComparer<void*>* AComparer, bool AMultithreaded)
{
    Sort(AList->List(), AList->Count(), AComparer, AMultithreaded);
}

// TZOLMultithreadedStringListSorter

void TZOLMultithreadedStringListSorter::Sort(TZOLStringList* AList,
                                             const TZOLStringListCompareProc& AComparer, bool AMultithreaded)
{
    if (AList->Count() <= 1) return;
    const std::unique_ptr<TZOLMultithreadedStringListSorter> Sorter(
        Create(AList->FItems.get(), AList->Count(), AComparer));
    Sorter->TZOLCustomMultithreadedSorter::Sort(AMultithreaded);
}
