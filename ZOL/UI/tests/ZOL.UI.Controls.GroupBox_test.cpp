/*
 * Drives a group box on a shown form and checks its caption check box, its collapsing, the layout
 * of caption and description, and the reading of older form text. The fixture builds the form, the
 * group and three children afresh for each test, and counts state notifications in a log that the
 * group's event calls. Mouse input goes in through Null in screen coordinates, and PumpMessages
 * runs before the result is read. Expected positions are worked out from the group's own
 * rectangles where the font decides them, and given as plain numbers where border and padding do.
 */
#include "ZOL.UI.Controls.GroupBox.h"

#include "TestWindows.h"

#include "UI.Forms.h"

#include "RTL.Filer.h"
#include "RTL.Streams.h"

#include <memory>
#include <string>

namespace {

using A = TZOLGroupBoxCheckBoxAction;

class TStateLog : public TObject
{
    RTL_CLASS_INLINE(TStateLog, TObject)
public:
    void Changed(TObject*) { ++Count; }
    Integer Count = 0;
};

class GroupBoxes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Group = TZOLGroupBox::Create(Form.get());
        Group->SetBounds(10, 10, 300, 200);
        Group->SetParent(Form.get());
        Group->SetCaption(u"Playback");
        // The event holds a plain pointer to Log, so Log has to stay alive as long as the group
        // can raise it.
        Group->OnCheckBoxStateChanged = TNotifyEvent(&Log, &TStateLog::Changed);
        // The tops come out at 40, 70 and 100. The form owns the children while the group is their
        // parent, and it is the parent that the check box action works through.
        for (Integer I = 0; I < 3; ++I) {
            Children[I] = TWinControl::Create(Form.get());
            Children[I]->SetBounds(20, 40 + 30 * I, 100, 20);
            Children[I]->SetParent(Group);
        }
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // Log is declared after Form and would be destroyed before it, so the form and its group
        // go here, while the event target still exists.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // Returns the states in creation order, so one comparison covers the three children and a
    // failure prints which one differs.
    std::vector<bool> Enabled() const
    {
        std::vector<bool> Result;
        for (TWinControl* C : Children)
            Result.push_back(C->Enabled());
        return Result;
    }

    std::unique_ptr<TForm> Form;
    TZOLGroupBox* Group = nullptr;
    TWinControl* Children[3] = {};
    TStateLog Log;
};

TEST_F(GroupBoxes, TheCaptionCheckBoxDisablesTheChildrenItEnabled)
{
    Group->CheckBox()->SetAction(A::cbaToggleChildrenEnableState);
    Group->CheckBox()->SetVisible(true);
    EXPECT_TRUE(Group->TabStop());
    // One child is disabled by hand before the group acts. The last check needs this to tell it
    // from the two that the group disables itself.
    Children[1]->SetEnabled(false);
    // A click on the caption's mark unchecks it.
    const TRect Mark = Group->CaptionEngine()->ButtonRect();
    const TPoint At = Group->ClientToScreen({(Mark.Left + Mark.Right) / 2, (Mark.Top + Mark.Bottom) / 2});
    Null->MouseMove(At);
    PumpMessages();
    EXPECT_EQ(Group->GetCursor(Group->ScreenToClient(At)), crHandPoint);
    // The steps above may already have raised the event, so only the growth from here counts. The
    // check accepts more than one notification for the click.
    const Integer Before = Log.Count;
    Null->Click(TMouseButton::mbLeft, At);
    PumpMessages();
    EXPECT_FALSE(Group->CheckBox()->Checked());
    EXPECT_GT(Log.Count, Before);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false}));
    const TPoint Origin = Group->ClientToScreen({0, 0});
    WritePng("group-box-unchecked", Null->Compose(Bounds(Origin.X, Origin.Y, 300, 200)), 300, 200);
    Group->CheckBox()->SetChecked(true);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, true})) << "the one disabled before stays so";
}

