#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "net/http_limits.h"
#include "program/exit_routines.h"
#include "regex/regex_matcher.h"
#include "tests/support/forwarding_controls.h"
#include "tests/support/loopback_server.h"
#include "tests/support/raw_servers.h"
#include "tests/win32/window_driver.h"
#include "text/decipher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <utility>

namespace kinovra {
namespace {

int g_exit_routine_runs = 0;
bool g_globals_released_before = false;

// Registered by a handler, after ReleaseGlobals: it sees what the exit routines before it left.
void CountExitRoutineRun()
{
    ++g_exit_routine_runs;
    g_globals_released_before = g_regex == nullptr;
}

// The window's controls, with action run as the first row is inserted.
class AtFirstRow final : public ForwardingControls
{
public:
    AtFirstRow(WindowControls& controls, std::function<void()> action)
        : ForwardingControls(controls)
        , action_(std::move(action))
    { }

    int InsertRow() override
    {
        if (action_)
            std::exchange(action_, nullptr)();
        return ForwardingControls::InsertRow();
    }

private:
    std::function<void()> action_;
};

void ClickPageButtonWhenTheLoopRuns()
{
    WhenTheLoopRuns([] {
        HWND window = ShownMainWindow();
        ASSERT_NE(window, nullptr);
        ClickCentre(Control(window, "按钮5"));
    });
}

// The user closes the window while the list fills: no error box, and the program ends normally,
// its exit routines run once after the loop.
TEST(ProgramMain, ClosingTheWindowWhileTheListFillsEndsTheProgramNormally)
{
    LoopbackServer site;
    const Text cipher = EncipherText(Text(site.BaseAddress()));
    const ErrorBoxFails errorBoxFails;
    g_exit_routine_runs = 0;
    int handlerRuns = 0;
    bool globalsDuringRun = false;
    ClickPageButtonWhenTheLoopRuns();

    EXPECT_EQ(RunProgramMain(
                  [&](WindowControls& ui) {
                      ++handlerRuns;
                      globalsDuringRun = g_regex != nullptr;
                      RegisterExitRoutine(CountExitRoutineRun);
                      AtFirstRow closing(
                          ui, [] { PostMessageW(ShownMainWindow(), WM_CLOSE, 0, 0); });
                      LoadListPage(closing, cipher);
                  },
                  nullptr),
        0);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_TRUE(globalsDuringRun);
    EXPECT_EQ(g_exit_routine_runs, 1);
    EXPECT_TRUE(g_globals_released_before);
    EXPECT_EQ(g_regex, nullptr);
}

// The user closes the window while the page is still downloading from a site that never answers,
// in each of the ways a window is closed: the download is given up at once and the program ends
// normally. The close comes from the site's own thread, as the request arrives, through the
// system's input queue or a message, as it would from the user or another program.
TEST(ProgramMain, ClosingTheWindowDuringAStalledDownloadEndsTheProgramAtOnce)
{
    // Where the window is, found on the UI thread.
    struct Shown
    {
        HWND window;
        POINT closeBox;
    };
    struct Case
    {
        const char* how;
        void (*close)(const Shown& shown);
    };
    const Case cases[] = {
        { "the close box", [](const Shown& shown) { QueueScreenClick(shown.closeBox); } },
        { "Alt+F4", [](const Shown&) { QueueKey(VK_F4, VK_MENU); } },
        { "a close asked by another program",
            [](const Shown& shown) { PostMessageW(shown.window, WM_CLOSE, 0, 0); } },
    };
    // A request that was not given up would hang here: the site never answers, and no limit
    // ends the request within any test's patience.
    using std::chrono::hours;
    detail::SetHttpLimitsForTesting({ .stall = hours(1), .request = hours(1) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Written before the click that makes the request, read when the request has arrived.
        Shown shown{};
        std::atomic<bool> found{ false };
        SilentServer site([&] {
            if (found)
                c.close(shown);
        });
        ASSERT_TRUE(site.Listening());
        const Text cipher = EncipherText(Text(site.Url("")));
        const ErrorBoxFails errorBoxFails;
        bool handlerEnded = false;
        WhenTheLoopRuns([&] {
            HWND window = ShownMainWindow();
            ASSERT_NE(window, nullptr);
            shown = { window, CloseBoxPoint(window) };
            found = true;
            ClickCentre(Control(window, "按钮5"));
        });
        EXPECT_EQ(RunProgramMain(
                      [&](WindowControls& ui) {
                          LoadListPage(ui, cipher);
                          handlerEnded = true;
                      },
                      nullptr),
            0);
        EXPECT_TRUE(handlerEnded);
        EXPECT_EQ(site.Requests(), 1);
    }
    detail::SetHttpLimitsForTesting({});
}

} // namespace
} // namespace kinovra
