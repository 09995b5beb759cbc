/*
 * Builds test inputs: a file from the test data directory, a list page around given blocks, and
 * the page numbers a selector is expected to show.
 */
#include "tests/support/sample_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kinovra {

std::string DataFile(const std::string& name)
{
    // Binary mode keeps the file's bytes, \r\n included, unchanged.
    std::ifstream file(std::string(KINOVRA_TEST_DATA) + "/" + name, std::ios::binary);
    // A missing file fails the test but still returns an empty string.
    EXPECT_TRUE(file) << name;
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::string ListPageOf(const std::string& blocks, const std::string& pageCount)
{
    return "<html><body>\r\n<div class=\"xing_vb\">\r\n" + blocks + "</div>\r\n当前:1/" + pageCount
        + "页\r\n</body></html>\r\n";
}

// PageNumbers(2, 3) gives "1","2","3","1","2","3"; zero loads give none.
std::vector<std::string> PageNumbers(int loads, int last)
{
    std::vector<std::string> numbers;
    for (int load = 0; load < loads; ++load) {
        for (int page = 1; page <= last; ++page)
            numbers.push_back(std::to_string(page));
    }
    return numbers;
}

} // namespace kinovra
