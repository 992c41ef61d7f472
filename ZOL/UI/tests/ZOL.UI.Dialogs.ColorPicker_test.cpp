/*
 * Tests the colour picker dialog and the button that opens it, from the initial colour through
 * picker, palette and Apply to the value handed back. The dialog exists only while Execute runs,
 * so everything about it is checked inside modal steps, and results that must outlive it are
 * copied to locals. Clicks made in one step take effect in the modal loop, so their outcome is
 * checked in the next step or after the dialog closes.
 */
#include "ZOL.UI.Dialogs.ColorPicker.h"

#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.ColorPalette.h"
#include "ZOL.UI.Controls.ColorPicker.h"

#include "UI.Forms.h"

#include <memory>

namespace {

class ColorPickerDialogs : public TModalTest
{
protected:
    // Looked up anew on each call, because Execute creates the dialog itself and the tests hold no
    // pointer to it. Use it only inside a modal step.
    [[nodiscard]] static TZOLColorPickerDialog* Dialog() { return ModalDialog<TZOLColorPickerDialog>(); }
    // Inside a modal step: the modal loop delivers it (pumping here would run the next step too).
    void ClickAt(TControl* AControl, TPoint P) { Null->Click(TMouseButton::mbLeft, AControl->ClientToScreen(P)); }
    void ClickButton(TControl* AButton) { ClickAt(AButton, AButton->ClientRect().CenterPoint()); }
};

TEST_F(ColorPickerDialogs, AnEmptyCaptionReadsColorAndOkWritesTheChoice)
{
    TAlphaColor Color = TAlphaColor(0xFF0000FF);
    UnicodeString Caption;
    const bool Accepted = RunModal(
        {[&] {
             Caption = Dialog()->Caption();
             EXPECT_FALSE(Dialog()->ButtonApply()->Visible()) << "no Apply without OnApply";
             EXPECT_EQ(Dialog()->Picker()->Color(), TAlphaColor(0xFF0000FF));
             EXPECT_FALSE(Dialog()->Modified());
             // The top byte is alpha, so this is a half-transparent red and the test also covers
             // alpha surviving the round trip.
             Dialog()->Picker()->SetColor(TAlphaColor(0x80FF0000));
             EXPECT_EQ(Dialog()->Palette()->Color(), TAlphaColor(0x80FF0000)) << "the palette follows";
             EXPECT_TRUE(Dialog()->Modified());
         },
         [&] { ClickButton(Dialog()->ButtonOK()); }},
        [&] { return TZOLColorPickerDialog::Execute(Color, nullptr, u""); });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Caption, u"Color");
    EXPECT_EQ(Color, TAlphaColor(0x80FF0000));

    // ExecuteValue returns a colour where Execute returns a bool; after Cancel it is the colour
    // that was passed in.
    const TAlphaColor Kept = RunModal(
        {[&] { Dialog()->Picker()->SetColor(TAlphaColor(0xFF00FF00)); }, [&] { ClickButton(Dialog()->ButtonCancel()); }},
        [&] { return TZOLColorPickerDialog::ExecuteValue(Color, nullptr, u"Pick"); });
    EXPECT_EQ(Kept, TAlphaColor(0x80FF0000)) << "Cancel changes nothing";
}

// Apply writes yellow into Color and calls the handler. Cancel then writes the starting colour
// back and calls the handler a second time, so a live preview can return to its old state.
TEST_F(ColorPickerDialogs, CancelAfterApplyRestoresTheColourAndAppliesOnceMore)
{
    TAlphaColor Color = TAlphaColor(0xFF336699);
    Integer Applied = 0;
    std::vector<TAlphaColor> Seen;
    const bool Accepted = RunModal(
        {[&] {
             EXPECT_TRUE(Dialog()->ButtonApply()->Visible());
             Dialog()->Picker()->SetColor(TAlphaColor(0xFFFFFF00));
         },
         [&] { ClickButton(Dialog()->ButtonApply()); },
         [&] {
             EXPECT_EQ(Color, TAlphaColor(0xFFFFFF00)) << "Apply writes at once";
             ClickButton(Dialog()->ButtonCancel());
         }},
        [&] {
            return TZOLColorPickerDialog::Execute(Color, true, nullptr, u"Preview", [&] {
                ++Applied;
                // Reads the caller's variable, not the dialog, which proves that Color is written
                // before the handler is called.
                Seen.push_back(Color);
            });
        });
    EXPECT_FALSE(Accepted);
    EXPECT_EQ(Color, TAlphaColor(0xFF336699));
    EXPECT_EQ(Applied, 2);
    EXPECT_EQ(Seen, (std::vector<TAlphaColor>{TAlphaColor(0xFFFFFF00), TAlphaColor(0xFF336699)}));
}

