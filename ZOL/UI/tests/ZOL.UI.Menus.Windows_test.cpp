/*
 * Opens real popup menus and a menu bar and works them with simulated keys and mouse. Opening a
 * popup does not return until the menu has closed, so a test cannot act after the call; it queues
 * its steps in a TScript, whose timer the menu loop serves, and RunMenu starts the script before
 * it opens the menu. The bar tests start their script, send the opening key or click and pump
 * until the script is done. The handlers of the fixture write to one list of events, and most
 * tests end by comparing its order.
 */
#include "ZOL.UI.Menus.Windows.h"

#include "TestWindows.h"

#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.UI.Menus.Popup.h"

#include "ZOL.Threading.h"
#include "ZOL.Timers.h"

#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Screen.h"

#include "RTL.Conversions.h"
#include "RTL.TypInfo.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Steps that run one after the other inside the menu loop, each a number of ms after the one before.
class TScript
{
public:
    // The interval given here is never used, since Schedule sets the delay of the next step before
    // it starts the timer.
    TScript() : FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TScript::Tick), 10)) {}
    ~TScript() { delete FTimer; }
    // The timer is owned here and calls back into this very object, so a copy would delete the
    // same timer twice.
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // The delay counts from the moment the step before begins, not from Start: delays of 20, 100
    // and 500 run at about 20, 120 and 620 ms. The steps mostly capture locals by reference, so
    // those must outlive the run.
    TScript& Then(Cardinal ADelay, std::function<void()> AStep)
    {
        FSteps.emplace_back(ADelay, std::move(AStep));
        return *this;
    }
    void Start()
    {
        FNext = 0;
        Schedule();
    }
    // Becomes true when the last step is taken, just before that step runs.
    [[nodiscard]] bool Done() const { return FNext >= FSteps.size(); }

private:
    void Schedule()
    {
        if (Done()) return;
        FTimer->SetInterval(FSteps[FNext].first);
        FTimer->Start();
    }
    void Tick(TObject*)
    {
        // Makes the timer fire once per step; the next step starts it again with its own delay.
        FTimer->Stop();
        if (Done()) return;
        // A copy, because a step that adds further steps could move the vector while its own
        // function is running.
        const auto Step = FSteps[FNext++].second;
        // Comes before the call on purpose: a step may enter a message loop of its own, and the
        // following steps must still arrive inside it.
        Schedule();
        Step();
    }

    TZOLTimer* FTimer;
    std::vector<std::pair<Cardinal, std::function<void()>>> FSteps;
    size_t FNext = 0;
};

