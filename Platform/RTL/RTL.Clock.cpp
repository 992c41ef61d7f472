#include "RTL.Clock.h"

#include <chrono>
#include <sched.h>
#include <thread>

namespace {

Int64 MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Cardinal GetTickCount()
{
    return Cardinal(GetTickCount64());
}

UInt64 GetTickCount64()
{
    return UInt64(MonotonicNanoseconds() / 1000000);
}

bool QueryPerformanceCounter(Int64& Count)
{
    Count = MonotonicNanoseconds();
    return true;
}

bool QueryPerformanceFrequency(Int64& Frequency)
{
    Frequency = 1000000000;
    return true;
}

void Sleep(Cardinal Milliseconds)
{
    if (Milliseconds == 0)
        sched_yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}
