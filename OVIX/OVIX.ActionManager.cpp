#include "OVIX.ActionManager.h"

#include "OVIX.Core.h"
#include "OVIX.Hotkeys.h"
#include "OVIX.Strings.h"

#include "RTL.Properties.h"

#include <mutex>

RTL_PUBLISH(TOVIXAction)
{
    using C = TOVIXAction;
    P.Property(u"ID", &C::ID, &C::SetID);
}

RTL_DEFINE_CLASS(TOVIXActionCustomAdapter);
RTL_DEFINE_CLASS(TOVIXActionAdapter);
RTL_DEFINE_CLASS(TOVIXServiceActionManager);

namespace {

enum TActionProperty : Integer
{
    apID = 1,
    apCaption,
    apCategory,
    apEnabled,
    apHotkeyLocalDefault,
    apHotkeyGlobal1Default,
    apHotkeyGlobal2Default,
    apEventsHandler,
};

// IDs become settings keys.
constexpr size_t MaxIDLength = 256;

TOVIXServiceActionManager* GActionManager = nullptr;

void StartActionManager()
{
    GActionManager = TOVIXServiceActionManager::Create(nullptr);
    TOVIXCore* Core = TOVIXCore::GetInstance();
    (void)Core->RegisterService(static_cast<IOVIXServiceActionManager*>(GActionManager));
    Core->RegisterFactory(IOVIXAction::IID, [] {
        return TInterfacePtr<IInterface>(static_cast<IOVIXPropertyList2*>(TOVIXActionAdapter::Create()));
    });
}

void StopActionManager()
{
    (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXServiceActionManager*>(GActionManager));
    delete std::exchange(GActionManager, nullptr);
}

} // namespace

void RegisterActionManager(TOVIXCore* ACore)
{
    static std::once_flag Registered;
    std::call_once(Registered, [] {
        TOVIXCoreAdaptersMap::Register(
            TOVIXAction::StaticClass(), [](TObject* AObject, bool AOwnsObject, void*) {
                return TInterfacePtr<IInterface>(
                    static_cast<IOVIXPropertyList2*>(TOVIXActionCustomAdapter::Create(AObject, AOwnsObject)));
            });
    });
    ACore->RegisterDeferredInitializer(&StartActionManager, &StopActionManager);
}

UnicodeString OVIXLocalizedText(const UnicodeString& AText, const UnicodeString& AKey)
{
    if (AKey.empty()) return AText;
    if (!AText.empty() && AText[0] == u'@') {
        const size_t Slash = AText.find(u'\\');
        if (Slash == UnicodeString::npos) return {};
        return LangGet(UnicodeStringView(AText).substr(1, Slash - 1), UnicodeStringView(AText).substr(Slash + 1));
    }
    return LangGet(u"Common", AKey, AText);
}

// ---- TOVIXAction ----

void TOVIXAction::SetID(const UnicodeString& Value)
{
    FID = Value;
}

void TOVIXAction::SetGivenCaption(const UnicodeString& Value)
{
    FGivenCaption = Value;
    Localize();
}

void TOVIXAction::SetGivenCategory(const UnicodeString& Value)
{
    FGivenCategory = Value;
    Localize();
}

void TOVIXAction::Localize(const UnicodeString&, const UnicodeString&)
{
    SetCaption(OVIXLocalizedText(FGivenCaption, FID));
    SetCategory(OVIXLocalizedText(FGivenCategory, FID.empty() ? FID : FID + u".g"));
    SetHint(OVIXLocalizedText(FGivenHint, FID.empty() ? FID : FID + u".h"));
}

// ---- TOVIXActionCustomAdapter ----

TOVIXActionCustomAdapter::TOVIXActionCustomAdapter(TObject* AObject, bool AOwnsObject)
    : TImplements(AObject, AOwnsObject)
{
    if (auto* Action = dynamic_cast<TOVIXAction*>(AObject)) {
        Action->SetOnExecute(TNotifyEvent(this, &TOVIXActionCustomAdapter::ActionExecute));
        MapProperty(apEnabled, u"Enabled", Action);
    }
}

void TOVIXActionCustomAdapter::BeforeDestruction()
{
    if (TOVIXAction* A = Action()) A->SetOnExecute({});
    inherited::BeforeDestruction();
}

HRESULT TOVIXActionCustomAdapter::QueryInterface(const TGUID& AIID, void** AObj)
{
    if (AIID == IOVIXAction::IID) return inherited::QueryInterface(IOVIXPropertyList2::IID, AObj);
    return inherited::QueryInterface(AIID, AObj);
}

void TOVIXActionCustomAdapter::Localize(const UnicodeString&, const UnicodeString&)
{
    if (TOVIXAction* A = Action()) A->Localize();
}

void TOVIXActionCustomAdapter::ActionExecute(TObject*)
{
    if (!FEventsHandler) return;
    try {
        IInterface* Self = static_cast<IOVIXPropertyList2*>(this);
        FEventsHandler->OnExecute(Self, Self);
    } catch (...) {
        TOVIXCore::HandlePluginException();
    }
}

void TOVIXActionCustomAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    switch (APropertyID) {
    case apID:
        AValue = Variant(Action()->ID());
        break;
    case apCaption:
        AValue = Variant(Action()->GivenCaption());
        break;
    case apCategory:
        AValue = Variant(Action()->GivenCategory());
        break;
    default:
        inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
    }
}

void TOVIXActionCustomAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    switch (APropertyID) {
    case apID: {
        const UnicodeString ID = VarToStr(AValue);
        if (ID.size() > MaxIDLength) {
            AResult = E_INVALIDARG;
            return;
        }
        Action()->SetID(ID);
        Action()->Localize();
        break;
    }
    case apCaption:
        Action()->SetGivenCaption(VarToStr(AValue));
        break;
    case apCategory:
        Action()->SetGivenCategory(VarToStr(AValue));
        break;
    default:
        inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
    }
}

TInterfacePtr<IInterface> TOVIXActionCustomAdapter::DoGetValueAsObject(Integer APropertyID)
{
    if (APropertyID == apEventsHandler) return TInterfacePtr<IInterface>(FEventsHandler.get());
    return inherited::DoGetValueAsObject(APropertyID);
}

void TOVIXActionCustomAdapter::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != apEventsHandler) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TInterfacePtr<IOVIXActionEvent> Handler;
    if (AValue && !Supports(AValue, Handler)) {
        AResult = E_INVALIDARG;
        return;
    }
    FEventsHandler = Handler;
}

// ---- TOVIXActionAdapter ----

namespace {

TOVIXAction* NewAction()
{
    TOVIXHotkeysManager* Hotkeys = TOVIXHotkeysManager::Get();
    (void)Hotkeys;
    if (!GActionManager) throw Exception(u"FOVIXActionManager is nil");
    return TOVIXAction::Create(GActionManager);
}

} // namespace

TOVIXActionAdapter::TOVIXActionAdapter() : TImplements(NewAction(), true)
{
    FHotkeyItem = TOVIXHotkeysManager::Get()->AddAction(Action());
    MapProperty(apHotkeyLocalDefault, u"HotkeyLocalDefault", FHotkeyItem);
    MapProperty(apHotkeyGlobal1Default, u"HotkeyGlobal1Default", FHotkeyItem);
    MapProperty(apHotkeyGlobal2Default, u"HotkeyGlobal2Default", FHotkeyItem);
}

void TOVIXActionAdapter::BeforeDestruction()
{
    if (TOVIXAction* A = Action()) {
        if (TOVIXCore::IsInitialized()) TOVIXHotkeysManager::Get()->RemoveAction(A);
        FHotkeyItem = nullptr;
    }
    inherited::BeforeDestruction();
}

// ---- TOVIXServiceActionManager ----

TOVIXServiceActionManager::TOVIXServiceActionManager(TComponent* AOwner) : TImplements(AOwner)
{
    TZOLLocalization::ListenerAdd(this);
}

void TOVIXServiceActionManager::BeforeDestruction()
{
    TZOLLocalization::ListenerRemove(this);
    inherited::BeforeDestruction();
}

TOVIXServiceActionManager* TOVIXServiceActionManager::Instance()
{
    return GActionManager;
}

HRESULT TOVIXServiceActionManager::GetByID(IOVIXString* AID, IOVIXAction** AAction)
{
    if (!AAction) return E_INVALIDARG;
    *AAction = nullptr;
    return ApiBarrier([&] {
        const UnicodeString ID = OVIXStringToString(AID);
        for (Integer I = 0; I < ComponentCount(); ++I)
            if (auto* Action = dynamic_cast<TOVIXAction*>(Components(I)); Action && Action->ID() == ID)
                return TOVIXCoreAdaptersMap::Query(Action, IOVIXAction::IID, reinterpret_cast<void**>(AAction));
        return E_INVALIDARG;
    });
}

Integer TOVIXServiceActionManager::MakeHotkey(Word AModifiers, Word AKey)
{
    // THotkey's bits: 1 Win, 2 Alt, 4 Ctrl, 8 Shift.
    Word Modifiers = 0;
    if (AModifiers & 1) Modifiers |= 4;
    if (AModifiers & 2) Modifiers |= 2;
    if (AModifiers & 4) Modifiers |= 8;
    if (AModifiers & 8) Modifiers |= 1;
    return Integer(THotkey::Make(AKey, Modifiers));
}

HRESULT TOVIXServiceActionManager::RegisterExtension(IInterface* AExtension)
{
    TInterfacePtr<IZOLLocalizableComponent> Localizable;
    if (Supports(AExtension, Localizable)) Localizable->Localize({}, {});
    TInterfacePtr<IOVIXActionInternal> Action;
    if (!Supports(AExtension, Action) || !Action->GetAction()) return S_OK;
    TOVIXHotkeyItem* Item = Action->GetHotkeyItem();
    Item->SetID(Action->GetAction()->ID());
    if (!Item->ID().empty()) Item->LoadFrom(CoreConfig());
    return S_OK;
}

HRESULT TOVIXServiceActionManager::UnregisterExtension(IInterface* AExtension)
{
    TInterfacePtr<IOVIXActionInternal> Action;
    if (!Supports(AExtension, Action) || !Action->GetAction()) return S_OK;
    TOVIXAction* Object = Action->GetAction();
    if (TOVIXHotkeyItem* Item = Action->GetHotkeyItem(); Item && !Item->ID().empty()) Item->SaveTo(CoreConfig());
    TOVIXHotkeysManager::Get()->RemoveAction(Object);
    delete Object;
    return S_OK;
}

void TOVIXServiceActionManager::LangChanged()
{
    for (Integer I = 0; I < ComponentCount(); ++I)
        if (auto* Action = dynamic_cast<TOVIXAction*>(Components(I))) Action->Localize();
}

void TOVIXServiceActionManager::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) TZOLObjectLinks::Release(AComponent);
}
