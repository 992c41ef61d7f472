/*
 * Maps actions to global key grabs by number. An item owns two registration ids, the registrar
 * grabs keys under those ids, and a WM_HOTKEY message brings the id back through HotkeyPressed to
 * the item and its action. A new global value passes through SetGlobal, which drops the old grab,
 * stores the value and grabs again unless something is suspended. LoadFrom uses the same setters,
 * so loading settings also registers keys. Items reach the registrar through their list and the
 * manager, so the registrar has to outlive them.
 */
#include "OVIX.Hotkeys.h"

#include "OVIX.Core.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Log.h"
#include "ZOL.Utils.Messaging.h"

#include "RTL.Format.h"
#include "UI.Actions.h"
#include "UI.HotKeys.h"
#include "UI.Input.h"

#include <algorithm>

RTL_PUBLISH(TOVIXHotkeyItem)
{
    using C = TOVIXHotkeyItem;
    P.Property(u"ID", &C::ID, &C::SetID);
    P.Property(u"HotkeyLocal", &C::HotkeyLocal, &C::SetHotkeyLocal);
    P.Property(u"HotkeyLocalDefault", &C::HotkeyLocalDefault, &C::SetHotkeyLocalDefault);
    P.Property(u"HotkeyGlobal1", &C::HotkeyGlobal1, &C::SetHotkeyGlobal1);
    P.Property(u"HotkeyGlobal1Default", &C::HotkeyGlobal1Default, &C::SetHotkeyGlobal1Default);
    P.Property(u"HotkeyGlobal2", &C::HotkeyGlobal2, &C::SetHotkeyGlobal2);
    P.Property(u"HotkeyGlobal2Default", &C::HotkeyGlobal2Default, &C::SetHotkeyGlobal2Default);
}

RTL_DEFINE_CLASS(TOVIXHotkeyItems);
RTL_DEFINE_CLASS(TOVIXHotkeyRegistrar);
RTL_REGISTER_CLASS(TOVIXHotkeysManager);
RTL_DEFINE_CLASS(TOVIXCoreServiceHotkeys);

namespace {

constexpr Cardinal hkShift = 0x2000;
constexpr Cardinal hkCtrl = 0x4000;
constexpr Cardinal hkAlt = 0x8000;
constexpr Cardinal hkWin = 0x10000;

// Bits of THotkey's modifiers, with the value bit each one stands for.
constexpr std::pair<Word, Cardinal> ModifierBits[] = {{1, hkWin}, {2, hkAlt}, {4, hkCtrl}, {8, hkShift}};

const char16_t* const SGlobalSection = u"Global Hotkeys";
const char16_t* const SLocalSection = u"Hotkeys";
const char16_t* const SLogTag = u"Hotkeys";

// Shared by the items of every manager, so ids do not clash: the first item gets 1 and 2. It is a
// plain counter without a lock.
Integer GRegistrationCounter = 0;

Integer NextRegistrationID()
{
    return ++GRegistrationCounter;
}

// Moves a value along with its default only while the two agree. With value and default both
// 0x4041, a new default 0x4042 changes both; a value of 0x4043 stays and only the default changes.
// A value of 0 stays 0 even if the old default was 0 too, so a first default by itself switches
// nothing on.
void SetDefault(Cardinal& AValue, Cardinal& ADefault, Cardinal ANewDefault)
{
    if (ADefault == ANewDefault) return;
    if (AValue == ADefault && AValue != 0) AValue = ANewDefault;
    ADefault = ANewDefault;
}

// The function keys and the browser, volume and media keys.
bool WorksWithoutModifiers(Word AKey)
{
    // F5 (0x74) passes, A (0x41) does not: grabbed alone, it could no longer be typed in other
    // programs.
    return (AKey >= VK_F1 && AKey <= VK_F24) || (AKey >= 0xA6 && AKey <= 0xB7);
}

UINT ToSystemModifiers(Word AModifiers)
{
    UINT Result = 0;
    if (AModifiers & 1) Result |= MOD_WIN;
    if (AModifiers & 2) Result |= MOD_ALT;
    if (AModifiers & 4) Result |= MOD_CONTROL;
    if (AModifiers & 8) Result |= MOD_SHIFT;
    return Result;
}

void Log(const UnicodeString& AText)
{
    zoLogWrite(zoGetLogFileName(), SLogTag, AText);
}

} // namespace

