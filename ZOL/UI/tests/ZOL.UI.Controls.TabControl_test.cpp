/*
 * Tests a tab strip and the page control built on it: which tab is active, how tabs are laid out
 * or dropped, how mouse, wheel and keys act, and how the styles look. A typical test fills the
 * list, calls Show to lay out and paint, and then reads the view items, whose bounds also serve as
 * targets for the mouse. The page fixture extends the tab one and checks that a page and its tab
 * stay together.
 */
#include "ZOL.UI.Controls.TabControl.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.Edit.h"

#include "UI.Forms.h"
#include "UI.Input.h"

#include <memory>

namespace {

// Changed starts at -2, since -1 is a real index meaning no active tab. Wheel leaves its last
// argument alone, so it listens without marking the event as handled.
struct TEventLog
{
    Integer Changed = -2;
    bool WheelHeard = false;
    void TabChanged(TObject*, Integer AIndex) { Changed = AIndex; }
    void Wheel(TObject*, TShiftState, Integer, TPoint, bool&) { WheelHeard = true; }
};

// The form stays hidden after SetUp, so that a test can add tabs and set options first and then
// call Show.
class TabControls : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 520, 320);
        Form->SetColor(clWhite);
        Tabs = TZOLTabControl::Create(Form.get());
        Tabs->SetBounds(10, 10, 400, 200);
        Tabs->SetParent(Form.get());
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    void Show()
    {
        Form->Show();
        Form->Repaint();
        PumpMessages();
    }
    void AddTabs(std::initializer_list<const char16_t*> ACaptions)
    {
        for (const char16_t* Caption : ACaptions)
            Tabs->Tabs()->Add(Caption);
    }
    // Modifiers go down before the key and up after it, so the control finds them held when the
    // key arrives.
    void Key(Word AKey, std::initializer_list<Word> AModifiers = {})
    {
        for (Word M : AModifiers)
            Null->KeyDown(M);
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
        for (Word M : AModifiers)
            Null->KeyUp(M);
        PumpMessages();
    }
    // APosition counts the visible tabs, not the tabs of the list: with one of three hidden there
    // are two items.
    [[nodiscard]] TZOLTabViewItem* Item(Integer APosition) const
    {
        return Tabs->ViewItems()->Items(APosition);
    }

    std::unique_ptr<TForm> Form;
    TZOLTabControl* Tabs = nullptr;
};

TEST_F(TabControls, AnEmptyListHasNoActiveTabAndTheFrameFillsTheClientArea)
{
    Show();
    // With no tabs, index 3 has nothing to name and becomes -1. The strip then has no height and
    // leaves the whole client area to the frame.
    Tabs->SetActiveIndex(3);
    EXPECT_EQ(Tabs->ActiveIndex(), -1);
    EXPECT_EQ(Tabs->ActiveTab(), nullptr);
    EXPECT_EQ(Tabs->FrameRect(), Tabs->ClientRect());
    EXPECT_EQ(Tabs->TabAreaRect().Height(), 0);
}

TEST_F(TabControls, ANewTabIsCalledTabAndTheOptionsKeepTheirRanges)
{
    // Goes through the base collection's Add, which takes no caption, so the tab shows the caption
    // it starts with.
    auto* Tab = static_cast<TZOLTab*>(Tabs->Tabs()->TCollection::Add());
    EXPECT_EQ(Tab->Caption(), u"Tab");
    TZOLTabsOptionsView* Options = Tabs->OptionsView();
    Options->SetTabIndent(-1);
    EXPECT_EQ(Options->TabIndent(), 0);
    Options->SetTabShrinkFactor(140);
    EXPECT_EQ(Options->TabShrinkFactor(), 100);
    Options->SetTabShrinkFactor(-3);
    EXPECT_EQ(Options->TabShrinkFactor(), 0);
    EXPECT_EQ(Tabs->Padding()->GetAll(), 8);
}

