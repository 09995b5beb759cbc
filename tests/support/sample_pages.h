#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// Pages for the tests of the list and the window; the sample catalog's own pages and rows come
// from its generator, tools/sample-site/catalog.h.
namespace kinovra {

// The bytes of a file under tests/data, named by the scenario it holds.
std::string DataFile(const std::string& name);

// A list page that holds blocks as they are and says it is page 1 of pageCount:
// "当前:1/<pageCount>页". UTF-8.
std::string ListPageOf(const std::string& blocks, const std::string& pageCount = "1");

// The page numbers a page selector offers after loads of page 1: from 1 to last once for each
// load, as ASCII digits.
std::vector<std::string> PageNumbers(int loads, int last);

} // namespace kinovra
