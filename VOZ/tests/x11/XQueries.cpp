/*
 * Answers the tests' questions about windows and screen pixels straight from the X server. Each
 * function opens a connection of its own and closes it on return, so no state is kept between
 * calls, and the answer shows what the server has already handled.
 */
#include "XQueries.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

struct TXDisplay
{
    TXDisplay() : Dpy(XOpenDisplay(nullptr)) {}
    ~TXDisplay() { XCloseDisplay(Dpy); }
    Display* Dpy;
};

} // namespace

int XWindowDepth(unsigned long AWindow)
{
    TXDisplay X;
    XWindowAttributes A{};
    XGetWindowAttributes(X.Dpy, Window(AWindow), &A);
    return A.depth;
}

std::vector<TXRect> XBoundingShape(unsigned long AWindow)
{
    TXDisplay X;
    int Count = 0, Order = 0;
    XRectangle* Rects = XShapeGetRectangles(X.Dpy, Window(AWindow), ShapeBounding, &Count, &Order);
    std::vector<TXRect> Result;
    // Copied out, because the list belongs to Xlib and is released right after.
    for (int I = 0; I < Count; ++I) Result.push_back({Rects[I].x, Rects[I].y, Rects[I].width, Rects[I].height});
    XFree(Rects);
    return Result;
}

bool XWindowViewable(unsigned long AWindow)
{
    TXDisplay X;
    XWindowAttributes A{};
    return XGetWindowAttributes(X.Dpy, Window(AWindow), &A) && A.map_state == IsViewable;
}

int XScreenRed(int AX, int AY)
{
    TXDisplay X;
    XImage* Image = XGetImage(X.Dpy, DefaultRootWindow(X.Dpy), AX, AY, 1, 1, AllPlanes, ZPixmap);
    // Takes red from bits 16 to 23, as in the usual 24-bit layout: 0xC03030 gives 0xC0.
    const int Red = int((XGetPixel(Image, 0, 0) >> 16) & 0xFF);
    XDestroyImage(Image);
    return Red;
}
