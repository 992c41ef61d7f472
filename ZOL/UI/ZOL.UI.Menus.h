#pragma once

// The library's menu items: an item with a skinnable glyph and a show event, container items whose
// content is produced each time a menu window is filled (a link to another menu or item, a list of
// strings that behaves like a radio group), the short-cut texts, and free routines that build menus in
// code. The menu windows show these items; any TMenuItem may appear in them. GUI thread only.

#include "ZOL.UI.Resources.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Menus.h"

#include <functional>

// Told before a menu that holds the object is shown.
struct IZOLMenuShowHandler : public IInterface
{
    RTL_INTERFACE(IZOLMenuShowHandler, IInterface, "{82B0E75A-647F-43C9-B05A-54E34D0EBD85}")
    virtual void MenuShowing() = 0;
};

// An item that answers this is drawn with a check box, like a checkable item.
struct IZOLMenuItemCheckable : public IInterface
{
    RTL_INTERFACE(IZOLMenuItemCheckable, IInterface, "{2766C127-C0D6-462E-B632-D41D7186FA87}")
};

RTL_ENUM(TZOLMenuItemLinkExpandMode, lemExpandInplace, lemExpandInSubMenu, lemNoExpand);

// ---- Items ----

class TZOLMenuItem : public TImplements<TMenuItem, IZOLMenuShowHandler, IZOLCurrentDpi, IZOLGlyph>
{
    RTL_CLASS(TZOLMenuItem, TMenuItem)
public:
    explicit TZOLMenuItem(TComponent* AOwner);
    ~TZOLMenuItem() override;

    // Owned; assigning copies into it. Stored only with an image.
    [[nodiscard]] TZOLGlyph* Glyph() const { return FGlyph; }
    void SetGlyph(TZOLGlyph* Value) { FGlyph->Assign(Value); }
    [[nodiscard]] bool IsGlyphStored() const { return FGlyph->GetImage() != nullptr; }

    // Another TZOLMenuItem gives its glyph (and, for the descendants, their own fields).
    void Assign(TPersistent* Source) override;
    // The caption.
    [[nodiscard]] UnicodeString ToString() const override;
    // Whether the item shows a submenu.
    [[nodiscard]] virtual bool HasSubItems() { return Count() > 0; }

    // The DPI of the item's menu, else the system DPI.
    [[nodiscard]] Integer GetCurrentDpi() override;
    [[nodiscard]] TZOLGlyph* GetGlyph() override { return FGlyph; }
    void MenuShowing() override { DoShow(); }

    // Before the menu that shows the item's children is shown.
    TNotifyEvent OnShow;

protected:
    virtual void DoShow();

private:
    TZOLGlyph* FGlyph;
};

// An item whose content is produced when a menu window is filled; ExpandMode says where it shows.
class TZOLMenuContainerItem : public TZOLMenuItem
{
    RTL_CLASS(TZOLMenuContainerItem, TZOLMenuItem)
public:
    using TExpandProc = std::function<void(TMenuItem* Item)>;

    explicit TZOLMenuContainerItem(TComponent* AOwner) : TZOLMenuItem(AOwner) {}

    [[nodiscard]] TZOLMenuItemLinkExpandMode ExpandMode() const { return FExpandMode; }
    void SetExpandMode(TZOLMenuItemLinkExpandMode Value) { FExpandMode = Value; }

    void Assign(TPersistent* Source) override;
    // Hands each produced item to AProc, in order.
    virtual void Expand(const TExpandProc& AProc) = 0;

private:
    TZOLMenuItemLinkExpandMode FExpandMode = TZOLMenuItemLinkExpandMode::lemExpandInplace;
};

// Shows another menu's items, or another item, in its place.
class TZOLMenuItemLink : public TZOLMenuContainerItem
{
    RTL_CLASS(TZOLMenuItemLink, TZOLMenuContainerItem)
public:
    explicit TZOLMenuItemLink(TComponent* AOwner) : TZOLMenuContainerItem(AOwner) {}
    ~TZOLMenuItemLink() override;

    // Becomes nullptr when the component is freed.
    [[nodiscard]] TComponent* Link() const { return FLink; }
    void SetLink(TComponent* Value);

