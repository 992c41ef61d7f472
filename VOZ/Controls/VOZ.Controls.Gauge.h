#pragma once

// The gauge: a level of 0..100 from "DisplayValue" shown as a bar of four kinds or as one frame of a
// sequence. The shown level follows the target by at most the reaction speeds per 30 ms step, which gives
// meters their inertia.

#include "VOZ.Controls.h"

class TZOLTimer;

RTL_ENUM(TVOZGaugeKind, gkHorizontal, gkHorizontalI, gkVertical, gkSequence);

class TVOZGauge final : public TVOZControl
{
    RTL_CLASS(TVOZGauge, TVOZControl)
public:
    static constexpr Cardinal StepInterval = 30;
    static constexpr double MaxSpeed = 100;
    static constexpr double MinSpeed = 0.1;

    explicit TVOZGauge(TComponent* AOwner);
    ~TVOZGauge() override;

    // The shown level; the setter sets the target, clamped to 0..100.
    [[nodiscard]] double Position() const noexcept { return FPosition; }
    void SetPosition(double AValue);
    [[nodiscard]] double Target() const noexcept { return FTarget; }
    [[nodiscard]] TZOLTimer* StepTimer() const noexcept { return FTimer; }
    // The filled and unfilled parts of the client rectangle at the shown level.
    void GetRects(TRect& AFilled, TRect& AUnfilled) const;

    // ---- Published ----
    [[nodiscard]] TZOLResourceColor* ColorProgress() const noexcept { return FColorProgress; }
    void SetColorProgress(TZOLResourceColor* AValue);
    [[nodiscard]] TVOZGaugeKind Kind() const noexcept { return FKind; }
    void SetKind(TVOZGaugeKind AValue);
    // Clamped to 0.1..100.
    [[nodiscard]] double ReactionSpeedLevelDown() const noexcept { return FReactionSpeedLevelDown; }
    void SetReactionSpeedLevelDown(double AValue);
    [[nodiscard]] double ReactionSpeedLevelUp() const noexcept { return FReactionSpeedLevelUp; }
    void SetReactionSpeedLevelUp(double AValue);
    [[nodiscard]] bool IsSpeedDownStored() const { return FReactionSpeedLevelDown != MaxSpeed; }
    [[nodiscard]] bool IsSpeedUpStored() const { return FReactionSpeedLevelUp != MaxSpeed; }

protected:
    void RegisterPins() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;

private:
    [[nodiscard]] double StepLimited(double AValue) const;
    void ShowValue(double AValue);
    void StepTimerFired(TObject*);

    TZOLResourceColor* FColorProgress;
    TVOZGaugeKind FKind = TVOZGaugeKind::gkHorizontal;
    double FPosition = 0;
    double FReactionSpeedLevelDown = MaxSpeed;
    double FReactionSpeedLevelUp = MaxSpeed;
    double FTarget = 0;
    TZOLTimer* FTimer;
};
