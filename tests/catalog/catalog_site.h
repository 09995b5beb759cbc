#pragma once

#include "net/http_globals.h"
#include "regex/regex_matcher.h"
#include "tests/catalog/fake_window.h"
#include "tests/support/loopback_server.h"
#include "text/codepage.h"
#include "text/decipher.h"
#include "tools/sample-site/catalog.h"

#include <gtest/gtest.h>

#include <memory>

namespace kinovra {

// A sample catalog of the test's own on an ephemeral port, the cipher of its base address that
// points the handlers at it, a window in memory, and the process-wide objects the handlers use,
// made and released around each test as the program makes and releases them.
class CatalogSite : public ::testing::Test
{
protected:
    void SetUp() override { g_regex = std::make_unique<RegexMatcher>(); }

    void TearDown() override
    {
        g_regex.reset();
        ReleaseHttpGlobals();
    }

    LoopbackServer site_;
    const Text cipher_ = EncipherText(Text(site_.BaseAddress()));
    FakeWindow ui_;
};

// The row that the list shows for a title of the sample catalog.
inline FakeWindow::Row RowOf(const sample_site::Title& title)
{
    return { Text{}, Gbk(sample_site::TitleTarget(title.id)), Gbk(title.name), Gbk(title.category),
        Gbk(title.updated) };
}

} // namespace kinovra
