/*
 * Drives the main window's report list as the list page does and checks what reaches the screen.
 * The fixture loads and shows the window, finds the list by its object name, and appends rows one
 * at a time, setting four cells and processing events after each. Shown grabs the window's current
 * pixels and Redrawn forces a full repaint before grabbing, so equal images mean the step-by-step
 * updates left nothing stale. Other tests count viewport paints for rows out of sight and check
 * that long cell and combo texts are shown cut short yet read back whole.
 */
#include "app/main_window.h"
#include "app/window_theme.h"
#include "text/codepage.h"

#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace kinovra {
namespace {

// The shown window with its list, filled as the list page fills it: one row at a time, its
// cells set, then the pending events.
class ReportListDrawing : public testing::Test
{
protected:
    void SetUp() override
    {
        window.Load();
        // The tests compare grabbed pixels, so the window has to be on screen before any step.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        list = window.findChild<QTableView*>(QString::fromUtf8("超级列表框1"));
        ASSERT_NE(list, nullptr);
    }

    void TearDown() override { EnableWindowTheme(0); }

    void AppendRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int row = window.InsertRow();
            const std::string number = std::to_string(row);
            window.SetCellText(row, 1, Text("/?m=vod-detail-id-" + number + ".html"));
            window.SetCellText(row, 2, Gbk("片名" + number));
            window.SetCellText(row, 3, Gbk("动作片"));
            window.SetCellText(row, 4, Text("2026-11-" + number));
            // Events are processed after every row, so each insertion reaches the screen on its
            // own instead of in one batch.
            ASSERT_TRUE(window.ProcessPendingEvents());
        }
    }

    // What the window shows now, as the platform holds it.
    QImage Shown()
    {
        // Pending paints are flushed first so the grab includes every update already queued.
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage();
    }

    // What it shows once every pixel of it has been drawn anew.
    QImage Redrawn()
    {
        window.repaint();
        list->viewport()->repaint();
        return Shown();
    }

    MainWindow window{ nullptr, nullptr };
    QTableView* list = nullptr;
};

TEST_F(ReportListDrawing, RowsAppendedOneByOneShowAsAWholeRedrawShowsThem)
{
    struct Step
    {
        const char* what;
        int rows;
    };
    // Three rows stay in view; 37 more bring the list to 40 and push new rows past the bottom,
    // where nothing should be drawn until the list scrolls.
    for (const Step step : { Step{ "rows in sight", 3 }, Step{ "past the bottom", 37 } }) {
        SCOPED_TRACE(step.what);
        AppendRows(step.rows);
        const QImage shown = Shown();
        EXPECT_EQ(shown, Redrawn());
    }

    // With the list at its last row, appended rows fall just below the view and move the scroll
    // range while the view stays put.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    AppendRows(2);
    const QImage scrolled = Shown();
    EXPECT_EQ(scrolled, Redrawn()) << "scrolled to the end";

    // Checks that emptying the list drops every old row from the screen before new ones are drawn.
    window.DeleteAllRows();
    AppendRows(2);
    const QImage refilled = Shown();
    EXPECT_EQ(refilled, Redrawn()) << "emptied and filled again";
}

TEST_F(ReportListDrawing, ARowBelowTheVisibleOnesRepaintsNoRowButGrowsTheScrollBar)
{
    AppendRows(40);
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Counts only Paint events on the viewport; returning false lets every event through
            // unchanged.
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    list->viewport()->installEventFilter(&counter);
    const int maximum = list->verticalScrollBar()->maximum();
    AppendRows(5);
    EXPECT_EQ(counter.paints, 0);
    // The maximum grows by exactly one per row: with 40 rows at maximum m, five more give m + 5,
    // so the scroll bar counts rows, not pixels.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), maximum + 5);
}

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(LongTexts, ACellOrAnItemShowsABoundedPrefixAndGivesBackTheWholeText)
{
    MainWindow window(nullptr, nullptr);
    // The window is never shown here; only the models and the texts read back are checked.
    const auto* list = window.findChild<QTableView*>(QString::fromUtf8("超级列表框1"));
    auto* selector = window.findChild<QComboBox*>(QString::fromUtf8("组合框2"));
    struct Case
    {
        const char* what;
        Text text;
    };
    const Case cases[] = {
        { "a name", Gbk("长夜追击") },
        { "ASCII", Text(std::string(3'000'000, 'x')) },
        { "double-byte", Gbk(Repeat("片", 1'000'000)) },
        // The 2048th byte is the first half of a character.
        { "a character across the cut", Gbk("a" + Repeat("名", 2000)) },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const int row = window.InsertRow();
        window.SetCellText(row, 2, item.text);
        // The full text comes back, for the 3,000,000-byte case as well, even though only a prefix
        // is displayed.
        EXPECT_EQ(window.CellText(row, 2), item.text);
        // Displayed text is the first 1024 UTF-16 units: 1024 'x' for the ASCII case, and "a" plus
        // 1023 of its character for the cut case, so no half character appears.
        const std::u16string shown = GbkToUtf16(item.text).substr(0, 1024);
        EXPECT_EQ(list->model()->index(row, 2).data().toString().toStdU16String(), shown);

        const int index = window.AddComboItem(ComboBoxId::组合框2, item.text);
        // Selecting the item makes ComboText read this entry, which has to match the whole text,
        // not the displayed prefix.
        selector->setCurrentIndex(index);
        EXPECT_EQ(window.ComboText(ComboBoxId::组合框2), item.text);
        EXPECT_EQ(selector->itemText(index).toStdU16String(), shown);
    }
}

} // namespace
} // namespace kinovra
