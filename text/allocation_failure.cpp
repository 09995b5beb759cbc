#include "text/allocation_failure.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kinovra {
namespace {

std::atomic<AllocationFailureHandler> g_handler{ nullptr };
std::atomic<std::size_t> g_fail_above{ SIZE_MAX };
thread_local bool t_worker = false;

// Whether the test seam makes this allocation fail.
bool FailedForTesting(std::size_t bytes)
{
    std::size_t above = g_fail_above.load(std::memory_order_relaxed);
    return bytes > above && g_fail_above.compare_exchange_strong(above, SIZE_MAX);
}

[[noreturn]] void AbortWithoutHandler()
{
    static constexpr char kMessage[] = "kinovra: out of memory\n";
    WriteToStandardError(kMessage, sizeof kMessage - 1);
    std::abort();
}

} // namespace

void SetAllocationFailureHandler(AllocationFailureHandler handler)
{
    g_handler = handler;
}

void AllocationFailure(std::size_t bytes)
{
    if (const AllocationFailureHandler handler = g_handler.load())
        handler(bytes, false);
    AbortWithoutHandler();
}

void AllocationFailureBeforeRetry(std::size_t bytes)
{
    const AllocationFailureHandler handler = g_handler.load();
    if (!handler)
        AbortWithoutHandler();
    handler(bytes, true);
}

void* AllocateOrFail(std::size_t bytes)
{
    if (FailedForTesting(bytes))
        AllocationFailure(bytes);
    return AllocateOrStop(bytes, [bytes] { return std::malloc(bytes == 0 ? 1 : bytes); });
}

void* ReallocateOrFail(void* memory, std::size_t bytes)
{
    if (FailedForTesting(bytes))
        AllocationFailure(bytes);
    // A failed realloc leaves memory as it was, so it can be tried again.
    return AllocateOrStop(
        bytes, [memory, bytes] { return std::realloc(memory, bytes == 0 ? 1 : bytes); });
}

void MarkWorkerThread()
{
    t_worker = true;
}

bool OnWorkerThread()
{
    return t_worker;
}

void WriteToStandardError(const char* message, std::size_t length)
{
    // Straight to the system, which needs no memory for it. A program without a console has no
    // standard error handle, and the write does nothing.
#ifdef _WIN32
    DWORD written = 0;
    WriteFile(
        GetStdHandle(STD_ERROR_HANDLE), message, static_cast<DWORD>(length), &written, nullptr);
#else
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, length);
#endif
}

namespace detail {

void FailNextAllocationAboveForTesting(std::size_t bytes)
{
    g_fail_above = bytes;
}

} // namespace detail

} // namespace kinovra
