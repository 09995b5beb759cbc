/*
 * Tests TitleDetailsText, which builds four labelled fields from a title page, and
 * ShowTitleDetails. ShowTitleDetails fetches the selected row's link from the site and puts the
 * cleaned text into the edit box. The expected texts show the clean-up, which runs on the box's
 * contents after events. It removes double quotes and value= in any case, and it turns checked= in
 * any case into a line break. When a download fails or no request is made, only the labels are
 * shown, with the magnet field starting "magnet:?xt=urn".
 */
#include "catalog/title_details.h"
#include "tests/catalog/catalog_site.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinovra {
namespace {

using sample_site::TitleAt;
using sample_site::TitleTarget;

// Removes every double quote, as the clean-up does to the name and magnet fields.
std::string WithoutQuotes(std::string text)
{
    std::erase(text, '"');
    return text;
}

TEST(TitleDetailsText, ShowsAtMostTheFirstBytesOfAFieldNoRealPageHas)
{
    std::string name = "x";
    // x followed by kMaxTitleFieldBytes characters of two GBK bytes each, so the field is longer
    // than the limit.
    for (int i = 0; i < kMaxTitleFieldBytes; ++i)
        name += "夜";
    const Text page =
        Gbk("<h2>" + name + "</h2> <img class=\"lazy\" src=\"p.jpg\" alt magnet:?xt=urn:b\"");
    // Byte kMaxTitleFieldBytes would be the first half of a character: the cut comes before it.
    std::string shown = "x";
    // With a limit of 8, the cut keeps x plus 3 characters, 7 bytes, because byte 8 would start a
    // fourth character.
    for (int i = 0; i < kMaxTitleFieldBytes / 2 - 1; ++i)
        shown += "夜";
    EXPECT_EQ(TitleDetailsText(page),
        Gbk("电影名字：" + shown
            + "\r\n图片地址：\"p.jpg\" \r\n播放地址：\r\n迅雷下载地址：magnet:?xt=urn:b"));
}

using ShowTitleDetailsTest = CatalogSite;

TEST_F(ShowTitleDetailsTest, ShowsTheFourFieldsOfTheSelectedTitleCleanedUp)
{
    // Four rows with row 2 selected, so only title 2's target may be requested.
    for (int place = 0; place < 4; ++place)
        ui_.rows.push_back(RowOf(TitleAt(place)));
    ui_.selectedRow = 2;
    const sample_site::Title title = TitleAt(2);

    ShowTitleDetails(ui_, cipher_);

    EXPECT_EQ(site_.Requests(), std::vector<std::string>{ TitleTarget(title.id) });
    // The checkbox markup around the play address leaves its value and then, after
    // "checked=", a line break and the link's own text.
    const std::string expected = "电影名字：" + WithoutQuotes(title.name) + "\r\n图片地址："
        + title.poster + " \r\n播放地址： " + title.play + " \r\n>" + title.play
        + "\r\n迅雷下载地址：" + WithoutQuotes(title.magnet);
    EXPECT_EQ(ui_.editText, Gbk(expected));
}

TEST_F(ShowTitleDetailsTest, CleansQuotesValueAndCheckedInAnyCaseAnywhere)
{
    // Mixed-case value= and checked=, quotes, and a second h2 whose text must not appear.
    site_.SetPage("/?m=vod-detail-id-1.html",
        "<title>x</title>\r\n<h2>\"夜\"VALUE=Value=航 Checked=尾</h2> <h2>第二</h2> \r\n"
        "<img class=\"lazy\" src=\"http://img.example.net/a.jpg\" alt=\"夜航\">\r\n"
        "<li><input type=\"checkbox\" name=\"copy_sel\" value=\"http://v.example.net/1.m3u8\" "
        "checked=\"\">http://v.example.net/1.m3u8</li> \r\n"
        "<a "
        "href=\"magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567&dn=夜航.mp4\">夜航</"
        "a>\r\n");
    // Only columns 0 and 1 are given; the rest of the row stays empty.
    ui_.rows.push_back({ Text{}, Gbk("/?m=vod-detail-id-1.html") });
    ui_.selectedRow = 0;

    ShowTitleDetails(ui_, cipher_);

    EXPECT_EQ(ui_.editText,
        Gbk("电影名字：夜航 \r\n尾\r\n"
            "图片地址：http://img.example.net/a.jpg \r\n"
            "播放地址： http://v.example.net/1.m3u8 \r\n>http://v.example.net/1.m3u8\r\n"
            "迅雷下载地址：magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567&dn=夜航."
            "mp4"));
}

TEST_F(ShowTitleDetailsTest, FailedDownloadShowsTheLabelsAlone)
{
    ui_.rows.push_back(RowOf(TitleAt(0)));
    ui_.selectedRow = 0;
    site_.Stop();

    ShowTitleDetails(ui_, cipher_);

    // The fields are empty and only the fixed magnet prefix remains.
    EXPECT_EQ(ui_.editText,
        Gbk("电影名字：\r\n图片地址：\r\n播放地址：\r\n迅雷下载地址：magnet:?xt=urn"));
}

// Appended to the base address "http://127.0.0.1:<port>", such a link makes the site_'s own
// address a user name and password for another host and port.
TEST_F(ShowTitleDetailsTest, RequestsNothingForALinkThatLeavesTheSite)
{
    LoopbackServer elsewhere;
    const std::string link = "@127.0.0.1:" + std::to_string(elsewhere.Port()) + "/x";
    ui_.rows.push_back({ Text{}, Gbk(link) });
    ui_.selectedRow = 0;

    ShowTitleDetails(ui_, cipher_);

    // Neither server sees a request, and the box shows the same text as a failed download.
    EXPECT_TRUE(elsewhere.Requests().empty());
    EXPECT_TRUE(site_.Requests().empty());
    EXPECT_EQ(ui_.editText,
        Gbk("电影名字：\r\n图片地址：\r\n播放地址：\r\n迅雷下载地址：magnet:?xt=urn"));
}

TEST_F(ShowTitleDetailsTest, WithoutASelectedRowFetchesTheBaseAddressItself)
{
    ui_.rows.push_back(RowOf(TitleAt(0)));
    // With no row selected, the link is empty and the base address itself is fetched.
    ShowTitleDetails(ui_, cipher_);
    EXPECT_EQ(site_.Requests(), std::vector<std::string>{ "/" });
}

TEST_F(ShowTitleDetailsTest, CleansTheBoxAsItIsAfterTheEvents)
{
    ui_.rows.push_back(RowOf(TitleAt(0)));
    ui_.selectedRow = 0;
    // The box is changed during events, and the clean-up works on that text, not on the downloaded
    // text.
    ui_.whileProcessing = [&] { ui_.editText = Gbk("用户\"改过\"VALUE=的CHECKED=内容"); };

    ShowTitleDetails(ui_, cipher_);

    EXPECT_EQ(ui_.editText, Gbk("用户改过的\r\n内容"));
}

TEST_F(ShowTitleDetailsTest, EndsQuietlyWhenTheWindowClosesBeforeTheCleanUp)
{
    site_.SetPage("/?m=vod-detail-id-1.html", "<h2>\"夜航\"</h2> ");
    ui_.rows.push_back({ Text{}, Gbk("/?m=vod-detail-id-1.html") });
    ui_.selectedRow = 0;
    ui_.whileProcessing = [&] { ui_.Close(); };

    ShowTitleDetails(ui_, cipher_);

    // The window closed before the clean-up, so the quotes stay and no control was called after
    // the close.
    EXPECT_EQ(ui_.editText,
        Gbk("电影名字：\"夜航\"\r\n图片地址：\r\n播放地址：\r\n迅雷下载地址：magnet:?xt=urn"));
    EXPECT_EQ(ui_.callsAfterClose, 0);
}

} // namespace
} // namespace kinovra
