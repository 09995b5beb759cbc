/*
 * Tests how the real MainWindow turns mouse and key input into its two handlers: the page-button
 * handler, and a list-click handler that records the selected row. The fixture builds and loads a
 * window with three rows, whose column 2 holds "c", "a" and "b". Click sends input through the
 * window handle, so it is hit-tested down to the widget beneath as real input is, and then it
 * processes events. Tests compare the rows recorded at each click, and the wait test also counts
 * clicks that ran while waiting was set.
 */
#include "app/http_wait.h"
#include "app/main_window.h"
#include "app/window_theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kinovra {
namespace {

// Drives the shown window through the window system's input path, as a user's mouse does.
class MainWindowEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        // The first handler is the page button's. The second records the selected row at each list
        // click and counts the clicks that run while waiting is true.
        window = std::make_unique<MainWindow>([this](WindowControls&) { ++pageButtonClicks; },
            [this](WindowControls& controls) {
                selectedAtClick.push_back(controls.SelectedRow());
                clicksInWait += waiting ? 1 : 0;
            });
        // Load comes before the lookups that find the list and the other controls by object name.
        window->Load();
        list = window->findChild<QTableView*>(QString::fromUtf8("超级列表框1"));
        ASSERT_NE(list, nullptr);
        // Column 2 is filled with c, a and b in that order, so a sort by that column would move
        // "c" out of row 0.
        for (const char* name : { "c", "a", "b" })
            window->SetCellText(window->InsertRow(), 2, Text(name));
    }

    void TearDown() override
    {
        window.reset();
        EnableWindowTheme(0);
    }

    void Click(QWidget* widget, QPoint position, Qt::MouseButton button = Qt::LeftButton)
    {
        // Positions are mapped to window coordinates because the click targets the top-level
        // QWindow, and Qt then finds the widget under the point.
        QTest::mouseClick(
            window->windowHandle(), button, {}, widget->mapTo(window.get(), position));
        // Delivers the events the click posted, so that the handlers' effects are visible to the
        // expectations.
        QCoreApplication::processEvents();
    }

    QPoint RowPoint(int row) const
    {
        // Centre of the row's column-2 cell, in viewport coordinates.
        return list->visualRect(list->model()->index(row, 2)).center();
    }

    std::unique_ptr<MainWindow> window;
    QTableView* list = nullptr;
    int pageButtonClicks = 0;
    std::vector<int> selectedAtClick;
    bool waiting = false;
    int clicksInWait = 0;
};

TEST_F(MainWindowEvents, LeftClickOnARowRaisesOneEventWithThatRowSelected)
{
    Click(list->viewport(), RowPoint(1));
    Click(list->viewport(), RowPoint(2));
    EXPECT_EQ(selectedAtClick, (std::vector{ 1, 2 }));
}

TEST_F(MainWindowEvents, ClickBelowTheRowsRaisesOneEventWithNoRowSelected)
{
    Click(list->viewport(), RowPoint(0));
    // A point 60 pixels below the centre of the last row lies past the rows. The click there
    // clears the selection, so the handler sees -1.
    Click(list->viewport(), RowPoint(2) + QPoint(0, 60));
    EXPECT_EQ(selectedAtClick, (std::vector{ 0, -1 }));
    EXPECT_EQ(window->SelectedRow(), -1);
}

TEST_F(MainWindowEvents, DoubleClickRaisesOneEvent)
{
    // A double click sends a press, a release and a double-click event, yet the list handler must
    // run only once.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
        list->viewport()->mapTo(window.get(), RowPoint(2)));
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedAtClick, (std::vector{ 2 }));
}

// A click that a handler's ProcessPendingEvents took in must not run its handler later, inside the
// wait for an HTTP request, where posted events get through. The click is delivered as the event
// loop delivers it, with nothing processed after it.
TEST_F(MainWindowEvents, ListClickedNeverRunsInsideAnHttpWait)
{
    const QPoint position = RowPoint(1);
    const QPoint global = list->viewport()->mapToGlobal(position);
    // sendEvent delivers press and release at once, with no event processing after them, so
    // whatever the window posts in answer is still pending.
    QMouseEvent press(
        QEvent::MouseButtonPress, position, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(
        QEvent::MouseButtonRelease, position, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(list->viewport(), &press);
    QApplication::sendEvent(list->viewport(), &release);

    const HttpWaitHooks hooks = UiWaitHooks();
    waiting = true;
    // Three slices of the wait run while waiting is true; a pending click handler that ran in them
    // would raise clicksInWait.
    for (int slice = 0; slice < 3; ++slice)
        hooks.whileWaiting();
    waiting = false;
    hooks.done();
    // After done, the pending click runs in ordinary event processing and records row 1 exactly
    // once.
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedAtClick, (std::vector{ 1 }));
    EXPECT_EQ(clicksInWait, 0);
}

TEST_F(MainWindowEvents, HeaderRightButtonAndArrowKeysRaiseNothing)
{
    QHeaderView* header = list->horizontalHeader();
    // Clicks the middle of column 2's header section. Row 0 must still hold "c", which shows the
    // list was not re-sorted.
    Click(header->viewport(),
        QPoint(
            header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2));
    EXPECT_TRUE(selectedAtClick.empty()) << "header click";
    EXPECT_EQ(window->CellText(0, 2), Text("c")) << "the rows were sorted";

    Click(list->viewport(), RowPoint(1), Qt::RightButton);
    EXPECT_TRUE(selectedAtClick.empty()) << "right click";

    Click(list->viewport(), RowPoint(0));
    list->setFocus();
    // Down moves the selection to row 1, but it must not raise a list event.
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->SelectedRow(), 1);
    EXPECT_EQ(selectedAtClick, (std::vector{ 0 })) << "arrow key";
}

TEST_F(MainWindowEvents, PageButtonClickRaisesPageButtonClicked)
{
    auto* button = window->findChild<QPushButton*>(QString::fromUtf8("按钮5"));
    Click(button, button->rect().center());
    EXPECT_EQ(pageButtonClicks, 1);
    EXPECT_TRUE(selectedAtClick.empty());
}

TEST_F(MainWindowEvents, ClicksPassThroughLabelsAndTheGroupBoxToTheControlsBeneath)
{
    auto* category = window->findChild<QComboBox*>(QString::fromUtf8("组合框1"));
    // The point lies on 标签2 as well, yet the click must reach 组合框1 and open its popup.
    Click(window.get(), QPoint(320, 18)); // inside 标签2 too
    EXPECT_TRUE(category->view()->isVisible()) << "组合框1 did not open";
    // Closes the popup so that it does not catch the next click.
    category->hidePopup();

    // This point is inside the group box, but the click must go through to 编辑框2 and give it focus.
    Click(window.get(), QPoint(100, 120));
    EXPECT_EQ(
        window->focusWidget(), window->findChild<QPlainTextEdit*>(QString::fromUtf8("编辑框2")));
}

} // namespace
} // namespace kinovra
