/*
 * Draws a pixel ruler with ticks, numbers, a selection band, a cursor line and a cursor label, and
 * draws the tab strip that goes with it. The ruler's setters store a value and call Invalidate
 * when it changed; Paint then works out the whole picture from those fields, so no layout is
 * cached between paints. Range, selection and cursor share one mapping: pixel = range start +
 * value * zoom / 100. Colors come from a style object that the ruler owns and listens to. The tab
 * control keeps the base class layout and replaces its drawing with two skin images that it loads
 * and owns.
 */
#include "OVIXSEControls.h"

#include "ZOL.Graphics.h"

#include "Graphics.DC.h"
#include "RTL.Conversions.h"
#include "RTL.Format.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"
#include "UI.Menus.h"

#include <algorithm>

// Index counts up from 0 through the name list and is the number handed to GetColor and SetColor.
// The order of the names must therefore match the Defaults table in InitializeResources:
// "ColorCursor" is fourth in both, so both mean color 3. Inserting a name in one place only would
// shift the colors after it.
RTL_PUBLISH(TOVIXSERulerStyle)
{
    using C = TOVIXSERulerStyle;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    Integer Index = 0;
    for (const char16_t* Name : {u"ColorBackground", u"ColorBackgroundActive", u"ColorBorder", u"ColorCursor",
                                 u"ColorCursorLabel", u"ColorSelection", u"ColorSeparator", u"ColorText"})
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
}

