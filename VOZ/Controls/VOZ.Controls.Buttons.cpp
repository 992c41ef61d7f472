/*
 * Turns hover, press, enabled state and the "State" and "Flashing" pins into one texture frame,
 * and adds hold and drag-over clicks to the button. Changes to these inputs go through UpdateFrame
 * to SetFrameIndex, which either switches at once or records a cross-fade that Draw then shows.
 * FrameIndexChanged lets the button change its font along with the frame. The two timers belong to
 * the button, and FHoldFired carries the news of a hold from HoldTimer to Click.
 */
#include "VOZ.Controls.Buttons.h"

#include "VOZ.Animations.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.Timers.h"

#include <algorithm>

RTL_PUBLISH(TVOZButtonLikeControl)
{
    P.Property(u"AllowFading", &TVOZButtonLikeControl::AllowFading, &TVOZButtonLikeControl::SetAllowFading)
        .Default(true);
}

RTL_PUBLISH(TVOZCustomButton)
{
    // Equals the initial value of FFramesPerState in the header; the two must change together.
    P.Property(u"FramesPerState", &TVOZCustomButton::FramesPerState, &TVOZCustomButton::SetFramesPerState)
        .Default(4);
}

RTL_REGISTER_CLASS(TVOZSwitch);

RTL_PUBLISH(TVOZButtonFonts)
{
    P.Property(u"Normal", &TVOZButtonFonts::Normal, &TVOZButtonFonts::SetNormal);
    P.Property(u"Hot", &TVOZButtonFonts::Hot, &TVOZButtonFonts::SetHot);
    P.Property(u"Pressed", &TVOZButtonFonts::PressedFont, &TVOZButtonFonts::SetPressedFont);
    P.Property(u"Disabled", &TVOZButtonFonts::Disabled, &TVOZButtonFonts::SetDisabled);
}

RTL_DEFINE_CLASS(TVOZButtonBindings);

RTL_PUBLISH(TVOZButton)
{
    P.Property(u"DisplayText", &TVOZButton::DisplayText).Stored(false);
    P.Property(u"Alignment", &TVOZButton::Alignment, &TVOZButton::SetAlignment).Default(TAlignment::taCenter);
    P.Property(u"AlignmentVertical", &TVOZButton::AlignmentVertical, &TVOZButton::SetAlignmentVertical)
        .Default(TVerticalAlignment::taVerticalCenter);
    P.Property(u"AutoSize", &TVOZButton::AutoSize, &TVOZButton::SetAutoSize).Default(TVOZContentSizes{});
    P.Property(u"Caption", &TVOZButton::Caption, &TVOZButton::SetCaption);
    P.Property(u"ClickOnDragOver", &TVOZButton::ClickOnDragOver, &TVOZButton::SetClickOnDragOver)
        .Default(false);
    P.Property(u"Fonts", &TVOZButton::Fonts, &TVOZButton::SetFonts);
    P.Property(u"HitTestByText", &TVOZButton::HitTestByText, &TVOZButton::SetHitTestByText).Default(false);
}

// ---- TVOZButtonLikeControl ----

TVOZButtonLikeControl::TVOZButtonLikeControl(TComponent* AOwner) : TImplements(AOwner) {}

void TVOZButtonLikeControl::BeforeDestruction()
{
    // Stopped while the control is still whole, since a fade is tied to its control.
    TVOZAnimations::Stop(this);
    TImplements::BeforeDestruction();
}

Integer TVOZButtonLikeControl::CalcFrameIndex()
{
    const Integer State = Bindings()->GetValueAsIntegerDef(u"State", 0);
    const Integer F = FFramesPerState;
    Integer SubFrame = Bindings()->GetValueAsBooleanDef(u"Flashing", false) || IsHot() ? 1 : 0;
    if (!Enabled())
        SubFrame = F > 3 ? 3 : 0;
    else if (!FPressed)
        SubFrame = SubFrame == 1 && F >= 2 ? 1 : 0;
    else
        SubFrame = F >= 3 ? 2 : 0;
    // With 4 frames per state, State 1 and a hot button, the group needs (1 + 1) * 4 = 8 frames
    // and the result is 1 + 4 = 5. A texture of 4 frames has no such group, so the result is 1.
    if (State < 0 || (State + 1) * F > Skin()->FrameCount()) return SubFrame;
    return SubFrame + State * F;
}

