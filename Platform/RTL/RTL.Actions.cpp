/*
 * Connects actions with the links of their clients and carries clicks to handlers. A link's
 * SetAction goes through the action's RegisterChanges and UnRegisterChanges, which keep the
 * action's list of links and each link's pointer back in step, so either side can be freed first.
 * A new OnExecute handler goes out to the links before the action stores it; Change then reaches
 * each link and last the action's own OnChange.
 */
#include "RTL.Actions.h"

#include <algorithm>

RTL_DEFINE_CLASS(TBasicActionLink);
RTL_REGISTER_CLASS(TBasicAction);

// ---- TBasicActionLink ----

TBasicActionLink::~TBasicActionLink()
{
    if (FAction) FAction->UnRegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent)
{
    if (!FAction) return false;
    FAction->SetActionComponent(AComponent);
    bool Result;
    try {
        Result = FAction->Execute();
    } catch (...) {
        // A handler that freed the action left this link without one.
        if (FAction) FAction->SetActionComponent(nullptr);
        throw;
    }
    if (FAction) FAction->SetActionComponent(nullptr);
    return Result;
}

bool TBasicActionLink::Update()
{
    return FAction && FAction->Update();
}

void TBasicActionLink::SetAction(TBasicAction* Value)
{
    if (Value == FAction) return;
    // UnRegisterChanges also clears FAction, so the new value has to be stored after it.
    if (FAction) FAction->UnRegisterChanges(this);
    FAction = Value;
    if (Value) Value->RegisterChanges(this);
}

void TBasicActionLink::Change()
{
    if (OnChange) OnChange(FAction);
}

// ---- TBasicAction ----

TBasicAction::~TBasicAction()
{
    for (TBasicActionLink* Link : FClients)
        Link->FAction = nullptr;
}

void TBasicAction::BeforeDestruction()
{
    // The links forget the action before its clients hear that it goes.
    for (TBasicActionLink* Link : std::exchange(FClients, {}))
        Link->FAction = nullptr;
    SetActionComponent(nullptr);
    inherited::BeforeDestruction();
}

bool TBasicAction::Execute()
{
    if (!FOnExecute) return false;
    FOnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::SetActionComponent(TComponent* Value)
{
    if (Value == FActionComponent) return;
    if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
    FActionComponent = Value;
    if (Value) Value->FreeNotification(this);
}

void TBasicAction::SetOnExecute(TNotifyEvent Value)
{
    if (Value == FOnExecute) return;
    // Walks a copy, since a client may register or unregister links here. FOnExecute still holds
    // the old handler, so a link can compare its client's handler with it.
    for (TBasicActionLink* Link : std::vector<TBasicActionLink*>(FClients))
        Link->SetOnExecute(Value);
    FOnExecute = Value;
    Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value)
{
    if (std::find(FClients.begin(), FClients.end(), Value) != FClients.end()) return;
    FClients.push_back(Value);
    Value->FAction = this;
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value)
{
    const auto It = std::find(FClients.begin(), FClients.end(), Value);
    if (It == FClients.end()) return;
    FClients.erase(It);
    Value->FAction = nullptr;
}

void TBasicAction::Change()
{
    // The copy keeps the loop valid when a handler alters FClients; the search passes over links
    // that have left since and may be freed.
    for (TBasicActionLink* Link : std::vector<TBasicActionLink*>(FClients))
        if (std::find(FClients.begin(), FClients.end(), Link) != FClients.end()) Link->Change();
    if (OnChange) OnChange(this);
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

void ExecuteClick(TComponent* AClient, const TNotifyEvent& AOnClick, TBasicActionLink* ALink)
{
    TBasicAction* Action = ALink ? ALink->Action() : nullptr;
    // With an action whose handler is A, an OnClick of B runs B, while an OnClick of A goes
    // through the link, which sets ActionComponent for the run. In design mode A is called
    // directly.
    if (AOnClick && Action && AOnClick != Action->OnExecute())
        AOnClick(AClient);
    else if (ALink && !AClient->ComponentState().Contains(TComponentStateItem::csDesigning))
        ALink->Execute(AClient);
    else if (AOnClick)
        AOnClick(AClient);
}
