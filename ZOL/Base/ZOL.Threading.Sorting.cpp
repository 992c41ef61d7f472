/*
 * Sorts an array in two phases on pool threads: each chunk is quick-sorted as a job, then the runs
 * are merged in passes that alternate between the items and a buffer of equal size. Both phases go
 * through RunJobs, which blocks until FCounter has dropped to 0 and FEvent is signalled. Comparing
 * and moving items is left to virtual methods, which the array sorter template implements for the
 * list sorters.
 */
#include "ZOL.Threading.Sorting.h"

#include "ZOL.Threading.h"

RTL_REGISTER_CLASS(TZOLCustomMultithreadedSorter);
RTL_REGISTER_CLASS(TZOLMultithreadedListSorter);
RTL_REGISTER_CLASS(TZOLMultithreadedStringListSorter);

namespace {

constexpr Integer MinParallelCount = 101;

} // namespace

// TZOLCustomMultithreadedSorter

TZOLCustomMultithreadedSorter::TZOLCustomMultithreadedSorter(Integer ACount) : FCount(ACount) {}

TZOLCustomMultithreadedSorter::~TZOLCustomMultithreadedSorter()
{
    delete FEvent;
}

// Every result must be a power of two, since MergeChunks halves the number of runs in each pass.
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
    // 103 items in 8 chunks give Size 12 and Longer 7: chunk 2 spans 26 to 38, 13 items, and chunk
    // 7 spans 91 to 102, 12 items.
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

// With 8 chunks the passes have 4, 2 and 1 pairs, cut into 2, 4 and 8 pieces each. Three passes
// end in the buffer, so ReleaseBuffer moves the items back; the four passes of 16 chunks end in
// the items.
void TZOLCustomMultithreadedSorter::MergeChunks()
{
    AllocateBuffer();
    // The passes go from the items to the buffer and back; a pass that raises still leaves every item in
    // its target.
    bool InBuffer = false;
    try {
        // The chunk counts are powers of two, so every pass pairs all runs.
        const size_t Pieces = FSortChunks.size();
        for (size_t Pairs = FSortChunks.size() / 2; Pairs >= 1; Pairs /= 2) {
            FMergePieces.clear();
            for (size_t I = 0; I < Pairs; ++I) {
                const TSortChunk Left = FSortChunks[2 * I], Right = FSortChunks[2 * I + 1];
                AddMergePieces(InBuffer, Left, Right, Integer(Pieces / Pairs));
                FSortChunks[I] = {this, Left.First, Right.Last};
            }
            // Flipped after the pieces are planned but before they run: when the comparer raises
            // in AddMergePieces the items are still in the source, when it raises in a job they
            // are in the target.
            InBuffer = !InBuffer;
            RunJobs(FMergePieces, &RunMergePiece);
        }
    } catch (...) {
        ReleaseBuffer(InBuffer);
        throw;
    }
    ReleaseBuffer(InBuffer);
}

// The runs must be adjacent. For 0..12 and 13..25 in two pieces, the cut lies at output 13; if 5
// of those items come from the left run, the first piece joins 0..4 with 13..20 and the second
// 5..12 with 21..25.
void TZOLCustomMultithreadedSorter::AddMergePieces(bool AFromBuffer, const TSortChunk& ALeft,
                                                   const TSortChunk& ARight, Integer APieces)
{
    const Integer Count = ARight.Last - ALeft.First + 1;
    Integer Output = 0, FromLeft = 0;
    for (Integer I = 1; I <= APieces; ++I) {
        const Integer NextOutput = Integer(Int64(Count) * I / APieces);
        const Integer NextFromLeft =
            I == APieces ? ALeft.Last - ALeft.First + 1
                         : SplitMerge(AFromBuffer, ALeft.First, ALeft.Last, ARight.Last, NextOutput);
        if (NextOutput > Output)
            FMergePieces.push_back({this, AFromBuffer, ALeft.First + FromLeft, ALeft.First + NextFromLeft,
                                    ARight.First + Output - FromLeft,
                                    ARight.First + NextOutput - NextFromLeft, ALeft.First + Output});
        Output = NextOutput;
        FromLeft = NextFromLeft;
    }
}

template <class TJob>
void TZOLCustomMultithreadedSorter::RunJobs(std::vector<TJob>& AJobs, Cardinal (*AProc)(void*))
{
    FEvent->Reset();
    // The full count is set before the first job is queued, or an early finisher could bring it to
    // 0 too soon. AJobs must not be empty, nor resized before the wait ends, because the workers
    // hold pointers into it.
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
        // Only the first exception is kept; the other jobs still run to their end.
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

Cardinal TZOLCustomMultithreadedSorter::RunMergePiece(void* APiece)
{
    const TMergePiece& Piece = *static_cast<TMergePiece*>(APiece);
    Piece.Sorter->RunJob([&Piece] { Piece.Sorter->MergePiece(Piece); });
    return 0;
}

template class TZOLMultithreadedArraySorter<void*, TZOLPointerCompare>;
template class TZOLMultithreadedArraySorter<TZOLStringListItem, const TZOLStringListCompareProc&>;

// TZOLMultithreadedListSorter

void TZOLMultithreadedListSorter::Sort(void** AItems, Integer ACount, IComparer<void*>* AComparer,
                                       bool AMultithreaded)
{
    // The quick sort reads an item before it checks its range, so an empty array must not reach
    // it.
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
    // This sorter holds the comparer by reference, so AComparer must outlive it; the sorter is
    // freed when this method returns.
    const std::unique_ptr<TZOLMultithreadedStringListSorter> Sorter(
        Create(AList->FItems.get(), AList->Count(), AComparer));
    Sorter->TZOLCustomMultithreadedSorter::Sort(AMultithreaded);
}
