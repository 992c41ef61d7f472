#include "ZOL.UI.Controls.ColorPicker.h"

#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TZOLColorPickerColorInfo);

RTL_PUBLISH(TZOLColorPickerOptions)
{
    using C = TZOLColorPickerOptions;
    P.Property(u"AllowEditAlpha", &C::AllowEditAlpha, &C::SetAllowEditAlpha).Default(true);
}

RTL_DEFINE_CLASS(TZOLColorPickerPainter);
RTL_DEFINE_CLASS(TZOLColorPickerColorModifierCell);
RTL_DEFINE_CLASS(TZOLColorPickerColorModifierCellDragObject);
RTL_DEFINE_CLASS(TZOLColorPickerVisualColorModifierCell);
RTL_DEFINE_CLASS(TZOLColorPickerGamutCell);
RTL_DEFINE_CLASS(TZOLColorPickerSliderCell);
RTL_DEFINE_CLASS(TZOLColorPickerLightnessSliderCell);
RTL_DEFINE_CLASS(TZOLColorPickerAlphaSliderCell);
RTL_DEFINE_CLASS(TZOLColorPickerPreviewCell);
RTL_DEFINE_CLASS(TZOLColorPickerCustomEditCell);
RTL_DEFINE_CLASS(TZOLColorPickerCustomSpinEditCell);
RTL_DEFINE_CLASS(TZOLColorPickerSpinEditCell);
RTL_DEFINE_CLASS(TZOLColorPickerHexCodeEditCell);
RTL_DEFINE_CLASS(TZOLColorPickerViewInfo);
RTL_DEFINE_CLASS(TZOLColorPickerSubClass);
RTL_REGISTER_CLASS(TZOLCustomColorPicker);

RTL_PUBLISH(TZOLColorPicker)
{
    using C = TZOLColorPicker;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    P.Property(u"Options", &C::Options, &C::SetOptions);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleEdit", &C::StyleEdit, &C::SetStyleEdit);
    P.Property(u"StyleEditButton", &C::StyleEditButton, &C::SetStyleEditButton);
    P.Property(u"StyleHatch", &C::StyleHatch, &C::SetStyleHatch);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"OnColorChanged", &C::OnColorChanged, &C::SetOnColorChanged);
    P.Property(u"OnDblClick", &C::OnDblClick, &C::OnDblClick);
}

namespace {

constexpr Integer RedShift = 16;
constexpr Integer GreenShift = 8;
constexpr Integer BlueShift = 0;
// Hex digits of the numeric edits' widths.
constexpr const char16_t* HexDigits = u"0123456789ABCDEFabcdef";

Byte ByteOf(TAlphaColor AColor, Integer AShift)
{
    return Byte(Cardinal(AColor) >> AShift & 0xFF);
}

TAlphaColor HslColor(double H, double S, double L, Byte AAlpha = 255)
{
    return zoColorToAlphaColor(TZOLColors::HSLtoRGB(H, S, L), AAlpha);
}

// Through the shared render, clipped to the canvas.
class TRenderPaint
{
public:
    explicit TRenderPaint(TCanvas* ACanvas) : FRender(Default2DRender()) { FRender->BeginPaint(ACanvas); }
    ~TRenderPaint() { FRender->EndPaint(); }
    TRenderPaint(const TRenderPaint&) = delete;
    TRenderPaint& operator=(const TRenderPaint&) = delete;

    TZOL2DRender* operator->() const { return FRender; }

private:
    TZOL2DRender* FRender;
};

} // namespace

// ---- TZOLColorPickerColorInfo ----

void TZOLColorPickerColorInfo::SetAlpha(Byte Value)
{
    if (FAlpha == Value) return;
    FAlpha = Value;
    Changed();
}

void TZOLColorPickerColorInfo::SetH(float Value)
{
    if (FH == Value) return;
    FH = Value;
    Changed();
}

void TZOLColorPickerColorInfo::SetL(float Value)
{
    if (FL == Value) return;
    FL = Value;
    Changed();
}

void TZOLColorPickerColorInfo::SetS(float Value)
{
    if (FS == Value) return;
    FS = Value;
    Changed();
}

Byte TZOLColorPickerColorInfo::R() const
{
    return ByteOf(GetAlphaColor(), RedShift);
}

Byte TZOLColorPickerColorInfo::G() const
{
    return ByteOf(GetAlphaColor(), GreenShift);
}

Byte TZOLColorPickerColorInfo::B() const
{
    return ByteOf(GetAlphaColor(), BlueShift);
}

void TZOLColorPickerColorInfo::SetR(Byte Value)
{
    SetComponent(RedShift, Value);
}

void TZOLColorPickerColorInfo::SetG(Byte Value)
{
    SetComponent(GreenShift, Value);
}

void TZOLColorPickerColorInfo::SetB(Byte Value)
{
    SetComponent(BlueShift, Value);
}

