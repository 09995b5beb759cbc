/*
 * Tests the sample site in two ways. It checks which query strings PageForQuery answers, and it
 * drives a live Server over HTTP. The live test fetches the home page, a list page, a page set
 * with SetPage and a 404. It then compares the recorded request targets, has a second server
 * refused the port in use, and checks that no answer comes after Stop.
 */
#include "tools/sample-site/catalog.h"
#include "tools/sample-site/server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

namespace kinovra::sample_site {
namespace {

TEST(SampleCatalog, AnswersOnlyTheQueriesOfItsPages)
{
    const Title newest = TitleAt(0);
    struct Case
    {
        std::string m;
        bool answered;
    };
    // List pages are answered from 1 to kListPageCount, with no leading zero or sign, and only for
    // type id 1. The newest title's detail id is answered, but one past it and id 1 are not.
    const Case cases[] = {
        { "", true },
        { "vod-type-id-1-pg-1.html", true },
        { "vod-type-id-1-pg-" + std::to_string(kListPageCount) + ".html", true },
        { "vod-detail-id-" + std::to_string(newest.id) + ".html", true },
        { "vod-type-id-1-pg-0.html", false },
        { "vod-type-id-1-pg-" + std::to_string(kListPageCount + 1) + ".html", false },
        { "vod-type-id-1-pg-01.html", false },
        { "vod-type-id-1-pg--1.html", false },
        { "vod-type-id-2-pg-1.html", false },
        { "vod-detail-id-" + std::to_string(newest.id + 1) + ".html", false },
        { "vod-detail-id-1.html", false },
        { "index.html", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        EXPECT_EQ(PageForQuery(c.m).has_value(), c.answered);
    }
}

TEST(SampleSiteServer, ServesThePagesAndRecordsEachRequest)
{
    Server server;
    ASSERT_NE(server.Port(), 0);
    // The vod-detail-id-1 query is one that PageForQuery refuses, yet a page set for it is still
    // served, with status 200.
    server.SetPage("/?m=vod-detail-id-1.html", "<h2>custom</h2> ");

    httplib::Client client("127.0.0.1", server.Port());
    const auto home = client.Get("/");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 200);
    EXPECT_EQ(home->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(home->body, HomePageHtml());

    const auto listPage = client.Get(ListPageTarget(2));
    ASSERT_TRUE(listPage);
    EXPECT_EQ(listPage->body, ListPageHtml(2));

    const auto custom = client.Get("/?m=vod-detail-id-1.html");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->status, 200);
    EXPECT_EQ(custom->body, "<h2>custom</h2> ");

    const std::string pastTheEnd = ListPageTarget(kListPageCount + 1);
    const auto missing = client.Get(pastTheEnd);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, NotFoundHtml());

    // The targets are compared in the order they were sent, with the 404 included.
    EXPECT_EQ(server.Requests(),
        (std::vector<std::string>{
            "/", ListPageTarget(2), "/?m=vod-detail-id-1.html", pastTheEnd }));

    // A port in use is reported rather than shared.
    EXPECT_EQ(Server(server.Port()).Port(), 0);

    server.Stop();
    // Once stopped, the server gives no answer, so the client's result is empty.
    EXPECT_FALSE(client.Get("/"));
}

} // namespace
} // namespace kinovra::sample_site
