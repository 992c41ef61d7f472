/*
 * Drives actions, action lists and a panel linked to an action, checking what ran, in which order,
 * and what state was left. Handlers don't assert: they append short "verb name" lines to a log,
 * and each test compares the whole log at once, so a missing, extra or misplaced call shows up.
 * Calls that reach a control as target go to a log in the action itself, apart from those that
 * reach the list's or the action's handlers. The events keep the address of a log local to the
 * test body, so nothing may fire them once that body has ended.
 */
#include "TestControls.h"

#include "UI.Actions.h"
#include "UI.Application.h"
#include "UI.Menus.h"

#include "RTL.Filer.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Actions = TControlTest;

// Acts on the test panels: whichever has the focus.
class TPanelAction final : public TAction
{
    RTL_CLASS_INLINE(TPanelAction, TAction)
public:
    using TAction::TAction;

    // Calls that reached a target, oldest first. It is kept apart from TLog::Lines so a test can
    // tell the target's route from the handlers' route.
    std::vector<std::string> Seen;

    // The cast result turns into the answer, so a null target and a control of another class are
    // both declined.
    [[nodiscard]] bool HandlesTarget(TObject* Target) override { return dynamic_cast<TTestPanel*>(Target); }
    void ExecuteTarget(TObject* Target) override { Seen.push_back("execute " + NameOf(Target)); }
    void UpdateTarget(TObject* Target) override { Seen.push_back("update " + NameOf(Target)); }
};

// Execute and Update cast their sender to TComponent without a check, so they may be bound only to
// events sent by a component.
struct TLog
{
    std::vector<std::string> Lines;
    // The answer List gives through Handled: true ends the matter at the list, false lets the
    // action go on to its own handler or to a target.
    bool ListHandles = false;
    // Bound to both OnExecute and OnUpdate of a list, so a "list" line doesn't tell which of the
    // two was fired; its place in the log does.
    void List(TBasicAction* Action, bool& Handled)
    {
        Lines.push_back("list " + UTF8Encode(Action->Name()));
        Handled = ListHandles;
    }
    void Execute(TObject* Sender)
    {
        Lines.push_back("execute " + UTF8Encode(static_cast<TComponent*>(Sender)->Name()));
    }
    void Update(TObject* Sender)
    {
        Lines.push_back("update " + UTF8Encode(static_cast<TComponent*>(Sender)->Name()));
    }
};

// Execute makes two passes, an update and then the execution, and each pass asks the list first.
// The counts and orders expected below follow from that.
TEST_F(Actions, AnActionRunsThroughItsListItsHandlerOrTheTargetThatHasTheFocus)
{
    TTestForm* Form = NewForm(Bounds(100, 100, 300, 200));
    TTestPanel* Panel = New<TTestPanel>(Form, u"Panel", Bounds(10, 10, 100, 50));
    Panel->SetTabStop(true);
    ShowAndPaint(Form);
    // Makes the panel the target that the action finds when neither the list nor a handler takes
    // the call.
    Panel->SetFocus();
    TActionList* List = TActionList::Create(Owner);
    TPanelAction* Action = TPanelAction::Create(Owner);
    Action->SetName(u"Copy");
    Action->SetActionList(List);
    TLog Log;
    List->OnExecute = TActionEvent(&Log, &TLog::List);
    List->OnUpdate = TActionEvent(&Log, &TLog::List);

    // The list's handler may take it; else the target with the focus does (no handler of its own).
    Log.ListHandles = true;
    EXPECT_TRUE(Action->Execute());
    Log.ListHandles = false;
    EXPECT_TRUE(Action->Execute());
    // Two Execute calls with two passes each give four lines, whether or not the list took the
    // call.
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"list Copy", "list Copy", "list Copy", "list Copy"}));
    // One pair, not two: it comes from the second call, as the list had taken both passes of the
    // first.
    EXPECT_EQ(Action->Seen, (std::vector<std::string>{"update Panel", "execute Panel"}));
    // With a handler of its own the target is left alone.
    Log.Lines.clear();
    Action->Seen.clear();
    Action->SetOnExecute(TNotifyEvent(&Log, &TLog::Execute));
    Action->OnUpdate = TNotifyEvent(&Log, &TLog::Update);
    EXPECT_TRUE(Action->Execute());
    // The order shows both passes: list and handler for the update, then list and handler for the
    // execution.
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"list Copy", "update Copy", "list Copy", "execute Copy"}));
    EXPECT_TRUE(Action->Seen.empty());
    // A disabled action runs nothing; an action of no list and no handler finds no target elsewhere.
    Log.Lines.clear();
    Action->SetEnabled(false);
    EXPECT_FALSE(Action->Execute());
    // The update pass still runs for a disabled action; execution stops after it, so there is
    // neither a second "list Copy" nor an "execute Copy".
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"list Copy", "update Copy"}));
    // The panel still has the focus, but a plain TAction doesn't take it as a target, so both
    // calls report false.
    TAction* Lone = TAction::Create(Owner);
    EXPECT_FALSE(Lone->Execute());
    EXPECT_FALSE(Lone->Update());
}

