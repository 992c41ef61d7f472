/*
 * Drives a slider on a live form with injected mouse and key input, and checks its values,
 * geometry, change events and streaming. The fixture builds the form and slider and counts the
 * change events; a test sets options, turns a value into a client point with PointAt, and presses
 * or drags there. Input takes effect once the messages are pumped, so the helpers end with a pump
 * and the expectations follow.
 */
#include "ZOL.UI.Controls.Slider.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.HintWindow.h"

#include "RTL.Format.h"
#include "RTL.Streams.h"
#include "UI.Forms.h"

#include <memory>

namespace {

// The form owns the slider, so Slider is a plain pointer that dies with Form. TearDown frees the
// form while the base fixture is still set up and pumps what that has queued.
class Sliders : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 420, 300);
        Form->SetColor(clWhite);
        Slider = TZOLSlider::Create(Form.get());
        Slider->SetParent(Form.get());
        Slider->OnChange = TNotifyEvent(this, &Sliders::Changed);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
public:
    void Changed(TObject*) { ++Changes; }
    void GetHint(TObject*, float AValue, UnicodeString& AHint) { AHint = Format(u"%.0f", {double(AValue)}); }
    void Horizontal(Integer AWidth = 220, Integer AHeight = 40)
    {
        Slider->SetOrientation(TZOLOrientation::oHorizontal);
        Slider->SetBounds(10, 10, AWidth, AHeight);
        PumpMessages();
    }

protected:
    // The client point of the track at the value.
    [[nodiscard]] TPoint PointAt(float AValue) const
    {
        TZOLSliderViewInfo* V = Slider->ViewInfo();
        const TRect& A = V->TrackArea();
        const float F = (AValue - Slider->OptionsValue()->Min()) / Slider->OptionsValue()->Range();
        // Counts from the middle of a thumb resting at Min, since the thumb's centre marks the
        // value. With a thumb of 10 pixels and a track length of 200, value 40 of 0 to 100 gives 5
        // + 80 = 85 pixels. The cast drops the fraction of a pixel, hence the tolerance of 1 in
        // the drag test. Reverse is not looked at, so the point fits a slider with Min at the left
        // or top.
        const Integer Along = V->GetThumbSize() / 2 + Integer(F * float(V->GetTrackLength()));
        if (Slider->Orientation() == TZOLOrientation::oHorizontal) return {A.Left + Along, A.CenterPoint().Y};
        return {A.CenterPoint().X, A.Top + Along};
    }
    // A press a second after the last input, so that it is no double click.
    void Press(TMouseButton AButton, TPoint P)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->MouseDown(AButton, Slider->ClientToScreen(P));
        PumpMessages();
    }
    void Key(Word AKey)
    {
        // Keys go to the focused control, so the slider must hold the focus before the key is
        // injected.
        Slider->SetFocus();
        PumpMessages();
        Inject(AKey);
        PumpMessages();
    }

    std::unique_ptr<TForm> Form;
    TZOLSlider* Slider = nullptr;
    Integer Changes = 0;
};

