/*
 * Checks which user actions raise the main window's two handlers and what the window holds when
 * they run. The fixture shows the window with recording handlers, fills three rows, and drives the
 * list, its header and the button through the input queue; each driver call pumps before the test
 * checks what was recorded. A separate test closes the window from inside a handler and checks
 * that every WindowControls operation then gives its empty value.
 */
#include "tests/win32/window_driver.h"
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <vector>

namespace kinovra {
namespace {

// The shown window with three rows, driven through the system's input queue as a user's mouse and
// keyboard drive it.
class MainWindowEvents : public testing::Test
{
protected:
    // The list handler records SelectedRow at the moment of each event, so a test compares the
    // selection seen inside the handler with the clicks it made.
    void SetUp() override
    {
        window_ = started_.ShowWindow([this](WindowControls&) { ++pageButtonClicks_; },
            [this](
                WindowControls& controls) { selectedAtClick_.push_back(controls.SelectedRow()); });
        ASSERT_NE(window_, nullptr);
        list_ = Control(window_->Handle(), "超级列表框1");
        // Rows are filled in insertion order, so column 2 reads c, a, b; a sorted list would put a
        // first, which the header test looks for.
        for (const char* name : { "c", "a", "b" })
            window_->SetCellText(window_->InsertRow(), 2, Text(name));
        Pump();
    }

    // The centre of column 2's cell in list client coordinates, so the click lands on text rather
    // than on the zero-width first column.
    POINT RowPoint(int row) const
    {
        RECT bounds;
        ListView_GetSubItemRect(list_, row, 2, LVIR_BOUNDS, &bounds);
        return { (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2 };
    }

    StartedFrontEnd started_;
    MainWindow* window_ = nullptr;
    HWND list_ = nullptr;
    int pageButtonClicks_ = 0;
    std::vector<int> selectedAtClick_;
};

TEST_F(MainWindowEvents, LeftClickOnARowRaisesOneEventWithThatRowSelected)
{
    Click(list_, RowPoint(1));
    Click(list_, RowPoint(2));
    EXPECT_EQ(selectedAtClick_, (std::vector{ 1, 2 }));
}

TEST_F(MainWindowEvents, ClickBelowTheRowsRaisesOneEventWithNoRowSelected)
{
    Click(list_, RowPoint(0));
    POINT below = RowPoint(2);
    // 60 pixels below the last row's centre lies in the list's empty area; the handler still runs
    // once and sees -1.
    below.y += 60;
    Click(list_, below);
    EXPECT_EQ(selectedAtClick_, (std::vector{ 0, -1 }));
    EXPECT_EQ(window_->SelectedRow(), -1);
}

TEST_F(MainWindowEvents, DoubleClickRaisesOneEvent)
{
    DoubleClick(list_, RowPoint(2));
    EXPECT_EQ(selectedAtClick_, (std::vector{ 2 }));
}

TEST_F(MainWindowEvents, HeaderRightButtonAndArrowKeysRaiseNothing)
{
    HWND header = ListView_GetHeader(list_);
    RECT title;
    Header_GetItemRect(header, 2, &title);
    // A click on column 2's header must neither sort the rows nor raise the list event.
    Click(header, { (title.left + title.right) / 2, (title.top + title.bottom) / 2 });
    EXPECT_TRUE(selectedAtClick_.empty()) << "header click";
    EXPECT_EQ(window_->CellText(0, 2), Text("c")) << "the rows were sorted";

    Click(list_, RowPoint(1), true);
    EXPECT_TRUE(selectedAtClick_.empty()) << "right click";

    // The arrow key moves the selection to row 1 but raises no event, so only the click's 0 is
    // recorded.
    Click(list_, RowPoint(0));
    PressKey(VK_DOWN);
    EXPECT_EQ(window_->SelectedRow(), 1);
    EXPECT_EQ(selectedAtClick_, (std::vector{ 0 })) << "arrow key";
}

TEST_F(MainWindowEvents, PageButtonClickRaisesPageButtonClicked)
{
    ClickCentre(Control(window_->Handle(), "按钮5"));
    EXPECT_EQ(pageButtonClicks_, 1);
    EXPECT_TRUE(selectedAtClick_.empty());
}

TEST_F(MainWindowEvents, ClicksPassThroughLabelsAndTheGroupBoxToTheControlsBeneath)
{
    HWND category = Control(window_->Handle(), "组合框1");
    // (320, 18) lies within both 标签2 (264 to 344) and 组合框1 (301 to 349) by the layout test's
    // places; the click must reach the combo box and drop it down.
    Click(window_->Handle(), { 320, 18 }); // inside 标签2 too
    EXPECT_TRUE(SendMessageW(category, CB_GETDROPPEDSTATE, 0, 0)) << "组合框1 did not open";
    SendMessageW(category, CB_SHOWDROPDOWN, FALSE, 0);

    // (100, 120) lies within 分组框1 and 编辑框2 alike; focus must go to the edit.
    Click(window_->Handle(), { 100, 120 });
    EXPECT_EQ(GetFocus(), Control(window_->Handle(), "编辑框2"));
}

// The user closes the window while a handler lets events through: the handler's next
// ProcessPendingEvents answers that the window is gone, and every operation after it does nothing
// and gives its empty value. The window goes once the handler has returned, and with it the loop.
TEST(MainWindowClosed, EveryOperationInsideTheHandlerGivesItsEmptyValue)
{
    StartedFrontEnd started;
    int handlerRuns = 0;
    bool shownAfterClose = true;
    MainWindow* window = started.ShowWindow(
        [&](WindowControls& controls) {
            ++handlerRuns;
            // Posted, not sent, so the close waits in the queue until ProcessPendingEvents takes
            // it.
            PostMessageW(ShownMainWindow(), WM_CLOSE, 0, 0);
            while (controls.ProcessPendingEvents()) { }
            shownAfterClose = ShownMainWindow() != nullptr;
            EXPECT_FALSE(controls.ProcessPendingEvents());
            EXPECT_EQ(controls.InsertRow(), -1);
            controls.SetCellText(0, 2, Text("late"));
            EXPECT_EQ(controls.CellText(0, 2), Text());
            EXPECT_EQ(controls.AddComboItem(ComboBoxId::组合框2, Text("9")), -1);
            EXPECT_EQ(controls.ComboItemCount(ComboBoxId::组合框1), 0);
            EXPECT_EQ(controls.ComboText(ComboBoxId::组合框1), Text());
            controls.SetEditText(Text("late"));
            EXPECT_EQ(controls.EditText(), Text());
            controls.SetButtonCaption(Text("late"));
            controls.DeleteAllRows();
            EXPECT_EQ(controls.SelectedRow(), -1);
        },
        nullptr);
    ASSERT_NE(window, nullptr);
    HWND handle = window->Handle();
    ClickCentre(Control(handle, "按钮5"));
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_FALSE(shownAfterClose);
    // Taking the quit also keeps it from ending a later test's loop.
    EXPECT_TRUE(TakeQuitRequest()) << "the window's destruction ends the loop";
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(window->Handle(), nullptr);
}

} // namespace
} // namespace kinovra
