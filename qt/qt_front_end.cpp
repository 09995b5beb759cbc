/*
 * Runs the program on Qt Widgets behind the FrontEnd interface. Start makes a GuardedApplication
 * and a UiWait as its child. CreateMainWindow, ShowMainWindow and RunMessageLoop then bring up the
 * window and run until the loop ends. Stop, which the destructor also runs, releases the window
 * before the application. Wake and ShowErrorBox reach the wait through an atomic pointer that is
 * null before Start and after Stop.
 */
#include "qt/qt_front_end.h"

#include "program/fatal_error.h"
#include "qt/error_box.h"
#include "qt/main_window.h"
#include "qt/ui_wait.h"
#include "qt/window_theme.h"
#include "text/codepage.h"

#include <QApplication>
#include <QIcon>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace kinovra {
namespace {

// An exception that leaves a handler would otherwise unwind through Qt's event dispatch and end
// the program in an abort; it stops the program through the error box instead. Memory that
// runs out inside Qt where Qt throws std::bad_alloc arrives here too.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            AllocationFailed(0);
        } catch (const std::exception& error) {
            FatalRuntimeError(Gbk(error.what()));
        } catch (...) {
            FatalRuntimeError(Gbk("未知的异常。"));
        }
        // After a caught exception, the event is reported to Qt's dispatch as handled.
        return true;
    }
};

bool EnvironmentSet(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value counts as unset.
    return value && *value;
}

} // namespace

QtFrontEnd::QtFrontEnd(int& argc, char** argv)
    : argc_(argc)
    , argv_(argv)
{ }

QtFrontEnd::~QtFrontEnd()
{
    Stop();
}

void QtFrontEnd::Start()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kinovra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KINOVRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kinovra"));
    // QApplication takes argc by reference and may remove the options it handles from argv, which
    // is why the reference is kept rather than a copy.
    application_ = std::make_unique<GuardedApplication>(argc_, argv_);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kinovra/kinovra.png")));
    wait_ = new UiWait(application_.get());
}

void QtFrontEnd::Stop()
{
    // The window is a widget and goes before the application it belongs to.
    window_.reset();
    // The wait is the application's child and goes with it.
    wait_ = nullptr;
    application_.reset();
}

bool QtFrontEnd::CreateMainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked)
{
    window_ = std::make_unique<MainWindow>(std::move(pageButtonClicked), std::move(listClicked));
    return true;
}

void QtFrontEnd::EnableWindowTheme(int style)
{
    kinovra::EnableWindowTheme(style);
}

bool QtFrontEnd::ShowMainWindow()
{
    return window_ && window_->ShowCentred();
}

void QtFrontEnd::RunMessageLoop()
{
    QApplication::exec();
    // Drops the window as soon as the loop returns, ahead of Stop.
    window_.reset();
}

void QtFrontEnd::ShowErrorBox(std::string_view message)
{
    if (UiWait* wait = wait_.load())
        wait->EndDiscarding();
    kinovra::ShowErrorBox(message);
}

bool QtFrontEnd::WaitsOnThisThread() const
{
    return application_ && QThread::currentThread() == application_->thread();
}

void QtFrontEnd::Wait(const WorkDone& done, WaitDeadline deadline)
{
    // Valid only after Start and before Stop, while wait_ is not null.
    wait_.load()->Wait(done, deadline);
}

void QtFrontEnd::Wake()
{
    if (UiWait* wait = wait_.load())
        wait->Wake();
}

bool DisplayAvailable(int argc, char** argv)
{
    if (EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY")
        || EnvironmentSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        // Only the exact option names count; a joined form such as -platform=xcb is not seen.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

} // namespace kinovra
