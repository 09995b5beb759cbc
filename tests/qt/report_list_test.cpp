#include "qt/main_window.h"
#include "qt/window_theme.h"
#include "tests/support/texts.h"
#include "tests/support/window_driver.h"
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
        window_.Load();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        list_ = Control<QTableView>(window_, "超级列表框1");
        ASSERT_NE(list_, nullptr);
    }

    void TearDown() override { EnableWindowTheme(0); }

    void AppendRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int row = window_.InsertRow();
            const std::string number = std::to_string(row);
            window_.SetCellText(row, 1, Text("/?m=vod-detail-id-" + number + ".html"));
            window_.SetCellText(row, 2, Gbk("片名" + number));
            window_.SetCellText(row, 3, Gbk("动作片"));
            window_.SetCellText(row, 4, Text("2026-11-" + number));
            ASSERT_TRUE(window_.ProcessPendingEvents());
        }
    }

    // What the window_ shows now, as the platform holds it.
    QImage Shown()
    {
        QCoreApplication::processEvents();
        return window_.screen()->grabWindow(window_.winId()).toImage();
    }

    // What it shows once every pixel of it has been drawn anew.
    QImage Redrawn()
    {
        window_.repaint();
        list_->viewport()->repaint();
        return Shown();
    }

    MainWindow window_{ nullptr, nullptr };
    QTableView* list_ = nullptr;
};

TEST_F(ReportListDrawing, RowsAppendedOneByOneShowAsAWholeRedrawShowsThem)
{
    struct Step
    {
        const char* what;
        int rows;
    };
    for (const Step step : { Step{ "rows in sight", 3 }, Step{ "past the bottom", 37 } }) {
        SCOPED_TRACE(step.what);
        AppendRows(step.rows);
        const QImage shown = Shown();
        EXPECT_EQ(shown, Redrawn());
    }

    list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
    AppendRows(2);
    const QImage scrolled = Shown();
    EXPECT_EQ(scrolled, Redrawn()) << "scrolled to the end";

    window_.DeleteAllRows();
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
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    list_->viewport()->installEventFilter(&counter);
    const int maximum = list_->verticalScrollBar()->maximum();
    AppendRows(5);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(list_->verticalScrollBar()->maximum(), maximum + 5);
}

TEST(LongTexts, ACellOrAnItemShowsABoundedPrefixAndGivesBackTheWholeText)
{
    MainWindow window(nullptr, nullptr);
    const auto* list = Control<QTableView>(window, "超级列表框1");
    auto* selector = Control<QComboBox>(window, "组合框2");
    struct Case
    {
        const char* what;
        Text text;
    };
    const Case cases[] = {
        { "a name", Gbk("长夜追击") },
        { "ASCII", Text(std::string(3'000'000, 'x')) },
        { "double-byte", Gbk(Repeated("片", 1'000'000)) },
        // The 2048th byte is the first half of a character.
        { "a character across the cut", Gbk("a" + Repeated("名", 2000)) },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const int row = window.InsertRow();
        window.SetCellText(row, 2, item.text);
        EXPECT_EQ(window.CellText(row, 2), item.text);
        const std::u16string shown = GbkToUtf16(item.text).substr(0, 1024);
        EXPECT_EQ(list->model()->index(row, 2).data().toString().toStdU16String(), shown);

        const int index = window.AddComboItem(ComboBoxId::组合框2, item.text);
        selector->setCurrentIndex(index);
        EXPECT_EQ(window.ComboText(ComboBoxId::组合框2), item.text);
        EXPECT_EQ(selector->itemText(index).toStdU16String(), shown);
    }
}

} // namespace
} // namespace kinovra
