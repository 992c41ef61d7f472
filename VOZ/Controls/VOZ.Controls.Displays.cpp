/*
 * Draws bound values as skin graphics, and blurs what lies under a glass panel. For the number,
 * time and state displays a change on the "DisplayValue" pin runs DisplayValueChanged, which
 * refreshes a cached text or frame index and then invalidates; painting reads only that cache. The
 * equalizer display instead reaches its service through the "Action" pin and leaves drawing and
 * mouse work to a painter it owns. The blur panel has no value: it copies the pixels already
 * rendered around it, filters them in a buffer kept between paints and puts back the part inside
 * its bounds.
 */
#include "VOZ.Controls.Displays.h"

#include "VOZ.Controls.EqualizerValues.h"
#include "VOZ.Hints.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Math.h"
#include "RTL.Strings.h"

#include <algorithm>

RTL_DEFINE_CLASS(TVOZCustomDisplayBindings);
RTL_DEFINE_CLASS(TVOZCustomDisplay);
RTL_DEFINE_CLASS(TVOZEqualizerDisplaySubClass);

RTL_PUBLISH(TVOZDigitsDisplay)
{
    P.Property(u"DisplayText", &TVOZDigitsDisplay::DisplayText, &TVOZDigitsDisplay::SetDisplayText);
    P.Property(u"Digits", &TVOZDigitsDisplay::Digits, &TVOZDigitsDisplay::SetDigits).Default(3);
    P.Property(u"FlipHorizontally", &TVOZDigitsDisplay::FlipHorizontally,
               &TVOZDigitsDisplay::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZDigitsDisplay::FlipVertically, &TVOZDigitsDisplay::SetFlipVertically)
        .Default(false);
    P.Property(u"IndentBetweenDigits", &TVOZDigitsDisplay::IndentBetweenDigits,
               &TVOZDigitsDisplay::SetIndentBetweenDigits)
        .Default(0);
}

RTL_PUBLISH(TVOZTimeDisplay)
{
    P.Property(u"HideDots", &TVOZTimeDisplay::HideDots, &TVOZTimeDisplay::SetHideDots);
}

RTL_PUBLISH(TVOZStateDisplay)
{
    P.Property(u"State", &TVOZStateDisplay::State, &TVOZStateDisplay::SetState);
    // No setter: the count is taken from the skin's frames, so it changes with the texture.
    P.Property(u"States", &TVOZStateDisplay::States);
    P.Property(u"FlipHorizontally", &TVOZStateDisplay::FlipHorizontally,
               &TVOZStateDisplay::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZStateDisplay::FlipVertically, &TVOZStateDisplay::SetFlipVertically)
        .Default(false);
}

RTL_PUBLISH(TVOZEqualizerDisplay)
{
    P.Property(u"ColorCurve", &TVOZEqualizerDisplay::ColorCurve, &TVOZEqualizerDisplay::SetColorCurve);
    P.Property(u"ColorCurveArea1", &TVOZEqualizerDisplay::ColorCurveArea1,
               &TVOZEqualizerDisplay::SetColorCurveArea1);
    P.Property(u"ColorCurveArea2", &TVOZEqualizerDisplay::ColorCurveArea2,
               &TVOZEqualizerDisplay::SetColorCurveArea2);
    P.Property(u"ColorPreamp", &TVOZEqualizerDisplay::ColorPreamp, &TVOZEqualizerDisplay::SetColorPreamp);
}

RTL_PUBLISH(TVOZBlurredGlass)
{
    P.Property(u"BlurLevel", &TVOZBlurredGlass::BlurLevel, &TVOZBlurredGlass::SetBlurLevel).Default(0);
    P.Property(u"Color", &TVOZBlurredGlass::Color, &TVOZBlurredGlass::SetColor);
}

// ---- TVOZCustomDisplayBindings ----

bool TVOZCustomDisplayBindings::FindActionLink(const UnicodeString& APinName, TVOZBindingLink*& ALink,
                                               TInterfacePtr<IInterface>& AService)
{
    // The inherited lookup goes first, so what it finds wins. Only when it finds nothing is
    // "Action", in any letter case, answered by the action service behind "DisplayValue"; a
    // display bound just to a value can thus still act.
    if (TVOZBindings::FindActionLink(APinName, ALink, AService)) return true;
    return SameText(APinName, u"Action") &&
           QueryService(u"DisplayValue", IVOZBindingServiceAction::IID, ALink, AService);
}

