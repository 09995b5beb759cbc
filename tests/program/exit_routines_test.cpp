#include "program/exit_routines.h"
#include "program/globals.h"
#include "regex/regex_matcher.h"

#include <gtest/gtest.h>

#include <string>

namespace kinovra {
namespace {

std::string g_ran;

TEST(ExitRoutines, RunOnceEachInOrderOfRegistrationThenAreForgotten)
{
    DiscardExitRoutines();
    g_ran.clear();
    RegisterExitRoutine(+[] { g_ran += 'a'; });
    RegisterExitRoutine(+[] { g_ran += 'b'; });
    RegisterExitRoutine(ReleaseGlobals);
    RegisterExitRoutine(ReleaseGlobals);
    InitGlobals();
    ASSERT_NE(g_regex, nullptr);

    RunExitRoutines();
    EXPECT_EQ(g_ran, "ab");
    EXPECT_EQ(g_regex, nullptr);

    InitGlobals();
    RunExitRoutines();
    EXPECT_NE(g_regex, nullptr) << "ReleaseGlobals ran a second time";
    g_regex.reset();

    RegisterExitRoutine(+[] { g_ran += 'c'; });
    DiscardExitRoutines();
    RunExitRoutines();
    EXPECT_EQ(g_ran, "ab");
}

} // namespace
} // namespace kinovra
