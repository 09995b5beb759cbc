#pragma once

#include "wait/work_done.h"
#include "win32/handles.h"

#include <optional>

namespace kinovra {

// How the UI thread waits for a request or a page's processing: it keeps dispatching the
// messages that repaint its windows, under a busy cursor, and wakes as soon as the work ends.
// Pointer, wheel and key input that arrives meanwhile is discarded, not delivered later, so no
// handler runs during the wait and none runs afterwards on a click aimed at what the window
// showed before. A close request goes through: the close box, Alt+F4, and a close asked by the
// window manager or another program; the window reports it (CloseRequested), which cancels the
// requests in flight. The title bar can still be dragged to move the window. A pending fatal stop
// shows its box from here. Lives on the UI thread.
class UiWait
{
public:
    // Makes the event that Wake sets. Without it a wait still ends: it then looks at its work
    // every few milliseconds.
    UiWait();

    UiWait(const UiWait&) = delete;
    UiWait& operator=(const UiWait&) = delete;

    // Returns once done is set or the deadline has passed. Waits may nest (a message dispatched
    // during one may start another); input is discarded until the outermost has returned. A quit
    // request that arrives meanwhile stays for the message loop.
    void Wait(const WorkDone& done, WaitDeadline deadline);
    // Has the wait in progress look at its WorkDone again, and the UI thread at a pending fatal
    // stop. Any thread; allocates nothing.
    void Wake();
    // The event that Wake sets (auto-reset), for the message loop to wake on; nullptr without one.
    HANDLE WakeEvent() const { return wake_.get(); }

    // Whether a wait is in progress and input is discarded: the windows then show the busy cursor.
    bool Busy() const { return busy_; }
    // A window of the program was asked to close: during a wait, every request in flight ends at
    // once as a failed one (CloseRequestedDuringWait).
    void CloseRequested();
    // Stops discarding input and restores the cursor, so that the error box can take the user's OK
    // from inside a wait.
    void EndDiscarding();

private:
    void BeginDiscarding();
    // Dispatches every waiting message but input (and the quit request, kept aside).
    void DispatchAllButInput();

    UniqueKernelHandle wake_;
    int depth_ = 0;
    bool busy_ = false;
    // A quit request taken out of the queue during a wait, posted again once it is over.
    std::optional<int> quit_;
};

} // namespace kinovra
