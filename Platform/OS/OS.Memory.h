#pragma once

// Copies to and from memory of this process that may not be accessible: the stand-in for the checks
// of pointers that come from another module. The access itself is the test, so a pointer cannot turn
// bad between a check and its use. The kernel copies (process_vm_readv and process_vm_writev on this
// process); where those are refused (seccomp), a pipe of the calling thread does the same. No signal
// handler is involved.

#include "RTL.Types.h"

#include <cstddef>

// Copies ASize bytes at ASource into ADest; false when some byte at ASource is not readable (ADest's
// contents are then unspecified).
[[nodiscard]] bool TryReadMemory(void* ADest, const void* ASource, size_t ASize) noexcept;
// Copies ASize bytes at ASource to ADest; false when some byte at ADest is not writable, and then
// nothing at ADest has changed.
[[nodiscard]] bool TryWriteMemory(void* ADest, const void* ASource, size_t ASize) noexcept;

namespace OSDetail {
// For tests: copies through the pipe as when the kernel refuses the direct copies.
void ForcePipeMemoryCopies(bool AForce) noexcept;
} // namespace OSDetail
