#include "UI.Menus.h"

#include "UI.ImageList.h"
#include "UI.Input.h"
#include "UI.Windows.h"

#include "RTL.Format.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

RTL_DEFINE_CLASS(TMenuActionLink);
RTL_PUBLISH(TMenuItem)
{
    P.Property(u"AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
    P.Property(u"Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap).Stored(&TMenuItem::HasBitmap);
    P.Property(u"Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    P.Property(u"Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    P.Property(u"Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
    P.Property(u"Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    P.Property(u"GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(Byte(0));
    P.Property(u"Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    P.Property(u"ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    P.Property(u"RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
    P.Property(u"ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(TShortCut(0));
    P.Property(u"Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
}
RTL_DEFINE_CLASS(TMenu);
RTL_PUBLISH(TMainMenu)
{
    P.Property(u"Images", &TMainMenu::Images, &TMainMenu::SetImages);
}
RTL_PUBLISH(TPopupMenu)
{
    P.Property(u"AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    P.Property(u"Images", &TPopupMenu::Images, &TPopupMenu::SetImages);
}

namespace {

[[nodiscard]] bool SameCaseless(UnicodeStringView A, UnicodeStringView B)
{
    UErrorCode Status = U_ZERO_ERROR;
    return u_strCaseCompare(A.data(), int32_t(A.size()), B.data(), int32_t(B.size()), U_FOLD_CASE_DEFAULT,
                            &Status) == 0 &&
           U_SUCCESS(Status);
}

// ---- Key names ----

struct TKeyName
{
    Word Key;
    const char16_t* Name;
};

constexpr TKeyName KeyNames[] = {{VK_BACK, u"BkSp"},
                                 {VK_TAB, u"Tab"},
                                 {VK_RETURN, u"Enter"},
                                 {VK_PAUSE, u"Pause"},
                                 {VK_CAPITAL, u"Caps Lock"},
                                 {VK_ESCAPE, u"Esc"},
                                 {VK_SPACE, u"Space"},
                                 {VK_PRIOR, u"PgUp"},
                                 {VK_NEXT, u"PgDn"},
                                 {VK_END, u"End"},
                                 {VK_HOME, u"Home"},
                                 {VK_LEFT, u"Left"},
                                 {VK_UP, u"Up"},
                                 {VK_RIGHT, u"Right"},
                                 {VK_DOWN, u"Down"},
                                 {VK_SNAPSHOT, u"Prnt Scrn"},
                                 {VK_INSERT, u"Ins"},
                                 {VK_DELETE, u"Del"},
                                 {VK_APPS, u"Application"},
                                 {VK_MULTIPLY, u"Num *"},
                                 {VK_ADD, u"Num +"},
                                 {VK_SUBTRACT, u"Num -"},
                                 {VK_DECIMAL, u"Num Del"},
                                 {VK_DIVIDE, u"Num /"},
                                 {VK_NUMLOCK, u"Num Lock"},
                                 {VK_SCROLL, u"Scroll Lock"},
                                 {VK_OEM_1, u";"},
                                 {VK_OEM_PLUS, u"="},
                                 {VK_OEM_COMMA, u","},
                                 {VK_OEM_MINUS, u"-"},
                                 {VK_OEM_PERIOD, u"."},
                                 {VK_OEM_2, u"/"},
                                 {VK_OEM_3, u"`"},
                                 {VK_OEM_4, u"["},
                                 {VK_OEM_5, u"\\"},
                                 {VK_OEM_6, u"]"},
                                 {VK_OEM_7, u"'"}};

[[nodiscard]] UnicodeString KeyName(Byte Key)
{
    if ((Key >= u'A' && Key <= u'Z') || (Key >= u'0' && Key <= u'9')) return UnicodeString(1, Char(Key));
    if (Key >= VK_F1 && Key <= VK_F24) return Format(u"F%d", {Integer(Key - VK_F1 + 1)});
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) return Format(u"Num %d", {Integer(Key - VK_NUMPAD0)});
    for (const TKeyName& K : KeyNames)
        if (K.Key == Key) return K.Name;
    return {};
}

constexpr const char16_t* SShiftName = u"Shift+";
constexpr const char16_t* SCtrlName = u"Ctrl+";
constexpr const char16_t* SAltName = u"Alt+";

// ---- Commands ----

// The commands in use; 0 is none.
std::vector<bool>& CommandsInUse()
{
    static std::vector<bool> InUse(0x10000, false);
    return InUse;
}

Word UniqueCommand()
{
    static Word Next = 0;
    std::vector<bool>& InUse = CommandsInUse();
    for (size_t Tries = 0; Tries < InUse.size(); ++Tries) {
        if (++Next == 0) Next = 1;
        if (!InUse[Next]) {
            InUse[Next] = true;
            return Next;
        }
    }
    return 0;
}

TPopupMenuWindows& MenuWindows()
{
    static TPopupMenuWindows Windows;
    return Windows;
}

} // namespace

// ---- Short-cuts and captions ----

TShortCut ShortCut(Word Key, TShiftState Shift)
{
    if (Key & 0xFF00) return scNone;
    TShortCut Result = Key;
    if (Shift.Contains(TShiftStateItem::ssShift)) Result |= scShift;
    if (Shift.Contains(TShiftStateItem::ssCtrl)) Result |= scCtrl;
    if (Shift.Contains(TShiftStateItem::ssAlt)) Result |= scAlt;
    return Result;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift)
{
    Key = ShortCut & 0xFF;
    Shift = {};
    if (ShortCut & scShift) Shift.Include(TShiftStateItem::ssShift);
    if (ShortCut & scCtrl) Shift.Include(TShiftStateItem::ssCtrl);
    if (ShortCut & scAlt) Shift.Include(TShiftStateItem::ssAlt);
}

UnicodeString ShortCutToText(TShortCut ShortCut)
{
    const UnicodeString Name = KeyName(Byte(ShortCut & 0xFF));
    if (Name.empty()) return {};
    UnicodeString Result;
    if (ShortCut & scShift) Result += SShiftName;
    if (ShortCut & scCtrl) Result += SCtrlName;
    if (ShortCut & scAlt) Result += SAltName;
    return Result + Name;
}

TShortCut TextToShortCut(UnicodeStringView Text)
{
    TShortCut Shift = 0;
    const auto TakeFront = [&](UnicodeStringView Front) {
        if (Text.size() < Front.size() || !SameText(Text.substr(0, Front.size()), Front)) return false;
        Text.remove_prefix(Front.size());
        return true;
    };
    for (;;) {
        if (TakeFront(SShiftName))
            Shift |= scShift;
        else if (TakeFront(u"^") || TakeFront(SCtrlName))
            Shift |= scCtrl;
        else if (TakeFront(SAltName))
            Shift |= scAlt;
        else
            break;
    }
    if (Text.empty()) return scNone;
    for (Integer Key = 1; Key <= 0xFF; ++Key)
        if (const UnicodeString Name = KeyName(Byte(Key)); !Name.empty() && SameText(Text, Name))
            return TShortCut(Key) | Shift;
    return scNone;
}

UnicodeString StripHotkey(UnicodeStringView Text)
{
    UnicodeString Result;
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == cHotkeyPrefix) {
            // The prefix goes; the character after it (a second prefix, say) stays.
            if (++I == Text.size()) break;
        }
        Result += Text[I];
    }
    return Result;
}

UnicodeString GetHotkey(UnicodeStringView Text)
{
    UnicodeString Result;
    for (size_t I = 0; I + 1 < Text.size(); ++I)
        if (Text[I] == cHotkeyPrefix && Text[++I] != cHotkeyPrefix) Result = UnicodeString(1, Text[I]);
    return Result;
}

bool IsAccel(Word VK, UnicodeStringView Str)
{
    const UnicodeString Hotkey = GetHotkey(Str);
    const Char Key = Char(VK);
    return !Hotkey.empty() && SameCaseless(UnicodeStringView(&Key, 1), Hotkey);
}

// ---- TMenuActionLink ----

TMenuActionLink::TMenuActionLink(TObject* AClient)
    : TActionLink(AClient), FClient(static_cast<TMenuItem*>(AClient))
{}

bool TMenuActionLink::IsCaptionLinked()
{
    return inherited::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}

bool TMenuActionLink::IsCheckedLinked()
{
    return inherited::IsCheckedLinked() && FClient->Checked() == CustomAction()->Checked();
}

bool TMenuActionLink::IsEnabledLinked()
{
    return inherited::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}

bool TMenuActionLink::IsGroupIndexLinked()
{
    return inherited::IsGroupIndexLinked() && FClient->GroupIndex() == CustomAction()->GroupIndex();
}

bool TMenuActionLink::IsHintLinked()
{
    return inherited::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}

bool TMenuActionLink::IsImageIndexLinked()
{
    return inherited::IsImageIndexLinked() && FClient->ImageIndex() == CustomAction()->ImageIndex();
}

bool TMenuActionLink::IsShortCutLinked()
{
    return inherited::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
}

bool TMenuActionLink::IsVisibleLinked()
{
    return inherited::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}

bool TMenuActionLink::IsAutoCheckLinked()
{
    return inherited::IsAutoCheckLinked() && FClient->AutoCheck() == CustomAction()->AutoCheck();
}

bool TMenuActionLink::IsOnExecuteLinked()
{
    return inherited::IsOnExecuteLinked() && FAction && FClient->OnClick == FAction->OnExecute();
}

void TMenuActionLink::SetAutoCheck(bool Value)
{
    if (IsAutoCheckLinked()) FClient->SetAutoCheck(Value);
}

void TMenuActionLink::SetCaption(const UnicodeString& Value)
{
    if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TMenuActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked()) FClient->SetChecked(Value);
}

void TMenuActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TMenuActionLink::SetGroupIndex(Integer Value)
{
    if (IsGroupIndexLinked()) FClient->SetGroupIndex(Byte(Value));
}

void TMenuActionLink::SetHint(const UnicodeString& Value)
{
    if (IsHintLinked()) FClient->SetHint(Value);
}

void TMenuActionLink::SetImageIndex(Integer Value)
{
    if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}

void TMenuActionLink::SetShortCut(TShortCut Value)
{
    if (IsShortCutLinked()) FClient->SetShortCut(Value);
}

void TMenuActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked()) FClient->SetVisible(Value);
}

void TMenuActionLink::SetOnExecute(TNotifyEvent Value)
{
    if (IsOnExecuteLinked()) FClient->OnClick = Value;
}

// ---- TMenuItem: life ----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand()) {}

TMenuItem::~TMenuItem()
{
    delete FActionLink;
    delete FBitmap;
    if (FCommand) CommandsInUse()[FCommand] = false;
}

void TMenuItem::BeforeDestruction()
{
    Destroying();
    if (FParent) FParent->Remove(this);
    while (!FItems.empty())
        delete FItems.back();
    SetAction(nullptr);
    inherited::BeforeDestruction();
}

// ---- Tree ----

TMenuItem* TMenuItem::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EMenuError(SMenuIndexError);
    return FItems[size_t(Index)];
}

void TMenuItem::Insert(Integer Index, TMenuItem* Item)
{
    for (const TMenuItem* Above = this; Above; Above = Above->FParent)
        if (Above == Item) throw EMenuError(SMenuReinserted);
    if (Item->FParent == this) throw EMenuError(SMenuReinserted);
    if (Index < 0 || Index > Count()) throw EMenuError(SMenuIndexError);
    if (Item->FParent) Item->FParent->Remove(Item);
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    MenuChanged(true);
}

void TMenuItem::Delete(Integer Index)
{
    TMenuItem* Item = Items(Index);
    FItems.erase(FItems.begin() + Index);
    Item->FParent = nullptr;
    MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* Item)
{
    const Integer Index = IndexOf(Item);
    if (Index < 0) throw EMenuError(SMenuIndexError);
    Delete(Index);
}

void TMenuItem::Clear()
{
    while (!FItems.empty())
        delete FItems.back();
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const
{
    const auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : Integer(It - FItems.begin());
}

Integer TMenuItem::MenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

void TMenuItem::SetMenuIndex(Integer Value)
{
    if (!FParent) return;
    TMenuItem* Parent = FParent;
    const Integer Current = MenuIndex();
    Value = std::clamp(Value, 0, Parent->Count() - 1);
    if (Value == Current) return;
    Parent->FItems.erase(Parent->FItems.begin() + Current);
    Parent->FItems.insert(Parent->FItems.begin() + Value, this);
    MenuChanged(true);
}

TMenuItem* TMenuItem::Find(UnicodeStringView ACaption) const
{
    const UnicodeString Wanted = StripHotkey(ACaption);
    for (TMenuItem* Item : FItems)
        if (SameCaseless(StripHotkey(Item->FCaption), Wanted)) return Item;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* Root = this;
    while (Root->FParent)
        Root = Root->FParent;
    return Root->FMenu;
}

void TMenuItem::MenuChanged(bool Rebuild)
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    const TMenuItem* Root = this;
    while (Root->FParent)
        Root = Root->FParent;
    if (Root->FMenu) Root->FMenu->MenuChanged(Root->FMenu, Root == this ? nullptr : this, Rebuild);
}

// ---- Properties ----

void TMenuItem::SetCaption(const UnicodeString& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    MenuChanged(true);
}

void TMenuItem::SetChecked(bool Value)
{
    if (Value == FChecked) return;
    FChecked = Value;
    if (Value && FRadioItem) TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::TurnSiblingsOff()
{
    if (!FParent) return;
    for (TMenuItem* Sibling : FParent->FItems)
        if (Sibling != this && Sibling->FRadioItem && Sibling->FGroupIndex == FGroupIndex)
            Sibling->SetChecked(false);
}

void TMenuItem::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    MenuChanged(false);
}

void TMenuItem::SetDefault(bool Value)
{
    if (Value == FDefault) return;
    // One default item among the siblings.
    if (Value && FParent)
        for (TMenuItem* Sibling : FParent->FItems)
            if (Sibling != this) Sibling->FDefault = false;
    FDefault = Value;
    MenuChanged(true);
}

void TMenuItem::SetRadioItem(bool Value)
{
    if (Value == FRadioItem) return;
    FRadioItem = Value;
    if (Value && FChecked) TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::SetGroupIndex(Byte Value)
{
    if (Value == FGroupIndex) return;
    FGroupIndex = Value;
    if (FRadioItem && FChecked) TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::SetAutoCheck(bool Value)
{
    if (Value == FAutoCheck) return;
    FAutoCheck = Value;
    MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    MenuChanged(true);
}

void TMenuItem::SetHint(const UnicodeString& Value)
{
    FHint = Value;
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    if (Value == FShortCut) return;
    FShortCut = Value;
    MenuChanged(true);
}

void TMenuItem::SetImageIndex(Integer Value)
{
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    MenuChanged(true);
}

TBitmap* TMenuItem::Bitmap()
{
    if (!FBitmap) {
        FBitmap = TBitmap::Create();
        FBitmap->OnChange = TNotifyEvent(this, &TMenuItem::BitmapChanged);
    }
    return FBitmap;
}

void TMenuItem::BitmapChanged(TObject*)
{
    MenuChanged(true);
}

// ---- Actions and clicks ----

TBasicAction* TMenuItem::Action() const
{
    return FActionLink ? FActionLink->Action() : nullptr;
}

TClassOf<TMenuActionLink> TMenuItem::GetActionLinkClass() const
{
    return ClassOf<TMenuActionLink>();
}

void TMenuItem::SetAction(TBasicAction* Value)
{
    if (Value == Action()) return;
    if (!Value) {
        if (TBasicAction* Old = Action()) Old->RemoveFreeNotification(this);
        FreeAndNil(FActionLink);
        return;
    }
    if (!FActionLink)
        FActionLink = GetActionLinkClass().Create(this);
    else if (TBasicAction* Old = Action())
        Old->RemoveFreeNotification(this);
    FActionLink->SetAction(Value);
    ActionChange(Value, Value->ComponentState().Contains(TComponentStateItem::csLoading));
    Value->FreeNotification(this);
}

void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* A = dynamic_cast<TCustomAction*>(Sender);
    if (!A) return;
    if (!CheckDefaults || !FAutoCheck) SetAutoCheck(A->AutoCheck());
    if (!CheckDefaults || FCaption.empty()) SetCaption(A->Caption());
    if (!CheckDefaults || !FChecked) SetChecked(A->Checked());
    if (!CheckDefaults || FEnabled) SetEnabled(A->Enabled());
    if (!CheckDefaults || FHint.empty()) SetHint(A->Hint());
    if (!CheckDefaults || FImageIndex == -1) SetImageIndex(A->ImageIndex());
    if (!CheckDefaults || FShortCut == scNone) SetShortCut(A->ShortCut());
    if (!CheckDefaults || FVisible) SetVisible(A->Visible());
    if (!CheckDefaults || !OnClick) OnClick = A->OnExecute();
}

void TMenuItem::Click()
{
    if (!FEnabled) return;
    if (FAutoCheck && !(FActionLink && FActionLink->IsAutoCheckLinked())) SetChecked(!FChecked);
    ExecuteClick(this, OnClick, FActionLink);
}

void TMenuItem::InitiateAction()
{
    if (FActionLink) FActionLink->Update();
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == Action()) SetAction(nullptr);
}

// ---- Streaming ----

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    for (TMenuItem* Item : FItems)
        if (Item->Owner() == Root) Proc(Item);
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order)
{
    if (auto* Item = dynamic_cast<TMenuItem*>(Child); Item && Item->FParent == this)
        Item->SetMenuIndex(Order);
}

TComponent* TMenuItem::GetParentComponent() const
{
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
    if (auto* Menu = dynamic_cast<TMenu*>(Value))
        Menu->Items()->Add(this);
    else if (auto* Item = dynamic_cast<TMenuItem*>(Value))
        Item->Add(this);
}

// ---- TMenu ----

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FImageChangeLink(TChangeLink::Create())
{
    FImageChangeLink->OnChange = TNotifyEvent(this, &TMenu::ImageListChange);
}

TMenu::~TMenu()
{
    delete FImageChangeLink;
}

void TMenu::BeforeDestruction()
{
    Destroying();
    FreeAndNil(FItems);
    SetImages(nullptr);
    inherited::BeforeDestruction();
}

TMenuItem* TMenu::Items()
{
    if (!FItems) {
        FItems = CreateMenuItem();
        FItems->FMenu = this;
    }
    return FItems;
}

TMenuItem* TMenu::CreateMenuItem()
{
    return TMenuItem::Create(this);
}

void TMenu::SetImages(TCustomImageList* Value)
{
    if (Value == FImages) return;
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink);
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (Value) {
        Value->RegisterChanges(FImageChangeLink);
        Value->FreeNotification(this);
    }
    MenuChanged(this, nullptr, false);
}

void TMenu::ImageListChange(TObject* Sender)
{
    if (Sender == FImages) MenuChanged(this, nullptr, false);
}

void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild)
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    if (OnChange) OnChange(Sender, Source, Rebuild);
}

