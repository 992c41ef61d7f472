/*
 * Drives check boxes, radio buttons and the in-place check box with simulated mouse and keyboard
 * input, then checks their states, events, layout and painted pixels. The fixture shows a form
 * with one box captioned "Option", and further controls come from a helper that also wires their
 * click events to a shared log. That log adds up over a whole test, so expected counts include
 * earlier clicks. Messages are pumped after changes so that pending work is done before the next
 * click or pixel is examined. The last test leaves input aside and walks the published properties
 * of several control classes, labels, buttons and the progress bar among them.
 */
#include "ZOL.UI.Controls.CheckBoxes.h"

#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.ProgressBar.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Timers.h"

#include "RTL.Properties.h"

#include <memory>

namespace {

// Receives the events of the controls under test. Senders are kept as bare pointers and only
// compared, so an entry may outlast its control.
struct TEventLog
{
    std::vector<TObject*> Clicks;
    void Click(TObject* Sender) { Clicks.push_back(Sender); }
    Integer Downs = 0;
    void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Downs; }
};

class CheckBoxes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(clWhite);
        Box = New<TZOLCheckBox>(Form.get(), {20, 20}, u"Option");
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // The form owns the control even when another parent is given. Position is set after the
    // caption and reuses the control's current width and height, so a size that followed from the
    // caption is kept. The click handler is attached last.
    template <class T> T* New(TWinControl* AParent, TPoint P, const UnicodeString& ACaption)
    {
        T* Result = T::Create(Form.get());
        Result->SetParent(AParent);
        Result->SetCaption(ACaption);
        Result->SetBounds(P.X, P.Y, Result->Width(), Result->Height());
        Result->OnClick = TNotifyEvent(&Log, &TEventLog::Click);
        return Result;
    }
    void ClickAt(TControl* C, TPoint P) { ClickOnce(Null, C, P); }
    // Asks the engine where the mark is instead of assuming a place, so the click hits it whatever
    // the texture size.
    void ClickMark(TZOLCustomCheckBox* C) { ClickAt(C, C->Engine()->ButtonRect().CenterPoint()); }

    std::unique_ptr<TForm> Form;
    TZOLCheckBox* Box = nullptr;
    TEventLog Log;
};

TEST_F(CheckBoxes, AMnemonicIsUnderlinedAndTheCaptionThatFitsIsWhole)
{
    for (const bool Radio : {false, true}) {
        // The cast gives both branches of the conditional a common type, since the two classes are
        // only related through their base.
        TZOLCustomCheckBox* Marked = Radio ? static_cast<TZOLCustomCheckBox*>(New<TZOLRadioButton>(Form.get(), {20, 60}, u"&Wide"))
                                           : New<TZOLCheckBox>(Form.get(), {20, 60}, u"&Wide");
        TZOLCustomCheckBox* Plain = Radio ? static_cast<TZOLCustomCheckBox*>(New<TZOLRadioButton>(Form.get(), {20, 100}, u"Wide"))
                                          : New<TZOLCheckBox>(Form.get(), {20, 100}, u"Wide");
        PumpMessages();
        WriteControlPng(Radio ? "radio-mnemonic" : "check-box-mnemonic", Null, Marked);
        const TRect Text = Plain->Engine()->TextRect();
        ASSERT_EQ(Marked->Engine()->TextRect(), Text) << "measured without the \"&\"";
        // Reduces a pixel to dark or light, so slight differences in antialiasing between the two
        // captions don't count.
        const auto Dark = [&](TControl* C, Integer X, Integer Y) {
            return Brightness(PixelAt(Null, C, {X, Y})) < 3 * 128;
        };
        Integer Lost = 0, Added = 0;
        // Runs two rows past the text rectangle, because the underline may lie below it.
        for (Integer Y = Text.Top; Y < Text.Bottom + 2; ++Y)
            for (Integer X = Text.Left; X < Text.Right; ++X) {
                // Compares the two controls at the same client position. A pixel dark only in the
                // plain caption is lost, one dark only in the marked caption is added; an
                // underline adds pixels but should cost almost none.
                const bool M = Dark(Marked, X, Y), P = Dark(Plain, X, Y);
                Lost += P && !M;
                Added += M && !P;
            }
        // The same letters, with the underline below the first.
        EXPECT_LE(Lost, 2) << Radio;
        EXPECT_GE(Added, 3) << Radio;
        // The radio pass puts its controls at the same positions, so those of this pass have to go
        // first.
        delete Marked;
        delete Plain;
    }
}