class MenuWindows : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        PumpMessages();
        Owner = TComponent::Create(nullptr);
        Host = TCustomForm::Create(Owner);
        Host->SetBounds(100, 100, 600, 400);
        Host->SetVisible(true);
        PumpMessages();
        // A test before may have ended with a modifier still down in the window layer's key state.
        for (Word Key : {VK_LSHIFT, VK_LCONTROL, VK_LMENU})
            Null->KeyUp(Key);
        PumpMessages();
        Menu = TZOLPopupMenu::Create(Owner);
        Menu->OnPopup = TNotifyEvent(this, &MenuWindows::Popped);
        Menu->OnClose = TNotifyEvent(this, &MenuWindows::Closed);
        // The tests address entries by position: Open is 0, Recent 1, the separator 2 and Exit 3.
        // Adding an entry in between shifts the expected numbers below.
        Open = Add(Menu->Items(), u"&Open");
        Open->SetShortCut(scCtrl | u'O');
        Recent = Add(Menu->Items(), u"&Recent");
        First = Add(Recent, u"First.txt");
        Add(Recent, u"Second.txt");
        MenuItemAddSeparator(Menu->Items());
        Exit = Add(Menu->Items(), u"E&xit");
    }
    void TearDown() override
    {
        // Frees the host form, the menus and whatever else a test created with this owner, while
        // the window layer is still set up.
        delete Owner;
        PumpMessages();
        TWindowTest::TearDown();
    }

    // Items added here report their click to Events, which is how the tests see the order of
    // clicks and menu events.
    TMenuItem* Add(TMenuItem* AParent, const UnicodeString& ACaption)
    {
        return MenuItemAdd(AParent, ACaption, TNotifyEvent(this, &MenuWindows::Clicked));
    }
    void Popped(TObject*) { Events.push_back(u"Popup"); }
    void Closed(TObject*) { Events.push_back(u"Close"); }
    void Clicked(TObject* Sender)
    {
        // The hotkey mark is removed, so "&Open" is logged as "Click Open".
        Events.push_back(u"Click " + StripHotkey(static_cast<TMenuItem*>(Sender)->Caption()));
    }

    // Null while no menu is showing. Top and Levels build on this and give null and 0 then, so a
    // step must make sure that a menu is open before it uses Top.
    [[nodiscard]] TZOLMenuPopupLooper* Looper() const
    {
        return Menu->PopupWindow() ? Menu->PopupWindow()->Looper() : nullptr;
    }
    [[nodiscard]] TZOLMenuPopupWindow* Top() const { return Looper() ? Looper()->TopWindow() : nullptr; }
    [[nodiscard]] Integer Levels() const { return Looper() ? Looper()->WindowCount() : 0; }
    // The centre of an entry on the screen.
    static TPoint EntryPoint(TZOLMenuWindow* AWindow, Integer AIndex)
    {
        const TRect& B = AWindow->ItemInfos(AIndex)->Bounds;
        return AWindow->TControl::ClientToScreen(TPoint((B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2));
    }
    void Key(Word AKey)
    {
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
    }
    // Runs the script inside the menu that APopup opens; a menu still open after the script ends is
    // closed and counted as a failure.
    void RunMenu(TScript& AScript, const std::function<void()>& APopup)
    {
        // The way out of a hanging test: if the menu were still open after the last step, APopup
        // would never return. The step is added to the caller's script, so a test that opens a
        // menu again makes a new script.
        AScript.Then(50, [this] {
            if (!Looper()) return;
            ADD_FAILURE() << "the menu is still open";
            Looper()->CloseMenu(nullptr);
        });
        // Has to come before APopup, which blocks until the menu closes.
        AScript.Start();
        APopup();
        // Delivers what was still posted when the loop ended, such as the click of the chosen
        // item, before the test looks at Events.
        PumpMessages();
    }

    TComponent* Owner = nullptr;
    TCustomForm* Host = nullptr;
    TZOLPopupMenu* Menu = nullptr;
    TMenuItem* Open = nullptr;
    TMenuItem* Recent = nullptr;
    TMenuItem* First = nullptr;
    TMenuItem* Exit = nullptr;
    std::vector<UnicodeString> Events;
};

// The key path is Down to 0, Up round to 3, Home to 0, Down to 1, and Down past the separator at 2
// to 3. Return then chooses Exit, whose click must reach the log after Close.
TEST_F(MenuWindows, KeysChooseAnItemWhoseClickComesAfterOnClose)
{
    TScript Script;
    TPoint Placed;
    Integer LoopsDuring = 0;
    // Kept in a local, because the window is gone by the time the test can compare it.
    Script.Then(20, [&] { Placed = Top()->BoundsRect().TopLeft(); })
        .Then(20,
              [&] {
                  LoopsDuring = zoMenuLoopCount();
                  Key(VK_DOWN);
              })
        .Then(20,
              [&] {
                  EXPECT_EQ(Top()->ItemIndex(), 0);
                  // Up from the first entry wraps to the last, skipping nothing but separators.
                  Key(VK_UP);
              })
        .Then(20,
              [&] {
                  EXPECT_EQ(Top()->ItemIndex(), 3);
                  Key(VK_HOME);
                  Key(VK_DOWN);
                  Key(VK_DOWN);
              })
        .Then(20, [&] {
            EXPECT_EQ(Top()->ItemIndex(), 3) << "the separator is skipped";
            Key(VK_RETURN);
        });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    EXPECT_EQ(Placed, TPoint(300, 200));
    EXPECT_EQ(LoopsDuring, 1);
    EXPECT_EQ(zoMenuLoopCount(), 0);
    EXPECT_EQ(Events, (std::vector<UnicodeString>{u"Popup", u"Close", u"Click Exit"}));
    EXPECT_FALSE(Menu->IsShown());
}

