/*
 * Checks the sample site against the program's parsers. Each list page is converted from UTF-8 to
 * GBK and must give kTitlesPerPage matches of kListRowPattern, whose four groups equal that
 * title's row. Each title's detail page, taken from PageForQuery without a server, must give the
 * expected TitleDetailsText.
 */
#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "regex/regex_matcher.h"
#include "tests/catalog/catalog_site.h"

#include <gtest/gtest.h>

#include <string>

namespace kinovra {
namespace {

using namespace sample_site;

// Strips the leading "/?m=" to leave the query that PageForQuery takes.
std::string QueryOf(const std::string& target)
{
    return target.substr(std::string("/?m=").size());
}

TEST(SampleCatalog, EveryListPageHoldsItsTitlesAndEveryTitleItsPage)
{
    EXPECT_EQ(ListPageCount(Utf8ToGbk(Text(ListPageHtml(1)))), kListPageCount);
    for (int page = 1; page <= kListPageCount; ++page) {
        SCOPED_TRACE(page);
        RegexMatcher matcher;
        matcher.Create(kListRowPattern, Utf8ToGbk(Text(ListPageHtml(page))));
        ASSERT_EQ(matcher.MatchCount(), kTitlesPerPage);
        for (int match = 1; match <= kTitlesPerPage; ++match) {
            const Title title = TitleAt((page - 1) * kTitlesPerPage + match - 1);
            const FakeWindow::Row row = RowOf(title);
            // Groups 1 to 4 line up with row columns 1 to 4; column 0 is always empty in RowOf.
            for (int group = 1; group <= 4; ++group)
                EXPECT_EQ(matcher.SubMatchText(match, group), row[static_cast<std::size_t>(group)]);

            const auto titlePage = PageForQuery(QueryOf(TitleTarget(title.id)));
            ASSERT_TRUE(titlePage);
            EXPECT_EQ(TitleDetailsText(Utf8ToGbk(Text(*titlePage))),
                Gbk("电影名字：" + title.name + "\r\n图片地址：\"" + title.poster
                    + "\" \r\n播放地址：\" value=\"" + title.play + "\" checked=\"\">" + title.play
                    + "\r\n迅雷下载地址：" + title.magnet));
        }
    }
}

} // namespace
} // namespace kinovra
