#include "net/http_cancel.h"
#include "net/http_globals.h"
#include "net/http_library.h"
#include "net/http_limits.h"
#include "net/http_request.h"
#include "tests/support/loopback_server.h"
#include "tests/support/raw_servers.h"
#include "tests/support/test_waiter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace kinovra {
namespace {

// A guard on waits that only a broken build reaches; a passing run ends in a moment.
constexpr int kGuardWaitMs = 30000;

class HttpCancelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Bound());
        ASSERT_TRUE(silent_->Listening());
        // Only a cancellation can end a request to the silent_ server_.
        detail::SetHttpLimitsForTesting(
            { .stall = std::chrono::hours(1), .request = std::chrono::hours(1) });
    }

    void TearDown() override
    {
        // A worker that a broken cancellation left behind ends once its connection closes.
        silent_.reset();
        detail::SetHttpLimitsForTesting({});
        ReleaseHttpGlobals();
    }

    Text SilentUrl() const { return Text(silent_->Url("/")); }
    Text EchoUrl() const { return Text(server_.Url("/echo")); }

    LoopbackServer server_;
    std::optional<SilentServer> silent_{ std::in_place };
};

TEST_F(HttpCancelTest, EndsTheRequestInFlightAtOnceAndSparesLaterOnes)
{
    struct Case
    {
        const char* name;
        bool fromWaiter;
    };
    const Case cases[] = {
        { "from the waiter on the waiting thread", true },
        { "from another thread", false },
    };
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++requests;
        std::thread canceller;
        std::optional<TestWaiter> waiter;
        if (c.fromWaiter) {
            waiter.emplace([this, requests] {
                if (silent_->Requests() == requests)
                    CancelHttpRequests();
            });
        } else {
            canceller = std::thread([this, requests] {
                silent_->WaitForRequests(requests);
                CancelHttpRequests();
            });
        }

        EXPECT_EQ(HttpRequest(SilentUrl(), {}, {}, kGuardWaitMs), Text());
        if (canceller.joinable())
            canceller.join();
        waiter.reset();
        EXPECT_EQ(g_http_result, Text());
        // The worker has left libcurl, closing its connection, before the call returned; had
        // the guard wait run out instead, the connection would still be open, and the worker
        // would hold the request object until the test ends.
        ASSERT_TRUE(silent_->WaitForClosed(requests));

        EXPECT_EQ(HttpRequest(EchoUrl()), Text("echo"));
    }
}

TEST_F(HttpCancelTest, EndsAWorkerGivenUpOnAndARequestWaitingForTheService)
{
    // The wait runs out; the late worker goes on holding the request object.
    EXPECT_EQ(HttpRequest(SilentUrl(), {}, {}, 1), Text());
    ASSERT_TRUE(silent_->WaitForRequests(1));

    // This one's worker waits for the request object until the cancellation frees it.
    {
        bool cancelled = false;
        const TestWaiter waiter([&cancelled] {
            if (!cancelled)
                CancelHttpRequests();
            cancelled = true;
        });
        EXPECT_EQ(HttpRequest(EchoUrl(), {}, {}, kGuardWaitMs), Text());
    }
    ASSERT_TRUE(silent_->WaitForClosed(1));
    EXPECT_TRUE(server_.Seen().empty());

    EXPECT_EQ(HttpRequest(EchoUrl()), Text("echo"));
}

TEST_F(HttpCancelTest, EndingTheLibraryEndsAStalledWorkerAndRefusesLaterRequests)
{
    EXPECT_EQ(HttpRequest(EchoUrl()), Text("echo"));
    EXPECT_EQ(HttpRequest(SilentUrl(), {}, {}, 1), Text());
    ASSERT_TRUE(silent_->WaitForRequests(1));

    auto ending = std::async(std::launch::async, EndHttpLibrary);
    const bool ended = ending.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    EXPECT_TRUE(silent_->WaitForClosed(1));
    silent_.reset();
    ending.wait();
    ASSERT_TRUE(ended) << "EndHttpLibrary waited for the stalled worker instead of ending it";
    EXPECT_EQ(g_http, nullptr);

    const std::size_t seen = server_.Seen().size();
    EXPECT_EQ(HttpRequest(EchoUrl()), Text());
    EXPECT_EQ(server_.Seen().size(), seen);
    EXPECT_EQ(g_http, nullptr);
    EndHttpLibrary();

    StartHttpLibrary();
    EXPECT_EQ(HttpRequest(EchoUrl()), Text("echo"));
}

} // namespace
} // namespace kinovra