// Goes into the submenu of Recent twice, leaving it once with Escape and once with Left. Both must
// return to the root menu, and a last Escape ends it.
TEST_F(MenuWindows, EscapeClosesOneLevelAtATime)
{
    TScript Script;
    Script.Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_RIGHT); })
        .Then(20,
              [&] {
                  // Inside a step an assertion leaves that step alone; the later steps of the
                  // script still run.
                  ASSERT_EQ(Levels(), 2);
                  EXPECT_EQ(Top()->ParentItemInfo()->MenuItem, Recent);
                  // The keys go to the submenu now.
                  Key(VK_DOWN);
              })
        .Then(20,
              [&] {
                  EXPECT_EQ(Top()->ItemIndex(), 0);
                  EXPECT_EQ(Top()->ParentPopup()->ItemIndex(), 1) << "the parent entry stays hot";
                  Key(VK_ESCAPE);
              })
        .Then(20,
              [&] {
                  EXPECT_EQ(Levels(), 1);
                  Key(VK_RIGHT);
              })
        .Then(20,
              [&] {
                  EXPECT_EQ(Levels(), 2);
                  Key(VK_LEFT);
              })
        .Then(20, [&] {
            EXPECT_EQ(Levels(), 1);
            Key(VK_ESCAPE);
        });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    // Opening a submenu clicks its parent item, so that the item may fill it.
    EXPECT_EQ(Events, (std::vector<UnicodeString>{u"Popup", u"Click Recent", u"Click Recent", u"Close"}));
}

// Hovers over Recent twice. The first time the mouse leaves after 100 ms, well before the delay of
// 400 ms, and the second time it stays.
TEST_F(MenuWindows, ASubmenuOpensAfterTheMenuShowDelay)
{
    EXPECT_EQ(MenuShowDelay(), 400);
    TScript Script;
    UInt64 Hovered = 0;
    Script.Then(20, [&] { Null->MouseMove(EntryPoint(Top(), 1)); })
        .Then(100,
              [&] {
                  EXPECT_EQ(Top()->ItemIndex(), 1);
                  // Moving on before the delay ends opens nothing for the first entry.
                  Null->MouseMove(EntryPoint(Top(), 0));
              })
        .Then(500,
              [&] {
                  // 500 ms have passed since the mouse left Recent, longer than the delay, so a
                  // timer that was not cancelled would have opened the submenu by now.
                  EXPECT_EQ(Levels(), 1);
                  Hovered = GetTimerClock();
                  Null->MouseMove(EntryPoint(Top(), 1));
              })
        .Then(390, [&] { EXPECT_EQ(Levels(), 1); })
        .Then(30,
              [&] {
                  // 390 ms after the hover there was still one level. This step comes at 420 ms,
                  // past the limit of 400, and the check below leaves 10 ms for a late timer.
                  ASSERT_EQ(Levels(), 2);
                  EXPECT_LE(GetTimerClock() - Hovered, 430u);
                  // The mouse moves into the submenu and clicks its first entry.
                  Null->MouseMove(EntryPoint(Top(), 0));
              })
        .Then(20, [&] { Null->Click(TMouseButton::mbLeft, EntryPoint(Top(), 0)); });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    // Opening the submenu logs the click of Recent while the menu is open; the click of the chosen
    // entry follows after Close.
    EXPECT_EQ(Events, (std::vector<UnicodeString>{u"Popup", u"Click Recent", u"Close", u"Click First.txt"}));
}

TEST_F(MenuWindows, AReleaseOutsideEndsTheMenuWithoutAClick)
{
    TScript Script;
    Script.Then(20, [&] { Null->MouseUp(TMouseButton::mbLeft, EntryPoint(Top(), 0)); }).Then(20, [&] {
        // The release comes from no press inside the menu, so it must neither choose the entry nor
        // close anything.
        EXPECT_EQ(Levels(), 1) << "a release without a press does nothing";
        // The menu opens at 300, 200, so this point is outside it.
        Null->MouseDown(TMouseButton::mbLeft, {50, 50});
        Null->MouseUp(TMouseButton::mbLeft, {50, 50});
    });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    EXPECT_EQ(Events, (std::vector<UnicodeString>{u"Popup", u"Close"}));
}

TEST_F(MenuWindows, TheLoopKeepsServingMainThreadCallsAndTimers)
{
    TScript Script;
    bool Served = false;
    Script.Then(20, [&] { TZOLMainThread::RunPostponedProc([&] { Served = true; }); }).Then(20, [&] {
        // Checked while the menu is still open. The same check after RunMenu alone would also pass
        // if the call had waited until the loop was over.
        EXPECT_TRUE(Served);
        Key(VK_ESCAPE);
    });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    EXPECT_TRUE(Served);
}

