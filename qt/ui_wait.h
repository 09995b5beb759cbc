#pragma once

#include "wait/work_done.h"

#include <QObject>

#include <memory>

namespace kinovra {

class InputDiscard;

// How the UI thread waits for a request or a page's processing: its event loop keeps running, so
// the windows keep repainting, under a busy cursor. Pointer, wheel and key input that reaches a
// window meanwhile is discarded, not delivered later, so no handler runs during the wait and none
// runs afterwards on a click aimed at what the window showed before. A close request goes
// through, and cancels the requests in flight (CloseRequestedDuringWait). A pending fatal stop
// shows its box from here. Lives on the UI thread, made once the QApplication exists.
class UiWait : public QObject
{
public:
    explicit UiWait(QObject* parent);
    ~UiWait() override;

    UiWait(const UiWait&) = delete;
    UiWait& operator=(const UiWait&) = delete;

    // Returns once done is set or the deadline has passed. Waits may nest (an event processed
    // during one may start another); input is discarded until the outermost has returned.
    void Wait(const WorkDone& done, WaitDeadline deadline);
    // Has the Wait in progress look at its WorkDone again, and the UI thread at a pending fatal
    // stop. Any thread; allocates nothing.
    void Wake();
    // Stops discarding input and restores the cursor, so that the error box can take the user's
    // OK from inside a wait.
    void EndDiscarding();

private:
    void Woken();

    int wakeDescriptor_;
    std::unique_ptr<InputDiscard> discard_;
    int depth_ = 0;
};

} // namespace kinovra
