// The regular-expression service and its matcher with fuzzed patterns and subjects, under every
// combination of options: every read operation with its positions, copies, and Replace against
// a plain substitution of the service's own matches.
// Input: one byte of options (bit 0 case-sensitive, bit 1 multiline, bit 2 global), then the
// pattern, the subject and the replacement, separated by zero bytes.
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_text.h"
#include "fuzz/regex_runs.h"
#include "regex/regex_matcher.h"
#include "regex/regex_service.h"
#include "text/codepage.h"
#include "text/primitives.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kinovra::fuzz {
namespace {

// Caps the match indices CheckReads reads, so a global run with many matches is checked only
// through index 64.
constexpr int kMatchesRead = 64;

struct Options
{
    // Taken from bits 0, 1 and 2 of the first input byte.
    bool caseSensitive, multiline, global;
};

struct ServiceRun
{
    std::u16string subject;
    std::shared_ptr<MatchCollection> matches;
    // False when the service's run ended before it was complete; such runs are not compared match
    // for match.
    bool comparable = true;
};

ServiceRun RunService(const Text& pattern, const Text& subject, Options options)
{
    RegexService service;
    // The service takes ignore-case, so case-sensitive is inverted here.
    service.SetIgnoreCase(!options.caseSensitive);
    service.SetMultiline(options.multiline);
    service.SetGlobal(options.global);
    service.SetPattern(GbkToUtf16(pattern));
    ServiceRun run;
    run.subject = GbkToUtf16(subject);
    run.matches = service.Execute(run.subject);
    // A null collection counts as comparable; the later checks test for null before reading it.
    run.comparable = !run.matches || run.matches->End() == RunEnd::kComplete;
    return run;
}

bool Digit(std::u16string_view text, std::size_t i)
{
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

// One match's replacement: $1 to $99 a group the pattern has (two digits when they name one),
// $& the match, $` the text before it, $' the text after it, $$ a dollar sign; any other dollar
// sign stays as written.
std::u16string Substitution(
    std::u16string_view subject, const Match& match, std::u16string_view replacement)
{
    const std::size_t start = match.FirstIndex();
    // One past the match, in UTF-16 units, like start.
    const std::size_t end = start + match.Value().size();
    const int groups = match.SubMatchCount();
    std::u16string out;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        // Past the end, next is a zero unit, so a trailing dollar sign is copied as written.
        const char16_t next = i + 1 < replacement.size() ? replacement[i + 1] : u'\0';
        if (replacement[i] != u'$' || next == u'\0') {
            out += replacement[i];
        } else if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'&') {
            out += match.Value();
            ++i;
        } else if (next == u'`') {
            out += subject.substr(0, start);
            ++i;
        } else if (next == u'\'') {
            out += subject.substr(end);
            ++i;
        } else if (Digit(replacement, i + 1) && Digit(replacement, i + 2)
            && (next - u'0') * 10 + (replacement[i + 2] - u'0') >= 1
            && (next - u'0') * 10 + (replacement[i + 2] - u'0') <= groups) {
            out += match.SubMatch((next - u'0') * 10 + (replacement[i + 2] - u'0') - 1);
            i += 2;
        } else if (Digit(replacement, i + 1) && next != u'0' && next - u'0' <= groups) {
            out += match.SubMatch(next - u'0' - 1);
            ++i;
        } else {
            out += u'$';
        }
    }
    return out;
}

std::u16string Replaced(const ServiceRun& run, std::u16string_view replacement)
{
    std::u16string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < run.matches->Count(); ++i) {
        const Match match = run.matches->Item(i);
        // Each match must begin at or after the end of the one before it.
        Check(match.FirstIndex() >= copied, "matches do not overlap and go left to right");
        out += std::u16string_view(run.subject).substr(copied, match.FirstIndex() - copied);
        out += Substitution(run.subject, match, replacement);
        // The next copy resumes one past the match.
        copied = match.FirstIndex() + match.Value().size();
    }
    out += std::u16string_view(run.subject).substr(copied);
    return out;
}

bool SameText(std::string_view a, std::string_view b, bool ignoreCase)
{
    // Equal length plus a match at offset 0 means the two texts are equal, ASCII letters folded
    // when ignoreCase is set.
    return a.size() == b.size() && reference::OccursAt(a, 0, b, ignoreCase);
}

// The groups of match index (and one past them on either side), against the service's match
// when it is comparable and the byte where that match begins when it is known (else -1).
void CheckGroupReads(RegexMatcher& matcher, int index, const std::optional<Match>& match,
    int matchByte, const Text& subject, bool ignoreCase)
{
    const int groups = matcher.SubMatchCount();
    // Groups 0 and groups + 1 lie outside the pattern and probe the boundary reads.
    for (int group = 0; group <= groups + 1; ++group) {
        // Starts at 0, so the check below holds only if the matcher writes -1 itself.
        int position = 0;
        const Text groupText = matcher.SubMatchText(index, group, &position);
        if (group < 1 || group > groups) {
            Check(groupText.empty() && position == -1, "a group outside the pattern is empty");
            continue;
        }
        Check(position >= -2, "a position is an offset, or -2");
        // position is a 0-based byte offset and TextMid counts from 1, hence the + 1.
        if (position >= 0)
            Check(SameText(TextMid(subject, position + 1, groupText.length()).bytes(),
                      groupText.bytes(), ignoreCase),
                "a group's position holds its text");
        if (match)
            Check(groupText == Utf16ToGbk(match->SubMatch(group - 1)), "a group's text");
        if (matchByte >= 0) {
            // An empty group sits at the match's byte; otherwise the expected place is the first
            // copy of its text from there on: with matchByte 4 the search starts at byte 5, and
            // the 1-based result less 1 is the offset.
            const int expected = groupText.empty()
                ? matchByte
                : reference::Find(subject.bytes(), groupText.bytes(), matchByte + 1, ignoreCase)
                    - 1;
            Check(position == expected,
                "a group's position is its text's first place from the match's start on");
        }
    }
}