// ---- TVOZCustomDisplay ----

TVOZBindings* TVOZCustomDisplay::CreateBindings()
{
    return TVOZCustomDisplayBindings::Create(this);
}

void TVOZCustomDisplay::RegisterPins()
{
    TVOZControl::RegisterPins();
    Bindings()->RegisterPin(u"DisplayValue", TVOZBindings::TChangeHandler([this] { DisplayValueChanged(); }),
                            0);
}

void TVOZCustomDisplay::DisplayValueChanged()
{
    // The new value may come with another accessibility, so the enabled state is brought up to
    // date before the repaint is requested. Overrides refresh their cached value first and then
    // call this.
    UpdateEnabledFromAccessibility();
    Invalidate();
}

void TVOZCustomDisplay::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    TVOZControl::GetHint(AData, APoint);
    // The pin's hint is a fallback: a text supplied by the inherited method stays.
    if (AData.Text.empty()) AData.Text = PinHint(u"DisplayValue");
}

void TVOZCustomDisplay::UpdateActionCursor()
{
    // Asked again at each mouse entry by the digits and state displays, so the hand follows the
    // binding of that moment.
    SetCursor(SmallInt(Bindings()->HasAction() ? crHandPoint : crDefault));
}

// ---- TVOZDigitsDisplay ----

UnicodeString TVOZDigitsDisplay::FitText(const UnicodeString& AText, Integer ADigits)
{
    const Integer N = Integer(AText.size());
    if (N == ADigits) return AText;
    if (N < ADigits) return UnicodeString(size_t(ADigits - N), u' ') + AText;
    // Only a plus sign is dropped: a minus that does not fit shows as an overflow, never as a positive.
    if (N == ADigits + 1 && AText[0] == u'+') return AText.substr(1);
    return AText.substr(0, size_t(ADigits - 1)) + u"-";
}

Integer TVOZDigitsDisplay::GlyphIndex(Char AChar)
{
    const size_t Index = VOZDigitsStrip.find(AChar);
    // A character the strip lacks is drawn with frame 0, so the result can always serve as a frame
    // index.
    return Index == UnicodeStringView::npos ? 0 : Integer(Index);
}

void TVOZDigitsDisplay::SetDigits(Integer AValue)
{
    // At least one digit, because FitText cuts to ADigits - 1 characters and a zero would make
    // that length negative.
    AValue = std::max(AValue, 1);
    if (AValue == FDigits) return;
    FDigits = AValue;
    // A bound value is read again; a stored text is fitted again.
    if (Bindings()->HasLink(u"DisplayValue"))
        DisplayValueChanged();
    else
        SetDisplayText(FDisplayText);
    // The width depends on the number of digits, so the layout has to be told; a new text of the
    // same length needs only a repaint.
    Changed(vccPlaceInfo);
}

void TVOZDigitsDisplay::SetDisplayText(const UnicodeString& AValue)
{
    // Compared after fitting: with 3 digits, setting "7" while "  7" is shown changes nothing and
    // causes no repaint.
    const UnicodeString Text = FitText(AValue, FDigits);
    if (Text == FDisplayText) return;
    FDisplayText = Text;
    Invalidate();
}

void TVOZDigitsDisplay::SetIndentBetweenDigits(Integer AValue)
{
    // The indent is stored unscaled while the frame size is in device pixels, hence the conversion
    // before comparing.
    const Integer GlyphWidth = zoUnscaleByDpi(Skin()->GetFrameSize().cx, TargetDPI());
    // Glyphs may overlap, but each must start at least one unscaled pixel after the one before:
    // with glyphs 10 wide the lowest indent is -9.
    AValue = std::max(AValue, 1 - GlyphWidth);
    if (AValue == FIndentBetweenDigits) return;
    FIndentBetweenDigits = AValue;
    Changed(vccPlaceInfo);
}

UnicodeString TVOZDigitsDisplay::GetDigitsText()
{
    // Without a readable integer the text is empty, and FitText then turns it into blanks.
    Integer Value = 0;
    return Bindings()->GetValueAsInteger(u"DisplayValue", Value) ? IntToStr(Value) : UnicodeString();
}

