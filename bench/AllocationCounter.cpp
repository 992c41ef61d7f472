/*
 * Sends the program's global new and delete through malloc, aligned_alloc and free, and keeps
 * three atomic counters on the way. The allocating forms end in Counted, which adds a block's
 * usable size and raises the peak; the deleting forms end in CountedFree, which subtracts that
 * size again. The byte total stays right as long as blocks enter and leave through this same set
 * of functions.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

// Constant-initialised, so the counters are ready before static constructors elsewhere start to
// allocate.
std::atomic<size_t> Allocations = 0;
std::atomic<size_t> AllocatedBytes = 0;
std::atomic<size_t> PeakAllocatedBytes = 0;

namespace {

// ThreadSanitizer's malloc_usable_size reads the block's header as if it were data, which it then
// reports against the free of another block; the size is the allocator's own business.
#if defined(__SANITIZE_THREAD__)
#define OVIX_NO_TSAN __attribute__((no_sanitize("thread")))
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OVIX_NO_TSAN __attribute__((no_sanitize("thread")))
#endif
#endif
#ifndef OVIX_NO_TSAN
#define OVIX_NO_TSAN
#endif

OVIX_NO_TSAN size_t UsableSize(void* Memory)
{
    return malloc_usable_size(Memory);
}

void* Counted(void* Memory)
{
    if (!Memory) return nullptr;
    ++Allocations;
    const size_t Size = UsableSize(Memory);
    // fetch_add returns the old total, so adding Size gives what was held right after this block,
    // whatever other threads do next.
    const size_t Held = AllocatedBytes.fetch_add(Size, std::memory_order_relaxed) + Size;
    size_t Peak = PeakAllocatedBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads Peak. With Held 150 and Peak 100, another thread storing 200 first
    // makes Peak 200 and ends the loop.
    while (Held > Peak && !PeakAllocatedBytes.compare_exchange_weak(Peak, Held, std::memory_order_relaxed)) {
    }
    return Memory;
}

} // namespace

void* CountedMalloc(size_t Size)
{
    // malloc(0) may return null, which operator new would take for a failure.
    return Counted(std::malloc(Size ? Size : 1));
}

void CountedFree(void* Memory) noexcept
{
    if (!Memory) return;
    // The size has to be read while the block still exists, so this comes before free.
    AllocatedBytes.fetch_sub(UsableSize(Memory), std::memory_order_relaxed);
    std::free(Memory);
}

// Every form of new and delete is replaced together: a form left to the run-time library (the nothrow
// new that std::stable_sort's buffer takes, say) would hand out blocks these deletes free with free().

namespace {

void* CountedAligned(size_t Size, std::align_val_t Alignment)
{
    const size_t Align = size_t(Alignment);
    // Rounds up to a multiple of the alignment, a power of two: 100 bytes at 64 become 163 & ~63,
    // which is 128.
    return Counted(std::aligned_alloc(Align, (Size + Align - 1) & ~(Align - 1)));
}

} // namespace

void* operator new(size_t Size)
{
    if (void* Memory = CountedMalloc(Size)) return Memory;
    throw std::bad_alloc();
}

void* operator new(size_t Size, std::align_val_t Alignment)
{
    if (void* Memory = CountedAligned(Size ? Size : 1, Alignment)) return Memory;
    throw std::bad_alloc();
}

void* operator new(size_t Size, const std::nothrow_t&) noexcept
{
    return CountedMalloc(Size);
}

void* operator new(size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return CountedAligned(Size ? Size : 1, Alignment);
}

void* operator new[](size_t Size)
{
    return operator new(Size);
}

void* operator new[](size_t Size, std::align_val_t Alignment)
{
    return operator new(Size, Alignment);
}

void* operator new[](size_t Size, const std::nothrow_t&) noexcept
{
    return CountedMalloc(Size);
}

void* operator new[](size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return CountedAligned(Size ? Size : 1, Alignment);
}

void operator delete(void* Memory) noexcept
{
    CountedFree(Memory);
}

// The size passed in is ignored; CountedFree asks the allocator, as Counted did.
void operator delete(void* Memory, size_t) noexcept
{
    CountedFree(Memory);
}

// free takes aligned_alloc blocks too, so the alignment isn't needed.
void operator delete(void* Memory, std::align_val_t) noexcept
{
    CountedFree(Memory);
}

void operator delete(void* Memory, size_t, std::align_val_t) noexcept
{
    CountedFree(Memory);
}

void operator delete(void* Memory, const std::nothrow_t&) noexcept
{
    CountedFree(Memory);
}

void operator delete(void* Memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    CountedFree(Memory);
}

void operator delete[](void* Memory) noexcept
{
    CountedFree(Memory);
}

void operator delete[](void* Memory, size_t) noexcept
{
    CountedFree(Memory);
}

void operator delete[](void* Memory, std::align_val_t) noexcept
{
    CountedFree(Memory);
}

void operator delete[](void* Memory, size_t, std::align_val_t) noexcept
{
    CountedFree(Memory);
}

void operator delete[](void* Memory, const std::nothrow_t&) noexcept
{
    CountedFree(Memory);
}

void operator delete[](void* Memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    CountedFree(Memory);
}
