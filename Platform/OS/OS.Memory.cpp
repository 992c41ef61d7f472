#include "OS.Memory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> GUsePipe{false};

// A pipe of the calling thread, opened on first use and closed when the thread ends.
class TThreadPipe
{
public:
    TThreadPipe()
    {
        if (pipe2(FFds, O_CLOEXEC | O_NONBLOCK) != 0) FFds[0] = FFds[1] = -1;
    }
    ~TThreadPipe()
    {
        if (FFds[0] >= 0) {
            close(FFds[0]);
            close(FFds[1]);
        }
    }
    TThreadPipe(const TThreadPipe&) = delete;
    TThreadPipe& operator=(const TThreadPipe&) = delete;

    // Moves ASize bytes from ASource into the pipe and out of it into ADest; the kernel reports a
    // side it cannot access with EFAULT. Returns the bytes copied.
    size_t Copy(void* ADest, const void* ASource, size_t ASize)
    {
        if (FFds[0] < 0) return 0;
        // One page always fits the pipe, whatever its capacity.
        constexpr size_t Chunk = 4096;
        size_t Done = 0;
        while (Done < ASize) {
            const size_t Part = std::min(Chunk, ASize - Done);
            const ssize_t Written = write(FFds[1], static_cast<const Byte*>(ASource) + Done, Part);
            if (Written <= 0) break;
            const ssize_t Read = read(FFds[0], static_cast<Byte*>(ADest) + Done, size_t(Written));
            if (Read != Written) {
                Drain();
                if (Read > 0) Done += size_t(Read);
                break;
            }
            Done += size_t(Read);
            if (size_t(Written) < Part) break;
        }
        return Done;
    }

private:
    void Drain()
    {
        Byte Scratch[4096];
        while (read(FFds[0], Scratch, sizeof(Scratch)) > 0) {
        }
    }

    int FFds[2];
};

size_t PipeCopy(void* ADest, const void* ASource, size_t ASize)
{
    thread_local TThreadPipe Pipe;
    return Pipe.Copy(ADest, ASource, ASize);
}

// Copies with the kernel's cross-process calls on this process; AForeignIsSource tells which side may
// be inaccessible. Returns the bytes copied.
size_t KernelCopy(void* ADest, const void* ASource, size_t ASize, bool AForeignIsSource)
{
    size_t Done = 0;
    while (Done < ASize && !GUsePipe.load(std::memory_order_relaxed)) {
        iovec Local{}, Remote{};
        if (AForeignIsSource) {
            Local = {static_cast<Byte*>(ADest) + Done, ASize - Done};
            Remote = {const_cast<Byte*>(static_cast<const Byte*>(ASource)) + Done, ASize - Done};
        } else {
            Local = {const_cast<Byte*>(static_cast<const Byte*>(ASource)) + Done, ASize - Done};
            Remote = {static_cast<Byte*>(ADest) + Done, ASize - Done};
        }
        const ssize_t Result = AForeignIsSource ? process_vm_readv(getpid(), &Local, 1, &Remote, 1, 0)
                                                : process_vm_writev(getpid(), &Local, 1, &Remote, 1, 0);
        if (Result > 0) {
            Done += size_t(Result);
            continue;
        }
        if (Result < 0 && (errno == ENOSYS || errno == EPERM)) {
            GUsePipe.store(true, std::memory_order_relaxed);
            break;
        }
        return Done;
    }
    if (Done < ASize && GUsePipe.load(std::memory_order_relaxed))
        Done += PipeCopy(static_cast<Byte*>(ADest) + Done, static_cast<const Byte*>(ASource) + Done,
                         ASize - Done);
    return Done;
}

bool CrossesPage(const void* AAddress, size_t ASize)
{
    static const uintptr_t PageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t First = reinterpret_cast<uintptr_t>(AAddress);
    return First / PageSize != (First + ASize - 1) / PageSize;
}

} // namespace

bool TryReadMemory(void* ADest, const void* ASource, size_t ASize) noexcept
{
    if (ASize == 0) return true;
    if (!ASource) return false;
    return KernelCopy(ADest, ASource, ASize, true) == ASize;
}

bool TryWriteMemory(void* ADest, const void* ASource, size_t ASize) noexcept
{
    if (ASize == 0) return true;
    if (!ADest) return false;
    // A copy that stops at an inaccessible page has written the pages before it. Writing the present
    // contents back first finds such a page without changing anything.
    if (CrossesPage(ADest, ASize)) {
        try {
            std::vector<Byte> Present(ASize);
            if (!TryReadMemory(Present.data(), ADest, ASize) ||
                KernelCopy(ADest, Present.data(), ASize, false) != ASize)
                return false;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return KernelCopy(ADest, ASource, ASize, false) == ASize;
}

void OSDetail::ForcePipeMemoryCopies(bool AForce) noexcept
{
    GUsePipe.store(AForce, std::memory_order_relaxed);
}
