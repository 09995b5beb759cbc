#pragma once

#include "regex/regex_service.h"
#include "text/codepage.h"

#include <optional>

namespace kinovra::fuzz {

// Whether the run that RegexMatcher::Create makes of pattern over subject goes to its end: the
// same run, made again, tells (runs are bounded by the engine's work alone, so it ends alike). A
// run that a bound ended early is checked for what it found, not compared with a full one.
inline bool MatcherRunComplete(const Text& pattern, const Text& subject, bool caseSensitive = false,
    bool multiline = true, bool global = true)
{
    RegexService service;
    service.SetIgnoreCase(!caseSensitive);
    service.SetMultiline(multiline);
    service.SetGlobal(global);
    service.SetPattern(GbkToUtf16(pattern));
    const std::optional<MatchSpans> spans = service.ExecuteGbk(subject);
    return !spans || spans->end == RunEnd::kComplete;
}

} // namespace kinovra::fuzz
