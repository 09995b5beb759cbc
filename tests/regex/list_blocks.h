#pragma once

#include "tools/sample-site/catalog.h"

#include <string>

// List blocks for the tests and benchmarks of the list pattern's runs, beside the catalog's own
// (sample_site::ListBlockHtml). All texts UTF-8.
namespace kinovra::list_blocks {

// The n-th of an endless run of distinct rows.
inline sample_site::ListRow NumberedRow(int n)
{
    const std::string number = std::to_string(n);
    return { "/?m=vod-detail-id-" + number + ".html", "片名" + number, "动作片", "2024-03-01" };
}

// An item line that never closes its last span: each repeat adds a place where each of the four
// lazy groups may end, so the ways to try grow as a power of `repeats`.
inline std::string HostileBlock(int repeats)
{
    std::string block =
        "   <ul>\r\n    <li><span class=\"tt\"></span><span class=\"xing_vb4\"><a href=\"";
    for (int i = 0; i < repeats; ++i)
        block += "\" target=\"_blank\">x</a></span> <span class=\"xing_vb5\">y</span> <span "
                 "class=\"xing_vb6\">z";
    return block + "\r\n   </ul> \r\n";
}

// The most repeats that still fit, for a test fits(repeats) that holds for 1 and for every
// number up to some largest one, and for none above it: found by doubling, then halving.
template <typename Fits> int MostRepeatsThatFit(Fits fits)
{
    int fitting = 1;
    int over = 2;
    while (fits(over)) {
        fitting = over;
        over *= 2;
    }
    while (over - fitting > 1) {
        const int middle = (fitting + over) / 2;
        (fits(middle) ? fitting : over) = middle;
    }
    return fitting;
}

} // namespace kinovra::list_blocks
