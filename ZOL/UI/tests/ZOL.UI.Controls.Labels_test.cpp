/*
 * Checks labels from measuring to clicking: text placement, automatic size, the separator line,
 * the hint for a cut text, links, and the colours in the light and the dark set. The basic fixture
 * makes a form with one label and leaves it hidden, which is enough for the tests that only
 * measure. LabelLinks builds on it, shows the form and adds a shell stub and a log, so a click can
 * be followed from the label through its link event to what would be opened. Expected text sizes
 * are measured with the label's own font, so they hold whatever font is in use.
 */
#include "ZOL.UI.Controls.Labels.h"

#include "TestProfile.h"
#include "TestWindows.h"
#include "TestZOLControls.h"

#include "UI.Forms.h"
#include "UI.Timers.h"

#include <memory>

namespace {

// The profile whose stub "xdg-open" records what the shell was asked to open.
class TShellStub : public TTestProfile
{
public:
    // The empty body makes the class concrete, so that a fixture can hold it as an ordinary
    // member. The using lines open up the parts that the fixture has to call itself.
    void TestBody() override {}
    using TTestProfile::Calls;
    using TTestProfile::SetUp;
    using TTestProfile::TearDown;
};

// Records what the labels report. Handle is the answer given to each link event: false lets the
// label go on and open the link, true claims it as dealt with.
struct TLinkLog
{
    std::vector<UnicodeString> Seen;
    bool Handle = false;
    void Link(TObject*, const UnicodeString& URL, bool& Handled)
    {
        Seen.push_back(URL);
        Handled = Handle;
    }
    Integer Clicks = 0;
    void Click(TObject*) { ++Clicks; }
};

class Labels : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        // A known white ground, against which the last test tells the icon's pixel.
        Form->SetColor(clWhite);
        Label = NewLabel<TZOLLabel>(Rect(10, 10, 210, 30), u"Some text");
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // The form owns the new label, so the pointer is good only until TearDown resets the form.
    template <class T> T* NewLabel(const TRect& R, const UnicodeString& ACaption)
    {
        T* Result = T::Create(Form.get());
        Result->SetBoundsRect(R);
        Result->SetParent(Form.get());
        Result->SetCaption(ACaption);
        return Result;
    }
    // Measures with the font of Label, so it gives the right size only for controls that use the
    // same font.
    TSize TextSize(const UnicodeString& AText) { return zoMeasureText(Label->Font(), AText); }
    void ClickAt(TControl* C, TPoint P) { ClickOnce(Null, C, P); }

    std::unique_ptr<TForm> Form;
    TZOLLabel* Label = nullptr;
};

TEST_F(Labels, TheTextIsPlacedByBothAlignmentsAndCutToTheControl)
{
    const TSize S = TextSize(u"Some text");
    // The label is 200 x 20. A text 15 pixels high would start at (20 - 15) / 2 = 2, with the
    // division rounding down.
    EXPECT_EQ(Label->TextRect(), Bounds(0, (20 - S.cy) / 2, S.cx, S.cy));
    EXPECT_FALSE(Label->TextTruncated());
    Label->SetAlignment(TAlignment::taRightJustify);
    Label->SetAlignmentVert(TVerticalAlignment::taAlignBottom);
    EXPECT_EQ(Label->TextRect(), Rect(200 - S.cx, 20 - S.cy, 200, 20));
    Label->SetAlignment(TAlignment::taCenter);
    Label->SetAlignmentVert(TVerticalAlignment::taAlignTop);
    EXPECT_EQ(Label->TextRect(), Bounds((200 - S.cx) / 2, 0, S.cx, S.cy));

    // Too narrow for the caption: the text rectangle stops at the control's width, and the label
    // reports the cut.
    Label->SetWidth(20);
    EXPECT_TRUE(Label->TextTruncated());
    EXPECT_EQ(Label->TextRect().Width(), 20);
}

