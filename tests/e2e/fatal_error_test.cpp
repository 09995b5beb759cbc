#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "program/allocation.h"
#include "program/exit_routines.h"
#include "program/fatal_error.h"
#include "qt/error_box.h"
#include "regex/pcre2_memory.h"
#include "regex/regex_matcher.h"
#include "tests/support/loopback_server.h"
#include "tests/support/program_run.h"
#include "tests/support/window_driver.h"
#include "text/allocation_failure.h"
#include "text/decipher.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

// Each program runs in a child process, since a fatal stop ends the process: the page button's
// handler meets the fault, and the error box, closed at once, writes its text to stderr. The
// handler first registers an exit routine that would end the process with code 3 instead.
namespace kinovra {
namespace {

using Fault = void (*)(WindowControls&);

void PrintBoxText(QMessageBox& box)
{
    std::fprintf(stderr, "box: %s\n", box.text().toUtf8().constData());
}

void RunProgramUntil(Fault fault)
{
    detail::SetErrorBoxHookForTesting(PrintBoxText);
    WhenTheLoopRuns([] { ClickCentre(Control<QPushButton>(*ShownMainWindow(), "按钮5")); });
    RunProgramMain(
        [fault](WindowControls& ui) {
            RegisterExitRoutine(+[] { std::_Exit(3); });
            fault(ui);
            std::fprintf(stderr, "the handler went on\n");
        },
        nullptr);
}

// The handlers at work on a sample catalog of the child's own.
Text SiteCipher()
{
    static LoopbackServer site;
    return EncipherText(Text(site.BaseAddress()));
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
        { "a run-time error",
            [](WindowControls&) { FatalRuntimeError(Text("the disk is on fire")); },
            "box: .*the disk is on fire" },
        { "an exception leaving the handler", [](WindowControls&) { throw std::bad_alloc(); },
            "box: .*内存不足" },
        { "memory running out inside the regex library",
            [](WindowControls&) {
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

// A worker that runs out of memory while the UI thread waits for it hands the stop over: the UI
// thread shows the box from its wait, and nothing after the wait runs.
TEST(FatalRuntimeErrorDeathTest, MemoryRunningOutOnAWorkerStopsWithTheBoxOnTheUiThread)
{
    struct Case
    {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        { "matching a list page",
            [](WindowControls& ui) {
                const Text cipher = SiteCipher();
                detail::FailNextRegexAllocationAboveForTesting(0);
                LoadListPage(ui, cipher);
            } },
        { "downloading a title page",
            [](WindowControls& ui) {
                const Text cipher = SiteCipher();
                detail::FailNextAllocationAboveForTesting(0);
                ShowTitleDetails(ui, cipher);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(RunProgramUntil(c.fault), testing::ExitedWithCode(255),
            "box: .*内存不足，无法分配 [0-9]+ 字节。\n$");
    }
}

TEST(FatalRuntimeErrorDeathTest, FailedAllocationStopsWithTheByteCount)
{
    if (!kAllocationFailuresAreFatal)
        GTEST_SKIP() << "sanitizer builds keep the sanitizer's allocation functions";
    const Fault faults[] = {
        [](WindowControls&) {
            volatile std::size_t bytes = std::size_t{ 1 } << 62;
            std::fprintf(stderr, "handed back %p\n", static_cast<void*>(new char[bytes]));
        },
        [](WindowControls&) {
            volatile std::size_t bytes = std::size_t{ 1 } << 62;
            std::fprintf(
                stderr, "handed back %p\n", static_cast<void*>(new (std::nothrow) char[bytes]));
        },
        [](WindowControls&) {
            volatile std::size_t bytes = std::size_t{ 1 } << 62;
            std::fprintf(stderr, "handed back %p\n", std::malloc(bytes));
        },
    };
    for (const Fault fault : faults)
        EXPECT_EXIT(
            RunProgramUntil(fault), testing::ExitedWithCode(255), "box: .*4611686018427387904");
}

// Memory runs out on the UI thread in the middle of the toolkit's work: the reserve lets that work
// end, and the box comes at the handler's next ProcessPendingEvents.
TEST(FatalRuntimeErrorDeathTest, MemoryRunningOutOnTheUiThreadStopsAtTheNextSafePoint)
{
    if (!kAllocationFailuresAreFatal)
        GTEST_SKIP() << "sanitizer builds keep the sanitizer's allocation functions";
    EXPECT_EXIT(RunProgramUntil([](WindowControls& ui) {
        detail::ExhaustMemoryForTesting();
        std::vector<char> row(1000);
        std::fprintf(stderr, "carried on with %zu bytes\n", row.size());
        ui.ProcessPendingEvents();
    }),
        testing::ExitedWithCode(255),
        "carried on with 1000 bytes\n.*box: .*内存不足，无法分配 1000 字节。\n$");
}

// A fault while the box is up cannot show another box: the process ends at once, without
// entering the stop again.
TEST(FatalRuntimeErrorDeathTest, AFaultWhileStoppingEndsTheProcessAtOnce)
{
    EXPECT_EXIT(
        {
            detail::SetErrorBoxHookForTesting(
                [](QMessageBox&) { FatalRuntimeError(Text("a second fault")); });
            WhenTheLoopRuns([] { ClickCentre(Control<QPushButton>(*ShownMainWindow(), "按钮5")); });
            RunProgramMain(
                [](WindowControls&) { FatalRuntimeError(Text("a first fault")); }, nullptr);
        },
        testing::ExitedWithCode(255), "kinovra: run-time error while stopping\n$");
}

} // namespace
} // namespace kinovra
