// The list pattern's run over large and hostile pages, as the list page does it: Create, then
// every group of every match. Every bound of the run is counted in the engine's work, so these
// figures show what each kind of page costs and the rows it still gives; hostile pages must end
// well within 2 s.
#include "catalog/list_page.h"
#include "regex/regex_matcher.h"
#include "tests/regex/list_blocks.h"
#include "text/codepage.h"
#include "tools/sample-site/catalog.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace kinovra {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

using list_blocks::HostileBlock;

std::string Block(int row)
{
    return sample_site::ListBlockHtml(list_blocks::NumberedRow(row));
}

// Valid blocks, numbered from 1, added to page until it holds at least `bytes`; how many.
int AppendRows(std::string& page, std::size_t bytes)
{
    int rows = 0;
    while (page.size() < bytes)
        page += Block(++rows);
    return rows;
}

int RowsOf(const std::string& utf8Page)
{
    RegexMatcher matcher;
    matcher.Create(kListRowPattern, Utf8ToGbk(Text(utf8Page)));
    return matcher.MatchCount();
}

// The most repeats a hostile block can have and still be searched to its end within the match
// limit: three blocks over the limit end a run before the row behind them.
int NearLimitRepeats()
{
    static const int repeats = list_blocks::MostRepeatsThatFit([](int r) {
        return RowsOf(HostileBlock(r) + HostileBlock(r) + HostileBlock(r) + Block(1)) == 1;
    });
    return repeats;
}

// What the list page does: one run, then every group of every match.
void RunListPage(benchmark::State& state, const std::string& utf8Page, int pageRows)
{
    const Text page = Utf8ToGbk(Text(utf8Page));
    RegexMatcher matcher;
    int rows = 0;
    for (auto _ : state) {
        matcher.Create(kListRowPattern, page);
        rows = matcher.MatchCount();
        for (int i = 1; i <= rows; ++i)
            for (int group = 1; group <= 4; ++group)
                benchmark::DoNotOptimize(matcher.SubMatchText(i, group));
    }
    state.counters["rows"] = rows;
    state.counters["page_rows"] = pageRows;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * page.length());
}

// The sample catalogue's list pages one after another.
void BM_SamplePages(benchmark::State& state)
{
    std::string page;
    int rows = 0;
    for (int n = 0; page.size() < static_cast<std::size_t>(state.range(0)) * kMiB; ++n) {
        page += sample_site::ListPageHtml(1 + n % sample_site::kListPageCount);
        rows += sample_site::kTitlesPerPage;
    }
    RunListPage(state, page, rows);
}
BENCHMARK(BM_SamplePages)->Arg(10)->Arg(64)->Unit(benchmark::kMillisecond);

// 63 MiB of nothing but valid blocks: every one is a row.
void BM_ValidBlocks(benchmark::State& state)
{
    std::string page;
    const int rows = AppendRows(page, 63 * kMiB);
    RunListPage(state, page, rows);
}
BENCHMARK(BM_ValidBlocks)->Unit(benchmark::kMillisecond);

// 30 blocks that each cost just under the match limit, then 10 MiB of rows: every row is found.
void BM_NearLimitBlocksThenRows(benchmark::State& state)
{
    std::string page;
    for (int i = 0; i < 30; ++i)
        page += HostileBlock(NearLimitRepeats());
    const int rows = AppendRows(page, 10 * kMiB);
    RunListPage(state, page, rows);
}
BENCHMARK(BM_NearLimitBlocksThenRows)->Unit(benchmark::kMillisecond);

// Hostile pages of 64 MiB: blocks just under the match limit with a row between each two (the
// budget ends the run), small hostile blocks (cheap each, many of them), blocks over the limit
// (the third ends the run), and one item line as long as the page.
void BM_HostilePage(benchmark::State& state)
{
    std::string unit;
    switch (state.range(0)) {
    case 0:
        unit = HostileBlock(NearLimitRepeats()) + Block(1);
        break;
    case 1:
        unit = HostileBlock(5);
        break;
    case 2:
        unit = HostileBlock(4 * NearLimitRepeats()) + Block(1);
        break;
    default:
        unit = HostileBlock(1);
        unit.insert(unit.find("\r\n   </ul>"), 64 * kMiB, 'x');
        break;
    }
    std::string page;
    while (page.size() < 64 * kMiB)
        page += unit;
    RunListPage(state, page, 0);
}
BENCHMARK(BM_HostilePage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kinovra

BENCHMARK_MAIN();
