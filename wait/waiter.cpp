#include "wait/waiter.h"

#include <mutex>

namespace kinovra {
namespace {

// Held while the waiter is woken or replaced, so that a worker that ends late never wakes a
// waiter that is being destroyed.
std::mutex g_waiter_mutex;
Waiter* g_waiter = nullptr;

Waiter* WaiterForThisThread()
{
    std::lock_guard lock(g_waiter_mutex);
    return g_waiter && g_waiter->WaitsOnThisThread() ? g_waiter : nullptr;
}

} // namespace

void SetWaiter(Waiter* waiter)
{
    std::lock_guard lock(g_waiter_mutex);
    g_waiter = waiter;
}

void WakeWaiter()
{
    std::lock_guard lock(g_waiter_mutex);
    if (g_waiter)
        g_waiter->Wake();
}

bool WaitFor(const WorkDone& done, WaitDeadline deadline)
{
    // Only the UI thread waits through the waiter, and only it replaces the waiter, so the one
    // found here stays for the whole wait.
    if (Waiter* waiter = WaiterForThisThread()) {
        waiter->Wait(done, deadline);
        return done.IsSet();
    }
    return done.BlockUntil(deadline);
}

} // namespace kinovra