// ---- THotkey ----

Cardinal THotkey::Make(Word AKey, Word AModifiers)
{
    Cardinal Result = AKey & 0xFF;
    for (const auto& [Bit, Value] : ModifierBits)
        if (AModifiers & Bit) Result |= Value;
    return Result;
}

void THotkey::Split(Cardinal AValue, Word& AKey, Word& AModifiers)
{
    // Undoes Make: Ctrl+Alt+F5 is 0x4000 + 0x8000 + 0x74 = 0xC074 and gives key 0x74 and modifiers
    // 4 + 2 = 6. Bits outside the key byte and the four modifiers are dropped.
    AKey = Word(AValue & 0xFF);
    AModifiers = 0;
    for (const auto& [Bit, Value] : ModifierBits)
        if (AValue & Value) AModifiers |= Bit;
}

// ---- TOVIXHotkeyItem ----

TOVIXHotkeyItem::TOVIXHotkeyItem(TOVIXHotkeyItems* AOwner, TCustomAction* AAction)
    : FOwner(AOwner), FAction(AAction), FHotkeyLocalDefault(AAction->ShortCut()),
      FRegistrationID1(NextRegistrationID()), FRegistrationID2(NextRegistrationID())
{}

TOVIXHotkeyItem::~TOVIXHotkeyItem()
{
    // Needs a live manager and registrar. An id that holds no grab may be passed too, as
    // Unregister ignores the system's answer.
    TOVIXHotkeyRegistrar* Registrar = FOwner->Manager()->Registrar();
    Registrar->Unregister(FRegistrationID1);
    Registrar->Unregister(FRegistrationID2);
}

UnicodeString TOVIXHotkeyItem::ID() const
{
    return FID.empty() && FAction ? FAction->Name() : FID;
}

void TOVIXHotkeyItem::SetID(const UnicodeString& Value)
{
    FID = Value;
    // The replaced characters have a meaning in the lines of an ini file: "Play=1" is kept as
    // "Play_1". The ID has to be set before LoadFrom, which looks the settings up by it.
    std::replace_if(
        FID.begin(), FID.end(), [](Char C) { return C == u'[' || C == u'=' || C == u']' || C < 0x20 || C == 0x7F; },
        u'_');
}

Cardinal TOVIXHotkeyItem::HotkeyLocal() const
{
    return FAction->ShortCut();
}

void TOVIXHotkeyItem::SetHotkeyLocal(Cardinal Value)
{
    FAction->SetShortCut(TShortCut(Value));
}

void TOVIXHotkeyItem::SetHotkeyLocalDefault(Cardinal Value)
{
    Cardinal Local = HotkeyLocal();
    SetDefault(Local, FHotkeyLocalDefault, Value);
    SetHotkeyLocal(Local);
}

void TOVIXHotkeyItem::SetHotkeyGlobal1Default(Cardinal Value)
{
    // Works on a copy: had SetDefault changed the field itself, SetGlobal would find it equal to
    // the new value and leave the old key grabbed.
    Cardinal Global = FHotkeyGlobal1;
    SetDefault(Global, FHotkeyGlobal1Default, Value);
    SetHotkeyGlobal1(Global);
}

void TOVIXHotkeyItem::SetHotkeyGlobal2Default(Cardinal Value)
{
    Cardinal Global = FHotkeyGlobal2;
    SetDefault(Global, FHotkeyGlobal2Default, Value);
    SetHotkeyGlobal2(Global);
}