TEST_F(MenuWindows, StayOnTopFormsAreLeftAloneWhileTheLoopRuns)
{
    auto* Form = TZOLForm::Create(Owner, 0);
    Form->SetBounds(10, 10, 200, 100);
    Form->Show();
    // Reads the style of the window itself, not the property of the form, since the two differ
    // while the menu loop runs.
    const auto TopMost = [&] { return (GetWindowLongPtr(Form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    TScript Script;
    Script.Then(20, [&] {
        // The property is set now, but the window must not be raised above the open menu.
        Form->SetStayOnTop(true);
        EXPECT_FALSE(TopMost());
        Key(VK_ESCAPE);
    });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    // Applies the setting that was held back during the loop.
    TZOLStayOnTopHelper::Refresh();
    EXPECT_TRUE(TopMost());
}

TEST_F(MenuWindows, AnAutoCheckItemTogglesWhileTheMenuStaysOpen)
{
    Open->SetAutoCheck(true);
    // Without this a click on the check item would close the menu, and the step below would find
    // no level open.
    Menu->Options()->SetCloseMenuOnItemCheck(false);
    TScript Script;
    Script.Then(20, [&] { Null->Click(TMouseButton::mbLeft, EntryPoint(Top(), 0)); }).Then(20, [&] {
        EXPECT_EQ(Levels(), 1);
        EXPECT_TRUE(Open->Checked());
        Key(VK_ESCAPE);
    });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    // The click stands before Close here, unlike the tests that choose an item, because the menu
    // was still open when it came.
    EXPECT_EQ(Events, (std::vector<UnicodeString>{u"Popup", u"Click Open", u"Close"}));
}

TEST_F(MenuWindows, BelowARectangleAndAboveItNearTheBottom)
{
    struct TCase
    {
        TRect Rect;
        bool Above;
    };
    // The first rectangle ends at 324, where the menu has to start. The second starts at 1000, too
    // near the bottom for the menu, so the menu must end at 996, leaving a gap of 4.
    const TCase Cases[] = {{Bounds(400, 300, 80, 24), false}, {Bounds(400, 1000, 80, 24), true}};
    for (const TCase& C : Cases) {
        TScript Script;
        TRect Placed;
        Script.Then(20, [&] {
            Placed = Top()->BoundsRect();
            Key(VK_ESCAPE);
        });
        RunMenu(Script, [&] { Menu->PopupBelowRect(C.Rect); });
        EXPECT_EQ(Placed.Left, C.Rect.Left);
        if (C.Above)
            EXPECT_EQ(Placed.Bottom, C.Rect.Top - 4);
        else
            EXPECT_EQ(Placed.Top, C.Rect.Bottom);
    }
}

TEST_F(MenuWindows, ALongMenuScrollsByItsButtons)
{
    // A screen 300 pixels high cannot hold the 34 entries that the menu has after the loop below,
    // so it must scroll.
    Null->SetMonitors({{Rect(0, 0, 800, 300), Rect(0, 0, 800, 300), true, 96}});
    PumpMessages();
    for (Integer I = 0; I < 30; ++I)
        MenuItemAdd(Menu->Items(), u"Item " + IntToStr(I), {});
    {
        // The built-in set has a scroll-bar texture: a scroll bar then.
        TScript Script;
        Script
            .Then(20,
                  [&] {
                      EXPECT_NE(Top()->ScrollBar(), nullptr);
                      EXPECT_TRUE(Top()->ScrollDownButton().IsEmpty());
                      Key(VK_END);
                  })
            .Then(20, [&] {
                // The first visible index plus the number of visible entries equals the count
                // exactly when the last entry is in view.
                EXPECT_EQ(Top()->TopIndex() + Top()->VisibleItemCount(), Top()->Count());
                // The scroll bar counts in entries, not in pixels.
                EXPECT_EQ(Top()->ScrollBar()->Position(), Top()->TopIndex());
                Key(VK_ESCAPE);
            });
        RunMenu(Script, [&] { Menu->PopupAtPoint({300, 10}); });
    }
    Menu->Options()->SetScrollMode(TZOLPopupMenuScrollMode::smScrollButtons);
    TScript Script;
    Integer Before = 0;
    Script
        .Then(20,
              [&] {
                  ASSERT_FALSE(Top()->ScrollDownButton().IsEmpty());
                  EXPECT_EQ(Top()->TopIndex(), 0);
                  EXPECT_EQ(Top()->ScrollBar(), nullptr);
                  const TRect& B = Top()->ScrollDownButton();
                  // Resting on the button is enough to scroll; no press follows.
                  Null->MouseMove(
                      Top()->TControl::ClientToScreen(TPoint(B.Left + 10, (B.Top + B.Bottom) / 2)));
              })
        .Then(130, [&] { Before = Top()->TopIndex(); })
        .Then(125, [&] { EXPECT_EQ(Top()->TopIndex(), Before + 1) << "one entry per 125 ms"; })
        .Then(5000,
              [&] {
                  // At one entry per 125 ms, 5000 ms would be enough for 40 entries, more than the
                  // 34 there are, so scrolling must have stopped at the end.
                  EXPECT_EQ(Top()->TopIndex() + Top()->VisibleItemCount(), Top()->Count())
                      << "down to the last entry";
                  Key(VK_HOME);
              })
        .Then(20, [&] {
            EXPECT_EQ(Top()->TopIndex(), 0);
            Key(VK_ESCAPE);
        });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 10}); });
}