void CheckReads(RegexMatcher& matcher, const ServiceRun& run, const Text& subject, Options options)
{
    const int count = matcher.MatchCount();
    const int groups = matcher.SubMatchCount();
    Check(count >= 0 && groups >= 0, "counts are never negative");
    Check(run.matches || count == 0, "a rejected pattern gives no match");
    Check(options.global || count <= 1, "without global, one match at most");
    const bool comparable = run.matches && run.comparable;
    if (comparable)
        Check(
            count == static_cast<int>(run.matches->Count()), "the matcher gives the run's matches");
    // Only when the subject survives GBK to UTF-16 and back can UTF-16 offsets be turned into byte
    // offsets.
    const bool lossless = Utf16ToGbk(run.subject) == subject;
    const bool ignoreCase = !options.caseSensitive;

    // Index 0 and index count + 1 probe outside the matches.
    for (int i = 0; i <= count + 1 && i <= kMatchesRead; ++i) {
        int position = 0;
        const Text text = matcher.MatchText(i, &position);
        if (i < 1 || i > count) {
            Check(text.empty() && position == -1, "an index outside the matches gives nothing");
            continue;
        }
        Check(position >= -2, "a position is an offset, or -2");
        std::optional<Match> match;
        int matchByte = -1;
        if (comparable) {
            match = run.matches->Item(static_cast<std::size_t>(i) - 1);
            Check(text == Utf16ToGbk(match->Value()), "MatchText is the match's value");
            Check(groups == match->SubMatchCount(), "SubMatchCount is the pattern's group count");
        }
        if (match && lossless) {
            // The match's byte offset is the GBK length of the UTF-16 text in front of it.
            matchByte = Utf16ToGbk(std::u16string_view(run.subject).substr(0, match->FirstIndex()))
                            .length();
            Check(position == matchByte, "a match's position is the byte where it begins");
        }
        CheckGroupReads(matcher, i, match, matchByte, subject, ignoreCase);
    }
}

void Exercise(const Text& pattern, const Text& subject, const Text& replacement, Options options)
{
    RegexMatcher matcher;
    const bool created =
        matcher.Create(pattern, subject, options.caseSensitive, options.multiline, options.global);
    // The matcher's side must also run to completion for its results to be compared with the
    // service's.
    const bool uncut = MatcherRunComplete(
        pattern, subject, options.caseSensitive, options.multiline, options.global);
    ServiceRun run = RunService(pattern, subject, options);
    run.comparable = run.comparable && uncut;
    Check(created == (run.matches != nullptr), "Create tells whether the pattern was taken");
    CheckReads(matcher, run, subject, options);
    Check(matcher.GetPattern() == Utf16ToGbk(GbkToUtf16(pattern)), "GetPattern gives the pattern");

    // Replace runs over the UTF-16 subject, as Execute does.
    const Text replaced = matcher.Replace(replacement);
    const bool replacedUncut = run.comparable;
    if (!created)
        Check(replaced.empty(), "Replace with a rejected pattern gives nothing");
    else if (run.comparable && replacedUncut)
        Check(replaced == Utf16ToGbk(Replaced(run, GbkToUtf16(replacement))),
            "Replace substitutes each match as its replacement says");

    // The copy is made after the original's run, so both must read the same results.
    RegexMatcher copy(matcher);
    const Text first = matcher.SubMatchText(1, 1);
    Check(copy.MatchCount() == matcher.MatchCount() && copy.SubMatchText(1, 1) == first,
        "a copy shares the run");
    // The replacement becomes the copy's pattern, with the default options, and the original's
    // reads must not change.
    copy.Create(replacement, subject);
    Check(matcher.SubMatchText(1, 1) == first, "a copy's new run leaves the original's");
}

} // namespace

void TestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The options byte is needed; empty input is skipped.
    if (size == 0)
        return;
    const Options options{ (data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0 };
    const auto [pattern, subject, replacement] = SplitInput<3>(data + 1, size - 1);

    // Checked before any Create, so the empty state of a new matcher is covered on every input.
    RegexMatcher fresh;
    Check(fresh.MatchCount() == 0 && fresh.GetPattern().empty() && fresh.Replace().empty(),
        "a new matcher is empty");
    Exercise(Text{ pattern }, Text{ subject }, Text{ replacement }, options);
}

} // namespace kinovra::fuzz
