/*
 * Tests the dialog background control, which divides its surface into header, footer, menu and
 * client areas and arranges child controls in them. The fixture puts one background on a form with
 * a fixed client size, so the tests can compare exact rectangles. Buttons placed on the background
 * become footer controls by themselves, and the caption may be derived from the form's caption.
 * Colours, fonts and pictures come from one shared resource object that counts its users and
 * follows dark mode.
 */
#include "OVIX.Background.h"

#include "TestWindows.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Insight.h"

#include "Graphics.Font.h"
#include "RTL.Exceptions.h"
#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TColor Rgb(Integer R, Integer G, Integer B)
{
    // Red sits in the lowest byte: Rgb(222, 140, 51) gives 0x338CDE.
    return TColor(R | G << 8 | B << 16);
}

struct TEventLog
{
    Integer Count = 0;
    void Fired(TObject*) { ++Count; }
};

class Background : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 600, 400);
        // SetBounds includes the window frame, so the client size is set separately afterwards.
        // The expected rectangles rely on exactly 600 x 400.
        Form->SetClientWidth(600);
        Form->SetClientHeight(400);
        Box = TOVIXBackground::Create(Form.get());
        // The name is part of the error texts that the membership test compares.
        Box->SetName(u"Background1");
        Box->SetAlign(TAlign::alClient);
        Box->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // The form owns the background and must go before the base class tears down the window
        // environment. Dark mode is application-wide and would otherwise leak into the next test.
        Form.reset();
        TZOLApplication::SetDarkMode(TZOLBoolean::False);
        TWindowTest::TearDown();
    }
    TZOLButton* Button(const char16_t* AName, Integer AWidth = 75)
    {
        auto* B = TZOLButton::Create(Form.get());
        B->SetName(AName);
        B->SetBounds(0, 0, AWidth, 25);
        // Setting the parent is what makes the button a footer control; no explicit registration
        // follows.
        B->SetParent(Box);
        return B;
    }
    void Look(const std::string& AName)
    {
        PumpMessages();
        // Compose takes screen coordinates, so the client origin is converted first. The picture
        // is written for viewing and nothing is asserted about it.
        const TPoint Origin = Box->ClientToScreen({0, 0});
        WritePng(AName, Null->Compose(Bounds(Origin.X, Origin.Y, Box->Width(), Box->Height())), Box->Width(),
                 Box->Height());
    }

    std::unique_ptr<TForm> Form;
    // Owned by the form, so the pointer is dead once Form is reset.
    TOVIXBackground* Box = nullptr;
};

} // namespace

TEST_F(Background, LaysOutHeaderFooterMenuAndClientAt96And144Dpi)
{
    Box->SetMenuAreaWidth(120);
    Box->SetDescription(u"Second line");
    struct TCase
    {
        Integer Dpi;
        TRect Header, AccentLine, Logo, Footer, FooterInner, MenuArea, Client;
    };
    // At 144 dpi sizes grow by 1.5: the header goes from 50 to 75 and the menu from 120 to 180.
    // The accent line's 1.5 pixels become 2, from 73 to 75. The logo stays centred, (50 - 32) / 2
    // = 9 and (75 - 48) / 2 = 13. The client area keeps a margin of 10 or 15 and is not narrowed
    // by the menu area.
    for (const TCase& C :
         {TCase{96, Rect(0, 0, 600, 50), Rect(0, 49, 600, 50), Rect(0, 9, 48, 41), Rect(0, 358, 600, 400),
                Rect(10, 360, 590, 400), Rect(0, 50, 120, 358), Rect(10, 60, 590, 348)},
          TCase{144, Rect(0, 0, 900, 75), Rect(0, 73, 900, 75), Rect(0, 13, 72, 61), Rect(0, 537, 900, 600),
                Rect(15, 540, 885, 600), Rect(0, 75, 180, 537), Rect(15, 90, 885, 522)}}) {
        if (C.Dpi != Box->CurrentPPI()) Form->ScaleForPPI(C.Dpi);
        ASSERT_EQ(Box->ClientRect(), Rect(0, 0, 600 * C.Dpi / 96, 400 * C.Dpi / 96));
        const TOVIXBackgroundViewInfo& V = Box->ViewInfo();
        EXPECT_EQ(V.Header, C.Header) << C.Dpi;
        EXPECT_EQ(V.AccentLine, C.AccentLine) << C.Dpi;
        EXPECT_EQ(V.Logo, C.Logo) << C.Dpi;
        EXPECT_EQ(V.Footer, C.Footer) << C.Dpi;
        EXPECT_EQ(V.FooterInner, C.FooterInner) << C.Dpi;
        EXPECT_EQ(V.MenuArea, C.MenuArea) << C.Dpi;
        EXPECT_EQ(V.Client, C.Client) << C.Dpi;
        EXPECT_GT(V.DescriptionHeight, 0);
        EXPECT_GE(V.CaptionArea.Left, V.Logo.Right);
    }
    Box->SetShowCaption(false);
    Box->SetShowFooter(false);
    Box->SetMenuAreaWidth(0);
    const TOVIXBackgroundViewInfo& V = Box->ViewInfo();
    EXPECT_TRUE(V.Header.IsEmpty());
    EXPECT_TRUE(V.Footer.IsEmpty());
    EXPECT_TRUE(V.MenuArea.IsEmpty());
    // The form is still at 144 dpi from the last case, hence 900 x 600 less a margin of 15 on
    // every side.
    EXPECT_EQ(V.Client, Rect(15, 15, 885, 585));
}