TEST_F(TabControls, HidingTheActiveTabMovesToTheNextVisibleOneWrapping)
{
    AddTabs({u"One", u"Two", u"Three"});
    Show();
    TEventLog Log;
    Tabs->OnTabChanged = TZOLTabsActiveChangeEvent(&Log, &TEventLog::TabChanged);
    Tabs->SetActiveIndex(2);
    EXPECT_EQ(Log.Changed, 2);
    // The search for a visible tab goes forward from 2 and wraps to 0. Hiding 0 then moves on to
    // 1, and hiding 1 leaves none, which gives -1.
    Tabs->Tabs()->Items(2)->SetVisible(false);
    EXPECT_EQ(Tabs->ActiveIndex(), 0) << "wrapped to the first";
    EXPECT_EQ(Tabs->ViewItems()->Count(), 2);
    Tabs->Tabs()->Items(0)->SetVisible(false);
    Tabs->Tabs()->Items(1)->SetVisible(false);
    EXPECT_EQ(Tabs->ActiveIndex(), -1) << "all hidden";
    EXPECT_EQ(Tabs->TabAreaRect().Height(), 0);
}

TEST_F(TabControls, ArrowsStopAtTheEndsAndCtrlTabWrapsAlsoFromAChild)
{
    AddTabs({u"One", u"Two", u"Three"});
    // The edit sits inside the tab control, so keys pressed in it show that Ctrl+Tab reaches the
    // tabs from a focused child.
    auto* Edit = TZOLCustomEdit::Create(Form.get());
    Edit->SetParent(Tabs);
    Show();
    Tabs->SetFocus();
    PumpMessages();
    Key(VK_LEFT);
    EXPECT_EQ(Tabs->ActiveIndex(), 0);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(Tabs->ActiveIndex(), 2) << "no wrap at the end";
    Edit->SetFocus();
    PumpMessages();
    Key(VK_TAB, {VK_LCONTROL});
    EXPECT_EQ(Tabs->ActiveIndex(), 0) << "Ctrl+Tab wraps";
    Key(VK_TAB, {VK_LCONTROL, VK_LSHIFT});
    EXPECT_EQ(Tabs->ActiveIndex(), 2) << "Ctrl+Shift+Tab goes back";
    Key(VK_PRIOR, {VK_LCONTROL});
    EXPECT_EQ(Tabs->ActiveIndex(), 1);
    Key(VK_NEXT, {VK_LCONTROL});
    EXPECT_EQ(Tabs->ActiveIndex(), 2);
}

TEST_F(TabControls, TheWheelSwitchesTabsOverTheStripOnly)
{
    AddTabs({u"One", u"Two", u"Three"});
    Show();
    TEventLog Log;
    Form->OnMouseWheel = TMouseWheelEvent(&Log, &TEventLog::Wheel);
    const TPoint Content = Tabs->ClientToScreen(Tabs->FrameRect().CenterPoint());
    // Over the content the wheel is left to the form, whose handler hears it, and the active tab
    // stays. Over the strip one notch down goes from 0 to 1; of the two notches up, the second
    // finds 0 already reached and does not wrap to 2.
    Null->Wheel(Content, -WHEEL_DELTA);
    PumpMessages();
    EXPECT_EQ(Tabs->ActiveIndex(), 0);
    EXPECT_TRUE(Log.WheelHeard) << "not handled over the content";
    const TPoint Strip = Tabs->ClientToScreen(Tabs->TabAreaRect().CenterPoint());
    Null->Wheel(Strip, -WHEEL_DELTA);
    PumpMessages();
    EXPECT_EQ(Tabs->ActiveIndex(), 1);
    Null->Wheel(Strip, WHEEL_DELTA);
    Null->Wheel(Strip, WHEEL_DELTA);
    PumpMessages();
    EXPECT_EQ(Tabs->ActiveIndex(), 0);
}

TEST_F(TabControls, AClickActivatesATabAndTheHandShowsOverTheOthers)
{
    AddTabs({u"One", u"Two", u"Three"});
    Show();
    // A copy, taken before the click changes the layout: the newly active tab moves up by 2
    // pixels.
    const TRect Second = Item(1)->Bounds;
    EXPECT_EQ(Tabs->GetCursor(Second.CenterPoint()), crHandPoint);
    EXPECT_EQ(Tabs->GetCursor(Item(0)->Bounds.CenterPoint()), Tabs->Cursor()) << "the active tab";
    ClickOnce(Null, Tabs, Second.CenterPoint());
    EXPECT_EQ(Tabs->ActiveIndex(), 1);
    EXPECT_TRUE(Item(1)->Active);
    EXPECT_EQ(Item(1)->Bounds.Top, Tabs->TabAreaRect().Top) << "the active tab stands 2 pixels higher";
    EXPECT_EQ(Item(0)->Bounds.Top, Tabs->TabAreaRect().Top + 2);
}

