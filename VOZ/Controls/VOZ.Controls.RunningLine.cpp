/*
 * Moves one shared text through every running line of the process. The controller, made on first
 * use, hands text, alerts and animation changes to the registered lines, and its timer calls Tick
 * on each of them. A line first plays the showing phase towards a first target, rests for a second
 * and then runs, either turning at the ends or jumping by one period in cyclic mode. Text, bounds
 * or resource changes start this over through Restart, while dragging and alerts merely suspend
 * the steps. Lines register in their constructor and unregister in their destructor, since the
 * controller keeps plain pointers to them.
 */
#include "VOZ.Controls.RunningLine.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <memory>

RTL_PUBLISH(TVOZRunningLineAnimation)
{
    P.Property(u"RunningAnimation", &TVOZRunningLineAnimation::RunningAnimation,
               &TVOZRunningLineAnimation::SetRunningAnimation);
    P.Property(u"RunningCyclic", &TVOZRunningLineAnimation::RunningCyclic,
               &TVOZRunningLineAnimation::SetRunningCyclic);
    P.Property(u"ShowingAnimation", &TVOZRunningLineAnimation::ShowingAnimation,
               &TVOZRunningLineAnimation::SetShowingAnimation);
}
RTL_DEFINE_CLASS(TVOZRunningLineController);
RTL_PUBLISH(TVOZRunningLine)
{
    P.Property(u"AlertText", &TVOZRunningLine::AlertText, &TVOZRunningLine::SetAlertText)
        .Default(UnicodeString());
    P.Property(u"FlipHorizontally", &TVOZControl::FlipHorizontally, &TVOZControl::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZControl::FlipVertically, &TVOZControl::SetFlipVertically)
        .Default(false);
    P.Property(u"Source", &TVOZRunningLine::Source, &TVOZRunningLine::SetSource);
}

namespace {

using enum TVOZRunningLineRunningAnimation;

// Freed at exit: the unit's finalization.
std::unique_ptr<TVOZRunningLineController>& ControllerSlot()
{
    static std::unique_ptr<TVOZRunningLineController> Slot;
    return Slot;
}

Integer Sign(Integer AValue)
{
    return AValue > 0 ? 1 : AValue < 0 ? -1 : 0;
}

// Whether a step of AStep from the old position has reached or passed ATarget.
bool Arrived(Integer APosition, Integer AStep, Integer ATarget)
{
    if (AStep > 0) return APosition >= ATarget;
    if (AStep < 0) return APosition <= ATarget;
    return APosition == ATarget;
}

} // namespace

TVOZRunningLineController* RunningLineController()
{
    auto& Slot = ControllerSlot();
    // The slot is filled only after the constructor has returned, so nothing reached from that
    // constructor may call this function: it would find the slot empty and start a second
    // controller.
    if (!Slot) Slot.reset(TVOZRunningLineController::Create());
    return Slot.get();
}

void FreeRunningLineController()
{
    ControllerSlot().reset();
}

// ---- TVOZRunningLineAnimation ----

void TVOZRunningLineAnimation::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TVOZRunningLineAnimation*>(Source);
    if (!Other) return TPersistent::Assign(Source);
    // Bracketed so that the three setters raise at most one OnChange, and none if nothing differs.
    BeginUpdate();
    SetRunningCyclic(Other->FRunningCyclic);
    SetRunningAnimation(Other->FRunningAnimation);
    SetShowingAnimation(Other->FShowingAnimation);
    EndUpdate();
}

void TVOZRunningLineAnimation::EndUpdate()
{
    // Only the outermost call fires, and only if a setter changed something meanwhile. The pending
    // flag is cleared before the handler runs, so a handler that opens its own update starts with
    // a clean state. A call without a matching BeginUpdate does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && std::exchange(FChangePending, false) && OnChange)
        OnChange(this);
}

void TVOZRunningLineAnimation::Changed()
{
    if (FUpdateCount > 0)
        FChangePending = true;
    else if (OnChange)
        OnChange(this);
}

void TVOZRunningLineAnimation::SetRunningCyclic(bool AValue)
{
    if (AValue == FRunningCyclic) return;
    FRunningCyclic = AValue;
    Changed();
}

void TVOZRunningLineAnimation::SetRunningAnimation(TVOZRunningLineRunningAnimation AValue)
{
    if (AValue == FRunningAnimation) return;
    FRunningAnimation = AValue;
    Changed();
}

void TVOZRunningLineAnimation::SetShowingAnimation(TVOZRunningLineShowingAnimation AValue)
{
    if (AValue == FShowingAnimation) return;
    FShowingAnimation = AValue;
    Changed();
}

