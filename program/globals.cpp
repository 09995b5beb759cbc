/*
 * Makes the process-wide objects and releases them, g_regex first and then the HTTP globals.
 */
#include "program/globals.h"

#include "net/http_globals.h"
#include "regex/regex_matcher.h"

#include <memory>

namespace kinovra {

void InitGlobals()
{
    g_regex = std::make_unique<RegexMatcher>();
}

void ReleaseGlobals()
{
    g_regex.reset();
    ReleaseHttpGlobals();
}

} // namespace kinovra
