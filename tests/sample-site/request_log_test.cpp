#include "tools/sample-site/catalog.h"
#include "tools/sample-site/server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace kinovra::sample_site {
namespace {

using Entry = std::tuple<std::string, std::string, int>;

TEST(SampleSiteServer, LogsEveryRequestWithTheStatusSent)
{
    Server server;
    ASSERT_NE(server.Port(), 0);
    std::mutex mutex;
    std::condition_variable logged;
    std::vector<Entry> log;
    server.SetRequestLog([&](std::string_view method, std::string_view target, int status) {
        std::lock_guard lock(mutex);
        log.emplace_back(method, target, status);
        logged.notify_all();
    });

    httplib::Client client(server.BaseAddress());
    const std::vector<Entry> expected{ { "GET", ListPageTarget(1), 200 },
        { "GET", "/?m=vod-type-id-1-pg-0.html", 404 }, { "GET", "/static/css/style.css", 404 } };
    for (const auto& [method, target, status] : expected) {
        const auto response = client.Get(target);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, status);
    }
    // The entry is written after the answer has gone out, so it may trail the client a little,
    // and the server's threads may write the entries of one client's requests in another order.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(logged.wait_for(lock, std::chrono::seconds(10), [&] { return log.size() >= 3; }));
    std::vector<Entry> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, sorted);
}

} // namespace
} // namespace kinovra::sample_site
