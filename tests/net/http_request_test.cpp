/*
 * Checks HttpRequest against a loopback server: the method and headers sent, the body returned,
 * redirects, cookies, and what the shared g_http slots hold between calls. SetUp registers the
 * pages the tests read, including a countdown redirect and a self-redirecting loop. TearDown
 * releases the globals, so no request object, cookie or slot value carries into the next test. The
 * server records each request it sees, and tests read them back through Seen.
 */
#include "net/http_globals.h"
#include "net/http_request.h"
#include "tests/net/gzip.h"
#include "tests/support/loopback_server.h"
#include "text/codepage.h"
#include "text/primitives.h"

#include <gtest/gtest.h>

#include <optional>

namespace kinovra {
namespace {

class HttpRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Bound());
        server_.SetPage("/page", "<p>第一页</p>");
        // The explicit length of 12 keeps the zero byte and the text after it, where the bare
        // literal would stop at the zero.
        server_.SetPage("/zero", std::string("before\0after", 12));
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<h1>无此页</h1>", "text/html");
        });
        server_.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(Gzip("unpacked on arrival"), "application/octet-stream");
        });
        // /redirect/N redirects to N-1 until it reaches 0, so /redirect/5 takes five hops before
        // it answers "arrived".
        server_.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left > 0)
                res.set_redirect("/redirect/" + std::to_string(left - 1));
            else
                res.set_content("arrived", "text/plain");
        });
        server_.Get("/loop",
            [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "visit=1; Path=/");
            res.set_content("cookie set", "text/plain");
        });
        server_.Get("/film/.*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("film", "text/plain");
        });
    }

    void TearDown() override { ReleaseHttpGlobals(); }

    Text Url(const std::string& path) const { return Text(server_.Url(path)); }

    LoopbackServer server_;
};

TEST_F(HttpRequestTest, SendsGetOrPostWithTheirHeadersByTheCaseFreeMethod)
{
    // GETs and POSTs take turns: nothing of one request may stay behind for the next.
    struct Case
    {
        std::optional<const char*> method; // nullopt: the method argument left out
        const char* body;
        const char* wireMethod;
        const char* contentType;
        const char* contentLength;
        std::string wireBody;
    };
    const std::string form = "kw=1&page=2";
    // The method is matched without regard to case. Only POST goes out as POST; PUT, HEAD, an
    // empty method or none at all go out as GET with the body dropped. A GET carries text/XML and
    // no Content-Length. A POST carries form encoding and the body's length after GBK conversion:
    // 电影 is four bytes, so the header reads 4.
    const Case cases[] = {
        { std::nullopt, "", "GET", "text/XML", "(absent)", "" },
        { "post", "", "POST", "application/x-www-form-urlencoded", "0", "" },
        { "get", "", "GET", "text/XML", "(absent)", "" },
        { "Post", "电影", "POST", "application/x-www-form-urlencoded", "4", Gbk("电影").str() },
        { "PUT", "ignored", "GET", "text/XML", "(absent)", "" },
        { "POST", form.c_str(), "POST", "application/x-www-form-urlencoded", "11", form },
        { "", "", "GET", "text/XML", "(absent)", "" },
        { "HEAD", "", "GET", "text/XML", "(absent)", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.value_or("(no method)"));
        // Counting before and after checks that each call makes exactly one request.
        const std::size_t before = server_.Seen().size();
        const Text result = c.method ? HttpRequest(Url("/echo"), Gbk(*c.method), Gbk(c.body))
                                     : HttpRequest(Url("/echo"));
        EXPECT_EQ(result, Text("echo"));
        // The slot keeps the method as passed, with its case unchanged, and stays empty when the
        // argument is left out.
        EXPECT_EQ(g_http_method, Gbk(c.method.value_or("")));

        const auto seen = server_.Seen();
        ASSERT_EQ(seen.size(), before + 1);
        const auto& request = seen.back();
        EXPECT_EQ(request.method, c.wireMethod);
        EXPECT_EQ(request.Header("Content-Type"), c.contentType);
        EXPECT_EQ(request.Header("Content-Length"), c.contentLength);
        EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
        EXPECT_EQ(request.Header("User-Agent"), "Kinovra/2.0.1.0");
        EXPECT_EQ(request.body, c.wireBody);
    }
}

// Neither a 404 status nor gzip encoding changes what comes back. The error page and the unpacked
// text return as sent, and /zero is cut at its zero byte, giving "before".
TEST_F(HttpRequestTest, ReturnsTheBodyWhateverTheStatusUpToItsFirstZeroByte)
{
    struct Case
    {
        const char* path;
        std::string body;
    };
    const Case cases[] = {
        { "/page", "<p>第一页</p>" }, // UTF-8 stays undecoded
        { "/missing", "<h1>无此页</h1>" },
        { "/zero", "before" },
        { "/gzip", "unpacked on arrival" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HttpRequest(Url(c.path)).str(), c.body);
        // The body was moved out to the caller, not copied: the slot keeps no second page.
        EXPECT_EQ(g_http_result, Text());
        EXPECT_EQ(g_http_url, Url(c.path));
    }
}

// Five hops arrive, six give the empty text, and so does the endless /loop.
TEST_F(HttpRequestTest, FollowsFiveRedirectsAtMost)
{
    EXPECT_EQ(HttpRequest(Url("/redirect/5")), Text("arrived"));
    EXPECT_EQ(HttpRequest(Url("/redirect/6")), Text());
    EXPECT_EQ(HttpRequest(Url("/loop")), Text());
}

// The first call creates g_http and later calls keep that same object. The cookie set by
// /set-cookie therefore goes back on the next request as "visit=1".
TEST_F(HttpRequestTest, LaterCallsReuseTheRequestObjectAndItsCookies)
{
    EXPECT_EQ(g_http, nullptr);
    EXPECT_EQ(HttpRequest(Url("/set-cookie")), Text("cookie set"));
    const HttpService* first = g_http.get();
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(HttpRequest(Url("/echo")), Text("echo"));
    EXPECT_EQ(g_http.get(), first);
    EXPECT_EQ(server_.Seen().back().Header("Cookie"), "visit=1");
}

// ReleaseHttpGlobals clears the request object and all four text slots, and the next call builds a
// new object.
TEST_F(HttpRequestTest, ReleaseEmptiesTheSlotsAndTheNextCallStartsAfresh)
{
    HttpRequest(Url("/echo"), Gbk("post"), Gbk("a=1"));
    ASSERT_NE(g_http, nullptr);

    ReleaseHttpGlobals();
    EXPECT_EQ(g_http, nullptr);
    EXPECT_EQ(g_http_url, Text());
    EXPECT_EQ(g_http_method, Text());
    EXPECT_EQ(g_http_body, Text());
    EXPECT_EQ(g_http_result, Text());

    EXPECT_EQ(HttpRequest(Url("/set-cookie")), Text("cookie set"));
    EXPECT_NE(g_http, nullptr);
}

TEST_F(HttpRequestTest, SendsALinkOutsideAsciiAsPercentEncodedUtf8)
{
    // The GBK link is converted to UTF-8 and percent-encoded byte by byte, the space included: 电
    // becomes %E7%94%B5 and the space %20.
    EXPECT_EQ(HttpRequest(ConcatText({ Url(""), Gbk("/film/电影 1.html") })), Text("film"));
    EXPECT_EQ(server_.Seen().back().target, "/film/%E7%94%B5%E5%BD%B1%201.html");
}

} // namespace
} // namespace kinovra
