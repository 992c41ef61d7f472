#pragma once

// Drawing with pens and brushes, on GDI's integer grid: a pixel (x, y) is the unit square whose
// top-left corner is (x, y), and rectangles leave out their right and bottom edges. FillRect (0, 0, 10,
// 10) fills columns 0 to 9; Rectangle (0, 0, 10, 10) with a one-pixel pen draws its border through
// columns 0 and 9 and fills columns 1 to 8 with the brush (with the null pen, the fill covers columns 0
// to 8). Ellipse and RoundRect keep to the same box. Lines of a one-pixel pen leave out their last
// point; wider pens have round ends and joins centred on the line. Figures are filled alternately
// (even-odd).
//
// Drawing writes colours with an alpha byte of 0 (Graphics.DC.h); pens and the brushes of figures mix
// into the pixels by the context's SetROP2 mode. Shapes are limited to 2^22 pixels
// around the target; a call that would pass that fails (EINVAL).

#include "Graphics.Brushes.h"
#include "Graphics.DC.h"

// Fill the rectangle, or draw its one-pixel border, with hbr. An empty rectangle draws nothing.
bool FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
bool FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
// The rectangle of width w and height h at (x, y) (negative sizes reach left or up) with the selected
// brush by the raster operation PATCOPY, PATINVERT (brush XOR pixel), DSTINVERT (the pixel inverted),
// BLACKNESS or WHITENESS; other operations fail (EINVAL).
bool PatBlt(HDC hdc, Integer x, Integer y, Integer w, Integer h, Cardinal rop);
// Inverts the colour of the rectangle's pixels (their alpha kept): twice leaves them as they were.
bool InvertRect(HDC hDC, const RECT* lprc);
// Inverts every other pixel of the rectangle's one-pixel border (a dotted frame): twice leaves them as
// they were.
bool DrawFocusRect(HDC hDC, const RECT* lprc);

// With the selected pen and brush. The rectangle is normalised.
bool Rectangle(HDC hdc, Integer left, Integer top, Integer right, Integer bottom);
// Corners are quarters of a width x height ellipse.
bool RoundRect(HDC hdc, Integer left, Integer top, Integer right, Integer bottom, Integer width,
               Integer height);
bool Ellipse(HDC hdc, Integer left, Integer top, Integer right, Integer bottom);
// A closed figure, filled and outlined; an open one, outlined.
bool Polygon(HDC hdc, const POINT* apt, Integer cpt);
bool Polyline(HDC hdc, const POINT* apt, Integer cpt);

// The current position, from which LineTo draws and which it moves to its end point.
bool MoveToEx(HDC hdc, Integer x, Integer y, POINT* lppt);
bool GetCurrentPositionEx(HDC hdc, POINT* lppt);
bool LineTo(HDC hdc, Integer x, Integer y);

// The pixel's colour (its alpha byte left out), CLR_INVALID outside the clip.
[[nodiscard]] COLORREF GetPixel(HDC hdc, Integer x, Integer y);
// Answers the colour set, CLR_INVALID outside the clip.
COLORREF SetPixel(HDC hdc, Integer x, Integer y, COLORREF color);
