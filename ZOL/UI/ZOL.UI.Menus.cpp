/*
 * Produces menu content on demand, names short-cuts and builds plain items in code. Link and list
 * items hand their items to the callback given to Expand, so the caller decides where they are
 * shown. Show notifications enter through MenuShowing, which runs the virtual DoShow; a link
 * passes the notification on to its target before its own OnShow runs. A list makes its children
 * with MenuItemAddTagged, and the tag brings the string's index back to StringClick. The adding
 * helpers all end in MenuItemAddEx.
 */
#include "ZOL.UI.Menus.h"

#include "UI.Input.h"

#include "RTL.Format.h"

RTL_PUBLISH(TZOLMenuItem)
{
    P.Property(u"Glyph", &TZOLMenuItem::Glyph, &TZOLMenuItem::SetGlyph).Stored(&TZOLMenuItem::IsGlyphStored);
    P.Property(u"OnShow", &TZOLMenuItem::OnShow, &TZOLMenuItem::OnShow);
}
RTL_PUBLISH(TZOLMenuContainerItem)
{
    // This default must equal the initial value of FExpandMode. A value equal to the default is
    // left out of the stream, so if the two differed, an item saved with it would load with the
    // other one.
    P.Property(u"ExpandMode", &TZOLMenuContainerItem::ExpandMode, &TZOLMenuContainerItem::SetExpandMode)
        .Default(TZOLMenuItemLinkExpandMode::lemExpandInplace);
}
RTL_PUBLISH(TZOLMenuItemLink)
{
    P.Property(u"Link", &TZOLMenuItemLink::Link, &TZOLMenuItemLink::SetLink);
}
RTL_PUBLISH(TZOLMenuListItem)
{
    // -1, no string chosen, is also the initial value of FItemIndex; change both together.
    P.Property(u"ItemIndex", &TZOLMenuListItem::ItemIndex, &TZOLMenuListItem::SetItemIndex).Default(-1);
    // Items is overloaded, because the class also brings in TMenuItem::Items. The cast picks the
    // const getter without parameters, the one that gives the string list.
    P.Property(u"Items", static_cast<TZOLStringList* (TZOLMenuListItem::*)() const>(&TZOLMenuListItem::Items),
               &TZOLMenuListItem::SetItems);
}

namespace {

// The media and browser keys from VK_BROWSER_BACK on.
constexpr Byte FirstBrowserKey = 0xA6;
// Indexed by key minus FirstBrowserKey, so the order is that of the key codes. The 18 names cover
// 0xA6 to 0xB7.
constexpr const char16_t* BrowserAndMediaKeyNames[] = {
    u"Browser Back",        u"Browser Forward",  u"Browser Refresh", u"Browser Stop",     u"Browser Search",
    u"Browser Favorites",   u"Browser Home",     u"Volume Mute",     u"Volume Down",      u"Volume Up",
    u"Media Next Track",    u"Media Prev Track", u"Media Stop",      u"Media Play/Pause", u"Launch Mail",
    u"Launch Media Select", u"Launch App1",      u"Launch App2"};
constexpr Byte PlayKey = 0xFA;

} // namespace

// ---- TZOLMenuItem ----

TZOLMenuItem::TZOLMenuItem(TComponent* AOwner) : TImplements(AOwner), FGlyph(TZOLGlyph::Create(this)) {}

TZOLMenuItem::~TZOLMenuItem()
{
    delete FGlyph;
}

// The inherited Assign runs just for a source of another class. From a TZOLMenuItem this level
// takes the glyph alone; caption, tag and handlers keep their values.
void TZOLMenuItem::Assign(TPersistent* Source)
{
    if (auto* Item = dynamic_cast<TZOLMenuItem*>(Source))
        SetGlyph(Item->Glyph());
    else
        inherited::Assign(Source);
}

UnicodeString TZOLMenuItem::ToString() const
{
    return Caption();
}

Integer TZOLMenuItem::GetCurrentDpi()
{
    // A menu that reports no positive DPI counts the same as having no menu.
    if (TMenu* Menu = GetParentMenu())
        if (const Integer Dpi = zoGetCurrentDpi(Menu); Dpi > 0) return Dpi;
    return zoGetSystemDpi();
}

