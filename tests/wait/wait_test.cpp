/*
 * Checks that WaitFor and RunWhileWaiting go through a TestWaiter only on the thread that created
 * it, which counts its waits, wakes and last deadline. A thread without one still blocks, keeps to
 * a deadline and sees the work end.
 */
#include "tests/support/test_waiter.h"
#include "wait/run_while_waiting.h"
#include "wait/waiter.h"
#include "wait/work_done.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace kinovra {
namespace {

TEST(WaitFor, WaitsThroughTheWaiterOfTheWaitingThreadOnly)
{
    TestWaiter waiter;
    WorkDone done;
    std::thread worker([&done] { done.Set(); });
    // The worker may set done before or after the wait begins; either way the test expects exactly
    // one wait and one wake.
    EXPECT_TRUE(WaitFor(done));
    worker.join();
    EXPECT_EQ(waiter.waits, 1);
    EXPECT_EQ(waiter.lastDeadline, std::nullopt);
    EXPECT_EQ(waiter.wakes, 1) << "setting the work's end wakes the waiter";

    // Another thread blocks plainly: the waiter serves the thread that made it.
    WorkDone other;
    std::thread blocked([&other] { EXPECT_TRUE(WaitFor(other)); });
    other.Set();
    blocked.join();
    EXPECT_EQ(waiter.waits, 1);
}

TEST(WaitFor, ADeadlineThatPassesEndsTheWaitWithoutTheWork)
{
    const WorkDone never;
    {
        TestWaiter waiter;
        EXPECT_FALSE(WaitFor(never, WaitClock::now()));
        EXPECT_EQ(waiter.waits, 1);
    }
    // With the waiter gone at the end of its scope, a plain blocking wait must also give up once
    // its deadline, one millisecond on, has passed.
    EXPECT_FALSE(WaitFor(never, WaitClock::now() + std::chrono::milliseconds(1)));
}

TEST(RunWhileWaiting, RunsTheWorkOnAnotherThreadWhileTheCallerWaits)
{
    TestWaiter waiter;
    std::thread::id ranOn;
    RunWhileWaiting([&ranOn] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(waiter.waits, 1);

    // The exception thrown by the work reaches the caller, and the wait still counts as the second
    // one.
    EXPECT_THROW(RunWhileWaiting([] { throw std::runtime_error("page"); }), std::runtime_error);
    EXPECT_EQ(waiter.waits, 2);
}

} // namespace
} // namespace kinovra