namespace {

template <class P> TMenuItem* FindIn(TMenuItem* AItem, P&& AMatch)
{
    for (Integer I = 0; I < AItem->Count(); ++I) {
        TMenuItem* Child = AItem->Items(I);
        if (AMatch(Child)) return Child;
        if (TMenuItem* Found = FindIn(Child, AMatch)) return Found;
    }
    return nullptr;
}

} // namespace

TMenuItem* TMenu::FindItem(UINT Value, TFindItemKind Kind)
{
    return FindIn(Items(), [&](const TMenuItem* Item) {
        switch (Kind) {
        case TFindItemKind::fkCommand:
            return Item->Command() == Value;
        case TFindItemKind::fkShortCut:
            return Item->ShortCut() == Value;
        default:
            return false;
        }
    });
}

bool TMenu::DispatchCommand(Word ACommand)
{
    TMenuItem* Item = FindItem(ACommand, TFindItemKind::fkCommand);
    if (!Item) return false;
    Item->Click();
    return true;
}

bool TMenu::IsShortCut(TMessage& Message)
{
    const TShortCut Pressed = ShortCut(Word(Message.WParam), KeyDataToShiftState(Message.LParam));
    if (Pressed == scNone) return false;
    // A parent's click may rebuild the items below it; the search starts again when the item moved or
    // went, a few times at most.
    for (Integer Attempt = 0; Attempt < 8; ++Attempt) {
        TMenuItem* Item = FindItem(Pressed, TFindItemKind::fkShortCut);
        if (!Item) return false;
        std::vector<TMenuItem*> Chain;
        for (TMenuItem* Above = Item->Parent(); Above && Above->Parent(); Above = Above->Parent())
            Chain.insert(Chain.begin(), Above);
        bool Moved = false;
        for (TMenuItem* Above : Chain) {
            Above->InitiateAction();
            if (!Above->Enabled()) return true;
            Above->Click();
            if (FindItem(Pressed, TFindItemKind::fkShortCut) != Item) {
                Moved = true;
                break;
            }
        }
        if (Moved) continue;
        Item->InitiateAction();
        Item->Click();
        return true;
    }
    return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    Items()->GetChildren(Proc, Root);
}

