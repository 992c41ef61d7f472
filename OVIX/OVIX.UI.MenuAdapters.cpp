/*
 * Backs plug-in popup menus, their items and tray icons with the program's own components. Menu
 * and item calls check access and then run on the component behind an exception barrier, while the
 * counts answer -1 when access is refused. Events take the opposite way: BindEvents points the
 * component at the adapter, which passes them on to the plug-in's handler, and UnbindEvents cuts
 * that path. Adapters are found again through the object links of the menus and items they wrap,
 * which is how an item or the tray icon's menu leads back to its interface.
 */
#include "OVIX.UI.MenuAdapters.h"

#include "OVIX.Strings.h"
#include "OVIX.UI.Forms.h"
#include "OVIX.UI.Service.h"

#include "Graphics.Icon.h"
#include "RTL.Properties.h"
#include "UI.Input.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.UI.TrayIcon.h"

RTL_DEFINE_CLASS(TOVIXUIPopupMenuImpl);
RTL_DEFINE_CLASS(TOVIXUIMenuItemAdapter);
RTL_DEFINE_CLASS(TOVIXUIPopupMenu);
RTL_DEFINE_CLASS(TOVIXUITrayIcon);

namespace {

// Windows sets aside 64 characters for a balloon's title and 256 for its text, the closing zero
// included, which leaves one less for each.
constexpr size_t MaxBalloonTitle = 63;
constexpr size_t MaxBalloonText = 255;

[[maybe_unused]] const bool Registered = [] {
    using S = TOVIXCoreServiceUI;
    // Both menu ids lead to the same factory, so a plug-in that asks for the older interface gets
    // the same class.
    S::RegisterComponentClass(IOVIXUIPopupMenu::IID, &OVIXUIMakeAdapter<TOVIXUIPopupMenu, IOVIXUIPopupMenu2>);
    S::RegisterComponentClass(IOVIXUIPopupMenu2::IID,
                              &OVIXUIMakeAdapter<TOVIXUIPopupMenu, IOVIXUIPopupMenu2>);
    S::RegisterComponentClass(IOVIXUITrayIcon::IID, &OVIXUIMakeAdapter<TOVIXUITrayIcon, IOVIXUITrayIcon>);
    // Menus that other code hands out find their adapter through the map.
    TOVIXCoreAdaptersMap::Register(TOVIXUIPopupMenuImpl::StaticClass(), [](TObject* AObject, bool, void*) {
        // No adapter is made here: the menu is expected to have one linked to it already, and
        // without such a link the answer is nil.
        TInterfacePtr<IInterface> Linked;
        (void)TZOLObjectLinks::Supports(AObject, IOVIXUIPopupMenu2::IID, Linked.ReleaseAndGetAddressOf());
        return Linked;
    });
    return true;
}();

} // namespace

// ---- The popup menu ----

void TOVIXUIPopupMenuImpl::DoPopupAndScale()
{
    // The hook comes first, so that items a plug-in adds or changes in its event are in place when
    // the inherited step runs. It is empty until BindEvents and again after UnbindEvents.
    if (OnPopupHook) OnPopupHook(this);
    inherited::DoPopupAndScale();
}

TOVIXUIPopupMenu::TOVIXUIPopupMenu(IInterface* AEventsHandler, TComponent* AOwner)
    : TImplements(AEventsHandler, AOwner, true)
{}

TComponent* TOVIXUIPopupMenu::CreateComponent(TComponent* AOwner)
{
    return TOVIXUIPopupMenuImpl::Create(AOwner);
}

void TOVIXUIPopupMenu::BindEvents()
{
    Menu()->OnPopupHook = TNotifyEvent(this, &TOVIXUIPopupMenu::MenuPopup);
}

void TOVIXUIPopupMenu::UnbindEvents()
{
    // The hook holds a pointer to this adapter, so a menu that kept it could call an adapter that
    // is gone.
    Menu()->OnPopupHook = nullptr;
}