TEST_F(Labels, AutoSizeMeasuresTheTextAndKeepsALineForAnEmptyCaption)
{
    Label->SetAutoSize(true);
    EXPECT_EQ(Label->Width(), TextSize(u"Some text").cx);
    EXPECT_EQ(Label->Height(), TextSize(u"Some text").cy);
    Label->SetCaption(u"");
    EXPECT_EQ(Label->Width(), 0);
    // An empty caption still gets the height of one line, so the label doesn't collapse; the
    // sample has a capital and a descender.
    EXPECT_EQ(Label->Height(), TextSize(u"Qq").cy);

    // An attached control of 100 x 40 on the right adds its width and the 5-pixel indent.
    TCustomControl* Edit = TCustomControl::Create(Form.get());
    Edit->SetBounds(0, 0, 100, 40);
    Label->SubControl()->SetControl(Edit);
    PumpMessages();
    // The caption is still empty here, so the width is 0 + 5 + 100, and the height is that of the
    // control, the taller of the two.
    EXPECT_EQ(Label->Width(), 105);
    EXPECT_EQ(Label->Height(), 40);
    // The control is placed in the same coordinates as the label, over the part of the label
    // reserved for it.
    EXPECT_EQ(Edit->BoundsRect(), Bounds(Label->Left() + 5, Label->Top(), 100, 40));

    // With the line shown only the height follows the text.
    Label->SubControl()->SetControl(nullptr);
    Label->SetCaption(u"Some text");
    Label->Style()->SetShowLine(true);
    Label->SetWidth(300);
    // Automatic size is still on, yet the width set by hand stays, because the line needs the room
    // beside the text.
    EXPECT_EQ(Label->Width(), 300);
    EXPECT_EQ(Label->Height(), TextSize(u"Qq").cy);
}

TEST_F(Labels, ShowLineAndWordWrapExcludeEachOther)
{
    TZOLStyleLabel* Style = Label->Style();
    Style->SetShowLine(true);
    // The setting made last wins and switches the other one off, in either order.
    Style->SetWordWrap(true);
    EXPECT_FALSE(Style->ShowLine());
    Style->SetShowLine(true);
    EXPECT_FALSE(Style->WordWrap());

    std::unique_ptr<TZOLLabel> Copy(TZOLLabel::Create(nullptr));
    // Takes over the settings into the other label's style. The line is on at this point, so the
    // copy must show it too.
    Copy->SetStyle(Style);
    EXPECT_TRUE(Copy->Style()->ShowLine());
}

TEST_F(Labels, TheSeparatorRunsBesideTheTextOnTheAlignedSides)
{
    // Left and Right say on which sides of the text a line is expected.
    struct TCase
    {
        TAlignment Alignment;
        bool Left, Right;
    };
    const TCase Cases[] = {{TAlignment::taLeftJustify, false, true},
                           {TAlignment::taCenter, true, true},
                           {TAlignment::taRightJustify, true, false}};
    for (const TCase& C : Cases) {
        // A new bitmap for each case, so that no line from the case before can be taken for this
        // one.
        std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(100, 10));
        // Each rectangle is 30 wide and 5 high. The odd height is what moves the band down by one
        // row.
        const TRect Text = C.Alignment == TAlignment::taLeftJustify ? Rect(0, 2, 30, 7)
                           : C.Alignment == TAlignment::taCenter    ? Rect(35, 2, 65, 7)
                                                                    : Rect(70, 2, 100, 7);
        zoDrawLabelLine(Dib->GetCanvas(), Rect(0, 0, 100, 10), Text, TAlphaColor(0xFFFF0000),
                        TAlphaColor(0xFF0000FF), C.Alignment);
        const auto At = [&](Integer X, Integer Y) { return Dib->Colors()[Y * 100 + X]; };
        // A 2-pixel band centred in 10 rows starts at 4, one lower for a text of odd height.
        EXPECT_EQ(At(95, 5).R, C.Right ? 255 : 0) << Integer(C.Alignment);
        EXPECT_EQ(At(95, 6).B, C.Right ? 255 : 0);
        EXPECT_EQ(At(5, 5).R, C.Left ? 255 : 0);
        EXPECT_EQ(At(95, 4).A, 0);
        if (C.Alignment == TAlignment::taLeftJustify) {
            // The text ends at 30 and the gap is 4 pixels, so column 33 is still clear and the
            // line begins at 34.
            EXPECT_EQ(At(33, 5).A, 0) << "4 pixels after the text";
            EXPECT_EQ(At(34, 5).R, 255);
        }
    }
}

