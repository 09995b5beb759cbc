#include "catalog/list_page.h"
#include "net/http_limits.h"
#include "regex/compiled_pattern.h"
#include "tests/regex/list_blocks.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The bounds of a run are counted in the engine's work: which rows a page gives follows from the
// page alone. Nothing here looks at a clock.
namespace kinovra {
namespace {

using namespace list_blocks;
using sample_site::ListBlockHtml;

constexpr WorkBounds kUnbounded{ kFirstLimit, kMatchLimit, kMaxLimitHits, UINT64_MAX, 0 };

struct Outcome
{
    std::vector<std::string> links;
    RunEnd end = RunEnd::kComplete;
    std::uint64_t work = 0;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The list pattern over a page, on one of the two engines; the links of the rows it found.
class Engine
{
public:
    virtual ~Engine() = default;
    virtual const char* Name() const = 0;
    virtual Outcome Run(const std::string& utf8Page, const WorkBounds& bounds) const = 0;
};

template <typename Unit> Outcome Collect(std::basic_string_view<Unit> page, const MatchSpans& spans)
{
    Outcome outcome{ {}, spans.end, spans.work };
    const std::size_t perMatch = 2 * (static_cast<std::size_t>(spans.groupCount) + 1);
    for (std::size_t first = 0; first < spans.offsets.size(); first += perMatch) {
        const auto link = page.substr(
            spans.offsets[first + 2], spans.offsets[first + 3] - spans.offsets[first + 2]);
        outcome.links.emplace_back(link.begin(), link.end());
    }
    return outcome;
}

class ByteEngine : public Engine
{
public:
    const char* Name() const override { return "code page 936 bytes"; }
    Outcome Run(const std::string& utf8Page, const WorkBounds& bounds) const override
    {
        const Text page = Utf8ToGbk(Text(utf8Page));
        return Collect(page.bytes(), pattern_->Run(page.bytes(), true, bounds));
    }

private:
    std::unique_ptr<const CompiledPattern<char>> pattern_ =
        CompiledPattern<char>::Compile(kListRowPattern.bytes(), true, true);
};

class Utf16Engine : public Engine
{
public:
    const char* Name() const override { return "UTF-16"; }
    Outcome Run(const std::string& utf8Page, const WorkBounds& bounds) const override
    {
        const std::u16string page = GbkToUtf16(Utf8ToGbk(Text(utf8Page)));
        return Collect(std::u16string_view(page), pattern_->Run(page, true, bounds));
    }

private:
    std::unique_ptr<const CompiledPattern<char16_t>> pattern_ =
        CompiledPattern<char16_t>::Compile(GbkToUtf16(kListRowPattern), true, true);
};

const std::vector<const Engine*>& Engines()
{
    static const ByteEngine bytes;
    static const Utf16Engine utf16;
    static const std::vector<const Engine*> engines{ &bytes, &utf16 };
    return engines;
}

std::vector<std::string> LinksOf(std::initializer_list<int> rows)
{
    std::vector<std::string> links;
    for (const int row : rows)
        links.push_back(NumberedRow(row).link);
    return links;
}

std::string Rows(int first, int count)
{
    std::string blocks;
    for (int row = first; row < first + count; ++row)
        blocks += ListBlockHtml(NumberedRow(row));
    return blocks;
}

// The most repeats a hostile block can have and still be searched to its end within the match
// limit: it costs each engine more than half the limit.
int NearLimitRepeats(const Engine& engine)
{
    return MostRepeatsThatFit([&engine](int repeats) {
        const WorkBounds firstHitEnds{ kFirstLimit, kMatchLimit, 1, UINT64_MAX, 0 };
        return engine.Run(HostileBlock(repeats), firstHitEnds).end == RunEnd::kComplete;
    });
}

TEST(WorkBounds, LimitHitsSkipTheirStartingPointAndTheLastEndsTheRun)
{
    // Each hostile block needs far more than 4096 steps on either engine.
    const std::string page = Rows(1, 1) + HostileBlock(30) + Rows(2, 1) + HostileBlock(30)
        + Rows(3, 1) + HostileBlock(30) + Rows(4, 1);
    for (const Engine* engine : Engines()) {
        SCOPED_TRACE(engine->Name());
        const Outcome third = engine->Run(page, { kFirstLimit, 4096, 3, UINT64_MAX, 0 });
        EXPECT_EQ(third.links, LinksOf({ 1, 2, 3 }));
        EXPECT_EQ(third.end, RunEnd::kLimitHits);
        const Outcome fourth = engine->Run(page, { kFirstLimit, 4096, 4, UINT64_MAX, 0 });
        EXPECT_EQ(fourth.links, LinksOf({ 1, 2, 3, 4 }));
        EXPECT_EQ(fourth.end, RunEnd::kComplete);
    }
}

TEST(WorkBounds, BudgetEndsTheRunWhereTheWorkOfTheRowsBeforeItEnds)
{
    // Blocks that cost the engine differently: short rows, a long one, a hostile block that is
    // searched to its end and found wanting.
    const std::vector<std::string> blocks{ Rows(1, 2), HostileBlock(12),
        ListBlockHtml({ "/long", std::string(5000, 'n'), "c", "t" }), Rows(3, 3) };
    for (const Engine* engine : Engines()) {
        SCOPED_TRACE(engine->Name());
        std::string page;
        for (const std::string& block : blocks)
            page += block;
        std::string prefix;
        for (const std::string& block : blocks) {
            // With exactly the work that the blocks before cost, the run gives their rows and no
            // more: the next block's first charge no longer fits.
            const Outcome before = engine->Run(prefix, kUnbounded);
            const Outcome run =
                engine->Run(page, { kFirstLimit, kMatchLimit, kMaxLimitHits, before.work, 0 });
            EXPECT_EQ(run.links, before.links) << prefix.size();
            EXPECT_EQ(run.end, RunEnd::kBudget);
            EXPECT_EQ(run.work, before.work);
            prefix += block;
        }
        const Outcome whole = engine->Run(page, kUnbounded);
        std::vector<std::string> links = LinksOf({ 1, 2, 3, 4, 5 });
        links.insert(links.begin() + 2, "/long");
        EXPECT_EQ(whole.links, links);
        EXPECT_EQ(
            engine->Run(page, { kFirstLimit, kMatchLimit, kMaxLimitHits, whole.work, 0 }), whole);
    }
}

TEST(WorkBounds, BlocksJustUnderTheMatchLimitLeaveTheRowsAfterThem)
{
    for (const Engine* engine : Engines()) {
        SCOPED_TRACE(engine->Name());
        const int repeats = NearLimitRepeats(*engine);
        EXPECT_GT(engine->Run(HostileBlock(repeats), kUnbounded).work, kMatchLimit);

        std::string page;
        for (int i = 0; i < 30; ++i)
            page += HostileBlock(repeats);
        page += Rows(1, 100);
        const Outcome outcome = engine->Run(page, kWorkBounds);
        EXPECT_EQ(outcome.links.size(), 100U);
        EXPECT_EQ(outcome.end, RunEnd::kComplete);
    }
}

TEST(WorkBounds, APageOfNothingButCostlyBlocksEndsByItsBudget)
{
    const Engine& engine = *Engines().front();
    const std::string costly = HostileBlock(NearLimitRepeats(engine));
    std::string page;
    for (int row = 1; page.size() < 2 * 1024 * 1024; ++row)
        page += costly + Rows(row, 1);
    const Outcome outcome = engine.Run(page, kWorkBounds);
    EXPECT_EQ(outcome.end, RunEnd::kBudget);
    EXPECT_LE(outcome.work, kBudgetBase + kBudgetPerUnit * Utf8ToGbk(Text(page)).bytes().size());
    // The rows between the costly blocks are found until the budget runs out.
    EXPECT_GE(outcome.links.size(), 30U);
    EXPECT_LT(outcome.links.size(), page.size() / costly.size());
}

// What the bounds promise: a page of valid list blocks as large as a download may be gives every
// row, however long the blocks' fields are, as long as each block's four fields stay within the
// match limit's 1 MiB or so. The costliest valid block needs just more than a search below the
// match limit may take, so it is searched at every limit up to it: charged nearly 4 steps per
// byte, which the budget has room for. Each page is as many of its blocks as fit in the cap (a
// download's bytes; the fields are ASCII, so the page the engine reads is as long).
TEST(WorkBounds, EveryValidBlockOfAPageJustUnderTheDownloadCapGivesItsRow)
{
    // The list pattern runs on the page's bytes.
    const Engine& engine = *Engines().front();
    const auto withName = [](std::size_t nameBytes) {
        return [nameBytes](int row) -> sample_site::ListRow {
            return { "/" + std::to_string(row), std::string(nameBytes, 'n'), "c", "t" };
        };
    };
    const std::size_t costliest =
        1 + static_cast<std::size_t>(MostRepeatsThatFit([&](int nameBytes) {
            const WorkBounds halfTheLimit{ kFirstLimit, kMatchLimit / 2, 1, UINT64_MAX, 0 };
            const std::string block =
                ListBlockHtml(withName(static_cast<std::size_t>(nameBytes))(0));
            return engine.Run(block, halfTheLimit).end == RunEnd::kComplete;
        }));
    struct Case
    {
        const char* what;
        std::function<sample_site::ListRow(int)> row;
        // The least work per byte of the page that the run must spend: the page is as costly
        // as it is meant to be.
        double leastWorkPerByte;
    };
    const Case cases[] = {
        { "the catalogue's own short fields", NumberedRow, 0 },
        { "fields of 16 KiB", withName(16 * 1024), 1 },
        { "fields that need the match limit", withName(costliest), 3.9 },
        { "fields of nearly 1 MiB", withName(1'000'000), 1.9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string page;
        std::vector<std::string> links;
        for (int row = 1;; ++row) {
            const sample_site::ListRow fields = c.row(row);
            const std::string block = ListBlockHtml(fields);
            if (page.size() + block.size() > kHttpMaxBodyBytes)
                break;
            page += block;
            links.push_back(fields.link);
        }
        ASSERT_GT(page.size(), kHttpMaxBodyBytes - (std::size_t{ 1 } << 20));
        const Outcome outcome = engine.Run(page, kWorkBounds);
        EXPECT_EQ(outcome.end, RunEnd::kComplete);
        EXPECT_EQ(outcome.links.size(), links.size());
        EXPECT_TRUE(outcome.links == links) << "a row is missing or out of place";
        EXPECT_GE(static_cast<double>(outcome.work), c.leastWorkPerByte * page.size());
    }
}

TEST(WorkBounds, TheSameSubjectGivesTheSameMatchesEveryTimeAndOnEveryThread)
{
    std::string page = Rows(1, 20);
    for (int i = 0; i < 3; ++i)
        page += HostileBlock(200) + HostileBlock(20) + Rows(100 + 10 * i, 10);
    for (const Engine* engine : Engines()) {
        SCOPED_TRACE(engine->Name());
        const WorkBounds tight{ kFirstLimit, kMatchLimit, kMaxLimitHits, 3 * kMatchLimit, 0 };
        for (const WorkBounds& bounds : { kWorkBounds, tight }) {
            const Outcome first = engine->Run(page, bounds);
            std::vector<Outcome> others(4);
            std::vector<std::thread> threads;
            threads.reserve(others.size());
            for (Outcome& other : others)
                threads.emplace_back([&] { other = engine->Run(page, bounds); });
            for (std::thread& thread : threads)
                thread.join();
            for (const Outcome& other : others)
                EXPECT_EQ(other, first);
        }
    }
}

} // namespace
} // namespace kinovra