void TZOLMenuItem::DoShow()
{
    if (OnShow) OnShow(this);
}

// ---- TZOLMenuContainerItem ----

void TZOLMenuContainerItem::Assign(TPersistent* Source)
{
    inherited::Assign(Source);
    if (auto* Item = dynamic_cast<TZOLMenuContainerItem*>(Source)) FExpandMode = Item->FExpandMode;
}

// ---- TZOLMenuItemLink ----

TZOLMenuItemLink::~TZOLMenuItemLink()
{
    // Withdraws the free notification, so the linked component does not keep a pointer to a
    // destroyed item.
    SetLink(nullptr);
}

void TZOLMenuItemLink::SetLink(TComponent* Value)
{
    // Setting the same link again must not withdraw and repeat the registration.
    if (Value == FLink) return;
    if (FLink) FLink->RemoveFreeNotification(this);
    FLink = Value;
    if (FLink) FLink->FreeNotification(this);
}

void TZOLMenuItemLink::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // The linked component is going away by itself, so clearing the field is enough. Without this
    // the casts in HasSubItems, Expand and DoShow would read a freed object.
    if (Operation == TOperation::opRemove && AComponent == FLink) FLink = nullptr;
}

void TZOLMenuItemLink::Assign(TPersistent* Source)
{
    inherited::Assign(Source);
    // Goes through SetLink, not the field, because this item needs its own free notification from
    // the shared target.
    if (auto* Item = dynamic_cast<TZOLMenuItemLink*>(Source)) SetLink(Item->Link());
}

UnicodeString TZOLMenuItemLink::ToString() const
{
    return FLink ? u"[" + FLink->Name() + u"]" : UnicodeString(u"[unassigned]");
}

// Without a link both casts give nullptr and the answer is false. A popup menu that holds nothing
// but separators or hidden items also counts as empty.
bool TZOLMenuItemLink::HasSubItems()
{
    if (auto* Item = dynamic_cast<TMenuItem*>(FLink)) return Item->Visible();
    if (auto* Menu = dynamic_cast<TPopupMenu*>(FLink)) {
        TMenuItem* Root = Menu->Items();
        for (Integer I = 0; I < Root->Count(); ++I)
            if (Root->Items(I)->Visible() && !Root->Items(I)->IsLine()) return true;
    }
    return false;
}

void TZOLMenuItemLink::Expand(const TExpandProc& AProc)
{
    if (!Enabled()) return;
    // A linked item is handed over itself, not its children, and is not told here that it will be
    // shown; DoShow does that.
    if (auto* Item = dynamic_cast<TMenuItem*>(FLink)) {
        AProc(Item);
        return;
    }
    auto* Menu = dynamic_cast<TPopupMenu*>(FLink);
    if (!Menu) return;
    TMenuItem* Root = Menu->Items();
    // A separate pass, so that every handler has run before the first item is handed out: a
    // handler may still change items that come later or earlier. Count is read again at each step,
    // so items added at the end by a handler are reached too.
    for (Integer I = 0; I < Root->Count(); ++I)
        if (auto Handler = zoGetInterface<IZOLMenuShowHandler>(Root->Items(I))) Handler->MenuShowing();
    for (Integer I = 0; I < Root->Count(); ++I)
        AProc(Root->Items(I));
}

void TZOLMenuItemLink::InitiateAction()
{
    inherited::InitiateAction();
    // The target's root and direct children belong to another menu, so the inherited call does not
    // reach them. A linked plain item gets nothing extra here.
    auto* Menu = dynamic_cast<TPopupMenu*>(FLink);
    if (!Enabled() || !Menu) return;
    TMenuItem* Root = Menu->Items();
    Root->InitiateAction();
    for (Integer I = 0; I < Root->Count(); ++I)
        Root->Items(I)->InitiateAction();
}

