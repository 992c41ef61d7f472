/*
 * Feeds skin windows simulated mouse, wheel, key, touch and drop input and checks which layout
 * item, or the window itself, receives it. Test items write what they hear to one shared list or
 * keep their own records, and the tests compare these with the expected calls. The global state
 * holds the hovered, captured, focused and gesture items apart from any window, so the fixture
 * lets go of items before it destroys them. Input goes in through the null backend, and messages
 * are pumped before a result is read. Further tests cover moving, sizing, menus, hints and
 * docking.
 */
#include "VOZ.Forms.Impl.Utils.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Forms.Magnets.h"
#include "VOZ.Hints.h"
#include "VOZ.Layout.DockSite.h"
#include "VOZ.Manager.h"

#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"

#include "ZOL.MUI.h"

#include "UI.Application.h"
#include "UI.Gestures.h"
#include "UI.Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One list for all items, so the order between different items can be checked. SetUp empties it,
// and tests clear it again just before the input they are about.
std::vector<std::string> Events;

std::string NameOf(TComponent* AItem)
{
    // Each character is narrowed to a char, so only plain ASCII names come through unchanged. Null
    // gives "-".
    return AItem ? std::string(AItem->Name().begin(), AItem->Name().end()) : std::string("-");
}

// Logs what the routing tells it as "<name> <what>".
class TRoutedItem : public TImplements<TVOZLayoutItem, IVOZHandlerMouse, IVOZHandlerMouseHover, IVOZHandlerMouseWheel,
                                       IVOZHandlerKeyboard, IVOZHandlerFocus, IVOZHandlerContextMenu, IVOZHandlerHint>
{
    RTL_CLASS_INLINE(TRoutedItem, TVOZLayoutItem)
public:
    TRoutedItem() = default;

    // The answer to GetMouseHitMode for every point of the item; tests change it to decide who
    // gets a press or a drag.
    Integer PressKind = voPressUse;
    TVOZMouseButtons Buttons = voMouseButton(TMouseButton::mbLeft);
    bool OwnMenu = false;
    // The hint kinds this item answers.
    std::vector<Byte> HintKinds;
    UnicodeString HintText = u"hint";
    // Its hint follows the cursor.
    bool HintFollows = false;

    void Log(const std::string& AWhat) { Events.push_back(NameOf(this) + " " + AWhat); }

    // Names TVOZLayoutItem's conversion outright, so a call through any of the bases ends in the
    // same place.
    TPoint ClientToScreen(const TPoint& APoint) override { return TVOZLayoutItem::ClientToScreen(APoint); }
    TPoint ScreenToClient(const TPoint& APoint) override { return TVOZLayoutItem::ScreenToClient(APoint); }
    TVOZMouseButtons GetMouseButtons() override { return Buttons; }
    Integer GetMouseHitMode(const TPoint&) override { return PressKind; }
    void MouseDown(TMouseButton, TShiftState, const TPoint& P) override
    {
        // Only the press logs its point; moves and releases log the bare word, so tests can filter
        // them by their ending.
        Log("down " + std::to_string(P.X) + "," + std::to_string(P.Y));
    }
    void MouseMove(TShiftState, const TPoint&) override { Log("move"); }
    void MouseUp(TMouseButton, TShiftState, const TPoint&) override { Log("up"); }
    void MouseHover(bool AEntered) override { Log(AEntered ? "enter" : "leave"); }
    void MouseWheel(TShiftState, bool AUp) override { Log(AUp ? "wheel up" : "wheel down"); }
    void KeyChar(Char) override { Log("char"); }
    void KeyDown(Word& AKey, TShiftState) override { Log("key " + std::to_string(AKey)); }
    // Claims no shortcut, so a plain key such as 'X' still arrives as KeyDown and is logged.
    void IsShortCut(Word, TShiftState, bool& AHandled) override { AHandled = false; }
    void KeyUp(Word&, TShiftState) override {}
    void FocusChanged() override { Log("focus"); }
    bool HasContextMenu(TMouseButton AButton) override { return OwnMenu && AButton == TMouseButton::mbRight; }
    void PopupContextMenu(TMouseButton, const TPoint&) override { Log("menu"); }
    void GetHint(TVOZHintData& AData, const TPoint&) override
    {
        // GetHint is not told which kind is asked for, so it goes by the kind of the latest hit
        // test. For a kind not listed, AData stays untouched and the item offers no hint.
        if (std::find(HintKinds.begin(), HintKinds.end(), LastHitKind) == HintKinds.end()) return;
        AData.Text = HintText;
        AData.Follow = HintFollows ? 1 : 0;
    }
    void CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList) override
    {
        // The item goes in ahead of its children, so in this list a parent comes before what it
        // contains.
        AList.push_back(this);
        TVOZLayoutItem::CollectFocusable(AList);
    }
    bool HitTest(TVOZHitTestInfo& AInfo) override
    {
        // Noted before the base class decides, so a hit test that misses the item still records
        // its kind.
        LastHitKind = AInfo.Kind;
        return TVOZLayoutItem::HitTest(AInfo);
    }

    // Static, so it tells the kind of the last hit test on any TRoutedItem, not on this one.
    static inline Byte LastHitKind = 0;
};

// A right click does something of its own: no menu at all.
class TRightClickItem : public TImplements<TVOZLayoutItem, IVOZHandlerSpecialActionOnRMC>
{
    RTL_CLASS_INLINE(TRightClickItem, TVOZLayoutItem)
public:
    TRightClickItem() = default;
};

// Notes the window menus it would pop up, with their items' captions.
class TRoutedForm : public TVOZForm
{
    RTL_CLASS_INLINE(TRoutedForm, TVOZForm)
public:
    TRoutedForm() = default;

    void PopupWindowMenu(TPopupMenu* AMenu, const TPoint&) override
    {
        // The base is not called: no menu opens, and the test goes on with the count and the
        // pointer.
        ++WindowMenus;
        Menu = AMenu;
    }

    Integer WindowMenus = 0;
    TPopupMenu* Menu = nullptr;
    std::vector<WPARAM> Scrolls;

protected:
    void WndProc(TMessage& AMessage) override
    {
        // Only noted on the way through; the message still reaches the form's normal handling.
        if (AMessage.Msg == WM_VSCROLL) Scrolls.push_back(AMessage.WParam);
        TVOZForm::WndProc(AMessage);
    }
};

