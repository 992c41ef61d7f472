/*
 * Checks how hotkeys are encoded, kept, saved and registered. The fixture wraps actions in items
 * of a hotkeys manager, and each item holds one local and two global hotkeys with their defaults.
 * A value travels from the item through the registrar to the window system, and a key press then
 * runs the action, which the log counts. The tests press keys and stage another program through
 * the fake window system.
 */
#include "OVIX.Hotkeys.h"

#include "TestCoreFolder.h"
#include "TestWindows.h"

#include "ZOL.FileFormats.Ini.h"

#include "RTL.Streams.h"
#include "UI.Actions.h"
#include "UI.HotKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TExecuteLog
{
    Integer Count = 0;
    void Execute(TObject*) { ++Count; }
};

class Hotkeys : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Manager.reset(TOVIXHotkeysManager::Create(nullptr));
    }
    void TearDown() override
    {
        // The manager's items refer to the actions, so it goes first. Left to the member order it
        // would be destroyed after them.
        Manager.reset();
        Actions.clear();
        TWindowTest::TearDown();
    }
    TOVIXHotkeyItem* Item(const char16_t* AName, TShortCut AShortCut = 0)
    {
        // The fixture owns the action, and the manager gets a pointer to it. The shortcut given
        // here serves as the default of the local hotkey, as the saving test shows.
        auto* Action = TAction::Create(nullptr);
        Action->SetName(AName);
        Action->SetShortCut(AShortCut);
        Action->SetOnExecute(TNotifyEvent(&Log, &TExecuteLog::Execute));
        Actions.emplace_back(Action);
        return Manager->AddAction(Action);
    }
    static std::string Saved(TZOLIniFile& AConfig)
    {
        TBytesStream Stream;
        AConfig.SaveToStream(&Stream);
        // The stream holds 16-bit units, and the first one stands ahead of the text. Skipping it
        // leaves size / 2 - 1 units: 10 bytes are 5 units, of which 4 are text.
        std::u16string Text(reinterpret_cast<const char16_t*>(Stream.Memory()) + 1, size_t(Stream.GetSize() / 2 - 1));
        return UTF8Encode(Text);
    }

    std::unique_ptr<TOVIXHotkeysManager> Manager;
    std::vector<std::unique_ptr<TAction>> Actions;
    TExecuteLog Log;
};

} // namespace

TEST(Hotkey, MakeAndSplitTheModifierBits)
{
    struct TCase
    {
        Word Key, Modifiers;
        Cardinal Value;
    };
    // The key fills the low byte and the modifiers sit above it in reverse order: 8 becomes
    // 0x2000, 4 becomes 0x4000, 2 becomes 0x8000 and 1 becomes 0x10000. So 4 | 8 with 0x41 gives
    // 0x6041. In the last case 0x141 is cut to 0x41, so a large key cannot spill into the
    // modifiers.
    for (const TCase& C : {TCase{0x41, 4 | 8, 0x6041}, TCase{Word(VK_F1 + 8), 1, 0x10078}, TCase{Word(VK_F1 + 8), 2 | 4, 0xC078},
                           TCase{0x5A, 0, 0x5A}, TCase{0x141, 8, 0x2041}}) {
        EXPECT_EQ(THotkey::Make(C.Key, C.Modifiers), C.Value) << C.Key;
        Word Key, Modifiers;
        THotkey::Split(C.Value, Key, Modifiers);
        EXPECT_EQ(Key, C.Key & 0xFF);
        EXPECT_EQ(Modifiers, C.Modifiers);
    }
}

TEST_F(Hotkeys, AnUnchangedValueFollowsItsDefaultAndAChangedOneStays)
{
    struct TCase
    {
        Cardinal Default, Value, NewDefault, Expected;
    };
    // In the first case the value equals the old default and moves along to the new one. In the
    // second the user's 0x6043 stays. In the third both are 0, and the value stays 0 although a
    // default arrives later.
    for (const TCase& C : {TCase{0x6041, 0x6041, 0x6042, 0x6042}, TCase{0x6041, 0x6043, 0x6042, 0x6043},
                           TCase{0, 0, 0x6042, 0}, TCase{0x6041, 0x6041, 0x6041, 0x6041}}) {
        TOVIXHotkeyItem* I = Item(u"Play");
        I->SetHotkeyGlobal1Default(C.Default);
        I->SetHotkeyGlobal1(C.Value);
        I->SetHotkeyGlobal1Default(C.NewDefault);
        EXPECT_EQ(I->HotkeyGlobal1(), C.Expected) << C.Value;
        EXPECT_EQ(I->HotkeyGlobal1Default(), C.NewDefault);
        I->SetHotkeyLocalDefault(TShortCut(C.Default));
        I->SetHotkeyLocal(C.Value);
        I->SetHotkeyLocalDefault(TShortCut(C.NewDefault));
        EXPECT_EQ(I->HotkeyLocal(), C.Expected) << "local " << C.Value;
        // Each round adds an item of the same name, so the old one leaves the manager first.
        Manager->RemoveAction(I->Action());
    }
}

TEST_F(Hotkeys, TheIDBecomesASafeSettingsKey)
{
    TOVIXHotkeyItem* I = Item(u"PlayAction");
    EXPECT_EQ(I->ID(), u"PlayAction") << "the action's name while none was given";
    I->SetID(u"my[player]=next\r\nkey");
    // Brackets, the equals sign and line breaks have a meaning in an ini file. Each becomes one
    // underscore, so "]=" turns into two.
    EXPECT_EQ(I->ID(), u"my_player__next__key");
    // The two global hotkeys of an item need separate numbers, both positive.
    EXPECT_GT(I->RegistrationID2(), I->RegistrationID1());
    EXPECT_GT(I->RegistrationID1(), 0);
}

