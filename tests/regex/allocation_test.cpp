/*
 * Makes PCRE2's allocations fail on purpose and checks, in a child process per case, that the
 * failure reaches the handler installed with SetAllocationFailureHandler instead of coming back as
 * an ordinary result.
 */
#include "regex/pcre2_memory.h"
#include "regex/regex_matcher.h"
#include "tests/support/texts.h"
#include "text/allocation_failure.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kinovra {
namespace {

// Handler for the death test: reports the size and ends the child with status 3 through _Exit,
// which skips destructors and exit handlers; the second parameter is unused.
[[noreturn]] void ReportAndExit(std::size_t bytes, bool)
{
    std::fprintf(stderr, "allocation of %zu bytes failed\n", bytes);
    std::_Exit(3);
}

TEST(RegexAllocationDeathTest, MemoryThatRunsOutInsidePcre2ReachesTheHandler)
{
    struct Case
    {
        const char* what;
        std::size_t above;
        std::string pattern;
    };
    const Case cases[] = {
        { "any allocation", 0, "a(b)c" },
        { "a long pattern's code", 8192, Repeated("ab", 5000) },
        { "the match data of many groups", 4096, Repeated("(a)", 400) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                SetAllocationFailureHandler(ReportAndExit);
                detail::FailNextRegexAllocationAboveForTesting(c.above);
                RegexMatcher matcher;
                matcher.Create(Gbk(c.pattern), Gbk(Repeated("a", 1000)));
            },
            // \w: GoogleTest's own regular expressions (Windows) know no brackets, glibc's no \d.
            testing::ExitedWithCode(3), "allocation of \\w+ bytes failed");
    }
}

} // namespace
} // namespace kinovra
