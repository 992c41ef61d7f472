/*
 * Tests short-cut texts, caption hotkeys, the tree of menu items, actions, popup display and
 * streaming. The two short-cut tests call free functions, while the others run on the control
 * fixture and build their menus under Owner or a form. Events are bound to local structs that
 * append to vectors, so the order and the number of notifications are compared as well as the end
 * state. A choice in a popup menu travels as a posted WM_COMMAND, so a test has to pump messages
 * before its click can be seen.
 */
#include "TestControls.h"

#include "UI.Application.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include "RTL.Filer.h"
#include "RTL.Strings.h"

#include <string>
#include <vector>

namespace {

using Menus = TControlTest;

TEST(ShortCuts, ConvertToTextAndBack)
{
    const TShiftState Ctrl = {TShiftStateItem::ssCtrl};
    const TShiftState All = {TShiftStateItem::ssShift, TShiftStateItem::ssCtrl, TShiftStateItem::ssAlt};
    struct TCase
    {
        TShortCut ShortCut;
        const char16_t* Text;
    };
    // Each row is checked in both directions, so Text has to be the exact spelling that is written
    // out: modifiers in the order Shift, Ctrl, Alt, as in Shift+Ctrl+Alt+Del. Function key codes
    // are consecutive, which makes VK_F1 + 4 the key F5.
    const TCase Cases[] = {
        {ShortCut('S', Ctrl), u"Ctrl+S"},
        {ShortCut(VK_F1 + 4, {}), u"F5"},
        {ShortCut(VK_DELETE, All), u"Shift+Ctrl+Alt+Del"},
        {ShortCut(VK_RETURN, {TShiftStateItem::ssAlt}), u"Alt+Enter"},
        {ShortCut(VK_NUMPAD0 + 5, {}), u"Num 5"},
        {ShortCut(VK_OEM_PLUS, Ctrl), u"Ctrl+="},
        {ShortCut(VK_SPACE, {TShiftStateItem::ssShift}), u"Shift+Space"},
        {ShortCut('0', {}), u"0"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(UTF8Encode(C.Text));
        EXPECT_EQ(ShortCutToText(C.ShortCut), C.Text);
        EXPECT_EQ(TextToShortCut(C.Text), C.ShortCut);
    }
    // Modifiers in any order and case; "^" for Ctrl.
    EXPECT_EQ(TextToShortCut(u"alt+ctrl+s"),
              ShortCut('S', {TShiftStateItem::ssCtrl, TShiftStateItem::ssAlt}));
    EXPECT_EQ(TextToShortCut(u"^F2"), ShortCut(VK_F1 + 1, Ctrl));
    // A text without a known key gives scNone as a whole; the Ctrl that was read is not returned
    // by itself.
    EXPECT_EQ(TextToShortCut(u"Ctrl+"), scNone);
    EXPECT_EQ(TextToShortCut(u"Ctrl+Nothing"), scNone);
    // Key names compare ignoring ASCII case only: the long s and the Kelvin sign are no S or K keys.
    for (const char16_t* Other : {u"\u017F", u"Ctrl+\u017F", u"\u212A", u"\u017Fhift+S"})
        EXPECT_EQ(TextToShortCut(Other), scNone) << UTF8Encode(Other);
    EXPECT_EQ(ShortCutToText(scNone), u"");
    Word Key = 0;
    TShiftState Shift;
    // Splitting is the reverse of ShortCut(): the key comes back without its modifier bits and the
    // modifiers as a set.
    ShortCutToKey(ShortCut('K', All), Key, Shift);
    EXPECT_EQ(Key, 'K');
    EXPECT_EQ(Shift, All);
}

TEST(ShortCuts, HotkeysOfCaptions)
{
    struct TCase
    {
        const char16_t* Caption;
        const char16_t* Stripped;
        const char16_t* Hotkey;
    };
    // A single ampersand marks the character after it and disappears, a doubled one stands for a
    // literal ampersand, and one at the end is dropped without a hotkey. With two marks the last
    // one wins: "&a&b" strips to "ab" and gives "b".
    const TCase Cases[] = {
        {u"&Open", u"Open", u"O"}, {u"Save &As", u"Save As", u"A"}, {u"Fish && Chips", u"Fish & Chips", u""},
        {u"&Файл", u"Файл", u"Ф"}, {u"End&", u"End", u""},          {u"&a&b", u"ab", u"b"},
        {u"Plain", u"Plain", u""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(UTF8Encode(C.Caption));
        EXPECT_EQ(StripHotkey(C.Caption), C.Stripped);
        EXPECT_EQ(GetHotkey(C.Caption), C.Hotkey);
    }
    EXPECT_TRUE(IsAccel('O', u"&Open"));
    EXPECT_TRUE(IsAccel('o', u"&Open"));
    // Here the case is ignored beyond ASCII too, unlike in the key names of short-cuts: the small
    // letter matches the capital of the caption.
    EXPECT_TRUE(IsAccel(u'ф', u"&Файл"));
    EXPECT_FALSE(IsAccel('P', u"&Open"));
    // The doubled ampersand marks nothing, so neither it nor the space after it is an accelerator.
    EXPECT_FALSE(IsAccel('&', u"Fish && Chips"));
}

TEST_F(Menus, ItemsFormATreeUnderTheirMenu)
{
    TMainMenu* Menu = TMainMenu::Create(Owner);
    std::vector<std::string> Changes;
    // A null Source stands for the root of the menu and is logged as "root". Rebuild separates a
    // change of the tree's structure from a change of one item's properties.
    struct TWatch
    {
        std::vector<std::string>* Changes;
        void Change(TObject*, TMenuItem* Source, bool Rebuild)
        {
            Changes->push_back((Source ? UTF8Encode(Source->Caption()) : std::string("root")) +
                               (Rebuild ? " rebuild" : ""));
        }
    } Watch{&Changes};
    Menu->OnChange = TMenuChangeEvent(&Watch, &TWatch::Change);
    // Name and caption are set while the item has no parent, so these changes do not reach the
    // menu's OnChange.
    const auto Item = [&](const char16_t* AName, const char16_t* ACaption) {
        TMenuItem* I = TMenuItem::Create(Owner);
        I->SetName(AName);
        I->SetCaption(ACaption);
        return I;
    };
    TMenuItem* File = Item(u"File", u"&File");
    TMenuItem* Edit = Item(u"Edit", u"&Edit");
    TMenuItem* Open = Item(u"Open", u"&Open");
    TMenuItem* Line = Item(u"Line", u"-");
    Menu->Items()->Add(File);
    // Goes in ahead of File, which moves to index 1.
    Menu->Items()->Insert(0, Edit);
    File->Add(Open);
    File->Add(Line);
    EXPECT_EQ(Menu->Items()->Count(), 2);
    EXPECT_EQ(File->MenuIndex(), 1);
    EXPECT_EQ(Open->Parent(), File);
    EXPECT_EQ(Open->GetParentMenu(), Menu);
    EXPECT_TRUE(Line->IsLine());
    // The look-up ignores case, and a miss gives a null pointer, not an exception.
    EXPECT_EQ(Menu->Items()->Find(u"file"), File);
    EXPECT_EQ(Menu->Items()->Find(u"Nothing"), nullptr);
    // Four structural changes, one for each Add or Insert: two under the root, then two reported
    // with File as the item whose children changed.
    EXPECT_EQ(Changes,
              (std::vector<std::string>{"root rebuild", "root rebuild", "&File rebuild", "&File rebuild"}));
    Changes.clear();
    Open->SetChecked(true);
    EXPECT_EQ(Changes, (std::vector<std::string>{"&Open"}));

    // Refused: an item under its own child, twice in one parent, a bad index.
    EXPECT_THROW(Open->Add(File), EMenuError);
    EXPECT_THROW(File->Add(Open), EMenuError);
    // File holds two items at this point, so 5 is past the end for an insert and 2 is past the end
    // for a read. The refused calls must leave the tree as it was, since the counts below build on
    // it.
    EXPECT_THROW(File->Insert(5, Item(u"Spare", u"x")), EMenuError);
    EXPECT_THROW((void)File->Items(2), EMenuError);
    // Moving an item to another parent takes it out of the first.
    Edit->Add(Open);
    EXPECT_EQ(File->Count(), 1);
    EXPECT_EQ(Open->Parent(), Edit);
    Open->SetMenuIndex(0);
    // The root holds Edit, then File; this swaps them. Open, alone under Edit, was already at
    // index 0.
    File->SetMenuIndex(0);
    EXPECT_EQ(Menu->Items()->Items(0), File);
    // Delete takes an item out; a freed item leaves its parent; a freed parent frees its children.
    File->Delete(0);
    // Line was the one item left in File after Open had moved to Edit, so Delete(0) took out Line.
    // Delete does not free the item, which is why it is deleted by hand next.
    EXPECT_EQ(Line->Parent(), nullptr);
    delete Line;
    // Edit holds Open by now, so Open is freed with it and the pointer must not be used past this
    // line. Owner no longer finds either freed item by name.
    delete Edit;
    EXPECT_EQ(Menu->Items()->Count(), 1);
    EXPECT_EQ(Owner->FindComponent(u"Open"), nullptr);
    EXPECT_EQ(Owner->FindComponent(u"Line"), nullptr);
}

TEST_F(Menus, RadioItemsAutoCheckAndTheActionOfAnItem)
{
    TMenuItem* Root = TMenuItem::Create(Owner);
    TMenuItem* Items[3];
    for (TMenuItem*& I : Items) {
        I = TMenuItem::Create(Owner);
        I->SetRadioItem(true);
        I->SetGroupIndex(1);
        Root->Add(I);
    }
    // Leaves group 1, so checking it must not disturb the other two. Of the three checks that
    // follow, in the order 0, 2, 1, the last clears item 0 alone.
    Items[2]->SetGroupIndex(2);
    Items[0]->SetChecked(true);
    Items[2]->SetChecked(true);
    Items[1]->SetChecked(true);
    EXPECT_FALSE(Items[0]->Checked());
    EXPECT_TRUE(Items[1]->Checked());
    EXPECT_TRUE(Items[2]->Checked());
    // Click: an AutoCheck item toggles, then OnClick; a disabled one does nothing.
    TMenuItem* Toggle = TMenuItem::Create(Owner);
    Toggle->SetAutoCheck(true);
    struct TClicks
    {
        std::vector<bool> States;
        // The state is read inside the event, so true followed by false shows that the toggle
        // comes before the call. The third click, on the disabled item, adds no entry.
        void Fire(TObject* Sender) { States.push_back(static_cast<TMenuItem*>(Sender)->Checked()); }
    } Clicks;
    Toggle->OnClick = TNotifyEvent(&Clicks, &TClicks::Fire);
    Toggle->Click();
    Toggle->Click();
    Toggle->SetEnabled(false);
    Toggle->Click();
    EXPECT_EQ(Clicks.States, (std::vector<bool>{true, false}));

    // An action gives the item its caption, check state and short-cut, and its click runs the action.
    TAction* Action = TAction::Create(Owner);
    Action->SetCaption(u"&Save");
    Action->SetShortCut(TextToShortCut(u"Ctrl+S"));
    Action->SetHint(u"Saves");
    struct TRuns
    {
        std::vector<TObject*> Senders;
        void Fire(TObject* Sender) { Senders.push_back(Sender); }
    } Runs;
    Action->SetOnExecute(TNotifyEvent(&Runs, &TRuns::Fire));
    TMenuItem* Save = TMenuItem::Create(Owner);
    Save->SetAction(Action);
    EXPECT_EQ(Save->Caption(), u"&Save");
    EXPECT_EQ(Save->ShortCut(), TextToShortCut(u"Ctrl+S"));
    EXPECT_EQ(Save->Hint(), u"Saves");
    Save->Click();
    // The handler gets the action as its sender, not the item that was clicked.
    EXPECT_EQ(Runs.Senders, (std::vector<TObject*>{Action}));
    // The link stays live after SetAction: a later change of the action's enabled state or caption
    // passes on to the item.
    Action->SetEnabled(false);
    EXPECT_FALSE(Save->Enabled());
    Action->SetCaption(u"Save &As");
    EXPECT_EQ(Save->Caption(), u"Save &As");
    // A caption of its own is kept.
    Save->SetCaption(u"Mine");
    Action->SetCaption(u"Other");
    EXPECT_EQ(Save->Caption(), u"Mine");
    // The item outlives its action here, so it has to drop the pointer, or Action() would lead to
    // freed memory.
    delete Action;
    EXPECT_EQ(Save->Action(), nullptr);
}

TEST_F(Menus, APopupMenuIsShownByTheInstalledWindowsAndItsClickRunsAfterItClosed)
{
    TTestForm* Form = NewForm(Bounds(100, 100, 300, 200));
    TTestPanel* Panel = New<TTestPanel>(Form, u"Panel", Bounds(10, 10, 100, 50));
    ShowAndPaint(Form);
    TPopupMenu* Menu = TPopupMenu::Create(Owner);
    TMenuItem* Item = TMenuItem::Create(Owner);
    Item->SetCaption(u"&Copy");
    Menu->Items()->Add(Item);
    // With the menu set on the panel, a right click there is enough to ask for it; the test does
    // not call Popup for that case.
    Panel->SetPopupMenu(Menu);
    std::vector<std::string> Seen;
    struct TLog
    {
        std::vector<std::string>* Seen;
        void Popup(TObject*) { Seen->push_back("popup"); }
        void Close(TObject*) { Seen->push_back("close"); }
        void Click(TObject*) { Seen->push_back("click"); }
    } Log{&Seen};
    Menu->OnPopup = TNotifyEvent(&Log, &TLog::Popup);
    Menu->OnClose = TNotifyEvent(&Log, &TLog::Close);
    Item->OnClick = TNotifyEvent(&Log, &TLog::Click);
    // Without menu windows nothing shows, and the events still come.
    Null->Click(TMouseButton::mbRight, Panel->ClientToScreen(Point(5, 6)));
    PumpMessages();
    EXPECT_EQ(Seen, (std::vector<std::string>{"popup", "close"}));
    // The control and the screen position stay readable after the menu has closed.
    EXPECT_EQ(Menu->PopupComponent(), Panel);
    EXPECT_EQ(Menu->PopupPoint(), Panel->ClientToScreen(Point(5, 6)));
    // The menu windows choose the item: its click is posted, and runs after the close.
    Seen.clear();
    // Acts as a user who picks the first item. The item's Command() value goes in wParam to the
    // window of the popup list, and that number leads back to the item when the message is
    // dispatched.
    SetPopupMenuWindows([&](TPopupMenu* Shown, TPoint At) {
        Seen.push_back("shown at " + std::to_string(At.X) + "," + std::to_string(At.Y));
        PostMessage(PopupList().Window(), WM_COMMAND, Shown->Items()->Items(0)->Command(), 0);
    });
    // Popup returns after the close was reported, with the click still in the queue; the pump
    // further down delivers it.
    Menu->Popup(40, 50);
    EXPECT_EQ(Seen, (std::vector<std::string>{"popup", "shown at 40,50", "close"}));
    PumpMessages();
    EXPECT_EQ(Seen.back(), "click");
    // The installed function refers to locals of this test, so it has to be taken out before they
    // go out of scope.
    SetPopupMenuWindows(nullptr);
    // A menu that is not the control's AutoPopup one leaves the request alone.
    Menu->SetAutoPopup(false);
    Seen.clear();
    Null->Click(TMouseButton::mbRight, Panel->ClientToScreen(Point(5, 6)));
    PumpMessages();
    EXPECT_TRUE(Seen.empty());
    // The control that a menu was shown for may go first.
    delete Panel;
    // The menu gives up its reference when the panel is freed, so PopupComponent does not point to
    // a dead control.
    EXPECT_EQ(Menu->PopupComponent(), nullptr);
}

TEST_F(Menus, AMenuTreeStreamsThroughTheFiler)
{
    TTestForm* Form = NewForm(Bounds(0, 0, 300, 200), u"Form1");
    // The menu and both items are owned by the form, so writing the form takes them along. Open is
    // nested under File by Add, not by ownership, and that nesting has to survive the stream too.
    TMainMenu* Menu = TMainMenu::Create(Form);
    Menu->SetName(u"MainMenu1");
    TMenuItem* File = TMenuItem::Create(Form);
    File->SetName(u"File1");
    File->SetCaption(u"&File");
    Menu->Items()->Add(File);
    TMenuItem* Open = TMenuItem::Create(Form);
    Open->SetName(u"Open1");
    Open->SetCaption(u"&Open");
    Open->SetShortCut(TextToShortCut(u"Ctrl+O"));
    File->Add(Open);
    TBytesStream Stream;
    Stream.WriteComponent(Form);
    // The first form goes before the reading starts, so nothing found below can belong to it. The
    // stream must go back to 0 because writing left its position at the end.
    delete Form;
    Stream.SetPosition(0);
    TTestForm* Read = TTestForm::Create(Owner);
    Stream.ReadComponent(Read);
    auto* ReadMenu = dynamic_cast<TMainMenu*>(Read->FindComponent(u"MainMenu1"));
    // ASSERT instead of EXPECT, here and for the two counts, because the lines after each go
    // through the pointer or index the items.
    ASSERT_NE(ReadMenu, nullptr);
    ASSERT_EQ(ReadMenu->Items()->Count(), 1);
    TMenuItem* ReadFile = ReadMenu->Items()->Items(0);
    EXPECT_EQ(ReadFile->Caption(), u"&File");
    ASSERT_EQ(ReadFile->Count(), 1);
    EXPECT_EQ(ReadFile->Items(0)->Name(), u"Open1");
    EXPECT_EQ(ReadFile->Items(0)->ShortCut(), TextToShortCut(u"Ctrl+O"));
}

} // namespace