class SkinFormRouting : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        // The windows paint nothing: without a compositor they would let every click through.
        Null->SetCompositor(true);
        Events.clear();
        Skin.reset(TRoutedForm::Create());
        Skin->SetName(u"Skin");
    }
    void TearDown() override
    {
        // The global state may still point to items of this window, so capture, hover and focus
        // are let go while the items exist.
        VOZGlobalState()->SetCapturedItem(nullptr);
        VOZGlobalState()->SetHoveredItem(nullptr);
        VOZGlobalState()->SetFocusedItem(nullptr);
        Skin.reset();
        // The menu test writes captions here; without this they would still be there for the next
        // test.
        LangFile()->Clear();
        TSkinFormTest::TearDown();
    }

    // Items side by side, 100 pixels wide each, on a window of 300 x 200 at (100, 100).
    template <class T = TRoutedItem> T* Item(const UnicodeString& AName, TVOZLayoutCustomItem* AParent = nullptr)
    {
        // Left-aligned items line up in the order of the calls: the first covers window X 0 to 99,
        // the second 100 to 199.
        T* Result = AddItem<T>(AParent ? AParent : Skin->Layout(), TVOZLayoutAlignment::laLeft, {100, 0}, AName);
        // Keeps the item at its 100 pixels, on which the tests' fixed coordinates depend.
        Result->SetAllowResizeByWidth(false);
        return Result;
    }
    void ShowSkin(const TRect& ABounds = Bounds(100, 100, 300, 200))
    {
        Skin->SetBoundsRect(ABounds);
        Skin->SetVisible(true);
        PumpMessages();
        // Brings the items' bounds up to date, since the tests aim at them by coordinates right
        // after this.
        Skin->UpdateLayoutBounds();
    }
    // Screen point of a window point.
    static TPoint At(Integer X, Integer Y) { return {100 + X, 100 + Y}; }
    // Far enough in time from the last press to be no double click.
    void Drag(TPoint AFrom, TPoint ATo)
    {
        Wait(1000);
        Null->MouseMove(AFrom);
        Null->MouseDown(TMouseButton::mbLeft, AFrom);
        // A stop halfway, so a drag is made of two moves: from (110, 110) to (150, 140) it passes
        // (130, 125). The button stays down at the end, and the caller sends the release or
        // cancels first.
        Null->MouseMove({AFrom.X + (ATo.X - AFrom.X) / 2, AFrom.Y + (ATo.Y - AFrom.Y) / 2});
        Null->MouseMove(ATo);
        PumpMessages();
    }

    std::unique_ptr<TRoutedForm> Skin;
};

} // namespace

TEST_F(SkinFormRouting, PressesFollowTheMouseHitMode)
{
    TRoutedItem* Outer = Item(u"Outer");
    Outer->PressKind = voPressUse;
    // Fills Outer completely, so the press at (10, 10) lies on both and Outer comes in only as the
    // parent.
    TRoutedItem* Inner = AddItem<TRoutedItem>(Outer, TVOZLayoutAlignment::laClient, {}, u"Inner");
    ShowSkin();
    struct TCase
    {
        Integer InnerKind;
        Integer OuterKind;
        bool Drags;
        std::vector<std::string> Expected;
        // The window's top left corner after the release; a drag by (40, 30) takes it from (100,
        // 100) to (140, 130).
        TPoint WindowAt;
    };
    const TCase Cases[] = {
        // The item uses the press.
        {voPressUse, voPressUse, false, {"Inner down 10,10", "Inner up"}, {100, 100}},
        // A press that moves the window but does not drag: the item gets a click.
        {voPressMovesWindow, voPressUse, false, {"Inner down 10,10", "Inner up"}, {100, 100}},
        // Dragged: the window moves, the item hears nothing.
        {voPressMovesWindow, voPressUse, true, {}, {140, 130}},
        // A parent that drags by itself takes the drag (the pointer came onto the inner item first).
        {voPressMovesWindow,
         voPressDragsItself,
         true,
         {"Inner move", "Outer down 10,10", "Outer move", "Outer move", "Outer up"},
         {100, 100}},
    };
    for (const TCase& C : Cases) {
        // Far enough from the last press to be no double click.
        Wait(2000);
        // The case before may have moved the window, and At counts from (100, 100).
        Skin->SetBounds(100, 100, 300, 200);
        Inner->PressKind = C.InnerKind;
        Outer->PressKind = C.OuterKind;
        Outer->Buttons = voMouseButton(TMouseButton::mbLeft);
        Events.clear();
        if (C.Drags) {
            Drag(At(10, 10), At(50, 40));
        } else {
            Null->MouseMove(At(10, 10));
            Null->MouseDown(TMouseButton::mbLeft, At(10, 10));
        }
        Null->MouseUp(TMouseButton::mbLeft, C.Drags ? At(50, 40) : At(10, 10));
        PumpMessages();
        // Whether an item is entered, left or focused depends on where the case before ended, so
        // these lines are not compared.
        std::erase_if(Events, [](const std::string& E) {
            return E.ends_with("enter") || E.ends_with("leave") || E.ends_with("focus");
        });
        // Moves count only where the parent drags by itself; there they show that the drag's steps
        // reach Outer and not Inner.
        if (!C.Drags || C.OuterKind != voPressDragsItself)
            std::erase_if(Events, [](const std::string& E) { return E.ends_with("move"); });
        EXPECT_EQ(Events, C.Expected) << C.InnerKind << "/" << C.OuterKind << "/" << C.Drags;
        EXPECT_EQ(Skin->BoundsRect().TopLeft(), C.WindowAt) << C.InnerKind << "/" << C.OuterKind;
        // No drag may be left over once the button is up, whichever item had the press.
        EXPECT_EQ(Skin->Dragger(), nullptr);
    }
}

TEST_F(SkinFormRouting, HoverEntersAndLeavesUpToTheCommonParent)
{
    TRoutedItem* Group = Item(u"Group");
    // Wide enough for A and B side by side, so X 10 is in A, 110 in B and 250 outside the group.
    Group->SizeMinimal()->SetValue({200, 0});
    TRoutedItem* A = Item(u"A", Group);
    Item(u"B", Group);
    ShowSkin();
    (void)A;
    Null->MouseMove(At(10, 50));
    PumpMessages();
    // From A to B the pointer stays inside Group, so Group hears nothing. It leaves only with the
    // next move, after B has.
    Null->MouseMove(At(110, 50));
    PumpMessages();
    Null->MouseMove(At(250, 50));
    PumpMessages();
    std::erase_if(Events, [](const std::string& E) { return E.ends_with("move"); });
    EXPECT_EQ(Events, (std::vector<std::string>{"A enter", "Group enter", "A leave", "B enter", "B leave", "Group leave"}));
}

