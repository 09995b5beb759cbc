#include "app/http_wait.h"
#include "app/main_window.h"
#include "app/window_theme.h"
#include "tests/support/window_driver.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace kinovra {
namespace {

TEST(UiWaitHooks, BusyCursorWhileWaitingIsRestoredWhenDone)
{
    const HttpWaitHooks hooks = UiWaitHooks();
    hooks.done();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    hooks.whileWaiting();
    hooks.whileWaiting();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    hooks.done();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A click while a request is in flight reaches no handler then; it is taken once the wait is
// over, as the user made it.
TEST(UiWaitHooks, ClickDuringTheWaitRunsItsHandlerAfterIt)
{
    int clicks = 0;
    MainWindow window([&clicks](WindowControls&) { ++clicks; }, nullptr);
    window.Load();
    auto* button = Control<QPushButton>(window, "按钮5");
    const HttpWaitHooks hooks = UiWaitHooks();

    hooks.whileWaiting();
    QTest::mouseClick(
        window.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
    hooks.whileWaiting();
    EXPECT_EQ(clicks, 0);
    hooks.done();
    EXPECT_EQ(clicks, 0);

    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    window.close();
    EnableWindowTheme(0);
}

} // namespace
} // namespace kinovra
