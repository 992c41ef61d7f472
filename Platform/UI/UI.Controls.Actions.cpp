// The actions of controls: the action link, what the control takes over from its action, and the idle
// update.

#include "UI.Controls.h"

RTL_DEFINE_CLASS(TControlActionLink);

// ---- TControl ----

TBasicAction* TControl::Action() const
{
    return FActionLink ? FActionLink->Action() : nullptr;
}

TClassOf<TControlActionLink> TControl::GetActionLinkClass() const
{
    return ClassOf<TControlActionLink>();
}

// The link survives a change from one action to another and is freed only for nullptr, which
// leaves the control with the values it took over.
void TControl::SetAction(TBasicAction* Value)
{
    TBasicAction* Old = Action();
    if (Value == Old) return;
    if (Old) Old->RemoveFreeNotification(this);
    if (!Value) {
        FreeAndNil(FActionLink);
        return;
    }
    if (!FActionLink) FActionLink = GetActionLinkClass().Create(this);
    FActionLink->SetAction(Value);
    // While the action is still loading, values the control already has of its own win over the
    // action's.
    ActionChange(Value, Value->ComponentState().Contains(TComponentStateItem::csLoading));
    Value->FreeNotification(this);
}

// With CheckDefaults only values still at their default are replaced: a control named Button1 with
// the caption Button1 or none takes the action's caption, one with the caption Save keeps it. One
// that is already disabled or hidden stays so.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* A = dynamic_cast<TCustomAction*>(Sender);
    if (!A) return;
    if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(A->Caption());
    if (!CheckDefaults || Enabled()) SetEnabled(A->Enabled());
    if (!CheckDefaults || Hint().empty()) SetHint(A->Hint());
    if (!CheckDefaults || Visible()) SetVisible(A->Visible());
    if (!CheckDefaults || !OnClick) OnClick = A->OnExecute();
}

void TControl::InitiateAction()
{
    if (FActionLink) FActionLink->Update();
}

// ---- TControlActionLink ----

bool TControlActionLink::IsCaptionLinked()
{
    // Linked means that the control still shows the action's value. A new value must therefore be
    // pushed before the action stores it, or this comparison fails and the control keeps the old
    // one.
    return inherited::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked()
{
    return inherited::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsHintLinked()
{
    return inherited::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}

bool TControlActionLink::IsVisibleLinked()
{
    return inherited::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}

bool TControlActionLink::IsOnExecuteLinked()
{
    return inherited::IsOnExecuteLinked() && FAction && FClient->OnClick == FAction->OnExecute();
}

void TControlActionLink::SetCaption(const UnicodeString& Value)
{
    // When the action goes from Open to Load, a control that shows Open follows and one set to
    // Browse is left alone.
    if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const UnicodeString& Value)
{
    if (IsHintLinked()) FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked()) FClient->SetVisible(Value);
}

void TControlActionLink::SetOnExecute(TNotifyEvent Value)
{
    if (IsOnExecuteLinked()) FClient->OnClick = Value;
}