TEST_F(CheckBoxes, AClickRunsThroughTheStates)
{
    Box->SetAllowGrayed(true);
    std::vector<TCheckBoxState> Seen;
    for (Integer I = 0; I < 3; ++I) {
        ClickMark(Box);
        Seen.push_back(Box->State());
    }
    EXPECT_EQ(Seen, (std::vector<TCheckBoxState>{TCheckBoxState::cbChecked, TCheckBoxState::cbGrayed,
                                                 TCheckBoxState::cbUnchecked}));
    EXPECT_EQ(Log.Clicks.size(), 3u);

    Box->SetAllowGrayed(false);
    // The grayed state can still be set from code when clicks no longer lead to it. The next click
    // then goes to checked, not to unchecked.
    Box->SetState(TCheckBoxState::cbGrayed);
    EXPECT_FALSE(Box->Checked());
    ClickMark(Box);
    EXPECT_TRUE(Box->Checked()) << "a grayed box counts as not checked";

    // The space key goes to the focused control, so focus comes first. The box is checked at this
    // point, and one press and release unchecks it.
    Box->SetFocus();
    PumpMessages();
    Null->KeyDown(VK_SPACE);
    Null->KeyUp(VK_SPACE);
    PumpMessages();
    EXPECT_FALSE(Box->Checked()) << "space clicks";
}

TEST_F(CheckBoxes, ARadioGroupKeepsOneCheckedQuietly)
{
    auto* A = New<TZOLRadioButton>(Form.get(), {20, 60}, u"A");
    auto* B = New<TZOLRadioButton>(Form.get(), {20, 80}, u"B");
    auto* Other = New<TZOLRadioButton>(Form.get(), {20, 100}, u"Other group");
    Other->SetGroupIndex(1);
    TCustomControl* Panel = TCustomControl::Create(Form.get());
    Panel->SetBounds(200, 20, 150, 100);
    Panel->SetParent(Form.get());
    auto* Elsewhere = New<TZOLRadioButton>(Panel, {5, 5}, u"Elsewhere");
    // All three can be checked together because a group is made of radio buttons with the same
    // parent and the same group index: A is in group 0 of the form, the second in group 1, the
    // third on the panel.
    for (TZOLRadioButton* R : {A, Other, Elsewhere})
        R->SetChecked(true);
    PumpMessages();

    ClickMark(B);
    EXPECT_TRUE(B->Checked());
    EXPECT_FALSE(A->Checked());
    EXPECT_TRUE(Other->Checked()) << "another group";
    EXPECT_TRUE(Elsewhere->Checked()) << "another parent";
    // The log holds B alone, which also shows that the earlier checks made from code raised no
    // click event.
    EXPECT_EQ(Log.Clicks, std::vector<TObject*>{B}) << "unchecked without their click events";

    // The click leaves the state alone but is still reported, so the log grows to two.
    ClickMark(B);
    EXPECT_TRUE(B->Checked()) << "a checked radio button stays checked";
    EXPECT_EQ(Log.Clicks.size(), 2u);

    // At this moment both B and the newcomer are checked. The one that joins wins.
    Other->SetGroupIndex(0);
    EXPECT_TRUE(Other->Checked());
    EXPECT_FALSE(B->Checked()) << "joining a group with its check unchecks the group";
}

