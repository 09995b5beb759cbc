#include "tools/sample-site/lease.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace kinovra::sample_site {
namespace {

using namespace std::chrono_literals;

// Abstract names are shared by every process on the machine: each test has one of its own.
std::string UniqueName()
{
    static int count = 0;
    return "kinovra-lease-test:" + std::to_string(getpid()) + ":" + std::to_string(++count);
}

sigset_t Signals(int signal)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    return set;
}

// A lease as the launcher starts the server with: one end held here, the other given to it.
struct LeasePair
{
    Descriptor held;
    Descriptor given;
    LeasePair()
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
            held.Reset(ends[0]);
            given.Reset(ends[1]);
        }
    }
};

TEST(Leases, HeldUntilTheLastOneIsReleasedThenRefused)
{
    const std::string name = UniqueName();
    auto listener = std::make_unique<LeaseListener>(name);
    ASSERT_TRUE(listener->Listening());
    LeasePair first;
    ASSERT_TRUE(first.held.Valid());
    auto released = std::async(std::launch::async,
        [&] { return listener->HoldUntilReleased(std::move(first.given), Signals(SIGUSR2)); });

    Descriptor second = TakeLease(name, 10s);
    ASSERT_TRUE(second.Valid());
    first.held.Reset();
    // Still held through the second lease: a third is answered, which only a running holder does.
    Descriptor third = TakeLease(name, 10s);
    ASSERT_TRUE(third.Valid());
    second.Reset();
    third.Reset();
    EXPECT_TRUE(released.get());

    listener.reset();
    EXPECT_FALSE(TakeLease(name, 10s).Valid());
}

TEST(Leases, OneListenerPerNameAndNoneLeftBehind)
{
    const std::string name = UniqueName();
    {
        const LeaseListener first(name);
        ASSERT_TRUE(first.Listening());
        EXPECT_FALSE(LeaseListener(name).Listening());
    }
    EXPECT_TRUE(LeaseListener(name).Listening());
    EXPECT_FALSE(TakeLease(UniqueName(), 10s).Valid());
}

TEST(Leases, StopSignalEndsHoldingWhileLeasesAreHeld)
{
    const sigset_t stop = Signals(SIGUSR2);
    sigset_t before;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &stop, &before), 0);
    {
        LeaseListener listener(UniqueName());
        ASSERT_TRUE(listener.Listening());
        LeasePair first;
        // Blocked in this thread and so in the holder's, the signal stays pending for it to take.
        auto released = std::async(std::launch::async,
            [&] { return listener.HoldUntilReleased(std::move(first.given), stop); });
        kill(getpid(), SIGUSR2);
        EXPECT_FALSE(released.get());
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace
} // namespace kinovra::sample_site
