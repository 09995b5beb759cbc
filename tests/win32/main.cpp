#include "tests/support/test_main.h"

#include <gtest/gtest.h>

// The window and its parts on a front end of each test's own, and the whole program through
// ProgramMain, each death test in a process of its own.
int main(int argc, char** argv)
{
    kinovra::InitTests(argc, argv);
    return RUN_ALL_TESTS();
}
