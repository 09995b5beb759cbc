#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "program/exit_routines.h"
#include "program/fatal_error.h"
#include "regex/pcre2_memory.h"
#include "regex/regex_matcher.h"
#include "tests/support/loopback_server.h"
#include "tests/win32/window_driver.h"
#include "text/allocation_failure.h"
#include "text/decipher.h"
#include "win32/error_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

// Each program runs in a process of its own, since a fatal stop ends the process: the page
// button's handler meets the fault, and the error box, closed at once, writes its text to stderr.
// The handler first registers an exit routine that would end the process with code 3 instead.
namespace kinovra {
namespace {

using Fault = void (*)(WindowControls&);

// The box's text on one line: the death tests' patterns match within a line.
void PrintBoxText(HWND box)
{
    std::string text = BoxText(box);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::fprintf(stderr, "box: %s\n", text.c_str());
}

void RunProgramUntil(Fault fault)
{
    detail::SetErrorBoxHookForTesting(PrintBoxText);
    WhenTheLoopRuns([] { SendMessageW(Control(ShownMainWindow(), "按钮5"), BM_CLICK, 0, 0); });
    RunProgramMain(
        [fault](WindowControls& ui) {
            RegisterExitRoutine(+[] { std::_Exit(3); });
            fault(ui);
            std::fprintf(stderr, "the handler went on\n");
        },
        nullptr);
}

// The handlers at work on a sample catalogue of the child's own.
Text SiteCipher()
{
    static LoopbackServer site;
    return EncipherText(Text(site.BaseAddress()));
}

// What a process that called exit(-1) ends with, as Windows reports it.
constexpr int kMinusOne = -1;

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
            "box: .*内存不足，无法分配 \\d+ 字节" },
        { "an allocation that cannot be made",
            [](WindowControls&) {
                volatile std::size_t bytes = std::size_t{ 1 } << 62;
                std::fprintf(stderr, "handed back %p\n", static_cast<void*>(new char[bytes]));
            },
            "box: .*4611686018427387904" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(RunProgramUntil(c.fault), testing::ExitedWithCode(kMinusOne), c.box);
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
        EXPECT_EXIT(RunProgramUntil(c.fault), testing::ExitedWithCode(kMinusOne),
            "box: .*内存不足，无法分配 \\d+ 字节。\\s*$");
    }
}

} // namespace
} // namespace kinovra
