#pragma once

#include <functional>
#include <string_view>
#include <windows.h>

namespace kinovra {

// The error box of a fatal stop: a message box without an owner window, modal to every window of
// the thread, with the error icon, the program's name as its title, message (UTF-8, at most
// 4 KiB are shown) as its text and an OK button. Returns once the user has pressed OK. Allocates
// nothing of its own, for memory may have run out.
void ShowErrorBox(std::string_view message);

namespace detail {

// Runs hook with the error box once it is shown, which then closes as if OK had been pressed.
// The program never sets it, so its box waits for the user.
void SetErrorBoxHookForTesting(std::function<void(HWND box)> hook);

} // namespace detail

} // namespace kinovra
