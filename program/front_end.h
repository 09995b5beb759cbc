#pragma once

#include "catalog/window_controls.h"
#include "wait/waiter.h"

#include <string_view>

namespace kinovra {

// What the program needs of the toolkit it runs on: the toolkit's start and end, the main window
// and its message loop, the error box, and the UI thread's wait (Waiter). The program drives it
// in the order its start-up and shutdown give (program/lifetime.h, program/program_main.h). All
// of it is called on the UI thread, the thread that called Start, but Wake.
class FrontEnd : public Waiter
{
public:
    // Starts the toolkit on the calling thread, which becomes the UI thread.
    virtual void Start() = 0;
    // Ends the toolkit; the main window, if it is still there, goes first.
    virtual void Stop() = 0;

    // Creates the main window, hidden, with all its controls as program/window_definition.h
    // defines them; pageButtonClicked runs when 按钮5 is clicked, listClicked after each left
    // click in the row area of 超级列表框1. False when the window cannot be created.
    virtual bool CreateMainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked) = 0;
    // The window theme: styles 1 to 3 switch a colour scheme on (window::ThemeFrameColour) for
    // the controls that exist and those made later, any other number switches it off.
    virtual void EnableWindowTheme(int style) = 0;
    // Shows the main window centred on the screen; false when it cannot be shown.
    virtual bool ShowMainWindow() = 0;
    // Dispatches the UI thread's messages until the user has closed the main window, which is
    // then gone.
    virtual void RunMessageLoop() = 0;

    // A modal box without an owner window, with the error icon and an OK button, that says
    // message (UTF-8); returns once the user has closed it. Meanwhile no window of the program
    // takes input. Called at a point where the toolkit is consistent (or, as a last resort,
    // wherever memory ran out), possibly inside a wait.
    virtual void ShowErrorBox(std::string_view message) = 0;
};

} // namespace kinovra
