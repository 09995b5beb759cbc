#pragma once

namespace kinovra {

// Stops the program for the exception being handled: std::bad_alloc as memory running out of an
// unknown size, any other as a run-time error that gives its message. Called from a catch block.
[[noreturn]] void StopForCurrentException();

// Runs body, the work of a window procedure, subclass procedure or hook, and stops the program
// through FatalRuntimeError for an exception that leaves it: one must never unwind through the
// system's frames that called the procedure.
template <typename Body> auto Guarded(Body&& body) noexcept -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        StopForCurrentException();
    }
}

} // namespace kinovra