void TVOZDigitsDisplay::DisplayValueChanged()
{
    // Assigned directly, not through SetDisplayText, since the inherited call invalidates anyway.
    FDisplayText = FitText(GetDigitsText(), FDigits);
    TVOZCustomDisplay::DisplayValueChanged();
}

void TVOZDigitsDisplay::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    TVOZCustomDisplay::GetSizeConstraints(AConstraints);
    const TSize Frame = Skin()->GetFrameSize();
    Integer Width = FDigits * Frame.cx;
    // Indents lie only between glyphs: 3 digits of 10 pixels with a scaled indent of 2 give 30 + 2
    // * 2 = 34. Minimum and maximum are set alike, so the skin alone decides the size.
    if (FDigits >= 2) Width += (FDigits - 1) * zoScaleByDpi(FIndentBetweenDigits, TargetDPI());
    AConstraints.MinWidth = AConstraints.MaxWidth = std::max(Width, 0);
    AConstraints.MinHeight = AConstraints.MaxHeight = Frame.cy;
}

void TVOZDigitsDisplay::Paint(TVOZRenderBuffer* ARenderer)
{
    const TRect Client = GetClientRect();
    const Integer GlyphWidth = Skin()->GetFrameSize().cx;
    // Must use the same scaled indent as GetSizeConstraints, or the last glyph would miss the
    // right edge. Glyphs 10 wide with an indent of 2 start at 0, 12 and 24.
    const Integer Step = GlyphWidth + zoScaleByDpi(FIndentBetweenDigits, TargetDPI());
    TRect Glyph(Client.Left, Client.Top, Client.Left + GlyphWidth, Client.Top + Height());
    for (const Char C : FDisplayText) {
        ARenderer->DrawTexture(Glyph, Skin(), GlyphIndex(C), 255);
        Glyph.Offset(Step, 0);
    }
}

void TVOZDigitsDisplay::MouseHover(bool AEntered)
{
    TVOZCustomDisplay::MouseHover(AEntered);
    if (AEntered) UpdateActionCursor();
}

// ---- TVOZTimeDisplay ----

void TVOZTimeDisplay::RegisterPins()
{
    TVOZDigitsDisplay::RegisterPins();
    // The pin drives the HideDots property, so each change passes through SetHideDots and formats
    // the time again.
    Bindings()->RegisterPropertyPin(u"Flashing", u"HideDots", 0);
}

void TVOZTimeDisplay::SetHideDots(bool AValue)
{
    if (AValue == FHideDots) return;
    FHideDots = AValue;
    // The separator is part of the cached text, so a repaint alone would still show the old one.
    DisplayValueChanged();
}

UnicodeString TVOZTimeDisplay::GetDigitsText()
{
    Integer Seconds = 0;
    if (!Bindings()->GetValueAsInteger(u"DisplayValue", Seconds)) return {};
    using enum TZOLTimeFormatPart;
    // "10:00:00" takes 8 characters and a minus sign one more, so hours appear from 8 digits on,
    // or from 9 for a negative time. The blank that replaces a hidden colon is one character too,
    // so the digits keep their places.
    const bool WithHours = Digits() > (Seconds < 0 ? 8 : 7);
    const TZOLTimeFormatParts Parts = WithHours ? TZOLTimeFormatParts{tfpSeconds, tfpMinutes, tfpHours}
                                                : TZOLTimeFormatParts{tfpSeconds, tfpMinutes};
    // The leading part unpadded: 83 s is "1:23".
    return TZOLTimeFormat::Format(float(Seconds), Parts, FHideDots ? u" " : u":", true);
}

// ---- TVOZStateDisplay ----

Integer TVOZStateDisplay::States() const
{
    return Skin()->FrameCount();
}

void TVOZStateDisplay::SetState(Integer AValue)
{
    // The outer maximum comes last so that a skin without frames gives 0 and not -1. With 5
    // frames, 7 becomes 4 and -2 becomes 0.
    AValue = std::max(0, std::min(AValue, States() - 1));
    if (AValue == FState) return;
    FState = AValue;
    Invalidate();
}

