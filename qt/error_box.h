#pragma once

#include <functional>
#include <string_view>

class QMessageBox;

namespace kinovra {

// The error box of a fatal stop: application-modal, without an owner window, with the error icon,
// the program's name as its title, message (UTF-8) as its text and an OK button. Returns once the
// user has pressed OK; meanwhile no window of the program takes input (they still repaint).
void ShowErrorBox(std::string_view message);

namespace detail {

// Runs hook with the error box once it is shown, which then closes as if OK had been pressed.
// The program never sets it, so its box waits for the user.
void SetErrorBoxHookForTesting(std::function<void(QMessageBox&)> hook);

} // namespace detail

} // namespace kinovra
