#include "app/exit_routines.h"
#include "app/fatal_error.h"
#include "app/program.h"
#include "catalog/list_page.h"
#include "net/http_limits.h"
#include "regex/regex_matcher.h"
#include "tests/net/raw_server.h"
#include "text/decipher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kinovra {
namespace {

// A site that takes a request and never answers it; once the request has arrived it runs
// onRequest.
class StalledSite
{
public:
    explicit StalledSite(std::function<void()> onRequest)
        : onRequest_(std::move(onRequest))
    {
        listener_ = testing::detail::BoundSocket(port_);
        if (listener_ >= 0 && ::listen(listener_, 1) == 0)
            thread_ = std::thread([this] { Serve(); });
    }

    ~StalledSite()
    {
        if (listener_ >= 0)
            ::shutdown(listener_, SHUT_RDWR);
        {
            std::lock_guard lock(mutex_);
            if (connection_ >= 0)
                ::shutdown(connection_, SHUT_RDWR);
        }
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }

    StalledSite(const StalledSite&) = delete;
    StalledSite& operator=(const StalledSite&) = delete;

    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void Serve()
    {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        std::string head;
        char buffer[1024];
        ssize_t received = 0;
        while (head.find("\r\n\r\n") == std::string::npos
            && (received = ::recv(connection, buffer, sizeof buffer, 0)) > 0)
            head.append(buffer, static_cast<std::size_t>(received));
        {
            std::lock_guard lock(mutex_);
            connection_ = connection;
        }
        onRequest_();
        while (::recv(connection, buffer, sizeof buffer, 0) > 0) { }
        std::lock_guard lock(mutex_);
        connection_ = -1;
        ::close(connection);
    }

    std::function<void()> onRequest_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    int connection_ = -1;
};

MainWindow* ShownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<MainWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The user closes the window while the page is still downloading from a site that never
// answers: the download is given up at once and the program ends normally.
TEST(Program, ClosingTheWindowDuringAStalledDownloadEndsTheProgramAtOnce)
{
    QPointer<MainWindow> window;
    StalledSite site([&window] {
        // On the site's own thread: the close request comes through the event queue, as the
        // window system's does.
        QMetaObject::invokeMethod(
            qApp, [&window] { window->close(); }, Qt::QueuedConnection);
    });
    const Text cipher = EncipherText(Text(site.BaseAddress()));
    DiscardExitRoutines();
    QApplication::setQuitOnLastWindowClosed(true);
    SetFatalErrorBoxHookForTesting(
        [](QMessageBox& box) { ADD_FAILURE() << "error box: " << box.text().toStdString(); });
    bool handlerEnded = false;
    // A request that was not given up would hang here: the site never answers, and no limit
    // ends the request within any test's patience.
    using std::chrono::hours;
    detail::SetHttpLimitsForTesting({ .stall = hours(1), .request = hours(1) });
    QMetaObject::invokeMethod(
        qApp,
        [&window] {
            window = ShownMainWindow();
            ASSERT_NE(window, nullptr);
            auto* button = window->findChild<QPushButton*>(QString::fromUtf8("按钮5"));
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                button->mapTo(window, button->rect().center()));
        },
        Qt::QueuedConnection);

    EXPECT_EQ(ProgramMain(
                  [&](WindowControls& ui) {
                      LoadListPage(ui, cipher);
                      handlerEnded = true;
                  },
                  nullptr),
        0);
    EXPECT_TRUE(handlerEnded);
    RunExitRoutines();
    EXPECT_EQ(g_regex, nullptr);

    InitGlobals();
    detail::SetHttpLimitsForTesting({});
    SetFatalErrorBoxHookForTesting(nullptr);
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace
} // namespace kinovra
