/*
 * Lets the user choose a colour in a modal dialog and offers a button that shows a colour and
 * opens that dialog. The dialog keeps a picker and a palette on the same colour and writes the
 * result through a pointer to the caller's variable, so that variable must outlive it. With an
 * apply callback the caller's colour can change while the dialog is still open. The button passes
 * a local copy instead and takes the colour over only after OK.
 */
#include "ZOL.UI.Dialogs.ColorPicker.h"

#include "ZOL.UI.Controls.ColorPalette.h"
#include "ZOL.UI.Controls.ColorPicker.h"

#include "ZOL.Graphics.h"

#include "RTL.Properties.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLColorPickerDialog);
RTL_DEFINE_CLASS(TZOLColorButtonSubClass);

RTL_PUBLISH(TZOLColorButton)
{
    using C = TZOLColorButton;
    // The same value that AfterConstruction sets.
    P.Property(u"Alignment", &C::Alignment, &C::SetAlignment).Default(TAlignment::taLeftJustify);
    P.Property(u"Color", &C::Color, &C::SetColor).Default(claNone);
    P.Property(u"ColorAllowEditAlpha", &C::ColorAllowEditAlpha, &C::SetColorAllowEditAlpha).Default(true);
}

namespace {

// At 96 DPI.
constexpr Integer ControlGap = 8;
constexpr Integer SwatchGap = 5;

} // namespace

// ---- TZOLColorPickerDialog ----

bool TZOLColorPickerDialog::Execute(TAlphaColor& AColor, bool AAllowEditAlpha, HWND AOwner,
                                    const UnicodeString& ACaption, TZOLColorPickerApplyProc AOnApply)
{
    const std::unique_ptr<TZOLColorPickerDialog> Dialog(TZOLColorPickerDialog::Create(AOwner));
    Dialog->SetCaption(ACaption.empty() ? UnicodeString(u"Color") : ACaption);
    Dialog->Initialize(AAllowEditAlpha, AColor, std::move(AOnApply));
    return Dialog->ShowModal() == mrOk;
}

bool TZOLColorPickerDialog::Execute(TAlphaColor& AColor, HWND AOwner, const UnicodeString& ACaption)
{
    return Execute(AColor, true, AOwner, ACaption, nullptr);
}

TAlphaColor TZOLColorPickerDialog::ExecuteValue(TAlphaColor AColor, bool AAllowEditAlpha, HWND AOwner,
                                                const UnicodeString& ACaption)
{
    // The dialog writes into this copy; any result other than mrOk returns the colour that was
    // passed in.
    TAlphaColor Result = AColor;
    return Execute(Result, AAllowEditAlpha, AOwner, ACaption, nullptr) ? Result : AColor;
}

TAlphaColor TZOLColorPickerDialog::ExecuteValue(TAlphaColor AColor, HWND AOwner, const UnicodeString& ACaption)
{
    return ExecuteValue(AColor, true, AOwner, ACaption);
}

void TZOLColorPickerDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetBorderIcons({TBorderIcon::biSystemMenu});
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetDoubleBuffered(true);
    SetAutoSize(true);
}

void TZOLColorPickerDialog::CreateButtons()
{
    // Picker and palette are made before the inherited buttons: the base starts laying out once
    // FButtonApply exists, and PlaceControls then uses both.
    FPicker = TZOLColorPicker::Create(this);
    FPicker->SetAlign(TAlign::alCustom);
    FPicker->SetAutoSize(false);
    FPicker->SetBorders({});
    FPicker->Padding()->SetAll(0);
    FPicker->SetOnColorChanged(TNotifyEvent(this, &TZOLColorPickerDialog::ColorChanged));
    FPicker->SetParent(this);

    FPalette = TZOLColorPalette::Create(this);
    FPalette->SetAlign(TAlign::alCustom);
    FPalette->SetFocusOnClick(true);
    // Groups the option changes into one update.
    FPalette->OptionsView()->BeginUpdate();
    FPalette->OptionsView()->SetCellSize(24);
    FPalette->OptionsView()->SetCellSpacing(2);
    FPalette->OptionsView()->SetStyleOfficeTintCount(4);
    FPalette->OptionsView()->EndUpdate();
    FPalette->OnColorChanged = TNotifyEvent(this, &TZOLColorPickerDialog::ColorChanged);
    FPalette->SetParent(this);

    inherited::CreateButtons();
}

void TZOLColorPickerDialog::Initialize(bool AAllowEditAlpha, TAlphaColor& AColor, TZOLColorPickerApplyProc AOnApply)
{
    FTargetColor = &AColor;
    FOriginalColor = AColor;
    FOnApply = std::move(AOnApply);
    CreateButtons();
    // Without a callback there is nobody to tell about an intermediate colour, so Apply stays
    // hidden.
    ButtonApply()->SetVisible(bool(FOnApply));
    HandleNeeded();
    FPalette->Items()->Add(claNone);
    FPicker->Options()->SetAllowEditAlpha(AAllowEditAlpha);
    FPicker->SetColor(AColor);
    // Setting the initial colour may have counted as a change; clearing the flag leaves Apply
    // disabled until the user picks something.
    SetModified(false);
}

