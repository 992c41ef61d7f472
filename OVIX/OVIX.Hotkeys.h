#pragma once

// Hotkeys of the actions that plug-ins register: each action's hotkey item holds its local shortcut and
// two global hotkeys, each with a default, kept in the core's main settings file. The hotkeys manager
// (a core service) holds the actions, their items and the registrar, which grabs the global hotkeys on
// the display and runs an action when its hotkey is pressed. GUI thread only.
//
// A hotkey value holds the virtual key in its low byte and the modifiers $2000 Shift, $4000 Ctrl,
// $8000 Alt and $10000 Win; 0 is none.

#include "OVIX.API.Helpers.h"

#include "ZOL.Generics.Collections.h"
#include "ZOL.UI.Menus.h"

#include "RTL.Classes.h"
#include "UI.Messages.h"

class TActionList;
class TCustomAction;
class TOVIXHotkeyItems;
class TOVIXHotkeysManager;
class TZOLIniFile;

// Conversions of hotkey values; Modifiers: bit 1 Win, 2 Alt, 4 Ctrl, 8 Shift.
class THotkey : public TZOLShortCut
{
public:
    THotkey() = delete;

    [[nodiscard]] static Cardinal Make(Word AKey, Word AModifiers);
    static void Split(Cardinal AValue, Word& AKey, Word& AModifiers);
};

class TOVIXHotkeyItem final : public TPersistent
{
    RTL_CLASS(TOVIXHotkeyItem, TPersistent)
public:
    // Draws the two registration ids; the local default is the action's shortcut now.
    TOVIXHotkeyItem(TOVIXHotkeyItems* AOwner, TCustomAction* AAction);
    // Unregisters both global hotkeys.
    ~TOVIXHotkeyItem() override;

    // The settings key: the ID given, or the action's Name while none was. "[", "=", "]" and control
    // characters become "_".
    [[nodiscard]] UnicodeString ID() const;
    void SetID(const UnicodeString& Value);
    // The action's shortcut.
    [[nodiscard]] Cardinal HotkeyLocal() const;
    void SetHotkeyLocal(Cardinal Value);
    [[nodiscard]] Cardinal HotkeyGlobal1() const noexcept { return FHotkeyGlobal1; }
    void SetHotkeyGlobal1(Cardinal Value) { SetGlobal(FHotkeyGlobal1, FRegistrationID1, Value); }
    [[nodiscard]] Cardinal HotkeyGlobal2() const noexcept { return FHotkeyGlobal2; }
    void SetHotkeyGlobal2(Cardinal Value) { SetGlobal(FHotkeyGlobal2, FRegistrationID2, Value); }
    // A value that still equals its old default (and is not 0) follows a new default.
    [[nodiscard]] Cardinal HotkeyLocalDefault() const noexcept { return FHotkeyLocalDefault; }
    void SetHotkeyLocalDefault(Cardinal Value);
    [[nodiscard]] Cardinal HotkeyGlobal1Default() const noexcept { return FHotkeyGlobal1Default; }
    void SetHotkeyGlobal1Default(Cardinal Value);
    [[nodiscard]] Cardinal HotkeyGlobal2Default() const noexcept { return FHotkeyGlobal2Default; }
    void SetHotkeyGlobal2Default(Cardinal Value);

    [[nodiscard]] TCustomAction* Action() const noexcept { return FAction; }
    [[nodiscard]] Integer RegistrationID1() const noexcept { return FRegistrationID1; }
    [[nodiscard]] Integer RegistrationID2() const noexcept { return FRegistrationID2; }

    // "Global Hotkeys" ID and ID + "2", "Hotkeys" ID; a value equal to its default is no key.
    void LoadFrom(TZOLIniFile* AConfig);
    void SaveTo(TZOLIniFile* AConfig);
    // Registers both global hotkeys again (after the manager's suspension ended).
    void RegisterGlobals();

private:
    void SetGlobal(Cardinal& AField, Integer ARegistrationID, Cardinal AValue);

    TOVIXHotkeyItems* FOwner;
    TCustomAction* FAction;
    UnicodeString FID;
    Cardinal FHotkeyLocalDefault = 0;
    Cardinal FHotkeyGlobal1 = 0;
    Cardinal FHotkeyGlobal1Default = 0;
    Cardinal FHotkeyGlobal2 = 0;
    Cardinal FHotkeyGlobal2Default = 0;
    Integer FRegistrationID1;
    Integer FRegistrationID2;
};