void TZOLMenuItemLink::DoShow()
{
    if (auto Handler = zoGetInterface<IZOLMenuShowHandler>(FLink)) {
        auto* Linked = dynamic_cast<TPopupMenu*>(FLink);
        auto* Own = dynamic_cast<TPopupMenu*>(GetParentMenu());
        if (Linked && Own) {
            // The linked menu's handlers may ask which component the menu was opened for. They see
            // this menu's popup component during the call; afterwards it is cleared to nullptr.
            Linked->SetPopupComponent(Own->PopupComponent());
            Handler->MenuShowing();
            Linked->SetPopupComponent(nullptr);
        } else {
            Handler->MenuShowing();
        }
    }
    // The item's own OnShow comes last, when the linked component has already prepared itself.
    inherited::DoShow();
}

// ---- TZOLMenuListItem ----

TZOLMenuListItem::TZOLMenuListItem(TComponent* AOwner)
    : TZOLMenuContainerItem(AOwner), FItems(TZOLStringList::Create())
{}

TZOLMenuListItem::~TZOLMenuListItem()
{
    delete FItems;
}

void TZOLMenuListItem::Assign(TPersistent* Source)
{
    inherited::Assign(Source);
    if (auto* Item = dynamic_cast<TZOLMenuListItem*>(Source)) {
        // AutoCheck belongs to TMenuItem, and the inherited chain does not copy it from a
        // TZOLMenuItem source, so it is copied here.
        SetAutoCheck(Item->AutoCheck());
        SetItems(Item->Items());
        FItemIndex = Item->FItemIndex;
    }
}

UnicodeString TZOLMenuListItem::ToString() const
{
    return u"(" + (Caption().empty() ? UnicodeString(u"list") : Caption()) + u")";
}

void TZOLMenuListItem::Expand(const TExpandProc& AProc)
{
    // Drops the children of the previous expansion; otherwise each call would append the strings
    // once more. Callers must not keep items from an earlier call.
    Clear();
    for (Integer I = 0; I < FItems->Count(); ++I) {
        TMenuItem* Item = MenuItemAddTagged(this, FItems->GetString(I), I,
                                            TNotifyEvent(this, &TZOLMenuListItem::StringClick));
        if (AutoCheck()) {
            // With the strings A, B, C and ItemIndex 1 the tags are 0, 1, 2 and B is checked. An
            // index of -1 or past the end checks none.
            Item->SetChecked(I == FItemIndex);
            Item->SetRadioItem(true);
        }
        AProc(Item);
    }
}

void TZOLMenuListItem::StringClick(TObject* Sender)
{
    // The cast relies on this handler being attached just to the items made in Expand. The index
    // is stored before OnClick runs, so the handler already reads the new choice, and it receives
    // the list item as sender, not the clicked child.
    FItemIndex = Integer(static_cast<TMenuItem*>(Sender)->Tag());
    if (OnClick) OnClick(this);
}

// ---- TZOLShortCut ----

UnicodeString TZOLShortCut::ToText(TShortCut AShortCut)
{
    // The low byte is the key, the flags lie above it. Each prefix goes in front, so the flag
    // tested last is read first: S with scCtrl and scShift becomes "S", "Ctrl+S", "Shift+Ctrl+S".
    UnicodeString Result = KeyName(Byte(AShortCut & 0xFF));
    if (AShortCut & scAlt) Result = u"Alt+" + Result;
    if (AShortCut & scCtrl) Result = u"Ctrl+" + Result;
    if (AShortCut & scShift) Result = u"Shift+" + Result;
    return Result;
}

UnicodeString TZOLShortCut::KeyName(Byte AKey)
{
    switch (AKey) {
    case 0:
        return {};
    case VK_PAUSE:
        return u"Break";
    case VK_APPS:
        return u"Apps";
    case VK_NUMLOCK:
        return u"Num Lock";
    case PlayKey:
        return u"Play";
    default:
        break;
    }
    if (AKey >= VK_NUMPAD0 && AKey <= VK_NUMPAD0 + 9)
        return u"Num " + UnicodeString(1, Char(u'0' + AKey - VK_NUMPAD0));
    // The range follows the table's length, so a name appended to the table is picked up without a
    // change here. Key 0xAD gives index 7, "Volume Mute".
    constexpr Integer BrowserKeyCount = Integer(std::size(BrowserAndMediaKeyNames));
    if (AKey >= FirstBrowserKey && AKey < FirstBrowserKey + BrowserKeyCount)
        return BrowserAndMediaKeyNames[AKey - FirstBrowserKey];
    // The key goes in without flags, so no modifier appears in the name; ToText adds those itself.
    return ShortCutToText(AKey);
}