void TZOLColorPickerColorInfo::SetComponent(Integer AShift, Byte Value)
{
    const Cardinal Mask = Cardinal(0xFF) << AShift;
    SetAlphaColor(TAlphaColor((Cardinal(GetAlphaColor()) & ~Mask) | Cardinal(Value) << AShift));
}

TColor TZOLColorPickerColorInfo::GetColor() const
{
    return TZOLColors::HSLtoRGB(double(FH), double(FS), double(FL));
}

TAlphaColor TZOLColorPickerColorInfo::GetAlphaColor() const
{
    return zoColorToAlphaColor(GetColor(), FAlpha);
}

void TZOLColorPickerColorInfo::SetAlphaColor(TAlphaColor Value)
{
    if (Value == GetAlphaColor()) return;
    FAlpha = Value == claDefault ? 255 : zoAlphaColorAlpha(Value);
    if (zoAlphaColorIsValid(Value)) {
        double H, S, L;
        TZOLColors::RGBtoHSL(zoAlphaColorToColor(zoMakeAlphaColor(255, ByteOf(Value, RedShift),
                                                                   ByteOf(Value, GreenShift),
                                                                   ByteOf(Value, BlueShift))),
                             H, S, L);
        FH = float(H), FS = float(S), FL = float(L);
    } else
        FH = FS = FL = 0;
    Changed();
}

void TZOLColorPickerColorInfo::Changed()
{
    if (OnChanged) OnChanged(this);
}

// ---- TZOLColorPickerOptions ----

void TZOLColorPickerOptions::SetAllowEditAlpha(bool Value)
{
    SetBooleanFieldValue(FAllowEditAlpha, Value, TZOLChanges::FromBits(1));
}

void TZOLColorPickerOptions::DoAssign(TPersistent* Source)
{
    if (auto* Options = dynamic_cast<TZOLColorPickerOptions*>(Source))
        SetAllowEditAlpha(Options->AllowEditAlpha());
    else
        inherited::DoAssign(Source);
}

void TZOLColorPickerOptions::DoChanged(TZOLChanges)
{
    if (OnChanged) OnChanged(this);
}

// ---- TZOLColorPickerPainter ----

void TZOLColorPickerPainter::DrawFrame(TCanvas* ACanvas, const TRect& R)
{
    Style()->DrawBorder(ACanvas, R, zoAllBorders);
}

TZOLStyleContent* TZOLColorPickerPainter::Style() const
{
    return static_cast<TZOLColorPickerSubClass*>(SubClass())->Style();
}

TZOLStyleHatch* TZOLColorPickerPainter::StyleHatch() const
{
    return static_cast<TZOLColorPickerSubClass*>(SubClass())->StyleHatch();
}

// ---- TZOLColorPickerColorModifierCell ----

TZOLColorPickerSubClass* TZOLColorPickerColorModifierCell::Picker() const
{
    return static_cast<TZOLColorPickerSubClass*>(SubClass());
}

TZOLColorPickerColorInfo* TZOLColorPickerColorModifierCell::ColorInfo() const
{
    return Picker()->ColorInfo();
}

TZOLColorPickerPainter* TZOLColorPickerColorModifierCell::Painter() const
{
    return Picker()->Painter();
}

Integer TZOLColorPickerColorModifierCell::Scaled(Integer AValue) const
{
    return zoScaleByDpi(AValue, Picker()->TargetDPI());
}

bool TZOLColorPickerColorModifierCell::IsActive()
{
    return SubClass()->PressedObject() == this;
}

TZOLCompoundControlDragObject* TZOLColorPickerColorModifierCell::CreateDragObject(TZOLHitTestInfo*)
{
    return TZOLColorPickerColorModifierCellDragObject::Create(this);
}