// The list's state overrides what its actions report without overwriting what was set on them, so
// the set values come back with asNormal.
TEST_F(Actions, ASuspendedListStopsItsActionsAndSuspendedEnabledEnablesThemUntilItEnds)
{
    TActionList* List = TActionList::Create(Owner);
    TAction* On = TAction::Create(Owner);
    TAction* Off = TAction::Create(Owner);
    for (TAction* A : {On, Off}) {
        A->SetActionList(List);
        A->SetShortCut(TextToShortCut(A == On ? u"Ctrl+O" : u"Ctrl+F"));
    }
    Off->SetEnabled(false);
    TLog Log;
    On->SetOnExecute(TNotifyEvent(&Log, &TLog::Execute));
    List->SetState(TActionListState::asSuspended);
    EXPECT_FALSE(On->Execute());
    EXPECT_FALSE(On->Update());
    EXPECT_TRUE(On->Suspended());
    List->SetState(TActionListState::asSuspendedEnabled);
    // Off was disabled above, yet reads as enabled while the list is in this state.
    EXPECT_TRUE(Off->Enabled());
    // A change meanwhile is what the action returns to.
    On->SetEnabled(false);
    // The false just set is stored but not yet visible; it shows two lines on, when the list is
    // back to normal.
    EXPECT_TRUE(On->Enabled());
    List->SetState(TActionListState::asNormal);
    EXPECT_FALSE(On->Enabled());
    EXPECT_FALSE(Off->Enabled());
    // On's handler didn't run, because its one Execute call was refused by the suspended list.
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_EQ(List->ActionCount(), 2);
    EXPECT_EQ(Off->Index(), 1);
    // Moves Off from 1 to 0, in front of On. With two actions the valid indexes are 0 and 1, so
    // asking for 2 throws.
    Off->SetIndex(0);
    EXPECT_EQ(List->Actions(0), Off);
    EXPECT_THROW((void)List->Actions(2), EListError);
    // A freed list leaves its actions; a freed action leaves its list.
    delete On;
    EXPECT_EQ(List->ActionCount(), 1);
    delete List;
    EXPECT_EQ(Off->ActionList(), nullptr);
}

TEST_F(Actions, AutoCheckTogglesAndOneActionOfAGroupIsChecked)
{
    TActionList* List = TActionList::Create(Owner);
    TAction* Group[3];
    // A reference to the array's slot, so the new action is stored in Group and not in a copy of
    // the pointer.
    for (TAction*& A : Group) {
        A = TAction::Create(Owner);
        A->SetActionList(List);
        A->SetGroupIndex(1);
        A->SetAutoCheck(true);
    }
    TAction* Toggle = TAction::Create(Owner);
    Toggle->SetActionList(List);
    Toggle->SetAutoCheck(true);
    // Checked by hand first, so that executing Group[2] has a checked neighbour to clear.
    Group[0]->SetChecked(true);
    Group[2]->Execute();
    EXPECT_FALSE(Group[0]->Checked());
    EXPECT_TRUE(Group[2]->Checked());
    // A checked action of a group stays checked; one of no group toggles.
    Group[2]->Execute();
    EXPECT_TRUE(Group[2]->Checked());
    Toggle->Execute();
    EXPECT_TRUE(Toggle->Checked());
    // Toggle was given no group index, so checking it leaves the group's checked action alone.
    EXPECT_TRUE(Group[2]->Checked());
    Toggle->Execute();
    EXPECT_FALSE(Toggle->Checked());
}