void TVOZStateDisplay::DisplayValueChanged()
{
    // A missing value selects frame 0. SetState repaints only on a change, while the inherited
    // call also updates the enabled state.
    SetState(Bindings()->GetValueAsIntegerDef(u"DisplayValue", 0));
    TVOZCustomDisplay::DisplayValueChanged();
}

void TVOZStateDisplay::Paint(TVOZRenderBuffer* ARenderer)
{
    ARenderer->DrawTexture(GetClientRect(), Skin(), FState, 255);
}

void TVOZStateDisplay::MouseHover(bool AEntered)
{
    TVOZCustomDisplay::MouseHover(AEntered);
    if (AEntered) UpdateActionCursor();
}

// ---- TVOZEqualizerDisplay ----

TZOLHintWindow* TVOZEqualizerDisplaySubClass::CreateHintWindow()
{
    return TVOZHintWindow::Create(nullptr);
}

TVOZEqualizerDisplay::TVOZEqualizerDisplay(TComponent* AOwner)
    : TImplements(AOwner), FPainter(TVOZEqualizerDisplaySubClass::Create(this))
{
    SetStyleFlag(TVOZControlStyleFlag::vcsFixedSize, true);
    // The set is read, extended and written back so that the values already available to the
    // texture are kept.
    TVOZTextureAssignedValues Values = Skin()->AvailableValues();
    Values.Include(TVOZTextureAssignedValue::atavColor);
    Skin()->SetAvailableValues(Values);
}

TVOZEqualizerDisplay::~TVOZEqualizerDisplay()
{
    delete FPainter;
}

void TVOZEqualizerDisplay::RegisterPins()
{
    TVOZCustomDisplay::RegisterPins();
    // The equalizer hangs on this pin and not on "DisplayValue", so the same refresh has to be
    // registered for it here.
    Bindings()->RegisterPin(u"Action", TVOZBindings::TChangeHandler([this] {
                                UpdateEnabledFromAccessibility();
                                Invalidate();
                            }),
                            vbpfAction);
}

// Queried anew on every call and never stored, so a changed link takes effect at once. The result
// is null when the pin offers no equalizer service; reads then give 0 and writes do nothing.
TInterfacePtr<IVOZBindingServiceActionEqualizer> TVOZEqualizerDisplay::Equalizer()
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    TInterfacePtr<IVOZBindingServiceActionEqualizer> Result;
    if (Bindings()->QueryService(u"Action", IVOZBindingServiceActionEqualizer::IID, Link, Service))
        (void)Supports(Service, Result);
    return Result;
}

float TVOZEqualizerDisplay::GetBandValue(Integer AIndex)
{
    const auto Service = Equalizer();
    // The service counts in decibels, this display in fractions of the percent scale: 75 percent
    // is returned as 0.75. SetBandValue goes the opposite way and multiplies by 100 before
    // converting.
    return Service ? EqualizerDbToPercent(Service->GetBandGain(AIndex)) / 100 : 0;
}

void TVOZEqualizerDisplay::SetBandValue(Integer AIndex, float AValue)
{
    if (AIndex < 0) return;
    if (const auto Service = Equalizer()) Service->SetBandGain(AIndex, EqualizerPercentToDb(AValue * 100));
}

float TVOZEqualizerDisplay::GetPreampValue()
{
    const auto Service = Equalizer();
    return Service ? EqualizerDbToPercent(Service->GetPreamp()) / 100 : 0;
}

void TVOZEqualizerDisplay::BoundsChanged()
{
    TVOZCustomDisplay::BoundsChanged();
    FPainter->SetBounds(GetContentRect());
}

void TVOZEqualizerDisplay::TextureChanged(TObject* Sender)
{
    TVOZCustomDisplay::TextureChanged(Sender);
    // The content rectangle is taken again after a texture change, otherwise the painter would
    // keep the area that belonged to the previous texture.
    BoundsChanged();
}

void TVOZEqualizerDisplay::PaintContent(TVOZRenderBuffer* ARenderer)
{
    // The painter draws on a TCanvas, so the renderer lends one for the length of the call.
    ARenderer->DrawWithCanvas(GetClientRect(), false, [this](TCanvas* ACanvas) { FPainter->Draw(ACanvas); });
}

void TVOZEqualizerDisplay::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    TVOZCustomDisplay::MouseDown(AButton, AShift, APoint);
    (void)FPainter->MouseDown(AButton, AShift);
}