// ---- TVOZRunningLineController ----

class TVOZRunningLineController::TNotificationClient final
    : public TImplements<TZOLUnknownObject, IVOZServiceNotificaionClient>
{
    RTL_CLASS_INLINE(TNotificationClient, TZOLUnknownObject)
public:
    explicit TNotificationClient(TVOZRunningLineController* AOwner) : FOwner(AOwner) {}

    void SetText(const UnicodeString& AText) override { FOwner->SetAlert(AText); }

private:
    // Not owned; the controller unregisters and deletes this client in its destructor, so the
    // pointer outlives every use.
    TVOZRunningLineController* FOwner;
};

TVOZRunningLineController::TVOZRunningLineController()
    : FAnimation(TVOZRunningLineAnimation::Create()),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZRunningLineController::TimerTick), Interval)),
      FNotificationClient(TNotificationClient::Create(this))
{
    FAnimation->OnChange = TNotifyEvent(this, &TVOZRunningLineController::AnimationChanged);
    // The result is kept so that the destructor undoes only a registration that succeeded.
    FRegistered = TOVIXCore::GetInstance()->RegisterExtension(
                      IVOZServiceNotificaion::IID,
                      static_cast<IVOZServiceNotificaionClient*>(FNotificationClient)) == S_OK;
}

TVOZRunningLineController::~TVOZRunningLineController()
{
    // A core finalized before us took the registration with it.
    if (FRegistered && TOVIXCore::HasInstance())
        (void)TOVIXCore::GetInstance()->UnregisterExtension(
            static_cast<IVOZServiceNotificaionClient*>(FNotificationClient));
    // Deleted only after it was unregistered, because the core calls into it until then.
    delete FNotificationClient;
    delete FTimer;
    delete FAnimation;
}

void TVOZRunningLineController::SetText(const UnicodeString& AText)
{
    FText = AText;
    for (auto It = FLines.rbegin(); It != FLines.rend(); ++It)
        ApplyText(*It);
}

// Also ends an alert in the line. A line that already shows the text keeps its position, whereas a
// different one restarts the showing animation.
void TVOZRunningLineController::ApplyText(TVOZRunningLine* ALine)
{
    ALine->SetSource(TVOZRunningLineSource::rlsText);
    if (FText.empty())
        ALine->AssignText({});
    else if (!zoSameText(FText, ALine->Text()))
        ALine->AssignText(FText);
}

void TVOZRunningLineController::SetAlert(const UnicodeString& AText)
{
    // Only the source is switched: position, target and delay stay frozen during the alert, so the
    // text continues where it stopped.
    for (auto It = FLines.rbegin(); It != FLines.rend(); ++It) {
        (*It)->SetAlertText(AText);
        (*It)->SetSource(AText.empty() ? TVOZRunningLineSource::rlsText : TVOZRunningLineSource::rlsAlert);
    }
}

void TVOZRunningLineController::Register(TVOZRunningLine* ALine)
{
    FLines.push_back(ALine);
    // A line created later catches up with the current text here. This runs inside the line's
    // constructor, so the first measuring may see bounds that are not final; BoundsChanged repeats
    // it.
    ApplyText(ALine);
    FTimer->SetEnabled(true);
}

void TVOZRunningLineController::Unregister(TVOZRunningLine* ALine)
{
    std::erase(FLines, ALine);
    if (FLines.empty()) FTimer->SetEnabled(false);
}

void TVOZRunningLineController::SendLeftClick()
{
    (void)SendCoreMessage(2, 0x10000, nullptr);
}

void TVOZRunningLineController::SendRightClick()
{
    (void)SendCoreMessage(51, 0, nullptr);
}

void TVOZRunningLineController::AnimationChanged(TObject*)
{
    for (TVOZRunningLine* Line : FLines)
        Line->AnimationChanged();
}

void TVOZRunningLineController::TimerTick(TObject*)
{
    // A line may go while the others step: walk a copy.
    const std::vector<TVOZRunningLine*> Lines = FLines;
    // Each pointer of the copy is looked up in the live list before it is used, so a line
    // destroyed by an earlier step is compared but never dereferenced.
    for (auto It = Lines.rbegin(); It != Lines.rend(); ++It)
        if (std::find(FLines.begin(), FLines.end(), *It) != FLines.end()) (*It)->Tick();
}

// ---- TVOZRunningLine ----

TVOZRunningLine::TVOZRunningLine(TComponent* AOwner) : TImplements(AOwner)
{
    SetCursor(SmallInt(crHandPoint));
    RunningLineController()->Register(this);
}

TVOZRunningLine::~TVOZRunningLine()
{
    RunningLineController()->Unregister(this);
}

