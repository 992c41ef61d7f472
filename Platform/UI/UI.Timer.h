#pragma once

// The timer component: OnTimer every Interval ms while Enabled, on the GUI thread, from a window timer
// of the message loop (UI.Timers.h), so it follows the timers' clock, virtual in tests. An exception
// from OnTimer goes to the application's exception handler.

#include "UI.Messages.h"

#include "RTL.Classes.h"

class TTimer : public TComponent
{
    RTL_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner) : TComponent(AOwner) {}
    void BeforeDestruction() override;
    void Loaded() override;

    // The timer runs while Enabled, Interval is above 0 and OnTimer is assigned.
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    [[nodiscard]] Cardinal Interval() const { return FInterval; }
    // Setting it restarts the period.
    void SetInterval(Cardinal Value);
    [[nodiscard]] const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);

protected:
    // Fires OnTimer.
    virtual void Timer();

private:
    static void TimerProc(HWND, UINT, UINT_PTR AID, Cardinal);
    void UpdateTimer();

    bool FEnabled = true;
    Cardinal FInterval = 1000;
    TNotifyEvent FOnTimer;
    UINT_PTR FTimerID = 0;
};
