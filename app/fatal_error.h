#pragma once

#include "text/text.h"

#include <cstddef>
#include <functional>

class QMessageBox;

namespace kinovra {

// Stops the program after a run-time fault. On the UI thread an application-modal error box
// without an owner window gives the description, and the call waits in it until the user presses
// OK: meanwhile no window of the program takes input (they still repaint). Then the program ends
// by EndAfterFatalError: exit code -1, the exit routines discarded unrun. Called off the UI
// thread, or before the QApplication exists, it shows no box: it writes the description to
// stderr and ends the process with exit code -1 at once. A second call while the first is
// stopping ends the process at once too.
[[noreturn]] void FatalRuntimeError(const Text& description);

// The stop for a memory allocation of bytes that could not be made; 0 when the size is not known.
[[noreturn]] void AllocationFailed(std::size_t bytes);

namespace detail {

// Runs hook with the error box once it is shown, which then closes as if OK had been pressed.
// The program never sets it, so its box waits for the user.
void SetFatalErrorBoxHookForTesting(std::function<void(QMessageBox&)> hook);

} // namespace detail

} // namespace kinovra
