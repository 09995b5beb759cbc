#include "app/application.h"

#include "app/exit_routines.h"
#include "app/fatal_error.h"
#include "app/http_wait.h"
#include "app/program.h"
#include "net/http.h"
#include "text/allocation_failure.h"
#include "text/codepage.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace kinovra {
namespace {

// An exception that leaves a handler would otherwise unwind through Qt's event dispatch and end
// the program in an abort; it stops the program through the error box instead. Memory that
// runs out inside Qt (which throws std::bad_alloc) arrives here too.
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
    }
};

// The last resort for an exception that nothing caught, on any thread.
[[noreturn]] void OnTerminate()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            FatalRuntimeError(Gbk("内存不足。"));
        } catch (...) { }
    }
    std::abort();
}

bool EnvironmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool DisplayAvailable(int argc, char** argv)
{
    if (EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY")
        || EnvironmentSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

Application::Application(int& argc, char** argv)
{
    SetAllocationFailureHandler(AllocationFailed);
    std::set_terminate(OnTerminate);
    QCoreApplication::setApplicationName(QStringLiteral("Kinovra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KINOVRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kinovra"));
    qt_ = std::make_unique<GuardedApplication>(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kinovra/kinovra.png")));
    StartHttpLibrary();

    InitGlobals();
    RegisterExitRoutine(ReleaseGlobals);
    SetHttpWaitHooks(UiWaitHooks());
}

Application::~Application()
{
    RunExitRoutines();
    SetHttpWaitHooks({});
    qt_.reset();
    EndHttpLibrary();
}

void EndAfterFatalError()
{
    DiscardExitRoutines();
    EndHttpLibrary();
    std::fflush(nullptr);
    std::_Exit(-1);
}

} // namespace kinovra
