/*
 * Creates plug-in controls through their interfaces and checks that numbered properties, mouse
 * clicks and drawing reach the real controls behind them. Values go in and out through the
 * adapter, while the tests also look at the underlying control to confirm the effect. A shared
 * handler records events, senders and draw calls, and tests clear that record just before the
 * action they examine. The link tests add a temporary profile that notes what the shell is asked
 * to open. Some tests delete controls or release the form early, so adapters can outlive what they
 * refer to.
 */
#include "OVIX.UI.ControlAdapters.h"

#include "TestProfile.h"
#include "UIControlAdapterTest.h"

#include "OVIX.Strings.h"
#include "OVIX.UI.Forms.h"
#include "OVIX.UI.Service.h"

#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"
#include "RTL.Variants.h"
#include "OVIX.UI.Containers.h"

#include "ZOL.Graphics.TextLayout.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Splitter.h"

#include <gtest/gtest.h>

namespace {

class UIControlAdapters : public TUIControlAdapterTest
{};

// A profile whose stub "xdg-open" records what the shell is asked to open.
class TShellProfile : public TTestProfile
{
public:
    // An empty body makes the fixture a concrete class, so that it can be created as a member and
    // not only run by the test framework.
    void TestBody() override {}
    using TTestProfile::Calls;
    using TTestProfile::Home;
    using TTestProfile::Text;
    using TTestProfile::SetUp;
    using TTestProfile::TearDown;
};

class UILabelLinks : public TUIControlAdapterTest
{
protected:
    void SetUp() override
    {
        // The profile is set up before the form and torn down after it, so the controls exist only
        // while the profile is in place.
        Profile.SetUp();
        TUIControlAdapterTest::SetUp();
    }
    void TearDown() override
    {
        TUIControlAdapterTest::TearDown();
        Profile.TearDown();
    }
    TShellProfile Profile;
};

} // namespace

TEST_F(UIControlAdapters, EveryAdapterIsMadeByItsIdAndRoundTripsAValue)
{
    // The meaning of an ID depends on the adapter: 31 takes a flag on the splitter but a text on
    // the brand box. Each row therefore names both the interface and the ID.
    struct
    {
        const char* Name;
        TGUID IID;
        Integer ID;
        Variant Value;
    } const Cases[] = {
        {"bevel", IOVIXUIBevel::IID, 21, Variant(5)},
        {"label", IOVIXUILabel::IID, 23, Variant(u"Artist")},
        {"validation label", IOVIXUIValidationLabel::IID, 41, Variant(2)},
        {"progress bar", IOVIXUIProgressBar::IID, 32, Variant(250)},
        {"splitter", IOVIXUISplitter::IID, 31, Variant(true)},
        {"paint box", IOVIXUIPaintBox::IID, 2, Variant(u"Draws")},
        {"brand box", IOVIXUIBrandBox::IID, 31, Variant(u"Settings")},
        {"formatted text", IOVIXUIBBCBox::IID, 32, Variant(u"[b]Bold[/b] and plain")},
        {"button", IOVIXUIButton::IID, 37, Variant(6)},
        {"tool button", IOVIXUIToolButton::IID, 31, Variant(u"Tools")},
        {"colour button", IOVIXUIColorButton::IID, 31, Variant(u"Colour")},
        {"category", IOVIXUICategory::IID, 32, Variant(u"General")},
        {"check box", IOVIXUICheckBox::IID, 33, Variant(1)},
        {"radio box", IOVIXUIRadioBox::IID, 32, Variant(u"Choice")},
        {"group box", IOVIXUIGroupBox::IID, 37, Variant(9)},
        {"panel", IOVIXUIPanel::IID, 34, Variant(4)},
        {"scroll box", IOVIXUIScrollBox::IID, 22, Variant(3)},
        {"slider", IOVIXUISlider::IID, 37, Variant(50)},
        {"slider's value label", IOVIXUISlider::IID, 43, Variant(u"0 %")},
        {"spin edit", IOVIXUISpinEdit::IID, 33, Variant(99)},
        {"time edit", IOVIXUITimeEdit::IID, 1, Variant(false)},
    };
    for (const auto& C : Cases) {
        const TInterfacePtr<IOVIXUIControl> Control = Make(C.IID);
        ASSERT_NE(Control.get(), nullptr) << C.Name;
        EXPECT_TRUE(Supports(Control.get(), C.IID)) << C.Name;
        EXPECT_EQ(Set(Control.get(), C.ID, C.Value), S_OK) << C.Name;
        // Both sides are compared as text, so the adapter may return a different variant type as
        // long as the value reads the same.
        EXPECT_EQ(Get(Control.get(), C.ID).AsString(), C.Value.AsString()) << C.Name;
        // None of the adapters listed knows ID 99, and an unknown ID must be refused, not ignored.
        EXPECT_EQ(Set(Control.get(), 99, Variant(1)), E_INVALIDARG) << C.Name;
    }
}

