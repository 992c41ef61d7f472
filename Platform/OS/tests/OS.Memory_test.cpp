/*
 * Checks that guarded memory copies report inaccessible addresses by returning false instead of
 * crashing. Each test runs twice, once with the copies forced through a pipe and once without, and
 * must behave the same. The fixture maps three adjacent pages, whose protection the tests then
 * change one by one.
 */
#include "OS.Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Three pages: read-write, then one with the protection under test.
class MemoryCopyTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        OSDetail::ForcePipeMemoryCopies(GetParam());
        FPageSize = size_t(sysconf(_SC_PAGESIZE));
        FPages = static_cast<Byte*>(
            mmap(nullptr, 3 * FPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(FPages, MAP_FAILED);
        // A known pattern, so that a test can tell whether a refused write changed anything.
        std::memset(FPages, 0x5A, 3 * FPageSize);
    }
    void TearDown() override
    {
        // Pages that a test has already unmapped do no harm: munmap accepts a range with holes.
        munmap(FPages, 3 * FPageSize);
        // The switch outlives the fixture, so it is reset for later tests.
        OSDetail::ForcePipeMemoryCopies(false);
    }

    Byte* Page(int AIndex) const { return FPages + AIndex * FPageSize; }
    void Protect(int AIndex, int AProtection)
    {
        ASSERT_EQ(mprotect(Page(AIndex), FPageSize, AProtection), 0);
    }
    void Unmap(int AIndex) { ASSERT_EQ(munmap(Page(AIndex), FPageSize), 0); }

    size_t FPageSize = 0;
    Byte* FPages = nullptr;
};

TEST_P(MemoryCopyTest, ReadsAccessibleMemoryAndRefusesTheRest)
{
    Integer Value = 0;
    std::memcpy(Page(0), "\x01\x02\x03\x04", 4);
    EXPECT_TRUE(TryReadMemory(&Value, Page(0), 4));
    // The lowest address holds the lowest byte, so 01 02 03 04 reads as 0x04030201 on a
    // little-endian machine.
    EXPECT_EQ(Value, 0x04030201);

    Protect(1, PROT_READ);
    EXPECT_TRUE(TryReadMemory(&Value, Page(1), 4));
    EXPECT_EQ(Value, 0x5A5A5A5A);

    Protect(1, PROT_NONE);
    EXPECT_FALSE(TryReadMemory(&Value, Page(1), 4));
    // Two bytes lie in the readable page 0 and two in page 1; one unreadable byte is enough to
    // refuse the copy.
    EXPECT_FALSE(TryReadMemory(&Value, Page(1) - 2, 4)) << "straddling into the inaccessible page";
    Unmap(2);
    EXPECT_FALSE(TryReadMemory(&Value, Page(2), 4));
    EXPECT_FALSE(TryReadMemory(&Value, nullptr, 4));
    // A copy of zero bytes touches no memory, so even a null address succeeds.
    EXPECT_TRUE(TryReadMemory(&Value, nullptr, 0));
}

TEST_P(MemoryCopyTest, WritesOnlyWhereEveryByteIsWritable)
{
    const Integer Value = 0x11223344;
    EXPECT_TRUE(TryWriteMemory(Page(0), &Value, 4));
    EXPECT_EQ(std::memcmp(Page(0), &Value, 4), 0);

    for (const int Protection : {PROT_READ, PROT_NONE}) {
        Protect(1, Protection);
        EXPECT_FALSE(TryWriteMemory(Page(1), &Value, 4));
        // Across the boundary the writable half stays as it was, too.
        EXPECT_FALSE(TryWriteMemory(Page(1) - 2, &Value, 4));
        // The checks below read the page directly, which would crash while it is PROT_NONE.
        Protect(1, PROT_READ);
        EXPECT_EQ(Page(1)[0], 0x5A);
        // Indexes -1 and -2 are the last bytes of page 0, the writable half of the refused copy.
        EXPECT_EQ(Page(1)[-1], 0x5A);
        EXPECT_EQ(Page(1)[-2], 0x5A);
    }
    Unmap(2);
    EXPECT_FALSE(TryWriteMemory(Page(2), &Value, 4));
    EXPECT_FALSE(TryWriteMemory(nullptr, &Value, 4));
}

TEST_P(MemoryCopyTest, CopiesLargeBlocks)
{
    // With 4096-byte pages this is 12305 bytes: several pages and a remainder, so a copy done in
    // pieces must also get its short last piece right.
    std::vector<Byte> Source(3 * FPageSize + 17), Copy(Source.size());
    for (size_t I = 0; I < Source.size(); ++I)
        Source[I] = Byte(I * 7);
    EXPECT_TRUE(TryWriteMemory(Copy.data(), Source.data(), Source.size()));
    EXPECT_EQ(Copy, Source);
    std::vector<Byte> Back(Source.size());
    EXPECT_TRUE(TryReadMemory(Back.data(), Copy.data(), Copy.size()));
    EXPECT_EQ(Back, Source);
}

// Bool supplies false and true, which SetUp passes to the switch; the names label the runs
// accordingly.
INSTANTIATE_TEST_SUITE_P(KernelAndPipe, MemoryCopyTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& AInfo) {
                             return AInfo.param ? "Pipe" : "Kernel";
                         });

} // namespace
