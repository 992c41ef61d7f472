/*
 * Shows a component's icon in the desktop's tray through a status notifier item and brings the
 * user's actions back as component events. TZOLTrayIcon holds the settings, and UpdateShown
 * decides from them whether a TZOLTrayIconImpl exists; that object owns the item and pushes
 * picture, tooltip and menu to it. Events travel the other way: they are queued to the main
 * thread, sorted by Received and end in the component's handlers or its popup menu. The shown
 * object reads its settings from the component, so it has to go before the component does.
 */
#include "ZOL.UI.TrayIcon.h"

#include "ZOL.Hashes.h"
#include "ZOL.Threading.h"
#include "ZOL.Timers.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Icon.h"
#include "OS.StatusNotifier.h"
#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Menus.h"
#include "UI.Monitors.h"

#include "RTL.Properties.h"
#include "RTL.Strings.h"
#include "RTL.Variants.h"

#include <algorithm>

RTL_DEFINE_CLASS(TZOLTrayIconImpl);
RTL_PUBLISH(TZOLTrayIcon)
{
    using C = TZOLTrayIcon;
    P.Property(u"Enabled", &C::Enabled, &C::SetEnabled).Default(false);
    P.Property(u"Hint", &C::Hint, &C::SetHint);
    P.Property(u"Icon", &C::Icon, &C::SetIcon);
    P.Property(u"IconVisible", &C::IconVisible, &C::SetIconVisible).Default(false);
    P.Property(u"ID", &C::ID, &C::SetID);
    P.Property(u"PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
    P.Property(u"OnBallonHintClick", &C::GetOnBallonHintClick, &C::SetOnBallonHintClick);
    P.Property(u"OnClick", &C::GetOnClick, &C::SetOnClick);
    P.Property(u"OnDblClick", &C::GetOnDblClick, &C::SetOnDblClick);
    P.Property(u"OnMidClick", &C::GetOnMidClick, &C::SetOnMidClick);
    P.Property(u"OnMouseWheel", &C::GetOnMouseWheel, &C::SetOnMouseWheel);
}

namespace {

// One address shared by all tray icons, built on first use so that it does not depend on the order
// of static initialisation.
std::string& BusAddress()
{
    static std::string Address;
    return Address;
}

// The icon's pixels as the protocol carries them: unpremultiplied ARGB, most significant byte first.
TStatusNotifierPixmap PixmapOf(TIcon* AIcon)
{
    TStatusNotifierPixmap Result;
    if (!AIcon || AIcon->GetEmpty()) return Result;
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->Assign(AIcon);
    Result.Width = Bitmap->GetWidth();
    Result.Height = Bitmap->GetHeight();
    Result.Bytes.reserve(size_t(Result.Width * Result.Height * 4));
    for (Integer Y = 0; Y < Result.Height; ++Y) {
        const uint32_t* Row = Bitmap->ScanLine(Y);
        for (Integer X = 0; X < Result.Width; ++X) {
            // Bitmap pixels have their colours multiplied by alpha, with alpha in the top byte.
            const uint32_t P = Row[X];
            const uint32_t A = P >> 24;
            const auto Channel = [&](Integer AShift) {
                const uint32_t C = P >> AShift & 0xFF;
                // Divides the alpha out again, rounding to nearest: with A = 128, a stored 64
                // gives (16320 + 64) / 128 = 128. The cap covers a colour larger than its alpha,
                // and a fully transparent pixel yields 0 instead of a division by zero.
                return uint8_t(A ? std::min<uint32_t>(255, (C * 255 + A / 2) / A) : 0);
            };
            Result.Bytes.insert(Result.Bytes.end(), {uint8_t(A), Channel(16), Channel(8), Channel(0)});
        }
    }
    return Result;
}

// A caption as the menu protocol writes it: "_" marks the mnemonic instead of "&".
std::string MenuLabel(const UnicodeString& ACaption)
{
    UnicodeString Label;
    // Traced through the branches, "&Save_as" becomes "_Save__as" and "Cut && Paste" becomes "Cut
    // & Paste". A literal underscore has to be doubled, or it would be read as a mnemonic mark.
    for (size_t I = 0; I < ACaption.size(); ++I) {
        const Char C = ACaption[I];
        if (C == u'_')
            Label += u"__";
        else if (C == cHotkeyPrefix && I + 1 < ACaption.size() && ACaption[I + 1] == cHotkeyPrefix)
            Label += ACaption[++I];
        else if (C == cHotkeyPrefix)
            Label += u'_';
        else
            Label += C;
    }
    return UTF8Encode(Label);
}

// The items below AParent, named by their commands.
std::vector<TStatusNotifierMenuItem> MenuItemsOf(TMenuItem* AParent)
{
    std::vector<TStatusNotifierMenuItem> Items;
    for (Integer I = 0; I < AParent->Count(); ++I) {
        TMenuItem* Source = AParent->Items(I);
        // The reference stays valid through the recursion below, because each level fills a vector
        // of its own.
        TStatusNotifierMenuItem& Item = Items.emplace_back();
        // This number comes back in the event when the user picks the item, and Received
        // dispatches it to the menu.
        Item.Id = Source->Command();
        Item.Separator = Source->IsLine();
        if (!Item.Separator) Item.Label = MenuLabel(Source->Caption());
        Item.Enabled = Source->Enabled();
        Item.Visible = Source->Visible();
        using TToggle = TStatusNotifierMenuItem::TToggle;
        // A radio item is exported as one even when unchecked, while an ordinary item gets a
        // toggle only while it is checked.
        Item.Toggle = Source->RadioItem() ? TToggle::tgRadio
                      : Source->Checked() ? TToggle::tgCheck
                                          : TToggle::tgNone;
        Item.Checked = Source->Checked();
        Item.Children = MenuItemsOf(Source);
    }
    return Items;
}

// The balloon's icon by its kind: none, information, warning, error.
constexpr const char* BalloonIcons[] = {"", "dialog-information", "dialog-warning", "dialog-error"};

} // namespace

// ---- Shown icon ----

TZOLTrayIconImpl::TZOLTrayIconImpl(TZOLTrayIcon* AOwner) : FOwner(AOwner)
{
    const UnicodeString Title = ApplicationAssigned() ? Application()->Title() : UnicodeString();
    FItem = std::make_unique<TStatusNotifierItem>(
        AOwner->ItemId(), UTF8Encode(Title),
        [this](const TStatusNotifierEvent& AEvent) {
            // The event is copied, as the call runs later on the main thread. The second argument
            // ties the queued call to this object, so that the destructor can withdraw it.
            TZOLMainThread::RunPostponedProc([this, AEvent] { Received(AEvent); }, this);
        },
        BusAddress());
    Update();
    ExportMenu();
}

TZOLTrayIconImpl::~TZOLTrayIconImpl()
{
    // The bus thread ends first, so that no call for this object is queued after the withdrawal.
    FItem.reset();
    TZOLMainThread::Unsubscribe(this);
}

// Picks the first icon that is not empty: the component's own, that of the owning form, the main
// form's, then the application's. Each candidate counts only while nothing usable has been found,
// so the order of the Take calls is the order of preference.
void TZOLTrayIconImpl::Update()
{
    TIcon* Shown = FOwner->Icon();
    const auto Take = [&](TIcon* AIcon) {
        if ((!Shown || Shown->GetEmpty()) && AIcon) Shown = AIcon;
    };
    if (auto* Form = dynamic_cast<TCustomForm*>(FOwner->Owner())) Take(Form->Icon());
    if (ApplicationAssigned() && Application()->MainForm()) Take(Application()->MainForm()->Icon());
    if (ApplicationAssigned()) Take(Application()->Icon());
    FItem->SetIcon(PixmapOf(Shown));
    // The tooltip is cut to 127 characters before it is encoded, so the limit counts UTF-16 units
    // and not bytes.
    FItem->SetToolTip(UTF8Encode(FOwner->Hint().substr(0, 127)));
}

// The title is cut to 63 characters and the text to 255. An unknown kind is clamped into the
// table: 7 shows the error icon, -1 shows none.
void TZOLTrayIconImpl::ShowBalloonHint(const UnicodeString& ATitle, const UnicodeString& AText, Integer AKind)
{
    (void)FItem->ShowBalloon(UTF8Encode(ATitle.substr(0, 63)), UTF8Encode(AText.substr(0, 255)),
                             BalloonIcons[std::clamp(AKind, 0, 3)]);
}

void TZOLTrayIconImpl::ShowPopupMenu(TPoint P)
{
    TPopupMenu* Menu = FOwner->PopupMenu();
    if (!Menu) return;
    Menu->SetPopupComponent(FOwner);
    Menu->Popup(P.X, P.Y);
    // Free-notification links are mutual: the menu dropping its popup component later (at the latest when
    // it is freed) would cut the link that tells the owner of its end. It is dropped now and made again.
    if (FOwner->PopupMenu() != Menu) return;
    Menu->SetPopupComponent(nullptr);
    Menu->FreeNotification(FOwner);
}

// The item receives a copy of the menu's present state, so later edits to the menu show only after
// another export. Without a menu an empty list is sent.
void TZOLTrayIconImpl::ExportMenu()
{
    TPopupMenu* Menu = FOwner->PopupMenu();
    FItem->SetMenu(Menu ? MenuItemsOf(Menu->Items()) : std::vector<TStatusNotifierMenuItem>());
}

void TZOLTrayIconImpl::MenuOpening()
{
    TPopupMenu* Menu = FOwner->PopupMenu();
    if (!Menu) return;
    // The menu may fill or update its items first, as before it pops up.
    if (Menu->OnPopup) Menu->OnPopup(Menu);
    if (FOwner->PopupMenu() == Menu) ExportMenu();
}

void TZOLTrayIconImpl::Received(const TStatusNotifierEvent& AEvent)
{
    using TKind = TStatusNotifierEvent::TKind;
    switch (AEvent.Kind) {
    case TKind::nkActivate:
        // A single activation may be half of a double click, so the component decides which event
        // it becomes.
        FOwner->Activated();
        break;
    case TKind::nkSecondaryActivate:
        if (FOwner->OnMidClick) FOwner->OnMidClick(FOwner);
        break;
    case TKind::nkContextMenu:
        ShowPopupMenu(Point(AEvent.X, AEvent.Y));
        break;
    case TKind::nkScroll:
        // The handler learns only the direction, true for a positive delta; the distance is
        // dropped.
        if (FOwner->OnMouseWheel) FOwner->OnMouseWheel(FOwner, AEvent.Delta > 0);
        break;
    case TKind::nkBalloonClicked:
        if (FOwner->OnBallonHintClick) FOwner->OnBallonHintClick(FOwner);
        break;
    case TKind::nkMenuClicked:
        if (TPopupMenu* Menu = FOwner->PopupMenu()) (void)Menu->DispatchCommand(Word(AEvent.Id));
        break;
    case TKind::nkMenuOpening:
        MenuOpening();
        break;
    case TKind::nkRegistration:
        break;
    }
}

// ---- Component ----

TZOLTrayIcon::TZOLTrayIcon(TComponent* AOwner)
    : TZOLComponent(AOwner), FIcon(TIcon::Create()),
      FClickTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLTrayIcon::ClickTimerExpired), GetDoubleClickTime()))
{
    // Catches edits made directly on the icon object as well as those through SetIcon, so both
    // refresh the shown item.
    FIcon->OnChange = TNotifyEvent(this, &TZOLTrayIcon::IconChanged);
}