class TOVIXHotkeyItems final : public TZOLObjectListOf<TOVIXHotkeyItem>
{
    RTL_CLASS(TOVIXHotkeyItems, TZOLObjectListOf<TOVIXHotkeyItem>)
public:
    explicit TOVIXHotkeyItems(TOVIXHotkeysManager* AManager) : FManager(AManager) {}

    TOVIXHotkeyItem* Add(TCustomAction* AAction);
    bool FindByAction(TCustomAction* AAction, TOVIXHotkeyItem*& AItem) const;
    bool Remove(TCustomAction* AAction);
    // The item with either registration id.
    [[nodiscard]] TOVIXHotkeyItem* FindByRegistrationID(Integer AID) const;
    [[nodiscard]] TOVIXHotkeysManager* Manager() const noexcept { return FManager; }

private:
    TOVIXHotkeysManager* FManager;
};

// Grabs global hotkeys on the display for a hidden window, which hears their presses. A key that
// another program holds, and a key without modifiers inside the typing block (anything but the
// function and media keys), stay unregistered: both are logged.
class TOVIXHotkeyRegistrar final : public TObject
{
    RTL_CLASS(TOVIXHotkeyRegistrar, TObject)
public:
    using THotkeyEvent = TDelegate<void(Integer AID)>;

    explicit TOVIXHotkeyRegistrar(THotkeyEvent AOnHotkey) : FOnHotkey(AOnHotkey) {}
    ~TOVIXHotkeyRegistrar() override;

    // AModifiers as THotkey.Split gives them. False when the key stays unregistered.
    bool Register(Integer AID, Word AKey, Word AModifiers);
    void Unregister(Integer AID);
    [[nodiscard]] bool Suspended() const noexcept { return FSuspended; }
    void SetSuspended(bool AValue) { FSuspended = AValue; }
    // The hidden window (made on the first registration); nullptr before.
    [[nodiscard]] HWND Handle() const noexcept { return FHandle; }

private:
    void WndProc(TMessage& AMessage);

    THotkeyEvent FOnHotkey;
    HWND FHandle = nullptr;
    bool FSuspended = false;
};

// Found through the core (IOVIXServiceHotkeysManager).
class TOVIXHotkeysManager final : public TComponent
{
    RTL_CLASS(TOVIXHotkeysManager, TComponent)
public:
    explicit TOVIXHotkeysManager(TComponent* AOwner);
    ~TOVIXHotkeysManager() override;

    // The core's manager; raises "Hotkeys Manager not registered" without one.
    [[nodiscard]] static TOVIXHotkeysManager* Get();

    // Adds the action to the action list and a new item to the items.
    TOVIXHotkeyItem* AddAction(TCustomAction* AAction);
    void RemoveAction(TCustomAction* AAction);

    [[nodiscard]] TActionList* Actions() const noexcept { return FActions; }
    [[nodiscard]] TOVIXHotkeyItems* Items() const noexcept { return FItems; }
    [[nodiscard]] TOVIXHotkeyRegistrar* Registrar() const noexcept { return FRegistrar; }
    // While suspended no global hotkey is registered; ending it registers them all again.
    [[nodiscard]] bool Suspended() const noexcept { return FSuspended; }
    void SetSuspended(bool AValue);

private:
    // Runs the action of the item whose hotkey was pressed.
    void HotkeyPressed(Integer AID);

    TActionList* FActions;
    TOVIXHotkeyItems* FItems;
    TOVIXHotkeyRegistrar* FRegistrar;
    bool FSuspended = false;
};

// The core service that hands out the manager.
struct IOVIXServiceHotkeysManager : public IInterface
{
    RTL_INTERFACE(IOVIXServiceHotkeysManager, IInterface, IID_IOVIXServiceHotkeysManager)
    virtual TOVIXHotkeysManager* GetManager() = 0;
};

class TOVIXCoreServiceHotkeys final : public TImplements<TInterfacedObjectEx, IOVIXServiceHotkeysManager>
{
    RTL_CLASS(TOVIXCoreServiceHotkeys, TInterfacedObjectEx)
public:
    TOVIXCoreServiceHotkeys();
    ~TOVIXCoreServiceHotkeys() override;
    TOVIXHotkeysManager* GetManager() override { return FManager; }

private:
    TOVIXHotkeysManager* FManager;
};
