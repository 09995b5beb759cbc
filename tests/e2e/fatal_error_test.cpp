#include "app/allocation.h"
#include "app/exit_routines.h"
#include "app/fatal_error.h"
#include "regex/pcre2_memory.h"
#include "regex/regex_matcher.h"
#include "tests/support/program_run.h"
#include "tests/support/window_driver.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

// Each program runs in a child process, since a fatal stop ends the process: the page button's
// handler meets the fault, and the error box, closed at once, writes its text to stderr. The
// handler first registers an exit routine that would end the process with code 3 instead.
namespace kinovra {
namespace {

using Fault = void (*)();

void PrintBoxText(QMessageBox& box)
{
    std::fprintf(stderr, "box: %s\n", box.text().toUtf8().constData());
}

void RunProgramUntil(Fault fault)
{
    detail::SetFatalErrorBoxHookForTesting(PrintBoxText);
    WhenTheLoopRuns([] { ClickCentre(Control<QPushButton>(*ShownMainWindow(), "按钮5")); });
    RunProgramMain(
        [fault](WindowControls&) {
            RegisterExitRoutine(+[] { std::_Exit(3); });
            fault();
            std::fprintf(stderr, "the handler went on\n");
        },
        nullptr);
}

// Memory that runs out inside Qt, or a handler that throws, must not end in an abort either.
TEST(FatalRuntimeErrorDeathTest, AFaultInAHandlerStopsWithTheBoxAndExitCodeMinusOne)
{
    struct Case
    {
        const char* what;
        Fault fault;
        const char* box;
    };
    const Case cases[] = {
        { "a run-time error", [] { FatalRuntimeError(Text("the disk is on fire")); },
            "box: .*the disk is on fire" },
        { "an exception leaving the handler", [] { throw std::bad_alloc(); }, "box: .*内存不足" },
        { "memory running out inside the regex library",
            [] {
                detail::FailNextRegexAllocationAboveForTesting(0);
                RegexMatcher matcher;
                matcher.Create(Text("a(b)c"), Text("abc"));
            },
            "box: .*内存不足，无法分配 [0-9]+ 字节" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(RunProgramUntil(c.fault), testing::ExitedWithCode(255), c.box);
    }
}

TEST(FatalRuntimeErrorDeathTest, FailedAllocationStopsWithTheByteCount)
{
    if (!kAllocationFailuresAreFatal)
        GTEST_SKIP() << "sanitizer builds keep the sanitizer's allocation functions";
    const Fault faults[] = {
        [] {
            volatile std::size_t bytes = std::size_t{ 1 } << 62;
            std::fprintf(stderr, "handed back %p\n", static_cast<void*>(new char[bytes]));
        },
        [] {
            volatile std::size_t bytes = std::size_t{ 1 } << 62;
            std::fprintf(
                stderr, "handed back %p\n", static_cast<void*>(new (std::nothrow) char[bytes]));
        },
    };
    for (const Fault fault : faults)
        EXPECT_EXIT(
            RunProgramUntil(fault), testing::ExitedWithCode(255), "box: .*4611686018427387904");
}

} // namespace
} // namespace kinovra
