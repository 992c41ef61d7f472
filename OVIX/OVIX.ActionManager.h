#pragma once

// The action manager: the core service that owns the actions plug-ins create (through the core's
// object factory for IOVIXAction), finds them by ID, localizes their texts and ties each to its hotkey
// item. An action becomes live when registered as an extension of the service and is freed when
// withdrawn; its hotkeys are loaded then and saved. Created by the core's start handler and freed by its
// stop handler. Main thread only.
//
// Texts that plug-ins give are language references: "@Section\Key" names an entry (empty when missing);
// any other text is the default of the entry under the action's key in section "Common" (the ID for the
// caption, ID + ".g" for the category, ID + ".h" for the hint); without a key the text stands as given.

#include "OVIX.Adapters.h"

#include "ZOL.MUI.h"

#include "UI.Actions.h"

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

class TOVIXServiceActionManager final
    : public TImplements<TComponent, IOVIXServiceActionManager, IOVIXServiceAttrExtendable, IZOLLocalizationListener>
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
    // IOVIXServiceAttrExtendable: a registered action is localized and loads its hotkeys; a withdrawn one
    // saves them and is freed.
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface* AExtension) override;
    // IZOLLocalizationListener: every owned action is localized again.
    void LangChanged() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
};