void TOVIXUIPopupMenu::MenuPopup(TObject*)
{
    // Fire tells whether the handler took the popup event, and just a false answer leads to
    // NotifyChange, so one opening does not raise both.
    const TPoint P = Menu()->PopupPoint();
    if (!Fire<IOVIXUIPopupMenuEvents>([&](IOVIXUIPopupMenuEvents* E) { (void)E->OnContextPopup(Sender(), P.X, P.Y); }))
        NotifyChange();
}

template <class TCall> HRESULT TOVIXUIPopupMenu::OnMenu(TCall&& ACall)
{
    // The gate that the menu calls share: ACall runs once access is granted, and what it throws,
    // for a bad index say, comes back as a code.
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&]() -> HRESULT { return ACall(Menu()); });
}

HRESULT TOVIXUIPopupMenu::Add(IOVIXString* AId, IOVIXUIMenuItem** AItem)
{
    // The menu's root item acts as the parent, so top-level items are built by the same helper as
    // nested ones.
    return OnMenu([&](TOVIXUIPopupMenuImpl* M) { return TOVIXUIMenuItemAdapter::AddItem(M->Items(), AId, AItem); });
}

HRESULT TOVIXUIPopupMenu::Delete(Integer AIndex)
{
    return OnMenu([&](TOVIXUIPopupMenuImpl* M) {
        M->Items()->Delete(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXUIPopupMenu::Clear()
{
    return OnMenu([](TOVIXUIPopupMenuImpl* M) {
        M->Items()->Clear();
        return S_OK;
    });
}

HRESULT TOVIXUIPopupMenu::Get(Integer AIndex, const TGUID& AIID, void** AItem)
{
    return OnMenu([&](TOVIXUIPopupMenuImpl* M) { return TOVIXUIMenuItemAdapter::GetItem(M->Items(), AIndex, AIID, AItem); });
}

Integer TOVIXUIPopupMenu::GetCount()
{
    HRESULT Result;
    return CheckAccess(Result) ? Menu()->Items()->Count() : -1;
}

HRESULT TOVIXUIPopupMenu::Popup(TPoint APoint)
{
    return OnMenu([&](TOVIXUIPopupMenuImpl* M) {
        M->PopupAtPoint(APoint);
        return S_OK;
    });
}

HRESULT TOVIXUIPopupMenu::PopupBelowRect(const TRect& ARect)
{
    return OnMenu([&](TOVIXUIPopupMenuImpl* M) {
        M->PopupBelowRect(ARect);
        return S_OK;
    });
}

HRESULT TOVIXUIPopupMenu::PopupAtCursor()
{
    // There is no gate here because Popup checks access and holds the barrier.
    TPoint P;
    (void)GetCursorPos(P);
    return Popup(P);
}

// ---- Menu items ----

HRESULT TOVIXUIMenuItemAdapter::AddItem(TMenuItem* AParent, IOVIXString* AId, IOVIXUIMenuItem** AItem)
{
    // Tested before the item is created, so a call without AItem adds nothing to the menu.
    if (!AItem) return E_POINTER;
    *AItem = nullptr;
    auto* Item = TOVIXMenuItem::Create(AParent);
    if (AId) {
        // The id has to be in place when Localize runs. With AId nil both steps are skipped and
        // the item goes in without an id.
        Item->SetID(OVIXStringToString(AId));
        Item->Localize();
    }
    // The item joins its parent before the adapter is made, so the plug-in receives an item that
    // already has its place in the tree. Detach hands over the reference, which the caller must
    // release.
    AParent->Add(Item);
    *AItem = TInterfacePtr<IOVIXUIMenuItem>(static_cast<IOVIXUIMenuItem*>(TOVIXUIMenuItemAdapter::Create(Item))).Detach();
    return S_OK;
}

HRESULT TOVIXUIMenuItemAdapter::GetItem(TMenuItem* AParent, Integer AIndex, const TGUID& AIID, void** AItem)
{
    if (!AItem) return E_POINTER;
    *AItem = nullptr;
    // The index is not checked here: a bad one throws, and the barrier around the calling method
    // reports it.
    TMenuItem* Child = AParent->Items(AIndex);
    TInterfacePtr<IOVIXUIMenuItem> Adapter;
    // An adapter already linked to the child is used again, so asking twice does not make two. A
    // TOVIXMenuItem without one gets a new adapter, and an item of another class is left to the
    // adapters map.
    if (!TZOLObjectLinks::Supports(Child, Adapter)) {
        auto* Item = dynamic_cast<TOVIXMenuItem*>(Child);
        if (!Item) return TOVIXCoreAdaptersMap::Query(Child, AIID, AItem);
        Adapter = TInterfacePtr<IOVIXUIMenuItem>(static_cast<IOVIXUIMenuItem*>(TOVIXUIMenuItemAdapter::Create(Item)));
    }
    // Adapter keeps its own reference during the query. If AIID is not supported, that reference
    // is the last one on a newly made adapter, which then goes away.
    return Adapter->QueryInterface(AIID, AItem);
}

template <class TCall> HRESULT TOVIXUIMenuItemAdapter::OnItem(TCall&& ACall)
{
    // Does for one item what OnMenu does for the whole menu.
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&]() -> HRESULT { return ACall(MenuItem()); });
}

HRESULT TOVIXUIMenuItemAdapter::Clear()
{
    return OnItem([](TOVIXMenuItem* I) {
        I->Clear();
        return S_OK;
    });
}

HRESULT TOVIXUIMenuItemAdapter::Add(IOVIXString* AId, IOVIXUIMenuItem** AItem)
{
    // This item becomes the parent, which is how a plug-in builds submenus to whatever depth it
    // needs.
    return OnItem([&](TOVIXMenuItem* I) { return AddItem(I, AId, AItem); });
}

HRESULT TOVIXUIMenuItemAdapter::Delete(Integer AIndex)
{
    return OnItem([&](TOVIXMenuItem* I) {
        I->Delete(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXUIMenuItemAdapter::Get(Integer AIndex, const TGUID& AIID, void** AItem)
{
    return OnItem([&](TOVIXMenuItem* I) { return GetItem(I, AIndex, AIID, AItem); });
}

Integer TOVIXUIMenuItemAdapter::GetCount()
{
    HRESULT Result;
    return CheckAccess(Result) ? MenuItem()->Count() : -1;
}

// ---- The tray icon ----

TOVIXUITrayIcon::TOVIXUITrayIcon(IInterface* AEventsHandler, TComponent* AOwner)
    : TOVIXPropertyListOf(AEventsHandler, AOwner, true)
{}

TZOLTrayIcon* TOVIXUITrayIcon::TrayIcon()
{
    // The cast rests on CreateComponent, which makes a TZOLTrayIcon and nothing else. It stands
    // here because the header only declares that class, and a static_cast needs the full
    // definition.
    return static_cast<TZOLTrayIcon*>(GetObject());
}

TComponent* TOVIXUITrayIcon::CreateComponent(TComponent* AOwner)
{
    auto* Icon = TZOLTrayIcon::Create(AOwner);
    // Enabling is separate from showing, which the plug-in controls through IconVisible, id 5.
    Icon->SetEnabled(true);
    return Icon;
}

void TOVIXUITrayIcon::MapProperties()
{
    // Ids 3 and 4 are missing because they carry objects, which DoGetValueAsObject and
    // DoSetValueAsObject handle.
    MapIds({{1, u"ID"}, {2, u"Hint"}, {5, u"IconVisible"}}, TrayIcon());
}

void TOVIXUITrayIcon::BindEvents()
{
    TrayIcon()->OnClick = TNotifyEvent(this, &TOVIXUITrayIcon::ChangeEvent);
    TrayIcon()->OnBallonHintClick = TNotifyEvent(this, &TOVIXUITrayIcon::BalloonClicked);
}

void TOVIXUITrayIcon::UnbindEvents()
{
    // Both events hold a pointer to this adapter, so they are cleared before it can go away.
    TrayIcon()->OnClick = nullptr;
    TrayIcon()->OnBallonHintClick = nullptr;
}

void TOVIXUITrayIcon::ChangeEvent(TObject*)
{
    NotifyChange();
}

void TOVIXUITrayIcon::BalloonClicked(TObject*)
{
    // Events holds a reference of its own, so the handler stays alive even if it shows another
    // balloon during the call and FBalloonEventsHandler is replaced. The call does not go through
    // NotifyChange, which serves the adapter's own handler, so plug-in exceptions are caught here.
    TInterfacePtr<IOVIXUIChangeEvents> Events;
    if (!Supports(FBalloonEventsHandler.get(), Events)) return;
    try {
        Events->OnChanged(static_cast<IOVIXUITrayIcon*>(this));
    } catch (...) {
        TOVIXCore::HandlePluginException();
    }
}

TInterfacePtr<IInterface> TOVIXUITrayIcon::DoGetValueAsObject(Integer APropertyID)
{
    // Just the menu can be read back here; a request for the icon, id 3, goes to the inherited
    // method.
    if (APropertyID != 4) return inherited::DoGetValueAsObject(APropertyID);
    TInterfacePtr<IInterface> Result;
    // The answer is the interface linked to the menu, so an icon with no menu, or a menu without
    // that link, gives nil.
    if (TPopupMenu* Menu = TrayIcon()->PopupMenu())
        (void)TZOLObjectLinks::Supports(Menu, IOVIXUIPopupMenu2::IID, Result.ReleaseAndGetAddressOf());
    return Result;
}

void TOVIXUITrayIcon::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    switch (APropertyID) {
    case 3: {
        TIcon Icon;
        AResult = OVIXUIIconFromObject(AValue, Icon);
        // A failed conversion leaves the current icon alone. When AValue is nil, SetIcon gets
        // nullptr and not the address of an empty icon.
        if (ApiSucceeded(AResult)) TrayIcon()->SetIcon(AValue ? &Icon : nullptr);
        return;
    }
    case 4: {
        TObject* Menu = nullptr;
        // The class asked for is TPopupMenu, so the menu need not be one made by TOVIXUIPopupMenu.
        // The cast below relies on this test.
        if (ApiFailed(GetObjectFromInterface(AValue, TPopupMenu::StaticClass(), Menu, true))) {
            AResult = E_INVALIDARG;
            return;
        }
        TrayIcon()->SetPopupMenu(static_cast<TPopupMenu*>(Menu));
        return;
    }
    default: inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    }
}

Integer TOVIXUITrayIcon::BalloonKind(Integer AFlags)
{
    // The bits are tested in order of gravity, so the graver one wins: flags 3 have both set and
    // give 3, flags 2 give 2, and flags 0 or 4 give 1.
    if (AFlags & 1) return 3;
    if (AFlags & 2) return 2;
    return 1;
}

UnicodeString TOVIXUITrayIcon::PlainBalloonText(const UnicodeString& AText, size_t AMaxLength)
{
    UnicodeString Result;
    for (const Char C : AText) {
        // For an ordinary character the view points at the loop variable itself, so Piece is good
        // for this pass only.
        const UnicodeStringView Piece = C == u'&' ? u"&amp;" : C == u'<' ? u"&lt;" : C == u'>' ? u"&gt;" : UnicodeStringView(&C, 1);
        // The limit counts the escaped length, and a piece goes in whole or not at all, so no
        // entity is cut in half. With a limit of 5, the text "ab&c" gives "ab": the ampersand
        // takes 5 characters and 2 + 5 is over the limit. The loop ends there, so the "c" is not
        // added although it would fit.
        if (Result.size() + Piece.size() > AMaxLength) break;
        Result += Piece;
    }
    return Result;
}

HRESULT TOVIXUITrayIcon::ShowBalloon(IOVIXString* ATitle, IOVIXString* AText, Integer AFlags,
                                     IInterface* AEventsHandler)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    // Stored before the balloon shows, so that a click on it finds the right handler. Nil replaces
    // the old handler too, which then hears nothing of this balloon.
    FBalloonEventsHandler = AEventsHandler;
    return ApiBarrier([&] {
        TrayIcon()->ShowBalloonHint(OVIXStringToString(ATitle).substr(0, MaxBalloonTitle),
                                    PlainBalloonText(OVIXStringToString(AText), MaxBalloonText), BalloonKind(AFlags));
        return S_OK;
    });
}
