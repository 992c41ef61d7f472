#pragma once

// The action and menu manager: the core service that owns the actions and menu items plug-ins create
// (through the core's object factory for IOVIXAction and IOVIXMenuItem), finds them by ID, localizes
// their texts and ties each action to its hotkey item. An action becomes live when registered as an
// extension of the service and is freed when withdrawn; its hotkeys are loaded then and saved. A
// withdrawn menu item leaves its parent and loses its children. Created by the core's start handler and
// freed by its stop handler. Main thread only.
//
// Texts that plug-ins give are language references: "@Section\Key" names an entry (empty when missing);
// any other text is the default of the entry under the action's key in section "Common" (the ID for the
// caption, ID + ".g" for the category, ID + ".h" for the hint); without a key the text stands as given.
// A menu item's caption uses its ID; when that gives nothing, the item shows its action's caption.

#include "OVIX.Adapters.h"

#include "ZOL.MUI.h"

#include "ZOL.UI.Menus.h"

#include "UI.Actions.h"

#include <map>

class TOVIXCore;
class TOVIXHotkeyItem;

// Starts the service with the core's start and frees it with its stop; the core calls it.
void RegisterActionManager(TOVIXCore* ACore);

// The shown text of a plug-in's text under a language key.
[[nodiscard]] UnicodeString OVIXLocalizedText(const UnicodeString& AText, const UnicodeString& AKey);

class TOVIXAction final : public TImplements<TAction, IZOLObjectLinksSupport, IZOLLocalizableComponent>
{
    RTL_CLASS(TOVIXAction, TAction)
public:
    explicit TOVIXAction(TComponent* AOwner) : TImplements(AOwner) {}
    // Releases the object links, whoever frees the action.
    void BeforeDestruction() override;

    [[nodiscard]] const UnicodeString& ID() const noexcept { return FID; }
    void SetID(const UnicodeString& Value);
    // As given; the shown ones are TAction's.
    [[nodiscard]] const UnicodeString& GivenCaption() const noexcept { return FGivenCaption; }
    void SetGivenCaption(const UnicodeString& Value);
    [[nodiscard]] const UnicodeString& GivenCategory() const noexcept { return FGivenCategory; }
    void SetGivenCategory(const UnicodeString& Value);

    // IZOLLocalizableComponent
    void Localize(const UnicodeString& ASection, const UnicodeString& AName) override;
    void Localize() { Localize({}, {}); }

private:
    UnicodeString FID;
    UnicodeString FGivenCaption;
    UnicodeString FGivenCategory;
    UnicodeString FGivenHint;
};

// The internal face of a full action adapter.
struct IOVIXActionInternal : public IInterface
{
    RTL_INTERFACE(IOVIXActionInternal, IInterface, IID_IOVIXActionInternal)
    virtual TOVIXAction* GetAction() = 0;
    virtual TOVIXHotkeyItem* GetHotkeyItem() = 0;
};

// An action's ids 1-4 and 8; the action runs the handler's OnExecute (guarded: what escapes goes to the
// plug-in exception handler). IOVIXAction is the property list under its own identifier.
class TOVIXActionCustomAdapter : public TImplements<TOVIXMappedObjectAdapter, IZOLLocalizableComponent>
{
    RTL_CLASS(TOVIXActionCustomAdapter, TOVIXMappedObjectAdapter)
public:
    TOVIXActionCustomAdapter(TObject* AObject, bool AOwnsObject);
    void BeforeDestruction() override;

    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;
    // IZOLLocalizableComponent
    void Localize(const UnicodeString&, const UnicodeString&) override;

    [[nodiscard]] TOVIXAction* Action() { return static_cast<TOVIXAction*>(GetObject()); }

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    void ActionExecute(TObject* Sender);

    TInterfacePtr<IOVIXActionEvent> FEventsHandler;
};

// A new action owned by the action manager, with its hotkey item (ids 5-7); raises "Hotkeys Manager
// not registered" or "FOVIXActionManager is nil" when either is missing.
class TOVIXActionAdapter final : public TImplements<TOVIXActionCustomAdapter, IOVIXActionInternal>
{
    RTL_CLASS(TOVIXActionAdapter, TOVIXActionCustomAdapter)
public:
    TOVIXActionAdapter();
    // Takes the action out of the hotkeys manager and frees it.
    void BeforeDestruction() override;

    TOVIXAction* GetAction() override { return Action(); }
    TOVIXHotkeyItem* GetHotkeyItem() override { return FHotkeyItem; }

private:
    TOVIXHotkeyItem* FHotkeyItem;
};

// A menu item of a plug-in. Style: 0 normal, 1 check box (AutoCheck), 2 radio item.
class TOVIXMenuItem final : public TImplements<TZOLMenuItem, IZOLObjectLinksSupport, IZOLLocalizableComponent>
{
    RTL_CLASS(TOVIXMenuItem, TZOLMenuItem)
public:
    explicit TOVIXMenuItem(TComponent* AOwner) : TImplements(AOwner) {}
    // Releases the object links, whoever frees the item.
    void BeforeDestruction() override;

