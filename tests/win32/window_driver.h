#pragma once

#include "catalog/window_controls.h"
#include "win32/win32_front_end.h"

#include <functional>
#include <string>
#include <string_view>
#include <windows.h>

// The Win32 front end started around a test, and its main window driven as a user drives it:
// clicks and keys go through the system's input queue (SendInput), as a mouse and a keyboard make
// them, and are dispatched from there.
namespace kinovra {

// The front end started (common controls, window class, wait and theme) for as long as it lives,
// without the program's start-up around it.
class StartedFrontEnd
{
public:
    StartedFrontEnd() { frontEnd.Start(); }
    ~StartedFrontEnd() { frontEnd.Stop(); }
    StartedFrontEnd(const StartedFrontEnd&) = delete;
    StartedFrontEnd& operator=(const StartedFrontEnd&) = delete;

    // Creates the main window with these handlers, switches the theme on as WindowCreated does,
    // and shows it; the window, or nullptr (and a failure of the test) when it is not shown.
    MainWindow* ShowWindow(WindowHandler pageButtonClicked, WindowHandler listClicked);

    Win32FrontEnd frontEnd;
};

// The control of window that carries name, its window-definition name; nullptr, and a failure of
// the test, when none does.
HWND Control(HWND window, std::string_view name);
// The program's main window of this thread, shown; nullptr while there is none.
HWND ShownMainWindow();

// Dispatches every message waiting in the thread's queue, as the program's loop does, and the
// ones that dispatching them brings, up to a quit request, which stays in the queue for the loop;
// whether one is there.
bool Pump();
// Takes a waiting quit request out of the queue; whether there was one.
bool TakeQuitRequest();
// Dispatches messages as the program's loop does until condition holds.
void PumpUntil(const std::function<bool()>& condition);

POINT ClientCentre(HWND window);
// A click at point, in window's client coordinates, with the left or right button, then the
// messages it brought. Two clicks marked as one double click when doubled.
void Click(HWND window, POINT point, bool right = false);
void DoubleClick(HWND window, POINT point);
void ClickCentre(HWND window);
// A key pressed and released, with a modifier (VK_MENU, VK_SHIFT) held when given, then the
// messages it brought.
void PressKey(WORD key, WORD modifier = 0);
// The same, queued only: nothing is dispatched.
void QueueClick(HWND window, POINT point);
void QueueKey(WORD key, WORD modifier = 0);
void QueueWheel(HWND window, POINT point, int delta);

// Runs action on this thread when a message loop, a wait or ProcessPendingEvents next takes a
// message: posted to a window of its own, it waits in the queue behind what is there.
void WhenTheLoopRuns(std::function<void()> action);

// ProgramMain on a Win32 front end of its own with these handlers.
int RunProgramMain(WindowHandler pageButtonClicked, WindowHandler listClicked);

// While it lives, an error box fails the running test, giving its text, and closes at once.
class ErrorBoxFails
{
public:
    ErrorBoxFails();
    ErrorBoxFails(const ErrorBoxFails&) = delete;
    ErrorBoxFails& operator=(const ErrorBoxFails&) = delete;
    ~ErrorBoxFails();
};

// The centre of window's close box, in screen coordinates.
POINT CloseBoxPoint(HWND window);
// A click at a point of the screen, queued from any thread.
void QueueScreenClick(POINT screen);

std::wstring WindowText(HWND window);
std::wstring Wide(std::string_view utf8);
// The texts of an error box (its static controls), UTF-8, one after another.
std::string BoxText(HWND box);

} // namespace kinovra
