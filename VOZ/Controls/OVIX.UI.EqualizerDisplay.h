#pragma once

// The equalizer display's painter: the 20 bands as a smooth curve (tension 0.3) with optional areas
// filled above and below it and the pre-amplifier line, and dragging a band with the mouse while a hint
// shows its frequency and gain. It holds no values: it reads and writes them through its data provider,
// which outlives it (the control that owns the painter). GUI thread only.

#include "ZOL.Classes.h"
#include "ZOL.UI.Resources.h"

#include "UI.Controls.h"

class TCanvas;
class TZOLHintWindow;

// Band and pre-amplifier values 0..1, 1 at the top of the scale (+15 dB).
struct IQUDEqualizerDisplayDataProvider : public IInterface
{
    RTL_INTERFACE(IQUDEqualizerDisplayDataProvider, IInterface, "{5E61B0C4-2D7F-4A93-8C15-E47A9D3F6B28}")
    [[nodiscard]] virtual float GetBandValue(Integer AIndex) = 0;
    virtual void SetBandValue(Integer AIndex, float AValue) = 0;
    [[nodiscard]] virtual TPoint ClientToScreen(const TPoint& APoint) = 0;
    [[nodiscard]] virtual float GetPreampValue() = 0;
};

class TOVIXEqualizerDisplaySubClass : public TImplements<TZOLUnknownPersistent, IZOLResourceChangeListener>
{
    RTL_CLASS(TOVIXEqualizerDisplaySubClass, TZOLUnknownPersistent)
public:
    static constexpr Integer BandCount = 20;
    static constexpr float Tension = 0.3f;

    explicit TOVIXEqualizerDisplaySubClass(IQUDEqualizerDisplayDataProvider* AProvider);
    ~TOVIXEqualizerDisplaySubClass() override;

    // Its own interfaces, else the provider's.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;
    // A change of one of its colours reaches the provider's listener.
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;

    [[nodiscard]] const TRect& Bounds() const noexcept { return FBounds; }
    void SetBounds(const TRect& R);
    [[nodiscard]] Integer Margin() const noexcept { return FMargin; }
    // Bounds' height less both margins and one pixel.
    [[nodiscard]] Integer UsableHeight() const { return FBounds.Height() - 2 * FMargin - 1; }
    [[nodiscard]] TPoint CurvePoint(Integer ABand);
    // The band under X, 0..19.
    [[nodiscard]] Integer BandAt(Integer X) const;
    [[nodiscard]] static bool IsColorSet(TAlphaColor AColor)
    {
        return AColor != claNone && AColor != claDefault;
    }

    void Draw(TCanvas* ACanvas);
    // Answers whether tracking started: a single press of the left button.
    bool MouseDown(TMouseButton AButton, TShiftState AShift);
    void MouseMove(TShiftState AShift, Integer X, Integer Y);
    void MouseUp();
    [[nodiscard]] bool Tracking() const noexcept { return FTracking; }
    [[nodiscard]] TZOLHintWindow* HintWindow() const noexcept { return FHintWindow; }

    [[nodiscard]] TZOLResourceColor* ColorCurve() const noexcept { return FColorCurve; }
    [[nodiscard]] TZOLResourceColor* ColorCurveArea1() const noexcept { return FColorCurveArea1; }
    [[nodiscard]] TZOLResourceColor* ColorCurveArea2() const noexcept { return FColorCurveArea2; }
    [[nodiscard]] TZOLResourceColor* ColorPreamp() const noexcept { return FColorPreamp; }

protected:
    [[nodiscard]] virtual TZOLHintWindow* CreateHintWindow();

private:
    void FreeHintWindow();

    // First: the colours ask for it while they are made.
    IQUDEqualizerDisplayDataProvider* FProvider;
    TRect FBounds;
    TZOLResourceColor* FColorCurve;
    TZOLResourceColor* FColorCurveArea1;
    TZOLResourceColor* FColorCurveArea2;
    TZOLResourceColor* FColorPreamp;
    bool FTracking = false;
    TZOLHintWindow* FHintWindow = nullptr;
    Integer FMargin = 0;
};
