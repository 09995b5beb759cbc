/*
 * Runs the program's Win32 front end on the thread that calls Start, which becomes the UI thread.
 * Start makes the window class, the UI thread's wait and the theme. CreateMainWindow builds the
 * main window around that wait, and RunMessageLoop dispatches through the window until the quit
 * request. Other threads wake the UI thread through Wake, which reads the atomic wakeable_. Stop,
 * also run by the destructor, tears it all down.
 */
#include "win32/win32_front_end.h"

#include "program/fatal_error.h"
#include "win32/error_box.h"
#include "win32/main_window.h"
#include "win32/ui_wait.h"
#include "win32/window_theme.h"

#include <commctrl.h>
#include <utility>

namespace kinovra {

Win32FrontEnd::Win32FrontEnd() = default;

Win32FrontEnd::~Win32FrontEnd()
{
    Stop();
}

void Win32FrontEnd::Start()
{
    uiThread_ = GetCurrentThreadId();
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS;
    InitCommonControlsEx(&controls);
    windowClass_ = std::make_unique<MainWindowClass>();
    wait_ = std::make_unique<UiWait>();
    // Published only once the wait exists, so Wake on another thread finds a finished wait or
    // none.
    wakeable_ = wait_.get();
    theme_ = std::make_unique<WindowTheme>();
}

void Win32FrontEnd::Stop()
{
    // The window holds wait_'s pointer, so it goes first. wakeable_ is cleared before wait_ is
    // destroyed, so later Wake calls find nothing.
    window_.reset();
    theme_.reset();
    wakeable_ = nullptr;
    wait_.reset();
    windowClass_.reset();
    uiThread_ = 0;
}

bool Win32FrontEnd::CreateMainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked)
{
    if (!windowClass_ || !windowClass_->Registered())
        return false;
    window_ = std::make_unique<MainWindow>(
        std::move(pageButtonClicked), std::move(listClicked), wait_.get());
    if (window_->Created())
        return true;
    window_.reset();
    return false;
}

void Win32FrontEnd::EnableWindowTheme(int style)
{
    if (theme_)
        theme_->Enable(style);
}

bool Win32FrontEnd::ShowMainWindow()
{
    return window_ && window_->ShowCentred();
}

void Win32FrontEnd::RunMessageLoop()
{
    HANDLE wake = wait_ ? wait_->WakeEvent() : nullptr;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                window_.reset();
                return;
            }
            if (window_)
                window_->Dispatch(message);
            else
                DispatchMessageW(&message);
        }
        StopIfFatalErrorPending();
        // MWMO_INPUTAVAILABLE returns at once if input already sits in the queue. Without a wake
        // event, only messages end this wait.
        MsgWaitForMultipleObjectsEx(
            wake ? 1 : 0, wake ? &wake : nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void Win32FrontEnd::ShowErrorBox(std::string_view message)
{
    if (wait_)
        wait_->EndDiscarding();
    kinovra::ShowErrorBox(message);
}

bool Win32FrontEnd::WaitsOnThisThread() const
{
    const unsigned long uiThread = uiThread_;
    return uiThread != 0 && uiThread == GetCurrentThreadId();
}

void Win32FrontEnd::Wait(const WorkDone& done, WaitDeadline deadline)
{
    // Needs Start first, since wait_ is used without a check.
    wait_->Wait(done, deadline);
}

void Win32FrontEnd::Wake()
{
    if (UiWait* wait = wakeable_.load())
        wait->Wake();
}

} // namespace kinovra
