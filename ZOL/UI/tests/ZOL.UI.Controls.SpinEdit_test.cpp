/*
 * Types, clicks, turns the wheel and moves a virtual clock against a spin edit on a live form, and
 * checks its text, value, limits and pictures. The text in the inner editor and the value behind
 * it are checked apart, since the two may differ while the user is typing. Held buttons repeat on
 * a timer, so Advance moves the clock and pumps, and no test has to wait in real time.
 */
#include "ZOL.UI.Controls.SpinEdit.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "UI.Forms.h"
#include "UI.Input.h"

#include <memory>

namespace {

struct TChangeLog
{
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

// The form owns Spin. TearDown frees the form while Log, the target of OnChange, still exists.
class SpinEdits : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        Form->SetColor(clWhite);
        Spin = TZOLSpinEdit::Create(Form.get());
        Spin->SetBounds(10, 10, 100, 20);
        Spin->SetParent(Form.get());
        Spin->OnChange = TNotifyEvent(&Log, &TChangeLog::Changed);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    void Focus()
    {
        Spin->SetFocus();
        PumpMessages();
    }
    void Advance(Integer AMilliseconds)
    {
        // The clock moves first, and the pump then runs the timers that have come due.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMilliseconds);
        PumpMessages();
    }
    [[nodiscard]] TPoint ButtonPoint(TZOLSpinButtonSubClass* AButton) const
    {
        return Spin->ClientToScreen(AButton->Bounds().CenterPoint());
    }
    [[nodiscard]] const UnicodeString& Text() const { return Spin->Editor()->Text(); }

