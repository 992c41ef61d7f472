#pragma once

// The process-wide state that every running line of every skin window shows: one text, the animation
// settings and an alert text that stands in for the text while set. The providers set the text and the
// animations; running-line controls listen for changes. GUI thread only.

#include "RTL.Delegates.h"
#include "RTL.Objects.h"

#include <vector>

class TVOZRunningLineController final : public TObject
{
    RTL_CLASS(TVOZRunningLineController, TObject)
public:
    TVOZRunningLineController() = default;

    // Tells every listener when the text really changes.
    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }
    void SetText(const UnicodeString& AValue);
    [[nodiscard]] const UnicodeString& AlertText() const noexcept { return FAlertText; }
    void SetAlertText(const UnicodeString& AValue);

    // The listeners are called with the controller as sender; each is added once.
    void AddListener(TNotifyEvent AListener);
    void RemoveListener(TNotifyEvent AListener);

    // 0 none, 1 leftwards.
    Byte RunningAnimation = 1;
    // 3 from the top.
    Byte ShowingAnimation = 3;
    // The first text is shown without its showing animation.
    bool First = true;

private:
    void Changed();

    UnicodeString FAlertText;
    std::vector<TNotifyEvent> FListeners;
    UnicodeString FText;
};

// Made on first use, freed at exit.
[[nodiscard]] TVOZRunningLineController* RunningLineController();
