/*
 * Tests ListPageCount, which reads a page count from a list page's text, and LoadListPage.
 * LoadListPage downloads a list page through the enciphered base address and fills a FakeWindow's
 * rows and page selector. Each LoadListPage test runs on its own CatalogSite loopback server. Rows
 * are compared with RowOf of the sample titles, and selector contents with PageNumbers. The
 * expectations show that each load of page one appends a run of page numbers until the selector is
 * full. They also show that the button caption changes once the selector holds two items.
 */
#include "catalog/list_page.h"
#include "net/http_limits.h"
#include "tests/catalog/catalog_site.h"
#include "tests/support/environment.h"
#include "tests/support/sample_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinovra {
namespace {

using sample_site::kListPageCount;
using sample_site::kTitleCount;
using sample_site::kTitlesPerPage;
using sample_site::ListPageHtml;
using sample_site::ListPageTarget;
using sample_site::TitleAt;

// Rows of sample page `page`, counted from 1: page 2 covers places kTitlesPerPage to 2 *
// kTitlesPerPage - 1.
std::vector<FakeWindow::Row> RowsOfPage(int page)
{
    std::vector<FakeWindow::Row> rows;
    for (int place = (page - 1) * kTitlesPerPage; place < page * kTitlesPerPage; ++place)
        rows.push_back(RowOf(TitleAt(place)));
    return rows;
}

// A list page that offers pageCount page numbers and holds a single title.
std::string OneTitlePage(const std::string& pageCount)
{
    // The count text goes where a page's count goes, so a test can offer any text as the count.
    return ListPageOf(
        sample_site::ListBlockHtml({ "/?m=vod-detail-id-7.html", "独行", "剧情片", "2026-01-02" }),
        pageCount);
}

TEST(ListPageCount, ReadsTheNumberBehindTheMarkerAsTheSelectorOffersIt)
{
    struct Case
    {
        const char* page;
        int count;
    };
    // The cases show how the count is read. Leading spaces and full-width digits are accepted, and
    // text after the number is dropped. A fraction is cut off (3.7 gives 3), and exponent form is
    // read (1e5 gives 100000). A sign, a missing 页, a missing number, a fraction above 100000 or
    // anything past 100000 gives 0.
    const Case cases[] = {
        { "共740条 当前:1/37页 首页", 37 },
        { "当前:1/3.7页", 3 },
        { "当前:1/ 3abc页", 3 },
        { "当前:1/１２页", 12 },
        { "当前:1/页", 0 },
        { "当前:1/第3页", 0 },
        { "当前:1/-4页", 0 },
        { "当前:1/37", 0 },
        { "", 0 },
        { "当前:1/100000页", 100000 },
        { "当前:1/1e5页", 100000 },
        { "当前:1/100000.5页", 0 },
        { "当前:1/100001页", 0 },
        { "当前:1/2000000000页", 0 },
        // Bounded as read: their low 32 bits would be 100 and 100,000.
        { "当前:1/4294967396页", 0 },
        { "当前:1/4295067296页", 0 },
    };
    // SCOPED_TRACE labels each failure with the page text that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ListPageCount(Gbk(c.page)), c.count);
    }
}

using LoadListPageTest = CatalogSite;

TEST_F(LoadListPageTest, FillsOneRowPerBlockInPageOrder)
{
    // Five blocks on this page must give five rows, in the order the blocks appear.
    site_.SetPage(ListPageTarget(1), DataFile("list-five-rows.html"));
    LoadListPage(ui_, cipher_);
    const std::vector<FakeWindow::Row> expected{
        { Text{}, Gbk("/?m=vod-detail-id-501.html"), Gbk("海上灯塔"), Gbk("剧情片"),
            Gbk("2026-10-05") },
        { Text{}, Gbk("/?m=vod-detail-id-502.html"), Gbk("Night Train 2"), Gbk("动作片"),
            Gbk("2026-10-04") },
        { Text{}, Gbk("/?m=vod-detail-id-503.html"), Gbk("山城往事"), Gbk("爱情片"),
            Gbk("2026-10-04") },
        { Text{}, Gbk("/?m=vod-detail-id-504.html"), Gbk("第七号档案"), Gbk("悬疑片"),
            Gbk("2026-10-03") },
        { Text{}, Gbk("/?m=vod-detail-id-505.html"), Gbk("冰河纪行"), Gbk("纪录片"),
            Gbk("2026-10-01") },
    };
    EXPECT_EQ(ui_.rows, expected);
    // A single load of page one gives one run of page numbers, up to the count this page states.
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(1, 9));
}

