// What a list page load does with a downloaded page, short of the window, on realistic list pages
// of about 5 MB and 50 MB (mostly ASCII markup with Chinese names): the conversion to code page
// 936 beside one direct iconv pass, and the extraction of every row. Also the four field cuts of a
// title page. bench/peer.py times a Python scraper on the same bytes.
#include "bench/list_pages.h"
#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "regex/regex_matcher.h"
#include "text/codepage.h"
#include "tools/sample-site/catalog.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kinovra {
namespace {

// Writes a buffer several times larger than a last-level cache of tens of MiB, so that what a
// benchmark reads next comes from memory, as a page just downloaded does.
void EvictCaches()
{
    static std::vector<char> scratch(256U << 20);
    static char value = 0;
    ++value;
    std::memset(scratch.data(), value, scratch.size());
    benchmark::DoNotOptimize(scratch.data());
}

// A copy of text made while the clock is stopped; cold, the caches are emptied after it.
Text CopyOffTheClock(benchmark::State& state, const Text& text, bool cold)
{
    state.PauseTiming();
    Text copy = text;
    if (cold)
        EvictCaches();
    state.ResumeTiming();
    return copy;
}

const std::string& PageOfRows(int rows)
{
    static std::map<int, std::string> pages;
    std::string& page = pages[rows];
    if (page.empty())
        page = sample_site::ListPageHtmlOfRows(rows);
    return page;
}

// As a page load converts the body it downloaded: in the body's own memory. The copy it works on
// is made, and the result freed, while the clock is stopped, as iconv's buffer below is made
// once outside it. Cold, the caches are emptied before each run as well.
void ConvertPage(benchmark::State& state, bool cold)
{
    const Text body(PageOfRows(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Text converted = Utf8ToGbk(CopyOffTheClock(state, body, cold));
        benchmark::DoNotOptimize(converted);
        state.PauseTiming();
        converted = Text();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * body.length());
}

// The two pages of the conversions and the extraction, about 5 MB and 50 MB, in milliseconds.
void PeerPageSizes(benchmark::internal::Benchmark* family)
{
    family->Arg(kPeerPageRows)->Arg(10 * kPeerPageRows)->Unit(benchmark::kMillisecond);
}

void BM_Utf8ToGbk(benchmark::State& state)
{
    ConvertPage(state, false);
}
BENCHMARK(BM_Utf8ToGbk)->Apply(PeerPageSizes);

// The same from a cold cache, for the growth from a 5 MB page to a 50 MB one: warm, a 5 MB page
// stays in the cache from one iteration to the next and a 50 MB page cannot, so the growth
// would measure the cache, not the code.
void BM_Utf8ToGbkCold(benchmark::State& state)
{
    ConvertPage(state, true);
}
BENCHMARK(BM_Utf8ToGbkCold)->Apply(PeerPageSizes)->Iterations(20);

// The yardstick: the whole page through iconv in one call, into a buffer of its size.
void BM_IconvPass(benchmark::State& state)
{
    const std::string& body = PageOfRows(static_cast<int>(state.range(0)));
    const iconv_t converter = iconv_open("CP936", "UTF-8");
    std::string out(body.size(), '\0');
    for (auto _ : state) {
        char* in = const_cast<char*>(body.data());
        std::size_t inLeft = body.size();
        char* to = out.data();
        std::size_t outLeft = out.size();
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) {
            state.SkipWithError("iconv stopped");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(converter);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_IconvPass)->Apply(PeerPageSizes);

// Every row as the list page takes it: one run, the count, then every group of every match. The
// list page hands the converted page over to the matcher; the copy it hands over is made while
// the clock is stopped, as is the emptying of the caches when cold.
void ExtractRows(benchmark::State& state, bool cold)
{
    const Text page = Utf8ToGbk(Text(PageOfRows(static_cast<int>(state.range(0)))));
    RegexMatcher matcher;
    int rows = 0;
    for (auto _ : state) {
        matcher.Create(kListRowPattern, CopyOffTheClock(state, page, cold));
        rows = matcher.MatchCount();
        for (int match = 1; match <= rows; ++match)
            for (int group = 1; group <= 4; ++group)
                benchmark::DoNotOptimize(matcher.SubMatchText(match, group));
    }
    // A run that stops early (a bound of the regex run) shows as fewer rows than the page has.
    state.counters["rows"] = rows;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * page.length());
}

void BM_Extract(benchmark::State& state)
{
    ExtractRows(state, false);
    state.counters["page_rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Extract)->Apply(PeerPageSizes);

void BM_ExtractCold(benchmark::State& state)
{
    ExtractRows(state, true);
}
BENCHMARK(BM_ExtractCold)->Apply(PeerPageSizes)->Iterations(10);

void BM_TitleDetails(benchmark::State& state)
{
    const Text page =
        Utf8ToGbk(Text(sample_site::TitlePageHtml(sample_site::TitleAt(kPeerTitlePlace).id)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TitleDetailsText(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * page.length());
}
BENCHMARK(BM_TitleDetails)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kinovra

BENCHMARK_MAIN();
