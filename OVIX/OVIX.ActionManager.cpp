#include "OVIX.ActionManager.h"

#include "OVIX.Core.h"
#include "OVIX.Hotkeys.h"
#include "OVIX.Images.h"
#include "OVIX.Strings.h"

#include "ZOL.Graphics.SkinImage.h"

#include "RTL.Properties.h"

#include <mutex>

RTL_PUBLISH(TOVIXAction)
{
    using C = TOVIXAction;
    P.Property(u"ID", &C::ID, &C::SetID);
}

RTL_PUBLISH(TOVIXMenuItem)
{
    using C = TOVIXMenuItem;
    P.Property(u"ID", &C::ID, &C::SetID);
    P.Property(u"Style", &C::Style, &C::SetStyle).Default(0);
}

RTL_DEFINE_CLASS(TOVIXActionCustomAdapter);
RTL_DEFINE_CLASS(TOVIXActionAdapter);
RTL_DEFINE_CLASS(TOVIXCustomMenuItemAdapter);
RTL_DEFINE_CLASS(TOVIXMenuItemAdapter);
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

enum TMenuItemProperty : Integer
{
    mpAction = 1,
    mpID,
    mpCaption,
    mpEnabled,
    mpStyle,
    mpOnClick,
    mpOnShow,
    mpHint,
    mpTag,
    mpGlyph,
    mpParent,
    mpVisible,
    mpChecked,
    mpDefault,
    mpShortCut,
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
    Core->RegisterFactory(IOVIXMenuItem::IID, [] {
        return TInterfacePtr<IInterface>(static_cast<IOVIXPropertyList2*>(TOVIXMenuItemAdapter::Create()));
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
        TOVIXCoreAdaptersMap::Register(
            TOVIXMenuItem::StaticClass(), [](TObject* AObject, bool AOwnsObject, void*) {
                return TInterfacePtr<IInterface>(static_cast<IOVIXPropertyList2*>(
                    TOVIXMenuItemAdapter::Create(static_cast<TOVIXMenuItem*>(AObject), AOwnsObject)));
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

void TOVIXAction::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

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

// ---- TOVIXMenuItem ----

void TOVIXMenuItem::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

void TOVIXMenuItem::SetID(const UnicodeString& Value)
{
    FID = Value;
    Localize();
}

void TOVIXMenuItem::SetGivenCaption(const UnicodeString& Value)
{
    FGivenCaption = Value;
    Localize();
}

Integer TOVIXMenuItem::Style() const
{
    if (RadioItem()) return 2;
    return AutoCheck() ? 1 : 0;
}

void TOVIXMenuItem::SetStyle(Integer Value)
{
    SetAutoCheck(Value == 1);
    SetRadioItem(Value == 2);
}

void TOVIXMenuItem::Localize(const UnicodeString&, const UnicodeString&)
{
    if (FGivenCaption == cLineCaption) return SetCaption(FGivenCaption);
    UnicodeString Shown = OVIXLocalizedText(FGivenCaption, FID);
    if (Shown.empty())
        if (auto* ItsAction = dynamic_cast<TCustomAction*>(Action())) Shown = ItsAction->Caption();
    SetCaption(Shown);
}

// ---- TOVIXCustomMenuItemAdapter ----

TOVIXCustomMenuItemAdapter::TOVIXCustomMenuItemAdapter(TObject* AItem, bool AOwnsObject)
    : TOVIXPropertyListOf(AItem, AOwnsObject)
{
    const bool Plain = !dynamic_cast<TOVIXMenuItem*>(AItem);
    const std::pair<Integer, UnicodeStringView> Mapped[] = {
        {mpID, u"ID"},           {mpEnabled, u"Enabled"}, {mpStyle, u"Style"},     {mpHint, u"Hint"},
        {mpTag, u"Tag"},         {mpVisible, u"Visible"}, {mpChecked, u"Checked"}, {mpDefault, u"Default"},
        {mpShortCut, u"ShortCut"}};
    for (const auto& [ID, Name] : Mapped) MapProperty(ID, Name, AItem);
    // A TOVIXMenuItem keeps the caption as given apart from the shown one.
    if (Plain) MapProperty(mpCaption, u"Caption", AItem);
}

HRESULT TOVIXCustomMenuItemAdapter::DeleteChildren()
{
    if (HRESULT Result = S_OK; !CheckAccess(Result)) return Result;
    TMenuItem* Parent = Item();
    for (Integer I = Parent->Count() - 1; I >= 0; --I) {
        if (I >= Parent->Count()) continue;
        TInterfacePtr<IOVIXCoreClassAdapter> Child;
        if (TZOLObjectLinks::Supports(Parent->Items(I), Child))
            (void)TOVIXCore::GetInstance()->UnregisterExtensionFrom(IOVIXServiceMenuManager::IID, Child.get());
    }
    return S_OK;
}

bool TOVIXCustomMenuItemAdapter::IsContainer()
{
    return !dynamic_cast<TZOLMenuContainerItem*>(Item());
}

Integer TOVIXCustomMenuItemAdapter::GetDPI()
{
    if (auto* Item = dynamic_cast<TZOLMenuItem*>(GetObject())) return Item->GetCurrentDpi();
    return zoGetSystemDpi();
}

void TOVIXCustomMenuItemAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    if (auto* Item = dynamic_cast<TOVIXMenuItem*>(GetObject()); Item && APropertyID == mpCaption) {
        AValue = Variant(Item->GivenCaption());
        return;
    }
    inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXCustomMenuItemAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    if (APropertyID == mpID && VarToStr(AValue).size() > MaxIDLength) {
        AResult = E_INVALIDARG;
        return;
    }
    if (auto* Item = dynamic_cast<TOVIXMenuItem*>(GetObject()); Item && APropertyID == mpCaption)
        return Item->SetGivenCaption(VarToStr(AValue));
    inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
}

TInterfacePtr<IInterface> TOVIXCustomMenuItemAdapter::DoGetValueAsObject(Integer APropertyID)
{
    switch (APropertyID) {
    case mpAction:
        return TOVIXCoreAdaptersMap::GetAdapter(Item()->Action(), false);
    case mpGlyph:
        return GetGlyph();
    default:
        return inherited::DoGetValueAsObject(APropertyID);
    }
}

void TOVIXCustomMenuItemAdapter::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    switch (APropertyID) {
    case mpAction: {
        TObject* Action = nullptr;
        AResult = GetObjectFromInterface(AValue, TBasicAction::StaticClass(), Action, true);
        if (ApiFailed(AResult)) return;
        Item()->SetAction(static_cast<TBasicAction*>(Action));
        if (auto* Localizable = dynamic_cast<TOVIXMenuItem*>(Item())) Localizable->Localize();
        break;
    }
    case mpGlyph:
        SetGlyph(AValue);
        break;
    default:
        inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    }
}

TInterfacePtr<IInterface> TOVIXCustomMenuItemAdapter::GetGlyph()
{
    auto* Item = dynamic_cast<TZOLMenuItem*>(GetObject());
    TZOLSkinImage* Picture = Item ? Item->Glyph()->Image() : nullptr;
    if (!Picture || Picture->IsEmpty()) return nullptr;
    std::unique_ptr<TZOLImage> Image(TZOLImage::Create());
    Picture->SaveToImage(Image.get());
    return TInterfacePtr<IInterface>(static_cast<IOVIXImage3*>(TOVIXImageAdapter::Create(Image.release())));
}

void TOVIXCustomMenuItemAdapter::SetGlyph(IInterface* AValue)
{
    auto* Item = dynamic_cast<TZOLMenuItem*>(GetObject());
    if (!Item) return;
    const std::unique_ptr<TZOLBitmap> Bitmap(TOVIXImageHelper::ToBitmap(AValue));
    if (!Bitmap) return Item->Glyph()->Assign(nullptr);
    const std::unique_ptr<TZOLSkinImage> Picture(TZOLSkinImage::Create());
    Picture->LoadFromBitmap(Bitmap.get());
    Item->Glyph()->ImportImage(Picture.get(), 96);
}

// ---- TOVIXMenuItemAdapter ----

namespace {

[[nodiscard]] bool SameObject(IInterface* A, IInterface* B)
{
    TInterfacePtr<IInterface> IdentityA, IdentityB;
    if (A) (void)A->QueryInterface(IInterface::IID, IdentityA.ReleaseAndGetAddressOf());
    if (B) (void)B->QueryInterface(IInterface::IID, IdentityB.ReleaseAndGetAddressOf());
    return IdentityA.get() == IdentityB.get();
}

TOVIXMenuItem* NewMenuItem()
{
    if (!GActionManager) throw Exception(u"FOVIXActionManager is nil");
    return TOVIXMenuItem::Create(GActionManager);
}

} // namespace

TOVIXMenuItemAdapter::TOVIXMenuItemAdapter() : TOVIXMenuItemAdapter(NewMenuItem(), true) {}

TOVIXMenuItemAdapter::TOVIXMenuItemAdapter(TOVIXMenuItem* AItem, bool AOwnsObject) : TImplements(AItem, AOwnsObject)
{
    AItem->OnShow = TNotifyEvent(this, &TOVIXMenuItemAdapter::ItemShow);
}

void TOVIXMenuItemAdapter::BeforeDestruction()
{
    if (TOVIXMenuItem* Item = MenuItem()) {
        SetParent(nullptr);
        Item->OnClick = {};
        Item->OnShow = {};
    }
    inherited::BeforeDestruction();
}

void TOVIXMenuItemAdapter::SetParent(IInterface* AValue)
{
    TMenuItem* Self = MenuItem();
    if (SameObject(AValue, FParent.get())) return;
    TMenuItem* NewParent = nullptr;
    if (AValue) {
        TObject* Behind = nullptr;
        if (ApiFailed(GetObjectFromInterface(AValue, TMenuItem::StaticClass(), Behind, false)))
            throw Exception(u"Invalid menu handle");
        NewParent = static_cast<TMenuItem*>(Behind);
        // Refused before the item leaves its parent, so that a refusal changes nothing.
        if (NewParent->IsLine() || !MenuItemCanBeParent(Self, NewParent))
            throw Exception(u"This menu cannot be a parent");
    }
    if (TMenuItem* Old = Self->Parent()) Old->Remove(Self);
    FParent.Reset();
    if (!NewParent) return;
    TInterfacePtr<IOVIXMenuItemInternal> Internal;
    if (Supports(AValue, Internal) && !Internal->IsContainer() && NewParent->Parent())
        NewParent->Parent()->Insert(NewParent->MenuIndex() + 1, Self);
    else
        NewParent->Add(Self);
    FParent = AValue;
}

void TOVIXMenuItemAdapter::Localize(const UnicodeString&, const UnicodeString&)
{
    if (TOVIXMenuItem* Item = MenuItem()) Item->Localize();
}

TInterfacePtr<IInterface> TOVIXMenuItemAdapter::DoGetValueAsObject(Integer APropertyID)
{
    switch (APropertyID) {
    case mpOnClick:
        return TInterfacePtr<IInterface>(FOnClickHandler.get());
    case mpOnShow:
        return TInterfacePtr<IInterface>(FOnShowHandler.get());
    case mpParent:
        return FParent;
    default:
        return inherited::DoGetValueAsObject(APropertyID);
    }
}

void TOVIXMenuItemAdapter::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID == mpParent) return SetParent(AValue);
    if (APropertyID != mpOnClick && APropertyID != mpOnShow)
        return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TInterfacePtr<IOVIXActionEvent> Handler;
    if (AValue && !Supports(AValue, Handler)) {
        AResult = E_INVALIDARG;
        return;
    }
    if (APropertyID == mpOnShow) {
        FOnShowHandler = Handler;
        return;
    }
    FOnClickHandler = Handler;
    // Without a handler of its own, a click runs the item's action.
    MenuItem()->OnClick = Handler ? TNotifyEvent(this, &TOVIXMenuItemAdapter::ItemClick) : TNotifyEvent();
}

void TOVIXMenuItemAdapter::ItemClick(TObject*)
{
    RunHandler(FOnClickHandler.get());
}

void TOVIXMenuItemAdapter::ItemShow(TObject*)
{
    RunHandler(FOnShowHandler.get());
}

void TOVIXMenuItemAdapter::RunHandler(IOVIXActionEvent* AHandler)
{
    if (!AHandler) return;
    // Held: the handler may release the plug-in's last reference.
    const TInterfacePtr<IOVIXActionEvent> Handler(AHandler);
    const TInterfacePtr<IInterface> Self(static_cast<IOVIXPropertyList2*>(this));
    try {
        Handler->OnExecute(Self.get(), Self.get());
    } catch (...) {
        TOVIXCore::HandlePluginException();
    }
}

// ---- TOVIXServiceActionManager ----

TOVIXServiceActionManager::TOVIXServiceActionManager(TComponent* AOwner) : TImplements(AOwner)
{
    TZOLLocalization::ListenerAdd(this);
}

void TOVIXServiceActionManager::BeforeDestruction()
{
    FBuiltIn.clear();
    TZOLLocalization::ListenerRemove(this);
    inherited::BeforeDestruction();
}

TOVIXServiceActionManager* TOVIXServiceActionManager::Instance()
{
    return GActionManager;
}

TComponent* TOVIXServiceActionManager::FindByID(IOVIXString* AID)
{
    const UnicodeString ID = OVIXStringToString(AID);
    for (Integer I = 0; I < ComponentCount(); ++I) {
        TComponent* Component = Components(I);
        if (auto* Action = dynamic_cast<TOVIXAction*>(Component); Action && Action->ID() == ID) return Action;
        if (auto* Item = dynamic_cast<TOVIXMenuItem*>(Component); Item && Item->ID() == ID) return Item;
    }
    return nullptr;
}

HRESULT TOVIXServiceActionManager::GetByID(IOVIXString* AID, IOVIXAction** AAction)
{
    if (!AAction) return E_INVALIDARG;
    *AAction = nullptr;
    return ApiBarrier([&] {
        TComponent* Found = FindByID(AID);
        return Found ? TOVIXCoreAdaptersMap::Query(Found, IOVIXAction::IID, reinterpret_cast<void**>(AAction))
                     : E_INVALIDARG;
    });
}

HRESULT TOVIXServiceActionManager::GetByID(IOVIXString* AID, IOVIXMenuItem** AMenuItem)
{
    if (!AMenuItem) return E_INVALIDARG;
    *AMenuItem = nullptr;
    return ApiBarrier([&] {
        TComponent* Found = FindByID(AID);
        return Found ? TOVIXCoreAdaptersMap::Query(Found, IOVIXMenuItem::IID, reinterpret_cast<void**>(AMenuItem))
                     : E_INVALIDARG;
    });
}

HRESULT TOVIXServiceActionManager::GetBuiltIn(Integer AID, IOVIXMenuItem** AMenuItem)
{
    if (!AMenuItem) return E_INVALIDARG;
    *AMenuItem = nullptr;
    return ApiBarrier([&] {
        const auto Found = FBuiltIn.find(AID);
        if (Found == FBuiltIn.end()) return E_INVALIDARG;
        *AMenuItem = TInterfacePtr<IOVIXMenuItem>(Found->second).Detach();
        return S_OK;
    });
}

void TOVIXServiceActionManager::RegisterBuiltIn(Integer AID, IOVIXMenuItem* AMenuItem)
{
    FBuiltIn[AID] = AMenuItem;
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
    if (TInterfacePtr<IOVIXMenuItem> MenuItem; Supports(AExtension, MenuItem)) {
        (void)MenuItem->SetValueAsObject(mpParent, nullptr);
        return MenuItem->DeleteChildren();
    }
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
    // Actions first: a menu item may show its action's caption.
    for (Integer I = 0; I < ComponentCount(); ++I)
        if (auto* Action = dynamic_cast<TOVIXAction*>(Components(I))) Action->Localize();
    for (Integer I = 0; I < ComponentCount(); ++I)
        if (auto* Item = dynamic_cast<TOVIXMenuItem*>(Components(I))) Item->Localize();
}

void TOVIXServiceActionManager::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) TZOLObjectLinks::Release(AComponent);
}
