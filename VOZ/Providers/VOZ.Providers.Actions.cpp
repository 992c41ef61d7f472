#include "VOZ.Providers.Actions.h"

#include "VOZ.Menus.h"
#include "VOZ.Providers.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.Timers.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TVOZCustomAction)
{
    P.Property(u"CommandID", &TVOZCustomAction::CommandID, &TVOZCustomAction::SetCommandID).Default(Cardinal(0));
    P.Property(u"HideWhenDisabled", &TVOZCustomAction::HideWhenDisabled, &TVOZCustomAction::SetHideWhenDisabled)
        .Default(false);
}
RTL_DEFINE_CLASS(TVOZActionMenu);
RTL_PUBLISH(TVOZAction)
{
    P.Property(u"StateIndex", &TVOZAction::StateIndex, &TVOZAction::SetStateIndex).Default(0);
    P.Property(u"PopupMenu", &TVOZAction::PopupMenu, &TVOZAction::SetPopupMenu);
    P.Property(u"OnDblClick", &TVOZAction::OnDblClick, &TVOZAction::OnDblClick);
    P.Property(u"OnGetHint", &TVOZAction::OnGetHint, &TVOZAction::OnGetHint);
}
RTL_PUBLISH(TVOZFlashingAction)
{
    P.Property(u"FlashingIsHot", &TVOZFlashingAction::FlashingIsHot);
}

// ---- TVOZCustomAction ----

void TVOZCustomAction::BeforeDestruction()
{
    FHookedAlways = false;
    SetCommandID(0);
    if (FHooked) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    TImplements::BeforeDestruction();
}

void TVOZCustomAction::HookAlways()
{
    FHookedAlways = true;
    if (!FHooked) FHooked = ApiSucceeded(TOVIXCore::GetInstance()->Dispatcher()->Hook(this));
}

void TVOZCustomAction::SetCommandID(Cardinal AValue)
{
    if (AValue == FCommandID) return;
    IOVIXServiceMessageDispatcher* Dispatcher = TOVIXCore::GetInstance()->Dispatcher();
    if (FCommandID != 0) {
        if (FHooked && !FHookedAlways) {
            (void)Dispatcher->Unhook(this);
            FHooked = false;
        }
        FCommandID = 0;
    }
    if (AValue == 0) return;
    FCommandID = AValue;
    SetAutoCheck(IsProperty());
    if (!FHooked) FHooked = ApiSucceeded(Dispatcher->Hook(this));
    UpdateState(nullptr);
}

bool TVOZCustomAction::Update()
{
    if (FCommandID == 0) return TImplements::Update();
    return Enabled();
}

bool TVOZCustomAction::Execute()
{
    if (FCommandID == 0) return TImplements::Execute();
    Update();
    if (!Enabled()) return false;
    if (IsProperty()) return Toggle();
    return SendCoreMessage(Integer(FCommandID), 0, nullptr) == S_OK;
}

bool TVOZCustomAction::Toggle()
{
    if (!Checked() || GroupIndex() == 0) SetChecked(!Checked());
    Integer Value = Checked() ? -1 : 0;
    if (SendCoreMessage(Integer(FCommandID), 1, &Value) == S_OK) return true;
    UpdateState(nullptr);
    return false;
}

void TVOZCustomAction::UpdateState(const void* AValue)
{
    if (FCommandID == 0) return;
    if (IsProperty()) {
        Integer Value = 0;
        HRESULT Result;
        if (!AValue || !TryReadInt32Param(AValue, Value, Result))
            Value = QueryPropertyValue(static_cast<const Integer*>(nullptr), FCommandID, Checked() ? -1 : 0);
        SetChecked(Value != 0);
        return;
    }
    SetEnabled(SendCoreMessage(OVIXM_COMMAND_AVAILABLE, Integer(FCommandID), nullptr) == S_OK);
    if (FHideWhenDisabled) SetVisible(Enabled());
}

void TVOZCustomAction::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& /*AResult*/)
{
    const Integer Expected = AutoCheck() ? OVIXE_PROPERTY_CHANGED : OVIXE_COMMAND_STATE_CHANGED;
    if (AMessage == Expected && AParam1 == Integer(FCommandID)) UpdateState(AParam2);
}

