#pragma once

#include "net/http.h"

namespace kinovra {

// What the UI thread does while it waits for an HTTP request (or for RunWhileWaiting's work): the
// windows keep repainting under a busy cursor, and the input that reaches them is held back and
// delivered in order once the wait is over (the first 4,096 events, consecutive pointer moves to
// one window folded into the last), so no handler runs during the wait. A close request is not
// held back: it goes through at once and cancels the requests in flight. Needs the
// QApplication; the hooks run on its thread only.
HttpWaitHooks UiWaitHooks();

} // namespace kinovra
