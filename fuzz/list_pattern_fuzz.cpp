// The catalogue's list pattern over a fuzzed list page, read as the list page reads it, against
// a plain matcher of that one pattern; and the page count read from the same page.
// Input: the page's UTF-8 bytes as they arrive; they go through Utf8ToGbk first, as every page
// does.
#include "catalog/list_page.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_text.h"
#include "fuzz/regex_runs.h"
#include "regex/regex_matcher.h"
#include "text/codepage.h"
#include "text/primitives.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinovra::fuzz {
namespace {

constexpr int kGroups = 4;
constexpr std::u16string_view kLazyGroup = u"(.*?)";

// Below this much work (starting points tried plus lazy steps and literal tests, as a plain
// backtracking matcher would spend them), no bound of the regex run can have cut it short, and
// it must find every row. Above this, a run may skip starting points or stop early, and then
// only what it found is checked.
double CompleteRunWork(std::size_t units)
{
    return 20'000.0 + 8.0 * static_cast<double>(units);
}

// The pattern is literal text around four lazy groups; each group takes as few units as let
// the rest match, never a line feed.
struct Pieces
{
    std::array<std::u16string, kGroups + 1> literals;
};

const Pieces& ListPatternPieces()
{
    static const Pieces pieces = [] {
        Pieces split;
        const std::u16string pattern = GbkToUtf16(kListRowPattern);
        std::u16string_view rest = pattern;
        for (std::size_t k = 0; k < split.literals.size(); ++k) {
            const std::size_t group = rest.find(kLazyGroup);
            Check((group != std::u16string_view::npos) == (k < kGroups),
                "the list pattern has four groups");
            split.literals[k] = rest.substr(0, group);
            rest = group == std::u16string_view::npos ? std::u16string_view()
                                                      : rest.substr(group + kLazyGroup.size());
            Check(split.literals[k].find_first_of(u".*?()[]{}|\\^$+") == std::u16string::npos,
                "the list pattern is literal text around (.*?) groups");
        }
        return split;
    }();
    return pieces;
}

// Caseless matching also folds a few other characters onto ASCII letters (the Kelvin sign onto
// k, the long s onto s), but code page 936 holds none of them, so no page can bring one.
bool SameUnit(char16_t subject, char16_t pattern)
{
    const auto lower = [](char16_t u) { return u >= u'A' && u <= u'Z' ? u - u'A' + u'a' : u; };
    return lower(subject) == lower(pattern);
}

struct Span
{
    std::size_t begin, end;
};

struct OracleMatch
{
    Span whole;
    std::array<Span, kGroups> groups;
};

class ListPatternOracle
{
public:
    explicit ListPatternOracle(std::u16string_view subject)
        : subject_(subject)
    {
        const std::size_t n = subject.size();
        const auto& literals = ListPatternPieces().literals;
        for (std::size_t k = 0; k < literals.size(); ++k) {
            literalAt_[k].assign(n + 1, false);
            for (std::size_t p = 0; p <= n; ++p)
                literalAt_[k][p] = LiteralAt(literals[k], p);
        }
        // Right to left: whether the pattern matches from literal k at p, and from the group
        // before literal k at p; with the work a backtracking matcher spends there.
        for (std::size_t k = literals.size(); k-- > 0;) {
            restAt_[k].assign(n + 1, false);
            groupAt_[k].assign(n + 2, false);
            std::vector<double>& groupWork = groupWork_[k];
            groupWork.assign(n + 2, 0.0);
            for (std::size_t p = n + 1; p-- > 0;) {
                const std::size_t behind = p + literals[k].size();
                bool rest = literalAt_[k][p];
                double restWork = 0;
                if (rest && k + 1 < literals.size()) {
                    rest = groupAt_[k + 1][behind];
                    restWork = groupWork_[k + 1][behind];
                }
                restAt_[k][p] = rest;
                const bool extend = !rest && p < n && subject[p] != u'\n';
                groupAt_[k][p] = rest || (extend && groupAt_[k][p + 1]);
                groupWork[p] =
                    1 + (literalAt_[k][p] ? 1 + restWork : 0) + (extend ? groupWork[p + 1] : 0);
            }
        }
        for (std::size_t p = 0; p <= n; ++p) {
            work_ += 1;
            if (literalAt_[0][p])
                work_ += 1 + groupWork_[1][p + literals[0].size()];
        }
    }

