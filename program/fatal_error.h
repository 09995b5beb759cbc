#pragma once

#include "text/text.h"

#include <cstddef>

namespace kinovra {

class FrontEnd;

// Stops the program after a run-time fault, from any thread: an error box says that a run-time
// error has stopped the program ("运行时错误，程序已停止运行：") and gives the description (its
// first 3 KiB or so); once the user has closed it, the exit routines are discarded unrun, the
// HTTP library is ended when no worker can still be inside it, and the process ends with exit
// code -1. On the UI thread the box is shown at once; while it is open no window of the program
// takes input (they still repaint). Another thread hands the stop to the UI thread, which shows
// the box at its next wait, ProcessPendingEvents or message, and stops for good where it is.
// Before the front end has started, and once it has stopped, no box can be shown: the
// description goes to stderr and the process ends with -1 at once. A fault on a thread that is
// already stopping (memory short even for the box) ends the process at once, with a line on
// stderr.
[[noreturn]] void FatalRuntimeError(const Text& description);

// The program's allocation failure handler (SetAllocationFailureHandler): a failed allocation
// of bytes (0: not known) stops the program with the box "内存不足，无法分配 N 字节。"
// ("内存不足。" without a size). Nothing on this path allocates until memory is given back. The
// first failure that can be tried again, on the UI thread or a thread of a library's own, gets the
// carry-on reserve back: the UI thread then carries on to the next point where the box can be shown
// safely, a library's thread carries on while the UI thread stops the program. The program's own
// workers (MarkWorkerThread) stop where they are. The box reserve is given back only as the box
// is built, whatever the threads that carried on took meanwhile.
void AllocationFailed(std::size_t bytes, bool canRetry = false);

// Shows the box of a stop that is pending (handed over by another thread, or put off by the UI
// thread until now) and ends the program; returns at once when none is, or when called off the
// UI thread. The front end calls it wherever the box can be shown safely: in its waits, in
// ProcessPendingEvents, when woken, and the start-up and shutdown after the message loop.
void StopIfFatalErrorPending();

// Memory set aside at start-up and given back when memory runs out: the carry-on reserve lets the
// thread whose allocation failed first reach a safe point, the box reserve lets the program build
// its error box there. Each is enough for its work and small beside the 64 MiB a page may take.
// Set aside, never touched, they cost address space, not resident memory.
inline constexpr std::size_t kCarryOnReserveBytes = std::size_t{ 16 } << 20;
inline constexpr std::size_t kBoxReserveBytes = std::size_t{ 16 } << 20;

namespace detail {

// The start-up and shutdown of the program: front end (nullptr once it has stopped) shows the
// box, on the thread that calls this, which is the UI thread from now on.
void SetFatalErrorFrontEnd(FrontEnd* frontEnd);
// Sets both reserves aside, once; false when they cannot be had.
bool SetMemoryReserveAside();

// Test seam: every allocation through the program's allocation functions fails, as if memory
// had run out, until a reserve is given back. Only where the program's allocation functions
// replace the standard ones (kAllocationFailuresAreFatal).
void ExhaustMemoryForTesting();
// Whether the seam above still makes allocations fail.
bool MemoryExhaustedForTesting();

} // namespace detail

} // namespace kinovra
