#pragma once

#include "net/http.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Private to net/: how a thread waits for a worker of its own while running the wait hooks.
namespace kinovra {

// Set by the worker as it ends, watched by the thread that waits for it.
struct WorkerEnd
{
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;

    void Finish();
};

// Waits until end is finished, at most wait ms unless wait is kInfiniteWait, running
// hooks.whileWaiting again and again in between (not hooks.done). True when it has finished.
bool WaitForWorker(WorkerEnd& end, std::uint32_t wait, const HttpWaitHooks& hooks);

// The hooks that SetHttpWaitHooks set last.
HttpWaitHooks CurrentWaitHooks();

} // namespace kinovra