TEST_F(SkinFormRouting, RestoringTheStateKeepsValidItemsAndLetsGoOfTheRest)
{
    TRoutedItem* A = Item(u"A");
    TRoutedItem* B = Item(u"B");
    TRoutedItem* C = Item(u"C");
    ShowSkin();
    TVOZGlobalStateController* State = VOZGlobalState();
    // Hover and capture go to different items, so a mix-up of the two would show.
    State->SetHoveredItem(B);
    State->SetCapturedItem(A);
    // The test has not set the focus: it came to A, the first item, when the window was shown.
    ASSERT_EQ(State->FocusedItem(), A);
    State->RestoreAll();
    EXPECT_EQ(State->FocusedItem(), A);
    EXPECT_EQ(State->CapturedItem(), A);
    EXPECT_EQ(State->HoveredItem(), B);
    EXPECT_EQ(GetCapture(), Skin->Handle());

    // Disabled, the captured and focused item is let go and told; the hover is entered again.
    A->SetEnabled(false);
    // Cleared after the item is disabled, so the list holds only what RestoreAll itself tells the
    // items.
    Events.clear();
    State->RestoreAll();
    EXPECT_EQ(State->FocusedItem(), nullptr);
    EXPECT_EQ(State->CapturedItem(), nullptr);
    EXPECT_NE(GetCapture(), Skin->Handle());
    EXPECT_EQ(State->HoveredItem(), B);
    EXPECT_EQ(Events, (std::vector<std::string>{"A focus", "B enter"}));

    // A focused item that was hidden loses the focus.
    State->SetFocusedItem(C);
    C->SetVisible(false);
    State->RestoreAll();
    EXPECT_EQ(State->FocusedItem(), nullptr);
}

TEST_F(SkinFormRouting, FocusAndCaptureOutliveANewWindowHandle)
{
    TRoutedItem* A = Item(u"A");
    // A plain layout item without the logging handlers: it can hold the capture and adds nothing
    // to Events.
    TVOZLayoutItem* Slider = Item<TVOZLayoutItem>(u"Slider");
    ShowSkin();
    TVOZGlobalStateController* State = VOZGlobalState();
    State->SetFocusedItem(A);
    ASSERT_TRUE(Skin->Focused());
    // Kept to prove that the handle really changed; with the same handle the checks below would
    // show nothing.
    HWND Old = Skin->Handle();
    Skin->RecreateWnd();
    PumpMessages();
    ASSERT_NE(Skin->Handle(), Old);
    EXPECT_EQ(State->FocusedItem(), A);
    EXPECT_TRUE(Skin->Focused());

    // The new handle takes the capture and the pointer grab back.
    State->SetCapturedItem(Slider);
    ASSERT_EQ(GetCapture(), Skin->Handle());
    Old = Skin->Handle();
    Skin->RecreateWnd();
    // No messages are pumped after this second recreation: the capture has to be back as soon as
    // RecreateWnd returns.
    ASSERT_NE(Skin->Handle(), Old);
    EXPECT_EQ(State->CapturedItem(), Slider);
    EXPECT_EQ(State->CaptureForm(), Skin.get());
    EXPECT_EQ(GetCapture(), Skin->Handle());
    // The backend's own pointer grab is checked as well, because GetCapture alone does not show
    // it.
    EXPECT_NE(Null->Grab(), TNativeWindow(0));
}

TEST_F(SkinFormRouting, AnAppliedSkinLetsGoOfTheItemsItDisabled)
{
    TRoutedItem* A = Item(u"A");
    TVOZLayoutItem* Slider = Item<TVOZLayoutItem>(u"Slider");
    ShowSkin();
    // Never shown; it only serves as a second window that sends the same notification.
    const std::unique_ptr<TRoutedForm> Other(TRoutedForm::Create());
    TVOZGlobalStateController* State = VOZGlobalState();
    State->SetFocusedItem(A);
    State->SetCapturedItem(Slider);
    // The new skin disabled the captured item.
    Slider->SetEnabled(false);
    Events.clear();
    // The captured item belongs to Skin, so a notification from another window must leave it
    // alone, even though the item is already disabled.
    Other->Perform(VOZ_NOTIFY, VOZN_SKINAPPLIED, 0);
    EXPECT_EQ(State->CapturedItem(), Slider) << "another window's notification";
    Skin->Perform(VOZ_NOTIFY, VOZN_SKINAPPLIED, 0);
    EXPECT_EQ(State->CapturedItem(), nullptr);
    EXPECT_NE(GetCapture(), Skin->Handle());
    EXPECT_EQ(State->FocusedItem(), A);
    EXPECT_TRUE(Skin->Focused());
    // A is still enabled: it keeps the focus and is told once more. The slider has no handler that
    // could log its loss.
    EXPECT_EQ(Events, (std::vector<std::string>{"A focus"}));
}

TEST_F(SkinFormRouting, TheWheelGoesInStepsOf120)
{
    Item(u"A");
    Item(u"B");
    ShowSkin();
    // Moves the pointer first, so the item under it is the hovered one when the wheel turns.
    const auto Wheel = [this](Integer AX, Integer ADelta) {
        Null->MouseMove(At(AX, 50));
        Null->Wheel(At(AX, 50), ADelta);
        PumpMessages();
    };
    struct TCase
    {
        std::vector<std::pair<Integer, Integer>> Moves;
        std::vector<std::string> Expected;
    };
    // Three turns of 40 make 120 and one step; -240 makes two steps down. In the last case the 80
    // collected over A is dropped, and B counts 80 + 40 = 120 for one step.
    const TCase Cases[] = {
        {{{10, 40}, {10, 40}, {10, 40}}, {"A wheel up"}},
        {{{10, -240}}, {"A wheel down", "A wheel down"}},
        // A new item drops what was pending.
        {{{10, 80}, {110, 80}, {110, 40}}, {"B wheel up"}},
    };
    for (const TCase& C : Cases) {
        Events.clear();
        for (const auto& [X, Delta] : C.Moves) Wheel(X, Delta);
        // Keeps only the wheel lines, since the pointer moves log moves and hovers too.
        std::erase_if(Events, [](const std::string& E) { return !(E.find("wheel") != std::string::npos); });
        EXPECT_EQ(Events, C.Expected);
        // X 200 is past both items and the delta is 0, so each case starts with the pointer away
        // from A and B.
        Wheel(200, 0);
    }
}

