// libFuzzer's entry point, the same for every fuzz target: the target's own run, and every input
// kept for the corpus.
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kinovra::fuzz::TestOneInput(data, size);
    return 0;
}
