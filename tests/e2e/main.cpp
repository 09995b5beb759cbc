#include "tests/support/program_run.h"

#include <gtest/gtest.h>

// No application of its own: each test runs the program's start-up, through ProgramMain or
// TestApplication, and the shutdown after it.
int main(int argc, char** argv)
{
    kinovra::InitWindowTests(argc, argv);
    return RUN_ALL_TESTS();
}