TEST_F(Actions, AControlShowsItsActionUntilItIsGivenAValueOfItsOwn)
{
    TTestForm* Form = NewForm(Bounds(100, 100, 300, 200));
    TTestPanel* Panel = New<TTestPanel>(Form, u"Panel", Bounds(10, 10, 100, 50));
    ShowAndPaint(Form);
    TAction* Action = TAction::Create(Owner);
    Action->SetName(u"Open");
    Action->SetCaption(u"&Open");
    Action->SetHint(u"Opens a file");
    TLog Log;
    Action->SetOnExecute(TNotifyEvent(&Log, &TLog::Execute));
    Panel->SetAction(Action);
    EXPECT_EQ(Panel->Caption(), u"&Open");
    EXPECT_EQ(Panel->Hint(), u"Opens a file");
    // The panel takes over the handler itself, which is why a click on it ends up in the log.
    EXPECT_TRUE(Panel->OnClick == Action->OnExecute());
    Null->Click(TMouseButton::mbLeft, Panel->ClientToScreen(Point(5, 5)));
    PumpMessages();
    // The logged name is the action's, not "Panel": a click on the linked control passes the
    // action as the sender.
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"execute Open"}));

    Action->SetCaption(u"Open &again");
    Action->SetVisible(false);
    EXPECT_EQ(Panel->Caption(), u"Open &again");
    EXPECT_FALSE(Panel->Visible());
    Action->SetVisible(true);
    // Ends the following for the hint alone. The action's later hint is ignored, while its handler
    // and enabled state still reach the panel.
    Panel->SetHint(u"Mine");
    Action->SetHint(u"Other");
    EXPECT_EQ(Panel->Hint(), u"Mine");
    // A new handler of the action becomes the click of a control that followed it.
    Action->OnUpdate = TNotifyEvent(&Log, &TLog::Update);
    // TLog::Update stands in here as a handler that differs from the first one, so the comparison
    // can tell old from new.
    Action->SetOnExecute(TNotifyEvent(&Log, &TLog::Update));
    EXPECT_TRUE(Panel->OnClick == Action->OnExecute());
    // Disabled by its action, the control takes no click.
    Action->SetEnabled(false);
    EXPECT_FALSE(Panel->Enabled());
    delete Action;
    EXPECT_EQ(Panel->Action(), nullptr);
    // The caption the panel last took from the action stays with it after the action is gone.
    EXPECT_EQ(Panel->Caption(), u"Open &again");
}

TEST_F(Actions, AnActionListStreamsWithItsActionsAndTheirShortCuts)
{
    TTestForm* Form = NewForm(Bounds(0, 0, 300, 200), u"Form1");
    // The list and its actions are owned by the form, not by Owner, so that writing the form
    // writes them too and FindComponent finds them in the form read back.
    TActionList* List = TActionList::Create(Form);
    List->SetName(u"ActionList1");
    for (const char16_t* Name : {u"Open", u"Save"}) {
        TAction* A = TAction::Create(Form);
        A->SetName(Name);
        A->SetCaption(Name);
        A->SetCategory(u"File");
        A->SetActionList(List);
    }
    auto* Save = static_cast<TAction*>(List->Actions(1));
    Save->SetShortCut(TextToShortCut(u"Ctrl+S"));
    Save->SecondaryShortCuts()->Add(u"Shift+F12");
    Save->SecondaryShortCuts()->Add(u"Alt+S");
    // The refused text leaves no entry behind: the list read back holds the two valid ones.
    EXPECT_THROW(Save->SecondaryShortCuts()->Add(u"Ctrl+Nothing"), EConvertError);
    TBytesStream Stream;
    Stream.WriteComponent(Form);
    // The original goes before the reading, so the values compared below can come only from the
    // stream.
    delete Form;
    // Writing left the position at the end; reading has to start from the beginning.
    Stream.SetPosition(0);
    TTestForm* Read = TTestForm::Create(Owner);
    Stream.ReadComponent(Read);
    auto* ReadList = dynamic_cast<TActionList*>(Read->FindComponent(u"ActionList1"));
    ASSERT_NE(ReadList, nullptr);
    ASSERT_EQ(ReadList->ActionCount(), 2);
    EXPECT_EQ(ReadList->Actions(0)->Name(), u"Open");
    EXPECT_EQ(ReadList->Actions(1)->Category(), u"File");
    auto* ReadSave = static_cast<TAction*>(ReadList->Actions(1));
    EXPECT_EQ(ReadSave->Caption(), u"Save");
    EXPECT_EQ(ReadSave->ShortCut(), TextToShortCut(u"Ctrl+S"));
    ASSERT_EQ(ReadSave->SecondaryShortCuts()->Count(), 2);
    EXPECT_EQ(ReadSave->SecondaryShortCuts()->ShortCuts(0), TextToShortCut(u"Shift+F12"));
    EXPECT_EQ(ReadSave->SecondaryShortCuts()->ShortCuts(1), TextToShortCut(u"Alt+S"));
}

} // namespace
