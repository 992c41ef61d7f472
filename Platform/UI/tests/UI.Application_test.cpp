/*
 * Runs the application object's loop against the null backend and a virtual clock, covering hints,
 * idle updates, exceptions, timers, short-cuts, the main form and activation. Input is injected
 * through Null and either pumped directly or handled by RunApplicationUntil, which runs the loop
 * until a condition holds and returns false when it gives up. Because time is virtual, pauses are
 * compared for exact equality. Handlers are small local structs that write to counters or lists of
 * the test, so an event that can still fire must be cleared, or its sender deleted, before they go
 * out of scope.
 */
#include "TestControls.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Menus.h"
#include "UI.Monitors.h"
#include "UI.Screen.h"

#include "RTL.Strings.h"

#include <string>
#include <vector>

namespace {

// A shown form with three panels: Left and Right show hints, Plain has none.
class App : public TControlTest
{
protected:
    void SetUp() override
    {
        // Comes first, as creating and showing the form relies on what the base sets up.
        TControlTest::SetUp();
        Form = NewForm(Bounds(100, 100, 400, 300));
        Left = New<TTestPanel>(Form, u"Left", Bounds(10, 10, 100, 50));
        Right = New<TTestPanel>(Form, u"Right", Bounds(200, 10, 100, 50));
        Plain = New<TTestPanel>(Form, u"Plain", Bounds(10, 100, 100, 50));
        // The part before the bar is shown in the hint window; the part after it becomes
        // Application()->Hint().
        Left->SetHint(u"Open|Opens a file");
        Right->SetHint(u"Save");
        Left->SetShowHint(true);
        Right->SetShowHint(true);
        for (TTestPanel* P : {Left, Right, Plain})
            P->SetTabStop(true);
        ShowAndPaint(Form);
    }

    // The pointer at (X, Y) of AControl's client area, and the move handled.
    void MoveTo(TControl* AControl, Integer X, Integer Y)
    {
        // The backend takes screen coordinates, so callers can give a point inside the control
        // wherever the form stands.
        Null->MouseMove(AControl->ClientToScreen(Point(X, Y)));
        PumpMessages();
    }
    [[nodiscard]] static bool HintShown()
    {
        // Checked from pointer to handle to visibility, so a missing hint window, or one without a
        // handle, counts as not shown.
        THintWindow* W = Application()->HintWindow();
        return W && W->HandleAllocated() && IsWindowVisible(W->Handle());
    }
    // Runs the loop until the hint shows (or hides); the virtual ms that took.
    static UInt64 MsUntilHint(bool AShown)
    {
        // Read before the loop starts. Called right after MoveTo, the difference is the whole
        // pause; time that passes between the two calls would not be counted.
        const UInt64 Start = GetTimerClock();
        EXPECT_TRUE(RunApplicationUntil([&] { return HintShown() == AShown; }));
        return GetTimerClock() - Start;
    }
    void Press(Word AKey, bool ACtrl = false)
    {
        // Ctrl goes down before the key and up after it, so the key arrives with Ctrl held.
        // Messages are pumped once, at the end.
        if (ACtrl) Null->KeyDown(VK_LCONTROL);
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
        if (ACtrl) Null->KeyUp(VK_LCONTROL);
        PumpMessages();
    }