TEST_F(Sliders, TheDefaultsHaveNoDefaultValueMarkNorReset)
{
    Horizontal();
    // -1 lies below the minimum of 0 and stands here for no default: no mark is laid out and
    // Delete has nothing to return to.
    Slider->OptionsValue()->SetDefault(-1);
    Slider->SetPosition(40);
    EXPECT_TRUE(Slider->ViewInfo()->DefaultValueMark().IsEmpty());
    Key(VK_DELETE);
    EXPECT_EQ(Slider->Position(), 40);
    ClickOnce(Null, Slider, Slider->ViewInfo()->Thumb().CenterPoint());
    Press(TMouseButton::mbRight, PointAt(60));
    Null->MouseUp(TMouseButton::mbRight, Slider->ClientToScreen(PointAt(60)));
    PumpMessages();
    Slider->Options()->SetMagnetToDefaultValue(true);
    EXPECT_NEAR(Slider->GetValueFromPoint(PointAt(0.5f).X, PointAt(0.5f).Y), 0.5f, 1.0f);
    EXPECT_NE(Slider->GetValueFromPoint(PointAt(0).X, 0), -1.0f) << "no magnet towards -1";

    // Range 1000 on about 200 pixels: the magnet reaches 1000² / 200 / length, about 5 pixels.
    Slider->OptionsValue()->SetMax(1000);
    Slider->OptionsValue()->SetDefault(500);
    EXPECT_FALSE(Slider->ViewInfo()->DefaultValueMark().IsEmpty());
    // On a length of 200 the reach is 1000000 / 200 / 200 = 25 units, or 5 pixels. 510 is 10 units
    // from the default and snaps to 500; 560 is 60 units off and keeps about its own value.
    EXPECT_EQ(Slider->GetValueFromPoint(PointAt(510).X, 0), 500.0f) << "the magnet";
    EXPECT_GT(Slider->GetValueFromPoint(PointAt(560).X, 0), 540.0f) << "out of its reach";
    Key(VK_DELETE);
    EXPECT_EQ(Slider->Position(), 500);
    // Moves off the default first, or the reset would show no change. The press is at 700, so a
    // result of 500 also proves that a right click does not take the value under the mouse.
    Slider->SetPosition(100);
    Press(TMouseButton::mbRight, PointAt(700));
    Null->MouseUp(TMouseButton::mbRight, Slider->ClientToScreen(PointAt(700)));
    PumpMessages();
    EXPECT_EQ(Slider->Position(), 500) << "a right click resets";
}

TEST_F(Sliders, ValuesKeepTheirLimitsAndSnapToPages)
{
    TZOLSliderOptionsValue* V = Slider->OptionsValue();
    V->SetPaginate(true);
    V->SetPage(10);
    struct TCase
    {
        float In, Out;
    };
    // Paging rounds to the nearest multiple of 10, with halves to the even multiple: 15 / 10 = 1.5
    // goes to 2, and 25 / 10 = 2.5 goes to 2 as well, so both give 20. Values outside the range
    // are held at 0 and 100.
    for (const TCase& C : {TCase{14, 10}, TCase{15, 20}, TCase{25, 20}, TCase{-5, 0}, TCase{1000, 100}})
        EXPECT_EQ(V->Validate(C.In), C.Out) << C.In;
    // The limit being set yields to the other and stays 1 away from it: with Min at 0 a Max of -3
    // becomes 1, and with Max at 1 a Min of 7 becomes 0.
    V->SetMax(-3);
    EXPECT_EQ(V->Max(), 1);
    V->SetMin(7);
    EXPECT_EQ(V->Min(), 0);
    V->SetPage(0);
    EXPECT_FLOAT_EQ(V->Page(), 0.01f);
    EXPECT_EQ(Slider->PositionAsInteger(), 0);
    // Max is still 1 here, so the range must be widened before the position can be 2.5.
    V->SetMax(100);
    V->SetPaginate(false);
    Slider->SetPosition(2.5f);
    EXPECT_EQ(Slider->PositionAsInteger(), 2) << "halves to even";
}

