#pragma once

// The progress bar: a textured background and a fill whose length follows Progress between Min and Max,
// and a waiting mode in which a block of 30 % of the width runs across the bar, wrapping around its
// ends, while the amount of work cannot be told. GUI thread only.

#include "ZOL.UI.Controls.Base.h"

// One texture of three frames: 0 the background, 1 the fill, 2 the background while disabled.
class TZOLStyleProgress : public TZOLStyle
{
    RTL_CLASS(TZOLStyleProgress, TZOLStyle)
public:
    explicit TZOLStyleProgress(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceTexture* Texture() const { return GetTexture(0); }
    void DrawBackground(TCanvas* Canvas, const TRect& R, bool Enabled);
    void DrawProgress(TCanvas* Canvas, const TRect& R);

protected:
    void InitializeResources() override;
};

// Where the fill goes: each bar widened by the texture's content offsets on its inner sides, and the part
// of it that shows (the rest lies under the background).
struct TZOLProgressBarRects
{
    TRect Bar1, Clip1;
    // The part of the waiting block that re-enters at the other end.
    TRect Bar2, Clip2;
};

class TZOLProgressBar : public TZOLGraphicControl
{
    RTL_CLASS(TZOLProgressBar, TZOLGraphicControl)
public:
    static constexpr Integer MaxIndex = 0;
    static constexpr Integer MinIndex = 1;
    static constexpr Integer ProgressIndex = 2;

    explicit TZOLProgressBar(TComponent* AOwner);
    ~TZOLProgressBar() override;

    // Index: MaxIndex, MinIndex or ProgressIndex. Max pulls Min down to it and Min pushes Max up; a
    // positive Progress ends the waiting mode. A value set while the bar is disabled is kept and shows
    // once it is enabled. The bar repaints only for a change above the rounding noise of single floats.
    [[nodiscard]] float GetValue(Integer Index) const;
    void SetValue(Integer Index, float Value);
    [[nodiscard]] bool IsValueStored(Integer Index) const;
    [[nodiscard]] float Max() const { return FMax; }
    void SetMax(float Value) { SetValue(MaxIndex, Value); }
    [[nodiscard]] float Min() const { return FMin; }
    void SetMin(float Value) { SetValue(MinIndex, Value); }
    [[nodiscard]] float Progress() const { return FProgress; }
    void SetProgress(float Value) { SetValue(ProgressIndex, Value); }
    // Max - Min; 100 while both are 0, so that a bar left at its defaults counts in percent.
    [[nodiscard]] float GetRange() const;

    [[nodiscard]] TZOLStyleProgress* Style() const { return FStyle; }
    void SetStyle(TZOLStyleProgress* Value) { FStyle->Assign(Value); }
    [[nodiscard]] bool WaitingMode() const { return FWaitingMode; }
    // Runs the block every 30 ms (5 pixels a step) and repaints at once.
    void SetWaitingMode(bool Value);
    // The centre of the running block, in pixels from the left edge.
    [[nodiscard]] Integer WaitingPosition() const { return FWaitingPosition; }
    [[nodiscard]] TZOLTimer* Timer() const { return FTimer; }

    [[nodiscard]] TZOLProgressBarRects CalculateRects(const TRect& R) const;

protected:
    // 16 pixels high at the current DPI.
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void SetTargetDPI(Integer Value) override;
    // Opaque unless the texture has alpha.
    void UpdateTransparency() override;
    void Paint() override;

private:
    void TimerTick(TObject* Sender);

    Integer FWaitingPosition = 0;
    float FMax = 0;
    float FMin = 0;
    float FProgress = 0;
    TZOLStyleProgress* FStyle;
    TZOLTimer* FTimer;
    bool FWaitingMode = false;
};
