/*
 * Checks that the quick access toolbar builds its buttons from the desktop's item collection and
 * shows itself beside the selection. Items lead to actions and actions to buttons, so a change to
 * an action's visibility or lifetime has to reach the toolbar without a call on the toolbar
 * itself. The fixture fills the collection with five items, and the tests then alter items,
 * actions or the selection.
 */
#include "OVIXSEDesignDesktop.QAT.h"

#include "DesignDesktopTest.h"

#include "VOZ.Controls.h"
#include "VOZ.Layout.Container.h"

#include "UI.Actions.h"

#include <gtest/gtest.h>

namespace {

class QuickAccessToolbar : public DesignDesktop
{
protected:
    // Action, caption number and image index all run from 0 to 4, so a button's image index tells
    // which item it came from.
    void SetUp() override
    {
        DesignDesktop::SetUp();
        Toolbar = Desktop->QuickAccessToolbar();
        for (Integer I = 0; I < 5; ++I) {
            Actions.push_back(TAction::Create(Host.get()));
            Actions.back()->SetCaption(u"Action " + IntToStr(I));
            TOVIXSEDesignDesktopQuickAccessToolbarItem* Item = Desktop->QuickAccessToolbarItems()->Add();
            Item->SetImageIndex(I);
            Item->SetAction(Actions.back());
        }
    }
    // Lists the actions in button order, including buttons whose action is hidden, since those
    // still count in ButtonCount.
    [[nodiscard]] std::vector<TBasicAction*> ButtonActions() const
    {
        std::vector<TBasicAction*> Result;
        for (Integer I = 0; I < Toolbar->ButtonCount(); ++I)
            Result.push_back(Toolbar->Buttons(I)->Action());
        return Result;
    }

    TOVIXSEDesignDesktopQuickAccessToolbar* Toolbar = nullptr;
    std::vector<TAction*> Actions;
};

TEST_F(QuickAccessToolbar, ButtonsStackWithSharedBordersAndFollowTheirActions)
{
    const Integer Size = Toolbar->ButtonSize();
    EXPECT_EQ(Size, 10 + 2 * 2) << "without images";
    ASSERT_EQ(Toolbar->ButtonCount(), 5);
    // Neighbours share one border pixel: five buttons of 14 have four overlaps, 70 - 4 = 66.
    EXPECT_EQ(Toolbar->Height(), Size * 5 - 4);
    EXPECT_EQ(Toolbar->Buttons(1)->Top(), Size - 1);
    EXPECT_EQ(Toolbar->Buttons(3)->ImageIndex(), 3);

    // Hidden actions hide their buttons; the toolbar shrinks.
    Actions[1]->SetVisible(false);
    Actions[3]->SetVisible(false);
    // Buttons 0, 2 and 4 remain, with two overlaps: 42 - 2 = 40. Button 2 keeps its index but
    // moves up to second place, at 13.
    EXPECT_EQ(Toolbar->Height(), Size * 3 - 2);
    EXPECT_EQ(Toolbar->Buttons(2)->Top(), Size - 1);

    // An item without an action has no button; a freed action takes its button.
    Desktop->QuickAccessToolbarItems()->Items(0)->SetAction(nullptr);
    EXPECT_EQ(ButtonActions(), (std::vector<TBasicAction*>{Actions[1], Actions[2], Actions[3], Actions[4]}));
    // The item stays in the collection with a null action. The vector still holds the old pointer,
    // so Actions[2] must not be used from here on.
    delete Actions[2];
    EXPECT_EQ(Desktop->QuickAccessToolbarItems()->Items(2)->Action(), nullptr);
    EXPECT_EQ(ButtonActions(), (std::vector<TBasicAction*>{Actions[1], Actions[3], Actions[4]}));

    // The desktop's action pass updates every item's action.
    Integer Updates = 0;
    struct TCounter
    {
        Integer* Count;
        void Update(TObject*) { ++*Count; }
    } Counter{&Updates};
    Actions[4]->OnUpdate = TNotifyEvent(&Counter, &TCounter::Update);
    // Only action 4 has the counting handler, so one pass must give exactly one call.
    Desktop->InitiateAction();
    EXPECT_EQ(Updates, 1);
}

TEST_F(QuickAccessToolbar, ItStandsBesideTheSelectionWhileShortcutsAreAllowed)
{
    TVOZForm* Form = NewSkinForm(u"Main", 300, 200, TAlphaColor(0xFF406080u));
    delete Form->Layout()->GetItem(0);
    auto* Container = TVOZLayoutContainer::Create();
    Container->SetAlignment(TVOZLayoutAlignment::laClient);
    Container->SetParent(Form->Layout());
    TVOZControl* Control = TVOZControl::Create(VOZManager());
    Control->SetParent(Container);
    Control->PlaceInfo()->SetAnchors(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop});
    Control->PlaceInfo()->Margins()->SetValue(Rect(40, 30, 0, 0));
    Control->PlaceInfo()->Size()->SetValue({50, 20});
    Desktop->SetActiveForm(Form);
    EXPECT_FALSE(Toolbar->Visible()) << "nothing selected";
    Desktop->SetSelectedObject(Control);
    PumpMessages();
    ASSERT_TRUE(Toolbar->Visible());
    // The toolbar leaves a gap of one pixel to the right of the selection frame and lines up with
    // its top.
    EXPECT_EQ(Toolbar->Left(), Desktop->Selection()->BoundsRect().Right + 1);
    EXPECT_EQ(Toolbar->Top(), Desktop->Selection()->Top());
    WriteControlPng("DesignDesktop_quick_access_toolbar", Null, Desktop);
    EXPECT_EQ(At({Toolbar->Left() + 5, Toolbar->Top() + 5}), 0xEBEBEBu);
    EXPECT_EQ(At({Toolbar->Left(), Toolbar->Top() + 5}), 0x000000u);
    // The selection is still set, so only the shortcut switch hides the toolbar, and switching it
    // back is enough to show it again.
    Desktop->SetAllowUseShortcuts(false);
    EXPECT_FALSE(Toolbar->Visible());
    Desktop->SetAllowUseShortcuts(true);
    EXPECT_TRUE(Toolbar->Visible());
    Desktop->SetSelectedObject(nullptr);
    EXPECT_FALSE(Toolbar->Visible());
}

} // namespace