TEST_F(UIControlAdapters, ClicksReachTheHandlerAsChanges)
{
    for (const TGUID& IID : {IOVIXUIRadioBox::IID, IOVIXUIButton::IID, IOVIXUICheckBox::IID, IOVIXUILabel::IID}) {
        const TInterfacePtr<IOVIXUIControl> Control = Make(IID);
        (void)Set(Control.get(), IID == IOVIXUILabel::IID ? 23 : 32, Variant(u"Click me"));
        // Setting the caption may raise events of its own, so the record is emptied right before
        // the click.
        Handler->Events.clear();
        Handler->Senders.clear();
        ClickOn(Control.get());
        ASSERT_TRUE(Handler->Saw("Changed")) << UTF8Encode(ControlOf(Control.get())->ClassName());
        TInterfacePtr<IOVIXUIControl> Sender;
        // The sender handed to the handler must itself answer as a plug-in control.
        EXPECT_TRUE(Supports(Handler->Senders.back(), Sender));
        // Only the control is deleted, while the adapter is still held until the end of the loop
        // body. The next control is then made without this one on the form.
        delete ControlOf(Control.get());
    }
}

TEST_F(UIControlAdapters, ALabelWhoseURLIsAnUnderscoreOnlyReportsTheChange)
{
    const TInterfacePtr<IOVIXUIControl> Label = Make(IOVIXUILabel::IID);
    (void)Set(Label.get(), 23, Variant(u"Home page"));
    // The spaces around the underscore are there on purpose: they must not turn it into an
    // address.
    ASSERT_EQ(Set(Label.get(), 29, Variant(u" _ ")), S_OK);
    Handler->Events.clear();
    ClickOn(Label.get());
    // Exactly one change is expected; a second report for the same click would fail here.
    EXPECT_EQ(std::count(Handler->Events.begin(), Handler->Events.end(), "Changed"), 1);
    EXPECT_TRUE(Handler->Saw("Up 0,60,20,0"));
}

TEST_F(UILabelLinks, AURLOpensAsAWebAddressUnlessItIsAFolder)
{
    const TInterfacePtr<IOVIXUIControl> Label = Make(IOVIXUILabel::IID);
    (void)Set(Label.get(), 23, Variant(u"Home page"));
    const std::pair<UnicodeString, const char*> Cases[] = {
        {u" https://example.org/a ", "https://example.org/a"},
        {u"example.org/b", "https://example.org/b"},
        {u"MAILTO:someone@example.org", "MAILTO:someone@example.org"},
        {TShellProfile::Text(Profile.Home()), nullptr},
        {u"javascript://alert(1)", nullptr},
        {u"_", nullptr},
    };
    // The profile keeps all its calls, so the expected list grows along with them. After the third
    // row it holds three entries and must stay at three for the remaining rows.
    std::vector<std::vector<std::string>> Expected;
    for (const auto& [URL, Opened] : Cases) {
        ASSERT_EQ(Set(Label.get(), 29, Variant(URL)), S_OK);
        Handler->Events.clear();
        ClickOn(Label.get());
        // The handler hears of the click in every row, whether or not anything is opened.
        EXPECT_EQ(std::count(Handler->Events.begin(), Handler->Events.end(), "Changed"), 1) << UTF8Encode(URL);
        if (Opened) Expected.push_back({Opened});
        EXPECT_EQ(Profile.Calls(), Expected) << UTF8Encode(URL);
    }
}

TEST_F(UIControlAdapters, Id21OfTheGraphicControlsIsTheirOwnNeverAFocusState)
{
    const TInterfacePtr<IOVIXUIControl> Label = Make(IOVIXUILabel::IID);
    const TInterfacePtr<IOVIXUIControl> Bevel = Make(IOVIXUIBevel::IID);
    // The value is switched on and then off again, so a property stuck at either state fails one
    // of the two checks.
    ASSERT_EQ(Set(Label.get(), 21, Variant(true)), S_OK);
    EXPECT_TRUE(Get(Label.get(), 21).AsBoolean());
    ASSERT_EQ(Set(Label.get(), 21, Variant(false)), S_OK);
    EXPECT_FALSE(Get(Label.get(), 21).AsBoolean());
    // On the bevel the same ID holds a number; 3 would not survive being stored as a flag.
    ASSERT_EQ(Set(Bevel.get(), 21, Variant(3)), S_OK);
    EXPECT_EQ(Get(Bevel.get(), 21).AsInteger(), 3);
}

