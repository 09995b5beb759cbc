#pragma once

#include "text/codepage.h"
#include "text/primitives.h"

#include <string>

// List blocks in the catalogue's markup, for the tests of the list pattern and of the run's
// bounds. All texts UTF-8 unless a name says otherwise.
namespace kinovra::list_blocks {

// The catalogue's list-row pattern, built from its nine pieces, in code page 936.
inline Text ListRowPattern()
{
    return ConcatText({ Gbk("   "), Gbk("<ul>"), Gbk("\r\n"), Gbk("    "),
        Gbk("<li><span class=\"tt\"></span><span class=\"xing_vb4\"><a href=\"(.*?)\" "
            "target=\"_blank\">(.*?)</a></span> <span class=\"xing_vb5\">(.*?)</span> <span "
            "class=\"xing_vb6\">(.*?)</span></li>"),
        Gbk("\r\n"), Gbk("   "), Gbk("</ul>"), Gbk(" ") });
}

struct Row
{
    std::string href, name, category, time;
};

inline std::string ItemLine(const Row& row)
{
    return "<li><span class=\"tt\"></span><span class=\"xing_vb4\"><a href=\"" + row.href
        + "\" target=\"_blank\">" + row.name + "</a></span> <span class=\"xing_vb5\">"
        + row.category + "</span> <span class=\"xing_vb6\">" + row.time + "</span></li>";
}

// A list block as the site writes it.
inline std::string Block(const Row& row)
{
    return "   <ul>\r\n    " + ItemLine(row) + "\r\n   </ul> \r\n";
}

// The n-th of an endless run of distinct rows.
inline Row NumberedRow(int n)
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

} // namespace kinovra::list_blocks
