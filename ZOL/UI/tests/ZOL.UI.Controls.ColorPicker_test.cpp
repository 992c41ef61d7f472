/*
 * Drives a colour picker on a shown form through setters, typed text and simulated mouse input,
 * then reads the outcome back from its colour model, its edits, its part rectangles and its
 * painted pixels. The fixture builds a fresh form and picker for each test and hooks a log to the
 * change event, while small helpers reach the parts through the picker's view info. Input sent
 * through Null is followed by pumping messages before a test looks at the result. Picker colours
 * are written as 0xAARRGGBB, but painted pixels are compared as 0xRRGGBB without alpha.
 */
#include "ZOL.UI.Controls.ColorPicker.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "ZOL.Graphics.h"

#include "UI.Forms.h"

#include <cmath>
#include <memory>

namespace {

// Counts the change notifications and keeps the last sender. Assigning {} resets both, which lets
// a test ignore what happened before.
struct TChangeLog
{
    Integer Count = 0;
    TObject* Sender = nullptr;
    void Changed(TObject* ASender) { ++Count, Sender = ASender; }
};

// 0xRRGGBB of the HSL colour, as the screen shows it.
uint32_t HslPixel(double H, double S, double L)
{
    // Hue is a fraction of the full circle, so 1.0 / 3 gives green and 2.0 / 3 gives blue.
    return ColorToRgbPixel(TZOLColors::HSLtoRGB(H, S, L));
}

// Each channel within ATolerance.
::testing::AssertionResult PixelNear(uint32_t AActual, uint32_t AExpected, Integer ATolerance = 3)
{
    // The shifts pick blue, green and red; the top byte is not compared. >> binds tighter than &,
    // so each value is shifted first and masked afterwards. The casts to Integer keep the
    // difference signed, where an unsigned subtraction would wrap. 0xFF7F7F against 0xFF8080
    // differs by 1 in two channels and passes with a tolerance of 2.
    for (Integer Shift : {0, 8, 16})
        if (std::abs(Integer(AActual >> Shift & 0xFF) - Integer(AExpected >> Shift & 0xFF)) > ATolerance)
            return ::testing::AssertionFailure() << std::hex << AActual << " is not near " << AExpected;
    return ::testing::AssertionSuccess();
}

// Shows a form with one picker for each test. The form owns the picker, so Picker is a plain
// pointer that must not be deleted and dies with Form.
class ColorPickers : public TWindowTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the form lives entirely within the
        // base's set-up.
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 560, 400);
        Picker = TZOLColorPicker::Create(Form.get());
        Picker->SetLeft(10);
        Picker->SetTop(10);
        Picker->SetParent(Form.get());
        // The event keeps a bare pointer to Log. TearDown destroys the form while Log still
        // exists, so a late notification has a valid target.
        Picker->SetOnColorChanged(TNotifyEvent(&Log, &TChangeLog::Changed));
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    [[nodiscard]] TZOLColorPickerViewInfo* View() const { return Picker->ViewInfo(); }
    [[nodiscard]] TZOLColorPickerColorInfo* Info() const { return Picker->Picker()->ColorInfo(); }
    // Index 0 is alpha, 1 to 3 are red, green and blue, and 4 to 6 are hue, saturation and
    // lightness. Edits(0) is null while alpha editing is off, so index 0 must not be asked for
    // then.
    [[nodiscard]] TZOLSpinEdit* SpinEdit(Integer AIndex) const { return View()->Edits(AIndex)->SpinEdit(); }
    // The cast is unchecked and relies on the hex part holding a TZOLEdit.
    [[nodiscard]] TZOLEdit* HexEdit() const { return static_cast<TZOLEdit*>(View()->HexEdit()->Edit()); }
    // The focus has to be on the edit before the text is typed, as keys go to the focused control.
    // Text already there is not cleared, so a test that types twice empties the edit in between.
    void Type(TZOLCustomEdit* AEdit, const UnicodeString& AText)
    {
        AEdit->SetFocus();
        PumpMessages();
        Null->TypeText(AText);
        PumpMessages();
    }
    // The point of the gamut's content at fractions of its width and height.
    [[nodiscard]] TPoint GamutPoint(double AX, double AY) const
    {
        // The result is in the picker's client coordinates and truncated to whole pixels: 0.25 of
        // a content 210 wide is 52 pixels from its left. Across runs the hue, and downwards the
        // saturation falls from 1 to 0.
        const TRect R = View()->Gamut()->GetContentRect();
        return {R.Left + Integer(AX * R.Width()), R.Top + Integer(AY * R.Height())};
    }
    void Repaint()
    {
        Form->Repaint();
        PumpMessages();
    }

    std::unique_ptr<TForm> Form;
    TZOLColorPicker* Picker = nullptr;
    TChangeLog Log;
};