void TVOZRunningLine::SetAlertText(const UnicodeString& AValue)
{
    if (AValue == FAlertText) return;
    FAlertText = AValue;
    // While the text is shown the alert is invisible and needs no repaint.
    if (FSource == TVOZRunningLineSource::rlsAlert) Invalidate();
}

void TVOZRunningLine::SetSource(TVOZRunningLineSource AValue)
{
    if (AValue == FSource) return;
    FSource = AValue;
    // A button still held across the switch no longer moves the text.
    FDragging = false;
    Invalidate();
}

void TVOZRunningLine::AssignText(const UnicodeString& AText)
{
    FText = AText;
    if (FText.empty()) {
        // A zero width makes Tick skip the line, so no restart is needed; the next text sets its
        // own position.
        FTextSize = {};
        Invalidate();
        return;
    }
    Restart();
}

// ---- Movement ----

TPoint TVOZRunningLine::TargetFor(TVOZRunningLineRunningAnimation AMode) const
{
    const Integer Width = GetBounds().Width();
    const bool Cyclic = RunningLineController()->Animation()->RunningCyclic();
    if (AMode == rraNone || (!Cyclic && FTextSize.cx < Width)) return {(Width - FTextSize.cx) / 2, 0};
    if (AMode == rraRight) return {5, 0};
    if (Cyclic) return {-FTextSize.cx, 0};
    return {Width - FTextSize.cx, 0};
}

void TVOZRunningLine::Measure()
{
    FTextSize = FText.empty() ? TSize() : Font()->MeasureText(FText);
    // Text and gap together span at least the line, so the copy never enters before the text has
    // room: 100 in a line of 200 gets a gap of 100, while 300 gets the minimum of 50.
    FGap = std::max(MinGap, GetBounds().Width() - FTextSize.cx);
    FTarget = TargetFor(FMode);
}

void TVOZRunningLine::Restart()
{
    TVOZRunningLineAnimation* Animation = RunningLineController()->Animation();
    FDelay = 0;
    FDragging = false;
    FMode = Animation->RunningAnimation();
    // Must come before the positions below, which need the new text width. The target it sets for
    // the run is replaced by the next line: whatever the direction, the showing phase ends with
    // the beginning of the text in view.
    Measure();
    FTarget = TargetFor(Animation->RunningAnimation() != rraNone ? rraRight : rraNone);
    const Integer Width = GetBounds().Width();
    const Integer Height = GetBounds().Height();
    switch (Animation->ShowingAnimation()) {
    case TVOZRunningLineShowingAnimation::rsaLeft:
        FPosition = {-FTextSize.cx, FTarget.Y};
        break;
    case TVOZRunningLineShowingAnimation::rsaRight:
        FPosition = {Width, FTarget.Y};
        break;
    case TVOZRunningLineShowingAnimation::rsaTop:
        FPosition = {FTarget.X, -Height};
        break;
    case TVOZRunningLineShowingAnimation::rsaBottom:
        FPosition = {FTarget.X, Height};
        break;
    default:
        // Already at the target, so the next Tick finds it arrived and goes on to the rest of one
        // second.
        FPosition = FTarget;
        break;
    }
    FShowing = true;
    Invalidate();
}

void TVOZRunningLine::AnimationChanged()
{
    // The position is kept and the text heads for the new target from where it is. A changed
    // showing animation takes effect at the next Restart.
    FMode = RunningLineController()->Animation()->RunningAnimation();
    Measure();
}

void TVOZRunningLine::MoveTo(const TPoint& APosition)
{
    if (APosition == FPosition) return;
    FPosition = APosition;
    Invalidate();
}

void TVOZRunningLine::ShowingDone()
{
    FTarget = TargetFor(FMode);
    // Counted in timer ticks: 1000 / 20 = 50.
    FDelay = Integer(1000 / TVOZRunningLineController::Interval);
    FShowing = false;
}