void TZOLColorPickerDialog::ColorChanged(TObject* ASender)
{
    DoModified(ASender);
    // Copies the colour to the control that did not send the change. A palette choice has to reach
    // the picker, because DoApply reads the colour from there alone.
    if (ASender != FPalette)
        FPalette->SetColor(FPicker->Color());
    else
        FPicker->SetColor(FPalette->Color());
}

void TZOLColorPickerDialog::DoApply(TObject* ASender)
{
    // Written before the callback runs, which takes no argument and finds the new colour in the
    // caller's variable.
    if (FTargetColor) *FTargetColor = FPicker->Color();
    inherited::DoApply(ASender);
    if (FOnApply) FOnApply();
}

void TZOLColorPickerDialog::DoCancel(TObject* ASender)
{
    // Undoes an earlier Apply: if the caller's colour was red and blue was applied, it becomes red
    // again and the callback runs once more. If nothing was applied the colours are equal and the
    // callback is not called.
    if (FOnApply && FTargetColor && *FTargetColor != FOriginalColor) {
        *FTargetColor = FOriginalColor;
        FOnApply();
    }
    inherited::DoCancel(ASender);
}

void TZOLColorPickerDialog::PlaceControls(TRect& ARect)
{
    if (FPicker) {
        const Integer Gap = Scaled(ControlGap);
        Integer W = 0, H = 0;
        // AutoSize is off for the picker, so its natural size is asked for here and set by hand.
        // The palette takes the same width and keeps its own height.
        FPicker->CalculateAutoSize(W, H, false);
        FPicker->SetBounds(ARect.Left, ARect.Top, W, H);
        FPalette->SetBounds(ARect.Left, FPicker->BoundsRect().Bottom + Gap, W, FPalette->Height());
        ARect.Right = std::max({ARect.Right, FPicker->BoundsRect().Right, FPalette->BoundsRect().Right});
        // Leaves the button row below the palette. At 96 DPI, from a top of 7, a picker 200 high
        // puts the palette at 215; if that is 50 high, the buttons start at 273.
        ARect.Top = FPalette->BoundsRect().Bottom + Gap;
    }
    inherited::PlaceControls(ARect);
}

// ---- TZOLColorButtonSubClass ----

void TZOLColorButtonSubClass::SetColor(TAlphaColor Value)
{
    if (FColor == Value) return;
    FColor = Value;
    Invalidate();
}

void TZOLColorButtonSubClass::CalculateTextRect(TRect& R)
{
    // The content, without the room the image test kept at its left.
    const TRect Offsets = Style()->GetContentOffsets();
    const TRect Content(Bounds().Left + Offsets.Left + 1, R.Top, Bounds().Right - Offsets.Right - 1, R.Bottom);
    // Without a caption the swatch fills the whole content, and the text rectangle is emptied so
    // that no earlier one remains.
    if (Caption().empty()) {
        FSwatchRect = Content;
        SetTextRect({});
        return;
    }
    // The swatch is a square as wide as the content is high. Content from 10 to 110 and 20 high
    // gives a swatch from 90 to 110, and the text ends at 85 at 96 DPI.
    const Integer Side = Content.Height();
    FSwatchRect = Rect(Content.Right - Side, Content.Top, Content.Right, Content.Bottom);
    TRect Text(Content.Left, Content.Top, FSwatchRect.Left - zoScaleByDpi(SwatchGap, OwnerControl()->GetCurrentDpi()),
               Content.Bottom);
    // The base gets the narrowed rectangle, so the caption is laid out clear of the swatch.
    inherited::CalculateTextRect(Text);
}

void TZOLColorButtonSubClass::DrawContent(TCanvas* Canvas)
{
    inherited::DrawContent(Canvas);
    // Drawn after the inherited content, and so on top of it, in the rectangle CalculateTextRect
    // left.
    zoDrawColorPreview(Canvas, FSwatchRect, FColor);
}

// ---- TZOLColorButton ----

TZOLColorButton::TZOLColorButton(TComponent* AOwner) : TZOLCustomButton(AOwner) {}

void TZOLColorButton::AfterConstruction()
{
    inherited::AfterConstruction();
    SetAlignment(TAlignment::taLeftJustify);
}

TZOLStyleButton* TZOLColorButton::CreateStyle()
{
    return TZOLStyleButton::Create(this);
}

TZOLSimpleButtonSubClass* TZOLColorButton::CreateSubClass()
{
    // The subclass holds the swatch colour and draws it.
    return TZOLColorButtonSubClass::Create(static_cast<IZOLControl*>(this), Style());
}

void TZOLColorButton::Click()
{
    // A local copy, so a cancelled dialog leaves the button's colour alone.
    TAlphaColor Chosen = Color();
    if (!TZOLColorPickerDialog::Execute(Chosen, FColorAllowEditAlpha, Handle(), Caption(), nullptr)) return;
    SetColor(Chosen);
    // The inherited click comes only after OK and after SetColor, so what it triggers finds the
    // new colour; cancelling raises no click.
    inherited::Click();
}
