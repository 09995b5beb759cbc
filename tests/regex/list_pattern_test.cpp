/*
 * Checks the list row pattern against list pages: which blocks it matches and what its four groups
 * give. Blocks laid out differently from the expected markup must yield nothing. A block that
 * costs too much backtracking must be passed over without losing the rows after it. The last test
 * covers how long a field may grow.
 */
#include "catalog/list_page.h"
#include "regex/regex_matcher.h"
#include "tests/regex/list_blocks.h"
#include "tests/support/sample_pages.h"
#include "text/codepage.h"
#include "tools/sample-site/catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinovra {
namespace {

using sample_site::ListBlockHtml;
using sample_site::ListItemHtml;
using sample_site::ListRow;

// Three rows with Chinese and ASCII names, one of them with a time after its date, used as the
// pages' expected rows.
const std::vector<ListRow> kRows = {
    { "/?m=vod-detail-id-101.html", "流浪地球", "科幻片", "2024-03-01" },
    { "/?m=vod-detail-id-102.html", "Film Two", "动作片", "2024-03-02" },
    { "/?m=vod-detail-id-103.html", "第三部 3", "剧情片", "2024-03-03 12:00" },
};

TEST(ListPattern, FindsEveryBlockWithItsFourGroups)
{
    // Pins the pattern's length, so any change to kListRowPattern shows up here first.
    EXPECT_EQ(kListRowPattern.length(), 200);
    RegexMatcher matcher;
    EXPECT_TRUE(matcher.Create(kListRowPattern,
        Gbk(ListPageOf(
            ListBlockHtml(kRows[0]) + ListBlockHtml(kRows[1]) + ListBlockHtml(kRows[2])))));
    ASSERT_EQ(matcher.MatchCount(), 3);
    EXPECT_EQ(matcher.SubMatchCount(), 4);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const ListRow& row = kRows[static_cast<std::size_t>(i) - 1];
        // Groups 1 to 4 give link, name, category and update time; group 0 and group 5 lie outside
        // the pattern's four and read as empty.
        EXPECT_EQ(matcher.SubMatchText(i, 1), Gbk(row.link));
        EXPECT_EQ(matcher.SubMatchText(i, 2), Gbk(row.name));
        EXPECT_EQ(matcher.SubMatchText(i, 3), Gbk(row.category));
        EXPECT_EQ(matcher.SubMatchText(i, 4), Gbk(row.updated));
        EXPECT_EQ(matcher.SubMatchText(i, 0), Text());
        EXPECT_EQ(matcher.SubMatchText(i, 5), Text());
    }
}

