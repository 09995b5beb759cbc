#include "net/http_library.h"

#include "net/curl_allocation.h"
#include "net/http_cancel.h"
#include "net/http_globals.h"
#include "text/allocation_failure.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace kinovra {
namespace {

enum class LibraryState
{
    kNotStarted,
    kStarted,
    kEnded
};

std::mutex g_library_mutex;
std::condition_variable g_workers_left;
LibraryState g_library_state = LibraryState::kNotStarted;
int g_workers = 0;

void FreeMemory(void* memory)
{
    std::free(memory);
}

} // namespace

bool EnterHttpWorker()
{
    std::lock_guard lock(g_library_mutex);
    if (g_library_state == LibraryState::kEnded)
        return false;
    ++g_workers;
    return true;
}

void LeaveHttpWorker()
{
    // Notified under the lock: once EndHttpLibrary sees no worker left, the program may end and
    // destroy the condition variable, so no worker may still be inside it.
    std::lock_guard lock(g_library_mutex);
    --g_workers;
    g_workers_left.notify_all();
}

void StartHttpLibrary()
{
    std::lock_guard lock(g_library_mutex);
    if (g_library_state == LibraryState::kStarted)
        return;
    // Every allocation libcurl makes goes through these, so memory that runs out inside libcurl
    // ends the program the way it does in our code instead of surfacing as an error code.
    curl_global_init_mem(CURL_GLOBAL_DEFAULT, AllocateOrFail, FreeMemory, ReallocateOrFail,
        DuplicateOrFail, ZeroAllocateOrFail);
    g_library_state = LibraryState::kStarted;
}

void EndHttpLibrary()
{
    bool started = false;
    {
        std::lock_guard lock(g_library_mutex);
        if (g_library_state == LibraryState::kEnded)
            return;
        started = g_library_state == LibraryState::kStarted;
        g_library_state = LibraryState::kEnded;
    }
    // No worker can start from here on; those still running are cancelled and end at once.
    CancelHttpRequests();
    {
        std::unique_lock lock(g_library_mutex);
        g_workers_left.wait(lock, [] { return g_workers == 0; });
    }
    // With no worker left, nothing else holds or makes the request object; its handle has to go
    // while libcurl is still up.
    ReleaseRequestObject();
    if (started)
        curl_global_cleanup();
}

} // namespace kinovra
