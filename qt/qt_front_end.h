#pragma once

#include "program/front_end.h"

#include <atomic>
#include <memory>

class QApplication;

namespace kinovra {

class MainWindow;
class UiWait;

// The program on Qt Widgets: the application, its MainWindow, its message loop and error box,
// and the UI thread's wait (qt/ui_wait.h).
class QtFrontEnd final : public FrontEnd
{
public:
    // argc and argv carry Qt's own options (-platform and the like) and must outlive it; the
    // program reads nothing else of them.
    QtFrontEnd(int& argc, char** argv);
    ~QtFrontEnd() override;

    QtFrontEnd(const QtFrontEnd&) = delete;
    QtFrontEnd& operator=(const QtFrontEnd&) = delete;

    // Makes the application, with the program's name, version and icon. A fault in a handler
    // that leaves it as an exception stops the program through FatalRuntimeError.
    void Start() override;
    void Stop() override;

    bool CreateMainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked) override;
    void EnableWindowTheme(int style) override;
    bool ShowMainWindow() override;
    void RunMessageLoop() override;
    void ShowErrorBox(std::string_view message) override;

    bool WaitsOnThisThread() const override;
    void Wait(const WorkDone& done, WaitDeadline deadline) override;
    void Wake() override;

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> application_;
    // Made once the application exists; Wake reads it from any thread.
    std::atomic<UiWait*> wait_{ nullptr };
    std::unique_ptr<MainWindow> window_;
};

// True when Qt has a window system to open the window on: DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM is set, or the command line names a platform (-platform).
bool DisplayAvailable(int argc, char** argv);

} // namespace kinovra
