#pragma once

namespace kinovra {

class FrontEnd;

// The program's start-up and shutdown around its window and message loop, on the thread that
// makes it, which becomes the UI thread. One at a time; frontEnd must outlive it.
//
// Making it starts the program, in this order:
//   1. the allocation failure and terminate handlers and the memory reserve, so that a failure
//      from here on stops the program as FatalRuntimeError says;
//   2. the front end's toolkit, from now on the one that shows the error box, and the HTTP
//      library;
//   3. InitGlobals;
//   4. ReleaseGlobals registered as the exit routine;
//   5. the front end installed as the UI thread's waiter.
// Destroying it, once the loop has ended, is the shutdown, in this order:
//   6. a stop that is still pending shows its box and ends the program there;
//   7. the exit routines: ReleaseGlobals, exactly once;
//   8. the waiter removed, and the front end's toolkit ended (no box can be shown after this);
//   9. last, the HTTP library, once no worker can still be inside it.
// A FatalRuntimeError takes the place of 6 to 9.
class Lifetime
{
public:
    explicit Lifetime(FrontEnd& frontEnd);
    ~Lifetime();

    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

private:
    FrontEnd& frontEnd_;
};

// What a close request during a wait does, called by the front end: every request in flight
// ends at once as a failed one, so that the waiting handler goes on and finds the window gone.
void CloseRequestedDuringWait();

} // namespace kinovra