TEST_F(CheckBoxes, ABoxThatAppearsUnderAStillPointerTakesTheClick)
{
    ClickMark(Box);
    ASSERT_EQ(Log.Clicks, std::vector<TObject*>{Box});
    // Place and mark are copied before the box is deleted, as they can't be asked for afterwards.
    const TRect Place = Box->BoundsRect();
    const TPoint Mark = Box->Engine()->ButtonRect().CenterPoint();
    delete Box;
    Box = nullptr;
    PumpMessages();

    // The new control takes the old one's position, so the next click lands where the pointer
    // already rests. It must reach the radio button although no movement announced it.
    auto* Radio = New<TZOLRadioButton>(Form.get(), Place.TopLeft(), u"Option");
    PumpMessages();
    ClickAt(Radio, Mark);
    EXPECT_TRUE(Radio->Checked());
    EXPECT_EQ(Log.Clicks.back(), Radio);
}

TEST_F(CheckBoxes, WithoutAMarkTheBoxIsNoTabStopAndTogglesNothing)
{
    EXPECT_TRUE(Box->TabStop());
    EXPECT_EQ(Box->Cursor(), crHandPoint);
    Box->SetShowCheckMark(false);
    EXPECT_FALSE(Box->TabStop());
    EXPECT_EQ(Box->Cursor(), crDefault);
    // The click goes to the caption because there is no mark left to hit.
    ClickAt(Box, Box->Engine()->TextRect().CenterPoint());
    EXPECT_FALSE(Box->Checked());
    EXPECT_EQ(Log.Clicks.size(), 1u) << "the click event still fires";
}

TEST_F(CheckBoxes, TheAttachedControlIsEnabledOnlyWhileChecked)
{
    TCustomControl* Edit = TCustomControl::Create(Form.get());
    Edit->SetBounds(0, 0, 120, 22);
    Box->SubControl()->SetControl(Edit);
    PumpMessages();
    // The box starts unchecked, so attaching the control is enough to disable it.
    EXPECT_FALSE(Edit->Enabled());
    Edit->SetEnabled(true);
    EXPECT_FALSE(Edit->Enabled()) << "enabling from outside is undone";
    ClickMark(Box);
    EXPECT_TRUE(Edit->Enabled());
    // The attached control needs both conditions, a box that is enabled and one that is checked.
    // The box stays checked here, so enabling it again brings the control back.
    Box->SetEnabled(false);
    EXPECT_FALSE(Edit->Enabled()) << "a disabled box disables it";
    Box->SetEnabled(true);
    EXPECT_TRUE(Edit->Enabled());

    // Below the box and lined up with the caption.
    Box->SubControl()->SetPosition(TZOLBorder::mBottom);
    PumpMessages();
    const Integer Mark = Box->Style()->GetTextureSize().cx;
    // The indent is the width of the mark plus three pixels, measured from the left edge of the
    // box.
    EXPECT_EQ(Edit->Left(), Box->Left() + Mark + 3);
    EXPECT_GT(Edit->Top(), Box->Top() + Box->Engine()->Bounds().Bottom);
}

TEST_F(CheckBoxes, AnAttachedControlOfItsOwnWidthKeepsItBelowTheBox)
{
    TCustomControl* Edit = TCustomControl::Create(Form.get());
    Edit->SetBounds(0, 0, 105, 22);
    // Position and alignment are set before the control is attached, so the first layout already
    // follows them.
    Box->SubControl()->SetPosition(TZOLBorder::mBottom);
    Box->SubControl()->SetAlign(TZOLBoolean::False);
    Box->SubControl()->SetControl(Edit);
    for (Integer I = 0; I < 3; ++I) {
        // Each new height forces another layout. A width reduced by the indent each time would
        // shrink step by step, which a single pass might not show as clearly.
        Box->SetHeight(Box->Height() + 1);
        PumpMessages();
    }
    EXPECT_EQ(Edit->Width(), 105) << "each layout would take the indent from it again";
    EXPECT_EQ(Edit->Left(), Box->Left() + Box->Style()->GetTextureSize().cx + 3);
}

