#pragma once

#include "wait/waiter.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace kinovra {

// A waiter of the test's own for the thread that makes it, installed while it lives: each wait
// runs whileWaiting again and again, a millisecond apart, until the work has ended or the
// deadline has passed. It counts its waits and wakes.
class TestWaiter final : public Waiter
{
public:
    explicit TestWaiter(std::function<void()> whileWaiting = {})
        : whileWaiting_(std::move(whileWaiting))
    {
        SetWaiter(this);
    }
    ~TestWaiter() override { SetWaiter(nullptr); }

    TestWaiter(const TestWaiter&) = delete;
    TestWaiter& operator=(const TestWaiter&) = delete;

    bool WaitsOnThisThread() const override { return std::this_thread::get_id() == thread_; }

    void Wait(const WorkDone& done, WaitDeadline deadline) override
    {
        ++waits;
        lastDeadline = deadline;
        while (!done.IsSet() && !(deadline && WaitClock::now() >= *deadline)) {
            if (whileWaiting_)
                whileWaiting_();
            WaitClock::time_point next = WaitClock::now() + std::chrono::milliseconds(1);
            if (deadline && *deadline < next)
                next = *deadline;
            done.BlockUntil(next);
        }
    }

    void Wake() override { ++wakes; }

    int waits = 0;
    WaitDeadline lastDeadline;
    std::atomic<int> wakes{ 0 };

private:
    std::function<void()> whileWaiting_;
    std::thread::id thread_ = std::this_thread::get_id();
};

} // namespace kinovra
