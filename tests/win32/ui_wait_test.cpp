#include "tests/win32/window_driver.h"
#include "wait/work_done.h"
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kinovra {
namespace {

HCURSOR BusyCursor()
{
    return LoadCursorW(nullptr, IDC_WAIT);
}

TEST(UiWait, ShowsABusyCursorUntilTheWorkEndsAndIsWokenFromAnyThread)
{
    StartedFrontEnd started;
    MainWindow* window = started.ShowWindow(nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The pointer over the window, whose cursor the wait sets.
    POINT centre = ClientCentre(window->Handle());
    ClientToScreen(window->Handle(), &centre);
    SetCursorPos(centre.x, centre.y);
    Pump();

    WorkDone done;
    HCURSOR during = nullptr;
    std::thread worker;
    WhenTheLoopRuns([&] {
        during = GetCursor();
        // Nothing wakes the front end when the work ends but its own Wake.
        worker = std::thread([&] {
            done.Set();
            started.frontEnd.Wake();
        });
    });
    started.frontEnd.Wait(done, std::nullopt);
    worker.join();
    EXPECT_EQ(during, BusyCursor());
    EXPECT_NE(GetCursor(), BusyCursor());

    const WorkDone never;
    started.frontEnd.Wait(never, WaitClock::now() + std::chrono::milliseconds(1));
    EXPECT_NE(GetCursor(), BusyCursor());
}

// A click, a key or the wheel while the UI thread waits reaches no handler then, and none later:
// it was aimed at what the window showed before the wait.
TEST(UiWait, InputDuringTheWaitIsDiscarded)
{
    StartedFrontEnd started;
    int clicks = 0;
    MainWindow* window = started.ShowWindow([&clicks](WindowControls&) { ++clicks; }, nullptr);
    ASSERT_NE(window, nullptr);
    HWND button = Control(window->Handle(), "按钮5");
    HWND selector = Control(window->Handle(), "组合框2");
    for (const char* item : { "1", "2", "3" })
        window->AddComboItem(ComboBoxId::组合框2, Text(item));

    WorkDone done;
    WhenTheLoopRuns([&] {
        QueueClick(button, ClientCentre(button));
        SetFocus(button);
        QueueKey(VK_SPACE);
        SetFocus(selector);
        QueueKey(VK_DOWN);
        QueueWheel(selector, ClientCentre(selector), -WHEEL_DELTA);
        done.Set();
    });
    started.frontEnd.Wait(done, std::nullopt);
    Pump();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(SendMessageW(selector, CB_GETCURSEL, 0, 0), CB_ERR);

    ClickCentre(button);
    EXPECT_EQ(clicks, 1) << "input after the wait is delivered";
}

} // namespace
} // namespace kinovra
