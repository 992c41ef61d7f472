#pragma once

// Touch input as gestures.
//
// A finger that touches a window starts a sequence: the window under it (the deepest one, as for the
// mouse) gets WM_GESTURENOTIFY (lParam: the screen point) and may tell with SetGestureConfig whether it
// takes the pan gesture. When it does, a move past the pan threshold along an axis it allows for one
// finger (any way for two or more) starts the pan: WM_GESTURE igiBegin, then igiPan steps with gfBegin
// on the first (at the place the fingers started) and gfEnd on the last, then igiEnd. Two fingers pan by
// their middle, with their distance in the record. With inertia, fingers that leave while moving let
// the pan glide on and slow down (gfInertia steps on a 16 ms timer) until it stops; a new touch ends the
// glide at once. A window that takes no pan, a touch that never moves past the threshold (a tap) and a
// single-finger move along an axis the window does not allow become the left mouse button at the first
// finger, so that clicks and drags work as they do with a mouse.
//
// WM_GESTURE: wParam is the gesture (igi), lParam points at the TGestureEventInfo (UI.Messages.h) for
// the time of the call. GUI thread only.

#include "UI.Messages.h"
#include "UI.WindowBackend.h"

#include <vector>

inline constexpr UINT WM_GESTURE = 0x0119;
inline constexpr UINT WM_GESTURENOTIFY = 0x011A;

// What SetGestureConfig asks for of the pan gesture.
inline constexpr Cardinal GC_PAN = 0x01;
inline constexpr Cardinal GC_PAN_WITH_SINGLE_FINGER_VERTICALLY = 0x02;
inline constexpr Cardinal GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY = 0x04;
inline constexpr Cardinal GC_PAN_WITH_INERTIA = 0x10;

// The GC_PAN flags the window takes (0: no pan); kept until changed or the window goes.
bool SetGestureConfig(HWND hWnd, Cardinal APan);
[[nodiscard]] Cardinal GetGestureConfig(HWND hWnd);

namespace UIDetail {

// A touch event of the input queue, in input order: sends what it makes of the gesture and answers the
// mouse events it stands for (emulated left-button input), which the caller routes as mouse input.
[[nodiscard]] std::vector<TNativeEvent> TouchInput(const TNativeEvent& AEvent);

} // namespace UIDetail
