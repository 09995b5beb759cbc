// peer_data DIR: writes what bench/peer.py needs to time a Python scraper on the same bytes as
// Kinovra and to check that its results equal Kinovra's. For the list pages of kPeerPageRows and
// ten times as many rows, N being 1 and 10:
//   list-N.html   the page as the site sends it (UTF-8)
//   list-N.gbk    Utf8ToGbk of it
//   list-N.rows   every group of every match, in order, each followed by a zero byte
// and for a title page:
//   title.html    the page (UTF-8)
//   title.gbk     TitleDetailsText of its conversion: the four labelled lines
// Exit status 0, or 1 when a file cannot be written.
#include "bench/list_pages.h"
#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "regex/regex_matcher.h"
#include "text/codepage.h"
#include "tools/sample-site/catalog.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace kinovra;

bool Write(const std::string& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: peer_data DIR\n");
        return 1;
    }
    const std::string dir = argv[1];
    bool written = true;
    for (const int scale : { 1, 10 }) {
        const std::string name = dir + "/list-" + std::to_string(scale);
        const Text body(sample_site::ListPageHtmlOfRows(scale * kPeerPageRows));
        const Text page = Utf8ToGbk(body);
        RegexMatcher matcher;
        matcher.Create(kListRowPattern, page);
        std::string rows;
        for (int match = 1; match <= matcher.MatchCount(); ++match) {
            for (int group = 1; group <= 4; ++group) {
                rows += matcher.SubMatchText(match, group).str();
                rows += '\0';
            }
        }
        written = written && Write(name + ".html", body.bytes())
            && Write(name + ".gbk", page.bytes()) && Write(name + ".rows", rows);
    }
    const Text title(sample_site::TitlePageHtml(sample_site::TitleAt(kPeerTitlePlace).id));
    written = written && Write(dir + "/title.html", title.bytes())
        && Write(dir + "/title.gbk", TitleDetailsText(Utf8ToGbk(title)).bytes());
    if (!written)
        std::fprintf(stderr, "peer_data: cannot write to %s\n", dir.c_str());
    return written ? 0 : 1;
}
