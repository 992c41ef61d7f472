/*
 * Draws twenty band values as a smooth curve inside a rectangle and turns mouse drags into new
 * band values. SetBounds comes first, because painting and hit testing both work from the stored
 * rectangle and margin. Draw asks the provider for each value through CurvePoint, while MouseMove
 * runs the same mapping backwards and hands the result to the provider. A drag and its hint window
 * last from MouseDown to MouseUp.
 */
#include "OVIX.UI.EqualizerDisplay.h"

#include "VOZ.Controls.EqualizerValues.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.HintWindow.h"

#include "Graphics.Canvas.h"

#include "RTL.Math.h"

#include <algorithm>
#include <array>
#include <utility>

RTL_DEFINE_CLASS(TOVIXEqualizerDisplaySubClass);

namespace {

// Each colour gets the painter as its owner, yet the painter's destructor still deletes it. An
// area whose value is claDefault counts as unset, so Draw does not fill it.
TZOLResourceColor* NewColor(TPersistent* AOwner, TAlphaColor ADefault)
{
    TZOLResourceColor* Result = TZOLResourceColor::Create(AOwner);
    Result->InitializeDefaults(UnicodeString(), ADefault);
    return Result;
}

} // namespace

TOVIXEqualizerDisplaySubClass::TOVIXEqualizerDisplaySubClass(IQUDEqualizerDisplayDataProvider* AProvider)
    : FProvider(AProvider), FColorCurve(NewColor(this, TAlphaColor(0xFF000000))),
      FColorCurveArea1(NewColor(this, claDefault)), FColorCurveArea2(NewColor(this, claDefault)),
      FColorPreamp(NewColor(this, TAlphaColor(0xFF000000)))
{}

TOVIXEqualizerDisplaySubClass::~TOVIXEqualizerDisplaySubClass()
{
    FreeHintWindow();
    delete FColorPreamp;
    delete FColorCurveArea2;
    delete FColorCurveArea1;
    delete FColorCurve;
}

HRESULT TOVIXEqualizerDisplaySubClass::QueryInterface(const TGUID& AIID, void** Obj)
{
    const HRESULT Result = TImplements::QueryInterface(AIID, Obj);
    if (Result == E_NOINTERFACE && FProvider) return FProvider->QueryInterface(AIID, Obj);
    return Result;
}

void TOVIXEqualizerDisplaySubClass::ResourceChanged(TObject* ASender, TZOLResource* AResource)
{
    if (TInterfacePtr<IZOLResourceChangeListener> Listener; FProvider && Supports(FProvider, Listener))
        Listener->ResourceChanged(ASender, AResource);
}

TZOLHintWindow* TOVIXEqualizerDisplaySubClass::CreateHintWindow()
{
    return TZOLHintWindow::Create(nullptr);
}

void TOVIXEqualizerDisplaySubClass::FreeHintWindow()
{
    delete std::exchange(FHintWindow, nullptr);
}

// ---- Geometry ----

void TOVIXEqualizerDisplaySubClass::SetBounds(const TRect& R)
{
    FBounds = R;
    // For a height of 100 the margin is 8 and the usable height 100 - 16 - 1 = 83.
    FMargin = Integer(Trunc(R.Height() * 0.08));
}

TPoint TOVIXEqualizerDisplaySubClass::CurvePoint(Integer ABand)
{
    // The step is added up band by band in single precision, as the curve's x positions always were.
    const float Step = float(FBounds.Width()) / float(BandCount - 1);
    float X = float(FBounds.Left);
    for (Integer I = 0; I < ABand; ++I)
        X += Step;
    const float Value = FProvider ? FProvider->GetBandValue(ABand) : 0;
    // Value 1 lands on the upper margin and 0 at the bottom: with height 100, 8 and 8 + 83 = 91
    // pixels below the top. Without a provider the bands count as 0, a flat line at the bottom.
    return {Integer(Trunc(X)), FBounds.Top + FMargin + Integer(Trunc(UsableHeight() * (1 - double(Value))))};
}

Integer TOVIXEqualizerDisplaySubClass::BandAt(Integer X) const
{
    if (FBounds.Width() <= 0) return 0;
    // MulDiv rounds to the nearest band: with width 190 the bands lie 10 pixels apart, and 97
    // pixels in gives 19 * 97 / 190 = 9.7, so band 10. The clamp catches a drag that leaves the
    // bounds sideways.
    return std::clamp(MulDiv(BandCount - 1, X - FBounds.Left, FBounds.Width()), 0, BandCount - 1);
}

// ---- Painting ----

