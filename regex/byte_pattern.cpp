/*
 * Checks that a pattern is a literal run followed by any number of dot groups, each followed by
 * another literal run. The Take helpers shorten a string view from the front, and a Take that
 * fails leaves the view as it was.
 */
#include "regex/byte_pattern.h"

namespace kinovra {
namespace {

constexpr std::string_view kSyntaxCharacters = "\\^$.[]|()?*+{}";

bool IsLiteral(char16_t unit)
{
    const bool printable = unit >= 0x20 && unit < 0x7F;
    const bool lineOrTab = unit == u'\t' || unit == u'\r' || unit == u'\n';
    // Syntax characters are excluded, so a backslash ends a run and escapes never count as
    // literals; the find only runs for ASCII units, which the narrowing cast keeps unchanged.
    return (printable || lineOrTab)
        && kSyntaxCharacters.find(static_cast<char>(unit)) == std::string_view::npos;
}

template <typename Unit> std::size_t LiteralRunLength(std::basic_string_view<Unit> pattern)
{
    std::size_t length = 0;
    while (length < pattern.size() && IsLiteral(static_cast<char16_t>(pattern[length])))
        ++length;
    return length;
}

// Takes a run of literals that begins below 0x40 off the front of rest.
bool TakeLiteralRun(std::u16string_view& rest)
{
    const std::size_t length = LiteralRunLength(rest);
    // Example: "<b>" begins with 0x3C and is taken whole, while "b>" begins with 0x62 and is
    // refused.
    if (length == 0 || rest[0] >= 0x40)
        return false;
    rest.remove_prefix(length);
    return true;
}

bool TakeDotGroup(std::u16string_view& rest)
{
    for (const std::u16string_view group : { u"(.*?)", u"(.*)", u"(.+?)", u"(.+)" }) {
        if (rest.starts_with(group)) {
            rest.remove_prefix(group.size());
            return true;
        }
    }
    return false;
}

} // namespace

bool FindsTheSameInBytes(std::u16string_view pattern)
{
    if (!TakeLiteralRun(pattern))
        return false;
    while (!pattern.empty()) {
        // Each pass needs a group and then a literal run, so a pattern ending in a group gives
        // false.
        if (!TakeDotGroup(pattern) || !TakeLiteralRun(pattern))
            return false;
    }
    return true;
}

std::string_view LiteralPrefix(std::string_view pattern)
{
    // On an accepted pattern this is the whole first run, up to the opening parenthesis of the
    // first group.
    return pattern.substr(0, LiteralRunLength(pattern));
}

} // namespace kinovra
