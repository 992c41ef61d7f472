/*
 * Copies a window's pixels over an X connection opened and closed within the call. Without a
 * display, a viewable window or an image, the result keeps its zero size and no pixels.
 */
#include "E2EScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

TE2EScreenshot CaptureWindow(unsigned long AWindow)
{
    TE2EScreenshot Result;
    Display* Dpy = XOpenDisplay(nullptr);
    if (!Dpy) return Result;
    XWindowAttributes Attributes{};
    if (XGetWindowAttributes(Dpy, AWindow, &Attributes) && Attributes.map_state == IsViewable)
        if (XImage* Image = XGetImage(Dpy, AWindow, 0, 0, unsigned(Attributes.width),
                                      unsigned(Attributes.height), AllPlanes, ZPixmap)) {
            Result.Width = Attributes.width;
            Result.Height = Attributes.height;
            Result.Pixels.reserve(size_t(Result.Width) * size_t(Result.Height));
            // The top byte is forced to opaque whatever the server left there: 0x00102030 becomes
            // 0xFF102030.
            for (int Y = 0; Y < Result.Height; ++Y)
                for (int X = 0; X < Result.Width; ++X)
                    Result.Pixels.push_back(0xFF000000u | (uint32_t(XGetPixel(Image, X, Y)) & 0xFFFFFFu));
            XDestroyImage(Image);
        }
    XCloseDisplay(Dpy);
    return Result;
}
