#pragma once

// Controls on the null display: clicks of their own, single pixels, the extreme pixel of an area,
// pictures for a look, and the built-in look switched between the light and the dark set.

#include "ZOL.UI.Styles.h"

#include "TestLoop.h"
#include "TestPng.h"

#include "UI.Controls.h"
#include "UI.NullBackend.h"
#include "UI.Timers.h"

#include <algorithm>
#include <string>
#include <vector>

// A left click at P (client coordinates) a second after the last, so that it is no double click.
inline void ClickOnce(TNullBackend* ANull, TControl* AControl, TPoint P)
{
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    ANull->Click(TMouseButton::mbLeft, AControl->ClientToScreen(P));
    PumpMessages();
}

// The screen pixel at P of the control's client area, as 0xRRGGBB.
inline uint32_t PixelAt(TNullBackend* ANull, TControl* AControl, TPoint P)
{
    const TPoint S = AControl->ClientToScreen(P);
    return ANull->Compose(Bounds(S.X, S.Y, 1, 1))[0] & 0xFFFFFF;
}

inline uint32_t Brightness(uint32_t APixel)
{
    return (APixel >> 16 & 0xFF) + (APixel >> 8 & 0xFF) + (APixel & 0xFF);
}

// The darkest pixel of R (client coordinates), or the brightest one with ABrightest, as 0xRRGGBB.
inline uint32_t ExtremeInside(TNullBackend* ANull, TControl* AControl, const TRect& R, bool ABrightest)
{
    const TPoint S = AControl->ClientToScreen(R.TopLeft());
    std::vector<uint32_t> Pixels = ANull->Compose(Bounds(S.X, S.Y, R.Width(), R.Height()));
    for (uint32_t& P : Pixels)
        P &= 0xFFFFFF;
    const auto Less = [](uint32_t A, uint32_t B) { return Brightness(A) < Brightness(B); };
    return ABrightest ? *std::max_element(Pixels.begin(), Pixels.end(), Less)
                      : *std::min_element(Pixels.begin(), Pixels.end(), Less);
}

// A platform colour (0x00BBGGRR) as a screen pixel (0xRRGGBB).
inline uint32_t ColorToRgbPixel(TColor AColor)
{
    const uint32_t C = uint32_t(AColor);
    return (C & 0xFF) << 16 | (C & 0xFF00) | (C >> 16 & 0xFF);
}

// The control's screen area as a PNG (see WritePng).
inline void WriteControlPng(const std::string& AName, TNullBackend* ANull, TControl* AControl)
{
    const TPoint S = AControl->ClientToScreen({0, 0});
    const TRect R = AControl->ClientRect();
    WritePng(AName, ANull->Compose(Bounds(S.X, S.Y, R.Width(), R.Height())), R.Width(), R.Height());
}

// The root collection holds the dark set while this lives, the light one again afterwards.
class TDefaultLook
{
public:
    explicit TDefaultLook(bool ADark) { Load(ADark); }
    ~TDefaultLook() { Load(false); }
    TDefaultLook(const TDefaultLook&) = delete;
    TDefaultLook& operator=(const TDefaultLook&) = delete;

private:
    static void Load(bool ADark)
    {
        TZOLRootResourceCollectionImpl* Root = TZOLRootResourceCollection::GetInstance();
        if (Root->DarkMode() != ADark) Root->ApplicationChanged(1, ADark, TZOLColorSchema::Default());
    }
};