TEST_F(CheckBoxes, AutoSizeFitsMarkAndCaptionAndLineAndWrapExcludeEachOther)
{
    const TSize Mark = Box->Style()->GetTextureSize();
    const TSize Text = zoMeasureText(Box->Font(), u"Option");
    // Five pixels separate mark and caption. With an empty caption, checked below, that gap goes
    // too and only the mark's width is left.
    EXPECT_EQ(Box->Width(), Mark.cx + 5 + Text.cx);
    EXPECT_EQ(Box->Height(), std::max(Mark.cy, Text.cy + 2));
    Box->SetCaption(u"");
    EXPECT_EQ(Box->Width(), Mark.cx);

    // Whichever of the two options is switched on last turns the other off, and both orders are
    // tried.
    Box->SetShowLine(true);
    Box->SetWordWrap(true);
    EXPECT_FALSE(Box->ShowLine());
    Box->SetShowLine(true);
    EXPECT_FALSE(Box->WordWrap());
}

TEST_F(CheckBoxes, TheAreaBesideAShortCaptionLetsTheMouseThrough)
{
    TCustomControl* Behind = TCustomControl::Create(Form.get());
    Behind->SetBounds(10, 150, 300, 40);
    Behind->SetParent(Form.get());
    Behind->OnMouseDown = TMouseEvent(&Log, &TEventLog::Down);
    // Created after the control behind it and lying inside its area, so a click that the box lets
    // through has something to land on.
    auto* Short = New<TZOLCheckBox>(Form.get(), {20, 160}, u"Hi");
    // With automatic sizing the box would shrink to its short caption and there would be no empty
    // area to click.
    Short->SetAutoSize(false);
    Short->SetWidth(250);
    PumpMessages();
    EXPECT_EQ(Short->Width(), 250);
    ClickAt(Short, {200, Short->Height() / 2});
    EXPECT_EQ(Log.Downs, 1) << "reached the control behind";
    EXPECT_FALSE(Short->Checked());
    ClickAt(Short, Short->Engine()->TextRect().CenterPoint());
    EXPECT_TRUE(Short->Checked()) << "the caption is a hit";
    EXPECT_EQ(Log.Downs, 1);

    // The same point that let the click through before now belongs to the box, and the click takes
    // it from checked back to unchecked.
    Short->SetShowLine(true);
    ClickAt(Short, {200, Short->Height() / 2});
    EXPECT_FALSE(Short->Checked()) << "with the line the whole box is a hit";
}

TEST_F(CheckBoxes, TheInplaceBoxEditsBooleanText)
{
    TZOLInplaceInfo Info;
    Info.Parent = Form.get();
    Info.Bounds = Rect(10, 200, 210, 220);
    Info.TextBounds = Rect(40, 200, 210, 220);
    Info.OnApply = TNotifyEvent(&Log, &TEventLog::Click);
    std::unique_ptr<TZOLInplaceCheckBox> Inplace(TZOLInplaceCheckBox::CreateInplace(Info));
    // The left edge comes from the text bounds (40) but the width from the full bounds (210 - 10 =
    // 200), so the box reaches to 240 and not to 210.
    EXPECT_EQ(Inplace->BoundsRect(), Bounds(40, 200, 200, 20));
    EXPECT_EQ(Inplace->GetValueAsText(), u"False");
    // Expected values alternate, so each text has to change the state left by the one before.
    // "True" in any of the cases tried and "1" check the box; other words, even "yes", uncheck it.
    for (const auto& [Text, Expected] : {std::pair<UnicodeString, bool>{u"True", true},
                                         {u"false", false},
                                         {u"TRUE", true},
                                         {u"0", false},
                                         {u"1", true},
                                         {u"yes", false}}) {
        Inplace->SetValueAsText(Text);
        EXPECT_EQ(Inplace->Checked(), Expected) << UTF8Encode(Text);
        EXPECT_EQ(Inplace->Caption(), Expected ? u"True" : u"False");
    }
    PumpMessages();
    ClickAt(Inplace.get(), {150, 10});
    EXPECT_TRUE(Inplace->Checked()) << "the whole box is a hit";
    // The log is wired to the apply event here. One entry means that the click applied the value
    // and that the six assignments from code did not.
    EXPECT_EQ(Log.Clicks.size(), 1u);
}

