#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Shared by the fuzz targets: the run on one input, the check of an invariant, and the split of
// an input into parts.
namespace kinovra::fuzz {

// Each fuzz target's own run on one input of size bytes; libFuzzer's entry point (fuzz_entry.cpp)
// calls it. An input it cannot use it returns from without a check.
void TestOneInput(const std::uint8_t* data, std::size_t size);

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

} // namespace kinovra::fuzz