// The pages of tests/data hold, besides the blocks they are named for, a well-formed block of
// "对照片" that matches.
TEST(ListPattern, MatchesOnlyBlocksLaidOutExactly)
{
    // The first row's item line, which the last cases wrap in hand-written opening and closing
    // lines that each break the layout in one way.
    const std::string item = ListItemHtml(kRows[0]);
    struct Case
    {
        const char* what;
        std::string page;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { "as written", DataFile("list-five-rows.html"),
            { "海上灯塔", "Night Train 2", "山城往事", "第七号档案", "冰河纪行" } },
        { "tags in capitals", DataFile("list-capital-tags.html"), { "大写标签" } },
        { "more blanks before the opening tag", DataFile("list-opening-indented-more.html"),
            { "缩进更多" } },
        { "item on the opening tag's line", DataFile("list-item-on-opening-line.html"),
            { "对照片" } },
        // Items indented by three and five, closing lines indented by two and four.
        { "other indentation", DataFile("list-wrong-indentation.html"), { "对照片" } },
        { "line feed inside the category", DataFile("list-category-line-feed.html"), { "对照片" } },
        { "lone LFs only", DataFile("list-lf-only.html"), {} },
        { "lone LF after the opening tag", ListPageOf("   <ul>\n    " + item + "\r\n   </ul> \r\n"),
            {} },
        { "lone LF after the item", ListPageOf("   <ul>\r\n    " + item + "\n   </ul> \r\n"), {} },
        { "no blank after the closing tag",
            ListPageOf("   <ul>\r\n    " + item + "\r\n   </ul>\r\n"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegexMatcher matcher;
        EXPECT_TRUE(matcher.Create(kListRowPattern, Utf8ToGbk(Text(c.page))));
        std::vector<Text> names;
        // Group 2 is the name, so the list holds the matched rows' names in page order.
        for (int match = 1; match <= matcher.MatchCount(); ++match)
            names.push_back(matcher.SubMatchText(match, 2));
        std::vector<Text> expected;
        for (const std::string& name : c.names)
            expected.push_back(Gbk(name));
        EXPECT_EQ(names, expected);
    }
}

TEST(ListPattern, SkipsAHostileBlockAndFindsTheBlocksAfterIt)
{
    // Every way of splitting its item line among the four lazy groups is tried, far more than
    // the engine may spend on one starting point.
    const std::string hostile = list_blocks::HostileBlock(200);

    RegexMatcher matcher;
    EXPECT_TRUE(matcher.Create(kListRowPattern,
        Gbk(ListPageOf(ListBlockHtml(kRows[0]) + hostile + ListBlockHtml(kRows[1])
            + ListBlockHtml(kRows[2])))));
    // The hostile block gives no row, and the three rows around it come out in page order.
    ASSERT_EQ(matcher.MatchCount(), 3);
    EXPECT_EQ(matcher.SubMatchText(1, 2), Gbk(kRows[0].name));
    EXPECT_EQ(matcher.SubMatchText(2, 2), Gbk(kRows[1].name));
    EXPECT_EQ(matcher.SubMatchText(3, 4), Gbk(kRows[2].updated));
}

TEST(ListPattern, BlocksWithFieldsOfUpToAMillionBytesYieldTheirRows)
{
    std::string chineseName;
    // Two-byte pairs up to exactly 1,000,000 bytes, since 1,000,000 is even.
    while (chineseName.size() < 1'000'000)
        chineseName += "\xD6\xD0";
    // The rows are converted with Gbk while the long fields go in as their bytes, since
    // ListBlockHtml copies fields unchanged; Text(page) then takes the whole page as it is.
    const std::string page = Gbk(ListBlockHtml(kRows[0])).str()
        + ListBlockHtml({ "/long", chineseName, "c", "t" }) + Gbk(ListBlockHtml(kRows[1])).str()
        + ListBlockHtml({ "/too-long", std::string(1'100'000, 'n'), "c", "t" })
        + Gbk(ListBlockHtml(kRows[2])).str();
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Create(kListRowPattern, Text(page)));
    // Four rows, not five: the block with the 1,100,000-byte name yields none, while the one with
    // the 1,000,000-byte name comes back whole as the second.
    ASSERT_EQ(matcher.MatchCount(), 4);
    EXPECT_EQ(matcher.SubMatchText(1, 1), Gbk(kRows[0].link));
    EXPECT_EQ(matcher.SubMatchText(2, 2).length(), 1'000'000);
    EXPECT_EQ(matcher.SubMatchText(3, 1), Gbk(kRows[1].link));
    EXPECT_EQ(matcher.SubMatchText(4, 1), Gbk(kRows[2].link));

    // A page of nothing but long blocks is read to its end.
    std::string longBlocks;
    // 64 blocks with 16,384-byte names, 1,048,576 bytes of names in all, with no short block to
    // end on.
    for (int i = 0; i < 64; ++i)
        longBlocks +=
            ListBlockHtml({ "/" + std::to_string(i), std::string(16'384, 'n'), "c", "t" });
    ASSERT_TRUE(matcher.Create(kListRowPattern, Text(longBlocks)));
    ASSERT_EQ(matcher.MatchCount(), 64);
    // The last block's link shows the run reached the end of the page.
    EXPECT_EQ(matcher.SubMatchText(64, 1), Gbk("/63"));
}

} // namespace
} // namespace kinovra
