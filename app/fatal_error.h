#pragma once

#include "text/text.h"

#include <cstddef>
#include <functional>

class QMessageBox;

namespace kinovra {

// Stops the program after a run-time fault: an error box without an owner window gives the
// description, and nothing else of the program runs while it is open; once it is closed, the
// program ends by EndAfterFatalError (exit code -1, the exit routines discarded unrun). Off the UI
// thread, where no box can be shown, the description goes to stderr and the process ends at once
// with exit code -1.
[[noreturn]] void FatalRuntimeError(const Text& description);

// The stop for a memory allocation of bytes that could not be made; 0 when the size is not known.
[[noreturn]] void AllocationFailed(std::size_t bytes);

namespace detail {

// Runs hook with the error box once it is shown, which then closes as if OK had been pressed.
// The program never sets it, so its box waits for the user.
void SetFatalErrorBoxHookForTesting(std::function<void(QMessageBox&)> hook);

} // namespace detail

} // namespace kinovra