TEST_F(Sliders, AVerticalSliderHasMinAtTheTopAndUpLowersTheValue)
{
    Slider->SetBounds(10, 10, 30, 200);
    PumpMessages();
    ASSERT_EQ(Slider->Orientation(), TZOLOrientation::oVertical);
    Slider->SetPosition(0);
    const Integer TopThumb = Slider->ViewInfo()->Thumb().Top;
    EXPECT_EQ(TopThumb, Slider->ViewInfo()->TrackArea().Top);
    Slider->SetPosition(50);
    EXPECT_GT(Slider->ViewInfo()->Thumb().Top, TopThumb);
    // The arrow keys step by 1 and Page Up by the page of 10, so the value runs 50, 49, 48, 38.
    // Home goes to the top end and End to the bottom one.
    Key(VK_UP);
    EXPECT_EQ(Slider->Position(), 49);
    Key(VK_RIGHT);
    EXPECT_EQ(Slider->Position(), 48) << "a vertical slider runs down on screen";
    Key(VK_PRIOR);
    EXPECT_EQ(Slider->Position(), 38) << "Page Up moves the thumb up too";
    Key(VK_HOME);
    EXPECT_EQ(Slider->Position(), 0);
    Key(VK_END);
    EXPECT_EQ(Slider->Position(), 100);

    Slider->SetOrientation(TZOLOrientation::oHorizontal);
    Slider->SetBounds(10, 10, 200, 40);
    Slider->SetPosition(50);
    Key(VK_RIGHT);
    EXPECT_EQ(Slider->Position(), 51);
    // Reverse puts Max at the left. Keys follow the screen, so Right now lowers 51 to 50, and
    // Home, the left end, gives 100.
    Slider->OptionsValue()->SetReverse(true);
    Key(VK_RIGHT);
    EXPECT_EQ(Slider->Position(), 50);
    Key(VK_HOME);
    EXPECT_EQ(Slider->Position(), 100);
}

TEST_F(Sliders, ADragWithoutImmediateUpdateReportsOnceAtTheRelease)
{
    Horizontal();
    Slider->Options()->SetImmediateUpdate(false);
    Slider->SetPosition(20);
    Changes = 0;
    Press(TMouseButton::mbLeft, PointAt(30));
    EXPECT_TRUE(Slider->Dragging());
    Null->MouseMove(Slider->ClientToScreen(PointAt(60)));
    PumpMessages();
    // While the button is down two values exist: DisplayPosition follows the mouse, and Position
    // keeps 20 until the release commits the new one.
    EXPECT_NEAR(Slider->DisplayPosition(), 60, 1);
    EXPECT_EQ(Slider->Position(), 20) << "only the moving position";
    EXPECT_EQ(Changes, 0);
    Null->MouseUp(TMouseButton::mbLeft, Slider->ClientToScreen(PointAt(60)));
    PumpMessages();
    EXPECT_NEAR(Slider->Position(), 60, 1);
    EXPECT_EQ(Changes, 1);

    Changes = 0;
    Press(TMouseButton::mbLeft, PointAt(80));
    Null->MouseMove(Slider->ClientToScreen(PointAt(90)));
    PumpMessages();
    // Escape ends the drag and drops the moving value, so the release that follows has no drag
    // left to commit and must report nothing.
    Inject(VK_ESCAPE);
    PumpMessages();
    EXPECT_FALSE(Slider->Dragging());
    EXPECT_NEAR(Slider->Position(), 60, 1) << "Escape restores";
    EXPECT_EQ(Changes, 0);
    Null->MouseUp(TMouseButton::mbLeft, Slider->ClientToScreen(PointAt(90)));
    PumpMessages();
    EXPECT_EQ(Changes, 0);
}

TEST_F(Sliders, TheValueHintFollowsTheDrag)
{
    Horizontal();
    Slider->OnGetHint = TZOLSliderGetHintEvent(this, &Sliders::GetHint);
    // A press alone opens the hint. The assertion guards the use of the window below, and the
    // caption must be the text GetHint made from the value.
    Press(TMouseButton::mbLeft, PointAt(40));
    ASSERT_NE(Slider->HintWindow(), nullptr);
    EXPECT_EQ(Slider->HintWindow()->Caption(), Format(u"%.0f", {double(Slider->Position())}));
    Null->MouseUp(TMouseButton::mbLeft, Slider->ClientToScreen(PointAt(40)));
    PumpMessages();
    EXPECT_EQ(Slider->HintWindow(), nullptr) << "gone with the drag";
}

