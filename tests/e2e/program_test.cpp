#include "catalog/list_page.h"
#include "net/http_limits.h"
#include "program/exit_routines.h"
#include "regex/regex_matcher.h"
#include "tests/support/loopback_server.h"
#include "tests/support/program_run.h"
#include "tests/support/raw_servers.h"
#include "tests/support/window_driver.h"
#include "text/decipher.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <chrono>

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
    WhenTheLoopRuns([] {
        MainWindow* window = ShownMainWindow();
        ASSERT_NE(window, nullptr);
        // Queued as the first row appears, the close request meets the handler when it lets
        // pending events through after that row.
        QObject::connect(
            Control<QTableView>(*window, "超级列表框1")->model(), &QAbstractItemModel::rowsInserted,
            window,
            [window] { QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection); },
            Qt::SingleShotConnection);
        ClickCentre(Control<QPushButton>(*window, "按钮5"));
        if (window->isVisible())
            window->close();
    });

    EXPECT_EQ(RunProgramMain(
                  [&](WindowControls& ui) {
                      ++handlerRuns;
                      globalsDuringRun = g_regex != nullptr;
                      RegisterExitRoutine(CountExitRoutineRun);
                      LoadListPage(ui, cipher);
                  },
                  nullptr),
        0);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_TRUE(globalsDuringRun);
    EXPECT_EQ(g_exit_routine_runs, 1);
    EXPECT_TRUE(g_globals_released_before);
    EXPECT_EQ(g_regex, nullptr);
}

// The user closes the window while the page is still downloading from a site that never
// answers: the download is given up at once and the program ends normally.
TEST(ProgramMain, ClosingTheWindowDuringAStalledDownloadEndsTheProgramAtOnce)
{
    // On the site's own thread: the close request comes through the event queue, as the window
    // system's does.
    SilentServer site([] {
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (MainWindow* window = ShownMainWindow())
                    window->close();
            },
            Qt::QueuedConnection);
    });
    ASSERT_TRUE(site.Listening());
    const Text cipher = EncipherText(Text(site.Url("")));
    const ErrorBoxFails errorBoxFails;
    bool handlerEnded = false;
    // A request that was not given up would hang here: the site never answers, and no limit
    // ends the request within any test's patience.
    using std::chrono::hours;
    detail::SetHttpLimitsForTesting({ .stall = hours(1), .request = hours(1) });
    WhenTheLoopRuns([] {
        MainWindow* window = ShownMainWindow();
        ASSERT_NE(window, nullptr);
        ClickCentre(Control<QPushButton>(*window, "按钮5"));
    });

    EXPECT_EQ(RunProgramMain(
                  [&](WindowControls& ui) {
                      LoadListPage(ui, cipher);
                      handlerEnded = true;
                  },
                  nullptr),
        0);
    EXPECT_TRUE(handlerEnded);
    EXPECT_EQ(g_regex, nullptr);
    detail::SetHttpLimitsForTesting({});
}

} // namespace
} // namespace kinovra