TEST_F(ColorPickers, NoColourAndTheDefaultMarkerAreBlack)
{
    // A visible colour comes first, so that claNone has something to clear in the model and the
    // edits.
    Picker->SetColor(TAlphaColor(0xFF336699));
    Picker->SetColor(claNone);
    EXPECT_EQ(Picker->Color(), claNone);
    EXPECT_EQ(Info()->Alpha(), 0);
    EXPECT_EQ(Info()->GetColor(), clBlack);
    EXPECT_EQ(HexEdit()->Text(), u"");
    EXPECT_EQ(SpinEdit(0)->Value().AsInteger(), 0);

    // The marker is taken as opaque black and does not survive: reading the colour gives
    // 0xFF000000, not claDefault.
    Picker->SetColor(claDefault);
    EXPECT_EQ(Info()->Alpha(), 255);
    EXPECT_EQ(Info()->GetColor(), clBlack);
    EXPECT_EQ(Picker->Color(), TAlphaColor(0xFF000000));
    EXPECT_EQ(HexEdit()->Text(), u"FF000000");

    // Without alpha editing colours read as opaque, and claNone is the exception to that.
    Picker->Options()->SetAllowEditAlpha(false);
    Picker->SetColor(claNone);
    EXPECT_EQ(Picker->Color(), claNone) << "no colour stays no colour without alpha editing";
}

TEST_F(ColorPickers, WithoutAlphaEditingTheAlphaPartsGoAndColoursReadOpaque)
{
    // The alpha parts must exist at first, or finding them null further down would prove nothing
    // about the option.
    ASSERT_NE(View()->AlphaSlider(), nullptr);
    ASSERT_NE(View()->Edits(0), nullptr);
    const Integer WidthWithAlpha = Picker->Width();
    Picker->SetColor(TAlphaColor(0x80FF0000));
    EXPECT_EQ(Picker->Color(), TAlphaColor(0x80FF0000));

    Picker->Options()->SetAllowEditAlpha(false);
    EXPECT_EQ(View()->AlphaSlider(), nullptr);
    EXPECT_EQ(View()->Edits(0), nullptr);
    // Without the alpha pair six digits remain, two for each of red, green and blue.
    EXPECT_EQ(HexEdit()->Editor()->MaxLength(), 6);
    EXPECT_EQ(HexEdit()->Text(), u"FF0000");
    EXPECT_EQ(Picker->Color(), TAlphaColor(0xFFFF0000));
    EXPECT_LT(Picker->Width(), WidthWithAlpha) << "the alpha slider's strip is gone";
    // The loop starts at 1 because only the alpha edit goes; the other edits keep their indexes
    // and do not move down by one.
    for (Integer I = 1; I < TZOLColorPickerViewInfo::EditCount; ++I)
        EXPECT_NE(View()->Edits(I), nullptr);
}

TEST_F(ColorPickers, TypedHexTextIsPaddedAndReadAsAlphaRedGreenBlue)
{
    // The first pair of eight digits is alpha: 80 is 128, and FF after it is red 255.
    Type(HexEdit(), u"80FF0000");
    EXPECT_EQ(Picker->Color(), TAlphaColor(0x80FF0000));
    EXPECT_EQ(Info()->Alpha(), 128);
    EXPECT_EQ(SpinEdit(1)->Value().AsInteger(), 255) << "the other parts follow";
    EXPECT_EQ(SpinEdit(0)->Value().AsInteger(), 128);

    HexEdit()->SetText({});
    Type(HexEdit(), u"00FF00");
    EXPECT_EQ(Picker->Color(), TAlphaColor(0xFF00FF00)) << "six digits are opaque";

    HexEdit()->SetText({});
    // The x, the dash and the g are dropped, which leaves 12. Padded on the left that reads
    // 000012, so the 12 lands in blue, and six digits make it opaque: 0xFF000012.
    Type(HexEdit(), u"x1-g2");
    EXPECT_EQ(HexEdit()->Text(), u"12") << "only hex digits can be typed";
    EXPECT_EQ(Picker->Color(), TAlphaColor(0xFF000012));
}