TEST_F(SkinFormRouting, EscapeCancelsADragAndIsConsumed)
{
    TRoutedItem* A = Item(u"A");
    A->PressKind = voPressMovesWindow;
    ShowSkin();
    VOZGlobalState()->SetFocusedItem(A);
    ASSERT_EQ(VOZGlobalState()->FocusedItem(), A);
    // Drag leaves the button down, so the window is still being moved when Escape comes.
    Drag(At(10, 10), At(60, 10));
    ASSERT_NE(Skin->Dragger(), nullptr);
    Events.clear();
    Press(VK_ESCAPE);
    EXPECT_EQ(Skin->Dragger(), nullptr);
    // A has the focus and would log the key, so an empty result shows that the drag used it up.
    EXPECT_TRUE(std::none_of(Events.begin(), Events.end(), [](const std::string& E) { return (E.find("key") != std::string::npos); }));
    // Escape ended the drag but not the press; the button is released before the keyboard checks.
    Null->MouseUp(TMouseButton::mbLeft, At(60, 10));
    PumpMessages();

    // Without a drag the key reaches the focused item; Tab wraps over the focusable items.
    Item(u"B");
    Press('X');
    // 'X' has the key code 88, and KeyDown logs codes as numbers.
    EXPECT_TRUE(std::any_of(Events.begin(), Events.end(), [](const std::string& E) { return E == "A key 88"; }));
    Press(VK_TAB);
    EXPECT_EQ(NameOf(VOZGlobalState()->FocusedItem()), "B");
    // There are two focusable items: Tab goes from A to B and round to A again, and Shift+Tab from
    // A goes backwards round to B.
    Press(VK_TAB);
    EXPECT_EQ(NameOf(VOZGlobalState()->FocusedItem()), "A");
    Press(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(NameOf(VOZGlobalState()->FocusedItem()), "B");
}

TEST_F(SkinFormRouting, RightClicksOpenTheItemMenuTheWindowMenuOrNothing)
{
    TVOZLayoutCustomItem* Special = Item<TRightClickItem>(u"Special");
    TRoutedItem* Own = Item(u"Own");
    Own->OwnMenu = true;
    TRoutedItem* Plain = Item(u"Plain");
    ShowSkin();
    const auto RightClick = [this](TVOZLayoutCustomItem* AItem) {
        // Aims 10 pixels inside the item, at window X 10, 110 or 210; At adds the window's origin.
        const TPoint P = At(AItem->GetBounds().Left + 10, 50);
        Wait(1000);
        Null->MouseMove(P);
        Null->Click(TMouseButton::mbRight, P);
        PumpMessages();
    };
    RightClick(Special);
    // No menu of either sort: the item handles right clicks by itself, so the window's menu must
    // stay away.
    EXPECT_EQ(Skin->WindowMenus, 0);
    Events.clear();
    RightClick(Own);
    EXPECT_EQ(Skin->WindowMenus, 0);
    EXPECT_TRUE(std::any_of(Events.begin(), Events.end(), [](const std::string& E) { return E == "Own menu"; }));
    RightClick(Plain);
    // The two clicks before left the count at 0, so this 1 comes from Plain, whose OwnMenu is
    // false.
    EXPECT_EQ(Skin->WindowMenus, 1);
}

TEST_F(SkinFormRouting, TheSizingFrameAndItsCursors)
{
    ShowSkin();
    struct TCase
    {
        TPoint P;
        Integer Code;
    };
    // Points 2 or 3 pixels inside the edges of a 300 x 200 window, so 297 and 197 are the far
    // sides. Where two edges meet, the corner code wins over both.
    const TCase Cases[] = {{{2, 100}, vohtLeft},     {{297, 100}, vohtRight}, {{150, 2}, vohtTop},
                           {{150, 197}, vohtBottom}, {{2, 2}, vohtTopLeft},   {{297, 2}, vohtTopRight},
                           {{2, 197}, vohtBottomLeft}, {{297, 197}, vohtBottomRight}, {{150, 100}, vohtNone}};
    for (const TCase& C : Cases) EXPECT_EQ(Skin->HitTestSizing(C.P), C.Code) << C.P.X << "," << C.P.Y;
    EXPECT_EQ(Skin->GetCursor({2, 100}), crSizeWE);
    EXPECT_EQ(Skin->GetCursor({2, 2}), crSizeNWSE);
    EXPECT_EQ(Skin->GetCursor({297, 2}), crSizeNESW);

    // Width 0 turns the sizing frame off: the same points, corners included, now hit nothing.
    Skin->SetSizingHitTestAreaWidth(0);
    for (const TCase& C : Cases) EXPECT_EQ(Skin->HitTestSizing(C.P), vohtNone);

    // A left bar sizes only on its right edge.
    Skin->SetSizingHitTestAreaWidth(5);
    Skin->SetToolbarMode({-1, 0, TVOZMonitorRef::EdgeLeft}, TVOZFormToolBar::StateFloating);
    // Read after the switch to toolbar mode, because standing at an edge can change the window's
    // size.
    const Integer W = Skin->Width(), H = Skin->Height();
    EXPECT_EQ(Skin->HitTestSizing({W - 2, H / 2}), vohtRight);
    EXPECT_EQ(Skin->HitTestSizing({2, H / 2}), vohtNone);
    EXPECT_EQ(Skin->HitTestSizing({W / 2, 2}), vohtNone);
}

// Each step handled before the next: after the first the window stands where the pointer left it, so
// the second gives the same client point from a new screen point.
TEST_F(SkinFormRouting, EqualPointerStepsDragTheWindowAllTheWay)
{
    TRoutedItem* Grip = Item(u"Grip");
    Grip->PressKind = voPressMovesWindow;
    ShowSkin();
    // The press waits for the first step to tell a drag from a click.
    Wait(1000);
    Null->MouseMove(At(10, 10));
    Null->MouseDown(TMouseButton::mbLeft, At(10, 10));
    // This step turns the press into a drag and is pumped by itself, so the window has moved
    // before the next one.
    Null->MouseMove(At(30, 25));
    PumpMessages();
    // At still counts from (100, 100), so these are fixed screen points and do not shift with the
    // window.
    for (const TPoint To : {At(50, 40), At(70, 55)}) {
        Null->MouseMove(To);
        PumpMessages();
    }
    Null->MouseUp(TMouseButton::mbLeft, At(70, 55));
    PumpMessages();
    // Three steps of (20, 15) make (60, 45), so the corner goes from (100, 100) to (160, 145).
    EXPECT_EQ(Skin->BoundsRect().TopLeft(), (TPoint{160, 145}));
}

TEST_F(SkinFormRouting, AMaximizedWindowDraggedAtAQuarterKeepsTheQuarter)
{
    // The normal width of 400 is what the window must return to, and a quarter of it is 100.
    ShowSkin(Bounds(100, 100, 400, 200));
    Skin->Maximize();
    PumpMessages();
    ASSERT_EQ(Skin->WindowState(), TWindowState::wsMaximized);
    const TPoint Grab{Skin->Width() / 4, 20};
    const TPoint Screen = Skin->TControl::ClientToScreen(Grab);
    // Straight down, so the pointer's X is the same before and after and can be compared with the
    // restored window's left edge.
    Drag(Screen, Screen + TPoint{0, 200});
    Null->MouseUp(TMouseButton::mbLeft, Screen + TPoint{0, 200});
    PumpMessages();
    EXPECT_EQ(Skin->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(Skin->Width(), 400);
    // The cursor at a quarter of the normal width.
    EXPECT_NEAR(Screen.X - Skin->Left(), 100, 1);
}

TEST_F(SkinFormRouting, ResizingSnapsWithinSevenPixelsAndHoldsTheMinimum)
{
    std::unique_ptr<TTestSkinForm> Other(TTestSkinForm::Create());
    Other->SetBoundsRect(Bounds(500, 100, 200, 200));
    Other->SetVisible(true);
    ShowSkin();
    // An edge moved by 95 would be at 495, 5 from the other window, and snaps to 500. Moved by 93
    // it is at 493, exactly 7 away, and stays. Moved by -280 it would leave a width of 20, so the
    // minimum of 100 holds it at 100 + 100 = 200.
    struct TCase
    {
        Integer Move;
        Integer Right;
    };
    // The right edge starts at 400; the other window's content starts at 500.
    const TCase Cases[] = {{95, 500}, {93, 493}, {-280, 400 - 200}};
    for (const TCase& C : Cases) {
        Skin->SetBounds(100, 100, 300, 200);
        Skin->Constraints()->SetMinWidth(100);
        // Grabbed 3 pixels inside the right edge. The edge moves by as much as the pointer does,
        // so this offset does not enter the expected values.
        const TPoint From = At(297, 100);
            Drag(From, From + TPoint{C.Move, 0});
        ASSERT_NE(Skin->Dragger(), nullptr);
        // Nothing changes before the release.
        EXPECT_EQ(Skin->BoundsRect().Right, 400);
        Null->MouseUp(TMouseButton::mbLeft, From + TPoint{C.Move, 0});
        PumpMessages();
        EXPECT_EQ(Skin->BoundsRect().Right, C.Right) << C.Move;
    }

    // A cancelled resize changes nothing.
    Skin->SetBounds(100, 100, 300, 200);
    Drag(At(297, 100), At(350, 100));
    // Cancelled with the button still down; the release that follows must not apply the new size
    // after all.
    Press(VK_ESCAPE);
    Null->MouseUp(TMouseButton::mbLeft, At(350, 100));
    PumpMessages();
    EXPECT_EQ(Skin->BoundsRect(), Bounds(100, 100, 300, 200));
}

TEST_F(SkinFormRouting, TheWindowMenuOfAToolbarAMaximizableWindowAndAPinnedOne)
{
    // One string holds all four edge captions, separated by bars, in the order in which the menu
    // lists them.
    LangFile()->WriteString(u"Actions", u"Form.DockToEdges", u"Left|Right|Top|Bottom");
    LangFile()->WriteString(u"MSG", u"43", u"Automatic");
    // Each caption is the action's own name, so the lists below show directly which actions a menu
    // offers.
    for (const UnicodeString Name : {u"DockTo", u"Float", u"AutoHide", u"Fixed", u"DoMaximize", u"Undock",
                                     u"StayOnTop", u"LockPlacement", u"Scaling"})
        LangFile()->WriteString(u"Actions", u"Form." + Name, Name);
    ShowSkin();
    // A star marks a checked item and a separator reads "-", so a single list compares captions,
    // order and check marks.
    const auto Captions = [](TMenuItem* AItems) {
        std::vector<std::string> Result;
        for (Integer I = 0; I < AItems->Count(); ++I) {
            const UnicodeString& C = AItems->Items(I)->Caption();
            Result.emplace_back(std::string(C.begin(), C.end()) + (AItems->Items(I)->Checked() ? "*" : ""));
        }
        return Result;
    };

    TVOZToolbarPopup* Menu = ShowWindowMenu(Skin.get());
    // Undock is checked because the window is already free; as a toolbar further down it shows the
    // same item unchecked.
    EXPECT_EQ(Captions(Menu->Items()), (std::vector<std::string>{"DockTo", "DoMaximize", "Undock*", "-",
                                                                  "StayOnTop", "LockPlacement", "Scaling"}));
    TMenuItem* Scaling = Menu->Items()->Items(Menu->Items()->Count() - 1);
    EXPECT_EQ(Scaling->Tag(), 14);
    std::vector<NativeInt> Tags;
    for (Integer I = 0; I < Scaling->Count(); ++I) Tags.push_back(Scaling->Items(I)->Tag());
    // The tags are DPI values: 96 is 100%, so 48 is 50% and 144 is 150%. The automatic entry
    // carries 0, the value that SetCustomDpi takes to drop a fixed scaling.
    EXPECT_EQ(Tags, (std::vector<NativeInt>{48, 72, 96, 144, 192, 0}));
    EXPECT_EQ(Captions(Scaling), (std::vector<std::string>{"50%", "75%", "100%", "150%", "200%", "Automatic*"}));
    Skin->SetCustomDpi(144);
    Menu = ShowWindowMenu(Skin.get());
    // Entry 3, counted from 0, is the one for 144 DPI.
    EXPECT_TRUE(Menu->Items()->Items(Menu->Items()->Count() - 1)->Items(3)->Checked());
    Skin->SetCustomDpi(0);

    // A toolbar: the edges with its own checked, the states, no maximize.
    Skin->SetToolbarMode({-1, 0, TVOZMonitorRef::EdgeLeft}, TVOZFormToolBar::StateFloating);
    Menu = ShowWindowMenu(Skin.get());
    EXPECT_EQ(Captions(Menu->Items()).front(), "DockTo");
    EXPECT_EQ(Captions(Menu->Items()->Items(0)),
              (std::vector<std::string>{"Left*", "Right", "Top", "Bottom", "-", "Float*", "AutoHide", "Fixed"}));
    // The separator counts as an entry too: four edges at 0 to 3, the separator at 4, Float at 5.
    EXPECT_EQ(Menu->Items()->Items(0)->Items(5)->Tag(), 12);
    EXPECT_EQ(Captions(Menu->Items())[1], "Undock");
    // Entry 1 is Right; the click has to change the toolbar's edge and not just the check mark.
    Menu->Items()->Items(0)->Items(1)->Click();
    EXPECT_EQ(Skin->ToolBar()->Monitor().Edge, TVOZMonitorRef::EdgeRight);
    // Leaves toolbar mode, so the menu of the pinned window below is not that of a toolbar.
    Skin->RestoreNormal({100, 100}, nullptr);

    // Pinned to a master: no edges and no maximize.
    std::unique_ptr<TTestSkinForm> Master(TTestSkinForm::Create());
    Master->SetBoundsRect(Bounds(500, 100, 200, 200));
    Master->SetVisible(true);
    Skin->SetMasterForm(Master.get());
    Skin->MasterFormPin()->SetPinned(true);
    Menu = ShowWindowMenu(Skin.get());
    EXPECT_EQ(Captions(Menu->Items()), (std::vector<std::string>{"-", "StayOnTop", "LockPlacement", "Scaling"}));
    // Master is a local and is destroyed at the end of this test, before TearDown frees Skin, so
    // the link is undone first.
    Skin->SetMasterForm(nullptr);
}

TEST_F(SkinFormRouting, HintsComeFromKindTwoThenKindThreeThenTheHoveredItem)
{
    TRoutedItem* A = Item(u"A");
    ShowSkin();
    THintInfo Info;
    Info.CursorPos = {10, 50};
    // Text and data are cleared before each question, so an answer left from the one before cannot
    // pass for a new one. The result is 0 when there is a hint to show and something else when
    // there is none.
    const auto Ask = [&] {
        Info.HintStr.clear();
        Info.HintData = nullptr;
        return Skin->Perform(CM_HINTSHOW, 0, LPARAM(&Info));
    };
    A->HintKinds = {vohkHint};
    A->HintText = u"two";
    EXPECT_EQ(Ask(), 0);
    EXPECT_EQ(Info.HintStr, u"two");
    EXPECT_EQ(Info.HintWindowClass, ClassOf<TVOZHintWindow>());
    // The item now answers only the outer kind, so the text can come only from the second
    // question.
    A->HintKinds = {vohkHintOuter};
    A->HintText = u"three";
    EXPECT_EQ(Ask(), 0);
    EXPECT_EQ(Info.HintStr, u"three");
    A->HintKinds = {};
    EXPECT_NE(Ask(), 0);
    EXPECT_EQ(Info.HintData, nullptr);
}

namespace {

class TGestureItem : public TImplements<TVOZLayoutItem, IVOZHandlerGestures>
{
    RTL_CLASS_INLINE(TGestureItem, TVOZLayoutItem)
public:
    TGestureItem() = default;

    void Gesture(const TGestureEventInfo& AInfo, bool& AHandled) override
    {
        // Stores a copy, so the steps can be checked after the messages that brought them are
        // gone.
        Seen.push_back(AInfo);
        AHandled = true;
    }
    void GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions) override
    {
        AGestures = {};
        AOptions = {};
        // Leaves both sets empty: the item then takes no gestures, and the search may go on to its
        // parent.
        if (!Takes) return;
        AGestures = {TInteractiveGesture::igPan};
        AOptions = {TInteractiveGestureOption::igoPanSingleFingerHorizontal};
    }

    bool Takes = true;
    std::vector<TGestureEventInfo> Seen;
};

} // namespace

TEST_F(SkinFormRouting, GesturesGoToTheItemTheNotificationFound)
{
    auto* Pan = AddItem<TGestureItem>(Skin->Layout(), TVOZLayoutAlignment::laLeft, {100, 0}, u"Pan");
    Pan->SetAllowResizeByWidth(false);
    auto* Inner = AddItem<TGestureItem>(Pan, TVOZLayoutAlignment::laClient, {}, u"Inner");
    // Inner covers Pan but takes no gestures, so the touch has to go up to Pan.
    Inner->Takes = false;
    ShowSkin();
    TPoint Screen = At(20, 30);
    // The notification carries a screen point, while the gesture steps below carry window points.
    Skin->Perform(WM_GESTURENOTIFY, 0, LPARAM(&Screen));
    EXPECT_EQ(VOZGlobalState()->GestureItem(), Pan);
    TGestureEventInfo Step{igiPan, gfBegin, {20, 30}};
    Skin->Perform(WM_GESTURE, 0, LPARAM(&Step));
    // The end still goes to Pan, which makes two steps seen, and only then is the gesture item let
    // go.
    TGestureEventInfo End{igiEnd, gfEnd, {25, 30}};
    Skin->Perform(WM_GESTURE, 0, LPARAM(&End));
    ASSERT_EQ(Pan->Seen.size(), 2u);
    EXPECT_EQ(Pan->Seen[0].GestureID, igiPan);
    EXPECT_EQ(Pan->Seen[0].Location, (TPoint{20, 30}));
    EXPECT_TRUE(Inner->Seen.empty());
    EXPECT_EQ(VOZGlobalState()->GestureItem(), nullptr);
}

TEST_F(SkinFormRouting, AFingerPansTheGestureItemUnderIt)
{
    auto* Pan = Item<TGestureItem>(u"Pan");
    // Stands to the right of Pan, at window X 100 to 199, and takes no gestures.
    auto* Still = Item<TGestureItem>(u"Still");
    Still->Takes = false;
    ShowSkin();
    Null->TouchDown(1, At(20, 30));
    PumpMessages();
    EXPECT_EQ(VOZGlobalState()->GestureItem(), Pan);
    EXPECT_EQ(GetGestureConfig(Skin->Handle()), GC_PAN | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY)
        << "the window asks for what the item takes";
    // Three moves, to X 40, 60 and 80, with time passing between them so that each one arrives as
    // a step of its own.
    for (Integer X = 40; X <= 80; X += 20) {
        Wait(100);
        Null->TouchMove(1, At(X, 30));
        PumpMessages();
    }
    Null->TouchUp(1, At(80, 30));
    PumpMessages();
    // Begin, the first pan, at least one more pan, and the end. The exact number of pans is left
    // open.
    ASSERT_GE(Pan->Seen.size(), 4u);
    EXPECT_EQ(Pan->Seen.front().GestureID, igiBegin);
    EXPECT_EQ(Pan->Seen[1].GestureID, igiPan);
    EXPECT_EQ(Pan->Seen[1].Flags, gfBegin);
    // The first pan reports where the finger came down, not the point to which it had moved by
    // then.
    EXPECT_EQ(Pan->Seen[1].Location, (TPoint{20, 30})) << "window pixels";
    EXPECT_EQ(Pan->Seen[Pan->Seen.size() - 2].Location, (TPoint{80, 30}));
    EXPECT_EQ(Pan->Seen.back().GestureID, igiEnd);
    EXPECT_EQ(VOZGlobalState()->GestureItem(), nullptr);

    // A touch there would be the mouse (a press that may drag the window): only its question is asked.
    TPoint Screen = At(120, 30);
    // Sent by hand in place of a real touch. The settings that the window took over for Pan have
    // to be gone after it.
    Skin->Perform(WM_GESTURENOTIFY, 0, LPARAM(&Screen));
    EXPECT_EQ(VOZGlobalState()->GestureItem(), nullptr);
    EXPECT_EQ(GetGestureConfig(Skin->Handle()), 0u) << "no item takes gestures there";
    EXPECT_TRUE(Still->Seen.empty());
}

TEST_F(SkinFormRouting, AHintThatFollowsTheCursorMovesWithItAndAnotherStays)
{
    TRoutedItem* A = Item(u"A");
    A->HintKinds = {vohkHint};
    ShowSkin();
    const auto HintBounds = [] {
        THintWindow* W = Application()->HintWindow();
        // Without a visible hint window the rectangle is empty, which the callers check before
        // they compare positions.
        return W && W->HandleAllocated() && IsWindowVisible(W->Handle()) ? W->BoundsRect() : TRect();
    };
    for (const bool Follows : {true, false}) {
        A->HintFollows = Follows;
        Application()->CancelHint();
        // The window cancels the hint on the first move over it; the second one starts it again.
        Null->MouseMove(At(20, 50));
        Null->MouseMove(At(21, 50));
        PumpMessages();
        // Moves the virtual clock 10 ms past the hint pause, so the hint is due without any real
        // waiting.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + Application()->HintPause() + 10);
        PumpMessages();
        const TRect Shown = HintBounds();
        ASSERT_FALSE(Shown.IsEmpty()) << Follows;
        if (Follows) {
            const TRect Screen = Bounds(100, 100, 300, 200);
            WritePng("skinform-followinghint", Null->Compose(Screen), Screen.Width(), Screen.Height());
        }
        // Less than the distance that cancels a hint.
        Null->MouseMove(At(24, 52));
        PumpMessages();
        const TRect Now = HintBounds();
        ASSERT_FALSE(Now.IsEmpty()) << Follows;
        // The pointer went from (21, 50) to (24, 52), so a following hint moves by (3, 2) and the
        // other by nothing.
        EXPECT_EQ(Now.TopLeft() - Shown.TopLeft(), Follows ? TPoint(3, 2) : TPoint(0, 0)) << Follows;
    }
    Application()->CancelHint();
}

namespace {

// Takes every drop; its drops are counted.
class TDropItem : public TImplements<TVOZLayoutItem, IVOZDropTarget>
{
    RTL_CLASS_INLINE(TDropItem, TVOZLayoutItem)
public:
    TDropItem() = default;

    TPoint ClientToScreen(const TPoint& APoint) override { return TVOZLayoutItem::ClientToScreen(APoint); }
    TPoint ScreenToClient(const TPoint& APoint) override { return TVOZLayoutItem::ScreenToClient(APoint); }
    void DragDrop(TZOLDropTarget*, const TPoint&) override { ++Drops; }
    void DragEnter(TZOLDropTarget*) override {}
    void DragLeave(TZOLDropTarget*) override {}
    void DragOver(TZOLDropTarget*, TShiftState, const TPoint&, TZOLDropAction&, bool& AAccept) override
    {
        // Without this the item would refuse the drag, and DragDrop would not be called.
        AAccept = true;
    }

    Integer Drops = 0;
};

} // namespace

TEST_F(SkinFormRouting, ADragRestingNearTheDropItemsEdgeScrollsIt)
{
    // A strip of 60 pixels at the top, the drop item below it, 100 pixels high.
    auto* Strip = AddItem<TVOZLayoutItem>(Skin->Layout(), TVOZLayoutAlignment::laTop, {0, 60}, u"Strip");
    auto* Target = AddItem<TDropItem>(Skin->Layout(), TVOZLayoutAlignment::laTop, {0, 100}, u"Target");
    // Fixed heights keep the strip at Y 0 to 59 and the target at 60 to 159. So 68 and 152 are 8
    // pixels from the target's edges, and 110 is its middle.
    Strip->SetAllowResizeByHeight(false);
    Target->SetAllowResizeByHeight(false);
    ShowSkin();
    struct TCase
    {
        Integer Y;
        std::vector<WPARAM> Scrolls;
    };
    // 8 pixels inside the item's top and bottom edges, far from the window's; and its middle.
    for (const TCase& C : {TCase{68, {SB_LINEUP}}, TCase{152, {SB_LINEDOWN}}, TCase{110, {}}}) {
        Skin->Scrolls.clear();
        // The same point twice with a second between: the pointer has to rest there before it
        // scrolls, and one line is expected for each case near an edge.
        for (Integer Step = 0; Step < 2; ++Step) {
            Null->OtherProgramDragTo(At(50, C.Y), DROPEFFECT_COPY, {{"text/plain", "x"}});
            PumpMessages();
            Wait(1000);
        }
        // Checked while the drag is still over the item, since the drop clears it.
        EXPECT_EQ(Skin->DropItem(), Target) << C.Y;
        Null->OtherProgramDrop();
        PumpMessages();
        EXPECT_EQ(Skin->Scrolls, C.Scrolls) << C.Y;
    }
    // Counted over all three cases: scrolling does not keep a drop from reaching the item.
    EXPECT_EQ(Target->Drops, 3);
    EXPECT_EQ(Skin->DropItem(), nullptr);
}

TEST_F(SkinFormRouting, ADockedWindowDraggedOutFloatsAtItsOutlineSizedForTheMonitor)
{
    // The second monitor at 144 DPI.
    Null->SetMonitors({{FirstMonitor, Rect(0, 0, 1920, 1040), true, 96}, {SecondMonitor, SecondMonitor, false, 144}});
    struct TCase
    {
        TPoint Drop;
        TSize Size;
        Integer Dpi;
    };
    for (const TCase& C : {TCase{{900, 600}, {300, 300}, 96}, TCase{{2400, 500}, {450, 450}, 144}}) {
        // Each case on an engine of its own.
        VOZManager()->SceneClass = ClassOf<TRoutedForm>();
        // The cast holds because the scene class was set to TRoutedForm just before.
        auto* Host = static_cast<TRoutedForm*>(VOZManager()->CreateScene(u"Main"));
        auto* Panel = static_cast<TRoutedForm*>(VOZManager()->CreateScene(u"Panel"));
        Host->SetBoundsRect(Bounds(100, 100, 400, 300));
        Panel->SetBoundsRect(Bounds(700, 100, 300, 200));
        auto* Strip = AddItem<TVOZLayoutItem>(Host->Layout(), TVOZLayoutAlignment::laLeft, {100, 0}, u"Strip");
        Strip->SetAllowResizeByWidth(false);
        auto* Site = TVOZLayoutDockSite::Create();
        Site->SetName(u"PanelSite");
        Site->SetAlignment(TVOZLayoutAlignment::laClient);
        Site->SetParent(Host->Layout());
        // The site is told which window it may take before Dock asks for it.
        Site->AllowedForms()->Add(Panel);
        Host->SetVisible(true);
        Panel->SetVisible(true);
        PumpMessages();
        Host->UpdateLayoutBounds();
        Panel->Dock(Site);
        PumpMessages();
        ASSERT_TRUE(Panel->Docked());
        const TSize Docked = Panel->BoundsRect().Size();
        // Grabbed 20 pixels into the docked window.
        const TPoint Grab = Host->TControl::ClientToScreen(Panel->BoundsRect().TopLeft() + TPoint{20, 20});
        Drag(Grab, C.Drop);
        // The drag belongs to Host: a docked window has no frame of its own to be moved by.
        ASSERT_NE(Host->Dragger(), nullptr);
        if (C.Dpi == 144) {
            // The outline under the cursor.
            const TRect Around = Bounds(C.Drop.X - 40, C.Drop.Y - 40, 520, 520);
            WritePng("skinform-docked-drag-outline", Null->Compose(Around), Around.Width(), Around.Height());
        }
        Null->MouseUp(TMouseButton::mbLeft, C.Drop);
        PumpMessages();
        EXPECT_FALSE(Panel->Docked()) << C.Drop.X;
        EXPECT_EQ(Site->GetDockedForm(), nullptr);
        // The window lands so that the pointer is again 20 pixels inside it, as it was when
        // grabbed.
        EXPECT_EQ(Panel->BoundsRect().TopLeft(), C.Drop - TPoint(20, 20)) << C.Drop.X;
        // The size comes from the docked place and not from Panel's 300 x 200: Host is 400 x 300
        // and the strip takes 100, which leaves 300 x 300. On the monitor with 144 DPI that grows
        // by 144 / 96 = 1.5 to 450 x 450.
        EXPECT_EQ(Panel->BoundsRect().Size(), C.Size) << C.Drop.X << " docked " << Docked.cx << "x" << Docked.cy;
        EXPECT_EQ(Panel->GetCurrentDpi(), C.Dpi);
        VOZManagerFree();
    }
}

namespace {

// A window that takes the drops no item of it takes.
class TDropForm : public TImplements<TRoutedForm, IVOZDropTarget>
{
    RTL_CLASS_INLINE(TDropForm, TRoutedForm)
public:
    TDropForm() = default;

    // Names TControl's conversion outright: points are relative to the window and not to one of
    // its items.
    TPoint ClientToScreen(const TPoint& APoint) override { return TControl::ClientToScreen(APoint); }
    TPoint ScreenToClient(const TPoint& APoint) override { return TControl::ScreenToClient(APoint); }
    // Keeps the points and not just a count, so the test can see in which coordinates they arrive.
    void DragDrop(TZOLDropTarget*, const TPoint& APoint) override { Dropped.push_back(APoint); }
    void DragEnter(TZOLDropTarget*) override {}
    void DragLeave(TZOLDropTarget*) override {}
    void DragOver(TZOLDropTarget*, TShiftState, const TPoint&, TZOLDropAction&, bool& AAccept) override
    {
        AAccept = true;
    }

    std::vector<TPoint> Dropped;
};

} // namespace

TEST_F(SkinFormRouting, DropsThatNoItemTakesGoToAWindowThatTakesThem)
{
    // A window of its own, because the fixture's Skin is not a drop target; it stands where Skin
    // would, so At still fits.
    std::unique_ptr<TDropForm> Form(TDropForm::Create());
    auto* Target = AddItem<TDropItem>(Form->Layout(), TVOZLayoutAlignment::laLeft, {100, 0}, u"Target");
    Target->SetAllowResizeByWidth(false);
    Form->SetBoundsRect(Bounds(100, 100, 300, 200));
    Form->SetVisible(true);
    PumpMessages();
    Form->UpdateLayoutBounds();
    struct TCase
    {
        TPoint At;
        Integer ItemDrops;
        size_t WindowDrops;
    };
    // The counts run on from case to case: the second drop is the window's, so the item stays at
    // 1. The point (200, 120) lies to the right of the item, which ends at X 99.
    for (const TCase& C : {TCase{At(50, 50), 1, 0}, TCase{At(200, 120), 1, 1}}) {
        Null->OtherProgramDragTo(C.At, DROPEFFECT_COPY, {{"text/plain", "x"}});
        PumpMessages();
        // The cast gives both branches one type, as the drop item can be either the window or a
        // layout item.
        EXPECT_EQ(Form->DropItem(), C.WindowDrops ? static_cast<TComponent*>(Form.get()) : Target) << C.At.X;
        Null->OtherProgramDrop();
        PumpMessages();
        EXPECT_EQ(Target->Drops, C.ItemDrops) << C.At.X;
        ASSERT_EQ(Form->Dropped.size(), C.WindowDrops) << C.At.X;
    }
    EXPECT_EQ(Form->Dropped.back(), TPoint(200, 120)) << "in the window's coordinates";
    EXPECT_EQ(Form->DropItem(), nullptr);
}
