#pragma once

// The menu-item model: menus with a tree of items, their short-cuts and captions, and the popup menu
// component. Nothing here draws a menu or asks the display for one: a popup menu is shown by the menu
// windows that the program installs (SetPopupMenuWindows), which run their own loop and post the chosen
// item's Command to the popup list's window (WM_COMMAND), so that its click runs after the menu closed.
//
// Items: a menu's root item (Items) holds the top-level items; every item holds its children in order
// and frees those still in it when it is freed. A caption of "-" makes a separator; "&" marks the next
// letter as the item's mnemonic ("&&" stands for "&"). A change of an item reaches its menu's OnChange
// (Rebuild: the items themselves changed, not only their look). GUI thread only.

#include "UI.Actions.h"
#include "UI.Controls.h"

#include "Graphics.Bitmap.h"

#include <functional>
#include <vector>

class TMenu;
class TMenuItem;
class TPopupMenu;

// ---- Short-cuts and captions ----

inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr Char cHotkeyPrefix = u'&';
inline constexpr const char16_t* cLineCaption = u"-";

RTL_DECLARE_EXCEPTION(EMenuError, Exception);

inline constexpr const char16_t* SMenuIndexError = u"Menu index out of range";
inline constexpr const char16_t* SMenuReinserted = u"Menu inserted twice";

[[nodiscard]] TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Shift+Ctrl+Alt+" as the flags say, then the key's name ("A", "F5", "Enter", "Num 5"); empty for a
// key without a name.
[[nodiscard]] UnicodeString ShortCutToText(TShortCut ShortCut);
// The modifiers in any order and letter case, then a key's name; scNone when no key has the name.
[[nodiscard]] TShortCut TextToShortCut(UnicodeStringView Text);
// The caption without its mnemonic markers ("&&" gives "&").
[[nodiscard]] UnicodeString StripHotkey(UnicodeStringView Text);
// The mnemonic letter of a caption (the last marked one), empty without one.
[[nodiscard]] UnicodeString GetHotkey(UnicodeStringView Text);
// Whether the character VK is Str's mnemonic, ignoring letter case.
[[nodiscard]] bool IsAccel(Word VK, UnicodeStringView Str);

// ---- Items ----

RTL_ENUM(TFindItemKind, fkCommand, fkHandle, fkShortCut);

// Source: the item that changed, nullptr for the menu's root.
using TMenuChangeEvent = TDelegate<void(TObject* Sender, TMenuItem* Source, bool Rebuild)>;

class TMenuActionLink : public TActionLink
{
    RTL_CLASS(TMenuActionLink, TActionLink)
public:
    explicit TMenuActionLink(TObject* AClient);

    [[nodiscard]] bool IsCaptionLinked() override;
    [[nodiscard]] bool IsCheckedLinked() override;
    [[nodiscard]] bool IsEnabledLinked() override;
    [[nodiscard]] bool IsGroupIndexLinked() override;
    [[nodiscard]] bool IsHintLinked() override;
    [[nodiscard]] bool IsImageIndexLinked() override;
    [[nodiscard]] bool IsShortCutLinked() override;
    [[nodiscard]] bool IsVisibleLinked() override;
    [[nodiscard]] bool IsAutoCheckLinked() override;
    [[nodiscard]] bool IsOnExecuteLinked() override;

protected:
    void SetAutoCheck(bool Value) override;
    void SetCaption(const UnicodeString& Value) override;
    void SetChecked(bool Value) override;
    void SetEnabled(bool Value) override;
    void SetGroupIndex(Integer Value) override;
    void SetHint(const UnicodeString& Value) override;
    void SetImageIndex(Integer Value) override;
    void SetShortCut(TShortCut Value) override;
    void SetVisible(bool Value) override;
    void SetOnExecute(TNotifyEvent Value) override;

    TMenuItem* FClient;
};

class TMenuItem : public TComponent
{
    RTL_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    void BeforeDestruction() override;

    // Tree
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    // EMenuError "Menu index out of range" for a bad index.
    [[nodiscard]] TMenuItem* Items(Integer Index) const;
    [[nodiscard]] TMenuItem* Parent() const { return FParent; }
    // An item in another parent leaves it first; EMenuError "Menu inserted twice" for an item that is
    // already here or is this item or one above it.
    void Add(TMenuItem* Item) { Insert(Count(), Item); }
    void Insert(Integer Index, TMenuItem* Item);
    // Takes the child out without freeing it.
    void Delete(Integer Index);
    void Remove(TMenuItem* Item);
    // Frees the children.
    void Clear();
    [[nodiscard]] Integer IndexOf(const TMenuItem* Item) const;
    // The place among the parent's children; -1 without a parent.
    [[nodiscard]] Integer MenuIndex() const;
    void SetMenuIndex(Integer Value);
    // The first child whose caption without mnemonic markers equals ACaption's, ignoring letter case.
    [[nodiscard]] TMenuItem* Find(UnicodeStringView ACaption) const;
    // The menu whose tree holds the item: the owner of its root item.
    [[nodiscard]] TMenu* GetParentMenu() const;
    [[nodiscard]] bool IsLine() const { return FCaption == cLineCaption; }

