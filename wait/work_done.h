#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace kinovra {

using WaitClock = std::chrono::steady_clock;
// The end of a wait; std::nullopt is no end.
using WaitDeadline = std::optional<WaitClock::time_point>;

// The end of a piece of work on a worker thread: set once by the worker, seen by the thread that
// waits for it. The waiting thread owns it until the worker has set it, or shares it with a
// worker it may give up on.
class WorkDone
{
public:
    // Marks the work ended, wakes a thread blocked in BlockUntil and the installed waiter
    // (SetWaiter). Any thread; allocates nothing.
    void Set();
    bool IsSet() const;
    // Blocks the calling thread until the work has ended or the deadline has passed; whether it
    // has ended.
    bool BlockUntil(WaitDeadline deadline) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable set_;
    bool done_ = false;
};

} // namespace kinovra
