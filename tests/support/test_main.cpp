#include "tests/support/test_main.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kinovra {

void InitTests(int& argc, char** argv)
{
    // Windows has no SIGPIPE: a write to a closed connection just fails there.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    ::testing::InitGoogleTest(&argc, argv);
}

} // namespace kinovra
