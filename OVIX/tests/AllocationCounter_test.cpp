#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

struct alignas(64) TWide {
    char Bytes[64];
};

} // namespace

// Every form of new is counted and its block goes back through the matching delete; a form left to the
// run-time library hands out blocks the replaced delete cannot free.
TEST(AllocationCounter, EveryFormOfNewIsCountedAndFreed)
{
    const size_t Held = AllocatedBytes;
    const size_t Before = Allocations;

    int* Plain = new (std::nothrow) int(1);
    int* Array = new (std::nothrow) int[8];
    TWide* Wide = new (std::nothrow) TWide;
    TWide* WideArray = new (std::nothrow) TWide[3];
    TWide* Aligned = new TWide;
    ASSERT_TRUE(Plain && Array && Wide && WideArray);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Wide) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(WideArray) % 64, 0u);
    // The counters are the process's: other threads may allocate meanwhile.
    EXPECT_GE(Allocations, Before + 5);
    EXPECT_GT(AllocatedBytes, Held);
    delete Plain;
    delete[] Array;
    delete Wide;
    delete[] WideArray;
    delete Aligned;

    // std::stable_sort takes its buffer with the nothrow new.
    std::vector<int> Values(1000);
    for (size_t I = 0; I < Values.size(); ++I) Values[I] = int(Values.size() - I) / 3;
    std::stable_sort(Values.begin(), Values.end());
    EXPECT_TRUE(std::is_sorted(Values.begin(), Values.end()));
}