void TVOZButtonLikeControl::UpdateFrame()
{
    SetFrameIndex(CalcFrameIndex());
}

void TVOZButtonLikeControl::SetFrameIndex(Integer AValue)
{
    if (AValue == FFrameIndex) return;
    // An earlier fade has to end first, or Draw would paint it into the pictures taken below.
    TVOZAnimations::Stop(this);
    // A multiple of the group size is the normal frame of a group, such as 0 or 4 with 4 frames
    // per state.
    if (AValue % FFramesPerState == 0 && IsFadingAllowed() &&
        !ComponentState().Contains(TComponentStateItem::csDestroying)) {
        auto* Animation = TVOZAnimation::Create(this, TZOLAnimatorCrossFade::Create(), -1);
        const TRect Client = GetClientRect();
        // The order matters: the first picture needs the old index, the second the new index and
        // whatever FrameIndexChanged updates, and the fade may run only once it has both.
        PaintAt(Animation->Frame1(), Client, [this](TVOZRenderBuffer* ABuffer) { Draw(ABuffer); });
        FFrameIndex = AValue;
        FrameIndexChanged();
        PaintAt(Animation->Frame2(), Client, [this](TVOZRenderBuffer* ABuffer) { Draw(ABuffer); });
        Animation->Run();
    } else {
        FFrameIndex = AValue;
        FrameIndexChanged();
    }
    Invalidate();
}

void TVOZButtonLikeControl::SetFramesPerState(Integer AValue)
{
    // At least 1, because SetFrameIndex and GetFont divide by this value.
    AValue = std::max(AValue, 1);
    if (AValue == FFramesPerState) return;
    FFramesPerState = AValue;
    UpdateFrame();
    // The index may come out unchanged, in which case UpdateFrame repaints nothing.
    Invalidate();
}

void TVOZButtonLikeControl::SetPressed(bool AValue)
{
    if (AValue == FPressed) return;
    FPressed = AValue;
    UpdateFrame();
}

void TVOZButtonLikeControl::DoChanged(Byte AChanges)
{
    TImplements::DoChanged(AChanges);
    if (AChanges & vccEnabled) {
        // Set directly, as SetPressed(false) would return early on a button that is not pressed
        // and leave the old frame showing.
        FPressed = false;
        UpdateFrame();
    }
}

void TVOZButtonLikeControl::Draw(TVOZRenderBuffer* ARenderer)
{
    // A running cross-fade stands for the control's own drawing; its frames are drawn by Draw itself.
    TVOZAnimation* Animation = nullptr;
    if (TVOZAnimations::Find(this, Animation) && Animation->CanAnimate() &&
        TVOZAnimations::Draw(this, ARenderer, GetClientRect()))
        return;
    TImplements::Draw(ARenderer);
}

void TVOZButtonLikeControl::Paint(TVOZRenderBuffer* ARenderer)
{
    ARenderer->DrawTexture(GetClientRect(), Skin(), FFrameIndex, 255);
}

void TVOZButtonLikeControl::UpdateCursor()
{
    SetCursor(SmallInt(crHandPoint));
}

void TVOZButtonLikeControl::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    if (AButton == TMouseButton::mbLeft) SetPressed(true);
    TImplements::MouseDown(AButton, AShift, APoint);
}

void TVOZButtonLikeControl::MouseHover(bool AEntered)
{
    TImplements::MouseHover(AEntered);
    UpdateFrame();
}

void TVOZButtonLikeControl::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // The click may run an action that frees the control.
    const TVOZScopedWeakReference<TVOZButtonLikeControl> Guard(this);
    TImplements::MouseUp(AButton, AShift, APoint);
    // FPressed stays set while the base handles the release, and is cleared for whichever button
    // came up.
    if (Guard.Get()) SetPressed(false);
}