    // Properties
    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    // Checking a radio item unchecks the radio items of its group among its siblings.
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    [[nodiscard]] bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    [[nodiscard]] bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    [[nodiscard]] Byte GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value);
    [[nodiscard]] bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    [[nodiscard]] const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& Value);
    [[nodiscard]] TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    // Made empty on first use.
    [[nodiscard]] TBitmap* Bitmap();
    void SetBitmap(TBitmap* Value) { Bitmap()->Assign(Value); }
    [[nodiscard]] bool HasBitmap() const { return FBitmap && !FBitmap->GetEmpty(); }
    // The number unique among the items of the process by which a posted WM_COMMAND finds the item.
    [[nodiscard]] Word Command() const { return FCommand; }
    // Cleared when the action is freed.
    [[nodiscard]] TBasicAction* Action() const;
    void SetAction(TBasicAction* Value);
    [[nodiscard]] TMenuActionLink* ActionLink() const { return FActionLink; }

    // Runs the item while it is enabled: an AutoCheck item (not linked to an action that checks
    // itself) toggles, then OnClick, or the action when OnClick is the action's handler.
    virtual void Click();
    // Lets the item's action update what the item shows.
    virtual void InitiateAction();

    TNotifyEvent OnClick;

protected:
    friend class TMenu;
    friend class TMenuActionLink;

    [[nodiscard]] virtual TClassOf<TMenuActionLink> GetActionLinkClass() const;
    // The action's properties become the item's; with CheckDefaults only those the item still has at
    // their defaults.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    // Tells the menu of a change (Rebuild: of the items).
    virtual void MenuChanged(bool Rebuild);

    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void TurnSiblingsOff();
    void BitmapChanged(TObject* Sender);

    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    // The menu whose root this item is.
    TMenu* FMenu = nullptr;
    UnicodeString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FDefault = false;
    bool FRadioItem = false;
    Byte FGroupIndex = 0;
    bool FAutoCheck = false;
    bool FVisible = true;
    UnicodeString FHint;
    TShortCut FShortCut = 0;
    Integer FImageIndex = -1;
    TBitmap* FBitmap = nullptr;
    Word FCommand;
    TMenuActionLink* FActionLink = nullptr;
};

// ---- Menus ----

class TMenu : public TComponent
{
    RTL_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    void BeforeDestruction() override;

    // The root item, owned by the menu; made on first use by CreateMenuItem.
    [[nodiscard]] TMenuItem* Items();
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    // The item of the command (fkCommand) or short-cut (fkShortCut) anywhere in the tree, children
    // before later siblings; nullptr when none.
    [[nodiscard]] TMenuItem* FindItem(UINT Value, TFindItemKind Kind);
    // Clicks the item of the command; false when the menu has none.
    bool DispatchCommand(Word ACommand);
    // Clicks the item whose short-cut the key message (WM_KEYDOWN, WM_SYSKEYDOWN) makes: each item above
    // it is updated and clicked first, so that it may fill its children, and must be enabled; true when
    // an item has the short-cut, even a disabled one.
    virtual bool IsShortCut(TMessage& Message);

    TMenuChangeEvent OnChange;

protected:
    friend class TMenuItem;

    // The class of the root item.
    [[nodiscard]] virtual TMenuItem* CreateMenuItem();
    virtual void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild);
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ImageListChange(TObject* Sender);

    TMenuItem* FItems = nullptr;
    TCustomImageList* FImages = nullptr;
    TChangeLink* FImageChangeLink;
};

class TMainMenu : public TMenu
{
    RTL_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

class TPopupMenu : public TMenu
{
    RTL_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    void BeforeDestruction() override;

    // OnPopup, then the menu windows show the items at (X, Y) (screen) and return when the menu closed
    // (nothing shows while none are installed), then OnClose.
    virtual void Popup(Integer X, Integer Y);
    // The control that the menu was last shown for; cleared when it is freed.
    [[nodiscard]] TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value);
    [[nodiscard]] TPoint PopupPoint() const { return FPopupPoint; }
    // Whether a control shows the menu on a context-menu request by itself.
    [[nodiscard]] bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }

    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

protected:
    virtual void DoPopup(TObject* Sender);
    virtual void DoClose();
    void SetPopupPoint(TPoint Value) { FPopupPoint = Value; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TComponent* FPopupComponent = nullptr;
    TPoint FPopupPoint;
    bool FAutoPopup = true;
};

// The window that runs posted menu commands: WM_COMMAND with an item's Command in the low word of
// wParam clicks that item of the popup menu that has it.
class TPopupList final
{
public:
    TPopupList() = default;
    TPopupList(const TPopupList&) = delete;
    TPopupList& operator=(const TPopupList&) = delete;
    ~TPopupList();

    // Made on first use.
    [[nodiscard]] HWND Window();
    void Add(TPopupMenu* Menu) { FMenus.push_back(Menu); }
    void Remove(TPopupMenu* Menu);

private:
    static LRESULT WndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

    std::vector<TPopupMenu*> FMenus;
    HWND FWindow = nullptr;
};

[[nodiscard]] TPopupList& PopupList();

// Shows a popup menu's items at a screen point and returns when the menu closed; a chosen item's click
// is posted to PopupList().Window() meanwhile. The program's menu windows install it.
using TPopupMenuWindows = std::function<void(TPopupMenu* Menu, TPoint Point)>;
void SetPopupMenuWindows(TPopupMenuWindows Value);