    [[nodiscard]] const UnicodeString& ID() const noexcept { return FID; }
    void SetID(const UnicodeString& Value);
    // As given; the shown one is TMenuItem's.
    [[nodiscard]] const UnicodeString& GivenCaption() const noexcept { return FGivenCaption; }
    void SetGivenCaption(const UnicodeString& Value);
    [[nodiscard]] Integer Style() const;
    void SetStyle(Integer Value);

    // IZOLLocalizableComponent; a separator line stays one.
    void Localize(const UnicodeString& ASection, const UnicodeString& AName) override;
    void Localize() { Localize({}, {}); }

private:
    UnicodeString FID;
    UnicodeString FGivenCaption;
};

// The internal face of a menu item adapter: whether the item holds children of its own. A new child of
// an item that does not (one whose content is produced when its menu is filled) goes right after it.
struct IOVIXMenuItemInternal : public IOVIXMenuItem
{
    RTL_INTERFACE(IOVIXMenuItemInternal, IOVIXMenuItem, IID_IOVIXMenuItemInternal)
    [[nodiscard]] virtual bool IsContainer() = 0;
};

// Any menu item to plug-ins: ids 1, 4 and 8-15 besides Parent (11), and for a TOVIXMenuItem 2, 3 and 5.
class TOVIXCustomMenuItemAdapter
    : public TOVIXPropertyListOf<TOVIXMappedObjectAdapter, IOVIXMenuItemInternal, IOVIXDPIAware>
{
    RTL_CLASS(TOVIXCustomMenuItemAdapter, TOVIXMappedObjectAdapter)
public:
    TOVIXCustomMenuItemAdapter(TObject* AItem, bool AOwnsObject);

    [[nodiscard]] TMenuItem* Item() { return static_cast<TMenuItem*>(GetObject()); }

    // IOVIXMenuItem: each child linked to an adapter is withdrawn from the menu manager, last first.
    HRESULT DeleteChildren() override;
    // IOVIXMenuItemInternal
    bool IsContainer() override;
    // IOVIXDPIAware: the item's menu's DPI; setting it does nothing.
    Integer GetDPI() override;
    HRESULT SetDPI(Integer) override { return S_OK; }

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    [[nodiscard]] TInterfacePtr<IInterface> GetGlyph();
    void SetGlyph(IInterface* AValue);
};

// A TOVIXMenuItem with its click and show handlers and its Parent. Setting Parent raises "Invalid menu
// handle" for what is no menu item and "This menu cannot be a parent" for a line, the item itself or one
// below it.
class TOVIXMenuItemAdapter : public TImplements<TOVIXCustomMenuItemAdapter, IZOLLocalizableComponent>
{
    RTL_CLASS(TOVIXMenuItemAdapter, TOVIXCustomMenuItemAdapter)
public:
    // A new item owned by the action manager and by the adapter; raises "FOVIXActionManager is nil"
    // without the manager.
    TOVIXMenuItemAdapter();
    TOVIXMenuItemAdapter(TOVIXMenuItem* AItem, bool AOwnsObject);
    // Parent := nil.
    void BeforeDestruction() override;

    [[nodiscard]] TOVIXMenuItem* MenuItem() { return static_cast<TOVIXMenuItem*>(GetObject()); }
    void SetParent(IInterface* AValue);

    // IZOLLocalizableComponent
    void Localize(const UnicodeString&, const UnicodeString&) override;

protected:
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    void ItemClick(TObject* Sender);
    void ItemShow(TObject* Sender);
    void RunHandler(IOVIXActionEvent* AHandler);

    TInterfacePtr<IOVIXActionEvent> FOnClickHandler;
    TInterfacePtr<IOVIXActionEvent> FOnShowHandler;
    TInterfacePtr<IInterface> FParent;
};

class TOVIXServiceActionManager final
    : public TImplements<TComponent, IOVIXServiceActionManager, IOVIXServiceMenuManager, IOVIXServiceAttrExtendable,
                         IZOLLocalizationListener>
{
    RTL_CLASS(TOVIXServiceActionManager, TComponent)
public:
    explicit TOVIXServiceActionManager(TComponent* AOwner);
    void BeforeDestruction() override;

    // The program's instance, nil outside the core's run.
    [[nodiscard]] static TOVIXServiceActionManager* Instance();

    // IOVIXServiceActionManager
    HRESULT GetByID(IOVIXString* AID, IOVIXAction** AAction) override;
    Integer MakeHotkey(Word AModifiers, Word AKey) override;
    // IOVIXServiceMenuManager
    HRESULT GetBuiltIn(Integer AID, IOVIXMenuItem** AMenuItem) override;
    HRESULT GetByID(IOVIXString* AID, IOVIXMenuItem** AMenuItem) override;
    // IOVIXServiceAttrExtendable: a registered extension is localized, an action loads its hotkeys; a
    // withdrawn action saves them and is freed, a withdrawn menu item leaves its parent and is emptied.
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface* AExtension) override;
    // IZOLLocalizationListener: every owned action, then every owned menu item, is localized again.
    void LangChanged() override;

    // The program's menus for GetBuiltIn; it registers none of its own.
    void RegisterBuiltIn(Integer AID, IOVIXMenuItem* AMenuItem);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The first action or menu item with the ID, in creation order; nil when none.
    [[nodiscard]] TComponent* FindByID(IOVIXString* AID);

    std::map<Integer, TInterfacePtr<IOVIXMenuItem>> FBuiltIn;
};
