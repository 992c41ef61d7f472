/*
 * Runs skin actions against a stub core hooked into the real message dispatcher. Commands and
 * property writes leave an action as core messages and are logged by the stub; changes come back
 * as events that the tests send by hand. What an action shows to the skin is read through its
 * named pins, and a pin log registered as a client records which pins were reported and in what
 * order. The fixture hooks the stub before a test body runs and unhooks it afterwards, so an
 * action finds the core ready when it gets its command ID.
 */
#include "VOZ.Providers.Actions.Special.h"

#include "VOZ.Layout.h"
#include "VOZ.Menus.h"
#include "VOZ.Scenes.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Version.h"

#include "UI.Menus.h"

#include "TestPages.h"
#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// A core that knows commands 6 and 7 and the Boolean property 4100.
class TStubCore : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    // A message the stub does not know leaves AResult as the caller set it. Executing a command is
    // a message whose number is the command ID itself, while asking for availability carries the
    // ID in the first parameter.
    RTL_CLASS_INLINE(TStubCore, TInterfacedObject)
public:
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override
    {
        if (AMessage == OVIXM_COMMAND_AVAILABLE && Available.count(AParam1))
            AResult = Available[AParam1] ? S_OK : S_FALSE;
        else if (Available.count(AMessage)) {
            // Availability is not looked at here: a command marked unavailable would still be
            // logged. A log that does not grow therefore proves that the action itself held the
            // command back.
            Executed.push_back(AMessage);
            AResult = S_OK;
        } else if (AMessage == 4100) {
            // A first parameter of 0 reads the property into the caller's Integer; another value
            // writes it from there.
            if (AParam1 == 0) {
                *static_cast<Integer*>(AParam2) = Property;
                AResult = S_OK;
            } else {
                // The attempt is logged before Refuse is looked at, so a test can see the value of
                // a write that was turned down.
                Written.push_back(*static_cast<Integer*>(AParam2));
                if (!Refuse) Property = *static_cast<Integer*>(AParam2);
                AResult = Refuse ? E_FAIL : S_OK;
            }
        }
    }
    std::map<Integer, bool> Available{{6, true}, {7, true}};
    std::vector<Integer> Executed;
    Integer Property = -1;
    bool Refuse = false;
    std::vector<Integer> Written;
};

// The handlers the tests hand to the actions.
class TSink : public TObject
{
    RTL_CLASS_INLINE(TSink, TObject)
public:
    void Click(TObject*) { ++Clicks; }
    void OwnHint(TObject*, UnicodeString& AHint) { AHint = u"Own"; }
    void Stats(TObject*, UnicodeString& AFileName, float& ADuration, Int64& ASize)
    {
        // The values are chosen to show conversions: a path with folders, a duration with a
        // fraction, and a size of 3 * 1048576 = 3145728 bytes.
        AFileName = u"/music/radio/capture 1.mp3";
        ADuration = 61.5f;
        ASize = Int64(3) << 20;
    }
    Integer Clicks = 0;
};

class Actions : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Core = TInterfacePtr<TStubCore>(TStubCore::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Core.get()), S_OK);
    }
    // Core still holds its reference while the hook is removed; the reference is dropped later,
    // when the fixture object is destroyed.
    void TearDown() override
    {
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Core.get());
        TSkinFormTest::TearDown();
    }
    // Queries a named pin for one interface and reports the pin's name if that fails. EXPECT is
    // used because the ASSERT macros cannot leave a function that returns a value.
    template <class I> static TInterfacePtr<I> Pin(IVOZBindingProvider* AProvider, const UnicodeString& AName)
    {
        TInterfacePtr<I> Service;
        EXPECT_TRUE(AProvider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf())) << UTF8Encode(AName);
        return Service;
    }
    TInterfacePtr<TStubCore> Core;
    // Handlers keep this object's address. The actions are locals of the test bodies, so they are
    // gone before the fixture and its sink.
    TSink Sink;
};

} // namespace