    TTestForm* Form = nullptr;
    TTestPanel *Left = nullptr, *Right = nullptr, *Plain = nullptr;
};

// Counts calls whatever their sender is. Events are bound to the counter's address, so they add to
// the very object the test reads.
struct TCounter
{
    Integer Count = 0;
    void Fire(TObject*) { ++Count; }
};

// ---- Hints ----

TEST_F(App, AHintShowsAfterItsPauseBelowThePointerAndHidesAfterItsHidePause)
{
    MoveTo(Left, 20, 20);
    // Exact, not "at least": the clock moves virtually, so no real delay gets into the figure.
    EXPECT_EQ(MsUntilHint(true), UInt64(DefaultHintPause));
    THintWindow* W = Application()->HintWindow();
    EXPECT_EQ(W->Caption(), u"Open");
    EXPECT_EQ(Application()->Hint(), u"Opens a file");
    // Below the pointer, above every window, without taking the activation.
    const TPoint Pointer = Left->ClientToScreen(Point(20, 20));
    EXPECT_EQ(W->Left(), Pointer.X);
    // Multiplied before divided, in whole numbers: a cursor height of 32 gives 64 / 3 = 21 pixels,
    // whereas 2 / 3 taken first would give 0.
    EXPECT_EQ(W->Top(), Pointer.Y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3);
    const TNullBackend::TNative* Native = Null->NativeOf(W->Handle());
    EXPECT_EQ(Native->Params.Kind, TNativeKind::nkPopup);
    EXPECT_TRUE(Native->Topmost);
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    // Compares native handles: the keyboard focus must stay with the form although the hint has a
    // native window of its own.
    EXPECT_EQ(Null->Focus(), Null->NativeHandleOf(Form->Handle()));
    EXPECT_EQ(MsUntilHint(false), UInt64(DefaultHintHidePause));
}

TEST_F(App, TheNextControlsHintFollowsAfterTheShortPauseAndInputEndsIt)
{
    MoveTo(Left, 20, 20);
    (void)MsUntilHint(true);
    // Leaving the first control hides its hint at once. The shorter pause measured next applies
    // because a hint was showing just before.
    MoveTo(Right, 20, 20);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(MsUntilHint(true), UInt64(DefaultHintShortPause));
    EXPECT_EQ(Application()->HintWindow()->Caption(), u"Save");
    // A click ends it (in the application's loop); so does the pointer going to a control without one.
    Null->Click(TMouseButton::mbLeft, Right->ClientToScreen(Point(25, 25)));
    Application()->ProcessMessages();
    EXPECT_FALSE(HintShown());
    // Moving on within the same control brings back the hint that the click ended.
    MoveTo(Right, 30, 30);
    (void)MsUntilHint(true);
    MoveTo(Plain, 20, 20);
    EXPECT_FALSE(HintShown());
    // Hints off: none shows.
    Application()->SetShowHint(false);
    // Switching hints off also lets go of the hint window, which is why HintShown has to cope with
    // null.
    EXPECT_EQ(Application()->HintWindow(), nullptr);
    MoveTo(Left, 30, 30);
    EXPECT_FALSE(RunApplicationUntil(&HintShown, 20));
}

// A hint window of the program's own, and a control that changes its hint before it shows.
class TOwnHintWindow : public THintWindow
{
    RTL_CLASS_INLINE(TOwnHintWindow, THintWindow)
public:
    using THintWindow::THintWindow;
};

// Rewrites its hint each time one is about to show, and can turn it down. Both happen in
// CMHintShow, after the pause and before the window appears.
class THintChanger : public TTestPanel
{
    RTL_CLASS_INLINE(THintChanger, TTestPanel)
public:
    using TTestPanel::TTestPanel;
    bool Refuse = false;

protected:
    void CMHintShow(TMessage& Message) override
    {
        // LParam carries the address of the hint's details; what is written there is what the
        // application then shows.
        auto* Info = reinterpret_cast<THintInfo*>(Message.LParam);
        // CursorPos is relative to the control: with the pointer at (15, 20) of its client area
        // the text becomes "At 15".
        Info->HintStr = u"At " + AsciiToString(std::to_string(Info->CursorPos.X));
        Info->HintWindowClass = TOwnHintWindow::StaticClass();
        // Any refusal is told by a result other than 0; the text and class set above then have no
        // effect.
        Message.Result = Refuse ? 1 : 0;
    }
};

TEST_F(App, AControlMayChangeOrRefuseItsHintAndTheHintWindowClassIsReplaceable)
{
    // The application's class, until the program installs its own.
    MoveTo(Left, 20, 20);
    (void)MsUntilHint(true);
    EXPECT_EQ(Application()->HintWindow()->ClassType(), THintWindow::StaticClass());
    // Ends the hint that is up, so the next one is shown anew with the class installed below.
    Application()->CancelHint();
    SetHintWindowClass(ClassOf<TOwnHintWindow>());
    MoveTo(Left, 25, 20);
    (void)MsUntilHint(true);
    EXPECT_EQ(Application()->HintWindow()->ClassType(), TOwnHintWindow::StaticClass());
    // Null brings back the standard class. It is done before the changer's turn, so that the own
    // class seen there can come only from its CMHintShow.
    SetHintWindowClass(nullptr);
    EXPECT_EQ(HintWindowClass().get(), THintWindow::StaticClass());
    Application()->CancelHint();
    // A control's own class and text.
    THintChanger* Changer = New<THintChanger>(Form, u"Changer", Bounds(200, 100, 100, 50));
    Changer->SetHint(u"Ignored");
    Changer->SetShowHint(true);
    MoveTo(Changer, 15, 20);
    (void)MsUntilHint(true);
    EXPECT_EQ(Application()->HintWindow()->ClassType(), TOwnHintWindow::StaticClass());
    EXPECT_EQ(Application()->HintWindow()->Caption(), u"At 15");
    Application()->CancelHint();
    EXPECT_FALSE(HintShown());
    Changer->Refuse = true;
    // Another position than before, so there is a fresh pointer move that could start a hint.
    MoveTo(Changer, 25, 20);
    EXPECT_FALSE(RunApplicationUntil(&HintShown, 20));
}

// ---- Idle work and actions ----

TEST_F(App, ActionsUpdateWhenTheLoopIsIdleAfterTheirDelay)
{
    TActionList* List = TActionList::Create(Form);
    TAction* Action = TAction::Create(Form);
    Action->SetActionList(List);
    Action->SetCaption(u"Run");
    TCounter Updates;
    // Enable is read at each update, so the test can switch the outcome between two phases by
    // changing the struct, without binding a new handler.
    struct TUpdate
    {
        TCounter* Counter;
        bool Enable = false;
        void Run(TObject* Sender)
        {
            ++Counter->Count;
            static_cast<TAction*>(Sender)->SetEnabled(Enable);
        }
    } Update{&Updates};
    Action->OnUpdate = TNotifyEvent(&Update, &TUpdate::Run);
    // Links the panel to the action, so the enabled state set in the handler can be read from a
    // control.
    Plain->SetAction(Action);
    EXPECT_EQ(Plain->Caption(), u"Run");
    TCounter Idles;
    struct TIdle
    {
        TCounter* Counter;
        void Run(TObject*, bool&) { ++Counter->Count; }
    } Idle{&Idles};
    Application()->OnIdle = TIdleEvent(&Idle, &TIdle::Run);
    EXPECT_TRUE(RunApplicationUntil([&] { return Updates.Count > 0; }));
    EXPECT_GT(Idles.Count, 0);
    // The handler ran with Enable still false, and the linked panel followed the action.
    EXPECT_FALSE(Plain->Enabled());
    // With a delay the update comes that long after the loop became idle.
    Application()->SetActionUpdateDelay(300);
    Update.Enable = true;
    // Updates may have run more than once by now, so the next phase waits for growth over this
    // count and not for a fixed number.
    const Integer Before = Updates.Count;
    const UInt64 Start = GetTimerClock();
    EXPECT_TRUE(RunApplicationUntil([&] { return Updates.Count > Before; }));
    EXPECT_EQ(GetTimerClock() - Start, 300u);
    EXPECT_TRUE(Plain->Enabled());
    // A hidden form's actions stay as they are.
    Form->Hide();
    // With no delay left, a missing update can be put down to the form being hidden and not to too
    // short a wait.
    Application()->SetActionUpdateDelay(0);
    const Integer Hidden = Updates.Count;
    EXPECT_FALSE(RunApplicationUntil([&] { return Updates.Count > Hidden; }, 10));
    // The application outlives this test's locals, and the event points to one of them.
    Application()->OnIdle = nullptr;
}

// ---- Exceptions ----

struct TThrower
{
    // Chooses between the silent EAbort and an ordinary error, so one click handler serves both
    // cases.
    bool Abort = false;
    void Click(TObject*)
    {
        if (Abort) throw EAbort();
        throw EConvertError(u"'x' is not a valid integer value");
    }
};

TEST_F(App, AnExceptionOfAHandlerReachesOnExceptionAndTheLoopGoesOn)
{
    TThrower Thrower;
    Plain->OnClick = TNotifyEvent(&Thrower, &TThrower::Click);
    std::vector<std::string> Seen;
    struct TCatch
    {
        std::vector<std::string>* Seen;
        void Fire(TObject* Sender, Exception* E)
        {
            // Puts class, text and sender into one line. For a click the sender turns out to be
            // the application, not the panel that was clicked.
            Seen->push_back(UTF8Encode(E->ClassName()) + ": " + E->what() + " from " +
                            UTF8Encode(static_cast<TComponent*>(Sender)->ClassName()));
        }
    } Catch{&Seen};
    TApplicationEvents* Events = TApplicationEvents::Create(Owner);
    Events->OnException = TExceptionEvent(&Catch, &TCatch::Fire);
    Null->Click(TMouseButton::mbLeft, Plain->ClientToScreen(Point(5, 5)));
    EXPECT_TRUE(RunApplicationUntil([&] { return !Seen.empty(); }));
    EXPECT_EQ(Seen, (std::vector<std::string>{
                        "EConvertError: 'x' is not a valid integer value from TApplication"}));
    // EAbort goes nowhere.
    Thrower.Abort = true;
    Null->Click(TMouseButton::mbLeft, Plain->ClientToScreen(Point(5, 5)));
    // Waits for a second entry that must not come: one was logged above, and EAbort adds none.
    EXPECT_FALSE(RunApplicationUntil([&] { return Seen.size() > 1; }, 10));
    // Without a handler the exception is reported with the application's title.
    delete Events;
    // Back to the ordinary error, since EAbort would leave nothing to report.
    Thrower.Abort = false;
    Application()->SetTitle(u"Editor");
    // Capturing starts before the click, so that the report written while the loop runs is caught.
    testing::internal::CaptureStderr();
    Null->Click(TMouseButton::mbLeft, Plain->ClientToScreen(Point(5, 5)));
    (void)RunApplicationUntil([] { return false; }, 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Editor: 'x' is not a valid integer value\n");
}

TEST_F(App, ATimerFiresOnTheVirtualClockAndItsExceptionGoesToTheHandler)
{
    TTimer* Timer = TTimer::Create(Owner);
    Timer->SetInterval(250);
    TCounter Ticks;
    Timer->SetOnTimer(TNotifyEvent(&Ticks, &TCounter::Fire));
    const UInt64 Start = GetTimerClock();
    EXPECT_TRUE(RunApplicationUntil([&] { return Ticks.Count == 2; }));
    // Two ticks of 250 ms each, with no drift on the virtual clock.
    EXPECT_EQ(GetTimerClock() - Start, 500u);
    Timer->SetEnabled(false);
    EXPECT_FALSE(RunApplicationUntil([&] { return Ticks.Count > 2; }, 5));
    TThrower Thrower;
    Timer->SetOnTimer(TNotifyEvent(&Thrower, &TThrower::Click));
    Timer->SetEnabled(true);
    Integer Caught = 0;
    struct TCatch
    {
        Integer* Count;
        void Fire(TObject* Sender, Exception*)
        {
            // Here the sender is the timer itself, unlike the click above, where it was the
            // application.
            EXPECT_EQ(Sender->ClassName(), u"TTimer");
            ++*Count;
        }
    } Catch{&Caught};
    Application()->OnException = TExceptionEvent(&Catch, &TCatch::Fire);
    EXPECT_TRUE(RunApplicationUntil([&] { return Caught == 1; }));
    // The timer is still enabled and bound to the local Thrower, so it has to go before the test
    // body ends.
    delete Timer;
}

// ---- Short-cuts ----

TEST_F(App, ShortCutsReachTheActionsAndTheMenuItemsOfTheFormAndTheApplication)
{
    std::vector<std::string> Ran;
    struct TRun
    {
        std::vector<std::string>* Ran;
        void Fire(TObject* Sender) { Ran->push_back(UTF8Encode(static_cast<TComponent*>(Sender)->Name())); }
        void ShortCut(TMessage& Msg, bool& Handled)
        {
            // VK_F1 + n is the key F(n + 1), so this is F6. Other keys leave Handled as it was and
            // go on to the actions and menus.
            if (Msg.WParam != VK_F1 + 5) return;
            Ran->push_back("application");
            Handled = true;
        }
    } Run{&Ran};
    // An action of the form: its short-cut and a further one.
    TActionList* List = TActionList::Create(Form);
    TAction* Save = TAction::Create(Form);
    Save->SetName(u"Save");
    Save->SetActionList(List);
    Save->SetShortCut(ShortCut('S', {TShiftStateItem::ssCtrl}));
    // A second way to run the same action, which is why "Save" appears twice in the expected list.
    Save->SecondaryShortCuts()->Add(u"Shift+F12");
    Save->SetOnExecute(TNotifyEvent(&Run, &TRun::Fire));
    // A menu bar: a parent's click comes before its item's.
    TMainMenu* Menu = TMainMenu::Create(Form);
    TMenuItem* File = TMenuItem::Create(Form);
    File->SetName(u"File");
    File->SetCaption(u"&File");
    File->OnClick = TNotifyEvent(&Run, &TRun::Fire);
    Menu->Items()->Add(File);
    TMenuItem* Open = TMenuItem::Create(Form);
    Open->SetName(u"Open");
    Open->SetShortCut(TextToShortCut(u"Ctrl+O"));
    Open->OnClick = TNotifyEvent(&Run, &TRun::Fire);
    File->Add(Open);
    Form->SetMenu(Menu);
    // The popup menu of the focused control.
    TPopupMenu* Popup = TPopupMenu::Create(Form);
    TMenuItem* Refresh = TMenuItem::Create(Form);
    Refresh->SetName(u"Refresh");
    Refresh->SetShortCut(ShortCut(VK_F1 + 4, {}));
    Refresh->OnClick = TNotifyEvent(&Run, &TRun::Fire);
    Popup->Items()->Add(Refresh);
    // The menu isn't opened in this test; its short-cut counts because Left, which it belongs to,
    // has the focus.
    Left->SetPopupMenu(Popup);
    Application()->OnShortCut = TShortCutEvent(&Run, &TRun::ShortCut);

    std::vector<std::string> Keys;
    struct TKeys
    {
        std::vector<std::string>* Keys;
        void Down(TObject*, Word& Key, TShiftState) { Keys->push_back(std::to_string(Key)); }
    } KeyLog{&Keys};
    // Logs the keys that get as far as the focused control, which tells a key taken by a short-cut
    // from one that passed through.
    Left->OnKeyDown = TKeyEvent(&KeyLog, &TKeys::Down);
    Left->SetFocus();
    Press('S', true);
    // Press can hold only Ctrl, so Shift is held by hand around the F12 stroke.
    Null->KeyDown(VK_LSHIFT);
    Press(VK_F1 + 11);
    Null->KeyUp(VK_LSHIFT);
    Press('O', true);
    Press(VK_F1 + 4);
    Press(VK_F1 + 5);
    // In order: Ctrl+S, Shift+F12, Ctrl+O (parent "File" first, then "Open"), F5 and F6.
    EXPECT_EQ(Ran, (std::vector<std::string>{"Save", "Save", "File", "Open", "Refresh", "application"}));
    // The control saw the modifiers only.
    EXPECT_EQ(Keys, (std::vector<std::string>{"17", "16", "17"}));
    // A disabled action leaves the key to the control; a disabled item takes it.
    Save->SetEnabled(false);
    Open->SetEnabled(false);
    Ran.clear();
    Keys.clear();
    Press('S', true);
    Press('O', true);
    // The click of the enabled parent still runs for Ctrl+O, while the disabled item's own
    // doesn't.
    EXPECT_EQ(Ran, (std::vector<std::string>{"File"}));
    // 83 is S, passed on because Save is disabled. O would be 79 and is absent: its disabled item
    // swallowed it.
    EXPECT_EQ(Keys, (std::vector<std::string>{"17", "83", "17"}));
    // The main form's short-cuts work from another form too.
    Application()->OnShortCut = nullptr;
    TForm* Main = nullptr;
    Application()->CreateForm(Main);
    TActionList* MainList = TActionList::Create(Main);
    TAction* Help = TAction::Create(Main);
    Help->SetName(u"Help");
    Help->SetActionList(MainList);
    Help->SetShortCut(ShortCut(VK_F1, {}));
    Help->SetOnExecute(TNotifyEvent(&Run, &TRun::Fire));
    Main->Show();
    // Showing Main may have moved the focus, so it is put back: F1 is pressed in Form while the
    // action belongs to Main.
    Left->SetFocus();
    Ran.clear();
    Press(VK_F1);
    EXPECT_EQ(Ran, (std::vector<std::string>{"Help"}));
    // Takes the Help action with it, whose handler points to the local Run.
    delete Main;
}

// ---- The loop ----

TEST_F(App, RunShowsTheMainFormAndEndsWhenItCloses)
{
    TForm* Main = nullptr;
    Application()->CreateForm(Main);
    EXPECT_EQ(Application()->MainForm(), Main);
    EXPECT_FALSE(Main->Visible());
    bool WasShown = false;
    // Has to be arranged before Run, which returns only when the loop ends. The code runs inside
    // that loop, notes whether the form was shown and then closes it as a user would.
    TLater::Run(Owner, 100, [&] {
        WasShown = Main->Visible() && IsWindowVisible(Main->Handle());
        Null->UserClose(Main->Handle());
    });
    // With a null window the given id is ignored and a new one returned, so that value is what
    // KillTimer needs.
    const UINT_PTR Guard = SetTimer(nullptr, 0, 3600000, nullptr);
    Application()->Run();
    KillTimer(nullptr, Guard);
    EXPECT_TRUE(WasShown);
    EXPECT_TRUE(Application()->Terminated());
    // ProcessMessages handles what waits, without waiting.
    PostMessage(Form->Handle(), WM_USER + 1, 0, 0);
    // Set after the message was posted, yet in time: it is recorded when delivered, which happens
    // in ProcessMessages.
    TControlLog::Recorded = {WM_USER + 1};
    Application()->ProcessMessages();
    EXPECT_EQ(TControlLog::Receivers(WM_USER + 1), (std::vector<TControl*>{Form}));
}

TEST_F(App, TheApplicationTellsWhenItsWindowsBecomeActive)
{
    std::vector<std::string> Seen;
    struct TLog
    {
        std::vector<std::string>* Seen;
        void Activate(TObject*) { Seen->push_back("activate"); }
        void Deactivate(TObject*) { Seen->push_back("deactivate"); }
    } Log{&Seen};
    TApplicationEvents* Events = TApplicationEvents::Create(Owner);
    Events->OnActivate = TNotifyEvent(&Log, &TLog::Activate);
    Events->OnDeactivate = TNotifyEvent(&Log, &TLog::Deactivate);
    // The form shown in SetUp has already made the application active. The events component came
    // later, so no first "activate" is logged.
    EXPECT_TRUE(Application()->Active());
    Null->ActivateOtherProgram();
    PumpMessages();
    EXPECT_FALSE(Application()->Active());
    // A click into one of its windows is what brings the application back.
    Null->Click(TMouseButton::mbLeft, Plain->ClientToScreen(Point(5, 5)));
    PumpMessages();
    EXPECT_TRUE(Application()->Active());
    EXPECT_EQ(Seen, (std::vector<std::string>{"deactivate", "activate"}));
}

} // namespace