TEST_F(Background, ButtonsJoinTheFooterAndLineUpFromBothEdges)
{
    auto* Edit = TZOLEdit::Create(Form.get());
    Edit->SetAlign(TAlign::alTop);
    Edit->SetParent(Box);
    TZOLButton* Ok = Button(u"OK");
    TZOLButton* Cancel = Button(u"Cancel", 90);
    TZOLButton* Help = Button(u"Help");
    Box->FooterControls()->Find(Help)->SetAlignment(TAlignment::taLeftJustify);
    // The footer positions its controls itself, so this alignment must be undone; the test expects
    // alNone afterwards.
    Help->SetAlign(TAlign::alClient);
    PumpMessages();
    ASSERT_EQ(Box->FooterControls()->Count(), 3) << "the edit is no footer control";
    // Right-aligned buttons start at the inner footer's right edge, 590, in creation order with a
    // gap of 5: OK covers 515 to 590, and Cancel ends at 510. Vertically, 360 + (40 - 25) / 2
    // gives 367.
    EXPECT_EQ(Ok->BoundsRect(), Rect(515, 367, 590, 392));
    EXPECT_EQ(Cancel->BoundsRect(), Rect(420, 367, 510, 392));
    EXPECT_EQ(Help->BoundsRect(), Rect(10, 367, 85, 392));
    EXPECT_EQ(Help->Align(), TAlign::alNone);
    EXPECT_EQ(Edit->BoundsRect().Top, 60) << "the other children go in the client area";

    // The header's search box, made with the background, comes first.
    TWinControl* Search = Box->SearchBox();
    std::vector<TWinControl*> Order;
    Box->GetTabOrderList(Order);
    // Footer controls are visited from left to right as seen on screen, so Ok comes last although
    // it was created first.
    EXPECT_EQ(Order, (std::vector<TWinControl*>{Search, Edit, Help, Cancel, Ok}));
    Box->SetShowFooter(false);
    Order.clear();
    Box->GetTabOrderList(Order);
    EXPECT_EQ(Order, (std::vector<TWinControl*>{Search, Edit}));

    Cancel->SetParent(Form.get());
    EXPECT_EQ(Box->FooterControls()->Find(Cancel), nullptr) << "a removed child leaves the footer";
    delete Help;
    EXPECT_EQ(Box->FooterControls()->Count(), 1);
    // The item destroys itself when it loses its control, so no pointer to it may be kept across
    // this call.
    Box->FooterControls()->Items(0)->SetControl(nullptr);
    EXPECT_EQ(Box->FooterControls()->Count(), 0) << "an item without control frees itself";
}

