/*
 * Drives a search box on a form with two tab pages through typed text, keys and mouse moves, and
 * checks what its drop-down lists and what picking a row does. Search focuses the box, types,
 * waits out the change delay and hands back the list, which Rows flattens into pairs of text and
 * path. A pick finishes in steps posted after the drop-down closes: PickFirst lets them run, while
 * CloseWithTheFocusedRow stops before them so that a test can change the form in between. The last
 * step puts a frame over the picked control, and the tests follow that frame until it goes.
 */
#include "ZOL.UI.Insight.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Input.h"

#include <memory>

namespace {

// Keeps the text of the last exception handed to the application's handler, so that a test can
// check an error raised while messages are processed.
struct TExceptionWitness
{
    UnicodeString Message;
    void Seen(TObject*, Exception* E) { Message = E->Message(); }
};

// Stands in for the box's own gathering of controls. It remembers the sender and adds nothing to
// the builder, so a search that goes through it must end with no candidates.
struct TQuery
{
    TObject* Sender = nullptr;
    void Ask(TObject* ASender, TZOLUIInsightSearchQueueBuilder*) { Sender = ASender; }
};

class InsightSearchBoxes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(50, 50, 800, 420);
        Pages = TZOLPageControl::Create(Form.get());
        Pages->SetBounds(10, 40, 500, 360);
        Pages->SetParent(Form.get());
        General = Pages->AddPage(u"General");
        Advanced = Pages->AddPage(u"Advanced");
        Group = Add<TZOLGroupBox>(General, u"Playback", Rect(10, 10, 300, 120));
        Repeat = Add<TZOLCheckBox>(Group, u"Repeat the playlist", Rect(10, 30, 250, 50));
        Apply = Add<TZOLButton>(Advanced, u"Apply now", Rect(20, 60, 140, 85));
        // The caption lacks the word "playback" and the hint has it in capitals, so a search for
        // "play" reaches this button through the hint alone, and only if case is ignored.
        Apply->SetHint(u"Stores the PLAYBACK choices");
        // Leaves Advanced hidden, and Apply with it, until a pick has to bring that page forward.
        Pages->SetActivePage(General);
        Box = TZOLUIInsightSearchBox::Create(Form.get());
        Box->SetBounds(600, 8, 25, 25);
        Box->SetParent(Form.get());
        Other = Add<TZOLButton>(Form.get(), u"Close", Rect(700, 380, 780, 405));
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // The handler may point at a witness on the stack of a test that has ended, so it is
        // cleared before the form goes and messages are pumped.
        Application()->OnException = {};
        // The form is the owner of the controls built in SetUp, so this one reset frees them and
        // the raw pointers of the fixture must not be used afterwards.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    template <class T> T* Add(TWinControl* AParent, const UnicodeString& ACaption, const TRect& R)
    {
        // The owner is the form whatever the parent is; the parent decides the place on the page
        // and the path a result shows.
        T* Result = T::Create(Form.get());
        Result->SetBoundsRect(R);
        Result->SetParent(AParent);
        Result->SetCaption(ACaption);
        return Result;
    }
    // Focused, the text typed and the delay run out.
    TZOLBasicDropDownList* Search(const UnicodeString& AText)
    {
        // The keys go to the focused window, so the focus must have arrived before anything is
        // typed.
        Box->SetFocus();
        PumpMessages();
        Type(AText);
        Wait(TZOLSearchEdit::DefaultChangeDelay);
        // A failed expectation does not leave the helper, so this null is what comes back then.
        // Callers assert on the result before they read rows from it.
        TZOLBasicDropDownList* List = nullptr;
        EXPECT_TRUE(Box->TryGetDropDownList(List));
        return List;
    }
    // The rows the filter leaves: text, then path.
    static std::vector<std::pair<UnicodeString, UnicodeString>> Rows(TZOLBasicDropDownList* AList)
    {
        std::vector<std::pair<UnicodeString, UnicodeString>> Result;
        TZOLTreeListNodeList* Visible = AList->AbsoluteVisibleNodes();
        for (Integer I = 0; I < Visible->Count(); ++I)
            Result.emplace_back(Visible->Items(I)->GetValue(0), Visible->Items(I)->GetValue(1));
        return Result;
    }
    void WritePopupPng(const std::string& AName)
    {
        TZOLPopupWindow* Popup = Box->DropDownWindow();
        const TPoint At = Popup->ClientToScreen({0, 0});
        WritePng(AName, Null->Compose(Bounds(At.X, At.Y, Popup->Width(), Popup->Height())), Popup->Width(),
                 Popup->Height());
    }
    // As Enter does, without running the posted steps.
    void CloseWithTheFocusedRow()
    {
        static_cast<TZOLBasicComboBoxDropDown*>(Box->DropDownWindow())->CloseUp(true);
    }
    // Picks the first row and lets both posted steps run.
    void PickFirst()
    {
        Press(VK_DOWN);
        Press(VK_RETURN);
        Application()->ProcessMessages();
        Application()->ProcessMessages();
    }

