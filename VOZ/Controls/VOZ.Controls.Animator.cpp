/*
 * Steps a control through the frames of its texture, either on a timer or from a bound value.
 * Timer ticks, the property and the pin all end in SetFrameIndex, which limits the index, reports
 * the change through the control's own provider and repaints. The timer exists just while the
 * interval is above 0, and UpdateTimerState decides whether it runs.
 */
#include "VOZ.Controls.Animator.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.UI.Animation.h"

#include <algorithm>
#include <utility>

RTL_PUBLISH(TVOZAnimator)
{
    P.Property(u"AnimationInterval", &TVOZAnimator::AnimationInterval, &TVOZAnimator::SetAnimationInterval)
        .Default(0);
    P.Property(u"AnimationReversed", &TVOZAnimator::AnimationReversed, &TVOZAnimator::SetAnimationReversed)
        .Default(false);
    P.Property(u"FlipHorizontally", &TVOZControl::FlipHorizontally, &TVOZControl::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZControl::FlipVertically, &TVOZControl::SetFlipVertically)
        .Default(false);
    P.Property(u"FrameIndex", &TVOZAnimator::FrameIndex, &TVOZAnimator::SetFrameIndex);
    P.Property(u"Frames", &TVOZAnimator::Frames).Stored(false);
}

TVOZAnimator::TVOZAnimator(TComponent* AOwner)
    : TVOZControl(AOwner), FProvider(TVOZBindingProvider::Create(this))
{
    Skin()->SetAvailableValues({TVOZTextureAssignedValue::atavMask});
    // The service reads the property by its published name, and SetFrameIndex reports changes
    // under the service name, so these strings must stay in step.
    FProvider->RegisterService(u"AnimationFrameIndex",
                               TVOZBindingProviderIntegerPropertyBasedService::Create(this, u"FrameIndex"));
}

TVOZAnimator::~TVOZAnimator()
{
    // The timer's handler points at this object, so the timer goes first.
    delete std::exchange(FTimer, nullptr);
    FProvider = nullptr;
}

HRESULT TVOZAnimator::QueryInterface(const TGUID& AIID, void** Obj)
{
    if (AIID == IVOZBindingProvider::IID && FProvider) return FProvider->QueryInterface(AIID, Obj);
    return TVOZControl::QueryInterface(AIID, Obj);
}

void TVOZAnimator::RegisterPins()
{
    TVOZControl::RegisterPins();
    Bindings()->RegisterPropertyPin(u"AnimationInterval", u"AnimationInterval", 0);
    Bindings()->RegisterPropertyPin(u"AnimationReversed", u"AnimationReversed", 0);
    Bindings()->RegisterPropertyPin(u"AnimationFrameIndex", u"FrameIndex", vbpfCurrentValue);
}

Integer TVOZAnimator::Frames() const
{
    return Skin()->FrameCount();
}

void TVOZAnimator::SetFrameIndex(Integer AValue)
{
    // The lower limit is applied last: with 8 frames, 12 becomes 7, and with no frames the upper
    // limit of -1 still ends as 0.
    AValue = std::max(std::min(AValue, Frames() - 1), 0);
    if (AValue == FFrameIndex) return;
    FFrameIndex = AValue;
    FProvider->Changed(u"AnimationFrameIndex");
    Invalidate();
}

// ---- Timer ----

Integer TVOZAnimator::AnimationInterval() const
{
    return FTimer ? Integer(FTimer->Interval()) : 0;
}

void TVOZAnimator::SetAnimationInterval(Integer AValue)
{
    // Negative values compare as 0, so they change nothing when there is no timer.
    if (std::max(AValue, 0) == AnimationInterval()) return;
    if (AValue < 1) {
        delete std::exchange(FTimer, nullptr);
        return;
    }
    if (!FTimer) {
        FTimer = TZOLAnimationTimer::Create(nullptr);
        // Kept off until the interval and resolution are set; UpdateTimerState then switches it on
        // if there is something to animate.
        FTimer->SetEnabled(false);
        FTimer->SetOnTimer(TNotifyEvent(this, &TVOZAnimator::Tick));
    }
    FTimer->SetInterval(Cardinal(AValue));
    FTimer->SetHighResolution(AValue < HighResolutionBelow);
    UpdateTimerState();
}

void TVOZAnimator::UpdateTimerState()
{
    if (FTimer) FTimer->SetEnabled(Enabled() && Frames() >= 2);
}

void TVOZAnimator::Tick(TObject*)
{
    // Adding N keeps the dividend from going negative: with 8 frames, 7 forwards gives 16 % 8 = 0,
    // and 0 backwards gives 7 % 8 = 7. An index beyond the frame count is folded back as well.
    if (const Integer N = Frames(); N > 0)
        SetFrameIndex((FFrameIndex + N + (FAnimationReversed ? -1 : 1)) % N);
}

void TVOZAnimator::DoResourceChanged()
{
    TVOZControl::DoResourceChanged();
    // A new texture can have another frame count, so the two-frame condition is checked again.
    UpdateTimerState();
}

void TVOZAnimator::TextureChanged(TObject* Sender)
{
    TVOZControl::TextureChanged(Sender);
    UpdateTimerState();
}

void TVOZAnimator::DoChanged(Byte AChanges)
{
    if (AChanges & vccEnabled) UpdateTimerState();
    TVOZControl::DoChanged(AChanges);
}

// ---- Input and painting ----

TVOZMouseButtons TVOZAnimator::GetMouseButtons()
{
    if (OnMouseDown() || OnMouseUp()) return TVOZControl::GetMouseButtons();
    TVOZMouseButtons Buttons = 0;
    if (HasContextMenu(TMouseButton::mbLeft) || Bindings()->HasAction())
        Buttons |= voMouseButton(TMouseButton::mbLeft);
    if (HasContextMenu(TMouseButton::mbRight)) Buttons |= voMouseButton(TMouseButton::mbRight);
    return Buttons;
}

void TVOZAnimator::Paint(TVOZRenderBuffer* ARenderer)
{
    ARenderer->DrawTexture(GetClientRect(), Skin(), FFrameIndex, 255);
}