void TVOZRunningLine::Tick()
{
    if (FSource != TVOZRunningLineSource::rlsText || FTextSize.cx == 0 || FDragging) return;
    if (FDelay > 0) {
        --FDelay;
        return;
    }
    // One pixel per tick towards the target on each axis, or none where it is already reached.
    TPoint Step{Sign(FTarget.X - FPosition.X), Sign(FTarget.Y - FPosition.Y)};
    TVOZRunningLineAnimation* Animation = RunningLineController()->Animation();
    if (FShowing)
        Step.X *= 2;
    else if (Animation->RunningAnimation() == rraNone) {
        MoveTo(FTarget);
        return;
    }
    const TPoint Next{FPosition.X + Step.X, FPosition.Y + Step.Y};
    MoveTo(Next);
    if (!Arrived(Next.X, Step.X, FTarget.X) || !Arrived(Next.Y, Step.Y, FTarget.Y)) return;
    if (FShowing) {
        ShowingDone();
    } else if (Animation->RunningCyclic()) {
        // The copy is drawn one period away, so this jump is invisible. With a text of 300 and a
        // gap of 50, running left arrives at -300 and continues at 50, exactly where the copy was;
        // running right goes from 5 to -345.
        const Integer Period = FTextSize.cx + FGap;
        MoveTo({FPosition.X + (FMode == rraRight ? -Period : Period), FPosition.Y});
    } else {
        // FMode holds the current direction and departs from the configured one here, as the text
        // turns round at each end and rests again.
        if (FMode == rraLeft)
            FMode = rraRight;
        else if (FMode == rraRight)
            FMode = rraLeft;
        FTarget = TargetFor(FMode);
        FDelay = Integer(1000 / TVOZRunningLineController::Interval);
    }
}

// ---- Changes and painting ----

void TVOZRunningLine::BoundsChanged()
{
    TImplements::BoundsChanged();
    // Centre, left end and gap all depend on the width.
    Restart();
}

void TVOZRunningLine::DoResourceChanged()
{
    TImplements::DoResourceChanged();
    // The font may have changed, so the text width has to be measured again.
    Restart();
}

void TVOZRunningLine::PaintContent(TVOZRenderBuffer* ARenderer)
{
    const TRect R = GetClientRect();
    TVOZSavedClip Saved;
    // Nothing is visible, and the clip is not restored on this path.
    if (!ARenderer->IntersectClip(R, Saved)) return;
    TZOLFont* Draw = TVOZFont::GetTempFont(Font());
    if (FSource == TVOZRunningLineSource::rlsText) {
        if (!FText.empty())
            ARenderer->DrawTextDuplicated(R, FText, FPosition, FShowing ? 0 : FTextSize.cx + FGap, Draw);
    } else {
        ARenderer->DrawText(R, FAlertText, Draw, TAlignment::taCenter, TVerticalAlignment::taAlignTop, false);
    }
    ARenderer->RestoreClip(Saved);
}

// ---- Input ----

Integer TVOZRunningLine::GetMouseHitMode(const TPoint&)
{
    return voPressUse;
}

void TVOZRunningLine::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    TImplements::MouseDown(AButton, AShift, APoint);
    if (AButton != TMouseButton::mbLeft || AShift.Contains(TShiftStateItem::ssDouble)) return;
    FDragging = true;
    // Grabbing the text cuts the showing phase short, so that dragging starts from the final
    // position with the repeated copy in place.
    if (FShowing) {
        MoveTo(FTarget);
        ShowingDone();
    }
    FLastMouseX = APoint.X;
}

void TVOZRunningLine::MouseMove(TShiftState AShift, const TPoint& APoint)
{
    if (!FDragging) return TImplements::MouseMove(AShift, APoint);
    const Integer DX = APoint.X - FLastMouseX;
    const Integer Period = FTextSize.cx + FGap;
    Integer X = FPosition.X + DX;
    // Dragging wraps round in either direction, whether the animation is cyclic or not. With a
    // text of 300 and a gap of 50, moving from -295 by -10 gives -305, which becomes 45; moving
    // from 3 by 4 gives 7, which becomes -343.
    if (DX < 0 && X <= -FTextSize.cx) X += Period;
    if (DX >= 1 && X >= 5) X -= Period;
    MoveTo({X, FPosition.Y});
    FLastMouseX = APoint.X;
}

void TVOZRunningLine::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // The inherited handler may destroy the line, so the guard is checked before any field is
    // read.
    const TVOZScopedWeakReference<TVOZRunningLine> Guard(this);
    TImplements::MouseUp(AButton, AShift, APoint);
    if (!Guard.Get()) return;
    if (FDragging) {
        FDragging = false;
        // Drops the rest that MouseDown may have started, so the text runs on at the next tick.
        FDelay = 0;
        // A release far enough from the press was a drag and must not reach the core as a click.
        if (CheckStartDrag(APoint, MouseDownPoint(), TargetDPI())) return;
    }
    // A bound action or a context menu takes precedence; the core hears of the click only when the
    // line has none.
    if (AButton == TMouseButton::mbLeft && !Bindings()->HasAction())
        TVOZRunningLineController::SendLeftClick();
    else if (AButton == TMouseButton::mbRight && !HasContextMenu(TMouseButton::mbRight))
        TVOZRunningLineController::SendRightClick();
}
