#pragma once

#include <X11/Xlib.h>

// Asks a top-level window to close as a window manager does: a WM_PROTOCOLS client message
// carrying WM_DELETE_WINDOW. The message is only queued on the display's connection; the caller
// flushes or syncs it.
inline void SendDeleteWindow(Display* display, Window window)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
}
