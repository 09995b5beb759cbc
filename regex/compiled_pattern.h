#pragma once

// Private to regex/: the PCRE2 side of the regular-expression service.
#include "regex/leading_literal.h"
#include "regex/match_collection.h"
#include "regex/pcre2_api.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kinovra {

// The bounds of one run, all counted in the engine's own work and none in time, so that the same
// subject gives the same matches on any machine and under any load. A step is one unit of PCRE2's
// match limit: roughly one character that a repeat takes or gives back, or one group entered.
//
// Every starting point is searched first with firstLimit steps. One that needs more is searched
// again from that point alone with twice the limit, and so on up to matchLimit; a starting point
// that needs more than matchLimit (catastrophic backtracking) is skipped, and the maxLimitHits-th
// such point ends the run. The run spends from a budget of budgetBase + budgetPerUnit steps per
// code unit of the subject: every starting point costs firstLimit, every search again the limit it
// runs with, each charged before the search. A run whose next charge does not fit ends there. A
// run that ends early keeps the matches it found.
struct WorkBounds
{
    std::uint32_t firstLimit;
    std::uint32_t matchLimit;
    int maxLimitHits;
    std::uint64_t budgetBase;
    std::uint64_t budgetPerUnit;
};

// A list block of real fields takes about 50 steps, so it is found by the first search; the first
// limit is also what every other starting point is charged, so it stays small.
inline constexpr std::uint32_t kFirstLimit = 64;
// The most steps one starting point may take: 1,048,576. A valid list block takes one step per
// byte of its four fields (per character on the UTF-16 engine) and about 50 more, so a block whose
// fields hold up to 1,048,560 bytes between them (some 1 MiB) gives its row, on any page up to the
// 64 MiB a download may hold. A block with more gives no row, and counts as a limit hit: the
// third on a page ends the list there, without the rows after it. Nothing is reported. What
// searches to this limit cost in time is measured by regex_bench (BM_NearLimitBlocksThenRows).
inline constexpr std::uint32_t kMatchLimit = 1U << 20;
// Two such starting points are skipped and the third ends the run: a page with more is not worth
// what each costs.
inline constexpr int kMaxLimitHits = 3;
// Room on any page, however short, for some 30 starting points that each stay just under the
// match limit (searched again up to it, each is charged about twice the limit).
inline constexpr std::uint64_t kBudgetBase = 64ULL * kMatchLimit;
// A block is charged less than 4 times the steps it takes (each search again doubles the limit)
// and at least 190 bytes long, so a page of valid list blocks is charged under 4 steps per byte
// however long its fields are (real pages about 0.3): every such page up to 64 MiB is read to its
// end. What a 64 MiB page that spends the whole budget (some 335 million steps) costs in time is
// measured by regex_bench (BM_HostilePage/0).
inline constexpr std::uint64_t kBudgetPerUnit = 4;

inline constexpr WorkBounds kWorkBounds{ kFirstLimit, kMatchLimit, kMaxLimitHits, kBudgetBase,
    kBudgetPerUnit };

// A pattern in ECMAScript-like syntax compiled for one kind of subject, JIT where it can, the
// interpreter elsewhere. Unit char16_t reads UTF-16. Unit char reads bytes as they are (no UTF),
// and only patterns that FindsTheSameInBytes (others are rejected): a match can begin only where
// their leading literal occurs, so those places are all it searches from. Immutable once
// compiled: runs may go on in several threads at once.
template <typename Unit> class CompiledPattern
{
public:
    using Units = std::basic_string_view<Unit>;

    // Null when the pattern is rejected.
    static std::unique_ptr<const CompiledPattern> Compile(
        Units pattern, bool ignoreCase, bool multiline);

    int GroupCount() const { return groupCount_; }
    // The matches from left to right, in code units of the subject: every non-overlapping one when
    // global, else the first; fewer when a bound ends the run (the spans say which).
    MatchSpans Run(Units subject, bool global, const WorkBounds& bounds = kWorkBounds) const;

private:
    template <typename> friend class Search;
    CompiledPattern() = default;

    // The pattern as written, searched from one starting point at a time.
    pcre2::Code<Unit> single_;
    bool singleJitted_ = false;
    // UTF-16: the pattern with a callout first in every attempt, which reports the attempt's
    // starting point.
    pcre2::Code<Unit> tracked_;
    // Bytes: the literal every match begins with, which the literal search finds; single_ is
    // the rest of the pattern, which goes on skip_ units behind it.
    std::optional<LeadingLiteral> lead_;
    std::size_t skip_ = 0;
    int groupCount_ = 0;
    // The fewest code units a match takes, at least 1.
    std::size_t minLength_ = 1;
};

extern template class CompiledPattern<char>;
extern template class CompiledPattern<char16_t>;

} // namespace kinovra
