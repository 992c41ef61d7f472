/*
 * Drives a drop-down button with simulated clicks, a key message and direct calls, and checks when
 * its popup opens, closes and is freed. The fixture puts the drop-down and a hidden content
 * control on one form. A test hands the content over with SetControl; it sits in the popup while
 * that is open and in the drop-down after closing. Posted work runs at PumpMessages, so where a
 * test calls it is part of what is tested.
 */
#include "ZOL.UI.Controls.DropDown.h"

#include "TestWindows.h"

#include "UI.Forms.h"

#include <memory>

namespace {

class TDropDownEvents : public TObject
{
    RTL_CLASS_INLINE(TDropDownEvents, TObject)
public:
    void DropDown(TObject* Sender)
    {
        ++Count;
        // Runs before the popup is shown, so disabling the sender here stops the opening.
        if (Disable) static_cast<TControl*>(Sender)->SetEnabled(false);
    }
    Integer Count = 0;
    bool Disable = false;
};

class DropDowns : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        // The form owns this control and Content, so the raw pointers stay valid until TearDown
        // unless a test deletes them first.
        Drop = TZOLDropDown::Create(Form.get());
        Drop->SetName(u"ddColors");
        Drop->SetBounds(10, 10, 120, 25);
        Drop->SetParent(Form.get());
        Drop->SetCaption(u"Colours");
        Drop->OnDropDown = TNotifyEvent(&Events, &TDropDownEvents::DropDown);
        Content = TWinControl::Create(Form.get());
        Content->SetBounds(0, 0, 150, 80);
        Content->SetParent(Form.get());
        Content->Hide();
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // Frees the form while Events still lives. Events is declared after Form and would
        // otherwise be destroyed first, leaving OnDropDown bound to a dead object.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    void ClickButton()
    {
        // The middle of the 120 by 25 control. The move is pumped on its own so the pointer has
        // arrived before the press.
        const TPoint At = Drop->ClientToScreen({60, 12});
        Null->MouseMove(At);
        PumpMessages();
        Null->Click(TMouseButton::mbLeft, At);
        PumpMessages();
    }

    std::unique_ptr<TForm> Form;
    TZOLDropDown* Drop = nullptr;
    TWinControl* Content = nullptr;
    TDropDownEvents Events;
};

TEST_F(DropDowns, WithoutAControlNothingOpens)
{
    ClickButton();
    // The event fires even when there is no content to show.
    EXPECT_EQ(Events.Count, 1);
    EXPECT_FALSE(Drop->DroppedDown());
}

TEST_F(DropDowns, AClickOpensAndTheClickThatClosesDoesNotReopen)
{
    Drop->SetControl(Content);
    ClickButton();
    ASSERT_TRUE(Drop->DroppedDown());
    TZOLPopupWindow* Popup = Drop->DropDownWindow();
    EXPECT_TRUE(Popup->Visible());
    EXPECT_EQ(Content->Parent(), Popup);
    EXPECT_TRUE(Drop->DropDownButton()->HasFlag(TZOLSimpleButtonSubClass::FlagDown));
    EXPECT_EQ(Popup->Top(), Drop->ClientToScreen({0, 0}).Y + Drop->Height() + 2) << "under the control";

    // The press on the button closes the popup as a click outside; its click comes within 200 ms.
    ClickButton();
    EXPECT_FALSE(Drop->DroppedDown());
    EXPECT_EQ(Content->Parent(), Drop) << "back inside the drop-down";
    EXPECT_FALSE(Content->Visible());
    EXPECT_FALSE(Drop->DropDownButton()->HasFlag(TZOLSimpleButtonSubClass::FlagDown));

    // Lets the guard time run out, or the next click could still count as part of the closing one.
    Wait(TZOLAbstractDropDownEdit::ReopenGuard);
    ClickButton();
    EXPECT_TRUE(Drop->DroppedDown());
    Drop->SetDroppedDown(false);
    EXPECT_FALSE(Drop->DroppedDown()) << "an explicit close frees at once";
}

TEST_F(DropDowns, AHandlerThatDisablesPreventsThePopupAndDisablingCloses)
{
    Drop->SetControl(Content);
    Events.Disable = true;
    // The handler disables the drop-down during this call, so it returns without a popup.
    Drop->SetDroppedDown(true);
    EXPECT_FALSE(Drop->DroppedDown());
    Drop->SetEnabled(true);
    Events.Disable = false;
    Drop->SetDroppedDown(true);
    ASSERT_TRUE(Drop->DroppedDown());
    Drop->SetEnabled(false);
    EXPECT_FALSE(Drop->DroppedDown());
}

TEST_F(DropDowns, FreeingTheControlDropsTheQueuedFree)
{
    Drop->SetControl(Content);
    Drop->SetDroppedDown(true);
    ASSERT_TRUE(Drop->DroppedDown());
    // ClosePopup queues the free, unlike SetDroppedDown(false). No messages may be pumped before
    // the delete, or the queue would already be empty.
    Drop->DropDownWindow()->ClosePopup();
    EXPECT_TRUE(Drop->DroppedDown()) << "freed later";
    delete Drop;
    Drop = nullptr;
    // The queued free does not reach the freed drop-down.
    PumpMessages();
}

TEST_F(DropDowns, TheControlMayNotBeTheDropDownOrAroundIt)
{
    try {
        // The form is the drop-down's parent, so taking it as a child would close a loop of
        // parents.
        Drop->SetControl(Form.get());
        FAIL();
    } catch (const EInvalidArgument& E) {
        EXPECT_EQ(E.Message(), u"The " + Form->Name() + u" cannot be used as child");
    }
    EXPECT_THROW(Drop->SetControl(Drop), EInvalidArgument);
    Drop->SetControl(Content);
    // Deleting the content must clear the reference, or Control would dangle.
    delete Content;
    EXPECT_EQ(Drop->Control(), nullptr);
}

TEST_F(DropDowns, TheWholeControlIsTheButton)
{
    EXPECT_EQ(Drop->DropDownButton()->Bounds(), Drop->ClientRect());
    EXPECT_TRUE(Drop->DropDownButton()->HasArrow());
    EXPECT_EQ(Drop->DropDownButton()->Caption(), u"Colours");
    EXPECT_FALSE(Drop->Editor()->GetOption(TZOLEditSubClass::eoInputEnabled));
    PumpMessages();
    const TPoint Origin = Drop->ClientToScreen({0, 0});
    WritePng("drop-down", Null->Compose(Bounds(Origin.X, Origin.Y, Drop->Width(), Drop->Height())),
             Drop->Width(), Drop->Height());
    // Return while focused opens it, as a click does.
    Drop->SetControl(Content);
    Drop->SetFocus();
    PumpMessages();
    // A nonzero result means the key was handled.
    EXPECT_TRUE(Drop->Perform(CM_DIALOGCHAR, VK_RETURN, 0) != 0);
    EXPECT_TRUE(Drop->DroppedDown());
}

} // namespace
