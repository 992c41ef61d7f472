/*
 * Turns the screen around the pointer into an enlarged picture held in FBuffer. A timer tick in
 * WndProc calls OnUpdate and invalidates; Paint then lets UpdateBuffer fill the buffer and copies
 * it to the canvas. RecreateBuffer keeps the buffer and the source size in step, so it has to run
 * after each change of zoom, bounds or DPI. UpdateBuffer works in layers, and the centre colour
 * has to be read after the grid and before the crosshair.
 */
#include "ZOL.UI.Controls.MagnifierGlass.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"

#include "UI.Input.h"
#include "UI.Monitors.h"
#include "UI.Timers.h"

#include "RTL.Properties.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TZOLStyleMagnifierGlass);
RTL_PUBLISH(TZOLMagnifierGlass)
{
    using C = TZOLMagnifierGlass;
    P.Property(u"ShowGridLines", &C::ShowGridLines, &C::SetShowGridLines).Default(true);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"Zoom", &C::Zoom, &C::SetZoom).Default(2);
    P.Property(u"OnUpdate", &C::GetOnUpdate, &C::SetOnUpdate);
}

namespace {

constexpr UINT_PTR UpdateTimer = 1;
constexpr UINT UpdatePeriod = 33;

// Halves to even, as the rounding of the current floating-point mode does.
Integer RoundHalfEven(double AValue)
{
    // 2.5 gives 2 and 3.5 gives 4 in the default mode.
    return Integer(std::nearbyint(AValue));
}

TZOLPixel32 PixelOf(TColor AColor)
{
    const auto C = uint32_t(AColor);
    // A TColor holds red in its lowest byte while the pixel starts with blue, so the bytes swap:
    // 0x0000FF becomes {0, 0, 255, 255}.
    return {Byte(C >> 16 & 0xFF), Byte(C >> 8 & 0xFF), Byte(C & 0xFF), 255};
}

// The colour opposite in hue (on a 0-255 scale), fully saturated at half lightness.
TZOLPixel32 ContrastOf(TColor AColor)
{
    const auto C = uint32_t(AColor);
    const double R = (C & 0xFF) / 255.0, G = (C >> 8 & 0xFF) / 255.0, B = (C >> 16 & 0xFF) / 255.0;
    const double Max = std::max({R, G, B}), Min = std::min({R, G, B}), Delta = Max - Min;
    double Hue = 0;
    // Black, white and greys have no hue and keep 0, as pure red does. The opposite is then 128,
    // which gives blue 255, green 252, red 0: close to cyan.
    if (Delta > 0) {
        if (Max == R)
            Hue = std::fmod((G - B) / Delta + 6, 6);
        else if (Max == G)
            Hue = (B - R) / Delta + 2;
        else
            Hue = (R - G) / Delta + 4;
        Hue /= 6;
    }
    const Integer Opposite = (RoundHalfEven(Hue * 255) + 128) % 256;
    // Saturation 1 and lightness 0.5: the pure colour of the hue.
    const double H = Opposite / 255.0 * 6;
    // For K the channel is full at 0, falls to nothing at 1, stays there up to 3 and is full again
    // from 4 on.
    const auto Channel = [&](double AOffset) {
        const double K = std::fmod(H + AOffset, 6);
        return Byte(RoundHalfEven(255 * (1 - std::clamp(std::min(K, 4 - K), 0.0, 1.0))));
    };
    return {Channel(1), Channel(3), Channel(5), 255};
}

} // namespace

// ---- Style ----

void TZOLStyleMagnifierGlass::InitializeResources()
{
    inherited::InitializeResources();
    // The index has to match the one ColorGridLine reads.
    GetColor(4)->InitializeDefaults(u"Common.Colors.Text", true);
}

// ---- Control ----

TZOLMagnifierGlass::TZOLMagnifierGlass(TComponent* AOwner) : TZOLContainer(AOwner), FBuffer(TZOLDib::Create())
{
    SetDoubleBuffered(true);
    RecreateBuffer();
}

TZOLMagnifierGlass::~TZOLMagnifierGlass()
{
    delete FBuffer;
}

TZOLStyleBackground* TZOLMagnifierGlass::CreateStyle()
{
    // Style() casts to this class without a check, so the factory must create it.
    return TZOLStyleMagnifierGlass::Create(this);
}

void TZOLMagnifierGlass::SetShowGridLines(bool Value)
{
    if (FShowGridLines == Value) return;
    FShowGridLines = Value;
    Invalidate();
}

void TZOLMagnifierGlass::SetZoom(Integer Value)
{
    // Clamped before the comparison: at zoom 50 a request for 80 is no change and rebuilds
    // nothing.
    Value = std::clamp(Value, 2, 50);
    if (FZoom == Value) return;
    FZoom = Value;
    RecreateBuffer();
    Invalidate();
}

Integer TZOLMagnifierGlass::ZoomFactor() const
{
    return zoScaleByDpi(FZoom, CurrentPPI());
}

void TZOLMagnifierGlass::RecreateBuffer()
{
    // The buffer holds whole cells only. With F 4 a width of 103 gives a buffer of 100 and a
    // source of 26 pixels; the drawing loop cuts off the 26th.
    const Integer F = ZoomFactor();
    FSourceWidth = RoundHalfEven(double(Width()) / F);
    FSourceHeight = RoundHalfEven(double(Height()) / F);
    TZOLDib* Old = std::exchange(FBuffer, TZOLDib::Create(Width() - Width() % F, Height() - Height() % F));
    delete Old;
}

void TZOLMagnifierGlass::BoundsChanged()
{
    inherited::BoundsChanged();
    RecreateBuffer();
}

