#pragma once

// Linking AllocationCounter.cpp into a benchmark program replaces the global operator new and counts
// every allocation of the program, so that benchmarks can report their allocations per iteration. It also
// keeps the bytes held (as malloc_usable_size reports them) and their peak, for the memory a load takes;
// CountedMalloc and CountedFree do the same for a library that takes its own allocation functions.

#include <atomic>
#include <cstddef>

extern std::atomic<size_t> Allocations;
extern std::atomic<size_t> AllocatedBytes;
extern std::atomic<size_t> PeakAllocatedBytes;

void* CountedMalloc(size_t Size);
void CountedFree(void* Memory) noexcept;

// The peak from now on starts at what is held now.
inline void ResetPeakAllocatedBytes()
{
    PeakAllocatedBytes = AllocatedBytes.load();
}