TEST_F(ColorPickerDialogs, ThePaletteCellsSetThePickerAndTheLastOneIsNoColour)
{
    TAlphaColor Color = TAlphaColor(0xFF336699);
    const bool Accepted = RunModal(
        {[&] {
             TZOLColorPalette* Palette = Dialog()->Palette();
             EXPECT_EQ(Palette->OptionsView()->CellSize(), 24);
             EXPECT_EQ(Palette->Items()->Count(), 16);
             EXPECT_EQ(Palette->Items()->Items(15)->Color(), claNone);
             TZOLColorPicker* Picker = Dialog()->Picker();
             EXPECT_EQ(Picker->Borders(), TZOLBorders{});
             EXPECT_EQ(Palette->Top(), Picker->BoundsRect().Bottom + 8);
             EXPECT_EQ(Palette->Left(), Picker->Left());
             EXPECT_EQ(Dialog()->ButtonOK()->Top(), Palette->BoundsRect().Bottom + 8);
             WriteControlPng("colorpicker-dialog", Null, Dialog());
             // The first cell is clicked here, and the picker's colour is compared in the next
             // step once the click has been delivered.
             ClickAt(Palette, Palette->ViewInfo()->Cells().front()->Bounds.CenterPoint());
         },
         [&] {
             TZOLColorPalette* Palette = Dialog()->Palette();
             EXPECT_EQ(Dialog()->Picker()->Color(), Palette->Items()->Items(0)->Color());
             ClickAt(Palette, Palette->ViewInfo()->Cells().back()->Bounds.CenterPoint());
         },
         [&] {
             EXPECT_EQ(Dialog()->Picker()->Color(), claNone);
             // With no colour chosen the inner picker still needs something to show and stands at
             // black, while Color itself remains claNone.
             EXPECT_EQ(Dialog()->Picker()->Picker()->ColorInfo()->GetColor(), clBlack);
             Inject(VK_RETURN);
         }},
        [&] { return TZOLColorPickerDialog::Execute(Color, nullptr, u"Pick"); });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Color, claNone);
}

// Adds a form with one colour button and counts its OnClick calls; the dialog helpers come from
// the base fixture.
class ColorButtons : public ColorPickerDialogs
{
protected:
    void SetUp() override
    {
        ColorPickerDialogs::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 120);
        // The form owns the button, so resetting the form also deletes it.
        Button = TZOLColorButton::Create(Form.get());
        Button->SetBounds(10, 10, 160, 28);
        Button->SetParent(Form.get());
        Button->OnClick = TNotifyEvent(this, &ColorButtons::Clicked);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        ColorPickerDialogs::TearDown();
    }
    void Clicked(TObject*) { ++Clicks; }

    std::unique_ptr<TForm> Form;
    TZOLColorButton* Button = nullptr;
    Integer Clicks = 0;
};

TEST_F(ColorButtons, TheSwatchStandsRightOfTheCaptionOrFillsTheButton)
{
    EXPECT_EQ(Button->Alignment(), TAlignment::taLeftJustify);
    Button->SetColor(TAlphaColor(0xFFFF0000));
    Button->SetCaption(u"Colour");
    PumpMessages();
    const TRect Swatch = Button->Engine()->SwatchRect();
    EXPECT_EQ(Swatch.Width(), Swatch.Height()) << "a square";
    EXPECT_GT(Swatch.Left, Button->Width() / 2);
    // Six pixels separate the caption from the swatch.
    EXPECT_EQ(Button->Engine()->TextRect().Right + 1 + 5, Swatch.Left);
    Form->Repaint();
    PumpMessages();
    EXPECT_EQ(PixelAt(Null, Button, Swatch.CenterPoint()), 0xFF0000u);
    WriteControlPng("colorbutton", Null, Button);

    Button->SetCaption(u"");
    PumpMessages();
    EXPECT_TRUE(Button->Engine()->TextRect().IsEmpty());
    // The button is 160 wide, so without a caption the swatch must be wider than 140.
    EXPECT_GT(Button->Engine()->SwatchRect().Width(), Button->Width() - 20) << "the whole content";
    Form->Repaint();
    PumpMessages();
    // Column 20 lies near the left edge, where the caption stood before, so red there shows that
    // the swatch has taken over that space.
    EXPECT_EQ(PixelAt(Null, Button, {20, Button->Height() / 2}), 0xFF0000u);
    WriteControlPng("colorbutton-nocaption", Null, Button);
}

// The dialog takes its caption and its alpha option from the button. OnClick does not fire on the
// mouse click itself but after the dialog was accepted: 0 calls after Escape, 1 after Enter.
TEST_F(ColorButtons, AClickOpensTheDialogAndOnlyOkTakesTheColour)
{
    Button->SetCaption(u"Text colour");
    Button->SetColorAllowEditAlpha(false);
    UnicodeString Caption;
    RunModal({[&] {
                  Caption = Dialog()->Caption();
                  EXPECT_FALSE(Dialog()->Picker()->Options()->AllowEditAlpha());
                  Dialog()->Picker()->SetColor(TAlphaColor(0xFF00FF00));
              },
              [&] { Inject(VK_ESCAPE); }},
             [&] {
                 // The click opens the dialog from within the button's own handling, so it has to
                 // be made inside the call that RunModal supervises. The returned value is not
                 // used.
                 ClickOnce(Null, Button, Button->ClientRect().CenterPoint());
                 return true;
             });
    EXPECT_EQ(Caption, u"Text colour");
    EXPECT_EQ(Clicks, 0) << "a cancelled dialog fires nothing";
    // The picker was already set to green, but Escape throws that away and the button keeps having
    // no colour.
    EXPECT_EQ(Button->Color(), claNone);

    RunModal({[&] { Dialog()->Picker()->SetColor(TAlphaColor(0xFF00FF00)); }, [&] { Inject(VK_RETURN); }}, [&] {
        ClickOnce(Null, Button, Button->ClientRect().CenterPoint());
        return true;
    });
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Button->Color(), TAlphaColor(0xFF00FF00));
}

} // namespace
