#include "qt/main_window.h"
#include "qt/ui_wait.h"
#include "qt/window_theme.h"
#include "tests/support/window_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <thread>

namespace kinovra {
namespace {

TEST(UiWait, ShowsABusyCursorUntilTheWorkEndsAndIsWokenFromAnyThread)
{
    UiWait wait(qApp);
    WorkDone done;
    Qt::CursorShape during = Qt::ArrowCursor;
    std::thread worker;
    QTimer::singleShot(0, [&] {
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            during = cursor->shape();
        worker = std::thread([&] {
            done.Set();
            wait.Wake();
        });
    });
    wait.Wait(done, std::nullopt);
    worker.join();
    EXPECT_EQ(during, Qt::BusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const WorkDone never;
    wait.Wait(never, WaitClock::now() + std::chrono::milliseconds(1));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A click, a key or the wheel while the UI thread waits reaches no handler then, and none later:
// it was aimed at what the window showed before the wait.
TEST(UiWait, InputDuringTheWaitIsDiscarded)
{
    int clicks = 0;
    MainWindow window([&clicks](WindowControls&) { ++clicks; }, nullptr);
    window.Load();
    auto* button = Control<QPushButton>(window, "按钮5");
    auto* selector = Control<QComboBox>(window, "组合框2");
    for (const char* item : { "1", "2", "3" })
        window.AddComboItem(ComboBoxId::组合框2, Text(item));
    UiWait wait(qApp);
    WorkDone done;

    QTimer::singleShot(0, [&] {
        QWindow* handle = window.windowHandle();
        QTest::mouseClick(
            handle, Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
        button->setFocus();
        QTest::keyClick(handle, Qt::Key_Space);
        const QPoint over = selector->mapTo(&window, selector->rect().center());
        QWheelEvent wheel(over, window.mapToGlobal(over), {}, { 0, -120 }, Qt::NoButton, {},
            Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(handle, &wheel);
        done.Set();
    });
    wait.Wait(done, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(selector->currentIndex(), -1);

    ClickCentre(button);
    EXPECT_EQ(clicks, 1) << "input after the wait is delivered";
    window.close();
    EnableWindowTheme(0);
}

} // namespace
} // namespace kinovra