// Asks for the menu at 1900 on a screen 1920 wide. The root has to move left until it fits, and
// the submenu, with no room on the right, has to open on the other side.
TEST_F(MenuWindows, NearTheRightEdgeTheMenuAndItsSubmenuStayOnTheScreen)
{
    TScript Script;
    TRect Root, Sub;
    Script.Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_RIGHT); })
        .Then(20, [&] {
            ASSERT_EQ(Levels(), 2);
            // Both places are read before the keys below close the windows.
            Root = Top()->ParentPopup()->BoundsRect();
            Sub = Top()->BoundsRect();
            // Showing the menu again while it shows does nothing.
            Menu->PopupAtPoint({10, 10});
            // Once for the submenu and once for the root.
            Key(VK_ESCAPE);
            Key(VK_ESCAPE);
        });
    RunMenu(Script, [&] { Menu->PopupAtPoint({1900, 200}); });
    EXPECT_EQ(Root.Right, 1920);
    // To the left, its right edge at its parent entry's left edge.
    EXPECT_EQ(Sub.Right, Root.Left + Menu->Style()->Borders()->GetValue().Left);
    // A single Popup shows that the second request, made while the menu was open, was ignored.
    EXPECT_EQ(Events, (std::vector<UnicodeString>{u"Popup", u"Click Recent", u"Close"}));
}

TEST_F(MenuWindows, TheStyleTakesTheDpiOfThePlaceTheMenuOpensAt)
{
    // The second screen starts at 1920 and has 144 dpi, so the point 2200, 200 used below lies on
    // it.
    Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96},
                       {Rect(1920, 0, 3840, 1080), Rect(1920, 0, 3840, 1080), false, 144}});
    PumpMessages();
    Integer Dpi = 0;
    TScript Script;
    Script.Then(20, [&] {
        Dpi = Top()->GetCurrentDpi();
        Key(VK_ESCAPE);
    });
    RunMenu(Script, [&] { Menu->PopupAtPoint({2200, 200}); });
    EXPECT_EQ(Dpi, 144);
    EXPECT_EQ(Menu->Style()->TargetDPI(), 144);
    // A value below 96 is raised to 96, for the menu and for its style.
    Menu->SetTargetDpi(72);
    EXPECT_EQ(Menu->CurrentDpi(), 96);
    EXPECT_EQ(Menu->Style()->TargetDPI(), 96);
}

TEST_F(MenuWindows, AMenuWithoutVisibleItemsShowsNothing)
{
    for (Integer I = 0; I < Menu->Items()->Count(); ++I)
        Menu->Items()->Items(I)->SetVisible(false);
    // Called without a script, since it returns at once: no window opens and no loop runs. The
    // handlers are still called, because OnPopup is the last chance to change the items.
    Menu->PopupAtPoint({300, 200});
    EXPECT_EQ(Events, (std::vector<UnicodeString>{u"Popup", u"Close"}));
}

