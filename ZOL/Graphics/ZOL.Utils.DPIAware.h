#pragma once

// DPI awareness: where the current DPI of a window or an object comes from, and how layout values
// designed for 96 DPI scale to it and back. Scaling is MulDiv(Value, Dpi, 96) (halves away from zero);
// at exactly 96 DPI every value is returned unchanged. Fonts scale through their heights: a negative
// height is an em height in pixels, a positive one a cell height.

#include "RTL.Geometry.h"
#include "RTL.Interfaces.h"
#include "UI.Messages.h"

class TCanvas;
class TFont;
class TObject;

// How forms, controls, menus, the tray icon and skin objects report their DPI.
struct IZOLCurrentDpi : public IInterface
{
    RTL_INTERFACE(IZOLCurrentDpi, IInterface, "{495A4F4C-536F-7572-6365-445049000000}")
    [[nodiscard]] virtual Integer GetCurrentDpi() = 0;
};

// ---- Where the DPI comes from ----

// The screen's DPI, read once for the process: on this platform the display's DPI, which the window
// layer reports for the primary monitor.
[[nodiscard]] Integer zoGetSystemDpi();
// The effective DPI of the monitor at the point (the primary one when no monitor holds it); the system
// DPI when it cannot be read. Not cached: monitors come and go.
[[nodiscard]] Integer zoGetMonitorDpi(const TPoint& APoint);
// The DPI of the monitor at the centre of the window's normal-position rectangle; when the placement
// cannot be read, at the centre of its client rectangle on the screen.
[[nodiscard]] Integer zoGetWindowDpi(HWND AWindow);
// The object's IZOLCurrentDpi answer; else a control's current PPI; else, for a component, its owner's
// DPI; else 0.
[[nodiscard]] Integer zoGetCurrentDpi(TObject* AObject);

// The control layer's answer for its controls (their current PPI), which this library cannot see:
// true with ADpi set when AObject is a control. That layer installs it at start-up.
using TZOLControlDpiFunc = bool (*)(TObject* AObject, Integer& ADpi);
void zoSetControlDpiFunc(TZOLControlDpiFunc AFunc);

// ---- Scaling ----

[[nodiscard]] Integer zoScaleByDpi(Integer AValue, Integer ADpi);
[[nodiscard]] Integer zoUnscaleByDpi(Integer AValue, Integer ADpi);
[[nodiscard]] TRect zoScaleRectByDpi(const TRect& R, Integer ADpi);
[[nodiscard]] TSize zoScaleSizeByDpi(const TSize& ASize, Integer ADpi);
[[nodiscard]] TPoint zoScalePointByDpi(const TPoint& APoint, Integer ADpi);
[[nodiscard]] TRect zoUnscaleRectByDpi(const TRect& R, Integer ADpi);
[[nodiscard]] TSize zoUnscaleSizeByDpi(const TSize& ASize, Integer ADpi);
[[nodiscard]] TPoint zoUnscalePointByDpi(const TPoint& APoint, Integer ADpi);

// ---- Fonts ----

// The negative em height of a point size at a DPI.
[[nodiscard]] Integer zoFontSizeToHeight(Integer APointSize, Integer ADpi);
// The negative em height at 96 DPI that AHeight means for the font: 0 stands for the font's own height,
// a cell height (above 0) is measured on the measuring canvas, a negative height is already one.
[[nodiscard]] Integer zoFontHeightToEmHeight(TFont* AFont, Integer AHeight);
// Sets the font's height for ADpi: a 96-DPI height (0 or a cell height first turned into the em
// height) scaled to ADpi; set unchanged when ADpi is below 1 or exactly 96.
void zoSetFontHeight(TFont* AFont, Integer AHeight, Integer ADpi);

// The drawing helpers' shared measuring canvas, which lies above this unit: they install the function
// that gives it. Until then measuring a cell height raises EInvalidOperation.
using TZOLMeasureCanvasFunc = TCanvas* (*)();
void zoSetMeasureCanvasFunc(TZOLMeasureCanvasFunc AFunc);