void TOVIXHotkeyItem::SetGlobal(Cardinal& AField, Integer ARegistrationID, Cardinal AValue)
{
    if (AField == AValue) return;
    TOVIXHotkeysManager* Manager = FOwner->Manager();
    // Released before the id is used again, so that the id does not stand for the old key and the
    // new one together.
    Manager->Registrar()->Unregister(ARegistrationID);
    AField = AValue;
    // The value is stored by now, so the end of the manager's suspension can grab it. The
    // registrar's own flag blocks the grab as well.
    if (AValue == 0 || Manager->Suspended() || Manager->Registrar()->Suspended()) return;
    Word Key, Modifiers;
    THotkey::Split(AValue, Key, Modifiers);
    (void)Manager->Registrar()->Register(ARegistrationID, Key, Modifiers);
}

void TOVIXHotkeyItem::RegisterGlobals()
{
    // The values are set aside and the fields zeroed, because SetGlobal returns early on an equal
    // value and would grab nothing. A value of 0 stays without a grab.
    const Cardinal Values[] = {FHotkeyGlobal1, FHotkeyGlobal2};
    FHotkeyGlobal1 = FHotkeyGlobal2 = 0;
    SetHotkeyGlobal1(Values[0]);
    SetHotkeyGlobal2(Values[1]);
}

void TOVIXHotkeyItem::LoadFrom(TZOLIniFile* AConfig)
{
    // A missing key yields the current default, so defaults have to be set before loading. During
    // a suspension the global values are stored without a grab.
    const UnicodeString Key = ID();
    SetHotkeyGlobal1(Cardinal(AConfig->ReadInteger(SGlobalSection, Key, Integer(FHotkeyGlobal1Default))));
    SetHotkeyGlobal2(Cardinal(AConfig->ReadInteger(SGlobalSection, Key + u"2", Integer(FHotkeyGlobal2Default))));
    SetHotkeyLocal(Cardinal(AConfig->ReadInteger(SLocalSection, Key, Integer(FHotkeyLocalDefault))));
}

void TOVIXHotkeyItem::SaveTo(TZOLIniFile* AConfig)
{
    const UnicodeString Key = ID();
    AConfig->WriteIntegerDef(SGlobalSection, Key, Integer(FHotkeyGlobal1), Integer(FHotkeyGlobal1Default));
    AConfig->WriteIntegerDef(SGlobalSection, Key + u"2", Integer(FHotkeyGlobal2), Integer(FHotkeyGlobal2Default));
    AConfig->WriteIntegerDef(SLocalSection, Key, Integer(HotkeyLocal()), Integer(FHotkeyLocalDefault));
}

// ---- TOVIXHotkeyItems ----

TOVIXHotkeyItem* TOVIXHotkeyItems::Add(TCustomAction* AAction)
{
    auto* Item = TOVIXHotkeyItem::Create(this, AAction);
    TZOLObjectListOf::Add(Item);
    return Item;
}

bool TOVIXHotkeyItems::FindByAction(TCustomAction* AAction, TOVIXHotkeyItem*& AItem) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Action() == AAction) {
            AItem = Items(I);
            return true;
        }
    AItem = nullptr;
    return false;
}

bool TOVIXHotkeyItems::Remove(TCustomAction* AAction)
{
    TOVIXHotkeyItem* Item;
    if (!FindByAction(AAction, Item)) return false;
    TZOLObjectListOf::Remove(Item);
    return true;
}

TOVIXHotkeyItem* TOVIXHotkeyItems::FindByRegistrationID(Integer AID) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->RegistrationID1() == AID || Items(I)->RegistrationID2() == AID) return Items(I);
    return nullptr;
}

// ---- TOVIXHotkeyRegistrar ----

TOVIXHotkeyRegistrar::~TOVIXHotkeyRegistrar()
{
    zoWndFree(FHandle);
}