// ---- Building menus in code ----

TMenuItem* MenuItemAddEx(TMenuItem* AParent, const UnicodeString& ACaption, const UnicodeString& AHint,
                         NativeInt ATag, TNotifyEvent AOnClick, TShortCut AShortCut)
{
    TMenuItem* Item = TMenuItem::Create(AParent);
    Item->SetShortCut(AShortCut);
    Item->SetCaption(ACaption);
    Item->OnClick = AOnClick;
    Item->SetTag(ATag);
    Item->SetHint(AHint);
    // Added last, so the parent receives an item whose fields are already set.
    AParent->Add(Item);
    return Item;
}

TMenuItem* MenuItemAddTagged(TMenuItem* AParent, const UnicodeString& ACaption, NativeInt ATag,
                             TNotifyEvent AOnClick, TShortCut AShortCut)
{
    return MenuItemAddEx(AParent, ACaption, {}, ATag, AOnClick, AShortCut);
}

TMenuItem* MenuItemAdd(TMenuItem* AParent, const UnicodeString& ACaption, TNotifyEvent AOnClick,
                       TShortCut AShortCut)
{
    return MenuItemAddTagged(AParent, ACaption, 0, AOnClick, AShortCut);
}

// The item starts unchecked; the caller checks the one that applies. Items that share AGroupIndex
// under one parent form the radio group.
TMenuItem* MenuItemAddRadio(TMenuItem* AParent, const UnicodeString& ACaption, const UnicodeString& AHint,
                            NativeInt ATag, TNotifyEvent AOnClick, Byte AGroupIndex, TShortCut AShortCut)
{
    TMenuItem* Item = MenuItemAddEx(AParent, ACaption, AHint, ATag, AOnClick, AShortCut);
    Item->SetRadioItem(true);
    Item->SetGroupIndex(AGroupIndex);
    return Item;
}

TMenuItem* MenuItemAddSeparator(TMenuItem* AParent)
{
    return MenuItemAdd(AParent, cLineCaption, {});
}

TMenuItem* MenuItemFindDefault(TMenuItem* AParent)
{
    for (Integer I = 0; I < AParent->Count(); ++I)
        if (AParent->Items(I)->Default()) return AParent->Items(I);
    return nullptr;
}

// Looks at direct children, from the end. Separators and items from MenuItemAdd carry tag 0, so a
// search for 0 may find one of them.
TMenuItem* MenuItemFindByTag(TMenuItem* AParent, NativeInt ATag)
{
    for (Integer I = AParent->Count() - 1; I >= 0; --I)
        if (AParent->Items(I)->Tag() == ATag) return AParent->Items(I);
    return nullptr;
}

bool MenuItemCanBeParent(TMenuItem* AItem, TMenuItem* ANewParent)
{
    // Climbs from the new parent to the root. With A above B above C, moving A under C visits C,
    // B, then A and answers false. A null ANewParent answers true.
    for (TMenuItem* Above = ANewParent; Above; Above = Above->Parent())
        if (Above == AItem) return false;
    return true;
}

UnicodeString MenuEscapeText(const UnicodeString& S)
{
    UnicodeString Result;
    for (Char C : S) {
        // "Save & Exit" becomes "Save && Exit"; a single prefix would be taken as the mark of a
        // hot key.
        if (C == cHotkeyPrefix) Result += cHotkeyPrefix;
        Result += C;
    }
    return Result;
}

UnicodeString MenuHintWithShortCut(const UnicodeString& AHint, TShortCut AShortCut)
{
    if (AShortCut == 0) return AHint;
    const UnicodeString Text = TZOLShortCut::ToText(AShortCut);
    return AHint.empty() ? Text : Format(u"%s (%s)", {AHint, Text});
}