TEST_F(TabControls, ShrinkFactorDecidesWhenTheOverflowButtonShows)
{
    AddTabs({u"First caption", u"Second caption", u"Third caption", u"Fourth caption"});
    Show();
    Integer Natural = 0;
    for (TZOLTabViewItem* I : *Tabs->ViewItems())
        Natural += I->Bounds.Width();
    // Just too narrow for the natural widths.
    Tabs->SetWidth(Natural);
    // The factor is the share of its width a tab must keep. At 100 nothing can shrink, so tabs
    // drop behind the button; at 0 they shrink without limit, so even 60 pixels need no button.
    Tabs->OptionsView()->SetTabShrinkFactor(100);
    EXPECT_FALSE(Tabs->MoreButton()->Bounds().IsEmpty()) << "no shrinking at 100";
    Tabs->OptionsView()->SetTabShrinkFactor(0);
    EXPECT_TRUE(Tabs->MoreButton()->Bounds().IsEmpty());
    Tabs->SetWidth(60);
    EXPECT_TRUE(Tabs->MoreButton()->Bounds().IsEmpty()) << "at 0 tabs shrink to nothing first";
}

TEST_F(TabControls, TabsDropFromTheStartToKeepALateActiveTab)
{
    AddTabs({u"First caption", u"Second caption", u"Third caption", u"Fourth caption", u"Fifth caption"});
    Tabs->OptionsView()->SetTabShrinkFactor(100);
    Tabs->SetWidth(260);
    Show();
    ASSERT_FALSE(Tabs->MoreButton()->Bounds().IsEmpty());
    EXPECT_FALSE(Item(0)->Bounds.IsEmpty());
    EXPECT_TRUE(Item(4)->Bounds.IsEmpty()) << "dropped from the end";
    // Tabs drop from the end while an early one is active. With the last tab active the first ones
    // give way instead, so that it stays in sight, left of the button.
    Tabs->SetActiveIndex(4);
    EXPECT_TRUE(Item(0)->Bounds.IsEmpty()) << "dropped from the start";
    EXPECT_FALSE(Item(4)->Bounds.IsEmpty());
    EXPECT_LE(Item(4)->Bounds.Right, Tabs->MoreButton()->Bounds().Left);
    TZOLTabViewItem* Hit;
    // Hit is read after HitTest has returned true, since && stops at false. A dropped tab must not
    // be found at its empty bounds.
    EXPECT_FALSE(Tabs->HitTest(Item(0)->Bounds.Left, Tabs->TabAreaRect().Top + 5, Hit) && Hit == Item(0));

    Tabs->PopulateTabsMenu();
    // The menu items follow the order of the tabs: item 4 carries the mark of the active tab, and
    // clicking item 1 activates tab 1.
    TMenuItem* Root = Tabs->TabsMenu()->Items();
    ASSERT_EQ(Root->Count(), 5) << "every tab in the menu";
    EXPECT_TRUE(Root->Items(4)->Checked());
    EXPECT_TRUE(Root->Items(4)->RadioItem());
    Root->Items(1)->Click();
    EXPECT_EQ(Tabs->ActiveIndex(), 1);
}

TEST_F(TabControls, ACutCaptionBecomesTheHintOverItsTab)
{
    AddTabs({u"A caption far too long for the narrow tab it has", u"Short"});
    // 60 pixels cut the long caption but hold the short one, so one tab offers a hint and moving
    // to the other must clear it.
    Tabs->OptionsView()->SetTabWidth(60);
    Show();
    ASSERT_TRUE(Item(0)->TextTruncated);
    EXPECT_FALSE(Item(1)->TextTruncated);
    Null->MouseMove(Tabs->ClientToScreen(Item(0)->Bounds.CenterPoint()));
    PumpMessages();
    EXPECT_EQ(Tabs->HoverTab(), Tabs->Tabs()->Items(0));
    EXPECT_EQ(Tabs->Hint(), Tabs->Tabs()->Items(0)->Caption());
    Null->MouseMove(Tabs->ClientToScreen(Item(1)->Bounds.CenterPoint()));
    PumpMessages();
    EXPECT_EQ(Tabs->Hint(), u"");
}

TEST_F(TabControls, HeaderStylesShareTheWidthEqually)
{
    AddTabs({u"A", u"A much longer caption"});
    Tabs->OptionsView()->SetStyle(TZOLTabsStyle::tsHeader);
    Show();
    EXPECT_NEAR(Item(0)->Bounds.Width(), Item(1)->Bounds.Width(), 1);
    EXPECT_EQ(Item(1)->Bounds.Right, Tabs->ClientWidth()) << "headers fill the strip";
}