TEST_F(Hotkeys, SavingWritesOnlyWhatDiffersFromTheDefaults)
{
    TOVIXHotkeyItem* A = Item(u"A", 0x4041);
    A->SetID(u"plugin.next");
    A->SetHotkeyGlobal1Default(0xC078);
    TZOLIniFile Empty;
    A->LoadFrom(&Empty);
    EXPECT_EQ(A->HotkeyGlobal1(), 0xC078u) << "a missing key reads as its default";
    A->SetHotkeyGlobal2(0x6079);
    TOVIXHotkeyItem* B = Item(u"B");
    B->SetID(u"plugin.prev");
    B->SetHotkeyLocal(0x2042);
    TZOLIniFile Config;
    // An old entry for A. Its local hotkey now equals the default, so saving must remove this line
    // and not just leave it alone.
    Config.WriteInteger(u"Hotkeys", u"plugin.next", 5);
    A->SaveTo(&Config);
    B->SaveTo(&Config);
    // 8258 is 0x2042 and 24697 is 0x6079. A's first global hotkey equals its default and is left
    // out; the second is stored under the ID with a 2 at the end.
    EXPECT_EQ(Saved(Config), "[Hotkeys]\r\nplugin.prev=8258\r\n\r\n"
                             "[Global Hotkeys]\r\nplugin.next2=24697\r\n\r\n");

    // A fresh item with the ID of A reads back the one stored value and fills the gaps from its
    // own defaults.
    TOVIXHotkeyItem* C = Item(u"C", 0x4041);
    C->SetID(u"plugin.next");
    C->SetHotkeyGlobal1Default(0xC078);
    C->LoadFrom(&Config);
    EXPECT_EQ(C->HotkeyGlobal1(), 0xC078u);
    EXPECT_EQ(C->HotkeyGlobal2(), 0x6079u);
    EXPECT_EQ(C->HotkeyLocal(), 0x4041u);
}

TEST_F(Hotkeys, AGlobalHotkeyRunsItsActionWhereverTheFocusIs)
{
    TOVIXHotkeyItem* I = Item(u"Next");
    I->SetHotkeyGlobal1(THotkey::Make(Word(VK_F1 + 8), 2 | 4));
    Null->ActivateOtherProgram();
    Press(Word(VK_F1 + 8), {VK_LCONTROL, VK_LMENU});
    EXPECT_EQ(Log.Count, 1);
    I->SetHotkeyGlobal1(0);
    Press(Word(VK_F1 + 8), {VK_LCONTROL, VK_LMENU});
    EXPECT_EQ(Log.Count, 1) << "0 is no hotkey";

    Manager->SetSuspended(true);
    // Set while suspended, the hotkey is stored but not active. Resuming registers it without its
    // being set again, and the second press counts.
    I->SetHotkeyGlobal2(THotkey::Make(Word(VK_F1 + 9), 4));
    Press(Word(VK_F1 + 9), {VK_LCONTROL});
    EXPECT_EQ(Log.Count, 1) << "nothing is registered while suspended";
    Manager->SetSuspended(false);
    Press(Word(VK_F1 + 9), {VK_LCONTROL});
    EXPECT_EQ(Log.Count, 2);
}

TEST_F(Hotkeys, KeysHeldElsewhereAndTypingKeysWithoutModifiersStayUnregistered)
{
    TOVIXHotkeyRegistrar* Registrar = Manager->Registrar();
    Null->OtherProgramGrabsHotKey('P', MOD_CONTROL | MOD_ALT);
    // Another program holds this combination, so registering reports failure.
    EXPECT_FALSE(Registrar->Register(100, 'P', 2 | 4));
    // A letter or the space bar alone would be lost for typing everywhere, so both are refused.
    // Function and media keys may stand alone, and with a modifier the letter is accepted as well.
    EXPECT_FALSE(Registrar->Register(101, 'A', 0));
    EXPECT_FALSE(Registrar->Register(102, VK_SPACE, 0));
    EXPECT_TRUE(Registrar->Register(103, Word(VK_F1 + 4), 0));
    EXPECT_TRUE(Registrar->Register(104, 0xB3, 0)) << "play/pause";
    EXPECT_TRUE(Registrar->Register(105, 'A', 1));
    TOVIXHotkeyItem* I = Item(u"Held");
    I->SetHotkeyGlobal1(THotkey::Make('P', 2 | 4));
    // The setting outlives the failed registration, so the user's choice is not lost.
    EXPECT_EQ(I->HotkeyGlobal1(), THotkey::Make('P', 2 | 4)) << "kept, though not registered";
}

namespace {

class HotkeysService : public TTestCoreFolder
{};

} // namespace

TEST_F(HotkeysService, TheCoreHandsOutTheManager)
{
    // Before the core is initialized Get throws instead of returning nil, so callers need no nil
    // check but do depend on the order.
    EXPECT_THROW((void)TOVIXHotkeysManager::Get(), Exception) << "Hotkeys Manager not registered";
    TOVIXCore::Initialize();
    EXPECT_NE(TOVIXHotkeysManager::Get(), nullptr);
}
