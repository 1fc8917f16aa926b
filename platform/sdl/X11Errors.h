#pragma once

namespace platform::sdl {

// SDL wakes a thread that waits for events by sending an X event to one of
// the program's windows over a second connection to the X server. When that
// window is destroyed on the main connection at about the same moment, the
// server may take the destroy first, and the late event fails with
// BadWindow, which Xlib's default handling turns into the end of the
// program. Such a failed wakeup is harmless (the waiting thread has already
// woken), so it is ignored; every other X error goes on to the handler that
// was in place before. Call once, before SDL starts: SDL keeps the handler
// it finds and puts it back when it ends, which is when a last late wakeup
// is most likely to be reported (the connection is flushed as it closes).
void ignoreLateWakeupErrors();

}  // namespace platform::sdl
