// The show/hide slide and the alpha-blend fade of skin windows.

#include "VOZ.Forms.Base.h"

#include "VOZ.Manager.h"

#include "UI.Application.h"
#include "UI.Controls.h"
#include "UI.Input.h"
#include "UI.Timers.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Menus.Windows.h"
#include "ZOL.Utils.Messaging.h"

#include "RTL.Math.h"

#include <cmath>
#include <memory>

RTL_DEFINE_CLASS(TVOZFormShowHideAnimation);
RTL_DEFINE_CLASS(TVOZFormAlphaBlendAnimation);

// ---- Show/hide slide ----

TVOZFormShowHideAnimation::TVOZFormShowHideAnimation(TVOZBaseForm* AForm)
    : TZOLAnimation(nullptr, SlideDuration), FForm(AForm)
{
    // AnimateShowing owns the slide through a unique_ptr; if it also freed itself, it would be
    // deleted twice.
    FreeOnTerminate = false;
}

TPoint TVOZFormShowHideAnimation::OffsetAt(Byte ADirection, bool AShowing, const TSize& ASize, float AProgress)
{
    // Directions 0 and 1 run along X, 2 and 3 along Y, and the odd ones are negative. The offset
    // is full when hidden and zero when in place: a 300 wide form showing in direction 1 at
    // progress 0.25 is at -300 * 0.75 = -225.
    const bool AlongX = ADirection < 2;
    const Integer Extent = AlongX ? ASize.cx : ASize.cy;
    const Integer Sign = (ADirection & 1) ? -1 : 1;
    const float Part = AShowing ? 1 - AProgress : AProgress;
    const Integer Offset = Integer(std::lround(float(Sign * Extent) * Part));
    return AlongX ? TPoint{Offset, 0} : TPoint{0, Offset};
}

void TVOZFormShowHideAnimation::Step(float AProgress)
{
    // A fade in progress is advanced along with the slide, so position and alpha change in the
    // same frame.
    if (TVOZFormAlphaBlendAnimation* Fade = FForm->GetAlphaBlendAnimation(); Fade && Fade->IsFading()) Fade->Tick();
    FForm->SetContentOffset(OffsetAt(FDirection, FShowing, {FForm->Width(), FForm->Height()}, AProgress));
}

void TVOZFormShowHideAnimation::Animate()
{
    UpdateProgress();
    Step(Progress());
    // A synchronous slide keeps the program's timers and paints going.
    TZOLTimerManager::ProcessTimers();
    zoProcessMessages(WM_PAINT);
}

void TVOZFormShowHideAnimation::Run(bool AShow, Byte ADirection)
{
    FShowing = AShow;
    FDirection = Byte(ADirection & 3);
    if (FForm->ShowHideWithoutAnimation()) {
        FForm->SetContentOffset({});
        // The qualified call goes straight to TControl's version and enters no override of
        // SetVisible in the form.
        FForm->TControl::SetVisible(AShow);
        if (AShow) FForm->Invalidate();
        return;
    }
    // Set before the form becomes visible; otherwise it could appear in its final place before the
    // first frame.
    Step(0);
    if (AShow) {
        FForm->HandleNeeded();
        FForm->SetColor(clDefault);
        FForm->Invalidate();
        FForm->TControl::SetVisible(true);
    }
    // Only a form without a parent plays the frames. An embedded one goes straight from the first
    // position to the last.
    if (!FForm->Parent()) RunImmediate();
    Step(1);
    // Hidden while still fully offset. Resetting the offset first would bring the content back
    // into view for a moment.
    if (!AShow) FForm->TControl::SetVisible(false);
    FForm->SetContentOffset({});
}

