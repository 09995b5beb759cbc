/*
 * Serves PCRE2's allocations through AllocateOrFail and releases them with std::free, with a
 * one-shot test trigger: an atomic threshold that the first larger request consumes, forcing
 * AllocationFailure once.
 */
#include "regex/pcre2_memory.h"

#include "text/allocation_failure.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace kinovra {
namespace {

std::atomic<std::size_t> g_fail_above{ SIZE_MAX };

} // namespace

void* pcre2::Allocate(std::size_t bytes, void*)
{
    std::size_t above = g_fail_above.load(std::memory_order_relaxed);
    // The exchange lets only one caller claim the trigger; a racing caller whose exchange fails is
    // served normally.
    if (bytes > above && g_fail_above.compare_exchange_strong(above, SIZE_MAX))
        AllocationFailure(bytes);
    return AllocateOrFail(bytes);
}

void pcre2::Free(void* memory, void*)
{
    std::free(memory);
}

void detail::FailNextRegexAllocationAboveForTesting(std::size_t bytes)
{
    g_fail_above = bytes;
}

} // namespace kinovra
