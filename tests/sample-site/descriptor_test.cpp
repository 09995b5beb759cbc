/*
 * Checks that a Descriptor owns a file descriptor across moves: it closes it once when its owner
 * takes another, and never after Release. A pipe gives two real descriptors to watch.
 */
#include "tools/sample-site/descriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace kinovra::sample_site {
namespace {

bool IsOpen(int fd)
{
    // F_GETFD fails on a descriptor that is not open, so a negative result means closed.
    return fcntl(fd, F_GETFD) >= 0;
}

// A descriptor closed twice may by then be another's; one never closed leaks.
TEST(Descriptor, ClosesWhatItOwnsExactlyOnceAcrossMoves)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    Descriptor owner;
    {
        Descriptor first(ends[0]);
        owner = std::move(first);
    }
    EXPECT_TRUE(IsOpen(ends[0])) << "closed by the owner it was moved from";

    owner = Descriptor(ends[1]);
    EXPECT_FALSE(IsOpen(ends[0])) << "not closed when its owner took another";
    EXPECT_TRUE(IsOpen(ends[1]));

    const int released = owner.Release();
    owner.Reset();
    EXPECT_EQ(released, ends[1]);
    EXPECT_TRUE(IsOpen(ends[1])) << "closed after it was released";
    close(released);
}

} // namespace
} // namespace kinovra::sample_site
