/*
 * Checks a search edit that reports changes after a pause in typing and hands the keyboard focus
 * to a linked list. Typing restarts a timer, while Enter, Escape and the cancel button report at
 * once and leave no second report behind. Once no search is pending, Enter, Down and Escape on an
 * empty text move the focus to the list. The fixture counts the reports and starts with the focus
 * in the edit, so typed keys land there.
 */
#include "ZOL.UI.Controls.SearchBox.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.TreeList.h"

#include "UI.Focus.h"
#include "UI.Forms.h"

#include <memory>

namespace {

struct TChanges
{
    Integer Count = 0;
    UnicodeString Last;
    // The cast relies on the handler being attached to a search edit and nothing else. Last is the
    // text at the moment of the report, not the text now.
    void Changed(TObject* Sender)
    {
        ++Count;
        Last = static_cast<TZOLSearchEdit*>(Sender)->Text();
    }
};

class SearchEdits : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Search = TZOLSearchEdit::Create(Form.get());
        Search->SetBounds(10, 10, 200, 25);
        Search->SetParent(Form.get());
        Search->OnChange = TNotifyEvent(&Changes, &TChanges::Changed);
        List = TZOLTreeList::Create(Form.get());
        List->SetBoundsRect(Rect(10, 50, 210, 200));
        List->Columns()->Add(u"Name");
        List->RootNode()->AddChildValues({u"First"});
        List->RootNode()->AddChildValues({u"Second"});
        List->SetParent(Form.get());
        Search->SetFocusControl(List);
        Form->Show();
        Search->SetFocus();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TForm> Form;
    TZOLSearchEdit* Search = nullptr;
    TZOLTreeList* List = nullptr;
    TChanges Changes;
};

TEST_F(SearchEdits, QuickTypingFiresOneChangeAfterTheDelayFromTheLastKey)
{
    EXPECT_FALSE(Search->CancelVisible());
    // The keys go in at 0, 300 and 600 ms and the loop ends at 900. A timer left running from the
    // first key would have fired at 750, before the check below.
    for (const char16_t* Key : {u"a", u"b", u"c"}) {
        Type(Key);
        Wait(300);
    }
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_TRUE(Search->CancelVisible());
    // 300 ms have passed since the last key, so 449 more make 749, one short of the delay.
    Wait(449);
    EXPECT_EQ(Changes.Count, 0) << "750 ms count from the last keystroke";
    Wait(1);
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_EQ(Changes.Last, u"abc");
    Wait(2000);
    EXPECT_EQ(Changes.Count, 1) << "the timer fires once";
}

TEST_F(SearchEdits, EnterSearchesAtOnceThenHandsTheFocusOver)
{
    Type(u"x");
    Press(VK_RETURN);
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_TRUE(Search->Focused()) << "a pending search keeps the focus";
    // 1000 ms is longer than the 750 ms delay, so a timer still running would show up as a second
    // change.
    Wait(1000);
    EXPECT_EQ(Changes.Count, 1) << "the forced search stopped the timer";
    Press(VK_RETURN);
    EXPECT_TRUE(List->Focused());
    EXPECT_EQ(List->FocusedNode(), List->RootNode()->GetChild(0));

    // With the second node focused beforehand, the check below shows that Down goes to the first
    // node and does not return to the one last focused.
    List->SetFocusedNode(List->RootNode()->GetChild(1));
    Search->SetFocus();
    PumpMessages();
    Press(VK_DOWN);
    EXPECT_TRUE(List->Focused());
    EXPECT_EQ(List->FocusedNode(), List->RootNode()->GetChild(0)) << "the first visible node";
}

TEST_F(SearchEdits, EscapeClearsThenHandsTheFocusOverThenLeavesItToTheForm)
{
    // A button with Cancel set reacts to an Escape that reaches the form. While the modal result
    // stays mrNone, the edit has kept the key for itself.
    auto* CancelButton = TZOLButton::Create(Form.get());
    CancelButton->SetBounds(250, 10, 80, 25);
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetParent(Form.get());
    Type(u"word");
    Press(VK_ESCAPE);
    EXPECT_EQ(Search->Text(), u"");
    EXPECT_EQ(Changes.Count, 1) << "at once";
    EXPECT_EQ(Changes.Last, u"");
    EXPECT_FALSE(Search->CancelVisible());
    EXPECT_EQ(Form->ModalResult(), mrNone);
    EXPECT_TRUE(Search->Focused());

    Press(VK_ESCAPE);
    EXPECT_TRUE(List->Focused());
    EXPECT_EQ(Form->ModalResult(), mrNone);

    Search->SetFocus();
    PumpMessages();
    // A hidden list cannot take the focus, so the edit lets Escape through to the form.
    List->SetVisible(false);
    Press(VK_ESCAPE);
    EXPECT_EQ(Form->ModalResult(), mrCancel) << "no target: the dialog takes Escape";
    EXPECT_EQ(Changes.Count, 1);
}

TEST_F(SearchEdits, TheCancelButtonClearsTheText)
{
    const Integer EditorWidth = Search->Editor()->Bounds().Width();
    Type(u"abc");
    ASSERT_TRUE(Search->CancelVisible());
    // The rectangle is copied while the button shows, because it becomes empty once the text is
    // gone.
    const TRect Button = Search->DropDownButton()->Bounds();
    EXPECT_FALSE(Button.IsEmpty());
    EXPECT_LT(Search->Editor()->Bounds().Width(), EditorWidth);
    WriteControlPng("searchedit-text", Null, Search);
    ClickOnce(Null, Search, Button.CenterPoint());
    EXPECT_EQ(Search->Text(), u"");
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_TRUE(Search->DropDownButton()->Bounds().IsEmpty());
    EXPECT_EQ(Search->Editor()->Bounds().Width(), EditorWidth);
    Search->Cancel();
    EXPECT_EQ(Changes.Count, 1) << "nothing to cancel";
}

TEST_F(SearchEdits, TheDelayIsClamped)
{
    struct TCase
    {
        Integer Set, Read;
    };
    // The delay is held between 0 and 5000. The last case has to stay 0, since the typing below
    // relies on the delay it leaves behind.
    for (const TCase& Case : {TCase{9000, 5000}, TCase{-5, 0}, TCase{200, 200}, TCase{0, 0}}) {
        Search->SetChangeDelay(Case.Set);
        EXPECT_EQ(Search->ChangeDelay(), Case.Read) << Case.Set;
    }
    Type(u"q");
    Wait(10);
    EXPECT_EQ(Changes.Count, 1) << "no delay: the next timer step";
}

TEST_F(SearchEdits, AFreedTargetLeavesTheEditWorking)
{
    delete List;
    List = nullptr;
    // The edit drops its link when the list is destroyed, so the keys below find no target and the
    // focus stays.
    EXPECT_EQ(Search->FocusControl(), nullptr);
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    EXPECT_TRUE(Search->Focused());
    Type(u"z");
    Press(VK_RETURN);
    EXPECT_EQ(Changes.Count, 1);
}

TEST_F(SearchEdits, TheHintDefaultsToTheCommonSearchText)
{
    Search->Localize(u"NoSuchSection");
    EXPECT_EQ(Search->TextHint(), u"Type here to search");
    // A hint set by the program survives Localize; the common text fills in when none was set.
    Search->SetTextHint(u"Find a file");
    Search->Localize(u"NoSuchSection");
    EXPECT_EQ(Search->TextHint(), u"Find a file");
    EXPECT_EQ(Search->StyleButton()->Texture()->ID(), u"EditBox.Textures.Cancel");
}

} // namespace
