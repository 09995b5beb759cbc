#pragma once

#include <cstddef>

// What happens when memory runs out, in our code or inside a library whose allocations come to
// us (PCRE2, libcurl, and where the program replaces them, the C and C++ allocation functions).
// A failed allocation is never handed back to whoever asked for it.
namespace kinovra {

// Told how many bytes were asked for (0: not known) and whether the allocation can be tried
// again. When it can, the handler may free memory and return, and the allocation is then tried
// once more; otherwise it never returns. The program installs one that stops it through its
// error box; until one is installed a failure is written to stderr and the process aborts.
using AllocationFailureHandler = void (*)(std::size_t bytes, bool canRetry);

// May be called from any thread; the handler is called on the thread whose allocation failed.
void SetAllocationFailureHandler(AllocationFailureHandler handler);

// An allocation of bytes that failed and is not tried again.
[[noreturn]] void AllocationFailure(std::size_t bytes);
// An allocation of bytes that failed: returns when it is worth trying once more.
void AllocationFailureBeforeRetry(std::size_t bytes);

// The result of allocate(), tried once more after AllocationFailureBeforeRetry when it is null;
// never null.
template <typename Allocate> void* AllocateOrStop(std::size_t bytes, Allocate allocate)
{
    if (void* memory = allocate())
        return memory;
    AllocationFailureBeforeRetry(bytes);
    if (void* memory = allocate())
        return memory;
    AllocationFailure(bytes);
}

// malloc and realloc that never hand back a failure. Zero bytes are allocated as one byte, so a
// null pointer never means success.
void* AllocateOrFail(std::size_t bytes);
void* ReallocateOrFail(void* memory, std::size_t bytes);

// The program's own worker threads (an HTTP request's, a page's processing) mark themselves: an
// allocation that fails on one stops it for good while the program stops, where another thread
// may first be given memory to carry on with.
void MarkWorkerThread();
bool OnWorkerThread();

// Writes message to stderr without allocating; for the paths where memory has run out.
void WriteToStandardError(const char* message, std::size_t length);

namespace detail {

// Test seam: the next allocation of more than bytes through AllocateOrFail or ReallocateOrFail
// fails as if memory had run out, on whatever thread makes it.
void FailNextAllocationAboveForTesting(std::size_t bytes);

} // namespace detail

} // namespace kinovra
