/*
 * Expects that zero-allocating a count and size whose product overflows reaches the allocation
 * failure handler with SIZE_MAX as the byte count, checked in a child process.
 */
#include "net/curl_allocation.h"
#include "text/allocation_failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unistd.h>

namespace kinovra {
namespace {

[[noreturn]] void ExitOnFailure(std::size_t bytes, bool)
{
    _exit(bytes == SIZE_MAX ? 3 : 4);
}

TEST(HttpAllocationTest, ACallocWhoseSizeOverflowsGoesToTheFailureHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The product (SIZE_MAX / 2 + 1) * 2 is SIZE_MAX + 1, which would wrap to 0 if multiplied
    // unchecked. Exit code 3 shows the handler was told SIZE_MAX.
    EXPECT_EXIT(
        {
            SetAllocationFailureHandler(ExitOnFailure);
            ZeroAllocateOrFail(SIZE_MAX / 2 + 1, 2);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
} // namespace kinovra