TEST_F(Labels, ACutTextShowsInFullAsAHintOverItself)
{
    Label->SetWidth(30);
    THintInfo Info;
    // The message is sent straight to the label, which fills in the structure before the call
    // returns. No mouse, delay or visible form is needed.
    Label->Perform(CM_HINTSHOW, 0, LPARAM(&Info));
    EXPECT_EQ(Info.HintStr, u"Some text");
    EXPECT_EQ(Info.HintPos, Label->ClientToScreen(Label->TextRect().TopLeft()));
    EXPECT_EQ(Info.HintWindowClass, TZOLHintWindow::StaticClass());
    auto* Data = static_cast<TZOLHintData*>(Info.HintData);
    ASSERT_NE(Data, nullptr);
    // The hint gets the text rectangle along with the text, and its position is that rectangle's
    // corner on the screen, so it covers the cut text exactly.
    EXPECT_EQ(Data->TextRect, Label->TextRect());
    EXPECT_EQ(Data->Text, u"Some text");

    THintInfo Own;
    // A hint text that is already there takes precedence: the label leaves it alone and adds no
    // data.
    Own.HintStr = u"Own hint";
    Label->Perform(CM_HINTSHOW, 0, LPARAM(&Own));
    EXPECT_EQ(Own.HintStr, u"Own hint");
    EXPECT_EQ(Own.HintData, nullptr);

    // Wide enough again, so nothing is cut and the label offers no hint.
    Label->SetWidth(200);
    THintInfo Fits;
    Label->Perform(CM_HINTSHOW, 0, LPARAM(&Fits));
    EXPECT_EQ(Fits.HintStr, u"");
}

class LabelLinks : public Labels
{
protected:
    void SetUp() override
    {
        // The stub is set up before the form and taken down after it, so it is in place for as
        // long as a label could open a link.
        Profile.SetUp();
        Labels::SetUp();
        Label->OnHyperlink = TZOLHyperlinkEvent(&Log, &TLinkLog::Link);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Labels::TearDown();
        Profile.TearDown();
    }
    // What the shell was asked to open, once the queued opening ran (the stub runs for a moment).
    std::vector<std::vector<std::string>> Opened()
    {
        PumpMessages();
        // The calls add up over a test, so a caller compares with a running total and not with the
        // last click alone.
        return Profile.Calls();
    }

    TShellStub Profile;
    TLinkLog Log;
};

TEST_F(LabelLinks, OnlyWebAndMailAddressesReachTheShell)
{
    const std::pair<UnicodeString, bool> Cases[] = {
        {u" https://example.org/a\n", true},
        {u"HTTP://example.org", true},
        {u"mailto:someone@example.org", true},
        {u"_", false},
        {u"time:83", false},
        {u"file:///bin/sh", false},
        {u"/usr/bin/xterm", false},
        {u"javascript:alert(1)", false},
        {u"smb://host/share", false},
    };
    // Grows with each address that should open and ends at 3. A refused address must leave the
    // number of calls as it was, which shows that nothing was opened.
    size_t Expected = 0;
    for (const auto& [URL, Opens] : Cases) {
        Label->SetURL(URL);
        ClickAt(Label, Label->TextRect().CenterPoint());
        // Stops the test if no event came, since taking the last entry of an empty vector is
        // undefined.
        ASSERT_FALSE(Log.Seen.empty());
        EXPECT_EQ(Log.Seen.back(), URL) << "the event sees every link first";
        if (Opens) ++Expected;
        ASSERT_EQ(Opened().size(), Expected) << UTF8Encode(URL);
    }
    // The address was set with a space before it and a line break after it. The event got it
    // unchanged, while the shell got it trimmed.
    EXPECT_EQ(Opened()[0], std::vector<std::string>{"https://example.org/a"});

    // The event now claims the link, so even a web address adds no call.
    Log.Handle = true;
    Label->SetURL(u"https://example.org/handled");
    ClickAt(Label, Label->TextRect().CenterPoint());
    EXPECT_EQ(Opened().size(), Expected);
}

TEST_F(LabelLinks, AClickFocusesTheAttachedControlUnlessTheLabelHasOnClick)
{
    TCustomControl* Edit = TCustomControl::Create(Form.get());
    Edit->SetBounds(0, 0, 100, 20);
    Edit->SetTabStop(true);
    Label->SubControl()->SetControl(Edit);
    PumpMessages();
    // The label has no address yet, so the click goes to the attached control and no link event is
    // raised.
    ClickAt(Label, Label->TextRect().CenterPoint());
    EXPECT_TRUE(Edit->Focused());
    EXPECT_TRUE(Log.Seen.empty());

    // Takes the focus away from the control again. Otherwise it would still have it from the first
    // click, and the check below would say nothing about the second.
    Form->SetActiveControl(nullptr);
    Label->OnClick = TNotifyEvent(&Log, &TLinkLog::Click);
    Label->SetURL(u"https://example.org");
    ClickAt(Label, Label->TextRect().CenterPoint());
    // With OnClick set, the click ends there: neither the link nor the attached control gets
    // anything, although both are present.
    EXPECT_EQ(Log.Clicks, 1);
    EXPECT_FALSE(Edit->Focused());
    EXPECT_TRUE(Log.Seen.empty());
    EXPECT_TRUE(Opened().empty());
}

