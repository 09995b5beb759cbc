#include "regex/regex_matcher.h"

#include "regex/match_collection.h"
#include "regex/regex_service.h"
#include "text/codepage.h"
#include "text/primitives.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>

namespace kinovra {

std::unique_ptr<RegexMatcher> g_regex;

namespace {

// Assigning the empty text would keep the memory.
void Free(Text& text)
{
    [[maybe_unused]] const Text freed(std::move(text));
}

} // namespace

RegexMatcher::~RegexMatcher()
{
    regex.reset();
    Free(subject);
    matches.reset();
}

bool RegexMatcher::Create(
    const Text& pattern, const Text& subjectText, bool caseSensitive, bool multiline, bool global)
{
    // The copy goes into the old subject's memory when it fits; otherwise that memory goes
    // before the run, so a large page is not held three times.
    if (subject.str().capacity() < subjectText.bytes().size())
        Free(subject);
    subject = subjectText;
    return Run(pattern, caseSensitive, multiline, global);
}

bool RegexMatcher::Create(
    const Text& pattern, Text&& subjectText, bool caseSensitive, bool multiline, bool global)
{
    subject = std::move(subjectText);
    return Run(pattern, caseSensitive, multiline, global);
}

bool RegexMatcher::Run(const Text& pattern, bool caseSensitive, bool multiline, bool global)
{
    regex.reset();
    regex = std::make_shared<RegexService>();
    regex->SetIgnoreCase(!caseSensitive);
    regex->SetMultiline(multiline);
    // A single-line mode is asked for here too, but the service has none: "." still never
    // matches a line feed.
    regex->SetGlobal(global);
    regex->SetPattern(GbkToUtf16(pattern));
    matches.reset();
    std::optional<MatchSpans> spans = regex->ExecuteGbk(subject);
    if (spans)
        matches = std::make_shared<const MatchSpans>(std::move(*spans));
    return matches != nullptr;
}

Text RegexMatcher::GetPattern()
{
    if (!regex)
        return {};
    return Utf16ToGbk(regex->Pattern());
}

Text RegexMatcher::Replace(const Text& replacement)
{
    if (!regex)
        return {};
    const std::optional<std::u16string> replaced =
        regex->Replace(GbkToUtf16(subject), GbkToUtf16(replacement));
    return replaced ? Utf16ToGbk(*replaced) : Text();
}

int RegexMatcher::MatchCount()
{
    if (!matches)
        return 0;
    return static_cast<int>(std::min<std::size_t>(matches->Count(), INT_MAX));
}

const std::uint32_t* RegexMatcher::FindMatch(int index) const
{
    if (!matches || index < 1)
        return nullptr;
    const std::size_t perMatch = 2 * (static_cast<std::size_t>(matches->groupCount) + 1);
    const std::size_t first = (static_cast<std::size_t>(index) - 1) * perMatch;
    return first < matches->offsets.size() ? matches->offsets.data() + first : nullptr;
}

Text RegexMatcher::GroupText(const std::uint32_t* match, int group) const
{
    const std::uint32_t start = match[2 * group];
    if (start == MatchSpans::kUnset)
        return {};
    return CleanGbk(subject.Piece(start, match[2 * group + 1] - start));
}

Text RegexMatcher::MatchText(int index, int* position)
{
    const std::uint32_t* match = FindMatch(index);
    Text text = match ? GroupText(match, 0) : Text();
    if (position != nullptr)
        *position = match ? Position(match[0], text) : -1;
    return text;
}

Text RegexMatcher::SubMatchText(int index, int group, int* position)
{
    const std::uint32_t* match = FindMatch(index);
    if (match && (group < 1 || group > matches->groupCount))
        match = nullptr;
    Text text = match ? GroupText(match, group) : Text();
    if (position != nullptr)
        *position = match ? Position(match[0], text) : -1;
    return text;
}

int RegexMatcher::SubMatchCount()
{
    if (!matches || matches->Count() == 0)
        return 0;
    return matches->groupCount;
}

// The search starts where the match begins, so a group's text that also occurs earlier within
// its match is found there.
int RegexMatcher::Position(std::size_t matchStart, const Text& found) const
{
    if (found.empty())
        return static_cast<int>(matchStart);
    const bool ignoreCase = regex && regex->IgnoreCase();
    return FindText(subject, found, static_cast<int>(matchStart) + 1, ignoreCase) - 1;
}

} // namespace kinovra