    double Work() const { return work_; }

    // The match that begins at start, if one does.
    std::optional<OracleMatch> MatchAt(std::size_t start) const
    {
        if (start > subject_.size() || !restAt_[0][start])
            return std::nullopt;
        const auto& literals = ListPatternPieces().literals;
        OracleMatch match{};
        std::size_t at = start + literals[0].size();
        for (std::size_t k = 1; k < literals.size(); ++k) {
            std::size_t end = at;
            while (!restAt_[k][end])
                ++end;
            match.groups[k - 1] = { at, end };
            at = end + literals[k].size();
        }
        match.whole = { start, at };
        return match;
    }

    // Every match, left to right, none overlapping.
    std::vector<OracleMatch> AllMatches() const
    {
        std::vector<OracleMatch> all;
        for (std::size_t p = 0; p <= subject_.size(); ++p) {
            if (const std::optional<OracleMatch> match = MatchAt(p)) {
                all.push_back(*match);
                p = match->whole.end - 1;
            }
        }
        return all;
    }

private:
    bool LiteralAt(std::u16string_view literal, std::size_t p) const
    {
        if (subject_.size() - p < literal.size())
            return false;
        for (std::size_t i = 0; i < literal.size(); ++i) {
            if (!SameUnit(subject_[p + i], literal[i]))
                return false;
        }
        return true;
    }

    std::u16string_view subject_;
    std::array<std::vector<bool>, kGroups + 1> literalAt_;
    std::array<std::vector<bool>, kGroups + 1> restAt_;
    std::array<std::vector<bool>, kGroups + 1> groupAt_;
    std::array<std::vector<double>, kGroups + 1> groupWork_;
    double work_ = 0;
};

// Byte offsets of a Utf8ToGbk result, per UTF-16 unit of its GbkToUtf16 reading (and one past
// the end): such a text holds whole characters only, the euro sign 0x80 the one single byte of
// 0x80 or above among them.
std::vector<std::size_t> UnitByteOffsets(std::string_view bytes, std::size_t unitCount)
{
    std::vector<std::size_t> offsets;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        offsets.push_back(pos);
        pos += static_cast<unsigned char>(bytes[pos]) > 0x80 ? 2 : 1;
    }
    offsets.push_back(bytes.size());
    Check(pos == bytes.size() && offsets.size() == unitCount + 1,
        "a converted page reads back as whole characters, one unit each");
    return offsets;
}

std::u16string_view Units(std::u16string_view subject, Span span)
{
    return subject.substr(span.begin, span.end - span.begin);
}

void CheckRow(RegexMatcher& matcher, int index, const OracleMatch& expected,
    std::u16string_view units, const Text& subject, const std::vector<std::size_t>& byteAt)
{
    const int matchByte = static_cast<int>(byteAt[expected.whole.begin]);
    int position = 0;
    Check(matcher.MatchText(index, &position) == Utf16ToGbk(Units(units, expected.whole)),
        "a row's whole text is the plain matcher's");
    Check(position == matchByte, "a row's position is the byte where it begins");
    for (int group = 1; group <= kGroups; ++group) {
        const Text text = matcher.SubMatchText(index, group, &position);
        Check(text == Utf16ToGbk(Units(units, expected.groups[group - 1])),
            "a row's field is the plain matcher's lazy group");
        // The first occurrence of the field's text from the start of the row, ignoring case.
        const int found = text.empty()
            ? matchByte
            : reference::Find(subject.bytes(), text.bytes(), matchByte + 1, true) - 1;
        Check(position == found, "a field's position is its text's first place in the row");
        Check(found <= static_cast<int>(byteAt[expected.groups[group - 1].begin]),
            "a field's position is at or before the field itself");
        Check(matcher.SubMatchText(index, group) == text, "asking for no position changes nothing");
    }
}

