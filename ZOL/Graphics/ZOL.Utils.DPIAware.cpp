/*
 * Finds the DPI that applies to a point, window or object, and converts layout values and font
 * heights between 96 DPI and that DPI. Window lookups go through the monitor lookup, which falls
 * back to the system DPI and at last to 96; the object lookup can instead end at 0. Two function
 * pointers, installed from outside, are the shared state behind object lookups and cell height
 * measuring.
 */
#include "ZOL.Utils.DPIAware.h"

#include "Graphics.Canvas.h"
#include "Graphics.DC.h"
#include "Graphics.Font.h"
#include "Graphics.Fonts.h"
#include "RTL.Classes.h"
#include "UI.Monitors.h"
#include "UI.Windows.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.Math.h"

#include <cstdlib>

namespace {

constexpr Integer DesignDpi = 96;

// Both stay null until installed: a null ControlDpi just skips that step, a null MeasureCanvas
// makes measuring raise.
TZOLControlDpiFunc ControlDpi = nullptr;
TZOLMeasureCanvasFunc MeasureCanvas = nullptr;

// tmInternalLeading - tmHeight of the font at ACellHeight and 96 PPI on the measuring canvas, whose
// font's PixelsPerInch is restored also when measuring fails.
Integer MeasureEmHeight(TFont* AFont, Integer ACellHeight)
{
    TCanvas* Canvas = MeasureCanvas ? MeasureCanvas() : nullptr;
    if (!Canvas) throw EInvalidOperation(u"zoFontHeightToEmHeight: no measuring canvas");
    TFont* Font = Canvas->GetFont();
    const Integer PixelsPerInch = Font->GetPixelsPerInch();
    TEXTMETRICW Metrics;
    try {
        // The PPI and height must follow Assign, so that they override what it copied from AFont.
        Font->Assign(AFont);
        Font->SetPixelsPerInch(DesignDpi);
        Font->SetHeight(ACellHeight);
        const HDC DC = Canvas->GetHandle();
        const HGDIOBJ Previous = SelectObject(DC, Font->GetHandle());
        GetTextMetricsW(DC, &Metrics);
        SelectObject(DC, Previous);
    } catch (...) {
        Font->SetPixelsPerInch(PixelsPerInch);
        throw;
    }
    Font->SetPixelsPerInch(PixelsPerInch);
    // With tmHeight 20 and tmInternalLeading 4 the result is 4 - 20 = -16.
    return Metrics.tmInternalLeading - Metrics.tmHeight;
}

// The monitor's effective DPI, 0 when it cannot be read.
Integer EffectiveDpi(HMONITOR AMonitor)
{
    UINT DpiX = 0, DpiY = 0;
    if (!AMonitor || Failed(GetDpiForMonitor(AMonitor, MDT_EFFECTIVE_DPI, &DpiX, &DpiY))) return 0;
    return Integer(DpiY);
}

HMONITOR PrimaryMonitor()
{
    HMONITOR Result = nullptr;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR AMonitor, HDC, TRect*, LPARAM AData) {
            MONITORINFO Info;
            // True continues the enumeration, false ends it at the primary monitor. If none is
            // found, Result stays null and EffectiveDpi turns that into 0.
            if (!GetMonitorInfo(AMonitor, Info) || !(Info.dwFlags & MONITORINFOF_PRIMARY)) return true;
            *reinterpret_cast<HMONITOR*>(AData) = AMonitor;
            return false;
        },
        LPARAM(&Result));
    return Result;
}

TPoint CenterOf(const TRect& R)
{
    return {R.Left + R.Width() / 2, R.Top + R.Height() / 2};
}

} // namespace

// ---- Where the DPI comes from ----

Integer zoGetSystemDpi()
{
    // Initialised on the first call only, so a later DPI change is not seen; a fallback to 96 is
    // kept as well.
    static const Integer Dpi = [] {
        const Integer Result = EffectiveDpi(PrimaryMonitor());
        return Result > 0 ? Result : DesignDpi;
    }();
    return Dpi;
}

Integer zoGetMonitorDpi(const TPoint& APoint)
{
    // Per-monitor DPI needs no version check here: the window layer always has it.
    const Integer Dpi = EffectiveDpi(MonitorFromPoint(APoint, MONITOR_DEFAULTTOPRIMARY));
    return Dpi > 0 ? Dpi : zoGetSystemDpi();
}

Integer zoGetWindowDpi(HWND AWindow)
{
    WINDOWPLACEMENT Placement;
    if (GetWindowPlacement(AWindow, Placement)) return zoGetMonitorDpi(CenterOf(Placement.rcNormalPosition));
    TRect Client;
    GetClientRect(AWindow, Client);
    TPoint Center = CenterOf(Client);
    // The client rectangle starts at 0,0 of the window, so its centre must become a screen point
    // before the monitor lookup.
    ClientToScreen(AWindow, Center);
    return zoGetMonitorDpi(Center);
}