// ---- TVOZCustomButton ----

void TVOZCustomButton::RegisterPins()
{
    TVOZButtonLikeControl::RegisterPins();
    // One handler serves both pins, because CalcFrameIndex reads them afresh.
    const auto Update = TVOZBindings::TChangeHandler([this] { UpdateFrame(); });
    Bindings()->RegisterPin(u"Flashing", Update, 0);
    Bindings()->RegisterPin(u"State", Update, 0);
}

bool TVOZCustomButton::HasPopupMenu(TMouseButton AButton)
{
    if (!PopupMenu()) return false;
    TInterfacePtr<IVOZBindingServiceMenu> Menu;
    // A control with nothing but a popup menu opens it on the left button. Given a click handler,
    // an action or a bound menu, it answers for the right button instead.
    if (!OnClick() && !Bindings()->HasAction() && !Bindings()->GetMenu(Menu))
        return AButton == TMouseButton::mbLeft;
    return AButton == TMouseButton::mbRight;
}

// ---- Fonts and bindings ----

bool TVOZButtonFonts::AnyAssigned()
{
    for (Integer I = 0; I < 4; ++I)
        if (!GetItem(I)->GetAssignedValues().IsEmpty()) return true;
    return false;
}

TVOZFont* TVOZButtonFonts::CreateFont(Integer AIndex)
{
    TVOZFont* Result = TVOZFonts::CreateFont(AIndex);
    // If the owner is not a control, the font keeps the master it was created with.
    if (auto* Button = dynamic_cast<TVOZControl*>(Owner())) Result->SetDefaultMaster(Button->Font());
    return Result;
}

bool TVOZButtonBindings::HasAction()
{
    // Counting the long click as an action also moves a popup menu to the right button, through
    // HasPopupMenu.
    return TVOZCustomDisplayBindings::HasAction() || HasLink(u"ActionOnLongClick");
}

// ---- TVOZButton ----

TVOZButton::TVOZButton(TComponent* AOwner)
    : TImplements(AOwner),
      FFonts(TVOZButtonFonts::Create(this, TNotifyEvent(this, &TVOZButton::FontsChanged)))
{
    SetAlignment(TAlignment::taCenter);
}

TVOZButton::~TVOZButton()
{
    // Both timers call back into this object, so they go before anything else is torn down.
    FreeHoldTimer();
    FreeDragOverTimer();
    delete FFonts;
}

TVOZBindings* TVOZButton::CreateBindings()
{
    return TVOZButtonBindings::Create(this);
}

void TVOZButton::RegisterPins()
{
    TImplements::RegisterPins();
    Bindings()->RegisterPin(u"ActionOnHold", vbpfAction);
    Bindings()->RegisterPin(u"ActionOnLongClick", vbpfAction);
}

void TVOZButton::SetDefaults()
{
    TImplements::SetDefaults();
    SetAlignment(TAlignment::taCenter);
    SetAlignmentVertical(TVerticalAlignment::taVerticalCenter);
    FClickOnDragOver = false;
    SetCaption({});
}

void TVOZButton::SetCaption(const UnicodeString& AValue)
{
    AssignTemplate(AValue, true);
}

TVOZFont* TVOZButton::GetFont()
{
    // The sub-frame doubles as the font index: frame 5 with 4 frames per state gives 1, the Hot
    // font.
    return FFonts->GetItem(FrameIndex() % FramesPerState());
}

void TVOZButton::FrameIndexChanged()
{
    // Without fonts of their own the states share the button's Font, so the text need not be laid
    // out again.
    if (FFonts->AnyAssigned()) MarkTextDirty();
}

void TVOZButton::FontsChanged(TObject*)
{
    MarkTextDirty();
    Invalidate();
}

void TVOZButton::Click()
{
    // The flag outlives the release and is cleared by the next MouseDown, so the click that ends a
    // hold is dropped.
    if (!FHoldFired) TImplements::Click();
}

