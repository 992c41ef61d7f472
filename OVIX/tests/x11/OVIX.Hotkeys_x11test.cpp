// Global hotkeys of plug-in actions on a real X server (scripts/with-xvfb), pressed with xdotool.

#include "OVIX.ActionManager.h"
#include "OVIX.Core.h"
#include "OVIX.Hotkeys.h"

#include "OtherClient.h"
#include "TestCoreFolder.h"
#include "X11Commands.h"

#include "UI.HotKeys.h"
#include "UI.Input.h"
#include "UI.WindowBackend.h"

#include <gtest/gtest.h>

namespace {

// Counts the runs of one action. Each action in the test gets its own object, so the counts tell
// which hotkey fired.
class TActionRuns final : public TImplements<TInterfacedObject, IOVIXActionEvent>
{
    RTL_CLASS_INLINE(TActionRuns, TInterfacedObject)
public:
    void OnExecute(IInterface*, IInterface*) override { ++Count; }
    Integer Count = 0;
};

class HotkeysX11 : public TTestCoreFolder
{
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp here, before the core is started on a backend that the
        // test is not meant for.
        ASSERT_STREQ(WindowBackend().Name(), "x11");
        TTestCoreFolder::SetUp();
        TOVIXCore::Initialize();
        Core = TOVIXCore::GetInstance();
        Service = Core->QueryService<IOVIXServiceActionManager>();
        ASSERT_TRUE(Service);
    }
    void TearDown() override
    {
        // Released first, so the fixture holds no reference to the service while the base class
        // tears down.
        Service.Reset();
        TTestCoreFolder::TearDown();
    }
    // A registered action with the global hotkey Ctrl+Alt+AKey.
    TInterfacePtr<IOVIXAction> NewAction(const char16_t* AID, Word AKey, TActionRuns* ARuns)
    {
        TInterfacePtr<IOVIXAction> Action;
        // The checks here are EXPECT, since ASSERT needs a function returning void. All values are
        // set before RegisterExtension, so the manager receives a complete action.
        EXPECT_EQ(Core->CreateObject(IOVIXAction::IID, reinterpret_cast<void**>(Action.ReleaseAndGetAddressOf())), S_OK);
        EXPECT_EQ(Action->SetValueAsVariant(1, Variant(UnicodeString(AID))), S_OK);
        EXPECT_EQ(Action->SetValueAsInt32(6, Service->MakeHotkey(1 | 2, AKey)), S_OK);
        EXPECT_EQ(Action->SetValueAsObject(8, static_cast<IOVIXActionEvent*>(ARuns)), S_OK);
        EXPECT_EQ(Core->RegisterExtension(IOVIXServiceActionManager::IID, Action.get()), S_OK);
        return Action;
    }

    TOVIXCore* Core = nullptr;
    TInterfacePtr<IOVIXServiceActionManager> Service;
};

} // namespace

TEST_F(HotkeysX11, APressedGlobalHotkeyRunsItsActionAndAKeyHeldElsewhereStaysUnregistered)
{
    // The server's default keymap switches consoles on Ctrl+Alt+F-keys and eats those presses; this
    // display's keymap gives them to the clients.
    (void)Shell("setxkbmap -option srvrkeys:none");
    const TInterfacePtr<TActionRuns> Runs(TActionRuns::Create());
    // The virtual key codes of the F-keys are consecutive: VK_F1 + 8 is F9 and VK_F1 + 9 is F10.
    const auto Action = NewAction(u"plugin.next", Word(VK_F1 + 8), Runs.get());
    RunPumping("xdotool key ctrl+alt+F9");
    EXPECT_TRUE(PumpUntil([&] { return Runs->Count == 1; }, 5000));

    // Another client holds Ctrl+Alt+F10 first.
    void* Other = OtherClientGrabsCtrlAlt("F10");
    ASSERT_NE(Other, nullptr);
    const TInterfacePtr<TActionRuns> HeldRuns(TActionRuns::Create());
    // NewAction expects S_OK here too: registering the action succeeds even though its key is
    // taken.
    const auto Held = NewAction(u"plugin.held", Word(VK_F1 + 9), HeldRuns.get());
    // Asks the registrar directly for the same key, which proves that the other client really
    // holds it.
    EXPECT_FALSE(TOVIXHotkeysManager::Get()->Registrar()->Register(999, Word(VK_F1 + 9), 2 | 4));
    // F10 goes first on purpose. Once the F9 behind it has raised Runs to 2, the F10 press has had
    // its turn, so a zero in HeldRuns is no matter of waiting too briefly.
    RunPumping("xdotool key ctrl+alt+F10 ctrl+alt+F9");
    EXPECT_TRUE(PumpUntil([&] { return Runs->Count == 2; }, 5000)) << "the program goes on";
    EXPECT_EQ(HeldRuns->Count, 0);
    OtherClientLeaves(Other);
    ASSERT_EQ(Core->UnregisterExtension(Held.get()), S_OK);
    ASSERT_EQ(Core->UnregisterExtension(Action.get()), S_OK);
}