void TOVIXEqualizerDisplaySubClass::Draw(TCanvas* ACanvas)
{
    HRGN Saved = nullptr;
    if (!zoBeginClippedDraw(ACanvas, FBounds, Saved)) return;
    // Curve points 0..19 sit at 2..21; the ends lead out of the bounds so that only the curve shows.
    std::array<TPoint, BandCount + 4> Points;
    for (Integer I = 0; I < BandCount; ++I)
        Points[size_t(I + 2)] = CurvePoint(I);
    Points[1] = {FBounds.Left - 3, Points[2].Y};
    Points[BandCount + 2] = {FBounds.Right + 3, Points[BandCount + 1].Y};
    const TAlphaColor Area1 = FColorCurveArea1->GetValue();
    const TAlphaColor Area2 = FColorCurveArea2->GetValue();
    const TAlphaColor Curve = FColorCurve->GetValue();
    const TAlphaColor Preamp = FColorPreamp->GetValue();
    TZOL2DRender* Render = Default2DRender();
    Render->BeginPaint(ACanvas);
    try {
        Render->SetGeometrySmoothing(TZOLBoolean::True);
        if (IsColorSet(Area1) || IsColorSet(Area2)) {
            // Corners above the bounds close the shape over the curve for Area1; the same two
            // slots then take corners below it for Area2. They lie outside the clipped bounds, so
            // the closing edges do not show.
            Points[0] = {FBounds.Left - 30, FBounds.Top - 3};
            Points[BandCount + 3] = {FBounds.Right + 30, FBounds.Top - 3};
            if (IsColorSet(Area1)) Render->FillCurve(Area1, Points, Tension);
            Points[0] = {FBounds.Left - 30, FBounds.Bottom + 3};
            Points[BandCount + 3] = {FBounds.Right + 30, FBounds.Bottom + 3};
            if (IsColorSet(Area2)) Render->FillCurve(Area2, Points, Tension);
            if (IsColorSet(Curve)) Render->DrawCurve(Curve, Points, Tension, 1.0f);
        } else if (IsColorSet(Curve)) {
            Render->DrawCurve(Curve, std::span(Points).subspan(2, BandCount), Tension, 1.0f);
        }
        if (IsColorSet(Preamp)) {
            const float Value = FProvider ? FProvider->GetPreampValue() : 0;
            const Integer Y = FBounds.Top + FMargin + Integer(Round(UsableHeight() * double(Value)));
            Render->DrawLine(float(FBounds.Left), float(Y), float(FBounds.Right), float(Y), Preamp, 1.0f,
                             TZOL2DRenderStrokeStyle::ssSolid);
        }
    } catch (...) {
        // Painting and clipping are ended here too, so that an exception does not leave the canvas
        // clipped.
        Render->EndPaint();
        zoEndClippedDraw(ACanvas, Saved);
        throw;
    }
    Render->EndPaint();
    zoEndClippedDraw(ACanvas, Saved);
}

// ---- Mouse ----

bool TOVIXEqualizerDisplaySubClass::MouseDown(TMouseButton AButton, TShiftState AShift)
{
    if (AButton != TMouseButton::mbLeft || AShift.Contains(TShiftStateItem::ssDouble)) {
        FTracking = false;
        return false;
    }
    FTracking = true;
    if (!FHintWindow) FHintWindow = CreateHintWindow();
    return true;
}

void TOVIXEqualizerDisplaySubClass::MouseMove(TShiftState, Integer X, Integer Y)
{
    if (!FTracking || !FProvider) return;
    const Integer H = UsableHeight();
    // A height this small would divide by zero below, or give clamp an upper limit under its lower
    // one.
    if (H <= 0) return;
    const Integer Band = BandAt(X);
    const Integer Offset = std::clamp(Y - FBounds.Top, FMargin, FMargin + H);
    // The inverse of CurvePoint: with Top 0 and height 100, Y 8 gives 1, Y 91 gives 0 and Y 50
    // gives 1 - 42 / 83, about 0.49.
    const float Value = float(1 - double(Offset - FMargin) / H);
    if (Value == FProvider->GetBandValue(Band)) return;
    if (FHintWindow) {
        const TPoint TopLeft = FProvider->ClientToScreen(FBounds.TopLeft());
        // The gain in decibels: 0 becomes -15, 0.5 becomes 0 and 1 becomes +15.
        FHintWindow->ShowHintAt(EqualizerValueText(Value * 30 - 15, Band), TopLeft, 0);
    }
    FProvider->SetBandValue(Band, Value);
}

void TOVIXEqualizerDisplaySubClass::MouseUp()
{
    FreeHintWindow();
    FTracking = false;
}
