#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "net/http.h"
#include "program/lifetime.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sample_pages.h"
#include "tests/win32/window_driver.h"
#include "text/decipher.h"
#include "tools/sample-site/catalog.h"
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <commctrl.h>
#include <condition_variable>
#include <mutex>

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

POINT ScreenCentre(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    return client;
}

// The real window with its handlers, on a site of its own whose first list page is answered at
// once and whose next is held back. Meanwhile the user clicks the first row, clicks the button,
// presses Space and turns the wheel over the selector, through the system's input queue; then
// the answer goes.
class HeldLoad
{
public:
    HeldLoad(Win32FrontEnd& frontEnd, HeldAnswer held)
        : held_(held)
    {
        site_.Get("/",
            [this](const httplib::Request&, httplib::Response& response) { Answer(response); });
        const Text cipher = EncipherText(Text(site_.BaseAddress()));
        EXPECT_TRUE(
            frontEnd.CreateMainWindow([cipher](WindowControls& ui) { LoadListPage(ui, cipher); },
                [this, cipher](WindowControls& ui) {
                    ++listClicks;
                    ShowTitleDetails(ui, cipher);
                }));
        frontEnd.ShowMainWindow();
        HWND window = frontEnd.Window()->Handle();
        SetForegroundWindow(window);
        button = Control(window, "按钮5");
        list = Control(window, "超级列表框1");
        selector = Control(window, "组合框2");
        Pump();
    }

    ~HeldLoad()
    {
        Open();
        site_.Stop();
    }

    HeldLoad(const HeldLoad&) = delete;
    HeldLoad& operator=(const HeldLoad&) = delete;

    std::vector<std::string> Requests() const { return site_.Requests(); }

    HWND button = nullptr;
    HWND list = nullptr;
    HWND selector = nullptr;
    int listClicks = 0;

private:
    void Answer(httplib::Response& response)
    {
        if (++listRequests_ == 1) {
            response.set_content(ListPageHtml(1), "text/html; charset=utf-8");
            return;
        }
        MakeInputThenLetTheAnswerGo();
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
        if (held_ == HeldAnswer::kPageWithRows)
            response.set_content(ListPageHtml(1), "text/html; charset=utf-8");
        else if (held_ == HeldAnswer::kPageWithoutRows)
            response.set_content(ListPageOf("", "5"), "text/html; charset=utf-8");
    }

    // On the site's thread, while the UI thread waits for the answer: the input is queued for the
    // UI thread before the answer goes.
    void MakeInputThenLetTheAnswerGo()
    {
        RECT row;
        ListView_GetSubItemRect(list, 0, kNameColumn, LVIR_BOUNDS, &row);
        QueueScreenClick(
            ScreenCentre(list, { (row.left + row.right) / 2, (row.top + row.bottom) / 2 }));
        QueueScreenClick(ScreenCentre(button, ClientCentre(button)));
        QueueKey(VK_SPACE);
        QueueWheel(selector, ClientCentre(selector), -WHEEL_DELTA);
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
    std::atomic<int> listRequests_{ 0 };
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST(InputDuringWait, ReachesNoHandlerNowOrLater)
{
    Win32FrontEnd frontEnd;
    const Lifetime lifetime(frontEnd);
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
        HeldLoad load(frontEnd, c.held);
        ClickCentre(load.button);
        ASSERT_EQ(frontEnd.Window()->CellText(sample_site::kTitlesPerPage - 1, kNameColumn).empty(),
            false);

        ClickCentre(load.button);
        Pump();
        EXPECT_EQ(load.Requests().size(), 2U) << "a second load started, or a title was asked for";
        EXPECT_EQ(load.listClicks, 0) << "a row click ran its handler";
        EXPECT_EQ(frontEnd.Window()->CellText(c.rows - 1, kNameColumn).empty(), c.rows == 0);
        EXPECT_EQ(frontEnd.Window()->CellText(c.rows, kNameColumn), Text());
        EXPECT_EQ(SendMessageW(load.selector, CB_GETCOUNT, 0, 0), c.pageNumbers);
        EXPECT_EQ(SendMessageW(load.selector, CB_GETCURSEL, 0, 0), CB_ERR)
            << "the wheel chose a page";
    }
}

} // namespace
} // namespace kinovra
