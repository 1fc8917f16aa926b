// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * xclose WINDOW-ID: asks an X window to close, as a desktop's close button
 * does, by sending it the WM_DELETE_WINDOW client message. The CI window
 * check needs it because a bare X server has no window manager to do it.
 * xclose --destroy WINDOW-ID destroys the window from this client instead,
 * as some window managers and accessibility tools do.
 * Exit status 0 when the message was sent or the window destroyed.
 */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    const int destroy = argc == 3 && strcmp(argv[1], "--destroy") == 0;
    if (argc != 2 && !destroy) {
        fprintf(stderr, "usage: xclose [--destroy] WINDOW-ID\n");
        return 2;
    }
    const char* given = argv[argc - 1];
    char* end = NULL;
    const unsigned long id = strtoul(given, &end, 0);
    if (end == given || *end != '\0' || id == 0) {
        fprintf(stderr, "xclose: '%s' is not a window id\n", given);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xclose: cannot open the display\n");
        return 1;
    }
    if (destroy) {
        XDestroyWindow(display, (Window)id);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, (Window)id, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}
