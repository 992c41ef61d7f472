#pragma once

// The process's thread pool, standing in for the system pool: work items run on worker threads that
// the pool starts on demand and ends after a while without work.
//
// An ordinary item waits for a free worker once as many workers as processors are busy. An item
// flagged WT_EXECUTELONGFUNCTION gets a new worker whenever none is free, so long or blocking items
// never hold each other back. An item runs at the priority its worker inherited from the thread that
// made it (normal, lower under nice) and may change its thread's priority (SetThreadPriority with
// GetCurrentThread); the pool restores it afterwards, and retires the worker when it cannot. An exception
// that escapes an item is dropped.

#include "RTL.Types.h"

using LPTHREAD_START_ROUTINE = Cardinal (*)(void* Context);

inline constexpr Cardinal WT_EXECUTEDEFAULT = 0x00000000;
inline constexpr Cardinal WT_EXECUTELONGFUNCTION = 0x00000010;

// False, with the error code set, when the item cannot be queued.
bool QueueUserWorkItem(LPTHREAD_START_ROUTINE Function, void* Context, Cardinal Flags);

// The workers that exist now, busy or idle.
[[nodiscard]] Integer ThreadPoolWorkerCount();
