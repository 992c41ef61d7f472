/*
 * Checks the menu helpers on short cut values, on hints and on real menu items. The short cut
 * tests compare tables of inputs with fixed texts and need no menu. The item tests share a fixture
 * that owns a popup menu: they build items under its root, click or expand them, and read the
 * state back. Handlers made by the fixture write their sender into one list, so a test can tell
 * which object raised an event. Expansion is observed by passing a collecting lambda to Expand, so
 * no menu has to be opened on screen.
 */
#include "ZOL.UI.Menus.h"

#include "TestUtils.h"

#include "UI.Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MenuShortCuts, TextsNameTheModifiersShiftFirstAndTheSpecialKeys)
{
    struct TCase
    {
        TShortCut ShortCut;
        const char16_t* Text;
    };
    // The order in which the flags are or-ed does not matter: scCtrl | scShift still reads
    // Shift+Ctrl+A. Key ranges are checked by offset, so VK_NUMPAD0 + 5 must give Num 5 and VK_F1
    // + 4 must give F5. A short cut of 0 means none and gives an empty text.
    const TCase Cases[] = {
        {0, u""},
        {scCtrl | scShift | u'A', u"Shift+Ctrl+A"},
        {scAlt | scCtrl | scShift | VK_DELETE, u"Shift+Ctrl+Alt+Del"},
        {scCtrl | u'O', u"Ctrl+O"},
        {VK_NUMPAD0 + 5, u"Num 5"},
        {VK_PAUSE, u"Break"},
        {VK_APPS, u"Apps"},
        {VK_NUMLOCK, u"Num Lock"},
        {0xA6, u"Browser Back"},
        {0xAD, u"Volume Mute"},
        {0xB3, u"Media Play/Pause"},
        {0xB7, u"Launch App2"},
        {0xFA, u"Play"},
        {VK_F1 + 4, u"F5"},
        {scAlt | VK_RETURN, u"Alt+Enter"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TZOLShortCut::ToText(C.ShortCut), C.Text) << C.ShortCut;
}

TEST(MenuShortCuts, HintsCarryTheShortCutInParentheses)
{
    // Parentheses appear only when there is both a hint and a short cut. An empty hint leaves the
    // bare short cut, and short cut 0 leaves the hint as it was.
    EXPECT_EQ(MenuHintWithShortCut(u"Open", scCtrl | u'O'), u"Open (Ctrl+O)");
    EXPECT_EQ(MenuHintWithShortCut(u"", scCtrl | u'O'), u"Ctrl+O");
    EXPECT_EQ(MenuHintWithShortCut(u"Open", 0), u"Open");
}

class MenuItems : public testing::Test
{
protected:
    void Clicked(TObject* Sender) { Clicks.push_back(Sender); }
    TNotifyEvent OnClick() { return TNotifyEvent(this, &MenuItems::Clicked); }

    std::unique_ptr<TPopupMenu> Menu{TPopupMenu::Create(nullptr)};
    std::vector<TObject*> Clicks;
};

TEST_F(MenuItems, BuildingRoutinesAddPlainItemsInOrder)
{
    TMenuItem* Root = Menu->Items();
    // Both real items carry tag 7, which gives the lookup below two candidates; the separator
    // between them takes index 1.
    TMenuItem* Open = MenuItemAddEx(Root, u"&Open", u"Opens", 7, OnClick(), scCtrl | u'O');
    MenuItemAddSeparator(Root);
    TMenuItem* Radio = MenuItemAddRadio(Root, u"Big", u"", 7, OnClick(), 3);
    ASSERT_EQ(Root->Count(), 3);
    EXPECT_EQ(Open->Owner(), Root);
    EXPECT_EQ(Open->Hint(), u"Opens");
    EXPECT_EQ(Open->ShortCut(), scCtrl | u'O');
    EXPECT_TRUE(Root->Items(1)->IsLine());
    EXPECT_TRUE(Radio->RadioItem());
    EXPECT_EQ(Radio->GroupIndex(), 3);
    // The last item with the tag; none marked default yet.
    EXPECT_EQ(MenuItemFindByTag(Root, 7), Radio);
    EXPECT_EQ(MenuItemFindByTag(Root, 8), nullptr);
    EXPECT_EQ(MenuItemFindDefault(Root), nullptr);
    Open->SetDefault(true);
    EXPECT_EQ(MenuItemFindDefault(Root), Open);
    Open->Click();
    EXPECT_EQ(Clicks, std::vector<TObject*>{Open});
}

TEST_F(MenuItems, AnItemCannotMoveBelowItself)
{
    TMenuItem* Parent = MenuItemAdd(Menu->Items(), u"Parent", {});
    TMenuItem* Child = MenuItemAdd(Parent, u"Child", {});
    TMenuItem* Other = MenuItemAdd(Menu->Items(), u"Other", {});
    // The first argument is the item to move, the second its proposed parent. Putting Parent under
    // Child, or under itself, would close a loop; a null parent is accepted.
    EXPECT_FALSE(MenuItemCanBeParent(Parent, Child));
    EXPECT_FALSE(MenuItemCanBeParent(Parent, Parent));
    EXPECT_TRUE(MenuItemCanBeParent(Parent, Other));
    EXPECT_TRUE(MenuItemCanBeParent(Child, nullptr));
    // A single ampersand marks the access key in a caption, so a literal one has to be doubled.
    EXPECT_EQ(MenuEscapeText(u"Save & Close"), u"Save && Close");
}

TEST_F(MenuItems, AListItemProducesRadioItemsAndTakesTheChoice)
{
    TZOLMenuListItem* List = TZOLMenuListItem::Create(Menu->Items());
    Menu->Items()->Add(List);
    List->Items()->AddStrings(std::vector<UnicodeString>{u"Small", u"Medium", u"Large"});
    List->SetAutoCheck(true);
    List->SetItemIndex(1);
    List->OnClick = OnClick();
    EXPECT_TRUE(List->HasSubItems());

    std::vector<TMenuItem*> Produced;
    List->Expand([&](TMenuItem* Item) { Produced.push_back(Item); });
    ASSERT_EQ(Produced.size(), 3u);
    for (Integer I = 0; I < 3; ++I) {
        EXPECT_EQ(Produced[I]->Caption(), List->Items()->GetString(I));
        EXPECT_TRUE(Produced[I]->RadioItem());
        EXPECT_EQ(Produced[I]->Checked(), I == 1);
    }
    // With AutoCheck on, clicking the third child moves the index from 1 to 2. The handler
    // receives List as its sender, not the child that was clicked.
    Produced[2]->Click();
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_EQ(Clicks, std::vector<TObject*>{List});

    // Expanding again makes the children anew from the strings.
    List->Items()->Delete(0);
    Produced.clear();
    List->Expand([&](TMenuItem* Item) { Produced.push_back(Item); });
    // Two strings remain after the deletion. If the three former children had stayed, the count
    // would be 5.
    EXPECT_EQ(List->Count(), 2);
    EXPECT_EQ(List->ToString(), u"(list)");

    List->Items()->Clear();
    EXPECT_FALSE(List->HasSubItems());
}

TEST_F(MenuItems, ALinkFollowsItsTargetAndForgetsItWhenFreed)
{
    TZOLMenuItemLink* Link = TZOLMenuItemLink::Create(Menu->Items());
    Menu->Items()->Add(Link);
    EXPECT_EQ(Link->ToString(), u"[unassigned]");
    EXPECT_FALSE(Link->HasSubItems());

    // A raw pointer, because the test deletes this menu itself while Link still refers to it.
    auto* Other = TPopupMenu::Create(nullptr);
    Other->SetName(u"Recent");
    Link->SetLink(Other);
    EXPECT_EQ(Link->ToString(), u"[Recent]");
    // Only hidden items and separators: empty.
    MenuItemAddSeparator(Other->Items());
    MenuItemAdd(Other->Items(), u"Hidden", {})->SetVisible(false);
    EXPECT_FALSE(Link->HasSubItems());
    TZOLMenuItem* Shown = TZOLMenuItem::Create(Other->Items());
    Shown->SetCaption(u"One.txt");
    Shown->OnShow = OnClick();
    Other->Items()->Add(Shown);
    EXPECT_TRUE(Link->HasSubItems());

    std::vector<TMenuItem*> Produced;
    Link->Expand([&](TMenuItem* Item) { Produced.push_back(Item); });
    // The separator and the hidden item are handed on along with Shown, which makes three,
    // although those two alone did not count as sub items above.
    EXPECT_EQ(Produced.size(), 3u);
    // The show handlers among the linked items hear of the showing first.
    EXPECT_EQ(Clicks, std::vector<TObject*>{Shown});
    // A disabled link produces nothing.
    Link->SetEnabled(false);
    Produced.clear();
    Link->Expand([&](TMenuItem* Item) { Produced.push_back(Item); });
    EXPECT_TRUE(Produced.empty());

    delete Other;
    EXPECT_EQ(Link->Link(), nullptr);
}

TEST_F(MenuItems, AssignCopiesTheLibrarysFields)
{
    std::unique_ptr<TZOLMenuListItem> Source(TZOLMenuListItem::Create(nullptr));
    Source->SetExpandMode(TZOLMenuItemLinkExpandMode::lemExpandInSubMenu);
    Source->Items()->Add(u"A");
    // The string is added first, so index 0 names an existing entry when it is set.
    Source->SetItemIndex(0);
    Source->SetAutoCheck(true);
    std::unique_ptr<TZOLMenuListItem> Target(TZOLMenuListItem::Create(nullptr));
    Target->Assign(Source.get());
    EXPECT_EQ(Target->ExpandMode(), TZOLMenuItemLinkExpandMode::lemExpandInSubMenu);
    EXPECT_EQ(Target->Items()->Count(), 1);
    EXPECT_EQ(Target->ItemIndex(), 0);
    EXPECT_TRUE(Target->AutoCheck());
}

} // namespace