TEST_F(UIControlAdapters, CheckBoxModeZeroHidesTheCheckBoxWhateverItsAction)
{
    const TInterfacePtr<IOVIXUIControl> Group = Make(IOVIXUIGroupBox::IID);
    auto* Box = static_cast<TZOLGroupBox*>(ControlOf(Group.get()));
    // Mode 0 comes last so that the check box is hidden when its action is changed below.
    for (Integer Mode : {1, 2, 3, 0}) {
        ASSERT_EQ(Set(Group.get(), 34, Variant(Mode)), S_OK);
        EXPECT_EQ(Get(Group.get(), 34).AsInteger(), Mode);
        EXPECT_EQ(Box->CheckBox()->Visible(), Mode != 0);
    }
    // The action is changed directly on the control while the box is hidden. The mode must still
    // read 0, so it depends on visibility first and on the action only after that.
    Box->CheckBox()->SetAction(TZOLGroupBoxCheckBoxAction::cbaToggleMinimizeState);
    EXPECT_EQ(Get(Group.get(), 34).AsInteger(), 0);
    // The caption check box's state change is a change.
    ASSERT_EQ(Set(Group.get(), 34, Variant(1)), S_OK);
    // Showing the check box again is not the change being tested, so events up to here are
    // dropped.
    Handler->Events.clear();
    ASSERT_EQ(Set(Group.get(), 35, Variant(true)), S_OK);
    EXPECT_TRUE(Handler->Saw("Changed"));
}

TEST_F(UIControlAdapters, AButtonWithoutADropDownMenuCannotShowOne)
{
    const TInterfacePtr<IOVIXUIControl> Control = Make(IOVIXUIButton::IID);
    TInterfacePtr<IOVIXUIButton> Button;
    ASSERT_TRUE(Supports(Control.get(), Button));
    // The interface is supported, but without a menu the call has nothing to show and reports a
    // failure.
    EXPECT_EQ(Button->ShowDropDownMenu(), E_FAIL);
    TInterfacePtr<IOVIXUIToolButton> Tool;
    ASSERT_TRUE(Supports(Make(IOVIXUIToolButton::IID).get(), Tool));
    EXPECT_EQ(Tool->ShowDropDownMenu(), E_FAIL);
    // Focusable sets the tab stop with the focus on click.
    ASSERT_EQ(Set(Control.get(), 32, Variant(false)), S_OK);
    EXPECT_FALSE(static_cast<TWinControl*>(ControlOf(Control.get()))->TabStop());
}

TEST_F(UIControlAdapters, ScrollBoxesScrollOnlyToTheirOwnControls)
{
    const TInterfacePtr<IOVIXUIControl> Box = Make(IOVIXUIScrollBox::IID);
    TInterfacePtr<IOVIXUIScrollBox> Scroll;
    ASSERT_TRUE(Supports(Box.get(), Scroll));
    const TInterfacePtr<IOVIXUIControl> Inside = Make(IOVIXUILabel::IID);
    // This places the label inside the scroll box. The second label skips the step and is refused
    // below, as null is.
    ASSERT_EQ(Inside->SetValueAsObject(4, Box.get()), S_OK);
    EXPECT_EQ(Scroll->MakeVisible(Inside.get()), S_OK);
    const TInterfacePtr<IOVIXUIControl> Outside = Make(IOVIXUILabel::IID);
    EXPECT_EQ(Scroll->MakeVisible(Outside.get()), E_INVALIDARG);
    EXPECT_EQ(Scroll->MakeVisible(nullptr), E_INVALIDARG);
}

TEST_F(UIControlAdapters, AdaptersOutlivingTheirFormAnswerEHandle)
{
    // These references keep the adapters alive after the form and its controls have gone.
    std::vector<TInterfacePtr<IOVIXUIControl>> Controls;
    for (const TGUID& IID : {IOVIXUIButton::IID, IOVIXUILabel::IID, IOVIXUIPanel::IID, IOVIXUISlider::IID})
        Controls.push_back(Make(IID));
    ASSERT_EQ(Form->Release(false), S_OK);
    // Pending messages are handled before the adapters are asked, so that a release finished
    // through the message queue is complete.
    PumpMessages();
    for (const TInterfacePtr<IOVIXUIControl>& Control : Controls) {
        // The code is E_HANDLE: the adapter notices that its control no longer exists and does not
        // touch it.
        EXPECT_EQ(Control->SetValueAsInt32(1, 0), HRESULT(0x80070006));
        EXPECT_EQ(Control->Invalidate(), HRESULT(0x80070006));
    }
    // The form was released above, so the fixture's pointer is dropped before its own clean-up
    // runs.
    Form.Reset();
}