// A download may be as large as the cap, and a page of real rows that large lists every one of
// them: neither the conversion nor the match run's bounds leave any out.
TEST_F(LoadListPageTest, ListsEveryRowOfAPageJustUnderTheDownloadCap)
{
    // The catalogue's titles over and over, in whole runs of all of them, as many as fit.
    const std::size_t frame = sample_site::ListPageHtmlOfRows(0).size();
    // frame is the page with no rows, and perRun is what one run of every title adds to it. For
    // example, with a frame of 1,000 bytes, a perRun of 10,000 and a cap of 100,000, 99,000 /
    // 10,000 gives 9 whole runs.
    const std::size_t perRun = sample_site::ListPageHtmlOfRows(kTitleCount).size() - frame;
    const int rows = static_cast<int>((kHttpMaxBodyBytes - frame) / perRun) * kTitleCount;
    const std::string page = sample_site::ListPageHtmlOfRows(rows);
    // The page is at most the cap and less than one run short of it, so it really lies at the
    // cap's edge.
    ASSERT_LE(page.size(), kHttpMaxBodyBytes);
    ASSERT_GT(page.size(), kHttpMaxBodyBytes - perRun);
    // Sent as it is: the server would spend seconds compressing a text page this large.
    site_.Get("/", [&page](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "application/octet-stream");
    });

    LoadListPage(ui_, cipher_);
    ASSERT_EQ(ui_.rows.size(), static_cast<std::size_t>(rows));
    std::vector<FakeWindow::Row> titles;
    titles.reserve(kTitleCount);
    for (int place = 0; place < kTitleCount; ++place)
        titles.push_back(RowOf(TitleAt(place)));
    // Row r must be title r mod kTitleCount. The loop stops at the first wrong row so that one
    // fault does not flood the output.
    for (std::size_t row = 0; row < ui_.rows.size(); ++row) {
        if (ui_.rows[row] != titles[row % titles.size()]) {
            ADD_FAILURE() << "row " << row << " is not the title it should be";
            break;
        }
    }
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(1, kListPageCount));
}

TEST_F(LoadListPageTest, RequestsThePageTheSelectorNames)
{
    struct Case
    {
        const char* chosen; // nullptr: no item chosen
        std::string target;
    };
    // With no item chosen, page 1 is requested, the same page as choosing "1".
    const Case cases[] = {
        { nullptr, "/?m=vod-type-id-1-pg-1.html" },
        { "1", "/?m=vod-type-id-1-pg-1.html" },
        { "12", "/?m=vod-type-id-1-pg-12.html" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A fresh window for each case, so a choice made in one case does not carry over to the
        // next.
        FakeWindow window;
        if (c.chosen)
            window.Choose(ComboBoxId::组合框2, Gbk(c.chosen));
        // Clears the server's log so that each case sees only its own request.
        site_.ClearRequests();
        LoadListPage(window, cipher_);
        EXPECT_EQ(site_.Requests(), std::vector<std::string>{ c.target });
    }
}

TEST_F(LoadListPageTest, OffersPageNumbersOnEveryLoadOfPageOneOnly)
{
    // The first load fills the selector without choosing an item, and since that makes two or more
    // items, the caption becomes 跳转.
    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(1, kListPageCount));
    EXPECT_EQ(ui_.ComboText(ComboBoxId::组合框2), Text{});
    EXPECT_EQ(ui_.rows, RowsOfPage(1));
    EXPECT_EQ(ui_.caption, Gbk("跳转"));

    // Nothing is chosen yet, so page 1 is loaded again and a second run of numbers is appended.
    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(2, kListPageCount));

    // Page 3 is read for its rows only, whatever count it holds.
    std::string page3 = ListPageHtml(3);
    // Makes page 3's marker read like page one's, so only the chosen page, not the page text, can
    // decide that no numbers are added.
    page3.replace(page3.find("当前:3/"), std::string("当前:3/").size(), "当前:1/");
    site_.SetPage(ListPageTarget(3), page3);
    ui_.Choose(ComboBoxId::组合框2, Gbk("3"));
    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(2, kListPageCount));
    EXPECT_EQ(ui_.rows, RowsOfPage(3));

    // Choosing "1" explicitly also counts as a load of page one and appends a third run.
    ui_.Choose(ComboBoxId::组合框2, Gbk("1"));
    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(3, kListPageCount));
    EXPECT_EQ(ui_.rows, RowsOfPage(1));
    EXPECT_EQ(site_.Requests(),
        (std::vector<std::string>{
            ListPageTarget(1), ListPageTarget(1), ListPageTarget(3), ListPageTarget(1) }));
}

TEST_F(LoadListPageTest, ChangesTheCaptionOnceTheSelectorHoldsTwoItems)
{
    // A count of 1 gives a single item, so the caption is kept until the second load makes two
    // items.
    site_.SetPage(ListPageTarget(1), OneTitlePage("1"));
    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(1, 1));
    EXPECT_EQ(ui_.caption, Gbk("初始化"));
    EXPECT_EQ(ui_.rows.size(), 1u);

    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(2, 1));
    EXPECT_EQ(ui_.caption, Gbk("跳转"));
}