bool TOVIXHotkeyRegistrar::Register(Integer AID, Word AKey, Word AModifiers)
{
    // Checked before the window is made, so a refused key creates none.
    if (AModifiers == 0 && !WorksWithoutModifiers(AKey)) {
        Log(Format(u"The global hotkey %d (key %d) needs a modifier: not registered", {AID, Integer(AKey)}));
        return false;
    }
    if (!FHandle) FHandle = zoWndAlloc(TWndMethod(this, &TOVIXHotkeyRegistrar::WndProc), u"TOVIXHotkeyRegistrar");
    if (FHandle && RegisterHotKey(FHandle, AID, ToSystemModifiers(AModifiers), AKey)) return true;
    Log(Format(u"The global hotkey %d (key %d, modifiers %d) is held elsewhere: not registered",
               {AID, Integer(AKey), Integer(AModifiers)}));
    return false;
}

void TOVIXHotkeyRegistrar::Unregister(Integer AID)
{
    if (FHandle) (void)UnregisterHotKey(FHandle, AID);
}

void TOVIXHotkeyRegistrar::WndProc(TMessage& AMessage)
{
    if (AMessage.Msg == WM_HOTKEY && FOnHotkey) {
        FOnHotkey(Integer(AMessage.WParam));
        return;
    }
    zoWndDefaultProc(FHandle, AMessage);
}

// ---- TOVIXHotkeysManager ----

TOVIXHotkeysManager::TOVIXHotkeysManager(TComponent* AOwner)
    : TComponent(AOwner), FActions(TActionList::Create(this)), FItems(TOVIXHotkeyItems::Create(this)),
      FRegistrar(TOVIXHotkeyRegistrar::Create(TOVIXHotkeyRegistrar::THotkeyEvent(this, &TOVIXHotkeysManager::HotkeyPressed)))
{}

TOVIXHotkeysManager::~TOVIXHotkeysManager()
{
    // The items go first: their destructors unregister through FRegistrar.
    delete FItems;
    delete FRegistrar;
}

TOVIXHotkeysManager* TOVIXHotkeysManager::Get()
{
    // Throws when the core is not up, has no such service, or the service has no manager. The
    // pointer returned is not counted: the service's destructor deletes the manager.
    TInterfacePtr<IOVIXServiceHotkeysManager> Service;
    if (TOVIXCore::IsInitialized())
        Service = TOVIXCore::GetInstance()->QueryService<IOVIXServiceHotkeysManager>();
    if (!Service || !Service->GetManager()) throw Exception(u"Hotkeys Manager not registered");
    return Service->GetManager();
}

TOVIXHotkeyItem* TOVIXHotkeysManager::AddAction(TCustomAction* AAction)
{
    AAction->SetActionList(FActions);
    return FItems->Add(AAction);
}

void TOVIXHotkeysManager::RemoveAction(TCustomAction* AAction)
{
    FItems->Remove(AAction);
    // The action itself is not deleted. Its list is cleared only if it is still this one, as the
    // action may have been moved to another since.
    if (AAction->ActionList() == FActions) AAction->SetActionList(nullptr);
}

void TOVIXHotkeysManager::SetSuspended(bool AValue)
{
    if (FSuspended == AValue) return;
    // Set before the loop, because RegisterGlobals ends in SetGlobal, which does not grab while
    // the flag is on.
    FSuspended = AValue;
    for (Integer I = 0; I < FItems->Count(); ++I) {
        TOVIXHotkeyItem* Item = FItems->Items(I);
        if (AValue) {
            FRegistrar->Unregister(Item->RegistrationID1());
            FRegistrar->Unregister(Item->RegistrationID2());
        } else {
            Item->RegisterGlobals();
        }
    }
}

void TOVIXHotkeysManager::HotkeyPressed(Integer AID)
{
    // An id without an item is ignored, for instance a press still queued when its item was
    // removed.
    if (TOVIXHotkeyItem* Item = FItems->FindByRegistrationID(AID)) Item->Action()->Execute();
}

// ---- TOVIXCoreServiceHotkeys ----

TOVIXCoreServiceHotkeys::TOVIXCoreServiceHotkeys() : FManager(TOVIXHotkeysManager::Create(nullptr)) {}

TOVIXCoreServiceHotkeys::~TOVIXCoreServiceHotkeys()
{
    delete FManager;
}
