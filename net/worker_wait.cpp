/*
 * Lets a thread wait for a worker it started while running the wait hooks that SetHttpWaitHooks
 * set. RunWhileWaiting starts the worker, which marks its WorkerEnd on finishing. WaitForWorker
 * sleeps on that condition variable in 15 ms slices and drops the lock to run whileWaiting between
 * slices. The hooks are a global behind their own mutex and are copied out when a wait begins.
 */
#include "net/worker_wait.h"

#include "net/http_globals.h"
#include "text/allocation_failure.h"

#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace kinovra {
namespace {

// How long the waiting thread sleeps between two rounds of the hooks: short enough that the
// window repaints smoothly, long enough that waiting costs next to nothing.
constexpr std::chrono::milliseconds kHookSlice{ 15 };

std::mutex g_hooks_mutex;
HttpWaitHooks g_hooks;

} // namespace

void WorkerEnd::Finish()
{
    {
        std::lock_guard lock(mutex);
        // Setting the flag under the mutex keeps a waiter from missing the notify between its
        // check and its sleep.
        finished = true;
    }
    ended.notify_all();
}

bool WaitForWorker(WorkerEnd& end, std::uint32_t wait, const HttpWaitHooks& hooks)
{
    using Clock = std::chrono::steady_clock;
    const bool unlimited = wait == kInfiniteWait;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait);
    const auto finished = [&end] { return end.finished; };

    std::unique_lock lock(end.mutex);
    if (!hooks.whileWaiting) {
        if (unlimited)
            end.ended.wait(lock, finished);
        else
            end.ended.wait_until(lock, deadline, finished);
        return end.finished;
    }
    for (;;) {
        // With wait 40, the slices end at 15, 30 and then 40. At 40 it returns false without
        // running the hook again.
        Clock::time_point sliceEnd = Clock::now() + kHookSlice;
        if (!unlimited && deadline < sliceEnd)
            sliceEnd = deadline;
        if (end.ended.wait_until(lock, sliceEnd, finished))
            return true;
        if (!unlimited && Clock::now() >= deadline)
            return false;
        // The lock is dropped so that Finish can take the mutex while the hook runs.
        lock.unlock();
        hooks.whileWaiting();
        lock.lock();
    }
}

HttpWaitHooks CurrentWaitHooks()
{
    std::lock_guard lock(g_hooks_mutex);
    return g_hooks;
}

void SetHttpWaitHooks(HttpWaitHooks hooks)
{
    std::lock_guard lock(g_hooks_mutex);
    g_hooks = std::move(hooks);
}

void RunWhileWaiting(const std::function<void()>& work)
{
    auto end = std::make_shared<WorkerEnd>();
    std::exception_ptr failure;
    std::thread worker;
    try {
        // work and failure live on this stack. The thread is joined before return, so they outlive
        // it.
        worker = std::thread([&work, &failure, end]() noexcept {
            try {
                work();
            } catch (const std::bad_alloc&) {
                AllocationFailure(0);
            } catch (...) {
                failure = std::current_exception();
            }
            end->Finish();
        });
    } catch (const std::system_error&) {
        // When no thread can be started, the work runs here, with no hooks run.
        work();
        return;
    }
    const HttpWaitHooks hooks = CurrentWaitHooks();
    WaitForWorker(*end, kInfiniteWait, hooks);
    // done runs once the worker has finished, before the join.
    if (hooks.done)
        hooks.done();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kinovra