TEST_F(Sliders, AFormattedLabelShowsTheRoundedValueAtTheWiderWidth)
{
    Horizontal(260);
    TZOLSliderOptionsLabels* L = Slider->OptionsLabels();
    L->SetText(TZOLSliderOptionsLabels::CurrentValueIndex, u"%.0f");
    // The label is as wide as the wider of the two end texts, "100" and "-5", so it does not
    // resize while the value moves.
    Slider->OptionsValue()->SetMin(-5);
    Slider->SetPosition(33.6f);
    const TZOLSliderTextViewInfo& Label = Slider->ViewInfo()->CurrentLabel();
    EXPECT_EQ(Label.Text, u"34");
    EXPECT_EQ(Label.Size.cx, std::max(zoMeasureText(Slider->Font(), u"100").cx, zoMeasureText(Slider->Font(), u"-5").cx));
    // A copy, as Label refers into the view info, which may change with the next SetPosition.
    const Integer Width = Label.Size.cx;
    Slider->SetPosition(1);
    EXPECT_EQ(Slider->ViewInfo()->CurrentLabel().Size.cx, Width) << "the size stays with the value";
    L->SetWidth(TZOLSliderOptionsLabels::CurrentValueIndex, -4);
    EXPECT_EQ(L->GetWidth(TZOLSliderOptionsLabels::CurrentValueIndex), 0);
}

TEST_F(Sliders, ADefaultOfZeroSurvivesAStreamRoundTrip)
{
    Slider->OptionsValue()->SetDefault(0);
    Slider->SetPosition(25);
    std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteComponent(Slider);
    Stream->SetPosition(0);
    std::unique_ptr<TZOLSlider> Read(TZOLSlider::Create(nullptr));
    // The reader starts with 7, so the 0 below must have come from the stream. Were a default of 0
    // left out when writing, 7 would remain.
    Read->OptionsValue()->SetDefault(7);
    Stream->ReadComponent(Read.get());
    EXPECT_EQ(Read->OptionsValue()->Default(), 0);
    EXPECT_EQ(Read->Position(), 25);
}

