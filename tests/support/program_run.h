#pragma once

#include "program/lifetime.h"
#include "qt/main_window.h"
#include "qt/qt_front_end.h"

#include <functional>

// The program's own start-up around the tests of the window and of the whole program.
namespace kinovra {

// What the main of a test executable that shows windows does first: InitTests, Qt's offscreen
// platform, and death tests that run the executable afresh (a fork would copy a process that Qt
// has threads in).
void InitWindowTests(int& argc, char** argv);

// The program's start-up and shutdown on the Qt front end (Lifetime) around a test, on a command
// line of one name.
class TestApplication
{
public:
    TestApplication();

private:
    int argc_ = 1;
    char name_[8] = "kinovra";
    char* argv_[2] = { name_, nullptr };
    QtFrontEnd frontEnd_;
    Lifetime lifetime_;
};

// ProgramMain on the Qt front end with these handlers, on a command line of one name.
int RunProgramMain(WindowHandler pageButtonClicked, WindowHandler listClicked);

// Runs action on the UI thread when the next message loop takes its first events. Posted before
// ProgramMain has made the application, it waits in the thread's queue for the program's own
// loop, by which time the window is shown.
void WhenTheLoopRuns(std::function<void()> action);

// While it lives, an error box fails the running test, giving its text, and closes at once.
class ErrorBoxFails
{
public:
    ErrorBoxFails();
    ErrorBoxFails(const ErrorBoxFails&) = delete;
    ErrorBoxFails& operator=(const ErrorBoxFails&) = delete;
    ~ErrorBoxFails();
};

} // namespace kinovra