TEST_F(LoadListPageTest, OffersNothingForACountNoCatalogueHas)
{
    // Both counts are read as 0, so the selector stays empty while the page's one row is still
    // listed.
    for (const char* count : { "2000000000", "4295067296" }) {
        SCOPED_TRACE(count);
        FakeWindow window;
        site_.SetPage(ListPageTarget(1), OneTitlePage(count));
        LoadListPage(window, cipher_);
        EXPECT_TRUE(window.SelectorItems().empty());
        EXPECT_EQ(window.rows.size(), 1u);
    }
}

TEST_F(LoadListPageTest, StopsOfferingPageNumbersOnceTheSelectorIsFull)
{
    // Each load of page one offers 60000 numbers: the second load adds only what still fits under
    // kMaxSelectorItems, and the third adds nothing.
    site_.SetPage(ListPageTarget(1), OneTitlePage("60000"));
    LoadListPage(ui_, cipher_);
    LoadListPage(ui_, cipher_);
    std::vector<std::string> expected = PageNumbers(1, 60000);
    const std::vector<std::string> rest = PageNumbers(1, kMaxSelectorItems - 60000);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(ui_.SelectorItems(), expected);

    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.SelectorItems().size(), std::size_t{ kMaxSelectorItems });
    EXPECT_EQ(ui_.rows.size(), 1u);
}

TEST_F(LoadListPageTest, FailedDownloadEmptiesTheListAndLeavesTheSelector)
{
    LoadListPage(ui_, cipher_);
    ASSERT_EQ(ui_.rows.size(), std::size_t{ kTitlesPerPage });
    // With the server stopped, the next download fails.
    site_.Stop();

    LoadListPage(ui_, cipher_);
    EXPECT_TRUE(ui_.rows.empty());
    EXPECT_EQ(ui_.SelectorItems(), PageNumbers(1, kListPageCount));
    EXPECT_EQ(ui_.caption, Gbk("跳转"));
}

TEST_F(LoadListPageTest, IgnoresAPageButtonClickWhileItLoads)
{
    int nestedClicks = 0;
    // Runs inside the load's event processing. The first time, it stands for a click on page 2 in
    // the middle of the load. nestedClicks keeps the nested load's own event processing from
    // starting yet another one.
    ui_.whileProcessing = [&] {
        if (nestedClicks++ == 0) {
            ui_.Choose(ComboBoxId::组合框2, Gbk("2"));
            LoadListPage(ui_, cipher_);
        }
    };
    LoadListPage(ui_, cipher_);
    // Only the outer request was made, so the nested call did nothing while a load was running.
    EXPECT_EQ(site_.Requests(), std::vector<std::string>{ ListPageTarget(1) });
    EXPECT_EQ(ui_.rows, RowsOfPage(1));

    // The run is over: the next click loads again.
    ui_.whileProcessing = nullptr;
    // The choice of "2" made during the ignored click still stands, so this load fetches page 2.
    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.rows, RowsOfPage(2));
}

// The program reads no environment: a proxy that the user's environment names is not used, and the
// page comes straight from the site.
TEST_F(LoadListPageTest, TakesNoProxyFromTheEnvironment)
{
    LoopbackServer proxy;
    {
        // The proxy variables are set only inside this block, around the load.
        ScopedEnvironment environment;
        for (const char* name : { "http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy" })
            environment.Set(name, proxy.BaseAddress());
        LoadListPage(ui_, cipher_);
    }
    EXPECT_EQ(site_.Requests(), std::vector<std::string>{ ListPageTarget(1) });
    EXPECT_EQ(proxy.Requests(), std::vector<std::string>{});
    EXPECT_EQ(ui_.rows.size(), std::size_t{ kTitlesPerPage });
}

TEST_F(LoadListPageTest, EndsQuietlyWhenTheWindowClosesWhileRowsAreAdded)
{
    // The window closes at the first event processing, after one row has been added;
    // callsAfterClose shows the load then stops calling the controls.
    ui_.whileProcessing = [&] { ui_.Close(); };
    LoadListPage(ui_, cipher_);
    EXPECT_EQ(ui_.rows.size(), 1u);
    EXPECT_EQ(ui_.callsAfterClose, 0);

    // Nothing of that run is left behind to stop the next one.
    FakeWindow reopened;
    // A new window loads in full, so no state from the ended run blocks the next one.
    LoadListPage(reopened, cipher_);
    EXPECT_EQ(reopened.rows, RowsOfPage(1));
}

} // namespace
} // namespace kinovra
