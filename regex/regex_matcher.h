#pragma once

#include "text/text.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kinovra {

class RegexService;
struct MatchSpans;

// One regular expression run over one subject. Match and group indexes from callers are 1-based
// (group 0 is no group); positions given back are 0-based byte offsets. Every failure yields the
// empty value of its result. Copies share the regex object and the match collection; each keeps
// a subject of its own.
//
// A run is bounded by the engine's work, never by time (see WorkBounds): a hostile subject ends
// it early with the matches found before, and the same subject always gives the same matches. The
// multiline "^" and "$" see only a line feed as a line end, and "." matches anything else.
class RegexMatcher
{
public:
    RegexMatcher() = default;
    RegexMatcher(const RegexMatcher&) = default;
    RegexMatcher& operator=(const RegexMatcher&) = default;
    // Releases the regex object, then frees the subject, then releases the match collection: the
    // class's fixed order, which the shutdown's release of g_regex keeps step by step. Freeing the
    // subject before the collection is sound only because the collection holds offsets into the
    // subject and never a pointer: one that pointed into it would dangle while it is released.
    ~RegexMatcher();

    // Runs pattern over subject, letters without regard to case unless caseSensitive, "^" and
    // "$" at every line when multiline, every non-overlapping match when global (else the
    // first). True when the pattern compiles: a run that finds nothing, or that a bound ends
    // early, is still a run. The matcher keeps its own copy of the subject and, per match, the
    // byte offsets of the match and its groups (8 bytes each); the previous run's go.
    bool Create(const Text& pattern, const Text& subject, bool caseSensitive = false,
        bool multiline = true, bool global = true);
    // The same, taking the subject over as the matcher's own copy instead of copying it.
    bool Create(const Text& pattern, Text&& subject, bool caseSensitive = false,
        bool multiline = true, bool global = true);
    // The last Create's pattern as it crossed to the service; empty before the first Create.
    Text GetPattern();
    // The subject with the pattern's matches (every one when global, else the first) replaced by
    // replacement, where $1 to $99, $&, $`, $' and $$ stand for what they do in ECMAScript. Empty
    // before the first Create and when the pattern was rejected.
    Text Replace(const Text& replacement = {});
    // 0 before the first Create and after a rejected pattern.
    int MatchCount();
    // Texts come back as they cross from the service: the subject's bytes, except that a piece
    // that is no code page 936 character comes back as '?'.
    //
    // A position is the 0-based byte offset in the subject of the first occurrence of the
    // returned text found from the byte where its match begins on (ignoring case as the match
    // did), so a group text that also occurs earlier within its match is found there; -2 when
    // there is none (a text with a '?' in place of unreadable bytes), -1 for an index that names
    // no match or group. An empty text's position is its match's offset, also for a group that
    // took no part in its match.
    Text MatchText(int index, int* position = nullptr);
    Text SubMatchText(int index, int group, int* position = nullptr);
    // The pattern's group count when the last run found a match; 0 when it found none.
    int SubMatchCount();

private:
    // Create's run over subject, which already holds the new subject.
    bool Run(const Text& pattern, bool caseSensitive, bool multiline, bool global);
    // The offsets of a match (byte start and end of the match, then of each group), or null.
    const std::uint32_t* FindMatch(int index) const;
    Text GroupText(const std::uint32_t* match, int group) const;
    int Position(std::size_t matchStart, const Text& found) const;

    std::shared_ptr<RegexService> regex;
    // Offsets in bytes of subject.
    std::shared_ptr<const MatchSpans> matches;
    Text subject;
};

// The process-wide matcher: made by InitGlobals, destroyed by ReleaseGlobals.
extern std::unique_ptr<RegexMatcher> g_regex;

} // namespace kinovra