TEST_F(GroupBoxes, MinimizingKeepsTheCaptionAndRestoresTheHeight)
{
    Group->CheckBox()->SetVisible(true);
    Group->CheckBox()->SetAction(A::cbaToggleMinimizeState);
    Group->CheckBox()->SetChecked(false);
    EXPECT_TRUE(Group->Minimized());
    EXPECT_EQ(Group->Height(), Group->CaptionRect().Bottom + 2);
    EXPECT_GE(Group->ClientRect().Top, Group->Height()) << "the children lie below the visible area";
    // While minimized the new width of 320 is taken, but the height of 500 is neither shown nor
    // remembered: checking the box again brings back 200, the height from before minimizing.
    Group->SetBounds(10, 10, 320, 500);
    EXPECT_EQ(Group->Height(), Group->CaptionRect().Bottom + 2);
    EXPECT_EQ(Group->Width(), 320);
    Group->CheckBox()->SetChecked(true);
    EXPECT_FALSE(Group->Minimized());
    EXPECT_EQ(Group->Height(), 200);
    // A change of the action first returns to normal.
    Group->CheckBox()->SetChecked(false);
    Group->CheckBox()->SetAction(A::cbaNone);
    EXPECT_FALSE(Group->Minimized());
    EXPECT_EQ(Group->Height(), 200);
}

TEST_F(GroupBoxes, TheCaptionAndDescriptionShareTheTopEdge)
{
    const TRect Caption = Group->CaptionRect();
    EXPECT_EQ(Caption.Left, 2 + 8 - 2) << "the border, the padding, less the gap of 2";
    // The frame line runs through the middle of the caption, rounded up. A caption from 0 to 15
    // gives 15 / 2 + 1 = 8, one from 0 to 14 gives 7 + 0 = 7.
    EXPECT_EQ(Group->FrameRect().Top, (Caption.Top + Caption.Bottom) / 2 + Caption.Height() % 2);
    EXPECT_EQ(Group->CaptionEngine()->Bounds().Left - Caption.Left, 2);
    EXPECT_EQ(Caption.Right - Group->CaptionEngine()->Bounds().Right, 2);

    Group->SetDescription(u"optional");
    // The caption has to be wider than the room left of the description. A short one would end
    // earlier and never reach the limit of 16 pixels checked below.
    Group->SetCaption(u"A caption much too long to stand beside the description at all");
    const TRect Description = Group->DescriptionRect();
    EXPECT_EQ(Description.Right, 300 - 2 - 8);
    EXPECT_EQ(Group->CaptionEngine()->Bounds().Right, Description.Left - 16) << "cut before the description";
    const TPoint Origin = Group->ClientToScreen({0, 0});
    PumpMessages();
    WritePng("group-box-description", Null->Compose(Bounds(Origin.X, Origin.Y, 300, 200)), 300, 200);

    // The description is still set here, so the caption alone decides whether the frame moves
    // down.
    Group->SetCaption(u"");
    EXPECT_EQ(Group->FrameRect().Top, 0) << "without a caption the frame starts at the top";
    EXPECT_EQ(Group->CaptionRect().Height(), 0);
}

TEST_F(GroupBoxes, OldStreamsSetTheCheckBox)
{
    // These are the older property names. Reading has to turn the mode into an action and the
    // state into Checked, and also show the check box, which the text doesn't mention.
    const std::string Text = "object grOld: TZOLGroupBox\n  CheckBoxMode = msgcbToggleEnableState\n"
                             "  CheckBoxState = False\nend\n";
    std::unique_ptr<TMemoryStream> Source(TMemoryStream::Create());
    Source->WriteBuffer(Text.data(), Integer(Text.size()));
    // Writing leaves the position at the end, so each stream is rewound before it is read.
    Source->SetPosition(0);
    std::unique_ptr<TMemoryStream> Binary(TMemoryStream::Create());
    ObjectTextToBinary(Source.get(), Binary.get());
    Binary->SetPosition(0);
    std::unique_ptr<TZOLGroupBox> Read(TZOLGroupBox::Create(nullptr));
    Binary->ReadComponent(Read.get());
    EXPECT_TRUE(Read->CheckBox()->Visible());
    EXPECT_EQ(Read->CheckBox()->Action(), A::cbaToggleChildrenEnableState);
    EXPECT_FALSE(Read->CheckBox()->Checked());
    // The text holds no padding, so this is the value the group box has on its own.
    EXPECT_EQ(Read->Padding()->GetAll(), 8);
}

} // namespace
