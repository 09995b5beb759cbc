#include "net/http_globals.h"
#include "net/http_request.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_waiter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace kinovra {
namespace {

// The server's /held answers only once the test releases it.
class HttpWaitTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server_.Bound()); }

    void TearDown() override
    {
        server_.Release();
        ReleaseHttpGlobals();
    }

    Text Url(const std::string& path) const { return Text(server_.Url(path)); }

    LoopbackServer server_;
};

TEST_F(HttpWaitTest, WaitsForTheWorkerThroughTheWaiterAsLongAsTheTimeoutSays)
{
    struct Case
    {
        const char* name;
        std::optional<int> timeout; // nullopt: the argument left out
        std::uint32_t wait;
    };
    const Case cases[] = {
        { "timeout absent", std::nullopt, kInfiniteWait },
        { "timeout 0", 0, kInfiniteWait },
        { "timeout -1, the infinite wait", -1, kInfiniteWait },
        { "timeout of ten minutes", 600000, 600000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.Hold();
        int rounds = 0;
        // The held answer goes once the caller is waiting.
        TestWaiter waiter([this, &rounds] {
            if (++rounds == 3)
                server_.Release();
        });
        const auto start = WaitClock::now();

        const Text result =
            c.timeout ? HttpRequest(Url("/held"), {}, {}, *c.timeout) : HttpRequest(Url("/held"));
        EXPECT_EQ(result, Text("held"));
        EXPECT_EQ(g_http_wait, c.wait);
        EXPECT_EQ(waiter.waits, 1);
        EXPECT_GE(rounds, 3);
        EXPECT_EQ(waiter.lastDeadline.has_value(), c.wait != kInfiniteWait);
        if (waiter.lastDeadline) {
            EXPECT_GE(*waiter.lastDeadline, start + std::chrono::milliseconds(c.wait));
        }
    }
}

TEST_F(HttpWaitTest, AWaitThatRunsOutGivesTheEmptyTextAndTheLateWorkerTouchesNoLaterCall)
{
    ASSERT_EQ(HttpRequest(Url("/echo")), Text("echo"));

    // The held answer comes only after the call has given up.
    {
        const TestWaiter waiter;
        EXPECT_EQ(HttpRequest(Url("/held"), {}, {}, 50), Text());
        EXPECT_EQ(g_http_result, Text());
        EXPECT_EQ(waiter.waits, 1);
    }

    server_.Release();
    // The late worker still holds the request object; this call waits for it, then has its own.
    EXPECT_EQ(HttpRequest(Url("/echo")), Text("echo"));
    EXPECT_EQ(g_http_url, Url("/echo"));
}

} // namespace
} // namespace kinovra
