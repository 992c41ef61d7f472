#include "VOZ.Controls.RunningLine.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TVOZRunningLineController);

void TVOZRunningLineController::SetText(const UnicodeString& AValue)
{
    if (AValue == FText) return;
    FText = AValue;
    Changed();
}

void TVOZRunningLineController::SetAlertText(const UnicodeString& AValue)
{
    if (AValue == FAlertText) return;
    FAlertText = AValue;
    Changed();
}

void TVOZRunningLineController::AddListener(TNotifyEvent AListener)
{
    if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
        FListeners.push_back(AListener);
}

void TVOZRunningLineController::RemoveListener(TNotifyEvent AListener)
{
    std::erase(FListeners, AListener);
}

void TVOZRunningLineController::Changed()
{
    // A listener may remove itself.
    const std::vector<TNotifyEvent> Listeners = FListeners;
    for (const TNotifyEvent& Listener : Listeners)
        Listener(this);
}

TVOZRunningLineController* RunningLineController()
{
    static const std::unique_ptr<TVOZRunningLineController, void (*)(TVOZRunningLineController*)> Instance(
        TVOZRunningLineController::Create(), [](TVOZRunningLineController* A) { delete A; });
    return Instance.get();
}
