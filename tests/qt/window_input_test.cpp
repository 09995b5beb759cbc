#include "qt/main_window.h"
#include "qt/ui_wait.h"
#include "qt/window_theme.h"
#include "tests/support/window_driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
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
        window_ = std::make_unique<MainWindow>([this](WindowControls&) { ++pageButtonClicks_; },
            [this](WindowControls& controls) {
                selectedAtClick_.push_back(controls.SelectedRow());
                clicksInWait_ += waiting_ ? 1 : 0;
            });
        window_->Load();
        list_ = Control<QTableView>(*window_, "超级列表框1");
        ASSERT_NE(list_, nullptr);
        for (const char* name : { "c", "a", "b" })
            window_->SetCellText(window_->InsertRow(), 2, Text(name));
    }

    void TearDown() override
    {
        window_.reset();
        EnableWindowTheme(0);
    }

    QPoint RowPoint(int row) const
    {
        return list_->visualRect(list_->model()->index(row, 2)).center();
    }

    std::unique_ptr<MainWindow> window_;
    QTableView* list_ = nullptr;
    int pageButtonClicks_ = 0;
    std::vector<int> selectedAtClick_;
    bool waiting_ = false;
    int clicksInWait_ = 0;
};

TEST_F(MainWindowEvents, LeftClickOnARowRaisesOneEventWithThatRowSelected)
{
    Click(list_->viewport(), RowPoint(1));
    Click(list_->viewport(), RowPoint(2));
    EXPECT_EQ(selectedAtClick_, (std::vector{ 1, 2 }));
}

TEST_F(MainWindowEvents, ClickBelowTheRowsRaisesOneEventWithNoRowSelected)
{
    Click(list_->viewport(), RowPoint(0));
    Click(list_->viewport(), RowPoint(2) + QPoint(0, 60));
    EXPECT_EQ(selectedAtClick_, (std::vector{ 0, -1 }));
    EXPECT_EQ(window_->SelectedRow(), -1);
}

TEST_F(MainWindowEvents, DoubleClickRaisesOneEvent)
{
    QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {},
        list_->viewport()->mapTo(window_.get(), RowPoint(2)));
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedAtClick_, (std::vector{ 2 }));
}

// A click that a handler's ProcessPendingEvents took in must not run its handler later, inside the
// wait for a request, where posted events get through. The click is delivered as the event
// loop delivers it, with nothing processed after it.
TEST_F(MainWindowEvents, ListClickedNeverRunsInsideAnHttpWait)
{
    const QPoint position = RowPoint(1);
    const QPoint global = list_->viewport()->mapToGlobal(position);
    QMouseEvent press(
        QEvent::MouseButtonPress, position, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(
        QEvent::MouseButtonRelease, position, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(list_->viewport(), &press);
    QApplication::sendEvent(list_->viewport(), &release);

    UiWait wait(qApp);
    WorkDone done;
    QTimer::singleShot(0, [&done] { done.Set(); });
    waiting_ = true;
    wait.Wait(done, std::nullopt);
    waiting_ = false;
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedAtClick_, (std::vector{ 1 }));
    EXPECT_EQ(clicksInWait_, 0);
}

TEST_F(MainWindowEvents, HeaderRightButtonAndArrowKeysRaiseNothing)
{
    QHeaderView* header = list_->horizontalHeader();
    Click(header->viewport(),
        QPoint(
            header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2));
    EXPECT_TRUE(selectedAtClick_.empty()) << "header click";
    EXPECT_EQ(window_->CellText(0, 2), Text("c")) << "the rows were sorted";

    Click(list_->viewport(), RowPoint(1), Qt::RightButton);
    EXPECT_TRUE(selectedAtClick_.empty()) << "right click";

    Click(list_->viewport(), RowPoint(0));
    list_->setFocus();
    QTest::keyClick(list_, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->SelectedRow(), 1);
    EXPECT_EQ(selectedAtClick_, (std::vector{ 0 })) << "arrow key";
}

TEST_F(MainWindowEvents, PageButtonClickRaisesPageButtonClicked)
{
    ClickCentre(Control<QPushButton>(*window_, "按钮5"));
    EXPECT_EQ(pageButtonClicks_, 1);
    EXPECT_TRUE(selectedAtClick_.empty());
}

TEST_F(MainWindowEvents, ClicksPassThroughLabelsAndTheGroupBoxToTheControlsBeneath)
{
    auto* category = Control<QComboBox>(*window_, "组合框1");
    Click(window_.get(), QPoint(320, 18)); // inside 标签2 too
    EXPECT_TRUE(category->view()->isVisible()) << "组合框1 did not open";
    category->hidePopup();

    Click(window_.get(), QPoint(100, 120));
    EXPECT_EQ(window_->focusWidget(), Control<QPlainTextEdit>(*window_, "编辑框2"));
}

// The user closes the window while a handler lets events through: the handler's next
// ProcessPendingEvents answers that the window is gone, and every operation after it does nothing
// and gives its empty value.
TEST(MainWindowClosed, EveryOperationInsideTheHandlerGivesItsEmptyValue)
{
    int handlerRuns = 0;
    int roundsAfterClose = 0;
    MainWindow window(
        [&](WindowControls& controls) {
            ++handlerRuns;
            auto& shown = dynamic_cast<MainWindow&>(controls);
            QMetaObject::invokeMethod(
                &shown, [&shown] { shown.close(); }, Qt::QueuedConnection);
            while (controls.ProcessPendingEvents())
                ++roundsAfterClose;
            EXPECT_FALSE(controls.ProcessPendingEvents());
            EXPECT_EQ(controls.InsertRow(), -1);
            controls.SetCellText(0, 2, Text("late"));
            EXPECT_EQ(controls.CellText(0, 2), Text());
            EXPECT_EQ(controls.AddComboItem(ComboBoxId::组合框2, Text("9")), -1);
            EXPECT_EQ(controls.ComboItemCount(ComboBoxId::组合框1), 0);
            controls.SetEditText(Text("late"));
            EXPECT_EQ(controls.EditText(), Text());
            EXPECT_EQ(controls.SelectedRow(), -1);
        },
        nullptr);
    window.Load();
    ClickCentre(Control<QPushButton>(window, "按钮5"));
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(roundsAfterClose, 0);
    EnableWindowTheme(0);
}

} // namespace
} // namespace kinovra