// A costly page: whatever rows the bounded run found are real ones, in page order.
void CheckRowsAreReal(RegexMatcher& matcher, const ListPatternOracle& oracle,
    std::u16string_view units, const Text& page, const std::vector<std::size_t>& byteAt)
{
    std::size_t behind = 0;
    for (int i = 1; i <= matcher.MatchCount(); ++i) {
        int position = 0;
        matcher.MatchText(i, &position);
        Check(position >= 0, "a row lies in the page");
        std::size_t unit = 0;
        while (byteAt[unit] < static_cast<std::size_t>(position))
            ++unit;
        const std::optional<OracleMatch> match = oracle.MatchAt(unit);
        Check(match.has_value() && unit >= behind, "a row is a match, behind the previous row");
        CheckRow(matcher, i, *match, units, page, byteAt);
        behind = match->whole.end;
    }
}

void CheckListRows(const Text& page)
{
    const std::u16string units = GbkToUtf16(page);
    const std::vector<std::size_t> byteAt = UnitByteOffsets(page.bytes(), units.size());
    const ListPatternOracle oracle(units);

    RegexMatcher matcher;
    const bool created = matcher.Create(kListRowPattern, page);
    const bool uncut = MatcherRunComplete(kListRowPattern, page);
    Check(created, "the list pattern compiles");
    const int count = matcher.MatchCount();
    Check(matcher.SubMatchCount() == (count > 0 ? kGroups : 0), "a row has four fields");
    for (const int outside : { 0, count + 1 }) {
        int position = 0;
        Check(matcher.MatchText(outside, &position).empty() && position == -1,
            "an index outside the rows gives nothing");
    }
    if (count > 0) {
        int position = 0;
        Check(matcher.SubMatchText(1, 0, &position).empty() && position == -1
                && matcher.SubMatchText(1, kGroups + 1).empty(),
            "a group index outside 1 to 4 gives nothing");
    }

    if (uncut && oracle.Work() <= CompleteRunWork(units.size())) {
        const std::vector<OracleMatch> all = oracle.AllMatches();
        Check(count == static_cast<int>(all.size()), "a cheap page gives every row");
        for (int i = 1; i <= count; ++i)
            CheckRow(matcher, i, all[static_cast<std::size_t>(i) - 1], units, page, byteAt);
        return;
    }
    CheckRowsAreReal(matcher, oracle, units, page, byteAt);
}

void CheckPageCount(const Text& page)
{
    static const Text kStart = Gbk("当前:1/");
    static const Text kEnd = Gbk("页");
    const double read =
        TextToNumber(Text{ reference::Between(page.bytes(), kStart.bytes(), kEnd.bytes()) });
    const int count = ListPageCount(page);
    Check(count >= 0 && count <= kMaxPageCount, "a page offers at most kMaxPageCount pages");
    if (count > 0)
        Check(read >= 1 && read < kMaxPageCount + 1 && count == static_cast<int>(read),
            "the page count is the number read, within its bound before any cut to 32 bits");
    // Without its start marker a page's count is what the text around it happens to give; only
    // a count behind the marker must be taken.
    if (read >= 1 && read < kMaxPageCount
        && reference::Find(page.bytes(), kStart.bytes(), 1, false) > 0)
        Check(count == static_cast<int>(read), "a page count within the bound is taken");
}

} // namespace

void TestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text page =
        Utf8ToGbk(Text{ std::string_view(reinterpret_cast<const char*>(data), size) });
    CheckListRows(page);
    CheckPageCount(page);
}

} // namespace kinovra::fuzz
