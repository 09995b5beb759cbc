#include "text/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace kinovra {
namespace {

std::atomic<AllocationFailureHandler> g_handler{ nullptr };

} // namespace

void SetAllocationFailureHandler(AllocationFailureHandler handler)
{
    g_handler = handler;
}

void AllocationFailure(std::size_t bytes)
{
    if (const AllocationFailureHandler handler = g_handler.load())
        handler(bytes);
    // Plain write(2): it needs no memory.
    static constexpr char kMessage[] = "kinovra: out of memory\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    std::abort();
}

void* AllocateOrFail(std::size_t bytes)
{
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr)
        AllocationFailure(bytes);
    return memory;
}

void* ReallocateOrFail(void* memory, std::size_t bytes)
{
    void* moved = std::realloc(memory, bytes == 0 ? 1 : bytes);
    if (moved == nullptr)
        AllocationFailure(bytes);
    return moved;
}

} // namespace kinovra