// Layout tables: bounds by orientation and label layout, each with the three labels.
TEST_F(Sliders, TheLayoutsPlaceTrackThumbMarksAndLabels)
{
    TZOLSliderOptionsLabels* L = Slider->OptionsLabels();
    L->SetText(0, u"Value");
    L->SetText(1, u"Max");
    L->SetText(2, u"Min");
    for (Integer I = 0; I < 3; ++I)
        L->SetWidth(I, 40);
    const Integer TH = zoFontTextHeight(Slider->Font());
    const TSize Thumb = Slider->SliderStyle()->TextureThumb()->GetFrameSize();
    struct TCase
    {
        TZOLOrientation Orientation;
        TZOLSliderLabelsLayout Layout;
        TRect Current, First, Second, TrackArea;
    };
    const Integer W = 300, H = 120;
    const Integer M = 3 + 2; // mark length and gap
    // A label takes TH in height or 40 in width plus a gap of 5, and the track gives up M on both
    // sides for the marks. With TH = 13, the first row has the current label from 107 to 120, the
    // range labels from (120 - 13 - 5 - 13) / 2 = 44 to 57, and the track from 45 to 255 across
    // and 5 to 97 down.
    const TCase Cases[] = {
        {TZOLOrientation::oHorizontal, TZOLSliderLabelsLayout::sllAroundEdges, Rect(0, H - TH, W, H),
         Rect(W - 40, (H - TH - 5 - TH) / 2, W, (H - TH - 5 - TH) / 2 + TH), Rect(0, (H - TH - 5 - TH) / 2, 40, (H - TH - 5 - TH) / 2 + TH),
         Rect(45, M, W - 45, H - TH - 5 - M)},
        {TZOLOrientation::oHorizontal, TZOLSliderLabelsLayout::sllAfterTrackBar, Rect((W - 40) / 2, H - TH, (W - 40) / 2 + 40, H),
         Rect(W - 40, H - TH, W, H), Rect(0, H - TH, 40, H), Rect(0, M, W, H - TH - 5 - M)},
        {TZOLOrientation::oHorizontal, TZOLSliderLabelsLayout::sllBeforeTrackBar, Rect((W - 40) / 2, 0, (W - 40) / 2 + 40, TH),
         Rect(W - 40, 0, W, TH), Rect(0, 0, 40, TH), Rect(0, TH + 5 + M, W, H - M)},
        {TZOLOrientation::oVertical, TZOLSliderLabelsLayout::sllAroundEdges, Rect(W - 40, (H - TH) / 2, W, (H - TH) / 2 + TH),
         Rect((W - 45 - 40) / 2, H - TH, (W - 45 - 40) / 2 + 40, H), Rect((W - 45 - 40) / 2, 0, (W - 45 - 40) / 2 + 40, TH),
         Rect(M, TH + 5, W - 45 - M, H - TH - 5)},
        {TZOLOrientation::oVertical, TZOLSliderLabelsLayout::sllAfterTrackBar, Rect(W - 40, (H - TH) / 2, W, (H - TH) / 2 + TH),
         Rect(W - 40, H - TH, W, H), Rect(W - 40, 0, W, TH), Rect(M, 0, W - 45 - M, H)},
        {TZOLOrientation::oVertical, TZOLSliderLabelsLayout::sllBeforeTrackBar, Rect(0, (H - TH) / 2, 40, (H - TH) / 2 + TH),
         Rect(0, H - TH, 40, H), Rect(0, 0, 40, TH), Rect(45 + M, 0, W - M, H)},
    };
    for (const TCase& C : Cases) {
        Slider->SetOrientation(C.Orientation);
        L->SetLayout(C.Layout);
        Slider->SetBounds(10, 10, W, H);
        const TZOLSliderViewInfo* V = Slider->ViewInfo();
        const std::string Name = std::to_string(Integer(C.Orientation)) + "/" + std::to_string(Integer(C.Layout));
        EXPECT_EQ(V->CurrentLabel().Bounds, C.Current) << Name;
        EXPECT_EQ(V->FirstRangeLabel().Bounds, C.First) << Name;
        EXPECT_EQ(V->SecondRangeLabel().Bounds, C.Second) << Name;
        EXPECT_EQ(V->TrackArea(), C.TrackArea) << Name;
        const bool Horz = C.Orientation == TZOLOrientation::oHorizontal;
        EXPECT_EQ(Horz ? V->Thumb().Width() : V->Thumb().Height(), Horz ? Thumb.cx : Thumb.cy) << Name;
        // Marks every Page (10 of 100) on both sides: 11 pairs.
        EXPECT_EQ(V->Marks().size(), 22u) << Name;
    }
}

TEST_F(Sliders, PicturesOfBothOrientations)
{
    TZOLSliderOptionsLabels* L = Slider->OptionsLabels();
    L->SetText(0, u"%.0f");
    L->SetText(1, u"100");
    L->SetText(2, u"0");
    Slider->OptionsValue()->SetDefault(30);
    Slider->SetPosition(60);
    // Writes four pictures, each orientation enabled and disabled; the default's mark at 30 stays
    // clear of the thumb at 60.
    for (bool Enabled : {true, false}) {
        Slider->SetEnabled(Enabled);
        const std::string Suffix = Enabled ? "" : "-disabled";
        Horizontal(300, 60);
        Form->Repaint();
        PumpMessages();
        WriteControlPng("slider-horizontal" + Suffix, Null, Slider);
        Slider->SetOrientation(TZOLOrientation::oVertical);
        Slider->SetBounds(10, 10, 70, 220);
        Form->Repaint();
        PumpMessages();
        WriteControlPng("slider-vertical" + Suffix, Null, Slider);
    }
}

} // namespace
