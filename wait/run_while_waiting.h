#pragma once

#include <functional>

namespace kinovra {

// Runs work on a thread of its own while the calling thread waits for it as it waits for a
// request (WaitFor: on the UI thread the window keeps repainting and takes no input), and
// returns once work has ended. For work on a whole page, which would otherwise keep the window
// from repainting. An exception that leaves work is thrown again here; memory that runs out in
// it stops the program (AllocationFailure). When no thread can be started, work runs on the
// calling thread.
void RunWhileWaiting(const std::function<void()>& work);

} // namespace kinovra
