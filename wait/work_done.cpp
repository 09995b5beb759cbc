#include "wait/work_done.h"

#include "wait/waiter.h"

namespace kinovra {

void WorkDone::Set()
{
    {
        // Notified under the lock: once the waiting thread sees the work done it may destroy
        // this object, so nothing of it may be touched after the lock is released.
        std::lock_guard lock(mutex_);
        done_ = true;
        set_.notify_all();
    }
    WakeWaiter();
}

bool WorkDone::IsSet() const
{
    std::lock_guard lock(mutex_);
    return done_;
}

bool WorkDone::BlockUntil(WaitDeadline deadline) const
{
    std::unique_lock lock(mutex_);
    if (!deadline) {
        set_.wait(lock, [this] { return done_; });
        return true;
    }
    return set_.wait_until(lock, *deadline, [this] { return done_; });
}

} // namespace kinovra
