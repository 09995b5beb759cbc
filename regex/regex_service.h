#pragma once

#include "regex/match_collection.h"
#include "text/text.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kinovra {

template <typename Unit> class CompiledPattern;

// The regular-expression service: a regex object with the settings IgnoreCase, Multiline,
// Global (all off at first) and Pattern, in ECMAScript-like syntax over UTF-16 text. "."
// matches anything but a line feed; there is no setting that changes that, and the multiline "^"
// and "$" see only a line feed as a line end. Every run is bounded by the engine's work
// (WorkBounds): over a hostile subject it ends early with the matches found so far instead of
// hanging, and the same subject always gives the same matches.
class RegexService
{
public:
    RegexService();
    ~RegexService();
    RegexService(const RegexService&) = delete;
    RegexService& operator=(const RegexService&) = delete;

    bool IgnoreCase() const { return ignoreCase_; }
    void SetIgnoreCase(bool on);
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool on);
    bool Global() const { return global_; }
    void SetGlobal(bool on);
    const std::u16string& Pattern() const { return pattern_; }
    void SetPattern(std::u16string pattern);

    // The matches in subject, left to right: every non-overlapping one when Global is on, else
    // the first; the collection keeps subject. Null when the pattern does not compile, and for a
    // subject of 2^32 - 1 units or more (offsets are kept in 32 bits).
    std::shared_ptr<MatchCollection> Execute(std::u16string subject);
    // The matches Execute finds in the UTF-16 form of a code page 936 subject, each offset turned
    // into the byte of the subject where its character begins. Nullopt when the pattern does not
    // compile or the subject is too long, as for Execute. Patterns that find the same in the bytes
    // themselves run over them directly.
    std::optional<MatchSpans> ExecuteGbk(const Text& subject);
    // subject with the matches that Execute would find replaced by replacement, in which $1 to
    // $99, $&, $`, $' and $$ stand for what they do in ECMAScript. Nullopt when the pattern does
    // not compile or the subject is too long, as for Execute.
    std::optional<std::u16string> Replace(
        std::u16string_view subject, std::u16string_view replacement);

private:
    void Changed();
    // Compiled once after the pattern or an option changed; null when the pattern is rejected.
    const CompiledPattern<char16_t>* Utf16Form();
    // Null unless the pattern finds the same in code page 936 bytes.
    const CompiledPattern<char>* ByteForm();

    bool ignoreCase_ = false;
    bool multiline_ = false;
    bool global_ = false;
    std::u16string pattern_;
    std::unique_ptr<const CompiledPattern<char16_t>> utf16_;
    std::unique_ptr<const CompiledPattern<char>> bytes_;
    bool utf16Stale_ = true;
    bool bytesStale_ = true;
};

} // namespace kinovra