TEST_F(MenuWindows, ThePopupMenuIsDrawn)
{
    // Puts a checked entry into the submenu and a disabled one into the root, so that one picture
    // shows both states.
    First->SetChecked(true);
    Exit->SetEnabled(false);
    TScript Script;
    std::vector<uint32_t> Pixels;
    TRect Area;
    Script.Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_RIGHT); })
        .Then(20,
              [&] {
                  Key(VK_DOWN);
                  PumpMessages();
              })
        .Then(20, [&] {
            // The smallest rectangle around both windows. It is read in a step of its own, after
            // the painting that the last key caused.
            Area = TRect::Union(Top()->BoundsRect(), Top()->ParentPopup()->BoundsRect());
            Pixels = Null->Compose(Area);
            // Alt ends both levels at once, where Escape would take one key for each.
            Key(VK_MENU);
        });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    ASSERT_FALSE(Pixels.empty());
    WritePng("menu-popup", Pixels, Area.Width(), Area.Height());
    // The frame is not the black of the screen.
    EXPECT_NE(Pixels[0] & 0xFFFFFF, 0u);
}

TEST_F(MenuWindows, WithACompositorTheMenuIsLayeredWithAShadow)
{
    Null->SetCompositor(true);
    ASSERT_TRUE(Menu->Style()->NeedsLayeredWindow()) << "the built-in set has rounded corners";
    TScript Script;
    std::vector<uint32_t> Pixels;
    TRect Area;
    bool Layered = false;
    Script.Then(20, [&] { Key(VK_DOWN); }).Then(20, [&] {
        // The class is asked for while the window exists; after RunMenu there is none left to ask.
        Layered = Top()->InheritsFrom(ClassOf<TZOLMenuPopupLayeredWindow>());
        Area = Top()->BoundsRect();
        Pixels = Null->Compose(Area);
        Key(VK_ESCAPE);
    });
    RunMenu(Script, [&] { Menu->PopupAtPoint({300, 200}); });
    EXPECT_TRUE(Layered);
    ASSERT_FALSE(Pixels.empty());
    WritePng("menu-popup-layered", Pixels, Area.Width(), Area.Height());
    // The form shows through the corner; the shadow darkens it along the right edge.
    const auto At = [&](Integer X, Integer Y) { return Pixels[size_t(Y * Area.Width() + X)] & 0xFF; };
    // The host form covers 100 to 700 across and 100 to 500 down, so it lies behind a menu at 300,
    // 200. The outermost corner pixel serves as the form's plain colour.
    const uint32_t Form = At(Area.Width() - 1, Area.Height() - 1);
    EXPECT_LT(At(Area.Width() - 2, Area.Height() / 2), Form);
}

// The published classes of menus: each property holds its default and takes its value back.
TEST_F(MenuWindows, PublishedPropertiesHoldTheirDefaultsAndWriteBackUnchanged)
{
    // Goes through the classes by their type information, so a newly published property is tested
    // without a change here.
    for (TClass Class :
         {TZOLMenuItem::StaticClass(), TZOLMenuItemLink::StaticClass(), TZOLMenuListItem::StaticClass(),
          TZOLStyleMenu::StaticClass(), TZOLStylePopupMenu::StaticClass(),
          TZOLPopupMenuOptions::StaticClass(), TZOLPopupMenu::StaticClass(), TZOLMainMenu::StaticClass()}) {
        SCOPED_TRACE(UTF8Encode(Class->ClassName()));
        ASSERT_TRUE(Class->CanCreate());
        TObject* Instance = Class->CreateDefault();
        for (const TPropInfo* Prop : Class->Properties()) {
            SCOPED_TRACE(UTF8Encode(Prop->Name()));
            if (Prop->HasDefault()) {
                // Comes before the writing below, while the instance is still as it was created.
                EXPECT_TRUE(Prop->IsDefaultValue(Instance));
            }
            if (Prop->Kind() == TTypeKind::tkClass) {
                // Hands a property its own object back, which has to work without harm to that
                // object.
                if (Prop->IsWritable()) Prop->SetObject(Instance, Prop->GetObject(Instance));
            } else if (Prop->Kind() != TTypeKind::tkMethod) {
                // Values go through text in both directions, so a kind that loses something on the
                // way would show up here. Events are left out.
                const UnicodeString Text = GetPropText(Instance, Prop);
                SetPropText(Instance, Prop, Text);
                EXPECT_EQ(GetPropText(Instance, Prop), Text);
            }
        }
        delete Instance;
    }
}

// ---- The menu bar ----