    // Sole owner of the form; the pointers below do not own what they point at.
    std::unique_ptr<TForm> Form;
    TZOLPageControl* Pages = nullptr;
    TZOLPageControlPage* General = nullptr;
    TZOLPageControlPage* Advanced = nullptr;
    TZOLGroupBox* Group = nullptr;
    TZOLCheckBox* Repeat = nullptr;
    TZOLButton* Apply = nullptr;
    TZOLButton* Other = nullptr;
    TZOLUIInsightSearchBox* Box = nullptr;
};

TEST_F(InsightSearchBoxes, TheIconWidensIntoAnEditWhileFocused)
{
    Box->SetCaption(u"?");
    PumpMessages();
    EXPECT_FALSE(Box->Expanded());
    EXPECT_FALSE(Box->TabStop()) << "the icon is no tab stop";
    EXPECT_EQ(Box->Width(), Box->Height());
    EXPECT_EQ(Box->GetCursor({5, 5}), crHandPoint);
    WriteControlPng("insight-icon", Null, Box);
    // The inset keeps the border out of the sample: a box of 25 x 25 is read from 8 to 17 across
    // and from 6 to 19 down, where a dark pixel speaks for the caption.
    const TRect Middle = Rect(8, 6, Box->Width() - 8, Box->Height() - 6);
    EXPECT_LT(Brightness(ExtremeInside(Null, Box, Middle, false)), 300u) << "the caption is drawn";

    Box->SetFocus();
    PumpMessages();
    EXPECT_TRUE(Box->Expanded());
    EXPECT_EQ(Box->Width(), TZOLUIInsightSearchBox::DefaultWidthEdit);
    EXPECT_EQ(Box->Left(), 600) << "the left edge stays";
    Other->SetFocus();
    PumpMessages();
    EXPECT_FALSE(Box->Expanded());
    EXPECT_EQ(Box->Width(), Box->Height());

    // With a right anchor it grows to the left.
    Box->SetAnchors({TAnchorKind::akTop, TAnchorKind::akRight});
    // Taken while collapsed, as the fixed point for the widening below. With the box at 600 and 25
    // wide the edge is at 625, so a width of 200 must put the left edge at 425.
    const Integer Right = Box->Left() + Box->Width();
    // Too small a width is raised to the minimum instead of being refused.
    Box->SetWidthEdit(3);
    EXPECT_EQ(Box->WidthEdit(), TZOLUIInsightSearchBox::MinWidthEdit);
    Box->SetWidthEdit(200);
    EXPECT_EQ(Box->Width(), Box->Height()) << "collapsed, a new width waits";
    Box->SetFocus();
    PumpMessages();
    EXPECT_EQ(Box->Width(), 200);
    EXPECT_EQ(Box->Left() + Box->Width(), Right);

    // An edit stays an edit, and is a tab stop.
    Box->SetMode(TZOLUIInsightSearchEditMode::isemEdit);
    Other->SetFocus();
    PumpMessages();
    EXPECT_TRUE(Box->Expanded());
    EXPECT_TRUE(Box->TabStop());
}

