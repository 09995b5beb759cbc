#pragma once

#include "catalog/window_controls.h"

namespace kinovra {

class FrontEnd;

// The whole program on frontEnd, in three steps: the start-up (program/lifetime.h gives its
// steps in their order); the main window loaded (created hidden, WindowCreated switching the
// window theme on, shown centred) and the message loop run until the user closes it; the
// shutdown. Returns 0 once all three have run; a FatalRuntimeError on the way ends the process
// instead, with exit code -1. A window that cannot be created or shown stops the program with
// "载入启动窗口失败。".
int ProgramMain(FrontEnd& frontEnd);

// ProgramMain with the handlers that the page button and clicks in the list run.
int ProgramMain(FrontEnd& frontEnd, WindowHandler pageButtonClicked, WindowHandler listClicked);

} // namespace kinovra