    std::unique_ptr<TForm> Form;
    TZOLSpinEdit* Spin = nullptr;
    TChangeLog Log;
};

TEST_F(SpinEdits, TheButtonsSitAtBothEndsWithTheCentredTextBetween)
{
    const Integer Width = Spin->StyleButton()->GetTextureSize().cx;
    ASSERT_GT(Width, 0);
    EXPECT_EQ(Spin->StyleButton()->Texture()->ID(), u"EditBox.Textures.SpinButton");
    EXPECT_EQ(Spin->DownButton()->Bounds().Left, 1);
    EXPECT_EQ(Spin->DownButton()->Bounds().Width(), Width);
    EXPECT_EQ(Spin->UpButton()->Bounds().Right, Spin->ClientWidth() - 1);
    EXPECT_GE(Spin->Editor()->Bounds().Left, Spin->DownButton()->Bounds().Right);
    EXPECT_LE(Spin->Editor()->Bounds().Right, Spin->UpButton()->Bounds().Left);
    EXPECT_EQ(Spin->Editor()->Alignment(), TAlignment::taCenter);
    EXPECT_EQ(Text(), u"0");
    const TRect Editor = Spin->Editor()->Bounds();
    const TRect TextRect = Spin->Editor()->TextRect();
    // Halving an odd width can shift a centre by a pixel, hence the tolerance.
    EXPECT_NEAR(TextRect.CenterPoint().X, Editor.CenterPoint().X, 1) << "centred";
}

TEST_F(SpinEdits, TypingOverTheMaximumWritesTheMaximumAndBeeps)
{
    Spin->OptionsValue()->SetMaxValue(10);
    Spin->SetValue(9);
    Focus();
    // Selects the 9 so that typing replaces it: the 1 is accepted, then 12 exceeds 10 and is
    // written as 10 with one beep.
    Spin->Editor()->SetSelection(0, 1, true);
    const Integer Bells = Null->Bells;
    Null->TypeText(u"12");
    PumpMessages();
    EXPECT_EQ(Text(), u"10");
    EXPECT_EQ(Spin->Value().AsInteger(), 10);
    EXPECT_EQ(Null->Bells, Bells + 1);
    Null->TypeText(u"x");
    PumpMessages();
    EXPECT_EQ(Text(), u"10") << "text that is no number is refused";
}

TEST_F(SpinEdits, ABelowMinimumTextStaysUntilTheEditIsLeft)
{
    Spin->OptionsValue()->SetMinValue(5);
    EXPECT_EQ(Spin->Value().AsInteger(), 5) << "the value follows the new limit";
    Focus();
    Spin->Editor()->SetSelection(0, 1, true);
    // 3 is below 5 but could be the start of 35, so the text is let stand and is raised to 5 when
    // the focus goes.
    Null->TypeText(u"3");
    PumpMessages();
    EXPECT_EQ(Text(), u"3");
    Null->TypeText(u"-");
    PumpMessages();
    EXPECT_EQ(Text(), u"3") << "no negative text when the minimum is positive";
    Form->SetFocus();
    Form->FocusControl(nullptr);
    PumpMessages();
    EXPECT_EQ(Text(), u"5");
}

TEST_F(SpinEdits, ALoneMinusIsAcceptedWhileNegativesArePossible)
{
    Focus();
    Spin->Editor()->SetSelection(0, 1, true);
    // A minus is no number yet but may start one, so the editor must let it stand until the 4
    // makes it -4.
    Null->TypeText(u"-");
    PumpMessages();
    EXPECT_EQ(Text(), u"-");
    Null->TypeText(u"4");
    PumpMessages();
    EXPECT_EQ(Spin->Value().AsInteger(), -4);
}

TEST_F(SpinEdits, TheRangeNeverInverts)
{
    TZOLSpinEditOptionsValue* Options = Spin->OptionsValue();
    Options->SetMaxValue(10);
    // The limit set last wins and drags the other along: a minimum of 20 lifts the maximum from 10
    // to 20, and a maximum of 15 then lowers the minimum to 15.
    Options->SetMinValue(20);
    EXPECT_EQ(Options->MaxValue().AsInteger(), 20);
    Options->SetMaxValue(15);
    EXPECT_EQ(Options->MinValue().AsInteger(), 15);
    EXPECT_TRUE(Options->AssignedValues().Contains(TZOLSpinEditAssignedValue::seavMaxValue));
    EXPECT_FALSE(Options->IsIncCountStored());
    // 5e12 does not fit in 32 bits and ends at the largest Integer instead of wrapping.
    Options->SetMaxValue(5e12);
    EXPECT_EQ(Options->MaxValue().AsInteger(), 2147483647) << "clamped by the conversion";
}

TEST_F(SpinEdits, FloatsRoundToThePrecisionAndShowNoTrailingZeros)
{
    TZOLSpinEditOptionsValue* Options = Spin->OptionsValue();
    Options->SetValueType(TZOLSpinEditValueType::evtFloat);
    Options->SetFloatPrecision(12);
    EXPECT_EQ(Options->FloatPrecision(), 8);
    Options->SetFloatPrecision(2);
    const std::pair<double, const char16_t*> Cases[] = {{3.14159, u"3.14"}, {2.5, u"2.5"}, {2, u"2"}};
    for (const auto& [Value, Shown] : Cases) {
        Spin->SetValue(Value);
        EXPECT_EQ(Text(), Shown) << Value;
    }
    EXPECT_DOUBLE_EQ(Spin->Value().AsDouble(), 2);
    // The value itself is rounded to two decimals, not just its text: 3.14159 reads back as 3.14.
    Spin->SetValue(3.14159);
    EXPECT_DOUBLE_EQ(Spin->Value().AsDouble(), 3.14);
}

TEST_F(SpinEdits, ChangingToIntegersConvertsEveryValue)
{
    TZOLSpinEditOptionsValue* Options = Spin->OptionsValue();
    Options->SetValueType(TZOLSpinEditValueType::evtFloat);
    Options->SetIncCount(0.5);
    Options->SetMaxValue(9.75);
    Options->SetMinValue(-2.5);
    Spin->SetValue(7.25);
    // The change of type cuts fractions towards zero: 9.75 gives 9, -2.5 gives -2, 7.25 gives 7
    // and 0.5 gives 0. The variants that hold the step and the value become integers too.
    Options->SetValueType(TZOLSpinEditValueType::evtInteger);
    EXPECT_EQ(VarType(Options->IncCount()), varInteger);
    EXPECT_EQ(Options->IncCount().AsInteger(), 0);
    EXPECT_EQ(Options->MaxValue().AsInteger(), 9);
    EXPECT_EQ(Options->MinValue().AsInteger(), -2);
    EXPECT_EQ(VarType(Spin->Value()), varInteger);
    EXPECT_EQ(Spin->Value().AsInteger(), 7);
}

TEST_F(SpinEdits, KeysAndTheWheelStepByIncCount)
{
    Spin->OptionsValue()->SetIncCount(5);
    Focus();
    // Focusing may already have logged a change, so the count is taken here. The key gives 5 and
    // the two wheel notches 0 and -5, and each of the three steps must report once.
    const Integer Changes = Log.Count;
    Null->KeyDown(VK_UP);
    Null->KeyUp(VK_UP);
    PumpMessages();
    EXPECT_EQ(Spin->Value().AsInteger(), 5);
    Null->Wheel(Spin->ClientToScreen({50, 10}), -WHEEL_DELTA);
    Null->Wheel(Spin->ClientToScreen({50, 10}), -WHEEL_DELTA);
    PumpMessages();
    EXPECT_EQ(Spin->Value().AsInteger(), -5);
    EXPECT_EQ(Log.Count, Changes + 3);
}

TEST_F(SpinEdits, AQuickClickStepsOnceAtTheRelease)
{
    const TPoint Up = ButtonPoint(Spin->UpButton());
    Null->MouseMove(Up);
    // The press marks the button and starts the wait for repeating; the single step belongs to the
    // release.
    Null->MouseDown(TMouseButton::mbLeft, Up);
    PumpMessages();
    EXPECT_EQ(Spin->Value().AsInteger(), 0) << "nothing at the press";
    EXPECT_EQ(Spin->PressedButton(), Spin->UpButton());
    Null->MouseUp(TMouseButton::mbLeft, Up);
    PumpMessages();
    EXPECT_EQ(Spin->Value().AsInteger(), 1);
    EXPECT_EQ(Spin->PressedButton(), nullptr);
}

TEST_F(SpinEdits, AHeldButtonRepeatsTenStepsATickFromTheSixthTick)
{
    const TPoint Down = ButtonPoint(Spin->DownButton());
    Null->MouseMove(Down);
    Null->MouseDown(TMouseButton::mbLeft, Down);
    PumpMessages();
    // A tick is 100 ms and the first five do nothing. From the sixth on a tick takes ten steps of
    // 1 down, so the value goes to -10 and -20. The release adds nothing after that, or -21 would
    // show.
    for (Integer Tick = 1; Tick <= 5; ++Tick)
        Advance(100);
    EXPECT_EQ(Spin->Value().AsInteger(), 0) << "five ticks of waiting";
    Advance(100);
    EXPECT_EQ(Spin->Value().AsInteger(), -10) << "the sixth tick, 600 ms after the press";
    Advance(100);
    EXPECT_EQ(Spin->Value().AsInteger(), -20);
    Null->MouseUp(TMouseButton::mbLeft, Down);
    PumpMessages();
    EXPECT_EQ(Spin->Value().AsInteger(), -20) << "no extra step after repeating";
    // Time for three more ticks, which would take the value to -50 if the timer still ran.
    Advance(300);
    EXPECT_EQ(Spin->Value().AsInteger(), -20) << "the timer stopped";
}

TEST_F(SpinEdits, AReleaseOutsideTheButtonGivesNoStep)
{
    const TPoint Up = ButtonPoint(Spin->UpButton());
    Null->MouseMove(Up);
    Null->MouseDown(TMouseButton::mbLeft, Up);
    PumpMessages();
    // The middle of the 100 by 20 control, on the text between the buttons.
    const TPoint Outside = Spin->ClientToScreen({50, 10});
    Null->MouseMove(Outside);
    Null->MouseUp(TMouseButton::mbLeft, Outside);
    PumpMessages();
    EXPECT_EQ(Spin->Value().AsInteger(), 0);
    Null->MouseDown(TMouseButton::mbLeft, Up);
    PumpMessages();
    Spin->Perform(CM_CANCELMODE, 0, 0);
    EXPECT_EQ(Spin->PressedButton(), nullptr) << "cancel mode ends the press";
    // Pairs the second press, so the test ends with no mouse button down.
    Null->MouseUp(TMouseButton::mbLeft, Up);
    PumpMessages();
}

TEST_F(SpinEdits, TheDisplayFormatShowsTheTextWhileUnfocused)
{
    TZOLSpinEditOptionsValue* Options = Spin->OptionsValue();
    // An empty format would leave nothing to show, so it turns into the plain %s.
    Options->SetDisplayFormat(u"");
    EXPECT_EQ(Options->DisplayFormat(), u"%s");
    Options->SetDisplayFormat(u"%s px");
    Spin->SetValue(12);
    // The format applies while the focus is elsewhere: the display reads "12 px", but the text
    // stays the bare 12, so editing works on a number.
    Form->FocusControl(nullptr);
    PumpMessages();
    ASSERT_FALSE(Spin->Focused());
    EXPECT_EQ(Spin->Editor()->GetDisplayText(), u"12 px");
    EXPECT_EQ(Text(), u"12");
}

TEST_F(SpinEdits, PicturesOfTheStates)
{
    Spin->SetValue(42);
    for (bool Dark : {false, true}) {
        // Look lives for one pass of the loop, so each pass draws with its own set.
        TDefaultLook Look(Dark);
        const std::string Suffix = Dark ? "-dark" : "";
        // The pass before ended with the control disabled.
        Spin->SetEnabled(true);
        Form->Repaint();
        PumpMessages();
        WriteControlPng("spin-normal" + Suffix, Null, Spin);
        Null->MouseMove(ButtonPoint(Spin->UpButton()));
        PumpMessages();
        Form->Repaint();
        PumpMessages();
        WriteControlPng("spin-hover-up" + Suffix, Null, Spin);
        Null->MouseDown(TMouseButton::mbLeft, ButtonPoint(Spin->DownButton()));
        PumpMessages();
        Form->Repaint();
        PumpMessages();
        WriteControlPng("spin-pressed-down" + Suffix, Null, Spin);
        EXPECT_EQ(Spin->DownButton()->State(), TZOLButtonState::absPressed);
        // The release falls on the text and not on the button, so Down takes no step and 42 stays
        // for the next pictures. The move away then ends the hover.
        Null->MouseUp(TMouseButton::mbLeft, Spin->ClientToScreen({50, 10}));
        Null->MouseMove(Form->ClientToScreen({250, 150}));
        PumpMessages();
        Spin->SetEnabled(false);
        Form->Repaint();
        PumpMessages();
        WriteControlPng("spin-disabled" + Suffix, Null, Spin);
        EXPECT_EQ(Spin->UpButton()->State(), TZOLButtonState::absDisabled);
    }
}

} // namespace