TZOLTrayIcon::~TZOLTrayIcon()
{
    delete FClickTimer;
    delete FIcon;
}

void TZOLTrayIcon::BeforeDestruction()
{
    // The shown object goes first, while the icon, hint and menu it reads still exist. Stopping
    // the timer then keeps a waiting click from firing during destruction.
    FImpl.reset();
    FClickTimer->Stop();
    inherited::BeforeDestruction();
}

void TZOLTrayIcon::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateShown();
}

void TZOLTrayIcon::SetHint(const UnicodeString& Value)
{
    FHint = Value;
    // Nothing is lost when the icon is hidden: the shown object reads the hint when it is created.
    if (FImpl) FImpl->Update();
}

void TZOLTrayIcon::SetIcon(TIcon* Value)
{
    // Only the content is copied, so Value stays with the caller. The refresh follows through
    // OnChange.
    FIcon->Assign(Value);
}

void TZOLTrayIcon::IconChanged(TObject*)
{
    if (FImpl) FImpl->Update();
}

void TZOLTrayIcon::SetIconVisible(bool Value)
{
    FIconVisible = Value;
    UpdateShown();
}

void TZOLTrayIcon::SetID(const UnicodeString& Value)
{
    if (FID == Value) return;
    FID = Value;
    // The identity is the item's own: a new one takes its place.
    FImpl.reset();
    UpdateShown();
}

