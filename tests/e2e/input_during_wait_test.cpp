#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "net/http_cancel.h"
#include "qt/main_window.h"
#include "tests/support/loopback_server.h"
#include "tests/support/program_run.h"
#include "tests/support/sample_pages.h"
#include "tests/support/window_driver.h"
#include "text/decipher.h"
#include "tools/sample-site/catalog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Input that arrives while a list page loads is discarded, not delivered once the load is over:
// the real window, its real handlers and the program's own wait, against a site whose second list
// page is held back until the input has been made.
namespace kinovra {
namespace {

using sample_site::kListPageCount;
using sample_site::ListPageHtml;

enum class HeldAnswer
{
    kPageWithRows,
    kPageWithoutRows,
    kNone, // the site never answers; the request ends as a cancelled one
};

// The real window with its handlers, on a site of its own whose first list page is answered at
// once and whose next is held back. Meanwhile, on the UI thread inside its wait, the user clicks
// the first row, clicks the button, presses Space on it and turns the wheel over the selector;
// then the answer goes.
class HeldLoad
{
public:
    explicit HeldLoad(HeldAnswer held)
        : held_(held)
    {
        site_.Get("/",
            [this](const httplib::Request&, httplib::Response& response) { Answer(response); });
        const Text cipher = EncipherText(Text(site_.BaseAddress()));
        window_ =
            std::make_unique<MainWindow>([cipher](WindowControls& ui) { LoadListPage(ui, cipher); },
                [this, cipher](WindowControls& ui) {
                    ++listClicks;
                    ShowTitleDetails(ui, cipher);
                });
        window_->Load();
        button = Control<QPushButton>(*window_, "按钮5");
        list = Control<QTableView>(*window_, "超级列表框1");
        selector = Control<QComboBox>(*window_, "组合框2");
    }

    ~HeldLoad()
    {
        Open();
        window_->close();
        site_.Stop();
    }

    HeldLoad(const HeldLoad&) = delete;
    HeldLoad& operator=(const HeldLoad&) = delete;

    std::vector<std::string> Requests() const { return site_.Requests(); }

    QPushButton* button = nullptr;
    QTableView* list = nullptr;
    QComboBox* selector = nullptr;
    int listClicks = 0;

private:
    void Answer(httplib::Response& response)
    {
        if (++listRequests_ == 1) {
            response.set_content(ListPageHtml(1), "text/html; charset=utf-8");
            return;
        }
        QMetaObject::invokeMethod(
            qApp, [this] { MakeInputThenLetTheAnswerGo(); }, Qt::QueuedConnection);
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
        if (held_ == HeldAnswer::kPageWithRows)
            response.set_content(ListPageHtml(1), "text/html; charset=utf-8");
        else if (held_ == HeldAnswer::kPageWithoutRows)
            response.set_content(ListPageOf("", "5"), "text/html; charset=utf-8");
    }

    void MakeInputThenLetTheAnswerGo()
    {
        QWindow* handle = window_->windowHandle();
        ClickRow(list, 0);
        ClickCentre(button);
        button->setFocus();
        QTest::keyClick(handle, Qt::Key_Space);
        const QPoint over = selector->mapTo(window_.get(), selector->rect().center());
        QWheelEvent wheel(over, window_->mapToGlobal(over), {}, { 0, -120 }, Qt::NoButton, {},
            Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(handle, &wheel);
        QCoreApplication::processEvents();
        if (held_ == HeldAnswer::kNone)
            CancelHttpRequests();
        else
            Open();
    }

    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    HeldAnswer held_;
    LoopbackServer site_;
    std::unique_ptr<MainWindow> window_;
    std::atomic<int> listRequests_{ 0 };
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST(InputDuringWait, ReachesNoHandlerNowOrLater)
{
    const TestApplication application;
    struct Case
    {
        const char* what;
        HeldAnswer held;
        // What the held load leaves: rows listed, page numbers offered in all.
        int rows;
        int pageNumbers;
    };
    const Case cases[] = {
        { "a page with rows", HeldAnswer::kPageWithRows, sample_site::kTitlesPerPage,
            2 * kListPageCount },
        { "a page without rows", HeldAnswer::kPageWithoutRows, 0, kListPageCount + 5 },
        { "a site that never answers", HeldAnswer::kNone, 0, kListPageCount },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldLoad load(c.held);
        ClickCentre(load.button);
        ASSERT_EQ(load.list->model()->rowCount(), sample_site::kTitlesPerPage);

        ClickCentre(load.button);
        QCoreApplication::processEvents();
        EXPECT_EQ(load.Requests().size(), 2U) << "a second load started, or a title was asked for";
        EXPECT_EQ(load.listClicks, 0) << "a row click ran its handler";
        EXPECT_EQ(load.list->model()->rowCount(), c.rows);
        EXPECT_EQ(load.selector->count(), c.pageNumbers);
        EXPECT_EQ(load.selector->currentIndex(), -1) << "the wheel chose a page";
    }
}

} // namespace
} // namespace kinovra