TEST_F(ColorPickers, TheSpinEditsSetTheirComponent)
{
    struct TCase
    {
        Integer Index;
        Integer Value;
        TAlphaColor Start;
        TAlphaColor Expected;
    };
    // Decimal values meet hex bytes here: 64 is 0x40 and lands in the alpha byte, 128 is 0x80 and
    // lands in blue. Lightness 0 gives black whatever the start colour was.
    const TCase Cases[] = {
        {0, 64, TAlphaColor(0xFF00FF00), TAlphaColor(0x4000FF00)},
        {1, 255, TAlphaColor(0xFF000000), TAlphaColor(0xFFFF0000)},
        {3, 128, TAlphaColor(0xFFFF0000), TAlphaColor(0xFFFF0080)},
        // Hue 255 is the full circle: red again.
        {4, 255, TAlphaColor(0xFFFF0000), TAlphaColor(0xFFFF0000)},
        {6, 0, TAlphaColor(0xFF336699), TAlphaColor(0xFF000000)},
    };
    for (const TCase& C : Cases) {
        // Each case sets its own start colour, so no row depends on what the row before it left
        // behind.
        Picker->SetColor(C.Start);
        SpinEdit(C.Index)->SetValue(Variant(C.Value));
        EXPECT_EQ(Picker->Color(), C.Expected) << "edit " << C.Index;
    }
    // In the table red stays red, which cannot show that the hue was applied. From green the same
    // value has to change the colour.
    Picker->SetColor(TAlphaColor(0xFF00FF00));
    SpinEdit(4)->SetValue(Variant(Integer(255)));
    // 255 / 255 is kept as 1 and not folded back to 0, although both ends of the circle are red.
    EXPECT_FLOAT_EQ(Info()->H(), 1.0f);
    EXPECT_EQ(SpinEdit(1)->Value().AsInteger(), 255) << "hue 1 is red";
}

TEST_F(ColorPickers, EveryChangeRepaintsAndFiresOnce)
{
    // Starts the count at zero, so the numbers below belong to this test's own changes.
    Log = {};
    Picker->SetColor(TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Log.Count, 1);
    EXPECT_EQ(Log.Sender, Picker);
    Picker->SetColor(TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Log.Count, 1) << "the same colour";
    EXPECT_EQ(SpinEdit(3)->Value().AsInteger(), 255);
    // Blue stands at two thirds of the hue circle, and 2 / 3 of 255 is 170.
    EXPECT_EQ(SpinEdit(4)->Value().AsInteger(), Integer(std::lround(2.0 / 3 * 255)));
    EXPECT_EQ(HexEdit()->Text(), u"FF0000FF");
}

TEST_F(ColorPickers, AGamutDragPastTheEdgeStopsOnIt)
{
    // Grey has saturation 0, so the 0.5 read after the press can only come from the press itself.
    Picker->SetColor(TAlphaColor(0xFF808080));
    const TRect R = View()->Gamut()->GetContentRect();
    // The button stays down until the end of the test, which turns the moves that follow into a
    // drag.
    Null->MouseDown(TMouseButton::mbLeft, Picker->ClientToScreen(GamutPoint(0.25, 0.5)));
    PumpMessages();
    EXPECT_NEAR(Info()->H(), 0.25, 0.01) << "the press moves the cursor";
    EXPECT_NEAR(Info()->S(), 0.5, 0.01);
    // Both moves end below the gamut, 40 and then 60 pixels past it. The vertical position is held
    // at the bottom edge, which is saturation 0, while the horizontal one still follows the mouse
    // to hue 0.5.
    Null->MouseMove(Picker->ClientToScreen({R.Left + R.Width() / 2, R.Bottom + 40}));
    PumpMessages();
    Null->MouseMove(Picker->ClientToScreen({R.Left + R.Width() / 2, R.Bottom + 60}));
    PumpMessages();
    EXPECT_FLOAT_EQ(Info()->S(), 0);
    EXPECT_NEAR(Info()->H(), 0.5, 0.01);
    // The cursor position counts from the content's top-left corner, so the bottom edge reads as
    // the full height and not as a client coordinate.
    EXPECT_EQ(View()->Gamut()->CursorPosition(), (TPoint{R.Width() / 2, R.Height()}));
    EXPECT_EQ(SpinEdit(5)->Value().AsInteger(), 0) << "the edits follow the drag";
    // Ends the drag before the form is torn down.
    Null->MouseUp(TMouseButton::mbLeft, Picker->ClientToScreen({R.Left + R.Width() / 2, R.Bottom + 60}));
    PumpMessages();
}