bool TVOZFormMasterFormPin::GetSlideDirection(Byte& ADirection)
{
    TVOZBaseForm* W = Form();
    TVOZBaseForm* Master = W->MasterForm();
    // IsPinned has to be tested first, because it ensures that Master is not null for the tests
    // after it.
    if (!IsPinned() || !Master->TControl::Visible() || !W->InSetVisible() || !Master->AnimationsEnabled())
        return false;
    // The side in use picks the axis, and the positions pick the sign. A form left of its master
    // gets direction 0, a positive offset, so it slides out from the master and back towards it.
    if (FActualSide == 0 || FActualSide == 2)
        ADirection = W->Left() <= Master->Left() ? 0 : 1;
    else
        ADirection = W->Top() <= Master->Top() ? 2 : 3;
    return true;
}

bool TVOZFormToolBar::GetSlideDirection(Byte& ADirection)
{
    if (!IsAutoHide()) return false;
    static constexpr Byte ByEdge[] = {1, 0, 3, 2};
    // The mask keeps the index inside the four entries.
    ADirection = ByEdge[FMonitor.Edge & 3];
    return true;
}

bool TVOZBaseForm::GetSlideDirection(Byte& ADirection)
{
    // The pin is asked first; the toolbar decides only when the pin gives no direction.
    return FMasterFormPin->GetSlideDirection(ADirection) || FToolBar->GetSlideDirection(ADirection);
}

TVOZFormShowHideAnimation* TVOZBaseForm::CreateShowHideAnimation()
{
    return TVOZFormShowHideAnimation::Create(this);
}

void TVOZBaseForm::AnimateShowing(bool AShowing)
{
    const Integer State = GetFormState();
    if (State == voFormStateToolbar || State == voFormStateMaximized) FDependentForms->SetVisibleOfPinned(false);
    Byte Direction = 0;
    // Without a direction nothing slides, and visibility is not changed here.
    if (!GetSlideDirection(Direction)) return;
    Perform(CM_VISIBLECHANGED, WPARAM(AShowing), 0);
    std::unique_ptr<TVOZFormShowHideAnimation> Slide(CreateShowHideAnimation());
    Slide->Run(AShowing, Direction);
}

// ---- Alpha blending ----

TVOZFormAlphaBlendAnimation::TVOZFormAlphaBlendAnimation(TVOZBaseForm* AForm)
    : TImplements(AForm), FApplicationActive(Application()->Active())
{}

TVOZFormAlphaBlendAnimation::~TVOZFormAlphaBlendAnimation()
{
    // The tracker is told to let go of this object before it is destroyed.
    TZOLMouseTracker::Stop(this);
    delete FTimer;
}

void TVOZFormAlphaBlendAnimation::BeginUpdate()
{
    ++FUpdateCount;
}

void TVOZFormAlphaBlendAnimation::EndUpdate()
{
    // Calls may be nested; only the outermost one applies the changes.
    if (--FUpdateCount == 0) DoChanged();
}

void TVOZFormAlphaBlendAnimation::Changed()
{
    if (FUpdateCount == 0) DoChanged();
}

void TVOZFormAlphaBlendAnimation::SetApplicationActive(bool AValue)
{
    FApplicationActive = AValue;
    Changed();
}

void TVOZFormAlphaBlendAnimation::SetOptions(Byte AValue)
{
    if (AValue == FOptions) return;
    FOptions = AValue;
    Changed();
}

void TVOZFormAlphaBlendAnimation::SetLevel(Integer AValue)
{
    AValue = std::clamp(AValue, 0, 100);
    if (AValue == FLevel) return;
    FLevel = AValue;
    Changed();
}

void TVOZFormAlphaBlendAnimation::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    FEnabled = AValue;
    Changed();
}

void TVOZFormAlphaBlendAnimation::MouseEnter()
{
    FMouseInside = true;
    Changed();
}

void TVOZFormAlphaBlendAnimation::MouseLeave()
{
    FMouseInside = false;
    Changed();
}

bool TVOZFormAlphaBlendAnimation::IsMouseAtControl()
{
    return IsMouseInside();
}

