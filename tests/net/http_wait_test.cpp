#include "net/http.h"
#include "net/http_globals.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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
        SetHttpWaitHooks({});
        ReleaseHttpGlobals();
    }

    // Records the hooks' calls_ in calls_; call number openOnCall of whileWaiting lets the held
    // answer go.
    void InstallRecordingHooks(int openOnCall)
    {
        calls_.clear();
        SetHttpWaitHooks({ [this, openOnCall] {
                              calls_.emplace_back("while");
                              if (static_cast<int>(calls_.size()) == openOnCall)
                                  server_.Release();
                          },
            [this] { calls_.emplace_back("done"); } });
    }

    Text Url(const std::string& path) const { return Text(server_.Url(path)); }

    LoopbackServer server_;
    std::vector<std::string> calls_;
};

TEST_F(HttpWaitTest, WaitsForTheWorkerCallingTheHooksInBetween)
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
        InstallRecordingHooks(3);

        const Text result =
            c.timeout ? HttpRequest(Url("/held"), {}, {}, *c.timeout) : HttpRequest(Url("/held"));
        EXPECT_EQ(result, Text("held"));
        EXPECT_EQ(g_http_wait, c.wait);
        ASSERT_GE(calls_.size(), 4U);
        EXPECT_EQ(calls_.back(), "done");
        EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "done"), 1);
    }
}

TEST_F(HttpWaitTest, AWaitThatRunsOutGivesTheEmptyTextAndTheLateWorkerTouchesNoLaterCall)
{
    ASSERT_EQ(HttpRequest(Url("/echo")), Text("echo"));

    // The held answer comes only after the call has given up.
    InstallRecordingHooks(-1);
    EXPECT_EQ(HttpRequest(Url("/held"), {}, {}, 50), Text());
    EXPECT_EQ(g_http_result, Text());
    EXPECT_EQ(calls_.back(), "done");
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "done"), 1);

    server_.Release();
    // The late worker still holds the request object; this call waits for it, then has its own.
    EXPECT_EQ(HttpRequest(Url("/echo")), Text("echo"));
    EXPECT_EQ(g_http_result, Text("echo"));
    EXPECT_EQ(g_http_url, Url("/echo"));
}

} // namespace
} // namespace kinovra
