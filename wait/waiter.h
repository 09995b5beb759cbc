#pragma once

#include "wait/work_done.h"

namespace kinovra {

// How the UI thread waits for work on a worker: the program's front end keeps the window
// repainting under a busy cursor, discards pointer, wheel and key input, and lets a close request
// through, which cancels the requests in flight.
class Waiter
{
public:
    virtual ~Waiter() = default;

    // Whether Wait serves the calling thread; other threads block plainly.
    virtual bool WaitsOnThisThread() const = 0;
    // Returns once done is set or the deadline has passed.
    virtual void Wait(const WorkDone& done, WaitDeadline deadline) = 0;
    // Has a Wait in progress look at its WorkDone again. Any thread; allocates nothing.
    virtual void Wake() = 0;
};

// The waiter for every later wait; nullptr (the default) has every wait block its thread. A
// waiter stays in use until it is replaced: once SetWaiter has returned, no thread is inside the
// one it replaced through WorkDone::Set or WakeWaiter.
void SetWaiter(Waiter* waiter);

// Waits for done through the installed waiter where it serves the calling thread, else blocks;
// whether done was set before the deadline.
bool WaitFor(const WorkDone& done, WaitDeadline deadline = std::nullopt);

// Wakes the installed waiter, if any. Any thread; allocates nothing.
void WakeWaiter();

} // namespace kinovra
