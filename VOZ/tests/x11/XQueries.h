#pragma once

// Questions to the X server, in a unit of their own: Xlib's names clash with the run-time layer's.

#include <vector>

struct TXRect
{
    int X, Y, Width, Height;
};

// The window's depth.
int XWindowDepth(unsigned long AWindow);
// The rectangles of its bounding shape (one of its whole size when it has none).
std::vector<TXRect> XBoundingShape(unsigned long AWindow);
// Whether the window is mapped and all its ancestors are.
bool XWindowViewable(unsigned long AWindow);
// The red of the screen's pixel.
int XScreenRed(int AX, int AY);