// ---- TVOZActionMenu ----

TVOZActionMenu::TVOZActionMenu(TVOZAction* AAction, TZOLPopupMenu* AMenu) : FAction(AAction), FMenu(AMenu)
{
    FMenu->FreeNotification(FAction);
}

TVOZActionMenu::~TVOZActionMenu()
{
    FMenu->RemoveFreeNotification(FAction);
}

bool TVOZActionMenu::HasMenu(TMouseButton AButton)
{
    const bool OnlyBehaviour = !FAction->OnDblClick && !FAction->OnExecute() && FAction->CommandID() == 0;
    switch (AButton) {
    case TMouseButton::mbLeft:
        return OnlyBehaviour;
    case TMouseButton::mbRight:
        return !OnlyBehaviour;
    default:
        return false;
    }
}

void TVOZActionMenu::Popup(TMouseButton AButton, const TPoint& APoint, const TRect& /*AScreenRect*/,
                           TControl* /*AControl*/, bool& AHandled)
{
    if (!HasMenu(AButton)) return;
    VOZPopupMenu(FMenu, FAction, APoint);
    AHandled = true;
}

UnicodeString TVOZActionMenu::GetHint()
{
    return FMenu->Hint();
}

// ---- TVOZAction ----

TVOZAction::TVOZAction(TComponent* AOwner) : TImplements(AOwner), FProvider(TVOZBindingProvider::Create(this))
{
    FProvider->RegisterService(u"Action", this);
    FProvider->RegisterService(u"State", TVOZBindingProviderIntegerPropertyBasedService::Create(this, u"StateIndex"));
}

TVOZAction::~TVOZAction() = default;

void TVOZAction::BeforeDestruction()
{
    SetPopupMenu(nullptr);
    TImplements::BeforeDestruction();
}

HRESULT TVOZAction::QueryInterface(const TGUID& AIID, void** Obj)
{
    if (AIID == IVOZBindingServiceMenu::IID && FActionMenu)
        return FActionMenu->QueryInterface(AIID, Obj);
    return TImplements::QueryInterface(AIID, Obj);
}

Integer TVOZAction::StateIndex() const
{
    if (AutoCheck()) return Checked() ? 1 : 0;
    return FStateIndex;
}

void TVOZAction::SetStateIndex(Integer AValue)
{
    if (AValue == FStateIndex) return;
    FStateIndex = AValue;
    Change();
}

TZOLPopupMenu* TVOZAction::PopupMenu() const
{
    return FActionMenu ? FActionMenu->Menu() : nullptr;
}

void TVOZAction::SetPopupMenu(TZOLPopupMenu* AValue)
{
    if (AValue == PopupMenu()) return;
    FActionMenu.reset();
    if (AValue) FActionMenu.reset(TVOZActionMenu::Create(this, AValue));
}

UnicodeString TVOZAction::GetHint()
{
    UnicodeString Text = Hint().empty() ? Caption() : Hint();
    if (OnGetHint) OnGetHint(this, Text);
    return MenuHintWithShortCut(Text, ShortCut());
}

void TVOZAction::Change()
{
    TImplements::Change();
    if (FProvider) FProvider->ChangedAll();
}

void TVOZAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TImplements::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && FActionMenu && AComponent == FActionMenu->Menu()) SetPopupMenu(nullptr);
}

// ---- TVOZFlashingAction ----

TVOZFlashingAction::TVOZFlashingAction(TComponent* AOwner) : TVOZAction(AOwner)
{
    Provider()->RegisterService(u"Flashing",
                                TVOZBindingProviderBooleanPropertyBasedService::Create(this, u"FlashingIsHot"));
}

TVOZFlashingAction::~TVOZFlashingAction()
{
    delete FFlashTimer;
}

void TVOZFlashingAction::SetFlashTimer(TZOLTimer* AValue)
{
    if (AValue == FFlashTimer) return;
    delete FFlashTimer;
    FFlashTimer = AValue;
}

void TVOZFlashingAction::FlashTick()
{
    FFlashingIsHot = !FFlashingIsHot;
    Provider()->Changed(u"Flashing");
}
