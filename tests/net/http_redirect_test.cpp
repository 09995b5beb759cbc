#include "net/connection_guard.h"
#include "net/http_globals.h"
#include "net/http_request.h"
#include "net/ip_address.h"
#include "tests/support/loopback_server.h"
#include "tests/support/raw_servers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinovra {
namespace {

// A public site and another public host, stood on loopback addresses that the test seam makes
// public, and a server on this machine. Each keeps its connections, so that a test can see them
// reused.
class HttpRedirectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local_.Bound());
        if (!site_.Bound() || !elsewhere_.Bound())
            GTEST_SKIP() << "this system serves no loopback address but 127.0.0.1";
        detail::SetPublicAddressesForTesting(
            { ParseIpAddress("127.0.0.2").value(), ParseIpAddress("127.0.0.3").value() });
    }

    void TearDown() override
    {
        detail::SetPublicAddressesForTesting({});
        // Closes the kept connections, which the servers wait for as they stop.
        ReleaseHttpGlobals();
    }

    // The address of a page of server that redirects to target.
    Text RedirectTo(LoopbackServer& server, const std::string& target)
    {
        const std::string path = "/redirect-" + std::to_string(++redirects_);
        server.Get(path, [target](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(target);
        });
        return Text(server.Url(path));
    }

    LoopbackServer local_{ { .keepConnections = true } };
    LoopbackServer site_{ { .host = "127.0.0.2", .keepConnections = true } };
    LoopbackServer elsewhere_{ { .host = "127.0.0.3", .keepConnections = true } };
    int redirects_ = 0;
};

TEST_F(HttpRedirectTest, FollowsARedirectAcrossThePublicNetworkOrWithinThisMachine)
{
    const CountingServer alsoLocal;
    ASSERT_TRUE(alsoLocal.Listening());
    EXPECT_EQ(HttpRequest(RedirectTo(site_, elsewhere_.Url("/echo"))).str(), "echo");
    EXPECT_EQ(HttpRequest(RedirectTo(local_, alsoLocal.Url("/"))).str(), "1");
}

TEST_F(HttpRedirectTest, APublicSiteCannotLeadARequestIntoThisMachine)
{
    struct Case
    {
        const char* name;
        const char* host;
    };
    const Case cases[] = {
        { "IPv4 loopback", "127.0.0.1" },
        { "a name that resolves to it", "localhost" },
        { "IPv4-mapped IPv6", "[::ffff:127.0.0.1]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CountingServer inside;
        ASSERT_TRUE(inside.Listening());
        const std::string target =
            "http://" + std::string(c.host) + ":" + std::to_string(inside.Port()) + "/";

        EXPECT_EQ(HttpRequest(RedirectTo(site_, target)).str(), "");
        // The test's own connection is the first the server has seen: the redirect made none.
        EXPECT_EQ(HttpRequest(Text(inside.Url("/"))).str(), "1");
    }
}

TEST_F(HttpRedirectTest, HoldsAKeptConnectionToTheRuleOfANewOne)
{
    // Connections to the site and into this machine, kept from requests of their own. The
    // site's redirect comes over its kept connection and would go out on the other.
    ASSERT_EQ(HttpRequest(Text(local_.Url("/echo"))).str(), "echo");
    ASSERT_EQ(HttpRequest(Text(site_.Url("/echo"))).str(), "echo");
    EXPECT_EQ(HttpRequest(RedirectTo(site_, local_.Url("/echo"))).str(), "");

    EXPECT_EQ(local_.Requests(), std::vector<std::string>{ "/echo" });
    const std::vector<SeenRequest> seen = site_.Seen();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].clientPort, seen[1].clientPort) << "the site's connection was not kept";
}

} // namespace
} // namespace kinovra
