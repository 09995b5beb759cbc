#include "net/url_origin.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

namespace kinovra {
namespace {

TEST(UrlOriginTest, ComparesSchemeHostAndPortAsTheRequestReadsThem)
{
    struct Case
    {
        const char* address; // UTF-8 here, code page 936 in the text
        const char* base;
        bool same;
    };
    const Case cases[] = {
        { "http://127.0.0.1:17865/?m=vod-type-id-1-pg-2.html", "http://127.0.0.1:17865", true },
        { "http://127.0.0.1:17865/film/电影 1.html", "http://127.0.0.1:17865", true },
        // A link of "@host:port/x" appended to the base: the base becomes a user name and
        // password, and the request goes to another port.
        { "http://127.0.0.1:17865@127.0.0.1:18001/x", "http://127.0.0.1:17865", false },
        { "http://127.0.0.1:17865@example.test/x", "http://127.0.0.1:17865", false },
        // A user name alone does not move the request elsewhere.
        { "http://user:secret@127.0.0.1:17865/x", "http://127.0.0.1:17865", true },
        { "http://127.0.0.1:17865.example.test/x", "http://127.0.0.1:17865", false },
        { "http://127.0.0.1:17866/x", "http://127.0.0.1:17865", false },
        { "http://example.test:80/x", "http://example.test", true },
        { "https://example.test/x", "https://example.test:443", true },
        { "http://example.test:443/x", "http://example.test", false },
        { "https://127.0.0.1:17865/x", "http://127.0.0.1:17865", false },
        { "HTTP://EXAMPLE.Test/x", "http://example.test", true },
        // Without a scheme the request guesses one from the host, as here.
        { "127.0.0.1:17865/x", "http://127.0.0.1:17865", true },
        { "http://[::1]:8080/x", "http://[::1]:8080", true },
        { "http://[::1]/x", "http://[::1]:80", true },
        { "http://[::2]:8080/x", "http://[::1]:8080", false },
        { "http://[fe80::1%25eth0]/x", "http://[fe80::1%25eth1]", false },
        { "http://127.0.0.1:99999/x", "http://127.0.0.1:17865", false },
        { "http://[::1/x", "http://[::1]", false },
        { "http://127.0.0.1:17865/x", "http://127.0.0.1:99999", false },
        { "", "http://127.0.0.1:17865", false },
        { "http://127.0.0.1:17865/x", "", false },
        { "", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " against " + c.base);
        EXPECT_EQ(SameOrigin(Gbk(c.address), Gbk(c.base)), c.same);
    }
}

} // namespace
} // namespace kinovra