// A row shows the text that matched, which for Apply is its hint and not its caption. The path
// names the containers above the control without the control itself, so the group is listed under
// "General" and the check box inside it under "General » Playback".
TEST_F(InsightSearchBoxes, AWordFindsCaptionsAndHintsInAnyCaseWithTheirPaths)
{
    TZOLBasicDropDownList* List = Search(u"play");
    ASSERT_NE(List, nullptr);
    const std::vector<std::pair<UnicodeString, UnicodeString>> Expected = {
        {u"Playback", u"General"},
        {u"Repeat the playlist", u"General \u00BB Playback"},
        {u"Stores the PLAYBACK choices", u"Advanced"},
    };
    EXPECT_EQ(Rows(List), Expected);
    TZOLPopupWindow* Popup = Box->DropDownWindow();
    EXPECT_EQ(Popup->Width(), TZOLUIInsightSearchResults::MinWidth);
    EXPECT_EQ(Popup->ClientToScreen({0, 0}).X + Popup->Width(), Box->ClientToScreen({0, 0}).X + Box->Width())
        << "a box in the right quarter right-aligns its results";
    WritePopupPng("insight-results");
    // Two lines a row: the path's text lies in the lower half.
    const TRect Row = List->Content()->RowCells()->Cells(1)->GetAbsoluteBounds();
    // The darkest and the brightest pixel would be equal in an area of one flat colour, so a
    // difference shows that something is drawn there.
    EXPECT_NE(ExtremeInside(Null, Popup, Rect(Row.Left + 4, Row.CenterPoint().Y + 2, Row.Left + 120, Row.Bottom - 3),
                            false),
              ExtremeInside(Null, Popup, Rect(Row.Left + 4, Row.CenterPoint().Y + 2, Row.Left + 120, Row.Bottom - 3),
                            true));

    // The text changes while the list is open, so this also covers filtering anew. No caption or
    // hint on the form contains "zzz".
    Press(VK_BACK);
    Type(u"zzz");
    Wait(TZOLSearchEdit::DefaultChangeDelay);
    ASSERT_TRUE(Box->TryGetDropDownList(List));
    EXPECT_TRUE(Rows(List).empty());
    // Fetched again, so that the checks do not depend on the window of the first search still
    // being the current one.
    Popup = Box->DropDownWindow();
    EXPECT_GT(Popup->Height(), 20) << "room for the no-results text";
    WritePopupPng("insight-noresults");
    EXPECT_NE(ExtremeInside(Null, Popup, Popup->ClientRect(), false),
              ExtremeInside(Null, Popup, Popup->ClientRect(), true))
        << "the no-results text is drawn";
}

TEST_F(InsightSearchBoxes, PlacementFollowsTheBoxInItsParent)
{
    struct TCase
    {
        Integer Left;
        TAlignment Expected;
    };
    for (const TCase& Case : {TCase{10, TAlignment::taLeftJustify}, TCase{300, TAlignment::taCenter},
                              TCase{700, TAlignment::taRightJustify}}) {
        // Taking the focus away collapses the box first, so the new left edge applies to the
        // narrow icon.
        Other->SetFocus();
        PumpMessages();
        Box->SetLeft(Case.Left);
        // The round before closed the drop-down with Escape; the guard time has to run out before
        // the next search may open it again.
        Wait(TZOLAbstractDropDownEdit::ReopenGuard);
        ASSERT_NE(Search(u"e"), nullptr) << Case.Left;
        EXPECT_EQ(Box->DropDownAlignment(), Case.Expected) << Case.Left;
        Press(VK_ESCAPE);
        // Without this the next round could type its letter behind the old one and search for
        // "ee".
        Box->SetText(u"");
    }
}

// A control on a hidden page has no place on the screen, so the page must be switched before the
// frame is placed. The test sees both results after the two posted steps have run.
TEST_F(InsightSearchBoxes, PickingAControlOnAHiddenPageActivatesItBeforeTheFrame)
{
    ASSERT_NE(Search(u"apply"), nullptr);
    PickFirst();
    EXPECT_EQ(Pages->ActivePage(), Advanced);
    TZOLUIInsightHighlightWindow* Frame = Box->HighlightWindow();
    ASSERT_NE(Frame, nullptr);
    EXPECT_TRUE(Frame->Visible());
    EXPECT_EQ(Frame->Parent(), Advanced);
    // Frame and button share a parent, so equal bounds mean that the frame covers the button
    // exactly, here 20, 60 to 140, 85.
    EXPECT_EQ(Frame->BoundsRect(), Apply->BoundsRect());
    // Holding the capture brings mouse input to the frame even when the pointer is elsewhere.
    EXPECT_EQ(GetCapture(), Frame->Handle());
    WritePng("insight-frame",
             Null->Compose(Bounds(Advanced->ClientToScreen({0, 0}).X, Advanced->ClientToScreen({0, 0}).Y, 200, 120)),
             200, 120);
    EXPECT_EQ(PixelAt(Null, Frame, {0, 10}), 0xFF0000u) << "a red frame";
    EXPECT_NE(PixelAt(Null, Frame, {10, 10}), 0xFF0000u) << "the control shows through it";

    // A move inside within the first second keeps it; one after it removes it.
    const TPoint Inside = Frame->ClientToScreen({10, 10});
    Wait(500);
    Null->MouseMove(Inside);
    PumpMessages();
    EXPECT_TRUE(Frame->Visible());
    Wait(500);
    // Two waits of 500 ms end the first second, and the point is one pixel further so that it is a
    // real move.
    Null->MouseMove({Inside.X + 1, Inside.Y});
    PumpMessages();
    EXPECT_FALSE(Frame->Visible());
    EXPECT_NE(GetCapture(), Frame->Handle());
}