TEST_F(Background, FooterMembershipIsChecked)
{
    TZOLButton* Ok = Button(u"OK");
    auto* Outside = TZOLLabel::Create(Form.get());
    Outside->SetName(u"Label1");
    Outside->SetParent(Form.get());
    TOVIXBackgroundControl* Item = Box->FooterControls()->Find(Ok);
    ASSERT_TRUE(Item);
    try {
        // The label's parent is the form and not the background, so linking it must raise and
        // leave the item's old link in place.
        Item->SetControl(Outside);
        FAIL();
    } catch (const EInvalidArgument& E) {
        EXPECT_EQ(E.Message(), u"The Label1 must be placed on Background1");
    }
    auto* Inside = TZOLLabel::Create(Form.get());
    Inside->SetName(u"Label2");
    Inside->SetParent(Box);
    // The label is added by hand to get a second item, which then tries to take the button that
    // the first item holds.
    TOVIXBackgroundControl* Second = Box->FooterControls()->Add(Inside, TAlignment::taLeftJustify);
    try {
        Second->SetControl(Ok);
        FAIL();
    } catch (const EInvalidArgument& E) {
        EXPECT_EQ(E.Message(), u"The OK is already linked to the Background1");
    }
    EXPECT_EQ(Item->Control(), Ok);
    EXPECT_EQ(Second->Control(), Inside);
}

TEST_F(Background, TheAutomaticCaptionComesFromTheFormUntilOneIsSet)
{
    struct TCase
    {
        const char16_t* Form;
        const char16_t* Caption;
    };
    // The text after a colon wins over the text after a spaced dash, so "a: b - c" keeps its dash.
    // The hyphen in "Plug-in" does not split. The rest is trimmed, lowered and given a capital
    // first letter.
    for (const TCase& C : {TCase{u"Options: General SETTINGS ", u"General settings"},
                           TCase{u"Plug-in - audio OUTPUT", u"Audio output"}, TCase{u"plain", u"Plain"},
                           TCase{u"a: b - c", u"B - c"}, TCase{u"Only:", u""}})
        EXPECT_EQ(TOVIXBackground::CaptionFromFormCaption(C.Form), C.Caption) << UTF8Encode(C.Form);
    Form->SetCaption(u"Preferences: KEYBOARD");
    // Localize makes the background derive its caption again. Once SetCaption has been called, the
    // same step leaves the caption alone.
    static_cast<IZOLLocalizableComponent*>(Box)->Localize(u"Any", u"Background1");
    EXPECT_EQ(Box->Caption(), u"Keyboard");
    Box->SetCaption(u"Mine");
    Form->SetCaption(u"Preferences: mouse");
    static_cast<IZOLLocalizableComponent*>(Box)->Localize(u"Any", u"Background1");
    EXPECT_EQ(Box->Caption(), u"Mine");
}

