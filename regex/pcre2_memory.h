#pragma once

#include <cstddef>

namespace kinovra {

namespace pcre2 {

// The memory functions every PCRE2 context of the service is made with: an allocation never
// fails back into the library; memory that runs out goes to AllocationFailure, which does not
// return.
void* Allocate(std::size_t bytes, void* data);
void Free(void* memory, void* data);

} // namespace pcre2

namespace detail {

// Test seam: the next allocation of more than `bytes` that the regex library asks PCRE2's memory
// functions for fails as if memory had run out. Later allocations are served again.
void FailNextRegexAllocationAboveForTesting(std::size_t bytes);

} // namespace detail

} // namespace kinovra
