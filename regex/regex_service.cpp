/*
 * Holds the pattern and its options and compiles lazily: setters that change what a compiled form
 * depends on mark both forms stale, and Utf16Form and ByteForm compile again at most once per
 * change. ExecuteGbk prefers the byte form and runs straight over the code page 936 bytes;
 * otherwise it converts the subject to UTF-16, runs there, and maps unit offsets back to bytes.
 * Execute and Replace always use the UTF-16 form.
 */
#include "regex/regex_service.h"

#include "regex/byte_pattern.h"
#include "regex/compiled_pattern.h"
#include "regex/replacement.h"
#include "regex/subject_offsets.h"
#include "text/codepage.h"

#include <utility>

namespace kinovra {
namespace {

// Match offsets are kept in 32 bits.
bool TooLong(std::size_t units)
{
    // A length equal to kUnset is refused too, since an offset of that value could not be told
    // apart from an unset group.
    return units >= MatchSpans::kUnset;
}

} // namespace

RegexService::RegexService() = default;
RegexService::~RegexService() = default;

void RegexService::Changed()
{
    utf16Stale_ = true;
    bytesStale_ = true;
}

void RegexService::SetIgnoreCase(bool on)
{
    // Compared before assigning, so setting the current value again keeps both cached
    // compilations.
    if (on != ignoreCase_)
        Changed();
    ignoreCase_ = on;
}

void RegexService::SetMultiline(bool on)
{
    if (on != multiline_)
        Changed();
    multiline_ = on;
}

void RegexService::SetGlobal(bool on)
{
    // A run's setting, not the compiled pattern's: nothing has to be compiled again.
    global_ = on;
}

void RegexService::SetPattern(std::u16string pattern)
{
    if (pattern != pattern_)
        Changed();
    pattern_ = std::move(pattern);
}

const CompiledPattern<char16_t>* RegexService::Utf16Form()
{
    if (utf16Stale_) {
        // A rejected pattern leaves utf16_ null, and the flag is still cleared, so it is not
        // compiled again on every run.
        utf16_ = CompiledPattern<char16_t>::Compile(pattern_, ignoreCase_, multiline_);
        utf16Stale_ = false;
    }
    return utf16_.get();
}

const CompiledPattern<char>* RegexService::ByteForm()
{
    if (bytesStale_) {
        // Released first, so a pattern that no longer qualifies leaves no old byte form behind.
        bytes_.reset();
        if (FindsTheSameInBytes(pattern_)) {
            // Each UTF-16 unit becomes one char; this runs only for patterns that
            // FindsTheSameInBytes accepts.
            const std::string ascii(pattern_.begin(), pattern_.end());
            bytes_ = CompiledPattern<char>::Compile(ascii, ignoreCase_, multiline_);
        }
        bytesStale_ = false;
    }
    return bytes_.get();
}

std::shared_ptr<MatchCollection> RegexService::Execute(std::u16string subject)
{
    const CompiledPattern<char16_t>* compiled = Utf16Form();
    if (compiled == nullptr || TooLong(subject.size()))
        return nullptr;
    MatchSpans spans = compiled->Run(subject, global_);
    // The subject is moved in after the run, so the spans index the very string the collection
    // keeps.
    return std::make_shared<MatchCollection>(std::move(subject), std::move(spans));
}

std::optional<MatchSpans> RegexService::ExecuteGbk(const Text& subject)
{
    // The length is checked in bytes before either form runs, because the returned offsets are
    // byte offsets.
    if (TooLong(subject.bytes().size()))
        return std::nullopt;
    if (const CompiledPattern<char>* bytes = ByteForm())
        return bytes->Run(subject.bytes(), global_);
    const CompiledPattern<char16_t>* compiled = Utf16Form();
    if (compiled == nullptr)
        return std::nullopt;
    const std::u16string units = GbkToUtf16(subject);
    MatchSpans spans = compiled->Run(units, global_);
    // The caller indexes the code page 936 bytes, so every unit offset from the UTF-16 run is
    // turned into a byte offset before returning.
    UnitOffsetsToBytes(subject, units, spans);
    return spans;
}

std::optional<std::u16string> RegexService::Replace(
    std::u16string_view subject, std::u16string_view replacement)
{
    const CompiledPattern<char16_t>* compiled = Utf16Form();
    if (compiled == nullptr || TooLong(subject.size()))
        return std::nullopt;
    return ReplaceMatches(subject, compiled->Run(subject, global_), replacement);
}

} // namespace kinovra