bool TVOZFormAlphaBlendAnimation::IsMouseInside()
{
    // An open menu counts as the mouse being inside, so the form does not turn translucent while
    // the menu is in use.
    if (zoMenuLoopCount() > 0) return true;
    TControl* Control = nullptr;
    // The control that holds the capture comes before the one under the cursor, so a drag that
    // leaves the form still counts as inside.
    if (HWND Captured = GetCapture()) Control = FindControl(Captured);
    if (!Control) Control = FindDragTarget(MouseCursorPos(), false);
    if (!Control) return false;
    auto* Window = dynamic_cast<TVOZBaseForm*>(GetParentForm(Control));
    // An embedded form is judged by its root form, and dependent forms count as part of this one.
    if (Window) Window = Window->GetRootForm();
    return Window && (Window == Form() || Form()->DependentForms()->Contains(Window));
}

void TVOZFormAlphaBlendAnimation::StartMouseTracking()
{
    TZOLMouseTracker::Start(this);
}

void TVOZFormAlphaBlendAnimation::DoChanged()
{
    Update();
}

Byte TVOZFormAlphaBlendAnimation::TargetAlpha() const
{
    const bool Translucent = FEnabled && !((FOptions & OpaqueWhileActive) && FApplicationActive) &&
                             !((FOptions & OpaqueOnHover) && FMouseInside);
    // Levels 0, 50 and 100 give 15, 135 and 255, so even the lowest level leaves the window
    // faintly visible.
    return Translucent ? Byte(MulDiv(240, FLevel, 100) + 15) : 255;
}

void TVOZFormAlphaBlendAnimation::Update()
{
    AnimateTo(TargetAlpha());
}

void TVOZFormAlphaBlendAnimation::AnimateTo(Byte ATarget)
{
    // The old fade stops at the alpha it has reached, and the new one starts from there, so a
    // change of target causes no jump.
    StopFade();
    if (Form()->Alpha() == ATarget) return;
    FStartAlpha = Form()->Alpha();
    FTargetAlpha = ATarget;
    FStartTime = GetTimerClock();
    FEndTime = FStartTime + UInt64(std::max(FDuration, 0));
    if ((FOptions & Fade) && FDuration > 0) {
        // Created at the first fade and reused by later ones.
        if (!FTimer) {
            FTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZFormAlphaBlendAnimation::TimerTick), 1);
            FTimer->SetHighResolution(true);
        }
        FFading = true;
        FTimer->Start();
    } else {
        SetAlphaNow(ATarget);
    }
}

void TVOZFormAlphaBlendAnimation::Tick()
{
    const UInt64 Now = GetTimerClock();
    // Ends exactly on the target however late the tick comes, and keeps the divisor below above
    // zero. Halfway from 255 to 135 the alpha is 195.
    if (Now >= FEndTime) return SetAlphaNow(FTargetAlpha);
    const double F = double(Now - FStartTime) / double(FEndTime - FStartTime);
    Form()->SetAlpha(Byte(std::lround(FStartAlpha * (1 - F) + FTargetAlpha * F)));
}

void TVOZFormAlphaBlendAnimation::SetAlphaNow(Byte AValue)
{
    // Stopping first keeps a later tick from overwriting the value set here.
    StopFade();
    Form()->SetAlpha(AValue);
}

void TVOZFormAlphaBlendAnimation::StopFade()
{
    // The timer may be ticking right now: it is stopped here and freed with the animation.
    if (FTimer) FTimer->Stop();
    FFading = false;
}

void TVOZFormAlphaBlendAnimation::TimerTick(TObject*)
{
    Tick();
}

void TVOZBaseForm::ApplyAlphaSettings()
{
    TVOZFormAlphaBlendAnimation* Fade = FAlphaBlendAnimation;
    // Groups both settings into one update. Otherwise new options could start a fade to the old
    // level, which the new level would restart at once.
    Fade->BeginUpdate();
    Fade->SetOptions(VOZManager()->TransparencyOptions);
    Fade->SetLevel(VOZManager()->TransparencyLevel);
    Fade->EndUpdate();
}