Integer zoGetCurrentDpi(TObject* AObject)
{
    if (!AObject) return 0;
    TInterfacePtr<IZOLCurrentDpi> CurrentDpi;
    if (zoSupportsObject(AObject, CurrentDpi)) return CurrentDpi->GetCurrentDpi();
    Integer Dpi = 0;
    if (ControlDpi && ControlDpi(AObject, Dpi)) return Dpi;
    // Climbs the owner chain one object per call; a null owner ends it with 0.
    if (auto* Component = dynamic_cast<TComponent*>(AObject)) return zoGetCurrentDpi(Component->Owner());
    return 0;
}

void zoSetControlDpiFunc(TZOLControlDpiFunc AFunc)
{
    ControlDpi = AFunc;
}

// ---- Scaling ----

Integer zoScaleByDpi(Integer AValue, Integer ADpi)
{
    // At 144 DPI, 5 gives 7.5 and so 8, and -5 gives -8.
    return ADpi == DesignDpi ? AValue : MulDiv(AValue, ADpi, DesignDpi);
}

Integer zoUnscaleByDpi(Integer AValue, Integer ADpi)
{
    // ADpi is the divisor here, so a 0 from zoGetCurrentDpi must not reach this call.
    return ADpi == DesignDpi ? AValue : MulDiv(AValue, DesignDpi, ADpi);
}

namespace {

// Each member of a rectangle, size or point through AMap.
template <class F> TRect MapRect(const TRect& R, F AMap)
{
    // Edges are mapped separately, so rectangles sharing an edge still share it, but a width can
    // differ from the scaled width: at 144 DPI, edges 1 and 2 become 2 and 3, while a width of 1
    // scales to 2.
    return {AMap(R.Left), AMap(R.Top), AMap(R.Right), AMap(R.Bottom)};
}

template <class F> TSize MapSize(const TSize& ASize, F AMap)
{
    return {AMap(ASize.cx), AMap(ASize.cy)};
}

template <class F> TPoint MapPoint(const TPoint& APoint, F AMap)
{
    return {AMap(APoint.X), AMap(APoint.Y)};
}

} // namespace

TRect zoScaleRectByDpi(const TRect& R, Integer ADpi)
{
    return MapRect(R, [ADpi](Integer V) { return zoScaleByDpi(V, ADpi); });
}

TSize zoScaleSizeByDpi(const TSize& ASize, Integer ADpi)
{
    return MapSize(ASize, [ADpi](Integer V) { return zoScaleByDpi(V, ADpi); });
}

TPoint zoScalePointByDpi(const TPoint& APoint, Integer ADpi)
{
    return MapPoint(APoint, [ADpi](Integer V) { return zoScaleByDpi(V, ADpi); });
}

TRect zoUnscaleRectByDpi(const TRect& R, Integer ADpi)
{
    return MapRect(R, [ADpi](Integer V) { return zoUnscaleByDpi(V, ADpi); });
}

TSize zoUnscaleSizeByDpi(const TSize& ASize, Integer ADpi)
{
    return MapSize(ASize, [ADpi](Integer V) { return zoUnscaleByDpi(V, ADpi); });
}

TPoint zoUnscalePointByDpi(const TPoint& APoint, Integer ADpi)
{
    return MapPoint(APoint, [ADpi](Integer V) { return zoUnscaleByDpi(V, ADpi); });
}

// ---- Fonts ----

Integer zoFontSizeToHeight(Integer APointSize, Integer ADpi)
{
    // 9 points at 96 DPI give -(9 * 96 / 72) = -12.
    return -MulDiv(APointSize, ADpi, 72);
}

Integer zoFontHeightToEmHeight(TFont* AFont, Integer AHeight)
{
    if (AHeight == 0) {
        LOGFONTW LogFont;
        GetObject(AFont->GetHandle(), sizeof(LogFont), &LogFont);
        // The sign is dropped first, so lfHeight 16 and -16 both give -16, and no canvas is
        // needed.
        AHeight = -std::abs(LogFont.lfHeight);
    }
    return AHeight > 0 ? MeasureEmHeight(AFont, AHeight) : AHeight;
}

void zoSetFontHeight(TFont* AFont, Integer AHeight, Integer ADpi)
{
    if (ADpi >= 1 && ADpi != DesignDpi) {
        // Converted before scaling, so the result is an em height: a cell height measured as -16
        // becomes -24 at 144 DPI.
        if (AHeight >= 0) AHeight = zoFontHeightToEmHeight(AFont, AHeight);
        AHeight = MulDiv(AHeight, ADpi, DesignDpi);
    }
    AFont->SetHeight(AHeight);
}

void zoSetMeasureCanvasFunc(TZOLMeasureCanvasFunc AFunc)
{
    MeasureCanvas = AFunc;
}
