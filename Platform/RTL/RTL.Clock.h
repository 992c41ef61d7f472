#pragma once

// The system's clocks: a monotonic millisecond tick count, the high-resolution performance counter,
// and sleeping. None of them follows changes of the wall clock.

#include "RTL.Types.h"

// Milliseconds since an arbitrary start; the 32-bit count wraps after 49.7 days, so callers compare
// ticks by their unsigned difference.
[[nodiscard]] Cardinal GetTickCount();
[[nodiscard]] UInt64 GetTickCount64();

// The high-resolution counter and its ticks per second (nanoseconds here). Always succeed.
bool QueryPerformanceCounter(Int64& Count);
bool QueryPerformanceFrequency(Int64& Frequency);

// Sleep(0) gives the rest of the time slice to another thread.
void Sleep(Cardinal Milliseconds);