TEST_F(UIControlAdapters, TheFormattedTextBoxShowsMarkupWrappedAndTransparent)
{
    const TInterfacePtr<IOVIXUIControl> Box = Make(IOVIXUIBBCBox::IID);
    auto* Memo = static_cast<TOVIXUIMemo*>(ControlOf(Box.get()));
    // These are the settings a new box must start with, checked before any property is set.
    EXPECT_TRUE(Memo->WordWrap());
    EXPECT_TRUE(Memo->Transparent());
    EXPECT_FALSE(Memo->TabStop());
    EXPECT_FALSE(Memo->AutoScroll());
    EXPECT_EQ(Memo->Memo()->ImportSettings(), TZOLTextImporter::MarkupOnlySettings());
    ASSERT_EQ(Set(Box.get(), 26, Variant(u"Labels.Colors.Text")), S_OK);
    EXPECT_EQ(Memo->Style()->ColorText()->ID(), u"Labels.Colors.Text");
    ASSERT_EQ(Set(Box.get(), 38, Variant(6)), S_OK);
    // One number sets the padding on all four sides.
    EXPECT_EQ(Memo->Padding()->GetMargins(), TRect(6, 6, 6, 6));
}

TEST_F(UIControlAdapters, PanelsAndPaintBoxesDrawThroughTheHandler)
{
    Handler->OnDrawProc = [](HDC ADC, const TRect& R) {
        const HBRUSH Brush = CreateSolidBrush(RGB(200, 30, 30));
        // The fill leaves a border of 4 pixels on each side, so the corner can show whether the
        // drawing kept to its rectangle.
        const TRect Inner(R.Left + 4, R.Top + 4, R.Right - 4, R.Bottom - 4);
        FillRect(ADC, &Inner, Brush);
        DeleteObject(Brush);
    };
    for (const TGUID& IID : {IOVIXUIPanel::IID, IOVIXUIPaintBox::IID}) {
        const TInterfacePtr<IOVIXUIControl> Control = Make(IID);
        TControl* C = ControlOf(Control.get());
        Handler->Events.clear();
        // Painting happens when messages are handled, so the control is invalidated and the queue
        // pumped before the record is examined.
        C->Invalidate();
        PumpMessages();
        EXPECT_TRUE(Handler->Saw("Draw"));
        // The picture is composed in screen coordinates, so the control's own corner has to be
        // converted first.
        const TPoint Origin = C->ClientToScreen({0, 0});
        const std::vector<uint32_t> Pixels = Null->Compose(Bounds(Origin.X, Origin.Y, C->Width(), C->Height()));
        WritePng(IID == IOVIXUIPanel::IID ? "plugin_panel_draw" : "plugin_paintbox_draw", Pixels, C->Width(),
                 C->Height());
        // Rows follow one another in the array, so the index is row times width plus column: a
        // control of 100 by 40 has its middle at 20 * 100 + 50 = 2050. The mask drops the top byte
        // and keeps the colour.
        const uint32_t Middle = Pixels[size_t(C->Height() / 2 * C->Width() + C->Width() / 2)] & 0xFFFFFF;
        // The brush colour 200, 30, 30 is C8, 1E, 1E in hexadecimal, with red in the highest of
        // the three bytes.
        EXPECT_EQ(Middle, 0xC81E1Eu);
        // Pixel 0 is the top left corner, inside the border left unfilled, so it must not have the
        // brush colour.
        EXPECT_NE(Pixels[0] & 0xFFFFFF, 0xC81E1Eu) << "the handler drew inside the rectangle it was given";
        delete C;
    }
}

TEST_F(UIControlAdapters, TheSplitterKeepsTheControlItResizes)
{
    const TInterfacePtr<IOVIXUIControl> Splitter = Make(IOVIXUISplitter::IID);
    const TInterfacePtr<IOVIXUIControl> Panel = Make(IOVIXUIPanel::IID);
    TInterfacePtr<IOVIXPropertyList> List;
    ASSERT_TRUE(Supports(Splitter.get(), List));
    // The property takes the panel's adapter, while the splitter must end up with the real control
    // behind it, as the next check shows.
    ASSERT_EQ(List->SetValueAsObject(32, Panel.get()), S_OK);
    EXPECT_EQ(static_cast<TZOLSplitter*>(ControlOf(Splitter.get()))->Control(), ControlOf(Panel.get()));
    TInterfacePtr<IInterface> Kept;
    ASSERT_EQ(List->GetValueAsObject(32, IInterface::IID, reinterpret_cast<void**>(Kept.ReleaseAndGetAddressOf())),
              S_OK);
    // Reading the property back must give the same object that was set, compared through the
    // common base interface.
    EXPECT_EQ(Kept.get(), static_cast<IInterface*>(Panel.get()));
    // The event handler is a valid object but no control, so it can't be resized and is refused.
    EXPECT_EQ(List->SetValueAsObject(32, HandlerRef.get()), E_INVALIDARG);
}