void TZOLColorPickerColorModifierCell::DoCalculate(TZOLCompoundControlChanges Changes)
{
    if (!(Changes & zcccnColor) || IsActive()) return;
    FUpdating = true;
    try {
        UpdateFromColor();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TZOLColorPickerColorModifierCellDragObject::DragMove(TPoint P, Integer&, Integer&)
{
    FCell->SetCursorPosition(P.X, P.Y);
}

// ---- TZOLColorPickerVisualColorModifierCell ----

TZOLColorPickerVisualColorModifierCell::~TZOLColorPickerVisualColorModifierCell()
{
    delete FContent;
}

void TZOLColorPickerVisualColorModifierCell::DrawContent(TCanvas* ACanvas)
{
    const TRect R = GetContentRect();
    if (R.Width() <= 0 || R.Height() <= 0) return;
    if (!FContent) {
        FContent = TZOLDib::Create(R.Width(), R.Height());
        PaintContent(FContent->GetCanvas(), R.Width(), R.Height());
    }
    FContent->DrawCopy(ACanvas, R.TopLeft());
}

void TZOLColorPickerVisualColorModifierCell::FreeContent()
{
    delete std::exchange(FContent, nullptr);
}

TRect TZOLColorPickerVisualColorModifierCell::GetContentRect()
{
    const Integer F = Painter()->GetFrameSize();
    const TRect& B = Bounds();
    return Rect(B.Left + F, B.Top + F, B.Right - F, B.Bottom - F);
}

TRect TZOLColorPickerVisualColorModifierCell::GetFrameRect()
{
    const Integer F = Painter()->GetFrameSize();
    const TRect R = GetContentRect();
    return Rect(R.Left - F, R.Top - F, R.Right + F, R.Bottom + F);
}

void TZOLColorPickerVisualColorModifierCell::UpdateFromColor()
{
    SetCursorPositionPoint(GetCursorPosition());
    FreeContent();
    Invalidate();
}

void TZOLColorPickerVisualColorModifierCell::SetCursorPositionPoint(TPoint Value)
{
    if (FCursorPosition == Value) return;
    FCursorPosition = Value;
    Invalidate();
}

void TZOLColorPickerVisualColorModifierCell::DoCalculate(TZOLCompoundControlChanges Changes)
{
    const TRect R = GetContentRect();
    if ((Changes & cccnStruct) || (FContent && (FContent->Width() != R.Width() || FContent->Height() != R.Height())))
        FreeContent();
    inherited::DoCalculate(Changes);
    // A new size moves the cursor with the content.
    if (Changes & (cccnLayout | cccnStruct)) SetCursorPositionPoint(GetCursorPosition());
}

void TZOLColorPickerVisualColorModifierCell::DoDraw(TCanvas* ACanvas)
{
    Painter()->DrawFrame(ACanvas, GetFrameRect());
    DrawContent(ACanvas);
}

// ---- TZOLColorPickerGamutCell ----

TSize TZOLColorPickerGamutCell::MeasureSize()
{
    return {Scaled(200), Scaled(200)};
}

void TZOLColorPickerGamutCell::SetCursorPosition(Integer X, Integer Y)
{
    const TRect R = GetContentRect();
    const Integer W = std::max(R.Width(), 1), H = std::max(R.Height(), 1);
    const TPoint P{std::clamp(X - R.Left, 0, W), std::clamp(Y - R.Top, 0, H)};
    SetCursorPositionPoint(P);
    ColorInfo()->SetH(float(P.X) / float(W));
    ColorInfo()->SetS(1 - float(P.Y) / float(H));
}

TPoint TZOLColorPickerGamutCell::GetCursorPosition()
{
    const TRect R = GetContentRect();
    return {Integer(Round(R.Width() * double(ColorInfo()->H()))),
            Integer(Round(R.Height() * (1 - double(ColorInfo()->S()))))};
}

void TZOLColorPickerGamutCell::PaintContent(TCanvas* ACanvas, Integer AWidth, Integer AHeight)
{
    const TRenderPaint Render(ACanvas);
    for (Integer X = 0; X < AWidth; ++X) {
        const double Hue = double(X) / AWidth;
        Render->FillRectangleByGradient(Rect(X, 0, X + 1, AHeight), HslColor(Hue, 1, 0.5), HslColor(Hue, 0, 0.5),
                                        true);
    }
}

void TZOLColorPickerGamutCell::DrawCursor(TCanvas* ACanvas)
{
    const TRect R = GetContentRect();
    const TPoint P{R.Left + CursorPosition().X, R.Top + CursorPosition().Y};
    const Integer Half = Scaled(19) / 2, Bar = Scaled(5), Thick = Scaled(3);
    const Integer Across = Thick / 2;
    const TColor Color = GetCursorColor();
    const TRect Bars[] = {
        Rect(P.X - Half, P.Y - Across, P.X - Half + Bar, P.Y - Across + Thick),
        Rect(P.X + Half + 1 - Bar, P.Y - Across, P.X + Half + 1, P.Y - Across + Thick),
        Rect(P.X - Across, P.Y - Half, P.X - Across + Thick, P.Y - Half + Bar),
        Rect(P.X - Across, P.Y + Half + 1 - Bar, P.X - Across + Thick, P.Y + Half + 1),
    };
    for (const TRect& B : Bars)
        zoFillRect(ACanvas, B, Color);
}

void TZOLColorPickerGamutCell::DoDraw(TCanvas* ACanvas)
{
    inherited::DoDraw(ACanvas);
    const HDC DC = ACanvas->GetHandle();
    const HRGN Saved = zoSaveClipRegion(DC);
    zoIntersectClipRect(DC, GetContentRect());
    DrawCursor(ACanvas);
    zoRestoreClipRegion(DC, Saved);
}

// ---- TZOLColorPickerSliderCell ----

TSize TZOLColorPickerSliderCell::MeasureSize()
{
    return {Scaled(20), Scaled(200)};
}

TRect TZOLColorPickerSliderCell::GetContentRect()
{
    const Integer F = Painter()->GetFrameSize();
    const Integer Inset = Scaled(3);
    const TRect& B = Bounds();
    const TRect Cursor = GetCursorRect();
    return Rect(B.Left + F, B.Top + F + Inset, B.Right - Cursor.Width() - Scaled(2) - F, B.Bottom - F - Inset);
}

TRect TZOLColorPickerSliderCell::GetCursorRect()
{
    const Integer F = Painter()->GetFrameSize();
    const Integer W = Scaled(5), H = Scaled(9);
    const Integer Top = Bounds().Top + F + Scaled(3) + CursorPosition().Y - H / 2;
    return Rect(Bounds().Right - W, Top, Bounds().Right, Top + H);
}

Integer TZOLColorPickerSliderCell::ClampedY(Integer Y)
{
    const TRect R = GetContentRect();
    return std::clamp(Y - R.Top, 0, std::max(R.Height(), 0));
}

void TZOLColorPickerSliderCell::DrawCursor(TCanvas* ACanvas)
{
    const TRect R = GetCursorRect();
    const TColor Color = Painter()->Style()->GetTextColor(SubClass()->Enabled());
    const Integer Columns = R.Width(), Middle = R.Top + R.Height() / 2;
    // Columns of 9, 7, 5, 3 and 1 pixels from the right edge to the left.
    for (Integer I = 0; I < Columns; ++I) {
        const Integer Half = MulDiv(R.Height(), Columns - I, Columns) / 2;
        const Integer X = R.Right - 1 - I;
        zoFillRect(ACanvas, Rect(X, Middle - Half, X + 1, Middle + Half + 1), Color);
    }
}

void TZOLColorPickerSliderCell::DoDraw(TCanvas* ACanvas)
{
    inherited::DoDraw(ACanvas);
    DrawCursor(ACanvas);
}

// ---- TZOLColorPickerLightnessSliderCell ----

void TZOLColorPickerLightnessSliderCell::SetCursorPosition(Integer, Integer Y)
{
    const Integer P = ClampedY(Y), H = std::max(GetContentRect().Height(), 1);
    SetCursorPositionPoint({0, P});
    ColorInfo()->SetL(1 - float(P) / float(H));
}

TPoint TZOLColorPickerLightnessSliderCell::GetCursorPosition()
{
    return {0, Integer(Round((1 - double(ColorInfo()->L())) * GetContentRect().Height()))};
}

void TZOLColorPickerLightnessSliderCell::PaintContent(TCanvas* ACanvas, Integer AWidth, Integer AHeight)
{
    const TAlphaColor C = HslColor(ColorInfo()->H(), ColorInfo()->S(), 0.5);
    const Integer Half = AHeight / 2;
    const TRenderPaint Render(ACanvas);
    Render->FillRectangleByGradient(Rect(0, 0, AWidth, Half), zoMakeAlphaColor(255, 255, 255, 255), C, true);
    Render->FillRectangleByGradient(Rect(0, Half, AWidth, AHeight), C, zoMakeAlphaColor(255, 0, 0, 0), true);
}

// ---- TZOLColorPickerAlphaSliderCell ----

void TZOLColorPickerAlphaSliderCell::SetCursorPosition(Integer, Integer Y)
{
    const Integer P = ClampedY(Y), H = std::max(GetContentRect().Height(), 1);
    SetCursorPositionPoint({0, P});
    ColorInfo()->SetAlpha(Byte(Round(double(P) * 255 / H)));
}

TPoint TZOLColorPickerAlphaSliderCell::GetCursorPosition()
{
    return {0, MulDiv(GetContentRect().Height(), ColorInfo()->Alpha(), 255)};
}

void TZOLColorPickerAlphaSliderCell::PaintContent(TCanvas* ACanvas, Integer AWidth, Integer AHeight)
{
    const TRect R(0, 0, AWidth, AHeight);
    Painter()->StyleHatch()->Draw(ACanvas, R, Scaled(2));
    const TAlphaColor Opaque = zoColorToAlphaColor(ColorInfo()->GetColor(), 255);
    const TRenderPaint Render(ACanvas);
    Render->FillRectangleByGradient(R, TAlphaColor(Cardinal(Opaque) & 0x00FFFFFF), Opaque, true);
}

// ---- TZOLColorPickerPreviewCell ----

TSize TZOLColorPickerPreviewCell::MeasureSize()
{
    return {Scaled(48), Scaled(48)};
}

void TZOLColorPickerPreviewCell::DoDraw(TCanvas* ACanvas)
{
    const Integer F = Painter()->GetFrameSize();
    const TRect& B = Bounds();
    const TRect Inner(B.Left + F, B.Top + F, B.Right - F, B.Bottom - F);
    Painter()->DrawFrame(ACanvas, B);
    Painter()->StyleHatch()->Draw(ACanvas, Inner, Scaled(2));
    zoFillRectAlpha(ACanvas, Inner, ColorInfo()->GetAlphaColor());
}

// ---- TZOLColorPickerCustomEditCell ----

TZOLColorPickerCustomEditCell::~TZOLColorPickerCustomEditCell()
{
    delete FEdit;
}

void TZOLColorPickerCustomEditCell::AfterConstruction()
{
    inherited::AfterConstruction();
    FEdit = CreateEdit();
}

bool TZOLColorPickerCustomEditCell::IsActive()
{
    return FEdit && FEdit->Focused();
}

TSize TZOLColorPickerCustomEditCell::MeasureSize()
{
    const Integer Caption = zoMeasureText(SubClass()->GetFont(), GetCaption()).cx;
    return {Caption + Scaled(6) + MeasureEditWidth(), FEdit->Height()};
}

Integer TZOLColorPickerCustomEditCell::MaxDigitWidth()
{
    Integer Widest = 0;
    for (const char16_t* C = HexDigits; *C; ++C)
        Widest = std::max(Widest, zoMeasureText(SubClass()->GetFont(), UnicodeStringView(C, 1)).cx);
    return Widest;
}

void TZOLColorPickerCustomEditCell::PrepareEdit(TZOLCustomEdit* AEdit)
{
    TWinControl* Control = SubClass()->Container()->GetControl();
    AEdit->SetAlign(TAlign::alCustom);
    if (auto* Host = dynamic_cast<TZOLCustomControl*>(Control))
        AEdit->SetResourceCollection(Host->ResourceCollection());
    AEdit->SetStyle(Picker()->StyleEdit());
    if (Control->ComponentState().Contains(TComponentStateItem::csDesigning)) AEdit->SetDesigning(true);
    AEdit->SetParent(Control);
}

void TZOLColorPickerCustomEditCell::DoCalculate(TZOLCompoundControlChanges Changes)
{
    inherited::DoCalculate(Changes);
    if (!(Changes & (cccnLayout | cccnStruct))) return;
    const Integer W = MeasureEditWidth();
    const TRect& B = Bounds();
    FEdit->SetBounds(B.Right - W, B.Top, W, B.Height());
}

void TZOLColorPickerCustomEditCell::DoDraw(TCanvas* ACanvas)
{
    ACanvas->GetFont()->Assign(SubClass()->GetFont());
    ACanvas->GetFont()->SetColor(Painter()->Style()->GetTextColor(SubClass()->Enabled()));
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(ACanvas, GetCaption(), Bounds(), TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter,
               false, false, false);
}

// ---- TZOLColorPickerCustomSpinEditCell ----

TZOLSpinEdit* TZOLColorPickerCustomSpinEditCell::SpinEdit() const
{
    return static_cast<TZOLSpinEdit*>(Edit());
}

TZOLCustomEdit* TZOLColorPickerCustomSpinEditCell::CreateEdit()
{
    TZOLSpinEdit* Edit = TZOLSpinEdit::Create(nullptr);
    try {
        Edit->SetStyleButton(Picker()->StyleEditButton());
        Edit->OptionsValue()->SetMaxValue(Variant(Integer(255)));
        Edit->OptionsValue()->SetMinValue(Variant(Integer(0)));
        PrepareEdit(Edit);
    } catch (...) {
        delete Edit;
        throw;
    }
    return Edit;
}

Integer TZOLColorPickerCustomSpinEditCell::MeasureEditWidth()
{
    return 3 * MaxDigitWidth() + 2 * Picker()->StyleEditButton()->GetTextureSize().cx + Scaled(8);
}

// ---- TZOLColorPickerSpinEditCell ----

TZOLCustomEdit* TZOLColorPickerSpinEditCell::CreateEdit()
{
    TZOLCustomEdit* Edit = inherited::CreateEdit();
    Edit->OnChange = TNotifyEvent(this, &TZOLColorPickerSpinEditCell::EditChanged);
    return Edit;
}

UnicodeString TZOLColorPickerSpinEditCell::GetCaption()
{
    static constexpr const char16_t* Captions[] = {u"A:", u"R:", u"G:", u"B:", u"H:", u"S:", u"L:"};
    return Captions[FIndex];
}

Integer TZOLColorPickerSpinEditCell::GetValue()
{
    TZOLColorPickerColorInfo* Info = ColorInfo();
    switch (FIndex) {
    case 0: return Info->Alpha();
    case 1: return Info->R();
    case 2: return Info->G();
    case 3: return Info->B();
    case 4: return Integer(Round(double(Info->H()) * 255));
    case 5: return Integer(Round(double(Info->S()) * 255));
    default: return Integer(Round(double(Info->L()) * 255));
    }
}

void TZOLColorPickerSpinEditCell::SetValue(Integer AValue)
{
    TZOLColorPickerColorInfo* Info = ColorInfo();
    const Byte Value = Byte(std::clamp(AValue, 0, 255));
    switch (FIndex) {
    case 0: Info->SetAlpha(Value); break;
    case 1: Info->SetR(Value); break;
    case 2: Info->SetG(Value); break;
    case 3: Info->SetB(Value); break;
    case 4: Info->SetH(float(Value) / 255); break;
    case 5: Info->SetS(float(Value) / 255); break;
    default: Info->SetL(float(Value) / 255); break;
    }
}

void TZOLColorPickerSpinEditCell::UpdateFromColor()
{
    SpinEdit()->SetValue(Variant(GetValue()));
    SpinEdit()->Invalidate();
}

void TZOLColorPickerSpinEditCell::EditChanged(TObject*)
{
    if (Updating()) return;
    SetValue(Integer(SpinEdit()->Value().AsInteger()));
}

// ---- TZOLColorPickerHexCodeEditCell ----

TZOLCustomEdit* TZOLColorPickerHexCodeEditCell::CreateEdit()
{
    TZOLEdit* Edit = TZOLEdit::Create(nullptr);
    try {
        Edit->Editor()->SetMaxLength(Picker()->Options()->AllowEditAlpha() ? 8 : 6);
        Edit->OnKeyPress = TKeyPressEvent(this, &TZOLColorPickerHexCodeEditCell::EditKeyPress);
        Edit->OnChange = TNotifyEvent(this, &TZOLColorPickerHexCodeEditCell::EditChanged);
        PrepareEdit(Edit);
    } catch (...) {
        delete Edit;
        throw;
    }
    return Edit;
}

Integer TZOLColorPickerHexCodeEditCell::MeasureEditWidth()
{
    return 8 * MaxDigitWidth() + Scaled(12);
}

void TZOLColorPickerHexCodeEditCell::UpdateFromColor()
{
    auto* Edit = static_cast<TZOLEdit*>(this->Edit());
    const TZOLColorPickerColorInfo* Info = ColorInfo();
    if (Info->Alpha() == 0)
        Edit->SetText({});
    else if (Picker()->Options()->AllowEditAlpha())
        Edit->SetText(zoAlphaColorToString(Info->GetAlphaColor()));
    else
        Edit->SetText(zoColorToString(Info->GetColor()));
    Edit->Invalidate();
}

void TZOLColorPickerHexCodeEditCell::EditChanged(TObject*)
{
    if (Updating()) return;
    // Short text counts from the right: "12" is blue 0x12, and no text opaque black.
    UnicodeString Text = static_cast<TZOLEdit*>(Edit())->Text();
    if (Text.size() < 6) Text.insert(0, 6 - Text.size(), u'0');
    ColorInfo()->SetAlphaColor(zoAlphaColorFromHex(Text));
}

void TZOLColorPickerHexCodeEditCell::EditKeyPress(TObject*, Char& Key)
{
    const bool Hex = (Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'F') || (Key >= u'a' && Key <= u'f');
    if (Key >= u' ' && !Hex) Key = 0;
}

// ---- TZOLColorPickerViewInfo ----

void TZOLColorPickerViewInfo::Calculate(const TRect& R, TZOLCompoundControlChanges Changes)
{
    FSpacing = zoScaleByDpi(6, static_cast<TZOLColorPickerSubClass*>(SubClass())->TargetDPI());
    inherited::Calculate(R, Changes);
}

void TZOLColorPickerViewInfo::RecreateSubCells()
{
    FRecreating = true;
    try {
        inherited::RecreateSubCells();
        FEdits.fill(nullptr);
        FAlphaSlider = nullptr;
        TZOLCompoundControlSubClass* Engine = SubClass();
        const bool Alpha = static_cast<TZOLColorPickerSubClass*>(Engine)->Options()->AllowEditAlpha();
        AddCell(TZOLColorPickerPreviewCell::Create(Engine), FPreview);
        AddCell(TZOLColorPickerGamutCell::Create(Engine), FGamut);
        AddCell(TZOLColorPickerLightnessSliderCell::Create(Engine), FLightnessSlider);
        if (Alpha) AddCell(TZOLColorPickerAlphaSliderCell::Create(Engine), FAlphaSlider);
        for (Integer I = Alpha ? 0 : 1; I < EditCount; ++I)
            AddCell(TZOLColorPickerSpinEditCell::Create(Engine, I), FEdits[size_t(I)]);
        AddCell(TZOLColorPickerHexCodeEditCell::Create(Engine), FHexEdit);
    } catch (...) {
        FRecreating = false;
        throw;
    }
    FRecreating = false;
}

template <class F> void TZOLColorPickerViewInfo::ForEachColumnCell(F&& AProc) const
{
    AProc(static_cast<TZOLColorPickerColorModifierCell*>(FPreview));
    for (TZOLColorPickerSpinEditCell* Edit : FEdits)
        if (Edit) AProc(static_cast<TZOLColorPickerColorModifierCell*>(Edit));
    AProc(static_cast<TZOLColorPickerColorModifierCell*>(FHexEdit));
}

Integer TZOLColorPickerViewInfo::SpacingAfter(const TZOLColorPickerColorModifierCell* ACell) const
{
    const bool GroupEnd = ACell == FEdits[0] || ACell == FEdits[3] || ACell == FEdits[6];
    return GroupEnd ? 2 * FSpacing : FSpacing;
}

Integer TZOLColorPickerViewInfo::ColumnWidth() const
{
    Integer Width = 0;
    for (TZOLColorPickerSpinEditCell* Edit : FEdits)
        if (Edit) Width = std::max(Width, Edit->MeasureSize().cx);
    return std::max(Width, FHexEdit->MeasureSize().cx);
}

Integer TZOLColorPickerViewInfo::ColumnHeight() const
{
    const Integer Width = ColumnWidth();
    Integer Height = 0;
    ForEachColumnCell([&](TZOLColorPickerColorModifierCell* Cell) {
        Height += (Cell == FPreview ? Width : Cell->MeasureSize().cy) + SpacingAfter(Cell);
    });
    return Height - FSpacing;
}

void TZOLColorPickerViewInfo::CalculateSubCells(TZOLCompoundControlChanges Changes)
{
    if (!FGamut) return;
    TRect R = Bounds();
    const Integer Width = ColumnWidth();
    const Integer Left = R.Right - Width;
    Integer Top = R.Top;
    ForEachColumnCell([&](TZOLColorPickerColorModifierCell* Cell) {
        const Integer Height = Cell == FPreview ? Width : Cell->MeasureSize().cy;
        Cell->Place(Rect(Left, Top, R.Right, Top + Height), Changes);
        Top += Height + SpacingAfter(Cell);
    });
    R.Right = Left - FSpacing;
    TRect Strips(R.Left, R.Top - 3, R.Right, R.Bottom + 3);
    for (TZOLColorPickerSliderCell* Slider :
         {static_cast<TZOLColorPickerSliderCell*>(FAlphaSlider), static_cast<TZOLColorPickerSliderCell*>(FLightnessSlider)}) {
        if (!Slider) continue;
        const Integer W = Slider->MeasureSize().cx;
        Slider->Place(Rect(Strips.Right - W, Strips.Top, Strips.Right, Strips.Bottom), Changes);
        Strips.Right -= W + FSpacing;
    }
    FGamut->Place(Rect(R.Left, R.Top, Strips.Right, R.Bottom), Changes);
}

void TZOLColorPickerViewInfo::CalculateAutoSize(Integer& AWidth, Integer& AHeight, bool AMinSizeOnly)
{
    if (!IsReady()) return;
    AWidth = 0;
    AHeight = 0;
    const auto Add = [&](TSize ASize) {
        if (ASize.cx <= 0 || ASize.cy <= 0) return;
        AWidth += ASize.cx + FSpacing;
        AHeight = std::max(AHeight, Integer(ASize.cy));
    };
    Add(FLightnessSlider->MeasureSize());
    if (FAlphaSlider) Add(FAlphaSlider->MeasureSize());
    Add({ColumnWidth(), ColumnHeight()});
    TSize Gamut = FGamut->MeasureSize();
    if (!AMinSizeOnly) Gamut.cx = Gamut.cy = std::max(Integer(Gamut.cy), AHeight);
    Add(Gamut);
}

// ---- TZOLColorPickerSubClass ----

TZOLColorPickerSubClass::TZOLColorPickerSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TZOLCompoundControlSubClass(AContainer), FColorInfo(TZOLColorPickerColorInfo::Create()),
      FOptions(TZOLColorPickerOptions::Create()), FPainter(TZOLColorPickerPainter::Create(this)),
      FStyle(TZOLStyleContent::Create(static_cast<TPersistent*>(this))),
      FStyleEdit(TZOLStyleEdit::Create(static_cast<TPersistent*>(this))),
      FStyleEditButton(TZOLStyleSpinButton::Create(static_cast<TPersistent*>(this))),
      FStyleHatch(TZOLStyleHatch::Create(static_cast<TPersistent*>(this)))
{
    FColorInfo->OnChanged = TNotifyEvent(this, &TZOLColorPickerSubClass::ColorChanged);
    FOptions->OnChanged = TNotifyEvent(this, &TZOLColorPickerSubClass::OptionsChanged);
}

TZOLColorPickerSubClass::~TZOLColorPickerSubClass()
{
    delete FStyleHatch;
    delete FStyleEditButton;
    delete FStyleEdit;
    delete FStyle;
    delete FPainter;
    delete FOptions;
    delete FColorInfo;
}

void TZOLColorPickerSubClass::SetStyleEdit(TZOLStyleEdit* Value)
{
    FStyleEdit->Assign(Value);
    FullRefresh();
}

void TZOLColorPickerSubClass::SetStyleEditButton(TZOLStyleButton* Value)
{
    FStyleEditButton->Assign(Value);
    FullRefresh();
}

TZOLCompoundControlCustomViewInfo* TZOLColorPickerSubClass::CreateViewInfo()
{
    return TZOLColorPickerViewInfo::Create(this);
}

void TZOLColorPickerSubClass::CalculateAutoSize(Integer& AWidth, Integer& AHeight)
{
    Root()->CalculateAutoSize(AWidth, AHeight, false);
}

void TZOLColorPickerSubClass::SetTargetDPI(Integer Value)
{
    FTargetDPI = Value;
    FStyle->SetTargetDPI(Value);
    FStyleEdit->SetTargetDPI(Value);
    FStyleEditButton->SetTargetDPI(Value);
    FStyleHatch->SetTargetDPI(Value);
    inherited::SetTargetDPI(Value);
}

void TZOLColorPickerSubClass::ProcessMouseDown(TMouseButton Button, TShiftState Shift)
{
    inherited::ProcessMouseDown(Button, Shift);
    if (auto* Cell = dynamic_cast<TZOLColorPickerColorModifierCell*>(HitTest()->HitObject))
        Cell->SetCursorPosition(HitTest()->HitPoint.X, HitTest()->HitPoint.Y);
}

void TZOLColorPickerSubClass::ColorChanged(TObject*)
{
    Changed(zcccnColor);
    Update();
    if (OnColorChanged) OnColorChanged(Container()->GetControl());
}

void TZOLColorPickerSubClass::OptionsChanged(TObject*)
{
    FullRefresh();
    if (auto* Control = dynamic_cast<TZOLCustomControl*>(Container()->GetControl())) Control->FullRefresh();
}

// ---- TZOLCustomColorPicker ----

TZOLCustomColorPicker::TZOLCustomColorPicker(TComponent* AOwner) : TZOLCompoundControl(AOwner)
{
    SetFocusOnClick(true);
    SetAutoSize(true);
}

void TZOLCustomColorPicker::AfterConstruction()
{
    inherited::AfterConstruction();
    FullRefresh();
}

TZOLCompoundControlSubClass* TZOLCustomColorPicker::CreateSubClass()
{
    return TZOLColorPickerSubClass::Create(static_cast<IZOLCompoundControlSubClassContainer*>(this));
}

TAlphaColor TZOLCustomColorPicker::Color() const
{
    const TAlphaColor Value = Picker()->ColorInfo()->GetAlphaColor();
    if (Value == claNone || Options()->AllowEditAlpha()) return Value;
    return TAlphaColor(Cardinal(Value) | 0xFF000000);
}

void TZOLCustomColorPicker::SetColor(TAlphaColor Value)
{
    Picker()->ColorInfo()->SetAlphaColor(Value);
}

void TZOLCustomColorPicker::SetBorders(TZOLBorders Value)
{
    if (FBorders == Value) return;
    FBorders = Value;
    FullRefresh();
}

TRect TZOLCustomColorPicker::GetContentOffset()
{
    const Integer Size = zoScaleByDpi(2, CurrentPPI());
    const auto Side = [&](TZOLBorder B) { return FBorders.Contains(B) ? Size : 0; };
    return Rect(Side(TZOLBorder::mLeft), Side(TZOLBorder::mTop), Side(TZOLBorder::mRight), Side(TZOLBorder::mBottom));
}

TSize TZOLCustomColorPicker::ExtraSize()
{
    TRect Inner = ClientRect();
    AdjustClientRect(Inner);
    return {ClientWidth() - Inner.Width(), ClientHeight() - Inner.Height()};
}

void TZOLCustomColorPicker::CalculateAutoSize(Integer& AWidth, Integer& AHeight, bool AMinSizeOnly)
{
    ViewInfo()->CalculateAutoSize(AWidth, AHeight, AMinSizeOnly);
}

bool TZOLCustomColorPicker::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    // The edits' own sizes never decide: while the cells are made the size stays.
    if (!SubClass() || !ViewInfo()->IsReady()) return false;
    Integer W = 0, H = 0;
    ViewInfo()->CalculateAutoSize(W, H, false);
    const TSize Extra = ExtraSize();
    NewWidth = W + Extra.cx;
    NewHeight = H + Extra.cy;
    return true;
}

void TZOLCustomColorPicker::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (SubClass() && !AutoSize() && ViewInfo()->IsReady()) {
        Integer W = 0, H = 0;
        ViewInfo()->CalculateAutoSize(W, H, true);
        const TSize Extra = ExtraSize();
        AWidth = std::max(AWidth, W + Extra.cx);
        AHeight = std::max(AHeight, H + Extra.cy);
    }
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TZOLCustomColorPicker::UpdateTransparency()
{
    TControlStyle Style = ControlStyle();
    if (Transparent() || !SubClass() || this->Style()->IsTransparent())
        Style.Exclude(TControlStyleItem::csOpaque);
    else
        Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

void TZOLCustomColorPicker::ResourceChanged()
{
    inherited::ResourceChanged();
    UpdateTransparency();
}

void TZOLCustomColorPicker::Paint()
{
    Style()->Draw(Canvas(), ClientRect(), Transparent(), FBorders);
    inherited::Paint();
}

void TZOLCustomColorPicker::CMShowingChanged(TMessage& Message)
{
    inherited::CMShowingChanged(Message);
    if (Showing()) FullRefresh();
}
