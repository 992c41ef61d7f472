#pragma once

// Two pages of memory for the tests of checked pointers: the first read-write, the second with the
// protection a test gives it.

#include <cstddef>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

class TTestPages
{
public:
    TTestPages()
    {
        FPageSize = size_t(sysconf(_SC_PAGESIZE));
        FMemory = static_cast<unsigned char*>(
            mmap(nullptr, 2 * FPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        std::memset(FMemory, 0x5A, 2 * FPageSize);
    }
    ~TTestPages() { munmap(FMemory, 2 * FPageSize); }
    TTestPages(const TTestPages&) = delete;
    TTestPages& operator=(const TTestPages&) = delete;

    [[nodiscard]] unsigned char* First() const { return FMemory; }
    [[nodiscard]] unsigned char* Second() const { return FMemory + FPageSize; }
    [[nodiscard]] size_t PageSize() const { return FPageSize; }
    void ProtectSecond(int AProtection) const { mprotect(Second(), FPageSize, AProtection); }

private:
    size_t FPageSize = 0;
    unsigned char* FMemory = nullptr;
};