bool TVOZButton::SameActionAsClick(const UnicodeString& APinName)
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Own;
    TInterfacePtr<IInterface> Click;
    // Both pins must have an action; the services are then compared by interface pointer.
    return Bindings()->FindActionLink(APinName, Link, Own) &&
           Bindings()->FindActionLink(u"Action", Link, Click) && Own.get() == Click.get();
}

void TVOZButton::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    FreeHoldTimer();
    FHoldFired = false;
    TImplements::MouseDown(AButton, AShift, APoint);
    if (AButton != TMouseButton::mbLeft || AShift.Contains(TShiftStateItem::ssDouble) ||
        HasContextMenu(TMouseButton::mbLeft))
        return;
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    const bool Hold = Bindings()->FindActionLink(u"ActionOnHold", Link, Service);
    const bool LongClick = Bindings()->FindActionLink(u"ActionOnLongClick", Link, Service);
    if (!Hold && !LongClick) return;
    // A hold that repeats the click starts repeating at once.
    const bool Repeats = !LongClick && SameActionAsClick(u"ActionOnHold");
    // If "ActionOnHold" is the click's own action and there is no long click, the first tick comes
    // after 100 ms; otherwise it comes after 1000 ms.
    FHoldTimer =
        TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZButton::HoldTimer), Repeats ? HoldRepeat : HoldDelay)
            ->Start();
}

void TVOZButton::HoldTimer(TObject*)
{
    // A button that was released or disabled in the meantime ends the hold here.
    if (!Enabled() || !IsPressed()) {
        FreeHoldTimer();
        SetPressed(false);
        return;
    }
    const TVOZScopedWeakReference<TVOZButton> Guard(this);
    if (!FHoldFired) {
        FHoldFired = true;
        // Set before any action runs, since an action may free the button and its timer with it.
        FHoldTimer->SetInterval(HoldRepeat);
        // Off the button the actions pause while the timer goes on. The long click is tried on
        // this first tick alone, and the hold action follows it on the same tick.
        if (IsHot()) (void)Bindings()->ExecuteAction(u"ActionOnLongClick");
        if (!Guard.Get()) return;
    }
    if (IsHot()) (void)Bindings()->ExecuteAction(u"ActionOnHold");
}

void TVOZButton::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // Freed before the base runs the click, which may destroy the button.
    FreeHoldTimer();
    TImplements::MouseUp(AButton, AShift, APoint);
}

void TVOZButton::FreeHoldTimer()
{
    delete std::exchange(FHoldTimer, nullptr);
}

void TVOZButton::FreeDragOverTimer()
{
    delete std::exchange(FDragOverTimer, nullptr);
}

void TVOZButton::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    TImplements::GetHint(AData, APoint);
    // MouseDown starts no hold when the left button opens a menu, so no hint promises one.
    if (HasContextMenu(TMouseButton::mbLeft)) return;
    UnicodeString Hold = PinHint(u"ActionOnHold");
    if (Hold.empty()) Hold = PinHint(u"ActionOnLongClick");
    if (!Hold.empty()) AData.SecondExtraText = Hold;
}

void TVOZButton::DragEnter(TZOLDropTarget*)
{
    FreeDragOverTimer();
    if (FClickOnDragOver)
        FDragOverTimer =
            TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZButton::DragOverTimer), DragOverDelay)->Start();
}

void TVOZButton::DragLeave(TZOLDropTarget*)
{
    FreeDragOverTimer();
}

void TVOZButton::DragOver(TZOLDropTarget*, TShiftState, const TPoint&, TZOLDropAction&, bool& AAccept)
{
    // Drops are refused throughout; a drag acts on the button through the timer alone.
    AAccept = false;
}

void TVOZButton::DragOverTimer(TObject*)
{
    // Freed first because Click may destroy the button. It also makes this a single shot: the drag
    // has to enter again for another click.
    FreeDragOverTimer();
    Click();
}
