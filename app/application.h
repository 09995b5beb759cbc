#pragma once

#include <memory>

class QApplication;

namespace kinovra {

// True when Qt has a window system to open the window on: DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM is set, or the command line names a platform (-platform).
bool DisplayAvailable(int argc, char** argv);

// The program's start-up and shutdown, owned by ProgramMain around the window and its loop. One
// at a time; argc and argv (Qt's own options) must outlive it.
//
// Making it starts the program, in this order:
//   1. the UI thread's libraries: the allocation and terminate handlers, so that any failure
//      from here on stops through the error box; Qt with the program's name, version and icon;
//      the HTTP library;
//   2. InitGlobals;
//   3. ReleaseGlobals registered as the exit routine;
//   4. the wait hooks, which keep the window painting while a request is in flight.
// Destroying it, once the loop has ended, is the shutdown, in this order:
//   5. the exit routines: ReleaseGlobals, exactly once;
//   6. Qt's own resources, the wait hooks that call into Qt with them;
//   7. last, the HTTP library, once no worker can still be inside it.
// The fatal path, EndAfterFatalError, takes the place of 5 to 7.
class Application
{
public:
    Application(int& argc, char** argv);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    std::unique_ptr<QApplication> qt_;
};

// The end of a program stopped by FatalRuntimeError once its box is closed: the exit routines
// are discarded unrun (ReleaseGlobals never runs after a fault), the HTTP library is ended, and
// the process ends with exit code -1. Qt is left to the process's end: the fault may have come
// from inside Qt's own event dispatch.
[[noreturn]] void EndAfterFatalError();

} // namespace kinovra
