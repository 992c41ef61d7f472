/*
 * Moves a shown level towards a target and paints it as a bar or as one frame of a sequence.
 * SetPosition stores the clamped target and shows it at once if one step reaches it; otherwise it
 * starts the timer, whose ticks repeat limited steps until the target is met and then stop it.
 * Painting and GetRects read the shown level, not the target.
 */
#include "VOZ.Controls.Gauge.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Timers.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cmath>

RTL_PUBLISH(TVOZGauge)
{
    P.Property(u"Position", &TVOZGauge::Position, &TVOZGauge::SetPosition).Default(0.0);
    P.Property(u"Color", &TVOZControl::Color, &TVOZControl::SetColor);
    P.Property(u"ColorProgress", &TVOZGauge::ColorProgress, &TVOZGauge::SetColorProgress);
    P.Property(u"FlipHorizontally", &TVOZControl::FlipHorizontally, &TVOZControl::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZControl::FlipVertically, &TVOZControl::SetFlipVertically)
        .Default(false);
    P.Property(u"Kind", &TVOZGauge::Kind, &TVOZGauge::SetKind).Default(TVOZGaugeKind::gkHorizontal);
    P.Property(u"ReactionSpeedLevelDown", &TVOZGauge::ReactionSpeedLevelDown,
               &TVOZGauge::SetReactionSpeedLevelDown)
        .Stored(&TVOZGauge::IsSpeedDownStored);
    P.Property(u"ReactionSpeedLevelUp", &TVOZGauge::ReactionSpeedLevelUp, &TVOZGauge::SetReactionSpeedLevelUp)
        .Stored(&TVOZGauge::IsSpeedUpStored);
}

TVOZGauge::TVOZGauge(TComponent* AOwner)
    : TVOZControl(AOwner), FColorProgress(CreateResourceColor(this, claNone)),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZGauge::StepTimerFired), StepInterval))
{
    FColorProgress->InitializeDefaults({}, true);
    FTimer->SetHighResolution(true);
}

TVOZGauge::~TVOZGauge()
{
    delete FTimer;
    delete FColorProgress;
}

void TVOZGauge::RegisterPins()
{
    TVOZControl::RegisterPins();
    Bindings()->RegisterPropertyPin(u"DisplayValue", u"Position", 0);
}

// ---- Level ----

double TVOZGauge::StepLimited(double AValue) const
{
    // At level 50 with a down speed of 2 and an up speed of 10, a request of 0 gives 48, one of
    // 100 gives 60 and one of 55 passes unchanged.
    return std::min(std::max(AValue, FPosition - FReactionSpeedLevelDown), FPosition + FReactionSpeedLevelUp);
}

void TVOZGauge::SetPosition(double AValue)
{
    FTarget = std::clamp(AValue, 0.0, 100.0);
    // A timer still running from an earlier target is not stopped here; its next tick finds the
    // level on target and switches it off.
    if (const double Limited = StepLimited(FTarget); SameValue(Limited, FTarget))
        ShowValue(Limited);
    else if (!FTimer->Enabled())
        // Enabling a running timer would start its interval again: a steady stream of values would
        // keep it from ever stepping.
        FTimer->SetEnabled(true);
}

void TVOZGauge::ShowValue(double AValue)
{
    // The timer passes the raw target, so this is where its step is limited. A last step shorter
    // than the speed lands exactly on the target.
    AValue = StepLimited(AValue);
    if (AValue == FPosition) return;
    FPosition = AValue;
    Invalidate();
}

void TVOZGauge::StepTimerFired(TObject*)
{
    ShowValue(FTarget);
    if (SameValue(FPosition, FTarget)) FTimer->SetEnabled(false);
}

void TVOZGauge::SetReactionSpeedLevelDown(double AValue)
{
    FReactionSpeedLevelDown = std::clamp(AValue, MinSpeed, MaxSpeed);
}

void TVOZGauge::SetReactionSpeedLevelUp(double AValue)
{
    FReactionSpeedLevelUp = std::clamp(AValue, MinSpeed, MaxSpeed);
}

// ---- Appearance ----

void TVOZGauge::SetColorProgress(TZOLResourceColor* AValue)
{
    FColorProgress->Assign(AValue);
}

void TVOZGauge::SetKind(TVOZGaugeKind AValue)
{
    if (AValue == FKind) return;
    FKind = AValue;
    UpdateBoundsFromPlaceInfo();
    Invalidate();
}

void TVOZGauge::GetRects(TRect& AFilled, TRect& AUnfilled) const
{
    const Integer W = Width(), H = Height();
    switch (FKind) {
    case TVOZGaugeKind::gkHorizontalI: {
        // Grows from the right: a width of 200 at level 25 gives X = 150, so 150..200 is filled.
        const auto X = Integer(std::trunc(W * (100 - FPosition) / 100));
        AFilled = {X, 0, W, H};
        AUnfilled = {0, 0, X, H};
        break;
    }
    case TVOZGaugeKind::gkVertical: {
        const auto Y = Integer(std::trunc(H * (100 - FPosition) / 100));
        AFilled = {0, Y, W, H};
        AUnfilled = {0, 0, W, Y};
        break;
    }
    default: {
        // gkSequence also ends up here when Paint works in color mode, and is then drawn as a bar
        // growing from the left.
        const auto X = Integer(std::trunc(W * FPosition / 100));
        AFilled = {0, 0, X, H};
        AUnfilled = {X, 0, W, H};
    }
    }
}

void TVOZGauge::Paint(TVOZRenderBuffer* ARenderer)
{
    const TRect Client = GetClientRect();
    TZOLSkinImageSetItem* Image = Skin()->Image();
    const bool ColorMode =
        !Image || Image->IsEmpty() || (Skin()->FrameCount() == 1 && Skin()->GetMaskFrameIndex() == 0);
    if (ColorMode) {
        TRect Filled, Unfilled;
        GetRects(Filled, Unfilled);
        if (!Filled.IsEmpty()) ARenderer->FillRectangle(Filled, FColorProgress->GetValue());
        if (const TAlphaColor Fill = Color()->GetValue(); Fill != claNone && Fill != claDefault)
            ARenderer->FillRectangleClipped(Client, Fill, Unfilled);
        return;
    }
    if (FKind == TVOZGaugeKind::gkSequence) {
        // With 11 frames, level 55 gives 5.5 and so frame 5; the last frame appears only at level
        // 100.
        const auto Frame = Integer(std::trunc((Skin()->FrameCount() - 1) * FPosition / 100));
        ARenderer->DrawTexture(Client, Skin(), Frame, 255);
        return;
    }
    TRect Filled, Unfilled;
    GetRects(Filled, Unfilled);
    ARenderer->DrawTexture(Client, Skin(), 0, 255);
    // Frame 1 is cut to the filled part, not squeezed into it, so it lines up with frame 0 below.
    ARenderer->DrawTextureClipped(Client, Skin(), 1, Filled);
}
