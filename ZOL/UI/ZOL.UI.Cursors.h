#pragma once

// Window-level helpers of the control and form bases: the screen's cursor table filled with the system
// cursors and the program's own, the check that turns a press into a drag, the stay-on-top switch and a
// thin non-client border. GUI thread only.
//
// The program's own cursors are cursor files (a ".cur" header with PNG pictures) among the program's
// resources, of type "CURSOR": "CR_DRAGREMOVE" and "CR_DRAGLINK".

#include "UI.Messages.h"

#include "OS.Library.h"

#include "RTL.Types.h"

class TWinControl;
struct TMessage;

inline constexpr const Char* RT_CURSOR = u"CURSOR";

// Where the program's own resources are, as a module for zoSetScreenCursor.
[[nodiscard]] HMODULE zoResourceModule();

// Loads the cursor AName from AModule (nullptr: the system cursors, by their IDC_ identifier) and, when
// that works, stores it in the screen's cursor table at AIndex; else the table keeps what it had.
void zoSetScreenCursor(Integer AIndex, HMODULE AModule, const Char* AName);
// The system cursors for the standard cursor numbers (no, wait, hand, sizing, splitters...).
void zoInstallSystemCursors();

// Whether the pointer, pressed at (X, Y) of the control's client area, leaves the square of AThreshold
// around it with the button still down: the control takes the capture and a nested loop dispatches
// what else comes meanwhile. A button or wheel, another capture, or the control's end answer false.
// The square holds its left and top edges, so a move of AThreshold to the right or down is enough, to
// the left or up it takes one pixel more.
[[nodiscard]] bool zoCheckStartDrag(TWinControl* AControl, Integer X, Integer Y, Integer AThreshold);

// Makes the window topmost or not, without activating it; no call when it already is as asked.
void zoSetWindowStayOnTop(HWND AHandle, bool AValue);

// For a control with a 2-pixel border: WM_NCCALCSIZE leaves the client rectangle 2 pixels inside on
// every side; WM_NCPAINT goes to the control again with its window device context in LParam (its own
// handler paints the border with it).
void zoHandleNonClientBorder(TWinControl* AControl, TMessage& AMessage);

// Whether popups may be translucent per pixel.
[[nodiscard]] constexpr bool zoLayeredWindowsAvailable()
{
    return true;
}