class MenuBars : public MenuWindows
{
protected:
    void SetUp() override
    {
        MenuWindows::SetUp();
        Items = TZOLPopupMenu::Create(Owner);
        // The event lists expected below contain no Close, so a drop-down of the bar that fired
        // this handler would fail those tests.
        Items->OnClose = TNotifyEvent(this, &MenuBars::Closed);
        TMenuItem* File = Add(Items->Items(), u"&File");
        Add(File, u"New");
        Add(File, u"Save");
        // File is entry 0 of the bar, Edit 1 and Help 2. Help gets no children, which makes it the
        // entry that is clicked without a drop-down.
        TMenuItem* Edit = Add(Items->Items(), u"&Edit");
        Add(Edit, u"Cut");
        Add(Items->Items(), u"&Help");
        Bar = TZOLMainMenu::Create(Host);
        Bar->SetParent(Host);
        Bar->SetMenu(Items);
        PumpMessages();
        // Drops whatever was logged while the fixture was built, so a test sees its own events
        // alone.
        Events.clear();
    }

    // Null while no entry of the bar is open.
    [[nodiscard]] TZOLMenuPopupWindow* DropDown() const { return Bar->PopupWindow(); }

    TZOLPopupMenu* Items = nullptr;
    TZOLMainMenu* Bar = nullptr;
};

TEST_F(MenuBars, TheBarLaysItsEntriesOutFromTheMenu)
{
    ASSERT_EQ(Bar->Count(), 3);
    EXPECT_EQ(Bar->Height(), Bar->Style()->ItemHeight());
    EXPECT_EQ(Bar->ItemInfos(0)->Bounds.Left, 0);
    EXPECT_EQ(Bar->ItemInfos(1)->Bounds.Left, Bar->ItemInfos(0)->Bounds.Right);
    // The bar follows its menu directly: the fourth entry is counted without pumping messages
    // first.
    MenuItemAdd(Items->Items(), u"&Tools", {});
    EXPECT_EQ(Bar->Count(), 4);
}

// Moving between entries opens the drop-down of each one reached, and opening clicks the entry
// itself. That gives File, Edit and File again before the click of Save.
TEST_F(MenuBars, AltOpensTheFirstEntryAndTheArrowsMoveBetweenEntries)
{
    TScript Script;
    Script
        .Then(20,
              [&] {
                  ASSERT_NE(DropDown(), nullptr);
                  EXPECT_EQ(DropDown()->ParentItemInfo()->MenuItem->Caption(), u"&File");
                  // The drop-down starts where the bar ends, measured in screen coordinates.
                  EXPECT_EQ(DropDown()->Top(), Bar->TControl::ClientToScreen(TPoint(0, Bar->Height())).Y);
                  Key(VK_RIGHT);
              })
        .Then(20,
              [&] {
                  ASSERT_NE(DropDown(), nullptr);
                  EXPECT_EQ(DropDown()->ParentItemInfo()->MenuItem->Caption(), u"&Edit");
                  Key(VK_LEFT);
              })
        .Then(20, [&] {
            ASSERT_NE(DropDown(), nullptr);
            EXPECT_EQ(DropDown()->ParentItemInfo()->MenuItem->Caption(), u"&File");
            // The first Down reaches New, the second Save.
            Key(VK_DOWN);
            Key(VK_DOWN);
            Key(VK_RETURN);
        });
    // Gives the Return above another 20 ms to take effect before Done turns true.
    Script.Then(20, [] {});
    Script.Start();
    Key(VK_LMENU);
    // The drop-down opens within this pumping, and the script goes on inside it.
    ASSERT_TRUE(PumpUntil([&] { return Script.Done(); }));
    PumpMessages();
    EXPECT_EQ(DropDown(), nullptr);
    EXPECT_EQ(Events,
              (std::vector<UnicodeString>{u"Click File", u"Click Edit", u"Click File", u"Click Save"}));
}