RTL_PUBLISH(TOVIXSERuler)
{
    using C = TOVIXSERuler;
    P.Property(u"Align", &C::Align, &C::SetAlign).Default(TAlign::alNone);
    P.Property(u"Orientation", &C::Orientation, &C::SetOrientation).Default(TOVIXSERulerOrientation::roHorizontal);
    P.Property(u"PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}

RTL_DEFINE_CLASS(TOVIXSEDesktopTabs);
RTL_DEFINE_CLASS(TOVIXSEZoom);

// The caller owns the returned image; TOVIXSEDesktopTabs deletes its two in the destructor.
TZOLSkinImage* OVIXSELoadSkinImage(const char16_t* AName, Integer AFrameCount, const TRect& AMargins,
                                   TZOLSkinImageLayout ALayout)
{
    auto* Image = TZOLSkinImage::Create();
    Image->LoadFromResource(AName, u"BITMAP");
    Image->SetLayout(ALayout);
    Image->SetFrameCount(AFrameCount);
    Image->SetMargins(AMargins);
    return Image;
}

// ---- TOVIXSERulerStyle ----

void TOVIXSERulerStyle::InitializeResources()
{
    TZOLStyle::InitializeResources();
    struct TDefault
    {
        const char16_t* ID;
        Byte R, G, B;
    };
    // An entry's position is its color index, in the same order as the published names. The loop
    // below makes each color opaque with alpha 255.
    static constexpr TDefault Defaults[8] = {
        {u"OVIXSE.Ruler.ColorBackground", 0xF3, 0xF4, 0xFC}, {u"OVIXSE.Ruler.ColorBackgroundActive", 0xFF, 0xFF, 0xFF},
        {u"OVIXSE.Ruler.ColorBorder", 0x80, 0x80, 0x80},     {u"OVIXSE.Ruler.ColorCursor", 0x33, 0x99, 0xFF},
        {u"OVIXSE.Ruler.ColorCursorLabel", 0xFF, 0xFF, 0xE1}, {u"OVIXSE.Ruler.ColorSelection", 0xFF, 0xE4, 0xD2},
        {u"OVIXSE.Ruler.ColorSeparator", 0x80, 0x80, 0x80},  {u"OVIXSE.Ruler.ColorText", 0x00, 0x00, 0x00},
    };
    for (Integer I = 0; I < 8; ++I)
        GetColor(I)->InitializeDefaults(Defaults[I].ID, zoMakeAlphaColor(255, Defaults[I].R, Defaults[I].G, Defaults[I].B));
}

void TOVIXSERulerStyle::SetBorders(TZOLBorders AValue)
{
    if (FBorders == AValue) return;
    FBorders = AValue;
    Changed(zoResourceValueChange);
}

// The borders are copied here because they belong to this class; the base class handles the rest.
// A source of another type leaves FBorders as it is.
void TOVIXSERulerStyle::DoAssign(TPersistent* Source)
{
    if (auto* Style = dynamic_cast<TOVIXSERulerStyle*>(Source)) FBorders = Style->FBorders;
    TZOLStyle::DoAssign(Source);
}

void TOVIXSERulerStyle::DoChanged(TZOLChanges AChanges)
{
    TZOLStyle::DoChanged(AChanges);
    if (OnChange) OnChange(this);
}

// ---- TOVIXSERuler ----

TOVIXSERuler::TOVIXSERuler(TComponent* AOwner)
    : TCustomControl(AOwner), FStyle(TOVIXSERulerStyle::Create(static_cast<TPersistent*>(this)))
{
    SetDoubleBuffered(true);
    FStyle->OnChange = TNotifyEvent(this, &TOVIXSERuler::StyleChanged);
}

// The style is created in the constructor with this control as its owner argument, yet it is freed
// here by hand.
TOVIXSERuler::~TOVIXSERuler()
{
    delete FStyle;
}

void TOVIXSERuler::SetOrientation(TOVIXSERulerOrientation AValue)
{
    if (FOrientation == AValue) return;
    FOrientation = AValue;
    Invalidate();
}

void TOVIXSERuler::SetCursor(Integer AValue)
{
    if (FCursorValue == AValue) return;
    FCursorValue = AValue;
    Invalidate();
}

// Clamping comes before the comparison, so asking for more than MaxZoom while already at MaxZoom
// does not repaint.
void TOVIXSERuler::SetZoom(Integer AValue)
{
    AValue = std::clamp(AValue, MinZoom, MaxZoom);
    if (FZoom == AValue) return;
    FZoom = AValue;
    Invalidate();
}

void TOVIXSERuler::SetRange(Integer AStart, Integer ALength)
{
    if (FRangeStart == AStart && FRangeLength == ALength) return;
    FRangeStart = AStart;
    FRangeLength = ALength;
    Invalidate();
}

// The hint is set before the unchanged check, so it is refreshed even when the same selection is
// passed again. A length below 1 clears it, and Paint draws no band for a length of 0 or less.
void TOVIXSERuler::SetSelection(Integer AStart, Integer ALength)
{
    SetHint(ALength >= 1 ? Format(u"%d - %d", {AStart, ALength}) : UnicodeString());
    if (FSelectionStart == AStart && FSelectionLength == ALength) return;
    FSelectionStart = AStart;
    FSelectionLength = ALength;
    Invalidate();
}

// -1 means that there is no cursor: the label is empty here, and Paint skips the cursor line for
// the same value.
UnicodeString TOVIXSERuler::CursorLabel() const
{
    return FCursorValue == -1 ? UnicodeString() : IntToStr(FCursorValue) + u" px";
}

// Length runs along the ruler and Thickness across it, so most of the code below serves both
// orientations. The order matters: the label is drawn first and cut out of the clip region, then
// come background, selection, cursor and ticks, and the borders go on top once the clip is lifted.
void TOVIXSERuler::Paint()
{
    TCanvas* C = Canvas();
    const Integer W = ClientWidth(), H = ClientHeight();
    const bool Horz = Horizontal();
    const Integer Length = Horz ? W : H, Thickness = Horz ? H : W;
    zoFillRect(C, ClientRect(), FStyle->ColorBackground()->GetAsColor());
    C->GetFont()->Assign(Font());
    C->GetFont()->SetColor(FStyle->ColorText()->GetAsColor());

    // The cursor label at the far end.
    const UnicodeString Label = CursorLabel();
    const TSize TextSize = C->TextExtent(Label);
    // Eight pixels of padding are shared by both ends of the text. With Length 400 and a label 32
    // pixels wide, LabelSize is 40 and LabelEdge 360; without a label the edge is the end of the
    // ruler.
    const Integer LabelSize = Label.empty() ? 0 : TextSize.cx + 8;
    const Integer LabelEdge = Length - LabelSize;
    if (LabelSize > 0) {
        const TRect R = Horz ? Rect(LabelEdge, 0, W, H - 2) : Rect(0, LabelEdge, W - 2, H);
        zoFillRect(C, R, FStyle->ColorCursorLabel()->GetAsColor());
        zoFillRect(C, Horz ? Rect(R.Left, R.Top, R.Left + 1, R.Bottom) : Rect(R.Left, R.Top, R.Right, R.Top + 1),
                   FStyle->ColorBorder()->GetAsColor());
        C->GetBrush()->SetStyle(TBrushStyle::bsClear);
        if (Horz) {
            C->TextOut(R.Left + (R.Width() - TextSize.cx) / 2, R.Top + (R.Height() - TextSize.cy) / 2, Label);
        } else {
            // Orientation is in tenths of a degree, so 900 turns the text to read upwards. It then
            // extends up from its reference point, which is why the vertical position is counted
            // from R.Bottom, and cx and cy swap roles in the centering. The font is set back to 0
            // because the numbers are drawn with the same canvas.
            C->GetFont()->SetOrientation(900);
            C->TextOut(R.Left + (R.Width() - TextSize.cy) / 2, R.Bottom - (R.Height() - TextSize.cx) / 2, Label);
            C->GetFont()->SetOrientation(0);
        }
        // Keeps the later fills and ticks off the label, for instance a cursor line whose position
        // falls beneath it.
        ExcludeClipRect(C->GetHandle(), R.Left, R.Top, R.Right, R.Bottom);
    }

    // The active part, the selection and the cursor line.
    const Integer ActiveStart = FRangeStart, ActiveEnd = std::min(FRangeStart + FRangeLength, LabelEdge);
    const auto Along = [&](Integer AFrom, Integer ATo, Integer AThickFrom) {
        return Horz ? Rect(AFrom, AThickFrom, ATo, H) : Rect(AThickFrom, AFrom, W, ATo);
    };
    zoFillRect(C, Along(ActiveStart, ActiveEnd, 0), FStyle->ColorBackgroundActive()->GetAsColor());
    if (FSelectionLength > 0) {
        // With a range start of 20 and zoom 200, a selection at 50 of length 30 covers pixels 120
        // to 180. The band takes at most the last 30 pixels of the thickness.
        const Integer From = ActiveStart + FSelectionStart * FZoom / 100;
        zoFillRect(C, Along(From, From + FSelectionLength * FZoom / 100, std::max(0, Thickness - 30)),
                   FStyle->ColorSelection()->GetAsColor());
    }
    if (FCursorValue != -1) {
        const Integer At = ActiveStart + FCursorValue * FZoom / 100;
        zoFillRect(C, Along(At, At + 1, 0), FStyle->ColorCursor()->GetAsColor());
    }

    // Ticks every 5 skin pixels, numbers every 100.
    const TColor Separator = FStyle->ColorSeparator()->GetAsColor();
    // Converts the visible pixels back to ruler values: 300 pixels at zoom 200 give values 0 to
    // 150. If the label leaves too little room and Count turns negative, the loop does not run.
    const Integer Count = (ActiveEnd - ActiveStart) * 100 / FZoom;
    for (Integer V = 0; V <= Count; V += 5) {
        // Each position is computed from V itself instead of adding a rounded step, so rounding
        // errors do not build up along the ruler.
        const Integer Tick = ActiveStart + MulDiv(V, FZoom, 100);
        // The divisor sets the tick length as a fraction of the thickness. For a thickness of 30,
        // ticks at multiples of 100 are 30 pixels long, at other multiples of 25 they are 10, and
        // the rest are 6.
        const Integer Divisor = V % 100 == 0 ? 1 : V % 25 == 0 ? 3 : 5;
        if (V % 100 == 0) DrawNumber(C, V, Tick, ActiveStart, ActiveEnd);
        zoFillRect(C, Along(Tick, Tick + 1, Thickness - Thickness / Divisor), Separator);
    }

    // Lifts the label cut-out, so that the borders also run along the label's edge.
    SelectClipRgn(C->GetHandle(), nullptr);
    const TColor Border = FStyle->ColorBorder()->GetAsColor();
    const TZOLBorders Borders = FStyle->Borders();
    if (Borders.Contains(TZOLBorder::mLeft)) zoFillRect(C, Rect(0, 0, 1, H), Border);
    if (Borders.Contains(TZOLBorder::mTop)) zoFillRect(C, Rect(0, 0, W, 1), Border);
    if (Borders.Contains(TZOLBorder::mRight)) zoFillRect(C, Rect(W - 1, 0, W, H), Border);
    if (Borders.Contains(TZOLBorder::mBottom)) zoFillRect(C, Rect(0, H - 1, W, H), Border);
}

// Writes a number 3 pixels after its tick. If the tick is at or past the end of the active part,
// the number goes in front of that end instead, finishing 2 pixels before it.
void TOVIXSERuler::DrawNumber(TCanvas* ACanvas, Integer AValue, Integer ATick, Integer AActiveStart,
                              Integer AActiveEnd)
{
    const UnicodeString Text = IntToStr(AValue);
    const TSize Size = ACanvas->TextExtent(Text);
    const bool Beyond = ATick >= AActiveEnd;
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    // The clip is narrowed to this number's field. The saved state brings back Paint's clip on
    // return, since the next tick and number lie outside this field.
    const TSavedDC Saved(ACanvas->GetHandle());
    if (Horizontal()) {
        const TRect Field = Beyond ? Rect(ATick - 50 * FZoom / 100, 0, AActiveEnd - 2, ClientHeight())
                                   : Rect(ATick + 3, 0, AActiveEnd, ClientHeight());
        IntersectClipRect(ACanvas->GetHandle(), Field.Left, Field.Top, Field.Right, Field.Bottom);
        ACanvas->TextOut(Beyond ? Field.Right - Size.cx : Field.Left, Field.Top, Text);
        return;
    }
    // Rotated to read upwards: the text runs up from its reference point, its cell to the right of it.
    const TRect Field = Beyond ? Rect(0, ATick - 50, ClientWidth(), AActiveEnd - 2)
                               : Rect(0, ATick + 3, ClientWidth(), ATick + 53);
    IntersectClipRect(ACanvas->GetHandle(), std::max(Field.Left, 0), std::max(Field.Top, AActiveStart),
                      Field.Right, Field.Bottom);
    ACanvas->GetFont()->SetOrientation(900);
    // The text runs upwards, so its reference point is its lower end. For a tick at 100 and a text
    // 18 pixels wide, the field starts at 103 and the text is placed at 121, filling 103 to 121.
    ACanvas->TextOut(Field.Left, Beyond ? Field.Bottom : Field.Top + Size.cx, Text);
    ACanvas->GetFont()->SetOrientation(0);
}

// ---- TOVIXSEDesktopTabs ----

TOVIXSEDesktopTabs::TOVIXSEDesktopTabs(TComponent* AOwner)
    : TZOLTabControl(AOwner), FBackground(OVIXSELoadSkinImage(u"DESKTOPTABS_BACKGROUND", 2, Rect(0, 0, 0, 3), TZOLSkinImageLayout::ilVertical)),
      FHeader(OVIXSELoadSkinImage(u"DESKTOPTABS_HEADER", 4, Rect(6, 6, 6, 6), TZOLSkinImageLayout::ilVertical))
{}

TOVIXSEDesktopTabs::~TOVIXSEDesktopTabs()
{
    delete FHeader;
    delete FBackground;
}

void TOVIXSEDesktopTabs::SetDarkMode(bool AValue)
{
    if (FDarkMode == AValue) return;
    FDarkMode = AValue;
    Invalidate();
}

// Ignores the rectangle passed in and lays the tabs out in the client area less 4 pixels on each
// side. The active tab is then stretched to the bottom edge of the control, across that margin.
// Tabs with empty bounds keep them, because DrawTab uses emptiness to skip a tab.
void TOVIXSEDesktopTabs::CalculateTabPlaces(TRect)
{
    TRect R = ClientRect();
    R.Inflate(-4, -4);
    TZOLTabControl::CalculateTabPlaces(R);
    for (TZOLTabViewItem* Item : *ViewItems())
        if (Item->Active && !Item->Bounds.IsEmpty()) Item->Bounds.Bottom = ClientHeight();
}

// The background image has two frames, stacked vertically: 0 for light and 1 for dark mode.
void TOVIXSEDesktopTabs::DrawContentArea(TCanvas* ACanvas)
{
    FBackground->Draw(ACanvas, ClientRect(), FDarkMode ? 1 : 0);
}

void TOVIXSEDesktopTabs::DrawTab(TCanvas* ACanvas, TZOLTabViewItem* AItem)
{
    if (AItem->Bounds.IsEmpty()) return;
    FHeader->Draw(ACanvas, AItem->Bounds, HeaderFrame(AItem->Active));
    DrawTabText(ACanvas, AItem);
}