TEST_F(TabControls, AHeaderStyleWithATabWidthKeepsEveryTabThatWide)
{
    AddTabs({u"A", u"A much longer caption"});
    Tabs->OptionsView()->SetTabWidth(100);
    for (const TZOLTabsStyle Style : {TZOLTabsStyle::tsHeader, TZOLTabsStyle::tsHeaderAlt}) {
        Tabs->OptionsView()->SetStyle(Style);
        Show();
        // Lays out again with the style just set. Two tabs of 100 take about 200 of the control's
        // 400 pixels, so a fixed width wins over filling the strip.
        Tabs->Calculate();
        EXPECT_EQ(Item(0)->Bounds.Width(), 100);
        EXPECT_EQ(Item(1)->Bounds.Width(), 100);
        EXPECT_LT(Item(1)->Bounds.Right, Tabs->ClientWidth()) << "the strip is wider than two tabs";
    }
}

TEST_F(TabControls, LocalizeReadsEachCaptionByIndex)
{
    AddTabs({u"One", u"Two"});
    Tabs->SetName(u"Tabs1");
    Tabs->Localize(u"Form", u"Tabs1");
    EXPECT_EQ(Tabs->Tabs()->Items(1)->Caption(), u"Two") << "no language file: the captions stay";
}

// The three styles, on top and below, with the overflow button.
TEST_F(TabControls, PicturesOfTheStyles)
{
    AddTabs({u"General", u"Appearance", u"Keyboard", u"Advanced options", u"Plug-ins"});
    // Five captions do not fit in 330 pixels at a factor of 100, so every picture has the overflow
    // button.
    Tabs->SetWidth(330);
    Show();
    const std::pair<TZOLTabsStyle, const char*> Styles[] = {{TZOLTabsStyle::tsTab, "tab"},
                                                            {TZOLTabsStyle::tsHeader, "header"},
                                                            {TZOLTabsStyle::tsHeaderAlt, "headeralt"}};
    for (bool Dark : {false, true}) {
        TDefaultLook Look(Dark);
        for (const auto& [Style, Name] : Styles)
            for (TZOLTabsPosition Position : {TZOLTabsPosition::tpTop, TZOLTabsPosition::tpBottom}) {
                Tabs->OptionsView()->SetStyle(Style);
                Tabs->OptionsView()->SetTabPosition(Position);
                Tabs->SetActiveIndex(1);
                Tabs->OptionsView()->SetTabShrinkFactor(100);
                Form->Repaint();
                PumpMessages();
                EXPECT_FALSE(Tabs->MoreButton()->Bounds().IsEmpty());
                const bool Bottom = Position == TZOLTabsPosition::tpBottom;
                WriteControlPng(std::string("tabs-") + Name + (Bottom ? "-bottom" : "-top") +
                                    (Dark ? "-dark" : ""),
                                Null, Tabs);
                // The content is the set's content colour; the strip lies on the side asked.
                const uint32_t Content = ColorToRgbPixel(Tabs->Style()->ColorContent()->GetAsColor());
                EXPECT_EQ(PixelAt(Null, Tabs, Tabs->FrameRect().CenterPoint()), Content);
                EXPECT_EQ(Bottom, Tabs->TabAreaRect().Top > Tabs->FrameRect().Top);
                // The captions take the set's font colour: light on the dark set, dark on the light one.
                for (TZOLTabViewItem* Item : *Tabs->ViewItems()) {
                    // A dropped tab has an empty text rectangle, and there is no ink to look for.
                    if (Item->TextRect.IsEmpty()) continue;
                    const uint32_t Ink = ExtremeInside(Null, Tabs, Item->TextRect, Dark);
                    EXPECT_EQ(Dark, Brightness(Ink) > 3 * 128) << Name;
                }
            }
    }
}

// ---- The page control ----

class PageControls : public TabControls
{
protected:
    // The base sets up the form and a tab control too; Pages is a further child of the same form,
    // freed with it by the inherited TearDown. Its name matters, since page names are built from
    // it, as in PagesPage1.
    void SetUp() override
    {
        TabControls::SetUp();
        Pages = TZOLPageControl::Create(Form.get());
        Pages->SetName(u"Pages");
        Pages->SetBounds(10, 10, 400, 250);
        Pages->SetParent(Form.get());
    }

    TZOLPageControl* Pages = nullptr;
};

