/*
 * Opens an X connection of its own, syncs so that the server has handled its Ctrl+Alt grab on
 * return, and closes it to release the grab.
 */
#include "OtherClient.h"

#include <X11/Xlib.h>

void* OtherClientGrabsCtrlAlt(const char* AKeyName)
{
    Display* Other = XOpenDisplay(nullptr);
    if (!Other) return nullptr;
    XGrabKey(Other, XKeysymToKeycode(Other, XStringToKeysym(AKeyName)), ControlMask | Mod1Mask,
             DefaultRootWindow(Other), False, GrabModeAsync, GrabModeAsync);
    XSync(Other, False);
    return Other;
}

void OtherClientLeaves(void* AClient)
{
    XCloseDisplay(static_cast<Display*>(AClient));
}