void TMenu::SetChildOrder(TComponent* Child, Integer Order)
{
    Items()->SetChildOrder(Child, Order);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FImages) SetImages(nullptr);
}

// ---- TPopupMenu ----

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner)
{
    PopupList().Add(this);
}

void TPopupMenu::BeforeDestruction()
{
    PopupList().Remove(this);
    SetPopupComponent(nullptr);
    inherited::BeforeDestruction();
}

void TPopupMenu::Popup(Integer X, Integer Y)
{
    SetPopupPoint(Point(X, Y));
    DoPopup(this);
    if (const TPopupMenuWindows& Show = MenuWindows()) Show(this, FPopupPoint);
    DoClose();
}

void TPopupMenu::DoPopup(TObject* Sender)
{
    if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::DoClose()
{
    if (OnClose) OnClose(this);
}

void TPopupMenu::SetPopupComponent(TComponent* Value)
{
    if (Value == FPopupComponent) return;
    if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = Value;
    if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

// ---- The popup list ----

TPopupList& PopupList()
{
    static TPopupList List;
    return List;
}

TPopupList::~TPopupList()
{
    if (FWindow && IsWindow(FWindow)) DestroyWindow(FWindow);
}

HWND TPopupList::Window()
{
    if (FWindow && IsWindow(FWindow)) return FWindow;
    static const bool Registered = RegisterClass({0, &TPopupList::WndProc, u"TPUtilWindow"}) != 0;
    (void)Registered;
    FWindow = CreateWindowEx(0, u"TPUtilWindow", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    return FWindow;
}

void TPopupList::Remove(TPopupMenu* Menu)
{
    std::erase(FMenus, Menu);
}

LRESULT TPopupList::WndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_COMMAND) {
        for (TPopupMenu* Menu : std::vector<TPopupMenu*>(PopupList().FMenus))
            if (Menu->DispatchCommand(LOWORD(wParam))) return 0;
        return 0;
    }
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

void SetPopupMenuWindows(TPopupMenuWindows Value)
{
    MenuWindows() = std::move(Value);
}