TEST_F(MenuBars, AMnemonicOpensItsEntryAndF10ClosesIt)
{
    // Lets the bar see the key messages of the form, through which the mnemonic reaches it.
    Host->OnShortCut = TShortCutEvent(Bar, &TZOLMainMenu::HandleShortCut);
    TScript Script;
    Script
        .Then(20,
              [&] {
                  ASSERT_NE(DropDown(), nullptr);
                  EXPECT_EQ(DropDown()->ParentItemInfo()->MenuItem->Caption(), u"&Edit");
                  // A mere hover: once one drop-down is open, the entry under the mouse takes over
                  // without a click.
                  Null->MouseMove(EntryPoint(Bar, 0));
              })
        .Then(20, [&] {
            ASSERT_NE(DropDown(), nullptr);
            EXPECT_EQ(DropDown()->ParentItemInfo()->MenuItem->Caption(), u"&File") << "switched on hover";
            Bar->Perform(CM_EXIT);
            TMessage F10;
            F10.Msg = WM_KEYDOWN;
            F10.WParam = VK_F10;
            bool Handled = false;
            // Called directly instead of typing the key, so that the test can read whether the bar
            // claimed the message.
            Bar->HandleShortCut(F10, Handled);
            EXPECT_TRUE(Handled);
        });
    Script.Then(20, [] {});
    Script.Start();
    // Alt is held down while E is pressed and released, as for any mnemonic; the character goes
    // along with the key.
    Null->KeyDown(VK_LMENU);
    Null->KeyDown(u'E', u"e");
    Null->KeyUp(u'E');
    Null->KeyUp(VK_LMENU);
    ASSERT_TRUE(PumpUntil([&] { return Script.Done(); }));
    PumpMessages();
    EXPECT_EQ(DropDown(), nullptr);
    EXPECT_EQ(Events, (std::vector<UnicodeString>{u"Click Edit", u"Click File"}));
}

TEST_F(MenuBars, TheBarAndItsDropDownAreDrawn)
{
    std::vector<uint32_t> Pixels;
    TRect Area;
    TScript Script;
    Script.Then(20, [&] { Key(VK_DOWN); })
        .Then(20,
              [&] {
                  Area = TRect::Union(DropDown()->BoundsRect(), Host->BoundsRect());
                  // The union covers the whole form; cutting it at the lower end of the drop-down
                  // leaves out the empty part beneath.
                  Area.Bottom = DropDown()->BoundsRect().Bottom;
                  Pixels = Null->Compose(Area);
                  Key(VK_ESCAPE);
              })
        .Then(20, [] {});
    Script.Start();
    Key(VK_LMENU);
    ASSERT_TRUE(PumpUntil([&] { return Script.Done(); }));
    ASSERT_FALSE(Pixels.empty());
    WritePng("menu-bar", Pixels, Area.Width(), Area.Height());
}

TEST_F(MenuBars, TheFocusGoesBackToItsControlAfterADropDownOpenedWithTheMouse)
{
    TZOLEdit* Edit = TZOLEdit::Create(Owner);
    Edit->SetParent(Host);
    Edit->SetBounds(10, 100, 200, 24);
    Edit->SetFocus();
    PumpMessages();
    // Makes sure the edit really had the focus, or the check at the end would prove nothing.
    ASSERT_EQ(GetFocus(), Edit->Handle());
    // Closes the drop-down with Escape in the first round and with a click into the edit in the
    // second. The focus must be back in the edit both times.
    for (bool ByKey : {true, false}) {
        SCOPED_TRACE(ByKey);
        TScript Script;
        Script
            .Then(20,
                  [&] {
                      ASSERT_NE(DropDown(), nullptr);
                      if (ByKey)
                          Key(VK_ESCAPE);
                      else
                          Null->Click(TMouseButton::mbLeft, Edit->ClientToScreen(TPoint(5, 5)));
                  })
            .Then(20, [&] {
                // A second Escape goes out only if the first one left the drop-down open.
                if (ByKey && DropDown()) Key(VK_ESCAPE);
            });
        Script.Then(20, [] {});
        Script.Start();
        Null->Click(TMouseButton::mbLeft, EntryPoint(Bar, 0));
        ASSERT_TRUE(PumpUntil([&] { return Script.Done(); }));
        PumpMessages();
        EXPECT_EQ(DropDown(), nullptr);
        EXPECT_EQ(GetFocus(), Edit->Handle());
        // The window focus and the form's own record of its active control are kept apart, so both
        // are checked.
        EXPECT_EQ(Host->ActiveControl(), Edit);
    }
}

TEST_F(MenuBars, AnEntryWithoutChildrenIsClickedAtOnce)
{
    // Help has no drop-down, so no menu loop starts and the test needs no script.
    Null->Click(TMouseButton::mbLeft, EntryPoint(Bar, 2));
    PumpMessages();
    EXPECT_EQ(DropDown(), nullptr);
    EXPECT_EQ(Events, std::vector<UnicodeString>{u"Click Help"});
}

} // namespace