TEST_F(ColorPickers, TheSlidersSetLightnessAndAlpha)
{
    Picker->SetColor(TAlphaColor(0xFFFF0000));
    const TRect L = View()->LightnessSlider()->GetContentRect();
    // Lightness runs from 1 at the top to 0 at the bottom, so a quarter of the way down is 0.75.
    ClickOnce(Null, Picker, {L.Left + 2, L.Top + L.Height() / 4});
    EXPECT_NEAR(Info()->L(), 0.75, 0.01);
    const TRect A = View()->AlphaSlider()->GetContentRect();
    // Ten pixels below the strip's content the click still counts and is held at the lower end,
    // which is fully opaque.
    ClickOnce(Null, Picker, {A.Left + 2, A.Bottom + 10});
    EXPECT_EQ(Info()->Alpha(), 255);
    ClickOnce(Null, Picker, {A.Left + 2, A.Top});
    EXPECT_EQ(Info()->Alpha(), 0);
    EXPECT_EQ(HexEdit()->Text(), u"") << "alpha 0 empties the hex edit";
}

TEST_F(ColorPickers, TheLayoutStacksTheColumnAndSizesTheControl)
{
    const Integer Spacing = View()->Spacing();
    // Stops here if the spacing differs, because the fixed pixel numbers below are built on 6.
    ASSERT_EQ(Spacing, 6);
    const TRect Preview = View()->Preview()->Bounds();
    EXPECT_EQ(Preview.Width(), Preview.Height()) << "a square as wide as the column";
    // The column runs from the preview through alpha, then red, green and blue, then hue,
    // saturation and lightness, to the hex edit. Edits of one group stand one spacing apart, and
    // two spacings separate the groups.
    EXPECT_EQ(View()->Edits(0)->Bounds().Top, Preview.Bottom + Spacing);
    EXPECT_EQ(View()->Edits(1)->Bounds().Top, View()->Edits(0)->Bounds().Bottom + 2 * Spacing);
    EXPECT_EQ(View()->Edits(2)->Bounds().Top, View()->Edits(1)->Bounds().Bottom + Spacing);
    EXPECT_EQ(View()->Edits(4)->Bounds().Top, View()->Edits(3)->Bounds().Bottom + 2 * Spacing);
    EXPECT_EQ(View()->HexEdit()->Bounds().Top, View()->Edits(6)->Bounds().Bottom + 2 * Spacing);
    EXPECT_EQ(View()->HexEdit()->Edit()->BoundsRect().Right, Preview.Right) << "edits at the right end";

    const TRect Gamut = View()->Gamut()->Bounds();
    const TRect Lightness = View()->LightnessSlider()->Bounds();
    const TRect Alpha = View()->AlphaSlider()->Bounds();
    EXPECT_EQ(Lightness.Left, Gamut.Right + Spacing);
    EXPECT_EQ(Alpha.Left, Lightness.Right + Spacing);
    EXPECT_EQ(Preview.Left, Alpha.Right + Spacing);
    EXPECT_EQ(Lightness.Width(), 20);
    // The slider's bounds start 3 pixels higher than the gamut's, and the two contents still begin
    // on the same line.
    EXPECT_EQ(Lightness.Top, Gamut.Top - 3);
    EXPECT_EQ(View()->LightnessSlider()->GetContentRect().Top, View()->Gamut()->GetContentRect().Top)
        << "the strips line up with the gamut's content";
    // Auto size makes the gamut square and counts a spacing after it, which the layout gives the gamut.
    EXPECT_EQ(Gamut.Width(), Gamut.Height() + Spacing);
    EXPECT_GE(Gamut.Height(), 200);
    // Padding 6 and a border of 2 on each side around the cells.
    EXPECT_EQ(Gamut.Left, 8);
    EXPECT_EQ(Gamut.Top, 8);
    // From left to right: 8 for the edge, the gamut, two strips of 20 + 6 each, which makes 52,
    // one more spacing, the preview and 8 for the other edge.
    EXPECT_EQ(Picker->Width(), 8 + Gamut.Width() + 2 * (20 + Spacing) + Spacing + Preview.Width() + 8);

    Integer MinW = 0, MinH = 0;
    // The smallest size is asked for before the control is squeezed to 50 by 50. It leaves out the
    // 8 pixels of padding and border on each side, hence the 16 added below.
    Picker->CalculateAutoSize(MinW, MinH, true);
    Picker->SetAutoSize(false);
    Picker->SetBounds(10, 10, 50, 50);
    EXPECT_EQ(Picker->Width(), MinW + 16) << "never below the smallest size";
    EXPECT_EQ(Picker->Height(), MinH + 16);
}

