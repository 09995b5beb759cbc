#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Shared by the fuzz targets: the check of an invariant, and the split of an input into parts.
namespace kinovra::fuzz {

// Ends the run with the invariant's description when it does not hold; libFuzzer then keeps the
// input as a crash artifact.
inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant violated: %s\n", what);
        std::abort();
    }
}

// The input as Count parts separated by zero bytes, which no Text can hold; the last part takes
// the rest, and parts the input runs out before are empty.
template <std::size_t Count>
std::array<std::string_view, Count> SplitInput(const std::uint8_t* data, std::size_t size)
{
    std::array<std::string_view, Count> parts{};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i + 1 < Count; ++i) {
        const std::size_t end = rest.find('\0');
        parts[i] = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    parts[Count - 1] = rest;
    return parts;
}

// Regular-expression runs are bounded by the engine's work and, today, by a clock of 300 ms too:
// a run that took longer than this may have been cut short by the clock (a loaded machine can
// do that to any run), so what it found is checked but not compared with a full run.
inline constexpr std::chrono::milliseconds kUncutRegexRun{ 250 };

// Whether work() ended within kUncutRegexRun.
template <typename Work> bool EndsUncut(Work work)
{
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - started < kUncutRegexRun;
}

} // namespace kinovra::fuzz