TEST_F(Actions, CommandsFollowTheirAvailability)
{
    std::unique_ptr<TVOZAction> Action(TVOZAction::Create(nullptr));
    Action->SetHideWhenDisabled(true);
    Action->SetCommandID(6);
    EXPECT_FALSE(Action->AutoCheck());
    EXPECT_TRUE(Action->Enabled());
    EXPECT_TRUE(Action->Execute());
    EXPECT_EQ(Core->Executed, std::vector<Integer>{6});

    Core->Available[6] = false;
    (void)SendCoreMessage(OVIXE_COMMAND_STATE_CHANGED, 7, nullptr); // another command
    // The stub already says that 6 is unavailable, yet the action stays enabled: an event for
    // command 7 does not make it ask again.
    EXPECT_TRUE(Action->Enabled());
    (void)SendCoreMessage(OVIXE_COMMAND_STATE_CHANGED, 6, nullptr);
    EXPECT_FALSE(Action->Enabled());
    // Follows from SetHideWhenDisabled above; without that flag the test would have no reason to
    // expect a hidden action.
    EXPECT_FALSE(Action->Visible());
    EXPECT_FALSE(Action->Execute());
    EXPECT_EQ(Core->Executed.size(), 1u);

    Action->SetCommandID(0); // unhooked: changes are no longer followed
    Core->Available[6] = true;
    (void)SendCoreMessage(OVIXE_COMMAND_STATE_CHANGED, 6, nullptr);
    // The core offers 6 again and says so, but the action keeps the disabled state it had when the
    // ID was taken away.
    EXPECT_FALSE(Action->Enabled());
}

TEST_F(Actions, PropertiesToggleThroughTheCore)
{
    // One row of the table: the group index and the core's answer go in, the value sent to the
    // core and the resulting check state come out.
    struct TCase
    {
        Integer Group;
        bool Refuse;
        Integer Written;
        bool Checked;
    };
    // The core's property starts at -1 (checked).
    for (const TCase& C : {TCase{0, false, 0, false}, TCase{3, false, -1, true}, TCase{0, true, 0, true}}) {
        // The stub is shared by the rows, so its state is set back first. Row 1 has no group:
        // checked (-1) toggles to 0. Row 2 is in group 3, where executing a checked action writes
        // -1 again and leaves it checked. Row 3 sends 0 and is refused, so Execute returns false
        // and the check stays.
        Core->Property = -1;
        Core->Refuse = C.Refuse;
        Core->Written.clear();
        std::unique_ptr<TVOZAction> Action(TVOZAction::Create(nullptr));
        Action->SetGroupIndex(C.Group);
        Action->SetCommandID(4100);
        // A property switches its check by itself, whereas command 6 in the test above reports
        // false here.
        EXPECT_TRUE(Action->AutoCheck());
        EXPECT_TRUE(Action->Checked());
        EXPECT_EQ(Action->StateIndex(), 1);
        EXPECT_EQ(Action->Execute(), !C.Refuse) << C.Group << C.Refuse;
        EXPECT_EQ(Core->Written, std::vector<Integer>{C.Written}) << C.Group << C.Refuse;
        EXPECT_EQ(Action->Checked(), C.Checked) << C.Group << C.Refuse;
    }
}

TEST_F(Actions, PropertyChangesTakeTheValueBehindTheParameterElseTheCore)
{
    std::unique_ptr<TVOZAction> Action(TVOZAction::Create(nullptr));
    Action->SetCommandID(4100);
    Integer Value = 0;
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, 4100, &Value);
    // The core still holds -1, so only the 0 behind the pointer can have cleared the check.
    EXPECT_FALSE(Action->Checked());
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, 4100, nullptr); // the core still says -1
    EXPECT_TRUE(Action->Checked());
    Core->Property = 0;
    TTestPages Pages;
    // With PROT_NONE a read from the second page faults. The action must survive that and fall
    // back to the core, which now holds 0.
    Pages.ProtectSecond(PROT_NONE);
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, 4100, Pages.Second());
    EXPECT_FALSE(Action->Checked()) << "an unreadable value is read from the core";
    // The value differs from the current state on purpose: had the wrong event been followed, the
    // action would now be checked.
    Value = -1;
    (void)SendCoreMessage(OVIXE_COMMAND_STATE_CHANGED, 4100, &Value);
    EXPECT_FALSE(Action->Checked()) << "a property follows 8199 only";
}

