/*
 * Checks MainWindow's own operations on the live controls: combo items and text, row insertion and
 * cell text inside and outside the list, the selection after DeleteAllRows, how little of the list
 * an appended row repaints, line ends in the edit text, and the button's caption. The fixture
 * shows the window without handlers, and results read through MainWindow are set against what the
 * Win32 controls report themselves, such as the text the list view draws for a cell.
 */
#include "tests/win32/window_driver.h"
#include "text/codepage.h"
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <string>

namespace kinovra {
namespace {

class MainWindowOperations : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = started_.ShowWindow(nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        list_ = Control(window_->Handle(), "超级列表框1");
    }

    // What the list view draws in a cell: the text it is handed for it.
    std::wstring Drawn(int row, int column) const
    {
        // 8192 units is far more than the 1,024 a cell is drawn with, so any cut comes from the
        // list view and not from this buffer; LVM_GETITEMTEXTW returns the units copied, which
        // trims the string.
        std::wstring text(8192, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        text.resize(static_cast<std::size_t>(
            SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item))));
        return text;
    }

    StartedFrontEnd started_;
    MainWindow* window_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(MainWindowOperations, ComboTextStaysEmptyUntilTheUserPicks)
{
    EXPECT_EQ(window_->ComboText(ComboBoxId::组合框1), Text());
    EXPECT_EQ(window_->ComboItemCount(ComboBoxId::组合框1), 2);

    EXPECT_EQ(window_->ComboText(ComboBoxId::组合框2), Text());
    // The combo box does not sort, so each item is appended and each call returns the next index.
    EXPECT_EQ(window_->AddComboItem(ComboBoxId::组合框2, Text("1")), 0);
    EXPECT_EQ(window_->AddComboItem(ComboBoxId::组合框2, Text("2")), 1);
    EXPECT_EQ(window_->AddComboItem(ComboBoxId::组合框2, Gbk("第三页")), 2);
    // An item too long to draw whole shows its beginning and is read back whole.
    const Text longItem(std::string(3000, 'p'));
    EXPECT_EQ(window_->AddComboItem(ComboBoxId::组合框2, longItem), 3);
    EXPECT_EQ(window_->ComboItemCount(ComboBoxId::组合框2), 4);
    EXPECT_EQ(window_->ComboText(ComboBoxId::组合框2), Text());

    HWND selector = Control(window_->Handle(), "组合框2");
    // Selecting on the control itself, as a user's pick would, is what makes ComboText give text.
    SendMessageW(selector, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(window_->ComboText(ComboBoxId::组合框2), Gbk("第三页"));
    EXPECT_EQ(window_->ComboText(ComboBoxId::组合框1), Text());
    SendMessageW(selector, CB_SETCURSEL, 3, 0);
    EXPECT_EQ(window_->ComboText(ComboBoxId::组合框2), longItem);
    // The control holds only 1,024 characters of the 3,000-character item, yet ComboText gave back
    // all of it.
    EXPECT_EQ(SendMessageW(selector, CB_GETLBTEXTLEN, 3, 0), 1024);
}

TEST_F(MainWindowOperations, RowsAndCellsGiveEmptyValuesOutsideTheList)
{
    EXPECT_EQ(window_->InsertRow(), 0);
    EXPECT_EQ(window_->InsertRow(), 1);
    EXPECT_EQ(window_->InsertRow(), 2);
    EXPECT_EQ(window_->InsertRow(), 3);

    // Four CJK characters then 5,000 x's: the list draws 1,024 units, the 4 characters followed by
    // 1,020 x's, while CellText returns the whole name.
    const Text name(Gbk("片名很长").str() + std::string(5000, 'x'));
    window_->SetCellText(1, 2, name);
    window_->SetCellText(1, 1, Text("/v/1.html"));
    EXPECT_EQ(window_->CellText(1, 2), name);
    EXPECT_EQ(window_->CellText(1, 1), Text("/v/1.html"));
    EXPECT_EQ(window_->CellText(2, 2), Text()) << "a cell never set";
    EXPECT_EQ(Drawn(1, 2), Wide("片名很长") + std::wstring(1020, L'x'))
        << "a cell draws its first 1,024 units";
    EXPECT_EQ(Drawn(1, 1), L"/v/1.html");

    struct Cell
    {
        int row;
        int column;
    };
    // Each cell lies outside the 4 rows by 5 columns: column 5 past the last, row -1, row 4 past
    // the last, column -1; setting does nothing, reading gives empty text, and no row is added.
    for (const Cell cell : { Cell{ 1, 5 }, Cell{ -1, 1 }, Cell{ 4, 0 }, Cell{ 0, -1 } }) {
        SCOPED_TRACE(testing::Message() << cell.row << "," << cell.column);
        window_->SetCellText(cell.row, cell.column, Text("stray"));
        EXPECT_EQ(window_->CellText(cell.row, cell.column), Text());
    }
    EXPECT_EQ(ListView_GetItemCount(list_), 4);
}

TEST_F(MainWindowOperations, NoRowIsSelectedAfterDeleteAllRows)
{
    EXPECT_EQ(window_->SelectedRow(), -1);
    window_->InsertRow();
    window_->InsertRow();
    // The selection is set on the control itself, as a user's click would leave it.
    ListView_SetItemState(list_, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(window_->SelectedRow(), 1);

    window_->DeleteAllRows();
    EXPECT_EQ(window_->SelectedRow(), -1);
    EXPECT_EQ(window_->CellText(0, 2), Text());
    EXPECT_EQ(ListView_GetItemCount(list_), 0);
    // A row inserted after the deletion is again row 0 and comes in unselected.
    EXPECT_EQ(window_->InsertRow(), 0);
    EXPECT_EQ(window_->SelectedRow(), -1);
}

// A row appended in sight repaints that row alone; one past the last row in sight repaints
// nothing, and the list view counts it in a little later.
TEST_F(MainWindowOperations, AppendingARowRepaintsNoMoreThanThatRow)
{
    // The number of rows that fit in view, read before any row is added.
    const int inSight = ListView_GetCountPerPage(list_);
    for (int row = 0; row < 3; ++row)
        window_->SetCellText(window_->InsertRow(), 2, Text("a"));
    // UpdateWindow paints now, so the update region afterwards holds only what the next insertion
    // invalidates.
    UpdateWindow(list_);
    RECT update;
    const int row = window_->InsertRow();
    window_->SetCellText(row, 2, Text("b"));
    RECT rowBounds;
    ListView_GetItemRect(list_, row, &rowBounds, LVIR_BOUNDS);
    ASSERT_TRUE(GetUpdateRect(list_, &update, FALSE));
    EXPECT_GE(update.top, rowBounds.top);
    EXPECT_LE(update.bottom, rowBounds.bottom);

    // Fills the list to one row past what is in view and paints, so every row added after lies out
    // of sight.
    for (int i = ListView_GetItemCount(list_); i <= inSight; ++i)
        window_->InsertRow();
    UpdateWindow(list_);
    const int rows = inSight + 50;
    // InsertRow returns the new row's index, so this stops once there are rows rows: index rows -
    // 1, plus 1, equals rows.
    while (window_->InsertRow() + 1 < rows) { }
    EXPECT_FALSE(GetUpdateRect(list_, &update, FALSE)) << "rows out of sight repainted the list";
    // The list view's own count catches up only as messages are dispatched, so the test waits for
    // it.
    PumpUntil([this, rows] { return ListView_GetItemCount(list_) == rows; });
    EXPECT_EQ(ListView_GetItemCount(list_), rows);
}

TEST_F(MainWindowOperations, EditTextGivesBackCrLfLines)
{
    struct Case
    {
        const char* set;
        const char* read;
    };
    // A lone LF and a lone CR each come back as CRLF, and LF then CR counts as two line ends; CRLF
    // pairs and empty text stay as they are.
    const Case cases[] = {
        { "电影名字：某片\r\n海报地址：http://p/1.jpg\r\n\r\n磁力链接：magnet:?xt=1",
            "电影名字：某片\r\n海报地址：http://p/1.jpg\r\n\r\n磁力链接：magnet:?xt=1" },
        { "lone\nline feed", "lone\r\nline feed" },
        { "lone\rreturn\n\rtwo", "lone\r\nreturn\r\n\r\ntwo" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        window_->SetEditText(Gbk(c.set));
        EXPECT_EQ(window_->EditText(), Gbk(c.read));
    }
}

TEST_F(MainWindowOperations, ButtonCaptionChangesButNotItsSize)
{
    HWND button = Control(window_->Handle(), "按钮5");
    window_->SetButtonCaption(Gbk("跳转"));
    EXPECT_EQ(WindowText(button), Wide("跳转"));
    RECT bounds;
    GetWindowRect(button, &bounds);
    // 56 by 24, the size the button was placed with (472 to 528 by 8 to 32 in the layout test),
    // whatever the caption's length.
    EXPECT_EQ(bounds.right - bounds.left, 56);
    EXPECT_EQ(bounds.bottom - bounds.top, 24);
}

} // namespace
} // namespace kinovra
