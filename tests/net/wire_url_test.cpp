#include "net/wire_url.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <utility>

namespace kinovra {
namespace {

TEST(WireUrlTest, EncodesOnlyCharactersOutsideAsciiAndSpaces)
{
    // Each address (UTF-8 here, code page 936 in the text) and what goes on the wire.
    const std::pair<const char*, const char*> cases[] = {
        { "http://127.0.0.1:17865/?m=vod-type-id-1-pg-2.html",
            "http://127.0.0.1:17865/?m=vod-type-id-1-pg-2.html" },
        { "http://h/a%20b/%e7%94?x=1&y=%", "http://h/a%20b/%e7%94?x=1&y=%" },
        { "http://h/a b", "http://h/a%20b" },
        { "http://h/电影/第1集.html", "http://h/%E7%94%B5%E5%BD%B1/%E7%AC%AC1%E9%9B%86.html" },
        { "", "" },
    };
    for (const auto& [url, wire] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(WireUrl(Gbk(url)), wire);
    }
}

} // namespace
} // namespace kinovra
