#pragma once

// The control base's types and routines that the drag-and-drop code shares with the controls.

#include "RTL.Geometry.h"
#include "RTL.TypInfo.h"

RTL_ENUM(TZOLMouseWheelDirection, mwdDown, mwdUp);

// Where dragging at P scrolls an area with Bounds at DPI: 0 none, 1 up, 2 down, 3 left, 4 right, with
// ADelay the milliseconds until the next step (300 for none). The zone is 32 pixels at 96 DPI inside each
// edge; the delay runs from 300 ms at the zone's inner border to 10 ms at the edge and beyond it.
[[nodiscard]] Integer CalculateAutoScrollingDirection(TPoint P, const TRect& Bounds, Integer DPI,
                                                      Cardinal& ADelay, bool AllowHorz, bool AllowVert);
