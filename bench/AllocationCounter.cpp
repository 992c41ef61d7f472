#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

std::atomic<size_t> Allocations = 0;

void* operator new(size_t Size)
{
    ++Allocations;
    if (void* Memory = std::malloc(Size ? Size : 1)) return Memory;
    throw std::bad_alloc();
}

void operator delete(void* Memory) noexcept
{
    std::free(Memory);
}

void operator delete(void* Memory, size_t) noexcept
{
    std::free(Memory);
}
