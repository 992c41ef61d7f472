#pragma once

// Custom context menus: skin popup menus that are providers of the pin "ContextMenu", so that any
// control's "ContextMenu" binding shows them. Their items have bindings: the caption may come from a
// bound text, the check state and visibility from bound pins, the enabled state from a bound action, and
// a click runs the bound action and an optional scripted event handler. A link item stands for the items
// of another popup menu.
//
// The menu stores its own schema element: "items" with one "item" or "link" element per item (nested
// "items" only under items that have sub-items) and "properties" only while the menu has a hint. Unknown
// elements are skipped. Items get unique names when made; a stored name replaces it unless it is not a
// valid name or is taken by another item of the menu. GUI thread only.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Menus.h"
#include "VOZ.Schema.h"

#include "ZOL.UI.Menus.h"

#include <memory>

class TVOZEventHandler;
class TVOZCustomContextMenuItem;
class TVOZCustomContextMenuItemLink;

class TVOZCustomContextMenu final
    : public TImplements<TVOZPopupMenu, IVOZSchemaCustomStoring, IVOZBindingServiceMenu, IVOZBindingProvider>
{
    RTL_CLASS(TVOZCustomContextMenu, TVOZPopupMenu)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    explicit TVOZCustomContextMenu(TComponent* AOwner);
    ~TVOZCustomContextMenu() override;

    // Answers IVOZAnnotations with its annotations.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    [[nodiscard]] TVOZAnnotations* Annotations() const noexcept { return FAnnotations.get(); }
    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }

    // A new item owned by the menu, added to AParent (the root without one).
    TVOZCustomContextMenuItem* NewMenuItem(TMenuItem* AParent = nullptr);
    TVOZCustomContextMenuItemLink* NewMenuItemLink(TMenuItem* AParent = nullptr);

    // Interfaces
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    [[nodiscard]] bool NeedsStoring() override { return true; }
    [[nodiscard]] bool HasMenu(TMouseButton) override { return true; }
    void Popup(TMouseButton AButton, const TPoint& APoint, const TRect& AScreenRect, TControl* AControl,
               bool& AHandled) override;
    using TVOZPopupMenu::Popup;

    // IVOZBindingProvider
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }

protected:
    // Every item's caption again, parents before children.
    void DoPopup(TObject* Sender) override;

private:
    TInterfacePtr<TVOZAnnotations> FAnnotations;
    TInterfacePtr<TVOZBindingProvider> FProvider;
};

// An item with bindings; its Caption, when empty, is the text bound to "DisplayValue".
class TVOZCustomContextMenuItem final : public TImplements<TZOLMenuItem, IVOZSchemaStoring, IZOLMenuItemCheckable>
{
    RTL_CLASS(TVOZCustomContextMenuItem, TZOLMenuItem)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    explicit TVOZCustomContextMenuItem(TComponent* AOwner);
    ~TVOZCustomContextMenuItem() override;
    void BeforeDestruction() override;

    // IZOLMenuItemCheckable only while "State" is linked, so that a check mark is reserved.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    [[nodiscard]] TVOZBindings* Bindings() const noexcept { return FBindings; }
    // The skin's caption; the shown one is TMenuItem::Caption.
    [[nodiscard]] const UnicodeString& Caption() const noexcept { return FCaption; }
    void SetCaption(const UnicodeString& AValue);
    [[nodiscard]] Integer RadioGroupIndex() const { return GroupIndex(); }
    // A radio item of that group; 0 is a plain item.
    void SetRadioGroupIndex(Integer AValue);
    // Held weakly.
    [[nodiscard]] TVOZEventHandler* OnClick() const noexcept { return FOnClick; }
    void SetOnClick(TVOZEventHandler* AValue);

    void UpdateDisplayText();
    // Only while enabled: the "Action" link's action, then OnClick with the menu's popup component.
    void Click() override;

    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void AccessibilityChanged();

    TVOZBindings* FBindings;
    UnicodeString FCaption;
    TVOZEventHandler* FOnClick = nullptr;
};

// In the designer it shows as one item with its own text form instead of the linked menu's items.
class TVOZCustomContextMenuItemLink final : public TImplements<TZOLMenuItemLink, IVOZSchemaStoring>
{
    RTL_CLASS(TVOZCustomContextMenuItemLink, TZOLMenuItemLink)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    explicit TVOZCustomContextMenuItemLink(TComponent* AOwner);
    ~TVOZCustomContextMenuItemLink() override;

    [[nodiscard]] TVOZBindings* Bindings() const noexcept { return FBindings; }
    void Expand(const TExpandProc& AProc) override;

    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;

private:
    TVOZBindings* FBindings;
    std::unique_ptr<TZOLMenuItem> FDesignItem;
};

// The item classes of the schema by element name: "item" and "link".
class TVOZCustomContextMenuSchemaAdapter
{
public:
    TVOZCustomContextMenuSchemaAdapter() = delete;

    // Replaces AParent's sub-items by those of AItems; unknown elements are skipped.
    static void LoadChildren(TMenuItem* AParent, TZOLXMLNode* AItems, TVOZSchema* ASchema);
    static void SaveChildren(TMenuItem* AParent, TZOLXMLNode* AItems, TVOZSchema* ASchema);
};