    void Assign(TPersistent* Source) override;
    // "[name]", or "[unassigned]".
    [[nodiscard]] UnicodeString ToString() const override;
    // A linked item: its Visible; a linked popup menu: whether it has a visible item that is not a line.
    [[nodiscard]] bool HasSubItems() override;
    // Only while this item is enabled: the linked item itself, or the linked menu's items (each show
    // handler among them told first).
    void Expand(const TExpandProc& AProc) override;
    // Also the actions of a linked popup menu's root item and its direct children.
    void InitiateAction() override;

protected:
    // A linked show handler first (a linked popup menu shown for this menu's popup component).
    void DoShow() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TComponent* FLink = nullptr;
};

// A list of strings shown as items; choosing one sets ItemIndex and runs the list item's OnClick.
class TZOLMenuListItem : public TZOLMenuContainerItem
{
    RTL_CLASS(TZOLMenuListItem, TZOLMenuContainerItem)
public:
    explicit TZOLMenuListItem(TComponent* AOwner);
    ~TZOLMenuListItem() override;

    // With AutoCheck (the item's own) the strings show as radio items, ItemIndex's checked.
    [[nodiscard]] Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value) { FItemIndex = Value; }
    // Owned; assigning copies into it.
    [[nodiscard]] TZOLStringList* Items() const { return FItems; }
    void SetItems(TZOLStringList* Value) { FItems->Assign(Value); }
    using TMenuItem::Items;

    void Assign(TPersistent* Source) override;
    // "(caption)", "(list)" without a caption.
    [[nodiscard]] UnicodeString ToString() const override;
    [[nodiscard]] bool HasSubItems() override { return FItems->Count() > 0; }
    // The children are made again from the strings, each tagged with its index.
    void Expand(const TExpandProc& AProc) override;
    // The list item itself is not clicked; its strings are.
    void Click() override {}

private:
    void StringClick(TObject* Sender);

    Integer FItemIndex = -1;
    TZOLStringList* FItems;
};

// ---- Short-cuts ----

class TZOLShortCut
{
public:
    TZOLShortCut() = delete;

    // "Shift+", "Ctrl+", "Alt+" as the flags say, then the key's name.
    [[nodiscard]] static UnicodeString ToText(TShortCut AShortCut);
    // Media and browser keys by their names, the numeric pad as "Num 0".."Num 9"; else the platform's
    // name of the key alone; empty for 0.
    [[nodiscard]] static UnicodeString KeyName(Byte AKey);
};

// ---- Building menus in code ----
// Each adds a plain TMenuItem owned by and appended to AParent, and answers it.

TMenuItem* MenuItemAddEx(TMenuItem* AParent, const UnicodeString& ACaption, const UnicodeString& AHint,
                         NativeInt ATag, TNotifyEvent AOnClick, TShortCut AShortCut);
TMenuItem* MenuItemAddTagged(TMenuItem* AParent, const UnicodeString& ACaption, NativeInt ATag,
                             TNotifyEvent AOnClick, TShortCut AShortCut = 0);
TMenuItem* MenuItemAdd(TMenuItem* AParent, const UnicodeString& ACaption, TNotifyEvent AOnClick,
                       TShortCut AShortCut = 0);
TMenuItem* MenuItemAddRadio(TMenuItem* AParent, const UnicodeString& ACaption, const UnicodeString& AHint,
                            NativeInt ATag, TNotifyEvent AOnClick, Byte AGroupIndex, TShortCut AShortCut = 0);
TMenuItem* MenuItemAddSeparator(TMenuItem* AParent);
// The first child marked Default, else nullptr.
[[nodiscard]] TMenuItem* MenuItemFindDefault(TMenuItem* AParent);
// The last child with the tag, else nullptr.
[[nodiscard]] TMenuItem* MenuItemFindByTag(TMenuItem* AParent, NativeInt ATag);
// False when ANewParent is AItem or below it.
[[nodiscard]] bool MenuItemCanBeParent(TMenuItem* AItem, TMenuItem* ANewParent);
// Every "&" doubled, so that the text shows as it is.
[[nodiscard]] UnicodeString MenuEscapeText(const UnicodeString& S);
// "hint (short-cut)"; the hint alone without a short-cut, the short-cut alone without a hint.
[[nodiscard]] UnicodeString MenuHintWithShortCut(const UnicodeString& AHint, TShortCut AShortCut);
