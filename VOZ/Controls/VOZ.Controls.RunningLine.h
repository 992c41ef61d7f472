#pragma once

// The running line: one line of text that slides into view and then runs back and forth between its
// ends, loops with a gap, or stays centred when it fits. Every line shows the same text and moves by the
// same rules: the process-wide TVOZRunningLineController owns the text, the animation settings and one
// 20 ms timer that steps all lines; an alert of the notification service replaces the text in every line
// while it lasts. The user may drag the text; a click is sent to the core.
//
// GUI thread only.

#include "VOZ.Controls.h"

#include <vector>

class TVOZRunningLine;
class TZOLTimer;

RTL_ENUM(TVOZRunningLineRunningAnimation, rraNone, rraLeft, rraRight);
RTL_ENUM(TVOZRunningLineShowingAnimation, rsaNone, rsaLeft, rsaRight, rsaTop, rsaBottom);
RTL_ENUM(TVOZRunningLineSource, rlsText, rlsAlert);

// How the lines show a new text and run; OnChange fires once per change, or once at the outermost
// EndUpdate.
class TVOZRunningLineAnimation : public TPersistent
{
    RTL_CLASS(TVOZRunningLineAnimation, TPersistent)
public:
    TVOZRunningLineAnimation() = default;

    void Assign(TPersistent* Source) override;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    [[nodiscard]] bool RunningCyclic() const noexcept { return FRunningCyclic; }
    void SetRunningCyclic(bool AValue);
    [[nodiscard]] TVOZRunningLineRunningAnimation RunningAnimation() const noexcept
    {
        return FRunningAnimation;
    }
    void SetRunningAnimation(TVOZRunningLineRunningAnimation AValue);
    [[nodiscard]] TVOZRunningLineShowingAnimation ShowingAnimation() const noexcept
    {
        return FShowingAnimation;
    }
    void SetShowingAnimation(TVOZRunningLineShowingAnimation AValue);

    TNotifyEvent OnChange;

private:
    void Changed();

    bool FRunningCyclic = false;
    bool FChangePending = false;
    Integer FUpdateCount = 0;
    TVOZRunningLineRunningAnimation FRunningAnimation = TVOZRunningLineRunningAnimation::rraNone;
    TVOZRunningLineShowingAnimation FShowingAnimation = TVOZRunningLineShowingAnimation::rsaNone;
};

// Registered as an extension of the core's notification service while it lives (through a small client
// object: the service's SetText is the alert, not the running text); its timer runs while a line exists.
class TVOZRunningLineController final : public TZOLUnknownObject
{
    RTL_CLASS(TVOZRunningLineController, TZOLUnknownObject)
public:
    static constexpr Cardinal Interval = 20;

    TVOZRunningLineController();
    ~TVOZRunningLineController() override;

    [[nodiscard]] TVOZRunningLineAnimation* Animation() const noexcept { return FAnimation; }
    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }
    // Every line shows AText (a text equal but for letter case changes nothing); empty clears them.
    void SetText(const UnicodeString& AText);
    // Every line shows the alert instead of the text until an empty one ends it.
    void SetAlert(const UnicodeString& AText);

    void Register(TVOZRunningLine* ALine);
    void Unregister(TVOZRunningLine* ALine);

    // Core messages 2 (0x10000) and 51.
    static void SendLeftClick();
    static void SendRightClick();

private:
    class TNotificationClient;

    void ApplyText(TVOZRunningLine* ALine);
    void AnimationChanged(TObject* Sender);
    void TimerTick(TObject* Sender);

    TVOZRunningLineAnimation* FAnimation;
    TZOLTimer* FTimer;
    std::vector<TVOZRunningLine*> FLines;
    UnicodeString FText;
    TNotificationClient* FNotificationClient;
    bool FRegistered = false;
};

// The controller, made on first use.
[[nodiscard]] TVOZRunningLineController* RunningLineController();
// Frees the controller (at exit); the next use makes a new one.
void FreeRunningLineController();

class TVOZRunningLine final : public TImplements<TVOZControl, IVOZHandlerSpecialActionOnRMC>
{
    RTL_CLASS(TVOZRunningLine, TVOZControl)
public:
    // Pixels between the text's right edge and the left edge of its copy: at least this.
    static constexpr Integer MinGap = 50;

    explicit TVOZRunningLine(TComponent* AOwner);
    ~TVOZRunningLine() override;

    // ---- Published ----
    [[nodiscard]] const UnicodeString& AlertText() const noexcept { return FAlertText; }
    void SetAlertText(const UnicodeString& AValue);
    [[nodiscard]] TVOZRunningLineSource Source() const noexcept { return FSource; }
    // A change ends a drag.
    void SetSource(TVOZRunningLineSource AValue);

    // ---- State ----
    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }
    [[nodiscard]] TPoint Position() const noexcept { return FPosition; }
    [[nodiscard]] TPoint Target() const noexcept { return FTarget; }
    [[nodiscard]] bool Showing() const noexcept { return FShowing; }
    [[nodiscard]] Integer Delay() const noexcept { return FDelay; }
    [[nodiscard]] Integer Gap() const noexcept { return FGap; }
    [[nodiscard]] TSize TextSize() const noexcept { return FTextSize; }

    // ---- For the controller ----
    void AssignText(const UnicodeString& AText);
    // From the start: the showing animation towards the first target.
    void Restart();
    // The animation's direction, then the text measured again.
    void AnimationChanged();
    void Tick();

    // ---- Input ----
    [[nodiscard]] Integer GetMouseHitMode(const TPoint& APoint) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;

protected:
    void BoundsChanged() override;
    void DoResourceChanged() override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    [[nodiscard]] TPoint TargetFor(TVOZRunningLineRunningAnimation AMode) const;
    void Measure();
    // The showing animation is over: a rest of one second, then the run.
    void ShowingDone();
    void MoveTo(const TPoint& APosition);

    UnicodeString FAlertText;
    Integer FLastMouseX = 0;
    TPoint FPosition;
    TPoint FTarget;
    TVOZRunningLineSource FSource = TVOZRunningLineSource::rlsText;
    UnicodeString FText;
    Integer FGap = MinGap;
    TSize FTextSize;
    TVOZRunningLineRunningAnimation FMode = TVOZRunningLineRunningAnimation::rraNone;
    bool FDragging = false;
    bool FShowing = false;
    Integer FDelay = 0;
};