TEST_F(Actions, HintsAndPinsFollowTheAction)
{
    std::unique_ptr<TVOZAction> Action(TVOZAction::Create(nullptr));
    const TInterfacePtr<TPinLog> Log(TPinLog::Create());
    Action->RegisterClient(Log.get());
    Action->SetCaption(u"Play");
    // One caption change reports two pins, in this order.
    EXPECT_EQ(Log->Pins, (std::vector<UnicodeString>{u"Action", u"State"}));
    // With no hint of its own the action offers its caption.
    EXPECT_EQ(Action->GetHint(), u"Play");
    Action->SetHint(u"Start playing");
    Action->SetShortCut(TextToShortCut(u"Ctrl+P"));
    EXPECT_EQ(Action->GetHint(), u"Start playing (" + ShortCutToText(TextToShortCut(u"Ctrl+P")) + u")");
    Action->OnGetHint = TVOZGetHintEvent(&Sink, &TSink::OwnHint);
    // The handler replaces the hint text only; the shortcut is still appended in brackets
    // afterwards.
    EXPECT_EQ(Action->GetHint(), u"Own (" + ShortCutToText(TextToShortCut(u"Ctrl+P")) + u")");
    Action->SetStateIndex(4);
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Action.get(), u"State")->GetValue(), 4);
    Action->SetVisible(false);
    // Hiding the action disables its pin, although nothing has changed the enabled state directly.
    EXPECT_FALSE(Pin<IVOZBindingServiceAccessibility>(Action.get(), u"Action")->GetEnabled());
    Action->UnregisterClient(Log.get());
}

TEST_F(Actions, ThePopupMenuIsAMenuServiceWhileItLives)
{
    std::unique_ptr<TVOZAction> Action(TVOZAction::Create(nullptr));
    TInterfacePtr<IVOZBindingServiceMenu> Menu;
    EXPECT_FALSE(Supports(static_cast<IVOZBindingProvider*>(Action.get()), Menu));

    TZOLPopupMenu* Popup = TZOLPopupMenu::Create(nullptr);
    Popup->SetHint(u"Bookmarks");
    Action->SetPopupMenu(Popup);
    ASSERT_TRUE(Supports(static_cast<IVOZBindingProvider*>(Action.get()), Menu));
    // The button depends on what else the action can do. With nothing to execute, the left button
    // opens the menu; once a handler is assigned below, the left click belongs to the handler and
    // the menu moves to the right button.
    EXPECT_TRUE(Menu->HasMenu(TMouseButton::mbLeft)) << "the menu is the action's only behaviour";
    EXPECT_FALSE(Menu->HasMenu(TMouseButton::mbRight));
    TInterfacePtr<IVOZBindingServiceHint> Hint;
    ASSERT_TRUE(Supports(Menu.get(), Hint));
    EXPECT_EQ(Hint->GetHint(), u"Bookmarks");
    Hint.Reset();

    Action->SetOnExecute(TNotifyEvent(&Sink, &TSink::Click));
    EXPECT_FALSE(Menu->HasMenu(TMouseButton::mbLeft));
    EXPECT_TRUE(Menu->HasMenu(TMouseButton::mbRight));
    EXPECT_FALSE(Menu->HasMenu(TMouseButton::mbMiddle));
    // No service reference is kept across the deletion of the menu. The variable is also empty
    // again for the Supports check that follows.
    Menu.Reset();

    delete Popup; // freed first: the action forgets it
    EXPECT_EQ(Action->PopupMenu(), nullptr);
    EXPECT_FALSE(Supports(static_cast<IVOZBindingProvider*>(Action.get()), Menu));
    // Losing the menu leaves the execute handler in place, so the action still counts one click.
    EXPECT_TRUE(Action->Execute());
    EXPECT_EQ(Sink.Clicks, 1);
}

TEST_F(Actions, RadioCaptureReportsItsStatistics)
{
    std::unique_ptr<TVOZRadioCapAction> Action(TVOZRadioCapAction::Create(nullptr));
    // Without a statistics handler the pins exist but are empty: no name, zero duration and size,
    // and a file name pin that is disabled and executes nothing.
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Action.get(), u"RecordingFileName")->GetText(), u"");
    EXPECT_FALSE(Pin<IVOZBindingServiceAccessibility>(Action.get(), u"RecordingFileName")->GetEnabled());
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Action.get(), u"RecordingDuration")->GetValue(), 0);
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Action.get(), u"RecordingFileSize")->GetValue(), 0);
    EXPECT_FALSE(Pin<IVOZBindingServiceAction>(Action.get(), u"RecordingFileName")->Execute());

    Action->OnGetStats = TVOZRadioCapActionGetStatsEvent(&Sink, &TSink::Stats);
    const TInterfacePtr<TPinLog> Log(TPinLog::Create());
    Action->RegisterClient(Log.get());
    Action->FlashTick();
    EXPECT_EQ(Log->Pins, (std::vector<UnicodeString>{u"Flashing", u"RecordingDuration", u"RecordingFileName",
                                                     u"RecordingFileSize"}));
    EXPECT_TRUE(Action->FlashingIsHot());
    // The folders are cut off, 61.5 seconds round up to 62 where truncation would give 61, and
    // 3145728 bytes become 3 units of 1048576.
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Action.get(), u"RecordingFileName")->GetText(), u"capture 1.mp3");
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Action.get(), u"RecordingDuration")->GetValue(), 62);
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Action.get(), u"RecordingFileSize")->GetValue(), 3);
    Action->UnregisterClient(Log.get());
}