void TVOZEqualizerDisplay::MouseMove(TShiftState AShift, const TPoint& APoint)
{
    TVOZCustomDisplay::MouseMove(AShift, APoint);
    // The only mouse call that hands the painter a position; its MouseDown gets just the button
    // and shift state.
    FPainter->MouseMove(AShift, APoint.X, APoint.Y);
}

void TVOZEqualizerDisplay::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    FPainter->MouseUp();
    TVOZCustomDisplay::MouseUp(AButton, AShift, APoint);
}

// ---- TVOZBlurredGlass ----

TVOZBlurredGlass::TVOZBlurredGlass(TComponent* AOwner)
    : TVOZControl(AOwner), FFilter(TZOLBlurFilter::Create())
{
    FFilter->SetRadius(0);
    SetStyleFlag(TVOZControlStyleFlag::vcsNeedsBackground, true);
}

TVOZBlurredGlass::~TVOZBlurredGlass()
{
    // The base destructor can no longer reach this override, so the blur buffer is released here.
    // FreeAndNil clears the pointer, which lets FreeResources run more than once.
    TVOZBlurredGlass::FreeResources();
    delete FFilter;
}

void TVOZBlurredGlass::SetBlurLevel(Integer AValue)
{
    AValue = std::clamp(AValue, 0, 100);
    if (AValue == FBlurLevel) return;
    FBlurLevel = AValue;
    // Levels 0 to 100 become radii 0 to 10: 50 gives 5, while 4 rounds down to 0.
    FFilter->SetRadius(Integer(Round(AValue / 10.0)));
    // The overhang changes with the radius: the container learns it through the place change.
    Changed(vccContent | vccPlaceInfo);
}

Integer TVOZBlurredGlass::GetPaintOverhang()
{
    // The blur of an edge pixel draws on neighbours outside the bounds, and this tells how far out
    // they are needed.
    return FFilter->Size();
}

void TVOZBlurredGlass::FreeResources()
{
    TVOZControl::FreeResources();
    FreeAndNil(FBlurBuffer);
}

void TVOZBlurredGlass::BoundsChanged()
{
    TVOZControl::BoundsChanged();
    FreeAndNil(FBlurBuffer);
}

void TVOZBlurredGlass::Paint(TVOZRenderBuffer* ARenderer)
{
    // A small level can round to radius 0, so the filter's size is tested too. The blur must come
    // before the inherited painting, or it would smear the control's own content.
    if (FBlurLevel > 0 && FFilter->Size() > 0) PaintBlur(ARenderer);
    TVOZControl::Paint(ARenderer);
}

void TVOZBlurredGlass::PaintBlur(TVOZRenderBuffer* ARenderer)
{
    // What the renderer holds, in its logical coordinates.
    const TPoint Origin = ARenderer->MoveOrigin(0, 0);
    const TRect Available = Bounds(Origin.X, Origin.Y, ARenderer->Width(), ARenderer->Height());
    const TRect Client = GetClientRect();
    TRect Area = Client;
    Area.Inflate(FFilter->Size(), FFilter->Size());
    // Only pixels the renderer holds can be copied, so near its border the filter works with a
    // narrower margin.
    Area = TRect::Intersect(Area, Available);
    const TRect Inner = TRect::Intersect(Client, Area);
    // Leaves before any buffer is created or resized when no part of the control lies in the
    // renderer.
    if (Inner.IsEmpty()) return;
    if (!FBlurBuffer)
        FBlurBuffer = CreateRenderBuffer(Area.Width(), Area.Height());
    else
        (void)FBlurBuffer->Resize(Area.Width(), Area.Height());
    FBlurBuffer->CopyRect(ARenderer, Area, FBlurBuffer->GetClientRect());
    // Filtering happens in the separate buffer, so the margin around the control stays sharp in
    // the renderer; only Inner is copied back.
    FFilter->Apply(*FBlurBuffer);
    TRect Source = Inner;
    // From the renderer's coordinates to the buffer's, whose origin is the corner of Area. With
    // Area starting at (-2, -2), a client area of (0, 0, 100, 50) is read from (2, 2, 102, 52).
    Source.Offset(-Area.Left, -Area.Top);
    ARenderer->CopyRect(FBlurBuffer, Source, Inner);
}
