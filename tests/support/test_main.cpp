#include "tests/support/test_main.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kinovra {

void InitTests(int& argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
}

} // namespace kinovra