TEST_F(Actions, PlaybackModeAndAbout)
{
    std::unique_ptr<TVOZPlaybackModeAction> Mode(TVOZPlaybackModeAction::Create(nullptr));
    const TInterfacePtr<TPinLog> Log(TPinLog::Create());
    Mode->RegisterClient(Log.get());
    Mode->SetGlobalStateIndex(2);
    Mode->SetGlobalStateIndex(2);
    // Two identical calls leave one entry: setting the value already held reports nothing.
    EXPECT_EQ(Log->Pins, std::vector<UnicodeString>{u"GlobalState"});
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Mode.get(), u"GlobalState")->GetValue(), 2);
    Mode->UnregisterClient(Log.get());

    std::unique_ptr<TVOZAboutAction> About(TVOZAboutAction::Create(nullptr));
    // The about action brings its command ID with it; the test sets none, and the stub logs the
    // same 6 on execution.
    EXPECT_EQ(About->CommandID(), 6u);
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(About.get(), u"Version")->GetValue(), GetAppVersionNumber());
    EXPECT_TRUE(About->Execute());
    EXPECT_EQ(Core->Executed, std::vector<Integer>{6});
}

TEST_F(Actions, TheContainerToggleNeverHidesTheMainScene)
{
    TVOZMainScene* Main = TVOZMainScene::Create();
    Main->SetName(u"Main");
    // Set before CreateScene, since the cast on the next line relies on the scene being of this
    // class.
    VOZManager()->SceneClass = ClassOf<TVOZScene>();
    auto* Other = static_cast<TVOZScene*>(VOZManager()->CreateScene(u"Playlist"));
    TVOZLayoutItem* Item = AddItem(Main->Layout(), TVOZLayoutAlignment::laClient);

    std::unique_ptr<TVOZToggleContainerVisibilityAction> Toggle(TVOZToggleContainerVisibilityAction::Create(nullptr));
    Toggle->SetItem(Item);
    // The item sits in the main scene's layout, so the toggle finds nothing it may hide: it is
    // disabled, invisible and refuses to execute.
    EXPECT_FALSE(Toggle->Update());
    EXPECT_FALSE(Toggle->Enabled());
    EXPECT_FALSE(Toggle->Visible());
    EXPECT_FALSE(Toggle->Execute());

    Item->SetParent(Other->Layout());
    EXPECT_TRUE(Toggle->Update());
    // The toggle finds its form through the layout that holds the item, so moving the item is
    // enough to change the target at the next Update.
    EXPECT_EQ(Toggle->Form(), Other);
    EXPECT_EQ(Toggle->Caption(), Other->Caption());
    EXPECT_EQ(Toggle->Checked(), Other->Visible());
    // Kept before Execute, which flips the visibility that the next check compares with.
    const bool Shown = Other->Visible();
    EXPECT_TRUE(Toggle->Execute());
    EXPECT_EQ(Other->Visible(), !Shown);

    delete Main;
    // The item is now in the layout of Other, so the toggle lets go of it before that scene is
    // deleted.
    Toggle->SetItem(nullptr);
    std::unique_ptr<TVOZToggleFormVisibilityAction> FormToggle(TVOZToggleFormVisibilityAction::Create(nullptr));
    FormToggle->SetForm(Other);
    EXPECT_TRUE(FormToggle->Update());
    delete Other; // the toggle forgets the form and is disabled at the next update
    EXPECT_EQ(FormToggle->Form(), nullptr);
    EXPECT_FALSE(FormToggle->Update());
}