TEST_F(Background, TheSharedResourcesFollowTheLookAndTheUseCount)
{
    TOVIXDialogResources* Resources = Box->Resources();
    ASSERT_EQ(Resources, TOVIXDialogResources::Instance());
    EXPECT_EQ(Resources->UseCount(), 1);
    EXPECT_EQ(Resources->Accent(), Rgb(222, 140, 51));
    EXPECT_EQ(Resources->Header(), Rgb(255, 255, 255));
    EXPECT_EQ(Resources->MenuArea(), Rgb(244, 244, 244));
    // A negative font height means the character height in pixels, without the internal leading.
    EXPECT_EQ(Resources->CaptionFont()->GetHeight(), -16);
    EXPECT_EQ(Resources->CaptionFont()->GetColor(), Rgb(0, 0, 0));
    EXPECT_EQ(Resources->DescriptionFont()->GetHeight(), -10);
    EXPECT_FALSE(Resources->LogoImage()->IsEmpty());
    EXPECT_FALSE(Resources->SearchImage()->IsEmpty());
    Box->SetMenuAreaWidth(100);
    Box->SetCaption(u"General settings");
    Box->SetDescription(u"What the program does when it starts");
    Button(u"OK")->SetCaption(u"OK");
    Look("brandbox-light");

    TEventLog Log;
    Box->OnResourceChanged = TNotifyEvent(&Log, &TEventLog::Fired);
    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    // No messages are pumped before this check, so the event must fire during the switch itself.
    EXPECT_GT(Log.Count, 0);
    EXPECT_EQ(Resources->Accent(), Rgb(200, 119, 32));
    EXPECT_EQ(Resources->Header(), Rgb(0, 0, 0));
    EXPECT_EQ(Resources->MenuArea(), Rgb(15, 15, 15));
    EXPECT_EQ(Resources->CaptionFont()->GetColor(), Rgb(255, 255, 255));
    Look("brandbox-dark");
    const TPoint Header = Box->ClientToScreen({300, 20});
    // The mask removes the top byte, so only the colour is compared with black.
    EXPECT_EQ(Null->Compose(Bounds(Header.X, Header.Y, 1, 1))[0] & 0xFFFFFF, 0u) << "the dark header";

    {
        // A background without owner or parent already counts as a user, and its destruction gives
        // the use back.
        std::unique_ptr<TOVIXBackground> Second(TOVIXBackground::Create(nullptr));
        EXPECT_EQ(Resources->UseCount(), 2);
    }
    EXPECT_EQ(Resources->UseCount(), 1);
    // Destroying the last background releases the pictures, but the shared object itself stays
    // usable through the old pointer.
    Form.reset();
    EXPECT_EQ(Resources->UseCount(), 0);
    EXPECT_EQ(Resources->LogoImage(), nullptr);
}

TEST_F(Background, TheSearchBoxSitsAtTheHeadersRightAndWidensOverTheCaption)
{
    Box->SetCaption(u"General settings");
    auto* Edit = TZOLEdit::Create(Form.get());
    Edit->SetBounds(20, 80, 200, 25);
    Edit->SetParent(Box);
    Button(u"OK")->SetCaption(u"OK");
    TZOLUIInsightSearchBox* Search = Box->SearchBox();
    EXPECT_FALSE(Search->Visible()) << "hidden by default";
    EXPECT_TRUE(Box->ViewInfo().SearchBox.IsEmpty());
    Box->SetShowSearchBox(true);
    PumpMessages();
    ASSERT_TRUE(Search->Visible());
    // V is a copy, so it has to be fetched again after each step that changes the layout.
    TOVIXBackgroundViewInfo V = Box->ViewInfo();
    EXPECT_EQ(V.SearchBox.Right, 590) << "10 left of the header's right edge";
    EXPECT_EQ(V.SearchBox.Top + V.SearchBox.Height() / 2, 25);
    EXPECT_EQ(Search->BoundsRect(), V.SearchBox);
    EXPECT_EQ(Search->Width(), Search->Height()) << "an icon";
    EXPECT_LT(V.CaptionArea.Right, V.SearchBox.Left);
    EXPECT_FALSE(Search->StyleIcon()->Texture()->GetImage()->IsEmpty()) << "the shared search picture";
    Look("brandbox-search");

    // The search box remembers the control that had the focus before it, so Edit must be focused
    // first for Escape to return there.
    Edit->SetFocus();
    PumpMessages();
    Box->FocusSearchBox();
    PumpMessages();
    EXPECT_TRUE(Search->Focused());
    EXPECT_EQ(Search->FocusControl(), Edit) << "the focus goes back where it came from";
    V = Box->ViewInfo();
    // Open, the box is 300 wide and keeps its right edge at 590. It thus covers the caption, whose
    // area shrinks to zero width.
    EXPECT_EQ(Search->Width(), 300);
    EXPECT_EQ(Search->BoundsRect().Right, 590);
    EXPECT_EQ(Search->BoundsRect(), V.SearchBox);
    EXPECT_EQ(V.CaptionArea.Width(), 0) << "no caption beside the edit";
    Look("brandbox-search-open");

    Press(VK_ESCAPE);
    EXPECT_TRUE(Edit->Focused());
    V = Box->ViewInfo();
    EXPECT_EQ(Search->Width(), Search->Height());
    EXPECT_GT(V.CaptionArea.Width(), 0);

    Box->SetShowCaption(false);
    EXPECT_FALSE(Search->Visible()) << "no header, no search box";
}
