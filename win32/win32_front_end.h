#pragma once

#include "program/front_end.h"

#include <atomic>
#include <memory>

namespace kinovra {

class MainWindow;
class MainWindowClass;
class UiWait;
class WindowTheme;

// The program on the Win32 API: the common controls, the main window and its class, the message
// loop, the window theme, the error box and the UI thread's wait (win32/ui_wait.h).
class Win32FrontEnd final : public FrontEnd
{
public:
    Win32FrontEnd();
    ~Win32FrontEnd() override;

    Win32FrontEnd(const Win32FrontEnd&) = delete;
    Win32FrontEnd& operator=(const Win32FrontEnd&) = delete;

    void Start() override;
    void Stop() override;

    bool CreateMainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked) override;
    void EnableWindowTheme(int style) override;
    bool ShowMainWindow() override;
    // Dispatches messages until the quit request that the main window's destruction posts, then
    // wakes on Wake as well, to show a fatal stop that another thread handed over.
    void RunMessageLoop() override;
    void ShowErrorBox(std::string_view message) override;

    bool WaitsOnThisThread() const override;
    void Wait(const WorkDone& done, WaitDeadline deadline) override;
    void Wake() override;

    // The main window while it exists, for tests; nullptr before and after.
    MainWindow* Window() const { return window_.get(); }

private:
    // The UI thread's id, 0 while the front end is not started.
    std::atomic<unsigned long> uiThread_{ 0 };
    std::unique_ptr<UiWait> wait_;
    // The same wait, for Wake on any thread.
    std::atomic<UiWait*> wakeable_{ nullptr };
    std::unique_ptr<WindowTheme> theme_;
    std::unique_ptr<MainWindowClass> windowClass_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace kinovra