void TZOLMagnifierGlass::SetTargetDPI(Integer Value)
{
    inherited::SetTargetDPI(Value);
    RecreateBuffer();
}

void TZOLMagnifierGlass::CreateWnd()
{
    inherited::CreateWnd();
    // The timer belongs to the window handle, so each new window needs its own. Without a callback
    // the ticks arrive in WndProc.
    SetTimer(Handle(), UpdateTimer, UpdatePeriod, nullptr);
}

void TZOLMagnifierGlass::DestroyWnd()
{
    // Has to come before the inherited call, while the handle still exists.
    if (HandleAllocated()) KillTimer(Handle(), UpdateTimer);
    inherited::DestroyWnd();
}

void TZOLMagnifierGlass::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER && Message.WParam == UpdateTimer) {
        // A handler sees the colour of the previous picture, since the new one is built when
        // painting.
        if (OnUpdate) OnUpdate(this);
        Invalidate();
        return;
    }
    inherited::WndProc(Message);
}

void TZOLMagnifierGlass::Paint()
{
    TPoint P;
    if (!GetCursorPos(P)) P = Point(-1, -1);
    UpdateBuffer(P);
    FBuffer->DrawCopy(Canvas(), Point(0, 0));
}

void TZOLMagnifierGlass::FillRect(const TRect& R, TZOLPixel32 AColor)
{
    // The crosshair and the grid reach past the buffer, so R is clipped here. R has to overlap the
    // buffer's columns, because std::fill needs Left not above Right.
    const Integer Left = std::max(R.Left, 0), Top = std::max(R.Top, 0);
    const Integer Right = std::min(R.Right, FBuffer->Width()), Bottom = std::min(R.Bottom, FBuffer->Height());
    for (Integer Y = Top; Y < Bottom; ++Y)
        std::fill(FBuffer->Colors() + Y * FBuffer->Width() + Left, FBuffer->Colors() + Y * FBuffer->Width() + Right,
                  AColor);
}

void TZOLMagnifierGlass::UpdateBuffer(TPoint P)
{
    const Integer W = FBuffer->Width(), H = FBuffer->Height();
    // A control smaller than one cell has an empty buffer; the last colour then stays.
    if (W <= 0 || H <= 0) return;
    const Integer F = ZoomFactor();
    TZOLPixel32* Pixels = FBuffer->Colors();
    // 1. The screen around the pointer, each source pixel an F x F cell.
    if (ComponentState().Contains(TComponentStateItem::csDesigning)) {
        // The designer shows the plain background and captures nothing.
        FillRect(FBuffer->GetClientRect(), PixelOf(Style()->ColorContent1()->GetAsColor()));
    } else {
        // Black remains when the capture fails.
        FillRect(FBuffer->GetClientRect(), {0, 0, 0, 255});
        // With a width of 200 and F 4 the source is 50 wide and starts at P.X - 24. The pointer's
        // pixel fills columns 96 to 99, and CX below is 98.
        const TRect Source = Bounds(P.X - FSourceWidth / 2 + 1, P.Y - FSourceHeight / 2 + 1, FSourceWidth, FSourceHeight);
        if (CaptureScreenRect(Source, FCapture))
            for (Integer Y = 0; Y < H && Y / F < FSourceHeight; ++Y) {
                const uint32_t* Row = FCapture.data() + size_t(Y / F) * FSourceWidth;
                TZOLPixel32* Out = Pixels + Y * W;
                for (Integer X = 0; X < W && X / F < FSourceWidth; ++X) {
                    const uint32_t C = Row[X / F];
                    // The capture has blue in the lowest byte, unlike a TColor, so PixelOf does
                    // not fit here.
                    Out[X] = {Byte(C & 0xFF), Byte(C >> 8 & 0xFF), Byte(C >> 16 & 0xFF), 255};
                }
            }
    }
    // 2. Grid lines between the cells; every tenth one thicker from F 5 on.
    if (FZoom >= 3 && FShowGridLines) {
        const TZOLPixel32 Line = PixelOf(Style()->ColorGridLine()->GetAsColor());
        // Every tenth line is 2 * K + 1 pixels thick: 1 below F 5, 3 from 5 on, 5 from 20 on.
        const Integer K = (F >= 20 ? 1 : 0) + (F >= 5 ? 1 : 0);
        for (Integer I = 0; I < RoundHalfEven(double(W) / F); ++I) {
            const Integer D = I % 10 == 0 ? K : 0;
            FillRect(Rect(I * F - D, 0, I * F + D + 1, Height()), Line);
        }
        for (Integer I = 0; I < RoundHalfEven(double(H) / F); ++I) {
            const Integer D = I % 10 == 0 ? K : 0;
            FillRect(Rect(0, I * F - D, Width(), I * F + D + 1), Line);
        }
    }
    // 3. The centre cell's colour, half a cell away from any line.
    const Integer CX = RoundHalfEven(double(W) / (2 * F)) * F - F / 2;
    const Integer CY = RoundHalfEven(double(H) / (2 * F)) * F - F / 2;
    // A buffer one cell wide gives CX = -F / 2, so it gets no crosshair and the colour is left
    // alone.
    if (CX < 0 || CY < 0 || CX >= W || CY >= H) return;
    const TZOLPixel32 Centre = Pixels[CY * W + CX];
    FColorAtCursor = TColor(Centre.R | Centre.G << 8 | Centre.B << 16);
    // 4. The crosshair in the contrast colour.
    const Integer D = zoScaleByDpi(6, CurrentPPI());
    const TZOLPixel32 Pen = ContrastOf(FColorAtCursor);
    FillRect(Rect(CX - D + 1, CY, CX + D, CY + 1), Pen);
    FillRect(Rect(CX, CY - D + 1, CX + 1, CY + D), Pen);
}
