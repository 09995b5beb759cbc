/*
 * Runs work on a new thread while the calling thread waits for its WorkDone through WaitFor, then
 * joins that thread and throws again whatever exception it captured.
 */
#include "wait/run_while_waiting.h"

#include "text/allocation_failure.h"
#include "wait/waiter.h"
#include "wait/work_done.h"

#include <exception>
#include <new>
#include <system_error>
#include <thread>

namespace kinovra {

void RunWhileWaiting(const std::function<void()>& work)
{
    WorkDone done;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&work, &failure, &done]() noexcept {
            MarkWorkerThread();
            try {
                work();
            } catch (const std::bad_alloc&) {
                // The size asked for is not known here.
                AllocationFailure(0);
            } catch (...) {
                failure = std::current_exception();
            }
            done.Set();
        });
    } catch (const std::system_error&) {
        // No thread could be started, so work runs here instead and its exceptions reach the
        // caller directly.
        work();
        return;
    }
    WaitFor(done);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kinovra
