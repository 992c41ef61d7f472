#include "UI.Painting.h"

#include "UI.Monitors.h"
#include "UI.WindowBackend.h"

#include "Graphics.DC.h"

#include <map>
#include <vector>

namespace {

// The screen's pixels as they were when the context was made, kept until it is given back.
std::map<HDC, std::vector<uint32_t>>& ScreenDCs()
{
    static std::map<HDC, std::vector<uint32_t>> Map;
    return Map;
}

TRect VirtualScreen()
{
    TRect Area;
    for (const TMonitor& M : WindowBackend().Monitors())
        Area = Area.IsEmpty() ? M.Bounds : TRect::Union(Area, M.Bounds);
    return Area;
}

} // namespace

HWND GetDesktopWindow()
{
    // Below the window table's first handle.
    return reinterpret_cast<HWND>(NativeUInt(0x10));
}

namespace UIDetail {

HDC MakeScreenDC()
{
    PresentAll();
    const TRect Area = VirtualScreen();
    if (Area.IsEmpty()) return nullptr;
    std::vector<uint32_t> Pixels;
    if (!CaptureScreenRect(Area, Pixels)) return nullptr;
    const HDC DC = CreateBufferDC(Pixels.data(), Area.Width(), Area.Height(), Area.Width() * 4,
                                  {-Area.Left, -Area.Top}, nullptr, true);
    if (DC) ScreenDCs()[DC] = std::move(Pixels);
    return DC;
}

bool FreeScreenDC(HDC ADC)
{
    const auto It = ScreenDCs().find(ADC);
    if (It == ScreenDCs().end()) return false;
    DeleteDC(ADC);
    ScreenDCs().erase(It);
    return true;
}

} // namespace UIDetail