// Each state as the display shows it with the built-in textures, for a look.
TEST_F(CheckBoxes, PicturesOfTheStates)
{
    auto* On = New<TZOLCheckBox>(Form.get(), {20, 45}, u"Checked");
    On->SetChecked(true);
    auto* Gray = New<TZOLCheckBox>(Form.get(), {20, 70}, u"Grayed");
    Gray->SetState(TCheckBoxState::cbGrayed);
    auto* Radio = New<TZOLRadioButton>(Form.get(), {20, 95}, u"Radio");
    Radio->SetChecked(true);
    auto* Line = New<TZOLCheckBox>(Form.get(), {20, 120}, u"With a line");
    Line->SetShowLine(true);
    Line->SetWidth(300);
    Form->Repaint();
    PumpMessages();
    WriteControlPng("checkboxes", Null, Form.get());
    // Mark positions are relative to each control, so the rectangle of one box serves for the
    // other as well.
    const TRect Mark = Box->Engine()->ButtonRect();
    EXPECT_EQ(PixelAt(Null, Box, Mark.CenterPoint()), 0xFFFFFFu) << "an empty mark";
    EXPECT_NE(PixelAt(Null, On, Mark.CenterPoint()), 0xFFFFFFu) << "a check";
    EXPECT_EQ(Line->Width(), 300) << "with the line the width stays";
    const Integer Y = Line->Engine()->Bounds().Height() / 2;
    // Looks through a band of four rows around the middle, right of the caption, so the exact row
    // of the line doesn't matter.
    EXPECT_NE(ExtremeInside(Null, Line, Rect(200, Y - 2, 260, Y + 2), false), 0xFFFFFFu) << "the line";
}

// Every published property of these units' classes holds its declared default and writes back unchanged.
TEST_F(CheckBoxes, TheControlsHoldTheirPublishedDefaults)
{
    for (TClass Class :
         {TZOLLabel::StaticClass(), TZOLFormattedLabel::StaticClass(), TZOLValidationLabel::StaticClass(),
          TZOLProgressBar::StaticClass(), TZOLSimpleButton::StaticClass(), TZOLButton::StaticClass(),
          TZOLCheckBox::StaticClass(), TZOLRadioButton::StaticClass(), TZOLInplaceCheckBox::StaticClass()}) {
        SCOPED_TRACE(UTF8Encode(Class->ClassName()));
        std::unique_ptr<TObject> Instance(Class->CreateDefault());
        // Defaults are compared in a pass of their own before anything is written, because writing
        // a property back can change what others report. Properties that declare no default are
        // skipped.
        for (const TPropInfo* Prop : Class->Properties())
            if (Prop->HasDefault()) {
                EXPECT_TRUE(Prop->IsDefaultValue(Instance.get())) << UTF8Encode(Prop->Name());
            }
        // Written back one by one (a font written back stops following the parent's, as it should).
        for (const TPropInfo* Prop : Class->Properties()) {
            SCOPED_TRACE(UTF8Encode(Prop->Name()));
            // Object properties are given their own object again, which only has to succeed. Other
            // values make a round trip through text and must read the same after it; event
            // properties are left out.
            if (Prop->Kind() == TTypeKind::tkClass)
                Prop->SetObject(Instance.get(), Prop->GetObject(Instance.get()));
            else if (Prop->Kind() != TTypeKind::tkMethod) {
                const UnicodeString Text = GetPropText(Instance.get(), Prop);
                SetPropText(Instance.get(), Prop, Text);
                EXPECT_EQ(GetPropText(Instance.get(), Prop), Text);
            }
        }
    }
}

} // namespace
