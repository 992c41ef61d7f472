#pragma once

// The animator: one frame of its texture, stepped forwards or backwards in a loop on a timer. Its frame
// is a target pin and the source pin "AnimationFrameIndex" of its own provider, so that animators can be
// driven by a provider or follow one another.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.h"

class TZOLAnimationTimer;

class TVOZAnimator final : public TVOZControl
{
    RTL_CLASS(TVOZAnimator, TVOZControl)
public:
    // Intervals below this run on the high-resolution timer.
    static constexpr Integer HighResolutionBelow = 250;

    explicit TVOZAnimator(TComponent* AOwner);
    ~TVOZAnimator() override;

    // Answers IVOZBindingProvider with its own provider.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;
    // With mouse handlers the base's buttons; else the left one for a menu or an action, the right one for
    // a menu.
    [[nodiscard]] TVOZMouseButtons GetMouseButtons() override;

    [[nodiscard]] TZOLAnimationTimer* Timer() const noexcept { return FTimer; }

    // ---- Published ----
    // 0 without timer; 0 or below frees it.
    [[nodiscard]] Integer AnimationInterval() const;
    void SetAnimationInterval(Integer AValue);
    [[nodiscard]] bool AnimationReversed() const noexcept { return FAnimationReversed; }
    void SetAnimationReversed(bool AValue) { FAnimationReversed = AValue; }
    [[nodiscard]] Integer FrameIndex() const noexcept { return FFrameIndex; }
    // Clamped to the frames; a change is told to the source pin.
    void SetFrameIndex(Integer AValue);
    [[nodiscard]] Integer Frames() const;

protected:
    void RegisterPins() override;
    void DoResourceChanged() override;
    void TextureChanged(TObject* Sender) override;
    void DoChanged(Byte AChanges) override;
    void Paint(TVOZRenderBuffer* ARenderer) override;

private:
    void UpdateTimerState();
    void Tick(TObject*);

    bool FAnimationReversed = false;
    Integer FFrameIndex = 0;
    TInterfacePtr<TVOZBindingProvider> FProvider;
    TZOLAnimationTimer* FTimer = nullptr;
};