void TZOLTrayIcon::SetPopupMenu(TPopupMenu* Value)
{
    if (FPopupMenu == Value) return;
    // A shown item exports its menu on creation, so it is withdrawn here and UpdateShown makes a
    // new one with the new menu.
    FImpl.reset();
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (FPopupMenu) FPopupMenu->FreeNotification(this);
    UpdateShown();
}

void TZOLTrayIcon::Notification(TComponent* AComponent, TOperation AOperation)
{
    inherited::Notification(AComponent, AOperation);
    // Clearing the field is enough, because the shown object asks for the menu anew at each event
    // and ignores menu events when there is none.
    if (AOperation == TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TZOLTrayIcon::Loaded()
{
    // The inherited call ends the loading state and must come first. Until then UpdateShown
    // refuses to show the icon, whatever the streamed properties say.
    inherited::Loaded();
    UpdateShown();
}

void TZOLTrayIcon::UpdateShown()
{
    const TComponentState State = ComponentState();
    const bool Show = FEnabled && FIconVisible && !State.Contains(TComponentStateItem::csLoading) &&
                      !State.Contains(TComponentStateItem::csReading) &&
                      !State.Contains(TComponentStateItem::csDestroying) &&
                      !State.Contains(TComponentStateItem::csDesigning);
    // An icon already shown is left alone, which makes repeated calls harmless. A setter whose
    // change needs a new item must therefore reset FImpl before calling this.
    if (Show && !FImpl)
        FImpl.reset(TZOLTrayIconImpl::Create(this));
    else if (!Show)
        FImpl.reset();
}

void TZOLTrayIcon::ShowBalloonHint(const UnicodeString& ATitle, const UnicodeString& AText, Integer AKind)
{
    // A hint requested while the icon is hidden is dropped, not kept for later.
    if (FImpl) FImpl->ShowBalloonHint(ATitle, AText, AKind);
}

// The name is a hash of the ID, or of the application title when there is no ID, so it is the same
// on each run and free of the source's own characters. Icons of one program that leave ID empty
// share a name.
std::string TZOLTrayIcon::ItemId() const
{
    const UnicodeString Source = !FID.empty()                ? FID
                                 : ApplicationAssigned()      ? Application()->Title()
                                                              : UnicodeString(u"tray");
    const std::string Bytes = UTF8Encode(Source);
    return UTF8Encode(VarToStr(TZOLHash::Calculate<TZOLHashMD5>(Bytes.data(), Cardinal(Bytes.size()))));
}

void TZOLTrayIcon::SetBusAddress(const std::string& AAddress)
{
    // Read when an item is created, so an icon that is already shown keeps its old connection.
    BusAddress() = AAddress;
}

void TZOLTrayIcon::Activated()
{
    // Without a double-click handler there is nothing to wait for, and the click is reported at
    // once.
    if (!OnDblClick) {
        if (OnClick) OnClick(this);
        return;
    }
    if (!FClickTimer->Enabled()) {
        FClickCount = 0;
        FClickTimer->SetInterval(GetDoubleClickTime());
        FClickTimer->Start();
    }
    // The first click starts the timer and makes the count 1; if the timer runs out, OnClick
    // fires. A second click before that makes it 2 and OnDblClick fires immediately, without an
    // OnClick before it.
    if (++FClickCount >= 2) ClickTimerExpired(nullptr);
}

void TZOLTrayIcon::ClickTimerExpired(TObject*)
{
    FClickTimer->Stop();
    // The count is taken and cleared before a handler runs, so a click that arrives during the
    // handler starts a new sequence.
    const Integer Count = std::exchange(FClickCount, 0);
    if (Count == 1 && OnClick) OnClick(this);
    if (Count > 1 && OnDblClick) OnDblClick(this);
}