TEST_F(PageControls, PagesTakeTheContentRectangleAndOnlyTheActiveOneShows)
{
    TZOLPageControlPage* First = Pages->AddPage(u"First");
    TZOLPageControlPage* Second = Pages->AddPage(u"Second");
    Show();
    EXPECT_EQ(First->Name(), u"PagesPage1");
    EXPECT_EQ(Second->Name(), u"PagesPage2");
    EXPECT_EQ(Pages->PageCount(), 2);
    EXPECT_EQ(Pages->Tabs()->Items(1)->Caption(), u"Second");
    EXPECT_EQ(Pages->ActivePage(), First);
    EXPECT_TRUE(First->Visible());
    EXPECT_FALSE(Second->Visible());
    TRect Content = Pages->FrameRect();
    // 1 pixel of frame and the padding of 8 on each side, so a page lies 9 pixels inside.
    Content.Inflate(-1 - 8, -1 - 8);
    EXPECT_EQ(First->BoundsRect(), Content);
    Pages->SetActivePage(Second);
    EXPECT_TRUE(Second->IsActive());
    EXPECT_FALSE(First->Visible());
    EXPECT_TRUE(Second->Visible());
    Second->SetCaption(u"Renamed");
    EXPECT_EQ(Pages->Tabs()->Items(1)->Caption(), u"Renamed");
    Second->SetPageIndex(0);
    EXPECT_EQ(Pages->Pages(0), Second);
    delete First;
    EXPECT_EQ(Pages->PageCount(), 1) << "a freed page takes its tab along";
}

TEST_F(PageControls, OnlyPagesGoOnAPageControlAndPagesOnlyThere)
{
    auto* Edit = TZOLCustomEdit::Create(Form.get());
    EXPECT_THROW(Edit->SetParent(Pages), EInvalidOperation);
    auto* Page = TZOLPageControlPage::Create(Form.get());
    // EXPECT_THROW does not look at the message, so these two blocks catch by hand. FAIL ends the
    // test if the form takes the page; the second block repeats a call already shown to throw.
    try {
        Page->SetParent(Form.get());
        FAIL() << "placed on a form";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"TZOLPageControlPage should be placed on TZOLPageControl");
    }
    try {
        Edit->SetParent(Pages);
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"Only TZOLPageControlPage can be placed on TZOLPageControl");
    }
    // Joining the control gives the page its tab and index 0. Taking the parent away removes the
    // tab, and -1 marks a page that is on no control.
    Page->SetPageControl(Pages);
    EXPECT_EQ(Page->PageIndex(), 0);
    Page->SetParent(nullptr);
    EXPECT_EQ(Pages->PageCount(), 0);
    EXPECT_EQ(Page->PageIndex(), -1);
}

TEST_F(PageControls, SearchFindsHiddenPagesAndActivatesThem)
{
    TZOLPageControlPage* First = Pages->AddPage(u"First");
    TZOLPageControlPage* Second = Pages->AddPage(u"Second");
    TZOLPageControlPage* Third = Pages->AddPage(u"Third");
    Third->SetPageVisible(false);
    Show();
    TZOLUIInsightCandidates Candidates;
    TZOLUIInsightSearchQueueBuilder Builder(&Candidates);
    // Second is hidden for not being active and still counts; Third is left out because its
    // PageVisible is false.
    Builder.AddChildren(Pages);
    ASSERT_EQ(Candidates.Count(), 2) << "hidden pages too, but not those without PageVisible";
    EXPECT_EQ(Candidates.Items(1)->Text(), u"Second");
    EXPECT_FALSE(Second->Visible());
    const TZOLUIInsightAdapter* Adapter;
    ASSERT_TRUE(TZOLUIInsight::FindAdapter(Second, Adapter));
    // Asking whether the children are visible also makes them so: the call activates Second, as
    // the next check shows.
    EXPECT_TRUE(Adapter->AreChildrenVisible(Second));
    EXPECT_EQ(Pages->ActivePage(), Second);
    TRect Bounds;
    TWinControl* Parent = nullptr;
    ASSERT_TRUE(Adapter->GetBounds(Second, Bounds, Parent));
    EXPECT_EQ(Parent, Form.get());
    // The bounds come in the form's coordinates, so the page's own offset and that of its control
    // add up.
    EXPECT_EQ(Bounds.TopLeft(), Second->BoundsRect().TopLeft() + Pages->BoundsRect().TopLeft());
    (void)First;
}

} // namespace