TEST_F(LabelLinks, ALinkLabelHitsOnlyOnItsTextWithAHandCursor)
{
    Label->SetURL(u"https://example.org");
    const TRect T = Label->TextRect();
    EXPECT_EQ(Label->GetCursor(T.CenterPoint()), crHandPoint);
    EXPECT_NE(Label->Perform(CM_HITTEST, 0, MAKELPARAM(T.Left + 1, T.Top + 1)), 0);
    // Five pixels past the text is still inside the 200-pixel label, but with an address only the
    // text itself counts as a hit.
    EXPECT_EQ(Label->Perform(CM_HITTEST, 0, MAKELPARAM(T.Right + 5, T.Top + 1)), 0);
    Label->SetURL(u"");
    EXPECT_EQ(Label->GetCursor(T.CenterPoint()), crDefault);
    // Without an address the same point hits, as the whole label does then.
    EXPECT_NE(Label->Perform(CM_HITTEST, 0, MAKELPARAM(T.Right + 5, T.Top + 1)), 0);
}

TEST_F(LabelLinks, AFormattedLabelFindsItsLinksInItsLayout)
{
    auto* Formatted =
        NewLabel<TZOLFormattedLabel>(Rect(10, 40, 310, 60), u"Go to [url=https://example.org]the "
                                                            u"site[/url] or [b]not[/b]");
    // The fixture connects only its own label, so this one needs its event set here.
    Formatted->OnHyperlink = TZOLHyperlinkEvent(&Log, &TLinkLog::Link);
    Formatted->SetAutoSize(true);
    // The width of the words before the link gives its start, and 4 pixels further is inside its
    // first word. The markup takes no room in the layout.
    const Integer Go = zoMeasureText(Formatted->Font(), u"Go to ").cx;
    const TPoint OnLink = {Go + 4, Formatted->Height() / 2};
    UnicodeString URL;
    EXPECT_TRUE(Formatted->GetLinkAt(OnLink, URL));
    EXPECT_EQ(URL, u"https://example.org");
    // Two pixels from the left is on the plain words before the link.
    EXPECT_FALSE(Formatted->GetLinkAt({2, Formatted->Height() / 2}, URL));
    EXPECT_EQ(Formatted->GetCursor(OnLink), crHandPoint);
    ClickAt(Formatted, OnLink);
    EXPECT_EQ(Log.Seen, std::vector<UnicodeString>{u"https://example.org"});
    EXPECT_EQ(Opened().size(), 1u);

    Form->Repaint();
    PumpMessages();
    WriteControlPng("label-formatted", Null, Formatted);
}

// The labelled form as the display shows it, in the light and the dark set.
TEST_F(Labels, AFormShowsItsLabelsInTheLookOfTheSet)
{
    // An opaque label paints its own background, which the loop compares with the content colour
    // of the set.
    Label->SetTransparent(false);
    Label->SetCaption(u"MMMMMMMM");
    auto* Validation = NewLabel<TZOLValidationLabel>(Rect(10, 40, 210, 60), u"Check this");
    Validation->SetIcon(TZOLValidationLabelIcon::vliError);
    Form->Show();
    for (bool Dark : {false, true}) {
        // Lives for one pass of the loop. It has to exist before the repaint, so that the labels
        // are drawn in the set being checked.
        TDefaultLook Look(Dark);
        Form->Repaint();
        PumpMessages();
        WriteControlPng(Dark ? "labels-dark" : "labels-light", Null, Form.get());
        const TAlphaColor Background = Label->Style()->ColorContent()->GetValue();
        // The point is near the right end of the 200-pixel label, beyond the text, and the mask
        // drops the alpha byte that a screen pixel doesn't carry.
        EXPECT_EQ(PixelAt(Null, Label, {195, 2}), Cardinal(Background) & 0xFFFFFF) << Dark;
        // The darkest (light set) or brightest (dark set) pixel of the text is the text colour.
        const TColor Text = Label->GetTextColor();
        EXPECT_EQ(ExtremeInside(Null, Label, Label->TextRect(), Dark), ColorToRgbPixel(Text)) << Dark;
        // The icon sits at the left, before the text.
        EXPECT_GE(Validation->TextRect().Left, Validation->Style()->Icons()->GetFrameSize().cx + 5);
        EXPECT_NE(PixelAt(Null, Validation, {8, 10}), 0xFFFFFFu);
    }
}

} // namespace
