#include "ZOL.Utils.DPIAware.h"

#include "RTL.Classes.h"
#include "UI.Monitors.h"
#include "UI.Windows.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.Math.h"

#include <cstdlib>

namespace {

constexpr Integer DesignDpi = 96;

TZOLControlDpiFunc ControlDpi = nullptr;
TZOLFontHeightAccess FontAccess;

const TZOLFontHeightAccess& CheckedFontAccess()
{
    if (!FontAccess.LogFontHeight || !FontAccess.MeasureEmHeight || !FontAccess.SetHeight)
        throw EInvalidOperation(u"zoSetFontHeight: no text platform installed");
    return FontAccess;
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
    return ADpi == DesignDpi ? AValue : MulDiv(AValue, ADpi, DesignDpi);
}

Integer zoUnscaleByDpi(Integer AValue, Integer ADpi)
{
    return ADpi == DesignDpi ? AValue : MulDiv(AValue, DesignDpi, ADpi);
}

TRect zoScaleRectByDpi(const TRect& R, Integer ADpi)
{
    return {zoScaleByDpi(R.Left, ADpi), zoScaleByDpi(R.Top, ADpi), zoScaleByDpi(R.Right, ADpi),
            zoScaleByDpi(R.Bottom, ADpi)};
}

TSize zoScaleSizeByDpi(const TSize& ASize, Integer ADpi)
{
    return {zoScaleByDpi(ASize.cx, ADpi), zoScaleByDpi(ASize.cy, ADpi)};
}

TPoint zoScalePointByDpi(const TPoint& APoint, Integer ADpi)
{
    return {zoScaleByDpi(APoint.X, ADpi), zoScaleByDpi(APoint.Y, ADpi)};
}

TRect zoUnscaleRectByDpi(const TRect& R, Integer ADpi)
{
    return {zoUnscaleByDpi(R.Left, ADpi), zoUnscaleByDpi(R.Top, ADpi), zoUnscaleByDpi(R.Right, ADpi),
            zoUnscaleByDpi(R.Bottom, ADpi)};
}

TSize zoUnscaleSizeByDpi(const TSize& ASize, Integer ADpi)
{
    return {zoUnscaleByDpi(ASize.cx, ADpi), zoUnscaleByDpi(ASize.cy, ADpi)};
}

TPoint zoUnscalePointByDpi(const TPoint& APoint, Integer ADpi)
{
    return {zoUnscaleByDpi(APoint.X, ADpi), zoUnscaleByDpi(APoint.Y, ADpi)};
}

// ---- Fonts ----

Integer zoFontSizeToHeight(Integer APointSize, Integer ADpi)
{
    return -MulDiv(APointSize, ADpi, 72);
}

Integer zoFontHeightToEmHeight(TFont* AFont, Integer AHeight)
{
    const TZOLFontHeightAccess& Access = CheckedFontAccess();
    if (AHeight == 0) AHeight = -std::abs(Access.LogFontHeight(AFont));
    if (AHeight > 0) return Access.MeasureEmHeight(AFont, AHeight);
    return AHeight;
}

void zoSetFontHeight(TFont* AFont, Integer AHeight, Integer ADpi)
{
    const TZOLFontHeightAccess& Access = CheckedFontAccess();
    if (ADpi >= 1 && ADpi != DesignDpi) {
        if (AHeight >= 0) AHeight = zoFontHeightToEmHeight(AFont, AHeight);
        AHeight = MulDiv(AHeight, ADpi, DesignDpi);
    }
    Access.SetHeight(AFont, AHeight);
}

void zoSetFontHeightAccess(const TZOLFontHeightAccess& AAccess)
{
    FontAccess = AAccess;
}
