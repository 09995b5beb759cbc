#pragma once

#include <cstddef>

// What happens when memory runs out, in our code or inside a library we hand allocation
// functions to (PCRE2, libcurl): the handler is told how many bytes were asked for and never
// returns. The program installs one that stops it through its error box; until one is installed
// the failure is written to stderr and the process aborts.
namespace kinovra {

using AllocationFailureHandler = void (*)(std::size_t bytes);

// May be called from any thread; the handler is called on the thread whose allocation failed.
void SetAllocationFailureHandler(AllocationFailureHandler handler);

[[noreturn]] void AllocationFailure(std::size_t bytes);

// malloc and realloc that never hand back a failure: a null result goes to AllocationFailure.
// Zero bytes are allocated as one byte, so a null pointer never means success.
void* AllocateOrFail(std::size_t bytes);
void* ReallocateOrFail(void* memory, std::size_t bytes);

} // namespace kinovra