// Each round opens a new frame and ends it in another way, without the mouse moves and the waiting
// of the test above.
TEST_F(InsightSearchBoxes, AClickOrCancelModeRemovesTheFrame)
{
    for (bool ByClick : {true, false}) {
        Box->SetText(u"");
        Wait(TZOLAbstractDropDownEdit::ReopenGuard);
        ASSERT_NE(Search(u"repeat"), nullptr);
        PickFirst();
        TZOLUIInsightHighlightWindow* Frame = Box->HighlightWindow();
        ASSERT_NE(Frame, nullptr);
        ASSERT_TRUE(Frame->Visible());
        EXPECT_EQ(Frame->Perform(WM_GETDLGCODE, 0, 0), 7);
        // The point 790, 10 lies far right of the pages, which end at 510, so this is a click
        // outside the framed control.
        if (ByClick)
            ClickOnce(Null, Form.get(), {790, 10});
        else
            Frame->Perform(WM_CANCELMODE, 0, 0);
        EXPECT_FALSE(Frame->Visible()) << ByClick;
    }
}

// The handler adds nothing, so "play", which finds three rows by default, must find none here. The
// list still opens, now empty.
TEST_F(InsightSearchBoxes, AQueryHandlerDecidesWhatIsSearched)
{
    TQuery Query;
    Box->OnSearchQuery = TZOLUIInsightSearchQueryEvent(&Query, &TQuery::Ask);
    TZOLBasicDropDownList* List = Search(u"play");
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(Query.Sender, Box);
    EXPECT_TRUE(Rows(List).empty());
    EXPECT_EQ(Box->Candidates()->Count(), 0);
}

TEST_F(InsightSearchBoxes, AControlThatIsNotOnScreenIsReported)
{
    TExceptionWitness Witness;
    // Set before the pick, because the error is raised inside message processing and arrives here,
    // not in the test body.
    Application()->OnException = TExceptionEvent(&Witness, &TExceptionWitness::Seen);
    ASSERT_NE(Search(u"repeat"), nullptr);
    // Gone from the screen before the picked control is framed.
    Press(VK_DOWN);
    CloseWithTheFocusedRow();
    Group->SetVisible(false);
    Application()->ProcessMessages();
    EXPECT_EQ(Witness.Message, u"Cannot find the \"TZOLCheckBox\" object on screen");
    // Both outcomes are accepted: no frame was made at all, or there is one that does not show.
    EXPECT_TRUE(!Box->HighlightWindow() || !Box->HighlightWindow()->Visible());
}

TEST_F(InsightSearchBoxes, ABoxFreedWithAPostedPickLeaksNothing)
{
    ASSERT_NE(Search(u"apply"), nullptr);
    Press(VK_DOWN);
    CloseWithTheFocusedRow();
    // The pick is still waiting in the queue here. Processing it must not reach the freed box, and
    // the page must stay as it was.
    delete Box;
    Box = nullptr;
    Application()->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), General);
}

TEST_F(InsightSearchBoxes, TheSearchBoxIsNoResultOfItself)
{
    TZOLUIInsightCandidates Candidates;
    TZOLUIInsightSearchQueueBuilder Builder(&Candidates);
    // The box now holds the same text as the button's caption, so the count would be 2 if the box
    // gathered itself.
    Box->SetText(u"Close");
    Builder.AddChildren(Form.get());
    Integer Found = 0;
    for (TZOLUIInsightCandidate* Candidate : Candidates)
        Found += Candidate->Text() == u"Close";
    EXPECT_EQ(Found, 1) << "only the button";
}

} // namespace
