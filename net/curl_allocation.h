#pragma once

#include <cstddef>

// The allocation functions handed to libcurl at its start. Like AllocateOrFail, none of them
// hands back a failure: memory that cannot be had goes to AllocationFailure, on the thread that
// asked for it.
namespace kinovra {

// calloc; a count times size that overflows is a failure of SIZE_MAX bytes.
void* ZeroAllocateOrFail(std::size_t count, std::size_t size);
// strdup of a null-terminated string.
char* DuplicateOrFail(const char* text);

} // namespace kinovra
