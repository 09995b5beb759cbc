/*
 * Checks that HttpRequest gives the empty text, and leaves g_http_result empty, whenever a
 * transfer fails. It also checks that a body of exactly the cap still arrives. SetUp lowers the
 * limits to a one-second stall and a 1024-byte body, and serves a short page, a page at the cap, a
 * page one byte over and a gzip body. TearDown restores the default limits and drops the shared
 * request state.
 */
#include "net/http_globals.h"
#include "net/http_limits.h"
#include "net/http_request.h"
#include "tests/net/gzip.h"
#include "tests/support/loopback_server.h"
#include "tests/support/raw_servers.h"

#include <gtest/gtest.h>

namespace kinovra {
namespace {

// /fits is exactly this long and /big one byte longer, so the cap is tested on both sides of its
// edge.
constexpr std::size_t kTestCap = 1024;

// The server's /stall and /drip hold back until the test ends.
class HttpFailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Bound());
        detail::SetHttpLimitsForTesting(
            { .stall = std::chrono::seconds(1), .maxBodyBytes = kTestCap });
        server_.SetPage("/good", "good body");
        server_.SetPage("/fits", std::string(kTestCap, 'x'));
        server_.SetPage("/big", std::string(kTestCap + 1, 'x'));
        server_.Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            // The stream is small on the wire but unpacks to 65536 bytes, so only a cap applied
            // after decoding can stop it.
            res.set_content(Gzip(std::string(64 * kTestCap, 'x')), "application/octet-stream");
        });
    }

    void TearDown() override
    {
        server_.Release();
        detail::SetHttpLimitsForTesting({});
        ReleaseHttpGlobals();
    }

    LoopbackServer server_;
};

TEST_F(HttpFailureTest, AFailedRequestGivesTheEmptyTextNotThePreviousBody)
{
    // Promises 100 bytes but sends the 15 of "only part of it", then closes.
    OneReplyServer shortBody("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part of it");
    ASSERT_TRUE(shortBody.Listening());

    struct Case
    {
        const char* name;
        std::string url;
    };
    // Port 99999 lies above 65535, so the address cannot be used.
    const Case cases[] = {
        { "connection refused", "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/" },
        { "connection closed mid-body", shortBody.Url("/") },
        { "transfer stalled", server_.Url("/stall") },
        { "body over the cap", server_.Url("/big") },
        { "body over the cap once unpacked", server_.Url("/bomb") },
        { "malformed address", "http://127.0.0.1:99999/" },
        { "scheme other than HTTP", "file:///etc/hostname" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good request before each failing one fills the result slot. An empty answer then shows
        // the failure cleared the slot, not that nothing was ever set.
        ASSERT_EQ(HttpRequest(Text(server_.Url("/good"))), Text("good body"));
        EXPECT_EQ(HttpRequest(Text(c.url)), Text());
        EXPECT_EQ(g_http_result, Text());
    }
}

TEST_F(HttpFailureTest, ABodyOfExactlyTheCapArrivesWhole)
{
    EXPECT_EQ(HttpRequest(Text(server_.Url("/fits"))).str(), std::string(kTestCap, 'x'));
}

TEST_F(HttpFailureTest, ABodyDrippedFasterThanTheStallRateEndsByTheWholeRequestLimit)
{
    // The drip takes a minute; without the whole-request limit its body would arrive in full.
    static_assert(LoopbackServer::kDripBytes < kTestCap);
    // Replaces SetUp's limits to add a one-second bound on the whole request. The drip stays under
    // the size cap, so that bound is what must end it.
    detail::SetHttpLimitsForTesting({ .stall = std::chrono::seconds(1),
        .request = std::chrono::seconds(1),
        .maxBodyBytes = kTestCap });
    EXPECT_EQ(HttpRequest(Text(server_.Url("/drip"))), Text());
    EXPECT_EQ(g_http_result, Text());
}

} // namespace
} // namespace kinovra
