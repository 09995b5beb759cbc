#include "text/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kinovra {
namespace {

std::atomic<AllocationFailureHandler> g_handler{ nullptr };

// Straight to the system, which needs no memory for it. A program without a console has no
// standard error handle, and the write does nothing.
void WriteToStandardError(std::string_view message)
{
#ifdef _WIN32
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message.data(), static_cast<DWORD>(message.size()),
        &written, nullptr);
#else
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
#endif
}

} // namespace

void SetAllocationFailureHandler(AllocationFailureHandler handler)
{
    g_handler = handler;
}

void AllocationFailure(std::size_t bytes)
{
    if (const AllocationFailureHandler handler = g_handler.load())
        handler(bytes);
    WriteToStandardError("kinovra: out of memory\n");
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
