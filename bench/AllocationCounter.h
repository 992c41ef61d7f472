#pragma once

// Linking AllocationCounter.cpp into a benchmark program replaces the global operator new and counts
// every allocation of the program, so that benchmarks can report their allocations per iteration.

#include <atomic>
#include <cstddef>

extern std::atomic<size_t> Allocations;