TEST_F(ColorPickers, ThePartsPaintTheColourModel)
{
    // Half-transparent red serves all the parts: its hue fills the sliders, and its alpha lets the
    // hatch show in the preview.
    Picker->SetColor(TAlphaColor(0x80FF0000));
    Repaint();
    const TRect G = View()->Gamut()->GetContentRect();
    // Away from the cursor, which stands at hue 0 on the top edge.
    EXPECT_TRUE(PixelNear(PixelAt(Null, Picker, TPoint{G.Left + G.Width() / 3, G.Top}), HslPixel(1.0 / 3, 1, 0.5)));
    EXPECT_TRUE(PixelNear(PixelAt(Null, Picker, TPoint{G.Left + G.Width() * 2 / 3, G.Top + G.Height() / 2}),
                          HslPixel(2.0 / 3, 0.5, 0.5)));
    // A rectangle's bottom is exclusive, so Bottom - 1 is the last painted row. Saturation is
    // about 0 there, which leaves a middle grey at any hue.
    EXPECT_TRUE(PixelNear(PixelAt(Null, Picker, TPoint{G.Left + G.Width() / 2, G.Bottom - 1}), HslPixel(0.5, 0, 0.5)));

    const TRect L = View()->LightnessSlider()->GetContentRect();
    // The strip runs from white through the pure colour at half its height to black.
    EXPECT_TRUE(PixelNear(PixelAt(Null, Picker, TPoint{L.Left + 1, L.Top}), 0xFFFFFF, 6));
    EXPECT_TRUE(PixelNear(PixelAt(Null, Picker, TPoint{L.Left + 1, L.Top + L.Height() / 2}), 0xFF0000, 6));
    EXPECT_TRUE(PixelNear(PixelAt(Null, Picker, TPoint{L.Left + 1, L.Bottom - 1}), 0x000000, 6));

    const TRect A = View()->AlphaSlider()->GetContentRect();
    EXPECT_TRUE(PixelNear(PixelAt(Null, Picker, TPoint{A.Left + 1, A.Bottom - 1}), 0xFF0000, 6));
    const uint32_t Top = PixelAt(Null, Picker, TPoint{A.Left + 1, A.Top});
    // Multiplying the blue byte by 0x010101 copies it into all three channels, 0xC0 becoming
    // 0xC0C0C0. The pixel thus passes when it is grey of any shade and fails when red tints it.
    EXPECT_TRUE(PixelNear(Top, (Top & 0xFF) * 0x010101, 2)) << "the grey hatch shows through at the top";

    // Red at alpha 128 over the white and the grey hatch squares.
    const TRect P = View()->Preview()->Bounds();
    // Alpha 128 leaves 127 / 255 of the background. Over white that adds 127 to each channel, so
    // green and blue become 0x7F; over a grey of about 191 it adds 95, giving 128 + 95 = 223
    // (0xDF) in red and 0x5F in the others.
    const uint32_t OverGrey = PixelAt(Null, Picker, TPoint{P.Left + 2, P.Top + 2});
    const uint32_t OverWhite = PixelAt(Null, Picker, TPoint{P.Left + 4, P.Top + 2});
    EXPECT_TRUE(PixelNear(OverWhite, 0xFF7F7F, 2));
    EXPECT_TRUE(PixelNear(OverGrey, 0xDF5F5F, 2));
}

TEST_F(ColorPickers, PicturesInBothLooks)
{
    Picker->SetFocus();
    PumpMessages();
    Picker->SetColor(TAlphaColor(0xC02080E0));
    for (bool Dark : {false, true}) {
        // The look lasts until the end of the loop pass, so the repaint and the picture have to
        // happen inside it.
        TDefaultLook Look(Dark);
        Repaint();
        WriteControlPng(Dark ? "colorpicker-dark" : "colorpicker", Null, Picker);
    }
}

} // namespace
