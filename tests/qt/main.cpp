#include "tests/support/program_run.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    kinovra::InitWindowTests(argc, argv);
    // A plain application: the window and its parts are tested without the program's start-up,
    // which the tests of the whole program (e2e_tests) run.
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
