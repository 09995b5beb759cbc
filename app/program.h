#pragma once

#include "app/main_window.h"

namespace kinovra {

// Makes the process-wide objects: a new, empty g_regex; the HTTP request object is made later,
// by the first request.
void InitGlobals();

// The only exit routine: destroys g_regex, then frees the request slots and releases the HTTP
// request object.
void ReleaseGlobals();

// The whole program, in three steps: the start-up, as Application is made (its header gives the
// steps in their order); MainWindow loaded and the message loop run until the user closes the
// window; the shutdown, as Application ends. Returns 0 once all three have run; a
// FatalRuntimeError on the way ends the process instead, with exit code -1. argc and argv carry
// Qt's own options; the program reads nothing else of them.
int ProgramMain(int& argc, char** argv);

// ProgramMain with the handlers that the page button and clicks in the list run.
int ProgramMain(
    int& argc, char** argv, MainWindow::Handler pageButtonClicked, MainWindow::Handler listClicked);

} // namespace kinovra
